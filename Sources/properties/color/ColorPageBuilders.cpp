/*
 * Builds the controls and sizers of the color pages (management, adjustment, spot colors,
 * gradation) and of the profile and intent rows inside a source tab. Each public builder makes its
 * controls as children of the given parent, groups them in nested sizers and hands the outermost
 * sizer to Finish, which installs it or leaves it to the caller. No presets or settings are loaded
 * and no events are bound here: the choices start without entries, and the ids are what other code
 * has to find the controls by. The helpers fill grid sizers cell by cell, so the number and order
 * of their Add calls must match the column count.
 */
#include "properties/color/ColorPageBuilders.h"

#include "controls/BuiltinImages.h"
#include "controls/GridHelper.h"
#include "controls/clChoice.h"
#include "core/clTranslator.h"
#include "editors/CVisualCorrectionControl.h"
#include "editors/wxSpotGrid.h"
#include "properties/PageDecorationIds.h"
#include "properties/PropertyNotebooks.h"
#include "properties/UnmeasuredControls.h"
#include "properties/color/clPropertyColorAdjustment.h"
#include "properties/color/clPropertyColorGradation.h"
#include "properties/color/clPropertyColorManagement.h"
#include "properties/color/clPropertyColorSpotColors.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

wxSizer* g_presetButtonRow = nullptr;

// Common end of every builder. With setSizer the parent takes ownership of the sizer, and SetSizer
// deletes a sizer it had before. Without it the controls are already children of the parent but
// nothing lays them out yet, so the caller must put the returned sizer into a layout of its own.
// The fit flag has an effect only together with setSizer.
wxSizer* Finish(wxWindow* parent, wxSizer* sizer, bool fit, bool setSizer)
{
    if (setSizer) {
        parent->SetSizer(sizer);
        // SetSizeHints resizes the parent to the sizer's minimum and also makes that its smallest
        // allowed size, so it can run only once all rows have been added.
        if (fit)
            sizer->SetSizeHints(parent);
    }
    return sizer;
}

// A label measures itself whenever its text or font is set, also while it is made: it is made not resizing itself,
// then let resize itself again for the texts and fonts it is given later.
wxStaticText* Label(wxWindow* parent, int id, const wxString& text, long style = 0)
{
    // A caller that asks for wxST_NO_AUTORESIZE keeps that style for good. Such a label does not
    // grow with later texts, so its caller has to reserve the width, as the gradation page does
    // for CurvePointLabel.
    if (style & wxST_NO_AUTORESIZE)
        return new wxStaticText(parent, id, text, wxDefaultPosition, wxDefaultSize, style);
    auto* label = KeepMinimum(
        new wxStaticText(parent, id, text, wxDefaultPosition, kMadeUnmeasured, style | wxST_NO_AUTORESIZE));
    // Puts back the style the caller asked for, which takes away the wxST_NO_AUTORESIZE added only
    // for the construction above.
    label->SetWindowStyleFlag(style);
    // The toolkit caches a window's best size. Dropping the cached value makes the next layout
    // measure the text afresh instead of using a size from the construction.
    label->InvalidateBestSize();
    return label;
}

// The management tab is laid out when attached, before the owner gives it its font: there the toolkit measures its
// controls in any case twice, and they are made as usual.
wxStaticText* MeasuredLabel(wxWindow* parent, int id, const wxString& text)
{
    return new wxStaticText(parent, id, text);
}

// A horizontal slider of the builder's width, measured when laid out in the font it shows.
wxSlider* Slider(wxWindow* parent, int id, int value, int minimum, int maximum, int width)
{
    // The width is fixed by the caller, while the height comes from kMadeUnmeasured, so only the
    // height is left open when the slider is made.
    return KeepMinimum(new wxSlider(parent, id, value, minimum, maximum, wxDefaultPosition,
                           wxSize(width, kMadeUnmeasured.y), wxSL_HORIZONTAL),
        width);
}

