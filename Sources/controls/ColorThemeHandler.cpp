#include "controls/ColorThemeHandler.h"

#include "Platform/theme/WidgetStyle.h"
#include "controls/clListBook.h"
#include "core/FrameTopics.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/splitter.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

namespace {

constexpr long kRoleMask = 0x1600;

// The kinds of native controls that GTK draws itself; the engine recolours them through their style sheet.
enum class NativeKind {
    None,
    Label,
    CheckBox,
    RadioButton,
    StaticBitmap,
    Slider,
    StaticLine,
    Notebook,
    Text,
    Choice,
    ToolBar
};

template <class T> bool IsA(const wxWindow* window)
{
    return dynamic_cast<const T*>(window) != nullptr;
}

// In the order the classes are asked: the first that matches gives the kind.
struct NativeKindTest {
    bool (*matches)(const wxWindow*);
    NativeKind kind;
};

constexpr NativeKindTest kNativeKindTests[] = {
    { IsA<wxCheckBox>, NativeKind::CheckBox },
    { IsA<wxRadioButton>, NativeKind::RadioButton },
    { IsA<wxStaticText>, NativeKind::Label },
    { IsA<wxSlider>, NativeKind::Slider },
    { IsA<wxStaticBitmap>, NativeKind::StaticBitmap },
    { IsA<wxStaticLine>, NativeKind::StaticLine },
    { IsA<wxNotebook>, NativeKind::Notebook },
    { IsA<wxTextCtrl>, NativeKind::Text },
    { IsA<wxChoice>, NativeKind::Choice },
    { IsA<wxToolBar>, NativeKind::ToolBar },
};

NativeKind NativeKindOf(const wxWindow* window)
{
    for (const NativeKindTest& test : kNativeKindTests) {
        if (test.matches(window))
            return test.kind;
    }
    return NativeKind::None;
}

wxString Css(const wxColour& colour)
{
    return wxString::Format("rgb(%d,%d,%d)", colour.Red(), colour.Green(), colour.Blue());
}

// The style sheet that gives a native control the theme's colours (type 1 to 10 and a role required).
wxString NativeThemeCss(NativeKind kind, int type, long role, const wxColour& a, const wxColour& b)
{
    ThemeColourSet set;
    wxColour* c = set.colours;
    ColorThemeHandler::GetThemeColours(
        type, role, &set.style, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7], &c[8]);
    const wxString gradient = wxString::Format("linear-gradient(to bottom, %s, %s)", Css(a), Css(b));
    switch (kind) {
    case NativeKind::Label:
        return "label { background-color: transparent; } label:disabled { color: " + Css(c[5]) + "; }";
    case NativeKind::CheckBox:
    case NativeKind::RadioButton: {
        const wxString node = kind == NativeKind::CheckBox ? "checkbutton" : "radiobutton";
        const wxString indicator = kind == NativeKind::CheckBox ? "check" : "radio";
        // Only the empty box takes the input-field colour: a ticked box keeps the toolkit's mark and fill.
        return node + " { background-color: transparent; } " + node + " " + indicator
            + ":not(:checked):not(:disabled) { background-image: none; background-color: " + Css(c[6]) + "; }";
    }
    case NativeKind::StaticBitmap:
        return "image { background-color: transparent; }";
    case NativeKind::Slider:
        return "scale { background-color: transparent; }";
    case NativeKind::StaticLine:
        return "separator { background-color: " + Css(c[1]) + "; }";
    case NativeKind::Notebook:
        return "notebook > header { background-image: " + gradient + "; background-color: " + Css(a)
            + "; border-color: " + Css(c[2]) + "; } notebook > header tab { color: black; } "
            + "notebook > header tab:checked { background-image: none; background-color: " + Css(c[8])
            + "; } notebook > stack { background-color: " + Css(b) + "; }";
    case NativeKind::Text:
        return "entry { background-image: none; background-color: " + Css(c[6]) + "; }";
    case NativeKind::Choice:
        return "combobox button { background-image: none; background-color: " + Css(c[6]) + "; }";
    case NativeKind::ToolBar:
        // The toolbar's own gradient, not a slice of its parent's; flat tools light up in the highlight colour.
        return "toolbar { background-image: linear-gradient(to bottom, " + Css(c[0]) + ", " + Css(c[1])
            + "); background-color: " + Css(c[0]) + "; border-style: none; } toolbar toolbutton > button { "
            + "background-image: none; background-color: transparent; border-color: transparent; box-shadow: none; } "
            + "toolbar toolbutton > button:hover { background-color: " + Css(c[8]) + "; border-color: " + Css(c[2])
            + "; } toolbar toolbutton > button:active { background-color: " + Css(c[7]) + "; }";
    case NativeKind::None:
        break;
    }
    return wxString();
}

