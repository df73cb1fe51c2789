// What the preview benchmarks share: a collection on the stand-in server (children of several pages each,
// one child per sheet, pages in rows of five, each page with its own preview file in the folder the server
// names, where the preview canvas looks), previews of the size and kind the stand-in writes, and the
// process's memory as /proc/self/status gives it.
#pragma once

#include "MachineLoad.h"
#include "Tests/preview/StandInSession.h"
#include "preview/PreviewJobLoader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" {
#include <jpeglib.h>
}

// A photo-like picture (soft colour gradients, a few shapes, sensor-like noise) written as the stand-in
// writes its previews: baseline JPEG, quality 85, chroma halved both ways. `seed` makes the pictures differ.
inline bool WritePhotoLikeJpeg(const std::string& path, int width, int height, unsigned seed)
{
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 7.0f);
    const float cx = static_cast<float>(width) * (0.3f + 0.05f * static_cast<float>(seed % 8));
    const float cy = static_cast<float>(height) * 0.45f;
    const float radius = static_cast<float>(height) * 0.3f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(width);
            const float v = static_cast<float>(y) / static_cast<float>(height);
            float r = 60 + 150 * u + 20 * static_cast<float>(seed % 3);
            float g = 90 + 100 * v;
            float b = 200 - 120 * v + 30 * u;
            const float dx = static_cast<float>(x) - cx, dy = static_cast<float>(y) - cy;
            if (dx * dx + dy * dy < radius * radius) {
                r = 220 - 60 * v;
                g = 170 - 40 * u;
                b = 60;
            }
            if (y > height * 3 / 4)
                g = 70 + 40 * std::sin(static_cast<float>(x) * 0.05f) + 30 * v;
            unsigned char* px = rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
            const float values[3] = { r, g, b };
            for (int c = 0; c < 3; ++c)
                px[c] = static_cast<unsigned char>(std::clamp(values[c] + noise(random), 0.0f, 255.0f));
        }
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = rgb.data() + static_cast<size_t>(info.next_scanline) * static_cast<size_t>(width) * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

struct StandInCollection {
    // The stand-in's preview size: longest side 1024 px; the pages are 40 x 30 mm, so 1024 x 768.
    static constexpr int kPreviewWidth = 1024;
    static constexpr int kPreviewHeight = 768;
    // Distinct pictures; every page's file is a hard link to one of them: the program opens and reads each
    // page's file on its own, as with copies, without writing gigabytes for 10,000 pages.
    static constexpr int kDistinctPictures = 16;

    // One collection in a session of its own: photo-like previews of the stand-in's size (the default), or
    // flat single-colour ones of the given size.
    bool Build(int childCount, int pagesPerChild, int previewWidth = kPreviewWidth, int previewHeight = kPreviewHeight,
        bool photoLike = true)
    {
        if (!Start())
            return false;
        container = Add(childCount, pagesPerChild, &files, previewWidth, previewHeight, photoLike);
        return container >= 0;
    }

    // Logs in to the stand-in and writes the distinct pictures (once).
    bool Start(int previewWidth = kPreviewWidth, int previewHeight = kPreviewHeight)
    {
        if (started)
            return true;
        started = session.Start(StandInSession::LibraryBesideBuild()) && session.UseServerPreviewFolder()
            && WriteDistinctPictures(previewWidth, previewHeight);
        return started;
    }

    // Another collection in the same session (the preview canvas reads the server's preview folder once):
    // its container job, or -1. `pageFiles` receives every page's preview file in entry order.
    int Add(int childCount, int pagesPerChild, std::vector<std::string>* pageFiles = nullptr,
        int previewWidth = kPreviewWidth, int previewHeight = kPreviewHeight, bool photoLike = true)
    {
        ComGUIManager& t = *session.manager;
        const int made = session.CreateJob(1000, 1400);
        std::vector<int> children;
        for (int c = 0; c < childCount; ++c) {
            const int child = session.CreateJob(1000, 1400);
            children.push_back(child);
            t.SetTicketDouble(kTicketKindJob, child, "Input/InputWidthMM", 40.0);
            t.SetTicketDouble(kTicketKindJob, child, "Input/InputHeightMM", 30.0);
            t.SetTicketInt(kTicketKindJob, child, "Output/Preview/PageCount", pagesPerChild);
            const wxString pattern = wxString::Format("Bench%06d_", child) + "%d.jpg";
            t.SetTicketString(kTicketKindJob, child, "Output/Preview/Filename", pattern);
            std::vector<int> pages, numbers, copies, zorder;
            std::vector<double> positions, scaling;
            for (int p = 0; p < pagesPerChild; ++p) {
                const wxString name = FormatPreviewFileName(pattern, p + 1);
                const std::string file = session.PreviewFolder() + name.ToStdString();
                if (photoLike) {
                    const std::string& original
                        = pictures[static_cast<size_t>(c * pagesPerChild + p) % pictures.size()];
                    if (::link(original.c_str(), file.c_str()) != 0)
                        return -1;
                } else {
                    session.WritePreview(name, previewWidth, previewHeight);
                }
                if (pageFiles)
                    pageFiles->push_back(file);
                pages.push_back(c + 1);
                numbers.push_back(p + 1);
                copies.push_back(0);
                zorder.push_back(c * pagesPerChild + p);
                positions.push_back(10.0 + 45.0 * (p % 5));
                positions.push_back(10.0 + 35.0 * (p / 5));
                scaling.push_back(1.0);
                scaling.push_back(1.0);
            }
            session.SetInts(child, "Input/Nesting/Page", pages);
            session.SetInts(child, "Input/Nesting/NestedPages", numbers);
            session.SetInts(child, "Input/Nesting/CopyCounter", copies);
            session.SetInts(child, "Input/Nesting/ZOrder", zorder);
            session.SetDoubles(child, "Input/Nesting/PositionsMM", positions);
            session.SetDoubles(child, "Input/Nesting/Scaling", scaling);
        }
        session.SetInts(made, "General/ChildIDs", children);
        return made;
    }

    StandInSession session;
    int container = -1;
    std::vector<std::string> files; // every page's preview file, in the order of the collection's entries

private:
    bool started = false;

    bool WriteDistinctPictures(int width, int height)
    {
        for (int k = 0; k < kDistinctPictures; ++k) {
            const std::string path = session.PreviewFolder() + ".photo" + std::to_string(k) + ".jpg";
            if (!WritePhotoLikeJpeg(path, width, height, static_cast<unsigned>(k + 1)))
                return false;
            pictures.push_back(path);
        }
        return true;
    }

    std::vector<std::string> pictures;
};

// A field of /proc/self/status in MiB (VmRSS, VmHWM), -1 when it cannot be read.
inline double ProcessMemoryMiB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::atof(line.c_str() + key.size()) / 1024.0;
    return -1;
}

// Starts a new peak (VmHWM) at the current resident size; false where the kernel does not allow it.
inline bool ResetPeakMemory()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.flush();
    return static_cast<bool>(out);
}
