/*
 * Moves the TIFF export settings between the tickets, the member variables and the controls.
 * LoadFromTicket fills the members and the profile list, MembersToControls shows them,
 * ControlsToMembers reads them back and SaveToTicket writes those whose controls were marked as
 * modified. Width and height go through the inherited bindings; the other values are handled by
 * hand. AttachPage has to come first, because it stores the page and turns the size limits from
 * millimetres into the user's unit, from where OnUnitChanged converts them onwards.
 */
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

namespace Id = TiffExportId;

constexpr int kTiffTicketId = 2;
// These are tag values of the TIFF format, not positions in the choice; the two static functions
// below translate between them.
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
    // AfterLast returns the whole string when the separator is missing, so a bare file name passes
    // through unchanged. A mixed path such as "a\b/c.icc" becomes "b/c.icc" and then "c.icc".
    return path.AfterLast('\\').AfterLast('/');
}

// The sizes are kept in millimetres and shown in the user's unit: a shown decimal this close to its default is
// the default, not a change of the user's.
constexpr double kSameValue = 1e-9;

} // namespace

// The member initialisers have run before this body, so the two Factory calls receive 297 and 420,
// still in millimetres.
clPropertiesTiffExport::clPropertiesTiffExport(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
    using namespace pagebinding;
    // The export sizes live in the TIFF workflow, in millimetres; the other values of the page are written with a
    // second one or in another form (SaveToTicket).
    m_bindings = {
        DecimalSpin(Id::WidthSpin, "Edit/ScaleWidth", &m_dWidth, 0)
            .In(kTicketKindWorkflow, kTiffTicketId)
            .Length()
            .Factory(m_dWidthDefault),
        DecimalSpin(Id::HeightSpin, "Edit/ScaleHeight", &m_dHeight, 0)
            .In(kTicketKindWorkflow, kTiffTicketId)
            .Length()
            .Factory(m_dHeightDefault),
    };
}

// A tag the page doesn't offer is shown as "None": 5, which is LZW, gives index 0. The ticket
// keeps its 5 until the compression choice is marked as modified.
int clPropertiesTiffExport::CompressionIndexFromTag(int tag)
{
    if (tag == kCompressionPackBits)
        return 1;
    if (tag == kCompressionDeflate)
        return 2;
    return 0;
}

// The reverse of CompressionIndexFromTag. An index outside the list, such as the initial -1 of
// m_nCompression, gives the tag for no compression.
int clPropertiesTiffExport::CompressionTagFromIndex(int index)
{
    if (index == 1)
        return kCompressionPackBits;
    if (index == 2)
        return kCompressionDeflate;
    return kCompressionNone;
}

// Sets up one size field for the current unit; the limits and the value must already be in that
// unit. The range goes in before the value because the old range may not admit the new number: 100
// mm becomes about 3.94 inches, which is below a minimum of 10 left over from millimetres.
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
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::Last;
    SetLabels(page,
        {
            { Id::Title, Translate("Export to TIFF") },
            { Id::ExportPathLabel, Translate("Export path:") },
            { Id::ExportPathButton, Translate("Choose...") },
            { Id::ProfileTitle, Translate("Profile") },
            { Id::CompressionTitle, Translate("Compression") },
            { Id::ResolutionTitle, Translate("Resolution options") },
            { Id::KeepResolutionRadio, Translate("Keep input resolution") },
            { Id::ResolutionRadio, Translate("Resolution:") },
            { Id::DpiLabel, Translate("dpi") },
            { Id::SizeTitle, Translate("Size options") },
            { Id::KeepSizeRadio, Translate("Keep input size") },
            { Id::WidthRadio, Translate("Width:") },
            { Id::HeightRadio, Translate("Height:") },
        });
    const wxString unitName = clUnits::GetInstance().GetUnitName();
    SetLabel(page, Id::WidthUnitLabel, unitName);
    SetLabel(page, Id::HeightUnitLabel, unitName);
    SetEditable(page, Id::ExportPathField, false);
    // The order of these entries is the index that CompressionIndexFromTag and
    // CompressionTagFromIndex work with, so a new entry has to be added in all three places.
    if (auto* compression = FindControl<wxItemContainer>(page, Id::CompressionChoice)) {
        compression->Clear();
        compression->Append(Translate("None"));
        compression->Append("PACKBITS");
        compression->Append("ZIP");
    }
    SetUnsignedDecimalFilter(page, Id::ResolutionSpin);
    SetDigits(page, Id::ResolutionSpin, 1, 0);
    SetIncrement(page, Id::ResolutionSpin, 1.0);
    SetRange(page, Id::ResolutionSpin, m_dResolutionMin, m_dResolutionMax);
    SetDoubleValue(page, Id::ResolutionSpin, m_dResolutionDefault);

    const LengthUnit unit = CurrentUnit();
    // The limits and defaults are converted in place, which relies on them still holding their
    // initial millimetre values here. With centimetres as the unit, the width range of 10 to 10000
    // becomes 1 to 1000.
    for (double* value :
        { &m_dWidthMin, &m_dWidthMax, &m_dWidthDefault, &m_dHeightMin, &m_dHeightMax, &m_dHeightDefault })
        *value = ConvertLength(*value, kUnitMillimetre, unit);
    ApplySizeField(Id::WidthSpin, m_dWidthMin, m_dWidthMax, m_dWidthDefault);
    ApplySizeField(Id::HeightSpin, m_dHeightMin, m_dHeightMax, m_dHeightDefault);
}