// The theme's gradient over the window's own client size, as for a window that is its own ancestor.
void OwnGradientColours(const wxWindow* window, int type, long role, wxColour* a, wxColour* b)
{
    int code = 0;
    wxColour c0(*wxWHITE), c1(*wxLIGHT_GREY);
    ColorThemeHandler::GetThemeColours(
        type, role, &code, &c0, &c1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (code == 0)
        return;
    const bool vertical = code != 3 && code != 4;
    const int extent = vertical ? window->GetClientSize().y : window->GetClientSize().x;
    const bool reversed = code == 1 || code == 3;
    const wxColour& from = reversed ? c1 : c0;
    const wxColour& to = reversed ? c0 : c1;
    *a = GradientSliceColour(from, to, 0, extent);
    *b = GradientSliceColour(from, to, extent, extent);
}

// The style sheet of a native control for the current theme and the control's role and place; the gradient slice
// behind it comes from its ancestors. A notebook's header takes the gradient of the notebook itself instead: a
// sheet is given once, when the notebook is themed, and the slice would be the one behind the notebook at that
// moment. A page themed with its window is themed before any of it is laid out, one built after the window shows
// is themed before its own layout, and the same notebook would show its header shaded in one case and flat in
// the other.
wxString NativeThemeCssFor(wxWindow* window, NativeKind kind, int type, long role)
{
    wxColour a(*wxWHITE), b(*wxLIGHT_GREY);
    if (kind == NativeKind::Notebook)
        OwnGradientColours(window, type, role, &a, &b);
    else
        GetGradientColours(window, window->GetPosition().x, window->GetPosition().y, window->GetClientSize().x,
            window->GetClientSize().y, nullptr, &a, &b);
    return NativeThemeCss(kind, type, role, a, b);
}

// Native controls are drawn by the toolkit: they take the theme through a style sheet of their own, given when they
// are themed and again on every theme change (RefreshNativeControls).
void ThemeNativeControl(wxWindow* window, NativeKind kind)
{
    const int type = CurrentThemeType(window);
    const long role = GetThemeRole(window);
    if (type < 1 || type > 10 || role == 0)
        return;
    // A background colour set through the toolkit covers a notebook's header whatever its style sheet says; the
    // sheet gives the header and the page area their theme colours instead.
    if (kind == NativeKind::Notebook && window->UseBgCol())
        window->SetBackgroundColour(wxNullColour);
    Platform::SetWidgetStyleSheet(window->GetHandle(), NativeThemeCssFor(window, kind, type, role).ToStdString());
}

void DoNothingOnErase(wxEraseEvent&)
{
}

bool IsThin(const wxWindow* window)
{
    const wxSize size = window->GetSize();
    const int w = size.x, h = size.y;
    const bool themed = (w > 5 && h > 5) || (w <= 5 && h <= 5) || w == 0;
    return !themed;
}

// The theme's handlers, each bound at most once to a window.
enum ThemeHandler : int { kThemedPaintHandler = 1, kBackgroundPaintHandler, kEraseHandler, kForgetHandler };

// Which windows carry which of the theme's handlers. A window is themed again at every pass over its tree; to
// unbind a handler and bind it again would leave an empty slot in the window's table of handlers that wx clears
// only at the window's next event, and a size event that nests into the same window meanwhile (a page that
// relays itself out from its own size handler) trips wx's check on that clean-up. The record goes with the window.
std::set<std::pair<const wxWindow*, int>>& BoundThemeHandlers()
{
    static std::set<std::pair<const wxWindow*, int>> bound;
    return bound;
}

void ForgetWindowWhenDestroyed(wxWindow* window)
{
    if (!BoundThemeHandlers().emplace(window, kForgetHandler).second)
        return;
    window->Bind(wxEVT_DESTROY, [window](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() != window)
            return;
        auto& bound = BoundThemeHandlers();
        bound.erase(bound.lower_bound({ window, std::numeric_limits<int>::min() }),
            bound.upper_bound({ window, std::numeric_limits<int>::max() }));
    });
}

