/*
 * Runs the page of one control strip, for a job or a workflow, and keeps its controls, its members
 * and the ticket in step. LoadFromTicket reads the ticket into members, MembersToControls fills
 * the choices and the grid from them, and ApplyChartState with UpdateVerifyControls decides what
 * may be used. User events arrive in OnCommand, which marks the control as modified; SaveToTicket
 * then writes only what is marked. The same class serves strip 1 and strip 2: Id gives the strip's
 * control ids and K its ticket paths. A busy flag keeps changes made by the code from being taken
 * for the user's, and the tolerance, preset and result work is passed to m_pCriteria.
 */
#include "properties/verify/clPropertyControlStrip.h"

#include "Platform/Palindo/JobStatus.h"
#include "Platform/charts/ChartFile.h"
#include "Platform/verifywizard/VerifierWizard.h"
#include "controls/BuiltinImages.h"
#include "core/ComGUIManager.h"
#include "core/FrameTopics.h"
#include "core/Logger.h"
#include "core/clPageControlListener.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "properties/color/ColorPresets.h"
#include "properties/verify/VerifyIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cstdint>

using namespace ControlStripId;

namespace {
// Client data of the "None" entry and of a dynamic strip's own chart. The other charts carry their
// index in the sorted list, so 0 and above means a chart that was picked from the list.
constexpr int kNoChartData = -2;
// The client data of the preset choice's last entry, "No preset selected".
constexpr long kNoPreset = -1;
// Counted in characters after leading blanks are cut: 38 are accepted, 39 are refused.
constexpr int kPresetNameLimit = 38;
// Tickets store a chart with this prefix. It is cut off on loading and put back by
// WriteChartToTicket, so members and choices hold the bare name.
const char kStripPrefix[] = "$(CONTROLSTRIP)/";

// The characterization choice's own entries go into the ticket under their English texts, so that a ticket reads
// the same in every language; reference files go in by name. Tickets that hold a translated text still show it.
const char* const kOwnCharacterizations[] = { "None", "Generate from reference profile" };

// Compares with the translations of the current language, case included. Any other text, such as a
// reference file's name, comes back unchanged.
wxString StoredCharacterization(const wxString& shown)
{
    for (const char* own : kOwnCharacterizations) {
        if (shown == Translate(own))
            return own;
    }
    return shown;
}

// The reverse way for loading. Case is ignored here, so a ticket that says "none" is shown as the
// translated "None" too.
wxString ShownCharacterization(const wxString& stored)
{
    for (const char* own : kOwnCharacterizations) {
        if (stored.CmpNoCase(own) == 0)
            return Translate(own);
    }
    return stored;
}

// The number itself travels in the pointer, which is never followed. Going through intptr_t keeps
// the sign, so -1 and -2 come back from FromData as they went in.
void* AsData(long value)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

long FromData(void* data)
{
    return static_cast<long>(reinterpret_cast<intptr_t>(data));
}

// The default stands in for three cases: no choice, nothing selected, or entries without client
// data. A caller that must tell "nothing selected" from a real entry has to check the selection
// itself.
long SelectedData(wxChoice* choice, long defaultValue)
{
    if (!choice || choice->GetSelection() == wxNOT_FOUND || !choice->HasClientUntypedData())
        return defaultValue;
    return FromData(choice->GetClientData(static_cast<unsigned>(choice->GetSelection())));
}

// Whether the preset choice shows its "No preset selected" entry (by its data, whatever the language).
bool ShowsNoPreset(wxChoice* presets)
{
    // The selection is tested first because SelectedData would return its default for an empty
    // selection, and that default is the very value looked for.
    return presets->GetSelection() != wxNOT_FOUND && SelectedData(presets, kNoPreset) == kNoPreset;
}

// Gives the position of the first entry with this data. wxNOT_FOUND lets the caller pick its own
// fallback, which for presets is the last entry.
int FindData(wxChoice* choice, long data)
{
    if (!choice || !choice->HasClientUntypedData())
        return wxNOT_FOUND;
    // The toolkit counts a choice's entries anew at each call.
    const unsigned count = choice->GetCount();
    for (unsigned i = 0; i < count; ++i) {
        if (FromData(choice->GetClientData(i)) == data)
            return static_cast<int>(i);
    }
    return wxNOT_FOUND;
}

// Puts the entries (text, client data) into the choice unless it holds them already. Each job's load asks for the
// lists again, and they seldom change: refilling a long list costs the toolkit more than all the rest of the load,
// and makes the page measure every entry again at its next layout.
void FillChoiceUnlessSame(wxChoice* choice, const clPropertyControlStrip::ChoiceEntries& entries,
    clPropertyControlStrip::ChoiceEntries& filled)
{
    // The count catches a choice that was emptied or lengthened elsewhere, but not one edited to
    // the same length. Code that changes the entries directly must therefore clear its remembered
    // list, as the preset commands do. An early return keeps the selection, a refill loses it, so
    // callers select again afterwards.
    if (entries == filled && choice->GetCount() == entries.size())
        return;
    choice->Clear();
    for (const auto& [text, data] : entries)
        choice->Append(text, AsData(data));
    filled = entries;
}

// Both ends belong to the range.
bool InStatus(int status, int from, int to)
{
    return status >= from && status <= to;
}

} // namespace

// The ticket paths of one strip. Chart and colour management have a pair each, one for a strip on
// the pages and one for a strip on the sheets; m_nPlacement chooses between them.
struct clPropertyControlStrip::Keys {
    const char* chartPages;
    const char* chartSheets;
    const char* cmmPages;
    const char* cmmSheets;
    const char* characterization;
    const char* measurementWorkflow;
    const char* deltaEMode;
    const char* format;
    const char* comparisonMethod;
    const char* printLabel;
    const char* printLabelPassed;
    // The strip's bit in "Workflow/Verify/Active", which both strips share: 1 or 2, so a stored 3
    // means that both are verified.
    int activeBit;
};

const clPropertyControlStrip::Keys& clPropertyControlStrip::K() const
{
    static const Keys first { "Footer/ControlstripFile", "Footer/Nesting/ControlstripFile", "Footer/ControlstripCMM",
        "Footer/Nesting/ControlstripCMM", "Workflow/Verify/CharacterizationData", "Workflow/Verify/MeasurementWorkflow",
        "Workflow/Verify/DeltaEMode", "Remote/Measurement/Format", "Workflow/Verify/ComparisonMethod",
        "Workflow/Verify/PrintLabel", "Workflow/Verify/PrintLabelPassed", 1 };
    // The second strip's paths are written out because they follow no single pattern: most end in
    // 2, but the format path has its 2 in the middle. The order must match the fields of Keys.
    static const Keys second { "Footer/ControlstripFile2", "Footer/Nesting/ControlstripFile2",
        "Footer/ControlstripCMM2", "Footer/Nesting/ControlstripCMM2", "Workflow/Verify/CharacterizationData2",
        "Workflow/Verify/MeasurementWorkflow2", "Workflow/Verify/DeltaEMode2", "Remote/Measurement2/Format",
        "Workflow/Verify/ComparisonMethod2", "Workflow/Verify/PrintLabel2", "Workflow/Verify/PrintLabelPassed2", 2 };
    return m_nStrip == 2 ? second : first;
}

// Any strip number but 2 becomes 1, so K and Id have just two cases to serve.
clPropertyControlStrip::clPropertyControlStrip(
    PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame, int strip)
    : clPropertyBase(mode, logger, frame)
    , m_nStrip(strip == 2 ? 2 : 1)
    , m_pCriteria(std::make_unique<CVerificationCriteria>())
{
    m_pCriteria->SetLogger(logger);
}

clPropertyControlStrip::~clPropertyControlStrip() = default;

// Turns an id of strip 1 into the id of this strip's control. OnCommand goes the opposite way by
// taking off ControlStripOffset.
int clPropertyControlStrip::Id(int strip1Id) const
{
    return StripControlId(strip1Id, m_nStrip);
}

