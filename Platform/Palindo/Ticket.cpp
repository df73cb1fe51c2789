/*
 * Stores ticket values by path and array index, and moves them to and from a flat byte form. Each
 * element is a key in a layout that tickets may share, a payload at the same slot in m_values and,
 * for strings and bytes, a stretch of m_text. Keys are sorted by path number and then index, while
 * a second list holds each path once in order of name. Reads find the run of slots of a path and
 * load elements from it. Writes go through LayoutToChange, which copies a shared layout first, and
 * count replaced text as unused until the buffer is rebuilt.
 */
#include "Platform/Palindo/Ticket.h"

#include "Platform/Palindo/TicketPaths.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace Palindo {

// The factories set the type together with the one member that belongs to it. Payload, the
// comparison and StoreElement choose the member by type alone, so the two have to agree.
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

// Only the address is kept; what it points to is neither copied nor released here.
TicketElement TicketElement::Pointer(void* value)
{
    TicketElement e;
    e.type = kTypePointer;
    e.pointer = value;
    return e;
}

// For numbers and texts the result points into this element, so it holds only while the element
// lives and is not changed. For a pointer element it is the stored address itself. Bytes may
// contain NULs, so their length has to come from the text's size and not from the terminator.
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

// Elements of different types are never equal, so Int(1) differs from Double(1.0). Two NaNs count
// as equal, which plain == would deny; otherwise a ticket holding a NaN would differ from its own
// copy. Types without a payload are equal as soon as the types match.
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

// substr stops at the end of the text, so a text shorter than the prefix compares unequal and is
// not read past its end.
bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

// The slot must hold a string or bytes, since the offset and size mean nothing for other types.
// The view points into m_text and is lost once that buffer grows or is rebuilt.
std::string_view Ticket::TextOf(size_t slot) const
{
    const Payload& value = m_values[slot];
    return std::string_view(m_text.data() + value.text.offset, value.text.size);
}

// A ticket without a layout reads as one with no keys, so readers need no null check. The
// reference is to the current layout: after LayoutToChange has made a copy it no longer shows this
// ticket's keys.
const std::vector<Ticket::Key>& Ticket::Keys() const
{
    static const std::vector<Key> none;
    return m_layout ? m_layout->keys : none;
}

// For keys with paths 3, 3, 7, path 3 gives slots 0 to 2 (end excluded). Path 5 gives the empty
// run 2 to 2, which is also the slot where its first element has to be inserted to keep the keys
// sorted.
Ticket::Run Ticket::RunOf(uint32_t path) const
{
    // Most values are plain, most arrays short: find the first element, then walk to the end of the run.
    const std::vector<Key>& keys = Keys();
    const auto begin = keys.begin();
    const auto first
        = std::lower_bound(begin, keys.end(), path, [](const Key& key, uint32_t wanted) { return key.path < wanted; });
    auto end = first;
    while (end != keys.end() && end->path == path)
        ++end;
    return Run { static_cast<size_t>(first - begin), static_cast<size_t>(end - begin) };
}

// An empty ticket skips the lookup of the name. A path without a number gives an empty run at the
// end; unlike the empty run of the overload above, it is no place to insert at.
Ticket::Run Ticket::RunOf(std::string_view path) const
{
    const uint32_t id = m_values.empty() ? kNoTicketPath : FindTicketPath(path);
    if (id == kNoTicketPath)
        return Run { m_values.size(), m_values.size() };
    return RunOf(id);
}

const std::vector<uint32_t>& Ticket::Order() const
{
    static const std::vector<uint32_t> none;
    return m_layout ? m_layout->order : none;
}

// Every change to keys or order has to come through here, or it would show up in the other tickets
// that hold the same layout. The call may replace m_layout, so take references and iterators from
// its result and keep only positions from before it.
Ticket::Layout& Ticket::LayoutToChange()
{
    if (!m_layout)
        m_layout = std::make_shared<Layout>();
    else if (m_layout.use_count() > 1)
        m_layout = std::make_shared<Layout>(*m_layout);
    return *m_layout;
}

// Swaps in an equal layout so that the ticket's own copy can be freed. Keys and order must match
// exactly, because m_values is left alone and each payload has to stay at the slot of its key.
void Ticket::UseLayout(const SharedLayout& layout)
{
    if (layout && layout != m_layout && m_layout && layout->keys == m_layout->keys && layout->order == m_layout->order)
        m_layout = layout;
}

// The order is sorted by the bytes of the names and not by path number, so the search has to
// compare names. The result is the first path not before the wanted one, or the size of the order
// if there is none.
size_t Ticket::OrderLowerBound(std::string_view path) const
{
    const std::vector<uint32_t>& order = Order();
    return static_cast<size_t>(std::lower_bound(order.begin(), order.end(), path,
                                   [](uint32_t id, std::string_view wanted) {
                                       return std::string_view(TicketPathName(id)) < wanted;
                                   })
        - order.begin());
}

