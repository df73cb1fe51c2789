// The records and entry points shared by the client and the communication library (libPalindo.so):
// everything that crosses the boundary between the two is laid out here and nowhere else.
#pragma once

// ---------------------------------------------------------------------------------------------------
// Contract for the library side
//
// Loading
// - The client loads the library at run time (file name kComLibraryFileName beside the executable, or the
//   path in the environment variable PALINDO_COM_LIBRARY) and calls the export "ComGetInterface" once with
//   a zeroed ComGUIInterface whose size slot holds sizeof(ComGUIInterface). The library fills the entry
//   slots and pSTicketInstance and returns 0. Every pointer it hands out stays valid until the library
//   is unloaded; the client never unloads it while a connection is logged in.
//
// Record layouts
// - Records without pointers (ComGUILoginRecord, RemoteCommandBlock, SendJobInfo) are byte-exact wire
//   records of 32-bit words in the machine's byte order.
// - Records that hold pointers (ComGUIInterface, ClientContainer, TicketFactory, TicketObject,
//   TicketValueDescriptor, NotificationItem) were once records of 32-bit words. Each word is now one
//   pointer-sized slot; slot index = the word's old byte offset / 4. Integer slots are intptr_t. A size
//   slot holds the record's real size in bytes. Slots marked reserved are null/zero.
// - ClientContainer, TicketFactory and TicketObject carry a user-data slot whose value is passed as the
//   first argument of each of their entries. The factory's create entry took the user-data word's
//   offset in the old layout, so the factory's user data has a slot of its own (slot 4).
//
// Threads
// - Every entry of every record is called on the client's GUI thread only, one call at a time.
// - The notification callback (ComNotificationCallback, registered by "local.set.callback") is called on
//   a thread of the library's own, never on the caller's stack of a client entry call and never
//   concurrently with itself. ComLogout of the registered connection, and unloading the library, must not
//   return before that thread has been joined: no callback runs, or starts, after ComLogout returned.
// - The callback only queues; it returns 0 and never calls back into the library.
//
// Memory
// - The client owns every record it passes in (login record, command blocks, SendJobInfo, descriptor
//   lists, path lists, texts). The library keeps no pointer to them after the call returns, except the
//   callback function pointer and the pUser pointer of "local.set.callback".
// - Ticket objects from TicketFactory::create belong to the client and are freed with
//   TicketFactory::release (which also nulls the client's pointer). Ticket objects returned by attribute
//   kTicketAttrObject or by ClientContainer::findTicketObject belong to the library: the client never
//   releases them and uses them only until its next call into the container.
// - A text returned by a get-value entry (type 4: a pointer to the library's NUL-terminated text), the
//   text pointers written into read descriptors, and type-5 byte blocks stay valid until the client's
//   next call into the same container or ticket object.
// - A ClientContainer stays valid from ComGetClientContainer until ComLogout of its connection.
// - Speed: a change set asks kTicketAttrObject once per element-written path and once per ticket at
//   commit; a job ticket holds thousands of values, so handing out the object should not copy the whole
//   ticket on every call (the client commits an 8,000-value ticket with 10 changes in under 5 ms).
//
// Values
// - Value types: kTicketValueType*. Strings are 8-bit, NUL-terminated; the library stores their bytes as
//   they come (the client sends UTF-8, invalid sequences included) and must not interpret them.
// - set value: type 1 passes the pointer itself as the data argument; type 2 a pointer to an int32_t;
//   type 3 a pointer to a double; type 4 the text itself; type 5 a pointer to a TicketByteBlock;
//   type 0 with null data removes the value (index -1: the whole value, index k: element k).
//   Index -1 replaces a whole value (an array shrinks to one element); index k >= 0 sets element k.
//   Removing element k leaves a hole; trailing holes are dropped, so removing the last elements from
//   the top down shortens the array (an array without elements is removed).
// - get value: out points to void* (type 1), int32_t (type 2 and 6), double (type 3), const char* (type 4),
//   const TicketByteBlock* (type 5); type 0 with a null out pointer only tests existence.
// - Value descriptors: for reads, value points to the destination as for get value; for writes, as for
//   set value (type 4: the text itself). The library sets status to non-zero for each delivered or
//   stored entry and to 0 otherwise. A list ends with a descriptor whose path is null.
// - Enumeration of a ticket object reports values in ascending bytewise (unsigned char) order of their
//   paths and, within one array, ascending index. A plain value is reported with index 0, array
//   elements with 0..n-1. The client passes an empty start path (report from the first value on) and
//   the limit kTicketEnumerationLimit, which is the longest path in bytes the library reports; longer
//   paths do not occur. A callback returning false ends the enumeration.
// - TicketObject::copyFrom copies each listed path's whole value (every element of an array) and
//   replaces that path's value in the target; a path the source lacks is left as it is in the target
//   (after replace 1 it is absent). A null source copies nothing (with replace 1: the target is empty).
// - Path lists: null-terminated arrays of const char*; a text ending in "*" stands for every path that
//   begins with the text before the "*".
//
// Notifications
// - NotificationItem lists end with an item whose path is null. All elements of one array value that
//   changed are consecutive items sharing ONE path pointer (the same address); separate values use
//   separate pointers even when their texts are equal. Items and everything they point to are valid
//   only during the callback.
// - Every change of a ticket (the client's own writes included) is reported with kind
//   kNotifyValuesChanged. Kinds 4 and 5 come with a null item list or a list whose first item the
//   client reads (a type-4 item's value text, else its path); the constants below say when they come.
// ---------------------------------------------------------------------------------------------------

