// Packs preference files: a number of plain files of one folder into one archive, and back. An archive is a
// zip file whose comment names the product type it was written for. Unpacking takes only the members the
// caller names, inflates them (bounded in size while inflating, never trusting the archive's own figures)
// into a private temporary folder, has the caller check each member's content and only then moves them into
// the folder, so that a bad archive leaves the folder as it was. Files are written readable by the owner only.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace Platform {

enum class PackResult {
    Ok = 0,
    NothingToPack, // none of the named files exists
    BadName, // a name with a separator or "..", an empty one, a folder entry, a name twice
    WriteFailed, // the archive or an unpacked file could not be written
    NotAnArchive, // the file cannot be read as an archive (or does not exist)
    Damaged, // truncated, or an entry does not match its check sum
    TooLarge, // more or bigger entries than a preference file ever holds
    OtherProduct, // written for another product type
    NotAMember, // an entry that does not belong in a preference file
    WrongKind, // a member whose content is not what its name says
};

// What an archive may hold and how much. Every entry must be a member; each member, once unpacked, must be of
// its kind. Both checks are required: an archive is only unpacked against them.
struct ArchiveMembers {
    std::function<bool(const wxString& name)> isMember;
    std::function<bool(const wxString& name, const wxString& unpackedPath)> isOfItsKind;
    size_t maxEntries = 16;
    std::uint64_t maxEntryBytes = 8u * 1024 * 1024;
    std::uint64_t maxTotalBytes = 32u * 1024 * 1024;
};

// A name that stays inside the folder it is unpacked into: no separators, no "..", not empty.
bool IsSafeEntryName(const wxString& name);

// Writes the named files of folder into target (temporary file, then renamed into place). Names whose
// file does not exist are left out. productType is recorded in the archive.
PackResult WritePalindoPreferences(
    const wxString& target, const std::vector<wxString>& names, const wxString& folder, int productType);

// Unpacks file into folder; unpacked receives the names written. expectedProductType 0 accepts any; an
// archive without a recorded product type is accepted as well. Anything else than the members refuses the
// whole archive before folder changes.
PackResult ReadPalindoPreferences(const wxString& file, const wxString& folder, int expectedProductType,
    const ArchiveMembers& members, std::vector<wxString>* unpacked);

// Removes what an interrupted pack or unpack left in folder: "*.part" files and the private unpack folders.
// Answers how many it removed.
int RemovePackLeftovers(const wxString& folder);

} // namespace Platform
