// View state of the frame: the preview's view options and background, the status bar and the job list columns
// moved between the windows and the settings file, and the show and hide commands of the panes and bars.
#include "shell/MainFrame.h"
#include "shell/MenuIds.h"

#include "controls/clSplitterWindow.h"
#include "core/clSettingsXml.h"
#include "preview/LayoutScene.h"
#include "preview/QELPreviewWindow.h"

#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

namespace {

// The view options with the keys they are saved under; the defaults are those of a first start.
struct ViewOptionKey {
    // The key is the name in the settings file, so renaming one makes files saved under the old
    // name fall back to the default.
    const char* key;
    // A pointer to member lets ReadViewOptions and WriteViewOptions handle the options in one loop
    // instead of naming each field.
    bool PreviewViewOptions::*field;
    bool defaultValue;
};

// A new option needs a row here to be loaded and saved, and also a line in both
// ReadPreviewViewOptions and ApplyPreviewViewOptions to travel to and from the scene.
constexpr ViewOptionKey kViewOptionKeys[] = {
    { "ViewLockGuides", &PreviewViewOptions::lockGuides, false },
    { "ViewSnapToGuides", &PreviewViewOptions::snapToGuides, true },
    { "ViewSnapToGrid", &PreviewViewOptions::snapToGrid, false },
    { "ViewSnapToObjects", &PreviewViewOptions::snapToObjects, true },
    { "ViewShowRulers", &PreviewViewOptions::showRulers, true },
    { "ViewShowGuides", &PreviewViewOptions::showGuides, true },
    { "ViewShowGrid", &PreviewViewOptions::showGrid, false },
    { "ViewShowPageFrame", &PreviewViewOptions::showPageFrame, false },
    { "ViewShowOverlaps", &PreviewViewOptions::showOverlaps, true },
    { "ViewShowPageMargins", &PreviewViewOptions::showPageMargins, true },
    { "ViewShowCollectionInfo", &PreviewViewOptions::showCollectionInfo, true },
};

// The order red, green, blue matters: LoadFrameSettings passes the components by index, and
// SaveViewSettings pairs them with its background array.
constexpr const char* kBackgroundKeys[] = { "PreviewBackgroundRed", "PreviewBackgroundGreen", "PreviewBackgroundBlue" };
constexpr double kDefaultBackground = 0.5;

// The saved value, or the default when it is missing or outside 0 to 1.
double ReadBackgroundComponent(const clSettingsXml& settings, const char* key)
{
    double value = kDefaultBackground;
    settings.GetDouble(key, &value, kDefaultBackground);
    // An out-of-range value is replaced, not clamped: 1.2 gives 0.5, not 1.0. NaN fails both
    // comparisons and gives 0.5 too.
    return value >= 0.0 && value <= 1.0 ? value : kDefaultBackground;
}

} // namespace

// A null settings pointer is allowed and yields the defaults of the table, which
// ReadPreviewViewOptions and SaveViewSettings use as their starting point.
PreviewViewOptions ReadViewOptions(const clSettingsXml* settings)
{
    PreviewViewOptions options;
    for (const ViewOptionKey& entry : kViewOptionKeys) {
        bool value = entry.defaultValue;
        if (settings)
            settings->GetBool(entry.key, &value, entry.defaultValue);
        options.*entry.field = value;
    }
    return options;
}

void WriteViewOptions(clSettingsXml& settings, const PreviewViewOptions& options)
{
    for (const ViewOptionKey& entry : kViewOptionKeys)
        settings.SetBool(entry.key, options.*entry.field);
}

// Answers from the best source at hand: options still waiting for a scene, then the scene itself,
// then the table defaults.
PreviewViewOptions MainFrame::ReadPreviewViewOptions() const
{
    PreviewViewOptions options = ReadViewOptions(nullptr);
    CLayoutScene* scene = m_pPreviewWindow ? m_pPreviewWindow->GetScene() : nullptr;
    // This test comes before the scene is asked, because a scene that has not yet received the
    // pending options would report its own state instead of the loaded one.
    if (m_pendingViewOptions)
        return *m_pendingViewOptions;
    if (!scene)
        return options;
    options.lockGuides = scene->GuidesLocked();
    options.snapToGuides = scene->SnapsToGuides();
    options.snapToGrid = scene->SnapsToGrid();
    options.snapToObjects = scene->SnapsToObjects();
    options.showRulers = scene->RulersShown();
    options.showGuides = scene->GuidesShown();
    options.showGrid = scene->GridShown();
    options.showPageFrame = scene->PageFrameShown();
    options.showOverlaps = scene->OverlapsShown();
    options.showPageMargins = scene->PageMarginsShown();
    options.showCollectionInfo = scene->CollectionInfoShown();
    return options;
}

