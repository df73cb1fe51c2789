/*
 * The public control translates item ids into nodes and passes the work to two child windows: the
 * header, which holds the columns, and the item window, which holds the tree and draws it. An item
 * id is the bare address of a wxTreeListNode, so it must not be used once that node is deleted.
 * Columns are addressed by display position in the header, while a row's cells are kept by column
 * id, and the item window maps one to the other. Sorting reads each row's text into a key stored
 * in the node and compares those keys.
 */
#include "joblist/TreeListCtrl.h"

#include "core/FrameTopics.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>

namespace qel {

wxDEFINE_EVENT(EVT_TREELIST_COLUMN_MOVED, wxListEvent);
wxDEFINE_EVENT(EVT_TREELIST_BEGIN_LABEL_EDIT, wxTreeEvent);
wxDEFINE_EVENT(EVT_TREELIST_END_LABEL_EDIT, wxTreeEvent);

namespace {

// The row number is the icon index, so the order matters. Raising the count without adding a row
// would leave the new entry zero-filled, which is black.
const unsigned char kStatusColours[kTreeListStatusColourCount][3] = {
    { 255, 255, 255 },
    { 251, 247, 110 },
    { 251, 247, 183 },
    { 168, 202, 237 },
    { 209, 224, 245 },
    { 168, 237, 170 },
    { 213, 243, 209 },
    { 255, 206, 119 },
    { 255, 186, 62 },
    { 225, 113, 112 },
    { 225, 140, 140 },
    { 171, 219, 255 },
    { 123, 182, 238 },
    { 100, 211, 211 },
    { 147, 147, 237 },
};

// Stands in where a column reference must be returned for a position that does not exist; being
// static, it outlives the call.
const wxTreeListColumnInfo& DefaultColumn()
{
    static const wxTreeListColumnInfo column;
    return column;
}

// The one sort that may run at a time in the whole program.
wxTreeListMainWindow* g_sortingWindow = nullptr;

} // namespace

wxColour StatusColour(int icon)
{
    if (icon < 0 || icon >= kTreeListStatusColourCount)
        return *wxWHITE;
    return wxColour(kStatusColours[icon][0], kStatusColours[icon][1], kStatusColours[icon][2]);
}

// ----- column description and node ---------------------------------------------------------------

wxTreeListColumnInfo::wxTreeListColumnInfo(
    const wxString& title, int width, int alignment, int image, bool shown, bool editable)
    : m_title(title)
    , m_width(width)
    , m_alignment(alignment)
    , m_image(image)
    , m_shown(shown)
    , m_editable(editable)
{
}

wxTreeListNode::wxTreeListNode(wxTreeListMainWindow* ownerWindow, wxTreeListNode* parentNode, size_t columnCount)
    : owner(ownerWindow)
    , texts(columnCount)
    , parent(parentNode)
{
}

// The owner keeps raw pointers to this node in its thumbnail and shown-cell lists, so they are
// taken out before the memory goes. The children are destroyed after this body and do the same,
// which means the owner must still be alive while a tree is torn down.
wxTreeListNode::~wxTreeListNode()
{
    ForgetThumbnail();
    if (owner)
        owner->DropShownCells(this);
}

// A pending cell is made from its source text at the time of the call and is not stored here, so
// reading it twice makes it twice. MakePendingCells is the way to keep the result.
wxString wxTreeListNode::GetText(int column) const
{
    // Tested before the cast below, which would turn -1 into a huge index.
    if (column < 0)
        return wxString();
    const std::string_view text = texts.Text(static_cast<size_t>(column));
    const wxString stored = wxString::FromUTF8(text.data(), text.size());
    if (!IsCellPending(column) || !owner)
        return stored;
    return owner->MakeCellText(*this, column, stored);
}

// Counts the parents above the node: the hidden root is 0, a job below it 1, and a job inside a
// collection 2.
int wxTreeListNode::Level() const
{
    int level = 0;
    for (const wxTreeListNode* node = parent; node; node = node->parent)
        ++level;
    return level;
}

void wxTreeListNode::ForgetThumbnail()
{
    if (!thumbnail)
        return;
    // The owner's bookkeeping goes first, while the thumbnail with its cache entry and request
    // number still exists.
    if (owner) {
        owner->ForgetThumbnailOf(this);
        owner->DropThumbnailRequest(this);
    }
    thumbnail.reset();
}

// ----- the control -------------------------------------------------------------------------------

wxTreeListCtrl::wxTreeListCtrl(wxWindow* parent, wxWindowID id, FrameTheme* theme, const wxPoint& pos,
    const wxSize& size, long style, const wxValidator& validator, const wxString& name)
{
    // The base control gets no border and none of the style bits passed in; those go to the item
    // window below, and GetWindowStyleFlag joins the two sets again.
    Create(parent, id, pos, size, wxBORDER_NONE, validator, name);
    // The header and the rows cover the control and nothing here handles an erase: the theme's background is
    // drawn as before, without the dc the toolkit makes for an erase first (which asks the theme for the
    // control's font and colours at every paint of the rows).
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);
    m_mainWindow = new wxTreeListMainWindow(this, -1, style);
    m_headerWindow = new wxTreeListHeaderWindow(this, m_mainWindow, theme);
    // The two windows refer to each other. The header takes the item window in its constructor, so
    // the link back can be set only now.
    m_mainWindow->SetHeader(m_headerWindow);
    if (theme)
        theme->RegisterThemedWindow(m_headerWindow, kThemeRoleHeader, true);
    Bind(wxEVT_SIZE, &wxTreeListCtrl::OnSize, this);
    DoHeaderLayout();
}

