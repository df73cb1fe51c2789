// Loading a collection of 1,000 pages (50 children of 20 pages, on 50 sheets) from the stand-in server into
// the layout scene: ticket reads, preview decoding (small JPEG pictures) and textures. Target: under 1 s.
#include "Tests/preview/RecordingSceneGL.h"
#include "Tests/preview/StandInSession.h"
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
        if (!session.Start(StandInSession::LibraryBesideBuild()))
            return false;
        ComGUIManager& t = *session.manager;
        container = session.CreateJob(1000, 1400);
        std::vector<int> children;
        for (int c = 0; c < kChildren; ++c) {
            const int child = session.CreateJob(1000, 1400);
            children.push_back(child);
            t.SetTicketDouble(kTicketKindJob, child, "Input/InputWidthMM", 40.0);
            t.SetTicketDouble(kTicketKindJob, child, "Input/InputHeightMM", 30.0);
            t.SetTicketInt(kTicketKindJob, child, "Output/Preview/PageCount", kPagesPerChild);
            const wxString pattern = wxString::Format("Child%04d_", child) + "%d.jpg";
            t.SetTicketString(kTicketKindJob, child, "Output/Preview/Filename", pattern);
            std::vector<int> pages, numbers, copies, zorder;
            std::vector<double> positions, scaling;
            for (int p = 0; p < kPagesPerChild; ++p) {
                session.WritePreview(FormatPreviewFileName(pattern, p + 1), kPreviewWidth, kPreviewHeight);
                pages.push_back(c + 1); // one child per sheet
                numbers.push_back(p + 1);
                copies.push_back(0);
                zorder.push_back(c * kPagesPerChild + p);
                positions.push_back(10.0 + 45.0 * (p % 5));
                positions.push_back(10.0 + 35.0 * (p / 5));
                scaling.push_back(1.0);
                scaling.push_back(1.0);
            }
            session.SetInts(child, "Input/Nesting/Page", pages);
            session.SetInts(child, "Input/Nesting/NestedPages", numbers);
            session.SetInts(child, "Input/Nesting/CopyCounter", copies);
            session.SetInts(child, "Input/Nesting/ZOrder", zorder);
            session.SetDoubles(child, "Input/Nesting/PositionsMM", positions);
            session.SetDoubles(child, "Input/Nesting/Scaling", scaling);
        }
        session.SetInts(container, "General/ChildIDs", children);
        gl = std::make_shared<RecordingSceneGL>();
        gl->keepLog = false;
        scene = std::make_unique<CLayoutScene>(1600, 1000, gl);
        return true;
    }

    StandInSession session;
    std::shared_ptr<RecordingSceneGL> gl;
    std::unique_ptr<CLayoutScene> scene;
    int container = -1;
};

void LoadCollection(benchmark::State& state)
{
    LoadFixture fixture;
    if (!fixture.Build()) {
        state.SkipWithError("communication library not found beside the build (bin/libPalindo.so)");
        return;
    }
    PreviewJobLoader loader(*fixture.scene, *fixture.session.manager, fixture.session.PreviewFolder());
    int pages = 0;
    for (auto _ : state) {
        loader.ShowJob(fixture.container, true, false);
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
    std::printf(
        "Target: loading a 1,000-page collection under 1000 ms (previews %dx%d px)\n", kPreviewWidth, kPreviewHeight);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
