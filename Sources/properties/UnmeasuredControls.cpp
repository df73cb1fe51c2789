/*
 * Suppresses a label's self-sizing by raising wxST_NO_AUTORESIZE around each text or font change
 * until the first DoSetSize, after which changes go straight to wxStaticText.
 */
#include "properties/UnmeasuredControls.h"

PlacedLabel::PlacedLabel(wxWindow* parent, int id, const wxString& text, const wxSize& made, long style)
    : wxStaticText(parent, id, text, wxDefaultPosition, made, style | wxST_NO_AUTORESIZE)
{
    // Only the base constructor needed the extra flag; left on, it would stop a placed label from
    // resizing.
    SetWindowStyleFlag(style);
}

template <class Change> void PlacedLabel::Unplaced(Change change)
{
    // Read at each call, so a caller's own wxST_NO_AUTORESIZE survives the restore.
    const long style = GetWindowStyleFlag();
    SetWindowStyleFlag(style | wxST_NO_AUTORESIZE);
    change();
    SetWindowStyleFlag(style);
}

void PlacedLabel::SetLabel(const wxString& text)
{
    if (m_placed) {
        wxStaticText::SetLabel(text);
        return;
    }
    Unplaced([&] { wxStaticText::SetLabel(text); });
    // Otherwise the layout could reuse a size cached for the old text.
    InvalidateBestSize();
}

bool PlacedLabel::SetFont(const wxFont& font)
{
    if (m_placed)
        return wxStaticText::SetFont(font);
    bool changed = false;
    // A new font has the best size forgotten already.
    Unplaced([&] { changed = wxStaticText::SetFont(font); });
    return changed;
}

void PlacedLabel::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    // Even a pure move counts, and nothing resets this.
    m_placed = true;
    wxStaticText::DoSetSize(x, y, width, height, sizeFlags);
}
