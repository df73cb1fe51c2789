// Speed of the XML document model on a 5 MB ticket-style file: load through the model against a raw expat parse
// of the same bytes (target: at most 2x), and save throughput (target: at least 100 MB/s).
#include "xml/QELXmlDocument.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr size_t kTargetBytes = 5 * 1024 * 1024;
constexpr double kMaxLoadRatio = 2.0;
constexpr double kMinSaveMBps = 100.0;

// Appends to the parent and returns the new node. Nothing in this file deletes nodes: once added,
// they belong to the tree under the document's root.
QELXmlNode* Value(QELXmlNode* parent, const char* name, const char* type, const std::string& text)
{
    auto* element = new QELXmlNode(QELXML_ELEMENT_NODE, std::string(name), text);
    element->AddPropertyUtf8("type", type);
    parent->AddChild(element);
    return element;
}

QELXmlNode* Group(QELXmlNode* parent, const char* name)
{
    auto* element = new QELXmlNode(QELXML_ELEMENT_NODE, name);
    parent->AddChild(element);
    return element;
}

// Jobs as the ticket store keeps them: nested areas, typed values, names with markup characters, arrays.
std::string MakeTicketFile()
{
    QELXmlDocument document;
    auto* root = new QELXmlNode(QELXML_ELEMENT_NODE, "ticket");
    document.SetRoot(root);
    // A first batch tells the size of one job; the rest is added in one go.
    size_t jobs = 64;
    // The bound is read again on each pass, so raising jobs inside the body extends this same
    // loop.
    for (int job = 0; job < static_cast<int>(jobs); ++job) {
        // The check comes before the new job is added, so exactly jobs 0 to 62 are in the document
        // and dividing by 63 gives the mean size of one.
        if (job == 63) {
            // If a job took 2048 bytes, this would give 5242880 / 2048 + 1 = 2561 jobs. The result
            // is close to the target size, not exact, because later names carry longer numbers.
            jobs = kTargetBytes / (document.SaveToString().size() / 63) + 1;
        }
        QELXmlNode* ticket = Group(root, "Job");
        ticket->AddPropertyUtf8("id", std::to_string(1000 + job));
        QELXmlNode* identification = Group(ticket, "Identification");
        Value(identification, "ID", "int", std::to_string(1000 + job));
        // The ampersand and angle brackets must be escaped on saving and decoded on loading, and
        // the last four bytes are two UTF-8 letters, so both directions do more than copy plain
        // text.
        Value(identification, "Name", "string", "Brochure & cover <" + std::to_string(job) + "> \xC3\xA4\xC3\xB6");
        Value(identification, "Status", "int", std::to_string(job % 7));
        Value(identification, "Created", "string", "20261214053000z");
        // Each call returns the node it made, so the innermost call runs first and the chain
        // builds Output, Prn, Media, Predefined from the top down.
        QELXmlNode* media = Group(Group(Group(Group(ticket, "Output"), "Prn"), "Media"), "Predefined");
        Value(media, "Width", "double", "210.000");
        Value(media, "Height", "double", "297.000");
        Value(media, "Name", "string", "A4 portrait");
        QELXmlNode* nesting = Group(Group(ticket, "Input"), "Nesting");
        // Eight siblings share one name, which is how an array is stored; the texts run from
        // 0.000000 to 87.500000.
        for (int i = 0; i < 8; ++i)
            Value(nesting, "PositionsMM", "double", std::to_string(i * 12.5));
        QELXmlNode* colour = Group(ticket, "CMM");
        Value(colour, "LabCorrectionProfile", "string", "/srv/profiles/Proof Paper Semimatte 250.icc");
        Value(colour, "RenderingIntent", "int", "1");
        Value(colour, "BlackPointCompensation", "int", "1");
    }
    return document.SaveToString();
}

// Built on the first call and then shared, so all benchmarks work on identical bytes. The
// benchmarks call it outside their timed loops, which keeps the building out of the results.
const std::string& TicketBytes()
{
    static const std::string bytes = MakeTicketFile();
    return bytes;
}

std::string TicketPath()
{
    static const std::string path = [] {
        // Must be a writable array: mkstemp replaces the X characters in place, and the finished
        // name is read back from it below.
        char pattern[] = "/tmp/qelxmlbench-XXXXXX";
        const int fd = mkstemp(pattern);
        const std::string& bytes = TicketBytes();
        // A short write counts as failure too, since a truncated ticket would make the file
        // timings meaningless.
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            std::abort();
        close(fd);
        return std::string(pattern);
    }();
    return path;
}

void SetBytes(benchmark::State& state)
{
    // Called after the loop, when iterations() holds the final count. Widening to 64 bits comes
    // before the multiplication.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(TicketBytes().size()));
}

void BM_RawExpatParse(benchmark::State& state)
{
    const std::string& bytes = TicketBytes();
    for (auto _ : state) {
        // A parser takes one document, so each pass creates its own. No handlers are set, which
        // leaves the bare cost of parsing as the baseline.
        XML_Parser parser = XML_ParserCreate(nullptr);
        const XML_Status status = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
        XML_ParserFree(parser);
        if (status != XML_STATUS_OK)
            state.SkipWithError("expat rejected the file");
    }
    SetBytes(state);
}