wxTreeListCtrl::~wxTreeListCtrl()
{
    // The item window raises a delete event per item while it is destroyed; it goes first, while the
    // control that receives those events still stands.
    if (m_mainWindow)
        m_mainWindow->DeleteRoot();
}

wxString wxTreeListCtrl::OnGetItemText(wxTreeItemData*, long) const
{
    return wxString();
}

// Returns below, at or above zero in the usual comparison manner; a missing item counts as equal.
// The item window's SortChildren compares the stored keys directly, so overriding this method does
// not change the order it produces.
int wxTreeListCtrl::OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second)
{
    wxTreeListNode* a = Node(first);
    wxTreeListNode* b = Node(second);
    if (!a || !b)
        return 0;
    PrepareSortKey(*a);
    PrepareSortKey(*b);
    return ApplySortDirection(CompareSortKeys(a->sortKey, b->sortKey), m_sortAscending);
}

void wxTreeListCtrl::PrepareSortKey(wxTreeListNode& node) const
{
    const auto kind = static_cast<TreeListSortKind>(m_sortKind);
    // Column and kind are the whole test, so a changed cell text goes unnoticed here unless the
    // key is reset. Direction is not part of the key: switching between ascending and descending
    // reuses the keys already made.
    if (node.sortKey.column == m_sortColumn && node.sortKey.kind == kind)
        return;
    const wxString& text = node.GetText(m_sortColumn);
    node.sortKey = MakeSortKey(kind, m_sortColumn == kTreeListStatusColumnId ? StatusCellSortText(text) : text);
    // MakeSortKey is not told the column, so it is recorded here for the reuse test above.
    node.sortKey.column = m_sortColumn;
}

wxTreeListNode* wxTreeListCtrl::Node(const wxTreeItemId& item) const
{
    // No check is made that the node still exists. An invalid id gives null, which the callers
    // test for.
    return static_cast<wxTreeListNode*>(item.GetID());
}

void wxTreeListCtrl::OnSize(wxSizeEvent& event)
{
    DoHeaderLayout();
    // Lets other size handlers run as well.
    event.Skip();
}

void wxTreeListCtrl::DoHeaderLayout()
{
    if (!m_headerWindow || !m_mainWindow)
        return;
    wxClientDC dc(m_headerWindow);
    dc.SetFont(m_headerWindow->GetFont());
    wxCoord w = 0, h = 0, descent = 0;
    // These two letters reach above the middle and below the baseline, so they stand for a full
    // line of text. With an extent of 16 and a descent of 4 the header is 26 pixels high.
    dc.GetTextExtent("Hg", &w, &h, &descent);
    m_headerHeight = h + descent + 6;
    const wxSize client = GetClientSize();
    m_headerWindow->SetSize(0, 0, client.x, m_headerHeight);
    m_headerWindow->Refresh();
    // One pixel is left between header and rows: with a header of 26 and a client height of 300,
    // the rows start at 27 and are 273 high. A control lower than its header gets a row window of
    // height 0 and not a negative one.
    m_mainWindow->SetSize(0, m_headerHeight + 1, client.x, std::max(0, client.y - m_headerHeight - 1));
}