wxGrid* clPropertyControlStrip::Grid() const
{
    return FindControl<wxGrid>(m_pPage, Id(ToleranceGrid));
}

// Reads from the ticket the page is loaded with, job or workflow. Without ticket access the
// default comes back, so callers need no check of their own.
int clPropertyControlStrip::ReadInt(const char* path, int defaultValue) const
{
    return m_pTicketAccess ? m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nTicketId, path, defaultValue)
                           : defaultValue;
}

// Always asks a job ticket, whatever kind is loaded, since status and photometric belong to jobs.
int clPropertyControlStrip::ReadJobInt(int jobId, const char* path, int defaultValue) const
{
    return m_pTicketAccess ? m_pTicketAccess->GetTicketInt(kTicketKindJob, jobId, path, defaultValue) : defaultValue;
}

// The propagate flag goes on as the last argument, 1 or 0. SaveToTicket passes false for the
// verify bits, because it writes the children of a collection job itself.
void clPropertyControlStrip::WriteInt(const char* path, int value, bool propagate)
{
    if (m_pTicketAccess)
        m_pTicketAccess->SetTicketInt(m_nTicketKind, m_nTicketId, path, value, -1, propagate ? 1 : 0);
}

void clPropertyControlStrip::WriteString(const char* path, const wxString& value)
{
    if (m_pTicketAccess)
        m_pTicketAccess->SetTicketString(m_nTicketKind, m_nTicketId, path, value, -1, 1);
}

// ---- attach, load, save ---------------------------------------------------------------------------------------

void clPropertyControlStrip::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (!page)
        return;
    // A reported problem is only logged; the devices are enumerated all the same. FillChartChoice
    // later looks in the ids gathered here to decide whether charts are offered at all.
    std::string problem;
    Platform::GaugeBrokerPtr broker = Platform::GetGaugeBroker(&problem);
    if (!problem.empty() && m_pLogger)
        m_pLogger->LogInfo(wxString::FromUTF8(problem));
    m_arrDeviceNames.clear();
    m_arrDeviceIds.clear();
    broker->EnumerateDevices(m_arrDeviceNames, m_arrDeviceIds, 3);

    // Set by hand for the whole set-up, so that OnCommand ignores events raised while the controls
    // get their first values. It must be cleared again at the end, or the page would stay deaf to
    // the user.
    m_bBusy = 1;
    m_strLoadedChartName = Translate("None");
    m_bChartIsNone = true;
    // The label options lie outside the block, so that the page's enabling never touches them.
    m_nFirstControlId = Id(First);
    m_nLastControlId = Id(LastOfEnableBlock);
    SetLabels(page,
        { { Id(Title), Translate("Control strip settings") },
            { Id(ChartLabel), Translate("Control strip") + wxString::Format(" %d", m_nStrip) },
            { Id(ColorManagedCheck), Translate("Print with color management") },
            { Id(PlacementLabel), Translate("Use control strip on:") }, { Id(PagesRadio), Translate("Pages") },
            { Id(SheetsRadio), Translate("Sheets") }, { Id(VerifyCheck), Translate("Verify") },
            { Id(CharacterizationLabel), Translate("Characterization data:") },
            { Id(DeltaELabel), Translate("Delta E format:") },
            { Id(CharacterizationJobLabel), Translate("Characterization data:") },
            { Id(CharacterizationJobValue), wxString() }, { Id(TolerancesJobLabel), Translate("Target tolerances:") },
            { Id(TolerancesJobValue), wxString() }, { Id(DeltaEJobLabel), Translate("Delta E format:") },
            { Id(DeltaEJobValue), wxString() }, { Id(PresetLabel), Translate("Preset:") },
            { Id(VerifyButton), Translate("Verify...") }, { Id(OptimizeButton), Translate("Optimize") },
            { Id(OptimizeNote), wxString() }, { Id(LabelTitle), Translate("Print Label") },
            { Id(AutoLabelCheck), Translate("Print label after verification automatically") },
            { Id(LabelPassedCheck), Translate("Print only if verification results passed") } });
    SetBitmap(page, Id(OptimizeImage), ControlStripBitmaps(7));
    Show(page, Id(OptimizeImage), false);
    SetRadioValue(page, Id(PagesRadio), true);
    SetToolTip(page, Id(AddPresetButton), Translate("Add or overwrite preset"), -1);
    SetToolTip(page, Id(RemovePresetButton), Translate("Remove preset"), -1);
    Enable(page, Id(AutoLabelCheck), false);
    Enable(page, Id(LabelPassedCheck), false);

    // A job shows its settings as plain text and its results, a workflow shows the choices and the
    // grid. The hidden choices are still filled in job mode, because UpdateVerifyControls copies
    // their selected texts into the job's labels.
    const int workflowOnly[] = { CharacterizationLabel, DeltaELabel, CharacterizationChoice, DeltaEChoice, PresetLabel,
        PresetChoice, AddPresetButton, RemovePresetButton, ToleranceGrid };
    const int jobOnly[] = { CharacterizationJobLabel, CharacterizationJobValue, TolerancesJobLabel, TolerancesJobValue,
        DeltaEJobLabel, DeltaEJobValue, ResultsList };
    for (const int id : workflowOnly)
        Show(page, Id(id), !IsJobMode());
    for (const int id : jobOnly)
        Show(page, Id(id), IsJobMode());
    page->Layout();

    m_pCriteria->BuildResultsList(FindControl<wxListCtrl>(page, Id(ResultsList)));
    m_bBusy = 0;
}

int clPropertyControlStrip::LoadFromTicket()
{
    // Only members are set here and no control is touched; MembersToControls shows them
    // afterwards. The result is -1 without ticket access, otherwise 0.
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& t = *m_pTicketAccess;
    const Keys& k = K();
    m_bStripActive = true;
    m_strChartName.clear();
    // A job's dynamic strip belongs to strip 1 only and brings its own file and device. The name
    // is what follows the last slash: "a/b/chart" gives "chart", and a text without a slash is
    // taken whole.
    if (m_nStrip == 1 && IsJobMode() && m_nTicketKind == kTicketKindJob
        && t.GetTicketBool(kTicketKindJob, m_nTicketId, "Footer/Dynstrip/UseDynstrip", false)) {
        const wxString file = t.GetTicketString(kTicketKindJob, m_nTicketId, "Footer/Dynstrip/File", wxString());
        const int slash = file.Find('/', true);
        m_strChartName = slash == wxNOT_FOUND ? file : file.Mid(static_cast<size_t>(slash) + 1);
        m_nDeviceId = t.GetTicketInt(kTicketKindJob, m_nTicketId, "Footer/Dynstrip/DeviceID", -1);
    } else {
        m_strChartName = t.GetTicketString(m_nTicketKind, m_nTicketId, k.chartPages, wxString());
        m_nDeviceId = ReadInt("Workflow/Verify/MeasurementData/DeviceId", m_nUnstoredDeviceId);
    }
    // A name found in the pages path (or a dynamic strip) means placement 0. Otherwise the sheets
    // path is tried, in the parent's ticket if there is one: with parent 12 it is read from ticket
    // 12, with -1 from the ticket itself. If both are empty, the strip is inactive and the
    // placement falls back to 0.
    if (!m_strChartName.empty()) {
        m_nPlacement = 0;
    } else {
        const int parent = ReadInt("General/ParentID", -1);
        const int source = parent != -1 ? parent : m_nTicketId;
        m_strChartName = t.GetTicketString(m_nTicketKind, source, k.chartSheets, wxString());
        m_nPlacement = m_strChartName.empty() ? 0 : 1;
        if (m_strChartName.empty())
            m_bStripActive = false;
    }
    // The longer form must go first. If only the bare variable were cut from "$(CONTROLSTRIP)/X",
    // the name would become "/X" and match no entry of the choice.
    m_strChartName.Replace(kStripPrefix, "");
    m_strChartName.Replace("$(CONTROLSTRIP)", "");
    // A stored value that held nothing but the prefix is empty by now and counts as no strip.
    m_bStripActive = m_bStripActive && !m_strChartName.empty();
    // Needs the placement found above. Unlike the sheets chart, this is read from the ticket
    // itself and not from its parent.
    m_bColorManaged = t.GetTicketBool(m_nTicketKind, m_nTicketId, m_nPlacement == 1 ? k.cmmSheets : k.cmmPages, false);
    m_strCharacterizationData
        = ShownCharacterization(t.GetTicketString(m_nTicketKind, m_nTicketId, k.characterization, wxString()));
    // With a stored 2 this is false for strip 1 and true for strip 2.
    m_bVerifyActive = (ReadInt("Workflow/Verify/Active", 0) & k.activeBit) != 0;
    // The numbers are those FillDeltaEChoice attaches to its entries and SaveToTicket writes back.
    // 1, a missing value and any unknown number end in the default.
    switch (ReadInt(k.deltaEMode, 0)) {
    case 2:
        m_strDeltaEFormat = "dE CMC";
        break;
    case 3:
        m_strDeltaEFormat = "dE 94";
        break;
    case 4:
        m_strDeltaEFormat = "dE 2000";
        break;
    default:
        m_strDeltaEFormat = "dE CIE76";
        break;
    }
    m_pCriteria->SetTicket(m_pTicketAccess, m_nTicketKind, m_nTicketId);
    return 0;
}

