// The engine's OpenGL calls on the canvas's current context (Mesa's OpenGL 1.x and GLU).
#pragma once

#include "preview/SceneGL.h"

class MesaSceneGL : public SceneGL {
public:
    std::string VersionText() override;
    int MaxTextureSize(int fallback) override;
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
};
