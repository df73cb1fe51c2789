// The image tables: id aliases, empty answers, sizes, forms, colour counts, mask colours and the glyph font.
#include "controls/BuiltinImages.h"
#include "controls/BuiltinImageIds.h"
#include "controls/clSplitterWindow.h"

#include <gtest/gtest.h>
#include <wx/palette.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace BuiltinImageId;

// Compares size and colour bytes only. Mask and alpha are left out, so callers that care about
// them compare them separately. An invalid image equals nothing, not even another invalid one, so
// two failed lookups cannot pass as the same picture.
bool SamePixels(const wxImage& a, const wxImage& b)
{
    // Validity is tested first, then size. Equal sizes are required before the comparison below,
    // which takes the length from the first image and reads just as many bytes from the second.
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize())
        return false;
    // Three bytes for each pixel: a picture of 33 by 33 compares 3267 bytes.
    return std::equal(a.GetData(), a.GetData() + a.GetWidth() * a.GetHeight() * 3, b.GetData());
}

// Two numbers that must lead to the same picture in one table. The second is either an id or
// another plain index.
struct AliasCase {
    BuiltinTable table;
    // Where the second number is an id, this must be the entry's own index, because the info is
    // compared with it.
    int first;
    int second;
};

// Tests both ends of the cursor and preview id ranges, where an offset that is wrong by one would
// show, and two pairs of plain indexes whose pictures are alike.
TEST(BuiltinImages, IdAliasesGiveTheSamePicture)
{
    const AliasCase cases[] = {
        { BuiltinTable::Cursor, 0, FirstCursorImage },
        { BuiltinTable::Cursor, 65, LastCursorImage },
        { BuiltinTable::Preview, 0, FirstPreviewImage },
        { BuiltinTable::Preview, 142, LastPreviewImage },
        { BuiltinTable::Page, 46, 48 },
        { BuiltinTable::TrayIcon, 4, 9 },
    };
    for (const AliasCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.table) << ": " << c.first << " / " << c.second);
        const wxImage a = BuiltinImage(c.table, c.first);
        // Stops here for an empty picture, as the comparison below would otherwise report
        // different pixels when the real trouble is a missing entry.
        ASSERT_TRUE(a.IsOk());
        EXPECT_TRUE(SamePixels(a, BuiltinImage(c.table, c.second)));
        // An id names its entry: the info reports the entry's own index.
        if (c.second >= FirstCursorImage) {
            // LastPreviewImage must report 142, for example. Pairs of plain indexes are not asked
            // this, since they name two entries that merely look the same.
            EXPECT_EQ(GetBuiltinImageInfo(c.table, c.second).index, c.first);
        }
    }
}

// Covers the first index past the end, such as 66 after the last cursor 65, along with a negative
// index and the first id past a range.
TEST(BuiltinImages, UnknownIndexesGiveEmptyPictures)
{
    // FirstPreviewImage is asked of the cursor table on purpose: an id that belongs to one table
    // must not find anything in another.
    const std::pair<BuiltinTable, int> cases[] = {
        { BuiltinTable::Cursor, 66 },
        { BuiltinTable::Cursor, FirstPreviewImage },
        { BuiltinTable::Cursor, -1 },
        { BuiltinTable::Preview, 143 },
        { BuiltinTable::Preview, LastPreviewImage + 1 },
        { BuiltinTable::MessageIcon, 1 },
        { BuiltinTable::Page, 49 },
        { BuiltinTable::InfoPage, 16 },
        { BuiltinTable::ListBook, 10 },
        { BuiltinTable::MainToolBar, 44 },
        { BuiltinTable::AboutBox, 6 },
        { BuiltinTable::WorldMap, 2 },
        { BuiltinTable::TrayIcon, 10 },
    };
    for (const auto& [table, index] : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(table) << ": " << index);
        EXPECT_FALSE(BuiltinImage(table, index).IsOk());
        // Loops that walk a table until valid turns false depend on this answer to find the end.
        EXPECT_FALSE(GetBuiltinImageInfo(table, index).valid);
    }
}

