/*
 * Supplies factory values for the tickets of two printer models, their media types, the ports and
 * two printers, and checks whether a printer can be reached. PrinterFactoryTicketKeys names
 * tickets to create, and AddPrinterFactoryValues fills one ticket chosen by kind and id.
 * RefreshPrinterResources then works on the store itself: it writes sample profile files and
 * replaces the list of system printers. The table in MediaTypes feeds the keys, the ticket values
 * and the sample files, so a row added there reaches all three.
 */
#include "Platform/Palindo/PrinterFactoryTickets.h"

#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/TicketStore.h"
#include "Platform/mediaprofile/ZMPFile.h"
#include "Platform/systemprinters/SystemPrinters.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Palindo {

namespace {
// The same number is the id of this model's two tickets, its PrnID and the model of its media
// types, so these have to agree.
constexpr int kCalibratingModel = 214;

// Ids of the port tickets, not the port types stored in them: the USB port is ticket 3 but type 4.
enum PortTicket : int { kIpPortTicket = 2, kUsbPortTicket = 3, kSysPortTicket = 4, kDummyPortTicket = 5 };

// Index -1 stands for a single value, where the list helpers below use element indices from 0.
void Int(Ticket& t, const char* path, int value)
{
    t.Set(path, -1, TicketElement::Int(value));
}
void Real(Ticket& t, const char* path, double value)
{
    t.Set(path, -1, TicketElement::Double(value));
}
void Text(Ticket& t, const char* path, const std::string& value)
{
    t.Set(path, -1, TicketElement::String(value));
}
// Writes elements 0 to n - 1 only: an empty list writes nothing, and elements already beyond the
// end of the list are left as they are.
void Ints(Ticket& t, const char* path, const std::vector<int>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        t.Set(path, static_cast<int>(i), TicketElement::Int(values[i]));
}
void Reals(Ticket& t, const char* path, const std::vector<double>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        t.Set(path, static_cast<int>(i), TicketElement::Double(values[i]));
}
void Texts(Ticket& t, const char* path, const std::vector<std::string>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        t.Set(path, static_cast<int>(i), TicketElement::String(values[i]));
}

// A printer option with its supported values (name, ticket value).
struct Option {
    int id;
    const char* name;
    int defaultValue;
    // May be empty; the option then has a count of 0 and still keeps its place in the other lists.
    std::vector<std::pair<const char*, int>> supported;
};

// Flattens the options into parallel lists: one entry per option for id, name, count and default,
// and one per supported value for the last two. A reader finds an option's values by adding up the
// counts before it. In the proof printer's list the first three options have 3, 1 and 1 values, so
// those of "Paper Suction" start at index 5.
void Options(Ticket& t, const std::vector<Option>& options)
{
    std::vector<int> ids, counts, defaults, values;
    std::vector<std::string> names, supNames;
    for (const Option& o : options) {
        ids.push_back(o.id);
        names.push_back(o.name);
        counts.push_back(static_cast<int>(o.supported.size()));
        defaults.push_back(o.defaultValue);
        for (const auto& [name, value] : o.supported) {
            supNames.push_back(name);
            values.push_back(value);
        }
    }
    Ints(t, "Output/Prn/Info/Option/ID", ids);
    Texts(t, "Output/Prn/Info/Option/Name", names);
    Ints(t, "Output/Prn/Info/Option/NumOfSup", counts);
    Ints(t, "Output/Prn/Info/Option/Default", defaults);
    Texts(t, "Output/Prn/Info/Option/Sup/Name", supNames);
    Ints(t, "Output/Prn/Info/Option/Sup/Value1", values);
}

// Lists under one group belong together by position, so an ink, tray or media added to one list
// needs an entry at the same place in the others.
void ProofPrinterInfo(Ticket& t)
{
    Int(t, "Output/Prn/Info/Manufacturer/PrnID", kPrinterModelId);
    Text(t, "Output/Prn/Info/Manufacturer/PrnName", "Palindo Proof 24");
    Int(t, "Output/Prn/Info/Manufacturer/PrnType", 1);
    Ints(t, "Output/Prn/Info/Port/Type", { 15, 2 });
    Ints(t, "Output/Prn/Info/Ink/Value", { 1, 2 });
    Texts(t, "Output/Prn/Info/Ink/Name", { "Photo Black", "Matte Black" });
    Ints(t, "Output/Prn/Info/Tray/Value", { 0, 9 });
    Texts(t, "Output/Prn/Info/Tray/Name", { "Sheet Feeder", "Roll Paper" });
    Ints(t, "Output/Prn/Info/Tray/Borderless", { 1, 1 });
    // Five media rows, repeated in the same order by the names, sizes, borderless flags and
    // margins. UseTray has two entries per row: row 3, "A4 borderless", owns entries 6 and 7,
    // which hold 0 and -1, so it prints from the sheet feeder only.
    Ints(t, "Output/Prn/Info/Media/ID", { 1, 3, 4, 5, 9 });
    Texts(t, "Output/Prn/Info/Media/Name", { "A4", "Letter", "A3", "A4 borderless", "Roll 610 mm" });
    Reals(t, "Output/Prn/Info/Media/Size/Width", { 210, 215.9, 297, 210, 610 });
    Reals(t, "Output/Prn/Info/Media/Size/Height", { 297, 279.4, 420, 297, 10000 });
    // Two trays per media row: the source values each media can be printed from (-1 none).
    Ints(t, "Output/Prn/Info/Media/UseTray", { 0, 9, 0, -1, 0, 9, 0, -1, 9, -1 });
    // The fourth row is the borderless one, and the same row has margin 0 below.
    Ints(t, "Output/Prn/Info/Media/Borderless", { 0, 0, 0, 1, 0 });
    // These are media ids, not positions: 4 is A3, which stands at index 2.
    Ints(t, "Output/Prn/Info/Media/DefaultID", { 4, 9 });
    for (const char* path : { "Output/Prn/Info/Media/Margin/Left", "Output/Prn/Info/Media/Margin/Top",
             "Output/Prn/Info/Media/Margin/Right", "Output/Prn/Info/Media/Margin/Bottom" })
        Reals(t, path, { 3, 3, 3, 0, 5 });
    // The default is a ticket value, not an index, and need not be among the supported ones: "Dry
    // Time" defaults to 30 while its single entry holds 0.
    Options(t,
        { { 1, "Cutting", 0, { { "Off", 0 }, { "Cut after each page", 1 }, { "Cut after the job", 2 } } },
            { 3, "Print vertical line", 0, { { "On", 1 } } }, { 15, "Borderless", 0, { { "On", 1 } } },
            { 20, "Paper Suction", 1, { { "Low", 1 }, { "Standard", 2 }, { "High", 3 } } },
            { 30, "Dry Time", 30, { { "seconds", 0 } } }, { 31, "Dryer Control", 0, { { "Off", 0 }, { "Auto", 1 } } },
            { 57, "Resolution", 0, {} }, { 60, "Color density", 0, { { "percent", 0 } } } });
    Ints(t, "Output/Prn/Info/Resolution/X", { 720, 1440 });
    Ints(t, "Output/Prn/Info/Resolution/Y", { 720, 1440 });
    Int(t, "Output/Prn/Info/Resolution/Default_X", 720);
    Int(t, "Output/Prn/Info/Resolution/Default_Y", 720);
    Ints(t, "Output/Prn/Info/Quality/Value", { 1, 2, 3 });
    Texts(t, "Output/Prn/Info/Quality/Name", { "Standard", "Fine", "Superfine" });
    Ints(t, "Output/Prn/Info/Quality/Index", { 0, 1, -1, -1, 1, 2 });
    Ints(t, "Output/Prn/Info/Heater/Type", { 0x32 });
    Texts(t, "Output/Prn/Info/Heater/Name", { "" });
    // The heater temperatures that MediaTypeValues writes for this model, 40 and 45, lie within
    // this range and on its steps.
    Reals(t, "Output/Prn/Info/Heater/CelsiusMin", { 30 });
    Reals(t, "Output/Prn/Info/Heater/CelsiusMax", { 60 });
    Reals(t, "Output/Prn/Info/Heater/CelsiusStep", { 1 });
    Reals(t, "Output/Prn/Info/Heater/CelsiusDefault", { 40 });
}

// Unlike the proof printer's values, these include the ticket's own General/ID and a model name,
// and there are no options, resolutions, qualities or heaters.
void CalibratingPrinterInfo(Ticket& t)
{
    Int(t, "General/ID", kCalibratingModel);
    Text(t, "Output/Prn/Printer/ModelName", "Palindo Z 44");
    Int(t, "Output/Prn/Info/Manufacturer/PrnID", kCalibratingModel);
    Text(t, "Output/Prn/Info/Manufacturer/PrnName", "Palindo Z 44");
    Int(t, "Output/Prn/Info/Manufacturer/PrnType", 1);
    Ints(t, "Output/Prn/Info/Port/Type", { 15, 2 });
    Ints(t, "Output/Prn/Info/Ink/Value", { 3 });
    Texts(t, "Output/Prn/Info/Ink/Name", { "Pigment" });
    Ints(t, "Output/Prn/Info/Tray/Value", { 9 });
    Texts(t, "Output/Prn/Info/Tray/Name", { "Roll Paper" });
    Ints(t, "Output/Prn/Info/Tray/Borderless", { 0 });
    Ints(t, "Output/Prn/Info/Media/ID", { 9 });
    Texts(t, "Output/Prn/Info/Media/Name", { "Roll 1118 mm" });
    Reals(t, "Output/Prn/Info/Media/Size/Width", { 1118 });
    Reals(t, "Output/Prn/Info/Media/Size/Height", { 10000 });
    // With one tray there is one entry per media row here, not two.
    Ints(t, "Output/Prn/Info/Media/UseTray", { 9 });
    Ints(t, "Output/Prn/Info/Media/Borderless", { 0 });
    Ints(t, "Output/Prn/Info/Media/DefaultID", { 9 });
    // Ids and names match typeId and name of the last two rows in MediaTypes; the calibration
    // dates belong to them by position.
    Ints(t, "Output/Prn/Info/Media/Spec/TypeID", { 101, 102 });
    Texts(t, "Output/Prn/Info/Media/Spec/TypeName", { "Glossy Photo", "Matte Proof" });
    Texts(t, "Output/Prn/Info/Media/Spec/CalibrationDate", { "2026-11-30", "" });
}

struct MediaType {
    int id;
    // Id of the printer model the media belongs to; it also decides whether heater values are
    // written.
    int model;
    // One of the values in that model's Ink/Value list: 1 or 2 for the proof printer, 3 for the
    // calibrating one.
    int ink;
    const char* name;
    const char* colourMode;
    double resolution;
    const char* quality;
    int qualityValue;
    // A bare file name with a four-character extension: MediaTypeValues cuts four characters off
    // to name the colour profile.
    const char* file;
    int typeId;
};

const std::vector<MediaType>& MediaTypes()
{
    // Built on the first call and kept until the program ends, so callers may hold references to
    // its rows. The ids must stay unique, because they become ticket ids.
    static const std::vector<MediaType> types = {
        { 1, kPrinterModelId, 1, "Proof Paper Semimatte 250", "CMYK", 720, "Standard", 1, "ProofSemimatte250.zmp", 1 },
        { 2, kPrinterModelId, 1, "Proof Paper Semimatte 250", "CMYK", 1440, "Fine", 2, "ProofSemimatte250Fine.zmp", 1 },
        { 3, kPrinterModelId, 1, "Photo Paper Glossy 260", "CMYK", 1440, "not supported", 2, "PhotoGlossy260.zmp", 2 },
        { 4, kPrinterModelId, 2, "Offset Plate", "K", 720, "Standard", 1, "OffsetPlate.zmp", 999 },
        { 5, kCalibratingModel, 3, "Glossy Photo", "RGB", 600, "Best", 3, "ZGlossyPhoto.zmp", 101 },
        { 6, kCalibratingModel, 3, "Matte Proof", "RGB", 600, "Normal", 2, "ZMatteProof.zmp", 102 },
    };
    return types;
}

void MediaTypeValues(const MediaType& m, Ticket& t)
{
    Int(t, "General/ID", m.id);
    // Written as a list with one element, while Output/Prn/Printer/Model below holds the same
    // number as a single value.
    Ints(t, "Output/Prn/Info/Manufacturer/PrnID", { m.model });
    Int(t, "Output/Prn/Specific/InkType", m.ink);
    Text(t, "Output/Prn/Media/Name", m.name);
    Text(t, "CMM/PaperName", m.name);
    Text(t, "Output/Prn/Printer/OutputColorModeName", m.colourMode);
    Real(t, "Output/Prn/Printer/ResolutionX", m.resolution);
    Real(t, "Output/Prn/Printer/ResolutionY", m.resolution);
    Text(t, "Output/Prn/Specific/PrintQualityName", m.quality);
    Int(t, "Output/Prn/Specific/PrintQuality", m.qualityValue);
    Text(t, "Output/Prn/Linearization/BPLPath", std::string("$(PAPER)/") + m.file);
    // "PhotoGlossy260.zmp" loses its last four characters and becomes "PhotoGlossy260.icc". A name
    // shorter than four characters would make the count wrap around.
    Text(t, "CMM/PaperProfile", std::string(m.file, std::string(m.file).size() - 4) + ".icc");
    Ints(t, "Output/Prn/Linearization/InkLimitPerChannel", { 8000 });
    Int(t, "Output/Prn/Media/Spec/TypeID", m.typeId);
    Int(t, "Output/Prn/Printer/Model", m.model);
    // Only the proof printer has a heater: its media get 45 degrees at 1440 and 40 at 720.
    if (m.model == kPrinterModelId)
        Reals(t, "Output/Prn/Specific/Heaters/Celsius", { m.resolution > 1000 ? 45.0 : 40.0 });
}

// An empty `names` leaves Port/Name unwritten; for the system port RefreshPrinterResources fills
// it later.
void PortPlugin(Ticket& t, int id, const char* plugin, int kinds, const std::vector<std::string>& names)
{
    Int(t, "General/ID", id);
    Text(t, "Output/Prn/Info/Port/Plugin/Name", plugin);
    Int(t, "Output/Prn/Info/Port/Type", kinds);
    Texts(t, "Port/Name", names);
}

void WriteSampleMediaProfile(const std::string& path, const char* mediaName)
{
    struct stat info { };
    // Anything already at the path is kept, so a profile changed since the first run is not
    // overwritten by the sample.
    if (::stat(path.c_str(), &info) == 0)
        return;
    ZMPProfileRecord record;
    record.tag = kZMPRecordTag;
    record.MediaName() = mediaName;
    ZMPFile::Blocks blocks;
    blocks[kZMPProfileBlock] = ZMPFile::EncodeRecord(record);
    ZMPFile::WriteBlocks(path, blocks);
}

// 0 when something accepts a TCP connection at the address within a second, else 2.
int32_t ProbeTcp(const std::string& host, int port)
{
    addrinfo hints {};
    // IPv4 only, to match the socket made below.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &result) != 0 || result == nullptr)
        return 2;
    // Stays 2 unless a connection is proved, so each failing step simply falls through to the
    // clean-up.
    int32_t answer = 2;
    // Non-blocking, so that connect returns at once and the wait for the answer can be limited by
    // poll.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        if (::connect(fd, result->ai_addr, result->ai_addrlen) == 0) {
            answer = 0;
        } else if (errno == EINPROGRESS) {
            pollfd p { fd, POLLOUT, 0 };
            int error = 0;
            socklen_t length = sizeof error;
            // A writable socket only tells that the attempt is over. A refused connection is
            // writable too, and SO_ERROR then holds its error, so the answer stays 2; so it does
            // when poll times out after 1000 ms and returns 0.
            if (::poll(&p, 1, 1000) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                answer = 0;
        }
        ::close(fd);
    }
    ::freeaddrinfo(result);
    return answer;
}

} // namespace

