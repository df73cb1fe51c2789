// The collection tab against the stand-in server: the workflow's collection values load, show and save; presets
// are created, overwritten, copied, refused, removed and revealed; the full-sheet markers survive a preset in any
// unit; custom sizes are added and deleted without touching the others, and kept while a preset uses them; a
// member job shows and saves its collection; a manual preset stores and rebuilds the first sheet's placements.
#include "FakeMainFrame.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "Tests/controls/CtlWindowFixture.h"
#include "Tests/preview/StandInSession.h"
#include "controls/BuiltinImages.h"
#include "controls/clChoice.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/Logger.h"
#include "core/Units.h"
#include "core/clTranslator.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyBase.h"
#include "properties/color/ColorPresets.h"
#include "properties/layout/clPropertyCollection.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using B = clPropertyBase;
namespace Id = CollectionId;

// Stands for the preview the panel talks to. Calls that would change the layout are written to a
// list as text, so a test can compare their order and their values at once. The questions, such as
// where a page lies or how many clones it has, are answered from what the test put in beforehand
// and leave no entry in the list.
class RecordingLink : public clLayoutPreviewLink {
public:
    void OnLayoutPageControlChanged(int id, wxWindow*, int intValue, double realValue, const wxString&, int) override
    {
        // The format shortens large reals: a real value of -1000000 is recorded as "-1e+06", which
        // is the text the tests compare with.
        calls.push_back(wxString::Format("changed %d %d %g", id, intValue, realValue));
    }
    bool FindPagePlacement(int jobId, int page, int copy, int sheet, CollectionPagePlacement& placement) override
    {
        for (const Placed& p : placed) {
            // Only the first sheet holds placed pages. A question about any other sheet gets false
            // even for a listed page, and the placement handed in is then left untouched.
            if (p.job == jobId && p.page == page && p.copy == copy && sheet == 0) {
                placement = p.placement;
                return true;
            }
        }
        return false;
    }
    bool ApplyPagePlacement(int storedPage, const CollectionPagePlacement& placement, int copy) override
    {
        // Only x, the sheet and the page index are written down. A difference in y, scale,
        // rotation, mirroring or crop does not show in the recorded text.
        calls.push_back(wxString::Format("apply %d %d x=%g sheet=%d page=%d", storedPage, copy, placement.x,
            placement.sheetIndex, placement.pageIndex));
        return true;
    }
    int CountPageClones(int jobId, int page, int) override
    {
        int count = 0;
        // Copy 0 is the page itself and higher copies are its clones. A page listed with copies 0
        // and 1 therefore counts as having one clone.
        for (const Placed& p : placed)
            count += p.job == jobId && p.page == page && p.copy > 0 ? 1 : 0;
        return count;
    }
    void AddPageClones(int count, int storedPage) override
    {
        calls.push_back(wxString::Format("clones %d %d", count, storedPage));
    }
    void RemoveAllClones() override { calls.push_back("remove clones"); }
    void SetPagesPerSheet(int count) override { calls.push_back(wxString::Format("pages %d", count)); }
    void MergeSheetsOnRoll() override { calls.push_back("merge"); }
    // The same answer is given for whatever is asked, so a test sets cloneState before the step
    // that depends on it.
    int GetSheetCloneState(int, int) override { return cloneState; }
    void ClearLayoutModified() override { calls.push_back("clear modified"); }

    struct Placed {
        int job, page, copy;
        CollectionPagePlacement placement;
    };
    std::vector<Placed> placed;
    std::vector<wxString> calls;
    int cloneState = 0;
};

// The error lines of the log.
struct ErrorLines : CLogger {
    // Messages of other levels are dropped, so a test can search the lines without meeting notes
    // or warnings.
    void Write(long level, const wxString& message) override
    {
        if (level == kLevelError)
            lines.push_back(message);
    }
    std::vector<wxString> lines;
};

class CollectionPageWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        CtlWindowFixture::SetUp();
        // The unit belongs to an instance shared by the whole program, so the one in use is kept
        // here for TearDown to put back.
        m_previousUnit = clUnits::GetInstance().GetUnit();
        UseUnit(kUnitCentimetre);
        ResetColorPageDialogs();
        m_frame->SetSize(760, 1000);
        ColorPageDialogs& dialogs = GetColorPageDialogs();
        // Takes the place of the name dialog. The suggested name is recorded first, then the next
        // queued name is handed out and removed. With an empty queue it returns false and gives no
        // name, so a test has to fill the queue before each click that asks for one.
        dialogs.askName = [this](wxWindow*, const wxString& initial, const wxString&, bool note, wxString& name) {
            suggested.push_back(initial);
            notes.push_back(note);
            if (names.empty())
                return false;
            name = names.front();
            names.erase(names.begin());
            return true;
        };
        // The same answer serves each question until the test changes it. The questions are kept,
        // so a test can also prove that nothing was asked.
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
        // The replaced dialogs hold a pointer to this fixture. They have to be reset before it is
        // destroyed, or a later test could call into an object that is gone.
        ResetColorPageDialogs();
        CtlWindowFixture::TearDown();
        UseUnit(m_previousUnit);
    }
    static void UseUnit(LengthUnit unit)
    {
        clUnits::GetInstance().SetUnit(unit);
        clUnits::GetInstance().SetUnit(unit);
    }

    // The panel as its owners make it: the collection tab waits for its first show or need, unless built here.
    void Open(PageMode::Mode mode, bool buildCollection = true, CLogger* logger = nullptr)
    {
        // The ASSERT checks leave only this function when they fail, which is also why the helpers
        // that use them return void.
        ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
        // The session keeps ownership of the server. This pointer is valid only as long as the
        // session lives.
        server = session.manager.get();
        // The topics are handed over here, so a test that wants another frame has to replace them
        // before it calls Open.
        panel = new PropertiesLayout(m_panel, mode, logger, topics);
        m_sizer->Add(panel, 1, wxEXPAND);
        CreateLayoutNotebook(panel, false, true);
        notebook = B::FindControl<wxNotebook>(panel, kPropertyNotebookId);
        ASSERT_NE(nullptr, notebook);
        // The pages are passed on in the notebook's own order, because the panel and the tests
        // address tabs by their index.
        std::vector<wxWindow*> pages;
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            pages.push_back(notebook->GetPage(i));
        panel->AttachPages(pages);
        panel->SetTicketAccess(server);
        // Only a job panel is given the link. In the preferences the list of recorded calls stays
        // empty.
        if (mode == PageMode::Job)
            panel->SetLayoutPreviewLink(&link);
        m_panel->Layout();
        // On this path group and page stay null. The test has to fetch them itself once the tab is
        // built, or search in the tab's window.
        if (!buildCollection)
            return;
        // Asking for the group is what builds the tab if it was not built yet, so its page can be
        // used from here on.
        group = panel->GetCollectionGroup();
        ASSERT_NE(nullptr, group);
        page = group->GetPage();
        // The tab's controls were only just made, so the layout has to run again to give them
        // their places.
        m_panel->Layout();
    }

    // Sends the event a user's action would cause. It is needed because setting a choice, check
    // box or radio button from code sends none. The handlers have run by the time this returns.
    // They also run for a disabled control, so the tests check the enabled state separately.
    template <typename Event = wxCommandEvent> void Fire(wxWindow* control, wxEventType type)
    {
        Event event(type, control->GetId());
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
    }
    void ChooseData(int id, intptr_t data)
    {
        auto* choice = B::FindControl<wxChoice>(page, id);
        ASSERT_NE(nullptr, choice) << id;
        // The entry is found by the value attached to it and not by its text, so the same call
        // works in any unit and language. A value the list does not hold gives -1 and fails the
        // check below.
        const int index = B::FindClientData(page, id, reinterpret_cast<void*>(data), -1);
        ASSERT_GE(index, 0) << id << " " << data;
        choice->SetSelection(index);
        FireChoice(choice);
    }
    // The size choice tells its selection after a short delay; a test takes it at once.
    void FireChoice(wxWindow* choice)
    {
        Fire(choice, wxEVT_CHOICE);
        // Only a clChoice holds its selection back. An ordinary choice has already told it through
        // the event above.
        if (auto* delayed = dynamic_cast<clChoice*>(choice))
            delayed->DeliverPendingSelection();
    }
    void Click(int id)
    {
        auto* button = B::FindControl<wxButton>(page, id);
        ASSERT_NE(nullptr, button) << id;
        Fire(button, wxEVT_BUTTON);
    }
    void Tick(int id, bool on)
    {
        auto* box = B::FindControl<wxCheckBox>(page, id);
        ASSERT_NE(nullptr, box) << id;
        box->SetValue(on);
        Fire(box, wxEVT_CHECKBOX);
    }
    void Radio(int id)
    {
        auto* radio = B::FindControl<wxRadioButton>(page, id);
        ASSERT_NE(nullptr, radio) << id;
        radio->SetValue(true);
        Fire(radio, wxEVT_RADIOBUTTON);
    }
    void Spin(int id, double value)
    {
        auto* spin = B::FindControl<wxSpinCtrlDbl>(page, id);
        ASSERT_NE(nullptr, spin) << id;
        // The value is in the unit in use: 1.5 while centimetres are set ends up as 15.0 in the
        // ticket. The event carries only the id and the source, so the new value has to be read
        // from the control.
        spin->SetValue(value);
        Fire<wxSpinEvent>(spin, wxEVT_SPINCTRL);
    }
    // The fallback is a null pointer, which reads as 0. With no selection the result is thus the
    // same as for an entry whose value is 0.
    intptr_t Selected(int id) { return reinterpret_cast<intptr_t>(B::GetSelectedClientData(page, id, nullptr)); }
    std::vector<wxString> Items(int id)
    {
        std::vector<wxString> items;
        if (auto* choice = B::FindControl<wxChoice>(page, id)) {
            for (unsigned i = 0; i < choice->GetCount(); ++i)
                items.push_back(choice->GetString(i));
        }
        return items;
    }
    int PresetIdNamed(const wxString& name)
    {
        auto* choice = B::FindControl<wxChoice>(page, Id::PresetChoice);
        // The search respects upper and lower case, so "Alpha" and "alpha" are told apart here,
        // although the page treats them as the same name when a preset is added.
        const int index = choice ? choice->FindString(name, true) : wxNOT_FOUND;
        // The result for a missing name is -100, because -2 is already the value of the None
        // entry. The id comes from the list on the page and not from the server, so a preset
        // deleted behind the page's back is still found until the list is filled again.
        return index == wxNOT_FOUND ? -100 : static_cast<int>(reinterpret_cast<intptr_t>(choice->GetClientData(index)));
    }
    void Shoot(const wxString& name)
    {
        ShowFrame();
        // Index 2 is the collection tab. The picture is taken from the screen, so the tab has to
        // be visible and the program idle before the grab, or an unfinished page would be saved.
        notebook->SetSelection(2);
        qeltest::SpinUntil([this] { return notebook->GetCurrentPage()->IsShownOnScreen(); });
        EXPECT_TRUE(qeltest::WaitForIdle());
        const wxImage shot = qeltest::GrabScreen(m_frame->GetScreenRect());
        EXPECT_TRUE(shot.SaveFile(qeltest::ArtifactDir() + "/" + name, wxBITMAP_TYPE_PNG));
    }
    // A collection job with two members of the given page counts.
    int MakeCollection(std::vector<int>& members)
    {
        // Parent and members have to name each other: each member carries the collection's id as
        // its parent, and the collection lists the members' ids. A parent id of -1 marks a job
        // that belongs to no collection.
        const int collection = server->CreateTicket(kTicketKindJob);
        server->SetTicketInt(kTicketKindJob, collection, "General/ID", collection, -1, 1);
        server->SetTicketInt(kTicketKindJob, collection, "General/ParentID", -1, -1, 1);
        server->SetTicketInt(kTicketKindJob, collection, "Input/FileType", kFileTypeCollection, -1, 1);
        server->SetTicketInt(kTicketKindJob, collection, "StepRepeat/Active", 0, -1, 1);
        wxArrayInt ids;
        // The first member has two pages and the second has one. The ids are added to the end of
        // the caller's list, which is not emptied first.
        for (int pages : { 2, 1 }) {
            const int member = server->CreateTicket(kTicketKindJob);
            server->SetTicketInt(kTicketKindJob, member, "General/ID", member, -1, 1);
            server->SetTicketInt(kTicketKindJob, member, "General/ParentID", collection, -1, 1);
            server->SetTicketInt(kTicketKindJob, member, "Output/Preview/PageCount", pages, -1, 1);
            ids.Add(member);
            members.push_back(member);
        }
        // Written last, because the ids of the members are known only once they have been created.
        server->SetTicketIntArray(kTicketKindJob, collection, "General/ChildIDs", ids);
        return collection;
    }

    LengthUnit m_previousUnit = kUnitInch;
    ErrorLines errorLog;
    StandInSession session;
    ComGUIManager* server = nullptr;
    qeltest::FakeMainFrame frame;
    // Built from the frame above, so the frame has to stay declared before it: members are
    // initialised in the order of their declaration.
    FrameTopicSet topics = FrameTopicSet::Of(frame); // handed to the panel
    RecordingLink link;
    PropertiesLayout* panel = nullptr;
    wxNotebook* notebook = nullptr;
    clPropertyCollection* group = nullptr;
    wxWindow* page = nullptr;
    std::vector<wxString> names;
    std::vector<wxString> suggested;
    std::vector<bool> notes;
    std::vector<wxString> questions;
    std::vector<wxString> messages;
    std::vector<wxString> revealed;
    int answer = kPresetAnswerYes;
};

// The picture the page shows beside the layout: the only bitmap of its size on the page.
const wxStaticBitmap* FindIllustration(const wxWindow* window)
{
    // Goes down into each child before moving to the next one and returns the first match, or null
    // when no bitmap of that size is found.
    for (const wxWindow* child : window->GetChildren()) {
        const auto* picture = dynamic_cast<const wxStaticBitmap*>(child);
        if (picture != nullptr && picture->GetBitmap().GetSize() == wxSize(68, 96))
            return picture;
        if (const wxStaticBitmap* inner = FindIllustration(child))
            return inner;
    }
    return nullptr;
}

// Pixels and transparency of a picture, to compare two of them.
std::vector<unsigned char> PixelsOf(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    // Adding an alpha channel turns a mask into transparent pixels, so a masked picture and one
    // with alpha can be compared. The call is allowed only for an image that has none yet.
    if (!image.HasAlpha())
        image.InitAlpha();
    // Three colour bytes for each pixel come first, then one alpha byte for each. A picture of 68
    // x 96 has 6528 pixels and so gives 19584 + 6528 = 26112 bytes.
    std::vector<unsigned char> pixels(image.GetData(), image.GetData() + image.GetWidth() * image.GetHeight() * 3);
    pixels.insert(pixels.end(), image.GetAlpha(), image.GetAlpha() + image.GetWidth() * image.GetHeight());
    return pixels;
}

// The frame serving the page's window, keeping the requests the page sends the other pages.
class MailRecordingFrame : public qeltest::FakeMainFrame {
public:
    MailRecordingFrame()
        : FakeMainFrame(false)
    {
    }
    void SendPageMail(PageMail kind, const PageMailNote& note) override
    {
        // The request is noted and then still passed on, so a test can check both what was sent
        // and what the frame did with it.
        mail.emplace_back(kind, note);
        FakeMainFrame::SendPageMail(kind, note);
    }
    std::vector<std::pair<PageMail, PageMailNote>> mail;
};

} // namespace