// The expected form of one entry. For XPM entries the colour count is checked and the mask field
// is not; for RGB entries it is the other way round.
struct FormCase {
    BuiltinTable table;
    int index;
    bool xpm;
    int width;
    int height;
    int colours; // XPM: declared colours; RGB: 0
    // The value for no mask has to be negative, because 0 is a possible colour, namely black.
    int mask; // RGB mask colour as 0xRRGGBB, -1 none
};

TEST(BuiltinImages, EntriesHaveTheirSizesFormsAndMasks)
{
    // A selection, not a full list: the rows mix both forms, several sizes and entries with and
    // without a mask colour.
    const FormCase cases[] = {
        { BuiltinTable::Cursor, 0, true, 16, 16, 2, -1 },
        { BuiltinTable::Cursor, 34, true, 16, 16, 1, -1 },
        { BuiltinTable::Cursor, ToLeftEdgeCursorMask, true, 16, 16, 2, -1 },
        { BuiltinTable::Preview, 0, false, 33, 33, 0, 0xDDDDDD },
        { BuiltinTable::Preview, 1, false, 33, 33, 0, -1 },
        { BuiltinTable::Preview, 2, true, 16, 16, 4, -1 },
        { BuiltinTable::Preview, 4, true, 512, 32, 19, -1 },
        { BuiltinTable::Preview, 7, false, 128, 32, 0, -1 },
        { BuiltinTable::Preview, 26, true, 16, 8, 2, -1 },
        { BuiltinTable::Preview, 88, true, 16, 8, 2, -1 },
        { BuiltinTable::Preview, DigitGlyphs, true, 8, 8, 2, -1 },
        { BuiltinTable::Preview, 101, true, 8, 8, 1, -1 },
        { BuiltinTable::Preview, 102, true, 16, 8, 1, -1 },
        { BuiltinTable::Preview, NoJobSelectedHints, false, 256, 16, 0, -1 },
        { BuiltinTable::Preview, LastPreviewImage, true, 8, 8, 2, -1 },
        { BuiltinTable::MessageIcon, 0, false, 48, 48, 0, 0xDDDDDD },
        { BuiltinTable::AboutBox, 0, false, 625, 490, 0, -1 },
        { BuiltinTable::AboutBox, 5, true, 109, 23, 17, -1 },
        { BuiltinTable::WorldMap, 1, false, 360, 147, 0, -1 },
        { BuiltinTable::Page, 0, true, 13, 15, 5, -1 },
        { BuiltinTable::Page, 8, true, 23, 11, 6, -1 },
        { BuiltinTable::Page, 21, false, 17, 16, 0, 0xD4D0C8 },
        { BuiltinTable::Page, 24, true, 7, 18, 22, -1 },
        { BuiltinTable::Page, 25, true, 7, 18, 15, -1 },
        { BuiltinTable::Page, 40, true, 14, 14, 11, -1 },
        { BuiltinTable::Page, 45, false, 16, 16, 0, -1 },
        { BuiltinTable::InfoPage, 14, true, 12, 2, 1, -1 },
        { BuiltinTable::InfoPage, 15, true, 2, 12, 1, -1 },
        { BuiltinTable::InfoPage, 8, false, 12, 12, 0, 0xDDDDDD },
        { BuiltinTable::FileInfo, 20, false, 32, 32, 0, 0xDDDDDD },
        { BuiltinTable::FileInfoExtra, 3, true, 32, 9, 8, -1 },
        { BuiltinTable::FileInfoExtra, 6, false, 27, 24, 0, 0xDDDDDD },
        { BuiltinTable::PageLayout, 15, true, 68, 96, 5, -1 },
        { BuiltinTable::PageLayoutSmall, 7, true, 10, 10, 2, -1 },
        { BuiltinTable::Marks, 1, false, 68, 96, 0, -1 },
        { BuiltinTable::Collection, 0, true, 68, 96, 2, -1 },
        { BuiltinTable::Footer, 8, true, 68, 96, 5, -1 },
        { BuiltinTable::Footer, 9, false, 68, 96, 0, -1 },
        { BuiltinTable::TrayIcon, 3, false, 16, 16, 0, 0xDDDDDD },
        { BuiltinTable::TrayIcon, 9, false, 14, 4, 0, -1 },
        { BuiltinTable::MainToolBar, 40, false, 32, 32, 0, 0xDDDDDD },
        { BuiltinTable::MainToolBar, 43, true, 32, 32, 2, -1 },
        { BuiltinTable::PreviewToolBar, 18, true, 24, 24, 15, -1 },
        { BuiltinTable::PreviewToolBar, 15, false, 24, 24, 0, -1 },
        { BuiltinTable::PreviewToolBar2, 1, true, 24, 24, 3, -1 },
        { BuiltinTable::PreviewToolBar3, 6, true, 24, 24, 5, -1 },
        { BuiltinTable::PreviewToolBar3, 4, false, 24, 24, 0, -1 },
        { BuiltinTable::ControlStrip, 4, true, 7, 12, 1, -1 },
        { BuiltinTable::ControlStrip, 1, true, 7, 12, 2, -1 },
        { BuiltinTable::ControlStrip, 7, false, 39, 21, 0, 0xDDDDDD },
        { BuiltinTable::ListBook, 8, false, 32, 32, 0, 0xECE9D8 },
        { BuiltinTable::ListBook, 9, true, 32, 32, 2, -1 },
        { BuiltinTable::ListBook, 0, false, 32, 32, 0, -1 },
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.table) << ": " << c.index);
        const BuiltinImageInfo info = GetBuiltinImageInfo(c.table, c.index);
        // Nothing else in the info means anything for an unknown entry, so the test ends here in
        // that case.
        ASSERT_TRUE(info.valid);
        EXPECT_EQ(info.xpm, c.xpm);
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        const wxImage image = BuiltinImage(c.table, c.index);
        ASSERT_TRUE(image.IsOk());
        // The size is checked twice, in the info above and in the built image here, so the
        // declared size cannot drift away from the picture.
        EXPECT_EQ(image.GetSize(), wxSize(c.width, c.height));
        if (c.xpm) {
            const std::vector<std::string> text = BuiltinXpmText(c.table, c.index);
            ASSERT_FALSE(text.empty());
            // The first line of an XPM holds width, height, number of colours and characters for
            // each pixel. Entry 4 of the preview table must read "512 32 19 1"; the closing 1
            // means that one character stands for one pixel.
            EXPECT_EQ(text[0], wxString::Format("%d %d %d 1", c.width, c.height, c.colours).ToStdString());
            // One header line, one line for each colour and one for each pixel row. Page entry 24
            // has 22 colours and 18 rows, which makes 41 lines.
            EXPECT_EQ(text.size(), static_cast<size_t>(1 + c.colours + c.height));
            // Transparency in an XPM comes from the colours in its text, so the mask checks that
            // follow are for RGB entries only.
            continue;
        }
        // The info and the image must agree on whether there is a mask; checking just one would
        // let the other go wrong unnoticed.
        EXPECT_EQ(info.hasMask, c.mask >= 0);
        EXPECT_EQ(image.HasMask(), c.mask >= 0);
        if (c.mask < 0)
            continue;
        // Takes the packed colour apart from the high byte down: 0xD4D0C8 becomes 212, 208 and
        // 200.
        const unsigned char r = (c.mask >> 16) & 0xFF, g = (c.mask >> 8) & 0xFF, b = c.mask & 0xFF;
        EXPECT_EQ(image.GetMaskRed(), r);
        EXPECT_EQ(image.GetMaskGreen(), g);
        EXPECT_EQ(image.GetMaskBlue(), b);
        // The mask colour is really used: some pixels are transparent, some are not.
        int transparent = 0;
        // Asks the image itself instead of comparing colours here, so the mask is tested the way
        // the toolkit applies it.
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                transparent += image.IsTransparent(x, y) ? 1 : 0;
        // No transparent pixel would mean that the mask colour does not occur in the picture, for
        // instance after the artwork was redrawn with another background. All pixels transparent
        // would mean that nothing shows.
        EXPECT_GT(transparent, 0);
        EXPECT_LT(transparent, image.GetWidth() * image.GetHeight());
    }
}

