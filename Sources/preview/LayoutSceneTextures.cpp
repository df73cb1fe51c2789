// Page textures: the power-of-two pixel copy of each picture, its texture, and the colour adjustment and
// invert preview computed from the untouched pixels on every change.
#include "preview/LayoutScene.h"
#include "preview/PreviewImageDecode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Rounds a side down to a power of two. The sizes from 2048 to 512 must also fit the context's
// limit; below that only the picture counts. So 1500 gives 1024 when the limit allows it, 3000
// with a limit of 1024 also gives 1024, and 300 gives 256.
int TextureDimension(int n, int maxTextureSize)
{
    for (int size : { 2048, 1024, 512 })
        if (size <= n && size <= maxTextureSize)
            return size;
    for (int size : { 256, 128, 64, 32, 16 })
        if (size <= n)
            return size;
    // Sides below 16 end here, so a side of 4 to 7 is the one case where the rule enlarges the
    // picture.
    return 8;
}

// A dimension the power-of-two rule would not make larger than 2048 or the context's limit.
bool KeepsOwnSize(int n, int maxTextureSize)
{
    return n <= std::min(2048, maxTextureSize);
}

// Picks the largest of 8, 4, 2 and 1 that divides the width. A tightly packed row of width times
// channels bytes is then a multiple of it too, so no padding is assumed at the row ends: 1000
// gives 8, 1004 gives 4, 1002 gives 2 and 1001 gives 1.
int UnpackAlignment(int width)
{
    if (width % 8 == 0)
        return 8;
    if (width % 4 == 0)
        return 4;
    return width % 2 == 0 ? 2 : 1;
}

// The clamp comes before the cast because converting an out-of-range double to a byte is
// undefined. The fraction is dropped, not rounded: 254.9 becomes 254.
std::uint8_t ClampByte(double value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

// These modes take the red, green and blue values. BuildCurves and AdjustedPixels both ask this
// function, so the kind of curve built and the way it is applied stay in step.
bool IsRgbMode(int mode)
{
    return mode == 0 || mode == 1 || mode == 2 || mode == 8;
}

void IdentityTable(std::array<std::uint8_t, 256>& table)
{
    for (int k = 0; k < 256; ++k)
        table[static_cast<size_t>(k)] = static_cast<std::uint8_t>(k);
}

// One channel curve: `value` in -100..100, `cmyk` keeps the first 20 entries for positive values,
// brightness moves the other way for inks, and contrast pivots on 16 instead of 128.
void BuildChannelCurve(std::array<std::uint8_t, 256>& table, int value, int brightness, int contrast, bool cmyk)
{
    int curve[256];
    for (int k = 0; k < 256; ++k) {
        const double kk = k;
        // The bend is quadratic in k. A value of 100 turns 128 into 191 and leaves 255 at 255; a
        // value of -100 turns 128 into 63 and 255 into 0. Casting to int drops the fraction.
        if (value == 0 || (cmyk && value > 0 && k < 20))
            curve[k] = k;
        else if (value < 0)
            curve[k] = static_cast<int>(kk + kk * kk * value / 25500.0);
        else
            curve[k] = static_cast<int>(kk * (1.0 + value / 100.0) - kk * kk * value / 25500.0);
    }
    // Brightness runs before contrast, so the contrast step spreads entries that are already
    // shifted. A setting of 100 moves each entry by 102 levels, upwards for RGB and downwards for
    // inks, and the result is held within 0..255.
    if (brightness != 0) {
        const double shift = cmyk ? brightness * 102.0 / -100.0 : brightness * 102.0 / 100.0;
        for (int& entry : curve)
            entry = std::clamp(static_cast<int>(entry + shift), 0, 255);
    }
    if (contrast != 0) {
        // The gain is 0 at contrast 0, about 1 at 50 (the distance to the pivot doubles, so 138
        // becomes 148 around 128) and about -1 at -100 (every entry falls onto the pivot). The
        // tiny excess over 1 keeps the divisor above zero at contrast 100.
        const double gain = std::log2(1.0 / (1.00000000001 - contrast / 100.0));
        const double pivot = cmyk ? 16.0 : 128.0;
        for (int& entry : curve)
            entry = std::clamp(static_cast<int>(entry + (entry - pivot) * gain + 0.5), 0, 255);
    }
    // When brightness and contrast are both 0, nothing has limited the curve yet, so it is clamped
    // here before it is narrowed to bytes.
    for (int k = 0; k < 256; ++k)
        table[static_cast<size_t>(k)] = static_cast<std::uint8_t>(std::clamp(curve[k], 0, 255));
}

// Saturation on RGB triples: `s` = saturation / 200.
void Saturate(std::uint8_t* rgb, double s)
{
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    // Negative saturation moves each channel towards the mean of the three. With s = -0.5, the
    // lowest setting of -100, the triple 200, 100, 0 has mean 100 and becomes 150, 100, 50, so
    // some colour is left.
    if (s < 0) {
        const double mean = (r + g + b) / 3.0;
        for (int c = 0; c < 3; ++c)
            rgb[c] = ClampByte(rgb[c] + (rgb[c] - mean) * s);
        return;
    }
    const double high = std::max({ r, g, b });
    const double low = std::min({ r, g, b });
    const double L = (high + low) / 2.0;
    double divisor = L - s * L;
    // For a non-black colour this reduces to s / (1 - s), which is 1 at s = 0.5. Black has L = 0,
    // where the replacement divisor avoids 0 / 0 and leaves the gain at 0.
    double gain = s * L / (divisor == 0 ? 1.0 : divisor);
    const double headroom = std::min(low, 255.0 - high);
    // The gain is limited so that the brightest channel cannot pass 255. With high 240 and low
    // 200, L is 220 and the headroom 15; a gain of 1 would add 20, so it is cut to 15 / 20 and the
    // brightest channel ends at 255.
    if ((high - L) * gain > headroom) {
        divisor = high - L;
        gain = headroom / (divisor == 0 ? 1.0 : divisor);
    }
    for (int c = 0; c < 3; ++c) {
        const double d = (rgb[c] - L) * gain;
        if (c == 2 || d > 0)
            rgb[c] = ClampByte(rgb[c] + std::trunc(d));
    }
}

} // namespace

