// What the property panel benchmarks share: a logged-in link to the stand-in server in a fresh folder of its own,
// and the program frame around the benchmarks (a toolkit application on the Xvfb display, the load printed).
#pragma once

#include "MachineLoad.h"
#include "Platform/Palindo/ComInterface.h"
#include "core/ComGUIManager.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace benchpanels {

// The stand-in of bin/libPalindo.so beside this program, started in a new folder under /tmp named after `prefix`,
// logged in as the program logs in. Null when it cannot be reached; `root` is the folder to remove afterwards.
inline std::unique_ptr<ComGUIManager> StartStandIn(const char* prefix, std::string& root)
{
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return nullptr;
    root = pattern;
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    setenv(kComLibraryEnvironmentVariable,
        (self.parent_path().parent_path() / "bin" / kComLibraryFileName).string().c_str(), 1);
    setenv("PALINDO_SERVER_ROOT", (root + "/Server").c_str(), 1);
    setenv("PALINDO_CONTROL_SOCKET", "none", 1);
    setenv("PALINDO_SIM_MODE", "step", 1);
    auto manager = std::make_unique<ComGUIManager>(nullptr);
    int productType = 0;
    if (!manager->IsLibraryLoaded() || manager->IsAlive("localhost", kComPortOwnServer, 0) != 0
        || manager->Initialize(0, "Operator", "", "localhost", productType, kComPortOwnServer, 0) != 0
        || manager->Login(0, "", "", "", -1, 0, productType) != 0)
        return nullptr;
    return manager;
}

inline void StopStandIn(std::unique_ptr<ComGUIManager>& manager, const std::string& root)
{
    if (manager)
        manager->Logout(0);
    manager.reset();
    if (!root.empty())
        wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE);
}

// The benchmarks' main: the toolkit on the display, the load and the targets printed, the session opened, the
// benchmarks run, everything closed again. Non-zero when the display or the session is not there.
inline int RunPanelBenchmarks(int argc, char** argv, const std::string& targets, const std::function<bool()>& open,
    const std::function<void()>& close)
{
    benchmark::Initialize(&argc, argv);
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "run under xvfb-run: the pages are real windows\n");
        return 1;
    }
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "the display could not be opened\n");
        return 1;
    }
    std::printf("Machine load (1, 5, 15 min): %s\n", MachineLoadAverage().c_str());
    std::printf("%s\n", targets.c_str());
    if (!open()) {
        std::fprintf(stderr,
            "the stand-in server could not be reached (bin/libPalindo.so), or the load is not the one measured\n");
        close();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    close();
    benchmark::Shutdown();
    wxEntryCleanup();
    return 0;
}

// Runs the benchmarks of one session type: the session is made once the toolkit runs (its windows need it),
// published in `current` for the benchmarks, and closed before the toolkit goes.
template <class Session> int RunSessionBenchmarks(int argc, char** argv, const std::string& targets, Session*& current)
{
    std::unique_ptr<Session> session;
    return RunPanelBenchmarks(
        argc, argv, targets,
        [&session, &current] {
            session = std::make_unique<Session>();
            current = session.get();
            return session->Open();
        },
        [&session, &current] {
            current = nullptr;
            if (session)
                session->Close();
            session.reset();
        });
}

} // namespace benchpanels