// The path must not be in the order yet, as no check for a duplicate is made. The place is kept as
// a position and not as an iterator, so it stays valid when LayoutToChange copies the layout.
void Ticket::AddToOrder(uint32_t path)
{
    // Files list their values nearly in path order: a path after the last one needs no search.
    const std::string& name = TicketPathName(path);
    const size_t at = Order().empty() || std::string_view(TicketPathName(Order().back())) < name
        ? Order().size()
        : OrderLowerBound(name);
    std::vector<uint32_t>& order = LayoutToChange().order;
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), path);
}

// The lower bound may land on a later name when the path is not listed, so the number is compared
// before anything is erased. In that case a shared layout is not copied either.
void Ticket::RemoveFromOrder(uint32_t path)
{
    const size_t at = OrderLowerBound(TicketPathName(path));
    if (at >= Order().size() || Order()[at] != path)
        return;
    std::vector<uint32_t>& order = LayoutToChange().order;
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(at));
}

// Keys and payloads grow at the same position to stay parallel. The new payload is empty and
// StoreElement has to fill it; the key already carries the final type, so that call leaves the
// layout alone.
void Ticket::InsertElement(size_t at, Key key)
{
    std::vector<Key>& keys = LayoutToChange().keys;
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), key);
    m_values.insert(m_values.begin() + static_cast<std::ptrdiff_t>(at), Payload {});
}

// Every field is reset first because callers reuse one element for many slots, and a string read
// before would otherwise linger beside a number. Reusing the element also lets its text buffer
// serve again.
void Ticket::LoadElement(size_t slot, TicketElement& out) const
{
    const Payload& value = m_values[slot];
    out.type = Keys()[slot].Type();
    out.i = 0;
    out.d = 0.0;
    out.pointer = nullptr;
    out.text.clear();
    switch (out.type) {
    case kTypeInt:
        out.i = value.i;
        break;
    case kTypeDouble:
        out.d = value.d;
        break;
    case kTypePointer:
        out.pointer = value.pointer;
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

// Has to run before the slot's key or payload is overwritten, since it reads the old type and size
// from them, and only once per text. The extra byte is the NUL stored after it.
void Ticket::ReleaseText(size_t slot)
{
    if (IsTextType(Keys()[slot].Type()))
        m_unusedText += m_values[slot].text.size + 1;
}

// Does not account for the text it replaces; callers run ReleaseText first. A new text goes to the
// end of the buffer: with 10 bytes in m_text, "abc" gets offset 10 and size 3, and the buffer
// grows to 14 with the NUL.
void Ticket::StoreElement(size_t slot, const TicketElement& element)
{
    // The layout is only changed (and so copied, when shared) for an element that changes its type.
    const uint32_t type = static_cast<uint32_t>(element.type);
    if (Keys()[slot].Type() != element.type) {
        Key& key = LayoutToChange().keys[slot];
        // The low 8 bits hold the type and the bits above them the index, so the mask changes the
        // type and keeps the index. Set lets in only types from 0 to 255, which keeps a type from
        // spilling into the index.
        key.indexAndType = (key.indexAndType & ~0xFFu) | type;
    }
    Payload& value = m_values[slot];
    switch (element.type) {
    case kTypeInt:
        value.i = element.i;
        break;
    case kTypeDouble:
        value.d = element.d;
        break;
    case kTypePointer:
        value.pointer = element.pointer;
        break;
    case kTypeString:
    case kTypeBytes:
        value.text.offset = static_cast<uint32_t>(m_text.size());
        value.text.size = static_cast<uint32_t>(element.text.size());
        m_text.append(element.text).push_back('\0');
        break;
    default:
        value.d = 0.0;
        break;
    }
}

// Removes the slots from first up to but not including last. The order is left as it is: Remove
// drops the path itself when its last element goes, while Set keeps it because a new element
// follows at once.
void Ticket::EraseSlots(size_t first, size_t last)
{
    for (size_t slot = first; slot < last; ++slot)
        ReleaseText(slot);
    std::vector<Key>& keys = LayoutToChange().keys;
    keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(first), keys.begin() + static_cast<std::ptrdiff_t>(last));
    m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(first), m_values.begin() + static_cast<std::ptrdiff_t>(last));
    // With no elements left no text is in use, so the buffer can be emptied without a rebuild.
    if (m_values.empty()) {
        m_text.clear();
        m_unusedText = 0;
    } else {
        CompactTextIfWasteful();
    }
}

