// Spot colour libraries of 5,000 names: loading (binary and text form) beside reading the file's bytes,
// name lookups (exact, and by part as the name chooser's type-ahead does) beside a hash lookup, the spot
// table's refill with 1,000 rows, and one type-ahead keystroke in a shown name chooser.
// Run under a display (xvfb-run): the grid and the chooser are real windows.
#include "editors/SpotColorLibrary.h"
#include "editors/SpotGridEditors.h"
#include "editors/SpotNameLists.h"
#include "editors/wxSpotGrid.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The writer, the count checks and the random picks share this number. The names hold a four-digit
// index, so it must stay below 10,000 for the digits to keep their width, and GridRefill1000 takes
// the first 1,000 entries.
constexpr int kNames = 5000;

// The constructor fills the lists and writes both files, and the destructor removes them. The
// process id in the paths keeps runs at the same time apart.
struct Files {
    std::string binary = "/tmp/spot-bench-" + std::to_string(::getpid()) + ".bct";
    std::string text = "/tmp/spot-bench-" + std::to_string(::getpid()) + ".txt";
    std::vector<wxString> names;
    SpotColorEntryArray entries;
    SpotNameEntryArray nameList;

    Files()
    {
        std::string lines = ";PERCENT\n";
        for (int i = 0; i < kNames; ++i) {
            SpotColorEntry entry;
            // For example, 150 gives "SPOT 0150 COOL". The digits start at position 5, where
            // LookupTypeAhead cuts its search text.
            entry.name = wxString::Format("SPOT %04d %s", i, i % 2 ? "WARM" : "COOL");
            entry.type = kSpotCmyk;
            // The remainder keeps both inks within 0 to 100 percent: entry 150 gets 49 and, from
            // 1050 % 101, 40.
            entry.cmyk[0] = static_cast<std::uint8_t>(i % 101);
            entry.cmyk[1] = static_cast<std::uint8_t>((i * 7) % 101);
            entries.Add(entry);
            names.push_back(entry.name);
            SpotNameEntry name;
            name.name = entry.name;
            nameList.Add(name);
            // The same entry as text: entry 150 becomes "SPOT 0150 COOL" 49 40 0 0, so both forms
            // describe the same inks.
            lines += "\"" + entry.name.ToStdString() + "\" " + std::to_string(i % 101) + " "
                + std::to_string((i * 7) % 101) + " 0 0\n";
        }
        SpotColorLibrary writer;
        writer.SaveEntries(binary.c_str(), entries);
        // The temporary stream closes at the end of this statement, so the text is written out
        // before a benchmark opens it.
        std::ofstream(text) << lines;
    }
    ~Files()
    {
        std::remove(binary.c_str());
        std::remove(text.c_str());
    }
};

Files& Data()
{
    // Built on the first call and kept until the process exits, so pointers and references into it
    // stay valid through every benchmark.
    static Files files;
    return files;
}

// The whole file in one read, as the floors take it.
std::string ReadWholeFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    std::string bytes(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
    return bytes;
}

void ReadBytes(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        const std::string bytes = ReadWholeFile(path);
        benchmark::DoNotOptimize(bytes);
    }
}

void Load(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        // Library and array are made anew in each pass, so no pass profits from what an earlier
        // one loaded; building and freeing them is part of the time.
        SpotColorLibrary library;
        SpotColorEntryArray entries;
        library.LoadEntries(path.c_str(), entries);
        // A load that drops or doubles entries is reported as an error instead of passing for a
        // fast one.
        if (entries.GetCount() != kNames)
            state.SkipWithError("wrong entry count");
    }
}

void FloorReadBinary(benchmark::State& state)
{
    ReadBytes(state, Data().binary);
}
void LoadBinary(benchmark::State& state)
{
    Load(state, Data().binary);
}
void FloorReadText(benchmark::State& state)
{
    ReadBytes(state, Data().text);
}
// A fairer floor for the text form than its bytes alone: the bytes read, split into lines, each line's quoted
// name kept and its four numbers parsed, as any reader of the form must do at least.
void FloorParseText(benchmark::State& state)
{
    struct Line {
        std::string name;
        double values[4];
    };
    const std::string& path = Data().text;
    // Kept outside the loop so that the array's memory is reused from the second pass on.
    std::vector<Line> lines;
    for (auto _ : state) {
        const std::string bytes = ReadWholeFile(path);
        lines.clear();
        lines.reserve(kNames);
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            std::size_t end = bytes.find('\n', pos);
            if (end == std::string::npos)
                end = bytes.size();
            const std::size_t open = bytes.find('"', pos);
            // The opening quote must lie in this line. For ";PERCENT" the line ends at 8 and the
            // next quote is at 9, so close becomes npos, the test below fails and the line is
            // skipped.
            const std::size_t close = open < end ? bytes.find('"', open + 1) : std::string::npos;
            if (close < end) {
                Line line;
                line.name.assign(bytes, open + 1, close - open - 1);
                const char* at = bytes.c_str() + close + 1;
                // strtod skips the blanks before a number and leaves next just behind it, where
                // the following number's parse begins.
                for (double& value : line.values) {
                    char* next = nullptr;
                    value = std::strtod(at, &next);
                    at = next;
                }
                lines.push_back(std::move(line));
            }
            pos = end + 1;
        }
        if (lines.size() != kNames)
            state.SkipWithError("wrong line count");
        benchmark::DoNotOptimize(lines.data());
    }
}
void LoadText(benchmark::State& state)
{
    Load(state, Data().text);
}

