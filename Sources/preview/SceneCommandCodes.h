// Names of the layout command codes that the canvas, its keys and the View menu run.
#pragma once

enum SceneCommandCode : int {
    SceneCmdZoomIn = 110,
    SceneCmdZoomOut = 111,
    SceneCmdFitToWindow = 112,
    SceneCmdZoomToSelection = 113,
    SceneCmdActualSize = 114,
    SceneCmdZoomInStep = 118, // zoom x 1.33333 about the pointer
    SceneCmdZoomOutStep = 119, // zoom x 0.75 about the pointer
    SceneCmdNewSheet = 152,
    SceneCmdDeleteSheet = 160,
    SceneCmdToggleRulers = 170,
    SceneCmdToggleGuides = 171,
    SceneCmdToggleGrid = 172,
    SceneCmdTogglePageFrame = 174,
    SceneCmdToggleOverlaps = 175,
    SceneCmdTogglePageMargins = 176,
    SceneCmdToggleCollectionInfo = 179,
    SceneCmdClearGuides = 180,
    SceneCmdSnapToGuides = 190,
    SceneCmdSnapToGrid = 191,
    SceneCmdSnapToObjects = 192,
    SceneCmdLockGuides = 200,
    SceneCmdSelectAll = 510,
    SceneCmdCut = 515,
    SceneCmdCopy = 516,
    SceneCmdPaste = 517,
    SceneCmdDelete = 520,
    SceneCmdNudgeLeft = 560,
    SceneCmdNudgeRight = 561,
    SceneCmdNudgeUp = 562,
    SceneCmdNudgeDown = 563,
    SceneCmdScrollUp = 564, // left while Ctrl is down
    SceneCmdScrollDown = 565, // right while Ctrl is down
    SceneCmdScrollPageUp = 566,
    SceneCmdScrollPageDown = 567,
    SceneCmdScrollHome = 568,
    SceneCmdScrollEnd = 569,
    SceneCmdResetPage = 634,
    SceneCmdApplyCropping = 790,
    SceneCmdCancelCropping = 791,
};
