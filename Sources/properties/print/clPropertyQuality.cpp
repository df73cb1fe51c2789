/*
 * Narrows the media types of a printer model by ink, then by media name, to one print quality,
 * whose linearization profile path is what the tickets finally store. Loading reads tickets into
 * members and rebuilds the lists in that order, MembersToControls fills the choices from them, and
 * a user command rebuilds whatever lies further down the chain. ControlsToMembers has to run
 * before SaveToTicket, which writes members and looks at the modified marks. Two parallel lists,
 * m_aQualities and m_aQualityProfiles, are indexed by the quality selection. The page also starts
 * a calibration that is polled in the background, and copies profiles into a folder for a new
 * media name.
 */
#include "properties/print/clPropertyQuality.h"

#include "Platform/printerremote/PrinterRemote.h"
#include "core/CodePageText.h"
#include "core/ComGUIManager.h"
#include "core/FileBrowserReveal.h"
#include "core/FrameTopics.h"
#include "core/IccProfile.h"
#include "core/Logger.h"
#include "core/ServerCommands.h"
#include "core/WindowTree.h"
#include "core/clTranslator.h"
#include "properties/PageDialogs.h"
#include "properties/print/MediaProfileRecords.h"
#include "properties/print/MediaSizeLists.h"
#include "properties/print/PrintPageHelpers.h"

#include <sys/stat.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>

namespace {

namespace Id = MediaSetPageId;
// Stored profile paths may begin with this marker instead of the paper profile folder. They have
// to go through ExpandPaperPath before they are compared or shown, since the members hold expanded
// paths.
const char kPaperPlaceholder[] = "$(PAPER)";

// Both ranges include their ends: 221 and 240 pass, 222 and 239 do not. StartCalibration returns
// without a message for a model outside them.
bool IsCalibratingModel(int model)
{
    return (model >= 212 && model <= 221) || (model >= 240 && model <= 243);
}

// Packs four characters into one number with the first in the highest byte, the big-endian order
// of ICC signatures: "GRAY" becomes 0x47524159. Shorter signatures need padding with spaces, as in
// "Lab ".
uint32_t Signature(const char text[5])
{
    // The cast to uint8_t comes first so that a character above 0x7F is not sign-extended into the
    // higher bytes.
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8)
        | uint32_t(uint8_t(text[3]));
}

} // namespace

clPropertyQuality::clPropertyQuality(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
    , m_calibration(logger)
{
    // The kind chosen here decides which branch SaveToTicket takes. It may change later: the load
    // methods turn a workflow kind into a printer kind in the job book.
    m_nTicketKind = mode == PageMode::Job ? kTicketKindJob : kTicketKindPrinter;
}

clPropertyQuality::~clPropertyQuality()
{
    // The poll must not outlive the page it reports to; the port is not left marked busy either.
    const bool running = !m_calibration.IsStopped();
    // The running flag is read before the shutdown, so the busy entry is removed only if a poll of
    // this page was still going when the page was destroyed.
    m_calibration.Shutdown(std::chrono::seconds(3));
    if (running && m_pTicketAccess != nullptr)
        m_pTicketAccess->RemoveTicketValue(kTicketKindSystem, 0, "System/ZOZPortBusy", -1);
}

// Gives the ticket id under which a job's quality set is read and written. A member of a
// collection uses its parent: ticket 12 with parent 5 gives 5 in the job book, but 12 in the
// preferences.
int clPropertyQuality::ValueId() const
{
    return (m_cMode == PageMode::Job && m_bCollectionMember) ? m_nParentId : m_nTicketId;
}

// Replaces a leading placeholder by the paper profile folder from the system ticket. Other paths
// come back unchanged, so passing an expanded path through again does no harm.
wxString clPropertyQuality::ExpandPaperPath(const wxString& path) const
{
    if (!path.StartsWith(kPaperPlaceholder) || m_pTicketAccess == nullptr)
        return path;
    // The placeholder is eight characters long: "$(PAPER)/A/x.zmp" leaves "/A/x.zmp", which
    // becomes "A/x.zmp" once the separator is cut, and is then joined to the folder with exactly
    // one separator.
    wxString rest = path.Mid(strlen(kPaperPlaceholder));
    // The placeholder is followed by a separator of either kind; a file name right after it is kept whole.
    if (rest.StartsWith("/") || rest.StartsWith("\\"))
        rest = rest.Mid(1);
    const wxString folder = m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/Folders/PaperProfiles", "");
    return folder + wxFILE_SEP_PATH + rest;
}

// With m_bKeepValuesOnLoad set, only the ticket id, the parent data and the control states are
// renewed. The media members and lists stay as they are, because the base class load is skipped.
int clPropertyQuality::Load(int ticketId)
{
    if (!m_bKeepValuesOnLoad)
        return clPropertyBase::Load(ticketId);
    m_nTicketId = ticketId;
    // UpdateControlStates resets the whole control range only while this flag is set, so it has to
    // be raised before the call and dropped after it.
    m_bLoading = true;
    LoadParentInfo();
    UpdateControlStates();
    m_bLoading = false;
    return 0;
}

void clPropertyQuality::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (page == nullptr)
        return;
    // Filling controls can raise change events. While this flag is set OnCommand returns at once,
    // so setting up the page neither marks a control as modified nor rebuilds a list.
    m_bBusy = true;
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::Last;
    SetLabels(page,
        {
            { Id::Heading, Translate("Media profile") },
            { Id::InkLabel, Translate("Ink type:") },
            { Id::MediaLabel, Translate("Media name:") },
            { Id::QualityLabel, Translate("Print quality:") },
        });
    SetToolTip(page, Id::RevealButton, Translate("Reveal in Explorer"), 0);
    SetLabels(page,
        {
            { Id::RgbProfileButton, Translate("Add RGB Media Profile") },
            { Id::InkingHeading, Translate("Overall inking for plate") },
            { Id::InkingCheck, Translate("Overall inking for plate") },
        });
    SetLabel(page, Id::InkingNote,
        Translate("This setting is for advanced users only. it could have an impact on plate durability when the "
                  "plates go to press"));
    SetLabel(page, Id::CalibrateHeading, Translate("Calibrate"));
    SetLabel(page, Id::CalibrationText, "");
    SetLabels(page,
        {
            { Id::CalibrateButton, Translate("Calibrate") },
            { Id::ConnectHeading, Translate("Connect Profile") },
            { Id::NewNameLabel, Translate("New media name:") },
            { Id::ProfileLabel, Translate("Profile path:") },
            { Id::ChooseButton, Translate("Choose...") },
            { Id::ConnectButton, Translate("Connect new media to profile") },
        });
    SetIntegerFilter(page, Id::InkLimit);
    SetRange(page, Id::InkLimit, m_nInkLimitMin, m_nInkLimitMax);
    SetIntValue(page, Id::InkLimit, m_nDefaultInkLimit);
    SetEditable(page, Id::IccPath, false);
    // The same limit of 63 characters is applied again in ConnectProfile, where the name becomes a
    // folder name. Change both together.
    if (auto* text = FindControl<wxTextCtrl>(page, Id::NewName))
        text->SetMaxLength(63);
    // Only sets the visibility of the expert rows; the layout pass is left out here.
    ShowExpertRows(false);
    m_bBusy = false;
}

// Collects the media type tickets whose list of model ids contains the current model. It does not
// test the ticket access itself; LoadInksAndMedia has done so before calling.
std::vector<int> clPropertyQuality::GetModelMediaTypes()
{
    std::vector<int> ids;
    wxArrayInt tickets;
    m_pTicketAccess->GetTicketIds(kTicketKindMediaType, tickets);
    for (int id : tickets) {
        wxArrayInt models;
        m_pTicketAccess->GetTicketIntArray(kTicketKindMediaType, id, "Output/Prn/Info/Manufacturer/PrnID", models);
        for (int model : models) {
            if (model == m_nPrinterModel)
                ids.push_back(id);
        }
    }
    return ids;
}

// Keeps the order of the ids passed in. A ticket without an ink type reads as kNoInk and so
// matches only when kNoInk is asked for.
std::vector<int> clPropertyQuality::FilterMediaByInk(int inkType, const std::vector<int>& ids)
{
    std::vector<int> found;
    for (int id : ids) {
        if (m_pTicketAccess->GetTicketInt(kTicketKindMediaType, id, "Output/Prn/Specific/InkType", kNoInk) == inkType)
            found.push_back(id);
    }
    return found;
}

