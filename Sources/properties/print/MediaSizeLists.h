// The arithmetic of the media size page that needs no window: which printer media a source offers,
// custom size ids and names, the per-source expansion of custom sizes, the roll test, and the check of
// a typed name before it becomes a file or folder name.
#pragma once

#include <wx/string.h>

#include <vector>

// Media size ids (client data of the format choice, "Output/Prn/Media/Size/ID").
enum MediaSizeId : int {
    kMediaSizeCustomEntry = -2,
    kMediaSizeFirstCustom = 10000,
    kMediaSizeFirstPredefined = 20000,
};

// Sources that are rolls whatever the height.
bool IsRollSource(int sourceValue);
// Roll media: a roll source, or a media height of at least 9999 mm.
bool IsRollMedia(int sourceValue, double heightMm);

// Positions in the printer's media arrays of the media usable from the source: with margins
// (Borderless 0) and borderless (Borderless 1). UseTray is a matrix of one row per media; nothing is listed
// when the Borderless array does not have one entry per media.
struct SourceMediaPositions {
    std::vector<int> withMargins;
    std::vector<int> borderless;
};
SourceMediaPositions FindSourceMedia(
    const std::vector<int>& useTray, const std::vector<int>& borderless, int mediaCount, int sourceValue);

// The id of a new custom size: one above the highest stored custom id, 10000 for the first; once 19999 is
// taken, the lowest free id of the custom range. -1 when the whole range is taken: a custom id must never
// reach the predefined sizes' range. Stored ids outside the custom range are not looked at.
int NextCustomSizeId(const std::vector<int>& storedIds);
// "210.0 x 297.0 mm": width and height with one decimal (locale-free) and the unit's name.
wxString CustomSizeName(double width, double height, const wxString& unitName);

struct CustomMediaSize {
    int id = 0;
    wxString name;
    int source = 0;
    double width = 0, height = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Custom sizes stored without a source get one copy per shown source, ids 10000 + source position x n +
// k. Returns false (nothing to rewrite) when the sources are already there, the lists disagree, the
// printer shows no source at all, or the copies would not fit in the custom range: then the stored sizes
// must stay as they are.
bool ExpandCustomSizesPerSource(const std::vector<CustomMediaSize>& stored, size_t storedSourceCount,
    const std::vector<int>& shownSources, std::vector<CustomMediaSize>& expanded);

// A name typed by the user may become a file or folder name: not empty, not ".", no path separator, no
// "..", no control character. Other characters (non-ASCII included) are kept.
bool IsUsableFileName(const wxString& name);
