// Connecting a media profile to an ICC profile through the built media profile library: the record keeps
// every field but the media name, and files that hold no record are left untouched.
#include "properties/print/MediaProfileRecords.h"

#include "Platform/mediaprofile/ZMPFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Fills fields of every kind, among them a negative number, a fraction and a text at a high index,
// so a field that is lost or shifted shows in the comparisons.
ZMPProfileRecord SampleRecord()
{
    ZMPProfileRecord record;
    record.tag = kZMPRecordTag;
    record.numbers1 = { 1, 2, 3 };
    record.texts1 = { "ink", "paper" };
    record.texts[0] = "Halftone";
    record.MediaName() = "Old Media";
    record.texts[16] = "last";
    record.values[3] = -42;
    record.reals[2] = 0.25;
    return record;
}

// Returns void because ASSERT_TRUE needs that. A failure here leaves only this helper; the calling
// test runs on.
void WriteProfile(const std::string& path, const ZMPProfileRecord& record)
{
    ZMPFile::Blocks blocks;
    blocks[kZMPProfileBlock] = ZMPFile::EncodeRecord(record);
    // A block unrelated to the record, there to show that connecting carries foreign blocks over.
    blocks[7] = { 1, 2, 3 };
    ASSERT_TRUE(ZMPFile::WriteBlocks(path, blocks));
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
// the caller gets whatever the record holds by then.
ZMPProfileRecord ReadBack(const std::string& path)
{
    ZMPFile::Blocks blocks;
    EXPECT_TRUE(ZMPFile::ReadBlocks(path, blocks));
    ZMPProfileRecord record;
    EXPECT_TRUE(ZMPFile::DecodeRecord(blocks[kZMPProfileBlock], record));
    return record;
}

class MediaProfileTest : public ::testing::Test {
protected:
    // The library interface takes UTF-8 strings, while the test helpers take the wxString that
    // File() gives.
    std::string Path(const char* name) { return std::string(m_dir.File(name).utf8_str()); }
    std::string Library() { return std::string(qeltest::RuntimeDir().utf8_str()); }
    qeltest::TempDir m_dir;
};

} // namespace

TEST(ZMPRecordFormat, RoundTripAndTruncation)
{
    const ZMPProfileRecord record = SampleRecord();
    std::vector<uint8_t> bytes = ZMPFile::EncodeRecord(record);
    ZMPProfileRecord decoded;
    ASSERT_TRUE(ZMPFile::DecodeRecord(bytes, decoded));
    EXPECT_EQ(decoded.texts, record.texts);
    EXPECT_EQ(decoded.values, record.values);
    // SampleRecord() leaves the marks alone, so this is the value a fresh record starts with,
    // carried through the round trip.
    EXPECT_EQ(decoded.marks[0], -32768);
    // Cuts into the end of the record. The decode must report that, and the target still has its
    // media name afterwards.
    bytes.resize(bytes.size() - 3);
    EXPECT_FALSE(ZMPFile::DecodeRecord(bytes, decoded));
    EXPECT_EQ(decoded.MediaName(), "Old Media");
}

TEST_F(MediaProfileTest, ConnectRenamesTheRecordAndKeepsEverythingElse)
{
    const std::string profile = Path("media.zmp");
    WriteProfile(profile, SampleRecord());
    // Filler bytes, not a real ICC profile: the connect is expected to succeed without judging the
    // content.
    qeltest::WriteFileBytes(m_dir.File("print.icc"), std::string(200, 'x'));

    ASSERT_EQ(ConnectMediaProfile(Library(), profile, Path("print.icc"), "Neues Papier \xC3\xBC"), 0);

    const ZMPProfileRecord after = ReadBack(profile);
    // Built from a fresh sample with only the name changed, so any other difference is a field the
    // connect altered.
    ZMPProfileRecord expected = SampleRecord();
    expected.MediaName() = "Neues Papier \xC3\xBC";
    EXPECT_EQ(after.texts, expected.texts);
    EXPECT_EQ(after.numbers1, expected.numbers1);
    EXPECT_EQ(after.texts1, expected.texts1);
    EXPECT_EQ(after.values, expected.values);
    EXPECT_EQ(after.reals, expected.reals);
    ZMPFile::Blocks blocks;
    ASSERT_TRUE(ZMPFile::ReadBlocks(profile, blocks));
    // The link is the bare file name, without its folder and without a closing zero byte.
    EXPECT_EQ(std::string(blocks[ZMPFile::kIccLinkBlock].begin(), blocks[ZMPFile::kIccLinkBlock].end()), "print.icc");
    EXPECT_EQ(blocks[7], (std::vector<uint8_t> { 1, 2, 3 }));
}

TEST_F(MediaProfileTest, FilesThatAreNoMediaProfileAreRefusedUntouched)
{
    struct Case {
        const char* name;
        // A std::string because the truncated block contains zero bytes; its length of 12 is given
        // explicitly, since a C string would end at the first zero.
        std::string bytes;
    } cases[] = {
        { "text file named .zmp", "this is not a media profile" },
        { "empty file", "" },
        { "truncated block", std::string("ZMP1\x72\0\0\0\xff\0\0\0", 12) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("bad.zmp");
        // Each round overwrites the same file, so the comparison below is against this case's own
        // bytes.
        qeltest::WriteFileBytes(m_dir.File("bad.zmp"), c.bytes);
        EXPECT_EQ(ConnectMediaProfile(Library(), path, Path("x.icc"), "New"), -1);
        EXPECT_EQ(qeltest::ReadFileBytes(m_dir.File("bad.zmp")), c.bytes);
    }
}

TEST_F(MediaProfileTest, ARecordWithAnotherTagIsNotWrittenBack)
{
    ZMPProfileRecord record = SampleRecord();
    // The blocks and the record stay well formed and only the tag differs, so it is the record
    // that gets refused here, not the file format.
    record.tag = 99;
    const std::string path = Path("tag.zmp");
    WriteProfile(path, record);
    // Taken after the profile is written, so the later comparison covers the whole file byte by
    // byte.
    const std::string before = qeltest::ReadFileBytes(m_dir.File("tag.zmp"));
    EXPECT_EQ(ConnectMediaProfile(Library(), path, Path("x.icc"), "New"), -1);
    EXPECT_EQ(qeltest::ReadFileBytes(m_dir.File("tag.zmp")), before);
}

TEST_F(MediaProfileTest, WithoutTheLibraryNothingIsLoadedOrWritten)
{
    const std::string path = Path("media.zmp");
    WriteProfile(path, SampleRecord());
    const std::string before = qeltest::ReadFileBytes(m_dir.File("media.zmp"));
    // The temporary folder stands in as the library folder. It holds no library, so loading fails
    // and the profile must stay as it was.
    EXPECT_EQ(ConnectMediaProfile(std::string(m_dir.Path().utf8_str()), path, Path("x.icc"), "New"), -1);
    EXPECT_EQ(qeltest::ReadFileBytes(m_dir.File("media.zmp")), before);
}
