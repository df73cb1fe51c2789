/*
 * A choice control that replaces the native drop-down with its own scrolled list, in which rows
 * can be disabled or act as separators. A press, or GTK's notice that its list opened, leads to
 * ShowPopup; the list paints the owner's rows and hands a click back to PickRow. Picks, wheel
 * steps and arrow keys queue a selection event that OnChoiceSelected holds back until a timer has
 * run out, then one merged event goes on to the page. That wait can be cut short or cancelled for
 * a whole window tree. The separate clCustomChoice keeps the native list and restores the old
 * selection when it is cancelled.
 */
#include "controls/clChoice.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/time.h>
#include <wx/weakref.h>

#include <dlfcn.h>

#include <vector>

wxIMPLEMENT_DYNAMIC_CLASS(clChoice, wxChoice);
wxIMPLEMENT_DYNAMIC_CLASS(clChoicePopup, wxScrolledWindow);

namespace {

// The wait restarts with each new selection, so a quick run of wheel or key steps reaches the page
// as one event.
constexpr int kSelectionDelayMs = 500;
constexpr int kMaxShownRows = 10;
// Space the drop-down keeps free on the right of a row's text (room for the scroll bar).
constexpr int kTextRightMargin = 26;

// The click that closed the drop-down over the choice is swallowed only when it arrives this soon after:
// GTK usually keeps that click to the drop-down, and a later click is the user's next one.
constexpr long kClosingClickMs = 150;

// GTK's combo box opens its own list from a button inside it that keeps every mouse press from the toolkit's
// window. The choice watches the combo box's "popup-shown" property instead, closes the native list at
// once and opens its own. The few GTK entry points are looked up at run time, from the toolkit's own GTK.
struct NativeComboApi {
    using Callback = void (*)();
    using ConnectFn = unsigned long (*)(void*, const char*, Callback, void*, void*, int);
    using PopdownFn = void (*)(void*);
    using GetFn = void (*)(void*, const char*, ...);
    ConnectFn connect = nullptr;
    PopdownFn popdown = nullptr;
    GetFn get = nullptr;
    // All three pointers are needed: the handler calls get and popdown without testing them again.
    bool IsOk() const { return connect && popdown && get; }
};

const NativeComboApi& NativeCombo()
{
    // Looked up once, on first use. A symbol that isn't loaded in the process stays null, and
    // HookNativePopup then leaves the native list in place.
    static const NativeComboApi api = [] {
        NativeComboApi found;
        found.connect = reinterpret_cast<NativeComboApi::ConnectFn>(dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
        found.popdown = reinterpret_cast<NativeComboApi::PopdownFn>(dlsym(RTLD_DEFAULT, "gtk_combo_box_popdown"));
        found.get = reinterpret_cast<NativeComboApi::GetFn>(dlsym(RTLD_DEFAULT, "g_object_get"));
        return found;
    }();
    return api;
}

void OnNativePopupShown(void* combo, void* /*pspec*/, void* data)
{
    int shown = 0;
    NativeCombo().get(combo, "popup-shown", &shown, nullptr);
    // The property changes on closing as well, including the close that popdown causes just below;
    // that second notice must end here.
    if (!shown)
        return;
    NativeCombo().popdown(combo);
    // Opening the own list is put off until GTK has finished with the signal that is still being
    // delivered.
    static_cast<clChoice*>(data)->CallAfter(&clChoice::OnNativeOpenRequest);
}

int TextHeight(wxWindow* window, const wxFont& font)
{
    wxClientDC dc(window);
    dc.SetFont(font);
    // At least 1, because OnMouse divides by the row height.
    return std::max(1, dc.GetTextExtent(wxT("test")).y);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

QELPopupTransientWindow::QELPopupTransientWindow(clChoice* owner, int style)
    : wxPopupTransientWindow(owner, style)
    , m_owner(owner)
{
}

void QELPopupTransientWindow::OnDismiss()
{
    // wxWidgets calls this when something other than a direct Dismiss closes the window, so
    // ClosePopup doesn't come back through here.
    if (m_owner)
        m_owner->OnPopupDismissed();
}

// ---------------------------------------------------------------------------------------------------------------

clChoicePopup::clChoicePopup(clChoice* owner, wxWindow* parent, wxWindowID id, long style)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize, style, wxEmptyString)
    , m_owner(owner)
{
    // wxAutoBufferedPaintDC requires this style; OnPaint fills the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &clChoicePopup::OnPaint, this);
    Bind(wxEVT_MOTION, &clChoicePopup::OnMouse, this);
    Bind(wxEVT_LEFT_DOWN, &clChoicePopup::OnMouse, this);
    Bind(wxEVT_ENTER_WINDOW, &clChoicePopup::OnMouse, this);
}

int clChoicePopup::RowHeight() const
{
    // Measured with the owner's font, as in ShowPopup, so that painting, hit testing and the
    // scroll height agree on where a row lies.
    return TextHeight(m_owner, m_owner->GetFont());
}

void clChoicePopup::ScrollByWheel(int rotation)
{
    int x = 0;
    int y = 0;
    // ShowPopup sets scroll units of one pixel, so positions here are pixels. A wheel event moves
    // the list by the height of the closed control, stopping at the top and at virtual height
    // minus visible height.
    GetViewStart(&x, &y);
    const int step = m_owner->GetSize().y;
    const int virtualHeight = GetVirtualSize().y;
    if (rotation > 0)
        y = std::max(0, y - step);
    else if (rotation < 0)
        y = std::min(std::max(0, virtualHeight - GetClientSize().y), y + step);
    Scroll(x, y);
}

wxString clChoicePopup::FittedText(wxDC& dc, int row) const
{
    // An owner 200 pixels wide leaves 174 for the text. The measuring callback uses the caller's
    // dc, so the font must be set on it beforehand.
    const int maxWidth = m_owner->GetSize().x - kTextRightMargin;
    return FitChoiceRowText(
        m_owner->GetString(row), maxWidth, [&dc](const wxString& text) { return dc.GetTextExtent(text).x; });
}

void clChoicePopup::DrawRow(wxDC& dc, int row, bool highlighted)
{
    // The hot row can be -1 when nothing is selected or the list is empty.
    if (row < 0 || row >= static_cast<int>(m_owner->GetCount()))
        return;
    if (m_owner->IsSeparator(row) || m_owner->IsItemDisabled(row))
        return;
    const int h = RowHeight();
    const wxString text = FittedText(dc, row);
    const wxColour back = wxSystemSettings::GetColour(highlighted ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW);
    dc.SetPen(wxPen(back));
    dc.SetBrush(wxBrush(back));
    // Opaque, so it covers the plain text that OnPaint has already drawn for this row.
    dc.DrawRectangle(-100, std::max(0, row * h), m_owner->GetSize().x + 100, h + 2);
    dc.SetTextForeground(
        wxSystemSettings::GetColour(highlighted ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
    dc.DrawText(text, 2, row * h);
}

void clChoicePopup::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // Shifts the drawing origin by the scroll position, so the code below can place row i at i *
    // h.
    DoPrepareDC(dc);
    dc.SetFont(m_owner->GetFont());
    const int h = RowHeight();
    const int rows = static_cast<int>(m_owner->GetCount());
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    dc.SetPen(wxPen(window));
    dc.SetBrush(wxBrush(window));
    dc.DrawRectangle(-10, -10, m_owner->GetSize().x + 1000, rows * m_owner->GetSize().y + 100);

    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    for (int i = 0; i < rows; ++i) {
        if (m_owner->IsSeparator(i)) {
            dc.SetPen(wxPen(grey, 1));
            const int y = i * h + h / 2;
            dc.DrawLine(0, y, 1000, y);
            continue;
        }
        const wxString text = FittedText(dc, i);
        if (text.empty())
            continue;
        dc.SetTextForeground(m_owner->IsItemDisabled(i) ? grey : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
        dc.DrawText(text, 2, i * h);
    }
    // Drawn after the loop, otherwise the plain row text would be painted over the highlight.
    if (m_owner->GetSelection() != wxNOT_FOUND)
        DrawRow(dc, m_hotRow, true);
}

void clChoicePopup::OnMouse(wxMouseEvent& event)
{
    if (event.GetEventType() == wxEVT_ENTER_WINDOW) {
        Refresh(false);
        return;
    }
    const wxPoint pos = event.GetPosition();
    const wxSize size = GetClientSize();
    if (pos.y <= 0 || pos.y >= size.y || !wxRect(size).Contains(pos))
        return;
    const wxPoint logical = CalcUnscrolledPosition(pos);
    const int rows = static_cast<int>(m_owner->GetCount());
    // With rows 16 pixels high and the list scrolled by 80, a pointer at y 20 is at logical 100,
    // row 6. Space below the last row counts as the last row; an empty list gives -1, which the
    // click test refuses.
    const int row = std::min(logical.y / RowHeight(), rows - 1);
    if (row != m_hotRow) {
        m_hotRow = row;
        Refresh(false);
    }
    // A click on a disabled row or a separator leaves the list open. PickRow comes last because it
    // closes this list and destroys its window.
    if (event.GetEventType() == wxEVT_LEFT_DOWN && row >= 0 && !m_owner->IsItemDisabled(row)
        && !m_owner->IsSeparator(row))
        m_owner->PickRow(row);
}

// ---------------------------------------------------------------------------------------------------------------

clChoice::clChoice()
{
    BindEvents();
}

clChoice::clChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, int n,
    const wxString choices[], long style, const wxValidator& validator, const wxString& name)
{
    // Create runs in this body and not in the base constructor, so virtual calls made while the
    // initial entries are added reach DoInsertItems of this class and m_rows gets their flags.
    BindEvents();
    Create(parent, id, pos, size, n, choices, style, validator, name);
    // Needs the native widget, which exists after Create.
    HookNativePopup();
}

void clChoice::HookNativePopup()
{
    void* widget = GetHandle();
    if (!widget || !NativeCombo().IsOk())
        return;
    // The choice itself is passed as data and comes back as the last argument of
    // OnNativePopupShown.
    NativeCombo().connect(widget, "notify::popup-shown",
        reinterpret_cast<NativeComboApi::Callback>(&OnNativePopupShown), this, nullptr, 0);
}

void clChoice::OnNativeOpenRequest()
{
    // This runs later than the GTK signal, so the control may have been disabled or its list
    // opened in the meantime.
    if (!IsEnabled() || m_popupWindow)
        return;
    if (SwallowClosingClick())
        return;
    if (wxWindow* parent = GetParent()) {
        if (wxWindow* grandParent = parent->GetParent())
            grandParent->SetFocus();
    }
    ShowPopup();
}

bool clChoice::SwallowClosingClick()
{
    if (!m_closedOverMe)
        return false;
    // Cleared by the first press whatever its age, so one closing swallows at most one click: a
    // press after 80 ms is dropped, one after 400 ms opens the list again.
    m_closedOverMe = false;
    return (wxGetLocalTimeMillis() - m_closedAt).ToLong() < kClosingClickMs;
}

clChoice::~clChoice()
{
    // Both the timer and the popup refer back to this object, so they are shut down before it
    // goes.
    if (m_repeatTimer)
        m_repeatTimer->Stop();
    if (m_popupWindow) {
        m_popupWindow->Dismiss();
        m_popupWindow->Destroy();
    }
}

void clChoice::BindEvents()
{
    Bind(wxEVT_CHOICE, &clChoice::OnChoiceSelected, this);
    Bind(wxEVT_KEY_DOWN, &clChoice::OnKeyDown, this);
    // OnMouse doesn't skip these events, so the default handling of buttons and wheel doesn't run,
    // even for the types it ignores.
    for (const wxEventTypeTag<wxMouseEvent>& type :
        { wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK,
            wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK, wxEVT_MOUSEWHEEL })
        Bind(type, &clChoice::OnMouse, this);
}

int clChoice::DoInsertItems(
    const wxArrayStringsAdapter& items, unsigned int pos, void** clientData, wxClientDataType type)
{
    const int result = wxChoice::DoInsertItems(items, pos, clientData, type);
    // m_rows mirrors the entries one for one, so every insertion must be recorded here at the same
    // position. The pending flags apply to all items of the call.
    for (size_t i = 0; i < items.GetCount(); ++i)
        m_rows.Insert(static_cast<int>(pos + i), m_pendingDisabled, m_pendingSeparator);
    return result;
}

void clChoice::DoDeleteOneItem(unsigned int n)
{
    wxChoice::DoDeleteOneItem(n);
    // Keeps the later rows' flags aligned with their entries, which have just moved up by one.
    m_rows.Remove(static_cast<int>(n));
}

void clChoice::DoClear()
{
    if (GetCount() > 0)
        SetSelection(0);
    wxChoice::DoClear();
    m_rows.Clear();
}

int clChoice::InsertRow(const wxString& text, int pos, bool disabled, bool separator)
{
    // The signature of DoInsertItems is fixed by wxWidgets, so the flags travel through members.
    // They are reset after the insertion, so entries added by other routes become plain enabled
    // rows.
    m_pendingDisabled = disabled;
    m_pendingSeparator = separator;
    const int row = wxChoice::Insert(text, static_cast<unsigned int>(pos));
    m_pendingDisabled = false;
    m_pendingSeparator = false;
    return row;
}

int clChoice::Append(const wxString& label, bool disabled, bool separatorBefore)
{
    if (separatorBefore)
        InsertRow(kChoiceSeparatorText, static_cast<int>(GetCount()), true, true);
    InsertRow(label, static_cast<int>(GetCount()), disabled, false);
    // The label is the last row, so with 3 rows and a separator the separator becomes row 3 and
    // the result is 4.
    return static_cast<int>(GetCount()) - 1;
}

int clChoice::AppendWithClientData(const wxString& label, void* clientData, bool disabled, bool separatorBefore)
{
    const int row = Append(label, disabled, separatorBefore);
    // The data belongs to the label's row, not to a separator added in front of it.
    SetClientData(static_cast<unsigned int>(row), clientData);
    return row;
}

void clChoice::Delete(unsigned int index)
{
    // Rows go one at a time in the listed order, so each number must still be right after the
    // deletions before it.
    for (const int row : ChoiceRowsToDelete(m_rows, static_cast<int>(index)))
        wxChoice::Delete(static_cast<unsigned int>(row));
}

bool clChoice::SetSeparatorBefore(int index, bool on)
{
    if (index < 0 || index >= m_rows.Count())
        return false;
    // Nothing is put before the first row; the call succeeds without a change. An index outside
    // the rows gives false.
    if (index == 0)
        return true;
    if (on)
        InsertRow(kChoiceInsertedSeparatorText, index - 1, true, true);
    else if (m_rows.IsSeparator(index - 1))
        Delete(static_cast<unsigned int>(index - 1));
    return true;
}

void clChoice::OnChoiceSelected(wxCommandEvent& event)
{
    // wxID_ANY marks the merged event built by NewMergedEvent; the control's own id marks a fresh
    // selection.
    if (event.GetId() == wxID_ANY) {
        // An event already queued can't be taken back, so DeliverPendingSelection and
        // DiscardPendingSelection set this flag and the stale event is dropped on arrival.
        if (m_dropQueuedMerged && event.GetEventObject() == this) {
            m_dropQueuedMerged = false;
            return;
        }
        m_mergedQueued = false;
        // The real id is put back before the event travels on, so handlers bound to this control's
        // id match it.
        event.SetId(GetId());
        event.Skip();
        return;
    }
    if (event.GetId() != GetId()) {
        event.Skip();
        return;
    }
    // Created and bound once, with the first selection; later selections restart the same timer.
    if (!m_repeatTimer) {
        m_repeatTimer = std::make_unique<wxTimer>(this, wxID_ANY);
        Bind(wxEVT_TIMER, &clChoice::OnRepeatTimer, this, m_repeatTimer->GetId());
    }
    // A fresh selection isn't skipped, so the page doesn't hear of it yet. Selections at 0, 200
    // and 400 ms lead to one merged event at about 900 ms.
    m_repeatTimer->Stop();
    m_repeatTimer->StartOnce(kSelectionDelayMs);
}

wxCommandEvent* clChoice::NewMergedEvent()
{
    // The caller takes ownership: QueueEvent does so on the timer path, a unique_ptr on the direct
    // one. The selection is read now, not when the first change was made.
    auto* merged = new wxCommandEvent(wxEVT_CHOICE, wxID_ANY);
    merged->SetEventObject(this);
    merged->SetInt(GetSelection());
    return merged;
}

void clChoice::OnRepeatTimer(wxTimerEvent&)
{
    // Covers the gap between the timer running out and the queued event being handled, in which
    // the timer alone would show nothing pending.
    m_mergedQueued = true;
    QueueEvent(NewMergedEvent());
}

bool clChoice::HasPendingSelection() const
{
    return (m_repeatTimer && m_repeatTimer->IsRunning()) || m_mergedQueued;
}

void clChoice::DeliverPendingSelection()
{
    if (!HasPendingSelection())
        return;
    // The timer exists here, since both signs of a pending selection arise after it was created.
    m_repeatTimer->Stop();
    const bool copyInQueue = m_mergedQueued;
    m_mergedQueued = false;
    const std::unique_ptr<wxCommandEvent> merged(NewMergedEvent());
    // Handled at once, through OnChoiceSelected. The drop flag must be set after this call, or
    // this very event would be the one dropped.
    ProcessWindowEvent(*merged);
    // The copy already in the queue must not tell the page a second time.
    m_dropQueuedMerged = copyInQueue;
}

namespace {

void CollectPendingChoices(wxWindow* window, std::vector<wxWeakRef<clChoice>>& pending)
{
    // Weak references turn null when a choice is destroyed, which is what the test in
    // FlushPendingSelections relies on.
    if (auto* choice = dynamic_cast<clChoice*>(window); choice && choice->HasPendingSelection())
        pending.emplace_back(choice);
    for (wxWindow* child : window->GetChildren()) {
        // Dialogs and other top-level children keep their own pending selections.
        if (!child->IsTopLevel())
            CollectPendingChoices(child, pending);
    }
}

} // namespace

void clChoice::FlushPendingSelections(wxWindow* root)
{
    if (!root)
        return;
    std::vector<wxWeakRef<clChoice>> pending;
    // Collected completely before any event is sent, because a page's handler may change the child
    // lists being walked.
    CollectPendingChoices(root, pending);
    // Telling one page may rebuild another one's choices: a choice destroyed meanwhile is passed over.
    for (const wxWeakRef<clChoice>& choice : pending) {
        if (choice)
            choice->DeliverPendingSelection();
    }
}

void clChoice::DiscardPendingSelection()
{
    if (m_repeatTimer)
        m_repeatTimer->Stop();
    if (!m_mergedQueued)
        return;
    m_mergedQueued = false;
    // The event remains in the queue, and OnChoiceSelected swallows it when it arrives.
    m_dropQueuedMerged = true;
}

namespace {

void DiscardPendingUnder(wxWindow* window)
{
    // Discarding runs no page handlers, so the tree can't change during the walk and no list of
    // weak references is needed.
    if (auto* choice = dynamic_cast<clChoice*>(window))
        choice->DiscardPendingSelection();
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsTopLevel())
            DiscardPendingUnder(child);
    }
}

} // namespace

void clChoice::DiscardPendingSelections(wxWindow* root)
{
    if (root)
        DiscardPendingUnder(root);
}

void clChoice::QueueSelectionEvent()
{
    // Carries the control's own id, so OnChoiceSelected treats it as a fresh selection and starts
    // the delay.
    wxCommandEvent* event = new wxCommandEvent(wxEVT_CHOICE, GetId());
    event->SetEventObject(this);
    QueueEvent(event);
}

void clChoice::MoveSelection(bool next)
{
    const int current = GetSelection();
    const int row = next ? ChoiceNextRow(m_rows, current) : ChoicePreviousRow(m_rows, current);
    // The row search works on m_rows; a negative or unchanged result leaves the selection alone.
    if (row != current && row >= 0)
        SetSelection(row);
}

void clChoice::OnMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN && IsEnabled()) {
        if (wxWindow* parent = GetParent()) {
            if (wxWindow* grandParent = parent->GetParent())
                grandParent->SetFocus();
        }
        if (!SwallowClosingClick())
            ShowPopup();
        return;
    }
    if (type != wxEVT_MOUSEWHEEL || event.GetWheelRotation() == 0)
        return;
    // While the list is open the wheel scrolls it and leaves the selection as it is.
    if (m_popupList) {
        m_popupList->ScrollByWheel(event.GetWheelRotation());
        return;
    }
    if (!IsEnabled())
        return;
    // A negative rotation, towards the user, moves to the next row.
    MoveSelection(event.GetWheelRotation() < 0);
    QueueSelectionEvent();
}

