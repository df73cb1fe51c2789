/*
 * Turns a TAB-separated source list into two smaller TAB-separated lists, one of countries and one
 * of places, and supplies the field, text and file helpers for such data. ConvertSourceFile loads
 * the source into memory, splits each line into a Record and hands it to Conversion::Apply, which
 * picks the list by record type, filters and tidies the titles and appends a line to a string in
 * memory. Nothing is written until the last record is done. The helpers hold no state; what must
 * be remembered between records lives in Conversion.
 */
#include "core/GeoPlaceFiles.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <set>
#include <sys/stat.h>
#include <vector>

namespace GeoFiles {

namespace {

// Columns read from each source line; a Record has one element more, because columns count from 1.
// A column added to the enum must not exceed this number.
constexpr int kSourceFieldCount = 39;

// Source columns, numbered from 1 as the data describes them.
enum SourceColumn : int {
    kColTitle = 3,
    kColEn = 4,
    kColDe = 5,
    kColEs = 6,
    kColFr = 7,
    kColIt = 8,
    kColJa = 9,
    kColNl = 10,
    kColPl = 11,
    kColPt = 12,
    kColRu = 13,
    kColCs = 20,
    kColTr = 21,
    kColZh = 22,
    kColLatitude = 25,
    kColLongitude = 26,
    kColType = 27,
    kColCountry = 30,
    kColRegion = 31,
};

// The thirteen titles in the order of both output headers.
const int kTitleColumns[]
    = { kColEn, kColDe, kColEs, kColFr, kColIt, kColJa, kColZh, kColNl, kColPt, kColCs, kColPl, kColTr, kColRu };

// Matched as plain substrings of the lower-cased title, so entries must be lower case themselves.
// A fragment also hits inside longer words ("festiv" finds "festival"), while a leading space
// demands a preceding word: " army" does not match a title that begins with "Army".
const char* const kExcludedByTitle[] = { "military", "bungsplatz", "marine corps", "air base", "naval base", "defense",
    "railway", "power station", "museum", "stadium", "theatre", "theater", "festiv", " library", "buddhist", "telecom",
    " mining", "alien encounter", "government of", "government in", "restaurant", "savings", "terror", "e tower",
    "watchtower", "viewing tower", "clock tower", "-turm", "tower 2", "maagdenhuis", "battle for", "siege of",
    "bombing", "battles of", "hideout", "-lp", "(fm)", "(am)", "television", "radio station", "public radio",
    "rural radio", "reichssender", "network", "tours du pont", "fernseh", "ministry", "october", "cemetery",
    "churchyard", "development", "research", "medical center", "engineering", "nuclear", "kernwaffen", " airfield",
    " army", "power plant", "artillery", " institute", "facility", "(ward)", "correctional", "(fluss)",
    "fictional town", "state park", "golf course", "vorlage", "lutetia", "topography", " hotel", "hospital", "-fm",
    "ballroom" };
const char* const kExcludedByEnglish[] = { "school", "huis ", "geogr", "list of", "military", "air force",
    "headquarter", " corps", "railway", "air base", "battle of", "jewish", "template", "hospital" };
const char* const kExcludedByGerman[]
    = { "festung ", "liste der", "schlacht von", "(fluss)", "#gliederung der gemeinde" };
const char* const kExcludedByFrench[] = { "air base", "air force" };
const char* const kExcludedByDutch[] = { "kasteel ", "(ward)" };

// Compared with case, hence the double spellings, and removed wherever they occur in a title, not
// just at its end. "Springfield (city)" becomes "Springfield".
const char* const kTownSuffixes[] = { " (city)", " (City)", " (town)", " (Town)", " (hamlet)", " (municipality)",
    " (Extertal)", " (Stadt)", " (Ort)", " (Gemeinde)", " (Landgemeinde)", " (Ortschaft)", ", Ortschaft",
    " (Stadtteil)", " (ville)", "(Ville)", " (village)", " (Village)", " (commune)", " (municipio)", " (Municipio)",
    " (district)", " (District)", "(District) ", " (distrikt)", " (Distrikt)", " (stad)", " (gemeente)", " (plaats)",
    " (woonplaats)", " (dorp)", " (Dorp)", " (gehucht)", " (buurtschap)", "#Gemeindegliederung", "#Gemeinde" };
// The titles the suffixes are removed from (the Japanese and Chinese ones keep theirs).
const int kSuffixColumns[]
    = { kColTitle, kColEn, kColDe, kColEs, kColFr, kColIt, kColNl, kColPt, kColCs, kColPl, kColTr, kColRu };

// Landmarks work the other way round from towns: a record is dropped unless its English title or
// its own title contains one of these lower-case texts.
const char* const kLandmarksByEnglish[] = { "pompei", "eiffel tower" };
const char* const kLandmarksByTitle[] = { "hornsby, new south wales", "umina beach", "pearl beach", "ettalong beach" };

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Cuts text to at most maxBytes without splitting a UTF-8 sequence.
void CutUtf8(std::string& text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return;
    // text[cut] is the first byte to be dropped. While it is a continuation byte (10xxxxxx) the
    // cut lies inside a character and moves back to its lead byte. With 254 ASCII bytes and a
    // two-byte letter, a cut at 255 moves to 254 and the letter goes as a whole.
    size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    text.resize(cut);
}

// Counts the bytes that are not continuation bytes, which in valid UTF-8 is one per character.
size_t CountUtf8Characters(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

// The text must already be lower-cased by the caller. The array is taken by reference so that its
// length comes from its type and the lists need no end marker.
template <size_t N> bool ContainsAny(const std::string& lowered, const char* const (&texts)[N])
{
    for (const char* text : texts)
        if (lowered.find(text) != std::string::npos)
            return true;
    return false;
}

// Rules out lower-case ASCII letters and bytes beyond ASCII; digits, spaces and punctuation pass,
// and so does an empty text.
bool IsPlainUpperAscii(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80 || (c >= 'a' && c <= 'z'))
            return false;
    return true;
}

using Record = std::vector<std::string>; // index 0 unused, columns 1..39

// Expects the titles as read, before Town removes the suffixes. Each language has its own word
// list, and one hit in any of them is enough.
bool IsExcludedTown(const Record& r)
{
    const std::string title = LowerAscii(r[kColTitle]);
    if (ContainsAny(title, kExcludedByTitle) || ContainsAny(LowerAscii(r[kColEn]), kExcludedByEnglish)
        || ContainsAny(LowerAscii(r[kColDe]), kExcludedByGerman)
        || ContainsAny(LowerAscii(r[kColFr]), kExcludedByFrench)
        || ContainsAny(LowerAscii(r[kColNl]), kExcludedByDutch))
        return true;
    // A parish is dropped when its record has no country code; with a code it stays.
    if (title.find("parish,") != std::string::npos && r[kColCountry].empty())
        return true;
    if (title.find("-b") != std::string::npos && title.find("ttel") != std::string::npos)
        return true;
    // Four-letter codes (airports and the like) that stand in for a title.
    const std::string& own = r[kColTitle];
    // "LFPG" with the same English title is dropped; "Metz" stays because of its lower-case
    // letters, and "LFPG" with a different English title stays too.
    return CountUtf8Characters(own) == 4 && own == r[kColEn] && IsPlainUpperAscii(own);
}

// Appends one line of the given columns; false (and nothing appended) when it would be longer than
// maxLine or would not fit below limit.
bool AppendLine(std::string& output, const std::vector<std::string>& fields, size_t maxLine, size_t limit)
{
    // The line is built apart from the output, so that EndLine can strip empty fields at its end
    // without touching earlier lines, and so that its final length is known before anything is
    // appended.
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += '\t';
        AppendUtf8(line, fields[i]);
    }
    line += '\r';
    // Empty titles at the end cost no bytes: "FR\tFrance\t\t\r" becomes "FR\tFrance\r". Empty
    // fields in the middle keep their TABs, so later columns stay in position.
    EndLine(line);
    // Both limits are inclusive and count the closing CR. Fields of up to 255 bytes can add up to
    // more than a line may hold; such a line is left out whole, never shortened.
    if (line.size() > maxLine || output.size() + line.size() > limit)
        return false;
    output += line;
    return true;
}

// Gives the chosen columns followed by the thirteen titles: 14 fields for a country, 18 for a
// place. The header lines in ConvertSourceFile name the same fields in the same order, so a change
// here or in kTitleColumns must be made there as well.
std::vector<std::string> Columns(const Record& r, std::initializer_list<int> first)
{
    std::vector<std::string> fields;
    for (int column : first)
        fields.push_back(r[column]);
    for (int column : kTitleColumns)
        fields.push_back(r[column]);
    return fields;
}

// Collects both output lists during one pass over the source. Apply is the entry point for each
// record; it may change the titles of the record it is given.
struct Conversion {
    std::string countries;
    std::string places;
    // Country codes already dealt with, so that the first suitable record of a code supplies its
    // line and later ones are ignored.
    std::set<std::string> writtenCountries;

