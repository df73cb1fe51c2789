// The job list's tree with columns: a hidden root whose children are the jobs, collections as
// expandable parents, a status cell with a progress bar at the first position, a thumbnail column,
// sorting by five kinds of comparison, column resizing and moving in the header, and renaming in place.
// The toolkit has a class of the same name; ours lives in the namespace qel.
#pragma once

#include "joblist/ThumbnailLoader.h"
#include "joblist/TreeListLogic.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/frame.h>
#include <wx/hashmap.h>
#include <wx/image.h>
#include <wx/listbase.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treebase.h>

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class FrameTheme;

namespace qel {

class wxTreeListCtrl;
class wxTreeListMainWindow;
class wxTreeListHeaderWindow;
struct wxTreeListNode;

// Style bits the control honours.
enum : long {
    TL_HAS_BUTTONS = 0x0001,
    TL_NO_LINES = 0x0004,
    TL_LINES_AT_ROOT = 0x0008,
    TL_TWIST_BUTTONS = 0x0010,
    TL_MULTIPLE = 0x0020,
    TL_ROW_LINES = 0x0400,
    TL_HIDE_ROOT = 0x0800,
    TL_FULL_ROW_HIGHLIGHT = 0x2000,
    TL_JOB_LIST_STYLE = 0x2825,
};

// Column alignments as the column descriptions hold them.
enum : int {
    TL_ALIGN_LEFT = 0,
    TL_ALIGN_CENTRE_HORIZONTAL = 256,
    TL_ALIGN_RIGHT = 512,
    TL_ALIGN_CENTRE = 2304,
};

// The column id whose cells hold the thumbnail file path, and the one of the status cell.
constexpr int kTreeListPreviewColumnId = 2;
// Room beside a column's title in the header: its inset, the sort mark and the header button's edges.
constexpr int kTreeListTitleMargin = 30;
constexpr int kTreeListStatusColumnId = 0;
constexpr int kTreeListStatusColourCount = 15;

// The control's own events: a column dragged to another position (a wxListEvent: extra long = source
// position, client data = target position) and the two label-edit events (wxTreeEvent: extra long =
// column, client object = the item's tree item data).
wxDECLARE_EXPORTED_EVENT(, EVT_TREELIST_COLUMN_MOVED, wxListEvent);
wxDECLARE_EXPORTED_EVENT(, EVT_TREELIST_BEGIN_LABEL_EDIT, wxTreeEvent);
wxDECLARE_EXPORTED_EVENT(, EVT_TREELIST_END_LABEL_EDIT, wxTreeEvent);

// The colour of a status icon index; white for an index outside the table.
wxColour StatusColour(int icon);

class wxTreeListColumnInfo : public wxObject {
public:
    explicit wxTreeListColumnInfo(const wxString& title = wxString(), int width = 100, int alignment = TL_ALIGN_LEFT,
        int image = -1, bool shown = true, bool editable = false);

    const wxString& GetText() const { return m_title; }
    void SetText(const wxString& title) { m_title = title; }
    int GetWidth() const { return m_width; }
    void SetWidth(int width) { m_width = width; }
    int GetAlignment() const { return m_alignment; }
    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }
    bool IsEditable() const { return m_editable; }
    int GetFitWidth() const { return m_fitWidth; }
    void RaiseFitWidth(int width)
    {
        if (width > m_fitWidth)
            m_fitWidth = width;
    }

private:
    wxString m_title;
    int m_width;
    int m_alignment;
    int m_image;
    int m_selectedImage = -1;
    bool m_shown;
    bool m_editable;
    int m_fitWidth = 25;
};

// Makes the text of a cell that a row was given to be made when it is read (see SetItemCells): a long list
// shows a screenful of its rows, and most of their cells are never read at all.
class TreeListCellSource {
public:
    virtual ~TreeListCellSource() = default;
    // The cell's text from the row's record and what the cell holds until it is made (its source text).
    virtual wxString MakeCellText(const void* record, int column, const wxString& source) = 0;
};

