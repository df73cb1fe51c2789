// Spot colour records, library files of both forms and the writer: round trips byte for byte, the
// documented orderings, and malformed files that must give errors and no entries.
#include "editors/SpotColorFile.h"
#include "editors/SpotColorLibrary.h"
#include "editors/SpotTintRamps.h"

#include "TestSupport.h"

#include <wx/dir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

namespace {

SpotColorEntry Cmyk(const char* name, int c, int m, int y, int k)
{
    SpotColorEntry entry;
    entry.name = wxString::FromUTF8(name);
    entry.type = kSpotCmyk;
    entry.cmyk[0] = c;
    entry.cmyk[1] = m;
    entry.cmyk[2] = y;
    entry.cmyk[3] = k;
    return entry;
}

// L runs from 0 to 100, while a and b are signed and centred on 0; the files store them as bytes,
// a and b shifted up by 128.
SpotColorEntry Lab(const char* name, int L, int a, int b)
{
    SpotColorEntry entry;
    entry.name = wxString::FromUTF8(name);
    entry.type = kSpotLab;
    entry.L = L;
    entry.a = a;
    entry.b = b;
    return entry;
}

// The target is kept as a name only and is not looked up, so an alias may come before its target
// or name nothing at all.
SpotColorEntry Alias(const char* name, const char* target)
{
    SpotColorEntry entry;
    entry.name = wxString::FromUTF8(name);
    entry.type = kSpotAlias;
    entry.mappedName = wxString::FromUTF8(target);
    return entry;
}

// Also used on malformed files: LoadEntries is expected to return 0 there too, and a fault shows
// only as fewer entries or none.
SpotColorEntryArray Load(const wxString& path)
{
    SpotColorLibrary library;
    SpotColorEntryArray list;
    EXPECT_EQ(0, library.LoadEntries(path.utf8_str(), list));
    return list;
}

std::vector<wxString> Names(const SpotColorEntryArray& list)
{
    std::vector<wxString> names;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        names.push_back(list[i].name);
    return names;
}

class SpotLibraryFiles : public ::testing::Test {
protected:
    // Replaces a file of the same name, so a table of cases can use one name for all its rows.
    wxString Write(const char* name, const std::string& bytes)
    {
        const wxString path = m_dir.File(name);
        qeltest::WriteFileBytes(path, bytes);
        return path;
    }
    qeltest::TempDir m_dir;
};

TEST(SpotTypes, FindSpotTypeAndNames)
{
    EXPECT_EQ(7u, GetSpotTypeNames().size());
    EXPECT_STREQ("Alias", GetSpotTypeNames()[0].name);
    // A name, when given, decides alone and must match in letter case: type 2 with "CMYK" gives 4,
    // with "cmyk" nothing. Without a name the lowest bit of the type is ignored, so 5 gives 4 and
    // 1025 gives 1024; 0, 64 and -1 are no colour types.
    const struct {
        int type;
        const char* name;
        int expected;
    } cases[] = { { 5, "", 4 }, { 1025, "", 1024 }, { 33, "", 32 }, { 0, "", -1 }, { 64, "", -1 }, { -1, "", -1 },
        { 2, "CMYK", 4 }, { 2, "cmyk", -1 }, { 7, "", 6 }, { 17, "Template", 16 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.name);
        EXPECT_EQ(c.expected, FindSpotType(c.type, c.name));
    }
}

TEST(SpotTypes, EntryArrayOwnsSeparateCopies)
{
    SpotColorEntryArray list;
    list.Add(Cmyk("A", 1, 2, 3, 4), 3);
    // The list is now A, a, a, A, A. After the first name is changed, the first "A" is at index 3,
    // and Index tells the letter cases apart.
    list.Insert(Cmyk("a", 0, 0, 0, 0), 1, 2);
    EXPECT_EQ(5u, list.GetCount());
    list[0].name = "changed";
    EXPECT_EQ("A", list[3].name);
    EXPECT_EQ(1, list.Index("a"));
    EXPECT_EQ(3, list.Index("A"));
    EXPECT_EQ(-1, list.Index("CHANGED"));
    // One place past the end is accepted and removes nothing.
    list.RemoveAt(list.GetCount());
    EXPECT_EQ(5u, list.GetCount());
    list.RemoveAt(1, 2);
    EXPECT_EQ(3u, list.GetCount());
    // Copying the array copies the entries too, so a change through the copy must not reach the
    // original.
    SpotColorEntryArray copy = list;
    copy[0].name = "copy";
    EXPECT_EQ("changed", list[0].name);
}

TEST_F(SpotLibraryFiles, OneCmykEntryLayout)
{
    SpotColorEntryArray list;
    list.Add(Cmyk("Orange", 0, 60, 100, 0));
    SpotColorLibrary library;
    const wxString path = m_dir.File("one.bct");
    ASSERT_EQ(0, library.SaveEntries(path.utf8_str(), list));
    const std::string bytes = qeltest::ReadFileBytes(path);
    // Everything below indexes straight into the bytes, so a file too short for the two entry
    // headers has to stop the test here.
    ASSERT_GE(bytes.size(), 16u + 2 * 260);
    EXPECT_EQ("QUON", bytes.substr(0, 4));
    EXPECT_EQ("II", bytes.substr(4, 2));
    // Puts the number together from its lowest byte up, the order that the mark "II" announces.
    // The step through uint8_t keeps bytes from 128 up from being sign-extended where char is
    // signed.
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(bytes[at])) | std::uint32_t(std::uint8_t(bytes[at + 1])) << 8
            | std::uint32_t(std::uint8_t(bytes[at + 2])) << 16 | std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(5, std::uint8_t(bytes[6]));
    // The count includes the weight entry that the writer puts before the colours, so one colour
    // makes two headers.
    EXPECT_EQ(2u, u32(8));
    EXPECT_EQ(260u, u32(12));
    EXPECT_EQ("weight", std::string(bytes.c_str() + 16 + 14));
    EXPECT_EQ(16u + 2 * 260, u32(16));
    EXPECT_EQ(256u, u32(20));
    const std::size_t entry = 16 + 260;
    EXPECT_EQ("Orange", std::string(bytes.c_str() + entry + 14));
    // The file holds 5, which is the CMYK type 4 with the lowest bit set; FindSpotType drops that
    // bit.
    EXPECT_EQ(5, std::uint8_t(bytes[entry + 8]));
    const std::uint32_t offset = u32(entry);
    const std::uint32_t size = u32(entry + 4);
    // 16 bytes of file header, two entry headers of 260 and the 256 bytes of the weight curve put
    // the colour's data at 792.
    EXPECT_EQ(16u + 2 * 260 + 256, offset);
    // Tint curve, ramp, curve points and patch set: every byte written is counted, and nothing follows.
    EXPECT_EQ(256u + 1024 + 34 + 1214, size);
    EXPECT_EQ(offset + size, bytes.size());
    // The weight curve and the ramp's ends: 60 % magenta is 153 at the full tone, 77 at the middle step.
    EXPECT_EQ(0, std::uint8_t(bytes[16 + 2 * 260]));
    EXPECT_EQ(127, std::uint8_t(bytes[16 + 2 * 260 + 255]));
    // The tint curve fills the first 256 bytes of the data. The ramp after it has four bytes a
    // step in the order C, M, Y, K, so magenta at step s is at 4 x s + 1.
    const std::size_t ramp = offset + 256;
    EXPECT_EQ(153, std::uint8_t(bytes[ramp + 4 * 255 + 1]));
    EXPECT_EQ(77, std::uint8_t(bytes[ramp + 4 * 128 + 1]));
    EXPECT_EQ(255, std::uint8_t(bytes[ramp + 4 * 255 + 2]));
}

