/*
 * Moves verification criteria between preset tickets, the job or workflow ticket given to
 * SetTicket, and the tolerance grid. Two arrays indexed by display row mirror the grid;
 * FillToleranceGrid fills them, OnToleranceCellChanged updates them, and CreatePreset or
 * WriteGridToJob writes them out. Tickets index the same values by criterion, so each crossing
 * translates between row and index. Measured results go another way: read from the ticket, masked
 * by usage, judged, then spread over the rows of the results list. The grid must be built before
 * it is filled, and filled before it is shaded.
 */
#include "properties/verify/VerificationCriteria.h"

#include "Platform/Palindo/JobStatus.h"
#include "controls/EzGrid.h"
#include "controls/QELGridCells.h"
#include "core/ComGUIManager.h"
#include "core/Logger.h"
#include "core/Units.h"
#include "core/clTranslator.h"
#include "properties/color/ColorPresets.h"
#include "properties/verify/VerifyIds.h"

#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>

#include <algorithm>

using namespace verify;

namespace {

// The width a list column needs for its heading: the text and the header's padding on both sides.
int HeadingWidth(wxListCtrl* list, int column)
{
    constexpr int kHeaderPadding = 16;
    wxListItem heading;
    // GetColumn fills in the fields the mask asks for; without the text bit the heading would come
    // back empty and the width would be the padding alone.
    heading.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(column, heading);
    return list->GetTextExtent(heading.GetText()).x + kHeaderPadding;
}

constexpr int kPropagate = 1;
constexpr int kGridRows = 23;
// The tolerance grid's size and its rows' height.
constexpr int kGridWidth = 440;
constexpr int kGridHeight = 436;
constexpr int kRowHeight = 19;
constexpr int kGridColumns = 5;
constexpr int kToleranceColumn = 2;
constexpr int kUsageColumn = 3;
const wxColour kPanelGrey(239, 240, 242);

// Two dashes are the text for a value that is absent, masked or not to be judged. ReadResults
// decides by this text, so the places that write it and this test must agree.
bool IsDash(const wxString& text)
{
    return text == "--";
}

// The words stand in the order of the usage numbers 0 to 2. The choice editor puts the chosen word
// into the cell, and OnToleranceCellChanged turns it back into its number with UsageFromText.
wxArrayString TranslatedUsageWords()
{
    wxArrayString words;
    for (int usage = 0; usage <= 2; ++usage)
        words.Add(Translate(UsageWord(usage)));
    return words;
}

// A 7 x 12 swatch with a black border, or a transparent blank for rows without a colour.
wxBitmap Swatch(const wxColour& fill, bool border, bool blank)
{
    wxBitmap bitmap(7, 12, 32);
    {
        // The inner block ends the memory DC's life before the bitmap is converted or returned: a
        // bitmap must not be used elsewhere while it is still selected into a DC.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        if (!blank) {
            dc.SetBrush(wxBrush(fill));
            dc.SetPen(border ? *wxBLACK_PEN : wxPen(fill));
            dc.DrawRectangle(0, 0, 7, 12);
        }
    }
    // A blank swatch has just been cleared to white, so making white the mask colour turns the
    // whole image transparent while it keeps the 7 x 12 size the image list expects.
    if (blank) {
        wxImage image = bitmap.ConvertToImage();
        image.SetMaskColour(255, 255, 255);
        return wxBitmap(image);
    }
    return bitmap;
}

// Gives an image for each row, a blank one where the row has no colour, because BuildResultsList
// uses the row number as the image index. Leaving a row out would shift the swatches of the rows
// below it.
wxBitmap ResultRowImage(int row)
{
    switch (row) {
    case 3:
        return Swatch(*wxWHITE, true, false);
    case 6:
        return Swatch(wxColour(0x00, 0xAE, 0xEF), true, false);
    case 7:
        return Swatch(wxColour(0xEC, 0x00, 0x8C), true, false);
    case 8:
        return Swatch(wxColour(0xFF, 0xF2, 0x00), true, false);
    case 9:
        return Swatch(wxColour(0x22, 0x1E, 0x1F), false, false);
    default:
        return Swatch(*wxWHITE, false, true);
    }
}

} // namespace

// Appends to the presets already in the array and does not clear it. Both bounds are exclusive and
// -1 switches a bound off: with a lower bound of 100 and no upper one, ticket 100 is skipped and
// 101 is taken.
void CollectVisiblePresets(ComGUIManager* access, const char* idPath, const char* namePath, IdNamePairArray& presets,
    int lowerBound, int upperBound)
{
    if (!access || !idPath || !namePath)
        return;
    wxArrayInt tickets;
    if (access->GetTicketIds(kTicketKindVerificationPreset, tickets) != 0)
        return;
    for (const int ticket : tickets) {
        if ((lowerBound != -1 && ticket <= lowerBound) || (upperBound != -1 && ticket >= upperBound))
            continue;
        // CreatePreset sets this flag as its last write, so a preset still being written by some
        // client stays out of the lists.
        if (access->GetTicketInt(kTicketKindVerificationPreset, ticket, "ShowInClient", 0) != 1)
            continue;
        const int count = access->GetTicketArrayCount(kTicketKindVerificationPreset, ticket, idPath);
        // The id and the name are parallel arrays, joined by their index. An entry that lacks
        // either one is left out, so the pairs can be fewer than the count.
        for (int i = 0; i < count; ++i) {
            const int id = access->GetTicketIntAt(kTicketKindVerificationPreset, ticket, i, idPath, -1);
            const wxString name
                = access->GetTicketStringUtf8At(kTicketKindVerificationPreset, ticket, i, namePath, wxString());
            if (id != -1 && !name.empty())
                presets.Add(id, name);
        }
    }
}