// Each side is rounded on its own, so the texture does not keep the picture's proportions: 1500 x
// 700 becomes 1024 x 512 where the context allows 1024.
void CLayoutScene::TextureSizeFor(int sourceWidth, int sourceHeight, int maxTextureSize, int& texWidth, int& texHeight)
{
    texWidth = TextureDimension(sourceWidth, maxTextureSize);
    texHeight = TextureDimension(sourceHeight, maxTextureSize);
}

// Fills `pixels` with tightly packed rows of the chosen texture size and makes no texture itself.
// It returns 0, or -1 for no source, -2 for unusable dimensions or channels, -3 when memory runs
// out and -4 when scaling fails. From the size calculation onwards, the output sizes are set even
// if a later step fails.
int CLayoutScene::PrepareTexturePixels(const std::uint8_t* source, int width, int height, int channels, bool keepSize,
    std::vector<std::uint8_t>& pixels, int& texWidth, int& texHeight)
{
    if (!source)
        return -1;
    if (width < 4 || height < 5 || channels < 1 || channels > 4)
        return -2;
    TextureSizeFor(width, height, glCaps.maxTextureSize, texWidth, texHeight);
    // The picture's own size is used only if both sides fit; one side over the limit sends both
    // back to the power-of-two sizes.
    if (keepSize && glCaps.anySizeTextures && KeepsOwnSize(width, glCaps.maxTextureSize)
        && KeepsOwnSize(height, glCaps.maxTextureSize)) {
        texWidth = width;
        texHeight = height;
    }
    const size_t bytes = static_cast<size_t>(texWidth) * static_cast<size_t>(texHeight) * static_cast<size_t>(channels);
    try {
        // At equal size the source is copied byte for byte, which relies on its rows having no
        // padding. Otherwise the buffer is only sized here, and ScaleImage fills it below.
        if (width == texWidth && height == texHeight)
            pixels.assign(source, source + bytes);
        else
            pixels.resize(bytes);
    } catch (const std::bad_alloc&) {
        return -3;
    }
    if ((width != texWidth || height != texHeight)
        && m_gl->ScaleImage(
               channels, width, height, source, texWidth, texHeight, pixels.data(), UnpackAlignment(width), width)
            != 0) {
        return -4;
    }
    return 0;
}

