// Menu, tool and status bar states: the frame reflects the job selection, the preview, the panes and the settings
// file in its menus, toolbars and status bar. The rules themselves are in MenuStates.
#include "shell/MainFrame.h"
#include "shell/MenuHelpers.h"
#include "shell/MenuIds.h"
#include "shell/MenuStates.h"

#include "controls/clSplitterWindow.h"
#include "core/ComGUIManager.h"
#include "core/Units.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "joblist/JobList.h"
#include "preview/LayoutScene.h"
#include "preview/QELPreviewWindow.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertiesVerify.h"

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace {

// Keeps the frame's menus, toolbars, status bar and toggle buttons in step with the job selection,
// the preview scene and the panes. The update methods read the present state into small structs,
// let the Compute functions turn it into pairs of item id and flag, and apply those pairs to menus
// and toolbars. Menus, panels and the job list may be absent, so pointers are tested before use.
// Job commands have two writers, UpdateJobMenuStates for a whole selection and the Enable methods
// for single commands, and the later call wins. The total count is remembered in m_nShownTotalJobs
// because menu help borrows its status field.
enum StatusField {
    kStatusTotal,
    kStatusSelected,
    kStatusProcessing,
    kStatusFailed,
    kStatusTitle,
    kStatusEmpty,
    kStatusFieldCount
};

// Least widths in pixels, in the order of StatusField; CreateFrameStatusBar widens a field whose
// text needs more.
constexpr int kStatusFieldWidths[kStatusFieldCount] = { 140, 130, 160, 130, 170, 170 };
// Room beside a field's text: the field's frame and insets.
constexpr int kStatusFieldMargin = 24;
// The count each count field is made wide enough for.
constexpr int kWidestCount = 99999;
constexpr long kStatusBarStyle = 0x12; // the size grip

// UpdatePageNavigation looks up the separation label in the preview toolbar panel by this id;
// without such a label no name is shown.
constexpr int kSeparationLabelId = 6079;

// The key brings its own colon and space, so the number is simply appended: "Failed: " with 3
// reads "Failed: 3" where the translation equals the key.
wxString CountText(const char* key, int count)
{
    return Translate(key) + wxString::Format("%d", count);
}

void ApplyToMenu(wxMenu* menu, const ItemStates& states)
{
    if (!menu)
        return;
    for (const auto& [id, on] : states)
        SetMenuItemEnabled(menu, id, on);
}

void CheckInMenu(wxMenu* menu, const ItemStates& states)
{
    if (!menu)
        return;
    for (const auto& [id, on] : states)
        SetMenuItemChecked(menu, id, on);
}

void ApplyToToolBar(wxToolBar* toolBar, const ItemStates& states)
{
    if (!toolBar)
        return;
    for (const auto& [id, on] : states) {
        // Ids that the toolbar does not hold are passed over, so a state list may name more
        // commands than the bar offers.
        if (toolBar->FindById(id))
            toolBar->EnableTool(id, on);
    }
}

void EnableWindowById(wxWindow* parent, int id, bool enable)
{
    // A null parent or an unknown id leaves nothing to do, so callers need not check that the
    // control exists.
    if (wxWindow* window = parent ? parent->FindWindow(id) : nullptr)
        window->Enable(enable);
}

} // namespace

wxString ProductTitle(int productType)
{
    switch (productType) {
    case 100:
        return Translate("QEL Palindo for Photo");
    case 101:
        return Translate("QEL Palindo for Advanced Proofing");
    case 102:
        return Translate("QEL Palindo for Production");
    // An unknown type gives an empty title, which leaves the title field of the status bar blank.
    default:
        return wxString();
    }
}

void MainFrame::BindStateHandlers()
{
    Bind(wxEVT_UPDATE_UI, &MainFrame::OnUpdateSaveChanges, this, JobCommand::SaveChanges);
    // The toolbar is brought up to date at most every half second, and only while events come: an edit would leave
    // its Save tool grey until the mouse moved on. Each idle time (after every edit, save, discard and job change)
    // sets it at once.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        // Skipped so that the other idle handlers, the toolkit's own included, still run.
        event.Skip();
        if (!m_bClosing)
            UpdateSaveChangesState();
    });
    // The two ids are the ends of a range, so the collection commands must stay numbered between
    // NewSheet and Refresh. The same holds for HidePreview to FullScreen below, while
    // MaximizePreviewAlias has a binding of its own.
    Bind(wxEVT_MENU, &MainFrame::OnCollectionMenu, this, CollectionMenu::NewSheet, CollectionMenu::Refresh);
    Bind(wxEVT_MENU, &MainFrame::OnViewToggleMenu, this, ViewMenu::HidePreview, ViewMenu::FullScreen);
    Bind(wxEVT_MENU, &MainFrame::OnViewToggleMenu, this, ViewMenu::MaximizePreviewAlias);
    Bind(wxEVT_MENU_CLOSE, &MainFrame::OnMenuClose, this);
    Bind(wxEVT_CHAR_HOOK, &MainFrame::OnPageNavigationKey, this);
}