void wxTreeListCtrl::AddColumn(const wxString& title, int width, int alignment, int image, bool shown, bool editable)
{
    m_headerWindow->AddColumn(wxTreeListColumnInfo(title, width, alignment, image, shown, editable));
    DoHeaderLayout();
}

void wxTreeListCtrl::InsertColumn(int position, const wxTreeListColumnInfo& column)
{
    m_headerWindow->InsertColumn(position, column);
    m_headerWindow->Refresh();
}

void wxTreeListCtrl::RemoveColumn(int position)
{
    m_headerWindow->RemoveColumn(position);
    m_headerWindow->Refresh();
}

void wxTreeListCtrl::SetColumnShown(int position, bool shown)
{
    if (position < 0 || position >= GetColumnCount())
        return;
    // The main column cannot be hidden; a request to do so is turned into showing it.
    if (position == m_mainWindow->GetMainColumn())
        shown = true;
    wxTreeListColumnInfo& column = m_headerWindow->GetColumn(position);
    // A preview column being shown takes its width from the current preview size, so a size chosen
    // while it was hidden takes effect now. Size 64 asks for 74 pixels, or more if the title needs
    // it. The count test makes sure that column id 2 can exist.
    if (shown && m_mainWindow->ColumnIdAt(position) == kTreeListPreviewColumnId && GetColumnCount() > 2)
        column.SetWidth(PreviewColumnWidth(m_previewSize + 10, column));
    column.SetShown(shown);
    m_headerWindow->RecalcTotalWidth();
    m_mainWindow->MarkDirty();
    m_mainWindow->AdjustMyScrollbars();
    m_headerWindow->Refresh();
    m_mainWindow->Refresh();
}

// A position outside the columns counts as shown, in line with the default description GetColumn
// returns for it.
bool wxTreeListCtrl::IsColumnShown(int position) const
{
    if (position < 0 || position >= GetColumnCount())
        return true;
    return m_headerWindow->GetColumn(position).IsShown();
}

const wxTreeListColumnInfo& wxTreeListCtrl::GetColumn(int position) const
{
    if (position < 0 || position >= GetColumnCount())
        return DefaultColumn();
    return m_headerWindow->GetColumn(position);
}

int wxTreeListCtrl::GetColumnCount() const
{
    // Zero while there is no header yet, so range checks built on this count refuse any position
    // before the null header is touched.
    return m_headerWindow ? m_headerWindow->GetColumnCount() : 0;
}

int wxTreeListCtrl::GetColumnWidth(int position) const
{
    if (position < 0 || position >= GetColumnCount())
        return -1;
    return m_headerWindow->GetColumn(position).GetWidth();
}

void wxTreeListCtrl::SetColumnWidth(int position, int width)
{
    m_headerWindow->SetColumnWidth(position, width);
    m_headerWindow->Refresh();
}

void wxTreeListCtrl::SetMainColumn(int column)
{
    if (column >= 0 && column < GetColumnCount())
        m_mainWindow->SetMainColumn(column);
}

int wxTreeListCtrl::GetMainColumn() const
{
    return m_mainWindow->GetMainColumn();
}

void wxTreeListCtrl::SetColumnOrder(const std::vector<int>& order)
{
    m_columnOrder = order;
    m_mainWindow->SetColumnOrder(order);
    m_mainWindow->Refresh();
}

int wxTreeListCtrl::PreviewColumnWidth(int thumbnailWidth, const wxTreeListColumnInfo& column) const
{
    // With a thumbnail width of 74 and a title 60 pixels wide, the title's 60 + 30 = 90 wins.
    return std::max(thumbnailWidth, m_headerWindow->GetTextExtent(column.GetText()).x + kTreeListTitleMargin);
}

