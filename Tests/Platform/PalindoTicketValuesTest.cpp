// The stand-in's ticket values as it keeps them: every write and removal checked against a plain model of the
// values, every kind of element, many tickets sharing their paths, and a store written out and read back.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/TicketFile.h"
#include "Platform/Palindo/TicketStore.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <thread>

using namespace Palindo;

namespace {

// The values as a plain map: path -> index -> element, which is what the ticket must behave like.
using Model = std::map<std::string, std::map<int, TicketElement>>;

// Set at a negative index replaces the whole value: earlier elements go and the new one lands at
// 0. With elements at 1 and 3, a write at -1 leaves just index 0, while a write at 2 leaves 1, 2
// and 3.
void ModelSet(Model& model, const std::string& path, int index, const TicketElement& element)
{
    if (index < 0)
        model[path].clear();
    model[path][index < 0 ? 0 : index] = element;
}

// A negative index drops the path with its elements, any other index just that element. A path
// whose last element goes is dropped too, so no path in the model stays with an empty inner map.
// ExpectSameAsModel relies on this when it takes rbegin() of a path it has found.
void ModelRemove(Model& model, const std::string& path, int index)
{
    const auto found = model.find(path);
    if (found == model.end())
        return;
    if (index < 0)
        model.erase(found);
    else
        found->second.erase(index);
    if (found != model.end() && index >= 0 && found->second.empty())
        model.erase(found);
}

// Every element in the order Enumerate gives, as "path#index=value" lines.
std::vector<std::string> Listing(const Ticket& ticket)
{
    std::vector<std::string> lines;
    ticket.Enumerate([&](const std::string& path, const TicketElement& e, int index) {
        lines.push_back(path + "#" + std::to_string(index) + "=" + std::to_string(e.type) + ":"
            + std::to_string(e.i) + ":" + std::to_string(e.d) + ":" + e.text);
        // Returning true keeps the enumeration going, which the listing needs to be complete.
        return true;
    });
    return lines;
}

// Must build its lines exactly like the ticket's listing above, since the two are compared as
// text. The nested maps give bytewise path order, then rising index, and holes yield no line.
std::vector<std::string> Listing(const Model& model)
{
    std::vector<std::string> lines;
    for (const auto& [path, elements] : model) {
        for (const auto& [index, e] : elements)
            lines.push_back(path + "#" + std::to_string(index) + "=" + std::to_string(e.type) + ":"
                + std::to_string(e.i) + ":" + std::to_string(e.d) + ":" + e.text);
    }
    return lines;
}

// Compares the ticket with the model twice: as a whole through the listing, then path by path
// through each reading call. The paths passed in should include some the ticket may lack, so that
// the answers for an absent path are checked as well.
void ExpectSameAsModel(const Ticket& ticket, const Model& model, const std::vector<std::string>& paths)
{
    EXPECT_EQ(Listing(ticket), Listing(model));
    EXPECT_EQ(ticket.Size(), model.size());
    EXPECT_EQ(ticket.Empty(), model.empty());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const auto found = model.find(path);
        EXPECT_EQ(ticket.Has(path), found != model.end());
        // The count is the highest index plus one, holes included: elements at 1 and 3 give 4. An
        // absent path counts 0.
        const int count = found == model.end() ? 0 : found->second.rbegin()->first + 1;
        EXPECT_EQ(ticket.Count(path), count);
        // Runs from -1, which reads element 0, to one past the last element, which must be absent.
        // With a hole at 0, index -1 must find nothing either. For an absent path the loop still
        // tries -1 and 0.
        for (int index = -1; index <= count; ++index) {
            const std::optional<TicketElement> got = ticket.Get(path, index);
            const bool present = found != model.end() && found->second.count(index < 0 ? 0 : index) != 0;
            // An assertion here, not an expectation, because *got is dereferenced below when the
            // element should be present. It leaves this helper only; the calling test goes on.
            ASSERT_EQ(got.has_value(), present) << index;
            EXPECT_EQ(ticket.HasElement(path, index), present) << index;
            int type = -1;
            int32_t integer = 0;
            double number = 0.0;
            // ReadNumber succeeds for text and bytes as well: it reports the type and the numbers
            // stay 0. The checks below therefore want 0 in whichever number does not belong to the
            // type.
            EXPECT_EQ(ticket.ReadNumber(path, index, type, integer, number), present) << index;
            if (present) {
                const TicketElement& expected = found->second.at(index < 0 ? 0 : index);
                EXPECT_TRUE(*got == expected) << index;
                EXPECT_EQ(type, expected.type) << index;
                EXPECT_EQ(integer, expected.type == kTypeInt ? expected.i : 0) << index;
                EXPECT_EQ(number, expected.type == kTypeDouble ? expected.d : 0.0) << index;
            }
        }
        const std::optional<TicketValue> value = ticket.Value(path);
        ASSERT_EQ(value.has_value(), found != model.end());
        if (value) {
            // The whole value comes back with its holes, so its size is the count and not the
            // number of elements present.
            EXPECT_EQ(value->size(), static_cast<size_t>(count));
        }
    }
}