void clPropertyControlStrip::MembersToControls()
{
    // The order below matters: the grid must be built before FillPresetChoice fills it, and the
    // chart choice must be settled before ApplyChartState, which relies on the resulting name and
    // on m_bChartIsNone.
    ScopedBusy busy(m_bBusy);
    m_pCriteria->BuildToleranceGrid(Grid());
    m_pCriteria->FillResultsList(FindControl<wxListCtrl>(m_pPage, Id(ResultsList)), m_nStrip);
    m_strLoadedChartName = m_strChartName;
    FillChartChoice();
    // The loaded name is what the choice can show: a stored chart it does not offer counts as "None".
    m_strLoadedChartName = m_strChartName;
    FillDeltaEChoice();
    FillPresetChoice();
    ApplyChartState();
}

void clPropertyControlStrip::FillChartChoice()
{
    Platform::ChartReader& reader = Platform::GetChartReader();
    // The strip's device and each chart file's device go through the same mapping, so devices that
    // share a kind of chart find the same charts. If the mapped kind is not among the enumerated
    // devices, no chart names are collected.
    const int wanted = verify::ChartKindOfDevice(m_nDeviceId);
    const bool wantedListed
        = std::find(m_arrDeviceIds.begin(), m_arrDeviceIds.end(), static_cast<long>(wanted)) != m_arrDeviceIds.end();
    wxArrayString names;
    if (m_pTicketAccess && m_frame.pages && wantedListed) {
        ComGUIManager& t = *m_pTicketAccess;
        wxArrayInt ids;
        t.GetTicketIntArray(kTicketKindSystem, 1, "System/Controlstrip/TicketID", ids);
        const std::string folder
            = t.GetTicketString(kTicketKindSystem, 0, "System/Folders/ControlStrip", wxString()).utf8_string();
        for (const int id : ids) {
            wxString name = t.GetTicketString(kTicketKindJob, id, "Input/Filename", wxString());
            name.Replace(kStripPrefix, "");
            // Charts for dynamic strips are not offered for picking. The test respects case, so
            // only the lower-case word is caught.
            if (name.empty() || name.Contains("dynamic"))
                continue;
            const std::string path = Platform::ChartPathForStripList(folder, name.utf8_string());
            // Stays -1 when the file cannot be read. Such a chart is then left out of the list and
            // the reason goes to the trace log, so one bad file does not stop the others.
            int kind = -1;
            if (reader.ReadChartFile(path) == 0)
                kind = verify::ChartKindOfDevice(reader.GetDeviceKind());
            else if (m_pLogger)
                m_pLogger->LogTrace(wxString::Format(
                    "Chart of control strip %s: %s", name, Platform::DescribeChartStatus(reader.GetLastStatus())));
            if (kind == wanted)
                names.Add(name);
        }
    }
    // Sorted before the entries are built, because the position in this order becomes each chart's
    // client data.
    names.Sort();
    auto* choice = FindControl<wxChoice>(m_pPage, Id(ChartChoice));
    if (!choice)
        return;
    const wxString none = Translate("None");
    ChoiceEntries entries;
    const bool dynamicStrip = m_nStrip == 1 && ShowsJob() && m_pTicketAccess
        && m_pTicketAccess->GetTicketBool(kTicketKindJob, m_nTicketId, "Footer/Dynstrip/UseDynstrip", false);
    m_bChartListHasNone = true;
    // A job with a dynamic strip gets a single entry, its own chart or "None". In the first case
    // the list has no "None" at all, which m_bChartListHasNone records so that
    // SetChartChoiceEnabled does not select entry 0 in the belief that it is "None".
    if (dynamicStrip) {
        if (!m_strChartName.empty() && m_bStripActive) {
            entries.emplace_back(m_strChartName, kNoChartData);
            m_bChartListHasNone = false;
        } else {
            m_strChartName = none;
            entries.emplace_back(none, kNoChartData);
        }
    } else {
        entries.reserve(names.size() + 1);
        entries.emplace_back(none, kNoChartData);
        for (size_t i = 0; i < names.size(); ++i)
            entries.emplace_back(names[i], static_cast<long>(i));
    }
    FillChoiceUnlessSame(choice, entries, m_chartEntries);
    // A stored chart the list does not offer, or an inactive strip, shows the first entry ("None" unless the list
    // is a dynamic strip's own chart).
    const int index = m_bStripActive ? choice->FindString(m_strChartName, false) : wxNOT_FOUND;
    choice->SetSelection(index == wxNOT_FOUND ? 0 : index);
    // The name is read back from the choice after any fallback, so the members agree with what the
    // user sees and not with a stored chart that is no longer offered.
    m_strChartName = choice->GetStringSelection();
    m_bChartIsNone = IsNoneEntry(choice->GetSelection());
    if (m_bChartIsNone)
        m_bStripActive = false;
}

bool clPropertyControlStrip::IsChartChosen() const
{
    const auto* choice = FindControl<wxChoice>(m_pPage, Id(ChartChoice));
    return choice && !IsNoneEntry(choice->GetSelection());
}

void clPropertyControlStrip::FillDeltaEChoice()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id(DeltaEChoice));
    if (!choice)
        return;
    const char* labels[] = { "dE CIE76", "dE CMC", "dE 94", "dE 2000" };
    ChoiceEntries entries;
    // The client data is the mode number kept in the ticket: "dE CIE76" gets 1 and "dE 2000" gets
    // 4.
    for (long i = 0; i < 4; ++i)
        entries.emplace_back(Translate(labels[i]), i + 1);
    FillChoiceUnlessSame(choice, entries, m_deltaEEntries);
    if (m_strDeltaEFormat.empty())
        m_strDeltaEFormat = choice->GetString(0);
    const int index = choice->FindString(m_strDeltaEFormat, false);
    choice->SetSelection(index == wxNOT_FOUND ? 0 : index);
}

