// Bad input on the layout tabs against the stand-in server: a preset that is gone or names a ticket of another kind,
// a custom size array that holds no whole triples, a footer image that is no picture and a collection whose members
// are gone. Each is told (a message for the user or an error line in the log), the page shows what it showed and
// counts as changed only if it did before, and every ticket file and the logo folder stay byte for byte as they were.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "TestSupport.h"
#include "Tests/controls/CtlWindowFixture.h"
#include "Tests/preview/StandInSession.h"
#include "TicketFiles.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/Logger.h"
#include "core/ServerCommands.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyBase.h"
#include "properties/color/ColorPresets.h"
#include "properties/layout/CollectionPage.h"
#include "properties/layout/FooterPage.h"
#include "properties/layout/clPropertyCollection.h"
#include "properties/layout/clPropertyFooter.h"
#include "properties/layout/clPropertyPageLayout.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using B = clPropertyBase;

// Stands in for the panel's logger and keeps error lines alone. Lines of other levels are dropped
// and nothing goes on to the base class, so a case that wants a log line passes only if the code
// under test writes it at error level.
class RecordingLogger : public CLogger {
public:
    void Write(long level, const wxString& message) override
    {
        if (level == kLevelError)
            errors.push_back(message);
    }
    std::vector<wxString> errors;
};

// Stands in for the layout preview. Calls that would change the preview leave a line in the call
// list, while the three queries answer false or 0 and leave none, so an empty list means that the
// preview was asked for no change.
class RecordingLink : public clLayoutPreviewLink {
public:
    void OnLayoutPageControlChanged(int id, wxWindow*, int, double, const wxString&, int) override
    {
        calls.push_back(wxString::Format("changed %d", id));
    }
    bool FindPagePlacement(int, int, int, int, CollectionPagePlacement&) override { return false; }
    // Answers true as if the placement had been taken, so a caller that goes on after success does
    // so here too and its further calls are recorded.
    bool ApplyPagePlacement(int, const CollectionPagePlacement&, int) override
    {
        calls.push_back("apply");
        return true;
    }
    int CountPageClones(int, int, int) override { return 0; }
    void AddPageClones(int, int) override { calls.push_back("clones"); }
    void RemoveAllClones() override { calls.push_back("remove clones"); }
    void SetPagesPerSheet(int) override { calls.push_back("pages"); }
    void MergeSheetsOnRoll() override { calls.push_back("merge"); }
    int GetSheetCloneState(int, int) override { return 0; }
    void ClearLayoutModified() override { calls.push_back("clear modified"); }
    std::vector<wxString> calls;
};

// What the panel shows, control by control in window order: choices by their selection, fields by their text, check
// boxes and radio buttons by their state.
std::vector<std::string> ShownValues(wxWindow* window)
{
    std::vector<std::string> shown;
    // A named std::function rather than a plain lambda, because the visitor calls itself for the
    // children. It captures itself by reference and so must not outlive this function.
    std::function<void(wxWindow*)> visit = [&](wxWindow* w) {
        std::string value;
        // The first type that matches decides the text. Each branch puts a word before the value,
        // so an empty field still gives a line: a text field with id 7 and no content becomes "7
        // text ".
        if (auto* choice = dynamic_cast<wxChoice*>(w))
            value = "choice " + std::string(choice->GetStringSelection().utf8_str());
        else if (auto* spin = dynamic_cast<wxSpinCtrlDbl*>(w))
            value = "spin " + std::to_string(spin->GetValue());
        else if (auto* text = dynamic_cast<wxTextCtrl*>(w))
            value = "text " + std::string(text->GetValue().utf8_str());
        else if (auto* box = dynamic_cast<wxCheckBox*>(w))
            value = box->GetValue() ? "ticked" : "unticked";
        else if (auto* radio = dynamic_cast<wxRadioButton*>(w))
            value = radio->GetValue() ? "on" : "off";
        // Windows of other types, such as panels and labels, leave the value empty and add no
        // line; their children are still visited below.
        if (!value.empty())
            shown.push_back(std::to_string(w->GetId()) + " " + value);
        // The child list holds hidden windows as well, so controls on notebook tabs that are not
        // in front are compared too.
        for (wxWindow* child : w->GetChildren())
            visit(child);
    };
    visit(window);
    return shown;
}

class LayoutBadInputWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        // The base class comes first because the frame used below belongs to it.
        CtlWindowFixture::SetUp();
        ResetColorPageDialogs();
        m_frame->SetSize(760, 1000);
        // The dialog hooks are shared outside the fixture. The lambdas set here capture the
        // fixture, which is why TearDown has to reset them.
        ColorPageDialogs& dialogs = GetColorPageDialogs();
        dialogs.askName = [](wxWindow*, const wxString&, const wxString&, bool, wxString&) { return false; };
        // A question is recorded like a plain message and answered with no. It therefore counts as
        // told, and an unexpected question also fails a case that wants no message.
        dialogs.askYesNo = [this](wxWindow*, const wxString& message, const wxString&) {
            messages.push_back(message);
            return kPresetAnswerNo;
        };
        dialogs.showMessage
            = [this](wxWindow*, const wxString& message, const wxString&, bool) { messages.push_back(message); };
        // The chooser reads the path when it is called, not now, so a case can set the file later.
        // While the path is empty it returns false, as if no file had been picked.
        clPropertyFooter::SetImageChooser([this](wxWindow*, wxString& path) {
            path = chosenFile;
            return !chosenFile.empty();
        });
        // A fatal failure here keeps the test body from running, so the server pointer is not used
        // when the session did not start.
        ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild())) << "the stand-in library is not built";
        // Borrowed from the session, which stays the owner.
        server = session.manager.get();
        commands = std::make_unique<ServerCommands>(nullptr, server, nullptr, nullptr, nullptr);
        logoFolder = server->GetTicketString(kTicketKindSystem, 0, "System/Folders/Logo", "");
        ASSERT_FALSE(logoFolder.empty());
        // Creates missing parent folders as well and accepts a folder that already exists, so the
        // file comparison has a real folder to read from the start.
        wxFileName::Mkdir(logoFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    void TearDown() override
    {
        // The chooser and the dialog hooks hold the address of this fixture, so they are dropped
        // before it goes away.
        clPropertyFooter::SetImageChooser(nullptr);
        ResetColorPageDialogs();
        CtlWindowFixture::TearDown();
    }

    // The panel as its owners make it, every tab built.
    void Open(PageMode::Mode mode)
    {
        // The loop opens a panel for each case. The one before leaves the sizer and is destroyed
        // first, so a single panel is laid out and searched at a time.
        if (panel) {
            m_sizer->Detach(panel);
            panel->Destroy();
        }
        panel = new PropertiesLayout(m_panel, mode, &logger, FrameTopicSet {});
        m_sizer->Add(panel, 1, wxEXPAND);
        CreateLayoutNotebook(panel, false, true);
        auto* notebook = B::FindControl<wxNotebook>(panel, kPropertyNotebookId);
        ASSERT_NE(nullptr, notebook);
        // The pages are handed over in notebook order, and the tab accessors below then fetch them
        // from the panel by index.
        std::vector<wxWindow*> pages;
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            pages.push_back(notebook->GetPage(i));
        panel->AttachPages(pages);
        panel->SetTicketAccess(server);
        // The preview link is given in job mode alone; the preference cases run without one.
        if (mode == PageMode::Job)
            panel->SetLayoutPreviewLink(&link);
        // The cases look up controls on tabs that were never brought to the front, so those
        // controls have to exist before a case acts.
        panel->BuildAllTabs();
        m_panel->Layout();
    }
    wxWindow* PageLayoutTab() { return panel->GetPages().at(PropertiesLayout::kPageLayoutTab); }
    wxWindow* CollectionTab() { return panel->GetPages().at(PropertiesLayout::kCollectionTab); }
    wxWindow* PageFooterTab() { return panel->GetFooterGroup()->GetTab(clPropertyFooter::kPageTab); }

    // The user's pick of an entry the choice lists.
    void Pick(wxWindow* tab, int id, int data)
    {
        // Preset ids travel as client data: the number itself is stored as the pointer value, so
        // id 7 is looked up as pointer 7 and never dereferenced. The lookup gives -1 when no entry
        // carries the id, and the check on the index then ends the pick with a failure.
        auto* choice = B::FindControl<wxChoice>(tab, id);
        ASSERT_NE(nullptr, choice) << id;
        const int index = B::FindClientData(tab, id, reinterpret_cast<void*>(static_cast<intptr_t>(data)), -1);
        ASSERT_GE(index, 0) << id << " lists no " << data;
        // Setting the selection from code sends no event, so the choice event is built and sent by
        // hand. It is handled before ProcessWindowEvent returns, and the results can be checked
        // straight afterwards.
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetEventObject(choice);
        event.SetInt(index);
        choice->ProcessWindowEvent(event);
    }
    // An entry the choice lists although the server holds no such preset (a list made before another client changed
    // the presets).
    void ListStale(wxWindow* tab, int id, const wxString& name, int data)
    {
        auto* choice = B::FindControl<wxChoice>(tab, id);
        ASSERT_NE(nullptr, choice) << id;
        choice->Append(name, reinterpret_cast<void*>(static_cast<intptr_t>(data)));
    }
    void Click(wxWindow* tab, int id)
    {
        // Finds the button anywhere below the tab and sends it the event directly, so neither
        // mouse nor focus matters.
        wxWindow* button = tab->FindWindow(id);
        ASSERT_NE(nullptr, button) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    // A ticket of the kind whose id no ticket of the other kind has.
    int CreateTicketNotOf(int kind, int otherKind)
    {
        // Ids are compared between two kinds because the same number can name a ticket of each.
        // The other kind is read once; new tickets are then made until one has a free number. With
        // others 1, 2 and 3 and new ids 1, 2, 3, 4, the first three are passed over and 4 is
        // returned. Those passed over stay on the server.
        wxArrayInt others;
        server->GetTicketIds(otherKind, others);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const int id = server->CreateTicket(kind);
            // A negative id is not taken as a ticket; the loop simply tries again, up to 100
            // times.
            if (id >= 0 && others.Index(id) == wxNOT_FOUND)
                return id;
        }
        ADD_FAILURE() << "every new ticket of kind " << kind << " has an id of kind " << otherKind;
        return -1;
    }
    // A collection job with two members, each with a page.
    int MakeCollection(std::vector<int>& members)
    {
        // The link between collection and members is written both ways: each member names the
        // collection as its parent, and the collection lists the member ids once both exist. The
        // ids are appended to the caller's vector without clearing it.
        const int collection = server->CreateTicket(kTicketKindJob);
        server->SetTicketInt(kTicketKindJob, collection, "General/ID", collection, -1, 1);
        server->SetTicketInt(kTicketKindJob, collection, "General/ParentID", -1, -1, 1);
        server->SetTicketInt(kTicketKindJob, collection, "Input/FileType", kFileTypeCollection, -1, 1);
        wxArrayInt ids;
        for (int i = 0; i < 2; ++i) {
            const int member = server->CreateTicket(kTicketKindJob);
            server->SetTicketInt(kTicketKindJob, member, "General/ID", member, -1, 1);
            server->SetTicketInt(kTicketKindJob, member, "General/ParentID", collection, -1, 1);
            server->SetTicketInt(kTicketKindJob, member, "Output/Preview/PageCount", 1, -1, 1);
            server->SetTicketDouble(kTicketKindJob, member, "Input/Nesting/PositionsMM", 12.0, -1, 1);
            ids.Add(member);
            members.push_back(member);
        }
        server->SetTicketIntArray(kTicketKindJob, collection, "General/ChildIDs", ids);
        return collection;
    }

    // The ticket files once the server wrote everything it holds, and the logo folder.
    std::map<std::string, std::string> Files()
    {
        // Tickets may still be held in the server's memory, so they are flushed before the disk is
        // read; otherwise a change could go unseen or turn up late. The two name prefixes keep
        // equal file names in the two folders apart.
        EXPECT_EQ(0, commands->FlushTickets());
        std::map<std::string, std::string> files;
        // The server's ticket cache is no ticket: it is rewritten whenever the server sees fit.
        for (const auto& [name, bytes] : qeltest::TicketFilesUnder(session.ServerRoot() + "/Tickets"))
            files["Tickets/" + name] = bytes;
        for (const auto& [name, bytes] : qeltest::TicketFilesUnder(std::string(logoFolder.utf8_str())))
            files["Logos/" + name] = bytes;
        return files;
    }

    // Declared before the command object, so it is destroyed after it; the commands hold a pointer
    // to the server that the session owns.
    StandInSession session;
    ComGUIManager* server = nullptr;
    std::unique_ptr<ServerCommands> commands;
    RecordingLogger logger;
    RecordingLink link;
    PropertiesLayout* panel = nullptr;
    wxString logoFolder;
    wxString chosenFile;
    std::vector<wxString> messages;
};

