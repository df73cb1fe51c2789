/*
 * Packs preference files into a zip archive and unpacks such an archive into a folder. Writing
 * gathers the files and the finished archive in memory, then puts it in place through a temporary
 * file and a rename. Reading goes the other way in stages: entries are inflated into an
 * UnpackFolder inside the target folder, names, sizes, product and kind are checked, and only then
 * are the files renamed into place. An early return leaves the clean-up to the UnpackFolder
 * destructor. What an interrupted run leaves behind is recognised by its name and removed by
 * RemovePackLeftovers.
 */
#include "PreferencePack.h"
#include "Platform/system/Descriptor.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace Platform {

namespace {

// Written by the packer and looked for by ProductTypeOfComment. If it changes, archives packed
// earlier read as product 0, which passes the product check.
constexpr const char* kCommentPrefix = "QEL Palindo preferences; product=";
// This and the next name are also what RemovePackLeftovers searches for, so creating and cleaning
// up have to share them.
constexpr const char* kPartSuffix = ".part";
constexpr const char* kUnpackFolderPrefix = ".unpack-";
// 64 MiB for a single file while packing; the limits for unpacking come from ArchiveMembers.
constexpr wxFileOffset kMaxPackedFileSize = 64 * 1024 * 1024;
constexpr size_t kChunkBytes = 64 * 1024;

wxString InFolder(const wxString& folder, const wxString& name)
{
    wxString path = folder;
    if (!path.empty() && !wxFileName::IsPathSeparator(path.Last()))
        path += wxFileName::GetPathSeparator();
    return path + name;
}

// Gives an empty string when the name cannot be expressed in the file system's encoding.
std::string FileSystemPath(const wxString& path)
{
    const wxCharBuffer bytes = path.fn_str();
    return bytes.data() ? std::string(bytes.data()) : std::string();
}

// Fails for a file above kMaxPackedFileSize and for one that yields fewer bytes than its length
// promised, so a file cut short meanwhile is not packed in part.
bool ReadWholeFile(const wxString& path, wxMemoryBuffer& data)
{
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return false;
    const wxFileOffset length = file.Length();
    if (length < 0 || length > kMaxPackedFileSize)
        return false;
    // The spare byte means that even an empty file asks for a buffer of non-zero size;
    // UngetWriteBuf then sets the length to what was really read.
    data.SetBufSize(static_cast<size_t>(length) + 1);
    const size_t read = file.Read(data.GetWriteBuf(static_cast<size_t>(length) + 1), static_cast<size_t>(length));
    data.UngetWriteBuf(read);
    return read == static_cast<size_t>(length);
}

using Platform::Descriptor;

// write may take fewer bytes than offered, so the loop moves on by what was accepted. An
// interrupted call is repeated; a result of 0 counts as failure, as otherwise the loop might not
// end.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// A new file readable by its owner only; an existing file of that name is not reused.
int CreatePrivateFile(const std::string& path)
{
    // With O_CREAT, O_EXCL makes open fail if anything has that name, even a dangling link. The
    // caller gets -1 and has to check it.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// Writes bytes to path through a temporary file in the same folder, readable by the owner only.
bool WriteFileAtomically(const wxString& path, const void* data, size_t size)
{
    const std::string target = FileSystemPath(path);
    // A remainder of an earlier run has to go first, because CreatePrivateFile refuses a name that
    // exists.
    const std::string temporary = target + kPartSuffix;
    ::unlink(temporary.c_str());
    Descriptor out(CreatePrivateFile(temporary));
    if (out.Get() < 0)
        return false;
    // The data is forced to disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    const bool written = WriteAll(out.Get(), static_cast<const char*>(data), size) && ::fsync(out.Get()) == 0;
    // Close comes first in the condition, so it runs even after a failed write, and its own
    // failure also stops the rename. Until the rename succeeds, an older target stays as it was.
    if (!out.Close() || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Returns 0 for a missing or foreign comment and for a number with anything after it. "QEL Palindo
// preferences; product=3" gives 3.
int ProductTypeOfComment(const wxString& comment)
{
    long type = 0;
    if (!comment.StartsWith(kCommentPrefix))
        return 0;
    if (!comment.Mid(wxStrlen(kCommentPrefix)).ToLong(&type))
        return 0;
    return static_cast<int>(type);
}

// Removes a folder and the plain files in it (an unpack folder never holds anything else).
void RemoveFlatFolder(const std::string& path)
{
    // Entries are unlinked, not descended into: a subfolder would stay, and rmdir would then fail
    // and leave the folder too.
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                ::unlink((path + "/" + name).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(path.c_str());
}

// The private folder an archive is unpacked into before anything reaches the target folder; it goes with
// everything in it unless its files were moved out.
class UnpackFolder {
public:
    explicit UnpackFolder(const wxString& parent)
    {
        // Created inside the parent so that the files can later be moved out by rename, which does
        // not work across file systems.
        std::string pattern = FileSystemPath(InFolder(parent, wxString(kUnpackFolderPrefix) + "XXXXXX"));
        // mkdtemp replaces the X characters in place, so it needs a writable, zero-terminated
        // copy. If it fails, m_path stays empty and IsOk reports false.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()))
            m_path = buffer.data();
    }
    ~UnpackFolder()
    {
        if (!m_path.empty())
            RemoveFlatFolder(m_path);
    }
    // A copy would own the same folder, and the first destructor to run would delete files still
    // in use.
    UnpackFolder(const UnpackFolder&) = delete;
    UnpackFolder& operator=(const UnpackFolder&) = delete;
    bool IsOk() const { return !m_path.empty(); }
    // Joins without checking, so the name must have passed IsSafeEntryName before.
    std::string File(const wxString& name) const { return m_path + "/" + FileSystemPath(name); }

private:
    std::string m_path;
};

// Shared by the InflateEntry calls of one archive, so that many small entries cannot together
// exceed maxTotalBytes.
struct UnpackState {
    std::uint64_t totalBytes = 0;
};

// Inflates the current entry into path, counting what actually comes out.
PackResult InflateEntry(wxZipInputStream& zip, const wxZipEntry& entry, const std::string& path,
    const ArchiveMembers& members, UnpackState& state)
{
    Descriptor out(CreatePrivateFile(path));
    if (out.Get() < 0)
        return PackResult::WriteFailed;
    std::unique_ptr<char[]> chunk(new char[kChunkBytes]);
    std::uint64_t entryBytes = 0;
    while (true) {
        zip.Read(chunk.get(), kChunkBytes);
        const size_t got = zip.LastRead();
        entryBytes += got;
        state.totalBytes += got;
        // Tested before the chunk is written, and against the real output, not the size the entry
        // states. With maxEntryBytes at 100000, a full first chunk of 65536 passes and a full
        // second one, making 131072, is refused.
        if (entryBytes > members.maxEntryBytes || state.totalBytes > members.maxTotalBytes)
            return PackResult::TooLarge;
        if (got > 0 && !WriteAll(out.Get(), chunk.get(), got))
            return PackResult::WriteFailed;
        if (got == 0 || zip.Eof() || !zip.IsOk())
            break;
    }
    // The loop ends the same way for a finished entry and a broken one; only the last error tells
    // them apart.
    if (zip.GetLastError() == wxSTREAM_READ_ERROR)
        return PackResult::Damaged;
    // A negative size means the archive does not state one, so there is nothing to compare.
    if (entry.GetSize() >= 0 && static_cast<std::uint64_t>(entry.GetSize()) != entryBytes)
        return PackResult::Damaged;
    if (::fsync(out.Get()) != 0 || !out.Close())
        return PackResult::WriteFailed;
    return PackResult::Ok;
}

} // namespace

// Accepts a bare file name only. The test for ".." looks anywhere in the name, so "a..b" is
// refused too, while a name with a single leading dot passes.
bool IsSafeEntryName(const wxString& name)
{
    if (name.empty() || name == "." || name.Contains(".."))
        return false;
    return !name.Contains("/") && !name.Contains("\\") && !name.Contains(":");
}

// Names whose file does not exist are skipped; NothingToPack results if none is left. The names
// should be distinct, since ReadPalindoPreferences refuses a second entry of the same name. A file
// that cannot be read ends the call with WriteFailed before the target is touched.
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
        // Close writes the archive's directory and comment, so the size of the memory stream is
        // final only after it.
        if (!zip.Close())
            return PackResult::WriteFailed;
    }
    const size_t size = memory.GetSize();
    std::unique_ptr<char[]> bytes(new char[size]);
    memory.CopyTo(bytes.get(), size);
    return WriteFileAtomically(target, bytes.get(), size) ? PackResult::Ok : PackResult::WriteFailed;
}

// Both callbacks in members are required: isMember judges a name before its entry is inflated,
// isOfItsKind judges the inflated file. A product type of 0, expected or found, means unknown and
// matches anything.
PackResult ReadPalindoPreferences(const wxString& file, const wxString& folder, int expectedProductType,
    const ArchiveMembers& members, std::vector<wxString>* unpacked)
{
    // Cleared at the start and filled at the end, so the list is empty after any failure.
    if (unpacked)
        unpacked->clear();
    if (!members.isMember || !members.isOfItsKind)
        return PackResult::NotAMember;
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

    // Everything is inflated into a private folder and checked first; the folder is only written once the
    // whole archive is sound. Each entry becomes a plain file, whatever kind the archive says it is.
    UnpackFolder staging(folder);
    if (!staging.IsOk())
        return PackResult::WriteFailed;
    std::vector<wxString> names;
    std::set<wxString> seen;
    UnpackState state;
    bool sawEntry = false;
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry())) {
        sawEntry = true;
        const wxString name = entry->GetInternalName();
        // insert reports false for a name already seen, so a second entry of that name ends the
        // read.
        if (entry->IsDir() || !IsSafeEntryName(name) || !seen.insert(name).second)
            return PackResult::BadName;
        if (!members.isMember(name))
            return PackResult::NotAMember;
        // Compared before the name is added: with maxEntries at 3, the fourth entry is refused.
        if (names.size() >= members.maxEntries)
            return PackResult::TooLarge;
        const PackResult inflated = InflateEntry(zip, *entry, staging.File(name), members, state);
        if (inflated != PackResult::Ok)
            return inflated;
        names.push_back(name);
    }
    if (!sawEntry) {
        // An archive without entries, or bytes that are no archive at all.
        return zip.GetLastError() == wxSTREAM_READ_ERROR || input.GetLength() < 22 ? PackResult::NotAnArchive
                                                                                   : PackResult::Damaged;
    }
    // GetNextEntry returns null both at the end of the archive and on damage, so the stream is
    // asked which it was.
    if (zip.GetLastError() == wxSTREAM_READ_ERROR)
        return PackResult::Damaged;
    // The comment stands at the end of a zip archive, so it is read after the last entry.
    const int productType = ProductTypeOfComment(zip.GetComment());
    // With 2 expected, a comment naming 3 is refused, while an archive without a readable product
    // number goes on to the kind check.
    if (expectedProductType != 0 && productType != 0 && productType != expectedProductType)
        return PackResult::OtherProduct;
    // A separate loop, so that one file of the wrong kind stops the import before the first file
    // is moved.
    for (const wxString& name : names) {
        if (!members.isOfItsKind(name, wxString(staging.File(name).c_str(), wxConvFile)))
            return PackResult::WrongKind;
    }

