#include "properties/clPropertyWorkflow.h"

#include "core/ComGUIManager.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "properties/GroupHelpers.h"

#include <wx/ctrlsub.h>
#include <wx/event.h>

#include <initializer_list>

using propertygroup::BusyFlag;
using propertygroup::Data;
using propertygroup::DataValue;

namespace {

enum ControlId : int {
    kFileProcessingTitle = 10582,
    kAutoCollectCheck = 10583,
    kCollectMinutesSpin = 10584,
    kMinutesLabel = 10585,
    kPrintAutomaticallyCheck = 10586,
    kCalculateSizeCheck = 10587,
    kSizeOutOfLabel = 10588,
    kPageSizeBoxChoice = 10589,
    kPrintEngineTitle = 10590,
    kPdfEngineLabel = 10591,
    kPdfEngineChoice = 10592,
    kImageEngineLabel = 10593,
    kImageEngineChoice = 10594,
    kPreviewTitle = 10595,
    kAutoPreviewCheck = 10596,
    kResolutionLabel = 10597,
    kByResolutionRadio = 10598,
    kResolutionSpin = 10599,
    kDpiLabel = 10600,
    kBySizeRadio = 10601,
    kPreviewSizeChoice = 10602,
    kPixelLabel = 10603,
    kJobListSizeLabel = 10604,
    kJobListSizeChoice = 10605,
    kDeletionTitle = 10606,
    kOutputFilesLabel = 10607,
    kOutputDeletionChoice = 10608,
    kOutputDaysSpin = 10609,
    kOutputDaysLabel = 10610,
    kSourceFilesLabel = 10611,
    kInputDeletionChoice = 10612,
    kInputDaysSpin = 10613,
    kInputDaysLabel = 10614,
    kHotFolderSourcesCheck = 10615,
};

enum DeletionMode : int { kDeleteNever = -2, kDeleteAfterPrinting = 0, kDeleteAfterDays = 1 };

constexpr int kDefaultsTicketId = 1;
constexpr int kPrinterTicketKind = 7;
constexpr int kCollectTimeoutSeconds = 300;
constexpr int kPropagate = 1;

struct Item {
    const char* text;
    int data;
    bool translated;
};

void Refill(wxWindow* page, int id, std::initializer_list<Item> items)
{
    auto* choice = clPropertyBase::FindControl<wxItemContainer>(page, id);
    if (!choice)
        return;
    choice->Clear();
    for (const Item& item : items)
        choice->Append(item.translated ? Translate(item.text) : wxString(item.text), Data(item.data));
}

bool IsJobListSize(long size)
{
    return size == 32 || size == 64 || size == 128;
}

} // namespace

clPropertyWorkflow::clPropertyWorkflow(unsigned char mode, CLogger* logger)
    : clPropertyBase(mode, logger)
{
}

int clPropertyWorkflow::EncodeDeletion(int mode, int days)
{
    if (mode > 0)
        return days;
    return mode != 0 ? -1 : 0;
}

void clPropertyWorkflow::DecodeDeletion(int stored, int defaultDays, int& mode, int& days)
{
    mode = stored < 0 ? kDeleteNever : stored;
    days = defaultDays;
    if (stored > 0) {
        days = stored;
        mode = kDeleteAfterDays;
    }
}

