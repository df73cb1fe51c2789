#include "core/WindowTree.h"

#include "Platform/theme/WidgetStyle.h"

#include <wx/bookctrl.h>
#include <wx/control.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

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

// Reads the font a window was given (by SetFont or by inheritance) without asking the toolkit: the
// window's GetFont() falls back to the toolkit's default attributes, a costly round trip, where none was
// given. Invalid when the window shows the toolkit's default font.
struct GivenFont : wxWindow {
    static const wxFont& Of(const wxWindow& window) { return window.*(&GivenFont::m_font); }
};

// The toolkit's default font of a kind of window, asked for once per kind while the program runs: asking costs the
// toolkit a style of its own for the widget, and every page built later asks about the same kinds again. A kind is
// the window's class and style (a multi-line text control is another widget than a single-line one), its parent's
// class (the toolkit's style rules may depend on where a widget sits), the fonts given to the windows it sits in (the
// toolkit hands a font set on a window down to the widgets inside it) and the desktop's look (its font and theme,
// which may change while the program runs).
class ToolkitFontCache {
public:
    static const wxFont& DefaultFontOf(const wxWindow& window)
    {
        // Never destroyed: its fonts would outlive the toolkit at the program's end.
        static auto* cache = new ToolkitFontCache;
        return cache->Find(window);
    }

private:
    using Key = std::tuple<std::type_index, long, std::type_index, wxString>;

    const wxFont& Find(const wxWindow& window)
    {
        const unsigned generation = Platform::DesktopLookGeneration();
        if (generation != m_generation) {
            m_fonts.clear();
            m_generation = generation;
        }
        const wxWindow* parent = window.GetParent();
        const Key key { typeid(window), window.GetWindowStyleFlag(), parent ? typeid(*parent) : typeid(nullptr),
            FontsGivenAbove(window) };
        auto found = m_fonts.find(key);
        if (found == m_fonts.end())
            found = m_fonts.emplace(key, window.GetFont()).first;
        return found->second;
    }

    // The fonts given to the windows the window sits in, nearest first; a font given again further up hands down
    // nothing else, and is left out (so that the same kind of window is asked for once at every depth of a page).
    static wxString FontsGivenAbove(const wxWindow& window)
    {
        wxString fonts;
        const wxFont* last = nullptr;
        wxString lastDescription;
        for (const wxWindow* above = window.GetParent(); above; above = above->GetParent()) {
            const wxFont& given = GivenFont::Of(*above);
            if (!given.IsOk() || (last && given.IsSameAs(*last)))
                continue;
            last = &given;
            wxString description = given.GetNativeFontInfoDesc();
            if (description == lastDescription)
                continue;
            fonts << description << '|';
            lastDescription = std::move(description);
        }
        return fonts;
    }

    std::map<Key, wxFont> m_fonts;
    unsigned m_generation = 0;
};

// The font a window shows now: the one it was given, else the toolkit's default for its kind.
const wxFont& ShownFont(const wxWindow& window)
{
    const wxFont& given = GivenFont::Of(window);
    return given.IsOk() ? given : ToolkitFontCache::DefaultFontOf(window);
}

// Whether two fonts draw alike. wxFont's operator== also compares the fonts' pixel sizes, which it measures
// on a screen device context each time.
bool SameFont(const wxFont& a, const wxFont& b)
{
    if (a.IsSameAs(b))
        return true;
    if (!a.IsOk() || !b.IsOk())
        return a.IsOk() == b.IsOk();
    return a.GetUnderlined() == b.GetUnderlined() && a.GetStrikethrough() == b.GetStrikethrough()
        && a.GetNativeFontInfoDesc() == b.GetNativeFontInfoDesc();
}

// Windows are made later in panels, books, boxes and windows that already hold others; they take the font
// over from such a parent only when it was set there.
bool MayHoldWindowsLater(const wxWindow& window)
{
    if (!window.GetChildren().IsEmpty() || !window.IsKindOf(wxCLASSINFO(wxControl)))
        return true;
    return window.IsKindOf(wxCLASSINFO(wxBookCtrlBase)) || window.IsKindOf(wxCLASSINFO(wxStaticBox));
}

// A control that shows the toolkit's default font keeps showing it unchanged when that already is the font
// asked for; setting it again would only make the toolkit measure it again.
bool ShowsFontAlready(const wxWindow& window, const wxFont& wanted, const wxFont& shown)
{
    if (!SameFont(shown, wanted))
        return false;
    return GivenFont::Of(window).IsOk() || !MayHoldWindowsLater(window);
}

void SetFontOverTree(wxWindow* window, const wxFont& font)
{
    for (wxWindow* child : window->GetChildren())
        SetFontOverTree(child, font);
    const wxFont& shown = ShownFont(*window);
    const wxFont wanted = shown.GetWeight() == wxFONTWEIGHT_BOLD ? font.Bold() : font;
    if (ShowsFontAlready(*window, wanted, shown))
        return;
    window->SetFont(wanted);
}

// The window shows the toolkit's font while this lives, and its own font again afterwards.
class FontTakenAway {
public:
    FontTakenAway(wxWindow& window, const wxFont& font)
        : m_window(window)
        , m_font(font)
    {
        m_window.SetFont(wxNullFont);
    }
    ~FontTakenAway() { m_window.SetFont(m_font); }
    FontTakenAway(const FontTakenAway&) = delete;
    FontTakenAway& operator=(const FontTakenAway&) = delete;

private:
    wxWindow& m_window;
    const wxFont m_font;
};

// What a window made in a parent handing the font down would have taken over, given afterwards.
void GiveFontAsTakenOver(wxWindow* window, const wxFont& font)
{
    for (wxWindow* child : window->GetChildren())
        GiveFontAsTakenOver(child, font);
    if (GivenFont::Of(*window).IsOk())
        return;
    const bool textEntry = dynamic_cast<wxTextEntry*>(window) != nullptr;
    if (!textEntry && !MayHoldWindowsLater(*window) && SameFont(ToolkitFontCache::DefaultFontOf(*window), font))
        return;
    window->SetFont(font);
}

} // namespace

void BuildWithoutTakingFont(wxWindow* parent, const std::function<void()>& build)
{
    const wxFont font = parent ? GivenFont::Of(*parent) : wxNullFont;
    // Another font than the toolkit's, given afterwards, does not reach every widget's measurement at once (a check
    // box measures itself as with the toolkit's font until the toolkit has restyled it): such a font is taken over
    // while the windows are made.
    if (!font.IsOk() || !SameFont(font, wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT))) {
        build();
        return;
    }
    const wxWindowList& children = parent->GetChildren();
    const std::vector<wxWindow*> before(children.begin(), children.end());
    {
        // The parent has its font back however the building ends.
        const FontTakenAway away(*parent, font);
        build();
    }
    for (wxWindow* child : parent->GetChildren()) {
        if (std::find(before.begin(), before.end(), child) == before.end())
            GiveFontAsTakenOver(child, font);
    }
}

wxFont GivenFontOf(const wxWindow& window)
{
    return GivenFont::Of(window);
}

void SetFontRecursive(wxWindow* window, const wxFont& font)
{
    if (!window || !font.IsOk())
        return;
    SetFontOverTree(window, font);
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
