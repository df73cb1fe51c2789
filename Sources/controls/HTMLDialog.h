// A resizable dialog that shows a local HTML file (the support page of the Help menu). Escape closes it;
// links clicked in the page open in the system's web browser, never inside the dialog.
#pragma once

#include <wx/dialog.h>
#include <wx/html/htmlwin.h>

#include <functional>

// The HTML view of the dialog: asks its parent to close on Escape.
class QELHtmlView : public wxHtmlWindow {
public:
    QELHtmlView(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxHW_SCROLLBAR_AUTO, const wxString& name = wxT("htmlWindow"));

private:
    void OnKeyUp(wxKeyEvent& event);

    wxWindow* m_closeTarget;
};

// True for the addresses a click may hand to the web browser (http, https and mailto).
bool IsBrowserAddress(const wxString& address);

class HTMLDialog : public wxDialog {
public:
    static constexpr int kHtmlViewId = 2928;

    HTMLDialog(const wxString& filePath, wxWindow* parent, wxWindowID id = wxID_ANY,
        const wxString& title = wxEmptyString, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxSize(610, 410), long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);

    QELHtmlView* GetHtmlView() const { return m_view; }

    // What a clicked link calls; the desktop's default-application launcher unless replaced.
    using BrowserFunction = std::function<bool(const wxString&)>;
    static void SetBrowserFunction(BrowserFunction open);

private:
    void OnLinkClicked(wxHtmlLinkEvent& event);

    QELHtmlView* m_view = nullptr;
};
