// The stand-in's automatic collection layout: each setting of the collection page changes the sheets as a user
// expects, the values are read from the tickets as the page writes them, and a layout replaces the last one in
// the member tickets the preview reads.
#include "Platform/Palindo/CollectionLayout.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/Ticket.h"
#include "Platform/Palindo/TicketStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace Palindo;

namespace {

// Checks the layout from three sides: computed directly from sheets, settings and pages built in
// memory, read out of tickets, and written back into a ticket store. The helpers build the inputs
// for a table of cases, and each case's result passes the same soundness check before its own
// figures are compared. Lengths are in millimetres, and the expected scales are written as area
// over page size, so a changed margin or spacing shows in the formula.
constexpr double kA4W = 210.0, kA4H = 297.0;

// The factory printer's media: A3 with 3 mm margins.
CollectionSheet A3()
{
    CollectionSheet sheet;
    sheet.width = 297.0;
    sheet.height = 420.0;
    // With 3 mm on each side the area for pages is 291 x 414 mm; most expected numbers in the case
    // table start from these two figures.
    sheet.marginLeft = sheet.marginTop = sheet.marginRight = sheet.marginBottom = 3.0;
    return sheet;
}

// Takes its margins from A3(), so a change there moves the A4 figures too: the area here is 204 x
// 291 mm.
CollectionSheet A4Sheet()
{
    CollectionSheet sheet = A3();
    sheet.width = 210.0;
    sheet.height = 297.0;
    return sheet;
}

// Leaves 604 mm across between the side margins: five 100 mm pages with 5 mm between them take 520
// mm, a sixth would need 625 mm. The height of 841 mm is no limit to the layout, as the 40 page
// case runs to 1238 mm.
CollectionSheet Roll()
{
    CollectionSheet sheet = A3();
    sheet.width = 610.0;
    sheet.height = 841.0;
    sheet.marginBottom = 0.0;
    sheet.roll = true;
    return sheet;
}

// Gives pages of one size that share the first value 7 and are numbered from 1, so they stand for
// consecutive pages of a single member. The case with mixed pages writes its elements out instead.
std::vector<CollectionElement> Pages(int count, double width, double height)
{
    std::vector<CollectionElement> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back({ 7, i + 1, width, height });
    return pages;
}

CollectionSettings Transformed(std::function<void(CollectionSettings&)> change = {})
{
    CollectionSettings settings;
    settings.transform = true;
    // Calling an empty std::function throws std::bad_function_call, so the default argument has to
    // be tested before the call.
    if (change)
        change(settings);
    return settings;
}

// Builds on Transformed and applies the caller's change last, so a case can add to or override
// what is set here. The roll case uses this to ask for pages per sheet and a full sheet at once.
CollectionSettings PerSheet(int pages, std::function<void(CollectionSettings&)> change = {})
{
    return Transformed([pages, change](CollectionSettings& s) {
        s.contactSheet = ContactSheetMode::PagesPerSheet;
        s.pagesPerSheet = pages;
        if (change)
            change(s);
    });
}

// The size may also be one of the kFullSheet constants, passed for both width and height; the same
// two fields then select a full sheet mode instead of giving a length.
CollectionSettings ScaleTo(double width, double height, std::function<void(CollectionSettings&)> change = {})
{
    return Transformed([=](CollectionSettings& s) {
        s.scaleToSize = true;
        s.scaleWidth = width;
        s.scaleHeight = height;
        if (change)
            change(s);
    });
}

// Sheets are numbered from 1, so OnSheet(l, 14) counts the last of 14 sheets. A sheet number that
// no placement has gives 0.
int OnSheet(const CollectionLayout& layout, int sheet)
{
    int count = 0;
    for (const ElementPlacement& p : layout.placements)
        count += p.sheet == sheet ? 1 : 0;
    return count;
}

// Every layout: each page lies in the area the spacing around the collection leaves on its sheet (the full sheet
// with cutting fills it exactly) and no two pages of a sheet overlap.
void ExpectSound(const CollectionLayout& layout, const CollectionSheet& sheet, const CollectionSettings& settings)
{
    // Neighbouring pages and area edges may meet exactly, so the comparisons need room for
    // rounding; 1e-6 mm is far below any spacing used here.
    const double e = 1e-6;
    // Positions count from the corner inside the printer margins, so the margin is taken off
    // again. The larger of spacing and margin holds: a left spacing of 20 mm with a 3 mm margin
    // gives 17, a spacing of 0 gives 0.
    const double left = std::max(settings.gapLeft, sheet.marginLeft) - sheet.marginLeft;
    const double top = std::max(settings.gapTop, sheet.marginTop) - sheet.marginTop;
    // The right limit is measured from the same origin: A3 without extra spacing gives 297 - 3 - 3
    // = 291.
    const double right = sheet.width - sheet.marginLeft - std::max(settings.gapRight, sheet.marginRight);
    // A roll has no lower edge for the pages to cross, so the bottom check must hold at any
    // length; the length itself is compared in the roll cases.
    const double bottom = sheet.roll
        ? std::numeric_limits<double>::infinity()
        : sheet.height - sheet.marginTop - std::max(settings.gapBottom, sheet.marginBottom);
    for (size_t i = 0; i < layout.placements.size(); ++i) {
        const ElementPlacement& p = layout.placements[i];
        EXPECT_GE(p.x, left - e) << "page " << i;
        EXPECT_GE(p.y, top - e) << "page " << i;
        EXPECT_LE(p.x + p.width, right + e) << "page " << i;
        EXPECT_LE(p.y + p.height, bottom + e) << "page " << i;
        EXPECT_GT(p.scale, 0.0);
        // Starting at i + 1 compares each pair once and keeps a page from being tested against
        // itself.
        for (size_t k = i + 1; k < layout.placements.size(); ++k) {
            const ElementPlacement& q = layout.placements[k];
            if (q.sheet != p.sheet)
                continue;
            // Two upright rectangles are apart as soon as one ends before the other begins on
            // either axis. Width and height must therefore be those on the sheet after turning.
            // The spacing between pages is not tested here, only that they do not overlap; the
            // cases check distances themselves.
            const bool apart = p.x + p.width <= q.x + e || q.x + q.width <= p.x + e || p.y + p.height <= q.y + e
                || q.y + q.height <= p.y + e;
            EXPECT_TRUE(apart) << "pages " << i << " and " << k << " overlap on sheet " << p.sheet;
        }
    }
}

// One row of the table below. The rows are filled by position, so the order of these fields must
// match the order of the values in each row; a new field in the middle shifts all that follow.
struct LayoutCase {
    const char* name;
    CollectionSheet sheet;
    CollectionSettings settings;
    std::vector<CollectionElement> pages;
    int sheets; // expected number of sheets
    int onFirstSheet; // expected pages on the first sheet
    double scale; // expected scale of the first page; < 0: not checked
    int rotation; // expected rotation of the first page
    // Further checks for this row, run after the common ones; an empty function means there are
    // none. It may index the placements directly because their number has been asserted by then.
    std::function<void(const CollectionLayout&)> more;
};

TEST(CollectionLayout, EachSettingChangesTheSheets)
{
    // The table's lambdas capture this by reference, so it has to be declared before the table and
    // live as long as it. The expected value comes first, and the tolerance is a thousandth of a
    // millimetre where lengths are compared.
    const auto near = [](double expected, double actual) { EXPECT_NEAR(expected, actual, 1e-3); };
    const LayoutCase cases[] = {
        // Without "Transform collection elements" pages keep their size: an A4 page fills an A3 sheet alone.
        { "no transform: A4 pages one per A3 sheet", A3(), CollectionSettings {}, Pages(53, kA4W, kA4H), 53, 1, 1.0, 0,
            {} },
        { "no transform: small pages side by side, the row's last turned to fit", A3(), CollectionSettings {},
            Pages(3, 100, 60), 1, 3, 1.0, 0,
            [&](const CollectionLayout& l) {
                // Two pages and their spacings take 210 of the 291 mm. The 81 mm left are too
                // narrow for a page 100 mm wide but hold it turned, 60 mm wide.
                near(0.0, l.placements[0].x);
                near(105.0, l.placements[1].x); // the horizontal spacing, 5 mm
                EXPECT_EQ(90, l.placements[2].rotation);
                near(210.0, l.placements[2].x);
                near(60.0, l.placements[2].width);
            } },
        { "rotation off: the row's last page starts a new row instead", A3(), Transformed([](CollectionSettings& s) {
             // Transformed() switches the transformation on, so it is switched off again here:
             // only the rotation differs from the case before.
             s.transform = false;
             s.allowRotation = false;
         }),
            Pages(3, 100, 60), 1, 3, 1.0, 0,
            [&](const CollectionLayout& l) {
                EXPECT_EQ(0, l.placements[2].rotation);
                near(0.0, l.placements[2].x);
                near(65.0, l.placements[2].y); // page height and the vertical spacing
            } },
        { "1 page per sheet: as large as the area allows", A3(), PerSheet(1), Pages(3, kA4W, kA4H), 3, 1, 291.0 / kA4W,
            0, {} },
        // Two portrait pages fit larger one above the other, turned, than side by side.
        { "2 pages per sheet: turned one above the other", A3(), PerSheet(2), Pages(4, kA4W, kA4H), 2, 2,
            std::min(291.0 / kA4H, 204.5 / kA4W), 90,
            [&](const CollectionLayout& l) { EXPECT_GT(l.placements[1].y, l.placements[0].y + 200.0); } },
        { "2 pages per sheet, original orientation kept: not turned", A3(),
            PerSheet(2, [](CollectionSettings& s) { s.orientation = CollectionOrientation::MaintainOriginal; }),
            Pages(4, kA4W, kA4H), 2, 2, 204.5 / kA4H, 0, {} },
        { "4 pages per sheet: two by two, 53 pages on 14 sheets", A3(), PerSheet(4), Pages(53, kA4W, kA4H), 14, 4,
            143.0 / kA4W, 0,
            [&](const CollectionLayout& l) {
                // 53 pages are 13 full sheets of four and one page over.
                EXPECT_EQ(1, OnSheet(l, 14));
                // Each page in the middle of its cell, the cells 5 mm apart.
                near(148.0, l.placements[1].x - l.placements[0].x);
                // A cell is (291 - 5) / 2 = 143 mm wide and (414 - 5) / 2 = 204.5 mm high; with
                // the spacing the cells repeat every 148 and 209.5 mm. Since 143 / 210 = 0.681 is
                // below 204.5 / 297 = 0.689, the width decides the scale.
                near(209.5, l.placements[2].y - l.placements[0].y);
                near(l.placements[0].x, l.placements[2].x);
            } },
        { "9 pages per sheet: three by three", A3(), PerSheet(9), Pages(20, kA4W, kA4H), 3, 9,
            std::min((291.0 - 10) / 3 / kA4W, (414.0 - 10) / 3 / kA4H), 0,
            [](const CollectionLayout& l) { EXPECT_EQ(2, OnSheet(l, 3)); } },
        { "4 pages per sheet on an A4 sheet: smaller", A4Sheet(), PerSheet(4), Pages(8, kA4W, kA4H), 2, 4,
            std::min(99.5 / kA4W, 143.0 / kA4H), 0, {} },
        { "wider spacing: smaller pages, further apart", A3(),
            PerSheet(4,
                [](CollectionSettings& s) {
                    // The spacing is taken from the area before it is divided: (291 - 20) / 2 =
                    // 135.5 and (414 - 30) / 2 = 192 mm per cell.
                    s.gapHorizontal = 20.0;
                    s.gapVertical = 30.0;
                }),
            Pages(4, kA4W, kA4H), 1, 4, std::min(135.5 / kA4W, 192.0 / kA4H), 0,
            [&](const CollectionLayout& l) {
                // Cell and spacing together, 135.5 + 20 and 192 + 30. The distance between equal
                // pages is that of their cells, as each is centred in its own.
                near(155.5, l.placements[1].x - l.placements[0].x);
                near(222.0, l.placements[2].y - l.placements[0].y);
            } },
        { "spacing around the collection beyond the printer margin", A3(),
            PerSheet(1,
                [](CollectionSettings& s) {
                    // The area becomes 274 x 377 mm. 377 / 297 = 1.269 is less than 274 / 210 =
                    // 1.305, so the page fills the height and has room left only at the sides.
                    s.gapLeft = 20.0;
                    s.gapTop = 40.0;
                    s.gapRight = 1.0; // within the margin: the margin holds
                }),
            Pages(1, kA4W, kA4H), 1, 1, std::min((297.0 - 20 - 3) / kA4W, (420.0 - 40 - 3) / kA4H), 0,
            [&](const CollectionLayout& l) {
                // 20 mm from the sheet's edge (positions count from the 3 mm margin), in the middle of 274 mm.
                near(17.0 + (274.0 - kA4W * l.placements[0].scale) / 2, l.placements[0].x);
                // No vertical centring shows here because the page is exactly as high as the area:
                // 40 mm from the edge less the 3 mm margin.
                near(37.0, l.placements[0].y);
            } },
        // A scale-to size is met long side to long side: 10 x 15 cm takes portrait and landscape pages alike.
        { "scale to 10 x 15 cm: A4 pages shrunk to it, four on a sheet", A3(), ScaleTo(100, 150), Pages(8, kA4W, kA4H),
            2, 4, 100.0 / kA4W, 0,
            [&](const CollectionLayout& l) {
                // 100 / 210 = 0.476 is smaller than 150 / 297 = 0.505, so the short side decides
                // and the page becomes 100 x 141.4 mm. Two rows end at 287.9 mm; a third of that
                // height would end at 434.3 mm, beyond the 414 mm, hence four pages on a sheet.
                near(100.0, l.placements[0].width);
                near(105.0, l.placements[1].x);
            } },
        { "scale to 10 x 15 cm: a landscape page keeps its orientation", A3(), ScaleTo(100, 150), Pages(1, 300, 200), 1,
            1, 0.5, 0, [&](const CollectionLayout& l) { near(150.0, l.placements[0].width); } },
        { "no scaling: pages keep their size", A3(), Transformed(), Pages(2, 100, 60), 1, 2, 1.0, 0, {} },
        { "a page larger than the sheet is shrunk to fit it", A3(), CollectionSettings {}, Pages(1, 600, 900), 1, 1,
            414.0 / 900, 0, {} },
        { "full sheet without cutting: whole, in the middle", A3(),
            ScaleTo(kFullSheetWithoutCutting, kFullSheetWithoutCutting), Pages(3, kA4W, kA4H), 3, 1, 291.0 / kA4W, 0,
            [&](const CollectionLayout& l) {
                // At scale 291 / 210 the page is 411.6 mm high, which leaves 2.4 mm to share
                // between top and bottom.
                near((414.0 - kA4H * 291.0 / kA4W) / 2, l.placements[0].y);
                near(0.0, l.placements[0].cropLeft);
            } },
        { "full sheet without cutting: a wide page turned to fill more", A3(),
            ScaleTo(kFullSheetWithoutCutting, kFullSheetWithoutCutting), Pages(1, 300, 100), 1, 1, 414.0 / 300, 90,
            {} },
        { "full sheet with cutting: the area filled, the overhang cut evenly", A3(),
            ScaleTo(kFullSheetWithCutting, kFullSheetWithCutting), Pages(2, kA4W, kA4H), 2, 1, 414.0 / kA4H, 0,
            [&](const CollectionLayout& l) {
                // The larger of the two ratios is used, 414 / 297 = 1.394 over 291 / 210 = 1.386,
                // so the page covers the area and is 292.7 mm wide before cutting. The placement's
                // width is already the cut one.
                const ElementPlacement& p = l.placements[0];
                near(291.0, p.width);
                near(414.0, p.height);
                // The crop is in millimetres of the unscaled page, so the visible 291 mm are
                // divided by the scale first: 210 - 208.8 leaves 1.2 mm, about 0.6 mm on each
                // side.
                near((kA4W - 291.0 / p.scale) / 2, p.cropLeft);
                near(p.cropLeft, p.cropRight);
                near(0.0, p.cropTop);
                near(291.0, (kA4W - p.cropLeft - p.cropRight) * p.scale); // what the preview draws
            } },
        { "contact sheet of mixed pages: each as large as its cell allows", A3(), PerSheet(4),
            { { 1, 1, kA4W, kA4H }, { 1, 2, 300, 200 }, { 2, 1, 100, 100 }, { 2, 2, 50, 200 } }, 1, 4, 143.0 / kA4W, 0,
            [&](const CollectionLayout& l) {
                // Upright the 300 x 200 page would get 143 / 300 = 0.477 in its cell; turned it
                // gets the smaller of 143 / 200 and 204.5 / 300, which is 0.682.
                near(204.5 / 300, l.placements[1].scale); // turned: larger that way
                EXPECT_EQ(90, l.placements[1].rotation);
                // The square page is limited by the cell's width, the narrow 50 x 200 page by its
                // height. Both are enlarged, so a cell does not stop at the original size.
                near(143.0, l.placements[2].width);
                near(204.5, l.placements[3].height);
            } },
        { "cut edges vertically: pages follow each other down the sheet", A3(),
            Transformed([](CollectionSettings& s) { s.positioning = PositioningMethod::CutEdgesVertically; }),
            Pages(4, 100, 200), 1, 4, 1.0, 0,
            [&](const CollectionLayout& l) {
                // Two pages of 200 mm and their spacing end at 405 mm. A third would start at 410
                // mm and run past 414 mm, so it opens the next column at 100 + 5 mm.
                near(0.0, l.placements[1].x);
                near(205.0, l.placements[1].y);
                near(105.0, l.placements[2].x);
            } },
        // On a roll the layout goes on one sheet as long as its content; the sheet settings do not apply there.
        { "roll: one sheet, its length follows 20 pages", Roll(), CollectionSettings {}, Pages(20, 100, 150), 1, 20,
            1.0, 0, [&](const CollectionLayout& l) { near(3.0 + 4 * 150 + 3 * 5, l.sheetLength); } },
        { "roll: 40 pages make it twice as long", Roll(), CollectionSettings {}, Pages(40, 100, 150), 1, 40, 1.0, 0,
            [&](const CollectionLayout& l) { near(3.0 + 8 * 150 + 7 * 5, l.sheetLength); } },
        { "roll: pages per sheet and full sheet do not apply", Roll(),
            PerSheet(4,
                [](CollectionSettings& s) {
                    // These run after PerSheet() has set its own values, so both sheet settings
                    // are active together. The expected scale of 1.0 and all ten pages on one
                    // sheet show that neither has an effect on a roll.
                    s.scaleToSize = true;
                    s.scaleWidth = s.scaleHeight = kFullSheetWithCutting;
                }),
            Pages(10, kA4W, kA4H), 1, 10, 1.0, 0, {} },
        { "roll: a scale-to size still applies", Roll(), ScaleTo(100, 150), Pages(6, kA4W, kA4H), 1, 6, 100.0 / kA4W, 0,
            [&](const CollectionLayout& l) { near(3.0 + 2 * (100.0 / kA4W * kA4H) + 5, l.sheetLength); } },
    };
    for (const LayoutCase& c : cases) {
        // The rows share the same checks, so a failure needs the row's name to be traced to its
        // case.
        SCOPED_TRACE(c.name);
        const CollectionLayout layout = LayOutCollection(c.sheet, c.settings, c.pages);
        // Has to stop rather than go on: the checks below and in the row index the placements.
        // ASSERT returns from the whole test, so the rows after a failing one are not run.
        ASSERT_EQ(c.pages.size(), layout.placements.size());
        EXPECT_EQ(c.sheets, layout.sheetCount);
        EXPECT_EQ(c.onFirstSheet, OnSheet(layout, 1));
        if (c.scale >= 0) {
            EXPECT_NEAR(c.scale, layout.placements[0].scale, 1e-4);
        }
        EXPECT_EQ(c.rotation, layout.placements[0].rotation);
        // A cut sheet keeps its own length however little is on it. On a roll the length follows
        // the content, top margin included: 20 pages in four rows give 3 + 4 * 150 + 3 * 5 = 618
        // mm.
        if (!c.sheet.roll) {
            EXPECT_DOUBLE_EQ(c.sheet.height, layout.sheetLength);
        }
        ExpectSound(layout, c.sheet, c.settings);
        if (c.more)
            c.more(layout);
    }
}

// Settings the page never writes (no pages per sheet, spacing wider than the sheet) still give a layout on the
// sheet; no collection gives no page and one empty sheet.
TEST(CollectionLayout, OutOfRangeSettingsStayOnTheSheet)
{
    // One spacing of 1000 mm is already wider than the 291 mm area, so subtracting it would leave
    // cells of negative size. The soundness check requires positive scales and pages inside the
    // area all the same.
    const CollectionSettings wide
        = PerSheet(4, [](CollectionSettings& s) { s.gapHorizontal = s.gapVertical = 1000.0; });
    const CollectionLayout squeezed = LayOutCollection(A3(), wide, Pages(4, kA4W, kA4H));
    EXPECT_EQ(1, squeezed.sheetCount);
    ExpectSound(squeezed, A3(), wide);

    // Zero pages per sheet is treated as one, so two pages need two sheets.
    const CollectionSettings none = PerSheet(0);
    const CollectionLayout single = LayOutCollection(A3(), none, Pages(2, kA4W, kA4H));
    EXPECT_EQ(2, single.sheetCount);

    // The sheet count does not drop to 0 without pages, so a caller has at least one sheet to
    // show.
    const CollectionLayout empty = LayOutCollection(A3(), PerSheet(4), {});
    EXPECT_TRUE(empty.placements.empty());
    EXPECT_EQ(1, empty.sheetCount);
}

// Index -1 addresses a single value; entries of an array, such as the child IDs further down, are
// set with an index from 0.
void SetInt(Ticket& t, const char* path, int value)
{
    t.Set(path, -1, TicketElement::Int(value));
}
void SetDouble(Ticket& t, const char* path, double value)
{
    t.Set(path, -1, TicketElement::Double(value));
}

// The values as the collection page writes them, and what is made of missing or unusable ones.
TEST(CollectionLayout, SettingsAreReadAsThePageWritesThem)
{
    Ticket page;
    SetInt(page, "Nesting/LayoutSettings", 1);
    SetInt(page, "Nesting/ContactSheetMode", 1);
    SetInt(page, "Nesting/Transform/Scale1/Mode", 1);
    // Width and height hold a marker here, not a length: it has to come through unchanged and
    // equal kFullSheetWithCutting, which the layout compares against.
    SetDouble(page, "Nesting/Transform/Scale1/width", -3.0);
    SetDouble(page, "Nesting/Transform/Scale1/height", -3.0);
    SetInt(page, "Nesting/PagesPerSheet", 4);
    SetInt(page, "Nesting/Transform/Rotation1/Mode", 4);
    SetInt(page, "Nesting/AllowRotation", 0);
    SetInt(page, "Nesting/PositioningMethod", 2);
    SetDouble(page, "Nesting/GapHorizontal", 7.5);
    SetDouble(page, "Nesting/GapVertical", 2.0);
    SetDouble(page, "Nesting/GapLeft", 11.0);
    SetDouble(page, "Nesting/GapBottom", 4.0);
    const CollectionSettings s = ReadCollectionSettings(page);
    EXPECT_TRUE(s.transform);
    EXPECT_EQ(ContactSheetMode::PagesPerSheet, s.contactSheet);
    EXPECT_TRUE(s.scaleToSize);
    EXPECT_DOUBLE_EQ(kFullSheetWithCutting, s.scaleWidth);
    EXPECT_EQ(4, s.pagesPerSheet);
    EXPECT_EQ(CollectionOrientation::MaintainOriginal, s.orientation);
    EXPECT_FALSE(s.allowRotation);
    EXPECT_EQ(PositioningMethod::CutEdgesVertically, s.positioning);
    EXPECT_DOUBLE_EQ(7.5, s.gapHorizontal);
    EXPECT_DOUBLE_EQ(2.0, s.gapVertical);
    EXPECT_DOUBLE_EQ(11.0, s.gapLeft);
    // The right spacing was not written above, so it falls back to 0, while the spacing between
    // pages falls back to 5 mm.
    EXPECT_DOUBLE_EQ(0.0, s.gapRight);
    EXPECT_DOUBLE_EQ(4.0, s.gapBottom);

    // A fresh collection: the page's defaults, automatic layout without transformation.
    const CollectionSettings fresh = ReadCollectionSettings(Ticket {});
    EXPECT_FALSE(fresh.transform);
    EXPECT_EQ(36, fresh.pagesPerSheet);
    EXPECT_TRUE(fresh.allowRotation);
    EXPECT_DOUBLE_EQ(5.0, fresh.gapHorizontal);

    // Each unusable value has its own outcome: a number below the range is raised to its limit (-5
    // pages to 1, -3 mm to 0), while NaN, text and an unknown rotation mode give the default. NaN
    // needs its own treatment because every ordered comparison with it is false.
    Ticket bad;
    SetInt(bad, "Nesting/LayoutSettings", 2); // manual: nothing transformed
    SetInt(bad, "Nesting/PagesPerSheet", -5);
    SetDouble(bad, "Nesting/GapHorizontal", -3.0);
    SetDouble(bad, "Nesting/GapVertical", std::numeric_limits<double>::quiet_NaN());
    SetInt(bad, "Nesting/Transform/Rotation1/Mode", 3);
    bad.Set("Nesting/GapLeft", -1, TicketElement::String("wide"));
    const CollectionSettings b = ReadCollectionSettings(bad);
    EXPECT_FALSE(b.transform);
    EXPECT_EQ(1, b.pagesPerSheet);
    EXPECT_DOUBLE_EQ(0.0, b.gapHorizontal);
    EXPECT_DOUBLE_EQ(5.0, b.gapVertical);
    EXPECT_DOUBLE_EQ(0.0, b.gapLeft);
    EXPECT_EQ(CollectionOrientation::Automatic, b.orientation);
}

// The sheet is the one the preview shows: the collection's own sheet, its own media or its printer's.
TEST(CollectionLayout, SheetIsTheOneThePreviewShows)
{
    // The four margins differ, so a mix-up of sides would show in the values read back.
    Ticket printer;
    SetInt(printer, "Output/Prn/Printer/Class", 1);
    SetDouble(printer, "Output/Prn/Media/Size/Width", 297.0);
    SetDouble(printer, "Output/Prn/Media/Size/Height", 420.0);
    SetDouble(printer, "Output/Prn/Media/Margin/Left", 3.0);
    SetDouble(printer, "Output/Prn/Media/Margin/Top", 4.0);
    SetDouble(printer, "Output/Prn/Media/Margin/Right", 5.0);
    SetDouble(printer, "Output/Prn/Media/Margin/Bottom", 6.0);
    SetInt(printer, "Output/Prn/Specific/MediaSource", 0);

    const CollectionSheet fromPrinter = ReadCollectionSheet(Ticket {}, &printer);
    EXPECT_DOUBLE_EQ(297.0, fromPrinter.width);
    EXPECT_DOUBLE_EQ(420.0, fromPrinter.height);
    EXPECT_DOUBLE_EQ(4.0, fromPrinter.marginTop);
    EXPECT_DOUBLE_EQ(6.0, fromPrinter.marginBottom);
    EXPECT_FALSE(fromPrinter.roll);

    // The printer is passed along as well, but the collection's own media wins as a whole: margins
    // are not filled in from the printer. Media source 9 makes it a roll, and that sets the bottom
    // margin to 0 although 6 mm is written.
    Ticket ownMedia;
    SetDouble(ownMedia, "Output/Prn/Media/Size/Width", 610.0);
    SetDouble(ownMedia, "Output/Prn/Media/Size/Height", 900.0);
    SetInt(ownMedia, "Output/Prn/Specific/MediaSource", 9);
    SetDouble(ownMedia, "Output/Prn/Media/Margin/Bottom", 6.0);
    const CollectionSheet roll = ReadCollectionSheet(ownMedia, &printer);
    EXPECT_DOUBLE_EQ(610.0, roll.width);
    EXPECT_TRUE(roll.roll);
    EXPECT_DOUBLE_EQ(0.0, roll.marginBottom);
    EXPECT_DOUBLE_EQ(0.0, roll.marginLeft); // the job's media without margins has none

    // Sheet mode 1 puts the collection's own sheet before the printer's media, and without printer
    // margins.
    Ticket ownSheet;
    SetInt(ownSheet, "Nesting/Sheet/Mode", 1);
    SetDouble(ownSheet, "Nesting/Sheet/WidthMM", 500.0);
    SetDouble(ownSheet, "Nesting/Sheet/HeightMM", 700.0);
    const CollectionSheet sheet = ReadCollectionSheet(ownSheet, &printer);
    EXPECT_DOUBLE_EQ(500.0, sheet.width);
    EXPECT_DOUBLE_EQ(700.0, sheet.height);
    EXPECT_DOUBLE_EQ(0.0, sheet.marginLeft);

    // With neither own values nor a printer the sheet falls back to A3, so a layout is still
    // possible.
    const CollectionSheet none = ReadCollectionSheet(Ticket {}, nullptr);
    EXPECT_DOUBLE_EQ(297.0, none.width);
    EXPECT_DOUBLE_EQ(420.0, none.height);
}

// The layout lands in the member tickets as the preview reads them, and a new one leaves nothing of the last
// (a manual layout with clones had more entries).
TEST(CollectionLayout, ArrangeWritesTheMemberArraysAndReplacesTheLastLayout)
{
    TicketStore store;
    // The ID goes both into the ticket and into the store's key. ASSERT_TRUE needs a function
    // returning void and leaves only this lambda, so the test itself runs on after a failed
    // creation.
    const auto job = [&](int id, std::function<void(Ticket&)> fill) {
        Ticket t;
        SetInt(t, "General/ID", id);
        fill(t);
        ASSERT_TRUE(store.CreateTicket(kTicketKindJob, id, t));
    };
    job(10, [](Ticket& t) {
        SetInt(t, "Input/FileType", kFileTypeCollection);
        t.Set("General/ChildIDs", 0, TicketElement::Int(11));
        t.Set("General/ChildIDs", 1, TicketElement::Int(99)); // gone: left out
        t.Set("General/ChildIDs", 2, TicketElement::Int(12));
        SetInt(t, "Nesting/LayoutSettings", 1);
        SetInt(t, "Nesting/ContactSheetMode", 1);
        SetInt(t, "Nesting/PagesPerSheet", 4);
        SetInt(t, "Nesting/Sheet/Mode", 1);
        SetDouble(t, "Nesting/Sheet/WidthMM", 297.0);
        SetDouble(t, "Nesting/Sheet/HeightMM", 420.0);
    });
    job(11, [](Ticket& t) {
        SetInt(t, "Output/Preview/PageCount", 3);
        SetDouble(t, "Input/InputWidthMM", kA4W);
        SetDouble(t, "Input/InputHeightMM", kA4H);
        for (int i = 0; i < 6; ++i) // an earlier manual layout: the pages and three clones
            t.Set("Input/Nesting/Page", i, TicketElement::Int(1));
        // An entry at index 5 belongs to a clone; the new layout has only three pages for this
        // member, so writing those alone would leave it behind.
        t.Set("Input/Nesting/PageLocked", 5, TicketElement::Int(1));
    });
    job(12, [](Ticket& t) {
        SetInt(t, "Output/Preview/PageCount", 0); // not yet rendered: the examined count
        SetInt(t, "Input/PageCount", 2);
        SetDouble(t, "Input/InputWidthMM", kA4W);
        SetDouble(t, "Input/InputHeightMM", kA4H);
    });

    // Three pages of member 11 and two of member 12, four to a sheet, make two sheets; the return
    // value is also stored as the collection's page count.
    EXPECT_EQ(2, ArrangeCollection(store, 10));
    int32_t sheets = 0;
    EXPECT_TRUE(store.GetInt(kTicketKindJob, 10, "Output/Preview/PageCount", -1, sheets));
    EXPECT_EQ(2, sheets);
    std::string author;
    EXPECT_TRUE(store.GetString(kTicketKindJob, 10, "Input/Author", -1, author));
    EXPECT_EQ("Nesting PlugIn", author); // so that the client shows the new layout when it is reported
    // Down from the six entries of the earlier layout to one for each page. Positions take two
    // entries a page, x then y, which makes six for three pages.
    EXPECT_EQ(3, store.GetCount(kTicketKindJob, 11, "Input/Nesting/Page"));
    EXPECT_EQ(0, store.GetCount(kTicketKindJob, 11, "Input/Nesting/PageLocked"));
    EXPECT_EQ(6, store.GetCount(kTicketKindJob, 11, "Input/Nesting/PositionsMM"));
    EXPECT_EQ(2, store.GetCount(kTicketKindJob, 12, "Input/Nesting/NestedPages"));
    // The value starts at -1, which no entry compared below has, so a read that leaves it
    // untouched fails the comparison.
    const auto intAt = [&](int id, const char* path, int index) {
        int32_t value = -1;
        store.GetInt(kTicketKindJob, id, path, index, value);
        return value;
    };
    const auto doubleAt = [&](int id, const char* path, int index) {
        double value = -1;
        store.GetDouble(kTicketKindJob, id, path, index, value);
        return value;
    };
    // The second member's first page is the fourth page of the collection: the last cell of sheet 1.
    EXPECT_EQ(1, intAt(12, "Input/Nesting/Page", 0));
    // The member's second page is the fifth of the collection and opens sheet 2. "Page" holds the
    // sheet, "NestedPages" the page within the member; both are 2 here, but for the first page of
    // a later sheet they can differ.
    EXPECT_EQ(2, intAt(12, "Input/Nesting/Page", 1));
    EXPECT_EQ(2, intAt(12, "Input/Nesting/NestedPages", 1));
    // Counted from 0 through the whole collection, not per member: the three pages of member 11
    // come first.
    EXPECT_EQ(3, intAt(12, "Input/Nesting/ZOrder", 0));
    // The collection's own sheet has no printer margins: cells of 146 x 207.5 mm.
    EXPECT_NEAR(146.0 / kA4W, doubleAt(11, "Input/Nesting/Scaling", 0), 1e-6);
    EXPECT_NEAR(146.0 / kA4W, doubleAt(11, "Input/Nesting/Scaling", 1), 1e-6);
    EXPECT_NEAR(
        151.0, doubleAt(11, "Input/Nesting/PositionsMM", 2) - doubleAt(11, "Input/Nesting/PositionsMM", 0), 1e-6);
    // Index 1 is the y of the first page. The second row of cells starts at 207.5 + 5 = 212.5 mm.
    EXPECT_GT(doubleAt(12, "Input/Nesting/PositionsMM", 1), 200.0); // second row

    // No ticket has this ID; the negative result sets it apart from a sheet count.
    EXPECT_EQ(-1, ArrangeCollection(store, 77));
}

} // namespace
