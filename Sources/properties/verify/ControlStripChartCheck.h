// The check the job list runs for every job it adds: a control-strip chart that no listed measuring device can
// measure is taken off the job together with its strip's verification bit, so that the job never asks for a
// verification that cannot be made.
#pragma once

class CLogger;
class ComGUIManager;

namespace Platform {
class ChartReader;
class GaugeBroker;
} // namespace Platform

// What the check did to one strip.
enum class ChartCheckResult { NoChart, Kept, KeptUnreadable, Dropped };

struct ChartCheckOutcome {
    ChartCheckResult strip1 = ChartCheckResult::NoChart;
    ChartCheckResult strip2 = ChartCheckResult::NoChart;
};

// Checks both strips of the job. Nothing changes without a listed device. A chart file that cannot be read
// (missing, damaged, an unreachable folder) keeps the chart and its bit, with a log line: only a chart that reads
// and is made for a device kind nobody lists is dropped.
ChartCheckOutcome CheckControlStripCharts(ComGUIManager& access, const Platform::GaugeBroker& broker,
    Platform::ChartReader& reader, long jobId, CLogger* logger);
