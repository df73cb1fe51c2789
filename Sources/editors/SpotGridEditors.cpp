/*
 * Builds the cell editors a spot colour grid puts over its cells: a name field, a drop-down
 * choice, rows of numeric fields and a scrolling, searchable list of colour swatches. The helpers
 * at the top translate between row kinds, name lists, captions and field counts. Each editor holds
 * a pointer to the grid and tolerates it being null. Edits set the grid's modified flag directly,
 * while commits and moves between fields reach the grid as pending events or CallAfter calls.
 * These run once the editor's own handler has returned, so the grid can close an editor without
 * doing so from inside that editor's code.
 */
#include "editors/SpotGridEditors.h"

#include "controls/clChoice.h"
#include "core/clTranslator.h"
#include "editors/SpotValueText.h"
#include "editors/wxSpotGrid.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/valtext.h>

#include <algorithm>

// The editors queue these with AddPendingEvent, which keeps its own copy, so the event objects
// built on the stack may go out of scope at once.
wxDEFINE_EVENT(SpotGridCommitEvent, wxCommandEvent);
wxDEFINE_EVENT(SpotGridNextFieldEvent, wxCommandEvent);
wxDEFINE_EVENT(SpotGridInkChangedEvent, wxCommandEvent);

namespace {

// The L, a and b fields of the Lab value editor take this id and the two after it; the other value editors
// leave their field ids to the toolkit.
constexpr int kFirstLabFieldId = 6499;

// Keeps the window's face and size but drops bold and italic, so an editor's text stays plain
// whatever style its parent uses. A null window gives the toolkit's normal font.
wxFont PlainFont(const wxWindow* window)
{
    wxFont font = window ? window->GetFont() : *wxNORMAL_FONT;
    font.SetStyle(wxFONTSTYLE_NORMAL);
    font.SetWeight(wxFONTWEIGHT_NORMAL);
    return font;
}

bool IsTabOrEnter(const wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    return key == WXK_TAB || key == WXK_RETURN || key == WXK_NUMPAD_ENTER;
}

} // namespace

// Relies on the row kinds for the name lists being consecutive, starting at Pantone and in the
// same order as SpotNameList: list 0 gives Pantone itself and list 2 the kind two places after it.
// Reordering either enum alone breaks this mapping and its inverse below.
SpotRowKind SpotListRowKind(SpotNameList list)
{
    return static_cast<SpotRowKind>(static_cast<int>(SpotRowKind::Pantone) + list);
}

// Inverse of SpotListRowKind. When the kind does not stand for a name list the result is false and
// list is left as it was, so callers must test the result before reading it.
bool SpotRowKindList(SpotRowKind kind, SpotNameList& list)
{
    const int index = static_cast<int>(kind) - static_cast<int>(SpotRowKind::Pantone);
    if (index < 0 || index >= kSpotListCount)
        return false;
    list = static_cast<SpotNameList>(index);
    return true;
}

wxString SpotRowKindCaption(SpotRowKind kind)
{
    // Name list kinds are captioned by their list, so the switch needs cases just for the fixed
    // kinds. A kind that is neither gets an empty caption.
    SpotNameList list;
    if (SpotRowKindList(kind, list))
        return SpotNameListName(list);
    switch (kind) {
    case SpotRowKind::Select:
        return Translate("Select");
    case SpotRowKind::Unknown:
        return Translate("Unknown");
    case SpotRowKind::Lab:
        return Translate("L*a*b*");
    case SpotRowKind::Cmyk:
        return Translate("CMYK");
    case SpotRowKind::Cmykrgb:
        return Translate("CMYKRGB");
    case SpotRowKind::Cmykog:
        return Translate("CMYKOG");
    case SpotRowKind::Link:
        return Translate("CMYK/Lab link");
    default:
        return wxString();
    }
}

// These counts must agree with the field counts the value editor constructors at the end of their
// section pass to wxSpotValueCtrl. Zero means the kind has no numeric fields.
int SpotValueFieldCount(SpotRowKind kind)
{
    switch (kind) {
    case SpotRowKind::Lab:
        return 3;
    case SpotRowKind::Cmyk:
        return 4;
    case SpotRowKind::Cmykrgb:
        return 7;
    case SpotRowKind::Cmykog:
        return 6;
    default:
        return 0;
    }
}

