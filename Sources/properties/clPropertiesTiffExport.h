// The "Tiff export" page of the General tab: where and how the server writes a job exported to TIFF. The export
// runs as a copy of the job in workflow 2 on printer ticket 2, so this page always edits those two tickets.
// Lengths show in the user's unit and are kept in millimetres.
#pragma once

#include "properties/clPropertyBase.h"

#include <wx/arrstr.h>

// The controls of the "Tiff export" page.
namespace TiffExportId {
enum : int {
    Title = 10459,
    ExportPathLabel = 10460,
    ExportPathField = 10461,
    ExportPathButton = 10462,
    ProfileTitle = 10463,
    ProfileChoice = 10464,
    CompressionTitle = 10465,
    CompressionChoice = 10466,
    ResolutionTitle = 10467,
    KeepResolutionRadio = 10468,
    ResolutionRadio = 10469,
    ResolutionSpin = 10470,
    DpiLabel = 10471,
    SizeTitle = 10472,
    KeepSizeRadio = 10473,
    WidthRadio = 10474,
    WidthSpin = 10475,
    WidthUnitLabel = 10476,
    HeightRadio = 10477,
    HeightSpin = 10478,
    HeightUnitLabel = 10479,
    First = Title,
    Last = HeightUnitLabel,
};
} // namespace TiffExportId

// The highest export resolution, in dpi: the page's spin box and the group's range.
constexpr int kTiffResolutionMax = 2500;

class clPropertiesTiffExport : public clPropertyBase {
public:
    clPropertiesTiffExport(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);

    void OnCommand(wxCommandEvent& event) override;
    void AttachPage(wxWindow* page) override;
    void UpdateControlStates() override;
    void OnUnitChanged() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;
    void RestoreDefaults();

    // TIFF compression tag values and the compression choice's index.
    static int CompressionIndexFromTag(int tag);
    static int CompressionTagFromIndex(int index);

private:
    void ApplySizeField(int id, double minimum, double maximum, double value);

    wxString m_sExportPath;
    wxString m_sPaperProfile;
    wxArrayString m_aProfiles;
    int m_nCompression = -1;
    int m_nResolutionMode = 0;
    double m_dResolution = 300;
    double m_dResolutionMin = 18;
    double m_dResolutionMax = kTiffResolutionMax;
    double m_dResolutionDefault = 300;
    int m_nSizeMode = 0;
    double m_dWidth = 297;
    double m_dWidthMin = 10;
    double m_dWidthMax = 10000;
    double m_dWidthDefault = 297;
    double m_dHeight = 420;
    double m_dHeightMin = 10;
    double m_dHeightMax = 10000;
    double m_dHeightDefault = 420;
};
