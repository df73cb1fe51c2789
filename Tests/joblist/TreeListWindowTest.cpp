// The tree-list control in a real window: items and columns, selection by mouse and keys, incremental
// search, renaming in place, header clicks and column moves, and what the rows show on screen (status
// cells with progress bars and thumbnails).
#include "../controls/CtlWindowFixture.h"
#include "joblist/TreeListCtrl.h"

#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/settings.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace qel;

namespace {

constexpr int kTreeId = 1000;

class TreeListWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        CtlWindowFixture::SetUp();
        wxInitAllImageHandlers();
        m_frame->SetSize(760, 480);
        tree = new wxTreeListCtrl(m_panel, kTreeId, nullptr, wxDefaultPosition, wxSize(740, 440), TL_JOB_LIST_STYLE);
        m_sizer->Add(tree, 1, wxEXPAND);
        const char* titles[] = { "Job Status", "Name", "Job Preview", "Size" };
        for (const char* title : titles)
            tree->AddColumn(title, 120);
        tree->SetColumnOrder({ 0, 1, 2, 3 });
        tree->SetMainColumn(1);
        tree->SetPreviewSize(32);
        tree->SetColumnShown(2, false);
        root = tree->AddRoot("Root");
        for (const char* name : { "alpha", "beta", "gamma", "delta" }) {
            const wxTreeItemId item = tree->AppendItem(root, name);
            tree->SetItemText(item, 0, "2@Loaded@-1");
            items.push_back(item);
        }
        member = tree->AppendItem(items[2], "gamma member");
        tree->Expand(items[2]);
        tree->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& e) {
            ++selectionChanges;
            e.Skip();
        });
        tree->Bind(EVT_TREELIST_END_LABEL_EDIT, [this](wxTreeEvent& e) { renamed.push_back(e.GetLabel()); });
        tree->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& e) { clicked.push_back(e.GetColumn()); });
        tree->Bind(EVT_TREELIST_COLUMN_MOVED, [this](wxListEvent& e) {
            moves.emplace_back(
                static_cast<int>(e.GetExtraLong()), static_cast<int>(reinterpret_cast<intptr_t>(e.GetClientData())));
        });
        ShowFrame();
        Settle();
    }

    void Settle()
    {
        tree->GetMainWindow()->AdjustMyScrollbars();
        EXPECT_TRUE(qeltest::WaitForIdle());
    }

    // Thumbnails are read by worker threads: every decode asked for has come back and its row was drawn again.
    void WaitForThumbnails()
    {
        wxTreeListMainWindow* window = tree->GetMainWindow();
        EXPECT_TRUE(qeltest::WaitFor([window] { return window->GetPendingThumbnailCount() == 0; }));
        EXPECT_TRUE(qeltest::WaitForIdle());
    }

    // Screen point in the middle of a row's name cell.
    wxPoint RowPoint(const wxTreeItemId& item, int x = 200)
    {
        wxRect rect;
        EXPECT_TRUE(tree->GetItemRect(item, rect));
        return tree->GetMainWindow()->ClientToScreen(wxPoint(x, rect.y + rect.height / 2));
    }

    void Click(const wxPoint& screen, int modifiers = 0)
    {
        MoveTo(screen);
        HoldModifiers(modifiers);
        ClickAt(screen);
        ReleaseModifiers(modifiers);
        EXPECT_TRUE(qeltest::WaitForIdle());
    }

    std::vector<wxTreeItemId> Selected()
    {
        wxArrayTreeItemIds ids;
        tree->GetSelections(ids);
        return std::vector<wxTreeItemId>(ids.begin(), ids.end());
    }

    wxTreeListCtrl* tree = nullptr;
    wxTreeItemId root;
    std::vector<wxTreeItemId> items;
    wxTreeItemId member;
    int selectionChanges = 0;
    std::vector<wxString> renamed;
    std::vector<int> clicked;
    std::vector<std::pair<int, int>> moves;
};

} // namespace

TEST_F(TreeListWindowTest, ItemsAndColumnsKeepTheirRules)
{
    // A second root, and a root of a control without columns, are refused.
    EXPECT_FALSE(tree->AddRoot("again").IsOk());
    auto* bare = new wxTreeListCtrl(m_panel, wxID_ANY, nullptr);
    EXPECT_FALSE(bare->AddRoot("Root").IsOk());
    bare->Destroy();

    // Texts: a column id equal to the count is ignored, one below it is kept.
    tree->SetItemText(items[0], 4, "ignored");
    tree->SetItemText(items[0], 3, "1.2 MB");
    EXPECT_EQ("1.2 MB", tree->GetItemText(items[0], 3));
    EXPECT_EQ("", tree->GetItemText(items[0], 4));
    // Texts come back as they were given, outside ASCII, long ones and an embedded NUL included; an empty
    // text clears the cell.
    const wxString accented = wxString::FromUTF8("Müller – Plakat 日本 ✓");
    const wxString withNul = wxString("before") + wxUniChar(0) + "after";
    // ASCII up to its last character, and ASCII ending in one character beyond it, both at the end of the
    // text and after a long ASCII start (a text that fails the ASCII check late is stored as a whole).
    const wxString asciiEdge = wxString("0123456789 x 300 dpi ") + wxUniChar(0x7F) + "~";
    const wxString lateAccent = wxString(200, 'a') + wxUniChar(0x00E9);
    for (const wxString& text : { accented, wxString(300, wxUniChar(0x00E9)), withNul, wxString(), asciiEdge,
             lateAccent, wxString(wxUniChar(0x80)), wxString(wxUniChar(0x1F600)) }) {
        tree->SetItemText(items[1], 3, text);
        EXPECT_EQ(text, tree->GetItemText(items[1], 3));
    }

    // The main column stays shown; the preview column's widths follow the preview size, and never cut its title.
    tree->SetColumnShown(1, false);
    EXPECT_TRUE(tree->IsColumnShown(1));
    const int titleWidth = tree->GetHeaderWindow()->GetTextExtent("Job Preview").x + kTreeListTitleMargin;
    for (const auto& [size, width, shownWidth] : { std::tuple { 32, 80, 42 }, { 64, 80, 74 }, { 128, 140, 138 } }) {
        SCOPED_TRACE(size);
        tree->SetPreviewSize(size);
        EXPECT_EQ(std::max(width, titleWidth), tree->GetColumnWidth(2));
        tree->SetColumnShown(2, true);
        EXPECT_EQ(std::max(shownWidth, titleWidth), tree->GetColumnWidth(2));
        tree->SetColumnShown(2, false);
    }
    tree->SetPreviewSize(32);
    EXPECT_EQ(-1, tree->GetColumnWidth(99));
    EXPECT_EQ(100, tree->GetColumn(99).GetWidth());

    // Leaves, parents and top-level rows.
    wxArrayTreeItemIds all;
    tree->GetAllItems(all, false, false);
    EXPECT_EQ(5u, all.size());
    tree->GetAllItems(all, true, false);
    EXPECT_EQ(4u, all.size());
    tree->GetAllItems(all, false, true);
    EXPECT_EQ(4u, all.size());
    EXPECT_EQ(1u, tree->GetChildrenCount(items[2], false));

    // The root cannot be deleted; deleting the selected row clears the reference.
    tree->Delete(root);
    EXPECT_EQ(4u, tree->GetChildrenCount(root, false));
    tree->SelectItem(items[3]);
    EXPECT_EQ(items[3], tree->GetCurrentItem());
    tree->Delete(items[3]);
    EXPECT_FALSE(tree->GetCurrentItem().IsOk());
    EXPECT_EQ(3u, tree->GetChildrenCount(root, false));
}

