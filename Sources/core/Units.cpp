/*
 * Converts lengths between six units through one table of ratios and turns numbers into text and
 * back. The public converters all end in ConvertTo, which treats an unknown source code as "no
 * conversion", while ConvertLength picks the converter by target. clUnits holds the process-wide
 * current and previous unit and passes its own unit to these free functions, so a unit change
 * affects later calls only. Number text is built and read with '.', and the locale's separator is
 * exchanged at the edges.
 */
#include "core/Units.h"

#include "core/clTranslator.h"

#include <wx/uilocale.h>

#include <algorithm>
#include <clocale>
#include <limits>
#include <locale.h>

namespace {

// Both tables are indexed by the unit code itself, so their rows must stay in the order of the
// kUnit constants, 0 to 5.
constexpr int kUnitCount = 6;

struct UnitInfo {
    int decimals;
    double increment;
    // Digits FormatUnitValue writes, kept apart from decimals, which GetDecimals hands out:
    // millimetres have 2 decimals there but are written with 1.
    int formatPrecision;
    const char* name;
};

constexpr UnitInfo kUnits[kUnitCount] = {
    { 2, 0.1, 1, "mm" },
    { 2, 0.1, 2, "cm" },
    { 3, 0.1, 3, "Inch" },
    { 3, 0.01, 3, "m" },
    { 4, 0.01, 4, "Foot" },
    { 3, 0.1, 3, "Points" },
};

bool IsKnownUnit(LengthUnit unit)
{
    return unit >= 0 && unit < kUnitCount;
}

// value x multiplier / divisor: the factors are kept as the exact ratios (25.4 / 72 and so on) so that
// every pair converts with the same arithmetic whichever way round.
struct Step {
    double multiplier;
    double divisor;
};

// kSteps[to][from]
constexpr Step kSteps[kUnitCount][kUnitCount] = {
    // to mm
    { { 1, 1 }, { 10, 1 }, { 25.4, 1 }, { 1000, 1 }, { 304.8, 1 }, { 25.4, 72 } },
    // to cm
    { { 0.1, 1 }, { 1, 1 }, { 2.54, 1 }, { 100, 1 }, { 30.48, 1 }, { 2.54, 72 } },
    // to inch
    { { 1, 25.4 }, { 1, 2.54 }, { 1, 1 }, { 1, 0.0254 }, { 12, 1 }, { 1, 72 } },
    // to metre
    { { 0.001, 1 }, { 0.01, 1 }, { 0.0254, 1 }, { 1, 1 }, { 0.3048, 1 }, { 0.0254, 72 } },
    // to foot
    { { 1, 304.8 }, { 1, 30.48 }, { 1, 12 }, { 1, 0.3048 }, { 1, 1 }, { 1, 864 } },
    // to point
    { { 72, 25.4 }, { 72, 2.54 }, { 72, 1 }, { 72, 0.0254 }, { 864, 1 }, { 1, 1 } },
};

// Only the source code is checked here. The target indexes the table directly, so callers must
// pass one of the kUnit constants. For example, 36 points to millimetres is 36 x 25.4 / 72 = 12.7.
double ConvertTo(LengthUnit to, double value, LengthUnit from)
{
    if (from == to || !IsKnownUnit(from))
        return value;
    const Step& step = kSteps[to][from];
    return value * step.multiplier / step.divisor;
}

double PowerOfTen(int n)
{
    double result = 1.0;
    double base = 10.0;
    // Squares the base once per bit of the exponent: for n = 5 (binary 101) the result takes 10,
    // skips 100, then takes 10000, giving 100000. The unsigned subtraction gives the magnitude
    // even of the smallest int, whose plain negation would overflow.
    for (unsigned exponent = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n); exponent != 0;
         exponent >>= 1) {
        if (exponent & 1u)
            result *= base;
        base *= base;
    }
    return n < 0 ? 1.0 / result : result;
}

