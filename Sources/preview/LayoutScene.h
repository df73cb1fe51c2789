// The layout engine behind the preview canvas: the media sheets of the shown job, the pages placed on
// them, the view, the visual aids, a layout clipboard, and the change flags through which it tells the
// canvas what changed. Runs without a window: its few OpenGL calls go through SceneGL.
//
// The class is split over several source files by concern:
//   LayoutScene.cpp            construction, sheets and pages, strip images, page animations, reset
//   LayoutSceneView.cpp        media, view, window size, zoom and view navigation
//   LayoutSceneFrame.cpp       page frame geometry (crop-mark room, footer block, alignment)
//   LayoutSceneSelection.cpp   selection queries, page lookups, sheet management
//   LayoutSceneObjects.cpp     partition objects (rectangles and cut lines)
//   LayoutScenePlacement.cpp   page placement operations
//   LayoutSceneCommands.cpp    numbered layout commands
//   LayoutSceneValues.cpp      value commands
//   LayoutSceneWindowOps.cpp   whole-sheet operations for the window
//   LayoutSceneTextures.cpp    page textures and colour adjustment
//   LayoutSceneRender.cpp      drawing a frame
//   LayoutSceneFont.cpp        the bitmap font, the grid and the rulers
//   LayoutSceneMouse.cpp       hit tests, cursor choice and the mouse tools
// Beside the class, in files of their own:
//   LayoutGeometry.h           pure helpers: display units, rectangle tests, angles, zoom limits, object lists
//   LayoutSceneFrameQuery.h    the one question the engine asks the main frame (the product type)
//   LayoutSceneBuilder.h       a scene built in code, for tests, benchmarks and tools
//   PreviewJobLoader.h         loading a job or collection from its tickets and preview pictures
//   NestingPositions.h         frame position on the sheet <-> the position stored in a nesting layout
//   NestingLayoutWriter.h      writing an edited collection layout back into its members' tickets
//   SceneCommandCodes.h        the numbers of the layout and value commands the canvas sends
#pragma once

#include "preview/LayoutRecords.h"
#include "preview/PageSelectionProperties.h"
#include "preview/SceneCommandCodes.h"
#include "preview/SceneGL.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class FrameTheme;

class CLayoutScene {
public:
    // Client size of the canvas in pixels. `gl` carries the OpenGL calls (a recording double in tests). `frame`
    // reports the product type, read once here (none: 0).
    CLayoutScene(float width, float height, std::shared_ptr<SceneGL> gl, FrameTheme* frame = nullptr);
    ~CLayoutScene();
    CLayoutScene(const CLayoutScene&) = delete;
    CLayoutScene& operator=(const CLayoutScene&) = delete;

    // ---- construction and set-up (LayoutScene.cpp) ----
    void Init(float width, float height);
    void InitView(float width, float height);
    void ApplyViewport();
    void QueryGLCapabilities(GLCapabilities& caps);
    // Empties the scene for a new job; the strip images and the glyphs stay.
    void Reset();
    void SetProductType(int type) { productType = type; }
    // Called by the synchronous animations after each frame; the canvas renders there.
    void SetRedrawHandler(std::function<void()> handler) { m_redraw = std::move(handler); }
    // System millisecond ticks / 17; replaceable so that tests control the clock.
    std::uint64_t CurrentTick() const;
    void SetTickSource(std::function<std::uint64_t()> source) { m_tickSource = std::move(source); }
    SceneGL& GL() { return *m_gl; }

    // ---- sheets and pages (LayoutScene.cpp) ----
    int AppendSheet(int index);
    int AddPage(int sheet, int& index);
    int RemovePage(int sheet, int index);
    int RemoveAllPages(int sheet);
    void FreePageArray(int& count, std::vector<LayoutPage>& array);
    int CountPageCopies(int jobId, int pageNumber, int sheet) const;
    void RemoveAllClones();
    // Appends a page of the given size and identity, with a picture when pixels are given (the loaders'
    // page builder). Result 0, -10 no sheet, -11 no slot, -12 no pixel buffer, or the texture error.
    int AddImagePage(int sheet, int& index, float x, float y, int alignment, float width, float height,
        const std::uint8_t* pixels, int pixelWidth, int pixelHeight, int channels, int jobId, int pageNumber,
        int jobPageCount, int copyNumber, int identityTag);
    void SetLayoutKind(bool nesting, bool stepRepeat, bool manualLayout);

    // ---- strip images ----
    int AddStripImage(const std::uint8_t* source, int width, int height, int channels, bool grey,
        const std::wstring& name, int& index);

    // ---- page animation records ----
    void BeginPageAnimation(int sheet, int page, int kind, std::uint64_t duration);
    void EndPageAnimation(int sheet, int page);
    void StepPageAnimation(int sheet, int page, std::uint64_t now);

    // ---- media, view and window size (LayoutSceneView.cpp) ----
    void InitSheets();
    void InitViewOptions();
    int SetRulers(int horizontal, int vertical);
    void SetMedia(float width, float height, bool roll, bool printerMedia, bool printerClass, bool connectedPrinter,
        float left, float top, float right, float bottom);
    void SetSheetSize(float width, float height, bool roll);
    void UpdateView();
    void ClampScroll();
    void Release();
    bool SetWindowSize(float width, float height);
    SceneRect ContentExtent() const;
    ScenePoint WindowToSheet(ScenePoint point) const;
    ScenePoint SheetToWindow(ScenePoint point) const;
    SceneRect WindowToSheet(const SceneRect& rect) const;
    SceneRect SheetToWindow(const SceneRect& rect) const;
    float SheetToWindowX(float mm) const;
    float SheetToWindowY(float mm) const;
    void CenterViewOn(ScenePoint mm);
    void FitViewToRect(const SceneRect& mm);
    int GetScrollPosition(int axis) const;
    void SetScrollPosition(int axis, int position);
    void GetScrollGeometry(int axis, int& range, int& thumb, int& position) const;
    void ZoomToRect(SceneRect pixels, bool margin);
    void ZoomInAt(ScenePoint pixel, float factor);
    void ZoomOutAt(ScenePoint pixel, float factor);
    void AnimateSheetSlide(int code);
    void AnimateMoveToSheet(int code, int sheet);
    void SetSheetCropMarks(const CropMarkSettings& marks);
    void SetMargins(float left, float top, float right, float bottom);
    void SetUnit(int unit);

