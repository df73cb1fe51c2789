// Ids of the built-in pictures that windows ask for by id rather than by index: the cursors (CursorBitmaps) and
// the glyphs, textures and hints of the preview canvas (PreviewBitmaps). A cursor's picture is always followed by
// its mask; the mask's black pixels are transparent.
#pragma once

namespace BuiltinImageId {
enum : int {
    // ---- cursor table
    FirstCursorImage = 9000,
    ArrowCursor = FirstCursorImage,
    ArrowCursorMask,
    ZoomInCursor, // a magnifier with a plus
    ZoomInCursorMask,
    ZoomOutCursor, // a magnifier with a minus
    ZoomOutCursorMask,
    ZoomLimitCursor, // a magnifier without a sign: the zoom can go no further
    ZoomLimitCursorMask,
    OpenHandCursor,
    OpenHandCursorMask,
    GrabbingHandCursor,
    GrabbingHandCursorMask,
    AddToSelectionCursor, // an arrow with a plus
    AddToSelectionCursorMask,
    ArrowFrameCursor, // an arrow with a small frame
    ArrowFrameCursorMask,
    SizeWestEastCursor,
    SizeWestEastCursorMask,
    SizeNorthSouthCursor,
    SizeNorthSouthCursorMask,
    SizeNorthWestSouthEastCursor,
    SizeNorthWestSouthEastCursorMask,
    SizeNorthEastSouthWestCursor,
    SizeNorthEastSouthWestCursorMask,
    CropWestEastCursor, // the size cursors with the crop sign
    CropWestEastCursorMask,
    CropNorthSouthCursor,
    CropNorthSouthCursorMask,
    CropNorthWestSouthEastCursor,
    CropNorthWestSouthEastCursorMask,
    CropNorthEastSouthWestCursor,
    CropNorthEastSouthWestCursorMask,
    RotateCursor,
    RotateCursorMask,
    ThinCrossCursor, // all black: its mask alone gives the shape
    ThinCrossCursorMask,
    HorizontalLineCursor, // a horizontal line with an up and down arrow
    HorizontalLineCursorMask,
    VerticalLineCursor, // a vertical line with a left and right arrow
    VerticalLineCursorMask,
    AwayFromLeftEdgeCursor, // a bar at the left edge, an arrow pointing away from it
    AwayFromLeftEdgeCursorMask,
    AwayFromRightEdgeCursor,
    AwayFromRightEdgeCursorMask,
    RemoveFromSelectionCursor, // an arrow with a minus
    RemoveFromSelectionCursorMask,
    ToLeftEdgeCursor, // a bar at the left edge, an arrow pointing at it
    ToLeftEdgeCursorMask,
    ToRightEdgeCursor,
    ToRightEdgeCursorMask,
    ToTopEdgeCursor,
    ToTopEdgeCursorMask,
    ToBottomEdgeCursor,
    ToBottomEdgeCursorMask,
    SortUpArrow, // the arrows of a sorted list column, no cursors
    SortDownArrow,
    FirstDotCursor, // four cursors showing a dot, each with its mask
    CropToolCursor = FirstDotCursor + 8, // the crop sign with its corner lines
    CropToolCursorMask,
    LastCursorImage = CropToolCursorMask,

    // ---- preview table
    FirstPreviewImage,
    PageIcon = FirstPreviewImage, // a page on a mask colour
    PageIconOnWhite,
    Lock,
    LockMask,
    WideStripTexture, // a grey strip of 19 steps, as an XPM with 19 colours, then in plain RGB
    WideStripTextureRgb,
    StripTexture,
    StripTextureAlpha,
    WhiteTexel,
    WideWhiteTexel,
    // The glyph masks of the canvas font, 8 x 8 unless told; they take their colour from WhiteGlyph.
    DigitGlyphs, // "0123456789.-_/:=" in this order
    PercentGlyph = DigitGlyphs + 16, // 16 x 8
    LowerCaseGlyphs, // "abcdefghij", the point of the "j" (between the "j" and the "k"), then "klmnopqrstuvwxyz"
    ControlSymbolGlyphs = LowerCaseGlyphs + 27, // the symbols of the control characters 1 to 6, twice each
    UpperCaseGlyphs = ControlSymbolGlyphs + 12, // "A" to "V"
    WideWGlyph = UpperCaseGlyphs + 22, // 16 x 8
    XyzGlyphs, // "XYZ"
    ShortRampTextures = XyzGlyphs + 3, // two grey ramps of 128 x 16
    LongRampTextures = ShortRampTextures + 2, // five grey ramps of 256 x 16
    LastRampTextures = LongRampTextures + 5, // two grey ramps of 128 x 16
    WhiteGlyph = LastRampTextures + 2, // the colour of an 8 x 8 glyph
    WideWhiteGlyph, // the colour of a 16 x 8 glyph
    // The canvas hints, each followed by its mask, in the nine languages of HintLanguage.
    NoJobSelectedHints,
    LoadingPreviewHints = NoJobSelectedHints + 18,
    SymbolGlyphs = LoadingPreviewHints + 18, // the symbols of the control characters 7, 8, 9 and 11
    LastPreviewImage = SymbolGlyphs + 3,
};

// The languages of the canvas hints, in the order of their pictures.
enum HintLanguage : int {
    HintEnglish,
    HintGerman,
    HintSpanish,
    HintFrench,
    HintItalian,
    HintJapanese,
    HintKorean,
    HintChineseSimplified,
    HintChineseTraditional,
};

// A hint's picture in a language; its mask follows it.
constexpr int Hint(int firstHint, HintLanguage language)
{
    return firstHint + 2 * language;
}
} // namespace BuiltinImageId
