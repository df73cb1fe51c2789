/*
 * Builds the notebook of general settings and the five pages in it, creating the controls with
 * their ids, ranges and starting values. CreateGeneralNotebook makes one empty panel per place and
 * fills two of them at once; BuildGeneralTab fills a panel by looking up its builder in
 * kGeneralTabs, so table order and place numbers must agree. Each page builder stacks titled
 * sections in a vertical sizer through the shared row and grid helpers, then hands it to Finish,
 * which attaches it to the parent on request. A builder does not check for earlier content, so
 * each panel should be filled once.
 */
#include "properties/GeneralPages.h"

#include "controls/wxSpinCtrlDbl.h"
#include "properties/PageDecorationIds.h"
#include "properties/PropertyNotebooks.h"
#include "properties/UnmeasuredControls.h"
#include "properties/clPropertiesSpeed.h"
#include "properties/clPropertiesTiffExport.h"
#include "properties/clPropertyApplication.h"
#include "properties/clPropertyJobDetection.h"
#include "properties/clPropertyWorkflow.h"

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

// Pixels above a section title; the first section of a page uses 5 instead.
constexpr int kSectionGap = 10;
// Shared by the notes beside section titles and by the one in the work folder's own row.
constexpr const char* kRestartNote = "Requires application restart";

// Common end of the page builders and of the notebook. With setSizer the parent takes ownership of
// the sizer, and fit then also sizes the parent to its content and makes that its minimum. Without
// setSizer, fit has no effect and the caller must attach the returned sizer.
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
    return UnmeasuredLabel(parent, id, text, style);
}

// A section title (with a restart note 10 pixels to its right when noteId is set) and the rule under it.
void AddSection(wxWindow* parent, wxSizer* page, int headingId, const wxString& title, int noteId = -1,
    int ruleId = PageDecorationId::SectionRule, bool first = false)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(UnmeasuredHeading(parent, headingId, title), 0, wxALIGN_CENTER_VERTICAL);
    if (noteId >= 0)
        row->Add(Label(parent, noteId, kRestartNote), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    page->Add(row, 0, wxLEFT | wxRIGHT, 5);
    // The row is already in the page, so count - 1 is its own index and the spacer goes in just
    // above it. On an empty page the count is 1 after the Add, the spacer takes index 0 and the
    // title moves to 1.
    page->InsertSpacer(page->GetItemCount() - 1, first ? 5 : kSectionGap);
    page->Add(new wxStaticLine(parent, ruleId, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL), 0,
        wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
}

// Appends the items in the order given, so an entry's selection index is its place in the list: in
// { "Small", "Medium", "Large" }, "Large" is 2. Without items nothing is appended here. A width of
// -1 asks for no fixed width.
wxChoice* Choice(wxWindow* parent, int id, int width, std::initializer_list<const char*> items = {})
{
    wxChoice* choice = UnmeasuredChoice(parent, id, width);
    for (const char* item : items)
        choice->Append(item);
    return choice;
}

// The starting number is passed twice, as text and as initial; the two have to be kept equal when
// a default changes, as in "72" and 72. The limits come before the initial value, and width is in
// pixels.
wxSpinCtrlDbl* Spin(wxWindow* parent, int id, const wxString& value, int width, int minimum, int maximum, int initial)
{
    return new wxSpinCtrlDbl(
        parent, id, value, wxDefaultPosition, wxSize(width, -1), 0, minimum, maximum, initial, "wxSpinCtrlDbl");
}

// Leaves 4 pixels between rows and 8 between columns. Only the column count is fixed: cells fill
// from left to right and the rows follow from their number, so six cells in Grid(3) make two rows.
// stretchColumn counts from 0 and takes the spare width; -1 leaves every column at its natural
// width.
wxFlexGridSizer* Grid(int columns, int stretchColumn = -1)
{
    auto* grid = new wxFlexGridSizer(columns, 4, 8);
    if (stretchColumn >= 0)
        grid->AddGrowableCol(static_cast<size_t>(stretchColumn), 1);
    return grid;
}

// wxEXPAND passes the page's full width to the row, which a stretching control or a growable
// column inside it needs. There is no space below, as the next item brings its own 5 pixels above.
void AddRow(wxSizer* page, wxSizer* row)
{
    page->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
}

// Same spacing as AddRow but without wxEXPAND, so the control keeps its own width however wide the
// page gets. Fields that should fill the page are added directly or through a row.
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
        // The 5 pixel border applies only to the sides flagged, so the first control starts flush
        // with the row's left edge and each later one is set off from its neighbour. The default
        // stretch of -1 matches no index, and all controls then keep their width.
        row->Add(control, grows ? 1 : 0, wxALIGN_CENTER_VERTICAL | (index > 0 ? wxLEFT : 0), 5);
        ++index;
    }
    return row;
}