    // ---- page frame geometry (LayoutSceneFrame.cpp) ----
    // Block width and height; optional outputs: strip positions, footer image width, gap.
    void LayoutFooterBlock(const FooterSettings& footer, const ControlStrip& strip1, const ControlStrip& strip2,
        float available, float& blockWidth, float& blockHeight, ScenePoint* strip1Pos = nullptr,
        ScenePoint* strip2Pos = nullptr, float* imageWidth = nullptr, float* gap = nullptr) const;
    float FooterBlockHeight(
        const FooterSettings& footer, const ControlStrip& strip1, const ControlStrip& strip2, float pageWidth) const;
    void UpdatePageFrame(LayoutPage& page);
    float ScaleX(const LayoutPage& page) const;
    float ScaleY(const LayoutPage& page) const;
    void PositionByAlignment(LayoutPage& page, int alignment, float a, float b);
    void SetAlignmentColumn(LayoutPage& page, int column);
    void SetAlignmentRow(LayoutPage& page, int row);
    float PrintableWidth() const { return sheetWidth - marginLeft - marginRight; }
    float PrintableHeight() const { return sheetHeight - marginTop - marginBottom; }

    // ---- selection queries, lookups, sheets (LayoutSceneSelection.cpp) ----
    void CountSelectedPages(int& count) const;
    int CountSelectedPages() const;
    void GetSelectionOrigin(float& x, float& y, bool unlockedOnly) const;
    void GetSelectionSize(float& w, float& h, bool contentOnly) const;
    void GetSelectionSizeUnlocked(float& w, float& h) const;
    void GetSelectionImageSize(float& w, float& h) const;
    void CountSelectionCopies(int& jobPages, int& clones, std::uint8_t& same, bool samePage, bool unlockedOnly) const;
    void GetSelectionInvert(int& state, bool unlockedOnly) const;
    void GetSelectionKeepProportion(int& state, bool unlockedOnly) const;
    void GetSelectionMirrorH(int& state, bool unlockedOnly) const;
    void GetSelectionMirrorV(int& state, bool unlockedOnly) const;
    void SetSelectionKeepProportion(int value, bool unlockedOnly);
    void GetSelectionScaleMode(int& mode) const;
    int ExchangeScaleMode(int mode);
    void GetSelectionScalePercent(float& percent) const;
    void GetSelectionScale(float& sx, float& sy, bool strict) const;
    int GetSelectionAlignment(int& alignment) const;
    void GetSelectionPosition(float& x, float& y) const;
    void GetSelectionRotation(int& rotation, int& minimizeState) const;
    void GetMargins(float* left, float* top, float* right, float* bottom) const;
    bool IsRollMedia() const { return isRoll; }
    void GetPagesBounds(int sheet, SceneRect& rect) const;
    void FindPage(int jobId, int pageNumber, int copyNumber, int& sheet, int& index) const;
    bool FindPageGeometry(int jobId, PageSelectionProperties& record, int pageNumber, int copyNumber, int sheet) const;
    int FindJobPageIndex(int n, int sheet) const;
    int GetJobPageIdentity(int n, int sheet, int& pageNumber) const;
    // Five words per selected page: jobId, pageNumber, copyNumber, identityTag, jobPageCount.
    void ListSelectedPageKeys(int& count, std::vector<int>& list) const;
    int GetSheetCloneState(int sheet, int mode) const;
    void GetSelectionProperties(PageSelectionProperties& record, int part) const;
    int SetCurrentSheet(int index);
    void DeselectAll();
    bool IsNestingLayout() const { return isNesting; }
    bool IsStepRepeatLayout() const { return isStepRepeat; }
    bool IsSingleJobLayout() const { return !isNesting && !isStepRepeat; }
    int EnsureSheetSlots(int n);
    int InsertSheetAfterCurrent();
    int DeleteSheet(int index);
    void DeleteAllSheets();
    int AllocatePageArray(int count, int& length, std::vector<LayoutPage>& array);
    void ReorderPages(const std::vector<int>& sheetList, const std::vector<int>& pageList, int n);
    void SetPageSize(int sheet, int page, float w, float h);
    void CopyPageSettings(const LayoutPage& source, LayoutPage& target) const;
    void ClearControlStrips(LayoutPage& page);
    void NormalizeRotation(LayoutPage& page);
    void SetRotationAngle(LayoutPage& page, float angle);
    void SetRotationMode(LayoutPage& page, int code);

    // ---- partition objects (LayoutSceneObjects.cpp) ----
    void SelectRectObject(RectObjectList* rects, int index);
    void SelectLineObject(LineObjectList* lines, int index);
    int AddCutLine(RectObjectList* rects, LineObjectList* lines, const LineObject& line);
    int AddParallelCutLine(RectObjectList* rects, LineObjectList* lines, int index);
    int DeleteCutLine(RectObjectList* rects, LineObjectList* lines, int index);
    int SplitCutLineAt(RectObjectList* rects, LineObjectList* lines, ScenePoint pixel);
    int MoveCutLineTo(RectObjectList* rects, LineObjectList* lines, ScenePoint pixel);
    // A line drag step: the line goes to `position` (mm along its axis) within the minimum spacing of
    // its neighbours and the sheet; a neighbour left farther than the maximum spacing is pulled along
    // (when free), or the line stops there (Alt: 2 or 3 before it, 4 or 5 after it, the odd codes when
    // the line did not move), or a line is inserted beside it. 1 for a bad index, 6 when nothing moved.
    int MoveLineObject(RectObjectList* rects, LineObjectList* lines, int index, float position);

