// The one go-between of the preview canvas and the job's property pages: page controls become canvas
// commands, and canvas changes are written back into the page layout page and the zoom field.
#pragma once

#include "core/FrameTopics.h"
#include "core/clLayoutPreviewLink.h"
#include "core/clMediaSizeListener.h"
#include "core/clPageControlListener.h"
#include "preview/PageSelectionProperties.h"
#include "preview/PreviewMediatorLink.h"

#include <wx/string.h>

class CLogger;
class PropertiesColor;
class PropertiesLayout;
class PropertiesPrint;
class PropertiesVerify;
class QELPreviewWindow;
class wxMenu;
class wxWindow;
struct ColorAdjustmentSettings;

// What the mediator writes into the page layout page and asks of the collection page. The layout panel
// implements it; tests give a recording double.
class clPreviewLayoutTarget {
public:
    virtual ~clPreviewLayoutTarget() = default;
    // A control of the page layout page by its id; value -1000000 sets only the index.
    virtual void SetPageLayoutControl(int controlId, int index, double value) = 0;
    // What the preview measured or chose, by PageLayoutValue code; value -1000000 sets only the index.
    virtual void SetPageLayoutPreviewValue(int code, int index, double value) = 0;
    virtual void SwitchCollectionToManualLayout() = 0;
    virtual void RearrangeCollection() = 0;
    virtual void SetMediaSize(
        double width, double height, double left, double top, double right, double bottom, bool force)
        = 0;
};

// Where the colour adjustment values of the job come from (the colour panel's adjustment group).
class clPreviewColorSource {
public:
    virtual ~clPreviewColorSource() = default;
    virtual bool GetAdjustmentValues(ColorAdjustmentSettings& settings) = 0;
};

// The page layout values of the current job's placed pages, in the page's unit: what the page layout page
// shows for a collection. Unlike PageSelectionProperties (millimetres, degrees, one agreement flag per
// value) it holds the page's rotation choice and the invert, roll and keep-proportion switches.
struct PlacedPagesLayout {
    int scaleMode = 0;
    double width = 0; // or the x scale factor (percent in scale mode 4)
    double height = 0; // or the y scale factor
    int rotation = 0; // the page's rotation choice: 0-3 for quarter turns, 16 for minimal media
    int mirror = 0; // horizontal + 2 x vertical
    float cropTop = 0, cropBottom = 0, cropLeft = 0, cropRight = 0;
    int alignment = 0;
    float x = 0, y = 0;
    bool invert = false;
    bool roll = false;
    bool keepProportion = false;
};