const wxString& SpotInkLetter(int kind)
{
    // The letters are static because the function returns a reference. An index outside 0 to 3
    // falls back to K rather than reading past the array.
    static const wxString letters[4] = { "C", "M", "Y", "K" };
    return letters[kind >= 0 && kind < 4 ? kind : 3];
}

// ---- name editor

wxSpotNameEditCtrl::wxSpotNameEditCtrl(wxWindow* parent, wxSpotGrid* grid, wxWindowID id, const wxString& value,
    const wxPoint& pos, const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style, validator, name)
    , m_pGrid(grid)
{
    SetFont(PlainFont(parent));
    Bind(wxEVT_KEY_DOWN, &wxSpotNameEditCtrl::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &wxSpotNameEditCtrl::OnFocus, this);
    for (auto type : { wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
             wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
             wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL })
        Bind(type, &wxSpotNameEditCtrl::OnMouse, this);
}

void wxSpotNameEditCtrl::OnKeyDown(wxKeyEvent& event)
{
    // The flag is set before the key is looked at, so Tab, Enter and cursor keys mark the grid as
    // modified too.
    if (m_pGrid)
        m_pGrid->SetModified(true);
    if (IsTabOrEnter(event)) {
        // The commit is deferred because this control is still handling the key. The lambda
        // captures the grid pointer and not the editor, so it does not depend on the editor still
        // existing when it runs.
        if (m_pGrid)
            m_pGrid->CallAfter([grid = m_pGrid] { grid->CommitEditor(); });
        // Returning without Skip keeps Tab and Enter from the text control's default handling.
        return;
    }
    event.Skip();
}

void wxSpotNameEditCtrl::OnFocus(wxFocusEvent& event)
{
    // Selecting the whole name lets the first typed character replace it. The event must still be
    // skipped, as the native control needs it to handle focus and the caret.
    SelectAll();
    event.Skip();
}

void wxSpotNameEditCtrl::OnMouse(wxMouseEvent& event)
{
    Refresh(true);
    event.Skip();
}

// ---- numeric field

wxSpotTextCtrl::wxSpotTextCtrl(wxWindow* parent, wxSpotGrid* grid, int row, int field, wxWindowID id,
    const wxString& value, const wxPoint& pos, const wxSize& size, long style, const wxValidator& validator,
    const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style, validator, name)
    , m_nRow(row)
    , m_nField(field)
    , m_pGrid(grid)
{
    Bind(wxEVT_KEY_DOWN, &wxSpotTextCtrl::OnKeyDown, this);
}

void wxSpotTextCtrl::OnKeyDown(wxKeyEvent& event)
{
    if (!IsTabOrEnter(event)) {
        event.Skip();
        return;
    }
    if (!m_pGrid)
        return;
    wxCommandEvent next(SpotGridNextFieldEvent, -1);
    // Row and field travel in one number. Fields count from 1 and there are at most 7, so one
    // decimal digit is enough: row 12, field 3 gives 123, which splits again into 123 / 10 and 123
    // % 10.
    next.SetExtraLong(m_nRow * 10 + m_nField);
    m_pGrid->GetEventHandler()->AddPendingEvent(next);
}

// ---- drop-down choice

wxSpotTypeChoiceCtrl::wxSpotTypeChoiceCtrl(wxWindow* parent, wxSpotGrid* grid, wxWindowID id, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
    , m_pGrid(grid)
{
    m_pChoice = new clChoice(
        this, id, wxPoint(-1, 0), wxSize(size.x + 1, size.y), 0, nullptr, 0, wxDefaultValidator, "wxQELChoice");
    m_pChoice->SetFont(PlainFont(parent));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_pChoice, 0, wxALIGN_CENTER_VERTICAL);
    m_pChoice->SetSelection(wxNOT_FOUND);
    SetSizer(sizer);
    Bind(wxEVT_KEY_DOWN, &wxSpotTypeChoiceCtrl::OnKeyDown, this);
    // The choice shares the panel's id and its command event propagates up to the panel, so
    // binding by id here catches it. Panels with other ids do not react to a selection through
    // OnChoice.
    if (id == kSourceChoiceId || id == kInkChoiceId)
        Bind(wxEVT_CHOICE, &wxSpotTypeChoiceCtrl::OnChoice, this, id);
}

