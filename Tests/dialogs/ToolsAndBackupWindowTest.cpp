// Help documents and tools, and system backup and restore through the stand-in server.
#include "Tests/controls/CtlWindowFixture.h"
#include "core/ComGUIManager.h"
#include "core/FolderHelpers.h"
#include "core/ServerCommands.h"
#include "core/clSettingsXml.h"
#include "dialogs/ExternalTools.h"
#include "dialogs/SystemBackup.h"
#include "xml/QELXmlDocument.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <cstdlib>
#include <fstream>

namespace {

using qeltest::ReadFileBytes;
using qeltest::WriteFileBytes;

// The lookup runs on a small tree in which the program folder is root/bin and the documents lie in
// root/Documentation, so FindHelpDocument has to go from the program folder to its sibling.
// English holds just the PDF and German just the index page, which leaves one wanted file missing
// in each language.
TEST(HelpDocuments, LanguageFoldersAndFallback)
{
    // The numbers are Windows language identifiers. 1027 is Catalan, which has no folder of its
    // own here and ends up in the English one, like 1033 for US English.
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
        // The end of the path in the folder of the user's language, expected even when no such
        // file exists, because a message about a missing document needs a path to show.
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
        // Just the end of the path is compared, since the temporary root in front of it differs
        // from run to run.
        EXPECT_TRUE(choice.primary.EndsWith(c.primaryEnd)) << choice.primary;
        if (*c.chosenEnd == '\0') {
            EXPECT_TRUE(choice.chosen.empty());
        } else {
            EXPECT_TRUE(choice.chosen.EndsWith(c.chosenEnd)) << choice.chosen;
        }
        // A chosen path that is not empty names an existing file. The primary path carries no such
        // promise: in the German what's-new case it names a PDF that the tree does not hold.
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
    // The system's language depends on the machine that runs the test, so it is read without
    // settings first and then used as the expected value. A stored 0 must lead to the same result,
    // while a stored 1036 is returned as it stands.
    const long system = UserInterfaceLanguage(nullptr);
    settings.SetLong("LanguageSelected", 0);
    EXPECT_EQ(UserInterfaceLanguage(&settings), system);
    settings.SetLong("LanguageSelected", 1036);
    EXPECT_EQ(UserInterfaceLanguage(&settings), 1036);
}

TEST(HelpDocuments, OpeningHandsOverOneArgumentAndReportsFailures)
{
    std::vector<wxString> opened;
    // Stands in for the desktop's opener: it records the target it is given and reports failure
    // for a path containing "missing", so the third call below fails without a program being
    // started.
    auto launch = [&opened](const wxString& target) {
        opened.push_back(target);
        return target.find("missing") == wxString::npos;
    };
    EXPECT_EQ(OpenDocumentWith("html", "file:///opt/doc/index.html", launch), "");
    EXPECT_EQ(OpenDocumentWith("pdf", "/opt/doc/a b; rm -rf ~.pdf", launch), "");
    // The message puts three dots in front of the whole path, so ".../opt/missing.pdf" is "..."
    // followed by "/opt/missing.pdf" and not a shortened path.
    EXPECT_EQ(OpenDocumentWith("pdf", "/opt/missing.pdf", launch),
        "File could not be opened or executed: .../opt/missing.pdf");
    // The failing path is counted as well: the launcher was asked for it, and the message comes
    // from its answer. The check is fatal because the lines below index into the vector.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "/opt/doc/index.html");
    EXPECT_EQ(opened[1], "/opt/doc/a b; rm -rf ~.pdf") << "a path is one argument, never shell text";
}

// The documents the Help menu opens are shipped beside the program, in English and German: the guide is
// well-formed (X)HTML, the what's-new document a complete PDF.
TEST(HelpDocuments, ShippedDocumentsAreFoundBesideTheProgram)
{
    // Here the lookup runs against the real runtime folder instead of a temporary tree, so a
    // document left out when the program is put together fails this test.
    const wxString program = qeltest::RuntimeDir();
    struct Case {
        const char* name;
        long language;
        int command;
    };
    const Case cases[] = {
        { "English guide", 1033, kHelpIndex },
        { "German guide", 1031, kHelpIndex },
        { "English what's new", 1033, kHelpWhatsNew },
        { "German what's new", 1031, kHelpWhatsNew },
        { "French falls back to the English guide", 1036, kHelpIndex },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentChoice choice = FindHelpDocument(program, c.language, c.command);
        // Fatal, because the checks below read the chosen file. It ends the whole test, so later
        // cases are not tried after a missing document.
        ASSERT_FALSE(choice.chosen.empty()) << "missing: " << choice.primary;
        // French is the case expected to fall back to another language, so it is left out of the
        // comparison with the primary path.
        if (c.language != 1036) {
            EXPECT_EQ(choice.chosen, choice.primary) << "the document in the user's language";
        }
        const std::string bytes = ReadFileBytes(choice.chosen);
        if (c.command == kHelpIndex) {
            QELXmlDocument document;
            // The guide has to pass an XML parser, so an unclosed tag that a browser would forgive
            // fails here.
            EXPECT_TRUE(document.LoadFromBytes(bytes.data(), bytes.size())) << "not well-formed: " << choice.chosen;
            EXPECT_NE(bytes.find("<title>"), std::string::npos);
            for (const char* section : { "id=\"connecting\"", "id=\"joblist\"", "id=\"importing\"", "id=\"properties\"",
                     "id=\"preview\"", "id=\"printing\"", "id=\"preferences\"" })
                EXPECT_NE(bytes.find(section), std::string::npos) << section;
        } else {
            // The minimum size also keeps the subtraction of 8 below from wrapping around on a
            // tiny file.
            ASSERT_GT(bytes.size(), 100u);
            EXPECT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
            // The marker is five bytes long and the search starts eight bytes before the end, so
            // at most three bytes, such as a line end, may follow it.
            EXPECT_NE(bytes.find("%%EOF", bytes.size() - 8), std::string::npos);
            // The cross-reference table is where the trailer says it is.
            const std::size_t start = bytes.rfind("startxref\n");
            ASSERT_NE(start, std::string::npos);
            // "startxref\n" has ten characters, so the number begins 10 bytes after the match, and
            // strtol stops at the line end behind it. The last match is used because a PDF that
            // was appended to holds several and the final one counts.
            const long offset = std::strtol(bytes.c_str() + start + 10, nullptr, 10);
            // The offset counts bytes from the start of the file, so an edit or a line-end
            // conversion that shifts the content makes this check fail.
            EXPECT_EQ(bytes.compare(static_cast<std::size_t>(offset), 4, "xref"), 0);
        }
    }
}

// The RGB profile tool starts from its argument list when it is installed; when it is not, the user is told so,
// as for the other tools.
TEST(ProfileTool, StartsWhenInstalledAndSaysWhenItIsNot)
{
    qeltest::TempDir root;
    const wxString program = root.File("bin");
    wxFileName::Mkdir(program);
    const std::vector<std::string> command = ProfileToolCommandLine(program);
    ASSERT_EQ(command.size(), 1u);
    const wxString tool = wxString::FromUTF8(command[0]);
    // As with the documents, the tool is looked for in a sibling of the program folder: from
    // root/bin the path leads to root/Tools. The command line is built although nothing is
    // installed there yet.
    EXPECT_EQ(tool, root.File("Tools/QEL RGB Quillmate/QEL_RGB_Quillmate.exe"));

    std::vector<std::vector<std::string>> started;
    bool startWorks = true;
    // Both variables are captured by reference, so setting startWorks to false further down
    // changes what later calls return.
    auto start = [&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return startWorks;
    };
    // The file is looked for before the start function is called: the message names the tool and
    // nothing was recorded.
    EXPECT_EQ(StartProfileTool(command, start), "File was not found:\n" + tool);
    EXPECT_TRUE(started.empty());

    wxFileName::Mkdir(wxFileName(tool).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    WriteFileBytes(tool, "#!/bin/sh\nexit 0\n");
    EXPECT_EQ(StartProfileTool(command, start), "");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], command) << "one argument: the program, never shell text";
    // From here on the file exists but starting it fails, which must give a different message from
    // the one for a missing file.
    startWorks = false;
    EXPECT_EQ(StartProfileTool(command, start), "File could not be opened or executed:\n" + tool);
    // startWorks is still false, so the empty message cannot come from a start that succeeded.
    EXPECT_EQ(StartProfileTool({}, start), "") << "no command line: nothing to start";
}

