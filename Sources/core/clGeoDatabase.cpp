/*
 * Finds the place nearest to a photo's GPS position and puts its name, region, country, distance
 * and direction into the job ticket. UpdateJobLocation builds the position from the ticket;
 * FindNearestPlace picks a cell of the index, reads that place's line from the place list and
 * strips region and country words from the name. The index and the tree searched over it belong
 * together, since the tree is made for one index object. With a poster, a worker thread prepares
 * both while jobs wait in m_pending, and OnPrepared takes them over and runs those jobs again.
 */
#include "core/clGeoDatabase.h"
#include "core/ComGUIManager.h"
#include "core/FrameTopics.h"
#include "core/GeoPlaceFiles.h"

#include <wx/string.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sys/stat.h>

namespace {

constexpr double kKmPerDegree = 111.22631;
constexpr double kDegreesPerRadian = 57.295779513;
// Stands for a coordinate that could not be parsed. DistanceKm and DirectionText test with <=, so
// such a position gives 0.0 and an empty text.
constexpr double kBadNumber = -1000.0;
constexpr int kEnglish = 1033;

// Title columns of the place and country lines, in the order of both file headers.
enum TitleIndex { kEn, kDe, kEs, kFr, kIt, kJa, kZh, kNl, kPt, kCs, kPl, kTr, kRu, kTitleCount };

struct LanguageTitle {
    TitleIndex title;
    int language;
};
// Both Chinese ids share one title column. English has no row because Localised takes the English
// title before it looks here.
const LanguageTitle kLanguageTitles[]
    = { { kDe, 1031 }, { kEs, 3082 }, { kFr, 1036 }, { kIt, 1040 }, { kJa, 1041 }, { kZh, 2052 }, { kZh, 1028 },
          { kNl, 1043 }, { kPt, 2070 }, { kCs, 1029 }, { kPl, 1045 }, { kTr, 1055 }, { kRu, 1049 } };

// Later choices overwrite earlier ones: the given title, then English, then the wanted language,
// and an empty title never replaces a filled one. With language 1031, no German title and the
// English title "Munich", the result is "Munich".
std::string Localised(std::string title, const std::string (&titles)[kTitleCount], int language)
{
    if (!titles[kEn].empty())
        title = titles[kEn];
    for (const LanguageTitle& entry : kLanguageTitles)
        if (entry.language == language && !titles[entry.title].empty())
            title = titles[entry.title];
    return title;
}

// Moves the caller's cursor past the title columns, so it must be called when the cursor stands on
// the English one.
void ReadTitles(const char*& cursor, const char* end, std::string (&titles)[kTitleCount])
{
    for (std::string& title : titles)
        title = GeoFiles::ReadTextField(cursor, end);
}

std::string LowerUtf8(const std::string& text)
{
    return std::string(wxString::FromUTF8(text.data(), text.size()).Lower().utf8_str());
}

bool Contains(const std::string& text, const std::string& what)
{
    return text.find(what) != std::string::npos;
}

// A comma-separated name's components: text goes only where it stands as a whole one. A text inside a component
// ("New York" in "New York City") is part of the place's own name and stays.

// The first ", text" that ends the name or its component.
bool RemoveSeparatedComponent(std::string& name, const std::string& text)
{
    const std::string separated = ", " + text;
    // A match that is only the start of a longer component is passed over and the search goes on.
    // Taking "York" out of "Selby, Yorkshire, York" skips ", Yorkshire" and leaves "Selby,
    // Yorkshire".
    for (size_t at = name.find(separated); at != std::string::npos; at = name.find(separated, at + 1)) {
        const size_t after = at + separated.size();
        if (after == name.size() || name[after] == ',') {
            name.erase(at, separated.size());
            return true;
        }
    }
    return false;
}

// The whole name, or its leading "text, ".
bool RemoveLeadingOrWholeComponent(std::string& name, const std::string& text)
{
    if (name == text) {
        name.clear();
        return true;
    }
    // compare() cuts the range at the end of the name, so a name shorter than the pattern is
    // simply unequal.
    if (name.compare(0, text.size() + 2, text + ", ") == 0) {
        name.erase(0, text.size() + 2);
        return true;
    }
    return false;
}

} // namespace

