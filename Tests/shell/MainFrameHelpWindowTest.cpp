// The Help menu's documents when the desktop cannot open them: the user is shown where the document is, and the log
// keeps the failure. The desktop's opener (xdg-open, found in PATH) is replaced by a script of the test's own.
#include "MainFrameFixture.h"
#include "TestSupport.h"
#include "dialogs/ExternalTools.h"
#include "shell/MenuIds.h"

#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/stattext.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace {

using qeltest::MainFrameTest;
using qeltest::ScopedEnv;
using qeltest::WaitFor;
using qeltest::WaitForIdle;

void CollectLabels(wxWindow* window, wxString& text)
{
    for (wxWindow* child : window->GetChildren()) {
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            text += label->GetLabel() + "\n";
        CollectLabels(child, text);
    }
}

class MainFrameHelpTest : public MainFrameTest {
protected:
    // The texts of every box shown while the command ran, each closed as soon as it showed.
    std::vector<wxString> RunWatchingBoxes(int command, const std::function<bool()>& done)
    {
        std::vector<wxString> boxes;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&boxes](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxDialog*>(window);
                if (dialog && dialog->IsModal() && dialog->IsShownOnScreen()) {
                    wxString text;
                    CollectLabels(dialog, text);
                    text.Replace("\n", "");
                    boxes.push_back(text);
                    dialog->EndModal(wxID_OK);
                    return;
                }
            }
        });
        watch.Start(50);
        wxCommandEvent event(wxEVT_MENU, command);
        m_frame->GetEventHandler()->ProcessEvent(event);
        EXPECT_TRUE(WaitFor([&] { return done() || !boxes.empty(); }));
        watch.Stop();
        return boxes;
    }

    // A folder holding only an opener that runs the script (none when script is null); PATH then names it alone.
    wxString OpenerFolder(const char* name, const char* script)
    {
        const wxString folder = m_root.File(name);
        wxFileName::Mkdir(folder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        if (script) {
            const wxString opener = folder + "/xdg-open";
            std::ofstream(opener.utf8_string()) << "#!/bin/sh\n" << script << "\n";
            chmod(opener.utf8_str(), 0700);
        }
        return folder;
    }
};

TEST_F(MainFrameHelpTest, HelpShowsWhereTheDocumentIsWhenNothingCanOpenIt)
{
    Build(qeltest::ComLibraryFile());
    const wxString marker = m_root.File("opened");
    struct Case {
        const char* name;
        int command;
        const char* script; // the opener; null: there is none
        bool fails;
    };
    const std::string shown = "echo \"$1\" > '" + marker.utf8_string() + "'; exit 0";
    const Case cases[] = {
        { "guide, no program for the document", HelpMenu::Help, "exit 3", true },
        { "what's new, the opener fails", HelpMenu::WhatsNew, "exit 4", true },
        { "guide, no opener at all", HelpMenu::Help, nullptr, true },
        { "guide, shown", HelpMenu::Help, shown.c_str(), false },
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentChoice document
            = FindHelpDocument(m_frame->GetProgramFolder(), UserInterfaceLanguage(m_settings.get()), c.command);
        ASSERT_FALSE(document.chosen.empty()) << document.primary;
        ScopedEnv path("PATH", OpenerFolder(("openers-" + std::to_string(++number)).c_str(), c.script));
        wxRemoveFile(marker);
        const std::vector<wxString> boxes = RunWatchingBoxes(c.command, [&] { return wxFileExists(marker); });
        if (!c.fails) {
            EXPECT_TRUE(boxes.empty()) << boxes.front();
            EXPECT_TRUE(wxFileName(wxString::FromUTF8(qeltest::ReadFileBytes(marker)).Trim()).SameAs(document.chosen))
                << "the opener was given the guide";
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << "no message";
        EXPECT_TRUE(boxes.front().Contains(document.chosen)) << boxes.front();
        EXPECT_TRUE(LogText().Contains(document.chosen)) << LogText();
    }
}

} // namespace
