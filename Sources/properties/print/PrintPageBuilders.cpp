/*
 * Makes the controls of the device, port, media set, media size and special pages as children of a
 * given window, lays them out in nested sizers and hands back the top sizer, attached to the
 * window on request. Parts that may be shown or hidden later are reachable through one shared
 * record of sizers, which the media builders overwrite. The special page is different: a frame of
 * empty places comes first, and sections and heater rows are filled in on demand, then or later.
 * That filling finds its places by position, so the order in which the frame and the heater
 * section add their items must stay as it is.
 */
#include "properties/print/PrintPageBuilders.h"

#include "controls/BuiltinImages.h"
#include "controls/clChoice.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/WindowTree.h"
#include "properties/PageDecorationIds.h"
#include "properties/UnmeasuredControls.h"
#include "properties/print/clPropertyDevice.h"
#include "properties/print/clPropertyMedia.h"
#include "properties/print/clPropertyPort.h"
#include "properties/print/clPropertyQuality.h"
#include "properties/print/clPropertySpecial.h"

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

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

wxFont HeadingFont()
{
    return wxFont(12, wxFONTFAMILY_ROMAN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD);
}

// A label measured once, when placed (the page relabels it and gives it its font before); a size the builder gives
// stays its minimum.
wxStaticText* Label(wxWindow* parent, int id, const wxString& text, const wxSize& size = wxDefaultSize)
{
    // Width and height are replaced separately: a request of (-1, 28) is made with the placeholder
    // width but the real height of 28. The minimum set below comes from the request, so the
    // placeholder numbers do not act as a floor for the layout.
    const wxSize made(size.x > 0 ? size.x : kMadeUnmeasured.x, size.y > 0 ? size.y : kMadeUnmeasured.y);
    auto* label = new PlacedLabel(parent, id, text, made);
    label->SetMinSize(size);
    return label;
}

// A heading takes its font without resizing: the toolkit measures it when it is placed, in the font it shows then
// (measured at once, it would be measured in the font it had before, until the toolkit has restyled it, and the
// page's font given over the built page has it restyled and measured again anyway).
wxStaticText* TakeHeadingFont(wxStaticText* heading)
{
    // With this flag set, SetFont does not resize the control. It is taken off again after the
    // font is in, also from a heading made with it, so that a later change of text resizes the
    // label as usual.
    heading->SetWindowStyleFlag(heading->GetWindowStyleFlag() | wxST_NO_AUTORESIZE);
    heading->SetFont(HeadingFont());
    heading->SetWindowStyleFlag(heading->GetWindowStyleFlag() & ~wxST_NO_AUTORESIZE);
    // The size the label was made with must not remain as its minimum, and a best size cached in
    // the earlier font must go; otherwise the layout would reserve the wrong room for the heading.
    heading->SetMinSize(wxDefaultSize);
    heading->InvalidateBestSize();
    return heading;
}

wxStaticText* Heading(wxWindow* parent, int id, const wxString& text)
{
    return TakeHeadingFont(new FontedLabel(parent, id, text, kMadeUnmeasured, wxST_NO_AUTORESIZE));
}

// A heading its page relabels as it attaches, at least as wide as its text in its own font. Relabelled in a tab
// built late, before the toolkit has restyled it, the toolkit would measure the new text in the font the label was
// made with, and the heading would show cut. Its height stays the toolkit's, as the page around it is laid out so.
class RelabelledHeadingText : public FontedLabel {
public:
    RelabelledHeadingText(wxWindow* parent, int id, const wxString& text)
        : FontedLabel(parent, id, text)
    {
    }

protected:
    wxSize DoGetBestSize() const override
    {
        const wxSize measured = wxStaticText::DoGetBestSize();
        // If the toolkit measures 80 x 20 and the text needs 110 x 24 in the label's own font, the
        // result is 110 x 20: the larger width, with the toolkit's height.
        return wxSize(std::max(measured.x, LabelTextSize(*this).x), measured.y);
    }
};

wxStaticText* RelabelledHeading(wxWindow* parent, int id, const wxString& text)
{
    return TakeHeadingFont(new RelabelledHeadingText(parent, id, text));
}

// A heading followed by its separator line, in the given sizer.
void AddHeading(wxSizer* sizer, wxStaticText* heading, int lineWidth = 20)
{
    // The rule gets the heading's parent, so the heading must already be made on the page. The
    // line width is a lower bound, as wxEXPAND stretches the rule across a vertical sizer.
    wxWindow* parent = heading->GetParent();
    sizer->Add(heading, 0, wxALL, 5);
    sizer->Add(new wxStaticLine(parent, PageDecorationId::SectionRule, wxDefaultPosition, wxSize(lineWidth, -1)), 0,
        wxEXPAND | wxLEFT | wxRIGHT, 5);
}

void AddHeading(wxWindow* parent, wxSizer* sizer, int id, const wxString& text, int lineWidth = 20)
{
    AddHeading(sizer, Heading(parent, id, text), lineWidth);
}

// Last step of the page builders. Without setSizer the window is left untouched, fit has no
// effect, and the caller has to place the returned sizer. With it the window takes ownership and
// deletes a sizer it had before; fit then also sizes the window to the layout and makes that its
// minimum, so the sizer has to be complete by now.
wxSizer* Finish(wxWindow* parent, wxSizer* top, bool fit, bool setSizer)
{
    if (setSizer) {
        parent->SetSizer(top, true);
        if (fit)
            top->SetSizeHints(parent);
    }
    return top;
}

// The best sizes of the empty choices a page builder made, by parent and width: an empty choice measures as every
// other of its width in the same parent (same style, same font), so the toolkit measures only the first of each.
class ChoiceSizes {
public:
    // Instances nest: the new one becomes current and remembers the one before, which the
    // destructor puts back. This works as long as they end in the reverse order of their making,
    // so keep them as local variables of a builder.
    ChoiceSizes()
        : m_outer(s_current)
    {
        s_current = this;
    }
    ~ChoiceSizes() { s_current = m_outer; }
    // A copy would run the destructor's restore a second time and could leave the current pointer
    // on an instance that is gone.
    ChoiceSizes(const ChoiceSizes&) = delete;
    ChoiceSizes& operator=(const ChoiceSizes&) = delete;

    // Null outside a builder that holds an instance; Choice then has each control measured by the
    // toolkit.
    static ChoiceSizes* Current() { return s_current; }

    wxSize Find(const wxWindow* parent, int width) const
    {
        // Parents are compared by address and not looked into. A miss gives wxDefaultSize, which
        // Choice takes as the sign to measure.
        for (const Entry& entry : m_entries) {
            if (entry.parent == parent && entry.width == width)
                return entry.best;
        }
        return wxDefaultSize;
    }

