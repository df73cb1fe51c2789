/*
 * Worker threads turn image files into plain RGB and alpha arrays of a requested size. Add puts a
 * request into a deque, Work takes it from the front, decodes it without holding the lock and
 * appends the outcome to m_results, and TakeResults moves the whole batch out. One mutex guards
 * the queue, the results and both flags. The ready callback runs once per batch: the worker that
 * delivers first sets m_readyCalled, and TakeResults clears it.
 */
#include "joblist/ThumbnailLoader.h"

#include "Platform/thumbnail/ScaledJpeg.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace qel {

namespace {

struct FileCloser {
    // unique_ptr skips its deleter for a null pointer, so a failed fopen does not reach fclose.
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool StartsWithPngSignature(const std::string& path)
{
    static const unsigned char kSignature[8] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    unsigned char head[8] = {};
    return file && std::fread(head, 1, sizeof head, file.get()) == sizeof head
        && std::memcmp(head, kSignature, sizeof head) == 0;
}

bool LoadPng(const std::string& path, wxImage& image)
{
    if (!StartsWithPngSignature(path) || !wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        return false;
    // Logging is switched off for this thread only: a damaged file is a placeholder, never a message box.
    wxLogNull quiet;
    wxFileInputStream stream(wxString::FromUTF8(path));
    return stream.IsOk() && image.LoadFile(stream, wxBITMAP_TYPE_PNG) && image.IsOk();
}

} // namespace

bool DecodeThumbnail(const std::string& path, int width, int height, ThumbnailPixels& out)
{
    if (path.empty() || width <= 0 || height <= 0)
        return false;
    wxImage image;
    if (!platform::LoadJpegAtLeast(path, width, height, image) && !LoadPng(path, image))
        return false;
    // Width and height are scaled independently, so the proportions are the caller's business: a
    // 400 x 200 picture asked for as 100 x 100 comes out squeezed.
    if (image.GetWidth() != width || image.GetHeight() != height)
        image.Rescale(width, height, wxIMAGE_QUALITY_NORMAL);
    if (!image.IsOk())
        return false;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    out.width = width;
    out.height = height;
    // wxImage keeps colour and alpha in separate blocks of 3 bytes and 1 byte a pixel: 100 x 50
    // copies 15000 and 5000 bytes. The failing returns come before out is written, so a failure
    // leaves it unchanged.
    out.rgb.assign(image.GetData(), image.GetData() + pixels * 3);
    if (image.HasAlpha())
        out.alpha.assign(image.GetAlpha(), image.GetAlpha() + pixels);
    else
        out.alpha.clear();
    return true;
}

ThumbnailLoader::ThumbnailLoader(std::function<void()> ready, unsigned threads)
    : m_ready(std::move(ready))
{
    for (unsigned n = 0; n < std::max(1u, threads); ++n)
        m_threads.emplace_back([this] { Work(); });
}

ThumbnailLoader::~ThumbnailLoader()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the mutex, so that a worker between testing the wait condition and falling
        // asleep cannot miss the wake-up and block the join.
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void ThumbnailLoader::Add(Request request, bool onScreen)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // On-screen requests are served newest first: A and B added on screen, then C read ahead,
        // are taken as B, A, C.
        if (onScreen)
            m_queue.push_front(std::move(request));
        else
            m_queue.push_back(std::move(request));
    }
    m_wake.notify_one();
}

void ThumbnailLoader::Cancel(uint64_t serial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = std::find_if(
        m_queue.begin(), m_queue.end(), [serial](const Request& request) { return request.serial == serial; });
    if (found != m_queue.end())
        m_queue.erase(found);
}

std::vector<ThumbnailLoader::Result> ThumbnailLoader::TakeResults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Cleared under the same lock that empties the results, so a result arriving later causes a
    // new call and is not left waiting unannounced.
    m_readyCalled = false;
    return std::exchange(m_results, {});
}

void ThumbnailLoader::Work()
{
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            request = std::move(m_queue.front());
            m_queue.pop_front();
        }
        Result result;
        result.serial = request.serial;
        result.decoded = DecodeThumbnail(request.path, request.width, request.height, result.pixels);
        bool tell = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return;
            m_results.push_back(std::move(result));
            tell = !m_readyCalled;
            m_readyCalled = true;
        }
        // Called outside the lock: the GUI thread may be taking results meanwhile.
        if (tell)
            m_ready();
    }
}

} // namespace qel
