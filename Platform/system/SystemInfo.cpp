#include "SystemInfo.h"

#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace Platform {

namespace {

wxString EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? wxString::FromUTF8(value) : wxString();
}

wxString WithoutTrailingSeparator(wxString path)
{
    while (path.length() > 1 && path.EndsWith("/"))
        path.RemoveLast();
    return path;
}

wxString HomeFolder()
{
    wxString home = EnvironmentValue("HOME");
    if (!home.empty())
        return home;
    if (const passwd* entry = getpwuid(getuid()))
        return wxString::FromUTF8(entry->pw_dir);
    return "/tmp";
}

} // namespace

wxString GetCommonAppDataFolder()
{
    const wxString root = EnvironmentValue(kDataRootVariable);
    if (!root.empty())
        return WithoutTrailingSeparator(root);
    const wxString xdg = EnvironmentValue("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.StartsWith("/"))
        return WithoutTrailingSeparator(xdg);
    return WithoutTrailingSeparator(HomeFolder()) + "/.local/share";
}

wxString GetUserName()
{
    if (const passwd* entry = getpwuid(getuid()))
        if (entry->pw_name && *entry->pw_name)
            return wxString::FromUTF8(entry->pw_name);
    const wxString user = EnvironmentValue("USER");
    return user.empty() ? wxString("user") : user;
}

wxString GetComputerName()
{
    std::vector<char> buffer(256, '\0');
    if (gethostname(buffer.data(), buffer.size() - 1) != 0 || buffer[0] == '\0')
        return "localhost";
    wxString name = wxString::FromUTF8(buffer.data());
    return name.BeforeFirst('.');
}

} // namespace Platform
