// Style sheets on native widgets, read back from the screen: a new sheet replaces the one before, an empty one
// gives the widget back to the desktop theme, a sheet that does not parse changes nothing, and the sheet reaches the
// widgets inside the one it was given to, without taking away a sheet an inner widget has of its own.
#include "EventLoopWait.h"
#include "Platform/theme/WidgetStyle.h"
#include "ScreenGrab.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include <chrono>
#include <functional>

namespace {

using qeltest::WaitFor;
using qeltest::WaitForIdle;

// The colour the screen shows at a point of the window once it is the one wanted (the toolkit repaints a restyled
// widget at its next frame, and may fade it in), or what it shows when the deadline passed.
wxColour WaitForShown(wxWindow* window, const wxPoint& offset, const std::function<bool(const wxColour&)>& wanted)
{
    wxColour shown;
    WaitFor(
        [&] {
            shown = qeltest::ShownColourAt(window, offset);
            return wanted(shown);
        },
        qeltest::kDefaultWaitDeadline, std::chrono::milliseconds(20));
    return shown;
}

wxColour WaitForShown(wxWindow* window, const wxPoint& offset, const wxColour& expected)
{
    return WaitForShown(window, offset, [&expected](const wxColour& shown) { return shown == expected; });
}

wxPoint FieldPoint(wxWindow* field)
{
    return wxPoint(field->GetSize().x - 6, field->GetSize().y / 2);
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
        EXPECT_TRUE(WaitFor([this] { return m_frame->IsShownOnScreen(); }));
        EXPECT_TRUE(WaitForIdle());
    }
    void TearDown() override
    {
        wxFrame* frame = m_frame;
        frame->Destroy();
        EXPECT_TRUE(WaitFor([frame] { return wxTopLevelWindows.Find(frame) == nullptr; }));
    }

    wxPoint HeaderPoint() const { return wxPoint(m_notebook->GetSize().x - 6, 5); }

    wxColour Header(const wxColour& expected) const { return WaitForShown(m_notebook, HeaderPoint(), expected); }

    // The header as the desktop theme paints it: once painted, it reads the same twice in a row.
    wxColour DesktopHeader() const
    {
        wxColour previous;
        return WaitForShown(m_notebook, HeaderPoint(), [&previous](const wxColour& shown) {
            const bool same = shown == previous && shown != *wxBLACK;
            previous = shown;
            return same;
        });
    }

    wxFrame* m_frame = nullptr;
    wxNotebook* m_notebook = nullptr;
};

TEST_F(WidgetStyleTest, EachSheetReplacesTheOneBefore)
{
    const wxColour desktop = DesktopHeader();
    struct Case {
        const char* css;
        wxColour shown;
    };
    const Case cases[] = { { "rgb(200,0,0)", wxColour(200, 0, 0) }, { "rgb(0,0,200)", wxColour(0, 0, 200) },
        { "rgb(0,150,0)", wxColour(0, 150, 0) } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.css);
        ASSERT_TRUE(Platform::SetWidgetStyleSheet(m_notebook->GetHandle(), HeaderSheet(c.css)));
        EXPECT_EQ(Header(c.shown), c.shown);
        EXPECT_EQ(Platform::GetWidgetStyleSheet(m_notebook->GetHandle()), HeaderSheet(c.css));
    }
    EXPECT_TRUE(Platform::SetWidgetStyleSheet(m_notebook->GetHandle(), ""));
    EXPECT_EQ(Header(desktop), desktop);
    EXPECT_EQ(Platform::GetWidgetStyleSheet(m_notebook->GetHandle()), "");
}

TEST_F(WidgetStyleTest, SheetThatDoesNotParseChangesNothing)
{
    ASSERT_TRUE(Platform::SetWidgetStyleSheet(m_notebook->GetHandle(), HeaderSheet("rgb(200,0,0)")));
    EXPECT_FALSE(Platform::SetWidgetStyleSheet(m_notebook->GetHandle(), "notebook > header { background-color: "));
    EXPECT_TRUE(WaitForIdle());
    EXPECT_EQ(Header(wxColour(200, 0, 0)), wxColour(200, 0, 0));
    EXPECT_EQ(Platform::GetWidgetStyleSheet(m_notebook->GetHandle()), HeaderSheet("rgb(200,0,0)"));
    EXPECT_FALSE(Platform::SetWidgetStyleSheet(nullptr, HeaderSheet("rgb(0,0,200)")));
    EXPECT_EQ(Platform::GetWidgetStyleSheet(nullptr), "");
}

TEST_F(WidgetStyleTest, InnerWidgetKeepsItsOwnSheetWhenTheOuterOneChanges)
{
    auto* field = new wxTextCtrl(m_notebook->GetPage(0), wxID_ANY, "", wxPoint(10, 10), wxSize(120, -1));
    EXPECT_TRUE(WaitFor([field] { return field->IsShownOnScreen(); }));
    const std::string fieldSheet = "entry { background-image: none; background-color: rgb(0,160,0); }";
    ASSERT_TRUE(Platform::SetWidgetStyleSheet(field->GetHandle(), fieldSheet));
    // The desktop theme fades an entry's background into the new colour.
    EXPECT_EQ(WaitForShown(field, FieldPoint(field), wxColour(0, 160, 0)), wxColour(0, 160, 0));
    const struct {
        const char* css;
        wxColour shown;
    } outer[] = { { "rgb(200,0,0)", wxColour(200, 0, 0) }, { "rgb(0,0,200)", wxColour(0, 0, 200) } };
    for (const auto& c : outer) {
        SCOPED_TRACE(c.css);
        ASSERT_TRUE(Platform::SetWidgetStyleSheet(m_notebook->GetHandle(), HeaderSheet(c.css)));
        // Once the header shows the new sheet, the field has been repainted under it as well.
        EXPECT_EQ(Header(c.shown), c.shown);
        EXPECT_EQ(qeltest::ShownColourAt(field, FieldPoint(field)).GetAsString(), wxColour(0, 160, 0).GetAsString());
    }
    // Taking the outer sheet away leaves the inner one too.
    ASSERT_TRUE(Platform::SetWidgetStyleSheet(m_notebook->GetHandle(), ""));
    EXPECT_TRUE(WaitFor([this] { return qeltest::ShownColourAt(m_notebook, HeaderPoint()) != wxColour(0, 0, 200); }));
    EXPECT_EQ(qeltest::ShownColourAt(field, FieldPoint(field)), wxColour(0, 160, 0));
    EXPECT_EQ(Platform::GetWidgetStyleSheet(field->GetHandle()), fieldSheet);
}

TEST_F(WidgetStyleTest, SheetReachesTheWidgetsInside)
{
    // The toolkit wraps its toolbar in a box of its own: the sheet given to the window must reach the toolbar.
    auto* bar = new wxToolBar(m_notebook->GetPage(0), wxID_ANY, wxPoint(0, 0), wxSize(300, 40));
    bar->AddControl(new wxButton(bar, wxID_ANY, "B"));
    bar->Realize();
    EXPECT_TRUE(WaitFor([bar] { return bar->IsShownOnScreen(); }));
    ASSERT_TRUE(Platform::SetWidgetStyleSheet(
        bar->GetHandle(), "toolbar { background-image: none; background-color: rgb(10,120,10); }"));
    EXPECT_EQ(WaitForShown(bar, wxPoint(bar->GetSize().x - 4, bar->GetSize().y / 2), wxColour(10, 120, 10)),
        wxColour(10, 120, 10));
}

} // namespace
