// The preferences and the job view's property pages against the stand-in server, under xvfb-run. The frame's
// stand-in hosts the program's colour theme engine with the theme the program starts with, and the dialog takes the
// frame's font, as the main window gives them:
//  - OpenPreferencesFirstInProcess: the first opening of the process, once: the program opens the preferences once
//    per run, when the toolkit has not yet read the theme's images and styles for the dialog's kinds of controls;
//  - OpenPreferences: the preferences dialog built, handed its services, loaded from the workflow tickets and shown,
//    until the toolkit is idle (what the operator waits for after choosing Preferences);
//  - ShowPreferencesPage/<n>: the first show of one list-book page of a freshly opened dialog (General, Layout,
//    Color, Printer, Verify), until idle; the General page is the one the dialog opens on, so it is built with the
//    opening and its cost is in OpenPreferences (its figure here is only the selection of the page already shown);
//  - ShowJobPage/<n>: the first show of one of the job view's property pages (Layout, Color, Print, Verify): the
//    panel built by the shared builders in its scrolled host, a job loaded into it, shown, until idle;
//  - ShowJobTab/<n>: the first show of one tab built when first chosen (the print page's Special tab, the layout
//    page's Footer, Collection and Marks tabs, the colour page's Spot colors, Adjustment and Gradation tabs): the
//    job page built, loaded and shown outside the timing, then the tab chosen, until idle;
//    as in the main window, the job page and a tab built later take the main window's theme and font;
//  - ShowPreferencesSpecialTab: the same for the preferences' Printer page and its Special tab;
//  - ShowPreferencesGeneralTab/<n>: the same for a tab of the preferences' General page built when first chosen
//    (Workflow, Job detection, TIFF export), the dialog opened on that page outside the timing;
//  - OpenPreferencesEveryPageBuilt: the same opening with every page built at once, as the dialog did before its
//    pages were built when first shown (the reference the lazy opening is compared with);
//  - EmptyDialogFloor: the floor, a dialog of the preferences' size with a list book of five empty pages, shown
//    until idle: what any dialog of that shape costs before a single control is made.
// Targets: OpenPreferences under 150 ms; each first show of a page under 50 ms.
#include "FakeMainFrame.h"
#include "Platform/Palindo/ComInterface.h"
#include "StandInPanels.h"
#include "controls/ColorThemeHandler.h"
#include "controls/clListBook.h"
#include "core/ComGUIManager.h"
#include "core/WindowTree.h"
#include "core/clSettingsXml.h"
#include "dialogs/PreferencesDialog.h"
#include "properties/PropertiesColor.h"
#include "properties/GeneralPages.h"
#include "properties/PropertiesGeneral.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertiesVerify.h"
#include "properties/PropertyNotebooks.h"
#include "properties/print/clPropertySpecial.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kJob = 3;
constexpr int kProductType = 101;

// Everything queued is handled and the idle handlers ran: the window is what the operator sees.
void UntilIdle()
{
    wxAppConsole* app = wxAppConsole::GetInstance();
    do {
        app->Yield(true);
    } while (app->HasPendingEvents() || app->Pending());
}

std::vector<wxWindow*> PagesOf(wxWindow* panel)
{
    std::vector<wxWindow*> pages;
    if (auto* book = dynamic_cast<wxNotebook*>(panel->FindWindow(kPropertyNotebookId))) {
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            pages.push_back(book->GetPage(i));
    }
    return pages;
}

// The theme the program starts with when no theme was saved (the product type the benchmark runs as).
constexpr int kStartTheme = 1;

struct Session {
    ColorThemeHandler themeEngine;
    qeltest::FakeMainFrame mainFrame;
    std::string root;
    std::unique_ptr<ComGUIManager> manager;
    std::unique_ptr<clSettingsXml> settings;
    int job = -1;
    wxFrame* frame = nullptr;

