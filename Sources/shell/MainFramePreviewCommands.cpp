// The main frame's handlers that drive the preview canvas: the View menu's fit, zoom, page navigation, snap
// and visual-aid items, the preview toolbar's tools and view buttons, the cropping menu and the dynamic
// "Fit to" and "Use Page" entries. Each does nothing while the frame has no canvas.
#include "controls/clStaticBitmapButton.h"
#include "controls/wxSpinCtrlDbl.h"
#include "preview/LayoutRecords.h"
#include "preview/QELPreviewWindow.h"
#include "preview/SceneCommandCodes.h"
#include "properties/layout/clPropertyPageLayout.h"
#include "shell/MainFrame.h"
#include "shell/MenuIds.h"
#include "shell/clPreviewMediator.h"

#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace {

// The mouse tool of a tool id, -1 for none.
int ToolOfId(int id)
{
    // NoTool is a real choice that yields LayoutToolNone, while -1 means the id belongs to no
    // tool. OnPreviewToolButton drops negative results, so a tool code must be zero or above to be
    // selectable.
    switch (id) {
    case PreviewToolBarId::TransformationTool:
        return LayoutToolTransform;
    case PreviewToolBarId::MoveTool:
        return LayoutToolMove;
    case PreviewToolBarId::CropTool:
        return LayoutToolCrop;
    case PreviewToolBarId::ObjectsTool:
        return LayoutToolObjects;
    case PreviewToolBarId::NoTool:
        return LayoutToolNone;
    case PreviewToolBarId::ZoomTool:
        return LayoutToolZoom;
    default:
        return -1;
    }
}

} // namespace

// Ranges are inclusive at both ends, so an id placed inside one reaches its handler without a
// change here. The handlers never call Skip(), so a bound event stops at the frame even when its
// id matches no case.
void MainFrame::BindPreviewCommands()
{
    Bind(wxEVT_MENU, &MainFrame::OnViewMenu, this, ViewMenu::First, ViewMenu::Last);
    Bind(wxEVT_MENU, &MainFrame::OnPreviewToolButton, this, PreviewToolBarId::FirstTool, PreviewToolBarId::LastTool);
    Bind(wxEVT_MENU, &MainFrame::OnPreviewToolbar, this, PreviewToolBarId::Crosshair, PreviewToolBarId::Crosshair);
    Bind(wxEVT_MENU, &MainFrame::OnPreviewToolbar, this, PreviewToolBarId::BackgroundWhite, PreviewToolBarId::LastPage);
    Bind(wxEVT_SPINCTRL, &MainFrame::OnPreviewToolbar, this, PreviewToolBarId::ZoomField);
    // A text control sends wxEVT_TEXT on each edit and also when code calls SetValue() on it,
    // though not for ChangeValue(). Code that refreshes the page field with SetValue() therefore
    // re-enters OnPreviewToolbar.
    Bind(wxEVT_TEXT, &MainFrame::OnPreviewToolbar, this, PreviewToolBarId::PageField);
    Bind(wxEVT_MENU, &MainFrame::OnCropMenu, this, CropMenu::CancelCropping, CropMenu::ApplyCropping);
    Bind(wxEVT_MENU, &MainFrame::OnFitToMenu, this, FitToSizeIds::PredefinedFirst, FitToSizeIds::HandlerLast);
    Bind(wxEVT_MENU, &MainFrame::OnUsePageMenu, this, UsePageIds::First, UsePageIds::Last);
}

