// The frame's call interface: small accessors and forwarders to the panels, the theme colours by role,
// the busy counter, and the entry points whose bodies belong to the menus, dialogs and tools.
#include "shell/MainFrame.h"

#include "Platform/charts/ChartFile.h"
#include "Platform/gauge/GaugeBroker.h"
#include "controls/LocalizedMessageBox.h"
#include "core/ComGUIManager.h"
#include "core/FolderHelpers.h"
#include "core/Logger.h"
#include "core/ServerCommands.h"
#include "core/Units.h"
#include "core/WindowTree.h"
#include "core/clLanguageSettings.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/ExternalTools.h"
#include "dialogs/OnlineUpdate.h"
#include "dialogs/PreferenceFiles.h"
#include "dialogs/PreferencesDialog.h"
#include "dialogs/SetupWizard.h"
#include "dialogs/UpdatesAvailableDialog.h"
#include "joblist/JobList.h"
#include "preview/QELPreviewWindow.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesGeneral.h"
#include "properties/PropertiesInfo.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertiesVerify.h"
#include "properties/clPropertyApplication.h"
#include "properties/verify/ControlStripChartCheck.h"
#include "shell/MenuIds.h"
#include "shell/clAboutDialog.h"
#include "shell/clPreviewMediator.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <iterator>

namespace {

// The background entries are addressed as one run of consecutive menu ids starting at
// BackgroundWhite, so index 0 is white and index 4 is the fifth entry. Inserting another id into
// that run, or adding a colour without raising the count, would put the check marks on the wrong
// entries or leave one out.
constexpr int kPreviewBackgroundFirstItem = PreviewToolBarId::BackgroundWhite;
constexpr int kPreviewBackgroundItemCount = 5;

} // namespace

// Makes the entries behave like a radio group by setting each of them: with index 2, the third
// entry is checked and the other four are unchecked. An index outside 0 to 4, such as -1, clears
// them all. Entries the menu does not contain are skipped.
void MainFrame::CheckPreviewBackgroundItem(int index)
{
    if (!m_pViewMenu)
        return;
    for (int item = 0; item < kPreviewBackgroundItemCount; ++item) {
        if (wxMenuItem* entry = m_pViewMenu->FindItem(kPreviewBackgroundFirstItem + item))
            entry->Check(item == index);
    }
}

void MainFrame::ShowSecondaryOptionSizers(bool show, bool updateCheckBoxes)
{
    RelayoutJobPropertyPages();
}
// The question is asked even when the preferences dialog has not been created yet; the reset then
// does nothing, because the dialog's RestoreFactoryDefaults() does the whole work. Every answer
// other than Yes leaves the preferences alone.
void MainFrame::ResetPreferencesToFactory()
{
    const wxString message = Translate("Do you want to reset all preferences back to the factory settings?") + "\n"
        + Translate("You will need to re-setup the color and printer specific settings before you can print again.");
    LocalizedMessageBox box(this, wxID_ANY, message, Translate("Confirm"), 1, 350);
    if (box.ShowCentred() != DialogAnswer::Yes || !m_pPreferencesDialog)
        return;
    m_pPreferencesDialog->RestoreFactoryDefaults();
}
void MainFrame::ShowAboutDialog(wxCommandEvent& event)
{
    // Without a parent, as the splash screen that shares the picture; the box centres itself on the screen.
    clAboutDialog about(nullptr, wxID_ANY, true, "QEL Palindo", wxDefaultPosition, wxDefaultSize, 0, "aboutDialog");
    // The busy counter brackets the modal loop, and the inner block ends the ModalDialogScope
    // before EndBusy() runs, so the two states are undone in the reverse order of being set.
    BeginBusy();
    {
        ModalDialogScope modal;
        about.ShowModal();
    }
    EndBusy();
}
void MainFrame::OnHelpMenu(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case kHelpWhatsNew:
    case kHelpIndex: {
        // Both help entries share this lookup, which is given the menu id to tell them apart. An
        // empty chosen path means that no document was found; the primary path is then the one
        // named to the user and in the log.
        const DocumentChoice document
            = FindHelpDocument(GetProgramFolder(), UserInterfaceLanguage(m_pSettings), event.GetId());
        if (document.chosen.empty()) {
            if (m_pLogger)
                m_pLogger->LogError(Translate("File was not found:") + " " + document.primary);
            LocalizedMessageBox box(nullptr, wxID_ANY, Translate("File was not found:") + "\n" + document.primary,
                Translate("QEL Palindo"), 3, 350);
            box.ShowCentred();
            return;
        }
        // The extension passed here tells OpenDocument() what kind of document it gets: the What's
        // New text is opened as a PDF, the help index as HTML.
        OpenDocument(event.GetId() == kHelpWhatsNew ? "pdf" : "html", document.chosen);
        return;
    }
    case kHelpProductWebsite:
        OpenDocument("html", ProductWebAddress(m_pSettings));
        return;
    case kHelpSupportWebsite:
        OpenDocument("html", SupportWebAddress(m_pSettings));
        return;
    case kHelpOnlineUpdate:
        GetOnlineUpdater()->ShowOnlineUpdateDialog(this);
        return;
    default:
        return;
    }
}

