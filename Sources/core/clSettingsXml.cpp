/*
 * Stores settings as elements of an XML tree and reads them back by slash-separated keys, "A/B"
 * being element B inside A under the root. LoadDefault fills the tree from the settings file, or
 * moves an unreadable file aside and starts with an empty document; Save writes the tree back. The
 * setters check a key's names, then replace the value found or build the missing elements, while
 * the getters look the element up and parse its text. The document and the modified flag are the
 * state they share, so a load comes before the first lookup or change.
 */
#include "core/clSettingsXml.h"

#include "core/FolderHelpers.h"
#include "core/Logger.h"
#include "core/clTranslator.h"
#include "xml/QELXmlDocument.h"

#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Given to a root created here; the root of a loaded file is accepted whatever its name.
constexpr const char* kRootName = "ticket";
constexpr const char* kTypeAttribute = "type";
constexpr const char* kOldFormatMarker = "IsExpertMode value=";
constexpr size_t kOldFormatProbeSize = 128;

std::string ToUtf8(const wxString& text)
{
    // The buffer may merely point into the string's own storage, so the bytes are copied into a
    // std::string that outlives both.
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

// Yields at least one component, so callers may use back() unchecked: "A/B" gives {"A", "B"} and
// an empty key gives {""}. Doubled or trailing slashes leave empty components, which IsXmlName
// refuses.
std::vector<std::string> SplitKey(const wxString& key)
{
    std::vector<std::string> components;
    const std::string text = ToUtf8(key);
    size_t start = 0;
    for (;;) {
        const size_t slash = text.find('/', start);
        components.push_back(text.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            return components;
        start = slash + 1;
    }
}

// An element name the writer can put into a file that reads back: letters, digits and "_-.:" (not leading
// with a digit, "-" or "."); non-ASCII letters are taken on trust.
bool IsXmlName(const std::string& name)
{
    if (name.empty())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        // Where plain char is signed, bytes from 0x80 up would be negative and fail the non-ASCII
        // test below.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
        const bool other = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!letter && !(i > 0 && other))
            return false;
    }
    return true;
}

// The setters check the whole key before they touch the tree, so a refused key leaves no
// half-built path behind.
bool AreXmlNames(const std::vector<std::string>& components)
{
    for (const std::string& component : components)
        if (!IsXmlName(component))
            return false;
    return true;
}

// The node holding an element's value: its first text child, or the element itself (own content) when it has
// none. Values read from a file live in a text child, values set since in the own content.
QELXmlNode* ValueHolder(QELXmlNode* element)
{
    for (QELXmlNode* child = element->GetChildren(); child != nullptr; child = child->GetNext())
        if (child->GetType() == QELXML_TEXT_NODE)
            return child;
    return element;
}

// Returns a reference, not a copy: the getters parse or copy it at once, before the tree can
// change. The const_cast serves just to share ValueHolder; nothing is modified.
const std::string& ValueText(const QELXmlNode* element)
{
    return ValueHolder(const_cast<QELXmlNode*>(element))->GetContentUtf8();
}

std::string Trimmed(const std::string& text)
{
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Accepts one whole decimal number with blanks around it: " 42 " gives 42, while "42 mm", an empty
// text or a number too big for long fails. On failure *value keeps what it held, which the getters
// pass on to their callers.
bool ParseLong(const std::string& text, long* value)
{
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty())
        return false;
    // strtol reports overflow through errno but does not clear it on success, so an older error
    // would otherwise be taken for one of this call.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(trimmed.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0')
        return false;
    *value = parsed;
    return true;
}

