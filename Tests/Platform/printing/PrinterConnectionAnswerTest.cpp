// The stand-in server's answer to a printer connection test and the print values of its factory tickets.
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/PrinterFactoryTickets.h"
#include "Platform/Palindo/TicketStore.h"
#include "Platform/mediaprofile/ZMPFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Palindo;

namespace {

// Gives each test a ticket store filled with the factory tickets in a temporary work folder, and
// on request a local listening socket that plays the printer.
class PrinterAnswer : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folders = MakeWorkFolders(std::string(m_dir.Path().utf8_str()));
        wxFileName::Mkdir(wxString::FromUTF8(m_folders.tickets), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxFileName::Mkdir(wxString::FromUTF8(m_folders.mediaProfiles), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        m_store = std::make_unique<TicketStore>(m_folders.tickets);
        // The callback holds its own copy of the folders, so it doesn't depend on the fixture
        // object.
        const WorkFolders folders = m_folders;
        m_store->Load(FactoryTicketKeys(),
            [folders](const TicketKey& key, Ticket& ticket) { return MakeFactoryTicket(key, folders, ticket); });
    }

    // A listening socket on a free loopback port; its number.
    int Listen()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which lets the kernel pick a free one at bind; getsockname then reads
        // it back. Nothing calls accept: the kernel completes a connection from the backlog, which
        // is enough for a connection test.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 1);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }
    void TearDown() override
    {
        // -1 means there is no socket to close, either because Listen never ran or because the
        // test closed it already.
        if (m_listener >= 0)
            ::close(m_listener);
    }

    qeltest::TempDir m_dir;
    WorkFolders m_folders;
    std::unique_ptr<TicketStore> m_store;
    int m_listener = -1;
};

} // namespace

TEST_F(PrinterAnswer, ReachableClosedAndInvalidConnections)
{
    const int port = Listen();
    // The port tickets are of kind 7, and their key 1 is the number passed to
    // TestPrinterConnection below.
    m_store->SetInt(7, 1, "Port/Type", 2);
    m_store->SetString(7, 1, "Port/Name", "127.0.0.1");
    m_store->SetInt(7, 1, "Port/Ip/Protocol", 1);
    m_store->SetInt(7, 1, "Port/Ip/Raw/Port", port);
    EXPECT_EQ(TestPrinterConnection(*m_store, 1), 0);
    ::close(m_listener);
    // Keeps TearDown from closing the same descriptor number a second time.
    m_listener = -1;
    // The ticket still names the same port, but nobody listens on it now, so the answer changes
    // from 0 to 2.
    EXPECT_EQ(TestPrinterConnection(*m_store, 1), 2);
    m_store->SetString(7, 1, "Port/Name", "");
    // -1 stands for a connection that can't be tried: here an empty address, next a printer number
    // this test set nothing for, and last a type 8 port with an unknown name.
    EXPECT_EQ(TestPrinterConnection(*m_store, 1), -1);
    EXPECT_EQ(TestPrinterConnection(*m_store, 42), -1);
    m_store->SetInt(7, 1, "Port/Type", 8);
    m_store->SetString(7, 1, "Port/Name", "no such queue here");
    EXPECT_EQ(TestPrinterConnection(*m_store, 1), -1);
}

TEST_F(PrinterAnswer, FactoryPrintersHaveMediaTypesPortsAndSampleProfiles)
{
    // The fixture only creates the profile folder and writes no profile itself, so the file read
    // below has to come from the code under test.
    RefreshPrinterResources(*m_store, m_folders);
    std::string name;
    ASSERT_TRUE(m_store->GetString(kTicketKindPrinterModelInfo, 214, "Output/Prn/Info/Manufacturer/PrnName", -1, name));
    EXPECT_EQ(name, "Palindo Z 44");
    ASSERT_TRUE(m_store->GetString(kTicketKindPort, 3, "Output/Prn/Info/Port/Plugin/Name", -1, name));
    EXPECT_EQ(name, "UsbPort");
    int32_t model = 0;
    // Media type 5 must point back to printer model 214, the one whose name was checked above.
    ASSERT_TRUE(m_store->GetInt(kTicketKindMediaType, 5, "Output/Prn/Info/Manufacturer/PrnID", 0, model));
    EXPECT_EQ(model, 214);
    ZMPFile::Blocks blocks;
    ASSERT_TRUE(ZMPFile::ReadBlocks(m_folders.mediaProfiles + "/ProofSemimatte250.zmp", blocks));
    ZMPProfileRecord record;
    // Reading the blocks only proves the container; decoding the profile block proves that the
    // record in it is usable.
    ASSERT_TRUE(ZMPFile::DecodeRecord(blocks[kZMPProfileBlock], record));
    EXPECT_EQ(record.MediaName(), "Proof Paper Semimatte 250");
}