// The page navigation of the guide (Ctrl+PgUp, Ctrl+PgDn) holds wherever the keyboard focus is: the notebook of a
// property page would take the keys to turn its tabs, the job list to scroll.
void MainFrame::OnPageNavigationKey(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // The modifiers are compared as a whole: Ctrl+Shift+PgDn does not match and goes on to the
    // focused control.
    if (event.GetModifiers() != wxMOD_CONTROL || (code != WXK_PAGEUP && code != WXK_PAGEDOWN)) {
        event.Skip();
        return;
    }
    const int item = code == WXK_PAGEUP ? ViewMenu::PreviousPage : ViewMenu::NextPage;
    // Returning without Skip swallows the key at the first or last page too, so the focused
    // control does not turn a tab or scroll instead. The item's state is the one
    // UpdatePageNavigation set last.
    if (!IsMenuItemEnabled(m_pViewMenu, item))
        return;
    // The key is sent on as the menu command itself, so it takes the same path as a click on the
    // item.
    wxCommandEvent command(wxEVT_MENU, item);
    command.SetEventObject(this);
    GetEventHandler()->ProcessEvent(command);
}

// ---- status bar

void MainFrame::CreateFrameStatusBar()
{
    if (m_pStatusBar)
        return;
    m_pStatusBar = CreateStatusBar(kStatusFieldCount, kStatusBarStyle, 0);
    RegisterThemedWindow(m_pStatusBar, kThemeRolePane, true);
    if (!m_pStatusBar)
        return;
    // Each field at least as wide as its text in the user's language and font: the product's name and counts
    // of five digits are never cut.
    int widths[kStatusFieldCount];
    // The constants are the starting point and fit can just widen them. A total text of 150 pixels
    // gives 150 + 24 = 174 in place of 140; one of 100 pixels needs 124 and keeps 140.
    std::copy(std::begin(kStatusFieldWidths), std::end(kStatusFieldWidths), widths);
    const auto fit = [&](int field, const wxString& text) {
        widths[field] = std::max(widths[field], m_pStatusBar->GetTextExtent(text).x + kStatusFieldMargin);
    };
    fit(kStatusTotal, CountText("Total jobs: ", kWidestCount));
    fit(kStatusSelected, CountText("Selected: ", kWidestCount));
    fit(kStatusProcessing, CountText("Processing: ", kWidestCount));
    fit(kStatusFailed, CountText("Failed: ", kWidestCount));
    fit(kStatusTitle, ProductTitle(m_productType));
    m_pStatusBar->SetStatusWidths(kStatusFieldCount, widths);
    // Without a job list the counts stay 0 and are shown as such, while the Selected field is left
    // blank.
    int total = 0;
    int active = 0;
    int failed = 0;
    if (m_pJobList)
        m_pJobList->GetJobCounts(total, active, failed);
    m_nShownTotalJobs = total;
    m_pStatusBar->SetStatusText(CountText("Total jobs: ", total), kStatusTotal);
    if (m_pJobList)
        m_pStatusBar->SetStatusText(CountText("Selected: ", m_pJobList->GetSelectionSummary().count), kStatusSelected);
    m_pStatusBar->SetStatusText(CountText("Processing: ", active), kStatusProcessing);
    m_pStatusBar->SetStatusText(CountText("Failed: ", failed), kStatusFailed);
    m_pStatusBar->SetStatusText(ProductTitle(m_productType), kStatusTitle);
    m_pStatusBar->SetStatusText(wxString(), kStatusEmpty);
}

// Takes the bar out of m_paneWindows before it is destroyed, since an entry left there would point
// to a dead window. A second call finds the member null and returns.
void MainFrame::DestroyFrameStatusBar()
{
    if (!m_pStatusBar)
        return;
    // The bar is a child window of the frame: detaching it alone would leave one bar behind per toggle.
    m_paneWindows.erase(std::remove(m_paneWindows.begin(), m_paneWindows.end(), static_cast<wxWindow*>(m_pStatusBar)),
        m_paneWindows.end());
    // The member is cleared first, so code that runs during the steps below already sees that
    // there is no bar. The frame has to let go of the bar before Destroy, or it would keep a
    // pointer to it; the size event then lets the layout take the freed space.
    wxStatusBar* bar = m_pStatusBar;
    m_pStatusBar = nullptr;
    bar->Hide();
    SetStatusBar(nullptr);
    bar->Destroy();
    SendSizeEvent();
}

// A negative argument leaves its field as it is, and a negative total also leaves the remembered
// one. The selection count is not passed in but read from the job list. The page navigation is
// refreshed even while the status bar is off.
void MainFrame::UpdateStatusBarCounts(int total, int active, int failed)
{
    const bool haveSummary = m_pJobList != nullptr;
    const JobSelectionSummary summary = m_pJobList ? m_pJobList->GetSelectionSummary() : JobSelectionSummary();
    if (total >= 0)
        m_nShownTotalJobs = total;
    if (m_pStatusBar) {
        if (total >= 0)
            m_pStatusBar->SetStatusText(CountText("Total jobs: ", total), kStatusTotal);
        if (haveSummary)
            m_pStatusBar->SetStatusText(CountText("Selected: ", summary.count), kStatusSelected);
        if (active >= 0)
            m_pStatusBar->SetStatusText(CountText("Processing: ", active), kStatusProcessing);
        if (failed >= 0)
            m_pStatusBar->SetStatusText(CountText("Failed: ", failed), kStatusFailed);
    }
    // An emptied selection puts the job commands into their no-selection states here; a selection
    // with jobs leaves those commands untouched.
    if (haveSummary && summary.count == 0)
        UpdateJobMenuStates(0, false, false, false, false);
    UpdatePageNavigation();
}

