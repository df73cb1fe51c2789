// Built-in spot colour name lists: the stand-in colour-name library, the table id, the sorting into the
// five lists, and the PANTONE name file under the data folder (never the current folder).
#include "editors/SpotNameLists.h"
#include "editors/SpotValueText.h"

#include "TestSupport.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <gtest/gtest.h>

namespace {

// Loads spot colour names with their red, green and blue values into parallel arrays, sorts them
// by name into the lists of a SpotNameListSet, and checks each stage. The file test runs the whole
// path through LoadSpotColorNameLists, which leaves its result in a set shared by the process, so
// that test ends by putting an empty set there. The last test stands apart: it turns typed value
// text into seven integers and into colours.
TEST(SpotNameLists, ServesTheDataFileThroughTheLibrary)
{
    wxArrayString names;
    std::vector<std::int16_t> reds, greens, blues;
    ASSERT_EQ(0, LoadColorCtrlSpotColors(names, reds, greens, blues, 0, qeltest::RuntimeDir()));
    ASSERT_GT(names.GetCount(), 100u);
    EXPECT_EQ(names.GetCount(), reds.size());
    EXPECT_EQ(names.GetCount(), blues.size());
    SpotNameListSet set;
    wxArrayString pantone;
    DistributeSpotNames(names, reds, greens, blues, set, &pantone);
    for (int list = 0; list < kSpotListCount; ++list)
        EXPECT_FALSE(set.lists[list].IsEmpty()) << SpotNameListName(static_cast<SpotNameList>(list));
    EXPECT_EQ(pantone.GetCount(), set.lists[kSpotListPantone].GetCount());

    // The arrays are still full from the first load, so this also shows that a failed load empties
    // them.
    EXPECT_EQ(-1, LoadColorCtrlSpotColors(names, reds, greens, blues, 0, "/nonexistent/folder"));
    EXPECT_TRUE(names.IsEmpty());
    EXPECT_TRUE(reds.empty());
}

TEST(SpotNameLists, DistributionByPrefix)
{
    wxArrayString names;
    for (const char* name : { "PANTONE 185 RED", "Pantone 1", "HKS 4", "TOYO 0001", "DIC 2", "PRINTER_SPOT_1_INK",
             "PRINTER_SPOT_1_INK", "CLEAR_INK", "WHITE_INK", "CLEAR_INK_2", "PANTONE 185 RED", "other" })
        names.Add(name);
    std::vector<std::int16_t> reds(names.GetCount()), greens(names.GetCount()), blues(names.GetCount());
    // Each red value is its name's input index, so an entry can be traced back after sorting: red
    // 5 below is the first PRINTER_SPOT_1_INK.
    for (std::size_t i = 0; i < reds.size(); ++i)
        reds[i] = static_cast<std::int16_t>(i);
    SpotNameListSet set;
    wxArrayString pantone;
    DistributeSpotNames(names, reds, greens, blues, set, &pantone);
    EXPECT_EQ(2u, set.lists[kSpotListPantone].GetCount());
    EXPECT_EQ(2u, pantone.GetCount());
    EXPECT_EQ(1u, set.lists[kSpotListHks].GetCount());
    EXPECT_EQ(1u, set.lists[kSpotListToyo].GetCount());
    EXPECT_EQ(1u, set.lists[kSpotListDic].GetCount());
    ASSERT_EQ(3u, set.lists[kSpotListPrinter].GetCount());
    EXPECT_EQ(5, set.lists[kSpotListPrinter][0].red);
    // The repeated PRINTER_SPOT_1_INK at input 6 takes no slot between the first one and
    // CLEAR_INK.
    EXPECT_EQ("CLEAR_INK", set.lists[kSpotListPrinter][1].name);
}

class SpotNameListFile : public qeltest::DataRootTest { };

TEST_F(SpotNameListFile, PantoneNamesGoToTheDataFolderNotTheCurrentFolder)
{
    qeltest::TempDir work;
    const wxString previous = wxGetCwd();
    ASSERT_TRUE(wxSetWorkingDirectory(work.Path()));
    const wxString dataFolder = m_root.File("Palindo");
    // Text is measured at 7 per character, so the widths need no window or font.
    LoadSpotColorNameLists(
        nullptr, qeltest::RuntimeDir(), dataFolder, [](const wxString& text) { return int(text.length()) * 7; });
    // The current folder belongs to the whole process, so it is restored before the checks that
    // follow.
    wxSetWorkingDirectory(previous);
    EXPECT_FALSE(wxFileExists(work.File("PantoneColors.txt")));
    const std::string text = qeltest::ReadFileBytes(dataFolder + "/PantoneColors.txt");
    EXPECT_EQ(0u, text.find("PANTONE "));
    EXPECT_NE(std::string::npos, text.find("\r\n"));
    const SpotNameListSet& lists = GetSpotColorNameLists();
    EXPECT_FALSE(lists.lists[kSpotListPantone].IsEmpty());
    EXPECT_GT(lists.widths[kSpotListHks], 0);
    SetSpotColorNameLists(SpotNameListSet());
    EXPECT_EQ(0, GetSpotColorNameLists().widths[kSpotListHks]);
}

TEST(SpotValueText, ParsingAndSwatches)
{
    // Missing values become 0 and an eighth is dropped. A word without digits still takes its
    // place as 0, "12x" gives 12, and a number too large stops at 2147483647.
    const struct {
        const char* text;
        SpotValues values;
    } cases[] = {
        { "  50   -20    30  ", { 50, -20, 30, 0, 0, 0, 0 } },
        { "1 2 3 4 5 6 7 8", { 1, 2, 3, 4, 5, 6, 7 } },
        { "abc 5", { 0, 5, 0, 0, 0, 0, 0 } },
        { "  0    0    0", { 0, 0, 0, 0, 0, 0, 0 } },
        { "12x 99999999999999", { 12, 2147483647, 0, 0, 0, 0, 0 } },
        { "", { 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SpotValues values;
        ParseSpotValueText(c.text, values);
        EXPECT_EQ(c.values, values);
    }
    // An out-of-range lightness counts as 0, not as the nearest limit: 101 gives black, where 100
    // would give white.
    EXPECT_EQ(LabTextToColour("0 0 0"), LabTextToColour("101 0 0"));
    EXPECT_EQ(LabTextToColour("50 0 0"), LabTextToColour("50 200 0"));
    EXPECT_EQ(wxColour(255, 255, 255), CmykTextToColour("0 0 0 0"));
    EXPECT_EQ(CmykTextToColour("0 0 0 0"), CmykTextToColour("101 -1 0 0"));
    // Integer percent * 255 / 100 would give 255 here, though it matches the 127 and 51 below.
    EXPECT_EQ(254, PercentToByte(100));
    EXPECT_EQ(127, PercentToByte(50));
    EXPECT_EQ(51, PercentToByte(20));
    EXPECT_EQ(wxColour(220, 220, 220), SpotGridCellColour(false));
    std::array<wxString, 7> texts;
    // Slots without a value are filled with "0", not left empty.
    SplitSpotValueText("50 -20", texts);
    EXPECT_EQ("-20", texts[1]);
    EXPECT_EQ("0", texts[6]);
}

} // namespace