void clPropertyControlStrip::FillPresetChoice()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id(PresetChoice));
    if (!choice)
        return;
    IdNamePairArray presets;
    CollectVisiblePresets(m_pTicketAccess, "PresetID", "Name", presets, -1, -1);
    ChoiceEntries entries;
    entries.reserve(presets.size() + 1);
    // The first preset is shown as "Custom" whatever its own name is. Id 8 is left out unless it
    // comes first.
    for (size_t i = 0; i < presets.size(); ++i) {
        if (i > 0 && presets[i].id == 8)
            continue;
        entries.emplace_back(i == 0 ? Translate("Custom") : presets[i].name, presets[i].id);
    }
    // This entry must stay last. The add, remove, Delta E and grid handlers select it by its
    // position, count - 1, and the fallback for an unknown preset does the same.
    entries.emplace_back(Translate("No preset selected"), kNoPreset);
    FillChoiceUnlessSame(choice, entries, m_presetEntries);
    const int current = ReadInt(K().comparisonMethod, 0);
    const int index = FindData(choice, current);
    choice->SetSelection(index == wxNOT_FOUND ? static_cast<int>(choice->GetCount()) - 1 : index);
    // Showing the preset writes nothing: its tolerances reach the ticket when the user picks it or saves.
    m_pCriteria->FillToleranceGrid(Grid(), current, m_nStrip);
    m_pCriteria->ApplyUsageShading(Grid(), current);
}

void clPropertyControlStrip::DisableCollectionSheets()
{
    // Applies to a job that is not itself a collection. It only disables, so it has to run after
    // code that enables these controls; otherwise they would be switched on again.
    if (!IsJobMode() || IsCollectionJob())
        return;
    Enable(m_pPage, Id(SheetsRadio), false);
    // With placement 1 the strip lies on the sheets, so this job cannot switch its verification
    // here.
    if (m_nPlacement == 1)
        Enable(m_pPage, Id(VerifyCheck), false);
}

void clPropertyControlStrip::ApplyChartState()
{
    // The reference entries depend on the chart, so they are filled anew before the stored
    // characterization is looked up among them.
    if (auto* characterization = FindControl<wxChoice>(m_pPage, Id(CharacterizationChoice))) {
        m_pCriteria->FillReferenceChoice(characterization, m_strChartName);
        const int index = m_strCharacterizationData.empty()
            ? wxNOT_FOUND
            : characterization->FindString(m_strCharacterizationData, false);
        if (index != wxNOT_FOUND) {
            // This stored text has no entry of its own, so "Embedded" is added to show it. The
            // member keeps the stored text, and a later save does not replace it with the display
            // word.
            characterization->SetSelection(index);
        } else if (m_strCharacterizationData.CmpNoCase("Open Measurement File") == 0) {
            characterization->SetSelection(characterization->Append("Embedded"));
        } else if (characterization->GetCount() > 0) {
            // The member follows the fallback to the first entry, so that a save writes what is
            // shown.
            characterization->SetSelection(0);
            m_strCharacterizationData = characterization->GetString(0);
        }
    }
    if (auto* presets = FindControl<wxChoice>(m_pPage, Id(PresetChoice)); presets && presets->GetCount() > 0) {
        const int index = FindData(presets, ReadInt(K().comparisonMethod, -1));
        presets->SetSelection(index == wxNOT_FOUND ? static_cast<int>(presets->GetCount()) - 1 : index);
    }
    SetRadioValue(m_pPage, Id(m_nPlacement == 1 ? SheetsRadio : PagesRadio), true);
    DisableCollectionSheets();
    const bool chosen = !m_bChartIsNone;
    ApplyChartDependentStates(chosen);
    UpdateVerifyControls(chosen);
}

void clPropertyControlStrip::ApplyChartDependentStates(bool chosen)
{
    // In job mode with no job shown, the page behaves as if no chart were chosen.
    if (IsJobMode() && !ShowsJob())
        chosen = false;
    if (IsJobMode())
        Enable(m_pPage, Id(PlacementLabel), chosen);
    Enable(m_pPage, Id(ColorManagedCheck), chosen);
    // The box shows the member only while a chart is chosen, and the member itself is left alone.
    // Going to "None" clears the box, and picking a chart again brings the earlier setting back.
    // The verify box below works the same way.
    SetCheck(m_pPage, Id(ColorManagedCheck), m_bColorManaged && chosen);
    Enable(m_pPage, Id(PagesRadio), chosen);
    Enable(m_pPage, Id(SheetsRadio), chosen);
    SetCheck(m_pPage, Id(VerifyCheck), m_bVerifyActive && chosen);
    Enable(m_pPage, Id(VerifyCheck), chosen);
    // The mark makes SaveToTicket write the strip's verify bit from the box as it was just set.
    // With "None" chosen the box is clear, so the bit is taken out of the ticket.
    MarkModified(Id(VerifyCheck));
    // Comes last because the lines above may have enabled the sheets button and the verify box
    // again.
    DisableCollectionSheets();
}

void clPropertyControlStrip::ShowOptimizeNote(bool shown)
{
    auto* note = FindControl<wxStaticText>(m_pPage, Id(OptimizeNote));
    if (!note)
        return;
    const wxString text = shown
        ? Translate("Optimization not applicable to Perceptual, Saturated or Dynamic Rendering Intent")
        : wxString();
    // Read before the label is replaced. The page is laid out again only when the note appears or
    // disappears, not at each update.
    const bool wasShown = !note->GetLabel().empty();
    Show(m_pPage, Id(OptimizeImage), shown);
    // The note is broken into lines of the width it was made for and held at the size of those lines: on one
    // line it was cut at the page's edge, and a narrow page squeezed it to nothing.
    note->SetLabel(text);
    note->Wrap(kOptimizeNoteWidth);
    note->InvalidateBestSize();
    note->SetMinSize(shown ? note->GetBestSize() : wxSize(kOptimizeNoteWidth, kOptimizeNoteHeight));
    if (shown != wasShown && m_pPage)
        m_pPage->Layout();
}

void clPropertyControlStrip::ApplyJobCommandRule(bool enable, bool verify)
{
    const int status = ReadJobInt(m_nTicketId, "Job/Display/Status", 0);
    const int photometric = ReadJobInt(m_nTicketId, "Input/Photometric", -1);
    const bool applicable = m_pCriteria->IsOptimizationApplicable();
    const bool onPagesOrMember = IsCollectionMember() || m_nPlacement == 0;
    // Verify is possible from status 208 to 212, Optimize only from 209 to 212 and with
    // photometric 5. A job at 208 can thus be verified but not optimised. A strip on the sheets
    // can be verified only from a member of a collection, and the collection job itself offers
    // neither command.
    Enable(m_pPage, Id(VerifyButton),
        enable && verify && !IsCollectionJob() && onPagesOrMember && InStatus(status, 208, 212));
    const bool optimisable = enable && verify && !IsCollectionJob() && InStatus(status, 209, 212) && photometric == 5;
    Enable(m_pPage, Id(OptimizeButton), optimisable && applicable);
    // The note appears only when the rendering settings are the one remaining obstacle. If the
    // status or anything else already rules optimising out, it would mislead and is hidden.
    if (optimisable && !applicable)
        ShowOptimizeNote(true);
    else if (!optimisable)
        ShowOptimizeNote(false);
}

