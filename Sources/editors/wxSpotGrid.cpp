/*
 * Shows spot colours as table rows and edits them through separate controls laid over the cells. A
 * click goes to ShowEditor, which first has CommitEditor write back and destroy the previous
 * control, then opens the one that suits the column and the row's kind. The cell texts hold the
 * data and m_aRowKinds the kind of each row, so rows and kinds must be added and removed together.
 * FillFromList builds rows from entries, and GetSpotColorList turns rows back into entries. Mouse
 * events over the cells arrive through a handler pushed onto the cell window.
 */
#include "editors/wxSpotGrid.h"

#include "controls/QELGridCells.h"
#include "core/CodePageText.h"
#include "core/ColourConversions.h"
#include "core/clTranslator.h"
#include "editors/SpotColorLibrary.h"
#include "editors/SpotValueText.h"

#include "controls/clChoice.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cmath>

namespace {

// Fewest rows the table shows: FillFromList and DeleteRow top it up with grey filler rows.
constexpr int kDefaultRows = 10;
constexpr int kRowHeight = 22;
// Swatch, name and source columns together: 22 + 110 + 92. The check and ink columns are hidden
// outside selection mode, so ApplyMapColumnWidth can give the map column all the rest.
constexpr int kFixedWidth = 224;

const wxColour kGrey(220, 220, 220);

// The drop-down marker: a light grey downward triangle on transparent ground.
const wxBitmap& MarkerBitmap()
{
    // Filled at the first call instead of at static initialisation, because a bitmap needs the GUI
    // to be running.
    static wxBitmap bitmap;
    if (!bitmap.IsOk()) {
        wxImage image(16, 16);
        // RGB 1, 2, 3 fills the ground and is the mask colour further down, so only the triangle
        // shows. Its rows shrink from x 4..11 at y 6 to x 7..8 at y 9.
        image.SetRGB(wxRect(0, 0, 16, 16), 1, 2, 3);
        const int widths[4] = { 8, 6, 4, 2 };
        for (int r = 0; r < 4; ++r) {
            const int start = 4 + r;
            for (int c = 0; c < widths[r]; ++c)
                image.SetRGB(start + c, 6 + r, 0xCC, 0xCC, 0xCC);
        }
        image.SetMaskColour(1, 2, 3);
        bitmap = wxBitmap(image);
    }
    return bitmap;
}

wxString JoinValues(std::initializer_list<int> values)
{
    // Produces the form that ParseSpotValueText reads back: { 50, 0, -12 } gives "50 0 -12".
    wxString text;
    for (int v : values) {
        if (!text.empty())
            text += ' ';
        text += wxString::Format("%d", v);
    }
    return text;
}

wxString CmykText(const std::uint8_t* v)
{
    return JoinValues({ v[0], v[1], v[2], v[3] });
}

} // namespace

// ---- renderer

void wxSpotGridCellChoiceRenderer::Draw(
    wxGrid& grid, wxGridCellAttr& attr, wxDC& dc, const wxRect& rect, int row, int col, bool isSelected)
{
    wxGridCellRenderer::Draw(grid, attr, dc, rect, row, col, isSelected);
    // A row can exist before its kind is stored, for instance after AppendRows in FillFromList, so
    // a row past the end of the kinds is drawn as an empty line.
    const SpotRowKind kind = m_rowKinds && row < static_cast<int>(m_rowKinds->size())
        ? (*m_rowKinds)[static_cast<std::size_t>(row)]
        : SpotRowKind::EmptyLine;
    const bool plainRow = kind == SpotRowKind::NewLine || kind == SpotRowKind::EmptyLine;
    wxString text = grid.GetCellValue(row, col);
    dc.SetFont(attr.GetFont());
    wxCoord w = 0, h = 0;
    // An empty text is measured as "W" to get a usable line height for centring; its width is set
    // back to 0 afterwards.
    dc.GetTextExtent(text.empty() ? wxString("W") : text, &w, &h);
    if (text.empty())
        w = 0;
    // Cuts characters off the end until the text fits the cell; the cell value itself is
    // untouched.
    while (w > rect.width && !text.empty()) {
        text.RemoveLast();
        dc.GetTextExtent(text, &w, nullptr);
    }
    const wxColour background = attr.GetBackgroundColour();
    dc.SetBrush(wxBrush(background, wxBRUSHSTYLE_SOLID));
    // The thick white pen leaves a white frame around the colour patch. Other cells get a pen in
    // their own ground colour, so no frame is seen.
    if (col == wxSpotGrid::kSwatchColumn && !plainRow)
        dc.SetPen(wxPen(*wxWHITE, 3, wxPENSTYLE_SOLID));
    else
        dc.SetPen(wxPen(background, 1, wxPENSTYLE_SOLID));
    dc.DrawRectangle(rect);
    dc.SetTextForeground(attr.GetTextColour());
    dc.SetTextBackground(background);
    const int y = rect.y + (rect.height - h) / 2;
    // Each number gets its own slot of a seventh of the cell, whatever the number of fields: at a
    // width of 210 they start 30 pixels apart. ShowEditor uses the same sevenths to find the
    // clicked field, so both must change together.
    const int numbers = col == wxSpotGrid::kMapColumn ? SpotValueFieldCount(kind) : 0;
    if (numbers > 0) {
        SpotValues values;
        ParseSpotValueText(text, values);
        for (int k = 0; k < numbers; ++k)
            dc.DrawText(wxString::Format("%d", values[k]), rect.x + 3 + k * (rect.width / 7), y);
    } else {
        dc.DrawText(text, rect.x + 3, y);
    }
    bool marker = (col == wxSpotGrid::kSourceColumn || col == wxSpotGrid::kInkColumn) && !plainRow;
    if (col == wxSpotGrid::kMapColumn) {
        SpotNameList list;
        marker = marker || SpotRowKindList(kind, list) || kind == SpotRowKind::Link;
    }
    if (marker && rect.width > 0) {
        dc.SetBrush(wxBrush(background, wxBRUSHSTYLE_SOLID));
        dc.SetPen(wxPen(background, 1, wxPENSTYLE_SOLID));
        // Wipes a strip at the right edge first, so that a long text does not run through the
        // marker.
        dc.DrawRectangle(rect.x + rect.width - 15, rect.y, 15, rect.height);
        dc.DrawBitmap(MarkerBitmap(), rect.x + rect.width - rect.height + 5, y, true);
    }
}

// ---- cell window handler

wxSpotGridEventHandler::wxSpotGridEventHandler(wxSpotGrid* grid)
    : m_grid(grid)
{
    // Binds the whole range of mouse events to one method, because the cell window receives them
    // and the grid object itself does not.
    for (auto type : { wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
             wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
             wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL })
        Bind(type, &wxSpotGridEventHandler::OnMouse, this);
}

void wxSpotGridEventHandler::OnMouse(wxMouseEvent& event)
{
    m_grid->OnMouse(event);
    // Without Skip the cell window's own handling would stop, and with it the grid's cell click
    // events.
    event.Skip();
}

// ---- grid

