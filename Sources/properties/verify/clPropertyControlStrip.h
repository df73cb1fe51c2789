// The group of a control-strip page: which chart the strip prints (on pages or on sheets, colour managed or
// not), whether and how it is verified (characterization data, delta E formula, verifier preset and tolerance
// grid), the results of the job's verification, the Verify... and Optimize commands and the label options. One
// implementation serves both strips; the strip number picks the page's ids and the ticket keys.
#pragma once

#include "Platform/gauge/GaugeBroker.h"
#include "properties/clPropertyBase.h"
#include "properties/verify/VerificationCriteria.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class clPageControlListener;
class clSettingsXml;
class wxGrid;

class clPropertyControlStrip : public clPropertyBase {
public:
    // The entries of a choice as the group filled it: text and client data.
    using ChoiceEntries = std::vector<std::pair<wxString, long>>;

    clPropertyControlStrip(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame, int strip);
    ~clPropertyControlStrip() override;

    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    // ---- what the panel calls
    void SetSettings(clSettingsXml* settings) { m_pSettingsFile = settings; }
    // The preview's go-between: told when the strip's chart or placement changes, so that the footer it shows
    // follows the page.
    void SetPageControlListener(clPageControlListener* listener) { m_pPageControlListener = listener; }
    void SetDeviceId(int deviceId) { m_nDeviceId = deviceId; }
    // The measuring device a load takes when the ticket names none (-1: none).
    void SetUnstoredDeviceId(int deviceId) { m_nUnstoredDeviceId = deviceId; }
    int GetDeviceId() const { return m_nDeviceId; }
    void FillChartChoice();
    void SetChartChoiceEnabled(bool enable);
    void FillPresetChoice();
    void WriteChartToTicket();
    int UpdateJobState(int jobId);
    void EnableAutoPrintLabel(bool allowed);
    void ResetToDefaults();
    void WriteToleranceGridToJob();
    // A click on or a change of a tolerance grid cell.
    void OnToleranceGridEvent(int row, int column, bool cellChanged);

    // ---- state, for the panel and the tests
    int GetStrip() const { return m_nStrip; }
    int Id(int strip1Id) const;
    // Whether the chart choice shows a chart rather than the fixed "None" entry (its texts are translated).
    bool IsChartChosen() const;

private:
    struct Keys;
    const Keys& K() const;
    bool IsJobMode() const { return m_cMode == PageMode::Job; }
    bool ShowsJob() const { return m_cMode == PageMode::Job && m_nTicketKind == kTicketKindJob; }
    wxGrid* Grid() const;
    int ReadInt(const char* path, int defaultValue) const;
    int ReadJobInt(int jobId, const char* path, int defaultValue) const;
    void WriteInt(const char* path, int value, bool propagate = true);
    void WriteString(const char* path, const wxString& value);

    void FillDeltaEChoice();
    void ApplyChartState();
    bool IsNoneEntry(int index) const { return index == wxNOT_FOUND || (index == 0 && m_bChartListHasNone); }
    void ApplyChartDependentStates(bool chosen);
    void UpdateVerifyControls(bool enable);
    void ApplyJobCommandRule(bool enable, bool verify);
    // The note under the commands that optimising does not apply to the job's rendering intent, with its picture.
    void ShowOptimizeNote(bool shown);
    static constexpr int kOptimizeNoteWidth = 300;
    static constexpr int kOptimizeNoteHeight = 40;
    void ApplyPresetChoice(int eventId);
    bool AddOrOverwritePreset();
    void RemoveSelectedPreset();
    void OnChartChosen();
    void OnPlacementChosen(int id);
    void OnDeltaEChosen(bool fromChoice);
    void OnAutoLabel(bool checked);
    void LaunchVerificationWizard();
    void Optimize();
    void DisableCollectionSheets();
    void TellPreview(long chartData, const wxString& chartText, int placement) const;

    const int m_nStrip;
    int m_nDeviceId = -1;
    int m_nUnstoredDeviceId = -1;
    clSettingsXml* m_pSettingsFile = nullptr;
    clPageControlListener* m_pPageControlListener = nullptr;
    wxString m_strChartName;
    wxString m_strLoadedChartName;
    bool m_bStripActive = false;
    // The chart choice's first entry is "None" (a dynamic strip's list holds only its own chart).
    bool m_bChartListHasNone = true;
    // The chart held is the "None" entry: written as no chart.
    bool m_bChartIsNone = true;
    bool m_bColorManaged = false;
    int m_nPlacement = 0;
    bool m_bVerifyActive = false;
    wxString m_strCharacterizationData;
    wxString m_strDeltaEFormat;
    std::vector<std::string> m_arrDeviceNames;
    std::vector<long> m_arrDeviceIds;
    ChoiceEntries m_chartEntries;
    ChoiceEntries m_presetEntries;
    ChoiceEntries m_deltaEEntries;
    std::unique_ptr<CVerificationCriteria> m_pCriteria;
};

class clPropertyControlStrip1 : public clPropertyControlStrip {
public:
    clPropertyControlStrip1(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
        : clPropertyControlStrip(mode, logger, frame, 1)
    {
    }
};

class clPropertyControlStrip2 : public clPropertyControlStrip {
public:
    clPropertyControlStrip2(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
        : clPropertyControlStrip(mode, logger, frame, 2)
    {
    }
};
