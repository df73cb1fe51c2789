// The colour tab against the stand-in server: the management page loads and saves the workflow's colour values
// in their order, its presets are created, refused when locked, kept while a job uses them and removed; the
// adjustment page follows the job's image type and tells the preview of every change.
#include "FakeMainFrame.h"
#include "Platform/Palindo/ComInterface.h"
#include "ShownAlike.h"
#include "TestSupport.h"
#include "Tests/controls/CtlWindowFixture.h"
#include "Tests/preview/StandInSession.h"
#include "controls/GridHelper.h"
#include "core/ServerCommands.h"
#include "core/WindowTree.h"
#include "editors/CSplineControl.h"
#include "editors/CVisualCorrectionControl.h"
#include "editors/SpotColorLibrary.h"
#include "editors/wxSpotGrid.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyBase.h"
#include "properties/color/ColorPageBuilders.h"
#include "properties/color/ColorPresets.h"
#include "properties/color/clPropertyColorAdjustment.h"
#include "properties/color/clPropertyColorGradation.h"
#include "properties/color/clPropertyColorManagement.h"
#include "properties/color/clPropertyColorSpotColors.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/grid.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using B = clPropertyBase;

class RecordingPreviewLink : public ColorPreviewLink {
public:
    void OnAdjustmentControlChanged(wxWindow*, int controlId) override { changed.push_back(controlId); }
    void GetCommonSelection(AdjustmentSelection&) override { }
    std::vector<int> changed;
};

class ColorPanelWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        CtlWindowFixture::SetUp();
        // The dialog hooks are shared beyond this object. They are reset before new ones are
        // installed, and again in TearDown because the lambdas below capture this fixture.
        ResetColorPageDialogs();
        m_frame->SetSize(560, 1100);
        m_journal = std::string(m_journalFolder.Path().utf8_str()) + "/journal.txt";
        // Names the file that Writes() parses. It is set here so that it is in place before a test
        // body starts its session; the last argument replaces a value already in the environment.
        setenv("PALINDO_JOURNAL", m_journal.c_str(), 1);
        ColorPageDialogs& dialogs = GetColorPageDialogs();
        // Records the suggestion and the note flag first, so both can be checked even when the
        // dialog is then cancelled.
        dialogs.askName = [this](wxWindow*, const wxString& initial, const wxString&, bool note, wxString& name) {
            suggested.push_back(initial);
            notes.push_back(note);
            // With no name queued the hook returns false and leaves the name untouched, which is
            // how a test plays a cancelled dialog. Otherwise each call uses up one name, so a test
            // queues a name again for each further dialog.
            if (names.empty())
                return false;
            name = names.front();
            names.erase(names.begin());
            return true;
        };
        // The same answer is given to each question until a test changes it; it starts as Yes.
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
    }
    void TearDown() override
    {
        // The hooks point into this fixture, so they are removed before its members go away.
        ResetColorPageDialogs();
        unsetenv("PALINDO_JOURNAL");
        CtlWindowFixture::TearDown();
    }

    // Builds the panel, its notebook and all tabs, but loads no ticket: the caller does that with
    // panel->Load(). An assertion that fails in here ends only this helper, not the test that
    // called it.
    void OpenPanel(ComGUIManager* manager, PageMode::Mode mode, bool withDescription = true)
    {
        // The panel becomes a child window of m_panel, which deletes it with its other children;
        // the fixture keeps a plain pointer and deletes nothing. A further call makes the pointer
        // name the newest panel.
        panel = new PropertiesColor(m_panel, mode, nullptr, FrameTopicSet::Of(frame));
        m_sizer->Add(panel, 1, wxEXPAND);
        CreateColorPropertiesNotebook(panel, false, true, true, true, true, true, withDescription);
        notebook = dynamic_cast<wxNotebook*>(panel->FindWindow(kPropertyNotebookId));
        ASSERT_NE(nullptr, notebook);
        // The order of the pages matters: 0 is colour management, 1 spot colours, 2 adjustment and
        // 3 gradation. The tests select tabs by the same numbers. The pages have to be attached
        // before BuildAllTabs can fill them.
        panel->AttachPages(notebook->GetPage(0), notebook->GetPage(1), notebook->GetPage(2), notebook->GetPage(3));
        // The tabs after the first are built when first shown or needed; these tests drive every tab's controls.
        panel->BuildAllTabs();
        // The manager is passed as a plain pointer, so the session or manager a test creates must
        // stay alive for as long as the test uses the panel.
        panel->SetTicketAccess(manager);
        panel->SetPreviewLink(&preview);
        m_panel->Layout();
    }

    // The workflow's colour panel against a fresh stand-in whose gradation folder exists.
    void OpenWorkflowGradation(StandInSession& session)
    {
        // These assertions leave only this helper. A test that calls it checks HasFatalFailure()
        // next, as the panel pointer may still be null.
        ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
        ComGUIManager& server = *session.manager;
        const wxString folder = server.GetTicketString(kTicketKindSystem, 0, "System/Folders/Linearisation/Visual", "");
        // Full mode also creates the parent folders that are missing. The folder has to exist
        // before the tests save curve files into it.
        ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        OpenPanel(&server, PageMode::Preferences);
        ASSERT_EQ(0, panel->Load(1));
    }

    // The source profile tab of the colour space, chosen as a user chooses it: its rows are made then.
    wxWindow* SourcePage(int space)
    {
        auto* sources = B::FindControl<wxNotebook>(panel, ColorManagementId::SourceNotebook);
        if (!sources)
            return nullptr;
        // SetSelection sends the notebook's page events, which ChangeSelection would not. The
        // tab's rows are made in answer to the change, so the page returned here can be searched
        // for its controls.
        sources->SetSelection(static_cast<size_t>(space));
        return sources->GetPage(static_cast<size_t>(space));
    }

    // Changing a choice, slider, check box or radio button from code sends no event in wxWidgets,
    // so the tests set the value and then send the event themselves. It is handled before this
    // returns, hence the result can be checked on the next line. The event type is a parameter
    // because a slider release arrives as a wxScrollEvent.
    template <typename Event = wxCommandEvent> void Fire(wxWindow* control, wxEventType type)
    {
        Event event(type, control->GetId());
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
    }
    // Picks an entry by position as a user would: the selection first, then the event, because a
    // handler reads the new selection from the control. The window is a parameter since the source
    // profile tabs reuse the same ids.
    void Choose(wxWindow* window, int id, int index)
    {
        auto* choice = B::FindControl<wxChoice>(window, id);
        ASSERT_NE(nullptr, choice) << id;
        choice->SetSelection(index);
        Fire(choice, wxEVT_CHOICE);
    }
    // Picks an entry by the number stored with it instead of its position, so a test does not
    // depend on the order of the list. An absent number gives -1 and fails here, before anything
    // is selected.
    void ChooseData(wxWindow* window, int id, intptr_t data)
    {
        const int index = B::FindClientData(window, id, reinterpret_cast<void*>(data), -1);
        ASSERT_GE(index, 0) << id;
        Choose(window, id, index);
    }
    void Click(int id)
    {
        auto* button = B::FindControl<wxButton>(panel, id);
        ASSERT_NE(nullptr, button) << id;
        Fire(button, wxEVT_BUTTON);
    }

    // The ticket paths written to (kind, id), in journal order.
    std::vector<std::string> Writes(int kind, int id)
    {
        // Reads the journal anew on each call, so the result covers everything written up to now,
        // including writes the test made itself. A journal that cannot be opened gives an empty
        // list.
        std::vector<std::string> paths;
        std::ifstream in(m_journal);
        // The space at the end keeps ids apart: "write 2 1 " does not match a line for id 10. The
        // tests use kind 2 for the workflow, 3 for a job, 16 for an adjustment preset and 18 for a
        // management preset.
        const std::string prefix = "write " + std::to_string(kind) + " " + std::to_string(id) + " ";
        for (std::string line; std::getline(in, line);) {
            // The prefix may stand anywhere in the line, so text in front of it does no harm.
            const size_t at = line.find(prefix);
            if (at == std::string::npos)
                continue;
            const std::string rest = line.substr(at + prefix.size());
            // Keeps what lies before the next space. From "write 2 1 CMM/PresetID 4" the rest is
            // "CMM/PresetID 4" and the path kept is "CMM/PresetID". Without a further space the
            // whole rest is kept.
            paths.push_back(rest.substr(0, rest.find(' ')));
        }
        return paths;
    }
    // Gives the index of the first match at or after from. Starting one past an earlier hit finds
    // the second write of the same path. A path that is not there gives npos, which is larger than
    // any index, so on the left side of EXPECT_LT it makes the check fail.
    static size_t Position(const std::vector<std::string>& paths, const std::string& path, size_t from = 0)
    {
        for (size_t i = from; i < paths.size(); ++i) {
            if (paths[i] == path)
                return i;
        }
        return std::string::npos;
    }

    qeltest::TempDir m_journalFolder;
    std::string m_journal;
    // The panel is handed the topics of this frame and a pointer to the preview below. Both are
    // members, so they still exist while TearDown runs.
    qeltest::FakeMainFrame frame;
    RecordingPreviewLink preview;
    // Null until OpenPanel has run, as is the notebook.
    PropertiesColor* panel = nullptr;
    wxNotebook* notebook = nullptr;
    // Names the name dialog will return, taken from the front. An empty string counts as confirmed
    // without typing a name, which is not the same as an empty queue.
    std::vector<wxString> names;
    std::vector<wxString> suggested;
    // The note flag of each name dialog, at the same index as its suggestion.
    std::vector<bool> notes;
    std::vector<wxString> questions;
    std::vector<wxString> messages;
    std::vector<wxString> revealed;
    // Stays in force until it is assigned again, also across the turns of a loop within one test.
    int answer = kPresetAnswerYes;
};

using qeltest::ExpectShownAlike;

} // namespace

