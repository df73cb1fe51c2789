/*
 * Builds the crop mark controls and the notebook whose two tabs carry them. Both tabs go through
 * CreateCropMarksPage, so their ids occur twice and a control has to be looked up from its own
 * tab, not from the notebook. CreateMarksNotebook fills the first tab and also records its three
 * extra rows in one variable shared by the whole program. The next notebook built overwrites that
 * record, and ForgetMarksNotebookRows empties it.
 */
#include "properties/layout/CropMarksPageBuilder.h"

#include "controls/wxSpinCtrlDbl.h"
#include "properties/PageDecorationIds.h"
#include "properties/PropertyNotebooks.h"
#include "properties/UnmeasuredControls.h"
#include "properties/layout/clPropertyMarksExt.h"

#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

namespace Id = CropMarksId;

// Plain pointers to sizers that belong to the notebook's grid. Nothing here notices when those
// sizers are deleted, so the record has to be cleared before anyone reads it after that.
MarksNotebookRows g_rows;

wxStaticText* Heading(wxWindow* parent, int id, const wxString& text)
{
    auto* heading = new wxStaticText(parent, id, text);
    heading->SetFont(wxFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    return heading;
}

wxSpinCtrlDbl* Spin(wxWindow* parent, int id)
{
    return new wxSpinCtrlDbl(parent, id, "0", wxDefaultPosition, wxSize(70, -1), 0, 0, 100, 0);
}

// Joins two windows into one sizer, so that a field and its unit take a single cell of the
// two-column grid.
wxSizer* Pair(wxWindow* first, wxWindow* second)
{
    auto* pair = new wxBoxSizer(wxHORIZONTAL);
    pair->Add(first, 0, wxALIGN_CENTER_VERTICAL);
    pair->Add(second, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    return pair;
}

} // namespace

wxSizer* CreateCropMarksPage(wxWindow* parent, bool fit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(parent, Id::TopSpacer, wxString(), wxDefaultPosition, wxSize(20, 10)));

    auto* typeBlock = new wxBoxSizer(wxVERTICAL);
    typeBlock->Add(Heading(parent, Id::Heading, "Crop marks"), 0, wxEXPAND | wxALL, 5);
    typeBlock->Add(new wxStaticLine(parent, PageDecorationId::SectionRule), 0, wxEXPAND | wxALL, 5);
    auto* typeGrid = new wxFlexGridSizer(2, 3, 5);
    typeGrid->Add(new wxStaticText(parent, Id::TypeLabel, "Crop mark type:"), 0, wxALIGN_CENTER_VERTICAL);
    const wxString types[] = { "None", "Standard", "Corner", "Frame", "Tombo" };
    typeGrid->Add(KeepMinimum(
        new AtLeastWidth<wxChoice>(145, parent, Id::TypeChoice, wxDefaultPosition, wxSize(145, -1), 5, types)));
    typeBlock->Add(typeGrid, 0, wxLEFT | wxRIGHT, 5);
    top->Add(typeBlock, 0, wxEXPAND);

    auto* options = new wxBoxSizer(wxVERTICAL);
    options->Add(Heading(parent, Id::OptionsHeading, "Crop mark options"), 0, wxEXPAND | wxALL, 5);
    options->Add(new wxStaticLine(parent, PageDecorationId::SectionRule), 0, wxEXPAND | wxALL, 5);
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    const wxString units[] = { "mm", "cm", "Inch", "pt" };
    grid->Add(new wxStaticText(parent, Id::WidthLabel, "Line thickness:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(Pair(Spin(parent, Id::Width),
        KeepMinimum(
            new AtLeastWidth<wxChoice>(70, parent, Id::WidthUnitChoice, wxDefaultPosition, wxSize(70, -1), 4, units))));
    const struct {
        int label;
        const char* text;
        int spin, unit;
    } rows[] = { { Id::LengthLabel, "Line length:", Id::Length, Id::LengthUnit },
        { Id::GapLabel, "Distance to job:", Id::Gap, Id::GapUnit },
        { Id::BleedLabel, "Bleed:", Id::Bleed, Id::BleedUnit } };
    // Each pass has to add exactly two cells, a label and a pair; one more or less would shift
    // everything after it into the wrong column.
    for (const auto& row : rows) {
        grid->Add(new wxStaticText(parent, row.label, row.text), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(Pair(Spin(parent, row.spin), new wxStaticText(parent, row.unit, "Inch")));
    }
    options->Add(grid, 0, wxALL, 5);
    options->Add(new wxStaticText(parent, Id::BleedHint, "Use a minus bleed value to cut into the page"), 0, wxALL, 5);
    top->Add(options, 0, wxEXPAND | wxALL, 5);

    // Without setSizer the caller has to attach the returned sizer itself, and fit has no effect.
    if (setSizer) {
        parent->SetSizer(top);
        if (fit)
            top->SetSizeHints(parent);
    }
    return top;
}

// A null tab gives nullptr. The sizer is attached but not fitted, since the notebook decides the
// size of its tabs.
wxSizer* CreateCollectionMarksTab(wxWindow* tab)
{
    return tab ? CreateCropMarksPage(tab, false, true) : nullptr;
}

wxSizer* CreateMarksNotebook(wxWindow* parent, bool fit, bool setSizer)
{
    auto* grid = new wxFlexGridSizer(1, 0, 0);
    grid->AddGrowableCol(0);
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* notebook = new wxNotebook(parent, kMarksNotebookId, wxDefaultPosition, wxDefaultSize, 0);
    for (const char* title : { "Page Marks", "Collection Marks" }) {
        auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
        // The count is zero only before the first AddPage, so this fills "Page Marks" and leaves
        // the second panel empty.
        if (notebook->GetPageCount() == 0)
            CreateCropMarksPage(page, false, true);
        notebook->AddPage(page, title, false);
    }
    box->Add(notebook, 0, wxEXPAND | wxTOP | wxBOTTOM, 5);
    grid->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    for (int i = 0; i < 3; ++i) {
        auto* row = new wxBoxSizer(wxVERTICAL);
        // The outer rows get a 20-pixel spacer and a label of its own height; the middle row has
        // no spacer, a label 10 pixels high, and is stretched to the full width.
        if (i != 1)
            row->Add(3, 20);
        row->Add(new wxStaticText(
                     parent, PageDecorationId::EmptyLabel, wxString(), wxDefaultPosition, wxSize(-1, i == 1 ? 10 : -1)),
            0, wxALIGN_CENTER_HORIZONTAL);
        // The two flags belong to different enums, so both are cast to int to give the conditional
        // one type.
        grid->Add(row, 0, i == 1 ? static_cast<int>(wxEXPAND) : static_cast<int>(wxALIGN_CENTER_HORIZONTAL));
        g_rows.rows[i] = row;
    }
    if (setSizer) {
        parent->SetSizer(grid);
        if (fit)
            grid->SetSizeHints(parent);
    }
    return grid;
}

// Returns the live record, not a copy: a reference kept by the caller shows the rows of later
// notebooks and turns to nulls after ForgetMarksNotebookRows.
const MarksNotebookRows& GetMarksNotebookRows()
{
    return g_rows;
}

// Clears all three pointers at once, even if just one row was removed, and destroys no sizer.
void ForgetMarksNotebookRows()
{
    g_rows = MarksNotebookRows();
}
