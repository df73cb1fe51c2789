// The values of one footer (the page footer or the collection footer) and the pure rules the footer page applies
// to them: ticket texts with their folder tokens, which image files are offered, the footer type read from a
// ticket, the Exif flags and the illustration shown in the preferences.
#pragma once

#include "properties/layout/FooterPage.h"

#include <wx/string.h>

#include <array>
#include <vector>

using ExifFlags = std::array<bool, kFooterExifCount>;

// The factory selection: every field but White Balance, Exposure Program, Exposure Bias Value and Shutter Speed.
ExifFlags FactoryExifFlags();
// Element n of the ticket's array sets flag n (non-zero = on); flags past the array keep their factory value.
ExifFlags ExifFlagsFromTicket(const std::vector<int>& values);

struct FooterValues {
    bool stripOn = false;
    wxString stripName;
    int type = kFooterNone;
    bool showFileName = true;
    bool showDateTime = true;
    ExifFlags exif = FactoryExifFlags();
    bool showCustomText = false;
    wxString customText;
    bool useLogo = false;
    wxString logoName;
    int fontSize = 6;
    int fontMinimum = 4;
    int fontMaximum = 72;
    int fontDefault = 6;
    // In the current unit once the page is attached, millimetres before.
    double distance = 5;
    double distanceMinimum = 0;
    double distanceMaximum = 1000;
    double distanceDefault = 5;
};

// The text with every "$(token)/" and then every "$(token)" removed ("CONTROLSTRIP", "LOGO").
wxString StripFolderToken(const wxString& value, const wxString& token);
// A footer image name as a file name inside the logo folder: only its last path component (after "/" or "\"),
// and empty for "." and "..". Names come from tickets and from choices that anyone may fill, so a file is only
// ever deleted or written under this name.
wxString FooterImageBaseName(const wxString& name);
// The image choice lists "jpg" and "tif" files, in any letter case ("jpeg" and "tiff" are not listed).
bool IsListedFooterImage(const wxString& name);
// Whether the file starts like a JPEG or TIFF picture.
bool LooksLikeFooterPicture(const wxString& path);
// Footer type of a ticket: none while the footer is off, else 1 to 3, and any other value as ISO compliant.
int FooterTypeFromTicket(bool inUse, int type);
// Index of the footer illustration: logo + 2 strip + 4 text, plus 8 on the collection tab.
int FooterIllustrationIndex(bool logo, bool strip, bool text, bool collectionTab);
// Up to ten job ids, each followed by a blank, then "..." when more jobs use the image.
wxString ListedJobIds(const std::vector<int>& jobIds, bool more);