// The position arguments are ignored: the panel is resized where it stands. The choice is made 3
// pixels wider and shifted by -3 both ways, so the panel clips its left and top edges while the
// right edges still meet: at width 80 it is 83 wide and runs from -3 to 80. Fixing both minimum
// and maximum size stops the sizer from undoing this width.
void wxSpotTypeChoiceCtrl::SetSize(int, int, int width, int height, int)
{
    wxPanel::SetSize(width, height);
    m_pChoice->SetSize(width + 3, height);
    m_pChoice->SetMinSize(wxSize(width + 3, height));
    m_pChoice->SetMaxSize(wxSize(width + 3, height));
    m_pChoice->Move(-3, -3);
}

void wxSpotTypeChoiceCtrl::FillInkLetters()
{
    m_pChoice->Clear();
    // Letters are appended in index order, so the selected position equals the ink index that
    // SpotInkLetter takes.
    for (int kind = 0; kind < 4; ++kind)
        m_pChoice->Append(SpotInkLetter(kind), false, false);
    m_pChoice->SetSelection(0);
}

void wxSpotTypeChoiceCtrl::FillTypeList(bool selectionMode)
{
    m_pChoice->Clear();
    // m_aKinds runs parallel to the items of the choice: item i shows the caption of m_aKinds[i].
    // GetKindSelection and SelectKind depend on that, so a new kind must be added here and not
    // appended to the choice alone.
    m_aKinds = { selectionMode ? SpotRowKind::Unknown : SpotRowKind::Select, SpotRowKind::Lab, SpotRowKind::Cmyk,
        SpotRowKind::Cmykrgb, SpotRowKind::Cmykog };
    for (int list = 0; list < kSpotListCount; ++list)
        m_aKinds.push_back(SpotListRowKind(static_cast<SpotNameList>(list)));
    m_aKinds.push_back(SpotRowKind::Link);
    for (SpotRowKind kind : m_aKinds)
        m_pChoice->Append(SpotRowKindCaption(kind), false, false);
    m_pChoice->SetSelection(0);
}

// Offers the names a link can point to. Named Lab and CMYK rows of the grid come first, followed
// by the colours in m_aSpotColors whose names are not yet taken.
void wxSpotTypeChoiceCtrl::FillLinkList()
{
    m_pChoice->Clear();
    if (m_pGrid) {
        for (int row = 0; row < m_pGrid->GetNumberRows(); ++row) {
            const wxString name = m_pGrid->GetCellValue(row, wxSpotGrid::kNameColumn);
            const SpotRowKind kind = m_pGrid->GetRowKind(row);
            if (!name.empty() && (kind == SpotRowKind::Lab || kind == SpotRowKind::Cmyk))
                m_pChoice->Append(name, false, false);
        }
    }
    for (std::size_t i = 0; i < m_aSpotColors.GetCount(); ++i) {
        const wxString& name = m_aSpotColors[i].name;
        if (m_pChoice->FindString(name, false) != wxNOT_FOUND)
            continue;
        // A name found in the grid belongs to its row, whatever that row's kind. A stored colour
        // called the same as a CMYKRGB row is therefore left out, although the first loop did not
        // add that row either.
        if (m_pGrid && m_pGrid->FindRowByName(name) >= 0)
            continue;
        m_pChoice->Append(name, false, false);
    }
    m_pChoice->SetSelection(0);
}

wxString wxSpotTypeChoiceCtrl::GetStringSelection() const
{
    const int selection = m_pChoice->GetSelection();
    return selection == wxNOT_FOUND ? wxString() : m_pChoice->GetString(static_cast<unsigned int>(selection));
}

void wxSpotTypeChoiceCtrl::SelectString(const wxString& text)
{
    const int found = m_pChoice->FindString(text, false);
    // Text that is not in the list selects the first item; an empty list is left without a
    // selection.
    if (m_pChoice->GetCount() > 0)
        m_pChoice->SetSelection(found == wxNOT_FOUND ? 0 : found);
}

