// How a roll shows in a media size: a roll has no length of its own and is given a height no sheet has. The
// print pages, the preview's loader and its go-between read it alike.
#pragma once

// The media height, in millimetres, at and above which a media is a roll.
constexpr double kRollMediaHeightMm = 9999.0;
