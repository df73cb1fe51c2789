// Style sheets on native widgets, read back from the screen: a new sheet replaces the one before, an empty one
// gives the widget back to the desktop theme, a sheet that does not parse changes nothing, and the sheet reaches the
// widgets inside the one it was given to, without taking away a sheet an inner widget has of its own.
#include "Platform/theme/WidgetStyle.h"
#include "ScreenGrab.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

namespace {

void Spin(int ms)
{
    wxStopWatch watch;
    do {
        wxYield();
        wxMilliSleep(5);
    } while (watch.Time() < ms);
}

std::string HeaderSheet(const char* colour)
{
    return std::string("notebook > header { background-image: none; background-color: ") + colour + "; }";
}

class WidgetStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "style", wxPoint(20, 20), wxSize(400, 240));
        m_notebook = new wxNotebook(m_frame, wxID_ANY);
        m_notebook->AddPage(new wxPanel(m_notebook), "One");
        m_notebook->AddPage(new wxPanel(m_notebook), "Two");
        m_frame->Show();
        m_frame->Raise();
        Spin(200);
    }
    void TearDown() override
    {
        m_frame->Destroy();
        Spin(50);
    }

    wxColour Header() const { return qeltest::ShownColourAt(m_notebook, wxPoint(m_notebook->GetSize().x - 6, 5)); }

    wxFrame* m_frame = nullptr;
    wxNotebook* m_notebook = nullptr;
};

TEST_F(WidgetStyleTest, EachSheetReplacesTheOneBefore)
{
    const wxColour desktop = Header();
    struct Case {
        const char* css;
        wxColour shown;
    };
    const Case cases[] = { { "rgb(200,0,0)", wxColour(200, 0, 0) }, { "rgb(0,0,200)", wxColour(0, 0, 200) },
        { "rgb(0,150,0)", wxColour(0, 150, 0) } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.css);
        ASSERT_TRUE(Platform::SetWidgetStyleSheet(m_notebook->GetHandle(), HeaderSheet(c.css)));
        Spin(100);
        EXPECT_EQ(Header(), c.shown);
        EXPECT_EQ(Platform::GetWidgetStyleSheet(m_notebook->GetHandle()), HeaderSheet(c.css));
    }
    EXPECT_TRUE(Platform::SetWidgetStyleSheet(m_notebook->GetHandle(), ""));
    Spin(100);
    EXPECT_EQ(Header(), desktop);
    EXPECT_EQ(Platform::GetWidgetStyleSheet(m_notebook->GetHandle()), "");
}

TEST_F(WidgetStyleTest, SheetThatDoesNotParseChangesNothing)
{
    ASSERT_TRUE(Platform::SetWidgetStyleSheet(m_notebook->GetHandle(), HeaderSheet("rgb(200,0,0)")));
    EXPECT_FALSE(Platform::SetWidgetStyleSheet(m_notebook->GetHandle(), "notebook > header { background-color: "));
    Spin(100);
    EXPECT_EQ(Header(), wxColour(200, 0, 0));
    EXPECT_EQ(Platform::GetWidgetStyleSheet(m_notebook->GetHandle()), HeaderSheet("rgb(200,0,0)"));
    EXPECT_FALSE(Platform::SetWidgetStyleSheet(nullptr, HeaderSheet("rgb(0,0,200)")));
    EXPECT_EQ(Platform::GetWidgetStyleSheet(nullptr), "");
}

TEST_F(WidgetStyleTest, InnerWidgetKeepsItsOwnSheetWhenTheOuterOneChanges)
{
    auto* field = new wxTextCtrl(m_notebook->GetPage(0), wxID_ANY, "", wxPoint(10, 10), wxSize(120, -1));
    Spin(100);
    const std::string fieldSheet = "entry { background-image: none; background-color: rgb(0,160,0); }";
    ASSERT_TRUE(Platform::SetWidgetStyleSheet(field->GetHandle(), fieldSheet));
    Spin(600); // the desktop theme fades an entry's background into the new colour
    for (const char* colour : { "rgb(200,0,0)", "rgb(0,0,200)" }) {
        SCOPED_TRACE(colour);
        ASSERT_TRUE(Platform::SetWidgetStyleSheet(m_notebook->GetHandle(), HeaderSheet(colour)));
        Spin(150);
        EXPECT_EQ(qeltest::ShownColourAt(field, wxPoint(field->GetSize().x - 6, field->GetSize().y / 2)).GetAsString(),
            wxColour(0, 160, 0).GetAsString());
    }
    // Taking the outer sheet away leaves the inner one too.
    ASSERT_TRUE(Platform::SetWidgetStyleSheet(m_notebook->GetHandle(), ""));
    Spin(100);
    EXPECT_EQ(
        qeltest::ShownColourAt(field, wxPoint(field->GetSize().x - 6, field->GetSize().y / 2)), wxColour(0, 160, 0));
    EXPECT_EQ(Platform::GetWidgetStyleSheet(field->GetHandle()), fieldSheet);
}

TEST_F(WidgetStyleTest, SheetReachesTheWidgetsInside)
{
    // The toolkit wraps its toolbar in a box of its own: the sheet given to the window must reach the toolbar.
    auto* bar = new wxToolBar(m_notebook->GetPage(0), wxID_ANY, wxPoint(0, 0), wxSize(300, 40));
    bar->AddControl(new wxButton(bar, wxID_ANY, "B"));
    bar->Realize();
    Spin(100);
    ASSERT_TRUE(Platform::SetWidgetStyleSheet(
        bar->GetHandle(), "toolbar { background-image: none; background-color: rgb(10,120,10); }"));
    Spin(100);
    EXPECT_EQ(qeltest::ShownColourAt(bar, wxPoint(bar->GetSize().x - 4, bar->GetSize().y / 2)), wxColour(10, 120, 10));
}

} // namespace
