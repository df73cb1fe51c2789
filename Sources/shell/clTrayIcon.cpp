/*
 * Shows the state of the jobs as a notification icon, a status text and a balloon. The count
 * setters only store their values; UpdateStatus then builds text and picture from them, so it has
 * to be called after them, while SetProgress calls it by itself. The balloon appears when the text
 * has changed or the icon is clicked, and a timer hides it again. After Shutdown a flag turns
 * further status updates, balloons, double clicks and Exit into no-ops.
 */
#include "shell/clTrayIcon.h"

#include "controls/BuiltinImages.h"
#include "core/FrameTopics.h"
#include "core/clTranslator.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// The values go to TrayIconBitmaps as plain numbers, so they have to keep to its numbering.
enum TrayImage { TrayIdle = 0, TrayFailed = 1, TrayActive = 2, TrayActiveFailed = 3, TrayProgressStrip = 4 };

constexpr long kBalloonStyle = wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_SHAPED | wxFRAME_NO_TASKBAR;
const wxColour kBalloonColour(255, 255, 231);
constexpr int kStripX = 1;
constexpr int kStripY = 11;

} // namespace

wxString TrayStatusText(int total, int active, int failed, int progress)
{
    wxString text;
    if (active > 0)
        text << "\n" << Translate("Processing: ") << active;
    if (failed > 0)
        text << "\n" << Translate("Failed: ") << failed;
    if (total > 0)
        text << "\n" << Translate("Total jobs: ") << total;
    // Zero percent is shown; a negative progress means that there is none to show.
    if (progress >= 0)
        text << "\n" << Translate("Progress: ") << progress << "%";
    // Each line brings its own leading line break and the first one is cut off here: 2 active, 0
    // failed, 5 in total and progress -1 give "Processing: 2" and "Total jobs: 5".
    return text.empty() ? text : text.Mid(1);
}

wxBitmap TrayIconImage(int active, int failed, int progress)
{
    if (active == 0)
        return TrayIconBitmaps(failed != 0 ? TrayFailed : TrayIdle);
    wxBitmap image = TrayIconBitmaps(failed != 0 ? TrayActiveFailed : TrayActive);
    const wxBitmap strip = TrayIconBitmaps(TrayProgressStrip);
    // The picture may be invalid here; UpdateStatus checks for that and then keeps the previous
    // icon.
    if (!image.IsOk() || !strip.IsOk() || progress <= 0)
        return image;
    // Whole pixels, rounded down: of a strip 14 pixels wide, 50 percent shows 7 and 5 percent
    // none. The cap at 100 keeps the cut-out inside the strip.
    const int width = strip.GetWidth() * std::min(progress, 100) / 100;
    if (width <= 0)
        return image;
    // Pasted as pixels, so that the strip also covers the picture's transparent ones.
    wxImage picture = image.ConvertToImage();
    picture.Paste(strip.ConvertToImage().GetSubImage(wxRect(0, 0, width, strip.GetHeight())), kStripX, kStripY);
    return wxBitmap(picture);
}

TaskBarBalloon::TaskBarBalloon(const wxString& title, const wxString& message)
    : wxFrame(nullptr, wxID_ANY, "no title", wxDefaultPosition, wxDefaultSize, kBalloonStyle)
{
    SetBackgroundColour(kBalloonColour);
    m_pSizer = new wxBoxSizer(wxVERTICAL);
    m_pTitleLabel = new wxStaticText(this, wxID_ANY, title);
    wxFont bold = GetFont();
    bold.MakeBold();
    m_pTitleLabel->SetFont(bold);
    m_pSizer->Add(m_pTitleLabel, 0, wxALL | wxEXPAND, 2);
    m_pMessageLabel = new wxStaticText(this, wxID_ANY, message);
    // The label stays out of the sizer until ShowFor gets a text that differs from m_strMessage,
    // which starts empty.
    m_pMessageLabel->Hide();
    SetSizerAndFit(m_pSizer);
    m_pHideTimer = std::make_unique<wxTimer>(this, wxID_ANY);
    PlaceInCorner();
    Bind(wxEVT_PAINT, &TaskBarBalloon::OnPaint, this);
    Bind(wxEVT_TIMER, &TaskBarBalloon::OnTimer, this);
}