// The control leaves its background to the theme without an erase of its own: what shows of it between the
// header and the rows (and everywhere else) is what the toolkit's erase, unhandled, shows.
TEST_F(TreeListWindowTest, ShowsTheBackgroundAnUnhandledEraseShows)
{
    const auto still = [this](wxImage& shown) {
        return qeltest::WaitFor([&] {
            tree->Update();
            const wxImage again = qeltest::GrabScreen(tree->GetScreenRect());
            const bool same = shown.IsOk() && again.GetSize() == shown.GetSize()
                && std::equal(again.GetData(),
                    again.GetData() + static_cast<size_t>(again.GetWidth()) * again.GetHeight() * 3, shown.GetData());
            shown = again;
            return same;
        });
    };
    wxImage kept;
    ASSERT_TRUE(still(kept));
    tree->SetBackgroundStyle(wxBG_STYLE_ERASE);
    tree->Refresh();
    wxImage erased;
    ASSERT_TRUE(still(erased));
    ASSERT_EQ(kept.GetSize(), erased.GetSize());
    EXPECT_TRUE(std::equal(
        kept.GetData(), kept.GetData() + static_cast<size_t>(kept.GetWidth()) * kept.GetHeight() * 3, erased.GetData()));
}

TEST_F(TreeListWindowTest, SortsByTheChosenKindInEitherDirection)
{
    const char* sizes[] = { "3 GB", "900 KB", "1.2 MB", "5 GB" };
    for (size_t i = 0; i < 4; ++i)
        tree->SetItemText(items[i], 3, sizes[i]);
    tree->m_sortColumn = 3;
    tree->m_sortKind = static_cast<int>(TreeListSortKind::ByteSize);
    tree->m_sortAscending = true;
    tree->SortChildren(root);
    std::vector<wxString> order;
    wxTreeItemIdValue cookie = nullptr;
    for (wxTreeItemId it = tree->GetFirstChild(root, cookie); it.IsOk(); it = tree->GetNextChild(root, cookie))
        order.push_back(tree->GetItemText(it, 3));
    EXPECT_EQ((std::vector<wxString> { "900 KB", "1.2 MB", "3 GB", "5 GB" }), order);
    tree->m_sortAscending = false;
    tree->SortChildren(root);
    cookie = nullptr;
    EXPECT_EQ("5 GB", tree->GetItemText(tree->GetFirstChild(root, cookie), 3));
    // A changed cell sorts by its new text, also when the same column sorts again.
    tree->SetItemText(items[1], 3, "7 GB");
    tree->SortChildren(root);
    cookie = nullptr;
    EXPECT_EQ(items[1], tree->GetFirstChild(root, cookie));
    // Another column sorts by its own texts and kind.
    const char* names[] = { "delta", "Alpha", "charlie", "Bravo" };
    for (size_t i = 0; i < 4; ++i)
        tree->SetItemText(items[i], 1, names[i]);
    tree->m_sortColumn = 1;
    tree->m_sortKind = static_cast<int>(TreeListSortKind::Text);
    tree->m_sortAscending = true;
    tree->SortChildren(root);
    order.clear();
    cookie = nullptr;
    for (wxTreeItemId it = tree->GetFirstChild(root, cookie); it.IsOk(); it = tree->GetNextChild(root, cookie))
        order.push_back(tree->GetItemText(it, 1));
    EXPECT_EQ((std::vector<wxString> { "Alpha", "Bravo", "charlie", "delta" }), order);
    // One child: nothing to sort; a member stays with its parent.
    tree->SortChildren(items[2]);
    EXPECT_EQ(items[2], tree->GetItemParent(member));
}

TEST_F(TreeListWindowTest, MouseSelectsAloneTogglesAndSelectsRanges)
{
    Click(RowPoint(items[1]));
    EXPECT_EQ((std::vector<wxTreeItemId> { items[1] }), Selected());
    EXPECT_GE(selectionChanges, 1);

    // Shift-click: every shown row between anchor and click, the expanded member included.
    Click(RowPoint(items[3]), wxMOD_SHIFT);
    EXPECT_EQ((std::vector<wxTreeItemId> { items[1], items[2], member, items[3] }), Selected());

    // Control-click on a selected row unselects it and leaves no current item.
    Click(RowPoint(items[3]), wxMOD_CONTROL);
    EXPECT_FALSE(tree->IsSelected(items[3]));
    EXPECT_TRUE(tree->IsSelected(items[1]));

    // A plain click selects one row alone; a click on empty space unselects all.
    Click(RowPoint(items[0]));
    EXPECT_EQ((std::vector<wxTreeItemId> { items[0] }), Selected());
    wxRect last;
    ASSERT_TRUE(tree->GetItemRect(items[3], last));
    Click(tree->GetMainWindow()->ClientToScreen(wxPoint(200, last.GetBottom() + 60)));
    EXPECT_TRUE(Selected().empty());
}

TEST_F(TreeListWindowTest, KeysMoveTheSelectionAndSearchByPrefix)
{
    tree->SetFocus();
    EXPECT_TRUE(qeltest::WaitFor([this] { return wxWindow::FindFocus() == tree->GetMainWindow(); }));
    Click(RowPoint(items[0]));
    Key(WXK_DOWN);
    EXPECT_EQ((std::vector<wxTreeItemId> { items[1] }), Selected());
    Key(WXK_DOWN);
    Key(WXK_DOWN);
    EXPECT_EQ((std::vector<wxTreeItemId> { member }), Selected());
    // Backspace goes to the parent; on a top-level row under the hidden root, to the previous row.
    Key(WXK_BACK);
    EXPECT_EQ((std::vector<wxTreeItemId> { items[2] }), Selected());
    Key(WXK_BACK);
    EXPECT_EQ((std::vector<wxTreeItemId> { items[1] }), Selected());
    Key(WXK_END);
    EXPECT_EQ((std::vector<wxTreeItemId> { items[3] }), Selected());
    // Letters typed quickly search for their prefix from the row after the current one; after a pause
    // the search starts again from one letter.
    Key('g');
    EXPECT_EQ((std::vector<wxTreeItemId> { items[2] }), Selected());
    Key('a');
    EXPECT_EQ((std::vector<wxTreeItemId> { member }), Selected());
    qeltest::PumpFor(std::chrono::milliseconds(600)); // the pause that ends a search
    Key('a');
    EXPECT_EQ((std::vector<wxTreeItemId> { items[0] }), Selected());
}

