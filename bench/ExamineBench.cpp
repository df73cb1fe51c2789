// The stand-in's examining and rendering against the tools that do only that, side by side over the same
// real files: a thumbnail of a 20-megapixel JPEG against vipsthumbnail (and the libvips call it makes), a
// thumbnail of a 36-page PDF's first page against pdftoppm. The target: our figure within 1.5 times the
// floor's. The files are made at the start with ImageMagick and Ghostscript.
#include "MachineLoad.h"
#include "Platform/Palindo/Examine.h"
#include "Platform/launcher/DesktopLauncher.h"

#include <benchmark/benchmark.h>
#include <vips/vips.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kThumbnail = 128;
constexpr int kToolTimeoutMs = 120000;

struct Files {
    std::string work, jpeg, pdf;
};
Files g_files;

bool Prepare(Files& files)
{
    char pattern[] = "/tmp/examine-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return false;
    files.work = pattern;
    files.jpeg = files.work + "/photo-20mp.jpg";
    files.pdf = files.work + "/manual-36.pdf";
    // 5472 x 3648: a 20-megapixel camera's picture, with detail everywhere, saved as a camera would.
    if (Platform::RunAndWait(
            { "convert", "-size", "5472x3648", "plasma:fractal", "-quality", "90", files.jpeg }, kToolTimeoutMs)
        != 0)
        return false;
    std::string ps = "%!PS\n<< /PageSize [595 842] >> setpagedevice /Helvetica findfont 11 scalefont setfont\n";
    for (int page = 1; page <= 36; ++page) {
        for (int line = 0; line < 60; ++line)
            ps += "50 " + std::to_string(780 - line * 12) + " moveto (Page " + std::to_string(page)
                + ": a line of running text as a manual has it, with numbers 0123456789.) show\n";
        ps += "0.2 0.4 0.8 setrgbcolor 50 50 200 100 rectfill 0 setgray showpage\n";
    }
    std::ofstream(files.work + "/manual.ps") << ps;
    return Platform::RunAndWait({ "gs", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET", "-sDEVICE=pdfwrite",
                                    "-sOutputFile=" + files.pdf, files.work + "/manual.ps" },
               kToolTimeoutMs)
        == 0;
}

void BM_OursJpegThumbnail(benchmark::State& state)
{
    for (auto _ : state) {
        const Palindo::RenderSource source(g_files.jpeg, g_files.work);
        std::string error;
        if (!Palindo::RenderPage(source, 1, kThumbnail, g_files.work + "/ours.jpg", &error))
            state.SkipWithError(error.c_str());
    }
    state.SetLabel("load " + MachineLoadAverage());
}
BENCHMARK(BM_OursJpegThumbnail)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// What vipsthumbnail does, without the start of a process: the floor for the work itself.
void BM_FloorVipsThumbnailCall(benchmark::State& state)
{
    for (auto _ : state) {
        VipsImage* out = nullptr;
        if (vips_thumbnail(g_files.jpeg.c_str(), &out, kThumbnail, "height", kThumbnail, nullptr) != 0
            || vips_jpegsave(out, (g_files.work + "/floor.jpg").c_str(), "Q", 85, nullptr) != 0)
            state.SkipWithError("vips_thumbnail failed");
        if (out != nullptr)
            g_object_unref(out);
    }
    state.SetLabel("load " + MachineLoadAverage());
}
BENCHMARK(BM_FloorVipsThumbnailCall)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_FloorVipsthumbnailProgram(benchmark::State& state)
{
    for (auto _ : state) {
        if (Platform::RunAndWait(
                { "vipsthumbnail", g_files.jpeg, "--size", "128x128", "-o", g_files.work + "/program.jpg[Q=85]" },
                kToolTimeoutMs)
            != 0)
            state.SkipWithError("vipsthumbnail failed");
    }
    state.SetLabel("load " + MachineLoadAverage());
}
BENCHMARK(BM_FloorVipsthumbnailProgram)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_OursPdfFirstPageThumbnail(benchmark::State& state)
{
    for (auto _ : state) {
        const Palindo::RenderSource source(g_files.pdf, g_files.work);
        std::string error;
        if (!Palindo::RenderPage(source, 1, kThumbnail, g_files.work + "/ours-pdf.jpg", &error))
            state.SkipWithError(error.c_str());
    }
    state.SetLabel("load " + MachineLoadAverage());
}
BENCHMARK(BM_OursPdfFirstPageThumbnail)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_FloorPdftoppmFirstPage(benchmark::State& state)
{
    for (auto _ : state) {
        if (Platform::RunAndWait({ "pdftoppm", "-f", "1", "-l", "1", "-scale-to", "128", "-jpeg", g_files.pdf,
                                     g_files.work + "/pdftoppm" },
                kToolTimeoutMs)
            != 0)
            state.SkipWithError("pdftoppm failed");
    }
    state.SetLabel("load " + MachineLoadAverage());
}
BENCHMARK(BM_FloorPdftoppmFirstPage)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// The examining alone (page count, size, colour space of every page's document) of the PDF.
void BM_OursExaminePdf(benchmark::State& state)
{
    for (auto _ : state) {
        const Palindo::ExamineResult result = Palindo::ExamineFile(g_files.pdf, g_files.work);
        if (!result.ok() || result.info.pageCount != 36)
            state.SkipWithError("examining failed");
    }
    state.SetLabel("load " + MachineLoadAverage());
}
BENCHMARK(BM_OursExaminePdf)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