// Before the page has been given its width it is a few pixels wide: the description stays whole there (texts broken
// for it would be set back at once), and breaks a long value once the page is laid out narrow.
TEST_F(ColorPanelWindowTest, DescriptionBreaksOnlyOnceThePageHasItsWidth)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    OpenPanel(session.manager.get(), PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    wxWindow* page = notebook->GetPage(0);
    // Sets the size and sends the size event by hand, so the page breaks its texts before the
    // lambda returns. The frame is not shown in this test and nothing has to be waited for.
    const auto resize = [page](int width) {
        page->SetSize(width, 900);
        wxSizeEvent event(page->GetSize(), page->GetId());
        event.SetEventObject(page);
        page->ProcessWindowEvent(event);
    };
    const wxString value = "Absolute colorimetric with black point compensation";
    // At 20 pixels no text would fit, yet the captions and the value have to come back without a
    // line break.
    resize(20);
    EXPECT_EQ("CMYK source profile:", B::GetLabel(page, ColorManagementId::CmykProfileCaption, ""));
    EXPECT_EQ("Grayscale render intent:", B::GetLabel(page, ColorManagementId::GrayIntentCaption, ""));
    EXPECT_EQ(value, B::GetLabel(page, ColorManagementId::CmykIntentValue, ""));

    resize(320);
    // At 320 pixels the value has to be broken. A break takes the place of a space, so putting the
    // spaces back must give the value as it was, with no word lost or split.
    const wxString broken = B::GetLabel(page, ColorManagementId::CmykIntentValue, "");
    EXPECT_NE(wxNOT_FOUND, broken.Find('\n'));
    wxString joined = broken;
    joined.Replace("\n", " ");
    EXPECT_EQ(value, joined);
}

// The colour notebook is built without its windows taking the panel's font over one by one; they get it afterwards.
// Every window of the management tab shows the font and measures itself as one that took it over, with the
// toolkit's font and with another.
TEST_F(ColorPanelWindowTest, ManagementTabShowsThePanelsFontAsIfTakenOver)
{
    // The second font differs from the toolkit's in both size and family. A window left with the
    // default font would go unnoticed in the first turn but not in the second.
    for (const wxFont& font : { m_frame->GetFont(), wxFont(wxFontInfo(13).Family(wxFONTFAMILY_ROMAN)) }) {
        SCOPED_TRACE(font.GetNativeFontInfoDesc().ToStdString());
        auto* taking = new wxPanel(m_panel);
        // The font is set before the page is built because child windows take it over from their
        // parent when they are created. This panel is the pattern the other one is measured
        // against.
        taking->SetFont(font);
        CreateColorManagementPage(taking, false, true);
        auto* later = new wxPanel(m_panel);
        later->SetFont(font);
        // The same management page, made through the notebook. Its font is given to the windows
        // after they were created, and the comparison below must find no difference.
        CreateColorPropertiesNotebook(later, false, true, true, true, true, true);
        auto* tabs = dynamic_cast<wxNotebook*>(later->FindWindow(kPropertyNotebookId));
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(later->GetFont(), font);
        EXPECT_EQ(tabs->GetFont(), font);
        wxWindow* management = tabs->GetPage(kColorManagementTab);
        EXPECT_EQ(management->GetFont(), font);
        ExpectShownAlike(management, taking);
        // The tabs built later take the font over from their empty pages.
        for (size_t tab = 0; tab < tabs->GetPageCount(); ++tab)
            EXPECT_EQ(tabs->GetPage(tab)->GetFont(), font) << tab;
        // Both panels go at the end of the turn, so the next font starts with newly made windows.
        taking->Destroy();
        later->Destroy();
    }
}

// The adjustment tab is built late without its windows taking the tab's font over one by one; they get it
// afterwards. Every window of the tab shows the font and measures itself as one that took it over, with the
// toolkit's font and with another; the tab the colour panel builds when first needed shows the panel's font.
TEST_F(ColorPanelWindowTest, AdjustmentTabShowsTheFontAsIfTakenOver)
{
    for (const wxFont& font : { m_frame->GetFont(), wxFont(wxFontInfo(13).Family(wxFONTFAMILY_ROMAN)) }) {
        SCOPED_TRACE(font.GetNativeFontInfoDesc().ToStdString());
        auto* taking = new wxPanel(m_panel);
        taking->SetFont(font);
        CreateColorAdjustmentPage(taking, false, true);
        auto* later = new wxPanel(m_panel);
        later->SetFont(font);
        // Runs the builder with the taking over of the font suspended for this page. The font set
        // above must still be the page's own afterwards, and its windows must look and measure
        // like those of the plain build.
        BuildWithoutTakingFont(later, [later] { CreateColorAdjustmentPage(later, false, true); });
        EXPECT_EQ(later->GetFont(), font);
        ExpectShownAlike(later, taking);
        taking->Destroy();
        later->Destroy();

        // This panel is put together by hand because OpenPanel builds all tabs at once, and here
        // the adjustment tab has to be seen while it is still empty.
        auto* colors = new PropertiesColor(m_panel, PageMode::Job, nullptr, FrameTopicSet::Of(frame));
        colors->SetFont(font);
        CreateColorPropertiesNotebook(colors, false, true, true, true, true, true, false);
        auto* tabs = dynamic_cast<wxNotebook*>(colors->FindWindow(kPropertyNotebookId));
        ASSERT_NE(tabs, nullptr);
        colors->AttachPages(tabs->GetPage(0), tabs->GetPage(1), tabs->GetPage(2), tabs->GetPage(3));
        wxWindow* adjustment = tabs->GetPage(kColorAdjustmentTab);
        // No child window exists before the group is asked for. The call to GetAdjustmentGroup()
        // is what fills the tab, so the order of these three checks is the point of them.
        ASSERT_TRUE(adjustment->GetChildren().empty());
        ASSERT_NE(nullptr, colors->GetAdjustmentGroup());
        ASSERT_FALSE(adjustment->GetChildren().empty());
        for (wxWindow* child : adjustment->GetChildren()) {
            const wxFont shown = child->GetFont();
            // A child may show the panel's font or its bold form. The four section titles are let
            // through by id, whatever font they show.
            EXPECT_TRUE(shown == font || shown == font.Bold() || child->GetId() == ColorAdjustmentId::PresetTitle
                || child->GetId() == ColorAdjustmentId::BlurTitle || child->GetId() == ColorAdjustmentId::ToneTitle
                || child->GetId() == ColorAdjustmentId::CorrectionTitle)
                << child->GetClassInfo()->GetClassName() << " " << child->GetId();
        }
        colors->Destroy();
    }
}

TEST_F(ColorPanelWindowTest, ManagementPageShowsAndSavesTheWorkflowValues)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    ComGUIManager& server = *session.manager;
    OpenPanel(&server, PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    EXPECT_FALSE(panel->IsModified());

    auto* sources = B::FindControl<wxNotebook>(panel, ColorManagementId::SourceNotebook);
    ASSERT_NE(nullptr, sources);
    EXPECT_EQ("CMYK", sources->GetPageText(0));
    EXPECT_EQ("Multicolor", sources->GetPageText(3));
    // The factory workflow: preset "Proofing", CMYK intent 3 with the CMYK compensation bit, RGB intent 0.
    EXPECT_EQ("Proofing", B::GetStringSelection(panel, ColorManagementId::PresetChoice, ""));
    EXPECT_EQ("ISO Coated v2.icc", B::GetStringSelection(SourcePage(0), ColorManagementId::ProfileChoice, ""));
    // The number stored with an intent entry combines the intent with black point compensation: 6
    // is intent 3 with compensation, 5 is intent 1 with compensation, and 0 is intent 0 for the
    // RGB space.
    EXPECT_EQ(6,
        reinterpret_cast<intptr_t>(B::GetSelectedClientData(SourcePage(0), ColorManagementId::IntentChoice, nullptr)));
    EXPECT_EQ(0,
        reinterpret_cast<intptr_t>(B::GetSelectedClientData(SourcePage(1), ColorManagementId::IntentChoice, nullptr)));
    EXPECT_EQ("Absolute colorimetric with black point compensation",
        B::GetLabel(panel, ColorManagementId::CmykIntentValue, ""));
    // The warning is off after a load. It comes on as soon as the controls no longer match the
    // chosen preset, as the two changes below show.
    EXPECT_FALSE(panel->GetManagementGroup()->IsWarningShown());

    // The RGB intent becomes relative colorimetric with compensation, the working space CMYK.
    ChooseData(SourcePage(1), ColorManagementId::IntentChoice, 5);
    Choose(panel, ColorManagementId::WorkingSpaceChoice, 1);
    EXPECT_TRUE(panel->GetManagementGroup()->IsWarningShown());
    ASSERT_TRUE(panel->IsModified());
    // Saving clears the modified state, and the checks that follow read the tickets from the
    // server and not from the controls.
    panel->Save();
    EXPECT_FALSE(panel->IsModified());

    // The last argument is the value returned when the ticket has no such entry. -7 is no value
    // these tests expect to be stored, so a missing entry cannot pass for a saved one. Entry 5 of
    // the choice has become intent 1 here.
    EXPECT_EQ(1, server.GetTicketInt(kTicketKindWorkflow, 1, "CMM/RenderIntentRGB", -7));
    EXPECT_EQ(3, server.GetTicketInt(kTicketKindWorkflow, 1, "CMM/RenderIntentCMYK", -7));
    // Entry 1 of the working space choice is CMYK, which the ticket stores as ForceRGB 0; entry 0
    // is RGB and is stored as 1.
    EXPECT_EQ(0, server.GetTicketInt(kTicketKindWorkflow, 1, "Workflow/ForceRGB", -7));
    const int flags = server.GetTicketInt(kTicketKindWorkflow, 1, "CMM/BlackPointCompensation", 0);
    // The two lowest bits stand for the compensation of CMYK, set from the start, and of RGB,
    // chosen above. The mask ignores the bits of the other spaces: flags of 7 would pass as well,
    // since 7 & 3 is 3.
    EXPECT_EQ(3, flags & 3) << flags;
    const std::vector<std::string> writes = Writes(2, 1);
    // The flags are written twice in one save, once before the intents and once after the last
    // source intent. The second write is found by searching from firstFlags + 1, and the
    // destination intent and the working space have to follow it.
    const size_t firstFlags = Position(writes, "CMM/BlackPointCompensation");
    ASSERT_NE(std::string::npos, firstFlags);
    EXPECT_LT(firstFlags, Position(writes, "CMM/RenderIntentCMYK"));
    EXPECT_LT(Position(writes, "CMM/RenderIntentCLR6"), Position(writes, "CMM/BlackPointCompensation", firstFlags + 1));
    EXPECT_LT(Position(writes, "CMM/BlackPointCompensation", firstFlags + 1),
        Position(writes, "CMM/DestinationRenderintent"));
    EXPECT_LT(Position(writes, "CMM/DestinationRenderintent"), Position(writes, "Workflow/ForceRGB"));
    // Nothing was written for values that were not changed.
    EXPECT_EQ(std::string::npos, Position(writes, "CMM/PresetID"));
    EXPECT_EQ(std::string::npos, Position(writes, "CMM/ReferenceProfileCMYK"));

    // Loading again shows that the two saved numbers, intent and flag, are joined into entry 5
    // once more.
    ASSERT_EQ(0, panel->Load(1));
    EXPECT_EQ(5,
        reinterpret_cast<intptr_t>(B::GetSelectedClientData(SourcePage(1), ColorManagementId::IntentChoice, nullptr)));
    EXPECT_EQ(1, B::GetSelection(panel, ColorManagementId::WorkingSpaceChoice, -1));
    // Goes back to the first source tab, so the picture shows the page as it first opens.
    SourcePage(0);
    ShowFrame();
    Screenshot("ColorPanel-Management");
}

