// Several values of one ticket read in one call into the communication library, instead of one call and
// one look-up of the ticket per value. Each value comes back as the single read of it would give it (the
// same conversions, the caller's fallback when it is missing), so a batch can replace a run of
// GetTicketInt/GetTicketString calls without changing what the caller sees.
#pragma once

#include "Platform/Palindo/ComInterface.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class TicketReadBatch {
public:
    using Slot = size_t;

    // The paths must outlive the batch (string literals).
    Slot AddInt(const char* path);
    Slot AddDouble(const char* path);
    // A text as GetTicketString reads it (UTF-8).
    Slot AddText(const char* path);
    // A text as GetTicketStringAnsi reads it.
    Slot AddAnsiText(const char* path);
    // The number of elements, as GetTicketArrayCount reads it.
    Slot AddCount(const char* path);

    bool Has(Slot slot) const { return slot < m_values.size() && m_values[slot].found; }
    int Int(Slot slot, int fallback) const;
    bool Bool(Slot slot, bool fallback) const;
    double Double(Slot slot, double fallback) const;
    wxString Text(Slot slot, const wxString& fallback) const;
    // 0 when the value is missing.
    int Count(Slot slot) const;

    // For the communication manager: the list handed to the library (ends with a null path) and the
    // step that takes one delivered value over. A text is converted at once, since the library's text
    // pointers last only until the next call into it.
    TicketValueDescriptor* PrepareDescriptors();
    void Take(size_t position);
    size_t Size() const { return m_values.size(); }

private:
    enum class Kind : uint8_t { Int, Double, Text, AnsiText, Count };
    struct Value {
        const char* path = nullptr;
        Kind kind = Kind::Int;
        bool found = false;
        int32_t number = 0;
        double real = 0.0;
        const char* bytes = nullptr;
        wxString text;
    };

    Slot Add(const char* path, Kind kind);

    std::vector<Value> m_values;
    std::vector<TicketValueDescriptor> m_descriptors;
};