// One row. The record pointer is the job list's (not owned); the tree item data is owned.
// What a row holds of its preview picture and of the reading of it: made when the row first asks for its picture,
// so that the rows of a long list that were never drawn with one carry none of it.
struct TreeListThumbnail {
    wxImage image;
    wxBitmap bitmap;
    int currentSize = 0;
    ThumbnailFileStamp stamp;
    uint64_t request = 0;
    ThumbnailFileStamp requestStamp;
    int requestSize = 0;
    bool cached = false;
    std::list<wxTreeListNode*>::iterator entry;
};

// A cell as the row's paints draw it: its text fitted to the width it had (cut with an ellipsis where it did not
// fit) and the width of that text; for the status cell also the icon and the progress its text names.
struct TreeListShownCell {
    wxString text;
    int available = -1; // the width fitted to; -1 while not made
    int width = 0;
    int icon = 0;
    int percent = 0;
    bool status = false;
};

// What a row's paints keep of its cells, so that drawing the row again formats and measures nothing. Let go of
// when a cell or the record of the row is set; made again after a new font or a refresh of the whole list.
struct TreeListShownCells {
    uint32_t generation = 0;
    bool bold = false;
    std::vector<TreeListShownCell> cells; // by column id
    std::list<wxTreeListNode*>::iterator entry;
};

struct wxTreeListNode {
    wxTreeListNode(wxTreeListMainWindow* owner, wxTreeListNode* parent, size_t columnCount);
    ~wxTreeListNode();
    wxTreeListNode(const wxTreeListNode&) = delete;
    wxTreeListNode& operator=(const wxTreeListNode&) = delete;

    wxString GetText(int column) const;
    static constexpr int kMaxPendingCells = 32;
    static uint32_t CellBit(int column)
    {
        return column >= 0 && column < kMaxPendingCells ? uint32_t { 1 } << column : 0;
    }
    bool IsCellPending(int column) const { return (pendingCells & CellBit(column)) != 0; }
    const wxImage* GetThumbnail() const
    {
        return thumbnail && thumbnail->image.IsOk() ? &thumbnail->image : nullptr;
    }
    // The row's picture state, made on first use.
    TreeListThumbnail& Thumbnail()
    {
        if (!thumbnail)
            thumbnail = std::make_unique<TreeListThumbnail>();
        return *thumbnail;
    }
    bool IsThumbnailCached() const { return thumbnail && thumbnail->cached; }
    uint64_t ThumbnailRequest() const { return thumbnail ? thumbnail->request : 0; }
    // The preview size the picture held was made for (or last tried at); 0 without one.
    int ThumbnailSize() const { return thumbnail ? thumbnail->currentSize : 0; }
    // Lets go of the picture, of the cache's entry for it and of a reading asked for.
    void ForgetThumbnail();
    bool HasChildrenOrMark() const { return !children.empty() || hasChildrenMark; }
    bool IsExpanded() const { return !collapsed; }
    int Level() const;

    wxTreeListMainWindow* owner;
    TreeListCells texts;
    uint32_t pendingCells = 0;
    TreeListSortKey sortKey;
    std::unique_ptr<wxTreeItemData> data;
    void* record = nullptr;
    std::vector<std::unique_ptr<wxTreeListNode>> children;
    wxTreeListNode* parent;
    std::unique_ptr<TreeListThumbnail> thumbnail;
    std::unique_ptr<TreeListShownCells> shownCells;
    int x = 0;
    int y = 0;
    int height = 0;
    int thumbnailWidth = 0;
    int thumbnailHeight = 0;
    bool collapsed = true;
    bool selected = false;
    bool hasChildrenMark = false;
    bool bold = false;
};

class wxTransparentFrame : public wxFrame {
public:
    explicit wxTransparentFrame(wxWindow* parent);
    // False when the display offers no translucency; alpha 255 makes the window opaque again.
    bool SetTransparency(int alpha);
    void SetFeedbackSize(int width, int height)
    {
        m_feedbackWidth = width;
        m_feedbackHeight = height;
    }
    void ShowFeedback(bool show);
    void SetTitleText(const wxString& title, int alignment)
    {
        m_title = title;
        m_alignment = alignment;
    }
    int GetAlpha() const { return m_alpha; }

private:
    void OnPaint(wxPaintEvent& event);

    int m_feedbackWidth = 1;
    int m_feedbackHeight = 1;
    int m_alpha = 0;
    bool m_translucent = false;
    wxString m_title;
    int m_alignment = TL_ALIGN_LEFT;
};

