#include "Platform/Palindo/Ticket.h"

#include <cmath>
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

const TicketValue* Ticket::Value(std::string_view path) const
{
    const auto it = m_values.find(path);
    return it == m_values.end() ? nullptr : &it->second;
}

const TicketElement* Ticket::Get(std::string_view path, int index) const
{
    const TicketValue* value = Value(path);
    if (value == nullptr || index < -1)
        return nullptr;
    const size_t position = index < 0 ? 0 : static_cast<size_t>(index);
    if (position >= value->size() || !(*value)[position])
        return nullptr;
    return &*(*value)[position];
}

int Ticket::Count(std::string_view path) const
{
    const TicketValue* value = Value(path);
    return value == nullptr ? 0 : static_cast<int>(value->size());
}

bool Ticket::Set(const std::string& path, int index, const TicketElement& element)
{
    if (index < -1 || !IsValidTicketPath(path))
        return false;
    // Keep arrays within a size a client could have meant; a huge index is a corrupt request.
    constexpr int kMaxElements = 1 << 20;
    if (index >= kMaxElements)
        return false;
    if (index == -1) {
        m_values[path] = TicketValue { element };
        return true;
    }
    TicketValue& value = m_values[path];
    if (value.size() <= static_cast<size_t>(index))
        value.resize(static_cast<size_t>(index) + 1);
    value[static_cast<size_t>(index)] = element;
    return true;
}

bool Ticket::Remove(std::string_view path, int index)
{
    const auto it = m_values.find(path);
    if (it == m_values.end())
        return false;
    if (index < 0) {
        m_values.erase(it);
        return true;
    }
    TicketValue& value = it->second;
    const size_t position = static_cast<size_t>(index);
    if (position >= value.size())
        return false;
    if (position + 1 == value.size()) {
        value.pop_back();
        while (!value.empty() && !value.back())
            value.pop_back();
    } else {
        value[position].reset();
    }
    if (value.empty())
        m_values.erase(it);
    return true;
}

void Ticket::Enumerate(const TicketVisitor& visitor) const
{
    for (const auto& [path, value] : m_values) {
        for (size_t index = 0; index < value.size(); ++index) {
            if (value[index] && !visitor(path, *value[index], static_cast<int>(index)))
                return;
        }
    }
}

void Ticket::CopyFrom(const Ticket& source, const std::vector<std::string>& patterns, bool replace)
{
    if (&source == this) {
        if (!replace || patterns.empty())
            return;
        // Keeping only the listed paths of oneself.
        for (auto it = m_values.begin(); it != m_values.end();) {
            if (MatchesPathPatterns(it->first, patterns))
                ++it;
            else
                it = m_values.erase(it);
        }
        return;
    }
    if (replace)
        m_values.clear();
    for (const auto& [path, value] : source.m_values) {
        if (patterns.empty() || MatchesPathPatterns(path, patterns))
            m_values[path] = value;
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
