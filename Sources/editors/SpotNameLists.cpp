/*
 * Fetches spot colour names and their screen colours from a library loaded at run time, sorts them
 * by prefix into five lists and holds the result in one process-wide set. LoadSpotColorNameLists
 * runs the whole chain: pick the table id, read the library into parallel arrays, distribute the
 * names, write the PANTONE ones to a text file, measure a sample per filled list, then publish the
 * set. Readers see the old set until that last step.
 */
#include "editors/SpotNameLists.h"

#include "Platform/ColorCtrl/ColorCtrl.h"
#include "core/ComGUIManager.h"

#include <sys/stat.h>
#include <wx/dynlib.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cstring>

namespace {

SpotNameListSet& ProcessLists()
{
    static SpotNameListSet lists;
    return lists;
}

// Indexed by SpotNameList, so the order must match the enum.
const char* const kSampleNames[kSpotListCount] = { "PANTONE PROCESS MAGENTA M", "HKS 3000 PLUS 10 N 100% + 10% BLACK",
    "TOYO 0001", "DIC 549_1/2P*", "PRINTER_SPOT_1_INK" };

void WritePantoneNames(const wxArrayString& names, const wxString& dataFolder)
{
    if (dataFolder.empty() || !wxFileName::Mkdir(dataFolder, 0700, wxPATH_MKDIR_FULL))
        return;
    const wxString path = dataFolder + wxFILE_SEP_PATH + "PantoneColors.txt";
    // Written beside the target and renamed at the end, so a failed write leaves the previous list
    // in place.
    const wxString temp = path + ".tmp";
    {
        wxFFile file(temp, "wb");
        if (!file.IsOpened())
            return;
        for (const wxString& name : names) {
            // A name the local code page cannot hold is written as UTF-8 rather than dropped.
            wxScopedCharBuffer bytes = name.mb_str(*wxConvCurrent);
            if (!bytes.data() || bytes.length() == 0)
                bytes = name.utf8_str();
            file.Write(bytes.data(), bytes.length());
            file.Write("\r\n", 2);
        }
        if (!file.Close())
            return;
    }
    ::chmod(temp.fn_str(), 0600); // the list lives under the work root, whose files are the user's alone
    wxRenameFile(temp, path, true);
}

} // namespace

SpotNameEntryArray& SpotNameEntryArray::operator=(const SpotNameEntryArray& other)
{
    // Without this check Clear would delete the very entries about to be copied.
    if (this == &other)
        return *this;
    Clear();
    Append(other);
    return *this;
}

void SpotNameEntryArray::Add(const SpotNameEntry& entry, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        m_items.push_back(new SpotNameEntry(entry));
}

void SpotNameEntryArray::Append(const SpotNameEntryArray& other)
{
    for (const SpotNameEntry* entry : other.m_items)
        Add(*entry);
}

// Frees the entries but keeps their slots as null, so GetCount is unchanged and Item must not be
// used until Clear has dropped the slots.
void SpotNameEntryArray::DoEmpty()
{
    for (SpotNameEntry*& entry : m_items) {
        delete entry;
        entry = nullptr;
    }
}

void SpotNameEntryArray::Clear()
{
    DoEmpty();
    m_items.clear();
}

const char* SpotNameListName(SpotNameList list)
{
    static const char* const names[kSpotListCount] = { "PANTONE", "HKS", "TOYO", "DIC", "PRINTER" };
    return list >= 0 && list < kSpotListCount ? names[list] : "";
}

long LoadColorCtrlSpotColors(wxArrayString& names, std::vector<std::int16_t>& reds, std::vector<std::int16_t>& greens,
    std::vector<std::int16_t>& blues, int tableId, const wxString& programFolder)
{
    // Emptied before the first possible failure, so an early return cannot leave names from a
    // previous call.
    names.Clear();
    reds.clear();
    greens.clear();
    blues.clear();
    const wxString path = programFolder + wxFILE_SEP_PATH + ColorCtrl::kLibraryFileName;
    if (!wxFileName::FileExists(path))
        return -1;
    // Unloads on return, so the function pointers below are valid only inside this function.
    wxDynamicLibrary library;
    {
        wxLogNull quiet;
        if (!library.Load(path, wxDL_NOW))
            return -1;
    }
    auto init = reinterpret_cast<ColorCtrl::InitFunction>(library.GetSymbol("InitColorCtrl"));
    if (!init)
        return -2;
    // Looked up before the other entries because all later exits hand the context to it.
    auto dispose = reinterpret_cast<ColorCtrl::DisposeFunction>(library.GetSymbol("DisposeColorCtrl"));
    if (!dispose)
        return -3;
    ColorCtrl::ContextRecord context {};
    context.word2 = 2;
    auto count = reinterpret_cast<ColorCtrl::CountFunction>(library.GetSymbol("GetNoOfSpotColors"));
    if (!count) {
        dispose(&context);
        return -4;
    }
    auto get = reinterpret_cast<ColorCtrl::GetFunction>(library.GetSymbol("GetSpotColorByID"));
    if (!get) {
        dispose(&context);
        return -5;
    }
    long code = init(&context);
    if (code == 0) {
        std::int32_t total = 0;
        code = count(&context, &total, tableId);
        if (code == 0 && total > 0) {
            ColorCtrl::SpotColorRecord record {};
            for (std::int32_t i = 0; i < total; ++i) {
                code = get(&context, i, &record);
                // Ends a name that fills the whole buffer, which would otherwise be read past its
                // end.
                record.name[sizeof record.name - 1] = '\0';
                names.Add(wxString::FromUTF8(record.name));
                reds.push_back(record.red);
                greens.push_back(record.green);
                blues.push_back(record.blue);
            }
        }
    }
    dispose(&context);
    return code;
}

