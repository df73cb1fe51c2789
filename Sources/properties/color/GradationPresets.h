// The gradation presets' names: correction curve files (".vcc") in the server's gradation folder, which the
// job and workflow tickets name as "$(LIN_VISUAL)" + separator + file name.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

// The part after the last "/" or "\".
wxString GradationFileName(const wxString& path);
// The name without a final ".vcc" (any letter case).
wxString GradationBaseName(const wxString& name);
// The name with ".vcc" appended unless it holds ".vcc" already.
wxString WithGradationExtension(const wxString& name);
// "$(LIN_VISUAL)" + separator + file name: how a ticket names a preset file.
wxString GradationTicketReference(const wxString& fileName);
// A list entry of the server with its folder macro replaced by the folder.
wxString ExpandGradationEntry(const wxString& entry, const wxString& folder);

// A name from the server or the user becomes a file name in the gradation folder only when it is one plain
// component: not empty, not "." or "..", no separator, colon or control character.
bool IsPlainGradationFileName(const wxString& name);

// "Visual Correction " + n + ".vcc", n from the number of items on while an item has that text (any case).
wxString SuggestGradationPresetName(const wxArrayString& items);

// Index of the first item whose name without ".vcc" equals the name's (ignoring case); -1 when none does.
int FindGradationConflict(const wxArrayString& items, const wxString& name);

// The name a copy gets when the user keeps an existing preset: base + " Copy " + k, k one more than the items
// that begin with base + " Copy "; a number whose file exists already (any case) is passed over.
wxString GradationCopyName(const wxArrayString& items, const wxString& base);

// What a job ticket says about the gradation preset it uses.
struct GradationJobUse {
    int jobId;
    wxString reference; // "CMM/VisualCorrection"
    int workflowId; // "Job/Identification/WorkflowID"
};

// True when a job of workflow 1 names the file; text lists the first eleven such job ids, each followed by a
// blank, then "..." when there are more.
bool ListJobsUsingGradation(const std::vector<GradationJobUse>& jobs, const wxString& fileName, wxString& text);
