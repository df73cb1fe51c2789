/*
 * Edits how jobs are collected, printed, previewed and deleted. Values that map one to one go
 * through the bindings and the base class; the load, show, read and save methods here call the
 * base first and then handle values that need converting or belong together. Data runs from
 * LoadFromTicket through the members to MembersToControls, and back through ControlsToMembers to
 * SaveToTicket, which writes what OnCommand or RestoreDefaults has marked. Choice lists carry
 * their values as client data, so the position of an entry does not matter. The busy flag keeps
 * changes made by code from counting as user edits.
 */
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

namespace Id = WorkflowId;

// These are the client data values of the two deletion lists, not the ticket's code: "never" is -2
// here but is saved as -1. EncodeDeletion and DecodeDeletion convert between the two.
enum DeletionMode : int { kDeleteNever = -2, kDeleteAfterPrinting = 0, kDeleteAfterDays = 1 };

constexpr int kDefaultsTicketId = 1;
constexpr int kCollectTimeoutSeconds = 300;
constexpr int kPropagate = 1;

// One list entry; data becomes its client data, and translated is false for texts such as pixel
// sizes that read the same in each language.
struct Item {
    const char* text;
    int data;
    bool translated;
};

// Clears before appending, so attaching a page again does not double the entries. A page without
// the control is skipped silently.
void Refill(wxWindow* page, int id, std::initializer_list<Item> items)
{
    auto* choice = clPropertyBase::FindControl<wxItemContainer>(page, id);
    if (!choice)
        return;
    choice->Clear();
    for (const Item& item : items)
        choice->Append(item.translated ? Translate(item.text) : wxString(item.text), Data(item.data));
}

// These must stay the same as the client data of JobListSizeChoice in AttachPage, or a size the
// user can pick would be reset to 32 on the next load.
bool IsJobListSize(long size)
{
    return size == 32 || size == 64 || size == 128;
}

} // namespace

clPropertyWorkflow::clPropertyWorkflow(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
    using namespace pagebinding;
    // Automatic collecting writes the collecting mode with it, the printing switch the printer's, the preview size
    // both sides and the deletions a code for mode and days: those stay in SaveToTicket.
    m_bindings = {
        Check(Id::AutoCollectCheck, "Workflow/AutomaticNesting", &m_bAutoCollect, false)
            .FactoryIsFallback()
            .SavedByGroup(),
        Check(Id::CalculateSizeCheck, "Workflow/CalculateSize", &m_bCalculatePageSize, false)
            .Propagated()
            .FactoryIsFallback(),
        ChoiceData(Id::PageSizeBoxChoice, "Workflow/UseCropBox", &m_nPageSizeBox, 0).Propagated().FactoryIsFallback(),
        ChoiceData(Id::PdfEngineChoice, "Workflow/PDFWithTarvo", &m_nPdfEngine, 0).Propagated().FactoryIsFallback(),
        ChoiceData(Id::ImageEngineChoice, "Workflow/NoImageEPSPDF", &m_nImageEngine, 0)
            .Propagated()
            .FactoryIsFallback(),
        Check(Id::AutoPreviewCheck, "Workflow/AutomaticPreview", &m_bAutoPreview, true)
            .Propagated()
            .FactoryIsFallback(),
        DecimalSpin(
            Id::ResolutionSpin, "Workflow/PreviewResolution", &m_dPreviewResolution, m_dPreviewResolutionDefault)
            .Propagated()
            .FactoryIsFallback(),
        Check(Id::HotFolderSourcesCheck, "Workflow/DeleteSourceFilesInHotfolders", &m_bDeleteHotFolderSources, false)
            .Propagated()
            .FactoryIsFallback(),
    };
}

// Packs mode and days into the one number the ticket holds: "never" gives -1, "after printing"
// gives 0, and "delete after" with 14 days gives 14. The days must be at least 1 in that last
// mode, since 0 would read back as "after printing".
int clPropertyWorkflow::EncodeDeletion(int mode, int days)
{
    if (mode > 0)
        return days;
    return mode != 0 ? -1 : 0;
}