template <class Handler, class Event>
void BindOnce(wxWindow* window, const wxEventTypeTag<Event>& type, Handler h, ThemeHandler which)
{
    if (!BoundThemeHandlers().emplace(window, which).second)
        return;
    ForgetWindowWhenDestroyed(window);
    window->Bind(type, h);
}

int ClampChannel(int value)
{
    return std::min(255, std::max(0, value));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

ColorThemeHandler::ColorThemeHandler()
    : m_themedClasses { "wxControl", "wxGrid", "wxStaticText", "wxCheckBox", "wxRadioButton", "wxNotebook",
        "wxStaticLine", "wxTextCtrl", "wxChoice" }
{
}

ColorThemeHandler::~ColorThemeHandler() = default;

void ColorThemeHandler::GetThemeColours(int type, long role, int* style, wxColour* c0, wxColour* c1, wxColour* c2,
    wxColour* c3, wxColour* c4, wxColour* c5, wxColour* c6, wxColour* c7, wxColour* c8)
{
    if (type < 0 || type > 10 || (role & kRoleMask) == 0)
        return;
    if (type != 2 && type != 3)
        type = 1;
    const bool mainRole = role == 0x200;
    const bool containerRole = role == 0x1000;
    auto grey = [](int v) { return wxColour(v, v, v); };
    ThemeColourSet set;
    wxColour* c = set.colours;
    switch (type) {
    case 1:
        c[0] = grey(containerRole ? 240 : 235);
        c[1] = grey(mainRole ? 195 : containerRole ? 170 : 190);
        c[2] = grey(112);
        c[3] = grey(235);
        c[4] = grey(215);
        c[5] = grey(130);
        c[6] = grey(255);
        if (wxAppConsole::GetInstance() != nullptr && wxAppConsole::GetInstance()->IsGUI())
            c[7] = wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT);
        else
            c[7] = grey(227);
        c[8] = grey(255);
        break;
    case 2:
        c[0] = grey(210);
        c[1] = grey(containerRole ? 140 : 165);
        c[2] = grey(112);
        c[3] = grey(210);
        c[4] = grey(190);
        c[5] = grey(135);
        c[6] = grey(240);
        c[7] = wxColour(230, 239, 226);
        c[8] = grey(245);
        break;
    default:
        c[0] = grey(containerRole ? 190 : 185);
        c[1] = grey(containerRole ? 120 : 140);
        c[2] = grey(85);
        c[3] = grey(190);
        c[4] = grey(160);
        c[5] = grey(110);
        c[6] = grey(230);
        c[7] = wxColour(219, 215, 181);
        c[8] = grey(235);
        break;
    }
    wxColour* outputs[9] = { c0, c1, c2, c3, c4, c5, c6, c7, c8 };
    for (int i = 0; i < 9; ++i) {
        if (outputs[i] != nullptr)
            *outputs[i] = c[i];
    }
    if (style != nullptr)
        *style = set.style;
}

