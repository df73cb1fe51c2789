/*
 * Draws, scrolls, selects, edits and previews the rows of a tree list inside a scrolled window.
 * Changes to the tree mark the row positions stale; CalculatePositions rebuilds the flat list of
 * shown rows on demand or at idle time, and hit testing, keyboard movement and painting work from
 * that list. Painting goes through an off-screen picture kept as a ring, so a scroll draws just
 * the strip that came into view, while Refresh collects the areas to draw again. Thumbnails are
 * decoded by a loader's threads and handed back to the window through queued calls, matched by
 * serial number. User actions leave as tree events sent to the owning control, and handlers may
 * veto them or delete rows. The small text field at the end handles renaming and reports back
 * through AcceptRename and RenameFieldGone.
 */
#include "joblist/TreeListCtrl.h"

#include "Platform/textdraw/CellClip.h"
#include "Platform/textdraw/LaidOutText.h"
#include "Platform/thumbnail/ScaledJpeg.h"
#include "controls/QELTextValidator.h"
#include "core/FolderHelpers.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/settings.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

namespace qel {

namespace {

// Highlight colours of selected rows: the first while the list has the focus and for the drop
// target of a drag, the second while the focus is elsewhere.
const wxColour kSelectionFocused(104, 147, 217);
const wxColour kSelectionUnfocused(164, 189, 232);
const wxColour kMarkerColour(80, 80, 80);
// A drag begins once this time has run out since the first move with the button down and at least
// three moves were counted, so a shaky click stays a click.
constexpr int kDragDelayMs = 250;
// Letters typed within this time of each other extend one search text; after a longer pause the
// next letter starts a new one.
constexpr int kFindDelayMs = 500;
// Refreshed areas kept apart until the next paint; beyond them the paint draws every row again.
constexpr size_t kMaxRefreshedAreas = 64;
// Threads that read thumbnails: enough to keep up with a flick, few enough to leave the GUI thread its core.
constexpr unsigned kThumbnailThreads = 2;

// The preview column's cell holds the path of the picture file. It is copied into a string of its
// own because the view returned by Text ends with the next change of the row's cells.
std::string ThumbnailPathOf(const wxTreeListNode* node)
{
    return std::string(node->texts.Text(static_cast<size_t>(kTreeListPreviewColumnId)));
}

// Builds a wxImage from decoded pixels, or an invalid image when the buffer does not match the
// dimensions. Callers test IsOk to tell a picture from a failed decode.
wxImage ImageOf(const ThumbnailPixels& pixels)
{
    wxImage image(pixels.width, pixels.height, false);
    // The copy below takes its length from the source buffer, so the size must match exactly
    // first: a 64 x 48 picture needs 64 * 48 * 3 = 9216 bytes.
    if (!image.IsOk() || pixels.rgb.size() != static_cast<size_t>(pixels.width) * pixels.height * 3)
        return wxImage();
    std::memcpy(image.GetData(), pixels.rgb.data(), pixels.rgb.size());
    // Alpha is one byte a pixel against three of colour. With another length, such as none for an
    // opaque picture, the image stays without an alpha channel.
    if (pixels.alpha.size() * 3 == pixels.rgb.size()) {
        image.SetAlpha();
        std::memcpy(image.GetAlpha(), pixels.alpha.data(), pixels.alpha.size());
    }
    return image;
}

// Draws a cell's text. The toolkit's DrawText measures every text it draws again to track the drawn area,
// which nobody here reads and which cost as much as the drawing itself; single-line texts go straight to the
// graphics context (the same drawing call, in the font and colour the DC holds).
// Cell texts laid out in the normal and the bold font, drawn again without laying them out again; shared by the
// lists (the GUI thread's alone), each starts afresh when the font it was made for changes.
platform::LaidOutTexts& LaidOutCellTexts(bool bold)
{
    // Index 0 is the normal font, 1 the bold one. With a single set, a list mixing normal and bold
    // rows would throw its laid-out texts away at each change of font.
    static platform::LaidOutTexts texts[2];
    return texts[bold ? 1 : 0];
}

// A cell's text in the dc's font and text colour; each text is laid out once per font, not at every paint.
void DrawCellText(wxDC& dc, platform::LaidOutTexts& laidOut, const wxString& text, int x, int y)
{
    wxGraphicsContext* context = dc.GetGraphicsContext();
    // The short way covers one-line texts on a transparent background. An opaque background, a
    // line break, an empty text or a dc without a graphics context goes through the toolkit's
    // DrawText.
    if (!context || text.empty() || dc.GetBackgroundMode() != wxBRUSHSTYLE_TRANSPARENT
        || text.find('\n') != wxString::npos) {
        dc.DrawText(text, x, y);
        return;
    }
    if (!laidOut.Draw(*context, dc.GetFont(), dc.GetTextForeground(), text, x, y))
        context->DrawText(text, x, y);
}

// The dc makes a font of its graphics context at every font or text colour set, also the one it has: a cell sets
// only what changes.
void UseFont(wxDC& dc, const wxFont& font)
{
    // PaintItem sets the row's font through here and puts the normal one back at its end, so a run
    // of normal rows makes no new font.
    if (!dc.GetFont().IsSameAs(font))
        dc.SetFont(font);
}

void UseTextColour(wxDC& dc, const wxColour& colour)
{
    if (dc.GetTextForeground() != colour)
        dc.SetTextForeground(colour);
}

} // namespace

// Border flags are taken out of the style given to the base window, and both scroll directions and
// all key presses are asked for whatever the caller passed.
wxTreeListMainWindow::wxTreeListMainWindow(wxTreeListCtrl* parent, wxWindowID id, long style)
    : wxScrolledWindow(parent, id, wxDefaultPosition, wxDefaultSize,
        (style & ~wxBORDER_MASK) | wxHSCROLL | wxVSCROLL | wxWANTS_CHARS, "wxtreelistmainwindow")
    , m_owner(parent)
    , m_dragTimer(this)
    , m_findTimer(this)
{
    SetWindowStyleFlag((style & ~wxBORDER_MASK) | wxHSCROLL | wxVSCROLL | wxWANTS_CHARS);
    // With this style the toolkit does not erase the background before a paint, which avoids
    // flicker. In return OnPaint must cover the whole area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxScrolledWindow::SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    // Both fonts must be set before CalculateLineHeight, which measures the normal one.
    m_normalFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_boldFont = m_normalFont.Bold();
    CalculateLineHeight();
    Bind(wxEVT_PAINT, &wxTreeListMainWindow::OnPaint, this);
    for (const auto& type :
        std::initializer_list<wxEventTypeTag<wxMouseEvent>> { wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK,
            wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
            wxEVT_RIGHT_DCLICK, wxEVT_MOTION, wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL })
        Bind(type, &wxTreeListMainWindow::OnMouse, this);
    Bind(wxEVT_CHAR, &wxTreeListMainWindow::OnChar, this);
    Bind(wxEVT_SET_FOCUS, &wxTreeListMainWindow::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &wxTreeListMainWindow::OnKillFocus, this);
    Bind(wxEVT_IDLE, &wxTreeListMainWindow::OnIdle, this);
    Bind(wxEVT_SIZE, &wxTreeListMainWindow::OnSize, this);
    // Both timers belong to this window, so the handler is bound to the drag timer's id. The find
    // timer has no handler here: OnChar merely asks whether it is still running.
    Bind(wxEVT_TIMER, &wxTreeListMainWindow::OnDragTimer, this, m_dragTimer.GetId());
    // Scroll events pass through OnScroll so that the header can follow a sideways move.
    for (const auto& type : std::initializer_list<wxEventTypeTag<wxScrollWinEvent>> { wxEVT_SCROLLWIN_TOP,
             wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP,
             wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE })
        Bind(type, &wxTreeListMainWindow::OnScroll, this);
}

wxTreeListMainWindow::~wxTreeListMainWindow()
{
    // The workers stop before anything they report to goes; pictures they already announced are dropped with
    // this window's queued calls.
    m_thumbnailLoader.reset();
    // The timers stop before the tree goes. DeleteRoot then frees the nodes while the members of
    // this window, which each node was given a pointer to, are still alive.
    m_dragTimer.Stop();
    m_findTimer.Stop();
    DeleteRoot();
}

// Reports every item and then frees the tree. No node is freed until the last event was sent, so a
// handler may still look at other nodes. Without a root nothing happens.
void wxTreeListMainWindow::DeleteRoot()
{
    if (!m_root)
        return;
    // Raise a delete event per item (the job list frees its records on them), then free the tree.
    std::vector<wxTreeListNode*> stack { m_root.get() };
    // A stack in place of recursion, so a deep tree costs no call depth. A parent is reported
    // before its children.
    while (!stack.empty()) {
        wxTreeListNode* node = stack.back();
        stack.pop_back();
        for (auto& child : node->children)
            stack.push_back(child.get());
        // An owner that is itself being destroyed gets no more events; the nodes are freed all the
        // same.
        if (m_owner && !m_owner->IsBeingDeleted())
            SendTreeEvent(wxEVT_TREE_DELETE_ITEM, node);
    }
    // These are plain pointers into the tree, so they are cleared before the nodes go.
    // ClearRowCache follows because m_rows still holds the old addresses until the next
    // calculation.
    m_current = m_shiftAnchor = m_editItem = m_selectedItem = m_dropTarget = nullptr;
    m_root.reset();
    ClearRowCache();
}

// ----- fonts, colours, heights -------------------------------------------------------------------

int wxTreeListMainWindow::TextWidth(wxDC& dc, const wxString& text, bool bold)
{
    // The width is looked up by text and boldness alone. The caller must therefore have set the
    // matching font in the dc, or a wrong width would be remembered for later calls.
    auto& widths = m_textWidths[bold ? 1 : 0];
    const auto found = widths.find(text);
    if (found != widths.end())
        return found->second;
    // The table is emptied as a whole when full. That bounds its memory without keeping an order
    // of use, and the texts on screen are soon measured again.
    if (widths.size() >= kMaxKnownTextWidths)
        widths.clear();
    const int width = dc.GetTextExtent(text).x;
    widths.emplace(text, width);
    return width;
}

bool wxTreeListMainWindow::SetFont(const wxFont& font)
{
    // Known widths belong to the old font. Raising the generation also makes each row cut its
    // texts anew at its next paint, as ShownCellsOf compares the number.
    for (auto& widths : m_textWidths)
        widths.clear();
    ++m_shownCellsGeneration;
    wxScrolledWindow::SetFont(font);
    m_normalFont = font;
    m_boldFont = font.Bold();
    CalculateLineHeight();
    MarkDirty();
    return true;
}

bool wxTreeListMainWindow::SetBackgroundColour(const wxColour& colour)
{
    const bool changed = wxScrolledWindow::SetBackgroundColour(colour);
    Refresh();
    return changed;
}

bool wxTreeListMainWindow::SetForegroundColour(const wxColour& colour)
{
    const bool changed = wxScrolledWindow::SetForegroundColour(colour);
    Refresh();
    return changed;
}

int wxTreeListMainWindow::GetPreviewSize() const
{
    return m_owner ? m_owner->GetPreviewSize() : 0;
}

// Turns a display position into a column id. With m_columnOrder {0, 3, 1}, position 1 gives id 3.
// A position outside the order comes back unchanged, so an empty order means that ids and
// positions are the same.
int wxTreeListMainWindow::ColumnIdAt(int position) const
{
    if (position >= 0 && static_cast<size_t>(position) < m_columnOrder.size())
        return m_columnOrder[static_cast<size_t>(position)];
    return position;
}

// The reverse of ColumnIdAt, but without its fallback: an id that is not in the order gives -1,
// also when the order is empty.
int wxTreeListMainWindow::PositionOfColumnId(int columnId) const
{
    for (size_t p = 0; p < m_columnOrder.size(); ++p) {
        if (m_columnOrder[p] == columnId)
            return static_cast<int>(p);
    }
    return -1;
}

// Decides the row height as well as whether pictures are read. Lists of up to two columns have no
// preview, and an id missing from the order is looked for at position 0.
bool wxTreeListMainWindow::IsPreviewColumnShown() const
{
    if (!m_header || m_header->GetColumnCount() <= 2)
        return false;
    int position = PositionOfColumnId(kTreeListPreviewColumnId);
    if (position < 0)
        position = 0;
    return m_header->GetColumn(position).IsShown();
}

// Derives the row height from the normal font. A height of 20 including the spacing becomes 22,
// and 40 becomes 44, since from 30 up a tenth is added instead of 2. A preview of 64 raises the
// result to at least 66.
void wxTreeListMainWindow::CalculateLineHeight()
{
    wxClientDC dc(this);
    dc.SetFont(m_normalFont);
    m_textHeight = dc.GetCharHeight();
    int height = m_textHeight + m_lineSpacing;
    height += height >= 30 ? height / 10 : 2;
    if (IsPreviewColumnShown())
        height = std::max(height, GetPreviewSize() + 2);
    m_lineHeight = height;
}

// The node is ignored on purpose: all rows share one height. HitTest and PaintRows find a row by
// dividing by it, so rows of differing heights would break both.
int wxTreeListMainWindow::GetLineHeight(const wxTreeListNode*) const
{
    if (IsPreviewColumnShown())
        return GetPreviewSize() + 1;
    return m_lineHeight;
}

// ----- tree --------------------------------------------------------------------------------------

wxTreeListNode* wxTreeListMainWindow::AddRoot(const wxString& text, wxTreeItemData* data)
{
    // Without a header the root still gets one cell, room for its label.
    const size_t columns = m_header ? static_cast<size_t>(m_header->GetColumnCount()) : 1;
    m_root = std::make_unique<wxTreeListNode>(this, nullptr, columns);
    if (m_mainColumn >= 0)
        m_root->texts.Set(static_cast<size_t>(m_mainColumn), std::string_view(text.utf8_str()));
    if (data) {
        // From here the node owns the data object, and the object learns the item it belongs to.
        data->SetId(wxTreeItemId(m_root.get()));
        m_root->data.reset(data);
    }
    if (GetWindowStyleFlag() & TL_HIDE_ROOT) {
        // A hidden root has no button to open it, so it starts open, and Collapse refuses to close
        // it.
        m_root->hasChildrenMark = true;
        m_root->collapsed = false;
    }
    MarkDirty();
    ClearRowCache();
    return m_root.get();
}

// Adds a row as the last child of parent, which must not be null, and takes ownership of data. The
// cheap path through NoteRowAppendedAtEnd keeps the picture drawn so far; any other place in the
// tree discards the row positions.
wxTreeListNode* wxTreeListMainWindow::AppendItem(wxTreeListNode* parent, const wxString& text, wxTreeItemData* data)
{
    const size_t columns = m_header ? static_cast<size_t>(m_header->GetColumnCount()) : 1;
    auto node = std::make_unique<wxTreeListNode>(this, parent, 0);
    // The row's cells are made in one block with its label in place, not made empty and then grown.
    const wxScopedCharBuffer label = text.utf8_str();
    // The member vector is reused from row to row to save an allocation. Its views point at the
    // empty text or into label, so label has to live until Assign has copied them.
    m_appendCells.assign(columns, std::string_view());
    if (m_mainColumn >= 0 && static_cast<size_t>(m_mainColumn) < columns)
        m_appendCells[static_cast<size_t>(m_mainColumn)] = std::string_view(label.data(), label.length());
    // When the texts do not fit a block the row still gets its full number of cells, all empty,
    // rather than none.
    if (!node->texts.Assign(m_appendCells.data(), m_appendCells.size()))
        node->texts.Resize(columns);
    if (data) {
        // The node now owns the data, which must know its item before anyone asks it.
        data->SetId(wxTreeItemId(node.get()));
        node->data.reset(data);
    }
    wxTreeListNode* raw = node.get();
    // A top-level row under the hidden root comes after every row shown: the rows above it stay where they
    // were, and only what lies below the last of them is drawn again.
    if (parent == m_root.get() && (GetWindowStyleFlag() & TL_HIDE_ROOT) && NoteRowAppendedAtEnd())
        raw->y = m_appendedFromY;
    else {
        // A child of another row may push later rows down, so neither the positions nor the
        // picture can be kept.
        MarkDirty();
        ClearRowCache();
    }
    parent->children.push_back(std::move(node));
    // Until a row is current, the keyboard has no starting point; the first one added takes that
    // part.
    if (!m_current)
        m_current = raw;
    // Label sizes and the columns' fit widths are measured when they are needed (a rename, a double
    // click on a column edge), so a long list fills without measuring every text.
    return raw;
}

// Notes that rows were added below all others and returns whether the picture above them may stay.
// With a last row at y 180 and height 20, the first call stores 200; later calls before the next
// idle keep that value, so it marks the top of the whole batch.
bool wxTreeListMainWindow::NoteRowAppendedAtEnd()
{
    if (!m_appendedPending) {
        // Where the last row ends is known only from positions calculated for the rows as they are.
        if (m_dirty || !m_rowsValid || !m_rowsDrawnValid)
            return false;
        m_appendedFromY = m_rows.empty() ? 0 : m_rows.back()->y + m_rows.back()->height;
        m_appendedPending = true;
    }
    // The flags are set here directly, leaving m_rowsDrawnValid as it is. Clearing that one as
    // well would make the next paint draw the entire window.
    m_dirty = true;
    m_rowsValid = false;
    return true;
}

// Tells whether a node's stored y may still be used for refreshing. An appended row got y equal to
// m_appendedFromY, so the strict comparison leaves it out until it has a real position.
bool wxTreeListMainWindow::RowPositionsHold(const wxTreeListNode* node) const
{
    if (!m_dirty && m_rowsValid)
        return true;
    // Rows appended at the end move none above them; the appended ones are drawn with the area below.
    return m_appendedPending && m_rowsDrawnValid && node->y < m_appendedFromY;
}

// Clears the window's single pointers to a node about to be freed. Any new member that points to a
// node belongs here too, or it would dangle after Delete.
void wxTreeListMainWindow::ClearReferencesTo(wxTreeListNode* node)
{
    if (m_selectedItem == node)
        m_selectedItem = nullptr;
    if (m_current == node)
        m_current = nullptr;
    if (m_editItem == node)
        m_editItem = nullptr;
    if (m_dropTarget == node)
        m_dropTarget = nullptr;
    if (m_shiftAnchor == node)
        m_shiftAnchor = nullptr;
}

// A node counts as its own descendant here, so Delete can test a subtree including its top with
// one call.
bool wxTreeListMainWindow::IsDescendantOf(const wxTreeListNode* node, const wxTreeListNode* ancestor) const
{
    for (const wxTreeListNode* up = node; up; up = up->parent) {
        if (up == ancestor)
            return true;
    }
    return false;
}

// Removes a row with all below it. The root is refused; DeleteRoot is the way to remove that.
void wxTreeListMainWindow::Delete(wxTreeListNode* node)
{
    if (!node || node == m_root.get() || !node->parent)
        return;
    MarkDirty();
    ClearRowCache();
    // A range selection can go on from the parent when the row it started at disappears.
    if (m_shiftAnchor && IsDescendantOf(m_shiftAnchor, node))
        m_shiftAnchor = node->parent;
    // AcceptRename does nothing without an edit item, so a rename field still open on a deleted
    // row closes without storing its text.
    if (m_editControl && m_editItem && IsDescendantOf(m_editItem, node))
        m_editItem = nullptr;
    auto& siblings = node->parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto& child) { return child.get() == node; });
    if (it == siblings.end())
        return;
    // The local owner keeps the subtree alive to the end of the method although the tree no longer
    // contains it. The delete events below therefore carry valid items, and handlers see a tree
    // without the row.
    std::unique_ptr<wxTreeListNode> owned = std::move(*it);
    siblings.erase(it);
    // The item first, then its subtree depth first, each reported before it is freed.
    SendTreeEvent(wxEVT_TREE_DELETE_ITEM, owned.get());
    ClearReferencesTo(owned.get());
    std::vector<wxTreeListNode*> stack;
    for (auto& child : owned->children)
        stack.push_back(child.get());
    while (!stack.empty()) {
        wxTreeListNode* child = stack.back();
        stack.pop_back();
        for (auto& grandChild : child->children)
            stack.push_back(grandChild.get());
        SendTreeEvent(wxEVT_TREE_DELETE_ITEM, child);
        ClearReferencesTo(child);
    }
}