    void Remember(const wxWindow* parent, int width, const wxSize& best)
    {
        // An unusable measurement is not stored, so an entry that is found cannot be mistaken for
        // the wxDefaultSize of a miss.
        if (best.x > 0 && best.y > 0)
            m_entries.push_back({ parent, width, best });
    }

private:
    struct Entry {
        const wxWindow* parent;
        int width;
        wxSize best;
    };
    // One pointer for the whole process, without locking: page builders belong on the GUI thread,
    // like the windows they make.
    static inline ChoiceSizes* s_current = nullptr;
    ChoiceSizes* m_outer;
    std::vector<Entry> m_entries;
};

// Makes an empty choice and spares a measurement where it can. On the media set page the ink
// choice of width 150 is measured and remembered; the paper and quality choices, with the same
// parent and width, find that entry and reuse its height and best size. Items are added
// afterwards, which matters because the remembered size holds for an empty control.
wxChoice* Choice(wxWindow* parent, int id, int width = 100)
{
    ChoiceSizes* sizes = ChoiceSizes::Current();
    const wxSize best = sizes != nullptr ? sizes->Find(parent, width) : wxDefaultSize;
    // At least the builder's width, wider where an item needs it ("720 x 720 dpi"): the width is kept as a floor, not
    // as the control's minimum, which would hold it there.
    if (best == wxDefaultSize) {
        auto* choice = new AtLeastWidth<wxChoice>(width, parent, id, wxDefaultPosition, wxSize(width, -1));
        choice->SetMinSize(wxDefaultSize);
        // Taken right away, while the choice is still empty and in the font it was made with; a
        // size taken after filling would be wrong for the next choice.
        if (sizes != nullptr)
            sizes->Remember(parent, width, choice->GetBestSize());
        return choice;
    }
    // Made at the size the first one took: its size still follows its best size, which items or a font given later
    // measure anew.
    auto* choice = new AtLeastWidth<wxChoice>(width, parent, id, wxDefaultPosition, wxSize(width, best.y));
    choice->SetMinSize(wxDefaultSize);
    // Placed after SetMinSize so that the best size stays in the control's cache, and the first
    // layout finds it there instead of asking the toolkit.
    choice->CacheBestSize(best);
    return choice;
}

// The starting value goes in twice, as text and as number, and the two must agree, as they do in
// the calls below. Height is left to the toolkit.
wxSpinCtrlDbl* Spin(wxWindow* parent, int id, const wxString& value, int width, int minimum, int maximum, int initial)
{
    return new wxSpinCtrlDbl(parent, id, value, wxDefaultPosition, wxSize(width, -1), 0, minimum, maximum, initial);
}

// A box holding a label and its control: one row the page can show or hide by either id.
wxSizer* Row(wxWindow* parent, wxWindow* label, wxWindow* control, int orient = wxVERTICAL)
{
    auto* row = new wxBoxSizer(orient);
    // Vertical centring has a meaning across a horizontal box only; in a vertical box wxWidgets
    // treats the flag as a mistake, so it is left out there.
    row->Add(label, 0, wxALL | (orient == wxHORIZONTAL ? wxALIGN_CENTER_VERTICAL : 0), 5);
    row->Add(control, 0, wxALL, 5);
    return row;
}

} // namespace

namespace {

// Goes down the window tree, children first, and sets the font on text fields for which
// GivenFontOf reports no valid font. A field that already has its own font keeps it, and fields
// inside composite controls are reached through the recursion.
void GiveTextFieldsTheFont(wxWindow* window, const wxFont& font)
{
    for (wxWindow* child : window->GetChildren())
        GiveTextFieldsTheFont(child, font);
    if (auto* field = dynamic_cast<wxTextCtrl*>(window); field != nullptr && !GivenFontOf(*field).IsOk())
        field->SetFont(font);
}

} // namespace

void GivePrintPageItsFont(wxWindow* page, const wxFont& font)
{
    // This pass comes first: the second one asks every text field whether it has been given a font
    // and fills in those still without one.
    SetFontRecursive(page, font);
    GiveTextFieldsTheFont(page, font);
}

// Builds a page with its own font put aside and gives the font to the finished page in one go, so
// new controls do not take it over one at a time as they are made. A page without a valid given
// font is simply built.
void BuildPrintPageInItsFont(wxWindow* page, const std::function<void(wxWindow*)>& build)
{
    const wxFont font = GivenFontOf(*page);
    if (!font.IsOk()) {
        build(page);
        return;
    }
    // The font was copied above, so it outlives this reset. Children made from here on start from
    // the default font.
    page->SetFont(wxNullFont);
    build(page);
    GivePrintPageItsFont(page, font);
}

// One record for the process, made on first use and handed out by reference. It holds plain
// pointers into the layout of the page built last; the sizers themselves belong to that layout, so
// the pointers are of no use once the page is destroyed or its sizer replaced.
PrintPageSizers& GetPrintPageSizers()
{
    static PrintPageSizers sizers;
    return sizers;
}

