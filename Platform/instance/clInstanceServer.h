// Hand-over of command-line files from a second program start to the running one, over the
// toolkit's IPC classes on a Unix-domain socket in the user's private instance folder.
#pragma once

#include <wx/sckipc.h>
#include <wx/string.h>

#include <functional>
#include <memory>

// What the running instance does with a hand-over, shared by the server and its connections so that
// a connection that outlives the server never reaches freed memory.
struct clInstanceHandlers {
    // One handed-over argument (empty when the second start had none). Runs on the GUI thread.
    std::function<void(const wxString& argument)> onHandOver;
    // A refused connection or message, for the log.
    std::function<void(const wxString& message)> onRefused;
    // The only user allowed to hand files over: the owner of this process unless a test says otherwise.
    unsigned long allowedUserId = 0;
    // Whether a hand-over may be accepted now (the application refuses while a modal dialog is open);
    // accepted when not set.
    std::function<bool()> isAcceptAllowed;
    // The running instance's data root, told to a later start that asks which client took its files.
    std::function<wxString()> workRoot;
};

// The request item a later start asks the running instance's data root with.
constexpr const char* kInstanceWorkRootItem = "WorkRoot";

// Path of the hand-over socket for an instance name inside the instance folder.
wxString GetInstanceSocketPath(const wxString& folder, const wxString& instanceName);

class clInstanceServer : public wxTCPServer {
public:
    // instanceName is both the socket's name and the only topic accepted (compared without case).
    clInstanceServer(const wxString& instanceName, std::shared_ptr<clInstanceHandlers> handlers);

    // Listens on the socket in folder; false when that is not possible (no hand-over then).
    bool CreateInFolder(const wxString& folder);

    wxConnectionBase* OnAcceptConnection(const wxString& topic) override;

private:
    wxString m_instanceName;
    std::shared_ptr<clInstanceHandlers> m_handlers;
};

class clInstancesConnection : public wxTCPConnection {
public:
    explicit clInstancesConnection(std::shared_ptr<clInstanceHandlers> handlers);

    bool OnExecute(const wxString& topic, const void* data, size_t size, wxIPCFormat format) override;
    // Answers the item kInstanceWorkRootItem with the data root (UTF-8); nothing else is answered.
    const void* OnRequest(const wxString& topic, const wxString& item, size_t* size, wxIPCFormat format) override;

private:
    bool IsPeerAllowed();

    std::shared_ptr<clInstanceHandlers> m_handlers;
    wxCharBuffer m_answer; // kept until the toolkit has sent it
};

class clInstanceClient : public wxTCPClient {
public:
    wxConnectionBase* OnMakeConnection() override;

    // Connects to the running instance and sends each argument (one empty string when there are none).
    // Returns the number of arguments the running instance accepted; -1 when no connection was made.
    // With workRoot, it is then set to the running instance's data root (left empty when it tells none).
    int HandOver(const wxString& folder, const wxString& instanceName, const wxArrayString& arguments,
        wxString* workRoot = nullptr);
};
