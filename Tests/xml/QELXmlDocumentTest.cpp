// The XML document model: parsing rules, the writer's layout and escaping, bad input and failed writes.
#include "xml/QELXmlDocument.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/wfstream.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

// Keeps the errors a document reports.
struct ErrorRecorder {
    // The handler captures this recorder by address, so the recorder must outlive the document it
    // is given to. The tests declare it before the document, which is then destroyed first.
    QELXmlDocument::ErrorHandler Handler()
    {
        return [this](const wxString& message) { lines.push_back(message); };
    }
    std::vector<wxString> lines;
};

// Converts through UTF-8 explicitly, so the bytes don't depend on the locale the tests run in.
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Returns null when loading fails, so callers check the pointer before they use the tree. No error
// handler is set: a refused input shows only in the result.
std::unique_ptr<QELXmlDocument> Parse(const std::string& bytes)
{
    auto document = std::make_unique<QELXmlDocument>();
    if (!document->LoadFromBytes(bytes.data(), bytes.size()))
        return nullptr;
    return document;
}

// The node is handed over to the tree it is added to, which frees it; a test deletes a node itself
// only after taking it out again. `content` becomes the element's own content, not a text child,
// and that is a shape the parser never produces.
QELXmlNode* Element(const char* name, const char* content = "")
{
    return new QELXmlNode(QELXML_ELEMENT_NODE, std::string(name), std::string(content));
}

class XmlFileTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every test starts with an empty
    // folder of its own.
    qeltest::TempDir m_dir;
};

} // namespace

TEST(QELXmlDocument, NewDocumentHasVersionEncodingAndNoRoot)
{
    QELXmlDocument document;
    // These defaults belong to a document built in memory. One parsed from text without a
    // declaration reports an empty version and "UTF-8" instead.
    EXPECT_EQ(document.GetVersion(), "1.0");
    EXPECT_EQ(document.GetFileEncoding(), "utf-8");
    EXPECT_EQ(document.GetRoot(), nullptr);
    // Without a root not even the declaration is written.
    EXPECT_TRUE(document.SaveToString().empty());
}

TEST(QELXmlDocument, ParsesElementsTextCommentsAndAttributesInOrder)
{
    // The comment before the root is lost on loading, while the one inside the root becomes a
    // node. The line breaks and indentation between the elements must not show up as nodes of
    // their own.
    auto document = Parse("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<!-- dropped -->\n"
                          "<ticket a=\"1\" b=\"2\">\n"
                          "  <Name type=\"string\">Job &amp; more</Name>\n"
                          "  <!-- kept -->\n"
                          "  <Empty/>\n"
                          "  <![CDATA[raw <text>]]>\n"
                          "</ticket>\n");
    ASSERT_TRUE(document);
    const QELXmlNode* root = document->GetRoot();
    EXPECT_EQ(root->GetName(), "ticket");
    EXPECT_EQ(root->GetParent(), nullptr);

    std::vector<std::string> attributes;
    for (const QELXmlProperty* p = root->GetProperties(); p; p = p->GetNext())
        attributes.push_back(p->GetNameUtf8() + "=" + p->GetValueUtf8());
    EXPECT_EQ(attributes, (std::vector<std::string> { "a=1", "b=2" }));
    // Added only after the loop above has collected the parsed attributes. The element now holds
    // three properties, a=1, b=2 and a=x, of which the map keeps two.
    document->GetRoot()->AddProperty("a", "x");
    std::map<wxString, wxString> map;
    GetXmlNodeProperties(root, map);
    EXPECT_EQ(map["a"], "1") << "of two attributes with one name the first wins";
    EXPECT_EQ(map.size(), 2u);

    // The first child is the Name element itself: the line break and blanks before it made no text
    // node.
    const QELXmlNode* name = root->GetChildren();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetParent(), root);
    EXPECT_EQ(name->GetContent(), "") << "the parser never fills an element's own content";
    ASSERT_NE(name->GetChildren(), nullptr);
    // Character data sits in a text child, with the reference &amp; already resolved to a plain
    // ampersand.
    EXPECT_EQ(name->GetChildren()->GetType(), QELXML_TEXT_NODE);
    EXPECT_EQ(name->GetChildren()->GetName(), "text");
    EXPECT_EQ(name->GetChildren()->GetContent(), "Job & more");

    const QELXmlNode* comment = name->GetNext();
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->GetType(), QELXML_COMMENT_NODE);
    EXPECT_EQ(comment->GetName(), "comment");
    EXPECT_EQ(comment->GetContent(), " kept ");

    const QELXmlNode* empty = comment->GetNext();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetName(), "Empty");
    const QELXmlNode* cdata = empty->GetNext();
    ASSERT_NE(cdata, nullptr);
    // The run consists of the line break and two blanks before the CDATA section, its raw text,
    // and the line break after it. Blanks alone between elements are dropped, but here the run
    // holds other characters and is kept whole.
    EXPECT_EQ(cdata->GetType(), QELXML_TEXT_NODE);
    EXPECT_EQ(cdata->GetContent(), "\n  raw <text>\n")
        << "CDATA arrives as character data; blanks around it belong to the same text run";
    EXPECT_EQ(cdata->GetNext(), nullptr);
}