// With expand the control fills the width of its cell. A growable column needs this for its
// controls to widen too; otherwise only the cell grows around them.
void AddGridCell(wxFlexGridSizer* grid, wxWindow* control, bool expand = false)
{
    grid->Add(control, 0, wxALIGN_CENTER_VERTICAL | (expand ? wxEXPAND : 0));
}

} // namespace

namespace {

using PageBuilder = wxSizer* (*)(wxWindow*, bool, bool);

// One notebook tab: its caption and the function that fills its panel. All builders share the
// PageBuilder signature, so a new page needs a matching function as well as a row in the table.
struct GeneralTab {
    const char* title;
    PageBuilder build;
};

// In the order of the notebook's places (kGeneralApplicationTab ... kGeneralTiffExportTab).
const GeneralTab kGeneralTabs[] = {
    { "Application", &CreateApplicationPage },
    { "Workflow", &CreateWorkflowPage },
    { "Job detection", &CreateJobDetectionPage },
    { "Speed", &CreateSpeedPage },
    { "Tiff export", &CreateTiffExportPage },
};

} // namespace

// The notebook always gets all five panels, including the ones left empty, so that page indexes
// match the places from the start and a later BuildGeneralTab call only adds content to an
// existing panel.
wxSizer* CreateGeneralNotebook(wxWindow* parent, bool fit, bool setSizer)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* notebook = new wxNotebook(parent, kPropertyNotebookId, wxDefaultPosition, wxSize(200, -1), 0);
    // The tab shown first and the small speed tab are filled here: the general panel fills the others when first
    // shown or needed. The speed tab's note-sized check box measures itself taller when given its font after the
    // window is on screen.
    for (int place = kGeneralApplicationTab; place <= kGeneralTiffExportTab; ++place) {
        auto* panel
            = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
        if (place == kGeneralApplicationTab || place == kGeneralSpeedTab)
            BuildGeneralTab(panel, place);
        notebook->AddPage(panel, kGeneralTabs[place].title, false);
    }
    // Proportion 0 in a vertical sizer: the notebook stretches with the width of the parent but
    // does not take spare height.
    sizer->Add(notebook, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    return Finish(parent, sizer, fit, setSizer);
}

// Fills one panel with the controls of its place. A null panel or a place outside the table is
// ignored silently; the range check also guards the array access below. Nothing records that a
// panel has been filled, so a second call would create a second set of controls.
void BuildGeneralTab(wxWindow* tab, int place)
{
    if (!tab || place < kGeneralApplicationTab || place > kGeneralTiffExportTab)
        return;
    // The sizer is attached to the panel, but fit stays false because the notebook, not the
    // content, decides the size of its pages.
    kGeneralTabs[place].build(tab, false, true);
}

