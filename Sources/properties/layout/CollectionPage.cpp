/*
 * Builds the controls of the collection page and nests them in sizers; other code reaches them
 * through the ids in CollectionId. The three gap rows enter the sizer tree as empty LateGapRow
 * objects. CallWhenGapRowsShown gives each empty row a callback, and MakeCollectionGapRows creates
 * the windows inside the rows. Both find the rows by walking the tree from the parent's sizer,
 * which is the only record of them, so the page's sizer has to be attached to the parent first.
 */
#include "properties/layout/CollectionPage.h"

#include "controls/BuiltinImages.h"
#include "controls/clChoice.h"
#include "controls/wxSpinCtrlDbl.h"
#include "properties/PageDecorationIds.h"
#include "properties/UnmeasuredControls.h"
#include "properties/layout/LayoutTypes.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>
#include <vector>

namespace {

wxSizer* Heading(wxWindow* parent, int id, const wxString& text)
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    auto* label = new SectionHeading(parent, id, text);
    wxFont font = label->GetFont();
    font.SetPointSize(12);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    label->SetFont(font);
    // The label was measured in its normal font when it was made. Dropping that cached size and
    // the minimum lets the sizer measure the larger bold text; otherwise the heading could be cut.
    label->InvalidateBestSize();
    label->SetMinSize(wxDefaultSize);
    box->Add(label, 0, wxTOP, 5);
    box->Add(new wxStaticLine(parent, PageDecorationId::SectionRule, wxDefaultPosition, wxSize(20, -1)), 0,
        wxEXPAND | wxBOTTOM, 3);
    return box;
}

wxSpinCtrlDbl* Spin(wxWindow* parent, int id, int minimum, int maximum, int value, int width)
{
    return new wxSpinCtrlDbl(
        parent, id, wxString::Format("%d", value), wxDefaultPosition, wxSize(width, -1), 0, minimum, maximum, value);
}

// A labelHeight of -1 leaves the height to the label, while a positive value fixes it. The spacer
// pushes the label 20 pixels down.
wxSizer* ExtraColumn(wxWindow* parent, bool withSpacer, int labelHeight)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    if (withSpacer)
        column->Add(3, 20);
    column->Add(
        new wxStaticText(parent, PageDecorationId::EmptyLabel, wxString(), wxDefaultPosition, wxSize(-1, labelHeight)));
    return column;
}