TEST_F(TreeListWindowTest, RenameRefusesFileNameCharactersTypedOrPasted)
{
    tree->EditLabel(items[1], 1);
    wxEditTextCtrl* field = tree->GetMainWindow()->GetEditControl();
    ASSERT_NE(nullptr, field);
    EXPECT_TRUE(qeltest::WaitFor([field] { return wxWindow::FindFocus() == field; }));
    field->SetInsertionPointEnd();
    Type("x/y\\");
    EXPECT_EQ("betaxy", field->GetValue());
    field->WriteText(wxString("a\\b/c|d\"e<f>g?h"));
    EXPECT_EQ("betaxyabcdefgh", field->GetValue());
    field->WriteText(wxString(200, 'z'));
    EXPECT_LE(field->GetValue().length(), 128u);
    field->SetValue(wxString(200, 'z'));
    EXPECT_LE(field->GetValue().length(), 128u);
    field->SetValue("  Spring Collection ");
    Key(WXK_RETURN);
    ASSERT_EQ(1u, renamed.size());
    EXPECT_EQ("Spring Collection ", renamed[0]);
    EXPECT_EQ("Spring Collection ", tree->GetItemText(items[1], 1));

    // Escape, the same text, or only spaces change nothing.
    tree->EditLabel(items[0], 1);
    EXPECT_TRUE(qeltest::WaitFor([this] {
        wxWindow* field = tree->GetMainWindow()->GetEditControl();
        return field && wxWindow::FindFocus() == field;
    }));
    Key(WXK_ESCAPE);
    tree->EditLabel(items[0], 1);
    EXPECT_TRUE(qeltest::WaitFor([this] {
        wxWindow* field = tree->GetMainWindow()->GetEditControl();
        return field && wxWindow::FindFocus() == field;
    }));
    Key(WXK_RETURN);
    tree->EditLabel(items[0], 1);
    EXPECT_TRUE(qeltest::WaitFor([this] {
        wxWindow* field = tree->GetMainWindow()->GetEditControl();
        return field && wxWindow::FindFocus() == field;
    }));
    tree->GetMainWindow()->GetEditControl()->SetValue("   ");
    Key(WXK_RETURN);
    EXPECT_EQ(1u, renamed.size());
    EXPECT_EQ("alpha", tree->GetItemText(items[0], 1));
}

TEST_F(TreeListWindowTest, HeaderClicksAndColumnDrags)
{
    wxTreeListHeaderWindow* header = tree->GetHeaderWindow();
    const auto headerPoint
        = [header](int x) { return header->ClientToScreen(wxPoint(x, header->GetClientSize().y / 2)); };
    // Columns shown: status 0-120, name 120-240, size 240-360 (the preview is hidden).
    Click(headerPoint(300));
    EXPECT_EQ((std::vector<int> { 3 }), clicked);

    // Dragging the name column neither moves it nor shows feedback.
    MoveTo(headerPoint(160));
    Press();
    for (int x = 166; x >= 20; x -= 6)
        MoveTo(headerPoint(x));
    Release();
    EXPECT_TRUE(moves.empty());

    // Dragging the size column left of the name column's right edge drops it after the name column.
    tree->SetColumnShown(2, true);
    EXPECT_TRUE(qeltest::WaitForIdle());
    const int sizeLeft = header->GetColumnLeft(3);
    MoveTo(headerPoint(sizeLeft + 20));
    Press();
    MoveTo(headerPoint(sizeLeft + 14));
    EXPECT_TRUE(qeltest::WaitFor([header] { return header->IsMovingColumn(); }));
    for (int x = sizeLeft + 8; x >= header->GetColumnLeft(2) + 10; x -= 6)
        MoveTo(headerPoint(x));
    Release();
    ASSERT_TRUE(qeltest::WaitFor([this] { return !moves.empty(); }));
    ASSERT_EQ(1u, moves.size());
    EXPECT_EQ(3, moves[0].first);
    EXPECT_EQ(1, moves[0].second);
    EXPECT_FALSE(header->IsMovingColumn());
}

TEST_F(TreeListWindowTest, RowsShowStatusCellsProgressBarsAndThumbnails)
{
    qeltest::TempDir folder;
    const wxString thumbnail = folder.File("thumb.jpg");
    wxImage picture(128, 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x)
            picture.SetRGB(x, y, 30, 90 + x, 200);
    ASSERT_TRUE(picture.SaveFile(thumbnail, wxBITMAP_TYPE_JPEG));
    tree->SetColumnShown(2, true);
    tree->SetPreviewSize(64);
    const char* states[] = { "12@Printing@45", "11@Processing@80", "3@Printed@-1", "9@Error@-1" };
    for (size_t i = 0; i < 4; ++i) {
        tree->SetItemText(items[i], 0, states[i]);
        tree->SetItemText(items[i], 2, thumbnail);
        tree->SetItemThumbnailSize(items[i], 128, 96);
    }
    tree->SetItemText(member, 0, "99@Unknown icon@50");
    // A file that is no picture, and one under 11 bytes, draw no thumbnail and break nothing.
    const wxString broken = folder.File("broken.jpg");
    qeltest::WriteFileBytes(broken, std::string(4000, 'x'));
    tree->SetItemText(member, 2, broken);
    tree->SetItemThumbnailSize(member, 128, 96);
    Settle();
    tree->Refresh();

    wxRect row;
    ASSERT_TRUE(tree->GetItemRect(items[0], row));
    wxWindow* items0 = tree->GetMainWindow();
    // Printing at 45 %: the bar's left part in the printing colour, its right part white.
    EXPECT_EQ(StatusColour(12), WaitForShownColour(items0, wxPoint(10, row.y + 3), StatusColour(12)));
    EXPECT_EQ(*wxWHITE, WaitForShownColour(items0, wxPoint(100, row.y + 3), *wxWHITE));
    ASSERT_TRUE(tree->GetItemRect(items[2], row));
    EXPECT_EQ(StatusColour(3), WaitForShownColour(items0, wxPoint(110, row.y + 3), StatusColour(3)));
    // The thumbnail is drawn at half size in the preview column.
    const int previewLeft = tree->GetHeaderWindow()->GetColumnLeft(2);
    const int previewWidth = tree->GetColumnWidth(2);
    const wxColour centre = WaitForShownColour(items0, wxPoint(previewLeft + previewWidth / 2, row.y + row.height / 2),
        [](const wxColour& shown) { return std::abs(shown.Blue() - 200) <= 30 && std::abs(shown.Red() - 30) <= 30; });
    EXPECT_NEAR(200, centre.Blue(), 30);
    EXPECT_NEAR(30, centre.Red(), 30);
    const wxTreeListNode* node = static_cast<wxTreeListNode*>(items[2].GetID());
    EXPECT_EQ(64, node->ThumbnailSize());

    wxRect whole = tree->GetScreenRect();
    qeltest::GrabScreen(whole).SaveFile(
        qeltest::ArtifactDir() + "/treelist-status-progress-thumbnails.png", wxBITMAP_TYPE_PNG);

    // Back to 32: a quarter of the full size, without reading the file again.
    wxRemoveFile(thumbnail);
    tree->SetPreviewSize(32);
    Settle();
    tree->Refresh();
    EXPECT_TRUE(qeltest::WaitFor([node] { return node->ThumbnailSize() == 32; }));
    EXPECT_EQ(32, node->ThumbnailSize());
    ASSERT_NE(nullptr, node->GetThumbnail());
    EXPECT_EQ(32, node->GetThumbnail()->GetWidth());
}

