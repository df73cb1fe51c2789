// Builders of the layout notebook's crop marks tab: the marks notebook with its "Page Marks" and "Collection
// Marks" tabs, each holding the crop mark controls with the same ids, and three extra rows below it.
#pragma once

class wxSizer;
class wxWindow;

// The extra rows of the last marks notebook built; the second one holds the preferences' picture. A row the
// owner removed is cleared by ForgetMarksNotebookRows.
struct MarksNotebookRows {
    wxSizer* rows[3] = { nullptr, nullptr, nullptr };
};

wxSizer* CreateCropMarksPage(wxWindow* parent, bool fit, bool setSizer);
// The page marks tab is filled; the collection marks tab waits empty for CreateCollectionMarksTab, since most jobs
// never show it.
wxSizer* CreateMarksNotebook(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateCollectionMarksTab(wxWindow* tab);
const MarksNotebookRows& GetMarksNotebookRows();
void ForgetMarksNotebookRows();