    void Country(Record& r)
    {
        const std::string& code = r[kColCountry];
        // A "Geograf" title is passed over before its code is noted, so a later record of the same
        // country can still supply the line.
        if (writtenCountries.count(code) || r[kColTitle].find("Geograf") != std::string::npos)
            return;
        writtenCountries.insert(code);
        // "Geography of the Netherlands" becomes "The Netherlands". The title column decides, but
        // the English column is what changes.
        if (r[kColTitle].find("Geography of the") != std::string::npos)
            ReplaceAll(r[kColEn], "Geography of the", "The");
        AppendLine(countries, Columns(r, { kColCountry }), kMaxCountryLineBytes, kCountryListLimit);
    }

    void Town(Record& r)
    {
        // The filter runs before the suffixes go, so it sees the titles as the source has them:
        // "ROMA (city)" is not yet a four-character title here.
        if (IsExcludedTown(r))
            return;
        for (const char* suffix : kTownSuffixes)
            for (int column : kSuffixColumns)
                RemoveAll(r[column], suffix);
        Place(r);
    }

    void Landmark(const Record& r)
    {
        if (ContainsAny(LowerAscii(r[kColEn]), kLandmarksByEnglish)
            || ContainsAny(LowerAscii(r[kColTitle]), kLandmarksByTitle))
            Place(r);
    }

