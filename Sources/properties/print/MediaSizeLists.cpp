/*
 * Turns the plain numbers of a printer's media arrays and the stored custom sizes into lists, ids
 * and names. Results depend on the arguments alone, and no state is kept between calls. The custom
 * range, 10000 up to but not including 20000, ties the id search and the per-source expansion
 * together: both refuse rather than hand out an id beyond it.
 */
#include "properties/print/MediaSizeLists.h"

#include "core/RollMedia.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

bool IsRollSource(int sourceValue)
{
    return sourceValue == 9 || sourceValue == 10 || sourceValue == 11 || sourceValue == 18;
}

bool IsRollMedia(int sourceValue, double heightMm)
{
    return IsRollSource(sourceValue) || heightMm >= kRollMediaHeightMm;
}

SourceMediaPositions FindSourceMedia(
    const std::vector<int>& useTray, const std::vector<int>& borderless, int mediaCount, int sourceValue)
{
    SourceMediaPositions found;
    if (mediaCount <= 0 || borderless.size() != static_cast<size_t>(mediaCount))
        return found;
    // The matrix is flat, so the column count follows from its length: 12 entries for 3 media give
    // 4 columns, and media 2 reads entries 8 to 11. A remainder of the division is ignored.
    const size_t columns = useTray.size() / static_cast<size_t>(mediaCount);
    for (size_t media = 0; media < static_cast<size_t>(mediaCount); ++media) {
        for (size_t column = 0; column < columns; ++column) {
            if (useTray[media * columns + column] != sourceValue)
                continue;
            if (borderless[media] == 1) {
                found.borderless.push_back(static_cast<int>(media));
                continue;
            }
            if (borderless[media] == 0)
                found.withMargins.push_back(static_cast<int>(media));
            break;
        }
    }
    return found;
}

int NextCustomSizeId(const std::vector<int>& storedIds)
{
    const auto isCustom = [](int id) { return id >= kMediaSizeFirstCustom && id < kMediaSizeFirstPredefined; };
    int next = kMediaSizeFirstCustom;
    for (int id : storedIds) {
        if (isCustom(id) && id >= next)
            next = id + 1;
    }
    if (next < kMediaSizeFirstPredefined)
        return next;
    // Sorted, the taken ids show their first gap in one pass: 10000, 10001, 10003, 19999 stop at
    // 10003 with 10002 free. A duplicate lies below the candidate by then and changes nothing.
    std::vector<int> taken;
    std::copy_if(storedIds.begin(), storedIds.end(), std::back_inserter(taken), isCustom);
    std::sort(taken.begin(), taken.end());
    int free = kMediaSizeFirstCustom;
    for (int id : taken) {
        if (id > free)
            break;
        if (id == free)
            ++free;
    }
    return free < kMediaSizeFirstPredefined ? free : -1;
}

wxString CustomSizeName(double width, double height, const wxString& unitName)
{
    char text[96];
    std::snprintf(text, sizeof text, "%.1f x %.1f ", width, height);
    return wxString::FromUTF8(text) + unitName;
}

bool ExpandCustomSizesPerSource(const std::vector<CustomMediaSize>& stored, size_t storedSourceCount,
    const std::vector<int>& shownSources, std::vector<CustomMediaSize>& expanded)
{
    expanded.clear();
    if (stored.empty() || storedSourceCount == stored.size() || shownSources.empty())
        return false;
    const size_t n = stored.size();
    if (shownSources.size() * n > static_cast<size_t>(kMediaSizeFirstPredefined - kMediaSizeFirstCustom))
        return false;
    for (size_t s = 0; s < shownSources.size(); ++s) {
        for (size_t k = 0; k < n; ++k) {
            CustomMediaSize size = stored[k];
            // The sizes of one source stay together: with 3 stored sizes, the first copy for the
            // second source gets 10000 + 1 x 3 + 0 = 10003.
            size.id = kMediaSizeFirstCustom + static_cast<int>(s * n + k);
            size.source = shownSources[s];
            expanded.push_back(size);
        }
    }
    return true;
}

bool IsUsableFileName(const wxString& name)
{
    if (name.empty() || name == "." || name.Contains(".."))
        return false;
    return std::none_of(name.begin(), name.end(),
        [](wxUniChar c) { return c == '/' || c == '\\' || c.GetValue() < 0x20 || c.GetValue() == 0x7f; });
}