    std::vector<wxString> moved;
    for (const wxString& name : names) {
        const std::string target = FileSystemPath(InFolder(folder, name));
        if (::rename(staging.File(name).c_str(), target.c_str()) != 0) {
            for (const wxString& done : moved)
                ::unlink(FileSystemPath(InFolder(folder, done)).c_str());
            return PackResult::WriteFailed;
        }
        moved.push_back(name);
    }
    if (unpacked)
        *unpacked = moved;
    return PackResult::Ok;
}

// Must not run while an archive is being written to or unpacked in this folder, as it would take
// the files in progress for leftovers. Returns the number found, or 0 if the folder cannot be
// opened.
int RemovePackLeftovers(const wxString& folder)
{
    const std::string base = FileSystemPath(folder);
    DIR* dir = ::opendir(base.c_str());
    if (!dir)
        return 0;
    // Collected first and removed after closedir, so the folder does not change while it is being
    // read. The flag is true for a folder.
    std::vector<std::pair<std::string, bool>> leftovers;
    const std::string partSuffix = kPartSuffix;
    const std::string unpackPrefix = kUnpackFolderPrefix;
    // The folder holds every job's ticket: only the few names a leftover can have are looked at on disk.
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The name must be longer than the suffix: "a.zip.part" matches, a file called just
        // ".part" does not.
        const bool part = name.size() > partSuffix.size()
            && name.compare(name.size() - partSuffix.size(), partSuffix.size(), partSuffix) == 0;
        const bool unpack = name.compare(0, unpackPrefix.size(), unpackPrefix) == 0;
        if (!part && !unpack)
            continue;
        const std::string path = base + "/" + name;
        struct stat info { };
        // lstat looks at a link itself, so a link with a matching name is neither a regular file
        // nor a folder and stays.
        if (::lstat(path.c_str(), &info) != 0)
            continue;
        if (part && S_ISREG(info.st_mode))
            leftovers.emplace_back(path, false);
        else if (unpack && S_ISDIR(info.st_mode))
            leftovers.emplace_back(path, true);
    }
    ::closedir(dir);
    for (const auto& [path, isFolder] : leftovers) {
        if (isFolder)
            RemoveFlatFolder(path);
        else
            ::unlink(path.c_str());
    }
    return static_cast<int>(leftovers.size());
}

} // namespace Platform
