/*
 * Turns texts of blank-separated numbers into integers and those into swatch colours. Each
 * text-to-colour function parses into a local SpotValues, puts 0 for components out of range and
 * hands the result to the conversion for its colour model. Nothing is kept between calls, and
 * unreadable input gives zeros instead of an error.
 */
#include "editors/SpotValueText.h"

#include "core/ColourConversions.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// strtol stops at the first character that is not part of the number, so "12%" gives 12 and "abc"
// gives 0. The clamp matters where long has 64 bits: 3000000000 becomes INT32_MAX instead of
// changing its value in the cast.
std::int32_t LeadingNumber(const wxString& field)
{
    const wxScopedCharBuffer bytes = field.utf8_str();
    errno = 0;
    long value = std::strtol(bytes.data(), nullptr, 10);
    if (value > INT32_MAX)
        value = INT32_MAX;
    if (value < INT32_MIN)
        value = INT32_MIN;
    return static_cast<std::int32_t>(value);
}

wxColour Opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return wxColour(r, g, b, wxALPHA_OPAQUE);
}

} // namespace

void ParseSpotValueText(const wxString& text, SpotValues& values)
{
    values.fill(0);
    wxString rest = text;
    rest.Trim(true).Trim(false);
    // Trimming before each pass makes rest start at a non-blank, so a run of blanks counts as one
    // separator: "  0    0" fills two fields. Text after the seventh field is ignored.
    for (std::size_t field = 0; field < values.size() && !rest.empty(); ++field) {
        const int space = rest.Find(' ');
        if (space == wxNOT_FOUND) {
            values[field] = LeadingNumber(rest);
            break;
        }
        wxString part = rest.Left(space);
        values[field] = LeadingNumber(part.Trim(true).Trim(false));
        rest = rest.Mid(space);
        rest.Trim(true).Trim(false);
    }
}

void SplitSpotValueText(const wxString& text, std::array<wxString, 7>& texts)
{
    SpotValues values;
    ParseSpotValueText(text, values);
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = wxString::Format("%d", values[i]);
}

std::uint8_t PercentToByte(std::int32_t percent)
{
    if (percent < 0 || percent > 100)
        return 0;
    return static_cast<std::uint8_t>(std::trunc(percent * 2.55));
}

wxColour LabTextToColour(const wxString& text)
{
    SpotValues v;
    ParseSpotValueText(text, v);
    // A component out of range becomes 0, not the nearest limit: an L of 120 is taken as 0, which
    // is black when a and b are 0.
    const double L = v[0] >= 0 && v[0] <= 100 ? v[0] : 0;
    const double a = v[1] >= -128 && v[1] <= 127 ? v[1] : 0;
    const double b = v[2] >= -128 && v[2] <= 127 ? v[2] : 0;
    std::uint8_t r, g, bl;
    LabToRgb(L, a, b, r, g, bl);
    return Opaque(r, g, bl);
}

wxColour CmykTextToColour(const wxString& text)
{
    SpotValues v;
    ParseSpotValueText(text, v);
    std::uint8_t r, g, b;
    CmykToRgb(PercentToByte(v[0]), PercentToByte(v[1]), PercentToByte(v[2]), PercentToByte(v[3]), r, g, b);
    return Opaque(r, g, b);
}

wxColour CmykrgbTextToColour(const wxString& text)
{
    SpotValues v;
    ParseSpotValueText(text, v);
    std::uint8_t r, g, b;
    CmykrgbToRgb(PercentToByte(v[0]), PercentToByte(v[1]), PercentToByte(v[2]), PercentToByte(v[3]),
        PercentToByte(v[4]), PercentToByte(v[5]), PercentToByte(v[6]), r, g, b);
    return Opaque(r, g, b);
}

wxColour CmykogTextToColour(const wxString& text)
{
    SpotValues v;
    ParseSpotValueText(text, v);
    std::uint8_t r, g, b;
    CmykogToRgb(PercentToByte(v[0]), PercentToByte(v[1]), PercentToByte(v[2]), PercentToByte(v[3]), PercentToByte(v[4]),
        PercentToByte(v[5]), r, g, b);
    return Opaque(r, g, b);
}

wxColour SpotGridCellColour(bool on)
{
    return on ? wxColour(255, 255, 255) : wxColour(220, 220, 220);
}
