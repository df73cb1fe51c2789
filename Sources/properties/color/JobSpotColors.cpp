/*
 * Turns a job's colour report into a list of spot colour entries with parsed definitions.
 * BuildJobSpotColorList gathers the names, adds the process colours the photometric value calls
 * for, brings flags and definitions to the same length as the names and then parses each
 * definition. Default definitions are written as the same kind of text the server reports, so both
 * go through ParseSpotDefinition. That function reads its numbers with repeated calls of
 * ParseNextSpotValue, each of which shortens the text it is given.
 */
#include "properties/color/JobSpotColors.h"

#include "core/clTranslator.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr std::int32_t kSpotNoDefinition = 512;
const char* const kNoColorMarker = "@QuonNone@";

// The values index both kSets and the table in DefaultDefinition, so all three must keep the same
// order. The four CMYK colours must stay in front, because DefaultDefinition tests for set >
// kBlack.
enum ProcessColor : int { kCyan, kYellow, kMagenta, kBlack, kRed, kGreen, kBlue, kOrange, kProcessCount };

struct ProcessSet {
    const char* english;
    std::initializer_list<const char*> others;
    // Members that match only in exactly this case when default definitions are chosen.
    std::initializer_list<const char*> exactInDefaults;
};

const ProcessSet kSets[kProcessCount] = {
    { "Cyan", { "process cyan", "hexachrome cyan" }, {} },
    { "Yellow", { "process yellow", "hexachrome yellow", "gelb", "process gelb", "hexachrome gelb" },
        { "gelb", "process gelb", "hexachrome gelb" } },
    { "Magenta", { "process magenta", "hexachrome magenta" }, {} },
    { "Black", { "process black", "hexachrome black", "schwarz", "process schwarz", "hexachrome schwarz" }, {} },
    { "Red", { "process red", "hexachrome red" }, {} },
    { "Green", { "process green", "hexachrome green" }, {} },
    { "Blue", { "process blue", "hexachrome blue" }, {} },
    { "Orange", { "process orange", "hexachrome orange" }, {} },
};

bool InList(const std::initializer_list<const char*>& list, const char* name)
{
    for (const char* item : list) {
        if (wxString(item) == name)
            return true;
    }
    return false;
}

// Matches the English name, its translation or another listed name, ignoring case. With defaults
// set, the names in exactInDefaults need their exact case: "Gelb" counts as yellow when looking
// for missing colours, but gets no default definition through that list.
bool Matches(int set, const wxString& name, bool defaults)
{
    const ProcessSet& s = kSets[set];
    if (name.CmpNoCase(s.english) == 0 || name.CmpNoCase(Translate(s.english)) == 0)
        return true;
    for (const char* other : s.others) {
        if (defaults && InList(s.exactInDefaults, other)) {
            if (name == other)
                return true;
        } else if (name.CmpNoCase(other) == 0) {
            return true;
        }
    }
    return false;
}

bool NamesHold(const wxArrayString& names, int set)
{
    for (const wxString& name : names) {
        if (Matches(set, name, false))
            return true;
    }
    return false;
}

bool HoldsIgnoringCase(const wxArrayString& names, const wxString& name)
{
    for (const wxString& item : names) {
        if (item.CmpNoCase(name) == 0)
            return true;
    }
    return false;
}

wxString DefaultDefinition(int set, int photometric)
{
    // Values of C, M, Y, K, then R, G, B or O, G.
    static const int cmyk[kProcessCount][4]
        = { { 100, 0, 0, 0 }, { 0, 0, 100, 0 }, { 0, 100, 0, 0 }, { 0, 0, 0, 100 }, {}, {}, {}, {} };
    // The rows from red on are all zero; those colours get their 100 only from the extra channels
    // below.
    const int* c = cmyk[set];
    // A colour without a channel in the current set gets an empty text: orange here, red and blue
    // for 9, and everything after black otherwise.
    if (photometric == 10) {
        if (set == kOrange)
            return wxString();
        return wxString::Format("CMYKRGB C=%d M=%d Y=%d K=%d R=%d G=%d B=%d", c[0], c[1], c[2], c[3],
            set == kRed ? 100 : 0, set == kGreen ? 100 : 0, set == kBlue ? 100 : 0);
    }
    if (photometric == 9) {
        if (set == kRed || set == kBlue)
            return wxString();
        return wxString::Format("CMYKOG C=%d M=%d Y=%d K=%d O=%d G=%d", c[0], c[1], c[2], c[3],
            set == kOrange ? 100 : 0, set == kGreen ? 100 : 0);
    }
    if (set > kBlack)
        return wxString();
    return wxString::Format("CMYK C=%d M=%d Y=%d K=%d", c[0], c[1], c[2], c[3]);
}

