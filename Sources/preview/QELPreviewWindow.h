// The preview canvas of the main window: an OpenGL window that shows the selected job's pages on their
// media sheets through the layout scene and lets the user arrange them with the mouse and the keyboard.
// The scene is made once the window is on screen and its GL context can be current: when it is first asked for,
// or at the turn of the event loop after the first paint (see DeferFirstDraw).
#pragma once

#include "core/FrameTopics.h"
#include "preview/PageSelectionProperties.h"

#include <wx/dynarray.h>
#include <wx/glcanvas.h>
#include <wx/timer.h>

#include <memory>
#include <vector>

class CLayoutScene;
class ComGUIManager;
class PreviewMediatorLink;
class wxMenu;
class wxScrollBar;
class wxScrollEvent;
class wxSizer;
struct ColorAdjustmentSettings;
struct ControlStrip;
struct FooterSettings;

class QELPreviewWindow : public wxGLCanvas {
public:
    // Scroll-bar styles in `style` are ignored: the canvas's scroll bars are sibling windows (see
    // CreateScrollBarSizer). frame: the frame the canvas keeps informed (menus, job list, preview commands) and whose
    // theme and language it draws with (any may be null).
    QELPreviewWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
        const FrameTopicSet& frame);
    ~QELPreviewWindow() override;

    // The canvas with its two scroll bars beside and below it, for the parent's sizer.
    wxSizer* CreateScrollBarSizer();

    void SetTicketAccess(ComGUIManager* manager) { m_pTicketAccess = manager; }
    void SetPreviewMediator(PreviewMediatorLink* mediator) { m_pMediator = mediator; }
    // Kept with a trailing separator.
    void SetProgramFolder(const wxString& folder);
    const wxString& GetProgramFolder() const { return m_programFolder; }

    // The shown job id without loading anything; -1 for none.
    void SetJobId(int jobId) { m_jobId = jobId; }
    int GetJobId() const { return m_jobId; }
    bool IsSingleJobLayout() const;
    bool IsNestingLayout() const;
    bool IsCropping() const;
    bool IsLayoutModified() const;
    void ClearLayoutModified();
    void SetLayoutModified(bool modified);
    // The job ids of the selected pages; the shown job when nothing is selected in a nesting layout.
    void GetSelectedJobIds(wxArrayInt& ids) const;
    void SelectPagesOfJobs(const wxArrayInt& ids);

    // Components 0 to 1, clamped; `process` refreshes through the change processing.
    void SetBackgroundColour(float red, float green, float blue, bool process);
    void GetBackgroundColour(float& red, float& green, float& blue) const;
    // Tells the frame which of the five background presets the colour is, if any.
    static int BackgroundPresetOf(float red, float green, float blue);
    // Colour of the ruler bands.
    void SetThemeColour(float red, float green, float blue);
    // Takes the display unit of the rulers from the program's unit setting.
    void UpdateUnits();
    int GetUnit() const { return m_unit; }

    // The layout engine; null until the window has been shown and its GL context made current.
    CLayoutScene* GetScene();

    // ---- operations for the main frame and the preview mediator (QELPreviewWindowOps.cpp) ----
    void SetKeepProportion(int value, bool unlockedOnly);
    void DeleteSheet();
    double GetZoomPercent() const;
    void GetSheetPosition(int& current, int& count) const;
    bool IsRollMedia() const;
    void GetSelectedPageSize(float& width, float& height) const;
    void GetSelectionScaleMode(int& mode) const;
    void GetSelectionScalePercent(float& percent) const;
    void GetSelectionScaleFactors(float& x, float& y, bool strict) const;
    void GetSelectionKeepProportion(int& state, bool unlockedOnly) const;
    void GetSelectionCrop(float& left, float& right, float& top, float& bottom, bool ignoreOrientation) const;
    void GetSelectionRotation(int& degrees, int& minimalMedia) const;
    void GetSelectionMirror(int& horizontal, int& vertical) const;
    void GetSelectionAlignment(int& alignment) const;
    void GetSelectionPosition(float& x, float& y) const;
    void GetSelectionSummary(int& originals, int& clones, bool& samePage) const;
    void GetSelectionInvert(int& state) const;
    void GetCommonSelectionProperties(PageSelectionProperties& record, int part) const;
    void GetSheetPageSourceSize(float& width, float& height) const;
    void GetMediaMargins(float& left, float& top, float& right, float& bottom) const;
    int CountPageClones(int jobId, int pageNumber, int sheet) const;
    bool FindPagePlacement(int jobId, PageSelectionProperties& record, int pageNumber, int copyNumber, int sheet) const;
    bool ApplyPagePlacement(int placementIndex, const PageSelectionProperties& record, int copyNumber);
    void AddPageClones(int count, int number);
    void RemoveAllClones();
    int GetSheetCloneState(int sheet, int mode) const;
    void GetNestingGaps(float& horizontal, float& vertical) const;
    void SetNestingGaps(float horizontal, float vertical);
    void SetVisualAids(
        bool rulers, bool guides, bool grid, bool pageFrame, bool overlaps, bool pageMargins, bool collectionInfo);
    void SetMediaGeometry(float width, float height, bool roll, float left, float top, float right, float bottom);
    void ApplyColorAdjustment(const ColorAdjustmentSettings& settings);
    void ApplyColorAdjustmentChange(const ColorAdjustmentSettings& settings, int unchanged);
    int UpdateUsePageMenu(wxMenu* menu);
    void UsePage(int menuId);
    void SetTool(int tool);
    void SetZoomPercent(const wxString& text);
    void SetShowCrosshair(bool show);
    void RunCommand(int code, int sheet = -1, float x = -1, float y = -1);
    float SetPageValue(int code, float value, bool process, int sheet = -1, float x = -1, float y = -1);
    void MergeSheetsOnRoll();
    void SetPagesPerSheet(int count);
    void SetManualLayout(bool manual);
    void GoToFirstSheet();
    void GoToPreviousSheet();
    void GoToNextSheet();
    void GoToLastSheet();
    void GoToSheet(const wxString& text);

    // After every command, mouse and key event: relayout, scroll bars, modified state, the frame's menus
    // and the mediator, from the scene's change flags.
    void ProcessSceneChanges();
    // Draws a frame now (the context must be current) and keeps the animation timer in step.
    void Render();
    // Makes the context current and draws a frame at once (without waiting for the next paint).
    void DrawNow();
    bool IsAnimationTimerRunning() const { return m_timerRunning; }
    wxMenu* GetPageContextMenu() const { return m_pageMenu.get(); }
    // Counts the frames drawn (for the speed measurements and tests).
    long GetFrameCount() const { return m_frames; }