bool wxSpotTypeChoiceCtrl::GetKindSelection(SpotRowKind& kind) const
{
    const int selection = m_pChoice->GetSelection();
    // Covers both no selection, which is negative, and a position with no matching kind. In either
    // case kind keeps its old value.
    if (selection < 0 || selection >= static_cast<int>(m_aKinds.size()))
        return false;
    kind = m_aKinds[static_cast<std::size_t>(selection)];
    return true;
}

void wxSpotTypeChoiceCtrl::SelectKind(SpotRowKind kind)
{
    if (m_pChoice->GetCount() == 0)
        return;
    const auto found = std::find(m_aKinds.begin(), m_aKinds.end(), kind);
    // A kind that is not offered falls back to item 0, the Select or Unknown entry when
    // FillTypeList filled the list.
    m_pChoice->SetSelection(found == m_aKinds.end() ? 0 : static_cast<int>(found - m_aKinds.begin()));
}

void wxSpotTypeChoiceCtrl::ShowPopup()
{
    m_pChoice->ShowPopup();
}

void wxSpotTypeChoiceCtrl::OnKeyDown(wxKeyEvent& event)
{
    if (m_pGrid)
        m_pGrid->SetModified(true);
    event.Skip();
}

void wxSpotTypeChoiceCtrl::OnChoice(wxCommandEvent& event)
{
    Hide();
    if (!m_pGrid)
        return;
    if (event.GetId() == kSourceChoiceId) {
        m_pGrid->SetModified(true);
        m_pGrid->GetEventHandler()->AddPendingEvent(wxCommandEvent(SpotGridCommitEvent, -1));
        return;
    }
    wxCommandEvent changed(SpotGridInkChangedEvent, kInkChoiceId);
    // The letter is written to the cell before the event is queued, so the grid's handler finds
    // the new ink there. The row is checked because it was stored earlier and the grid may have
    // fewer rows by now.
    if (m_nRow >= 0 && m_nRow < m_pGrid->GetNumberRows())
        m_pGrid->SetCellValue(m_nRow, wxSpotGrid::kInkColumn, GetStringSelection());
    m_pGrid->GetEventHandler()->AddPendingEvent(changed);
}

// ---- value editors

wxSpotValueCtrl::wxSpotValueCtrl(wxWindow* parent, wxSpotGrid* grid, int row, int fieldCount, int firstFieldId,
    bool labFields, int panelWidthCells, int widthCorrection, const wxPoint& pos, const wxSize& size, long style,
    const wxString& name)
    : wxPanel(parent, wxID_ANY, pos, size, style, name)
    , m_nRow(row)
    , m_pGrid(grid)
    , m_labFields(labFields)
{
    SetFont(PlainFont(parent));
    wxTextValidator validator(wxFILTER_INCLUDE_CHAR_LIST);
    validator.SetCharIncludes("0123456789");
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    // A field is a seventh of the given width in every value editor, so fields keep the same width
    // whether a kind has three or seven of them.
    const int fieldWidth = size.x / 7;
    for (int k = 1; k <= fieldCount; ++k) {
        // With a first id of 6499 the three Lab fields get 6499, 6500 and 6501.
        const wxWindowID id = firstFieldId == wxID_ANY ? wxID_ANY : firstFieldId + k - 1;
        auto* field = new wxSpotTextCtrl(
            this, grid, row, k, id, "0", wxDefaultPosition, wxSize(fieldWidth, size.y - 2), wxTE_PROCESS_ENTER);
        field->SetFont(GetFont());
        // Four characters are just enough for the longest valid entry, -128.
        field->SetMaxLength(4);
        sizer->Add(field, 0, wxALIGN_CENTER_VERTICAL);
        field->SetValidator(validator);
        // SetValidator stores a copy, so this change leaves the first field, L, with digits only
        // and lets the fields after it, a and b, accept a minus sign.
        if (labFields && k == 1)
            validator.SetCharIncludes("0123456789-");
        // Bound after the field was created with its initial 0, so creating the editor does not
        // run OnText or mark the grid as modified.
        field->Bind(wxEVT_TEXT, &wxSpotValueCtrl::OnText, this);
        m_fields.push_back(field);
    }
    Bind(wxEVT_KEY_DOWN, &wxSpotValueCtrl::OnKeyDown, this);
    SetSizer(sizer);
    // The panel shrinks to the fields it holds. For a width of 210 a field is 30 wide, so Lab gets
    // 3 * 30 - 2 = 88 and CMYK 4 * 30 - 1 = 119. The six and seven field editors pass 0 cells and
    // size.x - 1, which gives 209.
    SetSize(panelWidthCells * fieldWidth + widthCorrection, size.y);
}