// The job view's management page is built without the description: none of its windows is made, every other window
// of the page is, and the page shows, changes and saves the job's values as the page with the description does.
TEST_F(ColorPanelWindowTest, ManagementPageWithoutDescriptionShowsAndSavesTheJobsValues)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    ComGUIManager& server = *session.manager;
    const int job = session.CreateJob();
    // A second page built with the description. It proves that each id in the range belongs to a
    // real window, so an id not found on the job's page was left out on purpose and is not just
    // unused.
    auto* whole = new wxPanel(m_panel);
    CreateColorManagementPage(whole, false, true);
    OpenPanel(&server, PageMode::Job, false);
    wxWindow* management = notebook->GetPage(kColorManagementTab);
    for (int id = ColorManagementId::First; id <= ColorManagementId::Last; ++id) {
        // The title is tested in addition to the range of description ids. An id must be present
        // on the job's page exactly when it is not part of the description.
        const bool description = id == ColorManagementId::DescriptionTitle
            || (id >= ColorManagementId::FirstDescription && id <= ColorManagementId::LastDescription);
        ASSERT_NE(nullptr, whole->FindWindow(id)) << id;
        EXPECT_EQ(!description, management->FindWindow(id) != nullptr) << id;
    }
    // The ids of a profile panel repeat on each source tab, so they are looked up inside one tab's
    // page. A search from the panel would find just one of them.
    for (int space = 0; space < clPropertyColorManagement::kSpaceCount; ++space) {
        for (int id = ColorManagementId::FirstProfilePanel; id <= ColorManagementId::LastProfilePanel; ++id)
            EXPECT_NE(nullptr, SourcePage(space)->FindWindow(id)) << space << " " << id;
    }
    whole->Destroy();

    // The job works in CMYK.
    ASSERT_TRUE(server.SetTicketInt(kTicketKindJob, job, "Workflow/ForceRGB", 0));
    ASSERT_EQ(0, panel->Load(job));
    EXPECT_FALSE(panel->IsModified());
    EXPECT_EQ(1, B::GetSelection(panel, ColorManagementId::WorkingSpaceChoice, -1));
    // The RGB intent becomes relative colorimetric with compensation, the working space RGB.
    ChooseData(SourcePage(1), ColorManagementId::IntentChoice, 5);
    // The opposite direction to the workflow test: CMYK to RGB, which must arrive in the job
    // ticket as ForceRGB 1.
    Choose(panel, ColorManagementId::WorkingSpaceChoice, 0);
    ASSERT_TRUE(panel->IsModified());
    panel->Save();
    EXPECT_FALSE(panel->IsModified());
    EXPECT_EQ(1, server.GetTicketInt(kTicketKindJob, job, "CMM/RenderIntentRGB", -7));
    EXPECT_EQ(1, server.GetTicketInt(kTicketKindJob, job, "Workflow/ForceRGB", -7));

    ASSERT_EQ(0, panel->Load(job));
    EXPECT_EQ(5,
        reinterpret_cast<intptr_t>(B::GetSelectedClientData(SourcePage(1), ColorManagementId::IntentChoice, nullptr)));
    EXPECT_EQ(0, B::GetSelection(panel, ColorManagementId::WorkingSpaceChoice, -1));
    ShowFrame();
    // Loading, changing, saving and showing the page must not bring the description back.
    EXPECT_EQ(nullptr, panel->FindWindow(ColorManagementId::DescriptionTitle));
}

// Both preset pages run one add-or-overwrite flow: keeping an existing preset names the copy alike on each.
// The description's values break onto further lines where the page is too narrow for them and are whole again where
// it is wide enough, as the page's width changes; after the page's font grew they are broken again at the same width.
TEST_F(ColorPanelWindowTest, DescriptionFollowsThePageWidthAndFont)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    ComGUIManager& server = *session.manager;
    const wxString profile = "Profile with a rather long name for a narrow page.icc";
    // The ticket holds a path, while the page shows just the file name; the comparison with
    // unbroken() below relies on that. The name contains many spaces, so it can be broken in
    // several places.
    ASSERT_TRUE(server.SetTicketString(kTicketKindWorkflow, 1, "CMM/ReferenceProfileCMYK", "/profiles/" + profile));
    OpenPanel(&server, PageMode::Preferences);
    ShowFrame();
    ASSERT_EQ(0, panel->Load(1));
    wxWindow* page = panel->GetPage(0);
    auto* value = B::FindControl<wxStaticText>(page, ColorManagementId::CmykProfileValue);
    ASSERT_NE(value, nullptr);
    // Undoes the line breaks. Each break replaced one space, so the result equals the file name
    // however many lines the label has.
    const auto unbroken = [value] {
        wxString text = value->GetLabel();
        text.Replace("\n", " ");
        return text;
    };
    // The wide size comes twice. The first turn shows that the value starts whole, the last that
    // breaks made at 400 are taken back and do not stay in the text.
    const struct {
        int frameWidth;
        bool broken;
    } widths[] = { { 1000, false }, { 400, true }, { 1000, false } };
    for (const auto& w : widths) {
        SCOPED_TRACE(w.frameWidth);
        m_frame->SetSize(w.frameWidth, 1100);
        // The new frame size reaches the page through the event loop, so the test waits for the
        // label to reach the expected state. The idle wait after it lets the layout settle before
        // positions are compared.
        EXPECT_TRUE(qeltest::WaitFor([&] { return value->GetLabel().Contains("\n") == w.broken; }))
            << value->GetLabel();
        EXPECT_TRUE(qeltest::WaitForIdle());
        EXPECT_EQ(unbroken(), profile);
        // Screen coordinates are used because the label and the page need not share a parent. The
        // label may end at the page's edge but not beyond it.
        EXPECT_LE(value->GetScreenRect().GetRight(), page->GetScreenRect().GetRight());
    }
    // The page and everything on it in a font three times the size, as the owners hand their font down: the same
    // width no longer holds the value on one line.
    const wxFont bigger = value->GetFont().Scaled(3.0F);
    page->SetFont(bigger);
    // Setting a font on a window does not change children that already exist, so each child is
    // given it here.
    for (wxWindow* child : page->GetChildren())
        child->SetFont(bigger);
    // The size is unchanged, so the toolkit would send no size event of its own. This one makes
    // the page fit its texts to the larger font, and it is handled before the next line, without
    // waiting.
    wxSizeEvent resized(page->GetSize(), page->GetId());
    resized.SetEventObject(page);
    page->GetEventHandler()->ProcessEvent(resized);
    EXPECT_TRUE(value->GetLabel().Contains("\n")) << value->GetLabel();
    EXPECT_EQ(unbroken(), profile);
}

TEST_F(ColorPanelWindowTest, BothPresetPagesNameACopyAlike)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    OpenPanel(session.manager.get(), PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    // One row for each preset page. The steps and the expected names are the same, so only the ids
    // differ.
    const struct {
        const char* name;
        int addButton;
        int choice;
    } pages[] = {
        { "colour adjustment", ColorAdjustmentId::AddPresetButton, ColorAdjustmentId::PresetChoice },
        { "colour management", ColorManagementId::AddPresetButton, ColorManagementId::PresetChoice },
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        // The name is new to this page, so it is created without a question. That also holds in
        // the second turn, where the answer is still No from the first one: had a question been
        // asked, a copy would now be selected.
        names = { "Fine" };
        Click(page.addButton);
        ASSERT_EQ("Fine", B::GetStringSelection(panel, page.choice, ""));
        // The taken name again, and No: the existing preset stays, a copy is created beside it.
        names = { "fine" };
        // Names are compared without regard to case, so "fine" counts as taken by "Fine". No keeps
        // the existing preset, and the new one gets the typed spelling with " Copy 1" added.
        answer = kPresetAnswerNo;
        Click(page.addButton);
        ASSERT_FALSE(questions.empty());
        EXPECT_TRUE(questions.back().Contains("\"fine Copy 1\"")) << questions.back();
        EXPECT_EQ("fine Copy 1", B::GetStringSelection(panel, page.choice, ""));
        // The search is case-sensitive, so it finds the first preset only if its own spelling was
        // kept.
        EXPECT_NE(wxNOT_FOUND, B::FindControl<wxChoice>(panel, page.choice)->FindString("Fine", true));
    }
}

