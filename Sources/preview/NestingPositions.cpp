/*
 * Converts between a page's frame position and its stored position by plain offsets on one axis,
 * so callers run it once for x and once for y.
 */
#include "preview/NestingPositions.h"

float NestingSheetMarkMargin(bool usesPrinterMedia, float sheetCropMarkMargin)
{
    return usesPrinterMedia ? sheetCropMarkMargin : 0.0f;
}

double NestingStoredPosition(float framePosition, float margin, float pageMarkMargin, float sheetMarkMargin)
{
    return static_cast<double>(framePosition) - margin + pageMarkMargin - sheetMarkMargin;
}

float NestingFramePosition(double storedPosition, float margin, float pageMarkMargin, float sheetMarkMargin)
{
    double fromMargin = storedPosition + sheetMarkMargin - pageMarkMargin;
    // Removes rounding leftovers: -0.03 becomes 0, while 0.05 itself stays.
    if (fromMargin > -0.05 && fromMargin < 0.05)
        fromMargin = 0.0;
    return static_cast<float>(fromMargin + margin);
}