void wxTreeListCtrl::SetPreviewSize(int pixels)
{
    // Stored even when there are too few columns to resize, because SetColumnShown reads it later.
    m_previewSize = pixels;
    if (GetColumnCount() > 2) {
        int position = m_mainWindow->PositionOfColumnId(kTreeListPreviewColumnId);
        if (position < 0)
            position = 0;
        wxTreeListColumnInfo& column = m_headerWindow->GetColumn(position);
        // The width never falls below 80, and the limit of 68 is where adding 12 reaches it, so
        // there is no jump: 67 gives 80, 68 gives 80 and 100 gives 112.
        const int width = PreviewColumnWidth(pixels >= 68 ? pixels + 12 : 80, column);
        column.SetWidth(width);
        // The fit width can only rise, so going back to a smaller preview narrows the column but
        // leaves its fit width at the larger value.
        column.RaiseFitWidth(width);
        m_headerWindow->RecalcTotalWidth();
        m_headerWindow->Refresh();
    }
    m_mainWindow->MarkDirty();
    m_mainWindow->AdjustMyScrollbars();
    m_mainWindow->Refresh();
}

wxTreeItemId wxTreeListCtrl::AddRoot(const wxString& text, int, int, wxTreeItemData* data)
{
    // There is one root at most, and the columns must be added before it. The caller hands over
    // data with the call, so a refusal has to delete it or it would leak. The two image numbers
    // are ignored.
    if (m_mainWindow->GetRoot() || GetColumnCount() == 0) {
        delete data;
        return wxTreeItemId();
    }
    return Id(m_mainWindow->AddRoot(text, data));
}

wxTreeItemId wxTreeListCtrl::AppendItem(
    const wxTreeItemId& parent, const wxString& text, int, int, wxTreeItemData* data)
{
    wxTreeListNode* parentNode = Node(parent);
    // An invalid parent is refused under the same ownership rule as in AddRoot: data is deleted
    // here.
    if (!parentNode) {
        delete data;
        return wxTreeItemId();
    }
    return Id(m_mainWindow->AppendItem(parentNode, text, data));
}

void wxTreeListCtrl::Delete(const wxTreeItemId& item)
{
    wxTreeListNode* node = Node(item);
    // The root is not removed this way; the control's destructor does that through DeleteRoot.
    if (node && node != m_mainWindow->GetRoot())
        m_mainWindow->Delete(node);
}

void wxTreeListCtrl::SetItemText(const wxTreeItemId& item, int column, const wxString& text)
{
    if (wxTreeListNode* node = Node(item))
        m_mainWindow->SetItemText(node, column, text);
}

void wxTreeListCtrl::SetItemTextUtf8(const wxTreeItemId& item, int column, std::string_view text)
{
    if (wxTreeListNode* node = Node(item))
        m_mainWindow->SetItemTextUtf8(node, column, text);
}

bool wxTreeListCtrl::SetItemCells(
    const wxTreeItemId& item, const std::vector<std::string_view>& texts, uint32_t pending)
{
    wxTreeListNode* node = Node(item);
    // False also for an invalid item, so the caller cannot tell that case from a wrong number of
    // texts.
    return node && m_mainWindow->SetItemCells(node, texts, pending);
}

void wxTreeListCtrl::MakePendingCells(const wxTreeItemId& item)
{
    if (wxTreeListNode* node = Node(item))
        m_mainWindow->MakePendingCells(node);
}

void wxTreeListCtrl::SetCellSource(TreeListCellSource* source)
{
    m_mainWindow->SetCellSource(source);
}

wxString wxTreeListCtrl::GetItemText(const wxTreeItemId& item, int column) const
{
    const wxTreeListNode* node = Node(item);
    if (!node)
        return wxString();
    // A negative column, the default argument, means the main column.
    return node->GetText(column < 0 ? m_mainWindow->GetMainColumn() : column);
}

void wxTreeListCtrl::SetItemRecord(const wxTreeItemId& item, void* record)
{
    wxTreeListNode* node = Node(item);
    if (!node)
        return;
    // The node does not own the record. Whoever does must keep it alive while it is set here,
    // since pending cells are made from it.
    node->record = record;
    // Cells made from the record show what the new one holds.
    m_mainWindow->ForgetShownCells(node);
}

void* wxTreeListCtrl::GetItemData(const wxTreeItemId& item) const
{
    const wxTreeListNode* node = Node(item);
    return node ? node->record : nullptr;
}

