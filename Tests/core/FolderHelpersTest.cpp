/*
 * Checks where the program's folders lie, when a folder can be made and written to, which files
 * count as usable and which characters a path may hold. The fixture tests work on real files below
 * a temporary data root, and their steps build on each other. The character check needs no disk
 * and stands outside the fixture.
 */
#include "core/FolderHelpers.h"

#include "Platform/system/SystemInfo.h"
#include "TestSupport.h"

#include <sys/stat.h>

#include <wx/filename.h>

namespace {

class FolderHelpersTest : public qeltest::DataRootTest { };

TEST_F(FolderHelpersTest, FoldersFollowTheDataRoot)
{
    const wxString work = m_root.Path() + "/QEL/QEL Palindo";
    EXPECT_EQ(GetWorkRootFolder(), work);
    EXPECT_EQ(GetLogFolder(), work + "/Log/");
    EXPECT_EQ(GetTicketsFolder(), work + "/Server/Tickets/");
    const wxString preferences = GetUserPreferencesFolder();
    EXPECT_EQ(preferences, work + "/Preferences/" + Platform::GetUserName());
    EXPECT_TRUE(wxFileName::DirExists(preferences)) << "made on request, with the folders above it";
}

TEST_F(FolderHelpersTest, EnsureFolderWritable)
{
    const wxString base = m_root.Path();
    EXPECT_FALSE(EnsureFolderWritable(""));
    EXPECT_TRUE(EnsureFolderWritable(base + "/one"));
    EXPECT_TRUE(wxFileName::DirExists(base + "/one"));
    // Nothing has made "a" yet, so this call must fail and leave it missing; the next one then has
    // to make both levels.
    EXPECT_FALSE(EnsureFolderWritable(base + "/a/b")) << "the parent is only made on request";
    EXPECT_TRUE(EnsureFolderWritable(base + "/a/b/", true));
    // Here both "x" and "y" are missing, one level more than the call makes.
    EXPECT_FALSE(EnsureFolderWritable(base + "/x/y/z", true)) << "one level of parent only";
    EXPECT_TRUE(EnsureFolderWritable(base + "/p", false, "user"));
    EXPECT_TRUE(wxFileName::DirExists(base + "/p/user"));
    qeltest::WriteFileBytes(base + "/file", "x");
    EXPECT_FALSE(EnsureFolderWritable(base + "/file"));
    // From the folder "one" the added part leads back to the plain file written above, which
    // cannot serve as a folder.
    EXPECT_FALSE(EnsureFolderWritable(base + "/one", false, "../file"));
}

TEST_F(FolderHelpersTest, FileUsability)
{
    struct Case {
        const char* name;
        int size; // -1: no file
        bool usable;
        std::uint32_t reported;
    };
    // The limit lies between 10 and 11 bytes: a file of 10 is unusable and reported as 0, one of
    // 11 is reported in full.
    const Case cases[] = {
        { "missing.png", -1, false, 0 },
        { "empty.png", 0, false, 0 },
        { "ten.png", 10, false, 0 },
        { "eleven.png", 11, true, 11 },
        { "big.png", 5000, true, 5000 },
    };
    for (const Case& c : cases) {
        const wxString path = m_root.File(c.name);
        // With size -1 nothing is written, so the file found below was made by the usability calls
        // themselves.
        if (c.size >= 0)
            qeltest::WriteFileBytes(path, std::string(static_cast<size_t>(c.size), 'x'));
        EXPECT_EQ(IsFileUsable(path), c.usable) << c.name;
        EXPECT_EQ(GetUsableFileSize(path), c.reported) << c.name;
        EXPECT_TRUE(wxFileName::FileExists(path)) << "opening for append leaves the file: " << c.name;
    }
    EXPECT_EQ(qeltest::ReadFileBytes(m_root.File("missing.png")), "");
    EXPECT_FALSE(IsFileUsable(""));
    EXPECT_EQ(GetUsableFileSize(""), 0u);
    EXPECT_FALSE(IsFileUsable(m_root.File("no/such/folder.png")));
}

// The suite name differs from the fixture's because GoogleTest does not let TEST and TEST_F share
// one.
TEST(FolderHelpers, HasInvalidPathCharacter)
{
    struct Case {
        const char* text;
        bool invalid;
    };
    const Case cases[] = {
        { "C:\\Program Files\\QEL 2\\Work", false },
        { "/srv/palindo/Hot Folder", false },
        { "", false },
        { "C:\\my_folder", true },
        { "C:\\my-folder", true },
        { "C:\\folder.old", true },
        { "C:\\a;b", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasInvalidPathCharacter(c.text), c.invalid) << c.text;
    // The two bytes C3 BC are one letter outside ASCII, which is enough to make the path invalid.
    EXPECT_TRUE(HasInvalidPathCharacter(wxString::FromUTF8("C:\\M\xC3\xBCller")));
}

} // namespace
