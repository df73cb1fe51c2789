// The Layout page of the job view: on each of its tabs (page layout, collection, crop marks, footer, and both inner
// tabs of crop marks and footer) the groups the job view leaves out are gone, the groups "More options" switches are
// shown exactly while it is ticked, and every other group stays, whichever way the user clicks it.
#include "MainFrameFixture.h"
#include "controls/clListBook.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertyNotebooks.h"
#include "properties/layout/CollectionPage.h"
#include "properties/layout/FooterPage.h"
#include "properties/layout/clPropertyMarksExt.h"
#include "properties/layout/clPropertyPageLayout.h"
#include "shell/MainFrame.h"

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>

#include "TestSupport.h"
#include <string>
#include <vector>

namespace {

using qeltest::MainFrameTest;

// Drives the real job view window and compares the visibility of its Layout controls with a table
// of expected groups. The test first shows each tab so that its controls get built, then switches
// to the basic view and checks the table, ticks "More options" and checks again, and unticks it
// for a last check. Each table entry is resolved to a window to search in, and its control ids are
// looked up inside that window only. The panel and the frame are shared by the helpers, so the
// tabs have to be shown before a group can be checked.
constexpr int kLayoutPage = 1;
// Negative so that it can't be mistaken for a notebook page, since those count from 0. ScopeOf
// tests for it before it casts the inner tab to size_t.
constexpr int kNoInnerTab = -1;

// Always and WithMoreOptions require the control to exist whenever it should be visible. Never is
// met both by a hidden control and by one that was not created.
enum class Shown { Always, WithMoreOptions, Never };

// One option group of a tab: the controls that make it up and when the job view shows them.
struct Group {
    // Used only in the failure trace, to tell which group a bare control id belongs to.
    const char* name;
    size_t tab; // the Layout notebook's tab, in the panel's own numbering
    int innerTab; // the tab of the marks or footer notebook; kNoInnerTab for the others
    // Window ids, unique only within the group's tab or inner tab: both crop mark tabs use the
    // same M ids, and both footer tabs the same F ids.
    std::vector<int> controls;
    Shown shown;
};

using namespace PageLayoutId;
namespace C = CollectionId;
namespace M = CropMarksId;
namespace F = FooterId;

// Indexes into PropertiesLayout::GetPages(), not positions in the notebook; ShowEveryLayoutTab
// converts them with FindPage.
const size_t kPage = PropertiesLayout::kPageLayoutTab;
const size_t kCollection = PropertiesLayout::kCollectionTab;
const size_t kMarks = PropertiesLayout::kMarksTab;
const size_t kFooter = PropertiesLayout::kFooterTab;

// Controls are grouped by when they show, so one that differs from its neighbours needs an entry
// of its own, as C::RevealPreset has beside the collection preset. The two inner tabs can differ
// too: F::FileName belongs to an Always group on footer tab 0 and to a Never group on tab 1. A
// control not listed here is not checked.
const std::vector<Group> kGroups = {
    { "page layout preset", kPage, kNoInnerTab,
        { PresetHeading, PresetLabel, PresetChoice, AddPresetButton, RemovePresetButton, RevealPresetButton },
        Shown::Never },
    { "scale", kPage, kNoInnerTab,
        { ScaleHeading, ScaleModeChoice, SizeChoice, AddSizeButton, RemoveSizeButton, WidthIcon, Width, HeightIcon,
            Height, ScaleUnit },
        Shown::Always },
    { "keep proportions", kPage, kNoInnerTab, { KeepProportionCheck }, Shown::Never },
    { "rotate", kPage, kNoInnerTab, { RotateHeading, RotationChoice }, Shown::Always },
    { "mirror horizontally", kPage, kNoInnerTab, { MirrorHorizontalIcon, MirrorHorizontal }, Shown::WithMoreOptions },
    { "mirror vertically", kPage, kNoInnerTab, { MirrorVerticalIcon, MirrorVertical }, Shown::WithMoreOptions },
    { "crop", kPage, kNoInnerTab,
        { CropHeading, CropLeftIcon, CropLeft, CropRightIcon, CropRight, CropUnit1, CropTopIcon, CropTop,
            CropBottomIcon, CropBottom, CropUnit2 },
        Shown::WithMoreOptions },
    { "align", kPage, kNoInnerTab,
        { AlignHeading, AlignHorizontalIcon, AlignHorizontal, OffsetHorizontal, OffsetHorizontalUnit, AlignVerticalIcon,
            AlignVertical, OffsetVertical, OffsetVerticalUnit },
        Shown::WithMoreOptions },
    { "align labels", kPage, kNoInnerTab, { AlignHorizontalLabel, AlignVerticalLabel }, Shown::Never },
    { "other", kPage, kNoInnerTab, { OtherHeading, InvertIcon, Invert }, Shown::Never },

    { "collection preset", kCollection, kNoInnerTab,
        { C::PresetTitle, C::PresetLabel, C::PresetChoice, C::AddPreset, C::RemovePreset }, Shown::Always },
    { "collection preset reveal", kCollection, kNoInnerTab, { C::RevealPreset }, Shown::Never },
    { "collection layout", kCollection, kNoInnerTab,
        { C::LayoutTitle, C::OptimizationLabel, C::Optimization, C::OrientationLabel, C::Orientation,
            C::AutomaticLayout, C::Transform, C::ScaleProportionally, C::SizeChoice, C::AddSize, C::RemoveSize,
            C::SizeLabel, C::Width, C::Height, C::SizeUnit, C::ManualLayout, C::ManualHint },
        Shown::Always },
    { "allow rotation", kCollection, kNoInnerTab, { C::AllowRotation }, Shown::Never },
    { "pages per sheet", kCollection, kNoInnerTab, { C::PagesPerSheetRadio, C::PagesPerSheet },
        Shown::WithMoreOptions },
    { "spacing between elements", kCollection, kNoInnerTab,
        { C::SpacingTitle, C::BetweenLabel, C::HorizontalGapImage, C::HorizontalGap, C::VerticalGapImage,
            C::VerticalGap, C::BetweenUnit },
        Shown::WithMoreOptions },
    { "spacing around the collection", kCollection, kNoInnerTab,
        { C::AroundLabel, C::LeftGapImage, C::LeftGap, C::RightGapImage, C::RightGap, C::LeftRightUnit, C::TopGapImage,
            C::TopGap, C::BottomGapImage, C::BottomGap, C::TopBottomUnit },
        Shown::WithMoreOptions },

    { "page crop mark type", kMarks, 0, { M::Heading, M::TypeLabel, M::TypeChoice }, Shown::Always },
    { "page crop mark options", kMarks, 0,
        { M::OptionsHeading, M::WidthLabel, M::Width, M::WidthUnitChoice, M::LengthLabel, M::Length, M::LengthUnit,
            M::GapLabel, M::Gap, M::GapUnit, M::BleedLabel, M::Bleed, M::BleedUnit, M::BleedHint },
        Shown::WithMoreOptions },
    { "collection crop mark type", kMarks, 1, { M::Heading, M::TypeLabel, M::TypeChoice }, Shown::Always },
    { "collection crop mark options", kMarks, 1,
        { M::OptionsHeading, M::WidthLabel, M::Width, M::WidthUnitChoice, M::LengthLabel, M::Length, M::LengthUnit,
            M::GapLabel, M::Gap, M::GapUnit, M::BleedLabel, M::Bleed, M::BleedUnit, M::BleedHint },
        Shown::WithMoreOptions },

    { "page footer control strip", kFooter, 0, { F::StripTitle, F::StripChoice, F::StripReveal }, Shown::Never },
    { "page footer job ticket", kFooter, 0, { F::TicketTitle, F::TypeChoice, F::FileName, F::DateTime },
        Shown::Always },
    { "page footer Exif options", kFooter, 0, { F::ExifPanel, F::ExifLabel, F::ExifFirst, F::ExifLast },
        Shown::WithMoreOptions },
    { "page footer job ticket options", kFooter, 0,
        { F::OptionsTitle, F::CustomTextCheck, F::CustomText, F::ImageCheck, F::ImageChoice, F::ImageHint,
            F::ChooseImage, F::RemoveImage },
        Shown::WithMoreOptions },
    { "page footer image reveal", kFooter, 0, { F::RevealImage }, Shown::Never },
    { "page footer font and distance", kFooter, 0,
        { F::FontSizeLabel, F::FontSize, F::FontSizeUnit, F::DistanceLabel, F::Distance, F::DistanceUnit },
        Shown::Always },
    { "collection footer control strip", kFooter, 1, { F::StripTitle, F::StripChoice, F::StripReveal }, Shown::Never },
    { "collection footer job ticket", kFooter, 1, { F::TicketTitle, F::TypeChoice, F::DateTime }, Shown::Always },
    { "collection footer file name and Exif", kFooter, 1, { F::FileName, F::ExifPanel, F::ExifLabel, F::ExifFirst },
        Shown::Never },
    { "collection footer job ticket options", kFooter, 1,
        { F::OptionsTitle, F::CustomTextCheck, F::CustomText, F::ImageCheck, F::ImageChoice, F::ImageHint,
            F::ChooseImage, F::RemoveImage },
        Shown::WithMoreOptions },
    { "collection footer image reveal", kFooter, 1, { F::RevealImage }, Shown::Never },
    { "collection footer font and distance", kFooter, 1,
        { F::FontSizeLabel, F::FontSize, F::FontSizeUnit, F::DistanceLabel, F::Distance, F::DistanceUnit },
        Shown::Always },
};

// Shown within its tab: the control and every window between it and the tab are shown (a notebook hides the tabs
// not selected, so the tab itself does not count).
bool ShownWithin(wxWindow* control, wxWindow* tab)
{
    // IsShown reports only a window's own flag, so the parents are walked as well: a label inside
    // a hidden panel counts as hidden although its own flag is set. A null control skips the loop
    // and would yield true, so callers test for null first.
    for (wxWindow* w = control; w && w != tab; w = w->GetParent()) {
        if (!w->IsShown())
            return false;
    }
    return true;
}

// ShowEveryLayoutTab has to run before ExpectGroupsAsTheTableSays, because ScopeOf uses the panel
// and the inner notebooks directly.
class LayoutGroupsTest : public MainFrameTest {
protected:
    PropertiesLayout* LayoutPanel()
    {
        // The panel is taken as the first child of the book's page. A page without children, or
        // with another type of first child, gives null.
        wxWindow* host = m_frame->GetPropertiesBook()->GetPage(kLayoutPage);
        return host && !host->GetChildren().empty() ? dynamic_cast<PropertiesLayout*>(host->GetChildren()[0]) : nullptr;
    }

