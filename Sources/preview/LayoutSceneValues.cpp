// Value commands: a number carried into the scene (zoom factor, page size, scale factors, position, mirror,
// invert, crop, crop marks, footer) for the working, unlocked or all pages of the sheets concerned.
#include "preview/LayoutScene.h"

#include "preview/LayoutGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// In these two quadrants the picture's own width runs down the sheet, so commands for the size
// across must change its height, and the other way round.
bool IsQuarterTurn(const LayoutPage& page)
{
    const int q = RotationQuadrant(page.rotation);
    return q == 1 || q == 3;
}

// Any non-zero number switches the flag on, fractions and negative values included.
std::uint8_t Flag(float value)
{
    return value != 0.0f ? 1 : 0;
}

} // namespace

// Entry point for the value commands. Zoom and crop have their own handlers and return early, so
// they skip the CancelPendingCrop call at the end; the other codes are offered to the families in
// turn.
void CLayoutScene::SetValue(int code, float value, int sheet, float x, float y)
{
    sheet = NormalizeSheet(sheet);
    // A pair of -1 stands for the current mouse position; both must be -1, so a single coordinate
    // of -1 is taken as given.
    if (x == -1 && y == -1) {
        x = mouseX;
        y = mouseY;
    }
    lastCommand = code;
    if (code == SceneValZoom) {
        SetZoomAt(value, x, y);
        return;
    }
    if (code >= SceneValCropLeft && code <= SceneValCropBottom) {
        SetCropValue(code, value);
        return;
    }
    // The first family that knows the code handles it; an unknown code changes nothing but the view.
    for (const ValueFamily family : { &CLayoutScene::SetPageFlagValue, &CLayoutScene::SetSizeValue,
             &CLayoutScene::SetPositionValue, &CLayoutScene::SetCropMarkValue, &CLayoutScene::SetFooterValue }) {
        if ((this->*family)(code, value, sheet))
            break;
    }
    CancelPendingCrop();
    viewDirty = 1;
}

// The sheet point under x, y is worked out before the zoom changes, since the conversion depends
// on the old view. The view is then updated with the limited zoom before it is centred on that
// point.
void CLayoutScene::SetZoomAt(float value, float x, float y)
{
    const ScenePoint before = WindowToSheet(ScenePoint { x, y });
    zoom = value;
    ClampZoom(zoom);
    UpdateView();
    CenterViewOn(before);
    viewDirty = 1;
}

void CLayoutScene::SetCropValue(int code, float value)
{
    // Turns the crop code's distance from SceneValCropLeft into the side number for SetCropSide,
    // so the first code gives side 2 and the third gives side 0. The crop codes must stay
    // consecutive and in this order.
    static const int kSides[] = { 2, 3, 0, 1 };
    if (sheetCount > 0)
        SetCropSide(value, kSides[code - SceneValCropLeft], true);
    layoutModified = 1;
    // The flags are added to those already set, whereas the value families below replace them.
    changeFlags |= SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify;
    viewDirty = 1;
}

// Keep proportion, mirror and invert of the working pages, or of every unlocked page.
bool CLayoutScene::SetPageFlagValue(int code, float value, int sheet)
{
    switch (code) {
    case SceneValKeepProportion:
        ForEachValuePage(
            PageVisit::Working, false, sheet, [&](int, int, LayoutPage& p) { p.keepProportion = Flag(value); });
        layoutModified = 1;
        changeFlags = SceneChangePageSettings;
        break;
    case SceneValMirrorHorizontally:
    case SceneValMirrorVertically:
        // The animation is begun while the page still has its old mirror flag; the flag is written
        // afterwards.
        ForEachValuePage(PageVisit::Working, false, sheet, [&](int s, int i, LayoutPage& p) {
            BeginPageAnimation(s, i, code == SceneValMirrorHorizontally ? 14 : 15, 15);
            (code == SceneValMirrorHorizontally ? p.mirrorH : p.mirrorV) = Flag(value);
        });
        layoutModified = 1;
        changeFlags = SceneChangePageSettings | SceneChangeNotify;
        break;
    // The variants for all unlocked pages set the flags without an animation and leave changeFlags
    // as it was.
    case SceneValMirrorHorizontallyAll:
    case SceneValMirrorVerticallyAll:
        ForEachValuePage(PageVisit::Unlocked, true, sheet, [&](int, int, LayoutPage& p) {
            (code == SceneValMirrorHorizontallyAll ? p.mirrorH : p.mirrorV) = Flag(value);
        });
        layoutModified = 1;
        break;
    case SceneValInvert:
    case SceneValInvertAll:
        // The texture is rebuilt after the flag is written. BuildAdjustedTexture starts from the
        // untouched pixels or the file, so inverting twice brings back the first picture instead
        // of stacking changes.
        ForEachValuePage(code == SceneValInvert ? PageVisit::Working : PageVisit::Unlocked, true, sheet,
            [&](int, int, LayoutPage& p) {
                p.invert = Flag(value);
                BuildAdjustedTexture(p.image, p, p.invert != 0);
            });
        layoutModified = 1;
        if (code == SceneValInvert)
            changeFlags = SceneChangePageSettings | SceneChangeNotify;
        break;
    // Returning false tells SetValue that the code belongs to another family, so a new code must
    // be given a case in exactly one of them.
    default:
        return false;
    }
    return true;
}