int clPropertiesTiffExport::LoadFromTicket()
{
    // Set before the base class loads, because the ticket number is inherited state.
    m_nTicketId = kTiffTicketId;
    if (clPropertyBase::LoadFromTicket() != 0)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    m_sExportPath = access.GetTicketStringAnsi(kTicketKindPrinter, kTiffTicketId, "Process/OutputFilePath", wxString());
    // The ticket may hold a macro instead of a folder, so the field shows the folder it stands
    // for. The macro itself stays in the ticket as long as the path field isn't modified.
    if (m_sExportPath == "$(EXPORT)")
        m_sExportPath = access.GetTicketStringAnsi(kTicketKindSystem, 0, "System/Folders/Export", wxString());
    m_sPaperProfile = access.GetTicketString(kTicketKindPrinter, kTiffTicketId, "CMM/PaperProfile", wxString());
    m_nCompression = CompressionIndexFromTag(
        access.GetTicketInt(kTicketKindPrinter, kTiffTicketId, "Process/OutputCompression", kCompressionNone));
    // The flag and the mode run in opposite directions: a stored 1 means mode 0, keep the input
    // resolution, and anything else means mode 1. If the value is missing, the fallback 0
    // therefore selects the fixed resolution.
    m_nResolutionMode
        = access.GetTicketInt(kTicketKindPrinter, kTiffTicketId, "Workflow/KeepInputResolution", 0) == 1 ? 0 : 1;
    m_dResolution = access.GetTicketInt(kTicketKindPrinter, kTiffTicketId, "Output/ResolutionX", 300);
    const int scaleMode = access.GetTicketInt(kTicketKindWorkflow, kTiffTicketId, "Edit/ScaleMode", 0);
    // Stored 2 is scaling by width (mode 1) and 3 is scaling by height (mode 2). Any other number,
    // 1 included, is shown as keeping the input size.
    m_nSizeMode = scaleMode == 2 ? 1 : (scaleMode == 3 ? 2 : 0);

    // Both the array and the choice are rebuilt on each load. The entries show file names only,
    // and their client data is the position in m_aProfiles, from which ControlsToMembers gets the
    // full path back.
    m_aProfiles.Clear();
    access.GetTicketStringArray(kTicketKindSystem, 1, "System/ReferenceProfile/CMYK", m_aProfiles);
    if (auto* choice = FindControl<wxItemContainer>(m_pPage, Id::ProfileChoice)) {
        choice->Clear();
        for (size_t i = 0; i < m_aProfiles.GetCount(); ++i)
            choice->Append(ProfileFileName(m_aProfiles[i]), Data(static_cast<intptr_t>(i)));
    }
    return 0;
}

void clPropertiesTiffExport::MembersToControls()
{
    clPropertyBase::MembersToControls();
    BusyFlag busy(m_bBusy);
    SetTextValue(m_pPage, Id::ExportPathField, m_sExportPath);
    if (auto* choice = FindControl<wxItemContainer>(m_pPage, Id::ProfileChoice)) {
        if (!m_sPaperProfile.empty()) {
            int index = choice->FindString(ProfileFileName(m_sPaperProfile), false);
            // A profile the server doesn't list gets an entry of its own, so that the current
            // setting stays visible. Its client data is the entry count before the append: after 5
            // listed profiles it is 5, which is outside m_aProfiles, so ControlsToMembers leaves
            // m_sPaperProfile as it is.
            if (index == wxNOT_FOUND)
                index = choice->Append(m_sPaperProfile, Data(static_cast<intptr_t>(choice->GetCount())));
            choice->SetSelection(index);
        } else {
            // With no profile in the ticket, the first listed one is selected, which carries
            // client data 0.
            SelectClientData(m_pPage, Id::ProfileChoice, Data(0));
        }
    }
    SetSelection(m_pPage, Id::CompressionChoice, m_nCompression);
    SetRadioValue(m_pPage, Id::KeepResolutionRadio, m_nResolutionMode == 0);
    SetRadioValue(m_pPage, Id::ResolutionRadio, m_nResolutionMode == 1);
    SetDoubleValue(m_pPage, Id::ResolutionSpin, m_dResolution);
    SetRadioValue(m_pPage, Id::KeepSizeRadio, m_nSizeMode == 0);
    SetRadioValue(m_pPage, Id::WidthRadio, m_nSizeMode == 1);
    SetRadioValue(m_pPage, Id::HeightRadio, m_nSizeMode == 2);
}