void MainFrame::OnMenuClose(wxMenuEvent& event)
{
    // Skipped so that other handlers of the menu's close still run. The total is then read afresh,
    // because it may have changed while a help text covered the field.
    event.Skip();
    int total = 0;
    int active = 0;
    int failed = 0;
    if (m_pJobList)
        m_pJobList->GetJobCounts(total, active, failed);
    m_nShownTotalJobs = total;
    ShowTotalJobs();
}

void MainFrame::ShowTotalJobs()
{
    if (m_pStatusBar)
        m_pStatusBar->SetStatusText(CountText("Total jobs: ", m_nShownTotalJobs), kStatusTotal);
}

// A menu item's help text borrows the total field while the item is highlighted. The toolkit blanks the field for an
// item without help and after a command too (a highlight can follow the menu's close), and keeps no count: whenever
// no help is shown, the field shows the total again.
void MainFrame::DoGiveHelp(const wxString& help, bool show)
{
    if (!m_pStatusBar)
        return;
    if (show && !help.empty()) {
        m_pStatusBar->SetStatusText(help, kStatusTotal);
        return;
    }
    ShowTotalJobs();
}

// ---- job commands

wxMenu* MainFrame::GetJobListContextMenu() const
{
    // Null without a job list, so callers cannot count on a menu being there.
    return m_pJobList ? m_pJobList->GetContextMenu() : nullptr;
}

void MainFrame::UpdateJobMenuStates(
    int count, bool allPlainJobs, bool allCollectionMembers, bool oneCollection, bool unsupported)
{
    // The values go in by position, so their order must follow the fields of JobSelectionState.
    // The job list is asked about the separations just for supported jobs; otherwise the preset
    // true stands.
    JobSelectionState selection { count, allPlainJobs, allCollectionMembers, oneCollection, unsupported, true };
    if (!unsupported && m_pJobList)
        selection.fitsSeparations = m_pJobList->SelectionFitsSeparations();
    const JobMenuStates states = ComputeJobMenuStates(selection);
    // Toolbar, File menu and context menu take their lists from one computation, so they reflect
    // the same moment of the selection.
    ApplyToToolBar(m_pMainToolBar, states.tools);
    ApplyToMenu(m_pFileMenu, states.fileMenu);
    ApplyToMenu(GetJobListContextMenu(), states.contextMenu);
}

// Sets one flag on a command in the places that offer it: the main toolbar, one menu of the frame
// and the job list's context menu.
void MainFrame::EnableJobCommand(std::initializer_list<int> ids, bool enable)
{
    for (const int id : ids) {
        if (m_pMainToolBar && m_pMainToolBar->FindById(id))
            m_pMainToolBar->EnableTool(id, enable);
        // The two membership commands are switched in the Edit menu, the others in the File menu.
        // A further command that sits in the Edit menu has to be added to this test, or the wrong
        // menu is searched for it.
        const bool inEditMenu = id == JobCommand::AddJobToCollection || id == JobCommand::RemoveFromCollection;
        SetMenuItemEnabled(inEditMenu ? m_pEditMenu : m_pFileMenu, id, enable);
        SetMenuItemEnabled(GetJobListContextMenu(), id, enable);
    }
}

void MainFrame::EnableCancelJob(bool enable)
{
    EnableJobCommand({ JobCommand::Cancel }, enable);
}

void MainFrame::EnableDeleteJob(bool enable)
{
    EnableJobCommand({ JobCommand::DeleteJob }, enable);
}

void MainFrame::EnablePrintJob(bool enable)
{
    // Printing and its setup are switched together, so a selection that cannot be printed offers
    // neither.
    EnableJobCommand({ JobCommand::Print, JobCommand::PrintSetup }, enable);
}

void MainFrame::EnablePreviewJob(bool enable)
{
    EnableJobCommand({ JobCommand::CalculatePreview }, enable);
}

void MainFrame::EnableExportJob(bool enable)
{
    EnableJobCommand({ JobCommand::ExportToTiff }, enable);
}

// The callers say whether their selection could be saved; whether there is anything to save decides (a job just
// chosen has no changes), so the state follows the one rule of HasChangesToSave.
void MainFrame::EnableSaveChanges(bool)
{
    UpdateSaveChangesState();
}

void MainFrame::UpdateSaveChangesState()
{
    const int id = JobCommand::SaveChanges;
    const bool enable = HasChangesToSave();
    // This runs at each idle time, so the tool and the menu items are touched just when their
    // state differs from the wanted one; setting the same state over and over would be wasted
    // work.
    if (m_pMainToolBar && m_pMainToolBar->FindById(id) && m_pMainToolBar->GetToolEnabled(id) != enable)
        m_pMainToolBar->EnableTool(id, enable);
    for (wxMenu* menu : { m_pFileMenu, GetJobListContextMenu() }) {
        wxMenuItem* item = menu ? menu->FindItem(id) : nullptr;
        if (item && item->IsEnabled() != enable)
            item->Enable(enable);
    }
}

void MainFrame::EnableRefreshCollection(bool enable)
{
    // A request to enable is granted only if the selection fits the separations; without a job
    // list there is nothing to object. A request to disable goes through without asking the list.
    // EnableNewCollection follows the same rule.
    EnableJobCommand(
        { JobCommand::RefreshCollection }, enable && (!m_pJobList || m_pJobList->SelectionFitsSeparations()));
}