// The reverse of EncodeDeletion. A stored 14 gives kDeleteAfterDays with 14 days, 0 stays
// kDeleteAfterPrinting, and each negative number becomes kDeleteNever. In the last two cases days
// gets the default, so the spin box has a sensible number if the user switches to "delete after".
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
    // Keeps commands raised while the page is being filled from marking controls as modified.
    BusyFlag busy(m_bBusy);
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::Last;
    SetLabels(page,
        {
            { Id::FileProcessingTitle, Translate("File processing") },
            { Id::AutoCollectCheck, Translate("Collect incoming files automatically after") },
            { Id::MinutesLabel, Translate("minutes") },
            { Id::PrintAutomaticallyCheck, Translate("Print jobs automatically") },
            { Id::CalculateSizeCheck, Translate("Calculate page size") },
            { Id::SizeOutOfLabel, Translate("Use size out of the:") },
            { Id::PrintEngineTitle, Translate("Print engine") },
            { Id::PdfEngineLabel, Translate("PDF print engine:") },
            { Id::ImageEngineLabel, Translate("Image EPS/PDF print engine:") },
            { Id::PreviewTitle, Translate("Preview settings") },
            { Id::AutoPreviewCheck, Translate("Create preview when loading job") },
            { Id::ResolutionLabel, Translate("Resolution:") },
            { Id::DpiLabel, Translate("dpi") },
            { Id::PixelLabel, Translate("pixel") },
            { Id::JobListSizeLabel, Translate("Joblist preview size:") },
            { Id::DeletionTitle, Translate("File deletion") },
            { Id::OutputFilesLabel, Translate("Print/preview files:") },
            { Id::OutputDaysLabel, Translate("days") },
            { Id::SourceFilesLabel, Translate("Source files:") },
            { Id::InputDaysLabel, Translate("days") },
            { Id::HotFolderSourcesCheck, Translate("Delete source files from hotfolder") },
        });

    SetIntegerFilter(page, Id::CollectMinutesSpin);
    SetRange(page, Id::CollectMinutesSpin, m_nCollectMinutesMin, m_nCollectMinutesMax);
    SetIntValue(page, Id::CollectMinutesSpin, m_nCollectMinutesDefault);
    SetUnsignedDecimalFilter(page, Id::ResolutionSpin);
    SetDigits(page, Id::ResolutionSpin, 1, 0);
    SetIncrement(page, Id::ResolutionSpin, 1.0);
    SetRange(page, Id::ResolutionSpin, m_dPreviewResolutionMin, m_dPreviewResolutionMax);
    SetDoubleValue(page, Id::ResolutionSpin, m_dPreviewResolutionDefault);
    // Both day fields share the limits and the default of the output files.
    for (int id : { Id::OutputDaysSpin, Id::InputDaysSpin }) {
        SetIntegerFilter(page, id);
        SetRange(page, id, m_nOutputDeletionDaysMin, m_nOutputDeletionDaysMax);
        SetIntValue(page, id, m_nOutputDeletionDaysDefault);
    }

    // The numbers are what the bindings read and write, so entries may be reordered but not
    // renumbered: "Crop box" is saved as 1 wherever it stands in the list.
    Refill(page, Id::PageSizeBoxChoice,
        { { "Media box", 0, true }, { "Crop box", 1, true }, { "Bleed box", 2, true }, { "Art box", 3, true },
            { "Trim box", 4, true } });
    // The same number means different things in the two engine lists: the PostScript 3 engine is 0
    // for PDF but 1 for image files.
    Refill(
        page, Id::PdfEngineChoice, { { "Adobe PDF Print Engine", 1, true }, { "Adobe PostScript 3 Engine", 0, true } });
    Refill(page, Id::ImageEngineChoice, { { "Native", 0, true }, { "Adobe PostScript 3 Engine", 1, true } });
    Refill(page, Id::PreviewSizeChoice,
        { { " 256 x 256", 256, false }, { " 512 x 512", 512, false }, { "1024 x 1024", 1024, false },
            { "2048 x 2048", 2048, false } });
    Refill(page, Id::JobListSizeChoice, { { "Small", 32, true }, { "Medium", 64, true }, { "Large", 128, true } });
    // The list for print and preview files is not filled here, because its entries depend on the
    // source file mode; FillOutputDeletionChoice builds it.
    Refill(page, Id::InputDeletionChoice,
        { { "Never", kDeleteNever, true }, { "Automatically after printing", kDeleteAfterPrinting, true },
            { "Delete after...", kDeleteAfterDays, true } });
}

