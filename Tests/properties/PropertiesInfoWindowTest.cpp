// The job information tab against the stand-in server: a photo job with a GPS position gets its place from
// the server command sender's place database and shows it (name, distance, direction) on the world map; the
// messages, metadata and contained files of the job are shown; a screenshot is left to be looked at.
#include "../controls/CtlWindowFixture.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/FileType.h"
#include "Tests/preview/StandInSession.h"
#include "controls/clStaticTextOptionalURL.h"
#include "core/ServerCommands.h"
#include "core/TimeHelpers.h"
#include "core/clTranslator.h"
#include "core/clGeoDatabase.h"
#include "properties/PropertiesInfo.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyInfo.h"

#include <wx/dcclient.h>
#include <wx/hyperlink.h>
// after the toolkit's link, which it completes
#include <wx/generic/hyperlink.h>
#include <wx/listbox.h>
#include <wx/scrolwin.h>
#include <wx/stattext.h>

#include <cmath>
#include <vector>
#include "TestSupport.h"

namespace {

// A window that is not found gives a text that no label has, so the comparison fails with a
// readable message instead of using a null pointer.
wxString LabelOf(wxWindow* page, int id)
{
    wxWindow* window = page->FindWindow(id);
    return window ? window->GetLabel() : wxString("<missing>");
}

// A label's text with the line breaks of its wrapping taken out.
wxString Unwrapped(wxString text)
{
    text.Replace("\n", " ");
    return text.Trim();
}

class PropertiesInfoWindowTest : public qeltest::CtlWindowFixture {
protected:
    // The order matters: the place data is named before the session starts, the controls are
    // created before AttachPage looks at them, and the ticket access is set before a test calls
    // Load. If the server cannot be started the test is skipped, m_info stays null and the test
    // body does not run.
    void SetUp() override
    {
        qeltest::CtlWindowFixture::SetUp();
        setenv("PALINDO_GPS_DATA", (std::string(qeltest::SourceDir()) + "/Tests/core/gps").c_str(), 1);
        if (!m_session.Start(std::string((qeltest::RuntimeDir() + "/" + kComLibraryFileName).utf8_str())))
            GTEST_SKIP() << "stand-in server not available";
        m_frame->SetSize(480, 1000);
        // The page sits in a scrolled window inside the frame, so it may grow taller than the
        // frame.
        auto* scrolled = new wxScrolledWindow(m_panel, wxID_ANY);
        m_sizer->Add(scrolled, 1, wxEXPAND);
        m_info = new PropertiesInfo(scrolled, nullptr, FrameTopicSet {});
        auto* scrolledSizer = new wxBoxSizer(wxVERTICAL);
        scrolledSizer->Add(m_info, 1, wxEXPAND);
        scrolled->SetSizer(scrolledSizer);
        // m_info is both the parent of the created controls and the page that is attached, which
        // is why it is passed to both calls.
        CreateFileInfoPage(m_info, false, true, nullptr);
        m_info->AttachPage(m_info);
        // The session keeps ownership of the manager. The page only gets the bare pointer.
        m_info->SetTicketAccess(m_session.manager.get());
        m_frame->Show();
        m_panel->Layout();
        scrolled->Layout();
        EXPECT_TRUE(qeltest::WaitForIdle());
    }
    void TearDown() override
    {
        // The variable belongs to the whole process, so it is removed again and does not reach
        // later tests.
        unsetenv("PALINDO_GPS_DATA");
        qeltest::CtlWindowFixture::TearDown();
    }
    ComGUIManager& Manager() { return *m_session.manager; }

