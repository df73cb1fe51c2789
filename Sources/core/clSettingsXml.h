// The client's own settings file (one per user, "/"-separated keys below the root element "ticket", typed values),
// also used to read other files of the same shape (system ticket files, exported preferences).
#pragma once

#include <wx/string.h>

#include <memory>
#include <vector>

class CLogger;
class QELXmlDocument;
class QELXmlNode;

class clSettingsXml {
public:
    static constexpr const char* kFileName = "QEL Palindo.xml";
    // Suffix of a settings file that could not be read, kept beside the new one: "<file>.unreadable-<time>".
    static constexpr const char* kUnreadableSuffix = ".unreadable-";
    // The file holds the login password: readable by its owner only.
    static constexpr int kFilePermissions = 0600;

    // Directory: the per-user preferences folder with a trailing separator.
    clSettingsXml();
    // Directory given by the caller (tests, other users' files); a trailing separator is added when missing.
    explicit clSettingsXml(const wxString& directory);
    ~clSettingsXml();
    clSettingsXml(const clSettingsXml&) = delete;
    clSettingsXml& operator=(const clSettingsXml&) = delete;

    void SetLogger(CLogger* logger) { m_pLogger = logger; }
    CLogger* GetLogger() const { return m_pLogger; }

    wxString GetDirectory() const { return m_strDirectory; }
    wxString GetFilePath() const { return m_strDirectory + kFileName; }

    // Loads the user's settings file. A file that exists but cannot be read is renamed aside (and logged) so that
    // the defaults written later never destroy it. Returns IsLoaded().
    bool LoadDefault();
    // Loads any file of this shape; returns IsLoaded().
    bool Load(const wxString& path);
    bool IsLoaded() const { return m_bLoaded; }
    bool IsModified() const { return m_bModified; }

    // Writes the user's settings file (temporary file + rename, owner-only permissions). Modified stays set when
    // the file could not be written.
    bool Save();
    // Writes the document to path (temporary file + rename); no folder is created, modified is not touched.
    bool SaveAs(const wxString& path);

    // Removes the key's element and everything below it; the root itself cannot be removed.
    bool Remove(const wxString& key);

    // Getters: a missing key gives the default and false; a stored value that does not parse gives false and
    // leaves the out value unchanged; without a document they return false and change nothing.
    bool GetLong(const wxString& key, long* value, long defaultValue) const;
    bool GetBool(const wxString& key, bool* value, bool defaultValue) const;
    bool GetString(const wxString& key, wxString* value, const wxString& defaultValue) const;
    bool GetDouble(const wxString& key, double* value, double defaultValue) const;
    // Appends the stored items (those that parse) to values, then the default's entries beyond their count.
    bool GetIntArray(const wxString& key, std::vector<int>* values, const std::vector<int>& defaultValues) const;

    // Setters mark the object modified. The scalar ones return true when an existing value was replaced and
    // false when the key had to be created (the value is stored either way) or nothing could be stored.
    bool SetLong(const wxString& key, long value);
    bool SetBool(const wxString& key, bool value);
    // An empty text stores nothing (the old value stays).
    bool SetString(const wxString& key, const wxString& value);
    bool SetDouble(const wxString& key, double value);
    // Overwrites the first items in order and appends missing ones; items beyond the array stay. Returns false.
    bool SetIntArray(const wxString& key, const std::vector<int>& values);

    // The unit of measure for the selected language: "LocalUnitMeasure", by default inch for US English and
    // centimetres otherwise. Always returns false.
    bool GetLocalUnitMeasure(int* unit) const;

    // True for a file in the old attribute format (its first 128 bytes hold "IsExpertMode value=").
    static bool IsOldFormatFile(const wxString& path);

private:
    QELXmlNode* FindElement(const wxString& key) const;
    QELXmlNode* AppendRootElement(const wxString& name, const wxString& text, const wxString& type);
    QELXmlNode* CreateElementPath(const wxString& key, const wxString& text, const wxString& type);
    QELXmlNode* EnsureRoot();
    bool SetScalar(const wxString& key, const wxString& text, const wxString& type);
    bool GetValueText(const wxString& key, wxString* text) const;
    void KeepUnreadableFile(const wxString& path);
    void LogError(const wxString& message) const;

    wxString m_strDirectory;
    std::unique_ptr<QELXmlDocument> m_pDocument;
    CLogger* m_pLogger = nullptr;
    bool m_bLoaded = false;
    bool m_bModified = false;
};
