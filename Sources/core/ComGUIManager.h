// The client's only link to the server: loads the communication library, keeps two connection slots,
// logs in, carries named commands and job files, and is the ticket access object of every page.
#pragma once

#include "Platform/Palindo/ComInterface.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CLogger;
class TicketReadBatch;
class wxDynamicLibrary;
class wxEvtHandler;

// The ticket factory the library supplied (process-wide; none while no library is loaded).
TicketFactory* GetTicketFactory();

// 1 when the configured server product is "QEL KV" (the RIP-server kind), otherwise 0.
int GetServerKind(const wxString& serverProduct);

// One connection slot.
struct ComGUIConnection {
    ComGUIConnection();

    std::unique_ptr<ComGUILoginRecord> m_loginRecord;
    ClientContainer* m_clientContainer = nullptr; // belongs to the library
    int32_t m_notificationId = -1;
    wxString m_serverName;
    bool m_resolved = false;
    bool m_loggedIn = false;
    bool m_isLocal = false;
};

class ComGUIManager {
public:
    static constexpr int kSlotCount = 2;
    static constexpr int32_t kServerKindUnknown = -1;

    // Loads the library from PALINDO_COM_LIBRARY when that is set, else libPalindo.so beside the
    // executable. The owner is not kept.
    explicit ComGUIManager(CLogger* logger, void* owner = nullptr);
    // Takes the interface record from the given export instead of a loaded library (test doubles).
    ComGUIManager(CLogger* logger, ComGetInterfaceFunction getInterface);
    ~ComGUIManager();
    ComGUIManager(const ComGUIManager&) = delete;
    ComGUIManager& operator=(const ComGUIManager&) = delete;

    // Where the library is looked for: the environment override, else beside the executable.
    static wxString GetLibraryPath();
    // Loads the library and takes its interface at once, so that the server behind it reads its tickets while
    // the program builds its window; the next manager that loads the library from the same path takes this
    // load over. Reports nothing: a library that cannot be loaded is reported by that manager, as always.
    // GUI thread only.
    static void LoadLibraryEarly();

    // ----- Connection -----
    long IsAlive(const wxString& host, int port, int slot);
    long Initialize(int serverKind, const wxString& user, const wxString& password, const wxString& server,
        int& productType, int port, int slot);
    long Login(int serverKind, const wxString& user, const wxString& password, const wxString& server, int port,
        int slot, int productType);
    long Logout(int slot);
    long SelectConnection(int slot);
    ClientContainer* GetActiveClientContainer() const;
    ClientContainer* GetClientContainerFromServer(int slot);
    long GetClientId() const;
    bool IsConnected() const;
    bool IsLibraryLoaded() const { return m_ticketFactory != nullptr; }
    bool IsInitialized() const { return m_initialized; }
    const ComGUIConnection& GetConnection(int slot) const;
    const ComGUIInterface& GetInterface() const { return m_pComGUIInterface; }

    long RegisterNotificationCallback(wxEvtHandler* handler);
    // After this returns no notification reaches the old target any more.
    void ClearNotificationTarget();
    long AddNotificationPaths(const wxArrayString& paths, int kind, int id);

    long SendCommand(const char* name, long size, void* data);
    long SendJob(const SendJobInfo& info, const wxString& path, const wxString& name);

    static bool IsDottedIPv4Address(const wxString& text);

    // The function handed to the library; runs on the library's thread and only queues the notifications
    // for the GUI thread.
    static int32_t NotificationCallback(int32_t source, int32_t kind, int32_t extra, int32_t ticketId,
        int32_t ticketKind, const NotificationItem* items);
    static wxEvtHandler* GetNotificationTarget();
    // The value the next Initialize writes into the login record.
    static int32_t GetInitializationCounter();

    // ----- Ticket values -----
    bool GetTicketBool(int kind, int id, const char* path, bool defaultValue);
    int GetTicketInt(int kind, int id, const char* path, int defaultValue);
    double GetTicketDouble(int kind, int id, const char* path, double defaultValue);
    wxString GetTicketString(int kind, int id, const char* path, const wxString& defaultValue);
    wxString GetTicketStringAnsi(int kind, int id, const char* path, const wxString& defaultValue);
    wxString GetTicketStringChecked(int kind, int id, const char* path, const wxString& defaultValue);
    int GetTicketArrayCount(int kind, int id, const char* path);
    // Every value of the batch in one call into the library (one call per value when the library has
    // no multi-value read). False when no connection is logged in: every value then takes its fallback.
    bool ReadTicketValues(int kind, int id, TicketReadBatch& batch);

