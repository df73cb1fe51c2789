/*
 * Talks to a server through a dynamically loaded library and reads and writes the server's
 * tickets. A slot goes through fixed stages: IsAlive resolves the host, Initialize and Login pass
 * the slot's login record to the library, and a successful login stores the client container and
 * makes the slot active. Ticket functions work on the active slot, mostly through ReadValue,
 * WriteValue and their array and batch counterparts. Notifications travel the other way: the
 * library calls a C function, which passes them to NotificationHandOver. The ticket factory and
 * the initialization counter are shared by the whole process.
 */
#include "core/ComGUIManager.h"

#include "Platform/Palindo/JobStatus.h"
#include "core/FolderHelpers.h"
#include "core/Logger.h"
#include "core/NotificationHandOver.h"
#include "core/TicketArrays.h"
#include "core/TicketReadBatch.h"
#include "core/TicketText.h"

#include <wx/dynlib.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <atomic>
#include <cstring>

namespace {

// Process-wide state shared by every manager and by the library's callback thread.
std::atomic<TicketFactory*> g_ticketFactory { nullptr };
// An Initialize call that gets as far as the library takes the next number from here, whichever
// manager makes it.
std::atomic<int32_t> g_initializationCounter { kComInitCounterStart };

// One less than the 128 bytes of a login field, so that a terminating NUL always fits.
constexpr size_t kMaxLoginTextBytes = 127;
constexpr size_t kMaxHostBytes = 255;
constexpr size_t kMaxJobPathBytes = 1023;

// The first bytes of a UTF-8 text, never cutting a character in two.
std::string CutUtf8(const std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // text[end] is the first byte to be dropped. If it is a continuation byte (10xxxxxx), the cut
    // would fall inside a character, so it moves back. With a limit of 127 and a two-byte
    // character at 126 and 127, end becomes 126 and the whole character goes.
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

void CopyLoginText(char (&field)[128], const wxString& text)
{
    // Clearing the whole field terminates the text and leaves nothing behind of a longer one
    // stored before.
    std::memset(field, 0, sizeof(field));
    const std::string bytes = CutUtf8(TicketTextToBytes(text), kMaxLoginTextBytes);
    std::memcpy(field, bytes.data(), bytes.size());
}

int DefaultPort(int32_t serverKind)
{
    // Kind 1 has its own port; other values, unknown ones included, get the second.
    return serverKind == 1 ? kComPortRipServer : kComPortOwnServer;
}

wxString FormatIPv4(uint32_t address)
{
    // The highest byte comes first: 0x7F000001 becomes 127.0.0.1.
    return wxString::Format("%d.%d.%d.%d", static_cast<int>((address >> 24) & 0xFF),
        static_cast<int>((address >> 16) & 0xFF), static_cast<int>((address >> 8) & 0xFF),
        static_cast<int>(address & 0xFF));
}

// Printer and workflow tickets have a second ticket, with the fixed id 0 or 2, that receives a
// copy of written values. -1 means that the kind has no such mirror.
int MirrorTicketId(int kind)
{
    if (kind == kTicketKindPrinter)
        return 0;
    if (kind == kTicketKindWorkflow)
        return 2;
    return -1;
}

// callbackData is the wxArrayInt that GetTicketIds hands to the enumeration; it must outlive that
// call.
bool IsTicketIdCallback(void* callbackData, int32_t, int32_t ticketId)
{
    static_cast<wxArrayInt*>(callbackData)->Add(ticketId);
    return true;
}

extern "C" uint8_t CollectTicketId(void* callbackData, int32_t ignored, int32_t ticketId)
{
    return IsTicketIdCallback(callbackData, ignored, ticketId) ? 1 : 0;
}

// Has C linkage because its address is given to the library in RegisterNotificationCallback. It
// runs on the library's callback thread, so it must not touch windows or the manager's members.
extern "C" int32_t ClientNotificationCallback(
    int32_t source, int32_t kind, int32_t extra, int32_t ticketId, int32_t ticketKind, const NotificationItem* items)
{
    return ComGUIManager::NotificationCallback(source, kind, extra, ticketId, ticketKind, items);
}

// Not a range: 4098 and 4101 to 4103 are left out, so the list has to be compared entry by entry.
constexpr int kSpecialMediaTypes[] = { 999, 4096, 4097, 4099, 4100, 4104 };

// The library as ComGUIManager::LoadLibraryEarly left it for the next manager (GUI thread only).
struct EarlyLibrary {
    // Kept so that TakeEarlyLibrary hands the library over only for the same path; with another
    // path the constructor loads its own.
    wxString path;
    std::unique_ptr<wxDynamicLibrary> library;
};
EarlyLibrary g_earlyLibrary;

// Loads the library at `path`; its interface export, or null when the library or the export is missing.
ComGetInterfaceFunction LoadComLibrary(wxDynamicLibrary& library, const wxString& path)
{
    wxLogNull quiet; // a missing library is reported in our own log, once
    // wxDL_VERBATIM keeps wxWidgets from adding an extension to the name, and wxDL_NOW makes
    // unresolved symbols fail here instead of at a later call. HasSymbol looks for the export
    // without logging an error.
    if (!library.Load(path, wxDL_NOW | wxDL_VERBATIM | wxDL_QUIET) || !library.HasSymbol(kComGetInterfaceExport))
        return nullptr;
    return reinterpret_cast<ComGetInterfaceFunction>(library.GetSymbol(kComGetInterfaceExport));
}

// The early load of the library at `path`, when there is one (it is then no longer kept for another).
std::unique_ptr<wxDynamicLibrary> TakeEarlyLibrary(const wxString& path)
{
    if (!g_earlyLibrary.library || g_earlyLibrary.path != path)
        return nullptr;
    g_earlyLibrary.path.clear();
    // The move leaves the global pointer null, so ownership passes to a single caller.
    return std::move(g_earlyLibrary.library);
}

} // namespace

TicketFactory* GetTicketFactory()
{
    // Null until a manager has loaded its interface, and again once the manager that published the
    // factory is destroyed. Callers borrow the pointer.
    return g_ticketFactory.load();
}

int GetServerKind(const wxString& serverProduct)
{
    // An exact, case-sensitive comparison; each other product name gives kind 0, which also
    // decides the default port.
    return serverProduct == "QEL KV" ? 1 : 0;
}

ComGUIConnection::ComGUIConnection()
    : m_loginRecord(std::make_unique<ComGUILoginRecord>())
{
    // The clearing must come before the size is set, or it would wipe it. It also makes the text
    // fields empty strings and the client id 0.
    std::memset(m_loginRecord.get(), 0, sizeof(ComGUILoginRecord));
    m_loginRecord->size = sizeof(ComGUILoginRecord);
}

// ----- Construction and the library ------------------------------------------------------------------

ComGUIManager::ComGUIManager(CLogger* logger, void* /*owner*/)
    : m_logger(logger)
{
    // Comes first so that a manager whose library cannot be loaded still has an interface full of
    // null pointers, which the connection functions test for and answer with an error.
    SetUpSlots();
    const wxString path = GetLibraryPath();
    std::unique_ptr<wxDynamicLibrary> library = TakeEarlyLibrary(path);
    if (!library)
        library = std::make_unique<wxDynamicLibrary>();
    // An early library is already loaded and known to have the export, so just the symbol is
    // looked up again. A new library object is not loaded yet and goes through LoadComLibrary.
    const ComGetInterfaceFunction getInterface
        = library->IsLoaded() ? reinterpret_cast<ComGetInterfaceFunction>(library->GetSymbol(kComGetInterfaceExport))
                              : LoadComLibrary(*library, path);
    if (!getInterface) {
        LogError("ComGUIManager::ComGUIManager(): m_pComGUILibrary->IsLoaded() returned false\n");
        return;
    }
    // Kept only on success; on the failure path above the local pointer destroys the library
    // object and the member stays null.
    m_pComGUILibrary = std::move(library);
    LoadInterface(getInterface);
}

ComGUIManager::ComGUIManager(CLogger* logger, ComGetInterfaceFunction getInterface)
    : m_logger(logger)
{
    // With the export function passed in directly, no library is owned, and the destructor has
    // nothing to unload.
    SetUpSlots();
    if (!getInterface) {
        LogError("ComGUIManager::ComGUIManager(): m_pComGUILibrary->IsLoaded() returned false\n");
        return;
    }
    LoadInterface(getInterface);
}

ComGUIManager::~ComGUIManager()
{
    // Done before anything else is taken down, so that notifications no longer reach a handler
    // while the slots are logged out.
    ClearNotificationTarget();
    // The library's callback thread ends with the logout; a slot still logged in is logged out here so
    // that no thread of the library runs while it is unloaded.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (m_slots[slot].m_loggedIn)
            Logout(slot);
    }
    // Another manager may have published its own factory in the meantime; that one must stay.
    if (g_ticketFactory.load() == m_ticketFactory)
        g_ticketFactory.store(nullptr);
    m_ticketFactory = nullptr;
    // These pointers lead into the library's memory and would dangle after Unload, which is
    // therefore the last step.
    for (ComGUIConnection& connection : m_slots) {
        connection.m_loggedIn = false;
        connection.m_clientContainer = nullptr;
    }
    m_serverKind = kServerKindUnknown;
    std::memset(&m_pComGUIInterface, 0, sizeof(m_pComGUIInterface));
    if (m_pComGUILibrary)
        m_pComGUILibrary->Unload();
}