void wxTreeListMainWindow::SetItemText(wxTreeListNode* node, int column, const wxString& text)
{
    // One buffer serves all calls, so setting many cells does not allocate a string for each.
    m_cellUtf8.clear();
    AppendCellUtf8(m_cellUtf8, text);
    SetItemTextUtf8(node, column, m_cellUtf8);
}

// Stores a cell and drops what was derived from it: the cut text, the pending mark, the thumbnail
// and the sort key. The text passed in must not be a view of this node's own cells, since Resize
// may replace the block they lie in.
void wxTreeListMainWindow::SetItemTextUtf8(wxTreeListNode* node, int column, std::string_view wanted)
{
    // Also a cell set to the text it holds: the record its other cells are made of may have changed with it.
    ForgetShownCells(node);
    const int count = m_header ? m_header->GetColumnCount() : 0;
    if (column < 0 || column >= count)
        return;
    if (static_cast<size_t>(column) >= node->texts.Size())
        node->texts.Resize(static_cast<size_t>(count));
    // A cell waiting to be made shows another text than the source it holds, even when the new text is that.
    const bool wasPending = node->IsCellPending(column);
    // From now on the cell holds a finished text and must not go through MakeCellText again.
    node->pendingCells &= ~wxTreeListNode::CellBit(column);
    // Set stands first so that the text is stored in either case. The early return needs both: the
    // same text and a cell that was not pending.
    if (!node->texts.Set(static_cast<size_t>(column), wanted) && !wasPending)
        return;
    // Another file for the preview: the picture of the old one must not be drawn for it.
    if (column == kTreeListPreviewColumnId)
        node->ForgetThumbnail();
    // The key was made from the text just replaced; -1 marks it as none, so that it is not
    // compared by mistake.
    if (node->sortKey.column == column)
        node->sortKey.column = -1;
    RefreshLine(node);
}

// Replaces all cells of a row at once. On false nothing of the row has changed: the count of texts
// must equal the header's columns, and Assign leaves the old cells in place when the new ones do
// not fit.
bool wxTreeListMainWindow::SetItemCells(
    wxTreeListNode* node, const std::vector<std::string_view>& texts, uint32_t pending)
{
    const size_t count = m_header ? static_cast<size_t>(m_header->GetColumnCount()) : 0;
    if (texts.size() != count)
        return false;
    const size_t preview = static_cast<size_t>(kTreeListPreviewColumnId);
    // The preview column's text is the thumbnail's file: it is kept as given, never made later.
    pending &= ~wxTreeListNode::CellBit(kTreeListPreviewColumnId);
    // Compared before Assign, while the old path can still be read. A list too short to have a
    // preview column counts as changed.
    const bool previewChanged = preview >= count || node->texts.Text(preview) != texts[preview];
    if (!node->texts.Assign(texts.data(), texts.size()))
        return false;
    ForgetShownCells(node);
    // Each bit set here marks a cell that holds a source text, from which the shown text is made
    // when it is asked for.
    node->pendingCells = pending;
    if (previewChanged)
        node->ForgetThumbnail();
    node->sortKey.column = -1;
    RefreshLine(node);
    return true;
}

// Turns pending cells into finished ones. GetText must be called while the pending bit is still
// set; SetItemText then stores its result and clears the bit. The loop ends early once no bit is
// left.
void wxTreeListMainWindow::MakePendingCells(wxTreeListNode* node)
{
    for (int column = 0; node->pendingCells != 0 && column < wxTreeListNode::kMaxPendingCells; ++column) {
        if (node->IsCellPending(column))
            SetItemText(node, column, node->GetText(column));
    }
}

// Without a cell source the stored text is itself what the cell shows.
wxString wxTreeListMainWindow::MakeCellText(const wxTreeListNode& node, int column, const wxString& source) const
{
    return m_cellSource ? m_cellSource->MakeCellText(node.record, column, source) : source;
}

// Walks the whole tree comparing addresses and does not look into the node asked about, so it can
// be called with a pointer whose node may already be gone. The cost grows with the size of the
// tree.
bool wxTreeListMainWindow::Contains(const wxTreeListNode* node) const
{
    if (!node || !m_root)
        return false;
    std::vector<const wxTreeListNode*> stack { m_root.get() };
    while (!stack.empty()) {
        const wxTreeListNode* at = stack.back();
        stack.pop_back();
        if (at == node)
            return true;
        for (const auto& child : at->children)
            stack.push_back(child.get());
    }
    return false;
}

// Searches the parent's children one by one, as nodes do not know their own index. The last child
// and the root have no next sibling and give null.
wxTreeListNode* wxTreeListMainWindow::NextSiblingOf(wxTreeListNode* node) const
{
    if (!node || !node->parent)
        return nullptr;
    const auto& siblings = node->parent->children;
    for (size_t i = 0; i + 1 < siblings.size(); ++i) {
        if (siblings[i].get() == node)
            return siblings[i + 1].get();
    }
    return nullptr;
}

wxTreeListNode* wxTreeListMainWindow::PrevSiblingOf(wxTreeListNode* node) const
{
    if (!node || !node->parent)
        return nullptr;
    const auto& siblings = node->parent->children;
    for (size_t i = 1; i < siblings.size(); ++i) {
        if (siblings[i].get() == node)
            return siblings[i - 1].get();
    }
    return nullptr;
}

// The first row a user can see: the root itself, or its first child when the root is hidden. Null
// for an empty list.
wxTreeListNode* wxTreeListMainWindow::FirstTopLevel() const
{
    if (!m_root)
        return nullptr;
    if (GetWindowStyleFlag() & TL_HIDE_ROOT)
        return m_root->children.empty() ? nullptr : m_root->children.front().get();
    return m_root.get();
}

// ----- positions and scrolling -------------------------------------------------------------------

void wxTreeListMainWindow::ClearRowCache()
{
    // Only the flags change. m_rows keeps its old and perhaps freed pointers until
    // CalculatePositions runs, so read it through GetShownRows or check the flags first, as
    // RefreshSelected does.
    m_rowsValid = false;
    m_rowsDrawnValid = false;
}

const std::vector<wxTreeListNode*>& wxTreeListMainWindow::GetShownRows()
{
    if (m_dirty || !m_rowsValid)
        CalculatePositions();
    return m_rows;
}

