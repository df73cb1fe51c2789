// The main frame's handlers that drive the preview canvas: the View menu's fit, zoom, page navigation, snap
// and visual-aid items, the preview toolbar's tools and view buttons, the cropping menu and the dynamic
// "Fit to" and "Use Page" entries. Each does nothing while the frame has no canvas.
#include "controls/clStaticBitmapButton.h"
#include "controls/wxSpinCtrlDbl.h"
#include "preview/LayoutRecords.h"
#include "preview/QELPreviewWindow.h"
#include "preview/SceneCommandCodes.h"
#include "shell/MainFrame.h"
#include "shell/clPreviewMediator.h"

#include <wx/spinctrl.h>
#include <wx/textctrl.h>

namespace {

constexpr int kZoomFieldId = 6058;
constexpr int kFirstToolId = 6059;
constexpr int kLastToolId = 6064;

// The mouse tool of a tool id, -1 for none.
int ToolOfId(int id)
{
    switch (id) {
    case 6059:
        return LayoutToolTransform;
    case 6060:
        return LayoutToolMove;
    case 6061:
        return LayoutToolCrop;
    case 6062:
        return LayoutToolObjects;
    case 6063:
        return LayoutToolNone;
    case 6064:
        return LayoutToolZoom;
    default:
        return -1;
    }
}

} // namespace

void MainFrame::BindPreviewCommands()
{
    Bind(wxEVT_MENU, &MainFrame::OnViewMenu, this, 6181, 6203);
    Bind(wxEVT_MENU, &MainFrame::OnPreviewToolButton, this, kFirstToolId, kLastToolId);
    Bind(wxEVT_MENU, &MainFrame::OnPreviewToolbar, this, 6065, 6065);
    Bind(wxEVT_MENU, &MainFrame::OnPreviewToolbar, this, 6069, 6077);
    Bind(wxEVT_SPINCTRL, &MainFrame::OnPreviewToolbar, this, kZoomFieldId);
    Bind(wxEVT_TEXT, &MainFrame::OnPreviewToolbar, this, 6078);
    Bind(wxEVT_MENU, &MainFrame::OnCropMenu, this, 6220, 6221);
    Bind(wxEVT_MENU, &MainFrame::OnFitToMenu, this, 9999, 10198);
    Bind(wxEVT_MENU, &MainFrame::OnUsePageMenu, this, 10199, 10398);
}

void MainFrame::OnViewMenu(wxCommandEvent& event)
{
    QELPreviewWindow* canvas = m_pPreviewWindow;
    if (!canvas)
        return;
    const int id = event.GetId();
    switch (id) {
    case 6181:
        canvas->RunCommand(SceneCmdFitToWindow);
        break;
    case 6182:
        canvas->RunCommand(SceneCmdZoomToSelection);
        break;
    case 6183:
        canvas->RunCommand(SceneCmdActualSize);
        break;
    case 6184:
    case 6185:
    case 6186:
    case 6187:
        if (id == 6184)
            canvas->GoToFirstSheet();
        else if (id == 6185)
            canvas->GoToPreviousSheet();
        else if (id == 6186)
            canvas->GoToNextSheet();
        else
            canvas->GoToLastSheet();
        UpdatePageNavigation();
        break;
    case 6188:
    case 6189:
    case 6190:
        canvas->RunCommand(SceneCmdSnapToGuides + (id - 6188));
        break;
    case 6191:
        canvas->RunCommand(SceneCmdToggleRulers);
        break;
    case 6192:
        canvas->RunCommand(SceneCmdToggleGuides);
        UpdateZoomMenuStates();
        break;
    case 6193:
        canvas->RunCommand(SceneCmdToggleGrid);
        break;
    case 6194:
        canvas->RunCommand(SceneCmdTogglePageFrame);
        break;
    case 6195:
        canvas->RunCommand(SceneCmdToggleOverlaps);
        break;
    case 6196:
        canvas->RunCommand(SceneCmdTogglePageMargins);
        break;
    case 6197:
        canvas->RunCommand(SceneCmdToggleCollectionInfo);
        break;
    case 6200:
        canvas->RunCommand(SceneCmdZoomIn);
        break;
    case 6201:
        canvas->RunCommand(SceneCmdZoomOut);
        break;
    case 6202:
        canvas->RunCommand(SceneCmdClearGuides);
        break;
    case 6203:
        canvas->RunCommand(SceneCmdLockGuides);
        break;
    default:
        return;
    }
}

void MainFrame::OnPreviewToolButton(wxCommandEvent& event)
{
    const int tool = ToolOfId(event.GetId());
    if (tool < 0)
        return;
    if (tool == LayoutToolZoom && event.GetClientData() && m_pPreviewToolBarPanel) {
        if (auto* zoom = dynamic_cast<wxSpinCtrlDbl*>(m_pPreviewToolBarPanel->FindWindow(kZoomFieldId)))
            zoom->SetValue(100.0);
        if (m_pPreviewWindow)
            m_pPreviewWindow->SetZoomPercent("100");
    }
    if (m_pPreviewWindow)
        m_pPreviewWindow->SetTool(tool);
    if (!m_pPreviewToolBarPanel)
        return;
    for (int id = kFirstToolId; id <= kLastToolId; ++id) {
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
    case kZoomFieldId: {
        auto* zoom = m_pPreviewToolBarPanel
            ? dynamic_cast<wxSpinCtrlDbl*>(m_pPreviewToolBarPanel->FindWindow(kZoomFieldId))
            : nullptr;
        if (zoom)
            canvas->SetZoomPercent(wxString::FromCDouble(zoom->GetValue(), 6));
        break;
    }
    case 6065:
        canvas->SetShowCrosshair(event.GetInt() != 0);
        break;
    case 6069:
    case 6070:
    case 6071:
    case 6072:
    case 6073: {
        static const int kGreys[] = { 255, 192, 128, 64, 0 };
        const int grey = kGreys[id - 6069];
        SetPreviewBackgroundColour(wxColour(grey, grey, grey, 255));
        break;
    }
    case 6074:
        canvas->GoToFirstSheet();
        UpdatePageNavigation();
        break;
    case 6075:
        canvas->GoToPreviousSheet();
        UpdatePageNavigation();
        break;
    case 6076:
        canvas->GoToNextSheet();
        UpdatePageNavigation();
        break;
    case 6077:
        canvas->GoToLastSheet();
        UpdatePageNavigation();
        break;
    case 6078:
        canvas->GoToSheet(event.GetString());
        UpdatePageNavigation();
        break;
    default:
        break;
    }
}

void MainFrame::OnCropMenu(wxCommandEvent& event)
{
    if (m_pPreviewWindow)
        m_pPreviewWindow->RunCommand(event.GetId() == 6221 ? SceneCmdApplyCropping : SceneCmdCancelCropping);
}

void MainFrame::OnFitToMenu(wxCommandEvent& event)
{
    if (!m_pPreviewWindow || !m_pPreviewLayoutTarget)
        return;
    m_pPreviewLayoutTarget->SetPageLayoutValue(10295, event.GetId(), -1000000.0);
    m_pPreviewLayoutTarget->SetPageLayoutValue(10296, event.GetId(), -1000000.0);
}

void MainFrame::OnUsePageMenu(wxCommandEvent& event)
{
    if (m_pPreviewWindow)
        m_pPreviewWindow->UsePage(event.GetId());
}