bool ColorThemeHandler::IsExcludedId(int id) const
{
    return std::find(m_excludedIds.begin(), m_excludedIds.end(), id) != m_excludedIds.end();
}

bool ColorThemeHandler::IsContainerWindow(const wxWindow* window) const
{
    if (window == nullptr)
        return false;
    const int id = window->GetId();
    if (std::find(m_backgroundIds.begin(), m_backgroundIds.end(), id) != m_backgroundIds.end())
        return true;
    for (const wxString& name : m_themedClasses) {
        const wxClassInfo* info = wxClassInfo::FindClass(name);
        if (info != nullptr && window->IsKindOf(info))
            return false;
    }
    return !IsExcludedId(id);
}

void ColorThemeHandler::ApplyToWindowTree(wxWindow* window, long role)
{
    if (window == nullptr)
        return;
    // The list is copied: theming must not be disturbed by children that come or go meanwhile.
    const wxWindowList children = window->GetChildren();
    for (wxWindow* child : children)
        ApplyToTreeChild(child, role);
    ThemeWindowItself(window, role);
}

void ColorThemeHandler::ApplyToTreeChild(wxWindow* child, long role)
{
    // Top-level windows (dialogs kept as children of the frame) are themed on their own.
    if (child->IsTopLevel())
        return;
    const bool control = dynamic_cast<wxControl*>(child) != nullptr;
    if (IsContainerWindow(child) || control)
        ApplyToWindowTree(child, role);
}

void ColorThemeHandler::ThemeWindowItself(wxWindow* window, long role)
{
    if (IsContainerWindow(window)) {
        if (IsThin(window))
            return;
        AddThemeRole(window, role);
        BindOnce(window, wxEVT_PAINT, &ColorThemeHandler::OnThemedPaint, kThemedPaintHandler);
        BindOnce(window, wxEVT_ERASE_BACKGROUND, &DoNothingOnErase, kEraseHandler);
        return;
    }
    if (IsExcludedId(window->GetId()))
        return;
    const NativeKind kind = NativeKindOf(window);
    switch (kind) {
    case NativeKind::CheckBox:
    case NativeKind::RadioButton:
    case NativeKind::Label:
    case NativeKind::Slider:
    case NativeKind::StaticBitmap:
    case NativeKind::StaticLine:
    case NativeKind::Notebook:
    case NativeKind::Text:
    case NativeKind::Choice:
        AddThemeRole(window, role);
        ThemeNativeControl(window, kind);
        break;
    default:
        break;
    }
}

void ColorThemeHandler::ApplyThemeBackground(wxWindow* window, long role)
{
    if (window == nullptr)
        return;
    AddThemeRole(window, role);
    if (auto* toolBar = dynamic_cast<wxToolBar*>(window)) {
        toolBar->SetWindowStyleFlag(toolBar->GetWindowStyleFlag() | wxTB_NODIVIDER | wxTB_FLAT);
        ThemeNativeControl(toolBar, NativeKind::ToolBar);
        return;
    }
    BindOnce(window, wxEVT_PAINT, &ColorThemeHandler::OnThemedBackgroundPaint, kBackgroundPaintHandler);
    BindOnce(window, wxEVT_ERASE_BACKGROUND, &DoNothingOnErase, kEraseHandler);
}

void ColorThemeHandler::ApplyToControl(wxWindow* window, long role)
{
    if (window == nullptr)
        return;
    AddThemeRole(window, role);
    if (dynamic_cast<clListView*>(window) != nullptr) {
        BindOnce(window, wxEVT_PAINT, &ColorThemeHandler::OnThemedPaint, kThemedPaintHandler);
        BindOnce(window, wxEVT_ERASE_BACKGROUND, &DoNothingOnErase, kEraseHandler);
        return;
    }
    const NativeKind kind = NativeKindOf(window);
    if (kind != NativeKind::None)
        ThemeNativeControl(window, kind);
}