wxBEGIN_EVENT_TABLE(wxSpotGrid, wxGrid) EVT_GRID_CELL_LEFT_CLICK(wxSpotGrid::OnCellLeftClick)
    EVT_GRID_CELL_RIGHT_CLICK(wxSpotGrid::OnCellRightClick) EVT_GRID_CELL_CHANGED(wxSpotGrid::OnCellChange)
        EVT_SCROLLWIN(wxSpotGrid::OnScroll) EVT_MENU(wxID_ANY, wxSpotGrid::OnDeleteMenu) EVT_SIZE(wxSpotGrid::OnSize)
            EVT_COMMAND(wxID_ANY, SpotGridCommitEvent, wxSpotGrid::OnEditDone)
                EVT_COMMAND(wxID_ANY, SpotGridNextFieldEvent, wxSpotGrid::OnNextValueField)
                    EVT_COMMAND(wxSpotTypeChoiceCtrl::kInkChoiceId, SpotGridInkChangedEvent, wxSpotGrid::OnInkChanged)
                        wxEND_EVENT_TABLE()

                            wxSpotGrid::wxSpotGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                const wxSize& size, long style, const wxString& name)
    : wxGrid(parent, id, pos, size, style, name)
{
    // The handler is owned here and must leave the cell window's handler chain before that window
    // dies; the destructor does both.
    m_pCellHandler = new wxSpotGridEventHandler(this);
    GetGridWindow()->PushEventHandler(m_pCellHandler);
    // The one-pixel rules left of the label row and of the cells: the page's sizer must not widen them.
    if (wxWindow* shadow = parent ? parent->FindWindow(SpotGridId::LabelRule) : nullptr) {
        shadow->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
        shadow->SetSize(1, 22);
        shadow->SetMinSize(wxSize(1, 22));
        shadow->SetMaxSize(wxSize(1, 22));
    }
    if (wxWindow* line = parent ? parent->FindWindow(SpotGridId::CellRule) : nullptr) {
        line->SetBackgroundColour(GetGridLineColour());
        line->SetSize(1, -1);
        line->SetMinSize(wxSize(1, -1));
    }
    m_labelFont = GetLabelFont();
    m_labelFont.SetStyle(wxFONTSTYLE_NORMAL);
    m_labelFont.SetWeight(wxFONTWEIGHT_NORMAL);
    SetLabelFont(m_labelFont);
    SetColLabelSize(22);
    SetDefaultRowSize(kRowHeight, true);
    SetRowLabelSize(0);
    CreateGrid(kDefaultRows, kColumnCount, wxGridSelectCells);
    SetColLabelAlignment(wxALIGN_LEFT, wxALIGN_CENTRE);
    // A highlight width of 0 hides the cursor frame, and the selection colour below equals the
    // cell ground, so neither cursor nor selection shows in the table.
    SetCellHighlightPenWidth(0);
    SetCellHighlightROPenWidth(0);
    SetSelectionBackground(GetDefaultCellBackgroundColour());
    DisableDragRowSize();
    DisableDragColSize();
    const char* labels[kColumnCount] = { "", "", "Name", "Source", "Map to", "*" };
    // The -1 leaves the map column alone; ApplyMapColumnWidth sizes it from the space left over.
    const int widths[kColumnCount] = { 18, 22, 110, 92, -1, 50 };
    for (int col = 0; col < kColumnCount; ++col) {
        SetColLabelValue(col, labels[col][0] ? Translate(labels[col]) : wxString());
        if (widths[col] >= 0)
            SetColSize(col, widths[col]);
    }
    m_pPopupMenu = std::make_unique<wxMenu>();
    m_pPopupMenu->Append(wxID_DELETE, Translate("Delete"));
    for (int row = 0; row < kDefaultRows; ++row) {
        // Row 0 starts as the line where a new colour can be entered. One kind is pushed per grid
        // row.
        m_aRowKinds.push_back(row == 0 ? SpotRowKind::NewLine : SpotRowKind::EmptyLine);
        ResetRow(row, true);
    }
    for (int col = 0; col < kColumnCount; ++col) {
        auto* attr = new wxGridCellAttr;
        // Read-only columns keep the grid's built-in editors closed; editing goes through
        // ShowEditor. FillFromList lifts this for single check box cells. The renderer keeps a
        // pointer to m_aRowKinds, so that member must stay at the same address.
        attr->SetReadOnly(true);
        attr->SetRenderer(new wxSpotGridCellChoiceRenderer(&m_aRowKinds));
        SetColAttr(col, attr);
    }
    const SpotNameListSet& lists = GetSpotColorNameLists();
    m_aPantoneNames = lists.lists[kSpotListPantone];
    m_aHksNames = lists.lists[kSpotListHks];
    m_aToyoNames = lists.lists[kSpotListToyo];
    m_aDicNames = lists.lists[kSpotListDic];
    m_aPrinterNames = lists.lists[kSpotListPrinter];
    // The table starts in selection mode without the ink column; a caller that wants the editable
    // table switches with the same method.
    ShowSelectionColumns(true, false);
    UpdateScrollbars();
    m_bModified = false;
}

wxSpotGrid::~wxSpotGrid()
{
    // wxWidgets expects pushed handlers to be removed before their window is destroyed. The cell
    // window still exists here, since the base class destructor runs later.
    if (m_pCellHandler) {
        GetGridWindow()->RemoveEventHandler(m_pCellHandler);
        delete m_pCellHandler;
    }
}

// Clears texts, fonts and colours only; the row's kind is the caller's job. With grey false the
// cells turn white.
void wxSpotGrid::ResetRow(int row, bool grey)
{
    for (int col = 0; col < kColumnCount; ++col) {
        SetCellFont(row, col, m_labelFont);
        SetCellValue(row, col, wxString());
        if (col >= kNameColumn)
            SetCellAlignment(row, col, wxALIGN_LEFT, wxALIGN_CENTRE);
        SetCellBackgroundColour(row, col, SpotGridCellColour(!grey));
    }
}

// Keeps the kind and the caption in the source column in step. The row must already have an entry
// in m_aRowKinds, as nothing is checked here.
void wxSpotGrid::SetRowKind(int row, SpotRowKind kind)
{
    m_aRowKinds[static_cast<std::size_t>(row)] = kind;
    SetCellValue(row, kSourceColumn, SpotRowKindCaption(kind));
}

void wxSpotGrid::SetRowColours(int row, bool on, int firstCol)
{
    for (int col = firstCol; col < kColumnCount; ++col)
        SetCellBackgroundColour(row, col, SpotGridCellColour(on));
}

// Returns null for kinds that are not backed by a name list. The list may also be empty, so
// callers test for both. The pointer refers to a member and must not be freed.
const SpotNameEntryArray* wxSpotGrid::GetNameList(SpotRowKind kind) const
{
    switch (kind) {
    case SpotRowKind::Pantone:
        return &m_aPantoneNames;
    case SpotRowKind::Hks:
        return &m_aHksNames;
    case SpotRowKind::Toyo:
        return &m_aToyoNames;
    case SpotRowKind::Dic:
        return &m_aDicNames;
    case SpotRowKind::Printer:
        return &m_aPrinterNames;
    default:
        return nullptr;
    }
}

// Meant for rows that hold numbers: every kind other than the three named here is read as CMYKOG.
wxColour wxSpotGrid::ValueTextColour(SpotRowKind kind, const wxString& text) const
{
    switch (kind) {
    case SpotRowKind::Lab:
        return LabTextToColour(text);
    case SpotRowKind::Cmyk:
        return CmykTextToColour(text);
    case SpotRowKind::Cmykrgb:
        return CmykrgbTextToColour(text);
    default:
        return CmykogTextToColour(text);
    }
}

// Compares exactly, case included, and returns the first match. An empty name finds the first row
// without a name.
int wxSpotGrid::FindRowByName(const wxString& name) const
{
    for (int row = 0; row < GetNumberRows(); ++row) {
        if (GetCellValue(row, kNameColumn) == name)
            return row;
    }
    return -1;
}