TEST_F(CollectionPageWindowTest, WorkflowValuesLoadShowAndSave)
{
    // Values are written to the workflow, loaded and compared with what the page shows. Then the
    // controls are changed and the saved ticket is read back, which covers the conversion between
    // millimetres and centimetres in both directions.
    Open(PageMode::Preferences);
    server->SetTicketInt(kTicketKindWorkflow, 1, "Nesting/LayoutSettings", 1, -1, 1);
    server->SetTicketInt(kTicketKindWorkflow, 1, "Nesting/Transform/Scale1/Mode", 1, -1, 1);
    server->SetTicketDouble(kTicketKindWorkflow, 1, "Nesting/Transform/Scale1/width", 100.0, -1, 1);
    server->SetTicketDouble(kTicketKindWorkflow, 1, "Nesting/Transform/Scale1/height", 150.0, -1, 1);
    server->SetTicketDouble(kTicketKindWorkflow, 1, "Nesting/GapHorizontal", 5.0, -1, 1);
    server->SetTicketInt(kTicketKindWorkflow, 1, "Nesting/Transform/Rotation1/Mode", 4, -1, 1);
    ASSERT_EQ(0, panel->Load(1));
    // Filling the controls from the ticket must not count as a change by the user.
    EXPECT_FALSE(panel->IsModified());
    EXPECT_TRUE(B::GetRadioValue(page, Id::AutomaticLayout, false));
    EXPECT_TRUE(B::GetCheck(page, Id::Transform, false));
    // The ticket holds only a width and a height. The page finds the predefined entry with those
    // measures: 100 x 150 mm is the one shown as 10.00 x 15.00 cm.
    EXPECT_EQ(SizeEntry::PredefinedFirst + 6, Selected(Id::SizeChoice));
    EXPECT_EQ("10.00 x 15.00 cm", B::GetStringSelection(page, Id::SizeChoice, ""));
    EXPECT_NEAR(0.5, B::GetDoubleValue(page, Id::HorizontalGap, 0), 1e-9);
    EXPECT_EQ(4, Selected(Id::Orientation));
    EXPECT_EQ("cm", B::GetLabel(page, Id::BetweenUnit, ""));
    // The preferences offer no manual layout and show the illustration.
    EXPECT_FALSE(B::IsEnabled(page, Id::ManualLayout));
    EXPECT_EQ(10, group->GetIllustrationIndex());
    // It shows the picture of that index as a list of every picture, masked alike, would give it.
    wxImageList all(68, 96, true, kCollectionIllustrationCount);
    for (int i = 0; i < kCollectionIllustrationCount; ++i)
        all.Add(CollectionBitmaps(i));
    const wxStaticBitmap* illustration = FindIllustration(page);
    ASSERT_NE(nullptr, illustration);
    EXPECT_TRUE(illustration->GetBitmap().GetMask() != nullptr || illustration->GetBitmap().HasAlpha());
    EXPECT_EQ(PixelsOf(all.GetBitmap(10)), PixelsOf(illustration->GetBitmap()));
    // A second picture that has to differ. Without it, the comparison above would also hold if all
    // the pictures came out the same, for example blank.
    EXPECT_NE(PixelsOf(all.GetBitmap(0)), PixelsOf(illustration->GetBitmap()));

    // A fixed number of pages and a fixed page size exclude each other, so this choice opens the
    // count and closes the size list.
    Radio(Id::PagesPerSheetRadio);
    EXPECT_TRUE(B::IsEnabled(page, Id::PagesPerSheet));
    EXPECT_FALSE(B::IsEnabled(page, Id::SizeChoice));
    Spin(Id::PagesPerSheet, 12);
    Spin(Id::TopGap, 1.5);
    panel->Save();
    EXPECT_EQ(1, server->GetTicketInt(kTicketKindWorkflow, 1, "Nesting/ContactSheetMode", -1));
    EXPECT_EQ(12, server->GetTicketInt(kTicketKindWorkflow, 1, "Nesting/PagesPerSheet", -1));
    EXPECT_NEAR(15.0, server->GetTicketDouble(kTicketKindWorkflow, 1, "Nesting/GapTop", 0), 1e-9);
    // The size list is disabled by now, yet the size loaded before must still be saved unchanged
    // and not be lost.
    EXPECT_NEAR(150.0, server->GetTicketDouble(kTicketKindWorkflow, 1, "Nesting/Transform/Scale1/height", 0), 1e-9);
    // The fallback is true, so a value that was never saved would fail here. Only a stored false
    // passes.
    EXPECT_FALSE(server->GetTicketBool(kTicketKindWorkflow, 1, "Nesting/AllowRotation", true));
}

// The illustration's pictures are made when first shown: each state shows the picture of its index, shaped as a
// list of every illustration shapes it, and follows the choices.
TEST_F(CollectionPageWindowTest, IllustrationShowsThePictureOfEachState)
{
    Open(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    wxStaticBitmap* shown = nullptr;
    // The bitmap is looked for one level below the page's direct children. The pointer is kept for
    // the whole test, so the page has to go on using this one control and only change its picture.
    for (wxWindow* child : page->GetChildren()) {
        for (wxWindow* inner : child->GetChildren()) {
            if (auto* picture = dynamic_cast<wxStaticBitmap*>(inner))
                shown = picture;
        }
    }
    ASSERT_NE(nullptr, shown);
    wxImageList every(68, 96, true, kCollectionIllustrationCount);
    for (int i = 0; i < kCollectionIllustrationCount; ++i)
        every.Add(CollectionBitmaps(i));
    // Compares the picture on the page with the one the list gives for the current index. It is
    // called after each change. A failed ASSERT leaves only the lambda, and the remaining states
    // are still checked.
    const auto expectShown = [&](const char* state) {
        SCOPED_TRACE(state);
        const int index = group->GetIllustrationIndex();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, kCollectionIllustrationCount);
        const wxImage want = every.GetBitmap(index).ConvertToImage();
        const wxImage got = shown->GetBitmap().ConvertToImage();
        // The sizes have to agree before the bytes are compared, because the length used below is
        // taken from the expected picture alone.
        ASSERT_EQ(want.GetSize(), got.GetSize());
        EXPECT_EQ(
            0, memcmp(want.GetData(), got.GetData(), static_cast<size_t>(want.GetWidth() * want.GetHeight() * 3)));
        EXPECT_EQ(want.HasAlpha(), got.HasAlpha());
        if (want.HasAlpha() && got.HasAlpha()) {
            EXPECT_EQ(
                0, memcmp(want.GetAlpha(), got.GetAlpha(), static_cast<size_t>(want.GetWidth() * want.GetHeight())));
        }
    };
    expectShown("loaded");
    std::vector<int> seen { group->GetIllustrationIndex() };
    const std::pair<int, intptr_t> choices[] = { { Id::Optimization, 1 }, { Id::Optimization, 2 },
        { Id::Orientation, 1 }, { Id::Orientation, 2 }, { Id::Optimization, 0 } };
    for (const auto& [id, data] : choices) {
        ChooseData(id, data);
        expectShown(id == Id::Optimization ? "optimization" : "orientation");
        seen.push_back(group->GetIllustrationIndex());
    }
    Tick(Id::Transform, true);
    expectShown("transformed");
    seen.push_back(group->GetIllustrationIndex());
    // Equal indexes have to stand next to each other for std::unique to drop them. What remains is
    // the number of different pictures seen.
    std::sort(seen.begin(), seen.end());
    // The states chosen show more than one picture: the shown one follows the choices.
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 1);
}