void MainFrame::ShowSetupWizard(wxWindow* parent, bool flag, int value)
{
    // The wizard is built at the first call and kept, so the parent, font and product type handed
    // to its constructor are those of that first call. Only the start value and the paused state
    // of the job input are passed anew at each run.
    if (!m_pSetupWizard) {
        SetupWizardServices services;
        services.frame = FrameTopicSet::Of(*this);
        services.ticketAccess = m_pComGUIManager.get();
        services.logger = m_pLogger;
        services.font = GetFont();
        services.productType = GetProductType();
        services.printerDiscovery = m_pPrinterDiscovery.get();
        m_pSetupWizard = new SetupWizard(parent ? parent : this, services);
        // Kept separately so that SetWizardPrintValue() can reach the wizard's print page; before
        // the wizard has been created, that call does nothing.
        m_pWizardPrintPanel = m_pSetupWizard->GetPrintPanel();
    }
    m_pSetupWizard->Run(value, m_bJobInputPaused);
}

// The preferences' product type choice picks the preferences' colour preset of that product, through the preview's
// go-between as every page control that another page follows.
void MainFrame::LinkPreferencesToPreview()
{
    // This runs once when the dialog is created and again after each page is built, so it has to
    // bear repetition. The pages it looks up may not exist at the first run, and a later run hands
    // over the new pointers.
    if (!m_pPreviewMediator || !m_pPreferencesDialog)
        return;
    m_pPreviewMediator->SetPreferencesColorPage(m_pPreferencesDialog->GetColorPanel());
    PropertiesGeneral* general = m_pPreferencesDialog->GetGeneralPanel();
    if (clPropertyApplication* application = general ? general->GetApplicationGroup() : nullptr)
        application->SetPageControlListener(m_pPreviewMediator.get());
}

namespace {

// The colour page of the preferences shows the preset of the product type chosen on the general page, when the
// choice differs from the stored product type.
void FollowChosenProductType(PreferencesDialog& dialog)
{
    PropertiesGeneral* general = dialog.GetGeneralPanel();
    const clPropertyApplication* application = general ? general->GetApplicationGroup() : nullptr;
    PropertiesColor* color = dialog.GetColorPanel();
    // The choice is looked up by its window id in the dialog. The cast gives null both when no
    // such window exists and when it is of another type, and the check below covers both.
    const auto* choice = dynamic_cast<wxChoice*>(dialog.FindWindow(ApplicationId::ProductTypeChoice));
    if (!application || !color || !choice || choice->GetSelection() == wxNOT_FOUND)
        return;
    // The client data of each entry is the product type number itself stored in the pointer's
    // bits, not an address, so it is converted back and must never be dereferenced.
    const int chosen = static_cast<int>(reinterpret_cast<intptr_t>(choice->GetClientData(choice->GetSelection())));
    // When the choice equals the product type the application group already holds, the colour page
    // needs no preset change and is left as it is.
    if (chosen != application->GetProductType())
        color->SelectProductTypePreset(chosen);
}

} // namespace

// Creates the dialog once, reloads its panels at each opening, and runs it modally. The unit,
// thumbnail size and virtual printer settings are noted beforehand; after OK the changed panels
// are saved, and the rest of the program is updated just for what differs from those notes. Any
// other answer discards the changes.
void MainFrame::ShowPreferencesDialog(wxWindow* parent)
{
    if (!m_pPreferencesDialog) {
        m_pPreferencesDialog
            = new PreferencesDialog(parent ? parent : this, FrameTopicSet::Of(*this), m_pLogger, GetProductType());
        // A page built later (the colour page) is linked to the preview when it is there, and shows the preset of a
        // product type chosen before it was built, as it would have had it been there at the choice.
        m_pPreferencesDialog->SetPageBuiltHandler([this](PreferencesDialog::Page page) {
            // A page built just now was missing when the links were last made, so they are made
            // again before the product type is applied to it.
            LinkPreferencesToPreview();
            if (page == PreferencesDialog::kPageColor)
                FollowChosenProductType(*m_pPreferencesDialog);
        });
        PreferencesServices services;
        services.ticketAccess = m_pComGUIManager.get();
        services.serverCommands = m_pServerCommands.get();
        services.settings = m_pSettings;
        services.previewMediator = m_pPreviewMediator.get();
        services.programFolder = GetProgramFolder();
        services.printerDiscovery = m_pPrinterDiscovery.get();
        m_pPreferencesDialog->SetServices(services);
        LinkPreferencesToPreview();
        SetFontRecursive(m_pPreferencesDialog, GetFont());
        // The dialog takes the program's expert mode; the job view shows it already and is left as it is.
        if (wxCheckBox* expert = m_pPreferencesDialog->GetExpertCheckBox())
            expert->SetValue(m_bExpertMode);
        m_pPreferencesDialog->ShowExpertOptions(m_bExpertMode);
    }
    // Outside the creation block on purpose: the dialog object survives from one opening to the
    // next, and its panels must be loaded again each time.
    m_pPreferencesDialog->LoadPanels();
    // These two values serve only for comparison after the dialog. They must be read before
    // ShowModal(), since afterwards the settings may already hold the new ones. Without a settings
    // object, the defaults stay and neither comparison takes place.
    int unitBefore = 0;
    long thumbnailBefore = 32;
    if (m_pSettings) {
        m_pSettings->GetLocalUnitMeasure(&unitBefore);
        m_pSettings->GetLong("JobListColumn/PreviewSize", &thumbnailBefore, 32);
    }
    RelayoutPropertyPages();
    // Taken by value before the dialog runs, so that FollowVirtualPrinterSettings() at the end can
    // tell which of the three parts has changed.
    const VirtualPrinterSettings printerBefore = GetVirtualPrinterSettings();
    RequestAttentionIfInactive();
    int answer = 0;
    {
        ModalDialogScope modal;
        answer = m_pPreferencesDialog->ShowModal();
    }
    // A calibration started from the print page is stopped before the answer is looked at, so it
    // ends on OK as well as on cancel.
    if (PropertiesPrint* print = m_pPreferencesDialog->GetPrintPanel())
        print->StopCalibration();
    if (answer != DialogAnswer::Ok) {
        m_pPreferencesDialog->DiscardChanges();
        // A custom size deleted in the preferences is gone at once, also when the dialog is cancelled.
        FollowStoredCustomSizes();
        return;
    }
    // Saving comes before all the follow-up steps, because they compare or reload stored values
    // and would otherwise see the state from before the dialog.
    const PreferencesDialog::Saved saved = m_pPreferencesDialog->SaveChangedPanels();
    m_bJobInputPaused = saved.jobInputPaused;
    if (saved.layoutChanged)
        FollowStoredCustomSizes();
    if (saved.printChanged)
        FollowChangedPrinter();
    if (m_pSettings) {
        // Starting from the old value means that a read which leaves the variable untouched counts
        // as no change.
        int unitAfter = unitBefore;
        m_pSettings->GetLocalUnitMeasure(&unitAfter);
        if (m_pSettings->IsModified())
            m_pSettings->Save();
        if (unitAfter != unitBefore)
            FollowLengthUnit(unitAfter);
        long thumbnail = thumbnailBefore;
        m_pSettings->GetLong("JobListColumn/PreviewSize", &thumbnail, 32);
        // For example, going from 32 to 64 passes 64 on to the job list, while an unchanged 32
        // sends nothing.
        if (thumbnail != thumbnailBefore)
            ChooseThumbnailSize(thumbnail);
    }
    FollowVirtualPrinterSettings(printerBefore);
}