// Picks one of four element types. The doubles are sevenths, mostly without an exact binary form;
// texts run from 0 to 39 equal letters; byte blocks are up to four NULs and a closing 0xFF, so a
// length taken from the first NUL would show up.
TicketElement SomeElement(std::mt19937& random)
{
    switch (random() % 4) {
    case 0:
        return TicketElement::Int(static_cast<int32_t>(random()));
    case 1:
        return TicketElement::Double(static_cast<double>(random() % 1000) / 7.0);
    case 2:
        return TicketElement::String(std::string(random() % 40, static_cast<char>('a' + random() % 26)));
    default:
        return TicketElement::Bytes(std::string(random() % 5, '\0') + "\xFF");
    }
}

} // namespace

// Runs 4000 random writes and removals on a ticket and on the model side by side and compares the
// two as it goes. Twelve paths and seven indexes make the steps hit the same values again and
// again, so arrays grow, get holes and shrink.
TEST(PalindoTicketValues, WritesAndRemovalsInAnyOrderKeepPathOrderAndHoles)
{
    // Paths that sort differently bytewise and by segment ("A-B" before "A/B"), prefixes of each other,
    // bytes above 0x7F, and a value with values below it.
    const std::vector<std::string> paths = { "A", "A/B", "A-B", "A/B/C", "A/b", "B", "a", "Z/z", "\xC3\xA9t\xC3\xA9",
        "Output/Prn/Media/Size/Width", "Output/Prn/Media/Size", "Output/Prn/Media/Spec/FeedAdjust" };
    // A fixed seed, so that a failing step number can be reached again in the next run.
    std::mt19937 random(20261214);
    Ticket ticket;
    Model model;
    for (int step = 0; step < 4000; ++step) {
        const std::string& path = paths[random() % paths.size()];
        // Gives -1 to 5, where -1 means the whole value.
        const int index = static_cast<int>(random() % 7) - 1;
        if (random() % 3 == 0) {
            const bool removed = ticket.Remove(path, index);
            const auto found = model.find(path);
            // Removing a hole below the last element still counts as a removal, and an index past
            // the last one does not. With elements at 1 and 3, removing 2 returns true and
            // removing 4 returns false. This has to be worked out before ModelRemove changes the
            // model.
            const bool expected = found != model.end()
                && (index < 0 || index <= found->second.rbegin()->first);
            ASSERT_EQ(removed, expected) << "step " << step;
            ModelRemove(model, path, index);
        } else {
            const TicketElement element = SomeElement(random);
            ASSERT_TRUE(ticket.Set(path, index, element));
            ModelSet(model, path, index, element);
        }
        // The full comparison walks every path and index, so it runs on each fiftieth step. The
        // last one inside the loop is step 3950; the call after the loop covers the steps up to
        // 3999.
        if (step % 50 == 0) {
            SCOPED_TRACE("step " + std::to_string(step));
            ExpectSameAsModel(ticket, model, paths);
        }
    }
    ExpectSameAsModel(ticket, model, paths);
    Ticket copy = ticket;
    EXPECT_TRUE(copy == ticket);
    // Giving back spare room may change how the copy is stored but not what it holds, so the
    // comparisons are repeated afterwards.
    copy.ShrinkToFit();
    EXPECT_TRUE(copy == ticket);
    ExpectSameAsModel(copy, model, paths);
}