// Replaces whatever store the image held. A preparation error leaves the image without a store,
// while an error from the GL call still leaves it with the new store and its pixels, so a caller
// must check the result rather than the store.
int CLayoutScene::CreateTexture(const std::uint8_t* source, int width, int height, int channels, bool smooth, bool grey,
    SceneImage& image, bool keepSize)
{
    image.store.reset();
    auto store = std::make_shared<ImageStore>(m_gl);
    int texWidth = 0, texHeight = 0;
    const int prepared
        = PrepareTexturePixels(source, width, height, channels, keepSize, store->pixels, texWidth, texHeight);
    if (prepared != 0)
        return prepared;
    int error = 0;
    // A deferred page texture is only marked here; MakeSheetTextures uploads it later with the
    // page's colour settings and invert of that moment.
    if (keepSize && deferPageTextures)
        store->uploadPending = true;
    else
        error = m_gl->CreateTexture(store->pixels.data(), texWidth, texHeight, channels, smooth, grey, store->texture);
    store->texWidth = texWidth;
    store->texHeight = texHeight;
    image.store = std::move(store);
    image.texWidth = texWidth;
    image.texHeight = texHeight;
    image.channels = channels;
    return error;
}

// Only records where the picture is and how large it is; DecodePagePicture reads the file later.
// The old store is let go before the arguments are checked, so an empty path or a size of zero or
// less leaves the image with no store.
void CLayoutScene::SetPictureFile(SceneImage& image, const std::string& path, int pixelWidth, int pixelHeight)
{
    FreeTexture(image);
    if (path.empty() || pixelWidth <= 0 || pixelHeight <= 0)
        return;
    auto store = std::make_shared<ImageStore>(m_gl);
    store->sourcePath = path;
    store->sourceWidth = pixelWidth;
    store->sourceHeight = pixelHeight;
    image.store = std::move(store);
    // The decoder gives RGB.
    image.channels = 3;
}

// Lets DecodePagePicture put off reading files for pages out of view. Rectangles that only touch
// the window's edge do not count as inside.
bool CLayoutScene::IsPageInWindow(const LayoutPage& page) const
{
    const auto overlaps = [this](float x, float y, float w, float h) {
        // Sheet millimetres become window pixels: with no scroll, x = 10 at 4 pixels per mm and an
        // origin of 20 starts at pixel 60.
        const float left = (scrollX + x) * pixelsPerMm + originX, top = (scrollY + y) * pixelsPerMm + originY;
        return left < windowWidth && left + w * pixelsPerMm > 0 && top < windowHeight && top + h * pixelsPerMm > 0;
    };
    if (overlaps(page.x, page.y, page.width, page.height))
        return true;
    // While an animation is set, its rectangle counts as well, so a page whose own place is out of
    // view can still need its picture.
    return page.animKind != -1 && overlaps(page.animRect[0], page.animRect[1], page.animRect[2], page.animRect[3]);
}

void CLayoutScene::PictureSizeOnScreen(const LayoutPage& page, float& width, float& height) const
{
    // The whole picture, the parts its crop hides included: the texture holds all of it.
    width = std::max(page.cropLeft + page.image.width + page.cropRight, 0.0f) * pixelsPerMm;
    // A negative crop can outweigh the picture's size, so the sum is held at zero before scaling.
    // With crops of 10 on both sides of an 80 mm height, 4 pixels per mm gives 400 pixels.
    height = std::max(page.cropTop + page.image.height + page.cropBottom, 0.0f) * pixelsPerMm;
}

