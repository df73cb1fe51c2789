// The layout panel's page layout and crop marks tabs against the stand-in server, in the preferences (workflow
// defaults) and in the job book: scaling in every mode, rotation, mirroring, cropping and alignment reach the
// preview and the ticket, a preview drag reaches the page, custom sizes are added and removed without touching
// the others, page layout presets are created, overwritten, refused, removed and revealed, and crop marks are
// kept per page and per sheet.
#include "FakeMainFrame.h"
#include "GermanLocale.h"
#include "Platform/Palindo/ComInterface.h"
#include "ShownAlike.h"
#include "TestSupport.h"
#include "Tests/controls/CtlWindowFixture.h"
#include "Tests/preview/StandInSession.h"
#include "controls/QELButton.h"
#include "controls/clChoice.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "core/Units.h"
#include "core/WindowTree.h"
#include "core/clTranslator.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyBase.h"
#include "properties/color/ColorPresets.h"
#include "properties/layout/CollectionPage.h"
#include "properties/layout/FooterPage.h"
#include "properties/layout/LayoutPreviewLink.h"
#include "properties/layout/PageLayoutPageBuilder.h"
#include "properties/layout/PageLayoutPicture.h"
#include "properties/layout/clPropertyCollection.h"
#include "properties/layout/clPropertyFooter.h"
#include "properties/layout/clPropertyMarksExt.h"
#include "properties/layout/clPropertyPageLayout.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using B = clPropertyBase;
namespace Id = PageLayoutId;
using qeltest::SpinUntil;

// One control change as the preview was told of it. Which of the two values carries the news
// depends on the control: choices and check boxes are checked by intValue, number fields by
// realValue.
struct Change {
    int id;
    int intValue;
    double realValue;
    int sheet;
};

// Stands in for the live preview. It logs what the page reports, in order, so a test can check
// both what was told and that nothing was told. The log is not cleared when a panel is replaced,
// so entries of an earlier panel stay in it.
class RecordingLayoutLink : public LayoutPreviewLink {
public:
    void OnPageControlChanged(int controlId, wxWindow*, int intValue, double realValue, int sheetLevel) override
    {
        changes.push_back({ controlId, intValue, realValue, sheetLevel });
    }
    void SetKeepProportion(int value, bool) override { proportion.push_back(value); }
    // The false answers leave the output arguments untouched, so the page gets no scale or
    // rotation from a selection in these tests.
    bool GetSelectionScaleFactors(float&, float&) override { return false; }
    bool GetSelectionRotation(int&) override { return false; }
    // Searches from the newest entry back and returns nullptr if the control was not reported. The
    // pointer goes into the vector, so the next reported change may invalidate it: read it before
    // acting on the page again.
    const Change* Last(int id) const
    {
        for (auto it = changes.rbegin(); it != changes.rend(); ++it)
            if (it->id == id)
                return &*it;
        return nullptr;
    }
    std::vector<Change> changes;
    std::vector<int> proportion;
};

using qeltest::ExpectShownAlike;

// Every window on the tab shows the font (or its bold face), except the section headings of their own size.
void ExpectFontOnTab(wxWindow* tab, const wxFont& font)
{
    // This looks at the direct children and does not descend into nested panels. A tab without
    // children would pass, so callers check for that themselves.
    for (wxWindow* child : tab->GetChildren()) {
        const wxFont shown = child->GetFont();
        // A heading is recognised by its look alone, 12 point and bold, whatever font the tab has.
        const bool heading = shown.GetPointSize() == 12 && shown.GetWeight() == wxFONTWEIGHT_BOLD;
        EXPECT_TRUE(shown == font || shown == font.Bold() || heading)
            << child->GetClassInfo()->GetClassName() << " " << child->GetId();
    }
}

class PageLayoutWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        CtlWindowFixture::SetUp();
        ResetColorPageDialogs();
        // The unit belongs to a singleton that outlives the test, so the earlier one is kept for
        // TearDown to put back.
        m_previousUnit = clUnits::GetInstance().GetUnit();
        clUnits::GetInstance().SetUnit(kUnitMillimetre);
        m_frame->SetSize(620, 1150);
        m_journal = std::string(m_journalFolder.Path().utf8_str()) + "/journal.txt";
        // The path is in the environment before the session starts, so that ticket writes can be
        // found in this file from the beginning.
        setenv("PALINDO_JOURNAL", m_journal.c_str(), 1);
        ColorPageDialogs& dialogs = GetColorPageDialogs();
        // Takes the next prepared name from the front of the queue. An empty queue acts as a
        // cancelled dialog, so a test has to fill names before the click that asks for one.
        dialogs.askName = [this](wxWindow*, const wxString& initial, const wxString&, bool note, wxString& name) {
            suggested.push_back(initial);
            notes.push_back(note);
            if (names.empty())
                return false;
            name = names.front();
            names.erase(names.begin());
            return true;
        };
        // The same answer is given to each question until the test changes the member.
        dialogs.askYesNo = [this](wxWindow*, const wxString& message, const wxString&) {
            questions.push_back(message);
            return answer;
        };
        dialogs.showMessage
            = [this](wxWindow*, const wxString& message, const wxString&, bool) { messages.push_back(message); };
        dialogs.reveal = [this](const wxString& path) {
            revealed.push_back(path);
            return true;
        };
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs without a
        // server. TearDown still runs.
        ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    }
    void TearDown() override
    {
        // The replaced dialogs hold a pointer to this fixture, which is about to go away. Left in
        // place, the next dialog would call into a destroyed object.
        ResetColorPageDialogs();
        unsetenv("PALINDO_JOURNAL");
        clUnits::GetInstance().SetUnit(m_previousUnit);
        clUnits::GetInstance().SetUnit(m_previousUnit);
        CtlWindowFixture::TearDown();
    }

    // Replaces the former panel with a new one and refreshes panel, notebook, page and group;
    // pointers a test took from the old panel are dead afterwards. Calling it a second time stands
    // for a restart, since what the new panel shows can then come only from the tickets. Loading
    // is left to the test, which can prepare ticket values first.
    void OpenPanel(PageMode::Mode mode)
    {
        if (panel) {
            m_sizer->Detach(panel);
            panel->Destroy();
        }
        // The topics are handed over at construction, so a test that wants another frame must
        // replace them before opening the panel.
        panel = new PropertiesLayout(m_panel, mode, nullptr, topics);
        m_sizer->Add(panel, 1, wxEXPAND);
        CreateLayoutNotebook(panel, false, true);
        notebook = dynamic_cast<wxNotebook*>(panel->FindWindow(kPropertyNotebookId));
        // A failed ASSERT returns from this helper and not from the test that called it. The same
        // holds for the control helpers below.
        ASSERT_NE(nullptr, notebook);
        std::vector<wxWindow*> pages;
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            pages.push_back(notebook->GetPage(i));
        panel->AttachPages(pages);
        // The panel gets its ticket access and the preview link before a test can load anything,
        // so even the first load has both.
        panel->SetTicketAccess(session.manager.get());
        panel->SetPreviewLink(&preview);
        page = pages[PropertiesLayout::kPageLayoutTab];
        group = panel->GetPageLayoutGroup();
        m_panel->Layout();
    }

    template <typename Event = wxCommandEvent> void Fire(wxWindow* control, wxEventType type)
    {
        // The event carries the control's id and the control itself, as one from the toolkit
        // would. It is processed at once, so the effects can be checked on the next line.
        Event event(type, control->GetId());
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
    }
    void ChooseData(wxWindow* window, int id, intptr_t data)
    {
        auto* choice = B::FindControl<wxChoice>(window, id);
        ASSERT_NE(nullptr, choice) << id;
        // Items are found by their client data and not by position or text, so a test does not
        // depend on the order or the language of a list. A missing item gives -1 and fails here.
        const int index = B::FindClientData(window, id, reinterpret_cast<void*>(data), -1);
        ASSERT_GE(index, 0) << id << " has no item " << data;
        // Selecting from code sends no event in wxWidgets, so the page would not notice without
        // the one fired next.
        choice->SetSelection(index);
        Fire(choice, wxEVT_CHOICE);
        // The program's own choice tells its page after a short delay (key repeat): tell it now.
        if (auto* delayed = dynamic_cast<clChoice*>(choice))
            delayed->DeliverPendingSelection();
    }
    // The event is sent without asking whether the button is enabled. A test for which that
    // matters has to check IsEnabled itself.
    void Click(wxWindow* window, int id)
    {
        auto* button = B::FindControl<wxButton>(window, id);
        ASSERT_NE(nullptr, button) << id;
        Fire(button, wxEVT_BUTTON);
    }
    void Tick(wxWindow* window, int id, bool on)
    {
        auto* box = B::FindControl<wxCheckBox>(window, id);
        ASSERT_NE(nullptr, box) << id;
        box->SetValue(on);
        // Fire is not used here because the event also has to carry the new state as its integer,
        // which a handler reads through IsChecked.
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        event.SetInt(on ? 1 : 0);
        box->ProcessWindowEvent(event);
    }
    // The value is in the unit shown, so typing 2.5 means 25 mm when the unit is centimetre. The
    // spin event follows because setting the value alone is not a user's change.
    void Type(wxWindow* window, int id, double value)
    {
        auto* spin = B::FindControl<wxSpinCtrlDbl>(window, id);
        ASSERT_NE(nullptr, spin) << id;
        spin->SetValue(value);
        spin->SendSpinEvent();
    }
    int Data(wxWindow* window, int id) const
    {
        // The data is a number stored in a pointer, negative ones included, such as the -2 of the
        // preset None. A null pointer reads as 0.
        return static_cast<int>(reinterpret_cast<intptr_t>(B::GetSelectedClientData(window, id, nullptr)));
    }
    double Value(wxWindow* window, int id) const { return B::GetDoubleValue(window, id, -1); }

    ComGUIManager& Server() { return *session.manager; }
    std::vector<double> CustomScale()
    {
        // Reads the list from the server and not from the page, so it shows what was really
        // stored: a flat array with three numbers for each size.
        std::vector<double> values;
        Server().GetTicketDoubleVector(kTicketKindWorkflow, 1, "Edit/CustomScale", values);
        return values;
    }
    // The ticket writes to (kind, id) in journal order.
    std::vector<std::string> Writes(int kind, int id)
    {
        std::vector<std::string> paths;
        std::ifstream in(m_journal);
        // The space after the id keeps ticket 1 from matching lines of ticket 12.
        const std::string prefix = "write " + std::to_string(kind) + " " + std::to_string(id) + " ";
        for (std::string line; std::getline(in, line);) {
            // The prefix may stand anywhere in the line, so text in front of it does no harm.
            // Lines about other tickets are skipped.
            const size_t at = line.find(prefix);
            if (at == std::string::npos)
                continue;
            const std::string rest = line.substr(at + prefix.size());
            // The path ends at the next space. Without one, find gives npos and the whole rest is
            // taken.
            paths.push_back(rest.substr(0, rest.find(' ')));
        }
        return paths;
    }

    StandInSession session;
    qeltest::TempDir m_journalFolder;
    std::string m_journal;
    qeltest::FakeMainFrame frame;
    // Built from the frame above, so it has to stay declared after it.
    FrameTopicSet topics = FrameTopicSet::Of(frame); // handed to the panel
    RecordingLayoutLink preview;
    // This and the three pointers below are set by OpenPanel. The panel belongs to its parent
    // window, so the fixture does not delete it.
    PropertiesLayout* panel = nullptr;
    wxNotebook* notebook = nullptr;
    wxWindow* page = nullptr;
    clPropertyPageLayout* group = nullptr;
    LengthUnit m_previousUnit = kUnitInch;
    // The first is input, the queue of names the dialog will answer with. The others are logs that
    // the replaced dialogs append to.
    std::vector<wxString> names, suggested, questions, messages, revealed;
    std::vector<bool> notes;
    int answer = kPresetAnswerYes;
};

} // namespace

