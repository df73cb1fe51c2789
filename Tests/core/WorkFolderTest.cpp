// Moving the work folder on temporary folders: a full move, a failed copy that removes only what it made,
// and the cases in which nothing moves.
#include "core/WorkFolder.h"
#include "core/clSettingsXml.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <sys/stat.h>

namespace {

using qeltest::ReadFileBytes;
using qeltest::WriteFileBytes;

// Sets up a small installation in a temporary folder: a tickets folder whose SYS_0000.xml names
// the work folder, a startup text in SYS_0002.xml, and settings in which WorkFolderPath asks for a
// move from OldWork to NewWork. SetUp leaves a move that can succeed; a test fills the old folder,
// changes what it is about and calls MoveWorkFolder with m_context. The outcome is then read from
// the disk, the tickets and the settings.
class WorkFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_tickets = m_root.File("Tickets");
        // Both folders end in a slash, because the tests append names directly and compare the
        // ticket's path with them as whole strings.
        m_old = m_root.File("OldWork") + "/";
        m_new = m_root.File("NewWork") + "/";
        wxFileName::Mkdir(m_tickets);
        wxFileName::Mkdir(m_old);
        wxFileName::Mkdir(m_new);
        wxFileName::Mkdir(m_root.File("Settings"));
        WriteSystemTicket(m_old);
        WriteFileBytes(m_tickets + "/SYS_0002.xml",
            "<?xml version=\"1.0\"?><ticket><System><Startup><Text1 type=\"string\">Starting</Text1></Startup>"
            "</System></ticket>");
        // LoadDefault comes before the request is set: a settings object without a document stores
        // nothing.
        m_settings = std::make_unique<clSettingsXml>(m_root.File("Settings"));
        m_settings->LoadDefault();
        m_settings->SetString("WorkFolderPath", m_new);
        m_context.ticketsFolder = m_tickets;
        m_context.settings = m_settings.get();
        // A fixed 10 GB, so that the space on the machine running the test does not decide whether
        // the move starts.
        m_context.freeSpace = [](const wxString&) { return wxLongLong(10LL * 1024 * 1024 * 1024); };
    }

    // An empty workFolder leaves the whole Folders element out, which gives a ticket that names no
    // work folder at all. InstallFolder is the temporary root.
    void WriteSystemTicket(const wxString& workFolder)
    {
        wxString xml = "<?xml version=\"1.0\"?><ticket><System><InstallFolder type=\"string\">"
            + EncodeTicketPath(m_root.Path()) + "</InstallFolder>";
        if (!workFolder.empty())
            xml += "<Folders><WorkFolder type=\"string\">" + EncodeTicketPath(workFolder) + "</WorkFolder></Folders>";
        xml += "</System></ticket>";
        WriteFileBytes(m_tickets + "/SYS_0000.xml", std::string(xml.utf8_str()));
    }

    // Loads the file anew on each call, so it shows what the move wrote to disk. Paths are stored
    // encoded and are decoded here; a missing key gives an empty string.
    wxString Ticket(const char* key) const
    {
        clSettingsXml ticket;
        ticket.Load(m_tickets + "/SYS_0000.xml");
        wxString value;
        ticket.GetString(key, &value, wxString());
        return DecodeTicketPath(value);
    }
    wxString StartupText() const
    {
        clSettingsXml ticket;
        ticket.Load(m_tickets + "/SYS_0002.xml");
        wxString value;
        ticket.GetString("System/Startup/Text1", &value, wxString());
        return value;
    }
    // A request is pending as long as WorkFolderPath holds a text. This asks the settings object
    // in memory, not its file.
    bool MoveRequested() const
    {
        wxString value;
        m_settings->GetString("WorkFolderPath", &value, wxString());
        return !value.empty();
    }
    // Each sub-folder gets a file named after it that holds its own name, so a file copied to the
    // wrong place shows in its content.
    void FillOldWorkFolder()
    {
        for (const wxString& name : WorkFolderSubFolders()) {
            wxFileName::Mkdir(m_old + name);
            WriteFileBytes(m_old + name + "/" + name + ".dat", std::string(name.utf8_str()));
        }
        // Made with its parents, as Thumbnail does not exist yet. The dot file several levels down
        // is lost if the copy stops at the first level or passes over hidden files.
        wxFileName::Mkdir(m_old + "Preview/Thumbnail/Deep", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        WriteFileBytes(m_old + "Preview/Thumbnail/Deep/.hidden", "h");
    }

    qeltest::TempDir m_root;
    wxString m_tickets;
    wxString m_old;
    wxString m_new;
    // Owned here; m_context holds only a plain pointer to it and must not be used after it is
    // gone.
    std::unique_ptr<clSettingsXml> m_settings;
    WorkFolderContext m_context;
};