// Reads the file when the page needs more detail or a fresh upload, and leaves the pixels in the
// store for MakeSheetTextures to turn into a texture. The page's image must have a store. A page
// out of view returns early with its pending flag intact, so the work is done once it comes into
// view.
void CLayoutScene::DecodePagePicture(LayoutPage& page)
{
    SceneImage& image = page.image;
    ImageStore& store = *image.store;
    if (store.decodeFailed || (store.decodedScale == 1 && !store.uploadPending) || !IsPageInWindow(page))
        return;
    float drawnWidth = 0, drawnHeight = 0;
    PictureSizeOnScreen(page, drawnWidth, drawnHeight);
    const int wanted = PreviewDecodeScale(store.sourceWidth, store.sourceHeight, drawnWidth, drawnHeight);
    // Only a larger decode replaces the texture; a pending upload (a colour change) decodes the size it has.
    const bool larger = store.decodedScale == 0 || wanted < store.decodedScale;
    if (!larger && !store.uploadPending)
        return;
    // A smaller scale number means a larger decode, 1 being the largest and 0 meaning none yet.
    // Holding 4 and wanting 2 decodes at 2; holding 2 and wanting 4 does nothing, unless an upload
    // is pending, which decodes at 2 again.
    const int scale = larger ? wanted : store.decodedScale;
    PreviewPicture picture;
    std::vector<std::uint8_t> pixels;
    int texWidth = 0, texHeight = 0;
    if (!DecodePreviewPicture(store.sourcePath.c_str(), picture, scale)
        || PrepareTexturePixels(picture.pixels.data(), picture.width, picture.height, picture.channels, true, pixels,
               texWidth, texHeight)
            != 0) {
        // The failure is remembered so that the file is not tried again on each call. Clearing the
        // pending flag keeps MakeSheetTextures from deleting a texture that an earlier decode
        // produced.
        store.decodeFailed = true;
        store.uploadPending = false;
        return;
    }
    // The store changes only after both decoding and preparation have succeeded, so its pixels,
    // sizes and scale always describe the same decode.
    store.pixels = std::move(pixels);
    store.texWidth = texWidth;
    store.texHeight = texHeight;
    store.decodedScale = scale;
    store.uploadPending = true;
    image.channels = picture.channels;
}

// Gives the target a store of its own, so later changes to one picture do not reach the other.
// Kept pixels are duplicated; a picture file passes on only its path and size. Negative results of
// this function mean a missing argument, no pixels, differing dimensions or no memory, and the
// target's store is then unchanged.
int CLayoutScene::CopyTexture(const SceneImage* from, SceneImage* to, bool upload)
{
    if (!from || !to)
        return -1;
    // A picture file is decoded for the copy when the copy is drawn, at the size it is drawn.
    if (from->store && from->store->IsFromFile()) {
        const ImageStore& source = *from->store;
        SetPictureFile(*to, source.sourcePath, source.sourceWidth, source.sourceHeight);
        if (to->store)
            to->store->decodeFailed = source.decodeFailed;
        return 0;
    }
    if (!from->HasPixels())
        return -2;
    // For kept pixels the target must already carry the source's texture size and channel count,
    // because the upload below describes the copied bytes with the target's fields.
    if (from->texWidth != to->texWidth || from->texHeight != to->texHeight || from->channels != to->channels)
        return -3;
    auto store = std::make_shared<ImageStore>(m_gl);
    try {
        store->pixels = from->store->pixels;
    } catch (const std::bad_alloc&) {
        return -4;
    }
    store->texWidth = to->texWidth;
    store->texHeight = to->texHeight;
    int error = 0;
    if (upload)
        error = m_gl->CreateTexture(
            store->pixels.data(), to->texWidth, to->texHeight, to->channels, smoothTextures, false, store->texture);
    to->store = std::move(store);
    return error;
}

void CLayoutScene::FreeTexture(SceneImage& image)
{
    // Another record may still draw from a shared store; it goes with its last holder.
    image.store.reset();
    image.texWidth = image.texHeight = 0;
}

// Fills the next free glyph slot. The count goes up only after success, so a failed picture leaves
// its slot to be used by the next call. CreateTexture's own limits apply as well: a width below 4
// or a height below 5 is refused there.
int CLayoutScene::AddGlyphImage(const std::uint8_t* source, int width, int height, int channels)
{
    if (!source || width < 1 || height < 1 || glyphCount >= glyphCapacity)
        return -10;
    SceneImage& glyph = glyphImages[static_cast<size_t>(glyphCount)];
    const int result = CreateTexture(source, width, height, channels, false, false, glyph);
    if (result != 0)
        return result;
    // Pixels are taken as 72 to the inch and stored as millimetres, so 36 pixels become 12.7 mm.
    glyph.width = glyph.sourceWidth = static_cast<float>(width) / 72.0f * 25.4f;
    glyph.height = glyph.sourceHeight = static_cast<float>(height) / 72.0f * 25.4f;
    ++glyphCount;
    return 0;
}

