// Loading a collection (children of 20 pages, one child per sheet) from the stand-in server into the layout
// scene: ticket reads, the preview pictures (photo-like JPEG files of the stand-in's size, 1,024 px) and textures.
//  - LoadCollectionRecording: the recording stand-in for OpenGL (no context; the earlier figure);
//  - LoadCollectionGL: the program's configuration, the real OpenGL layer on the preview canvas's context
//    (run under xvfb-run; Mesa), for 1,000 and 10,000 pages. "first_ms" is the first load into the fresh
//    scene, the time the warm loads after it. Each load ends with the current sheet drawn once, which
//    makes its page textures.
// Targets: 1,000 pages under 250 ms warm, 10,000 pages under 2 s.
#include "StandInCollection.h"
#include "Tests/preview/RecordingSceneGL.h"
#include "preview/LayoutScene.h"
#include "preview/PreviewJobLoader.h"
#include "preview/QELPreviewWindow.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

constexpr int kPagesPerChild = 20;

// One collection per page count, built once for every benchmark that loads it.
std::map<int, std::unique_ptr<StandInCollection>> g_collections;

StandInCollection* CollectionOf(int pages)
{
    auto& entry = g_collections[pages];
    if (!entry) {
        entry = std::make_unique<StandInCollection>();
        if (!entry->Build(pages / kPagesPerChild, kPagesPerChild)) {
            entry.reset();
            return nullptr;
        }
    }
    return entry.get();
}

int PagesOf(const CLayoutScene& scene)
{
    int pages = 0;
    for (int s = 0; s < scene.SheetCount(); ++s)
        pages += scene.Sheet(s).pageCount;
    return pages;
}

void RunLoads(benchmark::State& state, CLayoutScene& scene, StandInCollection& collection)
{
    PreviewJobLoader loader(scene, *collection.session.manager, collection.session.PreviewFolder());
    double firstMs = -1;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        loader.ShowJob(collection.container, true, false);
        // The current sheet drawn once: its page textures are made for it.
        scene.Render();
        if (firstMs < 0)
            firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(scene.SheetCount());
    }
    state.counters["pages"] = PagesOf(scene);
    state.counters["sheets"] = scene.SheetCount();
    state.counters["first_ms"] = firstMs;
    state.counters["rss_MiB"] = ProcessMemoryMiB("VmRSS");
    scene.Reset();
}

void LoadCollectionRecording(benchmark::State& state)
{
    StandInCollection* collection = CollectionOf(static_cast<int>(state.range(0)));
    if (!collection) {
        state.SkipWithError("communication library not found beside the build (bin/libPalindo.so)");
        return;
    }
    auto gl = std::make_shared<RecordingSceneGL>();
    gl->keepLog = false;
    CLayoutScene scene(1600, 1000, gl);
    RunLoads(state, scene, *collection);
}

// The preview canvas in a shown frame: its scene draws through the real OpenGL layer.
struct GLCanvas {
    GLCanvas()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1640, 1040));
        canvas = new QELPreviewWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(1600, 1000), 0, FrameTopicSet {});
        frame->Show();
        for (int i = 0; i < 50 && !canvas->GetScene(); ++i)
            wxTheApp->Yield(true);
    }
    ~GLCanvas() { frame->Destroy(); }
    wxFrame* frame = nullptr;
    QELPreviewWindow* canvas = nullptr;
};
GLCanvas* g_canvas = nullptr;

void LoadCollectionGL(benchmark::State& state)
{
    StandInCollection* collection = CollectionOf(static_cast<int>(state.range(0)));
    CLayoutScene* scene = g_canvas ? g_canvas->canvas->GetScene() : nullptr;
    if (!scene || !collection) {
        state.SkipWithError("no display or OpenGL context (run under xvfb-run), or no stand-in server");
        return;
    }
    state.SetLabel(scene->GLCaps().versionText);
    RunLoads(state, *scene, *collection);
}

BENCHMARK(LoadCollectionRecording)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(LoadCollectionGL)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(LoadCollectionGL)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // Before the toolkit, which would refuse the benchmark's own options.
    benchmark::Initialize(&argc, argv);
    const bool display = std::getenv("DISPLAY") != nullptr;
    std::unique_ptr<wxInitializer> console;
    if (display) {
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
            std::fprintf(stderr, "the display could not be opened\n");
            return 1;
        }
    } else {
        console = std::make_unique<wxInitializer>();
        std::fprintf(stderr, "no display: the OpenGL rows are skipped (run under xvfb-run)\n");
    }
    std::printf("Machine load (1, 5, 15 min): %s\n", MachineLoadAverage().c_str());
    std::printf("Targets: LoadCollectionGL/1000 under 250 ms warm, LoadCollectionGL/10000 under 2000 ms "
                "(photo-like previews %dx%d px); LoadCollectionRecording is the figure without OpenGL\n",
        StandInCollection::kPreviewWidth, StandInCollection::kPreviewHeight);
    {
        std::unique_ptr<GLCanvas> canvas;
        if (display)
            canvas = std::make_unique<GLCanvas>();
        g_canvas = canvas.get();
        benchmark::RunSpecifiedBenchmarks();
        g_canvas = nullptr;
    }
    g_collections.clear();
    benchmark::Shutdown();
    if (display)
        wxEntryCleanup();
    return 0;
}
