// A page's plain controls described once: one row per control names the control, where its value lives in a ticket,
// the group's member that holds it, its value when the ticket lacks it, its range, its unit, its factory value and
// what a change sets off. The table then does a group's load (ticket to members), show (members to controls), read
// back (controls to members), save (changed controls' members to the ticket) and reset (controls to their factory
// values); a group keeps code only for what no row can say.
//
// The table talks to the ticket and to the page through two small interfaces, so that it is tested on fakes; the
// adapters over the ticket access and over a page's window are below.
#pragma once

#include "core/Units.h"

#include <wx/string.h>

#include <functional>
#include <initializer_list>
#include <variant>
#include <vector>

class ComGUIManager;
class wxWindow;

namespace pagebinding {

// What a control shows and a ticket keeps: a number (a check's 0 or 1, a slider's or spin control's value, a
// choice's index) or a text.
struct Value {
    double number = 0;
    wxString text;

    static Value Number(double number) { return Value { number, wxString() }; }
    static Value Text(const wxString& text) { return Value { 0, text }; }
};

// Selection: a choice's index is the value. ChoiceData: the value is the number its chosen entry carries; a choice
// with nothing chosen shows no value: reading it leaves the member as it is, and a reset leaves it alone.
enum class ControlKind { Check, Slider, IntSpin, DecimalSpin, Text, Selection, ChoiceData };
enum class TicketType { Bool, Int, Double, Text, AnsiText };
// Length: the ticket keeps millimetres, the control shows the user's unit.
enum class Unit { None, Length };
// A ticket value outside the row's range: taken as the row's fallback, or brought to the nearer bound.
enum class OutOfRange { UseFallback, Clamp };
// What a user's change of the control sets off besides marking it changed.
enum class Effect { None, UpdateStates };

// The tickets as the table reads and writes them: the ticket access in the program, a fake in tests.
class TicketValues {
public:
    virtual ~TicketValues() = default;
    virtual Value Get(int kind, int id, const char* path, TicketType type, const Value& fallback) = 0;
    // propagate: the server hands the value on to the tickets made from this one.
    virtual void Set(int kind, int id, const char* path, TicketType type, const Value& value, bool propagate) = 0;
};

// A page's controls as the table reads and sets them, by control id.
class ControlValues {
public:
    virtual ~ControlValues() = default;
    virtual bool Exists(int control) const = 0;
    // The fallback when the control is missing.
    virtual Value Get(int control, ControlKind kind, const Value& fallback) const = 0;
    virtual void Set(int control, ControlKind kind, const Value& value) = 0;
};

// One control: made by the functions below and completed by the modifiers, e.g.
// Check(Id::Bidirectional, "Output/Prn/Specific/PrintDirection", &m_bBidirectional, false).Inverted().Propagated().
struct Row {
    using Member = std::variant<bool*, int*, double*, wxString*>;

    int control = -1;
    ControlKind kind = ControlKind::Check;
    const char* path = nullptr;
    Member member;
    TicketType ticketType = TicketType::Bool;
    // The member's value when the ticket lacks the path (or holds a value out of range).
    Value fallback;
    // -1: the page's ticket kind and id.
    int ticketKind = -1;
    int ticketId = -1;
    // The ticket keeps the opposite of a check's value.
    bool inverted = false;
    bool propagate = false;
    bool hasRange = false;
    double minimum = 0;
    double maximum = 0;
    OutOfRange outOfRange = OutOfRange::UseFallback;
    Unit unit = Unit::None;
    bool hasFactory = false;
    // The value the control shows after a reset (in the ticket's unit).
    Value factory;
    Effect effect = Effect::None;
    // The group writes the value itself (its write goes together with another control's): the table loads, shows,
    // reads back and resets it, but does not save it.
    bool savedByGroup = false;

    Row& Inverted()
    {
        inverted = true;
        return *this;
    }
    Row& Propagated()
    {
        propagate = true;
        return *this;
    }
    Row& Range(double low, double high, OutOfRange policy)
    {
        hasRange = true;
        minimum = low;
        maximum = high;
        outOfRange = policy;
        return *this;
    }
    Row& Length()
    {
        unit = Unit::Length;
        return *this;
    }
    Row& Factory(const Value& value)
    {
        hasFactory = true;
        factory = value;
        return *this;
    }
    Row& Factory(double number) { return Factory(Value::Number(number)); }
    Row& Factory(const wxString& text) { return Factory(Value::Text(text)); }
    // The fallback is the factory value too.
    Row& FactoryIsFallback() { return Factory(fallback); }
    Row& Sets(Effect what)
    {
        effect = what;
        return *this;
    }
    Row& In(int otherKind, int otherId)
    {
        ticketKind = otherKind;
        ticketId = otherId;
        return *this;
    }
    Row& SavedByGroup()
    {
        savedByGroup = true;
        return *this;
    }
    // The ticket keeps the text in the system's code page (folder paths).
    Row& Ansi()
    {
        ticketType = TicketType::AnsiText;
        return *this;
    }
};

Row Check(int control, const char* path, bool* member, bool fallback);
Row Slider(int control, const char* path, int* member, int fallback);
Row IntSpin(int control, const char* path, int* member, int fallback);
Row DecimalSpin(int control, const char* path, double* member, double fallback);
Row Text(int control, const char* path, wxString* member, const wxString& fallback);
// A choice whose index is the ticket's number.
Row Selection(int control, const char* path, int* member, int fallback);
// A choice whose entries carry the ticket's numbers.
Row ChoiceData(int control, const char* path, int* member, int fallback);

class BindingTable {
public:
    BindingTable() = default;
    BindingTable(std::initializer_list<Row> rows);

    bool IsEmpty() const { return m_rows.empty(); }
    const std::vector<Row>& Rows() const { return m_rows; } // test seam: what a test compares reads with
    const Row* Find(int control) const;
    Effect EffectOf(int control) const;

    // Ticket to members; kind and id are the page's ticket, for the rows that name none.
    void Load(TicketValues& tickets, int kind, int id) const;
    // Members to controls, lengths in the shown unit.
    void Show(ControlValues& controls, LengthUnit shown) const;
    // Controls to members; a missing control leaves its member as it is.
    void ReadBack(const ControlValues& controls, LengthUnit shown) const;
    // The members of the rows whose control changed into the ticket (but those the group saves itself).
    void Save(TicketValues& tickets, int kind, int id, const std::function<bool(int)>& isModified) const;
    // Every row with a factory value whose control shows another gets it, and is reported changed.
    void Reset(ControlValues& controls, LengthUnit shown, const std::function<void(int)>& markModified) const;

private:
    std::vector<Row> m_rows;
};

// The ticket access as the table's tickets.
class TicketAccessValues : public TicketValues {
public:
    explicit TicketAccessValues(ComGUIManager& access)
        : m_access(access)
    {
    }
    Value Get(int kind, int id, const char* path, TicketType type, const Value& fallback) override;
    void Set(int kind, int id, const char* path, TicketType type, const Value& value, bool propagate) override;

private:
    ComGUIManager& m_access;
};

// The controls under a page window, through the property groups' control helpers.
class PageControlValues : public ControlValues {
public:
    explicit PageControlValues(wxWindow* page)
        : m_page(page)
    {
    }
    bool Exists(int control) const override;
    Value Get(int control, ControlKind kind, const Value& fallback) const override;
    void Set(int control, ControlKind kind, const Value& value) override;

private:
    wxWindow* m_page;
};

} // namespace pagebinding