TEST_F(CollectionPageWindowTest, PresetsAreCreatedOverwrittenCopiedRemovedAndRevealed)
{
    // The parts of this test build on each other: the preset made first is the one that is later
    // overwritten, copied, revealed and removed, and the last copy made serves the check at the
    // end.
    Open(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    // The count includes the None entry. It also appears in the name offered for a new preset: a
    // list of three entries suggests "Collection 3".
    const size_t factory = Items(Id::PresetChoice).size();
    EXPECT_FALSE(B::IsEnabled(page, Id::RemovePreset));

    Spin(Id::PagesPerSheet, 20);
    names = { "Alpha" };
    Click(Id::AddPreset);
    ASSERT_EQ(1u, suggested.size());
    EXPECT_EQ(wxString::Format("Collection %d", static_cast<int>(factory)), suggested[0]);
    const int alpha = PresetIdNamed("Alpha");
    ASSERT_GE(alpha, 0);
    EXPECT_EQ(alpha, Selected(Id::PresetChoice));
    EXPECT_TRUE(server->GetTicketBool(kTicketKindCollectionPreset, alpha, "IsCustomPreset", false));
    EXPECT_EQ(20, server->GetTicketInt(kTicketKindCollectionPreset, alpha, "Nesting/PagesPerSheet", -1));
    // The preset also stores its own id, so values taken from it say which preset they came from.
    EXPECT_EQ(alpha, server->GetTicketInt(kTicketKindCollectionPreset, alpha, "Nesting/PresetID", -1));
    EXPECT_TRUE(B::IsEnabled(page, Id::RemovePreset));
    EXPECT_TRUE(B::IsEnabled(page, Id::RevealPreset));

    struct Step {
        const char* name;
        const char* entered;
        int answerGiven;
        const char* created; // empty: overwritten in place
    };
    // The order matters. The first step makes "alpha Copy 1", and that name, compared without
    // regard to case, is what pushes the second step on to "Alpha Copy 2". The third step leaves
    // the number of presets as it is, and the fourth meets the None entry, which is no preset and
    // cannot be overwritten.
    const Step steps[] = {
        { "another case asks and No makes a copy", "alpha", kPresetAnswerNo, "alpha Copy 1" },
        { "the copy name passes over a taken one", "Alpha", kPresetAnswerNo, "Alpha Copy 2" },
        { "Yes overwrites", "Alpha", kPresetAnswerYes, "" },
        { "the None entry's text makes a new preset without asking", "none", kPresetAnswerYes, "none Copy 1" },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Counted anew for each step, since the steps before may have made the list longer.
        const size_t before = Items(Id::PresetChoice).size();
        questions.clear();
        answer = s.answerGiven;
        names = { s.entered };
        Click(Id::AddPreset);
        const bool none = wxString(s.entered) == "none";
        EXPECT_EQ(none ? 0u : 1u, questions.size());
        if (*s.created) {
            EXPECT_EQ(before + 1, Items(Id::PresetChoice).size());
            EXPECT_GE(PresetIdNamed(s.created), 0);
            EXPECT_EQ(PresetIdNamed(s.created), Selected(Id::PresetChoice));
        } else {
            EXPECT_EQ(before, Items(Id::PresetChoice).size());
            EXPECT_EQ(alpha, Selected(Id::PresetChoice));
        }
    }

    // The last step left its new copy selected, so the preset has to be chosen again before it is
    // revealed and removed.
    ChooseData(Id::PresetChoice, alpha);
    Click(Id::RevealPreset);
    ASSERT_EQ(1u, revealed.size());
    // The id is filled up to four digits in the file name: a preset with the id 7 is stored in
    // LNP_0007.xml.
    EXPECT_TRUE(revealed[0].EndsWith(wxString::Format("Tickets/LNP_%04d.xml", alpha))) << revealed[0];

    questions.clear();
    answer = kPresetAnswerNo;
    Click(Id::RemovePreset);
    EXPECT_EQ(1u, questions.size());
    EXPECT_GE(PresetIdNamed("Alpha"), 0);
    answer = kPresetAnswerYes;
    Click(Id::RemovePreset);
    EXPECT_EQ(-100, PresetIdNamed("Alpha"));
    // With the selected preset gone, the choice falls back to the None entry, whose value is -2.
    EXPECT_EQ(-2, Selected(Id::PresetChoice));
    // The list on the page alone would not prove the removal, so the server is asked for its ids
    // as well.
    wxArrayInt ids;
    server->GetTicketIds(kTicketKindCollectionPreset, ids);
    EXPECT_EQ(wxNOT_FOUND, ids.Index(alpha));

    // A preset without "IsCustomPreset" is a factory preset: it cannot be removed here.
    const int factoryPreset = server->CreateTicket(kTicketKindCollectionPreset);
    server->SetTicketString(kTicketKindCollectionPreset, factoryPreset, "Nesting/PresetName", "Factory", -1, 1);
    server->SetTicketBool(kTicketKindCollectionPreset, factoryPreset, "IsCustomPreset", false, -1, 1);
    // The preset was made directly on the server. Loading again fills the list, without which it
    // could not be chosen.
    ASSERT_EQ(0, panel->Load(1));
    ChooseData(Id::PresetChoice, factoryPreset);
    EXPECT_FALSE(B::IsEnabled(page, Id::RemovePreset));
    EXPECT_FALSE(B::IsEnabled(page, Id::RevealPreset));

    // A preset that went away meanwhile leaves the page's values as they are, the preset chosen before included.
    Spin(Id::PagesPerSheet, 33);
    // Deleted only on the server. The page's list still has the entry, which is what lets the next
    // lines choose a preset that no longer exists.
    ASSERT_TRUE(server->DeleteTicket(kTicketKindCollectionPreset, PresetIdNamed("none Copy 1")));
    messages.clear();
    ChooseData(Id::PresetChoice, PresetIdNamed("none Copy 1"));
    EXPECT_EQ(1u, messages.size());
    EXPECT_EQ(33, B::GetIntValue(page, Id::PagesPerSheet, 0));
    EXPECT_EQ(factoryPreset, Selected(Id::PresetChoice));
    EXPECT_EQ(-100, PresetIdNamed("none Copy 1")) << "the list shows what the server holds";
}

TEST_F(CollectionPageWindowTest, FullSheetMarkersSurviveAPresetInEveryUnit)
{
    // A full sheet is stored as -2 for both width and height. That is a marker and not a length,
    // so it must not pass through the unit conversion: taken as inches it would become -2 x 25.4 =
    // -50.8. The tests therefore compare it exactly and not within a tolerance.
    UseUnit(kUnitInch);
    Open(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    Tick(Id::Transform, true);
    ChooseData(Id::SizeChoice, SizeEntry::FullSheetWithoutCutting);
    EXPECT_FALSE(B::IsEnabled(page, Id::Width));
    names = { "Sheet" };
    Click(Id::AddPreset);
    const int preset = PresetIdNamed("Sheet");
    ASSERT_GE(preset, 0);
    EXPECT_EQ(-2.0, server->GetTicketDouble(kTicketKindCollectionPreset, preset, "Nesting/Transform/Scale1/width", 0));
    EXPECT_EQ(-2.0, server->GetTicketDouble(kTicketKindCollectionPreset, preset, "Nesting/Transform/Scale1/height", 0));
    panel->Save();
    EXPECT_EQ(-2.0, server->GetTicketDouble(kTicketKindWorkflow, 1, "Nesting/Transform/Scale1/width", 0));

    // Size and preset are both changed away first, so the full sheet entry found afterwards can
    // have come only from the preset.
    ChooseData(Id::SizeChoice, SizeEntry::NoScaling);
    ChooseData(Id::PresetChoice, -2);
    ChooseData(Id::PresetChoice, preset);
    EXPECT_EQ(SizeEntry::FullSheetWithoutCutting, Selected(Id::SizeChoice));
    EXPECT_EQ(-2.0, group->GetScaleWidth());
}

TEST_F(CollectionPageWindowTest, CustomSizesAreAddedAndDeletedKeepingTheOthers)
{
    Open(PageMode::Preferences);
    // Two sizes of another kind and one collection size are already there (mm, mm, kind).
    server->SetTicketDoubleVector(kTicketKindWorkflow, 1, "Edit/CustomScale", { 50, 50, 4, 120, 80, 5, 200, 300, 5 });
    ASSERT_EQ(0, panel->Load(1));
    Tick(Id::Transform, true);
    const std::vector<wxString> before = Items(Id::SizeChoice);
    EXPECT_NE(before.end(), std::find(before.begin(), before.end(), "12.00 x 8.00 cm"));
    EXPECT_EQ(before.end(), std::find(before.begin(), before.end(), "5.00 x 5.00 cm"))
        << "percentages are no collection sizes";

    // Only the custom entry lets width and height be typed. The measures entered match no entry of
    // the list, so it stays selected and the size can be added.
    ChooseData(Id::SizeChoice, SizeEntry::Custom);
    Spin(Id::Width, 7.5);
    Spin(Id::Height, 9.5);
    EXPECT_EQ(SizeEntry::Custom, Selected(Id::SizeChoice));
    EXPECT_TRUE(B::IsEnabled(page, Id::AddSize));
    Click(Id::AddSize);
    EXPECT_EQ("7.50 x 9.50 cm", B::GetStringSelection(page, Id::SizeChoice, ""));
    EXPECT_TRUE(B::IsEnabled(page, Id::RemoveSize));
    panel->Save();
    std::vector<double> stored;
    ASSERT_TRUE(server->GetTicketDoubleVector(kTicketKindWorkflow, 1, "Edit/CustomScale", stored));
    // Three values for the new size join the nine from before. The entry of the other kind has to
    // be written back too, although this tab does not show it.
    EXPECT_EQ(12u, stored.size());

    // A size a preset uses stays.
    const int preset = server->CreateTicket(kTicketKindCollectionPreset);
    server->SetTicketString(kTicketKindCollectionPreset, preset, "Nesting/PresetName", "Uses 12x8", -1, 1);
    server->SetTicketDouble(kTicketKindCollectionPreset, preset, "Nesting/Transform/Scale1/width", 120.0, -1, 1);
    server->SetTicketDouble(kTicketKindCollectionPreset, preset, "Nesting/Transform/Scale1/height", 80.0, -1, 1);
    // Selecting by text sends no event, so the choice is told about it separately in the next
    // line.
    B::SelectString(page, Id::SizeChoice, "12.00 x 8.00 cm");
    FireChoice(page->FindWindow(Id::SizeChoice));
    Click(Id::RemoveSize);
    ASSERT_EQ(1u, messages.size());
    // The message names the presets that use the size, each followed by a space, which is why the
    // expected text ends with one.
    EXPECT_TRUE(messages[0].EndsWith("Uses 12x8 ")) << messages[0];
    ASSERT_TRUE(server->GetTicketDoubleVector(kTicketKindWorkflow, 1, "Edit/CustomScale", stored));
    EXPECT_EQ(12u, stored.size());

    // Another one goes, and only that one.
    B::SelectString(page, Id::SizeChoice, "20.00 x 30.00 cm");
    FireChoice(page->FindWindow(Id::SizeChoice));
    Click(Id::RemoveSize);
    ASSERT_TRUE(server->GetTicketDoubleVector(kTicketKindWorkflow, 1, "Edit/CustomScale", stored));
    ASSERT_EQ(9u, stored.size());
    // The sizes are compared as whole tenths of a millimetre, 75 mm as 750, so small rounding
    // errors from the conversion do not matter. The kind is not scaled. Sorting makes the test
    // independent of the order in which they were stored.
    std::vector<std::vector<long>> triples;
    for (size_t i = 0; i + 2 < stored.size(); i += 3) {
        triples.push_back({ std::lround(stored[i] * 10), std::lround(stored[i + 1] * 10), std::lround(stored[i + 2]) });
    }
    std::sort(triples.begin(), triples.end());
    const std::vector<std::vector<long>> expected = { { 500, 500, 4 }, { 750, 950, 5 }, { 1200, 800, 5 } };
    EXPECT_EQ(expected, triples);
    // The entry that was selected is gone, so the choice goes back to the custom one.
    EXPECT_EQ(SizeEntry::Custom, Selected(Id::SizeChoice));
}

TEST_F(CollectionPageWindowTest, MemberShowsAndSavesItsCollection)
{
    // The settings belong to the collection and not to its members. Loading a member therefore
    // shows the values of its parent, and saving writes them there.
    Open(PageMode::Job);
    std::vector<int> members;
    const int collection = MakeCollection(members);
    server->SetTicketDouble(kTicketKindJob, collection, "Nesting/GapVertical", 8.0, -1, 1);
    const int single = server->CreateTicket(kTicketKindJob);
    server->SetTicketInt(kTicketKindJob, single, "General/ParentID", -1, -1, 1);

    ASSERT_EQ(0, panel->Load(single));
    EXPECT_FALSE(B::IsEnabled(page, Id::Optimization)) << "a single job has no collection page";

    ASSERT_EQ(0, panel->Load(members[0]));
    EXPECT_TRUE(B::IsEnabled(page, Id::Optimization));
    EXPECT_NEAR(0.8, B::GetDoubleValue(page, Id::VerticalGap, 0), 1e-9);
    Spin(Id::LeftGap, 2.0);
    panel->Save();
    EXPECT_NEAR(20.0, server->GetTicketDouble(kTicketKindJob, collection, "Nesting/GapLeft", 0), 1e-9);
    // The value must not be written to the member as well, or the two tickets could come to
    // differ.
    EXPECT_FALSE(server->HasTicketValue(kTicketKindJob, members[0], "Nesting/GapLeft"));

    // A drag in the preview switches the collection to manual layout.
    panel->SwitchCollectionToManualLayout();
    EXPECT_TRUE(B::GetRadioValue(page, Id::ManualLayout, false));
    EXPECT_FALSE(B::GetRadioValue(page, Id::AutomaticLayout, true));
    EXPECT_TRUE(B::IsEnabled(page, Id::ManualHint));
    // The gaps steer the automatic layout only, so they are closed once pages are placed by hand.
    EXPECT_FALSE(B::IsEnabled(page, Id::HorizontalGap));
    ASSERT_FALSE(link.calls.empty());
    // The preview hears of the switch as if the radio button had been chosen by hand: the id of
    // the button, then 1 for on.
    EXPECT_EQ(wxString::Format("changed %d 1 -1e+06", static_cast<int>(Id::ManualLayout)), link.calls.back());
    panel->Save();
    // The ticket holds 2 for the manual layout and 1 for the automatic one.
    EXPECT_EQ(2, server->GetTicketInt(kTicketKindJob, collection, "Nesting/LayoutSettings", -1));

    // Clearing the layout data of a member clears every member's.
    for (int member : members)
        server->SetTicketDouble(kTicketKindJob, member, "Input/Nesting/PositionsMM", 3.0, -1, 1);
    // The panel has the first member loaded, yet the positions of both have to go, since they
    // share one layout.
    panel->ClearCollectionLayoutData();
    for (int member : members)
        EXPECT_FALSE(server->HasTicketValue(kTicketKindJob, member, "Input/Nesting/PositionsMM")) << member;
}

// A drag in the preview while the collection tab was never shown: the tab is built for it, shows the member's
// collection switched to manual layout, and the switch is saved.
TEST_F(CollectionPageWindowTest, APreviewDragReachesACollectionTabNeverShown)
{
    // The tab is left unbuilt, so the fixture's group and page stay null and the checks search in
    // the tab's own window.
    Open(PageMode::Job, false);
    std::vector<int> members;
    const int collection = MakeCollection(members);
    server->SetTicketDouble(kTicketKindJob, collection, "Nesting/GapVertical", 8.0, -1, 1);
    wxWindow* tab = panel->GetPages().at(PropertiesLayout::kCollectionTab);
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(0, panel->Load(members[0]));
    // Loading alone must not build the tab. The checks here prove that it is the switch below that
    // does so.
    ASSERT_FALSE(panel->IsTabBuilt(tab));
    EXPECT_EQ(tab->FindWindow(Id::ManualLayout), nullptr);
    EXPECT_FALSE(panel->IsModified());

    panel->SwitchCollectionToManualLayout();
    EXPECT_TRUE(panel->IsTabBuilt(tab));
    EXPECT_TRUE(B::GetRadioValue(tab, Id::ManualLayout, false));
    // The job was loaded before the tab existed, so the new controls have to be filled from that
    // load: 8 mm is shown as 0.8 cm.
    EXPECT_NEAR(0.8, B::GetDoubleValue(tab, Id::VerticalGap, 0), 1e-9);
    ASSERT_FALSE(link.calls.empty());
    EXPECT_EQ(wxString::Format("changed %d 1 -1e+06", static_cast<int>(Id::ManualLayout)), link.calls.back());
    panel->Save();
    EXPECT_EQ(2, server->GetTicketInt(kTicketKindJob, collection, "Nesting/LayoutSettings", -1));
}

TEST_F(CollectionPageWindowTest, ManualPresetStoresAndRebuildsTheFirstSheet)
{
    // The placements come from the recording link. They are stored as a preset through the page,
    // checked value by value on the server, and then applied again, with the calls to the preview
    // compared in their exact order.
    Open(PageMode::Job);
    std::vector<int> members;
    const int collection = MakeCollection(members);
    server->SetTicketInt(kTicketKindJob, collection, "Nesting/LayoutSettings", 2, -1, 1);
    // Makes a placement in which only x, the sheet and the page index differ between pages, so
    // each page can be recognised by its x in the recorded calls.
    const auto at = [](double x, int sheet, int index) {
        CollectionPagePlacement p;
        p.sheetIndex = sheet;
        p.pageIndex = index;
        p.scaleX = 1;
        p.scaleY = 1;
        p.x = x;
        p.y = 2;
        p.rotation = 90;
        p.mirror = 0;
        p.cropTop = p.cropBottom = p.cropLeft = p.cropRight = 0;
        return p;
    };
    // Member 0 page 1 with a clone, member 1 page 1; member 0 page 2 lies on another sheet.
    link.placed = { { members[0], 1, 0, at(10, 0, 0) }, { members[0], 1, 1, at(50, 0, 2) },
        { members[1], 1, 0, at(90, 0, 1) } };
    ASSERT_EQ(0, panel->Load(collection));
    EXPECT_TRUE(B::GetRadioValue(page, Id::ManualLayout, false));
    // With this answer the page asks whether to apply the new preset. The answer No stores it and
    // leaves the current layout alone.
    link.cloneState = 1;
    answer = kPresetAnswerNo;
    names = { "Book" };
    Click(Id::AddPreset);
    const int preset = PresetIdNamed("Book");
    ASSERT_GE(preset, 0);
    ASSERT_EQ(1u, questions.size()) << "several sheets: apply the preset?";
    // Clones are not counted. The first page of each member lies on this sheet, which gives 2. The
    // second page of the first member has no placement there and is left out.
    EXPECT_EQ(2, server->GetTicketInt(kTicketKindCollectionPreset, preset, "Nesting/UniquePagesPerSheet", -1));
    EXPECT_EQ(1,
        server->GetTicketInt(kTicketKindCollectionPreset, preset, "CustomLayoutData/PresetChildJob0/CloneCount", -1));
    EXPECT_EQ(0,
        server->GetTicketInt(kTicketKindCollectionPreset, preset, "CustomLayoutData/PresetChildJob1/CloneCount", -1));
    EXPECT_EQ(2,
        server->GetTicketIntAt(
            kTicketKindCollectionPreset, preset, 1, "CustomLayoutData/PresetChildJob0/PageIndex", -1));
    EXPECT_EQ(2, server->GetTicketInt(kTicketKindCollectionPreset, preset, "Nesting/LayoutSettings", -1));

    // Storing may have called the link already, so the list is emptied to hold only what applying
    // does.
    link.calls.clear();
    panel->ApplyCollectionPresetLayout(preset);
    // Old clones go first, then the number of pages is set. Each page is placed before its clones
    // are made, and a clone is made before it can be placed. A page without clones still reports a
    // count of 0. The sheets are merged last, when everything has its place.
    const std::vector<wxString> expected = { "remove clones", "pages 2", "apply 0 0 x=10 sheet=0 page=0", "clones 1 0",
        "apply 0 1 x=50 sheet=0 page=2", "apply 1 0 x=90 sheet=0 page=1", "clones 0 1", "merge" };
    EXPECT_EQ(expected, link.calls);

    // A preset stored with the indexes as reals still reads.
    const int old = server->CreateTicket(kTicketKindCollectionPreset);
    server->SetTicketDouble(kTicketKindCollectionPreset, old, "CustomLayoutData/PresetChildJob0/SheetIndex", 0.0, 0, 1);
    server->SetTicketDouble(kTicketKindCollectionPreset, old, "CustomLayoutData/PresetChildJob0/PageIndex", 3.0, 0, 1);
    // The scaling is a list of two values, so both have to be present. Positions and crops are not
    // given, and reading the placement must succeed all the same.
    server->SetTicketDouble(
        kTicketKindCollectionPreset, old, "CustomLayoutData/PresetChildJob0/Input/Nesting/Scaling", 1.0, 0, 1);
    server->SetTicketDouble(
        kTicketKindCollectionPreset, old, "CustomLayoutData/PresetChildJob0/Input/Nesting/Scaling", 1.0, 1, 1);
    server->SetTicketInt(
        kTicketKindCollectionPreset, old, "CustomLayoutData/PresetChildJob0/Input/Nesting/Rotations", 0, 0, 1);
    server->SetTicketInt(
        kTicketKindCollectionPreset, old, "CustomLayoutData/PresetChildJob0/Input/Nesting/Mirrors", 0, 0, 1);
    CollectionPagePlacement read;
    EXPECT_TRUE(group->ReadPresetPagePlacement(old, read, "CustomLayoutData/PresetChildJob0/", 0));
    EXPECT_EQ(3, read.pageIndex);
    EXPECT_EQ(0, read.sheetIndex);
}

// A manual preset stored again while a member of the collection is gone: the remaining member's page is stored, the
// gone member is logged and no ticket is made for it, and no page of the layout stored before is left to be applied.
TEST_F(CollectionPageWindowTest, AManualPresetStoredAgainWhileAMemberIsGoneHoldsOnlyThePagesPlacedNow)
{
    // The panel gets the logger here, because the message about the missing member is one of the
    // things checked.
    Open(PageMode::Job, true, &errorLog);

    std::vector<int> members;
    const int collection = MakeCollection(members);
    server->SetTicketInt(kTicketKindJob, collection, "Nesting/LayoutSettings", 2, -1, 1);
    CollectionPagePlacement placed;
    placed.sheetIndex = 0;
    placed.pageIndex = 0;
    placed.scaleX = placed.scaleY = 1;
    placed.x = 10;
    placed.y = 20;
    placed.rotation = 0;
    placed.mirror = 0;
    placed.cropTop = placed.cropBottom = placed.cropLeft = placed.cropRight = 0;
    link.placed = { { members[0], 1, 0, placed } };
    // The preset holds the three pages of a layout stored before.
    const int preset = server->CreateTicket(kTicketKindCollectionPreset);
    server->SetTicketString(kTicketKindCollectionPreset, preset, "Nesting/PresetName", "Book", -1, 1);
    server->SetTicketBool(kTicketKindCollectionPreset, preset, "IsCustomPreset", true, -1, 1);
    server->SetTicketInt(kTicketKindCollectionPreset, preset, "Nesting/UniquePagesPerSheet", 3, -1, 1);
    for (int n = 0; n < 3; ++n) {
        const wxString prefix = wxString::Format("CustomLayoutData/PresetChildJob%d/", n);
        CollectionPagePlacement old = placed;
        // The old pages lie at 100, 101 and 102, far from the 10 of the page placed now, so a
        // value left over from before would be noticed.
        old.x = 100 + n;
        group->WritePresetPagePlacement(preset, old, prefix, 0);
        // The server takes the path as plain characters. The converted text lives until the end of
        // this statement, which is long enough for the call.
        server->SetTicketInt(kTicketKindCollectionPreset, preset, (prefix + "CloneCount").utf8_str(), 0, -1, 1);
    }
    // Loaded while both members still exist. The collection goes on listing the second one after
    // its ticket is deleted, which is how the page comes to look for a job that is gone.
    ASSERT_EQ(0, panel->Load(collection));
    ASSERT_TRUE(server->DeleteTicket(kTicketKindJob, members[1]));

    // The name is already taken, so the page asks, and Yes stores into the same preset instead of
    // making a copy.
    names = { "Book" };
    answer = kPresetAnswerYes;
    Click(Id::AddPreset);
    ASSERT_EQ(preset, Selected(Id::PresetChoice));
    const wxString gone = wxString::Format("member %d", members[1]);
    EXPECT_TRUE(std::any_of(errorLog.lines.begin(), errorLog.lines.end(), [&](const wxString& l) {
        return l.Contains(gone);
    })) << "the gone member is logged";
    // Reading or writing the missing member must not bring it back as an empty ticket, so the
    // server's list of jobs is checked.
    wxArrayInt jobs;
    server->GetTicketIds(kTicketKindJob, jobs);
    EXPECT_EQ(wxNOT_FOUND, jobs.Index(members[1])) << "no ticket is made for the gone member";
    // The count drops from 3 to 1. Applying goes by this number, so a count left at 3 would bring
    // back pages of the earlier layout.
    EXPECT_EQ(1, server->GetTicketInt(kTicketKindCollectionPreset, preset, "Nesting/UniquePagesPerSheet", -1));
    EXPECT_DOUBLE_EQ(10.0,
        server->GetTicketDoubleAt(
            kTicketKindCollectionPreset, preset, 0, "CustomLayoutData/PresetChildJob0/Input/Nesting/PositionsMM", -1));
    // Blocks 1 and 2 have to be removed and not just passed over, since only block 0 is written
    // this time.
    for (const char* stale :
        { "CustomLayoutData/PresetChildJob1/CloneCount", "CustomLayoutData/PresetChildJob1/Input/Nesting/PositionsMM",
            "CustomLayoutData/PresetChildJob2/SheetIndex" })
        EXPECT_FALSE(server->HasTicketValue(kTicketKindCollectionPreset, preset, stale)) << stale;

    // Applied, the preset places the one page stored now.
    link.calls.clear();
    panel->ApplyCollectionPresetLayout(preset);
    const std::vector<wxString> expected
        = { "remove clones", "pages 1", "apply 0 0 x=10 sheet=0 page=0", "clones 0 0", "merge" };
    EXPECT_EQ(expected, link.calls);
}

// A manual layout preset made for a book set offers the set's own media size to the print page of the frame the
// panel was given (the preferences' print page here); other media offer nothing, and another frame (the fixture's)
// is never asked.
TEST_F(CollectionPageWindowTest, ABookSetPresetOffersItsMediaToThePrintPageOfTheGivenFrame)
{
    // A second frame beside the fixture's own. Its topics have to be set before Open, which hands
    // them to the panel.
    MailRecordingFrame owner;
    topics = FrameTopicSet::Of(owner);
    Open(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    names = { "Book" };
    Click(Id::AddPreset);
    const int preset = PresetIdNamed("Book");
    ASSERT_GE(preset, 0);
    // Written directly to the server, because the preferences do not offer the manual layout on
    // the page.
    server->SetTicketInt(
        kTicketKindCollectionPreset, preset, "Nesting/LayoutSettings", CollectionLayout::Manual, -1, 1);
    const struct {
        const char* media;
        bool offered;
        int id;
        double width;
        double height;
    } cases[] = {
        { "TECCO:BOOK Set Classico", true, 20000, 335.0, 210.0 },
        { "TECCO:BOOK Set Quattro Angeli", true, 20001, 365.0, 339.0 },
        { "A4", false, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.media);
        server->SetTicketString(kTicketKindCollectionPreset, preset, "Nesting/MediaSize", c.media, -1, 1);
        // Both frames are emptied before each choice, so what is found afterwards belongs to this
        // case alone.
        owner.mail.clear();
        frame.ClearCalls();
        // The same preset is chosen each time. The event is sent even though the selection does
        // not change, so the page reads the new media name from the server again.
        ChooseData(Id::PresetChoice, preset);
        EXPECT_FALSE(frame.WasCalled("SetPrintMediaInfo"));
        const auto offer = std::find_if(owner.mail.begin(), owner.mail.end(),
            [](const auto& m) { return m.first == PageMail::PredefinedMediaSizeAdded; });
        if (!c.offered) {
            EXPECT_EQ(owner.mail.end(), offer);
            // The remaining checks read the offer, and here there is none.
            continue;
        }
        ASSERT_NE(owner.mail.end(), offer);
        const PageMailNote& note = offer->second;
        EXPECT_FALSE(note.toJob) << "the preferences' page offers to the preferences' print page";
        EXPECT_EQ(c.media, note.name);
        EXPECT_EQ(c.id, note.id);
        EXPECT_DOUBLE_EQ(c.width, note.width);
        EXPECT_DOUBLE_EQ(c.height, note.height);
        EXPECT_TRUE(owner.WasCalled("SetPrintMediaInfo"));
    }
}

TEST_F(CollectionPageWindowTest, RollMediaKeepsFullSheetAndPagesPerSheetOff)
{
    // A roll has no fixed sheet, so sizes that mean a full sheet and a number of pages for each
    // sheet are not available on it. The test follows this through a change of unit and back to
    // sheets.
    Open(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    Tick(Id::Transform, true);
    ChooseData(Id::SizeChoice, SizeEntry::FullSheetWithCutting);
    panel->SetRollMedia(true, false);
    // The full sheet entry was selected when it became unavailable, so the choice moves to the
    // entry without scaling.
    EXPECT_EQ(SizeEntry::NoScaling, Selected(Id::SizeChoice));
    auto* sizes = B::FindControl<clChoice>(page, Id::SizeChoice);
    ASSERT_NE(nullptr, sizes);
    // The entries stay in the list and are only disabled, so they can still be found by their
    // value.
    for (intptr_t marker : { SizeEntry::FullSheetWithoutCutting, SizeEntry::FullSheetWithCutting }) {
        const int index = B::FindClientData(page, Id::SizeChoice, reinterpret_cast<void*>(marker), -1);
        ASSERT_GE(index, 0);
        EXPECT_TRUE(sizes->IsItemDisabled(index));
    }
    EXPECT_FALSE(B::IsEnabled(page, Id::PagesPerSheetRadio));
    // A unit change refills the choice: the entries stay disabled.
    UseUnit(kUnitInch);
    // The last change is then the one from centimetres to inches, which matches the page: it was
    // opened in centimetres and is to show inches next.
    clUnits::GetInstance().SetUnit(kUnitCentimetre);
    clUnits::GetInstance().SetUnit(kUnitInch);
    panel->OnUnitChanged();
    const int index
        = B::FindClientData(page, Id::SizeChoice, reinterpret_cast<void*>(SizeEntry::FullSheetWithCutting), -1);
    ASSERT_GE(index, 0);
    EXPECT_TRUE(sizes->IsItemDisabled(index));
    // The gap of 5 mm is shown as 5 / 25.4 = 0.19685 inches, so the tolerance allows for rounding
    // to three places.
    EXPECT_NEAR(0.197, B::GetDoubleValue(page, Id::HorizontalGap, 0), 0.0005);
    // Back on sheets, a load that finds the list's rows unchanged keeps them, and the full sheet entries are
    // offered again.
    panel->SetRollMedia(false, false);
    ASSERT_EQ(0, panel->Load(1));
    for (intptr_t marker : { SizeEntry::FullSheetWithoutCutting, SizeEntry::FullSheetWithCutting }) {
        SCOPED_TRACE(marker);
        const int row = B::FindClientData(page, Id::SizeChoice, reinterpret_cast<void*>(marker), -1);
        ASSERT_GE(row, 0);
        EXPECT_FALSE(sizes->IsItemDisabled(row));
    }
}

// Outside its expert mode an owner hides the spacing sections as the tab is built: their gap rows are not made. The
// values loaded are kept for them: restoring the defaults still resets and saves them, and shown, the rows show the
// values in their places of the keyboard order, enabled as the labels above them.
TEST_F(CollectionPageWindowTest, GapRowsHiddenWhenBuiltAreMadeWhenNeeded)
{
    // The tab is left unbuilt so that the handler can be set first. It runs as the tab is built
    // and hides the two sections before their rows would be made.
    Open(PageMode::Preferences, false);
    const int sections[] = { Id::BetweenLabel, Id::AroundLabel };
    // The ids are copied into the handler, which the panel keeps and calls later.
    panel->SetTabBuiltHandler([sections](wxWindow* tab) {
        for (int id : sections) {
            if (wxWindow* label = tab->FindWindow(id))
                label->GetContainingSizer()->ShowItems(false);
        }
    });
    server->SetTicketDouble(kTicketKindWorkflow, 1, "Nesting/GapHorizontal", 7.0, -1, 1);
    server->SetTicketDouble(kTicketKindWorkflow, 1, "Nesting/GapTop", 3.0, -1, 1);
    ASSERT_EQ(0, panel->Load(1));
    // This call builds the tab and with it runs the handler.
    group = panel->GetCollectionGroup();
    ASSERT_NE(nullptr, group);
    page = group->GetPage();
    EXPECT_EQ(nullptr, page->FindWindow(Id::HorizontalGap));
    EXPECT_EQ(nullptr, page->FindWindow(Id::BottomGap));

    // Gives the position among the page's children, which is also the order the Tab key follows.
    // An id that is not found gives the number of children.
    const auto indexOf = [this](int id) {
        const wxWindowList& children = page->GetChildren();
        const auto found = std::find_if(
            children.begin(), children.end(), [id](const wxWindow* child) { return child->GetId() == id; });
        return std::distance(children.begin(), found);
    };
    // Showing the section again is what makes the missing rows and fills them with the values
    // loaded earlier.
    for (int id : sections)
        page->FindWindow(id)->GetContainingSizer()->ShowItems(true);
    ASSERT_NE(nullptr, page->FindWindow(Id::HorizontalGap));
    EXPECT_TRUE(page->FindWindow(Id::HorizontalGap)->IsShown());
    EXPECT_NEAR(0.7, B::GetDoubleValue(page, Id::HorizontalGap, 0), 1e-9);
    EXPECT_NEAR(0.3, B::GetDoubleValue(page, Id::TopGap, 0), 1e-9);
    EXPECT_EQ("cm", B::GetLabel(page, Id::TopBottomUnit, ""));
    EXPECT_EQ(B::IsEnabled(page, Id::BetweenLabel), B::IsEnabled(page, Id::VerticalGap));
    // Windows made later are added to the end of the children. The rows have to be moved up behind
    // their labels, or the keyboard would reach them last.
    EXPECT_EQ(indexOf(Id::BetweenLabel) + 1, indexOf(Id::HorizontalGapImage));
    EXPECT_EQ(indexOf(Id::AroundLabel) + 1, indexOf(Id::LeftGapImage));
    EXPECT_EQ(indexOf(Id::LeftRightUnit) + 1, indexOf(Id::TopGapImage));
    Spin(Id::TopGap, 1.5);
    panel->Save();
    EXPECT_NEAR(15.0, server->GetTicketDouble(kTicketKindWorkflow, 1, "Nesting/GapTop", 0), 1e-9);
    // This gap was loaded while its row did not exist and was not changed since. It must come back
    // as the same 7 mm.
    EXPECT_NEAR(7.0, server->GetTicketDouble(kTicketKindWorkflow, 1, "Nesting/GapHorizontal", 0), 1e-9);
}

TEST_F(CollectionPageWindowTest, RestoringDefaultsResetsGapRowsNeverShown)
{
    // The rows are missing when the defaults are restored. The loaded 7 mm and 3 mm must still be
    // replaced, and not be saved again just because no control showed them.
    Open(PageMode::Preferences, false);
    panel->SetTabBuiltHandler([](wxWindow* tab) {
        for (int id : { Id::BetweenLabel, Id::AroundLabel }) {
            if (wxWindow* label = tab->FindWindow(id))
                label->GetContainingSizer()->ShowItems(false);
        }
    });
    server->SetTicketDouble(kTicketKindWorkflow, 1, "Nesting/GapHorizontal", 7.0, -1, 1);
    server->SetTicketDouble(kTicketKindWorkflow, 1, "Nesting/GapTop", 3.0, -1, 1);
    ASSERT_EQ(0, panel->Load(1));
    page = panel->GetCollectionGroup()->GetPage();
    panel->RestoreDefaults();
    // Restoring the defaults makes the rows, as it needs controls to put the values in.
    ASSERT_NE(nullptr, page->FindWindow(Id::HorizontalGap));
    EXPECT_FALSE(page->FindWindow(Id::HorizontalGap)->IsShown()) << "made hidden, as the section is";
    panel->Save();
    EXPECT_NEAR(5.0, server->GetTicketDouble(kTicketKindWorkflow, 1, "Nesting/GapHorizontal", 0), 1e-9);
    // The default here is 0, so the fallback is -1. A value that was never saved is then not taken
    // for the right one.
    EXPECT_NEAR(0.0, server->GetTicketDouble(kTicketKindWorkflow, 1, "Nesting/GapTop", -1), 1e-9);
}

// The tab built before it is first shown (as when an owner reaches the collection group first): its section titles
// show whole in their bold font, and every label, list, check box and radio button, made without being measured, is
// laid out at least at the size it measures.
TEST_F(CollectionPageWindowTest, TabBuiltBeforeShownShowsEveryControlWhole)
{
    // The tab is built while the frame is still hidden, and only then shown. Sizes measured too
    // early or not at all would show up as controls that are cut off.
    Open(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    ShowFrame();
    notebook->SetSelection(2);
    ASSERT_TRUE(qeltest::WaitFor([this] { return page->IsShownOnScreen(); }));
    ASSERT_TRUE(qeltest::WaitForIdle());
    for (int id : { Id::PresetTitle, Id::LayoutTitle, Id::SpacingTitle }) {
        auto* title = B::FindControl<wxStaticText>(page, id);
        ASSERT_NE(nullptr, title);
        SCOPED_TRACE(title->GetLabel().ToStdString());
        // The width is measured in the control's own font, so a title laid out for the normal font
        // would be too narrow for its bold text and fail.
        EXPECT_GE(title->GetSize().x, title->GetTextExtent(title->GetLabel()).x);
    }
    for (wxWindow* control : page->GetChildren()) {
        const bool measuredLater = dynamic_cast<wxStaticText*>(control) || dynamic_cast<wxCheckBox*>(control)
            || dynamic_cast<wxRadioButton*>(control) || dynamic_cast<wxChoice*>(control);
        // Controls that are hidden or have no text are passed over, since they have no size that
        // has to be kept.
        if (!measuredLater || !control->IsShown() || control->GetLabel().empty())
            continue;
        SCOPED_TRACE(wxString::Format("control %d", control->GetId()).ToStdString());
        const wxSize minimum = control->GetEffectiveMinSize();
        const wxSize size = control->GetSize();
        // Proves that the control really was measured. With a minimum of a pixel or less, the two
        // comparisons below would pass without saying anything.
        EXPECT_GT(minimum.y, 1);
        EXPECT_GE(size.x, minimum.x);
        EXPECT_GE(size.y, minimum.y);
    }
}

TEST_F(CollectionPageWindowTest, ScreenshotEnglish)
{
    // The transform is switched on so that the picture shows its controls enabled. The picture is
    // only saved for a person to look at and is not compared with another one.
    Open(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    Tick(Id::Transform, true);
    Shoot("CollectionPage_en.png");
}

TEST_F(CollectionPageWindowTest, ScreenshotGerman)
{
    // The translator is one instance shared by the program, so the test starts with a new one and
    // loads the German texts into it. This has to happen before Open, because the controls take
    // their labels when they are made.
    clTranslator::DeleteInstance();
    clTranslator* translator = clTranslator::GetInstance();
    translator->GetLanguageSettings().SetLanguageForSystem(1031, wxLANGUAGE_GERMAN);
    ASSERT_TRUE(translator->LoadDictionary(wxString(qeltest::SourceDir()) + "/Dictionary/" + kStringsFileBaseName));
    Open(PageMode::Preferences);
    ASSERT_EQ(0, panel->Load(1));
    Tick(Id::Transform, true);
    EXPECT_EQ(wxString::FromUTF8("Sammlungslayout"), B::GetLabel(page, Id::LayoutTitle, ""));
    Shoot("CollectionPage_de.png");
    // Dropped again so that the tests after this one do not run with German texts.
    clTranslator::DeleteInstance();
}
