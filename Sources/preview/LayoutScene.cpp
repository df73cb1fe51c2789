/*
 * Keeps the sheets of a layout with their pages and pictures, and works out what an animated page
 * looks like at a given tick. Sheets, pages and strip pictures live in vectors that grow in fixed
 * steps, each with a count of the slots in use beside its capacity, so a slot past the count holds
 * nothing valid. Adding a page makes the texture first and then claims a slot; removing the last
 * page of a sheet normally removes the sheet too, which shifts sheet indices. An animation takes
 * the page's values at its start as the beginning and reads the live page as the target at each
 * step.
 */
#include "preview/LayoutScene.h"

#include "preview/LayoutGeometry.h"
#include "preview/LayoutSceneFrameQuery.h"

#include <algorithm>
#include <chrono>
#include <new>

ImageStore::~ImageStore()
{
    DeleteTexture();
}

void ImageStore::DeleteTexture()
{
    // Texture name 0 stands for no texture. Setting it back to 0 afterwards makes a second call
    // harmless, which matters because the destructor calls this again after an explicit deletion.
    if (texture != 0 && m_gl)
        m_gl->DeleteTexture(texture);
    texture = 0;
}

namespace {

constexpr int kSheetStep = 3;
constexpr int kPageStep = 10;
constexpr int kStripImageStep = 20;

void CopyFrame(std::array<float, 4>& target, float a, float b, float c, float d)
{
    target = { a, b, c, d };
}

// One step of a mirror flip along one axis: the frame and picture shrink to 5 mm about their middle, the
// picture turns over, and both grow back. `sizeIndex` is the side that shrinks (2 width, 3 height) and
// `posIndex` the coordinate that slides (0 x, 1 y) as the page shows it.
void StepMirrorFlip(LayoutPage& p, long double t, size_t sizeIndex, size_t posIndex, float frameSize, float imageSize,
    std::uint8_t& drawnMirror, std::uint8_t startMirror, std::uint8_t mirror)
{
    // The arrays are ordered x, y, width, height, so the size belonging to a coordinate sits two
    // places after it.
    const size_t posSize = posIndex + 2;
    // Shrinking half: with a start width of 100 and t = 0.25, the drawn width is 100 + 0.5 * (5 -
    // 100) = 52.5 and the coordinate has moved by 25. The old mirror state is drawn until the side
    // is at its narrowest.
    if (t < 0.5L) {
        drawnMirror = startMirror;
        p.animRect[sizeIndex]
            = static_cast<float>(p.animStartRect[sizeIndex] + 2 * t * (5 - p.animStartRect[sizeIndex]));
        p.animImage[sizeIndex]
            = static_cast<float>(p.animStartImage[sizeIndex] + 2 * t * (5 - p.animStartImage[sizeIndex]));
        p.animRect[posIndex] = static_cast<float>(p.animStartRect[posIndex] + t * p.animStartRect[posSize]);
        return;
    }
    drawnMirror = mirror;
    // k runs from 0 to 1 over the second half. At t = 0.5 both halves give a side of 5 and a shift
    // of half the start size, so nothing jumps when the picture turns over; at t = 1 the shift is
    // back to 0.
    const long double k = (t - 0.5L) * 2;
    p.animRect[sizeIndex] = static_cast<float>(5 + k * (frameSize - 5));
    p.animImage[sizeIndex] = static_cast<float>(5 + k * (imageSize - 5));
    p.animRect[posIndex] = static_cast<float>(p.animStartRect[posIndex] + (1 - t) * p.animStartRect[posSize]);
}

} // namespace

CLayoutScene::CLayoutScene(float width, float height, std::shared_ptr<SceneGL> gl, FrameTheme* frame)
    : m_gl(std::move(gl))
{
    ClearControlStrip(sheetStrip1);
    ClearControlStrip(sheetStrip2);
    activeStrip = 0;
    // Must be cleared before Init: InitView sets viewReady only for a usable window size, so after
    // construction with a zero size it stays 0.
    viewReady = 0;
    viewportSet = 0;
    deletingSheet = 0;
    Init(width, height);
    productType = QueryFrameProductType(frame, 0);
}

CLayoutScene::~CLayoutScene()
{
    Release();
}

