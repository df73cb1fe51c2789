/*
 * Converts between typed text and doubles, and decides how a value may change. ToCNumberText first
 * reduces text to ASCII with '.' as the decimal point, and CStrtod and FormatC then work in the
 * "C" numeric locale, so the separator is applied just at the edges, by FormatValue and
 * NormaliseSeparators. Range tests, steps and commit decisions return results and leave acting on
 * them to the caller. The functions keep no state between calls except the locale objects, which
 * are created on first use.
 */
#include "controls/SpinCtrlDblLogic.h"

#include "core/Units.h"

#include <wx/intl.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace SpinCtrlDblLogic {

const wxChar* const kPasteAllowed = wxT(",.01234567890");
const wxChar* const kPasteAllowedFirst = wxT("-+,.01234567890");
const wxChar* const kPasteSingleUse = wxT(".,");

namespace {

// Either separator becomes '.', so that the C conversion reads it whatever the process locale is.
std::string ToCNumberText(const wxString& text, char separator)
{
    // "1,234.5" becomes "1.234.5": ParseNumber then rejects it at the second point, while
    // LeadingNumber still reads 1.234.
    std::string narrow;
    narrow.reserve(text.length());
    for (wxUniChar c : text) {
        const wxUniChar::value_type v = c.GetValue();
        if (v == ',' || v == static_cast<unsigned char>(separator))
            narrow.push_back('.');
        else if (v < 128)
            narrow.push_back(static_cast<char>(v));
        else
            narrow.push_back('\x7f'); // no number character; stops the conversion
    }
    return narrow;
}

// strtod honours LC_NUMERIC; the decimal point of the C text is always '.', so read it in the "C" form.
double CStrtod(const char* text, char** end)
{
    // Created once, on first use, and kept for the life of the process; if creation fails, the
    // plain strtod below reads by the process locale.
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    if (cLocale == static_cast<locale_t>(nullptr))
        return std::strtod(text, end);
    return strtod_l(text, end, cLocale);
}

std::string FormatC(const char* format, double value)
{
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    locale_t previous = static_cast<locale_t>(nullptr);
    // uselocale switches the calling thread alone. The old locale must be put back on every path,
    // so there is no early return between here and the restore.
    if (cLocale != static_cast<locale_t>(nullptr))
        previous = uselocale(cLocale);
    // The first call just measures; the buffer gets one more byte for the terminating zero. A
    // failed or empty print leaves the result empty.
    const int length = std::snprintf(nullptr, 0, format, value);
    std::string out;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::snprintf(buffer.data(), buffer.size(), format, value);
        out.assign(buffer.data(), static_cast<size_t>(length));
    }
    if (previous != static_cast<locale_t>(nullptr))
        uselocale(previous);
    return out;
}

// The doubled percent sign survives this first print: "%%.%dlf" with 2 gives "%.2lf", which
// FormatC later applies to the value.
wxString MakeFormat(const char* pattern, int digits)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, digits);
    return wxString::FromAscii(buffer);
}

} // namespace

char ReadLocaleDecimalSeparator()
{
    const wxUniChar point = GetDecimalSeparator();
    return point.IsAscii() ? static_cast<char>(point.GetValue()) : '.';
}

wxString NormaliseSeparators(const wxString& text, char separator)
{
    wxString out(text);
    if (separator == '.')
        out.Replace(wxT(","), wxT("."));
    else
        out.Replace(wxT("."), wxT(","));
    return out;
}

bool ParseNumber(const wxString& text, char separator, double* value)
{
    const std::string narrow = ToCNumberText(text, separator);
    // strtod skips leading blanks by itself, so they are refused here; trailing blanks fail the
    // end test below.
    if (narrow.empty() || std::isspace(static_cast<unsigned char>(narrow[0])))
        return false;
    char* end = nullptr;
    errno = 0;
    const double parsed = CStrtod(narrow.c_str(), &end);
    // The whole text must be consumed. The finite test also refuses "inf", "nan" and overflow such
    // as "1e999". On failure *value keeps its old content.
    if (end != narrow.c_str() + narrow.size() || !std::isfinite(parsed))
        return false;
    if (value)
        *value = parsed;
    return true;
}

double LeadingNumber(const wxString& text, char separator)
{
    const std::string narrow = ToCNumberText(text, separator);
    char* end = nullptr;
    const double parsed = CStrtod(narrow.c_str(), &end);
    // No digits at all, or an infinite result, count as 0, so a caller can't tell "abc" from "0"
    // by the result alone.
    if (end == narrow.c_str() || !std::isfinite(parsed))
        return 0;
    return parsed;
}

wxString FormatValue(double value, const wxString& format, char separator)
{
    wxString text = wxString::FromAscii(FormatC(format.ToAscii(), value).c_str());
    // The cast keeps a separator above 127 from turning into a negative character code.
    if (separator != '.')
        text.Replace(wxT("."), wxString(wxUniChar(static_cast<unsigned char>(separator))));
    return text;
}

bool HasRange(double minimum, double maximum)
{
    // A minimum above the maximum means that there is no range, and InRange then accepts every
    // value; equal bounds are a range of one value.
    return minimum <= maximum;
}

bool InRange(double value, double minimum, double maximum)
{
    if (!HasRange(minimum, maximum))
        return true;
    return minimum - kRangeTolerance <= value && value <= maximum + kRangeTolerance;
}

