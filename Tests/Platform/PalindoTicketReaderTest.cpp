// The ticket file reader that fills tickets straight from the parser's callbacks: it must read every file
// exactly as the document model's reading does (values, holes, layout blanks, errors and their texts), and a
// reader used for many files one after the other must carry nothing over from one file to the next.
#include "Platform/Palindo/JobStatus.h"
#include "Platform/Palindo/TicketFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Palindo;

namespace {

// A table of small ticket files is run through two readers, the callback-driven TicketFileReader
// and the document-based ParseTicketThroughDocument, and their results, error texts and contents
// are compared. Small builders produce the file bytes, and a text dump of a ticket makes a
// mismatch readable. Two further tests do without the document reader: one checks values written
// out by hand, the other checks that serialized tickets read back equal. In all three tests a
// single reader object parses the inputs, so the order of rows and files is part of what is
// tested.
struct Case {
    const char* name;
    // The whole file as raw bytes, declaration and root element included, so a row can hold
    // another character set, a byte order mark or nothing.
    std::string bytes;
    bool ok;
    std::string error; // expected when !ok (empty: any)
};

// The added prefix, from the declaration to the end of the root's opening tag, is 47 bytes long.
// Rows that cut the result at a byte count depend on that: cutting at 60 leaves 13 bytes of the
// body, which ends just before the closing bracket of A's opening tag.
std::string Wrap(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ticket>" + body + "</ticket>\n";
}

// The root adds one level to the depth given, so Nested(999) is 1000 elements deep and is
// accepted, while Nested(1000) is 1001 deep and is refused.
std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<A>";
    for (int i = 0; i < depth; ++i)
        text += "</A>";
    return Wrap(text);
}

// Writes one line per value with path, index, type number and value. The type number keeps an int
// 1 apart from a string "1". Doubles are shown with six decimals, 0.5 as 0.500000, and types other
// than int and double by their text.
std::string Describe(const Ticket& ticket)
{
    std::string text;
    ticket.Enumerate([&](const std::string& path, const TicketElement& element, int index) {
        text += path + "[" + std::to_string(index) + "]=" + std::to_string(element.type) + ":"
            + (element.type == kTypeInt           ? std::to_string(element.i)
                    : element.type == kTypeDouble ? std::to_string(element.d)
                                                  : element.text)
            + "\n";
        return true;
    });
    return text;
}