// A picture kept as XPM text is the text decoded: the same pixels, mask colour and palette on every use.
TEST(BuiltinImages, XpmEntriesGiveTheirTextDecoded)
{
    // Counts the XPM entries that were compared. Without it the test would pass if the loops found
    // none at all.
    int checked = 0;
    // Needs the enumerators to run from 0 to ListBook without gaps.
    for (int t = 0; t <= static_cast<int>(BuiltinTable::ListBook); ++t) {
        const auto table = static_cast<BuiltinTable>(t);
        for (int index = 0; GetBuiltinImageInfo(table, index).valid; ++index) {
            if (!GetBuiltinImageInfo(table, index).xpm)
                continue;
            SCOPED_TRACE(testing::Message() << t << ": " << index);
            // Must stay alive and unchanged while lines is in use, because lines only holds
            // pointers into these strings.
            const std::vector<std::string> text = BuiltinXpmText(table, index);
            std::vector<const char*> lines;
            for (const std::string& line : text)
                lines.push_back(line.c_str());
            // The toolkit's own decoder reads the text. The array needs no end marker, as the
            // header line tells how many lines follow.
            const wxImage decoded(lines.data());
            // The picture is fetched twice so that a later call is held to the same result as the
            // first, whether the picture was kept or built again.
            for (int use = 0; use < 2; ++use) {
                const wxImage image = BuiltinImage(table, index);
                ASSERT_TRUE(SamePixels(image, decoded));
                // Ends the test on a difference, because the mask colours below are only
                // meaningful when both images have a mask.
                ASSERT_EQ(image.HasMask(), decoded.HasMask());
                EXPECT_EQ(image.HasAlpha(), decoded.HasAlpha());
                if (decoded.HasMask()) {
                    EXPECT_EQ(image.GetMaskRed(), decoded.GetMaskRed());
                    EXPECT_EQ(image.GetMaskGreen(), decoded.GetMaskGreen());
                    EXPECT_EQ(image.GetMaskBlue(), decoded.GetMaskBlue());
                }
                const wxPalette& palette = image.GetPalette();
                const wxPalette& expected = decoded.GetPalette();
                ASSERT_EQ(palette.IsOk(), expected.IsOk());
                if (!expected.IsOk())
                    continue;
                // The counts must match before the loop, which uses one index for both palettes.
                ASSERT_EQ(palette.GetColoursCount(), expected.GetColoursCount());
                for (int i = 0; i < expected.GetColoursCount(); ++i) {
                    // Set to 0 so that the comparison never reads unset values, even if a palette
                    // refuses an index.
                    unsigned char r1 = 0, g1 = 0, b1 = 0, r2 = 0, g2 = 0, b2 = 0;
                    palette.GetRGB(i, &r1, &g1, &b1);
                    expected.GetRGB(i, &r2, &g2, &b2);
                    // Compared as whole colours, so a wrong entry gives one failure and not three.
                    EXPECT_EQ(wxColour(r1, g1, b1), wxColour(r2, g2, b2)) << "palette entry " << i;
                }
            }
            // Placed after the loop over the uses, so it counts entries and not fetches.
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// Copies of a wxImage share their data until one is changed. This test holds the table to that:
// what a caller does to its image must not reach the next caller.
TEST(BuiltinImages, ChangingAReturnedImageLeavesTheTableAlone)
{
    wxImage first = BuiltinImage(BuiltinTable::MessageIcon, 0);
    // A deep copy. A plain assignment would share its data with the image that is about to be
    // changed, and the reference should not depend on the behaviour under test.
    const wxImage pristine = first.Copy();
    // 221 is 0xDD, the gray of this entry's mask colour, so the call is sure to find pixels to
    // change.
    first.Replace(221, 221, 221, 1, 2, 3);
    first.SetRGB(10, 10, 9, 9, 9);
    // Fetches the picture anew, since only a fresh fetch shows whether the change went through to
    // the table.
    EXPECT_TRUE(SamePixels(BuiltinImage(BuiltinTable::MessageIcon, 0), pristine));
}

// An entry, by index or by id, and whether its picture is expected to stay built after a call.
struct KeptCase {
    BuiltinTable table;
    int indexOrId;
    bool kept;
};

// The large pictures are built again for each call instead of staying built: every call must still give the same
// picture, its mask and its info, the first call as the later ones, and a small picture stays built.
TEST(BuiltinImages, LargePicturesBuiltAgainGiveTheSamePicture)
{
    // Pictures like the 625 by 490 one are expected not to stay; small ones such as the 68 by 96
    // collection entry are. The entries given by id check that the question also works for ids.
    const KeptCase cases[] = {
        { BuiltinTable::AboutBox, 0, false },
        { BuiltinTable::WorldMap, 0, false },
        { BuiltinTable::WorldMap, 1, false },
        { BuiltinTable::AboutBox, 5, true },
        { BuiltinTable::Collection, 0, true },
        { BuiltinTable::Preview, NoJobSelectedHints, true },
        { BuiltinTable::Cursor, LastCursorImage, true },
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.table) << ": " << c.indexOrId);
        const wxImage first = BuiltinImage(c.table, c.indexOrId);
        ASSERT_TRUE(first.IsOk());
        // Asked only after the first fetch, because a picture that was never requested has had no
        // reason to be built.
        EXPECT_EQ(IsBuiltinImageKept(c.table, c.indexOrId), c.kept);
        const wxImage again = BuiltinImage(c.table, c.indexOrId);
        EXPECT_TRUE(SamePixels(first, again));
        EXPECT_EQ(first.HasMask(), again.HasMask());
        EXPECT_EQ(first.HasAlpha(), again.HasAlpha());
        // Both images must have alpha before the buffers are read. If just one has it, the line
        // above has already reported that, and there would be no second buffer to compare with.
        if (first.HasAlpha() && again.HasAlpha()) {
            EXPECT_TRUE(std::equal(first.GetAlpha(), first.GetAlpha() + first.GetWidth() * first.GetHeight(),
                again.GetAlpha()));
        }
        const BuiltinImageInfo info = GetBuiltinImageInfo(c.table, c.indexOrId);
        EXPECT_EQ(info.width, first.GetWidth());
        EXPECT_EQ(info.height, first.GetHeight());
        // Text exists exactly for the XPM entries: entry 5 of the about box must return some,
        // entry 0 must return an empty list.
        EXPECT_EQ(BuiltinXpmText(c.table, c.indexOrId).empty(), !info.xpm);
    }
}

// Cursor ids come in pairs, the picture first and its mask right after, which is why the loop
// steps by 2. The pairs end before SortUpArrow. Inserting a single cursor id in between would pair
// pictures with the wrong masks.
TEST(BuiltinImages, CursorMasksCoverTheirPictures)
{
    for (int id = FirstCursorImage; id < SortUpArrow; id += 2) {
        SCOPED_TRACE(id);
        const wxImage picture = BuiltinImage(BuiltinTable::Cursor, id);
        const wxImage mask = BuiltinImage(BuiltinTable::Cursor, id + 1);
        int ink = 0, covered = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // In the mask image any red value other than 0 counts as opaque.
                const bool opaque = mask.GetRed(x, y) != 0;
                // The one-colour picture of the thin cross is all black: its mask alone gives the shape.
                const bool black = id == ThinCrossCursor ? opaque : picture.GetRed(x, y) == 0;
                // Counts the black pixels, and next to them those that the mask lets through. With
                // 40 black pixels of which 39 are covered, the comparison below fails, as one
                // pixel of the shape would be cut off.
                ink += black ? 1 : 0;
                covered += (black && opaque) ? 1 : 0;
            }
        // Without this an empty picture would pass, as 0 equals 0.
        EXPECT_GT(ink, 0);
        EXPECT_EQ(ink, covered);
    }
}