std::uint8_t Percent(int value)
{
    return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 100 ? 100 : value));
}

std::int8_t Signed(int value)
{
    return static_cast<std::int8_t>(value < -128 ? -128 : (value > 127 ? 127 : value));
}

} // namespace

// Returns the number after the next "=", rounded, and leaves text starting at that number so that
// the next call finds the following "=". From "C=12,5 M=30" the first call returns 13 and leaves
// "12,5 M=30", the second returns 30. An unreadable number counts as 0 but is still passed; with
// no "=" left the text is emptied.
int ParseNextSpotValue(wxString& text)
{
    const size_t equals = text.find('=');
    if (equals == wxString::npos) {
        text.clear();
        return 0;
    }
    wxString rest = text.substr(equals + 1);
    const size_t blank = rest.find(' ');
    wxString number = blank == wxString::npos ? rest : rest.substr(0, blank);
    text = rest;
    number.Replace(",", ".");
    double value = 0;
    if (number.empty() || !number.ToCDouble(&value) || !std::isfinite(value))
        return 0;
    // Limiting comes before the cast, since converting a double that does not fit into an int is
    // undefined.
    if (value > 1e6)
        value = 1e6;
    if (value < -1e6)
        value = -1e6;
    // The cast cuts towards zero, so adding or taking away a half rounds halves away from zero:
    // -2.5 gives -3.
    return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
}

// Shortens the endings CV and CVC to C, CVU to U and CVP to P, so "PANTONE 185 CVC" becomes
// "PANTONE 185 C". Names that do not begin with PANTONE, in any case, stay as they are.
void NormalizePantoneName(wxString& name)
{
    if (name.length() < 7 || name.substr(0, 7).CmpNoCase("PANTONE") != 0)
        return;
    const wxString upper = name.Upper();
    if (upper.EndsWith("CV")) {
        name.RemoveLast(1);
    } else if (upper.EndsWith("CVC")) {
        name.RemoveLast(2);
    } else if (upper.EndsWith("CVU")) {
        name.RemoveLast(3);
        name += "U";
    } else if (upper.EndsWith("CVP")) {
        name.RemoveLast(3);
        name += "P";
    }
}

void ParseSpotDefinition(const wxString& definition, SpotColorEntry& entry)
{
    // Set first, so that a definition of an unknown kind leaves the entry marked as having none.
    entry.type = kSpotNoDefinition;
    const size_t blank = definition.find(' ');
    const wxString kind = (blank == wxString::npos ? definition : definition.substr(0, blank)).Upper();
    wxString rest = blank == wxString::npos ? wxString() : definition.substr(blank + 1);
    // Drops a second word that begins with PRINTER, so that an alias keeps only the name after it:
    // "ALIAS Printer1 Gold" maps to "Gold".
    if (kind != "CMYKRGB" && kind != "CMYKOG" && rest.Upper().StartsWith("PRINTER")) {
        const size_t next = rest.find(' ');
        rest = next == wxString::npos ? wxString() : rest.substr(next + 1);
    }
    const auto values = [&rest](int count, int* out) {
        // Values missing at the end become 0, so a short definition still fills every channel.
        for (int i = 0; i < count; ++i)
            out[i] = rest.empty() ? 0 : ParseNextSpotValue(rest);
    };
    int v[7] = {};
    if (kind == "CMYK") {
        values(4, v);
        entry.type = kSpotCmyk;
        for (int i = 0; i < 4; ++i)
            entry.cmyk[i] = Percent(v[i]);
    } else if (kind == "REPLACED") {
        // These values run from 0 to 255 and are scaled to percent, so 128 becomes 50.
        values(4, v);
        entry.type = kSpotCmyk;
        for (int i = 0; i < 4; ++i) {
            const int byte = v[i] < 0 ? 0 : (v[i] > 255 ? 255 : v[i]);
            // The tiny addition keeps a quotient that should be whole, such as 51 / 2.55 = 20,
            // from being cut to 19 when the division lands just below it.
            entry.cmyk[i] = Percent(static_cast<int>(byte / 2.55 + 1e-9));
        }
    } else if (kind == "LAB") {
        values(3, v);
        entry.type = kSpotLab;
        entry.L = Percent(v[0]);
        entry.a = Signed(v[1]);
        entry.b = Signed(v[2]);
    } else if (kind == "CMYKRGB") {
        values(7, v);
        entry.type = kSpotCmykrgb;
        for (int i = 0; i < 7; ++i)
            entry.cmykrgb[i] = Percent(v[i]);
    } else if (kind == "CMYKOG") {
        values(6, v);
        entry.type = kSpotCmykog;
        for (int i = 0; i < 6; ++i)
            entry.cmykog[i] = Percent(v[i]);
    } else if (kind == "PANTONE" || kind == "HKS" || kind == "TOYO" || kind == "DIC") {
        entry.type = kSpotAlias;
        // Here the first word belongs to the colour's name, so the whole definition is kept,
        // unlike for ALIAS and PRINTER below.
        entry.mappedName = definition;
        NormalizePantoneName(entry.mappedName);
    } else if (kind == "ALIAS" || kind == "PRINTER") {
        entry.type = kSpotAlias;
        entry.mappedName = rest;
        NormalizePantoneName(entry.mappedName);
    }
}