// Flattens the open part of the tree into m_rows and gives each row its x, y and height. Rows
// under a collapsed parent are left out and keep whatever position they had before.
void wxTreeListMainWindow::CalculatePositions()
{
    m_rows.clear();
    // Set before the early return, so that a list without a root counts as calculated and is not
    // tried again at each call.
    m_dirty = false;
    m_rowsValid = true;
    if (!m_root)
        return;
    const long style = GetWindowStyleFlag();
    const bool hideRoot = (style & TL_HIDE_ROOT) != 0;
    const bool buttons = (style & (TL_HAS_BUTTONS | TL_TWIST_BUTTONS)) != 0;
    int x0 = 0;
    // The tree is drawn in the main column, so the shown columns left of it move its start. With
    // 80 and 60 pixels before it, 9 pixel buttons and no lines at the root, x0 becomes 140 + 2 + 5
    // = 147.
    for (int p = 0; p < m_mainColumn && m_header && p < m_header->GetColumnCount(); ++p) {
        if (m_header->GetColumn(p).IsShown())
            x0 += m_header->GetColumn(p).GetWidth();
    }
    x0 += 2 + ((style & TL_LINES_AT_ROOT) ? 5 : 0);
    x0 += buttons ? m_buttonWidth - m_buttonWidth / 2 : m_indent - m_indent / 2;
    int top = 0;
    std::vector<std::pair<wxTreeListNode*, int>> stack;
    stack.reserve(m_root->children.size() + 1);
    m_rows.reserve(m_root->children.size() + 1);
    if (hideRoot) {
        // Children go onto the stack in reverse so that they come off first to last, each followed
        // by its own open children before the next sibling.
        for (auto it = m_root->children.rbegin(); it != m_root->children.rend(); ++it)
            stack.emplace_back(it->get(), 1);
    } else {
        stack.emplace_back(m_root.get(), 0);
    }
    while (!stack.empty()) {
        auto [node, level] = stack.back();
        stack.pop_back();
        // Under a hidden root the top level is 1, hence the correction: with an x0 of 147 and an
        // indent of 16, top-level rows start at 147 and their children at 163.
        node->x = x0 + m_indent * (hideRoot ? level - 1 : level);
        node->y = top;
        node->height = GetLineHeight(node);
        top += node->height;
        m_rows.push_back(node);
        if (node->collapsed)
            continue;
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            stack.emplace_back(it->get(), level + 1);
    }
}

// Recalculates heights and positions first, since the scroll range is taken from the end of the
// last row.
void wxTreeListMainWindow::AdjustMyScrollbars()
{
    CalculateLineHeight();
    CalculatePositions();
    if (!m_root) {
        SetScrollbars(0, 0, 0, 0);
        return;
    }
    int unitX = 0, unitY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    if (unitX == 0 || unitY == 0) {
        wxClientDC dc(this);
        dc.SetFont(m_normalFont);
        unitX = std::max(1, dc.GetCharWidth());
        unitY = std::max(1, m_lineHeight);
    }
    const int rowHeight = GetLineHeight(nullptr);
    // One vertical scroll unit is one row. ApplyWheelRows relies on this when it adds rows
    // straight to the view start.
    if (unitY != rowHeight)
        unitY = std::max(1, rowHeight);
    const int width = (m_header ? m_header->GetWidth() : 0) + 2;
    const int bottom = m_rows.empty() ? 0 : m_rows.back()->y + m_rows.back()->height;
    // Leaves about one spare row at the end. Ten rows of 20 pixels give 200 + 20 + 2 = 222, which
    // rounds up to 12 units.
    const int height = bottom + unitY + 2;
    int startX = 0, startY = 0;
    GetViewStart(&startX, &startY);
    // When all columns fit, an old sideways offset would hide the left ones for no reason.
    if (width < GetClientSize().x)
        startX = 0;
    // The last argument keeps the toolkit from refreshing by itself; OnIdle decides how much has
    // to be drawn again.
    SetScrollbars(unitX, unitY, (width + unitX - 1) / unitX, (height + unitY - 1) / unitY, startX, startY, true);
}

// Gathers the changes made since the last idle moment into one recalculation, so filling a long
// list does not do the work per row.
void wxTreeListMainWindow::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // The append flag is tested on its own because GetShownRows may already have cleared m_dirty,
    // while the scrollbars and the new rows' area still wait.
    if (!m_dirty && !m_appendedPending && !m_refreshPending)
        return;
    // Read before the flags are reset below. Only when appending was the sole change and the
    // picture is still valid can the area above the new rows stay untouched.
    const bool appendedOnly = m_appendedPending && m_rowsDrawnValid && !m_refreshPending;
    const int from = m_appendedFromY;
    m_appendedPending = false;
    m_refreshPending = false;
    AdjustMyScrollbars();
    if (!appendedOnly) {
        Refresh();
        return;
    }
    int x = 0, y = 0;
    CalcScrolledPosition(0, from, &x, &y);
    const wxSize client = GetClientSize();
    // Rows added below the visible part need no drawing, just the longer scroll range. A start
    // above the window's top is cut to 0.
    if (y < client.y)
        RefreshRect(wxRect(0, std::max(0, y), client.x, client.y - std::max(0, y)), false);
}

void wxTreeListMainWindow::OnSize(wxSizeEvent& event)
{
    event.Skip();
    MarkDirty();
}

void wxTreeListMainWindow::OnScroll(wxScrollWinEvent& event)
{
    // The position must have moved before the header is drawn. Update then paints the header at
    // once, so its columns do not lag behind the rows.
    HandleOnScroll(event);
    if (event.GetOrientation() == wxHORIZONTAL && m_header) {
        m_header->Refresh();
        m_header->Update();
    }
}

// Asks for one row to be drawn again. With stale positions it does nothing: y could point at
// another row, and the pending recalculation brings its own refresh. Rows outside the window are
// skipped as well.
void wxTreeListMainWindow::RefreshLine(const wxTreeListNode* node)
{
    if (!node || !RowPositionsHold(node))
        return;
    int x = 0, y = 0;
    CalcScrolledPosition(0, node->y, &x, &y);
    const wxSize client = GetClientSize();
    const int height = GetLineHeight(node);
    if (y + height < 0 || y > client.y)
        return;
    RefreshRect(wxRect(0, y, std::max(client.x, m_header ? m_header->GetWidth() : 0), height), false);
}

// Goes through m_rows without recalculating it. The check keeps it away from a list that may hold
// freed nodes, yet lets it run when rows were merely appended.
void wxTreeListMainWindow::RefreshSelected()
{
    if ((m_dirty || !m_rowsValid) && !(m_appendedPending && m_rowsDrawnValid))
        return;
    for (const wxTreeListNode* node : m_rows) {
        if (node->selected || node == m_current)
            RefreshLine(node);
    }
}

// Scrolls by the least needed to show a row that lies above or below the view; a row already
// inside stays put. The row must not be under a collapsed parent, as its y would be out of date.
void wxTreeListMainWindow::ScrollTo(wxTreeListNode* node)
{
    if (!node)
        return;
    GetShownRows();
    int unitX = 1, unitY = 1;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    if (unitY <= 0)
        return;
    int startX = 0, startY = 0;
    GetViewStart(&startX, &startY);
    const int firstPixel = startY * unitY;
    const int clientHeight = GetClientSize().y;
    const int height = GetLineHeight(node);
    if (node->y < firstPixel + 3) {
        Scroll(-1, node->y / unitY);
    } else if (node->y + height > firstPixel + clientHeight) {
        // Rounded up so that the row's lower edge is really in view. For y 300, height 20 and a
        // client height of 200, bottom is 122, which with 20 pixel units gives 7 units, or 140
        // pixels.
        const int bottom = node->y + height + 2 - clientHeight;
        Scroll(-1, (bottom + unitY - 1) / unitY);
    }
}

// Opens the collapsed parents directly, without the expanding events that Expand would send and a
// handler could veto.
void wxTreeListMainWindow::EnsureVisible(wxTreeListNode* node)
{
    for (wxTreeListNode* up = node->parent; up; up = up->parent) {
        if (up->collapsed && up != m_root.get()) {
            up->collapsed = false;
            MarkDirty();
        }
    }
    // Scrolling is limited to the range the scrollbars know, so rows just opened must be counted
    // in before ScrollTo.
    if (m_dirty)
        AdjustMyScrollbars();
    ScrollTo(node);
    RefreshLine(node);
}

// Finds the row under a window point. The column comes back as a display position, not an id, and
// is filled in even where there is no row; -1 means right of the last column or no header.
wxTreeListNode* wxTreeListMainWindow::HitTest(const wxPoint& point, int& column, bool& onButton)
{
    column = -1;
    onButton = false;
    const auto& rows = GetShownRows();
    int x = 0, y = 0;
    CalcUnscrolledPosition(point.x, point.y, &x, &y);
    if (m_header) {
        int left = 0;
        for (int p = 0; p < m_header->GetColumnCount(); ++p) {
            const wxTreeListColumnInfo& info = m_header->GetColumn(p);
            if (!info.IsShown())
                continue;
            if (x >= left && x < left + info.GetWidth()) {
                column = p;
                break;
            }
            left += info.GetWidth();
        }
    }
    if (rows.empty() || y < 0)
        return nullptr;
    const int rowHeight = GetLineHeight(nullptr);
    // Division finds the row without a search because all rows have the same height; the lower
    // bound of 1 avoids dividing by zero.
    const size_t index = static_cast<size_t>(y / std::max(1, rowHeight));
    if (index >= rows.size())
        return nullptr;
    wxTreeListNode* node = rows[index];
    // node->x is the middle of the button. With a width of 9 the hit area reaches 9 / 2 + 2 = 6
    // pixels to either side.
    if (node->HasChildrenOrMark() && std::abs(x - node->x) <= m_buttonWidth / 2 + 2)
        onButton = true;
    return node;
}

// Returns the whole text of a cell that was drawn shortened, else an empty string. It compares
// with the text kept from the last paint, so no measuring is done while the mouse moves.
wxString wxTreeListMainWindow::CutCellTextAt(const wxPoint& point)
{
    int position = -1;
    bool onButton = false;
    wxTreeListNode* node = HitTest(point, position, onButton);
    if (!node || position < 0 || !node->shownCells || node->shownCells->generation != m_shownCellsGeneration)
        return wxString();
    const int columnId = ColumnIdAt(position);
    const std::vector<TreeListShownCell>& cells = node->shownCells->cells;
    if (columnId < 0 || static_cast<size_t>(columnId) >= cells.size())
        return wxString();
    const TreeListShownCell& cell = cells[static_cast<size_t>(columnId)];
    // A negative width marks a kept text that is out of date; until the next paint there is
    // nothing reliable to compare with.
    if (cell.available < 0)
        return wxString();
    const wxString whole
        = cell.status ? StatusCellCaption(ParseStatusCellText(node->GetText(columnId))) : node->GetText(columnId);
    return whole == cell.text ? wxString() : whole;
}

void wxTreeListMainWindow::UpdateCellToolTip(const wxPoint& point)
{
    const wxString tip = CutCellTextAt(point);
    // Mouse moves arrive many times within one cell; the tooltip is touched only when its text
    // changes.
    if (tip == m_cellTip)
        return;
    m_cellTip = tip;
    if (tip.empty())
        UnsetToolTip();
    else
        SetToolTip(tip);
}

// ----- events out --------------------------------------------------------------------------------

bool wxTreeListMainWindow::SendTreeEvent(
    wxEventType type, wxTreeListNode* item, wxTreeListNode* old, bool clientData, const wxPoint& point, int column)
{
    // The result says whether the action may go on. An event no one handles stays allowed, and so
    // does one that has no owner to be sent to.
    if (!m_owner)
        return true;
    wxTreeEvent event(type, m_owner->GetId());
    event.SetEventObject(m_owner);
    event.SetItem(wxTreeItemId(item));
    event.SetOldItem(wxTreeItemId(old));
    // The client data is the node itself, unlike the rename events, which pass the node's data
    // object.
    if (clientData)
        event.SetClientData(item);
    if (point != wxDefaultPosition)
        event.SetPoint(point);
    if (column >= 0)
        event.SetInt(column);
    m_owner->GetEventHandler()->ProcessEvent(event);
    return event.IsAllowed();
}

// ----- selection ---------------------------------------------------------------------------------

void wxTreeListMainWindow::SetSelected(wxTreeListNode* node, bool selected)
{
    if (node->selected == selected)
        return;
    node->selected = selected;
    if (!selected && node == m_selectedItem)
        m_selectedItem = nullptr;
    RefreshLine(node);
}

void wxTreeListMainWindow::UnselectAllBelow(wxTreeListNode* node)
{
    // Includes the node itself and rows under collapsed parents, which may have been selected
    // while they were open.
    std::vector<wxTreeListNode*> stack { node };
    while (!stack.empty()) {
        wxTreeListNode* at = stack.back();
        stack.pop_back();
        SetSelected(at, false);
        for (auto& child : at->children)
            stack.push_back(child.get());
    }
}

void wxTreeListMainWindow::UnselectAll()
{
    if (!m_root)
        return;
    // A selected current row stops being current as well. A current row that is not selected
    // stays, so the keyboard keeps its place.
    if (m_selectedItem && m_selectedItem->selected)
        m_selectedItem = nullptr;
    if (m_current && m_current->selected)
        m_current = nullptr;
    UnselectAllBelow(m_root.get());
}

// Adds to out without clearing it. Parents come before their children, and rows hidden under
// collapsed parents are included.
void wxTreeListMainWindow::CollectSelected(wxTreeListNode* node, std::vector<wxTreeListNode*>& out) const
{
    if (!node)
        return;
    if (node->selected)
        out.push_back(node);
    for (auto& child : node->children)
        CollectSelected(child.get(), out);
}

