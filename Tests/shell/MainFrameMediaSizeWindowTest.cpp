// The media size page of the job book in the main frame, with a job sent to the stand-in server: choosing a
// format marks the page changed, tells the preview's go-between the new media, and Save writes the size into the
// job's ticket.
#include "MainFrameFixture.h"
#include "Platform/Palindo/ComInterface.h"
#include "ScreenGrab.h"
#include "core/ComGUIManager.h"
#include "core/Units.h"
#include "core/clMediaSizeListener.h"
#include "properties/PropertiesPrint.h"
#include "properties/print/clPropertyMedia.h"
#include "shell/MainFrame.h"
#include "shell/clPreviewMediator.h"

#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/notebook.h>

#include <vector>
#include "TestSupport.h"

namespace {

// Records each call and hands it on to the frame's own go-between, so the preview still follows.
class RecordingListener final : public clMediaSizeListener {
public:
    struct Call {
        int controlId;
        wxWindow* page;
        double width, height;
    };
    explicit RecordingListener(clMediaSizeListener* next)
        : m_next(next)
    {
    }
    void OnMediaSizeChanged(
        int controlId, wxWindow* page, int roll, double left, double top, double right, double bottom) override
    {
        calls.push_back({ controlId, page, clPropertyBase::GetDoubleValue(page, MediaSizePageId::Width, -1),
            clPropertyBase::GetDoubleValue(page, MediaSizePageId::Height, -1) });
        if (m_next)
            m_next->OnMediaSizeChanged(controlId, page, roll, left, top, right, bottom);
    }
    std::vector<Call> calls;

private:
    clMediaSizeListener* m_next;
};

class JobMediaSizeTest : public qeltest::MainFrameTest {
protected:
    // Sends a picture to the stand-in as a user's import does and returns the new job's id.
    int SendJob()
    {
        ComGUIManager* link = m_frame->GetComGUIManager();
        const wxString path = wxString(m_root.Path()) + "/proof.jpg";
        wxImage image(40, 30);
        image.SetRGB(wxRect(0, 0, 40, 30), 30, 90, 200);
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_JPEG));
        wxArrayInt before;
        link->GetTicketIds(kTicketKindJob, before);
        SendJobInfo info {};
        info.size = sizeof info;
        info.importTarget = 1;
        EXPECT_EQ(link->SendJob(info, path, "proof.jpg"), 0);
        int job = -1;
        qeltest::WaitFor([&] {
            wxArrayInt ids;
            link->GetTicketIds(kTicketKindJob, ids);
            for (int id : ids) {
                if (job == -1 && before.Index(id) == wxNOT_FOUND)
                    job = id;
            }
            return job != -1;
        });
        return job;
    }
};

TEST_F(JobMediaSizeTest, ChoosingAFormatInTheJobBookMarksThePageTellsThePreviewAndSavesIntoTheJob)
{
    Build(qeltest::ComLibraryFile());
    ASSERT_TRUE(m_frame->IsServerLinkReady());
    ComGUIManager* link = m_frame->GetComGUIManager();
    const int job = SendJob();
    ASSERT_GT(job, 0);
    ASSERT_EQ(m_frame->LoadJobIntoPropertyPages(job), 0);
    qeltest::WaitForIdle();
    // The print page is built when it is first needed.
    ASSERT_NE(m_frame->GetJobPrintPanel(), nullptr);

    auto* format = dynamic_cast<wxChoice*>(m_frame->FindWindow(MediaSizePageId::FormatChoice));
    ASSERT_NE(format, nullptr);
    wxWindow* page = format->GetParent();
    PropertiesPrint* panel = nullptr;
    for (wxWindow* w = page; w && !panel; w = w->GetParent())
        panel = dynamic_cast<PropertiesPrint*>(w);
    ASSERT_NE(panel, nullptr);
    RecordingListener listener(m_frame->GetPreviewMediator());
    panel->SetMediaSizeListener(&listener);

    EXPECT_FALSE(panel->IsModified());
    EXPECT_TRUE(format->IsEnabled());
    EXPECT_EQ(format->GetStringSelection(), "A3");
    const int a4 = format->FindString("A4");
    ASSERT_GE(a4, 0);

    // As the drop-down reports a picked row.
    format->SetSelection(a4);
    wxCommandEvent picked(wxEVT_CHOICE, MediaSizePageId::FormatChoice);
    picked.SetEventObject(format);
    picked.SetInt(a4);
    picked.SetString("A4");
    format->GetEventHandler()->ProcessEvent(picked);
    qeltest::WaitFor([&listener] { return !listener.calls.empty(); });

    EXPECT_TRUE(panel->IsModified());
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].controlId, MediaSizePageId::FormatChoice);
    EXPECT_EQ(listener.calls[0].page, page);
    // The page shows the user's unit.
    const LengthUnit unit = clUnits::GetInstance().GetUnit();
    EXPECT_NEAR(ConvertLength(listener.calls[0].width, unit, kUnitMillimetre), 210, 1e-6);
    EXPECT_NEAR(ConvertLength(listener.calls[0].height, unit, kUnitMillimetre), 297, 1e-6);

    panel->Save();
    EXPECT_EQ(link->GetTicketInt(kTicketKindJob, job, "Output/Prn/Media/Size/ID", -1), 1);
    EXPECT_EQ(link->GetTicketString(kTicketKindJob, job, "Output/Prn/Media/Size/Name", ""), "A4");
    EXPECT_DOUBLE_EQ(link->GetTicketDouble(kTicketKindJob, job, "Output/Prn/Media/Size/Width", 0), 210);
    EXPECT_DOUBLE_EQ(link->GetTicketDouble(kTicketKindJob, job, "Output/Prn/Media/Size/Height", 0), 297);
    // The printer settings keep their own size.
    EXPECT_EQ(link->GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Media/Size/ID", -1), 4);
    panel->SetMediaSizeListener(m_frame->GetPreviewMediator());
}

} // namespace