// Fills the Application tab: language and units, product type and theme, work folder, monitor
// profile and two library switches. The language and theme choices, among others, get no entries
// here.
wxSizer* CreateApplicationPage(wxWindow* parent, bool fit, bool setSizer)
{
    namespace Id = ApplicationId;
    auto* page = new wxBoxSizer(wxVERTICAL);

    AddSection(parent, page, Id::CountryHeading, "Country settings", Id::LanguageNote, Id::CountryRule, true);
    wxFlexGridSizer* country = Grid(2);
    AddGridCell(country, Label(parent, Id::LanguageLabel, "Language:"));
    AddGridCell(country, Choice(parent, Id::LanguageChoice, 150));
    AddGridCell(country, Label(parent, Id::UnitsLabel, "Units:"));
    AddGridCell(country, Choice(parent, Id::UnitsChoice, 150));
    AddRow(page, country);

    AddSection(parent, page, Id::ProductHeading, "Product selection", Id::ProductTypeNote);
    wxFlexGridSizer* product = Grid(3);
    AddGridCell(product, Label(parent, Id::ProductTypeLabel, "Product type:"));
    AddGridCell(product,
        Choice(parent, Id::ProductTypeChoice, -1,
            { "QEL Photo Palindo", "QEL Vandelheim Palindo", "QEL Production Palindo" }));
    // An empty text holds the third column of this row. Without it the next cell, "Color theme:",
    // would move up to the end of the product row and shift everything after it.
    AddGridCell(product, Label(parent, wxID_ANY, wxString()));
    AddGridCell(product, Label(parent, Id::ThemeLabel, "Color theme:"));
    AddGridCell(product, Choice(parent, Id::ThemeChoice, 185));
    AddGridCell(product, Label(parent, Id::ThemeLabel, wxString()));
    AddRow(page, product);

    AddSection(parent, page, Id::WorkFolderHeading, "Work folder");
    // The restart note stands beside the path label here, so the section title above is added
    // without one.
    AddRow(page, Row({ Label(parent, Id::WorkFolderLabel, "Path:"), Label(parent, Id::WorkFolderNote, kRestartNote) }));
    // Stretch index 0 is the text field: it takes the free width and keeps the button at the right
    // edge.
    AddRow(page,
        Row({ new wxTextCtrl(parent, Id::WorkFolderField, wxString()),
                new wxButton(parent, Id::WorkFolderButton, "Choose...") },
            0));

    AddSection(parent, page, Id::MonitorHeading, "Monitor profile");
    auto* radios = new wxBoxSizer(wxVERTICAL);
    radios->Add(UnmeasuredRadioButton(parent, Id::GenericProfileRadio, "Generic RGB profile", true));
    auto* systemProfile = UnmeasuredRadioButton(parent, Id::SystemProfileRadio, "System monitor profile");
    // Moves the starting selection from the first radio button, which a group otherwise selects by
    // default, to the system profile.
    systemProfile->SetValue(true);
    radios->Add(systemProfile, 0, wxTOP, 8);
    radios->Add(UnmeasuredRadioButton(parent, Id::CustomProfileRadio, "Custom profile:"), 0, wxTOP, 8);
    AddRow(page, radios);
    AddRow(page,
        Row({ new wxTextCtrl(parent, Id::CustomProfileField, wxString()),
                new wxButton(parent, Id::CustomProfileButton, "Choose...") },
            0));

    AddSection(parent, page, Id::VerifyHeading, "Hue warden");
    AddControl(page, UnmeasuredCheckBox(parent, Id::VerifyCheck, "Use QEL Hue Warden"));

    AddSection(parent, page, Id::MiscHeading, "Miscellaneous", Id::PantonePlusNote, Id::MiscRule);
    AddControl(page, UnmeasuredCheckBox(parent, Id::PantonePlusCheck, "Use Pantone Plus Library"));
    // Rows and controls carry space only at their sides and top, so the bottom margin of the page
    // is added once at the end.
    page->AddSpacer(5);
    return Finish(parent, page, fit, setSizer);
}

