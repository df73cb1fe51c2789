// The menu shortcuts work wherever the keyboard focus is: in the preview, in the job list and in a property page.
// The keys are pressed for real; a handler in front of the frame takes the commands they set off, so that none of
// them opens a dialog, a document or ends the program.
#include "MainFrameFixture.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "joblist/TreeListCtrl.h"
#include "preview/QELPreviewWindow.h"
#include "shell/MenuHelpers.h"
#include "shell/MenuIds.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using qeltest::MainFrameTest;
using qeltest::PollFor;
using qeltest::WaitFor;
using qeltest::WaitForIdle;

// Takes the menu commands before the frame does and writes them down.
class CommandRecorder : public wxEvtHandler {
public:
    std::vector<int> commands;

private:
    bool TryBefore(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_MENU)
            return wxEvtHandler::TryBefore(event);
        commands.push_back(event.GetId());
        return true;
    }
};

bool ServerShows(const std::function<bool()>& state)
{
    return PollFor(state, qeltest::kDefaultWaitDeadline, std::chrono::milliseconds(1));
}

bool KeyIsDown(int key)
{
    return wxGetKeyState(static_cast<wxKeyCode>(key));
}

// The first control of the page that takes the keyboard: a check box, a choice or a text field.
wxWindow* FirstKeyboardControl(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren()) {
        const bool control = dynamic_cast<wxCheckBox*>(child) || dynamic_cast<wxChoice*>(child)
            || dynamic_cast<wxTextCtrl*>(child);
        if (control && child->IsShownOnScreen() && child->IsEnabled() && child->AcceptsFocus())
            return child;
        if (wxWindow* inner = FirstKeyboardControl(child))
            return inner;
    }
    return nullptr;
}

class MainFrameShortcutsTest : public MainFrameTest {
protected:
    void TearDown() override
    {
        if (m_frame && m_recorder)
            m_frame->RemoveEventHandler(m_recorder.get());
        MainFrameTest::TearDown();
    }

    void Focus(wxWindow* window)
    {
        m_frame->Raise();
        window->SetFocus();
        EXPECT_TRUE(WaitFor([window] {
            wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == window || window->IsDescendant(focus));
        })) << "the focus never reached "
            << window->GetClassInfo()->GetClassName();
        WaitForIdle();
    }

    // Presses the key with its modifiers and lets go; true when the program saw both.
    void Press(int key, int modifiers)
    {
        wxUIActionSimulator sim;
        sim.KeyDown(key, modifiers);
        EXPECT_TRUE(ServerShows([key] { return KeyIsDown(key); })) << "key " << key << " was never pressed";
        sim.KeyUp(key, modifiers);
        EXPECT_TRUE(ServerShows([key] {
            return !KeyIsDown(key) && !KeyIsDown(WXK_CONTROL) && !KeyIsDown(WXK_SHIFT) && !KeyIsDown(WXK_ALT);
        })) << "key "
            << key << " was never let go";
        WaitForIdle();
    }

    // A control of the first property page that has one, shown.
    wxWindow* KeyboardControlOfAPage()
    {
        clListBook* book = m_frame->GetPropertiesBook();
        for (int page = 0; page < book->GetPageCount(); ++page) {
            book->SetSelection(page);
            WaitForIdle();
            if (wxWindow* control = FirstKeyboardControl(book))
                return control;
        }
        return nullptr;
    }

    std::unique_ptr<CommandRecorder> m_recorder;
};

TEST_F(MainFrameShortcutsTest, MenuShortcutsReachTheMenusFromThePreviewTheJobListAndAPropertyPage)
{
    Build(qeltest::ComLibraryFile());
    const int job = ImportJob("shortcuts.jpg");
    ASSERT_GE(job, 0);
    JobList& list = *m_frame->GetJobList();
    wxArrayInt chosen;
    chosen.Add(job);
    list.SelectJobs(chosen, false);
    WaitForIdle();

    m_recorder = std::make_unique<CommandRecorder>();
    m_frame->PushEventHandler(m_recorder.get());

    struct Shortcut {
        const char* name;
        int key;
        int modifiers;
        int command;
    };
    const Shortcut shortcuts[] = {
        { "F1", WXK_F1, wxMOD_NONE, HelpMenu::Help },
        { "Ctrl+O", 'O', wxMOD_CONTROL, JobCommand::ImportJob },
        { "Ctrl+Q", 'Q', wxMOD_CONTROL, FileMenu::Exit },
        { "Ctrl+PgUp", WXK_PAGEUP, wxMOD_CONTROL, ViewMenu::PreviousPage },
        { "Ctrl+PgDn", WXK_PAGEDOWN, wxMOD_CONTROL, ViewMenu::NextPage },
    };
    struct Place {
        const char* name;
        std::function<wxWindow*()> window;
    };
    const Place places[] = {
        { "preview", [this] { return static_cast<wxWindow*>(m_frame->GetPreviewWindow()); } },
        { "job list", [this] { return static_cast<wxWindow*>(m_frame->GetJobList()->GetTreeCtrl()); } },
        { "property page", [this] { return KeyboardControlOfAPage(); } },
    };
    for (const Place& place : places) {
        wxWindow* window = place.window();
        ASSERT_NE(window, nullptr) << place.name;
        for (const Shortcut& shortcut : shortcuts) {
            SCOPED_TRACE(std::string(shortcut.name) + " in the " + place.name);
            // A one-page job has no page to go to; the items are on so that their keys can be seen to arrive.
            SetMenuItemEnabled(m_frame->GetViewMenu(), ViewMenu::PreviousPage, true);
            SetMenuItemEnabled(m_frame->GetViewMenu(), ViewMenu::NextPage, true);
            Focus(window);
            m_recorder->commands.clear();
            Press(shortcut.key, shortcut.modifiers);
            EXPECT_TRUE(WaitFor([&] { return !m_recorder->commands.empty(); })) << "the menu never got the key";
            EXPECT_EQ(m_recorder->commands, std::vector<int> { shortcut.command });
        }
    }
    EXPECT_TRUE(m_frame->IsShown()) << "Ctrl+Q reached the recorder only";
}

} // namespace