// Defined here, where wxImageList is a complete type, as destroying the owned image list requires.
CVerificationCriteria::CVerificationCriteria() = default;
CVerificationCriteria::~CVerificationCriteria() = default;

// Chooses the ticket that the job-side reads and writes go to; it may be a job or a workflow. With
// a null access the public methods that need one return their defaults or report failure.
void CVerificationCriteria::SetTicket(ComGUIManager* access, int kind, int id)
{
    m_pAccess = access;
    m_nKind = kind;
    m_nId = id;
}

// Turns the path of a strip 1 value into that of the given strip: for strip 2,
// Remote/Measurement/Values/Preset becomes Remote/Measurement2/Values/Preset, and the comparison
// method gets a 2 at its end. A path of any other form comes back unchanged, so a new per-strip
// value needs its own branch here or both strips would share it.
wxString CVerificationCriteria::Key(const char* strip1Path, int strip) const
{
    wxString path(strip1Path);
    if (strip != 2)
        return path;
    if (path.StartsWith("Remote/Measurement/"))
        path.Replace("Remote/Measurement/", "Remote/Measurement2/", false);
    else if (path == "Workflow/Verify/ComparisonMethod")
        path += "2";
    return path;
}

// ---- presets ------------------------------------------------------------------------------------------------

int CVerificationCriteria::GetComparisonMethod(int strip) const
{
    if (!m_pAccess)
        return -1;
    // The key string and its UTF-8 buffer are temporaries that live until the end of this
    // statement. Keeping the char pointer in a variable would leave it dangling.
    return m_pAccess->GetTicketInt(m_nKind, m_nId, Key("Workflow/Verify/ComparisonMethod", strip).utf8_str(), -1);
}

bool CVerificationCriteria::SetComparisonMethod(int presetId, int strip)
{
    if (!m_pAccess)
        return false;
    return m_pAccess->SetTicketInt(
        m_nKind, m_nId, Key("Workflow/Verify/ComparisonMethod", strip).utf8_str(), presetId, -1, kPropagate);
}

// A negative id, a missing access and a preset without the Editable entry all count as factory
// presets. DeletePreset therefore refuses them, and ApplyUsageShading handles the case of no
// chosen preset in its factory branch.
bool CVerificationCriteria::IsFactoryPreset(int presetId) const
{
    if (presetId < 0 || !m_pAccess)
        return true;
    return m_pAccess->GetTicketInt(kTicketKindVerificationPreset, presetId, "Editable", 0) != 1;
}

// Makes a new editable preset from what the tolerance grid's arrays hold at this moment and
// returns its id, or -1 if it could not be written whole.
int CVerificationCriteria::CreatePreset(const wxString& name)
{
    if (!m_pAccess)
        return -1;
    // The server assigns the id: a number computed here could name a preset another client just made.
    const int id = m_pAccess->CreateTicket(kTicketKindVerificationPreset);
    if (id < 0)
        return -1;
    bool written = m_pAccess->SetTicketString(kTicketKindVerificationPreset, id, "Name", name, -1, kPropagate);
    // The call stands before "&& written", so it is made even when an earlier write failed; the
    // other way round, the first failure would skip the rest.
    written = m_pAccess->SetTicketInt(kTicketKindVerificationPreset, id, "PresetID", id, -1, kPropagate) && written;
    written = m_pAccess->SetTicketInt(kTicketKindVerificationPreset, id, "Editable", 1, -1, kPropagate) && written;
    written = WritePresetValues(id) && written;
    // Shown in the lists only once it is whole: a preset half written is taken back.
    if (!written || !m_pAccess->SetTicketInt(kTicketKindVerificationPreset, id, "ShowInClient", 1, -1, kPropagate)) {
        m_pAccess->DeleteTicket(kTicketKindVerificationPreset, id);
        return -1;
    }
    return id;
}

