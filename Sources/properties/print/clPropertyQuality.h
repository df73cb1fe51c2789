// The media set page of the Print notebook: ink type, media name and print quality of the printer model
// (one media type ticket each), the overall ink limit for plates, the printer-side media calibration and
// the connection of an ICC profile as a new medium.
#pragma once

#include "properties/clPropertyBase.h"
#include "properties/print/CalibrationPoll.h"

#include <functional>
#include <memory>

// The controls of the media set page.
namespace MediaSetPageId {
enum : int {
    Heading = 10092,
    InkLabel = 10093,
    InkChoice = 10094,
    MediaLabel = 10095,
    MediaChoice = 10096,
    AddMediaButton = 10097,
    RemoveMediaButton = 10098,
    QualityLabel = 10099,
    QualityChoice = 10100,
    RevealButton = 10101,
    ProfilePathText = 10102,
    RgbProfileButton = 10103,
    InkingHeading = 10104,
    InkingCheck = 10105,
    InkLimit = 10106,
    InkingNoteIcon = 10107,
    InkingNote = 10108,
    CalibrateHeading = 10109,
    CalibrationText = 10110,
    CalibrateButton = 10111,
    ConnectHeading = 10112,
    NewNameLabel = 10113,
    NewName = 10114,
    ProfileLabel = 10115,
    IccPath = 10116,
    ChooseButton = 10117,
    ConnectButton = 10118,
    First = Heading,
    Last = ConnectButton,
};
} // namespace MediaSetPageId

class clPropertyQuality : public clPropertyBase {
public:
    static constexpr int kSelectMediaData = -2;
    static constexpr int kNoInk = -100;
    // Marks the print quality notice a load sends (as the event's extra value, which choices leave at 0).
    static constexpr long kLoadNotice = 0x4C4F4144;
    static bool IsLoadNotice(const wxCommandEvent& event)
    {
        return event.GetId() == MediaSetPageId::QualityChoice && event.GetExtraLong() == kLoadNotice;
    }

    clPropertyQuality(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);
    ~clPropertyQuality() override;

    int Load(int ticketId) override;
    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;

    void SetKeepValuesOnLoad(bool keep) { m_bKeepValuesOnLoad = keep; }
    void SetProgramFolder(const wxString& folder) { m_programFolder = folder; }
    int RefreshMediaLists();
    void FillMediaNameChoice();
    void FillPrintQualityChoice();
    void ShowMediaProfilePath();
    void RestoreDefaults();
    void ClearMediaSet();
    void ApplyMediaSet();
    void MarkMediaSetModified();
    int GetMediaProfileCount();
    wxString GetPrintQualityName(bool& hasSelection) const;
    wxString GetResolutionText() const;
    int GetSelectedPrintQuality();
    void UpdateExpertControls();

    // Calibration.
    void SetCalibrationAvailable(bool available);
    bool IsCalibrationAvailable() const { return m_bCalibrationAvailable; }
    void ShowCalibrationInfo();
    void StartCalibration();
    void StopCalibration();
    void ShowCalibrationResult(int code);
    void ShowCalibrationStatus(int state);
    void OnCalibrationProgress(wxCommandEvent& event);
    void OnCalibrationFinished(wxCommandEvent& event);
    bool IsCalibrationStopped() const { return m_calibration.IsStopped(); }
    CalibrationPoll& GetCalibrationPoll() { return m_calibration; }

    // Profile connection.
    void ChooseIccProfile();
    // Takes a chosen file as the ICC profile when it is one the connection can use; false (with its
    // message) otherwise.
    bool AcceptIccProfile(const wxString& path);
    void ConnectProfile();

    // Where the page's messages go instead of a message box (tests); none restores the box.
    static void SetMessageSink(std::function<void(const wxString&)> sink);

    // The heater temperatures of the chosen print quality's media type, for a printer with heaters; false
    // when there is no such choice. Read only: the printer options page takes them over when the user
    // changes the ink, the media or the print quality, so that looking at a job never changes it.
    bool GetSelectedMediaHeaterTemperatures(std::vector<double>& celsius) const;

private:
    int ValueId() const;
    wxString ExpandPaperPath(const wxString& path) const;
    void LoadInksAndMedia();
    std::vector<int> GetModelMediaTypes();
    std::vector<int> FilterMediaByInk(int inkType, const std::vector<int>& ids);
    void BuildMediaNameList(const std::vector<int>& ids, IdNamePairArray& out);
    void BuildAllMediaList();
    void BuildPaperList();
    void BuildPrintQualityList();
    wxString GetMediaBplPath(int mediaId);
    int FindMediaByBplPath(const wxString& path);
    void FillInkChoice();
    // The calibration and the inking note as the expert mode has them; laid out again unless the page is being
    // attached (laid out as a whole afterwards).
    void ShowExpertRows(bool layOut);
    void ShowRow(int id, bool show);
    bool ChosenMediaId(int& mediaId);
    void ShowCalibrationText(const wxString& text, const wxColour& colour);
    void ShowMessage(const wxString& text, long icon);

    IdNamePairArray m_aInkTypes;
    std::vector<int> m_aPrinterMediaIds;
    IdNamePairArray m_aAllMedia;
    IdNamePairArray m_aInkMedia;
    std::vector<int> m_aInkMediaIds;
    std::vector<int> m_aMediaNameIds;
    IdNamePairArray m_aQualities;
    IdNamePairArray m_aQualityProfiles;
    wxString m_sMediaName;
    wxString m_sMediaProfilePath;
    wxString m_sQualityName;
    wxArrayString m_asQualitySetNames;
    int m_nInkType = kNoInk;
    bool m_bMediaListChanged = true;
    int m_nCpsiResolutionX = 0, m_nCpsiResolutionY = 0, m_nRipResolutionX = 0, m_nRipResolutionY = 0;
    bool m_bManualInkLimit = false;
    int m_nInkLimit = 55, m_nInkLimitMin = 0, m_nInkLimitMax = 100, m_nDefaultInkLimit = 55;
    bool m_bCalibrationAvailable = false;
    wxString m_sNewMediaName, m_sIccProfilePath;
    wxString m_sPaperProfile;
    bool m_bMediaAutoSelected = false;
    bool m_bKeepValuesOnLoad = false;
    CalibrationPoll m_calibration;
    int m_nCalibrationModel = -1;
    int m_nPortType = -1;
    wxString m_sPortName;
    wxString m_sMediaTypeNumber;
    int m_nCalibrationRef = 0;
    wxString m_programFolder;
};