#include <cstddef>
#include <cstdint>
#include <vector>

// ----- Names ----------------------------------------------------------------------------------------

// The library's file name; looked up beside the executable.
inline constexpr const char kComLibraryFileName[] = "libPalindo.so";
// Environment variable naming the library's full path; overrides the look-up beside the executable
// (tests load the library from the build tree this way).
inline constexpr const char kComLibraryEnvironmentVariable[] = "PALINDO_COM_LIBRARY";
// The one export of the library.
inline constexpr const char kComGetInterfaceExport[] = "ComGetInterface";

// ----- Codes -----------------------------------------------------------------------------------------

enum ComResultCode : int32_t {
    kComOk = 0,
    kComErrorNoHandler = -2000, // no notification handler given
    kComErrorBadArgument = -2001, // a null or malformed argument (library)
    kComErrorNotAlive = -2005, // slot out of range, not resolved, or server not answering
    kComErrorUnknownCommand = -2010, // command name the library does not know (library)
    kComErrorNotLoggedIn = -2015, // slot or connection handle not logged in
    kComErrorBadBlock = -2020, // command block with a wrong magic or size (library)
    kComErrorFile = -2030, // a file could not be read, copied or written (library)
    kComErrorNoTicket = -2040, // the ticket addressed does not exist (library)
    kComErrorTicketIdentity = -2045, // the write would give the ticket another General/ID (library)
};

// Default ports: the program's own server kind and the RIP-server kind.
inline constexpr int32_t kComPortOwnServer = 50205;
inline constexpr int32_t kComPortRipServer = 50005;

// The first value of the process-wide initialisation counter written to ComGUILoginRecord::initCounter.
inline constexpr int32_t kComInitCounterStart = 50206;

// Written by the client into ComGUILoginRecord::clientId before each ComInitialize and ComLogin; the
// library refuses a record without it (kComErrorBadArgument) and replaces it with the client id.
inline constexpr int32_t kComLoginMarker = 0x51454C4D;

// ----- Ticket kinds, value types, attributes ---------------------------------------------------------

enum TicketKind : int32_t {
    kTicketKindSystem = 0,
    kTicketKindWorkflow = 2,
    kTicketKindJob = 3,
    kTicketKindPrinterModelInfo = 5,
    kTicketKindPort = 6,
    kTicketKindPrinter = 7,
    kTicketKindMediaType = 10,
    kTicketKindPrinterModel = 11,
    kTicketKindColourAdjustPreset = 16,
    kTicketKindColourManagementPreset = 18,
    kTicketKindPageLayoutPreset = 22,
    kTicketKindCollectionPreset = 23,
    kTicketKindVerificationPreset = 27,
};
// Ticket kinds 0..49 and ids 0..16777215 address tickets; kinds from 50 up are never enumerated.
inline constexpr int32_t kTicketKindLimit = 49;
inline constexpr int32_t kTicketIdLimit = 16777215;
inline constexpr bool IsTicketKind(int32_t kind)
{
    return kind >= 0 && kind <= kTicketKindLimit;
}
// The id under which attribute kTicketAttrNewId is asked for a new ticket of a kind.
inline constexpr int32_t kTicketIdNew = -4;

