#include "properties/clPropertiesTiffExport.h"

#include "core/ComGUIManager.h"
#include "core/Units.h"
#include "core/clTranslator.h"
#include "properties/GroupHelpers.h"
#include "properties/PageDialogs.h"

#include <wx/ctrlsub.h>
#include <wx/event.h>

#include <cmath>

using propertygroup::BusyFlag;
using propertygroup::Data;
using propertygroup::DataValue;

namespace {

enum ControlId : int {
    kTitle = 10459,
    kExportPathLabel = 10460,
    kExportPathField = 10461,
    kExportPathButton = 10462,
    kProfileTitle = 10463,
    kProfileChoice = 10464,
    kCompressionTitle = 10465,
    kCompressionChoice = 10466,
    kResolutionTitle = 10467,
    kKeepResolutionRadio = 10468,
    kResolutionRadio = 10469,
    kResolutionSpin = 10470,
    kDpiLabel = 10471,
    kSizeTitle = 10472,
    kKeepSizeRadio = 10473,
    kWidthRadio = 10474,
    kWidthSpin = 10475,
    kWidthUnitLabel = 10476,
    kHeightRadio = 10477,
    kHeightSpin = 10478,
    kHeightUnitLabel = 10479,
};

constexpr int kTiffTicketId = 2;
constexpr int kPrinterTicketKind = 7;
constexpr int kWorkflowTicketKind = 2;
constexpr int kCompressionNone = 1;
constexpr int kCompressionPackBits = 32773;
constexpr int kCompressionDeflate = 32946;
constexpr const char* kDefaultProfile = "ISOcoated.icc";

LengthUnit CurrentUnit()
{
    return clUnits::GetInstance().GetUnit();
}

// The file name of a profile path, whichever separators it uses.
wxString ProfileFileName(const wxString& path)
{
    return path.AfterLast('\\').AfterLast('/');
}

bool Differs(double a, double b)
{
    return std::fabs(a - b) > 1e-9;
}

} // namespace

clPropertiesTiffExport::clPropertiesTiffExport(unsigned char mode, CLogger* logger)
    : clPropertyBase(mode, logger)
{
}

int clPropertiesTiffExport::CompressionIndexFromTag(int tag)
{
    if (tag == kCompressionPackBits)
        return 1;
    if (tag == kCompressionDeflate)
        return 2;
    return 0;
}

int clPropertiesTiffExport::CompressionTagFromIndex(int index)
{
    if (index == 1)
        return kCompressionPackBits;
    if (index == 2)
        return kCompressionDeflate;
    return kCompressionNone;
}

void clPropertiesTiffExport::ApplySizeField(int id, double minimum, double maximum, double value)
{
    const LengthUnit unit = CurrentUnit();
    SetUnsignedDecimalFilter(m_pPage, id);
    SetDigits(m_pPage, id, clUnits::GetDecimals(unit), 0);
    SetIncrement(m_pPage, id, clUnits::GetIncrement(unit));
    SetRange(m_pPage, id, minimum, maximum);
    SetDoubleValue(m_pPage, id, value);
}

void clPropertiesTiffExport::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (!page)
        return;
    BusyFlag busy(m_bBusy);
    m_nFirstControlId = kTitle;
    m_nLastControlId = kHeightUnitLabel;
    SetLabels(page,
        {
            { kTitle, Translate("Export to TIFF") },
            { kExportPathLabel, Translate("Export path:") },
            { kExportPathButton, Translate("Choose...") },
            { kProfileTitle, Translate("Profile") },
            { kCompressionTitle, Translate("Compression") },
            { kResolutionTitle, Translate("Resolution options") },
            { kKeepResolutionRadio, Translate("Keep input resolution") },
            { kResolutionRadio, Translate("Resolution:") },
            { kDpiLabel, Translate("dpi") },
            { kSizeTitle, Translate("Size options") },
            { kKeepSizeRadio, Translate("Keep input size") },
            { kWidthRadio, Translate("Width:") },
            { kHeightRadio, Translate("Height:") },
        });
    const wxString unitName = clUnits::GetInstance().GetUnitName();
    SetLabel(page, kWidthUnitLabel, unitName);
    SetLabel(page, kHeightUnitLabel, unitName);
    SetEditable(page, kExportPathField, false);
    if (auto* compression = FindControl<wxItemContainer>(page, kCompressionChoice)) {
        compression->Clear();
        compression->Append(Translate("None"));
        compression->Append("PACKBITS");
        compression->Append("ZIP");
    }
    SetUnsignedDecimalFilter(page, kResolutionSpin);
    SetDigits(page, kResolutionSpin, 1, 0);
    SetIncrement(page, kResolutionSpin, 1.0);
    SetRange(page, kResolutionSpin, m_dResolutionMin, m_dResolutionMax);
    SetDoubleValue(page, kResolutionSpin, m_dResolutionDefault);

    const LengthUnit unit = CurrentUnit();
    for (double* value :
        { &m_dWidthMin, &m_dWidthMax, &m_dWidthDefault, &m_dHeightMin, &m_dHeightMax, &m_dHeightDefault })
        *value = ConvertLength(*value, kUnitMillimetre, unit);
    ApplySizeField(kWidthSpin, m_dWidthMin, m_dWidthMax, m_dWidthDefault);
    ApplySizeField(kHeightSpin, m_dHeightMin, m_dHeightMax, m_dHeightDefault);
}