// Removes one form at most, the first that matches: the comma form, then the bracketed ones, then
// the leading or whole name. A name that equals the region ends up empty.
void clGeoDatabase::StripRegionWords(std::string& name, const std::string& region, const std::string& regionCode)
{
    // An empty region would reduce the patterns below to bare separators and brackets.
    if (region.empty())
        return;
    if (RemoveSeparatedComponent(name, region))
        return;
    // Bracketed forms are whole by their brackets, wherever they stand.
    for (const std::string& decorated :
        { " (" + region + ")", " (" + regionCode + ")", " (city in " + region + ")", " (Ort in " + region + ")" }) {
        const size_t at = name.find(decorated);
        if (at != std::string::npos) {
            name.erase(at, decorated.size());
            return;
        }
    }
    RemoveLeadingOrWholeComponent(name, region);
}

void clGeoDatabase::StripCountryWords(std::string& name, const std::string& country, const std::string& region)
{
    if (country.empty())
        return;
    bool removed = false;
    // Unlike the region, the country goes as often as it stands after a comma: "Rome, Italy,
    // Italy" becomes "Rome". Each pass shortens the name, so the loop ends.
    while (RemoveSeparatedComponent(name, country))
        removed = true;
    // The bracketed form is looked for only when no comma form was found, and either one ends the
    // work before the leading form is tried.
    if (removed || GeoFiles::RemoveAll(name, " (" + country + ")"))
        return;
    // A name that speaks of a side of its region ("North ...") keeps the country's word.
    const std::string lowered = LowerUtf8(name);
    for (const char* side : { "north", "west", "south", "east" })
        if (Contains(lowered, region + side))
            return;
    RemoveLeadingOrWholeComponent(name, country);
}

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat info { };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int LanguageOf(FrameEnvironment* source)
{
    return source ? source->GetLanguage() : kEnglish;
}

} // namespace

clGeoDatabase::clGeoDatabase() = default;

clGeoDatabase::~clGeoDatabase()
{
    // Dropping m_life first makes a function already posted by the worker do nothing when it runs
    // later. The join must follow, because destroying a joinable std::thread terminates the
    // program; it waits until a running preparation has ended.
    m_life.reset();
    if (m_worker.joinable())
        m_worker.join();
}

double clGeoDatabase::DistanceKm(double latitude1, double longitude1, double latitude2, double longitude2)
{
    // The 0.0 looks like a distance of nothing, so code that compares distances has to leave out
    // bad positions first, as BruteForceNearestCell does.
    if (latitude1 <= kBadNumber || longitude1 <= kBadNumber || latitude2 <= kBadNumber || longitude2 <= kBadNumber)
        return 0.0;
    const double dy = (latitude1 - latitude2) * kKmPerDegree;
    const double dx = std::cos(((latitude1 + latitude2) * 0.5) / kDegreesPerRadian)
        * LongitudeDifference(longitude1, longitude2) * kKmPerDegree;
    return std::sqrt(dx * dx + dy * dy);
}

// The north part is the first latitude minus the second, so a first position due north of the
// second gives "N". FindNearestPlace passes the place first and the photo second.
std::string clGeoDatabase::DirectionText(double latitude1, double longitude1, double latitude2, double longitude2)
{
    if (latitude1 <= kBadNumber || longitude1 <= kBadNumber || latitude2 <= kBadNumber || longitude2 <= kBadNumber)
        return std::string();
    double y = (latitude1 - latitude2) * kKmPerDegree;
    double x = std::cos(((latitude1 + latitude2) * 0.5) / kDegreesPerRadian)
        * LongitudeDifference(longitude1, longitude2) * kKmPerDegree;
    const double length = std::sqrt(x * x + y * y);
    // Equal positions have no length to divide by. Both parts then stay 0, the angle becomes
    // acos(0) = 90 degrees and the text is "N".
    if (length > 0) {
        x /= length;
        y /= length;
    }
    double angle;
    // The angle comes from the smaller part, where the inverse function is less sensitive to
    // rounding; the sign of the larger part picks the half. For x = -0.8 and y = 0.6, asin gives
    // 36.9 degrees, the result is 143.1 and the text is "NW".
    if (std::fabs(x) > std::fabs(y)) {
        angle = std::asin(y) * kDegreesPerRadian;
        if (x < 0)
            angle = 180.0 - angle;
    } else {
        angle = std::acos(std::max(-1.0, std::min(1.0, x))) * kDegreesPerRadian;
        if (y < 0)
            angle = 360.0 - angle;
    }
    // asin is negative just south of east: -30 degrees becomes 330, which is "SE".
    while (angle < 0)
        angle += 360.0;
    while (angle >= 360.0)
        angle -= 360.0;
    // Sectors are 45 degrees wide and centred on their compass point. East spans the zero angle,
    // so its upper part, from 337.5 on, falls through to the last return; 22.5 itself is already
    // "NE".
    static const struct {
        double below;
        const char* text;
    } kSectors[] = { { 22.5, "E" }, { 67.5, "NE" }, { 112.5, "N" }, { 157.5, "NW" }, { 202.5, "W" }, { 247.5, "SW" },
        { 292.5, "S" }, { 337.5, "SE" } };
    for (const auto& sector : kSectors)
        if (angle < sector.below)
            return sector.text;
    return "E";
}