void wxTreeListMainWindow::SelectRange(wxTreeListNode* from, wxTreeListNode* to)
{
    // Both ends must be shown rows. If either lies under a collapsed parent or is null, the
    // selection stays as it is.
    const auto& rows = GetShownRows();
    auto a = std::find(rows.begin(), rows.end(), from);
    auto b = std::find(rows.begin(), rows.end(), to);
    if (a == rows.end() || b == rows.end())
        return;
    // The anchor may lie below the row clicked, so the ends are put in order. SetSelected does not
    // recalculate the rows, which keeps these iterators valid through the loop.
    if (a > b)
        std::swap(a, b);
    for (auto it = a; it <= b; ++it)
        SetSelected(*it, true);
}

// The common path of mouse and keyboard selection. A last row other than item selects the range
// between them; otherwise item is toggled. A veto of the changing event leaves everything as it
// was.
void wxTreeListMainWindow::SelectItem(
    wxTreeListNode* item, wxTreeListNode* last, bool unselectOthers, bool clientDataFlag)
{
    if (!item)
        return;
    const bool multiple = (GetWindowStyleFlag() & TL_MULTIPLE) != 0;
    if (!multiple)
        unselectOthers = true;
    // The flag works the other way round: passing true leaves the client data out of both events.
    const bool markClientData = !clientDataFlag;
    if (!SendTreeEvent(wxEVT_TREE_SEL_CHANGING, item, m_current, markClientData))
        return;
    bool unselectedAll = false;
    if (unselectOthers) {
        // Clearing the others comes before the toggle below. A row already selected is thereby
        // unselected first and ends up selected, so a plain click does not switch it off.
        if (multiple) {
            UnselectAll();
            unselectedAll = true;
        } else if (m_selectedItem) {
            SetSelected(m_selectedItem, false);
            m_selectedItem = nullptr;
            m_current = nullptr;
        }
    }
    if (last && last != item) {
        // A range replaces the old selection even when the caller asked to keep the others.
        if (!unselectedAll)
            UnselectAll();
        SelectRange(item, last);
    } else {
        SetSelected(item, !item->selected);
        // m_selectedItem stands for a selection of one row; a toggle that keeps other rows
        // selected leaves it alone.
        if (unselectOthers)
            m_selectedItem = item->selected ? item : nullptr;
    }
    SendTreeEvent(wxEVT_TREE_SEL_CHANGED, item, m_current, markClientData);
}

void wxTreeListMainWindow::SelectAll()
{
    if (!m_root)
        return;
    if (!SendTreeEvent(wxEVT_TREE_SEL_CHANGING, m_root.get(), m_current))
        return;
    wxTreeListNode* first = FirstTopLevel();
    if (first) {
        // FirstTopLevel returned a row, so under a hidden root the list of children is not empty,
        // as back() requires.
        wxTreeListNode* lastTop = (GetWindowStyleFlag() & TL_HIDE_ROOT) ? m_root->children.back().get() : m_root.get();
        wxTreeListNode* last = lastTop->children.empty() ? lastTop : lastTop->children.back().get();
        // Collapsed members are selected with their parents, as a range walk through the tree gives.
        std::vector<wxTreeListNode*> stack { m_root.get() };
        bool inRange = false;
        std::vector<wxTreeListNode*> order;
        // Puts the nodes in display order, each parent ahead of its children, by pushing children
        // in reverse. The loop after it then selects from first up to last, leaving out the root.
        while (!stack.empty()) {
            wxTreeListNode* at = stack.back();
            stack.pop_back();
            order.push_back(at);
            for (auto it = at->children.rbegin(); it != at->children.rend(); ++it)
                stack.push_back(it->get());
        }
        for (wxTreeListNode* node : order) {
            if (node == first)
                inRange = true;
            if (inRange && node != m_root.get())
                SetSelected(node, true);
            if (node == last)
                break;
        }
    }
    SendTreeEvent(wxEVT_TREE_SEL_CHANGED, m_root.get(), m_current);
}

// ----- expand and collapse -----------------------------------------------------------------------

void wxTreeListMainWindow::Expand(wxTreeListNode* node)
{
    // A row may carry just the mark that it has children. It can then be opened before any exist,
    // and a handler of the expanding event can add them.
    if (!node || !node->HasChildrenOrMark() || !node->collapsed)
        return;
    if (!SendTreeEvent(wxEVT_TREE_ITEM_EXPANDING, node))
        return;
    node->collapsed = false;
    MarkDirty();
    ClearRowCache();
    SendTreeEvent(wxEVT_TREE_ITEM_EXPANDED, node);
}

void wxTreeListMainWindow::Collapse(wxTreeListNode* node)
{
    // Closing a hidden root would leave the user no way to open it again.
    if (!node || node->collapsed || (node == m_root.get() && (GetWindowStyleFlag() & TL_HIDE_ROOT)))
        return;
    if (!SendTreeEvent(wxEVT_TREE_ITEM_COLLAPSING, node))
        return;
    node->collapsed = true;
    MarkDirty();
    ClearRowCache();
    SendTreeEvent(wxEVT_TREE_ITEM_COLLAPSED, node);
}

void wxTreeListMainWindow::Toggle(wxTreeListNode* node)
{
    if (!node)
        return;
    if (node->collapsed)
        Expand(node);
    else
        Collapse(node);
}

void wxTreeListMainWindow::ExpandAll(wxTreeListNode* node)
{
    // The node must not be null. Expand does nothing for a row that is open already.
    Expand(node);
    // Still collapsed means a veto or a row without children; the branch ends here.
    if (node->collapsed)
        return;
    for (auto& child : node->children)
        ExpandAll(child.get());
}

// ----- keyboard ----------------------------------------------------------------------------------

wxTreeListNode* wxTreeListMainWindow::PreviousShown(wxTreeListNode* node) const
{
    // The row above is the previous sibling or, if that one is open, the last row of its open
    // descendants. A first child goes to its parent, except under a hidden root, where null marks
    // the top of the list.
    wxTreeListNode* previous = PrevSiblingOf(node);
    if (!previous) {
        if (node->parent == m_root.get() && (GetWindowStyleFlag() & TL_HIDE_ROOT))
            return nullptr;
        return node->parent;
    }
    while (!previous->collapsed && !previous->children.empty())
        previous = previous->children.back().get();
    return previous;
}

wxTreeListNode* wxTreeListMainWindow::NextShown(wxTreeListNode* node) const
{
    // An open row is followed by its first child. Otherwise the search climbs until some parent
    // has a next sibling; null means the last row was reached.
    if (!node->collapsed && !node->children.empty())
        return node->children.front().get();
    for (wxTreeListNode* up = node; up; up = up->parent) {
        if (wxTreeListNode* next = NextSiblingOf(up))
            return next;
    }
    return nullptr;
}

// Looks for a shown row whose main column text begins with the prefix, ignoring case.
wxTreeListNode* wxTreeListMainWindow::FindByPrefix(const wxString& prefix)
{
    const auto& rows = GetShownRows();
    if (rows.empty())
        return nullptr;
    auto start = std::find(rows.begin(), rows.end(), m_current);
    // The search starts after the current row and wraps round, reaching the current one last. With
    // five rows and index 3 current, the order is 4, 0, 1, 2, 3, so typing a letter again moves to
    // the next match.
    const size_t first = start == rows.end() ? 0 : static_cast<size_t>(start - rows.begin()) + 1;
    const wxString wanted = prefix.Lower();
    for (size_t n = 0; n < rows.size(); ++n) {
        wxTreeListNode* node = rows[(first + n) % rows.size()];
        wxString label = node->GetText(ColumnIdAt(m_mainColumn));
        if (label.Lower().StartsWith(wanted))
            return node;
    }
    return nullptr;
}

void wxTreeListMainWindow::GoTo(wxTreeListNode* target, bool shift)
{
    const bool multiple = (GetWindowStyleFlag() & TL_MULTIPLE) != 0;
    const bool unselectOthers = !(shift && multiple);
    wxTreeListNode* previous = m_current;
    // m_current still names the old row during this call, because the selection events report it.
    // It moves to the target only afterwards.
    SelectItem(target, unselectOthers ? nullptr : m_shiftAnchor, unselectOthers, true);
    EnsureVisible(target);
    m_current = target;
    if (previous)
        RefreshLine(previous);
    RefreshLine(target);
}

void wxTreeListMainWindow::OnChar(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // Tab and space are passed on, as are all keys during a drag or in an empty list. Past this
    // point the root has at least one child, which front() and back() below rely on.
    if (m_dragging || !m_root || m_root->children.empty() || code == WXK_TAB || code == WXK_SPACE) {
        event.Skip();
        return;
    }
    {
        wxTreeEvent keyEvent(wxEVT_TREE_KEY_DOWN, m_owner->GetId());
        keyEvent.SetEventObject(m_owner);
        keyEvent.SetKeyEvent(event);
        // The owner's handlers see the key first; one that processes it keeps the list from acting
        // on it.
        if (m_owner->GetEventHandler()->ProcessEvent(keyEvent))
            return;
    }
    const long style = GetWindowStyleFlag();
    const bool hideRoot = (style & TL_HIDE_ROOT) != 0;
    const bool multiple = (style & TL_MULTIPLE) != 0;
    bool selectCurrentItself = false;
    if (!m_current) {
        m_current = hideRoot ? m_root->children.front().get() : m_root.get();
        selectCurrentItself = true;
    }
    const bool shift = event.ShiftDown();
    // Without shift, or in a list of single selection, no range is under way. With shift, the
    // first key press fixes its start at the current row.
    if (!(multiple && shift))
        m_shiftAnchor = nullptr;
    else if (!m_shiftAnchor)
        m_shiftAnchor = m_current;

    // One step back towards the root. A top-level row under a hidden root has no visible parent,
    // so the row before it on the same level is taken, or none at the top.
    const auto backTarget = [&]() -> wxTreeListNode* {
        if (hideRoot && m_current->parent == m_root.get())
            return PrevSiblingOf(m_current);
        return m_current->parent;
    };

    wxTreeListNode* target = nullptr;
    switch (code) {
    case 1:
        if (multiple)
            SelectAll();
        return;
    case WXK_END:
    case 4:
        target = m_root->children.empty() ? nullptr : m_root->children.back().get();
        break;
    case WXK_HOME:
        target = hideRoot ? m_root->children.front().get() : m_root.get();
        break;
    case WXK_BACK:
        target = backTarget();
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        SendTreeEvent(wxEVT_TREE_ITEM_ACTIVATED, m_current);
        return;
    case WXK_LEFT:
    case 28:
        // The first press closes an open row, the next moves to its parent. A row without children
        // goes up at once.
        if (!m_current->collapsed && m_current->HasChildrenOrMark() && m_current != m_root.get())
            Collapse(m_current);
        else
            target = backTarget();
        break;
    case WXK_RIGHT:
    case 29:
        if (m_current->HasChildrenOrMark() && m_current->collapsed)
            Expand(m_current);
        else if (!m_current->collapsed && !m_current->children.empty())
            target = m_current->children.front().get();
        break;
    case WXK_UP:
    case 30:
        target = PreviousShown(m_current);
        break;
    case WXK_DOWN:
    case 31:
        // When no row was current, down selects the first row itself instead of stepping over it
        // to the second.
        target = selectCurrentItself ? m_current : NextShown(m_current);
        break;
    case WXK_NUMPAD_MULTIPLY:
    case '*':
        if (m_current->HasChildrenOrMark())
            m_current->collapsed ? ExpandAll(m_current) : Collapse(m_current);
        return;
    case WXK_NUMPAD_ADD:
    case '+':
    case '=':
        if (m_current->HasChildrenOrMark() && m_current->collapsed)
            Expand(m_current);
        return;
    case WXK_NUMPAD_SUBTRACT:
    case '-':
        if (m_current->HasChildrenOrMark() && !m_current->collapsed)
            Collapse(m_current);
        return;
    default:
        if (code < 32 || code == 127 || code >= WXK_START) {
            event.Skip();
            return;
        }
        // The timer has run out, so this letter begins a new search; a running timer means the
        // letter continues the last one.
        if (!m_findTimer.IsRunning())
            m_findText.clear();
        m_findText += static_cast<wxChar>(event.GetUnicodeKey() != WXK_NONE ? event.GetUnicodeKey() : code);
        m_findTimer.StartOnce(kFindDelayMs);
        // Shortens the text from its end until something matches, down to one letter. If "abx"
        // finds nothing, "ab" is tried and then "a"; the shortened text is what the next letter is
        // added to.
        while (!target && !m_findText.empty()) {
            target = FindByPrefix(m_findText);
            if (target || m_findText.length() < 2)
                break;
            m_findText.RemoveLast();
        }
        event.Skip();
        break;
    }
    if (target)
        GoTo(target, shift);
}

// ----- mouse -------------------------------------------------------------------------------------

void wxTreeListMainWindow::RemoveDropMarker()
{
    if (m_dropMarker) {
        m_dropMarker->Destroy();
        m_dropMarker = nullptr;
    }
}