void ColorThemeHandler::OnThemedPaint(wxPaintEvent& event)
{
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    // The splitter draws its own sash in its background colour; the gradient would hide it.
    if (window == nullptr || dynamic_cast<const wxSplitterWindow*>(window) != nullptr) {
        event.Skip();
        return;
    }
    const int type = CurrentThemeType(window);
    const long role = GetThemeRole(window);
    if (type < 0 || type > 10 || role == 0) {
        event.Skip();
        return;
    }
    wxPaintDC dc(window);
    const wxSize size = window->GetClientSize();
    int style = 2;
    wxColour a(*wxWHITE), b(*wxLIGHT_GREY);
    GetGradientColours(window, window->GetPosition().x, window->GetPosition().y, size.x, size.y, &style, &a, &b);
    dc.GradientFillLinear(wxRect(0, 0, size.x, size.y), a, b, GradientDirection(style));
    if (auto* listView = dynamic_cast<clListView*>(window))
        listView->DrawPage(dc);
}

void ColorThemeHandler::OnThemedBackgroundPaint(wxPaintEvent& event)
{
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (window == nullptr) {
        event.Skip();
        return;
    }
    const int type = CurrentThemeType(window);
    const long role = GetThemeRole(window);
    if (type < 0 || type > 10 || role == 0) {
        event.Skip();
        return;
    }
    wxColour c0(*wxWHITE), c1(*wxLIGHT_GREY);
    GetThemeColours(type, role, nullptr, &c0, &c1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    wxPaintDC dc(window);
    const wxSize size = window->GetClientSize();
    dc.GradientFillLinear(wxRect(0, 0, size.x, size.y + 1), c0, c1, wxSOUTH);
    if (auto* listView = dynamic_cast<clListView*>(window))
        listView->DrawPage(dc);
}

void ColorThemeHandler::RefreshNativeControls(wxWindow* root)
{
    if (root == nullptr)
        return;
    const wxWindowList children = root->GetChildren();
    for (wxWindow* child : children)
        RefreshNativeControls(child);
    // Only themed native controls: containers are painted by our own handlers, which read the theme on every paint.
    if (GetThemeRole(root) == 0)
        return;
    const NativeKind kind = NativeKindOf(root);
    if (kind != NativeKind::None)
        ThemeNativeControl(root, kind);
}

// ---------------------------------------------------------------------------------------------------------------

long GetThemeRole(const wxWindow* window)
{
    return window == nullptr ? 0 : (window->GetExtraStyle() & kRoleMask);
}

void AddThemeRole(wxWindow* window, long role)
{
    if (window != nullptr)
        window->SetExtraStyle(window->GetExtraStyle() | role);
}

// The paint handlers run for any themed window, the toolkit's own included: the window's frame is found.
int CurrentThemeType(const wxWindow* window)
{
    FrameTheme* theme = FindFrameTopic<FrameTheme>(window);
    return theme == nullptr ? 0 : theme->GetColorThemeType();
}

wxColour GradientSliceColour(const wxColour& c0, const wxColour& c1, int position, int extent)
{
    if (extent <= 0)
        return c0;
    auto channel = [&](int from, int to) {
        return ClampChannel(from + static_cast<int>(static_cast<long long>(to - from) * position / extent));
    };
    return wxColour(channel(c0.Red(), c1.Red()), channel(c0.Green(), c1.Green()), channel(c0.Blue(), c1.Blue()));
}

void GetGradientColours(const wxWindow* window, int x, int y, int width, int height, int* style, wxColour* a,
    wxColour* b, wxColour* c2, wxColour* c3, wxColour* c4, wxColour* c5, wxColour* c6, wxColour* c7, wxColour* c8)
{
    if (window == nullptr)
        return;
    const int type = CurrentThemeType(window);
    const long role = GetThemeRole(window);
    if (type > 10 || type < 0 || role == 0)
        return;
    wxColour c0(*wxWHITE), c1(*wxLIGHT_GREY);
    int code = 0;
    ColorThemeHandler::GetThemeColours(type, role, &code, &c0, &c1, c2, c3, c4, c5, c6, c7, c8);
    if (style != nullptr)
        *style = code;
    if (code == 0)
        return;

    // Walk up to the topmost ancestor of the same role; parents without a role only shift the offset.
    const wxWindow* ancestor = window;
    wxPoint offset(0, 0);
    wxPoint walked(x, y);
    const wxWindow* current = window;
    while (!current->IsTopLevel()) {
        const wxWindow* parent = current->GetParent();
        if (parent == nullptr)
            break;
        const long parentRole = GetThemeRole(parent);
        if (parentRole == 0) {
            if (parent->IsTopLevel())
                break;
            walked += parent->GetPosition();
            current = parent;
            continue;
        }
        if (parentRole != role)
            break;
        ancestor = parent;
        offset = walked;
        const wxWindow* grand = parent->GetParent();
        if (parent->IsTopLevel() || grand == nullptr || GetThemeRole(grand) != role)
            break;
        walked += parent->GetPosition();
        current = parent;
    }
    const bool vertical = code != 3 && code != 4;
    const int extent = vertical ? ancestor->GetClientSize().y : ancestor->GetClientSize().x;
    const int start = vertical ? offset.y : offset.x;
    const int end = start + (vertical ? height : width);
    const bool reversed = code == 1 || code == 3;
    const wxColour from = reversed ? c1 : c0;
    const wxColour to = reversed ? c0 : c1;
    if (a != nullptr)
        *a = GradientSliceColour(from, to, start, extent);
    if (b != nullptr)
        *b = GradientSliceColour(from, to, end, extent);
}

wxColour MatchDisplayDepth(const wxColour& colour, int depth)
{
    auto five = [](int c) { return (c & 0xF8) | (c >> 5); };
    auto six = [](int c) { return (c & 0xFC) | (c >> 6); };
    if (depth == 16)
        return wxColour(five(colour.Red()), six(colour.Green()), five(colour.Blue()), colour.Alpha());
    if (depth == 15)
        return wxColour(five(colour.Red()), five(colour.Green()), five(colour.Blue()), colour.Alpha());
    return colour;
}

wxColour MatchDisplayDepth(const wxColour& colour)
{
    return MatchDisplayDepth(colour, wxDisplayDepth());
}

wxDirection GradientDirection(int style)
{
    switch (style) {
    case 1:
        return wxNORTH;
    case 3:
        return wxWEST;
    case 4:
        return wxEAST;
    default:
        return wxSOUTH;
    }
}

void ReplaceColour(wxImage& image, const wxColour& from, const wxColour& to)
{
    if (!image.IsOk())
        return;
    image.Replace(from.Red(), from.Green(), from.Blue(), to.Red(), to.Green(), to.Blue());
}

void ReplaceColourWithGradient(
    wxImage& image, const wxColour& from, const wxColour& a, const wxColour& b, wxDirection direction)
{
    if (!image.IsOk())
        return;
    const int w = image.GetWidth(), h = image.GetHeight();
    unsigned char* data = image.GetData();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = data + 3 * (y * w + x);
            if (p[0] != from.Red() || p[1] != from.Green() || p[2] != from.Blue())
                continue;
            int position = 0, extent = 1;
            switch (direction) {
            case wxNORTH:
                position = h - 1 - y, extent = std::max(1, h - 1);
                break;
            case wxWEST:
                position = w - 1 - x, extent = std::max(1, w - 1);
                break;
            case wxEAST:
                position = x, extent = std::max(1, w - 1);
                break;
            default:
                position = y, extent = std::max(1, h - 1);
                break;
            }
            const wxColour c = GradientSliceColour(a, b, position, extent);
            p[0] = c.Red();
            p[1] = c.Green();
            p[2] = c.Blue();
        }
    }
}