// The custom sizes the preferences stored reach the job's layout pages and the size menus: a job page that kept
// its old list would offer sizes that are gone, and write that list back over the stored one.
void MainFrame::FollowStoredCustomSizes()
{
    // The job's layout page may not exist; the media size list and the submenus are rebuilt in
    // either case, since they show the custom sizes independently of that page.
    if (m_pLayoutPanel)
        m_pLayoutPanel->ReloadCustomSizes();
    RebuildMediaSizeList(true);
    FillFitToSubmenus(true);
}

// A new length unit reaches everything that shows a length: the job information, the print pages of the job and
// of the preferences, the general preferences, the layout pages of both, the job list's size texts and the
// preview's rulers. The colour and verification pages show no lengths at all.
void MainFrame::FollowLengthUnit(int unit)
{
    // The shared unit is switched before any page is notified, so a page that asks clUnits while
    // handling the change gets the new unit and not the old one.
    clUnits::GetInstance().SetUnit(static_cast<LengthUnit>(unit));
    if (m_pInfoPanel)
        m_pInfoPanel->OnUnitChanged();
    if (m_pPreferencesDialog) {
        if (PropertiesGeneral* general = m_pPreferencesDialog->GetGeneralPanel())
            general->OnUnitChanged();
    }
    // The job's page and the preferences' page are treated alike. An entry is null when its page
    // or the whole dialog has not been created, and is then skipped.
    for (PropertiesPrint* print :
        { m_pPrintPanel, m_pPreferencesDialog ? m_pPreferencesDialog->GetPrintPanel() : nullptr }) {
        if (print)
            print->OnUnitChanged();
    }
    for (PropertiesLayout* layout :
        { m_pLayoutPanel, m_pPreferencesDialog ? m_pPreferencesDialog->GetLayoutPanel() : nullptr }) {
        if (layout)
            layout->OnUnitChanged();
    }
    if (m_pJobList)
        m_pJobList->RefreshDimensionTexts();
    if (m_pPreviewWindow)
        m_pPreviewWindow->UpdateUnits();
}

// Another printer chosen in the preferences: the one selected job, when it was set up for another printer than
// the one now configured, loses its printer values; either way the job pages show the job again.
void MainFrame::FollowChangedPrinter()
{
    if (!m_pJobList || !m_pComGUIManager || !m_pPreferencesDialog)
        return;
    wxArrayInt ids;
    m_pJobList->GetSelectedJobIds(ids);
    // Nothing happens with no selection or with several jobs selected. The test of
    // GetJobPrintPanel() is also what allows m_pPrintPanel to be used without a check further
    // down.
    if (ids.size() != 1 || !GetJobPrintPanel())
        return;
    const int jobId = ids[0];
    ComGUIManager& link = *m_pComGUIManager;
    // The configured printer is read from the printer ticket. The fallbacks, 0 for the model and
    // an empty profile path, make the condition below fail, so a job keeps its values when no
    // complete printer setup is stored.
    const int model = link.GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 0);
    const wxString profile
        = link.GetTicketString(kTicketKindPrinter, 1, "Output/Prn/Linearization/BPLPath", wxString());
    const PropertiesPrint* preferencesPrint = m_pPreferencesDialog->GetPrintPanel();
    const bool otherPrinter = preferencesPrint && m_pPrintPanel->GetPrinterName() != preferencesPrint->GetPrinterName();
    // The printer values are reset only if the selection is not busy, the two print pages name
    // different printers, and both model and profile are set. If one of these fails, the job is
    // merely loaded into the pages again below.
    if (!m_pJobList->IsSelectionBusy() && otherPrinter && model > 0 && !profile.empty()) {
        ResetJobPrinterSettings(jobId);
        m_pJobList->RefreshJobItem(jobId);
    }
    // Loading a job into the pages must not change whether its layout counts as modified, so the
    // mark is noted before the load and put back afterwards.
    const bool layoutModified = m_pPreviewWindow && m_pPreviewWindow->IsLayoutModified();
    LoadJobIntoPropertyPages(jobId);
    if (m_pPreviewWindow)
        m_pPreviewWindow->SetLayoutModified(layoutModified);
}

