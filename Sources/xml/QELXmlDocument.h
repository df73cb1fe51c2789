// The XML document model of the files the client reads and writes itself (settings, language files,
// ticket files): parsed with expat into a tree of QELXmlNode, written back by its own writer.
#pragma once

#include "xml/QELXmlNode.h"

#include <wx/object.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <string>

class wxInputStream;
class wxOutputStream;

// Passed as the encoding by the language file loader.
extern const wxString g_strUTF8;

class QELXmlDocument : public wxObject {
public:
    // Reported when the parser rejects the input, and when it rejects input that held no byte at all.
    static constexpr const char* kLoadFailedText = "QELXmlDocument::Load() Failed";
    static constexpr const char* kLoadFailedEmptyText = "QELXmlDocument::Load() Failed : len == 0";

    // Told what could not be read (one of the texts above); the document itself logs nothing.
    using ErrorHandler = std::function<void(const wxString& message)>;

    // Version "1.0", encoding "utf-8", no error handler, no root.
    QELXmlDocument();
    // Loads the file; on failure the document stays without root. A missing or unreadable file reads as empty.
    QELXmlDocument(const wxString& path, ErrorHandler onError, const wxString& encoding = g_strUTF8);
    ~QELXmlDocument() override;
    QELXmlDocument(const QELXmlDocument&) = delete;
    QELXmlDocument& operator=(const QELXmlDocument&) = delete;

    // Parses the stream; the encoding argument is accepted for compatibility and not used (the file's own
    // declaration decides). On failure the previous tree, version and encoding stay.
    bool Load(wxInputStream& stream, const wxString& encoding = g_strUTF8);
    // Parses bytes already in memory (the same rules as the stream form).
    bool LoadFromBytes(const char* data, size_t length);
    // Loads a file; a missing or unreadable file fails like empty input.
    bool LoadFile(const wxString& path);

    // Writes the document to a temporary file beside the path and renames it into place, so that the old file
    // survives any failure. False when there is no root or the file could not be written.
    // The new file gets the given permissions (before the umask for the default, exactly for others).
    bool Save(const wxString& path) const;
    bool Save(const wxString& path, int permissions) const;
    // Writes the document to a stream; false when there is no root or the stream reported an error.
    bool Save(wxOutputStream& stream) const;
    // The bytes Save would write; empty when there is no root.
    std::string SaveToString() const;

    QELXmlNode* GetRoot() const { return m_root; }
    // Takes ownership of the new root and frees the old one.
    void SetRoot(QELXmlNode* root);

    wxString GetVersion() const { return m_version; }
    wxString GetFileEncoding() const { return m_encoding; }
    void SetFileEncoding(const wxString& encoding) { m_encoding = encoding; }

    void SetErrorHandler(ErrorHandler onError) { m_onError = std::move(onError); }

private:
    bool SaveWithMode(const wxString& path, int permissions, bool exactPermissions) const;
    // Writes into buffer; with a sink, hands over full chunks (and the rest at the end). False without a root or
    // when the sink failed.
    bool WriteTo(std::string& buffer, const std::function<bool(std::string&)>& sink) const;
    void ReportError(const char* text) const;

    wxString m_version;
    wxString m_encoding;
    ErrorHandler m_onError;
    QELXmlNode* m_root = nullptr;
};

// First element child of that exact name; with recursive, each level's direct children are tried before any
// grandchild.
QELXmlNode* FindChildElement(const QELXmlNode* node, const wxString& name, bool recursive);
QELXmlNode* FindChildElementUtf8(const QELXmlNode* node, const std::string& name, bool recursive);

// Removes the temporary files that saves of `path` cut off before their rename left beside it
// ("<path>.tmp-" and six characters); returns how many went.
int RemoveStaleSaveFiles(const wxString& path);

// A new document loaded from the file, or none when it cannot be loaded. The caller owns the result.
QELXmlDocument* LoadXmlDocument(const wxString& path, const wxString& encoding = g_strUTF8);

// Inserts the node's attributes into the map; of two attributes with one name the first one wins.
void GetXmlNodeProperties(const QELXmlNode* node, std::map<wxString, wxString>& properties);

// Escaping of the writer, exposed for tests: text content and attribute values. The result is always
// well-formed UTF-8 that an XML 1.0 parser reads back to the same text, except for characters XML 1.0 cannot
// carry at all (control characters other than tab, line feed and carriage return), which are left out.
void AppendEscapedXmlText(std::string& out, const char* text, size_t length, bool attribute);