// The ticket starts with WorkFolder alone, so the Job, RemoteIn and Thumbnail entries checked here
// are written by the move. Their keys are not always the folder names: Job stands for JobFolder,
// RemoteIn for Remote/In.
TEST_F(WorkFolderTest, MovesEverySubFolderAndPointsTheTicketAtTheNewPlace)
{
    FillOldWorkFolder();
    ASSERT_TRUE(MoveWorkFolder(m_context));
    for (const wxString& name : WorkFolderSubFolders()) {
        SCOPED_TRACE(std::string(name.utf8_str()));
        EXPECT_EQ(ReadFileBytes(m_new + name + "/" + name + ".dat"), std::string(name.utf8_str()));
        EXPECT_FALSE(wxFileName::DirExists(m_old + name));
    }
    EXPECT_EQ(ReadFileBytes(m_new + "Preview/Thumbnail/Deep/.hidden"), "h");
    EXPECT_EQ(Ticket("System/Folders/WorkFolder"), m_new);
    EXPECT_EQ(Ticket("System/Folders/Job"), m_new + "JobFolder");
    EXPECT_EQ(Ticket("System/Folders/RemoteIn"), m_new + "Remote/In");
    EXPECT_EQ(Ticket("System/Folders/Thumbnail"), m_new + "Preview/Thumbnail");
    EXPECT_EQ(StartupText(), "Moving workfolder");
    EXPECT_FALSE(MoveRequested());
}

TEST_F(WorkFolderTest, EverythingTheMoveMakesIsTheUsersAloneWhateverTheSourcesModes)
{
    // With mask 022 a new file would commonly come out as 0644 and a folder as 0755. A stricter
    // mask inherited from the shell, such as 077, could let the test pass without the move doing
    // anything for it.
    const mode_t previous = umask(022);
    FillOldWorkFolder();
    // An older work folder, written before its files were kept private.
    for (const wxString& name : WorkFolderSubFolders()) {
        chmod((m_old + name).fn_str(), 0755);
        chmod((m_old + name + "/" + name + ".dat").fn_str(), 0644);
    }
    const bool moved = MoveWorkFolder(m_context);
    // Put back before the assertion, which returns from the test on failure and would leave the
    // mask changed for the tests that follow.
    umask(previous);
    ASSERT_TRUE(moved);
    std::vector<wxString> paths;
    for (const wxString& name : WorkFolderSubFolders()) {
        paths.push_back(m_new + name);
        paths.push_back(m_new + name + "/" + name + ".dat");
    }
    paths.push_back(m_new + "Preview/Thumbnail/Deep");
    paths.push_back(m_new + "Preview/Thumbnail/Deep/.hidden");
    for (const wxString& path : paths) {
        SCOPED_TRACE(std::string(path.utf8_str()));
        struct stat info { };
        ASSERT_EQ(stat(path.fn_str(), &info), 0);
        // 077 picks the bits of group and others: 0755 leaves 055 and fails, 0700 and 0600 leave
        // 0.
        EXPECT_EQ(info.st_mode & 077, 0u) << std::oct << (info.st_mode & 0777);
    }
}

TEST_F(WorkFolderTest, FailedCopyRemovesOnlyWhatTheMoveMade)
{
    FillOldWorkFolder();
    // The user's own files in the chosen folder, one of them beside a sub-folder the move makes.
    WriteFileBytes(m_new + "notes.txt", "mine");
    // Export exists before the move, so undoing must take out the copied Export.dat but leave the
    // folder and own.pdf.
    wxFileName::Mkdir(m_new + "Export");
    WriteFileBytes(m_new + "Export/own.pdf", "own");
    int copies = 0;
    // Counts each attempt, the failing one included. The counter is a local captured by reference,
    // so this function must not be called after the test body ends.
    m_context.copyFile = [&copies](const wxString& from, const wxString& to) {
        ++copies;
        if (from.Contains("/Remote/"))
            return false; // the disk ran full in the third sub-folder
        return wxCopyFile(from, to, true);
    };
    EXPECT_FALSE(MoveWorkFolder(m_context));
    EXPECT_EQ(ReadFileBytes(m_new + "notes.txt"), "mine");
    EXPECT_EQ(ReadFileBytes(m_new + "Export/own.pdf"), "own");
    EXPECT_FALSE(wxFileName::FileExists(m_new + "Export/Export.dat"));
    for (const char* made : { "Output", "Remote", "Temp", "JobFolder", "Backup", "Preview" })
        EXPECT_FALSE(wxFileName::DirExists(m_new + made)) << made;
    EXPECT_EQ(copies, 3); // Export, Output, then the failing Remote: later sub-folders are not copied
    // Export and Output had already been copied when Remote failed, yet their originals are still
    // there: sources may go only after the copying has succeeded.
    for (const wxString& name : WorkFolderSubFolders())
        EXPECT_TRUE(wxFileName::FileExists(m_old + name + "/" + name + ".dat"));
    EXPECT_EQ(Ticket("System/Folders/WorkFolder"), m_old);
    EXPECT_EQ(StartupText(), "Error moving workfolder");
    // A copy that failed midway also ends the request, unlike the refusals in
    // NoMoveWhenTheRequestCannotBeCarriedOut, where it stays.
    EXPECT_FALSE(MoveRequested());
}