void MainFrame::EnableNewCollection(bool enable)
{
    EnableJobCommand({ JobCommand::NewCollection }, enable && (!m_pJobList || m_pJobList->SelectionFitsSeparations()));
}

void MainFrame::EnableRemoveFromCollection(bool enable)
{
    // The test looks at the job in the preview, not at the selection in the list. A ParentID of
    // -1, which is also the default for a missing entry, means the job belongs to no collection,
    // so there is nothing to remove it from. With no preview the id is -1, the lookup is left out
    // and the caller's wish stands.
    const int shownJob = m_pPreviewWindow ? m_pPreviewWindow->GetJobId() : -1;
    if (enable && shownJob >= 1 && m_pComGUIManager
        && m_pComGUIManager->GetTicketInt(kTicketKindJob, shownJob, "General/ParentID", -1) == -1)
        enable = false;
    EnableJobCommand({ JobCommand::RemoveFromCollection }, enable);
}

void MainFrame::EnableAddToCollection(bool enable)
{
    EnableJobCommand({ JobCommand::AddJobToCollection }, enable);
}

bool MainFrame::IsAnyPageModified() const
{
    // A panel that does not exist counts as unmodified; the check reads the plain members and so
    // creates no panel.
    return (m_pLayoutPanel && m_pLayoutPanel->IsModified()) || (m_pColorPanel && m_pColorPanel->IsModified())
        || (m_pPrintPanel && m_pPrintPanel->IsModified()) || (m_pVerifyPanel && m_pVerifyPanel->IsModified());
}

bool MainFrame::HasChangesToSave() const
{
    const bool modified = IsAnyPageModified();
    const bool layoutModified = m_pPreviewWindow && m_pPreviewWindow->IsLayoutModified();
    const bool busy = m_pJobList && m_pJobList->IsSelectionBusy();
    // A busy selection blocks saving whatever was edited: a changed colour page gives false while
    // its job is busy and true once the job is idle, because the page's modified mark is not
    // touched here.
    return !busy && (modified || layoutModified);
}

void MainFrame::OnUpdateSaveChanges(wxUpdateUIEvent& event)
{
    // The update event answers for the Save command and also serves as the regular moment to write
    // the settings, so removing this handler would stop that write too.
    event.Enable(HasChangesToSave());
    WriteModifiedSettings();
}

void MainFrame::WriteModifiedSettings()
{
    // Settings changed anywhere in the client reach the disk at the next idle moment, so a crash loses none.
    if (m_pSettings && m_pSettings->IsModified())
        m_pSettings->Save();
}

// ---- collection menu

void MainFrame::UpdateCollectionMenuStates()
{
    if (!m_pCollectionMenu)
        return;
    // These values stand when there is no job list, so the menu is still brought to a defined
    // state.
    bool unsupported = false;
    bool oneCollection = false;
    bool roll = false;
    if (m_pJobList) {
        unsupported = m_pJobList->IsUnsupportedJobSelected();
        const JobSelectionSummary summary = m_pJobList->GetSelectionSummary();
        oneCollection = summary.oneCollection;
        wxArrayInt ids;
        if (summary.count > 0)
            m_pJobList->GetSelectedJobIds(ids);
        // The first selected job alone decides whether the media counts as a roll. With nothing
        // selected or no manager, roll stays false.
        if (!ids.empty() && m_pComGUIManager)
            roll = m_pComGUIManager->GetTicketString(
                       kTicketKindJob, ids[0], "Output/Prn/Specific/MediaSourceName", wxString())
                == "Roll";
    }
    // The sheet count comes from the preview and the rest from the job list, so the menu has to be
    // updated after a change in either of them.
    ApplyToMenu(m_pCollectionMenu,
        ComputeCollectionMenuStates(oneCollection, roll, unsupported, ReadPreviewMenuState().sheets));
}

// Sheet commands edit the preview's scene, while Refresh is passed on as a job command. A changed
// scene is marked as modified, which HasChangesToSave picks up, and then repainted. The collection
// menu is updated last because its states depend on the new sheet count.
void MainFrame::OnCollectionMenu(wxCommandEvent& event)
{
    if (!m_pPreviewWindow)
        return;
    switch (event.GetId()) {
    case CollectionMenu::NewSheet:
        if (CLayoutScene* scene = m_pPreviewWindow->GetScene()) {
            scene->InsertSheetAfterCurrent();
            m_pPreviewWindow->SetLayoutModified(true);
            m_pPreviewWindow->Refresh();
        }
        UpdatePageNavigation();
        break;
    case CollectionMenu::DeleteSheet:
        // The last remaining sheet is kept: with a count of 1 nothing is deleted and the layout is
        // not marked as modified.
        if (CLayoutScene* scene = m_pPreviewWindow->GetScene(); scene && scene->SheetCount() > 1) {
            scene->DeleteSheet(scene->CurrentSheet());
            m_pPreviewWindow->SetLayoutModified(true);
            m_pPreviewWindow->Refresh();
        }
        UpdatePageNavigation();
        break;
    case CollectionMenu::Refresh:
        OnJobCommand(JobCommand::RefreshCollection);
        break;
    default:
        break;
    }
    UpdateCollectionMenuStates();
}

// ---- clipboard items