int clPropertyWorkflow::LoadFromTicket()
{
    if (clPropertyBase::LoadFromTicket() != 0)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    const int printerId = access.GetTicketInt(kind, id, "Workflow/ConnectedPrinter/ID", 0);
    // The ticket holds seconds and the page whole minutes, rounded down: 300 gives 5, 90 gives 1.
    // An odd value such as 90 survives unless the minutes are edited, since SaveToTicket writes
    // the timeout only then or when none exists.
    m_nCollectMinutes = access.GetTicketInt(kind, id, "Nesting/Timeout", kCollectTimeoutSeconds) / 60;
    // Shown as on only if the workflow puts jobs out and the connected printer is online, so an
    // offline printer clears the tick even with OutputState set.
    m_bPrintAutomatically = access.GetTicketBool(kind, id, "Workflow/OutputState", false)
        && access.GetTicketBool(kTicketKindPrinter, printerId, "Output/Prn/Printer/OnlineState", false);
    m_nPreviewMode = access.GetTicketInt(kind, id, "Workflow/PreviewMode", 1);
    m_nPreviewSize = access.GetTicketInt(kind, id, "Workflow/PreviewWidth", 512);
    if (m_pSettings) {
        long size = m_nJobListPreviewSize;
        m_pSettings->GetLong("JobListColumn/PreviewSize", &size, 32);
        m_nJobListPreviewSize = static_cast<int>(size);
    }
    // Covers an unusual stored size as well as a member that was never loaded; the list offers
    // nothing but these three sizes.
    if (!IsJobListSize(m_nJobListPreviewSize))
        m_nJobListPreviewSize = 32;
    DecodeDeletion(access.GetTicketInt(kind, id, "Workflow/DeleteOutputFiles", kDeleteNever),
        m_nOutputDeletionDaysDefault, m_nOutputDeletion, m_nOutputDeletionDays);
    DecodeDeletion(access.GetTicketInt(kind, id, "Workflow/DeleteInputFiles", kDeleteNever),
        m_nInputDeletionDaysDefault, m_nInputDeletion, m_nInputDeletionDays);
    return 0;
}

void clPropertyWorkflow::MembersToControls()
{
    clPropertyBase::MembersToControls();
    BusyFlag busy(m_bBusy);
    SetCheck(m_pPage, Id::PrintAutomaticallyCheck, m_bPrintAutomatically);
    SetIntValue(m_pPage, Id::CollectMinutesSpin, m_nCollectMinutes);
    SetIntValue(m_pPage, Id::OutputDaysSpin, m_nOutputDeletionDays);
    SetIntValue(m_pPage, Id::InputDaysSpin, m_nInputDeletionDays);
    // Mode 0 previews by resolution, mode 1 by pixel size.
    SetRadioValue(m_pPage, Id::ByResolutionRadio, m_nPreviewMode == 0);
    SetRadioValue(m_pPage, Id::BySizeRadio, m_nPreviewMode == 1);
    SelectClientData(m_pPage, Id::PreviewSizeChoice, Data(m_nPreviewSize));
    // A stored width that is not in the list, say 800, leaves nothing selected, so 512 is shown.
    // The ticket keeps 800 until the size is marked as modified.
    if (GetSelection(m_pPage, Id::PreviewSizeChoice, 0) < 0)
        SelectClientData(m_pPage, Id::PreviewSizeChoice, Data(512));
    SelectClientData(m_pPage, Id::JobListSizeChoice, Data(m_nJobListPreviewSize));
    // The list has to be rebuilt for the current source mode before its entry is selected, because
    // rebuilding clears the selection.
    FillOutputDeletionChoice(m_nInputDeletion);
    SelectClientData(m_pPage, Id::OutputDeletionChoice, Data(m_nOutputDeletion));
    SelectClientData(m_pPage, Id::InputDeletionChoice, Data(m_nInputDeletion));
}

