// Command ids of the menu bar, the main toolbar and the context menus. One id means one command wherever it is
// chosen, so the menus, the tools and the job list's context menu share these numbers.
#pragma once

#include <wx/defs.h>

// Items that only open a submenu; nothing handles this id.
constexpr int kSubmenuItemId = 6007;

// The job commands (menus, main toolbar, job list context menu) and the preset reveal button of the toolbar.
namespace JobCommand {
enum : int {
    ImportJob = 6008,
    SaveChanges = 6009,
    DeleteJob = 6010,
    NewCollection = 6011,
    RefreshCollection = 6012,
    AddJobToCollection = 6013,
    RemoveFromCollection = 6014,
    Print = 6015,
    PrintSetup = 6016,
    CalculatePreview = 6017,
    ExportToTiff = 6018,
    Cancel = 6019,
    PresetChoice = 6022,
    RevealPreferencesFolder = 6024,
    First = ImportJob,
    Last = Cancel,
};
} // namespace JobCommand

// The File menu's own items besides the job commands.
namespace FileMenu {
enum : int {
    RevealSubmenu = 6224,
    Exit = wxID_EXIT, // 5006
};
} // namespace FileMenu

// "Reveal in File Manager": a file of the selected job or one of the server's folders.
namespace RevealItem {
enum : int {
    JobFile = 6225,
    ProcessedFile = 6226,
    ExportedFile = 6227,
    Hotfolder = 6228,
    WorkFolder = 6229,
    LogFolder = 6230,
    MediaProfileFolder = 6232,
    ReferenceProfileFolder = 6233,
    SpotColorFolder = 6234,
    GradationFolder = 6235,
    ControlStripFolder = 6236, // job list context menu only
    LogoImageFolder = 6237,
    First = JobFile,
    Last = LogoImageFolder,
};
} // namespace RevealItem

// The layout editing items of the Edit menu and its submenus (also the page context menu of the preview).
namespace LayoutItem {
enum : int {
    SelectAll = 6080,
    SelectNone = 6081,
    SelectPageBelow = 6082,
    SelectPageAbove = 6083,
    SendToBack = 6084,
    SendBackward = 6085,
    BringForward = 6086,
    BringToFront = 6087,
    AlignUpperEdges = 6088,
    AlignVerticalCenters = 6089,
    AlignLowerEdges = 6090,
    AlignLeftEdges = 6091,
    AlignHorizontalCenters = 6092,
    AlignRightEdges = 6093,
    DistributeUpperEdges = 6094,
    DistributeVerticalCenters = 6095,
    DistributeLowerEdges = 6096,
    DistributeLeftEdges = 6097,
    DistributeHorizontalCenters = 6098,
    DistributeRightEdges = 6099,
    NoScaling = 6100,
    FitToMediaSize = 6101,
    FitToMediaWidth = 6102,
    FitToMediaHeight = 6103,
    FitToSubmenu = 6105,
    ScaleFromMediator1 = 6106,
    ScaleFromMediator2 = 6107,
    Proportional = 6108,
    Scale10 = 6109,
    Scale25 = 6110,
    Scale50 = 6111,
    Scale75 = 6112,
    Scale100 = 6113,
    Scale125 = 6114,
    Scale150 = 6115,
    Scale200 = 6116,
    Scale500 = 6117,
    MediaSizeSubmenu = 6119, // held by no menu of this client
    NoRotation = 6120,
    Rotate90 = 6121,
    Rotate180 = 6122,
    Rotate270 = 6123,
    MinimalMediaConsumption = 6124,
    MirrorHorizontally = 6125,
    MirrorVertically = 6126,
    AlignLeft = 6127,
    AlignCenterHorizontally = 6128,
    AlignRight = 6129,
    AlignTop = 6130,
    AlignCenterVertically = 6131,
    AlignBottom = 6132,
    Clone = 6133,
    RemoveClone = 6134,
    UsePageSubmenu = 6135,
    Cut = 6141,
    Copy = 6142,
    Paste = 6143,
    Invert = 6148, // preview mediator only
    ResetPage = 6149, // page context menu only
    Backup = 6152,
    Restore = 6153,
    First = SelectAll,
    Last = 6154,
};
} // namespace LayoutItem

namespace CollectionMenu {
enum : int {
    NewSheet = 6155,
    DeleteSheet = 6156,
    Refresh = 6157,
};
} // namespace CollectionMenu

namespace ActionsMenu {
enum : int {
    Preferences = 6021,
    FontDownload = 6167,
    SetupWizard = 6175,
    ProfileTool = 6176,
    PrintAlignmentSheet = 6177,
    Backup = LayoutItem::Backup,
    Restore = LayoutItem::Restore,
    ToolkitPreferences = wxID_PREFERENCES, // 5022
};
} // namespace ActionsMenu

namespace CleanUpItem {
enum : int {
    OutputFiles = 6168,
    PreviewFiles = 6169,
    TemporaryFiles = 6170,
    JobList = 6171,
    LogFiles = 6172,
    All = 6173,
};
} // namespace CleanUpItem

namespace ViewMenu {
enum : int {
    FitWindow = 6181,
    FitSelection = 6182,
    ActualSize = 6183,
    FirstPage = 6184,
    PreviousPage = 6185,
    NextPage = 6186,
    LastPage = 6187,
    SnapToGuides = 6188,
    SnapToGrid = 6189,
    SnapToObjects = 6190,
    Rulers = 6191,
    Guides = 6192,
    Grid = 6193,
    PageFrame = 6194,
    Overlaps = 6195,
    PageMargins = 6196,
    CollectionInfo = 6197,
    ZoomIn = 6200,
    ZoomOut = 6201,
    ClearGuides = 6202,
    LockGuides = 6203,
    HidePreview = 6204,
    HideJobList = 6205,
    HideProperties = 6206,
    HideMainToolbar = 6207,
    HidePreviewToolbar = 6210,
    HideStatusBar = 6211,
    MaximizePreview = 6212,
    FullScreen = 6213,
    // The same toggle fired by the preview toolbar's button and by another entry.
    MaximizePreviewAlias = 6025,
    MaximizePreviewButton = 6066,
    FullScreenButton = 6067,
    First = FitWindow,
    Last = 6203,
};
} // namespace ViewMenu

namespace HelpMenu {
enum : int {
    WhatsNew = 6214,
    Help = 6215,
    ProductWebsite = 6216,
    SupportWebsite = 6217,
    OnlineUpdate = 6219,
    About = wxID_ABOUT, // 5014
};
} // namespace HelpMenu

// Items of the job list's context menu that no menu of the bar carries.
namespace JobListMenu {
enum : int {
    PreviewSizeSmall = 6239,
    PreviewSizeMedium = 6240,
    PreviewSizeLarge = 6241,
    Rename = 6243,
    ColumnFirst = 7000,
    ColumnLast = 7025,
};
} // namespace JobListMenu

// Generated entries. Each range is capped so that its ids never spill into the next one.
namespace FitToSizeIds {
enum : int {
    PredefinedFirst = 9999,
    PredefinedLast = 10048, // at most 50 predefined sizes
    CustomFirst = 10049,
    CustomLast = 10197, // at most 149 custom sizes
    HandlerLast = 10198,
};
} // namespace FitToSizeIds

namespace UsePageIds {
enum : int {
    First = 10199,
    Last = 10398, // at most 200 pages
};
} // namespace UsePageIds
