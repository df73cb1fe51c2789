#include "Platform/spooler/PrintSpooler.h"

#include <cups/cups.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace PrintSpooler {

SpoolFile::~SpoolFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

SpoolFile::SpoolFile(SpoolFile&& other) noexcept
    : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

SpoolFile& SpoolFile::operator=(SpoolFile&& other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

namespace {

// A scheduler that does not answer within this time counts as not running, so that the watcher's
// stop is never held up for long.
constexpr int kConnectTimeoutMs = 1000;
constexpr double kReplyTimeoutSeconds = 2.0;

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
using Connection = std::unique_ptr<http_t, HttpCloser>;

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppMessage = std::unique_ptr<ipp_t, IppDeleter>;

Connection Connect()
{
    Connection http(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs, nullptr));
    if (http)
        httpSetTimeout(http.get(), kReplyTimeoutSeconds, nullptr, nullptr);
    return http;
}

std::string PrinterUri(const std::string& queue)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(
        HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s", queue.c_str());
    return uri;
}

IppMessage NewRequest(ipp_op_t operation, const std::string& queue)
{
    IppMessage request(ippNewRequest(operation));
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri(queue).c_str());
    ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return request;
}

bool Succeeded(ipp_t* response)
{
    return response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

bool HasReason(ipp_attribute_t* reasons, const char* reason)
{
    for (int i = 0; reasons && i < ippGetCount(reasons); ++i) {
        const char* value = ippGetString(reasons, i, nullptr);
        if (value && std::strcmp(value, reason) == 0)
            return true;
    }
    return false;
}

SpoolJobState StateOf(int state, ipp_attribute_t* reasons)
{
    if (HasReason(reasons, "job-incoming"))
        return SpoolJobState::Incoming;
    // The program's queue holds every job (or is stopped): a job waiting there is complete.
    if (state == IPP_JSTATE_HELD || state == IPP_JSTATE_PENDING)
        return SpoolJobState::Complete;
    return SpoolJobState::Other;
}

std::vector<SpoolJob> ReadJobs(ipp_t* response)
{
    std::vector<SpoolJob> jobs;
    SpoolJob job;
    int state = 0;
    ipp_attribute_t* reasons = nullptr;
    bool inJob = false;
    const auto finish = [&]() {
        if (inJob && job.id > 0) {
            job.state = StateOf(state, reasons);
            jobs.push_back(job);
        }
        job = SpoolJob();
        state = 0;
        reasons = nullptr;
        inJob = false;
    };
    for (ipp_attribute_t* attribute = ippFirstAttribute(response); attribute; attribute = ippNextAttribute(response)) {
        const char* name = ippGetName(attribute);
        if (!name) {
            finish();
            continue;
        }
        if (ippGetGroupTag(attribute) != IPP_TAG_JOB)
            continue;
        inJob = true;
        if (std::strcmp(name, "job-id") == 0)
            job.id = ippGetInteger(attribute, 0);
        else if (std::strcmp(name, "job-name") == 0 && ippGetString(attribute, 0, nullptr))
            job.title = ippGetString(attribute, 0, nullptr);
        else if (std::strcmp(name, "job-state") == 0)
            state = ippGetInteger(attribute, 0);
        else if (std::strcmp(name, "job-state-reasons") == 0)
            reasons = attribute;
    }
    finish();
    return jobs;
}

class CupsSpooler final : public Spooler {
public:
    QueueJobs ListJobs(const std::string& queue) override
    {
        QueueJobs result;
        Connection http = Connect();
        if (!http)
            return result;
        IppMessage printer(cupsDoRequest(http.get(), NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue).release(), "/"));
        if (!printer) {
            result.state = cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND ? QueueState::NoQueue : QueueState::NoSpooler;
            return result;
        }
        if (!Succeeded(printer.get())) {
            result.state = QueueState::NoQueue;
            return result;
        }
        result.state = QueueState::Ready;
        IppMessage request = NewRequest(IPP_OP_GET_JOBS, queue);
        // Only this user's jobs: the program copies what its own user printed.
        ippAddBoolean(request.get(), IPP_TAG_OPERATION, "my-jobs", 1);
        ippAddString(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
        static const char* const kAttributes[] = { "job-id", "job-name", "job-state", "job-state-reasons" };
        ippAddStrings(
            request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, kAttributes);
        IppMessage jobs(cupsDoRequest(http.get(), request.release(), "/"));
        if (Succeeded(jobs.get()))
            result.jobs = ReadJobs(jobs.get());
        return result;
    }

    SpoolFile OpenSpoolFile(const std::string& queue, int jobId) override
    {
        Connection http = Connect();
        if (!http)
            return SpoolFile();
        // The document goes into an unnamed file of our own that the caller reads from the start.
        char pattern[] = "/tmp/qel-spool-XXXXXX";
        SpoolFile file(::mkstemp(pattern));
        if (!file.IsOpen())
            return SpoolFile();
        ::unlink(pattern);
        IppMessage request = NewRequest(CUPS_GET_DOCUMENT, queue);
        ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
        ippAddInteger(request.get(), IPP_TAG_OPERATION, IPP_TAG_INTEGER, "document-number", 1);
        IppMessage response(cupsDoIORequest(http.get(), request.release(), "/", -1, file.Descriptor()));
        if (!Succeeded(response.get()) || ::lseek(file.Descriptor(), 0, SEEK_SET) != 0)
            return SpoolFile();
        return file;
    }

    bool CancelJob(const std::string& queue, int jobId) override
    {
        Connection http = Connect();
        if (!http)
            return false;
        return cupsCancelJob2(http.get(), queue.c_str(), jobId, 0) == IPP_STATUS_OK;
    }
};

} // namespace

std::unique_ptr<Spooler> CreateCupsSpooler()
{
    return std::make_unique<CupsSpooler>();
}

} // namespace PrintSpooler