void MainFrame::EnableClipboardItems(bool enable, wxTextCtrl* owner)
{
    if (!m_pEditMenu)
        return;
    // Cut stands for the three items, which are switched together, so its state tells whether
    // there is anything to change. If not, the method returns early and m_clipboardOwner keeps its
    // value.
    const bool cutEnabled = IsMenuItemEnabled(m_pEditMenu, LayoutItem::Cut);
    if (enable == cutEnabled)
        return;
    for (const int id : { LayoutItem::Cut, LayoutItem::Copy, LayoutItem::Paste })
        SetMenuItemEnabled(m_pEditMenu, id, enable);
    // The owner is dropped together with the items, so no pointer to a text field is held while
    // they are disabled.
    m_clipboardOwner = enable ? owner : nullptr;
}

// ---- preview-dependent items

PreviewMenuState MainFrame::ReadPreviewMenuState() const
{
    // Starts from the defaults of the struct and returns early when the preview or its scene is
    // absent. Callers get a complete state in each case and need no test of their own.
    PreviewMenuState state;
    if (!m_pPreviewWindow)
        return state;
    state.hasPreview = true;
    state.nesting = m_pPreviewWindow->IsNestingLayout();
    CLayoutScene* scene = m_pPreviewWindow->GetScene();
    if (!scene)
        return state;
    // The scene's answer replaces the one from the preview window, which serves while there is no
    // scene.
    state.nesting = scene->IsNestingLayout();
    state.stepAndRepeat = scene->IsStepRepeatLayout();
    state.sheets = scene->SheetCount();
    // The scene counts sheets from 0 and the menu state from 1, with 0 for no sheets: the third of
    // five sheets has index 2 and is stored as 3.
    state.currentSheet = scene->SheetCount() > 0 ? scene->CurrentSheet() + 1 : 0;
    // The sheet is fetched just for an index inside the list; otherwise pagesOnSheet keeps its
    // default.
    if (scene->SheetCount() > 0 && scene->CurrentSheet() >= 0 && scene->CurrentSheet() < scene->SheetCount())
        state.pagesOnSheet = scene->Sheet(scene->CurrentSheet()).pageCount;
    state.selectedPages = scene->CountSelectedPages();
    scene->GetSelectionScaleMode(state.scaleMode);
    state.clipboardPages = scene->ClipboardCount();
    // Passed by reference and preset to 1, so onePage is true unless the call sets the byte to 0.
    std::uint8_t same = 1;
    scene->CountSelectionCopies(state.originals, state.clones, same, true, false);
    state.onePage = same != 0;
    return state;
}

PreviewScaleState MainFrame::ReadPreviewScaleState() const
{
    // The getters below fill the fields by reference; without a preview or scene the defaults are
    // returned.
    PreviewScaleState state;
    CLayoutScene* scene = m_pPreviewWindow ? m_pPreviewWindow->GetScene() : nullptr;
    if (!scene)
        return state;
    scene->GetSelectionScaleMode(state.scaleMode);
    scene->GetSelectionScalePercent(state.scalePercent);
    scene->GetSelectionKeepProportion(state.keepProportion, false);
    scene->GetSelectionRotation(state.rotationAngle, state.rotationMode);
    scene->GetSelectionMirrorH(state.mirrorHorizontal, false);
    scene->GetSelectionMirrorV(state.mirrorVertical, false);
    scene->GetSelectionAlignment(state.alignment);
    return state;
}

void MainFrame::UpdateLayoutMenuStates()
{
    if (!m_pEditMenu)
        return;
    const PreviewMenuState preview = ReadPreviewMenuState();
    JobSelectionState selection;
    // Stays null without a job list, which lets the computation tell a missing list from an empty
    // selection. It points to the local above, which therefore has to live until the call at the
    // end.
    const JobSelectionState* summary = nullptr;
    if (m_pJobList) {
        const JobSelectionSummary s = m_pJobList->GetSelectionSummary();
        selection = { s.count, s.allPlainJobs, s.allCollectionMembers, s.oneCollection, false, true };
        summary = &selection;
    }
    // Roll media counts only with pages selected; only then is the print page asked (and built if need be).
    const bool rollMedia
        = preview.selectedPages > 0 && !m_bShowingStartSelection ? IsLoadedJobRollMedia() : m_bRollMedia;
    ApplyToMenu(m_pEditMenu, ComputeLayoutMenuStates(preview, rollMedia, summary));
}

void MainFrame::UpdateScaleMenuChecks()
{
    if (!m_pPreviewWindow || !m_pEditMenu)
        return;
    const PreviewScaleState scale = ReadPreviewScaleState();
    CheckInMenu(m_pEditMenu, ComputeScaleMenuChecks(scale));
    // The chosen size of the Fit to list: only a page scaled to a chosen size has one.
    int chosen = 0;
    if (scale.scaleMode == 5) {
        // The remembered id holds if no layout panel is at hand; a panel receives it by reference
        // and may replace it. In the other scale modes chosen stays 0, standing for no size.
        chosen = m_chosenScaleSizeId;
        if (PropertiesLayout* layout = m_bClosing ? m_pLayoutPanel : GetJobLayoutPanel())
            layout->GetSelectedScaleSize(chosen);
    }
    // FillFitToSizeMenu numbers the predefined sizes without gaps, so the first id the menu lacks
    // ends the list. Going through the items in full also removes the mark from the size chosen
    // before.
    for (int id = FitToSizeIds::PredefinedFirst; id <= FitToSizeIds::PredefinedLast && m_pEditMenu->FindItem(id); ++id)
        SetMenuItemChecked(m_pEditMenu, id, id == chosen);
    for (int id = FitToSizeIds::CustomFirst; id <= FitToSizeIds::CustomLast && m_pEditMenu->FindItem(id); ++id)
        SetMenuItemChecked(m_pEditMenu, id, id == chosen);
}