    // A photo taken a few kilometres east of Munich's centre, with a processing history.
    int CreatePhotoJob()
    {
        const int job = m_session.CreateJob();
        ComGUIManager& m = Manager();
        // A full path with a word that the page replaces: the title shown later is "Collection
        // 3.jpg", without the folders.
        m.SetTicketString(kTicketKindJob, job, "Input/Title", "C:\\photos\\Nesting 3.jpg");
        m.SetTicketString(kTicketKindJob, job, "Input/Filename", "$(JOB)/7/IMG_0042.jpg");
        m.SetTicketInt(kTicketKindJob, job, "Input/FileType", kFileTypePdf);
        m.SetTicketInt(kTicketKindJob, job, "Input/Photometric", 2);
        m.SetTicketDouble(kTicketKindJob, job, "Input/InputWidthMM", 210);
        m.SetTicketDouble(kTicketKindJob, job, "Input/InputHeightMM", 297);
        m.SetTicketDouble(kTicketKindJob, job, "Input/InputResolutionX", 300);
        m.SetTicketDouble(kTicketKindJob, job, "Input/InputResolutionY", 300);
        m.SetTicketInt(kTicketKindJob, job, "Input/SeparationMode", 0);
        m.SetTicketString(kTicketKindJob, job, "Input/Exif/CameraMake", "Kamera");
        m.SetTicketString(kTicketKindJob, job, "Input/Exif/CameraModel", "K-100");
        m.SetTicketInt(kTicketKindJob, job, "Input/Exif/Width", 4000);
        m.SetTicketInt(kTicketKindJob, job, "Input/Exif/Height", 3000);
        m.SetTicketDouble(kTicketKindJob, job, "Input/Exif/ExposureTime", 0.008);
        m.SetTicketDouble(kTicketKindJob, job, "Input/Exif/ApertureFNumber", 5.6);
        m.SetTicketInt(kTicketKindJob, job, "Input/Exif/ISOequivalent", 200);
        m.SetTicketString(kTicketKindJob, job, "Input/Exif/GPS/LatitudeRef", "N");
        m.SetTicketString(kTicketKindJob, job, "Input/Exif/GPS/LongitudeRef", "E");
        // Degrees, minutes and seconds: 48 + 9 / 60 = 48.15 and 11 + 40 / 60 = 11.6667. The
        // references above give the hemispheres.
        m_session.SetDoubles(job, "Input/Exif/GPS/Latitude", { 48, 9, 0 });
        m_session.SetDoubles(job, "Input/Exif/GPS/Longitude", { 11, 40, 0 });
        m.SetTicketStringArray(kTicketKindJob, job, "Process/InfoMessage",
            wxSplit("First message|Nesting waits for additional jobs and will complete in 30 seconds.", '|'));
        m.SetTicketStringArray(kTicketKindJob, job, "Process/ErrorMessage", wxSplit("Paper jam", '|'));
        // One name with slashes and one with backslashes. The list is expected to show just
        // "b.tif" for the second.
        m.SetTicketStringArray(kTicketKindJob, job, "Input/Subfile/FileName", wxSplit("/in/a.tif|C:\\in\\b.tif", '|'));
        return job;
    }

    StandInSession m_session;
    PropertiesInfo* m_info = nullptr;
};

} // namespace

