// Labels, section titles, drop-down lists, check boxes and radio buttons made without the toolkit measuring them.
// A page's texts, items, states or fonts change before it is laid out (the page's group puts its texts and items
// on the controls when it attaches, the panel gives its font), each of which has them measured anew: a measurement
// made when a control is created is thrown away, so the layout measures each once instead.
#pragma once

#include "Platform/theme/WidgetStyle.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/font.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <algorithm>
#include <utility>

// A size given in full is taken as is when a control is made; the minimum it keeps otherwise (the builder's width,
// the measured height) is set right after (KeepMinimum).
inline const wxSize kMadeUnmeasured(1, 1);

template <class Control> Control* KeepMinimum(Control* control, int width = -1)
{
    control->SetMinSize(wxSize(width, -1));
    return control;
}

// A drop-down list at least the builder's width and as wide as its widest item: held at the builder's width, a
// translated item was cut ("Keine Sk..." for "Keine Skalierung").
template <class ChoiceControl> class AtLeastWidth : public ChoiceControl {
public:
    template <class... Args>
    explicit AtLeastWidth(int leastWidth, Args&&... args)
        : ChoiceControl(std::forward<Args>(args)...)
        , m_leastWidth(leastWidth)
    {
    }

protected:
    wxSize DoGetBestSize() const override
    {
        wxSize best = ChoiceControl::DoGetBestSize();
        best.x = std::max(best.x, m_leastWidth);
        return best;
    }

private:
    int m_leastWidth;
};

// A drop-down list of at least the builder's width (or its own when none is given).
template <class ChoiceControl = wxChoice>
ChoiceControl* UnmeasuredChoice(
    wxWindow* parent, int id, int width = -1, int count = 0, const wxString* items = nullptr)
{
    const wxSize made = width > 0 ? wxSize(width, kMadeUnmeasured.y) : kMadeUnmeasured;
    return KeepMinimum(new AtLeastWidth<ChoiceControl>(width, parent, id, wxDefaultPosition, made, count, items));
}

inline wxCheckBox* UnmeasuredCheckBox(wxWindow* parent, int id, const wxString& text)
{
    return KeepMinimum(new wxCheckBox(parent, id, text, wxDefaultPosition, kMadeUnmeasured));
}

// The first radio button of a group starts it.
inline wxRadioButton* UnmeasuredRadioButton(wxWindow* parent, int id, const wxString& text, bool first = false)
{
    return KeepMinimum(new wxRadioButton(parent, id, text, wxDefaultPosition, kMadeUnmeasured, first ? wxRB_GROUP : 0));
}

// A button of the builder's width (or its own when none is given).
inline wxButton* UnmeasuredButton(wxWindow* parent, int id, const wxString& text, int width = -1)
{
    const wxSize made = width > 0 ? wxSize(width, kMadeUnmeasured.y) : kMadeUnmeasured;
    return KeepMinimum(new wxButton(parent, id, text, wxDefaultPosition, made), width);
}

// A 30 pixel button as tight around its text as the toolkit allows ("+", "-", ">").
inline wxButton* UnmeasuredSmallButton(wxWindow* parent, int id, const wxString& text)
{
    return KeepMinimum(
        new wxButton(parent, id, text, wxDefaultPosition, wxSize(30, kMadeUnmeasured.y), wxBU_EXACTFIT), 30);
}

// A label measured when the layout first places it. The toolkit's label fits its size to each new text and font
// at once; a page gives its labels their texts and font after they are made and before it is laid out, and each
// of those measurements would be thrown away. Until it is placed, a new text or font only has this one measured
// anew when it is; once placed, it fits its size to each change as every label does.
class PlacedLabel : public wxStaticText {
public:
    PlacedLabel(wxWindow* parent, int id, const wxString& text, const wxSize& made = kMadeUnmeasured, long style = 0);

    void SetLabel(const wxString& text) override;
    bool SetFont(const wxFont& font) override;

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    // Runs change (a new text or font) without the label fitting its size to it.
    template <class Change> void Unplaced(Change change);

    bool m_placed = false;
};

// A label measured when placed.
inline wxStaticText* UnmeasuredLabel(wxWindow* parent, int id, const wxString& text, long style = 0)
{
    return KeepMinimum(new PlacedLabel(parent, id, text, kMadeUnmeasured, style));
}

// The size of a label's text in the font it holds now, as the toolkit's label draws it (one pixel wider).
inline wxSize LabelTextSize(const wxStaticText& label)
{
    wxCoord width = 0;
    wxCoord height = 0;
    label.GetTextExtent(label.GetLabelText(), &width, &height);
    return wxSize(width + 1, height);
}

// The toolkit's default look of a label, asked for once while the desktop's look stays. A label given a font of its
// own first asks for the font it shows, and without one given before, the toolkit makes a style of its own for that.
inline wxVisualAttributes DefaultLabelAttributes()
{
    struct Cached {
        unsigned generation = 0;
        wxVisualAttributes attributes;
    };
    // Never destroyed: its font would outlive the toolkit at the program's end.
    static auto* cached = new Cached { Platform::DesktopLookGeneration(), wxStaticText::GetClassDefaultAttributes() };
    const unsigned generation = Platform::DesktopLookGeneration();
    if (generation != cached->generation)
        *cached = Cached { generation, wxStaticText::GetClassDefaultAttributes() };
    return cached->attributes;
}

// A label that takes its font as it is made (a section title): its default look is the one every label has.
class FontedLabel : public wxStaticText {
public:
    FontedLabel(wxWindow* parent, int id, const wxString& text, const wxSize& size = wxDefaultSize, long style = 0)
        : wxStaticText(parent, id, text, wxDefaultPosition, size, style)
    {
    }

    wxVisualAttributes GetDefaultAttributes() const override { return DefaultLabelAttributes(); }
};

// A section title measured in the font it is drawn in. The toolkit measures a label in the font it last took up,
// and a label laid out before it was first shown still has the one it was made with: its box would then fit another
// font than the one it shows, and the section would move when laid out again.
class SectionHeading : public FontedLabel {
public:
    SectionHeading(wxWindow* parent, int id, const wxString& text)
        : FontedLabel(parent, id, text, kMadeUnmeasured)
    {
    }

protected:
    wxSize DoGetBestSize() const override { return LabelTextSize(*this); }
};

// A bold 12 point section title, unmeasured until laid out.
inline wxStaticText* UnmeasuredHeading(wxWindow* parent, int id, const wxString& text)
{
    wxStaticText* heading = new SectionHeading(parent, id, text);
    heading->SetFont(wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    heading->InvalidateBestSize();
    heading->SetMinSize(wxDefaultSize);
    return heading;
}
