// The spot colour table's in-place editors: the name field, the numeric field of the value editors, the
// drop-down choice (source, link and ink), the four value editors and the built-in name chooser. Each knows
// the grid and the row it edits; the grid opens, places, commits and destroys them.
#pragma once

#include "editors/SpotColorEntry.h"
#include "editors/SpotNameLists.h"

#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <array>
#include <memory>
#include <vector>

class wxSpotGrid;
class clChoice;

wxDECLARE_EVENT(SpotGridCommitEvent, wxCommandEvent);
wxDECLARE_EVENT(SpotGridNextFieldEvent, wxCommandEvent);
wxDECLARE_EVENT(SpotGridInkChangedEvent, wxCommandEvent);

// What a row of the spot colour table holds. The source column shows the kind's caption; the code, never the
// caption, decides how the row behaves, so a translation cannot change it. The list kinds follow SpotNameList.
enum class SpotRowKind {
    NewLine,
    EmptyLine,
    Select,
    Unknown,
    Lab,
    Cmyk,
    Cmykrgb,
    Cmykog,
    Pantone,
    Hks,
    Toyo,
    Dic,
    Printer,
    Link
};

// The kind of a built-in name list's rows.
SpotRowKind SpotListRowKind(SpotNameList list);
// The name list a kind maps to, or false for the kinds that are no list.
bool SpotRowKindList(SpotRowKind kind, SpotNameList& list);
// The source column's text of a kind (empty for the new-entry and empty rows).
wxString SpotRowKindCaption(SpotRowKind kind);
// The number of value fields of the L*a*b*, CMYK, CMYKRGB and CMYKOG kinds, 0 for the others.
int SpotValueFieldCount(SpotRowKind kind);

// The ink letters "C", "M", "Y", "K" (ink kinds 0 cyan, 1 magenta, 2 yellow, 3 other).
const wxString& SpotInkLetter(int kind);

class wxSpotNameEditCtrl : public wxTextCtrl {
public:
    wxSpotNameEditCtrl(wxWindow* parent, wxSpotGrid* grid, wxWindowID id, const wxString& value, const wxPoint& pos,
        const wxSize& size, long style = wxTE_PROCESS_ENTER, const wxValidator& validator = wxDefaultValidator,
        const wxString& name = wxTextCtrlNameStr);

    wxSpotGrid* m_pGrid;
    int m_nRow = -1;
    bool m_bOpen = false;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnMouse(wxMouseEvent& event);
};

class wxSpotTextCtrl : public wxTextCtrl {
public:
    wxSpotTextCtrl(wxWindow* parent, wxSpotGrid* grid, int row, int field, wxWindowID id, const wxString& value,
        const wxPoint& pos, const wxSize& size, long style = wxTE_PROCESS_ENTER,
        const wxValidator& validator = wxDefaultValidator, const wxString& name = wxTextCtrlNameStr);

    int m_nRow;
    int m_nField;
    wxSpotGrid* m_pGrid;

private:
    void OnKeyDown(wxKeyEvent& event);
};

class wxSpotTypeChoiceCtrl : public wxPanel {
public:
    static constexpr int kSourceChoiceId = 115;
    static constexpr int kInkChoiceId = 116;

    wxSpotTypeChoiceCtrl(wxWindow* parent, wxSpotGrid* grid, wxWindowID id, const wxPoint& pos, const wxSize& size,
        long style = 0, const wxString& name = "choice");

    virtual void SetSize(int x, int y, int width, int height, int flags);

    void FillInkLetters();
    void FillTypeList(bool selectionMode);
    void FillLinkList();
    void SetSpotColorList(SpotColorEntryArray list) { m_aSpotColors = list; }
    wxString GetStringSelection() const;
    void SelectString(const wxString& text);
    // The kind chosen in a source choice (FillTypeList), or false when none is.
    bool GetKindSelection(SpotRowKind& kind) const;
    void SelectKind(SpotRowKind kind);
    void ShowPopup();
    clChoice* GetChoice() const { return m_pChoice; }

    int m_nRow = -1;
    bool m_bOpen = false;
    clChoice* m_pChoice;
    wxSpotGrid* m_pGrid;
    SpotColorEntryArray m_aSpotColors;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnChoice(wxCommandEvent& event);

    std::vector<SpotRowKind> m_aKinds;
};

