/*
 * Builds two dialog layouts in the same order: controls as children of the given parent, then
 * nested sizers around them, then a shared last step that may attach the top sizer. The parent
 * owns the controls from their creation, while the sizers belong to the returned top sizer. The
 * texts set here stay in place until the owner replaces them by id.
 */
#include "controls/GeneratedDialogs.h"

#include "controls/BuiltinImages.h"
#include "controls/DialogIds.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

// With setSizer the parent takes ownership of the sizer; without it the caller must attach the
// returned sizer, and fit is ignored. SetSizeHints both fits the parent to its contents and makes
// that size its minimum.
wxSizer* Finish(wxWindow* parent, wxSizer* top, bool fit, bool setSizer)
{
    if (setSizer) {
        parent->SetSizer(top);
        if (fit)
            top->SetSizeHints(parent);
    }
    return top;
}

} // namespace

wxSizer* CreateApplyPresetDialog(wxWindow* parent, bool fit, bool setSizer)
{
    auto* icon = new wxStaticBitmap(parent, GeneratedDialogId::Icon, MessageIconBitmaps(0));
    auto* question
        = new wxStaticText(parent, GeneratedDialogId::ApplyPresetQuestion, "Do you want to apply this preset ?");
    auto* detail = new wxStaticText(parent, GeneratedDialogId::ApplyPresetDetail,
        "If 'yes', some clones will be removed.\nThey don't have original image on the "
        "first page.");
    // The buttons read Yes and No but carry the Ok and Cancel ids, so a handler must look for 5100
    // and 5101, not 5103 and 5104.
    auto* yes = new wxButton(parent, DialogAnswer::Ok, "Yes");
    auto* no = new wxButton(parent, DialogAnswer::Cancel, "No");

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* upper = new wxBoxSizer(wxHORIZONTAL);
    top->Add(upper, 0, wxALL, 5);
    auto* iconBox = new wxBoxSizer(wxVERTICAL);
    upper->Add(iconBox, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    iconBox->Add(icon, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    auto* textBox = new wxBoxSizer(wxVERTICAL);
    upper->Add(textBox, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    textBox->Add(question, 0, wxGROW | wxALL, 10);
    auto* detailBox = new wxBoxSizer(wxVERTICAL);
    // No border side is flagged, so the 15 adds no space; the detail text's own 10 makes its
    // margin.
    textBox->Add(detailBox, 0, wxGROW, 15);
    detailBox->Add(detail, 0, wxGROW | wxLEFT | wxRIGHT | wxBOTTOM, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    buttons->Add(yes, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    buttons->Add(no, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    return Finish(parent, top, fit, setSizer);
}

wxSizer* CreateUpdatesAvailableDialog(wxWindow* parent, bool fit, bool setSizer)
{
    auto* icon = new wxStaticBitmap(parent, GeneratedDialogId::Icon, MessageIconBitmaps(0));
    auto* text = new wxStaticText(parent, GeneratedDialogId::UpdatesHeading, "New updates are available.");
    // A report list starts without columns, so the owner must insert them before rows can show.
    auto* list = new wxListCtrl(
        parent, GeneratedDialogId::UpdatesList, wxDefaultPosition, wxSize(450, 120), wxLC_REPORT | wxSUNKEN_BORDER);
    auto* options = new wxButton(parent, GeneratedDialogId::UpdateOptions, "Update Options");
    auto* later = new wxButton(parent, GeneratedDialogId::RemindMeLater, "Remind Me Later");
    auto* moreInfo = new wxButton(parent, GeneratedDialogId::MoreInfo, "More Info");
    // Enter triggers More Info unless another button has the focus.
    moreInfo->SetDefault();

    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    top->Add(header, 0, wxTOP | wxBOTTOM, 10);
    header->Add(8, 20, 0, wxALIGN_CENTER_VERTICAL, 5);
    header->Add(icon, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // With its border on all sides this spacer takes 5 + 32 + 5 = 42 pixels of width, while the
    // first one, without a border side, takes just 8.
    header->Add(32, 20, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    header->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Proportion 0 with wxGROW lets the list widen with the dialog but keeps its height.
    top->Add(list, 0, wxGROW | wxLEFT | wxRIGHT, 15);

    auto* buttons = new wxFlexGridSizer(1, 0, 0, 0);
    // Column 1 is the 20 by 20 spacer after the options button. It takes the spare width and
    // pushes the other two buttons to the right, so an item inserted before it would change which
    // column grows. The row's wxGROW is what gives it width to share out.
    buttons->AddGrowableCol(1);
    top->Add(buttons, 0, wxGROW | wxALL, 10);
    buttons->Add(options, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(20, 20, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(later, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    buttons->Add(10, 10, 0, wxALIGN_CENTER_VERTICAL, 5);
    buttons->Add(moreInfo, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return Finish(parent, top, fit, setSizer);
}