// Writes three parallel arrays with an element for each criterion index. An index without a grid
// row still gets its element, with kNoValue and UsageOff, because FillToleranceGrid accepts a
// values array of exactly kCriterionCount entries.
bool CVerificationCriteria::WritePresetValues(int presetId)
{
    if (!m_pAccess || presetId < 0)
        return false;
    bool ok = true;
    for (int index = 0; index < kCriterionCount; ++index) {
        const int row = RowOfCriterionIndex(index);
        double value = kNoValue;
        // Whatever a failed parse left in value is replaced, so an empty or unreadable tolerance
        // is stored as having no value.
        if (row >= 0 && !ParseVerifyNumber(m_tolerances[static_cast<size_t>(row)], value))
            value = kNoValue;
        ok = m_pAccess->SetTicketDouble(
                 kTicketKindVerificationPreset, presetId, "Values/Preset", value, index, kPropagate)
            && ok;
    }
    // The names are stored already translated, so the preset keeps them in the language this
    // client was using when it wrote them.
    for (int index = 0; index < kCriterionCount; ++index) {
        ok = m_pAccess->SetTicketString(
                 kTicketKindVerificationPreset, presetId, "Values/Name", Translate(ValueName(index)), index, kPropagate)
            && ok;
    }
    for (int index = 0; index < kCriterionCount; ++index) {
        const int row = RowOfCriterionIndex(index);
        const int usage = row >= 0 ? m_usages[static_cast<size_t>(row)] : UsageOff;
        ok = m_pAccess->SetTicketInt(
                 kTicketKindVerificationPreset, presetId, "Values/UsedForResult", usage, index, kPropagate)
            && ok;
    }
    return ok;
}

bool CVerificationCriteria::DeletePreset(int presetId)
{
    if (!m_pAccess || presetId < 0 || IsFactoryPreset(presetId))
        return false;
    return m_pAccess->DeleteTicket(kTicketKindVerificationPreset, presetId);
}

// Copies the preset's tolerances to the job and blanks those that are not used, keeping each at
// its index. Tolerances of 3, 4 and 5 with the usages normative, off and informative arrive as 3,
// kNoValue and 5. The usages themselves are not copied.
bool CVerificationCriteria::CopyPresetToJob(int presetId, int strip)
{
    if (!m_pAccess || presetId < 0)
        return false;
    std::vector<double> values;
    m_pAccess->GetTicketDoubleVector(kTicketKindVerificationPreset, presetId, "Values/Preset", values);
    // Leaves before the write, so a preset without values does not wipe the tolerances the job
    // already has.
    if (values.empty())
        return false;
    wxArrayInt usages;
    m_pAccess->GetTicketIntArray(kTicketKindVerificationPreset, presetId, "Values/UsedForResult", usages);
    std::vector<double> copied(values.size(), kNoValue);
    for (size_t i = 0; i < values.size(); ++i) {
        // The usage array may be shorter than the values; a criterion beyond its end counts as off
        // and is blanked.
        const int usage = i < usages.size() ? usages[i] : UsageOff;
        if (usage == UsageNormative || usage == UsageInformative)
            copied[i] = values[i];
    }
    return m_pAccess->SetTicketDoubleVector(
        m_nKind, m_nId, Key("Remote/Measurement/Values/Preset", strip).utf8_str(), copied);
}

// Writes the grid's arrays to the job, usages included. Unlike WritePresetValues it goes through
// the criterion rows, so ticket elements whose index has no row are not touched.
bool CVerificationCriteria::WriteGridToJob(int strip)
{
    if (!m_pAccess)
        return false;
    const wxString values = Key("Remote/Measurement/Values/Preset", strip);
    const wxString usages = Key("Remote/Measurement/UsedForResult/Usages", strip);
    bool ok = true;
    for (const int row : CriterionRows()) {
        const int index = CriterionIndexOfRow(row);
        double value = kNoValue;
        if (!ParseVerifyNumber(m_tolerances[static_cast<size_t>(row)], value))
            value = kNoValue;
        ok = m_pAccess->SetTicketDouble(m_nKind, m_nId, values.utf8_str(), value, index, kPropagate) && ok;
        ok = m_pAccess->SetTicketInt(
                 m_nKind, m_nId, usages.utf8_str(), m_usages[static_cast<size_t>(row)], index, kPropagate)
            && ok;
    }
    return ok;
}

// ---- the tolerance grid -------------------------------------------------------------------------------------