// Size, scale factors and fitting of the working pages.
bool CLayoutScene::SetSizeValue(int code, float value, int sheet)
{
    switch (code) {
    case SceneValWidth:
    case SceneValHeight: {
        // The lower bound keeps zero and negative sizes out, which would collapse the picture or
        // turn it over.
        const float size = std::max(value, 0.01f);
        ForEachValuePage(PageVisit::Working, false, sheet, [&](int, int, LayoutPage& p) {
            p.scaleMode = ScaleModeAbsolute;
            const bool quarter = IsQuarterTurn(p);
            // The side shown across (718) or down (719) the sheet takes the size; the crops of that image
            // side follow it, so that the scale factors stay true in every rotation.
            const bool ownWidth = (code == SceneValWidth) != quarter;
            float& dimension = ownWidth ? p.image.width : p.image.height;
            const float old = dimension;
            dimension = size;
            // Crops grow in proportion to their side: when a width goes from 100 to 150, a left
            // crop of 10 becomes 15. A side that was 0 has no ratio, so its crops stay as they
            // are.
            if (old != 0) {
                const float ratio = size / old;
                if (ownWidth) {
                    p.cropLeft *= ratio;
                    p.cropRight *= ratio;
                } else {
                    p.cropTop *= ratio;
                    p.cropBottom *= ratio;
                }
            }
            // The frame is brought up to date from the new size and crops first, because the page
            // is then placed by its alignment.
            UpdatePageFrame(p);
            PositionByAlignment(p, p.alignment, p.homeX, p.homeY);
        });
        layoutModified = 1;
        changeFlags = code == SceneValWidth
            ? SceneChangeSize | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify
            : SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify;
        break;
    }
    case SceneValScaleAcross:
    case SceneValScaleDown: {
        const float factor = std::max(value, 0.01f);
        ForEachValuePage(PageVisit::Working, false, sheet, [&](int, int, LayoutPage& p) {
            p.scaleMode = ScaleModeFactors;
            // Both factors are read before any field changes; they are needed to turn the present
            // crops back into source lengths.
            const float sx = ScaleX(p);
            const float sy = ScaleY(p);
            const bool quarter = IsQuarterTurn(p);
            const bool ownWidth = (code == SceneValScaleAcross) != quarter;
            if (ownWidth) {
                // The visible width is what the crops leave of the source, times the new factor.
                // With a source of 200, an old factor of 0.5 and crops of 10 on each side, factor
                // 1 gives 200 - 20 - 20 = 160 and crops of 20. The width has to be computed before
                // the crops are overwritten.
                p.image.width = factor * (p.image.sourceWidth - p.cropLeft / sx - p.cropRight / sx);
                p.cropLeft = p.cropLeft / sx * factor;
                p.cropRight = p.cropRight / sx * factor;
            } else {
                p.image.height = factor * (p.image.sourceHeight - p.cropTop / sy - p.cropBottom / sy);
                p.cropTop = p.cropTop / sy * factor;
                p.cropBottom = p.cropBottom / sy * factor;
            }
            UpdatePageFrame(p);
            PositionByAlignment(p, p.alignment, p.homeX, p.homeY);
        });
        layoutModified = 1;
        changeFlags
            = SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify;
        break;
    }
    case SceneValFitWidth:
    case SceneValFitHeight: {
        const float length = std::max(value, 0.01f);
        // ResizeSelection takes no sheet, so the current sheet is switched to that of each visited
        // page and put back after the loop.
        const int savedCurrent = currentSheet;
        ForEachValuePage(PageVisit::Working, false, sheet, [&](int s, int, LayoutPage& p) {
            currentSheet = s;
            // The page's present size supplies the side that was not given; whether that side then
            // follows in proportion is left to the keepProportion flag.
            const float pageHeight = p.height;
            const float pageWidth = p.width;
            if (code == SceneValFitWidth)
                ResizeSelection(length, pageHeight, p.keepProportion != 0, true, false);
            else
                ResizeSelection(pageWidth, length, p.keepProportion != 0, false, false);
            // Written after the resize, so the page ends in the fitting mode of this command
            // whatever the resize left there.
            p.scaleMode = code == SceneValFitWidth ? ScaleModeFitWidth : ScaleModeFitHeight;
        });
        currentSheet = savedCurrent;
        layoutModified = 1;
        changeFlags = SceneChangeSize | SceneChangeScale | SceneChangeExtent | SceneChangePageSettings;
        break;
    }
    default:
        return false;
    }
    return true;
}