wxString ComGUIManager::GetLibraryPath()
{
    // PALINDO_COM_LIBRARY names the library's full path; tests and developers use it to run against a
    // library outside the executable's folder.
    wxString overridePath;
    // A variable that is set but empty counts as not set.
    if (wxGetEnv(kComLibraryEnvironmentVariable, &overridePath) && !overridePath.empty())
        return overridePath;
    const wxFileName executable(wxStandardPaths::Get().GetExecutablePath());
    return wxFileName(executable.GetPath(), kComLibraryFileName).GetFullPath();
}

void ComGUIManager::LoadLibraryEarly()
{
    const wxString path = GetLibraryPath();
    auto library = std::make_unique<wxDynamicLibrary>();
    const ComGetInterfaceFunction getInterface = LoadComLibrary(*library, path);
    // Nothing is kept or logged here; the constructor tries again later and reports the failure
    // then.
    if (!getInterface)
        return;
    // The record is thrown away: the manager asks again, and the library answers with the server it started now.
    ComGUIInterface record;
    std::memset(&record, 0, sizeof record);
    record.size = sizeof record;
    getInterface(&record);
    // Path and library are stored together, since TakeEarlyLibrary trusts the pair. A second early
    // load replaces the first.
    g_earlyLibrary.path = path;
    g_earlyLibrary.library = std::move(library);
}

void ComGUIManager::SetUpSlots()
{
    m_activeSlot = 0;
    m_serverKind = kServerKindUnknown;
    std::memset(&m_pComGUIInterface, 0, sizeof(m_pComGUIInterface));
    // Set after the clearing, which would otherwise reset it, and before getInterface receives the
    // record.
    m_pComGUIInterface.size = sizeof(ComGUIInterface);
}

void ComGUIManager::LoadInterface(ComGetInterfaceFunction getInterface)
{
    // Fills the function table in place. Entries may stay null, which is why callers test a
    // pointer before they use it.
    getInterface(&m_pComGUIInterface);
    m_ticketFactory = m_pComGUIInterface.pSTicketInstance;
    g_ticketFactory.store(m_ticketFactory);
    // This is logged but does not stop the manager: only the functions that create ticket objects,
    // such as RegisterNotificationCallback and the restore of a preset, need the factory, and they
    // check it themselves.
    if (!m_ticketFactory)
        LogError("ComGUIManager::ComGUIManager(): m_pComGUIInterface.pSTicketInstance is NULL\n");
}

void ComGUIManager::LogError(const wxString& message) const
{
    if (m_logger)
        m_logger->LogError(message);
}

ComGUIConnection* ComGUIManager::SlotFor(int slot)
{
    // A negative slot means the first one, while a slot past the end gives null: -1 leads to slot
    // 0 and kSlotCount to null.
    if (slot < 0)
        slot = 0;
    return slot < kSlotCount ? &m_slots[slot] : nullptr;
}