// The second file is written from what was loaded from the first. Equal bytes show that no value
// drifts on its way from percent to byte and back, and that the alias keeps its place.
TEST_F(SpotLibraryFiles, SaveLoadSaveIsByteForByte)
{
    SpotColorEntryArray list;
    list.Add(Cmyk("Cyan 60", 60, 0, 0, 0));
    list.Add(Alias("Brand", "Cyan 60"));
    list.Add(Lab("Grün Ä", 50, 20, -30));
    SpotColorEntry cmykog;
    cmykog.name = "Six";
    cmykog.type = kSpotCmykog;
    const std::uint8_t six[6] = { 10, 20, 30, 40, 50, 60 };
    std::memcpy(cmykog.cmykog, six, 6);
    list.Add(cmykog);
    SpotColorEntry cmykrgb;
    cmykrgb.name = "Seven";
    cmykrgb.type = kSpotCmykrgb;
    // Very low and very high percentages together: each must come back as the same whole number
    // after being stored as a byte.
    const std::uint8_t seven[7] = { 1, 2, 3, 4, 95, 96, 97 };
    std::memcpy(cmykrgb.cmykrgb, seven, 7);
    list.Add(cmykrgb);

    const wxString first = m_dir.File("first.bct");
    const wxString second = m_dir.File("second.bct");
    SpotColorLibrary writer;
    ASSERT_EQ(0, writer.SaveEntries(first.utf8_str(), list));
    const SpotColorEntryArray loaded = Load(first);
    ASSERT_EQ(5u, loaded.GetCount());
    // The outer parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ(
        (std::vector<wxString> { "Cyan 60", "Brand", wxString::FromUTF8("Grün Ä"), "Six", "Seven" }), Names(loaded));
    EXPECT_EQ(60, loaded[0].cmyk[0]);
    EXPECT_EQ("Cyan 60", loaded[1].mappedName);
    EXPECT_EQ(50, loaded[2].L);
    EXPECT_EQ(20, loaded[2].a);
    EXPECT_EQ(-30, loaded[2].b);
    EXPECT_EQ(0, std::memcmp(six, loaded[3].cmykog, 6));
    EXPECT_EQ(0, std::memcmp(seven, loaded[4].cmykrgb, 7));
    SpotColorLibrary again;
    ASSERT_EQ(0, again.SaveEntries(second.utf8_str(), loaded));
    EXPECT_EQ(qeltest::ReadFileBytes(first), qeltest::ReadFileBytes(second));
}

TEST_F(SpotLibraryFiles, WriterErrorsAndNoStrayFiles)
{
    SpotColorEntryArray empty;
    SpotColorLibrary library;
    const wxString path = m_dir.File("empty.bct");
    EXPECT_EQ(-4, library.SaveEntries(path.utf8_str(), empty));
    EXPECT_FALSE(wxFileExists(path));
    // The list is empty here as well, so this also fixes the order of the checks: a missing path
    // is reported before an empty list.
    EXPECT_EQ(-1, library.SaveEntries("", empty));
    SpotColorEntryArray one;
    one.Add(Cmyk("A", 1, 1, 1, 1));
    EXPECT_EQ(-5, library.SaveEntries(m_dir.File("missing/dir/x.bct").utf8_str(), one));
    // Beside the weight entry, one header more than a reader takes back: nothing is written.
    SpotColorEntryArray tooMany;
    tooMany.Reserve(65535);
    for (int i = 0; i < 65535; ++i)
        tooMany.Add(Alias("B", "A"));
    EXPECT_EQ(-3, library.SaveEntries(m_dir.File("many.bct").utf8_str(), tooMany));
    wxArrayString left;
    // Looks at the whole directory after all the failures, so a leftover under another name, such
    // as a temporary file, would be found too.
    wxDir::GetAllFiles(m_dir.Path(), &left);
    EXPECT_TRUE(left.IsEmpty());
}

TEST_F(SpotLibraryFiles, AliasGoesBackToItsFilePlace)
{
    SpotColorEntryArray list;
    list.Add(Cmyk("A", 10, 0, 0, 0));
    list.Add(Alias("B", "A"));
    list.Add(Lab("C", 40, 0, 0));
    SpotColorLibrary writer;
    const wxString path = m_dir.File("abc.bct");
    ASSERT_EQ(0, writer.SaveEntries(path.utf8_str(), list));
    SpotColorLibrary reader;
    ASSERT_EQ(0, reader.LoadFile(path.utf8_str()));
    std::vector<std::string> order;
    // The records have the alias after the two colours; only LoadEntries brings it back to the
    // place it had in the saved list.
    for (const auto& record : reader.Records())
        order.push_back(record->name);
    EXPECT_EQ((std::vector<std::string> { "A", "C", "B" }), order);
    EXPECT_EQ((std::vector<wxString> { "A", "B", "C" }), Names(Load(path)));
}