    // Shows the Layout page and each of its tabs and inner tabs, as the user clicks their titles; the tabs are built
    // when first shown.
    void ShowEveryLayoutTab()
    {
        // The page is selected and left to settle before the panel is asked for, as LayoutPanel
        // finds nothing while the page has no children.
        m_frame->GetPropertiesBook()->SetSelection(kLayoutPage);
        qeltest::WaitForIdle();
        PropertiesLayout* panel = LayoutPanel();
        ASSERT_NE(panel, nullptr);
        wxNotebook* notebook = m_frame->GetLayoutNotebook();
        ASSERT_NE(notebook, nullptr);
        for (const size_t place : { kPage, kCollection, kMarks, kFooter }) {
            wxWindow* tab = panel->GetPages().at(place);
            // The notebook's order may differ from the panel's numbering, so the position is found
            // from the window itself. wxNOT_FOUND is -1 and has to be ruled out before the cast to
            // size_t.
            const int index = notebook->FindPage(tab);
            ASSERT_NE(index, wxNOT_FOUND) << place;
            notebook->SetSelection(static_cast<size_t>(index));
            qeltest::WaitForIdle();
            ASSERT_TRUE(panel->IsTabBuilt(tab)) << place;
            // Both ids are tried on each tab. Where FindWindow finds nothing, the cast of null
            // stays null and the tab is passed over.
            for (const int inner : { kMarksNotebookId, int(FooterId::Notebook) }) {
                if (auto* book = dynamic_cast<wxNotebook*>(tab->FindWindow(inner))) {
                    // Runs from the last page to the first: with two pages it selects 1, then 0,
                    // so the first one ends up selected. The test comes before the decrement, so
                    // an empty notebook ends the loop at once although size_t can't go below zero.
                    for (size_t page = book->GetPageCount(); page-- > 0;) {
                        book->SetSelection(page);
                        qeltest::WaitForIdle();
                    }
                }
            }
        }
    }