void wxSpotGrid::ApplyMapColumnWidth()
{
    // Outside selection mode a virtual width of 500 gives 276; narrow windows still get 50.
    const int width = m_bSelectionMode ? 250 : std::max(GetVirtualSize().x - kFixedWidth, 50);
    SetColSize(kMapColumn, width);
}

// Drops what was typed. FillFromList uses it in selection mode, where the open controls would
// still refer to row numbers of the old content.
void wxSpotGrid::CloseEditorsWithoutCommit()
{
    if (m_pNamePanel)
        m_pNamePanel->Hide();
    // Takes the pointer by reference, so the member itself becomes null and a later CommitEditor
    // passes over it.
    auto destroy = [](auto*& editor) {
        if (!editor)
            return;
        editor->Destroy();
        editor = nullptr;
    };
    // CommitEditor stores a name, a type or a panel choice only while m_bOpen is set, so the flags
    // are cleared before the controls go.
    if (m_pNameEdit)
        m_pNameEdit->m_bOpen = false;
    if (m_pTypeChoice)
        m_pTypeChoice->m_bOpen = false;
    if (m_pLinkChoice)
        m_pLinkChoice->m_bOpen = false;
    if (m_pNamePanel)
        m_pNamePanel->m_bOpen = false;
    destroy(m_pNameEdit);
    destroy(m_pLabEdit);
    destroy(m_pCmykEdit);
    destroy(m_pCmykrgbEdit);
    destroy(m_pCmykogEdit);
    destroy(m_pTypeChoice);
    destroy(m_pLinkChoice);
    destroy(m_pNamePanel);
    // Undoes the Enable(false) that ShowEditor does while the name panel is open.
    Enable(true);
}

// The type bits are tested in a fixed order, so an entry with both a Lab and a CMYK bit shows as
// Lab. An entry with none of the tested bits leaves the row as it was.
void wxSpotGrid::SetEntryRow(int row, const SpotColorEntry& entry, const SpotColorEntryArray& list)
{
    auto setRow = [&](SpotRowKind kind, const wxString& map, const wxColour& swatch) {
        SetCellValue(row, kNameColumn, entry.name);
        SetRowKind(row, kind);
        SetCellValue(row, kMapColumn, map);
        SetCellBackgroundColour(row, kSwatchColumn, swatch);
    };
    const std::int32_t type = entry.type;
    if (type & kSpotLab) {
        const wxString text = JoinValues({ entry.L, entry.a, entry.b });
        setRow(SpotRowKind::Lab, text, LabTextToColour(text));
    } else if (type & kSpotCmyk) {
        const wxString text = CmykText(entry.cmyk);
        setRow(SpotRowKind::Cmyk, text, CmykTextToColour(text));
    } else if (type & kSpotCmykrgb) {
        const std::uint8_t* v = entry.cmykrgb;
        const wxString text = JoinValues({ v[0], v[1], v[2], v[3], v[4], v[5], v[6] });
        setRow(SpotRowKind::Cmykrgb, text, CmykrgbTextToColour(text));
    } else if (type & kSpotCmykog) {
        const std::uint8_t* v = entry.cmykog;
        const wxString text = JoinValues({ v[0], v[1], v[2], v[3], v[4], v[5] });
        setRow(SpotRowKind::Cmykog, text, CmykogTextToColour(text));
    } else if (type & kSpotAlias) {
        const wxString& mapped = entry.mappedName;
        // The list is chosen by its own name occurring in the mapped name, compared in upper case.
        // Empty lists are passed over and the first hit ends the loop.
        const wxString upper = mapped.Upper();
        const SpotNameEntryArray* lists[] = { &m_aPantoneNames, &m_aHksNames, &m_aToyoNames, &m_aDicNames };
        const SpotNameList listIds[] = { kSpotListPantone, kSpotListHks, kSpotListToyo, kSpotListDic };
        const SpotNameEntryArray* searched = nullptr;
        SpotRowKind listKind = SpotRowKind::Printer;
        for (int i = 0; i < 4 && !searched; ++i) {
            if (!lists[i]->IsEmpty() && upper.Contains(SpotNameListName(listIds[i]))) {
                searched = lists[i];
                listKind = SpotListRowKind(listIds[i]);
            }
        }
        // Printer inks are tried only when none of the four colour lists matched; the two ink
        // names lead here even if the printer list is empty, and the search then finds nothing.
        if (!searched
            && ((!m_aPrinterNames.IsEmpty() && upper.Contains("PRINTER")) || upper.Contains("WHITE_INK")
                || upper.Contains("CLEAR_INK"))) {
            searched = &m_aPrinterNames;
            listKind = SpotRowKind::Printer;
        }
        if (searched) {
            // The whole name must match, ignoring case. The row shows the entry's own spelling,
            // not that of the list.
            for (std::size_t i = 0; i < searched->GetCount(); ++i) {
                if ((*searched)[i].name.IsSameAs(mapped, false)) {
                    setRow(listKind, mapped, (*searched)[i].Colour());
                    return;
                }
            }
        }
        // A name that is in no list may be another entry of the same library; the row then becomes
        // a link and borrows that entry's colour.
        const int linked = list.Index(mapped);
        if (linked >= 0) {
            const SpotColorEntry& target = list[static_cast<std::size_t>(linked)];
            // Only one level is followed: a target that is itself an alias leaves the swatch grey.
            wxColour swatch = kGrey;
            if (target.type & kSpotCmyk)
                swatch = CmykTextToColour(CmykText(target.cmyk));
            else if (target.type & kSpotCmykrgb) {
                const std::uint8_t* v = target.cmykrgb;
                swatch = CmykrgbTextToColour(JoinValues({ v[0], v[1], v[2], v[3], v[4], v[5], v[6] }));
            } else if (target.type & kSpotCmykog) {
                const std::uint8_t* v = target.cmykog;
                swatch = CmykogTextToColour(JoinValues({ v[0], v[1], v[2], v[3], v[4], v[5] }));
            } else if (target.type & kSpotLab)
                swatch = LabTextToColour(JoinValues({ target.L, target.a, target.b }));
            setRow(SpotRowKind::Link, mapped, swatch);
            return;
        }
        // Nothing matched, so the mapped name is dropped. With its map text empty,
        // GetSpotColorList leaves this row out until a source is chosen.
        setRow(m_bSelectionMode ? SpotRowKind::Unknown : SpotRowKind::Select, wxString(), *wxWHITE);
    }
}