    // ---- page placement (LayoutScenePlacement.cpp) ----
    void ApplyScaleMode(LayoutPage& page, int mode, float a, float b);
    void FitToWidth(LayoutPage& page, float length);
    void FitToHeight(LayoutPage& page, float length);
    void ResizeSelection(float w, float h, bool keep, bool widthLeads, bool includeMargins);
    void ResizeByDelta(LayoutPage& page, float fx, float dw, float fy, float dh, bool proportional);
    bool ChooseMinimalMediaRotation(LayoutPage& page);
    bool ReapplyMinimalMedia();
    bool FillsPrintableArea(float w, float h) const;
    void ResetPage(LayoutPage& page);
    void ResetPageKeepCrop(LayoutPage& page);
    float SetCropSide(float value, int side, bool animate);
    // Growths of the picture's edges at the sheet's sides; `lead` is the page edge (0 top, 1 bottom, 2 left,
    // 3 right) that keeps its growth when a limit applies, -1 none.
    bool ApplyCropDeltas(LayoutPage& page, float gTop, float gBottom, float gLeft, float gRight, int lead);
    void CancelPendingCrop();
    void GetSelectionCrop(float& top, float& bottom, float& left, float& right, bool ignoreOrientation) const;
    void MoveSelectionTo(float x, float y, int code, float value);
    int NextCopyNumber(int jobId, int pageNumber, int identityTag) const;
    int LowestFreeCopyNumber(int jobId, int pageNumber, int identityTag) const;
    void CopyPageRecord(int srcSheet, int srcPage, int dstSheet, int dstPage, bool shareImage);
    void PlacePastedPage(int sheet, int page);
    void KeepPageOnSheet(int sheet, int page);
    void SnapToGuides(ScenePoint& p0, ScenePoint& p1) const;
    void SnapRectangle(float x, float y, float w, float h, bool snapTop, bool snapBottom, bool snapLeft, bool snapRight,
        int sheet, int draggedPage, float& dx, float& dy, float ox, float oy, ScenePoint* correction) const;
    float SnapTolerance() const;
    // Page edge (0 top, 1 bottom, 2 left, 3 right of the page) shown at a sheet side (same numbering).
    static int PageEdgeAtSheetSide(const LayoutPage& page, int side);
    // A drag of the selection: saves the start frames, then moves every selected unlocked page of the
    // current sheet to its start position + (dx, dy) mm, snapped.
    void BeginSelectionDrag();
    void DragSelectionBy(float dx, float dy);

    // ---- commands (LayoutSceneCommands.cpp, LayoutSceneValues.cpp) ----
    void ExecuteCommand(const SceneCommand& command);
    void SetValue(int code, float value, int sheet, float x, float y);

    // ---- operations for the window (LayoutSceneWindowOps.cpp) ----
    void MergeSheetsOnRoll();
    void SetPagesPerSheet(int pagesPerSheet);
    void SelectPagesOfJob(int jobId, int pageNumber, int copyNumber, bool clear);
    void SetTool(int tool);
    void AddPageClone(int jobId, int pageNumber);
    ScenePoint GetSelectionCentre();
    bool ApplyCropRect(float top, float bottom, float left, float right, int side, bool keep);
    void FitRollLength();
    bool ApplyPlacementRecord(int placementIndex, const PageSelectionProperties& record, int copyNumber);

    // ---- textures and colour adjustment (LayoutSceneTextures.cpp) ----
    static void TextureSizeFor(int sourceWidth, int sourceHeight, int maxTextureSize, int& texWidth, int& texHeight);
    // `keepSize`: a page picture, which keeps its own size where the context takes any texture size and
    // the picture is not larger than the power-of-two rule allows.
    int CreateTexture(const std::uint8_t* source, int width, int height, int channels, bool smooth, bool grey,
        SceneImage& image, bool keepSize = false);
    // A file picture's copy gets the file, decoded when the copy is drawn; other pictures copy their pixels.
    int CopyTexture(const SceneImage* from, SceneImage* to, bool upload);
    // The image shows the JPEG preview file `path` (file-system encoding) of `pixelWidth` x `pixelHeight` px:
    // decoded when its page is drawn in the window, at the size drawn (see ImageStore).
    void SetPictureFile(SceneImage& image, const std::string& path, int pixelWidth, int pixelHeight);
    // Whether any of the page's frame lies in the window.
    bool IsPageInWindow(const LayoutPage& page) const;
    // The page's whole picture (cropped parts included) on screen, px.
    void PictureSizeOnScreen(const LayoutPage& page, float& width, float& height) const;
    void FreeTexture(SceneImage& image);
    int AddGlyphImage(const std::uint8_t* source, int width, int height, int channels);
    void BuildCurves(LayoutPage& page);
    int BuildAdjustedTexture(SceneImage& image, const LayoutPage& settings, bool invert);
    // Makes the textures of the sheet's pages whose upload was put off (with their adjustment and invert), and
    // decodes the picture files of its pages in the window that have none yet or are drawn larger than
    // decoded.
    void MakeSheetTextures(int sheet);
    // The adjusted pixels without the upload (what BuildAdjustedTexture shows).
    std::vector<std::uint8_t> AdjustedPixels(const SceneImage& image, const LayoutPage& settings, bool invert) const;
    void SetPageColorAdjustment(LayoutPage& page, const ColorAdjustmentSettings& settings);
    void SetSelectionColorAdjustment(const ColorAdjustmentSettings& settings);
    void ChangePageColorAdjustment(LayoutPage& page, const ColorAdjustmentSettings& settings, int unchanged);
    void ChangeSelectionColorAdjustment(const ColorAdjustmentSettings& settings, int unchanged);
    void ToggleSmoothing();

