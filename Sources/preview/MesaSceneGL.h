// The engine's OpenGL calls on the canvas's current context (Mesa's OpenGL 1.x and GLU).
#pragma once

#include "preview/SceneGL.h"

#include <unordered_map>

class MesaSceneGL : public SceneGL {
public:
    std::string VersionText() override;
    int MaxTextureSize(int fallback) override;
    bool HasExtension(const char* name) override;
    int MaxPixelMapTable() override;
    void SetViewport(int x, int y, int width, int height) override;
    void SetClearColour(float r, float g, float b, float a) override;
    int ScaleImage(int channels, int sourceWidth, int sourceHeight, const std::uint8_t* source, int targetWidth,
        int targetHeight, std::uint8_t* target, int unpackAlignment, int rowLength) override;
    int CreateTexture(const std::uint8_t* pixels, int width, int height, int channels, bool smooth, bool grey,
        unsigned& name) override;
    int ReplaceTexture(unsigned name, const std::uint8_t* pixels, int width, int height, int channels) override;
    void SetTextureFilter(unsigned name, bool smooth) override;
    void DeleteTexture(unsigned name) override;

    void BeginFrame(float width, float height) override;
    void Clear() override;
    int EndFrame() override;
    void PushMatrix() override;
    void PopMatrix() override;
    void Translate(float x, float y) override;
    void Rotate(float degrees) override;
    void SetColour(float r, float g, float b, float a) override;
    void SetBlending(bool on) override;
    void SetLineSmooth(bool on) override;
    void SetLineWidth(float width) override;
    void SetLineStipple(int factor, unsigned short pattern) override;
    void FillRect(float x0, float y0, float x1, float y1) override;
    void Line(float x0, float y0, float x1, float y1) override;
    void RectLoop(float x0, float y0, float x1, float y1) override;
    void TexturedQuad(
        unsigned texture, float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1) override;
    void Disk(float x, float y, float inner, float outer, int slices) override;

private:
    // Small textures without smoothing (the glyphs of the bitmap font) live in cells of one shared texture:
    // text then draws without a texture switch per glyph, which costs the software renderer far more
    // than the glyph itself. Their names are reserved names without storage of their own.
    struct AtlasCell {
        int x = 0, y = 0, width = 0, height = 0;
    };
    bool PlaceInAtlas(const std::uint8_t* pixels, int width, int height, int channels, AtlasCell& cell);
    int UploadToCell(const AtlasCell& cell, const std::uint8_t* pixels, int channels);
    void MoveOutOfAtlas(unsigned name, const AtlasCell& cell);

    std::unordered_map<unsigned, AtlasCell> m_cells;
    unsigned m_atlas = 0;
    bool m_atlasRefused = false;
    int m_shelfX = 0, m_shelfY = 0, m_shelfHeight = 0;

    // Switches reach OpenGL only when a drawing call needs them changed: text and frames switch blending
    // and texturing on and off around every glyph and quad, and each real change makes the software
    // renderer rebuild its pipeline state.
    void PrepareDraw(bool textured);
    void Forget();

    bool m_wantBlend = false;
    bool m_blend = false;
    bool m_texturing = false;
    bool m_bindingKnown = false;
    unsigned m_bound = 0;
    float m_lineWidth = -1;
};
