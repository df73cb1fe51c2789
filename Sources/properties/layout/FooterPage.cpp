/*
 * Builds the notebook of the footer settings and the contents of its tabs. Both tabs come from
 * CreateFooterTab, where a flag leaves out the parts that only the page footer has. The notebook
 * is created with its first tab filled; the second stays an empty panel until it is passed to
 * CreateCollectionFooterTab. The Exif boxes also come later: CreateFooterExifOptions fills the
 * panel that the page footer tab holds ready, then enlarges it and lays out the windows around it.
 */
#include "properties/layout/FooterPage.h"

#include "controls/wxSpinCtrlDbl.h"
#include "core/clTranslator.h"
#include "properties/PageDecorationIds.h"
#include "properties/UnmeasuredControls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// With setSizer the parent takes ownership of the sizer. Without it the caller keeps a loose sizer
// to place itself, and fit is ignored.
wxSizer* Finish(wxWindow* parent, wxSizer* sizer, bool fit, bool setSizer)
{
    if (setSizer) {
        parent->SetSizer(sizer);
        if (fit)
            sizer->SetSizeHints(parent);
    }
    return sizer;
}

// The Exif panel sits on a page that scrolls already: a second, small scrolled area inside it showed two or three of
// its eighteen boxes. The panel takes the size of all its boxes, and the page around it makes room for them.
void ShowAllExifOptions(wxWindow* panel, wxSizer* content)
{
    // A window's minimum size includes its border and any visible scrollbar, while the sizer only
    // measures the content. With content of 150 x 360 and a frame of 4 x 4 the panel needs 154 x
    // 364.
    const wxSize frame = panel->GetSize() - panel->GetClientSize();
    const wxSize needs = content->GetMinSize() + frame;
    // The width never drops below the present minimum, so with a minimum width of 175 the example
    // becomes 175 x 364. The height comes from the content alone.
    panel->SetMinSize(wxSize(std::max(needs.x, panel->GetMinSize().x), needs.y));
    panel->SetVirtualSize(content->GetMinSize());
    // The panel's new size has to reach every window around it: each one drops its cached best
    // size and lays out its children again, and a scrolled one also recomputes its scroll range.
    // The top-level window is still laid out before the loop stops, so windows beyond it are not
    // touched.
    for (wxWindow* window = panel->GetParent(); window; window = window->GetParent()) {
        window->InvalidateBestSize();
        window->Layout();
        if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(window))
            scrolled->FitInside();
        if (window->IsTopLevel())
            break;
    }
}

// A 12-point bold heading with a line under it, in a box of its own so that the owner can take it out.
wxSizer* Heading(wxWindow* parent, int id, const wxString& text)
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(parent, id, text);
    wxFont font = label->GetFont();
    font.SetPointSize(12);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    label->SetFont(font);
    // As wide as the line under it: the collection footer's tab takes its translated texts and bold font after it
    // was laid out, and a heading held at its first measure showed "Auftragseti".
    box->Add(label, 0, wxEXPAND | wxTOP, 5);
    box->Add(new wxStaticLine(parent, PageDecorationId::SectionRule, wxDefaultPosition, wxSize(20, -1)), 0,
        wxEXPAND | wxBOTTOM, 3);
    return box;
}

// The texts of the Exif options, in the order of their ids.
const char* const kExifTexts[kFooterExifCount] = { "Pixel Size", "Date Time Original", "Copyright", "Exposure Time",
    "Aperture Value", "Focal Length", "ISO Speed Ratings", "Flash", "White Balance", "Exposure Program",
    "Exposure Bias Value", "Shutter Speed", "Make", "Model", "Lens Model", "Software", "GPS", "Comment" };

// One footer tab. The collection footer has no file name and no Exif options: their boxes are left out.
wxSizer* CreateFooterTab(wxWindow* parent, bool fit, bool setSizer, bool pageFooter);

// A labelHeight of -1 leaves the height to the label; the spacer adds 20 pixels above it.
wxSizer* ExtraRow(wxWindow* parent, bool withSpacer, int labelHeight)
{
    auto* row = new wxBoxSizer(wxVERTICAL);
    if (withSpacer)
        row->Add(3, 20);
    row->Add(
        new wxStaticText(parent, PageDecorationId::EmptyLabel, wxString(), wxDefaultPosition, wxSize(-1, labelHeight)),
        0, wxALIGN_CENTER_HORIZONTAL);
    return row;
}

} // namespace

