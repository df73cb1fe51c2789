/*
 * Chooses an owner window, centres the dialog's rectangle over the owner's in screen coordinates,
 * then clamps the result to the client area of the owner's display. The dialog's current size
 * enters the calculation, so it must be laid out and sized before the call.
 */
#include "controls/DialogPlacement.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace {

wxWindow* OwnerOf(wxTopLevelWindow* dialog)
{
    auto* parent
        = dialog->GetParent() ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(dialog->GetParent())) : nullptr;
    // A hidden or iconized parent gives no useful rectangle to centre over, so the search moves
    // on.
    if (parent && parent->IsShownOnScreen() && !parent->IsIconized())
        return parent;
    wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (main && main != dialog && main->IsShownOnScreen())
        return main;
    return nullptr;
}

} // namespace

void CentreOnOwner(wxTopLevelWindow* dialog)
{
    if (!dialog)
        return;
    wxWindow* owner = OwnerOf(dialog);
    if (!owner) {
        dialog->CentreOnScreen(wxBOTH);
        return;
    }
    const wxRect over = owner->GetScreenRect();
    const wxSize size = dialog->GetSize();
    const int index = wxDisplay::GetFromWindow(owner);
    const wxRect screen = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    // An owner at 100 and 800 wide with a 300 wide dialog gives 100 + 250 = 350.
    int x = over.x + (over.width - size.x) / 2;
    int y = over.y + (over.height - size.y) / 2;
    // Keep the title bar reachable: never past the screen's right or bottom edge, never above or left of it.
    x = std::max(screen.x, std::min(x, screen.GetRight() + 1 - size.x));
    // GetBottom is inclusive, hence the + 1. The outer max wins for a dialog taller than the
    // screen, so its top stays visible.
    y = std::max(screen.y, std::min(y, screen.GetBottom() + 1 - size.y));
    dialog->Move(x, y);
}