    // ---- drawing a frame (LayoutSceneRender.cpp) ----
    void Render();
    void DrawSheet(int sheet);
    void DrawPage(const LayoutPage& page, bool warn, bool outside, bool showInfo);
    void DrawFooter(
        const FooterSettings& footer, const CropMarkSettings& marks, float x, float y, float width, float height);
    void DrawControlStrips(const FooterSettings& footer, const ControlStrip& strip1, const ControlStrip& strip2,
        const CropMarkSettings& marks, float left, float top, float height, float available, bool pageStrips);
    void DrawCropMarks(const CropMarkSettings& marks, float x, float y, float w, float h);
    void DrawDragFeedback();
    // The current sheet's rectangle in window pixels, each value rounded.
    SceneRect SheetPixelRect() const;
    bool IsOutsidePrintable(const LayoutPage& page, bool footerRule) const;
    bool OverlapsOtherPage(const LayoutSheet& sheet, int index) const;

    // ---- bitmap font, grid and rulers (LayoutSceneFont.cpp) ----
    // Glyph slot of a character, -1 when the font has none.
    static int GlyphSlotFor(unsigned char c);
    // Draws (or only measures) one glyph; returns its advance.
    float DrawGlyph(float x, float y, float scale, int slot, bool draw);
    void DrawText(
        float x, float y, float scale, bool draw, float maxWidth, float& width, float& height, const std::string& text);
    void DrawVerticalText(float x, float y, float scale, float maxWidth, const std::string& text);
    // hAlign 0 left, 1 right, 2 centre; vAlign 0 below, 1 above, 2 centre.
    void DrawLabel(float x, float y, float scale, float maxWidth, const std::string& text, int hAlign, int vAlign,
        bool highlight, bool framed);
    void DrawOutlinedText(
        float x, float y, float scale, float maxWidth, const std::string& text, int hAlign, int vAlign);
    // Minor and major grid spacing in pixels.
    void GridSpacing(float& minor, float& major) const;
    void DrawGrid(float x0, float y0, float x1, float y1);
    struct RulerScale {
        double stepMm = 1; // label step
        double stepUnits = 1; // the same in the display unit
        int ticks = 10; // ticks per label
        int medium = 5;
        int half = 0;
    };
    RulerScale ChooseRulerScale() const;
    std::string RulerLabel(double units, bool top) const;
    void DrawRulers();

    // ---- the mouse (LayoutSceneMouse.cpp); positions in window pixels ----
    void OnMouseDown(float x, float y, int clicks);
    void OnMouseDrag(float x, float y);
    void OnMouseHover(float x, float y);
    void OnMouseUp(float x, float y);
    void DragHandle(LayoutPage& page, int index, float x, float y);
    void UpdateCursor();
    int HitTestRuler(ScenePoint pixel) const;
    int HitTestSheetBand(ScenePoint pixel) const;
    int HitTestGuide(ScenePoint pixel, int& index);
    int HitTestRectObject(ScenePoint pixel);
    int HitTestLineObject(ScenePoint pixel);
    void ClearLineDragMarks();
    int HitTestHandle(ScenePoint mm, float x, float y, float w, float h, bool selected);
    int HitTestPage(ScenePoint mm);
    // The topmost page of the current sheet containing the point, without touching the hit state.
    int HitTestPageQuiet(ScenePoint mm) const;
    std::string FormatGuideTooltip(float position, bool horizontal) const;
    void PlaceGuideTooltip(ScenePoint pixel, float position, bool horizontal);

    // Page access for callers that hold valid indices.
    LayoutPage& Page(int sheet, int index)
    {
        return sheets[static_cast<size_t>(sheet)].pages[static_cast<size_t>(index)];
    }
    const LayoutPage& Page(int sheet, int index) const
    {
        return sheets[static_cast<size_t>(sheet)].pages[static_cast<size_t>(index)];
    }
    bool IsValidPage(int sheet, int index) const
    {
        return sheet >= 0 && sheet < sheetCount && index >= 0 && index < sheets[static_cast<size_t>(sheet)].pageCount;
    }

    // ---- the state as others read it, and the few changes they make ----
    // Sheets and media.
    int SheetCount() const { return sheetCount; }
    int CurrentSheet() const { return currentSheet; }
    // The sheet of a valid index (below SheetCount()).
    const LayoutSheet& Sheet(int index) const { return sheets[static_cast<size_t>(index)]; }
    int ProductType() const { return productType; }
    float SheetWidth() const { return sheetWidth; }
    float SheetHeight() const { return sheetHeight; }
    float MarginLeft() const { return marginLeft; }
    float MarginTop() const { return marginTop; }
    float MarginRight() const { return marginRight; }
    float MarginBottom() const { return marginBottom; }
    bool UsesPrinterMedia() const { return usesPrinterMedia; }
    bool IsManualLayout() const { return isManualLayout; }
    // Whether a nesting layout's pages stay where the user put them (no automatic nesting).
    void SetManualLayout(bool manual) { isManualLayout = manual; }
    float NestingGapX() const { return nestingGapX; }
    float NestingGapY() const { return nestingGapY; }
    void SetNestingGaps(float horizontal, float vertical)
    {
        nestingGapX = horizontal;
        nestingGapY = vertical;
    }
    const CropMarkSettings& SheetCropMarks() const { return sheetCropMarks; }
    const FooterSettings& SheetFooter() const { return sheetFooter; }
    const ControlStrip& SheetStrip1() const { return sheetStrip1; }
    const ControlStrip& SheetStrip2() const { return sheetStrip2; }
    // The footer block drawn once per sheet (nesting layouts): its settings and both control strips.
    void SetSheetFooter(const FooterSettings& footer, const ControlStrip& strip1, const ControlStrip& strip2)
    {
        sheetFooter = footer;
        sheetStrip1 = strip1;
        sheetStrip2 = strip2;
    }
    const RectObjectList& RectObjects() const { return rectObjects; }
    const LineObjectList& LineObjects() const { return lineObjects; }
    int ClipboardCount() const { return clipboardCount; }
    const LayoutPage& ClipboardPage(int index) const { return clipboard[static_cast<size_t>(index)]; }
    // Strip and logo pictures of a valid index (below StripImageCount()); the loaders adjust their size.
    int StripImageCount() const { return stripImageCount; }
    StripImage& StripImageAt(int index) { return stripImages[static_cast<size_t>(index)]; }
    const StripImage& StripImageAt(int index) const { return stripImages[static_cast<size_t>(index)]; }
    const GLCapabilities& GLCaps() const { return glCaps; }