TEST_F(PageLayoutWindowTest, EveryScaleModePreparesTheFieldsAndIsSaved)
{
    const int job = session.CreateJob(320, 450);
    // Counted after the job was created, so writes made by creating it are not held against the
    // page.
    const size_t writesBefore = Writes(3, job).size();
    OpenPanel(PageMode::Job);
    ASSERT_EQ(0, panel->Load(job));
    EXPECT_FALSE(panel->IsModified());
    EXPECT_EQ(writesBefore, Writes(3, job).size()) << "showing a job writes nothing to it";

    // The fitted sizes 314 and 444 are each 6 mm less than the job's 320 and 450. Only percent and
    // numeric scaling let the user enter a size, so the size list and both fields are enabled just
    // for these two.
    const struct {
        const char* name;
        int mode;
        const char* unitLabel;
        bool sizeChoiceEnabled;
        bool widthEnabled, heightEnabled;
        double width, height; // shown; -1 = not checked
    } cases[] = {
        { "fit to media size", ScaleMode::FitToMediaSize, "mm", false, false, false, 314, 444 },
        { "fit to media width", ScaleMode::FitToMediaWidth, "mm", false, false, false, 314, -1 },
        { "fit to media height", ScaleMode::FitToMediaHeight, "mm", false, false, false, -1, 444 },
        { "percent", ScaleMode::Percent, "%", true, true, true, -1, -1 },
        { "numeric", ScaleMode::Numeric, "mm", true, true, true, -1, -1 },
        { "no scaling", ScaleMode::NoScaling, "%", false, false, false, -1, -1 },
    };
    // The rows work on the same page one after the other, so each mode also has to undo the
    // enabling and the unit label left by the row before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseData(page, Id::ScaleModeChoice, c.mode);
        EXPECT_EQ(c.mode, group->GetScaleMode());
        EXPECT_EQ(c.unitLabel, B::GetLabel(page, Id::ScaleUnit, ""));
        EXPECT_EQ(c.sizeChoiceEnabled, B::IsEnabled(page, Id::SizeChoice));
        EXPECT_EQ(c.widthEnabled, B::IsEnabled(page, Id::Width));
        EXPECT_EQ(c.heightEnabled, B::IsEnabled(page, Id::Height));
        if (c.width >= 0) {
            EXPECT_NEAR(c.width, Value(page, Id::Width), 1e-6);
        }
        if (c.height >= 0) {
            EXPECT_NEAR(c.height, Value(page, Id::Height), 1e-6);
        }
        // The newest report is compared, so a mode that was not told would show the number of an
        // earlier row. Percent and numeric are left out: here the test asks nothing about a report
        // for them.
        const Change* told = preview.Last(Id::ScaleModeChoice);
        if (c.mode != ScaleMode::Percent && c.mode != ScaleMode::Numeric) {
            ASSERT_NE(nullptr, told);
            EXPECT_EQ(c.mode, told->intValue);
        }
    }
    // Percent with the 50 % preset: both fields and the preview follow, the ticket keeps percentages.
    ChooseData(page, Id::ScaleModeChoice, ScaleMode::Percent);
    // Positions 0 to 8 are the fixed percentages and position 9 is Custom. Without stored percent
    // sizes no separator follows.
    auto* sizes = B::FindControl<clChoice>(page, Id::SizeChoice);
    ASSERT_NE(nullptr, sizes);
    EXPECT_EQ(10u, sizes->GetCount()) << "nine presets and Custom";
    EXPECT_EQ("50.0 x 50.0%", sizes->GetString(2));
    ChooseData(page, Id::SizeChoice, SizeEntry::PercentFirst + 2);
    EXPECT_EQ(50, Value(page, Id::Width));
    EXPECT_EQ(50, Value(page, Id::Height));
    ASSERT_NE(nullptr, preview.Last(Id::Width));
    EXPECT_EQ(50, preview.Last(Id::Width)->realValue);
    EXPECT_TRUE(panel->IsModified());
    panel->Save();
    // The bare number is used on purpose of comparison: with the constant on both sides, a
    // renumbered ScaleMode would pass here and yet change the meaning of tickets already stored.
    EXPECT_EQ(4, Server().GetTicketInt(kTicketKindJob, job, "Edit/ScaleMode", -1));
    // Percent scaling is read from ScaleFactorX, while the numeric width further down is read from
    // ScaleWidth.
    EXPECT_EQ(50, Server().GetTicketDouble(kTicketKindJob, job, "Edit/ScaleFactorX", -1));
    EXPECT_EQ(50, Server().GetTicketDouble(kTicketKindJob, job, "Edit/ScaleHeight", -1));

    // Numeric with a predefined size: 10 x 15 cm shows as 100 x 150 mm and is written in mm.
    ChooseData(page, Id::ScaleModeChoice, ScaleMode::Numeric);
    // Entry 6 of the metric list is 10 x 15 cm. The unit is still the millimetre from SetUp, so
    // the fields show 100 and 150.
    ChooseData(page, Id::SizeChoice, SizeEntry::PredefinedFirst + 6);
    EXPECT_NEAR(100, Value(page, Id::Width), 1e-6);
    EXPECT_NEAR(150, Value(page, Id::Height), 1e-6);
    EXPECT_EQ("mm", B::GetLabel(page, Id::ScaleUnit, ""));
    panel->Save();
    EXPECT_EQ(5, Server().GetTicketInt(kTicketKindJob, job, "Edit/ScaleMode", -1));
    EXPECT_NEAR(100, Server().GetTicketDouble(kTicketKindJob, job, "Edit/ScaleWidth", -1), 1e-6);

    // A fresh panel (a restart) shows what was saved.
    OpenPanel(PageMode::Job);
    ASSERT_EQ(0, panel->Load(job));
    EXPECT_EQ(ScaleMode::Numeric, Data(page, Id::ScaleModeChoice));
    EXPECT_NEAR(100, Value(page, Id::Width), 1e-6);
    // The size list has to come back to the same entry and not fall to Custom, although the fields
    // hold plain numbers.
    EXPECT_EQ(SizeEntry::PredefinedFirst + 6, Data(page, Id::SizeChoice));
}

TEST_F(PageLayoutWindowTest, RotationMirrorCropAndAlignmentReachThePreviewAndTheTicket)
{
    const int job = session.CreateJob(320, 450);
    OpenPanel(PageMode::Job);
    ASSERT_EQ(0, panel->Load(job));
    // The unit changes after loading, so the page has to convert what it already shows. Setting
    // the unit and telling the panel are two separate calls.
    clUnits::GetInstance().SetUnit(kUnitCentimetre);
    panel->OnUnitChanged();

    ChooseData(page, Id::RotationChoice, RotationMode::Quarter);
    ASSERT_NE(nullptr, preview.Last(Id::RotationChoice));
    EXPECT_EQ(1, preview.Last(Id::RotationChoice)->intValue);
    Tick(page, Id::MirrorVertical, true);
    ASSERT_NE(nullptr, preview.Last(Id::MirrorVertical));
    EXPECT_EQ(1, preview.Last(Id::MirrorVertical)->intValue);
    // The field works in centimetres, but the preview is told millimetres.
    Type(page, Id::CropLeft, 2.5);
    ASSERT_NE(nullptr, preview.Last(Id::CropLeft));
    EXPECT_NEAR(25.0, preview.Last(Id::CropLeft)->realValue, 1e-9) << "2.5 cm reach the preview as 25 mm";
    ChooseData(page, Id::AlignHorizontal, Alignment::Center);
    ASSERT_NE(nullptr, preview.Last(Id::AlignHorizontal));
    EXPECT_EQ(Alignment::Center, preview.Last(Id::AlignHorizontal)->intValue);
    EXPECT_FALSE(B::IsEnabled(page, Id::OffsetHorizontal)) << "a centred page has no offset";
    Tick(page, Id::Invert, true);
    panel->Save();
    EXPECT_EQ(1, Server().GetTicketInt(kTicketKindJob, job, "Edit/RotationMode", -1));
    // A vertical mirror alone is stored as 2.
    EXPECT_EQ(2, Server().GetTicketInt(kTicketKindJob, job, "Edit/Mirror", -1));
    EXPECT_EQ(AlignmentCode(Alignment::Center, Alignment::Start),
        Server().GetTicketInt(kTicketKindJob, job, "Edit/Alignment", -1));
    EXPECT_TRUE(Server().GetTicketBool(kTicketKindJob, job, "Edit/Invert", false));

    // Loaded again, the page shows what it saved: the crop goes back to the left edge as shown.
    OpenPanel(PageMode::Job);
    ASSERT_EQ(0, panel->Load(job));
    // With a quarter turn the edge shown on the left is not the left edge of the unturned page, so
    // the check is on what the page shows after reloading and not on one ticket path. The unit is
    // still the centimetre, hence 2.5.
    EXPECT_NEAR(2.5, Value(page, Id::CropLeft), 1e-6);
    EXPECT_EQ(RotationMode::Quarter, Data(page, Id::RotationChoice));
    EXPECT_TRUE(B::GetCheck(page, Id::MirrorVertical, false));
}