// Lays out two sections, the device with its profile count and RGB filter, and the print range
// with the copies. Both are added with wxEXPAND, so they follow the page's width.
wxSizer* CreateDevicePage(wxWindow* parent, bool fit, bool setSizer)
{
    ChoiceSizes choiceSizes;
    namespace Id = DevicePageId;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* device = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, device, Id::Heading, "Device type");
    device->Add(
        new clCustomChoice(parent, Id::DeviceChoice, wxDefaultPosition, wxSize(100, -1)), 0, wxALL | wxEXPAND, 5);
    device->Add(Label(parent, Id::ProfileCount, "No media profiles available"), 0, wxALL, 5);
    auto* rgbRow = new wxBoxSizer(wxHORIZONTAL);
    rgbRow->Add(UnmeasuredCheckBox(parent, Id::OnlyRgb, "Only show RGB devices"), 0, wxTOP | wxLEFT | wxRIGHT, 10);
    device->Add(rgbRow, 0, wxALL, 0);
    top->Add(device, 0, wxEXPAND | wxALL, 5);

    auto* print = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, print, Id::PrintHeading, "Print");
    // A narrow gap between the page range and the copies: in the default window the German "Sort copies" needs
    // every pixel of the page's width.
    auto* grid = new wxFlexGridSizer(2, 6, 10);
    // The page range column takes up extra width; the copies column on the right keeps the width
    // its contents need.
    grid->AddGrowableCol(0);
    grid->Add(UnmeasuredRadioButton(parent, Id::AllPages, "All", true), 0, wxALL, 5);
    grid->Add(Label(parent, Id::CopiesLabel, "Copies:"), 0, wxALL, 5);
    auto* pages = new wxFlexGridSizer(2, 0, 0);
    pages->AddGrowableCol(1);
    // Two spacers fill the first row of this two-column grid, so the radio button and its text
    // field land together in the second. They also hold both columns at 20 pixels or more.
    pages->Add(20, 1);
    pages->Add(20, 1);
    auto* selectedPages = UnmeasuredRadioButton(parent, Id::SelectedPages, "Page/Sheet:");
    // Only the height is fixed, at the 20 pixels of the text field beside it; -1 leaves the width
    // to be measured.
    selectedPages->SetMinSize(wxSize(-1, 20));
    pages->Add(selectedPages, 0, wxALL, 5);
    pages->Add(new wxTextCtrl(parent, Id::PagesText, "", wxDefaultPosition, wxSize(80, 20)), 0, wxALL | wxEXPAND, 5);
    grid->Add(pages, 0, wxEXPAND);
    grid->Add(Spin(parent, Id::Copies, "0", 75, 1, 100, 0), 0, wxALL, 5);
    // The fixed 150 x 50 becomes the label's minimum and stands in for its best size, so this long
    // sentence does not widen the column to the length of one line.
    grid->Add(Label(parent, Id::Hint,
                  "Enter page numbers and/or page ranges separated by commas. For example, 1,3,5-12", wxSize(150, 50)),
        0, wxALL, 5);
    grid->Add(UnmeasuredCheckBox(parent, Id::SortCopies, "Sort copies"), 0, wxALL, 5);
    print->Add(grid, 0, wxEXPAND | wxALL, 5);
    top->Add(print, 0, wxEXPAND | wxALL, 5);
    return Finish(parent, top, fit, setSizer);
}