const ComGUIConnection* ComGUIManager::SlotFor(int slot) const
{
    if (slot < 0)
        slot = 0;
    return slot < kSlotCount ? &m_slots[slot] : nullptr;
}

const ComGUIConnection& ComGUIManager::GetConnection(int slot) const
{
    const ComGUIConnection* connection = SlotFor(slot);
    // A reference cannot be null, so a slot past the end shows the first connection instead.
    return connection ? *connection : m_slots[0];
}

// ----- Connection ------------------------------------------------------------------------------------

long ComGUIManager::IsAlive(const wxString& host, int port, int slot)
{
    ComGUIConnection* connection = SlotFor(slot);
    if (!connection)
        return kComErrorNotAlive;
    // The server kind is known only after an Initialize call. Before that, a port below 1 is
    // passed on unchanged.
    if (port < 1 && m_serverKind != kServerKindUnknown)
        port = DefaultPort(m_serverKind);
    std::string hostBytes = CutUtf8(TicketTextToBytes(host), kMaxHostBytes);
    // An empty host means the server name already stored in this slot by an earlier Initialize or
    // Login.
    if (hostBytes.empty())
        hostBytes = connection->m_loginRecord->serverName;
    const ComGUIInterface& api = m_pComGUIInterface;
    // 0 is the library's answer for a live server. Both steps must succeed: a server that answers
    // but has no address still counts as not alive.
    if (api.ComIsServerAlive && api.ComResolveHost && api.ComIsServerAlive(hostBytes.c_str(), port) == 0) {
        const uint32_t address = api.ComResolveHost(hostBytes.c_str(), port);
        if (address != 0) {
            CopyLoginText(connection->m_loginRecord->resolvedAddress, FormatIPv4(address));
            // Initialize, Login, Logout and SelectConnection refuse a slot without this flag, so
            // IsAlive has to come first.
            connection->m_resolved = true;
            return kComOk;
        }
    }
    // A failed check also ends the slot's logged-in state, so ticket calls on it are refused until
    // IsAlive and Login have succeeded again.
    connection->m_resolved = false;
    connection->m_loggedIn = false;
    return kComErrorNotAlive;
}

long ComGUIManager::Initialize(int serverKind, const wxString& user, const wxString& password, const wxString& server,
    int& productType, int port, int slot)
{
    // Remembered even when the call fails further down; IsAlive takes its default port from it.
    m_serverKind = serverKind;
    if (port <= 0)
        port = DefaultPort(serverKind);
    ComGUIConnection* connection = SlotFor(slot);
    if (!connection || !connection->m_resolved || !m_pComGUIInterface.ComInitialize)
        return kComErrorNotAlive;
    ComGUILoginRecord& record = *connection->m_loginRecord;
    CopyLoginText(record.userName, user);
    CopyLoginText(record.password, password);
    CopyLoginText(record.serverName, server);
    record.port = port;
    // fetch_add returns the old value, so two calls never send the same number, even from
    // different managers.
    record.initCounter = g_initializationCounter.fetch_add(1);
    record.clientId = kComLoginMarker;
    record.productType = productType;
    const long result = m_pComGUIInterface.ComInitialize(&record);
    m_initialized = result == 0;
    // productType goes both ways: the caller's wish goes in, and what the record holds after the
    // call comes back, also when the call failed.
    productType = record.productType;
    return result;
}

long ComGUIManager::Login(int serverKind, const wxString& user, const wxString& password, const wxString& server,
    int port, int slot, int productType)
{
    if (port < 1)
        port = DefaultPort(serverKind);
    ComGUIConnection* connection = SlotFor(slot);
    if (!connection || !connection->m_resolved || !m_pComGUIInterface.ComLogin)
        return kComErrorNotAlive;
    ComGUILoginRecord& record = *connection->m_loginRecord;
    // Empty arguments keep what Initialize or an earlier login stored in the record, so a repeated
    // login can leave them out. The port has no such rule and is always replaced.
    if (!user.empty())
        CopyLoginText(record.userName, user);
    if (!password.empty())
        CopyLoginText(record.password, password);
    if (!server.empty())
        CopyLoginText(record.serverName, server);
    record.port = port;
    // Zero or less keeps the product type already in the record.
    if (productType > 0)
        record.productType = productType;
    record.clientId = kComLoginMarker;
    const long result = m_pComGUIInterface.ComLogin(&record);
    if (result != 0) {
        LogError(
            wxString::Format("ComGUIManager::Login(): m_pComGUIInterface.ComLogin() returned error %ld\n", result));
        return result;
    }
    const int slotIndex = slot < 0 ? 0 : slot;
    connection->m_clientContainer = GetClientContainerFromServer(slotIndex);
    if (!connection->m_clientContainer) {
        LogError("ComGUIManager::Login(): GetClientContainerFromServer() returned NULL\n");
        return result;
    }
    // The name in the login record is the fallback; the server's own System/ServerName value
    // replaces it when it can be read.
    std::string reported = record.serverName;
    const char* text = nullptr;
    ClientContainer* container = connection->m_clientContainer;
    // Asks the container directly, because ReadValue works on the active slot and needs
    // m_loggedIn, and neither is set for this slot yet.
    if (container->getValue
        && container->getValue(
            container->user, kTicketKindSystem, 0, "System/ServerName", kTicketValueTypeString, &text, -1)
        && text)
        reported = text;
    const wxString name = TicketTextFromBytes(reported.c_str());
    if (IsDottedIPv4Address(name))
        connection->m_serverName = name;
    else
        connection->m_serverName = name.AfterLast('.');
    // Must be set before SelectConnection, which refuses a slot that is not logged in.
    connection->m_loggedIn = true;
    // Tests the full reported name, not the shortened m_serverName.
    connection->m_isLocal = name.Lower() == "localhost" || name == "127.0.0.1";
    SelectConnection(slotIndex);
    return kComOk;
}

