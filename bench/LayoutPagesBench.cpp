// The Layout tab of the job view against the stand-in server, under xvfb-run:
//  - LoadLayoutTab: loading a job into the layout panel (page layout, collection, marks and footer pages, with
//    the custom sizes, presets and the footer's control strips and images), beside LoadColorTab and LoadPrintTab,
//    the colour and print panels' load of the same job in the same run;
//  - EditScaleWidth: one edit on the page layout page as the user makes it (a new width typed into the spin
//    field) up to the page's hand-over to the preview; the preview's side is measured by LayoutBench.
//  - EditRoundTrip/N: the same edit through the program's own path (the page's link to the preview mediator, the
//    mediator to the canvas and its scene, the values the mediator writes back into the page) up to the next
//    frame, with N pages in the scene (a collection of the stand-in, one page selected);
//  - PreviewDrag/N: a drag of that page in the canvas (button down, one move, button up, through the canvas's
//    mouse handlers) up to the page layout page showing the page's new position.
//    Both report as their time our own work besides the frame: from the first event until the repaint is
//    requested and the queued and idle work the events left is done. The frame that follows is timed apart
//    (paint_ms: the canvas's whole paint handler; to_frame_ms: from the repaint request until the frame is
//    drawn, the toolkit's frame pacing included).
// Targets: LoadLayoutTab under 5 ms; EditRoundTrip and PreviewDrag under 1 ms at 1 and 1,000 pages.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/JobStatus.h"
#include "StandInCollection.h"
#include "StandInPanels.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "preview/LayoutScene.h"
#include "preview/QELPreviewWindow.h"
#include "preview/SceneCommandCodes.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertyNotebooks.h"
#include "properties/layout/LayoutPreviewLink.h"
#include "properties/layout/LayoutTypes.h"
#include "properties/layout/clPropertyPageLayout.h"
#include "shell/LayoutPreviewAdapter.h"
#include "shell/clPreviewMediator.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

constexpr int kJob = 3;

// The preview's end of the page: takes each change and counts it, as the mediator takes it.
struct CountingLink : LayoutPreviewLink {
    long changes = 0;
    void OnPageControlChanged(int, wxWindow*, int, double, int) override { ++changes; }
    void SetKeepProportion(int, bool) override { }
    bool GetSelectionScaleFactors(float& x, float& y) override
    {
        x = y = 1;
        return false;
    }
    bool GetSelectionRotation(int& degrees) override
    {
        degrees = 0;
        return false;
    }
};

std::vector<wxWindow*> PagesOf(wxWindow* panel)
{
    std::vector<wxWindow*> pages;
    if (auto* book = dynamic_cast<wxNotebook*>(panel->FindWindow(kPropertyNotebookId))) {
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            pages.push_back(book->GetPage(i));
    }
    return pages;
}

// Times the canvas's paint handler: pushed in front of the canvas, it hands every event on and clocks the paints.
class PaintClock : public wxEvtHandler {
public:
    bool ProcessEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_PAINT)
            return wxEvtHandler::ProcessEvent(event);
        const auto start = Clock::now();
        const bool handled = wxEvtHandler::ProcessEvent(event);
        spent += Clock::now() - start;
        return handled;
    }
    Clock::duration spent {};
};

struct Session {
    StandInCollection stand;
    ComGUIManager* manager = nullptr;
    int job = -1;
    wxFrame* frame = nullptr;
    PropertiesLayout* layout = nullptr;
    PropertiesColor* color = nullptr;
    PropertiesPrint* print = nullptr;
    CountingLink link;

    bool Open()
    {
        if (!stand.Start())
            return false;
        manager = stand.session.manager.get();
        Populate();
        frame = new wxFrame(nullptr, wxID_ANY, "Layout", wxDefaultPosition, wxSize(620, 1100));
        layout = new PropertiesLayout(frame, PageMode::Job, nullptr, FrameTopicSet {});
        CreateLayoutNotebook(layout, false, true);
        layout->AttachPages(PagesOf(layout));
        layout->SetTicketAccess(manager);
        layout->SetPreviewLink(&link);
        color = new PropertiesColor(frame, PageMode::Job, nullptr, FrameTopicSet {});
        CreateColorPropertiesNotebook(color, false, true, true, true, true, true);
        const std::vector<wxWindow*> colorPages = PagesOf(color);
        color->AttachPages(colorPages[0], colorPages[1], colorPages[2], colorPages[3]);
        color->SetTicketAccess(manager);
        print = new PropertiesPrint(frame, PageMode::Job, nullptr, FrameTopicSet {});
        CreatePrintNotebook(print, false, true);
        print->AttachPages(PagesOf(print));
        print->SetTicketAccess(manager);
        frame->Show();
        OpenPreview();
        return true;
    }