// The search is case-sensitive, and an empty list gives false, so a wanted message that never came
// fails its case.
bool AnyContains(const std::vector<wxString>& lines, const char* part)
{
    for (const wxString& line : lines) {
        if (line.Contains(wxString::FromUTF8(part)))
            return true;
    }
    return false;
}

// Each case runs in a fixed order: prepare tickets, open and load the panel, spoil something
// behind it, take a snapshot, act, then compare with the snapshot.
TEST_F(LayoutBadInputWindowTest, BadInputIsToldAndChangesNothing)
{
    qeltest::TempDir source;
    // The case functions capture these variables by reference. The table is built while the id is
    // still -1; prepare fills it in, and spoil and act read it later, so they rely on prepare
    // having run first.
    int target = -1;
    std::vector<int> members;
    // The two expected texts are dereferenced without a null check, so a case that wants none
    // gives an empty string. The spoil and alsoHolds functions may be null; prepare and act must
    // be set.
    struct Case {
        const char* name;
        PageMode::Mode mode;
        std::function<int()> prepare; // the tickets before the panel loads; the id the panel loads
        std::function<void()> spoil; // what changes behind the loaded page
        std::function<void()> act;
        const char* logged; // part of an error line of the log; empty: none wanted
        const char* told; // part of the message the user sees; empty: none wanted
        std::function<void()> alsoHolds;
    };
    const Case cases[] = {
        { "a page layout preset that is gone", PageMode::Preferences,
            [&] {
                target = server->CreateTicket(kTicketKindPageLayoutPreset);
                server->SetTicketString(kTicketKindPageLayoutPreset, target, "Edit/PresetName", "Gone", -1, 1);
                server->SetTicketInt(kTicketKindPageLayoutPreset, target, "Edit/ScaleMode", 4, -1, 1);
                return 1;
            },
            [&] { ASSERT_TRUE(server->DeleteTicket(kTicketKindPageLayoutPreset, target)); },
            [&] { Pick(PageLayoutTab(), PageLayoutId::PresetChoice, target); }, "Page layout preset",
            "page layout preset no longer exists", nullptr },
        { "a page layout preset id that names a collection preset", PageMode::Preferences,
            [&] {
                // The id exists on the server but under another kind, so a check that merely asks
                // whether some ticket has this number would not be enough.
                target = CreateTicketNotOf(kTicketKindCollectionPreset, 22);
                server->SetTicketString(kTicketKindCollectionPreset, target, "Nesting/PresetName", "Nest", -1, 1);
                return 1;
            },
            [&] { ListStale(PageLayoutTab(), PageLayoutId::PresetChoice, "Nest", target); },
            [&] { Pick(PageLayoutTab(), PageLayoutId::PresetChoice, target); }, "Page layout preset",
            "page layout preset no longer exists", nullptr },
        { "a collection preset that is gone", PageMode::Preferences,
            [&] {
                target = server->CreateTicket(kTicketKindCollectionPreset);
                server->SetTicketString(kTicketKindCollectionPreset, target, "Nesting/PresetName", "Gone", -1, 1);
                server->SetTicketBool(kTicketKindCollectionPreset, target, "IsCustomPreset", true, -1, 1);
                server->SetTicketInt(kTicketKindCollectionPreset, target, "Nesting/PagesPerSheet", 4, -1, 1);
                return 1;
            },
            [&] { ASSERT_TRUE(server->DeleteTicket(kTicketKindCollectionPreset, target)); },
            [&] { Pick(CollectionTab(), CollectionId::PresetChoice, target); }, "Collection preset",
            "collection preset no longer exists", nullptr },
        { "a collection preset id that names a page layout preset", PageMode::Preferences,
            [&] {
                target = CreateTicketNotOf(kTicketKindPageLayoutPreset, 23);
                server->SetTicketString(kTicketKindPageLayoutPreset, target, "Edit/PresetName", "Page", -1, 1);
                return 1;
            },
            [&] { ListStale(CollectionTab(), CollectionId::PresetChoice, "Page", target); },
            [&] { Pick(CollectionTab(), CollectionId::PresetChoice, target); }, "Collection preset",
            "collection preset no longer exists", nullptr },
        { "the layout of a collection preset that is gone, applied from the preview", PageMode::Job,
            [&] {
                const int collection = MakeCollection(members);
                server->SetTicketInt(kTicketKindJob, collection, "Nesting/LayoutSettings", 2, -1, 1);
                target = server->CreateTicket(kTicketKindCollectionPreset);
                server->SetTicketInt(kTicketKindCollectionPreset, target, "Nesting/UniquePagesPerSheet", 2, -1, 1);
                return collection;
            },
            [&] {
                ASSERT_TRUE(server->DeleteTicket(kTicketKindCollectionPreset, target));
                // Opening and loading may already have called the link. Clearing the list here,
                // after the load, lets the final check speak about the applied preset.
                link.calls.clear();
            },
            [&] { panel->ApplyCollectionPresetLayout(target); }, "Collection preset", "",
            [&] { EXPECT_TRUE(link.calls.empty()) << "the preview's clones and pages stay"; } },
        { "custom sizes that are no whole triples of width, height and kind", PageMode::Preferences,
            [&] {
                // Three values make one whole triple, so the panel starts with one valid custom
                // size.
                server->SetTicketDoubleVector(kTicketKindWorkflow, 1, "Edit/CustomScale", { 210, 297, 5 });
                return 1;
            },
            [&] {
                // Five values are one whole triple and two left over (5 = 3 + 2). The snapshot is
                // taken after this write, so the odd array itself must stay in the ticket file
                // unrepaired.
                server->SetTicketDoubleVector(kTicketKindWorkflow, 1, "Edit/CustomScale", { 210, 297, 5, 100, 50 });
            },
            [&] { ASSERT_EQ(0, panel->Load(1)); }, "not whole triples", "",
            [&] {
                // Both tabs must list one size: 210, 297, 5 gives an entry, and the left-over 100,
                // 50 gives none.
                EXPECT_EQ(1u, panel->GetPageLayoutGroup()->GetCustomSizeList().size());
                EXPECT_EQ(1u, panel->GetCollectionGroup()->GetCustomSizeList().size());
            } },
        { "a footer image that is no picture", PageMode::Preferences,
            [&] {
                // The name ends in .jpg but the content is plain text, so the refusal has to come
                // from the content. Nothing is spoiled later, as the input is bad from the start;
                // afterwards no partial copy may be left in the logo folder.
                chosenFile = source.File("notes.jpg");
                qeltest::WriteFileBytes(chosenFile, "some notes, no picture");
                return 1;
            },
            nullptr, [&] { Click(PageFooterTab(), FooterId::ChooseImage); }, "", "not a JPEG or TIFF picture",
            [&] { EXPECT_FALSE(wxFileExists(logoFolder + "/notes.jpg.part")); } },
        { "a collection whose members are gone, its layout cleared", PageMode::Job,
            [&] {
                // The earlier job case put its two members into the same vector. Without clearing
                // it, the spoil step would also try to delete those.
                members.clear();
                return MakeCollection(members);
            },
            [&] {
                for (int member : members)
                    ASSERT_TRUE(server->DeleteTicket(kTicketKindJob, member));
            },
            [&] { panel->ClearCollectionLayoutData(); }, "whose job is gone", "",
            [&] {
                // Writing to a deleted member could bring its job back, so the server is asked for
                // its jobs as well as the files being compared.
                wxArrayInt jobs;
                server->GetTicketIds(kTicketKindJob, jobs);
                for (int member : members)
                    EXPECT_EQ(wxNOT_FOUND, jobs.Index(member)) << "no job made anew for member " << member;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs before the panel is opened, so a preset made here can already be in the lists the
        // panel fills.
        const int loaded = c.prepare();
        Open(c.mode);
        ASSERT_EQ(0, panel->Load(loaded));
        // Loading must not leave the panel counted as changed, or a change made by the act could
        // hide behind it.
        panel->ClearModified();
        if (c.spoil)
            c.spoil();
        // The snapshot is taken after the spoil step, so what that step did to tickets and files
        // is not blamed on the act.
        const std::vector<std::string> shown = ShownValues(panel);
        const bool modified = panel->IsModified();
        const std::map<std::string, std::string> files = Files();
        // With no files at all the comparison below would pass without checking anything.
        ASSERT_FALSE(files.empty());
        // Lines and messages from loading, spoiling or an earlier case must not count as the
        // answer to this act.
        logger.errors.clear();
        messages.clear();

        c.act();

        // The two channels are treated differently: where no log line is wanted, error lines are
        // still tolerated, but where no message is wanted, a single one fails the case.
        EXPECT_TRUE(!*c.logged || AnyContains(logger.errors, c.logged)) << "no error line with: " << c.logged;
        EXPECT_TRUE(*c.told ? AnyContains(messages, c.told) : messages.empty())
            << "messages shown: " << messages.size();
        EXPECT_TRUE(*c.logged || *c.told) << "the case must be told somehow";
        EXPECT_EQ(shown, ShownValues(panel));
        EXPECT_EQ(modified, panel->IsModified());
        // Reads the files through another flush, so changes the act left in the server's memory
        // reach the disk and are seen.
        const std::map<std::string, std::string> after = Files();
        EXPECT_EQ(files.size(), after.size());
        for (const auto& [name, bytes] : files) {
            // Looks up by name, as equal counts alone would miss one file replaced by another.
            const auto found = after.find(name);
            if (found == after.end())
                ADD_FAILURE() << name << " is gone";
            else
                EXPECT_TRUE(found->second == bytes) << name << " changed";
        }
        // The reverse direction names the files that the act added, which the loop above cannot
        // see.
        for (const auto& [name, bytes] : after)
            EXPECT_TRUE(files.count(name)) << name << " is new";
        if (c.alsoHolds)
            c.alsoHolds();
    }
}

} // namespace
