// Value texts of the spot colour table (up to seven integers separated by blanks) and the swatch colours
// made from them.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <array>
#include <cstdint>

using SpotValues = std::array<std::int32_t, 7>;

// Reads up to seven numbers; missing or unreadable ones are 0.
void ParseSpotValueText(const wxString& text, SpotValues& values);
// The seven numbers as "%d" texts.
void SplitSpotValueText(const wxString& text, std::array<wxString, 7>& texts);

wxColour LabTextToColour(const wxString& text);
wxColour CmykTextToColour(const wxString& text);
wxColour CmykrgbTextToColour(const wxString& text);
wxColour CmykogTextToColour(const wxString& text);

// White when on, grey (220, 220, 220) when off.
wxColour SpotGridCellColour(bool on);

// Percent 0..100 to a byte (trunc(n x 2.55)); anything else 0.
std::uint8_t PercentToByte(std::int32_t percent);