    // The preview as the main frame joins it to the layout panel: the canvas, the mediator, and the adapter that
    // carries the page layout page's edits to the mediator and the mediator's values back to the page.
    void OpenPreview()
    {
        previewFrame = new wxFrame(nullptr, wxID_ANY, "Preview", wxPoint(640, 0), wxSize(1000, 800));
        canvas = new QELPreviewWindow(previewFrame, wxID_ANY, wxDefaultPosition, wxSize(960, 760), 0, FrameTopicSet {});
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(canvas->CreateScrollBarSizer(), 1, wxEXPAND);
        previewFrame->SetSizer(sizer);
        previewFrame->Show();
        previewFrame->Layout();
        canvas->SetTicketAccess(manager);
        adapter = std::make_unique<LayoutPreviewAdapter>([panel = layout] { return panel; }, nullptr);
        mediator = std::make_unique<clPreviewMediator>(
            FrameTopicSet {}, nullptr, nullptr, canvas, adapter.get(), nullptr, nullptr, nullptr, nullptr);
        adapter->SetMediator(mediator.get());
        canvas->SetPreviewMediator(mediator.get());
        canvas->PushEventHandler(&paints);
    }

    // The canvas and the layout panel showing a collection of `pages` pages, the first page of the sheet shown
    // selected by a click and scaled to 100 % (scale factors, as a percent edit on the page applies them).
    // False without an OpenGL context or when the collection cannot be made.
    bool ShowCollection(int pages)
    {
        if (!canvas || !canvas->GetScene())
            return false;
        auto found = collections.find(pages);
        if (found == collections.end()) {
            const int children = pages >= 20 ? pages / 20 : 1;
            const int container = stand.Add(children, pages / children);
            if (container < 0)
                return false;
            // Scaled in percent, as the canvas's selection is scaled below: the page's width field is a percentage.
            manager->SetTicketInt(kJob, container, "Edit/ScaleMode", ScaleMode::Percent);
            manager->SetTicketDouble(kJob, container, "Edit/ScaleWidth", 100);
            manager->SetTicketDouble(kJob, container, "Edit/ScaleHeight", 100);
            found = collections.emplace(pages, container).first;
        }
        if (canvas->ShowJob(found->second, true, false) != 0)
            return false;
        CLayoutScene& scene = *canvas->GetScene();
        if (layout->Load(found->second) != 0 || scene.SheetCount() == 0)
            return false;
        layout->SetPreviewLink(adapter.get());
        layout->SetLayoutPreviewLink(mediator.get());
        DrawFrame();
        Click(PageCentre());
        canvas->RunCommand(SceneCmdScale100);
        DrawFrame();
        return true;
    }

    void HidePreview()
    {
        layout->SetPreviewLink(&link);
        layout->SetLayoutPreviewLink(nullptr);
        canvas->ShowJob(-1, false, false);
    }

    LayoutPage& DraggedPage() { return canvas->GetScene()->Page(canvas->GetScene()->CurrentSheet(), 0); }

    wxPoint PageCentre()
    {
        const CLayoutScene& scene = *canvas->GetScene();
        const LayoutPage& page = DraggedPage();
        return wxPoint(static_cast<int>(std::lround(scene.SheetToWindowX(page.x + page.width / 2))),
            static_cast<int>(std::lround(scene.SheetToWindowY(page.y + page.height / 2))));
    }

    void Mouse(wxEventType type, wxPoint at, bool down)
    {
        wxMouseEvent event(type);
        event.m_x = at.x;
        event.m_y = at.y;
        event.m_leftDown = down;
        event.SetEventObject(canvas);
        canvas->GetEventHandler()->ProcessEvent(event);
    }

    void Click(wxPoint at)
    {
        Mouse(wxEVT_LEFT_DOWN, at, true);
        Mouse(wxEVT_LEFT_UP, at, false);
    }

