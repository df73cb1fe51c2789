// The names the preset pages suggest and the in-use check when the server cannot be asked.
#include "properties/color/ColorPresets.h"
#include "core/ComGUIManager.h"

#include <gtest/gtest.h>

namespace {

wxArrayString Entries(std::initializer_list<const char*> texts)
{
    wxArrayString entries;
    for (const char* text : texts)
        entries.Add(text);
    return entries;
}

} // namespace

TEST(ColorPresetNames, SuggestionSkipsNamesInAnyLetterCase)
{
    // The last argument is the first number tried, and it is kept when free. In these cases it
    // equals the number of entries, so one entry gives 1.
    EXPECT_EQ("Color Adjustment 1", SuggestPresetName(Entries({ "None" }), "Color Adjustment ", 1));
    EXPECT_EQ("Color Adjustment 3",
        SuggestPresetName(Entries({ "None", "Color Adjustment 1", "Color Adjustment 2" }), "Color Adjustment ", 3));
    // Number 4 is taken by an entry that differs only in letter case, so the search moves on to 5.
    EXPECT_EQ("Color Management 5",
        SuggestPresetName(Entries({ "x", "a", "b", "color management 4" }), "Color Management ", 4));
}

TEST(ColorPresetNames, CopyNameNeverMatchesAnExistingPreset)
{
    const struct {
        const char* name;
        wxArrayString entries;
        const char* expected;
    } cases[] = {
        { "no copy yet", Entries({ "None", "Fine" }), "Fine Copy 1" },
        { "one copy", Entries({ "None", "Fine", "Fine Copy 1" }), "Fine Copy 2" },
        // The first copy was removed, the second remains: the counted number would be that of the second.
        { "first copy removed", Entries({ "None", "Fine", "Fine Copy 2" }), "Fine Copy 3" },
        { "other case", Entries({ "None", "Fine", "fine copy 1" }), "Fine Copy 2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString copy = MakePresetCopyName(c.entries, "Fine", " Copy ");
        EXPECT_EQ(c.expected, copy);
        // -1 means no entry has that name. The copy is looked up in the list it was made from, so
        // numbering and lookup have to agree on what counts as taken.
        EXPECT_EQ(-1, FindPresetEntry(c.entries, copy));
    }
}

TEST(ColorPresetUse, UnknownWhenTheServerCannotBeAsked)
{
    // Filled beforehand, because an empty string would pass the check below even if the call never
    // cleared it.
    wxString jobs = "stale";
    EXPECT_EQ(PresetUse::Unknown, FindJobsUsingPreset(nullptr, "CMM/PresetID", 4, jobs));
    EXPECT_TRUE(jobs.empty());
    // This manager exists but is built on a null pointer, and the answer is still Unknown. An
    // empty job text alone therefore does not show that a preset is unused.
    ComGUIManager offline(nullptr);
    EXPECT_EQ(PresetUse::Unknown, FindJobsUsingPreset(&offline, "CMM/PresetID", 4, jobs));
}
