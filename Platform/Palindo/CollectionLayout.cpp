#include "Platform/Palindo/CollectionLayout.h"

#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/Ticket.h"
#include "Platform/Palindo/TicketStore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace Palindo {

namespace {

constexpr double kEpsilon = 1e-6;
constexpr int kMaxPagesPerSheet = 1000;
// The preview reads scalings outside this range as 1.
constexpr double kLeastScale = 0.0001;
constexpr double kLargestScale = 10000.0;
// The preview draws no page smaller than this, nor a sheet narrower than 85 or shorter than 100 mm.
constexpr double kLeastPageMm = 1.0;
constexpr double kLeastSheetWidthMm = 85.0;
constexpr double kLeastSheetHeightMm = 100.0;
// Media sources that feed from a roll, and the length from which a sheet is a roll whatever its source.
constexpr int kRollSources[] = { 9, 10, 11, 18, 21 };
constexpr double kRollLengthMm = 2000.0;

struct Size {
    double w = 0.0;
    double h = 0.0;
};

Size Turned(Size size, bool turn)
{
    return turn ? Size { size.h, size.w } : size;
}

Size Scaled(Size size, double scale)
{
    return { size.w * scale, size.h * scale };
}

// The scale at which `size` just fits into `room`.
double FitScale(Size size, Size room)
{
    return std::min(room.w / size.w, room.h / size.h);
}

bool Fits(Size size, Size room)
{
    return size.w <= room.w + kEpsilon && size.h <= room.h + kEpsilon;
}

double ClampScale(double scale)
{
    return std::clamp(scale, kLeastScale, kLargestScale);
}

// The area the elements may take, relative to the printable area's corner. On roll media it has no end.
struct Area {
    double x = 0.0;
    double y = 0.0;
    Size room;
    double top = 0.0; // from the sheet's top edge to the area
    double bottom = 0.0; // from the area to the sheet's bottom edge
};

Area UsableArea(const CollectionSheet& sheet, const CollectionSettings& settings)
{
    // The spacing around the collection is measured from the sheet's edge and never reaches into the printer's
    // margin.
    const double left = std::max(settings.gapLeft, sheet.marginLeft);
    const double right = std::max(settings.gapRight, sheet.marginRight);
    Area area;
    area.top = std::max(settings.gapTop, sheet.marginTop);
    area.bottom = std::max(settings.gapBottom, sheet.marginBottom);
    area.x = left - sheet.marginLeft;
    area.y = area.top - sheet.marginTop;
    area.room.w = std::max(kLeastPageMm, sheet.width - left - right);
    area.room.h = sheet.roll ? std::numeric_limits<double>::infinity()
                             : std::max(kLeastPageMm, sheet.height - area.top - area.bottom);
    return area;
}

// How an element is laid out; the full-sheet sizes and the grid of a contact sheet need a sheet of fixed length,
// so on roll media (where the collection page offers neither) they are left aside.
enum class Mode { Pack, Grid, FullSheetFit, FullSheetFill };

bool IsMarker(double value, double marker)
{
    return std::fabs(value - marker) < 0.5;
}

Mode ModeOf(const CollectionSheet& sheet, const CollectionSettings& settings)
{
    if (!settings.transform || sheet.roll)
        return Mode::Pack;
    if (settings.contactSheet == ContactSheetMode::PagesPerSheet)
        return Mode::Grid;
    if (!settings.scaleToSize)
        return Mode::Pack;
    if (IsMarker(settings.scaleWidth, kFullSheetWithoutCutting)
        && IsMarker(settings.scaleHeight, kFullSheetWithoutCutting))
        return Mode::FullSheetFit;
    if (IsMarker(settings.scaleWidth, kFullSheetWithCutting) && IsMarker(settings.scaleHeight, kFullSheetWithCutting))
        return Mode::FullSheetFill;
    return Mode::Pack;
}

// The element's scale before it is packed: a scale-to size is met with the element's long side on the size's
// long side, so that one size serves portrait and landscape pages alike.
double PackScale(const CollectionSettings& settings, Size page)
{
    if (!settings.transform || !settings.scaleToSize || settings.scaleWidth <= 0.0 || settings.scaleHeight <= 0.0)
        return 1.0;
    const Size box { std::max(settings.scaleWidth, settings.scaleHeight),
        std::min(settings.scaleWidth, settings.scaleHeight) };
    const Size element { std::max(page.w, page.h), std::min(page.w, page.h) };
    return FitScale(element, box);
}

// Turned or not as the orientation demands; empty when the layout may choose.
std::optional<bool> FixedTurn(const CollectionSettings& settings, Size page)
{
    switch (settings.orientation) {
    case CollectionOrientation::Portrait:
        return page.w > page.h;
    case CollectionOrientation::Landscape:
        return page.h > page.w;
    case CollectionOrientation::MaintainOriginal:
        return false;
    case CollectionOrientation::Automatic:
        break;
    }
    if (!settings.allowRotation)
        return false;
    return std::nullopt;
}

// The turn that gives the element the larger scale in `room` (not turned when both are alike).
bool LargerTurn(const CollectionSettings& settings, Size page, Size room)
{
    if (const std::optional<bool> fixed = FixedTurn(settings, page))
        return *fixed;
    return FitScale(Turned(page, true), room) > FitScale(page, room) * (1.0 + kEpsilon);
}

ElementPlacement Place(int sheet, double x, double y, Size box, double scale, bool turn)
{
    ElementPlacement placement;
    placement.sheet = sheet;
    placement.x = x;
    placement.y = y;
    placement.width = box.w;
    placement.height = box.h;
    placement.scale = scale;
    placement.rotation = turn ? 90 : 0;
    return placement;
}

// Elements one after the other in rows (or, for cuts along the sheet, in columns), a new row where the last is
// full and a new sheet where the sheet is; an element larger than the area is shrunk to fit it.
class Packer {
public:
    Packer(const Area& area, const CollectionSettings& settings, bool columns)
        : m_area(area)
        , m_settings(settings)
        , m_columns(columns)
    {
    }