DigitsFormat BuildDigitsFormat(int digits, int kind, double increment)
{
    DigitsFormat result;
    if (digits < -1)
        return result;
    result.accepted = true;
    result.digits = digits;
    // Digits of -1 ask for a derived count. Kind 2 is left out because "%lg" chooses its own
    // digits.
    if (digits == -1 && kind != 2) {
        // Derive the digit count from the last significant digit of the increment.
        std::string printed;
        long last = -1;
        int exponent = 0;
        if (kind == 1) {
            printed = FormatC("%le", increment);
            for (char& c : printed)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const size_t e = printed.find('e');
            if (e != std::string::npos) {
                last = static_cast<long>(e) - 2;
                // The size of the exponent is added whatever its sign: 0.0025 prints as
                // 2.500000e-03, one digit after the point plus 3, giving "%.4le".
                exponent = std::abs(std::atoi(printed.c_str() + e + 1));
            }
        } else if (kind == 0) {
            printed = FormatC("%lf", increment);
            last = static_cast<long>(printed.size()) - 1;
        }
        const size_t dotPos = printed.find('.');
        if (!printed.empty() && dotPos != std::string::npos) {
            const long dot = static_cast<long>(dotPos);
            // Walks back over trailing zeros: 0.05 prints as 0.050000, the 5 stands two places
            // after the point, and the format becomes "%.2lf".
            for (long i = last; i > dot; --i) {
                if (printed[static_cast<size_t>(i)] != '0') {
                    result.digits = static_cast<int>(i - dot) + exponent;
                    result.format = MakeFormat(kind == 1 ? "%%.%dle" : "%%.%dlf", result.digits);
                    return result;
                }
            }
        }
        // No significant decimal was found, as with an increment of 1, so the value is shown
        // without decimals.
        result.digits = 0;
    }
    if (kind == 1)
        result.format = MakeFormat("%%.%dle", result.digits);
    else if (kind == 2)
        result.format = result.digits == -1 ? wxString(wxT("%lg")) : MakeFormat("%%.%dlg", result.digits);
    else
        result.format = MakeFormat("%%.%dlf", result.digits);
    return result;
}

StepResult StepUp(double value, double increment, double minimum, double maximum)
{
    StepResult result;
    const double next = value + increment;
    // The test includes kRangeTolerance, so with a maximum of 10 a step to 10.02 is kept as it is,
    // while a step to 10.5 falls through and is set to 10.
    if (InRange(next, minimum, maximum)) {
        result.changed = true;
        result.value = std::fabs(next) < kZeroSnap ? 0.0 : next;
    } else if (next > maximum) {
        result.changed = true;
        result.value = maximum;
    } else if (value < minimum) {
        result.changed = true;
        result.value = minimum;
    }
    return result;
}

StepResult StepDown(double value, double increment, double minimum, double maximum)
{
    StepResult result;
    const double next = value - increment;
    // With a maximum of 10, stepping 50 down by 1 gives 49, which neither branch takes, so the
    // value stays.
    if (InRange(next, minimum, maximum)) {
        result.changed = true;
        result.value = std::fabs(next) < kZeroSnap ? 0.0 : next;
    } else if (next < minimum) {
        // A value far above the maximum is not pulled down by the button.
        result.changed = true;
        result.value = minimum;
    }
    return result;
}

int KeyStepMultiplier(bool shift, bool control, bool alt)
{
    // The factors combine: Shift with Ctrl gives 20, all three keys give 2000.
    int multiplier = shift ? 2 : 1;
    if (control)
        multiplier *= 10;
    if (alt)
        multiplier *= 100;
    return multiplier;
}

bool IsCharRefused(int keyCode, const wxString& text, long insertionPoint, bool wholeTextSelected, char separator)
{
    // This covers 'e' too, so an exponent can't be typed.
    if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= 'a' && keyCode <= 'z'))
        return true;
    if (keyCode == '.' && separator == '.' && text.Find('.') != wxNOT_FOUND)
        return true;
    if (keyCode == ',' && separator != '.' && text.Find(',') != wxNOT_FOUND)
        return true;
    if (keyCode == '-') {
        if (insertionPoint != 0)
            return true;
        // A second '-' is let through when the whole text is selected, since the key replaces the
        // old sign.
        if (text.Find('-') != wxNOT_FOUND && !wholeTextSelected)
            return true;
    }
    return false;
}

CommitAction DecideCommit(const wxString& text, char separator, double minimum, double maximum)
{
    const wxString normalised = NormaliseSeparators(text, separator);
    const double number = LeadingNumber(normalised, separator);
    // The bounds are tested first and without the tolerance. Empty text counts as 0, so with a
    // minimum of 1 it sets the minimum instead of showing the value again.
    if (number < minimum)
        return CommitAction::SetMinimum;
    if (number > maximum)
        return CommitAction::SetMaximum;
    const int minus = normalised.Find('-');
    // Catches unfinished input: a lone "-" or "-0" reads as 0 with a sign, and "5-3" has its minus
    // past the start.
    if (normalised.empty() || minus > 0 || (number == 0 && minus != wxNOT_FOUND))
        return CommitAction::ShowValueAgain;
    return CommitAction::None;
}

wxString FocusLossText(double value, const wxString& format, char separator)
{
    // The limits are checked before the cast, because converting a double outside the int range is
    // undefined.
    const bool fitsInt = value > static_cast<double>(INT_MIN) && value < static_cast<double>(INT_MAX);
    if (fitsInt && value == static_cast<double>(static_cast<int>(value)))
        return wxString::Format(wxT("%d"), static_cast<int>(value));
    return NormaliseSeparators(FormatValue(value, format, separator), separator);
}

} // namespace SpinCtrlDblLogic
