// The preview canvas under Mesa's software renderer (run under xvfb-run):
//  - one frame of 500 textured pages on screen, beside the floor: a minimal loop that only draws the same 500
//    textured quads and swaps (target: our frame within 2x of the floor);
//  - how many frames one zoom step and one drag step draw (target: at most one per event);
//  - showing a 1,000-page collection from the stand-in until its first frame is drawn (target: under 1 s),
//    split into the load and the first frame.
#include "StandInCollection.h"
#include "preview/LayoutScene.h"
#include "preview/LayoutSceneBuilder.h"
#include "preview/PreviewJobLoader.h"
#include "preview/QELPreviewWindow.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int kPages = 500;
constexpr int kCollectionChildren = 50;
constexpr int kPagesPerChild = 20;

void Pump(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

struct Canvas {
    Canvas()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1240, 940));
        canvas = new QELPreviewWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(1200, 900), 0);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(canvas->CreateScrollBarSizer(), 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
        Pump(200);
        scene = canvas->GetScene();
    }
    ~Canvas() { frame->Destroy(); }
    wxFrame* frame = nullptr;
    QELPreviewWindow* canvas = nullptr;
    CLayoutScene* scene = nullptr;
};

Canvas* g_canvas = nullptr;

bool PrepareFiveHundred()
{
    if (!g_canvas->scene)
        return false;
    CLayoutScene& scene = *g_canvas->scene;
    if (scene.sheetCount == 0) {
        BuildGridScene(scene, 1, kPages, true, 12.0f, 9.0f, 64);
        g_canvas->canvas->RunCommand(SceneCmdFitToWindow);
    }
    return true;
}

void CanvasFrame500(benchmark::State& state)
{
    if (!PrepareFiveHundred()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        g_canvas->canvas->Render();
        glFinish();
    }
    state.counters["pages"] = kPages;
}

// The floor: the same textured quads with nothing else, straight in OpenGL.
void QuadsOnlyFloor500(benchmark::State& state)
{
    if (!PrepareFiveHundred()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    CLayoutScene& scene = *g_canvas->scene;
    const LayoutSheet& sheet = scene.sheets[0];
    const float w = scene.windowWidth, h = scene.windowHeight;
    for (auto _ : state) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, w, h, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        glColor3f(1, 1, 1);
        for (int i = 0; i < sheet.pageCount; ++i) {
            const LayoutPage& p = sheet.pages[static_cast<size_t>(i)];
            const float x0 = scene.SheetToWindowX(p.x + p.image.offsetX);
            const float y0 = scene.SheetToWindowY(p.y + p.image.offsetY);
            const float x1 = x0 + p.image.width * scene.pixelsPerMm, y1 = y0 + p.image.height * scene.pixelsPerMm;
            glBindTexture(GL_TEXTURE_2D, p.image.TextureName());
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2f(x0, y0);
            glTexCoord2f(1, 0);
            glVertex2f(x1, y0);
            glTexCoord2f(1, 1);
            glVertex2f(x1, y1);
            glTexCoord2f(0, 1);
            glVertex2f(x0, y1);
            glEnd();
        }
        glDisable(GL_TEXTURE_2D);
        glFlush();
        g_canvas->canvas->SwapBuffers();
        glFinish();
    }
    state.counters["pages"] = kPages;
}

// Frames drawn for one wheel zoom step and for one drag motion, each with the events it queues handled.
void RedrawsPerEvent(benchmark::State& state)
{
    if (!PrepareFiveHundred()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    QELPreviewWindow* canvas = g_canvas->canvas;
    long zoomFrames = 0, dragFrames = 0, steps = 0;
    for (auto _ : state) {
        Pump(5);
        long before = canvas->GetFrameCount();
        wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
        wheel.m_wheelRotation = (steps % 2) ? 120 : -120;
        wheel.m_wheelDelta = 120;
        wheel.SetEventObject(canvas);
        g_canvas->scene->altDown = 1;
        canvas->GetEventHandler()->ProcessEvent(wheel);
        Pump(5);
        zoomFrames += canvas->GetFrameCount() - before;

        before = canvas->GetFrameCount();
        wxMouseEvent motion(wxEVT_MOTION);
        motion.m_x = 300 + static_cast<int>(steps % 50);
        motion.m_y = 300;
        motion.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(motion);
        Pump(5);
        dragFrames += canvas->GetFrameCount() - before;
        ++steps;
    }
    state.counters["frames_per_zoom"] = steps ? static_cast<double>(zoomFrames) / steps : 0;
    state.counters["frames_per_motion"] = steps ? static_cast<double>(dragFrames) / steps : 0;
}

// What selecting a collection in the job list asks of the canvas: the job shown, then a repaint request;
// the frame counts once the toolkit's paint event has drawn it. Every page has its own picture in the
// server's preview folder, so the load decodes and uploads 1,000 previews.
void ShowCollectionToFirstFrame(benchmark::State& state)
{
    StandInCollection collection;
    if (!g_canvas->scene || !collection.Build(kCollectionChildren, kPagesPerChild, 128, 96)) {
        state.SkipWithError("no OpenGL context or no stand-in server");
        return;
    }
    QELPreviewWindow* canvas = g_canvas->canvas;
    canvas->SetTicketAccess(collection.session.manager.get());
    double loadMs = 0, frameMs = 0;
    int pictures = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        canvas->ShowJob(collection.container, true, false);
        const auto loaded = std::chrono::steady_clock::now();
        const long before = canvas->GetFrameCount();
        canvas->Refresh(false);
        const auto deadline = loaded + std::chrono::seconds(10);
        while (canvas->GetFrameCount() == before && std::chrono::steady_clock::now() < deadline)
            wxTheApp->Yield(true);
        glFinish();
        const auto drawn = std::chrono::steady_clock::now();
        loadMs += std::chrono::duration<double, std::milli>(loaded - start).count();
        frameMs += std::chrono::duration<double, std::milli>(drawn - loaded).count();
        pictures = 0;
        const CLayoutScene& scene = *g_canvas->scene;
        for (int s = 0; s < scene.sheetCount; ++s)
            for (int i = 0; i < scene.sheets[static_cast<size_t>(s)].pageCount; ++i)
                pictures += scene.sheets[static_cast<size_t>(s)].pages[static_cast<size_t>(i)].image.HasPixels();
        canvas->ShowJob(-1, false, false);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = loadMs / n;
    state.counters["first_frame_ms"] = frameMs / n;
    state.counters["pages_with_picture"] = pictures;
    canvas->SetTicketAccess(nullptr);
}

BENCHMARK(CanvasFrame500)->Unit(benchmark::kMillisecond);
BENCHMARK(QuadsOnlyFloor500)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawsPerEvent)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(ShowCollectionToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 0;
    }
    // Before the toolkit, which would refuse the benchmark's own options.
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 0;
    }
    std::printf("Machine load (1, 5, 15 min): %s\n", MachineLoad().c_str());
    std::printf("Targets: CanvasFrame500 within 2x of QuadsOnlyFloor500; at most 1 frame per zoom step and per "
                "drag motion; ShowCollectionToFirstFrame (1,000 pages) under 1000 ms\n");
    {
        Canvas canvas;
        g_canvas = &canvas;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_canvas = nullptr;
    }
    wxEntryCleanup();
    return 0;
}