// Shows a two-pixel line at the lower edge of a row. The line is a child of the owner, not of this
// window, so the header's height is added to the scrolled position.
void wxTreeListMainWindow::PlaceDropMarker(wxTreeListNode* node)
{
    if (!m_dropMarker) {
        m_dropMarker = new wxWindow(m_owner, wxID_ANY, wxDefaultPosition, wxSize(1, 2));
        m_dropMarker->SetBackgroundColour(kMarkerColour);
    }
    int x = 0, y = 0;
    CalcScrolledPosition(0, node->y + node->height, &x, &y);
    int width = GetClientSize().x;
    m_dropMarker->SetSize(0, m_owner->GetHeaderHeight() + y, width, 2);
    // A row's edge may lie outside the list, where the line would cover the header or whatever is
    // below.
    m_dropMarker->Show(y >= 0 && y <= GetClientSize().y);
}

// Ends a drag on a row, or with null on the empty area. The state and the capture are given back
// before the event is sent, so a handler may open a dialog or change the list.
void wxTreeListMainWindow::EndDrag(wxTreeListNode* item, const wxPoint& point)
{
    m_dragging = false;
    m_dragCount = 0;
    if (HasCapture())
        ReleaseMouse();
    RefreshSelected();
    m_dropTarget = nullptr;
    // The row drawn as drop target must lose its highlight, and RefreshSelected covers just the
    // selected and the current rows.
    Refresh();
    SendTreeEvent(wxEVT_TREE_END_DRAG, item, nullptr, false, point);
}

void wxTreeListMainWindow::OnDragTimer(wxTimerEvent&)
{
}

// Sorts the mouse events into scrolling, tooltip, drag and selection. Where a press already
// changed the selection, the matching release must not do so again.
void wxTreeListMainWindow::OnMouse(wxMouseEvent& event)
{
    if (!m_root) {
        event.Skip();
        return;
    }
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_LEFT_DOWN)
        m_leftDownHere = true;
    if (type == wxEVT_LEFT_UP) {
        Refresh();
        RemoveDropMarker();
        // During a drag the capture is left for EndDrag to release.
        if (HasCapture() && !m_dragging)
            ReleaseMouse();
        // A release whose press went to another window, for instance a dialog closed by a double
        // click, must not select the row that happens to be beneath.
        if (!m_leftDownHere)
            return;
        m_leftDownHere = false;
    }
    const bool handled = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_DOWN
        || type == wxEVT_RIGHT_UP || type == wxEVT_LEFT_DCLICK
        || (type == wxEVT_MOTION && event.ButtonIsDown(wxMOUSE_BTN_ANY));
    if (type == wxEVT_MOUSEWHEEL) {
        QueueWheelRows(event);
        return;
    }
    if (type == wxEVT_MOTION && !event.ButtonIsDown(wxMOUSE_BTN_ANY))
        UpdateCellToolTip(event.GetPosition());
    // Other mouse events, such as the middle button, go to the owner's handlers; entering and
    // leaving are left to the toolkit.
    if (!handled) {
        if (type == wxEVT_ENTER_WINDOW || type == wxEVT_LEAVE_WINDOW) {
            event.Skip();
            return;
        }
        m_owner->GetEventHandler()->ProcessEvent(event);
        return;
    }
    const wxPoint point = event.GetPosition();
    int column = -1;
    bool onButton = false;
    wxTreeListNode* item = HitTest(point, column, onButton);
    m_currentColumn = column;
    const bool multiple = (GetWindowStyleFlag() & TL_MULTIPLE) != 0;

    if (!item) {
        if (type == wxEVT_MOTION)
            return;
        // Moves were returned above, so a button event over the empty area ends the drag without a
        // target.
        if (m_dragging) {
            EndDrag(nullptr, point);
            return;
        }
        if (type == wxEVT_RIGHT_UP || type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN) {
            // A click beside the rows clears the selection, provided that no handler objects.
            if (SendTreeEvent(wxEVT_TREE_SEL_CHANGING, nullptr, m_current)) {
                UnselectAll();
                m_current = nullptr;
                SendTreeEvent(wxEVT_TREE_SEL_CHANGED, nullptr, nullptr);
            }
            if (type == wxEVT_RIGHT_UP)
                SendTreeEvent(wxEVT_TREE_ITEM_RIGHT_CLICK, nullptr, nullptr, false, point, column);
        }
        return;
    }

    if (type == wxEVT_MOTION && event.LeftIsDown()) {
        // Moves with a button that was pressed elsewhere do not start a drag here.
        if (!m_leftDownHere || !m_current)
            return;
        if (m_dragging) {
            if (item != m_dropTarget) {
                int x = 0, y = 0;
                CalcScrolledPosition(0, item->y, &x, &y);
                // Only a row in full view becomes the target. One that is partly cut off is
                // scrolled in first, and the target is cleared so that the next move looks again.
                if (y >= 0 && y + item->height <= GetClientSize().y) {
                    m_dropTarget = item;
                    PlaceDropMarker(item);
                } else {
                    ScrollTo(item);
                    m_dropTarget = nullptr;
                }
                Refresh();
            }
            return;
        }
        if (m_dragCount == 0)
            m_dragTimer.StartOnce(kDragDelayMs);
        ++m_dragCount;
        // Both conditions count: three moves and the end of the delay. The third move after 100 ms
        // does nothing yet; the first one after 250 ms starts the drag.
        if (m_dragCount >= 3 && !m_dragTimer.IsRunning()) {
            m_dragging = true;
            CaptureMouse();
            RefreshSelected();
            SendTreeEvent(wxEVT_TREE_BEGIN_DRAG, item, nullptr, false, point);
        }
        return;
    }
    if (type == wxEVT_MOTION)
        return;
    if (m_dragging) {
        EndDrag(item, point);
        return;
    }
    m_dragCount = 0;

    // The same rule as for the keyboard: shift keeps the start of a range, a click without it
    // gives it up.
    if (!event.ShiftDown())
        m_shiftAnchor = nullptr;
    else if (!m_shiftAnchor)
        m_shiftAnchor = m_current;

    const bool control = event.ControlDown() || event.CmdDown();
    // Used by presses on unselected rows and by releases. Shift and control keep the others in a
    // list of multiple selection; a plain click leaves just this row. m_current changes after
    // SelectItem, so the events still carry the previous row.
    const auto selectLikeRelease = [&]() {
        const bool keep = multiple && (event.ShiftDown() || control);
        SelectItem(item, event.ShiftDown() && multiple ? m_shiftAnchor : nullptr, !keep, true);
        EnsureVisible(item);
        wxTreeListNode* previous = m_current;
        m_current = item;
        if (previous)
            RefreshLine(previous);
    };

    if (type == wxEVT_RIGHT_UP) {
        SetFocus();
        SendTreeEvent(wxEVT_TREE_ITEM_RIGHT_CLICK, item, nullptr, false, point, column);
        return;
    }
    if (type == wxEVT_LEFT_UP) {
        RemoveDropMarker();
        if (onButton && item->HasChildrenOrMark() && (GetWindowStyleFlag() & (TL_HAS_BUTTONS | TL_TWIST_BUTTONS))) {
            Toggle(item);
        } else if (m_selectionChangedAtPress) {
            m_selectionChangedAtPress = false;
        } else {
            selectLikeRelease();
        }
        return;
    }
    // Left or right press, left double click.
    SetFocus();
    m_pressOnCurrent = item == m_current;
    // A press on the button waits for the release, which opens or closes the row without changing
    // the selection.
    if (onButton && type != wxEVT_LEFT_DCLICK && item->HasChildrenOrMark())
        return;
    // A press on a selected row without control changes nothing yet, so several selected rows can
    // be dragged together. If no drag follows, the release reduces the selection to this row.
    if (item->selected && control && multiple) {
        SelectItem(item, nullptr, false, true);
        m_current = nullptr;
        m_selectionChangedAtPress = true;
    } else if (!item->selected) {
        selectLikeRelease();
        m_selectionChangedAtPress = true;
    }
    if (type == wxEVT_LEFT_DCLICK) {
        wxTreeEvent activated(wxEVT_TREE_ITEM_ACTIVATED, m_owner->GetId());
        activated.SetEventObject(m_owner);
        activated.SetItem(wxTreeItemId(item));
        activated.SetPoint(point);
        activated.SetInt(column);
        // An activation that no handler takes opens or closes the row instead.
        if (!m_owner->GetEventHandler()->ProcessEvent(activated) && item->HasChildrenOrMark())
            Toggle(item);
    }
}

void wxTreeListMainWindow::QueueWheelRows(wxMouseEvent& event)
{
    // Sideways, zooming and other modified wheels stay the toolkit's.
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetModifiers() != wxMOD_NONE
        || event.GetWheelDelta() <= 0) {
        event.Skip();
        return;
    }
    // Fine wheels send parts of a step, and what is left over waits for the next event. With a
    // delta of 120, three events of -50 add up to -150: one step is taken and -30 remains. At
    // three lines a step, three rows are queued downwards.
    m_wheelRotation += event.GetWheelRotation();
    const int steps = m_wheelRotation / event.GetWheelDelta();
    m_wheelRotation -= steps * event.GetWheelDelta();
    m_pendingWheelRows -= steps * std::max(1, event.GetLinesPerAction());
    // A flick brings many steps at once: they add up here and the list moves (and paints) once for all of them
    // when the toolkit has handed them all over, not once a step.
    if (m_wheelScrollQueued || m_pendingWheelRows == 0)
        return;
    m_wheelScrollQueued = true;
    CallAfter(&wxTreeListMainWindow::ApplyWheelRows);
}

void wxTreeListMainWindow::ApplyWheelRows()
{
    // Cleared before the scroll, so wheel events that arrive from now on queue a call of their
    // own.
    m_wheelScrollQueued = false;
    const int rows = m_pendingWheelRows;
    m_pendingWheelRows = 0;
    // Steps up and down may have cancelled each other out.
    if (rows == 0)
        return;
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    // The view start is counted in rows, as AdjustMyScrollbars makes one unit a row high. The top
    // is limited here, the lower end by Scroll.
    Scroll(-1, std::max(0, y + rows));
}

void wxTreeListMainWindow::OnSetFocus(wxFocusEvent& event)
{
    m_hasFocus = true;
    // The highlight colour depends on the focus, so the selected rows are drawn again both when it
    // comes and when it goes.
    RefreshSelected();
    event.Skip();
}

void wxTreeListMainWindow::OnKillFocus(wxFocusEvent& event)
{
    m_hasFocus = false;
    RefreshSelected();
    event.Skip();
}

// ----- renaming ----------------------------------------------------------------------------------

void wxTreeListMainWindow::EditLabel(wxTreeListNode* node, int column)
{
    if (!node || column < 0 || !m_header || column >= m_header->GetColumnCount() || m_editControl)
        return;
    // Set before the events are sent, so that Delete can clear it if a handler removes the row.
    m_editItem = node;
    m_editColumn = column;
    {
        wxTreeEvent begin(wxEVT_TREE_BEGIN_LABEL_EDIT, m_owner->GetId());
        begin.SetEventObject(m_owner);
        begin.SetItem(wxTreeItemId(node));
        begin.SetInt(column);
        m_owner->GetEventHandler()->ProcessEvent(begin);
        if (!begin.IsAllowed())
            return;
    }
    {
        wxTreeEvent own(EVT_TREELIST_BEGIN_LABEL_EDIT, m_owner->GetId());
        own.SetEventObject(m_owner);
        own.SetItem(wxTreeItemId(node));
        own.SetExtraLong(column);
        own.SetClientObject(nullptr);
        own.SetClientData(node->data.get());
        m_owner->GetEventHandler()->ProcessEvent(own);
        // A cleared or changed edit item means the handler deleted the row or began another edit;
        // the node must not be touched then.
        if (!own.IsAllowed() || m_editItem != node)
            return;
    }
    // The handlers may have changed the tree, and the field is placed by the node's y.
    GetShownRows();
    const int columnId = ColumnIdAt(column);
    int x = m_header->GetColumnLeft(column);
    int width = m_header->GetColumn(column).GetWidth();
    long alignment = wxTE_LEFT;
    const int columnAlignment = m_header->GetColumn(column).GetAlignment();
    if (column == m_mainColumn) {
        x = TextXOf(node) - 2;
        // In the main column the field begins at the label and not at the column's edge. For a
        // column 200 wide starting at 100 and a label at x 130, 170 pixels remain, further limited
        // by the header's end and never below 40.
        width = std::max(40, std::min(width - (x - m_header->GetColumnLeft(column)), m_header->GetWidth() - x));
    } else if (columnAlignment == TL_ALIGN_RIGHT) {
        alignment = wxTE_RIGHT;
    } else if (columnAlignment == TL_ALIGN_CENTRE_HORIZONTAL || columnAlignment == TL_ALIGN_CENTRE) {
        alignment = wxTE_CENTRE;
    }
    int sx = 0, sy = 0;
    CalcScrolledPosition(x, node->y + 1, &sx, &sy);
    const wxRect rect(sx, sy, width, std::max(node->height, m_lineHeight));
    m_editControl = new wxEditTextCtrl(this, node->GetText(columnId), rect, alignment);
    m_editControl->SetFocus();
    m_editControl->SelectAll();
}

