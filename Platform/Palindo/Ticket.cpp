#include "Platform/Palindo/Ticket.h"

#include "Platform/Palindo/TicketPaths.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace Palindo {

TicketElement TicketElement::Int(int32_t value)
{
    TicketElement e;
    e.type = kTypeInt;
    e.i = value;
    return e;
}

TicketElement TicketElement::Double(double value)
{
    TicketElement e;
    e.type = kTypeDouble;
    e.d = value;
    return e;
}

TicketElement TicketElement::String(std::string value)
{
    TicketElement e;
    e.type = kTypeString;
    e.text = std::move(value);
    return e;
}

TicketElement TicketElement::Bytes(std::string value)
{
    TicketElement e;
    e.type = kTypeBytes;
    e.text = std::move(value);
    return e;
}

TicketElement TicketElement::Pointer(void* value)
{
    TicketElement e;
    e.type = kTypePointer;
    e.pointer = value;
    return e;
}

const void* TicketElement::Payload() const
{
    switch (type) {
    case kTypeInt:
        return &i;
    case kTypeDouble:
        return &d;
    case kTypeString:
    case kTypeBytes:
        return text.c_str();
    case kTypePointer:
        return pointer;
    default:
        return nullptr;
    }
}

bool TicketElement::operator==(const TicketElement& other) const
{
    if (type != other.type)
        return false;
    switch (type) {
    case kTypeInt:
        return i == other.i;
    case kTypeDouble:
        return d == other.d || (std::isnan(d) && std::isnan(other.d));
    case kTypeString:
    case kTypeBytes:
        return text == other.text;
    case kTypePointer:
        return pointer == other.pointer;
    default:
        return true;
    }
}