    bool Open()
    {
        manager = benchpanels::StartStandIn("qel-preferences-bench", root);
        if (!manager)
            return false;
        const wxString settingsFolder = wxString(root) + "/Settings";
        wxFileName::Mkdir(settingsFolder, 0700, wxPATH_MKDIR_FULL);
        settings = std::make_unique<clSettingsXml>(settingsFolder);
        settings->LoadDefault();
        job = manager->CreateTicket(kJob);
        manager->SetTicketInt(kJob, job, "Job/Identification/WorkflowID", 1);
        // A job imported into the workflow carries the workflow's printer, as the jobs the program lists: the
        // print page's Special tab shows that printer's options (without one it shows a single line).
        const int printer = manager->GetTicketInt(kTicketKindWorkflow, 1, "Workflow/ConnectedPrinter/ID", 0);
        manager->SetTicketInt(kJob, job, "Output/Prn/Printer/Model",
            manager->GetTicketInt(kTicketKindPrinter, printer, "Output/Prn/Printer/Model", 0));
        frame = new wxFrame(nullptr, wxID_ANY, "Job view", wxDefaultPosition, wxSize(620, 1100));
        // The main window's theme: its engine, the windows it leaves alone, the start theme.
        mainFrame.HostThemeEngine(themeEngine);
        mainFrame.frameWindow = frame;
        for (const int id : ThemeExcludedWindowIds())
            themeEngine.AddExcludedWindowId(id);
        mainFrame.ApplyColorTheme(kStartTheme, false);
        frame->Show();
        UntilIdle();
        return true;
    }

    PreferencesDialog* OpenDialog(bool everyPage = false)
    {
        auto* dialog = new PreferencesDialog(frame, FrameTopicSet::Of(mainFrame), nullptr, kProductType);
        if (everyPage)
            dialog->BuildAllPages();
        PreferencesServices services;
        services.ticketAccess = manager.get();
        services.settings = settings.get();
        dialog->SetServices(services);
        // What the main window adds before the first showing: its font over the whole dialog, its expert mode.
        SetFontRecursive(dialog, frame->GetFont());
        dialog->ShowExpertOptions(mainFrame.expertMode);
        dialog->LoadPanels();
        dialog->Show();
        UntilIdle();
        return dialog;
    }

    void Close()
    {
        delete frame;
        frame = nullptr;
        settings.reset();
        benchpanels::StopStandIn(manager, root);
    }
};

Session* g_session = nullptr;

void CloseDialog(wxDialog* dialog)
{
    dialog->Destroy();
    UntilIdle();
}

void OpenPreferences(benchmark::State& state)
{
    const bool everyPage = state.range(0) != 0;
    for (auto _ : state) {
        PreferencesDialog* dialog = g_session->OpenDialog(everyPage);
        state.PauseTiming();
        const bool shown = dialog->IsShown() && dialog->GetListBook() && dialog->GetListBook()->GetPageCount() == 5;
        CloseDialog(dialog);
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the preferences were not shown with their five pages: nothing was measured");
            return;
        }
    }
}

PropertiesPanel* PanelOf(PreferencesDialog* dialog, int page)
{
    switch (page) {
    case PreferencesDialog::kPageGeneral:
        return dialog->GetGeneralPanel();
    case PreferencesDialog::kPageLayout:
        return dialog->GetLayoutPanel();
    case PreferencesDialog::kPageColor:
        return dialog->GetColorPanel();
    case PreferencesDialog::kPagePrinter:
        return dialog->GetPrintPanel();
    default:
        return dialog->GetVerifyPanel();
    }
}

void ShowPreferencesPage(benchmark::State& state)
{
    const int page = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        PreferencesDialog* dialog = g_session->OpenDialog();
        state.ResumeTiming();
        dialog->GetListBook()->SetSelection(page);
        UntilIdle();
        state.PauseTiming();
        PropertiesPanel* panel = PanelOf(dialog, page);
        const bool shown = dialog->GetListBook()->GetSelection() == page && panel && panel->IsShownOnScreen();
        CloseDialog(dialog);
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the page's panel was not shown: nothing was measured");
            return;
        }
    }
}