TEST(QELXmlDocument, DeclarationDecidesVersionAndEncoding)
{
    // The encoding stands in single quotes, which XML allows as well as double ones.
    auto withDeclaration = Parse("<?xml version=\"1.1\" encoding='ISO-8859-1'?><a/>");
    ASSERT_TRUE(withDeclaration);
    EXPECT_EQ(withDeclaration->GetVersion(), "1.1");
    EXPECT_EQ(withDeclaration->GetFileEncoding(), "ISO-8859-1");

    auto without = Parse("<a>5</a>");
    ASSERT_TRUE(without);
    EXPECT_EQ(without->GetVersion(), "");
    EXPECT_EQ(without->GetFileEncoding(), "UTF-8");
    // The empty version is written as it is, not replaced by a default, so the parser has to
    // accept version="" when the file is read again.
    const std::string saved = without->SaveToString();
    EXPECT_EQ(saved.substr(0, saved.find('\n')), "<?xml version=\"\" encoding=\"UTF-8\"?>");
    EXPECT_TRUE(Parse(saved)) << "the written declaration reads back";
}

TEST(QELXmlDocument, WriterLayout)
{
    QELXmlDocument document;
    QELXmlNode* root = Element("ticket");
    document.SetRoot(root);
    // The tree mixes both ways of holding a value: Own carries it as its own content, Server as a
    // text child. Both must come out on one line, since a line break or indentation added around
    // the value would become part of it.
    QELXmlNode* own = Element("Own", "5");
    own->AddProperty("type", "int");
    root->AddChild(own);
    QELXmlNode* group = Element("Login");
    root->AddChild(group);
    QELXmlNode* server = Element("Server");
    server->AddChild(new QELXmlNode(QELXML_TEXT_NODE, "text", "host"));
    group->AddChild(server);
    // With no text among its children, Login is laid out over several lines, its element and its
    // comment each indented by two more blanks.
    group->AddChild(new QELXmlNode(QELXML_COMMENT_NODE, "comment", " note "));
    root->AddChild(Element("Empty"));

    EXPECT_EQ(document.SaveToString(),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<ticket>\n"
        "  <Own type=\"int\">5</Own>\n"
        "  <Login>\n"
        "    <Server>host</Server>\n"
        "    <!-- note -->\n"
        "  </Login>\n"
        "  <Empty/>\n"
        "</ticket>\n");

    // Loading changes the shape of the tree, because own content turns into a text child, but the
    // text written from either shape must be the same.
    auto reread = Parse(document.SaveToString());
    ASSERT_TRUE(reread);
    const QELXmlNode* reOwn = FindChildElement(reread->GetRoot(), "Own", false);
    ASSERT_NE(reOwn, nullptr);
    ASSERT_NE(reOwn->GetChildren(), nullptr) << "own content reads back as a text child";
    EXPECT_EQ(reOwn->GetChildren()->GetContent(), "5");
    EXPECT_EQ(reread->SaveToString(), document.SaveToString()) << "a saved file re-saves byte for byte";
}