// Stores the new name if the handlers agree. The first event can refuse the value; the second
// tells of the name after it is in the cell.
void wxTreeListMainWindow::AcceptRename(const wxString& value)
{
    wxTreeListNode* node = m_editItem;
    if (!node)
        return;
    wxTreeEvent end(wxEVT_TREE_END_LABEL_EDIT, m_owner->GetId());
    end.SetEventObject(m_owner);
    end.SetItem(wxTreeItemId(node));
    end.SetLabel(value);
    m_owner->GetEventHandler()->ProcessEvent(end);
    // Leading blanks are removed; a name made of blanks alone is thereby empty and is not stored.
    wxString result = value;
    result.Trim(false);
    // The handler of the first event may have deleted the row, in which case the edit item no
    // longer matches.
    if (!end.IsAllowed() || result.empty() || m_editItem != node)
        return;
    const int columnId = ColumnIdAt(m_mainColumn);
    SetItemText(node, columnId, result);
    wxTreeEvent own(EVT_TREELIST_END_LABEL_EDIT, m_owner->GetId());
    own.SetEventObject(m_owner);
    own.SetItem(wxTreeItemId(node));
    own.SetLabel(result);
    own.SetExtraLong(m_editColumn);
    own.SetClientData(node->data.get());
    m_owner->GetEventHandler()->ProcessEvent(own);
}

void wxTreeListMainWindow::RenameFieldGone(wxEditTextCtrl* field)
{
    // A finished field lives on until its queued Destroy. The comparison keeps it from clearing
    // the pointer to a newer field.
    if (m_editControl == field)
        m_editControl = nullptr;
}

// ----- painting ----------------------------------------------------------------------------------

int wxTreeListMainWindow::TextXOf(const wxTreeListNode* node) const
{
    const bool buttons = (GetWindowStyleFlag() & (TL_HAS_BUTTONS | TL_TWIST_BUTTONS)) != 0;
    if (!buttons)
        return node->x + 2 - m_indent / 2;
    int x = node->x + (m_buttonWidth - m_buttonWidth / 2) + 7;
    if (!node->HasChildrenOrMark())
        x -= m_indent;
    return x;
}

// Brings the off-screen picture up to date and copies it to the window; no row is drawn to the
// window directly.
void wxTreeListMainWindow::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    // The code below needs a header with columns. Here the window is just cleared, and the picture
    // no longer matches what it shows.
    if (!m_root || !m_header || m_header->GetColumnCount() == 0) {
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
        m_rowsDrawnValid = false;
        return;
    }
    if (GetWindowStyleFlag() & (TL_HAS_BUTTONS | TL_TWIST_BUTTONS)) {
        m_buttonWidth = m_buttonHeight = 9;
        m_indent = std::max(16, m_buttonWidth + 5);
    }
    GetShownRows();
    // Must come before the ring's start is read, as it may move m_rowsDrawnTop or make a new
    // bitmap.
    UpdateRowsPicture();
    // The toolkit clips this to what it asked for; everything else of the window already shows the same.
    if (m_rowsDrawnTop == 0) {
        dc.DrawBitmap(m_rowsDrawn, 0, 0, false);
        return;
    }
    // The ring's two parts: from its row m_rowsDrawnTop to its end at the window's top, then its top below.
    const wxSize size = m_rowsDrawn.GetSize();
    const int split = size.y - m_rowsDrawnTop;
    {
        const platform::CellClip clip(dc, wxRect(0, 0, size.x, split));
        dc.DrawBitmap(m_rowsDrawn, 0, -m_rowsDrawnTop, false);
    }
    const platform::CellClip clip(dc, wxRect(0, split, size.x, m_rowsDrawnTop));
    dc.DrawBitmap(m_rowsDrawn, 0, split, false);
}

// Compares everything that shapes the whole picture. A new setting that changes how rows are drawn
// has to be added here and in ReadRowsLayout, or a paint would go on showing the old look.
bool wxTreeListMainWindow::RowsLayout::operator==(const RowsLayout& other) const
{
    return style == other.style && mainColumn == other.mainColumn && previewSize == other.previewSize
        && lineHeight == other.lineHeight && textHeight == other.textHeight && foreground == other.foreground
        && background == other.background && font == other.font && columnOrder == other.columnOrder
        && columns == other.columns;
}

void wxTreeListMainWindow::ReadRowsLayout(RowsLayout& layout) const
{
    layout.style = GetWindowStyleFlag();
    layout.mainColumn = m_mainColumn;
    layout.previewSize = GetPreviewSize();
    layout.lineHeight = GetLineHeight(nullptr);
    layout.textHeight = m_textHeight;
    layout.foreground = GetForegroundColour();
    layout.background = GetBackgroundColour();
    layout.font = m_normalFont;
    // Assigning into the vectors at hand reuses their room, as this runs at each paint.
    layout.columnOrder.assign(m_columnOrder.begin(), m_columnOrder.end());
    layout.columns.clear();
    for (int position = 0; position < m_header->GetColumnCount(); ++position) {
        const wxTreeListColumnInfo& info = m_header->GetColumn(position);
        // A hidden column counts as -1 whatever its width, so changing the width of a hidden
        // column does not cause a redraw.
        layout.columns.emplace_back(info.IsShown() ? info.GetWidth() : -1, info.GetAlignment());
    }
}

// Works out which parts of the ring are out of date, draws those and remembers origin and layout
// for the next paint. A changed size or layout, a sideways scroll or a jump of a whole window
// height draws everything.
void wxTreeListMainWindow::UpdateRowsPicture()
{
    const wxSize size(std::max(1, GetClientSize().x), std::max(1, GetClientSize().y));
    wxPoint origin;
    CalcUnscrolledPosition(0, 0, &origin.x, &origin.y);
    ReadRowsLayout(m_rowsLayoutAtHand);
    const RowsLayout& layout = m_rowsLayoutAtHand;
    std::vector<wxRect> areas;
    const bool sameSize = m_rowsDrawn.IsOk() && m_rowsDrawn.GetSize() == size;
    if (!sameSize)
        m_rowsDrawn = wxBitmap(size);
    // Negative when the list moved down. For an origin going from 100 to 140, dy is -40, the
    // direction becomes 1, a ring start of 0 becomes 40, and the strip to draw is the last 40
    // pixels.
    const int dy = m_rowsDrawnOrigin.y - origin.y;
    if (dy != 0)
        m_scrollDirection = dy < 0 ? 1 : -1;
    if (!sameSize || !m_rowsDrawnValid || !(layout == m_rowsDrawnLayout) || origin.x != m_rowsDrawnOrigin.x
        || std::abs(dy) >= size.y) {
        areas.emplace_back(wxPoint(0, 0), size);
        m_rowsDrawnTop = 0;
    } else {
        if (dy != 0) {
            // What was drawn stays where it is in the ring, the window starts elsewhere in it; only the strip that
            // came into view is drawn anew.
            m_rowsDrawnTop = ((m_rowsDrawnTop - dy) % size.y + size.y) % size.y;
            areas.push_back(dy > 0 ? wxRect(0, 0, size.x, dy) : wxRect(0, size.y + dy, size.x, -dy));
        }
        const wxRect client(wxPoint(0, 0), size);
        for (const wxRect& refreshed : m_rowsToDraw) {
            wxRect area = refreshed;
            // Refreshed areas are stored in list coordinates, so a scroll between the request and
            // this paint does not put them in the wrong place.
            area.SetPosition(refreshed.GetPosition() - origin);
            area.Intersect(client);
            if (!area.IsEmpty())
                areas.push_back(area);
        }
    }
    m_rowsToDraw.clear();
    m_rowsDrawnOrigin = origin;
    // The new layout becomes the drawn one, and the old vectors serve as room for the next
    // reading. The reference named layout now means the old values and must not be used from here
    // on.
    std::swap(m_rowsDrawnLayout, m_rowsLayoutAtHand);
    m_rowsDrawnValid = true;
    if (areas.empty())
        return;
    {
        // The inner scope releases the bitmap from the memory dc before OnPaint draws that bitmap
        // to the window.
        wxMemoryDC dc(m_rowsDrawn);
        for (const wxRect& area : areas)
            PaintRowsIntoPicture(dc, area, origin);
    }
    const int rowHeight = std::max(1, GetLineHeight(nullptr));
    // Runs after the visible rows have asked for their pictures. With an origin of 40, a height of
    // 200 and rows of 20, rows 2 to 11 count as shown.
    ReadThumbnailsAhead(origin.y / rowHeight, (origin.y + size.y - 1) / rowHeight);
}

void wxTreeListMainWindow::PaintRowsIntoPicture(wxDC& dc, const wxRect& area, const wxPoint& origin)
{
    const int height = m_rowsDrawn.GetHeight();
    const int split = height - m_rowsDrawnTop;
    // The window's rows above split are the ring's from m_rowsDrawnTop down, the ones below it the ring's top.
    const wxRect upper = area.Intersect(wxRect(0, 0, area.GetRight() + 1, split));
    if (!upper.IsEmpty()) {
        // The device origin turns list coordinates into ring lines, so PaintRows and the cell
        // drawing need not know about the ring.
        dc.SetDeviceOrigin(-origin.x, -origin.y + m_rowsDrawnTop);
        PaintRows(dc, upper);
    }
    const wxRect lower = area.Intersect(wxRect(0, split, area.GetRight() + 1, height - split));
    if (!lower.IsEmpty()) {
        dc.SetDeviceOrigin(-origin.x, -origin.y + m_rowsDrawnTop - height);
        PaintRows(dc, lower);
    }
}

// Draws the rows that touch the area, given in window coordinates; the clip and the rows are in
// list coordinates.
void wxTreeListMainWindow::PaintRows(wxDC& dc, const wxRect& area)
{
    wxRect logical = area;
    CalcUnscrolledPosition(area.x, area.y, &logical.x, &logical.y);
    wxDCClipper clip(dc, logical);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(GetBackgroundColour()));
    // The background is filled first, since cells draw mostly text and the ring still holds older
    // pixels there.
    dc.DrawRectangle(logical);
    dc.SetFont(m_normalFont);
    const auto& rows = GetShownRows();
    const int rowHeight = std::max(1, GetLineHeight(nullptr));
    const size_t first = static_cast<size_t>(std::max(0, logical.y / rowHeight));
    // One past the last row touched. For an area from 50 to 79 and rows of 20, rows 2 and 3 are
    // drawn, and last is 4.
    const size_t last = std::min(rows.size(), static_cast<size_t>(std::max(0, logical.GetBottom() / rowHeight)) + 1);
    for (size_t i = first; i < last; ++i) {
        wxTreeListNode* node = rows[i];
        PaintItem(node, dc, node->y, node->height);
        if (node->HasChildrenOrMark() && (GetWindowStyleFlag() & (TL_HAS_BUTTONS | TL_TWIST_BUTTONS)))
            DrawButton(dc, node, node->y, node->height);
        ++m_rowsPainted;
    }
}

// Invalidates the window and also records what in the off-screen picture is out of date.
// RefreshRect ends here too, so code asking for a redraw needs no second call for the picture.
void wxTreeListMainWindow::Refresh(bool eraseBackground, const wxRect* rect)
{
    // The toolkit's own invalidation while the pixels scroll is the scroll's: the paint moves the picture.
    if (!m_scrollingPixels) {
        // A refresh of the whole list is how it learns of changes beyond single rows (a sort, a filter, another
        // language, columns moved): the rows make their cells again when drawn.
        if (!rect)
            ++m_shownCellsGeneration;
        // No rectangle, or too many of them, gives up the picture. In the second case the
        // generation stays, so the rows can still reuse their cut texts.
        if (!rect || m_rowsToDraw.size() >= kMaxRefreshedAreas) {
            m_rowsDrawnValid = false;
            m_rowsToDraw.clear();
        } else {
            wxRect unscrolled = *rect;
            CalcUnscrolledPosition(rect->x, rect->y, &unscrolled.x, &unscrolled.y);
            m_rowsToDraw.push_back(unscrolled);
        }
    }
    wxScrolledWindow::Refresh(eraseBackground, rect);
}

void wxTreeListMainWindow::ScrollWindow(int dx, int dy, const wxRect* rect)
{
    // The flag tells Refresh that the toolkit's calls in between belong to the move. Without it
    // each scroll step would count as a change of the rows.
    m_scrollingPixels = true;
    wxScrolledWindow::ScrollWindow(dx, dy, rect);
    m_scrollingPixels = false;
}

void wxTreeListMainWindow::DrawButton(wxDC& dc, const wxTreeListNode* node, int rowTop, int rowHeight)
{
    const int middle = rowTop + rowHeight / 2;
    const int left = node->x - m_buttonWidth / 2;
    const int boxTop = middle - m_buttonHeight / 2;
    if (GetWindowStyleFlag() & TL_TWIST_BUTTONS) {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(wxBrush(kSelectionFocused));
        wxPoint points[3];
        // A collapsed row's triangle points right, an open one's down.
        if (node->collapsed) {
            points[0] = wxPoint(left, boxTop);
            points[1] = wxPoint(left + m_buttonWidth, middle);
            points[2] = wxPoint(left, boxTop + m_buttonHeight);
        } else {
            points[0] = wxPoint(left, boxTop);
            points[1] = wxPoint(left + m_buttonWidth, boxTop);
            points[2] = wxPoint(node->x, boxTop + m_buttonHeight);
        }
        dc.DrawPolygon(3, points);
        return;
    }
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(left, boxTop, m_buttonWidth, m_buttonHeight);
    dc.SetPen(*wxBLACK_PEN);
    // DrawLine leaves out its end point, so the stroke covers five pixels with node->x in the
    // middle. The vertical stroke below turns the minus into a plus for a collapsed row.
    dc.DrawLine(node->x - 2, middle, node->x + 3, middle);
    if (node->collapsed)
        dc.DrawLine(node->x, middle - 2, node->x, middle + 3);
}

