// The window tree inside the main frame: the two splitters, the panes they divide, the separator
// lines, the preview canvas, the job list and the hosts of the two toolbars.
#include "shell/MainFrame.h"
#include "shell/MenuIds.h"

#include "controls/clSplitterWindow.h"
#include "preview/QELPreviewWindow.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

namespace {

// Builds the frame's window tree in two steps. CreateFrameLayout nests one splitter inside the
// left half of another, fills the panes and joins them with sizers. The sash positions and the
// first pane limit set there are provisional, because the bars are still missing or unsized.
// FinishFrameLayout lays the real sizes out and sets these values again, so it has to run second.
// AddSeparator supplies the thin lines, and GetBarsHeight turns the visible bars into the upper
// pane's minimum height.
constexpr long kSplitterStyle = wxSP_3D | wxSP_LIVE_UPDATE | wxSP_PERMIT_UNSPLIT;

} // namespace

// The line is a bare panel that the parent owns, as wxWidgets parents own their children. Callers
// add it with proportion 0 and wxEXPAND, so wxSize(75, 1) in a vertical sizer becomes a line one
// pixel high across the full width.
wxWindow* MainFrame::AddSeparator(wxWindow* parent, const wxSize& size, long role)
{
    auto* line = new wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_NONE);
    // The sizer works from this minimum, which keeps the thin side at its thickness while the
    // other side stretches.
    line->SetMinSize(size);
    RegisterThemedWindow(line, role, true);
    return line;
}

// Adds up only what is shown, so hiding a bar lowers the result at the next call. With a main
// toolbar 40 high, a visible preview pane and a preview toolbar panel 27 high it returns 40 + 1 +
// 27 = 68. Missing windows count as nothing, which lets it run while the tree is half built.
int MainFrame::GetBarsHeight() const
{
    int height = 0;
    if (m_pMainToolBar && m_pMainToolBar->IsShown())
        height += m_pMainToolBar->GetSize().y;
    if (m_pPreviewPane && m_pPreviewPane->IsShown())
        height += 1;
    if (m_pPreviewToolBarPanel && m_pPreviewToolBarPanel->IsShown())
        height += m_pPreviewToolBarPanel->GetSize().y;
    return height;
}