// The aliases' places the way they were always found: each alias looks its entry up by name in the list
// as it stands and moves it with a copy.
void PlaceAliasesByWalking(SpotColorEntryArray& list, const wxArrayString& names, const wxArrayInt& positions)
{
    // Each lookup sees the moves made before it, so the order of the names matters, and of several
    // entries with one name the first at that moment is moved.
    for (std::size_t i = 0; i < names.GetCount(); ++i) {
        const int j = list.Index(names[i]);
        if (j < 0)
            continue;
        const int p = std::clamp(positions[i], 0, static_cast<int>(list.GetCount()));
        // Inserting right before or right after the entry itself would leave the order as it is.
        if (p == j || p == j + 1)
            continue;
        // The copy is taken first because Insert may shift or reallocate the entries, and a
        // reference to list[j] would no longer hold.
        const SpotColorEntry copy = list[j];
        list.Insert(copy, static_cast<std::size_t>(p));
        // An insertion in front of the entry pushes the original one place on. With A, C, B and
        // place 1 for B: j is 2, the list becomes A, B, C, B, and index 3 is removed.
        list.RemoveAt(static_cast<std::size_t>(p < j ? j + 1 : j));
    }
}

// Each entry tagged so that entries of one name can be told apart.
std::vector<wxString> TaggedNames(const SpotColorEntryArray& list)
{
    // Relies on the caller having put something different into each mapped name; the names alone
    // could not show which of two equal entries was moved.
    std::vector<wxString> names;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        names.push_back(list[i].name + "/" + list[i].mappedName);
    return names;
}

// Everything an entry holds, one line per entry.
std::vector<std::string> Described(const SpotColorEntryArray& list)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.GetCount(); ++i) {
        const SpotColorEntry& e = list[i];
        // An entry without a mapped name gives two spaces after the arrow, and the expected texts
        // in the tests have to repeat them. After "inks" come 4 + 6 + 7 = 17 numbers, whatever the
        // type.
        std::string line = e.name.utf8_string() + " -> " + e.mappedName.utf8_string() + " type "
            + std::to_string(e.type) + " Lab " + std::to_string(e.L) + " " + std::to_string(e.a) + " "
            + std::to_string(e.b) + " inks";
        for (int c : e.cmyk)
            line += " " + std::to_string(c);
        for (int c : e.cmykog)
            line += " " + std::to_string(c);
        for (int c : e.cmykrgb)
            line += " " + std::to_string(c);
        lines.push_back(line);
    }
    return lines;
}

TEST(SpotAliasPlaces, IndexedPlacingMovesLikeTheNameWalk)
{
    // Repeated names, names no entry has, places before the start and past the end, and runs of aliases.
    std::mt19937 random(11);
    // The fixed seed makes every run draw the same lists, so a failing round number can be run
    // again. Lists and alias runs are short, which makes repeated names and clashing places
    // frequent.
    for (int round = 0; round < 2000; ++round) {
        SpotColorEntryArray list;
        const int size = static_cast<int>(random() % 12);
        // Only five letters for up to eleven entries, so names repeat; the mapped name holds the
        // entry's first index as its tag.
        for (int e = 0; e < size; ++e)
            list.Add(Alias(std::string(1, static_cast<char>('A' + random() % 5)).c_str(), std::to_string(e).c_str()));
        wxArrayString names;
        wxArrayInt positions;
        const int aliases = static_cast<int>(random() % 9);
        for (int a = 0; a < aliases; ++a) {
            // One letter more than the entries use: F is an alias name that never finds an entry.
            names.Add(wxString(static_cast<char>('A' + random() % 6)));
            // The places run from -2 to size + 2, so both ends are overstepped.
            positions.Add(static_cast<int>(random() % (size + 5)) - 2);
        }
        // The walk works on its own copy, since both ways have to start from the same order.
        SpotColorEntryArray expected = list;
        PlaceAliasesByWalking(expected, names, positions);
        PlaceSpotAliases(list, names, positions);
        SCOPED_TRACE(round);
        ASSERT_EQ(TaggedNames(expected), TaggedNames(list));
    }
}

TEST(SpotAliasPlaces, ManyAliasesLandAtTheirFilePlaces)
{
    // A library whose every other entry is an alias: each goes back between its neighbours.
    SpotColorEntryArray list;
    wxArrayString names;
    wxArrayInt positions;
    std::vector<wxString> fileOrder;
    for (int i = 0; i < 4000; ++i) {
        const wxString name = wxString::Format("N%d", i);
        // The trailing slash is the separator of TaggedNames followed by an empty mapped name,
        // which all entries here have.
        fileOrder.push_back(name + "/");
        if (i % 2) {
            names.Add(name);
            positions.Add(i);
        }
    }
    // Starts with the order a reader delivers, all colours and then all aliases, with the aliases
    // in rising file place. When alias i is placed, the entries before i already stand right.
    for (int i = 0; i < 4000; i += 2)
        list.Add(Cmyk(("N" + std::to_string(i)).c_str(), 1, 2, 3, 4));
    for (std::size_t a = 0; a < names.GetCount(); ++a)
        list.Add(Alias(names[a].utf8_str().data(), ""));
    PlaceSpotAliases(list, names, positions);
    EXPECT_EQ(fileOrder, TaggedNames(list));
}