// Rebuilds the table from scratch. An empty checkedNames ticks every entry, and an inkKinds
// shorter than the list leaves the other inks to be derived from the colour names.
void wxSpotGrid::FillFromList(
    const SpotColorEntryArray& list, const wxArrayString& checkedNames, const wxArrayInt& inkKinds, bool checkReadOnly)
{
    const int n = static_cast<int>(list.GetCount());
    if (GetNumberRows() > 0)
        DeleteRows(0, GetNumberRows());
    if (m_bSelectionMode) {
        AppendRows(std::max(n, kDefaultRows));
        CloseEditorsWithoutCommit();
    } else {
        // Leaves at least one free row for the new line: 9 entries fit the ten default rows, 10
        // entries get 11.
        AppendRows(n > 9 ? n + 1 : kDefaultRows);
    }
    UpdateScrollbars();
    ApplyMapColumnWidth();
    m_labelFont = GetLabelFont();
    m_labelFont.SetStyle(wxFONTSTYLE_NORMAL);
    m_labelFont.SetWeight(wxFONTWEIGHT_NORMAL);
    SetLabelFont(m_labelFont);
    // Kinds are rebuilt for exactly the rows that now exist. Rows that hold entries get their real
    // kind from SetEntryRow further down.
    m_aRowKinds.clear();
    for (int row = 0; row < GetNumberRows(); ++row) {
        m_aRowKinds.push_back(row == 0 ? SpotRowKind::NewLine : SpotRowKind::EmptyLine);
        ResetRow(row, true);
        // Null drops a cell's own renderer and editor, so that a check box from an earlier fill
        // does not stay on a row without an entry.
        SetCellRenderer(row, kCheckColumn, nullptr);
        SetCellEditor(row, kCheckColumn, nullptr);
    }
    for (int i = 0; i < n; ++i) {
        if (m_bSelectionMode) {
            SetCellRenderer(i, kCheckColumn, new QELGridCellBoolRenderer);
            SetCellEditor(i, kCheckColumn, new QELGridCellBoolEditor(this));
            SetReadOnly(i, kCheckColumn, checkReadOnly);
        }
        // The swatch column is missing here on purpose: SetEntryRow paints it with the entry's
        // colour.
        for (int col : { kCheckColumn, kNameColumn, kSourceColumn, kMapColumn, kInkColumn })
            SetCellBackgroundColour(i, col, *wxWHITE);
        SetEntryRow(i, list[static_cast<std::size_t>(i)], list);
    }
    // Both calls look rows up by name or derive from it, so they must come after the rows are
    // filled.
    SetCheckedNames(checkedNames, n);
    SetInkColumn(inkKinds, n);
    // The first row after the entries becomes the new line. Its check cell stays grey, the rest
    // turns white.
    if (!m_bSelectionMode && n < GetNumberRows()) {
        m_aRowKinds[static_cast<std::size_t>(n)] = SpotRowKind::NewLine;
        SetCellBackgroundColour(n, kCheckColumn, kGrey);
        SetRowColours(n, true, kSwatchColumn);
    }
    UpdateScrollbars();
    // Filling changes many cells but is not an edit by the user.
    m_bModified = false;
    ForceRefresh();
}

// Leaves ten rows without any entry.
void wxSpotGrid::Refill()
{
    FillFromList(SpotColorEntryArray(), wxArrayString(), wxArrayInt(), true);
}

// Appends to the list without clearing it, which MergeLibraryFile relies on. Call CommitEditor
// first: an open value control has emptied its map cell, and the row would be left out.
void wxSpotGrid::GetSpotColorList(SpotColorEntryArray& list) const
{
    for (int row = 0; row < GetNumberRows(); ++row) {
        const wxString map = GetCellValue(row, kMapColumn);
        // An empty map text marks new lines, fillers and rows without a chosen source; none of
        // them is an entry.
        if (map.empty())
            continue;
        SpotColorEntry entry;
        entry.name = GetCellValue(row, kNameColumn);
        const SpotRowKind source = GetRowKind(row);
        SpotValues v;
        ParseSpotValueText(map, v);
        if (source == SpotRowKind::Lab) {
            entry.type = kSpotLab;
            // The mask keeps the low byte, and the signed cast restores negative values: -5
            // becomes 251 and is stored in a as -5.
            entry.L = static_cast<std::uint8_t>(v[0] & 0xFF);
            entry.a = static_cast<std::int8_t>(v[1] & 0xFF);
            entry.b = static_cast<std::int8_t>(v[2] & 0xFF);
        } else if (source == SpotRowKind::Cmyk) {
            entry.type = kSpotCmyk;
            for (int i = 0; i < 4; ++i)
                entry.cmyk[i] = static_cast<std::uint8_t>(v[i] & 0xFF);
        } else if (source == SpotRowKind::Cmykrgb) {
            entry.type = kSpotCmykrgb;
            for (int i = 0; i < 7; ++i)
                entry.cmykrgb[i] = static_cast<std::uint8_t>(v[i] & 0xFF);
        } else if (source == SpotRowKind::Cmykog) {
            entry.type = kSpotCmykog;
            for (int i = 0; i < 6; ++i)
                entry.cmykog[i] = static_cast<std::uint8_t>(v[i] & 0xFF);
        } else {
            // List colours, printer inks and links are all saved by name; SetEntryRow works out
            // again which of them it is.
            entry.type = kSpotAlias;
            entry.mappedName = map;
        }
        list.Add(entry);
    }
}

// "1" is the text that a wxGrid check box cell holds when ticked.
void wxSpotGrid::GetCheckedNames(wxArrayString& names) const
{
    names.Clear();
    for (int row = 0; row < GetNumberRows(); ++row) {
        if (GetCellValue(row, kCheckColumn) == "1")
            names.Add(GetCellValue(row, kNameColumn));
    }
}

// Only ticks and never clears, so it expects freshly reset rows. An empty list of names means all
// rows; otherwise each name ticks the first row that matches it, ignoring case.
void wxSpotGrid::SetCheckedNames(const wxArrayString& names, int count)
{
    const int rows = std::min(count, GetNumberRows());
    if (names.IsEmpty()) {
        for (int row = 0; row < rows; ++row)
            SetCellValue(row, kCheckColumn, "1");
        return;
    }
    for (const wxString& name : names) {
        for (int row = 0; row < rows; ++row) {
            if (GetCellValue(row, kNameColumn).IsSameAs(name, false)) {
                SetCellValue(row, kCheckColumn, "1");
                break;
            }
        }
    }
}

// Stops at the first row without a map text, so that element k of the result belongs to row k. Any
// letter other than C, M or Y, and an empty cell too, counts as 3.
void wxSpotGrid::GetInkChannels(wxArrayInt& kinds) const
{
    kinds.Clear();
    for (int row = 0; row < GetNumberRows(); ++row) {
        if (GetCellValue(row, kMapColumn).empty())
            break;
        const wxString ink = GetCellValue(row, kInkColumn);
        kinds.Add(ink == "C" ? 0 : ink == "M" ? 1 : ink == "Y" ? 2 : 3);
    }
}

// A given kind overrides the cell. Past the end of kinds, a letter already present is kept, and an
// empty cell gets one from the colour's name, with K as the fallback.
void wxSpotGrid::SetInkColumn(const wxArrayInt& kinds, int count)
{
    const int rows = std::min(count, GetNumberRows());
    for (int row = 0; row < rows; ++row) {
        if (row < static_cast<int>(kinds.GetCount())) {
            SetCellValue(row, kInkColumn, SpotInkLetter(kinds[row]));
            continue;
        }
        if (!GetCellValue(row, kInkColumn).empty())
            continue;
        const wxString name = GetCellValue(row, kNameColumn);
        // Tests the English name, its translation and two longer names, ignoring case, so files
        // made in English also match in a translated program.
        auto is = [&](const char* ink, const char* a, const char* b) {
            return name.IsSameAs(ink, false) || name.IsSameAs(Translate(ink), false) || name.IsSameAs(a, false)
                || name.IsSameAs(b, false);
        };
        wxString letter = "K";
        if (is("Cyan", "hexachrome cyan", "process cyan"))
            letter = "C";
        else if (is("Magenta", "hexachrome magenta", "process magenta"))
            letter = "M";
        else if (is("Yellow", "hexachrome yellow", "process yellow"))
            letter = "Y";
        SetCellValue(row, kInkColumn, letter);
    }
}

