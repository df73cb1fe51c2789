// The page group of the job information tab: file data, processing messages, contained files and, for
// photos, the camera data and the GPS position on a world map. It only shows; it never saves.
#pragma once

#include "properties/PageDecorationIds.h"
#include "properties/clPropertyBase.h"

#include <wx/arrstr.h>
#include <wx/statbmp.h>

#include <memory>

class wxGenericHyperlinkCtrl;

// Ids of the page that CreateFileInfoPage builds.
enum FileInfoControlId : int {
    kInfoSeparatorLine = PageDecorationId::SectionRule,
    kInfoFileCaption = 10072,
    kInfoFileTypeBitmap = 10073,
    kInfoTitle = 10074,
    kInfoFileName = 10075,
    kInfoCreationDate = 10076,
    kInfoCreator = 10077,
    kInfoOriginalCaption = 10078,
    kInfoColorSpaceBitmap = 10079,
    kInfoSpotColorBitmap = 10080,
    kInfoSize = 10081,
    kInfoResolution = 10082,
    kInfoSeparation = 10083,
    kInfoMessagesCaption = 10084,
    kInfoMessages = 10085,
    kInfoErrorCaption = 10086,
    kInfoErrors = 10087,
    kInfoFilesCaption = 10088,
    kInfoFiles = 10089,
    kInfoGpsCaption = 10090,
    kInfoGpsLine = 10091,
    kInfoPlaceLabel = 6242,
};

// The world map of the GPS section; the place label shown on it is a sibling window lying above it.
class clStaticBitmapWorldMap : public wxStaticBitmap {
public:
    clStaticBitmapWorldMap(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxString& name = wxStaticBitmapNameStr);

    wxGenericHyperlinkCtrl* m_pPlaceLabel = nullptr;
};

class clPropertyInfo : public clPropertyBase {
public:
    clPropertyInfo(CLogger* logger, const FrameTopicSet& frame);
    ~clPropertyInfo() override;

    void AttachPage(wxWindow* page) override;
    void OnUnitChanged() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int RefreshMessagesFor(int jobId);

    // The address in front of the web map link's query.
    static wxString GetMapService();

    // State, for the tests.
    const wxString& GetPhotoInfo() const { return m_sPhotoInfo; }
    const wxString& GetMapLink() const { return m_sMapLink; }
    const wxString& GetPlaceText() const { return m_sPlaceText; }
    const wxString& GetTitle() const { return m_sTitle; }
    wxWindow* GetWorldMap() const { return m_pWorldMap; }
    wxWindow* GetMarkerHorizontal() const { return m_pMarkerHorizontal; }
    wxWindow* GetMarkerVertical() const { return m_pMarkerVertical; }
    wxGenericHyperlinkCtrl* GetPlaceLabel() const { return m_pPlaceLabel; }

    // Cuts the text to n lines of the page's width ("..." marks a cut); empty while the page has no width.
    wxString FitTextToLines(const wxString& text, int lines, bool* cut = nullptr) const;

private:
    void BuildWorldMap();
    void PlaceMapMarker();
    wxString BuildPhotoInfo();
    wxString BuildInfoMessages();
    wxString BuildErrorMessages();
    wxString GetCreationDateText();
    wxString GetResolutionText();
    wxString GetSeparationText();
    void UpdateSizeText();
    void SetInfoMessage(const wxString& text);
    void SetErrorMessage(const wxString& text);
    void FillContainedFiles();
    int PageWidth() const;

    int m_nFileType = 0;
    wxString m_sTitle;
    wxString m_sFileName;
    wxString m_sCreator;
    wxString m_sCreationDate;
    wxString m_sPhotoInfo;
    wxString m_sMapLink;
    int m_nPhotometric = 2;
    int m_nHasSpotColors = 0;
    std::unique_ptr<wxBitmap> m_pOriginalBitmap;
    double m_dWidth = 0;
    double m_dHeight = 0;
    wxString m_sSizeText, m_sResolutionText, m_sSeparationText;
    wxString m_sInfoMessages, m_sErrorMessages;
    wxArrayString m_aContainedFiles;
    clStaticBitmapWorldMap* m_pWorldMap = nullptr;
    wxStaticBitmap* m_pMarkerHorizontal = nullptr;
    wxStaticBitmap* m_pMarkerVertical = nullptr;
    wxGenericHyperlinkCtrl* m_pPlaceLabel = nullptr;
    wxWindow* m_pMapPanel = nullptr;
    wxString m_sPlaceText, m_sLatitudeRef, m_sLongitudeRef;
    double m_dLatitude[3] = { 0, 0, 0 };
    double m_dLongitude[3] = { 0, 0, 0 };
};