void CVerificationCriteria::BuildToleranceGrid(wxGrid* grid)
{
    if (!grid)
        return;
    grid->SetScrollLineX(1);
    grid->SetMargins(0, 0);
    grid->SetMinSize(wxSize(kGridWidth, kGridHeight));
    grid->SetMaxSize(wxSize(kGridWidth, kGridHeight));
    grid->SetColLabelAlignment(wxALIGN_LEFT, wxALIGN_TOP);
    // wxGrid lets its table be created once. The test allows this method to run again on the same
    // grid, for instance to set the labels anew.
    if (grid->GetNumberRows() == 0)
        grid->CreateGrid(kGridRows, kGridColumns, wxGrid::wxGridSelectCells);
    grid->SetRowLabelSize(0);
    grid->SetDefaultRowSize(kRowHeight, true);
    grid->SetColLabelSize(18);
    grid->SetCellHighlightPenWidth(0);
    grid->SetCellHighlightROPenWidth(0);
    grid->SetSelectionMode(wxGrid::wxGridSelectCells);
    grid->DisableDragRowSize();
    grid->DisableDragColSize();
    grid->EnableGridLines(true);
    // Must come before the column sizes: wxGrid ignores a width below this minimum, which is 15 by
    // default, and the two edge columns are 11 and 9 pixels wide.
    grid->SetColMinimalAcceptableWidth(8);

    const wxString labels[kGridColumns] = { "", Translate("Criteria"), Translate("Tolerance"), Translate("Usage"), "" };
    // The widths add up to the grid's fixed width: 11 + 265 + 75 + 80 + 9 = 440. Changing one
    // means changing another or kGridWidth.
    const int widths[kGridColumns] = { 11, 265, 75, 80, 9 };
    wxClientDC measure(grid);
    measure.SetFont(grid->GetLabelFont());
    for (int column = 0; column < kGridColumns; ++column) {
        grid->SetColLabelValue(column, labels[column]);
        // A translated heading wider than the column ("Verwendung") widens it rather than being cut.
        constexpr int kLabelPadding = 8;
        // An empty label measures 0 + 8 = 8, so the edge columns keep their 11 and 9 pixels.
        grid->SetColSize(column, std::max(widths[column], measure.GetTextExtent(labels[column]).x + kLabelPadding));
    }
    for (const int column : { 0, 1, 4 }) {
        // SetColAttr takes over the reference it is given, so each column needs an attribute
        // object of its own; sharing one would release it too often.
        auto* attr = new wxGridCellAttr;
        attr->SetReadOnly(true);
        attr->SetBackgroundColour(kPanelGrey);
        grid->SetColAttr(column, attr);
    }
    auto* tolerance = new wxGridCellAttr;
    tolerance->SetEditor(new QELGridCellDecimalEditor(GetDecimalSeparator(), 2, 0));
    grid->SetColAttr(kToleranceColumn, tolerance);
    auto* usage = new wxGridCellAttr;
    usage->SetEditor(new QELGridCellChoiceEditor(TranslatedUsageWords()));
    usage->SetBackgroundColour(kPanelGrey);
    grid->SetColAttr(kUsageColumn, usage);

    // The rows match those with a colour in ResultRowImage, though the shades differ. A change of
    // the row layout has to reach both.
    const std::pair<int, wxColour> swatches[] = { { 3, wxColour(255, 255, 255) }, { 6, wxColour(0, 128, 192) },
        { 7, wxColour(255, 0, 255) }, { 8, wxColour(255, 255, 0) }, { 9, wxColour(0, 0, 0) } };
    for (const auto& [row, colour] : swatches)
        grid->SetCellBackgroundColour(row, 0, colour);

    for (int row = 0; row < kDisplayRows; ++row) {
        grid->SetCellValue(row, 1, Translate(RowLabel(row)));
        grid->SetCellValue(row, kToleranceColumn, wxString());
        grid->SetCellValue(row, kUsageColumn, wxString());
        grid->SetCellTextColour(row, 1, *wxBLACK);
        grid->SetCellTextColour(row, kToleranceColumn, *wxBLACK);
        if (IsTitleRow(row)) {
            wxFont font = grid->GetCellFont(row, 1);
            font.SetStyle(wxFONTSTYLE_NORMAL);
            font.SetWeight(wxFONTWEIGHT_BOLD);
            grid->SetCellFont(row, 1, font);
        }
        // Building also empties the row arrays, so values that were filled in before are gone and
        // the grid has to be filled again afterwards.
        m_usages[static_cast<size_t>(row)] = UsageOff;
        m_tolerances[static_cast<size_t>(row)].clear();
    }
    LockNonCriterionCells(grid);
    // The label row as high as the label font needs: 18 pixels cut the labels under GTK. The label sizes set the
    // rows by the font as well: the rows keep their 19 pixels (by the font, 21 put the last criteria far below
    // the grid's fixed height).
    if (auto* ez = dynamic_cast<EzGrid*>(grid))
        ez->ApplyLabelSizes();
    grid->SetDefaultRowSize(kRowHeight, true);
}

// Locks the tolerance and usage cells of the rows without a criterion, the group titles among
// them. It has to run again after the titles are shaded, because ShadeCriterionRow makes the
// tolerance cell of an unshaded row editable.
void CVerificationCriteria::LockNonCriterionCells(wxGrid* grid)
{
    for (const int row : { 0, 4, 5, 11, 12, 16, 17, 19, 20, 22 }) {
        grid->SetReadOnly(row, kToleranceColumn, true);
        grid->SetReadOnly(row, kUsageColumn, true);
        grid->RefreshAttr(row, kToleranceColumn);
        grid->RefreshAttr(row, kUsageColumn);
    }
}

// Reads the usages of the preset, or those of the ticket's strip when the id is negative. The flag
// tells a ticket without usages from one that has them, so the caller can choose defaults.
// m_pAccess is used unchecked: callers must have tested it.
std::vector<int> CVerificationCriteria::ReadUsages(int presetId, int strip, bool& present) const
{
    wxArrayInt usages;
    if (presetId > -1)
        m_pAccess->GetTicketIntArray(kTicketKindVerificationPreset, presetId, "Values/UsedForResult", usages);
    else
        m_pAccess->GetTicketIntArray(
            m_nKind, m_nId, Key("Remote/Measurement/UsedForResult/Usages", strip).utf8_str(), usages);
    present = !usages.empty();
    return std::vector<int>(usages.begin(), usages.end());
}