void CLayoutScene::Init(float width, float height)
{
    QueryGLCapabilities(glCaps);
    showHandles = 1;
    rulersEnabled = 1;
    guideHitWithoutRulers = 1;
    animate = 0;
    smoothTextures = 1;
    toolMode = LayoutToolTransform;
    InitInteraction();
    InitView(width, height);
    InitViewOptions();
    InitSheets();
    glyphCount = 0;
    glyphCapacity = 89;
    // All 89 glyph slots exist from the start, while glyphCount stays 0 until glyphs are loaded
    // into them.
    glyphImages.assign(89, SceneImage {});
    stripImageCount = 0;
    stripImageCapacity = 0;
    stripImages.clear();
}

void CLayoutScene::InitInteraction()
{
    // For the hit and index fields -1 means nothing, since 0 is a valid index.
    hitHandle = -1;
    hitInside = hitSelected = 0;
    rulerHit = sheetBandHit = guideHit = -1;
    rectObjectHit = lineObjectHit = -1;
    dragIndex = -1;
    dragMode = DragMode::None;
    buttonDown = 0;
    lastCommand = -1;
    loading = 0;
    cropMode = 0;
    shiftDown = ctrlDown2 = altDown = ctrlDown = spaceHeld = 0;
    showCrosshair = 0;
    layoutModified = 0;
    viewDirty = 0;
    cursorWanted = 0;
    cursorShown = -1;
    changeFlags = 0;
    clipboardCount = 0;
    clipboard.clear();
    mouseX = mouseY = -1;
    dragEndX = dragEndY = pressX = pressY = -1;
    rotateCentreX = rotateCentreY = rotateGrabX = rotateGrabY = 0;
    zoomAnimating = animating = 0;
    tooltipX = tooltipY = 0;
    tooltipText.clear();
}

void CLayoutScene::InitView(float width, float height)
{
    // Written as a negated test so that NaN is rejected as well as zero and negative sizes. The
    // view fields, viewReady included, then keep the values they had.
    if (!(width > 0 && height > 0))
        return;
    // A window of 800 by 600 gives 798 by 598 here and a view of 783 by 583.
    windowWidth = width - 2;
    windowHeight = height - 2;
    viewWidth = windowWidth - 15;
    viewHeight = windowHeight - 15;
    scrollbarWidth = scrollbarHeight = 0;
    originX = originY = 0;
    scrollX = scrollY = 0;
    pixelsPerMm = zoom = shownZoom = fitFactor = 1.0f;
    fitMode = 0;
    backgroundColour[0] = backgroundColour[1] = backgroundColour[2] = 0.5f;
    viewReady = 1;
}

void CLayoutScene::ApplyViewport()
{
    m_gl->SetViewport(0, 0, static_cast<int>(windowWidth), static_cast<int>(windowHeight));
    m_gl->SetClearColour(backgroundColour[0], backgroundColour[1], backgroundColour[2], 0.0f);
    viewportSet = 1;
}

void CLayoutScene::QueryGLCapabilities(GLCapabilities& caps)
{
    // Cut to 32 characters before parsing, so the numbers are read from the same text that is
    // kept.
    caps.versionText = m_gl->VersionText().substr(0, 32);
    const std::string& text = caps.versionText;
    size_t pos = 0;
    caps.major = 0;
    // Digits are gathered up to a dot or a space: "4.6.0" gives major 4 and minor 6, and the
    // second dot ends the minor number. An empty text gives 0.0.
    while (pos < text.size() && text[pos] != '.' && text[pos] != ' ') {
        caps.major = caps.major * 10 + (text[pos] - '0');
        ++pos;
    }
    caps.minor = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        while (pos < text.size() && text[pos] != '.' && text[pos] != ' ') {
            caps.minor = caps.minor * 10 + (text[pos] - '0');
            ++pos;
        }
    }
    caps.atLeast11 = (caps.major > 1 || (caps.major == 1 && caps.minor > 0)) ? 1 : 0;
    // The clamp keeps the limit between 256 and 4096 whatever the driver reports; 16384 becomes
    // 4096.
    caps.maxTextureSize = std::clamp(m_gl->MaxTextureSize(256), 256, 4096);
    // Textures of any size are part of OpenGL from 2.0 on; an older context needs the extension.
    caps.anySizeTextures = (caps.major >= 2 || m_gl->HasExtension("GL_ARB_texture_non_power_of_two")) ? 1 : 0;
}