// The picture as the page shows it on the dialog face: through its alpha mask image when it has one, else through
// its own transparency.
wxImage OnDialogFace(const wxImage& picture, const wxImage* alphaMask)
{
    // The gray of the dialog face on all three channels. InkedPixels measures against the same
    // 236, so the two values must change together.
    constexpr int kFace = 236;
    wxImage shown(picture.GetWidth(), picture.GetHeight());
    for (int y = 0; y < picture.GetHeight(); ++y)
        for (int x = 0; x < picture.GetWidth(); ++x) {
            // Opaque unless one of the sources below says otherwise. They are tried in order and
            // the first that exists wins: the separate mask image, the picture's alpha, then its
            // mask colour. When a mask image is given, the picture's own transparency is ignored.
            double alpha = 1.0;
            if (alphaMask)
                alpha = alphaMask->GetRed(x, y) / 255.0;
            else if (picture.HasAlpha())
                alpha = picture.GetAlpha(x, y) / 255.0;
            else if (picture.HasMask() && picture.GetRed(x, y) == picture.GetMaskRed()
                && picture.GetGreen(x, y) == picture.GetMaskGreen() && picture.GetBlue(x, y) == picture.GetMaskBlue())
                alpha = 0.0;
            // Moves from the face towards the picture's colour: alpha 1 gives the channel itself,
            // alpha 0 gives 236. A black pixel at 128 of 255 comes out as 117, with the fraction
            // cut off.
            const auto blend
                = [&](int channel) { return static_cast<unsigned char>(kFace + (channel - kFace) * alpha); };
            shown.SetRGB(
                x, y, blend(picture.GetRed(x, y)), blend(picture.GetGreen(x, y)), blend(picture.GetBlue(x, y)));
        }
    return shown;
}

