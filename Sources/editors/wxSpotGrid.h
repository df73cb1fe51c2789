// The spot colour table: one spot colour per row (check, swatch, name, source, mapping, ink), edited with
// the program's own in-place editors laid over the cells. Definition mode edits names and sources and grows
// through its new-entry row; selection mode shows the check (and ink) column.
#pragma once

#include "editors/SpotColorEntry.h"
#include "editors/SpotGridEditors.h"
#include "editors/SpotGridIds.h"
#include "editors/SpotNameLists.h"

#include <wx/grid.h>
#include <wx/menu.h>

#include <memory>
#include <vector>

class wxSpotGrid;

// Draws every cell of the table: values laid out in sevenths of the Map-to column, the swatch frame and the
// drop-down marker of cells that open a choice.
class wxSpotGridCellChoiceRenderer : public wxGridCellStringRenderer {
public:
    explicit wxSpotGridCellChoiceRenderer(const std::vector<SpotRowKind>* rowKinds)
        : m_rowKinds(rowKinds)
    {
    }
    void Draw(
        wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col, bool isSelected) override;
    wxGridCellRenderer* Clone() const override { return new wxGridCellStringRenderer; }

private:
    const std::vector<SpotRowKind>* m_rowKinds;
};

// Hands the cell window's mouse events to the grid.
class wxSpotGridEventHandler : public wxEvtHandler {
public:
    explicit wxSpotGridEventHandler(wxSpotGrid* grid);

private:
    void OnMouse(wxMouseEvent& event);
    wxSpotGrid* m_grid;
};

class wxSpotGrid : public wxGrid {
public:
    static constexpr int kWindowId = SpotGridId::Grid;
    static constexpr int kAddButtonId = SpotGridId::AddPresetButton;
    enum Column { kCheckColumn, kSwatchColumn, kNameColumn, kSourceColumn, kMapColumn, kInkColumn, kColumnCount };

    wxSpotGrid(wxWindow* parent, wxWindowID id = kWindowId, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxWANTS_CHARS, const wxString& name = wxPanelNameStr);
    ~wxSpotGrid() override;

    void FillFromList(const SpotColorEntryArray& list, const wxArrayString& checkedNames, const wxArrayInt& inkKinds,
        bool checkReadOnly);
    void Refill();
    void GetSpotColorList(SpotColorEntryArray& list) const;
    void GetCheckedNames(wxArrayString& names) const;
    void SetCheckedNames(const wxArrayString& names, int count);
    void GetInkChannels(wxArrayInt& kinds) const;
    void SetInkColumn(const wxArrayInt& kinds, int count);
    void MergeLibraryFile(SpotColorEntryArray& list, const wxString& path) const;
    void SetModified(bool modified) { m_bModified = modified; }
    bool IsModified() const { return m_bModified; }
    void ShowSelectionColumns(bool selectionMode, bool inkColumn);
    void FitHeight();
    void SetSpotColorList(SpotColorEntryArray list) { m_aSpotColors = list; }
    void UpdateScrollbars();

    void ShowEditor(int row, int col, int x, int y);
    void CommitEditor();
    void ShowValueField(int row, int col, int field);
    void DeleteRow(int row);
    void RemoveLinksTo(const wxString& name);
    void UpdateAddButton();

    // Row of the first row whose name is exactly name, or -1.
    int FindRowByName(const wxString& name) const;
    SpotRowKind GetRowKind(int row) const { return m_aRowKinds[static_cast<std::size_t>(row)]; }
    // The built-in names of a list kind, or null.
    const SpotNameEntryArray* GetNameList(SpotRowKind kind) const;

    // The open editors (null when none), for the page and for tests.
    wxSpotNameEditCtrl* GetNameEditor() const { return m_pNameEdit; }
    wxSpotTypeChoiceCtrl* GetTypeChoice() const { return m_pTypeChoice; }
    wxSpotTypeChoiceCtrl* GetLinkChoice() const { return m_pLinkChoice; }
    wxSpotTypeChoiceCtrl* GetInkChoice() const { return m_pInkChoice; }
    wxSpotValueCtrl* GetValueEditor() const;
    wxSpotInternalPanelCtrl* GetNamePanel() const { return m_pNamePanel; }
    void OnDeleteMenu(wxCommandEvent& event);

    void OnMouse(wxMouseEvent& event);

private:
    void OnCellLeftClick(wxGridEvent& event);
    void OnCellRightClick(wxGridEvent& event);
    void OnCellChange(wxGridEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnEditDone(wxCommandEvent& event);
    void OnNextValueField(wxCommandEvent& event);
    void OnInkChanged(wxCommandEvent& event);

    void ResetRow(int row, bool grey);
    void SetRowKind(int row, SpotRowKind kind);
    void SetRowColours(int row, bool on, int firstCol = 0);
    void ApplyMapColumnWidth();
    wxString UniqueNewName() const;
    void MakeNextNewLine(int row, wxWindow* editor);
    void SetEntryRow(int row, const SpotColorEntry& entry, const SpotColorEntryArray& list);
    void CloseEditorsWithoutCommit();
    wxPoint EditorPosition(int row, int col) const;
    bool ValidRow(int row) const { return row >= 0 && row < GetNumberRows(); }
    wxColour ValueTextColour(SpotRowKind kind, const wxString& text) const;

    std::vector<SpotRowKind> m_aRowKinds;
    int m_nMenuRow = -1;
    SpotNameEntryArray m_aPantoneNames, m_aHksNames, m_aToyoNames, m_aDicNames, m_aPrinterNames;
    SpotColorEntryArray m_aSpotColors;
    wxSpotNameEditCtrl* m_pNameEdit = nullptr;
    wxSpotTypeChoiceCtrl* m_pTypeChoice = nullptr;
    wxSpotValueLabCtrl* m_pLabEdit = nullptr;
    wxSpotValueCmykCtrl* m_pCmykEdit = nullptr;
    wxSpotValueCmykrgbCtrl* m_pCmykrgbEdit = nullptr;
    wxSpotValueCmykogCtrl* m_pCmykogEdit = nullptr;
    wxSpotInternalPanelCtrl* m_pNamePanel = nullptr;
    wxSpotTypeChoiceCtrl* m_pLinkChoice = nullptr;
    wxSpotTypeChoiceCtrl* m_pInkChoice = nullptr;
    bool m_bSelectionMode = true;
    bool m_bInkColumn = false;
    bool m_bModified = false;
    bool m_bScrollToBottom = false;
    bool m_bScrollToTop = false;
    int m_nTipCol = -1, m_nTipRow = -1;
    std::unique_ptr<wxMenu> m_pPopupMenu;
    wxSpotGridEventHandler* m_pCellHandler = nullptr;
    wxFont m_labelFont;

    wxDECLARE_EVENT_TABLE();
};