TEST_F(ColorPanelWindowTest, ManagementPresetsAreCreatedRefusedKeptAndRemoved)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    ComGUIManager& server = *session.manager;
    OpenPanel(&server, PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    // Three factory presets after the placeholder; a locked one is suggested under a new name.
    ASSERT_EQ(4u, B::FindControl<wxChoice>(panel, ColorManagementId::PresetChoice)->GetCount());
    EXPECT_FALSE(B::IsEnabled(panel, ColorManagementId::RemovePresetButton));

    // The name of a locked preset: Yes refuses, the preset keeps its values.
    names = { "proofing" };
    Click(ColorManagementId::AddPresetButton);
    ASSERT_EQ(1u, suggested.size());
    // The number in the suggestion is the count of entries in the choice: the placeholder and
    // three factory presets make 4.
    EXPECT_EQ("Color Management 4", suggested[0]);
    // The flag is false while a factory preset is selected. The adjustment test sees it true when
    // a preset of the user's own is selected.
    EXPECT_FALSE(notes[0]);
    // Two dialogs came up: first the question whether to overwrite, answered with the default Yes,
    // then the refusal. The message repeats the name as it was typed, in lower case.
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(
        "proofing preset cannot be overwritten because you have selected the name of a default preset.", messages[0]);
    EXPECT_TRUE(questions[0].Contains("\"proofing Copy 1\""));

    // A new preset: created on the server with the page's values, chosen at once in the workflow ticket.
    Choose(panel, ColorManagementId::WorkingSpaceChoice, 1);
    names = { "Matte" };
    Click(ColorManagementId::AddPresetButton);
    const int matte
        = reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, ColorManagementId::PresetChoice, nullptr));
    // The ids 1 to 3 belong to the factory presets, so a new preset has to get a higher one.
    ASSERT_GT(matte, 3);
    EXPECT_EQ("Matte", B::GetStringSelection(panel, ColorManagementId::PresetChoice, ""));
    EXPECT_EQ("Matte", server.GetTicketString(kTicketKindColourManagementPreset, matte, "CMM/PresetName", ""));
    // The working space was switched to CMYK just before, and the new preset must hold the values
    // on the page, not those of the preset it was made from.
    EXPECT_EQ(0, server.GetTicketInt(kTicketKindColourManagementPreset, matte, "Workflow/ForceRGB", -7));
    // Written by adding the preset, without a Save in between.
    EXPECT_EQ(matte, server.GetTicketInt(kTicketKindWorkflow, 1, "CMM/PresetID", -7));
    const std::vector<std::string> presetWrites = Writes(18, matte);
    ASSERT_FALSE(presetWrites.empty());
    // The name is the first thing written to the new ticket.
    EXPECT_EQ("CMM/PresetName", presetWrites.front());
    EXPECT_TRUE(B::IsEnabled(panel, ColorManagementId::RemovePresetButton));

    // A job uses it: the removal is refused and names the job.
    const int job = session.CreateJob();
    server.SetTicketInt(kTicketKindJob, job, "CMM/PresetID", matte);
    Click(ColorManagementId::RemovePresetButton);
    ASSERT_EQ(2u, messages.size());
    // The space after the number is part of the text and has to be there for the strings to match.
    EXPECT_EQ(wxString::Format("Preset cannot be deleted as it is being used in JobId: %d ", job), messages[1]);
    EXPECT_EQ(matte, server.GetTicketInt(kTicketKindColourManagementPreset, matte, "General/ID", -7));

    // Unused: removed; the workflow ticket keeps its preset until the user saves.
    server.SetTicketInt(kTicketKindJob, job, "CMM/PresetID", 1);
    // Saves before the removal, so that the modified state seen below can only come from the
    // removal itself.
    panel->Save();
    Click(ColorManagementId::RemovePresetButton);
    // Still two messages: the removal went through without a refusal.
    EXPECT_EQ(2u, messages.size());
    EXPECT_EQ("No preset selected", B::GetStringSelection(panel, ColorManagementId::PresetChoice, ""));
    // The fallback value comes back because the preset's ticket no longer exists.
    EXPECT_EQ(-7, server.GetTicketInt(kTicketKindColourManagementPreset, matte, "General/ID", -7));
    // The workflow still names the removed preset, and the page counts as modified for that
    // reason. The save below replaces the id by -1, which stands for no preset.
    EXPECT_EQ(matte, server.GetTicketInt(kTicketKindWorkflow, 1, "CMM/PresetID", -7));
    EXPECT_TRUE(panel->IsModified());
    panel->Save();
    EXPECT_EQ(-1, server.GetTicketInt(kTicketKindWorkflow, 1, "CMM/PresetID", -7));

    // Reveal: nothing for the placeholder, the preset's ticket file otherwise.
    Click(ColorManagementId::RevealPresetButton);
    // The placeholder is selected after the removal, and it has no file that could be shown.
    EXPECT_TRUE(revealed.empty());
    ChooseData(panel, ColorManagementId::PresetChoice, 1);
    Click(ColorManagementId::RevealPresetButton);
    ASSERT_EQ(1u, revealed.size());
    EXPECT_TRUE(revealed[0].EndsWith("Tickets/CMP_0001.xml")) << revealed[0];
}

// The source tabs of the RGB, grayscale and multicolor profiles are made when first chosen. Until then they keep
// the values loaded and chosen by a preset, and a save writes the same values as with every tab shown.
TEST_F(ColorPanelWindowTest, SourceTabsNotChosenYetKeepAndSaveTheirValues)
{
    // Covers the profile and the intent of each of the four colour spaces, and the flags they
    // share. Together these are the values the source tabs edit.
    const char* const keys[] = { "CMM/ReferenceProfileCMYK", "CMM/ReferenceProfileRGB", "CMM/ReferenceProfileGray",
        "CMM/ReferenceProfileCLR6", "CMM/RenderIntentCMYK", "CMM/RenderIntentRGB", "CMM/RenderIntentGray",
        "CMM/RenderIntentCLR6", "CMM/BlackPointCompensation" };
    // The same steps run once with the tabs left untouched and once with each of them shown. The
    // results are collected in saved and compared with each other at the end.
    const struct {
        const char* name;
        bool chooseTabs;
    } cases[] = { { "tabs not chosen", false }, { "every tab chosen", true } };
    std::vector<std::vector<std::string>> saved;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each turn, so both start from the same factory values and the second
        // does not see what the first one saved.
        StandInSession session;
        ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
        ComGUIManager& server = *session.manager;
        OpenPanel(&server, PageMode::Preferences);
        ASSERT_EQ(0, panel->Load(1));
        auto* sources = B::FindControl<wxNotebook>(panel, ColorManagementId::SourceNotebook);
        ASSERT_NE(nullptr, sources);
        // Tab 0 is made at once, so the loop starts at 1. BuildAllTabs in OpenPanel fills the
        // outer notebook's tabs but leaves these inner pages empty.
        for (size_t space = 1; space < sources->GetPageCount(); ++space)
            EXPECT_TRUE(sources->GetPage(space)->GetChildren().empty()) << space;
        if (c.chooseTabs) {
            for (int space = 1; space < clPropertyColorManagement::kSpaceCount; ++space)
                ASSERT_NE(nullptr, SourcePage(space)->FindWindow(ColorManagementId::IntentChoice)) << space;
            SourcePage(0);
        }
        // Selects the "Photo" preset. In the first turn its values have to be kept although the
        // RGB, grayscale and multicolor tabs have no controls to hold them.
        panel->SelectProductTypePreset(100);
        ASSERT_TRUE(panel->IsModified());
        panel->Save();
        std::vector<std::string> values;
        for (const char* key : keys) {
            // The list mixes profile names with numbers, so each key is read both ways and joined
            // into one line of the form key=text/number. "?" and -7 mark a reading that found
            // nothing, and the key makes a failed comparison readable.
            values.push_back(key + std::string("=")
                + server.GetTicketString(kTicketKindWorkflow, 1, key, "?").ToStdString() + "/"
                + std::to_string(server.GetTicketInt(kTicketKindWorkflow, 1, key, -7)));
        }
        saved.push_back(values);
        // A tab chosen after the load shows the values it kept.
        EXPECT_EQ("AdobeRGB1998.icc", B::GetStringSelection(SourcePage(1), ColorManagementId::ProfileChoice, ""));
        // The group keeps the intent of space 1, RGB, by itself. The entry selected in the newly
        // made tab has to agree with it.
        EXPECT_EQ(panel->GetManagementGroup()->GetIntent(1),
            reinterpret_cast<intptr_t>(
                B::GetSelectedClientData(SourcePage(1), ColorManagementId::IntentChoice, nullptr)));
    }
    ASSERT_EQ(2u, saved.size());
    // Compared as a whole: a value lost because its tab had no controls shows up as a difference
    // in that key.
    EXPECT_EQ(saved[1], saved[0]);
}

