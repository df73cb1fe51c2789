// The texts of the job information page, built from ticket values without any window: messages, photo
// metadata with the GPS position, the web map link and where the position lies on the world map.
#pragma once

#include <wx/arrstr.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

namespace JobInfoText {

// Line breaks, carriage returns and tabs become blanks, then runs of four, three and two blanks one blank.
wxString CollapseWhiteSpace(wxString text);
// "Nesting" becomes the translation of "Collection", "nesting" "collection", "Nest" "Collect", "nest" "collect".
wxString ReplaceNestingWords(wxString text);

// The processing messages, the last one first, each translated; the two kinds of messages the server
// builds from a prefix and a value are translated by their prefix.
wxString BuildInfoMessages(const wxArrayString& messages);
wxString BuildErrorMessages(const wxArrayString& messages);

wxString FormatExposureTime(double seconds);
// Two-letter code (or "zh_CN", "zh-TW") of a Windows language id for the web map link; "en" for others.
wxString MapLanguageCode(int language);

// Everything the photo line is built from, as read from the job ticket.
struct PhotoValues {
    wxString model, software, make, dateTime, copyright, comments;
    int width = 0, height = 0;
    double exposureTime = -1, aperture = -1, focalLength = -1, exposureBias = -100, shutterSpeed = -1;
    int iso = -1, flash = -1, whiteBalance = -1, exposureProgram = -1;
    wxString latitudeRef, longitudeRef;
    double latitude[3] = { 0, 0, 0 };
    double longitude[3] = { 0, 0, 0 };
    wxString placeName, placeRegion, placeCountry, placeDirection;
    double placeDistance = 0;
};

struct PhotoInfo {
    wxString text;
    wxString mapLink; // empty without a GPS position
    wxString placeText;
    wxString latitudeRef, longitudeRef;
    double latitude[3] = { 0, 0, 0 };
    double longitude[3] = { 0, 0, 0 };
};

// mapService is the address in front of the link's query.
PhotoInfo BuildPhotoInfo(const PhotoValues& values, const wxString& mapService, int language);

// Whether degrees, minutes and seconds give a position on the earth: finite, at most 90 degrees of latitude and
// 180 of longitude. Anything else (a damaged ticket) counts as no position: no text, no map.
bool IsUsablePosition(const double (&latitude)[3], const double (&longitude)[3]);

// Where the place label goes on the map: under the cross (above it when the cross is low), then moved so that
// the whole label lies on the map. label is the label's size as shown, wrapped or not.
wxPoint PlaceLabelPosition(const wxPoint& cross, const wxSize& label, bool wrapped, const wxSize& map);

// The marker's reference point on the 360 x 147 world map (seconds are not used).
wxPoint MapPosition(const PhotoInfo& info);

// A path from a ticket that may be handed to the file browser: absolute, without "." or ".." components
// and without control characters.
bool IsSafeLinkPath(const wxString& path);

} // namespace JobInfoText
