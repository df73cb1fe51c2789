// Printer discovery: finds printers announced on the local network ("_printer._tcp." and
// "_pdl-datastream._tcp." in "local.") on a worker thread and keeps them in a list guarded by a mutex.
// The connection page takes copies of the list; a registered window hears of changes by queued events.
#pragma once

#include "Platform/printdiscovery/DnsServiceDiscovery.h"

#include <wx/event.h>
#include <wx/string.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CLogger;

// The port of a printer's RAW socket service, the one a printer announced under several services keeps.
constexpr int kRawPrintPort = 9100;

struct BonjourPrinterRecord {
    wxString name;
    wxString model;
    wxString manufacturer;
    wxString ipv4;
    int port = 0;
};

using BonjourPrinterList = std::vector<BonjourPrinterRecord>;

// Queued to the notify target whenever the list changed.
wxDECLARE_EVENT(EVT_BONJOUR_PRINTERS_CHANGED, wxCommandEvent);

// The instance name of a resolved full name: the service type cut off, UTF-8 decoded, "\032" turned
// into blanks.
wxString BonjourServiceName(const std::string& fullName);

// Manufacturer and model from a TXT record ("usb_MFG=", "usb_MDL=", else "product=(" split at its first
// blank). Returns false when the record was malformed (an entry running past its end); what was read
// before that point is kept.
bool ParseBonjourTxtRecord(const std::vector<uint8_t>& txt, wxString& manufacturer, wxString& model);

class CBonjour {
public:
    static constexpr int kSelectTimeoutMs = 2000;
    static constexpr int kResolveTimeoutMs = 3000;

    // Starts the search at once on its own thread.
    explicit CBonjour(std::unique_ptr<PrinterDiscovery::DnsServiceDiscovery> discovery
        = PrinterDiscovery::CreateDnsServiceDiscovery(),
        CLogger* logger = nullptr);
    // Stops the search and waits for the worker, which a wake-up ends at once.
    virtual ~CBonjour();
    CBonjour(const CBonjour&) = delete;
    CBonjour& operator=(const CBonjour&) = delete;

    // A copy of the found printers, in the order they were resolved.
    BonjourPrinterList GetPrinters() const;
    // The window that hears of list changes (null: none). The target must be cleared before it dies.
    void SetNotifyTarget(wxEvtHandler* target);
    bool IsDone() const { return m_Done.load(); }

    // One resolve answer and one departure, as the worker handles them.
    void ResolveReply(const PrinterDiscovery::ResolveAnswer& answer);
    void RemovePrinter(const std::string& serviceName);

private:
    void Search();
    void RunSelectLoop();
    void BrowseReply(const PrinterDiscovery::BrowseEvent& event);
    void NotifyChanged();
    void Log(const wxString& message) const;

    std::unique_ptr<PrinterDiscovery::DnsServiceDiscovery> m_discovery;
    CLogger* m_logger = nullptr;
    BonjourPrinterList m_Printers;
    mutable std::mutex m_ListMutex;
    std::mutex m_targetMutex;
    wxEvtHandler* m_target = nullptr;
    std::atomic<bool> m_Stop { false };
    std::atomic<bool> m_Done { false };
    std::thread m_worker;
};