void clPropertyWorkflow::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (!page)
        return;
    BusyFlag busy(m_bBusy);
    m_nFirstControlId = kFileProcessingTitle;
    m_nLastControlId = kHotFolderSourcesCheck;
    SetLabels(page,
        {
            { kFileProcessingTitle, Translate("File processing") },
            { kAutoCollectCheck, Translate("Collect incoming files automatically after") },
            { kMinutesLabel, Translate("minutes") },
            { kPrintAutomaticallyCheck, Translate("Print jobs automatically") },
            { kCalculateSizeCheck, Translate("Calculate page size") },
            { kSizeOutOfLabel, Translate("Use size out of the:") },
            { kPrintEngineTitle, Translate("Print engine") },
            { kPdfEngineLabel, Translate("PDF print engine:") },
            { kImageEngineLabel, Translate("Image EPS/PDF print engine:") },
            { kPreviewTitle, Translate("Preview settings") },
            { kAutoPreviewCheck, Translate("Create preview when loading job") },
            { kResolutionLabel, Translate("Resolution:") },
            { kDpiLabel, Translate("dpi") },
            { kPixelLabel, Translate("pixel") },
            { kJobListSizeLabel, Translate("Joblist preview size:") },
            { kDeletionTitle, Translate("File deletion") },
            { kOutputFilesLabel, Translate("Print/preview files:") },
            { kOutputDaysLabel, Translate("days") },
            { kSourceFilesLabel, Translate("Source files:") },
            { kInputDaysLabel, Translate("days") },
            { kHotFolderSourcesCheck, Translate("Delete source files from hotfolder") },
        });

    SetIntegerFilter(page, kCollectMinutesSpin);
    SetRange(page, kCollectMinutesSpin, m_nCollectMinutesMin, m_nCollectMinutesMax);
    SetIntValue(page, kCollectMinutesSpin, m_nCollectMinutesDefault);
    SetUnsignedDecimalFilter(page, kResolutionSpin);
    SetDigits(page, kResolutionSpin, 1, 0);
    SetIncrement(page, kResolutionSpin, 1.0);
    SetRange(page, kResolutionSpin, m_dPreviewResolutionMin, m_dPreviewResolutionMax);
    SetDoubleValue(page, kResolutionSpin, m_dPreviewResolutionDefault);
    for (int id : { kOutputDaysSpin, kInputDaysSpin }) {
        SetIntegerFilter(page, id);
        SetRange(page, id, m_nOutputDeletionDaysMin, m_nOutputDeletionDaysMax);
        SetIntValue(page, id, m_nOutputDeletionDaysDefault);
    }

    Refill(page, kPageSizeBoxChoice,
        { { "Media box", 0, true }, { "Crop box", 1, true }, { "Bleed box", 2, true }, { "Art box", 3, true },
            { "Trim box", 4, true } });
    Refill(page, kPdfEngineChoice, { { "Adobe PDF Print Engine", 1, true }, { "Adobe PostScript 3 Engine", 0, true } });
    Refill(page, kImageEngineChoice, { { "Native", 0, true }, { "Adobe PostScript 3 Engine", 1, true } });
    Refill(page, kPreviewSizeChoice,
        { { " 256 x 256", 256, false }, { " 512 x 512", 512, false }, { "1024 x 1024", 1024, false },
            { "2048 x 2048", 2048, false } });
    Refill(page, kJobListSizeChoice, { { "Small", 32, true }, { "Medium", 64, true }, { "Large", 128, true } });
    Refill(page, kInputDeletionChoice,
        { { "Never", kDeleteNever, true }, { "Automatically after printing", kDeleteAfterPrinting, true },
            { "Delete after...", kDeleteAfterDays, true } });
}

int clPropertyWorkflow::LoadFromTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    const int printerId = access.GetTicketInt(kind, id, "Workflow/ConnectedPrinter/ID", 0);
    m_bAutoCollect = access.GetTicketBool(kind, id, "Workflow/AutomaticNesting", false);
    m_nCollectMinutes = access.GetTicketInt(kind, id, "Nesting/Timeout", kCollectTimeoutSeconds) / 60;
    m_bPrintAutomatically = access.GetTicketBool(kind, id, "Workflow/OutputState", false)
        && access.GetTicketBool(kPrinterTicketKind, printerId, "Output/Prn/Printer/OnlineState", false);
    m_bCalculatePageSize = access.GetTicketBool(kind, id, "Workflow/CalculateSize", false);
    m_nPageSizeBox = access.GetTicketInt(kind, id, "Workflow/UseCropBox", 0);
    m_nPdfEngine = access.GetTicketInt(kind, id, "Workflow/PDFWithTarvo", 0);
    m_nImageEngine = access.GetTicketInt(kind, id, "Workflow/NoImageEPSPDF", 0);
    m_bAutoPreview = access.GetTicketBool(kind, id, "Workflow/AutomaticPreview", true);
    m_nPreviewMode = access.GetTicketInt(kind, id, "Workflow/PreviewMode", 1);
    m_dPreviewResolution = access.GetTicketDouble(kind, id, "Workflow/PreviewResolution", m_dPreviewResolutionDefault);
    m_nPreviewSize = access.GetTicketInt(kind, id, "Workflow/PreviewWidth", 512);
    if (m_pSettings) {
        long size = m_nJobListPreviewSize;
        m_pSettings->GetLong("JobListColumn/PreviewSize", &size, 32);
        m_nJobListPreviewSize = static_cast<int>(size);
    }
    if (!IsJobListSize(m_nJobListPreviewSize))
        m_nJobListPreviewSize = 32;
    DecodeDeletion(access.GetTicketInt(kind, id, "Workflow/DeleteOutputFiles", kDeleteNever),
        m_nOutputDeletionDaysDefault, m_nOutputDeletion, m_nOutputDeletionDays);
    DecodeDeletion(access.GetTicketInt(kind, id, "Workflow/DeleteInputFiles", kDeleteNever),
        m_nInputDeletionDaysDefault, m_nInputDeletion, m_nInputDeletionDays);
    m_bDeleteHotFolderSources = access.GetTicketBool(kind, id, "Workflow/DeleteSourceFilesInHotfolders", false);
    return 0;
}

