// Test double of the print spooler: a folder of spool files ("<id as %05d>.SPL") and a job table, so that the
// virtual printer's watcher runs without a CUPS scheduler. Safe to use from the watcher's thread.
//
//   auto spooler = std::make_shared<qeltest::StandInSpooler>(folder, "QEL_Palindo");
//   spooler->AddJob(12, "Report (final).pdf", PrintSpooler::SpoolJobState::Complete, bytes);
//   clSpoolerWatch watch(spooler->Share());
#pragma once

#include "Platform/spooler/PrintSpooler.h"

#include <wx/string.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

namespace qeltest {

class StandInSpooler {
public:
    StandInSpooler(const wxString& folder, std::string queue)
        : m_folder(folder)
        , m_queue(std::move(queue))
    {
    }

    // A spooler that does not run answers no queue; a failing cancel leaves the job in the table.
    void SetRunning(bool running)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = running;
    }
    void SetCancelFails(bool fails)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelFails = fails;
    }

    wxString SpoolFilePath(int jobId) const { return m_folder + wxString::Format("/%05d.SPL", jobId); }

    void AddJob(int id, const std::string& title, PrintSpooler::SpoolJobState state, const std::string& bytes)
    {
        std::ofstream(SpoolFilePath(id).utf8_str().data(), std::ios::binary) << bytes;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back({ id, title, state });
    }
    void SetState(int id, PrintSpooler::SpoolJobState state)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (PrintSpooler::SpoolJob& job : m_jobs) {
            if (job.id == id)
                job.state = state;
        }
    }
    bool HasJob(int id) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::any_of(m_jobs.begin(), m_jobs.end(), [id](const auto& job) { return job.id == id; });
    }
    std::vector<int> Cancelled() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_cancelled;
    }
    int ListCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lists;
    }

    // A spooler object for the watcher that works on this table (the table outlives the watcher).
    std::unique_ptr<PrintSpooler::Spooler> Share() { return std::make_unique<Handle>(*this); }

private:
    class Handle final : public PrintSpooler::Spooler {
    public:
        explicit Handle(StandInSpooler& owner)
            : m_owner(owner)
        {
        }
        PrintSpooler::QueueJobs ListJobs(const std::string& queue) override { return m_owner.List(queue); }
        PrintSpooler::SpoolFile OpenSpoolFile(const std::string& queue, int jobId) override
        {
            if (queue != m_owner.m_queue || !m_owner.HasJob(jobId))
                return PrintSpooler::SpoolFile();
            return PrintSpooler::SpoolFile(::open(m_owner.SpoolFilePath(jobId).utf8_str(), O_RDONLY | O_CLOEXEC));
        }
        bool CancelJob(const std::string& queue, int jobId) override { return m_owner.Cancel(queue, jobId); }

    private:
        StandInSpooler& m_owner;
    };

    PrintSpooler::QueueJobs List(const std::string& queue)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_lists;
        PrintSpooler::QueueJobs result;
        if (!m_running)
            return result;
        result.state = queue == m_queue ? PrintSpooler::QueueState::Ready : PrintSpooler::QueueState::NoQueue;
        if (result.state == PrintSpooler::QueueState::Ready)
            result.jobs = m_jobs;
        return result;
    }

    bool Cancel(const std::string& queue, int jobId)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found
            = std::find_if(m_jobs.begin(), m_jobs.end(), [jobId](const auto& job) { return job.id == jobId; });
        if (queue != m_queue || m_cancelFails || found == m_jobs.end())
            return false;
        m_jobs.erase(found);
        std::remove(SpoolFilePath(jobId).utf8_str());
        m_cancelled.push_back(jobId);
        return true;
    }

    wxString m_folder;
    std::string m_queue;
    mutable std::mutex m_mutex;
    std::vector<PrintSpooler::SpoolJob> m_jobs;
    std::vector<int> m_cancelled;
    int m_lists = 0;
    bool m_running = true;
    bool m_cancelFails = false;
};

} // namespace qeltest