TEST_F(ColorPanelWindowTest, ProductTypePresetIsShownAndSaved)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    ComGUIManager& server = *session.manager;
    OpenPanel(&server, PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    // The argument is the number of a product type, not of a preset. It leads to preset 1,
    // "Photo".
    panel->SelectProductTypePreset(100);
    EXPECT_EQ("Photo", B::GetStringSelection(panel, ColorManagementId::PresetChoice, ""));
    EXPECT_EQ("AdobeRGB1998.icc", B::GetStringSelection(SourcePage(1), ColorManagementId::ProfileChoice, ""));
    ASSERT_TRUE(panel->IsModified());
    panel->Save();
    EXPECT_EQ(1, server.GetTicketInt(kTicketKindWorkflow, 1, "CMM/PresetID", -7));
    // The save also puts the preset's name into the workflow ticket, not just its id.
    EXPECT_EQ("Photo", server.GetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", ""));
}

TEST_F(ColorPanelWindowTest, RefusedPresetCreationWritesNothing)
{
    // A manager without a server connection, so the creation of a preset cannot succeed.
    ComGUIManager offline(nullptr);
    OpenPanel(&offline, PageMode::Preferences);
    // The result is not checked, since there is no server to load from. The call only brings the
    // page into its usual state.
    panel->Load(1);
    names = { "Anything" };
    Click(ColorManagementId::AddPresetButton);
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ("The server did not create the preset.", messages[0]);
    // The name must not turn up in the choice either, or the page would offer a preset that does
    // not exist.
    EXPECT_EQ(wxNOT_FOUND, B::FindControl<wxChoice>(panel, ColorManagementId::PresetChoice)->FindString("Anything"));
    // The first dialog used up the queued name, so it is queued again for the other page.
    names = { "Anything" };
    Click(ColorAdjustmentId::AddPresetButton);
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(wxNOT_FOUND, B::FindControl<wxChoice>(panel, ColorAdjustmentId::PresetChoice)->FindString("Anything"));
}

TEST_F(ColorPanelWindowTest, AdjustmentFollowsTheImageTypeAndReachesThePreview)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    ComGUIManager& server = *session.manager;
    const int job = session.CreateJob();
    // 5 makes this a CMYK job. The ticket is filled before the load with a red value that does not
    // suit such a job and a cyan value that does, so the page has to tell them apart.
    server.SetTicketInt(kTicketKindJob, job, "Input/Photometric", 5);
    server.SetTicketInt(kTicketKindJob, job, "ColorAdjustment/Correction/Red", 40);
    server.SetTicketInt(kTicketKindJob, job, "ColorAdjustment/Correction/Cyan", 12);
    OpenPanel(&server, PageMode::Job);
    ASSERT_EQ(0, panel->Load(job));
    EXPECT_EQ(12, B::GetSliderValue(panel, ColorAdjustmentId::CyanSlider, -1));
    EXPECT_EQ("12", B::GetTextValue(panel, ColorAdjustmentId::CyanField, ""));
    // A CMYK job: the RGB rows are off and show 0.
    EXPECT_EQ(0, B::GetSliderValue(panel, ColorAdjustmentId::RedSlider, -1));
    EXPECT_FALSE(B::IsEnabled(panel, ColorAdjustmentId::RedSlider));
    EXPECT_TRUE(B::IsEnabled(panel, ColorAdjustmentId::CyanSlider));
    EXPECT_TRUE(B::IsEnabled(panel, ColorAdjustmentId::SaturationSlider));

    auto* brightness = B::FindControl<wxSlider>(panel, ColorAdjustmentId::BrightnessSlider);
    brightness->SetValue(30);
    // The page reacts to the release of the slider. The handler expects a scroll event, hence the
    // explicit event type.
    Fire<wxScrollEvent>(brightness, wxEVT_SCROLL_THUMBRELEASE);
    EXPECT_EQ("30", B::GetTextValue(panel, ColorAdjustmentId::BrightnessField, ""));
    ASSERT_FALSE(preview.changed.empty());
    // Two ids are involved: the preview is told the id of the number field, while the list of
    // modified controls names the slider, whichever of the two the user moved.
    EXPECT_EQ(ColorAdjustmentId::BrightnessField, preview.changed.back());
    EXPECT_EQ(std::vector<int> { ColorAdjustmentId::BrightnessSlider }, panel->GetAdjustmentGroup()->GetModifiedIds());

    auto* contrast = B::FindControl<wxTextCtrl>(panel, ColorAdjustmentId::ContrastField);
    // ChangeValue sends no text event, unlike SetValue, so the handler runs just once, through
    // Fire. The 250 is cut to the upper limit of 100, and field and slider both have to show that.
    contrast->ChangeValue("250");
    Fire(contrast, wxEVT_TEXT);
    EXPECT_EQ("100", B::GetTextValue(panel, ColorAdjustmentId::ContrastField, ""));
    EXPECT_EQ(100, B::GetSliderValue(panel, ColorAdjustmentId::ContrastSlider, 0));

    // The start values are ones the call must replace, so a call that fills in nothing fails the
    // checks.
    bool active = false;
    int values[kAdjustmentValueCount] = {};
    int photometric = -1;
    panel->GetAdjustmentValues(active, values, photometric);
    EXPECT_TRUE(active);
    // The values come in a fixed order, in which index 7 is brightness and 8 is contrast. They
    // include changes that have not been saved yet.
    EXPECT_EQ(30, values[7]);
    EXPECT_EQ(100, values[8]);
    EXPECT_EQ(5, photometric);

    panel->Save();
    EXPECT_EQ(30, server.GetTicketInt(kTicketKindJob, job, "ColorAdjustment/Brightness", -7));
    EXPECT_EQ(100, server.GetTicketInt(kTicketKindJob, job, "ColorAdjustment/Contrast", -7));
    EXPECT_TRUE(server.GetTicketBool(kTicketKindJob, job, "ColorAdjustment/Active", false));
    const std::vector<std::string> writes = Writes(3, job);
    const size_t activeAt = Position(writes, "ColorAdjustment/Active");
    ASSERT_NE(std::string::npos, activeAt);
    // The switch that turns the adjustment on comes before the values, and the values keep the
    // order of the page.
    EXPECT_LT(activeAt, Position(writes, "ColorAdjustment/Brightness"));
    EXPECT_LT(Position(writes, "ColorAdjustment/Brightness"), Position(writes, "ColorAdjustment/Contrast"));
    // The red value the CMYK job may not carry was not written back.
    EXPECT_EQ(std::string::npos, Position(writes, "ColorAdjustment/Correction/Red", activeAt));

    // A job with spot colours: the whole page is off.
    server.SetTicketInt(kTicketKindJob, job, "Input/HasSpotColors", 1);
    ASSERT_EQ(0, panel->Load(job));
    EXPECT_FALSE(B::IsEnabled(panel, ColorAdjustmentId::BrightnessSlider));
    EXPECT_FALSE(panel->GetAdjustmentGroup()->IsActive());

    notebook->SetSelection(2);
    ShowFrame();
    Screenshot("ColorPanel-Adjustment");
}

TEST_F(ColorPanelWindowTest, SpotColourPageWarningColourAndPresetFiles)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    ComGUIManager& server = *session.manager;
    OpenPanel(&server, PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    clPropertyColorSpotColors* spot = panel->GetSpotColorGroup();
    ASSERT_NE(nullptr, spot);
    // The stored number identifies the separation setting, independent of its place in the list.
    EXPECT_EQ(2, reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, SpotColorsId::SeparationChoice, nullptr)));
    EXPECT_EQ("50", B::GetTextValue(panel, SpotColorsId::MagentaField, ""));
    EXPECT_EQ("None", B::GetStringSelection(panel, SpotColorsId::PresetChoice, ""));
    // The colour fields are off while the replacement of spot colours is switched off. Ticking the
    // box below turns them on.
    EXPECT_FALSE(B::IsEnabled(panel, SpotColorsId::CyanField));

    auto* replace = B::FindControl<wxCheckBox>(panel, SpotColorsId::ReplaceCheck);
    replace->SetValue(true);
    Fire(replace, wxEVT_CHECKBOX);
    EXPECT_TRUE(B::IsEnabled(panel, SpotColorsId::CyanField));
    auto* cyan = B::FindControl<wxTextCtrl>(panel, SpotColorsId::CyanField);
    cyan->ChangeValue("250");
    Fire(cyan, wxEVT_TEXT);
    EXPECT_EQ("100", B::GetTextValue(panel, SpotColorsId::CyanField, ""));
    // The expected colour uses cyan 100, cut from 250, magenta 50 as shown above, yellow 100 and
    // black 0. It shows that the preview colour is made from the limited value, not from the typed
    // one.
    EXPECT_EQ(clPropertyColorSpotColors::WarningColour(100, 50, 100, 0), spot->GetWarningColour());
    panel->Save();
    EXPECT_TRUE(server.GetTicketBool(kTicketKindWorkflow, 1, "Workflow/ReplaceSpotAction", false));
    EXPECT_EQ(100, server.GetTicketInt(kTicketKindWorkflow, 1, "Workflow/DefaultSpotColorValue/Cyan", -7));
    const std::vector<std::string> writes = Writes(2, 1);
    EXPECT_LT(Position(writes, "Workflow/ReplaceSpotAction"), Position(writes, "Workflow/DefaultSpotColorValue/Cyan"));
    // The separation setting was not touched, so the save leaves it out.
    EXPECT_EQ(std::string::npos, Position(writes, "Workflow/UseInRIPSeparations"));

    // A preset file: written into the server's folder, listed in the choice and in the server's list.
    auto* grid = B::FindControl<wxSpotGrid>(panel, SpotColorsId::Grid);
    ASSERT_NE(nullptr, grid);
    SpotColorEntryArray table;
    SpotColorEntry gold;
    gold.name = "Gold";
    gold.type = kSpotCmyk;
    gold.cmyk[1] = 20;
    gold.cmyk[2] = 80;
    table.Add(gold);
    // The table is put into the grid directly, without clicking through cells; the test is about
    // the file made from it.
    grid->FillFromList(table, wxArrayString(), wxArrayInt(), false);
    names = { "Vivid" };
    // The name comes from the dialog hook, and the extension is added to it: "Vivid" becomes
    // "Vivid.bct".
    EXPECT_EQ(clPropertyColorSpotColors::FileSave::Saved, spot->SavePresetFile(true));
    EXPECT_EQ("Vivid.bct", B::GetStringSelection(panel, SpotColorsId::PresetChoice, ""));
    const wxString folder = server.GetTicketString(kTicketKindSystem, 0, "System/Folders/SpotcolorTable", "");
    EXPECT_TRUE(wxFileExists(folder + "/Vivid.bct"));
    wxArrayString listed;
    // The list of files is read from system ticket 1, while the folder's path above comes from
    // ticket 0.
    server.GetTicketStringArray(kTicketKindSystem, 1, "System/SpotcolorTable", listed);
    ASSERT_EQ(1u, listed.GetCount());
    EXPECT_TRUE(listed[0].EndsWith("Vivid.bct"));
    SpotColorEntryArray read;
    SpotColorLibrary library;
    // Read back with the library that loads such files, so the content is checked and not just
    // that a file exists.
    library.LoadEntries((folder + "/Vivid.bct").utf8_str(), read);
    ASSERT_EQ(1u, read.GetCount());
    EXPECT_EQ("Gold", read[0].name);

    // The same name again: No writes a copy under a free name.
    names = { "vivid" };
    // "vivid" differs from the existing name in case only and counts as taken. The answer No has
    // to leave "Vivid.bct" alone and write the copy beside it.
    answer = kPresetAnswerNo;
    EXPECT_EQ(clPropertyColorSpotColors::FileSave::Saved, spot->SavePresetFile(true));
    EXPECT_TRUE(questions.back().Contains("\"vivid Copy 1\""));
    EXPECT_TRUE(wxFileExists(folder + "/vivid Copy 1.bct"));

    // A table that cannot be written: the user is told and the table stays changed.
    grid->SetModified(true);
    server.SetTicketString(kTicketKindSystem, 0, "System/Folders/SpotcolorTable", folder + "/missing/deeper");
    names = { "Lost" };
    const size_t before = messages.size();
    panel->Save();
    // Exactly one message for one failure. The count taken before the save keeps earlier messages
    // out of it.
    ASSERT_EQ(before + 1, messages.size());
    EXPECT_EQ("The spot color preset could not be written.", messages.back());
    EXPECT_TRUE(panel->IsSpotColorTableChanged());
    EXPECT_FALSE(wxFileExists(folder + "/missing/deeper/Lost.bct"));

    // A name with a path in it never leaves the folder.
    server.SetTicketString(kTicketKindSystem, 0, "System/Folders/SpotcolorTable", folder);
    names = { "../Escape" };
    EXPECT_EQ(clPropertyColorSpotColors::FileSave::Failed, spot->SavePresetFile(true));
    EXPECT_FALSE(wxFileExists(folder + "/../Escape.bct"));

    notebook->SetSelection(1);
    ShowFrame();
    Screenshot("ColorPanel-SpotColors");
}