TEST(SystemBackupNames, DefaultsAndExtensions)
{
    // The date goes into the name as two digits each for year, month and day: 3 February 2027
    // becomes 270203.
    EXPECT_EQ(DefaultBackupFileName(wxDateTime(3, wxDateTime::Feb, 2027)), "QEL_Palindo_Backup_270203.ZBK");
    // The extension is added just when the name has none, so a user's own .bak stays and does not
    // become .bak.ZBK.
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
        // Copied into a string at once, because the pointer from getenv may no longer be valid
        // after the setenv that follows.
        m_previousRoot = previous ? previous : "";
        setenv("PALINDO_DATA_ROOT", m_root.Path().utf8_str(), 1);
        unsetenv("PALINDO_SERVER_ROOT");
        setenv("PALINDO_CONTROL_SOCKET", "none", 1);
        // The journal has a temporary folder of its own, apart from the data root. CommandsSent
        // reads it to learn what reached the server.
        setenv("PALINDO_JOURNAL", m_journal.File("journal.txt").utf8_str(), 1);
        // Has to be set before the link is made: the library is expected to be loaded right after
        // construction, with no separate load call in between.
        setenv(kComLibraryEnvironmentVariable, (qeltest::RuntimeDir() + "/" + kComLibraryFileName).utf8_str(), 1);
        m_link = std::make_unique<ComGUIManager>(nullptr);
        // When a fatal check fails here, GoogleTest skips the test body but still runs TearDown,
        // which is why TearDown tests m_link before using it.
        ASSERT_TRUE(m_link->IsLibraryLoaded());
        ASSERT_EQ(m_link->IsAlive("localhost", kComPortOwnServer, 0), 0);
        int productType = 0;
        // The link is brought up in this order: server alive, initialized, logged in. Each step
        // answers 0 on success.
        ASSERT_EQ(m_link->Initialize(0, "Operator", "", "localhost", productType, kComPortOwnServer, 0), 0);
        ASSERT_EQ(m_link->Login(0, "", "", "", -1, 0, productType), 0);
        m_commands = std::make_unique<ServerCommands>(nullptr, m_link.get(), nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The commands object was built with a raw pointer to the link, so it goes first. The
        // logout needs the link and comes before that is released.
        m_commands.reset();
        if (m_link)
            m_link->Logout(0);
        m_link.reset();
        setenv("PALINDO_DATA_ROOT", m_previousRoot.c_str(), 1);
        unsetenv("PALINDO_JOURNAL");
        CtlWindowFixture::TearDown();
    }
    // How many commands of that name the stand-in server received.
    int CommandsSent(const std::string& name) const
    {
        // The journal is opened anew for each call, so the count covers what was written up to
        // that moment. A journal that does not exist yet gives 0.
        std::ifstream journal(m_journal.File("journal.txt").utf8_string());
        // The space at the end makes the whole name match, so a longer command name that merely
        // starts the same is not counted.
        const std::string prefix = "command " + name + " ";
        int count = 0;
        for (std::string line; std::getline(journal, line);)
            count += line.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return count;
    }
    // Asked from the server's system ticket and not assembled from m_root, so the tests look in
    // the folder that the server itself names.
    wxString BackupFolder() const { return m_link->GetTicketString(kTicketKindSystem, 0, "System/Folders/Backup", ""); }

    qeltest::TempDir m_root;
    qeltest::TempDir m_journal;
    std::string m_previousRoot;
    std::unique_ptr<ComGUIManager> m_link;
    // Declared after m_link and therefore destroyed before it, the same order that TearDown keeps.
    std::unique_ptr<ServerCommands> m_commands;
};

