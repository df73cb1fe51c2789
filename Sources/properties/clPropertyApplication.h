// The "Application" page of the General tab: language, units, product type, colour theme, work folder, monitor
// profile, the colour verification tool and the Pantone Plus library. Most values live in the client's settings
// file; a few in the system and workflow tickets. Four of them take effect after a restart, which red notes say.
#pragma once

#include "properties/clPropertyBase.h"

class clPageControlListener;
class clSettingsXml;

// The controls of the "Application" page.
namespace ApplicationId {
enum : int {
    CountryHeading = 10006,
    LanguageNote = 10007,
    CountryRule = 10008,
    LanguageLabel = 10009,
    LanguageChoice = 10010,
    UnitsLabel = 10011,
    UnitsChoice = 10012,
    ProductHeading = 10013,
    ProductTypeNote = 10014,
    ProductTypeLabel = 10016,
    ProductTypeChoice = 10017,
    ThemeLabel = 10018,
    ThemeChoice = 10019,
    WorkFolderHeading = 10021,
    WorkFolderLabel = 10022,
    WorkFolderNote = 10023,
    WorkFolderField = 10024,
    WorkFolderButton = 10025,
    MonitorHeading = 10031,
    GenericProfileRadio = 10032,
    SystemProfileRadio = 10033,
    CustomProfileRadio = 10034,
    CustomProfileField = 10035,
    CustomProfileButton = 10036,
    VerifyHeading = 10037,
    VerifyCheck = 10038,
    MiscHeading = 10039,
    PantonePlusNote = 10040,
    MiscRule = 10041,
    PantonePlusCheck = 10042,
    First = CountryHeading,
    Last = PantonePlusCheck,
};
} // namespace ApplicationId

class clPropertyApplication : public clPropertyBase {
public:
    clPropertyApplication(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);

    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    // 0, or -1 without a settings file.
    int Application_ReadFromXml();
    int Application_WriteToXml();
    wxString GetWorkFolderPath() const { return m_sWorkFolder; }
    // The dialog was cancelled: forget an unsaved work folder and take back a previewed theme.
    void RevertUnsavedChanges();
    bool IsPantonePlusLibraryChecked() const;
    // Told when the user chooses another product type (the preview's go-between, which picks the colour
    // page's preset of that product); none by default.
    void SetPageControlListener(clPageControlListener* listener) { m_pPageControlListener = listener; }

    // Restart notes.
    void UpdateLanguageNote();
    void UpdateProductTypeNote();
    void UpdateWorkFolderNote();
    void UpdatePantonePlusNote();
    void UpdatePantonePlusNoteFrom(bool previous);
    void ShowLanguageNote(bool show);
    void ShowProductTypeNote(bool show);
    void ShowWorkFolderNote(bool show);
    // Factory values into the controls, each changed control marked; Save writes them.
    void RestoreDefaults();

    // Language list: the dictionary files beside the program.
    void SetApplicationFolder(const wxString& folder);
    void FillLanguageChoice();
    bool IsLanguageAvailable(int languageId) const;

    // Monitor profile.
    wxString GetSystemMonitorProfile() const;
    // Asks for an RGB ICC profile; the accepted path, or empty when cancelled or refused.
    wxString ChooseMonitorProfile();
    // The work folder chooser of the page's "Choose..." button.
    void ChooseWorkFolder();

    // Unit mapping between the Units choice (mm, cm, m, inch, foot) and the stored unit of measure.
    static int UnitIndexFromStored(long stored);
    static long StoredUnitFromIndex(int index);

    int GetLanguage() const { return m_nLanguage; }
    int GetProductType() const { return m_nProductType; }

private:
    void SetNote(int noteId, bool show);
    void WriteMonitorProfile();
    void LogError(const wxString& message) const;
    int SelectedData(int controlId) const;

    // The settings file is the base's page service (m_pSettings).
    wxString m_sDictionaryFile;
    int m_nLanguage = 0;
    int m_nUnitIndex = 0;
    int m_nProductType = 101;
    int m_nColorTheme = 1;
    wxString m_sWorkFolder;
    int m_nMonitorProfileType = 0;
    wxString m_sMonitorProfileCustomPath;
    bool m_bVerifyActive = false;
    bool m_bUsePantonePlus = false;
    clPageControlListener* m_pPageControlListener = nullptr;
};