TaskBarBalloon::~TaskBarBalloon()
{
    if (m_pHideTimer)
        m_pHideTimer->Stop();
}

bool TaskBarBalloon::IsMessageShown() const
{
    // Being in the sizer is what counts, so this stays true while the balloon itself is hidden.
    return m_pSizer->GetItem(m_pMessageLabel) != nullptr;
}

void TaskBarBalloon::PlaceInCorner()
{
    CentreOnScreen();
    const wxPoint centred = GetPosition();
    // Doubling the centred position puts the window against the right and bottom edges, and the
    // constants leave a margin. On a screen 1920 wide, a balloon of 200 is centred at 860 and
    // moves to 1705, so 15 pixels stay free.
    Move(2 * centred.x - 15, 2 * centred.y - 25);
}

void TaskBarBalloon::ShowFor(int milliseconds, const wxString& message)
{
    if (message != m_strMessage) {
        m_strMessage = message;
        // Detaching only takes the label out of the layout. It is added again below because its
        // borders depend on whether a message follows it.
        m_pSizer->Detach(m_pTitleLabel);
        if (IsMessageShown())
            m_pSizer->Detach(m_pMessageLabel);
        if (!message.empty()) {
            m_pMessageLabel->SetLabel(message);
            m_pSizer->Add(m_pTitleLabel, 0, wxLEFT | wxRIGHT | wxTOP | wxEXPAND, 2);
            m_pSizer->Add(m_pMessageLabel, 1, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 2);
            m_pMessageLabel->Show();
        } else {
            m_pMessageLabel->SetLabel(wxString());
            m_pMessageLabel->Hide();
            m_pSizer->Add(m_pTitleLabel, 0, wxALL | wxEXPAND, 2);
        }
        // The earlier fit left a minimum size behind, which would keep the balloon from shrinking
        // to a shorter message.
        SetMinSize(wxDefaultSize);
        Fit();
        // The position depends on the size, so it is worked out again after the fit.
        PlaceInCorner();
    }
    // Replacing the timer stops the old one, so a balloon shown again stays for the full time.
    m_pHideTimer = std::make_unique<wxTimer>(this, wxID_ANY);
    // Looked up before the balloon appears, as showing it may take the focus. The weak reference
    // becomes null when that window is destroyed, and the next call looks again.
    if (!m_pFocusWindow)
        m_pFocusWindow = wxWindow::FindFocus();
    Show();
    if (m_pFocusWindow && wxWindow::FindFocus() == this)
        m_pFocusWindow->SetFocus();
    m_pHideTimer->StartOnce(milliseconds);
}

void TaskBarBalloon::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetPen(wxPen(GetForegroundColour(), 1));
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    // The window has no border of its own, so the rectangle's pen draws a line one pixel wide
    // around it.
    dc.DrawRectangle(GetClientRect());
}

void TaskBarBalloon::OnTimer(wxTimerEvent&)
{
    // Only hidden, so the next ShowFor with the same message needs no new layout.
    Hide();
}

clTrayIcon::clTrayIcon(FrameDialogs* frame)
    : m_frame(frame)
{
    m_iconImage = TrayIconBitmaps(TrayIdle);
    // Without a notification area no icon is set, but the picture is still kept for GetIconImage.
    if (IsAvailable() && m_iconImage.IsOk()) {
        wxIcon icon;
        icon.CopyFromBitmap(m_iconImage);
        SetIcon(icon, wxString());
    }
    m_pBalloon = new TaskBarBalloon(Translate("QEL Palindo"), wxString());
    Bind(wxEVT_TASKBAR_MOVE, &clTrayIcon::OnMouseMove, this);
    Bind(wxEVT_TASKBAR_LEFT_UP, &clTrayIcon::OnLeftClick, this);
    Bind(wxEVT_TASKBAR_LEFT_DCLICK, &clTrayIcon::OnLeftDoubleClick, this);
    Bind(wxEVT_MENU, &clTrayIcon::OnExit, this, kExitId);
}