void MainFrame::OnViewMenu(wxCommandEvent& event)
{
    QELPreviewWindow* canvas = m_pPreviewWindow;
    if (!canvas)
        return;
    const int id = event.GetId();
    switch (id) {
    case ViewMenu::FitWindow:
        canvas->RunCommand(SceneCmdFitToWindow);
        break;
    case ViewMenu::FitSelection:
        canvas->RunCommand(SceneCmdZoomToSelection);
        break;
    case ViewMenu::ActualSize:
        canvas->RunCommand(SceneCmdActualSize);
        break;
    case ViewMenu::FirstPage:
    case ViewMenu::PreviousPage:
    case ViewMenu::NextPage:
    case ViewMenu::LastPage:
        if (id == ViewMenu::FirstPage)
            canvas->GoToFirstSheet();
        else if (id == ViewMenu::PreviousPage)
            canvas->GoToPreviousSheet();
        else if (id == ViewMenu::NextPage)
            canvas->GoToNextSheet();
        else
            canvas->GoToLastSheet();
        // Runs after the move, so the navigation controls are refreshed against the sheet just
        // reached.
        UpdatePageNavigation();
        break;
    case ViewMenu::SnapToGuides:
    case ViewMenu::SnapToGrid:
    case ViewMenu::SnapToObjects:
        // The command is found by offset, so the three snap ids and their scene commands must be
        // consecutive and in the same order. If SnapToObjects is SnapToGuides + 2, the command
        // sent is SceneCmdSnapToGuides + 2.
        canvas->RunCommand(SceneCmdSnapToGuides + (id - ViewMenu::SnapToGuides));
        break;
    case ViewMenu::Rulers:
        canvas->RunCommand(SceneCmdToggleRulers);
        break;
    case ViewMenu::Guides:
        canvas->RunCommand(SceneCmdToggleGuides);
        UpdateZoomMenuStates();
        break;
    case ViewMenu::Grid:
        canvas->RunCommand(SceneCmdToggleGrid);
        break;
    case ViewMenu::PageFrame:
        canvas->RunCommand(SceneCmdTogglePageFrame);
        break;
    case ViewMenu::Overlaps:
        canvas->RunCommand(SceneCmdToggleOverlaps);
        break;
    case ViewMenu::PageMargins:
        canvas->RunCommand(SceneCmdTogglePageMargins);
        break;
    case ViewMenu::CollectionInfo:
        canvas->RunCommand(SceneCmdToggleCollectionInfo);
        break;
    case ViewMenu::ZoomIn:
        canvas->RunCommand(SceneCmdZoomIn);
        break;
    case ViewMenu::ZoomOut:
        canvas->RunCommand(SceneCmdZoomOut);
        break;
    case ViewMenu::ClearGuides:
        canvas->RunCommand(SceneCmdClearGuides);
        break;
    case ViewMenu::LockGuides:
        canvas->RunCommand(SceneCmdLockGuides);
        break;
    default:
        return;
    }
}

// Hands the chosen tool to the canvas, then makes the tool buttons act as one radio group. The two
// halves are independent: without a canvas the buttons still switch, and without the toolbar panel
// the canvas still gets its tool.
void MainFrame::OnPreviewToolButton(wxCommandEvent& event)
{
    const int tool = ToolOfId(event.GetId());
    if (tool < 0)
        return;
    // Client data serves purely as a flag here: any non-null pointer asks for a reset to 100
    // percent and is never dereferenced. The field and the canvas are set separately, and with no
    // panel neither is reset.
    if (tool == LayoutToolZoom && event.GetClientData() && m_pPreviewToolBarPanel) {
        if (auto* zoom = dynamic_cast<wxSpinCtrlDbl*>(m_pPreviewToolBarPanel->FindWindow(PreviewToolBarId::ZoomField)))
            zoom->SetValue(100.0);
        if (m_pPreviewWindow)
            m_pPreviewWindow->SetZoomPercent("100");
    }
    if (m_pPreviewWindow)
        m_pPreviewWindow->SetTool(tool);
    if (!m_pPreviewToolBarPanel)
        return;
    // Compares by tool rather than by id, so the button of the current tool is set again if it had
    // been released. Ids with no button are skipped, and buttons already in the right state are
    // left alone.
    for (int id = PreviewToolBarId::FirstTool; id <= PreviewToolBarId::LastTool; ++id) {
        auto* button = dynamic_cast<clStaticBitmapButton*>(m_pPreviewToolBarPanel->FindWindow(id));
        const bool chosen = ToolOfId(id) == tool;
        if (button && button->GetValue() != chosen)
            button->SetValue(chosen);
    }
}