// Casting a double outside the range of int is undefined in C++, so NaN becomes 0 and values too
// large or too small stop at the int limits before the cast.
int TruncateToInt(double value)
{
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

double ConvertToMm(double value, LengthUnit from)
{
    return ConvertTo(kUnitMillimetre, value, from);
}

double ConvertToCm(double value, LengthUnit from)
{
    return ConvertTo(kUnitCentimetre, value, from);
}

double ConvertToInch(double value, LengthUnit from)
{
    return ConvertTo(kUnitInch, value, from);
}

double ConvertToMeter(double value, LengthUnit from)
{
    return ConvertTo(kUnitMetre, value, from);
}

double ConvertToFoot(double value, LengthUnit from)
{
    return ConvertTo(kUnitFoot, value, from);
}

double ConvertToPoints(double value, LengthUnit from)
{
    return ConvertTo(kUnitPoint, value, from);
}

double ConvertLength(double value, LengthUnit from, LengthUnit to)
{
    if (from == to)
        return value;
    switch (to) {
    case kUnitMillimetre:
        return ConvertToMm(value, from);
    case kUnitCentimetre:
        return ConvertToCm(value, from);
    case kUnitMetre:
        return ConvertToMeter(value, from);
    case kUnitFoot:
        return ConvertToFoot(value, from);
    case kUnitPoint:
        return ConvertToPoints(value, from);
    // Takes kUnitInch as well as every unknown target code.
    default:
        return ConvertToInch(value, from);
    }
}

wxString FormatUnitValue(double value, LengthUnit unit, wxUniChar decimalSeparator)
{
    if (!IsKnownUnit(unit))
        return "0";
    // FromCDouble writes '.' whatever the locale, so the replacement below has one known character
    // to look for: 12.34 mm with ',' becomes "12,3".
    wxString text = wxString::FromCDouble(value, kUnits[unit].formatPrecision);
    if (decimalSeparator != '.')
        text.Replace(".", wxString(decimalSeparator));
    return text;
}

bool ParseNumberText(const wxString& text, double& value)
{
    wxString number = text;
    number.Trim(true).Trim(false);
    if (number.empty())
        return false;
    // With both separators turned into '.', "2,5" reads as 2.5, but grouped digits such as
    // "1,234.5" become "1.234.5" and are refused.
    number.Replace(",", ".");
    double parsed = 0.0;
    if (!number.ToCDouble(&parsed))
        return false;
    value = parsed;
    return true;
}

wxUniChar GetDecimalSeparator()
{
    // The program's locale (set at start from the user's); the C library's own number format stays "C".
    const wxString point = wxUILocale::GetCurrent().GetInfo(wxLOCALE_DECIMAL_POINT, wxLOCALE_CAT_NUMBER);
    return point.empty() ? wxUniChar('.') : point[0];
}

wxString WithDecimalSeparator(const wxString& cNumberText)
{
    const wxUniChar separator = GetDecimalSeparator();
    wxString text(cNumberText);
    if (separator != '.')
        text.Replace(".", wxString(separator));
    return text;
}

int ScaleToDecimals(double value, int n)
{
    const double c = PowerOfTen(n);
    const double p = value * c;
    // The addition follows the sign, so both signs behave alike: at n = 1, 2.36 gives 23.6 + 0.5
    // and truncates to 24, and -2.36 gives -24.
    return TruncateToInt(p >= 0 ? p + 5.0 / c : p - 5.0 / c);
}

bool IsValidNumberText(
    const wxString& text, const wxString& allowed, const wxString& allowedFirst, const wxString& singleUse)
{
    if (text.empty())
        return true;
    // The count runs over the whole set, not per character: with ".," as singleUse, "1.2,3" has
    // two uses and fails.
    if (!singleUse.empty()) {
        size_t uses = 0;
        for (const wxUniChar c : text)
            if (singleUse.Find(c) != wxNOT_FOUND)
                ++uses;
        if (uses > 1)
            return false;
    }
    size_t start = 0;
    if (!allowedFirst.empty()) {
        if (allowedFirst.Find(text[0]) == wxNOT_FOUND)
            return false;
        // A first character that passed is not tested against allowed, so a sign can be accepted
        // at the front and nowhere else.
        start = 1;
    }
    if (allowed.empty())
        return true;
    for (size_t i = start; i < text.length(); ++i)
        if (allowed.Find(text[i]) == wxNOT_FOUND)
            return false;
    return true;
}

clUnits& clUnits::GetInstance()
{
    static clUnits instance;
    return instance;
}

LengthUnit clUnits::SetUnit(LengthUnit unit)
{
    // The old unit is saved before it is overwritten. Setting the same unit twice makes previous
    // and current equal, so the earlier unit is then lost.
    m_previous = m_current;
    m_current = unit;
    return m_previous;
}

double clUnits::ConvertToCurrent(double value, LengthUnit unit) const
{
    return ConvertLength(value, unit, m_current);
}

int clUnits::GetDecimals(LengthUnit unit)
{
    return IsKnownUnit(unit) ? kUnits[unit].decimals : 2;
}

double clUnits::GetIncrement(LengthUnit unit)
{
    return IsKnownUnit(unit) ? kUnits[unit].increment : 0.1;
}

wxString clUnits::FormatValue(double value) const
{
    return FormatUnitValue(value, m_current, GetDecimalSeparator());
}

wxString clUnits::GetUnitNameKey(LengthUnit unit)
{
    return IsKnownUnit(unit) ? wxString(kUnits[unit].name) : wxString();
}

wxString clUnits::GetUnitName() const
{
    const wxString key = GetUnitNameKey(m_current);
    return key.empty() ? key : Translate(key);
}

double MaxAtLeast30(double a, double b)
{
    return std::max(std::max(a, b), 30.0);
}
