// Help documents and tools, and system backup and restore through the stand-in server.
#include "Tests/controls/CtlWindowFixture.h"
#include "core/ComGUIManager.h"
#include "core/FolderHelpers.h"
#include "core/ServerCommands.h"
#include "core/clSettingsXml.h"
#include "dialogs/ExternalTools.h"
#include "dialogs/SystemBackup.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <cstdlib>

namespace {

using qeltest::ReadFileBytes;
using qeltest::WriteFileBytes;

TEST(HelpDocuments, LanguageFoldersAndFallback)
{
    EXPECT_EQ(DocumentationLanguageFolder(1031), "German");
    EXPECT_EQ(DocumentationLanguageFolder(2052), "Chinese Simplified");
    EXPECT_EQ(DocumentationLanguageFolder(1027), "English");
    EXPECT_EQ(DocumentationLanguageFolder(1033), "English");

    qeltest::TempDir root;
    const wxString program = root.File("bin");
    wxFileName::Mkdir(program);
    wxFileName::Mkdir(root.File("Documentation/English"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    wxFileName::Mkdir(root.File("Documentation/German"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    WriteFileBytes(root.File("Documentation/English/QEL Palindo 4.5_English.pdf"), "pdf");
    WriteFileBytes(root.File("Documentation/German/index.html"), "<html/>");

    struct Case {
        const char* name;
        long language;
        int command;
        const char* chosenEnd; // empty: neither exists
        const char* primaryEnd;
    };
    const Case cases[] = {
        { "German what's new falls back to English", 1031, kHelpWhatsNew, "English/QEL Palindo 4.5_English.pdf",
            "German/QEL Palindo 4.5_German.pdf" },
        { "German help index", 1031, kHelpIndex, "German/index.html", "German/index.html" },
        { "Catalan uses English, which has no index", 1027, kHelpIndex, "", "English/index.html" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentChoice choice = FindHelpDocument(program, c.language, c.command);
        EXPECT_TRUE(choice.primary.EndsWith(c.primaryEnd)) << choice.primary;
        if (*c.chosenEnd == '\0') {
            EXPECT_TRUE(choice.chosen.empty());
        } else {
            EXPECT_TRUE(choice.chosen.EndsWith(c.chosenEnd)) << choice.chosen;
        }
        if (!choice.chosen.empty()) {
            EXPECT_TRUE(wxFileName::FileExists(choice.chosen));
        }
    }
}

TEST(HelpDocuments, LanguageOfTheUserInterface)
{
    qeltest::TempDir dir;
    clSettingsXml settings(dir.Path());
    settings.LoadDefault();
    const long system = UserInterfaceLanguage(nullptr);
    settings.SetLong("LanguageSelected", 0);
    EXPECT_EQ(UserInterfaceLanguage(&settings), system);
    settings.SetLong("LanguageSelected", 1036);
    EXPECT_EQ(UserInterfaceLanguage(&settings), 1036);
}

TEST(HelpDocuments, OpeningHandsOverOneArgumentAndReportsFailures)
{
    std::vector<wxString> opened;
    auto launch = [&opened](const wxString& target) {
        opened.push_back(target);
        return target.find("missing") == wxString::npos;
    };
    EXPECT_EQ(OpenDocumentWith("html", "file:///opt/doc/index.html", launch), "");
    EXPECT_EQ(OpenDocumentWith("pdf", "/opt/doc/a b; rm -rf ~.pdf", launch), "");
    EXPECT_EQ(OpenDocumentWith("pdf", "/opt/missing.pdf", launch),
        "File could not be opened or executed: .../opt/missing.pdf");
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "/opt/doc/index.html");
    EXPECT_EQ(opened[1], "/opt/doc/a b; rm -rf ~.pdf") << "a path is one argument, never shell text";
}

TEST(SystemBackupNames, DefaultsAndExtensions)
{
    EXPECT_EQ(DefaultBackupFileName(wxDateTime(3, wxDateTime::Feb, 2027)), "QEL_Palindo_Backup_270203.ZBK");
    EXPECT_EQ(WithBackupExtension("/tmp/mybackup"), "/tmp/mybackup.ZBK");
    EXPECT_EQ(WithBackupExtension("/tmp/mybackup.bak"), "/tmp/mybackup.bak");
}

// A stand-in server whose work root lies inside the client's own work root, as on an installed machine.
class BackupStandInTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        CtlWindowFixture::SetUp();
        const char* previous = std::getenv("PALINDO_DATA_ROOT");
        m_previousRoot = previous ? previous : "";
        setenv("PALINDO_DATA_ROOT", m_root.Path().utf8_str(), 1);
        unsetenv("PALINDO_SERVER_ROOT");
        setenv("PALINDO_CONTROL_SOCKET", "none", 1);
        setenv(kComLibraryEnvironmentVariable, (qeltest::RuntimeDir() + "/" + kComLibraryFileName).utf8_str(), 1);
        m_link = std::make_unique<ComGUIManager>(nullptr);
        ASSERT_TRUE(m_link->IsLibraryLoaded());
        ASSERT_EQ(m_link->IsAlive("localhost", kComPortOwnServer, 0), 0);
        int productType = 0;
        ASSERT_EQ(m_link->Initialize(0, "Operator", "", "localhost", productType, kComPortOwnServer, 0), 0);
        ASSERT_EQ(m_link->Login(0, "", "", "", -1, 0, productType), 0);
        m_commands = std::make_unique<ServerCommands>(nullptr, m_link.get(), nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        m_commands.reset();
        if (m_link)
            m_link->Logout(0);
        m_link.reset();
        setenv("PALINDO_DATA_ROOT", m_previousRoot.c_str(), 1);
        CtlWindowFixture::TearDown();
    }
    wxString BackupFolder() const { return m_link->GetTicketString(kTicketKindSystem, 0, "System/Folders/Backup", ""); }

    qeltest::TempDir m_root;
    std::string m_previousRoot;
    std::unique_ptr<ComGUIManager> m_link;
    std::unique_ptr<ServerCommands> m_commands;
};

TEST_F(BackupStandInTest, BackupAndRestoreGoThroughTheServer)
{
    qeltest::TempDir target;
    BackupFolders folders;
    // Cancelled: the startup ticket stays.
    const wxString startup = GetTicketsFolder() + "SYS_0002.xml";
    wxFileName::Mkdir(GetTicketsFolder(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    if (!wxFileName::FileExists(startup))
        WriteFileBytes(startup, "<ticket/>");
    EXPECT_EQ(SaveBackup(m_frame, m_commands.get(), folders,
                  [](const wxString&, const wxString&, const wxString&) { return wxString(); }),
        BackupOutcome::Cancelled);
    EXPECT_TRUE(wxFileName::FileExists(startup));

    const wxString chosen = target.File("mybackup");
    EXPECT_EQ(WriteSystemBackup(m_commands.get(), chosen, GetTicketsFolder(), folders), BackupOutcome::Done);
    EXPECT_FALSE(wxFileName::FileExists(startup)) << "removed before the server writes the backup";
    EXPECT_TRUE(wxFileName::FileExists(chosen + ".ZBK"));
    EXPECT_EQ(folders.lastBackupFolder, target.Path());

    // Restoring the file from elsewhere copies it into the server's backup folder first.
    EXPECT_EQ(RestoreSystemBackup(m_commands.get(), chosen + ".ZBK", folders), BackupOutcome::Done);
    EXPECT_TRUE(wxFileName::FileExists(BackupFolder() + "/mybackup.ZBK"));
    EXPECT_EQ(folders.lastRestoreFolder, target.Path());

    // Without the server link nothing is sent.
    EXPECT_EQ(WriteSystemBackup(nullptr, chosen, GetTicketsFolder(), folders), BackupOutcome::NoServer);
    EXPECT_EQ(RestoreSystemBackup(nullptr, chosen, folders), BackupOutcome::NoServer);
}

} // namespace