// Times each lookup and reports the 99th percentile beside the mean.
template <typename Lookup> void Percentiles(benchmark::State& state, Lookup lookup)
{
    std::vector<double> times;
    std::mt19937 random(7);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The random pick and any string the lookup builds fall inside the measured time, for the
        // floor as for the real lookups.
        benchmark::DoNotOptimize(lookup(random));
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // With 200 sorted times this takes index 198; with fewer than 101 it is the last one, the same
    // as the maximum.
    state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
    state.counters["max_us"] = times.back();
}

void LookupExact(benchmark::State& state)
{
    Percentiles(state, [](std::mt19937& random) { return Data().entries.Index(Data().names[random() % kNames]); });
}

void FloorHashLookup(benchmark::State& state)
{
    // Filled before the timing starts, so only the search and the key's conversion to a wide
    // string count. Every key searched is in the map, so find never returns end().
    std::unordered_map<std::wstring, int> index;
    for (int i = 0; i < kNames; ++i)
        index.emplace(Data().names[i].ToStdWstring(), i);
    Percentiles(state,
        [&index](std::mt19937& random) { return index.find(Data().names[random() % kNames].ToStdWstring())->second; });
}

void LookupTypeAhead(benchmark::State& state)
{
    // What one keystroke of the chooser searches: the typed part of a name, anywhere in every name.
    Percentiles(state, [](std::mt19937& random) {
        const wxString& name = Data().names[random() % kNames];
        // Takes one to four digits: from "SPOT 0150 COOL" a length of 3 gives "015".
        return FindTypeAheadMatch(Data().nameList, name.Mid(5, 1 + random() % 4));
    });
}

void LookupPrefixMiss(benchmark::State& state)
{
    // No name contains this text, so the search cannot end early on a match.
    Percentiles(state, [](std::mt19937&) { return FindTypeAheadMatch(Data().nameList, "ZZZ9"); });
}

wxFrame* BenchFrame()
{
    // Made on first use, since a window needs the toolkit running, and shared as parent by the
    // grid and the chooser. The frame owns its child windows, so nothing here deletes them.
    static wxFrame* frame = [] {
        auto* f = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(700, 400));
        f->Show();
        return f;
    }();
    return frame;
}

void GridRefill1000(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles the
    // iteration count; the same window is then reused.
    static wxSpotGrid* grid = new wxSpotGrid(BenchFrame(), wxSpotGrid::kWindowId, wxPoint(0, 0), wxSize(600, 300));
    grid->ShowSelectionColumns(false, false);
    SpotColorEntryArray rows;
    for (int i = 0; i < 1000; ++i)
        rows.Add(Data().entries[i]);
    for (auto _ : state) {
        grid->FillFromList(rows, wxArrayString(), wxArrayInt(), true);
        // Update paints at once and Yield handles the events still pending, so the drawing is
        // counted and not only the filling.
        grid->Update();
        wxTheApp->Yield(true);
    }
}

void ChooserKeystroke(benchmark::State& state)
{
    static wxSpotInternalPanelCtrl* panel = new wxSpotInternalPanelCtrl(
        BenchFrame(), nullptr, &Data().nameList, 0, 0, wxID_ANY, wxPoint(400, 0), wxSize(200, 300));
    panel->Show();
    const char keys[] = "0123456789";
    int k = 0;
    Percentiles(state, [&k, &keys](std::mt19937&) {
        // Without this the digits would pile up into a longer text from key to key; each pass
        // measures a first keystroke.
        panel->m_pChooser->m_strTypeAhead.clear();
        wxKeyEvent key(wxEVT_KEY_DOWN);
        // Cycles through the ten digits, so the highlight has a reason to move; the remainder
        // keeps the index off the string's closing null.
        key.m_keyCode = keys[k++ % 10];
        panel->m_pChooser->GetEventHandler()->ProcessEvent(key);
        panel->m_pChooser->Update();
        return panel->m_pChooser->GetHighlight();
    });
}

} // namespace

// Benchmarks run in the order registered, which puts each floor above the figure to compare it
// with. The unit set here does not touch the p99_us and max_us counters, which are in
// microseconds.
BENCHMARK(FloorReadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadBinary)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorReadText)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorParseText)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadText)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorHashLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(LookupExact)->Unit(benchmark::kMicrosecond);
BENCHMARK(LookupTypeAhead)->Unit(benchmark::kMicrosecond);
BENCHMARK(LookupPrefixMiss)->Unit(benchmark::kMicrosecond);
BENCHMARK(GridRefill1000)->Unit(benchmark::kMillisecond);
BENCHMARK(ChooserKeystroke)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Takes the benchmark options out of argv before the toolkit reads it; whatever is left over
    // ends the run.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The instance must be set before wxEntryStart, which otherwise makes an application object
    // itself. No main loop runs: events are handled only where a benchmark asks for it.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "SpotLibraryBench needs a display (run it under xvfb-run)\n");
        return 1;
    }
    // Stays at zero if the file cannot be opened; a first figure of -1 marks one that could not be
    // parsed.
    double load[3] = {};
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
            load[0] = -1;
        std::fclose(file);
    }
    std::printf("Spot library of %d names. Targets: load within 3x of reading the bytes; lookups under 1 ms at "
                "p99; a chooser keystroke under 50 ms. Machine load: %.2f %.2f %.2f\n",
        kNames, load[0], load[1], load[2]);
    // Builds the lists and files now, so that no benchmark's time includes it.
    Data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}