TEST_F(PageLayoutWindowTest, APreviewDragShowsOnThePage)
{
    const int job = session.CreateJob(320, 450);
    OpenPanel(PageMode::Job);
    ASSERT_EQ(0, panel->Load(job));
    ChooseData(page, Id::ScaleModeChoice, ScaleMode::Numeric);
    // Taken after the mode was chosen, because that choice is the user's own change and may be
    // reported.
    const size_t told = preview.changes.size();
    // The preview reports the dragged size and a new crop and offset; the page shows them and tells nobody.
    panel->SetPageLayoutControl(Id::Width, 0, 120.0);
    panel->SetPageLayoutControl(Id::Height, 0, 80.0);
    panel->SetPageLayoutControl(Id::CropTop, 0, 4.0);
    panel->SetPageLayoutControl(Id::OffsetVertical, 0, 12.0);
    // A choice takes its value from the integer argument, and kNoValue fills the place of the real
    // one.
    panel->SetPageLayoutControl(Id::RotationChoice, RotationMode::Half, LayoutPreviewLink::kNoValue);
    panel->SetPageLayoutControl(Id::RotationChoice, 17, LayoutPreviewLink::kNoValue);
    EXPECT_EQ(120, Value(page, Id::Width));
    EXPECT_EQ(80, Value(page, Id::Height));
    EXPECT_EQ(4, Value(page, Id::CropTop));
    EXPECT_EQ(12, Value(page, Id::OffsetVertical));
    EXPECT_EQ(RotationMode::Half, Data(page, Id::RotationChoice)) << "17 is no rotation and changes nothing";
    // Values that came from the preview must not be reported back to it, or a drag would keep
    // answering itself.
    EXPECT_EQ(told, preview.changes.size());
    // Fit to height: a width from the preview changes the member, not the empty field.
    ChooseData(page, Id::ScaleModeChoice, ScaleMode::FitToMediaHeight);
    // This sets the value behind the field. In fit to height the width field is empty and has to
    // stay so, while the group still knows the width that results.
    panel->SetPageLayoutPreviewValue(PageLayoutValue::PreviewWidth, 0, 120.0);
    EXPECT_EQ(120, group->GetWidthValue());
    // The text is read directly, since a number read from an empty field could not be told from a
    // real value.
    EXPECT_EQ("", B::FindControl<wxSpinCtrlDbl>(page, Id::Width)->GetTextCtrl()->GetValue());
    // A size menu entry beyond the list and a custom entry that does not exist change nothing.
    panel->SetPageLayoutControl(Id::ScaleModeChoice, SizeEntry::PredefinedFirst + 30, LayoutPreviewLink::kNoValue);
    // A code past the end of the list must be ignored. The scale mode checked next shows that
    // neither call moved the page out of fit to height.
    panel->SetPageLayoutControl(Id::SizeChoice, SizeEntry::CustomFirst + 40, LayoutPreviewLink::kNoValue);
    EXPECT_EQ(ScaleMode::FitToMediaHeight, Data(page, Id::ScaleModeChoice));
}

TEST_F(PageLayoutWindowTest, CustomSizesAreAddedAndRemovedWithoutTouchingTheOthers)
{
    const int job = session.CreateJob(320, 450);
    // Two lengths with a percent size between them, stored unsorted. Loading sorts by width, so
    // the page's list becomes 100 x 50 %, 150 x 100 mm, 210 x 297 mm.
    Server().SetTicketDoubleVector(
        kTicketKindWorkflow, 1, "Edit/CustomScale", { 210, 297, 5, 100, 50, 4, 150, 100, 5 });
    OpenPanel(PageMode::Job);
    ASSERT_EQ(0, panel->Load(job));
    ASSERT_EQ(3u, group->GetCustomSizeList().size());
    ChooseData(page, Id::ScaleModeChoice, ScaleMode::Percent);
    auto* sizes = B::FindControl<clChoice>(page, Id::SizeChoice);
    // Ten fixed entries at 0 to 9, the separator at 10 and the percent size at 11. The two lengths
    // do not appear while scaling in percent.
    EXPECT_EQ(12u, sizes->GetCount()) << "presets, Custom, a separator and the one percent size";
    EXPECT_TRUE(sizes->IsSeparator(10));
    EXPECT_EQ("100.0 x 50.0%", sizes->GetString(11));

    ChooseData(page, Id::ScaleModeChoice, ScaleMode::Numeric);
    Type(page, Id::Width, 123);
    Type(page, Id::Height, 45);
    EXPECT_TRUE(B::IsEnabled(page, Id::AddSizeButton)) << "a size of its own selects Custom";
    Click(page, Id::AddSizeButton);
    // Read without a Save in between: on a job's page, adding a size stores the shared list at the
    // click. The new triple stands at the end, at positions 9 to 11, and its kind is 5 because
    // numeric scaling gives a length.
    std::vector<double> stored = CustomScale();
    ASSERT_EQ(12u, stored.size());
    EXPECT_NEAR(123, stored[9], 1e-6);
    EXPECT_EQ(5, stored[11]);

    // The first length size (150 x 100, sorted after the percent size) goes; the others keep their values and kinds.
    ChooseData(page, Id::SizeChoice, SizeEntry::CustomFirst + 1);
    // The code counts through the whole list, percent sizes included. Entry 0 is the percent size
    // although the numeric menu has no use for it, so CustomFirst + 1 means 150 x 100.
    EXPECT_TRUE(B::IsEnabled(page, Id::RemoveSizeButton));
    Click(page, Id::RemoveSizeButton);
    stored = CustomScale();
    // The new size stays behind 210 x 297: the list was sorted when loaded, not again after
    // adding.
    const std::vector<double> expected = { 100, 50, 4, 210, 297, 5, 123, 45, 5 };
    ASSERT_EQ(expected.size(), stored.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], stored[i], 1e-6) << i;

    // A size that a collection preset uses stays, and the user is told which presets use it.
    const int preset = Server().CreateTicket(kTicketKindCollectionPreset);
    ASSERT_GE(preset, 0);
    Server().SetTicketString(kTicketKindCollectionPreset, preset, "Nesting/PresetName", "Passport");
    // The preset uses 210 x 297, the size that has moved to entry 1 since 150 x 100 was removed.
    Server().SetTicketDouble(kTicketKindCollectionPreset, preset, "Nesting/Transform/Scale1/width", 210);
    Server().SetTicketDouble(kTicketKindCollectionPreset, preset, "Nesting/Transform/Scale1/height", 297);
    ChooseData(page, Id::SizeChoice, SizeEntry::CustomFirst + 1);
    Click(page, Id::RemoveSizeButton);
    ASSERT_EQ(1u, messages.size());
    EXPECT_TRUE(messages[0].Contains("Passport")) << messages[0];
    // Nine numbers are still three sizes, so the refused removal took nothing away.
    EXPECT_EQ(9u, CustomScale().size());
}