namespace {

// Thumbnails are held per row at the size drawn. A cache must never show a stale picture: a preview file the
// server wrote anew (here of the very same byte size), a preview size switched, a row that went away.
class TreeListThumbnailTest : public TreeListWindowTest {
protected:
    void SetUp() override
    {
        TreeListWindowTest::SetUp();
        tree->SetColumnShown(2, true);
        tree->SetPreviewSize(64);
    }

    // A picture in one colour, written as the server writes its files: a temporary file renamed over the old.
    void WritePicture(const wxString& path, const wxColour& colour, int width = 128, int height = 96)
    {
        wxImage picture(width, height, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
        ASSERT_TRUE(picture.SaveFile(path + ".tmp", wxBITMAP_TYPE_JPEG));
        ASSERT_TRUE(wxRenameFile(path + ".tmp", path, true));
    }

    void ShowPicture(const wxTreeItemId& item, const wxString& path)
    {
        tree->SetItemText(item, 2, path);
        tree->SetItemThumbnailSize(item, 128, 96);
    }

    // The colour shown in the middle of the row's preview cell, once it is close to the one expected.
    wxColour CentreColour(const wxTreeItemId& item, const wxColour& expected)
    {
        Settle();
        tree->Refresh();
        wxRect row;
        EXPECT_TRUE(tree->GetItemRect(item, row));
        const int previewLeft = tree->GetHeaderWindow()->GetColumnLeft(2);
        const int previewWidth = tree->GetColumnWidth(2);
        return WaitForShownColour(tree->GetMainWindow(),
            wxPoint(previewLeft + previewWidth / 2, row.y + row.height / 2), [&expected](const wxColour& shown) {
                return std::abs(shown.Red() - expected.Red()) <= 30 && std::abs(shown.Green() - expected.Green()) <= 30
                    && std::abs(shown.Blue() - expected.Blue()) <= 30;
            });
    }

    static const wxTreeListNode* NodeOf(const wxTreeItemId& item)
    {
        return static_cast<const wxTreeListNode*>(item.GetID());
    }

    // The rows as the screen shows them. The right edge is left out: the toolkit fades its scroll indicator in
    // and out over it on a timing of its own, so two grabs of the same rows could differ there.
    wxImage Shown() const
    {
        wxWindow* window = tree->GetMainWindow();
        const wxSize client = window->GetClientSize();
        const wxSize rows(std::max(1, client.x - kScrollIndicatorWidth), client.y);
        return qeltest::GrabScreen(wxRect(window->ClientToScreen(wxPoint(0, 0)), rows));
    }

    // What the window owes the screen is drawn now. The toolkit draws an invalidated area at its next frame,
    // which idle time does not wait for: a grab before it would show the rows as they were.
    void DrawOwedNow() { tree->GetMainWindow()->Update(); }

    // Grabs the rows until two grabs in a row are alike (the X server may still be drawing the last paint);
    // `shown` is the last grab. False when the screen never stood still.
    bool WaitUntilShownStill(wxImage& shown) const
    {
        shown = Shown();
        return qeltest::WaitFor([&] {
            const wxImage again = Shown();
            const bool still = DifferingPixels(again, shown) == 0;
            shown = again;
            return still;
        });
    }

    // Paints every row and waits until the screen shows what `settled` showed; `full` is the last grab.
    bool FullPaintShows(const wxImage& settled, wxImage& full) const
    {
        tree->Refresh();
        tree->GetMainWindow()->Update();
        return qeltest::WaitFor([&] {
            full = Shown();
            return DifferingPixels(full, settled) == 0;
        });
    }

    // Once the screen stops changing, what it shows is what a paint of every row shows.
    void ExpectSettledShownAsAFullPaint()
    {
        wxImage shown;
        ASSERT_TRUE(WaitUntilShownStill(shown));
        wxImage full;
        EXPECT_TRUE(FullPaintShows(shown, full))
            << DifferingPixels(full, shown) << " pixels differ from a paint of every row";
    }

    static constexpr int kScrollIndicatorWidth = 16;

    // How many pixels differ between two grabs of the same size (all of them when the sizes differ).
    static long DifferingPixels(const wxImage& a, const wxImage& b)
    {
        if (a.GetSize() != b.GetSize())
            return static_cast<long>(a.GetWidth()) * a.GetHeight();
        const long count = static_cast<long>(a.GetWidth()) * a.GetHeight();
        long differing = 0;
        for (long i = 0; i < count * 3; i += 3) {
            if (a.GetData()[i] != b.GetData()[i] || a.GetData()[i + 1] != b.GetData()[i + 1]
                || a.GetData()[i + 2] != b.GetData()[i + 2])
                ++differing;
        }
        return differing;
    }

    qeltest::TempDir folder;
};

TEST_F(TreeListThumbnailTest, PreviewWrittenAnewShowsTheNewPicture)
{
    const wxString path = folder.File("Job0001_1.jpg");
    WritePicture(path, wxColour(220, 30, 30));
    const size_t redBytes = qeltest::ReadFileBytes(path).size();
    ShowPicture(items[0], path);
    EXPECT_NEAR(220, CentreColour(items[0], wxColour(220, 30, 30)).Red(), 30);

    // The same name and, one colour for another, the same number of bytes: only the file is new.
    WritePicture(path, wxColour(30, 30, 220));
    EXPECT_EQ(redBytes, qeltest::ReadFileBytes(path).size());
    const wxColour shown = CentreColour(items[0], wxColour(30, 30, 220));
    EXPECT_NEAR(220, shown.Blue(), 30);
    EXPECT_NEAR(30, shown.Red(), 30);

    // Another file named for the row: its picture, not the one held for the old name.
    const wxString other = folder.File("Job0001_2.jpg");
    WritePicture(other, wxColour(30, 200, 30));
    tree->SetItemText(items[0], 2, other);
    EXPECT_NEAR(200, CentreColour(items[0], wxColour(30, 200, 30)).Green(), 30);
}

TEST_F(TreeListThumbnailTest, SwitchingThePreviewSizeDrawsThatSize)
{
    const wxString path = folder.File("Job0002_1.jpg");
    WritePicture(path, wxColour(30, 90, 200), 1024, 768);
    ShowPicture(items[1], path);
    const struct {
        int previewSize;
        int width;
        int height;
    } cases[] = { { 64, 64, 48 }, { 128, 128, 96 }, { 32, 32, 24 }, { 64, 64, 48 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.previewSize);
        tree->SetPreviewSize(c.previewSize);
        EXPECT_NEAR(200, CentreColour(items[1], wxColour(30, 90, 200)).Blue(), 30);
        const wxTreeListNode* node = NodeOf(items[1]);
        ASSERT_TRUE(qeltest::WaitFor([node, &c] { return node->ThumbnailSize() == c.previewSize; }));
        ASSERT_NE(nullptr, node->GetThumbnail());
        EXPECT_EQ(c.width, node->GetThumbnail()->GetWidth());
        EXPECT_EQ(c.height, node->GetThumbnail()->GetHeight());
        EXPECT_EQ(c.width, node->thumbnail->bitmap.GetWidth());
        // On screen: the picture's colour just inside its right edge, the row's background just outside it.
        wxRect row;
        ASSERT_TRUE(tree->GetItemRect(items[1], row));
        const int previewLeft = tree->GetHeaderWindow()->GetColumnLeft(2);
        const int left = previewLeft + 2 + (tree->GetColumnWidth(2) - c.width - 2) / 2;
        const int middle = row.y + row.height / 2;
        wxWindow* window = tree->GetMainWindow();
        const wxColour inside = WaitForShownColour(window, wxPoint(left + c.width - 3, middle),
            [](const wxColour& shown) { return std::abs(shown.Blue() - 200) <= 30; });
        EXPECT_NEAR(200, inside.Blue(), 30);
        const wxColour background = window->GetBackgroundColour();
        EXPECT_EQ(background, WaitForShownColour(window, wxPoint(left + c.width + 3, middle), background));
    }
}

TEST_F(TreeListThumbnailTest, RowThatGoesAwayLetsGoOfItsThumbnail)
{
    const wxString path = folder.File("Job0003_1.jpg");
    WritePicture(path, wxColour(200, 200, 30));
    for (const wxTreeItemId& item : items)
        ShowPicture(item, path);
    ShowPicture(member, path);
    CentreColour(items[3], wxColour(200, 200, 30));
    wxTreeListMainWindow* window = tree->GetMainWindow();
    ASSERT_TRUE(qeltest::WaitFor([window] { return window->GetThumbnailCacheCount() == 5; }));
    const size_t bytes = window->GetThumbnailCacheBytes();
    EXPECT_EQ(5 * ThumbnailBytes(64, 48), bytes);

    tree->Delete(items[3]);
    EXPECT_EQ(4u, window->GetThumbnailCacheCount());
    EXPECT_EQ(bytes - ThumbnailBytes(64, 48), window->GetThumbnailCacheBytes());
    // A parent takes its children's thumbnails with it.
    tree->Delete(items[2]);
    EXPECT_EQ(2u, window->GetThumbnailCacheCount());
    window->DeleteRoot();
    EXPECT_EQ(0u, window->GetThumbnailCacheCount());
    EXPECT_EQ(0u, window->GetThumbnailCacheBytes());
}

TEST_F(TreeListThumbnailTest, HeldThumbnailsStayWithinTheirLimit)
{
    const wxString path = folder.File("Job0004_1.jpg");
    WritePicture(path, wxColour(30, 200, 200));
    for (const wxTreeItemId& item : items)
        ShowPicture(item, path);
    wxTreeListMainWindow* window = tree->GetMainWindow();
    // Room for two: the rows drawn last keep theirs, and every row still shows its picture.
    window->SetThumbnailCacheLimit(2 * ThumbnailBytes(64, 48));
    for (const wxTreeItemId& item : items) {
        EXPECT_NEAR(200, CentreColour(item, wxColour(30, 200, 200)).Blue(), 30);
        EXPECT_LE(window->GetThumbnailCacheBytes(), 2 * ThumbnailBytes(64, 48));
        EXPECT_LE(window->GetThumbnailCacheCount(), 2u);
    }
    // A lower limit lets go at once.
    window->SetThumbnailCacheLimit(0);
    EXPECT_EQ(0u, window->GetThumbnailCacheCount());
}

// Thumbnails are read on worker threads and handed to the window later: by then the row may have scrolled away,
// gone, or taken the whole list with it.
TEST_F(TreeListThumbnailTest, ThumbnailArrivingLateBreaksNothing)
{
    const wxString path = folder.File("Job0006_1.jpg");
    WritePicture(path, wxColour(200, 120, 30), 1024, 768);
    for (int n = 0; n < 40; ++n)
        tree->AppendItem(root, wxString::Format("row %02d", n));
    for (const wxTreeItemId& item : items)
        ShowPicture(item, path);
    Settle();
    wxTreeListMainWindow* window = tree->GetMainWindow();
    const auto firstShown = [window] {
        int x = 0, y = 0;
        window->GetViewStart(&x, &y);
        return y;
    };
    const struct {
        const char* name;
        // Paints the row (its decode is asked for) and acts before the event loop could take the picture in.
        std::function<void()> act;
        std::function<void()> check;
    } cases[] = {
        { "the row scrolled out of view",
            [&] {
                window->Scroll(-1, 30);
                window->Update();
            },
            [&] {
                ASSERT_NE(0, firstShown());
                // The picture was kept for the row: back in view, it is drawn at once without a decode.
                const wxTreeListNode* node = NodeOf(items[1]);
                ASSERT_NE(nullptr, node->GetThumbnail());
                window->Scroll(-1, 0);
                window->Update();
                EXPECT_EQ(0u, window->GetPendingThumbnailCount());
                EXPECT_NEAR(200, CentreColour(items[1], wxColour(200, 120, 30)).Red(), 30);
            } },
        { "the row deleted",
            [&] {
                tree->Delete(items[1]);
                items.erase(items.begin() + 1);
            },
            [&] { EXPECT_EQ(3u, tree->GetChildrenCount(root, false) - 40); } },
        { "the list destroyed",
            [&] {
                tree->Destroy();
                tree = nullptr;
            },
            [] {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, tree);
        window = tree->GetMainWindow();
        ASSERT_TRUE(qeltest::WaitFor([window] { return window->GetPendingThumbnailCount() == 0; }));
        // Every row asks again.
        for (const wxTreeItemId& item : items)
            tree->SetItemThumbnailSize(item, 0, 0);
        for (const wxTreeItemId& item : items)
            tree->SetItemThumbnailSize(item, 128, 96);
        tree->Refresh();
        window->Update();
        ASSERT_GT(window->GetPendingThumbnailCount(), 0u);
        c.act();
        ASSERT_TRUE(qeltest::WaitForIdle());
        if (tree)
            WaitForThumbnails();
        c.check();
    }
    // What the workers still had under way went with the list, and nothing they reported reached it.
    ASSERT_TRUE(qeltest::WaitForIdle());
}

TEST_F(TreeListThumbnailTest, ChangedThumbnailFileIsDrawnAgain)
{
    const wxString path = folder.File("Job0007_1.jpg");
    WritePicture(path, wxColour(220, 30, 30));
    ShowPicture(items[1], path);
    EXPECT_NEAR(220, CentreColour(items[1], wxColour(220, 30, 30)).Red(), 30);
    WaitForThumbnails();
    wxTreeListMainWindow* window = tree->GetMainWindow();
    const size_t before = window->GetRowsPaintedCount();

    // The job says its preview changed: without a refresh of the list, the row shows the new picture.
    WritePicture(path, wxColour(30, 220, 30));
    tree->ThumbnailFileChanged(items[1]);
    wxRect row;
    ASSERT_TRUE(tree->GetItemRect(items[1], row));
    const wxPoint centre(tree->GetHeaderWindow()->GetColumnLeft(2) + tree->GetColumnWidth(2) / 2,
        row.y + row.height / 2);
    const wxColour shown = WaitForShownColour(
        window, centre, [](const wxColour& colour) { return colour.Green() > 190 && colour.Red() < 60; });
    EXPECT_NEAR(220, shown.Green(), 30);
    WaitForThumbnails();
    // That row alone: once for the notice (the old picture stands in), once more when the new one came.
    EXPECT_LE(window->GetRowsPaintedCount() - before, 2u);

    // A notice for a file that did not change reads nothing again.
    tree->ThumbnailFileChanged(items[1]);
    window->Update();
    EXPECT_EQ(0u, window->GetPendingThumbnailCount());
}

TEST_F(TreeListThumbnailTest, DamagedThumbnailFilesDrawThePlaceholder)
{
    // A picture of the file type the server may also write, beside files that only look like pictures.
    const wxString png = folder.File("Job0008_1.png");
    wxImage picture(128, 96, false);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x)
            picture.SetRGB(x, y, 40, 40, 210);
    ASSERT_TRUE(picture.SaveFile(png, wxBITMAP_TYPE_PNG));
    const std::string pngBytes = qeltest::ReadFileBytes(png);
    const struct {
        const char* name;
        std::string bytes;
        bool drawn;
    } cases[] = {
        { "text named .jpg", std::string(3000, 'x'), false },
        { "a JPEG start and then noise", std::string("\xFF\xD8\xFF\xE0") + std::string(2000, '\x55'), false },
        { "a PNG signature and then noise", pngBytes.substr(0, 8) + std::string(2000, '\x33'), false },
        { "a PNG cut after its header", pngBytes.substr(0, 60), false },
        { "a whole PNG", pngBytes, true },
    };
    wxTreeListMainWindow* window = tree->GetMainWindow();
    const wxColour background = window->GetBackgroundColour();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = folder.File(wxString::Format("damaged%d.img", ++n));
        qeltest::WriteFileBytes(path, c.bytes);
        ShowPicture(items[0], path);
        Settle();
        tree->Refresh();
        window->Update();
        WaitForThumbnails();
        const wxTreeListNode* node = NodeOf(items[0]);
        EXPECT_EQ(c.drawn, node->GetThumbnail() != nullptr);
        wxRect row;
        ASSERT_TRUE(tree->GetItemRect(items[0], row));
        const wxPoint centre(tree->GetHeaderWindow()->GetColumnLeft(2) + tree->GetColumnWidth(2) / 2,
            row.y + row.height / 2);
        if (c.drawn) {
            const wxColour shown = WaitForShownColour(
                window, centre, [](const wxColour& colour) { return colour.Blue() > 180 && colour.Red() < 90; });
            EXPECT_NEAR(210, shown.Blue(), 30);
            EXPECT_NEAR(40, shown.Red(), 30);
            continue;
        }
        EXPECT_EQ(background, WaitForShownColour(window, centre, background));
        // Tried once: later paints do not read the file again.
        tree->Refresh();
        window->Update();
        EXPECT_EQ(0u, window->GetPendingThumbnailCount());
        // The rest of the row is drawn as ever.
        const wxColour status = StatusColour(2);
        EXPECT_EQ(status, WaitForShownColour(window, wxPoint(10, row.y + 3), status));
    }
}

TEST_F(TreeListThumbnailTest, RowsAppendedAtTheEndAreDrawnFromTheFirstNewOne)
{
    wxTreeListMainWindow* window = tree->GetMainWindow();
    // The list and the rows appended fit the window (a scroll bar that came would draw everything again).
    tree->SetPreviewSize(32);
    ASSERT_TRUE(qeltest::WaitFor([window] { return !window->IsLayoutPending(); }));
    window->Update();
    WaitForThumbnails();
    DrawOwedNow();
    std::vector<wxTreeItemId> rows;
    const auto StatusOf = [](int n) { return wxString::Format("%d@Row %d@-1", 1 + n % 12, n); };
    const size_t before = window->GetRowsPaintedCount();
    const wxString path = folder.File("Job0010_1.jpg");
    WritePicture(path, wxColour(200, 60, 60), 640, 480);
    for (int n = 0; n < 2; ++n) {
        const wxTreeItemId item = tree->AppendItem(root, wxString::Format("new %d", n));
        tree->SetItemText(item, 0, StatusOf(40 + n));
        ShowPicture(item, path);
        rows.push_back(item);
    }
    ASSERT_TRUE(qeltest::WaitFor([window] { return !window->IsLayoutPending(); }));
    window->Update();
    WaitForThumbnails();
    DrawOwedNow();
    // Each new row drawn with the placeholder, then again once its thumbnail came; none of the five rows above
    // (drawing all seven again, and the two once more, would be nine).
    const size_t painted = window->GetRowsPaintedCount() - before;
    EXPECT_GE(painted, 2u);
    EXPECT_LE(painted, 6u) << "appending drew rows that were drawn before";
    ExpectSettledShownAsAFullPaint();
    wxRect rect;
    ASSERT_TRUE(tree->GetItemRect(rows.back(), rect));
    const wxColour expected = StatusColour(ParseStatusCellText(StatusOf(41)).icon);
    EXPECT_EQ(expected, WaitForShownColour(window, wxPoint(10, rect.y + 3), expected));
}

} // namespace