TEST_F(ColorPanelWindowTest, PackageGrayscaleFilesComeOnlyFromTheIncomingFolder)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    ComGUIManager& server = *session.manager;
    // Package files arrive in the first folder, and the files the page can choose from lie in the
    // second.
    const wxString incoming = server.GetTicketString(kTicketKindSystem, 0, "System/Folders/RemoteIn", "");
    const wxString visual = server.GetTicketString(kTicketKindSystem, 0, "System/Folders/Linearisation/Visual", "");
    ASSERT_FALSE(incoming.empty());
    ASSERT_FALSE(visual.empty());
    ASSERT_TRUE(wxFileName::Mkdir(incoming + "/pkg", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(visual, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    for (const char* name : { "/pkg/custom.3cc", "/outside.3cc" }) {
        // The stream is a temporary object, so the file is closed and complete at the end of the
        // statement. The text is only a filler.
        std::ofstream(std::string((incoming + name).utf8_str())) << "curve";
    }
    const int job = session.CreateJob();
    wxArrayString files;
    // Only the first entry may be taken. The others are a path that climbs out of the folder with
    // "..", a full path not written with the folder variable, a name containing a tab character,
    // and a file with another extension.
    files.Add("$(REMOTE_IN)/pkg/custom.3cc");
    files.Add("$(REMOTE_IN)/pkg/../../../outside.3cc");
    files.Add(incoming + "/outside.3cc");
    files.Add("$(REMOTE_IN)/pkg/tab\there.3cc");
    files.Add("$(REMOTE_IN)/pkg/notes.txt");
    ASSERT_TRUE(server.SetTicketStringArray(kTicketKindJob, job, "Remote/FilesInPackage", files));
    OpenPanel(&server, PageMode::Job);
    // Loading the job is what picks up the package's files, so the list had to be in the ticket
    // before this.
    ASSERT_EQ(0, panel->Load(job));

    const wxArrayString& lab = panel->GetManagementGroup()->GetLabProfiles();
    EXPECT_NE(wxNOT_FOUND, lab.Index("custom.3cc"));
    EXPECT_EQ(wxNOT_FOUND, lab.Index("outside.3cc"));
    EXPECT_EQ(wxNOT_FOUND, lab.Index("tab\there.3cc"));
    EXPECT_EQ(wxNOT_FOUND, lab.Index("notes.txt"));
    // A file that is accepted is not just listed but copied into the folder of the visual curves.
    // The file that was refused must not be found there.
    EXPECT_TRUE(wxFileExists(visual + "/custom.3cc"));
    EXPECT_FALSE(wxFileExists(visual + "/outside.3cc"));
    EXPECT_NE(wxNOT_FOUND, B::FindControl<wxChoice>(panel, ColorManagementId::LabChoice)->FindString("custom.3cc"));
}

TEST_F(ColorPanelWindowTest, AdjustmentPresetsAreCreatedChosenOverwrittenAndKeptWhileUsed)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    ComGUIManager& server = *session.manager;
    OpenPanel(&server, PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    auto* contrast = B::FindControl<wxTextCtrl>(panel, ColorAdjustmentId::ContrastField);
    contrast->ChangeValue("25");
    Fire(contrast, wxEVT_TEXT);

    // "None" selected: the suggestion counts the entries.
    names = { "" };
    Click(ColorAdjustmentId::AddPresetButton);
    ASSERT_EQ(1u, suggested.size());
    EXPECT_EQ("Color Adjustment 1", suggested[0]);
    const int first
        = reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, ColorAdjustmentId::PresetChoice, nullptr));
    // Here 0 is a valid preset id, and -1 stands for no preset.
    ASSERT_GE(first, 0);
    EXPECT_EQ("Color Adjustment 1",
        server.GetTicketString(kTicketKindColourAdjustPreset, first, "ColorAdjustment/PresetName", ""));
    EXPECT_EQ(25, server.GetTicketInt(kTicketKindColourAdjustPreset, first, "ColorAdjustment/Contrast", -7));
    EXPECT_EQ(0, server.GetTicketInt(kTicketKindColourAdjustPreset, first, "ColorAdjustment/Brightness", -7));
    const std::vector<std::string> presetWrites = Writes(16, first);
    // One name and eleven values. A new preset gets the full set, zeros included, in a fixed order
    // that starts with cyan and ends with sharpen/blur.
    ASSERT_EQ(12u, presetWrites.size());
    EXPECT_EQ("ColorAdjustment/PresetName", presetWrites[0]);
    EXPECT_EQ("ColorAdjustment/Correction/Cyan", presetWrites[1]);
    EXPECT_EQ("ColorAdjustment/SharpenBlur", presetWrites[11]);
    panel->Save();
    EXPECT_EQ(first, server.GetTicketInt(kTicketKindWorkflow, 1, "ColorAdjustment/PresetID", -7));

    // A change shows the warning; "Reset" puts the preset's values back.
    contrast->ChangeValue("60");
    Fire(contrast, wxEVT_TEXT);
    EXPECT_TRUE(panel->GetAdjustmentGroup()->IsWarningShown());
    // 60 had not been saved to the preset, so the reset goes back to its 25, and with the values
    // equal again the warning goes away.
    Click(ColorAdjustmentId::ResetButton);
    EXPECT_EQ("25", B::GetTextValue(panel, ColorAdjustmentId::ContrastField, ""));
    EXPECT_FALSE(panel->GetAdjustmentGroup()->IsWarningShown());

    // Overwriting the preset the workflow names: the preset takes every value, the workflow the changed ones.
    contrast->ChangeValue("40");
    Fire(contrast, wxEVT_TEXT);
    // Written in capitals to show that the existing preset is found regardless of case. After the
    // overwrite it still has its old spelling.
    names = { "COLOR ADJUSTMENT 1" };
    answer = kPresetAnswerYes;
    Click(ColorAdjustmentId::AddPresetButton);
    EXPECT_TRUE(notes.back());
    EXPECT_TRUE(questions.back().Contains("\"COLOR ADJUSTMENT 1 Copy 1\""));
    EXPECT_EQ(40, server.GetTicketInt(kTicketKindColourAdjustPreset, first, "ColorAdjustment/Contrast", -7));
    EXPECT_EQ("Color Adjustment 1",
        server.GetTicketString(kTicketKindColourAdjustPreset, first, "ColorAdjustment/PresetName", ""));
    // No Save was called: overwriting the preset the workflow uses writes the changed contrast to
    // the workflow at once.
    EXPECT_EQ(40, server.GetTicketInt(kTicketKindWorkflow, 1, "ColorAdjustment/Contrast", -7));

    // A job uses it: not removed, the job is named; then unused: removed and the values go to 0.
    const int job = session.CreateJob();
    server.SetTicketInt(kTicketKindJob, job, "ColorAdjustment/PresetID", first);
    // With Yes as the answer, the preset can only survive because a job uses it.
    answer = kPresetAnswerYes;
    Click(ColorAdjustmentId::RemovePresetButton);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(wxString::Format("Preset cannot be deleted as it is being used in JobId: %d ", job), messages.back());
    EXPECT_EQ(first, server.GetTicketInt(kTicketKindColourAdjustPreset, first, "General/ID", -7));
    server.SetTicketInt(kTicketKindJob, job, "ColorAdjustment/PresetID", -1);
    // The job now names no preset, so the same click removes it. The page falls back to "None" and
    // sets its values to 0, and the save below carries both into the workflow.
    Click(ColorAdjustmentId::RemovePresetButton);
    EXPECT_EQ(-7, server.GetTicketInt(kTicketKindColourAdjustPreset, first, "General/ID", -7));
    EXPECT_EQ("None", B::GetStringSelection(panel, ColorAdjustmentId::PresetChoice, ""));
    EXPECT_EQ(0, B::GetSliderValue(panel, ColorAdjustmentId::ContrastSlider, -1));
    panel->Save();
    EXPECT_EQ(-1, server.GetTicketInt(kTicketKindWorkflow, 1, "ColorAdjustment/PresetID", -7));
    EXPECT_EQ(0, server.GetTicketInt(kTicketKindWorkflow, 1, "ColorAdjustment/Contrast", -7));
}

// Pressing "-" on a preset a job uses, or answering No, changes nothing: the page has nothing to save.
TEST_F(ColorPanelWindowTest, AnAdjustmentPresetNotRemovedLeavesNothingToSave)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    ComGUIManager& server = *session.manager;
    OpenPanel(&server, PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    names = { "Kept" };
    Click(ColorAdjustmentId::AddPresetButton);
    const int preset
        = reinterpret_cast<intptr_t>(B::GetSelectedClientData(panel, ColorAdjustmentId::PresetChoice, nullptr));
    ASSERT_GE(preset, 0);
    // Saved and loaded again, so the page starts unmodified. Otherwise the checks in the loop
    // could not tell whether the click on the button had changed anything.
    panel->Save();
    ASSERT_EQ(0, panel->Load(1));
    ASSERT_FALSE(panel->IsModified());
    const int job = session.CreateJob();
    server.SetTicketInt(kTicketKindJob, job, "ColorAdjustment/PresetID", preset);

    struct Case {
        const char* name;
        int answer;
    };
    for (const Case& step :
        { Case { "a job uses the preset", kPresetAnswerYes }, Case { "answered No", kPresetAnswerNo } }) {
        SCOPED_TRACE(step.name);
        // The job uses the preset in both turns. The first has the answer Yes and is stopped by
        // the job, the second has the answer No.
        answer = step.answer;
        Click(ColorAdjustmentId::RemovePresetButton);
        EXPECT_EQ(preset, server.GetTicketInt(kTicketKindColourAdjustPreset, preset, "General/ID", -7));
        EXPECT_EQ("Kept", B::GetStringSelection(panel, ColorAdjustmentId::PresetChoice, ""));
        // Deselecting the preset before the removal is certain would leave the page modified, and
        // a later save would write a change the user did not make.
        EXPECT_FALSE(panel->IsModified()) << "nothing changed, yet the page has something to save";
    }
}