    // The window a group lies in: the Layout tab, or the inner tab of its marks or footer notebook.
    wxWindow* ScopeOf(const Group& group)
    {
        wxWindow* tab = LayoutPanel()->GetPages().at(group.tab);
        if (group.innerTab == kNoInnerTab)
            return tab;
        // Only the marks and footer groups carry an inner tab, so whatever is not the marks tab is
        // looked up in the footer notebook.
        const int inner = group.tab == kMarks ? kMarksNotebookId : int(FooterId::Notebook);
        auto* book = dynamic_cast<wxNotebook*>(tab->FindWindow(inner));
        // A missing notebook or too few pages gives null, which the caller's assertion reports
        // under the group's name.
        return book && static_cast<size_t>(group.innerTab) < book->GetPageCount()
            ? book->GetPage(static_cast<size_t>(group.innerTab))
            : nullptr;
    }

    void ClickMoreOptions()
    {
        // Clicks with simulated mouse input instead of setting the value, so the check box raises
        // its events as it does for a user. The box must therefore be visible on screen.
        auto* box = dynamic_cast<wxCheckBox*>(m_frame->FindWindow(MainFrame::kExpertCheckBoxId));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->IsShownOnScreen());
        const wxRect rect = box->GetScreenRect();
        const bool before = box->GetValue();
        // Aims near the left edge at half height, where the box itself is drawn, not at the middle
        // of the label. A rectangle at left 100, top 200 and height 20 gives the point (108, 210).
        const wxPoint target(rect.GetLeft() + 8, rect.GetTop() + rect.GetHeight() / 2);
        wxUIActionSimulator sim;
        sim.MouseMove(target);
        // Simulated moves may arrive late; clicking before the pointer is there could hit another
        // window.
        qeltest::WaitFor([target] { return wxGetMousePosition() == target; });
        sim.MouseClick();
        // Waits for a change from the earlier value, not for a fixed one, so the same helper ticks
        // and unticks.
        ASSERT_TRUE(qeltest::WaitFor([box, before] { return box->GetValue() != before; }));
        qeltest::WaitForIdle();
    }

