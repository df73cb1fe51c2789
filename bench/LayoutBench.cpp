// Interactive layout operations on a large nesting layout: 1,000 pages on 50 sheets. Every operation is one
// user action and must finish within one frame (16 ms).
#include "Tests/preview/RecordingSceneGL.h"
#include "Tests/preview/SceneTestAccess.h"
#include "preview/LayoutScene.h"
#include "preview/LayoutSceneBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kSheets = 50;
constexpr int kPagesPerSheet = 20;

struct BenchScene {
    BenchScene()
    {
        gl = std::make_shared<RecordingSceneGL>();
        gl->keepLog = false;
        scene = std::make_unique<CLayoutScene>(1600, 1000, gl);
        BuildGridScene(*scene, kSheets, kPagesPerSheet, true, 40.0f, 30.0f, 16);
        scene->SetCurrentSheet(kSheets / 2);
    }
    void Run(int code)
    {
        SceneCommand cmd;
        cmd.code = code;
        scene->ExecuteCommand(cmd);
        // The canvas reads and clears the word after every command.
        scene->TakeChangeFlags();
        scene->TakeViewDirty();
    }
    std::shared_ptr<RecordingSceneGL> gl;
    std::unique_ptr<CLayoutScene> scene;
};

void SelectAll(benchmark::State& state)
{
    BenchScene bench;
    for (auto _ : state) {
        bench.Run(SceneCmdSelectAll);
        benchmark::DoNotOptimize(&SceneTestAccess::Sheet(*bench.scene, 0));
    }
    state.counters["pages"] = kSheets * kPagesPerSheet;
}

void Distribute(benchmark::State& state)
{
    BenchScene bench;
    bench.Run(SceneCmdSelectAll);
    int code = SceneCmdDistributeLeft;
    for (auto _ : state) {
        bench.Run(code);
        if (++code > SceneCmdDistributeBottom) // all six distributions in turn
            code = SceneCmdDistributeLeft;
    }
}

void Restack(benchmark::State& state)
{
    BenchScene bench;
    // Every other page selected, so that each restack really moves records.
    for (int s = 0; s < kSheets; ++s)
        for (int i = 0; i < kPagesPerSheet; i += 2)
            bench.scene->Page(s, i).selected = 1;
    int code = SceneCmdBringToFront;
    for (auto _ : state) {
        bench.Run(code);
        if (++code > SceneCmdSendToBack)
            code = SceneCmdBringToFront;
    }
}

void Rotate(benchmark::State& state)
{
    BenchScene bench;
    bench.Run(SceneCmdSelectAll);
    bool quarter = true;
    for (auto _ : state) {
        bench.Run(quarter ? SceneCmdRotate90 : SceneCmdRotate0); // every selected page of every sheet
        quarter = !quarter;
        // Page animations would be stepped by the renderer; end them as it would.
        state.PauseTiming();
        for (int s = 0; s < kSheets; ++s)
            for (int i = 0; i < kPagesPerSheet; ++i)
                bench.scene->EndPageAnimation(s, i);
        state.ResumeTiming();
    }
}

void DragStep(benchmark::State& state)
{
    BenchScene bench;
    bench.Run(SceneCmdSelectAll);
    bench.scene->SetSnapToObjects(true); // the costliest snapping: guides, sheet, margins and every other page
    SceneTestAccess::PlaceGuides(*bench.scene, { Guide { 0, 150.0f } });
    bench.scene->BeginSelectionDrag();
    float offset = 0;
    for (auto _ : state) {
        offset = offset > 50 ? 0.0f : offset + 0.7f;
        bench.scene->DragSelectionBy(offset, offset * 0.5f);
        bench.scene->TakeChangeFlags();
    }
}

} // namespace

BENCHMARK(SelectAll)->Unit(benchmark::kMillisecond);
BENCHMARK(Distribute)->Unit(benchmark::kMillisecond);
BENCHMARK(Restack)->Unit(benchmark::kMillisecond);
BENCHMARK(Rotate)->Unit(benchmark::kMillisecond);
BENCHMARK(DragStep)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::printf("Layout of %d pages on %d sheets (nesting). Target: every operation under 16 ms (one frame).\n",
        kSheets * kPagesPerSheet, kSheets);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
