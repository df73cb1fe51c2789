// A SceneGL that needs no context: it hands out texture names, keeps the uploaded pixels per texture,
// resamples by nearest neighbour and records every call, so that tests can check what the engine asked of
// OpenGL (and which textures are still alive).
#pragma once

#include "preview/SceneGL.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Stands in for OpenGL behind the SceneGL interface. Texture calls keep a map of live textures,
// and drawing calls append primitives stamped with the colour, blending, stipple and translation
// in force. The state setters draw nothing themselves: they change members that Add copies into
// the next primitive, which makes their order relative to the draw calls matter. BeginFrame drops
// the previous frame's primitives and restarts the translation stack, while colour, blending and
// stipple carry over. The public fields are set beforehand to fix the answers and errors, and read
// afterwards as results.
class RecordingSceneGL : public SceneGL {
public:
    struct Texture {
        std::vector<std::uint8_t> pixels;
        int width = 0, height = 0, channels = 0;
        bool smooth = false;
        bool grey = false;
        int uploads = 0;
    };

    std::string version = "2.1 Mesa 22.3.6";
    int maxTextureSize = 4096;
    std::vector<std::string> extensions;
    int maxPixelMapTable = 256;
    int createError = 0; // GL error code CreateTexture reports
    // A non-zero value makes ScaleImage return it at once and leave the target buffer untouched.
    int scaleResult = 0;
    // Switching this off stops the growth of the call list in long runs; the counters, textures
    // and primitives are still kept.
    bool keepLog = true;

    std::vector<std::string> calls;
    std::map<unsigned, Texture> textures; // live textures
    // CreateTexture only counts this up, which keeps a deleted name from coming back. It starts at
    // 1 because 0 in Primitive::texture marks a primitive without a texture.
    unsigned nextName = 1;
    int created = 0, deleted = 0, replaced = 0, filterChanges = 0;
    int viewport[4] = { 0, 0, 0, 0 };

