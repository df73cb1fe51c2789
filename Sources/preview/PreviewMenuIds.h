// Command ids of the preview canvas's context menus. The canvas builds these menus and the shell handles their
// items (the page menu's items are also the Edit menu's layout items), so both take the ids from here.
#pragma once

#include "core/SizeEntryIds.h"

// Items that only open a submenu; nothing handles this id.
constexpr int kSubmenuItemId = 6007;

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
    Scale10 = SizeEntryId::PercentFirst,
    Scale25 = 6110,
    Scale50 = 6111,
    Scale75 = 6112,
    Scale100 = 6113,
    Scale125 = 6114,
    Scale150 = 6115,
    Scale200 = 6116,
    Scale500 = SizeEntryId::PercentLast,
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

// The context menu the canvas shows while a page is being cropped.
namespace CropMenu {
enum : int {
    CancelCropping = 6220,
    ApplyCropping = 6221,
};
} // namespace CropMenu

// The "Use Page" submenu: one entry per page of the job, from First. The frame handles only First..Last, so the
// submenu lists at most EntryCount pages; ids past Last belong to other commands.
namespace UsePageIds {
enum : int {
    First = 10199,
    Last = 10398,
    EntryCount = Last - First + 1,
};
} // namespace UsePageIds
