// The value grid with its in-place editor, the control-strip grid and the cell editors, in a real window.
#include "CtlWindowFixture.h"
#include "controls/EzGrid.h"
#include "controls/GridHelper.h"
#include "controls/QELGridCells.h"
#include "controls/clListBook.h"

#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

namespace {

// Drives the grids with simulated keys and clicks and reads back cells, editors and change events.
// The fixture fills three points of a value grid; a test adds any further windows, calls
// ShowFrame, which lays them out, and then types. In the value grid a digit opens the editor,
// Return and Tab commit it and Escape drops it, while the panel records each change. The column
// widths and the decimal, choice and check-box cells are tested on grids of their own.
constexpr int kGridId = 10893;

// A stand-in for the curve editor beside the value grid.
class FakeCurveEditor : public wxWindow, public IGridCurveEditor {
public:
    // The tests do not hand this window to the grid; its id and the shared parent are what the
    // grid has to find it by.
    explicit FakeCurveEditor(wxWindow* parent)
        : wxWindow(parent, GradationGridId::CurveEditor, wxDefaultPosition, wxSize(10, 10))
    {
    }
    void DeleteSelectedPoints() override { ++deletes; }
    int deletes = 0;
};

class GridWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        // The base creates m_panel and m_sizer, which the lines below use.
        CtlWindowFixture::SetUp();
        m_grid = new GridHelper(m_panel, GradationGridId::PointGrid, wxDefaultPosition, wxSize(300, 300));
        m_grid->CreateGrid(6, 2);
        const char* values[][2] = { { "0", "0" }, { "40", "45" }, { "100", "100" } };
        for (int row = 0; row < 3; ++row) {
            m_grid->SetCellValue(row, 0, values[row][0]);
            m_grid->SetCellValue(row, 1, values[row][1]);
        }
        m_sizer->Add(m_grid, 1, wxEXPAND | wxALL, 5);
        // Grid events travel up to the parent, so the panel sees them. SetCellValue sends none,
        // which keeps the set-up out of m_changes.
        m_panel->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& event) {
            m_changes.push_back({ event.GetRow(), event.GetCol() });
        });
    }

    void TypeInCell(int row, int column, const wxString& text)
    {
        // The cursor is placed first and the focus goes to the cell window, where the grid takes
        // its keys. The first accepted digit opens the editor and the rest of the text goes into
        // it.
        m_grid->SetGridCursor(row, column);
        Focus(m_grid->GetGridWindow());
        Type(text);
    }

    GridHelper* m_grid = nullptr;
    std::vector<std::pair<int, int>> m_changes;
};

} // namespace

TEST_F(GridWindowTest, DigitOpensTheEditorWhereAllowed)
{
    ShowFrame();
    TypeInCell(0, 0, "7");
    EXPECT_EQ(nullptr, m_grid->GetEditControl()); // the first point keeps its input
    TypeInCell(0, 1, "7");
    clGridEdit* editor = m_grid->GetEditControl();
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(wxString("7"), editor->GetValue());
    // The digit that opened the editor is already its text, and the caret stands behind it, so a
    // second digit is appended.
    EXPECT_EQ(1, editor->GetInsertionPoint());
    EXPECT_EQ(clGridEdit::kWindowId, editor->GetId());
    Screenshot("grid-editor");
    Key(WXK_RETURN);
    // Return hides the editor but does not delete it, so the pointer may still be asked.
    EXPECT_FALSE(editor->IsShown());
    EXPECT_EQ(wxString("7"), m_grid->GetCellValue(0, 1));
    ASSERT_EQ(1u, m_changes.size());
    EXPECT_EQ(std::make_pair(0, 1), m_changes[0]);
}