void MainFrame::ApplyPendingViewOptions()
{
    if (m_pendingViewOptions)
        ApplyPreviewViewOptions(*m_pendingViewOptions);
}

// With a scene, the options go straight into it. Without one they are parked in
// m_pendingViewOptions, and a later ApplyPendingViewOptions tries again. A second call before the
// scene exists replaces the parked set.
void MainFrame::ApplyPreviewViewOptions(const PreviewViewOptions& options)
{
    CLayoutScene* scene = m_pPreviewWindow ? m_pPreviewWindow->GetScene() : nullptr;
    if (!scene) {
        m_pendingViewOptions = options;
        return;
    }
    m_pendingViewOptions.reset();
    scene->SetGuidesLocked(options.lockGuides);
    scene->SetSnapToGuides(options.snapToGuides);
    scene->SetSnapToGrid(options.snapToGrid);
    scene->SetSnapToObjects(options.snapToObjects);
    // The rulers take their room in the window (or give it back) with their switch.
    scene->SetRulers(options.showRulers, options.showRulers);
    scene->SetGuidesShown(options.showGuides);
    scene->SetGridShown(options.showGrid);
    scene->SetPageFrameShown(options.showPageFrame);
    scene->SetOverlapsShown(options.showOverlaps);
    scene->SetPageMarginsShown(options.showPageMargins);
    scene->SetCollectionInfoShown(options.showCollectionInfo);
    m_pPreviewWindow->Refresh();
}

// Without settings nothing is applied, and no status bar is created here either.
void MainFrame::LoadFrameSettings()
{
    if (!m_pSettings)
        return;
    if (m_pPreviewWindow) {
        // Before the first paint there is normally no scene, so this call usually just parks the
        // options for the paint handler below.
        ApplyPreviewViewOptions(ReadViewOptions(m_pSettings));
        // The canvas creates its scene when it is first painted; the options follow then.
        m_pPreviewWindow->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            // Skipping passes the event on to the canvas's own paint handling; without it this
            // handler would swallow the paint and the canvas would not draw.
            event.Skip();
            if (m_pendingViewOptions)
                CallAfter([this] {
                    // CallAfter runs this once the paint event is finished, when the canvas has
                    // had its chance to create the scene. If there is still none, the options stay
                    // pending and the next paint queues another try.
                    ApplyPendingViewOptions();
                    UpdateViewOptionChecks();
                });
        });
        // Colour channels run from 0 to 255 and the canvas takes fractions, so 51 becomes 0.2. The
        // float divisor keeps the division from truncating to 0 or 1.
        m_pPreviewWindow->SetThemeColour(
            m_paneColour.Red() / 255.0f, m_paneColour.Green() / 255.0f, m_paneColour.Blue() / 255.0f);
        // Each component falls back on its own, so one bad value in the file leaves the other two
        // as saved.
        m_pPreviewWindow->SetBackgroundColour(
            static_cast<float>(ReadBackgroundComponent(*m_pSettings, kBackgroundKeys[0])),
            static_cast<float>(ReadBackgroundComponent(*m_pSettings, kBackgroundKeys[1])),
            static_cast<float>(ReadBackgroundComponent(*m_pSettings, kBackgroundKeys[2])), false);
    }
    // A file without this key shows the status bar.
    bool showStatusBar = true;
    m_pSettings->GetBool("ShowStatusBar", &showStatusBar, true);
    if (showStatusBar)
        CreateFrameStatusBar();
}

