#include "Platform/Palindo/TicketFile.h"

#include "xml/QELXmlDocument.h"
#include "xml/QELXmlNode.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace Palindo {

namespace {

// ---- names and escapes ---------------------------------------------------------------------------------

bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Plain ASCII names only: anything else goes through the escaped element form.
bool IsPlainXmlName(const std::string& name)
{
    if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0])) || name == "_")
        return false;
    if (name.size() >= 3 && (name[0] == 'x' || name[0] == 'X') && (name[1] == 'm' || name[1] == 'M')
        && (name[2] == 'l' || name[2] == 'L'))
        return false;
    for (const char c : name) {
        if (!IsNameChar(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

bool HasXmlForbiddenByte(const std::string& text)
{
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n')
            return true;
    }
    return false;
}

std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

bool Unhex(const std::string& text, std::string& out)
{
    if (text.size() % 2 != 0)
        return false;
    out.clear();
    out.reserve(text.size() / 2);
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = nibble(text[i]);
        const int low = nibble(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
    }
    return true;
}

std::string FormatDouble(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// ---- writing -------------------------------------------------------------------------------------------

struct WriteNode {
    const TicketValue* value = nullptr;
    std::map<std::string, WriteNode> children;
};

// One element of the file: its name (escaped when needed), its type attribute and its value text.
QELXmlNode* NewElement(const std::string& name, const std::optional<TicketElement>& element, std::string& text)
{
    const bool plain = IsPlainXmlName(name);
    auto* node = new QELXmlNode(QELXML_ELEMENT_NODE, plain ? name : std::string("_"), std::string());
    if (!plain)
        node->AddPropertyUtf8("namehex", Hex(name));
    text.clear();
    if (!element)
        return node;
    switch (element->type) {
    case kTypeInt:
        node->AddPropertyUtf8("type", "int");
        text = std::to_string(element->i);
        break;
    case kTypeDouble:
        node->AddPropertyUtf8("type", "double");
        text = FormatDouble(element->d);
        break;
    case kTypeString:
        node->AddPropertyUtf8("type", "string");
        if (IsValidUtf8(element->text) && !HasXmlForbiddenByte(element->text)) {
            text = element->text;
        } else {
            node->AddPropertyUtf8("encoding", "hex");
            text = Hex(element->text);
        }
        break;
    case kTypeBytes:
        node->AddPropertyUtf8("type", "bytes");
        text = Hex(element->text);
        break;
    default:
        break; // pointers are process-local and never persisted
    }
    return node;
}

void AddChildren(QELXmlNode* parent, const std::map<std::string, WriteNode>& children);

void AddNodeElements(QELXmlNode* parent, const std::string& name, const WriteNode& node)
{
    const size_t count = node.value != nullptr && !node.value->empty() ? node.value->size() : 1;
    for (size_t position = 0; position < count; ++position) {
        std::optional<TicketElement> element;
        if (node.value != nullptr && position < node.value->size())
            element = (*node.value)[position];
        if (element && element->type == kTypePointer)
            element.reset();
        std::string text;
        QELXmlNode* xml = NewElement(name, element, text);
        parent->AddChild(xml);
        const bool withChildren = position == 0 && !node.children.empty();
        if (!withChildren) {
            xml->SetContentUtf8(text);
            continue;
        }
        AddChildren(xml, node.children);
        // The value text follows the child elements: the writer puts no layout blanks before it then.
        if (!text.empty())
            xml->AddChild(new QELXmlNode(QELXML_TEXT_NODE, std::string("text"), text));
    }
}

void AddChildren(QELXmlNode* parent, const std::map<std::string, WriteNode>& children)
{
    for (const auto& [name, child] : children)
        AddNodeElements(parent, name, child);
}

// ---- reading -------------------------------------------------------------------------------------------

// The value text of an element: its own content, or the text of its text children.
std::string ValueText(const QELXmlNode& node)
{
    std::string text = node.GetContentUtf8();
    for (const QELXmlNode* child = node.GetChildren(); child != nullptr; child = child->GetNext()) {
        if (child->GetType() == QELXML_TEXT_NODE)
            text += child->GetContentUtf8();
    }
    return text;
}

std::string Attribute(const QELXmlNode& node, const char* name)
{
    const QELXmlProperty* property = node.FindProperty(name);
    return property != nullptr ? property->GetValueUtf8() : std::string();
}

bool ParseInt(const std::string& text, int32_t& out)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

bool ParseDouble(const std::string& text, double& out)
{
    if (text == "nan") {
        out = std::nan("");
        return true;
    }
    if (text.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0';
}

bool ToElement(const std::string& type, const std::string& text, bool hex, TicketElement& element, std::string& error)
{
    if (type == "int") {
        int32_t value = 0;
        if (!ParseInt(text, value)) {
            error = "int value \"" + text.substr(0, 40) + "\" does not parse";
            return false;
        }
        element = TicketElement::Int(value);
        return true;
    }
    if (type == "double") {
        double value = 0;
        if (!ParseDouble(text, value)) {
            error = "double value \"" + text.substr(0, 40) + "\" does not parse";
            return false;
        }
        element = TicketElement::Double(value);
        return true;
    }
    if (type == "string") {
        std::string value = text;
        if (hex && !Unhex(text, value)) {
            error = "escaped string does not parse";
            return false;
        }
        element = TicketElement::String(value);
        return true;
    }
    if (type == "bytes") {
        std::string bytes;
        if (!Unhex(text, bytes)) {
            error = "byte block does not parse";
            return false;
        }
        element = TicketElement::Bytes(bytes);
        return true;
    }
    error = "unknown value type \"" + type.substr(0, 20) + "\"";
    return false;
}

bool CollectValues(const QELXmlNode& parent, const std::string& prefix, Ticket& ticket, std::string& error)
{
    std::map<std::string, int> positions;
    for (const QELXmlNode* child = parent.GetChildren(); child != nullptr; child = child->GetNext()) {
        if (!child->IsElement())
            continue;
        std::string name = child->GetNameUtf8();
        if (name == "_" && child->FindProperty("namehex") != nullptr && !Unhex(Attribute(*child, "namehex"), name)) {
            error = "bad escaped element name";
            return false;
        }
        if (name.empty() || name.find('/') != std::string::npos) {
            error = "element name that is no path segment";
            return false;
        }
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        const int position = positions[name]++;
        const std::string type = Attribute(*child, "type");
        if (!type.empty()) {
            TicketElement element;
            if (!ToElement(type, ValueText(*child), Attribute(*child, "encoding") == "hex", element, error)) {
                error = path + ": " + error;
                return false;
            }
            ticket.Set(path, position == 0 ? -1 : position, element);
        }
        if (!CollectValues(*child, path, ticket, error))
            return false;
    }
    return true;
}

} // namespace

bool IsValidUtf8(const std::string& bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))
            || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string SerializeTicket(const Ticket& ticket)
{
    WriteNode root;
    for (const auto& [path, value] : ticket.Values()) {
        WriteNode* node = &root;
        size_t start = 0;
        while (true) {
            const size_t slash = path.find('/', start);
            node = &node->children[path.substr(start, slash == std::string::npos ? std::string::npos : slash - start)];
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        node->value = &value;
    }
    QELXmlDocument document;
    auto* xmlRoot = new QELXmlNode(QELXML_ELEMENT_NODE, std::string("ticket"), std::string());
    document.SetRoot(xmlRoot);
    AddChildren(xmlRoot, root.children);
    return document.SaveToString();
}

bool ParseTicket(const std::string& bytes, Ticket& ticket, std::string& error)
{
    ticket.Clear();
    if (bytes.empty()) {
        error = "empty file";
        return false;
    }
    QELXmlDocument document;
    if (!document.LoadFromBytes(bytes.data(), bytes.size()) || document.GetRoot() == nullptr) {
        error = "not a well-formed XML file (truncated or damaged)";
        return false;
    }
    if (!CollectValues(*document.GetRoot(), "", ticket, error)) {
        ticket.Clear();
        return false;
    }
    return true;
}

bool SaveTicketFile(const std::string& path, const Ticket& ticket, std::string& error)
{
    const std::string bytes = SerializeTicket(ticket);
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = "cannot write " + temporary + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = "cannot flush " + temporary + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temporary + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool LoadTicketFile(const std::string& path, Ticket& ticket, std::string& error)
{
    error.clear();
    ticket.Clear();
    // Opened without waiting, so that a pipe or device named like a ticket file cannot hold the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            error = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return false;
    }
    std::string content;
    char buffer[65536];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::string("cannot be read: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ParseTicket(content, ticket, error);
}

bool MakePrivateFolders(const std::string& path)
{
    std::string partial;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        partial = path.substr(0, end);
        if (end > start && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace Palindo