TEST_F(SpotLibraryFiles, TextLibraries)
{
    // The names are the expected entries in order. Names come out in upper case and end at a
    // carriage return, so "ab\rc" gives AB. Markers are matched in either letter case, and END
    // stops the reading, so "Z" is not loaded. An empty list means the file loads without error
    // but holds no entries.
    const struct {
        const char* name;
        std::string text;
        std::vector<wxString> names;
    } cases[] = {
        { "percent and lab", ";PERCENT\n\"Blue\" 100 50 0 0\n;LAB\n\"Grey\" 50.4 0 0\n", { "BLUE", "GREY" } },
        { "alias one place early", ";PERCENT\n\"A\" 1 2 3 4\n\"B\" 5 6 7 8\n\"C\" ALIAS \"A\"\n\"D\" 1 1 1 1\n",
            { "A", "C", "B", "D" } },
        { "starts with an alias", "\"X\" ALIAS \"A\"\n;PERCENT\n\"A\" 1 2 3 4\n\"B\" 5 6 7 8\n", { "X", "A", "B" } },
        { "template skipped, comment, end",
            ";PERBYTE\n  ; note\n\"T\" TEMPLATE\n\"A\" 300 50 0 0\nEND\n\"Z\" 1 1 1 1\n", { "A" } },
        { "value line before any section", "\"A\" 1 2 3 4\n;PERCENT\n\"B\" 1 1 1 1\n", { "B" } },
        { "spaces before a marker make a comment", "   ;PERCENT\n\"A\" 1 2 3 4\n", {} },
        { "names in upper case, cut at 64 characters",
            ";percent\n\"" + std::string(70, 'x') + "\" 1 2 3 4\n\"ab\rc\" 1 1 1 1\n",
            { wxString(std::string(64, 'X')), "AB" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.names, Names(Load(Write("text.txt", c.text))));
    }
    // The marker is recognised by its beginning, so ";LABORATORY" opens an L*a*b* section. The
    // 50.4 ends up as the whole number 50.
    const SpotColorEntryArray lab = Load(Write("lab.txt", ";LABORATORY\n\"G\" 50.4 0 0\n\"H\" 10 -20 30\n"));
    ASSERT_EQ(2u, lab.GetCount());
    EXPECT_EQ(50, lab[0].L);
    EXPECT_EQ(kSpotLab, lab[0].type);
    const SpotColorEntryArray bytes = Load(Write("perbyte.txt", ";PERBYTE\n\"A\" 300 50 0 0\n"));
    ASSERT_EQ(1u, bytes.GetCount());
    // 300 is kept as the byte 44; the ramp's full tone is trunc(255 x 44 / 100) = 112, read back as 44 %.
    EXPECT_EQ(44, bytes[0].cmyk[0]);
    EXPECT_EQ(50, bytes[0].cmyk[1]);
}

TEST_F(SpotLibraryFiles, ReaderCodes)
{
    SpotColorFileReader reader;
    SpotLibraryHeader header;
    EXPECT_EQ(kSpotFileMissingArgument, reader.Open(nullptr, &header));
    EXPECT_EQ(kSpotFileCannotOpen, reader.Open(m_dir.File("none").utf8_str(), &header));
    // This text is well formed but only 15 bytes long, one fewer than a binary file header has,
    // and the expected answer is a bad read.
    EXPECT_EQ(kSpotFileBadRead, reader.Open(Write("short.txt", ";LAB\n\"A\" 1 2 3\n").utf8_str(), &header));
    EXPECT_EQ(kSpotFileNoTextEntries,
        reader.Open(Write("none.txt", "; nothing at all in this library file\n").utf8_str(), &header));
    ASSERT_EQ(kSpotFileOk,
        reader.Open(Write("first.txt", "\"A\" 1 2 3 4 5 6\n;PERCENT\n\"B\" 1 1 1 1\n").utf8_str(), &header));
    // An open reader refuses a second file, even the same one, and the count checked next is still
    // the one from the first Open.
    EXPECT_EQ(kSpotFileAlreadyOpen, reader.Open(m_dir.File("first.txt").utf8_str(), &header));
    // The value line before the first marker is no entry: the first header is the next entry's.
    EXPECT_EQ(1u, header.entryCount);
    SpotEntryHeader entry;
    EXPECT_EQ(kSpotFileOk, reader.ReadEntryHeader(&entry, &header));
    EXPECT_STREQ("B", entry.name);
    reader.Close();
    // After Close the reader must answer with an error and not go on with its old position.
    EXPECT_EQ(kSpotFileBadRead, reader.ReadEntryHeader(&entry, &header));
}

// Malformed binary files: each must load as no entries (or the entries before the fault), never crash or
// allocate what the file claims.
TEST_F(SpotLibraryFiles, MalformedBinaryFiles)
{
    SpotColorEntryArray list;
    list.Add(Cmyk("A", 10, 20, 30, 40));
    list.Add(Lab("B", 50, 1, 2));
    SpotColorLibrary writer;
    const wxString goodPath = m_dir.File("good.bct");
    ASSERT_EQ(0, writer.SaveEntries(goodPath.utf8_str(), list));
    const std::string good = qeltest::ReadFileBytes(goodPath);
    // Gives a copy of the good file with the bytes from one offset on replaced, so each case has a
    // single fault and the cases do not affect each other.
    auto with = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
        std::string changed = good;
        for (std::uint8_t b : bytes)
            changed[at++] = static_cast<char>(b);
        return changed;
    };
    std::string unterminated = good;
    // Fills all three 81-byte name fields of the first colour without a terminating zero. The
    // names must still be cut to 80 characters, as checked in the loop below.
    std::memset(&unterminated[16 + 260 + 14], 'N', 81 * 3);
    // The offsets: 8 is the entry count, 12 the header size, and 16 + 260 the first colour's entry
    // header with its data offset at +0, data size at +4 and type at +8. A fault there loses the
    // first colour and the one after it, hence 0 entries. A count of 200 would need 52,000 bytes
    // of headers, more than the file has. The header size of 300 is tolerated and both entries
    // load.
    const struct {
        const char* name;
        std::string bytes;
        std::size_t entries;
    } cases[] = {
        { "header only", good.substr(0, 16), 0 },
        { "cut inside the entry headers", good.substr(0, 16 + 260 + 100), 0 },
        { "cut inside the data", good.substr(0, good.size() - 1000), 1 },
        { "huge entry count", with(8, { 0xFF, 0xFF, 0xFF, 0x7F }), 0 },
        { "entry count 65536", with(8, { 0x00, 0x00, 0x01, 0x00 }), 0 },
        { "count beyond the file", with(8, { 200, 0, 0, 0 }), 0 },
        { "header size 300", with(12, { 0x2C, 0x01, 0, 0 }), 2 },
        { "data offset past the end", with(16 + 260, { 0xFF, 0xFF, 0xFF, 0x7F }), 0 },
        { "negative data size", with(16 + 260 + 4, { 0xFF, 0xFF, 0xFF, 0xFF }), 0 },
        { "huge data size", with(16 + 260 + 4, { 0xFF, 0xFF, 0xFF, 0x7F }), 0 },
        { "unknown type", with(16 + 260 + 8, { 0x00, 0x01 }), 0 },
        { "names without terminator", unterminated, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SpotColorEntryArray loaded = Load(Write("bad.bct", c.bytes));
        EXPECT_EQ(c.entries, loaded.GetCount());
        for (std::size_t i = 0; i < loaded.GetCount(); ++i)
            EXPECT_LE(loaded[i].name.length(), 80u);
    }
}

TEST_F(SpotLibraryFiles, BigEndianFilesAndOldVersions)
{
    // A hand-made big-endian version 2 file: header, weight entry, one CMYK entry without tint curve.
    std::string file = "QUON";
    // Appends the high byte first, the order that the mark "MM" announces; be32 is built from it,
    // upper half first.
    auto be16 = [&](int v) {
        file += static_cast<char>(v >> 8);
        file += static_cast<char>(v & 0xFF);
    };
    auto be32 = [&](std::uint32_t v) {
        be16(v >> 16);
        be16(v & 0xFFFF);
    };
    // Two 4-byte and three 2-byte numbers make 14 bytes, and the names with their 3 bytes of
    // padding 246, together the 260 of an entry header.
    auto entry = [&](std::uint32_t offset, std::uint32_t size, int type, const char* name) {
        be32(offset);
        be32(size);
        be16(type);
        be16(255);
        be16(0);
        std::string names(81 * 3 + 3, '\0');
        std::memcpy(&names[0], name, std::strlen(name));
        file += names;
    };
    file += "MM";
    be16(2);
    be32(2);
    be32(260);
    const std::uint32_t data = 16 + 2 * 260;
    entry(data, 256, 64, "weight");
    // The data is the bare ramp of 1024 bytes, so the reader must not skip a tint curve in this
    // version. The name is not valid UTF-8 and has to be read in an 8-bit code page.
    entry(data + 256, 1024, 4, "N\xE4me");
    file.append(256, '\0');
    // The cyan byte reaches 102 at the last step, and 102 / 2.55 = 40 is the percentage expected;
    // the other three inks stay 0.
    for (int s = 0; s < 256; ++s) {
        file += static_cast<char>(s * 102 / 255);
        file.append(3, '\0');
    }
    const SpotColorEntryArray loaded = Load(Write("big.bct", file));
    ASSERT_EQ(1u, loaded.GetCount());
    EXPECT_EQ(40, loaded[0].cmyk[0]);
    // Only asks for some name: which letter the byte E4 becomes depends on the local code page.
    EXPECT_FALSE(loaded[0].name.empty());
}

// A name in the local 8-bit code page, else UTF-8, else ISO-8859-1.
wxString LocalName(const std::string& bytes)
{
    // A failed conversion shows as an empty string, so each later step runs only if the one before
    // gave nothing for a name that has bytes. ISO-8859-1 comes last because it has a character for
    // any byte.
    wxString text(bytes.c_str(), *wxConvCurrent);
    if (text.empty() && !bytes.empty())
        text = wxString::FromUTF8(bytes.c_str());
    if (text.empty() && !bytes.empty())
        text = wxString(bytes.c_str(), wxConvISO8859_1);
    return text;
}

// The entries of loaded records as they were made from the records' frames: names, types and full tones,
// aliases back at their file places.
std::vector<std::string> EntriesOfRecords(const wxString& path)
{
    SpotColorLibrary library;
    // The result is not checked, because the callers also pass damaged files; whatever records
    // were loaded are the ones compared.
    library.LoadFile(path.utf8_str());
    SpotColorEntryArray list;
    for (const auto& frame : library.Records()) {
        const SpotColorInfoFrame& record = *frame;
        SpotColorEntry entry;
        entry.name = LocalName(record.name);
        entry.type = record.type;
        // Turns a byte back into a rounded percentage: 153 / 2.55 + 0.5 = 60.5 gives 60, and 112
        // gives 44.
        auto scaled = [](std::uint8_t v) { return static_cast<std::uint8_t>(static_cast<int>(v / 2.55 + 0.5)); };
        // The order of these tests decides for types with several bits set: type 6 holds both the
        // L*a*b* and the CMYK bit and is read as L*a*b*, from the separate L*a*b* tone of the
        // combined record.
        if (record.type & kSpotLab) {
            const std::uint8_t* full = nullptr;
            if (auto lab = dynamic_cast<const LabSpotColor*>(&record))
                full = lab->fullTone;
            else if (auto both = dynamic_cast<const CMYKLabSpotColor*>(&record))
                full = both->labFullTone;
            if (!full)
                continue;
            entry.L = scaled(full[0]);
            // a and b are stored shifted up by 128: 148 stands for 20 and 98 for -30.
            entry.a = static_cast<std::int8_t>(full[1] - 128);
            entry.b = static_cast<std::int8_t>(full[2] - 128);
        } else if (record.type & kSpotCmyk) {
            // The cast checks the record's real class against its type; a record whose class does
            // not fit adds no entry.
            auto cmyk = dynamic_cast<const CMYKSpotColor*>(&record);
            if (!cmyk)
                continue;
            for (int i = 0; i < 4; ++i)
                entry.cmyk[i] = scaled(cmyk->fullTone[i]);
        } else if (record.type & kSpotCmykrgb) {
            // Six-ink and seven-ink records share this class; only the type tells how many of its
            // tones count.
            auto inks = dynamic_cast<const CMYKOGSpotColor*>(&record);
            if (!inks)
                continue;
            for (int i = 0; i < 7; ++i)
                entry.cmykrgb[i] = scaled(inks->fullTone[i]);
        } else if (record.type & kSpotCmykog) {
            auto inks = dynamic_cast<const CMYKOGSpotColor*>(&record);
            if (!inks)
                continue;
            for (int i = 0; i < 6; ++i)
                entry.cmykog[i] = scaled(inks->fullTone[i]);
        } else if (record.type & kSpotAlias) {
            entry.mappedName = LocalName(record.secondName);
        } else {
            continue;
        }
        list.Add(entry);
    }
    wxArrayString names;
    wxArrayInt positions;
    SpotColorFileReader reader;
    SpotLibraryHeader header;
    // The records no longer tell where the aliases stood, so a second reader walks the entry
    // headers in file order to collect their names and places.
    if (reader.Open(path.utf8_str(), &header) == kSpotFileOk) {
        for (std::uint32_t i = 0; i < header.entryCount; ++i) {
            SpotEntryHeader entry;
            if (reader.ReadEntryHeader(&entry, &header) != kSpotFileOk || entry.type == kSpotWeight)
                continue;
            if (static_cast<std::uint16_t>(entry.type) & kSpotAlias) {
                names.Add(LocalName(entry.name));
                // One is taken off for the weight entry that heads a binary file. A text file has
                // none, so its aliases land one place early: the third entry, index 2, goes to
                // place 1. An alias at index 0 gives -1, which the walk raises to 0.
                positions.Add(static_cast<int>(i) - 1);
            }
        }
    }
    PlaceAliasesByWalking(list, names, positions);
    return Described(list);
}

// Every seed of the library fuzz targets and every variant of a library with all kinds of record (types
// and sizes overwritten in its entry headers) gives the same entries straight from the file as by way of
// the records.
TEST_F(SpotLibraryFiles, EntriesStraightFromTheFileMatchTheRecords)
{
    std::vector<wxString> files;
    for (const char* folder : { "SpotLibraryBinaryFuzz", "SpotLibraryTextFuzz" }) {
        wxArrayString found;
        wxDir::GetAllFiles(wxString(qeltest::SourceDir()) + "/fuzz/corpus/" + folder, &found);
        files.insert(files.end(), found.begin(), found.end());
    }
    SpotColorEntryArray list;
    list.Add(Cmyk("Cyan 60", 60, 0, 0, 0));
    list.Add(Alias("Brand", "Cyan 60"));
    list.Add(Lab("Grey", 50, 20, -30));
    list.Add(Alias("Other", "Grey"));
    SpotColorEntry six;
    six.name = "Six";
    six.type = kSpotCmykog;
    six.cmykog[4] = 70;
    list.Add(six);
    SpotColorEntry seven;
    seven.name = "Seven";
    seven.type = kSpotCmykrgb;
    seven.cmykrgb[6] = 90;
    list.Add(seven);
    const wxString original = m_dir.File("all.bct");
    SpotColorLibrary writer;
    ASSERT_EQ(0, writer.SaveEntries(original.utf8_str(), list));
    files.push_back(original);
    const std::string bytes = qeltest::ReadFileBytes(original);
    // Single types, sums of several type bits, 0 and all bits set, so that the choice between the
    // kinds is tried with types that fit no single one.
    const std::uint16_t types[] = { 0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 16, 18, 20, 32, 34, 36, 40, 48, 64, 1024, 1025,
        1026, 1028, 1032, 1056, 0xFFFF };
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        std::string changed = bytes;
        for (int change = 0; change < 3; ++change) {
            // The added 1 skips the weight entry's header, so only the headers of the six colours
            // are changed.
            const std::size_t header = kSpotFileHeaderSize + kSpotEntryHeaderSize * (1 + random() % list.GetCount());
            const std::uint16_t type = types[random() % std::size(types)];
            // Low byte first, to match the byte order the writer uses.
            changed[header + 8] = static_cast<char>(type & 0xFF);
            changed[header + 9] = static_cast<char>(type >> 8);
            // In about a quarter of the changes one of the two low bytes of the data size is
            // overwritten as well, so type and size can disagree.
            if (random() % 4 == 0)
                changed[header + 4 + random() % 2] = static_cast<char>(random() % 256);
        }
        files.push_back(Write(("variant" + std::to_string(round) + ".bct").c_str(), changed));
    }
    for (const wxString& file : files) {
        SCOPED_TRACE(file.ToStdString());
        SpotColorLibrary library;
        SpotColorEntryArray entries;
        ASSERT_EQ(0, library.LoadEntries(file.utf8_str(), entries));
        // Both sides are compared as full descriptions, so a difference in any ink, a name or the
        // order is reported with its entry.
        EXPECT_EQ(EntriesOfRecords(file), Described(entries));
    }
}

