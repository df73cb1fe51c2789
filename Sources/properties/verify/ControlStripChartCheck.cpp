/*
 * Tells for each of a job's two control strips whether a listed device can measure the strip's
 * chart, and takes the chart off the job when none can. The device kinds are gathered once; then
 * each strip's chart file is located and read, and its device kind is looked up among them. The
 * outcome starts as NoChart for both strips, so leaving early still gives a valid answer.
 */
#include "properties/verify/ControlStripChartCheck.h"

#include "Platform/charts/ChartFile.h"
#include "Platform/gauge/GaugeBroker.h"
#include "core/ComGUIManager.h"
#include "core/Logger.h"

#include <algorithm>
#include <string>
#include <vector>

ChartCheckOutcome CheckControlStripCharts(ComGUIManager& access, const Platform::GaugeBroker& broker,
    Platform::ChartReader& reader, long jobId, CLogger* logger)
{
    ChartCheckOutcome outcome;
    std::vector<std::string> names;
    std::vector<long> ids;
    broker.EnumerateDevices(names, ids, 3);
    if (ids.empty())
        return outcome;
    const int job = static_cast<int>(jobId);
    const std::string folder
        = access.GetTicketString(kTicketKindSystem, 0, "System/Folders/ControlStrip", wxString()).utf8_string();
    // keepMask is what remains of Workflow/Verify/Active when the strip is dropped: strip 1 has
    // the bit of value 1 and keeps 2, strip 2 has the bit of value 2 and keeps 1.
    const struct {
        const char* key;
        int keepMask;
        ChartCheckResult* result;
    } strips[]
        = { { "Footer/ControlstripFile", 2, &outcome.strip1 }, { "Footer/ControlstripFile2", 1, &outcome.strip2 } };
    for (const auto& strip : strips) {
        const std::string chart = Platform::ReplaceAll(
            access.GetTicketString(kTicketKindJob, job, strip.key, wxString()).utf8_string(), "$(CONTROLSTRIP)/", "");
        if (chart.empty())
            continue;
        const std::string path = Platform::ChartPathForJobCheck(folder, chart);
        if (reader.ReadChartFile(path) != 0) {
            // The folder may be offline or the file damaged: the job keeps what it asked for.
            if (logger)
                logger->LogInfo(wxString::Format("Job %d: the chart %s of its control strip cannot be checked (%s)",
                    job, wxString::FromUTF8(path), Platform::DescribeChartStatus(reader.GetLastStatus())));
            *strip.result = ChartCheckResult::KeptUnreadable;
            continue;
        }
        if (std::find(ids.begin(), ids.end(), static_cast<long>(reader.GetDeviceKind())) != ids.end()) {
            *strip.result = ChartCheckResult::Kept;
            continue;
        }
        // Read again for each dropped strip, so the second drop builds on the first: an Active of
        // 3 becomes 3 & 2 = 2, then 2 & 1 = 0.
        const int active = access.GetTicketInt(kTicketKindJob, job, "Workflow/Verify/Active", 0);
        access.SetTicketString(kTicketKindJob, job, strip.key, wxString(), -1, 1);
        access.SetTicketInt(kTicketKindJob, job, "Workflow/Verify/Active", active & strip.keepMask, -1, 0);
        if (logger)
            logger->LogInfo(wxString::Format("Job %d: control strip chart %s is made for measuring device kind %d, "
                                             "which no listed device measures; it was taken off the job",
                job, wxString::FromUTF8(chart), reader.GetDeviceKind()));
        *strip.result = ChartCheckResult::Dropped;
    }
    return outcome;
}