// Leaves the table itself alone: the caller gets the current rows plus the file's new entries and
// can pass them to FillFromList.
void wxSpotGrid::MergeLibraryFile(SpotColorEntryArray& list, const wxString& path) const
{
    GetSpotColorList(list);
    SpotColorEntryArray loaded;
    SpotColorLibrary library;
    library.LoadEntries(ToMultiByte(path).c_str(), loaded);
    for (std::size_t i = 0; i < loaded.GetCount(); ++i) {
        bool known = false;
        // Names compare without case, and the table's entry wins over one from the file. Added
        // entries are searched too, so a name that occurs twice in the file is taken once.
        for (std::size_t j = 0; j < list.GetCount() && !known; ++j)
            known = list[j].name.IsSameAs(loaded[i].name, false);
        if (!known)
            list.Add(loaded[i]);
    }
}

// Switches between the list with check boxes and the editable table. The acceptable minimum is set
// before the column sizes, since the grid may refuse a size below it; it has to be 0 for a column
// to be hidden.
void wxSpotGrid::ShowSelectionColumns(bool selectionMode, bool inkColumn)
{
    m_bSelectionMode = selectionMode;
    m_bInkColumn = inkColumn;
    if (selectionMode) {
        SetColMinimalAcceptableWidth(inkColumn ? 18 : 0);
        SetColMinimalWidth(kCheckColumn, 18);
        SetColSize(kCheckColumn, 18);
        SetColMinimalWidth(kInkColumn, inkColumn ? 50 : 0);
        SetColSize(kInkColumn, inkColumn ? 50 : 0);
    } else {
        SetRowColours(0, true);
        SetColMinimalAcceptableWidth(0);
        SetColMinimalWidth(kCheckColumn, 0);
        SetColSize(kCheckColumn, 0);
        SetColMinimalWidth(kInkColumn, 0);
        SetColSize(kInkColumn, 0);
    }
    ApplyMapColumnWidth();
    ForceRefresh();
}

// Equal minimum and maximum heights stop a sizer from stretching the grid vertically. The width
// becomes the maximum width if one is set, otherwise it stays.
void wxSpotGrid::FitHeight()
{
    const int height = m_bSelectionMode ? 253 : 240;
    const wxSize min = GetMinSize(), max = GetMaxSize();
    SetMinSize(wxSize(min.x, height));
    SetMaxSize(wxSize(max.x, height));
    SetSize(max.x > 0 ? max.x : GetSize().x, height);
}

// Scroll requests are flags that this method carries out once and clears. They wait while there
// are ten rows or fewer, and if both are set, bottom goes first and top stays for the next call.
void wxSpotGrid::UpdateScrollbars()
{
    if (GetNumberRows() <= kDefaultRows) {
        SetScrollLineX(1);
        SetScrollLineY(1);
        if (GetNumberRows() == kDefaultRows)
            SetCellBackgroundColour(9, kInkColumn, GetCellBackgroundColour(9, kMapColumn));
        return;
    }
    SetScrollLineY(GetDefaultRowSize());
    if (m_bScrollToBottom) {
        m_bScrollToBottom = false;
        Scroll(0, GetNumberRows());
    } else if (m_bScrollToTop) {
        m_bScrollToTop = false;
        Scroll(0, 0);
    }
}

void wxSpotGrid::OnSize(wxSizeEvent& event)
{
    UpdateScrollbars();
    ApplyMapColumnWidth();
    event.Skip();
}

// Editors are children of the grid, not of its cell window, so the label height is added to the
// scrolled cell position. The row labels are 0 wide, so x needs no such shift.
wxPoint wxSpotGrid::EditorPosition(int row, int col) const
{
    int sx = 0, sy = 0;
    CalcScrolledPosition(GetColLeft(col), GetRowTop(row), &sx, &sy);
    return wxPoint(sx, GetColLabelSize() + sy);
}

// Tries "Untitled Spot Color", then the same with "-1", "-2" and so on until no row has that name.
wxString wxSpotGrid::UniqueNewName() const
{
    const wxString base = Translate("Untitled Spot Color");
    wxString name = base;
    for (int n = 1; FindRowByName(name) >= 0; ++n)
        name = base + "-" + wxString::Format("%d", n);
    return name;
}

// Called when the new line at row turns into a real one, so that the table again ends its entries
// with a free line.
void wxSpotGrid::MakeNextNewLine(int row, wxWindow* editor)
{
    const int next = row + 1;
    if (next < GetNumberRows()) {
        m_aRowKinds[static_cast<std::size_t>(next)] = SpotRowKind::NewLine;
    } else {
        // The kind is stored before the row is appended, so a repaint during AppendRows already
        // finds it.
        m_aRowKinds.push_back(SpotRowKind::NewLine);
        AppendRows(1);
        m_bScrollToBottom = true;
        ResetRow(next, false);
        UpdateScrollbars();
        ApplyMapColumnWidth();
        // Scrolling to the bottom moves the edited row under its control, which was placed before.
        // It is now the row above the last, so the control moves to 22 + 8 x 22 = 198 pixels from
        // the top.
        if (editor)
            editor->Move(editor->GetPosition().x, GetColLabelSize() + 8 * GetDefaultRowSize());
    }
    SetRowColours(next, true, kSwatchColumn);
}

// ShowEditor closes the previous control first, so at most one of the four is set. Returns null
// when none is.
wxSpotValueCtrl* wxSpotGrid::GetValueEditor() const
{
    if (m_pLabEdit)
        return m_pLabEdit;
    if (m_pCmykEdit)
        return m_pCmykEdit;
    if (m_pCmykrgbEdit)
        return m_pCmykrgbEdit;
    return m_pCmykogEdit;
}