// Turns a stored pixel size into the matching menu command: 64 becomes PreviewSizeMedium. The
// event is processed at once, not queued, so its handlers have run by the time this returns.
void MainFrame::ChooseThumbnailSize(long pixels)
{
    // As if the size had been chosen in the job list's menu; a size the menu does not offer matches no item.
    const std::pair<long, int> items[] = { { 32, JobListMenu::PreviewSizeSmall },
        { 64, JobListMenu::PreviewSizeMedium }, { 128, JobListMenu::PreviewSizeLarge } };
    int command = static_cast<int>(pixels);
    for (const auto& item : items) {
        if (item.first == pixels)
            command = item.second;
    }
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(this);
    ProcessWindowEvent(event);
}

MainFrame::VirtualPrinterSettings MainFrame::GetVirtualPrinterSettings()
{
    VirtualPrinterSettings settings;
    ReadVirtualPrinterSettings(settings.active, settings.name, settings.hotFolder);
    return settings;
}

// Compares the settings noted before the dialog with the current ones. If only the hot folder
// differs, the spooler watch is stopped and started again with the new folder, and no printer is
// created. If the watch was merely switched off, it is just stopped.
void MainFrame::FollowVirtualPrinterSettings(const VirtualPrinterSettings& before)
{
    const VirtualPrinterSettings now = GetVirtualPrinterSettings();
    if (now.active == before.active && now.name == before.name && now.hotFolder == before.hotFolder)
        return;
    // The running watch still belongs to the old name and folder, so it is ended before anything
    // is set up for the new ones.
    StopSpoolerWatch();
    // A virtual printer is created only for a new, non-empty name, and before the watch starts,
    // because the watch is started with that name.
    if (now.name != before.name && !now.name.empty() && m_pServerCommands)
        m_pServerCommands->CreateVirtualPrinter();
    if (now.active && !now.name.empty())
        StartSpoolerWatch(now.name, now.hotFolder);
}

bool MainFrame::IsJobInputPaused()
{
    return m_bJobInputPaused;
}

// Only passes the state to the general page when the preferences dialog and that page exist. The
// dialog is not created for this, so an earlier call has no effect.
void MainFrame::SetHotFolderActive(bool active)
{
    if (!m_pPreferencesDialog || !m_pPreferencesDialog->GetGeneralPanel())
        return;
    m_pPreferencesDialog->GetGeneralPanel()->EnableHotFolderCheck(active);
}

