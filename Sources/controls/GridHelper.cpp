/*
 * Runs in-place typing in the value grid: a digit key lays a clGridEdit over the cursor cell, and
 * Enter, Tab, Escape or loss of focus all end in CommitEdit. That call checks the text, stores it
 * in the cell and reports it to the parent as a cell-changed event. The editor does not know its
 * cell; the text goes to wherever the grid cursor stands at commit time. Deleting runs through the
 * row selection instead: the grid selects rows and asks the curve editor, looked up by id under
 * the parent, to drop their points.
 */
#include "controls/GridHelper.h"

#include "controls/GridLogic.h"
#include "core/clTranslator.h"

#include <wx/menu.h>
#include <wx/valtext.h>

namespace {

// The digit of a key, or -1: keypad digits count as the digits.
int DigitOf(int key)
{
    if (key >= '0' && key <= '9')
        return key;
    // The result is a character code and not the value 0 to 9: WXK_NUMPAD7 gives '0' + 7, which is
    // '7', and OpenEditor turns that straight into text.
    if (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9)
        return '0' + (key - WXK_NUMPAD0);
    return -1;
}

// Keys wxGrid must still receive to move its cursor. OnKeyDown asks this before DigitOf, since it
// drops a key that is neither listed here nor a digit.
bool IsPassedOnKey(int key)
{
    switch (key) {
    case WXK_TAB:
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
    case WXK_NUMPAD_LEFT:
    case WXK_NUMPAD_RIGHT:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_DOWN:
        return true;
    default:
        return false;
    }
}

} // namespace

clGridEdit::clGridEdit(GridHelper* grid, wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
    const wxSize& size, long style, const wxValidator& validator)
    : wxTextCtrl(parent, id, value, pos, size, style, validator)
    , m_grid(grid)
{
    // Both key handlers see a key press; each skips the keys that are not its own, so the other
    // one and then the text control get them.
    Bind(wxEVT_KEY_DOWN, &clGridEdit::OnTabKey, this);
    Bind(wxEVT_KEY_DOWN, &clGridEdit::OnEscapeKey, this);
    Bind(wxEVT_KILL_FOCUS, &clGridEdit::OnKillFocus, this);
    Bind(wxEVT_SET_FOCUS, &clGridEdit::OnSetFocus, this);
}

void clGridEdit::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    // GTK selects the whole text when an entry gets the focus; the next digit must follow the first one.
    CallAfter([this] { SetInsertionPointEnd(); });
}

void clGridEdit::OnTabKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_TAB) {
        event.Skip();
        return;
    }
    if (!m_grid)
        return;
    GridHelper* grid = m_grid;
    // Commit before moving: CommitEdit writes to the cursor cell, so the other order would put the
    // text one column too far right.
    grid->CommitEdit();
    grid->MoveToNextColumn();
}

void clGridEdit::OnEscapeKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    // An emptied text is refused by IsGridEditCommitAccepted, so the commit below only closes the
    // editor and the cell keeps its old value.
    ChangeValue(wxEmptyString);
    if (m_grid)
        m_grid->CommitEdit();
}

void clGridEdit::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    if (m_grid)
        m_grid->CommitEdit();
}

GridHelper::GridHelper(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxGrid(parent, id, pos, size, style, wxT("grid"))
    , m_parentWindow(parent)
{
    Bind(wxEVT_KEY_DOWN, &GridHelper::OnKeyDown, this);
    Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &GridHelper::OnRightClick, this);
    Bind(wxEVT_MENU, &GridHelper::OnDeleteMenu, this, kDeleteMenuId);
    Bind(wxEVT_TEXT_ENTER, &GridHelper::OnTextEnter, this, clGridEdit::kWindowId);
}

// The old edit is committed while m_editor still points to it. Passing the current editor again
// does not destroy it.
void GridHelper::SetEditControl(clGridEdit* editor)
{
    CommitEdit();
    if (m_editor && m_editor != editor)
        m_editor->Destroy();
    m_editor = editor;
}

void GridHelper::CommitEdit()
{
    if (!m_editor)
        return;
    // Hiding the editor moves the focus; with its handlers off that raises no second commit.
    m_editor->SetEvtHandlerEnabled(false);
    const wxString text = m_editor->GetValue();
    const int row = GetGridCursorRow();
    const int column = GetGridCursorCol();
    if (IsGridEditCommitAccepted(text) && row >= 0 && column >= 0) {
        SetCellValue(row, column, text);
        // Sent synchronously to the parent, after the cell holds the new text. It carries
        // wxID_ANY, so a handler bound to the grid's own id would not get it.
        wxGridEvent changed(wxID_ANY, wxEVT_GRID_CELL_CHANGED, this, row, column, -1, -1, true);
        if (m_parentWindow)
            m_parentWindow->GetEventHandler()->ProcessEvent(changed);
    }
    // The editor is only hidden, since this may run inside one of its own event handlers;
    // SetEditControl destroys it later. With its text empty, a second commit stores nothing.
    m_editor->ChangeValue(wxEmptyString);
    m_editor->Hide();
    SetFocus();
}

