// The icon-strip page book on screen: a click on an icon shows its page and tells the main frame, and indexes
// that have an icon but no page are refused without harm.
#include "CtlWindowFixture.h"
#include "FailOnAssert.h"
#include "FakeMainFrame.h"
#include "controls/BuiltinImages.h"
#include "controls/clListBook.h"

#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include <vector>

namespace {

wxImageList* MakeImages(int count)
{
    auto* images = new wxImageList(32, 32, true, count);
    for (int i = 0; i < count; ++i)
        images->Add(ListBookBitmaps(2 * (i % 5)));
    return images;
}

class ListBookWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        qeltest::FailOnToolkitAssert();
        CtlWindowFixture::SetUp();
        m_main.frameWindow = m_frame;
        m_frame->Bind(clListViewPageEvent, [this](wxCommandEvent&) { ++m_pageEvents; });
    }

    clListBook* MakeBook(int images, int pages)
    {
        auto* book = new clListBook(m_panel, wxID_ANY, 50, 40, 12, 5, 12, FrameTopicSet::Of(m_main));
        m_images.reset(MakeImages(images));
        book->SetImageList(m_images.get());
        static const char* const labels[]
            = { "General", "Layout", "Colour", "Print", "Verify", "Six", "Seven", "Eight", "Nine", "Ten" };
        for (int i = 0; i < pages; ++i) {
            auto* page = new wxPanel(book, wxID_ANY);
            page->SetBackgroundColour(wxColour(200 + 5 * i, 220, 240));
            book->AddPage(page, labels[i]);
        }
        book->SetMinSize(wxSize(390, 100));
        book->SetListViewWidth(390);
        book->SetSelection(0);
        m_sizer->Add(book, 1, wxEXPAND);
        return book;
    }

    void TearDown() override
    {
        CtlWindowFixture::TearDown();
        // The strip never deletes the list it was given last; the frame (here the test) owns it.
    }

    qeltest::FakeMainFrame m_main;
    std::unique_ptr<wxImageList> m_images;
    int m_pageEvents = 0;
};

TEST_F(ListBookWindowTest, ClickOnAnIconShowsItsPage)
{
    clListBook* book = MakeBook(5, 5);
    ShowFrame();
    clListView* strip = book->GetListView();
    ASSERT_TRUE(qeltest::WaitFor([strip] { return !strip->AreAreasStale(); }));
    EXPECT_EQ(strip->GetId(), clListBook::kListViewId);
    EXPECT_TRUE(book->GetPage(0)->IsShown());
    Screenshot("listbook-first", book);

    const wxRect area = strip->GetPageArea(2);
    ClickAt(strip->ClientToScreen(area.GetPosition() + area.GetSize() / 2));
    EXPECT_EQ(book->GetSelection(), 2);
    EXPECT_TRUE(book->GetPage(2)->IsShown());
    EXPECT_FALSE(book->GetPage(0)->IsShown());
    EXPECT_TRUE(qeltest::WaitFor([this] { return m_pageEvents == 1; }));
    EXPECT_TRUE(m_main.WasCalled("GetFrameWindow"));
    Screenshot("listbook-third", book);

    // A click beside every icon changes nothing.
    ClickAt(strip->ClientToScreen(wxPoint(strip->GetClientSize().x - 3, 3)));
    EXPECT_EQ(book->GetSelection(), 2);
    EXPECT_EQ(m_pageEvents, 1);
}

TEST_F(ListBookWindowTest, IndexWithAnIconButNoPageIsRefused)
{
    clListBook* book = MakeBook(10, 3);
    ShowFrame();
    book->SetSelection(1);
    ASSERT_EQ(book->GetSelection(), 1);
    for (int index : { 3, 7, 9, 10, -1 }) {
        book->SetSelection(index);
        EXPECT_EQ(book->GetSelection(), 1) << index;
    }
    EXPECT_TRUE(book->GetPage(1)->IsShown());
    EXPECT_EQ(book->GetPage(3), nullptr);
}