    bool Expert()
    {
        // Asks the frame and not the check box, which shows that the click took effect beyond the
        // control. The value stays false if the call doesn't set it.
        bool expert = false;
        m_frame->GetExpertMode(expert);
        return expert;
    }

    void ExpectGroupsAsTheTableSays(bool moreOptions)
    {
        SCOPED_TRACE(moreOptions ? "more options" : "basic view");
        for (const Group& group : kGroups) {
            SCOPED_TRACE(group.name);
            wxWindow* scope = ScopeOf(group);
            ASSERT_NE(scope, nullptr);
            for (const int id : group.controls) {
                // Searching from the scope keeps a repeated id from matching the control on the
                // sibling inner tab.
                wxWindow* control = scope->FindWindow(id);
                if (group.shown == Shown::Never) {
                    EXPECT_TRUE(control == nullptr || !ShownWithin(control, scope)) << id << " is offered";
                    continue;
                }
                // For a WithMoreOptions group this equals moreOptions; for an Always group it is
                // true in both views.
                const bool expected = group.shown == Shown::Always || moreOptions;
                // Options shown only with more options may be made when first shown.
                if (!expected && control == nullptr)
                    continue;
                // Ends the whole check when a required control is missing, whereas a wrong
                // visibility is only recorded and the loop goes on. Without it, ShownWithin would
                // take the null for shown.
                ASSERT_NE(control, nullptr) << id;
                EXPECT_EQ(ShownWithin(control, scope), expected) << id;
            }
        }
    }
};

// Goes basic, more, basic, so that hiding again is covered as well as showing.
TEST_F(LayoutGroupsTest, MoreOptionsSwitchesExactlyTheGroupsOfTheTableOnEveryLayoutTab)
{
    Build(qeltest::ComLibraryFile());
    ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
    WatchQuestions();
    ShowEveryLayoutTab();
    // Start from the basic view, whatever the settings restored.
    if (Expert())
        ClickMoreOptions();
    // The helpers click relative to the current state, so the starting state must be certain
    // before the first pass.
    ASSERT_FALSE(Expert());
    ExpectGroupsAsTheTableSays(false);

    ClickMoreOptions();
    ASSERT_TRUE(Expert());
    ExpectGroupsAsTheTableSays(true);

    // This last pass says more than the first: controls the first could skip as not yet made had
    // to exist in the second, so their hiding is now put to the test.
    ClickMoreOptions();
    ASSERT_FALSE(Expert());
    ExpectGroupsAsTheTableSays(false);
}

} // namespace