void GridHelper::MoveToNextColumn()
{
    const int column = GetGridCursorCol();
    if (column < GetNumberCols() - 1)
        SetGridCursor(GetGridCursorRow(), column + 1);
}

// Null without a parent, without a window of that id, or when that window is no IGridCurveEditor.
IGridCurveEditor* GridHelper::FindCurveEditor() const
{
    if (!m_parentWindow)
        return nullptr;
    return dynamic_cast<IGridCurveEditor*>(m_parentWindow->FindWindow(GradationGridId::CurveEditor));
}

void GridHelper::OpenEditor(int digit)
{
    OpenEditorAt(GetGridCursorRow(), GetGridCursorCol(), wxString(wxUniChar(digit)));
}

bool GridHelper::OpenEditorAt(int row, int column, const wxString& text)
{
    if (row < 0 || column < 0 || row >= GetNumberRows() || column >= GetNumberCols())
        return false;
    // CanOpenGridEditor also asks for the row above, so rows outside the grid read as empty.
    const auto firstColumn = [this](int r) { return r >= 0 && r < GetNumberRows() ? GetCellValue(r, 0) : wxString(); };
    if (!CanOpenGridEditor(row, column, firstColumn))
        return false;
    if (row != GetGridCursorRow() || column != GetGridCursorCol())
        SetGridCursor(row, column);
    // The editor lies over the cell in the grid's cell window (below the label row GTK sizes itself).
    wxRect rect = CellToRect(row, column);
    // CellToRect counts from the top of the whole table; a child window needs the position after
    // scrolling.
    rect.SetPosition(CalcScrolledPosition(rect.GetPosition()));
    rect.Deflate(1);
    // As a child of the grid window, the editor's wxEVT_TEXT_ENTER climbs to OnTextEnter here;
    // wxTE_PROCESS_ENTER is what makes it raise that event.
    auto* editor = new clGridEdit(this, GetGridWindow(), clGridEdit::kWindowId, text, rect.GetPosition(),
        rect.GetSize(), wxTE_PROCESS_ENTER, wxTextValidator(wxFILTER_NUMERIC));
    SetEditControl(editor);
    editor->SetBackgroundColour(*wxWHITE);
    editor->SetInsertionPointEnd();
    editor->Show();
    // Focus comes last because SetEditControl may commit an earlier edit, which gives the focus
    // back to the grid.
    editor->SetFocus();
    return true;
}

void GridHelper::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // Enter acts as a left click on the cursor cell, as far as the parent can tell.
        wxGridEvent click(wxID_ANY, wxEVT_GRID_CELL_LEFT_CLICK, this, GetGridCursorRow(), GetGridCursorCol(), -1, -1);
        if (m_parentWindow)
            m_parentWindow->GetEventHandler()->ProcessEvent(click);
        SetFocusFromKbd();
        return;
    }
    if (key == WXK_DELETE || key == WXK_NUMPAD_DELETE) {
        if (IGridCurveEditor* editor = FindCurveEditor()) {
            // Adds the cursor row to the selection, so that it is deleted along with rows already
            // selected.
            SelectRow(GetGridCursorRow(), true);
            editor->DeleteSelectedPoints();
        }
        event.Skip();
        return;
    }
    if (IsPassedOnKey(key)) {
        event.Skip();
        return;
    }
    const int digit = DigitOf(key);
    if (digit < 0)
        return;
    // GTK moves the focus into a new editor a moment later: digits typed meanwhile belong to that editor.
    if (m_editor && m_editor->IsShown() && m_editor->GetEvtHandlerEnabled()) {
        m_editor->WriteText(wxString(wxUniChar(digit)));
        m_editor->SetFocus();
        return;
    }
    OpenEditor(digit);
}

void GridHelper::OnRightClick(wxGridEvent& event)
{
    if (!IsEnabled())
        return;
    SelectRow(event.GetRow(), true);
    // Counts selected cells in the first two columns. With two columns or more the clicked row
    // alone gives 2 and the menu opens.
    int selected = 0;
    for (int row = 0; row < GetNumberRows() && selected < 2; ++row) {
        for (int column = 0; column < std::min(2, GetNumberCols()); ++column) {
            if (IsInSelection(row, column))
                ++selected;
        }
    }
    if (selected < 2)
        return;
    wxMenu menu;
    menu.Append(kDeleteMenuId, Translate(wxT("Delete")));
    PopupMenu(&menu, ScreenToClient(wxGetMousePosition()));
}

void GridHelper::OnDeleteMenu(wxCommandEvent&)
{
    if (IGridCurveEditor* editor = FindCurveEditor())
        editor->DeleteSelectedPoints();
}

void GridHelper::OnTextEnter(wxCommandEvent&)
{
    CommitEdit();
}
