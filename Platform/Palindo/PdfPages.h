// A PDF document's pages read with poppler and drawn with cairo, as the PDF reader needs them: the page
// count and first page's size, and pages rendered to JPEG previews. Nothing else is linked in, so that the
// reader, started once per job, starts in a few milliseconds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

namespace Palindo {

class PdfPages {
public:
    // Opens `path`; ok() tells whether it is a PDF document poppler can read, error() why not.
    explicit PdfPages(const std::string& path);
    ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    bool ok() const { return m_document != nullptr; }
    const std::string& error() const { return m_error; }
    int pageCount() const;

    // The size of page `page` (1-based) in pixels at 72 dpi, rounded as the image library rounds it.
    bool PixelSize(int page, int& width, int& height) const;

    // Page `page` (1-based) drawn on white so that its longest side is `maxEdge` pixels, written as a JPEG
    // at `target` (a temporary file renamed into place, readable by its owner only).
    bool Render(int page, int maxEdge, const std::string& target, std::string& error) const;

private:
    struct Document;
    std::unique_ptr<Document> m_document;
    std::string m_error;
};

// Whether the first KiB of the bytes holds a PDF header: a PDF may have a little junk before it.
inline bool HasPdfHeader(const unsigned char* bytes, size_t size)
{
    const size_t end = std::min<size_t>(size, 1024);
    for (size_t at = 0; at + 5 <= end; ++at) {
        if (std::memcmp(bytes + at, "%PDF-", 5) == 0)
            return true;
    }
    return false;
}

// The same of the file at path.
bool LooksLikePdf(const std::string& path);

} // namespace Palindo