void MainFrame::CreateFrameLayout(wxWindow* parent)
{
    // Read once for the whole build: the vertical edge lines are made only when the theme type is
    // not 0, and a later theme change does not add them here.
    const bool themed = m_colorThemeType != 0;
    auto* topSizer = new wxBoxSizer(wxVERTICAL);

    m_pPropertiesSplitter = new clSplitterWindow(
        parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, kSplitterStyle, "Properties", 2, false, true, this);
    RegisterThemedWindow(m_pPropertiesSplitter, kThemeRolePane, true);
    // A splitter divides exactly two windows, so the main toolbar, its line and the inner splitter
    // share this one panel as the left half.
    m_pLeftPane = new wxPanel(m_pPropertiesSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    m_pPreviewSplitter = new clSplitterWindow(
        m_pLeftPane, wxID_ANY, wxDefaultPosition, wxDefaultSize, kSplitterStyle, "Preview", 4, true, true, this);
    RegisterThemedWindow(m_pPreviewSplitter, kThemeRolePane, true);

    m_pPropertiesPane = new wxPanel(m_pPropertiesSplitter, wxID_ANY, wxDefaultPosition, wxSize(kPropertiesWidth, 200));
    RegisterThemedWindow(m_pPropertiesPane, kThemeRoleHeader, true);
    m_pPropertiesSplitter->SplitVertically(
        m_pLeftPane, m_pPropertiesPane, m_pPreviewSplitter->GetClientSize().x - kPropertiesWidth);
    // Gravity 1.0 gives all width gained or lost on resizing to the left pane; the properties pane
    // keeps its own.
    m_pPropertiesSplitter->SetSashGravity(1.0);
    m_pPropertiesSplitter->SetSecondPaneMinSize(kPropertiesWidth);

    m_pPropertiesBookPanel = new wxPanel(m_pPropertiesPane, wxID_ANY, wxDefaultPosition, wxSize(kPropertiesWidth, 100));
    auto* innerColumn = new wxBoxSizer(wxVERTICAL);
    // This line and the next lie directly on each other and together make an edge two pixels high.
    innerColumn->Add(AddSeparator(m_pPropertiesPane, wxSize(75, 1), kThemeRolePane), 0, wxEXPAND);
    innerColumn->Add(AddSeparator(m_pPropertiesPane, wxSize(75, 1), kThemeRolePane), 0, wxEXPAND);
    innerColumn->Add(m_pPropertiesBookPanel, 1, wxEXPAND);
    auto* paneRow = new wxBoxSizer(wxHORIZONTAL);
    if (themed)
        paneRow->Add(AddSeparator(m_pPropertiesPane, wxSize(1, 75), kThemeRoleList), 0, wxEXPAND);
    paneRow->Add(innerColumn, 1, wxEXPAND);
    m_pPropertiesPane->SetSizer(paneRow);

    m_pPreviewPane = new wxPanel(m_pPreviewSplitter, wxID_ANY, wxDefaultPosition, wxSize(500, 200));
    m_pJobListPane = new wxPanel(m_pPreviewSplitter, wxID_ANY, wxDefaultPosition, wxSize(500, 200));
    RegisterThemedWindow(m_pPreviewPane, kThemeRoleHeader, true);
    RegisterThemedWindow(m_pJobListPane, kThemeRoleHeader, true);
    m_pPreviewSplitter->SplitHorizontally(m_pPreviewPane, m_pJobListPane, 200);
    m_pPreviewSplitter->SetSashGravity(0.5);
    // Neither toolbar has been created at this point, so this limit is provisional until
    // FinishFrameLayout repeats the call.
    m_pPreviewSplitter->SetFirstPaneMinSize(GetBarsHeight());
    m_pPreviewSplitter->SetSecondPaneMinSize(75);

    // The main toolbar's own tools come with the toolbar; its row is here.
    CreateMainToolBar(m_pLeftPane);
    m_pLineUnderMainToolBar = AddSeparator(m_pLeftPane, wxSize(75, 1), kThemeRoleList);
    auto* toolBarEnd = new wxPanel(m_pLeftPane, wxID_ANY, wxDefaultPosition, wxSize(1, 40), wxBORDER_NONE);
    if (themed)
        RegisterThemedWindow(toolBarEnd, kThemeRoleList, true);
    m_pMainToolBarSizer = new wxBoxSizer(wxHORIZONTAL);
    m_pMainToolBarSizer->Add(m_pMainToolBar, 1, wxEXPAND);
    m_pMainToolBarSizer->Add(toolBarEnd, 0, wxEXPAND);

    m_pPreviewWindow = new QELPreviewWindow(m_pPreviewPane, wxID_ANY, wxDefaultPosition, wxSize(75, 75),
        wxVSCROLL | wxHSCROLL | wxWANTS_CHARS, FrameTopicSet::Of(*this));
    m_pPreviewWindow->SetProgramFolder(m_programFolder + "/");
    m_pCanvasSizer = new wxBoxSizer(wxHORIZONTAL);
    // The canvas itself is not added to a sizer here; the sizer returned by CreateScrollBarSizer
    // takes that place.
    m_pCanvasSizer->Add(m_pPreviewWindow->CreateScrollBarSizer(), 1, wxEXPAND);
    if (themed)
        m_pCanvasSizer->Add(AddSeparator(m_pPreviewPane, wxSize(1, 75), kThemeRoleList), 0, wxEXPAND);
    m_pLineUnderCanvas = AddSeparator(m_pPreviewPane, wxSize(75, 1), kThemeRoleList);

    m_pPreviewToolBarPanel = new wxPanel(m_pPreviewPane, PreviewToolBarId::Panel, wxDefaultPosition, wxSize(75, 27));
    m_pPreviewToolBarPanel->SetMinSize(wxSize(75, 27));
    // Stays null without a theme, and the check before the Add further down then leaves the end
    // line out.
    wxWindow* toolBarEndLine = nullptr;
    if (themed) {
        m_pLineUnderPreviewToolBar = AddSeparator(m_pPreviewPane, wxSize(75, 1), kThemeRoleList);
        toolBarEndLine = AddSeparator(m_pPreviewPane, wxSize(1, 16), kThemeRoleList);
    }
    m_pPreviewToolBarSizer = new wxBoxSizer(wxHORIZONTAL);
    m_pPreviewToolBarSizer->Add(m_pPreviewToolBarPanel, 1, wxEXPAND | wxTOP | wxBOTTOM, 0);
    if (toolBarEndLine)
        m_pPreviewToolBarSizer->Add(toolBarEndLine, 0, wxEXPAND);
    auto* strip = new wxPanel(m_pPreviewPane, wxID_ANY, wxDefaultPosition, wxSize(75, 5), wxBORDER_NONE);
    strip->SetMinSize(wxSize(75, 5));
    // Takes the system face colour and is not registered as a themed window, unlike the panes
    // around it.
    strip->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE));

    // The canvas has the only proportion above 0 and takes all spare height. With the minimum
    // heights set above, the themed rows below it need 1 + 27 + 1 + 5 = 34 pixels.
    auto* previewSizer = new wxBoxSizer(wxVERTICAL);
    previewSizer->Add(m_pCanvasSizer, 1, wxEXPAND);
    previewSizer->Add(m_pLineUnderCanvas, 0, wxEXPAND);
    previewSizer->Add(m_pPreviewToolBarSizer, 0, wxEXPAND);
    if (m_pLineUnderPreviewToolBar)
        previewSizer->Add(m_pLineUnderPreviewToolBar, 0, wxEXPAND);
    previewSizer->Add(strip, 0, wxEXPAND);
    m_pPreviewPane->SetSizer(previewSizer);
    // The tools are created before the theme is applied to the panel, so they are already there
    // when that happens.
    CreatePreviewToolBar(m_pPreviewToolBarPanel, false, true);
    RegisterThemedWindow(m_pPreviewToolBarPanel, kThemeRoleContainer, true);
    ApplyThemeToWindow(m_pPreviewToolBarPanel, kThemeRoleContainer, false);

    m_pJobList = new JobList(m_pJobListPane, wxID_ANY, wxDefaultPosition, wxSize(75, 75), m_jobListColumns,
        JobListFrameLinks { this, this, this });
    RegisterThemedWindow(m_pJobList, kThemeRoleHeader, true);
    auto* jobListRow = new wxBoxSizer(wxHORIZONTAL);
    jobListRow->Add(m_pJobList, 1, wxEXPAND);
    if (themed)
        jobListRow->Add(AddSeparator(m_pJobListPane, wxSize(1, 20), kThemeRoleList), 0, wxEXPAND);
    auto* jobListSizer = new wxBoxSizer(wxVERTICAL);
    jobListSizer->Add(AddSeparator(m_pJobListPane, wxSize(75, 1), kThemeRoleList), 0, wxEXPAND);
    jobListSizer->Add(jobListRow, 1, wxEXPAND);
    m_pJobListPane->SetSizer(jobListSizer);

    auto* leftSizer = new wxBoxSizer(wxVERTICAL);
    leftSizer->Add(m_pMainToolBarSizer, 0, wxEXPAND);
    leftSizer->Add(m_pLineUnderMainToolBar, 0, wxEXPAND);
    leftSizer->Add(m_pPreviewSplitter, 1, wxEXPAND);
    m_pLeftPane->SetSizer(leftSizer);

    topSizer->Add(m_pPropertiesSplitter, 1, wxEXPAND);
    topSizer->Add(AddSeparator(parent, wxSize(75, 1), kThemeRoleList), 0, wxEXPAND);
    parent->SetSizer(topSizer);
    // Fits the parent to the sizer's minimum and makes that its lower size limit, so everything
    // must have been added before.
    topSizer->SetSizeHints(parent);
}

// The second layout step: the toolbars exist now, so the panes get their final limits and sashes.
void MainFrame::FinishFrameLayout()
{
    // The client sizes read below are meaningful only after this pass; the left pane then passes
    // its new size on to the inner splitter.
    Layout();
    m_pLeftPane->Layout();
    m_pPreviewSplitter->SetFirstPaneMinSize(GetBarsHeight());
    m_pPreviewSplitter->PlaceSash(m_pPreviewSplitter->GetClientSize().y - 30);
    // Measured from the right edge: a client width of 1000 puts the sash at 1000 -
    // kPropertiesWidth.
    m_pPropertiesSplitter->PlaceSash(m_pPropertiesSplitter->GetClientSize().x - kPropertiesWidth);
}