int clPropertiesTiffExport::LoadFromTicket()
{
    m_nTicketId = kTiffTicketId;
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    m_sExportPath = access.GetTicketStringAnsi(kPrinterTicketKind, kTiffTicketId, "Process/OutputFilePath", wxString());
    if (m_sExportPath == "$(EXPORT)")
        m_sExportPath = access.GetTicketStringAnsi(kTicketKindSystem, 0, "System/Folders/Export", wxString());
    m_sPaperProfile = access.GetTicketString(kPrinterTicketKind, kTiffTicketId, "CMM/PaperProfile", wxString());
    m_nCompression = CompressionIndexFromTag(
        access.GetTicketInt(kPrinterTicketKind, kTiffTicketId, "Process/OutputCompression", kCompressionNone));
    m_nResolutionMode
        = access.GetTicketInt(kPrinterTicketKind, kTiffTicketId, "Workflow/KeepInputResolution", 0) == 1 ? 0 : 1;
    m_dResolution = access.GetTicketInt(kPrinterTicketKind, kTiffTicketId, "Output/ResolutionX", 300);
    const int scaleMode = access.GetTicketInt(kWorkflowTicketKind, kTiffTicketId, "Edit/ScaleMode", 0);
    m_nSizeMode = scaleMode == 2 ? 1 : (scaleMode == 3 ? 2 : 0);
    const LengthUnit unit = CurrentUnit();
    m_dWidth = ConvertLength(
        access.GetTicketDouble(kWorkflowTicketKind, kTiffTicketId, "Edit/ScaleWidth", 0), kUnitMillimetre, unit);
    m_dHeight = ConvertLength(
        access.GetTicketDouble(kWorkflowTicketKind, kTiffTicketId, "Edit/ScaleHeight", 0), kUnitMillimetre, unit);

    m_aProfiles.Clear();
    access.GetTicketStringArray(kTicketKindSystem, 1, "System/ReferenceProfile/CMYK", m_aProfiles);
    if (auto* choice = FindControl<wxItemContainer>(m_pPage, kProfileChoice)) {
        choice->Clear();
        for (size_t i = 0; i < m_aProfiles.GetCount(); ++i)
            choice->Append(ProfileFileName(m_aProfiles[i]), Data(static_cast<intptr_t>(i)));
    }
    return 0;
}

void clPropertiesTiffExport::MembersToControls()
{
    BusyFlag busy(m_bBusy);
    SetTextValue(m_pPage, kExportPathField, m_sExportPath);
    if (auto* choice = FindControl<wxItemContainer>(m_pPage, kProfileChoice)) {
        if (!m_sPaperProfile.empty()) {
            int index = choice->FindString(ProfileFileName(m_sPaperProfile), false);
            if (index == wxNOT_FOUND)
                index = choice->Append(m_sPaperProfile, Data(static_cast<intptr_t>(choice->GetCount())));
            choice->SetSelection(index);
        } else {
            SelectClientData(m_pPage, kProfileChoice, Data(0));
        }
    }
    SetSelection(m_pPage, kCompressionChoice, m_nCompression);
    SetRadioValue(m_pPage, kKeepResolutionRadio, m_nResolutionMode == 0);
    SetRadioValue(m_pPage, kResolutionRadio, m_nResolutionMode == 1);
    SetDoubleValue(m_pPage, kResolutionSpin, m_dResolution);
    SetRadioValue(m_pPage, kKeepSizeRadio, m_nSizeMode == 0);
    SetRadioValue(m_pPage, kWidthRadio, m_nSizeMode == 1);
    SetRadioValue(m_pPage, kHeightRadio, m_nSizeMode == 2);
    SetDoubleValue(m_pPage, kWidthSpin, m_dWidth);
    SetDoubleValue(m_pPage, kHeightSpin, m_dHeight);
}

