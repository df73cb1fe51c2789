/*
 * Runs a modal colour dialog and carries colours in and out of it. ChooseColour fills the dialog
 * through MakeColourData and, after OK, takes the result back through TakeChosenColour; on cancel
 * the caller's values stay untouched.
 */
#include "core/ColourChooser.h"

#include "core/FrameTopics.h"

#include <wx/colordlg.h>

wxColourData MakeColourData(const wxColour& colour, const std::vector<wxColour>& customColours)
{
    wxColourData data;
    data.SetChooseFull(true);
    for (size_t i = 0; i < customColours.size() && i < kCustomColourCount; ++i)
        data.SetCustomColour(static_cast<int>(i), customColours[i]);
    if (colour.IsOk())
        data.SetColour(colour);
    return data;
}

void TakeChosenColour(const wxColourData& chosen, wxColour& colour, std::vector<wxColour>& customColours)
{
    colour = chosen.GetColour();
    // Unset slots are skipped and the rest close up: colours in slots 0 and 5 come back at
    // positions 0 and 1.
    std::vector<wxColour> kept;
    for (int i = 0; i < static_cast<int>(kCustomColourCount); ++i)
        if (chosen.GetCustomColour(i).IsOk())
            kept.push_back(chosen.GetCustomColour(i));
    customColours = std::move(kept);
}

int ChooseColour(wxColour& colour, std::vector<wxColour>& customColours, FrameDialogs* frame)
{
    wxColourData data = MakeColourData(colour, customColours);
    wxWindow* parent = frame ? frame->GetFrameWindow() : nullptr;
    wxColourDialog dialog(parent, &data);
    dialog.Centre(wxBOTH);
    // Must be paired with EndBusy below, whichever way the dialog ends.
    if (frame)
        frame->BeginBusy();
    if (dialog.ShowModal() == wxID_OK)
        TakeChosenColour(dialog.GetColourData(), colour, customColours);
    if (frame)
        frame->EndBusy();
    return 0;
}
