// Cell renderers and editors used by the program's grids: a check-box renderer with the program's check
// mark and a one-click check-box editor, a numeric text editor with a decimal separator and a limit of
// decimals, and a read-only choice editor.
#pragma once

#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

class QELGridCellBoolRenderer : public wxGridCellBoolRenderer {
public:
    void Draw(
        wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col, bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new QELGridCellBoolRenderer; }
};

class QELGridCellBoolEditor : public wxGridCellBoolEditor {
public:
    explicit QELGridCellBoolEditor(wxGrid* grid)
        : m_grid(grid)
    {
    }
    // Toggles, hides the editor and lets the grid store the value at once: one click toggles and stores.
    void StartingClick() override;
    wxGridCellEditor* Clone() const override { return new QELGridCellBoolEditor(m_grid); }

private:
    wxGrid* m_grid;
};

// The text field of the numeric cell editor: at most one separator and a limit of decimals.
class QELDecimalTextCtrl : public wxTextCtrl {
public:
    QELDecimalTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxEmptyString,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);

    virtual void OnCharFilter(wxKeyEvent& event);
    virtual void SetDecimalSeparator(wxUniChar separator) { m_separator = separator; }
    // A negative count leaves the limit unchanged.
    virtual void SetMaxDecimals(int decimals);

    int GetMaxDecimals() const { return m_maxDecimals; }
    wxUniChar GetDecimalSeparator() const { return m_separator; }

private:
    int m_maxDecimals = -1;
    wxUniChar m_separator = '.';
};

class QELGridCellDecimalEditor : public wxGridCellTextEditor {
public:
    QELGridCellDecimalEditor(wxUniChar separator, int maxDecimals, int maxLength);

    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override;
    bool EndEdit(int row, int col, const wxGrid* grid, const wxString& oldval, wxString* newval) override;
    void ApplyEdit(int row, int col, wxGrid* grid) override;
    wxGridCellEditor* Clone() const override
    {
        return new QELGridCellDecimalEditor(m_separator, m_maxDecimals, m_maxLength);
    }

private:
    wxUniChar m_separator;
    int m_maxLength;
    int m_maxDecimals;
    wxString m_newText;
    double m_newNumber = 0;
};

// The combo box of the choice cell editor.
class QELGridComboBox : public wxComboBox {
public:
    QELGridComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
        const wxArrayString& choices, long style, const wxValidator& validator = wxDefaultValidator,
        const wxString& name = wxT("comboBox"));

    virtual void OnSelection(wxCommandEvent& event);
};

class QELGridCellChoiceEditor : public wxGridCellChoiceEditor {
public:
    explicit QELGridCellChoiceEditor(const wxArrayString& choices);

    void Create(wxWindow* parent, wxWindowID id, wxEvtHandler* evtHandler) override;
    wxGridCellEditor* Clone() const override { return new QELGridCellChoiceEditor(m_choices); }
};