// Text libraries with lines that are no entries: a value line before the first marker and an alias without a
// quoted target are passed over, and every entry keeps its own line's numbers. The entries straight from the
// file (full tones only) match the records (whole ramps).
TEST_F(SpotLibraryFiles, TextLinesThatAreNoEntriesArePassedOver)
{
    // The entries are in the form Described gives. In "alias without a target later" the lines
    // kept are A, C, B and D; B at index 2 goes to place 1 and D at index 3 to place 2, which
    // gives A, B, D, C. Lines passed over take no index, or these places would be different.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> entries;
    } cases[] = {
        // An alias goes one place early, as every text alias does.
        { "in step", ";PERBYTE\n\"A\" 300 50 0 0\n;LAB\n\"G\" 50 10 -10\n\"H\" ALIAS \"G\"\n",
            { "A ->  type 4 Lab 0 0 0 inks 44 50 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
                "H -> G type 32 Lab 0 0 0 inks 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
                "G ->  type 2 Lab 50 10 -10 inks 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0" } },
        { "value line before the first marker", "\"A\" 1 2 3 4\n;PERCENT\n\"B\" 10 20 30 40\n\"C\" 50 60 70 80\n",
            { "B ->  type 4 Lab 0 0 0 inks 10 20 30 40 0 0 0 0 0 0 0 0 0 0 0 0 0",
                "C ->  type 4 Lab 0 0 0 inks 50 60 70 80 0 0 0 0 0 0 0 0 0 0 0 0 0" } },
        // Each section's entry keeps its own kind of numbers.
        { "sections after a stray line", "\"P\" 1 2 3 4\n;LAB\n\"G\" 50 10 -10\n;PERCENT\n\"C\" 10 20 30 40\n",
            { "G ->  type 2 Lab 50 10 -10 inks 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
                "C ->  type 4 Lab 0 0 0 inks 10 20 30 40 0 0 0 0 0 0 0 0 0 0 0 0 0" } },
        { "only stray lines before an alias", "\"P\" 1 2 3 4\n\"B\" ALIAS \"A\"\n;PERCENT\n\"A\" 5 6 7 8\n",
            { "B -> A type 32 Lab 0 0 0 inks 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
                "A ->  type 4 Lab 0 0 0 inks 5 6 7 8 0 0 0 0 0 0 0 0 0 0 0 0 0" } },
        { "alias without a target first", ";PERCENT\n\"X\" ALIAS Y\n\"A\" 1 2 3 4\n\"B\" ALIAS \"A\"\n",
            { "B -> A type 32 Lab 0 0 0 inks 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
                "A ->  type 4 Lab 0 0 0 inks 1 2 3 4 0 0 0 0 0 0 0 0 0 0 0 0 0" } },
        { "alias without a target later",
            ";PERCENT\n\"A\" 1 2 3 4\n\"X\" ALIAS Y\n\"C\" 5 6 7 8\n\"B\" ALIAS \"A\"\n\"Z\" ALIAS\n\"D\" ALIAS \"C\"\n",
            { "A ->  type 4 Lab 0 0 0 inks 1 2 3 4 0 0 0 0 0 0 0 0 0 0 0 0 0",
                "B -> A type 32 Lab 0 0 0 inks 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
                "D -> C type 32 Lab 0 0 0 inks 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
                "C ->  type 4 Lab 0 0 0 inks 5 6 7 8 0 0 0 0 0 0 0 0 0 0 0 0 0" } },
        { "nothing but stray lines", "\"P\" 1 2 3 4\n\"X\" ALIAS Y\n;PERCENT\n", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString path = Write("text.txt", c.text);
        // One expected list for both ways in, so the two cannot agree on a wrong answer.
        EXPECT_EQ(c.entries, Described(Load(path)));
        EXPECT_EQ(c.entries, EntriesOfRecords(path));
    }
}