// Several rows fix which error wins. In the row with x in A and y in its child B, the child's end
// tag comes first, yet the error must name A. A malformed end outranks a bad value found earlier,
// so the row with a bad A followed by an unclosed B reports only the malformed file.
const std::vector<Case>& Cases()
{
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const std::vector<Case> cases = {
        { "layout blanks between elements",
            Wrap("\n  <A type=\"int\">5</A>\n  <B>\n    <C type=\"double\">0.5</C>\n  </B>\n"), true, "" },
        { "a value made of blanks", Wrap("<A type=\"string\">  \t </A>"), true, "" },
        { "blanks around a child are layout", Wrap("<A type=\"string\">  <B type=\"int\">1</B>  </A>"), true, "" },
        { "text around a child", Wrap("<A type=\"string\">x<B type=\"int\">1</B> y </A>"), true, "" },
        { "blanks inside text stay", Wrap("<A type=\"string\">  x \n y  </A>"), true, "" },
        { "a comment makes trailing blanks layout", Wrap("<A type=\"string\"><!--c-->  </A>"), true, "" },
        { "text on both sides of a comment", Wrap("<A type=\"string\">x<!--c-->y</A>"), true, "" },
        { "character data section and references", Wrap("<A type=\"string\"><![CDATA[<&>]]>&amp;&lt;&#x41;&#233;</A>"),
            true, "" },
        { "processing instruction inside a value", Wrap("<A type=\"string\"> <?pi x?> </A>"), true, "" },
        { "entity of an internal subset is dropped",
            "<?xml version=\"1.0\"?><!DOCTYPE ticket [<!ENTITY e \"zzz\">]><ticket><A "
            "type=\"string\">a&e;b</A></ticket>",
            true, "" },
        { "array with a hole", Wrap("<A type=\"int\">1</A><A/><A type=\"int\">3</A>"), true, "" },
        { "a later run of the same parent replaces the value",
            Wrap("<P><B type=\"int\">1</B><B type=\"int\">2</B></P><P><B type=\"int\">7</B></P>"), true, "" },
        { "a value with values below it", Wrap("<A type=\"int\">4<B type=\"string\">b</B></A>"), true, "" },
        { "escaped names, strings and byte blocks",
            Wrap("<_ namehex=\"4F6464205365676D656E74\"><_ namehex=\"326E64\" type=\"int\">1</_></_>"
                 "<S type=\"string\" encoding=\"hex\">610162</S><Y type=\"bytes\">00FF</Y>"),
            true, "" },
        { "untyped elements and attributes of the root are ignored",
            "<ticket type=\"int\">junk<A>text</A><B type=\"\">x</B></ticket>", true, "" },
        { "no declaration, a byte order mark", "\xEF\xBB\xBF<ticket><A type=\"string\">\xC3\xA9</A></ticket>", true,
            "" },
        { "a declared character set other than UTF-8",
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ticket><A type=\"string\">caf\xE9</A></ticket>", true,
            "" },
        { "UTF-8 under another name",
            "<?xml version=\"1.0\" encoding=\"utf8\"?><ticket><A type=\"string\">\xC3\xA9</A></ticket>", true, "" },
        { "nesting as deep as allowed", Nested(999), true, "" },
        { "nesting too deep", Nested(1000), false, "not a well-formed XML file (truncated or damaged)" },
        { "empty file", "", false, "empty file" },
        { "truncated file", Wrap("<A type=\"int\">5</A>").substr(0, 60), false,
            "not a well-formed XML file (truncated or damaged)" },
        { "tags that do not match", Wrap("<A type=\"int\">5</B>"), false,
            "not a well-formed XML file (truncated or damaged)" },
        { "a bad value", Wrap("<A type=\"int\">5x</A>"), false, "A: int value \"5x\" does not parse" },
        { "the parent's bad value comes before its child's", Wrap("<A type=\"int\">x<B type=\"int\">y</B></A>"), false,
            "A: int value \"x\" does not parse" },
        { "the first bad sibling counts", Wrap("<A type=\"int\">1</A><B type=\"double\">q</B><C type=\"int\">z</C>"),
            false, "B: double value \"q\" does not parse" },
        { "a bad value in a well-formed file before a malformed end", Wrap("<A type=\"int\">x</A><B>"), false,
            "not a well-formed XML file (truncated or damaged)" },
        { "an unknown type", Wrap("<A type=\"float\">1</A>"), false, "A: unknown value type \"float\"" },
        { "a bad escaped name", Wrap("<_ namehex=\"4G\" type=\"int\">1</_>"), false, "bad escaped element name" },
        { "an escaped name with a slash", Wrap("<_ namehex=\"412F42\" type=\"int\">1</_>"), false,
            "element name that is no path segment" },
        { "an empty escaped name", Wrap("<_ namehex=\"\" type=\"int\">1</_>"), false,
            "element name that is no path segment" },
        { "a bad escaped string", Wrap("<S type=\"string\" encoding=\"hex\">6</S>"), false,
            "S: escaped string does not parse" },
    };
    return cases;
}

// Contents are only compared between the two readers here; a row itself states just success and
// error text. The checks in the loop do not abort, so one failing row leaves the later ones
// running, and the trace names the row.
TEST(PalindoTicketReader, ReadsEveryFileAsTheDocumentModelDoes)
{
    TicketFileReader reader; // one reader for all cases: nothing may carry over from a file to the next
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Ticket direct;
        std::string directError;
        const bool directOk = reader.Parse(c.bytes.data(), c.bytes.size(), direct, directError);
        Ticket model;
        std::string modelError;
        const bool modelOk = ParseTicketThroughDocument(c.bytes.data(), c.bytes.size(), model, modelError);
        EXPECT_EQ(directOk, c.ok) << directError;
        EXPECT_EQ(directOk, modelOk);
        EXPECT_EQ(directError, modelError);
        // An empty text in a failing row means any error will do, but the two readers must still
        // agree on it.
        if (!c.ok && !c.error.empty()) {
            EXPECT_EQ(directError, c.error);
        }
        EXPECT_EQ(Describe(direct), Describe(model));
        // Values read before the error must not remain: in the row where B holds q, the valid A
        // before it is dropped as well.
        if (!directOk) {
            EXPECT_TRUE(direct.Empty());
        }
    }
}