void MainFrame::SavePreferencesFile()
{
    // The folder is shared by saving and loading and starts at the desktop below the home
    // directory. Each confirmed choice replaces it, so the next file dialog of either kind opens
    // where the last file was picked.
    if (m_lastPreferencesFolder.empty())
        m_lastPreferencesFolder = wxGetHomeDir() + wxFileName::GetPathSeparator() + "Desktop";
    const wxString filter = Translate("Preferences backup files:") + "(*zpf)|*.zpf";
    wxWindow* parent = m_pPreferencesDialog ? static_cast<wxWindow*>(m_pPreferencesDialog) : this;
    wxFileDialog chooser(parent, Translate("Save preferences file"), m_lastPreferencesFolder,
        DefaultPreferencesFileName(wxDateTime::Now()), filter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // The scope lives until the function returns, so it also covers writing the file, the error
    // message and the preset copy.
    ModalDialogScope modal;
    if (chooser.ShowModal() != wxID_OK)
        return;
    m_lastPreferencesFolder = wxFileName(chooser.GetPath()).GetPath(wxPATH_GET_VOLUME);
    wxString written;
    // An empty result means success. The path that was really written comes back separately, and
    // it is this path, not the one typed into the file dialog, that goes on to the presets.
    const wxString problem = WritePreferencesFile(PreferenceFiles(), chooser.GetPath(), &written);
    if (!problem.empty()) {
        LocalizedMessageBox box(nullptr, wxID_ANY, problem, Translate("QEL Palindo"), 3, 350);
        box.ShowCentred();
        return;
    }
    AddPreferencesFileToPresets(written);
}

// Makes a saved or loaded file available as a preset: a copy in the presets folder and an entry in
// the preset list. A file named Office.zpf gives a preset file of the same name and the entry
// Office. Without an existing presets folder, neither is done.
void MainFrame::AddPreferencesFileToPresets(const wxString& file)
{
    const wxString presets = ::GetPreferencesFolder(m_pComGUIManager.get(), m_pSettings);
    if (presets.empty() || !wxFileName::DirExists(presets))
        return;
    // The preset is written from the current state, which after a save or a load is the file's content.
    const wxString preset = presets + wxFileName(file).GetFullName();
    // A file that already lies in the presets folder is its own preset, so it is not written a
    // second time.
    if (!wxFileName(preset).SameAs(wxFileName(file)))
        WritePreferencesFile(PreferenceFiles(), preset, nullptr);
    wxComboBox* combo = GetPresetCombo();
    const wxString name = wxFileName(file).GetName();
    // The search ignores case, so an existing entry "office" prevents a second one named "Office".
    if (combo && combo->FindString(name, false) == wxNOT_FOUND)
        combo->Append(name);
}

void MainFrame::LoadPreferencesFile()
{
    if (m_lastPreferencesFolder.empty())
        m_lastPreferencesFolder = wxGetHomeDir() + wxFileName::GetPathSeparator() + "Desktop";
    const wxString filter = Translate("Preferences backup files:") + "(*zpf)|*.zpf";
    wxWindow* parent = m_pPreferencesDialog ? static_cast<wxWindow*>(m_pPreferencesDialog) : this;
    wxFileDialog chooser(parent, Translate("Choose a preferences file"), m_lastPreferencesFolder, wxEmptyString, filter,
        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    ModalDialogScope modal;
    if (chooser.ShowModal() != wxID_OK)
        return;
    m_lastPreferencesFolder = wxFileName(chooser.GetPath()).GetPath(wxPATH_GET_VOLUME);
    // A file that cannot be read has already been reported to the user here, and it must not
    // become a preset. The folder it was chosen from is remembered all the same.
    if (!ReadPreferencesFileReporting(chooser.GetPath()))
        return;
    AddPreferencesFileToPresets(chooser.GetPath());
    // Loading also shows the file's name as the current preset, whereas saving only adds the name
    // to the list.
    if (wxComboBox* combo = GetPresetCombo())
        combo->SetValue(wxFileName(chooser.GetPath()).GetName());
}

// Returns true when ReadPreferencesFile() gives back no problem text. A note that came with a
// successful read goes to the log only; a problem is shown in a message box, so callers need no
// message of their own.
bool MainFrame::ReadPreferencesFileReporting(const wxString& file)
{
    PreferenceFileRead read;
    const wxString problem = ReadPreferencesFile(PreferenceFiles(), file, &read);
    if (problem.empty()) {
        if (!read.note.empty())
            LogInfo(read.note);
        return true;
    }
    LocalizedMessageBox box(nullptr, wxID_ANY, problem, Translate("QEL Palindo"), 3, 350);
    box.ShowCentred();
    return false;
}

// Assembled afresh for each read or write, so that the pointers and the product type are current.
// The context merely borrows the objects, and the dialog is null until the preferences have been
// opened once.
PreferenceFileContext MainFrame::PreferenceFiles()
{
    PreferenceFileContext context;
    context.ticketAccess = m_pComGUIManager.get();
    context.serverCommands = m_pServerCommands.get();
    context.settings = m_pSettings;
    context.dialog = m_pPreferencesDialog;
    context.ticketsFolder = GetTicketsFolder();
    context.productType = GetProductType();
    return context;
}

wxString MainFrame::GetProgramFolder()
{
    return m_programFolder;
}

bool MainFrame::IsPrinterReady()
{
    if (!m_pComGUIManager)
        return false;
    ComGUIManager& link = *m_pComGUIManager;
    // All three conditions must hold, and the first that fails ends the reads. Both state flags
    // fall back to false, so a missing value counts as not ready. A missing printer ID falls back
    // to 0, which passes the first test and leaves the decision to the flags.
    return link.GetTicketInt(kTicketKindWorkflow, 1, "Workflow/ConnectedPrinter/ID", 0) >= 0
        && link.GetTicketBool(kTicketKindWorkflow, 1, "Workflow/OutputState", false)
        && link.GetTicketBool(kTicketKindPrinter, 1, "Output/Prn/Printer/OnlineState", false);
}

void MainFrame::OpenDocument(const wxString& extension, const wxString& path)
{
    // The desktop's opener starts at once and only then finds that no program takes the document: the user is told
    // then, with the document's path, so that it can be opened by hand.
    if (!m_pDocumentOpener) {
        // The opener is created at first use and kept as a member, because its callback can arrive
        // after OpenDocument() has returned. Problems therefore come in two ways, as the result of
        // Open() or later through this callback, and both end in ReportDocumentProblem().
        m_pDocumentOpener = std::make_unique<DocumentOpener>([this](const wxString& target) {
            ReportDocumentProblem(Translate("File could not be opened or executed:") + "\n" + target);
        });
    }
    const wxString problem = m_pDocumentOpener->Open(extension, path);
    if (!problem.empty())
        ReportDocumentProblem(problem);
}

void MainFrame::ReportDocumentProblem(const wxString& problem)
{
    if (m_pLogger) {
        wxString line = problem;
        // The message box keeps the line break between text and path; in the log it becomes a
        // space, so that the entry stays on one line.
        line.Replace("\n", " ");
        m_pLogger->LogError(line);
    }
    LocalizedMessageBox box(nullptr, wxID_ANY, problem, Translate("QEL Palindo"), 3, 350);
    box.ShowCentred();
}

// An empty result means that the updater was started. Otherwise the same problem text goes to the
// log as one line and to the user with its line breaks.
void MainFrame::RunUpdater(const wxString& program)
{
    const wxString problem = GetOnlineUpdater()->RunUpdater(program);
    if (problem.empty())
        return;
    if (m_pLogger) {
        wxString logged = problem;
        logged.Replace("\n", " ");
        m_pLogger->LogError(logged);
    }
    LocalizedMessageBox box(nullptr, wxID_ANY, problem, Translate("QEL Palindo"), 3, 350);
    box.ShowCentred();
}

clOnlineUpdater* MainFrame::GetOnlineUpdater()
{
    // Created at the first request, from the help menu or from an updates dialog, and then reused
    // with its callbacks. Both callbacks capture the frame, so they must not be called once the
    // frame is gone.
    if (!m_pOnlineUpdater) {
        m_pOnlineUpdater = std::make_shared<clOnlineUpdater>(m_pSettings, GetProgramFolder(), FrameTopicSet::Of(*this));
        m_pOnlineUpdater->LoadOnlineUpdater();
        // A disabled frame normally means that a modal dialog is running on top of it, and the
        // program's own modal state is asked as well; the dialog is allowed only if neither stands
        // in the way.
        m_pOnlineUpdater->canShowDialog = [this] { return IsEnabled() && !IsModalDialogOpen(); };
        m_pOnlineUpdater->showUpdates
            = [this](const std::vector<UpdateItem>& items) { return ShowUpdatesAvailableDialog(items); };
    }
    return m_pOnlineUpdater.get();
}

// Returns false in one case only, when another modal dialog is open and the list could not be
// shown. An empty list returns true, since there is nothing to show, and so does every answer the
// user gives, including closing the dialog.
bool MainFrame::ShowUpdatesAvailableDialog(const std::vector<UpdateItem>& items)
{
    if (items.empty())
        return true;
    UpdatesAvailableDialog dialog(this, items, FrameTopicSet::Of(*this));
    // Attention is requested before the check for another modal dialog, so an inactive program
    // signals the user even if the list cannot be shown this time.
    RequestAttentionIfInactive();
    if (IsModalDialogOpen())
        return false;
    int answer = 0;
    {
        ModalDialogScope modal;
        answer = dialog.ShowModal();
    }
    switch (answer) {
    case UpdatesAnswer::UpdateOptions:
        GetOnlineUpdater()->ShowOnlineUpdateDialog(this);
        break;
    case UpdatesAnswer::MoreInfo:
        RunUpdater("../Tools/Updater.exe");
        break;
    default:
        break;
    }
    return true;
}

wxWindow* MainFrame::GetFrameWindow()
{
    return this;
}

wxWindow* MainFrame::GetPreferencesDialog()
{
    return m_pPreferencesDialog;
}

void MainFrame::GetSpotColorNameLists(wxArrayString& pantone, int& pantoneValue, wxArrayString& hks, int& hksValue,
    wxArrayString& toyo, int& toyoValue, wxArrayString& dic, int& dicValue, wxArrayString& printer, int& printerValue)
{
    // The order of both arrays must match the order of the stored lists and values: index 0 is
    // Pantone, then HKS, Toyo, DIC and the printer's own names. Changing it in one place only
    // would hand out names under the wrong system.
    wxArrayString* const lists[] = { &pantone, &hks, &toyo, &dic, &printer };
    int* const values[] = { &pantoneValue, &hksValue, &toyoValue, &dicValue, &printerValue };
    for (size_t i = 0; i < std::size(lists); ++i) {
        *lists[i] = m_spotNameLists[i];
        *values[i] = m_spotNameValues[i];
    }
}

void MainFrame::SendPageMail(PageMail kind, const PageMailNote& note)
{
    DeliverPageMail(*this, kind, note);
}

void MainFrame::SetLayoutPageValue(bool toJob, bool rollMedia, bool force)
{
    if (toJob) {
        // While the frame is closing, the existing panel pointer is used directly and
        // GetJobLayoutPanel() is not called.
        if (PropertiesLayout* layout = m_bClosing ? m_pLayoutPanel : GetJobLayoutPanel())
            layout->SetRollMedia(rollMedia, force);
        // The frame's own copy is updated even when there is no layout page. It must be set, and
        // the pending mark cleared, before UpdateLayoutMenuStates() runs, so that the menu is
        // brought in line with the new value.
        m_bRollMedia = rollMedia;
        m_bRollMediaPending = false;
        UpdateLayoutMenuStates();
        return;
    }
    // The preferences' page is changed on its own; the frame's roll media state and the menus
    // follow the job only.
    if (m_pPreferencesDialog && m_pPreferencesDialog->GetLayoutPanel())
        m_pPreferencesDialog->GetLayoutPanel()->SetRollMedia(rollMedia, force);
}

void MainFrame::SetPrefsVerifyValue(int printerId)
{
    if (m_pPreferencesDialog && m_pPreferencesDialog->GetVerifyPanel())
        m_pPreferencesDialog->GetVerifyPanel()->OnPrinterChanged(printerId);
}

void MainFrame::SetWizardPrintValue(bool value)
{
    if (m_pWizardPrintPanel)
        m_pWizardPrintPanel->SetMediaSizePageFlag(value);
}

// Asks the job's print page or that of the preferences. False means either that the medium is not
// sheets or that the page does not exist; callers cannot tell the two apart.
bool MainFrame::GetPrintPageState(bool ofJob)
{
    PropertiesPrint* panel
        = ofJob ? GetJobPrintPanel() : (m_pPreferencesDialog ? m_pPreferencesDialog->GetPrintPanel() : nullptr);
    return panel && panel->IsSheetMedia();
}

bool MainFrame::GetPrefsPrintFlag()
{
    PropertiesPrint* panel = m_pPreferencesDialog ? m_pPreferencesDialog->GetPrintPanel() : nullptr;
    return panel && panel->GetDevicePageFlag();
}

void MainFrame::EnablePrefsAutoPrintLabel(bool allowed)
{
    if (m_pPreferencesDialog && m_pPreferencesDialog->GetVerifyPanel())
        m_pPreferencesDialog->GetVerifyPanel()->EnableAutoPrintLabel(allowed);
}

bool MainFrame::IsControlStripOnPages(bool ofJob)
{
    PropertiesVerify* panel
        = ofJob ? m_pVerifyPanel : (m_pPreferencesDialog ? m_pPreferencesDialog->GetVerifyPanel() : nullptr);
    return panel && panel->IsControlStripOnPages();
}

bool MainFrame::IsControlStripOnSheets(bool ofJob)
{
    PropertiesVerify* panel
        = ofJob ? m_pVerifyPanel : (m_pPreferencesDialog ? m_pPreferencesDialog->GetVerifyPanel() : nullptr);
    return panel && panel->IsControlStripOnSheets();
}

// Channel values from 0 to 255 become fractions from 0 to 1, so 51 turns into 0.2 and 255 into 1.
// The preview receives them as floats, while the settings store the doubles, even when no preview
// window exists.
void MainFrame::SetPreviewBackgroundColour(const wxColour& colour)
{
    const double red = colour.Red() / 255.0;
    const double green = colour.Green() / 255.0;
    const double blue = colour.Blue() / 255.0;
    if (m_pPreviewWindow)
        m_pPreviewWindow->SetBackgroundColour(
            static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue), true);
    if (m_pSettings) {
        m_pSettings->SetDouble("PreviewBackgroundRed", red);
        m_pSettings->SetDouble("PreviewBackgroundGreen", green);
        m_pSettings->SetDouble("PreviewBackgroundBlue", blue);
    }
}

void MainFrame::SetPrefsLayoutMedia(double width, double height, double leftMargin, double topMargin,
    double rightMargin, double bottomMargin, bool force)
{
    if (m_pPreferencesDialog && m_pPreferencesDialog->GetLayoutPanel())
        m_pPreferencesDialog->GetLayoutPanel()->SetMediaSize(
            width, height, leftMargin, topMargin, rightMargin, bottomMargin, force);
}

void MainFrame::SetPrintMediaInfo(bool toJob, const wxString& name, int id, double width, double height)
{
    PropertiesPrint* panel
        = toJob ? GetJobPrintPanel() : (m_pPreferencesDialog ? m_pPreferencesDialog->GetPrintPanel() : nullptr);
    if (panel)
        panel->AddPredefinedMediaSize(name, id, width, height);
}

long MainFrame::OpenFiles(const wxArrayString& paths, const wxString& referencePath, long target, int flagA, int flagB)
{
    return OpenFilesAsJobs(paths, referencePath, target, flagA, flagB);
}

void MainFrame::RequestAttentionIfInactive()
{
    // Does nothing while the program is in the foreground, so the signal appears only when a
    // dialog would otherwise open unnoticed behind other programs.
    if (wxTheApp && !wxTheApp->IsActive())
        RequestUserAttention(wxUSER_ATTENTION_INFO);
}

void MainFrame::SetColorPageValue(long ticketId)
{
    if (m_pColorPanel)
        m_pColorPanel->ReloadSpotColors(ticketId);
}

void MainFrame::RefreshColorPageControls()
{
    if (m_pColorPanel)
        m_pColorPanel->RefreshControlStates();
}

void MainFrame::RefreshLabCorrectionList()
{
    if (m_pColorPanel)
        m_pColorPanel->RefreshLabCorrectionList();
}

// A stored 0 stands for no choice made, as does a missing settings object, and both yield the
// system's language. Any other stored number is returned unchanged.
int MainFrame::GetLanguage()
{
    long language = 0;
    if (m_pSettings)
        m_pSettings->GetLong("LanguageSelected", &language, 0);
    return language == 0 ? static_cast<int>(GetSystemLanguageId()) : static_cast<int>(language);
}

int MainFrame::GetProductType()
{
    return m_productType;
}

// A theme type of zero or below means that no theme has been applied; callers then get 1, so the
// result is always positive.
int MainFrame::GetColorThemeType()
{
    return m_colorThemeType > 0 ? m_colorThemeType : 1;
}

// The pointers are used without a check, so the lists may hold only windows that still exist.
// Refresh() is needed because setting a background colour does not by itself repaint what is
// already on the screen.
void MainFrame::RecolourList(const std::vector<wxWindow*>& windows, const wxColour& colour)
{
    for (wxWindow* window : windows) {
        window->SetBackgroundColour(colour);
        window->Refresh();
    }
}

void MainFrame::ApplyColorTheme(int themeType, bool repaint)
{
    // Applying the current theme again ends here, so in that case not even the requested repaint
    // takes place.
    if (themeType == m_colorThemeType)
        return;
    m_colorThemeType = themeType;
    // The colour members are filled first, since every step below reads them and windows
    // registered later take their colour from them. The null arguments are colours the frame does
    // not keep.
    ColorThemeHandler::GetThemeColours(themeType, kThemeRoleMainWindow, nullptr, &m_baseBackground, &m_panelColour,
        &m_listColour, &m_paneColour, &m_headerColour, &m_listEdgeColour, nullptr, nullptr, &m_headerEdgeColour);
    RecolourList(m_listWindows, m_listColour);
    RecolourList(m_paneWindows, m_paneColour);
    RecolourList(m_headerWindows, m_headerColour);
    // The preview takes its colour as fractions from 0 to 1, so each channel is divided by 255.
    if (m_pPreviewWindow)
        m_pPreviewWindow->SetThemeColour(
            m_paneColour.Red() / 255.0f, m_paneColour.Green() / 255.0f, m_paneColour.Blue() / 255.0f);
    const int panels[] = { kExpertPanelId, PreferencesDialog::kBottomPanelId };
    for (const int id : panels) {
        if (wxWindow* panel = FindWindow(id))
            panel->SetBackgroundColour(m_panelColour);
    }
    if (m_pMainToolBar)
        m_pMainToolBar->SetBackgroundColour(m_panelColour);
    // Runs over all top-level windows of the program, so open dialogs are refreshed as well as the
    // frame.
    for (wxWindow* window : wxTopLevelWindows)
        ColorThemeHandler::RefreshNativeControls(window);
    if (repaint) {
        Refresh(true);
        if (m_pPreferencesDialog)
            m_pPreferencesDialog->Refresh(true);
    }
}

// Gives a window the colour of its role at once. With remember set, it also joins the list that
// ApplyColorTheme() recolours at a theme change; otherwise it keeps today's colour. There is no
// check for duplicates, so a window registered twice is recoloured twice.
void MainFrame::RegisterThemedWindow(wxWindow* window, long role, bool remember)
{
    if (!window)
        return;
    std::vector<wxWindow*>* list = nullptr;
    wxColour colour;
    switch (role) {
    case kThemeRolePane:
        list = &m_paneWindows;
        colour = m_paneColour;
        break;
    case kThemeRoleList:
        list = &m_listWindows;
        colour = m_listColour;
        break;
    case kThemeRoleHeader:
        list = &m_headerWindows;
        colour = m_headerColour;
        break;
    default:
        // Any other role gets the base background, and only once a theme has been applied. Such a
        // window is not remembered, whatever the flag says, and returning here is what guarantees
        // a valid list pointer below.
        if (m_colorThemeType > 0)
            window->SetBackgroundColour(m_baseBackground);
        return;
    }
    window->SetBackgroundColour(colour);
    if (remember)
        list->push_back(window);
}

// With single set, only the window itself is coloured; otherwise the theme handler works through
// the window and its children.
void MainFrame::ApplyThemeToWindow(wxWindow* window, long role, bool single)
{
    if (!window)
        return;
    if (single)
        ColorThemeHandler::ApplyThemeBackground(window, role);
    else
        m_themeHandler.ApplyToWindowTree(window, role);
}

void MainFrame::ApplyThemeToControl(wxWindow* window, long role)
{
    if (window)
        m_themeHandler.ApplyToControl(window, role);
}

void MainFrame::AddThemeBackgroundWindowId(int windowId)
{
    m_themeHandler.AddBackgroundWindowId(windowId);
}

void MainFrame::AddThemeExcludedWindowId(int windowId)
{
    m_themeHandler.AddExcludedWindowId(windowId);
}

void MainFrame::GetListRoleColour(wxColour& colour)
{
    colour = m_listColour;
}

void MainFrame::GetListRoleEdgeColour(wxColour& colour)
{
    colour = m_listEdgeColour;
}

void MainFrame::GetHeaderEdgeColour(wxColour& colour)
{
    colour = m_headerEdgeColour;
}

void MainFrame::SetPreviewJobId(long jobId)
{
    if (m_pPreviewWindow)
        m_pPreviewWindow->SetJobId(static_cast<int>(jobId));
}

// A counter rather than a flag, so that busy sections may nest: opening the About box during other
// work goes from 1 to 2 and back to 1, and the outer section stays busy. Each call needs its
// matching EndBusy(), also on early returns.
void MainFrame::BeginBusy()
{
    ++m_busyCounter;
}

void MainFrame::EndBusy()
{
    // The counter stops at zero, so a surplus EndBusy() cannot make it negative, which IsBusy()
    // would take for busy.
    if (m_busyCounter > 0)
        --m_busyCounter;
}

bool MainFrame::IsBusy()
{
    return m_busyCounter != 0;
}

void MainFrame::LaunchProfileTool()
{
    // The command line is worked out once and reused for later starts, including those that follow
    // a failed one.
    if (m_profileToolCommand.empty())
        m_profileToolCommand = ProfileToolCommandLine(GetProgramFolder());
    const wxString problem = StartProfileTool(m_profileToolCommand);
    if (problem.empty())
        return;
    if (m_pLogger) {
        wxString logged = problem;
        logged.Replace("\n", " ");
        m_pLogger->LogError(logged);
    }
    LocalizedMessageBox box(nullptr, wxID_ANY, problem, Translate("QEL Palindo"), 3, 350);
    box.ShowCentred();
}

// Without a job list the result is false and the array is left as the caller passed it.
bool MainFrame::GetJobsByComparisonMethod(int presetId, wxArrayInt& jobIds)
{
    return m_pJobList && m_pJobList->GetJobsByComparisonMethod(presetId, jobIds);
}

// Shares its name with the free function that does the checking. The call below needs the leading
// colons, because inside the class the plain name would find this method instead.
void MainFrame::CheckControlStripCharts(long jobId)
{
    if (!GetFrameWindow() || !m_pComGUIManager)
        return;
    const Platform::GaugeBrokerPtr broker = Platform::GetGaugeBroker();
    ::CheckControlStripCharts(*m_pComGUIManager, *broker, Platform::GetChartReader(), jobId, m_pLogger);
}

JobList* MainFrame::GetJobList()
{
    return m_pJobList;
}

void MainFrame::SuspendJobCountUpdates(bool suspend)
{
    if (m_pJobList)
        m_pJobList->SuspendCountUpdates(suspend);
}

// Looks up the name for a page of the job shown in the preview, using the separation names stored
// in that job's ticket. The result is empty when there is no ticket access, no preview window or
// no stored list of names.
wxString MainFrame::GetSeparationName(int page)
{
    if (!m_pComGUIManager || !m_pPreviewWindow)
        return wxString();
    wxArrayString names;
    if (!m_pComGUIManager->GetTicketStringArray(
            kTicketKindJob, m_pPreviewWindow->GetJobId(), "Process/SeparationNames", names))
        return wxString();
    return SeparationNameForPage(names, page);
}
