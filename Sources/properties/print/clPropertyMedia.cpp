/*
 * Edits the source, size, margins and length correction of the media a printer model offers.
 * LoadFromTicket reads the model's parallel lists, narrows them to the selected source and fills
 * the two choices; OnCommand repeats the narrowing when the user changes something, and
 * SaveToTicket writes what was marked as modified. Lengths on the page and in most members are in
 * the user's unit, while the ticket and the margins stay in millimetres. AttachPage has to run
 * before a load, because it converts the limits and defaults. m_bBusy keeps the page's own changes
 * from being handled as user input.
 */
#include "properties/print/clPropertyMedia.h"

#include "controls/clChoice.h"
#include "core/ComGUIManager.h"
#include "core/FrameTopics.h"
#include "core/Logger.h"
#include "core/Units.h"
#include "core/clTranslator.h"
#include "properties/print/PrintPageHelpers.h"

#include <wx/choice.h>

namespace {

namespace Id = MediaSizePageId;

// The positions matter: 0 is the id, 1 the name, 2 to 7 the six numbers and 8 the source. Loops
// over the numbers use p + 2, so p = 2 reaches the left margin at index 4. A new path may not be
// inserted between them without changing those loops.
const char* const kCustomPaths[] = { "Output/Prn/Media/Custom/ID", "Output/Prn/Media/Custom/Name",
    "Output/Prn/Media/Custom/Width", "Output/Prn/Media/Custom/Height", "Output/Prn/Media/Custom/LeftMargin",
    "Output/Prn/Media/Custom/TopMargin", "Output/Prn/Media/Custom/RightMargin", "Output/Prn/Media/Custom/BottomMargin",
    "Output/Prn/Media/Custom/PaperSource" };
// The order left, top, right, bottom matches the pointer arrays in ReadPrinterMargins and
// ReadPrinterMarginsById, which pair both by index.
const char* const kPrinterMarginPaths[] = { "Output/Prn/Info/Media/Margin/Left", "Output/Prn/Info/Media/Margin/Top",
    "Output/Prn/Info/Media/Margin/Right", "Output/Prn/Info/Media/Margin/Bottom" };

LengthUnit ShownUnit()
{
    return clUnits::GetInstance().GetUnit();
}

wxString NameById(const IdNamePairArray& list, int id)
{
    const int at = list.IndexOfId(id);
    return at < 0 ? wxString() : list[at].name;
}

// Returns -1 for a name the list lacks, which callers use to go on to the next list.
int IdByName(const IdNamePairArray& list, const wxString& name)
{
    const int at = list.IndexOfName(name);
    return at < 0 ? -1 : list[at].id;
}

} // namespace

clPropertyMedia::clPropertyMedia(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
    // The kind chosen here decides where source, size and margins are read and written. Custom
    // sizes and length correction are kept under the printer model instead.
    m_nTicketKind = mode == PageMode::Job ? kTicketKindJob : kTicketKindPrinter;
}

// A job inside a collection has no media values of its own on this page: they are read from and
// written to its parent.
int clPropertyMedia::ValueId() const
{
    return (m_cMode == PageMode::Job && m_bCollectionMember) ? m_nParentId : m_nTicketId;
}

double clPropertyMedia::ToShown(double mm) const
{
    return ConvertLength(mm, kUnitMillimetre, ShownUnit());
}

double clPropertyMedia::ToMm(double shown) const
{
    return ConvertLength(shown, ShownUnit(), kUnitMillimetre);
}

// Keeps the millimetres beside the converted values, so that a save can start from the exact
// length and not just from what the page shows with the unit's limited decimals.
void clPropertyMedia::SetSizeMm(double widthMm, double heightMm)
{
    m_dWidthMm = widthMm;
    m_dHeightMm = heightMm;
    m_dWidth = ToShown(widthMm);
    m_dHeight = ToShown(heightMm);
}

// The unit is asked for at the moment of the call, so shown must already be in the current unit;
// after a unit change that holds once OnUnitChanged has converted the members.
double clPropertyMedia::StoredMm(double shown, double storedMm) const
{
    return StoredLengthMm(shown, storedMm, ShownUnit(), clUnits::GetDecimals(ShownUnit()));
}

// With m_bKeepValues set, the base class load is skipped: the ticket id, the parent information
// and the enabled state are renewed, while the media values on the page stay as they are.
// m_bLoading is set meanwhile because UpdateControlStates then goes through the whole control
// range.
int clPropertyMedia::Load(int ticketId)
{
    if (!m_bKeepValues)
        return clPropertyBase::Load(ticketId);
    m_nTicketId = ticketId;
    m_bLoading = true;
    LoadParentInfo();
    UpdateControlStates();
    m_bLoading = false;
    return 0;
}

// The range is set before the value, so that the value is measured against its own limits and not
// against those the control had before. All three lengths are expected in the shown unit.
void clPropertyMedia::SetUpSpin(int id, double minimum, double maximum, double value)
{
    SetUnsignedDecimalFilter(m_pPage, id);
    SetDigits(m_pPage, id, clUnits::GetDecimals(ShownUnit()), 0);
    SetIncrement(m_pPage, id, clUnits::GetIncrement(ShownUnit()));
    SetRange(m_pPage, id, minimum, maximum);
    SetDoubleValue(m_pPage, id, value);
}

void clPropertyMedia::AttachPage(wxWindow* page)
{
    m_pPage = page;
    // Filling the controls may raise events; OnCommand drops them while this is set, so nothing is
    // marked as modified by the set-up.
    m_bBusy = true;
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::Last;
    SetLabels(page,
        {
            { Id::Heading, Translate("Media format") },
            { Id::SourceLabel, Translate("Source:") },
            { Id::FormatLabel, Translate("Format:") },
            { Id::WidthLabel, Translate("Width:") },
            { Id::HeightLabel, Translate("Height:") },
            { Id::Borderless, Translate("Borderless printing") },
        });
    SetToolTip(page, Id::AddButton, Translate("Add custom media size"), 0);
    SetToolTip(page, Id::RemoveButton, Translate("Remove custom media size"), 0);
    SetLabel(page, Id::SizeUnit, clUnits::GetInstance().GetUnitName());
    Enable(page, Id::AddButton, false);
    Enable(page, Id::RemoveButton, false);
    // The limits start in millimetres and are overwritten with the shown unit, for example 254
    // becomes 10 for inches. A second run on the same object would convert them again; later unit
    // changes go through OnUnitChanged.
    for (double* value :
        { &m_dMinWidth, &m_dMaxWidth, &m_dDefaultWidth, &m_dMinHeight, &m_dMaxHeight, &m_dDefaultHeight })
        *value = ToShown(*value);
    SetUpSpin(Id::Width, m_dMinWidth, m_dMaxWidth, m_dDefaultWidth);
    SetUpSpin(Id::Height, m_dMinHeight, m_dMaxHeight, m_dDefaultHeight);
    m_dWidth = m_dDefaultWidth;
    m_dHeight = m_dDefaultHeight;
    m_bMediaChangePending = false;
    SetLabels(page,
        {
            { Id::CorrectionHeading, Translate("Media length correction") },
            { Id::Correction, Translate("Media length correction") },
            { Id::TargetLabel, Translate("Target length:") },
            { Id::ActualLabel, Translate("Actual length:") },
        });
    SetLabel(page, Id::LengthUnit, clUnits::GetInstance().GetUnitName());
    for (double* value : { &m_dMinTargetLength, &m_dMaxTargetLength, &m_dDefaultTargetLength, &m_dMinActualLength,
             &m_dMaxActualLength, &m_dDefaultActualLength })
        *value = ToShown(*value);
    m_dTargetLength = m_dDefaultTargetLength;
    m_dActualLength = m_dDefaultActualLength;
    SetUpSpin(Id::Target, m_dMinTargetLength, m_dMaxTargetLength, m_dDefaultTargetLength);
    SetUpSpin(Id::Actual, m_dMinActualLength, m_dMaxActualLength, m_dDefaultActualLength);
    m_bBusy = false;
}