namespace {

wxMouseEvent WheelStep(wxWindow* window, int rotation)
{
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.SetEventObject(window);
    wheel.SetPosition(wxPoint(100, 100));
    wheel.m_wheelRotation = rotation;
    wheel.m_wheelDelta = 120;
    wheel.m_linesPerAction = 3;
    wheel.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    return wheel;
}

TEST_F(TreeListWindowTest, WheelStepsThatComeAtOnceScrollTogether)
{
    for (int n = 0; n < 80; ++n)
        tree->AppendItem(root, wxString::Format("row %d", n));
    Settle();
    wxTreeListMainWindow* window = tree->GetMainWindow();
    const auto firstShown = [window] {
        int x = 0, y = 0;
        window->GetViewStart(&x, &y);
        return y;
    };
    ASSERT_EQ(0, firstShown());
    // Four steps down, handed over before the loop runs again: twelve rows, moved once.
    for (int n = 0; n < 4; ++n) {
        wxMouseEvent wheel = WheelStep(window, -120);
        window->GetEventHandler()->ProcessEvent(wheel);
    }
    EXPECT_EQ(0, firstShown()) << "the rows move when the steps that came at once are all in";
    ASSERT_TRUE(qeltest::WaitFor([&] { return firstShown() == 12; })) << firstShown();
    // Half steps (a smooth wheel) add up to whole ones; up is back.
    for (int n = 0; n < 2; ++n) {
        wxMouseEvent wheel = WheelStep(window, 60);
        window->GetEventHandler()->ProcessEvent(wheel);
    }
    ASSERT_TRUE(qeltest::WaitFor([&] { return firstShown() == 9; })) << firstShown();
    // Past the top stops at the top.
    for (int n = 0; n < 10; ++n) {
        wxMouseEvent wheel = WheelStep(window, 120);
        window->GetEventHandler()->ProcessEvent(wheel);
    }
    ASSERT_TRUE(qeltest::WaitFor([&] { return firstShown() == 0; })) << firstShown();
}

} // namespace

