// Decoding the server's JPEG pictures (page previews, control strips, logos) into the pixels the scene takes.
// Pure functions of a file or a buffer: they may run on any thread.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// Bytes left uninitialised on resize: a decoder overwrites every one of them.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept { }
    template <typename U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using ByteBuffer = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;

// A decoded picture. One record decoding picture after picture reuses its buffers.
struct PreviewPicture {
    ByteBuffer pixels; // width x height x channels bytes, rows top to bottom
    int width = 0, height = 0;
    int channels = 0; // 3 (RGB)
    ByteBuffer fileBytes; // the file as read

    bool IsOk() const { return width > 0 && height > 0 && channels > 0; }
};

// The scaled decodes libjpeg makes directly: 1/1, 1/2, 1/4 and 1/8 of the picture's size (each side rounded up).
constexpr int kPreviewDecodeScales[] = { 1, 2, 4, 8 };

// The side of a picture of `size` px decoded at 1/`scale`.
inline int ScaledPreviewSide(int size, int scale)
{
    return scale > 0 ? (size + scale - 1) / scale : size;
}

// The denominator of the smallest scaled decode of a `width` x `height` px picture whose sides are not below
// `drawnWidth` x `drawnHeight` px (what the picture covers on screen): 8 for a page drawn at 60 px, 1 when
// it is drawn at its own size or larger.
int PreviewDecodeScale(int width, int height, float drawnWidth, float drawnHeight);

// False for a missing, short (under 11 bytes), unreadable or undecodable file; no log lines, since a missing
// picture is normal while the server is still rendering. The file is read once into memory and decoded
// from there, at 1/`scale` of its size (one of kPreviewDecodeScales).
bool DecodePreviewPicture(const wxString& path, PreviewPicture& picture, int scale = 1);
bool DecodePreviewPicture(const char* path, PreviewPicture& picture, int scale = 1);

// The picture's own size in pixels from the file's JPEG header, without decoding its pixels; false as for
// DecodePreviewPicture when the file is not a usable JPEG picture.
bool ReadPreviewPictureSize(const wxString& path, int& width, int& height);

// Decodes a JPEG held in memory into RGB pixels at 1/`scale` of its size; false (and an empty picture) when
// it is not one.
bool DecodePreviewJpeg(const std::uint8_t* data, std::size_t size, PreviewPicture& picture, int scale = 1);