// A section of the page in a sizer of its own, so that it can be removed or switched as one option group:
// its bold title and rule first, its rows below. A section with proportion 1 takes the page's spare height.
wxBoxSizer* AddSection(wxWindow* parent, wxSizer* page, int titleId, const wxString& title, int proportion = 0)
{
    // The section is added to the page before its rows exist. That works because the page holds
    // the pointer and sizes are worked out only at layout, so callers go on adding rows to the
    // returned sizer.
    auto* section = new wxBoxSizer(wxVERTICAL);
    // Measured as made and again in its bold font: a title first measured in the bold font would stand taller.
    auto* heading = new wxStaticText(parent, titleId, title);
    heading->SetFont(wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    section->Add(heading, 0, wxEXPAND | wxALL, 5);
    // The rules of all sections share this one id, so looking it up finds just one of them; a
    // particular rule has to be reached through its section's sizer.
    section->Add(
        new wxStaticLine(parent, PageDecorationId::SectionRule, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
        wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    page->Add(section, proportion, wxEXPAND);
    return section;
}

// A sizer around one window, so that the window forms an option group of its own inside a row.
wxBoxSizer* Alone(wxWindow* window, int flags = 0, int border = 0)
{
    // Proportion 1 lets the window fill the holder's width. The flags and border apply inside the
    // holder, so the margin disappears together with the window when the group is removed.
    auto* holder = new wxBoxSizer(wxHORIZONTAL);
    holder->Add(window, 1, flags, border);
    return holder;
}

wxButton* SmallButton(wxWindow* parent, int id, const wxString& text, int width = 30)
{
    // The explicit width overrides the exact fit horizontally; the -1 leaves the height to the
    // button's own best size.
    return new wxButton(parent, id, text, wxDefaultPosition, wxSize(width, -1), wxBU_EXACTFIT);
}

// The gaps are taken as horizontal, then vertical, while wxFlexGridSizer wants the vertical one
// first, hence the swap in the call. Only column 1 grows, so the labels in column 0 keep their
// width and the controls take the rest.
wxFlexGridSizer* TwoColumns(int hgap = 4, int vgap = 4)
{
    auto* grid = new wxFlexGridSizer(2, vgap, hgap);
    grid->AddGrowableCol(1);
    return grid;
}

// Adds exactly two cells. In a grid with another number of columns, or after a single stray item,
// the labels and controls of all following rows would change places.
void AddRow(wxFlexGridSizer* grid, wxWindow* label, wxWindow* control)
{
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, wxEXPAND);
}

// The preset row of the preset pages: label, choice, the three buttons. The reveal button ">" sits in a sizer of
// its own (the job view leaves it out); with a tail, the tail's items follow it in that sizer.
struct PresetRowIds {
    // Callers fill these by position in a braced list. All five are plain ints, so a changed order
    // still compiles and gives the controls each other's ids.
    int label;
    int choice;
    int add;
    int remove;
    int reveal;
};

// Builds the row and hands back its inner sizers through pointers. The buttons pointer is written
// without a check and must not be null; revealGroup may be left out. A caller that asks for
// revealGroup can append its tail after the call, as the adjustment page does with its warning
// icon.
wxBoxSizer* PresetRow(wxWindow* parent, const PresetRowIds& ids, wxSizer** buttons, wxBoxSizer** revealGroup = nullptr)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(Label(parent, ids.label, Translate("Preset:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    // The choice has the row's only nonzero proportion, so it takes all spare width and the
    // buttons stay at its right end.
    row->Add(UnmeasuredChoice(parent, ids.choice, 100), 1, wxALIGN_CENTER_VERTICAL);
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(SmallButton(parent, ids.add, "+"), 0, wxLEFT, 5);
    buttonRow->Add(SmallButton(parent, ids.remove, "-"), 0);
    auto* reveal = new wxBoxSizer(wxHORIZONTAL);
    reveal->Add(SmallButton(parent, ids.reveal, ">"), 0, wxALIGN_CENTER_VERTICAL);
    buttonRow->Add(reveal, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(buttonRow, 0, wxALIGN_CENTER_VERTICAL);
    *buttons = buttonRow;
    if (revealGroup)
        *revealGroup = reveal;
    return row;
}

} // namespace

// Every call uses the same ids, so once more than one source tab has been built, a lookup by id
// must start from the tab's own panel and not from the page or the notebook.
wxSizer* CreateProfileIntentPanel(wxWindow* parent, bool fit, bool setSizer)
{
    namespace Id = ColorManagementId;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // An empty static text serves as a gap of 10 pixels above the rows. Unlike a sizer spacer it
    // is a window with an id, so it can be found and hidden like the other controls.
    sizer->Add(new wxStaticText(parent, Id::ProfileSpacer, wxString(), wxDefaultPosition, wxSize(20, 10)), 0);
    wxFlexGridSizer* grid = TwoColumns();
    AddRow(grid, MeasuredLabel(parent, Id::ProfileLabel, Translate("Profile:")), new wxChoice(parent, Id::ProfileChoice));
    AddRow(grid, MeasuredLabel(parent, Id::IntentLabel, Translate("Rendering intent:")), new wxChoice(parent, Id::IntentChoice));
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    return Finish(parent, sizer, fit, setSizer);
}

// The three-argument form always builds the page with its description section.
wxSizer* CreateColorManagementPage(wxWindow* parent, bool fit, bool setSizer)
{
    return CreateColorManagementPage(parent, fit, setSizer, true);
}

// Builds the sections from top to bottom in the order they are shown. With withDescription false
// the description controls are not created at all, so code that looks up their ids must cope with
// finding nothing.
wxSizer* CreateColorManagementPage(wxWindow* parent, bool fit, bool setSizer, bool withDescription)
{
    namespace Id = ColorManagementId;
    auto* page = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* preset = AddSection(parent, page, Id::PresetTitle, Translate("Color management preset"));
    wxSizer* buttons = nullptr;
    preset->Add(
        PresetRow(parent,
            { Id::PresetLabel, Id::PresetChoice, Id::AddPresetButton, Id::RemovePresetButton, Id::RevealPresetButton },
            &buttons),
        0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    g_presetButtonRow = buttons;
    // The check box, a fixed gap of 77 by 22 pixels and the warning icon share one row. The gap
    // keeps its place in the row even when the icon is hidden.
    auto* dynamicRow = new wxBoxSizer(wxHORIZONTAL);
    dynamicRow->Add(
        new wxCheckBox(parent, Id::DynamicIntentCheck, Translate("Dynamic Rendering Intent")), 0, wxALIGN_CENTER_VERTICAL);
    dynamicRow->Add(77, 22, 0);
    dynamicRow->Add(new wxStaticBitmap(parent, Id::WarningIcon, PageBitmaps(21)), 0, wxALIGN_CENTER_VERTICAL);
    preset->Add(dynamicRow, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* source = AddSection(parent, page, Id::SourceTitle, Translate("Source profile"));
    auto* notebook = new wxNotebook(parent, Id::SourceNotebook, wxDefaultPosition, wxSize(200, 96), wxNB_TOP);
    // Room for both rows of a sub-panel below the tabs.
    notebook->SetMinSize(wxSize(200, 140));
    // The CMYK rows are shown with the page; those of the other colour spaces are made when their tab is first
    // chosen (clPropertyColorManagement::BuildSourcePage).
    for (const char* title : { "CMYK", "RGB", "Grayscale", "Multicolor" }) {
        // A notebook page must be a child of the notebook itself, not of the page's parent.
        auto* sub = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
        // The count is tested before AddPage, so it is 0 only for the first title: the CMYK panel
        // gets its rows, and when RGB comes the count is already 1 and the panel stays empty.
        // Moving the test below AddPage would leave all four tabs empty.
        if (notebook->GetPageCount() == 0)
            CreateProfileIntentPanel(sub, true, true);
        notebook->AddPage(sub, Translate(title));
    }
    source->Add(notebook, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    source->Add(new wxCheckBox(parent, Id::EmbeddedSourceCheck, Translate("Use embedded profiles, if available")), 0, wxALL, 5);

    wxBoxSizer* simulationSection = AddSection(parent, page, Id::SimulationTitle, Translate("Simulation profile"));
    wxFlexGridSizer* simulation = TwoColumns();
    AddRow(simulation, MeasuredLabel(parent, Id::SimulationLabel, Translate("Simulation profile:")),
        new wxChoice(parent, Id::SimulationChoice));
    AddRow(simulation, MeasuredLabel(parent, Id::SimulationIntentLabel, Translate("Rendering intent:")),
        new wxChoice(parent, Id::SimulationIntentChoice));
    simulationSection->Add(simulation, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    simulationSection->Add(
        new wxCheckBox(parent, Id::EmbeddedDestinationCheck, Translate("Use PDF output intent, if available")), 0, wxALL, 5);

    wxBoxSizer* inputSection = AddSection(parent, page, Id::InputTitle, Translate("Media input options"));
    wxFlexGridSizer* input = TwoColumns();
    AddRow(input, MeasuredLabel(parent, Id::BlackInkLabel, Translate("Use black ink only:")), new wxChoice(parent, Id::BlackInkChoice));
    AddRow(input, MeasuredLabel(parent, Id::RgbObjectsLabel, Translate("Print RGB-objects:")), new wxChoice(parent, Id::RgbObjectsChoice));
    AddRow(input, MeasuredLabel(parent, Id::WorkingSpaceLabel, Translate("Working color space:")),
        new wxChoice(parent, Id::WorkingSpaceChoice));
    inputSection->Add(input, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    // Unlike the two check boxes for embedded profiles and output intent, this one is wrapped in a
    // sizer of its own, so it can be switched as an option group apart from the three choices
    // above it.
    inputSection->Add(
        Alone(new wxCheckBox(parent, Id::BlackPointCheck, Translate("Black point compensation")), wxALL, 5), 0, wxEXPAND);

    wxBoxSizer* output = AddSection(parent, page, Id::OutputTitle, Translate("Media output options"));
    auto* labRow = new wxBoxSizer(wxHORIZONTAL);
    labRow->Add(MeasuredLabel(parent, Id::LabLabel, Translate("L*a*b* optimization:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    labRow->Add(new wxChoice(parent, Id::LabChoice), 1, wxALIGN_CENTER_VERTICAL);
    // The button has its own holder, so it can be left out while the label and the choice stay in
    // the row. Its left margin belongs to the holder and goes with it.
    labRow->Add(Alone(SmallButton(parent, Id::RevealLabButton, ">"), wxLEFT, 5), 0, wxALIGN_CENTER_VERTICAL);
    output->Add(labRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    // The grayscale conversion with its tint slider: one group below the L*a*b* row.
    auto* gray = new wxBoxSizer(wxVERTICAL);
    gray->Add(new wxCheckBox(parent, Id::GrayCheck, Translate("Convert to grayscale")), 0, wxALL, 5);
    // The slider row and its captions are nested in one sizer inside the grayscale group, so they
    // can be handled together without touching the check box.
    auto* tint = new wxBoxSizer(wxVERTICAL);
    auto* sliderRow = new wxBoxSizer(wxHORIZONTAL);
    sliderRow->Add(new wxStaticBitmap(parent, Id::WarmBitmap, PageBitmaps(45)), 0, wxALIGN_CENTER_VERTICAL);
    // Five positions, 0 to 4, starting at 2. The start is the middle, above the Neutral caption,
    // with two steps towards the warm image on the left and two towards the cool one on the right.
    sliderRow->Add(new wxSlider(parent, Id::TintSlider, 2, 0, 4, wxDefaultPosition, wxSize(100, -1), wxSL_HORIZONTAL),
        1, wxALIGN_CENTER_VERTICAL);
    sliderRow->Add(new wxStaticBitmap(parent, Id::CoolBitmap, PageBitmaps(11)), 0, wxALIGN_CENTER_VERTICAL);
    tint->Add(sliderRow, 0, wxEXPAND);
    // The three columns share the spare width equally. Aligning the captions left, centered and
    // right then puts them below the slider row's left end, middle and right end at any page
    // width.
    auto* tintLabels = new wxFlexGridSizer(3, 0, 4);
    for (int column = 0; column < 3; ++column)
        tintLabels->AddGrowableCol(column);
    tintLabels->Add(MeasuredLabel(parent, Id::WarmLabel, Translate("Warm gray")), 0, wxALIGN_LEFT);
    tintLabels->Add(MeasuredLabel(parent, Id::NeutralLabel, Translate("Neutral")), 0, wxALIGN_CENTER_HORIZONTAL);
    tintLabels->Add(MeasuredLabel(parent, Id::CoolLabel, Translate("Cool gray")), 0, wxALIGN_RIGHT);
    tint->Add(tintLabels, 0, wxEXPAND);
    gray->Add(tint, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    output->Add(gray, 0, wxEXPAND);
    // The page is complete without the description, so this early return has to finish it the same
    // way as the last line does.
    if (!withDescription)
        return Finish(parent, page, fit, setSizer);

    wxBoxSizer* descriptionSection = AddSection(parent, page, Id::DescriptionTitle, Translate("Description"));
    auto* description = new wxFlexGridSizer(2, 4, 10);
    description->AddGrowableCol(1);
    // The order of the captions is tied to the order of the ids, since the loop below counts the
    // ids up and does not name them.
    const char* const captions[] = { "CMYK source profile:", "CMYK render intent:", "RGB source profile:",
        "RGB render intent:", "Grayscale source profile:", "Grayscale render intent:", "Use embedded profiles:",
        "Working color space:", "Convert to grayscale:" };
    // Each caption takes two consecutive ids, one for itself and the next for its value. The third
    // caption, "RGB source profile:", gets the first id plus 4 and its value the first id plus 5.
    // The nine captions use 18 ids in a row, so a new caption needs its pair at the same place in
    // the enum.
    int id = Id::CmykProfileCaption;
    for (const char* caption : captions) {
        description->Add(MeasuredLabel(parent, id, Translate(caption)), 0);
        description->Add(MeasuredLabel(parent, id + 1, " "), 0, wxEXPAND);
        id += 2;
    }
    descriptionSection->Add(description, 0, wxEXPAND | wxALL, 5);
    return Finish(parent, page, fit, setSizer);
}

namespace {

// Filled by position like PresetRowIds: label, slider, field, percent sign, in the order the
// controls stand in the row.
struct ValueRowIds {
    int label;
    int slider;
    int field;
    int percent;
};

// One value row: label, left image, slider, right image (or a spacer), number field, "%".
void AddValueRow(
    wxWindow* parent, wxFlexGridSizer* grid, const ValueRowIds& ids, const char* label, int leftImage, int rightImage)
{
    grid->Add(Label(parent, ids.label, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticBitmap(parent, PageDecorationId::Image, PageBitmaps(leftImage)), 0, wxALIGN_CENTER_VERTICAL);
    // The slider lands in column 2, the one ValueGrid makes growable. It runs from -100 to 100 and
    // starts at 0, the neutral middle.
    grid->Add(Slider(parent, ids.slider, 0, -100, 100, 100), 1,
        wxEXPAND | wxALIGN_CENTER_VERTICAL);
    // A negative image index means there is no right image. Index 0 still counts as an image.
    if (rightImage >= 0) {
        grid->Add(
            new wxStaticBitmap(parent, PageDecorationId::Image, PageBitmaps(rightImage)), 0, wxALIGN_CENTER_VERTICAL);
    } else {
        // The spacer fills the fourth cell. Without it the number field would slip into the image
        // column and each following row would start one cell too early.
        grid->Add(24, 5, 0);
    }
    grid->Add(new wxTextCtrl(parent, ids.field, wxString(), wxDefaultPosition, wxSize(35, 18 + 10)), 0,
        wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    grid->Add(Label(parent, ids.percent, "%", wxALIGN_RIGHT), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
}

// Makes a grid of six columns, one for each cell AddValueRow adds. Every section has a grid of its
// own, so nothing but the widths set here keeps the columns of different sections in line.
wxFlexGridSizer* ValueGrid()
{
    auto* grid = new wxFlexGridSizer(6, 2, 2);
    grid->AddGrowableCol(2);
    // The first row holds only spacers that set minimum widths: 70 for the label column and 5 for
    // each of the other five. As long as no label is wider than 70 pixels, the label columns of
    // all sections come out equally wide. The row must have exactly six cells for the first value
    // row to start in column 0.
    grid->Add(70, 1, 0);
    for (int column = 1; column < 6; ++column)
        grid->Add(5, 1, 0);
    return grid;
}

} // namespace

// Each value section is built from ValueGrid and AddValueRow, so a new value needs only its four
// ids, a caption and its images. The reset button stands in the page sizer itself, outside any
// section, and stays when a section is removed.
wxSizer* CreateColorAdjustmentPage(wxWindow* parent, bool fit, bool setSizer)
{
    namespace Id = ColorAdjustmentId;
    auto* page = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* preset = AddSection(parent, page, Id::PresetTitle, "Color adjustment preset");
    wxSizer* buttons = nullptr;
    wxBoxSizer* reveal = nullptr;
    wxBoxSizer* presetRow = PresetRow(parent,
        { Id::PresetLabel, Id::PresetChoice, Id::AddPresetButton, Id::RemovePresetButton, Id::RevealPresetButton },
        &buttons, &reveal);
    // The warning icon belongs with the reveal button: the two form one group.
    reveal->Add(20, 20, 0);
    // Added to the sizer that already holds the reveal button, so removing that group takes the
    // icon and the gaps on both sides of it along.
    reveal->Add(new wxStaticBitmap(parent, Id::WarningIcon, PageBitmaps(21)), 0, wxALIGN_CENTER_VERTICAL);
    reveal->Add(24, 16, 0);
    preset->Add(presetRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    wxBoxSizer* blur = AddSection(parent, page, Id::BlurTitle, "Blur and Sharpen");
    wxFlexGridSizer* sharpen = ValueGrid();
    AddValueRow(parent, sharpen, { Id::SharpnessLabel, Id::SharpnessSlider, Id::SharpnessField, Id::SharpnessPercent },
        "Sharpness", 40, 41);
    blur->Add(sharpen, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    wxBoxSizer* toneSection = AddSection(parent, page, Id::ToneTitle, "Brightness/Contrast/Saturation");
    wxFlexGridSizer* tone = ValueGrid();
    AddValueRow(parent, tone, { Id::BrightnessLabel, Id::BrightnessSlider, Id::BrightnessField, Id::BrightnessPercent },
        "Brightness", 34, 35);
    AddValueRow(parent, tone, { Id::ContrastLabel, Id::ContrastSlider, Id::ContrastField, Id::ContrastPercent },
        "Contrast", 36, 37);
    AddValueRow(parent, tone, { Id::SaturationLabel, Id::SaturationSlider, Id::SaturationField, Id::SaturationPercent },
        "Saturation", 38, 39);
    toneSection->Add(tone, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    wxBoxSizer* correctionSection = AddSection(parent, page, Id::CorrectionTitle, "Color correction");
    wxFlexGridSizer* correction = ValueGrid();
    // One entry for each color row. These rows have a single image on the left, so the loop passes
    // -1 for the right one and AddValueRow puts a spacer there.
    const struct {
        ValueRowIds ids;
        const char* text;
        int image;
    } rows[] = {
        { { Id::CyanLabel, Id::CyanSlider, Id::CyanField, Id::CyanPercent }, "Cyan", 27 },
        { { Id::MagentaLabel, Id::MagentaSlider, Id::MagentaField, Id::MagentaPercent }, "Magenta", 28 },
        { { Id::YellowLabel, Id::YellowSlider, Id::YellowField, Id::YellowPercent }, "Yellow", 29 },
        { { Id::BlackLabel, Id::BlackSlider, Id::BlackField, Id::BlackPercent }, "Black", 30 },
        { { Id::RedLabel, Id::RedSlider, Id::RedField, Id::RedPercent }, "Red", 31 },
        { { Id::GreenLabel, Id::GreenSlider, Id::GreenField, Id::GreenPercent }, "Green", 32 },
        { { Id::BlueLabel, Id::BlueSlider, Id::BlueField, Id::BluePercent }, "Blue", 33 },
    };
    for (const auto& row : rows)
        AddValueRow(parent, correction, row.ids, row.text, row.image, -1);
    correctionSection->Add(correction, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* resetRow = new wxBoxSizer(wxHORIZONTAL);
    // The stretch spacer pushes the button to the right edge. It has room to do so only because
    // the row is added with wxEXPAND below.
    resetRow->AddStretchSpacer();
    resetRow->Add(SmallButton(parent, Id::ResetButton, "Reset", 70), 0);
    page->Add(resetRow, 0, wxEXPAND | wxALL, 5);
    return Finish(parent, page, fit, setSizer);
}

// Only the definitions section gets proportion 1, so when the page grows in height the grid gains
// the space and the sections above keep theirs.
wxSizer* CreateSpotColorsPage(wxWindow* parent, bool fit, bool setSizer)
{
    namespace Id = SpotColorsId;
    auto* page = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* separationSection = AddSection(parent, page, Id::SeparationTitle, "Color separation");
    wxFlexGridSizer* separation = TwoColumns();
    AddRow(separation, Label(parent, Id::SeparationLabel, "In-RIP separation:"),
        UnmeasuredChoice(parent, Id::SeparationChoice));
    separationSection->Add(separation, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    separationSection->Add(
        UnmeasuredCheckBox(parent, Id::OverprintCheck, "Simulate overprinting in composite jobs"), 0, wxALL, 5);

    wxBoxSizer* unknown = AddSection(parent, page, Id::UnknownTitle, "Unknown spot colors");
    unknown->Add(
        UnmeasuredCheckBox(parent, Id::ReplaceCheck, "Replace unknown spot colors with warning color"), 0, wxALL, 5);
    // Two rows of seven cells. The first has an empty label, the captions C, M, Y and K, and two
    // empty labels; the second has the swatch, four fields, the percent sign and the Default
    // button. The empty labels only hold cells, and without them each caption would no longer
    // stand above its field.
    auto* warning = new wxFlexGridSizer(7, 5, 10);
    warning->Add(Label(parent, PageDecorationId::EmptyLabel, wxString()), 0);
    const char* const captions[] = { "C:", "M:", "Y:", "K:" };
    // Relies on the four caption ids being consecutive and in the order C, M, Y, K. The id also
    // gives the index into captions, so another id between CyanCaption and BlackCaption would read
    // past the end of the array.
    for (int id = Id::CyanCaption; id <= Id::BlackCaption; ++id)
        warning->Add(Label(parent, id, captions[id - Id::CyanCaption]), 0);
    warning->Add(Label(parent, PageDecorationId::EmptyLabel, wxString()), 0);
    warning->Add(Label(parent, PageDecorationId::EmptyLabel, wxString()), 0);
    // A plain window: it shows its background colour on every platform.
    auto* swatch = new wxPanel(parent, Id::Swatch, wxDefaultPosition, wxSize(30, 20), wxBORDER_SIMPLE);
    warning->Add(swatch, 0, wxALIGN_CENTER_VERTICAL);
    // The field ids must follow each other in the same order as the caption ids, or a field would
    // stand below the wrong letter.
    for (int id = Id::CyanField; id <= Id::BlackField; ++id)
        warning->Add(new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(44, -1)), 0);
    warning->Add(Label(parent, PageDecorationId::EmptyLabel, "%"), 0, wxALIGN_CENTER_VERTICAL);
    warning->Add(new wxButton(parent, Id::DefaultButton, "Default"), 0, wxALIGN_CENTER_VERTICAL);
    unknown->Add(warning, 0, wxLEFT | wxRIGHT, 5);

    wxBoxSizer* preset = AddSection(parent, page, Id::PresetTitle, "Spot color preset");
    wxSizer* buttons = nullptr;
    preset->Add(
        PresetRow(parent,
            { Id::PresetLabel, Id::PresetChoice, Id::AddPresetButton, Id::RemovePresetButton, Id::RevealPresetButton },
            &buttons),
        0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    wxBoxSizer* definitions = AddSection(parent, page, Id::DefinitionsTitle, "Spot color definitions", 1);
    auto* gridRow = new wxBoxSizer(wxHORIZONTAL);
    // One rule column left of the grid: beside the label row, then beside the cells.
    auto* rules = new wxBoxSizer(wxVERTICAL);
    rules->Add(new wxPanel(parent, Id::LabelRule, wxDefaultPosition, wxSize(10, 20)), 0);
    // Takes the height left below the 20 pixels of the label rule. As the sizer of the rules is
    // expanded in the grid's row, this panel grows along with the grid.
    rules->Add(new wxPanel(parent, Id::CellRule, wxDefaultPosition, wxSize(10, -1)), 1);
    gridRow->Add(rules, 0, wxEXPAND);
    // wxWANTS_CHARS lets the grid receive keys such as Tab and Enter, which would otherwise move
    // the focus between the page's controls.
    auto* grid = new wxSpotGrid(parent, Id::Grid, wxDefaultPosition, wxSize(-1, 200), wxWANTS_CHARS);
    gridRow->Add(grid, 1, wxEXPAND);
    // The spare height has to be passed on at each level: the section has proportion 1 in the
    // page, and this row has it in the section. With 0 here the grid would stay at its initial
    // height.
    definitions->Add(gridRow, 1, wxEXPAND | wxALL, 5);
    return Finish(parent, page, fit, setSizer);
}

// The curves section sets the point grid on the left beside a column with the channel choice, the
// framed curve and its reset button. The slider and field for global changes have a section of
// their own below.
wxSizer* CreateGradationPage(wxWindow* parent, bool fit, bool setSizer)
{
    namespace Id = GradationId;
    auto* page = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* preset = AddSection(parent, page, Id::PresetTitle, "Gradation preset");
    wxSizer* buttons = nullptr;
    preset->Add(
        PresetRow(parent,
            { Id::PresetLabel, Id::PresetChoice, Id::AddPresetButton, Id::RemovePresetButton, Id::RevealPresetButton },
            &buttons),
        0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    wxBoxSizer* curves = AddSection(parent, page, Id::GradationTitle, "Gradation");
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* rules = new wxBoxSizer(wxVERTICAL);
    rules->Add(new wxPanel(parent, Id::LabelRule, wxDefaultPosition, wxSize(10, 25)), 0);
    // Both rule panels have fixed heights here, 25 and 160, since this column does not stretch as
    // it does on the spot color page. A change of the grid's label or cell heights needs matching
    // numbers.
    rules->Add(new wxPanel(parent, Id::CellRule, wxDefaultPosition, wxSize(10, 160)), 0);
    columns->Add(rules, 0, wxTOP, 1);
    auto* grid = new GridHelper(parent, Id::PointGrid, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
    grid->CreateGrid(15, 2);
    columns->Add(grid, 0, wxRIGHT, 10);

    auto* curveColumn = new wxBoxSizer(wxVERTICAL);
    auto* channelRow = new wxBoxSizer(wxHORIZONTAL);
    channelRow->Add(Label(parent, Id::ChannelLabel, "Channel:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    channelRow->Add(
        new clChoice(parent, Id::ChannelChoice, wxDefaultPosition, wxSize(120, -1)), 0, wxALIGN_CENTER_VERTICAL);
    curveColumn->Add(channelRow, 0, wxBOTTOM, 5);
    // The first of four thin panels that form the frame of the curve editor. The top and bottom
    // ones are 252 wide, which is 1 + 250 + 1, to cover the side rules as well; the side ones are
    // 1 wide and 250 high.
    curveColumn->Add(new wxPanel(parent, Id::TopRule, wxDefaultPosition, wxSize(252, 1)), 0);
    auto* curveRow = new wxBoxSizer(wxHORIZONTAL);
    curveRow->Add(new wxPanel(parent, Id::LeftRule, wxDefaultPosition, wxSize(1, 250)), 0);
    auto* curve = new CVisualCorrectionControl(parent, Id::CurveEditor, wxDefaultPosition, wxSize(250, 250));
    // Equal minimum and maximum sizes pin the editor to 250 by 250. If it could grow or shrink,
    // the frame of fixed panels would no longer meet its edges, so a new size has to be carried
    // over to all four of them.
    curve->SetMinSize(wxSize(250, 250));
    curve->SetMaxSize(wxSize(250, 250));
    curveRow->Add(curve, 0);
    curveRow->Add(new wxPanel(parent, Id::RightRule, wxDefaultPosition, wxSize(1, 250)), 0);
    curveColumn->Add(curveRow, 0);
    curveColumn->Add(new wxPanel(parent, Id::BottomRule, wxDefaultPosition, wxSize(252, 1)), 0);
    curveColumn->Add(Label(parent, Id::CurvePointLabel, " ", wxST_NO_AUTORESIZE), 0, wxTOP, 3);
    // Fetches the label just added as the column's last item, so nothing may be added between the
    // two lines. The label starts as a single blank and does not resize itself; the minimum width
    // of 250 gives later texts room as wide as the curve.
    curveColumn->GetItem(curveColumn->GetItemCount() - 1)->GetWindow()->SetMinSize(wxSize(250, -1));
    curveColumn->Add(new wxButton(parent, Id::CurveResetButton, "Reset"), 0, wxTOP, 3);
    columns->Add(curveColumn, 0);
    curves->Add(columns, 0, wxLEFT | wxRIGHT, 5);

    wxBoxSizer* global = AddSection(parent, page, Id::ChangeTitle, "Global changes");
    auto* change = new wxBoxSizer(wxHORIZONTAL);
    auto* modes = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts a new group and the next radio button without the flag joins it, so the
    // two exclude each other only while Linear is created after Gamma.
    modes->Add(new wxRadioButton(parent, Id::GammaRadio, "Gamma", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0);
    modes->Add(new wxRadioButton(parent, Id::LinearRadio, "Linear"), 0, wxTOP, 3);
    change->Add(modes, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    auto* sliderColumn = new wxBoxSizer(wxVERTICAL);
    sliderColumn->Add(
        Slider(parent, Id::ChangeSlider, 0, -100, 100, 100), 0, wxEXPAND);
    auto* ends = new wxBoxSizer(wxHORIZONTAL);
    ends->Add(Label(parent, Id::SliderStartLabel, "-100"), 0);
    // The stretch between the two labels keeps -100 and +100 at the ends of the slider, whose
    // range they repeat by hand.
    ends->AddStretchSpacer();
    ends->Add(Label(parent, Id::SliderEndLabel, "+100", wxALIGN_RIGHT), 0);
    sliderColumn->Add(ends, 0, wxEXPAND);
    change->Add(sliderColumn, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    // The text starts at "0" to agree with the start value given to the slider above. The two are
    // separate controls, and nothing here keeps them in step afterwards.
    change->Add(new wxTextCtrl(parent, Id::ChangeField, "0", wxDefaultPosition, wxSize(45, -1)), 0,
        wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    change->Add(new wxButton(parent, Id::ChangeResetButton, "Reset"), 0, wxALIGN_CENTER_VERTICAL);
    global->Add(change, 0, wxLEFT | wxRIGHT, 5);
    global->Add(
        Label(parent, Id::ChangeNote, "Note that these changes are merged into the gradation curve"), 0, wxALL, 5);
    return Finish(parent, page, fit, setSizer);
}
