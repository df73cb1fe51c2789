#include "properties/color/ColorPageBuilders.h"

#include "controls/BuiltinImages.h"
#include "controls/GridHelper.h"
#include "controls/clChoice.h"
#include "editors/CVisualCorrectionControl.h"
#include "editors/wxSpotGrid.h"
#include "properties/PropertyNotebooks.h"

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

constexpr int kDecorationId = 10001;
constexpr int kRuleId = 10015;

wxSizer* g_presetButtonRow = nullptr;

wxSizer* Finish(wxWindow* parent, wxSizer* sizer, bool fit, bool setSizer)
{
    if (setSizer) {
        parent->SetSizer(sizer);
        if (fit)
            sizer->SetSizeHints(parent);
    }
    return sizer;
}

wxStaticText* Label(wxWindow* parent, int id, const wxString& text, long style = 0)
{
    return new wxStaticText(parent, id, text, wxDefaultPosition, wxDefaultSize, style);
}

// A section of the page in a sizer of its own, so that it can be removed or switched as one option group:
// its bold title and rule first, its rows below. A section with proportion 1 takes the page's spare height.
wxBoxSizer* AddSection(wxWindow* parent, wxSizer* page, int titleId, const wxString& title, int proportion = 0)
{
    auto* section = new wxBoxSizer(wxVERTICAL);
    wxStaticText* heading = Label(parent, titleId, title);
    heading->SetFont(wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    section->Add(heading, 0, wxEXPAND | wxALL, 5);
    section->Add(new wxStaticLine(parent, kRuleId, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
        wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    page->Add(section, proportion, wxEXPAND);
    return section;
}

// A sizer around one window, so that the window forms an option group of its own inside a row.
wxBoxSizer* Alone(wxWindow* window, int flags = 0, int border = 0)
{
    auto* holder = new wxBoxSizer(wxHORIZONTAL);
    holder->Add(window, 1, flags, border);
    return holder;
}

wxButton* SmallButton(wxWindow* parent, int id, const wxString& text, int width = 30)
{
    return new wxButton(parent, id, text, wxDefaultPosition, wxSize(width, -1), wxBU_EXACTFIT);
}

wxFlexGridSizer* TwoColumns(int hgap = 4, int vgap = 4)
{
    auto* grid = new wxFlexGridSizer(2, vgap, hgap);
    grid->AddGrowableCol(1);
    return grid;
}

void AddRow(wxFlexGridSizer* grid, wxWindow* label, wxWindow* control)
{
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(control, 1, wxEXPAND);
}

// The preset row of the preset pages: label, choice, the three buttons. The reveal button ">" sits in a sizer of
// its own (the job view leaves it out); with a tail, the tail's items follow it in that sizer.
wxBoxSizer* PresetRow(
    wxWindow* parent, int labelId, int choiceId, int addId, wxSizer** buttons, wxBoxSizer** revealGroup = nullptr)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(Label(parent, labelId, "Preset:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    row->Add(new wxChoice(parent, choiceId, wxDefaultPosition, wxSize(100, -1)), 1, wxALIGN_CENTER_VERTICAL);
    auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->Add(SmallButton(parent, addId, "+"), 0, wxLEFT, 5);
    buttonRow->Add(SmallButton(parent, addId + 1, "-"), 0);
    auto* reveal = new wxBoxSizer(wxHORIZONTAL);
    reveal->Add(SmallButton(parent, addId + 2, ">"), 0, wxALIGN_CENTER_VERTICAL);
    buttonRow->Add(reveal, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(buttonRow, 0, wxALIGN_CENTER_VERTICAL);
    *buttons = buttonRow;
    if (revealGroup)
        *revealGroup = reveal;
    return row;
}

} // namespace

wxSizer* GetColorPresetButtonRow()
{
    return g_presetButtonRow;
}

void ClearColorPresetButtonRow()
{
    g_presetButtonRow = nullptr;
}

wxSizer* CreateProfileIntentPanel(wxWindow* parent, bool fit, bool setSizer)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(parent, 10283, wxString(), wxDefaultPosition, wxSize(20, 10)), 0);
    wxFlexGridSizer* grid = TwoColumns();
    AddRow(grid, Label(parent, 10284, "Profile:"), new wxChoice(parent, 10285));
    AddRow(grid, Label(parent, 10286, "Intent:"), new wxChoice(parent, 10287));
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    return Finish(parent, sizer, fit, setSizer);
}

wxSizer* CreateColorManagementPage(wxWindow* parent, bool fit, bool setSizer)
{
    auto* page = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* preset = AddSection(parent, page, 10119, "Color preset");
    wxSizer* buttons = nullptr;
    preset->Add(PresetRow(parent, 10120, 10121, 10122, &buttons), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    g_presetButtonRow = buttons;
    auto* dynamicRow = new wxBoxSizer(wxHORIZONTAL);
    dynamicRow->Add(new wxCheckBox(parent, 10125, "Dynamic rendering intent"), 0, wxALIGN_CENTER_VERTICAL);
    dynamicRow->Add(77, 22, 0);
    dynamicRow->Add(new wxStaticBitmap(parent, 10126, PageBitmaps(21)), 0, wxALIGN_CENTER_VERTICAL);
    preset->Add(dynamicRow, 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* source = AddSection(parent, page, 10127, "Source profile");
    auto* notebook = new wxNotebook(parent, kSourceProfileNotebookId, wxDefaultPosition, wxSize(200, 96), wxNB_TOP);
    // Room for both rows of a sub-panel below the tabs.
    notebook->SetMinSize(wxSize(200, 140));
    for (const char* title : { "RGB", "CMYK", "Multicolor", "Grayscale" }) {
        auto* sub = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
        CreateProfileIntentPanel(sub, true, true);
        notebook->AddPage(sub, title);
    }
    source->Add(notebook, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    source->Add(new wxCheckBox(parent, 10129, "Use embedded profiles, if available"), 0, wxALL, 5);

    wxBoxSizer* simulationSection = AddSection(parent, page, 10130, "Simulation profile");
    wxFlexGridSizer* simulation = TwoColumns();
    AddRow(simulation, Label(parent, 10131, "Simulation profile:"), new wxChoice(parent, 10132));
    AddRow(simulation, Label(parent, 10133, "Rendering intent:"), new wxChoice(parent, 10134));
    simulationSection->Add(simulation, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    simulationSection->Add(new wxCheckBox(parent, 10135, "Use PDF output intent, if available"), 0, wxALL, 5);

    wxBoxSizer* inputSection = AddSection(parent, page, 10136, "Media input options");
    wxFlexGridSizer* input = TwoColumns();
    AddRow(input, Label(parent, 10137, "Use black ink only:"), new wxChoice(parent, 10138));
    AddRow(input, Label(parent, 10139, "Print RGB-objects:"), new wxChoice(parent, 10140));
    AddRow(input, Label(parent, 10141, "Working color space:"), new wxChoice(parent, 10142));
    inputSection->Add(input, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    inputSection->Add(Alone(new wxCheckBox(parent, 10143, "Black point compensation"), wxALL, 5), 0, wxEXPAND);

    wxBoxSizer* output = AddSection(parent, page, 10144, "Media output options");
    auto* labRow = new wxBoxSizer(wxHORIZONTAL);
    labRow->Add(Label(parent, 10145, "L*a*b* optimization:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    labRow->Add(new wxChoice(parent, 10146), 1, wxALIGN_CENTER_VERTICAL);
    labRow->Add(Alone(SmallButton(parent, 10147, ">"), wxLEFT, 5), 0, wxALIGN_CENTER_VERTICAL);
    output->Add(labRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    // The grayscale conversion with its tint slider: one group below the L*a*b* row.
    auto* gray = new wxBoxSizer(wxVERTICAL);
    gray->Add(new wxCheckBox(parent, 10148, "Convert to grayscale"), 0, wxALL, 5);
    auto* tint = new wxBoxSizer(wxVERTICAL);
    auto* sliderRow = new wxBoxSizer(wxHORIZONTAL);
    sliderRow->Add(new wxStaticBitmap(parent, 10149, PageBitmaps(45)), 0, wxALIGN_CENTER_VERTICAL);
    sliderRow->Add(new wxSlider(parent, 10150, 2, 0, 4, wxDefaultPosition, wxSize(100, -1), wxSL_HORIZONTAL), 1,
        wxALIGN_CENTER_VERTICAL);
    sliderRow->Add(new wxStaticBitmap(parent, 10151, PageBitmaps(11)), 0, wxALIGN_CENTER_VERTICAL);
    tint->Add(sliderRow, 0, wxEXPAND);
    auto* tintLabels = new wxFlexGridSizer(3, 0, 4);
    for (int column = 0; column < 3; ++column)
        tintLabels->AddGrowableCol(column);
    tintLabels->Add(Label(parent, 10152, "Warm gray"), 0, wxALIGN_LEFT);
    tintLabels->Add(Label(parent, 10153, "Neutral"), 0, wxALIGN_CENTER_HORIZONTAL);
    tintLabels->Add(Label(parent, 10154, "Cool gray"), 0, wxALIGN_RIGHT);
    tint->Add(tintLabels, 0, wxEXPAND);
    gray->Add(tint, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    output->Add(gray, 0, wxEXPAND);

    wxBoxSizer* descriptionSection = AddSection(parent, page, 10155, "Description");
    auto* description = new wxFlexGridSizer(2, 4, 10);
    description->AddGrowableCol(1);
    const char* const captions[] = { "CMYK source profile:", "CMYK render intent:", "RGB source profile:",
        "RGB render intent:", "Grayscale source profile:", "Grayscale render intent:", "Use embedded profiles:",
        "Working color space:", "Convert to grayscale:" };
    int id = 10156;
    for (const char* caption : captions) {
        description->Add(Label(parent, id, caption), 0);
        description->Add(Label(parent, id + 1, " "), 0, wxEXPAND);
        id += 2;
    }
    descriptionSection->Add(description, 0, wxEXPAND | wxALL, 5);
    return Finish(parent, page, fit, setSizer);
}

namespace {

// One value row: label, left image, slider, right image (or a spacer), number field, "%".
void AddValueRow(wxWindow* parent, wxFlexGridSizer* grid, int labelId, const char* label, int leftImage, int rightImage,
    int sliderId)
{
    grid->Add(Label(parent, labelId, label), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticBitmap(parent, kDecorationId, PageBitmaps(leftImage)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxSlider(parent, sliderId, 0, -100, 100, wxDefaultPosition, wxSize(100, -1), wxSL_HORIZONTAL), 1,
        wxEXPAND | wxALIGN_CENTER_VERTICAL);
    if (rightImage >= 0) {
        grid->Add(new wxStaticBitmap(parent, kDecorationId, PageBitmaps(rightImage)), 0, wxALIGN_CENTER_VERTICAL);
    } else {
        grid->Add(24, 5, 0);
    }
    const int textId = sliderId + 1;
    grid->Add(new wxTextCtrl(parent, textId, wxString(), wxDefaultPosition, wxSize(35, 18 + 10)), 0,
        wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    grid->Add(Label(parent, textId + 1, "%", wxALIGN_RIGHT), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
}

wxFlexGridSizer* ValueGrid()
{
    auto* grid = new wxFlexGridSizer(6, 2, 2);
    grid->AddGrowableCol(2);
    grid->Add(70, 1, 0);
    for (int column = 1; column < 6; ++column)
        grid->Add(5, 1, 0);
    return grid;
}

} // namespace

wxSizer* CreateColorAdjustmentPage(wxWindow* parent, bool fit, bool setSizer)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* preset = AddSection(parent, page, 10200, "Color adjustment preset");
    wxSizer* buttons = nullptr;
    wxBoxSizer* reveal = nullptr;
    wxBoxSizer* presetRow = PresetRow(parent, 10201, 10202, 10203, &buttons, &reveal);
    // The warning icon belongs with the reveal button: the two form one group.
    reveal->Add(20, 20, 0);
    reveal->Add(new wxStaticBitmap(parent, 10206, PageBitmaps(21)), 0, wxALIGN_CENTER_VERTICAL);
    reveal->Add(24, 16, 0);
    preset->Add(presetRow, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    wxBoxSizer* blur = AddSection(parent, page, 10207, "Blur and Sharpen");
    wxFlexGridSizer* sharpen = ValueGrid();
    AddValueRow(parent, sharpen, 10208, "Sharpness", 40, 41, 10209);
    blur->Add(sharpen, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    wxBoxSizer* toneSection = AddSection(parent, page, 10212, "Brightness/Contrast/Saturation");
    wxFlexGridSizer* tone = ValueGrid();
    AddValueRow(parent, tone, 10213, "Brightness", 34, 35, 10214);
    AddValueRow(parent, tone, 10217, "Contrast", 36, 37, 10218);
    AddValueRow(parent, tone, 10221, "Saturation", 38, 39, 10222);
    toneSection->Add(tone, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    wxBoxSizer* correctionSection = AddSection(parent, page, 10225, "Color correction");
    wxFlexGridSizer* correction = ValueGrid();
    const struct {
        int label;
        const char* text;
        int image;
    } rows[] = { { 10226, "Cyan", 27 }, { 10230, "Magenta", 28 }, { 10234, "Yellow", 29 }, { 10238, "Black", 30 },
        { 10242, "Red", 31 }, { 10246, "Green", 32 }, { 10250, "Blue", 33 } };
    for (const auto& row : rows)
        AddValueRow(parent, correction, row.label, row.text, row.image, -1, row.label + 1);
    correctionSection->Add(correction, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* resetRow = new wxBoxSizer(wxHORIZONTAL);
    resetRow->AddStretchSpacer();
    resetRow->Add(SmallButton(parent, 10254, "Reset", 70), 0);
    page->Add(resetRow, 0, wxEXPAND | wxALL, 5);
    return Finish(parent, page, fit, setSizer);
}

wxSizer* CreateSpotColorsPage(wxWindow* parent, bool fit, bool setSizer)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* separationSection = AddSection(parent, page, 10174, "Color separation");
    wxFlexGridSizer* separation = TwoColumns();
    AddRow(separation, Label(parent, 10175, "In-RIP separation:"), new wxChoice(parent, 10176));
    separationSection->Add(separation, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    separationSection->Add(new wxCheckBox(parent, 10177, "Simulate overprinting in composite jobs"), 0, wxALL, 5);

    wxBoxSizer* unknown = AddSection(parent, page, 10178, "Unknown spot colors");
    unknown->Add(new wxCheckBox(parent, 10179, "Replace unknown spot colors with warning color"), 0, wxALL, 5);
    auto* warning = new wxFlexGridSizer(7, 5, 10);
    warning->Add(Label(parent, 10004, wxString()), 0);
    const char* const captions[] = { "C:", "M:", "Y:", "K:" };
    for (int id = 10180; id <= 10183; ++id)
        warning->Add(Label(parent, id, captions[id - 10180]), 0);
    warning->Add(Label(parent, 10004, wxString()), 0);
    warning->Add(Label(parent, 10004, wxString()), 0);
    // A plain window: it shows its background colour on every platform.
    auto* swatch = new wxPanel(parent, 10184, wxDefaultPosition, wxSize(30, 20), wxBORDER_SIMPLE);
    warning->Add(swatch, 0, wxALIGN_CENTER_VERTICAL);
    for (int id = 10185; id <= 10188; ++id)
        warning->Add(new wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxSize(44, -1)), 0);
    warning->Add(Label(parent, 10004, "%"), 0, wxALIGN_CENTER_VERTICAL);
    warning->Add(new wxButton(parent, 10189, "Default"), 0, wxALIGN_CENTER_VERTICAL);
    unknown->Add(warning, 0, wxLEFT | wxRIGHT, 5);

    wxBoxSizer* preset = AddSection(parent, page, 10190, "Spot color preset");
    wxSizer* buttons = nullptr;
    preset->Add(PresetRow(parent, 10191, 10192, 10193, &buttons), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    wxBoxSizer* definitions = AddSection(parent, page, 10196, "Spot color definitions", 1);
    auto* gridRow = new wxBoxSizer(wxHORIZONTAL);
    // One rule column left of the grid: beside the label row, then beside the cells.
    auto* rules = new wxBoxSizer(wxVERTICAL);
    rules->Add(new wxPanel(parent, 10197, wxDefaultPosition, wxSize(10, 20)), 0);
    rules->Add(new wxPanel(parent, 10198, wxDefaultPosition, wxSize(10, -1)), 1);
    gridRow->Add(rules, 0, wxEXPAND);
    auto* grid = new wxSpotGrid(parent, 10199, wxDefaultPosition, wxSize(-1, 200), wxWANTS_CHARS);
    gridRow->Add(grid, 1, wxEXPAND);
    definitions->Add(gridRow, 1, wxEXPAND | wxALL, 5);
    return Finish(parent, page, fit, setSizer);
}

wxSizer* CreateGradationPage(wxWindow* parent, bool fit, bool setSizer)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* preset = AddSection(parent, page, 10255, "Gradation preset");
    wxSizer* buttons = nullptr;
    preset->Add(PresetRow(parent, 10256, 10257, 10258, &buttons), 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    wxBoxSizer* curves = AddSection(parent, page, 10261, "Gradation");
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* rules = new wxBoxSizer(wxVERTICAL);
    rules->Add(new wxPanel(parent, 10262, wxDefaultPosition, wxSize(10, 25)), 0);
    rules->Add(new wxPanel(parent, 10263, wxDefaultPosition, wxSize(10, 160)), 0);
    columns->Add(rules, 0, wxTOP, 1);
    auto* grid = new GridHelper(parent, 10264, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
    grid->CreateGrid(15, 2);
    columns->Add(grid, 0, wxRIGHT, 10);

    auto* curveColumn = new wxBoxSizer(wxVERTICAL);
    auto* channelRow = new wxBoxSizer(wxHORIZONTAL);
    channelRow->Add(Label(parent, 10265, "Channel:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    channelRow->Add(new clChoice(parent, 10266, wxDefaultPosition, wxSize(120, -1)), 0, wxALIGN_CENTER_VERTICAL);
    curveColumn->Add(channelRow, 0, wxBOTTOM, 5);
    curveColumn->Add(new wxPanel(parent, 10267, wxDefaultPosition, wxSize(252, 1)), 0);
    auto* curveRow = new wxBoxSizer(wxHORIZONTAL);
    curveRow->Add(new wxPanel(parent, 10268, wxDefaultPosition, wxSize(1, 250)), 0);
    auto* curve = new CVisualCorrectionControl(parent, 10269, wxDefaultPosition, wxSize(250, 250));
    curve->SetMinSize(wxSize(250, 250));
    curve->SetMaxSize(wxSize(250, 250));
    curveRow->Add(curve, 0);
    curveRow->Add(new wxPanel(parent, 10270, wxDefaultPosition, wxSize(1, 250)), 0);
    curveColumn->Add(curveRow, 0);
    curveColumn->Add(new wxPanel(parent, 10271, wxDefaultPosition, wxSize(252, 1)), 0);
    curveColumn->Add(Label(parent, 10272, " ", wxST_NO_AUTORESIZE), 0, wxTOP, 3);
    curveColumn->GetItem(curveColumn->GetItemCount() - 1)->GetWindow()->SetMinSize(wxSize(250, -1));
    curveColumn->Add(new wxButton(parent, 10273, "Reset"), 0, wxTOP, 3);
    columns->Add(curveColumn, 0);
    curves->Add(columns, 0, wxLEFT | wxRIGHT, 5);

    wxBoxSizer* global = AddSection(parent, page, 10274, "Global changes");
    auto* change = new wxBoxSizer(wxHORIZONTAL);
    auto* modes = new wxBoxSizer(wxVERTICAL);
    modes->Add(new wxRadioButton(parent, 10275, "Gamma", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0);
    modes->Add(new wxRadioButton(parent, 10276, "Linear"), 0, wxTOP, 3);
    change->Add(modes, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    auto* sliderColumn = new wxBoxSizer(wxVERTICAL);
    sliderColumn->Add(new wxSlider(parent, 10277, 0, -100, 100, wxDefaultPosition, wxSize(100, -1)), 0, wxEXPAND);
    auto* ends = new wxBoxSizer(wxHORIZONTAL);
    ends->Add(Label(parent, 10278, "-100"), 0);
    ends->AddStretchSpacer();
    ends->Add(Label(parent, 10279, "+100", wxALIGN_RIGHT), 0);
    sliderColumn->Add(ends, 0, wxEXPAND);
    change->Add(sliderColumn, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    change->Add(
        new wxTextCtrl(parent, 10280, "0", wxDefaultPosition, wxSize(45, -1)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    change->Add(new wxButton(parent, 10281, "Reset"), 0, wxALIGN_CENTER_VERTICAL);
    global->Add(change, 0, wxLEFT | wxRIGHT, 5);
    global->Add(Label(parent, 10282, "Note that these changes are merged into the gradation curve"), 0, wxALL, 5);
    return Finish(parent, page, fit, setSizer);
}
