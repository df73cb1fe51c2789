// What the selected pages look like (size, crop, position, rotation, mirroring, scale mode, alignment,
// colour adjustment), each value with a flag that says whether all selected pages agree on it. Also the
// placement record of one page in custom layouts.
#pragma once

struct PageSelectionProperties {
    enum Value {
        Sheet,
        PageIndex,
        Width,
        Height,
        CropTop,
        CropBottom,
        CropLeft,
        CropRight,
        X,
        Y,
        Rotation,
        Mirror,
        ScaleMode,
        Alignment,
        Enabled,
        Mode,
        Cyan,
        Magenta,
        Yellow,
        Black,
        Red,
        Green,
        Blue,
        Brightness,
        Contrast,
        Saturation,
        Sharpen,
        ValueCount
    };

    int sheet = -1;
    int pageIndex = -1;
    double width = -1.0;
    double height = -1.0;
    double cropTop = -1.0;
    double cropBottom = -1.0;
    double cropLeft = -1.0;
    double cropRight = -1.0;
    double x = -1.0;
    double y = -1.0;
    int rotation = -1;
    int mirror = -1; // bit 0 horizontal, bit 1 vertical
    int scaleMode = -1;
    int alignment = -1;
    int enabled = -1;
    int mode = -1;
    int cyan = -1, magenta = -1, yellow = -1, black = -1, red = -1, green = -1, blue = -1;
    int brightness = -1, contrast = -1, saturation = -1, sharpen = -1;
    bool equal[ValueCount] = {};

    PageSelectionProperties() { Reset(); }

    // Every value -1, every agreement flag set.
    void Reset();
};