void clPropertyControlStrip::UpdateVerifyControls(bool enable)
{
    if (IsJobMode() && !ShowsJob())
        enable = false;
    // The job's labels repeat the texts selected in the hidden choices, so these must have been
    // filled and selected before this runs.
    if (IsJobMode()) {
        for (const int id : { CharacterizationLabel, DeltaELabel, CharacterizationJobLabel, CharacterizationJobValue,
                 TolerancesJobLabel, TolerancesJobValue, DeltaEJobLabel, DeltaEJobValue })
            Enable(m_pPage, Id(id), enable);
        SetLabel(m_pPage, Id(CharacterizationJobValue), GetStringSelection(m_pPage, Id(CharacterizationChoice), ""));
        SetLabel(m_pPage, Id(DeltaEJobValue), GetStringSelection(m_pPage, Id(DeltaEChoice), ""));
        SetLabel(m_pPage, Id(TolerancesJobValue), GetStringSelection(m_pPage, Id(PresetChoice), ""));
    }
    // Taken from the check box and not from m_bVerifyActive, because the box is also cleared when
    // no chart is chosen while the member keeps its value.
    const bool verify = GetCheck(m_pPage, Id(VerifyCheck), false);
    for (const int id : { CharacterizationChoice, DeltaEChoice, PresetChoice })
        Enable(m_pPage, Id(id), enable && verify);
    auto* presets = FindControl<wxChoice>(m_pPage, Id(PresetChoice));
    // Only a stored preset that is not a factory one can be removed; "No preset selected" has
    // nothing to remove.
    if (presets && presets->GetSelection() != wxNOT_FOUND) {
        const long id = SelectedData(presets, kNoPreset);
        Enable(m_pPage, Id(RemovePresetButton),
            enable && verify && id != kNoPreset && !m_pCriteria->IsFactoryPreset(static_cast<int>(id)));
    }
    Enable(m_pPage, Id(AddPresetButton), enable);
    Enable(m_pPage, Id(ToleranceGrid), enable && verify);
    // The names are compared without regard to case. MembersToControls and ControlsToMembers bring
    // the loaded name up to date, and the commands can return after that.
    if (m_strLoadedChartName.CmpNoCase(m_strChartName) != 0) {
        // A chart changed and not yet saved: nothing to verify or optimise yet.
        Enable(m_pPage, Id(VerifyButton), false);
        Enable(m_pPage, Id(OptimizeButton), false);
        ShowOptimizeNote(false);
    } else {
        ApplyJobCommandRule(enable, verify);
    }
    Enable(m_pPage, Id(ResultsList), enable && verify);

    const bool printLabel = ReadInt(K().printLabel, 0) != 0;
    const bool passed = ReadInt(K().printLabelPassed, 0) != 0;
    const bool labelAllowed = verify::IsLabelPrintingAllowed(m_pCriteria->GetPrinterOptions(), m_nDeviceId);
    // The job's media kind is asked only when it decides: asking builds the job's print page when it was
    // never shown.
    const bool labelPossible = enable && m_bVerifyActive && labelAllowed;
    bool sheetMedia = false;
    // Only strip 2 asks about the media. For strip 1, or without the frame's pages, sheetMedia
    // stays false and does not hold back the automatic label.
    PageCrossTalk* pages = labelPossible && m_nStrip == 2 ? m_frame.pages : nullptr;
    if (pages)
        sheetMedia = pages->GetPrintPageState(IsJobMode());
    // Where the printer or the device rules labels out, the boxes are shown clear, but the values
    // in the ticket are not changed.
    SetCheck(m_pPage, Id(AutoLabelCheck), printLabel && labelAllowed);
    Enable(m_pPage, Id(AutoLabelCheck), labelPossible && !sheetMedia);
    SetCheck(m_pPage, Id(LabelPassedCheck), passed && labelAllowed);
    Enable(m_pPage, Id(LabelPassedCheck), enable && m_bVerifyActive && printLabel && labelAllowed);
}

void clPropertyControlStrip::UpdateControlStates()
{
    if (!m_bControlsEnabled)
        return;
    // A ticket with no stored parent yields its own id and so counts as standing alone. With
    // another id as parent, the job belongs to a collection, and the strip's settings are locked
    // below.
    const int parent = ReadInt("General/ParentID", m_nTicketId);
    if (parent == m_nTicketId) {
        DisableCollectionSheets();
        Enable(m_pPage, Id(ChartChoice), true);
        return;
    }
    for (const int id : { ChartChoice, ColorManagedCheck, PagesRadio, SheetsRadio, VerifyCheck, CharacterizationLabel,
             DeltaELabel, CharacterizationJobLabel, CharacterizationJobValue, TolerancesJobLabel, TolerancesJobValue,
             DeltaEJobLabel, DeltaEJobValue, CharacterizationChoice, DeltaEChoice, PresetChoice, ToleranceGrid,
             AddPresetButton, RemovePresetButton })
        Enable(m_pPage, Id(id), false);
}

void clPropertyControlStrip::ControlsToMembers()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id(ChartChoice));
    m_strChartName = GetStringSelection(m_pPage, Id(ChartChoice), wxString());
    // The chart shown now counts as the loaded one, so UpdateVerifyControls no longer holds back
    // Verify and Optimize because of an unsaved change.
    m_strLoadedChartName = m_strChartName;
    m_bChartIsNone = !choice || IsNoneEntry(choice->GetSelection());
    // A missing choice makes SelectedData return its default, which leaves the strip inactive.
    m_bStripActive = !m_strChartName.empty() && SelectedData(choice, kNoChartData) != kNoChartData;
}

int clPropertyControlStrip::SaveToTicket()
{
    if (!m_pTicketAccess)
        return -1;
    const Keys& k = K();
    // The commands go off while a job is being saved. UpdateJobState enables them again once the
    // job's status permits.
    if (m_nTicketKind == kTicketKindJob) {
        Enable(m_pPage, Id(VerifyButton), false);
        Enable(m_pPage, Id(OptimizeButton), false);
    }
    PageCrossTalk* pages = m_frame.pages;
    // The chart must be written first: choosing "None" clears the verify box and marks it, and the
    // verify step further down then writes that to the ticket.
    if (IsModified(Id(ChartChoice)) || (pages && pages->GetPrefsPrintFlag()))
        WriteChartToTicket();
    // A chosen chart shows the colour management it will be printed with (after a reset that is the default, on
    // an unchanged check box), so a chart written is written with it.
    if (IsModified(Id(ColorManagedCheck)) || IsModified(Id(PagesRadio)) || IsModified(Id(SheetsRadio))
        || IsModified(Id(ChartChoice)))
        WriteInt(m_nPlacement == 1 ? k.cmmSheets : k.cmmPages, m_bColorManaged ? 1 : 0);
    if (IsModified(Id(CharacterizationChoice))) {
        // Turned into the English text before the tests below, so the workflow number does not
        // depend on the language: 0 for "None", 1 for the reference profile, 2 for a reference
        // file.
        const wxString stored = StoredCharacterization(m_strCharacterizationData);
        WriteString(k.characterization, stored);
        int workflow = 2;
        // Both strips take the same "None" as "no characterization data".
        if (stored.CmpNoCase("None") == 0)
            workflow = 0;
        else if (stored.CmpNoCase("Generate from reference profile") == 0)
            workflow = 1;
        WriteInt(k.measurementWorkflow, workflow);
    }
    if (IsModified(Id(VerifyCheck))) {
        int value = ReadInt("Workflow/Verify/Active", 0);
        // The mask of the other strip: 2 for strip 1 and 1 for strip 2. If 3 is stored and strip 1
        // is unticked, 3 & 2 leaves 2, and strip 2 stays verified.
        const int other = 3 - k.activeBit;
        value = GetCheck(m_pPage, Id(VerifyCheck), false) ? (value | k.activeBit) : (value & other);
        WriteInt("Workflow/Verify/Active", value, false);
        // The children receive the whole value with both strips' bits, so what they held before
        // for either strip is overwritten.
        if (IsCollectionJob()) {
            wxArrayInt children;
            m_pTicketAccess->GetTicketIntArray(m_nTicketKind, m_nTicketId, "General/ChildIDs", children);
            for (const int child : children)
                m_pTicketAccess->SetTicketInt(m_nTicketKind, child, "Workflow/Verify/Active", value, -1, 0);
        }
    }
    if (IsModified(Id(DeltaEChoice))) {
        auto* choice = FindControl<wxChoice>(m_pPage, Id(DeltaEChoice));
        m_strDeltaEFormat = GetStringSelection(m_pPage, Id(DeltaEChoice), wxString());
        // The format is stored twice, as the text shown and as the mode number. LoadFromTicket
        // uses only the number.
        WriteString(k.format, m_strDeltaEFormat);
        WriteInt(k.deltaEMode, static_cast<int>(SelectedData(choice, -1)));
    }
    if (IsModified(Id(PresetChoice))) {
        auto* choice = FindControl<wxChoice>(m_pPage, Id(PresetChoice));
        long id = SelectedData(choice, -1);
        // Both -2 and -1 stand for no preset here; the ticket is given only -1.
        if (id == -2)
            id = -1;
        WriteInt(k.comparisonMethod, static_cast<int>(id));
        m_pCriteria->CopyPresetToJob(static_cast<int>(id), m_nStrip);
    }
    // Follows the preset copy on purpose: tolerances edited in the grid must have the last word
    // over those the preset brings.
    if (IsModified(Id(ToleranceGrid)))
        m_pCriteria->WriteGridToJob(m_nStrip);
    if (IsModified(Id(AutoLabelCheck)))
        WriteInt(k.printLabel, GetCheck(m_pPage, Id(AutoLabelCheck), false) ? 1 : 0);
    if (IsModified(Id(LabelPassedCheck)))
        WriteInt(k.printLabelPassed, GetCheck(m_pPage, Id(LabelPassedCheck), false) ? 1 : 0);
    return 0;
}

