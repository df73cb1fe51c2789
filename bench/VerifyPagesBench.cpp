// The Verify tab of the job view against the stand-in server, under xvfb-run:
//  - LoadVerifyTab: loading a job into the verification panel (device group, both strips with their chart lists
//    over the control strips, the preset list, the tolerance grid and the results), beside LoadColorTab, the
//    colour pages' load of the same job in the same run, which is the floor it is compared with;
//  - CheckControlStripCharts: the chart check the job list runs on the GUI thread for every job it adds, with its
//    chart files read once (the reader keeps them).
// Targets: LoadVerifyTab under 10 ms with 100 and more control strips and 50 presets; the check under 1 ms a job.
#include "FakeMainFrame.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/JobStatus.h"
#include "Platform/charts/ChartFile.h"
#include "Platform/gauge/GaugeBroker.h"
#include "StandInPanels.h"
#include "core/ComGUIManager.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesVerify.h"
#include "properties/PropertyNotebooks.h"
#include "properties/verify/ControlStripChartCheck.h"
#include "properties/verify/VerifyIds.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/notebook.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kStrips = 120;
constexpr int kPresets = 50;
constexpr int kJob = 3;

// The main window's answers the pages ask for while they load: the strips' states come from the panel itself, as
// the real window answers them. Without a main window the chart lists offer "None" alone and the load would skip
// the control strips it is measured with.
class BenchFrame : public qeltest::FakeMainFrame {
public:
    PropertiesVerify* panel = nullptr;
    bool IsControlStripOnPages(bool) override { return panel && panel->IsControlStripOnPages(); }
    bool IsControlStripOnSheets(bool) override { return panel && panel->IsControlStripOnSheets(); }
};

struct Session {
    BenchFrame mainFrame;
    std::string root;
    std::unique_ptr<ComGUIManager> manager;
    int job = -1;
    wxFrame* frame = nullptr;
    PropertiesVerify* verify = nullptr;
    PropertiesColor* color = nullptr;

    bool Open()
    {
        manager = benchpanels::StartStandIn("qel-verify-bench", root);
        if (!manager)
            return false;
        Populate();
        frame = new wxFrame(nullptr, wxID_ANY, "Verify", wxDefaultPosition, wxSize(620, 1100));
        verify = new PropertiesVerify(frame, PageMode::Job, nullptr, FrameTopicSet::Of(mainFrame));
        CreateVerifyNotebook(verify, false, true);
        auto* notebook = dynamic_cast<wxNotebook*>(verify->FindWindow(kPropertyNotebookId));
        // As the main window: the device page belongs to the panel's device group, but the job view shows only the
        // strips (the page leaves the notebook and stays hidden).
        verify->AttachPages(notebook->GetPage(0), notebook->GetPage(1), notebook->GetPage(2));
        // Both strips are measured as the user has seen them: their tabs are built when first shown.
        verify->BuildAllTabs();
        wxWindow* devicePage = notebook->GetPage(0);
        notebook->RemovePage(0);
        devicePage->Hide();
        verify->SetTicketAccess(manager.get());
        mainFrame.panel = verify;
        color = new PropertiesColor(frame, PageMode::Job, nullptr, FrameTopicSet::Of(mainFrame));
        CreateColorPropertiesNotebook(color, false, true, true, true, true, true);
        auto* colorBook = dynamic_cast<wxNotebook*>(color->FindWindow(kPropertyNotebookId));
        color->AttachPages(colorBook->GetPage(0), colorBook->GetPage(1), colorBook->GetPage(2), colorBook->GetPage(3));
        color->SetTicketAccess(manager.get());
        frame->Show();
        return LoadsWhatIsMeasured();
    }

    // The job's load lists every control strip in both chart choices and shows the job's charts.
    bool LoadsWhatIsMeasured()
    {
        verify->Load(job);
        const auto* strip1 = dynamic_cast<wxChoice*>(verify->FindWindow(ControlStripId::ChartChoice));
        const auto* strip2 = dynamic_cast<wxChoice*>(verify->FindWindow(ControlStrip2Id::ChartChoice));
        if (!strip1 || !strip2 || strip1->GetCount() < kStrips + 1 || strip2->GetCount() < kStrips + 1
            || strip1->GetStringSelection() != "Bench Strip 7.tif"
            || strip2->GetStringSelection() != "Bench Strip 9.tif") {
            std::fprintf(stderr, "the Verify tab does not list the control strips (%u, %u entries)\n",
                strip1 ? strip1->GetCount() : 0u, strip2 ? strip2->GetCount() : 0u);
            return false;
        }
        return true;
    }