    ElementPlacement Add(Size page)
    {
        double scale = PackScale(m_settings, page);
        const bool turn = ChooseTurn(Scaled(page, scale));
        Size box = Turned(Scaled(page, scale), turn);
        if (!Fits(box, m_area.room)) {
            const double shrink = FitScale(box, m_area.room);
            scale *= shrink;
            box = Scaled(box, shrink);
        }
        return m_columns ? AddInColumn(box, scale, turn) : AddInRow(box, scale, turn);
    }

private:
    // The room left in the current row or column.
    bool FitsLine(Size box) const
    {
        if (m_columns)
            return m_along == 0.0 || m_along + box.h <= m_area.room.h + kEpsilon;
        return m_along == 0.0 || m_along + box.w <= m_area.room.w + kEpsilon;
    }

    // With a free orientation an element stays as it is where that fits the current line, else it is turned where
    // that fits; it is only turned to fit the sheet at all when it does not as it is.
    bool ChooseTurn(Size box) const
    {
        if (const std::optional<bool> fixed = FixedTurn(m_settings, box))
            return *fixed;
        const Size turned = Turned(box, true);
        const bool fitsAsIs = Fits(box, m_area.room), fitsTurned = Fits(turned, m_area.room);
        if (fitsAsIs && FitsLine(box))
            return false;
        if (fitsTurned && FitsLine(turned))
            return true;
        if (fitsAsIs || fitsTurned)
            return !fitsAsIs;
        return FitScale(turned, m_area.room) > FitScale(box, m_area.room) * (1.0 + kEpsilon);
    }

    ElementPlacement AddInRow(Size box, double scale, bool turn)
    {
        if (m_along > 0.0 && m_along + box.w > m_area.room.w + kEpsilon) {
            m_across += m_line + m_settings.gapVertical;
            m_along = m_line = 0.0;
        }
        if (m_across > 0.0 && m_across + box.h > m_area.room.h + kEpsilon) {
            ++m_sheet;
            m_along = m_across = m_line = 0.0;
        }
        const ElementPlacement placement = Place(m_sheet, m_area.x + m_along, m_area.y + m_across, box, scale, turn);
        m_along += box.w + m_settings.gapHorizontal;
        m_line = std::max(m_line, box.h);
        return placement;
    }

