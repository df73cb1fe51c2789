/*
 * Builds the starting contents of factory tickets as path and value pairs, from constants and from
 * folder paths derived from one root. A static table joins each address to the builder that fills
 * it: FactoryTicketKeys lists those addresses, and MakeFactoryTicket looks one up and runs its
 * builder. Both then let the printer and verify modules add theirs. The tickets refer to one
 * another by id and by repeated names, so a changed id or profile name has to be changed wherever
 * it is written. The file name functions at the end only format text.
 */
#include "Platform/Palindo/FactoryTickets.h"

#include "Platform/Palindo/PrinterFactoryTickets.h"
#include "Platform/Palindo/VerifyFactoryTickets.h"

#include <cstdio>

namespace Palindo {

namespace {

// A single value is written with index -1; the list helpers below pass 0, 1, 2 and so on instead.
void SetInt(Ticket& t, const char* path, int value)
{
    t.Set(path, -1, TicketElement::Int(value));
}
void SetDouble(Ticket& t, const char* path, double value)
{
    t.Set(path, -1, TicketElement::Double(value));
}
void SetText(Ticket& t, const char* path, const std::string& value)
{
    t.Set(path, -1, TicketElement::String(value));
}

// Writes one element per entry under the same path, numbered from 0. A list of one still gets
// index 0, not -1, and an empty list writes nothing.
void SetTexts(Ticket& t, const char* path, const std::vector<std::string>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        t.Set(path, static_cast<int>(i), TicketElement::String(values[i]));
}

void SetInts(Ticket& t, const char* path, const std::vector<int>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        t.Set(path, static_cast<int>(i), TicketElement::Int(values[i]));
}

// Papers and media profiles are paired by position: kPaperNames[0] goes with kMediaProfiles[0].
// Entry 0 of each of the three arrays is also what the proof printers start with, so reordering
// them changes the defaults.
const char* const kQualityNames[] = { "Standard 720 dpi", "Fine 1440 dpi" };
const char* const kPaperNames[] = { "Proof Paper Semimatte 250", "Photo Paper Glossy 260" };
const char* const kMediaProfiles[] = { "ProofSemimatte250.zmp", "PhotoGlossy260.zmp" };

// The only builder in the table that reads the folders. The paths are stored as text, so a ticket
// built for one root keeps naming that root until it is built again. The tickets folder itself is
// not among the values.
void SystemTicket(const WorkFolders& f, Ticket& t)
{
    SetInt(t, "General/ID", 0);
    SetText(t, "System/ServerName", "localhost");
    SetInt(t, "System/ServerUp", 1);
    SetText(t, "System/Version", "1.0.0");
    SetText(t, "System/InstallFolder", f.root);
    SetText(t, "System/Folders/WorkFolder", f.work);
    SetText(t, "System/Folders/Backup", f.backup);
    SetText(t, "System/Folders/Export", f.exportFolder);
    SetText(t, "System/Folders/Job", f.jobs);
    SetText(t, "System/Folders/Print", f.print);
    SetText(t, "System/Folders/Preview", f.preview);
    SetText(t, "System/Folders/Thumbnail", f.thumbnails);
    SetText(t, "System/Folders/RemoteIn", f.remoteIn);
    SetText(t, "System/Folders/RemoteOut", f.remoteOut);
    SetText(t, "System/Folders/Temp", f.temp);
    SetText(t, "System/Folders/Log", f.log);
    SetText(t, "System/Folders/PaperProfiles", f.mediaProfiles);
    SetText(t, "System/Folders/ReferenceProfiles", f.referenceProfiles);
    SetText(t, "System/Folders/SpotcolorTable", f.spotColors);
    SetText(t, "System/Folders/Linearisation/Visual", f.visual);
    SetText(t, "System/Folders/Linearisation/LAB", f.lab);
    SetText(t, "System/Folders/ControlStrip", f.controlStrips);
    SetText(t, "System/Folders/Logo", f.logos);
    SetInt(t, "System/Logo/TicketID", -1);
    SetInt(t, "System/Controlstrip/TicketID", -1);
    SetText(t, "System/SpotcolorTable", "");
    SetText(t, "System/Linearisation/Visual", "");
}

// WorkflowTicket and ColourPresetTicket name profiles from these lists as literals of their own. A
// name changed here has to be changed there too, or they would ask for a profile the lists do not
// offer.
void SystemListsTicket(Ticket& t)
{
    SetInt(t, "General/ID", 1);
    SetTexts(t, "System/ReferenceProfile/CMYK", { "ISO Coated v2.icc", "SWOP Coated.icc" });
    SetTexts(t, "System/ReferenceProfile/RGB", { "sRGB.icc", "AdobeRGB1998.icc" });
    SetTexts(t, "System/ReferenceProfile/GRAY", { "Gray Gamma 2.2.icc" });
    SetTexts(t, "System/ReferenceProfile/CLR6", { "Hexachrome.icc" });
    SetTexts(t, "System/Linearisation/LAB", { "None" });
}

void SystemTextsTicket(Ticket& t)
{
    SetInt(t, "General/ID", 2);
    SetText(t, "System/Startup/Text1", "Starting the print server...");
    SetText(t, "System/Shutdown/Text2", "Shutting down the print server...");
}

// Ids 1 and 2 share all settings but the id, the name and the connected printer: 1 is "Proof" on
// printer 1, 2 is "TIFF Export" on printer 2, the export device that PrinterTicket builds for that
// id.
void WorkflowTicket(int id, Ticket& t)
{
    SetInt(t, "General/ID", id);
    SetText(t, "Workflow/Name", id == kTiffWorkflowId ? "TIFF Export" : (id == 1 ? "Proof" : "Default"));
    SetInt(t, "Workflow/ConnectedPrinter/ID", id == kTiffWorkflowId ? 2 : 1);
    SetText(t, "Workflow/HotFolder", "$(JOB)");
    SetInt(t, "Edit/ScaleMode", 0);
    SetDouble(t, "Edit/ScaleWidth", 100.0);
    SetDouble(t, "Edit/ScaleHeight", 100.0);
    SetInt(t, "Edit/Mirror", 0);
    SetInt(t, "CMM/Active", 1);
    SetInt(t, "CMM/PresetID", 2);
    SetText(t, "CMM/PresetName", "Proofing");
    SetText(t, "CMM/ReferenceProfileCMYK", "ISO Coated v2.icc");
    SetText(t, "CMM/ReferenceProfileRGB", "sRGB.icc");
    SetText(t, "CMM/ReferenceProfileGray", "Gray Gamma 2.2.icc");
    SetInt(t, "CMM/RenderIntentCMYK", 3);
    SetInt(t, "CMM/RenderIntentRGB", 0);
    SetInt(t, "CMM/RenderIntentGray", 1);
    SetInt(t, "CMM/BlackPointCompensation", 1);
    SetInt(t, "ColorAdjustment/Active", 0);
    SetInt(t, "Footer/UseFooter", 0);
    SetInt(t, "Process/FooterFontSize", 6);
    SetInt(t, "Output/CopyCount", 1);
    SetInt(t, "Nesting/CropMark/Type", 0);
    SetDouble(t, "Nesting/GapHorizontal", 5.0);
    SetDouble(t, "Nesting/GapVertical", 5.0);
}

// Ids 0 and 1 get the same proof printer values and differ only in General/ID; id 2 takes the
// branch of its own.
void PrinterTicket(int id, Ticket& t)
{
    SetInt(t, "General/ID", id);
    if (id == 2) {
        // The export device of the TIFF workflow: writes files, prints nothing.
        SetInt(t, "Output/Prn/Printer/Model", 900);
        SetInt(t, "Output/Prn/Printer/Class", 5);
        SetText(t, "Output/Prn/Printer/ModelName", "TIFF Export");
        SetText(t, "Process/OutputFilePath", "$(EXPORT)");
        SetDouble(t, "Output/ResolutionX", 300.0);
        SetDouble(t, "Output/ResolutionY", 300.0);
        SetText(t, "CMM/PaperName", "TIFF");
        SetText(t, "Output/Prn/Linearization/BPLPath", "TIFF.zmp");
        SetText(t, "Output/Quality/Name", "TIFF");
        SetInt(t, "Output/Prn/Specific/MediaSource", 0);
        SetInt(t, "Output/Prn/Media/Size/ID", 0);
        SetDouble(t, "Output/Prn/Media/Size/Width", 297.0);
        SetDouble(t, "Output/Prn/Media/Size/Height", 420.0);
        // Leaving here keeps the proof printer's values out of the export device: it gets no
        // margins, media type or port address, and its model number is not set again to
        // kPrinterModelId.
        return;
    }
    // The model id ties this printer to the model's info and settings tickets, which are filed
    // under the same constant.
    SetInt(t, "Output/Prn/Printer/Model", kPrinterModelId);
    SetInt(t, "Output/Prn/Printer/Class", 1);
    SetText(t, "Output/Prn/Printer/ModelName", "Palindo Proof 24");
    SetDouble(t, "Output/Prn/Printer/ResolutionX", 720.0);
    SetDouble(t, "Output/Prn/Printer/ResolutionY", 720.0);
    SetInt(t, "Output/Prn/Printer/OnlineState", 1);
    // Paper, media profile and quality are entry 0 of the arrays that PrinterModelSettingsTicket
    // lists, so the starting choice is one of those on offer.
    SetText(t, "CMM/PaperName", kPaperNames[0]);
    SetText(t, "Output/Prn/Linearization/BPLPath", kMediaProfiles[0]);
    SetText(t, "Output/Quality/Name", kQualityNames[0]);
    SetText(t, "Output/Prn/Specific/PrintQualityName", "Standard");
    SetInt(t, "Output/Prn/Specific/MediaSource", 0);
    SetText(t, "Output/Prn/Specific/MediaSourceName", "Sheet Feeder");
    SetInt(t, "Output/Prn/Media/Size/ID", 4);
    SetDouble(t, "Output/Prn/Media/Size/Width", 297.0);
    SetDouble(t, "Output/Prn/Media/Size/Height", 420.0);
    SetDouble(t, "Output/Prn/Media/Margin/Left", 3.0);
    SetDouble(t, "Output/Prn/Media/Margin/Top", 3.0);
    SetDouble(t, "Output/Prn/Media/Margin/Right", 3.0);
    SetDouble(t, "Output/Prn/Media/Margin/Bottom", 3.0);
    SetInt(t, "Output/Prn/Media/Spec/TypeID", 1);
    SetText(t, "Output/Prn/BPL/HalftoneName", "Stochastic");
    SetInt(t, "Port/StatusTicketID", kPortTicketId);
    SetText(t, "Port/Address", "127.0.0.1");
}

void PrinterModelInfoTicket(Ticket& t)
{
    SetInt(t, "General/ID", kPrinterModelId);
    SetText(t, "Output/Prn/Printer/ModelName", "Palindo Proof 24");
    SetInt(t, "Output/Prn/Printer/Class", 1);
    SetDouble(t, "Output/Prn/Printer/MaxWidthMM", 610.0);
    // The proof printers start at 720, one of these values; a change to the list has to keep it or
    // change PrinterTicket as well.
    SetInts(t, "Output/Prn/Printer/Resolutions", { 360, 720, 1440 });
}

// Lists both entries of each array in array order, so the same index in the paper and profile
// lists means the same medium. An entry added to the arrays has to be added here by hand.
void PrinterModelSettingsTicket(Ticket& t)
{
    SetInt(t, "General/ID", kPrinterModelId);
    SetTexts(t, "Output/Quality/Name", { kQualityNames[0], kQualityNames[1] });
    SetTexts(t, "CMM/PaperName", { kPaperNames[0], kPaperNames[1] });
    SetTexts(t, "Output/Prn/Linearization/BPLPath", { kMediaProfiles[0], kMediaProfiles[1] });
}

void MediaTypeTicket(Ticket& t)
{
    SetInt(t, "General/ID", 1);
    SetText(t, "CMM/PaperName", kPaperNames[0]);
    SetText(t, "Output/Prn/Linearization/BPLPath", kMediaProfiles[0]);
    SetInt(t, "Output/Prn/Media/Spec/TypeID", 1);
    SetInt(t, "Output/Prn/Printer/Model", kPrinterModelId);
}

// Needs an id from 1 to 3, because the name is read at id - 1. Id 2 gives "Proofing" with CMYK
// intent 3, RGB intent 1, black point compensation 0 and sRGB.icc; id 3 differs from it only in
// id, name and a compensation of 1.
void ColourPresetTicket(int id, Ticket& t)
{
    static const char* const names[] = { "Photo", "Proofing", "Production" };
    SetInt(t, "General/ID", id);
    SetText(t, "CMM/PresetName", names[id - 1]);
    SetInt(t, "CMM/Active", 1);
    SetInt(t, "Preset/Locked", 1);
    SetInt(t, "CMM/RenderIntentCMYK", id == 1 ? 0 : 3);
    SetInt(t, "CMM/RenderIntentRGB", id == 1 ? 0 : 1);
    SetInt(t, "CMM/BlackPointCompensation", id == 2 ? 0 : 1);
    SetInt(t, "CMM/UseFullGamut", id == 1 ? 1 : 0);
    SetText(t, "CMM/ReferenceProfileCMYK", "ISO Coated v2.icc");
    SetText(t, "CMM/ReferenceProfileRGB", id == 1 ? "AdobeRGB1998.icc" : "sRGB.icc");
}

void PortTicket(Ticket& t)
{
    SetInt(t, "General/ID", kPortTicketId);
    SetText(t, "Port/Name", "Network");
    SetText(t, "Port/Address", "127.0.0.1");
    SetInt(t, "Port/Status/RequestResult", 0);
}

// One table for the addresses and their contents, so that the list of factory tickets and what each holds
// cannot drift apart.
struct FactoryEntry {
    TicketKey key;
    // A plain function pointer, so an entry's lambda cannot capture anything: what it needs comes
    // in through the arguments.
    void (*build)(const TicketKey& key, const WorkFolders& folders, Ticket& ticket);
};

const std::vector<FactoryEntry>& FactoryEntries()
{
    using F = WorkFolders;
    // Built on the first call and shared by later ones. The second number of an address is the id
    // its builder writes to General/ID. Builders that serve several ids take it from the key, so {
    // 7, 2 } ends in PrinterTicket(2, t); the others write a fixed id that has to agree with the
    // entry.
    static const std::vector<FactoryEntry> entries = {
        { { 0, 0 }, [](const TicketKey&, const F& f, Ticket& t) { SystemTicket(f, t); } },
        { { 0, 1 }, [](const TicketKey&, const F&, Ticket& t) { SystemListsTicket(t); } },
        { { 0, 2 }, [](const TicketKey&, const F&, Ticket& t) { SystemTextsTicket(t); } },
        { { 2, 1 }, [](const TicketKey& k, const F&, Ticket& t) { WorkflowTicket(k.id, t); } },
        { { 2, 2 }, [](const TicketKey& k, const F&, Ticket& t) { WorkflowTicket(k.id, t); } },
        { { 5, kPrinterModelId }, [](const TicketKey&, const F&, Ticket& t) { PrinterModelInfoTicket(t); } },
        { { 6, kPortTicketId }, [](const TicketKey&, const F&, Ticket& t) { PortTicket(t); } },
        { { 7, 0 }, [](const TicketKey& k, const F&, Ticket& t) { PrinterTicket(k.id, t); } },
        { { 7, 1 }, [](const TicketKey& k, const F&, Ticket& t) { PrinterTicket(k.id, t); } },
        { { 7, 2 }, [](const TicketKey& k, const F&, Ticket& t) { PrinterTicket(k.id, t); } },
        { { 10, 1 }, [](const TicketKey&, const F&, Ticket& t) { MediaTypeTicket(t); } },
        { { 11, kPrinterModelId }, [](const TicketKey&, const F&, Ticket& t) { PrinterModelSettingsTicket(t); } },
        { { 18, 1 }, [](const TicketKey& k, const F&, Ticket& t) { ColourPresetTicket(k.id, t); } },
        { { 18, 2 }, [](const TicketKey& k, const F&, Ticket& t) { ColourPresetTicket(k.id, t); } },
        { { 18, 3 }, [](const TicketKey& k, const F&, Ticket& t) { ColourPresetTicket(k.id, t); } },
    };
    return entries;
}

} // namespace

// Only joins strings and makes no folder. Thumbnails lies inside Preview, and four folders lie
// inside Profiles, which has no member of its own, so whoever creates them needs the parents
// first.
WorkFolders MakeWorkFolders(const std::string& root)
{
    WorkFolders f;
    f.root = root;
    f.tickets = root + "/Tickets";
    f.jobs = root + "/Jobs";
    f.preview = root + "/Preview";
    f.thumbnails = root + "/Preview/Thumbnails";
    f.print = root + "/Print";
    f.exportFolder = root + "/Export";
    f.temp = root + "/Temp";
    f.log = root + "/Log";
    f.backup = root + "/Backup";
    f.remoteIn = root + "/RemoteIn";
    f.remoteOut = root + "/RemoteOut";
    f.work = root + "/Work";
    f.mediaProfiles = root + "/Profiles/Media";
    f.referenceProfiles = root + "/Profiles/Reference";
    f.spotColors = root + "/SpotColors";
    f.visual = root + "/Profiles/Visual";
    f.lab = root + "/Profiles/LAB";
    f.controlStrips = root + "/ControlStrip";
    f.logos = root + "/Logos";
    return f;
}

// An address that more than one of the three sources names comes out more than once, as duplicates
// are not dropped.
std::vector<TicketKey> FactoryTicketKeys()
{
    std::vector<TicketKey> keys;
    for (const FactoryEntry& entry : FactoryEntries())
        keys.push_back(entry.key);
    for (const TicketKey& key : PrinterFactoryTicketKeys())
        keys.push_back(key);
    for (const TicketKey& key : VerifyFactoryTicketKeys())
        keys.push_back(key);
    return keys;
}

bool MakeFactoryTicket(const TicketKey& key, const WorkFolders& folders, Ticket& ticket)
{
    // Drops whatever the caller's ticket held, so that the Empty test at the end speaks of factory
    // values alone.
    ticket.Clear();
    for (const FactoryEntry& entry : FactoryEntries()) {
        if (entry.key == key) {
            entry.build(key, folders, ticket);
            break;
        }
    }
    // These run for every key, found in the table or not: they can fill an address the table lacks
    // or add to one it has just built.
    AddPrinterFactoryValues(key, folders, ticket);
    AddVerifyFactoryValues(key, folders, ticket);
    return !ticket.Empty();
}

// The doubled percent sign comes out as a single one and leaves the page open: job 7 gives
// "Job0007_%d.jpg". Filling in a page has to give the name PreviewFileName makes, so change both
// formats together.
std::string PreviewFilePattern(int jobId)
{
    char name[48];
    std::snprintf(name, sizeof name, "Job%04d_%%d.jpg", jobId);
    return name;
}

// Job 7, page 2 gives "Job0007_2.jpg". Four digits are a minimum, not a limit: job 12345 gives
// "Job12345_2.jpg". Even two ints of the greatest length fit the buffer.
std::string PreviewFileName(int jobId, int page)
{
    char name[48];
    std::snprintf(name, sizeof name, "Job%04d_%d.jpg", jobId, page);
    return name;
}

// The word "thumb" stands where a preview has its page number, so the two names of a job cannot
// collide.
std::string ThumbnailFileName(int jobId)
{
    char name[48];
    std::snprintf(name, sizeof name, "Job%04d_thumb.jpg", jobId);
    return name;
}

} // namespace Palindo
