/*
 * Puts the selection record back to its blank state, which the constructor also relies on: -1 in
 * the values and agreement assumed until a differing page clears a flag.
 */
#include "preview/PageSelectionProperties.h"

void PageSelectionProperties::Reset()
{
    sheet = pageIndex = -1;
    width = height = cropTop = cropBottom = cropLeft = cropRight = x = y = -1.0;
    rotation = mirror = scaleMode = alignment = enabled = mode = -1;
    cyan = magenta = yellow = black = red = green = blue = -1;
    brightness = contrast = saturation = sharpen = -1;
    for (auto& flag : equal)
        flag = true;
}