// Pairs two parallel ticket arrays by index. If one is longer, its surplus is dropped, so 5 ids
// with 4 names give 4 entries.
void clPropertyMedia::FillIdNameList(int kind, int id, const char* idPath, const char* namePath, IdNamePairArray& list)
{
    list.Clear();
    wxArrayInt ids;
    wxArrayString names;
    m_pTicketAccess->GetTicketIntArray(kind, id, idPath, ids);
    m_pTicketAccess->GetTicketStringArray(kind, id, namePath, names);
    for (size_t i = 0; i < ids.size() && i < names.size(); ++i)
        list.Add(ids[i], names[i]);
}

// Has to be repeated after custom or predefined sizes are changed in the ticket, since these
// vectors are copies. The predefined sizes come from printer ticket 1 and do not depend on the
// model.
void clPropertyMedia::ReadSizeArrays()
{
    ComGUIManager& t = *m_pTicketAccess;
    t.GetTicketDoubleVector(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Media/Size/Width", m_mediaWidths);
    t.GetTicketDoubleVector(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Media/Size/Height", m_mediaHeights);
    t.GetTicketDoubleVector(kTicketKindPrinterModel, m_nPrinterModel, "Output/Prn/Media/Custom/Width", m_customWidths);
    t.GetTicketDoubleVector(
        kTicketKindPrinterModel, m_nPrinterModel, "Output/Prn/Media/Custom/Height", m_customHeights);
    t.GetTicketDoubleVector(kTicketKindPrinter, 1, "Output/Prn/Media/Predefined/Width", m_predefinedWidths);
    t.GetTicketDoubleVector(kTicketKindPrinter, 1, "Output/Prn/Media/Predefined/Height", m_predefinedHeights);
}

bool clPropertyMedia::SupportsBorderless() const
{
    if (m_pTicketAccess == nullptr)
        return false;
    wxArrayInt options;
    m_pTicketAccess->GetTicketIntArray(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Option/ID", options);
    return options.Index(15) != wxNOT_FOUND;
}

// m_bBorderlessLists decides which lists are offered and follows the check box at once, whereas
// m_bBorderless is the setting that gets loaded and saved.
void clPropertyMedia::BuildOfferedSources()
{
    m_sources = m_bBorderlessLists ? m_borderlessTrays : m_trays;
}

void clPropertyMedia::FillSourceChoice()
{
    ClearChoice(m_pPage, Id::SourceChoice);
    // The entry shows the translated name but carries the id. The untranslated name stays in
    // m_sources, so a lookup by label needs Translate first, while a lookup by id does not.
    for (const IdNamePair& source : m_sources)
        AppendWithInt(m_pPage, Id::SourceChoice, Translate(source.name), source.id);
}

// The order of the steps counts: the trays give the sources, the sources are needed to repair the
// custom sizes and to find the stored source, and that source selects the media for the format
// choice. Returns -1 without ticket access, otherwise 0.
int clPropertyMedia::LoadFromTicket()
{
    if (m_pTicketAccess == nullptr)
        return -1;
    // From here on a job page that pointed at a workflow ticket reads and writes its values under
    // the printer kind.
    if (m_cMode == PageMode::Job && m_nTicketKind == kTicketKindWorkflow)
        m_nTicketKind = kTicketKindPrinter;
    ComGUIManager& t = *m_pTicketAccess;
    const int id = ValueId();
    // What an earlier load repaired belongs to that ticket, not to this one.
    m_bMediaChangePending = false;
    ReadSizeArrays();
    m_bBorderlessSupported = SupportsBorderless();
    // A stored borderless setting counts only if the current model supports it; otherwise the page
    // loads as if it were off.
    m_bBorderless = t.GetTicketInt(m_nTicketKind, id, "Output/Prn/Specific/NoMargin", 0) != 0 && m_bBorderlessSupported;
    m_bBorderlessLists = m_bBorderless;
    FillIdNameList(kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Tray/Value",
        "Output/Prn/Info/Tray/Name", m_trays);
    wxArrayInt borderless;
    t.GetTicketIntArray(kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Tray/Borderless", borderless);
    m_borderlessTrays.Clear();
    // The flags are parallel to the tray list, and a tray without a flag is left out. With trays
    // A, B, C and flags 1, 0 just A is offered for borderless printing.
    for (size_t i = 0; i < m_trays.size() && i < borderless.size(); ++i) {
        if (borderless[i] == 1)
            m_borderlessTrays.Add(m_trays[i]);
    }
    FillIdNameList(kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Media/ID",
        "Output/Prn/Info/Media/Name", m_printerMedia);
    FillIdNameList(
        kTicketKindPrinter, 1, "Output/Prn/Media/Predefined/ID", "Output/Prn/Media/Predefined/Name", m_predefinedSizes);
    wxArrayInt defaults;
    t.GetTicketIntArray(kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Media/DefaultID", defaults);
    m_defaultMediaIds.assign(defaults.begin(), defaults.end());
    BuildOfferedSources();
    FillSourceChoice();
    // ReadCustomSizes spreads sizes over the offered sources, so BuildOfferedSources must have
    // run.
    ReadCustomSizes();
    m_customSizes.Clear();
    // At this point the list holds the sizes of all sources, so that the stored id can be turned
    // into a name below. FillFormatChoice later narrows it to the selected source.
    for (const StoredCustomSize& custom : m_customStore)
        m_customSizes.Add(custom.size.id, custom.size.name);
    m_nMediaSource = t.GetTicketInt(m_nTicketKind, id, "Output/Prn/Specific/MediaSource", 0);
    m_nMediaSizeId = t.GetTicketInt(m_nTicketKind, id, "Output/Prn/Media/Size/ID", 0);
    m_strMediaSource = NameById(m_sources, m_nMediaSource);
    // The stored source is not offered, for instance after a change of model. The first one takes
    // its place, and the pending flag makes the next save write it although the user touched
    // nothing.
    if (m_strMediaSource.empty() && !m_sources.empty()) {
        m_strMediaSource = m_sources[0].name;
        m_nMediaSource = m_sources[0].id;
        m_bMediaChangePending = true;
    }
    BuildSourceMediaLists();
    // The same id is tried in the printer's list, then the predefined sizes, then the custom ones.
    // The name stays empty if none has it, and FillFormatChoice deals with that.
    m_strMediaSize = NameById(m_printerMedia, m_nMediaSizeId);
    if (m_strMediaSize.empty())
        m_strMediaSize = NameById(m_predefinedSizes, m_nMediaSizeId);
    if (m_strMediaSize.empty())
        m_strMediaSize = NameById(m_customSizes, m_nMediaSizeId);
    FillFormatChoice();
    const double target
        = t.GetTicketDoubleAt(kTicketKindPrinterModel, m_nPrinterModel, 0, "Output/Prn/Media/PaperLengthTarget", 0);
    m_dTargetLength = target > 0 ? ToShown(target) : m_dDefaultTargetLength;
    const double feed
        = t.GetTicketDoubleAt(kTicketKindPrinterModel, m_nPrinterModel, 0, "Output/Prn/Media/Spec/FeedAdjust", 0);
    m_bLengthCorrection = feed != 0;
    // The ticket stores no actual length, just the ratio of target to actual. A target of 1000
    // with a ratio of 1.25 gives back 1000 / 1.25 = 800. A ratio of 0 means that no correction is
    // stored.
    m_dActualLength = feed != 0 ? m_dTargetLength / feed : m_dDefaultActualLength;
    return 0;
}

// Narrows the printer's media to those usable with the selected source, once with margins and once
// borderless. Call it after m_sources or m_strMediaSource changes and before FillFormatChoice,
// which shows one of the two results.
void clPropertyMedia::BuildSourceMediaLists()
{
    wxArrayInt useTray, borderless;
    m_pTicketAccess->GetTicketIntArray(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Media/UseTray", useTray);
    m_pTicketAccess->GetTicketIntArray(
        kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Media/Borderless", borderless);
    int source = IdByName(m_sources, m_strMediaSource);
    if (source == -1 && !m_sources.empty())
        source = m_sources[0].id;
    const SourceMediaPositions found = FindSourceMedia(std::vector<int>(useTray.begin(), useTray.end()),
        std::vector<int>(borderless.begin(), borderless.end()), static_cast<int>(m_printerMedia.size()), source);
    m_sourceMedia.Clear();
    m_sourceBorderlessMedia.Clear();
    // The positions run parallel to the two lists filled below: entry n of a list lies at
    // positions[n] of the printer's full arrays. LoadSizeAndMargins depends on that, so list and
    // positions must be changed together.
    m_sourceMediaPositions = found.withMargins;
    m_borderlessMediaPositions = found.borderless;
    for (int position : found.withMargins)
        m_sourceMedia.Add(m_printerMedia[position]);
    for (int position : found.borderless)
        m_sourceBorderlessMedia.Add(m_printerMedia[position]);
}

// Rebuilds m_customStore from nine parallel lists. If the source list does not match the id list
// in length, it tries to expand the entries per source; this happens in memory at first, and
// WritePendingCustomSizes puts the result into the ticket later.
void clPropertyMedia::ReadCustomSizes()
{
    m_customStore.clear();
    m_bCustomRepairPending = false;
    m_bCustomRepairToApply = false;
    ComGUIManager& t = *m_pTicketAccess;
    const int model = m_nPrinterModel;
    wxArrayInt ids, sources;
    wxArrayString names;
    t.GetTicketIntArray(kTicketKindPrinterModel, model, kCustomPaths[0], ids);
    t.GetTicketStringArray(kTicketKindPrinterModel, model, kCustomPaths[1], names);
    t.GetTicketIntArray(kTicketKindPrinterModel, model, kCustomPaths[8], sources);
    std::vector<double> values[6];
    for (int i = 0; i < 6; ++i)
        t.GetTicketDoubleVector(kTicketKindPrinterModel, model, kCustomPaths[i + 2], values[i]);
    // A list that is too short yields 0 for the missing numbers instead of being read past its
    // end.
    auto valueAt = [&values](int list, size_t k) { return k < values[list].size() ? values[list][k] : 0.0; };
    for (size_t k = 0; k < ids.size() && k < names.size(); ++k) {
        StoredCustomSize custom;
        custom.size.id = ids[k];
        custom.size.name = names[k];
        custom.hasSource = k < sources.size();
        custom.size.source = custom.hasSource ? sources[k] : 0;
        custom.size.width = valueAt(0, k);
        custom.size.height = valueAt(1, k);
        custom.size.left = valueAt(2, k);
        custom.size.top = valueAt(3, k);
        custom.size.right = valueAt(4, k);
        custom.size.bottom = valueAt(5, k);
        m_customStore.push_back(custom);
    }
    // Equal counts mean that each id has its source, so the store is complete as read.
    if (ids.size() == sources.size())
        return;
    // Expansion needs all six number lists to match the names. If one differs, the entries cannot
    // be paired reliably and stay as they were read.
    for (const auto& list : values) {
        if (list.size() != names.size())
            return;
    }
    std::vector<CustomMediaSize> stored;
    for (const StoredCustomSize& custom : m_customStore)
        stored.push_back(custom.size);
    std::vector<int> shown;
    for (const IdNamePair& source : m_sources)
        shown.push_back(source.id);
    std::vector<CustomMediaSize> expanded;
    // The store is shorter than the names when ids are missing. In that case, or if the helper
    // declines, the stored form is kept and no repair is scheduled.
    if (stored.size() != names.size() || !::ExpandCustomSizesPerSource(stored, sources.size(), shown, expanded)) {
        if (shown.empty() && sources.size() != names.size() && m_pLogger != nullptr)
            m_pLogger->LogInfo("clPropertyMedia::ReadCustomSizes(): the printer reports no tray; the custom sizes are "
                               "kept as stored\n");
        return;
    }
    m_customStore.clear();
    for (const CustomMediaSize& size : expanded)
        m_customStore.push_back({ size, true });
    // Two flags, because the two follow-ups happen at different times: one asks for the ticket to
    // be rewritten, the other for FillCustomSizeList to find the selected size under its new id.
    m_bCustomRepairPending = true;
    m_bCustomRepairToApply = true;
}

// Replaces the nine stored lists with m_customStore if a repair is waiting. Saving, adding and
// removing call this first, so that they work on lists of equal length; otherwise an index taken
// from the ids would not fit the sources.
void clPropertyMedia::WritePendingCustomSizes()
{
    if (!m_bCustomRepairPending || m_pTicketAccess == nullptr)
        return;
    m_bCustomRepairPending = false;
    ComGUIManager& t = *m_pTicketAccess;
    const int model = m_nPrinterModel;
    // Every stored entry goes, the source list included (it may be shorter than the others).
    for (const char* path : kCustomPaths) {
        // A removal that fails ends the loop for this path; without the break the count would stay
        // above 0 and the loop would not end.
        while (t.GetTicketArrayCount(kTicketKindPrinterModel, model, path) > 0) {
            if (!t.RemoveTicketValue(kTicketKindPrinterModel, model, path, -1))
                break;
        }
    }
    for (size_t i = 0; i < m_customStore.size(); ++i) {
        const CustomMediaSize& s = m_customStore[i].size;
        const int index = static_cast<int>(i);
        t.SetTicketInt(kTicketKindPrinterModel, model, kCustomPaths[0], s.id, index, 1);
        t.SetTicketString(kTicketKindPrinterModel, model, kCustomPaths[1], s.name, index, 1);
        const double numbers[] = { s.width, s.height, s.left, s.top, s.right, s.bottom };
        for (int p = 0; p < 6; ++p)
            t.SetTicketDouble(kTicketKindPrinterModel, model, kCustomPaths[p + 2], numbers[p], index, 1);
        t.SetTicketInt(kTicketKindPrinterModel, model, kCustomPaths[8], s.source, index, 1);
    }
}

// The pointer leads into m_customStore and becomes invalid as soon as ReadCustomSizes rebuilds the
// store. Returns null for an unknown id.
const CustomMediaSize* clPropertyMedia::FindCustomSize(int id) const
{
    for (const StoredCustomSize& custom : m_customStore) {
        if (custom.size.id == id)
            return &custom.size;
    }
    return nullptr;
}

// Shows the custom sizes stored for the current source. An entry without a stored source is left
// out, even though m_customStore still holds it.
void clPropertyMedia::FillCustomSizeList()
{
    m_customSizes.Clear();
    for (const StoredCustomSize& custom : m_customStore) {
        if (custom.hasSource && custom.size.source == m_nMediaSource)
            m_customSizes.Add(custom.size.id, custom.size.name);
    }
    if (!m_bCustomRepairToApply)
        return;
    // The repaired sizes have new ids: the size shown is found again by its name, and saved with the repair.
    m_bCustomRepairToApply = false;
    m_nMediaSizeId = IdByName(m_printerMedia, m_strMediaSize);
    if (m_nMediaSizeId == -1)
        m_nMediaSizeId = IdByName(m_predefinedSizes, m_strMediaSize);
    if (m_nMediaSizeId == -1)
        m_nMediaSizeId = IdByName(m_customSizes, m_strMediaSize);
    m_bMediaChangePending = true;
}

// Rebuilds the format choice from the lists of the current source, settles which size is selected
// and loads its lengths and margins. It may change m_nMediaSizeId and m_strMediaSize, so callers
// set the wanted id beforehand and read the result afterwards.
void clPropertyMedia::FillFormatChoice()
{
    const IdNamePairArray& local = m_bBorderlessLists ? m_sourceBorderlessMedia : m_sourceMedia;
    auto* choice = m_pPage != nullptr ? dynamic_cast<wxChoice*>(m_pPage->FindWindow(Id::FormatChoice)) : nullptr;
    if (choice != nullptr) {
        choice->Clear();
        auto* owner = dynamic_cast<clChoice*>(choice);
        auto append = [&](const IdNamePair& pair, bool separator) {
            if (owner != nullptr)
                owner->AppendWithClientData(pair.name, propertygroup::Data(pair.id), false, separator);
            else
                choice->Append(pair.name, propertygroup::Data(pair.id));
        };
        // The source's own media come first and in list order. SelectSizeByDimensions relies on
        // this when it uses a list index as the row.
        for (const IdNamePair& pair : local)
            append(pair, false);
        for (const IdNamePair& pair : m_predefinedSizes)
            append(pair, false);
        // Custom sizes are not offered while the borderless lists are shown.
        if (!m_bBorderlessLists) {
            FillCustomSizeList();
            bool first = true;
            // The first custom size asks for a separator, which sets the group apart from the
            // sizes above it.
            for (const IdNamePair& pair : m_customSizes) {
                append(pair, first);
                first = false;
            }
        }
        wxString name;
        // The id range tells which list a size belongs to. The higher bound is tested first,
        // because a predefined id would also pass the test for custom ids.
        if (m_nMediaSizeId >= kMediaSizeFirstPredefined)
            name = NameById(m_predefinedSizes, m_nMediaSizeId);
        else if (m_nMediaSizeId >= kMediaSizeFirstCustom && !m_bBorderlessLists)
            name = NameById(m_customSizes, m_nMediaSizeId);
        else
            name = NameById(local, m_nMediaSizeId);
        if (name.empty()) {
            // The job uses a size that this printer does not list. It becomes the free entry with
            // an empty name, so that LoadSizeAndMargins takes the lengths from the job itself and
            // MembersToControls then looks for a match by dimensions.
            if (m_cMode == PageMode::Job && m_bLoading && m_nMediaSizeId >= kMediaSizeFirstCustom) {
                m_nMediaSizeId = kMediaSizeCustomEntry;
            } else {
                // Any other unlisted size is replaced. The first medium of the source is the
                // fallback, and a default medium found in the list overrides it; the pending flag
                // gets the replacement saved. With no source or an empty list the name stays
                // empty.
                m_bMediaChangePending = true;
                const int k = m_sources.IndexOfName(m_strMediaSource);
                if (k >= 0 && !local.empty()) {
                    name = local[0].name;
                    m_nMediaSizeId = local[0].id;
                    for (const IdNamePair& pair : local) {
                        if (static_cast<size_t>(k) < m_defaultMediaIds.size() && pair.id == m_defaultMediaIds[k]) {
                            name = pair.name;
                            m_nMediaSizeId = pair.id;
                        }
                    }
                }
            }
        }
        m_strMediaSize = name;
        SelectString(m_pPage, Id::FormatChoice, name);
        LoadSizeAndMargins(m_nMediaSizeId);
    }
    if (m_bControlsEnabled && !m_bCollectionMember) {
        Enable(m_pPage, Id::SourceChoice, !m_sources.empty());
        for (int id : { Id::FormatChoice, Id::Width, Id::Height })
            Enable(m_pPage, id, !local.empty());
    }
}

// Looks for wantedId in an id array and reads the number at the same index of a parallel array. An
// id of -1 marks the end, and an id that is not found gives 0, which the caller cannot tell from a
// stored 0. With duplicate ids the first one counts.
double clPropertyMedia::GetValueOfId(int kind, int id, const char* idPath, const char* valuePath, int wantedId)
{
    for (int i = 0;; ++i) {
        const int listed = m_pTicketAccess->GetTicketIntAt(kind, id, i, idPath, -1);
        if (listed == -1)
            return 0;
        if (listed == wantedId)
            return m_pTicketAccess->GetTicketDoubleAt(kind, id, i, valuePath, 0);
    }
}

// The position counts in the printer's full media list, not in the list narrowed to the source.
void clPropertyMedia::ReadPrinterMargins(int position)
{
    double* margins[] = { &m_dMarginLeft, &m_dMarginTop, &m_dMarginRight, &m_dMarginBottom };
    for (int i = 0; i < 4; ++i)
        *margins[i] = m_pTicketAccess->GetTicketDoubleAt(
            kTicketKindPrinterModelInfo, m_nPrinterModel, position, kPrinterMarginPaths[i], 0);
}

// For a medium whose position is not known. It searches the ids again for each of the four
// margins, and an unknown id sets them all to 0.
void clPropertyMedia::ReadPrinterMarginsById(int mediaId)
{
    double* margins[] = { &m_dMarginLeft, &m_dMarginTop, &m_dMarginRight, &m_dMarginBottom };
    for (int i = 0; i < 4; ++i)
        *margins[i] = GetValueOfId(
            kTicketKindPrinterModelInfo, m_nPrinterModel, "Output/Prn/Info/Media/ID", kPrinterMarginPaths[i], mediaId);
}

// Fills width, height and the four margins for a size id, from a different place for each id
// range, and resets the add and remove buttons to suit. The controls for width and height are not
// touched; PutSize or MembersToControls does that.
void clPropertyMedia::LoadSizeAndMargins(int sizeId)
{
    if (m_pTicketAccess == nullptr)
        return;
    ComGUIManager& t = *m_pTicketAccess;
    if (m_cMode == PageMode::Job && m_bLoading && m_nMediaSizeId == kMediaSizeCustomEntry) {
        // The job holds millimetres; the page shows the user's unit.
        SetSizeMm(t.GetTicketDouble(m_nTicketKind, ValueId(), "Output/Prn/Media/Size/Width", 0),
            t.GetTicketDouble(m_nTicketKind, ValueId(), "Output/Prn/Media/Size/Height", 0));
        return;
    }
    if (sizeId >= kMediaSizeFirstPredefined) {
        SetSizeMm(GetValueOfId(kTicketKindPrinter, 1, "Output/Prn/Media/Predefined/ID",
                      "Output/Prn/Media/Predefined/Width", sizeId),
            GetValueOfId(
                kTicketKindPrinter, 1, "Output/Prn/Media/Predefined/ID", "Output/Prn/Media/Predefined/Height", sizeId));
        // Predefined sizes have no margins of their own here. They borrow those of the source's
        // first borderless medium, or of the first default medium of the printer. If there is
        // none, the margins of the previous size remain.
        if (m_bBorderlessLists && !m_borderlessMediaPositions.empty())
            ReadPrinterMargins(m_borderlessMediaPositions.front());
        else if (!m_bBorderlessLists && !m_defaultMediaIds.empty())
            ReadPrinterMarginsById(m_defaultMediaIds.front());
        Enable(m_pPage, Id::AddButton, false);
        Enable(m_pPage, Id::RemoveButton, false);
        return;
    }
    if (sizeId >= kMediaSizeFirstCustom) {
        const CustomMediaSize* custom = FindCustomSize(sizeId);
        const CustomMediaSize none;
        // An id that is no longer stored falls back to a default-constructed size instead of a
        // null pointer.
        const CustomMediaSize& size = custom ? *custom : none;
        SetSizeMm(size.width, size.height);
        m_dMarginLeft = size.left;
        m_dMarginTop = size.top;
        m_dMarginRight = size.right;
        m_dMarginBottom = size.bottom;
        Enable(m_pPage, Id::AddButton, false);
        Enable(m_pPage, Id::RemoveButton, m_bControlsEnabled);
        return;
    }
    const IdNamePairArray& list = m_bBorderlessLists ? m_sourceBorderlessMedia : m_sourceMedia;
    const std::vector<int>& positions = m_bBorderlessLists ? m_borderlessMediaPositions : m_sourceMediaPositions;
    // The index in the narrowed list is turned into one for the printer's arrays. With positions 2
    // and 5, the second entry has at = 1 and is read at position 5.
    const int at = list.IndexOfId(sizeId);
    if (m_bBorderlessLists && at >= 0) {
        const int position = positions[at];
        SetSizeMm(t.GetTicketDoubleAt(
                      kTicketKindPrinterModelInfo, m_nPrinterModel, position, "Output/Prn/Info/Media/Size/Width", 0),
            t.GetTicketDoubleAt(
                kTicketKindPrinterModelInfo, m_nPrinterModel, position, "Output/Prn/Info/Media/Size/Height", 0));
        ReadPrinterMargins(position);
    } else {
        const char* idPath = "Output/Prn/Info/Media/ID";
        SetSizeMm(GetValueOfId(
                      kTicketKindPrinterModelInfo, m_nPrinterModel, idPath, "Output/Prn/Info/Media/Size/Width", sizeId),
            GetValueOfId(
                kTicketKindPrinterModelInfo, m_nPrinterModel, idPath, "Output/Prn/Info/Media/Size/Height", sizeId));
        // The size is not among the media of this source, so there is no position and the margins
        // have to be found by id.
        if (at < 0)
            ReadPrinterMarginsById(sizeId);
        else
            ReadPrinterMargins(positions[at]);
    }
    Enable(m_pPage, Id::AddButton, false);
    Enable(m_pPage, Id::RemoveButton, false);
}

// Puts the members on the page and tells the other pages the size in millimetres. The busy flag
// spans the whole method, so that none of these changes counts as an edit.
void clPropertyMedia::MembersToControls()
{
    m_bBusy = true;
    SetSelection(m_pPage, Id::SourceChoice, FindIntClientData(m_pPage, Id::SourceChoice, m_nMediaSource));
    // An empty name with the free entry comes from a job whose size is in no list. The dimensions
    // may still fit a known size, and then that one is selected.
    if (!m_strMediaSize.empty())
        SelectString(m_pPage, Id::FormatChoice, m_strMediaSize);
    else if (m_cMode == PageMode::Job && m_bLoading && m_nMediaSizeId == kMediaSizeCustomEntry)
        SelectSizeByDimensions();
    SetDoubleValue(m_pPage, Id::Width, m_dWidth);
    SetDoubleValue(m_pPage, Id::Height, m_dHeight);
    SetCheck(m_pPage, Id::Borderless, m_bBorderless);
    if (PageCrossTalk* pages = m_frame.pages)
        pages->SendPageMail(PageMail::PrefsMediaSizeChanged,
            MediaSizeNote(ToMm(m_dWidth), ToMm(m_dHeight), m_dMarginLeft, m_dMarginTop, m_dMarginRight, m_dMarginBottom,
                m_bReload));
    SetCheck(m_pPage, Id::Correction, m_bLengthCorrection);
    SetDoubleValue(m_pPage, Id::Target, m_dTargetLength);
    SetDoubleValue(m_pPage, Id::Actual, m_dActualLength);
    m_bBusy = false;
}

void clPropertyMedia::ControlsToMembers()
{
    m_nMediaSource = GetSelectedInt(m_pPage, Id::SourceChoice, m_nMediaSource);
    m_strMediaSource = NameById(m_sources, m_nMediaSource);
    // The free entry is just a placeholder without a name in the lists. It is stored as a custom
    // size before the selection is read, so that the name taken next can be the one of the new
    // size.
    if (GetSelectedInt(m_pPage, Id::FormatChoice, 0) == kMediaSizeCustomEntry)
        AddCustomMediaSize();
    m_strMediaSize = GetStringSelection(m_pPage, Id::FormatChoice, m_strMediaSize);
    m_dWidth = GetDoubleValue(m_pPage, Id::Width, 0);
    m_dHeight = GetDoubleValue(m_pPage, Id::Height, 0);
    m_bBorderless = GetCheck(m_pPage, Id::Borderless, m_bBorderless);
    m_bLengthCorrection = GetCheck(m_pPage, Id::Correction, m_bLengthCorrection);
    m_dTargetLength = GetDoubleValue(m_pPage, Id::Target, m_dTargetLength);
    m_dActualLength = GetDoubleValue(m_pPage, Id::Actual, m_dActualLength);
}

// Writes just the groups whose controls were modified or that a load had to correct. Returns -1
// without ticket access, and 0 both after saving and for a ticket that cannot be written.
int clPropertyMedia::SaveToTicket()
{
    if (m_pTicketAccess == nullptr)
        return -1;
    if (!IsTicketWritable())
        return 0;
    WritePendingCustomSizes();
    ComGUIManager& t = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = ValueId();
    if (IsModified(Id::SourceChoice) || m_bMediaChangePending) {
        m_nMediaSource = IdByName(m_sources, m_strMediaSource);
        t.SetTicketInt(kind, id, "Output/Prn/Specific/MediaSource", m_nMediaSource, -1, 1);
        t.SetTicketString(kind, id, "Output/Prn/Specific/MediaSourceName", m_strMediaSource, -1, 1);
    }
    if (IsModified(Id::FormatChoice) || m_bMediaChangePending) {
        // The id is derived from the name again, in the order printer, predefined, custom. If two
        // lists share a name, the earlier list wins.
        m_nMediaSizeId = IdByName(m_printerMedia, m_strMediaSize);
        if (m_nMediaSizeId == -1)
            m_nMediaSizeId = IdByName(m_predefinedSizes, m_strMediaSize);
        if (m_nMediaSizeId == -1)
            m_nMediaSizeId = IdByName(m_customSizes, m_strMediaSize);
        t.SetTicketInt(kind, id, "Output/Prn/Media/Size/ID", m_nMediaSizeId, -1, 1);
        t.SetTicketString(kind, id, "Output/Prn/Media/Size/Name", m_strMediaSize, -1, 1);
        // Loads the lengths and margins that belong to the id just found, since the next block
        // writes them.
        LoadSizeAndMargins(m_nMediaSizeId);
    }
    if (IsModified(Id::FormatChoice) || IsModified(Id::Width) || IsModified(Id::Height) || m_bMediaChangePending
        || IsModified(Id::Borderless)) {
        // An id of -1 means that no list has the name. The ticket then gets 297 by 420 mm without
        // margins, so that it still holds a usable size.
        const bool known = m_nMediaSizeId >= 0;
        t.SetTicketDouble(
            kind, id, "Output/Prn/Media/Size/Width", known ? StoredMm(m_dWidth, m_dWidthMm) : 297.0, -1, 1);
        t.SetTicketDouble(
            kind, id, "Output/Prn/Media/Size/Height", known ? StoredMm(m_dHeight, m_dHeightMm) : 420.0, -1, 1);
        t.SetTicketDouble(kind, id, "Output/Prn/Media/Margin/Left", known ? m_dMarginLeft : 0.0, -1, 1);
        t.SetTicketDouble(kind, id, "Output/Prn/Media/Margin/Top", known ? m_dMarginTop : 0.0, -1, 1);
        t.SetTicketDouble(kind, id, "Output/Prn/Media/Margin/Right", known ? m_dMarginRight : 0.0, -1, 1);
        t.SetTicketDouble(kind, id, "Output/Prn/Media/Margin/Bottom", known ? m_dMarginBottom : 0.0, -1, 1);
    }
    if (IsModified(Id::Borderless))
        t.SetTicketInt(kind, id, "Output/Prn/Specific/NoMargin", m_bBorderless ? 1 : 0, -1, 1);
    const bool correctionChanged = IsModified(Id::Correction) || IsModified(Id::Target) || IsModified(Id::Actual);
    // Switching the correction off removes the values instead of writing a neutral ratio, because
    // the load takes a missing ratio as no correction.
    if (!m_bLengthCorrection && IsModified(Id::Correction)) {
        t.RemoveTicketValue(kTicketKindPrinterModel, m_nPrinterModel, "Output/Prn/Media/PaperLengthTarget", 0);
        t.RemoveTicketValue(kTicketKindPrinterModel, m_nPrinterModel, "Output/Prn/Media/Spec/FeedAdjust", 0);
        t.RemoveTicketValue(kTicketKindPrinter, 1, "Output/Prn/Media/Spec/FeedAdjust", -1);
    } else if (m_bLengthCorrection && correctionChanged) {
        t.SetTicketDouble(kTicketKindPrinterModel, m_nPrinterModel, "Output/Prn/Media/PaperLengthTarget",
            ToMm(m_dTargetLength), 0, 1);
        // The ratio needs no conversion, as both lengths are in the same unit: 1000 / 800 gives
        // 1.25. An actual length of 0 gives 1.0 and avoids the division. The result goes to the
        // model and to printer ticket 1, so both have to be kept equal.
        const double feed = m_dActualLength != 0 ? m_dTargetLength / m_dActualLength : 1.0;
        t.SetTicketDouble(kTicketKindPrinterModel, m_nPrinterModel, "Output/Prn/Media/Spec/FeedAdjust", feed, 0, 1);
        t.SetTicketDouble(kTicketKindPrinter, 1, "Output/Prn/Media/Spec/FeedAdjust", feed, -1, 1);
    }
    // This happens on each save of a job page that gets this far, even if no control was modified.
    // For a member of a collection the id is that of the parent.
    if (m_cMode == PageMode::Job)
        t.ClearJobRipped(id);
    m_bMediaChangePending = false;
    // A request for one save: the flag is cleared once the left and top margins are copied.
    if (m_bCopyMarginsToLayout) {
        t.SetTicketDouble(kTicketKindWorkflow, id, "Edit/HorizontalMargin", m_dMarginLeft, -1, 0);
        t.SetTicketDouble(kTicketKindWorkflow, id, "Edit/VerticalMargin", m_dMarginTop, -1, 0);
        m_bCopyMarginsToLayout = false;
    }
    return 0;
}

// Sets the whole range while loading and then refines single controls, so the general pass has to
// come first. It reads the current selection from the page, which must be filled before.
void clPropertyMedia::UpdateControlStates()
{
    if (!m_bControlsEnabled)
        return;
    // Members of a collection show the values of their parent and cannot edit them, and without a
    // printer model there is nothing to choose from.
    const bool active = !(m_cMode == PageMode::Job && m_bCollectionMember) && m_nPrinterModel > 0;
    if (m_bLoading) {
        // Relies on the control ids being consecutive from First to Last. A collection member's
        // controls are disabled with their contents kept, so that the parent's values stay
        // visible.
        for (int id = Id::First; id <= Id::Last; ++id) {
            if (m_bCollectionMember)
                Enable(m_pPage, id, active);
            else
                EnableAndClear(m_pPage, id, active);
        }
    }
    if (!active)
        return;
    const int sizeId = GetSelectedInt(m_pPage, Id::FormatChoice, m_nMediaSizeId);
    Enable(m_pPage, Id::AddButton, sizeId == kMediaSizeCustomEntry);
    Enable(m_pPage, Id::RemoveButton,
        sizeId == kMediaSizeCustomEntry || (sizeId >= kMediaSizeFirstCustom && sizeId < kMediaSizeFirstPredefined));
    // Width and height can be typed for custom sizes and a free size only.
    const bool typed
        = sizeId == kMediaSizeCustomEntry || (sizeId >= kMediaSizeFirstCustom && sizeId < kMediaSizeFirstPredefined);
    Enable(m_pPage, Id::Width, typed && !m_bBorderlessLists && !m_sources.empty());
    Enable(m_pPage, Id::Height, typed && !m_bBorderlessLists && !m_sources.empty());
    if (m_sources.empty()) {
        for (int id : { Id::Width, Id::Height })
            EnableAndClear(m_pPage, id, false);
    }
    Enable(m_pPage, Id::Borderless, m_bBorderlessSupported && !m_sources.empty());
    // The length correction belongs to the printer model, so it can be changed in the preferences
    // but not for a single job.
    Enable(m_pPage, Id::Correction, m_cMode == PageMode::Preferences);
    const bool correction = m_cMode == PageMode::Preferences && GetCheck(m_pPage, Id::Correction, false);
    for (int id : { Id::TargetLabel, Id::Target, Id::ActualLabel, Id::Actual, Id::LengthUnit })
        Enable(m_pPage, id, correction);
}

// Converts limits, defaults and values from the previous unit to the current one. It has to run
// once for each change of unit, because the limits are converted in place.
void clPropertyMedia::OnUnitChanged()
{
    m_bBusy = true;
    const LengthUnit previous = clUnits::GetInstance().GetPreviousUnit();
    const LengthUnit current = ShownUnit();
    auto convert = [&](double value) { return ConvertLength(value, previous, current); };
    SetLabel(m_pPage, Id::SizeUnit, clUnits::GetInstance().GetUnitName());
    SetLabel(m_pPage, Id::LengthUnit, clUnits::GetInstance().GetUnitName());
    struct Field {
        int id;
        double* value;
        double* minimum;
        double* maximum;
        double* defaultValue;
    } fields[] = { { Id::Width, &m_dWidth, &m_dMinWidth, &m_dMaxWidth, &m_dDefaultWidth },
        { Id::Height, &m_dHeight, &m_dMinHeight, &m_dMaxHeight, &m_dDefaultHeight },
        { Id::Target, &m_dTargetLength, &m_dMinTargetLength, &m_dMaxTargetLength, &m_dDefaultTargetLength },
        { Id::Actual, &m_dActualLength, &m_dMinActualLength, &m_dMaxActualLength, &m_dDefaultActualLength } };
    for (Field& f : fields) {
        *f.minimum = convert(*f.minimum);
        *f.maximum = convert(*f.maximum);
        *f.defaultValue = convert(*f.defaultValue);
        *f.value = convert(GetDoubleValue(m_pPage, f.id, 0));
        // Noted before the range is changed: a field that was left blank stays blank instead of
        // showing a number.
        const bool empty = GetTextValue(m_pPage, f.id, "x").empty();
        SetDigits(m_pPage, f.id, clUnits::GetDecimals(current), 0);
        SetIncrement(m_pPage, f.id, clUnits::GetIncrement(current));
        // The new range must be in place before the new value. Going from inches to millimetres,
        // 10 becomes 254, which a maximum of 44 inches would not let through.
        SetRange(m_pPage, f.id, *f.minimum, *f.maximum);
        if (!empty)
            SetDoubleValue(m_pPage, f.id, *f.value);
    }
    m_bBusy = false;
}

bool clPropertyMedia::IsRollMedia() const
{
    // The leading colons reach the free function; without them the member of the same name would
    // hide it. It judges by the source id and the height in millimetres.
    return ::IsRollMedia(IdByName(m_sources, m_strMediaSource), ToMm(m_dHeight));
}

void clPropertyMedia::MarkSizeControlsModified()
{
    for (int id : { Id::SourceChoice, Id::FormatChoice, Id::Width, Id::Height, Id::Borderless })
        MarkModified(id);
}

void clPropertyMedia::PutSize()
{
    SetDoubleValue(m_pPage, Id::Width, m_dWidth);
    SetDoubleValue(m_pPage, Id::Height, m_dHeight);
}

// A job page informs its listener, which gets the control, the page and the margins. Otherwise the
// size goes to the other pages as mail, in millimetres. The members must be up to date before the
// call.
void clPropertyMedia::ReportMedia(int controlId)
{
    if (m_cMode == PageMode::Job) {
        m_nMediaSource = GetSelectedInt(m_pPage, Id::SourceChoice, m_nMediaSource);
        m_strMediaSource = NameById(m_sources, m_nMediaSource);
        if (m_pMediaSizeListener != nullptr)
            m_pMediaSizeListener->OnMediaSizeChanged(controlId, m_pPage, IsRollMedia() ? 1 : 0, m_dMarginLeft,
                m_dMarginTop, m_dMarginRight, m_dMarginBottom);
        return;
    }
    if (PageCrossTalk* pages = m_frame.pages)
        pages->SendPageMail(PageMail::PrefsMediaSizeChanged,
            MediaSizeNote(
                ToMm(m_dWidth), ToMm(m_dHeight), m_dMarginLeft, m_dMarginTop, m_dMarginRight, m_dMarginBottom, true));
}

// Handles a user's change in the order members, controls, enabled state, report. The busy flag
// stops the events these steps may raise, and as it is cleared at the very end, a return from
// within the switch would leave the page deaf.
void clPropertyMedia::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    MarkModified(event.GetId());
    m_bBusy = true;
    const int id = event.GetId();
    if (id == Id::Borderless) {
        m_bBorderlessLists = GetCheck(m_pPage, Id::Borderless, false);
        BuildOfferedSources();
        FillSourceChoice();
        // The labels are translated, so the name must be too. If the previous source is not
        // offered with the new borderless setting, the source counts as changed and is saved as
        // well.
        if (SelectString(m_pPage, Id::SourceChoice, Translate(m_strMediaSource)) == wxNOT_FOUND)
            MarkModified(Id::SourceChoice);
    }
    switch (id) {
    case Id::Borderless:
    case Id::SourceChoice:
        // A change of the borderless setting continues here, since it can change the source and
        // with it the media, just like a direct choice of the source.
        m_nMediaSource = GetSelectedInt(m_pPage, Id::SourceChoice, m_nMediaSource);
        m_strMediaSource = NameById(m_sources, m_nMediaSource);
        BuildSourceMediaLists();
        FillFormatChoice();
        // FillFormatChoice may have replaced a size that the new source does not offer, so the id
        // is taken from the choice again.
        m_nMediaSizeId = GetSelectedInt(m_pPage, Id::FormatChoice, m_nMediaSizeId);
        LoadSizeAndMargins(m_nMediaSizeId);
        if (PageCrossTalk* pages = m_frame.pages)
            pages->SendPageMail(
                PageMail::RollMediaChanged, RollMediaNote(m_cMode == PageMode::Job, IsRollMedia(), false));
        PutSize();
        // Another source can mean another size or other margins. Marking the format makes
        // SaveToTicket write id, name, lengths and margins together.
        MarkModified(Id::FormatChoice);
        UpdateControlStates();
        ReportMedia(id);
        break;
    case Id::FormatChoice:
        m_nMediaSizeId = GetSelectedInt(m_pPage, Id::FormatChoice, m_nMediaSizeId);
        m_strMediaSize = GetStringSelection(m_pPage, Id::FormatChoice, m_strMediaSize);
        LoadSizeAndMargins(m_nMediaSizeId);
        PutSize();
        if (PageCrossTalk* pages = m_frame.pages)
            pages->SendPageMail(
                PageMail::RollMediaChanged, RollMediaNote(m_cMode == PageMode::Job, IsRollMedia(), false));
        MarkModified(Id::Width);
        MarkModified(Id::Height);
        UpdateControlStates();
        ReportMedia(Id::FormatChoice);
        break;
    case Id::AddButton:
        AddCustomMediaSize();
        UpdateControlStates();
        break;
    case Id::RemoveButton:
        RemoveCustomMediaSize();
        UpdateControlStates();
        break;
    case Id::Width:
    case Id::Height:
        // Typed lengths that equal a listed size select that size; otherwise the free entry
        // appears and can be added.
        SelectSizeByDimensions();
        m_nMediaSizeId = GetSelectedInt(m_pPage, Id::FormatChoice, m_nMediaSizeId);
        UpdateControlStates();
        if (m_cMode == PageMode::Job)
            ReportMedia(id);
        break;
    default:
        UpdateControlStates();
        break;
    }
    m_bBusy = false;
}

// Looks for the current width and height among the source's media and then among its custom sizes,
// and selects the first match. Predefined sizes are not searched. Without a match the free entry
// is selected and the add button offered.
void clPropertyMedia::SelectSizeByDimensions()
{
    // While loading, the members already hold the ticket's lengths but the controls do not,
    // because MembersToControls fills them after this call.
    if (!m_bLoading) {
        m_dWidth = GetDoubleValue(m_pPage, Id::Width, m_dWidth);
        m_dHeight = GetDoubleValue(m_pPage, Id::Height, m_dHeight);
    }
    const int decimals = 3;
    // Lengths are compared as scaled integers in millimetres. A conversion to the shown unit and
    // back can change the last digits of a double, and a direct comparison would then miss an
    // equal size.
    const int w = ScaleToDecimals(ToMm(m_dWidth), decimals);
    const int h = ScaleToDecimals(ToMm(m_dHeight), decimals);
    if (m_pTicketAccess != nullptr) {
        for (size_t i = 0; i < m_printerMedia.size() && i < m_mediaWidths.size() && i < m_mediaHeights.size(); ++i) {
            if (m_printerMedia[i].id == -1)
                break;
            // The index in the source's list also serves as the row in the choice, because
            // FillFormatChoice adds these media first and in the same order.
            const int p = m_sourceMedia.IndexOfId(m_printerMedia[i].id);
            if (p >= 0 && ScaleToDecimals(m_mediaWidths[i], decimals) == w
                && ScaleToDecimals(m_mediaHeights[i], decimals) == h) {
                Enable(m_pPage, Id::AddButton, false);
                SetSelection(m_pPage, Id::FormatChoice, p);
                MarkModified(Id::FormatChoice);
                return;
            }
        }
    }
    for (size_t i = 0; i < m_customSizes.size(); ++i) {
        const CustomMediaSize* custom = FindCustomSize(m_customSizes[i].id);
        if (!custom)
            continue;
        if (ScaleToDecimals(custom->width, decimals) == w && ScaleToDecimals(custom->height, decimals) == h) {
            Enable(m_pPage, Id::AddButton, false);
            // Custom sizes come after the other groups, so their row is found by the id attached
            // to the entry.
            SetSelection(m_pPage, Id::FormatChoice, FindIntClientData(m_pPage, Id::FormatChoice, m_customSizes[i].id));
            MarkModified(Id::FormatChoice);
            return;
        }
    }
    // The free entry is created when first needed and reused afterwards; filling the format choice
    // anew removes it.
    int custom = FindIntClientData(m_pPage, Id::FormatChoice, kMediaSizeCustomEntry);
    if (custom < 0) {
        if (auto* owner = m_pPage != nullptr ? dynamic_cast<clChoice*>(m_pPage->FindWindow(Id::FormatChoice)) : nullptr)
            custom = owner->AppendWithClientData(
                Translate("Custom"), propertygroup::Data(kMediaSizeCustomEntry), true, false);
        else
            AppendWithInt(m_pPage, Id::FormatChoice, Translate("Custom"), kMediaSizeCustomEntry);
        custom = FindIntClientData(m_pPage, Id::FormatChoice, kMediaSizeCustomEntry);
    }
    SetSelection(m_pPage, Id::FormatChoice, custom);
    MarkModified(Id::FormatChoice);
    if (m_bControlsEnabled)
        Enable(m_pPage, Id::AddButton, true);
}

// Stores the typed size for the selected source, with the margins in effect at the moment, and
// selects it. The stored lengths are millimetres, while the range check uses the shown unit, in
// which the limits are kept.
void clPropertyMedia::AddCustomMediaSize()
{
    if (m_pTicketAccess == nullptr)
        return;
    m_dWidth = GetDoubleValue(m_pPage, Id::Width, m_dWidth);
    m_dHeight = GetDoubleValue(m_pPage, Id::Height, m_dHeight);
    m_nMediaSource = GetSelectedInt(m_pPage, Id::SourceChoice, m_nMediaSource);
    const double widthMm = ToMm(m_dWidth);
    const double heightMm = ToMm(m_dHeight);
    // Sizes of 0 or beyond the printer's range are refused: the page keeps what it shows.
    if (widthMm <= 0 || heightMm <= 0 || m_dWidth < m_dMinWidth || m_dWidth > m_dMaxWidth || m_dHeight < m_dMinHeight
        || m_dHeight > m_dMaxHeight) {
        if (m_pLogger != nullptr)
            m_pLogger->LogInfo(wxString::Format(
                "clPropertyMedia::AddCustomMediaSize(): %g x %g mm lies outside the printer's range; not added\n",
                widthMm, heightMm));
        return;
    }
    // A waiting repair is written first, because it changes ids and counts. The new id and the
    // index for appending are taken from the ticket right after it.
    WritePendingCustomSizes();
    ComGUIManager& t = *m_pTicketAccess;
    std::vector<int> stored;
    for (int i = 0;; ++i) {
        const int id = t.GetTicketIntAt(kTicketKindPrinterModel, m_nPrinterModel, i, "Output/Prn/Media/Custom/ID", -1);
        if (id == -1)
            break;
        stored.push_back(id);
    }
    const int newId = NextCustomSizeId(stored);
    if (newId < 0) {
        if (m_pLogger != nullptr)
            m_pLogger->LogInfo("clPropertyMedia::AddCustomMediaSize(): every custom size id is taken; not added\n");
        return;
    }
    // The number of stored ids is the index behind the last entry. With 3 sizes in the ticket, the
    // new one goes to index 3 of all nine lists.
    const int n = static_cast<int>(stored.size());
    const wxString name = CustomSizeName(m_dWidth, m_dHeight, clUnits::GetInstance().GetUnitName());
    t.SetTicketInt(kTicketKindPrinterModel, m_nPrinterModel, kCustomPaths[0], newId, n, 1);
    t.SetTicketString(kTicketKindPrinterModel, m_nPrinterModel, kCustomPaths[1], name, n, 1);
    const double numbers[] = { widthMm, heightMm, m_dMarginLeft, m_dMarginTop, m_dMarginRight, m_dMarginBottom };
    for (int p = 0; p < 6; ++p)
        t.SetTicketDouble(kTicketKindPrinterModel, m_nPrinterModel, kCustomPaths[p + 2], numbers[p], n, 1);
    t.SetTicketInt(kTicketKindPrinterModel, m_nPrinterModel, kCustomPaths[8], m_nMediaSource, n, 1);
    // Set before the lists are filled, so that FillFormatChoice finds the new entry and selects
    // it.
    m_nMediaSizeId = newId;
    ReadSizeArrays();
    ReadCustomSizes();
    FillFormatChoice();
    PutSize();
    MarkModified(Id::FormatChoice);
}

// Removes the selected custom size from the nine lists, then reads them back. As the id is gone by
// then, FillFormatChoice selects a medium of the source instead and marks the change as pending.
void clPropertyMedia::RemoveCustomMediaSize()
{
    if (m_pTicketAccess == nullptr)
        return;
    m_nMediaSizeId = GetSelectedInt(m_pPage, Id::FormatChoice, m_nMediaSizeId);
    if (m_nMediaSizeId < kMediaSizeFirstCustom)
        return;
    WritePendingCustomSizes();
    ComGUIManager& t = *m_pTicketAccess;
    for (int i = 0;;) {
        const int id = t.GetTicketIntAt(kTicketKindPrinterModel, m_nPrinterModel, i, "Output/Prn/Media/Custom/ID", -1);
        if (id == -1)
            break;
        if (id != m_nMediaSizeId) {
            ++i;
            continue;
        }
        // The index stays where it is after a removal, since the next entry moves up into its
        // place. Removing the second of three leaves the third at index 1, and it is tested next.
        for (const char* path : kCustomPaths)
            t.RemoveTicketValue(kTicketKindPrinterModel, m_nPrinterModel, path, i);
    }
    ReadSizeArrays();
    ReadCustomSizes();
    FillFormatChoice();
    PutSize();
    MarkModified(Id::FormatChoice);
}

// Selects a predefined size, adding it to printer ticket 1 if its id is new. An id that exists
// already keeps its stored name and lengths, whatever is passed in. The id has to lie in the
// predefined range, or FillFormatChoice will search another list for it.
void clPropertyMedia::AddPredefinedMediaSize(const wxString& name, int id, double widthMm, double heightMm)
{
    if (m_pTicketAccess == nullptr)
        return;
    ComGUIManager& t = *m_pTicketAccess;
    SetSizeMm(widthMm, heightMm);
    int n = 0;
    bool found = false;
    // The loop runs to the end even after a match, but n is needed only when there was none: it is
    // then the index at which the new entry is appended.
    for (;; ++n) {
        const int stored = t.GetTicketIntAt(kTicketKindPrinter, 1, n, "Output/Prn/Media/Predefined/ID", -1);
        if (stored == -1)
            break;
        found = found || stored == id;
    }
    m_nMediaSizeId = id;
    if (!found) {
        t.SetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Media/Predefined/ID", id, n, 1);
        t.SetTicketString(kTicketKindPrinter, 1, "Output/Prn/Media/Predefined/Name", name, n, 1);
        t.SetTicketDouble(kTicketKindPrinter, 1, "Output/Prn/Media/Predefined/Width", widthMm, n, 1);
        t.SetTicketDouble(kTicketKindPrinter, 1, "Output/Prn/Media/Predefined/Height", heightMm, n, 1);
        // The list and the arrays are copies of the ticket, so they are read again before the
        // choice is filled; otherwise the new id would count as unknown and be replaced.
        FillIdNameList(kTicketKindPrinter, 1, "Output/Prn/Media/Predefined/ID", "Output/Prn/Media/Predefined/Name",
            m_predefinedSizes);
        ReadSizeArrays();
    }
    FillFormatChoice();
    PutSize();
    MarkModified(Id::FormatChoice);
    if (PageCrossTalk* pages = m_frame.pages)
        pages->SendPageMail(PageMail::RollMediaChanged, RollMediaNote(m_cMode == PageMode::Job, IsRollMedia(), false));
    MarkModified(Id::Width);
    MarkModified(Id::Height);
    UpdateControlStates();
    ReportMedia(Id::FormatChoice);
}

// Empties the page as for no printer: the lists go, the lengths return to their defaults and the
// other pages are told. The ticket is not written here; the marked controls leave that to a later
// save.
void clPropertyMedia::RestoreDefaults()
{
    m_bBusy = true;
    if (!m_sources.empty()) {
        m_sources.Clear();
        ClearChoice(m_pPage, Id::SourceChoice);
        if (PageCrossTalk* pages = m_frame.pages) {
            pages->SendPageMail(PageMail::RollMediaChanged, RollMediaNote(m_cMode == PageMode::Job, false, true));
            pages->SendPageMail(
                PageMail::PrefsMediaSizeChanged, MediaSizeNote(ToMm(297), ToMm(420), 0, 0, 0, 0, false));
        }
        MarkModified(Id::SourceChoice);
    }
    if (!m_sourceMedia.empty() || !m_customSizes.empty() || !m_predefinedSizes.empty()) {
        m_sourceMedia.Clear();
        m_customSizes.Clear();
        m_predefinedSizes.Clear();
        ClearChoice(m_pPage, Id::FormatChoice);
        MarkModified(Id::FormatChoice);
    }
    ResetToDefault(Id::Width, m_dDefaultWidth, GetDoubleValue, SetDoubleValue);
    ResetToDefault(Id::Height, m_dDefaultHeight, GetDoubleValue, SetDoubleValue);
    ResetToDefault(Id::Borderless, false, GetCheck, SetCheck);
    Enable(m_pPage, Id::AddButton, false);
    Enable(m_pPage, Id::RemoveButton, false);
    ResetToDefault(Id::Correction, false, GetCheck, SetCheck);
    SetDoubleValue(m_pPage, Id::Target, m_dDefaultTargetLength);
    SetDoubleValue(m_pPage, Id::Actual, m_dDefaultActualLength);
    // Without a model UpdateControlStates treats the page as inactive and does not enable single
    // controls again.
    m_nPrinterModel = 0;
    UpdateControlStates();
    m_bBusy = false;
}
