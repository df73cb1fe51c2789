// The preview toolbar: zoom field, layout tools, cross-hair switch, page navigation and the view buttons under the
// preview canvas. It holds no logic of its own; the frame finds its controls by window id.
#include "shell/MainFrame.h"

#include <wx/sizer.h>

wxSizer* MainFrame::CreatePreviewToolBar(wxWindow* parent, bool fit, bool setSizer)
{
    auto* topSizer = new wxBoxSizer(wxHORIZONTAL);
    if (setSizer) {
        parent->SetSizer(topSizer);
        if (fit)
            topSizer->SetSizeHints(parent);
    }
    return topSizer;
}
