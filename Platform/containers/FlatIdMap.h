// A map from integer ids to small values kept in one array: a look-up reads one slot (probed linearly from the
// id's hash), where a chained hash map reads a bucket and then a node elsewhere in memory. Thousands of ids looked
// up at random (a burst of notifications of jobs) then cost one miss of the cache each instead of two.
// The array is kept at most half full and grows by doubling; an erase moves the entries after it back, so no
// look-up ever walks over a dead slot.
// Header only, below both the client and the stand-in server, which both keep their id tables in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

template <typename Key, typename Value> class FlatIdMap {
    static_assert(std::is_integral_v<Key>, "ids are integers");

public:
    // The value of the id, or null when the id has none. Valid until the next Set or Erase.
    Value* Find(Key id)
    {
        const size_t at = Locate(id);
        return at == kNone ? nullptr : &m_slots[at].value;
    }
    const Value* Find(Key id) const
    {
        const size_t at = Locate(id);
        return at == kNone ? nullptr : &m_slots[at].value;
    }
    bool Contains(Key id) const { return Locate(id) != kNone; }
    // Starts bringing the id's home slot into the cache for a look-up soon after; reads nothing.
    void Prefetch(Key id) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[Home(id)]);
    }

    // The id's value becomes value (added when the id had none).
    void Set(Key id, const Value& value)
    {
        if ((m_size + 1) * 2 > m_slots.size())
            Grow();
        size_t at = Home(id);
        while (m_slots[at].used && m_slots[at].id != id)
            at = Next(at);
        if (!m_slots[at].used)
            ++m_size;
        m_slots[at] = Slot { id, true, value };
    }

    // False when the id had no value.
    bool Erase(Key id)
    {
        size_t hole = Locate(id);
        if (hole == kNone)
            return false;
        // An entry after the hole moves into it unless its home lies after the hole (between the hole and the
        // entry), where a look-up of it starts past the hole anyway.
        for (size_t at = Next(hole); m_slots[at].used; at = Next(at)) {
            const size_t home = Home(m_slots[at].id);
            if (((at - home) & Mask()) < ((at - hole) & Mask()))
                continue;
            m_slots[hole] = m_slots[at];
            hole = at;
        }
        m_slots[hole] = Slot {};
        --m_size;
        return true;
    }

    // Room for count ids without growing on the way: a list filled with thousands of rows at once would
    // otherwise move every entry again at each doubling.
    void Reserve(size_t count)
    {
        size_t capacity = m_slots.empty() ? kFirstCapacity : m_slots.size();
        while (count * 2 > capacity)
            capacity *= 2;
        if (capacity > m_slots.size())
            Rehash(capacity);
    }

    void Clear()
    {
        m_slots.clear();
        m_size = 0;
    }

    size_t Size() const { return m_size; }

private:
    static constexpr size_t kNone = SIZE_MAX;
    static constexpr size_t kFirstCapacity = 64;

    struct Slot {
        Key id {};
        bool used = false;
        Value value {};
    };

    size_t Mask() const { return m_slots.size() - 1; }
    size_t Next(size_t at) const { return (at + 1) & Mask(); }
    // Ids often come in runs (tickets are numbered): a multiplicative hash spreads them over the whole array.
    size_t Home(Key id) const
    {
        const uint64_t mixed = static_cast<uint64_t>(id) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(mixed >> 32) & Mask();
    }

    size_t Locate(Key id) const
    {
        if (m_slots.empty())
            return kNone;
        for (size_t at = Home(id);; at = Next(at)) {
            const Slot& slot = m_slots[at];
            if (!slot.used)
                return kNone;
            if (slot.id == id)
                return at;
        }
    }

    void Grow() { Rehash(m_slots.empty() ? kFirstCapacity : m_slots.size() * 2); }

    void Rehash(size_t capacity)
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.resize(capacity);
        m_size = 0;
        for (const Slot& slot : old) {
            if (slot.used)
                Set(slot.id, slot.value);
        }
    }

    std::vector<Slot> m_slots; // a power of two in size, or empty
    size_t m_size = 0;
};