enum TicketValueType : int32_t {
    kTicketValueTypeNone = 0, // existence test; a write with null data removes
    kTicketValueTypePointer = 1, // command parameters
    kTicketValueTypeInt = 2, // int32_t, bools 0 or 1
    kTicketValueTypeDouble = 3, // double
    kTicketValueTypeString = 4, // 8-bit NUL-terminated text
    kTicketValueTypeBytes = 5, // TicketByteBlock
    kTicketValueTypeCount = 6, // element count of an array value (read only)
};

// Codes of ClientContainer::attribute.
enum TicketAttribute : int32_t {
    kTicketAttrLoaded = 101, // the ticket exists and is loaded; out pointer null
    kTicketAttrObject = 102, // out: TicketObject** (library-owned object of the address)
    kTicketAttrNewId = 104, // asked with id kTicketIdNew; out: int32_t* id of a new ticket of the kind
    kTicketAttrDelete = 106, // deletes the ticket; out pointer null
};

// The start path and limit the client passes to TicketObject::enumerateValues.
inline constexpr int32_t kTicketEnumerationLimit = 8000;

// ----- Notification kinds ----------------------------------------------------------------------------

enum ComNotificationKind : int32_t {
    kNotifyValuesChanged = 1, // items: the changed values of (ticket kind, ticket id)
    kNotifyTicketCreated = 4, // a ticket of (ticket kind, ticket id) appeared
    kNotifyTicketDeleted = 5, // the ticket went away (a deleted job: after its status 256)
    kNotifyOther6 = 6, // not used by the client
    kNotifyOther7 = 7, // not used by the client; its first item's path is passed on as is
};

// ----- Commands --------------------------------------------------------------------------------------

// Parameters of "local.set.callback" (data: a TicketObject from the factory; size 0).
inline constexpr const char kCmdSetCallback[] = "local.set.callback";
inline constexpr const char kParamNotificationCallback[] = "pGUI2Notification"; // type 1, index -1
inline constexpr const char kParamUser[] = "pUser"; // type 1, index -1
inline constexpr const char kParamNotificationId[] = "iGUINotificationID"; // type 2, set by the library

// Data: an 8-bit NUL-terminated folder path; size: its length.
inline constexpr const char kCmdSetPreviewFolder[] = "local.set.previewfolder";
inline constexpr const char kCmdSetThumbnailFolder[] = "local.set.thumbnailfolder";

// Remote commands; data: a RemoteCommandBlock, size: its total size.
inline constexpr const char kCmdGetSendJobHandle[] = "remote.get.sendjob.handle";
inline constexpr const char kCmdJobDelete[] = "remote.job.delete";
inline constexpr const char kCmdSetJobStatus[] = "remote.set.jobstatus";
inline constexpr const char kCmdJobAbort[] = "remote.job.abort";
inline constexpr const char kCmdJobCopy[] = "remote.job.copy";
inline constexpr const char kCmdNestingDelete[] = "remote.nesting.delete";
inline constexpr const char kCmdNestingJobAdd[] = "remote.nesting.job.add";
inline constexpr const char kCmdNestingJobDelete[] = "remote.nesting.job.delete";
inline constexpr const char kCmdNestingJobMoveBack[] = "remote.nesting.job.moveback";
inline constexpr const char kCmdNestingCreate[] = "remote.nesting.create";
inline constexpr const char kCmdFontDownloadStart[] = "remote.system.fontdownload.start";
inline constexpr const char kCmdFontDownloadStop[] = "remote.system.fontdownload.stop";
inline constexpr const char kCmdCleanOutput[] = "remote.system.cleanoutput";
inline constexpr const char kCmdCleanPreview[] = "remote.system.cleanpreview";
inline constexpr const char kCmdCleanTemporary[] = "remote.system.cleantemporary";
inline constexpr const char kCmdCleanJobTickets[] = "remote.system.cleanjobtickets";
inline constexpr const char kCmdCleanLogs[] = "remote.system.cleanlogs";
inline constexpr const char kCmdScanSystemFolders[] = "remote.scan.system.folders";
inline constexpr const char kCmdFlushTickets[] = "remote.flush.tickets";
inline constexpr const char kCmdCreateVirtualPrinter[] = "remote.create.virtual.printer";
inline constexpr const char kCmdSystemBackup[] = "remote.system.backup";
inline constexpr const char kCmdSystemRestore[] = "remote.system.restore";
inline constexpr const char kCmdPrinterRequest[] = "remote.prn.request";

