#include "editors/SpotColorLibrary.h"

#include "editors/SpotColorFile.h"

#include <wx/hashmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <new>
#include <numeric>
#include <unordered_map>
#include <vector>

namespace {

int PartsSize(std::int32_t type)
{
    int size = (type & kSpotTintCurve) ? 256 : 0;
    if (type & kSpotLab)
        size += 768;
    if (type & kSpotCmyk)
        size += 1024;
    if (type & kSpotCmykog)
        size += 1536;
    if (type & kSpotCmykrgb)
        size += 1792;
    return size;
}

bool StraightLabRamp(const std::uint8_t* ramp)
{
    const bool blackStart = ramp[0] == 0 && ramp[1] == 0 && ramp[2] == 0;
    const bool whiteStart = ramp[0] == 255 && ramp[1] == 128 && ramp[2] == 128;
    if (!blackStart && !whiteStart)
        return false;
    double total = 0;
    for (int c = 0; c < 3; ++c) {
        const double distance = std::fabs((ramp[c] + ramp[3 * 255 + c]) / 2.0 - ramp[3 * 127 + c]);
        if (distance >= 2)
            return false;
        total += distance;
    }
    return total < 4;
}

std::uint8_t FromByteScale(std::uint8_t value)
{
    return static_cast<std::uint8_t>(static_cast<int>(value / 2.55 + 0.5));
}

// Names in records are in the local 8-bit code page; bytes that are not valid there still show as ISO-8859-1.
wxString LocalText(const char* bytes, std::size_t length)
{
    if (length == 0)
        return wxString();
    if (std::all_of(bytes, bytes + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // Widened in place: names are short, and the string is then made in one go.
        wchar_t wide[128];
        if (length > std::size(wide))
            return wxString::FromAscii(bytes, length);
        std::copy(bytes, bytes + length, wide);
        return wxString(wide, length);
    }
    wxString text(bytes, *wxConvCurrent);
    if (text.empty())
        text = wxString::FromUTF8(bytes);
    if (text.empty())
        text = wxString(bytes, wxConvISO8859_1);
    return text;
}

wxString LocalText(const char* name)
{
    return LocalText(name, std::strlen(name));
}

void CopyUtf8(char* to, std::size_t size, const wxString& text, std::size_t limit)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::size_t length = std::min(utf8.length(), limit);
    // Never cut a character in half.
    while (length > 0 && length < utf8.length() && (static_cast<unsigned char>(utf8.data()[length]) & 0xC0) == 0x80)
        --length;
    std::memset(to, 0, size);
    std::memcpy(to, utf8.data(), length);
}

// The record's data parts laid out one after the other: in place in the file where its block holds them
// all, else copied into buffer and padded with zeros. Null when the block does not fit the file.
const std::uint8_t* RecordData(
    SpotColorFileReader& reader, const SpotEntryHeader& entry, std::int32_t type, std::vector<std::uint8_t>& buffer)
{
    if (!reader.DataBlockFits(entry))
        return nullptr;
    const int parts = PartsSize(type);
    if (entry.dataSize >= parts) {
        if (const std::uint8_t* data = reader.EntryData(entry))
            return data;
    }
    buffer.assign(static_cast<std::size_t>(std::max(entry.dataSize, parts)), 0);
    if (reader.ReadEntryData(&entry, buffer.data(), false) != kSpotFileOk)
        return nullptr;
    return buffer.data();
}

// A record of one set of inks: its full tone is the ramp's last step, and a measured record keeps the ramp.
template <typename Spot>
std::unique_ptr<Spot> InkSetFrame(const std::string& name, std::int32_t type, std::uint8_t measured, std::uint8_t level,
    const std::uint8_t tintCurve[256], const std::uint8_t* ramp, int inks)
{
    auto spot = std::make_unique<Spot>(name, type, measured, level, 1, tintCurve);
    std::memcpy(spot->fullTone, ramp + inks * 255, static_cast<std::size_t>(inks));
    if (measured)
        std::memcpy(spot->ramp, ramp, static_cast<std::size_t>(256 * inks));
    return spot;
}

// A plain record's data parts, in the order the block holds them: tint curve, L*a*b* ramp, CMYK ramp, then
// the ramp of six or seven inks. A part the type does not name is null.
struct RecordParts {
    const std::uint8_t* tintCurve = nullptr;
    const std::uint8_t* lab = nullptr;
    const std::uint8_t* cmyk = nullptr;
    const std::uint8_t* inks = nullptr;