std::string clGeoDatabase::LookupRegionName(
    const std::string& path, const std::string& countryCode, const std::string& regionCode)
{
    if (path.empty() || countryCode.size() != 2 || regionCode.size() < 2)
        return std::string();
    std::string data;
    if (!GeoFiles::ReadWholeFile(path, data, GeoFiles::kMaxSourceBytes) || data.empty())
        return std::string();
    // Only the first two characters of the region code count. Country "US" with region "IL" looks
    // for "USIL" and a tab, and the field after the tab is the name.
    const std::string key = countryCode + regionCode.substr(0, 2) + "\t";
    const size_t at = data.find(key);
    if (at == std::string::npos)
        return std::string();
    const char* cursor = data.data() + at + key.size();
    return GeoFiles::ReadTextField(cursor, data.data() + data.size());
}

std::string clGeoDatabase::LookupCountryName(const std::string& path, const std::string& countryCode, int language)
{
    if (path.empty() || countryCode.size() != 2)
        return std::string();
    std::string data;
    if (!GeoFiles::ReadWholeFile(path, data, GeoFiles::kMaxSourceBytes) || data.empty())
        return std::string();
    // The leading carriage return ties the code to the start of a line, so two letters that end
    // some other field do not match. The first line of the file has none before it and is not
    // found.
    const std::string key = "\r" + countryCode + "\t";
    const size_t at = data.find(key);
    if (at == std::string::npos)
        return std::string();
    const char* cursor = data.data() + at + key.size();
    std::string titles[kTitleCount];
    ReadTitles(cursor, data.data() + data.size(), titles);
    return Localised(titles[kEn], titles, language);
}

// Only the presence of the files counts, not their age: a changed source list is converted once
// one of the two results is gone. A folder without a source list works with the files it has.
bool clGeoDatabase::NeedsConversion(const std::string& folder)
{
    return GeoFiles::FileExists(folder + "/" + GeoFiles::kSourceFileName)
        && (!GeoFiles::FileExists(folder + "/" + GeoFiles::kPlaceFileName)
            || !GeoFiles::FileExists(folder + "/" + GeoFiles::kCountryFileName));
}

long clGeoDatabase::PrepareFiles(const std::string& folder)
{
    if (!NeedsConversion(folder))
        return 0;
    const long code = GeoFiles::ConvertSourceFile(folder + "/" + GeoFiles::kSourceFileName,
        folder + "/" + GeoFiles::kCountryFileName, folder + "/" + GeoFiles::kPlaceFileName);
    // The old index still fits the old place list when the conversion failed and left it in place.
    if (code == GeoFiles::kConvertOk)
        std::remove((folder + "/" + GeoFiles::kIndexFileName).c_str());
    return code;
}

long clGeoDatabase::EnsureIndex(const std::string& folder)
{
    // An index in memory is kept whatever folder is passed.
    if (m_pIndex)
        return kOk;
    std::unique_ptr<GeoHashIndex> index;
    long code = GeoHashIndex::kLoadCannotOpen;
    if (GeoFiles::FileExists(folder + "/" + GeoFiles::kIndexFileName))
        code = GeoHashIndex::Load(folder, index);
    // An index that does not fit the place list is never trusted: it is built again.
    if (!index)
        code = GeoHashIndex::Build(folder, index);
    m_pIndex = std::move(index);
    // The tree takes the raw pointer, so it is made after m_pIndex owns the index.
    m_tree = GeoPlaceTree(m_pIndex.get(), &DistanceKm);
    return code;
}