void clPropertyControlStrip::WriteChartToTicket()
{
    if (!m_pTicketAccess)
        return;
    const Keys& k = K();
    const bool isNone = m_bChartIsNone;
    // "None" is stored as an empty text, never as the translated word, so LoadFromTicket
    // recognises it in any language.
    const wxString value = isNone ? wxString() : wxString(kStripPrefix) + m_strChartName;
    WriteString(m_nPlacement == 1 ? k.chartSheets : k.chartPages, value);
    // The path of the other placement is emptied, so the chart stands in one place only.
    // LoadFromTicket tries the pages first, and a name left there would win over a strip moved to
    // the sheets.
    WriteString(m_nPlacement == 1 ? k.chartPages : k.chartSheets, wxString());
    if (isNone) {
        // Without a chart there is nothing to verify. The mark is what makes SaveToTicket carry
        // the cleared box into the ticket.
        SetCheck(m_pPage, Id(VerifyCheck), false);
        MarkModified(Id(VerifyCheck));
        if (IsCollectionJob()) {
            wxArrayInt children;
            m_pTicketAccess->GetTicketIntArray(m_nTicketKind, m_nTicketId, "General/ChildIDs", children);
            for (const int child : children)
                m_pTicketAccess->SetTicketString(
                    m_nTicketKind, child, m_nPlacement == 1 ? k.chartSheets : k.chartPages, wxString(), -1, 1);
        }
    }
    // A changed strip changes what is printed, so a job goes back to a loaded state in which it
    // does not count as ripped. Workflows have no such state.
    if (m_nTicketKind == kTicketKindJob) {
        WriteInt("Job/Identification/Ripped", 0);
        WriteInt("Job/Display/Status", JobStatus::Loaded193);
    }
    const bool ofJob = IsJobMode();
    PageCrossTalk* pages = m_frame.pages;
    // The answer comes from the frame's pages and not from this strip's members. Without them both
    // modes are written as 0.
    WriteInt("Footer/ControlstripMode", pages && pages->IsControlStripOnPages(ofJob) ? 1 : 0);
    WriteInt("Footer/Nesting/ControlstripMode", pages && pages->IsControlStripOnSheets(ofJob) ? 1 : 0);
}

void clPropertyControlStrip::SetChartChoiceEnabled(bool enable)
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id(ChartChoice));
    if (!choice)
        return;
    if (enable) {
        choice->Enable(true);
        return;
    }
    // Disabling also drops the shown chart to "None" where the list has that entry. wxChoice sends
    // no event for a selection set by code, so the preview has to be told directly. The chart
    // members are not changed here.
    ScopedBusy busy(m_bBusy);
    if (m_bChartListHasNone && choice->GetCount() > 0)
        choice->SetSelection(0);
    choice->Enable(false);
    TellPreview(SelectedData(choice, 0), choice->GetStringSelection(), m_nPlacement);
}

// ---- commands -------------------------------------------------------------------------------------------------

void clPropertyControlStrip::OnCommand(wxCommandEvent& event)
{
    // Handlers change other controls, and events that this raises must not be handled as new user
    // input or marked as modified.
    if (m_bBusy)
        return;
    ScopedBusy busy(m_bBusy);
    const int id = event.GetId();
    // Verify and Optimize are actions, not settings, so there is nothing for SaveToTicket to
    // write.
    if (id != Id(VerifyButton) && id != Id(OptimizeButton))
        MarkModified(id);
    // The switch knows only the ids of strip 1. Strip 2's ids are shifted back for it, while the
    // handlers keep using the real id.
    const int strip1Id = m_nStrip == 2 ? id - ControlStripOffset : id;
    switch (strip1Id) {
    case ChartChoice:
        OnChartChosen();
        break;
    case ColorManagedCheck:
        m_bColorManaged = GetCheck(m_pPage, id, false);
        break;
    case PagesRadio:
    case SheetsRadio:
        OnPlacementChosen(strip1Id);
        break;
    case VerifyCheck:
        m_bVerifyActive = GetCheck(m_pPage, id, false);
        UpdateVerifyControls(m_bVerifyActive);
        MarkModified(id);
        break;
    case CharacterizationChoice:
        m_strCharacterizationData = GetStringSelection(m_pPage, id, wxString());
        break;
    case DeltaEChoice:
        // Only a real choice event counts as the user's pick of a format and may affect the
        // preset.
        OnDeltaEChosen(event.GetEventType() == wxEVT_CHOICE);
        break;
    case PresetChoice:
        ApplyPresetChoice(id);
        break;
    case AddPresetButton:
        // The new or overwritten preset is applied to the job at once. Add then goes off, since
        // grid and preset agree, until OnToleranceGridEvent enables it after the next edit. Remove
        // goes on because such a preset is not a factory one.
        if (AddOrOverwritePreset()) {
            ApplyPresetChoice(id);
            Enable(m_pPage, Id(AddPresetButton), false);
            Enable(m_pPage, Id(RemovePresetButton), true);
        }
        break;
    case RemovePresetButton:
        RemoveSelectedPreset();
        break;
    case VerifyButton:
        LaunchVerificationWizard();
        break;
    case OptimizeButton:
        Optimize();
        break;
    case AutoLabelCheck:
        OnAutoLabel(event.IsChecked());
        break;
    default:
        break;
    }
}

void clPropertyControlStrip::OnChartChosen()
{
    Enable(m_pPage, Id(ChartChoice), true);
    auto* choice = FindControl<wxChoice>(m_pPage, Id(ChartChoice));
    TellPreview(SelectedData(choice, 0), choice ? choice->GetStringSelection() : wxString(), m_nPlacement);
    m_strChartName = GetStringSelection(m_pPage, Id(ChartChoice), wxString());
    m_bChartIsNone = !choice || IsNoneEntry(choice->GetSelection());
    m_bStripActive = !m_bChartIsNone;
    // A new chart brings another list of references, and ApplyChartState may have to move to a
    // different entry. The mark ensures that the result is saved along with the chart.
    MarkModified(Id(CharacterizationChoice));
    // Has to follow the members set above, because it takes the chart's name and the "None" state
    // from them.
    ApplyChartState();
}

