/*
 * Checks folder creation and peer lookup against the real file system and kernel. Folder tests
 * work inside a temporary directory and compare what the platform calls report with the mode bits
 * ModeOf reads itself. The last two tests cover the folder derived from XDG_RUNTIME_DIR and the
 * user id behind a socket.
 */
#include "Platform/instance/InstanceFolder.h"
#include "TestSupport.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

mode_t ModeOf(const wxString& path)
{
    struct stat info { };
    // lstat reports a link's own mode, not its target's. When it fails, the zeroed info gives mode
    // 0, which matches no expected 0700.
    lstat(path.fn_str(), &info);
    return info.st_mode & 07777;
}

class InstanceFolderTest : public ::testing::Test {
protected:
    qeltest::TempDir m_dir;
};

TEST_F(InstanceFolderTest, CreatesMissingFolderPrivate)
{
    const wxString folder = m_dir.File("instance");
    ASSERT_TRUE(Platform::EnsurePrivateFolder(folder));
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_TRUE(Platform::IsPrivateFolder(folder, Platform::GetEffectiveUserId()));
}

TEST_F(InstanceFolderTest, NarrowsOwnFolderLeftOpen)
{
    const wxString folder = m_dir.File("open");
    ASSERT_EQ(mkdir(folder.fn_str(), 0777), 0);
    // The umask narrows the mode given to mkdir (022 turns 0777 into 0755), so chmod sets the full
    // 0777.
    chmod(folder.fn_str(), 0777);
    ASSERT_TRUE(Platform::EnsurePrivateFolder(folder));
    EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST_F(InstanceFolderTest, RefusesLinksFilesAndOtherOwners)
{
    const wxString target = m_dir.File("target");
    ASSERT_TRUE(Platform::EnsurePrivateFolder(target));
    const wxString link = m_dir.File("link");
    ASSERT_EQ(symlink(target.fn_str(), link.fn_str()), 0);
    EXPECT_FALSE(Platform::EnsurePrivateFolder(link));
    EXPECT_FALSE(Platform::IsPrivateFolder(link, Platform::GetEffectiveUserId()));

    const wxString file = m_dir.File("file");
    qeltest::WriteFileBytes(file, "x");
    EXPECT_FALSE(Platform::EnsurePrivateFolder(file));

    // A folder of ours is not private to another user id.
    EXPECT_FALSE(Platform::IsPrivateFolder(target, Platform::GetEffectiveUserId() + 1));
}

TEST_F(InstanceFolderTest, InstanceFolderFollowsRuntimeFolder)
{
    const char* previous = std::getenv("XDG_RUNTIME_DIR");
    // Copied before setenv, which may invalidate the pointer getenv returned. The pointer itself
    // then only tells set from unset.
    const std::string saved = previous ? previous : "";
    setenv("XDG_RUNTIME_DIR", m_dir.Path().utf8_str(), 1);
    const wxString folder = Platform::GetInstanceFolder();
    if (previous)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(folder, m_dir.File("palindo"));
    EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(InstancePeerTest, PeerUserIdOfConnectedSocket)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(Platform::GetPeerUserId(pair[0]), static_cast<long>(geteuid()));
    close(pair[0]);
    close(pair[1]);
    EXPECT_EQ(Platform::GetPeerUserId(-1), -1);
}

} // namespace
