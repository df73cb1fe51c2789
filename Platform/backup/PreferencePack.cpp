#include "PreferencePack.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <memory>
#include <utility>

namespace Platform {

namespace {

constexpr const char* kCommentPrefix = "QEL Palindo preferences; product=";
constexpr size_t kMaxEntries = 64;
constexpr wxFileOffset kMaxEntrySize = 64 * 1024 * 1024;

wxString InFolder(const wxString& folder, const wxString& name)
{
    wxString path = folder;
    if (!path.empty() && !wxFileName::IsPathSeparator(path.Last()))
        path += wxFileName::GetPathSeparator();
    return path + name;
}

bool ReadWholeFile(const wxString& path, wxMemoryBuffer& data)
{
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    const wxFileOffset length = file.Length();
    if (length < 0 || length > kMaxEntrySize)
        return false;
    data.SetBufSize(static_cast<size_t>(length) + 1);
    const size_t read = file.Read(data.GetWriteBuf(static_cast<size_t>(length) + 1), static_cast<size_t>(length));
    data.UngetWriteBuf(read);
    return read == static_cast<size_t>(length);
}

// Writes bytes to path through a temporary file in the same folder.
bool WriteFileAtomically(const wxString& path, const void* data, size_t size)
{
    const wxString temporary = path + ".part";
    {
        wxFFile out(temporary, "wb");
        if (!out.IsOpened())
            return false;
        if (size > 0 && out.Write(data, size) != size) {
            out.Close();
            wxRemoveFile(temporary);
            return false;
        }
        if (!out.Flush() || !out.Close()) {
            wxRemoveFile(temporary);
            return false;
        }
    }
    if (!wxRenameFile(temporary, path, true)) {
        wxRemoveFile(temporary);
        return false;
    }
    return true;
}

int ProductTypeOfComment(const wxString& comment)
{
    long type = 0;
    if (!comment.StartsWith(kCommentPrefix))
        return 0;
    if (!comment.Mid(wxStrlen(kCommentPrefix)).ToLong(&type))
        return 0;
    return static_cast<int>(type);
}

} // namespace

bool IsSafeEntryName(const wxString& name)
{
    if (name.empty() || name == "." || name.Contains(".."))
        return false;
    return !name.Contains("/") && !name.Contains("\\") && !name.Contains(":");
}

PackResult WritePalindoPreferences(
    const wxString& target, const std::vector<wxString>& names, const wxString& folder, int productType)
{
    std::vector<std::pair<wxString, wxMemoryBuffer>> files;
    for (const wxString& name : names) {
        if (!IsSafeEntryName(name))
            return PackResult::BadName;
        const wxString path = InFolder(folder, name);
        if (!wxFileName::FileExists(path))
            continue;
        wxMemoryBuffer data;
        if (!ReadWholeFile(path, data))
            return PackResult::WriteFailed;
        files.emplace_back(name, std::move(data));
    }
    if (files.empty())
        return PackResult::NothingToPack;

    wxMemoryOutputStream memory;
    {
        wxZipOutputStream zip(memory);
        zip.SetComment(wxString(kCommentPrefix) << productType);
        for (auto& [name, data] : files) {
            if (!zip.PutNextEntry(name))
                return PackResult::WriteFailed;
            zip.Write(data.GetData(), data.GetDataLen());
            if (!zip.IsOk())
                return PackResult::WriteFailed;
        }
        if (!zip.Close())
            return PackResult::WriteFailed;
    }
    const size_t size = memory.GetSize();
    std::unique_ptr<char[]> bytes(new char[size]);
    memory.CopyTo(bytes.get(), size);
    return WriteFileAtomically(target, bytes.get(), size) ? PackResult::Ok : PackResult::WriteFailed;
}

PackResult ReadPalindoPreferences(
    const wxString& file, const wxString& folder, int expectedProductType, std::vector<wxString>* unpacked)
{
    if (unpacked)
        unpacked->clear();
    // The zip stream reports damage through the log as well; the result code says it here.
    wxLogNull quiet;
    if (!wxFileName::FileExists(file))
        return PackResult::NotAnArchive;
    wxFFileInputStream input(file);
    if (!input.IsOk())
        return PackResult::NotAnArchive;
    wxZipInputStream zip(input);
    if (!zip.IsOk())
        return PackResult::NotAnArchive;

    // Everything is read and checked first; the folder is only written once the whole archive is sound.
    std::vector<std::pair<wxString, wxMemoryBuffer>> files;
    bool sawEntry = false;
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        sawEntry = true;
        const wxString name = entry->GetInternalName();
        if (entry->IsDir() || !IsSafeEntryName(name))
            return PackResult::BadName;
        if (files.size() >= kMaxEntries || entry->GetSize() > kMaxEntrySize)
            return PackResult::TooLarge;
        wxMemoryBuffer data;
        char chunk[16384];
        while (true) {
            zip.Read(chunk, sizeof(chunk));
            const size_t got = zip.LastRead();
            if (got > 0)
                data.AppendData(chunk, got);
            if (data.GetDataLen() > static_cast<size_t>(kMaxEntrySize))
                return PackResult::TooLarge;
            if (got == 0 || zip.Eof())
                break;
            if (!zip.IsOk())
                break;
        }
        if (zip.GetLastError() == wxSTREAM_READ_ERROR)
            return PackResult::Damaged;
        if (entry->GetSize() >= 0 && static_cast<wxFileOffset>(data.GetDataLen()) != entry->GetSize())
            return PackResult::Damaged;
        files.emplace_back(name, std::move(data));
    }
    if (!sawEntry) {
        // An archive without entries, or bytes that are no archive at all.
        return zip.GetLastError() == wxSTREAM_READ_ERROR || input.GetLength() < 22 ? PackResult::NotAnArchive
                                                                                   : PackResult::Damaged;
    }
    if (zip.GetLastError() == wxSTREAM_READ_ERROR)
        return PackResult::Damaged;
    const int productType = ProductTypeOfComment(zip.GetComment());
    if (expectedProductType != 0 && productType != 0 && productType != expectedProductType)
        return PackResult::OtherProduct;

    std::vector<wxString> written;
    for (const auto& [name, data] : files) {
        if (!WriteFileAtomically(InFolder(folder, name), data.GetData(), data.GetDataLen())) {
            for (const wxString& done : written)
                wxRemoveFile(InFolder(folder, done));
            return PackResult::WriteFailed;
        }
        written.push_back(name);
    }
    if (unpacked)
        *unpacked = written;
    return PackResult::Ok;
}

} // namespace Platform
