/*
 * A worker thread browses two service types, resolves what is announced and keeps the results as a
 * printer list that other threads copy. Events run from RunSelectLoop through BrowseReply to
 * ResolveReply or RemovePrinter, which change m_Printers under m_ListMutex and call NotifyChanged
 * once that lock is released. The notify target has its own mutex, so the two locks are not
 * nested. m_Stop asks the worker to leave, and m_Done says that no search is running any more.
 */
#include "properties/print/CBonjour.h"

#include "core/Logger.h"

wxDEFINE_EVENT(EVT_BONJOUR_PRINTERS_CHANGED, wxCommandEvent);

namespace {

const char kPrinterService[] = "_printer._tcp.";
const char kPdlService[] = "_pdl-datastream._tcp.";
const char kDomain[] = "local.";

// The rest of an entry after a key, up to (not including) the first stop character.
bool TakeValue(const wxString& entry, const wxString& key, wxChar stop, wxString& value)
{
    const int at = entry.Find(key);
    if (at == wxNOT_FOUND)
        return false;
    // With the key "product=(" and the stop ')', the entry "product=(Maker Jet 5)" gives "Maker
    // Jet 5". Without the key the value stays untouched, so later entries do not clear what an
    // earlier one gave.
    value = entry.Mid(at + key.length()).BeforeFirst(stop);
    return true;
}

} // namespace

wxString BonjourServiceName(const std::string& fullName)
{
    std::string name = fullName;
    for (const char* type : { "._pdl-datastream._tcp", "._printer._tcp" }) {
        const size_t at = name.find(type);
        if (at != std::string::npos)
            name.erase(at);
    }
    wxString text = wxString::FromUTF8(name.c_str());
    // The escape is four literal characters, a backslash and 032:
    // "Front\032Desk._printer._tcp.local." becomes "Front Desk".
    text.Replace("\\032", " ");
    return text;
}

bool ParseBonjourTxtRecord(const std::vector<uint8_t>& txt, wxString& manufacturer, wxString& model)
{
    wxString product;
    size_t pos = 0;
    bool wellFormed = true;
    while (pos < txt.size()) {
        const size_t length = txt[pos];
        // Each entry is a length byte followed by that many bytes. As pos is below the size, the
        // subtraction cannot wrap: with size 10 and pos 6, 3 bytes remain, so a length of 4 is
        // malformed.
        if (length > txt.size() - pos - 1) {
            wellFormed = false;
            break;
        }
        const std::string bytes(txt.begin() + pos + 1, txt.begin() + pos + 1 + length);
        pos += 1 + length;
        const wxString entry = wxString::FromUTF8(bytes.c_str(), bytes.size());
        TakeValue(entry, "usb_MFG=", '.', manufacturer);
        TakeValue(entry, "usb_MDL=", '.', model);
        TakeValue(entry, "product=(", ')', product);
    }
    // The fallback replaces both values even when just one is missing, so they come from the same
    // source. "Maker Jet 5" splits into "Maker" and "Jet 5".
    if ((manufacturer.empty() || model.empty()) && product.Find(' ') != wxNOT_FOUND) {
        manufacturer = product.BeforeFirst(' ');
        model = product.AfterFirst(' ');
    }
    return wellFormed;
}

CBonjour::CBonjour(std::unique_ptr<PrinterDiscovery::DnsServiceDiscovery> discovery, CLogger* logger)
    : m_discovery(std::move(discovery))
    , m_logger(logger)
{
    if (m_discovery == nullptr) {
        m_Done = true;
        return;
    }
    try {
        // The worker uses this object at once. m_worker is declared last in the class, so the
        // mutexes and flags are already constructed.
        m_worker = std::thread([this] { Search(); });
    } catch (const std::system_error&) {
        Log("CBonjour::CBonjour(): the search thread could not be started\n");
        m_Done = true;
    }
}

CBonjour::~CBonjour()
{
    // The order matters: the target goes first so that it gets no more events, m_Stop is set
    // before the wake-up so that the woken loop sees it, and the join comes before the members are
    // destroyed.
    SetNotifyTarget(nullptr);
    m_Stop = true;
    if (m_discovery != nullptr)
        m_discovery->Wake();
    if (m_worker.joinable())
        m_worker.join();
}

BonjourPrinterList CBonjour::GetPrinters() const
{
    std::lock_guard<std::mutex> lock(m_ListMutex);
    return m_Printers;
}

void CBonjour::SetNotifyTarget(wxEvtHandler* target)
{
    std::lock_guard<std::mutex> lock(m_targetMutex);
    m_target = target;
}

