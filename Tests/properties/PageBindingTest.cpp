// A page's binding table on fake tickets and fake controls: the load with fallbacks, inverted checks and ranges, the
// show and read back with the user's length unit, the save of the changed controls only (typed as the ticket keeps
// them, handed on where the row says so) and the reset to the factory values.
#include "properties/PageBinding.h"
#include "Platform/Palindo/ComInterface.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace pagebinding;

// The page has a ticket of its own and one of its rows names another. Kind and id both differ, so
// a value read from or written to the wrong ticket is noticed.
constexpr int kPageKind = kTicketKindWorkflow;
constexpr int kPageTicket = 1;
constexpr int kOtherKind = kTicketKindPrinter;
constexpr int kOtherTicket = 2;

// Every id has a row in the page's table. kMissing has no control in EveryControlButTheMissing,
// which stands for a page that was built without it.
enum Control : int { kCheck = 100, kFlipped, kSlider, kSpin, kWidth, kName, kChoice, kMissing, kFolder };

// Tickets by (kind, id, path); every write is recorded with its type and whether it is handed on.
class FakeTickets : public TicketValues {
public:
    // Number and text are both copied, whichever the type uses, so a test can also see that the
    // other half was left empty.
    struct Write {
        int kind;
        int id;
        std::string path;
        TicketType type;
        double number;
        wxString text;
        bool propagate;
    };

    // The path and type are noted before the lookup, so a read that ends in the fallback is
    // counted as well.
    Value Get(int kind, int id, const char* path, TicketType type, const Value& fallback) override
    {
        reads.push_back(path);
        readTypes[path] = type;
        auto found = values.find({ kind, id, path });
        return found == values.end() ? fallback : found->second;
    }
    // Records the write and also keeps the value, so a later Get finds it.
    void Set(int kind, int id, const char* path, TicketType type, const Value& value, bool propagate) override
    {
        writes.push_back({ kind, id, path, type, value.number, value.text, propagate });
        values[{ kind, id, path }] = value;
    }
    // Prepares a ticket value without an entry in writes, which would otherwise disturb the tests
    // that count them.
    void Store(int kind, int id, const std::string& path, const Value& value) { values[{ kind, id, path }] = value; }

    // The key includes the ticket, so the same path in two tickets holds two values.
    std::map<std::tuple<int, int, std::string>, Value> values;
    std::vector<std::string> reads;
    std::map<std::string, TicketType> readTypes;
    std::vector<Write> writes;
};

// Controls by id; a control not listed is missing.
class FakeControls : public ControlValues {
public:
    bool Exists(int control) const override { return shown.count(control) != 0; }
    Value Get(int control, ControlKind kind, const Value& fallback) const override
    {
        auto found = shown.find(control);
        return found == shown.end() ? fallback : found->second;
    }
    // A value for a control that is not shown is dropped. Assigning through shown[control] without
    // the check would create the control.
    void Set(int control, ControlKind kind, const Value& value) override
    {
        if (Exists(control))
            shown[control] = value;
    }

    std::map<int, Value> shown;
};

// A page's members and its table, the way a group holds them.
struct Page {
    bool check = false;
    bool flipped = false;
    int slider = 0;
    int spin = 0;
    double width = 0;
    wxString name;
    int choice = 0;
    int missing = 0;
    wxString folder;