// Writes each element under a path of its own and also into one shared array slot, then reads the
// first kind back once everything is written. The slot shows that a change of type leaves nothing
// behind, the second pass that later writes did not disturb earlier values.
TEST(PalindoTicketValues, EveryElementTypeReadsBackExactly)
{
    // Gives the pointer case a real address to store; the test does not read through it.
    int marker = 0;
    // Texts with a NUL inside are built with an explicit length, because a plain literal would end
    // at the NUL. The NaN case needs an element comparison that counts NaN as equal to itself,
    // which == on doubles does not.
    const struct {
        const char* name;
        TicketElement element;
    } cases[] = {
        { "int zero", TicketElement::Int(0) },
        { "int lowest", TicketElement::Int(std::numeric_limits<int32_t>::min()) },
        { "int highest", TicketElement::Int(std::numeric_limits<int32_t>::max()) },
        { "double negative zero", TicketElement::Double(-0.0) },
        { "double tiny", TicketElement::Double(std::numeric_limits<double>::denorm_min()) },
        { "double infinite", TicketElement::Double(-std::numeric_limits<double>::infinity()) },
        { "double nan", TicketElement::Double(std::nan("")) },
        { "empty string", TicketElement::String("") },
        { "short string", TicketElement::String("A4") },
        { "long string", TicketElement::String(std::string(5000, 'x') + "end") },
        { "string with NUL", TicketElement::String(std::string("a\0b", 3)) },
        { "not UTF-8", TicketElement::String("caf\xE9") },
        { "bytes", TicketElement::Bytes(std::string("\x00\x01\xFF", 3)) },
        { "empty bytes", TicketElement::Bytes("") },
        { "pointer", TicketElement::Pointer(&marker) },
    };
    Ticket ticket;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ticket.Set(std::string("Types/") + c.name, -1, c.element));
        // The same slot takes each case in turn, so an int is overwritten by a double, a 5003-byte
        // text by a 3-byte one, and bytes by a pointer. Indexes 0 to 2 stay holes.
        ASSERT_TRUE(ticket.Set("Types/Array", 3, c.element));
        for (const char* path : { "Types/Array" }) {
            const std::optional<TicketElement> got = ticket.Get(path, 3);
            ASSERT_TRUE(got);
            EXPECT_TRUE(*got == c.element);
            EXPECT_EQ(got->text.size(), c.element.text.size());
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TicketElement> got = ticket.Get(std::string("Types/") + c.name, -1);
        ASSERT_TRUE(got);
        EXPECT_TRUE(*got == c.element);
        if (c.element.type == kTypeDouble) {
            // Plain double comparison takes -0.0 and 0.0 as equal, so the sign is checked by
            // itself.
            EXPECT_EQ(std::signbit(got->d), std::signbit(c.element.d));
        }
        // A read into an element that held something else leaves nothing of it behind.
        TicketElement reused = TicketElement::String("left over");
        // Together with the text above, this fills two fields that most of the cases do not use,
        // so anything Read fails to reset is seen.
        reused.i = 77;
        ASSERT_TRUE(ticket.Read(std::string("Types/") + c.name, -1, reused));
        EXPECT_TRUE(reused == c.element);
        EXPECT_EQ(reused.text, c.element.text);
        // Only an int element may carry an integer; for the other types the 77 must have gone back
        // to 0. The int cases are let through here, as the comparison above has covered their
        // value.
        EXPECT_EQ(reused.type == kTypeInt ? 0 : reused.i, 0);
    }
}

