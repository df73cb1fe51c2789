/*
 * Checks the two directions between an application's colour list and the toolkit's wxColourData:
 * filling the data before a dialog, and reading the chosen colour and custom slots back.
 */
#include "core/ColourChooser.h"

#include "TestSupport.h"

namespace {

TEST(ColourChooser, CustomColoursGoInAndComeBackWithoutTheUnsetOnes)
{
    std::vector<wxColour> custom;
    // Two more colours than the 16 custom slots of wxColourData, so the surplus must be dropped.
    for (int i = 0; i < 18; ++i)
        custom.emplace_back(static_cast<unsigned char>(i * 10), 0, 0);
    const wxColourData data = MakeColourData(*wxBLUE, custom);
    EXPECT_EQ(data.GetColour(), *wxBLUE);
    EXPECT_TRUE(data.GetChooseFull());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(data.GetCustomColour(i), custom[static_cast<size_t>(i)]);
    EXPECT_NE(MakeColourData(wxNullColour, {}).GetColour(), *wxBLUE);

    wxColourData chosen;
    chosen.SetColour(*wxGREEN);
    chosen.SetCustomColour(3, *wxRED);
    chosen.SetCustomColour(9, *wxWHITE);
    wxColour colour = *wxBLUE;
    // The old 18 entries are replaced: slots 3 and 9 come back in slot order, closed up.
    TakeChosenColour(chosen, colour, custom);
    EXPECT_EQ(colour, *wxGREEN);
    EXPECT_EQ(custom, (std::vector<wxColour> { *wxRED, *wxWHITE }));
}

} // namespace