void MainFrame::OnPreviewToolbar(wxCommandEvent& event)
{
    QELPreviewWindow* canvas = m_pPreviewWindow;
    if (!canvas)
        return;
    const int id = event.GetId();
    switch (id) {
    case PreviewToolBarId::ZoomField: {
        auto* zoom = m_pPreviewToolBarPanel
            ? dynamic_cast<wxSpinCtrlDbl*>(m_pPreviewToolBarPanel->FindWindow(PreviewToolBarId::ZoomField))
            : nullptr;
        // The value is read from the control, not the event, to keep its fraction. FromCDouble
        // always writes a decimal point whatever the locale, so 62.5 is passed as "62.500000".
        if (zoom)
            canvas->SetZoomPercent(wxString::FromCDouble(zoom->GetValue(), 6));
        break;
    }
    case PreviewToolBarId::Crosshair:
        canvas->SetShowCrosshair(event.GetInt() != 0);
        break;
    case PreviewToolBarId::BackgroundWhite:
    case PreviewToolBarId::BackgroundLightGray:
    case PreviewToolBarId::BackgroundMediumGray:
    case PreviewToolBarId::BackgroundDarkGray:
    case PreviewToolBarId::BackgroundBlack: {
        static const int kGreys[] = { 255, 192, 128, 64, 0 };
        // The five background ids must be consecutive and in the order of the table, or the index
        // picks a wrong grey or runs past the end. BackgroundDarkGray, at offset 3, gives 64 for
        // red, green and blue.
        const int grey = kGreys[id - PreviewToolBarId::BackgroundWhite];
        SetPreviewBackgroundColour(wxColour(grey, grey, grey, 255));
        break;
    }
    case PreviewToolBarId::FirstPage:
        canvas->GoToFirstSheet();
        UpdatePageNavigation();
        break;
    case PreviewToolBarId::PreviousPage:
        canvas->GoToPreviousSheet();
        UpdatePageNavigation();
        break;
    case PreviewToolBarId::NextPage:
        canvas->GoToNextSheet();
        UpdatePageNavigation();
        break;
    case PreviewToolBarId::LastPage:
        canvas->GoToLastSheet();
        UpdatePageNavigation();
        break;
    case PreviewToolBarId::PageField:
        // The text is passed on as typed, including empty or partial input. Typing 12 into an
        // empty text control asks for "1" first and then "12".
        canvas->GoToSheet(event.GetString());
        UpdatePageNavigation();
        break;
    default:
        break;
    }
}

// Every id other than ApplyCropping cancels, so a new entry inside the bound range would cancel
// too unless it is handled here.
void MainFrame::OnCropMenu(wxCommandEvent& event)
{
    if (m_pPreviewWindow)
        m_pPreviewWindow->RunCommand(
            event.GetId() == CropMenu::ApplyCropping ? SceneCmdApplyCropping : SceneCmdCancelCropping);
}

void MainFrame::OnFitToMenu(wxCommandEvent& event)
{
    if (!m_pPreviewWindow || !m_pPreviewLayoutTarget)
        return;
    // The menu id itself is the value for both controls, scale mode first and then size, so the
    // layout target has to understand FitToSizeIds in each. The canvas is only tested for
    // presence.
    m_pPreviewLayoutTarget->SetPageLayoutControl(
        PageLayoutId::ScaleModeChoice, event.GetId(), clPreviewMediator::kNoValue);
    m_pPreviewLayoutTarget->SetPageLayoutControl(PageLayoutId::SizeChoice, event.GetId(), clPreviewMediator::kNoValue);
}

// The canvas receives the raw menu id, not an index counted from UsePageIds::First.
void MainFrame::OnUsePageMenu(wxCommandEvent& event)
{
    if (m_pPreviewWindow)
        m_pPreviewWindow->UsePage(event.GetId());
}