// Offers only the modes that fit the source files' mode. If sources are never deleted (-2), all
// three entries appear; with 0 only "after printing" is left, and with 1 only "delete after". The
// source mode itself is thus always among the entries, which OnCommand relies on when it copies
// the selection.
void clPropertyWorkflow::FillOutputDeletionChoice(int sourceMode)
{
    auto* choice = FindControl<wxItemContainer>(m_pPage, Id::OutputDeletionChoice);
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

// Works from the controls, so it also reflects edits that have not reached the members yet. It
// must run after each change to a switch, radio button or deletion list, as other controls depend
// on them.
void clPropertyWorkflow::UpdateControlStates()
{
    if (!m_bControlsEnabled)
        return;
    const bool collect = GetCheck(m_pPage, Id::AutoCollectCheck, false);
    Enable(m_pPage, Id::CollectMinutesSpin, collect);
    Enable(m_pPage, Id::MinutesLabel, collect);
    Enable(m_pPage, Id::PageSizeBoxChoice, !GetCheck(m_pPage, Id::CalculateSizeCheck, false));
    Enable(m_pPage, Id::PdfEngineLabel, true);
    Enable(m_pPage, Id::PdfEngineChoice, true);
    const bool preview = GetCheck(m_pPage, Id::AutoPreviewCheck, false);
    Enable(m_pPage, Id::ByResolutionRadio, preview);
    Enable(m_pPage, Id::BySizeRadio, preview);
    // With neither radio button set, the pixel size counts as chosen.
    int mode = 1;
    if (GetRadioValue(m_pPage, Id::ByResolutionRadio, false))
        mode = 0;
    if (GetRadioValue(m_pPage, Id::BySizeRadio, false))
        mode = 1;
    Enable(m_pPage, Id::ResolutionSpin, mode == 0 && preview);
    Enable(m_pPage, Id::DpiLabel, mode == 0 && preview);
    Enable(m_pPage, Id::PreviewSizeChoice, mode == 1 && preview);
    Enable(m_pPage, Id::PixelLabel, mode == 1 && preview);
    // The days matter only for kDeleteAfterDays. An empty selection reads as 0, which leaves the
    // field disabled.
    const bool outputDays = DataValue(GetSelectedClientData(m_pPage, Id::OutputDeletionChoice, Data(0))) == 1;
    Enable(m_pPage, Id::OutputDaysSpin, outputDays);
    Enable(m_pPage, Id::OutputDaysLabel, outputDays);
    const bool inputDays = DataValue(GetSelectedClientData(m_pPage, Id::InputDeletionChoice, Data(0))) == 1;
    Enable(m_pPage, Id::InputDaysSpin, inputDays);
    Enable(m_pPage, Id::InputDaysLabel, inputDays);
}

void clPropertyWorkflow::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    // Refilling and selecting below may raise further commands, which must not come back in here.
    BusyFlag busy(m_bBusy);
    const int id = event.GetId();
    MarkModified(id);
    switch (id) {
    case Id::AutoCollectCheck:
    case Id::CalculateSizeCheck:
    case Id::AutoPreviewCheck:
    case Id::OutputDeletionChoice:
        UpdateControlStates();
        break;
    case Id::ByResolutionRadio:
        // Marks the resolution along with the mode, so that the value on screen is saved even if
        // the user did not touch it. The size button does the same for the preview size.
        MarkModified(Id::ResolutionSpin);
        UpdateControlStates();
        break;
    case Id::BySizeRadio:
        MarkModified(Id::PreviewSizeChoice);
        UpdateControlStates();
        break;
    case Id::InputDeletionChoice:
        // The output list is rebuilt for the new source mode and then takes over that mode. It is
        // marked by hand, since the user did not touch it, and SaveToTicket would otherwise leave
        // its old code in the ticket.
        FillOutputDeletionChoice(DataValue(GetSelectedClientData(m_pPage, Id::InputDeletionChoice, Data(0))));
        MarkModified(Id::OutputDeletionChoice);
        SelectClientData(
            m_pPage, Id::OutputDeletionChoice, GetSelectedClientData(m_pPage, Id::InputDeletionChoice, Data(-1)));
        UpdateControlStates();
        break;
    default:
        break;
    }
}

