// The main frame built in the test process the way the application object builds it, against the stand-in server of
// the communication library, with its logger and settings in a temporary data root.
#pragma once

#include "ChoiceWait.h"
#include "EventLoopWait.h"
#include "Platform/Palindo/ComInterface.h"
#include "TestSupport.h"
#include "core/ComGUIManager.h"
#include "core/Logger.h"
#include "core/ServerCommands.h"
#include "core/clSettingsXml.h"
#include "joblist/JobList.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertyNotebooks.h"
#include "shell/MainFrame.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace qeltest {

// Shows the print panel's connection tab, as a click on its title does: it is built when first shown.
inline void ShowConnectionTab(PropertiesPrint* print)
{
    ASSERT_NE(print, nullptr);
    wxWindow* tab = print->GetPages().at(kPrintPortTab);
    auto* notebook = dynamic_cast<wxNotebook*>(tab->GetParent());
    ASSERT_NE(notebook, nullptr);
    notebook->SetSelection(static_cast<size_t>(notebook->FindPage(tab)));
    WaitForIdle();
}

// Whether the top-level window is gone (a destroyed window goes at the next idle time).
inline bool WaitForWindowGone(wxWindow* window)
{
    return WaitFor([window] { return wxTopLevelWindows.Find(window) == nullptr; });
}

// Builds the frame the way the application object does, with a logger and settings in the temporary root.
class MainFrameTest : public DataRootTest {
protected:
    void Build(const wxString& library)
    {
        m_library.reset(); // a second build in one test must not restore the unset variable afterwards
        m_library = std::make_unique<ScopedEnv>("PALINDO_COM_LIBRARY", library);
        m_logger.Create(m_logThreshold, "QEL Palindo", "QEL Palindo", ".");
        m_settings = std::make_unique<clSettingsXml>();
        m_settings->SetLogger(&m_logger);
        m_settings->LoadDefault();
        if (m_germanSettings)
            m_settings->SetLong("LanguageSelected", 1031);
        m_frame = new MainFrame("QEL Palindo", m_settings.get(), -1, -1);
        m_frame->SetMinSize(wxSize(MainFrame::kMinWidth, MainFrame::kMinHeight));
        m_frame->RestoreFrameGeometry();
        m_frame->Show(true);
        m_frame->SetMinSize(wxSize(MainFrame::kMinWidth, MainFrame::kMinHeight));
        EXPECT_TRUE(WaitFor([this] { return m_frame->IsShownOnScreen(); }));
        WaitForIdle();
    }

    void TearDown() override
    {
        m_watch.reset();
        if (m_frame)
            m_frame->Destroy();
        // A frame goes at the next idle time, also one the test closed itself; the data root it writes into must
        // outlive it. Its server connection ends with it: while one is logged in, the next test's frame would be
        // given this test's server (its work root and journal) instead of a fresh one.
        EXPECT_TRUE(WaitFor([] {
            for (wxWindow* window : wxTopLevelWindows) {
                if (dynamic_cast<MainFrame*>(window))
                    return false;
            }
            return true;
        }));
        DataRootTest::TearDown();
    }

    // Every question the frame asks is written down and answered "No", so that none can hold the test.
    void WatchQuestions()
    {
        m_watch = std::make_unique<wxTimer>();
        m_watch->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxDialog*>(window);
                if (dialog && dialog->IsModal()) {
                    m_questions.push_back(dialog->GetTitle());
                    dialog->EndModal(wxID_NO);
                    return;
                }
            }
        });
        m_watch->Start(50);
    }

    wxString LogText() const { return wxString::FromUTF8(ReadFileBytes(m_logger.GetLogFilePath())); }

    // Sends a small picture to the server as a new job, the way the frame sends a file (with a job handle of its
    // own), and waits until its ticket exists; the job's id.
    int ImportJob(const wxString& name)
    {
        ComGUIManager& link = *m_frame->GetComGUIManager();
        const wxString path = m_root.File(name);
        wxImage image(64, 48);
        image.SetRGB(wxRect(0, 0, 64, 48), 30, 120, 200);
        EXPECT_TRUE(image.SaveFile(path, wxBITMAP_TYPE_JPEG));
        wxArrayInt before;
        link.GetTicketIds(kTicketKindJob, before);
        int32_t handle = 0;
        EXPECT_EQ(m_frame->GetServerCommands()->RequestSendJobHandle(path, handle), 0);
        SendJobInfo info {};
        info.size = sizeof info;
        info.clientId = static_cast<int32_t>(link.GetClientId());
        info.importTarget = 1;
        info.handleValue = ~handle;
        EXPECT_EQ(link.SendJob(info, path, name), 0);
        int job = -1;
        const bool arrived = WaitFor([&] {
            wxArrayInt ids;
            link.GetTicketIds(kTicketKindJob, ids);
            for (const int id : ids) {
                if (job == -1 && before.Index(id) == wxNOT_FOUND)
                    job = id;
            }
            return job != -1;
        });
        if (!arrived) {
            ADD_FAILURE() << "no job for " << name;
            return job;
        }
        // The server has the job before the list shows it (the row comes with the server's notice): a test that
        // selects it next must find its row.
        if (!WaitFor([&] {
                wxTreeItemId row;
                return m_frame->GetJobList()->FindJobItem(row, job, -1, -1);
            }))
            ADD_FAILURE() << "job " << job << " (" << name << ") is not listed";
        return job;
    }

    // Waits until the server has processed the job and written the outcome into its ticket: tests that compare
    // ticket files begin after it, or they take the server's own write for one of the client's.
    bool WaitForProcessed(int job)
    {
        ComGUIManager& link = *m_frame->GetComGUIManager();
        return WaitFor([&link, job] {
            return link.GetTicketInt(kTicketKindJob, job, "Job/Identification/Ripped", 0) == 1
                && link.GetTicketInt(kTicketKindJob, job, "Job/ProcessTime", -1) >= 0;
        });
    }

    ScopedEnv m_controlSocket { "PALINDO_CONTROL_SOCKET", "none" };
    std::unique_ptr<ScopedEnv> m_library;
    CLogger m_logger;
    std::unique_ptr<clSettingsXml> m_settings;
    MainFrame* m_frame = nullptr;
    bool m_germanSettings = false;
    unsigned long m_logThreshold = 1;
    std::unique_ptr<wxTimer> m_watch;
    std::vector<wxString> m_questions;
};

} // namespace qeltest