void clPropertiesTiffExport::ControlsToMembers()
{
    clPropertyBase::ControlsToMembers();
    m_sExportPath = GetTextValue(m_pPage, Id::ExportPathField, wxString());
    // The value -1 stands for no selection. Both that and the number of an appended, unlisted
    // profile fail the range check, and the loaded path is kept.
    const int profile = DataValue(GetSelectedClientData(m_pPage, Id::ProfileChoice, Data(-1)));
    if (profile >= 0 && profile < static_cast<int>(m_aProfiles.GetCount()))
        m_sPaperProfile = m_aProfiles[static_cast<size_t>(profile)];
    m_nCompression = GetSelection(m_pPage, Id::CompressionChoice, m_nCompression);
    // If neither radio button is on, the mode keeps its former value; the size mode below works
    // the same way.
    if (GetRadioValue(m_pPage, Id::KeepResolutionRadio, false))
        m_nResolutionMode = 0;
    else if (GetRadioValue(m_pPage, Id::ResolutionRadio, false))
        m_nResolutionMode = 1;
    m_dResolution = GetDoubleValue(m_pPage, Id::ResolutionSpin, m_dResolution);
    if (GetRadioValue(m_pPage, Id::KeepSizeRadio, false))
        m_nSizeMode = 0;
    else if (GetRadioValue(m_pPage, Id::WidthRadio, false))
        m_nSizeMode = 1;
    else if (GetRadioValue(m_pPage, Id::HeightRadio, false))
        m_nSizeMode = 2;
}

int clPropertiesTiffExport::SaveToTicket()
{
    m_nTicketId = kTiffTicketId;
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    // A value is written only if its control was marked, so opening and saving the page leaves the
    // other ticket entries alone.
    if (IsModified(Id::ExportPathField)) {
        access.SetTicketString(kTicketKindPrinter, kTiffTicketId, "Process/OutputFilePath", m_sExportPath);
        access.SetTicketString(kTicketKindPrinter, kTiffTicketId, "Output/OutputFilePath", m_sExportPath);
    }
    if (IsModified(Id::ProfileChoice)) {
        access.SetTicketString(kTicketKindPrinter, kTiffTicketId, "CMM/PaperProfile", m_sPaperProfile);
        access.SetTicketInt(kTicketKindPrinter, kTiffTicketId, "Process/OutputColorspace", 1);
    }
    if (IsModified(Id::CompressionChoice))
        access.SetTicketInt(
            kTicketKindPrinter, kTiffTicketId, "Process/OutputCompression", CompressionTagFromIndex(m_nCompression));
    // A click marks only the radio button that was clicked, so each button of the group has to be
    // asked.
    if (IsModified(Id::KeepResolutionRadio) || IsModified(Id::ResolutionRadio))
        access.SetTicketInt(
            kTicketKindPrinter, kTiffTicketId, "Workflow/KeepInputResolution", m_nResolutionMode == 0 ? 1 : 0);
    if (IsModified(Id::ResolutionSpin)) {
        access.SetTicketDouble(kTicketKindPrinter, kTiffTicketId, "Output/ResolutionX", m_dResolution);
        access.SetTicketDouble(kTicketKindPrinter, kTiffTicketId, "Output/ResolutionY", m_dResolution);
    }
    if (IsModified(Id::KeepSizeRadio) || IsModified(Id::WidthRadio) || IsModified(Id::HeightRadio)) {
        static const int scaleModes[] = { 0, 2, 3 };
        // Maps the modes back to the stored numbers, 0 to 0, 1 to 2 and 2 to 3, the reverse of
        // LoadFromTicket. The range check guards the array access.
        const int mode = m_nSizeMode >= 0 && m_nSizeMode <= 2 ? scaleModes[m_nSizeMode] : 0;
        access.SetTicketInt(kTicketKindWorkflow, kTiffTicketId, "Edit/ScaleMode", mode);
    }
    // The base class comes last and takes care of the bound width and height.
    return clPropertyBase::SaveToTicket();
}