void clPropertyWorkflow::MembersToControls()
{
    BusyFlag busy(m_bBusy);
    SetCheck(m_pPage, kAutoCollectCheck, m_bAutoCollect != 0);
    SetCheck(m_pPage, kPrintAutomaticallyCheck, m_bPrintAutomatically != 0);
    SetCheck(m_pPage, kCalculateSizeCheck, m_bCalculatePageSize != 0);
    SetCheck(m_pPage, kAutoPreviewCheck, m_bAutoPreview != 0);
    SetCheck(m_pPage, kHotFolderSourcesCheck, m_bDeleteHotFolderSources != 0);
    SetIntValue(m_pPage, kCollectMinutesSpin, m_nCollectMinutes);
    SetIntValue(m_pPage, kOutputDaysSpin, m_nOutputDeletionDays);
    SetIntValue(m_pPage, kInputDaysSpin, m_nInputDeletionDays);
    SelectClientData(m_pPage, kPageSizeBoxChoice, Data(m_nPageSizeBox));
    SelectClientData(m_pPage, kPdfEngineChoice, Data(m_nPdfEngine));
    SelectClientData(m_pPage, kImageEngineChoice, Data(m_nImageEngine));
    SetRadioValue(m_pPage, kByResolutionRadio, m_nPreviewMode == 0);
    SetRadioValue(m_pPage, kBySizeRadio, m_nPreviewMode == 1);
    SetDoubleValue(m_pPage, kResolutionSpin, m_dPreviewResolution);
    SelectClientData(m_pPage, kPreviewSizeChoice, Data(m_nPreviewSize));
    if (GetSelection(m_pPage, kPreviewSizeChoice, 0) < 0)
        SelectClientData(m_pPage, kPreviewSizeChoice, Data(512));
    SelectClientData(m_pPage, kJobListSizeChoice, Data(m_nJobListPreviewSize));
    FillOutputDeletionChoice(m_nInputDeletion);
    SelectClientData(m_pPage, kOutputDeletionChoice, Data(m_nOutputDeletion));
    SelectClientData(m_pPage, kInputDeletionChoice, Data(m_nInputDeletion));
}

void clPropertyWorkflow::FillOutputDeletionChoice(int sourceMode)
{
    auto* choice = FindControl<wxItemContainer>(m_pPage, kOutputDeletionChoice);
    if (!choice)
        return;
    choice->Clear();
    if (sourceMode < 0)
        choice->Append(Translate("Never"), Data(kDeleteNever));
    if (sourceMode <= 0)
        choice->Append(Translate("Automatically after printing"), Data(kDeleteAfterPrinting));
    if (sourceMode < 0 || sourceMode == 1)
        choice->Append(Translate("Delete after..."), Data(kDeleteAfterDays));
}

void clPropertyWorkflow::UpdateControlStates()
{
    if (!m_bControlsEnabled)
        return;
    const bool collect = GetCheck(m_pPage, kAutoCollectCheck, false);
    Enable(m_pPage, kCollectMinutesSpin, collect);
    Enable(m_pPage, kMinutesLabel, collect);
    Enable(m_pPage, kPageSizeBoxChoice, !GetCheck(m_pPage, kCalculateSizeCheck, false));
    Enable(m_pPage, kPdfEngineLabel, true);
    Enable(m_pPage, kPdfEngineChoice, true);
    const bool preview = GetCheck(m_pPage, kAutoPreviewCheck, false);
    Enable(m_pPage, kByResolutionRadio, preview);
    Enable(m_pPage, kBySizeRadio, preview);
    int mode = 1;
    if (GetRadioValue(m_pPage, kByResolutionRadio, false))
        mode = 0;
    if (GetRadioValue(m_pPage, kBySizeRadio, false))
        mode = 1;
    Enable(m_pPage, kResolutionSpin, mode == 0 && preview);
    Enable(m_pPage, kDpiLabel, mode == 0 && preview);
    Enable(m_pPage, kPreviewSizeChoice, mode == 1 && preview);
    Enable(m_pPage, kPixelLabel, mode == 1 && preview);
    const bool outputDays = DataValue(GetSelectedClientData(m_pPage, kOutputDeletionChoice, Data(0))) == 1;
    Enable(m_pPage, kOutputDaysSpin, outputDays);
    Enable(m_pPage, kOutputDaysLabel, outputDays);
    const bool inputDays = DataValue(GetSelectedClientData(m_pPage, kInputDeletionChoice, Data(0))) == 1;
    Enable(m_pPage, kInputDaysSpin, inputDays);
    Enable(m_pPage, kInputDaysLabel, inputDays);
}

