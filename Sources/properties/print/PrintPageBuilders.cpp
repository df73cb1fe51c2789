#include "properties/print/PrintPageBuilders.h"

#include "controls/BuiltinImages.h"
#include "controls/clChoice.h"
#include "controls/wxSpinCtrlDbl.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

wxFont HeadingFont()
{
    return wxFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
}

wxStaticText* Heading(wxWindow* parent, int id, const wxString& text)
{
    auto* heading = new wxStaticText(parent, id, text);
    heading->SetFont(HeadingFont());
    // The size taken at creation was measured in the default font.
    heading->SetMinSize(wxDefaultSize);
    heading->SetInitialSize();
    return heading;
}

// A heading followed by its separator line, in the given sizer.
void AddHeading(wxWindow* parent, wxSizer* sizer, int id, const wxString& text, int lineWidth = 20)
{
    sizer->Add(Heading(parent, id, text), 0, wxALL, 5);
    sizer->Add(new wxStaticLine(parent, kSectionLineId, wxDefaultPosition, wxSize(lineWidth, -1)), 0,
        wxEXPAND | wxLEFT | wxRIGHT, 5);
}

wxSizer* Finish(wxWindow* parent, wxSizer* top, bool fit, bool setSizer)
{
    if (setSizer) {
        parent->SetSizer(top, true);
        if (fit)
            top->SetSizeHints(parent);
    }
    return top;
}

wxChoice* Choice(wxWindow* parent, int id, int width = 100)
{
    return new wxChoice(parent, id, wxDefaultPosition, wxSize(width, -1));
}

wxSpinCtrlDbl* Spin(wxWindow* parent, int id, const wxString& value, int width, int minimum, int maximum, int initial)
{
    return new wxSpinCtrlDbl(parent, id, value, wxDefaultPosition, wxSize(width, -1), 0, minimum, maximum, initial);
}

// A box holding a label and its control: one row the page can show or hide by either id.
wxSizer* Row(wxWindow* parent, wxWindow* label, wxWindow* control, int orient = wxVERTICAL)
{
    auto* row = new wxBoxSizer(orient);
    row->Add(label, 0, wxALL | (orient == wxHORIZONTAL ? wxALIGN_CENTER_VERTICAL : 0), 5);
    row->Add(control, 0, wxALL, 5);
    return row;
}

} // namespace

PrintPageSizers& GetPrintPageSizers()
{
    static PrintPageSizers sizers;
    return sizers;
}

wxSizer* CreateDevicePage(wxWindow* parent, bool fit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* device = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, device, 10480, "Device type");
    device->Add(new clCustomChoice(parent, 10481, wxDefaultPosition, wxSize(100, -1)), 0, wxALL | wxEXPAND, 5);
    device->Add(new wxStaticText(parent, 10482, "No media profiles available"), 0, wxALL, 5);
    auto* rgbRow = new wxBoxSizer(wxHORIZONTAL);
    rgbRow->Add(new wxCheckBox(parent, 10483, "Only show RGB devices"), 0, wxTOP | wxLEFT | wxRIGHT, 10);
    device->Add(rgbRow, 0, wxALL, 0);
    top->Add(device, 0, wxEXPAND | wxALL, 5);

    auto* print = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, print, 10484, "Print");
    // A narrow gap between the page range and the copies: in the default window the German "Sort copies" needs
    // every pixel of the page's width.
    auto* grid = new wxFlexGridSizer(2, 6, 10);
    grid->AddGrowableCol(0);
    grid->Add(new wxRadioButton(parent, 10485, "All", wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0, wxALL, 5);
    grid->Add(new wxStaticText(parent, 10486, "Copies:"), 0, wxALL, 5);
    auto* pages = new wxFlexGridSizer(2, 0, 0);
    pages->AddGrowableCol(1);
    pages->Add(20, 1);
    pages->Add(20, 1);
    pages->Add(new wxRadioButton(parent, 10487, "Page/Sheet:", wxDefaultPosition, wxSize(-1, 20)), 0, wxALL, 5);
    pages->Add(new wxTextCtrl(parent, 10488, "", wxDefaultPosition, wxSize(80, 20)), 0, wxALL | wxEXPAND, 5);
    grid->Add(pages, 0, wxEXPAND);
    grid->Add(Spin(parent, 10489, "0", 75, 1, 100, 0), 0, wxALL, 5);
    grid->Add(new wxStaticText(parent, 10490,
                  "Enter page numbers and/or page ranges separated by commas. For example, 1,3,5-12", wxDefaultPosition,
                  wxSize(150, 50)),
        0, wxALL, 5);
    grid->Add(new wxCheckBox(parent, 10491, "Sort copies"), 0, wxALL, 5);
    print->Add(grid, 0, wxEXPAND | wxALL, 5);
    top->Add(print, 0, wxEXPAND | wxALL, 5);
    return Finish(parent, top, fit, setSizer);
}

