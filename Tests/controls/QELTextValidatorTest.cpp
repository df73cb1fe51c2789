// Filter styles of the text validator: keys refused while typing and the whole-value check.
#include "controls/QELTextValidator.h"

#include <gtest/gtest.h>

namespace {

// Splits a string into a list with one single-character entry per character, the form in which the
// validator's include and exclude lists are passed in these tests. An empty string gives an empty
// list.
wxArrayString Chars(const wxString& characters)
{
    wxArrayString list;
    for (wxUniChar c : characters)
        list.Add(wxString(c));
    return list;
}

const wxString kPathExcludes = wxT("\\/:*?\"<>|");

} // namespace

TEST(QELTextValidatorRules, KeysRefusedByStyle)
{
    struct Case {
        long style;
        wxUniChar::value_type code;
        bool refused;
    };
    // Each row gives a style, a typed code and whether the key is refused. The control codes 8 and
    // 127 pass although the lists do not name them, since otherwise the user could not correct the
    // text. In the last two rows the styles are combined: '1' is numeric and not excluded, so it
    // passes, while '*' is refused.
    const Case cases[] = {
        { QEL_FILTER_EXCLUDE_CHAR_LIST, '?', true },
        { QEL_FILTER_EXCLUDE_CHAR_LIST, '|', true },
        { QEL_FILTER_EXCLUDE_CHAR_LIST, 'a', false },
        { QEL_FILTER_EXCLUDE_CHAR_LIST, 8, false }, // Backspace
        { QEL_FILTER_EXCLUDE_CHAR_LIST, 127, false }, // Delete
        { QEL_FILTER_ASCII, 0xE9, true },
        { QEL_FILTER_ASCII, 'x', false },
        { QEL_FILTER_ALPHA, '1', true },
        { QEL_FILTER_ALPHA, 'q', false },
        { QEL_FILTER_ALPHANUMERIC, '1', false },
        { QEL_FILTER_ALPHANUMERIC, '-', true },
        { QEL_FILTER_NUMERIC, 'e', false },
        { QEL_FILTER_NUMERIC, 'E', false },
        { QEL_FILTER_NUMERIC, ',', false },
        { QEL_FILTER_NUMERIC, 'a', true },
        { QEL_FILTER_INCLUDE_CHAR_LIST, '5', false },
        { QEL_FILTER_INCLUDE_CHAR_LIST, 'x', true },
        { QEL_FILTER_INCLUDE_LIST, 'x', false }, // list of whole values: no effect while typing
        { QEL_FILTER_EXCLUDE_LIST, 'x', false },
        { QEL_FILTER_NUMERIC | QEL_FILTER_EXCLUDE_CHAR_LIST, '1', false },
        { QEL_FILTER_NUMERIC | QEL_FILTER_EXCLUDE_CHAR_LIST, '*', true },
    };
    const wxArrayString includes = Chars(wxT("0123456789"));
    // The asterisk already stands in the path characters, so it is listed twice here. The
    // expectations hold with the duplicate, which shows that a repeated entry does no harm.
    const wxArrayString excludes = Chars(kPathExcludes + wxT("*"));
    for (const Case& c : cases)
        EXPECT_EQ(c.refused, QELTextValidatorRefusesChar(c.style, c.code, includes, excludes))
            << "style " << c.style << " code " << c.code;
}

// The check returns its message as a template with '%s' still in place for the caller to fill in,
// and an empty string means that the text is accepted. Empty text passes the numeric style, so a
// blank field is not reported as non-numeric.
TEST(QELTextValidatorRules, WholeValueCheck)
{
    struct Case {
        long style;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        { QEL_FILTER_NUMERIC, "1e+5", "" },
        { QEL_FILTER_NUMERIC, "12a", "'%s' should be numeric." },
        { QEL_FILTER_NUMERIC, "", "" },
        { QEL_FILTER_ASCII, "abc", "" },
        { QEL_FILTER_ALPHA, "ab1", "'%s' should only contain alphabetic characters." },
        { QEL_FILTER_ALPHANUMERIC, "ab 1", "'%s' should only contain alphabetic or numeric characters." },
        { QEL_FILTER_INCLUDE_LIST, "red", "" },
        { QEL_FILTER_INCLUDE_LIST, "Red", "'%s' is invalid" }, // case-sensitive
        { QEL_FILTER_EXCLUDE_LIST, "red", "'%s' is invalid" },
        { QEL_FILTER_EXCLUDE_LIST, "blue", "" },
        { QEL_FILTER_INCLUDE_LIST | QEL_FILTER_EXCLUDE_LIST, "red", "" }, // 16 decides
        { QEL_FILTER_INCLUDE_LIST | QEL_FILTER_NUMERIC, "red", "" }, // only the list test is made
        { QEL_FILTER_EXCLUDE_CHAR_LIST, "a?b", "'%s' is invalid" },
        { QEL_FILTER_EXCLUDE_CHAR_LIST, "name", "" },
        { QEL_FILTER_INCLUDE_CHAR_LIST, "red", "'%s' is invalid" },
    };
    // Whole words, so the two include styles can be told apart: "red" equals an entry and passes
    // the list style, but fails the character style because its letters are not entries on their
    // own.
    wxArrayString includes;
    includes.Add("red");
    includes.Add("green");
    const wxArrayString excludes = Chars(kPathExcludes);
    for (const Case& c : cases)
        EXPECT_EQ(wxString(c.message), QELTextValidatorCheck(c.style, c.text, includes, excludes))
            << "style " << c.style << " text " << c.text;
    // Kept out of the table because its text column is a plain char pointer. FromUTF8 decodes the
    // two bytes to the single character U+00E9 whatever the locale, the same code that the key
    // test refuses.
    EXPECT_EQ(wxString("'%s' should only contain ASCII characters."),
        QELTextValidatorCheck(QEL_FILTER_ASCII, wxString::FromUTF8("caf\xc3\xa9"), includes, excludes));
}

// With no string bound and no window attached there is nothing to check or move, so each of the
// three calls must return false instead of reaching through a null pointer.
TEST(QELTextValidator, UnboundValidatorRefusesNothingAndReportsFalse)
{
    QELTextValidator validator(QEL_FILTER_NUMERIC);
    EXPECT_FALSE(validator.Validate(nullptr));
    EXPECT_FALSE(validator.TransferToWindow());
    EXPECT_FALSE(validator.TransferFromWindow());
}

TEST(QELTextValidator, CopyKeepsListsAndFlag)
{
    wxString bound = "x";
    QELTextValidator validator(QEL_FILTER_EXCLUDE_CHAR_LIST, &bound);
    validator.SetExcludes(Chars(kPathExcludes));
    validator.SetShowMessage(true);
    // Clone hands back a new object that the caller owns, typed as its wxObject base, hence the
    // cast and the owning pointer.
    std::unique_ptr<QELTextValidator> copy(static_cast<QELTextValidator*>(validator.Clone()));
    EXPECT_EQ(QEL_FILTER_EXCLUDE_CHAR_LIST, copy->GetStyle());
    EXPECT_EQ(9u, copy->GetExcludes().size());
    EXPECT_TRUE(copy->GetShowMessage());
    // The run-time class name shows that Clone builds the derived class and does not slice down to
    // a wxWidgets base validator.
    EXPECT_EQ(wxString("QELTextValidator"), wxString(copy->GetClassInfo()->GetClassName()));
}