// A real 36-page PDF (a manual shipped by an installed package, or REAL_PDF_BENCH_FILE): its thumbnail through
// our reader (one run, as an import reads it) and through pdftoppm making the same thumbnail, measured in turns
// so that both see the same load. The target: ours within 1.2x of pdftoppm, also at a load of twice the cores.
std::string RealPdf()
{
    const char* given = std::getenv("REAL_PDF_BENCH_FILE");
    const std::string path = given != nullptr ? given : "/usr/share/doc/libtasn1-doc/libtasn1.pdf";
    return ::access(path.c_str(), R_OK) == 0 ? path : std::string();
}

double MillisecondsOf(const std::function<bool()>& run, bool& ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = run() && ok;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_RealPdfThumbnailOursAgainstPdftoppm(benchmark::State& state)
{
    const std::string pdf = RealPdf();
    if (pdf.empty()) {
        state.SkipWithError("no real PDF document (set REAL_PDF_BENCH_FILE)");
        return;
    }
    const auto ours = [&pdf] {
        const Palindo::RenderSource source(pdf, g_files.work);
        std::vector<Palindo::PageToRender> pages { { 1, kThumbnail, g_files.work + "/real-ours.jpg" } };
        const Palindo::ExamineResult result = Palindo::ExamineAndRender(source, pages);
        return result.ok() && pages.front().done;
    };
    const auto floor = [&pdf] {
        return Platform::RunAndWait({ "pdftoppm", "-f", "1", "-l", "1", "-scale-to", std::to_string(kThumbnail),
                                        "-jpeg", pdf, g_files.work + "/real-pdftoppm" },
                   kToolTimeoutMs)
            == 0;
    };
    constexpr int kTurns = 15;
    std::vector<double> oursMs, floorMs;
    bool ok = true;
    for (auto _ : state) {
        for (int turn = 0; turn < kTurns; ++turn) {
            oursMs.push_back(MillisecondsOf(ours, ok));
            floorMs.push_back(MillisecondsOf(floor, ok));
        }
    }
    if (!ok)
        state.SkipWithError("a thumbnail was not made");
    state.counters["ours_ms"] = Median(oursMs);
    state.counters["pdftoppm_ms"] = Median(floorMs);
    state.counters["ratio"] = Median(oursMs) / std::max(Median(floorMs), 1e-9);
    state.SetLabel("load " + MachineLoadAverage());
}
BENCHMARK(BM_RealPdfThumbnailOursAgainstPdftoppm)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    if (!Palindo::StartImageLibrary() || !Prepare(g_files)) {
        std::fprintf(stderr, "ExamineBench: the test files could not be made (vips, ImageMagick, Ghostscript)\n");
        return EXIT_FAILURE;
    }
    std::printf("machine load at start: %s\n", MachineLoadAverage().c_str());
    std::printf("target: our thumbnails within 1.5x of vips_thumbnail/vipsthumbnail (JPEG) and pdftoppm (PDF); a real "
                "PDF's within 1.2x of pdftoppm\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Platform::RunAndWait({ "rm", "-rf", g_files.work }, kToolTimeoutMs);
    return EXIT_SUCCESS;
}