void clPropertyWorkflow::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    BusyFlag busy(m_bBusy);
    const int id = event.GetId();
    MarkModified(id);
    switch (id) {
    case kAutoCollectCheck:
    case kCalculateSizeCheck:
    case kAutoPreviewCheck:
    case kOutputDeletionChoice:
        UpdateControlStates();
        break;
    case kByResolutionRadio:
        MarkModified(kResolutionSpin);
        UpdateControlStates();
        break;
    case kBySizeRadio:
        MarkModified(kPreviewSizeChoice);
        UpdateControlStates();
        break;
    case kInputDeletionChoice:
        FillOutputDeletionChoice(DataValue(GetSelectedClientData(m_pPage, kInputDeletionChoice, Data(0))));
        MarkModified(kOutputDeletionChoice);
        SelectClientData(
            m_pPage, kOutputDeletionChoice, GetSelectedClientData(m_pPage, kInputDeletionChoice, Data(-1)));
        UpdateControlStates();
        break;
    default:
        break;
    }
}

void clPropertyWorkflow::ControlsToMembers()
{
    auto selected = [this](int id) { return DataValue(GetSelectedClientData(m_pPage, id, Data(0))); };
    m_bAutoCollect = GetCheck(m_pPage, kAutoCollectCheck, false);
    m_bPrintAutomatically = GetCheck(m_pPage, kPrintAutomaticallyCheck, false);
    m_bCalculatePageSize = GetCheck(m_pPage, kCalculateSizeCheck, false);
    m_bAutoPreview = GetCheck(m_pPage, kAutoPreviewCheck, false);
    m_bDeleteHotFolderSources = GetCheck(m_pPage, kHotFolderSourcesCheck, false);
    m_nCollectMinutes = GetIntValue(m_pPage, kCollectMinutesSpin, m_nCollectMinutes);
    m_nPageSizeBox = selected(kPageSizeBoxChoice);
    m_nPdfEngine = selected(kPdfEngineChoice);
    m_nImageEngine = selected(kImageEngineChoice);
    m_nPreviewSize = selected(kPreviewSizeChoice);
    m_nJobListPreviewSize = selected(kJobListSizeChoice);
    m_nOutputDeletion = selected(kOutputDeletionChoice);
    m_nInputDeletion = selected(kInputDeletionChoice);
    if (GetRadioValue(m_pPage, kByResolutionRadio, false))
        m_nPreviewMode = 0;
    else if (GetRadioValue(m_pPage, kBySizeRadio, false))
        m_nPreviewMode = 1;
    m_dPreviewResolution = GetDoubleValue(m_pPage, kResolutionSpin, m_dPreviewResolution);
    m_nOutputDeletionDays = GetIntValue(m_pPage, kOutputDaysSpin, m_nOutputDeletionDays);
    m_nInputDeletionDays = GetIntValue(m_pPage, kInputDaysSpin, m_nInputDeletionDays);
}