void wxTreeListCtrl::PrefetchItem(const wxTreeItemId& item, int column) const
{
    const wxTreeListNode* node = Node(item);
    if (!node)
        return;
    // Meant to be used in two steps: first PrefetchNode for an item some way ahead, later the same
    // item with a column. The second step reads the node itself to find the record and the texts,
    // so it would stall on memory if the first had not brought the node in.
    if (column == PrefetchNode) {
        // What the next step reads of the node: where its cells are kept and its record pointer.
        __builtin_prefetch(&node->texts);
        __builtin_prefetch(&node->record);
        return;
    }
    if (node->record)
        __builtin_prefetch(node->record);
    // A row's cell texts are one block: where the texts end, then the texts.
    if (column >= 0 && static_cast<size_t>(column) < node->texts.Size())
        __builtin_prefetch(node->texts.Block());
}

void wxTreeListCtrl::SetItemThumbnailSize(const wxTreeItemId& item, int width, int height)
{
    wxTreeListNode* node = Node(item);
    // An unchanged size returns early, which keeps the picture already decoded and asks for no new
    // reading.
    if (!node || (node->thumbnailWidth == width && node->thumbnailHeight == height))
        return;
    node->thumbnailWidth = width;
    node->thumbnailHeight = height;
    // A new target size needs the file read again.
    node->ForgetThumbnail();
    m_mainWindow->RefreshLine(node);
}

void wxTreeListCtrl::ThumbnailFileChanged(const wxTreeItemId& item)
{
    if (wxTreeListNode* node = Node(item))
        m_mainWindow->ThumbnailFileChanged(node);
}

wxTreeItemId wxTreeListCtrl::GetRootItem() const
{
    return Id(m_mainWindow->GetRoot());
}

wxTreeItemId wxTreeListCtrl::GetItemParent(const wxTreeItemId& item) const
{
    const wxTreeListNode* node = Node(item);
    return node ? Id(node->parent) : wxTreeItemId();
}

wxTreeItemId wxTreeListCtrl::GetFirstChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const
{
    cookie = nullptr;
    return GetNextChild(item, cookie);
}

wxTreeItemId wxTreeListCtrl::GetNextChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const
{
    const wxTreeListNode* node = Node(item);
    if (!node)
        return wxTreeItemId();
    // The cookie is not a pointer but the index of the next child: with three children it goes 1,
    // 2, 3, and the call after that returns an invalid id. Adding, deleting or sorting children
    // during such a loop shifts what the index refers to.
    auto index = reinterpret_cast<size_t>(cookie);
    if (index >= node->children.size())
        return wxTreeItemId();
    cookie = reinterpret_cast<wxTreeItemIdValue>(index + 1);
    return Id(node->children[index].get());
}

wxTreeItemId wxTreeListCtrl::GetLastChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const
{
    const wxTreeListNode* node = Node(item);
    if (!node || node->children.empty())
        return wxTreeItemId();
    // Set past the last child, so that a GetNextChild with this cookie ends at once.
    cookie = reinterpret_cast<wxTreeItemIdValue>(node->children.size());
    return Id(node->children.back().get());
}

wxTreeItemId wxTreeListCtrl::GetNextSibling(const wxTreeItemId& item) const
{
    wxTreeListNode* node = Node(item);
    return node ? Id(m_mainWindow->NextSiblingOf(node)) : wxTreeItemId();
}

wxTreeItemId wxTreeListCtrl::GetNext(const wxTreeItemId& item) const
{
    wxTreeListNode* node = Node(item);
    if (!node)
        return wxTreeItemId();
    if (!node->children.empty())
        return Id(node->children.front().get());
    // Without children, the walk climbs until a node on the way up has a next sibling. For a root
    // with A (children a1, a2) and B the order is A, a1, a2, B, then an invalid id. Children of
    // collapsed rows are visited too.
    for (wxTreeListNode* up = node; up; up = up->parent) {
        if (wxTreeListNode* next = m_mainWindow->NextSiblingOf(up))
            return Id(next);
    }
    return wxTreeItemId();
}

