// The OpenGL calls the layout engine makes (capabilities, viewport, textures, image scaling and the
// immediate-mode drawing of a frame), behind one narrow interface so that the engine runs and is tested
// without a window or a GL context.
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
    // The context names the extension in its GL_EXTENSIONS list.
    virtual bool HasExtension(const char* name) = 0;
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

    // ---- drawing a frame, in window pixels with y downwards ----
    // Orthographic projection over the window, the model view shifted to pixel centres.
    virtual void BeginFrame(float width, float height) = 0;
    virtual void Clear() = 0;
    // Flushes; the GL error is read and returned (callers ignore it).
    virtual int EndFrame() = 0;
    virtual void PushMatrix() = 0;
    virtual void PopMatrix() = 0;
    virtual void Translate(float x, float y) = 0;
    // Clockwise on screen, degrees.
    virtual void Rotate(float degrees) = 0;
    virtual void SetColour(float r, float g, float b, float a) = 0;
    virtual void SetBlending(bool on) = 0;
    virtual void SetLineSmooth(bool on) = 0;
    virtual void SetLineWidth(float width) = 0;
    // Pattern 0 switches stippling off.
    virtual void SetLineStipple(int factor, unsigned short pattern) = 0;
    virtual void FillRect(float x0, float y0, float x1, float y1) = 0;
    virtual void Line(float x0, float y0, float x1, float y1) = 0;
    // A closed loop through the four corners (x0, y0), (x1, y0), (x1, y1), (x0, y1).
    virtual void RectLoop(float x0, float y0, float x1, float y1) = 0;
    // One quad of a texture in the current colour; texturing is on only for the quad.
    virtual void TexturedQuad(
        unsigned texture, float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1)
        = 0;
    // A filled disk or ring about (x, y).
    virtual void Disk(float x, float y, float inner, float outer, int slices) = 0;
};