namespace {

// The thumbnail is decoded at a reduced scale now, where it was once decoded whole and scaled down: it must
// look the same as the picture scaled from its full size (a wrong scale, a shifted or a mirrored picture would
// not).
TEST_F(TreeListThumbnailTest, ThumbnailLooksLikeThePictureScaledFromFullSize)
{
    wxImage picture(1024, 768, false);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            const bool block = (x / 256 + y / 256) % 2 == 0;
            picture.SetRGB(
                x, y, static_cast<unsigned char>(x / 4), block ? 200 : 40, static_cast<unsigned char>(y / 3));
        }
    const wxString path = folder.File("Job0005_1.jpg");
    ASSERT_TRUE(picture.SaveFile(path, wxBITMAP_TYPE_JPEG));
    wxImage decoded;
    ASSERT_TRUE(decoded.LoadFile(path, wxBITMAP_TYPE_JPEG));
    ShowPicture(items[0], path);
    for (const int previewSize : { 32, 64, 128 }) {
        SCOPED_TRACE(previewSize);
        tree->SetPreviewSize(previewSize);
        Settle();
        tree->Refresh();
        const wxTreeListNode* node = NodeOf(items[0]);
        ASSERT_TRUE(qeltest::WaitFor([node, previewSize] { return node->ThumbnailSize() == previewSize; }));
        const wxImage* shown = node->GetThumbnail();
        ASSERT_NE(nullptr, shown);
        const int factor = ThumbnailScaleFactor(previewSize);
        // How the list made it before: the whole picture to 128 x 96, then divided for the preview size.
        const wxImage before
            = decoded.Scale(128, 96, wxIMAGE_QUALITY_NORMAL).Scale(128 / factor, 96 / factor, wxIMAGE_QUALITY_NORMAL);
        ASSERT_EQ(before.GetSize(), shown->GetSize());
        long long difference = 0;
        const long long values = static_cast<long long>(before.GetWidth()) * before.GetHeight() * 3;
        for (long long n = 0; n < values; ++n)
            difference += std::abs(static_cast<int>(before.GetData()[n]) - static_cast<int>(shown->GetData()[n]));
        EXPECT_LT(difference / values, 12) << "mean difference per channel";
    }
}

} // namespace