namespace {

// The current curve's points as the grid shows them: (in %, out %).
std::vector<std::pair<int, int>> GridPoints(wxWindow* panel)
{
    // Stays empty when the grid is not found, which then fails the comparison in the test instead
    // of crashing.
    std::vector<std::pair<int, int>> points;
    auto* grid = B::FindControl<wxGrid>(panel, GradationId::PointGrid);
    if (!grid)
        return points;
    // The points fill the rows from the top without gaps, so the first empty In cell ends them.
    // The straight curve fills rows 0 and 1, and the empty row 2 stops the loop with (0, 0) and
    // (100, 100). The row count is tested first, so no cell beyond the last row is read.
    for (int row = 0; row < grid->GetNumberRows() && !grid->GetCellValue(row, 0).empty(); ++row)
        points.emplace_back(B::StringToLong(grid->GetCellValue(row, 0)), B::StringToLong(grid->GetCellValue(row, 1)));
    return points;
}

} // namespace

TEST_F(ColorPanelWindowTest, GradationPresetsAreSavedChosenKeptWhileUsedAndRemoved)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    ComGUIManager& server = *session.manager;
    const wxString folder = server.GetTicketString(kTicketKindSystem, 0, "System/Folders/Linearisation/Visual", "");
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    // Only the manager is given; the other parts are null because this test does not need them.
    ServerCommands commands(nullptr, &server, nullptr, nullptr, nullptr);
    OpenPanel(&server, PageMode::Preferences);
    panel->SetServerCommands(&commands);
    ASSERT_EQ(0, panel->Load(1));
    clPropertyColorGradation* gradation = panel->GetGradationGroup();
    ASSERT_NE(nullptr, gradation);
    CVisualCorrectionControl* editor = gradation->Editor();
    ASSERT_NE(nullptr, editor);
    EXPECT_EQ("None", B::GetStringSelection(panel, GradationId::PresetChoice, ""));
    EXPECT_EQ("CMYK", B::GetStringSelection(panel, GradationId::ChannelChoice, ""));
    EXPECT_FALSE(B::IsEnabled(panel, GradationId::RemovePresetButton));
    EXPECT_FALSE(panel->IsModified());
    EXPECT_EQ((std::vector<std::pair<int, int>> { { 0, 0 }, { 100, 100 } }), GridPoints(panel));

    // A middle point typed into the first free row of the grid bends the curve.
    auto* grid = B::FindControl<wxGrid>(panel, GradationId::PointGrid);
    // Rows 0 and 1 hold the two end points, so row 2 is free. After the change the point is sorted
    // in by its In value and appears as index 1, between the ends.
    grid->SetCellValue(2, 0, "40");
    grid->SetCellValue(2, 1, "60");
    // Setting cells from code sends no cell event. It is sent here once both cells are filled, and
    // it goes to the grid's parent, where the change is handled.
    wxGridEvent changed(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, 2, 1);
    grid->GetParent()->GetEventHandler()->ProcessEvent(changed);
    const auto bent = GridPoints(panel);
    ASSERT_EQ(3u, bent.size());
    EXPECT_EQ(40, bent[1].first);
    EXPECT_EQ(60, bent[1].second);
    EXPECT_TRUE(panel->IsGradationChanged());

    // Saving the job properties offers the curves as a preset; the suggestion counts the choice's items.
    names = { "Soft" };
    // This save opens the name dialog because the curve was changed, so the name has to be queued
    // before it.
    panel->Save();
    ASSERT_EQ(1u, suggested.size());
    // Just "None" is in the choice, which makes the number 1. The suggestion carries the
    // extension, though a name typed without it is accepted too.
    EXPECT_EQ("Visual Correction 1.vcc", suggested[0]);
    EXPECT_TRUE(wxFileExists(folder + "/Soft.vcc"));
    EXPECT_EQ("Soft.vcc", B::GetStringSelection(panel, GradationId::PresetChoice, ""));
    EXPECT_FALSE(panel->IsGradationChanged());
    EXPECT_TRUE(B::IsEnabled(panel, GradationId::RemovePresetButton));
    wxArrayString listed;
    server.GetTicketStringArray(kTicketKindSystem, 1, "System/Linearisation/Visual", listed);
    ASSERT_EQ(1u, listed.GetCount());
    // The server's list holds the full path, while the workflow ticket further down names the same
    // file through the folder variable.
    EXPECT_EQ(folder + "/Soft.vcc", listed[0]);
    EXPECT_EQ(1, server.GetTicketInt(kTicketKindWorkflow, 1, "CMM/UseVisualCorrection", -7));
    EXPECT_EQ("$(LIN_VISUAL)/Soft.vcc", server.GetTicketString(kTicketKindWorkflow, 1, "CMM/VisualCorrection", ""));
    const std::vector<std::string> writes = Writes(2, 1);
    const size_t use = Position(writes, "CMM/UseVisualCorrection");
    ASSERT_NE(std::string::npos, use);
    // The file name has to be written after the switch of the same save, so the search begins
    // behind it.
    EXPECT_NE(std::string::npos, Position(writes, "CMM/VisualCorrection", use + 1));

    // Loading again shows the preset's curve.
    ASSERT_EQ(0, panel->Load(1));
    EXPECT_EQ("Soft.vcc", B::GetStringSelection(panel, GradationId::PresetChoice, ""));
    // The file stores the points exactly enough that the curve loaded from it equals the one typed
    // in.
    EXPECT_EQ(bent, GridPoints(panel));
    EXPECT_FALSE(panel->IsModified());

    // The same name in another case: No writes a copy beside it, the original stays.
    names = { "SOFT" };
    answer = kPresetAnswerNo;
    Click(GradationId::AddPresetButton);
    ASSERT_FALSE(questions.empty());
    EXPECT_TRUE(questions.back().Contains("\"SOFT Copy 1\"")) << questions.back();
    EXPECT_TRUE(wxFileExists(folder + "/SOFT Copy 1.vcc"));
    EXPECT_EQ("SOFT Copy 1.vcc", B::GetStringSelection(panel, GradationId::PresetChoice, ""));
    // Yes overwrites: no new file, no new list entry.
    names = { "soft.vcc" };
    // The name is typed with its extension and in lower case, and still has to be recognised as
    // "Soft.vcc". A second extension or a further file would raise the counts below.
    answer = kPresetAnswerYes;
    Click(GradationId::AddPresetButton);
    server.GetTicketStringArray(kTicketKindSystem, 1, "System/Linearisation/Visual", listed);
    EXPECT_EQ(2u, listed.GetCount());
    // "None", "Soft.vcc" and "SOFT Copy 1.vcc".
    EXPECT_EQ(3u, B::FindControl<wxChoice>(panel, GradationId::PresetChoice)->GetCount());

    // Reveal shows the selected file.
    Choose(panel, GradationId::PresetChoice, 1);
    Click(GradationId::RevealPresetButton);
    ASSERT_FALSE(revealed.empty());
    EXPECT_EQ(folder + "/Soft.vcc", revealed.back());

    // A file that cannot be written: the user is told and the curves stay changed.
    auto* slider = B::FindControl<wxSlider>(panel, GradationId::ChangeSlider);
    slider->SetValue(40);
    Fire(slider, wxEVT_SLIDER);
    EXPECT_EQ("40", B::GetTextValue(panel, GradationId::ChangeField, ""));
    EXPECT_TRUE(panel->IsGradationChanged());
    // Points the folder at a path that does not exist, so the file cannot be written. It is set
    // right again afterwards, so that the refusal of the next name cannot be blamed on the folder.
    server.SetTicketString(kTicketKindSystem, 0, "System/Folders/Linearisation/Visual", folder + "/missing/deeper");
    names = { "Lost" };
    const size_t before = messages.size();
    panel->Save();
    ASSERT_EQ(before + 1, messages.size());
    EXPECT_EQ("The gradation preset could not be written.", messages.back());
    EXPECT_TRUE(panel->IsGradationChanged());
    EXPECT_FALSE(wxFileExists(folder + "/missing/deeper/Lost.vcc"));
    server.SetTicketString(kTicketKindSystem, 0, "System/Folders/Linearisation/Visual", folder);
    // A name with a path in it never leaves the folder.
    names = { "../Escape" };
    EXPECT_EQ(clPropertyColorGradation::FileSave::Failed, gradation->SavePresetFile());
    EXPECT_FALSE(wxFileExists(folder + "/../Escape.vcc"));

    // A job of the first workflow uses "Soft.vcc": not removed, the job is named.
    ASSERT_EQ(0, panel->Load(1));
    ASSERT_EQ("Soft.vcc", B::GetStringSelection(panel, GradationId::PresetChoice, ""));
    const int job = session.CreateJob();
    // The job names the file through the folder variable, the same way the workflow does. It
    // counts as a user of the preset only together with the workflow id on the next line.
    server.SetTicketString(kTicketKindJob, job, "CMM/VisualCorrection", "$(LIN_VISUAL)/Soft.vcc");
    server.SetTicketInt(kTicketKindJob, job, "Job/Identification/WorkflowID", 1);
    Click(GradationId::RemovePresetButton);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(
        wxString::Format("Gradation preset is used by the jobs with the following IDs: %d ", job), messages.back());
    EXPECT_TRUE(wxFileExists(folder + "/Soft.vcc"));

    // Of another workflow it does not count: removed after the question, and the workflow forgets it.
    server.SetTicketInt(kTicketKindJob, job, "Job/Identification/WorkflowID", 2);
    // The count is taken first, so that exactly one new question is proved. The answer is still
    // Yes from the overwrite above.
    const size_t asked = questions.size();
    Click(GradationId::RemovePresetButton);
    ASSERT_EQ(asked + 1, questions.size());
    EXPECT_EQ("Are you sure you want to delete the selected gradation preset?", questions.back());
    EXPECT_FALSE(wxFileExists(folder + "/Soft.vcc"));
    // The workflow is cleared by the removal itself, with no Save in between, so it does not go on
    // naming a deleted file. The management presets differ here: their id stays until the save.
    EXPECT_EQ(0, server.GetTicketInt(kTicketKindWorkflow, 1, "CMM/UseVisualCorrection", -7));
    EXPECT_EQ("", server.GetTicketString(kTicketKindWorkflow, 1, "CMM/VisualCorrection", "x"));
    EXPECT_FALSE(panel->IsGradationChanged());

    // A ticket naming a file the server does not list: "None", straight curves, channel CMYK.
    server.SetTicketString(kTicketKindWorkflow, 1, "CMM/VisualCorrection", "$(LIN_VISUAL)/Gone.vcc");
    ASSERT_EQ(0, panel->Load(1));
    EXPECT_EQ("None", B::GetStringSelection(panel, GradationId::PresetChoice, ""));
    EXPECT_EQ("CMYK", B::GetStringSelection(panel, GradationId::ChannelChoice, ""));
    EXPECT_EQ((std::vector<std::pair<int, int>> { { 0, 0 }, { 100, 100 } }), GridPoints(panel));
    EXPECT_FALSE(B::IsEnabled(panel, GradationId::RemovePresetButton));
    // Saving an unchanged page writes no gradation value.
    const size_t writesBefore = Writes(2, 1).size();
    panel->Save();
    EXPECT_EQ(writesBefore, Writes(2, 1).size());
}