// The size menus are the menus of the frame the panel was given: a scale mode chosen and a custom size added or
// removed bring that frame's menus up to date, and another frame (the fixture's) hears nothing of it.
TEST_F(PageLayoutWindowTest, CustomSizesUpdateTheMenusOfTheGivenFrame)
{
    qeltest::FakeMainFrame owner(false);
    // Replaced before OpenPanel, which passes the topics to the panel's constructor. The fixture's
    // own frame then serves as the one that must hear nothing.
    topics = FrameTopicSet::Of(owner);
    const int job = session.CreateJob(320, 450);
    Server().SetTicketDoubleVector(kTicketKindWorkflow, 1, "Edit/CustomScale", { 210, 297, 5 });
    OpenPanel(PageMode::Job);
    ASSERT_EQ(0, panel->Load(job));
    const std::vector<std::string> sizeMenus = { "RebuildMediaSizeList", "FillFitToSubmenus", "UpdateScaleMenuChecks" };
    // The steps build on each other on one page: the last one needs the numeric mode that the
    // second one chose.
    const struct {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> operations;
    } steps[] = {
        { "percent scaling chosen", [&] { ChooseData(page, Id::ScaleModeChoice, ScaleMode::Percent); },
            { "UpdateScaleMenuChecks" } },
        { "a custom size added",
            [&] {
                ChooseData(page, Id::ScaleModeChoice, ScaleMode::Numeric);
                Type(page, Id::Width, 123);
                Type(page, Id::Height, 45);
                Click(page, Id::AddSizeButton);
            },
            sizeMenus },
        { "a custom size removed",
            [&] {
                ChooseData(page, Id::SizeChoice, SizeEntry::CustomFirst);
                Click(page, Id::RemoveSizeButton);
            },
            sizeMenus },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Both logs are cleared before each step, so a call made by an earlier step cannot satisfy
        // a later one. Further calls to the owner are allowed; just the listed ones are required.
        owner.ClearCalls();
        frame.ClearCalls();
        step.act();
        for (const std::string& operation : step.operations) {
            EXPECT_TRUE(owner.WasCalled(operation)) << operation;
            EXPECT_FALSE(frame.WasCalled(operation)) << operation;
        }
    }
    EXPECT_EQ(3u, CustomScale().size()) << "the added size went again";
}

// The custom sizes are shared: a job's page shown while the preferences stored another list never writes its older
// copy back (a scale change saved on the job keeps the stored list), and takes the stored list when told to.
TEST_F(PageLayoutWindowTest, AJobsPageNeverWritesBackAnOlderCustomSizeList)
{
    const int job = session.CreateJob(320, 450);
    Server().SetTicketDoubleVector(kTicketKindWorkflow, 1, "Edit/CustomScale", { 210, 297, 5 });
    OpenPanel(PageMode::Job);
    ASSERT_EQ(0, panel->Load(job));
    ASSERT_EQ(1u, group->GetCustomSizeList().size());
    // The preferences stored a size of their own meanwhile.
    const std::vector<double> stored = { 210, 297, 5, 123, 45, 5 };
    // Written straight to the server and without telling the panel, so the page still holds its
    // list of one size.
    Server().SetTicketDoubleVector(kTicketKindWorkflow, 1, "Edit/CustomScale", stored);

    // A real change of the job, so that the save has something to write and could carry the older
    // list along.
    ChooseData(page, Id::ScaleModeChoice, ScaleMode::Percent);
    panel->Save();
    EXPECT_EQ(ScaleMode::Percent, Server().GetTicketInt(kTicketKindJob, job, "Edit/ScaleMode", -1));
    // Compared exactly: the page must not even write the same sizes in another order or after a
    // conversion.
    EXPECT_EQ(stored, CustomScale()) << "the job's page wrote its older list";

    // Until this call the page works with the list it loaded. A return value of 0 means success,
    // as with Load.
    EXPECT_EQ(0, panel->ReloadCustomSizes());
    ASSERT_EQ(2u, group->GetCustomSizeList().size());
    // The list is kept sorted by width.
    EXPECT_NEAR(123, group->GetCustomSizeList()[0].width, 1e-6);
    EXPECT_FALSE(panel->IsModified()) << "taking the stored list is no change of the job";
}