bool CVerificationCriteria::FillToleranceGrid(wxGrid* grid, int presetId, int strip)
{
    if (!grid || !m_pAccess)
        return false;
    for (wxString& text : m_tolerances)
        text.clear();
    std::vector<double> values;
    if (presetId > -1)
        m_pAccess->GetTicketDoubleVector(kTicketKindVerificationPreset, presetId, "Values/Preset", values);
    else
        m_pAccess->GetTicketDoubleVector(
            m_nKind, m_nId, Key("Remote/Measurement/Values/Preset", strip).utf8_str(), values);
    bool present = false;
    std::vector<int> usages = ReadUsages(presetId, strip, present);
    // Defaults apply to the job's own values, not to a preset. The numbers 11 and 12 are criterion
    // indices, not grid rows.
    if (!present && presetId <= -1) {
        usages.assign(kCriterionCount, UsageNormative);
        usages[11] = usages[12] = UsageOff;
    }
    if (values.size() != static_cast<size_t>(kCriterionCount)) {
        if (!values.empty() && m_pLogger)
            m_pLogger->LogInfo(wxString::Format("Verifier values of preset %d hold %zu entries, not %d; the grid "
                                                "keeps what it showed",
                presetId, values.size(), kCriterionCount));
        return false;
    }
    for (const int row : CriterionRows()) {
        // The ticket's array is addressed by criterion index and the grid's by row; using the row
        // directly would show tolerances beside the wrong labels.
        const double value = values[static_cast<size_t>(CriterionIndexOfRow(row))];
        m_tolerances[static_cast<size_t>(row)] = value == kNoValue ? wxString("--") : FormatVerifyValue(value);
    }
    // Goes through the title rows as well: their texts were cleared above, so any leftover text in
    // those cells disappears.
    for (int row = 0; row < kDisplayRows; ++row)
        grid->SetCellValue(row, kToleranceColumn, m_tolerances[static_cast<size_t>(row)]);
    for (const int row : CriterionRows()) {
        const size_t index = static_cast<size_t>(CriterionIndexOfRow(row));
        const int usage = index < usages.size() ? usages[index] : UsageOff;
        m_usages[static_cast<size_t>(row)] = usage;
        // UsageWord can return null for a number it has no word for; the usage cell then keeps its
        // present text.
        if (const char* word = UsageWord(usage))
            grid->SetCellValue(row, kUsageColumn, Translate(word));
    }
    return true;
}

// Switching a row off hides its tolerance without erasing it: the text takes the default cell
// background, which is also the tolerance column's, and becomes visible again when the row is
// switched on. The usage cell is not locked here, or the user could not switch the row back on.
void CVerificationCriteria::ShadeCriterionRow(wxGrid* grid, int row, bool off) const
{
    grid->SetReadOnly(row, kToleranceColumn, off);
    const wxColour colour = off ? grid->GetDefaultCellBackgroundColour() : *wxBLACK;
    grid->SetCellTextColour(row, 1, colour);
    grid->SetCellTextColour(row, kToleranceColumn, colour);
    // The grid keeps a merged copy of the cell's and the column's attributes; it must not answer from the old one.
    grid->RefreshAttr(row, 1);
    grid->RefreshAttr(row, kToleranceColumn);
}

// A title is shaded when all the rows of its group are; one criterion in use keeps it black. The
// state is read from the label's text colour, so the criterion rows must have been shaded first.
void CVerificationCriteria::ShadeGroupTitles(wxGrid* grid) const
{
    const wxColour shaded = grid->GetDefaultCellBackgroundColour();
    for (const int title : { 5, 0, 12, 17, 20 }) {
        bool allShaded = true;
        for (const int row : RowsOfTitle(title))
            allShaded = allShaded && grid->GetCellTextColour(row, 1) == shaded;
        ShadeCriterionRow(grid, title, allShaded);
    }
    LockNonCriterionCells(grid);
}

void CVerificationCriteria::ApplyUsageShading(wxGrid* grid, int presetId)
{
    if (!grid || !m_pAccess)
        return;
    // A factory preset's usages are read from its ticket, since the user cannot change them. For
    // an editable preset the row arrays decide, because they already hold edits that have not been
    // saved.
    if (IsFactoryPreset(presetId)) {
        wxArrayInt usages;
        if (presetId >= 0)
            m_pAccess->GetTicketIntArray(kTicketKindVerificationPreset, presetId, "Values/UsedForResult", usages);
        if (usages.empty()) {
            // No preset to read (none chosen): the usages in the model, as the ticket gave them, decide.
            if (presetId >= 0)
                return;
            for (const int row : CriterionRows())
                ShadeCriterionRow(grid, row, m_usages[static_cast<size_t>(row)] == UsageOff);
        } else {
            for (const int row : CriterionRows()) {
                const size_t index = static_cast<size_t>(CriterionIndexOfRow(row));
                ShadeCriterionRow(grid, row, index < usages.size() && usages[index] == UsageOff);
            }
        }
    } else {
        for (const int row : CriterionRows())
            ShadeCriterionRow(grid, row, m_usages[static_cast<size_t>(row)] == UsageOff);
    }
    ShadeGroupTitles(grid);
    grid->ForceRefresh();
}

