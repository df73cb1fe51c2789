/*
 * Supplies the drawing and editing of grid cells that hold yes/no values, decimal numbers or a
 * choice from a list. The grid drives these classes: a renderer paints from the table's value,
 * while an editor creates its control in Create and works on it during the edit. For numbers,
 * EndEdit decides whether anything changed and keeps the result, which ApplyEdit then writes to
 * the table. The choice and check-box editors also make the grid end the edit soon after the
 * user's action, by way of a queued event or call.
 */
#include "controls/QELGridCells.h"

#include "controls/GridLogic.h"

#include <wx/dc.h>
#include <wx/valtext.h>

namespace {

// The check mark of check-box cells: dark ink, a lighter edge, transparent elsewhere.
const char* const kCheckMarkXpm[] = {
    "16 16 3 1",
    "  c None",
    "x c #000000",
    ". c #808080",
    "                ",
    "                ",
    "             .  ",
    "            .x  ",
    "           .xx  ",
    "          .xx.  ",
    "  .      .xx.   ",
    "  x.    .xx.    ",
    "  xx.  .xx.     ",
    "  .xx..xx.      ",
    "   .xxxx.       ",
    "    .xx.        ",
    "     ..         ",
    "                ",
    "                ",
    "                ",
};

// Built at the first call rather than at program start, because a bitmap can be made only once the
// toolkit is running.
const wxBitmap& CheckMark()
{
    static const wxBitmap mark(kCheckMarkXpm);
    return mark;
}

} // namespace

void QELGridCellBoolRenderer::Draw(
    wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col, bool isSelected)
{
    // Calls the grandparent on purpose: it paints only the cell background, whereas
    // wxGridCellBoolRenderer would also draw its own check box.
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);

    int horizontal = wxALIGN_CENTRE;
    int vertical = wxALIGN_CENTRE;
    attr.GetAlignment(&horizontal, &vertical);
    const wxSize preferred = GetBestSize(grid, attr, dc, row, col);
    wxRect box = GridCheckBoxRect(rect, preferred, horizontal);

    bool value = false;
    // A table without typed access for this cell is read as text instead, so string tables work
    // too.
    if (grid.GetTable()->CanGetValueAs(row, col, wxGRID_VALUE_BOOL))
        value = grid.GetTable()->GetValueAsBool(row, col);
    else
        value = GridTextAsBool(grid.GetCellValue(row, col));

    if (value) {
        wxRect inner = box;
        // The mark sits one pixel right of and below the centre. With a 20-pixel box at x = 10,
        // inner starts at 12 and is 18 wide, so a 16-pixel mark is drawn at 13.
        inner.Deflate(1);
        inner.Offset(1, 1);
        dc.SetTextForeground(attr.GetTextColour());
        const wxBitmap& mark = CheckMark();
        dc.DrawBitmap(
            mark, inner.x + (inner.width - mark.GetWidth()) / 2, inner.y + (inner.height - mark.GetHeight()) / 2, true);
    }
    // The outline comes after the mark and without a fill, so it stays whole and does not cover
    // the mark.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(attr.GetTextColour(), 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(box);
}

void QELGridCellBoolEditor::StartingClick()
{
    wxGridCellBoolEditor::StartingClick();
    // Delayed until the grid has finished starting the edit, which is still under way during this
    // call. Without a grid the click only toggles.
    if (m_grid)
        m_grid->CallAfter([grid = m_grid] { grid->DisableCellEditControl(); });
}

// ---------------------------------------------------------------------------------------------------------------

QELDecimalTextCtrl::QELDecimalTextCtrl(
    wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size, long style)
    : wxTextCtrl(parent, id, value, pos, size, style)
{
    Bind(wxEVT_CHAR, &QELDecimalTextCtrl::OnCharFilter, this);
}

void QELDecimalTextCtrl::SetMaxDecimals(int decimals)
{
    if (decimals >= 0)
        m_maxDecimals = decimals;
}