    void Place(const Record& r)
    {
        // Position, country and region are copied as the source text, without being parsed as
        // numbers.
        AppendLine(places, Columns(r, { kColLatitude, kColLongitude, kColCountry, kColRegion, kColTitle }),
            kMaxPlaceLineBytes, kPlaceListLimit);
    }

    void Apply(Record& r)
    {
        const std::string type = LowerAscii(r[kColType]);
        const std::string& code = r[kColCountry];
        // The character count comes before code[0], so an empty code is never indexed. A country
        // record that fails this test falls through and is dropped below, since its type is
        // neither city nor landmark.
        if (type == "country" && CountUtf8Characters(code) == 2 && code[0] >= 'A' && code[0] <= 'Z'
            && countries.size() < kCountryListLimit - 200) {
            Country(r);
            return;
        }
        // Once a list is within 200 bytes of its limit, further records for it are skipped without
        // the work of filtering them. The exact limit is still kept by AppendLine, as a line may
        // be longer than 200 bytes.
        if (places.size() >= kPlaceListLimit - 200)
            return;
        if (type == "city")
            Town(r);
        else if (type == "landmark")
            Landmark(r);
    }
};

// The temporary file lies in the folder of its target, so the later rename stays within one file
// system; the process id keeps two processes from writing the same one.
std::string TempPathFor(const std::string& path)
{
    return path + ".tmp" + std::to_string(::getpid());
}

} // namespace

// Because the cursor stays on a CR or LF, reading on at the end of a line keeps giving empty
// fields. That is how a line with too few columns fills its remaining ones.
std::string ReadTextField(const char*& cursor, const char* end)
{
    const char* start = cursor;
    while (cursor < end && *cursor != '\t' && !IsLineEnd(*cursor))
        ++cursor;
    std::string field(start, cursor);
    if (cursor < end && *cursor == '\t')
        ++cursor;
    // Tested before the cut and with case; "null" is kept as text.
    if (field == "NULL")
        return std::string();
    CutUtf8(field, kMaxFieldBytes);
    return field;
}