// Fills the Workflow tab: file processing, print engines, preview settings and file deletion. The
// texts of several controls read on across a row, so their order within it matters.
wxSizer* CreateWorkflowPage(wxWindow* parent, bool fit, bool setSizer)
{
    namespace Id = WorkflowId;
    auto* page = new wxBoxSizer(wxVERTICAL);

    AddSection(parent, page, Id::FileProcessingTitle, "File processing", -1, PageDecorationId::SectionRule, true);
    // Check box, spinner and label form one sentence, "Nest incoming files after 5 minutes". The
    // spinner accepts 1 to kCollectMinutesMax.
    AddRow(page,
        Row({ UnmeasuredCheckBox(parent, Id::AutoCollectCheck, "Nest incoming files after"),
            Spin(parent, Id::CollectMinutesSpin, "5", 60, 1, kCollectMinutesMax, 5),
            Label(parent, Id::MinutesLabel, "minutes") }));
    AddControl(page, UnmeasuredCheckBox(parent, Id::PrintAutomaticallyCheck, "Print jobs automatically"));
    AddControl(page, UnmeasuredCheckBox(parent, Id::CalculateSizeCheck, "Calculate page size"));
    AddRow(page,
        Row({ Label(parent, Id::SizeOutOfLabel, "Use size out of the:"), Choice(parent, Id::PageSizeBoxChoice, 110) }));

    AddSection(parent, page, Id::PrintEngineTitle, "Print engine");
    wxFlexGridSizer* engines = Grid(2, 1);
    AddGridCell(engines, Label(parent, Id::PdfEngineLabel, "PDF print engine:"));
    AddGridCell(
        engines, Choice(parent, Id::PdfEngineChoice, 200, { "Adobe PDF Print Engine", "Adobe PostScript 3 Engine" }));
    AddGridCell(engines, Label(parent, Id::ImageEngineLabel, "Image EPS/PDF print engine:"));
    AddGridCell(engines, Choice(parent, Id::ImageEngineChoice, 200, { "Native", "Adobe PostScript 3 Engine" }));
    AddRow(page, engines);

    AddSection(parent, page, Id::PreviewTitle, "Preview settings");
    AddControl(page, UnmeasuredCheckBox(parent, Id::AutoPreviewCheck, "Create preview when loading job"));
    // Two blocks side by side, each a caption over its controls: the preview resolution at the
    // left and the job list size 30 pixels to its right.
    auto* blocks = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(Label(parent, Id::ResolutionLabel, "Resolution:"), 0, wxBOTTOM, 4);
    // Each row is a radio button, its value and the unit. The six cells added below give two rows,
    // resolution in dpi and size in pixels; the radio buttons show just a blank, as the value
    // beside them says what they select.
    wxFlexGridSizer* modes = Grid(3);
    AddGridCell(modes, UnmeasuredRadioButton(parent, Id::ByResolutionRadio, " ", true));
    AddGridCell(modes, Spin(parent, Id::ResolutionSpin, "72", 75, 18, 1600, 72));
    AddGridCell(modes, Label(parent, Id::DpiLabel, "dpi"));
    auto* bySize = UnmeasuredRadioButton(parent, Id::BySizeRadio, " ");
    // Sizing by pixels is the starting mode although the dpi radio button comes first. The dpi
    // spinner still holds its own default of 72.
    bySize->SetValue(true);
    AddGridCell(modes, bySize);
    AddGridCell(modes, Choice(parent, Id::PreviewSizeChoice, 110, { "256", "512", "1024", "2048" }));
    AddGridCell(modes, Label(parent, Id::PixelLabel, "pixel"));
    left->Add(modes);
    blocks->Add(left, 0, wxRIGHT, 30);
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->Add(Label(parent, Id::JobListSizeLabel, "Joblist preview size:"), 0, wxBOTTOM, 4);
    right->Add(Choice(parent, Id::JobListSizeChoice, 110, { "Small", "Medium", "Large" }));
    blocks->Add(right);
    AddRow(page, blocks);

    AddSection(parent, page, Id::DeletionTitle, "File deletion");
    // Four columns per kind of file: label, rule, number of days, unit. Column 1 grows, and its
    // choices are added with expand so that they widen with it, 100 pixels being the width they
    // ask for.
    wxFlexGridSizer* deletion = Grid(4, 1);
    AddGridCell(deletion, Label(parent, Id::OutputFilesLabel, "Print/preview files:"));
    AddGridCell(deletion, Choice(parent, Id::OutputDeletionChoice, 100), true);
    // Whole days from 1 to 365, starting at 7; the source files below use the same range. Zero
    // cannot be entered as a number of days.
    AddGridCell(deletion, Spin(parent, Id::OutputDaysSpin, "7", 60, 1, 365, 7));
    AddGridCell(deletion, Label(parent, Id::OutputDaysLabel, "days"));
    AddGridCell(deletion, Label(parent, Id::SourceFilesLabel, "Source files:"));
    AddGridCell(deletion, Choice(parent, Id::InputDeletionChoice, 100), true);
    AddGridCell(deletion, Spin(parent, Id::InputDaysSpin, "7", 60, 1, 365, 7));
    AddGridCell(deletion, Label(parent, Id::InputDaysLabel, "days"));
    AddRow(page, deletion);
    AddControl(page, UnmeasuredCheckBox(parent, Id::HotFolderSourcesCheck, "Delete source files from hotfolder"));
    page->AddSpacer(5);
    return Finish(parent, page, fit, setSizer);
}

