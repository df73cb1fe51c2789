// The colour dialog over the main window, and what goes into it and comes back out of it.
#pragma once

#include <wx/colour.h>
#include <wx/colourdata.h>

#include <cstddef>
#include <vector>

class FrameDialogs;

// Custom colours the colour dialog keeps.
constexpr size_t kCustomColourCount = 16;

// The colour dialog's data: the colour (when valid) and the first 16 custom colours.
wxColourData MakeColourData(const wxColour& colour, const std::vector<wxColour>& customColours);

// What OK in the colour dialog keeps: its colour, and its custom colours that are set, in order.
void TakeChosenColour(const wxColourData& chosen, wxColour& colour, std::vector<wxColour>& customColours);

// Lets the user choose a colour in the colour dialog, over the frame's window (the frame is busy meanwhile; no
// frame: a dialog of its own). On OK the colour is replaced and the custom colours are those of the dialog that
// are set. Returns 0.
int ChooseColour(wxColour& colour, std::vector<wxColour>& customColours, FrameDialogs* frame);