long ComGUIManager::Logout(int slot)
{
    ComGUIConnection* connection = SlotFor(slot);
    if (!connection || !connection->m_resolved)
        return kComErrorNotAlive;
    if (!connection->m_loggedIn)
        return kComErrorNotLoggedIn;
    // The state is cleared before the library is asked, so the slot counts as logged out whatever
    // ComLogout returns. m_resolved stays set, and Login can follow without another IsAlive.
    connection->m_loggedIn = false;
    connection->m_isLocal = false;
    connection->m_clientContainer = nullptr;
    connection->m_notificationId = -1;
    if (!m_pComGUIInterface.ComLogout)
        return kComErrorNotAlive;
    return m_pComGUIInterface.ComLogout(connection->m_loginRecord->connectionHandle);
}

long ComGUIManager::SelectConnection(int slot)
{
    ComGUIConnection* connection = SlotFor(slot);
    if (!connection || !connection->m_resolved)
        return kComErrorNotAlive;
    if (!connection->m_loggedIn)
        return kComErrorNotLoggedIn;
    // From here on the ticket, command and job functions work on this slot. A refused selection
    // leaves the previous one active.
    m_activeSlot = slot < 0 ? 0 : slot;
    return kComOk;
}

ClientContainer* ComGUIManager::GetActiveClientContainer() const
{
    const ComGUIConnection& connection = m_slots[m_activeSlot];
    if (!connection.m_resolved || !connection.m_loggedIn)
        return nullptr;
    return connection.m_clientContainer;
}

ClientContainer* ComGUIManager::GetClientContainerFromServer(int slot)
{
    ComGUIConnection* connection = SlotFor(slot);
    // Asks for m_resolved only, not for m_loggedIn, because Login calls this before it marks the
    // slot as logged in. The result is returned, not stored.
    if (!connection || !connection->m_resolved)
        return nullptr;
    if (!m_pComGUIInterface.ComGetClientContainer) {
        LogError("ComGUIManager::GetClientContainerFromServer(): m_pComGUIInterface.ComGetClientContainer is NULL, "
                 "ComGUI has already been unloaded\n");
        return nullptr;
    }
    ClientContainer* container = m_pComGUIInterface.ComGetClientContainer(connection->m_loginRecord->connectionHandle);
    if (!container)
        LogError("ComGUIManager::GetClientContainerFromServer(): m_pComGUIInterface.GetClientContainer() returned "
                 "NULL\n");
    return container;
}

long ComGUIManager::GetClientId() const
{
    // Zero until Initialize or Login has filled in the slot's login record.
    return m_slots[m_activeSlot].m_loginRecord->clientId;
}

bool ComGUIManager::IsConnected() const
{
    return m_slots[m_activeSlot].m_loggedIn;
}

int32_t ComGUIManager::GetInitializationCounter()
{
    // This is the number the next Initialize will send, not the last one sent.
    return g_initializationCounter.load();
}

// ----- Notifications ---------------------------------------------------------------------------------

long ComGUIManager::RegisterNotificationCallback(wxEvtHandler* handler)
{
    TicketFactory* factory = m_ticketFactory;
    if (!factory || !factory->create || !factory->release)
        return kComErrorNotAlive;
    // The parameter object carries the callback and handler to the library and the notification id
    // back. It comes from the factory, so it has to be given back through the factory's release.
    TicketObject* parameters = factory->create(factory->user, nullptr);
    if (!handler) {
        if (parameters)
            factory->release(factory->user, &parameters);
        return kComErrorNoHandler;
    }
    // Set before the callback is registered, so that a notification arriving at once already finds
    // its target.
    NotificationHandOver::Get().SetTarget(handler);
    if (!parameters || !parameters->setValue)
        return kComErrorNotAlive;
    ComNotificationCallback callback = &ClientNotificationCallback;
    parameters->setValue(parameters->user, kParamNotificationCallback, kTicketValueTypePointer,
        reinterpret_cast<const void*>(callback), -1);
    parameters->setValue(parameters->user, kParamUser, kTicketValueTypePointer, handler, -1);
    ComGUIConnection& connection = m_slots[m_activeSlot];
    long result = kComErrorNotAlive;
    if (m_pComGUIInterface.ComSendCommand)
        result = m_pComGUIInterface.ComSendCommand(
            connection.m_loginRecord->connectionHandle, kCmdSetCallback, 0, parameters);
    if (result == 0) {
        // The id is read from the same object that went out with the command. A missing id becomes
        // -1; AddNotificationPaths later passes the stored value along.
        int32_t notificationId = -1;
        if (!parameters->getValue
            || !parameters->getValue(parameters->user, kParamNotificationId, kTicketValueTypeInt, &notificationId, -1))
            notificationId = -1;
        connection.m_notificationId = notificationId;
    }
    // Runs after success and failure alike, and only after the id has been read from the object.
    factory->release(factory->user, &parameters);
    return result;
}

void ComGUIManager::ClearNotificationTarget()
{
    NotificationHandOver::Get().ClearTarget();
}

wxEvtHandler* ComGUIManager::GetNotificationTarget()
{
    return NotificationHandOver::Get().Target();
}

long ComGUIManager::AddNotificationPaths(const wxArrayString& paths, int kind, int id)
{
    ClientContainer* container = ReadyContainer();
    if (!container)
        return kComErrorNotLoggedIn;
    if (!container->addNotificationPaths)
        return kComErrorNotAlive;
    // The texts are completed before their addresses are taken: a vector that still grows could
    // move its strings and leave the pointers dangling. Both lists stay alive until the call
    // returns.
    std::vector<std::string> texts;
    texts.reserve(paths.size());
    for (const wxString& path : paths)
        texts.push_back(TicketTextToBytes(path));
    std::vector<const char*> list;
    for (const std::string& text : texts)
        list.push_back(text.c_str());
    // No count is passed, so a null pointer marks the end: three paths make four entries.
    list.push_back(nullptr);
    return container->addNotificationPaths(
        container->user, kind, id, m_slots[m_activeSlot].m_notificationId, 1, list.data());
}

int32_t ComGUIManager::NotificationCallback(
    int32_t source, int32_t kind, int32_t extra, int32_t ticketId, int32_t ticketKind, const NotificationItem* items)
{
    // Runs on the library's thread and does no more than hand the notification over; the rest
    // happens elsewhere.
    NotificationHandOver::Get().Add(source, kind, extra, ticketId, ticketKind, items);
    return 0;
}