// Fills the Job detection tab with the ways jobs come in: the watched folder, the spoolers, the
// font download and the Unidriver switch. The virtual printer and Unidriver boxes start checked,
// and the others are given no value here.
wxSizer* CreateJobDetectionPage(wxWindow* parent, bool fit, bool setSizer)
{
    namespace Id = JobDetectionId;
    auto* page = new wxBoxSizer(wxVERTICAL);

    AddSection(parent, page, Id::Title, "Job detection", -1, PageDecorationId::SectionRule, true);
    AddControl(page, UnmeasuredCheckBox(parent, Id::HotFolderCheck, "Activate hotfolder"));
    AddControl(page, Label(parent, Id::HotFolderLabel, "Hotfolder path (C:\\...\\Server\\JobFolder):"));
    AddRow(page,
        Row({ new wxTextCtrl(parent, Id::HotFolderField, wxString()),
                new wxButton(parent, Id::HotFolderButton, "Choose...") },
            0));
    // Seconds between two checks, from 10 to kCheckIntervalMax and 30 at the start.
    AddRow(page,
        Row({ Label(parent, Id::IntervalLabel, "Check interval:"),
            Spin(parent, Id::IntervalSpin, "30", 75, 10, kCheckIntervalMax, 30),
            Label(parent, Id::SecondsLabel, "seconds") }));

    AddSection(parent, page, Id::SpoolerTitle, "Spooler");
    auto* virtualPrinter = UnmeasuredCheckBox(parent, Id::VirtualPrinterCheck, "Activate virtual printer");
    virtualPrinter->SetValue(true);
    AddControl(page, virtualPrinter);
    AddControl(page, Label(parent, Id::VirtualPrinterLabel, "Virtual printer name:"));
    // Added directly rather than through AddControl, which would keep the field at its own width;
    // wxEXPAND lets the name fill the page. The AppleTalk name below is added the same way.
    page->Add(new wxTextCtrl(parent, Id::VirtualPrinterField, "QEL Dravolent Palindo"), 0,
        wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    AddSection(parent, page, Id::AppleTalkTitle, "Appletalk spooler");
    AddControl(page, UnmeasuredCheckBox(parent, Id::AppleTalkCheck, "Activate AppleTalk spooler"));
    AddControl(page, Label(parent, Id::AppleTalkLabel, "Appletalk spooler name:"));
    page->Add(new wxTextCtrl(parent, Id::AppleTalkField, wxString()), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);

    AddSection(parent, page, Id::FontDownloadTitle, "Font download spooler");
    AddControl(page, UnmeasuredCheckBox(parent, Id::FontDownloadCheck, "Activate font download"));

    AddSection(parent, page, Id::UnidriverTitle, "Unidriver");
    auto* unidriver = UnmeasuredCheckBox(parent, Id::UnidriverCheck, "Allow Unidriver to send jobs");
    unidriver->SetValue(true);
    AddControl(page, unidriver);
    page->AddSpacer(5);
    return Finish(parent, page, fit, setSizer);
}

// Fills the Speed tab: two check boxes and a three-step slider with a word for each step.
wxSizer* CreateSpeedPage(wxWindow* parent, bool fit, bool setSizer)
{
    namespace Id = SpeedId;
    auto* page = new wxBoxSizer(wxVERTICAL);

    AddSection(parent, page, Id::Title, "Speed", -1, PageDecorationId::SectionRule, true);
    // One column with 8 pixels between the rows, wider than the 4 that Grid would give.
    auto* boxes = new wxFlexGridSizer(1, 8, 0);
    auto* bidirectional
        = UnmeasuredCheckBox(parent, Id::BidirectionalCheck, "Bi-directional, if supported by selected output device");
    // Set before the box is added and laid out, so that its size is worked out with the 8 point
    // font.
    bidirectional->SetFont(wxFont(8, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
    boxes->Add(bidirectional);
    boxes->Add(UnmeasuredCheckBox(parent, Id::RipAndPrintCheck, "RIP and print on the fly"));
    AddRow(page, boxes);

    AddSection(parent, page, Id::ResolutionTitle, "Rip resolution");
    auto* scale = new wxBoxSizer(wxVERTICAL);
    // The slider runs from 0 to 2 and starts at 0, so it has three positions that match the words
    // below: 0 is high quality, 1 standard and 2 fast. A changed range would need another set of
    // words.
    scale->Add(new wxSlider(parent, Id::SpeedSlider, 0, 0, 2, wxDefaultPosition, wxSize(300, -1), wxSL_HORIZONTAL), 0,
        wxEXPAND);
    // One row of three equal cells, so the words line up with the slider: at a width of 300 each
    // cell is 100 wide, with the first word at the left end, the second centred at 150 and the
    // third ending at 300.
    auto* words = new wxGridSizer(1, 3, 0, 0);
    words->Add(Label(parent, Id::HighQualityLabel, "High quality", wxALIGN_LEFT), 0, wxALIGN_LEFT);
    words->Add(Label(parent, Id::StandardLabel, "Standard", wxALIGN_CENTRE_HORIZONTAL), 0, wxALIGN_CENTER_HORIZONTAL);
    words->Add(Label(parent, Id::FastLabel, "Fast", wxALIGN_RIGHT), 0, wxALIGN_RIGHT);
    scale->Add(words, 0, wxEXPAND);
    // Left without wxEXPAND so that slider and words keep their common width; inside scale both
    // are expanded to it and stay aligned with each other.
    page->Add(scale, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    page->AddSpacer(5);
    return Finish(parent, page, fit, setSizer);
}

// Fills the Tiff export tab: target path, profile, compression, and separate choices for
// resolution and size. Keeping the input resolution does not prevent setting a new size, since
// each section has its own radio buttons.
wxSizer* CreateTiffExportPage(wxWindow* parent, bool fit, bool setSizer)
{
    namespace Id = TiffExportId;
    auto* page = new wxBoxSizer(wxVERTICAL);

    AddSection(parent, page, Id::Title, "Export to TIFF", -1, PageDecorationId::SectionRule, true);
    AddControl(page, Label(parent, Id::ExportPathLabel, "Export path:"));
    // The field asks for only 80 pixels, which keeps the page's minimum width small, and stretches
    // over the free width of the row.
    AddRow(page,
        Row({ new wxTextCtrl(parent, Id::ExportPathField, wxString(), wxDefaultPosition, wxSize(80, -1)),
                new wxButton(parent, Id::ExportPathButton, "Choose...") },
            0));

    AddSection(parent, page, Id::ProfileTitle, "Profile");
    AddControl(page, Choice(parent, Id::ProfileChoice, 250));

    AddSection(parent, page, Id::CompressionTitle, "Compression");
    // The position in this list is the selection index: "None" is 0, "PACKBITS" 1 and "ZIP" 2.
    // Reordering the entries changes what a given index means.
    AddControl(page, Choice(parent, Id::CompressionChoice, 150, { "None", "PACKBITS", "ZIP" }));

    AddSection(parent, page, Id::ResolutionTitle, "Resolution options");
    AddControl(page, UnmeasuredRadioButton(parent, Id::KeepResolutionRadio, "Keep input resolution", true));
    AddRow(page,
        Row({ UnmeasuredRadioButton(parent, Id::ResolutionRadio, "Resolution:"),
            Spin(parent, Id::ResolutionSpin, "300", 75, 18, kTiffResolutionMax, 300),
            Label(parent, Id::DpiLabel, "dpi") }));

    AddSection(parent, page, Id::SizeTitle, "Size options");
    AddControl(page, UnmeasuredRadioButton(parent, Id::KeepSizeRadio, "Keep input size", true));
    // Width and height are alternatives, each row having its own radio button, value and unit.
    // Both spinners run from 18 to 1000000 and hold a default, 297 and 420, whichever button is
    // selected.
    wxFlexGridSizer* sizes = Grid(3);
    AddGridCell(sizes, UnmeasuredRadioButton(parent, Id::WidthRadio, "Width:"));
    AddGridCell(sizes, Spin(parent, Id::WidthSpin, "297", 90, 18, 1000000, 297));
    AddGridCell(sizes, Label(parent, Id::WidthUnitLabel, "mm"));
    AddGridCell(sizes, UnmeasuredRadioButton(parent, Id::HeightRadio, "Height:"));
    AddGridCell(sizes, Spin(parent, Id::HeightSpin, "420", 90, 18, 1000000, 420));
    AddGridCell(sizes, Label(parent, Id::HeightUnitLabel, "mm"));
    AddRow(page, sizes);
    page->AddSpacer(5);
    return Finish(parent, page, fit, setSizer);
}