// ----- Byte-exact records ----------------------------------------------------------------------------

// Handed to ComInitialize and ComLogin. Texts are UTF-8, NUL-terminated, at most 127 bytes.
struct ComGUILoginRecord {
    int32_t size; // 0: 1800
    char userName[128]; // 4
    char password[128]; // 132
    char resolvedAddress[128]; // 260: "%d.%d.%d.%d"
    int32_t initCounter; // 388: the initialisation counter at the last initialisation
    char reserved1[128]; // 392
    char serverName[128]; // 520: server name or address as configured
    int32_t port; // 648
    char reserved2[128]; // 652
    int32_t connectionHandle; // 780: filled by the library
    int32_t clientId; // 784: kComLoginMarker on the way in, the client id on the way out
    int32_t productType; // 788: in and out (100, 101 or 102)
    char reserved3[1008]; // 792
};
static_assert(sizeof(ComGUILoginRecord) == 1800);
static_assert(offsetof(ComGUILoginRecord, userName) == 4);
static_assert(offsetof(ComGUILoginRecord, password) == 132);
static_assert(offsetof(ComGUILoginRecord, resolvedAddress) == 260);
static_assert(offsetof(ComGUILoginRecord, initCounter) == 388);
static_assert(offsetof(ComGUILoginRecord, reserved1) == 392);
static_assert(offsetof(ComGUILoginRecord, serverName) == 520);
static_assert(offsetof(ComGUILoginRecord, port) == 648);
static_assert(offsetof(ComGUILoginRecord, reserved2) == 652);
static_assert(offsetof(ComGUILoginRecord, connectionHandle) == 780);
static_assert(offsetof(ComGUILoginRecord, clientId) == 784);
static_assert(offsetof(ComGUILoginRecord, productType) == 788);
static_assert(offsetof(ComGUILoginRecord, reserved3) == 792);

inline constexpr int32_t kRemoteCommandMagic = 0x49494949;
inline constexpr int32_t kRemoteCommandBlockSize = 540;
inline constexpr int32_t kRemoteCommandPathOffset = 282;
inline constexpr int32_t kRemoteCommandPathSize = 258;
// Categories the client asks "remote.system.backup" to pack.
inline constexpr const char kBackupCategories[] = "REF,PAP,BCT,MON,CCC,TIK";

// Request and reply of every "remote." command. Blocks that carry job ids are allocated at
// 540 + 4 * count bytes; the ids follow the block (RemoteCommandIds). The library writes its reply into
// the same block: value carries the status or result, path a returned path where the command has one.
// A block whose magic is not kRemoteCommandMagic is refused with kComErrorBadBlock, except for
// "remote.system.backup", whose words 0 and 1 stay 0.
struct RemoteCommandBlock {
    int32_t magic; // 0, word 0
    int32_t size; // 4, word 1: 540 + 4 * trailing ids
    int32_t target; // 8, word 2: job id, -1 system, 1 virtual printer/restore, -4 new collection
    int32_t targetKind; // 12, word 3: 3 for job deletion and collection commands, else 0
    int32_t secondValue; // 16, word 4: collection creation's value
    int32_t value; // 20, word 5: request value or id count; reply: status or result
    char categories[24]; // 24, words 6-11: backup category list, NUL-terminated
    char reserved[234]; // 48
    char path[258]; // 282: 8-bit path, always NUL-terminated inside the field
};
static_assert(sizeof(RemoteCommandBlock) == 540);
static_assert(offsetof(RemoteCommandBlock, size) == 4);
static_assert(offsetof(RemoteCommandBlock, target) == 8);
static_assert(offsetof(RemoteCommandBlock, targetKind) == 12);
static_assert(offsetof(RemoteCommandBlock, secondValue) == 16);
static_assert(offsetof(RemoteCommandBlock, value) == 20);
static_assert(offsetof(RemoteCommandBlock, categories) == 24);
static_assert(offsetof(RemoteCommandBlock, path) == kRemoteCommandPathOffset);

