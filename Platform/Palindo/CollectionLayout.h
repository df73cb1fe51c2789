// The automatic layout of a collection: where the stand-in puts the pages of a collection's members on its sheets,
// from the values the collection page writes (pages per sheet, spacing, orientation, scale-to size, the full-sheet
// markers) and the sheet the collection prints on. The arithmetic knows no tickets; readers take its input from
// them and ArrangeCollection writes its result as the member arrays the preview reads.
#pragma once

#include <vector>

namespace Palindo {

class Ticket;
class TicketStore;

// "Nesting/Transform/Rotation1/Mode": the orientation every element is given.
enum class CollectionOrientation : int { Automatic = 0, Portrait = 1, Landscape = 2, MaintainOriginal = 4 };

// "Nesting/ContactSheetMode": what "Transform collection elements" does with the elements.
enum class ContactSheetMode : int { ScaleProportionally = 0, PagesPerSheet = 1 };

// "Nesting/PositioningMethod": in which direction the elements follow each other.
enum class PositioningMethod : int { MediaConsumption = 0, CutEdgesHorizontally = 1, CutEdgesVertically = 2 };

// Scale-to sizes that stand for the sheet rather than a size ("Nesting/Transform/Scale1/width" and height).
inline constexpr double kFullSheetWithoutCutting = -2.0;
inline constexpr double kFullSheetWithCutting = -3.0;

// The most pages of one member that are laid out: the preview keeps as many places per member.
inline constexpr int kMaxCollectionMemberPages = 2000;

// The sheet in millimetres. Positions are measured from the corner of the printable area (the left and top
// margins), as the preview reads them.
struct CollectionSheet {
    double width = 297.0;
    double height = 420.0;
    double marginLeft = 0.0;
    double marginTop = 0.0;
    double marginRight = 0.0;
    double marginBottom = 0.0;
    bool roll = false;
};

// The collection page's values, lengths in millimetres.
struct CollectionSettings {
    bool transform = false; // "Transform collection elements" in automatic layout
    ContactSheetMode contactSheet = ContactSheetMode::ScaleProportionally;
    bool scaleToSize = false; // a scale-to size (or a full-sheet marker) is chosen, not "No Scaling"
    double scaleWidth = 152.0;
    double scaleHeight = 102.0;
    int pagesPerSheet = 36;
    CollectionOrientation orientation = CollectionOrientation::Automatic;
    bool allowRotation = true; // the layout may turn an element by 90 degrees where that suits it better
    PositioningMethod positioning = PositioningMethod::MediaConsumption;
    double gapHorizontal = 5.0; // between elements
    double gapVertical = 5.0;
    double gapLeft = 0.0; // around the collection, measured from the sheet's edge; the printer margin is the least
    double gapRight = 0.0;
    double gapTop = 0.0;
    double gapBottom = 0.0;
};

// One page of a member, at its own size.
struct CollectionElement {
    int job = -1;
    int page = 1;
    double width = 100.0;
    double height = 100.0;
};

// Where one element goes. Its box (x, y, width, height) is the page turned, cropped and scaled; crops are
// millimetres of the unscaled page in its own orientation, as the preview takes them.
struct ElementPlacement {
    int sheet = 1; // from 1
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
    double scale = 1.0;
    int rotation = 0; // 0 or 90
    double cropLeft = 0.0;
    double cropTop = 0.0;
    double cropRight = 0.0;
    double cropBottom = 0.0;
};

struct CollectionLayout {
    std::vector<ElementPlacement> placements; // one per element, in the elements' order
    int sheetCount = 0;
    double sheetLength = 0.0; // the sheet's height; on roll media the length the content takes
};

// Lays the elements out on as many sheets as they need (on roll media on one sheet as long as they need).
CollectionLayout LayOutCollection(
    const CollectionSheet& sheet, const CollectionSettings& settings, const std::vector<CollectionElement>& elements);

// The collection page's values as the collection's job ticket holds them; missing or unusable values take the
// page's defaults.
CollectionSettings ReadCollectionSettings(const Ticket& collection);

// The sheet the preview shows the collection on: the collection's own sheet ("Nesting/Sheet/Mode" 1, or without a
// printer, or on an export device), else the media of the job or, without one, of its printer (`printer` may be
// null), with that media's margins and roll flag.
CollectionSheet ReadCollectionSheet(const Ticket& collection, const Ticket* printer);

// Lays the collection out and writes each member page's place into the member tickets ("Input/Nesting/..."),
// replacing any earlier layout, and the number of sheets into the collection's "Output/Preview/PageCount".
// Returns that number, or -1 when the collection is gone.
int ArrangeCollection(TicketStore& store, int collection);

} // namespace Palindo