TEST(QELXmlDocument, FindChildElementTriesEachLevelBeforeGoingDeeper)
{
    // The nested x comes first in the text, so a search that entered <a> would return "deep".
    auto document = Parse("<r><a><x>deep</x></a><b><y/></b><x>direct</x></r>");
    ASSERT_TRUE(document);
    const QELXmlNode* root = document->GetRoot();
    const QELXmlNode* x = FindChildElement(root, "x", false);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->GetChildren()->GetContent(), "direct");
    EXPECT_EQ(FindChildElement(root, "y", false), nullptr) << "not recursive never looks below the children";
    EXPECT_NE(FindChildElement(root, "y", true), nullptr);
    EXPECT_EQ(FindChildElement(root, "X", true), nullptr) << "names compare case-sensitively";
}

TEST(QELXmlDocument, NodeOperations)
{
    // The parent lives on the stack and frees the children it still holds when the test ends, here
    // b and c.
    QELXmlNode parent(QELXML_ELEMENT_NODE, "p");
    QELXmlNode* a = Element("a");
    QELXmlNode* b = Element("b");
    QELXmlNode* c = Element("c");
    parent.AddChild(a);
    parent.AddChild(b);
    parent.AddChild(c);
    // Removal must clear the node's parent and also the link from its previous sibling, otherwise
    // b would still lead to c.
    ASSERT_TRUE(parent.RemoveChild(c));
    EXPECT_EQ(c->GetParent(), nullptr);
    EXPECT_EQ(b->GetNext(), nullptr);
    parent.AddChild(c) /* appending after removing the last child must not use a stale tail */;
    EXPECT_EQ(b->GetNext(), c);
    // Removing the first child has to move the head of the list on to b.
    ASSERT_TRUE(parent.RemoveChild(a));
    EXPECT_EQ(parent.GetChildren(), b);
    // A node that is no longer a child is refused and nothing changes.
    EXPECT_FALSE(parent.RemoveChild(a));
    // RemoveChild gives the node back to the caller, who has to free it.
    delete a;

    // Adding a name twice keeps both properties. Lookup finds the first, and deletion takes out
    // only that one, so after DeleteProperty("k") the value "2" comes to light.
    parent.AddProperty("k", "1");
    parent.AddProperty("k", "2");
    parent.AddProperty(new QELXmlProperty("m", "3"));
    EXPECT_EQ(parent.GetPropVal("k", wxString()), "1");
    EXPECT_TRUE(parent.DeleteProperty("k"));
    EXPECT_EQ(parent.GetPropVal("k", wxString()), "2");
    EXPECT_FALSE(parent.DeleteProperty("absent"));
    EXPECT_EQ(parent.GetPropVal("m", wxString()), "3");
}

TEST(QELXmlDocument, EscapingEdgeCases)
{
    // `attribute` selects the rules for attribute values, which escape more than those for text.
    struct Case {
        const char* text;
        bool attribute;
        const char* written;
    };
    // A parser turns a raw carriage return into a line feed, so it is written as a reference
    // everywhere. In attributes it also turns raw tabs and line feeds into blanks, so these are
    // references there too. Quotes need escaping only inside an attribute. A control character
    // that XML 1.0 can't carry is dropped, and a broken UTF-8 byte becomes U+FFFD, with the blank
    // after it kept.
    const Case cases[] = {
        { "a & b", false, "a &amp; b" },
        // An already escaped ampersand is escaped again: the text "&amp;" must read back as itself.
        { "&amp;", false, "&amp;amp;" },
        { "&lt;", false, "&amp;lt;" },
        { "<tag>", false, "&lt;tag&gt;" },
        { "say \"hi\"", false, "say \"hi\"" },
        { "say \"hi\" <now>", true, "say &quot;hi&quot; &lt;now&gt;" },
        { "tab\tline\nreturn\r", false, "tab\tline\nreturn&#13;" },
        { "tab\tline\nreturn\r", true, "tab&#9;line&#10;return&#13;" },
        { "bell\x07 nul", false, "bell nul" },
        { "bad \xC3 utf8", false, "bad \xEF\xBF\xBD utf8" },
        { "ok \xC3\xA4", false, "ok \xC3\xA4" },
    };
    for (const Case& c : cases) {
        // The function appends, so each case needs an empty string to start from.
        std::string out;
        AppendEscapedXmlText(out, c.text, strlen(c.text), c.attribute);
        EXPECT_EQ(out, c.written) << c.text;
    }
}