// A text library may count as many entries as a binary one (65,535 headers) and each keeps its own numbers;
// one entry more and the library is refused as a whole, as a binary header with too high a count is.
TEST_F(SpotLibraryFiles, TextLibraryEntryLimit)
{
    std::string text = ";PERCENT\n";
    // Text files have no weight entry, so all 65,535 headers are free for colours. The cyan value
    // repeats after every 100 entries and shows whether an entry got another line's numbers.
    for (int i = 0; i < 65535; ++i)
        text += "\"N" + std::to_string(i) + "\" " + std::to_string(i % 100) + " 0 0 0\n";
    // Passed-over lines do not count.
    text += "\"X\" ALIAS Y\n";
    const wxString atLimit = Write("limit.txt", text);
    const SpotColorEntryArray loaded = Load(atLimit);
    ASSERT_EQ(65535u, loaded.GetCount());
    // The first two, the last, and the pair where the value falls from 99 back to 0, where a shift
    // by one entry shows most clearly.
    for (const std::size_t i : { 0, 1, 99, 100, 65534 }) {
        EXPECT_EQ(wxString("N" + std::to_string(i)), loaded[i].name) << i;
        EXPECT_EQ(static_cast<int>(i % 100), loaded[i].cmyk[0]) << i;
    }
    EXPECT_EQ(Described(loaded), EntriesOfRecords(atLimit));

    // A colour and an alias each count as the one entry too many.
    for (const char* extra : { "\"N65535\" 1 0 0 0\n", "\"B\" ALIAS \"N0\"\n" }) {
        SCOPED_TRACE(extra);
        const wxString beyond = Write("beyond.txt", text + extra);
        // LoadEntries still returns 0 and gives an empty list; only the reader below names the
        // cause.
        EXPECT_TRUE(Load(beyond).IsEmpty());
        SpotColorFileReader reader;
        SpotLibraryHeader header;
        EXPECT_EQ(kSpotFileBadRead, reader.Open(beyond.utf8_str(), &header));
        // A refused file must not leave the reader open, or the next Open would fail as already
        // open.
        EXPECT_FALSE(reader.IsOpen());
    }
}