// x is the click position in the cell window and picks the number field. A cell that has nothing
// to edit, such as the map cell of a row without a source, just gets the previous control
// committed.
void wxSpotGrid::ShowEditor(int row, int col, int x, int)
{
    if (!ValidRow(row))
        return;
    // Taken before CommitEditor clears the pointers. A click on the row whose drop-down was
    // already showing then opens its list at once.
    const int typeRow = m_pTypeChoice ? m_pTypeChoice->m_nRow : -1;
    const int linkRow = m_pLinkChoice ? m_pLinkChoice->m_nRow : -1;
    const int inkRow = m_pInkChoice ? m_pInkChoice->m_nRow : -1;
    // Put back on each way out below, so that opening a control does not count as a change.
    const bool modified = m_bModified;
    CommitEditor();
    // Read only now, because the commit may have given this row another kind.
    const SpotRowKind kind = GetRowKind(row);
    const wxPoint at = EditorPosition(row, col);
    const int width = GetColSize(col);
    const int height = GetDefaultRowSize();
    if (col == kNameColumn) {
        if (m_bSelectionMode || kind == SpotRowKind::EmptyLine) {
            m_bModified = modified;
            return;
        }
        m_pNameEdit = new wxSpotNameEditCtrl(this, this, wxID_ANY, wxString(), at, wxSize(width, height));
        if (kind == SpotRowKind::NewLine) {
            // The control gets the numbered name while the cell holds the plain one; CommitEditor
            // later writes the control's text into the cell.
            const wxString unique = UniqueNewName();
            m_pNameEdit->SetValue(unique);
            SetCellValue(row, kNameColumn, Translate("Untitled Spot Color"));
            SetRowKind(row, SpotRowKind::Select);
            MakeNextNewLine(row, m_pNameEdit);
        } else {
            m_pNameEdit->SetValue(GetCellValue(row, kNameColumn));
        }
        m_pNameEdit->Show();
        m_pNameEdit->SetFocus();
        m_pNameEdit->m_nRow = row;
        // Set after the row number, since CommitEditor trusts m_nRow once the control is marked
        // open.
        m_pNameEdit->m_bOpen = true;
    } else if (col == kSourceColumn) {
        if (kind == SpotRowKind::EmptyLine || (kind == SpotRowKind::NewLine && m_bSelectionMode)) {
            m_bModified = modified;
            return;
        }
        m_pTypeChoice = new wxSpotTypeChoiceCtrl(
            this, this, wxSpotTypeChoiceCtrl::kSourceChoiceId, at, wxSize(width, height - 1), 0, "choice");
        // Choosing a source on the new line creates the colour too, so it needs a name and a fresh
        // line below it.
        if (kind == SpotRowKind::NewLine) {
            SetCellValue(row, kNameColumn, UniqueNewName());
            SetRowKind(row, SpotRowKind::Select);
            MakeNextNewLine(row, m_pTypeChoice);
        }
        m_pTypeChoice->FillTypeList(m_bSelectionMode);
        m_pTypeChoice->SelectKind(GetRowKind(row));
        m_pTypeChoice->Refresh();
        m_pTypeChoice->Show();
        m_pTypeChoice->GetChoice()->SetFocus();
        if (row == typeRow)
            m_pTypeChoice->ShowPopup();
        m_pTypeChoice->m_nRow = row;
        m_pTypeChoice->m_bOpen = true;
    } else if (col == kMapColumn && SpotValueFieldCount(kind) > 0) {
        const wxSize size(width, height);
        wxSpotValueCtrl* editor = nullptr;
        if (kind == SpotRowKind::Lab)
            editor = m_pLabEdit = new wxSpotValueLabCtrl(this, this, row, wxID_ANY, at, size);
        else if (kind == SpotRowKind::Cmyk)
            editor = m_pCmykEdit = new wxSpotValueCmykCtrl(this, this, row, wxID_ANY, at, size);
        else if (kind == SpotRowKind::Cmykrgb)
            editor = m_pCmykrgbEdit = new wxSpotValueCmykrgbCtrl(this, this, row, wxID_ANY, at, size);
        else
            editor = m_pCmykogEdit = new wxSpotValueCmykogCtrl(this, this, row, wxID_ANY, at, size);
        editor->Refresh();
        editor->SetValueText(GetCellValue(row, kMapColumn));
        // The text now lives in the control. Until CommitEditor writes it back, the cell is empty
        // and nothing shows behind the fields.
        SetCellValue(row, kMapColumn, wxString());
        editor->Show();
        int scrolledX = 0, unused = 0;
        CalcUnscrolledPosition(x, 0, &scrolledX, &unused);
        const int d = scrolledX - GetColLeft(col);
        // Counts the sevenths left of the click. With a width of 210 and d = 65, the limits 30 and
        // 60 are passed and 90 is not, so field 3 gets the focus.
        int field = 1;
        for (int j = 1; j < editor->GetFieldCount(); ++j) {
            if (d >= j * width / 7)
                ++field;
        }
        editor->FocusField(field);
    } else if (col == kMapColumn && GetNameList(kind) && !GetNameList(kind)->IsEmpty()) {
        const SpotNameEntryArray* list = GetNameList(kind);
        // Stays at the first name when the cell is empty or its name is not in the list.
        int start = 0;
        const wxString current = GetCellValue(row, kMapColumn);
        for (std::size_t i = 0; i < list->GetCount() && !current.empty(); ++i) {
            if ((*list)[i].name == current) {
                start = static_cast<int>(i);
                break;
            }
        }
        int itemHeight = 0;
        GetTextExtent("dummy", nullptr, &itemHeight);
        ++itemHeight;
        const int count = static_cast<int>(list->GetCount());
        // The panel is as tall as its names but at most 10 pixels taller than the grid: with 16
        // pixels a name and a grid of 240, 12 names take 192 and 20 names are held to 250.
        const int listHeight = count * itemHeight < GetSize().y + 10 ? count * itemHeight : GetSize().y + 10;
        // Blocks the table while the panel is open. The panel is normally a child of the grid's
        // parent, so it stays usable; CommitEditor enables the grid again.
        Enable(false);
        wxWindow* parent = GetParent() ? GetParent() : this;
        const wxPoint gridAt = GetPosition();
        m_pNamePanel = new wxSpotInternalPanelCtrl(parent, this, list, start, EditorPosition(row, col).y + 5, wxID_ANY,
            wxPoint(gridAt.x + GetSize().x - 200, gridAt.y - 5), wxSize(200, listHeight));
        m_pNamePanel->Refresh();
        m_pNamePanel->Show();
        m_pNamePanel->Raise();
        m_pNamePanel->m_pChooser->SetFocus();
        m_pNamePanel->m_nRow = row;
        m_pNamePanel->m_bOpen = true;
    } else if (col == kMapColumn && kind == SpotRowKind::Link) {
        m_pLinkChoice = new wxSpotTypeChoiceCtrl(this, this, wxID_ANY, at, wxSize(width, height - 1), 0, "choice");
        if (m_bSelectionMode)
            m_pLinkChoice->SetSpotColorList(m_aSpotColors);
        m_pLinkChoice->FillLinkList();
        m_pLinkChoice->SelectString(GetCellValue(row, kMapColumn));
        m_pLinkChoice->Refresh();
        m_pLinkChoice->Show();
        m_pLinkChoice->GetChoice()->SetFocus();
        if (row == linkRow)
            m_pLinkChoice->ShowPopup();
        m_pLinkChoice->m_nRow = row;
        m_pLinkChoice->m_bOpen = true;
    } else if (col == kInkColumn) {
        if (kind == SpotRowKind::EmptyLine || (kind == SpotRowKind::NewLine && m_bSelectionMode)) {
            m_bModified = modified;
            return;
        }
        m_pInkChoice = new wxSpotTypeChoiceCtrl(
            this, this, wxSpotTypeChoiceCtrl::kInkChoiceId, at, wxSize(width, height - 1), 0, "choice");
        m_pInkChoice->FillInkLetters();
        m_pInkChoice->SelectString(GetCellValue(row, kInkColumn));
        m_pInkChoice->Refresh();
        m_pInkChoice->Show();
        m_pInkChoice->GetChoice()->SetFocus();
        if (row == inkRow)
            m_pInkChoice->ShowPopup();
        m_pInkChoice->m_nRow = row;
        m_pInkChoice->m_bOpen = true;
    }
    m_bModified = modified;
}

