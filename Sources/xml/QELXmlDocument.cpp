#include "xml/QELXmlDocument.h"

#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/strconv.h>
#include <wx/stream.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

const wxString g_strUTF8 = "UTF-8";

namespace {

// Bytes handed to expat per call. Larger blocks than the classic 1 KiB keep the per-call overhead of the parser
// out of the load time of big ticket files; text split at a block border is joined again by the handlers.
constexpr int kReadBlockSize = 64 * 1024;

// Deeper input is refused: nothing the program writes comes close, and the limit keeps hostile input from
// exhausting memory or the stack of code that walks the tree.
constexpr int kMaxNestingDepth = 1000;

bool IsUtf8Name(const wxString& encoding)
{
    const wxString lower = encoding.Lower();
    return lower == "utf-8" || lower == "utf8";
}

bool IsAsciiWhitespace(const char* text, int length)
{
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

// A character set the parser lacks, read through the toolkit's converter: the parser asks the map for each byte
// and, for the first byte of a character of several bytes, has the sequence decoded here.
struct ConvertedSet {
    explicit ConvertedSet(const wxString& encoding)
        : converter(encoding)
    {
    }
    wxCSConv converter;
    int lengths[256] = {};
};

// How many bytes a character starting with this byte has (2 or 3), found by asking the converter for typical
// sequences; 0 when the byte starts none.
int SequenceLength(const wxCSConv& converter, int byte)
{
    wchar_t target[4] = {};
    for (const int second : { 0xA1, 0x80, 0x40 }) {
        const char pair[2] = { static_cast<char>(byte), static_cast<char>(second) };
        if (converter.ToWChar(target, 4, pair, 2) == 1)
            return 2;
    }
    const char triple[3] = { static_cast<char>(byte), static_cast<char>(0xA1), static_cast<char>(0xA1) };
    return converter.ToWChar(target, 4, triple, 3) == 1 ? 3 : 0;
}

int XMLCALL DecodeConverted(void* data, const char* bytes)
{
    const auto* set = static_cast<const ConvertedSet*>(data);
    const int length = set->lengths[static_cast<unsigned char>(bytes[0])];
    wchar_t target[4] = {};
    if (length < 2 || set->converter.ToWChar(target, 4, bytes, static_cast<size_t>(length)) != 1)
        return -1;
    return static_cast<int>(target[0]);
}

void XMLCALL ReleaseConverted(void* data)
{
    delete static_cast<ConvertedSet*>(data);
}

// Fills the parser's map for a set the converter knows: every byte that is a character by itself, and the first
// bytes of longer characters with their lengths. False for sets no converter knows or whose ASCII range is not
// ASCII. Sets of several bytes a character (Shift_JIS, EUC-KR, ...) keep the converter for the parser.
bool FillConvertedMap(const wxString& encoding, XML_Encoding* info)
{
    auto set = std::make_unique<ConvertedSet>(encoding);
    if (!set->converter.IsOk())
        return false;
    bool severalBytes = false;
    for (int byte = 0; byte < 256; ++byte) {
        const char source[1] = { static_cast<char>(byte) };
        wchar_t target[4] = {};
        const size_t count = set->converter.ToWChar(target, 4, source, 1);
        info->map[byte] = (count == 1) ? static_cast<int>(target[0]) : -1;
        if (byte > 0 && byte < 0x80 && info->map[byte] != byte)
            return false;
        if (byte < 0x80 || info->map[byte] != -1)
            continue;
        set->lengths[byte] = SequenceLength(set->converter, byte);
        if (set->lengths[byte] != 0) {
            info->map[byte] = -set->lengths[byte];
            severalBytes = true;
        }
    }
    info->map[0] = -1;
    if (severalBytes) {
        info->data = set.release();
        info->convert = DecodeConverted;
        info->release = ReleaseConverted;
    }
    return true;
}

// Whether the loader reads the set through the toolkit's converter.
bool IsConvertedSet(const wxString& encoding)
{
    XML_Encoding info {};
    if (!FillConvertedMap(encoding, &info))
        return false;
    if (info.release != nullptr)
        info.release(info.data);
    return true;
}

// Another name of UTF-8 ("utf8", "UTF_8", ...): the toolkit's converter reads a two- and a three-byte sequence of
// UTF-8 as the two characters they stand for.
bool IsUtf8Alias(const wxString& encoding)
{
    wxCSConv converter(encoding);
    if (!converter.IsOk())
        return false;
    const char source[] = "\xC3\x9F\xE2\x82\xAC";
    wchar_t target[4] = {};
    return converter.ToWChar(target, 4, source, 5) == 2 && target[0] == 0xDF && target[1] == 0x20AC;
}

// Encodings the parser lacks are read through the toolkit's converter; anything else is refused, so that the parser
// never works from an unfilled table. Characters of several bytes are decoded whole: read a byte at a time, a file
// would load that its own saved form could not load again.
int XMLCALL OnUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    if (name == nullptr)
        return XML_STATUS_ERROR;
    const wxString encoding = wxString::FromUTF8(name);
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    // Other names of UTF-8 are read as UTF-8 from the start (DeclaredEncoding); one that gets here sits in a
    // declaration the parser takes otherwise than that look did, and is refused rather than read a byte at a time.
    if (IsUtf8Alias(encoding))
        return XML_STATUS_ERROR;
    return FillConvertedMap(encoding, info) ? XML_STATUS_OK : XML_STATUS_ERROR;
}

struct ParseContext {
    XML_Parser parser = nullptr;
    QELXmlNode* root = nullptr;
    QELXmlNode* current = nullptr;
    QELXmlNode* lastText = nullptr;
    // Whitespace seen at the start of a text run: dropped when an element or comment follows (indentation),
    // kept when text follows or the element ends without any child (a value made of blanks).
    std::string pendingSpace;
    int depth = 0;
    bool tooDeep = false;
    wxString encoding = g_strUTF8;
    wxString version;