// Stacks one row per setting, each made by the local helper below. Windows are made in an order
// that suits the radio groups, while the order of the helper's calls decides where the rows show.
wxSizer* CreatePortPage(wxWindow* parent, bool fit, bool setSizer)
{
    ChoiceSizes choiceSizes;
    namespace Id = PortPageId;
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddHeading(top, RelabelledHeading(parent, Id::Heading, "Port type"));
    // Adds one horizontal row to the page; the second window may be null for a row with a single
    // control. The sizer is captured by reference, so calls take effect in the order they are
    // written.
    auto pair = [&](wxWindow* a, wxWindow* b) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(a, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        if (b != nullptr)
            row->Add(b, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        top->Add(row, 0, wxLEFT, 5);
    };
    // The three connection kinds exclude each other: the port radio is created right after the first two, so
    // that it joins their group, and placed last.
    auto* system = new wxRadioButton(
        parent, Id::SystemRadio, "Print to system printer", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* ip = new wxRadioButton(parent, Id::IpRadio, "Print via network");
    auto* port = new wxRadioButton(parent, Id::PortRadio, "Print via port");
    // Network printing is the starting choice. Setting it clears the other buttons of the group,
    // including the first one, which a toolkit may preselect.
    ip->SetValue(true);
    pair(system, Choice(parent, Id::SystemChoice));
    pair(ip, nullptr);
    pair(Label(parent, Id::IpLabel, "Select Bonjour or IP address or type manually:"), nullptr);
    pair(new wxChoice(parent, Id::NetworkChoice),
        new wxTextCtrl(parent, Id::IpText, "", wxDefaultPosition, wxSize(100, -1)));
    pair(new wxCheckBox(parent, Id::ShowBonjour, "Show Bonjour devices"),
        Label(parent, Id::RestartHint, "Requires application restart"));
    pair(new wxButton(parent, Id::TestButton, "Test"), Label(parent, Id::TestResult, ""));
    pair(Label(parent, Id::ProtocolLabel, "Used TCP/IP protocol is:"), nullptr);
    // wxRB_GROUP starts a second group, so choosing RAW or LPR leaves the connection kind alone.
    // The port button is not drawn in, because it was made before this one.
    pair(new wxRadioButton(parent, Id::RawRadio, "RAW on port:", wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
        new wxTextCtrl(parent, Id::RawPort, "", wxDefaultPosition, wxSize(80, -1)));
    pair(new wxRadioButton(parent, Id::LprRadio, "LPR. The queue name is:"),
        new wxTextCtrl(parent, Id::LprQueue, "", wxDefaultPosition, wxSize(80, -1)));
    pair(port, Choice(parent, Id::PortChoice));
    return Finish(parent, top, fit, setSizer);
}

// Lays out the profile choices, then the inking, calibration and connect sections. The sections
// that can come and go each get a sizer of their own, whose pointer goes into the shared record,
// so that code outside this builder can show or hide them whole. Building the page again replaces
// those pointers.
wxSizer* CreateMediaSetPage(wxWindow* parent, bool fit, bool setSizer)
{
    ChoiceSizes choiceSizes;
    namespace Id = MediaSetPageId;
    PrintPageSizers& published = GetPrintPageSizers();
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, top, Id::Heading, "Media profile");
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    grid->AddGrowableCol(1);
    // Makes a new pair of empty 30 x 10 labels per call, since a window can sit in one sizer only.
    // They hold room at the end of the ink and quality rows, where the paper row has its two
    // buttons.
    auto spacers = [&] {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(Label(parent, PageDecorationId::EmptyLabel, "", wxSize(30, 10)));
        row->Add(Label(parent, PageDecorationId::EmptyLabel, "", wxSize(30, 10)));
        return row;
    };
    grid->Add(Label(parent, Id::InkLabel, "Ink type:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* inkRow = new wxBoxSizer(wxHORIZONTAL);
    inkRow->Add(Choice(parent, Id::InkChoice, 150), 1, wxALL, 5);
    // The pointer is published first and added second, so the record and the row refer to the same
    // sizer; the row owns it from the next line on.
    published.mediaSetInkSpacers = spacers();
    inkRow->Add(published.mediaSetInkSpacers);
    grid->Add(inkRow, 1, wxEXPAND);
    grid->Add(Label(parent, Id::MediaLabel, "Paper name:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* paperRow = new wxBoxSizer(wxHORIZONTAL);
    paperRow->Add(Choice(parent, Id::MediaChoice, 150), 1, wxALL, 5);
    published.mediaSetPlusMinus = new wxBoxSizer(wxHORIZONTAL);
    published.mediaSetPlusMinus->Add(UnmeasuredButton(parent, Id::AddMediaButton, "+", 40));
    published.mediaSetPlusMinus->Add(UnmeasuredButton(parent, Id::RemoveMediaButton, "-", 40));
    paperRow->Add(published.mediaSetPlusMinus, 0, wxALL, 5);
    grid->Add(paperRow, 1, wxEXPAND);
    grid->Add(Label(parent, Id::QualityLabel, "Print quality:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto* qualityRow = new wxBoxSizer(wxHORIZONTAL);
    qualityRow->Add(Choice(parent, Id::QualityChoice, 150), 1, wxALL, 5);
    published.mediaSetQualitySpacers = spacers();
    qualityRow->Add(published.mediaSetQualitySpacers);
    // The quality row receives both the spacers and the button. Each has its own published sizer,
    // so either can be hidden without touching the other.
    published.mediaSetReveal = new wxBoxSizer(wxHORIZONTAL);
    published.mediaSetReveal->Add(UnmeasuredButton(parent, Id::RevealButton, ">", 40));
    qualityRow->Add(published.mediaSetReveal, 0, wxALL, 5);
    grid->Add(qualityRow, 1, wxEXPAND);
    top->Add(grid, 0, wxEXPAND | wxALL, 5);
    top->Add(Label(parent, Id::ProfilePathText, ""), 0, wxALL, 5);
    top->Add(UnmeasuredButton(parent, Id::RgbProfileButton, "Add RGB Media Profile"), 0, wxALL, 5);

    // Check box, limit and note share this vertical box with their heading, so hiding the one
    // published sizer takes the whole section away.
    published.mediaSetOverallInking = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, published.mediaSetOverallInking, Id::InkingHeading, "Overall inking for plate");
    auto* inkingRow = new wxBoxSizer(wxHORIZONTAL);
    inkingRow->Add(
        UnmeasuredCheckBox(parent, Id::InkingCheck, "Overall inking for plate"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    inkingRow->Add(Spin(parent, Id::InkLimit, "55", 100, 0, 100, 55), 0, wxALL, 5);
    published.mediaSetOverallInking->Add(inkingRow);
    auto* noteRow = new wxBoxSizer(wxHORIZONTAL);
    noteRow->Add(new wxStaticBitmap(parent, Id::InkingNoteIcon, PageBitmaps(21)), 0, wxALL, 5);
    // The height of 28 is held while the width follows the text, which is a placeholder here.
    noteRow->Add(Label(parent, Id::InkingNote, "...", wxSize(-1, 28)), 0, wxALL, 5);
    published.mediaSetOverallInking->Add(noteRow);
    top->Add(published.mediaSetOverallInking, 0, wxEXPAND);

    published.mediaSetCalibrate = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, published.mediaSetCalibrate, Id::CalibrateHeading, "Calibrate");
    auto* status = Label(parent, Id::CalibrationText, "This media is not calibrated.");
    status->SetForegroundColour(*wxRED);
    published.mediaSetCalibrate->Add(status, 0, wxALL, 5);
    published.mediaSetCalibrate->Add(UnmeasuredButton(parent, Id::CalibrateButton, "Calibrate..."), 0, wxALL, 5);
    top->Add(published.mediaSetCalibrate, 0, wxEXPAND);

    published.mediaSetConnectProfile = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, published.mediaSetConnectProfile, Id::ConnectHeading, "Connect profile");
    auto* connect = new wxFlexGridSizer(3, 0, 0);
    connect->AddGrowableCol(1);
    connect->Add(Label(parent, Id::NewNameLabel, "New paper name:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    connect->Add(new wxTextCtrl(parent, Id::NewName, "", wxDefaultPosition, wxSize(80, -1)), 1, wxALL | wxEXPAND, 5);
    // Fills the third cell of the first row. Without it the grid would put the next label there,
    // and the profile path row would shift by one column.
    connect->AddSpacer(1);
    connect->Add(Label(parent, Id::ProfileLabel, "Profile path:"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    connect->Add(new wxTextCtrl(parent, Id::IccPath, "", wxDefaultPosition, wxSize(80, -1)), 1, wxALL | wxEXPAND, 5);
    connect->Add(UnmeasuredButton(parent, Id::ChooseButton, "Choose..."), 0, wxALL, 5);
    published.mediaSetConnectProfile->Add(connect, 0, wxEXPAND);
    published.mediaSetConnectProfile->Add(
        UnmeasuredButton(parent, Id::ConnectButton, "Connect new paper to profile..."), 0, wxALL, 5);
    top->Add(published.mediaSetConnectProfile, 0, wxEXPAND);
    return Finish(parent, top, fit, setSizer);
}

// Lays out source, format and size, followed by two optional parts, borderless printing and length
// correction, whose sizers are published in the shared record. The grids fill row by row, so the
// order of the Add calls is what puts a field under its label.
wxSizer* CreateMediaSizePage(wxWindow* parent, bool fit, bool setSizer)
{
    ChoiceSizes choiceSizes;
    namespace Id = MediaSizePageId;
    PrintPageSizers& published = GetPrintPageSizers();
    auto* top = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, top, Id::Heading, "Media format");
    top->Add(Label(parent, Id::SourceLabel, "Source:"), 0, wxALL, 5);
    auto* sourceRow = new wxFlexGridSizer(3, 0, 0);
    sourceRow->AddGrowableCol(0);
    sourceRow->Add(Choice(parent, Id::SourceChoice, 150), 1, wxALL | wxEXPAND, 5);
    // Two empty labels take the second and third columns, where the format row below has its
    // buttons, so the source choice does not run to the page's edge.
    sourceRow->Add(Label(parent, PageDecorationId::EmptyLabel, "", wxSize(30, 10)));
    sourceRow->Add(Label(parent, PageDecorationId::EmptyLabel, "", wxSize(30, 10)));
    top->Add(sourceRow, 0, wxEXPAND);
    top->Add(Label(parent, Id::FormatLabel, "Format:"), 0, wxALL, 5);
    auto* formatRow = new wxFlexGridSizer(3, 0, 0);
    formatRow->AddGrowableCol(0);
    formatRow->Add(new clChoice(parent, Id::FormatChoice, wxDefaultPosition, wxSize(150, -1)), 1, wxALL | wxEXPAND, 5);
    formatRow->Add(UnmeasuredButton(parent, Id::AddButton, "+", 40), 0, wxALL, 5);
    formatRow->Add(UnmeasuredButton(parent, Id::RemoveButton, "-", 40), 0, wxALL, 5);
    top->Add(formatRow, 0, wxEXPAND);
    auto* size = new wxFlexGridSizer(3, 0, 0);
    size->Add(Label(parent, Id::WidthLabel, "Width:"), 0, wxALL, 5);
    size->Add(Label(parent, Id::HeightLabel, "Height:"), 0, wxALL, 5);
    // A blank label completes the heading row of three; otherwise the width field would move up
    // beside the height label and the unit would lose its column.
    size->Add(Label(parent, Id::SizeUnitSpacer, " "), 0, wxALL, 5);
    size->Add(Spin(parent, Id::Width, "297", 100, 1, 100000, 297), 0, wxALL, 5);
    size->Add(Spin(parent, Id::Height, "420", 100, 1, 100000, 420), 0, wxALL, 5);
    size->Add(Label(parent, Id::SizeUnit, "cm"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    top->Add(size, 0, wxALL, 0);
    published.mediaSizeBorderless = new wxBoxSizer(wxVERTICAL);
    published.mediaSizeBorderless->Add(UnmeasuredCheckBox(parent, Id::Borderless, "Borderless printing"), 0, wxALL, 5);
    top->Add(published.mediaSizeBorderless, 0, wxEXPAND);
    published.mediaSizeLengthCorrection = new wxBoxSizer(wxVERTICAL);
    AddHeading(parent, published.mediaSizeLengthCorrection, Id::CorrectionHeading, "Media length correction");
    published.mediaSizeLengthCorrection->Add(
        UnmeasuredCheckBox(parent, Id::Correction, "Media length correction"), 0, wxALL, 5);
    auto* lengths = new wxFlexGridSizer(3, 0, 0);
    lengths->Add(Label(parent, Id::TargetLabel, "Target length:"), 0, wxALL, 5);
    lengths->Add(Label(parent, Id::ActualLabel, "Actual length:"), 0, wxALL, 5);
    lengths->Add(Label(parent, Id::LengthUnitSpacer, " "), 0, wxALL, 5);
    // Both lengths start at 500 and run from 480 to 520, which lets each differ from the starting
    // value by up to 4 percent (20 / 500).
    lengths->Add(Spin(parent, Id::Target, "500", 100, 480, 520, 500), 0, wxALL, 5);
    lengths->Add(Spin(parent, Id::Actual, "500", 100, 480, 520, 500), 0, wxALL, 5);
    lengths->Add(Label(parent, Id::LengthUnit, "mm"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    published.mediaSizeLengthCorrection->Add(lengths);
    top->Add(published.mediaSizeLengthCorrection, 0, wxEXPAND);
    return Finish(parent, top, fit, setSizer);
}

namespace {

// The section each special section is known by on its page: its heading (or, for the print mode, its rule's
// heading), made first of its windows.
constexpr int kSpecialSectionKeys[] = { SpecialPageId::HeaterHeading, SpecialPageId::CuttingHeading,
    SpecialPageId::PaperSuctionHeading, SpecialPageId::OutputTrayHeading, SpecialPageId::DuplexHeading,
    SpecialPageId::AutoCorrectionHeading, SpecialPageId::DryEndOfPlotHeading, SpecialPageId::DryingHeading,
    SpecialPageId::PrintModeHeading, SpecialPageId::SpeedHeading, SpecialPageId::OutputMethodHeading,
    SpecialPageId::GlossyEnhancerHeading, SpecialPageId::ExtraPassesHeading, SpecialPageId::WhiteHeading,
    SpecialPageId::CalibrationHeading, SpecialPageId::DensityHeading };
// The table is indexed by the section's number, so its order has to follow the enumeration. This
// check catches a section added without a key, but not two entries swapped.
static_assert(std::size(kSpecialSectionKeys) == static_cast<size_t>(SpecialSection::Count));

// The special page's top sizer holds a spacer and the message line, then one place per section.
constexpr size_t kFirstSectionPlace = 2;

// Gives the empty or filled place of a section: number 3 sits in item 2 + 3 = 5. Null comes back
// for a missing sizer or an index past the end, and for Count too, whose index is one past the
// last place of a frame.
wxSizer* SectionPlace(wxSizer* top, SpecialSection section)
{
    const size_t at = kFirstSectionPlace + static_cast<size_t>(section);
    if (top == nullptr || at >= top->GetItemCount())
        return nullptr;
    return top->GetItem(at)->GetSizer();
}

// Goes with the heater labels in BuildHeaterRowIn and the row list in CreateSpecialPage: a further
// heater needs all three changed.
constexpr int kHeaterRows = 5;

// The place of heater row `row` in the heater section (built) of a special page's top sizer.
wxSizer* HeaterRowPlace(wxSizer* top, int row)
{
    // Walks down by position: the section's place, the single box in it, the grid that is the last
    // item of that box, then the row. A heater section not built yet has an empty place and ends
    // the walk with null. Anything added to the section after the grid would be taken for the
    // grid.
    wxSizer* place = SectionPlace(top, SpecialSection::Heater);
    wxSizer* heater
        = place != nullptr && place->GetItemCount() == 1 ? place->GetItem(size_t { 0 })->GetSizer() : nullptr;
    wxSizer* grid = heater != nullptr && heater->GetItemCount() > 0
        ? heater->GetItem(heater->GetItemCount() - 1)->GetSizer()
        : nullptr;
    // The row is checked for a negative value before the cast, which would turn it into a huge
    // index.
    if (grid == nullptr || row < 0 || static_cast<size_t>(row) >= grid->GetItemCount())
        return nullptr;
    return grid->GetItem(static_cast<size_t>(row))->GetSizer();
}

// Fills one heater row with a check box, a temperature field and its unit, their ids derived from
// the row number. The row indexes the label array unchecked, so it has to be 0 to 4;
// BuildSectionsInto makes sure of it by asking HeaterRowPlace first.
void BuildHeaterRowIn(wxWindow* parent, wxSizer* place, int row)
{
    namespace Id = SpecialPageId;
    const char* const heaterLabels[]
        = { "Pre-heater Media:", "Pre-heater Ink:", "Print heater:", "Drying heater plane:", "Drying heater blower:" };
    auto* line = new wxFlexGridSizer(3, 0, 0);
    line->Add(new wxCheckBox(parent, Id::HeaterBox(row), heaterLabels[row]), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    line->Add(Spin(parent, Id::HeaterValue(row), "50", 55, 10, 200, 50), 0, wxALL, 5);
    line->Add(Label(parent, Id::HeaterUnit(row), "dC"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    place->Add(line);
}

// Makes the windows of one section as children of the page and adds a single sizer to the
// section's place. HeaterRowPlace relies on there being exactly one. Nothing here checks for an
// earlier build: calling it twice for a section would double its windows and ids, so the caller
// asks IsSpecialSectionBuilt beforehand.
void BuildSpecialSectionIn(wxWindow* parent, wxSizer* place, SpecialSection kind)
{
    namespace Id = SpecialPageId;
    // Adds the box to the place at once and returns it, so a case can go on filling it; the place
    // already owns it.
    auto section = [&](int headingId, const wxString& heading, int lineWidth = 20) {
        auto* box = new wxBoxSizer(wxVERTICAL);
        AddHeading(parent, box, headingId, heading, lineWidth);
        place->Add(box, 0, wxEXPAND);
        return box;
    };
    // Puts windows in one box with equal borders. The elements of a braced list are evaluated from
    // left to right, so the windows are also made in the order they show.
    auto boxOf = [&](std::initializer_list<wxWindow*> windows, int orient = wxVERTICAL) {
        auto* box = new wxBoxSizer(orient);
        for (wxWindow* w : windows)
            box->Add(w, 0, wxALL, 5);
        return box;
    };

    switch (kind) {
    case SpecialSection::Heater: {
        auto* heater = section(Id::HeaterHeading, "Heater");
        // Starts a radio group that the next button joins, which makes the two ways of control
        // exclude each other.
        auto* panel = new wxRadioButton(parent, Id::HeaterByPanel, "Control heater temperature by Printer Panel",
            wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        panel->SetValue(true);
        heater->Add(panel, 0, wxALL, 5);
        heater->Add(new wxRadioButton(parent, Id::HeaterByRip, "Control heater temperature by Rip"), 0, wxALL, 5);
        // A place for each heater row: a printer has a few of the five heaters.
        auto* heaterGrid = new wxFlexGridSizer(1, 3, 0);
        // Five empty places keep the order of the rows whatever order they are built in: row 3
        // built before row 1 still shows below it. An empty box adds no height of its own.
        for (int row = 0; row < kHeaterRows; ++row)
            heaterGrid->Add(new wxBoxSizer(wxVERTICAL));
        // Has to remain the last item of the heater box, because HeaterRowPlace looks for the grid
        // there.
        heater->Add(heaterGrid, 0, wxLEFT | wxEXPAND, 25);
        break;
    }
    case SpecialSection::Cutting: {
        auto* cutting = new wxBoxSizer(wxVERTICAL);
        auto* cuttingHead = new wxBoxSizer(wxVERTICAL);
        AddHeading(parent, cuttingHead, Id::CuttingHeading, "Cutting");
        cutting->Add(cuttingHead, 0, wxEXPAND);
        // C++ does not fix which argument of a call is made first, so the choice may be made
        // before its label. PutInPageOrder sorts the keyboard order out after the build.
        cutting->Add(Row(parent, Label(parent, Id::CuttingModeLabel, "Mode:"), Choice(parent, Id::CuttingMode)));
        cutting->Add(Row(parent, Label(parent, Id::CuttingMethodLabel, "Method:"), Choice(parent, Id::CuttingMethod)));
        cutting->Add(boxOf({ new wxCheckBox(parent, Id::VerticalLine, "Print vertical line") }));
        place->Add(cutting, 0, wxEXPAND);
        break;
    }
    case SpecialSection::PaperSuction:
        section(Id::PaperSuctionHeading, "Paper suction")->Add(Choice(parent, Id::PaperSuction), 0, wxALL, 5);
        break;
    case SpecialSection::OutputTray:
        section(Id::OutputTrayHeading, "Output tray")->Add(Choice(parent, Id::OutputTray), 0, wxALL, 5);
        break;
    // The adjustment grid has labels in its first row and fields in its second. The blank label in
    // the third column keeps the unit beside the fields.
    case SpecialSection::Duplex: {
        auto* duplex = section(Id::DuplexHeading, "Duplex");
        duplex->Add(Label(parent, Id::DuplexModeLabel, "Mode:"), 0, wxALL, 5);
        duplex->Add(Choice(parent, Id::DuplexMode), 0, wxALL, 5);
        auto* adjust = new wxFlexGridSizer(3, 0, 0);
        adjust->AddGrowableCol(1);
        adjust->Add(Label(parent, Id::DuplexHorizontalLabel, "Horizontal adjustment:"), 0, wxALL, 5);
        adjust->Add(Label(parent, Id::DuplexVerticalLabel, "Vertical adjustment:"), 0, wxALL, 5);
        adjust->Add(Label(parent, Id::DuplexUnitSpacer, " "), 0, wxALL, 5);
        adjust->Add(Spin(parent, Id::DuplexHorizontal, "0", 50, 0, 3600, 0), 0, wxALL, 5);
        adjust->Add(Spin(parent, Id::DuplexVertical, "0", 50, 0, 3600, 0), 0, wxALL, 5);
        adjust->Add(Label(parent, Id::DuplexUnit, "mm"), 0, wxALL, 5);
        duplex->Add(adjust, 0, wxEXPAND);
        break;
    }
    case SpecialSection::AutoCorrection:
        section(Id::AutoCorrectionHeading, "Autocorrection mode")->Add(Choice(parent, Id::AutoCorrection), 0, wxALL, 5);
        break;
    case SpecialSection::DryEndOfPlot:
        section(Id::DryEndOfPlotHeading, "Dry end of plot mode")->Add(Choice(parent, Id::DryEndOfPlot), 0, wxALL, 5);
        break;
    case SpecialSection::Drying: {
        auto* drying = section(Id::DryingHeading, "Drying");
        auto* dryGrid = new wxFlexGridSizer(3, 0, 0);
        dryGrid->Add(Row(parent, Label(parent, Id::DryerLabel, "Printer drying mode:"), Choice(parent, Id::Dryer)));
        auto* dryTime = new wxBoxSizer(wxVERTICAL);
        dryTime->Add(Label(parent, Id::DryTimeLabel, "Drying time:"), 0, wxALL, 5);
        // The field and its unit form a horizontal box, in contrast to the helper's vertical
        // default, so they read as one line under the label.
        dryTime->Add(boxOf(
            { Spin(parent, Id::DryTime, "10", 50, 0, kDryTimeMax, 10), Label(parent, Id::DryTimeUnit, "seconds") },
            wxHORIZONTAL));
        dryGrid->Add(dryTime);
        drying->Add(dryGrid);
        break;
    }
    case SpecialSection::PrintMode: {
        auto* printMode = new wxBoxSizer(wxVERTICAL);
        auto* printModeHead = new wxBoxSizer(wxVERTICAL);
        AddHeading(parent, printModeHead, Id::PrintModeHeading, "Print mode");
        printMode->Add(printModeHead, 0, wxEXPAND);
        // Adds one setting to the print mode box: label and warning picture on one line, the
        // choice below. The growable first column pushes the picture to the right edge.
        auto modeRow = [&](int labelId, const char* label, int bitmapId, int choiceId) {
            auto* row = new wxBoxSizer(wxVERTICAL);
            auto* head = new wxFlexGridSizer(2, 0, 0);
            head->AddGrowableCol(0);
            head->Add(Label(parent, labelId, label), 0, wxALL, 5);
            head->Add(new wxStaticBitmap(parent, bitmapId, PageBitmaps(21)), 0, wxALL, 5);
            row->Add(head, 0, wxEXPAND);
            row->Add(Choice(parent, choiceId), 0, wxALL, 5);
            printMode->Add(row, 0, wxEXPAND);
        };
        modeRow(Id::ResolutionLabel, "Resolution:", Id::ResolutionWarning, Id::Resolution);
        modeRow(Id::QualityLabel, "Print mode:", Id::QualityWarning, Id::Quality);
        printMode->Add(boxOf({ new wxButton(parent, Id::ResetButton, "Reset to default") }));
        place->Add(printMode, 0, wxEXPAND);
        break;
    }
    case SpecialSection::Speed:
        section(Id::SpeedHeading, "Printing speed")->Add(Spin(parent, Id::Speed, "10", 80, 1, 10, 10), 0, wxALL, 5);
        break;
    case SpecialSection::OutputMethod: {
        auto* output = section(Id::OutputMethodHeading, "Output method");
        output->Add(Label(parent, Id::OutputMethodLabel, "Mode:"), 0, wxALL, 5);
        output->Add(Choice(parent, Id::OutputMethod), 0, wxALL, 5);
        output->Add(new wxCheckBox(parent, Id::SaveData, "Save data before printing"), 0, wxALL, 5);
        break;
    }
    case SpecialSection::GlossyEnhancer:
        section(Id::GlossyEnhancerHeading, "Glossy enhancer")->Add(Choice(parent, Id::GlossyEnhancer), 0, wxALL, 5);
        break;
    case SpecialSection::ExtraPasses:
        section(Id::ExtraPassesHeading, "Extra passes")
            ->Add(new wxCheckBox(parent, Id::ExtraPasses, "Extra passes"), 0, wxALL, 5);
        break;
    case SpecialSection::White: {
        // Collects the white ink settings in one outer box. The heading, the tinting and the
        // opacity parts have boxes of their own inside it, so each can be shown or hidden without
        // the rest.
        auto* white = new wxBoxSizer(wxVERTICAL);
        auto* whiteHead = new wxBoxSizer(wxVERTICAL);
        AddHeading(parent, whiteHead, Id::WhiteHeading, "White ink printing");
        white->Add(whiteHead, 0, wxEXPAND);
        white->Add(Row(parent, Label(parent, Id::WhiteModeLabel, "Print mode:"), Choice(parent, Id::WhiteMode)));
        white->Add(Row(parent, Label(parent, Id::WhiteOrderLabel, "Printing order:"), Choice(parent, Id::WhiteOrder)));
        white->Add(Row(
            parent, Label(parent, Id::WhiteCoverageLabel, "White ink coverage:"), Choice(parent, Id::WhiteCoverage)));
        white->Add(boxOf({ new wxCheckBox(parent, Id::ControlStripWhite, "Print controlstrip with white") }));
        auto* tint = new wxBoxSizer(wxVERTICAL);
        tint->Add(new wxStaticLine(parent, PageDecorationId::SectionRule, wxDefaultPosition, wxSize(30, -1)), 0,
            wxEXPAND | wxALL, 10);
        tint->Add(Label(parent, Id::TintLabel, "White tinting with CMYK(%):"), 0, wxALL, 5);
        auto* tints = new wxBoxSizer(wxHORIZONTAL);
        // Makes one field per id from the first to the last, so the tint ids must stay consecutive
        // and in the order the fields should show.
        for (int id = Id::TintCyan; id <= Id::TintBlack; ++id)
            tints->Add(Spin(parent, id, "0", 50, 0, 100, 0), 0, wxALL, 5);
        tint->Add(tints);
        white->Add(tint, 0, wxEXPAND);
        auto* opacity = new wxBoxSizer(wxVERTICAL);
        opacity->Add(new wxStaticLine(parent, PageDecorationId::SectionRule, wxDefaultPosition, wxSize(30, -1)), 0,
            wxEXPAND | wxALL, 10);
        opacity->Add(Label(parent, Id::OpacityLabel, "Opacity simulation with White(%):"), 0, wxALL, 5);
        opacity->Add(Spin(parent, Id::Opacity, "0", 50, 0, 100, 0), 0, wxALL, 5);
        white->Add(opacity, 0, wxEXPAND);
        place->Add(white, 0, wxEXPAND);
        break;
    }
    case SpecialSection::Calibration: {
        auto* calibration = new wxBoxSizer(wxVERTICAL);
        // Does not use the section helper, since this heading stands between two rules and the
        // helper draws one below.
        calibration->Add(new wxStaticLine(parent, PageDecorationId::SectionRule, wxDefaultPosition, wxSize(30, -1)), 0,
            wxEXPAND | wxALL, 5);
        calibration->Add(Heading(parent, Id::CalibrationHeading, "Calibration value"), 0, wxALL, 5);
        calibration->Add(new wxStaticLine(parent, PageDecorationId::SectionRule, wxDefaultPosition, wxSize(30, -1)), 0,
            wxEXPAND | wxALL, 5);
        calibration->Add(Choice(parent, Id::CalibrationValue), 0, wxALL, 5);
        place->Add(calibration, 0, wxEXPAND);
        break;
    }
    case SpecialSection::Density: {
        auto* density = section(Id::DensityHeading, "Color Density");
        auto* colour = new wxFlexGridSizer(3, 0, 0);
        colour->AddGrowableCol(0);
        // Starts at 0 in a range of -80 to 50. The two scale labels below repeat these limits as
        // text and have to be changed along with them.
        colour->Add(
            new wxSlider(parent, Id::DensitySlider, 0, -80, 50, wxDefaultPosition, wxSize(100, -1), wxSL_HORIZONTAL), 1,
            wxALL | wxEXPAND, 5);
        colour->Add(new wxTextCtrl(parent, Id::DensityText, "", wxDefaultPosition, wxSize(40, -1)), 0, wxALL, 5);
        colour->Add(Label(parent, Id::DensityUnit, "%"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        auto* scale = new wxFlexGridSizer(3, 0, 0);
        scale->AddGrowableCol(1);
        scale->Add(Label(parent, PageDecorationId::EmptyLabel, "-80"));
        // Sits in the growable middle column, so it takes up the spare width and drives the
        // right-hand limit to the end of the scale.
        scale->Add(20, 20);
        scale->Add(Label(parent, PageDecorationId::EmptyLabel, "50"));
        // As the fourth item of a three-column grid, the scale starts the second row and so comes
        // to lie under the slider.
        colour->Add(scale, 0, wxEXPAND);
        density->Add(colour, 0, wxEXPAND);
        break;
    }
    // Not a section, and nothing is built for it. Naming it instead of using a default lets a
    // compiler warn when a new section has no case.
    case SpecialSection::Count:
        break;
    }
}

} // namespace

// Makes the special page without its sections: a spacer, the message line, then an empty box for
// each section in the order of the enumeration. SectionPlace counts on exactly two items ahead of
// those boxes; one more at the top would shift all the sections by one place.
wxSizer* CreateSpecialPageFrame(wxWindow* parent, bool fit, bool setSizer)
{
    namespace Id = SpecialPageId;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(20, 5);
    auto* message = new wxBoxSizer(wxVERTICAL);
    message->Add(Label(parent, Id::NoOptions, "No Special options available for this device"), 0, wxALL, 15);
    top->Add(message, 0, wxEXPAND);
    // An empty place holds no room: a section not built takes no more of the page than one built and hidden.
    for (size_t s = 0; s < static_cast<size_t>(SpecialSection::Count); ++s)
        top->Add(new wxBoxSizer(wxVERTICAL), 0, wxEXPAND);
    return Finish(parent, top, fit, setSizer);
}

// Looks for the section's heading among the page's windows, so no separate record of built
// sections has to be kept in step. The range test comes before the table is indexed, and a null
// page counts as not built.
bool IsSpecialSectionBuilt(const wxWindow* page, SpecialSection section)
{
    return page != nullptr && section < SpecialSection::Count
        && page->FindWindow(kSpecialSectionKeys[static_cast<size_t>(section)]) != nullptr;
}

namespace {

// Gathers windows depth first, in the order the layout shows them. Spacers are neither window nor
// sizer and drop out.
void CollectSizerWindows(const wxWindow* page, const wxSizer* sizer, std::vector<wxWindow*>& windows)
{
    for (const wxSizerItem* item : sizer->GetChildren()) {
        if (wxWindow* window = item->GetWindow()) {
            // Windows of another parent are left out, because the keyboard order can be changed
            // among siblings only.
            if (window->GetParent() == page)
                windows.push_back(window);
        } else if (const wxSizer* inner = item->GetSizer()) {
            CollectSizerWindows(page, inner, windows);
        }
    }
}

// Windows made after others go last in the keyboard order: rows built for a later printer are put back in the
// order the page shows them. Nothing moves when the order is right already (a page built in one go).
void PutInPageOrder(wxWindow* page, const wxSizer* top)
{
    std::vector<wxWindow*> shown;
    CollectSizerWindows(page, top, shown);
    std::vector<wxWindow*> children;
    for (wxWindow* child : page->GetChildren()) {
        // Children that are not in the layout are ignored, so one of them standing in between does
        // not count as a wrong order.
        if (std::find(shown.begin(), shown.end(), child) != shown.end())
            children.push_back(child);
    }
    if (children == shown)
        return;
    // Chains each window behind the one before it. If the page shows A, B, C and the children
    // stand as A, C, B, then B moves behind A and C behind B. The first window stays where it is
    // and anchors the rest.
    for (size_t i = 1; i < shown.size(); ++i)
        shown[i]->MoveAfterInTabOrder(shown[i - 1]);
}

// Builds what is still missing among the asked sections and heater rows, and returns the windows
// made, in the order of their making. Repeating a request, or naming a section twice in one, makes
// nothing new, because built sections and filled rows are passed over. A null page or sizer gives
// an empty list.
std::vector<wxWindow*> BuildSectionsInto(
    wxWindow* page, wxSizer* top, const std::vector<SpecialSection>& sections, const std::vector<int>& heaterRows)
{
    std::vector<wxWindow*> made;
    if (page == nullptr || top == nullptr)
        return made;
    // New children go to the end of the parent's list, so this count, taken before anything is
    // made, marks where they begin.
    const size_t before = page->GetChildren().size();
    ChoiceSizes choiceSizes;
    const auto buildHeaterRows = [&] {
        for (const int row : heaterRows) {
            wxSizer* place = HeaterRowPlace(top, row);
            // A null place means the row number is out of range or the heater section is not
            // built; a place with something in it was filled before. This test is what lets the
            // helper run twice in one call without doubling rows.
            if (place != nullptr && place->IsEmpty())
                BuildHeaterRowIn(page, place, row);
        }
    };
    // The heater rows right after their section, or first when it was built before: in the order of the page.
    buildHeaterRows();
    for (const SpecialSection section : sections) {
        wxSizer* place = SectionPlace(top, section);
        if (place == nullptr || IsSpecialSectionBuilt(page, section))
            continue;
        BuildSpecialSectionIn(page, place, section);
        // The rows get their places only with the section itself, so the earlier attempt found
        // none when the heater is new.
        if (section == SpecialSection::Heater)
            buildHeaterRows();
    }
    size_t index = 0;
    // This has to happen before PutInPageOrder, which moves windows within the list and would make
    // the remembered count meaningless.
    for (wxWindow* child : page->GetChildren()) {
        if (index++ >= before)
            made.push_back(child);
    }
    if (!made.empty())
        PutInPageOrder(page, top);
    return made;
}

} // namespace

// Works on the sizer attached to the page, so the page must have been made with setSizer. If the
// page is null or has no sizer, nothing is built and the list is empty.
std::vector<wxWindow*> BuildSpecialSections(
    wxWindow* page, const std::vector<SpecialSection>& sections, const std::vector<int>& heaterRows)
{
    return BuildSectionsInto(page, page != nullptr ? page->GetSizer() : nullptr, sections, heaterRows);
}

// Makes the special page complete, by the same steps that otherwise fill it piece by piece.
wxSizer* CreateSpecialPage(wxWindow* parent, bool fit, bool setSizer)
{
    // The frame is left unattached for now, as sizing the window at this point would measure an
    // empty page. The sizer is therefore handed straight to BuildSectionsInto, as
    // BuildSpecialSections would look for it on the window.
    wxSizer* top = CreateSpecialPageFrame(parent, false, false);
    std::vector<SpecialSection> every;
    for (size_t s = 0; s < static_cast<size_t>(SpecialSection::Count); ++s)
        every.push_back(static_cast<SpecialSection>(s));
    // With the whole list given, the heater section is built first and its five rows follow at
    // once, ahead of the next section's windows.
    BuildSectionsInto(parent, top, every, { 0, 1, 2, 3, 4 });
    return Finish(parent, top, fit, setSizer);
}
