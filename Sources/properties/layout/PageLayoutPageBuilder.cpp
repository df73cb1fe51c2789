/*
 * Builds the controls of the page layout page and arranges them in sizers. The page is one row of
 * four columns: a wide one that the section functions fill from top to bottom, and three narrow
 * ones that each hold an empty label. The section functions append to the column they are given
 * and return nothing, so their call order is the order on screen. The narrow columns are also
 * remembered in a file-wide record, which a caller can read once the page has been created.
 */
#include "properties/layout/PageLayoutPageBuilder.h"

#include "controls/BuiltinImages.h"
#include "controls/QELButton.h"
#include "controls/clChoice.h"
#include "controls/wxSpinCtrlDbl.h"
#include "properties/PageDecorationIds.h"
#include "properties/UnmeasuredControls.h"
#include "properties/layout/clPropertyPageLayout.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

namespace Id = PageLayoutId;

// Describes the page created last, as each creation overwrites the columns. The pointers don't own
// anything: the sizers belong to the page's top sizer and go with it, after which these pointers
// must not be used.
PageLayoutPageHandles g_handles;

// Puts a heading and a rule below it into a new vertical sizer. The section is already in the
// column when it is returned, so callers only add their rows to it and must not add the section
// again.
wxBoxSizer* AddSection(wxWindow* parent, wxSizer* column, int headingId, const wxString& title)
{
    auto* section = new wxBoxSizer(wxVERTICAL);
    section->Add(UnmeasuredHeading(parent, headingId, title), 0, wxEXPAND | wxALL, 5);
    section->Add(
        new wxStaticLine(parent, PageDecorationId::SectionRule, wxDefaultPosition, wxSize(20, -1), wxLI_HORIZONTAL), 0,
        wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    column->Add(section, 0, wxEXPAND);
    return section;
}

// The window sits in a sizer of its own with proportion 0, so it keeps its width and is centred
// vertically when the row around it is higher.
wxBoxSizer* Alone(wxWindow* window)
{
    auto* holder = new wxBoxSizer(wxHORIZONTAL);
    holder->Add(window, 0, wxALIGN_CENTER_VERTICAL);
    return holder;
}

wxStaticBitmap* Icon(wxWindow* parent, int id, int image)
{
    return new wxStaticBitmap(parent, id, PageBitmaps(image));
}

// The start value is passed twice, as the text shown and as the number, and both must agree. It
// should lie between minimum and maximum, which are whole numbers here.
wxSpinCtrlDbl* Spin(wxWindow* parent, int id, int minimum, int maximum, int value)
{
    return new wxSpinCtrlDbl(
        parent, id, wxString::Format("%d", value), wxDefaultPosition, wxSize(100, -1), 0, minimum, maximum, value);
}

void AddPresetSection(wxWindow* parent, wxSizer* column)
{
    wxBoxSizer* section = AddSection(parent, column, Id::PresetHeading, "Layout preset");
    auto* row = new wxFlexGridSizer(3, 0, 5);
    // Column 1 holds the choice, which thus takes the spare width while the label and the buttons
    // keep theirs.
    row->AddGrowableCol(1);
    row->Add(UnmeasuredLabel(parent, Id::PresetLabel, "Preset:"), 0, wxALIGN_CENTER_VERTICAL);
    row->Add(UnmeasuredChoice<wxChoice>(parent, Id::PresetChoice, -1), 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(Alone(UnmeasuredSmallButton(parent, Id::AddPresetButton, "+")));
    buttons->Add(Alone(UnmeasuredSmallButton(parent, Id::RemovePresetButton, "-")));
    buttons->Add(Alone(UnmeasuredSmallButton(parent, Id::RevealPresetButton, ">")));
    row->Add(buttons, 0);
    section->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    section->Add(20, 5);
}

void AddScaleSection(wxWindow* parent, wxSizer* column)
{
    wxBoxSizer* section = AddSection(parent, column, Id::ScaleHeading, "Scale");
    // The texts stand in the order of the ScaleMode codes 0 to 5: position 4, for example, is the
    // percentage mode. A new text in the middle would break this match.
    const wxString modes[] = { "Do not scale", "Fit to page size", "Fit to width", "Fit to height",
        "Scale job percentually", "Scale job numerically" };
    section->Add(
        UnmeasuredChoice<clChoice>(parent, Id::ScaleModeChoice, 275, 6, modes), 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    // The size choice starts without entries, unlike the scale mode choice above, which gets its
    // six texts here.
    sizeRow->Add(UnmeasuredChoice<clChoice>(parent, Id::SizeChoice, 275), 0, wxALIGN_CENTER_VERTICAL);
    sizeRow->Add(Alone(UnmeasuredSmallButton(parent, Id::AddSizeButton, "+")), 0, wxLEFT, 3);
    sizeRow->Add(Alone(UnmeasuredSmallButton(parent, Id::RemoveSizeButton, "-")), 0, wxLEFT, 3);
    section->Add(sizeRow, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    auto* keep = new wxBoxSizer(wxVERTICAL);
    keep->Add(20, 1);
    auto* check = UnmeasuredCheckBox(parent, Id::KeepProportionCheck, "Keep same proportions when scaling");
    // Proportions are kept by default. Setting the value from code sends no check box event, so no
    // handler runs while the page is being built.
    check->SetValue(true);
    keep->Add(check, 0, wxLEFT, 5);
    keep->Add(20, 10);
    section->Add(keep, 0, wxEXPAND);
    auto* values = new wxBoxSizer(wxHORIZONTAL);
    values->Add(Icon(parent, Id::WidthIcon, 0), 0, wxALIGN_CENTER_VERTICAL);
    // Width and height start at 1, not 0, because a job can't be scaled to nothing. The first
    // value of 100 belongs with the "%" in the unit label below: together they read as the
    // original size.
    values->Add(Spin(parent, Id::Width, 1, kLayoutLengthMaxMm, 100), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    values->Add(10, 20);
    // The button stands between the width and height fields, with a spacer of 10 on either side.
    auto* toggle = new QELButton(parent, Id::ProportionToggle, wxString(), wxDefaultPosition, wxSize(20, -1));
    values->Add(Alone(toggle), 0, wxALIGN_CENTER_VERTICAL);
    values->Add(10, 20);
    values->Add(Icon(parent, Id::HeightIcon, 1), 0, wxALIGN_CENTER_VERTICAL);
    values->Add(Spin(parent, Id::Height, 1, kLayoutLengthMaxMm, 100), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    values->Add(UnmeasuredLabel(parent, Id::ScaleUnit, "%"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    section->Add(values, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
}

void AddRotateSection(wxWindow* parent, wxSizer* column)
{
    wxBoxSizer* section = AddSection(parent, column, Id::RotateHeading, "Rotate");
    // Positions 0 to 3 are quarter turns, so position 3 is 3 x 90 = 270 degrees. The last entry
    // stands for no fixed angle and must stay behind them for this to hold.
    const wxString rotations[] = { "Do not rotate", "Rotate 90 degrees", "Rotate 180 degrees", "Rotate 270 degrees",
        "Minimal media consumption" };
    section->Add(
        UnmeasuredChoice<wxChoice>(parent, Id::RotationChoice, 275, 5, rotations), 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    // One table row per mirror option: the icon's id, the number of its image, the check box id
    // and its text. A further option needs only another row here.
    const struct {
        int icon, image, check;
        const char* text;
    } mirrors[] = { { Id::MirrorHorizontalIcon, 6, Id::MirrorHorizontal, "Mirror horizontally" },
        { Id::MirrorVerticalIcon, 7, Id::MirrorVertical, "Mirror vertically" } };
    for (const auto& mirror : mirrors) {
        // Each option gets a grid of its own with two columns, so the icon and its check box stay
        // on one line.
        auto* row = new wxFlexGridSizer(2, 0, 5);
        row->Add(Icon(parent, mirror.icon, mirror.image), 0, wxALIGN_CENTER_VERTICAL);
        row->Add(UnmeasuredCheckBox(parent, mirror.check, mirror.text), 0, wxALIGN_CENTER_VERTICAL);
        section->Add(row, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    }
    section->Add(20, 2);
}

void AddCropSection(wxWindow* parent, wxSizer* column)
{
    column->Add(20, 2);
    wxBoxSizer* section = AddSection(parent, column, Id::CropHeading, "Crop");
    // Each table row describes one line of the page with two opposite edges, left and right, then
    // top and bottom. The order of the values must follow the order of the members, as they are
    // nearly all plain integers and the compiler wouldn't notice a swap.
    const struct {
        int icon1, image1, spin1, icon2, image2, spin2, unit;
    } rows[] = { { Id::CropLeftIcon, 2, Id::CropLeft, Id::CropRightIcon, 3, Id::CropRight, Id::CropUnit1 },
        { Id::CropTopIcon, 4, Id::CropTop, Id::CropBottomIcon, 5, Id::CropBottom, Id::CropUnit2 } };
    for (const auto& r : rows) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(Icon(parent, r.icon1, r.image1), 0, wxALIGN_CENTER_VERTICAL);
        // A crop can't be negative, so these fields start at 0, while the offsets in the align
        // section reach below it.
        row->Add(Spin(parent, r.spin1, 0, kLayoutLengthMaxMm, 0), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
        row->Add(35, 20);
        row->Add(Icon(parent, r.icon2, r.image2), 0, wxALIGN_CENTER_VERTICAL);
        row->Add(Spin(parent, r.spin2, 0, kLayoutLengthMaxMm, 0), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
        row->Add(UnmeasuredLabel(parent, r.unit, "cm"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
        section->Add(row, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    }
}

void AddAlignSection(wxWindow* parent, wxSizer* column)
{
    wxBoxSizer* section = AddSection(parent, column, Id::AlignHeading, "Align");
    // The two directions share one layout and differ only in ids, texts, images and the height of
    // a gap, so they are built from a table.
    const struct {
        int label;
        const char* labelText;
        int icon, image, choice;
        const char* items[3];
        int spin, unit, gap;
    } rows[] = { { Id::AlignHorizontalLabel, "Align horizontally:", Id::AlignHorizontalIcon, 12, Id::AlignHorizontal,
                     { "Left", "Center horizontally", "Right" }, Id::OffsetHorizontal, Id::OffsetHorizontalUnit, 15 },
        { Id::AlignVerticalLabel, "Align vertically:", Id::AlignVerticalIcon, 14, Id::AlignVertical,
            { "Top", "Center vertically", "Bottom" }, Id::OffsetVertical, Id::OffsetVerticalUnit, 20 } };
    for (const auto& r : rows) {
        auto* labelRow = new wxBoxSizer(wxHORIZONTAL);
        labelRow->Add(UnmeasuredLabel(parent, r.label, r.labelText), 0, wxLEFT, 5);
        section->Add(labelRow, 0, wxEXPAND | wxBOTTOM, 3);
        // The six columns match the six items added below: icon, gap, choice, gap, offset and
        // unit. A seventh item would wrap to a second line.
        auto* row = new wxFlexGridSizer(6, 0, 0);
        row->Add(Icon(parent, r.icon, r.image), 0, wxALIGN_CENTER_VERTICAL);
        row->Add(2, 15);
        // The table holds plain C strings, while the choice takes an array of wxString, hence this
        // copy.
        const wxString items[] = { r.items[0], r.items[1], r.items[2] };
        row->Add(UnmeasuredChoice<wxChoice>(parent, r.choice, -1, 3, items), 0, wxALIGN_CENTER_VERTICAL);
        row->Add(13, r.gap);
        // Offsets go either way from the aligned position, so the range is symmetric: -10000 to
        // 10000.
        row->Add(Spin(parent, r.spin, -kLayoutLengthMaxMm, kLayoutLengthMaxMm, 0), 0, wxALIGN_CENTER_VERTICAL);
        row->Add(UnmeasuredLabel(parent, r.unit, "cm"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
        section->Add(row, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    }
}

void AddOtherSection(wxWindow* parent, wxSizer* column)
{
    wxBoxSizer* section = AddSection(parent, column, Id::OtherHeading, "Other");
    auto* row = new wxFlexGridSizer(2, 0, 5);
    row->Add(Icon(parent, Id::InvertIcon, 20), 0, wxALIGN_CENTER_VERTICAL);
    row->Add(UnmeasuredCheckBox(parent, Id::Invert, "Invert"), 0, wxALIGN_CENTER_VERTICAL);
    section->Add(row, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
}

// The label has no text and only takes up room. A height of -1 leaves its size to the default, and
// the optional spacer pushes it down by 20.
wxSizer* NarrowColumn(wxWindow* parent, bool spacer, int height)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    if (spacer)
        column->Add(3, 20);
    column->Add(
        new wxStaticText(parent, PageDecorationId::EmptyLabel, wxString(), wxDefaultPosition, wxSize(-1, height)), 0);
    return column;
}

} // namespace

wxSizer* CreatePageLayoutPage(wxWindow* parent, bool fit, bool setSizer)
{
    auto* top = new wxFlexGridSizer(1, 4, 0, 0);
    // Only the wide column grows with the window; the three narrow ones keep their width.
    top->AddGrowableCol(0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The sections also create their windows in this order, which wxWidgets follows by default
    // when the user tabs through the controls.
    AddPresetSection(parent, column);
    AddScaleSection(parent, column);
    AddRotateSection(parent, column);
    AddCropSection(parent, column);
    AddAlignSection(parent, column);
    AddOtherSection(parent, column);
    top->Add(column, 1, wxEXPAND);
    // The columns are stored before they are added below, and the loop relies on all three being
    // set anew for this page; a column left over from an earlier page must not be added here.
    g_handles.columns[0] = NarrowColumn(parent, true, -1);
    g_handles.columns[1] = NarrowColumn(parent, false, 10);
    g_handles.columns[2] = NarrowColumn(parent, true, -1);
    for (wxSizer* narrow : g_handles.columns)
        top->Add(narrow, 0);
    // With setSizer the parent takes ownership of the sizer, and fit then also sizes the window to
    // its content and sets its minimum size. Without it fit has no effect, and the caller has to
    // place the returned sizer.
    if (setSizer) {
        parent->SetSizer(top);
        if (fit)
            top->SetSizeHints(parent);
    }
    return top;
}

// Gives a reference to the shared record, not a copy, so its content changes when another page is
// created.
const PageLayoutPageHandles& GetPageLayoutPageHandles()
{
    return g_handles;
}