void BM_ModelLoadFromBytes(benchmark::State& state)
{
    const std::string& bytes = TicketBytes();
    for (auto _ : state) {
        auto document = std::make_unique<QELXmlDocument>();
        if (!document->LoadFromBytes(bytes.data(), bytes.size()))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(document->GetRoot());
        // Freeing the tree is not part of loading it.
        state.PauseTiming();
        // Without this explicit reset the destructor would run at the end of the loop body, after
        // timing has resumed.
        document.reset();
        state.ResumeTiming();
    }
    SetBytes(state);
}

void BM_ModelLoadFile(benchmark::State& state)
{
    // Fetching the path here writes the ticket file before timing starts, if no earlier call has.
    const wxString path = wxString::FromUTF8(TicketPath().c_str());
    for (auto _ : state) {
        auto document = std::make_unique<QELXmlDocument>(path, nullptr);
        if (document->GetRoot() == nullptr)
            state.SkipWithError("load failed");
        state.PauseTiming();
        document.reset();
        state.ResumeTiming();
    }
    SetBytes(state);
}

void BM_ModelSaveToMemory(benchmark::State& state)
{
    QELXmlDocument document;
    document.LoadFromBytes(TicketBytes().data(), TicketBytes().size());
    for (auto _ : state)
        benchmark::DoNotOptimize(document.SaveToString());
    SetBytes(state);
}

// The real save: temporary file, write, flush to the disk, rename.
void BM_ModelSaveFile(benchmark::State& state)
{
    QELXmlDocument document;
    document.LoadFromBytes(TicketBytes().data(), TicketBytes().size());
    // A separate name keeps the ticket file intact for the load benchmark. From the second pass
    // on, each save replaces an existing file.
    const wxString path = wxString::FromUTF8((TicketPath() + ".out").c_str());
    for (auto _ : state)
        if (!document.Save(path))
            state.SkipWithError("save failed");
    wxRemoveFile(path);
    SetBytes(state);
}

// MinTime(1.0) becomes part of the reported name as "/min_time:1.000". The lookups in main spell
// out that suffix, so change both together or the summary lines vanish.
BENCHMARK(BM_RawExpatParse)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ModelLoadFromBytes)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ModelLoadFile)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ModelSaveToMemory)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ModelSaveFile)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps the mean real time of every run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    // Failed runs are left out, and the iteration check guards the division. For example, 1.2 s
    // over 40 iterations is stored as 0.03 s. The base class still prints its usual table.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.iterations > 0 && !run.error_occurred) {
                seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
                cpuSeconds[run.benchmark_name()] = run.cpu_accumulated_time / static_cast<double>(run.iterations);
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
    std::map<std::string, double> cpuSeconds;
};

} // namespace

int main(int argc, char** argv)
{
    // Must outlive the benchmarks, which use wxWidgets strings and file functions.
    wxInitializer initializer;
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double megabytes = static_cast<double>(TicketBytes().size()) / (1024.0 * 1024.0);
    // Gives 0 for a benchmark that was filtered out or failed; the checks below then skip its line
    // instead of dividing by zero.
    auto time = [&](const char* name) {
        const auto found = reporter.seconds.find(name);
        return found == reporter.seconds.end() ? 0.0 : found->second;
    };
    const double raw = time("BM_RawExpatParse/min_time:1.000");
    const double load = time("BM_ModelLoadFromBytes/min_time:1.000");
    const double loadFile = time("BM_ModelLoadFile/min_time:1.000");
    const double saveMemory = time("BM_ModelSaveToMemory/min_time:1.000");
    const double saveFile = time("BM_ModelSaveFile/min_time:1.000");
    std::printf("\nTicket file: %.2f MB\n", megabytes);
    if (raw > 0 && load > 0) {
        // CPU time as well: on a busy machine it keeps other processes out of the comparison.
        const double rawCpu = reporter.cpuSeconds["BM_RawExpatParse/min_time:1.000"];
        const double loadCpu = reporter.cpuSeconds["BM_ModelLoadFromBytes/min_time:1.000"];
        std::printf("Raw expat parse:          %8.2f ms (cpu %.2f ms)\n", raw * 1e3, rawCpu * 1e3);
        // Only the real-time ratio decides the verdict: 40 ms against 25 ms is 1.60x and MET, 60
        // ms is 2.40x and MISSED.
        std::printf("Model load (memory):      %8.2f ms (cpu %.2f ms)  ratio %.2fx, cpu %.2fx (target <= %.1fx) %s\n",
            load * 1e3, loadCpu * 1e3, load / raw, loadCpu / rawCpu, kMaxLoadRatio,
            load / raw <= kMaxLoadRatio ? "MET" : "MISSED");
    }
    if (raw > 0 && loadFile > 0)
        std::printf("Model load (file):        %8.2f ms  ratio %.2fx\n", loadFile * 1e3, loadFile / raw);
    if (saveMemory > 0)
        std::printf("Save (serialise):         %8.2f ms  %.0f MB/s\n", saveMemory * 1e3, megabytes / saveMemory);
    // Only the save to a file is held to the target; 5 MB in 0.04 s would be 125 MB/s.
    if (saveFile > 0)
        std::printf("Save (file, fsync+rename):%8.2f ms  %.0f MB/s (target >= %.0f MB/s) %s\n", saveFile * 1e3,
            megabytes / saveFile, kMinSaveMBps, megabytes / saveFile >= kMinSaveMBps ? "MET" : "MISSED");
    std::remove(TicketPath().c_str());
    benchmark::Shutdown();
    // A missed target shows only in the printed text, not in the exit code.
    return 0;
}