// ----- Commands and job transfer ---------------------------------------------------------------------

long ComGUIManager::SendCommand(const char* name, long size, void* data)
{
    const ComGUIConnection& connection = m_slots[m_activeSlot];
    if (!connection.m_resolved || !m_pComGUIInterface.ComSendCommand)
        return kComErrorNotAlive;
    if (!connection.m_loggedIn)
        return kComErrorNotLoggedIn;
    if (!name)
        return kComErrorBadArgument;
    // For these two commands data is a NUL-terminated text, and the caller's size is replaced by
    // its length without the NUL: "/tmp" gives 4, null gives 0.
    if (std::strcmp(name, kCmdSetPreviewFolder) == 0 || std::strcmp(name, kCmdSetThumbnailFolder) == 0)
        size = data ? static_cast<long>(std::strlen(static_cast<const char*>(data))) : 0;
    return m_pComGUIInterface.ComSendCommand(
        connection.m_loginRecord->connectionHandle, name, static_cast<int32_t>(size), data);
}

long ComGUIManager::SendJob(const SendJobInfo& info, const wxString& path, const wxString& name)
{
    const ComGUIConnection& connection = m_slots[m_activeSlot];
    if (!connection.m_resolved || !m_pComGUIInterface.ComSendJob)
        return kComErrorNotAlive;
    if (!connection.m_loggedIn)
        return kComErrorNotLoggedIn;
    // Named strings, not temporaries, keep the bytes alive for the call. Texts above 1023 bytes
    // are shortened at a character boundary.
    const std::string pathBytes = CutUtf8(TicketTextToBytes(path), kMaxJobPathBytes);
    const std::string nameBytes = CutUtf8(TicketTextToBytes(name), kMaxJobPathBytes);
    return m_pComGUIInterface.ComSendJob(
        connection.m_loginRecord->connectionHandle, &info, pathBytes.c_str(), nameBytes.c_str());
}

bool ComGUIManager::IsDottedIPv4Address(const wxString& text)
{
    if (text.length() < 7 || text.Freq('.') < 3)
        return false;
    // The '\0' switches off wxSplit's escape character, so a backslash stays in its token and
    // fails the digit test.
    const wxArrayString tokens = wxSplit(text, '.', '\0');
    for (const wxString& token : tokens) {
        size_t start = 0;
        if (!token.empty() && (token[0] == '+' || token[0] == '-'))
            start = 1;
        for (size_t i = start; i < token.length(); ++i) {
            if (token[i] < '0' || token[i] > '9')
                return false;
        }
    }
    return true;
}

// ----- Ticket values ---------------------------------------------------------------------------------

ClientContainer* ComGUIManager::ReadyContainer() const
{
    // The common gate of the ticket functions: null means that the active slot has no login, and
    // they turn that into their default value, false or an error code.
    const ComGUIConnection& connection = m_slots[m_activeSlot];
    if (!connection.m_loggedIn)
        return nullptr;
    return connection.m_clientContainer;
}

// out must fit the type: an int32_t for int and count, a double for double, a const char* for
// string. An index of -1 addresses the value itself rather than a numbered element.
bool ComGUIManager::ReadValue(int kind, int id, const char* path, int type, void* out, int index)
{
    ClientContainer* container = ReadyContainer();
    if (!container || !container->getValue || !path)
        return false;
    return container->getValue(container->user, kind, id, path, type, out, index) != 0;
}

const char* ComGUIManager::ReadText(int kind, int id, const char* path, int index, bool& present)
{
    // The text is the library's own and is not freed here; callers convert it at once. present is
    // reported separately because a value can exist while its text pointer is null.
    const char* text = nullptr;
    present = ReadValue(kind, id, path, kTicketValueTypeString, &text, index);
    return present ? text : nullptr;
}

bool ComGUIManager::WriteValue(int kind, int id, const char* path, int type, const void* data, int index, int propagate)
{
    ClientContainer* container = ReadyContainer();
    if (!container || !container->setValue || !path)
        return false;
    if (!container->setValue(container->user, kind, id, path, type, data, index))
        return false;
    // With propagate 1, a write to workflow ticket 5 is repeated on workflow ticket 2. If the
    // second write fails, the result is false although the first one stays in place.
    const int mirror = MirrorTicketId(kind);
    if (propagate != 1 || mirror < 0)
        return true;
    return container->setValue(container->user, kind, mirror, path, type, data, index) != 0;
}

bool ComGUIManager::GetTicketBool(int kind, int id, const char* path, bool defaultValue)
{
    int32_t value = 0;
    // Bools are stored as ints, and a number other than 0 is true. The default applies when the
    // value cannot be read, not when it is 0.
    return ReadValue(kind, id, path, kTicketValueTypeInt, &value, -1) ? value != 0 : defaultValue;
}

int ComGUIManager::GetTicketInt(int kind, int id, const char* path, int defaultValue)
{
    int32_t value = 0;
    return ReadValue(kind, id, path, kTicketValueTypeInt, &value, -1) ? value : defaultValue;
}

double ComGUIManager::GetTicketDouble(int kind, int id, const char* path, double defaultValue)
{
    double value = 0.0;
    return ReadValue(kind, id, path, kTicketValueTypeDouble, &value, -1) ? value : defaultValue;
}

wxString ComGUIManager::GetTicketString(int kind, int id, const char* path, const wxString& defaultValue)
{
    bool present = false;
    const char* text = ReadText(kind, id, path, -1, present);
    // The default replaces a missing value only. A value that is present with a null text is still
    // converted here, while GetTicketStringChecked gives the default for it.
    if (!present)
        return defaultValue;
    return TicketTextFromBytes(text);
}

wxString ComGUIManager::GetTicketStringAnsi(int kind, int id, const char* path, const wxString& defaultValue)
{
    bool present = false;
    const char* text = ReadText(kind, id, path, -1, present);
    if (!present)
        return defaultValue;
    // For values stored in the local 8-bit encoding: they are turned into UTF-8 first and then
    // converted like the others.
    return TicketTextFromBytes(AnsiToUtf8(text).c_str());
}

