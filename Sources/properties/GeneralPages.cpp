#include "properties/GeneralPages.h"

#include "controls/wxSpinCtrlDbl.h"
#include "properties/PropertyNotebooks.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <initializer_list>

namespace {

constexpr int kSectionGap = 10;
constexpr const char* kRestartNote = "Requires application restart";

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

wxStaticText* Heading(wxWindow* parent, int id, const wxString& text)
{
    wxStaticText* heading = Label(parent, id, text);
    heading->SetFont(wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    heading->InvalidateBestSize();
    heading->SetMinSize(wxDefaultSize);
    return heading;
}

// A section title (with a restart note 10 pixels to its right when noteId is set) and the rule under it.
void AddSection(wxWindow* parent, wxSizer* page, int headingId, const wxString& title, int noteId = -1,
    int ruleId = kSectionRuleId, bool first = false)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(Heading(parent, headingId, title), 0, wxALIGN_CENTER_VERTICAL);
    if (noteId >= 0)
        row->Add(Label(parent, noteId, kRestartNote), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    page->Add(row, 0, wxLEFT | wxRIGHT, 5);
    page->InsertSpacer(page->GetItemCount() - 1, first ? 5 : kSectionGap);
    page->Add(new wxStaticLine(parent, ruleId, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
        wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
}

wxChoice* Choice(wxWindow* parent, int id, int width, std::initializer_list<const char*> items = {})
{
    auto* choice = new wxChoice(parent, id, wxDefaultPosition, wxSize(width, -1));
    for (const char* item : items)
        choice->Append(item);
    return choice;
}

wxSpinCtrlDbl* Spin(wxWindow* parent, int id, const wxString& value, int width, int minimum, int maximum, int initial)
{
    return new wxSpinCtrlDbl(
        parent, id, value, wxDefaultPosition, wxSize(width, -1), 0, minimum, maximum, initial, "wxSpinCtrlDbl");
}

wxFlexGridSizer* Grid(int columns, int stretchColumn = -1)
{
    auto* grid = new wxFlexGridSizer(columns, 4, 8);
    if (stretchColumn >= 0)
        grid->AddGrowableCol(static_cast<size_t>(stretchColumn), 1);
    return grid;
}

void AddRow(wxSizer* page, wxSizer* row)
{
    page->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
}

void AddControl(wxSizer* page, wxWindow* control)
{
    page->Add(control, 0, wxLEFT | wxRIGHT | wxTOP, 5);
}

// A row of controls, vertically centred; the control at stretch (or none) takes the free width.
wxSizer* Row(std::initializer_list<wxWindow*> controls, int stretch = -1)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    int index = 0;
    for (wxWindow* control : controls) {
        const bool grows = index == stretch;
        row->Add(control, grows ? 1 : 0, wxALIGN_CENTER_VERTICAL | (index > 0 ? wxLEFT : 0), 5);
        ++index;
    }
    return row;
}

void AddGridCell(wxFlexGridSizer* grid, wxWindow* control, bool expand = false)
{
    grid->Add(control, 0, wxALIGN_CENTER_VERTICAL | (expand ? wxEXPAND : 0));
}

} // namespace

wxSizer* CreateGeneralNotebook(wxWindow* parent, bool fit, bool setSizer)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* notebook = new wxNotebook(parent, kPropertyNotebookId, wxDefaultPosition, wxSize(200, -1), 0);
    using Builder = wxSizer* (*)(wxWindow*, bool, bool);
    const struct {
        const char* title;
        Builder build;
    } pages[] = {
        { "Application", &CreateApplicationPage },
        { "Workflow", &CreateWorkflowPage },
        { "Job detection", &CreateJobDetectionPage },
        { "Speed", &CreateSpeedPage },
        { "Tiff export", &CreateTiffExportPage },
    };
    for (const auto& page : pages) {
        auto* panel
            = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
        page.build(panel, false, true);
        notebook->AddPage(panel, page.title, false);
    }
    sizer->Add(notebook, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    return Finish(parent, sizer, fit, setSizer);
}

wxSizer* CreateApplicationPage(wxWindow* parent, bool fit, bool setSizer)
{
    auto* page = new wxBoxSizer(wxVERTICAL);

    AddSection(parent, page, 10006, "Country settings", 10007, 10008, true);
    wxFlexGridSizer* country = Grid(2);
    AddGridCell(country, Label(parent, 10009, "Language:"));
    AddGridCell(country, Choice(parent, 10010, 150));
    AddGridCell(country, Label(parent, 10011, "Units:"));
    AddGridCell(country, Choice(parent, 10012, 150));
    AddRow(page, country);

    AddSection(parent, page, 10013, "Product selection", 10014);
    wxFlexGridSizer* product = Grid(3);
    AddGridCell(product, Label(parent, 10016, "Product type:"));
    AddGridCell(product,
        Choice(parent, 10017, -1, { "QEL Photo Palindo", "QEL Vandelheim Palindo", "QEL Production Palindo" }));
    AddGridCell(product, Label(parent, wxID_ANY, wxString()));
    AddGridCell(product, Label(parent, 10018, "Color theme:"));
    AddGridCell(product, Choice(parent, 10019, 185));
    AddGridCell(product, Label(parent, 10018, wxString()));
    AddRow(page, product);

    AddSection(parent, page, 10021, "Work folder");
    AddRow(page, Row({ Label(parent, 10022, "Path:"), Label(parent, 10023, kRestartNote) }));
    AddRow(page, Row({ new wxTextCtrl(parent, 10024, wxString()), new wxButton(parent, 10025, "Choose...") }, 0));

    AddSection(parent, page, 10031, "Monitor profile");
    auto* radios = new wxBoxSizer(wxVERTICAL);
    radios->Add(new wxRadioButton(parent, 10032, "Generic RGB profile", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    auto* systemProfile = new wxRadioButton(parent, 10033, "System monitor profile");
    systemProfile->SetValue(true);
    radios->Add(systemProfile, 0, wxTOP, 8);
    radios->Add(new wxRadioButton(parent, 10034, "Custom profile:"), 0, wxTOP, 8);
    AddRow(page, radios);
    AddRow(page, Row({ new wxTextCtrl(parent, 10035, wxString()), new wxButton(parent, 10036, "Choose...") }, 0));

    AddSection(parent, page, 10037, "Hue warden");
    AddControl(page, new wxCheckBox(parent, 10038, "Use QEL Hue Warden"));

    AddSection(parent, page, 10039, "Miscellaneous", 10040, 10041);
    AddControl(page, new wxCheckBox(parent, 10042, "Use Pantone Plus Library"));
    page->AddSpacer(5);
    return Finish(parent, page, fit, setSizer);
}

wxSizer* CreateWorkflowPage(wxWindow* parent, bool fit, bool setSizer)
{
    auto* page = new wxBoxSizer(wxVERTICAL);

    AddSection(parent, page, 10582, "File processing", -1, kSectionRuleId, true);
    AddRow(page,
        Row({ new wxCheckBox(parent, 10583, "Nest incoming files after"), Spin(parent, 10584, "5", 60, 1, 1440, 5),
            Label(parent, 10585, "minutes") }));
    AddControl(page, new wxCheckBox(parent, 10586, "Print jobs automatically"));
    AddControl(page, new wxCheckBox(parent, 10587, "Calculate page size"));
    AddRow(page, Row({ Label(parent, 10588, "Use size out of the:"), Choice(parent, 10589, 110) }));

    AddSection(parent, page, 10590, "Print engine");
    wxFlexGridSizer* engines = Grid(2, 1);
    AddGridCell(engines, Label(parent, 10591, "PDF print engine:"));
    AddGridCell(engines, Choice(parent, 10592, 200, { "Adobe PDF Print Engine", "Adobe PostScript 3 Engine" }));
    AddGridCell(engines, Label(parent, 10593, "Image EPS/PDF print engine:"));
    AddGridCell(engines, Choice(parent, 10594, 200, { "Native", "Adobe PostScript 3 Engine" }));
    AddRow(page, engines);

    AddSection(parent, page, 10595, "Preview settings");
    AddControl(page, new wxCheckBox(parent, 10596, "Create preview when loading job"));
    auto* blocks = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(Label(parent, 10597, "Resolution:"), 0, wxBOTTOM, 4);
    wxFlexGridSizer* modes = Grid(3);
    AddGridCell(modes, new wxRadioButton(parent, 10598, " ", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    AddGridCell(modes, Spin(parent, 10599, "72", 75, 18, 1600, 72));
    AddGridCell(modes, Label(parent, 10600, "dpi"));
    auto* bySize = new wxRadioButton(parent, 10601, " ");
    bySize->SetValue(true);
    AddGridCell(modes, bySize);
    AddGridCell(modes, Choice(parent, 10602, 110, { "256", "512", "1024", "2048" }));
    AddGridCell(modes, Label(parent, 10603, "pixel"));
    left->Add(modes);
    blocks->Add(left, 0, wxRIGHT, 30);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(Label(parent, 10604, "Joblist preview size:"), 0, wxBOTTOM, 4);
    right->Add(Choice(parent, 10605, 110, { "Small", "Medium", "Large" }));
    blocks->Add(right);
    AddRow(page, blocks);

    AddSection(parent, page, 10606, "File deletion");
    wxFlexGridSizer* deletion = Grid(4, 1);
    AddGridCell(deletion, Label(parent, 10607, "Print/preview files:"));
    AddGridCell(deletion, Choice(parent, 10608, 100), true);
    AddGridCell(deletion, Spin(parent, 10609, "7", 60, 1, 365, 7));
    AddGridCell(deletion, Label(parent, 10610, "days"));
    AddGridCell(deletion, Label(parent, 10611, "Source files:"));
    AddGridCell(deletion, Choice(parent, 10612, 100), true);
    AddGridCell(deletion, Spin(parent, 10613, "7", 60, 1, 365, 7));
    AddGridCell(deletion, Label(parent, 10614, "days"));
    AddRow(page, deletion);
    AddControl(page, new wxCheckBox(parent, 10615, "Delete source files from hotfolder"));
    page->AddSpacer(5);
    return Finish(parent, page, fit, setSizer);
}

wxSizer* CreateJobDetectionPage(wxWindow* parent, bool fit, bool setSizer)
{
    auto* page = new wxBoxSizer(wxVERTICAL);

    AddSection(parent, page, 10043, "Job detection", -1, kSectionRuleId, true);
    AddControl(page, new wxCheckBox(parent, 10044, "Activate hotfolder"));
    AddControl(page, Label(parent, 10045, "Hotfolder path (C:\\...\\Server\\JobFolder):"));
    AddRow(page, Row({ new wxTextCtrl(parent, 10046, wxString()), new wxButton(parent, 10047, "Choose...") }, 0));
    AddRow(page,
        Row({ Label(parent, 10048, "Check interval:"), Spin(parent, 10049, "30", 75, 10, 3600, 30),
            Label(parent, 10050, "seconds") }));

    AddSection(parent, page, 10051, "Spooler");
    auto* virtualPrinter = new wxCheckBox(parent, 10052, "Activate virtual printer");
    virtualPrinter->SetValue(true);
    AddControl(page, virtualPrinter);
    AddControl(page, Label(parent, 10053, "Virtual printer name:"));
    page->Add(new wxTextCtrl(parent, 10054, "QEL Dravolent Palindo"), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    AddSection(parent, page, 10055, "Appletalk spooler");
    AddControl(page, new wxCheckBox(parent, 10056, "Activate AppleTalk spooler"));
    AddControl(page, Label(parent, 10057, "Appletalk spooler name:"));
    page->Add(new wxTextCtrl(parent, 10058, wxString()), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    AddSection(parent, page, 10059, "Font download spooler");
    AddControl(page, new wxCheckBox(parent, 10060, "Activate font download"));

    AddSection(parent, page, 10061, "Unidriver");
    auto* unidriver = new wxCheckBox(parent, 10062, "Allow Unidriver to send jobs");
    unidriver->SetValue(true);
    AddControl(page, unidriver);
    page->AddSpacer(5);
    return Finish(parent, page, fit, setSizer);
}

wxSizer* CreateSpeedPage(wxWindow* parent, bool fit, bool setSizer)
{
    auto* page = new wxBoxSizer(wxVERTICAL);

    AddSection(parent, page, 10063, "Speed", -1, kSectionRuleId, true);
    auto* boxes = new wxFlexGridSizer(1, 8, 0);
    auto* bidirectional = new wxCheckBox(parent, 10064, "Bi-directional, if supported by selected output device");
    bidirectional->SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    boxes->Add(bidirectional);
    boxes->Add(new wxCheckBox(parent, 10065, "RIP and print on the fly"));
    AddRow(page, boxes);

    AddSection(parent, page, 10066, "Rip resolution");
    auto* scale = new wxBoxSizer(wxVERTICAL);
    scale->Add(new wxSlider(parent, 10067, 0, 0, 2, wxDefaultPosition, wxSize(300, -1), wxSL_HORIZONTAL), 0, wxEXPAND);
    auto* words = new wxGridSizer(1, 3, 0, 0);
    words->Add(Label(parent, 10068, "High quality", wxALIGN_LEFT), 0, wxALIGN_LEFT);
    words->Add(Label(parent, 10069, "Standard", wxALIGN_CENTRE_HORIZONTAL), 0, wxALIGN_CENTER_HORIZONTAL);
    words->Add(Label(parent, 10070, "Fast", wxALIGN_RIGHT), 0, wxALIGN_RIGHT);
    scale->Add(words, 0, wxEXPAND);
    page->Add(scale, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    page->AddSpacer(5);
    return Finish(parent, page, fit, setSizer);
}

wxSizer* CreateTiffExportPage(wxWindow* parent, bool fit, bool setSizer)
{
    auto* page = new wxBoxSizer(wxVERTICAL);

    AddSection(parent, page, 10459, "Export to TIFF", -1, kSectionRuleId, true);
    AddControl(page, Label(parent, 10460, "Export path:"));
    AddRow(page,
        Row({ new wxTextCtrl(parent, 10461, wxString(), wxDefaultPosition, wxSize(80, -1)),
                new wxButton(parent, 10462, "Choose...") },
            0));

    AddSection(parent, page, 10463, "Profile");
    AddControl(page, Choice(parent, 10464, 250));

    AddSection(parent, page, 10465, "Compression");
    AddControl(page, Choice(parent, 10466, 150, { "None", "PACKBITS", "ZIP" }));

    AddSection(parent, page, 10467, "Resolution options");
    AddControl(
        page, new wxRadioButton(parent, 10468, "Keep input resolution", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    AddRow(page,
        Row({ new wxRadioButton(parent, 10469, "Resolution:"), Spin(parent, 10470, "300", 75, 18, 2500, 300),
            Label(parent, 10471, "dpi") }));

    AddSection(parent, page, 10472, "Size options");
    AddControl(page, new wxRadioButton(parent, 10473, "Keep input size", wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    wxFlexGridSizer* sizes = Grid(3);
    AddGridCell(sizes, new wxRadioButton(parent, 10474, "Width:"));
    AddGridCell(sizes, Spin(parent, 10475, "297", 90, 18, 1000000, 297));
    AddGridCell(sizes, Label(parent, 10476, "mm"));
    AddGridCell(sizes, new wxRadioButton(parent, 10477, "Height:"));
    AddGridCell(sizes, Spin(parent, 10478, "420", 90, 18, 1000000, 420));
    AddGridCell(sizes, Label(parent, 10479, "mm"));
    AddRow(page, sizes);
    page->AddSpacer(5);
    return Finish(parent, page, fit, setSizer);
}
