// Style sheets on native widgets, read back from the screen: a new sheet replaces the one before, an empty one
// gives the widget back to the desktop theme, a sheet that does not parse changes nothing, and the sheet reaches the
// widgets inside the one it was given to, without taking away a sheet an inner widget has of its own. Widgets given
// the same sheet share it, each still shows its own, and a sheet no widget carries any longer is let go.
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
#include <string>
#include <vector>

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

TEST_F(WidgetStyleTest, WidgetsWithTheSameSheetShareItUntilTheLastOneGoes)
{
    const size_t before = Platform::SharedStyleSheetCount();
    const auto sheet = [](const char* colour) {
        return std::string("entry { background-image: none; background-color: ") + colour + "; }";
    };
    std::vector<wxTextCtrl*> fields;
    for (int i = 0; i < 3; ++i)
        fields.push_back(
            new wxTextCtrl(m_notebook->GetPage(0), wxID_ANY, "", wxPoint(10, 10 + 40 * i), wxSize(120, -1)));
    EXPECT_TRUE(WaitFor([&fields] { return fields.back()->IsShownOnScreen(); }));
    const wxColour green(0, 160, 0), red(200, 0, 0);
    const struct {
        const char* name;
        const char* sheets[3];
        wxColour shown[3];
        size_t shared;
    } steps[] = {
        { "two alike", { "rgb(0,160,0)", "rgb(0,160,0)", "rgb(200,0,0)" }, { green, green, red }, 2 },
        // The red field takes the green sheet: the one the others carry, which still shows on them.
        { "all alike", { "rgb(0,160,0)", "rgb(0,160,0)", "rgb(0,160,0)" }, { green, green, green }, 1 },
        { "first apart", { "rgb(200,0,0)", "rgb(0,160,0)", "rgb(0,160,0)" }, { red, green, green }, 2 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        for (size_t i = 0; i < fields.size(); ++i)
            ASSERT_TRUE(Platform::SetWidgetStyleSheet(fields[i]->GetHandle(), sheet(step.sheets[i])));
        for (size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(WaitForShown(fields[i], FieldPoint(fields[i]), step.shown[i]), step.shown[i]) << "field " << i;
            EXPECT_EQ(Platform::GetWidgetStyleSheet(fields[i]->GetHandle()), sheet(step.sheets[i]));
        }
        EXPECT_EQ(Platform::SharedStyleSheetCount(), before + step.shared);
    }
    // An empty sheet takes the field's away; the others keep theirs.
    ASSERT_TRUE(Platform::SetWidgetStyleSheet(fields[0]->GetHandle(), ""));
    EXPECT_EQ(Platform::SharedStyleSheetCount(), before + 1);
    EXPECT_EQ(WaitForShown(fields[1], FieldPoint(fields[1]), green), green);
    for (wxTextCtrl* field : fields)
        field->Destroy();
    EXPECT_TRUE(WaitFor([before] { return Platform::SharedStyleSheetCount() == before; }));
    // A sheet let go is made again for the next widget that is given it.
    auto* again = new wxTextCtrl(m_notebook->GetPage(0), wxID_ANY, "", wxPoint(10, 10), wxSize(120, -1));
    EXPECT_TRUE(WaitFor([again] { return again->IsShownOnScreen(); }));
    ASSERT_TRUE(Platform::SetWidgetStyleSheet(again->GetHandle(), sheet("rgb(0,160,0)")));
    EXPECT_EQ(WaitForShown(again, FieldPoint(again), green), green);
    EXPECT_EQ(Platform::SharedStyleSheetCount(), before + 1);
}

TEST_F(WidgetStyleTest, WidgetKeepsItsSheetWhenAnotherWithTheSameOneGoes)
{
    const auto sheet = [](const char* colour) {
        return std::string("entry { background-image: none; background-color: ") + colour + "; }";
    };
    auto* gone = new wxTextCtrl(m_notebook->GetPage(0), wxID_ANY, "", wxPoint(10, 10), wxSize(120, -1));
    auto* kept = new wxTextCtrl(m_notebook->GetPage(0), wxID_ANY, "", wxPoint(10, 50), wxSize(120, -1));
    EXPECT_TRUE(WaitFor([kept] { return kept->IsShownOnScreen(); }));
    const std::string green = sheet("rgb(0,160,0)");
    ASSERT_TRUE(Platform::SetWidgetStyleSheet(gone->GetHandle(), green));
    ASSERT_TRUE(Platform::SetWidgetStyleSheet(kept->GetHandle(), green));
    gone->Destroy();
    EXPECT_TRUE(WaitForIdle());
    EXPECT_EQ(Platform::GetWidgetStyleSheet(kept->GetHandle()), green);
    EXPECT_EQ(WaitForShown(kept, FieldPoint(kept), wxColour(0, 160, 0)), wxColour(0, 160, 0));
    // Unstyled and styled again, with another sheet and then the first one, it reads and shows the last one given.
    const struct {
        std::string css;
        wxColour shown;
    } steps[] = { { "", wxColour() }, { sheet("rgb(200,0,0)"), wxColour(200, 0, 0) }, { "", wxColour() },
        { green, wxColour(0, 160, 0) } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.css);
        ASSERT_TRUE(Platform::SetWidgetStyleSheet(kept->GetHandle(), step.css));
        EXPECT_EQ(Platform::GetWidgetStyleSheet(kept->GetHandle()), step.css);
        if (step.shown.IsOk()) {
            EXPECT_EQ(WaitForShown(kept, FieldPoint(kept), step.shown), step.shown);
        }
    }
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
    // The widgets inside carry the bar's sheet but were given none of their own.
    EXPECT_EQ(Platform::GetWidgetStyleSheet(bar->GetChildren().front()->GetHandle()), "");
}

} // namespace