bool ParseNumberField(const char*& cursor, const char* end, double& number)
{
    bool negative = false;
    bool bad = false;
    bool point = false;
    bool first = true;
    int decimals = 0;
    double digits = 0.0;
    for (; cursor < end && *cursor != '\t' && !IsLineEnd(*cursor); ++cursor, first = false) {
        const char c = *cursor;
        if (c == '-' && first)
            negative = true;
        else if (c == '.' || c == ',')
            point = true;
        else if (c >= '0' && c <= '9') {
            // All digits are gathered as one whole number and divided once at the end, which
            // avoids adding up rounded fractions. "-48,25" gives 4825 with 2 decimals, then 4825 /
            // 100 with the sign: -48.25.
            digits = digits * 10.0 + (c - '0');
            decimals += point ? 1 : 0;
        } else
            bad = true;
    }
    // The separator is consumed before a bad field is reported, so the caller can go on with the
    // next column either way.
    if (cursor < end && *cursor == '\t')
        ++cursor;
    if (bad) {
        number = 0.0;
        return false;
    }
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i)
        scale *= 10.0;
    number = (negative ? -digits : digits) / scale;
    return true;
}

void AppendUtf8(std::string& output, const std::string& text)
{
    output += text;
}

// Without a line end at the end of the text nothing changes, not even trailing TABs. Several CR or
// LF in a row collapse into the single CR.
void EndLine(std::string& output)
{
    size_t end = output.size();
    bool lineEnd = false;
    while (end > 0 && IsLineEnd(output[end - 1])) {
        --end;
        lineEnd = true;
    }
    if (!lineEnd)
        return;
    while (end > 0 && output[end - 1] == '\t')
        --end;
    output.resize(end);
    output += '\r';
}

// Bytes outside A to Z are left alone, so UTF-8 sequences stay intact and the length does not
// change.
std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool RemoveAll(std::string& text, const std::string& what)
{
    // An empty text is found at every position and erasing it changes nothing, so the loop would
    // never end.
    if (what.empty())
        return false;
    bool found = false;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
        text.erase(at, what.size());
        found = true;
    }
    return found;
}