void QELDecimalTextCtrl::OnCharFilter(wxKeyEvent& event)
{
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    const long caret = GetInsertionPoint();
    // Judges the text as it was before the key. A refused key is not skipped, so the native field
    // never receives it.
    if (TextCtrl2RefusesKey(GetValue(), event.GetKeyCode(), caret, from != to, m_separator, m_maxDecimals))
        return;
    event.Skip();
}

// A maxDecimals of -1 and a maxLength of 0 set no limit. Clone has to pass the arguments in this
// order, which differs from that of the members.
QELGridCellDecimalEditor::QELGridCellDecimalEditor(wxUniChar separator, int maxDecimals, int maxLength)
    : m_separator(separator)
    , m_maxLength(maxLength)
    , m_maxDecimals(maxDecimals)
{
}

void QELGridCellDecimalEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler)
{
    auto* text = new QELDecimalTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
        wxNO_BORDER | wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB);
    if (m_maxLength != 0)
        text->SetMaxLength(static_cast<unsigned long>(m_maxLength));
    if (m_maxDecimals != -1)
        text->SetMaxDecimals(m_maxDecimals);
    text->SetDecimalSeparator(m_separator);
    // Must be set before the base Create, which attaches the grid's event handler to m_control.
    // The text editor's own Create is bypassed because it would make a plain text field.
    m_control = text;
    wxGridCellEditor::Create(parent, id, evtHandler);

    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
    // Only digits and the separator can be typed: with ',' as separator "3,5" goes in, but a point
    // or a minus sign does not. SetValidator clones the local object.
    validator.SetCharIncludes(wxT("0123456789") + wxString(m_separator));
    text->SetValidator(validator);
}

bool QELGridCellDecimalEditor::EndEdit(int, int, const wxGrid*, const wxString& oldval, wxString* newval)
{
    const wxString text = Text()->GetValue();
    const NumericEditResult result = DecideNumericEdit(text, oldval, m_separator);
    // Returning false tells the grid that there is nothing to store, and the members keep their
    // former values.
    if (!result.changed)
        return false;
    m_newText = text;
    m_newNumber = result.number;
    if (newval)
        *newval = text;
    return true;
}

// Relies on a preceding EndEdit that returned true, since the text and number come from there and
// not from the control.
void QELGridCellDecimalEditor::ApplyEdit(int row, int col, wxGrid* grid)
{
    wxGridTableBase* table = grid->GetTable();
    if (table->CanSetValueAs(row, col, wxGRID_VALUE_FLOAT))
        table->SetValueAsDouble(row, col, m_newNumber);
    else
        table->SetValue(row, col, m_newText);
    table->SetValue(row, col, m_newText);
}

// ---------------------------------------------------------------------------------------------------------------

QELGridComboBox::QELGridComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
    const wxSize& size, const wxArrayString& choices, long style, const wxValidator& validator, const wxString& name)
    : wxComboBox(parent, id, value, pos, size, choices, style, validator, name)
{
    Bind(wxEVT_COMBOBOX, &QELGridComboBox::OnSelection, this);
}

void QELGridComboBox::OnSelection(wxCommandEvent& event)
{
    // A click on the grid beside the cell ends the edit: the grid stores the chosen value at once.
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    // Allocated with new because QueueEvent takes ownership. Queuing lets the combo box finish its
    // own selection handling before the edit ends.
    wxMouseEvent* click = new wxMouseEvent(wxEVT_RIGHT_DOWN);
    click->SetPosition(wxPoint(0, 0));
    click->SetEventObject(parent);
    parent->GetEventHandler()->QueueEvent(click);
    parent->Refresh(true);
    event.Skip();
}

QELGridCellChoiceEditor::QELGridCellChoiceEditor(const wxArrayString& choices)
    : wxGridCellChoiceEditor(choices, false)
{
}

void QELGridCellChoiceEditor::Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler)
{
    // The inherited editing code treats m_control as a wxComboBox, so the replacement must derive
    // from it and be set before the base Create.
    m_control = new QELGridComboBox(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, m_choices,
        wxNO_BORDER | wxTE_PROCESS_ENTER | wxCB_READONLY, wxDefaultValidator, wxT("comboBox"));
    wxGridCellEditor::Create(parent, id, evtHandler);
}