TEST_F(PropertiesInfoWindowTest, PhotoJobShowsItsPlaceOnTheWorldMap)
{
    const int job = CreatePhotoJob();
    // The server reports the GPS date stamp: the place database prepares its files off the GUI thread
    // and writes the place into the job.
    ServerCommands commands(nullptr, m_session.manager.get(), nullptr, nullptr, nullptr);
    // kPending means that the answer comes later, so the place must not be expected in the job
    // right after this call.
    EXPECT_EQ(clGeoDatabase::kPending, commands.OnJobGpsChanged(job));
    // The name is awaited before Load, because the page takes the place from the job when it
    // loads. Without the wait the page could be filled before the place is there.
    ASSERT_TRUE(qeltest::SpinUntil(
        [&] { return !Manager().GetTicketString(kTicketKindJob, job, "Input/Exif/GPS/Location/Name", "").empty(); },
        20000));

    ASSERT_EQ(0, m_info->Load(job));
    EXPECT_TRUE(qeltest::WaitForIdle());
    clPropertyInfo* group = m_info->GetGroup();
    // The group is used through this pointer from here on, so the test stops if there is none.
    ASSERT_TRUE(group);
    EXPECT_EQ("Munich, Bavaria, Germany", group->GetPlaceText());
    // The link has ten decimals, so 11 + 40 / 60 appears as 11.6666666667.
    EXPECT_TRUE(group->GetMapLink().StartsWith(clPropertyInfo::GetMapService() + "?q=48.1500000000N,11.6666666667E"));
    EXPECT_TRUE(group->GetMapLink().EndsWith("&hl=en"));
    const wxString photo = group->GetPhotoInfo();
    EXPECT_TRUE(photo.StartsWith("4000x3000 (12.0MP), 1/125")) << photo;
    EXPECT_TRUE(photo.Contains("Kamera K-100")) << photo;
    EXPECT_TRUE(photo.Contains("Munich, Bavaria, Germany, 6.9km W")) << photo;

    ASSERT_TRUE(group->GetWorldMap() && group->GetWorldMap()->IsShown());
    EXPECT_TRUE(m_info->FindWindow(kInfoGpsCaption)->IsShown());
    // 48 deg 9' N, 11 deg 40' E: y = 86 - 48.15 * 61 / 60 = 37, x = 171 + 11.667 * 184 / 180 = 182.
    EXPECT_EQ(wxPoint(182, 42), group->GetMarkerHorizontal()->GetPosition());
    EXPECT_EQ(wxPoint(187, 37), group->GetMarkerVertical()->GetPosition());
    wxGenericHyperlinkCtrl* label = group->GetPlaceLabel();
    EXPECT_EQ("Munich, Bavaria, Germany", label->GetLabel());
    EXPECT_EQ(group->GetMapLink(), label->GetURL());
    // 37 + 15 = 52, the distance that PlaceLabelPosition keeps below the cross.
    EXPECT_EQ(52, label->GetPosition().y) << "below the cross";

    EXPECT_EQ(wxString::FromUTF8("Collection 3.jpg"), group->GetTitle());
    EXPECT_TRUE(LabelOf(m_info, kInfoMessages).StartsWith("Nesting waits") == false);
    // The server's message ends with its own period; the separator adds another.
    EXPECT_EQ("Collection waits for additional jobs and will complete in 30 seconds.. First message",
        Unwrapped(LabelOf(m_info, kInfoMessages)));
    EXPECT_EQ("Paper jam.", LabelOf(m_info, kInfoErrors));
    EXPECT_EQ("300.0 x 300.0 dpi", LabelOf(m_info, kInfoResolution));
    EXPECT_EQ("Composite", LabelOf(m_info, kInfoSeparation));
    auto* files = wxDynamicCast(m_info->FindWindow(kInfoFiles), wxListBox);
    ASSERT_TRUE(files);
    // The count is checked first because the next line asks for the second entry.
    ASSERT_EQ(2u, files->GetCount());
    EXPECT_EQ("b.tif", files->GetString(1));

    // A new message of the shown job refreshes only the messages.
    Manager().SetTicketStringArray(kTicketKindJob, job, "Process/ErrorMessage", wxSplit("Out of ink", '|'));
    EXPECT_EQ(0, m_info->RefreshMessages(job));
    EXPECT_EQ("Out of ink.", LabelOf(m_info, kInfoErrors));
    // A message for a job that is not shown is answered with -1, so a caller can tell that nothing
    // was refreshed.
    EXPECT_EQ(-1, m_info->RefreshMessages(job + 1000));

    // The picture is taken from the screen, so the frame has to be in front and completely painted
    // first.
    m_frame->Raise();
    EXPECT_TRUE(qeltest::WaitForIdle());
    const wxImage shot = qeltest::GrabScreen(m_frame->GetScreenRect());
    // wxPATH_MKDIR_FULL also creates the folders above and accepts one that already exists.
    wxFileName::Mkdir(qeltest::ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(shot.SaveFile(qeltest::ArtifactDir() + "/PropertiesInfo_photo_job.png", wxBITMAP_TYPE_PNG));
}

TEST_F(PropertiesInfoWindowTest, JobWithoutPositionHidesTheMapAndUnsafeFilePathGetsNoLink)
{
    const int job = m_session.CreateJob();
    // The model gives the job camera data, so the map is hidden because of the missing position
    // and not because there is no photo.
    Manager().SetTicketString(kTicketKindJob, job, "Input/Exif/CameraModel", "K-100");
    // The ".." steps would lead out of the job folder. IsSafeLinkPath refuses such a path, and the
    // file name is expected to be shown without a link.
    Manager().SetTicketString(kTicketKindJob, job, "Input/Filename", "$(JOB)/../../etc/passwd");
    ASSERT_EQ(0, m_info->Load(job));
    EXPECT_TRUE(qeltest::WaitForIdle());
    clPropertyInfo* group = m_info->GetGroup();
    EXPECT_TRUE(group->GetMapLink().empty());
    EXPECT_FALSE(group->GetWorldMap()->IsShown());
    EXPECT_FALSE(m_info->FindWindow(kInfoGpsCaption)->IsShown());
    auto* name = dynamic_cast<clStaticTextOptionalURL*>(m_info->FindWindow(kInfoFileName));
    ASSERT_TRUE(name);
    EXPECT_TRUE(name->GetURL().empty());
    auto* files = wxDynamicCast(m_info->FindWindow(kInfoFiles), wxListBox);
    // An empty list shows a sentence instead of file names, so it has one entry and not zero.
    ASSERT_EQ(1u, files->GetCount());
    EXPECT_EQ("This job contains no subfiles", files->GetString(0));

    // No job: the workflow defaults, the id shown as 1.
    EXPECT_EQ(0, m_info->Load(-5));
    EXPECT_EQ(1, m_info->GetJobId());
}

// "Created on" follows the job list's date rule: the locale's short date and time, without a time zone.
TEST_F(PropertiesInfoWindowTest, CreatedOnIsTheShortLocalDateAndTime)
{
    const int job = m_session.CreateJob();
    // Year, month, day, hours, minutes and seconds without separators: 17 December 2026, 20:20:22.
    Manager().SetTicketString(kTicketKindJob, job, "Input/FileDateAndTime", "20261217202022z");
    ASSERT_EQ(0, m_info->Load(job));
    // The first check ties the label to the shared formatting function, the second to a fixed
    // text. If the function itself changed, only the second would notice.
    EXPECT_EQ(LabelOf(m_info, kInfoCreationDate), Translate("Created on") + " " + FormatTimeASNLocal("20261217202022z"));
    EXPECT_EQ(LabelOf(m_info, kInfoCreationDate), "Created on 12/17/26 20:20:22");
}

// A place near the map's right edge is named inside the map, its whole label readable; a position that a
// damaged ticket puts off the earth shows no map and no marker.
TEST_F(PropertiesInfoWindowTest, PlaceLabelStaysOnTheMapAndDamagedPositionsShowNone)
{
    ComGUIManager& m = Manager();
    const int job = m_session.CreateJob();
    m.SetTicketString(kTicketKindJob, job, "Input/Exif/CameraModel", "K-100");
    m.SetTicketString(kTicketKindJob, job, "Input/Exif/GPS/LatitudeRef", "S");
    m.SetTicketString(kTicketKindJob, job, "Input/Exif/GPS/LongitudeRef", "E");
    // 178 degrees 26 minutes east is about 178.43, which puts the cross at x = 171 + 178.43 * 184
    // / 180 = 353 on a map 360 wide. A label centred there would run over the right edge and has
    // to be moved left.
    m_session.SetDoubles(job, "Input/Exif/GPS/Latitude", { 18, 8, 0 });
    m_session.SetDoubles(job, "Input/Exif/GPS/Longitude", { 178, 26, 0 });
    // The place is written straight into the job, so this test needs no place search and no
    // waiting for it.
    m.SetTicketString(kTicketKindJob, job, "Input/Exif/GPS/Location/Name", "Suva Point Lighthouse");
    m.SetTicketString(kTicketKindJob, job, "Input/Exif/GPS/Location/Region", "Central");
    m.SetTicketString(kTicketKindJob, job, "Input/Exif/GPS/Location/Country", "Fiji");
    ASSERT_EQ(0, m_info->Load(job));
    EXPECT_TRUE(qeltest::WaitForIdle());
    clPropertyInfo* group = m_info->GetGroup();
    ASSERT_TRUE(group);
    ASSERT_TRUE(group->GetWorldMap()->IsShown());
    wxGenericHyperlinkCtrl* label = group->GetPlaceLabel();
    ASSERT_TRUE(label->IsShown());
    EXPECT_EQ("Suva Point Lighthouse, Central, Fiji", label->GetLabel());
    // Window positions are relative to the parent, so the two rectangles can be compared because
    // the map and its label lie on the same one.
    const wxRect map(group->GetWorldMap()->GetPosition(), group->GetWorldMap()->GetSize());
    const wxRect shown(label->GetPosition(), label->GetSize());
    EXPECT_TRUE(map.Contains(shown)) << "label " << shown.x << "," << shown.y << " " << shown.width << "x"
                                     << shown.height << " on a map of " << map.width << "x" << map.height;
    EXPECT_GE(label->GetSize().GetWidth(), label->GetBestSize().GetWidth()) << "nothing of the name cut off";
    // The text as the label draws it, in its own font, fits the label's width.
    wxClientDC dc(label);
    // The measurement has to use the label's own font, since another one would give another width.
    dc.SetFont(label->GetFont());
    EXPECT_GE(label->GetSize().GetWidth(), dc.GetTextExtent(label->GetLabel()).GetWidth())
        << "best " << label->GetBestSize().GetWidth() << ", text " << dc.GetTextExtent(label->GetLabel()).GetWidth();
    m_frame->Raise();
    EXPECT_TRUE(qeltest::WaitForIdle());
    // Only the panel that holds the map is taken, not the whole frame.
    const wxImage shot = qeltest::GrabScreen(group->GetWorldMap()->GetParent()->GetScreenRect());
    wxFileName::Mkdir(qeltest::ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    EXPECT_TRUE(shot.SaveFile(qeltest::ArtifactDir() + "/PropertiesInfo_label_right_edge.png", wxBITMAP_TYPE_PNG));

    struct Case {
        const char* name;
        std::vector<double> latitude;
        std::vector<double> longitude;
    };
    const Case damaged[] = {
        { "300-digit latitude", { 1e300, 0, 0 }, { 11, 0, 0 } },
        { "not a number", { std::nan(""), 0, 0 }, { 11, 0, 0 } },
        { "beyond the pole", { 91, 0, 0 }, { 11, 0, 0 } },
        { "beyond the date line", { 48, 0, 0 }, { 190, 0, 0 } },
    };
    // The same page loads the same job again after it has shown a good position. The map, marker
    // and caption from the load before must be hidden each time, not merely left unset.
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.name);
        m_session.SetDoubles(job, "Input/Exif/GPS/Latitude", c.latitude);
        m_session.SetDoubles(job, "Input/Exif/GPS/Longitude", c.longitude);
        ASSERT_EQ(0, m_info->Load(job));
        EXPECT_TRUE(qeltest::WaitForIdle());
        // The group was fetched before the loop and is asked again after each Load, so Load has to
        // keep the same group object.
        EXPECT_TRUE(group->GetMapLink().empty());
        EXPECT_FALSE(group->GetWorldMap()->IsShown());
        EXPECT_FALSE(group->GetMarkerHorizontal()->IsShown());
        EXPECT_FALSE(m_info->FindWindow(kInfoGpsCaption)->IsShown());
        // The camera model is still in the job, so the photo line may remain, but without its GPS
        // part.
        EXPECT_FALSE(group->GetPhotoInfo().Contains("GPS")) << group->GetPhotoInfo();
    }
}
