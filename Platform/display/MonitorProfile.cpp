/*
 * Finds the ICC file for the screen by asking colord over the system bus and, when that yields no
 * readable file, by saving the profile attached to the X root window. GetMonitorProfilePath drives
 * both sources, unless a replacement query is set. Failures on the way end in an empty path and
 * are not told apart. A file that colord names is used where it lies, while the X bytes are
 * checked and written to the cache folder at each call.
 */
#include "Platform/display/MonitorProfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <gio/gio.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace Platform {

namespace {

// colord answers at once or not at all; a start-up must not hang on a missing bus.
constexpr int kBusTimeoutMs = 500;
// Larger properties are no monitor profiles.
constexpr long kMaxProfileBytes = 16L * 1024 * 1024;

MonitorProfileQuery& Query()
{
    static MonitorProfileQuery query;
    return query;
}

// Answers null on an error, a time-out or a reply of another type than replyType; otherwise the
// caller must release the reply. The floating parameters made by g_variant_new are consumed by the
// call.
GVariant* CallSync(GDBusConnection* bus, const char* path, const char* interface, const char* method,
    GVariant* parameters, const GVariantType* replyType)
{
    return g_dbus_connection_call_sync(bus, "org.freedesktop.ColorManager", path, interface, method, parameters,
        replyType, G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusTimeoutMs, nullptr, nullptr);
}

// The value of an object's property, unwrapped; null when it cannot be read.
GVariant* GetProperty(GDBusConnection* bus, const char* path, const char* interface, const char* name)
{
    GVariant* reply = CallSync(bus, path, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", interface, name), G_VARIANT_TYPE("(v)"));
    if (!reply)
        return nullptr;
    GVariant* value = nullptr;
    // The unwrapped value holds its own reference, so the reply can be released before it.
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

std::string FirstObjectPath(GVariant* list)
{
    if (!list || !g_variant_is_of_type(list, G_VARIANT_TYPE("ao")) || g_variant_n_children(list) == 0)
        return std::string();
    GVariant* first = g_variant_get_child_value(list, 0);
    std::string path = g_variant_get_string(first, nullptr);
    g_variant_unref(first);
    return path;
}

bool IsReadableFile(const std::string& path)
{
    struct stat info { };
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
}

// The temporary file lies in the same folder, so the rename replaces the target in one step and a
// reader sees either the old file or the new one whole.
bool WriteFileAtomically(const std::string& path, const unsigned char* bytes, size_t size)
{
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    fchmod(fileno(file), 0600); // the files under the data root are the user's alone
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    // Closing flushes what is still buffered, so a full disk may show only here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Creates each parent in turn, starting past the leading slash: "/a/b" makes "/a", then "/a/b". A
// part that exists already is no failure.
bool MakeFolders(const std::string& folder)
{
    for (size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

std::string GetMonitorProfilePath()
{
    // A set query decides alone: its empty answer does not fall through to colord or X.
    if (Query())
        return Query()();
    std::string path = GetColordDisplayProfile();
    if (path.empty())
        path = GetXDisplayProfile();
    return path;
}

void SetMonitorProfileQuery(MonitorProfileQuery query)
{
    Query() = std::move(query);
}

// Chains three calls: the display devices, the first device's profiles, the first profile's file
// name. Each waits at most kBusTimeoutMs, and a failed one ends the chain with an empty path.
std::string GetColordDisplayProfile()
{
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
    if (!bus)
        return std::string();
    std::string result;
    GVariant* devices = CallSync(bus, "/org/freedesktop/ColorManager", "org.freedesktop.ColorManager",
        "GetDevicesByKind", g_variant_new("(s)", "display"), G_VARIANT_TYPE("(ao)"));
    if (devices) {
        GVariant* list = g_variant_get_child_value(devices, 0);
        const std::string device = FirstObjectPath(list);
        g_variant_unref(list);
        g_variant_unref(devices);
        // The device's profiles come with its default first.
        GVariant* profiles = device.empty()
            ? nullptr
            : GetProperty(bus, device.c_str(), "org.freedesktop.ColorManager.Device", "Profiles");
        const std::string profile = FirstObjectPath(profiles);
        if (profiles)
            g_variant_unref(profiles);
        GVariant* fileName = profile.empty()
            ? nullptr
            : GetProperty(bus, profile.c_str(), "org.freedesktop.ColorManager.Profile", "Filename");
        if (fileName && g_variant_is_of_type(fileName, G_VARIANT_TYPE_STRING))
            result = g_variant_get_string(fileName, nullptr);
        if (fileName)
            g_variant_unref(fileName);
    }
    g_object_unref(bus);
    return IsReadableFile(result) ? result : std::string();
}

bool LooksLikeIccProfile(const unsigned char* bytes, size_t size)
{
    if (!bytes || size < 128)
        return false;
    // The size field is big-endian: 00 00 0C 48 gives 3144. It must cover the 128-byte header and
    // may be smaller than the data, but not larger.
    const size_t declared = (size_t(bytes[0]) << 24) | (size_t(bytes[1]) << 16) | (size_t(bytes[2]) << 8) | bytes[3];
    return std::memcmp(bytes + 36, "acsp", 4) == 0 && declared >= 128 && declared <= size;
}

std::string GetXDisplayProfileCachePath()
{
    std::string folder;
    // A relative XDG_CACHE_HOME is ignored and HOME is tried instead, as the result must not
    // depend on the working directory.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        folder = cache;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        folder = std::string(home) + "/.cache";
    else
        return std::string();
    return folder + "/palindo/display-profile.icc";
}

std::string GetXDisplayProfile()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return std::string();
    std::string result;
    // True looks the atom up without creating it, so None means that no client has named such a
    // property on this server.
    const Atom atom = XInternAtom(display, "_ICC_PROFILE", True);
    if (atom != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // The length is counted in 32-bit units, hence the division by 4.
        const int status = XGetWindowProperty(display, DefaultRootWindow(display), atom, 0, kMaxProfileBytes / 4, False,
            AnyPropertyType, &type, &format, &count, &remaining, &data);
        // Format 8 makes count a number of bytes, and remaining 0 means the whole property was
        // read; a larger one is dropped rather than cut.
        if (status == Success && data && format == 8 && remaining == 0 && LooksLikeIccProfile(data, count)) {
            const std::string path = GetXDisplayProfileCachePath();
            const size_t slash = path.rfind('/');
            if (!path.empty() && MakeFolders(path.substr(0, slash)) && WriteFileAtomically(path, data, count))
                result = path;
        }
        if (data)
            XFree(data);
    }
    XCloseDisplay(display);
    return result;
}

} // namespace Platform