// Every byte value as a character (U+0000 to U+00FF) in text content and in an attribute: what XML 1.0 can
// carry comes back exactly after a save and a load; the rest is left out and never breaks the file.
TEST(QELXmlDocument, EscapingRoundTripOverAllByteValues)
{
    // `all` is what goes into the document and `expected` what must come back; they differ by the
    // control characters that are left out.
    std::string all;
    std::string expected;
    for (int value = 0; value < 256; ++value) {
        wxString character(static_cast<wxUniChar>(value));
        if (value == 0)
            continue; // a wxString cannot be built from an embedded NUL through utf8 conversion
        const std::string utf8 = Utf8(character);
        all += utf8;
        // Of the values 1 to 255, the 224 from 0x20 upwards and the three blanks tab, line feed
        // and carriage return pass, 227 in all. 0x07, for example, goes in but is not expected
        // back.
        const bool representable = value >= 0x20 || value == '\t' || value == '\n' || value == '\r';
        if (representable)
            expected += utf8;
    }
    // Starts and ends with text so that no line break sits at the edge of the value.
    all = "[" + all + "]";
    expected = "[" + expected + "]";

    QELXmlDocument document;
    QELXmlNode* root = Element("r");
    document.SetRoot(root);
    QELXmlNode* value = Element("v");
    // The same value goes in as content and as an attribute, since the two are escaped by
    // different rules.
    value->SetContentUtf8(all);
    value->AddPropertyUtf8("attr", all);
    root->AddChild(value);

    auto reread = Parse(document.SaveToString());
    ASSERT_TRUE(reread) << document.SaveToString();
    const QELXmlNode* v = FindChildElement(reread->GetRoot(), "v", false);
    ASSERT_NE(v, nullptr);
    // The value was set as own content and is now found in a text child, as after any load.
    ASSERT_NE(v->GetChildren(), nullptr);
    EXPECT_EQ(v->GetChildren()->GetContentUtf8(), expected);
    EXPECT_EQ(v->FindProperty("attr")->GetValueUtf8(), expected);

    // The same through a single-byte file: every non-ASCII character travels as a character reference.
    document.SetFileEncoding("ISO-8859-1");
    const std::string latin = document.SaveToString();
    // The bytes must be read as unsigned: where char is signed, a byte such as 0xE4 would be
    // negative and pass the comparison.
    for (unsigned char byte : latin)
        ASSERT_LT(byte, 0x80) << "a single-byte file is written in ASCII";
    auto rereadLatin = Parse(latin);
    ASSERT_TRUE(rereadLatin);
    EXPECT_EQ(FindChildElement(rereadLatin->GetRoot(), "v", false)->GetChildren()->GetContentUtf8(), expected);
}

TEST(QELXmlDocument, WhitespaceRules)
{
    // Blanks mean different things by place: between elements they are indentation and vanish, but
    // as the whole content of an element, as in <blank>, they are its value. Leading blanks and
    // inner line breaks of a value stay as well.
    auto document = Parse("<r>\n  <blank>   </blank>\n  <lead>  x</lead>\n  <mixed>a\n  b</mixed>\n</r>");
    ASSERT_TRUE(document);
    const QELXmlNode* root = document->GetRoot();
    EXPECT_EQ(root->GetChildren()->GetType(), QELXML_ELEMENT_NODE) << "indentation never becomes a node";
    auto text = [&](const char* name) {
        const QELXmlNode* element = FindChildElement(root, name, false);
        return element && element->GetChildren() ? element->GetChildren()->GetContentUtf8() : std::string("<none>");
    };
    EXPECT_EQ(text("blank"), "   ") << "a value made of blanks survives";
    EXPECT_EQ(text("lead"), "  x");
    EXPECT_EQ(text("mixed"), "a\n  b");
}

