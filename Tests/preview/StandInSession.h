// A logged-in connection to the stand-in server of the real communication library, in a temporary work
// root, with helpers that write job tickets and preview pictures the way the server leaves them. Used by the
// loading tests and the loading benchmark.
#pragma once

#include "core/ComGUIManager.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class StandInSession {
public:
    StandInSession()
    {
        char pattern[] = "/tmp/qel-loader-XXXXXX";
        if (const char* made = mkdtemp(pattern))
            m_root = made;
        m_previewFolder = m_root + "/Pictures/";
        wxFileName::Mkdir(m_previewFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }
    ~StandInSession()
    {
        if (manager) {
            manager->Logout(0);
            manager.reset();
        }
        unsetenv("PALINDO_SERVER_ROOT");
        if (!m_root.empty())
            wxFileName::Rmdir(m_root, wxPATH_RMDIR_RECURSIVE);
    }
    StandInSession(const StandInSession&) = delete;
    StandInSession& operator=(const StandInSession&) = delete;

    // The library beside the test program (bin/ of the build folder); false when it is not built or the
    // log-in fails.
    bool Start(const std::string& libraryPath)
    {
        if (m_root.empty() || !wxFileExists(libraryPath))
            return false;
        setenv(kComLibraryEnvironmentVariable, libraryPath.c_str(), 1);
        setenv("PALINDO_SERVER_ROOT", (m_root + "/Server").c_str(), 1);
        setenv("PALINDO_CONTROL_SOCKET", "none", 1);
        setenv("PALINDO_SIM_MODE", "step", 1);
        manager = std::make_unique<ComGUIManager>(nullptr);
        if (!manager->IsLibraryLoaded() || manager->IsAlive("localhost", kComPortOwnServer, 0) != 0)
            return false;
        int productType = 0;
        if (manager->Initialize(0, "Operator", "", "localhost", productType, kComPortOwnServer, 0) != 0)
            return false;
        return manager->Login(0, "", "", "", -1, 0, productType) == 0 && manager->IsConnected();
    }

    // Folder beside the test programs: <build>/bin/libPalindo.so for programs in <build>/bench.
    static std::string LibraryBesideBuild()
    {
        std::error_code error;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        return (self.parent_path().parent_path() / "bin" / kComLibraryFileName).string();
    }

    const std::string& PreviewFolder() const { return m_previewFolder; }
    // The stand-in's work root (its ticket files are in Tickets/ below it).
    std::string ServerRoot() const { return m_root + "/Server"; }
    // Writes the previews into the folder the server names (System/Folders/Preview), where the preview
    // canvas looks for them; false when the server names none.
    bool UseServerPreviewFolder()
    {
        const wxString folder
            = manager ? manager->GetTicketString(kTicketKindSystem, 0, "System/Folders/Preview", wxString()) : "";
        if (folder.empty())
            return false;
        m_previewFolder = folder.ToStdString();
        if (m_previewFolder.back() != '/')
            m_previewFolder += '/';
        return wxFileName::Mkdir(m_previewFolder, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    }

    // A job with a workflow whose own media is `width` x `height` mm with 3 mm margins.
    int CreateJob(double width = 320, double height = 450)
    {
        const int job = manager->CreateTicket(kTicketKindJob);
        manager->SetTicketInt(kTicketKindJob, job, "Job/Identification/WorkflowID", 1);
        manager->SetTicketDouble(kTicketKindJob, job, "Output/Prn/Media/Size/Width", width);
        manager->SetTicketDouble(kTicketKindJob, job, "Output/Prn/Media/Size/Height", height);
        for (const char* side : { "Left", "Top", "Right", "Bottom" })
            manager->SetTicketDouble(
                kTicketKindJob, job, (std::string("Output/Prn/Media/Margin/") + side).c_str(), 3.0);
        return job;
    }

    void SetInts(int job, const char* path, const std::vector<int>& values)
    {
        wxArrayInt array;
        for (int v : values)
            array.Add(v);
        manager->SetTicketIntArray(kTicketKindJob, job, path, array);
    }
    void SetDoubles(int job, const char* path, const std::vector<double>& values)
    {
        manager->SetTicketDoubleVector(kTicketKindJob, job, path, values);
    }
    std::vector<int> Ints(int job, const char* path)
    {
        wxArrayInt array;
        manager->GetTicketIntArray(kTicketKindJob, job, path, array);
        return std::vector<int>(array.begin(), array.end());
    }
    std::vector<double> Doubles(int job, const char* path)
    {
        std::vector<double> values;
        manager->GetTicketDoubleVector(kTicketKindJob, job, path, values);
        return values;
    }

    // A small JPEG preview page in the preview folder.
    bool WritePreview(const wxString& name, int width = 36, int height = 24)
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxImage::AddHandler(new wxJPEGHandler);
        wxImage image(width, height);
        image.SetRGB(wxRect(0, 0, width, height), 200, 120, 40);
        return image.SaveFile(wxString(m_previewFolder) + name, wxBITMAP_TYPE_JPEG);
    }

    std::unique_ptr<ComGUIManager> manager;

private:
    std::string m_root;
    std::string m_previewFolder;
};