void clChoice::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
    case WXK_UP:
    case WXK_PAGEUP:
    case WXK_NUMPAD_LEFT:
    case WXK_NUMPAD_UP:
    case WXK_NUMPAD_PAGEUP:
        // Page keys move by one step, like the arrows. These keys aren't skipped, so the native
        // control doesn't move the selection a second time.
        MoveSelection(false);
        QueueSelectionEvent();
        return;
    case WXK_RIGHT:
    case WXK_DOWN:
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_RIGHT:
    case WXK_NUMPAD_DOWN:
    case WXK_NUMPAD_PAGEDOWN:
        MoveSelection(true);
        QueueSelectionEvent();
        return;
    default:
        event.Skip();
        return;
    }
}

void clChoice::ShowPopup()
{
    if (m_popupWindow)
        ClosePopup();
    m_popupWindow = new QELPopupTransientWindow(this, wxBORDER_NONE);
    const int rows = static_cast<int>(GetCount());
    // An empty choice still shows a list one row high, and 25 entries show 10 rows.
    const int shownRows = std::max(1, std::min(rows, kMaxShownRows));
    const int h = TextHeight(this, GetFont());
    const wxSize size = GetSize();

    m_popupList = new clChoicePopup(this, m_popupWindow, wxID_ANY, wxVSCROLL | wxBORDER_SIMPLE);
    m_popupList->SetBackgroundColour(GetBackgroundColour());
    // The list opens with the current selection highlighted, before the pointer has moved.
    m_popupList->SetHotRow(GetSelection());
    m_popupList->SetMinSize(wxSize(size.x, shownRows * h + 2));
    m_popupList->SetSize(size.x, shownRows * h + 2);
    const int selection = std::max(0, GetSelection());
    // With units of one pixel, the start position selection * h brings the selected row to the top
    // where the length allows it. The virtual width stays below the control's width, so there is
    // nothing to scroll sideways.
    m_popupList->SetScrollbars(1, 1, std::max(1, size.x - 100), rows * h, 0, selection * h);

    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_popupList, 0, 0, 0);
    m_popupWindow->SetSizerAndFit(sizer);
    // The offset has no width, so the list opens at the control's lower left corner and not to its
    // right.
    m_popupWindow->Position(ClientToScreen(wxPoint(0, 0)), wxSize(0, size.y));
    m_popupWindow->Popup(this);
}