    // Without any ramp the record is a template or of an unknown kind.
    bool HasRamp() const { return lab || cmyk || inks; }
};

RecordParts PartsOf(std::int32_t type, const std::uint8_t* at)
{
    RecordParts parts;
    if (type & kSpotTintCurve) {
        parts.tintCurve = at;
        at += 256;
    }
    if (type & kSpotLab) {
        parts.lab = at;
        at += 768;
    }
    if (type & kSpotCmyk) {
        parts.cmyk = at;
        at += 1024;
    }
    if (type & (kSpotCmykog | kSpotCmykrgb))
        parts.inks = at;
    return parts;
}

// Seven inks (C, M, Y, K, R, G, B) unless the type names the six of CMYKOG.
bool SevenInks(std::int32_t type)
{
    return !(type & kSpotCmykog);
}

// The record of one plain entry with a ramp.
std::unique_ptr<SpotColorInfoFrame> MakeFrame(
    const SpotEntryHeader& entry, std::int32_t type, const RecordParts& parts, std::uint16_t version)
{
    std::uint8_t tintCurve[256];
    if (parts.tintCurve) {
        std::memcpy(tintCurve, parts.tintCurve, 256);
    } else {
        for (int i = 0; i < 256; ++i)
            tintCurve[i] = static_cast<std::uint8_t>(i);
    }
    const std::uint8_t* lab = parts.lab;
    const std::uint8_t* cmyk = parts.cmyk;
    std::uint8_t measured = 0;
    if (version > 1)
        measured = cmyk || parts.inks || (lab && !StraightLabRamp(lab)) ? 1 : 0;
    const std::uint8_t level = static_cast<std::uint8_t>(entry.level & 0xFF);
    const std::string name = entry.name;
    if (cmyk && lab) {
        auto spot = std::make_unique<CMYKLabSpotColor>(name, type, measured, level, 1, tintCurve);
        std::memcpy(spot->cmykFullTone, cmyk + 4 * 255, 4);
        std::memcpy(spot->labFullTone, lab + 3 * 255, 3);
        if (measured) {
            std::memcpy(spot->cmykRamp, cmyk, 1024);
            std::memcpy(spot->labRamp, lab, 768);
        }
        return spot;
    }
    if (cmyk)
        return InkSetFrame<CMYKSpotColor>(name, type, measured, level, tintCurve, cmyk, 4);
    if (lab)
        return InkSetFrame<LabSpotColor>(name, type, measured, level, tintCurve, lab, 3);
    const bool seven = SevenInks(type);
    auto spot = InkSetFrame<CMYKOGSpotColor>(name, type, measured, level, tintCurve, parts.inks, seven ? 7 : 6);
    spot->sevenInks = seven;
    return spot;
}

// The entry of a plain record with a ramp: its colour is the ramp's full tone (the last step).
std::unique_ptr<SpotColorEntry> MakeEntry(const SpotEntryHeader& record, std::int32_t type, const RecordParts& parts)
{
    auto entry = std::make_unique<SpotColorEntry>();
    entry->name = LocalText(record.name);
    entry->type = type;
    if (parts.lab) {
        const std::uint8_t* full = parts.lab + 3 * 255;
        entry->L = FromByteScale(full[0]);
        entry->a = static_cast<std::int8_t>(full[1] - 128);
        entry->b = static_cast<std::int8_t>(full[2] - 128);
    } else if (parts.cmyk) {
        for (int i = 0; i < 4; ++i)
            entry->cmyk[i] = FromByteScale(parts.cmyk[4 * 255 + i]);
    } else {
        // Six inks leave the seventh place of a CMYKRGB colour at 0.
        const int inks = SevenInks(type) ? 7 : 6;
        std::uint8_t full[7] = {};
        std::memcpy(full, parts.inks + inks * 255, static_cast<std::size_t>(inks));
        if (type & kSpotCmykrgb) {
            for (int i = 0; i < 7; ++i)
                entry->cmykrgb[i] = FromByteScale(full[i]);
        } else {
            for (int i = 0; i < 6; ++i)
                entry->cmykog[i] = FromByteScale(full[i]);
        }
    }
    return entry;
}

// Takes the records of one load as ReadRecords hands them on: the plain ones with their data parts (valid
// only during the call), then the aliases.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void Reserve(std::size_t count) = 0;
    // False when the sink takes only each colour's full tone from a ramp (the ramp's last step).
    virtual bool KeepsRamps() const = 0;
    virtual void Plain(const SpotEntryHeader& entry, std::int32_t type, const RecordParts& parts, std::uint16_t version)
        = 0;
    virtual void Alias(const SpotEntryHeader& entry) = 0;
};