void clPropertiesTiffExport::ControlsToMembers()
{
    m_sExportPath = GetTextValue(m_pPage, kExportPathField, wxString());
    const int profile = DataValue(GetSelectedClientData(m_pPage, kProfileChoice, Data(-1)));
    if (profile >= 0 && profile < static_cast<int>(m_aProfiles.GetCount()))
        m_sPaperProfile = m_aProfiles[static_cast<size_t>(profile)];
    m_nCompression = GetSelection(m_pPage, kCompressionChoice, m_nCompression);
    if (GetRadioValue(m_pPage, kKeepResolutionRadio, false))
        m_nResolutionMode = 0;
    else if (GetRadioValue(m_pPage, kResolutionRadio, false))
        m_nResolutionMode = 1;
    m_dResolution = GetDoubleValue(m_pPage, kResolutionSpin, m_dResolution);
    if (GetRadioValue(m_pPage, kKeepSizeRadio, false))
        m_nSizeMode = 0;
    else if (GetRadioValue(m_pPage, kWidthRadio, false))
        m_nSizeMode = 1;
    else if (GetRadioValue(m_pPage, kHeightRadio, false))
        m_nSizeMode = 2;
    const LengthUnit unit = CurrentUnit();
    m_dWidth = ConvertToMm(GetDoubleValue(m_pPage, kWidthSpin, ConvertLength(m_dWidth, kUnitMillimetre, unit)), unit);
    m_dHeight
        = ConvertToMm(GetDoubleValue(m_pPage, kHeightSpin, ConvertLength(m_dHeight, kUnitMillimetre, unit)), unit);
}

int clPropertiesTiffExport::SaveToTicket()
{
    m_nTicketId = kTiffTicketId;
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    if (IsModified(kExportPathField)) {
        access.SetTicketString(kPrinterTicketKind, kTiffTicketId, "Process/OutputFilePath", m_sExportPath);
        access.SetTicketString(kPrinterTicketKind, kTiffTicketId, "Output/OutputFilePath", m_sExportPath);
    }
    if (IsModified(kProfileChoice)) {
        access.SetTicketString(kPrinterTicketKind, kTiffTicketId, "CMM/PaperProfile", m_sPaperProfile);
        access.SetTicketInt(kPrinterTicketKind, kTiffTicketId, "Process/OutputColorspace", 1);
    }
    if (IsModified(kCompressionChoice))
        access.SetTicketInt(
            kPrinterTicketKind, kTiffTicketId, "Process/OutputCompression", CompressionTagFromIndex(m_nCompression));
    if (IsModified(kKeepResolutionRadio) || IsModified(kResolutionRadio))
        access.SetTicketInt(
            kPrinterTicketKind, kTiffTicketId, "Workflow/KeepInputResolution", m_nResolutionMode == 0 ? 1 : 0);
    if (IsModified(kResolutionSpin)) {
        access.SetTicketDouble(kPrinterTicketKind, kTiffTicketId, "Output/ResolutionX", m_dResolution);
        access.SetTicketDouble(kPrinterTicketKind, kTiffTicketId, "Output/ResolutionY", m_dResolution);
    }
    if (IsModified(kKeepSizeRadio) || IsModified(kWidthRadio) || IsModified(kHeightRadio)) {
        static const int scaleModes[] = { 0, 2, 3 };
        const int mode = m_nSizeMode >= 0 && m_nSizeMode <= 2 ? scaleModes[m_nSizeMode] : 0;
        access.SetTicketInt(kWorkflowTicketKind, kTiffTicketId, "Edit/ScaleMode", mode);
    }
    if (IsModified(kWidthSpin))
        access.SetTicketDouble(kWorkflowTicketKind, kTiffTicketId, "Edit/ScaleWidth", m_dWidth);
    if (IsModified(kHeightSpin))
        access.SetTicketDouble(kWorkflowTicketKind, kTiffTicketId, "Edit/ScaleHeight", m_dHeight);
    return 0;
}

void clPropertiesTiffExport::UpdateControlStates()
{
    if (!m_bControlsEnabled)
        return;
    const bool resolution = GetRadioValue(m_pPage, kResolutionRadio, false);
    Enable(m_pPage, kResolutionSpin, resolution);
    Enable(m_pPage, kDpiLabel, resolution);
    const bool width = GetRadioValue(m_pPage, kWidthRadio, false);
    Enable(m_pPage, kWidthSpin, width);
    Enable(m_pPage, kWidthUnitLabel, width);
    const bool height = GetRadioValue(m_pPage, kHeightRadio, false);
    Enable(m_pPage, kHeightSpin, height);
    Enable(m_pPage, kHeightUnitLabel, height);
}