namespace {

// The window keeps a picture of its rows, moves it along when the list scrolls and draws only what came into
// view or was refreshed. What it shows must be what a paint of every row shows: a strip drawn at the wrong
// place, a refresh lost while the list moved or a removed row left behind would differ from it.
class TreeListScrolledPictureTest : public TreeListThumbnailTest {
protected:
    void SetUp() override
    {
        TreeListThumbnailTest::SetUp();
        tree->SetPreviewSize(32);
        const wxString path = folder.File("Job0009_1.jpg");
        WritePicture(path, wxColour(40, 160, 90), 640, 480);
        for (int n = 0; n < 80; ++n) {
            const wxTreeItemId item = tree->AppendItem(root, wxString::Format("row %02d", n));
            tree->SetItemText(item, 0, StatusOf(n));
            tree->SetItemText(item, 3, wxString::Format("%d KB", 10 * n));
            if (n % 3 == 0)
                ShowPicture(item, path);
            rows.push_back(item);
        }
        // Selected rows (one alone, a run of three) scroll with the others.
        tree->SelectItem(rows[5]);
        tree->SelectItem(rows[20], rows[22], false);
        Settle();
    }

    // Each row's status cell in a colour of its own among its neighbours.
    static wxString StatusOf(int n) { return wxString::Format("%d@Row %d@-1", 1 + n % 12, n); }

    int FirstShown() const
    {
        int x = 0, y = 0;
        tree->GetMainWindow()->GetViewStart(&x, &y);
        return y;
    }

    std::vector<wxTreeItemId> rows;
};

} // namespace

TEST_F(TreeListScrolledPictureTest, ScrolledListShowsWhatAFullPaintShows)
{
    wxTreeListMainWindow* window = tree->GetMainWindow();
    const auto wheel = [window](int steps) {
        for (int n = 0; n < std::abs(steps); ++n) {
            wxMouseEvent step = WheelStep(window, steps > 0 ? -120 : 120);
            window->GetEventHandler()->ProcessEvent(step);
        }
    };
    const struct {
        const char* name;
        std::function<void()> act;
        int firstShown; // the view start expected afterwards
    } cases[] = {
        { "one wheel step down", [&] { wheel(1); }, 3 },
        { "five steps at once", [&] { wheel(5); }, 18 },
        { "two steps up", [&] { wheel(-2); }, 12 },
        { "a row refreshed, then a step before the paint",
            [&] {
                tree->SetItemText(rows[14], 0, "12@Printing@60");
                tree->SetItemText(rows[14], 3, "changed");
                window->Scroll(-1, FirstShown() + 3);
                window->Update();
            },
            15 },
        { "a row scrolled out of view changed, then scrolled back",
            [&] {
                tree->SetItemText(rows[16], 0, "9@Error@-1");
                window->Scroll(-1, 40);
                window->Update();
                window->Scroll(-1, 14);
            },
            14 },
        { "a selection changed, then a step",
            [&] {
                tree->SelectItem(rows[19]);
                wheel(1);
            },
            17 },
        { "a shown row removed", [&] { tree->Delete(rows[25]); }, 17 },
        { "a jump past a whole page", [&] { window->Scroll(-1, 50); }, 50 },
        { "back to the top", [&] { wheel(-30); }, 0 },
        { "steps painted one by one, past a whole window",
            [&] {
                for (int n = 0; n < 12; ++n) {
                    wheel(1);
                    wxTheApp->ProcessPendingEvents();
                    window->Update();
                }
            },
            36 },
    };
    int shot = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        ASSERT_TRUE(qeltest::WaitFor([&] { return FirstShown() == c.firstShown; })) << FirstShown();
        ASSERT_TRUE(qeltest::WaitForIdle());
        WaitForThumbnails();
        DrawOwedNow();
        wxImage scrolled;
        ASSERT_TRUE(WaitUntilShownStill(scrolled));
        scrolled.SaveFile(
            qeltest::ArtifactDir() + wxString::Format("/treelist-scrolled-%d.png", ++shot), wxBITMAP_TYPE_PNG);
        wxImage full;
        const bool same = FullPaintShows(scrolled, full);
        if (!same)
            full.SaveFile(
                qeltest::ArtifactDir() + wxString::Format("/treelist-full-paint-%d.png", shot), wxBITMAP_TYPE_PNG);
        EXPECT_TRUE(same) << DifferingPixels(full, scrolled) << " pixels differ from a paint of every row";
        // The first shown row is the one the view start names, in its own status colour.
        wxRect rect;
        wxTreeItemId first = tree->GetNext(root);
        for (int n = 0; n < c.firstShown && first.IsOk(); ++n)
            first = tree->GetNext(first);
        ASSERT_TRUE(first.IsOk());
        ASSERT_TRUE(tree->GetItemRect(first, rect));
        EXPECT_EQ(0, rect.y);
        const wxColour expected = StatusColour(ParseStatusCellText(tree->GetItemText(first, 0)).icon);
        EXPECT_EQ(expected, WaitForShownColour(window, wxPoint(10, rect.y + 3), expected));
    }
}

TEST_F(TreeListScrolledPictureTest, RowsPaintedPerWheelStepAreTheNewOnes)
{
    wxTreeListMainWindow* window = tree->GetMainWindow();
    tree->Refresh();
    window->Update();
    ASSERT_TRUE(qeltest::WaitForIdle());
    // The rows below the view were read ahead meanwhile.
    WaitForThumbnails();
    const int perPage = window->GetClientSize().y / window->GetLineHeight(nullptr);
    ASSERT_GT(perPage, 6);
    const size_t before = window->GetRowsPaintedCount();
    wxMouseEvent step = WheelStep(window, -120);
    window->GetEventHandler()->ProcessEvent(step);
    ASSERT_TRUE(qeltest::WaitFor([&] { return FirstShown() == 3; }));
    window->Update();
    ASSERT_TRUE(qeltest::WaitForIdle());
    WaitForThumbnails();
    const size_t painted = window->GetRowsPaintedCount() - before;
    // The three rows that came in, and the one cut at the bottom edge; each drawn once, with its thumbnail read
    // before it came into view (a row drawn with the placeholder first would be drawn a second time).
    EXPECT_GE(painted, 3u);
    EXPECT_LE(painted, 5u) << "a wheel step drew the whole page of " << perPage << " rows again";
}


