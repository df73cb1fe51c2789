// Value commands: a number carried into the scene (zoom factor, page size, scale factors, position, mirror,
// invert, crop, crop marks, footer) for the working, unlocked or all pages of the sheets concerned.
#include "preview/LayoutScene.h"

#include "preview/LayoutGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

enum class Visit { Working, Unlocked, All };

bool IsQuarterTurn(const LayoutPage& page)
{
    const int q = RotationQuadrant(page.rotation);
    return q == 1 || q == 3;
}

std::uint8_t Flag(float value)
{
    return value != 0.0f ? 1 : 0;
}

} // namespace

void CLayoutScene::SetValue(int code, float value, int sheet, float x, float y)
{
    sheet = NormalizeSheet(sheet);
    if (x == -1 && y == -1) {
        x = mouseX;
        y = mouseY;
    }
    lastCommand = code;
    const int integer = static_cast<int>(value);

    // Visits the pages of `which` kind on the range (nesting: every sheet) or on every sheet.
    const auto forPages = [&](Visit which, bool everySheet, auto action) {
        int first = 0, last = sheetCount;
        if (!everySheet)
            SheetRange(sheet, first, last);
        ForEachPage(first, last, [&](int s, int i, LayoutPage& p) {
            const bool chosen = which == Visit::All || (which == Visit::Unlocked && !p.locked)
                || (which == Visit::Working && IsWorking(p));
            if (chosen)
                action(s, i, p);
        });
    };

    switch (code) {
    case 117: {
        const ScenePoint before = WindowToSheet(ScenePoint { x, y });
        zoom = value;
        ClampZoom(zoom);
        UpdateView();
        CenterViewOn(before);
        viewDirty = 1;
        return;
    }
    case 604:
        forPages(Visit::Working, false, [&](int, int, LayoutPage& p) { p.keepProportion = Flag(value); });
        layoutModified = 1;
        changeFlags = 0x100;
        break;
    case 620:
    case 622:
        forPages(Visit::Working, false, [&](int s, int i, LayoutPage& p) {
            BeginPageAnimation(s, i, code == 620 ? 14 : 15, 15);
            (code == 620 ? p.mirrorH : p.mirrorV) = Flag(value);
        });
        layoutModified = 1;
        changeFlags = 0x2100;
        break;
    case 621:
    case 623:
        forPages(Visit::Unlocked, true,
            [&](int, int, LayoutPage& p) { (code == 621 ? p.mirrorH : p.mirrorV) = Flag(value); });
        layoutModified = 1;
        break;
    case 640:
    case 641:
        forPages(code == 640 ? Visit::Working : Visit::Unlocked, true, [&](int, int, LayoutPage& p) {
            p.invert = Flag(value);
            BuildAdjustedTexture(p.image, p, p.invert != 0);
        });
        layoutModified = 1;
        if (code == 640)
            changeFlags = 0x2100;
        break;
    case 650:
    case 651:
    case 652:
    case 653:
    case 656:
    case 657:
        forPages(Visit::All, true, [&](int, int, LayoutPage& p) {
            FooterSettings& f = p.footer;
            switch (code) {
            case 650:
                f.type = integer;
                f.fixedHeight = 0;
                break;
            case 651:
                f.extraValue = integer;
                break;
            case 652:
                f.showFileName = Flag(value);
                f.fixedHeight = 0;
                break;
            case 653:
                f.showDateTime = Flag(value);
                break;
            case 656:
                f.fontSize = integer;
                break;
            default:
                f.jobToFooterGap = value;
                break;
            }
            UpdatePageFrame(p);
        });
        changeFlags = code == 650 ? 0x84 : 0x184;
        break;
    case 679:
        forPages(Visit::All, true, [&](int, int, LayoutPage& p) {
            p.cropMarks.type = integer;
            UpdatePageFrame(p);
            if (p.scaleMode >= ScaleModeFitMedia && p.scaleMode <= ScaleModeFitHeight)
                ApplyScaleMode(p, p.scaleMode, 0, 0);
        });
        changeFlags = 0x84;
        break;
    case 718:
    case 719: {
        const float size = std::max(value, 0.01f);
        forPages(Visit::Working, false, [&](int, int, LayoutPage& p) {
            p.scaleMode = ScaleModeAbsolute;
            const bool quarter = IsQuarterTurn(p);
            // The side shown across (718) or down (719) the sheet takes the size; the crops of that image
            // side follow it, so that the scale factors stay true in every rotation.
            const bool ownWidth = (code == 718) != quarter;
            float& dimension = ownWidth ? p.image.width : p.image.height;
            const float old = dimension;
            dimension = size;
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
            UpdatePageFrame(p);
            PositionByAlignment(p, p.alignment, p.homeX, p.homeY);
        });
        layoutModified = 1;
        changeFlags = code == 718 ? 0x2184 : 0x218c;
        break;
    }
    case 720:
    case 721: {
        const float factor = std::max(value, 0.01f);
        forPages(Visit::Working, false, [&](int, int, LayoutPage& p) {
            p.scaleMode = ScaleModeFactors;
            const float sx = ScaleX(p);
            const float sy = ScaleY(p);
            const bool quarter = IsQuarterTurn(p);
            const bool ownWidth = (code == 720) != quarter;
            if (ownWidth) {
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
        changeFlags = 0x218c;
        break;
    }
    case 722:
    case 723: {
        const float length = std::max(value, 0.01f);
        const int savedCurrent = currentSheet;
        forPages(Visit::Working, false, [&](int s, int, LayoutPage& p) {
            currentSheet = s;
            const float pageHeight = p.height;
            const float pageWidth = p.width;
            if (code == 722)
                ResizeSelection(length, pageHeight, p.keepProportion != 0, true, false);
            else
                ResizeSelection(pageWidth, length, p.keepProportion != 0, false, false);
            p.scaleMode = code == 722 ? ScaleModeFitWidth : ScaleModeFitHeight;
        });
        currentSheet = savedCurrent;
        layoutModified = 1;
        changeFlags = 0x18c;
        break;
    }
    case 724:
    case 725: {
        float w = 0, h = 0, ox = 0, oy = 0;
        GetSelectionSize(w, h, false);
        GetSelectionOrigin(ox, oy, false);
        int alignment = -1;
        GetSelectionAlignment(alignment);
        const bool useMargin = value <= -1000000.0f;
        float target = 0, home = value;
        if (code == 724) {
            if (alignment == 1 || alignment == 5 || alignment == 8) {
                home = useMargin ? marginRight : value;
                target = sheetWidth - home - w - 0.001f;
            } else if (alignment == 2 || alignment == 3 || alignment == 7) {
                target = (sheetWidth - w) * 0.5f;
            } else {
                home = useMargin ? marginLeft : value;
                target = home;
            }
            MoveSelectionTo(target, oy, code, home);
            changeFlags = 0x2100;
        } else {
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
            changeFlags = 0x2180;
        }
        layoutModified = 1;
        break;
    }
    case 726:
    case 727:
    case 728:
    case 729:
        forPages(Visit::All, true, [&](int, int, LayoutPage& p) {
            CropMarkSettings& m = p.cropMarks;
            (code == 726 ? m.gap : code == 727 ? m.lineWidth : code == 728 ? m.length : m.bleed) = value;
            UpdatePageFrame(p);
        });
        layoutModified = 1;
        changeFlags = 0x184;
        break;
    case 730:
    case 731:
    case 732:
    case 733:
    case 734: {
        CropMarkSettings marks = sheetCropMarks;
        switch (code) {
        case 730:
            marks.type = integer;
            break;
        case 731:
            marks.gap = value;
            break;
        case 732:
            marks.lineWidth = value;
            break;
        case 733:
            marks.length = value;
            break;
        default:
            marks.bleed = value;
            break;
        }
        SetSheetCropMarks(marks);
        layoutModified = 1;
        changeFlags = 0x180;
        break;
    }
    case 780:
    case 781:
    case 782:
    case 783: {
        static const int kSides[] = { 2, 3, 0, 1 };
        if (sheetCount > 0)
            SetCropSide(value, kSides[code - 780], true);
        layoutModified = 1;
        changeFlags |= 0x2180;
        viewDirty = 1;
        return;
    }
    case 800:
        sheetFooter.type = integer;
        changeFlags = 0x80;
        break;
    case 801:
        sheetFooter.extraValue = integer;
        changeFlags = 0x84;
        break;
    case 802:
        sheetFooter.showFileName = Flag(value);
        changeFlags = 0x84;
        break;
    case 803:
        sheetFooter.showDateTime = Flag(value);
        changeFlags = 0x84;
        break;
    case 806:
        sheetFooter.fontSize = integer;
        changeFlags = 0x84;
        break;
    case 807:
        sheetFooter.jobToFooterGap = value;
        changeFlags = 0x84;
        break;
    default:
        break;
    }
    CancelPendingCrop();
    viewDirty = 1;
}
