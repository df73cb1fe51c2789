// The five operations through which the start-up messages reach the splash screen (and the about box, which is
// the same window).
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class ServerLinkInterface {
public:
    virtual ~ServerLinkInterface() = default;
    virtual void SetStatusText(const wxString& text) = 0;
    virtual bool Show(bool show) = 0;
    // Repaints now what is invalid.
    virtual void Update() = 0;
    // Invalidates the rectangle, or the whole window without one.
    virtual void Refresh(bool eraseBackground, const wxRect* rect) = 0;
    // Hides the window unless it is shown modally.
    virtual bool Hide() = 0;
};