// Joins the fields into fixed columns: each value is padded on the left to four characters and
// separated by one space, so four fields give 4 * 4 + 3 = 19 characters. An empty field counts as
// 0.
wxString wxSpotValueCtrl::GetValueText() const
{
    wxString out;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        wxString text = m_fields[i]->GetValue();
        text.Trim(true).Trim(false);
        if (text.empty())
            text = "0";
        if (text.length() < 4)
            text.Pad(4 - text.length(), ' ', false);
        if (i > 0)
            out += ' ';
        out += text;
    }
    return out;
}

void wxSpotValueCtrl::SetValueText(const wxString& text)
{
    // Seven slots match the largest editor; smaller ones read just the leading slots. SetValue
    // raises a text event, so OnText range-checks each value and also sets the grid's modified
    // flag.
    std::array<wxString, 7> texts;
    SplitSpotValueText(text, texts);
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->SetValue(texts[i]);
}

void wxSpotValueCtrl::FocusField(int k)
{
    wxSpotTextCtrl* field = GetField(k);
    if (!field)
        return;
    field->SetFocus();
    field->SelectAll();
}

void wxSpotValueCtrl::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
}

void wxSpotValueCtrl::OnText(wxCommandEvent& event)
{
    if (m_pGrid)
        m_pGrid->SetModified(true);
    auto* field = dynamic_cast<wxSpotTextCtrl*>(event.GetEventObject());
    if (!field)
        return;
    const wxString text = field->GetValue();
    const bool signedField = m_labFields && field->m_nField > 1;
    if (!signedField) {
        // Two digits cannot exceed 99, so testing the length is enough to cap the value: typing
        // 250 gives 100. ChangeValue raises no text event, so this does not call the handler
        // again.
        if (text.length() >= 3 && text != "100")
            field->ChangeValue("100"), field->SetInsertionPointEnd();
        return;
    }
    // A minus is valid just as the first character, so the search starts at position 1. One later
    // minus is removed at a time; SetValue raises another text event, and that nested call removes
    // the next one and then checks the range: 1-2- becomes 12- and then 12.
    const int minus = text.length() > 1 ? text.find('-', 1) : wxNOT_FOUND;
    if (minus != wxNOT_FOUND) {
        wxString shortened = text;
        shortened.erase(static_cast<std::size_t>(minus), 1);
        field->SetValue(shortened);
        field->SetInsertionPointEnd();
        return;
    }
    long value = 0;
    // A lone minus or an empty field does not parse and counts as 0, which is in range, so it
    // stays untouched while the user is still typing. Otherwise -200 becomes -128 and 300 becomes
    // 127.
    if (!text.ToLong(&value))
        value = 0;
    if (value < -128) {
        field->SetValue("-128");
        field->SetInsertionPointEnd();
    } else if (value > 127) {
        field->SetValue("127");
        field->SetInsertionPointEnd();
    }
}