// Takes a row's cells into the arrays and returns the strip's grid control id when there is a
// change to report, else -1. The arrays are updated even when the result is -1, as after a
// tolerance was emptied.
int CVerificationCriteria::OnToleranceCellChanged(wxGrid* grid, bool cellChanged, int row, int column, int strip)
{
    if (!grid)
        return -1;
    if (IsCriterionRow(row)) {
        // Both cells are read whichever column was edited, so the arrays match the whole row after
        // each call.
        const wxString text = grid->GetCellValue(row, kToleranceColumn);
        if (text != m_tolerances[static_cast<size_t>(row)])
            m_tolerances[static_cast<size_t>(row)] = text;
        const int usage = UsageFromText(grid->GetCellValue(row, kUsageColumn));
        if (usage != m_usages[static_cast<size_t>(row)])
            m_usages[static_cast<size_t>(row)] = usage;
    }
    if (!IsCriterionRow(row) || m_tolerances[static_cast<size_t>(row)].empty() || !cellChanged)
        return -1;
    if (column == kUsageColumn) {
        const int usage = m_usages[static_cast<size_t>(row)];
        if (usage > 0)
            grid->SetCellValue(row, kToleranceColumn, m_tolerances[static_cast<size_t>(row)]);
        ShadeCriterionRow(grid, row, usage == UsageOff);
        grid->ForceRefresh();
    }
    return StripControlId(ControlStripId::ToleranceGrid, strip);
}

// ---- references, results ------------------------------------------------------------------------------------

bool CVerificationCriteria::FillReferenceChoice(wxChoice* choice, const wxString& chartName) const
{
    if (!choice)
        return false;
    // Clearing drops the selection along with the entries, so nothing is selected when this
    // returns.
    choice->Clear();
    choice->Append(ReferenceEntriesForChart(chartName));
    return true;
}

void CVerificationCriteria::BuildResultsList(wxListCtrl* list)
{
    if (!list)
        return;
    // Built once and reused. SetImageList leaves ownership with this object, unlike
    // AssignImageList, so the images must outlive the list control's use of them.
    if (!m_images) {
        m_images = std::make_unique<wxImageList>(7, 12, true);
        for (int row = 0; row < kDisplayRows; ++row)
            m_images->Add(ResultRowImage(row));
    }
    list->SetImageList(m_images.get(), wxIMAGE_LIST_SMALL);
    // Removes the columns as well as the items; a second build would otherwise add its columns to
    // the old ones.
    list->ClearAll();
    list->InsertColumn(0, Translate("Criteria"), wxLIST_FORMAT_LEFT, 90);
    list->InsertColumn(1, Translate("Measured"), wxLIST_FORMAT_CENTRE, wxLIST_AUTOSIZE);
    list->InsertColumn(2, Translate("Tolerance"), wxLIST_FORMAT_CENTRE, 90);
    list->InsertColumn(3, Translate("Approved"), wxLIST_FORMAT_CENTRE, 90);
    for (int row = 0; row < kDisplayRows; ++row) {
        list->InsertItem(row, Translate(RowLabel(row)), row);
        if (IsTitleRow(row)) {
            wxFont font = list->GetFont();
            font.SetStyle(wxFONTSTYLE_NORMAL);
            font.SetWeight(wxFONTWEIGHT_BOLD);
            list->SetItemFont(row, font);
        }
    }
    // The criteria texts are longer than the 90 pixels of the first column would show.
    list->SetColumnWidth(0, 150);
    // The value columns are narrow, but never narrower than their headings ("Gemessen", "Bestanden").
    for (const int column : { 1, 2, 3 })
        list->SetColumnWidth(column, std::max(68, HeadingWidth(list, column)));
}

int CVerificationCriteria::GetWorkflowId() const
{
    if (!m_pAccess)
        return 1;
    return m_pAccess->GetTicketInt(m_nKind, m_nId, "Job/Identification/WorkflowID", 1);
}

// Gives the usage that decides whether a value is masked: the preset's if one is chosen, else that
// of the job's workflow, not of the job itself. m_pAccess must have been tested by the caller.
int CVerificationCriteria::UsageForMask(int presetId, int strip, int index, const wxString& text) const
{
    if (presetId >= 0)
        return m_pAccess->GetTicketIntAt(kTicketKindVerificationPreset, presetId, index, "Values/UsedForResult", -1);
    const int usage = m_pAccess->GetTicketIntAt(kTicketKindWorkflow, GetWorkflowId(), index,
        Key("Remote/Measurement/UsedForResult/Usages", strip).utf8_str(), -1);
    // Where the workflow has no usage, the text decides: "0.00" gives -1 and is masked, while
    // "2.50" counts as normative. The comparison needs a decimal point, so it must happen before
    // ReadResults puts in the local separator.
    if (usage == -1)
        return text.CmpNoCase("0.00") == 0 ? -1 : UsageNormative;
    return usage;
}