// An index outside the table gives an empty text instead of reading past its end. The text is
// returned untranslated, and the pointer stays valid because it refers to a string literal.
const char* FooterExifText(int index)
{
    return index >= 0 && index < kFooterExifCount ? kExifTexts[index] : "";
}

namespace {

// Both tabs use the same ids, so controls have to be looked up from their own tab. The windows are
// created in the order in which they stand on the page, which is also the keyboard order.
wxSizer* CreateFooterTab(wxWindow* parent, bool fit, bool setSizer, bool pageFooter)
{
    using namespace FooterId;
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticText(parent, Spacer, wxString(), wxDefaultPosition, wxSize(20, 10)));

    column->Add(Heading(parent, StripTitle, "Control strip"), 0, wxEXPAND);
    auto* stripRow = new wxBoxSizer(wxHORIZONTAL);
    const wxString none[] = { "None" };
    // The proportion of 1 gives the list all the width that the button beside it leaves.
    stripRow->Add(
        KeepMinimum(new AtLeastWidth<wxChoice>(100, parent, StripChoice, wxDefaultPosition, wxSize(100, -1), 1, none)),
        1, wxALIGN_CENTER_VERTICAL);
    stripRow->Add(
        new wxButton(parent, StripReveal, ">", wxDefaultPosition, wxSize(30, -1), wxBU_EXACTFIT), 0, wxLEFT, 3);
    column->Add(stripRow, 0, wxEXPAND | wxBOTTOM, 3);

    column->Add(Heading(parent, TicketTitle, "Job ticket"), 0, wxEXPAND);
    const wxString types[] = { "None", "ISO compliant (12647-7/8)", "Exif", "Custom" };
    column->Add(
        KeepMinimum(new AtLeastWidth<wxChoice>(100, parent, TypeChoice, wxDefaultPosition, wxSize(100, -1), 4, types)),
        0, wxEXPAND);
    if (pageFooter) {
        auto* fileNameBox = new wxBoxSizer(wxVERTICAL);
        auto* fileName = new wxCheckBox(parent, FileName, Translate("File name"));
        // File name and date start ticked. SetValue sends no check box event, so handlers do not
        // hear of this default.
        fileName->SetValue(true);
        fileNameBox->Add(fileName, 0, wxTOP, 3);
        column->Add(fileNameBox, 0, wxEXPAND);
    }
    auto* dateTime = new wxCheckBox(parent, DateTime, Translate("Date and time of print"));
    dateTime->SetValue(true);
    column->Add(dateTime, 0, wxTOP, 3);
    if (pageFooter) {
        auto* exifBox = new wxBoxSizer(wxVERTICAL);
        // The panel is made empty and small; CreateFooterExifOptions fills it later and replaces
        // this height by that of all its boxes.
        exifBox->Add(
            new wxScrolledWindow(parent, ExifPanel, wxDefaultPosition, wxSize(175, 75), wxVSCROLL | wxBORDER_SUNKEN), 0,
            wxEXPAND | wxTOP, 3);
        column->Add(exifBox, 0, wxEXPAND);
    }

