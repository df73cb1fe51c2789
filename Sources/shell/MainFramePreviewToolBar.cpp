// The preview toolbar: zoom field, layout tools, cross-hair switch, page navigation and the view buttons under the
// preview canvas. It holds no logic of its own; the frame finds its controls by window id.
#include "shell/MainFrame.h"
#include "shell/MenuIds.h"

#include "controls/BuiltinImages.h"
#include "controls/QELTextCtrl.h"
#include "controls/QELTextValidator.h"
#include "controls/clStaticBitmapButton.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/AlphaBitmap.h"
#include "core/clTranslator.h"

#include <wx/font.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// The vertical lines between the groups; the sizer stretches them to the height of the row.
const wxSize kSeparatorSize(1, 16);

// One picture of the three preview toolbar tables (set 1, 2 or 3) with the table entry that is its alpha mask.
// Set 0 stands for "no picture".
struct ToolImage {
    int set = 0;
    int index = 0;
    int mask = 0;
};

struct ToolButtonInfo {
    int id;
    int mode;
    const char* toolTip;
    ToolImage normal;
    ToolImage on;
    ToolImage disabled;
    ToolImage disabledOn;
};

// The layout tools and the cross-hair switch: no disabled pictures, since the frame never disables them.
const ToolButtonInfo kToolButtons[] = {
    { PreviewToolBarId::ZoomTool, kBitmapButtonToggle2, "Zoom Tool", { 1, 0, 3 }, { 1, 2, 20 }, {}, {} },
    { PreviewToolBarId::TransformationTool, kBitmapButtonToggle2, "Transformation Tool", { 1, 4, 7 }, { 1, 6, 20 }, {},
        {} },
    { PreviewToolBarId::CropTool, kBitmapButtonToggle2, "Crop Tool", { 1, 8, 11 }, { 1, 10, 20 }, {}, {} },
    { PreviewToolBarId::MoveTool, kBitmapButtonToggle2, "Move Tool", { 1, 12, 15 }, { 1, 14, 20 }, {}, {} },
    { PreviewToolBarId::Crosshair, kBitmapButtonToggle, "Show Crosshair Lines", { 1, 16, 19 }, { 1, 18, 20 }, {}, {} },
};

// Page navigation: the page update disables these at the first or last sheet, so each shows its dimmed picture
// then instead of vanishing.
const ToolButtonInfo kFirstPageButtons[] = {
    { PreviewToolBarId::FirstPage, kBitmapButtonPush, "Go to First Page", { 2, 0, 2 }, { 2, 0, 2 }, { 2, 1, 2 },
        { 2, 1, 2 } },
    { PreviewToolBarId::PreviousPage, kBitmapButtonPush, "Go to Previous Page", { 2, 3, 5 }, { 2, 3, 5 }, { 2, 4, 5 },
        { 2, 4, 5 } },
};
const ToolButtonInfo kLastPageButtons[] = {
    { PreviewToolBarId::NextPage, kBitmapButtonPush, "Go to Next Page", { 2, 6, 8 }, { 2, 6, 8 }, { 2, 7, 8 },
        { 2, 7, 8 } },
    { PreviewToolBarId::LastPage, kBitmapButtonPush, "Go to Last Page", { 2, 9, 11 }, { 2, 9, 11 }, { 2, 10, 11 },
        { 2, 10, 11 } },
};

const ToolButtonInfo kViewButtons[] = {
    { PreviewToolBarId::MaximizePreview, kBitmapButtonToggle, "Maximize Preview", { 3, 0, 2 }, { 3, 1, 2 }, {}, {} },
    { PreviewToolBarId::FullScreen, kBitmapButtonToggle, "Full Screen", { 3, 3, 5 }, { 3, 4, 5 }, {}, {} },
    { PreviewToolBarId::BackgroundButton, kBitmapButtonMenu, "Preview Background Color", { 3, 8, 11 }, { 3, 9, 11 }, {},
        {} },
};

struct BackgroundItem {
    int id;
    const char* label;
};

const BackgroundItem kBackgroundItems[] = {
    { PreviewToolBarId::BackgroundWhite, "White" },
    { PreviewToolBarId::BackgroundLightGray, "Light Gray" },
    { PreviewToolBarId::BackgroundMediumGray, "Medium Gray" },
    { PreviewToolBarId::BackgroundDarkGray, "Dark Gray" },
    { PreviewToolBarId::BackgroundBlack, "Black" },
};