// Rewrites one text 20000 times and adds and removes another 3000 times, between neighbours that
// sort before and after them. The texts alive at the end come to 62 bytes, while the status texts
// written add up to about a million, so the size limit at the end fails if replaced texts stay in
// the output.
TEST(PalindoTicketValues, TextsRewrittenManyTimesKeepEveryOtherValue)
{
    Ticket ticket;
    ticket.Set("Before", -1, TicketElement::String("first"));
    ticket.Set("List", 2, TicketElement::String("third"));
    ticket.Set("Zahl", -1, TicketElement::Int(3));
    for (int i = 0; i < 20000; ++i)
        ASSERT_TRUE(ticket.Set("Status/Text", -1, TicketElement::String("status " + std::to_string(i) + std::string(40, '.'))));
    // Element 0 comes and goes while element 2 stays, so the value itself is not dropped and its
    // count remains 3 with holes at 0 and 1.
    for (int i = 0; i < 3000; ++i) {
        ticket.Set("List", 0, TicketElement::String(std::string(100, 'a')));
        ticket.Remove("List", 0);
    }
    EXPECT_EQ(ticket.Get("Before", -1)->text, "first");
    EXPECT_EQ(ticket.Get("List", 2)->text, "third");
    EXPECT_FALSE(ticket.Get("List", 0));
    EXPECT_EQ(ticket.Count("List"), 3);
    EXPECT_EQ(ticket.Get("Zahl", -1)->i, 3);
    EXPECT_EQ(ticket.Get("Status/Text", -1)->text, "status 19999" + std::string(40, '.'));
    // The text room does not grow with the number of writes.
    EXPECT_LT(SerializeTicket(ticket).size(), 1000u);
}

