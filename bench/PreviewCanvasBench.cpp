// The preview canvas under Mesa's software renderer (run under xvfb-run):
//  - one frame of 500 textured pages on screen, beside the floor: a minimal loop that only draws the same 500
//    textured quads and swaps (target: our frame within 2x of the floor);
//  - how many frames one zoom step and one drag step draw (target: at most one per event);
//  - showing a collection of 1,000 and of 10,000 pages with photo-like previews of the stand-in's size from
//    the stand-in until its first frame is drawn, split into the load and the first frame, with the peak
//    memory; beside it the floors that read and decode the same files with libjpeg alone.
#include "StandInCollection.h"
#include "Tests/preview/SceneTestAccess.h"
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
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

extern "C" {
#include <jpeglib.h>
}

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
        canvas = new QELPreviewWindow(frame, wxID_ANY, wxDefaultPosition, wxSize(1200, 900), 0, FrameTopicSet {});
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
    if (scene.SheetCount() == 0) {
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
    const LayoutSheet& sheet = scene.Sheet(0);
    const float w = scene.WindowWidth(), h = scene.WindowHeight();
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
            const float x1 = x0 + p.image.width * scene.PixelsPerMm(), y1 = y0 + p.image.height * scene.PixelsPerMm();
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
        SceneTestAccess::AltDown(*g_canvas->scene) = 1;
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

// One wheel step as the user turns the wheel: a button press and release of the wheel sent through the display
// (XTest) with the pointer over the canvas, timed until the canvas has drawn the frame it makes of it. Zoom steps
// in and out by turns, so that the view stays where it was.
void WheelStepThroughDisplay(benchmark::State& state)
{
    if (!PrepareFiveHundred()) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Display* display = XOpenDisplay(nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        if (display != nullptr)
            XCloseDisplay(display);
        state.SkipWithError("the display has no XTest");
        return;
    }
    QELPreviewWindow* canvas = g_canvas->canvas;
    const wxPoint centre = canvas->GetScreenPosition() + wxPoint(canvas->GetSize().x / 2, canvas->GetSize().y / 2);
    XTestFakeMotionEvent(display, -1, centre.x, centre.y, CurrentTime);
    XFlush(display);
    Pump(50);
    long steps = 0;
    long frames = 0;
    for (auto _ : state) {
        SceneTestAccess::AltDown(*g_canvas->scene) = 1;
        const long before = canvas->GetFrameCount();
        const unsigned button = (steps % 2) ? 4 : 5;
        const auto sent = std::chrono::steady_clock::now();
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        XFlush(display);
        const auto deadline = sent + std::chrono::seconds(2);
        while (canvas->GetFrameCount() == before && std::chrono::steady_clock::now() < deadline)
            wxTheApp->Yield(true);
        const auto drawn = std::chrono::steady_clock::now();
        if (canvas->GetFrameCount() == before) {
            state.SkipWithError("the canvas drew no frame for a wheel step within 2 s");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(drawn - sent).count());
        frames += canvas->GetFrameCount() - before;
        ++steps;
        Pump(5);
    }
    XCloseDisplay(display);
    state.counters["frames_per_step"] = steps ? static_cast<double>(frames) / steps : 0;
    state.SetLabel("load " + MachineLoadAverage());
}

// The collections of every page count live in one stand-in session, since the canvas reads the server's
// preview folder once; each is built once for every repetition and every benchmark that reads it.
struct BenchCollection {
    int container = -1;
    std::vector<std::string> files;
};
std::unique_ptr<StandInCollection> g_session;
std::map<int, BenchCollection> g_collections;

const BenchCollection* CollectionOf(int pages)
{
    if (!g_session)
        g_session = std::make_unique<StandInCollection>();
    if (!g_session->Start())
        return nullptr;
    auto found = g_collections.find(pages);
    if (found == g_collections.end()) {
        BenchCollection made;
        made.container = g_session->Add(pages / kPagesPerChild, kPagesPerChild, &made.files);
        if (made.container < 0)
            return nullptr;
        found = g_collections.emplace(pages, std::move(made)).first;
    }
    return &found->second;
}

void CountMemory(benchmark::State& state, double rssBefore)
{
    const double peak = ProcessMemoryMiB("VmHWM");
    state.counters["peak_rss_MiB"] = benchmark::Counter(peak, benchmark::Counter::kAvgIterations);
    state.counters["peak_growth_MiB"] = benchmark::Counter(peak - rssBefore, benchmark::Counter::kAvgIterations);
}

// What selecting a collection in the job list asks of the canvas: the job shown, then a repaint request;
// the frame counts once the toolkit's paint event has drawn it. Every page has its own photo-like preview
// of the stand-in's size (1,024 px) in the server's preview folder. Each iteration starts from an empty
// canvas; the peak memory is the process's highest resident size during the iteration (the stand-in server
// inside the process included), the growth that peak over the resident size before it.
void ShowCollectionToFirstFrame(benchmark::State& state)
{
    const BenchCollection* collection = CollectionOf(static_cast<int>(state.range(0)));
    if (!g_canvas->scene || !collection) {
        state.SkipWithError("no OpenGL context or no stand-in server");
        return;
    }
    QELPreviewWindow* canvas = g_canvas->canvas;
    canvas->SetTicketAccess(g_session->session.manager.get());
    canvas->ShowJob(-1, false, false);
    double loadMs = 0, frameMs = 0, drawnPictures = 0, pages = 0, rssBefore = 0;
    bool reset = true;
    for (auto _ : state) {
        rssBefore = ProcessMemoryMiB("VmRSS");
        reset = ResetPeakMemory() && reset;
        const auto start = std::chrono::steady_clock::now();
        canvas->ShowJob(collection->container, true, false);
        const auto loaded = std::chrono::steady_clock::now();
        const long before = canvas->GetFrameCount();
        canvas->Refresh(false);
        const auto deadline = loaded + std::chrono::seconds(60);
        while (canvas->GetFrameCount() == before && std::chrono::steady_clock::now() < deadline)
            wxTheApp->Yield(true);
        glFinish();
        const auto drawn = std::chrono::steady_clock::now();
        state.PauseTiming();
        loadMs += std::chrono::duration<double, std::milli>(loaded - start).count();
        frameMs += std::chrono::duration<double, std::milli>(drawn - loaded).count();
        const CLayoutScene& scene = *g_canvas->scene;
        int withTexture = 0, all = 0;
        for (int s = 0; s < scene.SheetCount(); ++s)
            for (int i = 0; i < scene.Sheet(s).pageCount; ++i) {
                const LayoutPage& page = scene.Sheet(s).pages[static_cast<size_t>(i)];
                withTexture += page.image.TextureName() != 0;
                all += page.image.store != nullptr;
            }
        if (canvas->GetFrameCount() == before || withTexture == 0 || all == 0) {
            state.SkipWithError("a repetition drew no page with a picture: it measured nothing");
            break;
        }
        drawnPictures += withTexture;
        pages += all;
        CountMemory(state, rssBefore);
        canvas->ShowJob(-1, false, false);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["load_ms"] = loadMs / n;
    state.counters["first_frame_ms"] = frameMs / n;
    state.counters["drawn_pictures"] = drawnPictures / n;
    state.counters["pages_with_picture"] = pages / n;
    if (!reset)
        state.SetLabel("peak memory not resettable: the peak is the process's since its start");
    canvas->SetTicketAccess(nullptr);
}

// The floors: the same files read and decoded by libjpeg's shortest path at 1/8 (128 x 96 px, at least the
// 25 px a page is drawn at here), no scene and no OpenGL.
bool DecodeEighth(
    const std::string& path, std::vector<unsigned char>& bytes, std::vector<unsigned char>& pixels, bool headerOnly)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    if (headerOnly) {
        bytes.resize(16384);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        bytes.resize(static_cast<size_t>(in.gcount()));
    } else {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!headerOnly) {
        info.scale_num = 1;
        info.scale_denom = 8;
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        pixels.resize(static_cast<size_t>(info.output_width) * info.output_height * 3);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.data() + static_cast<size_t>(info.output_scanline) * info.output_width * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    return true;
}

// Every page's file read and decoded at 1/8: what loading decodes when it decodes every page at the size
// drawn, visible or not.
void FloorReadDecodeEveryPage(benchmark::State& state)
{
    const BenchCollection* collection = CollectionOf(static_cast<int>(state.range(0)));
    if (!collection) {
        state.SkipWithError("no stand-in server");
        return;
    }
    std::vector<unsigned char> bytes, pixels;
    for (auto _ : state)
        for (const std::string& file : collection->files)
            if (!DecodeEighth(file, bytes, pixels, false))
                state.SkipWithError(("unreadable " + file).c_str());
    state.counters["files"] = static_cast<double>(collection->files.size());
}

// Every page's file read for its header (its first 16 KiB), and the pages of the first sheet (the ones the first frame
// draws) decoded at 1/8: the least the first frame needs.
void FloorReadHeadersDecodeFirstSheet(benchmark::State& state)
{
    const BenchCollection* collection = CollectionOf(static_cast<int>(state.range(0)));
    if (!collection) {
        state.SkipWithError("no stand-in server");
        return;
    }
    std::vector<unsigned char> bytes, pixels;
    for (auto _ : state)
        for (size_t k = 0; k < collection->files.size(); ++k)
            if (!DecodeEighth(collection->files[k], bytes, pixels, k >= static_cast<size_t>(kPagesPerChild)))
                state.SkipWithError(("unreadable " + collection->files[k]).c_str());
    state.counters["files"] = static_cast<double>(collection->files.size());
}

BENCHMARK(CanvasFrame500)->Unit(benchmark::kMillisecond);
BENCHMARK(QuadsOnlyFloor500)->Unit(benchmark::kMillisecond);
BENCHMARK(RedrawsPerEvent)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(WheelStepThroughDisplay)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(40)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
// Medians of repetitions, one load each; the collections of one size are measured together, since only one
// collection lives at a time.
#define QEL_COLLECTION_BENCHMARK(name, pages)                                                                          \
    BENCHMARK(name)                                                                                                    \
        ->Arg(pages)                                                                                                   \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Iterations(1)                                                                                                \
        ->Repetitions(5)                                                                                               \
        ->ReportAggregatesOnly(true)
QEL_COLLECTION_BENCHMARK(ShowCollectionToFirstFrame, 1000);
QEL_COLLECTION_BENCHMARK(FloorReadDecodeEveryPage, 1000);
QEL_COLLECTION_BENCHMARK(FloorReadHeadersDecodeFirstSheet, 1000);
QEL_COLLECTION_BENCHMARK(ShowCollectionToFirstFrame, 10000);
QEL_COLLECTION_BENCHMARK(FloorReadDecodeEveryPage, 10000);
QEL_COLLECTION_BENCHMARK(FloorReadHeadersDecodeFirstSheet, 10000);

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
    std::printf("Machine load (1, 5, 15 min): %s\n", MachineLoadAverage().c_str());
    std::printf(
        "Targets: CanvasFrame500 within 2x of QuadsOnlyFloor500; at most 1 frame per zoom step and per "
        "drag motion; ShowCollectionToFirstFrame of photo-like 1,024 px previews: 1,000 pages under 500 ms and 400 MB, "
        "10,000 pages under 3 s and 1 GB (load_ms + first_frame_ms; peak_rss_MiB); floors: the same files "
        "read and decoded at 1/8 (every page; headers of every page and the first sheet's pictures)\n");
    {
        Canvas canvas;
        g_canvas = &canvas;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_canvas = nullptr;
    }
    g_collections.clear();
    g_session.reset();
    wxEntryCleanup();
    return 0;
}