// Has to run after each change of the settings and before AdjustedPixels, which reads its colours
// through these tables.
void CLayoutScene::BuildCurves(LayoutPage& page)
{
    if (page.tableLength == 0)
        page.tableLength = std::clamp(m_gl->MaxPixelMapTable(), 1, 256);
    const ColorAdjustmentSettings& c = page.colorAdjust;
    // The lookups run over every byte value, so all 256 entries are filled whatever the GL table length.
    if (!c.enabled || !(IsRgbMode(c.mode) || c.mode == 5)) {
        for (auto& table : page.curves)
            IdentityTable(table);
        return;
    }
    // The RGB modes fill three curves and leave the fourth as it was; only the ink path of
    // AdjustedPixels reads that one.
    if (IsRgbMode(c.mode)) {
        const int values[3] = { c.red, c.green, c.blue };
        for (int t = 0; t < 3; ++t)
            BuildChannelCurve(page.curves[static_cast<size_t>(t)], values[t], c.brightness, c.contrast, false);
        return;
    }
    const int values[4] = { c.cyan, c.magenta, c.yellow, c.black };
    for (int t = 0; t < 4; ++t)
        BuildChannelCurve(page.curves[static_cast<size_t>(t)], values[t], c.brightness, c.contrast, true);
}

// Works on a copy of the kept pixels, so repeated changes start from the same picture and do not
// add up. The order is inversion, curves, saturation, then sharpening. The image's texture size
// and channel count must match the stored pixels, since they are used to index them.
std::vector<std::uint8_t> CLayoutScene::AdjustedPixels(
    const SceneImage& image, const LayoutPage& settings, bool invert) const
{
    std::vector<std::uint8_t> pixels = image.store ? image.store->pixels : std::vector<std::uint8_t> {};
    const ColorAdjustmentSettings& c = settings.colorAdjust;
    const int channels = std::max(image.channels, 1);
    const size_t count = pixels.size() / static_cast<size_t>(channels);
    if (!c.enabled) {
        if (invert)
            for (auto& byte : pixels)
                byte = static_cast<std::uint8_t>(255 - byte);
        return pixels;
    }
    const auto& T = settings.curves;
    // One- and two-channel pictures carry a single grey value: it takes the first curve; alpha stays.
    const int colourBytes = channels >= 3 ? 3 : 1;
    for (size_t i = 0; i < count; ++i) {
        std::uint8_t* px = pixels.data() + i * static_cast<size_t>(channels);
        if (colourBytes == 1) {
            px[0] = T[0][invert ? 255 - px[0] : px[0]];
            continue;
        }
        if (invert) {
            for (int ch = 0; ch < 3; ++ch)
                px[ch] = T[static_cast<size_t>(ch)][255 - px[ch]];
        } else if (IsRgbMode(c.mode)) {
            for (int ch = 0; ch < 3; ++ch)
                px[ch] = T[static_cast<size_t>(ch)][px[ch]];
        } else {
            const int c0 = 255 - px[0], m0 = 255 - px[1], y0 = 255 - px[2];
            const double h = std::min({ c0, m0, y0 }) / 255.0;
            // Black ink starts only where the share common to all three inks exceeds 0.3, and then
            // grows with its cube. A pixel of 51, 51, 51 has inks of 204 and h = 0.8, which gives
            // k of about 92.9.
            const double k = h <= 0.3 ? 0.0 : std::pow((h - 0.3) / 0.7, 3.0) * 255.0;
            // Part of the black is taken out of the coloured inks. In the same example u is 21, so
            // each of them drops from 204 to 183 and black is 92.
            const int u = static_cast<int>(std::trunc(k) * 0.23);
            const int inks[4] = { std::clamp(c0 - u, 0, 255), std::clamp(m0 - u, 0, 255), std::clamp(y0 - u, 0, 255),
                std::clamp(static_cast<int>(k), 0, 255) };
            const int black = T[3][static_cast<size_t>(inks[3])];
            for (int ch = 0; ch < 3; ++ch) {
                const int ink = T[static_cast<size_t>(ch)][static_cast<size_t>(inks[ch])];
                // The light left by black and by the coloured ink is multiplied and rounded to the
                // nearest level. With unchanged curves the example gives 163 * 72 / 255, which is
                // 46.
                px[ch] = static_cast<std::uint8_t>(std::floor((255 - black) * (255 - ink) / 255.0 + 0.5));
            }
        }
    }
    // Saturation needs three colour values, so grey pictures skip it. Settings of -100..100 become
    // -0.5..0.5, and a fourth channel is stepped over.
    if (colourBytes == 3 && c.saturation != 0) {
        const double s = c.saturation / 200.0;
        for (size_t i = 0; i < count; ++i)
            Saturate(pixels.data() + i * static_cast<size_t>(channels), s);
    }
    // Each inner pixel moves away from the mean of its eight neighbours. A value of 120 among
    // neighbours averaging 100 becomes 130 at sharpen 50. A picture without inner pixels is left
    // alone.
    if (c.sharpen != 0 && image.texWidth > 2 && image.texHeight > 2) {
        const double t = c.sharpen / 100.0;
        std::vector<std::uint8_t> sharp;
        try {
            // Results go into a second buffer so that neighbours are read before they are
            // sharpened. Starting it as a copy also gives the border pixels and alpha their
            // values. If memory runs out, the picture is returned unsharpened.
            sharp = pixels;
        } catch (const std::bad_alloc&) {
            return pixels;
        }
        const int w = image.texWidth, h = image.texHeight;
        const auto at = [&](int x, int y, int ch) {
            return static_cast<int>(pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x))
                    * static_cast<size_t>(channels)
                + static_cast<size_t>(ch)]);
        };
        for (int y = 1; y < h - 1; ++y)
            for (int x = 1; x < w - 1; ++x)
                for (int ch = 0; ch < colourBytes; ++ch) {
                    int n = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            if (dx != 0 || dy != 0)
                                n += at(x + dx, y + dy, ch);
                    const double v = at(x, y, ch);
                    sharp[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x))
                            * static_cast<size_t>(channels)
                        + static_cast<size_t>(ch)]
                        = static_cast<std::uint8_t>(std::clamp(static_cast<int>(v + (v - n / 8.0) * t + 0.5), 0, 255));
                }
        pixels.swap(sharp);
    }
    return pixels;
}