TEST_F(GridWindowTest, CommitRulesAndEscape)
{
    ShowFrame();
    struct Case {
        const char* typed;
        const char* cell;
    };
    const Case cases[] = {
        { "55", "55" },
        { "100", "100" },
        { "101", "45" },
        { "250", "45" },
    };
    for (const Case& c : cases) {
        // Every round starts from 45, because an accepted value would otherwise stay and hide a
        // later refusal.
        m_grid->SetCellValue(1, 1, "45");
        TypeInCell(1, 1, c.typed);
        Key(WXK_RETURN);
        EXPECT_EQ(wxString(c.cell), m_grid->GetCellValue(1, 1)) << c.typed;
    }
    // A lone "-" or "e" is no number: the cell keeps its value.
    for (const char* typed : { "-", "e" }) {
        m_grid->SetCellValue(1, 1, "45");
        TypeInCell(1, 1, "5");
        clGridEdit* editor = m_grid->GetEditControl();
        ASSERT_NE(nullptr, editor);
        // ChangeValue swaps the text without a text event, and CommitEdit is called directly, so
        // the commit rule is tested apart from the key handling.
        editor->ChangeValue(typed);
        m_grid->CommitEdit();
        EXPECT_EQ(wxString("45"), m_grid->GetCellValue(1, 1)) << typed;
    }
    // The commits above have already been recorded, so Escape is checked against this count and
    // not against zero.
    const size_t changes = m_changes.size();
    TypeInCell(1, 1, "9");
    Key(WXK_ESCAPE);
    EXPECT_EQ(wxString("45"), m_grid->GetCellValue(1, 1));
    EXPECT_EQ(changes, m_changes.size());
    EXPECT_FALSE(m_grid->GetEditControl()->IsShown());
}

TEST_F(GridWindowTest, TabCommitsAndMovesRight)
{
    ShowFrame();
    TypeInCell(1, 0, "33");
    Key(WXK_TAB);
    EXPECT_EQ(wxString("33"), m_grid->GetCellValue(1, 0));
    EXPECT_EQ(1, m_grid->GetGridCursorCol());
}

TEST_F(GridWindowTest, EmptyRowAfterTheLastPointTakesADigit)
{
    ShowFrame();
    TypeInCell(3, 0, "8");
    EXPECT_NE(nullptr, m_grid->GetEditControl());
    Key(WXK_ESCAPE);
    // Escape leaves the hidden editor in place. Without this reset the last check would find the
    // one from row 3 and not learn whether row 4 opened its own.
    m_grid->SetEditControl(nullptr);
    TypeInCell(4, 0, "8");
    EXPECT_EQ(nullptr, m_grid->GetEditControl());
}

TEST_F(GridWindowTest, DeleteKeyAsksTheCurveEditor)
{
    auto* curve = new FakeCurveEditor(m_panel);
    m_sizer->Add(curve);
    ShowFrame();
    m_grid->SetGridCursor(1, 0);
    Focus(m_grid->GetGridWindow());
    Key(WXK_DELETE);
    EXPECT_EQ(1, curve->deletes);
    EXPECT_TRUE(m_grid->IsInSelection(1, 0));

    // The menu command goes straight to the grid's handler, with no menu opened, and must reach
    // the curve editor just as the key does.
    wxCommandEvent deleteItem(wxEVT_MENU, GridHelper::kDeleteMenuId);
    m_grid->GetEventHandler()->ProcessEvent(deleteItem);
    EXPECT_EQ(2, curve->deletes);
}

TEST_F(GridWindowTest, DeleteWithoutCurveEditorDoesNothing)
{
    ShowFrame();
    m_grid->SetGridCursor(1, 0);
    Focus(m_grid->GetGridWindow());
    Key(WXK_DELETE);
    wxCommandEvent deleteItem(wxEVT_MENU, GridHelper::kDeleteMenuId);
    m_grid->GetEventHandler()->ProcessEvent(deleteItem);
    EXPECT_EQ(wxString("40"), m_grid->GetCellValue(1, 0));
}

TEST_F(GridWindowTest, EzGridWritesColumnWidthsOnDestruction)
{
    // A configuration read from an empty stream has no file behind it, so the widths stay in
    // memory.
    wxStringInputStream empty(wxEmptyString);
    auto* config = new wxFileConfig(empty);
    wxConfigBase* previous = wxConfigBase::Set(config);
    auto* grid = new EzGrid(m_panel, kGridId);
    grid->CreateGrid(2, 5);
    grid->SetColSize(3, 77);
    EXPECT_EQ(wxSize(100, 80), grid->GetBestSize());
    grid->Destroy();
    EXPECT_TRUE(qeltest::WaitFor([config] { return config->Exists("column3"); }));
    long width = 0;
    EXPECT_TRUE(config->Read("column3", &width));
    EXPECT_EQ(77, width);
    // Keys count columns from zero: five columns end at column4.
    EXPECT_TRUE(config->Exists("column4"));
    EXPECT_FALSE(config->Exists("column5"));
    // The global pointer is put back before the delete, or it would point to a destroyed object.
    wxConfigBase::Set(previous);
    delete config;
}

