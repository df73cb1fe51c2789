#include "core/WindowTree.h"

#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/window.h>

namespace {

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
    if (window->GetFont().GetWeight() == wxFONTWEIGHT_BOLD)
        window->SetFont(font.Bold());
    else
        window->SetFont(font);
}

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
    if (!sizer->IsEmpty())
        sizer->Clear(true);
    bool removed = false;
    if (parent)
        removed = parent->Remove(sizer); // deletes the sizer as well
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
    return FindSizerOfWindow(control->GetParent()->GetSizer(), control);
}

bool RemoveSizerOfControl(wxWindow* parent, long id)
{
    wxSizer* sizer = FindSizerOfControl(parent, id);
    return RemoveSizer(sizer);
}

int RelayoutScrolledPage(wxWindow* page)
{
    if (!page)
        return 0;
    page->InvalidateBestSize();
    wxWindow* host = ScrolledHostOf(page);
    if (!host) {
        page->Layout();
        return 1;
    }
    host->Layout();
    wxScrollHelper* scroller = dynamic_cast<wxScrollHelper*>(host);
    scroller->SetScrollbars(0, 1, 0, page->GetSize().GetHeight() + 1, 0, 0);
    scroller->SetScrollRate(0, 20);
    return 1;
}