    // The rows hold the addresses of the members above, so a Page must not be copied: the copy's
    // table would still write into the first page. The last argument of a row is the fallback for
    // a value missing in the ticket, and Factory is the separate value for a reset. Page/Check
    // therefore loads as false but is reset to 1, FactoryIsFallback uses one value for both, and
    // Page/Choice has no factory value.
    BindingTable table {
        Check(kCheck, "Page/Check", &check, false).Factory(1).Sets(Effect::UpdateStates),
        Check(kFlipped, "Page/Direction", &flipped, false).Inverted().Propagated().FactoryIsFallback(),
        Slider(kSlider, "Page/Speed", &slider, 0).Range(0, 2, OutOfRange::UseFallback).FactoryIsFallback(),
        IntSpin(kSpin, "Page/Interval", &spin, 30).Range(5, 600, OutOfRange::Clamp).Factory(30),
        DecimalSpin(kWidth, "Page/Width", &width, 100).Length().In(kOtherKind, kOtherTicket).Factory(210),
        Text(kName, "Page/Name", &name, "Spooler").Factory(wxString("Spooler")),
        Selection(kChoice, "Page/Choice", &choice, 1),
        IntSpin(kMissing, "Page/Missing", &missing, 4).Factory(9),
        Text(kFolder, "Page/Folder", &folder, "").Ansi().SavedByGroup(),
    };
};

// Each control gets an empty value: it exists, but shows nothing yet until Show or the test itself
// fills it.
FakeControls EveryControlButTheMissing()
{
    FakeControls controls;
    for (const int id : { kCheck, kFlipped, kSlider, kSpin, kWidth, kName, kChoice, kFolder })
        controls.shown[id] = Value();
    return controls;
}

TEST(PageBindingTest, LoadTakesTheTicketsValuesOrTheFallbacks)
{
    Page page;
    FakeTickets tickets;
    tickets.Store(kPageKind, kPageTicket, "Page/Check", Value::Number(1));
    // The row is inverted, so a stored 0 must arrive in the member as true.
    tickets.Store(kPageKind, kPageTicket, "Page/Direction", Value::Number(0));
    tickets.Store(kPageKind, kPageTicket, "Page/Speed", Value::Number(2));
    // Stored only in the other ticket. Reading the page's own ticket would give the fallback 100
    // instead of 297.
    tickets.Store(kOtherKind, kOtherTicket, "Page/Width", Value::Number(297));
    tickets.Store(kPageKind, kPageTicket, "Page/Name", Value::Text("Desk"));
    tickets.Store(kPageKind, kPageTicket, "Page/Folder", Value::Text("/hot"));
    page.table.Load(tickets, kPageKind, kPageTicket);
    EXPECT_EQ(page.folder, "/hot") << "a row the group saves itself is loaded all the same";
    EXPECT_TRUE(page.check);
    EXPECT_TRUE(page.flipped) << "the ticket keeps the opposite of the check";
    EXPECT_EQ(page.slider, 2);
    EXPECT_DOUBLE_EQ(page.width, 297) << "read from the ticket the row names, not the page's";
    EXPECT_EQ(page.name, "Desk");
    EXPECT_EQ(page.spin, 30) << "missing: the fallback";
    EXPECT_EQ(page.choice, 1);
    // One read for each row, including kMissing: Load knows nothing of the controls and fills the
    // member all the same.
    EXPECT_EQ(tickets.reads.size(), page.table.Rows().size());
    EXPECT_EQ(tickets.readTypes["Page/Folder"], TicketType::AnsiText);
    EXPECT_EQ(tickets.readTypes["Page/Direction"], TicketType::Bool);
    EXPECT_EQ(tickets.readTypes["Page/Width"], TicketType::Double);

    // A missing inverted value: the check shows its fallback (the ticket's opposite).
    Page empty;
    // Set to true beforehand, so the false afterwards must come from Load. The fallback is meant
    // for the member and is not inverted again.
    empty.flipped = true;
    FakeTickets none;
    empty.table.Load(none, kPageKind, kPageTicket);
    EXPECT_FALSE(empty.flipped);
}

