// The value grid of the gradation page: a small table of curve point values beside the curve editor, with
// its own in-place text editor opened by typing a digit and a "Delete" menu that removes curve points.
#pragma once

#include "controls/GradationIds.h"

#include <wx/grid.h>
#include <wx/textctrl.h>

class GridHelper;

// What the value grid asks of the curve editor beside it (GradationGridId::CurveEditor); the curve editor implements
// it.
class IGridCurveEditor {
public:
    virtual ~IGridCurveEditor() = default;
    // Deletes the curve points whose rows are selected in the value grid.
    virtual void DeleteSelectedPoints() = 0;
};

// The value grid's in-place editor.
class clGridEdit : public wxTextCtrl {
public:
    static constexpr int kWindowId = 6223;

    clGridEdit(GridHelper* grid, wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
        const wxSize& size, long style, const wxValidator& validator = wxDefaultValidator);

    void OnTabKey(wxKeyEvent& event);
    void OnEscapeKey(wxKeyEvent& event);

private:
    void OnKillFocus(wxFocusEvent& event);
    void OnSetFocus(wxFocusEvent& event);

    GridHelper* m_grid;
};

class GridHelper : public wxGrid {
public:
    static constexpr int kDeleteMenuId = 1;

    GridHelper(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxWANTS_CHARS);

    // Commits any open edit, destroys the previous editor and keeps the given one (or none).
    void SetEditControl(clGridEdit* editor);
    clGridEdit* GetEditControl() const { return m_editor; }
    void CommitEdit();
    void MoveToNextColumn();
    // Moves the cursor to the cell and opens the in-place editor over it with the text; false (and no editor)
    // for the In of an end point and for an empty row that is not the one after the last point.
    bool OpenEditorAt(int row, int column, const wxString& text);

private:
    IGridCurveEditor* FindCurveEditor() const;
    void OpenEditor(int key);
    void OnKeyDown(wxKeyEvent& event);
    void OnRightClick(wxGridEvent& event);
    void OnDeleteMenu(wxCommandEvent& event);
    void OnTextEnter(wxCommandEvent& event);

    wxWindow* m_parentWindow;
    clGridEdit* m_editor = nullptr;
};
