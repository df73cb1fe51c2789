// The handful of OpenGL calls the layout engine makes (capabilities, viewport, textures, image scaling),
// behind one narrow interface so that the engine runs and is tested without a window or a GL context.
#pragma once

#include <cstdint>
#include <string>

class SceneGL {
public:
    virtual ~SceneGL() = default;

    // GL_VERSION text; empty when there is no context.
    virtual std::string VersionText() = 0;
    // Raw GL_MAX_TEXTURE_SIZE; `fallback` when the query gives nothing.
    virtual int MaxTextureSize(int fallback) = 0;
    // Raw GL_MAX_PIXEL_MAP_TABLE.
    virtual int MaxPixelMapTable() = 0;

    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual void SetClearColour(float r, float g, float b, float a) = 0;

    // Resamples unsigned bytes of `channels` per pixel from the source size to the target size.
    // `unpackAlignment` and `rowLength` describe the source rows. Result 0 on success.
    virtual int ScaleImage(int channels, int sourceWidth, int sourceHeight, const std::uint8_t* source, int targetWidth,
        int targetHeight, std::uint8_t* target, int unpackAlignment, int rowLength)
        = 0;

    // Generates, binds and fills a new texture (level 0, clamp wrapping). `grey` uploads it as
    // luminance whatever the channel count. Result: the GL error code (0 success); `name` gets the name.
    virtual int CreateTexture(
        const std::uint8_t* pixels, int width, int height, int channels, bool smooth, bool grey, unsigned& name)
        = 0;
    // Replaces level 0 of an existing texture in place (OpenGL 1.1 and later). Result: the GL error code.
    virtual int ReplaceTexture(unsigned name, const std::uint8_t* pixels, int width, int height, int channels) = 0;
    virtual void SetTextureFilter(unsigned name, bool smooth) = 0;
    virtual void DeleteTexture(unsigned name) = 0;
};