// The content differs from what the old folder's Export.dat holds, so overwriting would show. One
// clash fails the whole move, and the ticket keeps the old folder.
TEST_F(WorkFolderTest, ASameNamedFileInTheChosenFolderIsNeverReplaced)
{
    FillOldWorkFolder();
    wxFileName::Mkdir(m_new + "Export");
    WriteFileBytes(m_new + "Export/Export.dat", "the user's");
    EXPECT_FALSE(MoveWorkFolder(m_context));
    EXPECT_EQ(ReadFileBytes(m_new + "Export/Export.dat"), "the user's");
    EXPECT_EQ(Ticket("System/Folders/WorkFolder"), m_old);
}

TEST_F(WorkFolderTest, NoMoveWhenTheRequestCannotBeCarriedOut)
{
    FillOldWorkFolder();
    // arrange spoils one condition of an otherwise possible move; requestStays tells whether
    // WorkFolderPath must still be set afterwards.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool requestStays;
    };
    const Case cases[] = {
        { "same folder in other letter case", [this] { m_settings->SetString("WorkFolderPath", m_old.Upper()); },
            true },
        { "300 MB free",
            [this] { m_context.freeSpace = [](const wxString&) { return wxLongLong(300LL * 1024 * 1024); }; }, true },
        { "inside the hot folder",
            [this] {
                // The hot folder is the temporary root, which makes NewWork lie inside it.
                WriteFileBytes(m_tickets + "/WRK_0001.xml",
                    std::string(("<?xml version=\"1.0\"?><ticket><Workflow><HotFolder type=\"string\">"
                        + EncodeTicketPath(m_root.Path()) + "</HotFolder></Workflow></ticket>")
                                    .utf8_str()));
            },
            true },
        { "inside a sub-folder of the old work folder",
            [this] {
                // The target exists, so it is its place that rules it out: copying Temp would mean
                // copying a folder into itself.
                wxFileName::Mkdir(m_old + "Temp/New");
                m_settings->SetString("WorkFolderPath", m_old + "Temp/New");
            },
            true },
        { "not writable", [this] { m_settings->SetString("WorkFolderPath", "/proc/"); }, true },
    };
    // The cases share one fixture, so target, free space and workflow ticket are reset first.
    // Otherwise the 300 MB of the second case would also refuse the later ones and hide whether
    // their own reason works.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings->SetString("WorkFolderPath", m_new);
        m_context.freeSpace = [](const wxString&) { return wxLongLong(10LL * 1024 * 1024 * 1024); };
        if (wxFileName::FileExists(m_tickets + "/WRK_0001.xml"))
            wxRemoveFile(m_tickets + "/WRK_0001.xml");
        c.arrange();
        EXPECT_FALSE(MoveWorkFolder(m_context));
        EXPECT_EQ(MoveRequested(), c.requestStays);
        EXPECT_EQ(Ticket("System/Folders/WorkFolder"), m_old);
        EXPECT_TRUE(wxFileName::FileExists(m_old + "Export/Export.dat"));
    }
}

// With no old place in the ticket there is nothing to move from: the requested folder is entered
// at once and the result is false because nothing was moved. OldWork is filled to show that it is
// not picked up by guesswork.
TEST_F(WorkFolderTest, TicketWithoutWorkFolderTakesTheRequestWithoutCopying)
{
    WriteSystemTicket(wxString());
    FillOldWorkFolder();
    EXPECT_FALSE(MoveWorkFolder(m_context));
    EXPECT_EQ(Ticket("System/Folders/WorkFolder"), m_new);
    EXPECT_FALSE(wxFileName::DirExists(m_new + "Export"));
}

TEST_F(WorkFolderTest, OldAndNewMissingPointTheLayoutAtTheInstallationsWorkFolder)
{
    // Rmdir works only because both folders are still empty; this test must not call
    // FillOldWorkFolder.
    wxFileName::Rmdir(m_old);
    wxFileName::Rmdir(m_new);
    wxFileName::Mkdir(m_root.File("Work"));
    EXPECT_FALSE(MoveWorkFolder(m_context));
    // InstallFolder in the ticket is the temporary root, so the fallback is its Work folder.
    const wxString work = m_root.File("Work") + "/";
    EXPECT_EQ(Ticket("System/Folders/WorkFolder"), work);
    EXPECT_EQ(Ticket("System/Folders/Export"), work + "Export");
    EXPECT_EQ(Ticket("System/Folders/RemoteOut"), work + "Remote/Out");
}

// Covers a blank, a letter outside ASCII, a backslash and angle brackets, which XML reserves. Only
// the round trip is fixed here, not what the encoded text looks like.
TEST(WorkFolderPaths, TicketPathsSurviveEncoding)
{
    for (const char* path : { "/tmp/a b/c", "/tmp/Ärger\\x/", "/tmp/<odd>/" }) {
        SCOPED_TRACE(path);
        EXPECT_EQ(DecodeTicketPath(EncodeTicketPath(wxString::FromUTF8(path))), wxString::FromUTF8(path));
    }
}

} // namespace