// Position of the selection on the sheet; a value at or below -1,000,000 takes the margin of its side.
bool CLayoutScene::SetPositionValue(int code, float value, int)
{
    // Only one axis moves: the selection's present origin is passed back for the other. The sheet
    // argument is unused, because the position belongs to the selection.
    switch (code) {
    case SceneValPositionX:
    case SceneValPositionY: {
        float w = 0, h = 0, ox = 0, oy = 0;
        GetSelectionSize(w, h, false);
        GetSelectionOrigin(ox, oy, false);
        // Starts at -1 so that, if no alignment is filled in, the value is measured from the left
        // or the top.
        int alignment = -1;
        GetSelectionAlignment(alignment);
        const bool useMargin = value <= -1000000.0f;
        float target = 0, home = value;
        if (code == SceneValPositionX) {
            // For these alignments the value is the distance from the right edge. On a 210 wide
            // sheet a selection 50 wide with value 10 goes to 149.999, a hair inside the exact
            // place.
            if (alignment == 1 || alignment == 5 || alignment == 8) {
                home = useMargin ? marginRight : value;
                target = sheetWidth - home - w - 0.001f;
            } else if (alignment == 2 || alignment == 3 || alignment == 7) {
                // Centred selections ignore the value when computing the target: 50 on a 210 wide
                // sheet goes to 80. The value is still handed on as the home position.
                target = (sheetWidth - w) * 0.5f;
            } else {
                home = useMargin ? marginLeft : value;
                target = home;
            }
            MoveSelectionTo(target, oy, code, home);
            changeFlags = SceneChangePageSettings | SceneChangeNotify;
        } else {
            // The same scheme vertically: 3 to 5 are centred, 6 to 8 are measured from the bottom
            // edge, and the rest from the top.
            if (alignment >= 3 && alignment <= 5) {
                target = (sheetHeight - h) * 0.5f;
            } else if (alignment >= 6 && alignment <= 8) {
                home = useMargin ? marginBottom : value;
                target = sheetHeight - home - h - 0.001f;
            } else {
                home = useMargin ? marginTop : value;
                target = home;
            }
            MoveSelectionTo(ox, target, code, home);
            changeFlags = SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify;
        }
        layoutModified = 1;
        break;
    }
    default:
        return false;
    }
    return true;
}

