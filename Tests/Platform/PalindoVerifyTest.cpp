// The stand-in's verification additions: the factory verifier presets, the control strips with their chart files
// and device file, and the "measure" control command that writes a verification's outcome into a job.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FactoryTickets.h"
#include "Platform/Palindo/TicketStore.h"
#include "Platform/Palindo/VerifyFactoryTickets.h"
#include "Platform/charts/ChartFile.h"
#include "Platform/gauge/GaugeBroker.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace Palindo;

namespace {

// utf8_str gives a temporary buffer, so the bytes are copied into a string before it goes away.
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Gives each test its own temporary folder with a store holding the factory tickets. The
// verification resources are refreshed last, because that step works on the loaded store and the
// work folders.
class PalindoVerify : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folders = MakeWorkFolders(Utf8(m_dir.Path()));
        m_store = std::make_unique<TicketStore>(m_folders.tickets);
        // A local copy lets the callback below hold the folders by value instead of reaching into
        // the fixture.
        const WorkFolders folders = m_folders;
        m_store->Load(FactoryTicketKeys(),
            [folders](const TicketKey& key, Ticket& ticket) { return MakeFactoryTicket(key, folders, ticket); });
        RefreshVerifyResources(*m_store, m_folders);
    }

    // Declared before the store: members are destroyed in reverse order, so the store ends before
    // the folder object it works in.
    qeltest::TempDir m_dir;
    WorkFolders m_folders;
    std::unique_ptr<TicketStore> m_store;
};

// Joins fifteen copies with commas. For a one-character value, substr(2) cuts off the first copy
// and its comma, leaving fourteen, so a test can put another first entry in front.
std::string FifteenOf(const char* value)
{
    std::string list;
    for (int i = 0; i < 15; ++i)
        list += (i ? "," : "") + std::string(value);
    return list;
}

} // namespace

TEST_F(PalindoVerify, PresetsStripsChartsAndDevicesAreThere)
{
    // Starts at 1, the opposite of what is expected, so the zero must come from the ticket. The -1
    // starts further down serve the same purpose.
    int32_t editable = 1;
    ASSERT_TRUE(m_store->GetInt(kTicketKindVerificationPreset, 2, "Editable", -1, editable));
    EXPECT_EQ(editable, 0) << "factory presets are read-only";
    EXPECT_EQ(m_store->NewTicketId(kTicketKindVerificationPreset), 9)
        << "a preset the client makes gets the first free id";
    int32_t listed = -1;
    ASSERT_TRUE(m_store->GetInt(kTicketKindSystem, 1, "System/Controlstrip/TicketID", 0, listed));
    EXPECT_EQ(listed, kFirstControlStripTicket);
    int32_t user = -1;
    ASSERT_TRUE(m_store->GetInt(kTicketKindJob, kFirstControlStripTicket, "Job/Identification/UserID", -1, user));
    EXPECT_EQ(user, kHiddenJobUserId) << "the job list never shows a control strip";

    std::string folder;
    ASSERT_TRUE(m_store->GetString(kTicketKindSystem, 0, "System/Folders/ControlStrip", -1, folder));
    Platform::ChartReader reader;
    // A result of 0 means the chart was read; the damaged chart must give something else.
    ASSERT_EQ(reader.ReadChartFile(Platform::ChartPathForStripList(folder, "QEL Hue Warden Chart.tif")), 0);
    EXPECT_EQ(reader.GetDeviceKind(), 15);
    EXPECT_NE(reader.ReadChartFile(Platform::ChartPathForStripList(folder, "Damaged Chart.tif")), 0);

    std::ifstream devices(MeasuringDeviceFilePath(m_folders));
    std::ostringstream text;
    text << devices.rdbuf();
    std::vector<std::string> names;
    std::vector<long> ids;
    Platform::GaugeBroker::Parse(text.str()).EnumerateDevices(names, ids, 3);
    // Stops the test before the first entries of the two lists are read. The id 15 is the same
    // number the chart above reports as its device kind.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(ids[0], 15);
    EXPECT_EQ(names[0], "QEL DM-4200");
}

TEST_F(PalindoVerify, MeasureWritesTheOutcomeOrRefusesWhole)
{
    ASSERT_TRUE(m_store->CreateTicket(kTicketKindJob, 5, Ticket()));
    // Both lists have fifteen entries: a first one of its own and fourteen ones. The outcome for
    // strip 2 is then looked up under Remote/Measurement2.
    EXPECT_EQ(
        HandleVerifyCommand(
            { "measure", "5", "2", "1.5," + FifteenOf("1").substr(2), "-," + FifteenOf("1").substr(2) }, *m_store),
        "ok");
    TicketElement element;
    ASSERT_TRUE(m_store->GetValue(kTicketKindJob, 5, "Remote/Measurement2/Values/Measured", kTypeNone, 0, element));
    EXPECT_DOUBLE_EQ(element.d, 1.5);
    ASSERT_TRUE(m_store->GetValue(kTicketKindJob, 5, "Remote/Measurement2/Values/Approval", kTypeNone, 0, element));
    EXPECT_DOUBLE_EQ(element.d, -1.0) << "a missing approval";

    struct Case {
        const char* name;
        std::vector<std::string> fields;
        const char* answer;
    };
    // An empty answer tells the caller that the command is not one of these. Each later case has
    // one fault, with the other fields well formed where they are given, so the answer names that
    // fault.
    const Case cases[] = {
        { "not ours", { "status" }, "" },
        { "too few values", { "measure", "5", "1", "1,2", FifteenOf("1") },
            "error expected 15 comma-separated values" },
        { "not a number", { "measure", "5", "1", FifteenOf("x"), FifteenOf("1") },
            "error expected 15 comma-separated values" },
        { "strip 3", { "measure", "5", "3", FifteenOf("1"), FifteenOf("1") }, "error bad strip" },
        { "no such job", { "measure", "6", "1", FifteenOf("1"), FifteenOf("1") }, "error no such ticket" },
        { "bad job", { "measure", "x", "1", FifteenOf("1"), FifteenOf("1") }, "error bad number" },
        { "missing fields", { "measure", "5" }, "error usage: measure JOB STRIP MEASURED APPROVAL" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HandleVerifyCommand(c.fields, *m_store), c.answer);
    }
    // The refused commands with bad value lists were aimed at job 5, strip 1, so a partly written
    // outcome would be visible in this job.
    EXPECT_FALSE(m_store->GetValue(kTicketKindJob, 5, "Remote/Measurement/Values/Measured", kTypeNone, 0, element))
        << "a refused command writes nothing";
}