// The in-place rename field: refuses the characters a file name cannot hold, also in pasted text.
class wxEditTextCtrl : public wxTextCtrl {
public:
    wxEditTextCtrl(wxTreeListMainWindow* owner, const wxString& value, const wxRect& rect, long style);
    static constexpr int kMaxLength = 128;
    // The text without the nine refused characters, cut to the length limit.
    static wxString CleanName(const wxString& text);

private:
    void OnChar(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnText(wxCommandEvent& event);
    void Finish(bool accept);

    wxTreeListMainWindow* m_owner;
    wxString m_startValue;
    bool m_finished = false;
    bool m_cleaning = false;
};

class wxTreeListHeaderWindow : public wxWindow {
public:
    // theme: the colour of the column edges (the toolkit's light grey when null).
    wxTreeListHeaderWindow(wxWindow* parent, wxTreeListMainWindow* owner, FrameTheme* theme);
    ~wxTreeListHeaderWindow() override;

    void AddColumn(const wxTreeListColumnInfo& column);
    void InsertColumn(int position, const wxTreeListColumnInfo& column);
    void RemoveColumn(int position);
    void SetColumnWidth(int position, int width);
    void RecalcTotalWidth();

    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    wxTreeListColumnInfo& GetColumn(int position);
    const wxTreeListColumnInfo& GetColumn(int position) const;
    int GetWidth() const { return m_totalWidth; }
    // Left edge of the column at a display position (hidden columns take no room).
    int GetColumnLeft(int position) const;
    bool IsMovingColumn() const { return m_moving; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void DrawHeaderButton(wxDC& dc, int x, int y, int width, int height);
    void SendListEvent(wxEventType type, const wxPoint& point, int column);
    void AfterColumnChange();
    // Column under x (unscrolled) and whether x lies near a shown column's right edge.
    int HitColumn(int x, bool& nearEdge, bool& inDoubleClickZone, int y) const;
    void StartMove(int column, int x);
    void UpdateMoveFeedback(int x, int edge, int edgeColumn);
    int NearestEdge(int x, int& edgeColumn) const;
    void ShowMarker(int x);
    void RemoveMarker();
    void EndMove(const wxPoint& point);
    int ScrollOffsetX() const;

    wxTreeListMainWindow* m_owner;
    FrameTheme* m_theme;
    wxCursor m_resizeCursor;
    const wxCursor* m_currentCursor = nullptr;
    bool m_resizing = false;
    bool m_moving = false;
    int m_pressX = -1;
    int m_feedbackScreenX = -1;
    bool m_movedWhilePressed = false;
    int m_column = -1;
    std::vector<wxTreeListColumnInfo> m_columns;
    int m_totalWidth = 0;
    int m_grabOffset = 0;
    int m_firstMovableLeft = 0;
    int m_lastFixedPosition = 1;
    int m_source = -1;
    int m_target = -1;
    bool m_markerShown = false;
    int m_markerX = -1;
    wxTransparentFrame* m_feedback = nullptr;
    wxWindow* m_markerOnItems = nullptr;
    wxWindow* m_markerOnHeader = nullptr;
    int m_currentX = 0;
    int m_minX = 0;
    bool m_ignoreNext = false;
};

class wxTreeListMainWindow : public wxScrolledWindow {
public:
    wxTreeListMainWindow(wxTreeListCtrl* parent, wxWindowID id, long style);
    ~wxTreeListMainWindow() override;

    virtual int OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second);

    bool SetFont(const wxFont& font) override;
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    // What is refreshed is drawn again into the window's picture of its rows at the next paint; the rest of the
    // picture is kept (and moved along when the list scrolls).
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