// A removed row leaves the screen at the next idle time, also when something looked the rows up before it came
// (a hit test, a row's rectangle): that lays them out again, and the redraw they owe must not be lost with it.
TEST_F(TreeListWindowTest, RemovedRowLeavesTheScreenAfterALookUp)
{
    wxTreeListMainWindow* window = tree->GetMainWindow();
    wxRect last;
    ASSERT_TRUE(tree->GetItemRect(items[3], last));
    const wxPoint statusPoint(10, last.y + 3);
    ASSERT_EQ(StatusColour(2), WaitForShownColour(window, statusPoint, StatusColour(2)));
    tree->Delete(items[3]);
    wxRect first;
    ASSERT_TRUE(tree->GetItemRect(items[0], first));
    const wxColour background = window->GetBackgroundColour();
    EXPECT_EQ(background, WaitForShownColour(window, statusPoint, background));
}

namespace {

// Rows whose size cell is made from their record when it is read, counting what is made: the cells a paint keeps
// are made again only when something they show changed.
class TreeListKeptCellsTest : public TreeListScrolledPictureTest {
protected:
    struct Record {
        wxString size;
    };

    class CountingSource : public TreeListCellSource {
    public:
        wxString MakeCellText(const void* record, int, const wxString&) override
        {
            ++made;
            return static_cast<const Record*>(record)->size;
        }
        int made = 0;
    };

    void SetUp() override
    {
        TreeListScrolledPictureTest::SetUp();
        tree->SetCellSource(&source);
        records.resize(rows.size());
        for (size_t n = 0; n < rows.size(); ++n) {
            records[n].size = wxString::Format("%zu KB", 10 * n);
            Place(n);
        }
        Settle();
        DrawOwedNow();
    }

    void TearDown() override
    {
        tree->SetCellSource(nullptr);
        TreeListScrolledPictureTest::TearDown();
    }

    // The row's cells as the job list gives them: the size made from the record when it is read.
    void Place(size_t n)
    {
        const wxString name = wxString::Format("row %02zu", n);
        const wxString status = StatusOf(static_cast<int>(n));
        const wxString preview = tree->GetItemText(rows[n], 2);
        const wxScopedCharBuffer nameBytes = name.utf8_str();
        const wxScopedCharBuffer statusBytes = status.utf8_str();
        const wxScopedCharBuffer previewBytes = preview.utf8_str();
        const std::vector<std::string_view> cells { std::string_view(statusBytes.data(), statusBytes.length()),
            std::string_view(nameBytes.data(), nameBytes.length()),
            std::string_view(previewBytes.data(), previewBytes.length()), std::string_view() };
        tree->SetItemRecord(rows[n], &records[n]);
        ASSERT_TRUE(tree->SetItemCells(rows[n], cells, wxTreeListNode::CellBit(3)));
    }

    // What the screen shows after the paint owed, against a paint of every row made from what they hold now.
    void ExpectShownAsAFullPaint()
    {
        ASSERT_TRUE(qeltest::WaitForIdle());
        WaitForThumbnails();
        DrawOwedNow();
        ExpectSettledShownAsAFullPaint();
    }

    void ScrollAndPaint(int firstShown)
    {
        wxTreeListMainWindow* window = tree->GetMainWindow();
        window->Scroll(-1, firstShown);
        window->Update();
        ASSERT_TRUE(qeltest::WaitFor([&] { return FirstShown() == firstShown; })) << FirstShown();
    }

    CountingSource source;
    std::vector<Record> records;
};

} // namespace

TEST_F(TreeListKeptCellsTest, RowsDrawnBeforeFormatNothingAgain)
{
    wxTreeListMainWindow* window = tree->GetMainWindow();
    ScrollAndPaint(0);
    ASSERT_GT(source.made, 0) << "the rows shown made their size cells";
    // Rows 0 to about 40 drawn once.
    ScrollAndPaint(12);
    ScrollAndPaint(30);
    const int madeBefore = source.made;
    const size_t paintedBefore = window->GetRowsPaintedCount();
    ScrollAndPaint(0);
    for (int step = 0; step < 4; ++step) {
        wxMouseEvent wheel = WheelStep(window, -120);
        window->GetEventHandler()->ProcessEvent(wheel);
        ASSERT_TRUE(qeltest::WaitFor([&] { return FirstShown() == 3 * (step + 1); })) << FirstShown();
        window->Update();
    }
    EXPECT_GT(window->GetRowsPaintedCount(), paintedBefore) << "the rows that came back were drawn";
    EXPECT_EQ(madeBefore, source.made) << "rows drawn before made their cells again";
    ExpectShownAsAFullPaint();
}

TEST_F(TreeListKeptCellsTest, KeptCellsGiveWayToWhatChanged)
{
    wxTreeListMainWindow* window = tree->GetMainWindow();
    const struct {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        { "a shown cell set to a text too long for its column",
            [&] { tree->SetItemText(rows[2], 3, "a text far too long for the size column to show whole"); } },
        { "a row changed out of view, then scrolled back",
            [&] {
                ScrollAndPaint(40);
                tree->SetItemText(rows[4], 1, "renamed while away");
                ScrollAndPaint(0);
            } },
        { "a record changed with its cells given again",
            [&] {
                records[5].size = "changed record";
                Place(5);
            } },
        { "a record changed and a cell set to the text it had, out of view",
            [&] {
                ScrollAndPaint(40);
                records[6].size = "changed quietly";
                tree->SetItemText(rows[6], 0, StatusOf(6));
                ScrollAndPaint(0);
            } },
        { "another record attached out of view",
            [&] {
                ScrollAndPaint(40);
                tree->SetItemRecord(rows[7], &records[79]);
                ScrollAndPaint(0);
            } },
        { "a column narrowed", [&] { tree->SetColumnWidth(3, 45); } },
        { "a column widened", [&] { tree->SetColumnWidth(1, 220); } },
        { "the font changed", [&] { tree->SetFont(tree->GetFont().Scaled(1.3f)); } },
        { "the font changed back", [&] { tree->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)); } },
        { "sorted by size, largest first",
            [&] {
                tree->m_sortColumn = 3;
                tree->m_sortKind = static_cast<int>(TreeListSortKind::Text);
                tree->m_sortAscending = false;
                tree->SortChildren(root);
            } },
        { "rows filtered out",
            [&] {
                for (size_t n = 0; n < rows.size(); n += 2)
                    tree->Delete(rows[n]);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row shown was drawn and keeps its cells before the change.
        DrawOwedNow();
        ASSERT_GT(window->GetShownCellRowCount(), 0u);
        c.act();
        ExpectShownAsAFullPaint();
    }
}
