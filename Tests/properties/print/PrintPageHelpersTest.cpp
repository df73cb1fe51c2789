// Lengths the print pages write back: a stored length that the page shows unedited is written back as it
// was, whatever unit the page shows it in; an edited one is converted.
#include "properties/print/PrintPageHelpers.h"

#include <gtest/gtest.h>

#include <limits>

TEST(PrintPageHelpers, AnUneditedLengthKeepsItsStoredMillimetres)
{
    // The length as the control shows it, in the given unit and with the given number of decimals,
    // beside the stored millimetres.
    struct Case {
        const char* name;
        double shown;
        double storedMm;
        LengthUnit unit;
        int decimals;
        double expected;
    };
    // 420 mm is 16.5354 inches, shown as 16.535 with three decimals. That still counts as
    // unedited, so 420 comes back; 16.536 differs in the last decimal and is converted to
    // 420.0144.
    const Case cases[] = {
        { "millimetres", 420, 420, kUnitMillimetre, 2, 420 },
        // 420 mm through centimetres comes back as 420.00000000000006 when converted.
        { "centimetres", 42, 420, kUnitCentimetre, 2, 420 },
        { "inches as the control rounds them", 16.535, 420, kUnitInch, 3, 420 },
        { "inches unrounded", 420 / 25.4, 420, kUnitInch, 3, 420 },
        { "points", 1190.551, 420, kUnitPoint, 3, 420 },
        { "feet", 1.378, 420, kUnitFoot, 4, 420 },
        { "an odd stored value", 29.7, 297.0000001, kUnitCentimetre, 2, 297.0000001 },
        { "an edited length is converted", 50, 420, kUnitCentimetre, 2, 500 },
        { "an edit in the last shown decimal counts", 16.536, 420, kUnitInch, 3, 16.536 * 25.4 },
        { "no stored value", 42, std::numeric_limits<double>::quiet_NaN(), kUnitCentimetre, 2, 420 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double stored = StoredLengthMm(c.shown, c.storedMm, c.unit, c.decimals);
        // Kept values are compared exactly, since a tolerance would hide a conversion there and
        // back. NaN equals nothing, itself included, so the case without a stored value takes the
        // tolerant branch.
        if (c.expected == c.storedMm)
            EXPECT_EQ(stored, c.storedMm);
        else
            EXPECT_NEAR(stored, c.expected, 1e-9);
    }
}

TEST(PrintPageHelpers, TheIccProfileWildcardOffersProfilesWhateverTheCaseOfTheirExtension)
{
    struct Case {
        const char* name;
        bool offered;
    };
    // The extension has to be the last one and needs its dot: profile.icc.txt and a bare icc are
    // not offered, while mixed case such as Press.Icc is.
    const Case cases[] = {
        { "Press Coated.icc", true },
        { "Press Coated.icm", true },
        { "PRESS.ICC", true },
        { "PRESS.ICM", true },
        { "Press.Icc", true },
        { "Press.Icm", true },
        { "notes.txt", false },
        { "profile.icc.txt", false },
        { "icc", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchesWildcard(IccProfileWildcard(), c.name), c.offered);
    }
}