    ElementPlacement AddInColumn(Size box, double scale, bool turn)
    {
        if (m_along > 0.0 && m_along + box.h > m_area.room.h + kEpsilon) {
            m_across += m_line + m_settings.gapHorizontal;
            m_along = m_line = 0.0;
        }
        if (m_across > 0.0 && m_across + box.w > m_area.room.w + kEpsilon) {
            ++m_sheet;
            m_along = m_across = m_line = 0.0;
        }
        const ElementPlacement placement = Place(m_sheet, m_area.x + m_across, m_area.y + m_along, box, scale, turn);
        m_along += box.h + m_settings.gapVertical;
        m_line = std::max(m_line, box.w);
        return placement;
    }

    const Area& m_area;
    const CollectionSettings& m_settings;
    const bool m_columns;
    int m_sheet = 1;
    double m_along = 0.0; // position in the current row (or column)
    double m_across = 0.0; // where the current row (or column) starts
    double m_line = 0.0; // height of the current row (width of the current column)
};

// A contact sheet: the sheet divided into as many equal cells as pages go on it.
struct Grid {
    int columns = 1;
    int rows = 1;
    Size cell;
    double gapX = 0.0;
    double gapY = 0.0;
};

// The cells for `count` pages in `columns`; gaps too wide for the cells are narrowed so that each cell keeps at
// least the least page size.
Grid GridOf(const Area& area, const CollectionSettings& settings, int count, int columns)
{
    Grid grid;
    grid.columns = columns;
    grid.rows = (count + columns - 1) / columns;
    const auto gap = [](double wanted, double length, int cells) {
        return cells > 1 ? std::min(wanted, (length - cells * kLeastPageMm) / (cells - 1)) : 0.0;
    };
    grid.gapX = std::max(0.0, gap(settings.gapHorizontal, area.room.w, grid.columns));
    grid.gapY = std::max(0.0, gap(settings.gapVertical, area.room.h, grid.rows));
    grid.cell.w = std::max(kLeastPageMm, (area.room.w - (grid.columns - 1) * grid.gapX) / grid.columns);
    grid.cell.h = std::max(kLeastPageMm, (area.room.h - (grid.rows - 1) * grid.gapY) / grid.rows);
    return grid;
}

// The grid whose smallest element is largest: columns and rows follow the pages' shape and the sheet's.
Grid ChooseGrid(const Area& area, const CollectionSettings& settings, const std::vector<Size>& shapes, int count)
{
    Grid best = GridOf(area, settings, count, 1);
    double bestScale = -1.0;
    int bestSpare = 0;
    for (int columns = 1; columns <= count; ++columns) {
        const Grid grid = GridOf(area, settings, count, columns);
        if (columns > 1 && grid.rows == GridOf(area, settings, count, columns - 1).rows)
            continue; // more columns for as many rows only narrows the cells
        double least = std::numeric_limits<double>::infinity();
        for (const Size& shape : shapes)
            least = std::min(least, FitScale(Turned(shape, LargerTurn(settings, shape, grid.cell)), grid.cell));
        const int spare = grid.columns * grid.rows - count;
        if (least > bestScale * (1.0 + kEpsilon) || (least > bestScale * (1.0 - kEpsilon) && spare < bestSpare)) {
            best = grid;
            bestScale = least;
            bestSpare = spare;
        }
    }
    return best;
}

void LayOutGrid(
    const Area& area, const CollectionSettings& settings, const std::vector<Size>& pages, CollectionLayout& layout)
{
    const int perSheet = std::clamp(settings.pagesPerSheet, 1, kMaxPagesPerSheet);
    std::vector<Size> shapes;
    for (const Size& page : pages) {
        if (std::none_of(shapes.begin(), shapes.end(), [&](const Size& s) {
                return std::fabs(s.w - page.w) < kEpsilon && std::fabs(s.h - page.h) < kEpsilon;
            }))
            shapes.push_back(page);
    }
    // A collection with fewer pages than one sheet holds is laid out for the number set all the same, so that its
    // pages come out at the size the setting gives them.
    const Grid grid = ChooseGrid(area, settings, shapes, perSheet);
    const bool byColumns = settings.positioning == PositioningMethod::CutEdgesVertically;
    for (size_t i = 0; i < pages.size(); ++i) {
        const int slot = static_cast<int>(i % static_cast<size_t>(perSheet));
        const int column = byColumns ? slot / grid.rows : slot % grid.columns;
        const int row = byColumns ? slot % grid.rows : slot / grid.columns;
        const bool turn = LargerTurn(settings, pages[i], grid.cell);
        const double scale = ClampScale(FitScale(Turned(pages[i], turn), grid.cell));
        const Size box = Scaled(Turned(pages[i], turn), scale);
        // Each page sits in the middle of its cell.
        const double x = area.x + column * (grid.cell.w + grid.gapX) + (grid.cell.w - box.w) / 2;
        const double y = area.y + row * (grid.cell.h + grid.gapY) + (grid.cell.h - box.h) / 2;
        layout.placements.push_back(
            Place(static_cast<int>(i / static_cast<size_t>(perSheet)) + 1, x, y, box, scale, turn));
    }
}

// One page per sheet, as large as the area allows: whole and in the middle, or filling the area with what
// overhangs cut off evenly on both sides.
ElementPlacement PlaceFullSheet(const Area& area, const CollectionSettings& settings, Size page, int sheet, bool fill)
{
    if (!fill) {
        const bool turn = LargerTurn(settings, page, area.room);
        const double scale = ClampScale(FitScale(Turned(page, turn), area.room));
        const Size box = Scaled(Turned(page, turn), scale);
        return Place(sheet, area.x + (area.room.w - box.w) / 2, area.y + (area.room.h - box.h) / 2, box, scale, turn);
    }
    const auto coverScale = [&](Size s) { return std::max(area.room.w / s.w, area.room.h / s.h); };
    // Free to turn, the page goes the way that cuts less of it off.
    const std::optional<bool> fixed = FixedTurn(settings, page);
    const bool turn = fixed ? *fixed : coverScale(Turned(page, true)) < coverScale(page) * (1.0 - kEpsilon);
    const Size turned = Turned(page, turn);
    const double scale = ClampScale(coverScale(turned));
    const double overX = std::max(0.0, turned.w - area.room.w / scale) / 2;
    const double overY = std::max(0.0, turned.h - area.room.h / scale) / 2;
    ElementPlacement placement = Place(sheet, area.x, area.y, area.room, scale, turn);
    // Crops are taken on the page's own sides: a turned page's own width runs down the sheet.
    placement.cropLeft = placement.cropRight = turn ? overY : overX;
    placement.cropTop = placement.cropBottom = turn ? overX : overY;
    return placement;
}

double NumberOr(const Ticket& ticket, const char* path, double fallback)
{
    const std::optional<TicketElement> element = ticket.Get(path, -1);
    if (!element)
        return fallback;
    if (element->type == kTypeInt)
        return element->i;
    if (element->type == kTypeDouble && std::isfinite(element->d))
        return element->d;
    return fallback;
}

int IntOr(const Ticket& ticket, const char* path, int fallback)
{
    const double value = NumberOr(ticket, path, fallback);
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
        ? static_cast<int>(value)
        : fallback;
}

// A spacing: never negative, never beyond the page's largest value.
double GapOr(const Ticket& ticket, const char* path, double fallback)
{
    return std::clamp(NumberOr(ticket, path, fallback), 0.0, 1000.0);
}

CollectionOrientation OrientationOf(int code)
{
    switch (code) {
    case static_cast<int>(CollectionOrientation::Portrait):
        return CollectionOrientation::Portrait;
    case static_cast<int>(CollectionOrientation::Landscape):
        return CollectionOrientation::Landscape;
    case static_cast<int>(CollectionOrientation::MaintainOriginal):
        return CollectionOrientation::MaintainOriginal;
    default:
        return CollectionOrientation::Automatic;
    }
}

PositioningMethod PositioningOf(int code)
{
    switch (code) {
    case static_cast<int>(PositioningMethod::CutEdgesHorizontally):
        return PositioningMethod::CutEdgesHorizontally;
    case static_cast<int>(PositioningMethod::CutEdgesVertically):
        return PositioningMethod::CutEdgesVertically;
    default:
        return PositioningMethod::MediaConsumption;
    }
}

// "Nesting/LayoutSettings": 1 is the automatic layout with its elements transformed.
constexpr int kLayoutAutomaticTransformed = 1;
constexpr int kSheetModeOwnSheet = 1;

// The member arrays a layout fills; an earlier layout's (a manual one's included) are removed first, so that no
// entry of it is left behind beyond the new ones.
constexpr const char* kLayoutArrays[] = { "Input/Nesting/Page", "Input/Nesting/NestedPages",
    "Input/Nesting/CopyCounter", "Input/Nesting/ZOrder", "Input/Nesting/Rotations", "Input/Nesting/Mirrors",
    "Input/Nesting/Inverts", "Input/Nesting/PageLocked", "Input/Nesting/ScaleKeepingProportion",
    "Input/Nesting/PositionsMM", "Input/Nesting/Scaling", "Input/Nesting/Crop/TopMM", "Input/Nesting/Crop/BottomMM",
    "Input/Nesting/Crop/LeftMM", "Input/Nesting/Crop/RightMM" };

// The author the client knows a laid-out collection by.
constexpr const char* kLayoutAuthor = "Nesting PlugIn";

ValueWrite WriteOf(const char* path, TicketElement element)
{
    ValueWrite write;
    write.path = path;
    write.element = std::move(element);
    return write;
}

struct Member {
    int job = -1;
    int pages = 0;
    Size size;
};

std::vector<Member> MembersOf(const TicketStore& store, const Ticket& collection)
{
    std::vector<Member> members;
    const std::optional<TicketValue> ids = collection.Value("General/ChildIDs");
    if (!ids)
        return members;
    for (const auto& id : *ids) {
        Member member;
        if (!id || id->type != kTypeInt || !store.HasTicket(kTicketKindJob, id->i))
            continue;
        member.job = id->i;
        // The page count and size as the preview takes them.
        int32_t pages = 0;
        if (!store.GetInt(kTicketKindJob, member.job, "Output/Preview/PageCount", -1, pages) || pages < 1)
            store.GetInt(kTicketKindJob, member.job, "Input/PageCount", -1, pages);
        member.pages = std::clamp<int32_t>(pages, 1, kMaxCollectionMemberPages);
        double width = 100.0, height = 100.0;
        store.GetDouble(kTicketKindJob, member.job, "Input/InputWidthMM", -1, width);
        store.GetDouble(kTicketKindJob, member.job, "Input/InputHeightMM", -1, height);
        member.size.w = std::isfinite(width) && width >= kLeastPageMm ? width : 100.0;
        member.size.h = std::isfinite(height) && height >= kLeastPageMm ? height : 100.0;
        members.push_back(member);
    }
    return members;
}

void WriteMemberLayout(TicketStore& store, const Member& member, const ElementPlacement* placements, int firstZ)
{
    std::vector<ValueWrite> writes;
    for (const char* path : kLayoutArrays) {
        ValueWrite remove;
        remove.path = path;
        remove.remove = true;
        writes.push_back(remove);
    }
    // Array by array, so that the notification describes each once.
    const auto array = [&](const char* path, int perPage, const auto& element) {
        for (int i = 0; i < member.pages; ++i) {
            for (int k = 0; k < perPage; ++k) {
                ValueWrite write;
                write.path = path;
                write.index = perPage * i + k;
                write.element = element(placements[i], i, k);
                writes.push_back(std::move(write));
            }
        }
    };
    using P = ElementPlacement;
    array("Input/Nesting/Page", 1, [](const P& p, int, int) { return TicketElement::Int(p.sheet); });
    array("Input/Nesting/NestedPages", 1, [](const P&, int i, int) { return TicketElement::Int(i + 1); });
    array("Input/Nesting/CopyCounter", 1, [](const P&, int, int) { return TicketElement::Int(0); });
    array("Input/Nesting/ZOrder", 1, [firstZ](const P&, int i, int) { return TicketElement::Int(firstZ + i); });
    array("Input/Nesting/Rotations", 1, [](const P& p, int, int) { return TicketElement::Int(p.rotation); });
    array("Input/Nesting/Mirrors", 1, [](const P&, int, int) { return TicketElement::Int(0); });
    array("Input/Nesting/PositionsMM", 2,
        [](const P& p, int, int k) { return TicketElement::Double(k == 0 ? p.x : p.y); });
    array("Input/Nesting/Scaling", 2, [](const P& p, int, int) { return TicketElement::Double(p.scale); });
    array("Input/Nesting/Crop/TopMM", 1, [](const P& p, int, int) { return TicketElement::Double(p.cropTop); });
    array("Input/Nesting/Crop/BottomMM", 1, [](const P& p, int, int) { return TicketElement::Double(p.cropBottom); });
    array("Input/Nesting/Crop/LeftMM", 1, [](const P& p, int, int) { return TicketElement::Double(p.cropLeft); });
    array("Input/Nesting/Crop/RightMM", 1, [](const P& p, int, int) { return TicketElement::Double(p.cropRight); });
    store.WriteValues(kTicketKindJob, member.job, writes, nullptr);
}

} // namespace