// The trailing job ids of a block allocated at 540 + 4 * count bytes.
inline int32_t* RemoteCommandIds(RemoteCommandBlock* block)
{
    return reinterpret_cast<int32_t*>(reinterpret_cast<unsigned char*>(block) + kRemoteCommandBlockSize);
}
inline const int32_t* RemoteCommandIds(const RemoteCommandBlock* block)
{
    return reinterpret_cast<const int32_t*>(reinterpret_cast<const unsigned char*>(block) + kRemoteCommandBlockSize);
}

// Exclusive-or mask of the send handle for import option B.
inline constexpr uint32_t kSendJobHandleMask = 0x5A3C96E1u;

// Given with every file of one import to ComSendJob.
struct SendJobInfo {
    int32_t size; // 0: 148
    int32_t clientId; // 4: client id of the active connection
    int32_t importTarget; // 8: 1 ordinary import, else the collection's job id
    int32_t handleValue; // 12: ~handle (option A), handle ^ kSendJobHandleMask (option B), else 0
    int32_t reserved[33]; // 16
};
static_assert(sizeof(SendJobInfo) == 148);
static_assert(offsetof(SendJobInfo, clientId) == 4);
static_assert(offsetof(SendJobInfo, importTarget) == 8);
static_assert(offsetof(SendJobInfo, handleValue) == 12);
static_assert(offsetof(SendJobInfo, reserved) == 16);

// A type-5 value: a length followed by the bytes.
struct TicketByteBlock {
    uint32_t size;
    unsigned char bytes[1]; // size bytes (the record is allocated at offsetof(bytes) + size)
};

// ----- Slot records ----------------------------------------------------------------------------------

// The slot index of a pointer-sized slot that replaced the 32-bit word at a byte offset.
#define COM_SLOT_OFFSET(byteOffset) (((byteOffset) / 4) * sizeof(void*))

// A value descriptor: one value of a multi-value read or write.
struct TicketValueDescriptor {
    const char* path; // slot 0 (offset 0); null ends a list
    intptr_t type; // slot 1 (offset 4): TicketValueType
    void* value; // slot 2 (offset 8): see the contract above; null for a removal
    intptr_t index; // slot 3 (offset 12)
    intptr_t status; // slot 4 (offset 16): set by the library, non-zero when read or stored
};
static_assert(offsetof(TicketValueDescriptor, path) == COM_SLOT_OFFSET(0));
static_assert(offsetof(TicketValueDescriptor, type) == COM_SLOT_OFFSET(4));
static_assert(offsetof(TicketValueDescriptor, value) == COM_SLOT_OFFSET(8));
static_assert(offsetof(TicketValueDescriptor, index) == COM_SLOT_OFFSET(12));
static_assert(offsetof(TicketValueDescriptor, status) == COM_SLOT_OFFSET(16));
static_assert(sizeof(TicketValueDescriptor) == 5 * sizeof(void*));