    // The visual aids.
    bool RulersShown() const { return showRulers; }
    bool GridShown() const { return showGrid; }
    bool GuidesShown() const { return showGuides; }
    bool GuidesLocked() const { return lockGuides; }
    bool SnapsToGuides() const { return snapToGuides; }
    bool SnapsToGrid() const { return snapToGrid; }
    bool SnapsToObjects() const { return snapToObjects; }
    bool PageFrameShown() const { return showPageFrame; }
    bool OverlapsShown() const { return showOverlaps; }
    bool PageMarginsShown() const { return showPageMargins; }
    bool CollectionInfoShown() const { return showCollectionInfo; }
    void SetGridShown(bool shown) { showGrid = shown; }
    void SetGuidesShown(bool shown) { showGuides = shown; }
    void SetGuidesLocked(bool locked) { lockGuides = locked; }
    void SetSnapToGuides(bool snap) { snapToGuides = snap; }
    void SetSnapToGrid(bool snap) { snapToGrid = snap; }
    void SetSnapToObjects(bool snap) { snapToObjects = snap; }
    void SetPageFrameShown(bool shown) { showPageFrame = shown; }
    void SetOverlapsShown(bool shown) { showOverlaps = shown; }
    void SetPageMarginsShown(bool shown) { showPageMargins = shown; }
    void SetCollectionInfoShown(bool shown) { showCollectionInfo = shown; }
    void SetCrosshairShown(bool shown) { showCrosshair = shown ? 1 : 0; }
    int RulerWidth() const { return rulerWidth; }
    int RulerHeight() const { return rulerHeight; }
    int DisplayUnit() const { return displayUnit; }
    int GridSpacingCode() const { return gridSpacingCode; }
    int GuideCount() const { return guideCount; }
    const Guide& GuideAt(int index) const { return guides[static_cast<size_t>(index)]; }
    void SetRulerColour(const float rgb[3]) { std::copy(rgb, rgb + 3, rulerColour); }
    // The canvas's clear colour; the viewport is set again on the next frame.
    void SetBackgroundColour(const float rgb[3])
    {
        std::copy(rgb, rgb + 3, backgroundColour);
        viewportSet = false;
    }

    // The view.
    float Zoom() const { return zoom; }
    float PixelsPerMm() const { return pixelsPerMm; }
    float WindowWidth() const { return windowWidth; }
    float WindowHeight() const { return windowHeight; }
    float ViewWidth() const { return viewWidth; }
    float ViewHeight() const { return viewHeight; }
    float OriginX() const { return originX; }
    float OriginY() const { return originY; }
    float ScrollX() const { return scrollX; }
    float ScrollY() const { return scrollY; }
    int FitMode() const { return fitMode; }
    // Room the canvas's scroll bar takes on an axis (1 the horizontal bar, 0 the vertical one), px.
    void SetScrollbarThickness(int axis, float thickness)
    {
        (axis == 1 ? scrollbarHeight : scrollbarWidth) = thickness;
    }
    // Whether the zoom moved since it was last shown; the present zoom counts as shown from here on.
    bool TakeZoomChange()
    {
        const bool changed = zoom != shownZoom;
        shownZoom = zoom;
        return changed;
    }
    void MarkZoomShown() { shownZoom = zoom; }
    // Whether the view asked for a new layout of the canvas (scroll bars) since the last ask; clears it.
    bool TakeViewDirty()
    {
        const bool dirty = viewDirty != 0;
        viewDirty = 0;
        return dirty;
    }
    void MarkViewDirty() { viewDirty = 1; }

    // The options.
    bool Animates() const { return animate; }
    int ToolMode() const { return toolMode; }
    bool IsLoading() const { return loading; }
    // While set, page edits of the loader raise no placement changes.
    void SetLoading(bool on) { loading = on; }
    void SetDeferPageTextures(bool defer) { deferPageTextures = defer; }
    // The control strip (1 or 2) the strip commands act on.
    void SetActiveStrip(int strip) { activeStrip = static_cast<std::uint8_t>(strip); }

    // The interaction record.
    int ActiveDragMode() const { return dragMode; }
    bool IsCropMode() const { return cropMode; }
    bool IsAnimating() const { return animating != 0; }
    bool IsZoomAnimating() const { return zoomAnimating != 0; }
    int LastCommand() const { return lastCommand; }
    void SetLastCommand(int code) { lastCommand = code; }
    void SetModifierKeys(bool ctrl, bool shift, bool alt)
    {
        ctrlDown = ctrlDown2 = ctrl;
        shiftDown = shift;
        altDown = alt;
    }
    bool IsAltDown() const { return altDown; }
    bool IsSpaceHeld() const { return spaceHeld; }
    // The pan key: held, the left button pans; released, a pan under way ends.
    void HoldPanKey() { spaceHeld = true; }
    void ReleasePanKey()
    {
        spaceHeld = false;
        if (dragMode == DragMode::Pan)
            dragMode = DragMode::None;
    }
    float MouseX() const { return mouseX; }
    float MouseY() const { return mouseY; }
    // The pointer's last place in the window (for the crosshair and the context menu), px.
    void SetPointer(float x, float y)
    {
        mouseX = x;
        mouseY = y;
    }
    // The pointer left the window: no crosshair and no drag end are drawn.
    void ForgetPointer()
    {
        mouseX = mouseY = -1;
        dragEndX = dragEndY = -1;
    }
    int WantedCursor() const { return cursorWanted; }
    // The cursor the scene wants, when it differs from the one shown last; the canvas shows it.
    bool TakeCursorChange(int& cursor)
    {
        if (cursorWanted == cursorShown)
            return false;
        cursor = cursorShown = cursorWanted;
        return true;
    }
    // What changed since the canvas last asked (SceneChange... flags).
    int ChangeFlags() const { return changeFlags; }
    void AddChangeFlags(int flags) { changeFlags |= flags; }
    int TakeChangeFlags()
    {
        const int flags = changeFlags;
        changeFlags = 0;
        return flags;
    }
    // Whether the layout changed since it was last loaded or saved.
    bool IsLayoutModified() const { return layoutModified != 0; }
    void MarkLayoutModified() { layoutModified = 1; }
    bool TakeLayoutModified()
    {
        const bool modified = layoutModified != 0;
        layoutModified = 0;
        return modified;
    }

private:
    friend struct SceneTestAccess;