int clGeoDatabase::FindNearestCell(double latitude, double longitude)
{
    m_cellsVisited = 0;
    // Written as a negated test so that NaN, for which every comparison is false, is rejected too.
    if (!m_pIndex || !(std::fabs(latitude) <= 90.0 && std::fabs(longitude) <= 180.0))
        return -1;
    if (!m_tree.IsFor(m_pIndex.get()))
        m_tree = GeoPlaceTree(m_pIndex.get(), &DistanceKm);
    // Only places nearer than the widest reach count.
    return m_tree.Nearest(latitude, longitude, kMaxReachKm, &m_cellsVisited);
}

int clGeoDatabase::BruteForceNearestCell(const GeoHashIndex& index, double latitude, double longitude)
{
    const GeoHashCell* cells = index.Cells();
    int nearest = -1;
    double distance = std::numeric_limits<double>::infinity();
    for (int at = 0; at < GeoHashIndex::kCellCount; ++at) {
        // As in the lookup: a position outside the earth (a damaged index) is never the nearest.
        if (cells[at].offset == 0 || !(std::fabs(cells[at].latitude) <= 90.0f)
            || !(std::fabs(cells[at].longitude) <= 180.0f))
            continue;
        const double d = DistanceKm(latitude, longitude, cells[at].latitude, cells[at].longitude);
        // The distance starts at infinity, so for a finite position the first usable cell passes
        // the left test and cells[nearest] is not read with -1. On equal distances the smaller
        // offset wins, which is the earlier place in the list.
        if (d < distance || (d == distance && cells[at].offset < cells[nearest].offset)) {
            distance = d;
            nearest = at;
        }
    }
    return nearest >= 0 && distance < kMaxReachKm ? nearest : -1;
}

// On success the text starts at the place and may run on into the lines after it; the caller's
// field reader has to find the ends. The offset must be at least 1 because of the byte read before
// it.
bool clGeoDatabase::ReadPlaceLine(int offset, const std::string& folder, std::string& line, long& code)
{
    FILE* file = std::fopen((folder + "/" + GeoFiles::kPlaceFileName).c_str(), "rb");
    if (!file) {
        code = kNoPlaceFile;
        return false;
    }
    // One byte before the line too: a place line always follows a line end, anything else means that the
    // index does not belong to this place list.
    char buffer[GeoFiles::kMaxPlaceLineBytes + 1];
    size_t got = 0;
    if (std::fseek(file, static_cast<long>(offset) - 1, SEEK_SET) == 0)
        got = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    // A failed seek or an offset past the end counts as no place and not as an error, so
    // FindNearestPlace returns kOk with empty texts.
    if (got == 0) {
        code = kOk;
        return false;
    }
    if (buffer[0] != '\r' && buffer[0] != '\n') {
        // Dropping the index in memory and on disk makes the next lookup build a new one from the
        // current place list.
        m_pIndex.reset();
        std::remove((folder + "/" + GeoFiles::kIndexFileName).c_str());
        code = kNoIndex;
        return false;
    }
    line.assign(buffer + 1, got - 1);
    return true;
}