CollectionLayout LayOutCollection(
    const CollectionSheet& sheet, const CollectionSettings& settings, const std::vector<CollectionElement>& elements)
{
    CollectionLayout layout;
    const Area area = UsableArea(sheet, settings);
    std::vector<Size> pages;
    pages.reserve(elements.size());
    for (const CollectionElement& element : elements)
        pages.push_back({ std::max(kLeastPageMm, element.width), std::max(kLeastPageMm, element.height) });
    layout.placements.reserve(pages.size());

    switch (ModeOf(sheet, settings)) {
    case Mode::Grid:
        LayOutGrid(area, settings, pages, layout);
        break;
    case Mode::FullSheetFit:
    case Mode::FullSheetFill: {
        const bool fill = ModeOf(sheet, settings) == Mode::FullSheetFill;
        for (size_t i = 0; i < pages.size(); ++i)
            layout.placements.push_back(PlaceFullSheet(area, settings, pages[i], static_cast<int>(i) + 1, fill));
        break;
    }
    case Mode::Pack: {
        // A roll has no bottom edge to start a new column at: its elements follow each other in rows.
        Packer packer(area, settings, settings.positioning == PositioningMethod::CutEdgesVertically && !sheet.roll);
        for (const Size& page : pages)
            layout.placements.push_back(packer.Add(page));
        break;
    }
    }

    layout.sheetCount = 1;
    double bottom = 0.0;
    for (const ElementPlacement& p : layout.placements) {
        layout.sheetCount = std::max(layout.sheetCount, p.sheet);
        bottom = std::max(bottom, p.y + p.height);
    }
    // On a roll the sheet is as long as its content with the spacing below it; the positions start below the
    // printer's top margin.
    layout.sheetLength = sheet.roll ? sheet.marginTop + std::max(bottom, area.y) + area.bottom : sheet.height;
    return layout;
}