// Crop marks of every page and of the sheet.
bool CLayoutScene::SetCropMarkValue(int code, float value, int sheet)
{
    // The fraction is cut off, so 2.9 selects type 2. Only the type codes use this number; the
    // measurements take the value itself.
    const int integer = static_cast<int>(value);
    switch (code) {
    case SceneValCropMarkType:
        ForEachValuePage(PageVisit::All, true, sheet, [&](int, int, LayoutPage& p) {
            p.cropMarks.type = integer;
            UpdatePageFrame(p);
            // Pages in a fitting mode are fitted again after the frame has changed. The test
            // covers a range, so it depends on the order of the scale mode constants.
            if (p.scaleMode >= ScaleModeFitMedia && p.scaleMode <= ScaleModeFitHeight)
                ApplyScaleMode(p, p.scaleMode, 0, 0);
        });
        changeFlags = SceneChangeSize | SceneChangeExtent;
        break;
    case SceneValCropMarkGap:
    case SceneValCropMarkLineWidth:
    case SceneValCropMarkLength:
    case SceneValCropMarkBleed:
        // The nested choice yields a reference to one field, which then receives the value; the
        // last branch, the bleed, takes the remaining code of this group.
        ForEachValuePage(PageVisit::All, true, sheet, [&](int, int, LayoutPage& p) {
            CropMarkSettings& m = p.cropMarks;
            (code == SceneValCropMarkGap                ? m.gap
                    : code == SceneValCropMarkLineWidth ? m.lineWidth
                    : code == SceneValCropMarkLength    ? m.length
                                                        : m.bleed)
                = value;
            UpdatePageFrame(p);
        });
        layoutModified = 1;
        changeFlags = SceneChangeSize | SceneChangeExtent | SceneChangePageSettings;
        break;
    case SceneValSheetCropMarkType:
    case SceneValSheetCropMarkGap:
    case SceneValSheetCropMarkLineWidth:
    case SceneValSheetCropMarkLength:
    case SceneValSheetCropMarkBleed: {
        // Changes one field of a copy and hands over the whole set, so SetSheetCropMarks receives
        // the old and new values together in one call.
        CropMarkSettings marks = sheetCropMarks;
        switch (code) {
        case SceneValSheetCropMarkType:
            marks.type = integer;
            break;
        case SceneValSheetCropMarkGap:
            marks.gap = value;
            break;
        case SceneValSheetCropMarkLineWidth:
            marks.lineWidth = value;
            break;
        case SceneValSheetCropMarkLength:
            marks.length = value;
            break;
        // The outer case admits five codes and four are handled above, so only the bleed reaches
        // this branch.
        default:
            marks.bleed = value;
            break;
        }
        SetSheetCropMarks(marks);
        layoutModified = 1;
        changeFlags = SceneChangeExtent | SceneChangePageSettings;
        break;
    }
    default:
        return false;
    }
    return true;
}

// Footers of every page and of the sheet.
bool CLayoutScene::SetFooterValue(int code, float value, int sheet)
{
    const int integer = static_cast<int>(value);
    switch (code) {
    case SceneValFooterType:
    case SceneValFooterExtraValue:
    case SceneValFooterShowFileName:
    case SceneValFooterShowDateTime:
    case SceneValFooterFontSize:
    case SceneValFooterGap:
        // The six page codes share one visit. The inner switch writes a single field, and the
        // frame is then updated for every page, whichever field it was.
        ForEachValuePage(PageVisit::All, true, sheet, [&](int, int, LayoutPage& p) {
            FooterSettings& f = p.footer;
            switch (code) {
            case SceneValFooterType:
                f.type = integer;
                // A new type clears the fixed height before the frame is updated, as does showing
                // or hiding the file name; the other footer values leave it alone.
                f.fixedHeight = 0;
                break;
            case SceneValFooterExtraValue:
                f.extraValue = integer;
                break;
            case SceneValFooterShowFileName:
                f.showFileName = Flag(value);
                f.fixedHeight = 0;
                break;
            case SceneValFooterShowDateTime:
                f.showDateTime = Flag(value);
                break;
            case SceneValFooterFontSize:
                f.fontSize = integer;
                break;
            default:
                f.jobToFooterGap = value;
                break;
            }
            UpdatePageFrame(p);
        });
        changeFlags = code == SceneValFooterType ? SceneChangeSize | SceneChangeExtent
                                                 : SceneChangeSize | SceneChangeExtent | SceneChangePageSettings;
        break;
    // The sheet's own footer is a single record, so these cases write it directly, visit no pages
    // and report the change through changeFlags.
    case SceneValSheetFooterType:
        sheetFooter.type = integer;
        changeFlags = SceneChangeExtent;
        break;
    case SceneValSheetFooterExtraValue:
        sheetFooter.extraValue = integer;
        changeFlags = SceneChangeSize | SceneChangeExtent;
        break;
    case SceneValSheetFooterShowFileName:
        sheetFooter.showFileName = Flag(value);
        changeFlags = SceneChangeSize | SceneChangeExtent;
        break;
    case SceneValSheetFooterShowDateTime:
        sheetFooter.showDateTime = Flag(value);
        changeFlags = SceneChangeSize | SceneChangeExtent;
        break;
    case SceneValSheetFooterFontSize:
        sheetFooter.fontSize = integer;
        changeFlags = SceneChangeSize | SceneChangeExtent;
        break;
    case SceneValSheetFooterGap:
        sheetFooter.jobToFooterGap = value;
        changeFlags = SceneChangeSize | SceneChangeExtent;
        break;
    default:
        return false;
    }
    return true;
}