wxString ComGUIManager::GetTicketStringChecked(int kind, int id, const char* path, const wxString& defaultValue)
{
    bool present = false;
    const char* text = ReadText(kind, id, path, -1, present);
    if (!present || !text)
        return defaultValue;
    return TicketTextFromBytes(text);
}

int ComGUIManager::GetTicketArrayCount(int kind, int id, const char* path)
{
    int32_t count = 0;
    // A missing array and a failed read both count as 0 elements.
    return ReadValue(kind, id, path, kTicketValueTypeCount, &count, -1) ? count : 0;
}

bool ComGUIManager::ReadTicketValues(int kind, int id, TicketReadBatch& batch)
{
    TicketValueDescriptor* list = batch.PrepareDescriptors();
    ClientContainer* container = ReadyContainer();
    if (!container)
        return false;
    // One call for the whole list is preferred. Its return value is not used, as the outcome of
    // each value is in its descriptor, where Take picks it up.
    if (container->readValues) {
        container->readValues(container->user, kind, id, list);
        for (size_t i = 0; i < batch.Size(); ++i)
            batch.Take(i);
        return true;
    }
    if (!container->getValue)
        return false;
    // Without readValues the values are fetched one at a time, and status is filled in here so
    // that Take finds the same layout. The returned true means the batch was carried out, not that
    // each value was found.
    for (size_t i = 0; i < batch.Size(); ++i) {
        TicketValueDescriptor& d = list[i];
        d.status = container->getValue(container->user, kind, id, d.path, static_cast<int32_t>(d.type), d.value,
                       static_cast<int32_t>(d.index))
            != 0;
        batch.Take(i);
    }
    return true;
}

bool ComGUIManager::GetTicketBoolAt(int kind, int id, int index, const char* path, bool defaultValue)
{
    int32_t value = 0;
    // The At functions differ from the ones above only in passing an element index instead of -1.
    return ReadValue(kind, id, path, kTicketValueTypeInt, &value, index) ? value != 0 : defaultValue;
}

int ComGUIManager::GetTicketIntAt(int kind, int id, int index, const char* path, int defaultValue)
{
    int32_t value = 0;
    return ReadValue(kind, id, path, kTicketValueTypeInt, &value, index) ? value : defaultValue;
}

double ComGUIManager::GetTicketDoubleAt(int kind, int id, int index, const char* path, double defaultValue)
{
    double value = 0.0;
    return ReadValue(kind, id, path, kTicketValueTypeDouble, &value, index) ? value : defaultValue;
}

wxString ComGUIManager::GetTicketStringUtf8At(
    int kind, int id, int index, const char* path, const wxString& defaultValue)
{
    bool present = false;
    const char* text = ReadText(kind, id, path, index, present);
    if (!present)
        return defaultValue;
    return TicketTextFromBytes(text);
}

wxString ComGUIManager::GetTicketStringAnsiAt(
    int kind, int id, int index, const char* path, const wxString& defaultValue)
{
    bool present = false;
    const char* text = ReadText(kind, id, path, index, present);
    if (!present)
        return defaultValue;
    return TicketTextFromBytes(AnsiToUtf8(text).c_str());
}

wxString ComGUIManager::GetTicketStringAt(int kind, int id, int index, const char* path, const wxString& defaultValue)
{
    bool present = false;
    const char* text = ReadText(kind, id, path, index, present);
    // Unlike the two functions above, this one also gives the default when the value exists
    // without a text.
    if (!present || !text)
        return defaultValue;
    return TicketTextFromBytes(text);
}

bool ComGUIManager::SetTicketBool(int kind, int id, const char* path, bool value, int index, int propagate)
{
    // The library receives an address, so the bool needs a 32-bit variable of its own, matching
    // what GetTicketBool reads.
    const int32_t number = value ? 1 : 0;
    return WriteValue(kind, id, path, kTicketValueTypeInt, &number, index, propagate);
}

bool ComGUIManager::SetTicketInt(int kind, int id, const char* path, int value, int index, int propagate)
{
    const int32_t number = value;
    return WriteValue(kind, id, path, kTicketValueTypeInt, &number, index, propagate);
}

bool ComGUIManager::SetTicketDouble(int kind, int id, const char* path, double value, int index, int propagate)
{
    return WriteValue(kind, id, path, kTicketValueTypeDouble, &value, index, propagate);
}

bool ComGUIManager::SetTicketString(int kind, int id, const char* path, const wxString& value, int index, int propagate)
{
    // Must live until WriteValue returns, because a propagated write uses the same pointer a
    // second time.
    const std::string bytes = TicketTextToBytes(value);
    return WriteValue(kind, id, path, kTicketValueTypeString, bytes.c_str(), index, propagate);
}

bool ComGUIManager::RemoveTicketValue(int kind, int id, const char* path, int index)
{
    // Writing the type "none" with no data removes the value. Propagate is 0, so a mirror ticket
    // keeps its copy unless the caller removes that as well, as WriteArray does.
    return WriteValue(kind, id, path, kTicketValueTypeNone, nullptr, index, 0);
}

bool ComGUIManager::HasTicketValue(int kind, int id, const char* path, int index)
{
    // The type "none" transfers no data, so a null target is fine and only the presence is
    // reported.
    return ReadValue(kind, id, path, kTicketValueTypeNone, nullptr, index);
}

// ----- Whole arrays ----------------------------------------------------------------------------------

template <typename T>
bool ComGUIManager::ReadArray(int kind, int id, const char* path, int type, std::vector<T>& values)
{
    return ReadTicketArray<T>(ReadyContainer(), kind, id, path, type, values);
}

bool ComGUIManager::GetTicketIntArray(int kind, int id, const char* path, wxArrayInt& values)
{
    // Read into a list of its own first, so that a failed read leaves the caller's values as they
    // were.
    std::vector<int32_t> read;
    if (!ReadArray(kind, id, path, kTicketValueTypeInt, read))
        return false;
    values.clear();
    for (int32_t value : read)
        values.Add(value);
    return true;
}

bool ComGUIManager::GetTicketDoubleVector(int kind, int id, const char* path, std::vector<double>& values)
{
    return ReadArray(kind, id, path, kTicketValueTypeDouble, values);
}