// Yields eleven keys: six fixed ones and the media types except number 1. That one and the tickets
// of kPrinterModelId are not listed, though AddPrinterFactoryValues fills them as well when asked.
std::vector<TicketKey> PrinterFactoryTicketKeys()
{
    std::vector<TicketKey> keys
        = { { kTicketKindPrinterModelInfo, kCalibratingModel }, { kTicketKindPrinterModel, kCalibratingModel },
              { kTicketKindPort, kIpPortTicket }, { kTicketKindPort, kUsbPortTicket },
              { kTicketKindPort, kSysPortTicket }, { kTicketKindPort, kDummyPortTicket } };
    for (const MediaType& m : MediaTypes()) {
        if (m.id != 1)
            keys.push_back({ kTicketKindMediaType, m.id });
    }
    return keys;
}

// Adds values to the ticket it is given and leaves it untouched for a kind or id it does not know,
// so it may be called for any ticket.
void AddPrinterFactoryValues(const TicketKey& key, const WorkFolders&, Ticket& t)
{
    switch (key.kind) {
    case kTicketKindPrinterModelInfo:
        if (key.id == kPrinterModelId)
            ProofPrinterInfo(t);
        else if (key.id == kCalibratingModel)
            CalibratingPrinterInfo(t);
        return;
    case kTicketKindMediaType:
        for (const MediaType& m : MediaTypes()) {
            if (m.id == key.id)
                MediaTypeValues(m, t);
        }
        return;
    case kTicketKindPrinterModel:
        if (key.id == kCalibratingModel)
            Int(t, "General/ID", kCalibratingModel);
        if (key.id == kPrinterModelId) {
            // The same form of path that MediaTypeValues writes, naming the files of media types 1
            // and 3; a file renamed in that table has to be renamed here too.
            Texts(t, "Output/Prn/Linearization/BPLPath",
                { "$(PAPER)/ProofSemimatte250.zmp", "$(PAPER)/PhotoGlossy260.zmp" });
            // A custom size stored before sizes had sources: the media size page gives it one per tray.
            Ints(t, "Output/Prn/Media/Custom/ID", { 10000 });
            Texts(t, "Output/Prn/Media/Custom/Name", { "Poster 500 x 700 mm" });
            Reals(t, "Output/Prn/Media/Custom/Width", { 500 });
            Reals(t, "Output/Prn/Media/Custom/Height", { 700 });
            for (const char* path : { "Output/Prn/Media/Custom/LeftMargin", "Output/Prn/Media/Custom/TopMargin",
                     "Output/Prn/Media/Custom/RightMargin", "Output/Prn/Media/Custom/BottomMargin" })
                Reals(t, path, { 3 });
        }
        return;
    case kTicketKindPort:
        // The third argument is the ticket id, the fifth the port type. TestPrinterConnection
        // tells printers apart by such a type: 2, 4 or 8.
        if (key.id == kIpPortTicket)
            PortPlugin(t, key.id, "IpPort", 2, {});
        else if (key.id == kUsbPortTicket)
            PortPlugin(t, key.id, "UsbPort", 4, { "USB001", "USB002" });
        else if (key.id == kSysPortTicket)
            PortPlugin(t, key.id, "SysPort", 8, {});
        else if (key.id == kDummyPortTicket)
            PortPlugin(t, key.id, "DummyPort", 1, {});
        return;
    case kTicketKindPrinter:
        if (key.id == 0 || key.id == 1) {
            Int(t, "Port/Type", 2);
            Text(t, "Port/Name", "127.0.0.1");
            Int(t, "Port/Ip/Protocol", 1);
            Int(t, "Port/Ip/Raw/Port", 9100);
            Int(t, "Output/Prn/Specific/InkType", 1);
            if (key.id == 1) {
                Ints(t, "Output/Prn/Media/Predefined/ID", { 20000 });
                Texts(t, "Output/Prn/Media/Predefined/Name", { "Photo 13 x 18 cm" });
                Reals(t, "Output/Prn/Media/Predefined/Width", { 130 });
                Reals(t, "Output/Prn/Media/Predefined/Height", { 180 });
            }
        }
        return;
    default:
        return;
    }
}