void clPropertyWorkflow::ControlsToMembers()
{
    clPropertyBase::ControlsToMembers();
    // A list without a selection reads as 0.
    auto selected = [this](int id) { return DataValue(GetSelectedClientData(m_pPage, id, Data(0))); };
    m_bPrintAutomatically = GetCheck(m_pPage, Id::PrintAutomaticallyCheck, false);
    m_nCollectMinutes = GetIntValue(m_pPage, Id::CollectMinutesSpin, m_nCollectMinutes);
    m_nPreviewSize = selected(Id::PreviewSizeChoice);
    m_nJobListPreviewSize = selected(Id::JobListSizeChoice);
    m_nOutputDeletion = selected(Id::OutputDeletionChoice);
    m_nInputDeletion = selected(Id::InputDeletionChoice);
    // If neither button is set, the mode keeps its loaded value.
    if (GetRadioValue(m_pPage, Id::ByResolutionRadio, false))
        m_nPreviewMode = 0;
    else if (GetRadioValue(m_pPage, Id::BySizeRadio, false))
        m_nPreviewMode = 1;
    m_nOutputDeletionDays = GetIntValue(m_pPage, Id::OutputDaysSpin, m_nOutputDeletionDays);
    m_nInputDeletionDays = GetIntValue(m_pPage, Id::InputDaysSpin, m_nInputDeletionDays);
}