bool ComGUIManager::GetTicketDoubleArray(int kind, int id, const char* path, wxArrayDouble& values)
{
    std::vector<double> read;
    if (!GetTicketDoubleVector(kind, id, path, read))
        return false;
    values.clear();
    for (double value : read)
        values.Add(value);
    return true;
}

bool ComGUIManager::GetTicketStringArray(int kind, int id, const char* path, wxArrayString& values)
{
    // Holds pointers to the library's texts, not copies, so they are converted right away.
    // AnsiToUtf8 is the counterpart of WideToAnsi in SetTicketStringArray.
    std::vector<const char*> read;
    if (!ReadArray(kind, id, path, kTicketValueTypeString, read))
        return false;
    values.clear();
    for (const char* text : read)
        values.Add(TicketTextFromBytes(AnsiToUtf8(text).c_str()));
    return true;
}

bool ComGUIManager::WriteDescriptors(int kind, int id, std::vector<TicketValueDescriptor>& descriptors)
{
    ClientContainer* container = ReadyContainer();
    if (!container || !container->writeValues)
        return false;
    // An empty descriptor ends the list for the library. It is removed again after the call, since
    // its status of 0 would look like a refused element in the loop below.
    descriptors.push_back(TicketValueDescriptor {});
    const bool carriedOut = container->writeValues(container->user, kind, id, descriptors.data()) != 0;
    descriptors.pop_back();
    if (!carriedOut)
        return false;
    // The call as a whole can succeed while single elements are refused. A false result can
    // therefore mean that part of the array has been written.
    for (const TicketValueDescriptor& d : descriptors) {
        if (d.status == 0)
            return false;
    }
    return true;
}

bool ComGUIManager::WriteArray(int kind, int id, const char* path, int type, const std::vector<const void*>& elements)
{
    if (!ReadyContainer() || !path)
        return false;
    const int mirror = MirrorTicketId(kind);
    // An empty array is stored by removing the value, on the mirror ticket too. The removals are
    // not checked, so clearing an array that was never there also succeeds.
    if (elements.empty()) {
        RemoveTicketValue(kind, id, path, -1);
        if (mirror >= 0)
            RemoveTicketValue(kind, mirror, path, -1);
        return true;
    }
    auto buildDescriptors = [&]() {
        std::vector<TicketValueDescriptor> descriptors;
        descriptors.reserve(elements.size() + 1);
        for (size_t i = 0; i < elements.size(); ++i) {
            TicketValueDescriptor d {};
            d.path = path;
            d.type = type;
            // The cast is needed because the same descriptor type also serves reads, where value
            // is the target.
            d.value = const_cast<void*>(elements[i]);
            // The first element goes out with index -1 instead of 0: three elements get -1, 1 and
            // 2.
            d.index = i == 0 ? -1 : static_cast<intptr_t>(i);
            descriptors.push_back(d);
        }
        return descriptors;
    };
    std::vector<TicketValueDescriptor> first = buildDescriptors();
    if (!WriteDescriptors(kind, id, first))
        return false;
    if (mirror < 0)
        return true;
    // Built afresh because the first list already carries the statuses of the first write; reused,
    // they could make an element refused by the mirror look written. Arrays have no propagate
    // flag, so a kind with a mirror is written twice each time.
    std::vector<TicketValueDescriptor> mirrored = buildDescriptors();
    return WriteDescriptors(kind, mirror, mirrored);
}

bool ComGUIManager::SetTicketIntArray(int kind, int id, const char* path, const wxArrayInt& values)
{
    // The elements below point into this copy, so it must not change size before WriteArray
    // returns.
    std::vector<int32_t> numbers(values.begin(), values.end());
    std::vector<const void*> elements;
    for (const int32_t& number : numbers)
        elements.push_back(&number);
    return WriteArray(kind, id, path, kTicketValueTypeInt, elements);
}

bool ComGUIManager::SetTicketDoubleVector(int kind, int id, const char* path, const std::vector<double>& values)
{
    std::vector<const void*> elements;
    for (const double& number : values)
        elements.push_back(&number);
    return WriteArray(kind, id, path, kTicketValueTypeDouble, elements);
}

bool ComGUIManager::SetTicketStringArray(int kind, int id, const char* path, const wxArrayString& values)
{
    std::vector<std::string> texts;
    texts.reserve(values.size());
    // WideToAnsi is used here, whereas single strings go through TicketTextToBytes; the array
    // getter expects this encoding.
    for (const wxString& value : values)
        texts.push_back(WideToAnsi(value));
    std::vector<const void*> elements;
    for (const std::string& text : texts)
        elements.push_back(text.c_str());
    return WriteArray(kind, id, path, kTicketValueTypeString, elements);
}

// ----- Tickets ---------------------------------------------------------------------------------------

long ComGUIManager::QueryTicketIds(int kind, int mode, const void* filter, int32_t& size, void* buffer)
{
    const ComGUIConnection& connection = m_slots[m_activeSlot];
    if (!connection.m_resolved || !m_pComGUIInterface.ComQueryTicketIds)
        return kComErrorNotAlive;
    if (!connection.m_loggedIn)
        return kComErrorNotLoggedIn;
    // size is passed by address, so the library can change the caller's variable. The buffer
    // belongs to the caller.
    return m_pComGUIInterface.ComQueryTicketIds(
        connection.m_loginRecord->connectionHandle, kind, mode, filter, &size, buffer);
}

long ComGUIManager::GetTicketIds(int kind, wxArrayInt& ids)
{
    ClientContainer* container = ReadyContainer();
    if (!container)
        return kComErrorNotLoggedIn;
    // Cleared only after the login check: without a login the caller's list keeps its content. A
    // kind out of range, or a container that cannot enumerate, gives an empty list and still
    // kComOk.
    ids.clear();
    if (kind < 0 || kind > kTicketKindLimit || !container->enumerateTickets)
        return kComOk;
    container->enumerateTickets(container->user, &CollectTicketId, &ids, kind);
    return kComOk;
}

TicketObject* ComGUIManager::GetTicketObject(int kind, int id, int flags)
{
    ClientContainer* container = ReadyContainer();
    if (!container)
        return nullptr;
    TicketObject* object = nullptr;
    // The object attribute is asked first; the search is the second choice, and flags matter only
    // there. The object is not created here, so callers must not treat it as their own.
    if (container->attribute && container->attribute(container->user, kind, id, kTicketAttrObject, &object) && object)
        return object;
    if (!container->findTicketObject)
        return nullptr;
    return container->findTicketObject(container->user, kind, id, flags);
}