TEST_F(PageLayoutWindowTest, MalformedCustomSizesKeepTheListAndWriteNothing)
{
    const int job = session.CreateJob(320, 450);
    OpenPanel(PageMode::Job);
    ASSERT_EQ(0, panel->Load(job));
    // The valid first load sets what the page shows, and the broken array that follows must not
    // change it.
    const size_t shown = group->GetCustomSizeList().size();
    Server().SetTicketDoubleVector(kTicketKindWorkflow, 1, "Edit/CustomScale", { 210, 297, 5, 100, 50 });
    // An unreadable size list does not make the load fail, because the rest of the job can still
    // be shown.
    ASSERT_EQ(0, panel->Load(job));
    EXPECT_EQ(shown, group->GetCustomSizeList().size());
    EXPECT_EQ(5u, CustomScale().size()) << "the ticket is left as it was";

    // In the preferences the sizes are written with the page: a change of the scale mode saved keeps the array the
    // page could not read, instead of replacing it with the page's list.
    OpenPanel(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    // This is a new panel, so there is no earlier list to keep and the unreadable array leaves it
    // empty. That makes the save below the risky case: writing the page's list would wipe the
    // stored numbers.
    EXPECT_TRUE(group->GetCustomSizeList().empty());
    ChooseData(page, Id::ScaleModeChoice, ScaleMode::Percent);
    panel->Save();
    EXPECT_EQ(ScaleMode::Percent, Server().GetTicketInt(kTicketKindWorkflow, 1, "Edit/ScaleMode", -1));
    const std::vector<double> kept = { 210, 297, 5, 100, 50 };
    EXPECT_EQ(kept, CustomScale());
    // Adding a size is the user's own change of the list: it is written whole.
    ChooseData(page, Id::ScaleModeChoice, ScaleMode::Numeric);
    Type(page, Id::Width, 123);
    Type(page, Id::Height, 45);
    Click(page, Id::AddSizeButton);
    panel->Save();
    // The one new size replaces the five numbers that could not be read: three values, a complete
    // triple again.
    EXPECT_EQ(3u, CustomScale().size());
}

// Without scaling the page keeps its size: the fields say 100 %, in every unit (not 100 mm shown in inches).
TEST_F(PageLayoutWindowTest, NoScalingShowsAHundredPercentInEveryUnit)
{
    // The inch comes first as the telling case: 100 taken for millimetres would show as about
    // 3.94. The unit is set before the panel is built, so no conversion on a unit change is
    // involved.
    for (const LengthUnit unit : { kUnitInch, kUnitMillimetre, kUnitCentimetre }) {
        SCOPED_TRACE(static_cast<int>(unit));
        clUnits::GetInstance().SetUnit(unit);
        OpenPanel(PageMode::Preferences);
        // Written after the panel was opened but before Load, which is the call that reads it.
        Server().SetTicketInt(kTicketKindWorkflow, 1, "Edit/ScaleMode", ScaleMode::NoScaling, -1, 1);
        ASSERT_EQ(0, panel->Load(1));
        EXPECT_EQ(ScaleMode::NoScaling, Data(page, Id::ScaleModeChoice));
        EXPECT_EQ("%", B::GetLabel(page, Id::ScaleUnit, ""));
        EXPECT_NEAR(100, Value(page, Id::Width), 1e-9);
        EXPECT_NEAR(100, Value(page, Id::Height), 1e-9);
    }
}

TEST_F(PageLayoutWindowTest, PercentSizesStayAcrossUnitChanges)
{
    OpenPanel(PageMode::Preferences);
    // Loaded in millimetres and then switched to inches. Sorted by width, the percent size (50)
    // comes before the length (254).
    Server().SetTicketDoubleVector(kTicketKindWorkflow, 1, "Edit/CustomScale", { 254, 508, 5, 50, 75, 4 });
    ASSERT_EQ(0, panel->Load(1));
    clUnits::GetInstance().SetUnit(kUnitInch);
    panel->OnUnitChanged();
    const std::vector<CustomPageSize>& sizes = group->GetCustomSizeList();
    ASSERT_EQ(2u, sizes.size());
    // Converted as a length, 50 would have become about 1.97. The length next to it is 254 / 25.4
    // = 10.
    EXPECT_EQ(50, sizes[0].width);
    EXPECT_NEAR(10, sizes[1].width, 1e-9);
    ChooseData(page, Id::ScaleModeChoice, ScaleMode::Numeric);
    Type(page, Id::Width, 10);
    Type(page, Id::Height, 20);
    // The typed 10 x 20 inches are matched with the list in the unit shown, so 508 mm must have
    // become 20 as well.
    EXPECT_EQ(SizeEntry::CustomFirst + 1, Data(page, Id::SizeChoice)) << "the converted custom size matches";
    panel->Save();
    const std::vector<double> stored = CustomScale();
    ASSERT_EQ(6u, stored.size());
    EXPECT_EQ(50, stored[0]) << "a percentage is never converted as a length";
    // On the way back the length is written in millimetres again, 10 * 25.4 = 254, whatever unit
    // the page shows.
    EXPECT_NEAR(254, stored[3], 1e-6);
}

TEST_F(PageLayoutWindowTest, PresetsAreCreatedOverwrittenRemovedAndRevealed)
{
    OpenPanel(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    ChooseData(page, Id::ScaleModeChoice, ScaleMode::Percent);
    ChooseData(page, Id::SizeChoice, SizeEntry::PercentFirst + 2);
    names = { "Half" };
    Click(page, Id::AddPresetButton);
    // The suggestion is what the dialog was offered before the test's own name replaced it.
    ASSERT_EQ(1u, suggested.size());
    EXPECT_TRUE(suggested[0].StartsWith("Page Layout ")) << suggested[0];
    // The new preset is selected right after it was created, and its item carries the ticket id
    // that the server calls below need.
    const int half = Data(page, Id::PresetChoice);
    ASSERT_GE(half, 0);
    EXPECT_EQ("Half", Server().GetTicketString(kTicketKindPageLayoutPreset, half, "Edit/PresetName", ""));
    EXPECT_EQ(4, Server().GetTicketInt(kTicketKindPageLayoutPreset, half, "Edit/ScaleMode", -1));
    EXPECT_EQ(50, Server().GetTicketDouble(kTicketKindPageLayoutPreset, half, "Edit/ScaleFactorX", -1))
        << "percentages stay percentages";

    // The same name again, answered No: a copy whose name no preset has, in any letter case.
    auto* presets = B::FindControl<wxChoice>(page, Id::PresetChoice);
    // This entry exists in the list alone and has no preset behind it. It takes the first copy
    // name in other letters, so a comparison that minds the case would hand out "half Copy 1".
    presets->Append("HALF Copy 1", reinterpret_cast<void*>(intptr_t(9999)));
    names = { "half" };
    answer = kPresetAnswerNo;
    Click(page, Id::AddPresetButton);
    // The question shows that "half" was recognised as the existing "Half".
    ASSERT_EQ(1u, questions.size());
    EXPECT_EQ("half Copy 2", presets->GetStringSelection());
    // Taken out again so that the made-up id 9999 cannot be chosen or counted later on.
    presets->Delete(static_cast<unsigned int>(presets->FindString("HALF Copy 1")));

    // A refused creation writes nothing and stores no id -1.
    // "None" cannot be overwritten.
    names = { Translate("None") };
    // With Yes as the answer, a refusal can come only from the name itself and not from the user.
    answer = kPresetAnswerYes;
    const size_t messagesBefore = messages.size();
    Click(page, Id::AddPresetButton);
    EXPECT_EQ(messagesBefore + 1, messages.size());

    // Applying the preset on a fresh page shows its values.
    ChooseData(page, Id::PresetChoice, -2);
    // Going back to None first makes the next check meaningful: the 50 % must then come from the
    // preset and not from what the page still showed.
    EXPECT_EQ(ScaleMode::NoScaling, Data(page, Id::ScaleModeChoice)) << "None restores the factory values";
    ChooseData(page, Id::PresetChoice, half);
    EXPECT_EQ(ScaleMode::Percent, Data(page, Id::ScaleModeChoice));
    EXPECT_EQ(50, Value(page, Id::Width));

    Click(page, Id::RevealPresetButton);
    ASSERT_EQ(1u, revealed.size());
    // The file name is made from the ticket id with four digits, so id 7 gives LPP_0007.xml.
    EXPECT_TRUE(revealed[0].EndsWith(wxString::Format("LPP_%04d.xml", half))) << revealed[0];

    answer = kPresetAnswerYes;
    Click(page, Id::RemovePresetButton);
    // With its preset gone the list falls back to None instead of keeping a selection whose id no
    // longer exists.
    EXPECT_EQ(-2, Data(page, Id::PresetChoice));
    EXPECT_FALSE(Server().HasTicketValue(kTicketKindPageLayoutPreset, half, "Edit/PresetName"));
}

TEST_F(PageLayoutWindowTest, CropMarksArePerPageAndPerSheet)
{
    const int job = session.CreateJob(320, 450);
    OpenPanel(PageMode::Job);
    ASSERT_EQ(0, panel->Load(job));
    clPropertyMarksExt* marks = panel->GetMarksGroup();
    ASSERT_NE(nullptr, marks);
    wxWindow* pageTab = marks->GetTab(clPropertyMarksExt::kPageSet);
    wxWindow* sheetTab = marks->GetTab(clPropertyMarksExt::kCollectionSet);
    ASSERT_NE(pageTab, sheetTab);
    EXPECT_EQ(CropMarkType::None, Data(pageTab, CropMarksId::TypeChoice));
    EXPECT_FALSE(B::IsEnabled(sheetTab, CropMarksId::TypeChoice)) << "a plain job has no sheet marks";

    // Which fields can be edited follows from the type: corner marks have a length but no gap, a
    // frame has neither. Going from frame to tombo also checks that both fields are enabled again.
    const struct {
        const char* name;
        int type;
        bool length, gap;
    } types[] = { { "standard", CropMarkType::Standard, true, true }, { "corner", CropMarkType::Corner, true, false },
        { "frame", CropMarkType::Frame, false, false }, { "tombo", CropMarkType::Tombo, true, true } };
    for (const auto& t : types) {
        SCOPED_TRACE(t.name);
        ChooseData(pageTab, CropMarksId::TypeChoice, t.type);
        EXPECT_EQ(t.length, B::IsEnabled(pageTab, CropMarksId::Length));
        EXPECT_EQ(t.gap, B::IsEnabled(pageTab, CropMarksId::Gap));
    }
    // Calling back() on an empty vector is undefined, so an empty log has to stop the test first.
    // The last entry comes from the final row, and sheet level 0 is the page's own set.
    ASSERT_FALSE(preview.changes.empty());
    EXPECT_EQ(CropMarksId::TypeChoice, preview.changes.back().id);
    EXPECT_EQ(0, preview.changes.back().sheet);
    // A negative bleed is stored in two ways: type 1 with the plain amount 2, and for the left
    // side the signed value -2.
    Type(pageTab, CropMarksId::Bleed, -2);
    panel->Save();
    EXPECT_EQ(CropMarkType::Tombo, Server().GetTicketInt(kTicketKindJob, job, "Edit/CropMark/Type", -1));
    EXPECT_EQ(1, Server().GetTicketInt(kTicketKindJob, job, "Edit/CropMark/BleedingType", -1));
    EXPECT_EQ(2, Server().GetTicketDouble(kTicketKindJob, job, "Edit/CropMark/Bleed", -1));
    EXPECT_EQ(-2, Server().GetTicketDouble(kTicketKindJob, job, "Edit/CropMark/BleedLeftMM", 0));
    // The fallback -1 comes back because the path was not written at all, which differs from
    // writing the type None.
    EXPECT_EQ(-1, Server().GetTicketInt(kTicketKindJob, job, "Nesting/CropMark/Type", -1))
        << "no sheet marks for a plain job";

    // The preferences keep both sets.
    OpenPanel(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    marks = panel->GetMarksGroup();
    sheetTab = marks->GetTab(clPropertyMarksExt::kCollectionSet);
    ChooseData(sheetTab, CropMarksId::TypeChoice, CropMarkType::Standard);
    // Sheet level 1 tells the preview that the change belongs to the collection's marks. The log
    // still holds the job panel's entries, so the newest one is read.
    EXPECT_EQ(1, preview.changes.back().sheet);
    panel->Save();
    EXPECT_EQ(CropMarkType::Standard, Server().GetTicketInt(kTicketKindWorkflow, 1, "Nesting/CropMark/Type", -1));
}

// The collection marks tab is built when first chosen: what was loaded, saved and switched before reaches its
// controls then, a save before leaves its values as loaded, and once built it edits and saves as the other tab.
TEST_F(PageLayoutWindowTest, CollectionMarksBuiltWhenChosenShowWhatCameBefore)
{
    OpenPanel(PageMode::Preferences);
    // Corner marks of 8 mm are stored for the collection. They serve as the trace to follow: they
    // must survive a save made without controls and then appear in them.
    Server().SetTicketInt(kTicketKindWorkflow, 1, "Nesting/CropMark/Type", CropMarkType::Corner, -1, 1);
    Server().SetTicketDouble(kTicketKindWorkflow, 1, "Nesting/CropMark/Length", 8.0, -1, 1);
    ASSERT_EQ(0, panel->Load(1));
    // This builds the outer marks tab with its inner notebook. The inner second page is still an
    // empty window waiting to be filled.
    ASSERT_TRUE(panel->BuildTab(notebook->GetPage(PropertiesLayout::kMarksTab)));
    auto* sheets = dynamic_cast<wxNotebook*>(panel->FindWindow(kMarksNotebookId));
    ASSERT_NE(nullptr, sheets);
    ASSERT_EQ(2u, sheets->GetPageCount());
    wxWindow* pageTab = sheets->GetPage(0);
    wxWindow* waiting = sheets->GetPage(1);
    EXPECT_TRUE(waiting->GetChildren().empty()) << "the collection marks were built before they were chosen";

    ChooseData(pageTab, CropMarksId::TypeChoice, CropMarkType::Standard);
    Type(pageTab, CropMarksId::Length, 6);
    // At this point the collection set has no controls to read from. Its loaded values have to be
    // kept or written as they are, not replaced by defaults.
    panel->Save();
    EXPECT_EQ(CropMarkType::Corner, Server().GetTicketInt(kTicketKindWorkflow, 1, "Nesting/CropMark/Type", -1));
    EXPECT_NEAR(8.0, Server().GetTicketDouble(kTicketKindWorkflow, 1, "Nesting/CropMark/Length", -1), 1e-6);

    clUnits::GetInstance().SetUnit(kUnitCentimetre);
    // The unit changes while the second tab has no fields, so the conversion has to be in place
    // when they are created: 8 mm then show as 0.8 cm.
    panel->OnUnitChanged();
    // SetSelection sends the page change events in wxWidgets, which ChangeSelection would not do,
    // and the building hangs on choosing the tab.
    sheets->SetSelection(1);
    ASSERT_FALSE(waiting->GetChildren().empty()) << "choosing the collection marks did not build them";
    // The waiting window itself is filled, so pointers to the notebook page stay valid.
    EXPECT_EQ(waiting, panel->GetMarksGroup()->GetTab(clPropertyMarksExt::kCollectionSet));
    EXPECT_EQ(CropMarkType::Corner, Data(waiting, CropMarksId::TypeChoice));
    EXPECT_NEAR(0.8, Value(waiting, CropMarksId::Length), 1e-6);
    EXPECT_EQ(clUnits::GetInstance().GetUnitName(), B::GetLabel(waiting, CropMarksId::LengthUnit, ""));
    EXPECT_TRUE(B::IsEnabled(waiting, CropMarksId::Length)) << "corner marks have a length";
    EXPECT_FALSE(B::IsEnabled(waiting, CropMarksId::Gap)) << "corner marks have no distance";
    // The save above left the panel unmodified, so a modified state here could come only from
    // filling the new controls.
    EXPECT_FALSE(panel->IsModified()) << "building the tab counted as a change";

    ChooseData(waiting, CropMarksId::TypeChoice, CropMarkType::Frame);
    EXPECT_FALSE(B::IsEnabled(waiting, CropMarksId::Length));
    panel->Save();
    EXPECT_EQ(CropMarkType::Frame, Server().GetTicketInt(kTicketKindWorkflow, 1, "Nesting/CropMark/Type", -1));
    // The first tab keeps its own type: saving one set must not spill into the other.
    EXPECT_EQ(CropMarkType::Standard, Server().GetTicketInt(kTicketKindWorkflow, 1, "Edit/CropMark/Type", -1));
}

// The preferences show where the page goes in a picture; a job's page, which has the live preview, has none.
TEST_F(PageLayoutWindowTest, ThePreferencesPictureFollowsScaleAlignmentRotationAndMirror)
{
    OpenPanel(PageMode::Job);
    EXPECT_EQ(nullptr, group->GetPreviewPicture()) << "a job's page has no picture";

    OpenPanel(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    const PageLayoutPicture* picture = group->GetPreviewPicture();
    ASSERT_NE(nullptr, picture);
    ChooseData(page, Id::ScaleModeChoice, ScaleMode::NoScaling);
    ChooseData(page, Id::AlignHorizontal, 2);
    ChooseData(page, Id::AlignVertical, 1);
    // The expected state comes from the same function that the picture's own tests check, so what
    // is tested here is that the page passes its controls on to it.
    EXPECT_EQ(PageLayoutPictureFor(ScaleMode::NoScaling, 2, 1, 0, false, false), picture->GetState());
    EXPECT_EQ(7, picture->GetState().sheetImage) << "right and centred";

    ChooseData(page, Id::ScaleModeChoice, ScaleMode::FitToMediaWidth);
    // The page fills the width, so the horizontal choice of right no longer counts: 9 + 1 for the
    // vertical centre.
    EXPECT_EQ(10, picture->GetState().sheetImage) << "full width, centred vertically";
    ChooseData(page, Id::RotationChoice, RotationMode::ThreeQuarters);
    EXPECT_EQ(3, picture->GetState().markImage);
    Tick(page, Id::MirrorHorizontal, true);
    // Three quarter turns are image 3, and the horizontal mirror adds 4.
    EXPECT_EQ(7, picture->GetState().markImage);
    Tick(page, Id::MirrorVertical, true);
    // The vertical mirror adds two quarter turns, 3 + 2 = 5, which is one turn past a full circle,
    // and the two mirrors cancel out.
    EXPECT_EQ(1, picture->GetState().markImage) << "a vertical mirror is a half turn, mirrored the other way";

    // Loading the defaults shows their picture.
    Server().SetTicketInt(kTicketKindWorkflow, 1, "Edit/ScaleMode", ScaleMode::FitToMediaSize, -1, 1);
    ASSERT_EQ(0, panel->Load(1));
    EXPECT_EQ(15, picture->GetState().sheetImage);
}

TEST_F(PageLayoutWindowTest, ScreenshotsInEnglishAndGerman)
{
    OpenPanel(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    ChooseData(page, Id::ScaleModeChoice, ScaleMode::Numeric);
    ShowFrame();
    notebook->SetSelection(PropertiesLayout::kPageLayoutTab);
    // Waits until the window is really on screen, since a picture taken right after the switch
    // could still show the old tab.
    SpinUntil([this] { return page->IsShownOnScreen(); });
    Screenshot("LayoutPageLayoutTab_en");
    notebook->SetSelection(PropertiesLayout::kMarksTab);
    SpinUntil([this] { return notebook->GetPage(PropertiesLayout::kMarksTab)->IsShownOnScreen(); });
    Screenshot("LayoutMarksTab_en");

    // A non-empty text is the reason why no German locale could be made. The test is then skipped,
    // with the English pictures already taken.
    const wxString failure = qeltest::UseGeneratedGermanLocale();
    if (!failure.empty())
        GTEST_SKIP() << failure;
    LoadLocalizationForSystem(
        nullptr, nullptr, wxString(qeltest::SourceDir()) + "/Dictionary/" + kStringsFileBaseName, wxLANGUAGE_GERMAN);
    // A new panel is needed because the windows already built keep the English texts they were
    // given.
    OpenPanel(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    ChooseData(page, Id::ScaleModeChoice, ScaleMode::Numeric);
    m_panel->Layout();
    notebook->SetSelection(PropertiesLayout::kPageLayoutTab);
    SpinUntil([this] { return page->IsShownOnScreen(); });
    // Without this check a dictionary that failed to load would quietly produce English pictures
    // under the German names.
    EXPECT_EQ("Skalieren", B::GetLabel(page, Id::ScaleHeading, "")) << "the page shows the German texts";
    Screenshot("LayoutPageLayoutTab_de");
    notebook->SetSelection(PropertiesLayout::kMarksTab);
    SpinUntil([this] { return notebook->GetPage(PropertiesLayout::kMarksTab)->IsShownOnScreen(); });
    Screenshot("LayoutMarksTab_de");
    // The translator is shared by the whole process, so the German texts are dropped before the
    // next test compares labels.
    clTranslator::GetInstance()->Clear();
}

// The page layout, collection and footer tabs are built without their windows taking the font over one by one; they
// get it afterwards. Each builder's windows show the font and measure themselves as ones that took it over, with the
// toolkit's font and with another; the tabs the layout panel builds (at once or when first needed) show the panel's.
TEST_F(PageLayoutWindowTest, LayoutTabsShowTheFontAsIfTakenOver)
{
    // Each builder fills a bare panel with one tab, so it can run twice, once for each way of
    // giving the windows their font.
    const struct {
        const char* name;
        std::function<void(wxWindow*)> build;
    } builders[] = {
        { "page layout", [](wxWindow* parent) { CreatePageLayoutPage(parent, false, true); } },
        { "collection",
            [](wxWindow* parent) {
                CreateCollectionPage(parent, false, true);
                // The gap rows come from a call of their own, so they have to be built here too or
                // their windows would go unchecked.
                MakeCollectionGapRows(parent);
            } },
        { "footer",
            [](wxWindow* parent) {
                BuildLayoutTab(parent, kLayoutFooterTab);
                // The options go into the Exif panel, which exists once the tab itself has been
                // built, so the order matters.
                CreateFooterExifOptions(parent->FindWindow(FooterId::ExifPanel), false, true);
            } },
    };
    // The second font differs from the toolkit's in size and family. With the default alone, a
    // window that was never given the font would look right by chance.
    for (const wxFont& font : { m_frame->GetFont(), wxFont(wxFontInfo(13).Family(wxFONTFAMILY_ROMAN)) }) {
        SCOPED_TRACE(font.GetNativeFontInfoDesc().ToStdString());
        for (const auto& builder : builders) {
            SCOPED_TRACE(builder.name);
            // The model to compare with: its font is set before the build, so its windows take it
            // over in the normal way.
            auto* taking = new wxPanel(m_panel);
            taking->SetFont(font);
            builder.build(taking);
            auto* later = new wxPanel(m_panel);
            later->SetFont(font);
            // The same build with taking the font switched off. Fonts and measurements must end up
            // like those of the first panel.
            BuildWithoutTakingFont(later, [&] { builder.build(later); });
            EXPECT_EQ(later->GetFont(), font);
            ExpectShownAlike(later, taking);
            // Both panels go before the next builder runs, so windows with the same ids do not
            // pile up under the parent.
            taking->Destroy();
            later->Destroy();
        }

        for (const PageMode::Mode mode : { PageMode::Preferences, PageMode::Job }) {
            SCOPED_TRACE(mode);
            // A panel apart from the fixture's own, since the font has to be set before the
            // notebook is created. Nothing is loaded, so the fonts checked are those from
            // building.
            auto* layout = new PropertiesLayout(m_panel, mode, nullptr, topics);
            layout->SetFont(font);
            CreateLayoutNotebook(layout, false, true);
            auto* tabs = dynamic_cast<wxNotebook*>(layout->FindWindow(kPropertyNotebookId));
            ASSERT_NE(nullptr, tabs);
            std::vector<wxWindow*> pages;
            for (size_t i = 0; i < tabs->GetPageCount(); ++i)
                pages.push_back(tabs->GetPage(i));
            layout->AttachPages(pages);
            EXPECT_EQ(layout->GetFont(), font);
            EXPECT_EQ(tabs->GetFont(), font);
            // This must come before the group getters below, because asking for a group is what
            // builds its tab.
            for (const PropertiesLayout::Tab tab : { PropertiesLayout::kCollectionTab, PropertiesLayout::kFooterTab }) {
                EXPECT_TRUE(pages[tab]->GetChildren().empty()) << tab;
            }
            ASSERT_NE(nullptr, layout->GetCollectionGroup());
            ASSERT_NE(nullptr, layout->GetFooterGroup());
            for (const PropertiesLayout::Tab tab :
                { PropertiesLayout::kPageLayoutTab, PropertiesLayout::kCollectionTab, PropertiesLayout::kFooterTab }) {
                SCOPED_TRACE(tab);
                EXPECT_EQ(pages[tab]->GetFont(), font);
                // Needed because the font check loops over the children and would pass on an empty
                // tab without testing anything.
                EXPECT_FALSE(pages[tab]->GetChildren().empty());
                ExpectFontOnTab(pages[tab], font);
            }
            layout->Destroy();
        }
    }
}