// Brings the texture in line with the page's colour settings and invert, either now or by marking
// it for MakeSheetTextures. The curves must already match the settings. It returns 0 when nothing
// is to be done or the work is put off, -2 without usable pixels, and otherwise the result of the
// GL call.
int CLayoutScene::BuildAdjustedTexture(SceneImage& image, const LayoutPage& settings, bool invert)
{
    if (image.store && image.store->IsFromFile()) {
        ImageStore& store = *image.store;
        // No pixels are kept: a texture that changes is made again from the file, at its size, when the page
        // is next drawn; an upload still to come applies the page's settings as they are then.
        if (store.texture != 0 && (invert || settings.colorAdjust.enabled || store.adjusted))
            store.uploadPending = true;
        return 0;
    }
    if (!image.HasPixels() || image.texWidth <= 0 || image.texHeight <= 0)
        return -2;
    ImageStore& store = *image.store;
    // The upload is still to come, and it applies the page's settings as they are then.
    if (store.uploadPending)
        return 0;
    const bool adjusted = invert || settings.colorAdjust.enabled;
    // The texture already shows the kept pixels as they are: nothing to upload.
    if (!adjusted && !store.adjusted && store.texture != 0)
        return 0;
    const std::vector<std::uint8_t> pixels = AdjustedPixels(image, settings, invert);
    // Remembers that the texture differs from the kept pixels. Without it, switching off the last
    // effect would look like nothing to do, and the adjusted texture would stay.
    store.adjusted = adjusted;
    if (glCaps.atLeast11 && store.texture != 0)
        return m_gl->ReplaceTexture(store.texture, pixels.data(), image.texWidth, image.texHeight, image.channels);
    store.DeleteTexture();
    return m_gl->CreateTexture(
        pixels.data(), image.texWidth, image.texHeight, image.channels, smoothTextures, false, store.texture);
}