// Reads a library file record by record, every size, count and offset checked against the file, and hands
// the records on: the plain ones, then the aliases. The aliases' names and file places are noted.
long ReadRecords(const char* path, RecordSink& sink, wxArrayInt& aliasPositions, wxArrayString& aliasNames)
{
    aliasPositions.Clear();
    aliasNames.Clear();
    if (!path)
        return 0;
    SpotColorFileReader reader;
    SpotLibraryHeader header;
    std::vector<SpotEntryHeader> plain;
    std::vector<SpotEntryHeader> aliases;
    try {
        if (reader.Open(path, &header) != kSpotFileOk)
            return 0;
        reader.SetFullTonesOnly(!sink.KeepsRamps());
        // The count is bounded by the file: a binary file holds every entry header, a text file its lines.
        plain.reserve(header.entryCount);
        for (std::uint32_t i = 0; i < header.entryCount; ++i) {
            SpotEntryHeader entry;
            if (reader.ReadEntryHeader(&entry, &header) != kSpotFileOk)
                continue;
            if (entry.type == kSpotWeight) {
                // Sizes are checked against the file before anything is allocated for them.
                if (!reader.DataBlockFits(entry))
                    return 0;
                std::vector<std::uint8_t> weight(static_cast<std::size_t>(std::max(entry.dataSize, 0)));
                if (weight.empty() || reader.ReadEntryData(&entry, weight.data(), true) != kSpotFileOk)
                    return 0;
                continue;
            }
            if (static_cast<std::uint16_t>(entry.type) & kSpotAlias) {
                aliasPositions.Add(static_cast<int>(i) - 1);
                aliasNames.Add(LocalText(entry.name));
                aliases.push_back(entry);
            } else {
                plain.push_back(entry);
            }
        }
        sink.Reserve(plain.size() + aliases.size());
        std::vector<std::uint8_t> buffer;
        for (const SpotEntryHeader& entry : plain) {
            const std::int32_t type = static_cast<std::uint16_t>(entry.type);
            const std::uint8_t* data = RecordData(reader, entry, type, buffer);
            if (!data)
                break;
            const RecordParts parts = PartsOf(type, data);
            if (!parts.HasRamp()) {
                if (type & kSpotTemplate)
                    continue;
                // An unknown kind of record ends the load; the aliases go with the rest.
                aliases.clear();
                break;
            }
            sink.Plain(entry, type, parts, header.version);
        }
        for (const SpotEntryHeader& entry : aliases)
            sink.Alias(entry);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}

// Keeps every record as a spot colour frame.
class FrameSink : public RecordSink {
public:
    explicit FrameSink(std::vector<std::unique_ptr<SpotColorInfoFrame>>& records)
        : m_records(records)
    {
    }
    void Reserve(std::size_t count) override { m_records.reserve(count); }
    bool KeepsRamps() const override { return true; }
    void Plain(
        const SpotEntryHeader& entry, std::int32_t type, const RecordParts& parts, std::uint16_t version) override
    {
        m_records.push_back(MakeFrame(entry, type, parts, version));
    }
    void Alias(const SpotEntryHeader& entry) override
    {
        std::uint8_t straight[256];
        for (int t = 0; t < 256; ++t)
            straight[t] = static_cast<std::uint8_t>(t);
        m_records.push_back(std::make_unique<SpotColorInfoFrame>(entry.name, entry.secondName,
            static_cast<std::uint16_t>(entry.type), 0, static_cast<std::uint8_t>(entry.level & 0xFF), 1, straight));
    }

private:
    std::vector<std::unique_ptr<SpotColorInfoFrame>>& m_records;
};

// Turns every record straight into a list entry: names and full tones, without the ramps a frame keeps.
class EntrySink : public RecordSink {
public:
    explicit EntrySink(SpotColorEntryArray& list)
        : m_list(list)
    {
    }
    void Reserve(std::size_t count) override { m_list.Reserve(count); }
    bool KeepsRamps() const override { return false; }
    void Plain(const SpotEntryHeader& entry, std::int32_t type, const RecordParts& parts, std::uint16_t) override
    {
        m_list.Add(MakeEntry(entry, type, parts));
    }
    void Alias(const SpotEntryHeader& record) override
    {
        // An alias whose type also names a ramp has no colour to show and is left out.
        const std::int32_t type = static_cast<std::uint16_t>(record.type);
        if (type & (kSpotLab | kSpotCmyk | kSpotCmykog | kSpotCmykrgb))
            return;
        auto entry = std::make_unique<SpotColorEntry>();
        entry->name = LocalText(record.name);
        entry->type = type;
        entry->mappedName = LocalText(record.secondName);
        m_list.Add(std::move(entry));
    }

private:
    SpotColorEntryArray& m_list;
};

} // namespace