// m_pSettings must be set before this is called.
void MainFrame::SaveViewSettings()
{
    PreviewViewOptions options = ReadViewOptions(nullptr);
    // These values are saved when there is no preview window. They differ from the table in one
    // place: snapping to the grid is on here.
    options.lockGuides = false;
    options.snapToGuides = options.snapToGrid = options.snapToObjects = true;
    float background[3] = { 0.5f, 0.5f, 0.5f };
    if (m_pPreviewWindow) {
        // If the canvas was never painted there is no scene, and ReadPreviewViewOptions then
        // returns the pending options. The loaded choices are thus written back instead of being
        // overwritten with defaults.
        ApplyPendingViewOptions();
        options = ReadPreviewViewOptions();
        m_pPreviewWindow->GetBackgroundColour(background[0], background[1], background[2]);
    }
    WriteViewOptions(*m_pSettings, options);
    for (int i = 0; i < 3; ++i)
        m_pSettings->SetDouble(kBackgroundKeys[i], background[i]);
    // While the preview is maximised the bar is only hidden for it: the user's choice is what was there before.
    m_pSettings->SetBool("ShowStatusBar", m_pStatusBar != nullptr || (m_bPreviewMaximised && m_bStatusBarExisted));
}

void MainFrame::SaveJobListColumns()
{
    if (!m_pJobList)
        return;
    // GetColumnSettings replaces the whole structure, so the thumbnail size held by the frame is
    // kept aside and put back afterwards.
    const int thumbnailSize = m_jobListColumns.thumbnailSize;
    m_jobListColumns = m_pJobList->GetColumnSettings();
    m_jobListColumns.thumbnailSize = thumbnailSize;
    // The member is refreshed before this test, so the frame knows the current columns even when
    // there is nowhere to save them.
    if (!m_pSettings)
        return;
    // An empty array is not written, which leaves the previously saved one in the file. The same
    // holds for the two arrays below.
    if (!m_jobListColumns.widths.empty())
        m_pSettings->SetIntArray("JobListColumn/Width", m_jobListColumns.widths);
    if (!m_jobListColumns.shown.empty())
        m_pSettings->SetIntArray("JobListColumn/IsVisible", m_jobListColumns.shown);
    if (!m_jobListColumns.positions.empty())
        m_pSettings->SetIntArray("JobListColumn/Position", m_jobListColumns.positions);
    m_pSettings->SetLong("JobListColumn/SortedColumn", m_jobListColumns.sortedColumn);
    // The sort type is reduced to a flag: 0 is saved as false, anything else as true.
    m_pSettings->SetBool("JobListColumn/SortType", m_jobListColumns.sortType != 0);
    m_pSettings->SetLong("JobListColumn/PreviewSize", thumbnailSize);
    m_pSettings->SetLong("JobListColumn/AppProductType", m_productType);
}

// ---- show and hide of the panes and bars

void MainFrame::ShowMainToolBar(bool show)
{
    if (!m_pMainToolBar || !m_pLeftPane || !m_pLeftPane->GetSizer())
        return;
    m_pMainToolBar->Show(show);
    // The last argument makes the sizer search nested sizers too, so the toolbar row need not be a
    // direct child. Hiding the row as well as the bar is what frees its space at the Layout below.
    m_pLeftPane->GetSizer()->Show(m_pMainToolBarSizer, show, true);
    if (m_pLineUnderMainToolBar)
        m_pLineUnderMainToolBar->Show(show);
    m_pLeftPane->Layout();
}

// The state is read from the sizer row, which is what ExecuteViewCommand switches. A missing pane,
// sizer or row counts as not shown.
bool MainFrame::IsPreviewToolBarShown() const
{
    wxSizer* sizer = m_pPreviewPane ? m_pPreviewPane->GetSizer() : nullptr;
    const wxSizerItem* row = sizer && m_pPreviewToolBarSizer ? sizer->GetItem(m_pPreviewToolBarSizer) : nullptr;
    return row && row->IsShown();
}

