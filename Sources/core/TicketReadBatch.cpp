/*
 * Reads several values of one ticket through a single descriptor array. The Add functions queue
 * paths and hand out slots, PrepareDescriptors builds an array whose value pointers aim into the
 * queued entries, Take accepts each delivered value, and the typed getters then read by slot.
 * Slot, descriptor position and queue index are the same number, so entries are never reordered.
 * Queue everything before PrepareDescriptors: a later Add may move the entries and leave the
 * descriptors pointing at old memory.
 */
#include "core/TicketReadBatch.h"

#include "core/TicketText.h"

TicketReadBatch::Slot TicketReadBatch::Add(const char* path, Kind kind)
{
    Value value;
    value.path = path;
    value.kind = kind;
    m_values.push_back(value);
    return m_values.size() - 1;
}

TicketReadBatch::Slot TicketReadBatch::AddInt(const char* path)
{
    return Add(path, Kind::Int);
}

TicketReadBatch::Slot TicketReadBatch::AddDouble(const char* path)
{
    return Add(path, Kind::Double);
}

TicketReadBatch::Slot TicketReadBatch::AddText(const char* path)
{
    return Add(path, Kind::Text);
}

TicketReadBatch::Slot TicketReadBatch::AddAnsiText(const char* path)
{
    return Add(path, Kind::AnsiText);
}

TicketReadBatch::Slot TicketReadBatch::AddCount(const char* path)
{
    return Add(path, Kind::Count);
}

// Resets the result state of each entry, so the same batch can be read again. A number from an
// earlier read may stay in place, but the getters hide it while found is false.
TicketValueDescriptor* TicketReadBatch::PrepareDescriptors()
{
    m_descriptors.assign(m_values.size() + 1, TicketValueDescriptor {});
    for (size_t i = 0; i < m_values.size(); ++i) {
        Value& value = m_values[i];
        value.found = false;
        value.bytes = nullptr;
        value.text.clear();
        TicketValueDescriptor& d = m_descriptors[i];
        d.path = value.path;
        d.index = -1;
        d.status = 0;
        switch (value.kind) {
        case Kind::Int:
            d.type = kTicketValueTypeInt;
            d.value = &value.number;
            break;
        case Kind::Count:
            d.type = kTicketValueTypeCount;
            d.value = &value.number;
            break;
        case Kind::Double:
            d.type = kTicketValueTypeDouble;
            d.value = &value.real;
            break;
        case Kind::Text:
        case Kind::AnsiText:
            d.type = kTicketValueTypeString;
            d.value = &value.bytes;
            break;
        }
    }
    return m_descriptors.data();
}

// Any status other than 0 counts as delivered. A text delivered with a null pointer is therefore
// found and empty, and the getter returns that empty text, not the fallback.
void TicketReadBatch::Take(size_t position)
{
    if (position >= m_values.size() || position >= m_descriptors.size())
        return;
    Value& value = m_values[position];
    value.found = m_descriptors[position].status != 0;
    if (!value.found)
        return;
    if (value.kind == Kind::Text)
        value.text = TicketTextFromBytes(value.bytes);
    else if (value.kind == Kind::AnsiText)
        value.text = TicketTextFromBytes(AnsiToUtf8(value.bytes).c_str());
    // Dropped so that no pointer into the library's memory stays behind after the conversion.
    value.bytes = nullptr;
}

int TicketReadBatch::Int(Slot slot, int fallback) const
{
    return Has(slot) ? m_values[slot].number : fallback;
}

// Reads the same number field as Int and Count, so a flag is queued with AddInt.
bool TicketReadBatch::Bool(Slot slot, bool fallback) const
{
    return Has(slot) ? m_values[slot].number != 0 : fallback;
}

double TicketReadBatch::Double(Slot slot, double fallback) const
{
    return Has(slot) ? m_values[slot].real : fallback;
}

wxString TicketReadBatch::Text(Slot slot, const wxString& fallback) const
{
    return Has(slot) ? m_values[slot].text : fallback;
}

int TicketReadBatch::Count(Slot slot) const
{
    return Has(slot) ? m_values[slot].number : 0;
}