void clChoice::ClosePopup()
{
    QELPopupTransientWindow* popup = m_popupWindow;
    // The members are cleared first, so the choice already counts as closed while the window is
    // being taken down.
    m_popupWindow = nullptr;
    m_popupList = nullptr;
    if (!popup)
        return;
    popup->Dismiss();
    popup->Destroy();
}

void clChoice::PickRow(int row)
{
    // The selection is set before the event is queued, and the list is closed before the focus
    // returns to the control.
    SetSelection(row);
    ClosePopup();
    SetFocus();
    QueueSelectionEvent();
}

void clChoice::OnPopupDismissed()
{
    const wxPoint pos = ScreenToClient(wxGetMousePosition());
    const wxSize size = GetSize();
    // Remembers whether the pointer was over the control, for SwallowClosingClick: the same click
    // may arrive here as a new press and would open the list again.
    m_closedOverMe = pos.x > 0 && pos.x < size.x && pos.y > 0 && pos.y < size.y;
    m_closedAt = wxGetLocalTimeMillis();
    QELPopupTransientWindow* popup = m_popupWindow;
    m_popupWindow = nullptr;
    m_popupList = nullptr;
    // The window has already been dismissed by wxWidgets, so it just needs destroying.
    if (popup)
        popup->Destroy();
}