TEST_F(ColorPanelWindowTest, GradationGlobalChangeClampsAndRemembersEachMode)
{
    StandInSession session;
    OpenWorkflowGradation(session);
    // A fatal failure inside the helper does not end this test, and the code below uses the panel.
    ASSERT_FALSE(HasFatalFailure());
    auto* field = B::FindControl<wxTextCtrl>(panel, GradationId::ChangeField);
    auto* slider = B::FindControl<wxSlider>(panel, GradationId::ChangeSlider);
    ASSERT_NE(nullptr, field);
    ASSERT_NE(nullptr, slider);
    // Plays typing into the field: the text is put in silently and then announced with one event.
    const auto type = [&](const char* text) {
        field->ChangeValue(text);
        Fire(field, wxEVT_TEXT);
    };

    // The field accepts -100 to 100 in gamma mode. A value outside is cut to the nearer limit, and
    // the slider follows.
    type("150");
    EXPECT_EQ("100", field->GetValue());
    EXPECT_EQ(100, slider->GetValue());
    type("-150");
    EXPECT_EQ("-100", field->GetValue());
    // A gamma change gives the straight curve a middle point so that it can bend: 0.3 lowers it to 70 %.
    type("60");
    // The middle point lies at 50 and comes down to 50 * 0.7 = 35. The changes to 100 and -100
    // before it leave no trace: each value is applied to the curve as it was before the global
    // change, not to the last result.
    const auto bent = GridPoints(panel);
    ASSERT_EQ(3u, bent.size());
    EXPECT_EQ(50, bent[1].first);
    EXPECT_EQ(35, bent[1].second);
    EXPECT_TRUE(panel->IsGradationChanged());
    EXPECT_EQ(
        "Note that these changes are merged into the gradation curve", B::GetLabel(panel, GradationId::ChangeNote, ""));

    auto* linear = B::FindControl<wxRadioButton>(panel, GradationId::LinearRadio);
    auto* gamma = B::FindControl<wxRadioButton>(panel, GradationId::GammaRadio);
    linear->SetValue(true);
    // Selecting a radio button from code sends no event, so the change of mode has to be
    // announced.
    Fire(linear, wxEVT_RADIOBUTTON);
    EXPECT_EQ(1, panel->GetGradationGroup()->GetChangeMode());
    // The linear mode runs from 0 and not from -100. The slider's minimum and the label at its
    // start both have to change, and -5 is now cut to 0.
    EXPECT_EQ(0, slider->GetMin());
    EXPECT_EQ("0", B::GetLabel(panel, GradationId::SliderStartLabel, ""));
    type("-5");
    EXPECT_EQ("0", field->GetValue());
    type("30");
    // Each mode keeps its own value: gamma returns with the 60 typed earlier, and linear with its
    // 30 after that.
    gamma->SetValue(true);
    Fire(gamma, wxEVT_RADIOBUTTON);
    EXPECT_EQ(60, slider->GetValue());
    EXPECT_EQ("60", field->GetValue());
    linear->SetValue(true);
    Fire(linear, wxEVT_RADIOBUTTON);
    EXPECT_EQ(30, slider->GetValue());
    EXPECT_EQ("30", field->GetValue());

    // Reset of the global change: Gamma at 0 and the straight curve back.
    Click(GradationId::ChangeResetButton);
    EXPECT_TRUE(gamma->GetValue());
    EXPECT_EQ(0, slider->GetValue());
    EXPECT_EQ("0", field->GetValue());
    EXPECT_EQ("", B::GetLabel(panel, GradationId::ChangeNote, "x"));
    // Compares In with Out point by point, so it holds whether or not the middle point added by
    // the gamma change is still there.
    for (const auto& point : GridPoints(panel))
        EXPECT_EQ(point.first, point.second);

    // A curve to look at: bent by a gamma change, shown in the CMYK channel.
    type("-40");
    notebook->SetSelection(3);
    ShowFrame();
    Screenshot("ColorPanel-Gradation");
}

TEST_F(ColorPanelWindowTest, GradationGridOpensItsEditorOnALeftClick)
{
    StandInSession session;
    OpenWorkflowGradation(session);
    ASSERT_FALSE(HasFatalFailure());
    // Real mouse clicks follow, so the gradation tab must be in front and the frame on screen.
    notebook->SetSelection(3);
    ShowFrame();
    auto* grid = B::FindControl<GridHelper>(panel, GradationId::PointGrid);
    ASSERT_NE(nullptr, grid);
    ASSERT_EQ((std::vector<std::pair<int, int>> { { 0, 0 }, { 100, 100 } }), GridPoints(panel));
    const auto clickCell = [&](int row, int column) {
        // The cell's rectangle is in the coordinates of the whole grid. It is first shifted by the
        // scroll position, then its centre is turned into a screen position, since the click is
        // aimed at the screen.
        wxRect cell = grid->CellToRect(row, column);
        cell.SetPosition(grid->CalcScrolledPosition(cell.GetPosition()));
        ClickAt(grid->GetGridWindow()->ClientToScreen(cell.GetPosition() + cell.GetSize() / 2));
    };
    // The edit control may not exist before the first cell is opened, so null counts as not shown.
    const auto editorShown = [&] { return grid->GetEditControl() && grid->GetEditControl()->IsShown(); };

    struct Refused {
        const char* name;
        int row;
        int column;
    };
    // With two points the rows 0 and 1 are taken and row 2 is the one for a new point. The In
    // values of the two ends are fixed, and row 3 lies beyond the row that accepts input.
    const Refused refused[] = { { "In of the first point", 0, 0 }, { "In of the last point", 1, 0 },
        { "a row after the new-point row", 3, 1 } };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        clickCell(r.row, r.column);
        EXPECT_FALSE(editorShown());
    }

    // The Out of the last point: the editor opens over the cell with its text, the caret at the end.
    clickCell(1, 1);
    // The editor appears while events are processed, so the test keeps them running until it is
    // there.
    ASSERT_TRUE(qeltest::SpinUntil(editorShown));
    clGridEdit* editor = grid->GetEditControl();
    EXPECT_EQ("100", editor->GetValue());
    EXPECT_EQ(1, grid->GetGridCursorRow());
    EXPECT_EQ(1, grid->GetGridCursorCol());
    Screenshot("ColorPanel-GradationGridEditor");
    // Puts the text into the open editor, then confirms it with Return, as a user would. The point
    // must not change before the editor has closed.
    editor->ChangeValue("80");
    Key(WXK_RETURN);
    EXPECT_TRUE(qeltest::SpinUntil([&] { return !editorShown(); }));
    // Only the Out value of the last point changes. Its In value stays at 100.
    EXPECT_EQ((std::vector<std::pair<int, int>> { { 0, 0 }, { 100, 80 } }), GridPoints(panel));
    EXPECT_TRUE(panel->IsGradationChanged());

    // The row after the last point takes a new point.
    clickCell(2, 0);
    ASSERT_TRUE(qeltest::SpinUntil(editorShown));
    EXPECT_EQ("", grid->GetEditControl()->GetValue());
}

TEST_F(ColorPanelWindowTest, SpotColourPageIsOffWhileTheSingleSelectedJobIsACollection)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
    const int job = session.CreateJob();
    OpenPanel(session.manager.get(), PageMode::Job);
    bool collectionSelected = false;
    // The query is static, so it applies to the whole class and not just to this panel. It reads
    // the local flag by reference, which lets the test switch the answer without installing a new
    // query.
    clPropertyColorSpotColors::SetSelectedCollectionQuery([&collectionSelected] { return collectionSelected; });

    ASSERT_EQ(0, panel->Load(job));
    EXPECT_TRUE(B::IsEnabled(panel, SpotColorsId::SeparationChoice));
    EXPECT_TRUE(B::IsEnabled(panel, SpotColorsId::Grid));

    collectionSelected = true;
    // Changing the flag alone does nothing to the page, so the same job is loaded again for the
    // new answer to take effect.
    ASSERT_EQ(0, panel->Load(job));
    EXPECT_FALSE(B::IsEnabled(panel, SpotColorsId::SeparationChoice));
    EXPECT_FALSE(B::IsEnabled(panel, SpotColorsId::Grid));
    EXPECT_FALSE(B::IsEnabled(panel, SpotColorsId::PresetChoice));

    // The next job shown with a plain selection is editable again.
    collectionSelected = false;
    ASSERT_EQ(0, panel->Load(job));
    EXPECT_TRUE(B::IsEnabled(panel, SpotColorsId::SeparationChoice));
    // Removes the query before the local flag it refers to goes away, and so that later tests do
    // not meet it.
    clPropertyColorSpotColors::SetSelectedCollectionQuery(nullptr);
}
