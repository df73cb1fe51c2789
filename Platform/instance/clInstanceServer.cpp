/*
 * Passes command-line arguments from a later program start to the running instance over the
 * toolkit's IPC classes. The server accepts a connection by its topic and the handlers' consent;
 * the connection then checks the peer's user id before it takes an argument or tells the work
 * root. The client sends its arguments first, may then ask for the work root, and disconnects. The
 * callbacks may be unset, but the shared handlers pointer must not be null.
 */
#include "clInstanceServer.h"

#include "InstanceFolder.h"

#include <wx/socket.h>

namespace {

void Report(const clInstanceHandlers& handlers, const wxString& message)
{
    if (handlers.onRefused)
        handlers.onRefused(message);
}

} // namespace

wxString GetInstanceSocketPath(const wxString& folder, const wxString& instanceName)
{
    // The name holds the user id already; spaces are harmless in a socket path.
    return folder + "/" + instanceName + ".ipc";
}

clInstanceServer::clInstanceServer(const wxString& instanceName, std::shared_ptr<clInstanceHandlers> handlers)
    : m_instanceName(instanceName)
    , m_handlers(std::move(handlers))
{
}

bool clInstanceServer::CreateInFolder(const wxString& folder)
{
    if (folder.empty() || !Platform::IsPrivateFolder(folder, Platform::GetEffectiveUserId()))
        return false;
    // The toolkit makes a Unix-domain socket of a name holding a path separator and creates it
    // under umask 077; the private folder keeps every other user from connecting at all.
    return Create(GetInstanceSocketPath(folder, m_instanceName));
}

wxConnectionBase* clInstanceServer::OnAcceptConnection(const wxString& topic)
{
    if (topic.CmpNoCase(m_instanceName) != 0) {
        Report(*m_handlers, wxString::Format("Instance hand-over refused: unknown topic \"%s\"", topic));
        return nullptr;
    }
    const bool allowed = !m_handlers->isAcceptAllowed || m_handlers->isAcceptAllowed();
    if (!allowed) {
        Report(*m_handlers, "Instance hand-over refused: a modal dialog is open");
        return nullptr;
    }
    // Made with new because the toolkit's default OnDisconnect deletes the connection.
    return new clInstancesConnection(m_handlers);
}

clInstancesConnection::clInstancesConnection(std::shared_ptr<clInstanceHandlers> handlers)
    : m_handlers(std::move(handlers))
{
}

bool clInstancesConnection::IsPeerAllowed()
{
    const long peer = m_sock ? Platform::GetPeerUserId(static_cast<int>(m_sock->GetSocket())) : -1;
    // A missing socket or a failed lookup gives -1; testing the sign before the cast keeps it from
    // becoming a huge unsigned id.
    if (peer >= 0 && static_cast<unsigned long>(peer) == m_handlers->allowedUserId)
        return true;
    Report(*m_handlers,
        wxString::Format("Instance hand-over refused: peer user id %ld is not %lu", peer, m_handlers->allowedUserId));
    return false;
}

bool clInstancesConnection::OnExecute(const wxString& topic, const void* data, size_t size, wxIPCFormat format)
{
    // The peer is checked with each message, since OnAcceptConnection does not look at the user.
    if (!IsPeerAllowed())
        return false;
    const wxString argument = GetTextFromData(data, size, format);
    if (m_handlers->onHandOver)
        m_handlers->onHandOver(argument);
    return true;
}

const void* clInstancesConnection::OnRequest(
    const wxString& topic, const wxString& item, size_t* size, wxIPCFormat format)
{
    // The peer check comes last, so a request for another item gets no answer and no refusal
    // report.
    if (item != kInstanceWorkRootItem || !m_handlers->workRoot || !IsPeerAllowed())
        return nullptr;
    m_answer = m_handlers->workRoot().utf8_str();
    *size = m_answer.length();
    return m_answer.data();
}

wxConnectionBase* clInstanceClient::OnMakeConnection()
{
    return new wxTCPConnection;
}

int clInstanceClient::HandOver(
    const wxString& folder, const wxString& instanceName, const wxArrayString& arguments, wxString* workRoot)
{
    // Tested before connecting, so that no argument goes to a socket in a folder open to other
    // users.
    if (folder.empty() || !Platform::IsPrivateFolder(folder, Platform::GetEffectiveUserId()))
        return -1;
    const wxString socketPath = GetInstanceSocketPath(folder, instanceName);
    // The socket path stands where a port would, so the host name has no effect; the instance name
    // is the topic that the server compares.
    std::unique_ptr<wxConnectionBase> connection(MakeConnection("localhost", socketPath, instanceName));
    if (!connection)
        return -1;
    int accepted = 0;
    for (const wxString& argument : arguments)
        accepted += connection->Execute(argument) ? 1 : 0;
    // The empty message still reaches onHandOver, while the result stays 0, distinct from -1 for
    // no connection.
    if (arguments.empty())
        connection->Execute(wxString());
    if (workRoot) {
        size_t size = 0;
        // The answer is copied into workRoot, bounded by size, while the connection still exists.
        const void* answer = connection->Request(kInstanceWorkRootItem, &size, wxIPC_PRIVATE);
        *workRoot = answer ? wxString::FromUTF8(static_cast<const char*>(answer), size) : wxString();
    }
    connection->Disconnect();
    return accepted;
}