// ---------------------------------------------------------------------------------------------------------------

clCustomChoice::clCustomChoice(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, int n,
    const wxString choices[], long style, const wxValidator& validator, const wxString& name)
    : wxChoice(parent, id, pos, size, n, choices, style, validator, name)
{
    // GTK's native choice reports an accepted selection itself (a cancelled drop-down keeps the old one).
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        // -3 means that there is nothing to restore. It differs from wxNOT_FOUND, which is a
        // selection that can be restored. This event must come before the close-up, or the old
        // selection is put back.
        m_lastAccepted = -3;
        event.Skip();
    });
    Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
        OnDropDownOpened();
        event.Skip();
    });
    Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& event) {
        OnDropDownClosed();
        event.Skip();
    });
}

void clCustomChoice::OnDropDownOpened()
{
    m_dropDownOpen = true;
    // Kept as the selection to return to if the list closes without a choice event.
    m_lastAccepted = GetSelection();
}

void clCustomChoice::OnDropDownClosed()
{
    m_dropDownOpen = false;
    if (m_lastAccepted == -3)
        return;
    // Reached when no choice was reported while the list was open. If nothing was selected at
    // opening, this clears the selection again.
    SetSelection(m_lastAccepted);
    m_lastAccepted = -3;
}

void clCustomChoice::OnSelectionAccepted()
{
    // Cleared before the event goes out, so a close-up that follows keeps the new selection.
    m_lastAccepted = -3;
    wxCommandEvent event(wxEVT_CHOICE, GetId());
    const int selection = GetSelection();
    event.SetInt(selection);
    event.SetEventObject(this);
    // Without a selection there is no row to read, and the event's string stays empty.
    if (selection != wxNOT_FOUND)
        event.SetString(GetString(static_cast<unsigned int>(selection)));
    HandleWindowEvent(event);
}