TEST(QELXmlDocument, CommentsAreAlwaysWellFormed)
{
    QELXmlDocument document;
    QELXmlNode* root = Element("r");
    document.SetRoot(root);
    // XML allows neither two hyphens in a row inside a comment nor a hyphen at its end, and this
    // text has both.
    root->AddChild(new QELXmlNode(QELXML_COMMENT_NODE, "comment", "a--b-"));
    auto reread = Parse(document.SaveToString());
    ASSERT_TRUE(reread) << document.SaveToString();
    // The writer puts a blank after a hyphen that is followed by another or ends the text, so
    // "a--b-" becomes "a- -b- ". The comment stays readable but does not come back exactly.
    EXPECT_EQ(reread->GetRoot()->GetChildren()->GetContentUtf8(), "a- -b- ");
}

TEST(QELXmlDocument, SingleByteEncodingsUnknownToTheParserAreConverted)
{
    // Byte 0x80 tells this set from Latin-1: it is the euro sign, U+20AC, here and a control
    // character there. 0xE4 is the same letter in both.
    auto document = Parse("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80 \xE4</a>");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetRoot()->GetChildren()->GetContentUtf8(), "\xE2\x82\xAC \xC3\xA4");
    // The declared name is kept although the text was converted while loading.
    EXPECT_EQ(document->GetFileEncoding(), "windows-1252");
    EXPECT_TRUE(Parse(document->SaveToString())) << "written back in a form that reads again";
}

// Files declared in a set the parser lacks read and write back whole: other names of UTF-8 and sets of several
// bytes a character included.
TEST(QELXmlDocument, OtherNamesOfUtf8AndMultiByteSetsReadBackWhole)
{
    // `name` and `content` are the root's name and text as expected after loading, whatever set
    // `bytes` is written in.
    struct Case {
        const char* what;
        std::string bytes;
        const char* name; // UTF-8
        const char* content; // UTF-8
    };
    // References stand beside raw characters because they name Unicode code points, not bytes of
    // the declared set. U+1F600, for instance, has no code in EUC-KR and must still survive.
    const Case cases[] = {
        { "utf8 with raw and referenced characters",
            "<?xml version=\"1.0\" encoding=\"utf8\"?><r\xC3\xA4>\xC3\x9F&#xDF;\xF0\x9F\x98\x80</r\xC3\xA4>",
            "r\xC3\xA4", "\xC3\x9F\xC3\x9F\xF0\x9F\x98\x80" },
        { "utf8 holding only ASCII and a reference", "<?xml version=\"1.0\" encoding=\"UTF8\"?><r>;&#x00DF;</r>", "r",
            ";\xC3\x9F" },
        { "EUC-KR, two bytes a character",
            "<?xml version=\"1.0\" encoding=\"EUC-KR\"?><\xC7\xD1>\xB1\xDB&#x1F600;</\xC7\xD1>", "\xED\x95\x9C",
            "\xEA\xB8\x80\xF0\x9F\x98\x80" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto document = Parse(c.bytes);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->GetRoot()->GetNameUtf8(), c.name);
        EXPECT_EQ(document->GetRoot()->GetChildren()->GetContentUtf8(), c.content);
        // Compared by name and content after reading again, not byte for byte, so the writer is
        // free to choose how it writes each character.
        const std::string saved = document->SaveToString();
        auto reread = Parse(saved);
        ASSERT_TRUE(reread) << saved;
        EXPECT_EQ(reread->GetRoot()->GetNameUtf8(), c.name);
        EXPECT_EQ(reread->GetRoot()->GetChildren()->GetContentUtf8(), c.content);
    }
}

TEST(QELXmlDocument, MalformedSequencesOfUtf8UnderAnotherNameAreRefused)
{
    // Decoded without checks, these would yield characters that must not get in this way: C0 80
    // gives U+0000, E0 80 AF a slash, ED A0 80 the surrogate U+D800 and F5 80 80 80 the value
    // 0x140000.
    const char* const bodies[] = {
        "\xC0\x80", // overlong
        "\xE0\x80\xAF", // overlong
        "\xED\xA0\x80", // surrogate
        "\xF5\x80\x80\x80", // past U+10FFFF
        "\xC3\x28", // bad continuation
        "\x9F", // continuation without a lead
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(Parse(std::string("<?xml version=\"1.0\" encoding=\"utf8\"?><r>") + body + "</r>"));
    }
}