bool ParseInt(const std::string& text, int* value)
{
    long parsed = 0;
    // Where long has 64 bits, 2147483648 parses as a long but does not fit an int; it is refused
    // instead of wrapping to a negative number.
    if (!ParseLong(text, &parsed) || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

bool ParseDouble(const std::string& text, double* value)
{
    const std::string trimmed = Trimmed(text);
    double parsed = 0;
    // ToCDouble expects '.' as the decimal separator whatever the user's locale, matching what
    // SetDouble writes.
    if (trimmed.empty() || !wxString::FromUTF8(trimmed.c_str()).ToCDouble(&parsed))
        return false;
    *value = parsed;
    return true;
}

void SetTypeAttribute(QELXmlNode* element, const wxString& type)
{
    // Repeats until no such attribute is left, so the one added next is the only type on the
    // element.
    while (element->DeleteProperty(kTypeAttribute)) { }
    element->AddProperty(kTypeAttribute, type);
}

// The caller owns the new element until it is handed to a parent or to the document.
QELXmlNode* NewElement(const std::string& name)
{
    return new QELXmlNode(QELXML_ELEMENT_NODE, name, std::string());
}

// Finds a free name next to the original: path, suffix and time stamp, then the same with "-1",
// "-2" and so on when files were already set aside within the same second.
wxString AsideName(const wxString& path)
{
    const wxString stamp = wxDateTime::Now().Format("%Y%m%d%H%M%S");
    wxString candidate = path + clSettingsXml::kUnreadableSuffix + stamp;
    for (int counter = 1; wxFileName::Exists(candidate); ++counter)
        candidate = path + clSettingsXml::kUnreadableSuffix + stamp + wxString::Format("-%d", counter);
    return candidate;
}

} // namespace

clSettingsXml::clSettingsXml()
    : clSettingsXml(GetUserPreferencesFolder())
{
}

clSettingsXml::clSettingsXml(const wxString& directory)
    : m_strDirectory(directory)
{
    if (!m_strDirectory.EndsWith(wxFILE_SEP_PATH))
        m_strDirectory += wxFILE_SEP_PATH;
}

// Defined here because deleting the document needs the complete type QELXmlDocument.
clSettingsXml::~clSettingsXml() = default;

void clSettingsXml::LogError(const wxString& message) const
{
    if (m_pLogger != nullptr)
        m_pLogger->LogError(message);
}

bool clSettingsXml::Load(const wxString& path)
{
    m_pDocument.reset();
    m_bLoaded = false;
    if (wxFileName::FileExists(path)) {
        // Captures the logger itself rather than this object, so the callback does not depend on
        // the settings object.
        const auto logError = [logger = m_pLogger](const wxString& message) {
            if (logger != nullptr)
                logger->LogError(message);
        };
        m_pDocument = std::make_unique<QELXmlDocument>(path, logError, g_strUTF8);
        m_bLoaded = m_pDocument->GetRoot() != nullptr;
    }
    // A missing or unreadable file leaves an empty document, not a null one: lookups then find
    // nothing and yield the defaults, and setters can start a new tree.
    if (!m_bLoaded)
        m_pDocument = std::make_unique<QELXmlDocument>();
    return m_bLoaded;
}

bool clSettingsXml::LoadDefault()
{
    const wxString path = GetFilePath();
    // A save killed before its rename leaves its temporary file; the settings file itself is whole.
    if (const int removed = RemoveStaleSaveFiles(path); removed > 0)
        LogError(
            wxString::Format("clSettingsXml::LoadDefault(): %d temporary files of cut-off saves removed", removed));
    // Tested before Load so that a file in the old format is set aside without being parsed. The
    // fresh document also drops whatever an earlier load had left.
    if (IsOldFormatFile(path)) {
        m_pDocument = std::make_unique<QELXmlDocument>();
        m_bLoaded = false;
        KeepUnreadableFile(path);
        return false;
    }
    // A file that does not exist, as on a first start, is no error and there is nothing to keep.
    if (!Load(path) && wxFileName::Exists(path))
        KeepUnreadableFile(path);
    return m_bLoaded;
}

// The defaults will be written over the file at the next save; the old file stays for the user or support.
void clSettingsXml::KeepUnreadableFile(const wxString& path)
{
    const wxString aside = AsideName(path);
    // Both names lie in the same folder, so the content is not copied, and the original path
    // becomes free for the next save.
    if (::rename(path.fn_str(), aside.fn_str()) == 0) {
        LogError(wxString::Format(
            "clSettingsXml::LoadDefault(): the settings file \"%s\" could not be read; it was kept as \"%s\" and "
            "the defaults are used",
            path, aside));
        return;
    }
    LogError(wxString::Format("clSettingsXml::LoadDefault(): the settings file \"%s\" could not be read, and "
                              "keeping it as \"%s\" failed: %s",
        path, aside, strerror(errno)));
}

bool clSettingsXml::IsOldFormatFile(const wxString& path)
{
    FILE* file = std::fopen(path.fn_str(), "rb");
    if (file == nullptr)
        return false;
    // The 19-character marker must lie wholly within these 128 bytes, so it can start at offset
    // 109 at the latest. The buffer has no terminating null, hence the explicit count in the
    // search.
    char buffer[kOldFormatProbeSize];
    const size_t count = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    // The marker is plain ASCII, so a byte search finds it also when the probe cuts a character in two.
    return std::string(buffer, count).find(kOldFormatMarker) != std::string::npos;
}

bool clSettingsXml::Save()
{
    if (!wxFileName::DirExists(m_strDirectory)) {
        wxLogNull quiet; // the result is the report; no toolkit message box
        // Creates missing parent folders too; mode 0700 keeps new ones to the user, while an
        // existing folder keeps its permissions.
        if (!wxFileName::Mkdir(m_strDirectory, 0700, wxPATH_MKDIR_FULL))
            return false;
    }
    // Without a root there are no settings to write, and the existing file must not be replaced by
    // an empty one.
    if (m_pDocument == nullptr || m_pDocument->GetRoot() == nullptr)
        return false;
    const bool written = m_pDocument->Save(GetFilePath(), kFilePermissions);
    if (!written)
        LogError(wxString::Format("clSettingsXml::Save(): writing \"%s\" failed", GetFilePath()));
    // A failed write leaves the settings marked as modified, so they still count as unsaved.
    m_bModified = !written;
    return written;
}

// Writes a copy elsewhere: the modified flag stays as it is, since the settings file itself was
// not written, and the target folder is not created.
bool clSettingsXml::SaveAs(const wxString& path)
{
    return m_pDocument != nullptr && m_pDocument->Save(path, kFilePermissions);
}

// Goes down one level per component, starting below the root, whose own name is not part of a key.
// Null means the document, its root or some step of the path is missing.
QELXmlNode* clSettingsXml::FindElement(const wxString& key) const
{
    if (m_pDocument == nullptr || m_pDocument->GetRoot() == nullptr || key.empty())
        return nullptr;
    QELXmlNode* element = m_pDocument->GetRoot();
    for (const std::string& component : SplitKey(key)) {
        element = FindChildElementUtf8(element, component, false);
        if (element == nullptr)
            return nullptr;
    }
    return element;
}

bool clSettingsXml::Remove(const wxString& key)
{
    QELXmlNode* element = FindElement(key);
    if (element == nullptr || element->GetParent() == nullptr)
        return false;
    // RemoveChild just detaches the element, so it has to be deleted separately.
    element->GetParent()->RemoveChild(element);
    delete element;
    return true;
}

// Needs a document; the setters test m_pDocument before they get here.
QELXmlNode* clSettingsXml::EnsureRoot()
{
    if (m_pDocument->GetRoot() == nullptr)
        m_pDocument->SetRoot(NewElement(kRootName));
    return m_pDocument->GetRoot();
}

// Appends without looking for an element of the same name, so SetScalar calls it only after
// FindElement found none.
QELXmlNode* clSettingsXml::AppendRootElement(const wxString& name, const wxString& text, const wxString& type)
{
    QELXmlNode* element = new QELXmlNode(QELXML_ELEMENT_NODE, name, text);
    element->AddProperty(kTypeAttribute, type);
    EnsureRoot()->AddChild(element);
    return element;
}

// Reuses the part of the path that exists: for "A/B/C" with A present, B and C are created. Text
// and type go to the last element; the ones above it get no type.
QELXmlNode* clSettingsXml::CreateElementPath(const wxString& key, const wxString& text, const wxString& type)
{
    QELXmlNode* element = EnsureRoot();
    for (const std::string& component : SplitKey(key)) {
        QELXmlNode* child = FindChildElementUtf8(element, component, false);
        if (child == nullptr) {
            child = NewElement(component);
            element->AddChild(child);
        }
        element = child;
    }
    SetTypeAttribute(element, type);
    element->SetContent(text);
    return element;
}

// The result tells whether an existing value was replaced. It is false for a refused key but also
// for a value newly created, so false alone does not mean failure.
bool clSettingsXml::SetScalar(const wxString& key, const wxString& text, const wxString& type)
{
    m_bModified = true;
    if (m_pDocument == nullptr)
        return false;
    const std::vector<std::string> components = SplitKey(key);
    // A name that XML cannot hold would make the whole file unreadable at the next start.
    if (!AreXmlNames(components))
        return false;
    if (QELXmlNode* element = FindElement(key)) {
        // Changes the text where the getters will look for it; the element's type attribute stays
        // as it was.
        ValueHolder(element)->SetContent(text);
        return true;
    }
    if (components.size() == 1)
        AppendRootElement(key, text, type);
    else
        CreateElementPath(key, text, type);
    return false;
}

bool clSettingsXml::SetLong(const wxString& key, long value)
{
    return SetScalar(key, wxString::Format("%ld", value), "int");
}

bool clSettingsXml::SetBool(const wxString& key, bool value)
{
    // Stored as the int 1 or 0, the two digits GetBool recognises.
    return SetLong(key, value ? 1 : 0);
}

bool clSettingsXml::SetString(const wxString& key, const wxString& value)
{
    if (value.empty()) {
        m_bModified = true;
        return false;
    }
    return SetScalar(key, value, "string");
}

bool clSettingsXml::SetDouble(const wxString& key, double value)
{
    // Keeps three decimals, so 0.12345 is stored as "0.123", with '.' in every locale.
    return SetScalar(key, wxString::FromCDouble(value, 3), "double");
}

bool clSettingsXml::GetValueText(const wxString& key, wxString* text) const
{
    const QELXmlNode* element = FindElement(key);
    if (element == nullptr)
        return false;
    const std::string& value = ValueText(element);
    *text = wxString::FromUTF8(value.data(), value.size());
    return true;
}

// A missing element gives the default and false. An element whose text is no number also gives
// false but leaves *value untouched, so a caller that needs a usable value sets it beforehand.
bool clSettingsXml::GetLong(const wxString& key, long* value, long defaultValue) const
{
    if (m_pDocument == nullptr || value == nullptr)
        return false;
    const QELXmlNode* element = FindElement(key);
    if (element == nullptr) {
        *value = defaultValue;
        return false;
    }
    return ParseLong(ValueText(element), value);
}

bool clSettingsXml::GetBool(const wxString& key, bool* value, bool defaultValue) const
{
    if (m_pDocument == nullptr || value == nullptr)
        return false;
    const QELXmlNode* element = FindElement(key);
    if (element == nullptr) {
        *value = defaultValue;
        return false;
    }
    const std::string& text = ValueText(element);
    // Only the first character counts, without trimming: "1" and "10" are true, while " 1" and
    // "true" are refused and leave *value as it was.
    if (text.empty() || (text[0] != '0' && text[0] != '1'))
        return false;
    *value = text[0] == '1';
    return true;
}

bool clSettingsXml::GetString(const wxString& key, wxString* value, const wxString& defaultValue) const
{
    if (m_pDocument == nullptr || value == nullptr)
        return false;
    // The default is for a missing element; one that exists with no text gives an empty string and
    // true.
    if (!GetValueText(key, value)) {
        *value = defaultValue;
        return false;
    }
    return true;
}

bool clSettingsXml::GetDouble(const wxString& key, double* value, double defaultValue) const
{
    if (m_pDocument == nullptr || value == nullptr)
        return false;
    const QELXmlNode* element = FindElement(key);
    if (element == nullptr) {
        *value = defaultValue;
        return false;
    }
    return ParseDouble(ValueText(element), value);
}

// Reads the elements that share the key's last name under one parent, in document order. Texts
// that are no int are skipped and later items move up; defaults then fill the missing tail by
// index. Items "7", "x", "9" with defaults {1, 2, 3} give {7, 9, 3} for a vector passed in empty,
// since numbers are appended to what it holds.
bool clSettingsXml::GetIntArray(
    const wxString& key, std::vector<int>* values, const std::vector<int>& defaultValues) const
{
    if (m_pDocument == nullptr || values == nullptr)
        return false;
    const std::vector<std::string> components = SplitKey(key);
    const std::string& itemName = components.back();
    const QELXmlNode* parent = m_pDocument->GetRoot();
    // A key with a single component skips this loop, and its items lie directly under the root.
    for (size_t i = 0; parent != nullptr && i + 1 < components.size(); ++i)
        parent = FindChildElementUtf8(parent, components[i], false);

    bool found = false;
    if (parent == nullptr) {
        *values = defaultValues;
    } else {
        for (const QELXmlNode* item = parent->GetChildren(); item != nullptr; item = item->GetNext()) {
            if (!item->IsElement() || item->GetNameUtf8() != itemName)
                continue;
            int value = 0;
            if (ParseInt(ValueText(item), &value)) {
                values->push_back(value);
                found = true;
            }
        }
    }
    for (size_t i = values->size(); i < defaultValues.size(); ++i)
        values->push_back(defaultValues[i]);
    return found;
}

// Overwrites the existing items of that name in order and appends new ones when they run out:
// items 1, 2 set to {5, 6, 7} become 5 and 6 in place, with 7 added. Other elements among them are
// passed over and keep their position.
bool clSettingsXml::SetIntArray(const wxString& key, const std::vector<int>& values)
{
    m_bModified = true;
    if (m_pDocument == nullptr)
        return false;
    const std::vector<std::string> components = SplitKey(key);
    if (!AreXmlNames(components))
        return false;
    const std::string& itemName = components.back();
    QELXmlNode* parent = EnsureRoot();
    for (size_t i = 0; i + 1 < components.size(); ++i) {
        QELXmlNode* child = FindChildElementUtf8(parent, components[i], false);
        if (child == nullptr) {
            child = NewElement(components[i]);
            parent->AddChild(child);
        }
        parent = child;
    }
    QELXmlNode* cursor = parent->GetChildren();
    for (const int value : values) {
        const wxString text = wxString::Format("%d", value);
        while (cursor != nullptr && !(cursor->IsElement() && cursor->GetNameUtf8() == itemName))
            cursor = cursor->GetNext();
        if (cursor != nullptr) {
            SetTypeAttribute(cursor, "int");
            ValueHolder(cursor)->SetContent(text);
            // Steps past the item just written so that the next value does not overwrite it. Once
            // the cursor is null it stays null, and the remaining values are appended.
            cursor = cursor->GetNext();
            continue;
        }
        QELXmlNode* item = NewElement(itemName);
        item->AddProperty(kTypeAttribute, "int");
        item->SetContent(text);
        parent->AddChild(item);
    }
    return false;
}

bool clSettingsXml::GetLocalUnitMeasure(int* unit) const
{
    long language = GetSystemLanguageId();
    // The variable is both result and default, so the system's language stands when the setting is
    // missing or is no number.
    GetLong("LanguageSelected", &language, language);
    // Language 1033 starts from measure 2, any other from 1; a stored "LocalUnitMeasure" then
    // takes precedence, so 1031 with a stored 2 gives 2.
    long measure = language == 1033 ? 2 : 1;
    GetLong("LocalUnitMeasure", &measure, measure);
    if (unit != nullptr)
        *unit = static_cast<int>(measure);
    return false;
}