    // Control strips with chart files, presets and a job with both strips, as a busy server holds them.
    void Populate()
    {
        const std::string folder
            = manager->GetTicketString(kTicketKindSystem, 0, "System/Folders/ControlStrip", "").utf8_string();
        const std::string charts = Platform::ChartFolderOf(folder);
        std::filesystem::create_directories(charts);
        wxArrayInt ids;
        manager->GetTicketIntArray(kTicketKindSystem, 1, "System/Controlstrip/TicketID", ids);
        for (int i = 0; i < kStrips; ++i) {
            const int id = manager->CreateTicket(kJob);
            const std::string name = "Bench Strip " + std::to_string(i) + ".tif";
            manager->SetTicketString(kJob, id, "Input/Filename", wxString::FromUTF8("$(CONTROLSTRIP)/" + name));
            manager->SetTicketInt(kJob, id, "Job/Identification/UserID", 16777215);
            ids.Add(id);
            std::ofstream(Platform::ChartPathForStripList(folder, name))
                << "CGATS.17\nINSTRUMENTATION\t\"QEL DM-4200\"\nNUMBER_OF_FIELDS\t2\nBEGIN_DATA_FORMAT\nSAMPLE_ID\t"
                   "LAB_L\nEND_DATA_FORMAT\nNUMBER_OF_SETS\t1\nBEGIN_DATA\n1\t50\nEND_DATA\n";
        }
        manager->SetTicketIntArray(kTicketKindSystem, 1, "System/Controlstrip/TicketID", ids);
        wxArrayInt presets;
        manager->GetTicketIds(kTicketKindVerificationPreset, presets);
        for (int i = static_cast<int>(presets.size()); i < kPresets; ++i) {
            const int id = manager->CreateTicket(kTicketKindVerificationPreset);
            manager->SetTicketString(kTicketKindVerificationPreset, id, "Name", wxString::Format("Bench preset %d", i));
            manager->SetTicketInt(kTicketKindVerificationPreset, id, "PresetID", id);
            manager->SetTicketInt(kTicketKindVerificationPreset, id, "Editable", 1);
            manager->SetTicketInt(kTicketKindVerificationPreset, id, "ShowInClient", 1);
            manager->SetTicketDoubleVector(
                kTicketKindVerificationPreset, id, "Values/Preset", std::vector<double>(15, 3.0));
            wxArrayInt usages;
            for (int u = 0; u < 15; ++u)
                usages.Add(u == 11 || u == 12 ? 0 : 1);
            manager->SetTicketIntArray(kTicketKindVerificationPreset, id, "Values/UsedForResult", usages);
        }
        job = manager->CreateTicket(kJob);
        manager->SetTicketInt(kJob, job, "Job/Identification/WorkflowID", 1);
        manager->SetTicketInt(kJob, job, "Workflow/Verify/MeasurementData/DeviceId", 15);
        manager->SetTicketInt(kJob, job, "Workflow/Verify/ComparisonMethod", 2);
        manager->SetTicketInt(kJob, job, "Workflow/Verify/Active", 3);
        manager->SetTicketInt(kJob, job, "Job/Display/Status", JobStatus::VerificationFailed210);
        manager->SetTicketString(kJob, job, "Footer/ControlstripFile", "$(CONTROLSTRIP)/Bench Strip 7.tif");
        manager->SetTicketString(kJob, job, "Footer/ControlstripFile2", "$(CONTROLSTRIP)/Bench Strip 9.tif");
        manager->SetTicketDoubleVector(kJob, job, "Remote/Measurement/Values/Measured", std::vector<double>(15, 1.5));
        manager->SetTicketDoubleVector(kJob, job, "Remote/Measurement/Values/Approval", std::vector<double>(15, 1.0));
    }

    void Close()
    {
        delete frame;
        frame = nullptr;
        benchpanels::StopStandIn(manager, root);
    }
};

Session* g_session = nullptr;

void LoadVerifyTab(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_session->verify->Load(g_session->job));
    state.counters["strips"] = kStrips;
    state.counters["presets"] = kPresets;
}

void LoadColorTab(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_session->color->Load(g_session->job));
}

void CheckControlStripChartsOfAJob(benchmark::State& state)
{
    for (auto _ : state) {
        const Platform::GaugeBrokerPtr broker = Platform::GetGaugeBroker();
        const ChartCheckOutcome outcome = CheckControlStripCharts(
            *g_session->manager, *broker, Platform::GetChartReader(), g_session->job, nullptr);
        benchmark::DoNotOptimize(outcome);
    }
}

BENCHMARK(LoadVerifyTab)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LoadColorTab)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(CheckControlStripChartsOfAJob)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    return benchpanels::RunSessionBenchmarks(argc, argv,
        "Targets: LoadVerifyTab under 10 ms (" + std::to_string(kStrips) + " control strips, "
            + std::to_string(kPresets) + " presets), beside LoadColorTab; CheckControlStripChartsOfAJob under 1000 us",
        g_session);
}