class clPreviewMediator : public PreviewMediatorLink,
                          public clMediaSizeListener,
                          public clLayoutPreviewLink,
                          public clPageControlListener {
public:
    static constexpr double kNoValue = -1000000.0;
    static constexpr int kUnchanged = -200;

    // frame: the menu states the canvas's changes refresh and the layout commands run through (the main frame's).
    clPreviewMediator(const FrameTopicSet& frame, wxMenu* editMenu, wxWindow* previewToolBar, QELPreviewWindow* canvas,
        clPreviewLayoutTarget* layout, clPreviewColorSource* color, PropertiesPrint* print, PropertiesVerify* verify,
        CLogger* logger);

    void Clear();
    void SetPreferencesColorPage(PropertiesColor* panel) { m_prefsColor = panel; }
    void SetLayoutTarget(clPreviewLayoutTarget* layout) { m_layout = layout; }
    void SetColorSource(clPreviewColorSource* color) { m_color = color; }
    void SetPrintPanel(PropertiesPrint* print) { m_print = print; }

    void OnPreviewCommand(int code) override;
    void OnPageControlChanged(int controlId, wxWindow* pageWindow, int intValue, double realValue, const wxString& text,
        int sheetLevel) override;
    void OnMediaSizeChanged(
        int controlId, wxWindow* pageWindow, int roll, double left, double top, double right, double bottom) override;
    // Without a canvas only the scale mode (0) and keep proportion (false) are written.
    void GetSelectionProperties(PlacedPagesLayout& values);

    // The layout pages' side: a changed page control, and the manual collection layout's placements.
    void OnLayoutPageControlChanged(
        int controlId, wxWindow* page, int intValue, double realValue, const wxString& text, int sheetLevel) override;
    bool FindPagePlacement(int jobId, int page, int copy, int sheet, CollectionPagePlacement& placement) override;
    bool ApplyPagePlacement(int storedPage, const CollectionPagePlacement& placement, int copy) override;
    int CountPageClones(int jobId, int page, int sheet) override;
    void AddPageClones(int count, int storedPage) override;
    void RemoveAllClones() override;
    void MergeSheetsOnRoll() override;
    void SetPagesPerSheet(int count) override;
    int GetSheetCloneState(int sheet, int mode) override;
    void GetCommonSelectionProperties(PageSelectionProperties& record, int flag);
    void GetSelectionScaleFactors(float& x, float& y, bool strict);
    void GetSelectionRotation(int& rotation, int& minimalMedia);
    void ClearLayoutModified() override;
    void SetKeepProportion(int value, bool unlockedOnly);

private:
    // A changed page control as OnPageControlChanged receives it.
    struct PageControlChange {
        int id;
        wxWindow* window;
        int intValue;
        double realValue;
        const wxString& text;
        bool sheet; // the collection's sheet, not its pages
    };
    // The canvas's notices by family (zoom and the collection's change aside): each returns false for a code
    // not of its family.
    using NoticeFamily = bool (clPreviewMediator::*)(int code);
    bool ShowSceneNotice(int code);
    bool ShowScaleItem(int code);
    bool ShowTurnItem(int code);
    bool ShowAlignItem(int code);
    bool ShowPageItem(int code);
    void ShowZoomPercent();
    void ShowFirstPageSize();
    void RefitAfterScaleOrCrop();
    void ShowPreviewSize();
    void ShowPlacement();
    void ShowRotation();
    void ShowResetPage();
    void ShowSelectedSize(int codeAcross, int codeDown);
    int SelectionScaleMode() const;
    // The page controls by family: each returns false for a control not of its family.
    using ControlFamily = bool (clPreviewMediator::*)(const PageControlChange& change);
    bool ColorControlChanged(int controlId);
    bool ScaleControlChanged(const PageControlChange& change);
    bool TurnControlChanged(const PageControlChange& change);
    bool PlaceControlChanged(const PageControlChange& change);
    bool CollectionControlChanged(const PageControlChange& change);
    void MarksControlChanged(const PageControlChange& change);
    bool SetMarkValue(const PageControlChange& change);
    bool SetFooterOrStrip(const PageControlChange& change);
    void ApplyScaleChoice(int choice);
    void CropControlChanged(int controlId, float crop);
    void ApplyRotationChoice(int choice);
    void SetCanvasPageValue(int code, float value);

    void CropRefresh();
    void ScaleRefresh();
    void ApplyFrameCommand(int command);
    void SizeChanged(int controlId, wxWindow* pageWindow, int intValue, double value);
    void ColorAdjustmentChanged(int controlId);
    bool SelectionTurnedQuarter() const;
    static double ToUnit(double mm);

    FrameMenuStates* m_menus = nullptr;
    FramePreviewLink* m_previewLink = nullptr;
    wxWindow* m_toolBar = nullptr;
    wxMenu* m_editMenu = nullptr;
    QELPreviewWindow* m_canvas = nullptr;
    clPreviewLayoutTarget* m_layout = nullptr;
    clPreviewColorSource* m_color = nullptr;
    PropertiesPrint* m_print = nullptr;
    PropertiesColor* m_prefsColor = nullptr;
    PropertiesVerify* m_verify = nullptr;
    CLogger* m_logger = nullptr;
};
