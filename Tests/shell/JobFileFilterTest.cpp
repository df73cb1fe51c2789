// The file type filters of the import dialog and of the dialog that adds files to a collection.
#include "shell/JobFileFilter.h"

#include <gtest/gtest.h>
#include <wx/tokenzr.h>

#include <string>
#include <vector>

namespace {

// The name and pattern texts of one entry are kept as they stand in the filter, so a comparison
// also covers the order of the patterns.
struct Entry {
    std::string name;
    std::string patterns;
};

// The filter's "name|patterns" pairs in order.
std::vector<Entry> Entries(const wxString& filter)
{
    // The 0 turns off wxSplit's escape character, so a backslash cannot hide a bar.
    // "PDF|*.pdf|EPS|*.eps" gives four parts and so two entries.
    const wxArrayString parts = wxSplit(filter, '|', 0);
    std::vector<Entry> entries;
    // The bound i + 1 leaves an unpaired last part out instead of reading past the end: with five
    // parts i takes 0 and 2.
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        entries.push_back({ parts[i].ToStdString(), parts[i + 1].ToStdString() });
    // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(parts.size() % 2, 0u) << "a name without patterns";
    return entries;
}

// One dialog kind with its whole expected filter; the name goes into the failure trace.
struct FilterCase {
    const char* name;
    JobFileDialogKind kind;
    std::vector<Entry> expected;
};

// The two lists differ around JPEG 2000: the import dialog has an entry of its own for *.j2k,
// while the collection dialog puts *.j2k into its JPEG entry. That makes twelve entries against
// eleven.
const FilterCase kCases[] = {
    { "import dialog", JobFileDialogKind::Import,
        {
            { "All Formats",
                "*.psd;*.pdd;*.ps;*.epsf;*.pdf;*.eps;*.tif;*.tiff;*.jpg;*.jpeg;*.jp2;*.jpx;*.jpe;*.bmp;*.crw;*.cam;"
                "*.fpx;*.x3f;*.raf;*.mrw;*.dcr;*.nef;*.orf;*.pmp;*.qtp;*.tqf" },
            { "Photoshop", "*.psd;*.pdd" },
            { "PostScript", "*.ps;*.epsf" },
            { "PDF", "*.pdf" },
            { "EPS", "*.eps" },
            { "TIFF", "*.tif;*.tiff" },
            { "JPEG", "*.jpg;*.jpeg;*.jp2;*.jpx;*.jpe" },
            { "JPEG2000", "*.j2k" },
            { "BMP", "*.bmp" },
            { "RAW", "*.crw;*.cam;*.fpx;*.x3f;*.raf;*.mrw;*.dcr;*.nef;*.orf;*.pmp" },
            { "QEL Telequerant Container", "*.qtp;*.tqf" },
            { "All Files", "*.*" },
        } },
    { "add job to collection", JobFileDialogKind::AddToCollection,
        {
            { "All Formats",
                "*.psd;*.pdd;*.ps;*.epsf;*.pdf;*.eps;*.tif;*.tiff;*.jpg;*.jpeg;*.jp2;*.jpx;*.jpe;*.jp2;*.bmp;*.crw;"
                "*.cam;*.fpx;*.x3f;*.raf;*.mrw;*.dcr;*.nef;*.orf;*.pmp;*.qtp;*.tqf" },
            { "Photoshop", "*.psd;*.pdd" },
            { "PostScript", "*.ps;*.epsf" },
            { "PDF", "*.pdf" },
            { "EPS", "*.eps" },
            { "TIFF", "*.tif;*.tiff" },
            { "JPEG", "*.jpg;*.jpeg;*.jp2;*.jpx;*.jpe;*.j2k" },
            { "BMP", "*.bmp" },
            { "RAW", "*.crw;*.cam;*.fpx;*.x3f;*.raf;*.mrw;*.dcr;*.nef;*.orf;*.pmp" },
            { "QEL Telequerant Container", "*.qtp;*.tqf" },
            { "All Files", "*.*" },
        } },
};

TEST(JobFileFilterTest, EntriesInOrder)
{
    for (const FilterCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<Entry> entries = Entries(BuildJobFileFilter(c.kind));
        // An ASSERT, because the loop below uses one index for both vectors and would run past the
        // shorter one.
        ASSERT_EQ(entries.size(), c.expected.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(c.expected[i].name);
            EXPECT_EQ(entries[i].name, c.expected[i].name);
            EXPECT_EQ(entries[i].patterns, c.expected[i].patterns);
        }
    }
}

// No zip archives are offered: the server takes its own containers, not zip files.
TEST(JobFileFilterTest, NoZipEntry)
{
    for (const FilterCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Lowered first, so that "ZIP" is found as well as "*.zip", in names and patterns alike.
        EXPECT_EQ(BuildJobFileFilter(c.kind).Lower().Find("zip"), wxNOT_FOUND);
    }
}

} // namespace