// Names cannot travel as character references: a single-byte file keeps its names in its own character set, so
// that names the parser accepts there (U+00BA is a name character only in its Latin-1 table) read back.
TEST(QELXmlDocument, NonAsciiNamesOfSingleByteFilesReadBack)
{
    // Element name, attribute name, attribute value and text each hold a non-ASCII character, so
    // the name rules and the value rules are tested in one file.
    auto document = Parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><\xBAk \xE4=\"\xFC\">\xDF</\xBAk>");
    ASSERT_TRUE(document);
    const std::string saved = document->SaveToString();
    auto reread = Parse(saved);
    ASSERT_TRUE(reread) << saved;
    EXPECT_EQ(reread->GetRoot()->GetNameUtf8(), "\xC2\xBAk");
    EXPECT_EQ(reread->GetRoot()->FindProperty("\xC3\xA4")->GetValueUtf8(), "\xC3\xBC");
    EXPECT_EQ(reread->GetRoot()->GetChildren()->GetContentUtf8(), "\xC3\x9F");

    // A name the declared set cannot hold: the file is declared UTF-8 instead.
    auto other = Parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><\xE4/>");
    ASSERT_TRUE(other);
    // U+0141 has no place in Latin-1, and as part of a name it can't be written as a reference.
    other->GetRoot()->AddChild(Element("\xC5\x81odz"));
    EXPECT_NE(other->SaveToString().find("encoding=\"UTF-8\""), std::string::npos);
    EXPECT_TRUE(Parse(other->SaveToString()));
}

TEST(QELXmlDocument, BadInputFailsWithTheLogLineAndKeepsTheOldTree)
{
    // `bytes` is a std::string so that a case can hold a NUL byte; `log` is the one line expected
    // in the handler.
    struct Case {
        const char* what;
        std::string bytes;
        const char* log;
    };
    // A fixed formula keeps the data the same in every run. As 37 is odd, 256 steps pass through
    // each byte value once, so 512 bytes hold every value twice.
    std::string binary;
    for (int i = 0; i < 512; ++i)
        binary.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    // More than 196,608 bytes of valid items without the closing tag: the error appears only at
    // the very end, after a large part of the tree has been built.
    std::string big = "<r>";
    while (big.size() < 3 * 65536)
        big += "<item type=\"int\">12345</item>";
    // Only input of no bytes at all gets the text for an empty file; blanks alone already count as
    // a failed parse. The case with the NUL byte gives its length, 10, because a string made from
    // the bare literal would end after the x.
    const Case cases[] = {
        { "empty", "", QELXmlDocument::kLoadFailedEmptyText },
        { "blank", "   \n", QELXmlDocument::kLoadFailedText },
        { "truncated", "<?xml version=\"1.0\"?>\n<ticket><a type=\"int\">1</a><b", QELXmlDocument::kLoadFailedText },
        { "truncated over blocks", big, QELXmlDocument::kLoadFailedText },
        { "binary", binary, QELXmlDocument::kLoadFailedText },
        { "invalid utf-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\xE4\xFF</a>",
            QELXmlDocument::kLoadFailedText },
        { "latin-1 bytes without declaration", "<a>gr\xFC\xDF</a>", QELXmlDocument::kLoadFailedText },
        { "utf-16 declared, utf-8 bytes", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>",
            QELXmlDocument::kLoadFailedText },
        { "unknown encoding", "<?xml version=\"1.0\" encoding=\"x-no-such-set\"?><a/>",
            QELXmlDocument::kLoadFailedText },
        { "two roots", "<a/><b/>", QELXmlDocument::kLoadFailedText },
        { "mismatched tags", "<a><b></a></b>", QELXmlDocument::kLoadFailedText },
        { "nul byte", std::string("<a>x\0y</a>", 10), QELXmlDocument::kLoadFailedText },
        { "too deep",
            std::string(5000, ' ') +
                [] {
                    std::string s;
                    for (int i = 0; i < 2000; ++i)
                        s += "<d>";
                    return s;
                }(),
            QELXmlDocument::kLoadFailedText },
    };
    for (const Case& c : cases) {
        ErrorRecorder errors;
        QELXmlDocument document;
        document.SetErrorHandler(errors.Handler());
        // A good load comes first, so there is a tree to lose. It must report nothing, or the
        // count of one line below would be wrong.
        ASSERT_TRUE(document.LoadFromBytes("<old/>", 6));
        QELXmlNode* oldRoot = document.GetRoot();
        EXPECT_FALSE(document.LoadFromBytes(c.bytes.data(), c.bytes.size())) << c.what;
        // Compares the node's address, not its content: a failed load has to leave the very same
        // tree in place, so pointers into it stay valid.
        EXPECT_EQ(document.GetRoot(), oldRoot) << c.what;
        ASSERT_EQ(errors.lines.size(), 1u) << c.what;
        EXPECT_EQ(errors.lines[0], c.log) << c.what;
    }
}

