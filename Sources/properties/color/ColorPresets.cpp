/*
 * Asks the colour pages' preset questions and works out preset names, job use and ticket file
 * paths. A question first tries its entry in one shared table of replaceable functions, and only
 * when that is empty goes on to the real dialog, message box or file browser. The name question
 * has no built-in dialog: its second choice is the one handed to InstallPresetNameDialog, which
 * must have run before a name can be asked for outside a filled table. The naming functions work
 * only on the lists passed to them, while the job check and the ticket path read through the
 * ComGUIManager.
 */
#include "properties/color/ColorPresets.h"

#include "controls/LocalizedMessageBox.h"
#include "core/ComGUIManager.h"
#include "core/FileBrowserReveal.h"
#include "core/clTranslator.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>

namespace {
constexpr int kMaxListedJobs = 10;

// The table is built on first use, so it exists whenever a caller first asks for it.
ColorPageDialogs& Table()
{
    static ColorPageDialogs table;
    return table;
}

PresetNameQuestion& InstalledNameDialog()
{
    static PresetNameQuestion dialog;
    return dialog;
}

} // namespace

ColorPageDialogs& GetColorPageDialogs()
{
    return Table();
}

void ResetColorPageDialogs()
{
    // Assigning a fresh table empties every override at once; the installed name dialog is held
    // apart and survives this.
    Table() = ColorPageDialogs();
}

void InstallPresetNameDialog(PresetNameQuestion dialog)
{
    InstalledNameDialog() = std::move(dialog);
}

bool AskPresetName(wxWindow* parent, const wxString& initial, const wxString& prompt, bool existingNote, wxString& name)
{
    if (Table().askName)
        return Table().askName(parent, initial, prompt, existingNote, name);
    if (InstalledNameDialog())
        return InstalledNameDialog()(parent, initial, prompt, existingNote, name);
    // Without a dialog the answer is the same as a cancel, and name is left untouched.
    wxLogDebug("No preset name dialog is installed; the preset is not stored.");
    return false;
}

int AskPresetYesNo(wxWindow* parent, const wxString& message, const wxString& title)
{
    if (Table().askYesNo)
        return Table().askYesNo(parent, message, title);
    LocalizedMessageBox box(parent, wxID_ANY, message, title, 1, 350);
    return box.ShowCentred();
}

void ShowPresetMessage(wxWindow* parent, const wxString& message, const wxString& title, bool error)
{
    if (Table().showMessage) {
        Table().showMessage(parent, message, title, error);
        return;
    }
    wxMessageBox(message, title, wxOK | wxSTAY_ON_TOP | (error ? wxICON_ERROR : wxICON_WARNING), parent);
}

bool RevealPresetPath(const wxString& path)
{
    if (Table().reveal)
        return Table().reveal(path);
    return RevealInExplorer(path);
}

int FindPresetEntry(const wxArrayString& entries, const wxString& name)
{
    for (size_t i = 0; i < entries.GetCount(); ++i) {
        if (entries[i].CmpNoCase(name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

wxString SuggestPresetName(const wxArrayString& entries, const wxString& prefix, int start)
{
    for (int n = start;; ++n) {
        const wxString suggestion = prefix + wxString::Format("%d", n);
        if (FindPresetEntry(entries, suggestion) < 0)
            return suggestion;
    }
}

wxString MakePresetCopyName(const wxArrayString& entries, const wxString& name, const wxString& suffix)
{
    const wxString stem = name + suffix;
    // The count only picks where to start; the loop below makes the name unique. With "A Copy 1"
    // and "A Copy 3" listed, n becomes 3, which is taken, so the result is "A Copy 4".
    int n = 1;
    for (const wxString& entry : entries) {
        if (entry.StartsWith(stem))
            ++n;
    }
    while (FindPresetEntry(entries, stem + wxString::Format("%d", n)) >= 0)
        ++n;
    return stem + wxString::Format("%d", n);
}

PresetUse FindJobsUsingPreset(ComGUIManager* access, const char* idPath, int presetId, wxString& jobs)
{
    jobs.clear();
    if (!access)
        return PresetUse::Unknown;
    wxArrayInt ids;
    // A failed read must not look like an empty job list, or the preset would pass as unused.
    if (access->GetTicketIds(kTicketKindJob, ids) != 0)
        return PresetUse::Unknown;
    int listed = 0;
    bool found = false;
    for (const int jobId : ids) {
        if (access->GetTicketInt(kTicketKindJob, jobId, idPath, -1) != presetId)
            continue;
        found = true;
        // Tested before appending, so exactly ten jobs give no "..." and the eleventh match ends
        // the search.
        if (listed == kMaxListedJobs) {
            jobs += "...";
            break;
        }
        jobs += wxString::Format("%d ", jobId);
        ++listed;
    }
    return found ? PresetUse::InUse : PresetUse::Unused;
}

wxString PresetTicketFilePath(ComGUIManager* access, const wxString& prefix, int presetId)
{
    // Without access the folder stays empty and the path begins with the separator. An id of 7
    // ends in "0007.xml".
    wxString folder;
    if (access)
        folder = access->GetTicketString(kTicketKindSystem, 0, "System/InstallFolder", wxString());
    const wxString sep = wxFileName::GetPathSeparator();
    return folder + sep + "Tickets" + sep + prefix + wxString::Format("%04d", presetId) + ".xml";
}