TEST_F(BackupStandInTest, BackupAndRestoreGoThroughTheServer)
{
    qeltest::TempDir target;
    BackupFolders folders;
    // Cancelled: the startup ticket stays.
    const wxString startup = GetTicketsFolder() + "SYS_0002.xml";
    wxFileName::Mkdir(GetTicketsFolder(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // The cancelled backup needs a startup ticket that could be lost, so one is made if the
    // fixture left none.
    if (!wxFileName::FileExists(startup))
        WriteFileBytes(startup, "<ticket/>");
    // The function passed in takes the place of the file dialog. An empty path is its way of
    // saying that the user cancelled.
    EXPECT_EQ(SaveBackup(m_frame, m_commands.get(), folders,
                  [](const wxString&, const wxString&, const wxString&) { return wxString(); }),
        BackupOutcome::Cancelled);
    EXPECT_TRUE(wxFileName::FileExists(startup));

    const wxString chosen = target.File("mybackup");
    // The chosen name has no extension, so the file appears as mybackup.ZBK, while the folder
    // remembered below is that of the chosen path.
    EXPECT_EQ(WriteSystemBackup(m_commands.get(), chosen, GetTicketsFolder(), folders), BackupOutcome::Done);
    EXPECT_FALSE(wxFileName::FileExists(startup)) << "removed before the server writes the backup";
    EXPECT_TRUE(wxFileName::FileExists(chosen + ".ZBK"));
    EXPECT_EQ(folders.lastBackupFolder, target.Path());

    // Restoring the file from elsewhere copies it into the server's backup folder first.
    EXPECT_EQ(RestoreSystemBackup(m_commands.get(), chosen + ".ZBK", folders), BackupOutcome::Done);
    // The copy keeps its file name in the server's folder.
    EXPECT_TRUE(wxFileName::FileExists(BackupFolder() + "/mybackup.ZBK"));
    EXPECT_EQ(folders.lastRestoreFolder, target.Path());

    // Without the server link nothing is sent.
    EXPECT_EQ(WriteSystemBackup(nullptr, chosen, GetTicketsFolder(), folders), BackupOutcome::NoServer);
    // This path lacks the extension and so is not the file written above, yet the answer is
    // NoServer and not Failed.
    EXPECT_EQ(RestoreSystemBackup(nullptr, chosen, folders), BackupOutcome::NoServer);
}

// A backup whose copy cannot be written is a failure, with no file left behind; a restore whose copy into the
// server's backup folder fails sends nothing, so the server keeps its system as it is.
TEST_F(BackupStandInTest, FailedCopiesAreReportedAndStopTheRestore)
{
    qeltest::TempDir target;
    BackupFolders folders;
    // None of the three folders exists and the backup is expected not to create them.
    const wxString missingFolder = target.File("no/such/folder/mybackup");
    EXPECT_EQ(WriteSystemBackup(m_commands.get(), missingFolder, GetTicketsFolder(), folders), BackupOutcome::Failed);
    EXPECT_FALSE(wxFileName::FileExists(missingFolder + ".ZBK"));
    // The .part name is checked too, so that a half-written copy is not left lying in the user's
    // folder under either name.
    EXPECT_FALSE(wxFileName::FileExists(missingFolder + ".ZBK.part"));
    // The server did receive its command, so the failure reported above belongs to the copying
    // that follows it.
    EXPECT_EQ(CommandsSent("remote.system.backup"), 1);

    // A good backup to restore from elsewhere; the place it would be copied to cannot take a file.
    const wxString good = target.File("restore-me");
    ASSERT_EQ(WriteSystemBackup(m_commands.get(), good, GetTicketsFolder(), folders), BackupOutcome::Done);
    const wxString blocked = BackupFolder() + "/restore-me.ZBK";
    // A folder in the file's place stops the copy even when the tests run as root, whom write
    // permissions would not hold back.
    ASSERT_TRUE(wxFileName::Mkdir(blocked, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) << "a folder under the file's name";
    // Read before the attempt, as the value that has to be unchanged after it.
    const wxString systemName = m_link->GetTicketString(kTicketKindSystem, 0, "System/Name", "");
    EXPECT_EQ(RestoreSystemBackup(m_commands.get(), good + ".ZBK", folders), BackupOutcome::Failed);
    // The count is taken from the server's own journal, so it shows that the copy comes before the
    // command and that its failure ends the restore there.
    EXPECT_EQ(CommandsSent("remote.system.restore"), 0);
    EXPECT_EQ(m_link->GetTicketString(kTicketKindSystem, 0, "System/Name", ""), systemName);

    // With the way clear the same file is restored.
    ASSERT_TRUE(wxFileName::Rmdir(blocked));
    EXPECT_EQ(RestoreSystemBackup(m_commands.get(), good + ".ZBK", folders), BackupOutcome::Done);
    // Exactly one: the blocked attempt was not sent belatedly together with this one.
    EXPECT_EQ(CommandsSent("remote.system.restore"), 1);
}

} // namespace
