#include "editors/SpotColorLibrary.h"

#include "editors/SpotColorFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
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
wxString LocalText(const std::string& bytes)
{
    if (bytes.empty())
        return wxString();
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return wxString::FromAscii(bytes.c_str(), bytes.size());
    wxString text(bytes.c_str(), *wxConvCurrent);
    if (text.empty())
        text = wxString::FromUTF8(bytes.c_str());
    if (text.empty())
        text = wxString(bytes.c_str(), wxConvISO8859_1);
    return text;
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

// The record of one plain entry from its data parts, or null for a template or an unknown kind.
std::unique_ptr<SpotColorInfoFrame> MakeFrame(
    const SpotEntryHeader& entry, std::int32_t type, const std::uint8_t* at, std::uint16_t version)
{
    std::uint8_t tintCurve[256];
    if (type & kSpotTintCurve) {
        std::memcpy(tintCurve, at, 256);
        at += 256;
    } else {
        for (int i = 0; i < 256; ++i)
            tintCurve[i] = static_cast<std::uint8_t>(i);
    }
    const std::uint8_t* lab = nullptr;
    const std::uint8_t* cmyk = nullptr;
    const std::uint8_t* cmykog = nullptr;
    if (type & kSpotLab) {
        lab = at;
        at += 768;
    }
    if (type & kSpotCmyk) {
        cmyk = at;
        at += 1024;
    }
    if (type & (kSpotCmykog | kSpotCmykrgb))
        cmykog = at;
    std::uint8_t measured = 0;
    if (version > 1)
        measured = cmyk || cmykog || (lab && !StraightLabRamp(lab)) ? 1 : 0;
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
    if (cmykog) {
        const bool seven = !(type & kSpotCmykog);
        auto spot = InkSetFrame<CMYKOGSpotColor>(name, type, measured, level, tintCurve, cmykog, seven ? 7 : 6);
        spot->sevenInks = seven;
        return spot;
    }
    return nullptr;
}

} // namespace

long SpotColorLibrary::LoadFile(const char* path)
{
    m_records.clear();
    if (!path)
        return 0;
    SpotColorFileReader reader;
    SpotLibraryHeader header;
    if (reader.Open(path, &header) != kSpotFileOk)
        return 0;
    std::vector<SpotEntryHeader> plain;
    std::vector<SpotEntryHeader> aliases;
    try {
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
                m_aliasPositions.Add(static_cast<int>(i) - 1);
                m_aliasNames.Add(LocalText(entry.name));
                aliases.push_back(entry);
            } else {
                plain.push_back(entry);
            }
        }
        m_records.reserve(plain.size() + aliases.size());
        std::vector<std::uint8_t> buffer;
        for (const SpotEntryHeader& entry : plain) {
            const std::int32_t type = static_cast<std::uint16_t>(entry.type);
            const std::uint8_t* data = RecordData(reader, entry, type, buffer);
            if (!data)
                break;
            std::unique_ptr<SpotColorInfoFrame> frame = MakeFrame(entry, type, data, header.version);
            if (!frame) {
                if (type & kSpotTemplate)
                    continue;
                // An unknown kind of record ends the load; the aliases go with the rest.
                aliases.clear();
                break;
            }
            m_records.push_back(std::move(frame));
        }
        std::uint8_t straight[256];
        for (int t = 0; t < 256; ++t)
            straight[t] = static_cast<std::uint8_t>(t);
        for (const SpotEntryHeader& entry : aliases) {
            m_records.push_back(std::make_unique<SpotColorInfoFrame>(entry.name, entry.secondName,
                static_cast<std::uint16_t>(entry.type), 0, static_cast<std::uint8_t>(entry.level & 0xFF), 1, straight));
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return 0;
}

long SpotColorLibrary::LoadEntries(const char* path, SpotColorEntryArray& list)
{
    LoadFile(path);
    list.Clear();
    list.Reserve(m_records.size());
    for (const auto& frame : m_records) {
        const SpotColorInfoFrame& record = *frame;
        SpotColorEntry entry;
        entry.name = LocalText(record.name);
        entry.type = record.type;
        if (record.type & kSpotLab) {
            const std::uint8_t* full = nullptr;
            if (auto lab = dynamic_cast<const LabSpotColor*>(&record))
                full = lab->fullTone;
            else if (auto both = dynamic_cast<const CMYKLabSpotColor*>(&record))
                full = both->labFullTone;
            if (!full)
                continue;
            entry.L = static_cast<std::uint8_t>(static_cast<int>(full[0] / 2.55 + 0.5));
            entry.a = static_cast<std::int8_t>(full[1] - 128);
            entry.b = static_cast<std::int8_t>(full[2] - 128);
        } else if (record.type & kSpotCmyk) {
            auto cmyk = dynamic_cast<const CMYKSpotColor*>(&record);
            if (!cmyk)
                continue;
            for (int i = 0; i < 4; ++i)
                entry.cmyk[i] = FromByteScale(cmyk->fullTone[i]);
        } else if (record.type & kSpotCmykrgb) {
            auto inks = dynamic_cast<const CMYKOGSpotColor*>(&record);
            if (!inks)
                continue;
            for (int i = 0; i < 7; ++i)
                entry.cmykrgb[i] = FromByteScale(inks->fullTone[i]);
        } else if (record.type & kSpotCmykog) {
            auto inks = dynamic_cast<const CMYKOGSpotColor*>(&record);
            if (!inks)
                continue;
            for (int i = 0; i < 6; ++i)
                entry.cmykog[i] = FromByteScale(inks->fullTone[i]);
        } else if (record.type & kSpotAlias) {
            entry.mappedName = LocalText(record.secondName);
        } else {
            continue;
        }
        list.Add(entry);
    }
    // Aliases go back to their places in the file; a place before the first or past the last entry (a text
    // library that starts with an alias, a foreign file) is taken as the nearest end.
    for (std::size_t i = 0; i < m_aliasNames.GetCount(); ++i) {
        const int j = list.Index(m_aliasNames[i]);
        if (j < 0)
            continue;
        const int p = std::clamp(m_aliasPositions[i], 0, static_cast<int>(list.GetCount()));
        if (p == j || p == j + 1)
            continue;
        const SpotColorEntry copy = list[j];
        list.Insert(copy, static_cast<std::size_t>(p));
        list.RemoveAt(static_cast<std::size_t>(p < j ? j + 1 : j));
    }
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
