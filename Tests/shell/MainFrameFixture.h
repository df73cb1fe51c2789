// The main frame built in the test process the way the application object builds it, against the stand-in server of
// the communication library, with its logger and settings in a temporary data root.
#pragma once

#include "TestSupport.h"
#include "core/Logger.h"
#include "core/clSettingsXml.h"
#include "shell/MainFrame.h"

#include <gtest/gtest.h>
#include <wx/app.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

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
        if (m_frame)
            m_frame->Destroy();
        Pump(100);
        DataRootTest::TearDown();
    }

    wxString LogText() const { return wxString::FromUTF8(ReadFileBytes(m_logger.GetLogFilePath())); }

    ScopedEnv m_controlSocket { "PALINDO_CONTROL_SOCKET", "none" };
    std::unique_ptr<ScopedEnv> m_library;
    CLogger m_logger;
    std::unique_ptr<clSettingsXml> m_settings;
    MainFrame* m_frame = nullptr;
    bool m_germanSettings = false;
    unsigned long m_logThreshold = 1;
};

} // namespace qeltest
