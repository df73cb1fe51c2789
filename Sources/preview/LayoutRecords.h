// Records of the layout engine: the sheets of media, the pages placed on them with their pictures,
// crop marks, footers, control strips and colour adjustment, the guides and the partition objects.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SceneGL;

// Bits of the engine's change-flag word, read and cleared by the canvas after each command or event.
enum SceneChange : int {
    SceneChangeSelection = 0x0001,
    SceneChangePosition = 0x0002,
    SceneChangeSize = 0x0004,
    SceneChangeScale = 0x0008,
    SceneChangeScaleMode = 0x0010,
    SceneChangeRotation = 0x0020,
    SceneChangeExtent = 0x0080,
    SceneChangePageSettings = 0x0100,
    SceneChangeObjects = 0x0400,
    SceneChangeView = 0x0800,
    SceneChangeClipboard = 0x1000,
    SceneChangeNotify = 0x2000,
    SceneChangeCrop = 0x4000,
};

// A change of where or how large the pages are; with the rotation, one that marks the layout as modified.
constexpr int kSceneChangeGeometry = SceneChangePosition | SceneChangeSize | SceneChangeScale | SceneChangeScaleMode;
constexpr int kSceneChangePlacement = kSceneChangeGeometry | SceneChangeRotation;

// What a press of the mouse button started (the engine's dragMode), until the button is released or the
// animation ends.
namespace DragMode {
enum : int {
    None = -1,
    Pan = 0, // the hand: space held or the move tool
    ZoomBand = 1, // a zoom rectangle (Ctrl or the zoom tool)
    SelectBand = 2, // a selection rectangle
    MoveSelection = 3, // the selected pages follow the pointer
    ResizeByHandle = 4, // a handle of the selection's frame
    CropHandleReleased = 5, // a crop handle, while its release is applied
    Rotate = 6, // the rotation handle
    MoveAnimation = 7, // the selection glides towards a sheet edge
    SheetSlide = 8, // the slide to a neighbouring sheet
    RulerOrigin = 9, // the rulers' corner: a new origin
    NewHorizontalGuide = 10, // dragged out of a ruler
    NewVerticalGuide = 11,
    MoveGuide = 12,
    MoveLineObject = 13,
    Turn = 17, // a page being turned; its frame keeps the unturned size
    CropByHandle = 18, // a crop handle of the selection
    CropRectangle = 19, // the crop tool's rectangle
    MoveImageInCrop = 20, // the picture moved inside its crop
};
} // namespace DragMode

// Anchor of a page on the sheet: which edges its home values measure from.
enum PageAlignment : int {
    PageAlignTopLeft = 0,
    PageAlignTopRight = 1,
    PageAlignTopCentre = 2,
    PageAlignCentre = 3,
    PageAlignMiddleLeft = 4,
    PageAlignMiddleRight = 5,
    PageAlignBottomLeft = 6,
    PageAlignBottomCentre = 7,
    PageAlignBottomRight = 8,
};

// The canvas's mouse tool.
enum LayoutTool : int {
    LayoutToolTransform = 0,
    LayoutToolCrop = 1,
    LayoutToolObjects = 2,
    LayoutToolZoom = 3,
    LayoutToolMove = 4,
    LayoutToolNone = 5,
};

// Scale modes of a page.
enum PageScaleMode : int {
    ScaleModeNone = 0,
    ScaleModeFitMedia = 1,
    ScaleModeFitWidth = 2,
    ScaleModeFitHeight = 3,
    ScaleModeFactors = 4,
    ScaleModeAbsolute = 5,
};

// Pixels of one picture at texture size and the texture made from them. Page records copied slot to slot
// share one store; the last holder frees the pixels and deletes the texture, so removing one record never
// frees what another still draws.
//
// A page picture read from a preview file keeps no pixels: the scene decodes the file when the page is
// first drawn, at the smallest of libjpeg's scaled sizes that is not below the size drawn, makes the texture
// and drops the pixels; a zoom past that size decodes the file again, larger; a colour change decodes it
// again at the size the texture has.
class ImageStore {
public:
    explicit ImageStore(std::shared_ptr<SceneGL> gl)
        : m_gl(std::move(gl))
    {
    }
    ~ImageStore();
    ImageStore(const ImageStore&) = delete;
    ImageStore& operator=(const ImageStore&) = delete;

    // Deletes the texture now (the pixels stay).
    void DeleteTexture();

