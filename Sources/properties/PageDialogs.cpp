/*
 * Each question first looks in the replaceable table and calls the entry set there; with an empty
 * entry it opens the wxWidgets dialog, asks for the disk space or shows the program's message box
 * itself. The path rules work on text alone: Components splits a path into its parts, which are
 * then compared or scanned, and nothing is looked up on disk.
 */
#include "properties/PageDialogs.h"

#include "controls/LocalizedMessageBox.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/tokenzr.h>

#include <vector>

namespace {

constexpr int kMessageWrapWidth = 350;
constexpr int kMessageBoxOkOnly = 3;

// STRTOK mode drops empty tokens, so doubled or trailing separators add no part: "C:\jobs\.\in/"
// gives "C:", "jobs", "in". A ".." is kept, because IsSafeTicketPath searches the parts for it.
std::vector<wxString> Components(const wxString& path)
{
    std::vector<wxString> parts;
    wxStringTokenizer tokens(path, "/\\", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens()) {
        const wxString part = tokens.GetNextToken();
        if (part != ".")
            parts.push_back(part);
    }
    return parts;
}

} // namespace

PageDialogs& GetPageDialogs()
{
    static PageDialogs dialogs;
    return dialogs;
}

void ResetPageDialogs()
{
    // Assigns into the one static table, so references obtained earlier stay valid and see the
    // emptied entries.
    GetPageDialogs() = PageDialogs();
}

bool ChooseFolder(wxWindow* parent, const wxString& title, const wxString& start, wxString& chosen)
{
    if (GetPageDialogs().chooseFolder)
        return GetPageDialogs().chooseFolder(parent, title, start, chosen);
    wxDirDialog dialog(parent, title, start, wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    chosen = dialog.GetPath();
    return true;
}

bool ChooseFile(
    wxWindow* parent, const wxString& title, const wxString& startFolder, const wxString& wildcard, wxString& chosen)
{
    if (GetPageDialogs().chooseFile)
        return GetPageDialogs().chooseFile(parent, title, startFolder, wildcard, chosen);
    wxFileDialog dialog(parent, title, startFolder, wxString(), wildcard, wxFD_OPEN);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    chosen = dialog.GetPath();
    return true;
}

bool GetFreeDiskSpace(const wxString& folder, wxLongLong& freeBytes)
{
    if (GetPageDialogs().freeDiskSpace)
        return GetPageDialogs().freeDiskSpace(folder, freeBytes);
    return wxGetDiskSpace(folder, nullptr, &freeBytes);
}

void ShowPageMessage(wxWindow* parent, const wxString& message, const wxString& title)
{
    if (GetPageDialogs().showMessage) {
        GetPageDialogs().showMessage(parent, message, title);
        return;
    }
    LocalizedMessageBox box(parent, wxID_ANY, message, title, kMessageBoxOkOnly, kMessageWrapWidth);
    box.ShowCentred();
}

bool IsPathInside(const wxString& inner, const wxString& outer)
{
    const std::vector<wxString> innerParts = Components(inner);
    const std::vector<wxString> outerParts = Components(outer);
    // Without the first test an empty outer would hold every path, as the loop would not run; the
    // second keeps the index within innerParts.
    if (outerParts.empty() || outerParts.size() > innerParts.size())
        return false;
    // Whole parts are compared, so "/hotter" is not inside "/hot" although the text begins alike.
    for (size_t i = 0; i < outerParts.size(); ++i) {
        if (innerParts[i] != outerParts[i])
            return false;
    }
    return true;
}

bool WorkFolderClashesWithHotFolder(const wxString& workFolder, const wxString& hotFolder)
{
    if (workFolder.empty() || hotFolder.empty())
        return false;
    // IsPathInside looks one way only, hence both orders; equal folders clash too.
    return IsPathInside(workFolder, hotFolder) || IsPathInside(hotFolder, workFolder);
}

bool IsSafeTicketPath(const wxString& path)
{
    if (path.empty())
        return false;
    for (wxUniChar c : path) {
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    for (const wxString& part : Components(path)) {
        // Only a whole ".." part is refused; a name such as "a..b" passes.
        if (part == "..")
            return false;
    }
    return true;
}
