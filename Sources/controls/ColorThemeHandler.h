// The colour theme engine: paints containers with the theme's vertical gradient and recolours standard controls,
// by the colour role that each window carries in its extra style. The main frame owns one and lends it out through
// its call interface; the painters read the current theme type from the frame on every paint.
#pragma once

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include <vector>

class wxWindow;

// The colour set of one theme type and role: a style code (2: vertical gradient downwards) and c0 ... c8.
struct ThemeColourSet {
    int style = 2;
    wxColour colours[9];
};

class ColorThemeHandler : public wxEvtHandler {
public:
    ColorThemeHandler();
    ~ColorThemeHandler() override;
    ColorThemeHandler(const ColorThemeHandler&) = delete;
    ColorThemeHandler& operator=(const ColorThemeHandler&) = delete;

    // Fills every output that is given; with a type above 10 (or below 0) or a role without any of the bits
    // 0x1600 nothing is written. Types 0 and 4 to 10 are never selected and answer with the light set.
    static void GetThemeColours(int type, long role, int* style, wxColour* c0, wxColour* c1, wxColour* c2, wxColour* c3,
        wxColour* c4, wxColour* c5, wxColour* c6, wxColour* c7, wxColour* c8);

    void AddBackgroundWindowId(int id) { m_backgroundIds.push_back(id); }
    // A window with this id and its children keep their own colours under every theme; the owners of windows
    // that paint their own face register their ids before the theme reaches them.
    void AddExcludedWindowId(int id) { m_excludedIds.push_back(id); }
    void AddThemedClass(const wxString& className) { m_themedClasses.push_back(className); }

    const std::vector<int>& GetBackgroundWindowIds() const { return m_backgroundIds; }
    const std::vector<int>& GetExcludedWindowIds() const { return m_excludedIds; }
    const std::vector<wxString>& GetThemedClasses() const { return m_themedClasses; }

    bool IsContainerWindow(const wxWindow* window) const;
    bool IsExcludedId(int id) const;

    // Themes a window and all its children for the role.
    void ApplyToWindowTree(wxWindow* window, long role);
    // Themes a single window (typically a toolbar) with the plain, unsliced gradient; needs no engine state.
    static void ApplyThemeBackground(wxWindow* window, long role);
    // Themes a single control.
    void ApplyToControl(wxWindow* window, long role);

    // Gives the native controls themed in the tree (top-level children included) the current theme's style sheets
    // again; the frame calls it on a theme change, since the toolkit draws these controls without asking us.
    static void RefreshNativeControls(wxWindow* root);

    // Paint handlers connected to themed windows; the window comes from the event's object.
    static void OnThemedPaint(wxPaintEvent& event);
    static void OnThemedBackgroundPaint(wxPaintEvent& event);

private:
    void ApplyToTreeChild(wxWindow* child, long role);
    void ThemeWindowItself(wxWindow* window, long role);

    std::vector<int> m_backgroundIds;
    std::vector<int> m_excludedIds;
    std::vector<wxString> m_themedClasses;
};

// ---- helpers of the painters, free so that tests reach them without windows

// The colour role bits of a window (its extra style masked with 0x1600).
long GetThemeRole(const wxWindow* window);
// Ors the role into the window's extra style.
void AddThemeRole(wxWindow* window, long role);
// The current theme type of the frame serving the window; 0 when no frame serves it.
int CurrentThemeType(const wxWindow* window);

// The colour at offset `position` of a gradient from c0 (offset 0) to c1 (offset `extent`), per channel
// c0 + (c1 - c0) * position / extent, truncated toward zero and kept within 0 to 255.
wxColour GradientSliceColour(const wxColour& c0, const wxColour& c1, int position, int extent);

// The gradient colours behind a window: the slice of its topmost ancestor of the same role that lies behind
// (x, y, width, height). Outputs may be null; with no main frame theme type, no role or a type above 10 nothing
// is written.
void GetGradientColours(const wxWindow* window, int x, int y, int width, int height, int* style, wxColour* a,
    wxColour* b, wxColour* c2 = nullptr, wxColour* c3 = nullptr, wxColour* c4 = nullptr, wxColour* c5 = nullptr,
    wxColour* c6 = nullptr, wxColour* c7 = nullptr, wxColour* c8 = nullptr);

// Cuts a colour to the bits that a display of the depth keeps (16: 5-6-5, 15: 5-5-5), repeating the high bits
// into the low ones; other depths return the colour unchanged.
wxColour MatchDisplayDepth(const wxColour& colour, int depth);
wxColour MatchDisplayDepth(const wxColour& colour);

// The toolkit direction of a style code: 1 up, 2 down, 3 left, 4 right, anything else down.
wxDirection GradientDirection(int style);

// Exactly the pixels of colour `from` become `to`; the others stay.
void ReplaceColour(wxImage& image, const wxColour& from, const wxColour& to);
// Exactly the pixels of colour `from` take the colour of a linear gradient from a to b over the image.
void ReplaceColourWithGradient(
    wxImage& image, const wxColour& from, const wxColour& a, const wxColour& b, wxDirection direction);