void CLayoutScene::Reset()
{
    CancelPendingCrop();
    DeleteAllSheets();
    ClearRectObjects(&rectObjects);
    ClearLineObjects(&lineObjects);
    FreePageArray(clipboardCount, clipboard);
    showHandles = rulersEnabled = guideHitWithoutRulers = smoothTextures = 1;
    animate = 0;
    originX = originY = 0;
    scrollX = scrollY = 0;
    pixelsPerMm = zoom = 1.0f;
    layoutModified = sheetPrinterClass = 0;
    loading = false;
    isNesting = isStepRepeat = isManualLayout = 0;
    // Assigned rather than added, and done last, so flags still pending or raised by the steps
    // above are dropped and only a selection change is reported.
    changeFlags = SceneChangeSelection;
}

void CLayoutScene::SetLayoutKind(bool nesting, bool stepRepeat, bool manualLayout)
{
    isNesting = nesting;
    isStepRepeat = stepRepeat;
    isManualLayout = manualLayout;
}

std::uint64_t CLayoutScene::CurrentTick() const
{
    // A tick source that has been set replaces the clock entirely, so its values must count in the
    // same unit as the animation durations.
    if (m_tickSource)
        return m_tickSource();
    const auto ms
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
    // One tick is 17 ms, about one frame at 60 Hz; 1000 ms make 58 whole ticks. The steady clock
    // keeps animations from jumping when the system time is changed.
    return static_cast<std::uint64_t>(ms) / 17u;
}

void CLayoutScene::Redraw()
{
    if (m_redraw)
        m_redraw();
}

int CLayoutScene::NormalizeSheet(int sheet) const
{
    // The current sheet is returned unchecked, so with no sheets the result is not a valid index.
    return (sheet < 0 || sheet >= sheetCount) ? currentSheet : sheet;
}

void CLayoutScene::SheetRange(int sheet, int& first, int& last) const
{
    // The range is half open. Nesting ignores the argument and covers all sheets; otherwise, with
    // 4 sheets and current sheet 2, asking for sheet 9 gives 2 to 3.
    if (isNesting) {
        first = 0;
        last = sheetCount;
        return;
    }
    first = NormalizeSheet(sheet);
    last = first + 1;
}

void CLayoutScene::SheetOrEvery(int sheet, int& first, int& last) const
{
    if (sheet == -1) {
        first = 0;
        last = sheetCount;
        return;
    }
    // Unlike SheetRange, a sheet that does not exist gives the empty range 0 to 0 and does not
    // fall back to the current sheet.
    const bool exists = sheet >= 0 && sheet < sheetCount;
    first = exists ? sheet : 0;
    last = exists ? sheet + 1 : 0;
}

LayoutPage* CLayoutScene::FirstWorkingPage(int sheet)
{
    const int index = FirstPageWhere(sheet, IsWorking);
    // The pointer leads into the sheet's page vector, so it must not be kept across a call that
    // adds or removes pages.
    return index < 0 ? nullptr : &Page(sheet, index);
}

const LayoutPage* CLayoutScene::FirstSelectedPage(int sheet) const
{
    const int index = FirstPageWhere(sheet, [](const LayoutPage& p) { return p.selected != 0; });
    return index < 0 ? nullptr : &Page(sheet, index);
}

LayoutPage CLayoutScene::NewPage() const
{
    return LayoutPage {};
}

// ---- sheets and pages ----

