// A SceneGL that needs no context: it hands out texture names, keeps the uploaded pixels per texture,
// resamples by nearest neighbour and records every call, so that tests can check what the engine asked of
// OpenGL (and which textures are still alive).
#pragma once

#include "preview/SceneGL.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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
    int maxPixelMapTable = 256;
    int createError = 0; // GL error code CreateTexture reports
    int scaleResult = 0;
    bool keepLog = true;

    std::vector<std::string> calls;
    std::map<unsigned, Texture> textures; // live textures
    unsigned nextName = 1;
    int created = 0, deleted = 0, replaced = 0, filterChanges = 0;
    int viewport[4] = { 0, 0, 0, 0 };

    std::string VersionText() override
    {
        Log("VersionText");
        return version;
    }
    int MaxTextureSize(int) override { return maxTextureSize; }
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
    int ScaleImage(int channels, int sourceWidth, int sourceHeight, const std::uint8_t* source, int targetWidth,
        int targetHeight, std::uint8_t* target, int, int rowLength) override
    {
        Log("ScaleImage");
        if (scaleResult != 0)
            return scaleResult;
        for (int y = 0; y < targetHeight; ++y)
            for (int x = 0; x < targetWidth; ++x) {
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
        name = nextName++;
        Texture& t = textures[name];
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
        textures.erase(name);
        ++deleted;
    }

    bool IsLive(unsigned name) const { return textures.count(name) != 0; }

private:
    void Log(const std::string& call)
    {
        if (keepLog)
            calls.push_back(call);
    }
};
