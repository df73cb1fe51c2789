// The virtual printer: its settings in the workflow and the watcher that the frame starts and stops.
#include "shell/MainFrame.h"

#include "Platform/spooler/PrintSpooler.h"
#include "core/ComGUIManager.h"
#include "core/clTranslator.h"
#include "shell/clSpoolerWatch.h"

namespace {

// Reads the virtual printer's settings from the workflow ticket and runs a spooler watch on them.
// At start the frame reads them into locals and, if the printer is active, hands queue name and
// folder to StartSpoolerWatch. StopSpoolerWatch ends the watch and frees the object that
// m_pSpoolerWatch owns.
constexpr int kWorkflow = 1;

} // namespace

void MainFrame::ReadVirtualPrinterSettings(bool& active, wxString& printerName, wxString& hotFolder)
{
    // Without the manager the three outputs keep the caller's values, so the caller must
    // initialise them.
    if (!m_pComGUIManager)
        return;
    ComGUIManager& link = *m_pComGUIManager;
    active = link.GetTicketBool(kTicketKindWorkflow, kWorkflow, "Workflow/VirtualPrinterActive", false);
    printerName
        = link.GetTicketString(kTicketKindWorkflow, kWorkflow, "Workflow/VirtualPrinterName", Translate("QEL_Palindo"));
    hotFolder = link.GetTicketString(kTicketKindWorkflow, kWorkflow, "Workflow/HotFolder", wxString());
    // An empty folder or a bare $(JOB) means the system's job folder; $(INSTALL) is expanded
    // afterwards in whichever path was chosen.
    if (hotFolder.empty() || hotFolder == "$(JOB)")
        hotFolder = link.GetTicketString(kTicketKindSystem, 0, "System/Folders/Job", wxString());
    if (hotFolder.Contains("$(INSTALL)"))
        hotFolder.Replace("$(INSTALL)", link.GetTicketString(kTicketKindSystem, 0, "System/InstallFolder", wxString()));
}

void MainFrame::StartVirtualPrinterAtStart()
{
    bool active = false;
    wxString printerName;
    wxString hotFolder;
    ReadVirtualPrinterSettings(active, printerName, hotFolder);
    if (active)
        StartSpoolerWatch(printerName, hotFolder);
}

void MainFrame::StartSpoolerWatch(const wxString& printerName, const wxString& hotFolder)
{
    // A second start replaces the running watch.
    StopSpoolerWatch();
    m_pSpoolerWatch = std::make_unique<clSpoolerWatch>(PrintSpooler::CreateCupsSpooler(), m_pLogger);
    m_pSpoolerWatch->Start(printerName, hotFolder);
    LogInfo("Virtual printer: watching the print queue \"" + printerName + "\"");
}

void MainFrame::StopSpoolerWatch()
{
    if (!m_pSpoolerWatch)
        return;
    m_pSpoolerWatch->Stop();
    m_pSpoolerWatch.reset();
}
