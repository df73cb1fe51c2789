/*
 * Turns messages and photo values from a ticket into display texts, a map link and map
 * coordinates, keeping nothing between calls. Messages are translated first, and the nesting words
 * are replaced last, over the joined text. BuildPhotoInfo checks the position with
 * IsUsablePosition, fills the link, the place and the coordinates, then joins the photo's details
 * into one line. MapPosition works on the PhotoInfo it returns and relies on the hemisphere
 * letters set there.
 */
#include "properties/JobInfoText.h"

#include "core/Units.h"
#include "core/clTranslator.h"

#include <algorithm>
#include <cmath>

namespace JobInfoText {

namespace {

// Matched against the untranslated message, and the first two are also the keys given to
// Translate, so a changed letter here breaks both.
const wxString kStripPrefix = "The control strip could not be printed";
const wxString kTicketPrefix = "The job ticket could not be printed";
const wxString kWaitPrefix = "Nesting waits for additional jobs and will complete in ";
const wxString kWaitSuffix = " seconds.";

// The seconds of a "Nesting waits ..." message; false when the rest is not a plain number of seconds.
bool WaitSeconds(const wxString& message, wxString& seconds)
{
    if (message.length() <= kWaitPrefix.length() + kWaitSuffix.length() || !message.StartsWith(kWaitPrefix)
        || !message.EndsWith(kWaitSuffix))
        return false;
    seconds = message.Mid(kWaitPrefix.length(), message.length() - kWaitPrefix.length() - kWaitSuffix.length());
    if (seconds.length() > 9)
        return false;
    for (wxUniChar c : seconds)
        if (c < '0' || c > '9')
            return false;
    return true;
}

wxString PrintFailure(const wxString& prefix, const wxString& message)
{
    // Keeps what follows the first colon, less everything up to its first blank: "...printed:
    // paper out" gives " paper out" and then "paper out". A rest without a blank is kept whole.
    wxString reason = message.AfterFirst(':');
    reason = reason.Find(' ') == wxNOT_FOUND ? reason : reason.AfterFirst(' ');
    return Translate(prefix) + ": " + Translate(reason) + ".\n";
}

wxString TrimEnd(wxString text)
{
    return text.Trim(true);
}

const char* ExposureProgramName(int program)
{
    static const char* const kNames[] = { "Manual", "Normal", "Aperture Priority", "Shutter Priority", "Creative",
        "Action", "Portrait Mode", "Landscape Mode" };
    return program >= 1 && program <= 8 ? kNames[program - 1] : nullptr;
}

void MoveMinuteFraction(double (&value)[3])
{
    // Acts when the seconds are exactly zero, as with minutes given as a decimal: 48, 51.5, 0
    // becomes 48, 51, 30. The angle stays the same.
    if (value[2] == 0 && value[1] != std::trunc(value[1])) {
        value[2] = (value[1] - std::trunc(value[1])) * 60.0;
        value[1] = std::trunc(value[1]);
    }
}

// Whole part toward zero of a value read from the photo's data, kept within the range of an int (NaN is 0).
int WholePart(double value)
{
    // NaN is unequal to itself. Without this test it would fail the comparison inside min and come
    // out as 1e9.
    if (!(value == value))
        return 0;
    return static_cast<int>(std::max(-1e9, std::min(1e9, value)));
}

double Degrees(const double (&value)[3])
{
    return value[0] + value[1] / 60.0 + value[2] / 3600.0;
}

} // namespace

wxString CollapseWhiteSpace(wxString text)
{
    for (const char* white : { "\n", "\r", "\t" })
        text.Replace(white, " ");
    // Longest run first, since a replacement is not scanned again: five blanks become two and then
    // one, while pairs alone would leave three.
    for (const char* run : { "    ", "   ", "  " })
        text.Replace(run, " ");
    return text;
}

wxString ReplaceNestingWords(wxString text)
{
    // The longer word goes first; otherwise "Nesting" would match "Nest" and end as "Collecting".
    // The matching respects case, so both spellings need their own calls.
    text.Replace("Nesting", Translate("Collection"));
    text.Replace("nesting", "collection");
    text.Replace("Nest", "Collect");
    text.Replace("nest", "collect");
    return text;
}

wxString BuildInfoMessages(const wxArrayString& messages)
{
    wxString result;
    for (size_t i = messages.size(); i-- > 0;) {
        const wxString& message = messages[i];
        wxString seconds;
        if (message.StartsWith(kStripPrefix) || message.StartsWith(kTicketPrefix)) {
            result += PrintFailure(message.StartsWith(kStripPrefix) ? kStripPrefix : kTicketPrefix, message);
            continue;
        }
        if (WaitSeconds(message, seconds)) {
            // The sentence is translated with its placeholder, so a language can put the number
            // where it likes; plain replacement keeps the translation from being read as a format
            // string.
            wxString text = Translate("Nesting waits for additional jobs and will complete in %d seconds.");
            text.Replace("%d", seconds);
            result += text;
        } else
            result += Translate(message);
        if (i > 0)
            result += ". ";
    }
    return ReplaceNestingWords(TrimEnd(result));
}

wxString BuildErrorMessages(const wxArrayString& messages)
{
    wxString result;
    // Apart from translation, messages A and B come out as "B. A. ", and TrimEnd drops the last
    // blank.
    for (size_t i = messages.size(); i-- > 0;)
        result += Translate(messages[i]) + ". ";
    return ReplaceNestingWords(TrimEnd(result));
}

wxString FormatExposureTime(double t)
{
    const wxString unit = Translate("sec");
    if (t >= 1)
        return WithDecimalSeparator(wxString::Format("%.1f", t)) + unit;
    // A value from the photo's own data: a time too short to count in whole fractions stays in range.
    const int e = static_cast<int>(std::min(1 / t + 0.0005, 1e9));
    const int f = static_cast<int>(10 * t + 0.0005);
    const int g = static_cast<int>(100 * t + 0.0005);
    const int l = static_cast<int>(1000 * t + 0.0005);
    const double m = std::fabs(f / 10.0 - t);
    const double o = std::fabs(1.0 / e - t);
    const double r = std::fabs(g / 100.0 - t);
    const double d = std::fabs(l / 1000.0 - t);
    // A decimal fraction must beat 1/e strictly, so 0.5 becomes "1/2" and not "5/10"; among
    // equally close decimal fractions the smallest denominator wins.
    if (m < o && m <= r && m <= d)
        return wxString::Format("%d/10", f) + unit;
    if (r < o && r <= m && r <= d)
        return wxString::Format("%d/100", g) + unit;
    if (d < o && d <= m && d <= r)
        return wxString::Format("%d/1000", l) + unit;
    return wxString::Format("1/%d", e) + unit;
}

wxString MapLanguageCode(int language)
{
    static const struct {
        int language;
        const char* code;
    } kCodes[] = { { 1026, "bg" }, { 1028, "zh-TW" }, { 1029, "cs" }, { 1030, "da" }, { 1031, "de" }, { 1032, "el" },
        { 1033, "en" }, { 1035, "fi" }, { 1036, "fr" }, { 1038, "hu" }, { 1040, "it" }, { 1041, "ja" }, { 1042, "ko" },
        { 1043, "nl" }, { 1044, "no" }, { 1045, "pl" }, { 1049, "ru" }, { 1050, "hr" }, { 1053, "sv" }, { 1055, "tr" },
        { 1060, "sl" }, { 2052, "zh_CN" }, { 2070, "pt" }, { 3082, "es" } };
    for (const auto& entry : kCodes)
        if (entry.language == language)
            return entry.code;
    return "en";
}

PhotoInfo BuildPhotoInfo(const PhotoValues& v, const wxString& mapService, int language)
{
    PhotoInfo info;
    // Without model, software and width the ticket counts as having no photo, whatever else is
    // set, and the result stays empty.
    if (v.model.empty() && v.software.empty() && v.width <= 0)
        return info;

    wxString gps;
    bool hasPosition = false;
    // Six zeros are the default and mean no position; a single nonzero part is enough, so a place
    // on the equator still counts.
    for (int i = 0; i < 3; ++i)
        hasPosition = hasPosition || v.latitude[i] != 0 || v.longitude[i] != 0;
    if (hasPosition && IsUsablePosition(v.latitude, v.longitude)) {
        info.latitudeRef = v.latitudeRef == "N" || v.latitudeRef == "S" ? v.latitudeRef : wxString("N");
        info.longitudeRef = v.longitudeRef == "E" || v.longitudeRef == "W" ? v.longitudeRef : wxString("E");
        for (int i = 0; i < 3; ++i) {
            info.latitude[i] = v.latitude[i];
            info.longitude[i] = v.longitude[i];
        }
        info.mapLink = mapService
            + wxString::Format("?q=%.10lf%s,%.10lf%s&spn=0.05,0.05&t=h&om=1&hl=", Degrees(info.latitude),
                info.latitudeRef, Degrees(info.longitude), info.longitudeRef)
            + MapLanguageCode(language);
        MoveMinuteFraction(info.latitude);
        MoveMinuteFraction(info.longitude);
        gps = wxString::Format("GPS %.0f%s %.0f' %.2f'' %s, %.0f%s %.0f' %.2f'' %s", info.latitude[0],
            wxString::FromUTF8("\xc2\xb0"), info.latitude[1], info.latitude[2], info.latitudeRef, info.longitude[0],
            wxString::FromUTF8("\xc2\xb0"), info.longitude[1], info.longitude[2], info.longitudeRef);
        // Takes one zero off the seconds: 30.50'' becomes 30.5'', and 30.00'' becomes 30.0''.
        gps.Replace("0''", "''");
        // The numbers as the user reads them; the map link above keeps the points a web address needs.
        gps = WithDecimalSeparator(gps);
        wxArrayString place;
        for (const wxString* part : { &v.placeName, &v.placeRegion, &v.placeCountry })
            if (!part->empty())
                place.Add(*part);
        for (size_t i = 0; i < place.size(); ++i)
            info.placeText += (i ? ", " : "") + place[i];
        if (!info.placeText.empty()) {
            gps += ", " + info.placeText;
            // A distance of 3 or less is not mentioned; 3.4 gives "3.4km", and above 10 the value
            // is rounded, so 12.6 gives "13km".
            if (v.placeDistance > 3)
                gps += (v.placeDistance > 10 ? wxString::Format(", %dkm ", WholePart(std::floor(v.placeDistance + 0.5)))
                                             : WithDecimalSeparator(wxString::Format(", %.1fkm ", v.placeDistance)))
                    + v.placeDirection;
        }
    }

    wxArrayString items;
    if (v.width > 0 && v.height > 0)
        items.Add(WithDecimalSeparator(
            wxString::Format("%dx%d (%.1fMP)", v.width, v.height, v.width * double(v.height) / 1000000.0)));
    // A text with 00:00:00 is dropped together with its date, even for a picture taken at
    // midnight.
    if (!v.dateTime.empty() && !v.dateTime.Contains("00:00:00"))
        items.Add(v.dateTime);
    if (!v.copyright.empty())
        items.Add(v.copyright.Lower().Contains("copyright") ? v.copyright : Translate("Copyright") + " " + v.copyright);
    if (v.exposureTime > 0)
        items.Add(FormatExposureTime(v.exposureTime));
    if (v.aperture > 0)
        items.Add(WithDecimalSeparator(wxString::Format("F%.1f", v.aperture)));
    if (v.focalLength > 0)
        items.Add(wxString::Format("%.0fmm", v.focalLength));
    if (v.iso > 0)
        items.Add(wxString::Format("ISO%d", v.iso));
    if (v.flash > 0)
        items.Add(Translate("Flash Fired"));
    if (v.whiteBalance == 1)
        items.Add(Translate("White Balance") + " " + Translate("Manual"));
    if (const char* program = ExposureProgramName(v.exposureProgram))
        items.Add(Translate("Exposure Program") + " " + program);
    // -100 is the default for an absent bias, and 0 means no correction, so neither is listed.
    if (v.exposureBias > -100 && v.exposureBias != 0)
        items.Add(Translate("Exposure Bias Value") + WithDecimalSeparator(wxString::Format(" %.2g", v.exposureBias)));
    if (v.shutterSpeed > 0)
        items.Add(Translate("Shutter Speed") + WithDecimalSeparator(wxString::Format(" %g", v.shutterSpeed)));
    wxString model = v.model;
    if (!v.make.empty() && !model.Contains(v.make))
        model = v.make + " " + model;
    if (!model.empty())
        items.Add(model);
    if (!v.software.empty())
        items.Add(v.software);
    if (!gps.empty())
        items.Add(gps);
    if (!v.comments.empty() && v.comments != "AppleMark" && !v.comments.StartsWith("{"))
        items.Add(v.comments);

    for (size_t i = 0; i < items.size(); ++i)
        info.text += (i ? ", " : "") + items[i];
    info.text = CollapseWhiteSpace(info.text);
    return info;
}

bool IsUsablePosition(const double (&latitude)[3], const double (&longitude)[3])
{
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(latitude[i]) || !std::isfinite(longitude[i]))
            return false;
    }
    // The limits apply to the sum, not to the single parts: 89 degrees and 90 minutes make 90.5
    // and are refused.
    const double lat = Degrees(latitude);
    const double lon = Degrees(longitude);
    return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0;
}

