/*
 * Turns a ticket into XML text and back, and moves that text to and from disk. Writing splits each
 * slash-separated path into a tree of segments, renders the tree as elements and replaces the
 * target file by rename. Reading normally goes through expat callbacks that share one State: they
 * keep a stack of open elements, fill a scratch ticket and remember the earliest fault, and the
 * caller's ticket is assigned only once the whole input has passed. Input that declares another
 * character set is loaded as a document tree and walked recursively instead. Both ways of reading
 * share the value conversion and the fault texts, so they have to be changed together.
 */
#include "Platform/Palindo/TicketFile.h"

#include "xml/QELXmlDocument.h"
#include "xml/QELXmlNode.h"

#include <expat.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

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
    // The bare name "_" is the marker for escaped names, so a segment really called "_" is refused
    // here and gets written as "_" with namehex "5F".
    if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0])) || name == "_")
        return false;
    // XML reserves names that begin with "xml" in any mix of case, so such segments take the
    // escaped form too.
    if (name.size() >= 3 && (name[0] == 'x' || name[0] == 'X') && (name[1] == 'm' || name[1] == 'M')
        && (name[2] == 'l' || name[2] == 'L'))
        return false;
    for (const char c : name) {
        if (!IsNameChar(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// A carriage return counts as forbidden although XML allows it: a parser turns it into a line
// feed, so only the hex form brings it back unchanged.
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
        // Without the unsigned conversion a byte from 0x80 up could become a negative index where
        // char is signed. As an example, "Az" gives "417A".
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Accepts both letter cases. An odd length fails before `out` is touched, but a bad digit fails
// midway and leaves the bytes decoded so far, so callers must not use `out` after false. Empty
// text succeeds with an empty result.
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

// The three special values get fixed spellings: ParseDouble tests for "nan" itself, and strtod
// understands "inf" and "-inf". The sign and payload of a NaN are not kept.
std::string FormatDouble(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    // The longest results, such as -1.7976931348623157e+308, need 24 characters and the
    // terminator, so nothing is cut off.
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return buffer;
}

// ---- writing -------------------------------------------------------------------------------------------

struct WriteNode {
    TicketValue value; // empty for a segment that has no value of its own
    // Keyed by the unescaped segment name. The map's order makes siblings come out sorted by name,
    // whatever order the values were inserted in.
    std::map<std::string, WriteNode> children;
};

// One element of the file: its name (escaped when needed), its type attribute and its value text.
QELXmlNode* NewElement(const std::string& name, const std::optional<TicketElement>& element, std::string& text)
{
    // The value text is handed back through `text` rather than put into the node, because its
    // place depends on whether the element also gets children, which only AddNodeElements knows.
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
        // A string stays readable only if XML can carry each of its bytes. Otherwise the encoding
        // attribute tells the reader to undo the hex, while the type remains "string".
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
    // A segment without a value still needs one element to hold its children, hence at least one
    // pass. With the value [5, hole, 7] there are three passes and so three siblings of the same
    // name.
    const size_t count = !node.value.empty() ? node.value.size() : 1;
    for (size_t position = 0; position < count; ++position) {
        std::optional<TicketElement> element;
        if (position < node.value.size())
            element = node.value[position];
        // A pointer is written like a hole, as an element without type, so that the elements after
        // it keep their positions.
        if (element && element->type == kTypePointer)
            element.reset();
        std::string text;
        QELXmlNode* xml = NewElement(name, element, text);
        parent->AddChild(xml);
        // Children hang on the first sibling only. The path built when reading carries no
        // position, so repeating them under later siblings would produce the same child paths
        // again.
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

constexpr const char* kEmptyFileText = "empty file";
constexpr const char* kNotWellFormedText = "not a well-formed XML file (truncated or damaged)";
constexpr const char* kBadEscapedNameText = "bad escaped element name";
constexpr const char* kNoPathSegmentText = "element name that is no path segment";

// ---- reading -------------------------------------------------------------------------------------------

// The value text of an element: its own content, or the text of its text children.
std::string ValueText(const QELXmlNode& node)
{
    // Both places must be read because the writer uses both: the element's own content when it has
    // no children, and a separate text node after them when it has.
    std::string text = node.GetContentUtf8();
    for (const QELXmlNode* child = node.GetChildren(); child != nullptr; child = child->GetNext()) {
        if (child->GetType() == QELXML_TEXT_NODE)
            text += child->GetContentUtf8();
    }
    return text;
}

// A missing attribute and an empty one look the same to the caller, so type="" marks a hole just
// as no type does.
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
    // strtoll reports overflow through errno but does not reset it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // The end check refuses trailing characters, as in "12a", and also text without digits, where
    // `end` stays at the start. The range check is needed because 2147483648 fits a long long but
    // not an int32_t.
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
    // For text that holds no number strtod leaves `end` at the start, so this one test covers both
    // "abc" and "1.5x".
    return *end == '\0';
}

// Used by both readers, so values and messages agree. `hex` matters for strings only, since byte
// blocks are in hex regardless. The quoted text is cut short to keep a damaged file from producing
// a huge message.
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

// Walks depth first and judges an element's own value before those of its descendants. The first
// fault ends the walk; State::Fault reproduces this order for the callback reader, so a change of
// order here needs one there.
bool CollectValues(const QELXmlNode& parent, const std::string& prefix, Ticket& ticket, std::string& error)
{
    // Counts siblings by decoded name within this one parent; each recursive call starts with its
    // own counts.
    std::map<std::string, int> positions;
    for (const QELXmlNode* child = parent.GetChildren(); child != nullptr; child = child->GetNext()) {
        if (!child->IsElement())
            continue;
        std::string name = child->GetNameUtf8();
        // An element "_" without namehex keeps "_" as its name; only the attribute makes it an
        // escaped one.
        if (name == "_" && child->FindProperty("namehex") != nullptr && !Unhex(Attribute(*child, "namehex"), name)) {
            error = kBadEscapedNameText;
            return false;
        }
        // A slash can get in through an escaped name. It would make one segment look like two in
        // the joined path, so it is refused.
        if (name.empty() || name.find('/') != std::string::npos) {
            error = kNoPathSegmentText;
            return false;
        }
        const std::string path = prefix.empty() ? name : prefix + "/" + name;
        // Counted before the type is looked at, so a hole uses up a position. For three siblings
        // of which the second has no type, Set is called with -1 and then with 2.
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

bool ParseTicketThroughDocument(const char* bytes, size_t size, Ticket& ticket, std::string& error)
{
    ticket.Clear();
    error.clear();
    if (size == 0) {
        error = kEmptyFileText;
        return false;
    }
    QELXmlDocument document;
    if (!document.LoadFromBytes(bytes, size) || document.GetRoot() == nullptr) {
        error = kNotWellFormedText;
        return false;
    }
    // The prefix starts empty, so the root's name never becomes part of a path, and it is not
    // checked either.
    if (!CollectValues(*document.GetRoot(), "", ticket, error)) {
        // Values found before the fault are already in the caller's ticket and must go, so that
        // failure leaves it empty.
        ticket.Clear();
        return false;
    }
    return true;
}

namespace {

bool EqualsIgnoringCase(const std::string& text, const char* other)
{
    const size_t length = std::strlen(other);
    if (text.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(other[i])))
            return false;
    }
    return true;
}

// True when the bytes declare a character set other than UTF-8 in their XML declaration.
bool DeclaresOtherEncoding(const char* bytes, size_t size)
{
    // Only the first 512 bytes are searched. If the declaration does not end within them, all of
    // them are taken as its text.
    std::string_view head(bytes, std::min<size_t>(size, 512));
    if (head.substr(0, 3) == "\xEF\xBB\xBF")
        head.remove_prefix(3);
    if (head.substr(0, 5) != "<?xml")
        return false;
    head = head.substr(0, head.find("?>"));
    const size_t name = head.find("encoding");
    if (name == std::string_view::npos)
        return false;
    // The 8 is the length of "encoding". For encoding='utf-8' the search then finds the equals
    // sign, the opening quote and the matching closing one, and compares the text between them.
    size_t at = head.find_first_not_of(" \t\r\n", name + 8);
    // A declaration that cannot be understood counts as another encoding, which leaves the verdict
    // to the document model.
    if (at == std::string_view::npos || head[at] != '=')
        return true;
    at = head.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (head[at] != '"' && head[at] != '\''))
        return true;
    const size_t end = head.find(head[at], at + 1);
    return end == std::string_view::npos
        || !EqualsIgnoringCase(std::string(head.substr(at + 1, end - at - 1)), "UTF-8");
}

// Takes a length because expat's character data is not null-terminated. An empty run counts as
// blank.
bool IsBlank(const char* text, int length)
{
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// The document model refuses deeper files; so does the reader.
constexpr int kMaxNestingDepth = 1000;

} // namespace

struct TicketFileReader::State {
    // One open element while a file is read. The value text follows the document model's rule: character data
    // directly inside the element, where a run of blanks before a child element or comment is layout and dropped,
    // and a run of blanks at the end counts only when the element has nothing else in it.
    struct OpenElement {
        std::string path; // empty for the root
        std::string type;
        std::string text;
        // Blanks held back until it is known whether they are layout: text that follows takes them
        // in, while a child element or comment discards them.
        std::string blanks;
        std::vector<std::pair<std::string, int>> positions; // children seen so far, by name
        size_t ordinal = 0; // in document order
        int position = 0; // among the siblings of its name
        bool hex = false;
        // Also set by a comment or by non-blank text, so it really means that the element holds
        // something besides blanks.
        bool hasChild = false;
        bool inText = false;
        bool wanted = false; // a typed element whose value is read

        // Returns the zero-based place of this child among siblings of its name: children a, b, a
        // get 0, 0, 1. A new name is stored with 1 because 0 is handed out at once.
        int NextPosition(const std::string& name)
        {
            for (auto& [seen, count] : positions) {
                if (seen == name)
                    return count++;
            }
            positions.emplace_back(name, 1);
            return 0;
        }
    };

    XML_Parser parser = nullptr;
    std::string buffer;
    // Only the first `depth` entries are open. Those beyond are leftovers whose contents are stale
    // until OnStart resets them, so the vector's size says nothing about nesting.
    std::vector<OpenElement> open; // kept between files so that their strings keep their room
    int depth = 0;
    bool tooDeep = false;
    size_t ordinals = 0;
    Ticket* ticket = nullptr;
    // The values are read into this ticket, which keeps its room from file to file, and then copied into the
    // caller's at their exact size: a thread reading many files leaves no grown-and-shrunk blocks behind.
    Ticket scratch;
    // The layout of the last ticket read, which the next one shares when it holds the same elements.
    Ticket::SharedLayout lastLayout;
    // The first fault in document order, as a reading of the whole tree would meet it.
    std::string fault;
    // Meaningful only while hasFault is set; Begin does not reset it.
    size_t faultOrdinal = 0;
    bool hasFault = false;

    State() { parser = XML_ParserCreate(nullptr); }
    ~State()
    {
        if (parser != nullptr)
            XML_ParserFree(parser);
    }

    void Begin(Ticket& target)
    {
        ticket = &target;
        depth = 0;
        tooDeep = false;
        ordinals = 0;
        hasFault = false;
        fault.clear();
        // The reset also removes the handlers and user data, so they have to be installed again
        // for each file.
        XML_ParserReset(parser, nullptr);
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser, OnText);
        XML_SetCommentHandler(parser, OnComment);
        // Doctypes, processing instructions and entities of an internal subset are dropped, not expanded.
        XML_SetDefaultHandler(parser, [](void*, const XML_Char*, int) {});
    }

    void Fault(size_t ordinal, std::string text)
    {
        // A value is judged when its element ends, so an inner fault arrives before that of the
        // element around it. If element 3 fails and then its parent, element 2, the lower number
        // replaces the higher one.
        if (hasFault && faultOrdinal <= ordinal)
            return;
        hasFault = true;
        faultOrdinal = ordinal;
        fault = std::move(text);
    }

    // The pointer goes stale when `open` grows, so it must not be held across an emplace_back.
    OpenElement* Current() { return depth > 0 ? &open[static_cast<size_t>(depth) - 1] : nullptr; }

    static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnEnd(void* data, const XML_Char* name);
    static void XMLCALL OnText(void* data, const XML_Char* text, int length);
    static void XMLCALL OnComment(void* data, const XML_Char* text);
};

namespace {

// expat passes names and values alternating in one array that ends with a null, hence the step of
// two.
const char* FindAttribute(const XML_Char** attributes, const char* name)
{
    for (int i = 0; attributes != nullptr && attributes[i] != nullptr; i += 2) {
        if (std::strcmp(attributes[i], name) == 0)
            return attributes[i + 1];
    }
    return nullptr;
}

} // namespace

void XMLCALL TicketFileReader::State::OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* state = static_cast<State*>(data);
    if (state->depth >= kMaxNestingDepth) {
        // The flag makes Parse report failure for nesting beyond the limit. With 1000 elements
        // already open, the next start tag ends up here.
        state->tooDeep = true;
        XML_StopParser(state->parser, XML_FALSE);
        return;
    }
    if (state->open.size() <= static_cast<size_t>(state->depth))
        state->open.emplace_back(); // before the parent is looked up: this may move the open elements
    OpenElement* parent = state->Current();
    // A child element ends the parent's text run, and blanks seen just before it were layout. This
    // has to happen even after a fault, because the parent's own value may still be read.
    if (parent != nullptr) {
        parent->hasChild = true;
        parent->inText = false;
        parent->blanks.clear();
    }
    // The slot may have served an earlier element, so its state is cleared before any of the
    // returns below. `type`, `hex` and `position` are not cleared and may be read only while
    // `wanted` is set.
    OpenElement& element = state->open[static_cast<size_t>(state->depth)];
    ++state->depth;
    element.ordinal = state->ordinals++;
    element.text.clear();
    element.blanks.clear();
    element.positions.clear();
    element.hasChild = false;
    element.inText = false;
    element.wanted = false;
    // The root leaves through the next return with an empty path, which is why its children start
    // their paths without a slash.
    element.path.clear();
    // Past the first fault nothing later can matter: only the value of an element still open could come first.
    if (parent == nullptr || state->hasFault)
        return;
    std::string segment = name;
    const char* escaped = segment == "_" ? FindAttribute(attributes, "namehex") : nullptr;
    if (escaped != nullptr && !Unhex(escaped, segment)) {
        state->Fault(element.ordinal, kBadEscapedNameText);
        return;
    }
    if (segment.empty() || segment.find('/') != std::string::npos) {
        state->Fault(element.ordinal, kNoPathSegmentText);
        return;
    }
    // Done before the type check, so holes take a position here just as they do in CollectValues.
    element.position = parent->NextPosition(segment);
    if (parent->path.empty())
        element.path = std::move(segment);
    else
        element.path.append(parent->path).append(1, '/').append(segment);
    const char* type = FindAttribute(attributes, "type");
    if (type == nullptr || *type == '\0')
        return;
    const char* encoding = FindAttribute(attributes, "encoding");
    element.type = type;
    element.hex = encoding != nullptr && std::strcmp(encoding, "hex") == 0;
    element.wanted = true;
}

void XMLCALL TicketFileReader::State::OnEnd(void* data, const XML_Char*)
{
    auto* state = static_cast<State*>(data);
    OpenElement* element = state->Current();
    if (element == nullptr)
        return;
    // The entry stays in the vector after it is closed, so `element` remains valid for the rest of
    // this function.
    --state->depth;
    if (!element->wanted)
        return;
    // A value made of blanks alone, such as a string of two spaces, would otherwise be lost, since
    // blanks reach `text` only when other text follows.
    if (!element->blanks.empty() && !element->hasChild)
        element->text = element->blanks;
    TicketElement value;
    std::string error;
    // Converted even if a fault is already known: this element may have started before the faulty
    // one, and then its own fault is the one to report.
    if (!ToElement(element->type, element->text, element->hex, value, error)) {
        state->Fault(element->ordinal, element->path + ": " + error);
        return;
    }
    if (!state->hasFault)
        state->ticket->Set(element->path, element->position == 0 ? -1 : element->position, value);
}

// expat may deliver one stretch of text in several calls, for instance split at line breaks, so
// what is layout is decided from the state kept in the element and not from a single call.
void XMLCALL TicketFileReader::State::OnText(void* data, const XML_Char* text, int length)
{
    auto* state = static_cast<State*>(data);
    OpenElement* element = state->Current();
    if (element == nullptr || !element->wanted)
        return;
    // Once a run holds a non-blank character, later blanks belong to it and are kept.
    if (element->inText) {
        element->text.append(text, static_cast<size_t>(length));
        return;
    }
    if (IsBlank(text, length)) {
        element->blanks.append(text, static_cast<size_t>(length));
        return;
    }
    element->text.append(element->blanks).append(text, static_cast<size_t>(length));
    element->blanks.clear();
    element->hasChild = true;
    element->inText = true;
}

void XMLCALL TicketFileReader::State::OnComment(void* data, const XML_Char*)
{
    auto* state = static_cast<State*>(data);
    if (OpenElement* element = state->Current()) {
        element->hasChild = true;
        element->inText = false;
        element->blanks.clear();
    }
}

TicketFileReader::TicketFileReader()
    : m_state(std::make_unique<State>())
{
}

// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
TicketFileReader::~TicketFileReader() = default;

bool TicketFileReader::Parse(const char* bytes, size_t size, Ticket& ticket, std::string& error)
{
    ticket.Clear();
    error.clear();
    if (size == 0) {
        error = kEmptyFileText;
        return false;
    }
    if (DeclaresOtherEncoding(bytes, size))
        return ParseTicketThroughDocument(bytes, size, ticket, error);
    State& state = *m_state;
    // XML_Parse takes the length as an int, so larger input is refused before the cast. The parser
    // is null if it could not be created, and Begin must not run then.
    if (state.parser == nullptr || size > static_cast<size_t>(INT32_MAX)) {
        error = kNotWellFormedText;
        return false;
    }
    state.scratch.Clear();
    state.Begin(state.scratch);
    // XML_TRUE says that no more input follows, so a file cut off before the root's end tag is an
    // error.
    const bool parsed = XML_Parse(state.parser, bytes, static_cast<int>(size), XML_TRUE) == XML_STATUS_OK;
    state.ticket = nullptr;
    if (!parsed || state.tooDeep || state.hasFault) {
        // Damage to the XML outranks a fault in a value, even an earlier one, because the document
        // path fails on load before it looks at any value.
        error = !parsed || state.tooDeep ? std::string(kNotWellFormedText) : state.fault;
        state.scratch.Clear();
        return false;
    }
    ticket = state.scratch;
    ticket.UseLayout(state.lastLayout);
    ticket.ShrinkToFit();
    // Reached only after a successful read, so a faulty file leaves the remembered layout as it
    // was.
    state.lastLayout = ticket.LayoutOf();
    return true;
}

bool TicketFileReader::Load(const std::string& path, Ticket& ticket, std::string& error)
{
    error.clear();
    ticket.Clear();
    // Opened without waiting, so that a pipe or device named like a ticket file cannot hold the start.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // The error stays empty for a file that does not exist, which lets callers tell that from
        // a real failure.
        if (errno != ENOENT)
            error = std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat info { };
    // The check is made on the open descriptor and so concerns the very file that will be read,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return false;
    }
    // One read for the whole file; a file that grew meanwhile is read on to its end.
    std::string& buffer = m_state->buffer;
    // The extra byte leaves room to notice the end: with 100 bytes, the first read fills 100 of
    // 101 and the next one returns 0 without growing the buffer. It also keeps the size above
    // zero, so that doubling works.
    buffer.resize(static_cast<size_t>(info.st_size) + 1);
    size_t filled = 0;
    while (true) {
        if (filled == buffer.size())
            buffer.resize(buffer.size() * 2);
        const ssize_t n = ::read(fd, &buffer[filled], buffer.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::string("cannot be read: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        filled += static_cast<size_t>(n);
    }
    ::close(fd);
    // Only `filled` bytes are valid; the buffer is larger than that.
    return Parse(buffer.data(), filled, ticket, error);
}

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
        // Lead bytes C0 and C1 could only start overlong forms of ASCII, and bytes from F5 up
        // would exceed 0x10FFFF. Stray continuation bytes 80 to BF fall through to the refusal as
        // well.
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
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 and then to
            // 0x20AC.
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        // These cases pass the byte checks but have a bad code: E0 80 80 is an overlong zero, and
        // ED A0 80 is the surrogate 0xD800.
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
    ticket.ForEachValue([&root](const std::string& path, const TicketValue& value) {
        WriteNode* node = &root;
        size_t start = 0;
        while (true) {
            const size_t slash = path.find('/', start);
            // Missing segments are created on the way down. The path "a/b" makes "a" with an empty
            // value and "b" below it; if "a" has a value of its own, it lands in that same node,
            // whichever comes first.
            node = &node->children[path.substr(start, slash == std::string::npos ? std::string::npos : slash - start)];
            if (slash == std::string::npos)
                break;
            start = slash + 1;
        }
        node->value = value;
    });
    QELXmlDocument document;
    auto* xmlRoot = new QELXmlNode(QELXML_ELEMENT_NODE, std::string("ticket"), std::string());
    document.SetRoot(xmlRoot);
    AddChildren(xmlRoot, root.children);
    return document.SaveToString();
}

// Sets up a new reader, and with it a new parser, for each call; a TicketFileReader that is kept
// saves this when there are many inputs.
bool ParseTicket(const std::string& bytes, Ticket& ticket, std::string& error)
{
    return TicketFileReader().Parse(bytes.data(), bytes.size(), ticket, error);
}

bool SaveTicketFile(const std::string& path, const Ticket& ticket, std::string& error)
{
    const std::string bytes = SerializeTicket(ticket);
    const std::string temporary = path + ".tmp";
    // A leftover temporary file is emptied and reused, whereas a symbolic link of that name makes
    // the open fail. The mode applies only when the file is newly created.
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
        // write may take only part of the data, so the loop goes on from `written`. A result of
        // zero counts as failure, as the loop might otherwise never end.
        if (n <= 0) {
            // The message is built before close and unlink, since either could change errno.
            error = "cannot write " + temporary + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // The data is flushed before the rename, so that the final name does not come to stand for
    // contents that have not reached the disk.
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
    return TicketFileReader().Load(path, ticket, error);
}

bool MakePrivateFolders(const std::string& path)
{
    std::string partial;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        partial = path.substr(0, end);
        // "a/b/c" creates "a", "a/b" and "a/b/c" in turn. A leading, doubled or trailing slash
        // gives an empty segment, which is skipped.
        if (end > start && ::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    struct stat info { };
    // EEXIST also comes back when a plain file has the name, so only this check proves that the
    // path is a folder. An empty path fails here too.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace Palindo