    // Tree.
    wxTreeListNode* GetRoot() const { return m_root.get(); }
    wxTreeListNode* AddRoot(const wxString& text, wxTreeItemData* data);
    wxTreeListNode* AppendItem(wxTreeListNode* parent, const wxString& text, wxTreeItemData* data);
    void Delete(wxTreeListNode* node);
    void SetItemText(wxTreeListNode* node, int column, const wxString& text);
    // The text as the node keeps it (UTF-8), for cells written often: no wide text made and converted.
    void SetItemTextUtf8(wxTreeListNode* node, int column, std::string_view text);
    // Every cell of the row at once (UTF-8, by column id); the cells in pending are made by the cell source
    // when they are read, from the row's record and the text given here. False (the row unchanged) when the
    // texts are not one per column.
    bool SetItemCells(wxTreeListNode* node, const std::vector<std::string_view>& texts, uint32_t pending);
    // The row's cells that wait to be made are made and kept now.
    void MakePendingCells(wxTreeListNode* node);
    void SetCellSource(TreeListCellSource* source)
    {
        m_cellSource = source;
        ++m_shownCellsGeneration;
    }
    // The text of a cell waiting to be made, from its source text; the source text itself without a cell source.
    wxString MakeCellText(const wxTreeListNode& node, int column, const wxString& source) const;
    void SortChildren(wxTreeListNode* node);
    void DeleteRoot();

    // Selection.
    void SelectItem(wxTreeListNode* item, wxTreeListNode* last, bool unselectOthers, bool clientDataFlag);
    void SelectAll();
    void UnselectAll();
    void EnsureVisible(wxTreeListNode* node);
    void Expand(wxTreeListNode* node);
    void Collapse(wxTreeListNode* node);
    void Toggle(wxTreeListNode* node);
    void ExpandAll(wxTreeListNode* node);
    void EditLabel(wxTreeListNode* node, int column);
    void AcceptRename(const wxString& value);
    void RenameFieldGone(wxEditTextCtrl* field);

    wxTreeListNode* GetCurrentItem() const { return m_current; }
    wxTreeListNode* GetSelectedItem() const { return m_selectedItem; }
    void CollectSelected(wxTreeListNode* node, std::vector<wxTreeListNode*>& out) const;
    bool IsDescendantOf(const wxTreeListNode* node, const wxTreeListNode* ancestor) const;
    // Every node in tree order (the hidden root first); a node pointer of an item id is checked with this.
    bool Contains(const wxTreeListNode* node) const;

    // Columns.
    void SetColumnOrder(const std::vector<int>& order)
    {
        m_columnOrder = order;
        MarkDirty();
    }
    int ColumnIdAt(int position) const;
    int PositionOfColumnId(int columnId) const;
    int GetMainColumn() const { return m_mainColumn; }
    void SetMainColumn(int column) { m_mainColumn = column; }
    bool IsPreviewColumnShown() const;
    int GetPreviewSize() const;
    void SetHeader(wxTreeListHeaderWindow* header) { m_header = header; }
    wxTreeListCtrl* GetOwner() const { return m_owner; }