void MainFrame::UpdateZoomMenuStates()
{
    if (!m_pViewMenu)
        return;
    const PreviewMenuState preview = ReadPreviewMenuState();
    // Whether the guides are shown is taken from the menu's own check mark, not from the preview.
    const bool guidesShown = IsMenuItemChecked(m_pViewMenu, ViewMenu::Guides);
    ApplyToMenu(m_pViewMenu, ComputeZoomMenuStates(preview.sheets, preview.selectedPages, guidesShown));
}

void MainFrame::UpdateViewOptionChecks()
{
    if (!m_pViewMenu)
        return;
    // Pending options are applied before the options are read, so the check marks show the state
    // after that change.
    ApplyPendingViewOptions();
    const PreviewViewOptions options = ReadPreviewViewOptions();
    // Without a preview window the flags below all become false, whatever the options say, and the
    // items lose their marks.
    const bool have = m_pPreviewWindow != nullptr;
    const ItemStates checks = {
        { ViewMenu::LockGuides, have && options.lockGuides },
        { ViewMenu::SnapToGuides, have && options.snapToGuides },
        { ViewMenu::SnapToGrid, have && options.snapToGrid },
        { ViewMenu::SnapToObjects, have && options.snapToObjects },
        { ViewMenu::Rulers, have && options.showRulers },
        { ViewMenu::Guides, have && options.showGuides },
        { ViewMenu::Grid, have && options.showGrid },
        { ViewMenu::PageFrame, have && options.showPageFrame },
        { ViewMenu::Overlaps, have && options.showOverlaps },
        { ViewMenu::PageMargins, have && options.showPageMargins },
        { ViewMenu::CollectionInfo, have && options.showCollectionInfo },
    };
    CheckInMenu(m_pViewMenu, checks);
}

// Brings page field, zoom field, separation label, page buttons and the View menu's page items in
// line with the current sheet. Without the preview or its toolbar panel it returns at once, and
// the menu items keep their state too.
void MainFrame::UpdatePageNavigation()
{
    if (!m_pPreviewWindow || !m_pPreviewToolBarPanel)
        return;
    const PreviewMenuState preview = ReadPreviewMenuState();
    if (auto* field = dynamic_cast<wxTextCtrl*>(m_pPreviewToolBarPanel->FindWindow(PreviewToolBarId::PageField))) {
        wxString text;
        int lead = 0;
        if (preview.sheets > 0) {
            const wxString core = wxString::Format("%d ", preview.currentSheet) + Translate("of")
                + wxString::Format(" %d", preview.sheets);
            // At least 1, because the width of a space is a divisor in the next step.
            const int blank = std::max(1, field->GetTextExtent(" ").x);
            // Leading spaces move the text towards the middle of the field. With a field of 85
            // pixels, a text of 45 and a space of 4, the sum is (85 - 45) / 8 - 2 = 3 spaces. A
            // text wider than the field gives a negative number, which the clamp raises to 0; the
            // upper end is 16.
            lead = (field->GetClientSize().x - field->GetTextExtent(core).x) / (2 * blank) - 2;
            lead = std::clamp(lead, 0, 16);
            text = wxString(' ', static_cast<size_t>(lead)) + core;
        }
        // Without pages a field being typed into keeps what the user typed.
        const bool typing = preview.sheets <= 0 && field->HasFocus();
        // An unchanged text is not written again, which leaves the caret where it is. ChangeValue,
        // unlike SetValue, sends no text event, so the update is not taken for typing.
        if (!typing && field->GetValue() != text) {
            field->ChangeValue(text);
            // The caret goes right behind the sheet number: with 3 leading spaces and sheet 12 it
            // stands at position 5.
            if (!text.empty())
                field->SetInsertionPoint(
                    lead + static_cast<long>(wxString::Format("%d", preview.currentSheet).length()));
        }
    }
    // One pair of flags drives both the toolbar buttons and the View menu, so the shortcut check
    // in OnPageNavigationKey agrees with the buttons.
    const auto [previous, next] = ComputePageNavigation(preview.sheets, preview.currentSheet);
    if (m_pJobList) {
        const JobSelectionSummary summary = m_pJobList->GetSelectionSummary();
        // The zoom field needs a single job or a single collection, with no unsupported job
        // selected. Without a job list its state is left alone.
        const bool zoomable = (summary.count == 1 || summary.oneCollection) && !m_pJobList->IsUnsupportedJobSelected();
        EnableWindowById(m_pPreviewToolBarPanel, PreviewToolBarId::ZoomField, zoomable);
    }
    if (auto* label = dynamic_cast<wxStaticText*>(m_pPreviewToolBarPanel->FindWindow(kSeparationLabelId))) {
        // Stays empty for other media, which clears a name left from the job shown before.
        wxString separation;
        const int shownJob = m_pPreviewWindow->GetJobId();
        if (m_pComGUIManager && m_pComGUIManager->IsSpecialMediaType(kTicketKindJob, shownJob))
            separation = GetSeparationName(preview.currentSheet);
        label->SetLabel(separation);
    }
    EnableWindowById(m_pPreviewToolBarPanel, PreviewToolBarId::FirstPage, previous);
    EnableWindowById(m_pPreviewToolBarPanel, PreviewToolBarId::PreviousPage, previous);
    EnableWindowById(m_pPreviewToolBarPanel, PreviewToolBarId::NextPage, next);
    EnableWindowById(m_pPreviewToolBarPanel, PreviewToolBarId::LastPage, next);
    if (m_pViewMenu) {
        ApplyToMenu(m_pViewMenu,
            { { ViewMenu::FirstPage, previous }, { ViewMenu::PreviousPage, previous }, { ViewMenu::NextPage, next },
                { ViewMenu::LastPage, next } });
    }
}