TEST(QELXmlDocument, ExpandsNoEntitiesOfAnInternalSubset)
{
    // Each entity repeats the one before: a has 10 characters, b has 100, and the two uses of c
    // would expand to well over 1,000.
    const std::string bomb
        = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">"
          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
          "<r>&c;&c;</r>";
    auto document = Parse(bomb);
    // Refusing the document or loading it with an empty root is accepted too; only a text of 100
    // bytes or more fails.
    if (document && document->GetRoot()->GetChildren()) {
        EXPECT_LT(document->GetRoot()->GetChildren()->GetContentUtf8().size(), 100u);
    }
}

TEST(QELXmlDocument, WithoutErrorHandlerNothingIsReported)
{
    // The input breaks off inside a tag. With no handler set, the return value is the only sign of
    // the failure.
    QELXmlDocument document;
    EXPECT_FALSE(document.LoadFromBytes("<a", 2));
}

TEST_F(XmlFileTest, LoadsFilesAtBlockBordersAndThroughStreams)
{
    // One byte below, at and above 1024 and 65536, where reading in blocks could lose or repeat a
    // byte.
    for (const size_t size :
        { size_t(1023), size_t(1024), size_t(1025), size_t(65535), size_t(65536), size_t(65537) }) {
        std::string bytes = "<r>";
        const std::string tail = "</r>";
        // The tags take 7 bytes, so a file of 1023 bytes holds 1016 times x. The check on the
        // content's length below relies on this.
        bytes += std::string(size - bytes.size() - tail.size(), 'x') + tail;
        ASSERT_EQ(bytes.size(), size);
        const wxString path = m_dir.File(wxString::Format("f%zu.xml", size));
        qeltest::WriteFileBytes(path, bytes);

        QELXmlDocument fromFile(path, nullptr);
        ASSERT_NE(fromFile.GetRoot(), nullptr) << size;
        EXPECT_EQ(fromFile.GetRoot()->GetChildren()->GetContentUtf8().size(), size - 7) << size;

        // Reading through a stream must give the same document as reading the file by its name.
        wxFileInputStream stream(path);
        QELXmlDocument fromStream;
        EXPECT_TRUE(fromStream.Load(stream)) << size;
        EXPECT_EQ(fromStream.SaveToString(), fromFile.SaveToString());
    }
}

TEST_F(XmlFileTest, MissingOrUnreadableFileReadsAsEmpty)
{
    ErrorRecorder errors;
    QELXmlDocument missing(m_dir.File("absent.xml"), errors.Handler());
    EXPECT_EQ(missing.GetRoot(), nullptr);
    // A folder exists but has no bytes to read, and is reported just like a missing file.
    QELXmlDocument folder(m_dir.Path(), errors.Handler());
    EXPECT_EQ(folder.GetRoot(), nullptr);
    ASSERT_EQ(errors.lines.size(), 2u);
    EXPECT_EQ(errors.lines[0], QELXmlDocument::kLoadFailedEmptyText);
    EXPECT_EQ(errors.lines[1], QELXmlDocument::kLoadFailedEmptyText);
    // The helper returns null on failure, whereas the constructor leaves a document without a
    // root.
    EXPECT_EQ(LoadXmlDocument(m_dir.File("absent.xml")), nullptr);
}