// Copies from one source into a freshly filled target for each case and compares the full listing.
// An empty pattern list takes everything; with replace set, target values outside the patterns go
// as well.
TEST(PalindoTicketValues, CopiesReplaceWholeValuesAndKeepHoles)
{
    Ticket source;
    source.Set("Job/List", 1, TicketElement::Int(11));
    source.Set("Job/List", 3, TicketElement::Int(33));
    source.Set("Job/Name", -1, TicketElement::String("Plakat"));
    source.Set("Other", -1, TicketElement::Double(2.5));
    // In the expected lines the second number is the element type, here 2 for an int, 3 for a
    // double and 4 for a string. Then come the integer, the double with six decimals and the text.
    // "Job/List#1=2:11:0.000000:" is thus the int 11 at index 1 with no text.
    const struct {
        const char* name;
        std::vector<std::string> patterns;
        bool replace;
        std::vector<std::string> expected;
    } cases[] = {
        { "everything into a filled ticket", {}, false,
            { "Job/List#1=2:11:0.000000:", "Job/List#3=2:33:0.000000:", "Job/Name#0=4:0:0.000000:Plakat",
                "Keep#0=2:1:0.000000:", "Other#0=3:0:2.500000:" } },
        { "a prefix", { "Job/*" }, false,
            { "Job/List#1=2:11:0.000000:", "Job/List#3=2:33:0.000000:", "Job/Name#0=4:0:0.000000:Plakat",
                "Keep#0=2:1:0.000000:" } },
        { "one path, replacing", { "Job/List" }, true,
            { "Job/List#1=2:11:0.000000:", "Job/List#3=2:33:0.000000:" } },
        { "a path that is not there", { "Nothing" }, false, { "Job/List#0=2:5:0.000000:", "Keep#0=2:1:0.000000:" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ticket target;
        target.Set("Job/List", 0, TicketElement::Int(5)); // replaced as a whole, not merged
        target.Set("Keep", -1, TicketElement::Int(1));
        // The target's own Job/List#0 must vanish whenever Job/List is copied, since a copied
        // value brings its holes along. When no path matches and replace is off, the target keeps
        // both of its values.
        target.CopyFrom(source, c.patterns, c.replace);
        EXPECT_EQ(Listing(target), c.expected);
    }
    Ticket self = source;
    // Source and target are the same object here, so a replacing copy must not clear the target
    // before it has read the source. Only "Other" falls away.
    self.CopyFrom(self, { "Job/*" }, true);
    EXPECT_EQ(Listing(self),
        (std::vector<std::string> { "Job/List#1=2:11:0.000000:", "Job/List#3=2:33:0.000000:",
            "Job/Name#0=4:0:0.000000:Plakat" }));
}

// Four threads fill 1200 tickets, and the values are checked after the threads have ended. A
// ticket belongs to one thread only; what the threads have in common is the handling of the path
// names.
TEST(PalindoTicketValues, ManyTicketsSharingTheirPathsStayApart)
{
    // Tickets filled on several threads at once, every one with the same paths and values of its own.
    constexpr int kTickets = 1200;
    constexpr int kPaths = 85;
    // Sized before the threads start, so the vector does not move its tickets while they are being
    // written.
    std::vector<Ticket> tickets(kTickets);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&tickets, t] {
            // Thread t takes tickets t, t + 4, t + 8 and so on, so no two threads write to the
            // same ticket.
            for (int n = t; n < kTickets; n += 4) {
                // A path of its own as well, so that new paths are added while the other threads look theirs up.
                tickets[n].Set("Own/Ticket" + std::to_string(n) + "/Mark", -1, TicketElement::Int(n));
                // Counts down so that the paths do not arrive in their sorted order. Odd numbers
                // get a text, multiples of four an int at index 2 behind two holes, the remaining
                // even ones a plain int. The value n * 1000 + p names both ticket and path: ticket
                // 12, path 34 gives 12034.
                for (int p = kPaths - 1; p >= 0; --p) {
                    const std::string path = "Shared/Path" + std::to_string(p) + (p % 2 ? "/Text" : "");
                    if (p % 2)
                        tickets[n].Set(path, -1, TicketElement::String("job " + std::to_string(n) + " " + path));
                    else
                        tickets[n].Set(path, p % 4 == 0 ? 2 : -1, TicketElement::Int(n * 1000 + p));
                }
            }
        });
    }
    // The reads below need the threads finished, and a std::thread destroyed while still joinable
    // would end the program.
    for (std::thread& thread : threads)
        thread.join();
    for (int n = 0; n < kTickets; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(tickets[n].Size(), static_cast<size_t>(kPaths) + 1);
        EXPECT_EQ(tickets[n].Get("Own/Ticket" + std::to_string(n) + "/Mark", -1)->i, n);
        // The neighbour's path was written in another ticket, and knowing its name must not make
        // this ticket claim a value. For the last ticket the name asked for was not written at
        // all.
        EXPECT_FALSE(tickets[n].Has("Own/Ticket" + std::to_string(n + 1) + "/Mark"));
        for (int p = 0; p < kPaths; ++p) {
            const std::string path = "Shared/Path" + std::to_string(p) + (p % 2 ? "/Text" : "");
            if (p % 2) {
                EXPECT_EQ(tickets[n].Get(path, -1)->text, "job " + std::to_string(n) + " " + path);
            } else {
                EXPECT_EQ(tickets[n].Get(path, p % 4 == 0 ? 2 : -1)->i, n * 1000 + p);
                // An int at index 2 makes a count of 3, a plain value a count of 1.
                EXPECT_EQ(tickets[n].Count(path), p % 4 == 0 ? 3 : 1);
            }
        }
    }
    // A write to one leaves the others as they were.
    tickets[1].Set("Shared/Path1/Text", -1, TicketElement::String("changed"));
    EXPECT_EQ(tickets[2].Get("Shared/Path1/Text", -1)->text, "job 2 Shared/Path1/Text");
    EXPECT_FALSE(tickets[0] == tickets[1]);
}