void wxTreeListMainWindow::PaintItem(wxTreeListNode* node, wxDC& dc, int rowTop, int rowHeight)
{
    // The area painted: everything a cell draws is clipped to the cell, so a cell outside it would draw nothing.
    wxRect area;
    dc.GetClippingBox(area);
    if (area.IsEmpty())
        area = wxRect(0, rowTop, m_header->GetWidth(), rowHeight);
    const long style = GetWindowStyleFlag();
    const int totalWidth = m_header->GetWidth();
    // TextWidth files widths by the node's boldness, so the dc must hold the matching font before
    // any cell is measured.
    UseFont(dc, node->bold ? m_boldFont : m_normalFont);
    wxColour textColour = GetForegroundColour();
    const int textHeight = m_textHeight;
    const int textOffset = textHeight < rowHeight ? (rowHeight - textHeight) / 2 : 0;
    const bool highlighted = node->selected || (m_dragging && node == m_dropTarget);
    if (style & TL_ROW_LINES) {
        dc.SetPen(GetBackgroundColour() == *wxWHITE ? *wxMEDIUM_GREY_PEN : *wxWHITE_PEN);
        dc.DrawLine(0, rowTop, totalWidth, rowTop);
        dc.DrawLine(0, rowTop + rowHeight, totalWidth, rowTop + rowHeight);
    }
    if ((style & TL_FULL_ROW_HIGHLIGHT) && highlighted) {
        // The first column is left out of the highlight, as its own colour shows the status.
        const int firstWidth = m_header->GetColumn(0).IsShown() ? m_header->GetColumn(0).GetWidth() : 0;
        const bool focusColour = (m_hasFocus && !m_dragging) || (m_dragging && node == m_dropTarget);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(focusColour ? kSelectionFocused : kSelectionUnfocused));
        const int top = rowTop + 1 + ((style & TL_ROW_LINES) ? 1 : 0);
        dc.DrawRectangle(firstWidth + 1, top, std::max(0, totalWidth - firstWidth - 1), rowTop + rowHeight - top);
        // The two highlight colours are light, so the text turns black whatever the list's
        // foreground is.
        textColour = *wxBLACK;
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    int cellX = 0;
    int previewX = -1;
    int previewWidth = 0;
    const int count = m_header->GetColumnCount();
    for (int position = 0; position < count; ++position) {
        const wxTreeListColumnInfo& info = m_header->GetColumn(position);
        if (!info.IsShown())
            continue;
        const int width = info.GetWidth();
        const int columnId = ColumnIdAt(position);
        // Columns outside the area are stepped over but still counted in cellX, or those after
        // them would be drawn too far left.
        if (!area.Intersects(wxRect(cellX, rowTop, width, rowHeight))) {
            cellX += width;
            continue;
        }
        // The picture cell is remembered here and drawn after the text cells.
        if (columnId == kTreeListPreviewColumnId) {
            previewX = cellX;
            previewWidth = width;
            cellX += width;
            continue;
        }
        const platform::CellClip clip(dc, wxRect(cellX, rowTop, width, rowHeight));
        if (position == 0) {
            DrawStatusCell(node, dc, rowTop, rowHeight);
            cellX += width;
            continue;
        }
        int textX = cellX + 2;
        int available = width;
        if (position == m_mainColumn) {
            textX = TextXOf(node);
            // The indentation uses up part of the main column, so its text is cut to what is left.
            available = width - (textX - cellX);
        }
        // The reference points into the row's vector of cells, which the next ShownCell call may
        // enlarge; use it before moving on to the next column.
        const TreeListShownCell& shown = ShownCell(node, dc, columnId, available, false);
        const int shownWidth = shown.width;
        const int alignment = info.GetAlignment();
        int shift = 0;
        // In a column 100 wide, a text of 40 is shifted by 29 when centred and by 58 when
        // right-aligned. A text that fills the cell gives a shift below 1 and keeps the left
        // margin.
        if (alignment == TL_ALIGN_CENTRE_HORIZONTAL || alignment == TL_ALIGN_CENTRE)
            shift = (width - shownWidth - 2) / 2;
        else if (alignment == TL_ALIGN_RIGHT)
            shift = width - shownWidth - 2;
        if (shift >= 1 && position != m_mainColumn)
            textX += shift;
        // Without full row highlighting only the label itself is backed with colour, in the width
        // of the text as drawn.
        if (!(style & TL_FULL_ROW_HIGHLIGHT) && highlighted && position == m_mainColumn) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(m_hasFocus ? kSelectionFocused : kSelectionUnfocused));
            dc.DrawRectangle(textX, rowTop, shownWidth, rowHeight);
        }
        UseTextColour(dc, textColour);
        DrawCellText(dc, LaidOutCellTexts(node->bold), shown.text, textX, rowTop + textOffset);
        cellX += width;
    }
    if (previewX >= 0) {
        const platform::CellClip clip(dc, wxRect(previewX, rowTop, previewWidth, rowHeight));
        DrawThumbnailCell(node, dc, previewX, rowTop, previewWidth, rowHeight);
    }
    UseFont(dc, m_normalFont);
}

// Fills the status cell with the colour of its icon number, or with a bar for jobs under way. The
// dc's colours, pen and brush are put back, because PaintItem goes on drawing with them.
void wxTreeListMainWindow::DrawStatusCell(wxTreeListNode* node, wxDC& dc, int rowTop, int rowHeight)
{
    const wxColour savedText = dc.GetTextForeground();
    const int savedMode = dc.GetBackgroundMode();
    const wxBrush savedBrush = dc.GetBrush();
    const wxPen savedPen = dc.GetPen();
    const int width = m_header->GetColumn(0).GetWidth();
    const TreeListShownCell& cell = ShownCell(node, dc, ColumnIdAt(0), width, true);
    const int top = rowTop + 1;
    const bool preview = IsPreviewColumnShown();
    // Without previews the box is taller than the row; the clip set by PaintItem cuts off what
    // hangs over.
    const int height = preview ? rowHeight - 1 : rowHeight + 3;
    const wxColour colour = StatusColour(cell.icon);
    // The frame takes the status colour just for numbers within the colour table, and is black for
    // others.
    const bool known = cell.icon >= 0 && cell.icon < kTreeListStatusColourCount;
    int barWidth = width;
    const bool progress = HasProgressBar(cell.percent);
    wxPen framePen = known ? wxPen(colour) : *wxBLACK_PEN;
    if (progress) {
        dc.SetPen(framePen);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(0, top, width, height);
        // Integer arithmetic: a cell 120 wide at 45 percent gets a bar of 54 pixels.
        barWidth = width * cell.percent / 100;
    }
    dc.SetPen(progress ? framePen : *wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour));
    dc.DrawRectangle(0, top, barWidth, height);
    UseTextColour(dc, *wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int y = preview ? rowTop + 2 + (GetPreviewSize() - m_textHeight) / 2 : rowTop + 3;
    DrawCellText(dc, LaidOutCellTexts(node->bold), cell.text, 4, y);
    UseTextColour(dc, savedText);
    dc.SetBackgroundMode(savedMode);
    dc.SetBrush(savedBrush);
    dc.SetPen(savedPen);
}

// Returns the row's store of cut texts and moves the row to the front of the order of use. Texts
// from another generation or another boldness are marked for remaking.
TreeListShownCells& wxTreeListMainWindow::ShownCellsOf(wxTreeListNode* node)
{
    if (!node->shownCells) {
        node->shownCells = std::make_unique<TreeListShownCells>();
        m_shownCellRows.push_front(node);
        node->shownCells->entry = m_shownCellRows.begin();
        // The least recently drawn rows let go of theirs; the row at hand is the first.
        while (m_shownCellRows.size() > kMaxShownCellRows)
            DropShownCells(m_shownCellRows.back());
    } else if (node->shownCells->entry != m_shownCellRows.begin()) {
        m_shownCellRows.splice(m_shownCellRows.begin(), m_shownCellRows, node->shownCells->entry);
    }
    TreeListShownCells& shown = *node->shownCells;
    if (shown.generation != m_shownCellsGeneration || shown.bold != node->bold) {
        shown.generation = m_shownCellsGeneration;
        shown.bold = node->bold;
        ForgetShownCells(node);
    }
    return shown;
}

// Gives a cell's text cut to the room available, measuring again only if the room or the kind of
// cell changed or the text was forgotten. The dc must already hold the row's font.
const TreeListShownCell& wxTreeListMainWindow::ShownCell(
    wxTreeListNode* node, wxDC& dc, int columnId, int available, bool status)
{
    TreeListShownCells& shown = ShownCellsOf(node);
    const size_t index = static_cast<size_t>(std::max(0, columnId));
    if (index >= shown.cells.size())
        shown.cells.resize(index + 1);
    TreeListShownCell& cell = shown.cells[index];
    if (cell.available == available && cell.status == status)
        return cell;
    const bool bold = node->bold;
    const auto measure = [this, &dc, bold](const wxString& text) { return TextWidth(dc, text, bold); };
    if (status) {
        const StatusCellText parsed = ParseStatusCellText(node->GetText(columnId));
        cell.text = FitTextToWidth(StatusCellCaption(parsed), available, measure);
        cell.icon = parsed.icon;
        cell.percent = parsed.percent;
    } else {
        cell.text = FitTextToWidth(node->GetText(columnId), available, measure);
    }
    // Painting needs the width of the cut text for alignment and highlight; it comes from the
    // table of known widths where possible.
    cell.width = TextWidth(dc, cell.text, bold);
    cell.available = available;
    cell.status = status;
    return cell;
}

void wxTreeListMainWindow::ForgetShownCells(wxTreeListNode* node)
{
    // The cells are made again at the row's next paint, in the room they had (a row notified often allocates
    // nothing for it).
    if (node->shownCells) {
        for (TreeListShownCell& cell : node->shownCells->cells)
            cell.available = -1;
    }
}

void wxTreeListMainWindow::DropShownCells(wxTreeListNode* node)
{
    if (!node->shownCells)
        return;
    // The list entry is reached through the cells, so it has to be erased before they are freed.
    m_shownCellRows.erase(node->shownCells->entry);
    node->shownCells.reset();
}

// Returns whether the node holds a picture that can be drawn now. It does not wait for a decode: a
// new or changed file is handed to the loader, and the file's stamp is read on each call to notice
// changes.
bool wxTreeListMainWindow::LoadThumbnail(wxTreeListNode* node, bool onScreen)
{
    const int previewSize = GetPreviewSize();
    const ThumbnailDimensions target = ThumbnailSizeAt(node->thumbnailWidth, node->thumbnailHeight, previewSize);
    const std::string path = ThumbnailPathOf(node);
    // A row without a path or with an unknown picture size cannot have a thumbnail; one left over
    // from earlier is let go.
    if (path.empty() || target.width <= 0) {
        node->ForgetThumbnail();
        return false;
    }
    ThumbnailFileStamp stamp;
    const bool fileThere = ReadThumbnailFileStamp(path, stamp);
    TreeListThumbnail& held = node->Thumbnail();
    // A file gone keeps the picture made from it, as the list showed it before.
    const bool sameFile = !fileThere || stamp == held.stamp;
    const bool sameSize = held.currentSize == previewSize;
    // This also covers a file that could not be decoded: its stamp and size were noted, there is
    // no bitmap, and it is not asked for again.
    if (sameFile && sameSize) {
        if (held.bitmap.IsOk())
            TouchThumbnail(node);
        return held.bitmap.IsOk();
    }
    if (!fileThere) {
        // Nothing to read: the picture held, brought to the size asked for (a small picture scaled, no decode).
        if (held.image.IsOk())
            StoreThumbnail(node, held.image.Scale(target.width, target.height, wxIMAGE_QUALITY_NORMAL), previewSize);
        else
            held.currentSize = previewSize; // tried once per file and size
        return held.bitmap.IsOk();
    }
    // The same file at the same size is already under way, so repeated paints do not start it
    // over.
    const bool asked = held.request && held.requestStamp == stamp && held.requestSize == previewSize;
    if (!asked)
        RequestThumbnail(node, path, target, stamp, onScreen);
    // Until the new picture comes, the one of the file before stands in for it at the same size.
    if (!sameSize || !held.bitmap.IsOk())
        return false;
    TouchThumbnail(node);
    return true;
}

void wxTreeListMainWindow::RequestThumbnail(wxTreeListNode* node, const std::string& path,
    const ThumbnailDimensions& target, const ThumbnailFileStamp& stamp, bool onScreen)
{
    // A node has one request at most; an older one for another file or size is withdrawn first.
    DropThumbnailRequest(node);
    if (!m_thumbnailLoader) {
        // The loader is made at the first need, so a list without previews starts no threads. Its
        // callback just queues TakeThumbnails, because windows and bitmaps may be used on the GUI
        // thread alone.
        m_thumbnailLoader = std::make_unique<ThumbnailLoader>(
            [this] { CallAfter(&wxTreeListMainWindow::TakeThumbnails); }, kThumbnailThreads);
    }
    // Serials are counted up and not reused, so a late result cannot be mistaken for the answer to
    // a newer request.
    const uint64_t serial = m_nextThumbnailRequest++;
    TreeListThumbnail& held = node->Thumbnail();
    // The stamp and size asked for are kept with the node, and TakeThumbnails reads them back when
    // the result arrives.
    held.request = serial;
    held.requestStamp = stamp;
    held.requestSize = GetPreviewSize();
    m_thumbnailRequests.emplace(serial, node);
    m_thumbnailLoader->Add({ serial, path, target.width, target.height }, onScreen);
}

