// The device page of the Print notebook: the printer model (chosen only in the preferences; a new choice is
// written at once so that the other pages can follow it), the only-RGB filter, the print range, the copies
// and their sorting.
#pragma once

#include "properties/clPropertyBase.h"

// The controls of the device page.
namespace DevicePageId {
enum : int {
    Heading = 10480,
    DeviceChoice = 10481,
    ProfileCount = 10482,
    OnlyRgb = 10483,
    PrintHeading = 10484,
    AllPages = 10485,
    CopiesLabel = 10486,
    SelectedPages = 10487,
    PagesText = 10488,
    Copies = 10489,
    Hint = 10490,
    SortCopies = 10491,
    First = Heading,
    Last = SortCopies,
};
} // namespace DevicePageId

// The most copies one print asks for: the page's copies field and the print dialog's.
constexpr int kCopiesMax = 5000;

class clPropertyDevice : public clPropertyBase {
public:
    static constexpr int kSelectDeviceData = -9999;
    // The width of the page range hint, as the page's layout gives it.
    static constexpr int kHintWidth = 150;

    clPropertyDevice(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);

    ComGUIManager* SetTicketAccess(ComGUIManager* access) override;
    int Load(int ticketId) override;
    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    void SetKeepValuesOnLoad(bool keep) { m_KeepValuesOnLoad = keep; }
    wxString GetPrinterName() const { return m_PrinterName; }
    bool IsPrinterModelSaved() const { return m_ModelSaved; }
    int GetPrinterModelId() const { return FindModelIdByName(m_PrinterName); }
    int FindModelIdByName(const wxString& name) const;

    void FillDeviceTypeChoice();
    void ShowMediaProfileCount(int count);
    void ApplyDeviceChoice();
    void RevertDeviceSelection();
    void MarkDeviceControlsModified();
    void RestoreDefaults();

private:
    void EnsurePrinterList();
    void ReadPrinterList(
        int kind, const char* idPath, const char* namePath, IdNamePairArray& out, int lower, int upper);
    void BuildExcludedModelList();
    int ValueId() const;

    bool m_SelectionSaved = true;
    wxString m_PrinterName;
    wxString m_SavedPrinterName;
    bool m_OnlyRgb = false;
    int m_PagesUsed = 0;
    wxString m_Pages;
    int m_Copies = 0;
    int m_CopiesMin = 1;
    int m_CopiesMax = kCopiesMax;
    int m_CopiesDefault = 1;
    bool m_SortCopies = false;
    IdNamePairArray m_PrinterList;
    std::vector<int> m_ExcludedModels;
    bool m_KeepValuesOnLoad = false;
    bool m_ModelSaved = false;
};
