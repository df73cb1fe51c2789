/*
 * Hosts the layout scene in an OpenGL canvas: mouse, key and scroll bar events become scene calls,
 * and what they changed is carried back to the scroll bars, menus, job list, mediator and cursor.
 * ProcessSceneChanges is the hub of that way back; it consumes the scene's change flags, so a
 * handler calls it after the scene call whose effects it should spread. The scene is made on
 * demand by GetScene, because it needs a current GL context and so a window that is on screen;
 * until then the input handlers leave early. Drawing ends in Render, which expects a current
 * context and also starts and stops the animation timer.
 */
#include "preview/QELPreviewWindow.h"

#include "controls/BuiltinImageIds.h"
#include "controls/BuiltinImages.h"
#include "core/FrameTopics.h"
#include "core/Units.h"
#include "core/clTranslator.h"
#include "preview/LayoutScene.h"
#include "preview/MesaSceneGL.h"
#include "preview/PreviewMediatorLink.h"
#include "preview/PreviewMenuIds.h"
#include "preview/SceneCommandCodes.h"

#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>

namespace {

// Each tick draws one frame, so an animation gets at most 1000 / 20 = 50 frames a second.
constexpr int kAnimationInterval = 20; // ms
// The space the scene is told a shown bar takes; for a hidden bar it is told 0.
constexpr int kScrollBarThickness = 17;

// The list ends with 0; the depth size takes the 16 that follows it, the other two attributes
// stand alone. The array is static because the pointer is used after this function has returned.
const int* CanvasAttributes()
{
    static const int attributes[] = { WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, 0 };
    return attributes;
}

// The cursor table: picture and mask ids of the built-in cursor images, and the hot spot.
struct CursorSpec {
    int picture;
    int mask;
    int hotX, hotY;
};

// BuildCursors walks this table from top to bottom and ProcessSceneChanges picks a cursor by the
// index the scene reports, so the order is part of the contract with the scene: 0 is the arrow, 4
// the open hand.
const CursorSpec kCursors[] = {
    { BuiltinImageId::ArrowCursor, BuiltinImageId::ArrowCursorMask, 1, 1 },
    { BuiltinImageId::ZoomInCursor, BuiltinImageId::ZoomInCursorMask, 6, 6 },
    { BuiltinImageId::ZoomOutCursor, BuiltinImageId::ZoomOutCursorMask, 6, 6 },
    { BuiltinImageId::ZoomLimitCursor, BuiltinImageId::ZoomLimitCursorMask, 6, 6 },
    { BuiltinImageId::OpenHandCursor, BuiltinImageId::OpenHandCursorMask, 9, 8 },
    { BuiltinImageId::GrabbingHandCursor, BuiltinImageId::GrabbingHandCursorMask, 9, 8 },
    { BuiltinImageId::AddToSelectionCursor, BuiltinImageId::AddToSelectionCursorMask, 1, 1 },
    { BuiltinImageId::ArrowFrameCursor, BuiltinImageId::ArrowFrameCursorMask, 1, 1 },
    { BuiltinImageId::SizeWestEastCursor, BuiltinImageId::SizeWestEastCursorMask, 8, 6 },
    { BuiltinImageId::SizeNorthSouthCursor, BuiltinImageId::SizeNorthSouthCursorMask, 7, 7 },
    { BuiltinImageId::SizeNorthWestSouthEastCursor, BuiltinImageId::SizeNorthWestSouthEastCursorMask, 8, 7 },
    { BuiltinImageId::SizeNorthEastSouthWestCursor, BuiltinImageId::SizeNorthEastSouthWestCursorMask, 8, 7 },
    { BuiltinImageId::CropWestEastCursor, BuiltinImageId::CropWestEastCursorMask, 8, 6 },
    { BuiltinImageId::CropNorthSouthCursor, BuiltinImageId::CropNorthSouthCursorMask, 7, 7 },
    { BuiltinImageId::CropNorthWestSouthEastCursor, BuiltinImageId::CropNorthWestSouthEastCursorMask, 8, 7 },
    { BuiltinImageId::CropNorthEastSouthWestCursor, BuiltinImageId::CropNorthEastSouthWestCursorMask, 8, 7 },
    { BuiltinImageId::RotateCursor, BuiltinImageId::RotateCursorMask, 8, 7 },
    { BuiltinImageId::ThinCrossCursor, BuiltinImageId::ThinCrossCursorMask, 7, 7 },
    { BuiltinImageId::HorizontalLineCursor, BuiltinImageId::HorizontalLineCursorMask, 7, 7 },
    { BuiltinImageId::VerticalLineCursor, BuiltinImageId::VerticalLineCursorMask, 7, 7 },
    { BuiltinImageId::AwayFromLeftEdgeCursor, BuiltinImageId::AwayFromLeftEdgeCursorMask, 3, 7 },
    { BuiltinImageId::AwayFromRightEdgeCursor, BuiltinImageId::AwayFromRightEdgeCursorMask, 12, 7 },
    { BuiltinImageId::RemoveFromSelectionCursor, BuiltinImageId::RemoveFromSelectionCursorMask, 1, 1 },
    { BuiltinImageId::CropToolCursor, BuiltinImageId::CropToolCursorMask, 8, 8 },
};

// A cursor from a picture and a mask pasted into a 32 x 32 image; the mask's black pixels are transparent.
bool MakeCursor(const CursorSpec& spec, wxCursor& cursor)
{
    const wxImage picture = CursorBitmaps(spec.picture).ConvertToImage();
    const wxImage mask = CursorBitmaps(spec.mask).ConvertToImage();
    // On failure the caller's cursor stays as it was.
    if (!picture.IsOk() || !mask.IsOk())
        return false;
    wxImage image(32, 32);
    // The colour 1, 2, 3 stands for "transparent" here. The whole image starts with it, so
    // whatever the picture does not cover is already transparent.
    image.SetRGB(wxRect(0, 0, 32, 32), 1, 2, 3);
    image.Paste(picture, 0, 0);
    // Black mask pixels overwrite the picture with the transparent colour; the bounds keep a mask
    // larger than 32 x 32 from writing outside the image.
    for (int y = 0; y < std::min(32, mask.GetHeight()); ++y)
        for (int x = 0; x < std::min(32, mask.GetWidth()); ++x)
            if (mask.GetRed(x, y) == 0 && mask.GetGreen(x, y) == 0 && mask.GetBlue(x, y) == 0)
                image.SetRGB(x, y, 1, 2, 3);
    // Where the mask ends early, the rest is transparent too. With a 16 x 16 mask this loop clears
    // rows 16 to 31, and the next one clears columns 16 to 31.
    for (int y = mask.GetHeight(); y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.SetRGB(x, y, 1, 2, 3);
    for (int y = 0; y < 32; ++y)
        for (int x = mask.GetWidth(); x < 32; ++x)
            image.SetRGB(x, y, 1, 2, 3);
    image.SetMaskColour(1, 2, 3);
    // The hot spot travels as an image option, so both options have to be set before the cursor is
    // made from the image.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, spec.hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, spec.hotY);
    cursor = wxCursor(image);
    return cursor.IsOk();
}

// Takes the untranslated label; the translation happens here.
wxMenuItem* AppendCheck(wxMenu* menu, int id, const char* label)
{
    return menu->AppendCheckItem(id, Translate(label));
}

} // namespace

// The scroll styles are removed because the bars are separate windows beside the canvas. A resize
// repaints the whole canvas, and wxWANTS_CHARS lets keys such as Tab, Enter and the arrows reach
// the key handlers instead of dialog navigation.
QELPreviewWindow::QELPreviewWindow(
    wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const FrameTopicSet& frame)
    : wxGLCanvas(parent, id, CanvasAttributes(), pos, size,
        (style & ~(wxHSCROLL | wxVSCROLL)) | wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS, "GLCanvas")
    , m_frame(frame)
    , m_timer(this)
{
    // With this style and the empty erase handler below, the system paints no background before a
    // frame, which would show as flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The bars are children of the parent, not of the canvas, so they can lie next to it in the
    // sizer; the parent also destroys them.
    m_hBar = new wxScrollBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
    m_vBar = new wxScrollBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    // Placeholder values for the hidden bars; UpdateScrollbars sets the real ones before it shows
    // a bar.
    m_hBar->SetScrollbar(5, 50, 500, 50);
    m_vBar->SetScrollbar(5, 50, 500, 50);
    m_hBar->Hide();
    m_vBar->Hide();
    BuildCursors();
    BuildContextMenus();

    Bind(wxEVT_PAINT, &QELPreviewWindow::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &QELPreviewWindow::OnSize, this);
    Bind(wxEVT_TIMER, &QELPreviewWindow::OnTimer, this, m_timer.GetId());
    Bind(wxEVT_MOTION, &QELPreviewWindow::OnMouseMotion, this);
    Bind(wxEVT_LEFT_DOWN, &QELPreviewWindow::OnLeftDown, this);
    // A double click arrives as its own event in place of the second press, so it takes the same
    // path; OnLeftDown tells the two apart.
    Bind(wxEVT_LEFT_DCLICK, &QELPreviewWindow::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &QELPreviewWindow::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &QELPreviewWindow::OnRightDown, this);
    Bind(wxEVT_RIGHT_UP, &QELPreviewWindow::OnRightUp, this);
    Bind(wxEVT_MOUSEWHEEL, &QELPreviewWindow::OnMouseWheel, this);
    Bind(wxEVT_ENTER_WINDOW, &QELPreviewWindow::OnEnterWindow, this);
    Bind(wxEVT_LEAVE_WINDOW, &QELPreviewWindow::OnLeaveWindow, this);
    Bind(wxEVT_KEY_DOWN, &QELPreviewWindow::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &QELPreviewWindow::OnKeyUp, this);
    // The bars are siblings of the canvas and their events would not travel to it, so the handler
    // is bound on the bars themselves.
    for (wxScrollBar* bar : { m_hBar, m_vBar })
        for (const auto type : { wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
                 wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE })
            bar->Bind(type, &QELPreviewWindow::OnScroll, this);
}

QELPreviewWindow::~QELPreviewWindow()
{
    // No tick may ask for a frame while the scene is being taken down.
    m_timer.Stop();
    // The scene frees its textures through the context, which must still be current then.
    if (m_scene && MakeCurrent())
        m_scene.reset();
}

// Returns a 2 x 2 grid for the caller to install: canvas and vertical bar above, horizontal bar
// and an empty corner below. Only the canvas cell grows, and a hidden bar takes no room, so the
// canvas then fills its space.
wxSizer* QELPreviewWindow::CreateScrollBarSizer()
{
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    grid->AddGrowableCol(0);
    grid->AddGrowableRow(0);
    grid->Add(this, 1, wxEXPAND);
    grid->Add(m_vBar, 0, wxEXPAND);
    grid->Add(m_hBar, 0, wxEXPAND);
    grid->AddSpacer(0);
    return grid;
}

void QELPreviewWindow::BuildCursors()
{
    for (const CursorSpec& spec : kCursors) {
        wxCursor cursor;
        if (MakeCursor(spec, cursor))
            m_cursors.push_back(cursor);
    }
}

// Builds both menus once. A submenu belongs to the menu it is appended to, so only the two top
// menus are held by smart pointers. "Fit to" and "Use Page" start out empty; ShowContextMenu has
// the latter updated before each popup of the page menu.
void QELPreviewWindow::BuildContextMenus()
{
    m_pageMenu = std::make_unique<wxMenu>();
    auto* scale = new wxMenu;
    AppendCheck(scale, LayoutItem::NoScaling, "No Scaling");
    scale->AppendSeparator();
    AppendCheck(scale, LayoutItem::FitToMediaSize, "Fit to Media Size");
    AppendCheck(scale, LayoutItem::FitToMediaWidth, "Fit to Media Width");
    AppendCheck(scale, LayoutItem::FitToMediaHeight, "Fit to Media Height");
    scale->Append(LayoutItem::FitToSubmenu, Translate("Fit to"), new wxMenu);
    scale->AppendSeparator();
    const char* percents[] = { "10%", "25%", "50%", "75%", "100%", "125%", "150%", "200%", "500%" };
    // Needs the ids from Scale10 to Scale500 to run without a gap in the order of the labels:
    // "100%" has index 4 and must give Scale100.
    for (int i = 0; i < 9; ++i)
        AppendCheck(scale, LayoutItem::Scale10 + i, percents[i]);
    scale->AppendSeparator();
    AppendCheck(scale, LayoutItem::Proportional, "Proportional");
    m_pageMenu->Append(kSubmenuItemId, Translate("Scale"), scale);

    auto* rotate = new wxMenu;
    AppendCheck(rotate, LayoutItem::NoRotation, "No Rotation");
    rotate->AppendSeparator();
    AppendCheck(rotate, LayoutItem::Rotate90, "90 Degrees");
    AppendCheck(rotate, LayoutItem::Rotate180, "180 Degrees");
    AppendCheck(rotate, LayoutItem::Rotate270, "270 Degrees");
    AppendCheck(rotate, LayoutItem::MinimalMediaConsumption, "Minimal media consumption");
    rotate->AppendSeparator();
    AppendCheck(rotate, LayoutItem::MirrorHorizontally, "Mirror Horizontally");
    AppendCheck(rotate, LayoutItem::MirrorVertically, "Mirror Vertically");
    m_pageMenu->Append(kSubmenuItemId, Translate("Rotate"), rotate);

    auto* align = new wxMenu;
    AppendCheck(align, LayoutItem::AlignLeft, "Left");
    AppendCheck(align, LayoutItem::AlignCenterHorizontally, "Center horizontally");
    AppendCheck(align, LayoutItem::AlignRight, "Right");
    align->AppendSeparator();
    AppendCheck(align, LayoutItem::AlignTop, "Top");
    AppendCheck(align, LayoutItem::AlignCenterVertically, "Center vertically");
    AppendCheck(align, LayoutItem::AlignBottom, "Bottom");
    m_pageMenu->Append(kSubmenuItemId, Translate("Align"), align);
    m_pageMenu->AppendSeparator();
    m_pageMenu->Append(LayoutItem::Clone, Translate("Clone") + "\tCTRL-ALT-C");
    m_pageMenu->Append(LayoutItem::RemoveClone, Translate("Remove Clone"));
    m_pageMenu->Append(LayoutItem::UsePageSubmenu, Translate("Use Page"), new wxMenu);
    m_pageMenu->AppendSeparator();

    auto* order = new wxMenu;
    order->Append(LayoutItem::SendToBack, Translate("Send to Back"));
    order->Append(LayoutItem::SendBackward, Translate("Send Backward"));
    order->Append(LayoutItem::BringForward, Translate("Bring Forward"));
    order->Append(LayoutItem::BringToFront, Translate("Bring to Front"));
    m_pageMenu->Append(kSubmenuItemId, Translate("Order"), order);
    // The order matches the ids of both edge groups, so one list of labels serves them.
    const char* edges[]
        = { "Upper Edges", "Vertical Centers", "Lower Edges", "Left Edges", "Horizontal Centers", "Right Edges" };
    // The first pass makes the align menu, the second the distribute menu. In the second, index 3
    // gives 6094 + 3 = 6097, DistributeLeftEdges.
    for (const int first : { LayoutItem::AlignUpperEdges, LayoutItem::DistributeUpperEdges }) {
        auto* menu = new wxMenu;
        for (int i = 0; i < 6; ++i) {
            // Parts the three entries that work vertically from the three that work horizontally.
            if (i == 3)
                menu->AppendSeparator();
            menu->Append(first + i, Translate(edges[i]));
        }
        m_pageMenu->Append(
            kSubmenuItemId, Translate(first == LayoutItem::AlignUpperEdges ? "Align Edges" : "Distribute Edges"), menu);
    }
    m_pageMenu->AppendSeparator();
    m_pageMenu->Append(LayoutItem::ResetPage, Translate("Reset Page"));

    m_cropMenu = std::make_unique<wxMenu>();
    m_cropMenu->Append(CropMenu::ApplyCropping, Translate("Apply Cropping"));
    m_cropMenu->Append(CropMenu::CancelCropping, Translate("Cancel Cropping"));
}

// Called by GetScene once the scene is stored and the context is current. It adds 84 colour and
// alpha pairs: 82 fixed ones and two hints in the user's language. Another language swaps the hint
// pictures but not their number.
void QELPreviewWindow::BuildOverlayTextures()
{
    using namespace BuiltinImageId;
    const auto add = [this](int colour, int alpha) { AddGlyphFromBitmaps(colour, alpha); };
    // These glyphs share one white colour picture; the shape of each comes from its alpha picture.
    const auto addGlyphs = [&add](int first, int count) {
        for (int id = first; id < first + count; ++id)
            add(WhiteGlyph, id);
    };
    add(Lock, LockMask);
    add(StripTexture, StripTextureAlpha);
    addGlyphs(DigitGlyphs, 16);
    add(WideWhiteGlyph, PercentGlyph);
    addGlyphs(LowerCaseGlyphs, 27);
    addGlyphs(UpperCaseGlyphs, 22);
    add(WideWhiteGlyph, WideWGlyph);
    addGlyphs(XyzGlyphs, 3);
    // Each control symbol is drawn twice; the second picture of each is taken.
    for (int symbol = 0; symbol < 6; ++symbol)
        add(WhiteGlyph, ControlSymbolGlyphs + 2 * symbol + 1);
    addGlyphs(SymbolGlyphs, 4);
    FrameEnvironment* environment = m_frame.environment;
    // The numbers are Windows language ids, 1033 being US English, which also serves when there is
    // no environment. They are compared exactly, so a regional variant such as 2055 (Swiss German)
    // gets the English hints.
    const int language = environment ? environment->GetLanguage() : 1033;
    HintLanguage hints = HintEnglish;
    switch (language) {
    case 1028:
        hints = HintChineseTraditional;
        break;
    case 1031:
        hints = HintGerman;
        break;
    case 1036:
        hints = HintFrench;
        break;
    case 1040:
        hints = HintItalian;
        break;
    case 1041:
        hints = HintJapanese;
        break;
    case 1042:
        hints = HintKorean;
        break;
    case 2052:
        hints = HintChineseSimplified;
        break;
    case 3082:
        hints = HintSpanish;
        break;
    default:
        break;
    }
    // The alpha picture of a hint has the id right after its colour picture.
    add(Hint(NoJobSelectedHints, hints), Hint(NoJobSelectedHints, hints) + 1);
    add(Hint(LoadingPreviewHints, hints), Hint(LoadingPreviewHints, hints) + 1);
}

void QELPreviewWindow::SetProgramFolder(const wxString& folder)
{
    m_programFolder = folder;
    // An empty folder stays empty; a lone "/" would turn it into the root folder.
    if (!m_programFolder.empty() && !m_programFolder.EndsWith("/"))
        m_programFolder += "/";
}

// Has to succeed before any GL work. It fails while the window is not on screen, since a context
// can only be made current on a shown window; the context itself is made at the first call that
// gets past that test.
bool QELPreviewWindow::MakeCurrent()
{
    if (!IsShownOnScreen())
        return false;
    if (!m_context)
        m_context = std::make_unique<wxGLContext>(this);
    return m_context->IsOK() && SetCurrent(*m_context);
}

// Returns the scene and makes it at the first call that finds the window on screen. Before that
// the result is null, so callers have to check it.
CLayoutScene* QELPreviewWindow::GetScene()
{
    if (m_scene)
        return m_scene.get();
    if (!MakeCurrent())
        return nullptr;
    // A window can have a client area of zero; the scene is given at least 1 x 1.
    const wxSize size = GetClientSize();
    m_scene = std::make_unique<CLayoutScene>(static_cast<float>(std::max(size.x, 1)),
        static_cast<float>(std::max(size.y, 1)), std::make_shared<MesaSceneGL>(), m_frame.theme);
    // The members keep these settings while there is no scene to hold them, so a new scene
    // receives them here.
    m_scene->SetUnit(m_unit);
    m_scene->SetBackgroundColour(m_background);
    m_scene->SetRulerColour(m_themeColour);
    // The synchronous animations (only while the animation switch is on) draw each frame at once; every
    // other redraw request joins the one repaint of the event.
    m_scene->SetRedrawHandler([this]() {
        if (m_scene->Animates() && MakeCurrent())
            Render();
        else
            Refresh(false);
    });
    // Comes after the assignment of m_scene, as the steps from here on work on the finished scene.
    BuildOverlayTextures();
    m_scene->ApplyViewport();
    UpdateScrollbars();
    return m_scene.get();
}

// Draws one frame into the back buffer and swaps it to the front. The caller has made the context
// current.
void QELPreviewWindow::Render()
{
    if (!m_scene)
        return;
    m_scene->Render();
    SwapBuffers();
    ++m_frames;
    // The timer follows the scene: the frame that finds an animation starts it, and the first
    // frame after the animation's end stops it. m_timerRunning keeps the frames in between from
    // restarting it and so pushing the next tick back.
    if (m_scene->IsAnimating() && !m_timerRunning) {
        m_timer.Start(kAnimationInterval);
        m_timerRunning = true;
    } else if (!m_scene->IsAnimating() && m_timerRunning) {
        m_timer.Stop();
        m_timerRunning = false;
    }
}

// Draws without waiting for a paint event, and makes the scene if it can. Unlike DrawFrame it does
// not look at the window size.
void QELPreviewWindow::DrawNow()
{
    if (GetScene() && MakeCurrent())
        Render();
}

void QELPreviewWindow::OnPaint(wxPaintEvent&)
{
    // A paint handler has to create this object even when it draws nothing; otherwise Windows
    // regards the area as still unpainted and keeps sending paint events.
    wxPaintDC dc(this);
    if (!m_scene && DeferFirstDraw())
        return;
    DrawFrame();
}

// The first frame makes the GL context and has the driver build its drawing pipeline, the slowest step of the
// window's first show. Left to the next turn of the event loop, it no longer holds the rest of the window (the job
// list above all), which is painted in the same pass; the canvas shows its frame a moment later. A scene asked for
// before then (a job selected) is made at once and drawn by that turn as well.
bool QELPreviewWindow::DeferFirstDraw()
{
    // Set by the queued turn even if no frame came out of it, for instance because the window was
    // hidden; later paints then draw directly.
    if (m_firstDrawDone)
        return false;
    // Several paints may come before the queued turn runs; only the first one queues it.
    if (!m_firstDrawQueued) {
        m_firstDrawQueued = true;
        CallAfter([this] {
            m_firstDrawDone = true;
            DrawFrame();
        });
    }
    return true;
}

void QELPreviewWindow::DrawFrame()
{
    CLayoutScene* scene = GetScene();
    if (!scene || !MakeCurrent())
        return;
    const wxSize size = GetClientSize();
    // UpdateScrollbars may show or hide a bar and thereby change the canvas size. It passes the
    // new size to the scene itself, so the viewport is applied after it.
    if (scene->SetWindowSize(static_cast<float>(std::max(size.x, 1)), static_cast<float>(std::max(size.y, 1))))
        UpdateScrollbars();
    scene->ApplyViewport();
    Render();
}

void QELPreviewWindow::OnTimer(wxTimerEvent&)
{
    // Render also stops the timer once the animation is over, so a tick needs no test of its own.
    if (m_scene && MakeCurrent())
        Render();
}

void QELPreviewWindow::OnSize(wxSizeEvent& event)
{
    // Only asks for a repaint; DrawFrame reads the new size when that paint arrives, so a series
    // of size events costs no extra frames.
    if (IsShownOnScreen())
        Refresh(false);
    event.Skip();
}

// Brings both bars in line with the scene, lays the parent out again if a bar came or went, and
// tells the scene the canvas size that results. Without sheets both bars are hidden.
void QELPreviewWindow::UpdateScrollbars()
{
    if (!m_scene)
        return;
    CLayoutScene& scene = *m_scene;
    // Remembered to find out at the end whether the layout has to change.
    const bool hadH = m_hBar->IsShown(), hadV = m_vBar->IsShown();
    if (scene.SheetCount() > 0) {
        // Axis 1 is the horizontal bar, axis 0 the vertical one. The horizontal thickness is set
        // before the vertical geometry is asked for.
        for (const int axis : { 1, 0 }) {
            wxScrollBar* bar = axis == 1 ? m_hBar : m_vBar;
            int range = 0, thumb = 0, position = 0;
            scene.GetScrollGeometry(axis, range, thumb, position);
            // A bar is needed only when the visible part is smaller than the whole.
            if (thumb < range) {
                // With a range of 1000 and a thumb of 400 the last position is 600, so 700 is cut
                // to 600. The thumb also serves as the page size.
                bar->SetScrollbar(std::clamp(position, 0, std::max(range - thumb, 0)), thumb, range, thumb, true);
                bar->Show();
                scene.SetScrollbarThickness(axis, kScrollBarThickness);
            } else if (bar->IsShown()) {
                bar->Hide();
                scene.SetScrollbarThickness(axis, 0);
            }
        }
    } else {
        m_hBar->Hide();
        m_vBar->Hide();
        scene.SetScrollbarThickness(1, 0);
        scene.SetScrollbarThickness(0, 0);
    }
    // The parent is laid out only when the visibility of a bar changed, not at every scroll or
    // zoom.
    if (hadH != m_hBar->IsShown() || hadV != m_vBar->IsShown()) {
        if (wxWindow* parent = GetParent())
            parent->Layout();
    }
    // Has to be read after the layout, which may just have resized the canvas.
    const wxSize size = GetClientSize();
    scene.SetWindowSize(static_cast<float>(std::max(size.x, 1)), static_cast<float>(std::max(size.y, 1)));
}

// Spreads what the scene changed, in a fixed order: extent and scroll bars, menus and job list,
// mediator, settings of the other sheets, cursor, repaint. The flags are only read at the start
// and are cleared after the handling.
void QELPreviewWindow::ProcessSceneChanges()
{
    if (!m_scene)
        return;
    CLayoutScene& scene = *m_scene;
    const int flags = scene.ChangeFlags();
    if (flags != 0) {
        // A changed extent needs the roll length fitted before the bars are computed; a changed
        // view needs the bars alone.
        if (flags & SceneChangeExtent) {
            scene.FitRollLength();
            UpdateScrollbars();
        } else if (flags & SceneChangeView) {
            UpdateScrollbars();
        }
        if (flags & kSceneChangePlacement)
            scene.MarkLayoutModified();
        if (m_frame.menus && (flags & (SceneChangeSelection | SceneChangeClipboard))) {
            m_frame.menus->UpdateLayoutMenuStates();
            m_frame.menus->UpdateScaleMenuChecks();
            m_frame.menus->UpdateZoomMenuStates();
            // The argument is true only for a nesting layout that is arranged by hand.
            if (m_frame.jobList)
                m_frame.jobList->CommitJobListSelection(scene.IsNestingLayout() && scene.IsManualLayout());
        }
        if ((flags & SceneChangeNotify) && m_pMediator) {
            // On a collection sheet each of these codes is followed by NestingChanged.
            const auto tell = [&](int code) {
                m_pMediator->OnPreviewCommand(code);
                if (scene.IsNestingLayout())
                    m_pMediator->OnPreviewCommand(PreviewNotice::NestingChanged);
            };
            if (flags & (SceneChangeScaleMode | SceneChangeCrop))
                tell(PreviewNotice::ScaleOrCropChanged);
            if (flags & SceneChangeRotation) {
                // The start value -1 matches no rotation, so nothing is sent if the scene leaves
                // it untouched. Otherwise the quarter turns are added to the first id: 270 gives
                // 6120 + 3 = 6123, Rotate270.
                int rotation = -1, minimal = 0;
                scene.GetSelectionRotation(rotation, minimal);
                if (rotation == 0 || rotation == 90 || rotation == 180 || rotation == 270)
                    tell(LayoutItem::NoRotation + rotation / 90);
            }
            if (flags & (SceneChangeSize | SceneChangeScale))
                tell(PreviewNotice::SizeChanged);
            if (flags & (SceneChangeSelection | SceneChangePosition))
                tell(PreviewNotice::PlacementChanged);
            // Sent last and without the extra nesting code, whichever of the codes above went out.
            m_pMediator->OnPreviewCommand(scene.LastCommand());
        }
        // Waits until no drag is in progress, so the page is not rearranged under the pointer. The
        // mediator hears of it only if the scene reports that it applied the setting again.
        if (scene.ActiveDragMode() == DragMode::None && (flags & kSceneChangeGeometry) && m_pMediator
            && scene.ReapplyMinimalMedia())
            m_pMediator->OnPreviewCommand(LayoutItem::MinimalMediaConsumption);
        // In a job with one page on each sheet, the settings of the current page are passed to the
        // others. With five sheets and sheet 2 current, the pages on sheets 0, 1, 3 and 4 take
        // them over.
        if ((flags & SceneChangePageSettings) && scene.IsSingleJobLayout() && scene.SheetCount() > 1
            && scene.CurrentSheet() >= 0 && scene.CurrentSheet() < scene.SheetCount()
            && scene.Sheet(scene.CurrentSheet()).pageCount == 1) {
            // A copy, so the source does not depend on the scene's pages while those are written.
            const LayoutPage source = scene.Page(scene.CurrentSheet(), 0);
            for (int s = 0; s < scene.SheetCount(); ++s)
                if (s != scene.CurrentSheet() && scene.Sheet(s).pageCount == 1)
                    scene.CopyPageSettings(source, scene.Page(s, 0));
        }
    }
    // What the handling above raised (a roll's new length, the minimal media) belongs to this round.
    scene.TakeChangeFlags();
    if (scene.TakeZoomChange())
        UpdateScrollbars();
    if (scene.TakeViewDirty())
        UpdateScrollbars();
    if (int index = 0; scene.TakeCursorChange(index)) {
        // An index outside the table falls back to the standard cursor.
        if (index >= 0 && index < static_cast<int>(m_cursors.size()))
            SetCursor(m_cursors[static_cast<size_t>(index)]);
        else
            SetCursor(*wxSTANDARD_CURSOR);
    }
    // Each round ends in a repaint request, also when no flag was set; requests made before the
    // next paint merge into one.
    Refresh(false);
}

// ---- the mouse ----

void QELPreviewWindow::ReadPointer(const wxMouseEvent& event, float& x, float& y)
{
    wxPoint position = event.GetPosition();
    // An event that started in another window has that window's coordinates; they are converted by
    // way of the screen. The modifier keys are copied below, so the scene knows them before the
    // mouse call that follows.
    if (auto* source = dynamic_cast<wxWindow*>(event.GetEventObject()); source && source != this)
        position = ScreenToClient(source->ClientToScreen(position));
    x = static_cast<float>(position.x);
    y = static_cast<float>(position.y);
    CopyModifiers(event.ControlDown(), event.ShiftDown(), event.AltDown());
}

void QELPreviewWindow::CopyModifiers(bool ctrl, bool shift, bool alt)
{
    if (!m_scene)
        return;
    m_scene->SetModifierKeys(ctrl, shift, alt);
}

void QELPreviewWindow::OnLeftDown(wxMouseEvent& event)
{
    if (!m_scene)
        return;
    float x = 0, y = 0;
    ReadPointer(event, x, y);
    // Key events go to the focused window, so without this the shortcuts would not work after a
    // click on the canvas.
    if (!HasFocus())
        SetFocus();
    // Records that the press began here; drags and releases without such a press are not passed
    // on.
    m_leftPressed = true;
    m_scene->OnMouseDown(x, y, event.ButtonDClick() ? 2 : 1);
    ProcessSceneChanges();
}

void QELPreviewWindow::OnLeftUp(wxMouseEvent& event)
{
    if (!m_scene || !m_leftPressed)
        return;
    float x = 0, y = 0;
    ReadPointer(event, x, y);
    // Cleared before the scene call, so the press counts as finished by the time its effects are
    // spread.
    m_leftPressed = false;
    m_scene->OnMouseUp(x, y);
    ProcessSceneChanges();
}

void QELPreviewWindow::OnMouseMotion(wxMouseEvent& event)
{
    if (!m_scene)
        return;
    float x = 0, y = 0;
    ReadPointer(event, x, y);
    if (event.Dragging() || event.ButtonIsDown(wxMOUSE_BTN_ANY)) {
        // A button is held, but the press was not a left press on this canvas, so it is not a drag
        // of the scene's.
        if (!m_leftPressed)
            return;
        m_scene->OnMouseDrag(x, y);
    } else if (m_scene->ActiveDragMode() == DragMode::None) {
        m_scene->OnMouseHover(x, y);
    } else {
        // No button is down although the scene is still dragging: the release went to another
        // window. The drag is ended here, at the current position.
        m_leftPressed = false;
        m_scene->OnMouseUp(x, y);
    }
    ProcessSceneChanges();
}

void QELPreviewWindow::OnRightUp(wxMouseEvent&)
{
    if (m_scene)
        ProcessSceneChanges();
}

void QELPreviewWindow::OnRightDown(wxMouseEvent& event)
{
    if (!m_scene)
        return;
    float x = 0, y = 0;
    ReadPointer(event, x, y);
    // Changes still pending are spread first, so the menu is prepared from the current state.
    ProcessSceneChanges();
    ShowContextMenu(x, y);
}

// Needs an existing scene. The crop menu goes before all else; the page menu appears only over a
// page, and an empty area gets no menu.
void QELPreviewWindow::ShowContextMenu(float x, float y)
{
    CLayoutScene& scene = *m_scene;
    wxMenu* menu = nullptr;
    if (scene.IsCropMode()) {
        menu = m_cropMenu.get();
    } else if (scene.ToolMode() == LayoutToolObjects) {
        return; // no menus for the objects
    } else if (scene.SheetCount() > 0) {
        const int index = scene.HitTestPage(scene.WindowToSheet(ScenePoint { x, y }));
        if (index >= 0) {
            menu = m_pageMenu.get();
            LayoutPage& page = scene.Page(scene.CurrentSheet(), index);
            // A right click on an unselected page makes it the only selection, while one on a
            // selected page keeps the whole selection, so the menu can act on several pages.
            // Locked and unselectable pages leave the selection alone.
            if (page.selectable && !page.locked && !page.selected) {
                scene.DeselectAll();
                page.selected = 1;
            }
            if (FrameJobListLink* jobList = m_frame.jobList)
                jobList->CommitJobListSelection(scene.IsNestingLayout() && scene.IsManualLayout());
        }
    }
    if (!menu)
        return;
    FrameMenuStates* menus = m_frame.menus;
    // Done after the selection may have changed above, because the states depend on it.
    if (menu != m_cropMenu.get() && menus) {
        menus->UpdateLayoutMenuStates();
        menus->UpdateScaleMenuChecks();
    }
    if (menu == m_pageMenu.get())
        UpdateUsePageMenu(menu);
    scene.SetPointer(x, y);
    scene.MarkViewDirty();
    Refresh(false);
    PopupMenu(menu, static_cast<int>(x), static_cast<int>(y));
}

void QELPreviewWindow::OnMouseWheel(wxMouseEvent& event)
{
    if (!m_scene)
        return;
    const bool forward = event.GetWheelRotation() > 0;
    // The Alt state is the one last copied to the scene, as this handler copies no modifiers. With
    // Alt, turning the wheel forward zooms out and backward zooms in, one step for each event.
    if (m_scene->IsAltDown()) {
        RunCommand(forward ? SceneCmdZoomOutStep : SceneCmdZoomInStep);
        return;
    }
    // Scrolling is no command of the user's: the last command stays what it was.
    const int lastCommand = m_scene->LastCommand();
    m_scene->ExecuteCommand(SceneCommand { forward ? SceneCmdScrollUp : SceneCmdScrollDown, -1, -1, -1 });
    m_scene->SetLastCommand(lastCommand);
    ProcessSceneChanges();
}

void QELPreviewWindow::OnEnterWindow(wxMouseEvent& event)
{
    event.Skip();
    if (!m_scene)
        return;
    // The release of a key goes to the focused window. A pan key let go elsewhere would otherwise
    // still count as held.
    m_scene->ReleasePanKey();
}

void QELPreviewWindow::OnLeaveWindow(wxMouseEvent& event)
{
    event.Skip();
    if (!m_scene)
        return;
    m_scene->ForgetPointer();
    Refresh(false);
}

// ---- keys ----

// A key the preview has no use for goes on to the frame: the menu shortcuts (F1, Ctrl+O, Ctrl+PgUp, ...) work
// wherever the keyboard focus is.
void QELPreviewWindow::OnKeyDown(wxKeyEvent& event)
{
    if (!m_scene) {
        event.Skip();
        return;
    }
    CLayoutScene& scene = *m_scene;
    // The scene has to know the modifiers first, because the cursor may depend on them; the round
    // below then sets it.
    CopyModifiers(event.ControlDown(), event.ShiftDown(), event.AltDown());
    scene.UpdateCursor();
    ProcessSceneChanges();
    const int key = event.GetKeyCode();
    if (key == WXK_SPACE || (key == WXK_TAB && event.AltDown())) {
        // The pan key, also while it repeats.
        if (!scene.IsSpaceHeld()) {
            scene.HoldPanKey();
            scene.UpdateCursor();
            ProcessSceneChanges();
        }
        return;
    }
    // A key that was used is not skipped, so the frame does not act on it a second time.
    if (HandleKeyCommand(event))
        return;
    ProcessSceneChanges();
    event.Skip();
}

// Runs the command that belongs to a key and returns true if the key is used up; false sends it on
// to the frame. Within the Ctrl block the order of the tests matters, since the first match wins.
bool QELPreviewWindow::HandleKeyCommand(const wxKeyEvent& event)
{
    CLayoutScene& scene = *m_scene;
    const int key = event.GetKeyCode();
    const bool ctrl = event.ControlDown(), alt = event.AltDown(), shift = event.ShiftDown();
    // Copy, cut, paste and delete are taken only in these layouts; elsewhere the keys go on to the
    // frame.
    const bool nesting = scene.IsNestingLayout() || scene.IsStepRepeatLayout();
    const auto run = [this](int code) {
        RunCommand(code);
        return true;
    };
    // Letters are compared in upper case only: 'c' becomes 'C', other keys stay as they are.
    const int upper = (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
    // Tested before Ctrl+C, which ignores Alt and would take the key in a nesting layout. The key
    // counts as used even without a preview link.
    if (ctrl && alt && upper == 'C') {
        if (FramePreviewLink* preview = m_frame.preview)
            preview->ShowCloneDialog();
        return true;
    }
    if (ctrl) {
        if (nesting && upper == 'C')
            return run(SceneCmdCopy);
        if (nesting && upper == 'X')
            return run(SceneCmdCut);
        if (nesting && upper == 'V')
            return run(SceneCmdPaste);
        if (nesting && key == WXK_DELETE)
            return run(SceneCmdDelete);
        if (upper == 'A')
            return run(SceneCmdSelectAll);
        if (key == '+' || key == '=' || key == WXK_ADD || key == WXK_NUMPAD_ADD)
            return run(alt ? SceneCmdNewSheet : SceneCmdZoomIn);
        if (key == '-' || key == WXK_SUBTRACT || key == WXK_NUMPAD_SUBTRACT)
            return run(alt ? SceneCmdDeleteSheet : SceneCmdZoomOut);
        if (key == '0' || key == WXK_NUMPAD0)
            return run(alt ? SceneCmdActualSize : SceneCmdFitToWindow);
        if (key == ',' || key == ';')
            return run(alt ? SceneCmdLockGuides : SceneCmdToggleGuides);
        // Without a selected page the key is left to the frame. Alt adds one zoom step outwards
        // after the selection has been fitted.
        if (upper == 'F' && scene.CountSelectedPages() > 0) {
            run(SceneCmdZoomToSelection);
            if (alt)
                run(SceneCmdZoomOut);
            return true;
        }
        // The Shift form is tested first, or Ctrl+Shift+R would toggle the rulers. Ctrl+Alt+R
        // without Shift matches neither test and is passed on.
        if (upper == 'R' && shift)
            return run(SceneCmdResetPage);
        if (upper == 'R' && !alt)
            return run(SceneCmdToggleRulers);
        return false;
    }
    switch (key) {
    case WXK_HOME:
        return run(SceneCmdScrollHome);
    case WXK_END:
        return run(SceneCmdScrollEnd);
    case WXK_PAGEUP:
        return run(SceneCmdScrollPageUp);
    case WXK_PAGEDOWN:
        return run(SceneCmdScrollPageDown);
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
        // The arrows stay the preview's in the crop mode too: passed on, they would move the keyboard focus.
        if (!scene.IsCropMode()) {
            const int code = key == WXK_LEFT ? SceneCmdNudgeLeft
                : key == WXK_RIGHT           ? SceneCmdNudgeRight
                : key == WXK_UP              ? SceneCmdNudgeUp
                                             : SceneCmdNudgeDown;
            run(code);
        }
        return true;
    default:
        return false;
    }
}

void QELPreviewWindow::OnKeyUp(wxKeyEvent& event)
{
    if (!m_scene)
        return;
    CLayoutScene& scene = *m_scene;
    CopyModifiers(event.ControlDown(), event.ShiftDown(), event.AltDown());
    scene.UpdateCursor();
    ProcessSceneChanges();
    const int key = event.GetKeyCode();
    // While the pan key is held, the release of another key does nothing, so Escape and Enter do
    // not end a crop during a pan.
    if (scene.IsSpaceHeld()) {
        if (key == WXK_SPACE || (key == WXK_TAB && event.AltDown())) {
            scene.ReleasePanKey();
            scene.UpdateCursor();
            ProcessSceneChanges();
        }
        return;
    }
    // Cropping is applied or cancelled on the release of the key, not on its press.
    if (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        scene.ExecuteCommand(
            SceneCommand { key == WXK_ESCAPE ? SceneCmdCancelCropping : SceneCmdApplyCropping, -1, -1, -1 });
        ProcessSceneChanges();
    }
}

// ---- scroll bars ----

void QELPreviewWindow::OnScroll(wxScrollEvent& event)
{
    if (!m_scene)
        return;
    auto* bar = dynamic_cast<wxScrollBar*>(event.GetEventObject());
    if (!bar)
        return;
    const int axis = bar == m_hBar ? 1 : 0;
    const int range = bar->GetRange(), thumb = bar->GetThumbSize();
    // The last position at which the thumb still fits: a range of 1000 with a thumb of 400 ends at
    // 600.
    const int end = std::max(range - thumb, 0);
    const wxEventType type = event.GetEventType();
    // Steps are counted from the scene's own position, not from the one the bar shows.
    int position = m_scene->GetScrollPosition(axis);
    // A page step is half the visible extent, so part of the old view stays in sight: 400 for a
    // view 800 wide. From position 250, a page up then stops at 0.
    const int half = static_cast<int>((axis == 1 ? m_scene->ViewWidth() : m_scene->ViewHeight()) * 0.5f);
    if (type == wxEVT_SCROLL_THUMBTRACK || type == wxEVT_SCROLL_THUMBRELEASE)
        position = event.GetPosition();
    else if (type == wxEVT_SCROLL_TOP)
        position = 0;
    else if (type == wxEVT_SCROLL_BOTTOM)
        position = end;
    else if (type == wxEVT_SCROLL_LINEUP)
        position = std::max(position - 20, 0);
    else if (type == wxEVT_SCROLL_LINEDOWN)
        position = std::min(position + 20, end);
    else if (type == wxEVT_SCROLL_PAGEUP)
        position = std::max(position - half, 0);
    else if (type == wxEVT_SCROLL_PAGEDOWN)
        position = std::min(position + half, end);
    else {
        Refresh(false);
        return;
    }
    // The bar and the scene get the same value, which keeps the two in step without a call of
    // UpdateScrollbars.
    bar->SetThumbPosition(position);
    m_scene->SetScrollPosition(axis, position);
    Refresh(false);
}