void wxTreeListMainWindow::DropThumbnailRequest(wxTreeListNode* node)
{
    const uint64_t request = node->ThumbnailRequest();
    if (!request)
        return;
    // Once the serial is out of the table, a result that was finished before Cancel took effect is
    // ignored.
    m_thumbnailRequests.erase(request);
    if (m_thumbnailLoader)
        m_thumbnailLoader->Cancel(request);
    node->thumbnail->request = 0;
}

// Runs on the GUI thread and gives the finished pictures to their rows. One call takes all results
// at hand, so a later queued call may find none.
void wxTreeListMainWindow::TakeThumbnails()
{
    if (!m_thumbnailLoader)
        return;
    for (const ThumbnailLoader::Result& result : m_thumbnailLoader->TakeResults()) {
        // A row that went away, or asked again for another file or size, is not in the table under this serial.
        const auto found = m_thumbnailRequests.find(result.serial);
        if (found == m_thumbnailRequests.end())
            continue;
        wxTreeListNode* node = found->second;
        m_thumbnailRequests.erase(found);
        TreeListThumbnail& held = node->Thumbnail();
        // Cleared before the picture is stored, as the request is done; a later change of the file
        // can then ask anew.
        held.request = 0;
        const int size = held.requestSize;
        const wxImage picture = result.decoded ? ImageOf(result.pixels) : wxImage();
        if (picture.IsOk()) {
            StoreThumbnail(node, picture, size);
        } else if (held.image.IsOk()) {
            // A damaged file: the picture held, at the size asked for.
            const ThumbnailDimensions target = ThumbnailSizeAt(node->thumbnailWidth, node->thumbnailHeight, size);
            StoreThumbnail(node, held.image.Scale(target.width, target.height, wxIMAGE_QUALITY_NORMAL), size);
        } else {
            // Tried once per file and size: a file that is no picture is not read again at every paint.
            held.currentSize = size;
        }
        // This is the stamp read before the decode began. If the file was written again meanwhile,
        // the next LoadThumbnail sees a difference and asks once more.
        held.stamp = held.requestStamp;
        if (!RowPositionsHold(node))
            continue;
        // Nothing else of the row changes with its picture: its cell alone is drawn again, not the texts.
        const int position = PositionOfColumnId(kTreeListPreviewColumnId);
        if (position < 0 || !m_header || !m_header->GetColumn(position).IsShown()) {
            RefreshLine(node);
            continue;
        }
        int x = 0, y = 0;
        CalcScrolledPosition(m_header->GetColumnLeft(position), node->y, &x, &y);
        const int height = GetLineHeight(node);
        if (y + height >= 0 && y <= GetClientSize().y)
            RefreshRect(wxRect(x, y, m_header->GetColumn(position).GetWidth(), height), false);
    }
}

// Called when a row's file may have been written anew. A file that cannot be read right now
// changes nothing, so the old picture stays; otherwise the redraw leads to LoadThumbnail, which
// makes the request.
void wxTreeListMainWindow::ThumbnailFileChanged(wxTreeListNode* node)
{
    ThumbnailFileStamp stamp;
    if (!ReadThumbnailFileStamp(ThumbnailPathOf(node), stamp))
        return;
    if (node->thumbnail && stamp == node->thumbnail->stamp)
        return;
    // The picture held is drawn until the new one comes; a decode of the file before is not waited for.
    if (node->ThumbnailRequest() && node->thumbnail->requestStamp != stamp)
        DropThumbnailRequest(node);
    RefreshLine(node);
}

// Asks for one page of pictures beyond the visible rows, in the direction of the last scroll, so
// that they are ready when the rows appear.
void wxTreeListMainWindow::ReadThumbnailsAhead(int firstShown, int lastShown)
{
    if (!IsPreviewColumnShown() || firstShown > lastShown)
        return;
    const auto& rows = GetShownRows();
    const int count = static_cast<int>(rows.size());
    const int page = lastShown - firstShown + 1;
    // Nearest first: the row the next step brings in is the first one read.
    for (int n = 1; n <= page; ++n) {
        // With rows 10 to 19 shown, moving down reads 20 to 29 and moving up reads 9 down to 0.
        // The loop stops at the end of the list.
        const int index = m_scrollDirection > 0 ? lastShown + n : firstShown - n;
        if (index < 0 || index >= count)
            break;
        LoadThumbnail(rows[static_cast<size_t>(index)], false);
    }
}

// Makes a picture the node's own, puts it at the front of the order of use and brings the cache
// back under its limit.
void wxTreeListMainWindow::StoreThumbnail(wxTreeListNode* node, const wxImage& picture, int previewSize)
{
    // The bytes of the old picture are worked out from its image, so they must be taken off before
    // that image is replaced.
    ForgetThumbnailOf(node);
    TreeListThumbnail& held = node->Thumbnail();
    held.image = picture;
    held.bitmap = wxBitmap(picture);
    held.currentSize = previewSize;
    m_thumbnailOrder.push_front(node);
    held.entry = m_thumbnailOrder.begin();
    held.cached = true;
    m_thumbnailBytes += ThumbnailBytes(picture.GetWidth(), picture.GetHeight());
    // The least recently drawn let go of theirs; the node just drawn keeps its own whatever the limit.
    while (m_thumbnailBytes > m_thumbnailLimit && m_thumbnailOrder.size() > 1)
        m_thumbnailOrder.back()->ForgetThumbnail();
}

// Moves the list entry without allocating, and the iterator kept in the node stays valid.
void wxTreeListMainWindow::TouchThumbnail(wxTreeListNode* node)
{
    if (node->IsThumbnailCached() && node->thumbnail->entry != m_thumbnailOrder.begin())
        m_thumbnailOrder.splice(m_thumbnailOrder.begin(), m_thumbnailOrder, node->thumbnail->entry);
}

// Takes a node's picture out of the cache's accounts; the image and the bitmap themselves are not
// freed here.
void wxTreeListMainWindow::ForgetThumbnailOf(wxTreeListNode* node)
{
    if (!node->IsThumbnailCached())
        return;
    TreeListThumbnail& held = *node->thumbnail;
    const size_t bytes = ThumbnailBytes(held.image.GetWidth(), held.image.GetHeight());
    // The total is unsigned, so the amount taken off is limited to what is there; a wrap below
    // zero would make the cache look full for good.
    m_thumbnailBytes -= std::min(m_thumbnailBytes, bytes);
    m_thumbnailOrder.erase(held.entry);
    held.cached = false;
}

void wxTreeListMainWindow::SetThumbnailCacheLimit(size_t bytes)
{
    m_thumbnailLimit = bytes;
    // Unlike StoreThumbnail this may empty the cache completely. The loop depends on
    // ForgetThumbnail taking the node off the list and its bytes off the total.
    while (m_thumbnailBytes > m_thumbnailLimit && !m_thumbnailOrder.empty())
        m_thumbnailOrder.back()->ForgetThumbnail();
}

void wxTreeListMainWindow::DrawThumbnailCell(
    wxTreeListNode* node, wxDC& dc, int cellX, int rowTop, int columnWidth, int rowHeight)
{
    // Until a picture is at hand the cell stays empty; the row is drawn again when TakeThumbnails
    // receives it.
    if (!LoadThumbnail(node))
        return;
    const wxBitmap& thumbnail = node->thumbnail->bitmap;
    const int x = cellX + 2 + (columnWidth - thumbnail.GetWidth() - 2) / 2;
    const int y = rowTop + rowHeight / 2 - thumbnail.GetHeight() / 2 + 1;
    dc.DrawBitmap(thumbnail, x, y, false);
}

// Finds the width that shows a column's texts uncut, never below 25 pixels. It measures the rows
// shown, so rows under collapsed parents have no say; the preview column follows from the preview
// size alone.
int wxTreeListMainWindow::MeasureFitWidth(int columnId)
{
    wxClientDC dc(this);
    dc.SetFont(m_normalFont);
    int widest = 25;
    if (columnId == kTreeListPreviewColumnId)
        return std::max(widest, GetPreviewSize() + 12);
    const auto& rows = GetShownRows();
    for (const wxTreeListNode* node : rows) {
        const wxString& text = node->GetText(columnId);
        if (text.empty())
            continue;
        // Measured is the caption as drawn and not the coded status text, plus 10 pixels of
        // margin.
        int width = dc.GetTextExtent(
                          columnId == kTreeListStatusColumnId ? StatusCellCaption(ParseStatusCellText(text)) : text)
                        .x
            + 10;
        // The label in the main column begins after the button, so that distance is added.
        if (PositionOfColumnId(columnId) == m_mainColumn)
            width += TextXOf(node) - (node->x - m_buttonWidth / 2);
        widest = std::max(widest, width);
    }
    return widest;
}

// ----- the rename field --------------------------------------------------------------------------

namespace {

// The characters Windows does not allow in file names. CleanName, the validator and OnChar share
// this one list, so typed and pasted names follow the same rule.
const wxString kRefusedNameCharacters = "\\/:*?\"<>|";

} // namespace

// Drops refused characters and line breaks, then cuts to the length limit. Dropping comes first,
// so removed characters do not use up the length.
wxString wxEditTextCtrl::CleanName(const wxString& text)
{
    wxString clean;
    clean.reserve(text.length());
    for (const wxUniChar c : text) {
        if (kRefusedNameCharacters.Find(c) == wxNOT_FOUND && c != '\n' && c != '\r')
            clean += c;
    }
    if (clean.length() > static_cast<size_t>(kMaxLength))
        clean.Truncate(static_cast<size_t>(kMaxLength));
    return clean;
}

// The start value is cleaned in the same way as the text shown. An untouched field therefore
// compares equal in Finish and causes no rename.
wxEditTextCtrl::wxEditTextCtrl(wxTreeListMainWindow* owner, const wxString& value, const wxRect& rect, long style)
    : wxTextCtrl(owner, wxID_ANY, CleanName(value), rect.GetPosition(), rect.GetSize(),
        style | wxBORDER_SIMPLE | wxTE_PROCESS_ENTER)
    , m_owner(owner)
    , m_startValue(CleanName(value))
{
    QELTextValidator validator(QEL_FILTER_EXCLUDE_CHAR_LIST);
    for (const wxUniChar c : kRefusedNameCharacters)
        validator.GetExcludes().Add(wxString(c));
    SetValidator(validator);
    SetMaxLength(kMaxLength);
    Bind(wxEVT_CHAR, &wxEditTextCtrl::OnChar, this);
    Bind(wxEVT_KEY_UP, &wxEditTextCtrl::OnKeyUp, this);
    Bind(wxEVT_KILL_FOCUS, &wxEditTextCtrl::OnKillFocus, this);
    Bind(wxEVT_TEXT, &wxEditTextCtrl::OnText, this);
    Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Finish(true); });
}

// Closes the field once, storing the text if accept is set and it differs from the start. Enter,
// escape and the loss of focus all end here.
void wxEditTextCtrl::Finish(bool accept)
{
    if (m_finished)
        return;
    // Set first, because moving the focus back to the list makes this field lose it and brings
    // OnKillFocus in here a second time.
    m_finished = true;
    const wxString value = GetValue();
    wxTreeListMainWindow* owner = m_owner;
    // The list forgets this field before the rename is reported, so a handler may open another
    // one.
    owner->RenameFieldGone(this);
    if (accept && value != m_startValue)
        owner->AcceptRename(value);
    // Finish runs inside the field's own event handlers, so the window is destroyed later, after
    // they have returned.
    CallAfter([this]() { Destroy(); });
    owner->SetFocus();
}

void wxEditTextCtrl::OnChar(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
        Finish(true);
        return;
    }
    if (code == WXK_ESCAPE) {
        Finish(false);
        return;
    }
    // Not skipping the event swallows the key, so a refused character does not appear at all.
    if (code >= 32 && kRefusedNameCharacters.Find(static_cast<wxChar>(event.GetUnicodeKey())) != wxNOT_FOUND)
        return;
    event.Skip();
}

void wxEditTextCtrl::OnText(wxCommandEvent& event)
{
    event.Skip();
    // Guards against running again from within the correction below.
    if (m_cleaning)
        return;
    const wxString value = GetValue();
    const wxString clean = CleanName(value);
    if (clean == value)
        return;
    // Pasted text may hold what typing cannot: the refused characters go, the length limit holds.
    m_cleaning = true;
    // The cleaned text may be shorter than the position of the cursor, so it is held at the end at
    // most. With the cursor at 12 and 9 characters left, it goes to 9.
    const long point = std::min<long>(GetInsertionPoint(), static_cast<long>(clean.length()));
    ChangeValue(clean);
    SetInsertionPoint(point);
    m_cleaning = false;
}

// Widens the field as the name grows, up to the right edge of the list. One extra letter of room
// keeps the text from scrolling at the next key, and the field does not shrink again.
void wxEditTextCtrl::OnKeyUp(wxKeyEvent& event)
{
    event.Skip();
    if (m_finished)
        return;
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const int wanted = dc.GetTextExtent(GetValue() + "M").x;
    const wxSize size = GetSize();
    const int limit = m_owner->GetClientSize().x - GetPosition().x;
    const int width = std::max(size.x, std::min(wanted, limit));
    if (width != size.x)
        SetSize(width, size.y);
}

void wxEditTextCtrl::OnKillFocus(wxFocusEvent& event)
{
    // Finish moved the focus itself; there is nothing left to store.
    if (m_finished) {
        event.Skip();
        return;
    }
    // Clicking elsewhere keeps what was typed; escape is the way to give it up.
    Finish(true);
    event.Skip();
}

} // namespace qel