    ~ParseContext() { delete root; }
};

void XMLCALL OnStartElement(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* context = static_cast<ParseContext*>(data);
    if (++context->depth > kMaxNestingDepth) {
        context->tooDeep = true;
        XML_StopParser(context->parser, XML_FALSE);
        return;
    }
    auto* node = new QELXmlNode(QELXML_ELEMENT_NODE, std::string(name), std::string());
    if (attributes != nullptr && attributes[0] != nullptr) {
        // Built back to front so that each attribute is prepended: document order without walking the list.
        int count = 0;
        while (attributes[count] != nullptr)
            count += 2;
        QELXmlProperty* head = nullptr;
        for (int i = count - 2; i >= 0; i -= 2)
            head = new QELXmlProperty(std::string(attributes[i]), std::string(attributes[i + 1]), head);
        node->AddProperty(head);
    }
    if (context->root == nullptr)
        context->root = node;
    else
        context->current->AddChild(node);
    context->current = node;
    context->lastText = nullptr;
    context->pendingSpace.clear();
}

void XMLCALL OnEndElement(void* data, const XML_Char*)
{
    auto* context = static_cast<ParseContext*>(data);
    QELXmlNode* element = context->current;
    if (element == nullptr)
        return;
    if (!context->pendingSpace.empty() && element->GetChildren() == nullptr)
        element->AddChild(new QELXmlNode(QELXML_TEXT_NODE, std::string("text"), std::move(context->pendingSpace)));
    context->pendingSpace.clear();
    --context->depth;
    context->current = element->GetParent();
    context->lastText = nullptr;
}

void XMLCALL OnCharacterData(void* data, const XML_Char* text, int length)
{
    auto* context = static_cast<ParseContext*>(data);
    if (context->current == nullptr)
        return;
    if (context->lastText != nullptr) {
        context->lastText->AppendContentUtf8(text, static_cast<size_t>(length));
        return;
    }
    if (IsAsciiWhitespace(text, length)) {
        context->pendingSpace.append(text, static_cast<size_t>(length));
        return;
    }
    std::string content = std::move(context->pendingSpace);
    context->pendingSpace.clear();
    content.append(text, static_cast<size_t>(length));
    auto* node = new QELXmlNode(QELXML_TEXT_NODE, std::string("text"), std::move(content));
    context->current->AddChild(node);
    context->lastText = node;
}

void XMLCALL OnComment(void* data, const XML_Char* text)
{
    auto* context = static_cast<ParseContext*>(data);
    context->lastText = nullptr;
    context->pendingSpace.clear();
    if (context->current != nullptr)
        context->current->AddChild(new QELXmlNode(QELXML_COMMENT_NODE, std::string("comment"), std::string(text)));
}

void XMLCALL OnXmlDeclaration(void* data, const XML_Char* version, const XML_Char* encoding, int)
{
    auto* context = static_cast<ParseContext*>(data);
    if (version != nullptr)
        context->version = wxString::FromUTF8(version);
    if (encoding != nullptr)
        context->encoding = wxString::FromUTF8(encoding);
}

// Everything else the parser sees (doctype, processing instructions, references to entities of an internal
// subset) lands here and is dropped: having this handler also keeps such entities from being expanded.
void XMLCALL OnDefault(void*, const XML_Char*, int)
{
}

// The encoding named by the XML declaration at the start of the bytes (after a byte order mark), empty when there
// is none to be found there.
std::string DeclaredEncoding(const char* bytes, size_t count)
{
    std::string head(bytes, std::min<size_t>(count, 512));
    if (head.compare(0, 3, "\xEF\xBB\xBF") == 0)
        head.erase(0, 3);
    if (head.compare(0, 5, "<?xml") != 0)
        return std::string();
    head = head.substr(0, head.find("?>"));
    const size_t name = head.find("encoding");
    if (name == std::string::npos)
        return std::string();
    size_t at = head.find_first_not_of(" \t\r\n", name + 8);
    if (at == std::string::npos || head[at] != '=')
        return std::string();
    at = head.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string::npos || (head[at] != '"' && head[at] != '\''))
        return std::string();
    const size_t end = head.find(head[at], at + 1);
    return end == std::string::npos ? std::string() : head.substr(at + 1, end - at - 1);
}