    std::vector<std::uint8_t> pixels;
    unsigned texture = 0;
    // The texture shows the pixels changed (colour adjustment or invert), not as they are kept.
    bool adjusted = false;
    // The pixels are kept (or, for a picture file, decoded) and the texture made when the page is next drawn.
    bool uploadPending = false;

    // The preview file the picture is decoded from (file-system encoding); empty for pictures given as pixels.
    std::string sourcePath;
    int sourceWidth = 0, sourceHeight = 0; // the picture's own size, px, from the file's header
    int decodedScale = 0; // the texture shows the file decoded at 1/decodedScale; 0: not decoded yet
    bool decodeFailed = false; // the file no longer decodes: the page is drawn without its picture
    int texWidth = 0, texHeight = 0; // size of the texture, px
    bool IsFromFile() const { return !sourcePath.empty(); }

private:
    std::shared_ptr<SceneGL> m_gl;
};

// One picture with its texture: a page image, a glyph of the bitmap font, or a strip or logo picture.
struct SceneImage {
    float offsetX = 0, offsetY = 0; // where the picture starts inside the page frame (crop-mark room), mm
    float width = 0, height = 0; // visible picture as placed, own orientation, mm
    float sourceWidth = 0, sourceHeight = 0; // whole picture at 100 %, mm
    float dragWidth = 0, dragHeight = 0; // width and height when a resize drag started
    int channels = 0; // bytes per pixel, 1..4
    int texWidth = 0, texHeight = 0; // size of the pixels and of the texture, px
    std::shared_ptr<ImageStore> store; // pixels and texture; null when none

    unsigned TextureName() const { return store ? store->texture : 0u; }
    bool HasPixels() const { return store && !store->pixels.empty(); }
    // A picture to draw: pixels, a texture, or a preview file still to decode.
    bool HasPicture() const
    {
        return store
            && (!store->pixels.empty() || store->texture != 0 || (store->IsFromFile() && !store->decodeFailed));
    }
    // Decoded from its file at most once so far, at 1/DecodedScale() of its size; 0 before the first decode.
    int DecodedScale() const { return store ? store->decodedScale : 0; }
    std::uint8_t* Pixels() { return HasPixels() ? store->pixels.data() : nullptr; }
    const std::uint8_t* Pixels() const { return HasPixels() ? store->pixels.data() : nullptr; }
};

// A control-strip or logo picture of the scene's strip image list.
struct StripImage : SceneImage {
    std::wstring name; // at most 79 characters
};

struct CropMarkSettings {
    int type = 0; // 0 none, 1..8
    float gap = 1.0f;
    float lineWidth = 0.2f;
    float length = 3.0f;
    float bleed = 0.0f;
};

struct FooterSettings {
    int type = 0; // 0 no footer
    std::uint8_t showFileName = 1;
    std::uint8_t showDateTime = 1;
    std::wstring comment; // at most 32 characters
    int reserved = -1;
    std::wstring logoName; // at most 79 characters
    int logoImage = -1; // index into the strip image list
    std::uint8_t logoGrey = 0;
    int fontSize = 12;
    float jobToFooterGap = 5.0f;
    int extraValue = 0;
    float fixedWidth = 0.0f; // above 0 replaces the computed block width
    float fixedHeight = 0.0f; // above 0 replaces the computed block height
};

struct ControlStrip {
    std::uint8_t shown = 0;
    std::wstring name; // at most 79 characters
    int imageIndex = -1;
    std::uint8_t grey = 0;
    int dynMaxPatches = 0;
    int dynDeviceId = 0;
};

// Colour adjustment of a page; the adjustment values run from -100 to 100.
struct ColorAdjustmentSettings {
    int enabled = 0;
    int cyan = 0, magenta = 0, yellow = 0, black = 0;
    int red = 0, green = 0, blue = 0;
    int brightness = 0, contrast = 0, saturation = 0, sharpen = 0;
    int mode = -1; // photometric interpretation: 0, 1, 2, 8 RGB; 5 CMYK

    bool operator==(const ColorAdjustmentSettings& o) const
    {
        return enabled == o.enabled && cyan == o.cyan && magenta == o.magenta && yellow == o.yellow && black == o.black
            && red == o.red && green == o.green && blue == o.blue && brightness == o.brightness
            && contrast == o.contrast && saturation == o.saturation && sharpen == o.sharpen && mode == o.mode;
    }
};