// The id argument is unused here and in the three editors below: the base class creates the panel
// with wxID_ANY.
wxSpotValueLabCtrl::wxSpotValueLabCtrl(wxWindow* parent, wxSpotGrid* grid, int row, wxWindowID, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
    : wxSpotValueCtrl(parent, grid, row, 3, kFirstLabFieldId, true, 3, -2, pos, size, style, name)
{
}

wxSpotValueCmykCtrl::wxSpotValueCmykCtrl(wxWindow* parent, wxSpotGrid* grid, int row, wxWindowID, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
    : wxSpotValueCtrl(parent, grid, row, 4, wxID_ANY, false, 4, -1, pos, size, style, name)
{
}

wxSpotValueCmykrgbCtrl::wxSpotValueCmykrgbCtrl(wxWindow* parent, wxSpotGrid* grid, int row, wxWindowID,
    const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxSpotValueCtrl(parent, grid, row, 7, wxID_ANY, false, 0, size.x - 1, pos, size, style, name)
{
}

wxSpotValueCmykogCtrl::wxSpotValueCmykogCtrl(wxWindow* parent, wxSpotGrid* grid, int row, wxWindowID,
    const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxSpotValueCtrl(parent, grid, row, 6, wxID_ANY, false, 0, size.x - 1, pos, size, style, name)
{
}

// ---- name chooser

int FindTypeAheadMatch(const SpotNameEntryArray& list, const wxString& text)
{
    // Picks the entry in which the text occurs earliest, not the first entry that contains it: for
    // RED, a name starting with RED beats DARK RED, where it is at position 5. The strict
    // comparison lets the earlier entry win a tie. The search is case-sensitive, and -1 means no
    // match.
    int best = -1;
    std::size_t bestPosition = 1000;
    for (std::size_t i = 0; i < list.GetCount(); ++i) {
        const std::size_t position = list[i].name.find(text);
        if (position != wxString::npos && position < bestPosition) {
            bestPosition = position;
            best = static_cast<int>(i);
        }
    }
    return best;
}

wxSpotInternalChoiceCtrl::wxSpotInternalChoiceCtrl(wxWindow* parent, wxSpotGrid* grid, const SpotNameEntryArray* list,
    int initialIndex, int offset, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
    const wxString& name)
    : wxScrolledWindow(parent, id, pos, size, style, name)
    , m_pList(list)
    , m_nSelection(initialIndex)
    , m_nHighlight(initialIndex)
    , m_nCount(list ? static_cast<int>(list->GetCount()) : 0)
    , m_pGrid(grid)
    , m_pTimer(std::make_unique<wxTimer>(this, kTimerId))
{
    // wxAutoBufferedPaintDC, used in PaintList, requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (grid)
        SetBackgroundColour(grid->GetBackgroundColour());
    SetFont(PlainFont(parent));
    const int r = RowHeight();
    // One vertical scroll unit is one row, so view positions count rows. The offset is in pixels
    // and tells how far down the initial entry should appear: with rows of 16, offset 48 and index
    // 10 the view starts at row 7. The font must be set first, since the row height comes from it.
    SetScrollbars(
        1, r, std::max(size.x - 100, 1), std::max(m_nCount - 1, 0), 0, std::max(initialIndex - offset / r, 0));
    Bind(wxEVT_PAINT, &wxSpotInternalChoiceCtrl::OnPaint, this);
    for (auto type : { wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
             wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
             wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL })
        Bind(type, &wxSpotInternalChoiceCtrl::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &wxSpotInternalChoiceCtrl::OnKeyDown, this);
    Bind(wxEVT_TIMER, &wxSpotInternalChoiceCtrl::OnTimer, this, kTimerId);
    for (auto type : { wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
             wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
             wxEVT_SCROLLWIN_THUMBRELEASE })
        Bind(type, &wxSpotInternalChoiceCtrl::OnScrollEvent, this);
}

wxSpotInternalChoiceCtrl::~wxSpotInternalChoiceCtrl()
{
    if (m_pTimer)
        m_pTimer->Stop();
}

int wxSpotInternalChoiceCtrl::RowHeight() const
{
    int height = 0;
    GetTextExtent("Wg", nullptr, &height);
    // At least 1, because the callers divide by the row height.
    return std::max(height, 1);
}

// The selection differs from the highlight: mouse and keys move the highlight, and a click or
// Enter copies it to the selection. Until then this returns the name of the initial entry, or an
// empty string when the index is out of range.
wxString wxSpotInternalChoiceCtrl::GetSelectedName() const
{
    if (!m_pList || m_nSelection < 0 || m_nSelection >= m_nCount)
        return wxString();
    return (*m_pList)[static_cast<std::size_t>(m_nSelection)].name;
}

wxColour wxSpotInternalChoiceCtrl::GetSelectedColour() const
{
    if (!m_pList || m_nSelection < 0 || m_nSelection >= m_nCount)
        return wxColour(220, 220, 220);
    return (*m_pList)[static_cast<std::size_t>(m_nSelection)].Colour();
}

void wxSpotInternalChoiceCtrl::DrawItem(int index, wxDC& dc, bool highlighted)
{
    if (!m_pList || index < 0 || index >= m_nCount)
        return;
    const int r = RowHeight();
    // Coordinates are those of the whole list, not of the window; DoPrepareDC has already shifted
    // the DC by the scroll position.
    const int y = index * r;
    const int width = GetClientSize().x;
    const wxColour bar = highlighted ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT) : *wxWHITE;
    dc.SetBrush(wxBrush(bar));
    dc.SetPen(wxPen(bar, 1));
    if (highlighted)
        dc.DrawRectangle(16, std::max(0, y + 1), width + 100, r - 1);
    else
        dc.DrawRectangle(16, std::max(0, y), width + 100, r + 1);
    const SpotNameEntry& entry = (*m_pList)[static_cast<std::size_t>(index)];
    if (!entry.name.empty()) {
        dc.SetBrush(wxBrush(entry.Colour()));
        dc.SetPen(*wxWHITE_PEN);
        // The white pen outlines the swatch, and the line drawn next covers the top edge in the
        // entry's colour, so one white line is left between two swatches. An entry with an empty
        // name gets neither swatch nor text, just the bar.
        dc.DrawRectangle(0, y + 1, 16, r);
        dc.SetPen(wxPen(entry.Colour(), 1));
        dc.DrawLine(1, y + 1, 15, y + 1);
        dc.SetTextForeground(
            wxSystemSettings::GetColour(highlighted ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_WINDOWTEXT));
        dc.DrawText(entry.name, 21, y);
    }
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
}

void wxSpotInternalChoiceCtrl::PaintList(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    DoPrepareDC(dc);
    dc.SetFont(GetFont());
    const int r = RowHeight();
    const int top = TopRow() * r;
    const wxSize size = GetClientSize();
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawRectangle(-10, top - 10, size.x + 10, size.y + top + 10);
    const int c = top / r;
    // Only rows near the top of the view are drawn, so painting costs the same for a long list:
    // with row 40 on top, rows 35 to 64.
    for (int i = std::max(0, c - 5); i < std::min(c + 25, m_nCount); ++i)
        DrawItem(i, dc, false);
    // Drawn last because a plain row's bar is one pixel taller than the row and would otherwise
    // overlap the highlighted one.
    if (m_nHighlight >= 0)
        DrawItem(m_nHighlight, dc, true);
}

int wxSpotInternalChoiceCtrl::TopRow() const
{
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    return y;
}

void wxSpotInternalChoiceCtrl::ScrollToRow(int row)
{
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    // The lower limit matters: wxWidgets takes -1 as keep the current position, so a row of -1
    // would not scroll to the top.
    Scroll(x, std::max(row, 0));
}

void wxSpotInternalChoiceCtrl::ShowTip()
{
    if (m_pList && m_nHighlight >= 0 && m_nHighlight < m_nCount)
        SetToolTip((*m_pList)[static_cast<std::size_t>(m_nHighlight)].name);
}

void wxSpotInternalChoiceCtrl::OnMouse(wxMouseEvent& event)
{
    const int r = RowHeight();
    if (event.GetEventType() == wxEVT_MOUSEWHEEL) {
        // One wheel step moves half a page: 320 pixels with rows of 16 gives 10 rows. Highlight
        // and view move together, and a step that would pass an end of the list is dropped, not
        // shortened.
        const int h = GetClientSize().y / r / 2;
        const int step = event.GetWheelRotation() >= 0 ? -h : h;
        const int n = m_nHighlight + step;
        if (n > 0 && n < m_nCount) {
            m_nHighlight = n;
            ScrollToRow(TopRow() + step);
            Refresh(true);
        }
        ShowTip();
        return;
    }
    int ux = 0, uy = 0;
    CalcUnscrolledPosition(event.GetX(), event.GetY(), &ux, &uy);
    const int e = uy / r;
    // Repainting just when the pointer reaches another row avoids a redraw for each motion event.
    if (m_nHighlight >= 0 && m_nHighlight < m_nCount && e >= 0 && e < m_nCount && e != m_nHighlight) {
        m_nHighlight = e;
        Refresh(false);
    }
    ShowTip();
    if (event.LeftDown() && m_nHighlight >= 0 && m_nHighlight < m_nCount) {
        if (m_pGrid)
            m_pGrid->SetModified(true);
        m_nSelection = m_nHighlight;
        CloseAndCommit();
        return;
    }
    event.Skip();
}

void wxSpotInternalChoiceCtrl::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int top = TopRow();
    const int page = GetClientSize().y / RowHeight();
    switch (key) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        m_nSelection = m_nHighlight;
        CloseAndCommit();
        return;
    case WXK_ESCAPE:
        // Escape commits as well, but without copying the highlight, so the grid receives the
        // selection as it was.
        CloseAndCommit();
        return;
    case WXK_UP:
        if (m_nHighlight >= 1) {
            --m_nHighlight;
            // The view scrolls by as much as the highlight moves, which keeps the highlighted row
            // at the same height in the window until the view reaches an end. The other movement
            // keys do the same.
            ScrollToRow(top - 1);
            Refresh(true);
        }
        return;
    case WXK_DOWN:
        if (m_nHighlight < m_nCount - 1) {
            ++m_nHighlight;
            ScrollToRow(top + 1);
            Refresh(true);
        }
        return;
    case WXK_PAGEUP:
        if (m_nHighlight - page > 0) {
            m_nHighlight -= page;
            ScrollToRow(top - page);
            Refresh(true);
        }
        return;
    case WXK_PAGEDOWN:
        if (m_nHighlight + page < m_nCount) {
            m_nHighlight += page;
            ScrollToRow(top + page);
            Refresh(true);
        }
        return;
    default:
        break;
    }
    // Numeric keypad digits have their own key codes and are mapped to the plain characters, so
    // WXK_NUMPAD3 searches for 3.
    if (key >= WXK_NUMPAD0 && key <= WXK_NUMPAD9) {
        TypeAhead(static_cast<wxChar>('0' + key - WXK_NUMPAD0));
        return;
    }
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) {
        TypeAhead(static_cast<wxChar>(wxToupper(key)));
        return;
    }
    event.Skip();
}