// Writes each open control's content into its row, destroys the control and clears its pointer.
// Does no harm when nothing is open, so handlers call it freely before they touch rows.
void wxSpotGrid::CommitEditor()
{
    Enable(true);
    if (m_pNameEdit) {
        if (m_pNameEdit->m_bOpen && ValidRow(m_pNameEdit->m_nRow)) {
            const int row = m_pNameEdit->m_nRow;
            const wxString typed = m_pNameEdit->GetValue();
            const wxString base = typed.empty() ? Translate("Untitled Spot Color") : typed;
            wxString name = typed;
            // The typed name is tried first, then numbered ones: "Red" becomes "Red-1" if another
            // row is called "Red". An empty input clashes with any other row without a name and
            // then becomes "Untitled Spot Color-1".
            for (int n = 1;; ++n) {
                bool clash = false;
                for (int r = 0; r < GetNumberRows() && !clash; ++r)
                    clash = r != row && GetCellValue(r, kNameColumn) == name;
                if (!clash)
                    break;
                name = base + "-" + wxString::Format("%d", n);
            }
            const SpotRowKind kind = GetRowKind(row);
            const wxString oldName = GetCellValue(row, kNameColumn);
            // Links store their target by name, so a rename of a Lab or CMYK row is carried into
            // them. The old name has to be read before the cell is overwritten.
            if (kind == SpotRowKind::Lab || kind == SpotRowKind::Cmyk) {
                for (int r = 0; r < GetNumberRows(); ++r) {
                    if (GetRowKind(r) == SpotRowKind::Link && GetCellValue(r, kMapColumn) == oldName)
                        SetCellValue(r, kMapColumn, name);
                }
            }
            SetCellValue(row, kNameColumn, name);
        }
        m_pNameEdit->m_bOpen = false;
        m_pNameEdit->Destroy();
        m_pNameEdit = nullptr;
    }
    if (m_pInkChoice) {
        if (m_pInkChoice->m_bOpen && ValidRow(m_pInkChoice->m_nRow))
            SetCellValue(m_pInkChoice->m_nRow, kInkColumn, m_pInkChoice->GetStringSelection());
        m_pInkChoice->m_bOpen = false;
        m_pInkChoice->Destroy();
        m_pInkChoice = nullptr;
    }
    if (m_pTypeChoice) {
        const int row = m_pTypeChoice->m_nRow;
        SpotRowKind chosen = SpotRowKind::Select;
        // Picking the kind the row already has changes nothing, so its values survive.
        if (m_pTypeChoice->m_bOpen && ValidRow(row) && m_pTypeChoice->GetKindSelection(chosen)
            && chosen != GetRowKind(row)) {
            const SpotRowKind kind = GetRowKind(row);
            const SpotNameEntryArray* list = GetNameList(chosen);
            if (!(list && list->IsEmpty())) {
                // A row that gives up its own numbers can no longer lend a colour, so the links to
                // it are removed.
                if (SpotValueFieldCount(kind) > 0 && SpotValueFieldCount(chosen) == 0)
                    RemoveLinksTo(GetCellValue(row, kNameColumn));
            }
            SetRowKind(row, chosen);
            // These kinds have no value yet. The empty map text keeps the row out of
            // GetSpotColorList until one is picked.
            if (chosen == SpotRowKind::Unknown || chosen == SpotRowKind::Select || chosen == SpotRowKind::Link) {
                SetCellValue(row, kMapColumn, wxString());
                SetCellBackgroundColour(row, kSwatchColumn, kGrey);
            } else if (chosen == SpotRowKind::Lab) {
                // Value kinds start with one zero per field; the extra blanks do not matter to
                // ParseSpotValueText.
                SetCellValue(row, kMapColumn, "  0    0    0");
                SetCellBackgroundColour(row, kSwatchColumn, *wxBLACK);
            } else if (chosen == SpotRowKind::Cmyk) {
                SetCellValue(row, kMapColumn, "  0   0   0   0");
                SetCellBackgroundColour(row, kSwatchColumn, kGrey);
            } else if (chosen == SpotRowKind::Cmykrgb) {
                SetCellValue(row, kMapColumn, "  0   0   0   0   0   0   0");
                SetCellBackgroundColour(row, kSwatchColumn, *wxWHITE);
            } else if (chosen == SpotRowKind::Cmykog) {
                SetCellValue(row, kMapColumn, "   0   0   0   0   0   0");
                SetCellBackgroundColour(row, kSwatchColumn, *wxWHITE);
            } else if (list && !list->IsEmpty()) {
                // A list kind starts with the list's first name, so the row is complete even if
                // the user picks nothing further.
                SetCellValue(row, kMapColumn, (*list)[0].name);
                SetCellBackgroundColour(row, kSwatchColumn, (*list)[0].Colour());
            }
        }
        m_pTypeChoice->m_bOpen = false;
        m_pTypeChoice->Destroy();
        m_pTypeChoice = nullptr;
    }
    for (wxSpotValueCtrl* editor :
        { static_cast<wxSpotValueCtrl*>(m_pLabEdit), static_cast<wxSpotValueCtrl*>(m_pCmykEdit),
            static_cast<wxSpotValueCtrl*>(m_pCmykrgbEdit), static_cast<wxSpotValueCtrl*>(m_pCmykogEdit) }) {
        if (!editor)
            continue;
        const int row = editor->m_nRow;
        if (ValidRow(row)) {
            const wxString text = editor->GetValueText();
            SetCellValue(row, kMapColumn, text);
            const wxColour swatch = ValueTextColour(GetRowKind(row), text);
            SetCellBackgroundColour(row, kSwatchColumn, swatch);
            const wxString name = GetCellValue(row, kNameColumn);
            // Links show the colour of their target, so they follow each change of its numbers.
            for (int r = 0; r < GetNumberRows(); ++r) {
                if (GetRowKind(r) == SpotRowKind::Link && GetCellValue(r, kMapColumn) == name)
                    SetCellBackgroundColour(r, kSwatchColumn, swatch);
            }
        }
        editor->Destroy();
    }
    // The loop worked on copies of the pointers, so the members are cleared here; otherwise the
    // next commit would use destroyed controls.
    m_pLabEdit = nullptr;
    m_pCmykEdit = nullptr;
    m_pCmykrgbEdit = nullptr;
    m_pCmykogEdit = nullptr;
    if (m_pNamePanel) {
        if (m_pNamePanel->m_bOpen && ValidRow(m_pNamePanel->m_nRow)) {
            SetCellValue(m_pNamePanel->m_nRow, kMapColumn, m_pNamePanel->GetSelectedName());
            SetCellBackgroundColour(m_pNamePanel->m_nRow, kSwatchColumn, m_pNamePanel->GetSelectedColour());
        }
        m_pNamePanel->Hide();
        m_pNamePanel->m_bOpen = false;
        m_pNamePanel->Destroy();
        m_pNamePanel = nullptr;
    }
    if (m_pLinkChoice) {
        const int row = m_pLinkChoice->m_nRow;
        if (ValidRow(row)) {
            const wxString chosen = m_pLinkChoice->GetStringSelection();
            SetCellValue(row, kMapColumn, chosen);
            // The target's row already shows its colour, so that swatch is copied. m_aSpotColors
            // is consulted only if no row has the name, and without a match there the swatch
            // stays.
            const int source = FindRowByName(chosen);
            if (source >= 0) {
                SetCellBackgroundColour(row, kSwatchColumn, GetCellBackgroundColour(source, kSwatchColumn));
            } else {
                const int index = m_aSpotColors.Index(chosen);
                if (index >= 0) {
                    const SpotColorEntry& entry = m_aSpotColors[static_cast<std::size_t>(index)];
                    std::uint8_t r, g, b;
                    if (entry.type == kSpotCmyk)
                        CmykToRgb(PercentToByte(entry.cmyk[0]), PercentToByte(entry.cmyk[1]),
                            PercentToByte(entry.cmyk[2]), PercentToByte(entry.cmyk[3]), r, g, b);
                    else
                        LabToRgb(entry.L, entry.a, entry.b, r, g, b);
                    SetCellBackgroundColour(row, kSwatchColumn, wxColour(r, g, b));
                }
            }
        }
        m_pLinkChoice->m_bOpen = false;
        m_pLinkChoice->Destroy();
        m_pLinkChoice = nullptr;
    }
    UpdateScrollbars();
    ForceRefresh();
}

