// Command ids of the menu bar, the main toolbar and the context menus. One id means one command wherever it is
// chosen, so the menus, the tools and the job list's context menu share these numbers.
#pragma once

#include "core/SizeEntryIds.h"
#include "dialogs/ExternalTools.h"
#include "joblist/JobMenuIds.h"
#include "preview/PreviewMenuIds.h"

#include <wx/defs.h>

// The File menu's own items besides the job commands.
namespace FileMenu {
enum : int {
    RevealSubmenu = JobListMenu::RevealSubmenu,
    Exit = wxID_EXIT, // 5006
};
} // namespace FileMenu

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

// The preview toolbar's controls under the canvas; the frame finds them by these ids.
namespace PreviewToolBarId {
enum : int {
    Panel = 6057,
    ZoomField = 6058,
    TransformationTool = 6059,
    MoveTool = 6060,
    CropTool = 6061,
    ObjectsTool = 6062,
    NoTool = 6063,
    ZoomTool = 6064,
    Crosshair = 6065,
    MaximizePreview = 6066,
    FullScreen = 6067,
    BackgroundButton = 6068,
    BackgroundWhite = 6069,
    BackgroundLightGray = 6070,
    BackgroundMediumGray = 6071,
    BackgroundDarkGray = 6072,
    BackgroundBlack = 6073,
    FirstPage = 6074,
    PreviousPage = 6075,
    NextPage = 6076,
    LastPage = 6077,
    PageField = 6078,
    PercentLabel = 10004,
    FirstTool = TransformationTool,
    LastTool = ZoomTool,
};
} // namespace PreviewToolBarId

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
    MaximizePreviewButton = PreviewToolBarId::MaximizePreview,
    FullScreenButton = PreviewToolBarId::FullScreen,
    First = FitWindow,
    Last = 6203,
};
} // namespace ViewMenu

namespace HelpMenu {
enum : int {
    WhatsNew = kHelpWhatsNew,
    Help = kHelpIndex,
    ProductWebsite = kHelpProductWebsite,
    SupportWebsite = kHelpSupportWebsite,
    OnlineUpdate = kHelpOnlineUpdate,
    About = wxID_ABOUT, // 5014
};
} // namespace HelpMenu

// Generated entries. Each range is capped so that its ids never spill into the next one.
namespace FitToSizeIds {
enum : int {
    PredefinedFirst = SizeEntryId::PredefinedFirst,
    PredefinedLast = SizeEntryId::PredefinedLast, // at most 50 predefined sizes
    CustomFirst = SizeEntryId::CustomFirst,
    CustomLast = SizeEntryId::CustomLast - 1, // at most 149 custom sizes
    HandlerLast = SizeEntryId::CustomLast,
};
} // namespace FitToSizeIds