int CLayoutScene::AppendSheet(int index)
{
    try {
        // Loops until both the count and the index fit: with a capacity of 3, index 7 takes it to
        // 6 and then to 9. The capacity is raised only after the resize succeeded, so it still
        // matches the vector if memory runs out.
        while (sheetCount >= sheetCapacity || index >= sheetCapacity) {
            sheets.resize(static_cast<size_t>(sheetCapacity + kSheetStep));
            sheetCapacity += kSheetStep;
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // The count rises by one whatever the index is, so the caller has to pass the index of the
    // next free slot. The slot is overwritten because it may still hold an earlier sheet.
    ++sheetCount;
    sheets[static_cast<size_t>(index)] = LayoutSheet {};
    return 0;
}

int CLayoutScene::GrowPages(LayoutSheet& sheet)
{
    try {
        sheet.pages.resize(static_cast<size_t>(sheet.pageCapacity + kPageStep), NewPage());
    } catch (const std::bad_alloc&) {
        return -1;
    }
    sheet.pageCapacity += kPageStep;
    return 0;
}

int CLayoutScene::AddPage(int sheet, int& index)
{
    if (sheet < 0 || sheet >= sheetCount)
        return -2;
    LayoutSheet& target = sheets[static_cast<size_t>(sheet)];
    // Growing can move the records, so references to pages of this sheet taken before the call may
    // dangle afterwards. On failure `index` is left untouched.
    if (target.pageCount >= target.pageCapacity && GrowPages(target) != 0)
        return -1;
    index = target.pageCount;
    target.pages[static_cast<size_t>(index)] = NewPage();
    ++target.pageCount;
    return 0;
}

int CLayoutScene::RemovePage(int sheet, int index)
{
    // Checked against the capacity first, because that is what makes the indexing below valid; a
    // slot past the count gives -1 if it never had pages and -2 otherwise.
    if (sheet < 0 || sheet >= sheetCapacity)
        return -2;
    LayoutSheet& target = sheets[static_cast<size_t>(sheet)];
    if (target.pages.empty())
        return -1;
    if (sheet >= sheetCount)
        return -2;
    if (index < 0 || index >= target.pageCount)
        return -3;
    // Records hold their pixels and texture through a shared store: the page's reference goes with its
    // record, and the pixels and texture go when no other record refers to them.
    auto first = target.pages.begin() + index;
    // Shifting down keeps the stacking order. With 4 pages and index 1, slots 2 and 3 move to 1
    // and 2 and slot 3 is reset. When the last page is removed nothing moves, and the reset alone
    // gives up its picture.
    std::move(first + 1, target.pages.begin() + target.pageCount, first);
    target.pages[static_cast<size_t>(target.pageCount - 1)] = NewPage();
    --target.pageCount;
    // `target` must not be used after this, since the sheet may be gone. While deletingSheet is 1
    // an emptied sheet stays in place.
    if (target.pageCount == 0 && deletingSheet != 1)
        DeleteSheet(sheet);
    return 0;
}

int CLayoutScene::RemoveAllPages(int sheet)
{
    if (sheet < 0 || sheet >= sheetCount)
        return -2;
    int result = 0;
    // Only the removal of index 0, the last one, can delete the sheet.
    for (int i = sheets[static_cast<size_t>(sheet)].pageCount - 1; i >= 0; --i)
        result = RemovePage(sheet, i);
    return result;
}

void CLayoutScene::FreePageArray(int& count, std::vector<LayoutPage>& array)
{
    // Swapping with an empty vector gives the memory back, which clear() would not guarantee.
    // Pictures shared with other records stay alive.
    std::vector<LayoutPage>().swap(array);
    count = 0;
}

int CLayoutScene::CountPageCopies(int jobId, int pageNumber, int sheet) const
{
    int first = 0, last = 0;
    SheetOrEvery(sheet, first, last);
    int count = 0;
    ForEachPage(first, last, [&](int, int, const LayoutPage& page) {
        // Records with copy number 0 are not counted as copies, the same line that RemoveAllClones
        // draws.
        if (page.jobId == jobId && page.pageNumber == pageNumber && page.copyNumber > 0)
            ++count;
    });
    return count;
}

void CLayoutScene::RemoveAllClones()
{
    for (int s = 0; s < sheetCount; ++s) {
        int i = 0;
        // The sheet count is tested again on each pass because a removal can delete the last
        // sheet, leaving `s` past the end. After a removal `i` stays put, since the next page has
        // slid into its place.
        while (s < sheetCount && i < sheets[static_cast<size_t>(s)].pageCount) {
            if (sheets[static_cast<size_t>(s)].pages[static_cast<size_t>(i)].copyNumber >= 1) {
                const int before = sheetCount;
                RemovePage(s, i);
                // The sheet went with its last page: the next sheet now has this index.
                if (sheetCount < before) {
                    i = 0;
                    continue;
                }
            } else {
                ++i;
            }
        }
    }
}

int CLayoutScene::AddImagePage(int sheet, int& index, float x, float y, int alignment, float width, float height,
    const std::uint8_t* pixels, int pixelWidth, int pixelHeight, int channels, int jobId, int pageNumber,
    int jobPageCount, int copyNumber, int identityTag)
{
    if (sheet < 0 || EnsureSheetSlots(sheet) != 0 || sheet >= sheetCount)
        return -10;
    // The picture is made first: a picture that fails adds no page.
    SceneImage image;
    // Null pixels are allowed and give a page with a frame but no picture.
    if (pixels) {
        const int result = CreateTexture(pixels, pixelWidth, pixelHeight, channels, smoothTextures, false, image, true);
        if (result != 0)
            return result;
        if (!image.HasPixels())
            return -12;
    }
    if (AddPage(sheet, index) != 0)
        return -11;
    // Taken only after AddPage, which may have reallocated the page vector.
    LayoutPage& page = Page(sheet, index);
    page = NewPage();
    page.image = std::move(image);
    // The sizes are set after the move because it replaces the whole image record. The picture
    // starts uncropped at 100 %, so visible, source and drag sizes are equal.
    page.image.offsetX = page.image.offsetY = 0;
    page.image.width = page.image.sourceWidth = page.image.dragWidth = width;
    page.image.height = page.image.sourceHeight = page.image.dragHeight = height;
    page.image.channels = channels;
    page.x = page.homeX = x;
    page.y = page.homeY = y;
    page.alignment = alignment;
    page.jobId = jobId;
    page.pageNumber = pageNumber;
    page.copyNumber = copyNumber;
    page.jobPageCount = jobPageCount;
    page.identityTag = identityTag;
    page.width = width;
    page.height = height;
    // Comes last, when the picture size, anchor and home values are all in place.
    UpdatePageFrame(page);
    return 0;
}

// ---- strip images ----

int CLayoutScene::AddStripImage(
    const std::uint8_t* source, int width, int height, int channels, bool grey, const std::wstring& name, int& index)
{
    // Stays -1 unless a picture was stored.
    index = -1;
    if (!source || width < 1 || height < 1)
        return -10;
    if (stripImageCount >= stripImageCapacity) {
        try {
            stripImages.resize(static_cast<size_t>(stripImageCapacity + kStripImageStep));
        } catch (const std::bad_alloc&) {
            return -1;
        }
        stripImageCapacity += kStripImageStep;
    }
    // The slot is claimed only when the count is raised at the end. A failure before that leaves
    // it unused, and the next call clears it again.
    StripImage& entry = stripImages[static_cast<size_t>(stripImageCount)];
    entry = StripImage {};
    const int result = CreateTexture(source, width, height, channels, false, grey, entry);
    if (result != 0)
        return result;
    // Returns 0 with `index` still -1, so a caller must look at the index as well as the result.
    if (!entry.HasPixels())
        return 0;
    entry.channels = channels;
    // Pixels are taken as 72 per inch: 144 px become 50.8 mm.
    entry.width = entry.sourceWidth = static_cast<float>(width) / 72.0f * 25.4f;
    entry.height = entry.sourceHeight = static_cast<float>(height) / 72.0f * 25.4f;
    entry.name = name.substr(0, 79);
    index = stripImageCount++;
    return 0;
}

// ---- page animation records ----

void CLayoutScene::BeginPageAnimation(int sheet, int page, int kind, std::uint64_t duration)
{
    if (!IsValidPage(sheet, page))
        return;
    LayoutPage& p = Page(sheet, page);
    // A running animation is not restarted, so its start values and end time stand. Call this
    // before changing the page: the values found now become the start, and whatever the page holds
    // at each later step is the target.
    if (p.animKind != -1)
        return;
    p.animKind = kind;
    CopyFrame(p.animStartRect, p.x, p.y, p.width, p.height);
    p.animRect = p.animStartRect;
    CopyFrame(p.animStartImage, p.image.offsetX, p.image.offsetY, p.image.width, p.image.height);
    p.animImage = p.animStartImage;
    p.animStartState = p.State();
    p.animState = p.State();
    p.animStart = CurrentTick();
    p.animEnd = p.animStart + duration;
}

void CLayoutScene::EndPageAnimation(int sheet, int page)
{
    // The page already holds its target values, so dropping the kind is enough to show them. The
    // rotation is not brought back into range here, as it is when an animation runs out.
    if (IsValidPage(sheet, page))
        Page(sheet, page).animKind = -1;
}

void CLayoutScene::StepPageAnimation(int sheet, int page, std::uint64_t now)
{
    if (!IsValidPage(sheet, page))
        return;
    LayoutPage& p = Page(sheet, page);
    if (p.animKind == -1)
        return;
    if (now >= p.animEnd) {
        p.animKind = -1;
        // The shorter-way adjustment below can leave the page at a negative angle; -90 becomes 270
        // again here.
        while (p.rotation < 0)
            p.rotation += 360.0f;
        while (p.rotation >= 360.0f)
            p.rotation -= 360.0f;
        return;
    }
    using Real = long double;
    const Real span = static_cast<Real>(p.animEnd - p.animStart);
    const Real t = span > 0 ? static_cast<Real>(now - p.animStart) / span : 1;
    LayoutPageState& start = p.animStartState;
    LayoutPageState& drawn = p.animState;
    const auto lerp = [t](Real from, Real to) { return static_cast<float>(from + t * (to - from)); };

    if (start.rotation != p.rotation) {
        // Turns the short way round. From 270 to 0 the start becomes -90, so halfway the page is
        // drawn at -45; from 0 to 270 the page's own rotation becomes -90 and stays so until the
        // animation runs out.
        if (p.rotation == 0 && start.rotation > 180)
            start.rotation -= 360.0f;
        else if (p.rotation > 180 && start.rotation == 0)
            p.rotation -= 360.0f;
        drawn.rotation = lerp(start.rotation, p.rotation);
        // Shifts the drawn frame by half the change in size: from width 100 to 60, x has moved by
        // -10 at the halfway point. An x or y that itself changed is overwritten by the loop
        // below.
        if (p.animKind == 6) {
            p.animRect[0] = static_cast<float>(p.animStartRect[0] + t * (p.width - p.animStartRect[2]) * 0.5L);
            p.animRect[1] = static_cast<float>(p.animStartRect[1] + t * (p.height - p.animStartRect[3]) * 0.5L);
        }
    }

    const float frame[4] = { p.x, p.y, p.width, p.height };
    // Only values that differ are interpolated, so an unchanged x or y keeps the shift applied for
    // the rotation.
    for (int i = 0; i < 4; ++i)
        if (p.animStartRect[static_cast<size_t>(i)] != frame[i])
            p.animRect[static_cast<size_t>(i)] = lerp(p.animStartRect[static_cast<size_t>(i)], frame[i]);
    // The picture follows only when the frame's size changes; its offsets keep their start values.
    if (p.animStartRect[2] != p.width || p.animStartRect[3] != p.height) {
        p.animImage[2] = lerp(p.animStartImage[2], p.image.width);
        p.animImage[3] = lerp(p.animStartImage[3], p.image.height);
    }

    float* const crops[4] = { &drawn.cropLeft, &drawn.cropTop, &drawn.cropRight, &drawn.cropBottom };
    const float startCrops[4] = { start.cropLeft, start.cropTop, start.cropRight, start.cropBottom };
    const float crops0[4] = { p.cropLeft, p.cropTop, p.cropRight, p.cropBottom };
    bool cropChanged = false;
    for (int i = 0; i < 4; ++i) {
        if (startCrops[i] != crops0[i]) {
            *crops[i] = lerp(startCrops[i], crops0[i]);
            cropChanged = true;
        }
    }
    // Scales the drawn crops to the target's whole picture size. If the left crop goes from 0 to
    // 20 while the width goes from 100 to 180, halfway gives 10 + 140 = 150 against a target of
    // 200, so the crop is drawn as 10 * 200 / 150 = 13.3. The zero tests avoid a division by zero.
    if (cropChanged) {
        const Real across = p.animImage[2] + drawn.cropLeft + drawn.cropRight;
        const Real down = drawn.cropTop + p.animImage[3] + drawn.cropBottom;
        if (across != 0) {
            const Real f = (p.cropLeft + p.image.width + p.cropRight) / across;
            drawn.cropLeft = static_cast<float>(drawn.cropLeft * f);
            drawn.cropRight = static_cast<float>(drawn.cropRight * f);
        }
        if (down != 0) {
            const Real f = (p.cropTop + p.image.height + p.cropBottom) / down;
            drawn.cropTop = static_cast<float>(drawn.cropTop * f);
            drawn.cropBottom = static_cast<float>(drawn.cropBottom * f);
        }
    }

    // On a page turned by a quarter its own width runs down the sheet, so a horizontal flip slides
    // along y and a vertical one along x.
    const bool quarter = p.rotation == 90 || p.rotation == 270;
    // Runs after the frame steps because the flip overwrites the side and coordinate they
    // computed. Pages no larger than the 5 mm the flip shrinks to are left out.
    if (p.mirrorH != start.mirrorH && p.width > 5)
        StepMirrorFlip(p, t, 2, quarter ? 1 : 0, p.width, p.image.width, drawn.mirrorH, start.mirrorH, p.mirrorH);
    if (p.mirrorV != start.mirrorV && p.height > 5)
        StepMirrorFlip(p, t, 3, quarter ? 0 : 1, p.height, p.image.height, drawn.mirrorV, start.mirrorV, p.mirrorV);
}