void clPropertiesTiffExport::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    BusyFlag busy(m_bBusy);
    const int id = event.GetId();
    MarkModified(id);
    switch (id) {
    case kExportPathButton: {
        propertygroup::FrameBusy frameBusy;
        wxString chosen;
        if (ChooseFolder(m_pPage, Translate("Choose a directory"), GetTextValue(m_pPage, kExportPathField, wxString()),
                chosen)) {
            SetTextValue(m_pPage, kExportPathField, chosen);
            MarkModified(kExportPathField);
        }
        break;
    }
    case kKeepResolutionRadio:
    case kResolutionRadio:
    case kKeepSizeRadio:
    case kWidthRadio:
    case kHeightRadio:
        UpdateControlStates();
        break;
    default:
        break;
    }
}

void clPropertiesTiffExport::OnUnitChanged()
{
    BusyFlag busy(m_bBusy);
    const wxString unitName = clUnits::GetInstance().GetUnitName();
    SetLabel(m_pPage, kWidthUnitLabel, unitName);
    SetLabel(m_pPage, kHeightUnitLabel, unitName);
    const LengthUnit from = clUnits::GetInstance().GetPreviousUnit();
    const LengthUnit to = CurrentUnit();
    for (double* value : { &m_dWidthMin, &m_dWidthMax, &m_dWidthDefault, &m_dHeightMin, &m_dHeightMax,
             &m_dHeightDefault, &m_dWidth, &m_dHeight })
        *value = ConvertLength(*value, from, to);
    const double shownWidth = ConvertLength(GetDoubleValue(m_pPage, kWidthSpin, 0), from, to);
    const double shownHeight = ConvertLength(GetDoubleValue(m_pPage, kHeightSpin, 0), from, to);
    ApplySizeField(kWidthSpin, m_dWidthMin, m_dWidthMax, shownWidth);
    ApplySizeField(kHeightSpin, m_dHeightMin, m_dHeightMax, shownHeight);
}

void clPropertiesTiffExport::RestoreDefaults()
{
    BusyFlag busy(m_bBusy);
    if (m_pTicketAccess) {
        const wxString exportFolder
            = m_pTicketAccess->GetTicketStringAnsi(kTicketKindSystem, 0, "System/Folders/Export", wxString());
        ResetToDefault(kExportPathField, exportFolder, GetTextValue, SetTextValue);
    }
    if (ControlExists(m_pPage, kProfileChoice)
        && GetChoiceString(m_pPage, kProfileChoice, wxString()) != kDefaultProfile) {
        SelectString(m_pPage, kProfileChoice, kDefaultProfile);
        MarkModified(kProfileChoice);
    }
    ResetToDefault(kCompressionChoice, 0, GetSelection, SetSelection);
    if (!GetRadioValue(m_pPage, kResolutionRadio, true)) {
        SetRadioValue(m_pPage, kResolutionRadio, true);
        SetRadioValue(m_pPage, kKeepResolutionRadio, false);
        MarkModified(kResolutionRadio);
        MarkModified(kKeepResolutionRadio);
    }
    if (Differs(GetDoubleValue(m_pPage, kResolutionSpin, m_dResolutionDefault), m_dResolutionDefault)) {
        SetDoubleValue(m_pPage, kResolutionSpin, m_dResolutionDefault);
        MarkModified(kResolutionSpin);
    }
    if (!GetRadioValue(m_pPage, kKeepSizeRadio, true)) {
        SetRadioValue(m_pPage, kKeepSizeRadio, true);
        SetRadioValue(m_pPage, kWidthRadio, false);
        SetRadioValue(m_pPage, kHeightRadio, false);
        MarkModified(kKeepSizeRadio);
        MarkModified(kWidthRadio);
        MarkModified(kHeightRadio);
    }
    if (Differs(GetDoubleValue(m_pPage, kWidthSpin, m_dWidthDefault), m_dWidthDefault)) {
        SetDoubleValue(m_pPage, kWidthSpin, m_dWidthDefault);
        MarkModified(kWidthSpin);
    }
    if (Differs(GetDoubleValue(m_pPage, kHeightSpin, m_dHeightDefault), m_dHeightDefault)) {
        SetDoubleValue(m_pPage, kHeightSpin, m_dHeightDefault);
        MarkModified(kHeightSpin);
    }
    UpdateControlStates();
}
