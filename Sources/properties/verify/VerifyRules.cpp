/*
 * Holds the fixed tables and rules of the verification and answers questions about them without
 * keeping any changing state. One table ties the 22 display rows to the 15 criterion values, and
 * the row functions and the expansion of value lists all go through it, so a change of layout is
 * made there. Other functions turn usages, numbers and approvals into texts or back. The rest
 * choose reference files by chart name, or derive a filter, a chart kind or a permission from
 * device and job numbers.
 */
#include "properties/verify/VerifyRules.h"

#include "core/Units.h"
#include "core/clTranslator.h"

#include <algorithm>

namespace verify {

namespace {

// A row is one of three kinds: a criterion (index 0 or higher), a title, or a blank spacer with
// index -1 and no title flag.
struct RowInfo {
    const char* label;
    int index; // criterion value index, -1 none
    bool title;
};

// Rows stand in display order, which differs from the order of the values: row 1 shows value 5 and
// row 6 shows value 0. The spacers also matter to the code, because RowsOfTitle ends a group at
// the first row that is no criterion.
const RowInfo kRows[kDisplayRows] = {
    { "General dE limits", -1, true },
    { "Average dE over all patches", 5, false },
    { "Maximal dE over all patches", 6, false },
    { "PaperWhite", 4, false },
    { "", -1, false },
    { "Primary color dE limits", -1, true },
    { "Cyan", 0, false },
    { "Magenta", 1, false },
    { "Yellow", 2, false },
    { "Black", 3, false },
    { "Average dE over CMYK patches", 7, false },
    { "", -1, false },
    { "Hue difference tolerance limits", -1, true },
    { "Maximal for CMYK patches", 9, false },
    { "Maximum CMYRGBK patches", 14, false },
    { "Maximal average for gray patches", 8, false },
    { "", -1, false },
    { "Tone value tolerance limits", -1, true },
    { "Max. peak CMYK patches", 10, false },
    { "", -1, false },
    { "Chromaticness difference", -1, true },
    { "Average Delta F", 13, false },
};

// The position is the criterion index, so the order must match the indices in kRows. Values 11 and
// 12 have a name here but no display row.
const char* const kValueNames[kCriterionCount] = { "Maximum Cyan", "Maximum Magenta", "Maximum Yellow", "Maximum Black",
    "Maximum Paper White", "Average all patches", "Maximum all patches", "Average CMYK patches",
    "Average Hue Gray patches", "Maximum Hue CMYK patches", "Maximum Tone value CMYK patches",
    "Maximum for 95% of patches", "Average 269 outer gamut patches", "Average Delta F", "Maximum Hue CMYRGBK patches" };

// The position is the usage number; UsageWord and UsageFromText both rely on this order.
const char* const kUsageWords[] = { "Off", "Normative", "Informative" };

void AddFiles(wxArrayString& list, std::initializer_list<const char*> names, const char* suffix)
{
    for (const char* name : names)
        list.Add(wxString(name) + suffix);
}

// Both ends of the range are included: 11 to 32 with the tail "L" adds 22 entries, from FOGRA11L
// to FOGRA32L, each followed by the suffix.
void AddNumbered(wxArrayString& list, const char* prefix, int from, int to, const char* tail, const char* suffix)
{
    for (int n = from; n <= to; ++n)
        list.Add(wxString::Format("%s%d%s%s", prefix, n, tail, suffix));
}

} // namespace

int CriterionIndexOfRow(int row)
{
    return row >= 0 && row < kDisplayRows ? kRows[row].index : -1;
}

// Gives -1 for values without a row, such as 11 and 12.
int RowOfCriterionIndex(int index)
{
    for (int row = 0; row < kDisplayRows; ++row) {
        // Without the check for a negative index, -1 would match the title in row 0.
        if (kRows[row].index == index && index >= 0)
            return row;
    }
    return -1;
}

bool IsCriterionRow(int row)
{
    return CriterionIndexOfRow(row) >= 0;
}

bool IsTitleRow(int row)
{
    return row >= 0 && row < kDisplayRows && kRows[row].title;
}

// The list of 13 rows is built at the first call and kept, so the returned reference stays valid.
const std::vector<int>& CriterionRows()
{
    static const std::vector<int> rows = [] {
        std::vector<int> list;
        for (int row = 0; row < kDisplayRows; ++row) {
            if (IsCriterionRow(row))
                list.push_back(row);
        }
        return list;
    }();
    return rows;
}

// Title row 5 gives rows 6 to 10, because row 11 is a spacer. A row that is no title gives an
// empty list.
std::vector<int> RowsOfTitle(int titleRow)
{
    std::vector<int> rows;
    if (!IsTitleRow(titleRow))
        return rows;
    for (int row = titleRow + 1; row < kDisplayRows && IsCriterionRow(row); ++row)
        rows.push_back(row);
    return rows;
}

const char* RowLabel(int row)
{
    return row >= 0 && row < kDisplayRows ? kRows[row].label : "";
}

const char* ValueName(int index)
{
    return index >= 0 && index < kCriterionCount ? kValueNames[index] : "";
}

// An unknown usage gives a null pointer, not an empty text as in RowLabel and ValueName, so
// callers must test the result.
const char* UsageWord(int usage)
{
    return usage >= 0 && usage <= 2 ? kUsageWords[usage] : nullptr;
}

// Compares with the translated words, ignoring case, so the text must be in the language Translate
// delivers. Anything else gives -1.
int UsageFromText(const wxString& text)
{
    for (int usage = 0; usage <= 2; ++usage) {
        if (text.CmpNoCase(Translate(kUsageWords[usage])) == 0)
            return usage;
    }
    return -1;
}

// Uses a decimal point in every locale, with two decimals: 2.5 becomes "2.50".
wxString FormatVerifyValueC(double value)
{
    return wxString::FromCDouble(value, 2);
}

wxString FormatVerifyValue(double value)
{
    return WithDecimalSeparator(FormatVerifyValueC(value));
}

bool ParseVerifyNumber(const wxString& text, double& value)
{
    // The mark for "no value" is refused before parsing, even with blanks around it, and value is
    // left untouched.
    if (text.Strip(wxString::both) == "--")
        return false;
    return ParseNumberText(text, value);
}

wxString ApprovalVerdict(const wxString& approvalText, int usage)
{
    if (approvalText == "--" || usage != UsageNormative)
        return "--";
    double approval = 0.0;
    if (!approvalText.ToCDouble(&approval))
        return "--";
    // Zero counts as failed: "0.5" gives "Ok", "0" gives "Not OK". An unreadable text has already
    // left with "--".
    return approval > 0.0 ? "Ok" : "Not OK";
}

// Value 5 lands in row 1, while titles and spacers stay empty and values 11 and 12 are dropped. A
// list shorter than 15 comes back unchanged, so callers can't count on 22 entries.
std::vector<wxString> ExpandToRows(const std::vector<wxString>& texts)
{
    if (texts.size() < static_cast<size_t>(kCriterionCount))
        return texts;
    std::vector<wxString> rows(kDisplayRows);
    for (int row = 0; row < kDisplayRows; ++row) {
        const int index = CriterionIndexOfRow(row);
        if (index >= 0)
            rows[static_cast<size_t>(row)] = texts[static_cast<size_t>(index)];
    }
    return rows;
}

wxArrayString ReferenceEntriesForChart(const wxString& chartName)
{
    wxArrayString list;
    // This entry comes first for every chart, so the list is never empty, even for an unknown
    // name.
    list.Add(Translate("Generate from reference profile"));
    // The name is lowered once, so the markers below must be written in lower case to match.
    const wxString name = chartName.Lower();
    if (name.Contains("fogra-mediawedge v2.")) {
        const char* s = "_MKCheck10.it8";
        // Added singly because the numbered run starts at 11.
        list.Add(wxString("FOGRA9") + s);
        AddNumbered(list, "FOGRA", 11, 32, "L", s);
        AddNumbered(list, "FOGRA", 33, 44, "", s);
        AddFiles(list,
            { "IFRA26L_blackbacking", "IFRA26L_whitebacking", "IFRA30L_blackbacking", "IFRA30L_whitebacking",
                "PSRgravureHWC", "PSRgravureLWC", "PSRgravureMF", "PSRgravureSC", "SWOP2006_Coated3",
                "SWOP2006_Coated5", "SWOP" },
            s);
    } else if (name.Contains("fogra-mediawedge v3.")) {
        const char* s = "_MKCheck11.it8";
        AddNumbered(list, "FOGRA", 27, 32, "", s);
        AddNumbered(list, "FOGRA", 39, 47, "", s);
        AddFiles(list,
            { "FOGRA_PSR2_LWC_Plus", "FOGRA_PSR2_LWC_STD", "FOGRA_PSR2_SC_PLUS", "FOGRA_PSR2_SC_STD",
                "IFRA26_blackbacking", "IFRA26_whitebacking", "PSRgravureHWC", "PSRgravureLWC", "PSRgravureMF",
                "PSRgravureSC", "FOGRA_PaCSpace" },
            s);
    } else if (name.Contains("qel hue warden chart")) {
        // The own chart has no reference files of its own.
    } else if (name.Contains("idealliance")) {
        AddFiles(list,
            { "GRACoLCoated1_ISO12647-7_ControlStrip2009_Ref.it8", "SWOPCoated3_ISO12647-7_ControlStrip2009_Ref.it8",
                "SWOPCoated5_ISO12647-7_ControlStrip2009_Ref.it8" },
            "");
    }
    return list;
}

bool IsPrinterSpecificChart(const wxString& chartName)
{
    const wxString name = chartName.Lower();
    for (const char* marker : { "ugra fogra-mediawedge v2.2 hp z", "qel hue warden chart us hp z",
             "qel hue warden chart hp z", "idealliance iso 12647-7 2009 hp_z" }) {
        if (name.Contains(marker))
            return true;
    }
    return false;
}

// Without option 65 the manufacturer plays no part and the answer is 0. With it, 6 gives 2 and 7
// gives 1.
int DeviceListFilter(bool hasOption65, int manufacturerId)
{
    if (!hasOption65)
        return 0;
    if (manufacturerId == 6)
        return 2;
    if (manufacturerId == 7)
        return 1;
    return 0;
}

// Devices 11 and 13 share chart kind 15; any other id is its own kind.
int ChartKindOfDevice(int deviceId)
{
    return deviceId == 11 || deviceId == 13 ? 15 : deviceId;
}

// All four conditions must hold. Only the listed values block, so a -1 in any argument does not.
bool IsOptimizationApplicableFor(int renderIntentCmyk, int colorAdjustmentActive, int useFullGamut)
{
    return renderIntentCmyk != 0 && renderIntentCmyk != 2 && colorAdjustmentActive != 1 && useFullGamut != 1;
}

bool IsLabelPrintingAllowed(const std::vector<int>& printerOptions, int deviceId)
{
    const bool hasLabel = std::find(printerOptions.begin(), printerOptions.end(), 64) != printerOptions.end();
    // Kind 15 is excluded along with 11 and 13, so an id and its result from ChartKindOfDevice get
    // the same answer.
    return hasLabel && deviceId != 11 && deviceId != 13 && deviceId != 15;
}

} // namespace verify