    // ---- the engine's state ----
    std::uint8_t activeStrip = 0;
    int productType = 0;

    // The bitmap font.
    int glyphCount = 0;
    int glyphCapacity = 89;
    std::vector<SceneImage> glyphImages;

    // Control-strip and logo pictures.
    int stripImageCount = 0;
    int stripImageCapacity = 0;
    std::vector<StripImage> stripImages;

    // The media record.
    int sheetCount = 0;
    int sheetCapacity = 0;
    int currentSheet = 0;
    float sheetWidth = 297.0f, sheetHeight = 420.0f;
    float marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    bool isRoll = false;
    bool usesPrinterMedia = true;
    std::uint8_t sheetPrinterClass = 0;
    bool isNesting = false;
    bool isStepRepeat = false;
    bool isManualLayout = false;
    RectObjectList rectObjects;
    LineObjectList lineObjects;
    bool objectsModified = false;
    bool showInfoMargin = false;
    bool showPageMargins = true;
    bool showPageFrame = false;
    bool showOverlaps = true;
    bool showCollectionInfo = true;
    CropMarkSettings sheetCropMarks;
    FooterSettings sheetFooter;
    ControlStrip sheetStrip1, sheetStrip2;

    std::vector<LayoutSheet> sheets; // sheetCapacity slots, the first sheetCount in use

    // The visual aids.
    bool showRulers = false;
    bool showGrid = false;
    bool showGuides = true;
    bool lockGuides = false;
    bool snapToGuides = true;
    bool snapToGrid = false;
    bool snapToObjects = false;
    float nestingGapX = 3.0f, nestingGapY = 3.0f;
    int rulerWidth = 0, rulerHeight = 0;
    std::uint8_t displayUnit = 0;
    int gridSpacingCode = 0;
    float rulerOriginX = 0, rulerOriginY = 0;
    int guideCount = 0;
    int guideCapacity = 50;
    std::vector<Guide> guides;
    double rulerColour[3] = { 1.0, 1.0, 1.0 };

    // The view.
    bool viewReady = false;
    bool viewportSet = false;
    float windowWidth = 0, windowHeight = 0;
    float viewWidth = 0, viewHeight = 0;
    float scrollbarWidth = 0, scrollbarHeight = 0;
    float originX = 0, originY = 0;
    float scrollX = 0, scrollY = 0;
    float pixelsPerMm = 1.0f;
    float zoom = 1.0f;
    float shownZoom = 1.0f;
    float fitFactor = 1.0f;
    int fitMode = 0;
    float backgroundColour[3] = { 0.5f, 0.5f, 0.5f };

    // The options.
    bool showHandles = true;
    bool rulersEnabled = true;
    bool guideHitWithoutRulers = true;
    int toolMode = LayoutToolTransform;
    bool animate = false;
    bool smoothTextures = true;
    // While a job loads: page pictures keep their pixels, and each sheet's textures are made when the sheet
    // is first drawn, so a large collection does not wait for the textures of sheets nobody looks at.
    bool deferPageTextures = false;

    // The interaction record.
    int hitHandle = -1;
    bool hitInside = false;
    bool hitSelected = false;
    int rulerHit = -1;
    int sheetBandHit = -1;
    int guideHit = -1;
    int rectObjectHit = -1, lineObjectHit = -1;
    int dragIndex = -1;
    int dragMode = DragMode::None; // DragMode
    bool buttonDown = false;
    int lastCommand = -1;
    bool loading = false;
    bool cropMode = false;
    bool shiftDown = false, ctrlDown2 = false, altDown = false, ctrlDown = false, spaceHeld = false;
    std::uint8_t showCrosshair = 0;
    std::uint8_t layoutModified = 0;
    std::uint8_t viewDirty = 0;
    int cursorWanted = 0;
    int cursorShown = -1;
    int changeFlags = 0;
    int clipboardCount = 0;
    std::vector<LayoutPage> clipboard;
    float mouseX = -1, mouseY = -1;
    float dragEndX = -1, dragEndY = -1, pressX = -1, pressY = -1;
    float rotateCentreX = 0, rotateCentreY = 0, rotateGrabX = 0, rotateGrabY = 0;
    std::uint8_t zoomAnimating = 0, animating = 0;
    float tooltipX = 0, tooltipY = 0;
    std::string tooltipText;

    GLCapabilities glCaps;
    std::uint8_t deletingSheet = 0;

    // The value commands by family (LayoutSceneValues.cpp): each returns false for a code not of its family.
    using ValueFamily = bool (CLayoutScene::*)(int code, float value, int sheet);
    bool SetPageFlagValue(int code, float value, int sheet);
    bool SetSizeValue(int code, float value, int sheet);
    bool SetPositionValue(int code, float value, int sheet);
    bool SetCropMarkValue(int code, float value, int sheet);
    bool SetFooterValue(int code, float value, int sheet);
    void SetZoomAt(float value, float x, float y);
    void SetCropValue(int code, float value);
    // The pages a value command acts on: the working ones, the unlocked ones or all, on the command's sheet
    // range or on every sheet.
    enum class PageVisit { Working, Unlocked, All };
    template <typename Fn> void ForEachValuePage(PageVisit which, bool everySheet, int sheet, Fn&& action)
    {
        int first = 0, last = sheetCount;
        if (!everySheet)
            SheetRange(sheet, first, last);
        ForEachPage(first, last, [&](int s, int i, LayoutPage& p) {
            const bool chosen = which == PageVisit::All || (which == PageVisit::Unlocked && !p.locked)
                || (which == PageVisit::Working && IsWorking(p));
            if (chosen)
                action(s, i, p);
        });
    }