// Owns one expat parser set up for the document model.
class TreeParser {
public:
    TreeParser()
    {
        m_context.parser = XML_ParserCreate(nullptr);
        if (m_context.parser == nullptr)
            return;
        XML_SetUserData(m_context.parser, &m_context);
        XML_SetElementHandler(m_context.parser, OnStartElement, OnEndElement);
        XML_SetCharacterDataHandler(m_context.parser, OnCharacterData);
        XML_SetCommentHandler(m_context.parser, OnComment);
        XML_SetXmlDeclHandler(m_context.parser, OnXmlDeclaration);
        XML_SetDefaultHandler(m_context.parser, OnDefault);
        XML_SetUnknownEncodingHandler(m_context.parser, OnUnknownEncoding, nullptr);
    }
    ~TreeParser()
    {
        if (m_context.parser != nullptr)
            XML_ParserFree(m_context.parser);
    }
    TreeParser(const TreeParser&) = delete;
    TreeParser& operator=(const TreeParser&) = delete;

    bool IsOk() const { return m_context.parser != nullptr; }

    // Feeds one block from the parser's own buffer (filled by the caller through Buffer()).
    bool Feed(int length, bool final)
    {
        m_total += static_cast<size_t>(length);
        return XML_ParseBuffer(m_context.parser, length, final ? XML_TRUE : XML_FALSE) == XML_STATUS_OK
            && !m_context.tooDeep;
    }
    char* Buffer(int length) { return static_cast<char*>(XML_GetBuffer(m_context.parser, length)); }

    // The parser knows UTF-8 only by its proper name, and reads characters of a set it lacks only within the
    // Basic Multilingual Plane: a file declaring UTF-8 by another name ("utf8") is read as UTF-8 from the start,
    // so that everything its saved form holds reads back. Must come before the first block is fed.
    void TakeEncodingFrom(const char* firstBlock, size_t count)
    {
        const std::string declared = DeclaredEncoding(firstBlock, count);
        if (declared.empty())
            return;
        const wxString name = wxString::FromUTF8(declared.c_str());
        if (name.Lower() != "utf-8" && (IsUtf8Name(name) || IsUtf8Alias(name)))
            XML_SetEncoding(m_context.parser, "UTF-8");
    }