// One item of a notification's item list.
struct NotificationItem {
    const char* path; // slot 0 (offset 0): UTF-8; null ends the list; shared by the elements of an array
    intptr_t type; // slot 1 (offset 4): TicketValueType
    const void* value; // slot 2 (offset 8): int32_t (2), double (3), the text itself (4), else null
    intptr_t index; // slot 3 (offset 12): array index, -1 for a plain value
    intptr_t status; // slot 4 (offset 16): not used by the client
};
static_assert(offsetof(NotificationItem, path) == COM_SLOT_OFFSET(0));
static_assert(offsetof(NotificationItem, type) == COM_SLOT_OFFSET(4));
static_assert(offsetof(NotificationItem, value) == COM_SLOT_OFFSET(8));
static_assert(offsetof(NotificationItem, index) == COM_SLOT_OFFSET(12));
static_assert(offsetof(NotificationItem, status) == COM_SLOT_OFFSET(16));
static_assert(sizeof(NotificationItem) == 5 * sizeof(void*));

struct ComGUIInterface;
struct ClientContainer;
struct TicketFactory;
struct TicketObject;

extern "C" {
// The client's notification callback: (source, kind, extra, ticket id, ticket kind, items) -> 0.
typedef int32_t (*ComNotificationCallback)(
    int32_t source, int32_t kind, int32_t extra, int32_t ticketId, int32_t ticketKind, const NotificationItem* items);

// The library's export: fills the interface record whose size slot the client set; 0 on success.
typedef int32_t (*ComGetInterfaceFunction)(ComGUIInterface* record);

// Entries of the interface record.
typedef int32_t (*ComInitializeFunction)(ComGUILoginRecord* record);
typedef int32_t (*ComIsServerAliveFunction)(const char* host, int32_t port);
typedef int32_t (*ComLoginFunction)(ComGUILoginRecord* record);
typedef int32_t (*ComLogoutFunction)(int32_t connection);
// mode 0: buffer (4 bytes) receives the number of tickets of the kind; mode 1: buffer (4 bytes per
// ticket) receives their ids. size: bytes available in, bytes written out. filter may be null.
typedef int32_t (*ComQueryTicketIdsFunction)(
    int32_t connection, int32_t kind, int32_t mode, const void* filter, int32_t* size, void* buffer);
typedef int32_t (*ComSendCommandFunction)(int32_t connection, const char* name, int32_t size, void* data);
typedef int32_t (*ComSendJobFunction)(int32_t connection, const SendJobInfo* info, const char* path, const char* name);
// IPv4 address, first octet in the highest byte; 0 when the host cannot be resolved.
typedef uint32_t (*ComResolveHostFunction)(const char* host, int32_t port);
typedef ClientContainer* (*ComGetClientContainerFunction)(int32_t connection);

// Entries of ClientContainer; the first argument is the container's user data.
typedef uint8_t (*ContainerGetValueFunction)(
    void* user, int32_t kind, int32_t id, const char* path, int32_t type, void* out, int32_t index);
typedef uint8_t (*ContainerReadValuesFunction)(void* user, int32_t kind, int32_t id, TicketValueDescriptor* list);
// Return true to go on.
typedef uint8_t (*TicketIdCallback)(void* callbackData, int32_t ignored, int32_t ticketId);
typedef uint8_t (*ContainerEnumerateTicketsFunction)(
    void* user, TicketIdCallback callback, void* callbackData, int32_t kind);
typedef uint8_t (*ContainerSetValueFunction)(
    void* user, int32_t kind, int32_t id, const char* path, int32_t type, const void* data, int32_t index);
typedef uint8_t (*ContainerWriteValuesFunction)(void* user, int32_t kind, int32_t id, TicketValueDescriptor* list);
// Returns a code (0 success).
typedef int32_t (*ContainerApplyTicketFunction)(
    void* user, int32_t kind, int32_t id, TicketObject* object, const char* const* paths, int32_t reserved);
typedef uint8_t (*ContainerAttributeFunction)(void* user, int32_t kind, int32_t id, int32_t code, void* out);
// Returns a code (0 success).
typedef int32_t (*ContainerAddNotificationPathsFunction)(
    void* user, int32_t kind, int32_t id, int32_t notificationId, int32_t one, const char* const* paths);
typedef TicketObject* (*ContainerFindTicketObjectFunction)(void* user, int32_t kind, int32_t id, int32_t flags);

// Entries of TicketFactory; the first argument is the factory's user data.
typedef TicketObject* (*FactoryCreateFunction)(void* user, const char* filePath);
typedef void (*FactoryReleaseFunction)(void* user, TicketObject** object);

// Entries of TicketObject; the first argument is the object's user data.
typedef uint8_t (*ObjectGetValueFunction)(void* user, const char* path, int32_t type, void* out, int32_t index);
// Return true to go on.
typedef uint8_t (*TicketValueCallback)(
    void* callbackData, const char* path, int32_t type, const void* value, int32_t index);
typedef uint8_t (*ObjectEnumerateValuesFunction)(
    void* user, TicketValueCallback callback, void* callbackData, const char* startPath, int32_t limit);
typedef uint8_t (*ObjectSetValueFunction)(void* user, const char* path, int32_t type, const void* value, int32_t index);
// Returns a code (0 success). replace 1: this object's previous content is discarded first.
typedef int32_t (*ObjectCopyFromFunction)(void* user, TicketObject* source, const char* const* paths, int32_t replace);
}

