// How a page's frame position on the sheet maps to the position stored in a nesting layout and back.
// The layout writer and the loader both go through these two functions, so that a saved layout reloads
// at the same place: the stored value is the picture's position from the margin, without the room of the
// sheet's crop marks.
#pragma once

// The sheet crop-mark margin that positions are measured against: the margin of the sheet's crop marks
// when the layout is printed on the printer's media, else 0.
float NestingSheetMarkMargin(bool usesPrinterMedia, float sheetCropMarkMargin);

// Frame position (x or y) -> stored position, for one axis. `margin` is the sheet's left or top margin,
// `pageMarkMargin` the crop-mark margin of the page, `sheetMarkMargin` the result of NestingSheetMarkMargin.
double NestingStoredPosition(float framePosition, float margin, float pageMarkMargin, float sheetMarkMargin);

// Stored position -> frame position; the inverse of NestingStoredPosition. A picture within 0.05 mm of the
// margin lands exactly on it.
float NestingFramePosition(double storedPosition, float margin, float pageMarkMargin, float sheetMarkMargin);