// The expected values are written out by hand, so a mistake shared by both readers would still
// show here.
TEST(PalindoTicketReader, ReadsTheValuesTheFileHolds)
{
    TicketFileReader reader;
    const std::string bytes = Wrap("\n  <A type=\"string\">  <B type=\"int\">1</B>  </A>\n  <C type=\"string\"> </C>\n"
                                   "  <D type=\"int\">1</D><D/><D type=\"int\">3</D>\n"
                                   "  <P><B type=\"int\">1</B></P><P><B type=\"int\">7</B></P>\n");
    Ticket ticket;
    std::string error;
    ASSERT_TRUE(reader.Parse(bytes.data(), bytes.size(), ticket, error)) << error;
    // Stops the test when A has no value, because the next line dereferences the result.
    ASSERT_TRUE(ticket.Get("A", -1));
    // The blanks in A surround a child and count as layout, which leaves an empty text; C has no
    // child, so its single blank is kept as the value.
    EXPECT_EQ(ticket.Get("A", -1)->text, "");
    EXPECT_EQ(ticket.Get("A/B", -1)->i, 1);
    EXPECT_EQ(ticket.Get("C", -1)->text, " ");
    // The empty D takes index 1 without a value, so the count is 3 while only indexes 0 and 2 hold
    // something.
    EXPECT_EQ(ticket.Count("D"), 3);
    EXPECT_FALSE(ticket.Get("D", 1));
    EXPECT_EQ(ticket.Get("D", 2)->i, 3);
    // The second P starts its B again at the first index, so 7 replaces 1 instead of becoming a
    // second item.
    EXPECT_EQ(ticket.Count("P/B"), 1);
    EXPECT_EQ(ticket.Get("P/B", -1)->i, 7);
}

TEST(PalindoTicketReader, SavedTicketsReadBackWithOneReaderAfterDamagedFiles)
{
    Ticket a;
    a.Set("General/ID", -1, TicketElement::Int(1));
    a.Set("Input/Title", -1, TicketElement::String("  first & <one>  "));
    // The explicit length is needed because the first byte is zero, which would otherwise end the
    // string at once.
    a.Set("Input/Block", -1, TicketElement::Bytes(std::string("\0\1", 2)));
    a.Set("Odd Segment/List", 2, TicketElement::Double(0.1));
    Ticket b;
    b.Set("General/ID", -1, TicketElement::Int(2));
    b.Set("Job/Identification/Status", -1, TicketElement::Int(JobStatus::Loaded193));
    const std::string savedA = SerializeTicket(a);
    const std::string savedB = SerializeTicket(b);
    // Damaged inputs sit between good ones: a file cut in half, then one whose parent value is bad
    // while its child's is valid. A good file follows each, so leftover parser or error state
    // would show there.
    const std::vector<std::string> files = { savedA, savedA.substr(0, savedA.size() / 2), savedB,
        Wrap("<A type=\"int\">x<B type=\"int\">1</B></A>"), savedA, savedB };
    // Matches the files by index; a null pointer marks a file that must fail to parse.
    const std::vector<const Ticket*> expected = { &a, nullptr, &b, nullptr, &a, &b };
    TicketFileReader reader;
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE("file " + std::to_string(i));
        Ticket read;
        read.Set("Left/Over", -1, TicketElement::Int(9)); // the reader starts every file from an empty ticket
        std::string error;
        const bool ok = reader.Parse(files[i].data(), files[i].size(), read, error);
        // Has to stop the test on a mismatch, since the comparison below dereferences the expected
        // ticket whenever parsing succeeded.
        ASSERT_EQ(ok, expected[i] != nullptr) << error;
        EXPECT_EQ(ok, error.empty());
        if (ok) {
            EXPECT_TRUE(read == *expected[i]) << Describe(read);
        } else {
            EXPECT_TRUE(read.Empty());
        }
    }
}

} // namespace
