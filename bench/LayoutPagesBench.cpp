// The Layout tab of the job view against the stand-in server, under xvfb-run:
//  - LoadLayoutTab: loading a job into the layout panel (page layout, collection, marks and footer pages, with
//    the custom sizes, presets and the footer's control strips and images), beside LoadColorTab and LoadPrintTab,
//    the colour and print panels' load of the same job in the same run;
//  - EditScaleWidth: one edit on the page layout page as the user makes it (a new width typed into the spin
//    field) up to the page's hand-over to the preview; the preview's side is measured by LayoutBench.
// Target: LoadLayoutTab under 5 ms.
#include "Platform/Palindo/ComInterface.h"
#include "StandInPanels.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertyNotebooks.h"
#include "properties/layout/LayoutPreviewLink.h"
#include "properties/layout/LayoutTypes.h"
#include "properties/layout/clPropertyPageLayout.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/notebook.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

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

struct Session {
    std::string root;
    std::unique_ptr<ComGUIManager> manager;
    int job = -1;
    wxFrame* frame = nullptr;
    PropertiesLayout* layout = nullptr;
    PropertiesColor* color = nullptr;
    PropertiesPrint* print = nullptr;
    CountingLink link;

    bool Open()
    {
        manager = benchpanels::StartStandIn("qel-layout-bench", root);
        if (!manager)
            return false;
        Populate();
        frame = new wxFrame(nullptr, wxID_ANY, "Layout", wxDefaultPosition, wxSize(620, 1100));
        layout = new PropertiesLayout(frame, 1, nullptr);
        CreateLayoutNotebook(layout, false, true);
        layout->AttachPages(PagesOf(layout));
        layout->SetTicketAccess(manager.get());
        layout->SetPreviewLink(&link);
        color = new PropertiesColor(frame, 1, nullptr);
        CreateColorPropertiesNotebook(color, false, true, true, true, true, true);
        const std::vector<wxWindow*> colorPages = PagesOf(color);
        color->AttachPages(colorPages[0], colorPages[1], colorPages[2], colorPages[3]);
        color->SetTicketAccess(manager.get());
        print = new PropertiesPrint(frame, 1, nullptr);
        CreatePrintNotebook(print, false, true);
        print->AttachPages(PagesOf(print));
        print->SetTicketAccess(manager.get());
        frame->Show();
        return true;
    }

    // A job scaled numerically with a preset and custom sizes, as an operator's job carries them.
    void Populate()
    {
        manager->SetTicketDoubleVector(2, 1, "Edit/CustomScale", { 100, 150, 5, 130, 180, 5, 50, 50, 4 });
        job = manager->CreateTicket(kJob);
        manager->SetTicketInt(kJob, job, "Job/Identification/WorkflowID", 1);
        manager->SetTicketInt(kJob, job, "Edit/ScaleMode", 5);
        manager->SetTicketDouble(kJob, job, "Edit/ScaleWidth", 100);
        manager->SetTicketDouble(kJob, job, "Edit/ScaleHeight", 150);
        manager->SetTicketInt(kJob, job, "Edit/RotationMode", 1);
        manager->SetTicketDouble(kJob, job, "Edit/Crop/LeftMM", 3);
        manager->SetTicketInt(kJob, job, "Job/Display/Status", 210);
    }

    void Close()
    {
        delete frame;
        frame = nullptr;
        benchpanels::StopStandIn(manager, root);
    }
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

BENCHMARK(LoadLayoutTab)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LoadColorTab)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LoadPrintTab)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(EditScaleWidth)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // Made once the toolkit runs: the session's windows need it.
    std::unique_ptr<Session> session;
    return benchpanels::RunPanelBenchmarks(
        argc, argv, "Target: LoadLayoutTab under 5 ms, beside LoadColorTab and LoadPrintTab",
        [&session] {
            session = std::make_unique<Session>();
            g_session = session.get();
            return session->Open();
        },
        [&session] {
            g_session = nullptr;
            if (session)
                session->Close();
            session.reset();
        });
}
