/*
 * Converts gradation preset names between the forms used by lists, files and tickets, and finds
 * clashes, free names and the jobs that use a file. The functions keep no state and touch no
 * files; they work on the strings and lists passed in. Clashes and copy names are worked out on
 * names without their extension, and the numbering and the lookup ignoring case come from the
 * shared preset functions.
 */
#include "properties/color/GradationPresets.h"

#include "properties/PresetFlow.h"
#include "properties/color/ColorPresets.h"

#include <wx/filename.h>

namespace {

const char kExtension[] = ".vcc";
const char kFolderMacro[] = "$(LIN_VISUAL)";
constexpr int kMaxListedJobs = 11;

} // namespace

wxString GradationFileName(const wxString& path)
{
    const size_t slash = path.find_last_of("/\\");
    // A path that ends in a separator gives an empty name, which IsPlainGradationFileName turns
    // down.
    return slash == wxString::npos ? path : path.substr(slash + 1);
}

wxString GradationBaseName(const wxString& name)
{
    // The 4 is the length of ".vcc". Only the test is done in lower case, so the returned part
    // keeps its letter case.
    return name.Lower().EndsWith(kExtension) ? name.substr(0, name.length() - 4) : name;
}

wxString WithGradationExtension(const wxString& name)
{
    return name.Contains(kExtension) ? name : name + kExtension;
}

wxString GradationTicketReference(const wxString& fileName)
{
    return wxString(kFolderMacro) + wxFileName::GetPathSeparator() + fileName;
}

wxString ExpandGradationEntry(const wxString& entry, const wxString& folder)
{
    wxString path = entry;
    path.Replace(kFolderMacro, folder);
    return path;
}

bool IsPlainGradationFileName(const wxString& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const wxUniChar c : name) {
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

wxString SuggestGradationPresetName(const wxArrayString& items)
{
    // With three items the first try is "Visual Correction 3.vcc"; the search ends because the
    // list is finite.
    for (size_t n = items.GetCount();; ++n) {
        const wxString suggestion = wxString::Format("Visual Correction %zu", n) + kExtension;
        if (FindPresetEntry(items, suggestion) < 0)
            return suggestion;
    }
}

int FindGradationConflict(const wxArrayString& items, const wxString& name)
{
    const wxString base = GradationBaseName(name);
    for (size_t i = 0; i < items.GetCount(); ++i) {
        if (GradationBaseName(items[i]).CmpNoCase(base) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

wxString GradationCopyName(const wxArrayString& items, const wxString& base)
{
    wxArrayString stems;
    // The extension has to go first: "A Copy 1.vcc" would never equal the tried "A Copy 1", and
    // the copy could take an existing file's name.
    for (const wxString& item : items)
        stems.Add(GradationBaseName(item));
    return MakePresetCopyName(stems, base, kPresetCopySuffix);
}

bool ListJobsUsingGradation(const std::vector<GradationJobUse>& jobs, const wxString& fileName, wxString& text)
{
    text.clear();
    int listed = 0;
    bool used = false;
    for (const GradationJobUse& job : jobs) {
        if (job.jobId < 0 || job.workflowId != 1 || GradationFileName(job.reference) != fileName)
            continue;
        used = true;
        // The limit is tested before appending, so "..." appears only once a twelfth matching job
        // is found.
        if (listed == kMaxListedJobs) {
            text += "...";
            break;
        }
        text += wxString::Format("%d ", job.jobId);
        ++listed;
    }
    return used;
}
