// The modal questions the General pages ask - folder and file choosers, the free space of a volume and the
// program's OK-only message box - behind one replaceable table, so that window tests can answer them.
#pragma once

#include <wx/longlong.h>
#include <wx/string.h>

#include <functional>

class wxWindow;

struct PageDialogs {
    // true with the chosen folder or file; false when cancelled.
    std::function<bool(wxWindow* parent, const wxString& title, const wxString& start, wxString& chosen)> chooseFolder;
    std::function<bool(wxWindow* parent, const wxString& title, const wxString& startFolder, const wxString& wildcard,
        wxString& chosen)>
        chooseFile;
    // false when the free space of the folder's volume cannot be read.
    std::function<bool(const wxString& folder, wxLongLong& freeBytes)> freeDiskSpace;
    // The program's message box with the OK button only (texts already translated).
    std::function<void(wxWindow* parent, const wxString& message, const wxString& title)> showMessage;
};

// The table in force; empty entries use the toolkit's dialogs and the program's message box.
PageDialogs& GetPageDialogs();
void ResetPageDialogs();

bool ChooseFolder(wxWindow* parent, const wxString& title, const wxString& start, wxString& chosen);
bool ChooseFile(
    wxWindow* parent, const wxString& title, const wxString& startFolder, const wxString& wildcard, wxString& chosen);
bool GetFreeDiskSpace(const wxString& folder, wxLongLong& freeBytes);
void ShowPageMessage(wxWindow* parent, const wxString& message, const wxString& title);

// Path rules for folders and names taken from tickets or chosen by the user.
// Compares whole path components ('/' and '\' both separate; empty and "." components are skipped): true when
// inner lies inside outer or equals it.
bool IsPathInside(const wxString& inner, const wxString& outer);
// A work folder must neither lie inside the hot folder nor hold it.
bool WorkFolderClashesWithHotFolder(const wxString& workFolder, const wxString& hotFolder);
// A folder named by the server that the client shows, stores or builds on: not empty, no ".." component and no
// control character.
bool IsSafeTicketPath(const wxString& path);