int clPropertyWorkflow::SaveToTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    if (IsModified(kAutoCollectCheck)) {
        access.SetTicketBool(kind, id, "Workflow/AutomaticNesting", m_bAutoCollect != 0);
        access.SetTicketInt(kind, id, "Nesting/FillMode", m_bAutoCollect ? 4 : 0);
        access.SetTicketDouble(kind, id, "Nesting/AreaLevel", 100.0);
        access.SetTicketBool(kind, id, "Nesting/TimerMode", m_bAutoCollect != 0);
        if (!access.HasTicketValue(kind, id, "Nesting/Timeout", -1))
            access.SetTicketInt(kind, id, "Nesting/Timeout", kCollectTimeoutSeconds, -1, kPropagate);
    }
    if (IsModified(kCollectMinutesSpin))
        access.SetTicketInt(kind, id, "Nesting/Timeout", m_nCollectMinutes * 60, -1, kPropagate);
    if (IsModified(kPrintAutomaticallyCheck)) {
        access.SetTicketBool(kind, id, "Workflow/OutputState", m_bPrintAutomatically != 0);
        const int printerId = access.GetTicketInt(kind, id, "Workflow/ConnectedPrinter/ID", 0);
        access.SetTicketBool(kPrinterTicketKind, printerId, "Output/Prn/Printer/OnlineState", true);
    }
    if (IsModified(kCalculateSizeCheck))
        access.SetTicketBool(kind, id, "Workflow/CalculateSize", m_bCalculatePageSize != 0, -1, kPropagate);
    if (IsModified(kPageSizeBoxChoice))
        access.SetTicketInt(kind, id, "Workflow/UseCropBox", m_nPageSizeBox, -1, kPropagate);
    if (IsModified(kPdfEngineChoice))
        access.SetTicketInt(kind, id, "Workflow/PDFWithTarvo", m_nPdfEngine, -1, kPropagate);
    if (IsModified(kImageEngineChoice))
        access.SetTicketInt(kind, id, "Workflow/NoImageEPSPDF", m_nImageEngine, -1, kPropagate);
    if (IsModified(kAutoPreviewCheck))
        access.SetTicketBool(kind, id, "Workflow/AutomaticPreview", m_bAutoPreview != 0, -1, kPropagate);
    if (IsModified(kByResolutionRadio) || IsModified(kBySizeRadio))
        access.SetTicketInt(kind, id, "Workflow/PreviewMode", m_nPreviewMode, -1, kPropagate);
    if (IsModified(kResolutionSpin))
        access.SetTicketDouble(kind, id, "Workflow/PreviewResolution", m_dPreviewResolution, -1, kPropagate);
    if (IsModified(kPreviewSizeChoice)) {
        access.SetTicketInt(kind, id, "Workflow/PreviewWidth", m_nPreviewSize, -1, kPropagate);
        access.SetTicketInt(kind, id, "Workflow/PreviewHeight", m_nPreviewSize, -1, kPropagate);
    }
    if (IsModified(kJobListSizeChoice) && m_pSettings)
        m_pSettings->SetLong("JobListColumn/PreviewSize", m_nJobListPreviewSize);
    if (IsModified(kOutputDeletionChoice) || IsModified(kOutputDaysSpin))
        access.SetTicketInt(kind, id, "Workflow/DeleteOutputFiles",
            EncodeDeletion(m_nOutputDeletion, m_nOutputDeletionDays), -1, kPropagate);
    if (IsModified(kInputDeletionChoice) || IsModified(kInputDaysSpin))
        access.SetTicketInt(kind, id, "Workflow/DeleteInputFiles",
            EncodeDeletion(m_nInputDeletion, m_nInputDeletionDays), -1, kPropagate);
    if (IsModified(kHotFolderSourcesCheck))
        access.SetTicketBool(
            kind, id, "Workflow/DeleteSourceFilesInHotfolders", m_bDeleteHotFolderSources != 0, -1, kPropagate);
    return 0;
}

void clPropertyWorkflow::RestoreDefaults()
{
    BusyFlag busy(m_bBusy);
    auto check = [this](int id, bool value) { ResetToDefault(id, value, GetCheck, SetCheck); };
    auto radio = [this](int id, bool value) { ResetToDefault(id, value, GetRadioValue, SetRadioValue); };
    auto number = [this](int id, double value) { ResetToDefault(id, value, GetDoubleValue, SetDoubleValue); };
    auto data = [this](int id, int value) {
        if (ControlExists(m_pPage, id) && DataValue(GetSelectedClientData(m_pPage, id, Data(0))) != value) {
            SelectClientData(m_pPage, id, Data(value));
            MarkModified(id);
        }
    };
    check(kAutoCollectCheck, false);
    number(kCollectMinutesSpin, m_nCollectMinutesDefault);
    check(kPrintAutomaticallyCheck, false);
    check(kCalculateSizeCheck, false);
    data(kPageSizeBoxChoice, 0);
    data(kPdfEngineChoice, 0);
    data(kImageEngineChoice, 0);
    check(kAutoPreviewCheck, true);
    radio(kByResolutionRadio, false);
    radio(kBySizeRadio, true);
    number(kResolutionSpin, m_dPreviewResolutionDefault);
    data(kPreviewSizeChoice, 512);
    data(kJobListSizeChoice, 32);
    data(kInputDeletionChoice, kDeleteNever);
    number(kInputDaysSpin, m_nInputDeletionDaysDefault);
    // The print/preview choice is refilled, so its selection always counts as changed.
    FillOutputDeletionChoice(kDeleteNever);
    SelectClientData(m_pPage, kOutputDeletionChoice, Data(kDeleteNever));
    MarkModified(kOutputDeletionChoice);
    number(kOutputDaysSpin, m_nOutputDeletionDaysDefault);
    check(kHotFolderSourcesCheck, false);
    UpdateControlStates();
}