void PlaceSpotAliases(SpotColorEntryArray& list, const wxArrayString& names, const wxArrayInt& positions)
{
    const std::size_t count = std::min(names.GetCount(), positions.GetCount());
    if (count == 0 || list.IsEmpty())
        return;
    // The entries are moved as indices: order[k] is the entry now at place k, where[e] the place of entry e.
    // Each alias name knows its entries, so finding the first of a name needs no walk over the list.
    std::unordered_map<wxString, std::vector<std::size_t>, wxStringHash, wxStringEqual> entriesByName;
    for (std::size_t i = 0; i < count; ++i)
        entriesByName.emplace(names[i], std::vector<std::size_t>());
    const std::size_t size = list.GetCount();
    for (std::size_t e = 0; e < size; ++e) {
        const auto found = entriesByName.find(list[e].name);
        if (found != entriesByName.end())
            found->second.push_back(e);
    }
    std::vector<std::size_t> order(size);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::vector<std::size_t> where = order;
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<std::size_t>& entries = entriesByName.find(names[i])->second;
        if (entries.empty())
            continue;
        std::size_t j = size;
        for (const std::size_t e : entries)
            j = std::min(j, where[e]);
        const auto p = static_cast<std::size_t>(std::clamp(positions[i], 0, static_cast<int>(size)));
        if (p == j || p == j + 1)
            continue;
        // Before its place the entry moves back to p; after it, it lands just before the entry at p.
        const std::size_t first = std::min(p, j);
        const std::size_t last = p < j ? j + 1 : p;
        if (p < j)
            std::rotate(order.begin() + first, order.begin() + j, order.begin() + last);
        else
            std::rotate(order.begin() + first, order.begin() + j + 1, order.begin() + last);
        for (std::size_t k = first; k < last; ++k)
            where[order[k]] = k;
    }
    list.Reorder(order);
}

long SpotColorLibrary::LoadFile(const char* path)
{
    m_records.clear();
    FrameSink sink(m_records);
    return ReadRecords(path, sink, m_aliasPositions, m_aliasNames);
}

long SpotColorLibrary::LoadEntries(const char* path, SpotColorEntryArray& list)
{
    m_records.clear();
    list.Clear();
    EntrySink sink(list);
    ReadRecords(path, sink, m_aliasPositions, m_aliasNames);
    PlaceSpotAliases(list, m_aliasNames, m_aliasPositions);
    return 0;
}

long SpotColorLibrary::SaveEntries(const char* path, const SpotColorEntryArray& list)
{
    if (!path || !*path)
        return -1;
    std::vector<SpotWriteRecord> records(list.GetCount());
    for (std::size_t i = 0; i < list.GetCount(); ++i) {
        const SpotColorEntry& entry = list[i];
        SpotWriteRecord& record = records[i];
        CopyUtf8(record.name, sizeof record.name, entry.name, 80);
        CopyUtf8(record.mappedName, sizeof record.mappedName, entry.mappedName, 80);
        record.type = static_cast<std::int16_t>(entry.type);
        record.level = 255;
        record.curve.count = 2;
        record.curve.x[1] = 100;
        record.curve.y[1] = 100;
        SpotPatchSet& patches = record.patches;
        patches.count = 2;
        patches.values[kPatchTint][1] = 100;
        switch (entry.type) {
        case 2:
        case 3:
            patches.values[kPatchL][0] = 100;
            patches.values[kPatchL][1] = entry.L;
            patches.values[kPatchA][1] = static_cast<std::uint8_t>(entry.a + 128);
            patches.values[kPatchB][1] = static_cast<std::uint8_t>(entry.b + 128);
            break;
        case 4:
        case 5:
            for (int c = 0; c < 4; ++c)
                patches.values[kPatchCyan + c][1] = entry.cmyk[c];
            break;
        case 8:
        case 9:
            for (int c = 0; c < 6; ++c)
                patches.values[kPatchCyan + c][1] = entry.cmykog[c];
            break;
        case 1024:
        case 1025:
            for (int c = 0; c < 4; ++c)
                patches.values[kPatchCyan + c][1] = entry.cmykrgb[c];
            patches.values[kPatchRed][1] = entry.cmykrgb[4];
            patches.values[kPatchGreen][1] = entry.cmykrgb[5];
            patches.values[kPatchBlue][1] = entry.cmykrgb[6];
            break;
        default:
            break;
        }
    }
    m_writeCount = static_cast<int>(records.size());
    return WriteSpotLibraryFile(path, std::move(records), 5000, 80);
}