// Replaces the texts of unused criteria by dashes; a missing usage (-1) is treated like off (0).
// The texts must still be in criterion order, as the position in the vector serves as the ticket
// index, so this has to come before ExpandToRows.
void CVerificationCriteria::MaskUnusedValues(std::vector<wxString>& texts, int strip, bool keepInformative) const
{
    if (texts.empty() || !m_pAccess)
        return;
    const int presetId = GetComparisonMethod(strip);
    if (presetId < 0 && GetWorkflowId() < 0)
        return;
    for (size_t i = 0; i < texts.size(); ++i) {
        const int usage = UsageForMask(presetId, strip, static_cast<int>(i), texts[i]);
        if (usage <= 0 || (!keepInformative && usage == UsageInformative))
            texts[i] = "--";
    }
}

// Collects the measured values, tolerances and verdicts of a strip. The order matters: mask by
// usage, turn approvals into verdicts, expand from criteria to rows, and set the decimal separator
// last.
VerificationResults CVerificationCriteria::ReadResults(int strip) const
{
    VerificationResults results;
    if (!m_pAccess)
        return results;
    std::vector<wxString> measured, tolerance, approval;
    const wxString measuredKey = Key("Remote/Measurement/Values/Measured", strip);
    const wxString toleranceKey = Key("Remote/Measurement/Values/Preset", strip);
    const wxString approvalKey = Key("Remote/Measurement/Values/Approval", strip);
    for (int i = 0; i < kCriterionCount; ++i) {
        const double m = m_pAccess->GetTicketDoubleAt(m_nKind, m_nId, i, measuredKey.utf8_str(), kNotMeasured);
        measured.push_back(m == kNotMeasured || m == kNoValue ? wxString("--") : FormatVerifyValueC(m));
        const double t = m_pAccess->GetTicketDoubleAt(m_nKind, m_nId, i, toleranceKey.utf8_str(), kNoValue);
        tolerance.push_back(t == kNoValue ? wxString("--") : FormatVerifyValueC(t));
        const double a = m_pAccess->GetTicketDoubleAt(m_nKind, m_nId, i, approvalKey.utf8_str(), kNoValue);
        approval.push_back(a == kNoValue ? wxString("--") : FormatVerifyValueC(a));
    }
    // Informative criteria keep their measured value and tolerance but get no verdict, hence the
    // different last argument for the approvals.
    MaskUnusedValues(measured, strip, true);
    MaskUnusedValues(tolerance, strip, true);
    MaskUnusedValues(approval, strip, false);
    const int presetId = GetComparisonMethod(strip);
    for (int i = 0; i < kCriterionCount; ++i) {
        wxString& text = approval[static_cast<size_t>(i)];
        // Without a measurement there is nothing to judge, so an approval value still in the
        // ticket is not shown.
        if (IsDash(measured[static_cast<size_t>(i)]) || measured[static_cast<size_t>(i)] == "-1") {
            text = "--";
            continue;
        }
        if (IsDash(text))
            continue;
        const int usage = presetId >= 0
            ? m_pAccess->GetTicketIntAt(kTicketKindVerificationPreset, presetId, i, "Values/UsedForResult", -1)
            : m_pAccess->GetTicketIntAt(kTicketKindWorkflow, GetWorkflowId(), i,
                Key("Remote/Measurement/UsedForResult/Usages", strip).utf8_str(), -1);
        text = ApprovalVerdict(text, usage);
    }
    results.hasApprovals = std::any_of(approval.begin(), approval.end(), [](const wxString& t) { return !IsDash(t); });
    results.measured = ExpandToRows(measured);
    results.tolerance = ExpandToRows(tolerance);
    results.approval = ExpandToRows(approval);
    // The approvals are left out: by now they hold verdicts or dashes, not numbers.
    for (auto* texts : { &results.measured, &results.tolerance })
        for (wxString& text : *texts)
            text = WithDecimalSeparator(text);
    return results;
}

// Fills in rows that BuildResultsList has already made. It adds none, so an unbuilt list stays
// empty.
void CVerificationCriteria::FillResultsList(wxListCtrl* list, int strip) const
{
    if (!list)
        return;
    const VerificationResults results = ReadResults(strip);
    const auto at = [](const std::vector<wxString>& texts, int row) {
        return row < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(row)] : wxString();
    };
    const int count = list->GetItemCount();
    for (int row = 0; row < count; ++row) {
        list->SetItem(row, 1, at(results.measured, row));
        list->SetItem(row, 2, at(results.tolerance, row));
        list->SetItem(row, 3, at(results.approval, row));
    }
    // The row colours depend on a preset's usages. Without any approval, or with no preset chosen,
    // the rows keep the background they have.
    if (!results.hasApprovals || !m_pAccess)
        return;
    const int presetId = GetComparisonMethod(strip);
    wxArrayInt usages;
    if (presetId >= 0)
        m_pAccess->GetTicketIntArray(kTicketKindVerificationPreset, presetId, "Values/UsedForResult", usages);
    if (usages.empty())
        return;
    const wxColour used = list->GetBackgroundColour();
    // Rows whose usage is not 1 take the parent's background and so look like part of the page;
    // without a parent both colours are the same.
    const wxColour unused = list->GetParent() ? list->GetParent()->GetBackgroundColour() : used;
    for (const int row : CriterionRows()) {
        if (row >= count)
            continue;
        const size_t index = static_cast<size_t>(CriterionIndexOfRow(row));
        list->SetItemBackgroundColour(row, index < usages.size() && usages[index] == 1 ? used : unused);
    }
}