    void InitInteraction();
    void Redraw();
    int NormalizeSheet(int sheet) const;
    // First and one-past-last sheet of a command's sheet range (every sheet in nesting layouts).
    void SheetRange(int sheet, int& first, int& last) const;
    // The sheets a lookup names: every sheet for -1, else that one sheet (none when it does not exist).
    void SheetOrEvery(int sheet, int& first, int& last) const;
    // A working page is one the page commands act on: selected and not locked.
    static bool IsWorking(const LayoutPage& page) { return page.selected == 1 && page.locked == 0; }

    // Page visits: fn(sheet, index, page) for the pages of the sheets [first, last), sheet by sheet, each in
    // stacking order. `fn` must neither add nor remove pages: the loops that delete pages walk the stack
    // downwards on their own, as the indices above a removed page shift.
    template <typename Fn> void ForEachPage(int first, int last, Fn&& fn) { VisitPages(*this, first, last, fn); }
    template <typename Fn> void ForEachPage(int first, int last, Fn&& fn) const { VisitPages(*this, first, last, fn); }
    // The working pages of the sheets [first, last).
    template <typename Fn> void ForEachWorkingPageOfSheets(int first, int last, Fn&& fn)
    {
        ForEachPage(first, last, [&fn](int s, int i, LayoutPage& p) {
            if (IsWorking(p))
                fn(s, i, p);
        });
    }
    // The working pages of one sheet.
    template <typename Fn> void ForEachWorkingPage(int sheet, Fn&& fn)
    {
        ForEachWorkingPageOfSheets(sheet, sheet + 1, fn);
    }
    // The working pages of the sheets a command addresses (see SheetRange).
    template <typename Fn> void ForEachWorkingPageOfCommand(int sheet, Fn&& fn)
    {
        int first = 0, last = 0;
        SheetRange(sheet, first, last);
        ForEachWorkingPageOfSheets(first, last, fn);
    }
    // The selected pages of one sheet; with `unlockedOnly` the working ones.
    template <typename Fn> void ForEachSelectedPage(int sheet, bool unlockedOnly, Fn&& fn)
    {
        VisitSelectedPages(*this, sheet, unlockedOnly, fn);
    }
    template <typename Fn> void ForEachSelectedPage(int sheet, bool unlockedOnly, Fn&& fn) const
    {
        VisitSelectedPages(*this, sheet, unlockedOnly, fn);
    }
    // 0 no selected page has the flag, 1 all have it, 2 mixed (on the current sheet).
    int SelectionFlagState(bool unlockedOnly, std::uint8_t LayoutPageState::*flag) const;
    // Index of the lowest page of `sheet` that `match` picks, or -1 (also when the sheet does not exist).
    template <typename Match> int FirstPageWhere(int sheet, Match&& match) const
    {
        if (sheet < 0 || sheet >= sheetCount)
            return -1;
        const LayoutSheet& current = sheets[static_cast<size_t>(sheet)];
        for (int i = 0; i < current.pageCount; ++i)
            if (match(current.pages[static_cast<size_t>(i)]))
                return i;
        return -1;
    }
    // The lowest working / selected page of a sheet, or null.
    LayoutPage* FirstWorkingPage(int sheet);
    const LayoutPage* FirstSelectedPage(int sheet) const;
    // The loops behind the visits, shared by the const and the non-const scene.
    template <typename Scene, typename Fn> static void VisitPages(Scene& scene, int first, int last, Fn&& fn)
    {
        for (int s = first < 0 ? 0 : first; s < last && s < scene.sheetCount; ++s) {
            auto& current = scene.sheets[static_cast<size_t>(s)];
            for (int i = 0; i < current.pageCount; ++i)
                fn(s, i, current.pages[static_cast<size_t>(i)]);
        }
    }
    template <typename Scene, typename Fn>
    static void VisitSelectedPages(Scene& scene, int sheet, bool unlockedOnly, Fn&& fn)
    {
        VisitPages(scene, sheet, sheet + 1, [&](int s, int i, auto& p) {
            if (p.selected && !(unlockedOnly && p.locked))
                fn(s, i, p);
        });
    }

    // The smallest rectangle holding every frame added to it; `found` tells whether one was.
    struct FrameBounds {
        bool found = false;
        float left = 0, top = 0, right = 0, bottom = 0;
        void Add(float x, float y, float w, float h)
        {
            left = found ? std::min(left, x) : x;
            top = found ? std::min(top, y) : y;
            right = found ? std::max(right, x + w) : x + w;
            bottom = found ? std::max(bottom, y + h) : y + h;
            found = true;
        }
        void Add(const LayoutPage& p) { Add(p.x, p.y, p.width, p.height); }
    };

    LayoutPage NewPage() const;

    // Texture pixels of a picture (scaled to the power-of-two size unless `keepSize` allows its own); 0 or
    // the error of CreateTexture.
    int PrepareTexturePixels(const std::uint8_t* source, int width, int height, int channels, bool keepSize,
        std::vector<std::uint8_t>& pixels, int& texWidth, int& texHeight);
    // Decodes a file picture of the page for the frame to come when the page is in the window and the texture
    // is missing, smaller than drawn, or to be made again (uploadPending); failures mark the store.
    void DecodePagePicture(LayoutPage& page);