    // What the events left queued, and the idle round the toolkit makes before it draws.
    static void FinishQueuedWork()
    {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }

    // Until the canvas has drawn a frame after `before`; false when none came within a generous deadline.
    bool WaitForFrame(long before)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (canvas->GetFrameCount() == before && Clock::now() < deadline)
            wxTheApp->Yield(true);
        return canvas->GetFrameCount() != before;
    }

    bool DrawFrame()
    {
        const long before = canvas->GetFrameCount();
        canvas->Refresh(false);
        return WaitForFrame(before);
    }

    void ClosePreview()
    {
        if (!previewFrame)
            return;
        canvas->PopEventHandler();
        canvas->SetPreviewMediator(nullptr);
        layout->SetPreviewLink(&link);
        layout->SetLayoutPreviewLink(nullptr);
        mediator->Clear();
        delete previewFrame;
        previewFrame = nullptr;
        canvas = nullptr;
    }

    // A job scaled numerically with a preset and custom sizes, as an operator's job carries them.
    void Populate()
    {
        manager->SetTicketDoubleVector(
            kTicketKindWorkflow, 1, "Edit/CustomScale", { 100, 150, 5, 130, 180, 5, 50, 50, 4 });
        job = manager->CreateTicket(kJob);
        manager->SetTicketInt(kJob, job, "Job/Identification/WorkflowID", 1);
        manager->SetTicketInt(kJob, job, "Edit/ScaleMode", 5);
        manager->SetTicketDouble(kJob, job, "Edit/ScaleWidth", 100);
        manager->SetTicketDouble(kJob, job, "Edit/ScaleHeight", 150);
        manager->SetTicketInt(kJob, job, "Edit/RotationMode", 1);
        manager->SetTicketDouble(kJob, job, "Edit/Crop/LeftMM", 3);
        manager->SetTicketInt(kJob, job, "Job/Display/Status", JobStatus::VerificationFailed210);
    }

    void Close()
    {
        ClosePreview();
        delete frame;
        frame = nullptr;
        manager = nullptr;
    }

    wxFrame* previewFrame = nullptr;
    QELPreviewWindow* canvas = nullptr;
    std::unique_ptr<LayoutPreviewAdapter> adapter;
    std::unique_ptr<clPreviewMediator> mediator;
    PaintClock paints;
    std::map<int, int> collections; // pages -> container job
};

Session* g_session = nullptr;

void LoadLayoutTab(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_session->layout->Load(g_session->job));
}

void LoadColorTab(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_session->color->Load(g_session->job));
}

void LoadPrintTab(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_session->print->Load(g_session->job));
}

void EditScaleWidth(benchmark::State& state)
{
    g_session->layout->Load(g_session->job);
    wxWindow* page = PagesOf(g_session->layout)[PropertiesLayout::kPageLayoutTab];
    auto* spin = dynamic_cast<wxSpinCtrlDbl*>(page->FindWindow(PageLayoutId::Width));
    if (!spin) {
        state.SkipWithError("the page layout page has no width field");
        return;
    }
    const long before = g_session->link.changes;
    double width = 100;
    for (auto _ : state) {
        width = width >= 120 ? 100 : width + 1;
        spin->SetValue(width);
        spin->SendSpinEvent();
    }
    if (g_session->link.changes == before)
        state.SkipWithError("no edit reached the preview's end: nothing was measured");
}

// What both round trips report beside their time: the frame after the events, apart from our own work.
struct FrameFigures {
    double paintUs = 0, toFrameUs = 0;
    long frames = 0, missed = 0;

    void Add(bool drawn, Clock::duration paint, Clock::duration toFrame)
    {
        if (!drawn) {
            ++missed;
            return;
        }
        ++frames;
        paintUs += Microseconds(paint);
        toFrameUs += Microseconds(toFrame);
    }
    void Report(benchmark::State& state) const
    {
        const double n = static_cast<double>(std::max(frames, 1L));
        state.counters["paint_ms"] = paintUs / n / 1000.0;
        state.counters["to_frame_ms"] = toFrameUs / n / 1000.0;
        state.counters["pages"] = static_cast<double>(state.range(0));
        if (missed > 0)
            state.SkipWithError("an event was not followed by a frame");
    }
};