long clGeoDatabase::FindNearestPlace(double latitude, double longitude, const std::string& folder, int language,
    std::string* name, std::string* region, std::string* country, double* distance, std::string* direction)
{
    if (!(latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude <= 180.0))
        return kBadPosition;
    if (!name && !region && !country)
        return kNoOutput;
    if (!m_pIndex) {
        const long code = EnsureIndex(folder);
        if (!m_pIndex)
            return kNoIndex;
        if (code != kOk)
            return code;
    }
    // Cleared before the search, so that no place in reach leaves empty texts and distance 0.0
    // instead of the last job's values. The error returns above leave the outputs untouched.
    for (std::string* text : { name, region, country, direction })
        if (text)
            text->clear();
    if (distance)
        *distance = 0.0;

    const int nearest = FindNearestCell(latitude, longitude);
    if (nearest < 0 || m_pIndex->Cells()[nearest].offset <= 0)
        return kOk;
    std::string line;
    long code = kOk;
    if (!ReadPlaceLine(m_pIndex->Cells()[nearest].offset, folder, line, code))
        return code;

    const char* cursor = line.data();
    const char* const end = cursor + line.size();
    double placeLatitude = 0.0;
    double placeLongitude = 0.0;
    // The fields are read in the order of the columns, since each read goes on from the shared
    // cursor; changing the order would mix them up.
    if (!GeoFiles::ParseNumberField(cursor, end, placeLatitude))
        placeLatitude = kBadNumber;
    if (!GeoFiles::ParseNumberField(cursor, end, placeLongitude))
        placeLongitude = kBadNumber;
    const std::string countryCode = GeoFiles::ReadTextField(cursor, end);
    const std::string regionCode = GeoFiles::ReadTextField(cursor, end);
    const std::string defaultTitle = GeoFiles::ReadTextField(cursor, end);
    std::string titles[kTitleCount];
    ReadTitles(cursor, end, titles);

    std::string placeName = Localised(defaultTitle, titles, language);
    std::string regionName;
    // The region is looked up only when the caller wants it, and without it the name keeps the
    // region's words. The country below works the same way.
    if (region)
        regionName = LookupRegionName(folder + "/" + GeoFiles::kRegionFileName, countryCode, regionCode);
    // "Springfield, Illinois, USA" loses the region here and the country below, leaving
    // "Springfield".
    if (name && !regionName.empty())
        StripRegionWords(placeName, regionName, regionCode);
    std::string countryName;
    if (country)
        countryName = LookupCountryName(folder + "/" + GeoFiles::kCountryFileName, countryCode, language);
    if (name && !countryName.empty())
        StripCountryWords(placeName, countryName, regionName);

    if (name)
        *name = placeName;
    if (region)
        *region = regionName;
    if (country)
        *country = countryName;
    if (distance)
        *distance = DistanceKm(placeLatitude, placeLongitude, latitude, longitude);
    if (direction)
        *direction = DirectionText(placeLatitude, placeLongitude, latitude, longitude);
    return kOk;
}

void clGeoDatabase::StartPreparation()
{
    // The worker stays joinable until OnPrepared joins it, so jobs that arrive in between start no
    // second preparation.
    if (m_worker.joinable())
        return;
    // The worker gets copies, so it does not read members that the GUI thread may change
    // meanwhile.
    const std::string folder = m_strFolder;
    const std::weak_ptr<int> life = m_life;
    Poster poster = m_poster;
    m_worker = std::thread([this, folder, life, poster] {
        auto prepared = std::make_shared<Prepared>();
        try {
            PrepareFiles(folder);
            if (GeoHashIndex::Load(folder, prepared->index) != GeoHashIndex::kOk)
                GeoHashIndex::Build(folder, prepared->index);
            prepared->tree = GeoPlaceTree(prepared->index.get(), &DistanceKm);
        } catch (...) {
            // An exception that left the thread function would terminate the program. Without an
            // index OnPrepared knows that the preparation failed.
            prepared->index.reset();
        }
        // The result travels in a shared_ptr because std::function needs a copyable callable and
        // Prepared holds a unique_ptr. m_life is tested when the function runs, before any member
        // is touched.
        poster([this, life, prepared] {
            if (life.lock())
                OnPrepared(prepared);
        });
    });
}

void clGeoDatabase::OnPrepared(std::shared_ptr<Prepared> prepared)
{
    // Posting is the worker's last step, so this wait is short. It also ends IsPreparing and lets
    // StartPreparation run again.
    if (m_worker.joinable())
        m_worker.join();
    m_pIndex = std::move(prepared->index);
    m_tree = std::move(prepared->tree);
    std::vector<PendingJob> pending;
    // Swapped out first, because UpdateJobLocation may add to m_pending while the loop runs.
    // Without an index the waiting jobs are dropped.
    pending.swap(m_pending);
    if (!m_pIndex)
        return;
    for (const PendingJob& job : pending)
        UpdateJobLocation(job.manager, job.ticketKind, job.jobId);
}

