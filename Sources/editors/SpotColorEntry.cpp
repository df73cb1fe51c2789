/*
 * Holds the spot type table and its lookup, the owning list of spot colour entries, and the
 * construction and wiping of the library records. The list stores raw pointers, so its methods
 * copy on the way in and delete on the way out. Record destructors wipe the subclass arrays first,
 * after which the base destructor resets the shared fields.
 */
#include "editors/SpotColorEntry.h"

#include <algorithm>
#include <cstring>

const std::vector<SpotTypeName>& GetSpotTypeNames()
{
    static const std::vector<SpotTypeName> names = {
        { kSpotAlias, "Alias" },
        { kSpotCmyk, "CMYK" },
        { kSpotLab, "L*a*b*" },
        { kSpotLabCmyk, "L*a*b*/CMYK" },
        { kSpotCmykog, "CMYKOG" },
        { kSpotCmykrgb, "CMYKRGB" },
        { kSpotTemplate, "Template" },
    };
    return names;
}

std::int32_t FindSpotType(std::int32_t type, const wxString& name)
{
    if (type == -1)
        return -1;
    // The result has the tint bit removed as well: type 5 with an empty name returns 4.
    if (type & kSpotTintCurve)
        type &= ~kSpotTintCurve;
    for (const SpotTypeName& row : GetSpotTypeNames()) {
        if (!name.empty()) {
            if (name == wxString::FromAscii(row.name))
                return row.code;
        } else if (row.code == type) {
            return type;
        }
    }
    return -1;
}

SpotColorEntryArray::SpotColorEntryArray(const SpotColorEntryArray& other)
{
    for (const SpotColorEntry* entry : other.m_items)
        Add(*entry);
}

SpotColorEntryArray& SpotColorEntryArray::operator=(const SpotColorEntryArray& other)
{
    // Clear would delete the source entries before they could be copied.
    if (this == &other)
        return *this;
    Clear();
    for (const SpotColorEntry* entry : other.m_items)
        Add(*entry);
    return *this;
}

SpotColorEntryArray::~SpotColorEntryArray()
{
    Clear();
}

void SpotColorEntryArray::Add(const SpotColorEntry& entry, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        m_items.push_back(new SpotColorEntry(entry));
}

void SpotColorEntryArray::Add(std::unique_ptr<SpotColorEntry> entry)
{
    if (!entry)
        return;
    // The pointer is released only after push_back succeeds; if the vector fails to grow, the
    // unique_ptr still owns the entry.
    m_items.push_back(entry.get());
    entry.release();
}

void SpotColorEntryArray::Insert(const SpotColorEntry& entry, std::size_t index, std::size_t count)
{
    if (index > m_items.size())
        index = m_items.size();
    // Adding i keeps the copies side by side, starting at index.
    for (std::size_t i = 0; i < count; ++i)
        m_items.insert(m_items.begin() + index + i, new SpotColorEntry(entry));
}

void SpotColorEntryArray::RemoveAt(std::size_t index, std::size_t count)
{
    if (index >= m_items.size())
        return;
    // A count past the end is cut: with 5 entries, index 3 and count 10 remove entries 3 and 4.
    const std::size_t end = std::min(m_items.size(), index + count);
    for (std::size_t i = index; i < end; ++i)
        delete m_items[i];
    m_items.erase(m_items.begin() + index, m_items.begin() + end);
}

void SpotColorEntryArray::Reorder(const std::vector<std::size_t>& order)
{
    if (order.size() != m_items.size())
        return;
    // The new order is built aside and swapped in only once complete. As the sizes match and no
    // index may repeat, no pointer is lost or held twice. With order {2, 0, 1} the old third entry
    // comes first.
    std::vector<bool> taken(m_items.size(), false);
    std::vector<SpotColorEntry*> items(m_items.size(), nullptr);
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (order[k] >= m_items.size() || taken[order[k]])
            return;
        taken[order[k]] = true;
        items[k] = m_items[order[k]];
    }
    m_items.swap(items);
}

int SpotColorEntryArray::Index(const wxString& name) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// Deletes the entries but keeps their slots as null pointers, so GetCount does not change. Entries
// must not be read until Clear has dropped the slots. Clear may follow a separate DoEmpty, since
// deleting null does nothing.
void SpotColorEntryArray::DoEmpty()
{
    for (SpotColorEntry*& entry : m_items) {
        delete entry;
        entry = nullptr;
    }
}

void SpotColorEntryArray::Clear()
{
    DoEmpty();
    m_items.clear();
}

SpotColorInfoFrame::SpotColorInfoFrame(const std::string& name_, std::int32_t type_, std::uint8_t measured_,
    std::uint8_t level, std::uint8_t valid_, const std::uint8_t tintCurve_[256])
    : SpotColorInfoFrame(name_, std::string(), type_, measured_, level, valid_, tintCurve_)
{
}

// Stores the level inverted, so level 255 is kept as 0 and level 0 as 255. tintCurve_ must point
// to 256 readable bytes, which are copied.
SpotColorInfoFrame::SpotColorInfoFrame(const std::string& name_, const std::string& secondName_, std::int32_t type_,
    std::uint8_t measured_, std::uint8_t level, std::uint8_t valid_, const std::uint8_t tintCurve_[256])
    : name(name_)
    , secondName(secondName_)
    , type(type_)
    , measured(measured_)
    , valid(valid_)
    , invertedLevel(static_cast<std::uint8_t>(255 - level))
{
    std::memcpy(tintCurve, tintCurve_, sizeof tintCurve);
}

SpotColorInfoFrame::~SpotColorInfoFrame()
{
    Reset();
}

// Returns the fields to the same values as their member defaults, including type 65535 and valid
// 1.
void SpotColorInfoFrame::Reset()
{
    type = 65535;
    measured = 0;
    valid = 1;
    invertedLevel = 0;
    name.clear();
    secondName.clear();
    std::memset(tintCurve, 0, sizeof tintCurve);
}

CMYKSpotColor::~CMYKSpotColor()
{
    std::memset(fullTone, 0, sizeof fullTone);
    std::memset(ramp, 0, sizeof ramp);
}

LabSpotColor::~LabSpotColor()
{
    std::memset(fullTone, 0, sizeof fullTone);
    std::memset(ramp, 0, sizeof ramp);
}

CMYKLabSpotColor::~CMYKLabSpotColor()
{
    std::memset(cmykFullTone, 0, sizeof cmykFullTone);
    std::memset(labFullTone, 0, sizeof labFullTone);
    std::memset(cmykRamp, 0, sizeof cmykRamp);
    std::memset(labRamp, 0, sizeof labRamp);
}

CMYKOGSpotColor::~CMYKOGSpotColor()
{
    std::memset(fullTone, 0, sizeof fullTone);
    std::memset(ramp, 0, sizeof ramp);
}