CollectionSettings ReadCollectionSettings(const Ticket& collection)
{
    CollectionSettings settings;
    settings.transform = IntOr(collection, "Nesting/LayoutSettings", 0) == kLayoutAutomaticTransformed;
    settings.contactSheet = IntOr(collection, "Nesting/ContactSheetMode", 0) == 1
        ? ContactSheetMode::PagesPerSheet
        : ContactSheetMode::ScaleProportionally;
    settings.scaleToSize = IntOr(collection, "Nesting/Transform/Scale1/Mode", 0) == 1;
    settings.scaleWidth = NumberOr(collection, "Nesting/Transform/Scale1/width", settings.scaleWidth);
    settings.scaleHeight = NumberOr(collection, "Nesting/Transform/Scale1/height", settings.scaleHeight);
    settings.pagesPerSheet
        = std::clamp(IntOr(collection, "Nesting/PagesPerSheet", settings.pagesPerSheet), 1, kMaxPagesPerSheet);
    settings.orientation = OrientationOf(IntOr(collection, "Nesting/Transform/Rotation1/Mode", 0));
    settings.allowRotation
        = IntOr(collection, "Nesting/AllowRotation", settings.orientation == CollectionOrientation::Automatic ? 1 : 0)
        != 0;
    settings.positioning = PositioningOf(IntOr(collection, "Nesting/PositioningMethod", 0));
    settings.gapHorizontal = GapOr(collection, "Nesting/GapHorizontal", 5.0);
    settings.gapVertical = GapOr(collection, "Nesting/GapVertical", 5.0);
    settings.gapLeft = GapOr(collection, "Nesting/GapLeft", 0.0);
    settings.gapRight = GapOr(collection, "Nesting/GapRight", 0.0);
    settings.gapTop = GapOr(collection, "Nesting/GapTop", 0.0);
    settings.gapBottom = GapOr(collection, "Nesting/GapBottom", 0.0);
    return settings;
}