// Moves on from the field just finished, counted from 1, to the next. After the last one, for CMYK
// field 4, it only commits.
void wxSpotGrid::ShowValueField(int row, int col, int field)
{
    CommitEditor();
    if (!ValidRow(row))
        return;
    const int last = SpotValueFieldCount(GetRowKind(row));
    if (field < 1 || field >= last)
        return;
    int sx = 0, sy = 0;
    CalcScrolledPosition(GetColLeft(col), 0, &sx, &sy);
    // Builds a click position inside the next field. With a width of 210 and field 2, the offset 2
    // x 31 = 62 lies past the limit at 60, so ShowEditor picks field 3. The + 1 makes up for the
    // rounded division.
    ShowEditor(row, col, field * (GetColSize(col) / 7 + 1) + sx, 0);
}

void wxSpotGrid::DeleteRow(int row)
{
    if (!ValidRow(row))
        return;
    m_bScrollToTop = true;
    // Needed for RemoveLinksTo after the row is gone.
    const wxString name = GetCellValue(row, kNameColumn);
    DeleteRows(row, 1);
    // Removes the kind at the same index, so that later rows keep theirs.
    m_aRowKinds.erase(m_aRowKinds.begin() + row);
    UpdateScrollbars();
    // Each link removed this way comes back through DeleteRow, which in turn removes links to that
    // link. It ends because every step takes away a row.
    RemoveLinksTo(name);
    if (GetNumberRows() < kDefaultRows) {
        // Replaces the lost row with a grey filler at the end.
        m_aRowKinds.push_back(SpotRowKind::EmptyLine);
        AppendRows(1);
        const int last = GetNumberRows() - 1;
        ResetRow(last, true);
    }
    UpdateScrollbars();
    ApplyMapColumnWidth();
    m_bModified = true;
}

void wxSpotGrid::RemoveLinksTo(const wxString& name)
{
    for (int row = 0; row < GetNumberRows();) {
        if (GetRowKind(row) == SpotRowKind::Link && GetCellValue(row, kMapColumn) == name) {
            DeleteRow(row);
            UpdateScrollbars();
            // The next row has moved up to this index, so it is tested before going on.
            continue;
        }
        ++row;
    }
}

// The button is usable once at least one row has a real source. It is looked up from the grid's
// grandparent; if that or the button is not there, nothing happens.
void wxSpotGrid::UpdateAddButton()
{
    bool any = false;
    for (SpotRowKind kind : m_aRowKinds) {
        if (kind != SpotRowKind::EmptyLine && kind != SpotRowKind::NewLine && kind != SpotRowKind::Unknown
            && kind != SpotRowKind::Select)
            any = true;
    }
    wxWindow* page = GetParent() ? GetParent()->GetParent() : nullptr;
    if (wxWindow* button = page ? page->FindWindow(kAddButtonId) : nullptr)
        button->Enable(any);
}

void wxSpotGrid::OnCellLeftClick(wxGridEvent& event)
{
    const int col = event.GetCol();
    // Runs from the name to the ink column; a click on the check box or the swatch only closes the
    // open control.
    if (col >= kNameColumn && col <= kInkColumn) {
        const wxPoint at = event.GetPosition();
        ShowEditor(event.GetRow(), col, at.x, at.y);
    } else {
        CommitEditor();
    }
    UpdateScrollbars();
    // Only check cells pass the click on, so the grid's own handling can work the check box. For
    // the other columns it stops here, as their controls are already open.
    if (col == kCheckColumn) {
        SetGridCursor(event.GetRow(), col);
        event.Skip();
    }
}

void wxSpotGrid::OnCellRightClick(wxGridEvent& event)
{
    if (m_bSelectionMode)
        return;
    CommitEditor();
    const int row = event.GetRow();
    // Fillers and the new line hold no colour, so there is nothing to delete.
    if (!ValidRow(row) || GetRowKind(row) == SpotRowKind::EmptyLine || GetRowKind(row) == SpotRowKind::NewLine)
        return;
    // The menu command does not say which row was clicked, so the row is kept for OnDeleteMenu.
    m_nMenuRow = row;
    PopupMenu(m_pPopupMenu.get(), event.GetPosition());
}

// Bound to every menu id, which works because the popup has Delete as its sole item. Another item
// would need a check of the id here.
void wxSpotGrid::OnDeleteMenu(wxCommandEvent&)
{
    DeleteRow(m_nMenuRow);
    UpdateAddButton();
}

// Keeps at least one row ticked: clearing the last tick sets it again in the same row.
void wxSpotGrid::OnCellChange(wxGridEvent& event)
{
    UpdateScrollbars();
    if (event.GetCol() != kCheckColumn)
        return;
    int checked = 0;
    for (int row = 0; row < GetNumberRows() && checked < 2; ++row) {
        if (GetCellValue(row, kCheckColumn) == "1")
            ++checked;
    }
    if (checked == 0)
        SetCellValue(event.GetRow(), kCheckColumn, "1");
    event.Skip();
}

void wxSpotGrid::OnMouse(wxMouseEvent& event)
{
    // While a name is being typed, its control is redrawn on each mouse event and the tooltip
    // logic is left out.
    if (m_pNameEdit && m_pNameEdit->IsShown()) {
        m_pNameEdit->Refresh(true);
        event.Skip();
        return;
    }
    if (event.Entering())
        Refresh();
    if (event.Leaving()) {
        // Forgets the last cell, so that coming back to it shows the tooltip again.
        m_nTipCol = m_nTipRow = -1;
        GetGridWindow()->UnsetToolTip();
        Refresh();
    }
    if (event.Moving() || event.Dragging()) {
        int ux = 0, uy = 0;
        CalcUnscrolledPosition(event.GetX(), event.GetY(), &ux, &uy);
        const int col = XToCol(ux);
        const int row = YToRow(uy);
        // Works only when the pointer enters another cell; positions outside the rows or columns
        // give a negative index and are passed over. Name cells show their full text, which may be
        // cut off in the cell.
        if ((col != m_nTipCol || row != m_nTipRow) && col >= 0 && row >= 0) {
            m_nTipCol = col;
            m_nTipRow = row;
            const wxString text = GetCellValue(row, col);
            if (col == kNameColumn && !text.empty())
                GetGridWindow()->SetToolTip(text);
            else
                GetGridWindow()->UnsetToolTip();
        }
    }
    event.Skip();
}

// Controls sit at a fixed position and would not follow their row, so they are committed before
// the view moves.
void wxSpotGrid::OnScroll(wxScrollWinEvent& event)
{
    CommitEditor();
    SetFocus();
    event.Skip();
}

void wxSpotGrid::OnEditDone(wxCommandEvent&)
{
    CommitEditor();
    UpdateAddButton();
}

void wxSpotGrid::OnNextValueField(wxCommandEvent& event)
{
    // Row and field share one number, row x 10 + field: 123 means row 12, field 3. One digit is
    // enough, as there are at most seven fields.
    const long code = event.GetExtraLong();
    ShowValueField(static_cast<int>(code / 10), kMapColumn, static_cast<int>(code % 10));
}

// Commits first, so that a listener who asks GetInkChannels sees the new letter. The event is sent
// on under the grid's own id and queued, so it is handled after this method has returned.
void wxSpotGrid::OnInkChanged(wxCommandEvent&)
{
    CommitEditor();
    wxCommandEvent changed(SpotGridInkChangedEvent, kWindowId);
    changed.SetEventObject(this);
    GetEventHandler()->AddPendingEvent(changed);
}