// ---- panes

void MainFrame::UpdatePaneMenuLabels()
{
    if (!m_pViewMenu)
        return;
    // The tab divides the text from its shortcut, as the toolkit expects in a menu label, so the
    // key is given again with each new text.
    auto label = [](const char* key, const char* accelerator) { return Translate(key) + "\t" + accelerator; };
    if (m_pPreviewSplitter) {
        const int dock = m_pPreviewSplitter->GetDockState();
        // State 3 means the preview is hidden and state 4 the job list, so at most one of the two
        // items reads "Show". In other states than these three both labels stay as they were.
        if (dock == 0 || dock == 3 || dock == 4) {
            SetMenuItemLabel(
                m_pViewMenu, ViewMenu::HidePreview, label(dock == 3 ? "Show Preview" : "Hide Preview", "F3"));
            SetMenuItemLabel(
                m_pViewMenu, ViewMenu::HideJobList, label(dock == 4 ? "Show Job List" : "Hide Job List", "F4"));
        }
    }
    // State 2 of this splitter means the properties are hidden; without the splitter they count as
    // shown.
    const bool propertiesHidden = m_pPropertiesSplitter && m_pPropertiesSplitter->GetDockState() == 2;
    SetMenuItemLabel(
        m_pViewMenu, ViewMenu::HideProperties, label(propertiesHidden ? "Show Properties" : "Hide Properties", "F5"));
    if (m_pMainToolBar)
        SetMenuItemLabel(m_pViewMenu, ViewMenu::HideMainToolbar,
            label(m_pMainToolBar->IsShown() ? "Hide Main Toolbar" : "Show Main Toolbar", "F6"));
    if (m_pPreviewPane && m_pPreviewToolBarSizer) {
        const wxSizerItem* row
            = m_pPreviewPane->GetSizer() ? m_pPreviewPane->GetSizer()->GetItem(m_pPreviewToolBarSizer) : nullptr;
        // Visibility is read from the item that holds the toolbar's sizer in the pane's sizer; a
        // missing item counts as hidden.
        const bool shown = row && row->IsShown();
        SetMenuItemLabel(m_pViewMenu, ViewMenu::HidePreviewToolbar,
            label(shown ? "Hide Preview Toolbar" : "Show Preview Toolbar", "F7"));
        // While the preview itself is hidden, its toolbar cannot be switched.
        SetMenuItemEnabled(m_pViewMenu, ViewMenu::HidePreviewToolbar,
            !(m_pPreviewSplitter && m_pPreviewSplitter->GetDockState() == 3));
    }
    // The pointer alone tells whether the bar is on, because DestroyFrameStatusBar removes the bar
    // instead of hiding it.
    SetMenuItemLabel(
        m_pViewMenu, ViewMenu::HideStatusBar, label(m_pStatusBar ? "Hide Status Bar" : "Show Status Bar", "F8"));
}

void MainFrame::UpdatePreviewToggleButtons()
{
    if (!m_pPreviewToolBarPanel)
        return;
    // Maximised means that both neighbours are folded away, the properties (state 2) and the job
    // list (state 4); one of them alone is not enough.
    const bool maximised = m_pPropertiesSplitter && m_pPropertiesSplitter->GetDockState() == 2 && m_pPreviewSplitter
        && m_pPreviewSplitter->GetDockState() == 4;
    if (auto* button
        = dynamic_cast<wxToggleButton*>(m_pPreviewToolBarPanel->FindWindow(ViewMenu::MaximizePreviewButton)))
        button->SetValue(maximised);
    if (auto* button = dynamic_cast<wxToggleButton*>(m_pPreviewToolBarPanel->FindWindow(ViewMenu::FullScreenButton)))
        button->SetValue(IsFullScreen());
}

void MainFrame::OnViewToggleMenu(wxCommandEvent& event)
{
    ExecuteViewCommand(event.GetId());
}

// ---- Fit to sizes