void wxSpotInternalChoiceCtrl::TypeAhead(wxChar character)
{
    // The first character of a search records how far down the highlight sits and starts the
    // timer. Later characters do not restart it, so all text typed within that one second forms
    // one search.
    if (m_strTypeAhead.empty()) {
        m_nTypeAheadOffset = m_nHighlight - TopRow();
        m_pTimer->StartOnce(1000);
    }
    m_strTypeAhead += character;
    m_strTypeAhead.MakeUpper();
    if (!m_pList || m_nCount == 0)
        return;
    const int match = FindTypeAheadMatch(*m_pList, m_strTypeAhead);
    // The text is kept after a failed search, so further characters cannot match either until
    // OnTimer clears it.
    if (match < 0)
        return;
    // The match is highlighted whichever entry it is, the last one included.
    m_nHighlight = match;
    // Puts the match where the highlight was when the search began: with row 20 on top and row 23
    // highlighted the offset is 3, and a match at 50 scrolls to row 47.
    ScrollToRow(match - m_nTypeAheadOffset);
    Refresh(true);
}

void wxSpotInternalChoiceCtrl::OnTimer(wxTimerEvent&)
{
    m_strTypeAhead.clear();
}

void wxSpotInternalChoiceCtrl::OnScrollEvent(wxScrollWinEvent& event)
{
    Refresh(true);
    event.Skip();
}

// Hides the list at once but defers the commit, since it is called from the list's own mouse and
// key handlers. What the grid gets is decided by m_nSelection, which must be set before this call.
void wxSpotInternalChoiceCtrl::CloseAndCommit()
{
    Hide();
    if (m_pGrid)
        m_pGrid->CallAfter([grid = m_pGrid] { grid->CommitEditor(); });
}

wxSpotInternalPanelCtrl::wxSpotInternalPanelCtrl(wxWindow* parent, wxSpotGrid* grid, const SpotNameEntryArray* list,
    int initialIndex, int offset, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
    const wxValidator& validator, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
    , m_pGrid(grid)
{
    SetValidator(validator);
    // The chooser is a child window, so the panel destroys it; m_pChooser does not own it.
    m_pChooser = new wxSpotInternalChoiceCtrl(this, grid, list, initialIndex, offset, wxID_ANY, wxPoint(0, 0),
        wxSize(size.x - 2, size.y - 2), wxVSCROLL | wxBORDER_SIMPLE, wxEmptyString);
    m_pChooser->SetFont(PlainFont(parent));
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_pChooser, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(sizer);
}