// The two ways of handling a bad value are told apart by the rows above the range: 3 for a speed
// of 0 to 2 becomes the fallback 0 and not the bound 2, while 9000 for an interval of 5 to 600
// becomes 600 and not the fallback 30. The bounds themselves are valid.
TEST(PageBindingTest, ValuesOutOfRangeTakeTheFallbackOrTheNearerBound)
{
    struct Case {
        const char* name;
        const char* path;
        double stored;
        // Points to the member of Page that the row fills, so one loop can check both the slider
        // and the spin control.
        int Page::*member;
        int expected;
    };
    const Case cases[] = {
        { "speed in range", "Page/Speed", 1, &Page::slider, 1 },
        { "speed below", "Page/Speed", -1, &Page::slider, 0 },
        { "speed above", "Page/Speed", 3, &Page::slider, 0 },
        { "interval at the low bound", "Page/Interval", 5, &Page::spin, 5 },
        { "interval below", "Page/Interval", 1, &Page::spin, 5 },
        { "interval above", "Page/Interval", 9000, &Page::spin, 600 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new page for each case, so no value is left over from the case before.
        Page page;
        FakeTickets tickets;
        tickets.Store(kPageKind, kPageTicket, c.path, Value::Number(c.stored));
        page.table.Load(tickets, kPageKind, kPageTicket);
        EXPECT_EQ(page.*c.member, c.expected);
    }
}

TEST(PageBindingTest, ShowAndReadBackConvertLengthsToTheShownUnit)
{
    Page page;
    // The member stays in millimetres whatever unit is shown: 254 / 25.4 = 10 inches in the
    // control, and the 5 inches typed below come back as 5 * 25.4 = 127.
    page.width = 254;
    page.flipped = true;
    page.name = "Desk";
    FakeControls controls = EveryControlButTheMissing();
    page.table.Show(controls, kUnitInch);
    EXPECT_NEAR(controls.shown[kWidth].number, 10, 1e-9);
    EXPECT_EQ(controls.shown[kFlipped].number, 1) << "the control shows the member, not the ticket's opposite";
    EXPECT_EQ(controls.shown[kName].text, "Desk");
    EXPECT_FALSE(controls.Exists(kMissing)) << "a missing control is not made";

    controls.shown[kWidth] = Value::Number(5);
    controls.shown[kSlider] = Value::Number(2);
    controls.shown[kName] = Value::Text("Shelf");
    // An unlikely value that is neither the fallback 4 nor the factory value 9, so any write to
    // the member would show.
    page.missing = 77;
    page.table.ReadBack(controls, kUnitInch);
    EXPECT_NEAR(page.width, 127, 1e-9);
    EXPECT_EQ(page.slider, 2);
    EXPECT_EQ(page.name, "Shelf");
    EXPECT_EQ(page.missing, 77) << "a missing control leaves its member";

    // In millimetres nothing is converted.
    page.table.Show(controls, kUnitMillimetre);
    EXPECT_NEAR(controls.shown[kWidth].number, 127, 1e-9);
}

TEST(PageBindingTest, SaveWritesOnlyTheChangedControlsAsTheTicketKeepsThem)
{
    Page page;
    page.flipped = true;
    page.spin = 45;
    page.width = 12.5;
    page.name = "Desk";
    FakeTickets tickets;
    // The folder's control changed too, but the group writes it itself.
    const std::set<int> changed { kFlipped, kSpin, kWidth, kName, kFolder };
    // Save takes the values from the members, not from the controls, so a caller has to read the
    // controls back first. The function passed in tells which controls changed.
    page.table.Save(tickets, kPageKind, kPageTicket, [&](int id) { return changed.count(id) != 0; });
    // The loop below indexes the writes, so a wrong count must end the test here.
    ASSERT_EQ(tickets.writes.size(), 4u);
    struct Expected {
        int kind;
        int id;
        const char* path;
        TicketType type;
        double number;
        const char* text;
        bool propagate;
    };
    // The writes come in the order of the table's rows. Direction is written as 0 because the
    // member is true and the row inverted, and it alone is handed on. The width is saved in
    // millimetres to the ticket its row names, and Save is given no unit at all.
    const Expected expected[] = {
        { kPageKind, kPageTicket, "Page/Direction", TicketType::Bool, 0, "", true },
        { kPageKind, kPageTicket, "Page/Interval", TicketType::Int, 45, "", false },
        { kOtherKind, kOtherTicket, "Page/Width", TicketType::Double, 12.5, "", false },
        { kPageKind, kPageTicket, "Page/Name", TicketType::Text, 0, "Desk", false },
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].path);
        const FakeTickets::Write& w = tickets.writes[i];
        EXPECT_EQ(w.kind, expected[i].kind);
        EXPECT_EQ(w.id, expected[i].id);
        EXPECT_EQ(w.path, expected[i].path);
        EXPECT_EQ(w.type, expected[i].type);
        EXPECT_EQ(w.number, expected[i].number);
        EXPECT_EQ(w.text, expected[i].text);
        EXPECT_EQ(w.propagate, expected[i].propagate);
    }

    // Nothing changed: nothing written.
    FakeTickets untouched;
    page.table.Save(untouched, kPageKind, kPageTicket, [](int) { return false; });
    EXPECT_TRUE(untouched.writes.empty());
}