    std::string VersionText() override
    {
        Log("VersionText");
        return version;
    }
    int MaxTextureSize(int) override { return maxTextureSize; }
    bool HasExtension(const char* name) override
    {
        // The whole name has to match; a mere beginning of a listed extension is not found.
        return std::find(extensions.begin(), extensions.end(), std::string(name)) != extensions.end();
    }
    int MaxPixelMapTable() override { return maxPixelMapTable; }
    void SetViewport(int x, int y, int width, int height) override
    {
        viewport[0] = x;
        viewport[1] = y;
        viewport[2] = width;
        viewport[3] = height;
        Log("SetViewport " + std::to_string(width) + "x" + std::to_string(height));
    }
    void SetClearColour(float, float, float, float) override { Log("SetClearColour"); }
    // The row length counts source pixels, not bytes, and may exceed the source width; the target
    // is written without gaps between rows.
    int ScaleImage(int channels, int sourceWidth, int sourceHeight, const std::uint8_t* source, int targetWidth,
        int targetHeight, std::uint8_t* target, int, int rowLength) override
    {
        Log("ScaleImage");
        if (scaleResult != 0)
            return scaleResult;
        for (int y = 0; y < targetHeight; ++y)
            for (int x = 0; x < targetWidth; ++x) {
                // Integer division picks the source column: reducing 4 columns to 2 takes columns
                // 0 and 2, and enlarging 2 to 4 takes 0, 0, 1, 1. As x stays below targetWidth, sx
                // stays below sourceWidth.
                const int sx = x * sourceWidth / targetWidth;
                const int sy = y * sourceHeight / targetHeight;
                for (int c = 0; c < channels; ++c)
                    target[(y * targetWidth + x) * channels + c] = source[(sy * rowLength + sx) * channels + c];
            }
        return 0;
    }
    int CreateTexture(const std::uint8_t* pixels, int width, int height, int channels, bool smooth, bool grey,
        unsigned& name) override
    {
        Log("CreateTexture");
        // The name is handed out and the texture stored even when createError is set, so a texture
        // whose creation reported an error still counts as live until it is deleted.
        name = nextName++;
        Texture& t = textures[name];
        // The cast comes first so that the product is computed in size_t rather than int. The
        // caller must supply that many bytes without row padding.
        t.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * channels);
        t.width = width;
        t.height = height;
        t.channels = channels;
        t.smooth = smooth;
        t.grey = grey;
        t.uploads = 1;
        ++created;
        return createError;
    }
    int ReplaceTexture(unsigned name, const std::uint8_t* pixels, int width, int height, int channels) override
    {
        Log("ReplaceTexture");
        // Only the pixels and the upload count change here. The size arguments merely tell how
        // many bytes to copy; the recorded width, height and channels stay those of the creation.
        Texture& t = textures[name];
        t.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * channels);
        ++t.uploads;
        ++replaced;
        return 0;
    }
    void SetTextureFilter(unsigned name, bool smooth) override
    {
        Log("SetTextureFilter");
        textures[name].smooth = smooth;
        ++filterChanges;
    }
    void DeleteTexture(unsigned name) override
    {
        Log("DeleteTexture");
        // Erasing an unknown name does nothing, yet the counter below still rises, so a texture
        // deleted twice shows as more deletions than creations.
        textures.erase(name);
        ++deleted;
    }

    // ---- drawing: every primitive with the colour, blending and stipple it was drawn with ----
    enum class Shape { Fill, Line, Loop, Quad, Disk };
    // The corners are the arguments as the caller passed them. The translation is kept apart in tx
    // and ty and must be added to get the place in the frame.
    struct Primitive {
        Shape shape = Shape::Fill;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float colour[4] = { 0, 0, 0, 0 };
        bool blend = false;
        unsigned short stipple = 0;
        unsigned texture = 0;
        float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
        float tx = 0, ty = 0; // translation in force (rotations are not tracked)
    };
    std::vector<Primitive> primitives;
    int frames = 0;
    float frameWidth = 0, frameHeight = 0;

    void BeginFrame(float width, float height) override
    {
        Log("BeginFrame");
        primitives.clear();
        ++frames;
        frameWidth = width;
        frameHeight = height;
        // One entry of 0.375 is the base, so a primitive drawn without any Translate reports tx
        // and ty of 0.375 rather than 0.
        m_matrix = { { 0.375f, 0.375f } };
    }
    void Clear() override { Log("Clear"); }
    int EndFrame() override
    {
        Log("EndFrame");
        return 0;
    }
    // The copy of the top entry takes the later translations, and PopMatrix brings back the one
    // below it.
    void PushMatrix() override { m_matrix.push_back(m_matrix.empty() ? Offset {} : m_matrix.back()); }
    void PopMatrix() override
    {
        // The base entry is never popped, which makes one pop too many harmless to the primitives
        // that follow.
        if (m_matrix.size() > 1)
            m_matrix.pop_back();
    }
    void Translate(float x, float y) override
    {
        if (m_matrix.empty())
            m_matrix.push_back({});
        m_matrix.back().x += x;
        m_matrix.back().y += y;
    }
    void Rotate(float) override { }
    void SetColour(float r, float g, float b, float a) override
    {
        m_colour[0] = r;
        m_colour[1] = g;
        m_colour[2] = b;
        m_colour[3] = a;
    }
    void SetBlending(bool on) override { m_blend = on; }
    void SetLineSmooth(bool) override { }
    void SetLineWidth(float) override { }
    // The repeat factor is dropped. The pattern stays in force for later primitives, across frames
    // too, until the next call.
    void SetLineStipple(int, unsigned short pattern) override { m_stipple = pattern; }
    void FillRect(float x0, float y0, float x1, float y1) override { Add(Shape::Fill, x0, y0, x1, y1); }
    void Line(float x0, float y0, float x1, float y1) override { Add(Shape::Line, x0, y0, x1, y1); }
    void RectLoop(float x0, float y0, float x1, float y1) override { Add(Shape::Loop, x0, y0, x1, y1); }
    void TexturedQuad(
        unsigned texture, float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1) override
    {
        // The reference points into the primitives vector and holds only until the next Add, so
        // the texture fields are filled in at once.
        Primitive& p = Add(Shape::Quad, x0, y0, x1, y1);
        p.texture = texture;
        p.s0 = s0;
        p.t0 = t0;
        p.s1 = s1;
        p.t1 = t1;
    }
    void Disk(float x, float y, float, float outer, int) override
    {
        // A disk is stored as the square around it: centre (10, 20) with an outer radius of 5
        // gives the corners (5, 15) and (15, 25).
        Add(Shape::Disk, x - outer, y - outer, x + outer, y + outer);
    }

    // The primitives of a shape whose colour is (r, g, b) within 0.01.
    std::vector<Primitive> Find(Shape shape, float r, float g, float b) const
    {
        std::vector<Primitive> found;
        for (const Primitive& p : primitives)
            if (p.shape == shape && Near(p.colour[0], r) && Near(p.colour[1], g) && Near(p.colour[2], b))
                found.push_back(p);
        return found;
    }
    // The matches come back in drawing order and as copies, so they outlive the next BeginFrame.
    std::vector<Primitive> Find(Shape shape) const
    {
        std::vector<Primitive> found;
        for (const Primitive& p : primitives)
            if (p.shape == shape)
                found.push_back(p);
        return found;
    }

    bool IsLive(unsigned name) const { return textures.count(name) != 0; }

private:
    struct Offset {
        float x = 0, y = 0;
    };
    // Both differences are tested, which bounds the distance in either direction: 0.505 is near
    // 0.5, 0.52 is not.
    static bool Near(float a, float b) { return a - b < 0.01f && b - a < 0.01f; }
    // The one place where primitives are made, so each shape picks up the current state in the
    // same way.
    Primitive& Add(Shape shape, float x0, float y0, float x1, float y1)
    {
        Primitive p;
        p.shape = shape;
        p.x0 = x0;
        p.y0 = y0;
        p.x1 = x1;
        p.y1 = y1;
        std::copy(m_colour, m_colour + 4, p.colour);
        p.blend = m_blend;
        p.stipple = m_stipple;
        if (!m_matrix.empty()) {
            p.tx = m_matrix.back().x;
            p.ty = m_matrix.back().y;
        }
        primitives.push_back(p);
        return primitives.back();
    }
    // Starts with the same base as BeginFrame, for primitives drawn before the first frame.
    std::vector<Offset> m_matrix { { 0.375f, 0.375f } };
    float m_colour[4] = { 1, 1, 1, 1 };
    bool m_blend = false;
    unsigned short m_stipple = 0;

    void Log(const std::string& call)
    {
        if (keepLog)
            calls.push_back(call);
    }
};
