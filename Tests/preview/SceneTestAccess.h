// Reaches the layout scene's state that no operation sets on its own, for tests and benchmarks that build a
// situation directly (a zoom, the modifier keys, guides, a crop mode under way) rather than through the mouse.
#pragma once

#include "preview/LayoutScene.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Hands out references straight into the fields of a CLayoutScene, so that a caller can read a
// value or set it in place. The functions are static and keep nothing themselves; the scene passed
// in holds all the state and must outlive the references. Writing through a reference runs no
// scene code: nothing is recalculated or redrawn by the assignment, and a test that changes one
// value has to set the others that belong with it. PlaceGuides is the exception in kind, as it
// keeps the guide list and its count in step.
struct SceneTestAccess {
    static float& Zoom(CLayoutScene& s) { return s.zoom; }
    static float& PixelsPerMm(CLayoutScene& s) { return s.pixelsPerMm; }
    static float& ScrollX(CLayoutScene& s) { return s.scrollX; }
    static float& ScrollY(CLayoutScene& s) { return s.scrollY; }
    static float& ScrollbarWidth(CLayoutScene& s) { return s.scrollbarWidth; }
    static int& FitMode(CLayoutScene& s) { return s.fitMode; }
    static bool& Animate(CLayoutScene& s) { return s.animate; }
    static bool& CropMode(CLayoutScene& s) { return s.cropMode; }
    static bool& ShowInfoMargin(CLayoutScene& s) { return s.showInfoMargin; }
    static bool& ShiftDown(CLayoutScene& s) { return s.shiftDown; }
    static bool& CtrlDown2(CLayoutScene& s) { return s.ctrlDown2; }
    static bool& AltDown(CLayoutScene& s) { return s.altDown; }
    static bool& CtrlDown(CLayoutScene& s) { return s.ctrlDown; }
    static bool& SpaceHeld(CLayoutScene& s) { return s.spaceHeld; }
    static float& RulerOriginX(CLayoutScene& s) { return s.rulerOriginX; }
    static float& RulerOriginY(CLayoutScene& s) { return s.rulerOriginY; }
    static std::uint8_t& DisplayUnit(CLayoutScene& s) { return s.displayUnit; }
    static int& GridSpacingCode(CLayoutScene& s) { return s.gridSpacingCode; }
    static int& GuideCount(CLayoutScene& s) { return s.guideCount; }
    static int& ChangeFlags(CLayoutScene& s) { return s.changeFlags; }
    static GLCapabilities& GLCaps(CLayoutScene& s) { return s.glCaps; }
    static CropMarkSettings& SheetCropMarks(CLayoutScene& s) { return s.sheetCropMarks; }
    static RectObjectList& RectObjects(CLayoutScene& s) { return s.rectObjects; }
    static LineObjectList& LineObjects(CLayoutScene& s) { return s.lineObjects; }
    static std::uint8_t& ViewDirty(CLayoutScene& s) { return s.viewDirty; }
    static bool& ViewReady(CLayoutScene& s) { return s.viewReady; }
    static bool& ViewportSet(CLayoutScene& s) { return s.viewportSet; }
    // This and the capacities below are plain numbers; changing one does not resize the storage it
    // describes.
    static int& SheetCapacity(CLayoutScene& s) { return s.sheetCapacity; }
    static int& GlyphCapacity(CLayoutScene& s) { return s.glyphCapacity; }
    static int& GuideCapacity(CLayoutScene& s) { return s.guideCapacity; }
    static int& StripImageCapacity(CLayoutScene& s) { return s.stripImageCapacity; }
    static std::vector<SceneImage>& GlyphImages(CLayoutScene& s) { return s.glyphImages; }
    static float& RotateCentreX(CLayoutScene& s) { return s.rotateCentreX; }
    static float& RotateCentreY(CLayoutScene& s) { return s.rotateCentreY; }
    static float& DragEndX(CLayoutScene& s) { return s.dragEndX; }
    static float& DragEndY(CLayoutScene& s) { return s.dragEndY; }
    // Read-only, unlike the accessors above.
    static const std::string& TooltipText(const CLayoutScene& s) { return s.tooltipText; }
    // The index is not checked, and a negative one becomes a huge size_t; it must name an existing
    // sheet.
    static LayoutSheet& Sheet(CLayoutScene& s, int index) { return s.sheets[static_cast<size_t>(index)]; }

    // The guides, in this order, as if the user had drawn them.
    static void PlaceGuides(CLayoutScene& s, std::initializer_list<Guide> guides)
    {
        // The list only grows. With 8 slots and 3 guides, slots 3 to 7 keep their old contents,
        // and the count set below marks where the valid guides end.
        if (s.guides.size() < guides.size())
            s.guides.resize(guides.size());
        size_t i = 0;
        for (const Guide& guide : guides)
            s.guides[i++] = guide;
        s.guideCount = static_cast<int>(guides.size());
    }
};
