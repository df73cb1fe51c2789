// Thumbnails read from their files and scaled to the size the list draws them, away from the GUI thread: a
// picture read in a paint held every row that scrolled into view up by a decode. Only pixels cross between the
// threads (no wxImage, whose sharing counts are not safe across threads, and never a bitmap or a window).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qel {

// A picture's pixels: RGB rows, and one alpha value a pixel when the file had them (else empty).
struct ThumbnailPixels {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    std::vector<unsigned char> alpha;
};

// Reads the JPEG or PNG file at path and scales it to exactly width x height. False for a file that is missing,
// damaged or no picture; nothing is logged (a damaged file must not reach the user's screen). Safe on any thread.
bool DecodeThumbnail(const std::string& path, int width, int height, ThumbnailPixels& out);

class ThumbnailLoader {
public:
    struct Request {
        uint64_t serial = 0; // the caller's name for it, handed back with the result
        std::string path;
        int width = 0;
        int height = 0;
    };
    struct Result {
        uint64_t serial = 0;
        bool decoded = false;
        ThumbnailPixels pixels;
    };

    // ready is called on a worker thread once results wait and the last call was answered by TakeResults; it
    // must only hand the news on to the GUI thread (CallAfter, an event queued).
    ThumbnailLoader(std::function<void()> ready, unsigned threads);
    // Waits for the decodes under way to end; queued requests are dropped.
    ~ThumbnailLoader();
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    // A row on screen: before any request queued earlier. A row just outside the view (read ahead): after them.
    void Add(Request request, bool onScreen);
    // A request not started yet goes; one under way still delivers (the caller drops what it no longer wants).
    void Cancel(uint64_t serial);
    // The results delivered since the last call, in the order they were done.
    std::vector<Result> TakeResults();

private:
    void Work();

    std::function<void()> m_ready;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Request> m_queue;
    std::vector<Result> m_results;
    bool m_readyCalled = false;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace qel