void CBonjour::Search()
{
    if (m_discovery->Browse(kPrinterService, kDomain)) {
        // Only the first browse is required; without the second the search goes on with one
        // service type.
        if (!m_discovery->Browse(kPdlService, kDomain))
            Log("CBonjour::Search(): browsing _pdl-datastream._tcp. failed\n");
        RunSelectLoop();
    } else {
        Log("CBonjour::Search(): browsing _printer._tcp. failed, no printers are discovered\n");
    }
    m_Done = true;
}

void CBonjour::RunSelectLoop()
{
    while (!m_Stop) {
        std::vector<PrinterDiscovery::BrowseEvent> events;
        if (!m_discovery->WaitForBrowseEvents(kSelectTimeoutMs, events)) {
            Log("CBonjour::RunSelectLoop(): no browse is left, the search ends\n");
            return;
        }
        for (const PrinterDiscovery::BrowseEvent& event : events) {
            // One batch can hold several events and each resolve is given up to 3000 ms, so a stop
            // is also checked between events.
            if (m_Stop)
                return;
            BrowseReply(event);
        }
    }
}

void CBonjour::BrowseReply(const PrinterDiscovery::BrowseEvent& event)
{
    if (!event.added) {
        RemovePrinter(event.serviceName);
        return;
    }
    PrinterDiscovery::ResolveAnswer answer;
    if (!m_discovery->Resolve(event, kResolveTimeoutMs, answer)) {
        if (!m_Stop)
            Log("CBonjour::BrowseReply(): \"" + wxString::FromUTF8(event.serviceName.c_str())
                + "\" could not be resolved (gone, or no answer in time)\n");
        return;
    }
    ResolveReply(answer);
}

void CBonjour::RemovePrinter(const std::string& serviceName)
{
    const wxString name = wxString::FromUTF8(serviceName.c_str());
    {
        std::lock_guard<std::mutex> lock(m_ListMutex);
        const auto it = std::find_if(
            m_Printers.begin(), m_Printers.end(), [&](const BonjourPrinterRecord& r) { return r.name == name; });
        if (it == m_Printers.end())
            return;
        m_Printers.erase(it);
    }
    NotifyChanged();
}

void CBonjour::ResolveReply(const PrinterDiscovery::ResolveAnswer& answer)
{
    BonjourPrinterRecord record;
    record.port = answer.port;
    record.name = BonjourServiceName(answer.fullName);
    if (!ParseBonjourTxtRecord(answer.txt, record.manufacturer, record.model))
        Log("CBonjour::ResolveReply(): the TXT record of \"" + record.name
            + "\" is malformed; read as far as it goes\n");
    // The host is looked up before the list is locked, so that a copy for the page never waits for it.
    const std::string ipv4 = m_discovery->LookupIPv4(answer.hostTarget);
    if (ipv4.empty())
        Log("CBonjour::ResolveReply(): \"" + wxString::FromUTF8(answer.hostTarget.c_str())
            + "\" has no IPv4 address\n");
    record.ipv4 = wxString::FromUTF8(ipv4.c_str());
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_ListMutex);
        const auto it = std::find_if(
            m_Printers.begin(), m_Printers.end(), [&](const BonjourPrinterRecord& r) { return r.name == record.name; });
        // With port 9100 stored, a later answer on 515 is dropped; with 515 stored, a later 9100
        // takes its place at the end of the list.
        if (it != m_Printers.end()) {
            // A printer announced under both types keeps its RAW record.
            if (it->port == kRawPrintPort)
                return;
            m_Printers.erase(it);
            changed = true;
        }
        // An answer without name, address or details is not added, but the old record of that name
        // is already gone by then, which counts as a change.
        const bool hasMore = !record.model.empty() || !record.manufacturer.empty() || record.port > 0;
        if (!record.name.empty() && !ipv4.empty() && hasMore) {
            m_Printers.push_back(record);
            changed = true;
        }
    }
    if (changed)
        NotifyChanged();
}

void CBonjour::NotifyChanged()
{
    std::lock_guard<std::mutex> lock(m_targetMutex);
    // QueueEvent takes ownership of the event and may be called from a worker thread. Holding the
    // lock here means that SetNotifyTarget(nullptr) returns only after a running notification is
    // through.
    if (m_target != nullptr)
        m_target->QueueEvent(new wxCommandEvent(EVT_BONJOUR_PRINTERS_CHANGED));
}

void CBonjour::Log(const wxString& message) const
{
    if (m_logger != nullptr)
        m_logger->LogInfo(message);
}