void FillFitToSizeMenu(
    wxMenu* submenu, const FitToSizeLists& sizes, int decimals, wxUniChar separator, const wxString& unitName)
{
    if (!submenu)
        return;
    // The old entries go first, so that a refill after a change of unit or sizes leaves no
    // duplicates. Destroy removes the item from the menu, so position 0 holds the next one in each
    // round.
    while (submenu->GetMenuItemCount() > 0)
        submenu->Destroy(submenu->FindItemByPosition(0));
    // Widths and heights are parallel lists and the shorter one sets the count, so no index runs
    // past an end: 5 widths with 4 heights give 4 items.
    const size_t predefined = std::min(sizes.widths.size(), sizes.heights.size());
    for (size_t i = 0; i < predefined; ++i) {
        const int id = FitToSizeIds::PredefinedFirst + static_cast<int>(i);
        // Sizes beyond the reserved ids are left out, as their numbers would run outside the range
        // meant for this list.
        if (id > FitToSizeIds::PredefinedLast)
            break;
        AppendMenuItem(submenu, id, FitToSizeLabel(sizes.widths[i], sizes.heights[i], decimals, separator, unitName),
            nullptr, true, wxString());
    }
    const size_t custom = std::min({ sizes.customWidths.size(), sizes.customHeights.size(), sizes.customTypes.size() });
    bool separated = false;
    for (size_t i = 0; i < custom; ++i) {
        // The id follows the place in the custom list, not in the menu, so an entry passed over
        // below leaves its number unused: types 5, 2, 5 give CustomFirst and CustomFirst + 2.
        const int id = FitToSizeIds::CustomFirst + static_cast<int>(i);
        if (id > FitToSizeIds::CustomLast)
            break;
        if (sizes.customTypes[i] != 5)
            continue;
        // The separator waits for the first custom size that is listed, so the menu does not end
        // in a lone line when there is none.
        if (!separated) {
            submenu->AppendSeparator();
            separated = true;
        }
        AppendMenuItem(submenu, id,
            FitToSizeLabel(sizes.customWidths[i], sizes.customHeights[i], decimals, separator, unitName), nullptr, true,
            wxString());
    }
}

void MainFrame::FillFitToSubmenu(wxMenu* submenu, bool pageLayout)
{
    // The labels are fixed texts in the unit of this moment, so the menus have to be filled again
    // after the unit changes.
    const clUnits& units = clUnits::GetInstance();
    FillFitToSizeMenu(submenu, GetFitToSizes(pageLayout), clUnits::GetDecimals(units.GetUnit()), GetDecimalSeparator(),
        units.GetUnitName());
}

void MainFrame::FillFitToSubmenus(bool pageLayout)
{
    wxMenuItem* item = m_pEditMenu ? m_pEditMenu->FindItem(LayoutItem::FitToSubmenu) : nullptr;
    if (item)
        FillFitToSubmenu(item->GetSubMenu(), pageLayout);
    // The preview's page menu offers the same sizes; its choices reach the frame's Fit to handler.
    wxMenu* pageMenu = m_pPreviewWindow ? m_pPreviewWindow->GetPageContextMenu() : nullptr;
    wxMenuItem* pageItem = pageMenu ? pageMenu->FindItem(LayoutItem::FitToSubmenu) : nullptr;
    // The preview's page menu is filled for the page layout alone; a call for the collection sizes
    // leaves it as it is.
    if (pageLayout && pageItem)
        FillFitToSubmenu(pageItem->GetSubMenu(), pageLayout);
}

void MainFrame::RebuildMediaSizeList(bool pageLayout)
{
    wxMenuItem* item = m_pEditMenu ? m_pEditMenu->FindItem(LayoutItem::MediaSizeSubmenu) : nullptr;
    if (item)
        FillFitToSubmenu(item->GetSubMenu(), pageLayout);
}

// Slot 0 of m_fitToSizesGiven belongs to the page layout and slot 1 to the collection, as in
// SetFitToSizes. Once a list was handed over, it wins over the panel's sizes.
FitToSizeLists MainFrame::GetFitToSizes(bool pageLayout) const
{
    // The layout panel holds the sizes (in the current unit); lists handed to the frame stand in for them.
    if (!m_pLayoutPanel || m_fitToSizesGiven[pageLayout ? 0 : 1])
        return pageLayout ? m_fitToSizes : m_collectionFitToSizes;
    FitToSizeLists sizes;
    m_pLayoutPanel->GetPredefinedScaleSizes(sizes.widths, sizes.heights);
    m_pLayoutPanel->GetCustomSizes(sizes.customWidths, sizes.customHeights, sizes.customTypes, pageLayout);
    return sizes;
}

void MainFrame::SetFitToSizes(bool pageLayout, const FitToSizeLists& sizes)
{
    (pageLayout ? m_fitToSizes : m_collectionFitToSizes) = sizes;
    // The flag has to be set before the menus are filled: the fill asks GetFitToSizes, which would
    // otherwise turn to the layout panel instead of the new list.
    m_fitToSizesGiven[pageLayout ? 0 : 1] = true;
    FillFitToSubmenus(pageLayout);
}

// ---- initial states at the end of the construction

void MainFrame::ApplyInitialMenuStates()
{
    // The update for an empty selection comes first and the single commands follow, so that their
    // explicit false has the last word.
    UpdateJobMenuStates(0, false, false, false, false);
    EnableCancelJob(false);
    EnableDeleteJob(false);
    EnablePrintJob(false);
    EnablePreviewJob(false);
    EnableExportJob(false);
    // The argument has no effect here; HasChangesToSave decides.
    EnableSaveChanges(false);
    EnableRemoveFromCollection(false);
    EnableAddToCollection(false);
    UpdateLayoutMenuStates();
    UpdateCollectionMenuStates();
    UpdateScaleMenuChecks();
    UpdateZoomMenuStates();
    UpdateViewOptionChecks();
    EnableClipboardItems(false, nullptr);
    UpdatePageNavigation();
}