TEST_F(ListBookWindowTest, OnlyIconsWithPagesAreDrawnAndClickable)
{
    clListBook* book = MakeBook(10, 7);
    ShowFrame();
    clListView* strip = book->GetListView();
    ASSERT_TRUE(qeltest::WaitFor([strip] { return !strip->AreAreasStale(); }));
    EXPECT_FALSE(strip->GetPageArea(6).IsEmpty());
    EXPECT_TRUE(strip->GetPageArea(7).IsEmpty());
    EXPECT_TRUE(strip->GetPageArea(8).IsEmpty());
    // Pages added after the first paint get no click area.
    book->AddPage(new wxPanel(book, wxID_ANY), "Late");
    strip->Refresh();
    strip->Update(); // painted now, not at some later time
    EXPECT_TRUE(qeltest::WaitForIdle());
    EXPECT_TRUE(strip->GetPageArea(7).IsEmpty());
}

TEST_F(ListBookWindowTest, ImagePositionsSwapWithinTheImageCount)
{
    clListBook* tenImages = MakeBook(10, 5);
    tenImages->SetImagePosition(0, 5);
    EXPECT_EQ(tenImages->GetListView()->GetImagePosition(0), 5);
    EXPECT_EQ(tenImages->GetListView()->GetImagePosition(5), 0);
    EXPECT_EQ(tenImages->GetListView()->GetLabel(0), "General");
}

TEST_F(ListBookWindowTest, ImagePositionOutsideTheImagesIsRefused)
{
    clListBook* fiveImages = MakeBook(5, 5);
    fiveImages->SetImagePosition(0, 5);
    EXPECT_EQ(fiveImages->GetListView()->GetImagePosition(0), 0);
    EXPECT_EQ(fiveImages->GetListView()->GetImagePosition(5), 5);
}

// The strip is as tall as its icons, one line of labels and the selection frame below them, whatever the number
// of pages: nothing is left between the strip and the page, and the frame's bottom line is inside the strip.
TEST_F(ListBookWindowTest, StripHeightDoesNotGrowWithItsPages)
{
    struct Case {
        const char* name;
        int pages;
    };
    std::vector<int> heights;
    for (const Case& c : { Case { "one page", 1 }, Case { "five pages", 5 }, Case { "ten pages", 10 } }) {
        SCOPED_TRACE(c.name);
        clListBook* book = MakeBook(10, c.pages);
        heights.push_back(book->GetListView()->GetMinSize().y);
        book->GetListView()->SetLabel(0, "Relabelled");
        EXPECT_EQ(book->GetListView()->GetMinSize().y, heights.back());
        // The next book replaces the shared image list.
        m_sizer->Detach(book);
        book->Destroy();
    }
    EXPECT_EQ(heights[0], heights[1]);
    EXPECT_EQ(heights[0], heights[2]);

    clListBook* book = MakeBook(5, 5);
    ShowFrame();
    clListView* strip = book->GetListView();
    ASSERT_TRUE(qeltest::WaitFor([strip] { return !strip->AreAreasStale(); }));
    const wxRect selected = strip->GetPageArea(0);
    const int frameBottom = 12 + selected.height + 1;
    EXPECT_LT(frameBottom, strip->GetSize().y);
    EXPECT_LE(strip->GetSize().y - frameBottom, 12) << "an empty band below the frame";
    Screenshot("listbook-strip", book);
}

// A page picked on the strip hands the keyboard to its notebook, the one with the id the book's owner told it.
TEST_F(ListBookWindowTest, PickedPageFocusesItsNotebook)
{
    constexpr int kPageNotebookId = wxID_HIGHEST + 1;
    clListBook* book = MakeBook(5, 2);
    book->SetPageNotebookId(kPageNotebookId);
    auto* text = new wxTextCtrl(book->GetPage(0), wxID_ANY, "first page", wxPoint(10, 10));
    auto* notebook = new wxNotebook(book->GetPage(1), kPageNotebookId, wxPoint(10, 10), wxSize(200, 80));
    notebook->AddPage(new wxPanel(notebook, wxID_ANY), "Tab");
    ShowFrame();
    Focus(text);
    book->SetSelection(1);
    EXPECT_TRUE(qeltest::WaitFor([notebook] { return wxWindow::FindFocus() == notebook; }))
        << "the focus is on "
        << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetClassInfo()->GetClassName() : L"nothing");
}

} // namespace