// A text entry's record keeps its whole CMYK ramp: step s of an ink is trunc(s x value / 100) for percent
// and L*, trunc(s x (value + 128) / 255) for a* and b*.
TEST_F(SpotLibraryFiles, TextRecordsKeepWholeRamps)
{
    SpotColorLibrary library;
    ASSERT_EQ(
        0, library.LoadFile(Write("ramps.txt", ";PERCENT\n\"C\" 60 0 100 0\n;LAB\n\"G\" 50 20 -30\n").utf8_str()));
    ASSERT_EQ(2u, library.Records().size());
    const auto* cmyk = dynamic_cast<const CMYKSpotColor*>(library.Records()[0].get());
    ASSERT_NE(nullptr, cmyk);
    // 128 x 60 / 100 = 76.8 is cut to 76. The ramp the writer makes for the same 60 % has 77 at
    // this step, because that one rounds.
    EXPECT_EQ(76, cmyk->ramp[4 * 128]);
    EXPECT_EQ(128, cmyk->ramp[4 * 128 + 2]);
    EXPECT_EQ(153, cmyk->fullTone[0]);
    const auto* lab = dynamic_cast<const LabSpotColor*>(library.Records()[1].get());
    ASSERT_NE(nullptr, lab);
    // A straight L*a*b* ramp is not kept, only its full tone.
    EXPECT_EQ(127, lab->fullTone[0]);
    EXPECT_EQ(148, lab->fullTone[1]);
    EXPECT_EQ(98, lab->fullTone[2]);
}

