// The "Updates available" dialog: the updates a check found, one row each (name, version, size), with the
// buttons "Update Options", "Remind Me Later" and "More Info". It ends with the id of the button pressed.
#pragma once

#include "controls/DialogIds.h"
#include "dialogs/OnlineUpdate.h"

#include <wx/dialog.h>

#include <vector>

class wxListCtrl;

// The answers the dialog ends with.
namespace UpdatesAnswer {
enum : int {
    UpdateOptions = GeneratedDialogId::UpdateOptions,
    RemindMeLater = GeneratedDialogId::RemindMeLater,
    MoreInfo = GeneratedDialogId::MoreInfo,
};
} // namespace UpdatesAnswer

// A size field of the update library (a byte count as decimal text) as the list shows it; a text that is not a
// number shows its leading number, and nothing when that is 0.
wxString UpdateSizeText(const wxString& size);

class UpdatesAvailableDialog : public wxDialog {
public:
    // frame: the theme the dialog takes and the window whose font it shows (either may be null).
    UpdatesAvailableDialog(wxWindow* parent, const std::vector<UpdateItem>& items, const FrameTopicSet& frame);

    wxListCtrl* GetList() const { return m_list; }

private:
    void FillList(const std::vector<UpdateItem>& items);
    void OnButton(wxCommandEvent& event);

    wxListCtrl* m_list = nullptr;
};