// With 5000 unused bytes in a buffer of 9000 the texts are rebuilt into 4000 bytes; in a buffer of
// 12000 they stay. Call it only after released slots have been erased or rewritten, because a
// rebuild copies the text of every slot and then sets the unused count to zero.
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
    const std::vector<Key>& keys = Keys();
    for (size_t slot = 0; slot < m_values.size(); ++slot) {
        if (!IsTextType(keys[slot].Type()))
            continue;
        const std::string_view old = TextOf(slot);
        // The old view still points into m_text, which is replaced only after the loop, so the
        // slot's offset can be overwritten before the bytes are copied.
        m_values[slot].text.offset = static_cast<uint32_t>(text.size());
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

// Index -1 asks for the plain value, which is stored at index 0, so both find the same element.
// m_values.size() means not found, as it does for anything below -1. Indexes rise within a run and
// may have holes: with 0, 2, 5 stored, a search for 3 stops at 5.
size_t Ticket::Find(std::string_view path, int index) const
{
    if (index < -1)
        return m_values.size();
    const int wanted = index < 0 ? 0 : index;
    const Run run = RunOf(path);
    const std::vector<Key>& keys = Keys();
    for (size_t slot = run.first; slot < run.end; ++slot) {
        const int at = keys[slot].Index();
        if (at == wanted)
            return slot;
        if (at > wanted)
            break;
    }
    return m_values.size();
}

// On false, out keeps what it held before.
bool Ticket::Read(std::string_view path, int index, TicketElement& out) const
{
    const size_t slot = Find(path, index);
    if (slot == m_values.size())
        return false;
    LoadElement(slot, out);
    return true;
}

// Reads a number without copying any text. The type is reported for whatever element is found, and
// the two numbers are 0 unless it is an int or a double, so callers have to look at the type to
// tell a real 0 apart. Nothing is written on false.
bool Ticket::ReadNumber(std::string_view path, int index, int& type, int32_t& integer, double& number) const
{
    const size_t slot = Find(path, index);
    if (slot == m_values.size())
        return false;
    type = Keys()[slot].Type();
    integer = type == kTypeInt ? m_values[slot].i : 0;
    number = type == kTypeDouble ? m_values[slot].d : 0.0;
    return true;
}

bool Ticket::HasElement(std::string_view path, int index) const
{
    return Find(path, index) != m_values.size();
}

// Counts up to the highest index, holes included: elements at 0, 2 and 5 give 6, though only three
// are stored.
int Ticket::Count(std::string_view path) const
{
    const Run run = RunOf(path);
    return run.Empty() ? 0 : Keys()[run.end - 1].Index() + 1;
}

bool Ticket::Has(std::string_view path) const
{
    return !RunOf(path).Empty();
}

// The number of paths that have a value, not of elements, since the order lists each path once.
size_t Ticket::Size() const
{
    return Order().size();
}

void Ticket::Clear()
{
    // A layout of its own keeps its room for the values that follow (a reader's scratch ticket).
    if (m_layout && m_layout.use_count() == 1) {
        m_layout->keys.clear();
        m_layout->order.clear();
    } else {
        // Other tickets still use this layout, so only this ticket's hold on it is given up.
        m_layout.reset();
    }
    m_values.clear();
    m_text.clear();
    m_unusedText = 0;
}

// Index -1 writes a plain value and replaces a whole array, while index 0 and above write one
// element and leave the others. These checks come before InternTicketPath, so a request refused by
// them asks for no path number and changes nothing.
bool Ticket::Set(std::string_view path, int index, const TicketElement& element)
{
    if (index < -1 || index >= kMaxElements || !IsValidTicketPath(path) || element.type < 0 || element.type > 0xFF)
        return false;
    // The 1 is for the NUL. The check keeps every offset and size within 32 bits, as StoreElement
    // casts them without looking.
    if (IsTextType(element.type) && m_text.size() + element.text.size() + 1 > kMaxTextBytes)
        return false;
    const uint32_t id = InternTicketPath(path);
    if (id == kNoTicketPath)
        return false;
    const int wanted = index < 0 ? 0 : index;
    const std::vector<Key>& keys = Keys();
    Run run;
    // Files list their values in the same order from ticket to ticket, so the paths come mostly in the order
    // of their numbers: a value after the last element needs no search.
    if (keys.empty() || keys.back().path < id
        || (keys.back().path == id && keys.back().Index() < wanted && index >= 0)) {
        run = keys.empty() || keys.back().path != id ? Run { keys.size(), keys.size() } : RunOf(id);
    } else {
        run = RunOf(id);
    }
    // The order gets the path before the key exists. That is harmless to the run found above,
    // since adding to the order moves no slots.
    if (run.Empty())
        AddToOrder(id);
    size_t at = run.first;
    if (index < 0 && run.Size() == 1 && Keys()[at].Index() == 0) {
        // A plain value written again keeps its place (and a shared layout, unless its type changes).
        ReleaseText(at);
        StoreElement(at, element);
        CompactTextIfWasteful();
        return true;
    }
    if (index < 0) {
        // All elements of the array go, and the new one is inserted at index 0 where the run
        // began. The path stays in the order, which is why RemoveFromOrder is not called.
        EraseSlots(run.first, run.end);
    } else {
        // Stops at the first index that is not below the wanted one. With 0, 2, 5 stored and 3
        // wanted it halts at the slot of 5, and inserting there keeps the run ascending.
        while (at < run.end && Keys()[at].Index() < wanted)
            ++at;
        if (at < run.end && Keys()[at].Index() == wanted) {
            ReleaseText(at);
            StoreElement(at, element);
            CompactTextIfWasteful();
            return true;
        }
    }
    // Indexes stay below 2 to the power of 20, so shifted by 8 they fit into 32 bits beside the
    // type. Index 5 is stored as 1280 plus the type.
    InsertElement(at, Key { id, static_cast<uint32_t>(wanted) << 8 | static_cast<uint32_t>(element.type) });
    StoreElement(at, element);
    return true;
}

// A negative index removes the whole value. Otherwise one element goes and the rest keep their
// indexes. With 0 and 2 stored, removing 1 changes nothing and returns true because it lies below
// the count, while removing 3 returns false.
bool Ticket::Remove(std::string_view path, int index)
{
    const Run run = RunOf(path);
    if (run.Empty())
        return false;
    // Taken now because erasing the slots removes the key it is read from.
    const uint32_t id = Keys()[run.first].path;
    if (index < 0) {
        EraseSlots(run.first, run.end);
        RemoveFromOrder(id);
        return true;
    }
    if (index >= Keys()[run.end - 1].Index() + 1)
        return false;
    for (size_t slot = run.first; slot < run.end; ++slot) {
        if (Keys()[slot].Index() == index) {
            EraseSlots(slot, slot + 1);
            if (run.Size() == 1)
                RemoveFromOrder(id);
            break;
        }
    }
    return true; // a hole stays a hole
}

// Visits elements by path name and then index, from the first name not before start, which need
// not be a stored path itself. The visitor ends the walk by returning false. It is handed the same
// element object each time, so one it wants to keep has to be copied.
void Ticket::EnumerateFrom(std::string_view start, const TicketVisitor& visitor) const
{
    TicketElement element;
    for (size_t position = start.empty() ? 0 : OrderLowerBound(start); position < Order().size(); ++position) {
        const uint32_t id = Order()[position];
        const Run run = RunOf(id);
        // A visitor that writes to the ticket cannot lead the walk past its end.
        for (size_t slot = run.first; slot < run.end && slot < m_values.size(); ++slot) {
            LoadElement(slot, element);
            if (!visitor(TicketPathName(id), element, Keys()[slot].Index()))
                return;
        }
    }
}

void Ticket::ForEachValue(const TicketValueVisitor& visitor) const
{
    TicketValue value;
    for (const uint32_t id : Order()) {
        const Run run = RunOf(id);
        if (run.Empty())
            continue;
        // Sized by the highest index and cleared to empty entries, so holes show as nullopt:
        // elements at 0 and 2 give three entries with the middle one empty. The vector is reused
        // for the next path, so a visitor has to copy what it wants to keep.
        value.assign(static_cast<size_t>(Keys()[run.end - 1].Index()) + 1, std::nullopt);
        for (size_t slot = run.first; slot < run.end; ++slot) {
            TicketElement element;
            LoadElement(slot, element);
            value[static_cast<size_t>(Keys()[slot].Index())] = std::move(element);
        }
        visitor(TicketPathName(id), value);
    }
}

// Nothing stored gives nullopt and not an empty value, so a returned value has at least one entry;
// holes inside it are nullopt.
std::optional<TicketValue> Ticket::Value(std::string_view path) const
{
    const Run run = RunOf(path);
    if (run.Empty())
        return std::nullopt;
    TicketValue value(static_cast<size_t>(Keys()[run.end - 1].Index()) + 1);
    for (size_t slot = run.first; slot < run.end; ++slot) {
        TicketElement element;
        LoadElement(slot, element);
        value[static_cast<size_t>(Keys()[slot].Index())] = std::move(element);
    }
    return value;
}

// Lists the stored elements with their indexes and leaves holes out, unlike Value. A path that has
// a number but no value in this ticket gives an empty list and still returns its number. An empty
// ticket returns kNoTicketPath without a lookup. The strings already in out are reused.
uint32_t Ticket::ReadValue(std::string_view path, TicketElementList& out) const
{
    const uint32_t number = m_values.empty() ? kNoTicketPath : FindTicketPath(path);
    const Run run = number == kNoTicketPath ? Run { m_values.size(), m_values.size() } : RunOf(number);
    out.resize(run.Size());
    const std::vector<Key>& keys = Keys();
    for (size_t slot = run.first; slot < run.end; ++slot) {
        out[slot - run.first].first = keys[slot].Index();
        LoadElement(slot, out[slot - run.first].second);
    }
    return number;
}

// Slots can differ between the two tickets, so elements are matched by their place in the run and
// compared by index, type and content. A path missing from both counts as the same.
bool Ticket::SameValue(std::string_view path, const Ticket& other) const
{
    const Run mine = RunOf(path);
    const Run theirs = other.RunOf(path);
    if (mine.Size() != theirs.Size())
        return false;
    TicketElement a, b;
    for (size_t k = 0; k < mine.Size(); ++k) {
        if (Keys()[mine.first + k].Index() != other.Keys()[theirs.first + k].Index())
            return false;
        LoadElement(mine.first + k, a);
        other.LoadElement(theirs.first + k, b);
        if (a != b)
            return false;
    }
    return true;
}

void Ticket::ShrinkToFit()
{
    // Unused text has to go first, or the shrunken buffer would still carry it.
    if (m_unusedText > 0)
        CompactText();
    m_values.shrink_to_fit();
    // A layout with room to spare (a reader's, while it is shared with its scratch ticket) is copied at its size.
    if (m_layout
        && (m_layout->keys.capacity() > m_layout->keys.size() || m_layout->order.capacity() > m_layout->order.size()))
        m_layout = std::make_shared<Layout>(*m_layout);
    m_text.shrink_to_fit();
}

namespace {

// The compact form: slot count, order count and text size, then per slot its path, index and type, and payload
// (the int, the double's bits, or a text's offset and size), then the order, then the texts, each ending in a NUL.
constexpr size_t kCompactHeaderBytes = 3 * sizeof(uint32_t);
// 16 bytes: 4 for the path, 4 for index and type, 8 for the payload. ReadCompact steps by this
// size, so it has to match what AppendCompact writes per slot.
constexpr size_t kCompactSlotBytes = 2 * sizeof(uint32_t) + sizeof(uint64_t);

// Writes the value's bytes in the machine's own byte order; ReadRaw reads them back the same way.
template <typename T> void AppendRaw(std::string& out, T value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Copies instead of casting the pointer, since values in the buffer need not be aligned for their
// type.
template <typename T> T ReadRaw(const char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

// toCache turns the path numbers of this process into those used in the written bytes. Pointers
// mean nothing outside the process, so a ticket with one is refused, as is one with a path that
// has no cache number. On false, out is as long as before and holds the same bytes.
bool Ticket::AppendCompact(std::string& out, const std::vector<uint32_t>& toCache) const
{
    const auto mapped = [&toCache](uint32_t path) { return path < toCache.size() ? toCache[path] : kNoTicketPath; };
    const std::vector<Key>& keys = Keys();
    for (const Key& key : keys) {
        if (key.Type() == kTypePointer || mapped(key.path) == kNoTicketPath)
            return false;
    }
    const std::vector<uint32_t>& order = Order();
    const size_t start = out.size();
    AppendRaw(out, static_cast<uint32_t>(m_values.size()));
    AppendRaw(out, static_cast<uint32_t>(order.size()));
    AppendRaw(out, uint32_t { 0 }); // the text size, known once the texts are laid out
    uint64_t textBytes = 0;
    for (size_t slot = 0; slot < m_values.size(); ++slot) {
        const Key& key = keys[slot];
        const Payload& value = m_values[slot];
        uint64_t payload = 0;
        switch (key.Type()) {
        case kTypeInt:
            // Going through uint32_t keeps a negative int from filling the upper half: -1 is
            // written as 0xFFFFFFFF with zeros above it.
            payload = static_cast<uint32_t>(value.i);
            break;
        case kTypeDouble:
            std::memcpy(&payload, &value.d, sizeof payload);
            break;
        case kTypeString:
        case kTypeBytes:
            // Offset in the low half, size in the high half. Offsets are counted anew rather than
            // taken from m_text, so unused text is not written: "ab" and "cde" get offsets 0 and
            // 3, and the texts take 7 bytes in all.
            payload = textBytes | static_cast<uint64_t>(value.text.size) << 32;
            textBytes += value.text.size + 1;
            break;
        default:
            break;
        }
        AppendRaw(out, mapped(key.path));
        AppendRaw(out, key.indexAndType);
        AppendRaw(out, payload);
    }
    if (textBytes > kMaxTextBytes) {
        out.resize(start);
        return false;
    }
    for (const uint32_t path : order)
        AppendRaw(out, mapped(path));
    for (size_t slot = 0; slot < m_values.size(); ++slot) {
        if (IsTextType(keys[slot].Type()))
            out.append(TextOf(slot)).push_back('\0');
    }
    const auto size = static_cast<uint32_t>(textBytes);
    // Fills in the text size left at 0 above. It is the third header field, 8 bytes after start,
    // and is found by position because out may have moved while it grew.
    std::memcpy(&out[start + 2 * sizeof(uint32_t)], &size, sizeof size);
    return true;
}

// Checks everything before keeping anything. On false the ticket is empty, and neither bytes nor
// layout has changed. On success bytes is moved past this ticket, so that several can be read in a
// row. fromCache turns written path numbers into those of this process, and rank gives the place
// of each written number in name order, so both need the same length.
bool Ticket::ReadCompact(std::string_view& bytes, const std::vector<uint32_t>& fromCache,
    const std::vector<uint32_t>& rank, SharedLayout& layout)
{
    Clear();
    if (bytes.size() < kCompactHeaderBytes || rank.size() != fromCache.size())
        return false;
    const auto slotCount = ReadRaw<uint32_t>(bytes.data());
    const auto orderCount = ReadRaw<uint32_t>(bytes.data() + sizeof(uint32_t));
    const auto textBytes = ReadRaw<uint32_t>(bytes.data() + 2 * sizeof(uint32_t));
    // Summed in 64 bits so that huge counts cannot wrap round to a small total. Two slots, two
    // paths and 6 bytes of text give 12 + 32 + 8 + 6 = 58. An order longer than the slots is
    // refused too, since every path needs at least one element.
    const uint64_t total = kCompactHeaderBytes + uint64_t { slotCount } * kCompactSlotBytes
        + uint64_t { orderCount } * sizeof(uint32_t) + textBytes;
    if (total > bytes.size() || orderCount > slotCount)
        return false;
    const char* at = bytes.data() + kCompactHeaderBytes;
    const char* const orderAt = at + size_t { slotCount } * kCompactSlotBytes;
    const char* const textAt = orderAt + size_t { orderCount } * sizeof(uint32_t);
    if (textBytes > 0 && textAt[textBytes - 1] != '\0')
        return false;

    // Kept by the thread from ticket to ticket, so that decoding and checking cost no allocation.
    struct Element {
        Key key;
        Payload value;
    };
    thread_local std::vector<Element> elements;
    thread_local std::vector<uint32_t> order;
    thread_local std::vector<uint32_t> slotPaths;
    thread_local std::vector<uint32_t> sortedPaths;

    // The order lists each path once, in bytewise order: strictly ascending ranks.
    order.resize(orderCount);
    for (uint32_t i = 0; i < orderCount; ++i) {
        const auto path = ReadRaw<uint32_t>(orderAt + size_t { i } * sizeof(uint32_t));
        if (path >= fromCache.size()
            || (i > 0 && rank[path] <= rank[ReadRaw<uint32_t>(orderAt + (i - 1) * sizeof(uint32_t))]))
            return false;
        order[i] = fromCache[path];
    }
    elements.resize(slotCount);
    uint64_t nextText = 0;
    for (Element& element : elements) {
        const auto path = ReadRaw<uint32_t>(at);
        element.key.indexAndType = ReadRaw<uint32_t>(at + sizeof(uint32_t));
        const auto payload = ReadRaw<uint64_t>(at + 2 * sizeof(uint32_t));
        at += kCompactSlotBytes;
        // The same index limit as in Set, so no ticket read back holds an index that could not
        // have been written.
        if (path >= fromCache.size() || element.key.Index() >= kMaxElements)
            return false;
        element.key.path = fromCache[path];
        Payload& value = element.value;
        // The elements are left over from the ticket read before, so the payload is cleared before
        // its one member is set.
        value = Payload {};
        switch (element.key.Type()) {
        case kTypeInt:
            value.i = static_cast<int32_t>(static_cast<uint32_t>(payload));
            break;
        case kTypeDouble:
            std::memcpy(&value.d, &payload, sizeof value.d);
            break;
        case kTypeString:
        case kTypeBytes:
            // Texts follow one another in slot order, each with its NUL.
            value.text.offset = static_cast<uint32_t>(payload);
            value.text.size = static_cast<uint32_t>(payload >> 32);
            if (value.text.offset != nextText || nextText + value.text.size >= textBytes
                || textAt[nextText + value.text.size] != '\0')
                return false;
            // Moves past the text and its NUL to the offset the next text must have. Texts can
            // therefore neither overlap nor leave gaps.
            nextText += value.text.size + 1;
            break;
        default:
            return false;
        }
    }
    // Bytes at the end that belong to no slot are refused as well.
    if (nextText != textBytes)
        return false;
    // Held by path number and index: the numbers of this process order the elements, each (path, index) once, and
    // every path of an element is in the order and the other way round. A process that numbered the paths as the
    // one that wrote the cache finds them in order already.
    const auto before = [](const Element& a, const Element& b) {
        return a.key.path != b.key.path ? a.key.path < b.key.path : a.key.Index() < b.key.Index();
    };
    if (!std::is_sorted(elements.begin(), elements.end(), before))
        std::sort(elements.begin(), elements.end(), before);
    // Neighbours must be strictly ascending after the sort, so an equal pair means that a path and
    // index came twice. Meanwhile each path is noted once, in ascending order of number, for the
    // comparison with the order below.
    slotPaths.clear();
    for (size_t i = 0; i < elements.size(); ++i) {
        if (i > 0 && !before(elements[i - 1], elements[i]))
            return false;
        if (i == 0 || elements[i].key.path != elements[i - 1].key.path)
            slotPaths.push_back(elements[i].key.path);
    }
    sortedPaths.assign(order.begin(), order.end());
    if (!std::is_sorted(sortedPaths.begin(), sortedPaths.end()))
        std::sort(sortedPaths.begin(), sortedPaths.end());
    // One comparison covers both directions: a path without elements, an element whose path is not
    // listed, or a path listed twice under its new number all make the lists differ.
    if (sortedPaths != slotPaths)
        return false;

    // Tickets read one after the other mostly hold the same elements: the layout of the one before is then
    // shared, not built again.
    bool sameLayout = slotCount > 0 && layout && layout->keys.size() == slotCount && layout->order == order;
    for (size_t i = 0; sameLayout && i < elements.size(); ++i)
        sameLayout = layout->keys[i] == elements[i].key;
    if (!sameLayout && slotCount > 0) {
        auto made = std::make_shared<Layout>();
        made->keys.resize(slotCount);
        for (size_t i = 0; i < elements.size(); ++i)
            made->keys[i] = elements[i].key;
        made->order.assign(order.begin(), order.end());
        layout = std::move(made);
    }
    // The caller's layout is now shared with this ticket, so a later write to the ticket copies it
    // first. An empty ticket takes no layout and leaves the caller's as it was, ready for the next
    // one.
    m_layout = slotCount > 0 ? layout : nullptr;
    m_values.resize(slotCount);
    for (size_t i = 0; i < elements.size(); ++i)
        m_values[i] = elements[i].value;
    m_text.assign(textAt, textBytes);
    bytes.remove_prefix(static_cast<size_t>(total));
    return true;
}

// Both tickets are sorted by the same path numbers, so equal ones match slot by slot. Texts are
// compared by content, because their offsets depend on the order of writes. The order needs no
// comparison: it lists the paths of the keys.
bool Ticket::operator==(const Ticket& other) const
{
    if (m_values.size() != other.m_values.size())
        return false;
    const std::vector<Key>& keys = Keys();
    const std::vector<Key>& otherKeys = other.Keys();
    for (size_t slot = 0; slot < m_values.size(); ++slot) {
        if (!(keys[slot] == otherKeys[slot]))
            return false;
        const Payload& a = m_values[slot];
        const Payload& b = other.m_values[slot];
        switch (keys[slot].Type()) {
        case kTypeInt:
            if (a.i != b.i)
                return false;
            break;
        case kTypeDouble:
            if (!(a.d == b.d || (std::isnan(a.d) && std::isnan(b.d))))
                return false;
            break;
        case kTypePointer:
            if (a.pointer != b.pointer)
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

// The source must be another ticket and must hold the path; CopyFrom sees to both.
void Ticket::CopyRun(const Ticket& source, uint32_t path)
{
    // The whole value is replaced, holes included, in one move of the elements after it: a copy of many
    // values into a large ticket costs the values copied, not a shift of the ticket per element.
    const Run from = source.RunOf(path);
    const Run to = RunOf(path);
    const std::vector<Key>& sourceKeys = source.Keys();
    // A value with the same indexes and types leaves the layout as it is (shared, perhaps).
    bool sameKeys = from.Size() == to.Size();
    for (size_t k = 0; sameKeys && k < from.Size(); ++k)
        sameKeys = Keys()[to.first + k] == sourceKeys[from.first + k];
    if (to.Empty())
        AddToOrder(path);
    // The old texts are released while the old keys and payloads are still in place.
    for (size_t slot = to.first; slot < to.end; ++slot)
        ReleaseText(slot);
    if (!sameKeys) {
        std::vector<Key>& keys = LayoutToChange().keys;
        const auto keyAt = keys.begin() + static_cast<std::ptrdiff_t>(to.first);
        const auto valueAt = m_values.begin() + static_cast<std::ptrdiff_t>(to.first);
        // Slots both runs have are overwritten and only the difference is moved. Going from 3
        // elements to 5 inserts two slots after the third, and going from 5 to 2 erases the last
        // three.
        const auto common = static_cast<std::ptrdiff_t>(std::min(from.Size(), to.Size()));
        if (from.Size() > to.Size()) {
            keys.insert(keyAt + common, from.Size() - to.Size(), Key());
            m_values.insert(valueAt + common, from.Size() - to.Size(), Payload {});
        } else if (from.Size() < to.Size()) {
            const auto extra = static_cast<std::ptrdiff_t>(to.Size());
            keys.erase(keyAt + common, keyAt + extra);
            m_values.erase(valueAt + common, valueAt + extra);
        }
        for (size_t k = 0; k < from.Size(); ++k)
            keys[to.first + k] = sourceKeys[from.first + k]; // path numbers are the same in every ticket
    }
    for (size_t k = 0; k < from.Size(); ++k) {
        Payload& value = m_values[to.first + k];
        // The copied offset counts in the source's buffer, so a text is appended to this ticket's
        // own buffer and the offset replaced. The size stays right as copied.
        value = source.m_values[from.first + k];
        if (IsTextType(sourceKeys[from.first + k].Type())) {
            const std::string_view text = source.TextOf(from.first + k);
            value.text.offset = static_cast<uint32_t>(m_text.size());
            m_text.append(text.data(), text.size()).push_back('\0');
        }
    }
    CompactTextIfWasteful();
}

// An empty pattern list means all paths. With replace the ticket ends up with just the copied
// values; without it, copied paths replace theirs as a whole and the other paths stay.
void Ticket::CopyFrom(const Ticket& source, const std::vector<std::string>& patterns, bool replace)
{
    // Copying a ticket onto itself needs its own way, because clearing it first would also empty
    // the source.
    if (&source == this) {
        if (!replace || patterns.empty())
            return;
        // Keeping only the listed paths of oneself.
        auto kept = std::make_shared<Layout>();
        std::vector<Payload> values;
        const std::vector<Key>& keys = Keys();
        for (size_t slot = 0; slot < m_values.size(); ++slot) {
            if (MatchesPathPatterns(TicketPathName(keys[slot].path), patterns)) {
                kept->keys.push_back(keys[slot]);
                values.push_back(m_values[slot]);
            } else {
                ReleaseText(slot);
            }
        }
        for (const uint32_t id : Order()) {
            if (MatchesPathPatterns(TicketPathName(id), patterns))
                kept->order.push_back(id);
        }
        // Replaced only after both loops, since Keys, Order and ReleaseText still read the old
        // layout and payloads there. Slots and paths were taken in sequence, so both lists are
        // still sorted.
        m_layout = std::move(kept);
        m_values = std::move(values);
        if (m_values.empty())
            Clear();
        else
            CompactTextIfWasteful();
        return;
    }
    if (replace)
        Clear();
    if (patterns.empty()) {
        if (m_values.empty()) {
            *this = source;
            return;
        }
        for (const uint32_t id : source.Order())
            CopyRun(source, id);
        return;
    }
    // Each pattern looks up its own paths: the cost follows the paths copied, not the source's size.
    for (const std::string& pattern : patterns) {
        if (pattern.empty() || pattern.back() != '*') {
            const Run run = source.RunOf(pattern);
            if (!run.Empty())
                CopyRun(source, source.Keys()[run.first].path);
            continue;
        }
        // Names with a common prefix lie next to each other in the order, so the walk starts at
        // the prefix and ends at the first name without it. A lone "*" has an empty prefix and
        // copies every path.
        const std::string_view prefix(pattern.data(), pattern.size() - 1);
        for (size_t position = source.OrderLowerBound(prefix);
             position < source.Order().size() && StartsWith(TicketPathName(source.Order()[position]), prefix);
             ++position)
            CopyRun(source, source.Order()[position]);
    }
}

// Requires non-empty parts between single slashes: "a/b" passes, while "", "/a", "a/" and "a//b"
// do not.
bool IsValidTicketPath(std::string_view path)
{
    return !path.empty() && path.front() != '/' && path.back() != '/' && path.find("//") == std::string_view::npos;
}

// A star counts only as the last character, where it matches any ending, the empty one included;
// elsewhere it is an ordinary character. An empty list matches nothing here, whereas CopyFrom
// takes one to mean all paths.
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

// Besides a plain copy only int and double convert into each other. Strings, bytes and pointers
// are handed out just as their own type or when kTypeNone is asked for. On false, out is not
// touched.
bool ConvertElement(const TicketElement& element, int askedType, TicketElement& out)
{
    if (askedType == element.type || askedType == kTypeNone) {
        out = element;
        return true;
    }
    if (askedType == kTypeInt && element.type == kTypeDouble) {
        // Rounds to the nearest whole number, with halves going up: 2.5 gives 3 and -2.5 gives -2.
        // NaN and infinity pass through floor unchanged and are refused by the next check.
        const double rounded = std::floor(element.d + 0.5);
        if (!std::isfinite(rounded))
            return false;
        constexpr double kMax = std::numeric_limits<int32_t>::max();
        constexpr double kMin = std::numeric_limits<int32_t>::min();
        // Clamped before the cast, because casting a double outside the range of int32_t is
        // undefined. 3e9 becomes 2147483647.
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