wxBitmap TableBitmap(int set, int index)
{
    switch (set) {
    case 1:
        return PreviewToolBarBitmaps(index);
    case 2:
        return PreviewToolBarBitmaps2(index);
    case 3:
        return PreviewToolBarBitmaps3(index);
    default:
        return wxNullBitmap;
    }
}

wxBitmap MaskedBitmap(const ToolImage& image)
{
    if (image.set == 0)
        return wxNullBitmap;
    return CreateBitmapWithAlphaMask(TableBitmap(image.set, image.index), TableBitmap(image.set, image.mask));
}

wxFont FieldFont()
{
    return wxFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL);
}

clStaticBitmapButton* CreateToolButton(wxWindow* parent, const ToolButtonInfo& info)
{
    auto* button = new clStaticBitmapButton(parent, info.id, MaskedBitmap(info.normal), MaskedBitmap(info.on),
        MaskedBitmap(info.disabled), MaskedBitmap(info.disabledOn), info.mode, nullptr); // no tool picks a colour
    button->SetToolTip(Translate(info.toolTip));
    return button;
}

// Tool buttons sit one pixel low so that their pictures line up with the text of the fields beside them.
void AddToolButtons(wxWindow* parent, wxSizer* sizer, const ToolButtonInfo* first, const ToolButtonInfo* last)
{
    for (const ToolButtonInfo* info = first; info != last; ++info)
        sizer->Add(CreateToolButton(parent, *info), 0, wxALIGN_CENTER | wxTOP, 1);
}

wxFlexGridSizer* NewRowGrid()
{
    return new wxFlexGridSizer(1, 0, 0, 0);
}

// The toolkit counts a sizer without items as hidden, and a flexible grid neither sizes nor grows a column whose
// items are all hidden: the filler holds an empty spacer so that its column takes its share of the spare width.
wxFlexGridSizer* NewFillerGrid()
{
    wxFlexGridSizer* filler = NewRowGrid();
    filler->Add(0, 0);
    return filler;
}

wxSpinCtrlDbl* CreateZoomField(wxWindow* parent)
{
    auto* zoom = new wxSpinCtrlDbl();
    zoom->Create(parent, PreviewToolBarId::ZoomField, wxT("100"), wxDefaultPosition, wxSize(60, 20), 0, 5, 25600, 100,
        1, 0, wxT("wxSpinCtrlDbl"));
    // Whole percents: the fixed format, so that 100 never reads as 1e+02.
    zoom->SetDigits(0, 0);
    zoom->SetFont(FieldFont());
    // GTK pads its fields more than the layout's 60 pixels allow: the field widens until four digits show whole, as
    // the layout's field shows them. The largest zooms scroll inside the field; a wider one would push the view
    // buttons out of the bar at the window's default size.
    wxTextCtrl* text = zoom->GetTextCtrl();
    const int textWidth = text->GetSizeFromTextSize(text->GetTextExtent(wxT("9999")).x).x;
    const int width = zoom->GetSpinButton()->GetBestSize().x + textWidth;
    if (width > zoom->GetSize().x)
        zoom->SetInitialSize(wxSize(width, zoom->GetSize().y));
    zoom->SetToolTip(Translate("Zoom Percentage"));
    // Enabled by the state update once a single job is shown.
    zoom->Enable(false);
    return zoom;
}

QELTextCtrl* CreatePageField(wxWindow* parent)
{
    QELTextValidator digitsOnly(QEL_FILTER_INCLUDE_CHAR_LIST);
    for (const char* digit = "0123456789"; *digit != '\0'; ++digit)
        digitsOnly.GetIncludes().Add(wxString(*digit));
    // As flat as the zoom field beside it: GTK's own height for a text field is taller than the bar.
    auto* field = new QELTextCtrl(
        parent, PreviewToolBarId::PageField, wxEmptyString, wxDefaultPosition, wxSize(65, 20), 0, digitsOnly);
    field->SetFont(FieldFont());
    // Wide enough for "88 of 88" in the user's language: a narrower field showed "1 von 3" for 36 pages. Wider
    // would push the view buttons off the bar at the default window size.
    const wxString widest = wxT("88 ") + Translate("of") + wxT(" 88");
    const int width = field->GetSizeFromTextSize(field->GetTextExtent(widest).x).x;
    if (width > field->GetSize().x)
        field->SetInitialSize(wxSize(width, field->GetSize().y));
    field->SetToolTip(Translate("Page Number"));
    return field;
}

