// Escape cancels the dialogs the frame opens from its menus, as it does in every other dialog of the program.
#include "MainFrameFixture.h"
#include "TestSupport.h"
#include "dialogs/DialogHelpers.h"
#include "shell/MenuIds.h"

#include <wx/dialog.h>
#include <wx/uiaction.h>

#include <chrono>

namespace {

using qeltest::MainFrameTest;

// The modal dialog on screen, if any.
wxDialog* ModalDialog()
{
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal() && dialog->IsShownOnScreen())
            return dialog;
    }
    return nullptr;
}

class MainFrameEscapeTest : public MainFrameTest {
protected:
    // Opens the dialog of `menuItem` the way the menu does, presses Escape once it shows and reports what
    // closed it: the dialog's answer, or -1 when Escape did not (the test then ends it itself).
    int EscapeFrom(int menuItem)
    {
        int answer = -2;
        bool pressed = false;
        std::chrono::steady_clock::time_point pressedAt;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            wxDialog* dialog = ModalDialog();
            if (!dialog)
                return;
            if (!pressed) {
                // Nothing is clicked or raised first: the dialog takes the keyboard itself when it shows.
                wxUIActionSimulator sim;
                sim.Char(WXK_ESCAPE);
                pressed = true;
                pressedAt = std::chrono::steady_clock::now();
                return;
            }
            if (std::chrono::steady_clock::now() - pressedAt > std::chrono::seconds(10)) {
                answer = -1;
                dialog->EndModal(wxID_ABORT);
            }
        });
        watch.Start(100);
        wxCommandEvent event(wxEVT_MENU, menuItem);
        m_frame->GetEventHandler()->ProcessEvent(event);
        bool opened = false;
        m_frame->SetOpenedDialogHook([&](int) { opened = true; });
        qeltest::WaitFor([&] { return opened; }, std::chrono::seconds(30));
        watch.Stop();
        m_frame->SetOpenedDialogHook(nullptr);
        EXPECT_TRUE(opened) << "the dialog was never opened";
        EXPECT_TRUE(pressed) << "the dialog never showed";
        return answer == -1 ? -1 : 0;
    }
};

TEST_F(MainFrameEscapeTest, EscapeClosesPreferencesAndWizard)
{
    Build(qeltest::ComLibraryFile());
    const struct {
        const char* name;
        int item;
    } cases[] = {
        { "preferences", ActionsMenu::Preferences },
        { "set-up wizard", ActionsMenu::SetupWizard },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EscapeFrom(c.item), 0) << "Escape left the dialog open";
        EXPECT_EQ(ModalDialog(), nullptr);
    }
}

} // namespace