long clGeoDatabase::UpdateJobLocation(ComGUIManager* manager, int ticketKind, int jobId)
{
    if (!manager)
        return kNoFolder;
    if (m_strFolder.empty()) {
        const wxString install = manager->GetTicketString(kTicketKindSystem, 0, "System/InstallFolder", "");
        m_strFolder = std::string(install.utf8_str()) + "/GPS";
    }
    // An empty install folder leaves just "/GPS", four characters, which is refused.
    if (m_strFolder.size() < 5 || !IsDirectory(m_strFolder))
        return kNoFolder;

    if (m_poster && (!m_pIndex || NeedsConversion(m_strFolder))) {
        m_pIndex.reset();
        const bool queued = std::any_of(m_pending.begin(), m_pending.end(),
            [&](const PendingJob& job) { return job.jobId == jobId && job.ticketKind == ticketKind; });
        if (!queued)
            m_pending.push_back({ manager, ticketKind, jobId });
        StartPreparation();
        return kPending;
    }
    // A new place list makes the index in memory useless.
    if (!m_poster && NeedsConversion(m_strFolder) && PrepareFiles(m_strFolder) == GeoFiles::kConvertOk)
        m_pIndex.reset();

    double position[2] = { 0.0, 0.0 };
    const char* const paths[2] = { "Input/Exif/GPS/Latitude", "Input/Exif/GPS/Longitude" };
    // Indexes 0, 1 and 2 hold degrees, minutes and seconds, and absent values count as 0. 48, 30
    // and 36 give 48 + 0.5 + 0.01 = 48.51.
    for (int axis = 0; axis < 2; ++axis)
        position[axis] = manager->GetTicketDoubleAt(ticketKind, jobId, 0, paths[axis], 0.0)
            + manager->GetTicketDoubleAt(ticketKind, jobId, 1, paths[axis], 0.0) / 60.0
            + manager->GetTicketDoubleAt(ticketKind, jobId, 2, paths[axis], 0.0) / 3600.0;
    if (manager->GetTicketString(ticketKind, jobId, "Input/Exif/GPS/LatitudeRef", "").StartsWith("S"))
        position[0] = -position[0];
    if (manager->GetTicketString(ticketKind, jobId, "Input/Exif/GPS/LongitudeRef", "").StartsWith("W"))
        position[1] = -position[1];
    // Asked for once and then kept, so a later change of the interface language does not reach
    // this object.
    if (m_nLanguage < 0)
        m_nLanguage = LanguageOf(m_languageSource);

    // Photos of one spot share a lookup: positions equal in whole thousandths of a degree, about
    // 111 m of latitude, reuse the stored texts and distance. 48.1372 and 48.1379 both become
    // 48137. An empty name always leads to a new lookup.
    const bool cached = !m_strName.empty()
        && static_cast<long long>(position[0] * 1000) == static_cast<long long>(m_dLatitude * 1000)
        && static_cast<long long>(position[1] * 1000) == static_cast<long long>(m_dLongitude * 1000);
    if (!cached) {
        const long code = FindNearestPlace(position[0], position[1], m_strFolder, m_nLanguage, &m_strName, &m_strRegion,
            &m_strCountry, &m_dDistance, &m_strDirection);
        if (code != kOk)
            return code;
        // Stored only after a successful lookup, so that the position kept matches the texts kept.
        m_dLatitude = position[0];
        m_dLongitude = position[1];
    }
    manager->SetTicketString(ticketKind, jobId, "Input/Exif/GPS/Location/Name", wxString::FromUTF8(m_strName), -1, 1);
    manager->SetTicketString(
        ticketKind, jobId, "Input/Exif/GPS/Location/Region", wxString::FromUTF8(m_strRegion), -1, 1);
    manager->SetTicketString(
        ticketKind, jobId, "Input/Exif/GPS/Location/Country", wxString::FromUTF8(m_strCountry), -1, 1);
    manager->SetTicketDouble(ticketKind, jobId, "Input/Exif/GPS/Location/Distance/Km", m_dDistance, -1, 1);
    manager->SetTicketString(
        ticketKind, jobId, "Input/Exif/GPS/Location/Distance/Direction", wxString::FromUTF8(m_strDirection), -1, 1);
    return kOk;
}