void EditRoundTrip(benchmark::State& state)
{
    Session& s = *g_session;
    if (!s.ShowCollection(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no OpenGL context or no collection");
        return;
    }
    wxWindow* page = PagesOf(s.layout)[PropertiesLayout::kPageLayoutTab];
    auto* spin = dynamic_cast<wxSpinCtrlDbl*>(page->FindWindow(PageLayoutId::Width));
    if (!spin) {
        state.SkipWithError("the page layout page has no width field");
        return;
    }
    FrameFigures figures;
    double percent = 100;
    long unchanged = 0;
    for (auto _ : state) {
        percent = percent >= 120 ? 100 : percent + 1;
        const long frames = s.canvas->GetFrameCount();
        s.paints.spent = {};
        const auto start = Clock::now();
        spin->SetValue(percent);
        spin->SendSpinEvent();
        Session::FinishQueuedWork();
        const auto requested = Clock::now();
        const bool drawn = s.WaitForFrame(frames);
        const auto shown = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(requested - start).count());
        figures.Add(drawn, s.paints.spent, shown - requested);
        float across = 0, down = 0;
        s.canvas->GetSelectionScaleFactors(across, down, false);
        if (std::fabs(across * 100.0f - static_cast<float>(percent)) > 0.01f)
            ++unchanged;
    }
    figures.Report(state);
    if (unchanged > 0)
        state.SkipWithError("an edit did not reach the page in the scene");
    s.HidePreview();
}

void PreviewDrag(benchmark::State& state)
{
    Session& s = *g_session;
    if (!s.ShowCollection(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no OpenGL context or no collection");
        return;
    }
    wxWindow* page = PagesOf(s.layout)[PropertiesLayout::kPageLayoutTab];
    auto* offset = dynamic_cast<wxSpinCtrlDbl*>(page->FindWindow(PageLayoutId::OffsetHorizontal));
    if (!offset) {
        state.SkipWithError("the page layout page has no horizontal offset field");
        return;
    }
    FrameFigures figures;
    long unshown = 0;
    int step = 24;
    for (auto _ : state) {
        step = -step; // back and forth, so that the page stays on the sheet
        const wxPoint from = s.PageCentre();
        const wxPoint to = from + wxPoint(step, 0);
        const double shownBefore = offset->GetValue();
        const long frames = s.canvas->GetFrameCount();
        s.paints.spent = {};
        const auto start = Clock::now();
        s.Mouse(wxEVT_LEFT_DOWN, from, true);
        s.Mouse(wxEVT_MOTION, to, true);
        s.Mouse(wxEVT_LEFT_UP, to, false);
        Session::FinishQueuedWork();
        const auto requested = Clock::now();
        const bool drawn = s.WaitForFrame(frames);
        const auto shown = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(requested - start).count());
        figures.Add(drawn, s.paints.spent, shown - requested);
        if (offset->GetValue() == shownBefore)
            ++unshown;
    }
    figures.Report(state);
    if (unshown > 0)
        state.SkipWithError("a drag did not show on the page layout page");
    s.HidePreview();
}

BENCHMARK(LoadLayoutTab)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LoadColorTab)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LoadPrintTab)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(EditScaleWidth)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
#define QEL_ROUND_TRIP_BENCHMARK(name, pages)                                                                          \
    BENCHMARK(name)                                                                                                    \
        ->Arg(pages)                                                                                                   \
        ->Unit(benchmark::kMicrosecond)                                                                                \
        ->UseManualTime()                                                                                              \
        ->Iterations(40)                                                                                               \
        ->Repetitions(5)                                                                                               \
        ->ReportAggregatesOnly(true)
QEL_ROUND_TRIP_BENCHMARK(EditRoundTrip, 1);
QEL_ROUND_TRIP_BENCHMARK(EditRoundTrip, 1000);
QEL_ROUND_TRIP_BENCHMARK(PreviewDrag, 1);
QEL_ROUND_TRIP_BENCHMARK(PreviewDrag, 1000);

} // namespace

int main(int argc, char** argv)
{
    return benchpanels::RunSessionBenchmarks(argc, argv,
        "Targets: LoadLayoutTab under 5 ms, beside LoadColorTab and LoadPrintTab; EditRoundTrip and PreviewDrag "
        "under 1 ms of our own work besides the frame (the time; the frame apart: paint_ms, to_frame_ms)",
        g_session);
}