wxSizer* CreatePortPage(wxWindow* parent, bool fit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, top, 10441, "Port type");
    auto pair = [&](wxWindow* a, wxWindow* b) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(a, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        if (b != nullptr)
            row->Add(b, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        top->Add(row, 0, wxLEFT, 5);
    };
    // The three connection kinds exclude each other: the port radio is created right after the first two, so
    // that it joins their group, and placed last.
    auto* system
        = new wxRadioButton(parent, 10442, "Print to system printer", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* ip = new wxRadioButton(parent, 10444, "Print via network");
    auto* port = new wxRadioButton(parent, 10457, "Print via port");
    ip->SetValue(true);
    pair(system, Choice(parent, 10443));
    pair(ip, nullptr);
    pair(new wxStaticText(parent, 10445, "Select Bonjour or IP address or type manually:"), nullptr);
    pair(new wxChoice(parent, 10446), new wxTextCtrl(parent, 10447, "", wxDefaultPosition, wxSize(100, -1)));
    pair(new wxCheckBox(parent, 10448, "Show Bonjour devices"),
        new wxStaticText(parent, 10449, "Requires application restart"));
    pair(new wxButton(parent, 10450, "Test"), new wxStaticText(parent, 10451, ""));
    pair(new wxStaticText(parent, 10452, "Used TCP/IP protocol is:"), nullptr);
    pair(new wxRadioButton(parent, 10453, "RAW on port:", wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
        new wxTextCtrl(parent, 10454, "", wxDefaultPosition, wxSize(80, -1)));
    pair(new wxRadioButton(parent, 10455, "LPR. The queue name is:"),
        new wxTextCtrl(parent, 10456, "", wxDefaultPosition, wxSize(80, -1)));
    pair(port, Choice(parent, 10458));
    return Finish(parent, top, fit, setSizer);
}

wxSizer* CreateMediaSetPage(wxWindow* parent, bool fit, bool setSizer)
{
    PrintPageSizers& published = GetPrintPageSizers();
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, top, 10092, "Media profile");
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    auto spacers = [&] {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(parent, kFillerTextId, "", wxDefaultPosition, wxSize(30, 10)));
        row->Add(new wxStaticText(parent, kFillerTextId, "", wxDefaultPosition, wxSize(30, 10)));
        return row;
    };
    grid->Add(new wxStaticText(parent, 10093, "Ink type:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* inkRow = new wxBoxSizer(wxHORIZONTAL);
    inkRow->Add(Choice(parent, 10094, 150), 1, wxALL, 5);
    published.mediaSetInkSpacers = spacers();
    inkRow->Add(published.mediaSetInkSpacers);
    grid->Add(inkRow, 1, wxEXPAND);
    grid->Add(new wxStaticText(parent, 10095, "Paper name:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* paperRow = new wxBoxSizer(wxHORIZONTAL);
    paperRow->Add(Choice(parent, 10096, 150), 1, wxALL, 5);
    published.mediaSetPlusMinus = new wxBoxSizer(wxHORIZONTAL);
    published.mediaSetPlusMinus->Add(new wxButton(parent, 10097, "+", wxDefaultPosition, wxSize(40, -1)));
    published.mediaSetPlusMinus->Add(new wxButton(parent, 10098, "-", wxDefaultPosition, wxSize(40, -1)));
    paperRow->Add(published.mediaSetPlusMinus, 0, wxALL, 5);
    grid->Add(paperRow, 1, wxEXPAND);
    grid->Add(new wxStaticText(parent, 10099, "Print quality:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* qualityRow = new wxBoxSizer(wxHORIZONTAL);
    qualityRow->Add(Choice(parent, 10100, 150), 1, wxALL, 5);
    published.mediaSetQualitySpacers = spacers();
    qualityRow->Add(published.mediaSetQualitySpacers);
    published.mediaSetReveal = new wxBoxSizer(wxHORIZONTAL);
    published.mediaSetReveal->Add(new wxButton(parent, 10101, ">", wxDefaultPosition, wxSize(40, -1)));
    qualityRow->Add(published.mediaSetReveal, 0, wxALL, 5);
    grid->Add(qualityRow, 1, wxEXPAND);
    top->Add(grid, 0, wxEXPAND | wxALL, 5);
    top->Add(new wxStaticText(parent, 10102, ""), 0, wxALL, 5);
    top->Add(new wxButton(parent, 10103, "Add RGB Media Profile"), 0, wxALL, 5);

    published.mediaSetOverallInking = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, published.mediaSetOverallInking, 10104, "Overall inking for plate");
    auto* inkingRow = new wxBoxSizer(wxHORIZONTAL);
    inkingRow->Add(new wxCheckBox(parent, 10105, "Overall inking for plate"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    inkingRow->Add(Spin(parent, 10106, "55", 100, 0, 100, 55), 0, wxALL, 5);
    published.mediaSetOverallInking->Add(inkingRow);
    auto* noteRow = new wxBoxSizer(wxHORIZONTAL);
    noteRow->Add(new wxStaticBitmap(parent, 10107, PageBitmaps(21)), 0, wxALL, 5);
    noteRow->Add(new wxStaticText(parent, 10108, "...", wxDefaultPosition, wxSize(-1, 28)), 0, wxALL, 5);
    published.mediaSetOverallInking->Add(noteRow);
    top->Add(published.mediaSetOverallInking, 0, wxEXPAND);

    published.mediaSetCalibrate = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, published.mediaSetCalibrate, 10109, "Calibrate");
    auto* status = new wxStaticText(parent, 10110, "This media is not calibrated.");
    status->SetForegroundColour(*wxRED);
    published.mediaSetCalibrate->Add(status, 0, wxALL, 5);
    published.mediaSetCalibrate->Add(new wxButton(parent, 10111, "Calibrate..."), 0, wxALL, 5);
    top->Add(published.mediaSetCalibrate, 0, wxEXPAND);

    published.mediaSetConnectProfile = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, published.mediaSetConnectProfile, 10112, "Connect profile");
    auto* connect = new wxFlexGridSizer(3, 0, 0);
    connect->AddGrowableCol(1);
    connect->Add(new wxStaticText(parent, 10113, "New paper name:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    connect->Add(new wxTextCtrl(parent, 10114, "", wxDefaultPosition, wxSize(80, -1)), 1, wxALL | wxEXPAND, 5);
    connect->AddSpacer(1);
    connect->Add(new wxStaticText(parent, 10115, "Profile path:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    connect->Add(new wxTextCtrl(parent, 10116, "", wxDefaultPosition, wxSize(80, -1)), 1, wxALL | wxEXPAND, 5);
    connect->Add(new wxButton(parent, 10117, "Choose..."), 0, wxALL, 5);
    published.mediaSetConnectProfile->Add(connect, 0, wxEXPAND);
    published.mediaSetConnectProfile->Add(new wxButton(parent, 10118, "Connect new paper to profile..."), 0, wxALL, 5);
    top->Add(published.mediaSetConnectProfile, 0, wxEXPAND);
    return Finish(parent, top, fit, setSizer);
}

wxSizer* CreateMediaSizePage(wxWindow* parent, bool fit, bool setSizer)
{
    PrintPageSizers& published = GetPrintPageSizers();
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, top, 10616, "Media format");
    top->Add(new wxStaticText(parent, 10617, "Source:"), 0, wxALL, 5);
    auto* sourceRow = new wxFlexGridSizer(3, 0, 0);
    sourceRow->AddGrowableCol(0);
    sourceRow->Add(Choice(parent, 10618, 150), 1, wxALL | wxEXPAND, 5);
    sourceRow->Add(new wxStaticText(parent, kFillerTextId, "", wxDefaultPosition, wxSize(30, 10)));
    sourceRow->Add(new wxStaticText(parent, kFillerTextId, "", wxDefaultPosition, wxSize(30, 10)));
    top->Add(sourceRow, 0, wxEXPAND);
    top->Add(new wxStaticText(parent, 10619, "Format:"), 0, wxALL, 5);
    auto* formatRow = new wxFlexGridSizer(3, 0, 0);
    formatRow->AddGrowableCol(0);
    formatRow->Add(new clChoice(parent, 10620, wxDefaultPosition, wxSize(150, -1)), 1, wxALL | wxEXPAND, 5);
    formatRow->Add(new wxButton(parent, 10621, "+", wxDefaultPosition, wxSize(40, -1)), 0, wxALL, 5);
    formatRow->Add(new wxButton(parent, 10622, "-", wxDefaultPosition, wxSize(40, -1)), 0, wxALL, 5);
    top->Add(formatRow, 0, wxEXPAND);
    auto* size = new wxFlexGridSizer(3, 0, 0);
    size->Add(new wxStaticText(parent, 10623, "Width:"), 0, wxALL, 5);
    size->Add(new wxStaticText(parent, 10625, "Height:"), 0, wxALL, 5);
    size->Add(new wxStaticText(parent, 10627, " "), 0, wxALL, 5);
    size->Add(Spin(parent, 10624, "297", 100, 1, 100000, 297), 0, wxALL, 5);
    size->Add(Spin(parent, 10626, "420", 100, 1, 100000, 420), 0, wxALL, 5);
    size->Add(new wxStaticText(parent, 10628, "cm"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(size, 0, wxALL, 0);
    published.mediaSizeBorderless = new wxBoxSizer(wxVERTICAL);
    published.mediaSizeBorderless->Add(new wxCheckBox(parent, 10629, "Borderless printing"), 0, wxALL, 5);
    top->Add(published.mediaSizeBorderless, 0, wxEXPAND);
    published.mediaSizeLengthCorrection = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, published.mediaSizeLengthCorrection, 10630, "Media length correction");
    published.mediaSizeLengthCorrection->Add(new wxCheckBox(parent, 10631, "Media length correction"), 0, wxALL, 5);
    auto* lengths = new wxFlexGridSizer(3, 0, 0);
    lengths->Add(new wxStaticText(parent, 10632, "Target length:"), 0, wxALL, 5);
    lengths->Add(new wxStaticText(parent, 10634, "Actual length:"), 0, wxALL, 5);
    lengths->Add(new wxStaticText(parent, 10636, " "), 0, wxALL, 5);
    lengths->Add(Spin(parent, 10633, "500", 100, 480, 520, 500), 0, wxALL, 5);
    lengths->Add(Spin(parent, 10635, "500", 100, 480, 520, 500), 0, wxALL, 5);
    lengths->Add(new wxStaticText(parent, 10637, "mm"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    published.mediaSizeLengthCorrection->Add(lengths);
    top->Add(published.mediaSizeLengthCorrection, 0, wxEXPAND);
    return Finish(parent, top, fit, setSizer);
}

wxSizer* CreateSpecialPage(wxWindow* parent, bool fit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(20, 5);
    auto* message = new wxBoxSizer(wxVERTICAL);
    message->Add(new wxStaticText(parent, 10492, "No Special options available for this device"), 0, wxALL, 15);
    top->Add(message, 0, wxEXPAND);

    auto section = [&](int headingId, const wxString& heading, int lineWidth = 20) {
        auto* box = new wxBoxSizer(wxVERTICAL);
        AddHeading(parent, box, headingId, heading, lineWidth);
        top->Add(box, 0, wxEXPAND);
        return box;
    };
    auto boxOf = [&](std::initializer_list<wxWindow*> windows, int orient = wxVERTICAL) {
        auto* box = new wxBoxSizer(orient);
        for (wxWindow* w : windows)
            box->Add(w, 0, wxALL, 5);
        return box;
    };

    auto* heater = section(10493, "Heater");
    auto* panel = new wxRadioButton(
        parent, 10494, "Control heater temperature by Printer Panel", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    panel->SetValue(true);
    heater->Add(panel, 0, wxALL, 5);
    heater->Add(new wxRadioButton(parent, 10495, "Control heater temperature by Rip"), 0, wxALL, 5);
    auto* heaterGrid = new wxFlexGridSizer(1, 3, 0);
    const char* heaterLabels[]
        = { "Pre-heater Media:", "Pre-heater Ink:", "Print heater:", "Drying heater plane:", "Drying heater blower:" };
    for (int row = 0; row < 5; ++row) {
        auto* line = new wxFlexGridSizer(3, 0, 0);
        line->Add(new wxCheckBox(parent, 10496 + 3 * row, heaterLabels[row]), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        line->Add(Spin(parent, 10497 + 3 * row, "50", 55, 10, 200, 50), 0, wxALL, 5);
        line->Add(new wxStaticText(parent, 10498 + 3 * row, "dC"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        heaterGrid->Add(line);
    }
    heater->Add(heaterGrid, 0, wxLEFT | wxEXPAND, 25);

    auto* cutting = new wxBoxSizer(wxVERTICAL);
    auto* cuttingHead = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, cuttingHead, 10511, "Cutting");
    cutting->Add(cuttingHead, 0, wxEXPAND);
    cutting->Add(Row(parent, new wxStaticText(parent, 10512, "Mode:"), Choice(parent, 10513)));
    cutting->Add(Row(parent, new wxStaticText(parent, 10514, "Method:"), Choice(parent, 10515)));
    cutting->Add(boxOf({ new wxCheckBox(parent, 10516, "Print vertical line") }));
    top->Add(cutting, 0, wxEXPAND);

    section(10517, "Paper suction")->Add(Choice(parent, 10518), 0, wxALL, 5);
    section(10519, "Output tray")->Add(Choice(parent, 10520), 0, wxALL, 5);
    auto* duplex = section(10521, "Duplex");
    duplex->Add(new wxStaticText(parent, 10522, "Mode:"), 0, wxALL, 5);
    duplex->Add(Choice(parent, 10523), 0, wxALL, 5);
    auto* adjust = new wxFlexGridSizer(3, 0, 0);
    adjust->AddGrowableCol(1);
    adjust->Add(new wxStaticText(parent, 10524, "Horizontal adjustment:"), 0, wxALL, 5);
    adjust->Add(new wxStaticText(parent, 10525, "Vertical adjustment:"), 0, wxALL, 5);
    adjust->Add(new wxStaticText(parent, 10526, " "), 0, wxALL, 5);
    adjust->Add(Spin(parent, 10527, "0", 50, 0, 3600, 0), 0, wxALL, 5);
    adjust->Add(Spin(parent, 10528, "0", 50, 0, 3600, 0), 0, wxALL, 5);
    adjust->Add(new wxStaticText(parent, 10529, "mm"), 0, wxALL, 5);
    duplex->Add(adjust, 0, wxEXPAND);

    section(10530, "Autocorrection mode")->Add(Choice(parent, 10531), 0, wxALL, 5);
    section(10532, "Dry end of plot mode")->Add(Choice(parent, 10533), 0, wxALL, 5);
    auto* drying = section(10534, "Drying");
    auto* dryGrid = new wxFlexGridSizer(3, 0, 0);
    dryGrid->Add(Row(parent, new wxStaticText(parent, 10535, "Printer drying mode:"), Choice(parent, 10536)));
    auto* dryTime = new wxBoxSizer(wxVERTICAL);
    dryTime->Add(new wxStaticText(parent, 10537, "Drying time:"), 0, wxALL, 5);
    dryTime->Add(boxOf(
        { Spin(parent, 10538, "10", 50, 0, 3600, 10), new wxStaticText(parent, 10539, "seconds") }, wxHORIZONTAL));
    dryGrid->Add(dryTime);
    drying->Add(dryGrid);

    auto* printMode = new wxBoxSizer(wxVERTICAL);
    auto* printModeHead = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, printModeHead, 10540, "Print mode");
    printMode->Add(printModeHead, 0, wxEXPAND);
    auto modeRow = [&](int labelId, const char* label, int bitmapId, int choiceId) {
        auto* row = new wxBoxSizer(wxVERTICAL);
        auto* head = new wxFlexGridSizer(2, 0, 0);
        head->AddGrowableCol(0);
        head->Add(new wxStaticText(parent, labelId, label), 0, wxALL, 5);
        head->Add(new wxStaticBitmap(parent, bitmapId, PageBitmaps(21)), 0, wxALL, 5);
        row->Add(head, 0, wxEXPAND);
        row->Add(Choice(parent, choiceId), 0, wxALL, 5);
        printMode->Add(row, 0, wxEXPAND);
    };
    modeRow(10541, "Resolution:", 10542, 10543);
    modeRow(10544, "Print mode:", 10545, 10546);
    printMode->Add(boxOf({ new wxButton(parent, 10547, "Reset to default") }));
    top->Add(printMode, 0, wxEXPAND);

    section(10548, "Printing speed")->Add(Spin(parent, 10549, "10", 80, 1, 10, 10), 0, wxALL, 5);
    auto* output = section(10550, "Output method");
    output->Add(new wxStaticText(parent, 10551, "Mode:"), 0, wxALL, 5);
    output->Add(Choice(parent, 10552), 0, wxALL, 5);
    output->Add(new wxCheckBox(parent, 10553, "Save data before printing"), 0, wxALL, 5);
    section(10554, "Glossy enhancer")->Add(Choice(parent, 10555), 0, wxALL, 5);
    section(10556, "Extra passes")->Add(new wxCheckBox(parent, 10557, "Extra passes"), 0, wxALL, 5);

    auto* white = new wxBoxSizer(wxVERTICAL);
    auto* whiteHead = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, whiteHead, 10558, "White ink printing");
    white->Add(whiteHead, 0, wxEXPAND);
    white->Add(Row(parent, new wxStaticText(parent, 10559, "Print mode:"), Choice(parent, 10560)));
    white->Add(Row(parent, new wxStaticText(parent, 10561, "Printing order:"), Choice(parent, 10562)));
    white->Add(Row(parent, new wxStaticText(parent, 10563, "White ink coverage:"), Choice(parent, 10564)));
    white->Add(boxOf({ new wxCheckBox(parent, 10565, "Print controlstrip with white") }));
    auto* tint = new wxBoxSizer(wxVERTICAL);
    tint->Add(new wxStaticLine(parent, kSectionLineId, wxDefaultPosition, wxSize(30, -1)), 0, wxEXPAND | wxALL, 10);
    tint->Add(new wxStaticText(parent, 10566, "White tinting with CMYK(%):"), 0, wxALL, 5);
    auto* tints = new wxBoxSizer(wxHORIZONTAL);
    for (int id = 10567; id <= 10570; ++id)
        tints->Add(Spin(parent, id, "0", 50, 0, 100, 0), 0, wxALL, 5);
    tint->Add(tints);
    white->Add(tint, 0, wxEXPAND);
    auto* opacity = new wxBoxSizer(wxVERTICAL);
    opacity->Add(new wxStaticLine(parent, kSectionLineId, wxDefaultPosition, wxSize(30, -1)), 0, wxEXPAND | wxALL, 10);
    opacity->Add(new wxStaticText(parent, 10571, "Opacity simulation with White(%):"), 0, wxALL, 5);
    opacity->Add(Spin(parent, 10572, "0", 50, 0, 100, 0), 0, wxALL, 5);
    white->Add(opacity, 0, wxEXPAND);
    top->Add(white, 0, wxEXPAND);

    auto* calibration = new wxBoxSizer(wxVERTICAL);
    calibration->Add(
        new wxStaticLine(parent, kSectionLineId, wxDefaultPosition, wxSize(30, -1)), 0, wxEXPAND | wxALL, 5);
    calibration->Add(Heading(parent, 10573, "Calibration value"), 0, wxALL, 5);
    calibration->Add(
        new wxStaticLine(parent, kSectionLineId, wxDefaultPosition, wxSize(30, -1)), 0, wxEXPAND | wxALL, 5);
    calibration->Add(Choice(parent, 10574), 0, wxALL, 5);
    top->Add(calibration, 0, wxEXPAND);

    auto* density = section(10575, "Color Density");
    auto* colour = new wxFlexGridSizer(3, 0, 0);
    colour->AddGrowableCol(0);
    colour->Add(new wxSlider(parent, 10576, 0, -80, 50, wxDefaultPosition, wxSize(100, -1), wxSL_HORIZONTAL), 1,
        wxALL | wxEXPAND, 5);
    colour->Add(new wxTextCtrl(parent, 10577, "", wxDefaultPosition, wxSize(40, -1)), 0, wxALL, 5);
    colour->Add(new wxStaticText(parent, 10575, "%"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* scale = new wxFlexGridSizer(3, 0, 0);
    scale->AddGrowableCol(1);
    scale->Add(new wxStaticText(parent, kFillerTextId, "-80"));
    scale->Add(20, 20);
    scale->Add(new wxStaticText(parent, kFillerTextId, "50"));
    colour->Add(scale, 0, wxEXPAND);
    density->Add(colour, 0, wxEXPAND);
    return Finish(parent, top, fit, setSizer);
}
