/*
 * Builds the verification data from constant tables and writes measurement results into job
 * tickets. Values reach tickets in two ways: AddVerifyFactoryValues fills a ticket it is handed,
 * according to the key, while RefreshVerifyResources creates missing control-strip tickets in the
 * store and puts the device and chart files on disk. Both number the strips by their position in
 * kStrips, so the list of ids and the tickets themselves agree. A measure line passes through
 * HandleVerifyCommand, ParseList and WriteMeasurement, and its arguments are checked before the
 * first value is stored.
 */
#include "Platform/Palindo/VerifyFactoryTickets.h"

#include "Platform/Palindo/TicketStore.h"
#include "Platform/charts/ChartFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace Palindo {

namespace {

// One row per preset. tolerances[i], usages[i] and kValueNames[i] describe the same criterion, so
// a new criterion has to be added at the same position in all three and counted in
// kCriterionCount.
struct FactoryPreset {
    int id;
    const char* name;
    // Tolerance per criterion (-1: none) and usage (0 off, 1 normative, 2 informative).
    double tolerances[kCriterionCount];
    // Usage decides apart from the tolerance: preset 2 has a tone value tolerance of 5 but usage
    // 0, so the number is stored although the criterion is off.
    int usages[kCriterionCount];
};

// Criterion order: C, M, Y, K, paper white, average all, maximum all, average CMYK, average hue grey, maximum hue
// CMYK, tone value, 95 %, outer gamut, delta F, maximum hue CMYRGBK.
const FactoryPreset kPresets[] = {
    { 1, "Custom", { 5, 5, 5, 5, 3, 3, 6, 4, 1.5, 2.5, 5, -1, -1, -1, 2.5 },
        { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0, 0, 0, 1 } },
    { 2, "ISO 12647-7 Proof", { 5, 5, 5, 5, 3, 3, 6, 4, 1.5, 2.5, 5, -1, -1, -1, 2.5 },
        { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1 } },
    { 3, "ISO 12647-8 Validation Print", { 5, 5, 5, 5, 3, 4, 10, 5, 2, 3, 5, -1, -1, -1, 3 },
        { 2, 2, 2, 2, 1, 1, 1, 1, 2, 2, 0, 0, 0, 0, 2 } },
    { 4, "G7 Proof", { 4, 4, 4, 4, 2, 2, 5, 3, 1.5, 2, 4, -1, -1, 2, 2 },
        { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 2, 1 } },
    { 5, "Contract Proof Strict", { 3, 3, 3, 3, 2, 2, 4, 2.5, 1, 1.5, 3, -1, -1, -1, 1.5 },
        { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1 } },
    { 6, "Paper White Only", { -1, -1, -1, -1, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 },
        { 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { 7, "Average Only", { -1, -1, -1, -1, -1, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1 },
        { 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    // The server keeps a preset of its own under id 8; the pages never offer it.
    { 8, "Server Internal", { 5, 5, 5, 5, 3, 3, 6, 4, 1.5, 2.5, 5, -1, -1, -1, 2.5 },
        { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1 } },
};

const char* const kValueNames[kCriterionCount] = { "Maximum Cyan", "Maximum Magenta", "Maximum Yellow", "Maximum Black",
    "Maximum Paper White", "Average all patches", "Maximum all patches", "Average CMYK patches",
    "Average Hue Gray patches", "Maximum Hue CMYK patches", "Maximum Tone value CMYK patches",
    "Maximum for 95% of patches", "Average 269 outer gamut patches", "Average Delta F", "Maximum Hue CMYRGBK patches" };

struct StripFile {
    const char* name;
    // The chart file written beside it: its instrument line, or nullptr for a damaged chart.
    const char* instrument;
};

// The position gives the ticket id: "Scan Table Wedge.tif" at index 4 becomes ticket 9005. Add new
// strips at the end, because tickets that already exist are not rewritten and would keep the file
// name of their old position.
const StripFile kStrips[] = {
    { "QEL Hue Warden Chart.tif", "QEL DM-4200" },
    { "Ugra Fogra-MediaWedge V3.0a.tif", "QEL DM-4200" },
    { "IDEAlliance ISO 12647-7 2009.tif", "QEL DM-3300" },
    { "Ugra Fogra-MediaWedge V2.2 HP Z.eps", "QEL DM-4200" },
    { "Scan Table Wedge.tif", "QEL ST-50" },
    { "QEL dynamic wedge.tif", "QEL DM-4200" },
    { "Damaged Chart.tif", nullptr },
};

// Tab-separated, one device per line, with the column names in the first line. An existing device
// file is left as it is, so a change here reaches only roots that do not have the file yet.
const char kDeviceFile[] = "# id\tfilters\tcapabilities\tdefaults\tname\n"
                           "15\t0123\t10100001\t10100000\tQEL DM-4200\n"
                           "11\t3\t10100001\t10100000\tQEL DM-3100\n"
                           "20\t013\t10011111\t01000101\tQEL Scan Table ST-50\n"
                           "30\t23\t10000000\t10000000\tQEL Inline Sensor IS-7\n";

// An index of -1 addresses a plain value, 0 and up an element of a list. Note the argument order:
// the index comes last here but before the element in Ticket::Set.
void SetInt(Ticket& t, const char* path, int value, int index = -1)
{
    t.Set(path, index, TicketElement::Int(value));
}

void PresetTicket(const FactoryPreset& preset, Ticket& t)
{
    SetInt(t, "General/ID", preset.id);
    t.Set("Name", -1, TicketElement::String(preset.name));
    SetInt(t, "PresetID", preset.id);
    SetInt(t, "Editable", 0);
    SetInt(t, "ShowInClient", 1);
    for (int i = 0; i < kCriterionCount; ++i) {
        t.Set("Values/Preset", i, TicketElement::Double(preset.tolerances[i]));
        SetInt(t, "Values/UsedForResult", preset.usages[i], i);
        t.Set("Values/Name", i, TicketElement::String(kValueNames[i]));
    }
}

// The $(CONTROLSTRIP) prefix is stored literally, not expanded here, so the ticket does not depend
// on where the strip folder lies.
void ControlStripTicket(int id, const StripFile& strip, Ticket& t)
{
    SetInt(t, "General/ID", id);
    t.Set("Input/Filename", -1, TicketElement::String(std::string("$(CONTROLSTRIP)/") + strip.name));
    SetInt(t, "Job/Identification/UserID", kHiddenJobUserId);
}

// Taken from the table, so that the id list and the ticket loop follow when a strip is added; the
// seven strips now take ids 9001 to 9007.
constexpr int kStripCount = static_cast<int>(sizeof kStrips / sizeof kStrips[0]);

// Creates the parents first, since mkdir makes one level at a time: "/a/b/c" gives "/a", "/a/b",
// then the whole path. The search starts at 1 to skip the leading slash. Results are ignored
// because most levels normally exist already; a real failure shows up when a file is to be written
// there.
void MakeFolder(const std::string& path)
{
    for (std::string::size_type at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        ::mkdir(path.substr(0, at).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
}

bool Exists(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0;
}

// Written under a temporary name and renamed, so that a reader never sees half a file.
void WriteFileOnce(const std::string& path, const std::string& text)
{
    // A file that is already there wins, so changes made to it by hand survive a restart.
    if (Exists(path))
        return;
    // The temporary lies beside the target, which keeps the rename within one folder. The inner
    // block closes the stream, and so flushes it, before the file gets its final name.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out)
            return;
    }
    // Like every file of the stand-in, the user's alone whatever the umask.
    if (::chmod(temporary.c_str(), 0600) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}

// The instrument must not be nullptr; the caller writes a different text for the damaged chart.
// The counts in the text have to match its content: 4 fields per row and 3 data rows.
std::string ChartText(const char* instrument)
{
    std::string text = "CGATS.17\nORIGINATOR\t\"QEL stand-in\"\nINSTRUMENTATION\t\"";
    text += instrument;
    text += "\"\nNUMBER_OF_FIELDS\t4\nBEGIN_DATA_FORMAT\nSAMPLE_ID\tLAB_L\tLAB_A\tLAB_B\nEND_DATA_FORMAT\n"
            "NUMBER_OF_SETS\t3\nBEGIN_DATA\n1\t95.0\t0.0\t-2.0\n2\t55.0\t-37.0\t-50.0\n3\t48.0\t74.0\t-3.0\n"
            "END_DATA\n";
    return text;
}

// Splits at commas and wants exactly kCriterionCount items. A lone "-" stands for no value and
// becomes `missing`; an empty item or trailing characters, as in "2.5x", fail. On false, out may
// hold the items read so far.
bool ParseList(const std::string& text, double missing, std::vector<double>& out)
{
    out.clear();
    std::string::size_type start = 0;
    // Using <= lets a trailing comma count as one more, empty item: after "1,2," start equals the
    // size, the item is empty and the list is refused.
    while (start <= text.size()) {
        const auto comma = text.find(',', start);
        const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item == "-") {
            out.push_back(missing);
        } else {
            char* end = nullptr;
            const double value = std::strtod(item.c_str(), &end);
            if (item.empty() || *end != '\0')
                return false;
            out.push_back(value);
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return static_cast<int>(out.size()) == kCriterionCount;
}

} // namespace

// Walks the same table that AddVerifyFactoryValues searches, so each key returned here finds its
// values there, the server's own id 8 included.
std::vector<TicketKey> VerifyFactoryTicketKeys()
{
    std::vector<TicketKey> keys;
    for (const FactoryPreset& preset : kPresets)
        keys.push_back({ kTicketKindVerificationPreset, preset.id });
    return keys;
}

// A key of another kind, or a preset id that is not in the table, leaves the ticket untouched.
void AddVerifyFactoryValues(const TicketKey& key, const WorkFolders&, Ticket& ticket)
{
    // This ticket lists the control strips: element 0 holds 9001, element 1 holds 9002, and so on.
    if (key.kind == 0 && key.id == 1) {
        for (int i = 0; i < kStripCount; ++i)
            SetInt(ticket, "System/Controlstrip/TicketID", kFirstControlStripTicket + i, i);
        return;
    }
    if (key.kind == kTicketKindVerificationPreset) {
        for (const FactoryPreset& preset : kPresets) {
            if (preset.id == key.id)
                PresetTicket(preset, ticket);
        }
        return;
    }
}

std::string MeasuringDeviceFilePath(const WorkFolders& folders)
{
    return folders.root + "/Devices/MeasuringDevices.txt";
}

void RefreshVerifyResources(TicketStore& store, const WorkFolders& folders)
{
    // Job tickets have no factory values: the control strips are made here, on the first start of a root.
    for (int i = 0; i < kStripCount; ++i) {
        const int id = kFirstControlStripTicket + i;
        // An existing ticket is kept with whatever was changed in it; only the missing ids are
        // created, so a second run adds nothing.
        if (store.HasTicket(kTicketKindJob, id))
            continue;
        Ticket ticket;
        ControlStripTicket(id, kStrips[i], ticket);
        store.CreateTicket(kTicketKindJob, id, ticket);
    }
    MakeFolder(folders.root + "/Devices");
    WriteFileOnce(MeasuringDeviceFilePath(folders), kDeviceFile);
    const std::string charts = Platform::ChartFolderOf(folders.controlStrips);
    MakeFolder(charts);
    for (const StripFile& strip : kStrips) {
        const std::string path = Platform::ChartPathForStripList(folders.controlStrips, strip.name);
        // The damaged chart opens a data section and stops there, with no format, rows or end
        // mark.
        WriteFileOnce(path, strip.instrument ? ChartText(strip.instrument) : std::string("CGATS.17\nBEGIN_DATA\n"));
    }
}

bool WriteMeasurement(
    TicketStore& store, int job, int strip, const std::vector<double>& measured, const std::vector<double>& approval)
{
    // All conditions are tested before the loop, so a refused call leaves the job as it was. The
    // size tests also guard the indexing below.
    if ((strip != 1 && strip != 2) || static_cast<int>(measured.size()) != kCriterionCount
        || static_cast<int>(approval.size()) != kCriterionCount || !store.HasTicket(kTicketKindJob, job))
        return false;
    const std::string base = strip == 1 ? "Remote/Measurement/Values/" : "Remote/Measurement2/Values/";
    for (int i = 0; i < kCriterionCount; ++i) {
        store.SetValue(
            kTicketKindJob, job, base + "Measured", i, TicketElement::Double(measured[static_cast<size_t>(i)]));
        store.SetValue(
            kTicketKindJob, job, base + "Approval", i, TicketElement::Double(approval[static_cast<size_t>(i)]));
    }
    return true;
}

std::string HandleVerifyCommand(const std::vector<std::string>& f, TicketStore& store)
{
    // An empty reply means the line is not a command of this file; any line starting with
    // "measure" gets "ok" or a text starting with "error".
    if (f.empty() || f[0] != "measure")
        return std::string();
    if (f.size() != 5)
        return "error usage: measure JOB STRIP MEASURED APPROVAL";
    char* end = nullptr;
    const long job = std::strtol(f[1].c_str(), &end, 10);
    // *end catches trailing characters such as "12x", and the upper bound keeps the later cast to
    // int from changing the number.
    if (f[1].empty() || *end != '\0' || job < 0 || job > 0x7fffffff)
        return "error bad number";
    const long strip = std::strtol(f[2].c_str(), &end, 10);
    if (f[2].empty() || *end != '\0' || (strip != 1 && strip != 2))
        return "error bad strip";
    std::vector<double> measured, approval;
    if (!ParseList(f[3], -999.0, measured) || !ParseList(f[4], -1.0, approval))
        return "error expected 15 comma-separated values";
    // Strip and both counts have been checked by now, so a false result can only mean that the job
    // has no ticket.
    return WriteMeasurement(store, static_cast<int>(job), static_cast<int>(strip), measured, approval)
        ? "ok"
        : "error no such ticket";
}

} // namespace Palindo