private:
    void BuildCursors();
    void BuildContextMenus();
    void BuildOverlayTextures();
    bool MakeCurrent();
    // The first paint leaves the GL work for the next turn of the event loop; whether this paint is left.
    bool DeferFirstDraw();
    // Fits the scene to the window and draws a frame; the scene is made first when there is none.
    void DrawFrame();
    void UpdateScrollbars();
    void EnsureSelection();
    void GoToSheetIndex(int index);
    void ReadPointer(const wxMouseEvent& event, float& x, float& y);
    void CopyModifiers(bool ctrl, bool shift, bool alt);
    // Runs the preview's own command of the key; false when the preview has no use for it.
    bool HandleKeyCommand(const wxKeyEvent& event);
    void ShowContextMenu(float x, float y);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnMouseMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnEnterWindow(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnScroll(wxScrollEvent& event);

    const FrameTopicSet m_frame;
    std::unique_ptr<wxGLContext> m_context;
    std::unique_ptr<CLayoutScene> m_scene;
    std::unique_ptr<wxMenu> m_pageMenu;
    std::unique_ptr<wxMenu> m_cropMenu;
    std::vector<wxCursor> m_cursors;
    wxTimer m_timer;
    bool m_timerRunning = false;
    bool m_leftPressed = false;
    wxScrollBar* m_hBar = nullptr;
    wxScrollBar* m_vBar = nullptr;
    ComGUIManager* m_pTicketAccess = nullptr;
    PreviewMediatorLink* m_pMediator = nullptr;
    wxString m_programFolder;
    int m_jobId = -1;
    int m_unit = 0;
    float m_background[3] = { 0.5f, 0.5f, 0.5f };
    float m_themeColour[3] = { 1.0f, 1.0f, 1.0f };
    long m_frames = 0;
    bool m_firstDrawQueued = false;
    bool m_firstDrawDone = false;

    // ---- loading a job from its tickets, and the nesting layout written back (QELPreviewWindowLoad.cpp,
    // QELPreviewWindowNesting.cpp; the work is done by PreviewJobLoader and NestingLayoutWriter) ----
public:
    // Shows the job (a collection when `nesting`); job -1 empties the view. 0; -1 no scene or ticket
    // access; -2 a negative job id (the view is emptied).
    int ShowJob(int jobId, bool nesting, bool stepRepeat);
    // After the server renewed a job's preview; nothing unless `shownJobId` is the shown job.
    int ReloadJobPreview(int jobId, int shownJobId);
    // Reads the picture of a single job's sheet before it is shown.
    int LoadSheetPreview(int sheet);
    // 1 the first control strip, otherwise the second.
    void SetActiveControlStrip(int strip) { m_activeControlStrip = strip; }
    const wxString& GetPreviewFolder() const { return m_previewFolder; }
    int SaveNestingLayout();
    int RemoveSelectedClonesFromTickets();

    // ---- strip, logo and glyph images (QELPreviewWindowImages.cpp) ----
    int ReadControlStrips(int jobId, ControlStrip* first, ControlStrip* second, bool nesting);
    int ReadLogo(int jobId, FooterSettings* footer, bool nesting);
    int LoadControlStripImage(ControlStrip* strip, const wxString& file);
    int LoadLogoImage(FooterSettings* footer, const wxString& file);
    int LoadFooterImage(const wxString& path, const wxString& name, const char* key, bool grey);
    void SetFooterItem(int code, const wxString& text, bool refresh);
    int AddGlyphFromBitmaps(int colourId, int alphaId);

private:
    wxString m_previewFolder; // with a trailing separator; read once
    int m_activeControlStrip = 1;
};