// Going in, each flag records whether this method itself changed something; coming back, only the
// flagged changes are undone. What the user had already hidden therefore stays hidden.
void MainFrame::TogglePreviewMaximised()
{
    if (!m_bPreviewMaximised) {
        // State 2 is the one in which ExecuteViewCommand hides the properties. If they are already
        // hidden, the flag stays false and the way back leaves them alone.
        m_bPropertiesSplitterChanged = m_pPropertiesSplitter && m_pPropertiesSplitter->GetDockState() != 2;
        if (m_bPropertiesSplitterChanged)
            m_pPropertiesSplitter->Dock(2);
        // State 4 hides the job list and leaves the preview. With the job list already hidden,
        // nothing is docked now and nothing is restored later.
        m_bPreviewSplitterChanged = m_pPreviewSplitter && m_pPreviewSplitter->GetDockState() != 4;
        if (m_bPreviewSplitterChanged)
            m_pPreviewSplitter->Dock(4);
        m_bMainToolBarWasShown = m_pMainToolBar && m_pMainToolBar->IsShown();
        if (m_bMainToolBarWasShown)
            ShowMainToolBar(false);
        m_bStatusBarExisted = m_pStatusBar != nullptr;
        if (m_bStatusBarExisted)
            DestroyFrameStatusBar();
        m_bPreviewMaximised = true;
        return;
    }
    if (m_bPropertiesSplitterChanged && m_pPropertiesSplitter)
        m_pPropertiesSplitter->Dock(0);
    if (m_bPreviewSplitterChanged && m_pPreviewSplitter)
        m_pPreviewSplitter->Dock(0);
    // The toolbar may have been switched on again by its own command while the preview was
    // maximised, so its current state is checked first.
    if (m_bMainToolBarWasShown && m_pMainToolBar && !m_pMainToolBar->IsShown())
        ShowMainToolBar(true);
    if (m_bStatusBarExisted)
        CreateFrameStatusBar();
    m_bPropertiesSplitterChanged = m_bPreviewSplitterChanged = m_bMainToolBarWasShown = m_bStatusBarExisted = false;
    m_bPreviewMaximised = false;
}

// The acted flag tells whether a command was recognised and its window existed; it decides only
// whether the toggle buttons are refreshed.
void MainFrame::ExecuteViewCommand(int id)
{
    bool acted = true;
    switch (id) {
    case ViewMenu::HidePreview:
        if (!m_pPreviewSplitter) {
            acted = false;
            break;
        }
        // State 0 shows both panes, 3 hides the preview and 4 hides the job list. Coming from 4
        // this goes straight to 3, swapping the visible pane, so the two are not hidden together.
        // Other states are left alone.
        if (const int dock = m_pPreviewSplitter->GetDockState(); dock == 0 || dock == 4)
            m_pPreviewSplitter->Dock(3);
        else if (dock == 3)
            m_pPreviewSplitter->Dock(0);
        break;
    case ViewMenu::HideJobList:
        if (!m_pPreviewSplitter) {
            acted = false;
            break;
        }
        // The mirror of the case above: from 3 it goes straight to 4, and from 4 back to 0.
        if (const int dock = m_pPreviewSplitter->GetDockState(); dock == 0 || dock == 3)
            m_pPreviewSplitter->Dock(4);
        else if (dock == 4)
            m_pPreviewSplitter->Dock(0);
        break;
    case ViewMenu::HideProperties:
        if (!m_pPropertiesSplitter) {
            acted = false;
            break;
        }
        if (const int dock = m_pPropertiesSplitter->GetDockState(); dock == 0)
            m_pPropertiesSplitter->Dock(2);
        else if (dock == 2)
            m_pPropertiesSplitter->Dock(0);
        break;
    case ViewMenu::HideMainToolbar:
        acted = m_pMainToolBar != nullptr;
        if (acted)
            ShowMainToolBar(!m_pMainToolBar->IsShown());
        break;
    case ViewMenu::HidePreviewToolbar: {
        acted = m_pPreviewPane && m_pPreviewPane->GetSizer() && m_pPreviewToolBarSizer;
        if (!acted)
            break;
        const bool show = !IsPreviewToolBarShown();
        m_pPreviewPane->GetSizer()->Show(m_pPreviewToolBarSizer, show, true);
        // The panel is switched along with its sizer row so that the two agree; the next toggle
        // looks only at the row.
        if (m_pPreviewToolBarPanel)
            m_pPreviewToolBarPanel->Show(show);
        m_pPreviewPane->Layout();
        break;
    }
    case ViewMenu::HideStatusBar:
        if (m_pStatusBar)
            DestroyFrameStatusBar();
        else
            CreateFrameStatusBar();
        break;
    case ViewMenu::MaximizePreview:
    case ViewMenu::MaximizePreviewAlias:
    case ViewMenu::MaximizePreviewButton:
        TogglePreviewMaximised();
        break;
    case ViewMenu::FullScreen:
        ShowFullScreen(!IsFullScreen(), wxFULLSCREEN_ALL);
        break;
    default:
        acted = false;
        break;
    }
    if (acted)
        UpdatePreviewToggleButtons();
    // The labels are refreshed even when the command did nothing.
    UpdatePaneMenuLabels();
}