    // Measuring and drawing.
    int GetLineHeight(const wxTreeListNode* node) const;
    void CalculateLineHeight();
    void CalculatePositions();
    // The text's width in the row font (bold or not) that dc holds.
    int TextWidth(wxDC& dc, const wxString& text, bool bold);
    void AdjustMyScrollbars();
    void RefreshLine(const wxTreeListNode* node);
    void RefreshSelected();
    void MarkDirty()
    {
        m_dirty = true;
        m_rowsDrawnValid = false;
        m_appendedPending = false;
        m_refreshPending = true;
    }
    // Whether the rows wait for the next idle time to be laid out and drawn again (wholly or below new rows).
    bool IsLayoutPending() const { return m_dirty || m_refreshPending || m_appendedPending; }
    // Rows shown, in display order (after positions were calculated).
    const std::vector<wxTreeListNode*>& GetShownRows();
    // Rows drawn by the paints so far (the ones a paint drew, not the ones it copied from before).
    size_t GetRowsPaintedCount() const { return m_rowsPainted; }
    wxTreeListNode* HitTest(const wxPoint& point, int& column, bool& onButton);
    // The whole text of the cell at the point (window coordinates) when its last paint showed it cut short;
    // empty for a cell shown whole, not drawn yet, or no cell.
    wxString CutCellTextAt(const wxPoint& point);
    // Whether the node holds its thumbnail at the preview size and for its file as it is now; when it does not,
    // a worker is asked to read the file (once per file and size) and the row is drawn again when the picture
    // arrives. A picture of an older file of the row is drawn meanwhile; the placeholder (an empty cell) else.
    bool LoadThumbnail(wxTreeListNode* node, bool onScreen = true);
    // Called by a node that lets go of its thumbnail or goes away.
    void ForgetThumbnailOf(wxTreeListNode* node);
    // Called by a node whose decode under way is no longer wanted (it goes away, or its file or size changed).
    void DropThumbnailRequest(wxTreeListNode* node);
    // The row's thumbnail file may have been written anew: a picture made from another file is redrawn.
    void ThumbnailFileChanged(wxTreeListNode* node);
    // Decodes asked of the workers whose pictures were not taken in yet.
    size_t GetPendingThumbnailCount() const { return m_thumbnailRequests.size(); }
    // The thumbnails held: how many nodes hold one and their bytes (pictures and screen copies).
    size_t GetThumbnailCacheCount() const { return m_thumbnailOrder.size(); }
    size_t GetThumbnailCacheBytes() const { return m_thumbnailBytes; }
    // At most this many bytes of thumbnails are held; the least recently drawn go first.
    void SetThumbnailCacheLimit(size_t bytes);
    // What the row's paints kept of its cells is made again from its cells at its next paint.
    void ForgetShownCells(wxTreeListNode* node);
    // Lets go of what the row's paints kept of its cells (the row goes away or was drawn least recently).
    void DropShownCells(wxTreeListNode* node);
    // Rows that keep their cells as last drawn.
    size_t GetShownCellRowCount() const { return m_shownCellRows.size(); }
    // The widest content of a column id, measured now.
    int MeasureFitWidth(int columnId);
    bool IsDragging() const { return m_dragging; }
    wxEditTextCtrl* GetEditControl() const { return m_editControl; }

private:
    friend class wxTreeListCtrl;
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnScroll(wxScrollWinEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnDragTimer(wxTimerEvent& event);

    void PaintItem(wxTreeListNode* node, wxDC& dc, int rowTop, int rowHeight);
    // Draws the rows in area (client coordinates) into dc, whose origin is the view's.
    void PaintRows(wxDC& dc, const wxRect& area);
    // Draws the rows in area (client coordinates) into the ring picture, at its rows that show them.
    void PaintRowsIntoPicture(wxDC& dc, const wxRect& area, const wxPoint& origin);
    // Brings the picture of the rows up to date: moves what it holds by the scroll since the last paint and
    // draws what was refreshed or came into view.
    void UpdateRowsPicture();
    // What the picture of the rows depends on beside the rows themselves; another value draws it all again.
    struct RowsLayout {
        long style = 0;
        int mainColumn = 0;
        int previewSize = 0;
        int lineHeight = 0;
        int textHeight = 0;
        wxColour foreground;
        wxColour background;
        wxFont font;
        std::vector<int> columnOrder;
        // Per column position: its width (-1 when hidden) and its alignment.
        std::vector<std::pair<int, int>> columns;
        bool operator==(const RowsLayout& other) const;
    };
    // Reads the layout into layout, reusing what it holds (a paint allocates nothing for it).
    void ReadRowsLayout(RowsLayout& layout) const;
    void DrawStatusCell(wxTreeListNode* node, wxDC& dc, int rowTop, int rowHeight);
    // The row's cell of columnId as drawn in available pixels, in the row font that dc holds: kept from the row's
    // last paint while its cells, the font and the width stay; made (formatted, fitted, measured) else.
    const TreeListShownCell& ShownCell(wxTreeListNode* node, wxDC& dc, int columnId, int available, bool status);
    TreeListShownCells& ShownCellsOf(wxTreeListNode* node);
    void UpdateCellToolTip(const wxPoint& point);
    void DrawThumbnailCell(wxTreeListNode* node, wxDC& dc, int cellX, int rowTop, int columnWidth, int rowHeight);
    void StoreThumbnail(wxTreeListNode* node, const wxImage& picture, int previewSize);
    void RequestThumbnail(wxTreeListNode* node, const std::string& path, const ThumbnailDimensions& target,
        const ThumbnailFileStamp& stamp, bool onScreen);
    // Takes in the pictures the workers made (on the GUI thread) and draws their rows again.
    void TakeThumbnails();
    // Asks for the thumbnails of the rows just outside the view on the side the list last scrolled to.
    void ReadThumbnailsAhead(int firstShown, int lastShown);
    // Wheel steps add up and scroll the list once the toolkit has handed over all that came at once.
    void QueueWheelRows(wxMouseEvent& event);
    void ApplyWheelRows();
    // Marks the node's thumbnail as the most recently drawn.
    void TouchThumbnail(wxTreeListNode* node);
    void DrawButton(wxDC& dc, const wxTreeListNode* node, int rowTop, int rowHeight);
    int TextXOf(const wxTreeListNode* node) const;

    bool SendTreeEvent(wxEventType type, wxTreeListNode* item, wxTreeListNode* old = nullptr, bool clientData = false,
        const wxPoint& point = wxDefaultPosition, int column = -1);
    void SelectRange(wxTreeListNode* from, wxTreeListNode* to);
    void SetSelected(wxTreeListNode* node, bool selected);
    void UnselectAllBelow(wxTreeListNode* node);
    void ClearReferencesTo(wxTreeListNode* node);
    wxTreeListNode* FirstTopLevel() const;
    wxTreeListNode* PreviousShown(wxTreeListNode* node) const;
    wxTreeListNode* NextShown(wxTreeListNode* node) const;
    wxTreeListNode* NextSiblingOf(wxTreeListNode* node) const;
    wxTreeListNode* PrevSiblingOf(wxTreeListNode* node) const;
    wxTreeListNode* FindByPrefix(const wxString& prefix);
    void GoTo(wxTreeListNode* target, bool shift);
    void ScrollTo(wxTreeListNode* node);
    void EndDrag(wxTreeListNode* item, const wxPoint& point);
    void PlaceDropMarker(wxTreeListNode* node);
    void RemoveDropMarker();
    void ClearRowCache();
    // A row appended after every row shown: true when the rows drawn stay and only the area below the last of
    // them is drawn again; false when the whole list must be laid out and drawn again.
    bool NoteRowAppendedAtEnd();
    // Whether the node's position, as last calculated, is where it is drawn now.
    bool RowPositionsHold(const wxTreeListNode* node) const;

    wxTreeListCtrl* m_owner;
    wxTreeListHeaderWindow* m_header = nullptr;
    std::vector<int> m_columnOrder;
    int m_mainColumn = 0;
    wxFont m_normalFont;
    wxFont m_boldFont;
    std::unique_ptr<wxTreeListNode> m_root;
    wxTreeListNode* m_current = nullptr;
    wxTreeListNode* m_shiftAnchor = nullptr;
    wxTreeListNode* m_editItem = nullptr;
    wxTreeListNode* m_selectedItem = nullptr;
    wxTreeListNode* m_dropTarget = nullptr;
    int m_currentColumn = -1;
    wxString m_cellTip; // the whole text of the cut cell under the mouse, shown as the tooltip
    int m_editColumn = -1;
    int m_buttonWidth = 9;
    int m_buttonHeight = 9;
    int m_indent = 16;
    int m_lineHeight = 10;
    int m_lineSpacing = 4;
    int m_textHeight = 0;
    bool m_hasFocus = false;
    bool m_dirty = true;
    bool m_dragging = false;
    bool m_pressOnCurrent = false;
    bool m_selectionChangedAtPress = false;
    bool m_leftDownHere = false;
    int m_dragCount = 0;
    wxTimer m_dragTimer;
    wxTimer m_findTimer;
    wxString m_findText;
    wxEditTextCtrl* m_editControl = nullptr;
    wxWindow* m_dropMarker = nullptr;
    std::vector<wxTreeListNode*> m_rows;
    std::vector<std::string_view> m_appendCells; // reused by every row appended
    std::string m_cellUtf8; // the UTF-8 bytes of a cell text on its way into a node
    TreeListCellSource* m_cellSource = nullptr;
    // Nodes holding a thumbnail, the most recently drawn first, and what they hold together.
    std::list<wxTreeListNode*> m_thumbnailOrder;
    size_t m_thumbnailBytes = 0;
    size_t m_thumbnailLimit = kDefaultThumbnailCacheBytes;
    // Made when the first thumbnail is asked for; stopped first when the window goes.
    std::unique_ptr<ThumbnailLoader> m_thumbnailLoader;
    std::unordered_map<uint64_t, wxTreeListNode*> m_thumbnailRequests;
    uint64_t m_nextThumbnailRequest = 1;
    // +1 when the list last scrolled down (or never scrolled), -1 when up: the side read ahead.
    int m_scrollDirection = 1;
    int m_wheelRotation = 0;
    int m_pendingWheelRows = 0;
    bool m_wheelScrollQueued = false;
    // Pixel widths of cell texts in the normal and the bold font: a repaint measures each text once.
    static constexpr size_t kMaxKnownTextWidths = 20000;
    std::unordered_map<wxString, int, wxStringHash, wxStringEqual> m_textWidths[2];
    // Rows keeping their cells as last drawn, the most recently drawn first, at most kMaxShownCellRows; rows kept
    // under another generation make theirs again (a new font, a refresh of the whole list).
    static constexpr size_t kMaxShownCellRows = 2000;
    std::list<wxTreeListNode*> m_shownCellRows;
    uint32_t m_shownCellsGeneration = 1;
    bool m_rowsValid = false;
    // The rows as last painted, the view offset (pixels) they were painted at, and what was refreshed since in
    // unscrolled coordinates; m_rowsDrawnValid false draws all of it again. The picture is a ring: the window's top
    // row of pixels is its row m_rowsDrawnTop, the rows below follow and wrap around to its top, so that a scroll
    // moves where the window starts in it instead of moving its pixels.
    wxBitmap m_rowsDrawn;
    int m_rowsDrawnTop = 0;
    wxPoint m_rowsDrawnOrigin;
    RowsLayout m_rowsDrawnLayout;
    RowsLayout m_rowsLayoutAtHand;
    std::vector<wxRect> m_rowsToDraw;
    bool m_rowsDrawnValid = false;
    // Rows were appended at the end since the positions were last calculated: the picture is kept and drawn
    // again only from m_appendedFromY (unscrolled) down.
    bool m_appendedPending = false;
    int m_appendedFromY = 0;
    // The rows changed in a way that moves them: the next idle time lays them out and draws them all again, also
    // when their positions were calculated again before it (a hit test, a scroll to a row).
    bool m_refreshPending = true;
    bool m_scrollingPixels = false;
    size_t m_rowsPainted = 0;
};

class wxTreeListCtrl : public wxControl {
public:
    // theme: the colour theme the column header takes (none when null).
    wxTreeListCtrl(wxWindow* parent, wxWindowID id, FrameTheme* theme, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = TL_JOB_LIST_STYLE,
        const wxValidator& validator = wxDefaultValidator, const wxString& name = "treelistctrl");
    ~wxTreeListCtrl() override;