bool ComGUIManager::IsTicketLoaded(int kind, int id)
{
    ClientContainer* container = ReadyContainer();
    if (!container || !container->attribute)
        return false;
    return container->attribute(container->user, kind, id, kTicketAttrLoaded, nullptr) != 0;
}

int ComGUIManager::CreateTicket(int kind)
{
    ClientContainer* container = ReadyContainer();
    if (!container || !container->attribute)
        return -1;
    // The id kTicketIdNew stands in for a real one, and the library writes the new ticket's id
    // into newId. -1 tells the caller that nothing was created.
    int32_t newId = -1;
    if (!container->attribute(container->user, kind, kTicketIdNew, kTicketAttrNewId, &newId))
        return -1;
    return newId;
}

bool ComGUIManager::DeleteTicket(int kind, int id)
{
    ClientContainer* container = ReadyContainer();
    if (!container || !container->attribute)
        return false;
    return container->attribute(container->user, kind, id, kTicketAttrDelete, nullptr) != 0;
}

// ----- Job and preset helpers ------------------------------------------------------------------------

bool ComGUIManager::SetJobChain(int jobId, const std::vector<std::pair<const char*, int>>& chain)
{
    // Every write of the chain must land, and the parent's too: a half-done reset would leave the job
    // looking processed while the server starts over.
    bool chainDone = true;
    for (const auto& [path, value] : chain) {
        // Values are written in the order given, and the first failure ends the chain, so later
        // entries are not written after a gap.
        if (!SetTicketInt(kTicketKindJob, jobId, path, value, -1, 0)) {
            chainDone = false;
            break;
        }
    }
    // Handled even when the chain broke off. -1 stands for no parent, and also for a parent id
    // that could not be read; then there is nothing more to write.
    const int parentId = GetTicketInt(kTicketKindJob, jobId, "General/ParentID", -1);
    bool parentDone = true;
    if (parentId != -1)
        parentDone = SetTicketInt(kTicketKindJob, parentId, "Job/Identification/Ripped", 0, -1, 0);
    return chainDone && parentDone;
}

bool ComGUIManager::MarkJobForReset(int jobId)
{
    // The Reset flag is written first and Ripped last; a failure on the way leaves the later
    // values untouched.
    return SetJobChain(jobId,
        { { "Job/Identification/Reset", 1 }, { "Job/Identification/Status", 2 }, { "Job/Identification/Ripped", 0 } });
}

bool ComGUIManager::MarkJobForPreview(int jobId)
{
    // In contrast to MarkJobForReset, the Reset flag is taken back and Previewed is cleared before
    // the status changes.
    return SetJobChain(jobId,
        { { "Job/Identification/Reset", 0 }, { "Job/Identification/Previewed", 0 },
            { "Job/Identification/Status", JobStatus::Loading194 }, { "Job/Identification/Ripped", 0 } });
}

bool ComGUIManager::ClearJobRipped(int jobId)
{
    return SetJobChain(jobId, { { "Job/Identification/Ripped", 0 } });
}

bool ComGUIManager::IsSpecialMediaType(int kind, int id)
{
    // The default 0 is not in the list, so a ticket without a media type counts as ordinary.
    return IsSpecialMediaTypeId(GetTicketInt(kind, id, "Output/Prn/Media/Spec/TypeID", 0));
}

bool ComGUIManager::IsSpecialMediaTypeId(int type)
{
    for (int special : kSpecialMediaTypes) {
        if (type == special)
            return true;
    }
    return false;
}

bool ComGUIManager::BackupOrRestorePresetTicket(
    bool restore, int kind, int number, wxString& fileName, const char* const* paths)
{
    ClientContainer* container = ReadyContainer();
    if (!container)
        return false;
    wxString prefix;
    switch (kind) {
    case kTicketKindSystem:
        prefix = "SYS_";
        break;
    case kTicketKindWorkflow:
        prefix = "WRK_";
        break;
    case kTicketKindPrinter:
        prefix = "PRN_";
        break;
    case kTicketKindPrinterModel: {
        prefix = "QOS_";
        // The caller's number is ignored for this kind. Workflow ticket 1 names the connected
        // printer (1 if missing), and that printer's model (0 if missing) becomes the number in
        // the file name.
        const int printer = GetTicketInt(kTicketKindWorkflow, 1, "Workflow/ConnectedPrinter/ID", 1);
        number = GetTicketInt(kTicketKindPrinter, printer, "Output/Prn/Printer/Model", 0);
        break;
    }
    default:
        break;
    }
    // The number is padded to four digits: printer 7 gives PRN_0007.xml. Kinds without a case
    // above get no prefix.
    const wxString name = prefix + wxString::Format("%04d", number) + ".xml";
    fileName = name;
    const wxString folder = GetTicketsFolder();
    // The ticket's file must exist for a restore as well as for a backup; printer models are
    // exempt from this check. fileName has already been set when this fails.
    if (kind != kTicketKindPrinterModel && !wxFileExists(folder + name))
        return false;
    if (!restore) {
        // The backup sits beside the original with a leading underscore, and an older backup is
        // overwritten. On success fileName names the copy, such as _PRN_0007.xml.
        if (!wxCopyFile(folder + name, folder + "_" + name, true))
            return false;
        fileName = "_" + name;
        return true;
    }
    TicketFactory* factory = m_ticketFactory;
    if (!factory || !factory->create || !factory->release)
        return false;
    // A restore does not copy the file back. The backup is loaded into a temporary ticket object,
    // which the container then applies to the ticket, with paths handed on to it.
    const std::string path = TicketTextToBytes(folder + "_" + name);
    TicketObject* object = factory->create(factory->user, path.c_str());
    if (!object)
        return false;
    const int32_t code = container->ApplyTicket(kind, number, object, paths);
    // Released before the result is judged, so the temporary object is given back on failure too;
    // a code of 0 is success.
    factory->release(factory->user, &object);
    return code == 0;
}