// Builds the ink list and the media ids of the model, on which the later list methods depend. It
// therefore has to run before BuildAllMediaList and BuildPaperList.
void clPropertyQuality::LoadInksAndMedia()
{
    if (m_pTicketAccess == nullptr)
        return;
    m_aInkTypes.Clear();
    wxArrayInt values;
    wxArrayString names;
    m_pTicketAccess->GetTicketIntArray(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Ink/Value", values);
    m_pTicketAccess->GetTicketStringArray(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Ink/Name", names);
    // Values and names are parallel arrays, joined only up to the shorter one: four values with
    // three names give three inks.
    for (size_t i = 0; i < values.size() && i < names.size(); ++i)
        m_aInkTypes.Add(values[i], names[i]);
    SortIdNamePairsByName(m_aInkTypes);
    m_aPrinterMediaIds = GetModelMediaTypes();
    IdNamePairArray kept;
    // An ink for which this model has no media type is dropped, so that picking an ink from the
    // list cannot lead to an empty media list.
    for (const IdNamePair& ink : m_aInkTypes) {
        if (!FilterMediaByInk(ink.id, m_aPrinterMediaIds).empty())
            kept.Add(ink);
    }
    m_aInkTypes = kept;
    // The current ink is kept while it is still offered; otherwise the first by name takes its
    // place. With no inks left, the old value stays.
    if (!m_aInkTypes.empty() && m_aInkTypes.IndexOfId(m_nInkType) < 0)
        m_nInkType = m_aInkTypes[0].id;
}

// Adds one entry per media type ticket, not per name. Several tickets may share a media name and
// differ in print quality, so equal names are kept here: FillMediaNameChoice shows each once, and
// BuildPrintQualityList needs them all.
void clPropertyQuality::BuildMediaNameList(const std::vector<int>& ids, IdNamePairArray& out)
{
    out.Clear();
    for (int id : ids)
        out.Add(id, m_pTicketAccess->GetTicketString(kTicketKindMediaType, id, "Output/Prn/Media/Name", ""));
    SortIdNamePairsByName(out);
}

// Joins the media of the kept inks into the list that FindMediaByBplPath searches. It works from
// m_aInkTypes and m_aPrinterMediaIds, so LoadInksAndMedia has to come first.
void clPropertyQuality::BuildAllMediaList()
{
    m_aAllMedia.Clear();
    if (m_pTicketAccess == nullptr)
        return;
    for (const IdNamePair& ink : m_aInkTypes) {
        IdNamePairArray media;
        BuildMediaNameList(FilterMediaByInk(ink.id, m_aPrinterMediaIds), media);
        for (const IdNamePair& pair : media)
            m_aAllMedia.Add(pair);
    }
}

// Rebuilds the media of the current ink. Run it again whenever m_nInkType changes, before the
// media choice is filled or the print qualities are built.
void clPropertyQuality::BuildPaperList()
{
    if (m_pTicketAccess == nullptr)
        return;
    m_aInkMediaIds = FilterMediaByInk(m_nInkType, m_aPrinterMediaIds);
    BuildMediaNameList(m_aInkMediaIds, m_aInkMedia);
    // No media clears the name and a single medium is taken without asking. With several, the name
    // stays even if the list lacks it, in which case BuildPrintQualityList yields nothing.
    if (m_aInkMedia.empty())
        m_sMediaName.clear();
    else if (m_aInkMedia.size() == 1)
        m_sMediaName = m_aInkMedia[0].name;
}

// Returns the path as stored, possibly with the placeholder. Callers expand it before comparing or
// keeping it.
wxString clPropertyQuality::GetMediaBplPath(int mediaId)
{
    if (m_pTicketAccess == nullptr)
        return {};
    return m_pTicketAccess->GetTicketString(kTicketKindMediaType, mediaId, "Output/Prn/Linearization/BPLPath", "");
}

// Finds the tickets that share the chosen media name and makes one print quality from each. An
// empty or unknown name leaves all three lists empty, which later blocks the quality choice.
void clPropertyQuality::BuildPrintQualityList()
{
    if (m_pTicketAccess == nullptr)
        return;
    m_aMediaNameIds.clear();
    m_aQualities.Clear();
    m_aQualityProfiles.Clear();
    if (m_aInkMedia.IndexOfName(m_sMediaName) >= 0) {
        for (const IdNamePair& pair : m_aInkMedia) {
            if (pair.name.CmpNoCase(m_sMediaName) == 0)
                m_aMediaNameIds.push_back(pair.id);
        }
    }
    ComGUIManager& t = *m_pTicketAccess;
    for (int m : m_aMediaNameIds) {
        // Each pass adds one entry here and one to m_aQualities, so index i means the same medium
        // in both. The selection index of the quality choice relies on this.
        m_aQualityProfiles.Add(m, ExpandPaperPath(GetMediaBplPath(m)));
        // GetPrintQualityName and GetResolutionText take this text apart again at its commas, so
        // its form is fixed: color mode, resolution, quality, as in "CMYK, 1440 x 720, Fine".
        wxString text = t.GetTicketString(kTicketKindMediaType, m, "Output/Prn/Printer/OutputColorModeName", "") + ", ";
        const int x = static_cast<int>(t.GetTicketDouble(kTicketKindMediaType, m, "Output/Prn/Printer/ResolutionX", 0));
        const int y = static_cast<int>(t.GetTicketDouble(kTicketKindMediaType, m, "Output/Prn/Printer/ResolutionY", 0));
        // Without a resolution the text becomes "CMYK, , Fine". The empty middle part keeps the
        // quality behind the second comma, where GetPrintQualityName looks for it.
        if (x != 0)
            text += wxString::Format("%d x %d", x, y);
        const wxString quality = t.GetTicketString(kTicketKindMediaType, m, "Output/Prn/Specific/PrintQualityName", "");
        if (!quality.empty() && quality != "not supported")
            text += ", " + quality;
        m_aQualities.Add(m, text);
    }
}

// Looks a medium up by its profile path, ignoring case. The argument must already be expanded,
// since only the stored side is expanded here. The first match in m_aAllMedia wins, and -1 means
// none.
int clPropertyQuality::FindMediaByBplPath(const wxString& path)
{
    for (const IdNamePair& media : m_aAllMedia) {
        if (ExpandPaperPath(GetMediaBplPath(media.id)).CmpNoCase(path) == 0)
            return media.id;
    }
    return -1;
}

// Reads the quality set first, since its index selects the media name and profile path. Then it
// builds the lists, finds the medium that owns the path, and takes the ink from that medium. The
// order matters because each step uses the result of the one before.
int clPropertyQuality::LoadFromTicket()
{
    if (m_pTicketAccess == nullptr)
        return -1;
    if (m_cMode == PageMode::Job && m_nTicketKind == kTicketKindWorkflow)
        m_nTicketKind = kTicketKindPrinter;
    ComGUIManager& t = *m_pTicketAccess;
    const bool jobWithJob = m_cMode == PageMode::Job && m_nTicketKind == kTicketKindJob;
    m_sNewMediaName.clear();
    m_sIccProfilePath.clear();
    m_aInkTypes.Clear();
    m_aPrinterMediaIds.clear();
    m_aMediaNameIds.clear();
    m_aQualities.Clear();
    m_asQualitySetNames.clear();
    t.GetTicketStringArray(kTicketKindPrinterModel, m_nPrinterModel, "Output/Quality/Name", m_asQualitySetNames);
    // Index into the parallel per-set arrays of the model ticket. If the model has "Quality Set
    // 212" and "Quality Set 212-1" and the job names the second, the name, path and resolutions
    // below are read at index 1. An unknown name falls back to set 0.
    int set = 0;
    if (jobWithJob) {
        m_sQualityName = t.GetTicketString(kTicketKindJob, ValueId(), "Output/Quality/Name", "");
        set = m_asQualitySetNames.Index(m_sQualityName, true);
        if (set == wxNOT_FOUND)
            set = 0;
    }
    m_sMediaName = t.GetTicketStringUtf8At(kTicketKindPrinterModel, m_nPrinterModel, set, "CMM/PaperName", "");
    if (jobWithJob && m_sMediaName.empty())
        m_sMediaName = t.GetTicketString(kTicketKindPrinter, m_nTicketId, "CMM/PaperName", "");
    m_sMediaProfilePath = ExpandPaperPath(
        t.GetTicketStringUtf8At(kTicketKindPrinterModel, m_nPrinterModel, set, "Output/Prn/Linearization/BPLPath", ""));
    // The name read from the job is passed as the default, so it stands in when the model has none
    // at this index.
    m_sQualityName
        = t.GetTicketStringUtf8At(kTicketKindPrinterModel, m_nPrinterModel, set, "Output/Quality/Name", m_sQualityName);
    m_nCpsiResolutionX = t.GetTicketIntAt(kTicketKindPrinterModel, m_nPrinterModel, set, "Output/CPSIResolutionX", 0);
    m_nCpsiResolutionY = t.GetTicketIntAt(kTicketKindPrinterModel, m_nPrinterModel, set, "Output/CPSIResolutionY", 0);
    m_nRipResolutionX
        = t.GetTicketIntAt(kTicketKindPrinterModel, m_nPrinterModel, set, "Output/Input/RipResolutionX", 0);
    m_nRipResolutionY
        = t.GetTicketIntAt(kTicketKindPrinterModel, m_nPrinterModel, set, "Output/Input/RipResolutionY", 0);
    // Remembered here because LoadInksAndMedia may already replace the ink; the comparison further
    // down needs the ink of the previous load.
    const int inkBefore = m_nInkType;
    LoadInksAndMedia();
    BuildAllMediaList();
    const int current = FindMediaByBplPath(m_sMediaProfilePath);
    // The ink is derived from the medium that owns the profile path, not from a stored ink value.
    // If no medium matches, the fallback below takes the first ink of the list.
    m_nInkType = t.GetTicketInt(kTicketKindMediaType, current, "Output/Prn/Specific/InkType", kNoInk);
    m_sPaperProfile = t.GetTicketString(kTicketKindMediaType, current, "CMM/PaperProfile", "");
    if (m_nInkType == kNoInk && !m_aInkTypes.empty())
        m_nInkType = m_aInkTypes[0].id;
    // Neither the choice nor m_aInkMedia has been rebuilt at this point, so both still show the
    // previous load. That is what makes the comparison with the newly found medium meaningful;
    // calling BuildPaperList earlier would defeat it.
    bool mediaChanged = !HasItemText(m_pPage, Id::MediaChoice, m_sMediaName);
    if (!mediaChanged) {
        const int at = m_aInkMedia.IndexOfName(m_sMediaName);
        mediaChanged = (at < 0 ? 0 : m_aInkMedia[at].id) != current;
    }
    m_bMediaListChanged = m_nInkType != inkBefore || mediaChanged;
    // The job book keeps its media list while ink and medium stay the same; the preferences
    // rebuild it on each load.
    if (m_cMode == PageMode::Preferences || m_bMediaListChanged)
        BuildPaperList();
    BuildPrintQualityList();
    const int perChannel
        = t.GetTicketIntAt(kTicketKindMediaType, current, 0, "Output/Prn/Linearization/InkLimitPerChannel", -1);
    // Tickets hold the limit as a hundred times the shown number, so 6000 is shown as 60. A
    // missing, zero or negative value gives 55.
    m_nDefaultInkLimit = perChannel > 0 ? perChannel / 100 : 55;
    const int manual = t.GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Linearization/ManualInkLimit", -1);
    m_bManualInkLimit = manual > 0;
    // A stored manual limit also ticks the inking box: 8000 gives 80 with the box set. Without
    // one, the box is clear and the field shows the default of the medium.
    m_nInkLimit = manual > 0 ? manual / 100 : m_nDefaultInkLimit;
    return 0;
}

// Rebuilds the lists around the current choice. Unlike LoadFromTicket it does not read the media
// name or the profile path again, so a selection not yet saved can survive, unless BuildPaperList
// finds no medium or a single one.
int clPropertyQuality::RefreshMediaLists()
{
    if (m_pTicketAccess == nullptr)
        return -1;
    if (m_cMode == PageMode::Job && m_nTicketKind == kTicketKindWorkflow)
        m_nTicketKind = kTicketKindPrinter;
    ComGUIManager& t = *m_pTicketAccess;
    m_sNewMediaName.clear();
    m_sIccProfilePath.clear();
    m_aInkTypes.Clear();
    m_aPrinterMediaIds.clear();
    m_aMediaNameIds.clear();
    m_aInkMedia.Clear();
    m_aQualities.Clear();
    m_asQualitySetNames.clear();
    t.GetTicketStringArray(kTicketKindPrinterModel, m_nPrinterModel, "Output/Quality/Name", m_asQualitySetNames);
    m_sQualityName = (m_cMode == PageMode::Job && m_nTicketKind == kTicketKindJob)
        ? t.GetTicketString(kTicketKindJob, ValueId(), "Output/Quality/Name", "")
        : t.GetTicketStringUtf8At(kTicketKindPrinterModel, m_nPrinterModel, 0, "Output/Quality/Name", "");
    LoadInksAndMedia();
    BuildAllMediaList();
    m_sPaperProfile
        = t.GetTicketString(kTicketKindMediaType, FindMediaByBplPath(m_sMediaProfilePath), "CMM/PaperProfile", "");
    BuildPaperList();
    BuildPrintQualityList();
    // Makes FillMediaNameChoice refill its control in the job book too, where it otherwise keeps
    // the old entries.
    m_bMediaListChanged = true;
    return 0;
}

// Counts the media of all kept inks from the ink and media ids of the last load; those are not
// read again, so the count is 0 before the first load.
int clPropertyQuality::GetMediaProfileCount()
{
    BuildAllMediaList();
    return static_cast<int>(m_aAllMedia.size());
}

// Fills the choice from m_aInkTypes and selects the current ink. An empty list leaves the choice
// empty and m_nInkType as it was.
void clPropertyQuality::FillInkChoice()
{
    if (!ControlExists(m_pPage, Id::InkChoice))
        return;
    ClearChoice(m_pPage, Id::InkChoice);
    if (m_aInkTypes.empty())
        return;
    for (const IdNamePair& ink : m_aInkTypes)
        AppendWithInt(m_pPage, Id::InkChoice, ink.name, ink.id);
    SetSelection(m_pPage, Id::InkChoice, FindIntClientData(m_pPage, Id::InkChoice, m_nInkType));
    // If the current ink is not listed, the first one replaces it. The media name belonged to the
    // other ink and is cleared, so FillMediaNameChoice, which runs next, does not select it.
    if (GetSelection(m_pPage, Id::InkChoice, -1) < 0) {
        m_nInkType = m_aInkTypes[0].id;
        SetSelection(m_pPage, Id::InkChoice, 0);
        m_sMediaName.clear();
    }
}

// Shows each media name once and then selects the sole medium, the current name or the prompt
// entry, in this order of preference.
void clPropertyQuality::FillMediaNameChoice()
{
    if (!ControlExists(m_pPage, Id::MediaChoice))
        return;
    if (m_cMode == PageMode::Preferences || m_bMediaListChanged) {
        ClearChoice(m_pPage, Id::MediaChoice);
        for (const IdNamePair& media : m_aInkMedia) {
            // Tickets that share a name give one entry, which carries the id of the first. The
            // exact medium is settled later by the print quality, so this id must not be taken as
            // the chosen medium.
            if (!HasItemText(m_pPage, Id::MediaChoice, media.name))
                AppendWithInt(m_pPage, Id::MediaChoice, media.name, media.id);
        }
    }
    if (m_aInkMedia.size() == 1) {
        SelectString(m_pPage, Id::MediaChoice, m_aInkMedia[0].name);
        // Nobody clicked here, yet the choice has to be saved. ControlsToMembers sees this flag
        // and sets the modified marks without which SaveToTicket would skip the media values.
        m_bMediaAutoSelected = true;
        return;
    }
    if (!m_sMediaName.empty() && HasItemText(m_pPage, Id::MediaChoice, m_sMediaName)) {
        SelectString(m_pPage, Id::MediaChoice, m_sMediaName);
        return;
    }
    // The prompt sits at index 0 and is recognised by its data value kSelectMediaData, not by its
    // translated text. It is inserted only if it is not there yet.
    if (!HasItemText(m_pPage, Id::MediaChoice, Translate("Select Media Type")))
        InsertWithInt(m_pPage, Id::MediaChoice, Translate("Select Media Type"), kSelectMediaData, 0);
    SetSelection(m_pPage, Id::MediaChoice, 0);
}

// Fills the choice and selects the entry whose profile path equals the current one, or the first
// if none does. The closing call writes the path of the selected entry back into the member.
void clPropertyQuality::FillPrintQualityChoice()
{
    if (!ControlExists(m_pPage, Id::QualityChoice))
        return;
    ClearChoice(m_pPage, Id::QualityChoice);
    int selection = 0;
    for (size_t i = 0; i < m_aQualities.size(); ++i) {
        AppendWithInt(m_pPage, Id::QualityChoice, m_aQualities[i].name, m_aQualities[i].id);
        // Both lists were built in the same pass, so the entry at i in one describes the quality
        // at i in the other.
        if (i < m_aQualityProfiles.size() && m_aQualityProfiles[i].name == m_sMediaProfilePath)
            selection = static_cast<int>(i);
    }
    if (!m_aQualities.empty())
        SetSelection(m_pPage, Id::QualityChoice, selection);
    ShowMediaProfilePath();
}

// Does more than show text: it sets m_sMediaProfilePath from the quality selection and switches
// the hot folder with it. Calling it with nothing selected therefore clears the path, which also
// makes SaveToTicket refuse to write.
void clPropertyQuality::ShowMediaProfilePath()
{
    const int selection = GetSelection(m_pPage, Id::QualityChoice, -1);
    m_sMediaProfilePath = (selection >= 0 && static_cast<size_t>(selection) < m_aQualityProfiles.size())
        ? m_aQualityProfiles[selection].name
        : wxString();
    if (FrameEnvironment* environment = m_frame.environment)
        environment->SetHotFolderActive(!m_sMediaProfilePath.empty());
    auto* label = FindControl<wxStaticText>(m_pPage, Id::ProfilePathText);
    if (label == nullptr)
        return;
    // Width in pixels for the hint or path. A parent limited to 300 gives 280; a parent without a
    // limit, or with one of 440 or more, leaves 440.
    int limit = 440;
    const int parentMax = label->GetParent()->GetMaxWidth();
    if (parentMax > 0 && parentMax < 440)
        limit = parentMax - 20;
    const bool found = m_aQualityProfiles.IndexOfName(m_sMediaProfilePath) >= 0 && !m_sMediaProfilePath.empty();
    if (!found) {
        const wxString hint = Translate("Hotfolder and printer options are disabled until you select a media profile");
        label->SetForegroundColour(*wxRED);
        label->SetLabel(hint);
        label->Wrap(limit);
        label->SetToolTip(hint);
        return;
    }
    wxString text = m_sMediaProfilePath;
    text.Replace("/", wxString(wxFILE_SEP_PATH));
    // In the job book the path gets this fixed width, whatever the parent allows; the hint above
    // still uses the other limit.
    if (m_cMode == PageMode::Job)
        limit = 360;
    wxClientDC dc(m_pPage);
    // Cuts folders from the front until the rest fits with five pixels to spare: "a/b/c.zmp"
    // becomes "b/c.zmp", then "c.zmp". If even the last part is too wide the text becomes empty,
    // which ends the loop.
    while (!text.empty() && dc.GetTextExtent(text).GetWidth() + 5 > limit) {
        const int separator = text.Find(wxFILE_SEP_PATH);
        text = separator == wxNOT_FOUND ? wxString() : text.Mid(separator + 1);
    }
    const wxString separator(wxFILE_SEP_PATH);
    // The prefix set below ends in a separator already, so a leading one is removed to avoid two
    // in a row.
    if (text.StartsWith(separator))
        text = text.Mid(1);
    label->SetForegroundColour(*wxBLACK);
    label->SetLabel(separator + "..." + separator + text);
    label->SetToolTip(m_sMediaProfilePath);
}

// Gives the heater values of the medium behind the selected print quality. The result is false
// with an empty vector when nothing is selected, the model lists no heaters, or the medium has no
// values.
bool clPropertyQuality::GetSelectedMediaHeaterTemperatures(std::vector<double>& celsius) const
{
    celsius.clear();
    const int selection = GetSelection(m_pPage, Id::QualityChoice, -1);
    if (selection < 0 || static_cast<size_t>(selection) >= m_aQualityProfiles.size() || m_pTicketAccess == nullptr)
        return false;
    if (m_pTicketAccess->GetTicketArrayCount(
            kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Heater/Type")
        < 1)
        return false;
    m_pTicketAccess->GetTicketDoubleVector(
        kTicketKindMediaType, m_aQualityProfiles[selection].id, "Output/Prn/Specific/Heaters/Celsius", celsius);
    return !celsius.empty();
}

// Fills ink, media and quality in this order, because each step can change a member that the next
// one reads: FillInkChoice may clear the media name, and FillPrintQualityChoice settles the
// profile path.
void clPropertyQuality::MembersToControls()
{
    m_bBusy = true;
    SetTextValue(m_pPage, Id::NewName, m_sNewMediaName);
    SetTextValue(m_pPage, Id::IccPath, m_sIccProfilePath);
    FillInkChoice();
    FillMediaNameChoice();
    FillPrintQualityChoice();
    if (m_cMode == PageMode::Preferences && m_pPage != nullptr) {
        // The page and the printer options follow the loaded print quality once the load is done; the
        // notice says that it comes from the load, so that it does not count as a change.
        auto* event = new wxCommandEvent(wxEVT_CHOICE, Id::QualityChoice);
        event->SetEventObject(m_pPage->FindWindow(Id::QualityChoice));
        event->SetExtraLong(kLoadNotice);
        // The event handler takes ownership of the event, so it is not deleted here. Being queued,
        // it is handled after m_bBusy has been cleared; sent directly, it would be dropped by
        // OnCommand.
        m_pPage->GetEventHandler()->QueueEvent(event);
    }
    SetCheck(m_pPage, Id::InkingCheck, m_bManualInkLimit);
    SetIntValue(m_pPage, Id::InkLimit, m_nInkLimit);
    Wrap(m_pPage, Id::InkingNote, 330);
    m_bBusy = false;
}

// Finds the exact medium through the quality selection, since the data of the media choice only
// holds the first id for a name. It fails on the prompt entry or when no quality is selected.
bool clPropertyQuality::ChosenMediaId(int& mediaId)
{
    const int s = GetSelection(m_pPage, Id::QualityChoice, -1);
    if (GetSelectedInt(m_pPage, Id::MediaChoice, 0) == kSelectMediaData || s < 0
        || static_cast<size_t>(s) >= m_aQualities.size())
        return false;
    mediaId = m_aQualities[s].id;
    return mediaId >= 0;
}

// Takes the controls over into the members. The selected quality also determines the resolutions
// and the paper profile, which have no controls of their own here.
void clPropertyQuality::ControlsToMembers()
{
    m_nInkType = GetSelectedInt(m_pPage, Id::InkChoice, 0);
    m_sMediaName = GetSelectedInt(m_pPage, Id::MediaChoice, 0) == kSelectMediaData
        ? wxString()
        : GetStringSelection(m_pPage, Id::MediaChoice, "");
    const int s = GetSelection(m_pPage, Id::QualityChoice, -1);
    // Without a valid quality the path and paper profile are cleared, but the resolutions keep
    // their last values.
    if (s < 0 || static_cast<size_t>(s) >= m_aQualityProfiles.size()) {
        m_sMediaProfilePath.clear();
        m_sPaperProfile.clear();
    } else {
        const int m = m_aQualityProfiles[s].id;
        m_sMediaProfilePath = m_aQualityProfiles[s].name;
        if (m_pTicketAccess != nullptr) {
            // Resolutions are stored as floating point numbers and lose any fraction here: 1440.5
            // would become 1440.
            m_nCpsiResolutionX = static_cast<int>(
                m_pTicketAccess->GetTicketDouble(kTicketKindMediaType, m, "Output/Prn/Printer/ResolutionX", 0));
            m_nCpsiResolutionY = static_cast<int>(
                m_pTicketAccess->GetTicketDouble(kTicketKindMediaType, m, "Output/Prn/Printer/ResolutionY", 0));
            m_sPaperProfile = m_pTicketAccess->GetTicketString(
                kTicketKindMediaType, FindMediaByBplPath(m_sMediaProfilePath), "CMM/PaperProfile", "");
        }
        // The RIP resolution simply follows the printer resolution of the chosen medium.
        m_nRipResolutionX = m_nCpsiResolutionX;
        m_nRipResolutionY = m_nCpsiResolutionY;
    }
    m_sNewMediaName = GetTextValue(m_pPage, Id::NewName, m_sNewMediaName);
    m_sIccProfilePath = GetTextValue(m_pPage, Id::IccPath, m_sIccProfilePath);
    // Turns an automatic selection of the sole medium into modified marks. The flag is reset so
    // that one automatic selection marks the controls only once.
    if (m_bMediaAutoSelected) {
        MarkMediaSetModified();
        m_bMediaAutoSelected = false;
    }
    m_bManualInkLimit = GetCheck(m_pPage, Id::InkingCheck, m_bManualInkLimit);
    m_nInkLimit = GetIntValue(m_pPage, Id::InkLimit, m_nInkLimit);
}

// Returns -1 when there is no ticket access or no profile path, and 0 without writing when the
// ticket is not writable. A job points to a quality set of the model, adding one if needed;
// otherwise set 0 of the model and the page's own ticket are updated.
int clPropertyQuality::SaveToTicket()
{
    if (m_pTicketAccess == nullptr || m_sMediaProfilePath.empty())
        return -1;
    if (!IsTicketWritable())
        return 0;
    ComGUIManager& t = *m_pTicketAccess;
    const int model = m_nPrinterModel;
    if (m_cMode == PageMode::Job && m_nTicketKind == kTicketKindJob) {
        const int job = ValueId();
        wxString name;
        bool found = false;
        // Looks for an existing set with the same profile path, so that jobs printing with the
        // same profile share one set. Stored paths may hold the placeholder and are expanded
        // first.
        for (size_t i = 0; i < m_asQualitySetNames.size(); ++i) {
            const wxString stored = t.GetTicketStringUtf8At(
                kTicketKindPrinterModel, model, static_cast<int>(i), "Output/Prn/Linearization/BPLPath", "");
            if (ExpandPaperPath(stored).CmpNoCase(m_sMediaProfilePath) == 0) {
                name = m_asQualitySetNames[i];
                found = true;
                break;
            }
        }
        // Adds a set for this profile. With one set named "Quality Set 212", the new one is
        // "Quality Set 212-1" at index 1. If the first name is empty but ink and medium are known,
        // set 0 is filled as "Quality Set 212" instead.
        if (!found) {
            const int count = static_cast<int>(m_asQualitySetNames.size());
            m_sQualityName = t.GetTicketStringUtf8At(kTicketKindPrinterModel, model, 0, "Output/Quality/Name", "");
            int k = count;
            if (m_sQualityName.empty() && m_nInkType != kNoInk && !m_sMediaName.empty()) {
                k = 0;
                m_sQualityName = wxString::Format("Quality Set %d", model);
                m_sPaperProfile = t.GetTicketString(
                    kTicketKindMediaType, FindMediaByBplPath(m_sMediaProfilePath), "CMM/PaperProfile", "");
            } else {
                m_sQualityName += wxString::Format("-%d", count);
            }
            // All values of a set go to the same index k. LoadFromTicket reads them back with one
            // index, so a new per-set value must be written at k as well.
            t.SetTicketString(kTicketKindPrinterModel, model, "Output/Quality/Name", m_sQualityName, k, 1);
            t.SetTicketString(kTicketKindPrinterModel, model, "CMM/PaperProfile", m_sPaperProfile, k, 1);
            t.SetTicketString(kTicketKindPrinterModel, model, "CMM/PaperName", m_sMediaName, k, 1);
            t.SetTicketString(
                kTicketKindPrinterModel, model, "Output/Prn/Linearization/BPLPath", m_sMediaProfilePath, k, 1);
            t.SetTicketInt(kTicketKindPrinterModel, model, "Output/CPSIResolutionX", m_nCpsiResolutionX, k, 1);
            t.SetTicketInt(kTicketKindPrinterModel, model, "Output/CPSIResolutionY", m_nCpsiResolutionY, k, 1);
            t.SetTicketInt(kTicketKindPrinterModel, model, "Output/Input/RipResolutionX", m_nRipResolutionX, k, 1);
            t.SetTicketInt(kTicketKindPrinterModel, model, "Output/Input/RipResolutionY", m_nRipResolutionY, k, 1);
            name = m_sQualityName;
        }
        // The job stores the name of the set, not its index; LoadFromTicket turns the name back
        // into an index.
        t.SetTicketString(m_nTicketKind, job, "Output/Quality/Name", name, -1, 1);
        t.SetTicketString(m_nTicketKind, job, "CMM/PaperProfile", m_sPaperProfile, -1, 1);
        t.SetTicketString(m_nTicketKind, job, "Output/Prn/Linearization/BPLPath", m_sMediaProfilePath, -1, 1);
        t.ClearJobRipped(job);
        return 0;
    }
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    // A model without a set name gets one as soon as ink and medium are known.
    if (m_sQualityName.empty() && m_nInkType != kNoInk && !m_sMediaName.empty()) {
        m_sQualityName = wxString::Format("Quality Set %d", model);
        t.SetTicketString(kTicketKindPrinterModel, model, "Output/Quality/Name", m_sQualityName, 0, 1);
    }
    t.SetTicketString(kind, id, "Output/Quality/Name", m_sQualityName, -1, 1);
    t.SetTicketString(kTicketKindPrinterModel, model, "CMM/PaperProfile", m_sPaperProfile, 0, 1);
    t.SetTicketString(kTicketKindPrinter, 1, "CMM/PaperProfile", m_sPaperProfile, -1, 1);
    // In this branch ink, media name and profile path are written only if their controls are
    // marked as modified. The paper profile, quality name and resolutions are written on each
    // save.
    if (IsModified(Id::InkChoice))
        t.SetTicketInt(kind, id, "Output/Prn/Specific/InkType", m_nInkType, -1, 1);
    if (IsModified(Id::InkChoice) || IsModified(Id::MediaChoice)) {
        t.SetTicketString(kTicketKindPrinterModel, model, "CMM/PaperName", m_sMediaName, 0, 1);
        t.SetTicketString(kind, id, "CMM/PaperName", m_sMediaName, -1, 1);
        t.SetTicketString(kind, id, "Output/Prn/Media/Name", m_sMediaName, -1, 1);
    }
    // The path depends on all three choices, so a change to any of them writes it.
    if (IsModified(Id::InkChoice) || IsModified(Id::QualityChoice) || IsModified(Id::MediaChoice)) {
        t.SetTicketString(
            kTicketKindPrinterModel, model, "Output/Prn/Linearization/BPLPath", m_sMediaProfilePath, 0, 1);
        t.SetTicketString(kind, id, "Output/Prn/Linearization/BPLPath", m_sMediaProfilePath, -1, 1);
    }
    t.SetTicketInt(kTicketKindPrinterModel, model, "Output/CPSIResolutionX", m_nCpsiResolutionX, 0, 1);
    t.SetTicketInt(kTicketKindPrinterModel, model, "Output/CPSIResolutionY", m_nCpsiResolutionY, 0, 1);
    t.SetTicketInt(kind, id, "Output/CPSIResolutionX", m_nCpsiResolutionX, 0, 1);
    t.SetTicketInt(kind, id, "Output/CPSIResolutionY", m_nCpsiResolutionY, 0, 1);
    t.SetTicketInt(kTicketKindPrinterModel, model, "Output/Input/RipResolutionX", m_nRipResolutionX, 0, 1);
    t.SetTicketInt(kTicketKindPrinterModel, model, "Output/Input/RipResolutionY", m_nRipResolutionY, 0, 1);
    t.SetTicketInt(kind, id, "Output/Input/RipResolutionX", m_nRipResolutionX, -1, 1);
    t.SetTicketInt(kind, id, "Output/Input/RipResolutionY", m_nRipResolutionY, -1, 1);
    int media = -1;
    const char* limitPath = "Output/Prn/Linearization/ManualInkLimit";
    if (ChosenMediaId(media) && t.IsSpecialMediaType(kTicketKindMediaType, media)) {
        if (IsModified(Id::InkingCheck) || IsModified(Id::InkLimit)) {
            // The reverse of the reading in LoadFromTicket: a shown 80 is stored as 8000. Clearing
            // the box removes the entry rather than storing 0, so the default of the medium
            // applies again.
            if (m_bManualInkLimit)
                t.SetTicketInt(kind, id, limitPath, m_nInkLimit * 100, -1, 1);
            else
                t.RemoveTicketValue(kind, id, limitPath, -1);
        }
    } else if (t.HasTicketValue(kind, id, limitPath, -1)) {
        // For any other medium a manual limit left from an earlier choice is removed, whether or
        // not the inking controls were touched.
        t.RemoveTicketValue(kind, id, limitPath, -1);
    }
    return 0;
}

// Writes the current selection to set 0 of the model and to the printer ticket, without looking at
// modified marks or at IsTicketWritable. It reads the controls itself, so no call of
// ControlsToMembers is needed before it.
void clPropertyQuality::ApplyMediaSet()
{
    if (m_pTicketAccess == nullptr)
        return;
    ControlsToMembers();
    ComGUIManager& t = *m_pTicketAccess;
    const int model = m_nPrinterModel;
    // Writes only if the stored text differs. An index of -1 is passed on for writing, but the
    // comparison then reads at index 0.
    auto text = [&](int kind, int id, const char* path, const wxString& value, int index) {
        if (t.GetTicketStringUtf8At(kind, id, index < 0 ? 0 : index, path, "") != value)
            t.SetTicketString(kind, id, path, value, index, 1);
    };
    // The default of -1 lets a missing number count as different, so even a value of 0 is written
    // when the entry does not exist yet.
    auto number = [&](int kind, int id, const char* path, int value, int index) {
        if (t.GetTicketIntAt(kind, id, index < 0 ? 0 : index, path, -1) != value)
            t.SetTicketInt(kind, id, path, value, index, 1);
    };
    t.SetTicketString(kTicketKindPrinter, 1, "CMM/PaperProfile", m_sPaperProfile, -1, 1);
    text(kTicketKindPrinterModel, model, "CMM/PaperProfile", m_sPaperProfile, 0);
    if (m_nInkType != kNoInk
        && t.GetTicketInt(kTicketKindPrinter, m_nTicketId, "Output/Prn/Specific/InkType", 0) != m_nInkType)
        t.SetTicketInt(kTicketKindPrinter, m_nTicketId, "Output/Prn/Specific/InkType", m_nInkType, -1, 1);
    // An empty media name or profile path leaves the stored one alone here; ClearMediaSet is the
    // method that blanks them.
    if (!m_sMediaName.empty())
        text(kTicketKindPrinterModel, model, "CMM/PaperName", m_sMediaName, 0);
    if (!m_sMediaProfilePath.empty())
        text(kTicketKindPrinterModel, model, "Output/Prn/Linearization/BPLPath", m_sMediaProfilePath, 0);
    // Set 0 gets the standard name even if it carried another one: model 212 gives "Quality Set
    // 212".
    m_sQualityName = wxString::Format("Quality Set %d", model);
    text(kTicketKindPrinterModel, model, "Output/Quality/Name", m_sQualityName, 0);
    number(kTicketKindPrinterModel, model, "Output/CPSIResolutionX", m_nCpsiResolutionX, 0);
    number(kTicketKindPrinterModel, model, "Output/CPSIResolutionY", m_nCpsiResolutionY, 0);
    number(kTicketKindPrinterModel, model, "Output/Input/RipResolutionX", m_nRipResolutionX, 0);
    number(kTicketKindPrinterModel, model, "Output/Input/RipResolutionY", m_nRipResolutionY, 0);
    // A missing entry reads as 0 and is therefore written too. The exact comparison works because
    // 1.0 has an exact floating point form.
    if (t.GetTicketDoubleAt(kTicketKindPrinterModel, model, 0, "Output/Prn/Media/Spec/FeedAdjust", 0) != 1.0)
        t.SetTicketDouble(kTicketKindPrinterModel, model, "Output/Prn/Media/Spec/FeedAdjust", 1.0, 0, 1);
    const int p = m_nTicketId;
    text(kTicketKindPrinter, p, "Output/Quality/Name", m_sQualityName, -1);
    if (!m_sMediaName.empty())
        text(kTicketKindPrinter, p, "CMM/PaperName", m_sMediaName, -1);
    if (!m_sMediaProfilePath.empty())
        text(kTicketKindPrinter, p, "Output/Prn/Linearization/BPLPath", m_sMediaProfilePath, -1);
    number(kTicketKindPrinter, p, "Output/CPSIResolutionX", m_nCpsiResolutionX, 0);
    number(kTicketKindPrinter, p, "Output/CPSIResolutionY", m_nCpsiResolutionY, 0);
    number(kTicketKindPrinter, p, "Output/Input/RipResolutionX", m_nRipResolutionX, -1);
    number(kTicketKindPrinter, p, "Output/Input/RipResolutionY", m_nRipResolutionY, -1);
}

// Blanks the names, paths and ink of set 0 and of the printer ticket. Members and controls are not
// touched, so the page goes on showing the old choice until it is loaded again.
void clPropertyQuality::ClearMediaSet()
{
    if (m_pTicketAccess == nullptr)
        return;
    ComGUIManager& t = *m_pTicketAccess;
    const int model = m_nPrinterModel;
    const int p = m_nTicketId;
    t.SetTicketString(kTicketKindPrinterModel, model, "Output/Quality/Name", "", 0, 1);
    t.SetTicketString(kTicketKindPrinter, p, "Output/Quality/Name", "", -1, 1);
    t.SetTicketString(kTicketKindPrinterModel, model, "CMM/PaperProfile", "", 0, 1);
    t.SetTicketString(kTicketKindPrinter, 1, "CMM/PaperProfile", "", -1, 1);
    t.SetTicketInt(kTicketKindPrinter, p, "Output/Prn/Specific/InkType", kNoInk, -1, 1);
    t.SetTicketString(kTicketKindPrinterModel, model, "CMM/PaperName", "", 0, 1);
    t.SetTicketString(kTicketKindPrinter, p, "CMM/PaperName", "", -1, 1);
    t.SetTicketString(kTicketKindPrinter, p, "Output/Prn/Media/Name", "", -1, 1);
    t.SetTicketString(kTicketKindPrinterModel, model, "Output/Prn/Linearization/BPLPath", "", 0, 1);
    t.SetTicketString(kTicketKindPrinter, p, "Output/Prn/Linearization/BPLPath", "", -1, 1);
    t.SetTicketInt(kTicketKindPrinterModel, model, "Output/CPSIResolutionX", m_nCpsiResolutionX, 0, 1);
    t.SetTicketInt(kTicketKindPrinterModel, model, "Output/CPSIResolutionY", m_nCpsiResolutionY, 0, 1);
    t.SetTicketInt(kTicketKindPrinter, p, "Output/CPSIResolutionX", 0, 0, 1);
    t.SetTicketInt(kTicketKindPrinter, p, "Output/CPSIResolutionY", 0, 0, 1);
    for (const char* path : { "Output/Input/RipResolutionX", "Output/Input/RipResolutionY" }) {
        t.SetTicketInt(kTicketKindPrinterModel, model, path, 0, 0, 1);
        t.SetTicketInt(kTicketKindPrinter, p, path, 0, -1, 1);
    }
}

// SaveToTicket writes ink, media name and profile path only for marked controls. Marking them
// together makes the next save write the whole media set.
void clPropertyQuality::MarkMediaSetModified()
{
    for (int id : { Id::NewName, Id::IccPath, Id::InkChoice, Id::MediaChoice, Id::QualityChoice })
        MarkModified(id);
}

// Takes the part behind the second comma of the quality text: "CMYK, 1440 x 720, Fine art" gives
// "Fine art". The result can be empty while hasSelection is true, namely for a quality without a
// name. A comma inside the color mode name would shift the parts.
wxString clPropertyQuality::GetPrintQualityName(bool& hasSelection) const
{
    const wxString text = GetStringSelection(m_pPage, Id::QualityChoice, "");
    hasSelection = !text.empty();
    if (text.Find(',') == wxNOT_FOUND)
        return {};
    const wxString afterFirst = text.AfterFirst(',');
    if (afterFirst.Find(',') == wxNOT_FOUND)
        return {};
    const wxString afterSecond = afterFirst.AfterFirst(',');
    return afterSecond.Find(' ') == wxNOT_FOUND ? wxString() : afterSecond.AfterFirst(' ');
}

// Takes the part between the first and second comma without its leading space: "CMYK, 1440 x 720,
// Fine" gives "1440 x 720". An entry without a resolution gives an empty text.
wxString clPropertyQuality::GetResolutionText() const
{
    const wxString text = GetStringSelection(m_pPage, Id::QualityChoice, "");
    if (text.Find(',') == wxNOT_FOUND)
        return {};
    const wxString part = text.AfterFirst(',').BeforeFirst(',');
    return part.Find(' ') == wxNOT_FOUND ? wxString() : part.AfterFirst(' ');
}

// Works from the profile path member rather than from the control, so the path has to be up to
// date. It gives 0 when no medium has that path.
int clPropertyQuality::GetSelectedPrintQuality()
{
    const int m = FindMediaByBplPath(m_sMediaProfilePath);
    if (m == -1 || m_pTicketAccess == nullptr)
        return 0;
    return m_pTicketAccess->GetTicketInt(kTicketKindMediaType, m, "Output/Prn/Specific/PrintQuality", 0);
}

// Shows or hides everything in the sizer that holds the control, not just the control. The id must
// therefore belong to a row with a sizer of its own.
void clPropertyQuality::ShowRow(int id, bool show)
{
    if (m_pPage == nullptr)
        return;
    wxWindow* control = m_pPage->FindWindow(id);
    if (control == nullptr || control->GetContainingSizer() == nullptr)
        return;
    control->GetContainingSizer()->ShowItems(show);
}

void clPropertyQuality::UpdateExpertControls()
{
    ShowExpertRows(true);
}

// Shows the calibration row and the inking note according to expert mode, which counts as off when
// the frame offers no pages to ask. The inking note also needs its box ticked.
void clPropertyQuality::ShowExpertRows(bool layOut)
{
    bool expert = false;
    if (PageCrossTalk* pages = m_frame.pages)
        pages->GetExpertMode(expert);
    if (m_cMode == PageMode::Preferences)
        ShowRow(Id::CalibrateHeading, m_bCalibrationAvailable && expert);
    if (m_pPage == nullptr)
        return;
    ShowRow(Id::InkingNote, GetCheck(m_pPage, Id::InkingCheck, false) && expert && m_cMode == PageMode::Preferences);
    // Both rows shown or hidden, the page is laid out once.
    if (layOut)
        RelayoutScrolledPage(m_pPage);
}

// Works in two steps: during a load the whole control range is set to one state, then single
// controls are refined from the lists and members. Call it after those have been updated, as the
// refined states are derived from them.
void clPropertyQuality::UpdateControlStates()
{
    if (!m_bControlsEnabled) {
        UpdateExpertControls();
        return;
    }
    // A collection member in the job book is shown but not edited, and without a printer model
    // nothing can be chosen.
    const bool editable = !(m_cMode == PageMode::Job && m_bCollectionMember) && m_nPrinterModel > 0;
    if (m_bLoading) {
        for (int id = Id::First; id <= Id::Last; ++id) {
            if (m_bCollectionMember)
                Enable(m_pPage, id, editable);
            else
                EnableAndClear(m_pPage, id, editable);
        }
    }
    if (editable) {
        Enable(m_pPage, Id::InkChoice, !m_aInkTypes.empty());
        if (!m_bCollectionMember)
            Enable(m_pPage, Id::MediaChoice, !m_aInkMedia.empty());
        // With the prompt selected or no qualities at hand, the media name is cleared too, so this
        // method changes a member as well as control states.
        if (m_aQualities.empty() || GetSelectedInt(m_pPage, Id::MediaChoice, 0) == kSelectMediaData) {
            m_sMediaName.clear();
            Enable(m_pPage, Id::QualityChoice, false);
        } else if (!m_bCollectionMember) {
            Enable(m_pPage, Id::QualityChoice, true);
        }
        int media = -1;
        // The inking controls apply only to media that the ticket access reports as special, the
        // same test that SaveToTicket uses before it stores a manual limit.
        const bool plate = ChosenMediaId(media) && m_pTicketAccess != nullptr
            && m_pTicketAccess->IsSpecialMediaType(kTicketKindMediaType, media);
        Enable(m_pPage, Id::InkingCheck, m_cMode == PageMode::Preferences && plate);
        const bool inking = GetCheck(m_pPage, Id::InkingCheck, false) && plate;
        Enable(m_pPage, Id::InkLimit, inking && m_cMode == PageMode::Preferences);
        Enable(m_pPage, Id::InkingNote, inking && m_cMode == PageMode::Preferences);
        const bool hasBpl = !m_sMediaProfilePath.empty();
        Enable(m_pPage, Id::CalibrateButton, hasBpl && m_bCalibrationAvailable && m_calibration.IsStopped());
        // The connect controls open one after another: the name needs a profile path, the ICC path
        // and its button also need a name, and connecting needs all three.
        const bool hasName = !GetTextValue(m_pPage, Id::NewName, "").empty();
        Enable(m_pPage, Id::NewName, hasBpl);
        Enable(m_pPage, Id::ConnectButton, hasBpl && hasName && !GetTextValue(m_pPage, Id::IccPath, "").empty());
        Enable(m_pPage, Id::IccPath, hasBpl && hasName);
        Enable(m_pPage, Id::ChooseButton, hasBpl && hasName);
    }
    UpdateExpertControls();
}

// Handles a change by rebuilding everything below it in the chain of ink, medium and quality, then
// renews the control states.
void clPropertyQuality::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    // The notice queued by MembersToControls is handled like a selection but leaves no modified
    // mark, so opening the page does not look like an edit.
    if (!IsLoadNotice(event))
        MarkModified(event.GetId());
    m_bBusy = true;
    switch (event.GetId()) {
    case Id::InkChoice: {
        m_bMediaListChanged = true;
        const int ink = GetSelectedInt(m_pPage, Id::InkChoice, 0);
        // Picking the same ink again keeps the lists and the chosen medium.
        if (ink == m_nInkType)
            break;
        m_nInkType = ink;
        BuildPaperList();
        FillMediaNameChoice();
        // A single medium needs no question: it is selected, marked as modified and followed by
        // its qualities at once.
        if (m_aInkMedia.size() == 1) {
            SetSelection(m_pPage, Id::MediaChoice, 0);
            MarkModified(Id::MediaChoice);
            m_sMediaName = GetStringSelection(m_pPage, Id::MediaChoice, "");
            BuildPrintQualityList();
            FillPrintQualityChoice();
            ShowCalibrationInfo();
        } else {
            if (!HasItemText(m_pPage, Id::MediaChoice, Translate("Select Media Type")))
                InsertWithInt(m_pPage, Id::MediaChoice, Translate("Select Media Type"), kSelectMediaData, 0);
            SetSelection(m_pPage, Id::MediaChoice, 0);
            ClearChoice(m_pPage, Id::QualityChoice);
            Enable(m_pPage, Id::QualityChoice, false);
            // With the quality choice just emptied, this clears the profile path, turns the hot
            // folder off and shows the hint.
            ShowMediaProfilePath();
        }
        UpdateControlStates();
        break;
    }
    case Id::MediaChoice:
        m_sMediaName = GetSelectedInt(m_pPage, Id::MediaChoice, 0) == kSelectMediaData
            ? wxString()
            : GetStringSelection(m_pPage, Id::MediaChoice, "");
        SetLabel(m_pPage, Id::ProfilePathText, "");
        BuildPrintQualityList();
        FillPrintQualityChoice();
        ShowCalibrationInfo();
        UpdateControlStates();
        UpdateExpertControls();
        break;
    case Id::QualityChoice:
        ShowMediaProfilePath();
        UpdateControlStates();
        break;
    case Id::RevealButton: {
        // Without a selected quality the paper profile folder itself is revealed; otherwise the
        // path is replaced by the profile of that quality.
        wxString path = (m_pTicketAccess != nullptr ? m_pTicketAccess->GetTicketString(
                             kTicketKindSystem, 0, "System/Folders/PaperProfiles", "")
                                                    : wxString())
            + wxFILE_SEP_PATH;
        const int s = GetSelection(m_pPage, Id::QualityChoice, -1);
        if (s >= 0 && static_cast<size_t>(s) < m_aQualityProfiles.size())
            path = m_aQualityProfiles[s].name;
        RevealInExplorer(path);
        break;
    }
    case Id::InkingCheck:
        UpdateControlStates();
        break;
    case Id::CalibrateButton:
        StartCalibration();
        UpdateControlStates();
        break;
    case Id::NewName:
        m_sNewMediaName = GetTextValue(m_pPage, Id::NewName, "");
        UpdateControlStates();
        break;
    case Id::ChooseButton:
        ChooseIccProfile();
        UpdateControlStates();
        break;
    case Id::ConnectButton:
        ConnectProfile();
        UpdateControlStates();
        // The connected profile may add a medium, so the next fill has to rebuild the media choice
        // in the job book too.
        m_bMediaListChanged = true;
        break;
    default:
        break;
    }
    m_bBusy = false;
}

// Empties the lists and their choices, and marks only those that held something, so that restoring
// an empty page leaves the three choices unmarked.
void clPropertyQuality::RestoreDefaults()
{
    m_bBusy = true;
    if (!m_aInkTypes.empty()) {
        m_aInkTypes.Clear();
        FillInkChoice();
        MarkModified(Id::InkChoice);
    }
    if (!m_aInkMedia.empty()) {
        m_aInkMedia.Clear();
        FillMediaNameChoice();
        MarkModified(Id::MediaChoice);
    }
    if (!m_aQualities.empty()) {
        m_aQualities.Clear();
        m_aQualityProfiles.Clear();
        FillPrintQualityChoice();
        MarkModified(Id::QualityChoice);
    }
    ResetToDefault(Id::InkLimit, m_nDefaultInkLimit, GetIntValue, SetIntValue);
    for (int id : { Id::NewName, Id::IccPath }) {
        ResetToDefault(id, wxString(), GetTextValue, SetTextValue);
    }
    // With the model at 0, UpdateControlStates skips the part that enables single controls; the
    // model has to be set again before the page can be used.
    m_nPrinterModel = 0;
    UpdateControlStates();
    m_bBusy = false;
}

// ----- calibration

void clPropertyQuality::SetCalibrationAvailable(bool available)
{
    m_bCalibrationAvailable = available;
    if (m_bReload)
        ShowCalibrationInfo();
    // The availability decides both the calibrate button and the visibility of its row.
    UpdateControlStates();
}

void clPropertyQuality::ShowCalibrationText(const wxString& text, const wxColour& colour)
{
    auto* label = FindControl<wxStaticText>(m_pPage, Id::CalibrationText);
    if (label == nullptr)
        return;
    label->SetLabel(text);
    // The tooltip belongs to the previous text. ShowCalibrationInfo sets its own after calling
    // this method, and the order must stay that way.
    label->UnsetToolTip();
    label->SetForegroundColour(colour);
    // A negative width tells wxWidgets not to wrap, so only line breaks in the text itself split
    // it.
    label->Wrap(-1);
    RelayoutScrolledPage(m_pPage);
}

// Shows whether the selected medium is calibrated on this model, using the type number of the
// medium as the key into the model's own list of media.
void clPropertyQuality::ShowCalibrationInfo()
{
    if (m_cMode == PageMode::Job || !m_bCalibrationAvailable || m_pTicketAccess == nullptr)
        return;
    ComGUIManager& t = *m_pTicketAccess;
    int number = -1;
    const int s = GetSelection(m_pPage, Id::QualityChoice, -1);
    if (GetSelectedInt(m_pPage, Id::MediaChoice, 0) != kSelectMediaData && s >= 0
        && static_cast<size_t>(s) < m_aQualities.size())
        number = t.GetTicketInt(kTicketKindMediaType, m_aQualities[s].id, "Output/Prn/Media/Spec/TypeID", -1);
    if (number <= 0) {
        ShowCalibrationText("", *wxBLACK);
        return;
    }
    wxArrayInt ids;
    t.GetTicketIntArray(kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Media/Spec/TypeID", ids);
    // Type number, calibration date and type name are parallel arrays of the model. If the number
    // is third in the list, the date and name are read at index 2.
    const int index = ids.Index(number);
    if (index == wxNOT_FOUND) {
        SetLabel(m_pPage, Id::CalibrationText, Translate("Undefined medium"));
        return;
    }
    const wxString date = t.GetTicketStringUtf8At(
        kTicketKindPrinterModelInfo, m_nPrinterModel, index, "Output/Prn/Info/Media/Spec/CalibrationDate", "");
    const wxString type = t.GetTicketStringUtf8At(
        kTicketKindPrinterModelInfo, m_nPrinterModel, index, "Output/Prn/Info/Media/Spec/TypeName", "");
    wxString text;
    wxColour colour = *wxBLACK;
    if (date.empty()) {
        text = Translate("The media is not calibrated");
        if (!type.empty())
            text += ": " + type;
        colour = *wxRED;
    } else {
        text = Translate("Media calibrated") + ": " + date + ", " + type;
    }
    ShowCalibrationText(text, colour);
    SetToolTip(m_pPage, Id::CalibrationText, text, 0);
}

// Starts a calibration and then a background poll. The busy entry is set before the printer is
// contacted and removed on each failure after that; on success it stays until
// OnCalibrationFinished or the destructor removes it.
void clPropertyQuality::StartCalibration()
{
    m_nCalibrationModel = m_nPrinterModel;
    if (m_pTicketAccess == nullptr || !m_calibration.IsStopped())
        return;
    ComGUIManager& t = *m_pTicketAccess;
    m_nPortType = t.GetTicketInt(kTicketKindPrinter, m_nTicketId, "Port/Type", -1);
    m_sPortName = t.GetTicketString(kTicketKindPrinter, m_nTicketId, "Port/Name", "");
    const int s = GetSelection(m_pPage, Id::QualityChoice, -1);
    if (GetSelectedInt(m_pPage, Id::MediaChoice, 0) == kSelectMediaData)
        m_sMediaTypeNumber.clear();
    else if (s >= 0 && static_cast<size_t>(s) < m_aQualities.size())
        m_sMediaTypeNumber = wxString::Format(
            "%d", t.GetTicketInt(kTicketKindMediaType, m_aQualities[s].id, "Output/Prn/Media/Spec/TypeID", 0));
    if (!IsCalibratingModel(m_nCalibrationModel))
        return;
    t.SetTicketBool(kTicketKindSystem, 0, "System/ZOZPortBusy", true, -1, 1);
    auto clearBusy = [&] { t.RemoveTicketValue(kTicketKindSystem, 0, "System/ZOZPortBusy", -1); };
    if (m_sPortName.empty()) {
        // Code 1 is the text for a missing connection; without a port name the printer is not
        // contacted at all.
        ShowCalibrationResult(1);
        clearBusy();
        return;
    }
    // Both strings stay in local variables because the call below receives pointers into them.
    const std::string port = ToMultiByte(m_sPortName);
    const std::string media = ToMultiByte(m_sMediaTypeNumber);
    // Port type 4 equals kPortUsb, so the second argument is 1 for that kind and 0 for the others.
    // The reference filled in here is handed to the poll.
    const int result = startCalibration(port.c_str(), m_nPortType == 4 ? 1 : 0, media.c_str(), -1, &m_nCalibrationRef);
    if (result != 0) {
        ShowCalibrationResult(result);
        clearBusy();
        return;
    }
    ShowCalibrationText(Translate("Calibration in progress"), *wxBLACK);
    if (m_pPage != nullptr) {
        m_pPage->Refresh();
        // Refresh only requests a repaint; Update carries it out now, so the progress text appears
        // before the poll is started.
        m_pPage->Update();
    }
    if (!m_calibration.Start(
            { port, m_nPortType, m_nCalibrationRef }, m_pPage != nullptr ? m_pPage->GetEventHandler() : nullptr)) {
        if (m_pLogger != nullptr)
            m_pLogger->LogError("clPropertyQuality::StartCalibration(): the calibration poll could not be started\n");
        ShowCalibrationResult(-1);
        clearBusy();
    }
}

void clPropertyQuality::StopCalibration()
{
    // The busy entry is not touched here; OnCalibrationFinished or the destructor removes it.
    m_calibration.Stop();
}

// Codes 0 to 10 index the table directly, so its order must not change; 100 stands apart, and
// other codes give an empty text. Code 0 is black, while 1 to 10 and 100 are red: code 4 shows
// "Printer busy" in red.
void clPropertyQuality::ShowCalibrationResult(int code)
{
    static const char* const kTexts[] = { "Media calibrated", "No connection to printer", "Invalid parameter",
        "Element not found", "Printer busy", "Undefined medium", "Medium mismatch", "Bad size medium", "Invalid medium",
        "No medium loaded", "No connection to printer" };
    wxString text;
    if (code >= 0 && code <= 10)
        text = Translate(kTexts[code]);
    else if (code == 100)
        text = Translate("The media is not calibrated");
    ShowCalibrationText(text, code >= 1 && (code <= 10 || code == 100) ? *wxRED : *wxBLACK);
}

// The state is an index into the table of 23 texts, 0 to 22, so entries must keep their places.
// Only 19 and 20, canceled and failed, and the unknown status are red; 18 shows "Media calibrated"
// in black.
void clPropertyQuality::ShowCalibrationStatus(int state)
{
    static const char* const kTexts[] = { "Idle", "Starting", "Waiting to parse", "Parse", "Waiting to render",
        "Rendering", "Collection", "Waiting to print", "Printing", "Drying", "Waiting to scan", "Scanning",
        "Calculating", "Finishing", "Canceling", "Waiting for accounting", "Waiting for media", "On hold",
        "Media calibrated", "Canceled", "Failed", "Deleting", "Deleted" };
    wxString text;
    if (state >= 0 && state <= 22)
        text = Translate(kTexts[state]);
    else if (state == kCalibrationStatusUnknown)
        text = Translate("Status unknown");
    const bool red = state == 19 || state == 20 || state == kCalibrationStatusUnknown;
    ShowCalibrationText(text, red ? *wxRED : *wxBLACK);
}

void clPropertyQuality::OnCalibrationProgress(wxCommandEvent& event)
{
    // The event carries the state number as its integer value.
    ShowCalibrationStatus(event.GetInt());
}

void clPropertyQuality::OnCalibrationFinished(wxCommandEvent&)
{
    // Ends the busy state that StartCalibration left set. The control states follow, because the
    // calibrate button depends on the poll having stopped.
    if (m_pTicketAccess != nullptr)
        m_pTicketAccess->RemoveTicketValue(kTicketKindSystem, 0, "System/ZOZPortBusy", -1);
    UpdateControlStates();
}

// ----- profile connection

namespace {

// One function shared by all pages of this class. Being a static local, it is created on first use
// and does not depend on the order in which other globals are set up.
std::function<void(const wxString&)>& MessageSink()
{
    static std::function<void(const wxString&)> sink;
    return sink;
}

} // namespace

void clPropertyQuality::SetMessageSink(std::function<void(const wxString&)> sink)
{
    // Passing an empty function brings the message boxes back, since ShowMessage tests the sink
    // before using it.
    MessageSink() = std::move(sink);
}

void clPropertyQuality::ShowMessage(const wxString& text, long icon)
{
    // A sink receives the text only; the icon is used just for the message box.
    if (MessageSink()) {
        MessageSink()(text);
        return;
    }
    wxMessageBox(text, "QEL Palindo", wxOK | icon);
}

// Takes the path over only after the file has passed the checks. A refused file leaves both the
// member and the text field at the earlier path.
bool clPropertyQuality::AcceptIccProfile(const wxString& path)
{
    uint32_t space = 0, deviceClass = 0;
    if (GetIccProfileInfo(ToMultiByte(path).c_str(), &space, &deviceClass) != 0) {
        ShowPageMessage(m_pPage,
            Translate("The file you have selected is not an ICC profile.") + "\n"
                + Translate("Please select an ICC RGB profile."),
            Translate("Wrong file type"));
        return false;
    }
    if (deviceClass == Signature("link") || space == Signature("GRAY") || space == Signature("Lab ")) {
        ShowPageMessage(m_pPage,
            Translate("The ICC profile you have selected does not contain a CMYK colorspace.") + "\n"
                + Translate("Please select an ICC CMYK profile."),
            Translate("Wrong kind of ICC file"));
        return false;
    }
    m_sIccProfilePath = path;
    SetTextValue(m_pPage, Id::IccPath, path);
    return true;
}

void clPropertyQuality::ChooseIccProfile()
{
    wxString folder;
    if (m_pTicketAccess != nullptr) {
        const wxString install = m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/InstallFolder", "");
        // The last part of the install folder is replaced, so the profile folder lies beside it:
        // an install folder of "/opt/app" leads to a folder directly under "/opt".
        folder = install.BeforeLast(wxFILE_SEP_PATH) + wxFILE_SEP_PATH + "QEL KV Profiles";
    }
    const wxString shown = GetTextValue(m_pPage, Id::IccPath, "");
    // A profile that is already shown and exists decides the start folder instead.
    if (wxFileExists(shown))
        folder = wxPathOnly(shown);
    wxString chosen;
    if (ChooseFile(m_pPage, Translate("Select icc profile"), folder, IccProfileWildcard(), chosen))
        AcceptIccProfile(chosen);
}

// Copies the selected media profile and the ICC profile into a folder named after the new medium,
// then registers the pair there. Steps that fail end with a message; name and ICC path stay in
// place for another try and are cleared only on success.
void clPropertyQuality::ConnectProfile()
{
    m_sNewMediaName = GetTextValue(m_pPage, Id::NewName, m_sNewMediaName).Left(63);
    auto rescan = [&] {
        if (m_pServerCommands != nullptr)
            m_pServerCommands->ScanSystemFolders();
    };
    // With nothing to connect, the button merely has the system folders scanned again.
    if (m_sIccProfilePath.empty() || m_sNewMediaName.empty()) {
        rescan();
        return;
    }
    // The new media name becomes a folder name: it must not reach outside "My Profiles".
    if (!IsUsableFileName(m_sNewMediaName)) {
        ShowMessage(
            Translate("The media name cannot be used as a folder name. Please do not use / \\ or .."), wxICON_WARNING);
        return;
    }
    const int s = GetSelection(m_pPage, Id::QualityChoice, -1);
    // The path is taken from the current selection once more, so the copy made below is that of
    // the quality now shown.
    m_sMediaProfilePath
        = (s >= 0 && static_cast<size_t>(s) < m_aQualityProfiles.size()) ? m_aQualityProfiles[s].name : wxString();
    const int entry = m_aQualityProfiles.IndexOfName(m_sMediaProfilePath);
    if (entry < 0 || m_sMediaProfilePath.empty()) {
        ShowMessage(Translate("Could not connect profile"), wxICON_WARNING);
        return;
    }
    wxString source = m_sMediaProfilePath;
    source.Replace("/", wxString(wxFILE_SEP_PATH));
    const wxString folder = m_pTicketAccess != nullptr
        ? m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/Folders/PaperProfiles", "")
        : wxString();
    if (source.empty() || folder.empty()) {
        ShowMessage(Translate("Could not connect profile"), wxICON_WARNING);
        rescan();
        return;
    }
    const wxString mine = folder + wxFILE_SEP_PATH + "My Profiles";
    const wxString target = mine + wxFILE_SEP_PATH + m_sNewMediaName;
    // wxMkdir creates one level at a time here, so the parent has to exist before the media
    // folder. Mode 0700 admits the user alone.
    if (!wxDirExists(mine))
        wxMkdir(mine, 0700);
    if (!wxFileName::Exists(target))
        wxMkdir(target, 0700);
    const wxString targetProfile = target + wxFILE_SEP_PATH + wxFileName(source).GetFullName();
    const wxString targetIcc = target + wxFILE_SEP_PATH + wxFileName(m_sIccProfilePath).GetFullName();
    // A file already in the target folder is kept, not overwritten, so connecting again under the
    // same name works with the earlier copy.
    if (wxFileExists(source) && !wxFileExists(targetProfile) && !wxCopyFile(source, targetProfile, true)) {
        ShowMessage(Translate("Copy zmp file failed"), wxICON_WARNING);
        return;
    }
    if (wxFileExists(m_sIccProfilePath) && !wxFileExists(targetIcc)
        && !wxCopyFile(m_sIccProfilePath, targetIcc, true)) {
        ShowMessage(Translate("Copy profile file failed"), wxICON_WARNING);
        return;
    }
    // The copies take their sources' modes; under the work root every file is the user's alone.
    for (const wxString& copy : { targetProfile, targetIcc }) {
        if (wxFileExists(copy))
            ::chmod(copy.fn_str(), 0600);
    }
    // The program folder is taken from the first source that has one: the member, the frame
    // environment, then the folder of the running executable.
    wxString library = m_programFolder;
    FrameEnvironment* environment = m_frame.environment;
    if (library.empty() && environment != nullptr)
        library = environment->GetProgramFolder();
    if (library.empty())
        library = wxPathOnly(wxStandardPaths::Get().GetExecutablePath());
    // Runs after both copies are in place, because it is given the paths of the copies and not
    // those of the originals.
    const int result = ConnectMediaProfile(std::string(library.utf8_str()), std::string(targetProfile.utf8_str()),
        std::string(targetIcc.utf8_str()), std::string(m_sNewMediaName.utf8_str()));
    if (result != 0) {
        if (m_pLogger != nullptr)
            m_pLogger->LogError(wxString::Format(
                "clPropertyQuality::ConnectProfile(): ConnectMediaProfile() returned error %d\n", result));
        ShowMessage(Translate("Could not connect profile"), wxICON_WARNING);
        rescan();
        return;
    }
    m_sNewMediaName.clear();
    m_sIccProfilePath.clear();
    SetTextValue(m_pPage, Id::IccPath, "");
    SetTextValue(m_pPage, Id::NewName, "");
    ShowMessage(Translate("Profile successfully connected"), wxICON_INFORMATION);
    rescan();
}