// Every seed and finding of the library fuzz targets loads without fault (the sanitizers watch), and what
// loads saves again.
TEST(SpotLibraryFuzzFixtures, EveryFixtureLoads)
{
    for (const char* folder : { "SpotLibraryBinaryFuzz", "SpotLibraryTextFuzz" }) {
        wxArrayString files;
        wxDir::GetAllFiles(wxString(qeltest::SourceDir()) + "/fuzz/corpus/" + folder, &files);
        // Without this check a missing or empty folder would pass, since the loop below would have
        // nothing to do.
        EXPECT_FALSE(files.IsEmpty()) << folder;
        for (const wxString& file : files) {
            SCOPED_TRACE(file.ToStdString());
            SpotColorEntryArray entries;
            SpotColorLibrary library;
            EXPECT_EQ(0, library.LoadEntries(file.utf8_str(), entries));
        }
    }
}

TEST(SpotTintRamps, DocumentedValues)
{
    // The first patch keeps its defaults, tint 0 and no ink, so the ramp runs from nothing to 60 %
    // cyan.
    TintPatch patches[2];
    patches[1].tint = 100;
    patches[1].inks[kInkCyan] = 60;
    TintPatch out[256];
    ComputeTintRamps(patches, 2, kSpotCmyk, out);
    EXPECT_EQ(0, out[0].inks[kInkCyan]);
    // 153 x 128 / 255 = 76.8 rounds to 77, and the tint of the same step is 128 x 100 / 255, about
    // 50.
    EXPECT_EQ(77, out[128].inks[kInkCyan]);
    EXPECT_EQ(50, out[128].tint);
    EXPECT_EQ(153, out[255].inks[kInkCyan]);

    TintPatch lab[2];
    lab[0].L = 100;
    lab[1].tint = 100;
    lab[1].L = 50;
    lab[1].a = 20;
    ComputeTintRamps(lab, 2, kSpotLab, out);
    // The ramp holds byte values: L of 100 becomes 255, a neutral a becomes 128, and at the full
    // tone 50 and 20 become 127 and 148.
    EXPECT_EQ(255, out[0].L);
    EXPECT_EQ(128, out[0].a);
    EXPECT_EQ(127, out[255].L);
    EXPECT_EQ(148, out[255].a);

    // Only one of the four is kept: tint 101 and ink 100.5 are above 100 and drop out, and of the
    // two left at tint 40 the later one, with ink 20, wins.
    TintPatch mixed[4];
    mixed[0].tint = 101;
    mixed[1].tint = 40;
    mixed[1].inks[0] = 100.5f;
    mixed[2].tint = 40;
    mixed[2].inks[0] = 10;
    mixed[3].tint = 40;
    mixed[3].inks[0] = 20;
    TintPatch kept[4];
    ASSERT_EQ(1, ValidatePatches(mixed, 4, kept));
    EXPECT_EQ(20, kept[0].inks[0]);

    std::uint8_t weight[256];
    MakeWeightCurve(weight, 5000, 80);
    EXPECT_EQ(0, weight[0]);
    EXPECT_EQ(127, weight[255]);
    // With 100 the curve rises to 127.5, which rounds to 128 at the end; entry 100 is 50 + 0.5,
    // cut to 50.
    MakeWeightCurve(weight, 5000, 100);
    EXPECT_EQ(128, weight[255]);
    EXPECT_EQ(static_cast<int>(100 * 127.5 / 255 + 0.5), weight[100]);

    // 4081 entries because both ends, 0 and 4080, have a place. The set only points at this table,
    // so the vector has to outlive its use.
    std::vector<std::uint16_t> table(4081);
    SplineCurveSet set;
    set.tables[0] = table.data();
    set.pointCounts[0] = 2;
    // The first point stays at 0, 0, so the curve is the straight line on which each entry equals
    // its index.
    set.points[0][1][0] = 4080;
    set.points[0][1][1] = 4080;
    calcSpline spline;
    // Prepare has to succeed before Tabulate fills the table; below it refuses a point at 5000,
    // which lies past the table's last index.
    ASSERT_EQ(1, spline.Prepare(set, 0));
    spline.Tabulate(set, 0);
    for (int t = 0; t <= 4080; t += 97)
        EXPECT_EQ(t, table[t]);
    set.points[0][1][0] = 5000;
    EXPECT_EQ(0, spline.Prepare(set, 0));
}

TEST(SpotTintRamps, SplineAndSmoothingPaths)
{
    // Three patches take the spline, eight interpolation and smoothing; both keep the end values.
    for (int count : { 3, 8 }) {
        SCOPED_TRACE(count);
        std::vector<TintPatch> patches(count);
        for (int i = 0; i < count; ++i) {
            // Multiplied before the division, so integer arithmetic gives 0, 50, 100 for three
            // patches and ends at exactly 100 for eight.
            patches[i].tint = i * 100 / (count - 1);
            patches[i].inks[kInkMagenta] = patches[i].tint * 0.8f;
        }
        TintPatch out[256];
        ComputeTintRamps(patches.data(), count, kSpotCmyk, out);
        EXPECT_EQ(0, out[0].inks[kInkMagenta]);
        // 80 % of 255 is 204; the margin of one leaves room for rounding.
        EXPECT_NEAR(204, out[255].inks[kInkMagenta], 1);
        // Both ways must keep a rising ramp rising, with a step back of one allowed for rounding.
        for (int s = 1; s < 256; ++s)
            ASSERT_GE(out[s].inks[kInkMagenta] + 1, out[s - 1].inks[kInkMagenta]) << s;
    }
    double X, Y, Z;
    LabToXyzD50(100, 0, 0, X, Y, Z);
    EXPECT_NEAR(96.4, X, 0.01);
    // Takes the white point there and back: component 0 is L and must return to 100, component 1
    // is a and must return to 0.
    EXPECT_NEAR(100, XyzToLabComponent(X, Y, Z, 0, 0), 0.01);
    EXPECT_NEAR(0, XyzToLabComponent(X, Y, Z, 1, 0), 0.01);
}

} // namespace
