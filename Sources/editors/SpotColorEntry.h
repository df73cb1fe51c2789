// The value types of the spot colour feature: the spot type codes, the named spot colour entry that the
// spot colour page, its grid and the library exchange, its owning list, and the records a library file
// is loaded into.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Spot type bits (16 bits in files, 32 in memory). An odd code is its even partner with a tint curve.
enum SpotTypeBits : std::int32_t {
    kSpotTintCurve = 1,
    kSpotLab = 2,
    kSpotCmyk = 4,
    kSpotCmykog = 8,
    kSpotTemplate = 16,
    kSpotAlias = 32,
    kSpotWeight = 64,
    kSpotCmykrgb = 1024,
};
constexpr std::int32_t kSpotLabCmyk = kSpotLab | kSpotCmyk;

struct SpotTypeName {
    std::int32_t code;
    const char* name;
};

// The seven named types in their list order: "Alias", "CMYK", "L*a*b*", "L*a*b*/CMYK", "CMYKOG",
// "CMYKRGB", "Template".
const std::vector<SpotTypeName>& GetSpotTypeNames();
// -1 for type -1; odd codes count as their even partner; a non-empty name decides alone (exact match);
// with an empty name, the type itself when it is one of the seven codes, else -1.
std::int32_t FindSpotType(std::int32_t type, const wxString& name);

class SpotColorEntry {
public:
    SpotColorEntry() = default;
    SpotColorEntry(const SpotColorEntry&) = default;
    SpotColorEntry& operator=(const SpotColorEntry&) = default;

    wxString name;
    std::int32_t type = 0;
    std::uint8_t L = 0;
    std::int8_t a = 0;
    std::int8_t b = 0;
    std::uint8_t cmyk[4] = {};
    std::uint8_t cmykrgb[7] = {};
    std::uint8_t cmykog[6] = {};
    wxString mappedName; // alias: the spot colour it stands for
};

// Owning list of entries: every entry that goes in is a new copy, every one that goes out is deleted.
class SpotColorEntryArray {
public:
    SpotColorEntryArray() = default;
    SpotColorEntryArray(const SpotColorEntryArray& other);
    SpotColorEntryArray& operator=(const SpotColorEntryArray& other);
    ~SpotColorEntryArray();

    void Add(const SpotColorEntry& entry, std::size_t count = 1);
    // Takes the entry over as it is (no copy); a null entry is not added.
    void Add(std::unique_ptr<SpotColorEntry> entry);
    void Reserve(std::size_t count) { m_items.reserve(count); }
    void Insert(const SpotColorEntry& entry, std::size_t index, std::size_t count = 1);
    void RemoveAt(std::size_t index, std::size_t count = 1);
    // Puts the entries in a new order: order[k] is the present index of the entry that goes to place k.
    // Nothing changes unless order holds every index exactly once.
    void Reorder(const std::vector<std::size_t>& order);
    // First entry of exactly this name (case-sensitive), or -1.
    int Index(const wxString& name) const;
    void DoEmpty();
    void Clear();
    void Empty() { Clear(); }

    std::size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    SpotColorEntry& Item(std::size_t index) const { return *m_items[index]; }
    SpotColorEntry& operator[](std::size_t index) const { return *m_items[index]; }

private:
    std::vector<SpotColorEntry*> m_items;
};

// One spot colour as a library file holds it, with its tint curve; subclasses add full tone and ramps.
class SpotColorInfoFrame {
public:
    SpotColorInfoFrame(const std::string& name, std::int32_t type, std::uint8_t measured, std::uint8_t level,
        std::uint8_t valid, const std::uint8_t tintCurve[256]);
    SpotColorInfoFrame(const std::string& name, const std::string& secondName, std::int32_t type, std::uint8_t measured,
        std::uint8_t level, std::uint8_t valid, const std::uint8_t tintCurve[256]);
    virtual ~SpotColorInfoFrame();

    std::string name;
    std::string secondName;
    std::int32_t type = 65535;
    std::uint8_t measured = 0;
    std::uint8_t valid = 1;
    std::uint8_t invertedLevel = 0;
    std::uint8_t tintCurve[256] = {};

private:
    void Reset();
};

class CMYKSpotColor : public SpotColorInfoFrame {
public:
    using SpotColorInfoFrame::SpotColorInfoFrame;
    ~CMYKSpotColor() override;
    std::uint8_t fullTone[4] = {};
    std::uint8_t ramp[1024] = {};
};

class LabSpotColor : public SpotColorInfoFrame {
public:
    using SpotColorInfoFrame::SpotColorInfoFrame;
    ~LabSpotColor() override;
    std::uint8_t fullTone[3] = {};
    std::uint8_t ramp[768] = {};
};

class CMYKLabSpotColor : public SpotColorInfoFrame {
public:
    using SpotColorInfoFrame::SpotColorInfoFrame;
    ~CMYKLabSpotColor() override;
    std::uint8_t cmykFullTone[4] = {};
    std::uint8_t labFullTone[3] = {};
    std::uint8_t cmykRamp[1024] = {};
    std::uint8_t labRamp[768] = {};
};

// Six inks (CMYKOG) or, with sevenInks, C, M, Y, K, R, G, B.
class CMYKOGSpotColor : public SpotColorInfoFrame {
public:
    using SpotColorInfoFrame::SpotColorInfoFrame;
    ~CMYKOGSpotColor() override;
    bool sevenInks = false;
    std::uint8_t fullTone[7] = {};
    std::uint8_t ramp[1792] = {};
};