// The library's table of entry points (once 156 bytes, 39 words).
struct ComGUIInterface {
    intptr_t size; // slot 0 (offset 0): sizeof(ComGUIInterface)
    ComInitializeFunction ComInitialize; // slot 1 (offset 4)
    ComIsServerAliveFunction ComIsServerAlive; // slot 2 (offset 8)
    ComLoginFunction ComLogin; // slot 3 (offset 12)
    ComLogoutFunction ComLogout; // slot 4 (offset 16)
    void* reserved5; // slot 5
    ComQueryTicketIdsFunction ComQueryTicketIds; // slot 6 (offset 24)
    void* reserved7[2]; // slots 7-8
    ComSendCommandFunction ComSendCommand; // slot 9 (offset 36)
    void* reserved10[2]; // slots 10-11
    ComSendJobFunction ComSendJob; // slot 12 (offset 48)
    ComResolveHostFunction ComResolveHost; // slot 13 (offset 52)
    TicketFactory* pSTicketInstance; // slot 14 (offset 56)
    void* reserved15; // slot 15
    ComGetClientContainerFunction ComGetClientContainer; // slot 16 (offset 64)
    void* reserved17[22]; // slots 17-38
};
static_assert(offsetof(ComGUIInterface, ComInitialize) == COM_SLOT_OFFSET(4));
static_assert(offsetof(ComGUIInterface, ComIsServerAlive) == COM_SLOT_OFFSET(8));
static_assert(offsetof(ComGUIInterface, ComLogin) == COM_SLOT_OFFSET(12));
static_assert(offsetof(ComGUIInterface, ComLogout) == COM_SLOT_OFFSET(16));
static_assert(offsetof(ComGUIInterface, ComQueryTicketIds) == COM_SLOT_OFFSET(24));
static_assert(offsetof(ComGUIInterface, ComSendCommand) == COM_SLOT_OFFSET(36));
static_assert(offsetof(ComGUIInterface, ComSendJob) == COM_SLOT_OFFSET(48));
static_assert(offsetof(ComGUIInterface, ComResolveHost) == COM_SLOT_OFFSET(52));
static_assert(offsetof(ComGUIInterface, pSTicketInstance) == COM_SLOT_OFFSET(56));
static_assert(offsetof(ComGUIInterface, ComGetClientContainer) == COM_SLOT_OFFSET(64));
static_assert(sizeof(ComGUIInterface) == 39 * sizeof(void*));

// A logged-in connection's ticket access object.
struct ClientContainer {
    intptr_t size; // slot 0: sizeof(ClientContainer)
    void* reserved1; // slot 1
    void* user; // slot 2 (offset 8): first argument of every entry
    void* reserved3; // slot 3
    ContainerGetValueFunction getValue; // slot 4 (offset 16)
    ContainerReadValuesFunction readValues; // slot 5 (offset 20)
    void* reserved6; // slot 6
    ContainerEnumerateTicketsFunction enumerateTickets; // slot 7 (offset 28)
    void* reserved8[20]; // slots 8-27
    ContainerSetValueFunction setValue; // slot 28 (offset 112)
    ContainerWriteValuesFunction writeValues; // slot 29 (offset 116)
    ContainerApplyTicketFunction applyTicket; // slot 30 (offset 120)
    ContainerAttributeFunction attribute; // slot 31 (offset 124)
    void* reserved32[22]; // slots 32-53
    ContainerAddNotificationPathsFunction addNotificationPaths; // slot 54 (offset 216)
    void* reserved55[2]; // slots 55-56
    ContainerFindTicketObjectFunction findTicketObject; // slot 57 (offset 228); may be null