// Fills a store, changes it through its different write calls, then opens a second store on the
// same folder and compares. The inner block ends the first store before the second one reads the
// files.
TEST(PalindoTicketValues, AStoreWrittenOutAndReadAgainHoldsTheSameTickets)
{
    qeltest::TempDir dir;
    const std::string folder = std::string(dir.Path().utf8_str()) + "/Tickets";
    ASSERT_TRUE(MakePrivateFolders(folder));
    std::map<int, Ticket> written;
    {
        TicketStore store(folder);
        // No factory keys and no maker function, so the store begins with no tickets of its own
        // and the counts below are exact.
        store.Load({}, nullptr);
        for (int id = 1; id <= 300; ++id) {
            Ticket ticket;
            ticket.Set("General/ID", -1, TicketElement::Int(id));
            ticket.Set("Input/Title", -1, TicketElement::String("Bild " + std::to_string(id) + " \xC3\xBC"));
            ticket.Set("Input/InputWidthMM", -1, TicketElement::Double(id / 3.0));
            ticket.Set("General/ChildIDs", id % 5, TicketElement::Int(id)); // a hole before it
            // Lengths run from 0 to 6, so every seventh job carries an empty byte block, which
            // must come back as a present value.
            ticket.Set("Output/Block", -1, TicketElement::Bytes(std::string(id % 7, '\0')));
            ASSERT_TRUE(store.CreateTicket(kTicketKindJob, id, ticket));
        }
        // Writes after the creation, through every kind of write.
        ASSERT_TRUE(store.SetValue(kTicketKindJob, 7, "Input/Title", -1, TicketElement::String("umbenannt")));
        ASSERT_TRUE(store.RemoveValue(kTicketKindJob, 8, "Input/InputWidthMM", -1));
        // The flag in the third place marks a removal: the first entry writes Z/Last at index 2,
        // the second takes General/ID away. The element given with a removal carries nothing.
        ASSERT_TRUE(store.WriteValues(kTicketKindJob, 9,
            { ValueWrite { "Z/Last", 2, false, TicketElement::Int(2) },
                ValueWrite { "General/ID", -1, true, TicketElement() } },
            nullptr));
        ASSERT_TRUE(store.DeleteTicket(kTicketKindJob, 10));
        ASSERT_TRUE(store.Flush());
        // The snapshots are taken after the changes, so the comparison below covers the renamed,
        // removed and added values and not just the tickets as created.
        for (const int id : store.TicketIds(3))
            ASSERT_TRUE(store.Snapshot(3, id, written[id]));
    }
    TicketStore again(folder);
    ASSERT_EQ(again.Load({}, nullptr), written.size());
    // 300 jobs were created and job 10 was deleted.
    EXPECT_EQ(again.TicketIds(3).size(), 299u);
    for (const auto& [id, ticket] : written) {
        SCOPED_TRACE(id);
        Ticket read;
        ASSERT_TRUE(again.Snapshot(3, id, read));
        EXPECT_EQ(Listing(read), Listing(ticket));
        // The listing rounds doubles to six decimals, so 1 / 3.0 shows as 0.333333 there;
        // comparing the tickets themselves does not go through that text.
        EXPECT_TRUE(read == ticket);
    }
    std::string title;
    EXPECT_TRUE(again.GetString(3, 7, "Input/Title", -1, title));
    EXPECT_EQ(title, "umbenannt");
    EXPECT_FALSE(again.HasValue(3, 8, "Input/InputWidthMM", -1));
    EXPECT_FALSE(again.HasValue(3, 9, "General/ID", -1));
    EXPECT_EQ(again.GetCount(3, 9, "Z/Last"), 3);
    EXPECT_FALSE(again.HasTicket(kTicketKindJob, 10));
}

