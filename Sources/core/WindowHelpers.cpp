/*
 * Helpers that search and change window and sizer trees, recompute a scrolled page, combine
 * bitmaps and run the colour dialog. The sizer functions build on each other: a control id leads
 * to its window, then to the sizer holding it, and RemoveSizer finds that sizer's parent before
 * destroying the contents. The colour functions copy the caller's colours into dialog data and
 * back again after OK.
 */
#include "core/WindowHelpers.h"

#include "core/clMainFrameInterface.h"

#include <wx/colordlg.h>
#include <wx/image.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/window.h>

namespace {

// Windows directly in the sizer win over nested ones, and the search goes just one level down. A
// sizer whose windows lie deeper gives nullptr.
wxWindow* FirstWindowOf(wxSizer* sizer)
{
    for (wxSizerItem* item : sizer->GetChildren())
        if (item->IsWindow())
            return item->GetWindow();
    for (wxSizerItem* item : sizer->GetChildren())
        if (item->IsSizer())
            for (wxSizerItem* inner : item->GetSizer()->GetChildren())
                if (inner->IsWindow())
                    return inner->GetWindow();
    return nullptr;
}

// The scrolled window a page lives in: its grandparent first, then its parent.
wxWindow* ScrolledHostOf(wxWindow* page)
{
    wxWindow* parent = page->GetParent();
    wxWindow* grandparent = parent ? parent->GetParent() : nullptr;
    // wxScrollHelper is a mix-in beside the window class, not a wxWindow, so a dynamic_cast is
    // needed to ask whether a window scrolls.
    if (grandparent && dynamic_cast<wxScrollHelper*>(grandparent))
        return grandparent;
    if (parent && dynamic_cast<wxScrollHelper*>(parent))
        return parent;
    return nullptr;
}

} // namespace

void SetFontRecursive(wxWindow* window, const wxFont& font)
{
    if (!window || !font.IsOk())
        return;
    for (wxWindow* child : window->GetChildren())
        SetFontRecursive(child, font);
    // A bold window gets the bold variant of the new font, so headings keep their emphasis.
    if (window->GetFont().GetWeight() == wxFONTWEIGHT_BOLD)
        window->SetFont(font.Bold());
    else
        window->SetFont(font);
}

// Searches depth first and returns the direct parent of child. If child is the starting sizer
// itself, the result is nullptr, since only items below it are compared.
wxSizer* FindParentSizer(wxSizer* sizer, wxSizer* child)
{
    if (!sizer || !child)
        return nullptr;
    for (wxSizerItem* item : sizer->GetChildren()) {
        if (!item->IsSizer())
            continue;
        if (item->GetSizer() == child)
            return sizer;
        if (wxSizer* found = FindParentSizer(item->GetSizer(), child))
            return found;
    }
    return nullptr;
}

wxSizer* FindSizerOfWindow(wxSizer* sizer, wxWindow* window)
{
    if (!sizer || !window)
        return nullptr;
    for (wxSizerItem* item : sizer->GetChildren()) {
        if (item->IsWindow() && item->GetWindow() == window)
            return sizer;
        if (item->IsSizer())
            if (wxSizer* found = FindSizerOfWindow(item->GetSizer(), window))
                return found;
    }
    return nullptr;
}

wxSizer* FindParentSizerOf(wxSizer* sizer)
{
    if (!sizer)
        return nullptr;
    // The route to the parent goes through a window: its parent window's top sizer is where the
    // search downwards starts.
    wxWindow* window = FirstWindowOf(sizer);
    if (!window || !window->GetParent())
        return nullptr;
    return FindParentSizer(window->GetParent()->GetSizer(), sizer);
}

bool RemoveSizer(wxSizer*& sizer)
{
    if (!sizer)
        return false;
    // The parent is found through the sizer's windows, so it has to be found before they go.
    wxSizer* parent = FindParentSizerOf(sizer);
    // Clear(true) destroys the windows in the sizer too, not just their layout items.
    if (!sizer->IsEmpty())
        sizer->Clear(true);
    bool removed = false;
    if (parent)
        removed = parent->Remove(sizer); // deletes the sizer as well
    // Cleared on both paths so that the caller cannot go on using a deleted sizer. If no parent
    // was found, the sizer has only been emptied and the result is false.
    sizer = nullptr;
    return removed;
}