void BuildJobSpotColorList(const JobColorReport& report, SpotColorEntryArray& list)
{
    list.Clear();
    // Copies, because the lists are extended and trimmed below while the report stays unchanged.
    wxArrayString names = report.spotColors;
    wxArrayInt flags = report.defined;
    wxArrayString definitions = report.definitions;
    for (const wxString& color : report.colors) {
        if (!HoldsIgnoringCase(names, color))
            names.Add(color);
    }
    const int photometric = report.photometric;
    if (photometric == 5 || photometric == 9 || photometric == 10) {
        std::vector<int> wanted { kCyan, kYellow, kMagenta, kBlack };
        if (photometric == 10)
            wanted.insert(wanted.end(), { kRed, kGreen, kBlue });
        if (photometric == 9)
            wanted.insert(wanted.end(), { kOrange, kGreen });
        for (const int set : wanted) {
            // Any accepted spelling counts as present, so a reported "Schwarz" keeps "Black" from
            // being added as well.
            if (!NamesHold(names, set))
                names.Add(kSets[set].english);
        }
    }
    // The server's flags and definitions may be shorter than its names (or longer): every name gets exactly one
    // of each, the names without a flag their process colour's default definition.
    const size_t reported = std::min<size_t>(flags.GetCount(), names.GetCount());
    // The flags decide how many names count as reported. With 5 names, 3 flags and 4 definitions,
    // the fourth definition is dropped and the last two names are handled by the loop below.
    while (flags.GetCount() > reported)
        flags.RemoveAt(flags.GetCount() - 1);
    while (definitions.GetCount() < reported)
        definitions.Add(wxString());
    while (definitions.GetCount() > reported)
        definitions.RemoveAt(definitions.GetCount() - 1);
    for (size_t i = reported; i < names.GetCount(); ++i) {
        int found = -1;
        for (int set = 0; set < kProcessCount && found < 0; ++set) {
            if (Matches(set, names[i], true))
                found = set;
        }
        // The flag can be 1 with an empty definition, such as for orange when photometric is 5;
        // the test for an empty text below then leaves the entry without one.
        flags.Add(found >= 0 ? 1 : 0);
        definitions.Add(found >= 0 ? DefaultDefinition(found, photometric) : wxString());
    }
    for (size_t i = 0; i < names.GetCount(); ++i) {
        SpotColorEntry entry;
        entry.name = names[i];
        entry.type = kSpotNoDefinition;
        if (flags[i] != 0 && !definitions[i].empty())
            ParseSpotDefinition(definitions[i], entry);
        // Checked after parsing, because the marker can also arrive as the name an alias maps to.
        if (entry.name.CmpNoCase(kNoColorMarker) == 0 || entry.mappedName.CmpNoCase(kNoColorMarker) == 0)
            continue;
        bool known = false;
        // The first entry of a name wins, ignoring case, so a later duplicate is dropped even if
        // only it has a definition.
        for (size_t j = 0; j < list.GetCount() && !known; ++j)
            known = list[j].name.CmpNoCase(entry.name) == 0;
        if (!known)
            list.Add(entry);
    }
}