// image, spin, image, spin
void AddGapPair(wxWindow* parent, wxSizer* row, int firstImage, int imageIndex, int secondImage, int secondIndex)
{
    row->Add(new wxStaticBitmap(parent, firstImage, PageBitmaps(imageIndex)), 0, wxALIGN_CENTER_VERTICAL);
    // The field's id is taken as the one after its picture's, for example LeftGapImage + 1 is
    // LeftGap. An id inserted between such a pair in CollectionId would give the field the wrong
    // id.
    row->Add(Spin(parent, firstImage + 1, 0, 1000, 0, 70), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
    row->Add(new wxStaticBitmap(parent, secondImage, PageBitmaps(secondIndex)), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    row->Add(Spin(parent, secondImage + 1, 0, 1000, 0, 70), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
}

// The rows of gap fields: (first picture and its image, second picture and its image, unit label, the window the
// row follows in the keyboard order).
struct GapRow {
    int firstImage, firstIndex, secondImage, secondIndex, unit, after;
};
// The order matters: the last row follows LeftRightUnit in the keyboard order, and that window
// only exists once the row before it has been filled.
constexpr GapRow kGapRows[] = {
    { CollectionId::HorizontalGapImage, 8, CollectionId::VerticalGapImage, 9, CollectionId::BetweenUnit,
        CollectionId::BetweenLabel },
    { CollectionId::LeftGapImage, 12, CollectionId::RightGapImage, 13, CollectionId::LeftRightUnit,
        CollectionId::AroundLabel },
    { CollectionId::TopGapImage, 14, CollectionId::BottomGapImage, 15, CollectionId::TopBottomUnit,
        CollectionId::LeftRightUnit },
};

// A row of gap fields left empty until it is filled; it tells when it is first shown while still empty.
class LateGapRow : public wxBoxSizer {
public:
    explicit LateGapRow(const GapRow& row)
        : wxBoxSizer(wxHORIZONTAL)
        , m_row(row)
    {
    }

    const GapRow& Row() const { return m_row; }
    bool IsFilled() const { return m_filled; }
    void SetFilled() { m_filled = true; }
    void SetShownHandler(const std::function<void()>& shown) { m_shown = shown; }

    // The sizer code calls this when the row, or a sizer around it, is shown or hidden. The
    // callback runs before the base class shows the items, so windows that it adds to this row are
    // shown in the same pass.
    void ShowItems(bool show) override
    {
        if (show && !m_filled && m_shown) {
            // The callback is taken out of the member before it runs, because it may fill or show
            // this same row and so come back here; the second pass then finds nothing to call. A
            // moved-from std::function has no defined content, hence the explicit nullptr.
            const std::function<void()> shown = std::move(m_shown);
            m_shown = nullptr;
            shown();
        }
        wxBoxSizer::ShowItems(show);
    }

private:
    GapRow m_row;
    bool m_filled = false;
    std::function<void()> m_shown;
};

// Walks the tree depth first, so the rows come out in the order in which they were added to the
// page. Items that are windows or spacers have no sizer: the cast gives null and the nested call
// returns at once.
void CollectGapRows(wxSizer* sizer, std::vector<LateGapRow*>& rows)
{
    if (!sizer)
        return;
    for (wxSizerItem* item : sizer->GetChildren()) {
        wxSizer* child = item->GetSizer();
        if (auto* row = dynamic_cast<LateGapRow*>(child))
            rows.push_back(row);
        else
            CollectGapRows(child, rows);
    }
}

// A null parent, or one without a sizer, gives an empty list. Leaving out filled rows is what
// makes a second call of MakeCollectionGapRows harmless: it finds nothing and returns false.
std::vector<LateGapRow*> EmptyGapRows(wxWindow* parent)
{
    std::vector<LateGapRow*> rows;
    CollectGapRows(parent ? parent->GetSizer() : nullptr, rows);
    rows.erase(
        std::remove_if(rows.begin(), rows.end(), [](const LateGapRow* row) { return row->IsFilled(); }), rows.end());
    return rows;
}

} // namespace

bool MakeCollectionGapRows(wxWindow* parent)
{
    const std::vector<LateGapRow*> rows = EmptyGapRows(parent);
    for (LateGapRow* row : rows) {
        const GapRow& r = row->Row();
        // Marked before the windows are made, so a ShowItems call during the filling does not
        // start the callback.
        row->SetFilled();
        AddGapPair(parent, row, r.firstImage, r.firstIndex, r.secondImage, r.secondIndex);
        row->Add(UnmeasuredLabel(parent, r.unit, "cm"), 0, wxALIGN_CENTER_VERTICAL);
        // Made last, the row's windows take their place in the keyboard order after the one they follow on the page.
        wxWindow* previous = parent->FindWindow(r.after);
        // Each window is moved behind the one before it, which gives for the second row:
        // AroundLabel, LeftGapImage, LeftGap, RightGapImage, RightGap, LeftRightUnit. If the
        // window to follow is not found, the first one stays where it is and the others still line
        // up behind it.
        for (wxSizerItem* item : row->GetChildren()) {
            wxWindow* window = item->GetWindow();
            if (window && previous)
                window->MoveAfterInTabOrder(previous);
            previous = window ? window : previous;
        }
    }
    return !rows.empty();
}

// Every row that is still empty gets its own copy of the callback, and a later call replaces it. A
// callback that does not fill the rows can therefore run once for each of them.
void CallWhenGapRowsShown(wxWindow* parent, const std::function<void()>& shown)
{
    for (LateGapRow* row : EmptyGapRows(parent))
        row->SetShownHandler(shown);
}

// Windows are created in keyboard order, so moving a statement can change how the Tab key travels
// even if the layout looks the same. With setSizer false, fit is ignored and the caller has to
// attach the returned sizer; until then the gap row functions find no rows under the parent.
wxSizer* CreateCollectionPage(wxWindow* parent, bool fit, bool setSizer)
{
    using namespace CollectionId;
    auto* main = new wxBoxSizer(wxVERTICAL);

    // "Collection preset"
    main->Add(Heading(parent, PresetTitle, "Collection preset"), 0, wxEXPAND);
    // Four numbers mean rows, columns, vertical and horizontal gap: one row, with as many columns
    // as items are added. Column 1, the preset list, takes the spare width.
    auto* presetRow = new wxFlexGridSizer(1, 0, 0, 3);
    presetRow->AddGrowableCol(1);
    presetRow->Add(UnmeasuredLabel(parent, PresetLabel, "Preset:"), 0, wxALIGN_CENTER_VERTICAL);
    const wxString none[] = { "None" };
    presetRow->Add(UnmeasuredChoice(parent, PresetChoice, 100, 1, none), 1, wxEXPAND);
    auto* presetButtons = new wxBoxSizer(wxHORIZONTAL);
    presetButtons->Add(UnmeasuredSmallButton(parent, AddPreset, "+"));
    presetButtons->Add(UnmeasuredSmallButton(parent, RemovePreset, "-"), 0, wxLEFT, 3);
    auto* revealBox = new wxBoxSizer(wxHORIZONTAL);
    revealBox->Add(UnmeasuredSmallButton(parent, RevealPreset, ">"), 0, wxLEFT, 3);
    presetButtons->Add(revealBox);
    presetRow->Add(presetButtons, 0, wxALIGN_CENTER_VERTICAL);
    main->Add(presetRow, 0, wxEXPAND);
    auto* noticeRow = new wxFlexGridSizer(1, 0, 0, 0);
    // The spacer keeps the row 20 pixels high while the notice picture is hidden, so the controls
    // below do not jump.
    noticeRow->Add(20, 20);
    noticeRow->Add(new wxStaticBitmap(parent, PresetNotice, PageBitmaps(21)), 0, wxALIGN_CENTER_VERTICAL);
    noticeRow->Add(24, 16);
    main->Add(noticeRow, 0);

    // "Collection layout"
    auto* layout = new wxBoxSizer(wxVERTICAL);
    layout->Add(Heading(parent, LayoutTitle, "Collection layout"), 0, wxEXPAND);
    // Three numbers mean columns, vertical gap and horizontal gap, unlike the four-number form
    // used for the preset row.
    auto* goals = new wxFlexGridSizer(2, 3, 0);
    goals->AddGrowableCol(1);
    // These two spacers fill the grid's first row; the 139 keeps the label column at least that
    // wide even when its texts are short.
    goals->Add(139, 2);
    goals->Add(20, 2);
    const wxString optimisations[] = { "Media consumption", "Cut edges horizontally", "Cut edges vertically" };
    goals->Add(UnmeasuredLabel(parent, OptimizationLabel, "Optimization:"), 0, wxALIGN_CENTER_VERTICAL);
    goals->Add(UnmeasuredChoice(parent, Optimization, 100, 3, optimisations), 1, wxEXPAND);
    const wxString orientations[] = { "Automatic", "Portrait", "Landscape", "Maintain original orientation" };
    goals->Add(UnmeasuredLabel(parent, OrientationLabel, "Orientation:"), 0, wxALIGN_CENTER_VERTICAL);
    goals->Add(UnmeasuredChoice(parent, Orientation, 100, 4, orientations), 1, wxEXPAND);
    layout->Add(goals, 0, wxEXPAND);
    auto* rotationBox = new wxBoxSizer(wxVERTICAL);
    rotationBox->Add(UnmeasuredCheckBox(parent, AllowRotation, "Allow rotation to change"), 0, wxTOP, 3);
    layout->Add(rotationBox, 0, wxEXPAND);
    // "Automatic layout" and "Manual layout" exclude each other: the toolkit cannot clear a radio button that is
    // alone in its group, so both are made one after the other into one group, whatever their places on the page.
    auto* automatic = UnmeasuredRadioButton(parent, AutomaticLayout, "Automatic layout", true);
    auto* manual = UnmeasuredRadioButton(parent, ManualLayout, "Manual layout");
    layout->Add(automatic, 0, wxTOP, 5);
    layout->Add(UnmeasuredCheckBox(parent, Transform, "Transform collection elements"), 0, wxLEFT | wxTOP, 20);

    // The size list has a row of its own under its radio button, as wide as the page: beside the button it had what
    // the translated button text left and cut its items ("Keine Sk...").
    auto* scaleBox = new wxBoxSizer(wxVERTICAL);
    auto* scaleRadioBox = new wxBoxSizer(wxHORIZONTAL);
    // The true starts a second radio group, as it does for AutomaticLayout. PagesPerSheetRadio,
    // the next radio button made, joins it, so no other radio button should be created between the
    // two.
    scaleRadioBox->Add(
        UnmeasuredRadioButton(parent, ScaleProportionally, "Scale proportionally:", true), 0, wxLEFT, 15);
    scaleBox->Add(scaleRadioBox, 0, wxTOP, 3);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    const wxString placeholders[] = { "102.0 x 152.0", "127.0 x 178.0", "203.0 x 254.0", "203.0 x 305.0" };
    sizeRow->Add(KeepMinimum(new AtLeastWidth<clChoice>(30, parent, SizeChoice, wxDefaultPosition,
                     wxSize(30, kMadeUnmeasured.y), 4, placeholders, 0, wxDefaultValidator, "wxQELChoice")),
        1, wxALIGN_CENTER_VERTICAL);
    sizeRow->Add(UnmeasuredSmallButton(parent, AddSize, "+"), 0, wxLEFT, 3);
    sizeRow->Add(UnmeasuredSmallButton(parent, RemoveSize, "-"), 0, wxLEFT, 3);
    scaleBox->Add(sizeRow, 0, wxEXPAND | wxLEFT, 35);
    layout->Add(scaleBox, 0, wxEXPAND | wxTOP, 3);

    auto* transform = new wxFlexGridSizer(2, 1, 0);
    transform->AddGrowableCol(1);
    transform->Add(134, 3);
    transform->Add(20, 3);
    auto* sizeLabelBox = new wxBoxSizer(wxHORIZONTAL);
    sizeLabelBox->Add(UnmeasuredLabel(parent, SizeLabel, "Width x Height:"), 0, wxLEFT, 35);
    transform->Add(sizeLabelBox, 0, wxALIGN_CENTER_VERTICAL);
    auto* sizeFields = new wxBoxSizer(wxHORIZONTAL);
    sizeFields->Add(Spin(parent, Width, 1, kLayoutLengthMaxMm, 100, 56), 0, wxALIGN_CENTER_VERTICAL);
    sizeFields->Add(5, 10);
    sizeFields->Add(Spin(parent, Height, 1, kLayoutLengthMaxMm, 100, 56), 0, wxALIGN_CENTER_VERTICAL);
    sizeFields->Add(UnmeasuredLabel(parent, SizeUnit, "cm"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 3);
    transform->Add(sizeFields, 0);
    auto* pagesRadioBox = new wxBoxSizer(wxHORIZONTAL);
    pagesRadioBox->Add(UnmeasuredRadioButton(parent, PagesPerSheetRadio, "Pages per sheet:"), 0, wxLEFT, 15);
    transform->Add(pagesRadioBox, 0, wxALIGN_CENTER_VERTICAL);
    auto* pagesSpinBox = new wxBoxSizer(wxHORIZONTAL);
    wxSpinCtrlDbl* pagesSpin = Spin(parent, PagesPerSheet, 1, kPagesPerSheetMax, kPagesPerSheetDefault, 56);
    pagesSpinBox->Add(pagesSpin);
    // The button was made early for the sake of its group, which also put it early in the keyboard
    // order. It can only be moved to its visible place once the spin box it follows exists.
    manual->MoveAfterInTabOrder(pagesSpin);
    transform->Add(pagesSpinBox, 0);
    layout->Add(transform, 0, wxEXPAND | wxTOP, 3);

    // The place in the sizer decides where the button appears, whatever the order of creation was.
    layout->Add(manual, 0, wxTOP, 5);
    layout->Add(new wxStaticText(
                    parent, ManualHint, "In the preview...", wxDefaultPosition, wxSize(330, 50), wxST_NO_AUTORESIZE),
        0, wxLEFT, 25);
    main->Add(layout, 0, wxEXPAND);
    // Selecting one button clears the other of its group, so the page starts with automatic layout
    // chosen.
    automatic->SetValue(true);

    // "Spacing"
    auto* spacing = new wxBoxSizer(wxVERTICAL);
    spacing->Add(Heading(parent, SpacingTitle, "Spacing"), 0, wxEXPAND);
    spacing->Add(UnmeasuredLabel(parent, BetweenLabel, "Between collection elements:"));
    // Table row 0 goes in here and rows 1 and 2 into the margin box below, so the tree walk meets
    // them in table order, which the filling relies on.
    spacing->Add(new LateGapRow(kGapRows[0]), 0, wxTOP | wxBOTTOM, 3);
    main->Add(spacing, 0, wxEXPAND);
    auto* margin = new wxBoxSizer(wxVERTICAL);
    margin->Add(UnmeasuredLabel(parent, AroundLabel, "Around collection (printer margin is minimum):"));
    margin->Add(new LateGapRow(kGapRows[1]), 0, wxTOP, 3);
    margin->Add(new LateGapRow(kGapRows[2]), 0, wxTOP, 3);
    main->Add(margin, 0, wxEXPAND);

    auto* root = new wxFlexGridSizer(1, 0, 0, 0);
    // Only the main column grows with the window; the three extra columns keep their own width.
    root->AddGrowableCol(0);
    root->Add(main, 1, wxEXPAND | wxALL, 5);
    root->Add(ExtraColumn(parent, true, -1));
    root->Add(ExtraColumn(parent, false, 10));
    root->Add(ExtraColumn(parent, true, -1));
    if (setSizer) {
        parent->SetSizer(root);
        if (fit)
            root->SetSizeHints(parent);
    }
    return root;
}