void clPropertyControlStrip::OnPlacementChosen(int strip1Id)
{
    const int placement = strip1Id == SheetsRadio ? 1 : 0;
    if (placement != m_nPlacement) {
        // Moving the strip counts as a chart change, so SaveToTicket writes the chart to the new
        // path and empties the old one.
        MarkModified(Id(ChartChoice));
        SetRadioValue(m_pPage, Id(strip1Id), true);
        // The preview takes the strip off the old footer before it shows it on the new one.
        TellPreview(kNoChartData, Translate("None"), m_nPlacement);
        m_nPlacement = placement;
        auto* choice = FindControl<wxChoice>(m_pPage, Id(ChartChoice));
        TellPreview(SelectedData(choice, 0), choice ? choice->GetStringSelection() : wxString(), m_nPlacement);
    }
    // A job that is no collection cannot put its strip on the sheets, so that button is disabled
    // even when the placement did not change.
    if (IsJobMode() && !IsCollectionJob()) {
        Enable(m_pPage, Id(SheetsRadio), false);
        Enable(m_pPage, Id(VerifyCheck), m_nPlacement == 0);
    }
}

// chartData -2 takes the strip off the footer of the pages (placement 0) or sheets (1); 0 or more shows chartText.
void clPropertyControlStrip::TellPreview(long chartData, const wxString& chartText, int placement) const
{
    if (!m_pPageControlListener || !m_pPage)
        return;
    m_pPageControlListener->OnPageControlChanged(
        Id(ChartChoice), m_pPage, static_cast<int>(chartData), 0.0, chartText, placement);
}

void clPropertyControlStrip::OnDeltaEChosen(bool fromChoice)
{
    m_strDeltaEFormat = GetStringSelection(m_pPage, Id(DeltaEChoice), wxString());
    // ApplyPresetChoice calls with false after resetting the format. Stopping here keeps the two
    // methods from calling each other in turn.
    if (!fromChoice)
        return;
    auto* presets = FindControl<wxChoice>(m_pPage, Id(PresetChoice));
    if (!presets || presets->GetCount() == 0)
        return;
    const int selection = presets->GetSelection();
    const int last = static_cast<int>(presets->GetCount()) - 1;
    // A factory preset no longer holds once the user picks another format, so the choice moves to
    // "No preset selected". "Custom" at position 0 and the user's own presets stay selected and
    // are applied again below.
    if (selection > 0 && m_pCriteria->IsFactoryPreset(static_cast<int>(SelectedData(presets, -1))))
        presets->SetSelection(last);
    if (presets->GetSelection() != last)
        ApplyPresetChoice(Id(DeltaEChoice));
}

void clPropertyControlStrip::ApplyPresetChoice(int eventId)
{
    auto* presets = FindControl<wxChoice>(m_pPage, Id(PresetChoice));
    if (!presets)
        return;
    const int selection = presets->GetSelection();
    if (selection != wxNOT_FOUND) {
        long id = SelectedData(presets, -1);
        if (id == -2)
            id = -1;
        // The preset's id is recorded, then its tolerances are shown and shaded, and finally they
        // are copied to the job. "No preset selected" takes the same path with -1.
        m_pCriteria->SetComparisonMethod(static_cast<int>(id), m_nStrip);
        m_pCriteria->FillToleranceGrid(Grid(), static_cast<int>(id), m_nStrip);
        m_pCriteria->ApplyUsageShading(Grid(), static_cast<int>(id));
        m_pCriteria->CopyPresetToJob(static_cast<int>(id), m_nStrip);
        Enable(m_pPage, Id(RemovePresetButton), id != -1 && !m_pCriteria->IsFactoryPreset(static_cast<int>(id)));
        // "Custom" keeps the format as it is, and so does a call that came from the format choice
        // or from adding a preset. For the rest, or with nothing selected, the format returns to
        // the first entry below.
        if (selection == 0 || eventId == Id(DeltaEChoice) || eventId == Id(AddPresetButton))
            return;
    }
    if (auto* deltaE = FindControl<wxChoice>(m_pPage, Id(DeltaEChoice)); deltaE && deltaE->GetCount() > 0) {
        deltaE->SetSelection(0);
        MarkModified(Id(DeltaEChoice));
        OnDeltaEChosen(false);
    }
}

bool clPropertyControlStrip::AddOrOverwritePreset()
{
    auto* presets = FindControl<wxChoice>(m_pPage, Id(PresetChoice));
    if (!presets)
        return false;
    wxString name;
    // Each refused name leads back to the question. The loop ends when the user cancels, a preset
    // has been written, or the server could not create one.
    while (true) {
        if (!AskPresetName(m_pPage, name, Translate("Preset name"), false, name))
            return false;
        // Cuts leading blanks only, so a name made of blanks becomes empty and is refused.
        name.Trim(false);
        if (name.empty() || name.length() > static_cast<size_t>(kPresetNameLimit)) {
            ShowPresetMessage(
                nullptr, Translate("Please enter valid preset name!"), Translate("Invalid Preset Name"), true);
            continue;
        }
        // Searches without regard to case, so "Proof" and "proof" count as the same preset and
        // lead to the overwrite question.
        const int existing = presets->FindString(name, false);
        if (existing != wxNOT_FOUND) {
            if (AskPresetYesNo(
                    nullptr, Translate("Preset already exists, want to overwrite ?"), Translate("Verify Preset"))
                != kPresetAnswerYes)
                continue;
            const int id = static_cast<int>(FromData(presets->GetClientData(static_cast<unsigned>(existing))));
            if (m_pCriteria->IsFactoryPreset(id)) {
                ShowPresetMessage(nullptr, "Factory preset cannot be changed.", "Verify Preset", true);
                continue;
            }
            m_pCriteria->WritePresetValues(id);
            m_pCriteria->SetComparisonMethod(id, m_nStrip);
            presets->SetSelection(existing);
            return true;
        }
        const int id = m_pCriteria->CreatePreset(name);
        // A negative id means that nothing was created; the choice is left as it was.
        if (id < 0) {
            ShowPresetMessage(
                nullptr, Translate("The preset could not be stored on the server."), Translate("Verify Preset"), true);
            return false;
        }
        // Puts the new preset before the closing entry. With 5 entries, number 4 is deleted, the
        // preset is appended as 4 and "No preset selected" as 5; then 4 is selected.
        const unsigned last = presets->GetCount() - 1;
        presets->Delete(last);
        presets->Append(name, AsData(id));
        presets->Append(Translate("No preset selected"), AsData(kNoPreset));
        m_presetEntries.clear(); // the list is no longer the one filled last
        m_pCriteria->SetComparisonMethod(id, m_nStrip);
        presets->SetSelection(static_cast<int>(last));
        return true;
    }
}

void clPropertyControlStrip::RemoveSelectedPreset()
{
    if (AskPresetYesNo(
            nullptr, Translate("Are You sure you want to delete the selected preset?"), Translate("Preset Deletion"))
        == kPresetAnswerNo)
        return;
    // Without the job list it cannot be known which jobs use the preset, so nothing is deleted.
    FrameJobListLink* jobList = m_frame.jobList;
    if (!jobList)
        return;
    auto* presets = FindControl<wxChoice>(m_pPage, Id(PresetChoice));
    const int id = static_cast<int>(SelectedData(presets, -1));
    wxArrayInt jobs;
    // A preset still used by a job is kept, and the message names those jobs.
    if (jobList->GetJobsByComparisonMethod(id, jobs)) {
        wxString text = "Preset cannot be deleted as it is being used in JobId(s): ";
        for (const int job : jobs)
            text += wxString::Format("%d ", job);
        ShowPresetMessage(nullptr, text, "Deleting Verifier Preset", true);
        return;
    }
    if (!presets || id == -1 || m_pCriteria->IsFactoryPreset(id))
        return;
    // The server comes first: if it refuses, the entry stays in the choice and still matches what
    // is stored.
    if (!m_pCriteria->DeletePreset(id)) {
        if (m_pLogger)
            m_pLogger->LogError(wxString::Format("Verifier preset %d could not be deleted on the server", id));
        return;
    }
    presets->Delete(static_cast<unsigned>(presets->GetSelection()));
    m_presetEntries.clear(); // the list is no longer the one filled last
    // Applying the last entry sets the comparison method to -1, so this strip does not go on
    // pointing to the deleted preset. It also returns the Delta E format to its first entry.
    presets->SetSelection(static_cast<int>(presets->GetCount()) - 1);
    ApplyPresetChoice(Id(RemovePresetButton));
}