TEST_F(GridWindowTest, NumericCellEditorAndCheckCells)
{
    auto* grid = new wxGrid(m_panel, wxID_ANY, wxDefaultPosition, wxSize(300, 150));
    grid->CreateGrid(2, 2);
    grid->SetCellEditor(0, 0, new QELGridCellDecimalEditor(',', 2, 0));
    grid->SetCellValue(0, 0, "2");
    grid->SetCellRenderer(1, 0, new QELGridCellBoolRenderer);
    grid->SetCellValue(1, 0, "1");
    grid->SetCellRenderer(1, 1, new QELGridCellBoolRenderer);
    grid->SetCellValue(1, 1, "0");
    m_sizer->Add(grid, 0, wxALL, 5);
    ShowFrame();
    grid->SetGridCursor(0, 0);
    grid->EnableCellEditControl();
    EXPECT_TRUE(qeltest::WaitFor([grid] { return grid->IsCellEditControlShown(); }));
    wxGridCellEditor* editor = grid->GetCellEditor(0, 0);
    auto* text = dynamic_cast<QELDecimalTextCtrl*>(editor->GetControl());
    // GetCellEditor adds a reference that the caller must give back. The grid holds its own, so
    // the control in text stays valid.
    editor->DecRef();
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(2, text->GetMaxDecimals());
    text->SetValue("");
    Focus(text);
    // "1,25" is taken; the 4 would be a third decimal, the next comma a second separator, and the
    // point is not the separator, so all three are refused.
    Type("1,254,.");
    EXPECT_EQ(wxString("1,25"), text->GetValue());
    Key(WXK_RETURN);
    EXPECT_TRUE(qeltest::WaitFor([grid] { return grid->GetCellValue(0, 0) == "1,25"; }));
    EXPECT_EQ(wxString("1,25"), grid->GetCellValue(0, 0));
    Screenshot("grid-cells", grid);

    wxArrayString choices;
    choices.Add("dE76");
    choices.Add("dE2000");
    grid->SetCellEditor(0, 1, new QELGridCellChoiceEditor(choices));
    grid->SetGridCursor(0, 1);
    grid->EnableCellEditControl();
    EXPECT_TRUE(qeltest::WaitFor([grid] { return grid->IsCellEditControlShown(); }));
    wxGridCellEditor* choiceEditor = grid->GetCellEditor(0, 1);
    auto* combo = dynamic_cast<QELGridComboBox*>(choiceEditor->GetControl());
    choiceEditor->DecRef();
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ(wxString("comboBox"), combo->GetName());
    EXPECT_TRUE(combo->HasFlag(wxCB_READONLY));
    EXPECT_EQ(2u, combo->GetCount());
    grid->DisableCellEditControl();
}

// A click on the property page beside its value grid ends the typing in the grid and keeps what was typed; the
// page knows its grid by the id its owner told it.
TEST_F(GridWindowTest, ClickOnThePageBesideTheGridCommitsTheTypedValue)
{
    constexpr int kValueGridId = wxID_HIGHEST + 1;
    auto* page = new clPanelHelper(m_panel, wxID_ANY, wxDefaultPosition, wxSize(420, 200));
    page->SetValueGridId(kValueGridId);
    // The grid covers 300 by 150 of a page of 420 by 200, so the click at (380, 170) lands on the
    // bare page.
    auto* values = new GridHelper(page, kValueGridId, wxPoint(0, 0), wxSize(300, 150));
    values->CreateGrid(4, 2);
    values->SetCellValue(0, 0, "0");
    values->SetCellValue(0, 1, "0");
    m_sizer->Add(page, 0, wxALL, 5);
    ShowFrame();
    // Column 1 is used because the first point's column 0 opens no editor.
    values->SetGridCursor(0, 1);
    Focus(values->GetGridWindow());
    Type("7");
    ASSERT_NE(nullptr, values->GetEditControl());
    ClickAt(page->ClientToScreen(wxPoint(380, 170)));
    // Unlike Return and Escape, which only hide the editor, this commit leaves the grid without
    // one.
    EXPECT_TRUE(qeltest::WaitFor([values] { return values->GetEditControl() == nullptr; }));
    EXPECT_EQ(wxString("7"), values->GetCellValue(0, 1));
}
