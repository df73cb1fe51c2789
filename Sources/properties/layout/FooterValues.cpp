/*
 * Turns raw ticket values and file names into what the footer page can use, with a defined answer
 * for odd input. The functions keep no shared state, and the flags read from a ticket start from
 * the factory set. Only the picture check touches the disk.
 */
#include "properties/layout/FooterValues.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cstring>

ExifFlags FactoryExifFlags()
{
    ExifFlags flags {};
    // The four flags 8 to 11 start off, the other 14 on.
    for (size_t i = 0; i < flags.size(); ++i)
        flags[i] = i < 8 || i > 11;
    return flags;
}

ExifFlags ExifFlagsFromTicket(const std::vector<int>& values)
{
    ExifFlags flags = FactoryExifFlags();
    for (size_t i = 0; i < flags.size() && i < values.size(); ++i)
        flags[i] = values[i] != 0;
    return flags;
}

wxString StripFolderToken(const wxString& value, const wxString& token)
{
    wxString text = value;
    const wxString marker = "$(" + token + ")";
    // The form with the slash goes first: otherwise "$(LOGO)/a.jpg" would be left as "/a.jpg".
    text.Replace(marker + "/", wxString());
    text.Replace(marker, wxString());
    return text;
}

wxString FooterImageBaseName(const wxString& name)
{
    // Both separators count on every platform, and a name that ends in one gives an empty text.
    const size_t slash = name.find_last_of("/\\");
    const wxString base = slash == wxString::npos ? name : name.Mid(slash + 1);
    if (base == "." || base == "..")
        return wxString();
    return base;
}

bool IsListedFooterImage(const wxString& name)
{
    const wxString extension = wxFileName(name).GetExt().Lower();
    return extension == "jpg" || extension == "tif";
}

bool LooksLikeFooterPicture(const wxString& path)
{
    if (!wxFileExists(path))
        return false;
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    unsigned char head[4] = { 0, 0, 0, 0 };
    if (file.Read(head, sizeof head) != sizeof head)
        return false;
    const bool jpeg = head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
    const bool tiffIntel = std::memcmp(head, "II*\0", 4) == 0;
    const bool tiffMotorola = std::memcmp(head, "MM\0*", 4) == 0;
    return jpeg || tiffIntel || tiffMotorola;
}

int FooterTypeFromTicket(bool inUse, int type)
{
    if (!inUse)
        return kFooterNone;
    if (type == kFooterIso || type == kFooterCustom || type == kFooterExif)
        return type;
    return kFooterIso;
}

int FooterIllustrationIndex(bool logo, bool strip, bool text, bool collectionTab)
{
    // Each flag has its own bit, so the 16 combinations stay distinct: logo and text on the
    // collection tab give 1 + 4 + 8 = 13.
    return (logo ? 1 : 0) + (strip ? 2 : 0) + (text ? 4 : 0) + (collectionTab ? 8 : 0);
}

wxString ListedJobIds(const std::vector<int>& jobIds, bool more)
{
    wxString text;
    for (int id : jobIds)
        text << id << ' ';
    if (more)
        text << "...";
    return text;
}
