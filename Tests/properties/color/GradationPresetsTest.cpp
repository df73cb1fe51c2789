// The gradation presets' names: the suggestion, the conflict with an existing preset, the copy name, what may
// become a file name, and the jobs that keep a preset from being removed.
#include "properties/color/GradationPresets.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

wxArrayString Items(std::initializer_list<const char*> texts)
{
    wxArrayString items;
    for (const char* text : texts)
        items.Add(text);
    return items;
}

} // namespace

TEST(GradationPresetNames, SuggestionCountsTheItemsAndSkipsTakenNumbers)
{
    // The numbering starts at the count of items, "None" included, so a list of one gives 1 and
    // the list of five below gives 5.
    EXPECT_EQ("Visual Correction 1.vcc", SuggestGradationPresetName(Items({ "None" })));
    EXPECT_EQ(
        "Visual Correction 5.vcc", SuggestGradationPresetName(Items({ "None", "a.vcc", "b.vcc", "c.vcc", "d.vcc" })));
    // Five items start the search at 5. That number is taken in capitals and 6 is taken as well,
    // so the result is 7.
    EXPECT_EQ("Visual Correction 7.vcc",
        SuggestGradationPresetName(
            Items({ "None", "a.vcc", "VISUAL CORRECTION 5.VCC", "c.vcc", "Visual Correction 6.vcc" })));
}

TEST(GradationPresetNames, ConflictIgnoresExtensionAndCase)
{
    // The expected indexes count "None" as 0, which puts "Soft.vcc" at 1. The name "none" is a
    // conflict too.
    const wxArrayString items = Items({ "None", "Soft.vcc", "Hard.vcc" });
    const struct {
        const char* name;
        int index;
    } cases[] = { { "Soft", 1 }, { "soft.VCC", 1 }, { "HARD.vcc", 2 }, { "Softer", -1 }, { "Soft.vcc.vcc", -1 },
        { "none", 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only one extension is disregarded: "soft.VCC" matches "Soft.vcc", but "Soft.vcc.vcc"
        // still has an extension left and finds nothing.
        EXPECT_EQ(c.index, FindGradationConflict(items, c.name));
    }
}

TEST(GradationPresetNames, CopyNameNeverNamesAnExistingPreset)
{
    EXPECT_EQ("Soft Copy 1", GradationCopyName(Items({ "None", "Soft.vcc" }), "Soft"));
    // Two items begin with "Soft", so the count alone already gives the free number 2. The result
    // carries no extension, although the items do.
    EXPECT_EQ("Soft Copy 2", GradationCopyName(Items({ "None", "Soft.vcc", "Soft Copy 1.vcc" }), "Soft"));
    // A gap in the numbers: counting alone would give "Soft Copy 2", which exists.
    EXPECT_EQ("Soft Copy 3", GradationCopyName(Items({ "None", "Soft.vcc", "Soft Copy 2.vcc" }), "Soft"));
    // Another letter case does not count as beginning with the name, but still is the same file.
    EXPECT_EQ("Soft Copy 2", GradationCopyName(Items({ "None", "Soft.vcc", "soft copy 1.VCC" }), "Soft"));
}

TEST(GradationPresetNames, ExtensionReferenceAndServerEntries)
{
    EXPECT_EQ("Soft.vcc", WithGradationExtension("Soft"));
    EXPECT_EQ("Soft.vcc", WithGradationExtension("Soft.vcc"));
    // The extension is removed in any letter case, while the name itself keeps its spelling.
    EXPECT_EQ("Soft", GradationBaseName("Soft.VCC"));
    EXPECT_EQ("$(LIN_VISUAL)/Soft.vcc", GradationTicketReference("Soft.vcc"));
    // The folder passed in takes the place of the token, and the slash after the token stays as
    // the separator.
    EXPECT_EQ("/srv/visual/Soft.vcc", ExpandGradationEntry("$(LIN_VISUAL)/Soft.vcc", "/srv/visual"));
    // Both kinds of slash end a folder part, so a Windows path is cut down correctly on other
    // platforms too.
    EXPECT_EQ("Soft.vcc", GradationFileName("C:\\Server\\Visual\\Soft.vcc"));
    EXPECT_EQ("Soft.vcc", GradationFileName("$(LIN_VISUAL)/Soft.vcc"));
}

TEST(GradationPresetNames, OnlyPlainNamesBecomeFileNames)
{
    // A name can fail without any slash: "C:x.vcc" is refused for its colon, and the last two for
    // their control characters.
    const struct {
        const char* name;
        bool plain;
    } cases[] = { { "Soft.vcc", true }, { "Visual Correction 3.vcc", true }, { "", false }, { ".", false },
        { "..", false }, { "../Soft.vcc", false }, { "a/b.vcc", false }, { "a\\b.vcc", false }, { "C:x.vcc", false },
        { "tab\there.vcc", false }, { "line\nbreak.vcc", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.plain, IsPlainGradationFileName(c.name));
    }
}

TEST(GradationPresetUse, OnlyJobsOfTheFirstWorkflowNamingTheFileBlockRemoval)
{
    // Only jobs 4 and 8 count. Job 5 has workflow 2, job 6 spells the file in another letter case,
    // the fourth has a negative id and job 7 names no file. Unlike the conflict check, this
    // comparison is case-sensitive.
    std::vector<GradationJobUse> jobs
        = { { 4, "$(LIN_VISUAL)/Soft.vcc", 1 }, { 5, "$(LIN_VISUAL)/Soft.vcc", 2 }, { 6, "$(LIN_VISUAL)/soft.vcc", 1 },
              { -1, "$(LIN_VISUAL)/Soft.vcc", 1 }, { 7, "", 1 }, { 8, "$(LIN_VISUAL)/Soft.vcc", 1 } };
    wxString text;
    EXPECT_TRUE(ListJobsUsingGradation(jobs, "Soft.vcc", text));
    EXPECT_EQ("4 8 ", text);
    EXPECT_FALSE(ListJobsUsingGradation(jobs, "Hard.vcc", text));
    // The text still held "4 8 " from the call before, so a search without a match has to clear
    // it.
    EXPECT_TRUE(text.empty());
}

TEST(GradationPresetUse, TwelveJobsListElevenAndAnEllipsis)
{
    std::vector<GradationJobUse> jobs;
    for (int id = 1; id <= 12; ++id)
        jobs.push_back({ id, "$(LIN_VISUAL)/Soft.vcc", 1 });
    wxString text;
    ASSERT_TRUE(ListJobsUsingGradation(jobs, "Soft.vcc", text));
    // Each listed id is followed by a space and the ellipsis by none. The twelfth job appears only
    // as the ellipsis.
    EXPECT_EQ("1 2 3 4 5 6 7 8 9 10 11 ...", text);
}
