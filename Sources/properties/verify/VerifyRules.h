// The verification pages' rules that need no window: the criterion rows, number texts, the approval verdict,
// reference-data lists by chart, printer-specific charts, the device list filter and the optimisation test.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

namespace verify {

constexpr int kCriterionCount = 15;
constexpr int kDisplayRows = 22;
// Tickets mark a missing tolerance or approval with -1 and a missing measured value with -999.
constexpr double kNoValue = -1.0;
constexpr double kNotMeasured = -999.0;

enum CriterionUsage : int { UsageOff = 0, UsageNormative = 1, UsageInformative = 2 };

// The criterion value index shown in a display row; -1 for title, blank and other rows.
int CriterionIndexOfRow(int row);
// The display row of a criterion value index; -1 for the two values that are never shown (11, 12).
int RowOfCriterionIndex(int index);
bool IsCriterionRow(int row);
bool IsTitleRow(int row);
// The criterion rows in display order.
const std::vector<int>& CriterionRows();
// The rows a title stands over (empty for a row that is no title).
std::vector<int> RowsOfTitle(int titleRow);

// The untranslated label of a display row ("" for blank rows).
const char* RowLabel(int row);
// The untranslated name of a criterion value (as written into a preset's "Values/Name").
const char* ValueName(int index);
// "Off", "Normative", "Informative" (untranslated); nullptr outside 0..2.
const char* UsageWord(int usage);
// 0, 1 or 2 when the text equals a translated usage word (case ignored); -1 otherwise.
int UsageFromText(const wxString& text);

// A value as the pages show it: two decimals with the locale's decimal separator.
wxString FormatVerifyValue(double value);
// "%0.2f" in the C format (a '.' always): the form the results are judged in.
wxString FormatVerifyValueC(double value);
// A tolerance typed by the user (either separator); false for an empty text, "--" or anything not a number.
bool ParseVerifyNumber(const wxString& text, double& value);

// The approval rule: only a normative criterion gets a verdict, "Ok" when the approval (already rounded to two
// decimals) is above 0, else "Not OK"; every other usage, and a "--" text, gives "--".
wxString ApprovalVerdict(const wxString& approvalText, int usage);

// Fifteen criterion texts spread over the 22 display rows (title and blank rows empty, values 11 and 12 dropped);
// a shorter list is returned unchanged.
std::vector<wxString> ExpandToRows(const std::vector<wxString>& texts);

// The characterization data entries offered for a chart: the translated "Generate from reference profile",
// then the reference files of the chart's kind.
wxArrayString ReferenceEntriesForChart(const wxString& chartName);

// A chart that only one strip of a job may use.
bool IsPrinterSpecificChart(const wxString& chartName);

// The device list filter of a printer: 0 unless it offers option 65; then manufacturer 6 gives 2, 7 gives 1.
int DeviceListFilter(bool hasOption65, int manufacturerId);
// The device kind whose charts a strip lists: kinds 11 and 13 measure the charts of kind 15.
int ChartKindOfDevice(int deviceId);
// Optimisation is not applicable with a perceptual or saturated CMYK intent (0, 2), colour adjustment or
// full gamut.
bool IsOptimizationApplicableFor(int renderIntentCmyk, int colorAdjustmentActive, int useFullGamut);
// Label printing needs printer option 64 and a device other than 11, 13 and 15.
bool IsLabelPrintingAllowed(const std::vector<int>& printerOptions, int deviceId);

} // namespace verify