    virtual wxString OnGetItemText(wxTreeItemData* data, long column) const;
    virtual int OnCompareItems(const wxTreeItemId& first, const wxTreeItemId& second);

    // Columns.
    void AddColumn(const wxString& title, int width = 100, int alignment = TL_ALIGN_LEFT, int image = -1,
        bool shown = true, bool editable = false);
    void InsertColumn(int position, const wxTreeListColumnInfo& column);
    void RemoveColumn(int position);
    void SetColumnShown(int position, bool shown);
    bool IsColumnShown(int position) const;
    const wxTreeListColumnInfo& GetColumn(int position) const;
    int GetColumnCount() const;
    int GetColumnWidth(int position) const;
    void SetColumnWidth(int position, int width);
    void SetMainColumn(int column);
    int GetMainColumn() const;
    void SetColumnOrder(const std::vector<int>& order);
    void SetPreviewSize(int pixels);
    // The preview column's width for a width the thumbnails ask for: never narrower than its title.
    int PreviewColumnWidth(int thumbnailWidth, const wxTreeListColumnInfo& column) const;
    int GetPreviewSize() const { return m_previewSize; }

    // Items.
    wxTreeItemId AddRoot(const wxString& text, int image = -1, int selectedImage = -1, wxTreeItemData* data = nullptr);
    wxTreeItemId AppendItem(const wxTreeItemId& parent, const wxString& text, int image = -1, int selectedImage = -1,
        wxTreeItemData* data = nullptr);
    void Delete(const wxTreeItemId& item);
    void SetItemText(const wxTreeItemId& item, int column, const wxString& text);
    void SetItemTextUtf8(const wxTreeItemId& item, int column, std::string_view text);
    // Every cell at once; see wxTreeListMainWindow::SetItemCells.
    bool SetItemCells(const wxTreeItemId& item, const std::vector<std::string_view>& texts, uint32_t pending);
    void MakePendingCells(const wxTreeItemId& item);
    // Who makes the cells left to be made when read (null: such a cell reads as its source text). The source
    // must outlive the control or be taken back first.
    void SetCellSource(TreeListCellSource* source);
    wxString GetItemText(const wxTreeItemId& item, int column = -1) const;
    void SetItemRecord(const wxTreeItemId& item, void* record);
    void* GetItemData(const wxTreeItemId& item) const;
    // Starts bringing an item into the cache for a use soon after; changes nothing. With PrefetchNode the item's
    // node itself, with a column what the node points to: its record and that cell's text.
    static constexpr int PrefetchNode = -1;
    void PrefetchItem(const wxTreeItemId& item, int column) const;
    void SetItemThumbnailSize(const wxTreeItemId& item, int width, int height);
    // The item's thumbnail file may have been written anew (its job said its preview changed).
    void ThumbnailFileChanged(const wxTreeItemId& item);
    wxTreeItemId GetRootItem() const;
    wxTreeItemId GetItemParent(const wxTreeItemId& item) const;
    // Whether GetAllItems(items, true, false) lists the item: a top-level row without children, or a child
    // of a top-level row.
    bool IsLeafOfTopLevel(const wxTreeItemId& item) const;
    wxTreeItemId GetFirstChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const;
    wxTreeItemId GetNextChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const;
    wxTreeItemId GetLastChild(const wxTreeItemId& item, wxTreeItemIdValue& cookie) const;
    wxTreeItemId GetNextSibling(const wxTreeItemId& item) const;
    wxTreeItemId GetNext(const wxTreeItemId& item) const;
    size_t GetChildrenCount(const wxTreeItemId& item, bool recursively = true) const;
    bool IsExpanded(const wxTreeItemId& item) const;
    void Expand(const wxTreeItemId& item);
    void Collapse(const wxTreeItemId& item);