    // Frame steps (LayoutSceneRender.cpp).
    void DrawEmptyHint();
    void DrawSheetMarks(int sheet);
    void DrawGuides();
    void DrawGestureFeedback();
    void DrawSheetSlide();
    void DrawSelectionHandles(const LayoutPage& page, float X, float Y, float FW, float FH, bool warning, float alpha);
    void DrawCollectionInfo(const LayoutPage& page, float X, float Y, float FW, float FH);
    // The steps of drawing one page.
    struct PageDraw;
    PageDraw PageDrawGeometry(const LayoutPage& page) const;
    void SetVisibleTexCoords(const LayoutPage& page, PageDraw& draw) const;
    void SetPrintableCuts(PageDraw& draw) const;
    void TurnPageIntoPlace(const LayoutPage& page, const PageDraw& draw);
    void TurnPictureIntoFrame(const PageDraw& draw, int angle);
    void DrawPagePicture(const LayoutPage& page, const PageDraw& draw);
    void DrawPrintablePart(unsigned texture, const PageDraw& draw);
    void DrawEmptyPage(const PageDraw& draw);
    void DrawPageMarks(const LayoutPage& page, const PageDraw& draw, bool hasArea);
    void DrawPageFooter(const LayoutPage& page, const PageDraw& draw);
    void DrawPageStrips(const LayoutPage& page, const PageDraw& draw);
    void DrawPageFrame(const LayoutPage& page, const PageDraw& draw, bool warn, bool showInfo);
    void DrawPageOutline(const LayoutPage& page, const PageDraw& draw, bool warning, float frameAlpha);
    // Mouse steps (LayoutSceneMouse.cpp).
    static void SaveDragStart(LayoutPage& page);
    static void SavePendingCropStart(LayoutPage& page);
    void RotateSelectionTo(float x, float y);
    // The press by what it lands on.
    void OnDoubleClick(ScenePoint pixel);
    void PressOnObjects(ScenePoint pixel);
    bool PressOnViewAids(ScenePoint pixel);
    void PressOnPages(ScenePoint pixel);
    bool HandleResizes() const;
    void GrabHandle(LayoutPage& page, ScenePoint pixel);
    void BeginRotation(const LayoutPage& page, ScenePoint pixel);
    void PressToSelect(int index);
    void ToggleSelected(int index);
    void BeginCropRectangle(int index);
    bool DeselectOtherIndices(int index);
    void SelectOnly(int index);
    // The drag by drag mode.
    bool DragViewAid(ScenePoint pixel);
    void DragRulerOrigin(ScenePoint pixel);
    void DragNewGuide(ScenePoint pixel);
    void DragGuide(ScenePoint pixel);
    void DragLineObject(ScenePoint pixel);
    void DragPan(ScenePoint pixel);
    void DragSelection(ScenePoint pixel);
    void MoveSelectionOrPictures(ScenePoint pixel);
    void DragSelectBand(ScenePoint pixel);
    // The release by drag mode.
    bool ReleaseViewAid(ScenePoint pixel);
    void ReleaseRulerDrag(ScenePoint pixel);
    void AddGuide(bool horizontal, ScenePoint mm);
    void ReleaseGuide(ScenePoint pixel);
    void ReleaseBand(ScenePoint pixel);
    void CropToBand(ScenePoint pixel);
    void ZoomToBand(ScenePoint pixel);
    bool ReleaseZoomClick(ScenePoint pixel);
    void ReleaseHandle(ScenePoint pixel);
    void SettleRotation(LayoutPage& page, int index);
    void SettleResize(LayoutPage& page);
    void ReleaseCropHandle(ScenePoint pixel);
    void ReleaseSelection(ScenePoint pixel);
    // Whether a working page of the current sheet is away from where its drag started.
    bool WorkingPagesMoved();
    int GrowPages(LayoutSheet& sheet);

    // Command groups (LayoutSceneCommands.cpp).
    void ZoomAboutSelection(int code);
    void ZoomToSelection(int sheet);
    void SelectNeighbour(int sheet, int code);
    void CutOrCopy(int sheet, bool cut);
    void Paste(int sheet);
    void DeleteWorkingPages(int sheet);
    void CloneInPlace(int sheet, bool reset);
    void DeleteWithCopies(int sheet);
    void DeleteClonesOfSelection(int sheet);
    void RemoveSelectedClones(int sheet);
    void Restack(int sheet, int code);
    void Nudge(int sheet, int code);
    void ScrollView(int code);
    void ShowStripOnPages(int code);
    void SetCropMarkTypeOnPages(int type);
    bool ExecuteViewCommand(int code);
    bool ExecutePageCommand(int code, int sheet);
    // The page commands by family; each returns false for a code not of its family.
    bool ExecuteSheetCommand(int code, int sheet);
    bool ExecuteSelectionCommand(int code, int sheet);
    bool ExecuteTransformCommand(int code, int sheet);
    bool ExecuteObjectCommand(int code);

    // Placement command groups (LayoutScenePlacement.cpp).
    void AlignOnSheet(int code, int sheet);
    void AlignEdges(int code, int sheet);
    void Distribute(int code, int sheet);
    void ScaleCommand(int code, int sheet);
    void RotateCommand(int code, int sheet);
    void MinimalMediaCommand(int sheet);
    void MirrorCommand(int code, int sheet);
    void InvertCommand();
    void ResetCommand(int code, int sheet);
    void RemoveCrop(LayoutPage& page);
    void ApplyCroppingCommand();
    // Scale 1 for the picture, keeping the part of it that its crop shows.
    void ShowAtFullScale(LayoutPage& page) const;
    // Fits the picture side shown across (or down) the sheet to `length` mm, frame included.
    void FitAlong(LayoutPage& page, float length, bool across);
    // Records the page's frame, picture size and crop (or no crop) as the start of a crop change.
    static void SaveCropStart(LayoutPage& page, bool keepCrop);
    // Copies `record` into the new page slot as a fresh copy of its page, placed off the pages it would cover.
    void PlaceCopyOf(int sheet, int index, const LayoutPage& record);

    // Whether the colour adjustment commands change the page.
    bool IsColorAdjustable(const LayoutPage& page) const;
    // Zooms by `factor` about a window point; animated, in frames of `frameStep` (above 1 zooms in).
    void ZoomAt(ScenePoint pixel, float factor, float frameStep);
    // Draws the frames of a zoom towards `target`, each `frameStep` times the last, short of the target;
    // `keepInView` places the view after each step.
    void AnimateZoomTo(float target, float frameStep, const std::function<void()>& keepInView);

    std::shared_ptr<SceneGL> m_gl;
    std::function<void()> m_redraw;
    std::function<std::uint64_t()> m_tickSource;
};