CollectionSheet ReadCollectionSheet(const Ticket& collection, const Ticket* printer)
{
    CollectionSheet sheet;
    const int printerClass = printer ? IntOr(*printer, "Output/Prn/Printer/Class", -1) : -1;
    const bool exportDevice = printerClass == 5 || printerClass == 8;
    const auto atLeast = [](double value, double least) { return std::max(value, least); };
    if (printer == nullptr || exportDevice || IntOr(collection, "Nesting/Sheet/Mode", 0) == kSheetModeOwnSheet) {
        const double width = NumberOr(collection, "Nesting/Sheet/WidthMM", 0.0);
        const double height = NumberOr(collection, "Nesting/Sheet/HeightMM", 0.0);
        if (width > 1.0)
            sheet.width = width;
        if (height > 1.0)
            sheet.height = height;
        sheet.roll = sheet.height >= kRollLengthMm;
        sheet.width = atLeast(sheet.width, kLeastSheetWidthMm);
        sheet.height = atLeast(sheet.height, kLeastSheetHeightMm);
        return sheet;
    }
    // The job's own media where it has one, else its printer's.
    const bool ownMedia = NumberOr(collection, "Output/Prn/Media/Size/Width", 0.0) > 1.0
        && NumberOr(collection, "Output/Prn/Media/Size/Height", 0.0) > 1.0;
    const Ticket& media = ownMedia ? collection : *printer;
    const double width = NumberOr(media, "Output/Prn/Media/Size/Width", 0.0);
    const double height = NumberOr(media, "Output/Prn/Media/Size/Height", 0.0);
    if (width > 1.0)
        sheet.width = width;
    if (height > 1.0)
        sheet.height = height;
    sheet.width = atLeast(sheet.width, kLeastSheetWidthMm);
    sheet.height = atLeast(sheet.height, kLeastSheetHeightMm);
    if (width <= 1.0 || height <= 1.0)
        return sheet;
    const int source = IntOr(media, "Output/Prn/Specific/MediaSource", -1);
    sheet.roll = std::find(std::begin(kRollSources), std::end(kRollSources), source) != std::end(kRollSources)
        || sheet.height >= kRollLengthMm;
    // A margin the preview does not take (missing, or below -30 mm) is none.
    const auto margin = [&](const char* path) {
        const double value = NumberOr(media, path, -1000.0);
        return value < -30.0 ? 0.0 : value;
    };
    sheet.marginLeft = margin("Output/Prn/Media/Margin/Left");
    sheet.marginTop = margin("Output/Prn/Media/Margin/Top");
    sheet.marginRight = margin("Output/Prn/Media/Margin/Right");
    sheet.marginBottom = sheet.roll ? 0.0 : margin("Output/Prn/Media/Margin/Bottom");
    return sheet;
}

