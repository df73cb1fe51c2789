// The verification panel behind the "Verify" tab: the measuring device page and the two control-strip pages. It
// forwards its owner's calls to the three groups (device, strip 1, strip 2), routes the pages' control events by
// id block and keeps the groups consistent: a new device or printer refills and resets the strips, a chart made
// for one printer may sit on one strip only, and a preset added or removed on one strip refreshes the other.
#pragma once

#include "properties/PropertiesPanel.h"

#include <memory>
#include <optional>
#include <vector>

class clPageControlListener;
class clPropertyControlStrip;
class clPropertyDeviceVerification;
class wxCommandEvent;
class wxGridEvent;
class wxSizeEvent;

class PropertiesVerify : public PropertiesPanel {
public:
    PropertiesVerify(wxWindow* parent, PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);
    ~PropertiesVerify() override;

    void SetTicketAccess(ComGUIManager* manager);
    void SetSettingsFile(clSettingsXml* settings);
    void SetPreviewMediator(clPreviewMediator* mediator);
    // Told when a strip's chart or placement changes: the job view's preview shows the strip in its footer.
    void SetPageControlListener(clPageControlListener* listener);
    // Any page may be null (the job view has no device page). An empty strip page waits for its first show or need
    // (PropertiesPanel::BuildTab); the device page is attached at once, as the job view never shows it.
    void AttachPages(wxWindow* device, wxWindow* strip1, wxWindow* strip2);
    wxWindow* GetPage(int index) const { return index >= 0 && index < 3 ? m_pages[index] : nullptr; }

    long Load(int ticketId) override;
    long Save() override;
    bool IsModified() const override;
    void ClearModified() override;
    void RestoreDefaults();

    void OnPrinterChanged(int printerModel);
    void EnableAutoPrintLabel(bool allowed);
    int UpdateJobState(int jobId);
    void ReloadControlStripLists();
    bool IsControlStripOnPages() const;
    bool IsControlStripOnSheets() const;
    int GetMeasuringDeviceId() const;
    static bool IsPrinterSpecificChart(const wxString& chartName);
    void EnforceExclusivePrinterCharts();
    int GetCurrentJobId() const { return m_currentJobId; }

    // The strip's group, its tab built first.
    clPropertyControlStrip* GetStrip(int strip);

protected:
    void BuildLateTab(int key, wxWindow* tab) override;
    void LoadLateTab(int key, int ticketId) override;

private:
    void OnCommand(wxCommandEvent& event);
    void OnControlStrip1Command(wxCommandEvent& event);
    void OnControlStrip2Command(wxCommandEvent& event);
    void OnControlStripCommand(int strip, wxCommandEvent& event);
    void OnCriteriaGridEvent(wxGridEvent& event);
    void OnSize(wxSizeEvent& event);
    void RouteCommand(wxCommandEvent& event);
    void ApplyDeviceToStrips();
    bool IsStripOn(int strip, int radioId) const;
    clPropertyControlStrip* StripGroup(int strip) const;
    // False while the strip's tab waits for its first show.
    bool IsStripBuilt(int strip) const;
    // The strips whose tabs are built: only they load, save and hold changes.
    std::vector<clPropertyControlStrip*> BuiltStrips() const;

    int m_currentJobId = -1;
    std::unique_ptr<clPropertyDeviceVerification> m_pDevice;
    std::unique_ptr<clPropertyControlStrip> m_pStrip1;
    std::unique_ptr<clPropertyControlStrip> m_pStrip2;
    wxWindow* m_pages[3] = { nullptr, nullptr, nullptr };
    bool m_inSize = false;
    // What the owner last said of label printing, for a strip built after it said so.
    std::optional<bool> m_autoPrintLabel;
    // A new printer's measuring device reached the strips after the last load.
    bool m_deviceChangedSinceLoad = false;
    // The job whose state the strips were last told (-1: none since the last load).
    int m_jobStateId = -1;
};