namespace {

// Keep arrays within a size a client could have meant; a huge index is a corrupt request.
constexpr int kMaxElements = 1 << 20;
// Texts of one ticket are addressed by 32-bit offsets.
constexpr size_t kMaxTextBytes = UINT32_MAX - 1;

bool IsTextType(int type)
{
    return type == kTypeString || type == kTypeBytes;
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::string_view Ticket::TextOf(size_t slot) const
{
    const Slot& s = m_slots[slot];
    return std::string_view(m_text.data() + s.value.text.offset, s.value.text.size);
}

bool Ticket::IsPath(size_t slot, std::string_view path) const
{
    return slot < m_slots.size() && TicketPathName(m_slots[slot].path) == path;
}

size_t Ticket::LowerBound(std::string_view path) const
{
    size_t first = 0, count = m_slots.size();
    while (count > 0) {
        const size_t half = count / 2;
        const size_t middle = first + half;
        if (std::string_view(TicketPathName(m_slots[middle].path)) < path) {
            first = middle + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

size_t Ticket::RunEnd(size_t first) const
{
    size_t last = first;
    while (last < m_slots.size() && m_slots[last].path == m_slots[first].path)
        ++last;
    return last;
}

void Ticket::LoadElement(size_t slot, TicketElement& out) const
{
    const Slot& s = m_slots[slot];
    out.type = s.Type();
    out.i = 0;
    out.d = 0.0;
    out.pointer = nullptr;
    out.text.clear();
    switch (out.type) {
    case kTypeInt:
        out.i = s.value.i;
        break;
    case kTypeDouble:
        out.d = s.value.d;
        break;
    case kTypePointer:
        out.pointer = s.value.pointer;
        break;
    case kTypeString:
    case kTypeBytes: {
        const std::string_view text = TextOf(slot);
        out.text.assign(text.data(), text.size());
        break;
    }
    default:
        break;
    }
}

void Ticket::ReleaseText(size_t slot)
{
    if (IsTextType(m_slots[slot].Type()))
        m_unusedText += m_slots[slot].value.text.size + 1;
}

void Ticket::StoreElement(size_t slot, const TicketElement& element)
{
    Slot& s = m_slots[slot];
    s.indexAndType = (s.indexAndType & ~0xFFu) | static_cast<uint32_t>(element.type);
    switch (element.type) {
    case kTypeInt:
        s.value.i = element.i;
        break;
    case kTypeDouble:
        s.value.d = element.d;
        break;
    case kTypePointer:
        s.value.pointer = element.pointer;
        break;
    case kTypeString:
    case kTypeBytes:
        s.value.text.offset = static_cast<uint32_t>(m_text.size());
        s.value.text.size = static_cast<uint32_t>(element.text.size());
        m_text.append(element.text).push_back('\0');
        break;
    default:
        s.value.d = 0.0;
        break;
    }
}

void Ticket::EraseSlots(size_t first, size_t last)
{
    for (size_t slot = first; slot < last; ++slot)
        ReleaseText(slot);
    m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(first), m_slots.begin() + static_cast<std::ptrdiff_t>(last));
    if (m_slots.empty()) {
        m_text.clear();
        m_unusedText = 0;
    } else {
        CompactTextIfWasteful();
    }
}

void Ticket::CompactTextIfWasteful()
{
    // Texts rewritten again and again leave their old bytes behind; once they are most of the buffer it is
    // rebuilt, so that the waste stays below the size of what is kept.
    if (m_unusedText > 4096 && m_unusedText * 2 > m_text.size())
        CompactText();
}

void Ticket::CompactText()
{
    std::string text;
    text.reserve(m_text.size() - m_unusedText);
    for (size_t slot = 0; slot < m_slots.size(); ++slot) {
        if (!IsTextType(m_slots[slot].Type()))
            continue;
        const std::string_view old = TextOf(slot);
        m_slots[slot].value.text.offset = static_cast<uint32_t>(text.size());
        text.append(old.data(), old.size()).push_back('\0');
    }
    m_text = std::move(text);
    m_unusedText = 0;
}

std::optional<TicketElement> Ticket::Get(std::string_view path, int index) const
{
    TicketElement element;
    if (!Read(path, index, element))
        return std::nullopt;
    return element;
}

size_t Ticket::Find(std::string_view path, int index) const
{
    if (index < -1)
        return m_slots.size();
    const int wanted = index < 0 ? 0 : index;
    for (size_t slot = LowerBound(path); IsPath(slot, path); ++slot) {
        const int at = m_slots[slot].Index();
        if (at == wanted)
            return slot;
        if (at > wanted)
            break;
    }
    return m_slots.size();
}

bool Ticket::Read(std::string_view path, int index, TicketElement& out) const
{
    const size_t slot = Find(path, index);
    if (slot == m_slots.size())
        return false;
    LoadElement(slot, out);
    return true;
}

bool Ticket::HasElement(std::string_view path, int index) const
{
    return Find(path, index) != m_slots.size();
}

int Ticket::Count(std::string_view path) const
{
    const size_t first = LowerBound(path);
    if (!IsPath(first, path))
        return 0;
    return m_slots[RunEnd(first) - 1].Index() + 1;
}

bool Ticket::Has(std::string_view path) const
{
    return IsPath(LowerBound(path), path);
}

size_t Ticket::Size() const
{
    size_t values = 0;
    for (size_t slot = 0; slot < m_slots.size(); slot = RunEnd(slot))
        ++values;
    return values;
}

void Ticket::Clear()
{
    m_slots.clear();
    m_text.clear();
    m_unusedText = 0;
}

bool Ticket::Set(std::string_view path, int index, const TicketElement& element)
{
    if (index < -1 || index >= kMaxElements || !IsValidTicketPath(path) || element.type < 0 || element.type > 0xFF)
        return false;
    if (IsTextType(element.type) && m_text.size() + element.text.size() + 1 > kMaxTextBytes)
        return false;
    // Files list their values nearly in path order: a value after the last one needs no search.
    size_t first = m_slots.size();
    if (!m_slots.empty() && std::string_view(TicketPathName(m_slots.back().path)) >= path)
        first = LowerBound(path);
    uint32_t id = kNoTicketPath;
    size_t end = first;
    if (IsPath(first, path)) {
        id = m_slots[first].path;
        end = RunEnd(first);
    } else {
        id = InternTicketPath(path);
        if (id == kNoTicketPath)
            return false;
    }
    const int wanted = index < 0 ? 0 : index;
    size_t at = first;
    if (index < 0) {
        EraseSlots(first, end);
    } else {
        while (at < end && m_slots[at].Index() < wanted)
            ++at;
        if (at < end && m_slots[at].Index() == wanted) {
            ReleaseText(at);
            StoreElement(at, element);
            CompactTextIfWasteful();
            return true;
        }
    }
    Slot slot;
    slot.path = id;
    slot.indexAndType = static_cast<uint32_t>(wanted) << 8;
    m_slots.insert(m_slots.begin() + static_cast<std::ptrdiff_t>(at), slot);
    StoreElement(at, element);
    return true;
}

bool Ticket::Remove(std::string_view path, int index)
{
    const size_t first = LowerBound(path);
    if (!IsPath(first, path))
        return false;
    const size_t end = RunEnd(first);
    if (index < 0) {
        EraseSlots(first, end);
        return true;
    }
    if (index >= m_slots[end - 1].Index() + 1)
        return false;
    for (size_t slot = first; slot < end; ++slot) {
        if (m_slots[slot].Index() == index) {
            EraseSlots(slot, slot + 1);
            break;
        }
    }
    return true; // a hole stays a hole
}

void Ticket::EnumerateFrom(std::string_view start, const TicketVisitor& visitor) const
{
    TicketElement element;
    for (size_t slot = start.empty() ? 0 : LowerBound(start); slot < m_slots.size(); ++slot) {
        LoadElement(slot, element);
        if (!visitor(TicketPathName(m_slots[slot].path), element, m_slots[slot].Index()))
            return;
    }
}

void Ticket::ForEachValue(const TicketValueVisitor& visitor) const
{
    TicketValue value;
    for (size_t first = 0; first < m_slots.size();) {
        const size_t end = RunEnd(first);
        value.assign(static_cast<size_t>(m_slots[end - 1].Index()) + 1, std::nullopt);
        for (size_t slot = first; slot < end; ++slot) {
            TicketElement element;
            LoadElement(slot, element);
            value[static_cast<size_t>(m_slots[slot].Index())] = std::move(element);
        }
        visitor(TicketPathName(m_slots[first].path), value);
        first = end;
    }
}

std::optional<TicketValue> Ticket::Value(std::string_view path) const
{
    const size_t first = LowerBound(path);
    if (!IsPath(first, path))
        return std::nullopt;
    const size_t end = RunEnd(first);
    TicketValue value(static_cast<size_t>(m_slots[end - 1].Index()) + 1);
    for (size_t slot = first; slot < end; ++slot) {
        TicketElement element;
        LoadElement(slot, element);
        value[static_cast<size_t>(m_slots[slot].Index())] = std::move(element);
    }
    return value;
}

void Ticket::ReadValue(std::string_view path, TicketElementList& out) const
{
    const size_t first = LowerBound(path);
    const size_t end = IsPath(first, path) ? RunEnd(first) : first;
    out.resize(end - first);
    for (size_t slot = first; slot < end; ++slot) {
        out[slot - first].first = m_slots[slot].Index();
        LoadElement(slot, out[slot - first].second);
    }
}

bool Ticket::SameValue(std::string_view path, const Ticket& other) const
{
    const size_t mine = LowerBound(path);
    const size_t theirs = other.LowerBound(path);
    const size_t mineEnd = IsPath(mine, path) ? RunEnd(mine) : mine;
    const size_t theirsEnd = other.IsPath(theirs, path) ? other.RunEnd(theirs) : theirs;
    if (mineEnd - mine != theirsEnd - theirs)
        return false;
    TicketElement a, b;
    for (size_t k = 0; k < mineEnd - mine; ++k) {
        if (m_slots[mine + k].Index() != other.m_slots[theirs + k].Index())
            return false;
        LoadElement(mine + k, a);
        other.LoadElement(theirs + k, b);
        if (a != b)
            return false;
    }
    return true;
}

void Ticket::ShrinkToFit()
{
    if (m_unusedText > 0)
        CompactText();
    m_slots.shrink_to_fit();
    m_text.shrink_to_fit();
}

bool Ticket::operator==(const Ticket& other) const
{
    if (m_slots.size() != other.m_slots.size())
        return false;
    for (size_t slot = 0; slot < m_slots.size(); ++slot) {
        const Slot& a = m_slots[slot];
        const Slot& b = other.m_slots[slot];
        if (a.path != b.path || a.indexAndType != b.indexAndType)
            return false;
        switch (a.Type()) {
        case kTypeInt:
            if (a.value.i != b.value.i)
                return false;
            break;
        case kTypeDouble:
            if (!(a.value.d == b.value.d || (std::isnan(a.value.d) && std::isnan(b.value.d))))
                return false;
            break;
        case kTypePointer:
            if (a.value.pointer != b.value.pointer)
                return false;
            break;
        case kTypeString:
        case kTypeBytes:
            if (TextOf(slot) != other.TextOf(slot))
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

void Ticket::CopyRun(const Ticket& source, size_t first, size_t last)
{
    // The whole value is replaced, holes included, in one move of the slots after it: a copy of many
    // values into a large ticket costs the values copied, not a shift of the ticket per element.
    const std::string& path = TicketPathName(source.m_slots[first].path);
    const size_t at = LowerBound(path);
    const size_t end = IsPath(at, path) ? RunEnd(at) : at;
    for (size_t slot = at; slot < end; ++slot)
        ReleaseText(slot);
    const size_t count = last - first;
    const size_t old = end - at;
    const auto position = m_slots.begin() + static_cast<std::ptrdiff_t>(at);
    if (count > old)
        m_slots.insert(position + static_cast<std::ptrdiff_t>(old), count - old, Slot());
    else if (count < old)
        m_slots.erase(position + static_cast<std::ptrdiff_t>(count), position + static_cast<std::ptrdiff_t>(old));
    for (size_t k = 0; k < count; ++k) {
        const Slot& from = source.m_slots[first + k];
        Slot& to = m_slots[at + k];
        to = from; // path numbers are the same in every ticket
        if (IsTextType(from.Type())) {
            const std::string_view text = source.TextOf(first + k);
            to.value.text.offset = static_cast<uint32_t>(m_text.size());
            m_text.append(text.data(), text.size()).push_back('\0');
        }
    }
    CompactTextIfWasteful();
}

void Ticket::CopyFrom(const Ticket& source, const std::vector<std::string>& patterns, bool replace)
{
    if (&source == this) {
        if (!replace || patterns.empty())
            return;
        // Keeping only the listed paths of oneself.
        std::vector<Slot> kept;
        for (size_t slot = 0; slot < m_slots.size(); ++slot) {
            if (MatchesPathPatterns(TicketPathName(m_slots[slot].path), patterns))
                kept.push_back(m_slots[slot]);
            else
                ReleaseText(slot);
        }
        m_slots = std::move(kept);
        if (m_slots.empty())
            Clear();
        else
            CompactTextIfWasteful();
        return;
    }
    if (replace)
        Clear();
    if (patterns.empty()) {
        if (m_slots.empty()) {
            *this = source;
            return;
        }
        for (size_t first = 0; first < source.m_slots.size();) {
            const size_t end = source.RunEnd(first);
            CopyRun(source, first, end);
            first = end;
        }
        return;
    }
    // Each pattern looks up its own paths: the cost follows the paths copied, not the source's size.
    for (const std::string& pattern : patterns) {
        if (pattern.empty() || pattern.back() != '*') {
            const size_t first = source.LowerBound(pattern);
            if (source.IsPath(first, pattern))
                CopyRun(source, first, source.RunEnd(first));
            continue;
        }
        const std::string_view prefix(pattern.data(), pattern.size() - 1);
        for (size_t first = source.LowerBound(prefix);
             first < source.m_slots.size() && StartsWith(TicketPathName(source.m_slots[first].path), prefix);) {
            const size_t end = source.RunEnd(first);
            CopyRun(source, first, end);
            first = end;
        }
    }
}

bool IsValidTicketPath(std::string_view path)
{
    return !path.empty() && path.front() != '/' && path.back() != '/' && path.find("//") == std::string_view::npos;
}

bool MatchesPathPatterns(const std::string& path, const std::vector<std::string>& patterns)
{
    for (const std::string& pattern : patterns) {
        if (!pattern.empty() && pattern.back() == '*') {
            if (path.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0)
                return true;
        } else if (path == pattern) {
            return true;
        }
    }
    return false;
}

bool ConvertElement(const TicketElement& element, int askedType, TicketElement& out)
{
    if (askedType == element.type || askedType == kTypeNone) {
        out = element;
        return true;
    }
    if (askedType == kTypeInt && element.type == kTypeDouble) {
        const double rounded = std::floor(element.d + 0.5);
        if (!std::isfinite(rounded))
            return false;
        constexpr double kMax = std::numeric_limits<int32_t>::max();
        constexpr double kMin = std::numeric_limits<int32_t>::min();
        out = TicketElement::Int(static_cast<int32_t>(rounded > kMax ? kMax : (rounded < kMin ? kMin : rounded)));
        return true;
    }
    if (askedType == kTypeDouble && element.type == kTypeInt) {
        out = TicketElement::Double(element.i);
        return true;
    }
    return false;
}

} // namespace Palindo
