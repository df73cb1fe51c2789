// The program's picture with its version, legal lines and start-up message: the about box (modal, with the
// scrolling notice and credits, closed by a click or Escape) and the splash screen while the main frame builds itself.
#pragma once

#include "Platform/textdraw/ScreenPicture.h"
#include "shell/ServerLinkInterface.h"

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <memory>

class clAboutDialog;

// Moves the scrolling text: first after a second, then one pixel every 50 ms.
class ScrollTextTimer : public wxTimer {
public:
    static constexpr int kFirstDelay = 1000;
    static constexpr int kStepDelay = 50;

    explicit ScrollTextTimer(clAboutDialog* dialog)
        : m_pDialog(dialog)
    {
    }
    void Notify() override;

private:
    bool m_bFirstTick = true;
    clAboutDialog* m_pDialog;
};

class clAboutDialog : public wxDialog, public ServerLinkInterface {
public:
    static constexpr const char* kPictureFile = "SplashScreen.jpg";
    static constexpr int kScrollGap = 80;

    clAboutDialog(wxWindow* parent, wxWindowID id, bool scrolling, const wxString& title = "QEL Palindo",
        const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxString& name = "aboutDialog");
    ~clAboutDialog() override;

    // ---- ServerLinkInterface
    void SetStatusText(const wxString& text) override { m_strStatusText = text; }
    bool Show(bool show = true) override { return wxDialog::Show(show); }
    void Update() override { wxDialog::Update(); }
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override
    {
        wxDialog::Refresh(eraseBackground, rect);
    }
    bool Hide() override;

    // One step of the scrolling text (the timer's tick); the whole window is refreshed when asked.
    void AdvanceScroll(bool refreshAll);

    const wxString& GetStatusText() const { return m_strStatusText; }
    const wxString& GetScrollingText() const { return m_strScrollText; }
    const wxImage& GetBackgroundPicture() const { return m_picture; }
    int GetScrollOffset() const { return m_scrollOffset; }
    int GetTextHeight() const { return m_textHeight; }
    bool IsScrolling() const { return m_pScrollTimer && m_pScrollTimer->IsRunning(); }

    // The picture: the readable JPEG file in the current folder, else the built-in one. `screen` (may be null)
    // receives the built-in picture for the screen when it was drawn ahead.
    static wxImage LoadBackgroundPicture(qel::platform::ScreenPicture* screen = nullptr);
    // Draws the built-in picture on a thread of its own, beside the toolkit's start, for the splash to take.
    static void StartDrawingBuiltInPicture();
    // Waits for that drawing (GUI thread): the built-in pictures share their tables, so that the window's own
    // pictures are drawn only after it.
    static void FinishDrawingBuiltInPicture();

private:
    void OnPaint(wxPaintEvent& event);
    const wxBitmap& PreparedPicture();
    void OnLeftDown(wxMouseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void DrawScrollArea(wxDC& dc);
    void WrapScrollingText(wxDC& dc);

    wxRect m_scrollRect { 110, 200, 241, 101 };
    wxString m_strScrollText;
    wxColour m_textColour { 50, 50, 50 };
    wxImage m_picture;
    qel::platform::ScreenPicture m_screenPicture; // the built-in picture drawn ahead, made for the screen then
    wxBitmap m_background; // else the picture as the window system draws it, made at the first paint
    int m_textHeight = -1;
    int m_scrollOffset = 0;
    int m_scrollGap = kScrollGap;
    wxString m_strWrappedText; // the scrolling text broken into lines of the scroll area's width
    std::unique_ptr<ScrollTextTimer> m_pScrollTimer;
    bool m_bScrolling = false;
    wxString m_strStatusText;
};