    bool GetTicketBoolAt(int kind, int id, int index, const char* path, bool defaultValue);
    int GetTicketIntAt(int kind, int id, int index, const char* path, int defaultValue);
    double GetTicketDoubleAt(int kind, int id, int index, const char* path, double defaultValue);
    wxString GetTicketStringUtf8At(int kind, int id, int index, const char* path, const wxString& defaultValue);
    wxString GetTicketStringAnsiAt(int kind, int id, int index, const char* path, const wxString& defaultValue);
    wxString GetTicketStringAt(int kind, int id, int index, const char* path, const wxString& defaultValue);

    bool SetTicketBool(int kind, int id, const char* path, bool value, int index = -1, int propagate = 0);
    bool SetTicketInt(int kind, int id, const char* path, int value, int index = -1, int propagate = 0);
    bool SetTicketDouble(int kind, int id, const char* path, double value, int index = -1, int propagate = 0);
    bool SetTicketString(int kind, int id, const char* path, const wxString& value, int index = -1, int propagate = 0);

    bool RemoveTicketValue(int kind, int id, const char* path, int index = -1);
    bool HasTicketValue(int kind, int id, const char* path, int index = -1);

    bool GetTicketIntArray(int kind, int id, const char* path, wxArrayInt& values);
    bool GetTicketDoubleVector(int kind, int id, const char* path, std::vector<double>& values);
    bool GetTicketDoubleArray(int kind, int id, const char* path, wxArrayDouble& values);
    bool GetTicketStringArray(int kind, int id, const char* path, wxArrayString& values);
    bool SetTicketIntArray(int kind, int id, const char* path, const wxArrayInt& values);
    bool SetTicketDoubleVector(int kind, int id, const char* path, const std::vector<double>& values);
    bool SetTicketStringArray(int kind, int id, const char* path, const wxArrayString& values);

    // ----- Tickets -----
    long QueryTicketIds(int kind, int mode, const void* filter, int32_t& size, void* buffer);
    long GetTicketIds(int kind, wxArrayInt& ids);
    TicketObject* GetTicketObject(int kind, int id, int flags);
    bool IsTicketLoaded(int kind, int id);
    int CreateTicket(int kind);
    bool DeleteTicket(int kind, int id);

    // ----- Job and preset helpers -----
    bool MarkJobForReset(int jobId);
    bool MarkJobForPreview(int jobId);
    bool ClearJobRipped(int jobId);
    bool IsSpecialMediaType(int kind, int id);
    // Whether a media type id (Output/Prn/Media/Spec/TypeID) is one of the special media.
    static bool IsSpecialMediaTypeId(int type);
    bool BackupOrRestorePresetTicket(bool restore, int kind, int number, wxString& fileName, const char* const* paths);
    // Writes to the client's log (nothing when the manager has no logger).
    void LogError(const wxString& message) const;

private:
    void SetUpSlots();
    void LoadInterface(ComGetInterfaceFunction getInterface);
    ComGUIConnection* SlotFor(int slot);
    const ComGUIConnection* SlotFor(int slot) const;

    // The active slot's container, none when it is not logged in.
    ClientContainer* ReadyContainer() const;
    bool ReadValue(int kind, int id, const char* path, int type, void* out, int index);
    const char* ReadText(int kind, int id, const char* path, int index, bool& present);
    bool WriteValue(int kind, int id, const char* path, int type, const void* data, int index, int propagate);
    bool WriteDescriptors(int kind, int id, std::vector<TicketValueDescriptor>& descriptors);
    bool WriteArray(int kind, int id, const char* path, int type, const std::vector<const void*>& elements);
    // Reads every element; elements that were not delivered are dropped (the rest keep their order).
    template <typename T> bool ReadArray(int kind, int id, const char* path, int type, std::vector<T>& values);
    bool SetJobChain(int jobId, const std::vector<std::pair<const char*, int>>& chain);

    bool m_initialized = false;
    int32_t m_serverKind = kServerKindUnknown;
    CLogger* m_logger = nullptr;
    ComGUIInterface m_pComGUIInterface {};
    std::unique_ptr<wxDynamicLibrary> m_pComGUILibrary;
    TicketFactory* m_ticketFactory = nullptr;
    int m_activeSlot = 0;
    ComGUIConnection m_slots[kSlotCount];
};
