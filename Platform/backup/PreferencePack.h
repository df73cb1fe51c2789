// Packs preference files: a number of plain files of one folder into one archive, and back. An archive is a
// zip file whose comment names the product type it was written for. Unpacking checks the whole archive
// before it writes anything, refuses entry names that could leave the folder, and writes each file through a
// temporary file, so that a bad archive leaves the folder as it was.
#pragma once

#include <wx/string.h>

#include <vector>

namespace Platform {

enum class PackResult {
    Ok = 0,
    NothingToPack, // none of the named files exists
    BadName, // a name with a separator or "..", or an empty one
    WriteFailed, // the archive or an unpacked file could not be written
    NotAnArchive, // the file cannot be read as an archive (or does not exist)
    Damaged, // truncated, or an entry does not match its check sum
    TooLarge, // more or bigger entries than a preference file ever holds
    OtherProduct, // written for another product type
};

// A name that stays inside the folder it is unpacked into: no separators, no "..", not empty.
bool IsSafeEntryName(const wxString& name);

// Writes the named files of folder into target (temporary file, then renamed into place). Names whose
// file does not exist are left out. productType is recorded in the archive.
PackResult WritePalindoPreferences(
    const wxString& target, const std::vector<wxString>& names, const wxString& folder, int productType);

// Unpacks file into folder; unpacked receives the names written. expectedProductType 0 accepts any; an
// archive without a recorded product type is accepted as well.
PackResult ReadPalindoPreferences(
    const wxString& file, const wxString& folder, int expectedProductType, std::vector<wxString>* unpacked);

} // namespace Platform
