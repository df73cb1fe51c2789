// The main frame built in the test process the way the application object builds it, against the stand-in server of
// the communication library, with its logger and settings in a temporary data root.
#pragma once

#include "Platform/Palindo/ComInterface.h"
#include "TestSupport.h"
#include "core/ComGUIManager.h"
#include "core/Logger.h"
#include "core/ServerCommands.h"
#include "core/clSettingsXml.h"
#include "shell/MainFrame.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace qeltest {

inline void Pump(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const wxString& value)
        : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_old = old;
            m_had = true;
        }
        setenv(name, value.utf8_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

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
        Pump(300);
    }

    void TearDown() override
    {
        m_watch.reset();
        if (m_frame)
            m_frame->Destroy();
        Pump(100);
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
        for (int i = 0; i < 200; ++i) {
            wxArrayInt ids;
            link.GetTicketIds(kTicketKindJob, ids);
            for (const int id : ids) {
                if (before.Index(id) == wxNOT_FOUND)
                    return id;
            }
            Pump(20);
        }
        ADD_FAILURE() << "no job for " << name;
        return -1;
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
