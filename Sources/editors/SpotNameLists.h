// The built-in spot colour name lists (PANTONE, HKS, TOYO, DIC, PRINTER): names with a screen colour each,
// fetched once at start from the colour-name library and kept for the process. The spot colour table takes
// copies of them.
#pragma once

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class ComGUIManager;

struct SpotNameEntry {
    wxString name;
    std::int16_t red = 0;
    std::int16_t green = 0;
    std::int16_t blue = 0;

    wxColour Colour() const
    {
        return wxColour(static_cast<unsigned char>(red & 0xFF), static_cast<unsigned char>(green & 0xFF),
            static_cast<unsigned char>(blue & 0xFF));
    }
};

// Owning list of name entries in insertion order; copies are deep.
class SpotNameEntryArray {
public:
    SpotNameEntryArray() = default;
    SpotNameEntryArray(const SpotNameEntryArray& other) { Append(other); }
    SpotNameEntryArray& operator=(const SpotNameEntryArray& other);
    ~SpotNameEntryArray() { Clear(); }

    void Add(const SpotNameEntry& entry, std::size_t count = 1);
    void Append(const SpotNameEntryArray& other);
    void DoEmpty();
    void Clear();

    std::size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    const SpotNameEntry& Item(std::size_t index) const { return *m_items[index]; }
    const SpotNameEntry& operator[](std::size_t index) const { return *m_items[index]; }

private:
    std::vector<SpotNameEntry*> m_items;
};

enum SpotNameList { kSpotListPantone, kSpotListHks, kSpotListToyo, kSpotListDic, kSpotListPrinter, kSpotListCount };

// The five lists with the pixel width of a long sample name of each (0 for an empty list).
struct SpotNameListSet {
    std::array<SpotNameEntryArray, kSpotListCount> lists;
    std::array<int, kSpotListCount> widths {};
};

// "PANTONE", "HKS", "TOYO", "DIC", "PRINTER".
const char* SpotNameListName(SpotNameList list);

// Names and colours of one table of the colour-name library in programFolder: 0, -1 library missing,
// -2 .. -5 an entry missing, or the library's non-zero result.
long LoadColorCtrlSpotColors(wxArrayString& names, std::vector<std::int16_t>& reds, std::vector<std::int16_t>& greens,
    std::vector<std::int16_t>& blues, int tableId, const wxString& programFolder);

// The table id from the system ticket ("System/SpotColorTable", "System/UsePANTONE_PLUSSpotColorTable").
int SpotColorTableId(ComGUIManager* manager);

// Sorts names into the five lists by prefix; the PANTONE names also go to pantoneNames.
void DistributeSpotNames(const wxArrayString& names, const std::vector<std::int16_t>& reds,
    const std::vector<std::int16_t>& greens, const std::vector<std::int16_t>& blues, SpotNameListSet& set,
    wxArrayString* pantoneNames);

// Fills the process's lists once (start-up, after the log-in): the library's names, the sample widths as
// textWidth measures them (the main frame's font), and "PantoneColors.txt" under dataFolder (written through
// a temporary file; never the current folder).
void LoadSpotColorNameLists(ComGUIManager* manager, const wxString& programFolder, const wxString& dataFolder,
    const std::function<int(const wxString&)>& textWidth);

// The process's lists (empty until filled).
const SpotNameListSet& GetSpotColorNameLists();
void SetSpotColorNameLists(const SpotNameListSet& set);
