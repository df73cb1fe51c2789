// Labels a window shows narrower or lower than their text needs: the check behind "no text is cut".
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qeltest {

// Every label on screen under root (static texts, buttons, check boxes, radio buttons) whose shown size is
// smaller than its best size: "id 'label' shown WxH, needs WxH", one line each.
inline std::vector<std::string> CutLabels(wxWindow* root)
{
    std::vector<std::string> cut;
    std::function<void(wxWindow*)> visit = [&](wxWindow* window) {
        for (wxWindow* child : window->GetChildren()) {
            if (!child->IsShownOnScreen() || child->IsTopLevel())
                continue;
            const bool labelled = dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxButton*>(child)
                || dynamic_cast<wxCheckBox*>(child) || dynamic_cast<wxRadioButton*>(child);
            const wxSize shown = child->GetSize();
            wxSize best = child->GetBestSize();
            // A button's best width includes the toolkit's default minimum (85 px in GTK); what must fit is its
            // text and a little padding ("+" in a 40 px button is whole).
            if (dynamic_cast<wxButton*>(child))
                best.x = std::min(best.x, child->GetTextExtent(child->GetLabel()).x + 12);
            if (labelled && !child->GetLabel().empty() && (shown.x < best.x || shown.y < best.y)) {
                cut.push_back(std::to_string(child->GetId()) + " '" + std::string(child->GetLabel().utf8_str())
                    + "' shown " + std::to_string(shown.x) + "x" + std::to_string(shown.y) + ", needs "
                    + std::to_string(best.x) + "x" + std::to_string(best.y));
            }
            visit(child);
        }
    };
    visit(root);
    return cut;
}

inline std::string JoinedLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

} // namespace qeltest
