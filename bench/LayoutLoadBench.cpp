// Loading a collection of 1,000 pages (50 children of 20 pages, on 50 sheets) from the stand-in server into
// the layout scene: ticket reads, preview decoding (small JPEG pictures) and textures. Target: under 1 s.
#include "StandInCollection.h"
#include "Tests/preview/RecordingSceneGL.h"
#include "preview/LayoutScene.h"
#include "preview/PreviewJobLoader.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kChildren = 50;
constexpr int kPagesPerChild = 20;
constexpr int kPreviewWidth = 128;
constexpr int kPreviewHeight = 96;

struct LoadFixture {
    bool Build()
    {
        if (!collection.Build(kChildren, kPagesPerChild, kPreviewWidth, kPreviewHeight))
            return false;
        gl = std::make_shared<RecordingSceneGL>();
        gl->keepLog = false;
        scene = std::make_unique<CLayoutScene>(1600, 1000, gl);
        return true;
    }

    StandInCollection collection;
    std::shared_ptr<RecordingSceneGL> gl;
    std::unique_ptr<CLayoutScene> scene;
};

void LoadCollection(benchmark::State& state)
{
    LoadFixture fixture;
    if (!fixture.Build()) {
        state.SkipWithError("communication library not found beside the build (bin/libPalindo.so)");
        return;
    }
    PreviewJobLoader loader(
        *fixture.scene, *fixture.collection.session.manager, fixture.collection.session.PreviewFolder());
    int pages = 0;
    for (auto _ : state) {
        loader.ShowJob(fixture.collection.container, true, false);
        pages = 0;
        for (int s = 0; s < fixture.scene->sheetCount; ++s)
            pages += fixture.scene->sheets[static_cast<size_t>(s)].pageCount;
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    state.counters["sheets"] = fixture.scene->sheetCount;
}
BENCHMARK(LoadCollection)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer toolkit;
    benchmark::Initialize(&argc, argv);
    std::printf("Machine load (1, 5, 15 min): %s\n", MachineLoad().c_str());
    std::printf(
        "Target: loading a 1,000-page collection under 1000 ms (previews %dx%d px)\n", kPreviewWidth, kPreviewHeight);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