wxSizer* FindSizerOfControl(wxWindow* parent, long id)
{
    if (!parent)
        return nullptr;
    wxWindow* control = parent->FindWindow(id);
    if (!control || !control->GetParent())
        return nullptr;
    // The control may sit in a panel below parent, so the search starts from the sizer of its own
    // parent window.
    return FindSizerOfWindow(control->GetParent()->GetSizer(), control);
}

// Takes away everything in the control's sizer, including the other controls that share it.
bool RemoveSizerOfControl(wxWindow* parent, long id)
{
    wxSizer* sizer = FindSizerOfControl(parent, id);
    return RemoveSizer(sizer);
}

int RelayoutScrolledPage(wxWindow* page)
{
    if (!page)
        return 0;
    // Drops the cached best size first, so that the layout below measures the page's present
    // contents.
    page->InvalidateBestSize();
    wxWindow* host = ScrolledHostOf(page);
    if (!host) {
        page->Layout();
        return 1;
    }
    host->Layout();
    wxScrollHelper* scroller = dynamic_cast<wxScrollHelper*>(host);
    // The host is laid out before this, so the page height is current. One unit is one pixel here,
    // so a page 500 high gives a scroll range of 501. SetScrollRate must follow, as this call sets
    // the step to 1 pixel and the wanted step is 20.
    scroller->SetScrollbars(0, 1, 0, page->GetSize().GetHeight() + 1, 0, 0);
    scroller->SetScrollRate(0, 20);
    return 1;
}

wxBitmap CreateBitmapWithAlphaMask(const wxBitmap& image, const wxBitmap& mask)
{
    if (!image.IsOk() || !mask.IsOk())
        return wxNullBitmap;
    wxImage picture = image.ConvertToImage();
    const wxImage alpha = mask.ConvertToImage();
    if (!picture.IsOk() || !alpha.IsOk() || picture.GetSize() != alpha.GetSize())
        return wxNullBitmap;
    // SetAlpha needs an alpha channel to write to. One already present is overwritten pixel by
    // pixel with the mask's red value, where 0 is transparent and 255 opaque.
    if (!picture.HasAlpha())
        picture.InitAlpha();
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetAlpha(x, y, alpha.GetRed(x, y));
    return wxBitmap(picture);
}

wxColourData MakeColourData(const wxColour& colour, const std::vector<wxColour>& customColours)
{
    wxColourData data;
    data.SetChooseFull(true);
    for (size_t i = 0; i < customColours.size() && i < kCustomColourCount; ++i)
        data.SetCustomColour(static_cast<int>(i), customColours[i]);
    if (colour.IsOk())
        data.SetColour(colour);
    return data;
}

void TakeChosenColour(const wxColourData& chosen, wxColour& colour, std::vector<wxColour>& customColours)
{
    colour = chosen.GetColour();
    std::vector<wxColour> kept;
    // Empty slots are skipped, so the kept colours move together: colours in slots 0 and 5 come
    // back in slots 0 and 1 the next time.
    for (int i = 0; i < static_cast<int>(kCustomColourCount); ++i)
        if (chosen.GetCustomColour(i).IsOk())
            kept.push_back(chosen.GetCustomColour(i));
    customColours = std::move(kept);
}

int ChooseColour(wxColour& colour, std::vector<wxColour>& customColours)
{
    wxColourData data = MakeColourData(colour, customColours);
    wxWindow* parent = g_pMainFrameInterface ? g_pMainFrameInterface->GetFrameWindow() : nullptr;
    wxColourDialog dialog(parent, &data);
    dialog.Centre(wxBOTH);
    if (g_pMainFrameInterface)
        g_pMainFrameInterface->BeginBusy();
    // Cancelling leaves both arguments as they were. The return value is 0 either way, so it does
    // not tell the two apart.
    if (dialog.ShowModal() == wxID_OK)
        TakeChosenColour(dialog.GetColourData(), colour, customColours);
    if (g_pMainFrameInterface)
        g_pMainFrameInterface->EndBusy();
    return 0;
}