    // The client's helpers over these entries; they are defined in the client's core library
    // (Sources/core/ClientContainer.cpp), the library never calls them.
    bool GetIntArrayValues(int32_t kind, int32_t id, const char* path, std::vector<int>& values);
    int32_t ApplyTicket(int32_t kind, int32_t id, TicketObject* object, const char* const* paths);
    int32_t CopyTicketValues(
        int32_t targetKind, int32_t targetId, int32_t sourceKind, int32_t sourceId, const char* const* paths);
};
static_assert(offsetof(ClientContainer, user) == COM_SLOT_OFFSET(8));
static_assert(offsetof(ClientContainer, getValue) == COM_SLOT_OFFSET(16));
static_assert(offsetof(ClientContainer, readValues) == COM_SLOT_OFFSET(20));
static_assert(offsetof(ClientContainer, enumerateTickets) == COM_SLOT_OFFSET(28));
static_assert(offsetof(ClientContainer, setValue) == COM_SLOT_OFFSET(112));
static_assert(offsetof(ClientContainer, writeValues) == COM_SLOT_OFFSET(116));
static_assert(offsetof(ClientContainer, applyTicket) == COM_SLOT_OFFSET(120));
static_assert(offsetof(ClientContainer, attribute) == COM_SLOT_OFFSET(124));
static_assert(offsetof(ClientContainer, addNotificationPaths) == COM_SLOT_OFFSET(216));
static_assert(offsetof(ClientContainer, findTicketObject) == COM_SLOT_OFFSET(228));
static_assert(sizeof(ClientContainer) == 58 * sizeof(void*));

// The ticket factory (pSTicketInstance). In the old layout create sat on the user-data word at
// offset 8; here the user data has slot 4 of its own.
struct TicketFactory {
    intptr_t size; // slot 0: sizeof(TicketFactory)
    void* reserved1; // slot 1
    FactoryCreateFunction create; // slot 2 (offset 8)
    FactoryReleaseFunction release; // slot 3 (offset 12)
    void* user; // slot 4: first argument of every entry
};
static_assert(offsetof(TicketFactory, create) == COM_SLOT_OFFSET(8));
static_assert(offsetof(TicketFactory, release) == COM_SLOT_OFFSET(12));
static_assert(offsetof(TicketFactory, user) == 4 * sizeof(void*));
static_assert(sizeof(TicketFactory) == 5 * sizeof(void*));

// One ticket's values in the library's memory.
struct TicketObject {
    intptr_t size; // slot 0: sizeof(TicketObject)
    void* reserved1; // slot 1
    void* user; // slot 2 (offset 8): first argument of every entry
    ObjectGetValueFunction getValue; // slot 3 (offset 12)
    void* reserved4; // slot 4
    ObjectEnumerateValuesFunction enumerateValues; // slot 5 (offset 20)
    void* reserved6[20]; // slots 6-25
    ObjectSetValueFunction setValue; // slot 26 (offset 104)
    void* reserved27; // slot 27
    ObjectCopyFromFunction copyFrom; // slot 28 (offset 112)
};
static_assert(offsetof(TicketObject, user) == COM_SLOT_OFFSET(8));
static_assert(offsetof(TicketObject, getValue) == COM_SLOT_OFFSET(12));
static_assert(offsetof(TicketObject, enumerateValues) == COM_SLOT_OFFSET(20));
static_assert(offsetof(TicketObject, setValue) == COM_SLOT_OFFSET(104));
static_assert(offsetof(TicketObject, copyFrom) == COM_SLOT_OFFSET(112));
static_assert(sizeof(TicketObject) == 29 * sizeof(void*));