// The job view's page as the main window builds it on first show: the panel in a scrolled host, its notebook by
// the shared builder, its pages attached, the job loaded.
PropertiesPanel* BuildJobPage(wxWindow* host, int page, ComGUIManager* link)
{
    const FrameTopicSet frame = FrameTopicSet::Of(g_session->mainFrame);
    PropertiesPanel* panel = nullptr;
    switch (page) {
    case 0: {
        auto* layout = new PropertiesLayout(host, PageMode::Job, nullptr, frame);
        CreateLayoutNotebook(layout, false, true);
        layout->AttachPages(PagesOf(layout));
        layout->SetTicketAccess(link);
        panel = layout;
        break;
    }
    case 1: {
        auto* color = new PropertiesColor(host, PageMode::Job, nullptr, frame);
        // As the job view: its management page has no description.
        CreateColorPropertiesNotebook(color, false, true, true, true, true, true, false);
        const std::vector<wxWindow*> pages = PagesOf(color);
        color->AttachPages(pages[0], pages[1], pages[2], pages[3]);
        color->SetTicketAccess(link);
        panel = color;
        break;
    }
    case 2: {
        auto* print = new PropertiesPrint(host, PageMode::Job, nullptr, frame);
        CreatePrintNotebook(print, false, true);
        print->AttachPages(PagesOf(print));
        print->SetTicketAccess(link);
        panel = print;
        break;
    }
    default: {
        auto* verify = new PropertiesVerify(host, PageMode::Job, nullptr, frame);
        CreateVerifyNotebook(verify, false, true);
        const std::vector<wxWindow*> pages = PagesOf(verify);
        verify->AttachPages(pages[0], pages[1], pages[2]);
        verify->SetTicketAccess(link);
        panel = verify;
        break;
    }
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 0, wxEXPAND);
    host->SetSizer(sizer);
    return panel;
}

// What the main window adds to a job page or tab built later: its theme and its font over the new windows.
void FinishAsMainWindow(wxWindow* window)
{
    g_session->mainFrame.ApplyThemeToWindow(window, kThemeRoleMainWindow, false);
    SetFontRecursive(window, g_session->frame->GetFont());
}

// Builds job page `page` in `host`, loads the job into it and shows it as the job view does, until idle.
PropertiesPanel* ShowJobPageIn(wxScrolledWindow* host, int page)
{
    PropertiesPanel* panel = BuildJobPage(host, page, g_session->manager.get());
    FinishAsMainWindow(host);
    panel->SetTabBuiltHandler(&FinishAsMainWindow);
    panel->Load(g_session->job);
    host->SetScrollRate(0, 20);
    host->Show();
    g_session->frame->Layout();
    host->Layout();
    UntilIdle();
    return panel;
}

void ShowJobPage(benchmark::State& state)
{
    const int page = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto* host = new wxScrolledWindow(g_session->frame, wxID_ANY, wxDefaultPosition, wxSize(600, 1000), wxVSCROLL);
        host->Hide();
        UntilIdle();
        state.ResumeTiming();
        PropertiesPanel* panel = ShowJobPageIn(host, page);
        state.PauseTiming();
        const bool shown = panel->IsShownOnScreen() && !PagesOf(panel).empty();
        host->Destroy();
        UntilIdle();
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the job page was not shown: nothing was measured");
            return;
        }
    }
}

// The job pages and the tab of each that is built when first chosen.
struct LateTab {
    int page;
    size_t tab;
};
constexpr LateTab kLateTabs[] = { { 2, kPrintSpecialTab }, { 0, PropertiesLayout::kFooterTab },
    { 0, PropertiesLayout::kCollectionTab }, { 0, PropertiesLayout::kMarksTab }, { 1, kColorSpotColorsTab },
    { 1, kColorAdjustmentTab }, { 1, kColorGradationTab } };

void ShowJobTab(benchmark::State& state)
{
    const LateTab late = kLateTabs[state.range(0)];
    for (auto _ : state) {
        state.PauseTiming();
        auto* host = new wxScrolledWindow(g_session->frame, wxID_ANY, wxDefaultPosition, wxSize(600, 1000), wxVSCROLL);
        PropertiesPanel* panel = ShowJobPageIn(host, late.page);
        auto* book = dynamic_cast<wxNotebook*>(panel->FindWindow(kPropertyNotebookId));
        wxWindow* tab = book != nullptr && late.tab < book->GetPageCount() ? book->GetPage(late.tab) : nullptr;
        const bool waiting = tab != nullptr && tab->GetChildren().empty();
        state.ResumeTiming();
        if (waiting) {
            book->SetSelection(late.tab);
            UntilIdle();
        }
        state.PauseTiming();
        // The Special tab of a printer without options would show one line: the configured printer offers them.
        wxWindow* none = late.page == 2 && waiting ? tab->FindWindow(SpecialPageId::NoOptions) : nullptr;
        const bool shown = waiting && tab->IsShownOnScreen() && !tab->GetChildren().empty()
            && (none == nullptr || !none->IsShown());
        host->Destroy();
        UntilIdle();
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the tab was not built and shown on its first choice: nothing was measured");
            return;
        }
    }
}