// Does the uploads that CreateTexture, DecodePagePicture and BuildAdjustedTexture put off, for one
// sheet. Pages with nothing pending keep their texture, and a sheet number out of range does
// nothing.
void CLayoutScene::MakeSheetTextures(int sheet)
{
    if (sheet < 0 || sheet >= sheetCount)
        return;
    LayoutSheet& target = sheets[static_cast<size_t>(sheet)];
    for (int i = 0; i < target.pageCount; ++i) {
        LayoutPage& page = target.pages[static_cast<size_t>(i)];
        SceneImage& image = page.image;
        if (!image.store)
            continue;
        ImageStore& store = *image.store;
        if (store.IsFromFile()) {
            DecodePagePicture(page);
            // Records sharing the store take the size of what it holds now.
            image.texWidth = store.texWidth;
            image.texHeight = store.texHeight;
        }
        // A picture file out of view may be pending without pixels; it is passed over here with
        // its flag still set and gets its turn in a later call.
        if (store.pixels.empty() || !store.uploadPending)
            continue;
        store.uploadPending = false;
        store.DeleteTexture();
        const bool adjusted = page.invert != 0 || page.colorAdjust.enabled;
        if (adjusted) {
            const std::vector<std::uint8_t> pixels = AdjustedPixels(image, page, page.invert != 0);
            m_gl->CreateTexture(
                pixels.data(), image.texWidth, image.texHeight, image.channels, smoothTextures, false, store.texture);
        } else {
            m_gl->CreateTexture(store.pixels.data(), image.texWidth, image.texHeight, image.channels, smoothTextures,
                false, store.texture);
        }
        // Set from what was really uploaded, so BuildAdjustedTexture can later tell whether
        // removing the effects needs a new texture.
        store.adjusted = adjusted;
        // The file is decoded again when the texture has to change: no pixels stay beside it.
        if (store.IsFromFile())
            std::vector<std::uint8_t>().swap(store.pixels);
    }
}

// The order matters: the curves are built from the new settings, and the texture is then computed
// through those curves.
void CLayoutScene::SetPageColorAdjustment(LayoutPage& page, const ColorAdjustmentSettings& settings)
{
    page.colorAdjust = settings;
    BuildCurves(page);
    BuildAdjustedTexture(page.image, page, page.invert != 0);
}

bool CLayoutScene::IsColorAdjustable(const LayoutPage& page) const
{
    // In a step-and-repeat layout the adjustment goes to every page that can be selected, selected or not.
    return isStepRepeat ? page.selectable != 0 : (page.selected && !page.locked);
}

void CLayoutScene::SetSelectionColorAdjustment(const ColorAdjustmentSettings& settings)
{
    ForEachPage(0, sheetCount, [&](int, int, LayoutPage& p) {
        if (IsColorAdjustable(p))
            SetPageColorAdjustment(p, settings);
    });
}

// Takes over the enabled flag and a single value, the first in the list below that differs from
// `unchanged`. If magenta and sharpen both differ, only magenta is applied. The page keeps its own
// mode and its other values.
void CLayoutScene::ChangePageColorAdjustment(LayoutPage& page, const ColorAdjustmentSettings& settings, int unchanged)
{
    page.colorAdjust.enabled = settings.enabled;
    int ColorAdjustmentSettings::*const fields[11]
        = { &ColorAdjustmentSettings::cyan, &ColorAdjustmentSettings::magenta, &ColorAdjustmentSettings::yellow,
              &ColorAdjustmentSettings::black, &ColorAdjustmentSettings::red, &ColorAdjustmentSettings::green,
              &ColorAdjustmentSettings::blue, &ColorAdjustmentSettings::brightness, &ColorAdjustmentSettings::contrast,
              &ColorAdjustmentSettings::saturation, &ColorAdjustmentSettings::sharpen };
    for (const auto field : fields) {
        if (settings.*field != unchanged) {
            page.colorAdjust.*field = settings.*field;
            break;
        }
    }
    BuildCurves(page);
    BuildAdjustedTexture(page.image, page, page.invert != 0);
}

void CLayoutScene::ChangeSelectionColorAdjustment(const ColorAdjustmentSettings& settings, int unchanged)
{
    ForEachPage(0, sheetCount, [&](int, int, LayoutPage& p) {
        if (IsColorAdjustable(p))
            ChangePageColorAdjustment(p, settings, unchanged);
    });
}

// Page textures that exist get the new filter at once, without an upload; those still to be made
// read smoothTextures when they are created. Glyph textures are not visited and stay unsmoothed.
void CLayoutScene::ToggleSmoothing()
{
    smoothTextures = !smoothTextures;
    ForEachPage(0, sheetCount, [this](int, int, const LayoutPage& p) {
        const unsigned name = p.image.TextureName();
        if (name != 0)
            m_gl->SetTextureFilter(name, smoothTextures);
    });
}
