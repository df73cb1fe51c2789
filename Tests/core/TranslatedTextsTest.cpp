// Every literal text the program hands to Translate has an entry in every language file that ships: the sources
// are scanned for the calls, the language files beside them are read, and each missing text is listed.
#include "core/clTranslator.h"
#include "xml/QELXmlDocument.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "TestSupport.h"

namespace {

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Returns -1 for a character that is no hex digit, so ReadLiteral can use ">= 0" as its test for
// going on with an escape.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the literal starting at the opening quote `at`; returns its decoded bytes and leaves `at` behind it.
std::string ReadLiteral(const std::string& source, std::size_t& at)
{
    std::string text;
    // The closing quote must equal the opening one, so a double quote inside '...' is plain
    // content. This lets the scanners use the same function for character literals.
    const char quote = source[at++];
    while (at < source.size() && source[at] != quote) {
        char c = source[at++];
        // A backslash that is the very last byte has nothing to decode and is kept as text.
        if (c != '\\' || at >= source.size()) {
            text += c;
            continue;
        }
        c = source[at++];
        switch (c) {
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'r':
            text += '\r';
            break;
        // As in C++, a hex escape takes all hex digits that follow and not just two. For \x41 the
        // value goes 4, then 4 * 16 + 1 = 65, which is 'A'; the next backslash or other character
        // stops it.
        case 'x': {
            int value = 0;
            while (at < source.size() && HexValue(source[at]) >= 0)
                value = value * 16 + HexValue(source[at++]);
            text += static_cast<char>(value);
            break;
        }
        default:
            // An octal escape takes at most three digits, so \101 becomes (1 * 8 + 0) * 8 + 1 =
            // 65, 'A'. An escaped quote or backslash ends up in the else branch, which adds the
            // character without its backslash.
            if (c >= '0' && c <= '7') {
                int value = c - '0';
                for (int digits = 1; digits < 3 && at < source.size() && source[at] >= '0' && source[at] <= '7';
                     ++digits)
                    value = value * 8 + (source[at++] - '0');
                text += static_cast<char>(value);
            } else {
                text += c;
            }
        }
    }
    // Steps over the closing quote. If the literal never ends, `at` is left one past the size of
    // the source, so callers must test `at < source.size()` before they read or compare there
    // again, as the loops here do.
    ++at;
    return text;
}

// Skips a comment starting at `at`; false when there is none.
bool SkipComment(const std::string& source, std::size_t& at)
{
    // The newline itself is not skipped; the calling loops pass over it as white space.
    if (source.compare(at, 2, "//") == 0) {
        const std::size_t end = source.find('\n', at);
        at = end == std::string::npos ? source.size() : end;
        return true;
    }
    if (source.compare(at, 2, "/*") == 0) {
        const std::size_t end = source.find("*/", at + 2);
        at = end == std::string::npos ? source.size() : end + 2;
        return true;
    }
    return false;
}

// `begin` is the index of the name's first character. White space before it is passed over
// backwards, so a member call with a line break after the dot is still recognised. A name
// qualified with "::" counts as a call, because only "." and "->" rule it out.
bool IsTranslateCall(const std::string& source, std::size_t begin, const std::string& name)
{
    if (name != "Translate" && name != "TranslateFilled")
        return false;
    std::size_t before = begin;
    while (before > 0 && std::isspace(static_cast<unsigned char>(source[before - 1])))
        --before;
    // A member named so (the scene's Translate of coordinates) is another function.
    return !(before > 0 && (source[before - 1] == '.' || (before > 1 && source.compare(before - 2, 2, "->") == 0)));
}

// The literal texts inside the argument list opening at `at` (just behind the parenthesis). Adjacent literals form
// one text, also through the toolkit's wide-text macros; anything else (a comma, the arms of a ?:) ends a text.
void CollectArguments(const std::string& source, std::size_t& at, std::vector<std::string>& texts)
{
    // The opening parenthesis is already consumed, hence depth 1. `open` says whether the next
    // literal continues the last text; it is set only after this call has added a text, so
    // texts.back() below exists. Literals at any depth are collected, which is why
    // Translate(Pick("one", 2)) yields "one".
    int depth = 1;
    bool open = false;
    while (at < source.size() && depth > 0) {
        // A comment leaves `open` as it is, so two literals with a comment between them still
        // join.
        if (SkipComment(source, at))
            continue;
        const char c = source[at];
        if (c == '"') {
            std::string literal = ReadLiteral(source, at);
            if (open)
                texts.back() += literal;
            else
                texts.push_back(literal);
            open = true;
            continue;
        }
        // The character literal is read only to get past it. Otherwise '"' would seem to begin a
        // text, and ')' would lower the depth and end the call too early.
        if (c == '\'') {
            ReadLiteral(source, at);
            open = false;
            continue;
        }
        if (IsIdentifierChar(c)) {
            std::size_t end = at;
            while (end < source.size() && IsIdentifierChar(source[end]))
                ++end;
            const std::string word = source.substr(at, end - at);
            // The macro names keep the text open, and so do the parentheses below. In wxT("a")
            // wxT("b") nothing between the two literals closes it, and the result is the single
            // text "ab". Another word, such as a variable or a number, closes it.
            if (word != "wxT" && word != "_T" && word != "wxS")
                open = false;
            at = end;
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (!std::isspace(static_cast<unsigned char>(c)))
            open = false;
        ++at;
    }
}

// Walks the source once and returns the texts in the order they appear, duplicates included.
// Comments and literals outside a call are skipped as units, so a call quoted in one of them is
// not found. Identifiers are read whole, which keeps MyTranslate and Translated from matching.
std::vector<std::string> ExtractTranslatedTexts(const std::string& source)
{
    std::vector<std::string> texts;
    std::size_t at = 0;
    while (at < source.size()) {
        if (SkipComment(source, at))
            continue;
        const char c = source[at];
        if (c == '"' || c == '\'') {
            ReadLiteral(source, at);
            continue;
        }
        if (!IsIdentifierChar(c)) {
            ++at;
            continue;
        }
        const std::size_t begin = at;
        while (at < source.size() && IsIdentifierChar(source[at]))
            ++at;
        const std::string word = source.substr(begin, at - begin);
        // Looks ahead without moving `at`: if no call follows, the scan goes on right behind the
        // word, and a comment or literal there is still handled by the loop's own branches.
        std::size_t next = at;
        while (next < source.size() && std::isspace(static_cast<unsigned char>(source[next])))
            ++next;
        if (next < source.size() && source[next] == '(' && IsTranslateCall(source, begin, word)) {
            at = next + 1;
            CollectArguments(source, at, texts);
        }
    }
    return texts;
}

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps the bytes as
// they are on disk.
std::string ReadText(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

wxString SourceRoot()
{
    return wxString(qeltest::SourceDir());
}

// Text -> the first source file (relative to the checkout) that hands it to Translate.
std::map<std::string, wxString> TextsOfTheSources()
{
    std::map<std::string, wxString> texts;
    wxArrayString files;
    // GetAllFiles appends to the array and goes down into subfolders, so the list holds both kinds
    // of file after the loop.
    for (const char* pattern : { "*.cpp", "*.h" })
        wxDir::GetAllFiles(SourceRoot() + "/Sources", &files, pattern);
    files.Sort();
    for (const wxString& file : files) {
        wxFileName relative(file);
        relative.MakeRelativeTo(SourceRoot());
        // emplace keeps the entry that is already there. Together with the sorting above, this
        // names the same first file for a text on every run.
        for (const std::string& text : ExtractTranslatedTexts(ReadText(file)))
            texts.emplace(text, relative.GetFullPath());
    }
    return texts;
}

// Collects the Name property of the root's direct child elements, as UTF-8 so that it compares
// byte for byte with the texts from the sources. A file that cannot be loaded or has no root gives
// an empty set, which the test below reports as a failure.
std::set<std::string> KeysOf(const wxString& path)
{
    std::set<std::string> keys;
    std::unique_ptr<QELXmlDocument> document(LoadXmlDocument(path));
    if (!document || !document->GetRoot())
        return keys;
    for (const QELXmlNode* entry = document->GetRoot()->GetChildren(); entry; entry = entry->GetNext())
        if (entry->IsElement())
            keys.insert(std::string(entry->GetPropVal("Name", "").utf8_str()));
    return keys;
}

wxArrayString ShippedLanguageFiles()
{
    wxArrayString files;
    // With wxDIR_FILES alone the search stays in this folder and does not enter subfolders.
    wxDir::GetAllFiles(SourceRoot() + "/Dictionary", &files, wxString(kStringsFileBaseName) + ".*", wxDIR_FILES);
    files.Sort();
    return files;
}

} // namespace

TEST(TranslatedTexts, ExtractionFindsTheLiteralArguments)
{
    struct Case {
        const char* name;
        const char* source;
        std::vector<std::string> texts;
    };
    // Each source is what the scanner would see in a file, so its quotes and backslashes are
    // escaped once more here. In the "escapes" row the scanner sees \x41 as four characters and
    // must itself turn them into 'A'.
    const Case cases[] = {
        { "plain call", "label->SetLabel(Translate(\"Print\"));", { "Print" } },
        { "wide macro and spaces", "x = Translate ( wxT(\"Delete\") );", { "Delete" } },
        { "both arms of a choice", "Translate(days == 1 ? \"day\" : \"days\")", { "day", "days" } },
        { "adjacent literals join", "Translate(\"Warning: the \"\n    \"mode\")", { "Warning: the mode" } },
        { "escapes", "Translate(\"A \\\"quoted\\\" \\x41\\n\\\\\")", { "A \"quoted\" A\n\\" } },
        { "UTF-8 passes through", "Translate(\"Gr\xC3\xBC\xC3\x9F\x65\")", { "Gr\xC3\xBC\xC3\x9F\x65" } },
        { "filled form", "TranslateFilled(\"Job %s\", values)", { "Job %s" } },
        { "no literal", "Translate(kProductName); Translate(table[i].title)", {} },
        { "a member of that name", "m_gl->Translate(\"x\"); scene.Translate(\"y\");", {} },
        { "comments and other literals", "// Translate(\"a\")\n/* Translate(\"b\") */ f(\"Translate(\\\"c\\\")\");",
            {} },
        { "a longer name", "MyTranslate(\"z\"); Translated(\"w\")", {} },
        { "nested call", "Translate(Pick(\"one\", 2))", { "one" } },
        { "char literal", "Translate(c == '\"' ? \"quote\" : \"other\")", { "quote", "other" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExtractTranslatedTexts(c.source), c.texts);
    }
}

// Every shipped language file holds every literal text given to Translate; the failure lists what is missing, per
// file, with the source that uses the text.
TEST(TranslatedTexts, EveryShippedLanguageFileHasEveryText)
{
    const std::map<std::string, wxString> texts = TextsOfTheSources();
    // Without this lower bound, a wrong folder would give no texts, and every language file would
    // pass with nothing missing.
    ASSERT_GT(texts.size(), 100u) << "the scan found hardly any texts: is the source folder right?";
    const wxArrayString files = ShippedLanguageFiles();
    ASSERT_GE(files.size(), 2u);
    for (const wxString& file : files) {
        const std::set<std::string> keys = KeysOf(file);
        ASSERT_FALSE(keys.empty()) << file;
        std::string missing;
        // The missing texts are gathered into one message per file. The EXPECT after the loop does
        // not end the test, so the remaining files are checked too.
        for (const auto& [text, source] : texts)
            if (keys.count(text) == 0)
                missing += "  " + std::string(source.utf8_str()) + ": \"" + text + "\"\n";
        EXPECT_TRUE(missing.empty()) << wxFileName(file).GetFullName() << " lacks these texts:\n" << missing;
    }
}