    auto* options = new wxBoxSizer(wxVERTICAL);
    options->Add(Heading(parent, OptionsTitle, "Job ticket options"), 0, wxEXPAND);
    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    textRow->Add(new wxCheckBox(parent, CustomTextCheck, Translate("Custom text:")), 0, wxALIGN_CENTER_VERTICAL);
    textRow->Add(new wxTextCtrl(parent, CustomText, wxString(), wxDefaultPosition, wxSize(80, -1)), 1,
        wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    options->Add(textRow, 0, wxEXPAND | wxBOTTOM, 3);
    auto* imageRow = new wxBoxSizer(wxHORIZONTAL);
    imageRow->Add(new wxCheckBox(parent, ImageCheck, Translate("Image:")), 0, wxALIGN_CENTER_VERTICAL);
    // The list starts without items, so it has no selection until some are added.
    imageRow->Add(KeepMinimum(new AtLeastWidth<wxChoice>(100, parent, ImageChoice, wxDefaultPosition, wxSize(100, -1))),
        1, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    options->Add(imageRow, 0, wxEXPAND);
    options->Add(new wxStaticText(parent, ImageHint, "TIFF or JPG, max. 5x5cm"), 0, wxTOP, 2);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(parent, ChooseImage, Translate("Choose...")), 0);
    buttons->Add(
        new wxButton(parent, RemoveImage, "-", wxDefaultPosition, wxSize(30, -1), wxBU_EXACTFIT), 0, wxLEFT, 3);
    auto* revealBox = new wxBoxSizer(wxHORIZONTAL);
    revealBox->Add(
        new wxButton(parent, RevealImage, ">", wxDefaultPosition, wxSize(30, -1), wxBU_EXACTFIT), 0, wxLEFT, 3);
    buttons->Add(revealBox, 0);
    options->Add(buttons, 0, wxTOP | wxBOTTOM, 3);
    column->Add(options, 0, wxEXPAND);

    // Three columns: label, field, unit. Each setting has to add exactly three items, or the ones
    // after it slip into the wrong column.
    auto* grid = new wxFlexGridSizer(3, 3, 3);
    grid->Add(new wxStaticText(parent, FontSizeLabel, Translate("Font size:")), 0, wxALIGN_CENTER_VERTICAL);
    // After the style 0 come minimum, maximum and start value: 2 to 40, starting at 6. The text
    // "6" repeats the start value and should change together with it.
    grid->Add(new wxSpinCtrlDbl(parent, FontSize, "6", wxDefaultPosition, wxSize(70, -1), 0, 2, 40, 6), 0);
    grid->Add(new wxStaticText(parent, FontSizeUnit, Translate("Points")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(parent, DistanceLabel, Translate("Distance to job:")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxSpinCtrlDbl(parent, Distance, "5", wxDefaultPosition, wxSize(70, -1), 0, 0, 100, 5), 0);
    grid->Add(new wxStaticText(parent, DistanceUnit, "mm"), 0, wxALIGN_CENTER_VERTICAL);
    column->Add(grid, 0, wxTOP, 3);

    auto* root = new wxBoxSizer(wxVERTICAL);
    root->Add(column, 0, wxEXPAND | wxALL, 5);
    return Finish(parent, root, fit, setSizer);
}

} // namespace

wxSizer* CreateFooterNotebook(wxWindow* parent, bool fit, bool setSizer)
{
    auto* grid = new wxFlexGridSizer(1, 0, 0);
    grid->AddGrowableCol(0);
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* notebook = new wxNotebook(parent, FooterId::Notebook, wxDefaultPosition, wxDefaultSize, 0);
    for (const char* title : { "Page Footer", "Collection Footer" }) {
        auto* tab = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
        // True only before the first AddPage, so just the page footer is filled here; the last
        // argument asks for the variant with file name and Exif panel.
        if (notebook->GetPageCount() == 0)
            CreateFooterTab(tab, false, true, true);
        notebook->AddPage(tab, Translate(title), false);
    }
    box->Add(notebook, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    grid->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    // The three extra rows lie below the notebook, as children of the parent and not of a tab, so
    // they stay visible whichever tab is selected.
    grid->Add(ExtraRow(parent, true, -1), 0, wxALIGN_CENTER_HORIZONTAL);
    grid->Add(ExtraRow(parent, false, 10), 0, wxEXPAND);
    grid->Add(ExtraRow(parent, true, -1), 0, wxALIGN_CENTER_HORIZONTAL);
    return Finish(parent, grid, fit, setSizer);
}

// A null tab gives nullptr. The sizer is attached without fitting, since the notebook sets the
// size of its tabs.
wxSizer* CreateCollectionFooterTab(wxWindow* tab)
{
    return tab ? CreateFooterTab(tab, false, true, false) : nullptr;
}

wxSizer* CreateFooterExifOptions(wxWindow* panel, bool fit, bool setSizer)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* labelGrid = new wxFlexGridSizer(1, 0, 0);
    labelGrid->Add(new wxStaticText(panel, FooterId::ExifLabel, Translate("Exif:")), 0, wxALIGN_CENTER_VERTICAL);
    labelGrid->Add(20, 0);
    column->Add(labelGrid, 0, wxLEFT | wxTOP, 3);
    for (int id = FooterId::ExifFirst; id <= FooterId::ExifLast; ++id) {
        column->Add(
            new wxCheckBox(panel, id, Translate(FooterExifText(id - FooterId::ExifFirst))), 0, wxLEFT, 3);
    }
    wxSizer* sizer = Finish(panel, column, fit, setSizer);
    // Runs after the loop, because the panel's height is measured from the finished boxes. With
    // setSizer false the column is not yet part of the panel, so the panel is left as it is.
    if (setSizer)
        ShowAllExifOptions(panel, column);
    return sizer;
}
