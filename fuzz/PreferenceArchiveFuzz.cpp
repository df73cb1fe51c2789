// Fuzz target of the preference archive reader: any file is unpacked against the preference file's members
// or refused. A refused archive leaves the folder as it was (no file, no private unpack folder); an accepted
// one leaves only members, each a ticket-shaped document, within the bounds.
#include "Platform/backup/PreferencePack.h"
#include "dialogs/PreferenceMembers.h"

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Setting {
    wxString archive;
    wxString folder;
};

const Setting& TheSetting()
{
    static const Setting setting = [] {
        static wxInitializer initializer;
        wxLog::EnableLogging(false);
        // In memory where the system has it: file writes and syncs then cost nothing, and each input runs
        // in microseconds rather than waiting for the disk.
        std::string pattern = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/zpf-fuzz-XXXXXX";
        char* name = pattern.data();
        if (::mkdtemp(name) == nullptr)
            std::abort();
        Setting s;
        s.archive = wxString(name) + "/input.zpf";
        s.folder = wxString(name) + "/Tickets";
        ::mkdir(s.folder.fn_str(), 0700);
        return s;
    }();
    return setting;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Setting& setting = TheSetting();
    if (FILE* file = std::fopen(setting.archive.fn_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const Platform::ArchiveMembers members = PreferenceFileMembers();
    std::vector<wxString> unpacked;
    const Platform::PackResult result
        = Platform::ReadPalindoPreferences(setting.archive, setting.folder, 0, members, &unpacked);

    std::vector<wxString> present;
    {
        wxDir dir(setting.folder);
        wxString name;
        for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN); more;
             more = dir.GetNext(&name))
            present.push_back(name);
    }
    if (result != Platform::PackResult::Ok && (!present.empty() || !unpacked.empty()))
        __builtin_trap();
    if (result == Platform::PackResult::Ok && present.size() != unpacked.size())
        __builtin_trap();
    std::uint64_t total = 0;
    for (const wxString& name : present) {
        const wxString path = setting.folder + "/" + name;
        if (!IsPreferenceMemberOfItsKind(name, path))
            __builtin_trap();
        struct stat info { };
        if (::lstat(path.fn_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 077) != 0
            || static_cast<std::uint64_t>(info.st_size) > members.maxEntryBytes)
            __builtin_trap();
        total += static_cast<std::uint64_t>(info.st_size);
        ::unlink(path.fn_str());
    }
    if (total > members.maxTotalBytes)
        __builtin_trap();
    return 0;
}