// The block of page settings from keepProportion through minimizeMedia; page animations keep a copy of it
// at the start and as drawn now.
struct LayoutPageState {
    std::uint8_t keepProportion = 1;
    float cropLeft = 0, cropTop = 0, cropRight = 0, cropBottom = 0; // page's own unrotated frame, mm
    float startCropLeft = 0, startCropTop = 0, startCropRight = 0, startCropBottom = 0;
    float pendingX = 0, pendingY = 0, pendingWidth = 0, pendingHeight = 0;
    float pendingCropLeft = 0, pendingCropTop = 0, pendingCropRight = 0, pendingCropBottom = 0;
    float rotation = 0; // degrees, clockwise
    float savedRotation = 0;
    std::uint8_t mirrorH = 0, mirrorV = 0;
    std::uint8_t invert = 0;
    int scaleMode = ScaleModeNone;
    int alignment = PageAlignTopLeft;
    float homeX = 0, homeY = 0;
    std::uint8_t minimizeMedia = 0;
};

// One page placed on a sheet.
struct LayoutPage : LayoutPageState {
    std::uint8_t selected = 0;
    std::uint8_t selectable = 1;
    std::uint8_t locked = 0;
    float x = 0, y = 0, width = 0, height = 0; // outer frame on the sheet, mm
    float startX = 0, startY = 0, startWidth = 0, startHeight = 0;
    SceneImage image;
    CropMarkSettings cropMarks;
    FooterSettings footer;
    ControlStrip strip1, strip2;
    ColorAdjustmentSettings colorAdjust;
    int tableLength = 0;
    std::array<std::array<std::uint8_t, 256>, 4> curves {};
    int animKind = -1;
    std::array<float, 4> animStartRect {}, animRect {};
    std::array<float, 4> animStartImage {}, animImage {};
    LayoutPageState animStartState, animState;
    std::uint64_t animStart = 0, animEnd = 0;
    int jobId = -1;
    int pageNumber = 0;
    int copyNumber = 0;
    int identityTag = 0;
    int jobPageCount = 0;

    LayoutPage()
    {
        image.channels = 3;
        for (auto& table : curves)
            for (size_t k = 0; k < table.size(); ++k)
                table[k] = static_cast<std::uint8_t>(k);
    }

    LayoutPageState& State() { return *this; }
    const LayoutPageState& State() const { return *this; }
};

// One sheet of media; the order of the pages is the stacking order (index 0 at the bottom).
struct LayoutSheet {
    int pageCount = 0;
    int pageCapacity = 0; // grows in steps of 10
    std::vector<LayoutPage> pages; // pageCapacity slots, the first pageCount in use
};

struct GLCapabilities {
    std::string versionText; // first 32 bytes of GL_VERSION
    int major = 0, minor = 0;
    std::uint8_t atLeast11 = 0;
    int maxTextureSize = 256;
    // Textures of any size (OpenGL 2.0 or the non-power-of-two extension): page pictures keep their size.
    std::uint8_t anySizeTextures = 0;
};

struct Guide {
    std::uint8_t horizontal = 0; // 1: at y = position; 0: at x = position
    float position = 0;
};

// A cut line of the partition objects.
struct LineObject {
    std::uint8_t horizontal = 0;
    float position = 0;
    float start = 0, end = 0;
    std::uint8_t selected = 0;
    std::uint8_t flag = 0;
    std::uint8_t kind = 0;
    std::uint8_t dragMark = 0; // moved along by the line being dragged (cleared at every drag step)
};

// A region of the partition objects.
struct RectObject {
    float left = 0, top = 0, right = 0, bottom = 0;
    int order = 0; // 1-based place in the list
    std::uint8_t flag = 0;
    std::uint8_t selected = 0;
};

struct RectObjectList {
    int count = 0;
    int capacity = 0; // grows in steps of 50
    std::vector<RectObject> items;
    // Steps of the parallel cut line and the spacing limits of a line drag, per axis.
    float stepX = 10.0f, stepY = 10.0f;
    float maxSpacingX = 1000000.0f, maxSpacingY = 1000000.0f;
};

struct LineObjectList {
    int count = 0;
    int capacity = 0; // grows in steps of 100
    std::vector<LineObject> items;
};

// The argument of a numbered layout command.
struct SceneCommand {
    int code = 0;
    int sheet = -1; // -1 (or out of range): the current sheet
    float x = -1, y = -1; // window pixels; (-1, -1): the last pointer position
};

struct ScenePoint {
    float x = 0, y = 0;
};

struct SceneRect {
    float x = 0, y = 0, w = 0, h = 0;
};