void ReplaceAll(std::string& text, const std::string& what, const std::string& with)
{
    if (what.empty())
        return;
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again, which could go on without end.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// True for regular files, also through a symbolic link; a folder gives false.
bool FileExists(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The size is checked before memory is taken for it. After a false result data may already have
// been resized or partly filled, so callers must not use it.
bool ReadWholeFile(const std::string& path, std::string& data, size_t maxBytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<unsigned long long>(size) > maxBytes)
        return false;
    in.seekg(0, std::ios::beg);
    try {
        data.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // An empty file is a success without a read. A file that became shorter since its size was
    // taken fails here, as the read comes up short.
    return size == 0 || static_cast<bool>(in.read(&data[0], size));
}

bool WriteFileReplacing(const std::string& path, const std::string& data)
{
    const std::string temp = TempPathFor(path);
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file)
        return false;
    ::fchmod(::fileno(file), 0600); // the files under the work root are the user's alone
    // Each step has its own result, so the file is closed even after a failed write. The data is
    // flushed and synced before the rename, so that the target name does not come to point at
    // contents that have not reached the disk.
    const bool written = std::fwrite(data.data(), 1, data.size(), file) == data.size();
    const bool flushed = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Checks the source, reserves memory, converts in memory and writes last; every failure up to the
// writing returns with both targets untouched.
long ConvertSourceFile(const std::string& sourcePath, const std::string& countryPath, const std::string& placePath)
{
    if (!FileExists(sourcePath))
        return kConvertNoSource;
    std::string source;
    {
        // Opened at its end, so that the position is the size. This separates an unreadable, an
        // empty and an oversized source, for which ReadWholeFile has just one false or, if empty,
        // a success.
        std::ifstream probe(sourcePath, std::ios::binary | std::ios::ate);
        if (!probe)
            return kConvertReadFailed; // an unreadable source is a failure, not a success
        const std::streamoff size = probe.tellg();
        if (size == 0)
            return kConvertEmptySource;
        if (size < 0 || static_cast<unsigned long long>(size) > kMaxSourceBytes)
            return kConvertNoMemory;
    }
    if (!ReadWholeFile(sourcePath, source, kMaxSourceBytes))
        return kConvertReadFailed;

    Conversion conversion;
    // Reserved in full up front: AppendLine never lets a list pass its limit, so the string does
    // not have to grow during the conversion, and a lack of memory shows here under its own code.
    try {
        conversion.countries.reserve(kCountryListLimit);
    } catch (const std::bad_alloc&) {
        return kConvertNoCountryMemory;
    }
    try {
        conversion.places.reserve(kPlaceListLimit);
    } catch (const std::bad_alloc&) {
        return kConvertNoPlaceMemory;
    }
    conversion.countries += std::string("#Country.txt\t") + kVersion + "\r";
    conversion.countries += "#Country\tTitel_en\tTitel_de\tTitel_es\tTitel_fr\tTitel_it\tTitel_ja\tTitel_zh"
                            "\tTitel_nl\tTitel_pt\tTitel_cs\tTitel_pl\tTitel_tr\tTitel_ru\r";
    conversion.places += std::string("#GeoID.txt\t") + kVersion + "\r";
    conversion.places += "#lat\tlon\tCountry\tSubregion\tTitel\tTitel_en\tTitel_de\tTitel_es\tTitel_fr\tTitel_it"
                         "\tTitel_ja\tTitel_zh\tTitel_nl\tTitel_pt\tTitel_cs\tTitel_pl\tTitel_tr\tTitel_ru\r";

    const char* cursor = source.data();
    const char* const end = cursor + source.size();
    // The first source line holds no record and is skipped. With CRLF line ends its LF is left
    // over and handled like those in the loop below.
    while (cursor < end && !IsLineEnd(*cursor))
        ++cursor;
    if (cursor < end)
        ++cursor;
    // One Record serves all lines. Every column from 1 to 39 is assigned anew for each line, so
    // titles changed by Town or Country do not carry over.
    Record record(kSourceFieldCount + 1);
    while (cursor < end) {
        for (int column = 1; column <= kSourceFieldCount; ++column)
            record[column] = ReadTextField(cursor, end);
        conversion.Apply(record);
        // Drops columns beyond the 39th, then steps over one line-end character. After a CRLF the
        // LF reads as a line of empty fields, which Apply ignores because its type is empty; blank
        // lines pass the same way.
        while (cursor < end && !IsLineEnd(*cursor))
            ++cursor;
        if (cursor < end)
            ++cursor;
    }

    // Both lists are written beside their targets first, so that a failure leaves the old pair in place.
    const std::string countryTemp = TempPathFor(countryPath) + "c";
    // WriteFileReplacing adds its own temporary suffix to these names. With process id 123 the
    // place list goes to "GeoID.txt.tmp123p.tmp123", then "GeoID.txt.tmp123p", and last to
    // "GeoID.txt".
    const std::string placeTemp = TempPathFor(placePath) + "p";
    if (!WriteFileReplacing(countryTemp, conversion.countries))
        return kConvertCountryWriteFailed;
    if (!WriteFileReplacing(placeTemp, conversion.places)) {
        // The finished country list is discarded as well, since it belongs to a place list that
        // could not be written.
        std::remove(countryTemp.c_str());
        return kConvertPlaceWriteFailed;
    }
    if (std::rename(countryTemp.c_str(), countryPath.c_str()) != 0) {
        std::remove(countryTemp.c_str());
        std::remove(placeTemp.c_str());
        return kConvertCountryWriteFailed;
    }
    if (std::rename(placeTemp.c_str(), placePath.c_str()) != 0) {
        std::remove(placeTemp.c_str());
        return kConvertPlaceWriteFailed;
    }
    return kConvertOk;
}

} // namespace GeoFiles