// May be repeated: existing sample files are kept, and the printer names are replaced rather than
// added to.
void RefreshPrinterResources(TicketStore& store, const WorkFolders& folders)
{
    for (const MediaType& m : MediaTypes())
        WriteSampleMediaProfile(folders.mediaProfiles + "/" + m.file, m.name);
    const int count = store.GetCount(kTicketKindPort, kSysPortTicket, "Port/Name");
    // Removed from the last to the first, so that each remaining index still means the element it
    // meant when counted. Clearing the list first also leaves no old names behind when there are
    // fewer printers now.
    for (int i = count - 1; i >= 0; --i)
        store.RemoveValue(kTicketKindPort, kSysPortTicket, "Port/Name", i);
    int index = 0;
    for (const SystemPrinters::SystemPrinter& printer : SystemPrinters::ListPrinters())
        store.SetValue(kTicketKindPort, kSysPortTicket, "Port/Name", index++, TicketElement::String(printer.name));
}

// Answers 0 when the printer can be reached, 1 when a system printer is busy printing, 2 when the
// network probe gets no connection, and -1 when there is nothing to test: no ticket, no port name,
// an unknown type or a system printer no longer listed.
int32_t TestPrinterConnection(const TicketStore& store, int printer)
{
    if (!store.HasTicket(kTicketKindPrinter, printer))
        return -1;
    // The results of the getters are not looked at, so these starting values count wherever a
    // getter leaves its argument alone.
    int32_t type = 2, protocol = 1, rawPort = 9100;
    std::string name;
    store.GetInt(kTicketKindPrinter, printer, "Port/Type", -1, type);
    store.GetString(kTicketKindPrinter, printer, "Port/Name", -1, name);
    store.GetInt(kTicketKindPrinter, printer, "Port/Ip/Protocol", -1, protocol);
    store.GetInt(kTicketKindPrinter, printer, "Port/Ip/Raw/Port", -1, rawPort);
    if (name.empty())
        return -1;
    switch (type) {
    case 2:
        // Protocol 2 uses port 515 whatever the raw port says. Otherwise the raw port counts if it
        // is positive, so a stored 0 becomes 9100.
        return ProbeTcp(name, protocol == 2 ? 515 : (rawPort > 0 ? rawPort : 9100));
    case 8:
        // Asks the system anew instead of using the names stored in the port ticket, so a printer
        // removed since the last refresh gives -1. Each state other than Printing answers 0.
        for (const SystemPrinters::SystemPrinter& p : SystemPrinters::ListPrinters()) {
            if (p.name == name)
                return p.state == SystemPrinters::PrinterState::Printing ? 1 : 0;
        }
        return -1;
    // For this type a port name is enough; nothing is opened or probed.
    case 4:
        return 0;
    default:
        return -1;
    }
}

} // namespace Palindo