// Collects the ticket values for the decision that IsOptimizationApplicableFor makes. A missing
// render intent is passed as -1, and the other two count as 0 when missing.
bool CVerificationCriteria::IsOptimizationApplicable() const
{
    if (!m_pAccess)
        return false;
    return IsOptimizationApplicableFor(m_pAccess->GetTicketInt(m_nKind, m_nId, "CMM/RenderIntentCMYK", -1),
        m_pAccess->GetTicketInt(m_nKind, m_nId, "ColorAdjustment/Active", 0),
        m_pAccess->GetTicketInt(m_nKind, m_nId, "CMM/UseFullGamut", 0));
}

// Flags the strip for optimising and puts the job back to a state before printing. One failed
// write makes the whole result a failure, yet the remaining writes are still made.
bool CVerificationCriteria::MarkJobOptimized(int strip)
{
    if (!m_pAccess)
        return false;
    bool ok = m_pAccess->SetTicketInt(
        m_nKind, m_nId, strip == 2 ? "Footer/OptimizeControlstrip2" : "Footer/OptimizeControlstrip", 1, -1, kPropagate);
    // The measured values and verdicts belong to the print made before the optimisation, so they
    // are removed for this strip; the other strip keeps its own.
    for (const char* path : { "Remote/Measurement/Values/Measured", "Remote/Measurement/Values/Approval" }) {
        const wxString key = Key(path, strip);
        if (m_pAccess->HasTicketValue(m_nKind, m_nId, key.utf8_str()))
            ok = m_pAccess->RemoveTicketValue(m_nKind, m_nId, key.utf8_str()) && ok;
    }
    // A Reset of 1 is left standing and anything else becomes 0. The status below is handled
    // alike: 2 stays, any other value is replaced.
    if (m_pAccess->GetTicketInt(m_nKind, m_nId, "Job/Identification/Reset", 0) != 1)
        ok = m_pAccess->SetTicketInt(m_nKind, m_nId, "Job/Identification/Reset", 0, -1, kPropagate) && ok;
    ok = m_pAccess->SetTicketInt(m_nKind, m_nId, "Job/Identification/Previewed", 0, -1, kPropagate) && ok;
    if (m_pAccess->GetTicketInt(m_nKind, m_nId, "Job/Identification/Status", 0) != 2)
        ok = m_pAccess->SetTicketInt(m_nKind, m_nId, "Job/Identification/Status", JobStatus::Loading194, -1, kPropagate)
            && ok;
    ok = m_pAccess->SetTicketInt(m_nKind, m_nId, "Job/Identification/Ripped", 0, -1, kPropagate) && ok;
    if (ok) {
        ShowPresetMessage(nullptr, Translate("Job colors have been optimized, please re-print the job!"),
            Translate("Information"), false);
    } else {
        if (m_pLogger)
            m_pLogger->LogError(wxString::Format("Optimising strip %d of job %d: a ticket write failed", strip, m_nId));
        ShowPresetMessage(nullptr,
            Translate("The job colors could not be optimized: the job could not be changed on the server."),
            Translate("Information"), true);
    }
    return ok;
}

// Follows a chain of tickets: job to workflow, workflow to connected printer, printer to model,
// model to its option ids. A workflow ticket starts at the second link, and any other kind of
// ticket gives an empty list.
std::vector<int> CVerificationCriteria::GetPrinterOptions() const
{
    std::vector<int> options;
    if (!m_pAccess || (m_nKind != kTicketKindJob && m_nKind != kTicketKindWorkflow))
        return options;
    const int workflow = m_nKind == kTicketKindJob
        ? m_pAccess->GetTicketInt(m_nKind, m_nId, "Job/Identification/WorkflowID", 0)
        : m_nId;
    const int printer = m_pAccess->GetTicketInt(kTicketKindWorkflow, workflow, "Workflow/ConnectedPrinter/ID", 0);
    const int model = m_pAccess->GetTicketInt(kTicketKindPrinter, printer, "Output/Prn/Printer/Model", 0);
    wxArrayInt ids;
    m_pAccess->GetTicketIntArray(kTicketKindPrinterModelInfo, model, "Output/Prn/Info/Option/ID", ids);
    options.assign(ids.begin(), ids.end());
    return options;
}

// Cuts three parts off the end of the path, the file name and two folders:
// /opt/app/client/config/settings.ini gives /opt/app, /opt/app/Work/Temp and
// /opt/app/Work/Preview. The path must use the platform's own separator; with fewer than three of
// them the base ends up empty.
std::array<wxString, 3> CVerificationCriteria::WizardFolders(const wxString& settingsFilePath)
{
    const wxChar separator = wxFILE_SEP_PATH;
    wxString base = settingsFilePath;
    for (int step = 0; step < 3; ++step) {
        const int at = base.Find(separator, true);
        base = at == wxNOT_FOUND ? wxString() : base.Left(static_cast<size_t>(at));
    }
    const wxString sep(separator);
    return { base, base + sep + "Work" + sep + "Temp", base + sep + "Work" + sep + "Preview" };
}
