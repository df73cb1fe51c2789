// The file type filter of the two dialogs that turn files into jobs: the import dialog and the dialog that adds
// files to a collection. Both offer the same documents, images and containers; they differ only in how the
// JPEG family is listed.
#pragma once

#include <wx/string.h>

enum class JobFileDialogKind {
    Import, // JPEG 2000 has an entry of its own
    AddToCollection, // JPEG 2000 is one of the JPEG entry's patterns
};

// The wildcard text for a file dialog: "All Formats" first, one entry per format, the container entry and
// "All Files" last.
wxString BuildJobFileFilter(JobFileDialogKind kind);