size_t wxTreeListCtrl::GetChildrenCount(const wxTreeItemId& item, bool recursively) const
{
    const wxTreeListNode* node = Node(item);
    if (!node)
        return 0;
    // The item itself is not counted: a root with three jobs, one of them holding two more, gives
    // 3, or 5 when recursive.
    size_t count = node->children.size();
    if (recursively) {
        for (const auto& child : node->children)
            count += GetChildrenCount(Id(child.get()), true);
    }
    return count;
}

bool wxTreeListCtrl::IsExpanded(const wxTreeItemId& item) const
{
    const wxTreeListNode* node = Node(item);
    return node && node->IsExpanded();
}

void wxTreeListCtrl::Expand(const wxTreeItemId& item)
{
    if (wxTreeListNode* node = Node(item))
        m_mainWindow->Expand(node);
}

void wxTreeListCtrl::Collapse(const wxTreeItemId& item)
{
    if (wxTreeListNode* node = Node(item))
        m_mainWindow->Collapse(node);
}

bool wxTreeListCtrl::IsSelected(const wxTreeItemId& item) const
{
    const wxTreeListNode* node = Node(item);
    return node && node->selected;
}

size_t wxTreeListCtrl::GetSelections(wxArrayTreeItemIds& items) const
{
    items.clear();
    std::vector<wxTreeListNode*> nodes;
    if (m_mainWindow->GetRoot())
        m_mainWindow->CollectSelected(m_mainWindow->GetRoot(), nodes);
    for (wxTreeListNode* node : nodes)
        items.Add(Id(node));
    return items.size();
}

// Answers with the item window's selected item, which is a different pointer from the current item
// that window also keeps.
wxTreeItemId wxTreeListCtrl::GetCurrentItem() const
{
    return Id(m_mainWindow->GetSelectedItem());
}

void wxTreeListCtrl::SelectItem(
    const wxTreeItemId& item, const wxTreeItemId& last, bool unselectOthers, bool clientDataFlag)
{
    wxTreeListNode* node = Node(item);
    // An invalid last item is passed on as null; an invalid item to select does nothing.
    if (node)
        m_mainWindow->SelectItem(node, Node(last), unselectOthers, clientDataFlag);
}

void wxTreeListCtrl::SelectAll()
{
    // The bit is found because GetWindowStyleFlag includes the item window's style; without it the
    // call does nothing.
    if (GetWindowStyleFlag() & TL_MULTIPLE)
        m_mainWindow->SelectAll();
}

void wxTreeListCtrl::UnselectAll()
{
    m_mainWindow->UnselectAll();
}

void wxTreeListCtrl::EnsureVisible(const wxTreeItemId& item)
{
    if (wxTreeListNode* node = Node(item))
        m_mainWindow->EnsureVisible(node);
}

void wxTreeListCtrl::EditLabel(const wxTreeItemId& item, int column)
{
    if (wxTreeListNode* node = Node(item))
        m_mainWindow->EditLabel(node, column);
}

void wxTreeListCtrl::SortChildren(const wxTreeItemId& item)
{
    if (wxTreeListNode* node = Node(item))
        m_mainWindow->SortChildren(node);
}

// Looks two levels below the root and no deeper. For a job J and a collection C holding c1 and c2,
// the list is J, C, c1, c2 by default, J, c1, c2 with skipParents, and J, C with topLevelOnly,
// where skipParents no longer matters.
void wxTreeListCtrl::GetAllItems(wxArrayTreeItemIds& items, bool skipParents, bool topLevelOnly) const
{
    items.clear();
    const wxTreeListNode* root = m_mainWindow->GetRoot();
    if (!root)
        return;
    for (const auto& top : root->children) {
        if (top->children.empty() || topLevelOnly) {
            items.Add(Id(top.get()));
            continue;
        }
        if (!skipParents)
            items.Add(Id(top.get()));
        for (const auto& child : top->children)
            items.Add(Id(child.get()));
    }
}

bool wxTreeListCtrl::IsLeafOfTopLevel(const wxTreeItemId& item) const
{
    const wxTreeListNode* node = Node(item);
    const wxTreeListNode* root = m_mainWindow->GetRoot();
    if (!node || !root || !node->parent)
        return false;
    if (node->parent == root)
        return node->children.empty();
    // A child of a top-level row counts even if it has children of its own, because GetAllItems
    // adds it without looking further. Anything deeper gives false.
    return node->parent->parent == root;
}