TEST_F(XmlFileTest, SaveReplacesTheFileAndReportsFailures)
{
    QELXmlDocument document;
    document.SetRoot(Element("r", "new"));
    const wxString path = m_dir.File("out.xml");
    // An older file is put in place first, so the save has to replace content and not just create
    // a file.
    qeltest::WriteFileBytes(path, "<r>old</r>");
    ASSERT_TRUE(document.Save(path));
    EXPECT_EQ(qeltest::ReadFileBytes(path), document.SaveToString());

    ASSERT_TRUE(document.Save(path, 0600));
    struct stat info { };
    ASSERT_EQ(stat(path.fn_str(), &info), 0);
    // The mask drops the bits of st_mode that tell the file type and leaves the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Failures that also hit a process running as root: the target is a folder, the parent is a file.
    wxMkdir(m_dir.File("folder"));
    EXPECT_FALSE(document.Save(m_dir.File("folder")));
    qeltest::WriteFileBytes(m_dir.File("plain"), "x");
    // "plain" is a regular file, so no path can lead through it.
    EXPECT_FALSE(document.Save(m_dir.File("plain/out.xml")));
    EXPECT_FALSE(document.Save(wxString()));

    QELXmlDocument empty;
    EXPECT_FALSE(empty.Save(path)) << "no root, nothing written";
    EXPECT_EQ(qeltest::ReadFileBytes(path), document.SaveToString()) << "the old file is untouched";

    wxArrayString leftovers;
    // Looks in subfolders as well, and covers the two successful saves and all the failed ones
    // above.
    wxDir::GetAllFiles(m_dir.Path(), &leftovers, "*.tmp-*");
    EXPECT_TRUE(leftovers.empty()) << "no temporary file is left behind";
}

TEST(QELXmlDocument, StreamSaveReportsStreamErrors)
{
    QELXmlDocument document;
    document.SetRoot(Element("r", "v"));
    wxMemoryOutputStream memory;
    ASSERT_TRUE(document.Save(memory));
    // The string must have its full size before CopyTo, which copies into the buffer and does not
    // enlarge it.
    std::string written(memory.GetLength(), '\0');
    memory.CopyTo(&written[0], written.size());
    EXPECT_EQ(written, document.SaveToString());

    // On systems without this device the test ends here, and the failing write is not tried.
    if (!wxFileName::Exists("/dev/full"))
        return;
    // Silences wxWidgets' own message about the failed write until the end of the test. The device
    // opens normally, but writing to it fails as on a full disk.
    wxLogNull quiet;
    wxFileOutputStream full("/dev/full");
    EXPECT_FALSE(document.Save(full)) << "a full disk is reported";
}

TEST(QELXmlDocument, WideAndDeepTreesAreFreedAndWrittenWithoutRecursion)
{
    {
        // A chain 50,000 levels deep is destroyed at the end of this block. A destructor that
        // called itself for each level could use up the stack and end the program.
        QELXmlNode root(QELXML_ELEMENT_NODE, "r");
        QELXmlNode* node = &root;
        for (int i = 0; i < 50000; ++i) {
            QELXmlNode* child = Element("d");
            node->AddChild(child);
            node = child;
        }
    }
    QELXmlDocument document;
    QELXmlNode* root = Element("r");
    document.SetRoot(root);
    QELXmlNode* node = root;
    for (int i = 0; i < 2000; ++i) {
        QELXmlNode* child = Element("d");
        node->AddChild(child);
        node = child;
    }
    // Each node goes to the end of the root's list. Walking there from the first child every time
    // would take about five billion steps in total.
    for (int i = 0; i < 100000; ++i)
        root->AddChild(Element("w", "1"));
    // A line with a w element is 11 bytes long, two blanks and the line break included, so the
    // 100,000 of them alone exceed this bound.
    EXPECT_GT(document.SaveToString().size(), 100000u * 6);
}
