// Turns what the server reports about a job's colours into the spot colour list of the job's spot colour page:
// one entry per colour, with the definition the server gives, and the process colours the job's colour space
// needs. The server's texts are parsed with every length and position checked.
#pragma once

#include "editors/SpotColorEntry.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>

// What the job ticket holds about its colours.
struct JobColorReport {
    wxArrayString spotColors; // "Input/SpotColors"
    wxArrayInt defined; // "Input/SpotColorDefined"
    wxArrayString definitions; // "Input/ValidSpotColorDefinition"
    wxArrayString colors; // "Input/Colors"
    int photometric = -1; // "Input/Photometric"
};

// The next value of a definition: the number after the text's first "=" up to the next blank, rounded half away
// from zero (0 when it is no number or there is no "="). The text keeps what follows that "=" (empty when there
// was none).
int ParseNextSpotValue(wxString& text);

// PANTONE names in their coated, uncoated and process forms: "...CV" and "...CVC" become "...C", "...CVU" "...U",
// "...CVP" "...P"; other names stay.
void NormalizePantoneName(wxString& name);

// One server definition ("CMYK C=100 M=0 Y=0 K=0", "LAB L=50 a=-20 b=30", "PANTONE 300 CVC", ...) into the entry's
// type and values; an unknown or empty definition leaves type 512.
void ParseSpotDefinition(const wxString& definition, SpotColorEntry& entry);

// The job's list: the reported names, then the colours not yet named, then the process colours the colour space
// lacks, each with its definition; names repeated in another case and the library's no-colour marker left out.
void BuildJobSpotColorList(const JobColorReport& report, SpotColorEntryArray& list);
