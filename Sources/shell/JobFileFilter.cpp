/*
 * Builds the wildcard text a wxWidgets file dialog takes: descriptions and pattern lists in turn,
 * parted by bars, with semicolons between the patterns of one entry. The all-formats entry is
 * joined from the pattern constants while the single entries carry their own lists, so a new
 * extension has to be added in both places.
 */
#include "shell/JobFileFilter.h"

#include "core/clTranslator.h"

#include <utility>
#include <vector>

namespace {

constexpr const char* kDocumentPatterns = "*.psd;*.pdd;*.ps;*.epsf;*.pdf;*.eps";
constexpr const char* kContainerPatterns = "*.qtp;*.tqf";

// The add-to-collection dialog has always listed *.jp2 twice in its all-formats entry; kept as it was.
const char* ImagePatterns(JobFileDialogKind kind)
{
    return kind == JobFileDialogKind::Import
        ? "*.tif;*.tiff;*.jpg;*.jpeg;*.jp2;*.jpx;*.jpe;*.bmp;*.crw;*.cam;*.fpx;*.x3f;*.raf;*.mrw;*.dcr;*.nef;*.orf;"
          "*.pmp"
        : "*.tif;*.tiff;*.jpg;*.jpeg;*.jp2;*.jpx;*.jpe;*.jp2;*.bmp;*.crw;*.cam;*.fpx;*.x3f;*.raf;*.mrw;*.dcr;*.nef;"
          "*.orf;*.pmp";
}

// The format names are the formats' own and are not translated.
std::vector<std::pair<const char*, const char*>> FormatEntries(JobFileDialogKind kind)
{
    const bool import = kind == JobFileDialogKind::Import;
    std::vector<std::pair<const char*, const char*>> entries = {
        { "Photoshop", "*.psd;*.pdd" },
        { "PostScript", "*.ps;*.epsf" },
        { "PDF", "*.pdf" },
        { "EPS", "*.eps" },
        { "TIFF", "*.tif;*.tiff" },
        { "JPEG", import ? "*.jpg;*.jpeg;*.jp2;*.jpx;*.jpe" : "*.jpg;*.jpeg;*.jp2;*.jpx;*.jpe;*.j2k" },
    };
    // Added at this point, the entry directly follows JPEG. Import then has nine format entries
    // and the collection dialog eight, so the index of each later entry differs between the two
    // dialogs.
    if (import)
        entries.emplace_back("JPEG2000", "*.j2k");
    entries.emplace_back("BMP", "*.bmp");
    entries.emplace_back("RAW", "*.crw;*.cam;*.fpx;*.x3f;*.raf;*.mrw;*.dcr;*.nef;*.orf;*.pmp");
    return entries;
}

} // namespace

wxString BuildJobFileFilter(JobFileDialogKind kind)
{
    wxString all;
    for (const char* group : { kDocumentPatterns, ImagePatterns(kind), kContainerPatterns }) {
        // The separator goes in only before the second and third group, which keeps an empty
        // pattern from opening the list.
        if (!all.empty())
            all += ";";
        all += group;
    }
    wxString filter = Translate("All Formats") + "|" + all;
    for (const auto& [name, patterns] : FormatEntries(kind))
        filter << "|" << name << "|" << patterns;
    filter << "|" << Translate("QEL Telequerant Container") << "|" << kContainerPatterns;
    filter << "|" << Translate("All Files") << "|*.*";
    return filter;
}