void clPropertiesTiffExport::UpdateControlStates()
{
    if (!m_bControlsEnabled)
        return;
    // A number field and its unit label are usable only while their own radio button is on.
    const bool resolution = GetRadioValue(m_pPage, Id::ResolutionRadio, false);
    Enable(m_pPage, Id::ResolutionSpin, resolution);
    Enable(m_pPage, Id::DpiLabel, resolution);
    const bool width = GetRadioValue(m_pPage, Id::WidthRadio, false);
    Enable(m_pPage, Id::WidthSpin, width);
    Enable(m_pPage, Id::WidthUnitLabel, width);
    const bool height = GetRadioValue(m_pPage, Id::HeightRadio, false);
    Enable(m_pPage, Id::HeightSpin, height);
    Enable(m_pPage, Id::HeightUnitLabel, height);
}

void clPropertiesTiffExport::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    BusyFlag busy(m_bBusy);
    const int id = event.GetId();
    MarkModified(id);
    switch (id) {
    case Id::ExportPathButton: {
        propertygroup::FrameBusy frameBusy(m_frame.dialogs);
        wxString chosen;
        if (ChooseFolder(m_pPage, Translate("Choose a directory"),
                GetTextValue(m_pPage, Id::ExportPathField, wxString()), chosen)) {
            SetTextValue(m_pPage, Id::ExportPathField, chosen);
            // The click marked the id of the button, but SaveToTicket asks for the field, so the
            // field is marked as well. This happens only when a folder was really chosen.
            MarkModified(Id::ExportPathField);
        }
        break;
    }
    case Id::KeepResolutionRadio:
    case Id::ResolutionRadio:
    case Id::KeepSizeRadio:
    case Id::WidthRadio:
    case Id::HeightRadio:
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
    SetLabel(m_pPage, Id::WidthUnitLabel, unitName);
    SetLabel(m_pPage, Id::HeightUnitLabel, unitName);
    // This must run after the unit has changed: the numbers on the page still belong to the
    // previous unit.
    const LengthUnit from = clUnits::GetInstance().GetPreviousUnit();
    const LengthUnit to = CurrentUnit();
    // The sizes themselves stay in millimetres; only what the fields take and show follows the unit.
    for (double* value :
        { &m_dWidthMin, &m_dWidthMax, &m_dWidthDefault, &m_dHeightMin, &m_dHeightMax, &m_dHeightDefault })
        *value = ConvertLength(*value, from, to);
    // Both shown sizes are read before ApplySizeField changes the digits and the range of the
    // fields. A field showing 297 in millimetres is set to 29.7 for centimetres.
    const double shownWidth = ConvertLength(GetDoubleValue(m_pPage, Id::WidthSpin, 0), from, to);
    const double shownHeight = ConvertLength(GetDoubleValue(m_pPage, Id::HeightSpin, 0), from, to);
    ApplySizeField(Id::WidthSpin, m_dWidthMin, m_dWidthMax, shownWidth);
    ApplySizeField(Id::HeightSpin, m_dHeightMin, m_dHeightMax, shownHeight);
}

void clPropertiesTiffExport::RestoreDefaults()
{
    BusyFlag busy(m_bBusy);
    if (m_pTicketAccess) {
        // The same folder that LoadFromTicket puts in place of the export macro. Without ticket
        // access it is unknown, and the path stays as it is.
        const wxString exportFolder
            = m_pTicketAccess->GetTicketStringAnsi(kTicketKindSystem, 0, "System/Folders/Export", wxString());
        ResetToDefault(Id::ExportPathField, exportFolder, GetTextValue, SetTextValue);
    }
    ResetToDefault(Id::ProfileChoice, wxString(kDefaultProfile), GetChoiceString, SelectString);
    ResetToDefault(Id::CompressionChoice, 0, GetSelection, SetSelection);
    // The default is the fixed resolution, not the input resolution. Both buttons of the pair are
    // set and marked, and nothing is marked if the default is already selected.
    if (!GetRadioValue(m_pPage, Id::ResolutionRadio, true)) {
        SetRadioValue(m_pPage, Id::ResolutionRadio, true);
        SetRadioValue(m_pPage, Id::KeepResolutionRadio, false);
        MarkModified(Id::ResolutionRadio);
        MarkModified(Id::KeepResolutionRadio);
    }
    ResetDecimalToDefault(Id::ResolutionSpin, m_dResolutionDefault, kSameValue);
    if (!GetRadioValue(m_pPage, Id::KeepSizeRadio, true)) {
        SetRadioValue(m_pPage, Id::KeepSizeRadio, true);
        SetRadioValue(m_pPage, Id::WidthRadio, false);
        SetRadioValue(m_pPage, Id::HeightRadio, false);
        MarkModified(Id::KeepSizeRadio);
        MarkModified(Id::WidthRadio);
        MarkModified(Id::HeightRadio);
    }
    ResetBoundControls();
    // Comes last because it reads the radio buttons that were set above.
    UpdateControlStates();
}
