// Drop-down lists of the property pages. clChoice shows disabled rows grey and separator rows as lines in a
// drop-down of its own, and merges bursts of selection changes into one notification 500 ms after the last;
// clCustomChoice is a plain native choice that puts a cancelled drop-down back to the previous selection.
#pragma once

#include "controls/ChoiceRowModel.h"

#include <wx/choice.h>
#include <wx/popupwin.h>
#include <wx/scrolwin.h>
#include <wx/timer.h>

#include <memory>

class clChoice;
class clChoicePopup;

// The borderless drop-down window of a clChoice.
class QELPopupTransientWindow : public wxPopupTransientWindow {
public:
    QELPopupTransientWindow(clChoice* owner, int style);

protected:
    void OnDismiss() override;

private:
    clChoice* m_owner;
};

// The row list inside the drop-down; paints the rows itself.
class clChoicePopup : public wxScrolledWindow {
public:
    clChoicePopup() = default;
    clChoicePopup(clChoice* owner, wxWindow* parent, wxWindowID id, long style);

    void SetHotRow(int row) { m_hotRow = row; }
    int RowHeight() const;
    // Wheel rule of the open list: rotation above 0 scrolls up by the choice's height, below 0 down.
    void ScrollByWheel(int rotation);

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void DrawRow(wxDC& dc, int row, bool highlighted);
    wxString FittedText(wxDC& dc, int row) const;

    clChoice* m_owner = nullptr;
    int m_hotRow = -1;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(clChoicePopup);
};

class clChoice : public wxChoice {
public:
    clChoice();
    clChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, int n = 0, const wxString choices[] = nullptr, long style = 0,
        const wxValidator& validator = wxDefaultValidator, const wxString& name = wxT("wxQELChoice"));
    ~clChoice() override;

    bool IsItemDisabled(int index) const { return m_rows.IsItemDisabled(index); }
    bool HasSeparatorBefore(int index) const { return m_rows.HasSeparatorBefore(index); }
    bool IsSeparator(int index) const { return m_rows.IsSeparator(index); }
    bool SetItemDisabled(int index, bool disabled) { return m_rows.SetItemDisabled(index, disabled); }
    const ChoiceRowFlags& GetRowFlags() const { return m_rows; }

    using wxChoice::Append;
    int Append(const wxString& label, bool disabled, bool separatorBefore);
    int AppendWithClientData(const wxString& label, void* clientData, bool disabled, bool separatorBefore);
    void Delete(unsigned int index);
    bool SetSeparatorBefore(int index, bool on);

    void ShowPopup();
    bool IsPopupShown() const { return m_popupWindow != nullptr; }
    clChoicePopup* GetPopupList() const { return m_popupList; }

    // Called by the drop-down: a row was picked, or the drop-down closed by itself.
    void PickRow(int row);
    void OnPopupDismissed();
    // The native drop-down tried to open (GTK keeps mouse presses on the closed choice to itself).
    void OnNativeOpenRequest();

    // A selection still waiting out its delay is told at once (nothing happens when none waits).
    void DeliverPendingSelection();
    bool HasPendingSelection() const;
    // Delivers the waiting selections of every clChoice inside root, so that whoever reads the pages next
    // (an OK or Save) sees the user's last choice; windows of their own (dialogs, frames) inside root are skipped.
    static void FlushPendingSelections(wxWindow* root);
    // A selection still waiting out its delay is never told (nothing happens when none waits).
    void DiscardPendingSelection();
    // Discards the waiting selections of every clChoice inside root (windows of their own skipped): for a page
    // that has just been filled by the program, whose choices show what was loaded.
    static void DiscardPendingSelections(wxWindow* root);

protected:
    int DoInsertItems(
        const wxArrayStringsAdapter& items, unsigned int pos, void** clientData, wxClientDataType type) override;
    void DoDeleteOneItem(unsigned int n) override;
    void DoClear() override;

private:
    void BindEvents();
    int InsertRow(const wxString& text, int pos, bool disabled, bool separator);
    void MoveSelection(bool next);
    void QueueSelectionEvent();
    wxCommandEvent* NewMergedEvent();
    void OnChoiceSelected(wxCommandEvent& event);
    void OnRepeatTimer(wxTimerEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void ClosePopup();
    void HookNativePopup();
    bool SwallowClosingClick();

    ChoiceRowFlags m_rows;
    // Flags for the rows the next native insertion adds.
    bool m_pendingDisabled = false;
    bool m_pendingSeparator = false;
    clChoicePopup* m_popupList = nullptr;
    QELPopupTransientWindow* m_popupWindow = nullptr;
    bool m_closedOverMe = false;
    wxLongLong m_closedAt = 0;
    std::unique_ptr<wxTimer> m_repeatTimer;
    // The merged notification sits in the event queue; one that was delivered early is dropped when it arrives.
    bool m_mergedQueued = false;
    bool m_dropQueuedMerged = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(clChoice);
};

class clCustomChoice : public wxChoice {
public:
    clCustomChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, int n = 0, const wxString choices[] = nullptr, long style = 0,
        const wxValidator& validator = wxDefaultValidator, const wxString& name = wxChoiceNameStr);

    // The native notifications of the drop-down.
    void OnDropDownOpened();
    void OnDropDownClosed();
    void OnSelectionAccepted();

    bool IsDropDownOpen() const { return m_dropDownOpen; }

private:
    bool m_dropDownOpen = false;
    int m_lastAccepted = -3;
};