    size_t TotalBytes() const { return m_total; }
    ParseContext& Context() { return m_context; }

private:
    ParseContext m_context;
    size_t m_total = 0;
};

// Reads blocks from source (a callable filling a buffer and returning the count, 0 at the end, -1 on error)
// into the parser. A read error ends the input there, so the parser reports what it has as truncated.
template <typename Reader> bool ParseBlocks(TreeParser& parser, Reader read)
{
    for (;;) {
        char* buffer = parser.Buffer(kReadBlockSize);
        if (buffer == nullptr)
            return false;
        long count = read(buffer, kReadBlockSize);
        if (count < 0)
            count = 0;
        if (parser.TotalBytes() == 0)
            parser.TakeEncodingFrom(buffer, static_cast<size_t>(count));
        const bool final = count < kReadBlockSize;
        if (!parser.Feed(static_cast<int>(count), final))
            return false;
        if (final)
            return true;
    }
}

// ---- writer ----

void AppendCharacterReference(std::string& out, unsigned long codePoint)
{
    char buffer[16];
    const int length = snprintf(buffer, sizeof buffer, "&#%lu;", codePoint);
    out.append(buffer, static_cast<size_t>(length));
}

// Length of the valid UTF-8 sequence at text (1 to 4) and its code point; 0 when the bytes are not valid.
int DecodeUtf8(const unsigned char* text, size_t available, unsigned long& codePoint)
{
    const unsigned char lead = text[0];
    int length = 0;
    unsigned long minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (available < static_cast<size_t>(length))
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (text[i] & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Appends text so that an XML 1.0 parser gives it back: markup characters as entities, carriage returns (and in
// attributes tabs and line feeds, which attribute normalisation would turn into blanks) as character references,
// invalid UTF-8 as U+FFFD, characters that XML cannot carry left out. With asciiOnly every non-ASCII character
// becomes a character reference (for files declared in a single-byte character set).
void AppendEscaped(std::string& out, const char* text, size_t length, bool attribute, bool asciiOnly)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t plainStart = 0;
    auto flush = [&](size_t end) {
        if (end > plainStart)
            out.append(text + plainStart, end - plainStart);
    };
    size_t i = 0;
    while (i < length) {
        const unsigned char c = bytes[i];
        if (c >= 0x20 && c < 0x80 && c != '<' && c != '>' && c != '&' && c != '"') {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            unsigned long codePoint = 0;
            const int sequence = DecodeUtf8(bytes + i, length - i, codePoint);
            const bool invalidForXml = sequence > 0 && (codePoint == 0xFFFE || codePoint == 0xFFFF);
            if (sequence > 0 && !asciiOnly && !invalidForXml) {
                i += static_cast<size_t>(sequence);
                continue;
            }
            flush(i);
            if (sequence == 0 || invalidForXml) {
                if (asciiOnly)
                    out.append("&#65533;");
                else
                    out.append("\xEF\xBF\xBD");
                i += sequence == 0 ? 1 : static_cast<size_t>(sequence);
            } else {
                AppendCharacterReference(out, codePoint);
                i += static_cast<size_t>(sequence);
            }
            plainStart = i;
            continue;
        }
        flush(i);
        switch (c) {
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '&':
            out.append("&amp;");
            break;
        case '"':
            out.append(attribute ? "&quot;" : "\"");
            break;
        case '\r':
            out.append("&#13;");
            break;
        case '\t':
            out.append(attribute ? "&#9;" : "\t");
            break;
        case '\n':
            out.append(attribute ? "&#10;" : "\n");
            break;
        default:
            break; // other control characters have no form in XML 1.0
        }
        ++i;
        plainStart = i;
    }
    flush(length);
}

// A comment may not hold "--" nor end in "-", and references do not work inside it: invalid bytes become
// U+FFFD (or "?" in a single-byte file), characters XML cannot carry are left out.
void AppendComment(std::string& out, const std::string& body, bool asciiOnly)
{
    out.append("<!--");
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    char previous = 0;
    for (size_t i = 0; i < body.size();) {
        const unsigned char c = bytes[i];
        if (c >= 0x80) {
            unsigned long codePoint = 0;
            const int sequence = DecodeUtf8(bytes + i, body.size() - i, codePoint);
            const bool usable = sequence > 0 && codePoint != 0xFFFE && codePoint != 0xFFFF;
            if (asciiOnly)
                out.push_back('?');
            else if (usable)
                out.append(body, i, static_cast<size_t>(sequence));
            else
                out.append("\xEF\xBF\xBD");
            i += sequence > 0 ? static_cast<size_t>(sequence) : 1;
            previous = 'x';
            continue;
        }
        ++i;
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            continue;
        if (c == '-' && previous == '-')
            out.push_back(' ');
        out.push_back(static_cast<char>(c));
        previous = static_cast<char>(c);
    }
    if (previous == '-')
        out.push_back(' ');
    out.append("-->");
}

void AppendIndent(std::string& out, int depth)
{
    out.push_back('\n');
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

bool HasNonAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// A name in the file's own single-byte character set; false when the set cannot hold it.
bool EncodeName(const std::string& utf8, const wxCSConv& converter, std::string& out)
{
    if (!HasNonAscii(utf8)) {
        out = utf8;
        return true;
    }
    const wxString name = wxString::FromUTF8(utf8.data(), utf8.size());
    const wxCharBuffer bytes = name.mb_str(converter);
    if (bytes.length() == 0)
        return false;
    out.assign(bytes.data(), bytes.length());
    return wxString(out.data(), converter, out.size()) == name;
}

// Names cannot be written as character references: a single-byte file is only possible when every name has a
// form in its character set.
bool NamesEncodable(const QELXmlNode* root, const wxCSConv& converter)
{
    std::string encoded;
    for (const QELXmlNode* node = root; node != nullptr;) {
        if (node->IsElement()) {
            if (!EncodeName(node->GetNameUtf8(), converter, encoded))
                return false;
            for (const QELXmlProperty* p = node->GetProperties(); p != nullptr; p = p->GetNext())
                if (!EncodeName(p->GetNameUtf8(), converter, encoded))
                    return false;
        }
        if (node->GetChildren() != nullptr) {
            node = node->GetChildren();
            continue;
        }
        while (node != root && node->GetNext() == nullptr)
            node = node->GetParent();
        node = node == root ? nullptr : node->GetNext();
    }
    return true;
}

// Takes the bytes written so far (and clears the buffer); false on a write error.
using ChunkSink = std::function<bool(std::string&)>;
constexpr size_t kWriteChunkSize = 256 * 1024;

// Bytes the writer will roughly produce, so that the output buffer is allocated once.
size_t EstimateSize(const QELXmlNode* root)
{
    size_t size = 64;
    int depth = 0;
    for (const QELXmlNode* node = root; node != nullptr;) {
        size += node->GetNameUtf8().size() * 2 + node->GetContentUtf8().size() + static_cast<size_t>(depth) * 2 + 8;
        for (const QELXmlProperty* p = node->GetProperties(); p != nullptr; p = p->GetNext())
            size += p->GetNameUtf8().size() + p->GetValueUtf8().size() + 4;
        if (node->GetChildren() != nullptr) {
            node = node->GetChildren();
            ++depth;
            continue;
        }
        while (node != root && node->GetNext() == nullptr) {
            node = node->GetParent();
            --depth;
        }
        node = node == root ? nullptr : node->GetNext();
    }
    return size + size / 8;
}

class TreeWriter {
public:
    TreeWriter(std::string& out, bool asciiOnly, const wxCSConv* nameConverter, const ChunkSink& sink)
        : m_out(out)
        , m_asciiOnly(asciiOnly)
        , m_nameConverter(nameConverter)
        , m_sink(sink)
    {
    }

    // Walks the tree without recursion (depth is bounded only by memory for trees built in code). With a sink,
    // the output is handed over in chunks, so that a big file never sits in memory twice. False when the sink
    // failed.
    bool Write(const QELXmlNode* root)
    {
        const QELXmlNode* node = root;
        int depth = 0;
        for (;;) {
            if (m_sink && m_out.size() >= kWriteChunkSize && !m_sink(m_out))
                return false;
            if (WriteOpening(node)) {
                node = node->GetChildren();
                ++depth;
                if (node->GetType() != QELXML_TEXT_NODE)
                    AppendIndent(m_out, depth);
                continue;
            }
            // node is complete: go on with its next sibling, closing finished parents on the way up.
            while (node != root) {
                const QELXmlNode* next = node->GetNext();
                if (next != nullptr) {
                    if (next->GetType() != QELXML_TEXT_NODE)
                        AppendIndent(m_out, depth);
                    node = next;
                    break;
                }
                const QELXmlNode* parent = node->GetParent();
                --depth;
                if (node->GetType() != QELXML_TEXT_NODE)
                    AppendIndent(m_out, depth);
                m_out.append("</");
                AppendName(parent->GetNameUtf8());
                m_out.push_back('>');
                node = parent;
            }
            if (node == root)
                return true;
        }
    }

private:
    // Writes the node, or for an element with children its start tag only; true in that case.
    bool WriteOpening(const QELXmlNode* node)
    {
        switch (node->GetType()) {
        case QELXML_ELEMENT_NODE:
            break;
        case QELXML_TEXT_NODE:
            AppendEscaped(m_out, node->GetContentUtf8().data(), node->GetContentUtf8().size(), false, m_asciiOnly);
            return false;
        case QELXML_COMMENT_NODE:
            AppendComment(m_out, node->GetContentUtf8(), m_asciiOnly);
            return false;
        default:
            return false;
        }
        m_out.push_back('<');
        AppendName(node->GetNameUtf8());
        for (const QELXmlProperty* property = node->GetProperties(); property != nullptr;
             property = property->GetNext()) {
            m_out.push_back(' ');
            AppendName(property->GetNameUtf8());
            m_out.append("=\"");
            AppendEscaped(m_out, property->GetValueUtf8().data(), property->GetValueUtf8().size(), true, m_asciiOnly);
            m_out.push_back('"');
        }
        if (node->GetChildren() != nullptr) {
            m_out.push_back('>');
            return true;
        }
        const std::string& content = node->GetContentUtf8();
        if (content.empty()) {
            m_out.append("/>");
            return false;
        }
        m_out.push_back('>');
        AppendEscaped(m_out, content.data(), content.size(), false, m_asciiOnly);
        m_out.append("</");
        AppendName(node->GetNameUtf8());
        m_out.push_back('>');
        return false;
    }

    void AppendName(const std::string& name)
    {
        if (m_nameConverter == nullptr || !HasNonAscii(name)) {
            m_out.append(name);
            return;
        }
        std::string encoded;
        EncodeName(name, *m_nameConverter, encoded);
        m_out.append(encoded);
    }

    std::string& m_out;
    bool m_asciiOnly;
    const wxCSConv* m_nameConverter;
    const ChunkSink& m_sink;
};

// Content is written in the declared character set where the writer can honour it: UTF-8 as is, the sets the
// loader reads through the converter with character references for everything beyond ASCII. Any other declaration would
// describe bytes the file does not hold, so such documents are declared as UTF-8.
wxString EncodingToWrite(const wxString& encoding, bool& asciiOnly)
{
    asciiOnly = false;
    if (IsUtf8Name(encoding) || IsUtf8Alias(encoding))
        return encoding;
    if (!encoding.empty() && IsConvertedSet(encoding)) {
        asciiOnly = true;
        return encoding;
    }
    return g_strUTF8;
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<size_t>(count);
    }
    return true;
}

mode_t CurrentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

void AppendEscapedXmlText(std::string& out, const char* text, size_t length, bool attribute)
{
    AppendEscaped(out, text, length, attribute, false);
}

QELXmlDocument::QELXmlDocument()
    : m_version("1.0")
    , m_encoding("utf-8")
{
}

QELXmlDocument::QELXmlDocument(const wxString& path, ErrorHandler onError, const wxString&)
    : m_onError(std::move(onError))
{
    LoadFile(path);
}

QELXmlDocument::~QELXmlDocument()
{
    delete m_root;
}

void QELXmlDocument::SetRoot(QELXmlNode* root)
{
    if (root == m_root)
        return;
    delete m_root;
    m_root = root;
}

void QELXmlDocument::ReportError(const char* text) const
{
    if (m_onError)
        m_onError(text);
}

namespace {

// Moves a parsed tree into the document's fields; false (and an error reported) when parsing failed.
bool TakeResult(TreeParser& parser, bool parsed, QELXmlNode*& root, wxString& version, wxString& encoding)
{
    ParseContext& context = parser.Context();
    if (!parsed || context.root == nullptr)
        return false;
    version = context.version;
    encoding = context.encoding;
    delete root;
    root = context.root;
    context.root = nullptr;
    return true;
}

} // namespace

bool QELXmlDocument::Load(wxInputStream& stream, const wxString&)
{
    TreeParser parser;
    if (!parser.IsOk())
        return false;
    const bool parsed = ParseBlocks(parser, [&stream](char* buffer, int size) -> long {
        long total = 0;
        // A stream may deliver less than asked before its end; only a zero read ends the input.
        while (total < size && stream.IsOk() && !stream.Eof()) {
            stream.Read(buffer + total, static_cast<size_t>(size - total));
            const size_t count = stream.LastRead();
            if (count == 0)
                break;
            total += static_cast<long>(count);
        }
        return total;
    });
    if (TakeResult(parser, parsed, m_root, m_version, m_encoding))
        return true;
    ReportError(parser.TotalBytes() == 0 ? kLoadFailedEmptyText : kLoadFailedText);
    return false;
}

bool QELXmlDocument::LoadFromBytes(const char* data, size_t length)
{
    TreeParser parser;
    if (!parser.IsOk())
        return false;
    size_t offset = 0;
    const bool parsed = ParseBlocks(parser, [&](char* buffer, int size) -> long {
        const size_t count = std::min(static_cast<size_t>(size), length - offset);
        if (count > 0)
            memcpy(buffer, data + offset, count);
        offset += count;
        return static_cast<long>(count);
    });
    if (TakeResult(parser, parsed, m_root, m_version, m_encoding))
        return true;
    ReportError(parser.TotalBytes() == 0 ? kLoadFailedEmptyText : kLoadFailedText);
    return false;
}

bool QELXmlDocument::LoadFile(const wxString& path)
{
    TreeParser parser;
    if (!parser.IsOk())
        return false;
    const int fd = ::open(path.fn_str(), O_RDONLY | O_CLOEXEC);
    const bool parsed = ParseBlocks(parser, [fd](char* buffer, int size) -> long {
        if (fd < 0)
            return 0;
        long total = 0;
        while (total < size) {
            const ssize_t count = ::read(fd, buffer + total, static_cast<size_t>(size - total));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            total += count;
        }
        return total;
    });
    if (fd >= 0)
        ::close(fd);
    if (TakeResult(parser, parsed, m_root, m_version, m_encoding))
        return true;
    ReportError(parser.TotalBytes() == 0 ? kLoadFailedEmptyText : kLoadFailedText);
    return false;
}

bool QELXmlDocument::WriteTo(std::string& buffer, const ChunkSink& sink) const
{
    if (m_root == nullptr)
        return false;
    bool asciiOnly = false;
    wxString encoding = EncodingToWrite(m_encoding, asciiOnly);
    std::unique_ptr<wxCSConv> nameConverter;
    if (asciiOnly) {
        nameConverter = std::make_unique<wxCSConv>(encoding);
        if (!NamesEncodable(m_root, *nameConverter)) {
            encoding = g_strUTF8;
            asciiOnly = false;
            nameConverter.reset();
        }
    }
    buffer.append("<?xml version=\"");
    buffer.append(m_version.utf8_str());
    buffer.append("\" encoding=\"");
    buffer.append(encoding.utf8_str());
    buffer.append("\"?>\n");
    if (!TreeWriter(buffer, asciiOnly, nameConverter.get(), sink).Write(m_root))
        return false;
    buffer.push_back('\n');
    return !sink || sink(buffer);
}

std::string QELXmlDocument::SaveToString() const
{
    std::string out;
    if (m_root == nullptr)
        return out;
    out.reserve(EstimateSize(m_root));
    WriteTo(out, ChunkSink());
    return out;
}

bool QELXmlDocument::Save(wxOutputStream& stream) const
{
    std::string buffer;
    buffer.reserve(kWriteChunkSize * 2);
    return WriteTo(buffer, [&stream](std::string& chunk) {
        stream.Write(chunk.data(), chunk.size());
        const bool ok = stream.LastWrite() == chunk.size() && stream.IsOk();
        chunk.clear();
        return ok;
    });
}

bool QELXmlDocument::Save(const wxString& path) const
{
    return SaveWithMode(path, 0666, false);
}

bool QELXmlDocument::Save(const wxString& path, int permissions) const
{
    return SaveWithMode(path, permissions, true);
}

bool QELXmlDocument::SaveWithMode(const wxString& path, int permissions, bool exactPermissions) const
{
    if (m_root == nullptr || path.empty())
        return false;
    const std::string target(path.fn_str());
    std::vector<char> temporary(target.begin(), target.end());
    const char suffix[] = ".tmp-XXXXXX";
    temporary.insert(temporary.end(), suffix, suffix + sizeof suffix);
    // mkstemp creates the file readable by its owner only: a secret in it is never visible to others, not even
    // for a moment before the permissions below are applied.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    const mode_t mode
        = exactPermissions ? static_cast<mode_t>(permissions) : static_cast<mode_t>(permissions) & ~CurrentUmask();
    std::string buffer;
    buffer.reserve(kWriteChunkSize * 2);
    bool ok = ::fchmod(fd, mode) == 0 && WriteTo(buffer, [fd](std::string& chunk) {
        const bool written = WriteAll(fd, chunk);
        chunk.clear();
        return written;
    }) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temporary.data(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.data());
    return ok;
}

QELXmlNode* FindChildElementUtf8(const QELXmlNode* node, const std::string& name, bool recursive)
{
    if (node == nullptr)
        return nullptr;
    for (QELXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext())
        if (child->IsElement() && child->GetNameUtf8() == name)
            return child;
    if (!recursive)
        return nullptr;
    for (QELXmlNode* child = node->GetChildren(); child != nullptr; child = child->GetNext()) {
        if (!child->IsElement())
            continue;
        if (QELXmlNode* found = FindChildElementUtf8(child, name, true))
            return found;
    }
    return nullptr;
}

QELXmlNode* FindChildElement(const QELXmlNode* node, const wxString& name, bool recursive)
{
    const wxScopedCharBuffer utf8 = name.utf8_str();
    return FindChildElementUtf8(node, std::string(utf8.data(), utf8.length()), recursive);
}

int RemoveStaleSaveFiles(const wxString& path)
{
    const wxFileName file(path);
    wxDir dir(file.GetPath());
    if (!dir.IsOpened())
        return 0;
    const wxString prefix = file.GetFullName() + ".tmp-";
    std::vector<wxString> stale;
    wxString name;
    for (bool found = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN); found;
         found = dir.GetNext(&name)) {
        if (name.StartsWith(prefix) && name.length() == prefix.length() + 6)
            stale.push_back(wxFileName(file.GetPath(), name).GetFullPath());
    }
    int removed = 0;
    for (const wxString& stalePath : stale)
        removed += ::unlink(stalePath.fn_str()) == 0 ? 1 : 0;
    return removed;
}

QELXmlDocument* LoadXmlDocument(const wxString& path, const wxString&)
{
    auto document = std::make_unique<QELXmlDocument>();
    if (!document->LoadFile(path))
        return nullptr;
    return document.release();
}

void GetXmlNodeProperties(const QELXmlNode* node, std::map<wxString, wxString>& properties)
{
    if (node == nullptr)
        return;
    for (const QELXmlProperty* property = node->GetProperties(); property != nullptr; property = property->GetNext())
        properties.emplace(property->GetName(), property->GetValue());
}