int clPropertyWorkflow::SaveToTicket()
{
    // The base save comes first; a failure there stops the writes below.
    if (clPropertyBase::SaveToTicket() != 0)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    // The switch and the nesting values behind it are written as a set, so that turning it off
    // also resets the fill mode to 0 and stops the timer mode.
    if (IsModified(Id::AutoCollectCheck)) {
        access.SetTicketBool(kind, id, "Workflow/AutomaticNesting", m_bAutoCollect);
        access.SetTicketInt(kind, id, "Nesting/FillMode", m_bAutoCollect ? 4 : 0);
        access.SetTicketDouble(kind, id, "Nesting/AreaLevel", 100.0);
        access.SetTicketBool(kind, id, "Nesting/TimerMode", m_bAutoCollect);
        // Fills in 300 seconds only where the ticket has no timeout, so a time already set is
        // kept. Edited minutes are written afterwards and win.
        if (!access.HasTicketValue(kind, id, "Nesting/Timeout", -1))
            access.SetTicketInt(kind, id, "Nesting/Timeout", kCollectTimeoutSeconds, -1, kPropagate);
    }
    if (IsModified(Id::CollectMinutesSpin))
        access.SetTicketInt(kind, id, "Nesting/Timeout", m_nCollectMinutes * 60, -1, kPropagate);
    if (IsModified(Id::PrintAutomaticallyCheck)) {
        access.SetTicketBool(kind, id, "Workflow/OutputState", m_bPrintAutomatically);
        const int printerId = access.GetTicketInt(kind, id, "Workflow/ConnectedPrinter/ID", 0);
        // The printer is set online whichever way the switch moved; turning it off therefore rests
        // on OutputState alone, which is enough for LoadFromTicket to show it as off.
        access.SetTicketBool(kTicketKindPrinter, printerId, "Output/Prn/Printer/OnlineState", true);
    }
    if (IsModified(Id::ByResolutionRadio) || IsModified(Id::BySizeRadio))
        access.SetTicketInt(kind, id, "Workflow/PreviewMode", m_nPreviewMode, -1, kPropagate);
    if (IsModified(Id::PreviewSizeChoice)) {
        // Previews are square here: one chosen size goes into both sides.
        access.SetTicketInt(kind, id, "Workflow/PreviewWidth", m_nPreviewSize, -1, kPropagate);
        access.SetTicketInt(kind, id, "Workflow/PreviewHeight", m_nPreviewSize, -1, kPropagate);
    }
    if (IsModified(Id::JobListSizeChoice) && m_pSettings)
        m_pSettings->SetLong("JobListColumn/PreviewSize", m_nJobListPreviewSize);
    // Mode and days share one number in the ticket, so a change to either one writes both.
    if (IsModified(Id::OutputDeletionChoice) || IsModified(Id::OutputDaysSpin))
        access.SetTicketInt(kind, id, "Workflow/DeleteOutputFiles",
            EncodeDeletion(m_nOutputDeletion, m_nOutputDeletionDays), -1, kPropagate);
    if (IsModified(Id::InputDeletionChoice) || IsModified(Id::InputDaysSpin))
        access.SetTicketInt(kind, id, "Workflow/DeleteInputFiles",
            EncodeDeletion(m_nInputDeletion, m_nInputDeletionDays), -1, kPropagate);
    return 0;
}

// Resets controls and marks the changes without touching the ticket or the settings. The busy flag
// keeps OnCommand out, so what it would do after a click, refilling the output list and updating
// the states, is done here by hand.
void clPropertyWorkflow::RestoreDefaults()
{
    BusyFlag busy(m_bBusy);
    ResetBoundControls();
    auto radio = [this](int id, bool value) { ResetToDefault(id, value, GetRadioValue, SetRadioValue); };
    auto number = [this](int id, double value) { ResetToDefault(id, value, GetDoubleValue, SetDoubleValue); };
    // Marks a list only if its value really changes, so that SaveToTicket does not write defaults
    // that were already there.
    auto data = [this](int id, int value) {
        if (ControlExists(m_pPage, id) && DataValue(GetSelectedClientData(m_pPage, id, Data(0))) != value) {
            SelectClientData(m_pPage, id, Data(value));
            MarkModified(id);
        }
    };
    number(Id::CollectMinutesSpin, m_nCollectMinutesDefault);
    ResetToDefault(Id::PrintAutomaticallyCheck, false, GetCheck, SetCheck);
    radio(Id::ByResolutionRadio, false);
    radio(Id::BySizeRadio, true);
    data(Id::PreviewSizeChoice, 512);
    data(Id::JobListSizeChoice, 32);
    data(Id::InputDeletionChoice, kDeleteNever);
    number(Id::InputDaysSpin, m_nInputDeletionDaysDefault);
    // The print/preview choice is refilled, so its selection always counts as changed.
    FillOutputDeletionChoice(kDeleteNever);
    // Selected after the refill, which has just emptied the list; the source mode "never" makes
    // sure that this entry exists.
    SelectClientData(m_pPage, Id::OutputDeletionChoice, Data(kDeleteNever));
    MarkModified(Id::OutputDeletionChoice);
    number(Id::OutputDaysSpin, m_nOutputDeletionDaysDefault);
    // Comes last, because it reads the final state of the switches and lists set above.
    UpdateControlStates();
}
