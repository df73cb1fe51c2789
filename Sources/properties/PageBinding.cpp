/*
 * Moves settings between tickets, member variables and page controls, driven by a table of rows
 * that ties the three together. Load fills the members from a ticket and Show puts them on the
 * controls; ReadBack takes the controls into the members and Save writes the modified ones out, so
 * ReadBack has to run before Save. Reset changes controls alone and marks them modified, leaving
 * the rest to those two steps. Members keep lengths in millimetres and checks as shown; conversion
 * to the display unit or the ticket's sense happens on the way.
 */
#include "properties/PageBinding.h"

#include "core/ComGUIManager.h"
#include "properties/GroupHelpers.h"
#include "properties/clPropertyBase.h"

#include <algorithm>
#include <cmath>

namespace pagebinding {

namespace {

// A decimal shown after a unit conversion that lies this close to the factory value is the factory value already.
constexpr double kSameDecimal = 1e-9;

// The row keeps a pointer to the caller's variable, which must outlive its use in a table. Range,
// unit, inversion and the other fields are left at Row's own defaults.
Row MakeRow(int control, ControlKind kind, const char* path, Row::Member member, TicketType type, const Value& fallback)
{
    Row row;
    row.control = control;
    row.kind = kind;
    row.path = path;
    row.member = member;
    row.ticketType = type;
    row.fallback = fallback;
    return row;
}

// The member's value as the table passes values on (a check's as the control shows it, not as the ticket keeps it).
Value MemberValue(const Row& row)
{
    if (auto* const* text = std::get_if<wxString*>(&row.member))
        return Value::Text(**text);
    if (auto* const* flag = std::get_if<bool*>(&row.member))
        return Value::Number(**flag ? 1 : 0);
    if (auto* const* whole = std::get_if<int*>(&row.member))
        return Value::Number(**whole);
    return Value::Number(*std::get<double*>(row.member));
}

void SetMember(const Row& row, const Value& value)
{
    if (auto* const* text = std::get_if<wxString*>(&row.member))
        **text = value.text;
    else if (auto* const* flag = std::get_if<bool*>(&row.member))
        **flag = value.number != 0;
    else if (auto* const* whole = std::get_if<int*>(&row.member))
        **whole = static_cast<int>(value.number);
    else
        *std::get<double*>(row.member) = value.number;
}

bool IsText(const Row& row)
{
    return std::holds_alternative<wxString*>(row.member);
}

// The value a check's ticket keeps for what the check shows, and the other way round: the same for any other row.
Value Flipped(const Row& row, const Value& value)
{
    if (!row.inverted)
        return value;
    // Swapping 0 and 1 undoes itself, so the same call serves reading and writing; a nonzero
    // number counts as 1.
    return Value::Number(value.number != 0 ? 0 : 1);
}

Value InRange(const Row& row, const Value& value)
{
    if (!row.hasRange || IsText(row))
        return value;
    if (value.number >= row.minimum && value.number <= row.maximum)
        return value;
    // With limits 1 to 10, a stored 25 becomes the fallback here, or 10 by the clamp below. The
    // fallback itself is not checked against the limits.
    if (row.outOfRange == OutOfRange::UseFallback)
        return row.fallback;
    return Value::Number(std::min(std::max(value.number, row.minimum), row.maximum));
}

Value ToShown(const Row& row, const Value& value, LengthUnit shown)
{
    // A length is converted as a number, so a text row must not carry Unit::Length: its text would
    // be lost.
    if (row.unit != Unit::Length)
        return value;
    return Value::Number(ConvertLength(value.number, kUnitMillimetre, shown));
}

Value FromShown(const Row& row, const Value& value, LengthUnit shown)
{
    if (row.unit != Unit::Length)
        return value;
    return Value::Number(ConvertToMm(value.number, shown));
}

bool ShowsValue(const Row& row, const Value& shown, const Value& wanted)
{
    if (IsText(row))
        return shown.text == wanted.text;
    // A converted factory value may differ in the last bits; without the tolerance Reset would
    // mark a control modified that already shows the factory value.
    if (row.kind == ControlKind::DecimalSpin)
        return std::fabs(shown.number - wanted.number) <= kSameDecimal;
    return shown.number == wanted.number;
}

} // namespace

// The builders from here on fix which member type and ticket type go with a control kind. The
// fallback of a check is meant as the control shows it, even when the row is inverted.
Row Check(int control, const char* path, bool* member, bool fallback)
{
    return MakeRow(control, ControlKind::Check, path, member, TicketType::Bool, Value::Number(fallback ? 1 : 0));
}

Row Slider(int control, const char* path, int* member, int fallback)
{
    return MakeRow(control, ControlKind::Slider, path, member, TicketType::Int, Value::Number(fallback));
}

Row IntSpin(int control, const char* path, int* member, int fallback)
{
    return MakeRow(control, ControlKind::IntSpin, path, member, TicketType::Int, Value::Number(fallback));
}

Row DecimalSpin(int control, const char* path, double* member, double fallback)
{
    return MakeRow(control, ControlKind::DecimalSpin, path, member, TicketType::Double, Value::Number(fallback));
}

Row Text(int control, const char* path, wxString* member, const wxString& fallback)
{
    return MakeRow(control, ControlKind::Text, path, member, TicketType::Text, Value::Text(fallback));
}

Row Selection(int control, const char* path, int* member, int fallback)
{
    // Stores the position in the list, so reordering the items changes what a stored number means.
    return MakeRow(control, ControlKind::Selection, path, member, TicketType::Int, Value::Number(fallback));
}

Row ChoiceData(int control, const char* path, int* member, int fallback)
{
    // Stores the integer attached to the chosen item, which stays valid when items are reordered.
    return MakeRow(control, ControlKind::ChoiceData, path, member, TicketType::Int, Value::Number(fallback));
}

BindingTable::BindingTable(std::initializer_list<Row> rows)
    : m_rows(rows)
{
}

const Row* BindingTable::Find(int control) const
{
    auto found
        = std::find_if(m_rows.begin(), m_rows.end(), [control](const Row& row) { return row.control == control; });
    // Points into the table's own rows, so it must not outlive the table; with two rows for a
    // control the first one counts.
    return found == m_rows.end() ? nullptr : &*found;
}

Effect BindingTable::EffectOf(int control) const
{
    const Row* row = Find(control);
    return row ? row->effect : Effect::None;
}

void BindingTable::Load(TicketValues& tickets, int kind, int id) const
{
    for (const Row& row : m_rows) {
        // A row may name its own ticket; a negative kind or id means the caller's, and the two are
        // decided separately.
        const int rowKind = row.ticketKind >= 0 ? row.ticketKind : kind;
        const int rowId = row.ticketId >= 0 ? row.ticketId : id;
        // The fallback is kept as shown, so it is flipped into the ticket's sense for Get: an
        // inverted check with fallback 1 passes 0, and a returned 0 becomes 1 again. The range
        // comes last, on the value as the member holds it, so the limits of a length are in
        // millimetres.
        const Value stored = tickets.Get(rowKind, rowId, row.path, row.ticketType, Flipped(row, row.fallback));
        SetMember(row, InRange(row, Flipped(row, stored)));
    }
}

void BindingTable::Show(ControlValues& controls, LengthUnit shown) const
{
    for (const Row& row : m_rows)
        controls.Set(row.control, row.kind, ToShown(row, MemberValue(row), shown));
}

void BindingTable::ReadBack(const ControlValues& controls, LengthUnit shown) const
{
    for (const Row& row : m_rows) {
        // A control that is not on the page leaves its member as it was loaded.
        if (!controls.Exists(row.control))
            continue;
        // The fallback goes through the same conversion as a reading, so it must be in the shown
        // unit; plain millimetres would be converted once too often.
        const Value current = ToShown(row, MemberValue(row), shown);
        SetMember(row, FromShown(row, controls.Get(row.control, row.kind, current), shown));
    }
}

void BindingTable::Save(TicketValues& tickets, int kind, int id, const std::function<bool(int)>& isModified) const
{
    for (const Row& row : m_rows) {
        // Unmodified rows are skipped, so a value that Load clamped or replaced by a fallback does
        // not reach the ticket by itself. Rows marked savedByGroup are left to other code.
        if (row.savedByGroup || !isModified(row.control))
            continue;
        const int rowKind = row.ticketKind >= 0 ? row.ticketKind : kind;
        const int rowId = row.ticketId >= 0 ? row.ticketId : id;
        tickets.Set(rowKind, rowId, row.path, row.ticketType, Flipped(row, MemberValue(row)), row.propagate);
    }
}

void BindingTable::Reset(ControlValues& controls, LengthUnit shown, const std::function<void(int)>& markModified) const
{
    for (const Row& row : m_rows) {
        if (!row.hasFactory || !controls.Exists(row.control))
            continue;
        // The factory value is in the member's terms: a length in millimetres, a check as shown.
        const Value wanted = ToShown(row, row.factory, shown);
        if (ShowsValue(row, controls.Get(row.control, row.kind, wanted), wanted))
            continue;
        // The member still holds the old value after this; ReadBack brings the new one in.
        controls.Set(row.control, row.kind, wanted);
        markModified(row.control);
    }
}

Value TicketAccessValues::Get(int kind, int id, const char* path, TicketType type, const Value& fallback)
{
    switch (type) {
    case TicketType::Bool:
        return Value::Number(m_access.GetTicketBool(kind, id, path, fallback.number != 0) ? 1 : 0);
    case TicketType::Int:
        return Value::Number(m_access.GetTicketInt(kind, id, path, static_cast<int>(fallback.number)));
    case TicketType::Double:
        return Value::Number(m_access.GetTicketDouble(kind, id, path, fallback.number));
    case TicketType::Text:
        return Value::Text(m_access.GetTicketString(kind, id, path, fallback.text));
    // Text and AnsiText differ in reading alone; Set writes both by the same call.
    case TicketType::AnsiText:
        return Value::Text(m_access.GetTicketStringAnsi(kind, id, path, fallback.text));
    }
    return fallback;
}

void TicketAccessValues::Set(int kind, int id, const char* path, TicketType type, const Value& value, bool propagate)
{
    const int spread = propagate ? 1 : 0;
    switch (type) {
    case TicketType::Bool:
        m_access.SetTicketBool(kind, id, path, value.number != 0, -1, spread);
        return;
    case TicketType::Int:
        m_access.SetTicketInt(kind, id, path, static_cast<int>(value.number), -1, spread);
        return;
    case TicketType::Double:
        m_access.SetTicketDouble(kind, id, path, value.number, -1, spread);
        return;
    case TicketType::Text:
    case TicketType::AnsiText:
        m_access.SetTicketString(kind, id, path, value.text, -1, spread);
        return;
    }
}

bool PageControlValues::Exists(int control) const
{
    return clPropertyBase::ControlExists(m_page, control);
}

Value PageControlValues::Get(int control, ControlKind kind, const Value& fallback) const
{
    const int whole = static_cast<int>(fallback.number);
    switch (kind) {
    case ControlKind::Check:
        return Value::Number(clPropertyBase::GetCheck(m_page, control, fallback.number != 0) ? 1 : 0);
    case ControlKind::Slider:
        return Value::Number(clPropertyBase::GetSliderValue(m_page, control, whole));
    case ControlKind::IntSpin:
        return Value::Number(clPropertyBase::GetIntValue(m_page, control, whole));
    case ControlKind::DecimalSpin:
        return Value::Number(clPropertyBase::GetDoubleValue(m_page, control, fallback.number));
    case ControlKind::Text:
        return Value::Text(clPropertyBase::GetTextValue(m_page, control, fallback.text));
    case ControlKind::Selection:
        return Value::Number(clPropertyBase::GetSelection(m_page, control, whole));
    case ControlKind::ChoiceData:
        // The items carry integers packed into pointers, so the fallback is packed likewise and
        // the answer unpacked: 7 travels as the pointer value 7.
        return Value::Number(propertygroup::DataValue(
            clPropertyBase::GetSelectedClientData(m_page, control, propertygroup::Data(whole))));
    }
    return fallback;
}

void PageControlValues::Set(int control, ControlKind kind, const Value& value)
{
    const int whole = static_cast<int>(value.number);
    switch (kind) {
    case ControlKind::Check:
        clPropertyBase::SetCheck(m_page, control, value.number != 0);
        return;
    case ControlKind::Slider:
        clPropertyBase::SetSliderValue(m_page, control, whole);
        return;
    case ControlKind::IntSpin:
        clPropertyBase::SetIntValue(m_page, control, whole);
        return;
    case ControlKind::DecimalSpin:
        clPropertyBase::SetDoubleValue(m_page, control, value.number);
        return;
    case ControlKind::Text:
        clPropertyBase::SetTextValue(m_page, control, value.text);
        return;
    case ControlKind::Selection:
        clPropertyBase::SetSelection(m_page, control, whole);
        return;
    case ControlKind::ChoiceData:
        // Hands over the integer packed as in Get, so both directions agree on how items are
        // keyed.
        clPropertyBase::SelectClientData(m_page, control, propertygroup::Data(whole));
        return;
    }
}

} // namespace pagebinding