wxSizer* CreateNavigationGroup(wxWindow* parent)
{
    wxFlexGridSizer* group = NewRowGrid();
    AddToolButtons(parent, group, std::begin(kFirstPageButtons), std::end(kFirstPageButtons));
    group->Add(CreatePageField(parent), 0, wxALIGN_CENTER | wxLEFT | wxRIGHT, 5);
    AddToolButtons(parent, group, std::begin(kLastPageButtons), std::end(kLastPageButtons));
    return group;
}

} // namespace

wxSizer* MainFrame::CreatePreviewToolGroup(wxWindow* parent)
{
    wxFlexGridSizer* group = NewRowGrid();
    group->Add(CreateZoomField(parent), 0, wxALIGN_CENTER | wxRIGHT, 4);
    group->Add(
        new wxStaticText(parent, PreviewToolBarId::PercentLabel, wxT("%")), 0, wxALIGN_CENTER_VERTICAL | wxTOP, 4);
    AddToolButtons(parent, group, std::begin(kToolButtons), std::begin(kToolButtons) + 1);
    group->Add(AddSeparator(parent, kSeparatorSize, kThemeRoleList), 0, wxEXPAND | wxLEFT | wxRIGHT, 3);
    AddToolButtons(parent, group, std::begin(kToolButtons) + 1, std::end(kToolButtons));
    group->Add(AddSeparator(parent, kSeparatorSize, kThemeRoleList), 0, wxEXPAND | wxLEFT | wxRIGHT, 3);

    // The canvas starts with its select-and-transform tool.
    if (auto* transform = dynamic_cast<clStaticBitmapButton*>(parent->FindWindow(PreviewToolBarId::TransformationTool)))
        transform->SetValue(true);
    return group;
}

wxSizer* MainFrame::CreatePreviewViewGroup(wxWindow* parent)
{
    wxFlexGridSizer* group = NewRowGrid();
    for (const ToolButtonInfo& info : kViewButtons) {
        clStaticBitmapButton* button = CreateToolButton(parent, info);
        if (info.id == PreviewToolBarId::BackgroundButton) {
            m_pPreviewBackgroundMenu = new wxMenu();
            for (const BackgroundItem& item : kBackgroundItems)
                m_pPreviewBackgroundMenu->AppendCheckItem(item.id, Translate(item.label));
            // The face keeps its swatch picture: the chosen colour's name is not drawn on it.
            button->SetMenu(m_pPreviewBackgroundMenu, false, 3, -3);
            button->SetMenuSelection(0);
        }
        group->Add(button, 0, wxALIGN_CENTER | wxTOP, 1);
        group->Add(2, 10);
    }
    return group;
}

wxSizer* MainFrame::CreatePreviewToolBar(wxWindow* parent, bool fit, bool setSizer)
{
    // Columns 1 and 3 take the spare width in equal parts, which keeps the page navigation centred between
    // the tools on the left and the view buttons on the right.
    auto* topSizer = new wxFlexGridSizer(1, 0, 0, 0);
    topSizer->AddGrowableCol(1);
    topSizer->AddGrowableCol(3);
    topSizer->Add(CreatePreviewToolGroup(parent), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
    topSizer->Add(NewFillerGrid(), 0, wxALIGN_CENTER);
    topSizer->Add(CreateNavigationGroup(parent), 0, wxALIGN_CENTER_VERTICAL);
    topSizer->Add(NewFillerGrid(), 0, wxALIGN_CENTER);
    topSizer->Add(AddSeparator(parent, kSeparatorSize, kThemeRoleList), 0, wxEXPAND | wxLEFT | wxRIGHT, 3);
    topSizer->Add(CreatePreviewViewGroup(parent), 0, wxALIGN_CENTER_VERTICAL);

    if (!setSizer)
        return topSizer;
    parent->SetSizer(topSizer);
    if (fit) {
        topSizer->SetSizeHints(parent);
        return topSizer;
    }
    // GTK's text fields are taller than the classic bar the panel was made for, and they only learn their final
    // height once styled: the bar keeps the panel's height as its floor, and the panel takes the bar's height,
    // so that the fields show whole instead of being cut at its edges.
    const wxSize minimum = parent->GetMinSize();
    topSizer->SetMinSize(wxSize(0, minimum.y));
    parent->SetMinSize(wxSize(minimum.x, wxDefaultCoord));
    return topSizer;
}