int ArrangeCollection(TicketStore& store, int collection)
{
    Ticket ticket;
    if (!store.Snapshot(kTicketKindJob, collection, ticket))
        return -1;
    int32_t printerId = -1;
    const int workflow = IntOr(ticket, "Job/Identification/WorkflowID", -1);
    Ticket printer;
    const bool withPrinter = workflow >= 0
        && store.GetInt(kTicketKindWorkflow, workflow, "Workflow/ConnectedPrinter/ID", -1, printerId) && printerId >= 0
        && store.Snapshot(kTicketKindPrinter, printerId, printer);
    const CollectionSheet sheet = ReadCollectionSheet(ticket, withPrinter ? &printer : nullptr);
    const CollectionSettings settings = ReadCollectionSettings(ticket);

    const std::vector<Member> members = MembersOf(store, ticket);
    std::vector<CollectionElement> elements;
    for (const Member& member : members) {
        for (int page = 1; page <= member.pages; ++page)
            elements.push_back({ member.job, page, member.size.w, member.size.h });
    }
    const CollectionLayout layout = LayOutCollection(sheet, settings, elements);
    size_t first = 0;
    for (const Member& member : members) {
        // Z-orders run through the whole collection, member after member.
        WriteMemberLayout(store, member, layout.placements.data() + first, static_cast<int>(first));
        first += static_cast<size_t>(member.pages);
    }
    // The collection is the layout's work: the client shows a new layout of a collection when the job that
    // reports it is one the layout wrote.
    store.WriteValues(kTicketKindJob, collection,
        { WriteOf("Output/Preview/PageCount", TicketElement::Int(layout.sheetCount)),
            WriteOf("Input/Author", TicketElement::String(kLayoutAuthor)) },
        nullptr);
    return layout.sheetCount;
}

} // namespace Palindo