// The printer page's Special tab of the preferences: the dialog opened and the Printer page shown outside the
// timing, then the tab chosen, until idle. The configured printer offers options, so the tab shows its rows.
void ShowPreferencesSpecialTab(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        PreferencesDialog* dialog = g_session->OpenDialog();
        dialog->GetListBook()->SetSelection(PreferencesDialog::kPagePrinter);
        UntilIdle();
        PropertiesPanel* panel = dialog->GetPrintPanel();
        auto* book = panel != nullptr ? dynamic_cast<wxNotebook*>(panel->FindWindow(kPropertyNotebookId)) : nullptr;
        wxWindow* tab = book != nullptr && kPrintSpecialTab < book->GetPageCount() ? book->GetPage(kPrintSpecialTab)
                                                                                   : nullptr;
        const bool waiting = tab != nullptr && tab->GetChildren().empty();
        state.ResumeTiming();
        if (waiting) {
            book->SetSelection(kPrintSpecialTab);
            UntilIdle();
        }
        state.PauseTiming();
        wxWindow* none = waiting ? tab->FindWindow(SpecialPageId::NoOptions) : nullptr;
        const bool shown = waiting && tab->IsShownOnScreen() && none != nullptr && !none->IsShown();
        CloseDialog(dialog);
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the tab was not built and shown with the printer's options: nothing was measured");
            return;
        }
    }
}

// A tab of the preferences' General page built when first chosen: the dialog opened outside the timing, then the
// tab chosen, until idle.
void ShowPreferencesGeneralTab(benchmark::State& state)
{
    const auto place = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        PreferencesDialog* dialog = g_session->OpenDialog();
        UntilIdle();
        PropertiesPanel* panel = dialog->GetGeneralPanel();
        auto* book = panel != nullptr ? dynamic_cast<wxNotebook*>(panel->FindWindow(kPropertyNotebookId)) : nullptr;
        wxWindow* tab = book != nullptr && place < book->GetPageCount() ? book->GetPage(place) : nullptr;
        const bool waiting = tab != nullptr && tab->GetChildren().empty();
        state.ResumeTiming();
        if (waiting) {
            book->SetSelection(place);
            UntilIdle();
        }
        state.PauseTiming();
        const bool shown = waiting && tab->IsShownOnScreen() && !tab->GetChildren().empty();
        CloseDialog(dialog);
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the tab was not built when chosen and shown: nothing was measured");
            return;
        }
    }
}

void EmptyDialogFloor(benchmark::State& state)
{
    for (auto _ : state) {
        auto* dialog = new wxDialog(g_session->frame, wxID_ANY, "Preferences", wxDefaultPosition, wxSize(500, 740),
            wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        auto* book = new clListBook(dialog, wxID_ANY, 50, 55, 12, 5, 12, FrameTopicSet::Of(g_session->mainFrame));
        for (int page = 0; page < 5; ++page)
            book->AddPage(new wxScrolledWindow(book, wxID_ANY), wxString::Format("Page %d", page));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(book, 1, wxEXPAND);
        dialog->SetSizer(sizer);
        dialog->Show();
        UntilIdle();
        state.PauseTiming();
        const bool shown = dialog->IsShown();
        CloseDialog(dialog);
        state.ResumeTiming();
        if (!shown) {
            state.SkipWithError("the empty dialog was not shown: nothing was measured");
            return;
        }
    }
}

// First of all, so that no other benchmark has shown the controls before it.
BENCHMARK(OpenPreferences)
    ->Name("OpenPreferencesFirstInProcess")
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(1);
BENCHMARK(EmptyDialogFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(OpenPreferences)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(OpenPreferences)
    ->Name("OpenPreferencesEveryPageBuilt")
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(ShowPreferencesPage)
    ->DenseRange(PreferencesDialog::kPageGeneral, PreferencesDialog::kPageVerify)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(ShowJobPage)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(ShowJobTab)
    ->DenseRange(0, static_cast<int>(std::size(kLateTabs)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(ShowPreferencesSpecialTab)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ShowPreferencesGeneralTab)
    ->Arg(kGeneralWorkflowTab)
    ->Arg(kGeneralJobDetectionTab)
    ->Arg(kGeneralTiffExportTab)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return benchpanels::RunSessionBenchmarks(argc, argv,
        "Targets: OpenPreferences under 150 ms; ShowPreferencesPage and ShowJobPage (pages Layout, Color, Print, "
        "Verify), ShowJobTab (Special, Footer, Collection, Marks, Spot colors, Adjustment, Gradation) and "
        "ShowPreferencesGeneralTab (Workflow, Job detection, TIFF export) under 50 ms each",
        g_session);
}