    // Selection and the rest.
    bool IsSelected(const wxTreeItemId& item) const;
    size_t GetSelections(wxArrayTreeItemIds& items) const;
    wxTreeItemId GetCurrentItem() const;
    void SelectItem(const wxTreeItemId& item, const wxTreeItemId& last = wxTreeItemId(), bool unselectOthers = true,
        bool clientDataFlag = true);
    void SelectAll();
    void UnselectAll();
    void EnsureVisible(const wxTreeItemId& item);
    void EditLabel(const wxTreeItemId& item, int column);
    void SortChildren(const wxTreeItemId& item);
    void GetAllItems(wxArrayTreeItemIds& items, bool skipParents, bool topLevelOnly) const;
    // The row's rectangle in the item window's client coordinates; false when it is not shown.
    bool GetItemRect(const wxTreeItemId& item, wxRect& rect);

    void SetDropTarget(wxDropTarget* target) override;
    void SetFocus() override;
    bool SetBackgroundColour(const wxColour& colour) override;
    bool SetForegroundColour(const wxColour& colour) override;
    bool SetFont(const wxFont& font) override;
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    long GetWindowStyleFlag() const override;

    wxTreeListMainWindow* GetMainWindow() const { return m_mainWindow; }
    wxTreeListHeaderWindow* GetHeaderWindow() const { return m_headerWindow; }
    int GetHeaderHeight() const { return m_headerHeight; }
    void DoHeaderLayout();

    // The row's sort key for the sort column and kind, read again only when it is missing or stale.
    void PrepareSortKey(wxTreeListNode& node) const;

    // Sort settings the job list writes; the comparison reads them.
    int m_sortColumn = 0;
    bool m_sortAscending = true;
    int m_sortKind = 0;

protected:
    wxSize DoGetBestSize() const override { return wxSize(200, 200); }

private:
    void OnSize(wxSizeEvent& event);
    wxTreeListNode* Node(const wxTreeItemId& item) const;
    static wxTreeItemId Id(wxTreeListNode* node) { return wxTreeItemId(static_cast<void*>(node)); }

    wxTreeListHeaderWindow* m_headerWindow = nullptr;
    wxTreeListMainWindow* m_mainWindow = nullptr;
    int m_headerHeight = 0;
    std::vector<int> m_columnOrder;
    int m_previewSize = 0;
};

} // namespace qel
