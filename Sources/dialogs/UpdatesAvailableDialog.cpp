/*
 * Shows the available updates in a list and returns the id of the clicked button as the modal
 * result. The constructor has the generated builder create the controls, then relabels them, fills
 * the list and fits the dialog to its content.
 */
#include "dialogs/UpdatesAvailableDialog.h"

#include "controls/DialogPlacement.h"
#include "controls/GeneratedDialogs.h"
#include "core/ByteSizeText.h"
#include "core/FrameTopics.h"
#include "core/WindowTree.h"
#include "core/clTranslator.h"
#include "dialogs/DialogHelpers.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr int kHeadingId = GeneratedDialogId::UpdatesHeading;
constexpr int kListId = GeneratedDialogId::UpdatesList;

} // namespace

// Parsing stops at the first character that is not part of a number, so text without one yields 0
// and an empty cell. "3000000000" is limited to 2147483647, while a negative size passes the zero
// test and is formatted as 0.
wxString UpdateSizeText(const wxString& size)
{
    const long long bytes = std::strtoll(size.utf8_str(), nullptr, 10);
    if (bytes == 0)
        return wxString();
    // The formatter counts in 32 bits; larger sizes show as the largest it can.
    const long long limited = std::min<long long>(bytes, std::numeric_limits<std::int32_t>::max());
    return FormatByteSize(static_cast<std::int32_t>(std::max<long long>(limited, 0)));
}

UpdatesAvailableDialog::UpdatesAvailableDialog(
    wxWindow* parent, const std::vector<UpdateItem>& items, const FrameTopicSet& frame)
    : wxDialog(parent, wxID_ANY, Translate("Updates available"))
{
    if (frame.theme)
        frame.theme->RegisterThemedWindow(this, kThemeRoleDialog, true);
    CreateUpdatesAvailableDialog(this, true, true);
    if (frame.theme)
        frame.theme->ApplyThemeToWindow(this, kThemeRoleDialog, false);
    // The font is set before Layout and SetSizeHints so that they measure the text as it will be
    // shown.
    if (wxWindow* frameWindow = frame.dialogs ? frame.dialogs->GetFrameWindow() : nullptr)
        SetFontRecursive(this, frameWindow->GetFont());
    RelabelControl(this, kHeadingId, "New updates are available.");
    RelabelControl(this, UpdatesAnswer::UpdateOptions, "Update Options");
    RelabelControl(this, UpdatesAnswer::RemindMeLater, "Remind Me Later");
    RelabelControl(this, UpdatesAnswer::MoreInfo, "More Info");
    Bind(wxEVT_BUTTON, &UpdatesAvailableDialog::OnButton, this);
    // Null when the builder made no such list; FillList then does nothing.
    m_list = wxDynamicCast(FindWindow(kListId), wxListCtrl);
    FillList(items);
    Layout();
    GetSizer()->SetSizeHints(this);
    // Centring comes last because it depends on the final size.
    CentreOnOwner(this);
}

void UpdatesAvailableDialog::FillList(const std::vector<UpdateItem>& items)
{
    if (!m_list)
        return;
    // The columns take about 60, 15 and 25 percent: a list 400 wide gets roughly 240, 60 and 100.
    const int width = m_list->GetSize().GetWidth();
    m_list->InsertColumn(0, Translate("Update Name"), wxLIST_FORMAT_LEFT, static_cast<int>(width / 1.6666666666666667));
    m_list->InsertColumn(1, Translate("Version"), wxLIST_FORMAT_CENTER, static_cast<int>(width / 6.666666666666667));
    m_list->InsertColumn(2, Translate("Size"), wxLIST_FORMAT_CENTER, static_cast<int>(width * 0.25));
    long row = 0;
    for (const UpdateItem& item : items) {
        m_list->InsertItem(row, item.name);
        m_list->SetItem(row, 1, item.version);
        m_list->SetItem(row, 2, UpdateSizeText(item.size));
        ++row;
    }
}

// Clicks of child buttons travel up to the dialog, so one handler serves them all. EndModal is
// valid only in a modal loop, so other cases are skipped on to the default handling.
void UpdatesAvailableDialog::OnButton(wxCommandEvent& event)
{
    auto* button = wxDynamicCast(event.GetEventObject(), wxButton);
    if (!button || !IsModal()) {
        event.Skip();
        return;
    }
    EndModal(event.GetId());
}