// With the plus setting at 0 the ticket's table is used as it is; otherwise it only selects
// between two ids: table 5 gives 11, table 2 gives 10. No manager means table 0.
int SpotColorTableId(ComGUIManager* manager)
{
    if (!manager)
        return 0;
    const int table = manager->GetTicketInt(kTicketKindSystem, 0, "System/SpotColorTable", 0);
    const int plus = manager->GetTicketInt(kTicketKindSystem, 0, "System/UsePANTONE_PLUSSpotColorTable", 0);
    if (plus == 0)
        return table;
    return table >= 4 && table <= 6 ? 11 : 10;
}

// Replaces the lists in set but leaves its widths alone. Prefixes are matched case-sensitively, a
// name that matches none is dropped, and a colour array shorter than names supplies 0.
void DistributeSpotNames(const wxArrayString& names, const std::vector<std::int16_t>& reds,
    const std::vector<std::int16_t>& greens, const std::vector<std::int16_t>& blues, SpotNameListSet& set,
    wxArrayString* pantoneNames)
{
    for (auto& list : set.lists)
        list.Clear();
    wxArrayString printerNames;
    for (std::size_t i = 0; i < names.GetCount(); ++i) {
        SpotNameEntry entry;
        entry.name = names[i];
        entry.red = i < reds.size() ? reds[i] : 0;
        entry.green = i < greens.size() ? greens[i] : 0;
        entry.blue = i < blues.size() ? blues[i] : 0;
        const wxString& name = entry.name;
        if (name.StartsWith("PANTONE")) {
            set.lists[kSpotListPantone].Add(entry);
            if (pantoneNames)
                pantoneNames->Add(name);
        } else if (name.StartsWith("HKS")) {
            set.lists[kSpotListHks].Add(entry);
        } else if (name.StartsWith("TOYO")) {
            set.lists[kSpotListToyo].Add(entry);
        } else if (name.StartsWith("DIC")) {
            set.lists[kSpotListDic].Add(entry);
        } else if (name.StartsWith("PRINTER") || name == "CLEAR_INK" || name == "WHITE_INK") {
            // Only this list drops repeats: the first entry of a name wins, compared
            // case-sensitively.
            if (printerNames.Index(name, true) != wxNOT_FOUND)
                continue;
            printerNames.Add(name);
            set.lists[kSpotListPrinter].Add(entry);
        }
    }
}

void LoadSpotColorNameLists(ComGUIManager* manager, const wxString& programFolder, const wxString& dataFolder,
    const std::function<int(const wxString&)>& textWidth)
{
    wxArrayString names;
    std::vector<std::int16_t> reds, greens, blues;
    // The result code is not looked at: if the library is missing, names stays empty and the lists
    // end up empty with width 0.
    LoadColorCtrlSpotColors(names, reds, greens, blues, SpotColorTableId(manager), programFolder);
    SpotNameListSet set;
    wxArrayString pantone;
    DistributeSpotNames(names, reds, greens, blues, set, &pantone);
    WritePantoneNames(pantone, dataFolder);
    set.widths.fill(0);
    for (int i = 0; i < kSpotListCount; ++i) {
        if (!set.lists[i].IsEmpty() && textWidth)
            set.widths[i] = textWidth(kSampleNames[i]);
    }
    SetSpotColorNameLists(set);
}

const SpotNameListSet& GetSpotColorNameLists()
{
    return ProcessLists();
}

// Copies deeply and frees the old entries, so a SpotNameEntry reference taken earlier through
// GetSpotColorNameLists is dangling afterwards.
void SetSpotColorNameLists(const SpotNameListSet& set)
{
    ProcessLists() = set;
}