clTrayIcon::~clTrayIcon()
{
    // Destroy, not delete: a top-level window is removed only once its pending events are handled.
    if (m_pBalloon)
        m_pBalloon->Destroy();
}

void clTrayIcon::UpdateActiveJobIds(const wxArrayInt& jobIds)
{
    // With no job active the round is over: both lists start afresh, and the progress line goes at
    // the next UpdateStatus.
    if (jobIds.empty()) {
        m_activeJobIds.clear();
        m_finishedJobIds.clear();
        m_progress = -1;
        return;
    }
    for (const int id : jobIds) {
        if (m_activeJobIds.Index(id) != wxNOT_FOUND)
            continue;
        m_activeJobIds.Add(id);
        // A job that is active again no longer counts as finished. The test comes first because
        // Remove must not be given a missing value.
        if (m_finishedJobIds.Index(id) != wxNOT_FOUND)
            m_finishedJobIds.Remove(id);
    }
    wxArrayInt stillActive;
    // Ids that are no longer reported move to the finished list: with 1 and 2 active, a report of
    // 2 and 3 leaves 2 and 3 active and 1 finished.
    for (const int id : m_activeJobIds) {
        if (jobIds.Index(id) != wxNOT_FOUND)
            stillActive.Add(id);
        else
            m_finishedJobIds.Add(id);
    }
    m_activeJobIds = stillActive;
}

void clTrayIcon::UpdateStatus()
{
    if (m_bShutdown)
        return;
    const wxString previous = m_strStatusText;
    m_strStatusText = TrayStatusText(m_totalJobs, m_activeJobs, m_failedJobs, m_progress);
    const wxBitmap image = TrayIconImage(m_activeJobs, m_failedJobs, m_progress);
    if (image.IsOk()) {
        m_iconImage = image;
        if (IsAvailable()) {
            wxIcon icon;
            icon.CopyFromBitmap(image);
            SetIcon(icon, wxString());
        }
    }
    // An unchanged text brings up no balloon, so repeated updates do not disturb the user.
    if (m_strStatusText != previous && !m_strStatusText.empty() && IsIconInstalled())
        ShowBalloon();
}

void clTrayIcon::SetProgress(int percent)
{
    m_progress = percent;
    UpdateStatus();
}

void clTrayIcon::Shutdown()
{
    // Set first, so that a late update can neither bring the icon back nor show the balloon.
    m_bShutdown = true;
    if (m_pBalloon)
        m_pBalloon->Hide();
    if (IsIconInstalled())
        RemoveIcon();
}

void clTrayIcon::ShowBalloon()
{
    if (!m_bShutdown && m_pBalloon)
        m_pBalloon->ShowFor(kBalloonTime, m_strStatusText);
}

wxMenu* clTrayIcon::CreatePopupMenu()
{
    auto* menu = new wxMenu;
    menu->Append(kExitId, Translate("E&xit"));
    return menu;
}

void clTrayIcon::OnMouseMove(wxTaskBarIconEvent&)
{
    ShowBalloon();
}

void clTrayIcon::OnLeftClick(wxTaskBarIconEvent&)
{
    ShowBalloon();
}

void clTrayIcon::OnLeftDoubleClick(wxTaskBarIconEvent&)
{
    if (m_bShutdown || !m_frame)
        return;
    wxWindow* frame = m_frame->GetFrameWindow();
    auto* topLevel = wxDynamicCast(frame, wxTopLevelWindow);
    // A null frame also ends here, as the cast then gives null; a window that is not minimised is
    // left as it is.
    if (!topLevel || !topLevel->IsIconized())
        return;
    topLevel->Iconize(false);
    topLevel->Raise();
}

void clTrayIcon::OnExit(wxCommandEvent&)
{
    if (m_bShutdown || !m_frame)
        return;
    // The forced close still runs the frame's close handler, but that handler cannot veto it.
    if (wxWindow* frame = m_frame->GetFrameWindow())
        frame->Close(true);
}