TEST(PalindoTicketValues, TicketsReadFromAlikeFilesChangeApart)
{
    // Tickets read one after the other hold the same paths and share what they can; a change to one of
    // them, its copy, or a write of a new path, a removal or a copy into it, leaves the others as they were.
    Ticket model;
    for (const char* path : { "A/B", "A-B", "C", "D/E/F" })
        model.Set(path, -1, TicketElement::String(path));
    model.Set("L", 2, TicketElement::Int(2));
    const std::string bytes = SerializeTicket(model);
    // One reader parses all four tickets, since what alike tickets share passes from one read to
    // the next through it.
    TicketFileReader reader;
    std::vector<Ticket> tickets(4);
    std::string error;
    for (Ticket& ticket : tickets)
        ASSERT_TRUE(reader.Parse(bytes.data(), bytes.size(), ticket, error)) << error;
    const std::vector<std::string> before = Listing(model);
    // Taken before the changes, so it starts equal to tickets[3] and is later changed without it.
    Ticket copy = tickets[3];
    tickets[0].Set("B", -1, TicketElement::Int(1));
    tickets[1].Remove("C", -1);
    // Copies the ticket onto itself and keeps only what matches. The star also spans a slash, so
    // both "A/B" and "A-B" stay and two values remain.
    tickets[2].CopyFrom(tickets[2], { "A*" }, true);
    copy.Remove("L", 2);
    // The model has five values. A new path makes six, one removal makes four, and L disappears
    // from the copy because its only element, at index 2, was removed.
    const struct {
        const Ticket* ticket;
        size_t values;
        bool hasB, hasC, hasL;
    } cases[] = {
        { &tickets[0], 6, true, true, true },
        { &tickets[1], 4, false, false, true },
        { &tickets[2], 2, false, false, false },
        { &tickets[3], 5, false, true, true },
        { &copy, 4, false, true, false },
    };
    for (const auto& c : cases) {
        // The distance from the start of the array gives the case's position as its name.
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(c.ticket->Size(), c.values);
        EXPECT_EQ(c.ticket->Has("B"), c.hasB);
        EXPECT_EQ(c.ticket->Has("C"), c.hasC);
        EXPECT_EQ(c.ticket->Has("L"), c.hasL);
        EXPECT_EQ(Listing(*c.ticket).size(), c.values); // one element per value
    }
    // tickets[3] was not written to itself; only its copy was, so it must still match the model.
    EXPECT_EQ(Listing(tickets[3]), before);
    EXPECT_TRUE(tickets[3] == model);
}

namespace {

// This process's path numbers as a cache's: each number maps to itself, ranks follow the bytewise order.
struct SameNumbers {
    // Indexed by path number and holding that same number, so the cache's numbers translate to
    // this process's unchanged.
    std::vector<uint32_t> same;
    // Indexed by path number and holding the path's place in the sorted names.
    std::vector<uint32_t> rank;
    // Covers the paths known at this moment; a path added later has no entry in either table.
    SameNumbers()
    {
        same.resize(TicketPathCount());
        for (uint32_t number = 0; number < same.size(); ++number)
            same[number] = number;
        std::vector<uint32_t> byName = same;
        // Sorts numbers by their names, then turns the order round into ranks. If 0, 1 and 2 are
        // named "C", "A" and "B", the sorted numbers are 1, 2, 0 and the ranks become 2, 0, 1.
        std::sort(byName.begin(), byName.end(), [](uint32_t a, uint32_t b) { return TicketPathName(a) < TicketPathName(b); });
        rank.resize(same.size());
        for (uint32_t place = 0; place < byName.size(); ++place)
            rank[byName[place]] = place;
    }
};

} // namespace

