// A layout scene on the recording OpenGL double, with helpers to lay out pages in code.
#pragma once

#include "RecordingSceneGL.h"
#include "preview/LayoutScene.h"
#include "preview/LayoutSceneBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class SceneTest : public ::testing::Test {
protected:
    SceneTest() { MakeScene(810, 610); }

    // Window client size in pixels.
    void MakeScene(float width, float height)
    {
        scene.reset();
        gl = std::make_shared<RecordingSceneGL>();
        scene = std::make_unique<CLayoutScene>(width, height, gl);
        scene->SetTickSource([this] { return tick; });
    }

    // A page of the given picture size at (x, y) on `sheet`; returns its index.
    int AddPage(
        int sheet, float x, float y, float w, float h, int jobId = 1, int pageNumber = 1, int copy = 0, int pixels = 0)
    {
        ScenePageSpec spec;
        spec.sheet = sheet;
        spec.x = x;
        spec.y = y;
        spec.width = w;
        spec.height = h;
        spec.jobId = jobId;
        spec.pageNumber = pageNumber;
        spec.copyNumber = copy;
        spec.picturePixels = pixels;
        EXPECT_EQ(AddScenePages(*scene, { spec }), 0);
        return scene->Sheet(sheet).pageCount - 1;
    }

    LayoutPage& P(int sheet, int index) { return scene->Page(sheet, index); }
    int Count(int sheet) const { return scene->Sheet(sheet).pageCount; }

    void Select(int sheet, std::initializer_list<int> pages)
    {
        for (int i : pages)
            P(sheet, i).selected = 1;
    }

    void Run(int code, int sheet = -1)
    {
        SceneCommand cmd;
        cmd.code = code;
        cmd.sheet = sheet;
        scene->ExecuteCommand(cmd);
    }

    std::shared_ptr<RecordingSceneGL> gl;
    std::unique_ptr<CLayoutScene> scene;
    std::uint64_t tick = 1000;
};