// One numeric field per channel, side by side; value texts of N integers right-aligned in 4 characters.
class wxSpotValueCtrl : public wxPanel {
public:
    wxSpotValueCtrl(wxWindow* parent, wxSpotGrid* grid, int row, int fieldCount, int firstFieldId, bool signedAB,
        int panelWidthCells, int widthCorrection, const wxPoint& pos, const wxSize& size, long style,
        const wxString& name);

    wxString GetValueText() const;
    void SetValueText(const wxString& text);
    void FocusField(int k);
    int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
    wxSpotTextCtrl* GetField(int k) const { return k >= 1 && k <= GetFieldCount() ? m_fields[k - 1] : nullptr; }

    int m_nRow;
    wxSpotGrid* m_pGrid;

private:
    void OnText(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    std::vector<wxSpotTextCtrl*> m_fields;
    bool m_labFields;
};

class wxSpotValueLabCtrl : public wxSpotValueCtrl {
public:
    wxSpotValueLabCtrl(wxWindow* parent, wxSpotGrid* grid, int row, wxWindowID id, const wxPoint& pos,
        const wxSize& size, long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);
};

class wxSpotValueCmykCtrl : public wxSpotValueCtrl {
public:
    wxSpotValueCmykCtrl(wxWindow* parent, wxSpotGrid* grid, int row, wxWindowID id, const wxPoint& pos,
        const wxSize& size, long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);
};

class wxSpotValueCmykrgbCtrl : public wxSpotValueCtrl {
public:
    wxSpotValueCmykrgbCtrl(wxWindow* parent, wxSpotGrid* grid, int row, wxWindowID id, const wxPoint& pos,
        const wxSize& size, long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);
};

class wxSpotValueCmykogCtrl : public wxSpotValueCtrl {
public:
    wxSpotValueCmykogCtrl(wxWindow* parent, wxSpotGrid* grid, int row, wxWindowID id, const wxPoint& pos,
        const wxSize& size, long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);
};

// Type-ahead search of the name chooser: the entry whose name holds text earliest (the earlier entry on a
// tie), or -1. Positions from 1000 on do not count.
int FindTypeAheadMatch(const SpotNameEntryArray& list, const wxString& text);

class wxSpotInternalChoiceCtrl : public wxScrolledWindow {
public:
    static constexpr int kTimerId = 112;

    wxSpotInternalChoiceCtrl(wxWindow* parent, wxSpotGrid* grid, const SpotNameEntryArray* list, int initialIndex,
        int offset, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name);
    ~wxSpotInternalChoiceCtrl() override;

    virtual void PaintList(wxPaintEvent& event);

    wxString GetSelectedName() const;
    wxColour GetSelectedColour() const;
    void DrawItem(int index, wxDC& dc, bool highlighted);
    void CloseAndCommit();
    int RowHeight() const;
    int GetHighlight() const { return m_nHighlight; }
    int GetSelection() const { return m_nSelection; }

    const SpotNameEntryArray* m_pList;
    int m_nSelection;
    int m_nHighlight;
    int m_nCount;
    wxSpotGrid* m_pGrid;
    std::unique_ptr<wxTimer> m_pTimer;
    wxString m_strTypeAhead;
    int m_nTypeAheadOffset = 0;

private:
    void OnPaint(wxPaintEvent& event) { PaintList(event); }
    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnScrollEvent(wxScrollWinEvent& event);
    void TypeAhead(wxChar character);
    int TopRow() const;
    void ScrollToRow(int row);
    void ShowTip();
};

class wxSpotInternalPanelCtrl : public wxPanel {
public:
    wxSpotInternalPanelCtrl(wxWindow* parent, wxSpotGrid* grid, const SpotNameEntryArray* list, int initialIndex,
        int offset, wxWindowID id, const wxPoint& pos, const wxSize& size, long style = 0,
        const wxValidator& validator = wxDefaultValidator, const wxString& name = wxEmptyString);

    wxString GetSelectedName() const { return m_pChooser->GetSelectedName(); }
    wxColour GetSelectedColour() const { return m_pChooser->GetSelectedColour(); }

    int m_nRow = -1;
    bool m_bOpen = false;
    wxSpotInternalChoiceCtrl* m_pChooser;
    wxSpotGrid* m_pGrid;
};
