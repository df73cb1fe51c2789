#include "core/ByteSizeText.h"

#include "core/Units.h"
#include "core/clTranslator.h"

#include <charconv>

namespace {

// The decimal digits of a whole number appended to text. The string's own "<<" for numbers goes through a
// format pass with a large scratch buffer each time, which a list of thousands of rows cannot afford.
void AppendNumber(wxString& text, std::int64_t value)
{
    char digits[24];
    const auto converted = std::to_chars(digits, digits + sizeof digits, value);
    for (const char* c = digits; c != converted.ptr; ++c)
        text += static_cast<wxChar>(*c);
}

// value / 2^shift with two decimals, rounded as printf's "%0.2f" rounds the (exact) binary quotient: to the
// nearest, a tie to the even last digit. A list of thousands of jobs formats one size a row; this does it
// without a format string being parsed each time.
wxString TwoDecimals(std::int64_t value, int shift, wxUniChar separator)
{
    const std::int64_t scaled = value * 100;
    const std::int64_t divisor = std::int64_t { 1 } << shift;
    std::int64_t hundredths = scaled >> shift;
    const std::int64_t rest = scaled & (divisor - 1);
    if (rest * 2 > divisor || (rest * 2 == divisor && (hundredths & 1) != 0))
        ++hundredths;
    const std::int64_t whole = hundredths / 100;
    const int fraction = static_cast<int>(hundredths % 100);
    wxString text;
    AppendNumber(text, whole);
    text += separator;
    text += static_cast<wxChar>('0' + fraction / 10);
    text += static_cast<wxChar>('0' + fraction % 10);
    text += ' ';
    return text;
}

} // namespace

wxString FormatByteSize(std::int32_t bytes)
{
    if (bytes <= 0)
        return wxString();
    if (bytes < 1024) {
        wxString text;
        AppendNumber(text, bytes);
        text += ' ';
        return text + Translate("Byte");
    }
    const wxUniChar separator = GetDecimalSeparator();
    if (bytes < 1024 * 1024)
        return TwoDecimals(bytes, 10, separator) + Translate("KB");
    if (bytes >= 1024 * 1024 * 1024)
        return TwoDecimals(bytes, 30, separator) + Translate("GB");
    return TwoDecimals(bytes, 20, separator) + Translate("MB");
}