TEST(PalindoTicketValues, TicketsSharingTheirLayoutKeepTheirOwnValuesThroughEveryWrite)
{
    // Jobs read from the cache or from their files share the layout of their elements; each write below is made
    // to one of them and must leave every other one as it was, the write's own ticket holding what a ticket of
    // its own would.
    const auto job = [](int n) {
        Ticket ticket;
        ticket.Set("General/ID", -1, TicketElement::Int(n));
        ticket.Set("Input/Title", -1, TicketElement::String("Bild " + std::to_string(n)));
        ticket.Set("Input/Width", -1, TicketElement::Double(n / 4.0));
        ticket.Set("List", 0, TicketElement::Int(10 * n));
        ticket.Set("List", 2, TicketElement::Int(10 * n + 2)); // a hole at 1
        ticket.Set("Output/Block", -1, TicketElement::Bytes(std::string(static_cast<size_t>(n % 3), '\0') + "x"));
        return ticket;
    };
    // The writes range from a new value of the same type, which leaves paths, indexes and types
    // alone, to changes of type, elements and paths and to clearing the ticket.
    const struct {
        const char* name;
        std::function<void(Ticket&)> write;
    } writes[] = {
        { "same type", [](Ticket& t) { t.Set("General/ID", -1, TicketElement::Int(-7)); } },
        { "text again", [](Ticket& t) { t.Set("Input/Title", -1, TicketElement::String("neu")); } },
        { "other type", [](Ticket& t) { t.Set("Input/Width", -1, TicketElement::String("breit")); } },
        { "element in the hole", [](Ticket& t) { t.Set("List", 1, TicketElement::Int(1)); } },
        { "whole array as a plain value", [](Ticket& t) { t.Set("List", -1, TicketElement::Int(5)); } },
        { "new path", [](Ticket& t) { t.Set("Input/Added", -1, TicketElement::Int(1)); } },
        { "value removed", [](Ticket& t) { t.Remove("Input/Title", -1); } },
        { "element removed", [](Ticket& t) { t.Remove("List", 2); } },
        { "copy of another job", [&job](Ticket& t) { t.CopyFrom(job(99), { "Input/*", "List" }, false); } },
        { "own paths kept", [](Ticket& t) { t.CopyFrom(t, { "General/*" }, true); } },
        { "cleared", [](Ticket& t) { t.Clear(); } },
    };
    // The ticket made here is thrown away; building it enters its paths, so the tables are large
    // enough for them. "Input/Added" is entered later by a write, which does no harm because no
    // job turned into compact bytes holds it.
    const SameNumbers numbers = [&job] {
        job(0); // every path known before the numbers are taken
        return SameNumbers();
    }();
    for (const bool fromCache : { true, false }) {
        for (const auto& w : writes) {
            SCOPED_TRACE(std::string(fromCache ? "from the cache, " : "from files, ") + w.name);
            constexpr int kJobs = 4;
            std::vector<Ticket> tickets(kJobs);
            // Layout and reader live outside the loop over the jobs because sharing passes through
            // them from one ticket to the next. They are new for each write, so one case cannot
            // affect another.
            Ticket::SharedLayout layout;
            TicketFileReader reader;
            for (int n = 0; n < kJobs; ++n) {
                std::string error;
                if (fromCache) {
                    std::string bytes;
                    ASSERT_TRUE(job(n).AppendCompact(bytes, numbers.same));
                    std::string_view rest(bytes);
                    ASSERT_TRUE(tickets[n].ReadCompact(rest, numbers.same, numbers.rank, layout));
                    // ReadCompact moves the view past what it has read, so an empty rest means the
                    // ticket took exactly the bytes written for it.
                    EXPECT_TRUE(rest.empty());
                } else {
                    const std::string bytes = SerializeTicket(job(n));
                    ASSERT_TRUE(reader.Parse(bytes.data(), bytes.size(), tickets[n], error)) << error;
                }
                EXPECT_TRUE(tickets[n] == job(n));
            }
            // Without these two checks the test would also pass if nothing were shared, and would
            // then prove nothing about writes to a shared layout.
            ASSERT_TRUE(tickets[1].SharesLayoutWith(tickets[0]));
            ASSERT_TRUE(tickets[3].SharesLayoutWith(tickets[2]));
            // The same write on a separately built job gives the result to compare with, so no
            // expected listing has to be spelled out for each write.
            Ticket expected = job(1);
            w.write(expected);
            w.write(tickets[1]);
            EXPECT_EQ(Listing(tickets[1]), Listing(expected));
            EXPECT_TRUE(tickets[1] == expected);
            for (const int n : { 0, 2, 3 }) {
                EXPECT_EQ(Listing(tickets[n]), Listing(job(n))) << n;
                EXPECT_TRUE(tickets[n] == job(n)) << n;
            }
            // A second write to the others after the first one's layout changed.
            tickets[2].Set("General/ID", -1, TicketElement::Int(22));
            // Job 3 was read alongside job 2 and must keep its own ID of 3 after job 2 was given
            // 22; job 0 likewise keeps 0.
            EXPECT_EQ(tickets[3].Get("General/ID", -1)->i, 3);
            EXPECT_EQ(tickets[0].Get("General/ID", -1)->i, 0);
        }
    }
}
