// Appends text to one file: the log's writer. Each append opens, writes and closes the file, so that
// another program can read, move or delete the log while we run.
#pragma once

#include <wx/string.h>

#include <string>

class CClientPipeInstance {
public:
    CClientPipeInstance() = default;
    virtual ~CClientPipeInstance() = default;

    // An empty path is ignored and keeps the previous one.
    void SetPath(const wxString& path);
    const wxString& GetPath() const { return m_path; }

    // Appends the bytes unchanged, creating the file when it is missing. False when nothing could be
    // written: no path, empty text, the file cannot be opened, or the write stopped short.
    bool Append(const std::string& bytes) const;

private:
    wxString m_path;
};