wxPoint PlaceLabelPosition(const wxPoint& cross, const wxSize& label, bool wrapped, const wxSize& map)
{
    // A cross at 100, 50 and a label 60 wide give 76, 65. A cross at height 110 would give 125,
    // past 120, so the label moves up to 95, or to 83 when wrapped.
    wxPoint at(cross.x + 6 - label.GetWidth() / 2, cross.y + 15);
    if (at.y > 120)
        at.y = wrapped ? cross.y - 27 : cross.y - 15;
    // The whole label lies on the map: a place near an edge is named inside it, never cut off.
    at.x = std::max(0, std::min(map.GetWidth() - label.GetWidth(), at.x));
    // Taking the maximum last puts a label larger than the map at 0, so its start stays visible.
    at.y = std::max(0, std::min(map.GetHeight() - label.GetHeight(), at.y));
    return at;
}

wxPoint MapPosition(const PhotoInfo& info)
{
    // The equator lies at y 86 and the zero meridian at x 171, and the hemispheres have their own
    // scales: 30 N gives 55.5, cut to 55, and 90 E gives 263. An info without a position yields
    // 171, 86, the same point as 0, 0.
    const double latitude = info.latitude[0] + info.latitude[1] / 60.0;
    const double longitude = info.longitude[0] + info.longitude[1] / 60.0;
    const double y = info.latitudeRef == "N" ? 86 - latitude * 61 / 60 : 86 + latitude * 52 / 51;
    const double x = info.longitudeRef == "E" ? 171 + longitude * 184 / 180 : 171 - longitude;
    return wxPoint(WholePart(x), WholePart(y));
}

bool IsSafeLinkPath(const wxString& path)
{
    if (!path.StartsWith("/"))
        return false;
    for (wxUniChar c : path)
        if (c < 0x20 || c == 0x7f)
            return false;
    // The null escape character turns off wxSplit's backslash escaping; with the default, "a\/.."
    // would stay one part and its ".." go unseen. Whole parts are compared, so "a..b" passes.
    for (const wxString& part : wxSplit(path, '/', '\0'))
        if (part == "." || part == "..")
            return false;
    return true;
}

} // namespace JobInfoText