bool wxTreeListCtrl::GetItemRect(const wxTreeItemId& item, wxRect& rect)
{
    wxTreeListNode* node = Node(item);
    if (!node)
        return false;
    // A row missing from this list has no current position, so there is no rectangle to give. The
    // search is linear and costs more the more rows are shown.
    const auto& rows = m_mainWindow->GetShownRows();
    if (std::find(rows.begin(), rows.end(), node) == rows.end())
        return false;
    int x = 0, y = 0;
    // The node's y ignores scrolling: a row at 500 in a list scrolled down by 120 pixels ends up
    // at 380. The result is not clipped, so it can lie outside the visible area, and it is as wide
    // as the columns together.
    m_mainWindow->CalcScrolledPosition(0, node->y, &x, &y);
    rect = wxRect(x, y, m_headerWindow->GetWidth(), m_mainWindow->GetLineHeight(node));
    return true;
}

void wxTreeListCtrl::SetDropTarget(wxDropTarget* target)
{
    m_mainWindow->SetDropTarget(target);
}

void wxTreeListCtrl::SetFocus()
{
    m_mainWindow->SetFocus();
}

bool wxTreeListCtrl::SetBackgroundColour(const wxColour& colour)
{
    // The colour goes to the item window alone; the header keeps its own. False before the item
    // window exists.
    return m_mainWindow ? m_mainWindow->SetBackgroundColour(colour) : false;
}

bool wxTreeListCtrl::SetForegroundColour(const wxColour& colour)
{
    return m_mainWindow ? m_mainWindow->SetForegroundColour(colour) : false;
}

bool wxTreeListCtrl::SetFont(const wxFont& font)
{
    if (!m_headerWindow || !m_mainWindow)
        return wxControl::SetFont(font);
    // The header's height is derived from its font, so the layout must follow this call; otherwise
    // the rows would start at the old height.
    m_headerWindow->SetFont(font);
    DoHeaderLayout();
    m_headerWindow->Refresh();
    return m_mainWindow->SetFont(font);
}

void wxTreeListCtrl::Refresh(bool eraseBackground, const wxRect* rect)
{
    // Both windows get the same rectangle, and each takes it in its own client coordinates.
    if (m_mainWindow)
        m_mainWindow->Refresh(eraseBackground, rect);
    if (m_headerWindow)
        m_headerWindow->Refresh(eraseBackground, rect);
}

long wxTreeListCtrl::GetWindowStyleFlag() const
{
    long style = wxControl::GetWindowStyleFlag();
    if (m_mainWindow)
        style |= m_mainWindow->GetWindowStyleFlag();
    return style;
}

// ----- sorting -----------------------------------------------------------------------------------

void wxTreeListMainWindow::SortChildren(wxTreeListNode* node)
{
    // The global pointer also stops a sort started from within this one, for example while a cell
    // text is being made, in this window or another. It is a plain pointer without a lock, so
    // sorting belongs on the GUI thread.
    if (!node || node->children.size() < 2 || g_sortingWindow)
        return;
    g_sortingWindow = this;
    MarkDirty();
    // Each row's text is read once per sort column, not once per comparison.
    for (const std::unique_ptr<wxTreeListNode>& child : node->children)
        m_owner->PrepareSortKey(*child);
    const bool ascending = m_owner->m_sortAscending;
    // Rows with equal keys keep their order, so sorting by one column and then another leaves the
    // first order within the ties. Direction is applied to the comparison and the list is not
    // reversed afterwards, so this holds for descending too. Just the owning pointers move: the
    // nodes stay at their addresses and item ids remain valid. Grandchildren are not sorted.
    std::stable_sort(node->children.begin(), node->children.end(),
        [ascending](const std::unique_ptr<wxTreeListNode>& a, const std::unique_ptr<wxTreeListNode>& b) {
            return ApplySortDirection(CompareSortKeys(a->sortKey, b->sortKey), ascending) < 0;
        });
    g_sortingWindow = nullptr;
    // The cached rows are in the order from before the sort.
    ClearRowCache();
    Refresh();
}

int wxTreeListMainWindow::OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second)
{
    // Passed to the control, so that an override in a class derived from it is reached.
    return m_owner->OnCompareItems(first, second);
}

} // namespace qel