void clPropertyControlStrip::OnAutoLabel(bool checked)
{
    MarkModified(Id(AutoLabelCheck));
    if (checked) {
        Enable(m_pPage, Id(LabelPassedCheck), true);
        return;
    }
    // The second option depends on the first. Unticking clears both and marks both, so a stored
    // "only if passed" does not remain in the ticket.
    MarkModified(Id(LabelPassedCheck));
    SetCheck(m_pPage, Id(LabelPassedCheck), false);
    Enable(m_pPage, Id(LabelPassedCheck), false);
}

void clPropertyControlStrip::OnToleranceGridEvent(int row, int column, bool cellChanged)
{
    wxGrid* grid = Grid();
    // Clicks on a header carry a row or column of -1 and are ignored, as are read-only cells.
    if (!grid || row < 0 || column < 0 || grid->IsReadOnly(row, column))
        return;
    grid->SelectBlock(row, 1, row, 2);
    // Only columns 2 and 3 take part in editing. A click in another column just selects the row's
    // block and repaints.
    if (column != 2 && column != 3) {
        grid->ForceRefresh();
        return;
    }
    const int changed = m_pCriteria->OnToleranceCellChanged(grid, cellChanged, row, column, m_nStrip);
    // A result of -1 means that the edit changed nothing, so neither the grid nor the preset is
    // marked.
    if (changed == -1 || !cellChanged)
        return;
    MarkModified(Id(ToleranceGrid));
    auto* presets = FindControl<wxChoice>(m_pPage, Id(PresetChoice));
    // Edited tolerances no longer match the chosen preset, so the choice moves to "No preset
    // selected" and the method to -1. Strip 2 does this even when that entry is already shown;
    // strip 1 skips it then.
    if (presets && (m_nStrip == 2 || !ShowsNoPreset(presets))) {
        presets->SetSelection(static_cast<int>(presets->GetCount()) - 1);
        m_pCriteria->SetComparisonMethod(-1, m_nStrip);
        MarkModified(Id(PresetChoice));
    }
    Enable(m_pPage, Id(AddPresetButton), true);
}

int clPropertyControlStrip::UpdateJobState(int jobId)
{
    bool verify = GetCheck(m_pPage, Id(VerifyCheck), false);
    // Saving a collection writes the verify bits straight into its children, so a member reads its
    // bit from the ticket again instead of relying on the box.
    if (IsCollectionMember()) {
        verify = (ReadInt("Workflow/Verify/Active", 0) & K().activeBit) != 0;
        SetCheck(m_pPage, Id(VerifyCheck), verify);
        if (verify)
            Enable(m_pPage, Id(ResultsList), true);
    }
    // The status is that of the job passed in, while photometric is read from the ticket loaded in
    // the page.
    const int status = ReadJobInt(jobId, "Job/Display/Status", 0);
    const int photometric = ReadJobInt(m_nTicketId, "Input/Photometric", -1);
    const bool onPagesOrMember = IsCollectionMember() || m_nPlacement == 0;
    // The same limits as in ApplyJobCommandRule, but without its enable argument. A change to the
    // statuses must be made in both places.
    Enable(m_pPage, Id(VerifyButton), onPagesOrMember && verify && !IsCollectionJob() && InStatus(status, 208, 212));
    const bool optimisable = verify && !IsCollectionJob() && InStatus(status, 209, 212) && photometric == 5;
    const bool applicable = m_pCriteria->IsOptimizationApplicable();
    Enable(m_pPage, Id(OptimizeButton), optimisable && applicable);
    if (optimisable && !applicable)
        ShowOptimizeNote(true);
    else if (!optimisable)
        ShowOptimizeNote(false);
    // From 209 on the results are read anew; at 208 the list stays as it is.
    if (InStatus(status, 209, 212))
        m_pCriteria->FillResultsList(FindControl<wxListCtrl>(m_pPage, Id(ResultsList)), m_nStrip);
    return 0;
}

void clPropertyControlStrip::EnableAutoPrintLabel(bool allowed)
{
    Enable(m_pPage, Id(AutoLabelCheck),
        allowed && m_bVerifyActive && verify::IsLabelPrintingAllowed(m_pCriteria->GetPrinterOptions(), m_nDeviceId));
}

void clPropertyControlStrip::ResetToDefaults()
{
    ScopedBusy busy(m_bBusy);
    m_bVerifyActive = false;
    m_nPlacement = 0;
    // The member is set while the box below is cleared: with no chart the box stays empty, and the
    // next chart picked shows colour management switched on.
    m_bColorManaged = true;
    ResetToDefault(Id(PagesRadio), true, GetRadioValue, SetRadioValue);
    // Marks a choice only if it really moves to its first entry, so settings that are already at
    // their default are not written again.
    const auto resetChoice = [this](int id) {
        auto* choice = FindControl<wxChoice>(m_pPage, Id(id));
        if (choice && choice->GetCount() > 0 && choice->GetSelection() != 0) {
            choice->SetSelection(0);
            MarkModified(Id(id));
        }
    };
    resetChoice(ChartChoice);
    // Selecting an entry by code sends no event, so OnChartChosen does not run and the chart
    // members have to be set here.
    m_strChartName = Translate("None");
    m_bChartIsNone = true;
    m_bStripActive = false;
    for (const int id : { ColorManagedCheck, VerifyCheck })
        ResetToDefault(Id(id), false, GetCheck, SetCheck);
    for (const int id : { CharacterizationChoice, DeltaEChoice, PresetChoice })
        resetChoice(id);
    for (const int id : { AutoLabelCheck, LabelPassedCheck }) {
        ResetToDefault(Id(id), false, GetCheck, SetCheck);
        Enable(m_pPage, Id(id), false);
    }
    // Runs last, because it derives the references, the placement and the enabled controls from
    // the members reset above.
    ApplyChartState();
}

void clPropertyControlStrip::WriteToleranceGridToJob()
{
    m_pCriteria->WriteGridToJob(m_nStrip);
}

void clPropertyControlStrip::Optimize()
{
    // Both commands go off before the job is marked, so a second click cannot start either of them
    // during the work. The results are shown again afterwards.
    Enable(m_pPage, Id(OptimizeButton), false);
    Enable(m_pPage, Id(VerifyButton), false);
    m_pCriteria->MarkJobOptimized(m_nStrip);
    m_pCriteria->FillResultsList(FindControl<wxListCtrl>(m_pPage, Id(ResultsList)), m_nStrip);
}

void clPropertyControlStrip::LaunchVerificationWizard()
{
    if (!m_pSettingsFile)
        return;
    Platform::VerifierWizardInput input;
    input.ticketId = m_pCriteria->GetTicketId();
    wxString user, server;
    m_pSettingsFile->GetString("Verification/WizardUserName", &user, "Operator");
    m_pSettingsFile->GetString("Verification/WizardServerAddress", &server, "127.0.0.1");
    input.userName = user.utf8_string();
    input.serverAddress = server.utf8_string();
    // The password is looked up by user and server, so both must have been read from the settings
    // first.
    input.password = Platform::ReadVerifierWizardPassword(input.userName, input.serverAddress);
    const auto folders = CVerificationCriteria::WizardFolders(m_pSettingsFile->GetFilePath());
    // The wizard's folder keys start at 1: the first folder goes in under 1, the second under 2.
    for (size_t i = 0; i < folders.size(); ++i)
        input.folders[static_cast<int>(i) + 1] = folders[i].utf8_string();
    std::string problem;
    // A failed start is only written to the log; the user gets no message from here.
    if (!Platform::LaunchVerifierWizard(input, problem) && m_pLogger)
        m_pLogger->LogError(wxString::FromUTF8("The verification wizard could not be started: " + problem));
}