TEST(PageBindingTest, ResetGivesEachControlItsFactoryValueAndMarksOnlyThoseThatChanged)
{
    // Reset works on the controls and reports each change through the callback, so the page can
    // treat it like a change made by the user. The direction and the interval already show their
    // factory values and must not be reported.
    Page page;
    FakeControls controls = EveryControlButTheMissing();
    controls.shown[kCheck] = Value::Number(0);
    controls.shown[kFlipped] = Value::Number(0);
    controls.shown[kSlider] = Value::Number(2);
    controls.shown[kSpin] = Value::Number(30);
    // 210 mm in inches, off by less than the decimals' tolerance: already the factory value.
    controls.shown[kWidth] = Value::Number(210 / 25.4 + 1e-12);
    controls.shown[kName] = Value::Text("Other");
    controls.shown[kChoice] = Value::Number(3);
    std::vector<int> marked;
    page.table.Reset(controls, kUnitInch, [&](int id) { marked.push_back(id); });
    // The marks follow the order of the rows. kMissing has the factory value 9 but no control, so
    // it is neither marked nor made.
    EXPECT_EQ(marked, (std::vector<int> { kCheck, kSlider, kName }));
    EXPECT_EQ(controls.shown[kCheck].number, 1);
    EXPECT_EQ(controls.shown[kSlider].number, 0);
    EXPECT_EQ(controls.shown[kName].text, "Spooler");
    EXPECT_EQ(controls.shown[kChoice].number, 3) << "a row without a factory value is left alone";
    EXPECT_FALSE(controls.Exists(kMissing));

    // The same in millimetres: the width shown in inches is far from 210 and is set.
    marked.clear();
    // The other controls hold their factory values since the first reset, so the width is the only
    // one left to be marked.
    controls.shown[kWidth] = Value::Number(8);
    page.table.Reset(controls, kUnitMillimetre, [&](int id) { marked.push_back(id); });
    EXPECT_EQ(marked, std::vector<int> { kWidth });
    EXPECT_DOUBLE_EQ(controls.shown[kWidth].number, 210);
}

TEST(PageBindingTest, FindAndEffects)
{
    Page page;
    // Must hold before the next line reads the row through the pointer.
    ASSERT_NE(page.table.Find(kSpin), nullptr);
    EXPECT_STREQ(page.table.Find(kSpin)->path, "Page/Interval");
    EXPECT_EQ(page.table.Find(999), nullptr);
    EXPECT_EQ(page.table.EffectOf(kCheck), Effect::UpdateStates);
    EXPECT_EQ(page.table.EffectOf(kSlider), Effect::None);
    // An id without a row has no effect, so a page may ask for any control's id without looking it
    // up first.
    EXPECT_EQ(page.table.EffectOf(999), Effect::None);
    EXPECT_TRUE(BindingTable().IsEmpty());
}

} // namespace
