// A text label that can carry a link target: underlined while the pointer is over it, a click opens a web
// address through the main frame's document opener and anything else (a file or folder) in the file browser.
// Built on the generic static text, which has a window of its own and so gets the mouse.
#pragma once

#include <wx/generic/stattextg.h>

#include <functional>

// True when the target is opened as a web address rather than shown in the file browser.
bool IsWebAddressTarget(const wxString& target);

class FrameDialogs;

class clStaticTextOptionalURL : public wxGenericStaticText {
public:
    // frame: opens a web address the label links to; without it a click does nothing.
    clStaticTextOptionalURL(wxWindow* parent, wxWindowID id, const wxString& label, FrameDialogs* frame,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        bool paintItself = false, const wxString& name = wxT("staticText"));

    // An empty target makes a plain label.
    void SetURL(const wxString& target);
    const wxString& GetURL() const { return m_target; }

    // What a click on a file or folder target calls; the core's file-browser reveal unless replaced.
    using RevealFunction = std::function<bool(const wxString&)>;
    static void SetRevealFunction(RevealFunction reveal);

private:
    void SetUnderlined(bool underlined);
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    FrameDialogs* m_frame;
    wxString m_target;
    bool m_paintItself = false;
};