// Counts the pixels that differ clearly from the face, judged by the channel that differs most, so
// a strong colour counts even if its other channels are close to the gray.
int InkedPixels(const wxImage& shown)
{
    int inked = 0;
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x) {
            const int distance = std::max({ std::abs(shown.GetRed(x, y) - 236), std::abs(shown.GetGreen(x, y) - 236),
                std::abs(shown.GetBlue(x, y) - 236) });
            // A gray of 188 is just far enough and 189 is not. Brighter pixels cannot count by
            // brightness alone, since even white is only 19 away from 236.
            inked += distance >= 48 ? 1 : 0;
        }
    return inked;
}

// The pictures at the ends of the colour adjustment sliders and of the grayscale tint slider stand out from the
// dialog face over an eighth of their area at least; the tint ends go through masks that are clear or opaque.
TEST(BuiltinImages, SliderEndPicturesStandOutFromTheDialogFace)
{
    struct Case {
        int picture;
        int alphaMask; // -1: the picture's own transparency
    };
    // The first eight pictures are judged with their own transparency. The last two are paired
    // with the entry that follows each of them as its mask.
    const Case cases[] = { { 34, -1 }, { 35, -1 }, { 36, -1 }, { 37, -1 }, { 38, -1 }, { 39, -1 }, { 40, -1 },
        { 41, -1 }, { 45, 46 }, { 47, 48 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        const wxImage picture = BuiltinImage(BuiltinTable::Page, c.picture);
        ASSERT_TRUE(picture.IsOk());
        // Declared outside the branch because a pointer to it is passed to OnDialogFace further
        // down.
        wxImage mask;
        if (c.alphaMask >= 0) {
            mask = BuiltinImage(BuiltinTable::Page, c.alphaMask);
            // OnDialogFace reads the mask at the picture's coordinates, so the sizes must match
            // before it is called.
            ASSERT_EQ(mask.GetSize(), picture.GetSize());
            // Values between 0 and 255 would mean soft edges, which these masks must not have.
            // Only red is looked at, the same channel that OnDialogFace uses.
            for (int y = 0; y < mask.GetHeight(); ++y)
                for (int x = 0; x < mask.GetWidth(); ++x)
                    ASSERT_TRUE(mask.GetRed(x, y) == 0 || mask.GetRed(x, y) == 255) << x << "," << y;
        }
        const wxImage shown = OnDialogFace(picture, c.alphaMask >= 0 ? &mask : nullptr);
        // Multiplying the count by 8 avoids the rounding of a division. A picture of 16 by 16 has
        // 256 pixels and therefore needs at least 32 inked ones.
        EXPECT_GE(InkedPixels(shown) * 8, shown.GetWidth() * shown.GetHeight());
    }

    // Contrast: the high end's halves lie further apart than the low end's.
    const auto halves = [](int index) {
        // Takes one pixel from each half in the middle row, each with three columns between it and
        // its edge. In a picture 16 wide these are columns 3 and 12. The red channel alone stands
        // for the brightness.
        const wxImage image = BuiltinImage(BuiltinTable::Page, index);
        const int y = image.GetHeight() / 2;
        return std::abs(image.GetRed(image.GetWidth() - 4, y) - image.GetRed(3, y));
    };
    // The margin of 100 levels asks for a difference that is plain to see, not just any
    // difference.
    EXPECT_GT(halves(37), halves(36) + 100);
    // Tint: a warm gray (more red than blue) on the left, a cool gray (more blue than red) on the right.
    const wxImage warm = BuiltinImage(BuiltinTable::Page, 45);
    const wxImage cool = BuiltinImage(BuiltinTable::Page, 47);
    // The margin of 20 keeps a neutral gray, or one with a barely visible tint, from passing. The
    // pixel at 8,8 lies next to the centre of the 16 by 16 picture.
    EXPECT_GT(warm.GetRed(8, 8), warm.GetBlue(8, 8) + 20);
    EXPECT_GT(cool.GetBlue(8, 8), cool.GetRed(8, 8) + 20);
}

// The advance that the preview's text drawing gives each character equals the glyph's own width.
TEST(BuiltinImages, GlyphFontMatchesThePreviewAdvances)
{
    // Characters grouped by the width they must have. A glyph redrawn wider or narrower has to
    // move to another group, and the preview's advance for it must change as well.
    const std::pair<const char*, int> widths[] = {
        { "023456789abcdeghnopqsuvxy_=EFL", 5 },
        { "ilI", 1 },
        { "j.", 2 },
        { "frt/:", 3 },
        { "1-kzJ", 4 },
        { "ABCDHKNPRSVXYZ", 6 },
        { "mwGOQT", 7 },
        { "M", 8 },
        { "%W", 9 },
    };
    for (const auto& [characters, width] : widths) {
        for (const char* c = characters; *c != 0; ++c) {
            SCOPED_TRACE(std::string(1, *c));
            const std::vector<std::string>& rows = BitmapFontGlyph(*c);
            // The glyph must have all eight rows before their widths are compared.
            ASSERT_EQ(rows.size(), 8u);
            // Each row must have the full width, so empty columns at the right are written out. A
            // row cut short after its last inked pixel would fail.
            for (const std::string& row : rows)
                EXPECT_EQ(static_cast<int>(row.size()), width);
        }
    }
}

TEST(BuiltinImages, GlyphMasksDrawTheirCharacters)
{
    // In the lower case block 'j' is at offset 9 but 'k' at 11, so from 'k' on the letters are one
    // place further than their position in the alphabet, and 'z' is at 26. New pairs must take
    // that step into account.
    const std::pair<int, char> glyphs[] = { { DigitGlyphs, '0' }, { DigitGlyphs + 9, '9' }, { DigitGlyphs + 10, '.' },
        { PercentGlyph, '%' }, { LowerCaseGlyphs, 'a' }, { LowerCaseGlyphs + 9, 'j' }, { LowerCaseGlyphs + 11, 'k' },
        { LowerCaseGlyphs + 26, 'z' }, { UpperCaseGlyphs, 'A' }, { WideWGlyph, 'W' }, { XyzGlyphs + 2, 'Z' } };
    // Holds each drawing as a string, to find glyphs that came out the same.
    std::set<std::string> seen;
    for (const auto& [id, character] : glyphs) {
        SCOPED_TRACE(id);
        const wxImage mask = BuiltinImage(BuiltinTable::Preview, id);
        const std::vector<std::string>& rows = BitmapFontGlyph(character);
        std::string drawn;
        for (int y = 0; y < mask.GetHeight(); ++y)
            for (int x = 0; x < mask.GetWidth(); ++x) {
                const bool set = mask.GetRed(x, y) == 255;
                // The mask can be wider than the glyph, and the columns beyond it must be empty:
                // '0' is 5 wide, so columns 5 to 7 of its 8 have to stay clear. The width is
                // tested first so that the row is not read past its end.
                const bool expected = x < static_cast<int>(rows[y].size()) && rows[y][x] == '#';
                EXPECT_EQ(set, expected) << "at " << x << "," << y;
                drawn += set ? '#' : '.';
            }
        // The insertion reports false if the same drawing is there already, which happens when two
        // ids lead to one glyph.
        EXPECT_TRUE(seen.insert(drawn).second) << "two glyphs look alike";
    }
    // Every glyph the canvas asks for has ink.
    for (int id = DigitGlyphs; id <= XyzGlyphs + 2; ++id) {
        // Of each control symbol drawn twice the canvas takes the second.
        if (id >= ControlSymbolGlyphs && id < UpperCaseGlyphs && (id - ControlSymbolGlyphs) % 2 == 0)
            continue;
        // Only the presence of ink is asked here, not its shape, which is compared above for
        // selected glyphs.
        const wxImage mask = BuiltinImage(BuiltinTable::Preview, id);
        bool any = false;
        // Both loops stop at the first inked pixel.
        for (int y = 0; y < mask.GetHeight() && !any; ++y)
            for (int x = 0; x < mask.GetWidth() && !any; ++x)
                any = mask.GetRed(x, y) != 0;
        EXPECT_TRUE(any) << id;
    }
}

// Checks that the two grips are one pattern turned by exchanging x and y, using single pixels from
// its edges, body and dots.
TEST(SplitterGrip, PixelsFollowTheGripPattern)
{
    const wxImage vertical = MakeSplitterGripImage(true);
    const wxImage horizontal = MakeSplitterGripImage(false);
    // The sizes come first because the pixels below reach up to 26 along the grip and 6 across it.
    ASSERT_EQ(vertical.GetSize(), wxSize(7, 27));
    ASSERT_EQ(horizontal.GetSize(), wxSize(27, 7));
    // Packs a pixel into one number with red in the high byte, the same layout as the colours in
    // the list below.
    auto rgb = [](const wxImage& image, int x, int y) {
        return (image.GetRed(x, y) << 16) | (image.GetGreen(x, y) << 8) | image.GetBlue(x, y);
    };
    // A position relative to the grip and not to the image, so that one list serves both
    // directions.
    struct Pixel {
        int along, across, colour;
    };
    // The first four are the outer edges, light at the start and dark at the far side. A dot is
    // one light pixel at 2,3 with three dark ones around it; 23,3 and 24,4 show the same dot again
    // near the other end. The rest is the body colour between dots and edges.
    const Pixel pixels[] = { { 0, 3, 0x6F97D6 }, { 26, 3, 0x224A8A }, { 10, 0, 0x6F97D6 }, { 10, 6, 0x224A8A },
        { 1, 1, 0x316AC5 }, { 4, 3, 0x316AC5 }, { 2, 3, 0xC1D2EE }, { 2, 4, 0x1D4076 }, { 3, 3, 0x1D4076 },
        { 3, 4, 0x1D4076 }, { 23, 3, 0xC1D2EE }, { 24, 4, 0x1D4076 }, { 25, 5, 0x316AC5 } };
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(testing::Message() << p.along << "," << p.across);
        // In the vertical grip the long direction is y, so the pair 26,3 is read at x 3 and y 26.
        // The horizontal one is read at x 26 and y 3 and must have the same colour.
        EXPECT_EQ(rgb(vertical, p.across, p.along), p.colour);
        EXPECT_EQ(rgb(horizontal, p.along, p.across), p.colour);
    }
}

} // namespace
