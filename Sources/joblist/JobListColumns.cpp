// The job list's columns, cell texts, status texts, counts and overall progress.
#include "joblist/JobList.h"
#include "joblist/TreeListLogic.h"

#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "core/ByteSizeText.h"
#include "core/ComGUIManager.h"
#include "core/DictionaryGeneration.h"
#include "core/FrameTopics.h"
#include "core/TicketReadBatch.h"
#include "core/TimeHelpers.h"
#include "core/Units.h"
#include "core/clTranslator.h"

#include <wx/filename.h>
#include <wx/menu.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The position of a row in this table must equal its id: GetJobListColumn and the loops below
// index it by id directly. The id also indexes m_widths, m_shownFlags and m_defaultShown and gives
// the menu command its offset, so inserting a column in the middle shifts the meaning of stored
// settings.
const JobListColumn kColumns[kJobListColumnCount] = {
    { 0, "Job Status", 100, 0, true, true, 0 },
    { 1, "Name", 190, 0, true, true, 0 },
    { 2, "Job Preview", 85, 256, true, true, 0 },
    { 3, "Dimensions", 125, 0, false, true, 4 },
    { 4, "Color Space", 75, 256, true, true, 0 },
    { 5, "File Format", 80, 256, false, true, 0 },
    { 6, "Size", 70, 0, false, true, 2 },
    { 7, "Job ID", 52, 0, false, true, 1 },
    { 8, "Pages", 45, 0, false, true, 1 },
    { 9, "Copies", 45, 0, false, false, 1 },
    { 10, "Date, Time", 150, 0, false, true, 3 },
    { 11, "Processing Time", 90, 0, false, false, 0 },
    { 12, "Document Resolution", 130, 0, false, false, 4 },
    { 13, "RIP Resolution", 130, 0, false, false, 4 },
    { 14, "Print Resolution", 130, 0, false, false, 4 },
    { 15, "Printer", 170, 0, false, true, 0 },
    { 16, "Media Set", 170, 0, false, true, 0 },
    { 17, "Media Source", 80, 0, false, false, 0 },
    { 18, "Color Adjustment", 100, 0, false, false, 0 },
    { 19, "Halftoning", 140, 0, false, false, 0 },
    { 20, "Filename", 120, 0, false, false, 0 },
    { 21, "Last Warning", 250, 0, false, false, 0 },
    { 22, "Last Error", 250, 0, false, true, 0 },
};

// The stage a status stands for in the overall progress of the tray icon.
enum class TrayStage { Other, Analysing, Processing, Printing };

// One status text with the codes that share it. The code list does not own its elements, so
// entries are handed around as pointers or references into kStatusTable and not rebuilt elsewhere.
struct StatusEntry {
    std::initializer_list<int> codes;
    // The English text doubles as the key for Translate, so changing its wording also changes
    // which translation is found.
    const char* text;
    int icon;
    // When set, GetStatusTextAndIcon and MakeStatusCell put -1 into the caller's progress, so a
    // percentage from an earlier stage does not outlive it.
    bool resetsProgress;
    TrayStage stage;
};

// The order of entries is free as far as the codes go, as long as no code stands in two of them:
// the search stops at the first match. The translated texts are kept in the same order and found
// by position.
const StatusEntry kStatusTable[] = {
    { { JobStatus::Analysing0, JobStatus::Analysing176, JobStatus::Analysing512 }, "Analysing", 1, false,
        TrayStage::Analysing },
    { { JobStatus::Invalid }, "Invalid", 7, true, TrayStage::Other },
    { { JobStatus::Unknown }, "Unknown", 7, true, TrayStage::Other },
    { { JobStatus::Loaded16, JobStatus::Loaded64, JobStatus::Loaded177, JobStatus::Loaded193, JobStatus::Loaded195 },
        "Loaded", 2, true, TrayStage::Other },
    { { JobStatus::Processing32, JobStatus::Processing34, JobStatus::Processing36, JobStatus::Processing37,
          JobStatus::Processing38, JobStatus::Processing39, JobStatus::Processing96 },
        "Processing", 11, false, TrayStage::Processing },
    { { JobStatus::Processed33, JobStatus::Processed35 }, "Processed", 4, true, TrayStage::Other },
    { { JobStatus::Printing48, JobStatus::Printing50, JobStatus::Printing112, JobStatus::Printing128 }, "Printing", 12,
        false, TrayStage::Printing },
    { { JobStatus::Printed }, "Printed", 3, false, TrayStage::Other },
    { { JobStatus::NotSupported }, "Not Supported", 8, true, TrayStage::Other },
    { { JobStatus::Error }, "Error", 9, true, TrayStage::Other },
    { { JobStatus::Canceling }, "Canceling", 7, false, TrayStage::Other },
    { { JobStatus::CanBeVerified160, JobStatus::CanBeVerified208 }, "Can be Verified", 5, false, TrayStage::Other },
    { { JobStatus::Waiting }, "Waiting...", 1, true, TrayStage::Other },
    { { JobStatus::Loading192, JobStatus::Loading194 }, "Loading", 1, false, TrayStage::Other },
    { { JobStatus::Verified209, JobStatus::Verified211 }, "Verified", 6, true, TrayStage::Other },
    { { JobStatus::VerificationFailed210, JobStatus::VerificationFailed212 }, "Verification failed", 10, true,
        TrayStage::Other },
    { { JobStatus::Deleting }, "Deleting", 7, false, TrayStage::Other },
    { { JobStatus::Canceled }, "Canceled", 8, true, TrayStage::Other },
};

// A linear search over the table. A code without an entry gives null, which callers turn into icon
// 0 and an empty text, or into the stage Other for the tray.
const StatusEntry* FindStatusEntry(int code)
{
    for (const StatusEntry& entry : kStatusTable) {
        if (std::find(entry.codes.begin(), entry.codes.end(), code) != entry.codes.end())
            return &entry;
    }
    return nullptr;
}

// The translations of the status texts, as shown and as the status cell keeps them (UTF-8): a burst of
// notifications shows one status after another, so the table's texts are translated once per dictionary rather than
// once per notification. GUI thread only.
struct StatusTexts {
    // Both vectors run parallel to kStatusTable: element n belongs to table entry n, which is what
    // StatusIndex relies on.
    std::vector<wxString> shown;
    std::vector<std::string> utf8;
};

const StatusTexts& TranslatedStatusTexts()
{
    static PerDictionary<StatusTexts> texts;
    return texts.Get([] {
        StatusTexts made;
        // Walking the table in order and adding exactly one element to each vector per entry keeps
        // the positions equal to those of the table.
        for (const StatusEntry& entry : kStatusTable) {
            made.shown.push_back(Translate(entry.text));
            const wxScopedCharBuffer utf8 = made.shown.back().utf8_str();
            made.utf8.emplace_back(utf8.data(), utf8.length());
        }
        return made;
    });
}

// The entry must be an element of kStatusTable itself. The index is the distance from the start of
// the table, so a copy of an entry would give a meaningless number.
size_t StatusIndex(const StatusEntry& entry)
{
    return static_cast<size_t>(&entry - kStatusTable);
}

const wxString& TranslatedStatusText(const StatusEntry& entry)
{
    return TranslatedStatusTexts().shown[StatusIndex(entry)];
}

const std::string& TranslatedStatusTextUtf8(const StatusEntry& entry)
{
    return TranslatedStatusTexts().utf8[StatusIndex(entry)];
}

void AppendNumber(std::string& text, int value)
{
    // Sixteen characters hold any 32-bit int, the longest being -2147483648 with eleven, so the
    // conversion cannot run out of room and its error code is not looked at.
    char digits[16];
    const auto converted = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, converted.ptr);
}

// The part of a title after its last "\" and then after its last "/".
wxString BaseName(const wxString& title)
{
    // AfterLast gives the whole string when the character is absent, so a title without separators
    // passes unchanged. With both kinds, "C:\in\a/b.pdf" becomes "a/b.pdf" here and "b.pdf" in the
    // next step.
    wxString name = title.AfterLast('\\');
    return name.AfterLast('/');
}

// Hours are not wrapped at 24 and the sign is not handled, so FormatDuration passes values from 0
// to 86399. For example 3725 gives "01:02:05".
wxString IsoTime(int seconds)
{
    return wxString::Format("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

} // namespace

// An id out of range gives column 0 instead of failing, so a stored sort column that no longer
// exists still yields a usable sort kind.
const JobListColumn& GetJobListColumn(int id)
{
    if (id < 0 || id >= kJobListColumnCount)
        return kColumns[0];
    return kColumns[id];
}

// ----- columns -----------------------------------------------------------------------------------

void JobList::SetupColumns()
{
    // Without a theme the product type is 0, which selects the defaults for the other products.
    const int productType = m_frame.theme ? m_frame.theme->GetProductType() : 0;
    for (int i = 0; i < kJobListColumnCount; ++i) {
        const JobListColumn& column = kColumns[i];
        // These defaults do not decide what is visible now; m_shownFlags does that below. They are
        // what the menu's "Default" command goes back to.
        m_defaultShown[static_cast<size_t>(i)]
            = (productType == 100 ? column.shownForProduct100 : column.shownForOthers) ? 1 : 0;
    }
    // p is a position on screen and c the id of the column standing there. Columns are added from
    // left to right, while widths and flags are looked up by id, so m_columnOrder must hold a
    // valid id for each of the kJobListColumnCount positions.
    for (int p = 0; p < kJobListColumnCount; ++p) {
        const int c = m_columnOrder[static_cast<size_t>(p)];
        const JobListColumn& column = kColumns[c];
        m_pTreeCtrl->AddColumn(Translate(column.title), m_widths[static_cast<size_t>(c)], column.alignment, -1,
            m_shownFlags[static_cast<size_t>(c)] == 1, false);
    }
    m_pTreeCtrl->SetColumnOrder(m_columnOrder);
    // MoveColumn leaves positions 0 and 1 where they are, so the main column keeps its place when
    // the user rearranges the others.
    m_pTreeCtrl->SetMainColumn(1);
    // The sort state is only put in place here; no rows are sorted. The kind is taken from the
    // table by id, since only the column and the direction are among the saved values.
    m_pTreeCtrl->m_sortColumn = m_savedSortColumn;
    m_pTreeCtrl->m_sortAscending = m_savedSortAscending;
    m_pTreeCtrl->m_sortKind = GetJobListColumn(m_savedSortColumn).sortKind;
}

namespace {

// Room beside a cell's text: its left inset and a few pixels to spare at the right.
constexpr int kCellTextMargin = 10;

// Stamps whose dates and times are among the widest a locale writes (two-digit days, months and hours, the
// afternoon in a twelve-hour form).
const char* const kWideStamps[] = { "20261228202828z", "20261028082828z", "20260928222222z" };

} // namespace

// Widens the columns flagged in fromTable, which is indexed by column id, until their title and
// widest expected texts fit. Only m_widths changes: the control gets the widths when SetupColumns
// adds the columns, and a StoreColumnWidths in between would replace them with the control's own.
void JobList::FitTableWidthsToTexts(const std::vector<bool>& fromTable)
{
    if (!m_pTreeCtrl)
        return;
    // Cells and titles are measured in the windows that draw them, as their fonts may differ. The
    // control itself stands in where such a window does not exist.
    wxWindow* cells = m_pTreeCtrl->GetMainWindow() ? static_cast<wxWindow*>(m_pTreeCtrl->GetMainWindow())
                                                   : static_cast<wxWindow*>(m_pTreeCtrl);
    wxWindow* header = m_pTreeCtrl->GetHeaderWindow() ? static_cast<wxWindow*>(m_pTreeCtrl->GetHeaderWindow())
                                                      : static_cast<wxWindow*>(m_pTreeCtrl);
    // Rows of collections are drawn in bold: measured so, the widest of both fits.
    wxFont bold = cells->GetFont();
    // The font is a copy of the window's, so making it bold affects the measuring and not the
    // list.
    bold.MakeBold();
    const auto cellWidth = [&](const wxString& text) {
        int width = 0;
        int height = 0;
        cells->GetTextExtent(text, &width, &height, nullptr, nullptr, &bold);
        return width + kCellTextMargin;
    };
    for (int c = 0; c < kJobListColumnCount; ++c) {
        const size_t i = static_cast<size_t>(c);
        // A vector shorter than the number of columns is accepted; the columns it does not reach
        // keep their widths.
        if (i >= fromTable.size() || !fromTable[i])
            continue;
        int wanted = header->GetTextExtent(Translate(kColumns[c].title)).x + qel::kTreeListTitleMargin;
        if (c == kColumnDateTime) {
            for (const char* stamp : kWideStamps)
                wanted = std::max(wanted, cellWidth(FormatTimeASNLocal(stamp)));
            // A job without the server's stamp shows its own creation date and time as they are.
            wanted = std::max(wanted, cellWidth(FormatDateTime(wxString(), "2026-12-28", "20:28:28")));
        } else if (c == kColumnSize) {
            // The sample is 1,048,551,424 bytes, a little under 1000 MiB, which makes for many
            // digits. The product still fits a 32-bit int.
            wanted = std::max(wanted, cellWidth(FormatByteSize(999 * 1024 * 1024 + 1000 * 1024)));
        } else if (c == kColumnStatus) {
            // The translated texts differ in length from language to language, so the longest
            // cannot be known beforehand. Each is measured together with a two-digit progress, as
            // the cell may show both.
            for (const wxString& text : TranslatedStatusTexts().shown)
                wanted = std::max(wanted, cellWidth(qel::StatusCellCaption({ 0, text, 99 })));
        }
        // The width is only ever raised, so a column already wider than its texts need stays as it
        // is.
        m_widths[i] = std::max(m_widths[i], wanted);
    }
}

// Command ids are ColumnFirst plus the column id, not its position, so moving columns does not
// make the menu outdated. The check marks start from m_shownFlags and are kept in step by
// OnColumnMenu.
void JobList::BuildColumnMenu()
{
    m_pColumnMenu = std::make_unique<wxMenu>();
    for (int c = 0; c < kJobListColumnCount; ++c) {
        m_pColumnMenu->AppendCheckItem(JobListMenu::ColumnFirst + c, Translate(kColumns[c].title));
        m_pColumnMenu->Check(JobListMenu::ColumnFirst + c, m_shownFlags[static_cast<size_t>(c)] == 1);
    }
    m_pColumnMenu->AppendSeparator();
    m_pColumnMenu->Append(JobListMenu::ColumnAll, Translate("All"));
    m_pColumnMenu->Append(JobListMenu::ColumnNone, Translate("None"));
    m_pColumnMenu->Append(JobListMenu::ColumnDefault, Translate("Default"));
    // Status and name cannot be switched off by the user. OnColumnMenu refuses both as well, so
    // the rule does not depend on the disabled menu items alone.
    m_pColumnMenu->Enable(JobListMenu::ColumnFirst + kColumnStatus, false);
    m_pColumnMenu->Enable(JobListMenu::ColumnFirst + kColumnName, false);
}

// The index is the command id less ColumnFirst. Values below kJobListColumnCount toggle one
// column; those after it are the group commands for all, none and default.
void JobList::OnColumnMenu(int index)
{
    if (!m_pTreeCtrl || !m_pColumnMenu || index < 0)
        return;
    // The control addresses its columns by position, while the menu, the flags and the table go by
    // id; this turns an id into the position it has now.
    const auto positionOf = [this](int c) {
        const auto it = std::find(m_columnOrder.begin(), m_columnOrder.end(), c);
        return it == m_columnOrder.end() ? 0 : static_cast<int>(it - m_columnOrder.begin());
    };
    // Control, menu check and stored flag are changed together, because the flag is what gets
    // saved and what a rebuilt menu starts from.
    const auto apply = [&](int c, bool shown) {
        m_pTreeCtrl->SetColumnShown(positionOf(c), shown);
        m_pColumnMenu->Check(JobListMenu::ColumnFirst + c, shown);
        m_shownFlags[static_cast<size_t>(c)] = shown ? 1 : 0;
        if (c == kColumnPreview)
            ScrollFirstSelectedIntoView();
    };
    if (index < kJobListColumnCount) {
        if (index == kColumnStatus || index == kColumnName)
            return;
        // The new state is the opposite of what the control shows, not of the stored flag, so the
        // control has the last word on what is visible.
        apply(index, !m_pTreeCtrl->IsColumnShown(positionOf(index)));
        return;
    }
    if (index > JobListMenu::ColumnDefault - JobListMenu::ColumnFirst)
        return;
    // Starts at 2 because ids 0 and 1 are the status and the name, which stay visible even for
    // "None".
    for (int c = 2; c < kJobListColumnCount; ++c) {
        // Shown is the starting value, so "All" needs no branch of its own.
        bool shown = true;
        if (index == JobListMenu::ColumnNone - JobListMenu::ColumnFirst)
            shown = false;
        else if (index == JobListMenu::ColumnDefault - JobListMenu::ColumnFirst)
            shown = m_defaultShown[static_cast<size_t>(c)] == 1;
        apply(c, shown);
    }
}

// Takes a position in the header and sorts by the column found there. With fewer than two
// top-level rows it returns before anything is changed, so such a click does not alter the
// remembered sort column or direction.
void JobList::SortByColumn(int position)
{
    if (!m_pTreeCtrl || !m_rootItem.IsOk() || m_pTreeCtrl->GetChildrenCount(m_rootItem, false) < 2)
        return;
    const int columnId = position >= 0 && static_cast<size_t>(position) < m_columnOrder.size()
        ? m_columnOrder[static_cast<size_t>(position)]
        : -1;
    if (columnId < 0 || columnId >= m_pTreeCtrl->GetColumnCount())
        return;
    // A second click on the sorted column reverses the direction and keeps the sort kind. Another
    // column starts ascending: clicking Size, Size, Name gives ascending, descending, then
    // ascending by name.
    if (columnId == m_pTreeCtrl->m_sortColumn) {
        m_pTreeCtrl->m_sortAscending = !m_pTreeCtrl->m_sortAscending;
    } else {
        m_pTreeCtrl->m_sortColumn = columnId;
        m_pTreeCtrl->m_sortKind = GetJobListColumn(columnId).sortKind;
        m_pTreeCtrl->m_sortAscending = true;
    }
    // Sorts the children of the root. The sort fields must be set before this call, as they
    // describe the order wanted.
    m_pTreeCtrl->SortChildren(m_rootItem);
    m_pTreeCtrl->GetHeaderWindow()->Refresh();
}

// Moves a column between positions. Going right it lands on the target; going left it lands just
// right of the target, so a target of 1 puts it directly after the name. Positions 0 and 1 cannot
// be moved or displaced.
void JobList::MoveColumn(int from, int to)
{
    if (!m_pTreeCtrl || from == to || to < 1 || from < 2 || from >= kJobListColumnCount || to >= kJobListColumnCount)
        return;
    const int moved = m_columnOrder[static_cast<size_t>(from)];
    // Taken as a copy before the column is removed, since the same description is needed to insert
    // it again at its new place.
    const qel::wxTreeListColumnInfo description = m_pTreeCtrl->GetColumn(from);
    // With the order 0 1 2 3 4 5, moving from 2 to 4 shifts 3 and 4 one to the left and gives 0 1
    // 3 4 2 5. After the removal, position 4 in the control is the matching place for the
    // insertion.
    if (from < to) {
        for (int p = from; p < to; ++p)
            m_columnOrder[static_cast<size_t>(p)] = m_columnOrder[static_cast<size_t>(p) + 1];
        m_columnOrder[static_cast<size_t>(to)] = moved;
        m_pTreeCtrl->RemoveColumn(from);
        m_pTreeCtrl->InsertColumn(to, description);
    } else {
        // With the order 0 1 2 3 4 5, moving from 5 to 2 shifts 4 and 3 one to the right and gives
        // 0 1 2 5 3 4. The target itself stays put, hence the insertion at to + 1.
        for (int p = from; p > to + 1; --p)
            m_columnOrder[static_cast<size_t>(p)] = m_columnOrder[static_cast<size_t>(p) - 1];
        m_columnOrder[static_cast<size_t>(to) + 1] = moved;
        m_pTreeCtrl->RemoveColumn(from);
        m_pTreeCtrl->InsertColumn(to + 1, description);
    }
    // The control's columns and m_columnOrder must describe the same arrangement: sorting, the
    // column menu and StoreColumnWidths translate positions into ids through this vector.
    m_pTreeCtrl->SetColumnOrder(m_columnOrder);
}

// Reads the control's widths by position and files them by column id, so they stay with their
// column when it is moved. The bound on the control's own column count keeps stored widths intact
// while it has fewer columns.
void JobList::StoreColumnWidths()
{
    if (!m_pTreeCtrl)
        return;
    for (int p = 0; p < kJobListColumnCount && p < m_pTreeCtrl->GetColumnCount(); ++p)
        m_widths[static_cast<size_t>(m_columnOrder[static_cast<size_t>(p)])] = m_pTreeCtrl->GetColumnWidth(p);
}

// Before the control exists the sort values are those that were loaded. The widths are handed out
// as last stored; a caller who needs what the user sees now has to call StoreColumnWidths first,
// as the other overload does.
void JobList::GetColumnSettings(
    int& sortColumn, bool& sortAscending, std::vector<int>& order, std::vector<int>& shown, std::vector<int>& widths)
{
    sortColumn = m_pTreeCtrl ? m_pTreeCtrl->m_sortColumn : m_savedSortColumn;
    sortAscending = m_pTreeCtrl ? m_pTreeCtrl->m_sortAscending : m_savedSortAscending;
    order = m_columnOrder;
    shown = m_shownFlags;
    widths = m_widths;
}

JobListColumnSettings JobList::GetColumnSettings()
{
    StoreColumnWidths();
    JobListColumnSettings settings;
    bool ascending = true;
    GetColumnSettings(settings.sortedColumn, ascending, settings.positions, settings.shown, settings.widths);
    // The direction is stored as a number: 1 for ascending, 0 for descending.
    settings.sortType = ascending ? 1 : 0;
    settings.thumbnailSize = m_previewSize;
    return settings;
}

void JobList::SetPreviewSize(int pixels)
{
    // The size is kept even without a control, so GetColumnSettings still returns the value that
    // was set.
    m_previewSize = pixels;
    if (!m_pTreeCtrl)
        return;
    m_pTreeCtrl->SetPreviewSize(pixels);
    // The three checks are set from the same value, so at most one is on. A size other than 32, 64
    // or 128 leaves all three off.
    if (m_pContextMenu) {
        m_pContextMenu->Check(JobListMenu::PreviewSizeSmall, pixels == 32);
        m_pContextMenu->Check(JobListMenu::PreviewSizeMedium, pixels == 64);
        m_pContextMenu->Check(JobListMenu::PreviewSizeLarge, pixels == 128);
    }
    // New preview sizes can push the selected row out of sight, so the first selected one is
    // brought back.
    ScrollFirstSelectedIntoView();
}

void JobList::ScrollFirstSelectedIntoView()
{
    wxArrayTreeItemIds items;
    if (m_pTreeCtrl && m_pTreeCtrl->GetSelections(items) > 0)
        m_pTreeCtrl->EnsureVisible(items[0]);
}

// ----- texts -------------------------------------------------------------------------------------

void JobList::GetStatusTextAndIcon(int code, wxString& text, int& icon, int& progress)
{
    const StatusEntry* entry = FindStatusEntry(code);
    // A code missing from the table gives an empty text and icon 0 and leaves the progress as the
    // caller passed it.
    if (!entry) {
        text.clear();
        icon = 0;
        return;
    }
    text = TranslatedStatusText(*entry);
    icon = entry->icon;
    // The progress is both input and output: it is overwritten with -1 only for statuses that
    // reset it, otherwise the caller's value stays. Callers that pass a record's own field
    // therefore change the record.
    if (entry->resetsProgress)
        progress = -1;
}

// Right-aligns the number with leading spaces: 42 in width 5 gives three spaces and "42". A number
// longer than the width is not cut, and width 0 means no padding.
wxString JobList::FormatNumber(int value, int width)
{
    // Thousands of cells are written at start-up: digits straight into the text, without a format pass.
    char digits[16];
    const auto converted = std::to_chars(digits, digits + sizeof digits, value);
    const size_t length = static_cast<size_t>(converted.ptr - digits);
    const size_t padding = width > 0 && length < static_cast<size_t>(width) ? static_cast<size_t>(width) - length : 0;
    // The buffer holds 32 characters, so the width asked for must not be larger; this file uses 0
    // and 5.
    wchar_t text[32];
    std::fill(text, text + padding, L' ');
    std::copy(digits, digits + length, text + padding);
    return wxString(text, padding + length);
}

// Builds "icon@text@progress" in UTF-8 into the caller's buffer, whose memory is reused from one
// notice to the next. Processing at 45 percent gives "11@Processing@45" with an untranslated text;
// an unknown code without progress gives "0@@-1".
void JobList::MakeStatusCell(std::string& cell, int code, int& progress, bool showProgress)
{
    const StatusEntry* entry = FindStatusEntry(code);
    // The reset reaches the caller's progress even when showProgress is false, so the row forgets
    // an old percentage together with the status that ended it.
    if (entry && entry->resetsProgress)
        progress = -1;
    cell.clear();
    AppendNumber(cell, entry ? entry->icon : 0);
    cell += '@';
    if (entry)
        cell += TranslatedStatusTextUtf8(*entry);
    cell += '@';
    AppendNumber(cell, showProgress ? progress : -1);
}

// Must produce the same form as MakeStatusCell, because status cells are written through either of
// them, depending on whether a row is filled or a notice arrives.
wxString JobList::FormatStatusCell(int icon, const wxString& text, int progress)
{
    wxString cell = FormatNumber(icon, 0);
    cell += L'@';
    cell += text;
    cell += L'@';
    cell += FormatNumber(progress, 0);
    return cell;
}

// Names of formats are the same in every language and returned directly; ordinary words go through
// Translate. Numbers without a case, such as 12 or 15, end as "Unknown".
wxString JobList::GetFileFormatText(int fileType, bool collection, bool specialMedia)
{
    switch (fileType) {
    case 1:
        return "PostScript";
    case 2:
        return "PDF";
    case 3:
        return "EPS";
    case 4:
        return "TIFF";
    case 5:
        return "Bitmap";
    case 6:
        return "JPEG";
    case 7:
        return "TIFF/IT";
    case 8:
        return "Remote";
    case 9:
        return "Scitex CT/LW";
    case 10:
        return "Delta Lists";
    case 11:
        return "One-bit";
    case 13:
        return "JPEG 2000";
    case 14:
        return "Photoshop";
    case 18:
        return "Camera RAW";
    case 19:
        return "ImagePDF";
    case 20:
        return "ImageEPS";
    // The collection flag is tested first, so the special media flag matters only for a file of
    // this type that is not a collection. CellText sets the collection flag for members of a
    // collection too.
    case kFileTypeCollection:
        if (collection)
            return Translate("Collection");
        return Translate(specialMedia ? "Nested Plates" : "Step & Repeat");
    default:
        return Translate("Unknown");
    }
}

// Names of colour models stay untranslated, while the words for gray, mixed and unknown are
// translated. The values 0 and 1 share one text.
wxString JobList::GetColorSpaceText(int photometric)
{
    switch (photometric) {
    case 0:
    case 1:
        return Translate("Gray");
    case 2:
        return "RGB";
    case 5:
        return "CMYK";
    case 8:
        return "CIELAB";
    case 9:
        return "CMYKOG";
    case 10:
        return "CMYK+RGB";
    case 256:
        return Translate("Mixed");
    default:
        return Translate("Unknown");
    }
}

// Below one day the result is a plain time, and negative values show as "00:00:00". From a day on
// the days come first: 90061 seconds is 86400 plus 3661 and gives "1 day, 01:01:01".
wxString JobList::FormatDuration(int seconds)
{
    if (seconds < 86400)
        return IsoTime(std::max(0, seconds));
    const int days = seconds / 86400;
    wxString text;
    text << days << " " << Translate(days == 1 ? "day" : "days") << ", " << IsoTime(seconds % 86400);
    return text;
}

namespace {

// Numbers of the cells appended without a format pass: the list writes a few of them for each of thousands of
// rows, and the string's format pass takes a large scratch buffer each time. The texts are those of "%d" and of
// "%0.2f" with a point (both convert the exact binary value, a tie rounded to the even digit).
void AppendInt(wxString& text, int value)
{
    char digits[16];
    const auto converted = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, static_cast<size_t>(converted.ptr - digits));
}

void AppendTwoDecimals(wxString& text, double value)
{
    // The fixed form of the largest double has 309 digits before the point; with sign, point and
    // two decimals it still fits, so the conversion cannot fail for lack of room.
    char digits[400];
    const auto converted = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    text.append(digits, static_cast<size_t>(converted.ptr - digits));
}

// "<a> x <b>", each with two decimals and the user's decimal separator, and `tail` after them.
wxString TwoDecimalPair(double a, double b, const char* tail)
{
    wxString text;
    AppendTwoDecimals(text, a);
    text += " x ";
    AppendTwoDecimals(text, b);
    text += tail;
    // The separator is exchanged once in the finished text, so the tail passes through the
    // exchange too and should not hold a point of its own.
    return WithDecimalSeparator(text);
}

} // namespace

// One fractional value is enough to give both two decimals, so a pair reads evenly: 600 and 600
// give "600 x 600 dpi", while 720.5 and 360 give "720.50 x 360.00 dpi" with a point as separator.
// If either value is zero or negative the cell stays empty.
wxString JobList::FormatResolution(double x, double y)
{
    if (x <= 0 || y <= 0)
        return wxString();
    const bool fractional = std::floor(x) != x || std::floor(y) != y;
    if (fractional)
        return TwoDecimalPair(x, y, " dpi");
    wxString text;
    AppendInt(text, static_cast<int>(x));
    text += " x ";
    AppendInt(text, static_cast<int>(y));
    text += " dpi";
    return text;
}

namespace {

// The values are taken to be in the unit chosen now, since only its name is added and nothing is
// converted here. RefreshDimensionTexts keeps the records in line when the unit changes.
wxString FormatDimensions(double width, double height)
{
    if (width <= 0 || height <= 0)
        return wxString();
    return TwoDecimalPair(width, height, " ") + clUnits::GetInstance().GetUnitName();
}

wxString PrintResolutionText(const JobItemInfo& record, const wxString& qualityName)
{
    wxString quality = qualityName;
    // Slashes become the platform's separator first, so that a name written with either form is
    // cut at the same place: "Fine/Photo" shows as "Fine".
    quality.Replace("/", wxString(wxFileName::GetPathSeparator()));
    quality = quality.BeforeFirst(wxFileName::GetPathSeparator());
    // An empty name, or one that starts with a separator, has no first part; the output resolution
    // is shown in its place.
    if (!quality.empty())
        return quality;
    return JobList::FormatResolution(record.outputResolutionX, record.outputResolutionY);
}

} // namespace

wxString JobList::FormatDateTime(
    const wxString& fileDateTime, const wxString& creationDate, const wxString& creationTime)
{
    if (fileDateTime.empty())
        return creationDate + " " + creationTime;
    // A stamp the list cannot read shows as empty, never as the moment the row was drawn.
    return FormatTimeASNLocal(fileDateTime);
}

namespace {

// The cells made of the record alone.
constexpr int kRecordCells[]
    = { kColumnColorAdjustment, kColumnFileFormat, kColumnColorSpace, kColumnPages, kColumnSize, kColumnCopies,
          kColumnProcessingTime, kColumnDimensions, kColumnDocumentResolution, kColumnRipResolution };

} // namespace

// The one place where a record and its ticket text become a cell, used both for cells written at
// once and for those made when first read. Columns made of the record alone ignore the source; the
// default case returns the source unchanged.
wxString JobList::CellText(const JobItemInfo& record, int column, const wxString& source)
{
    switch (column) {
    case kColumnStatus: {
        wxString text;
        int icon = 0;
        // Works on a copy, so making the text leaves the const record alone. The cell is written
        // with -1; a percentage appears only through ShowJobProgress.
        int progress = record.progress;
        GetStatusTextAndIcon(StatusCode(record), text, icon, progress);
        return FormatStatusCell(icon, text, -1);
    }
    case kColumnJobId:
        return FormatNumber(record.jobId, 5);
    case kColumnName:
        return BaseName(source);
    case kColumnDateTime:
        return m_fillDates ? m_fillDates->Format(source) : FormatTimeASNLocal(source);
    case kColumnLastError:
    case kColumnLastWarning:
        // An empty message stays an empty cell and is not looked up in the dictionary.
        return source.empty() ? wxString() : Translate(source);
    case kColumnPrintResolution:
        return PrintResolutionText(record, source);
    case kColumnColorAdjustment:
        return Translate(record.colorAdjustmentActive ? "Modified" : "Unchanged");
    case kColumnFileFormat:
        return GetFileFormatText(
            record.formatFileType, record.collection || record.collectionMember, record.specialMedia);
    case kColumnColorSpace:
        return GetColorSpaceText(record.photometric);
    case kColumnPages:
        return record.pageCount > 0 ? FormatNumber(record.pageCount, 5) : wxString();
    case kColumnSize:
        return record.fileSize > 0 ? FormatByteSize(record.fileSize) : wxString();
    case kColumnCopies:
        return FormatNumber(record.copyCount, 5);
    case kColumnProcessingTime:
        return record.totalTime > 0 ? FormatDuration(record.totalTime) : wxString();
    case kColumnDimensions:
        return FormatDimensions(record.width, record.height);
    case kColumnDocumentResolution:
        return FormatResolution(record.inputResolutionX, record.inputResolutionY);
    case kColumnRipResolution:
        return FormatResolution(record.ripResolutionX, record.ripResolutionY);
    default:
        return source;
    }
}

// The record pointer must be the JobItemInfo that belongs to the row, as the cast cannot check it.
// Without a record the stored source text is shown as it is.
wxString JobList::MakeCellText(const void* record, int column, const wxString& source)
{
    if (!record)
        return source;
    return CellText(*static_cast<const JobItemInfo*>(record), column, source);
}

// Hands a whole row to the control in one call: texts that are ready, and sources plus a bit mask
// for cells to be made on reading. The mask must match CellText, which later gets exactly these
// sources. If the control declines, the caller writes the cells one by one.
bool JobList::PlaceFillCells(const JobItemInfo& record, const JobItemTexts& texts, const wxTreeItemId& item)
{
    // What each cell holds until it is read: the ticket text it is made of, or nothing for a cell made of the
    // record alone.
    const wxString none;
    // Holds pointers only, so whatever they point at must live until the texts are copied into
    // m_cellBytes below.
    std::array<const wxString*, kJobListColumnCount> sources;
    sources.fill(&none);
    // One bit per column in a 32-bit mask, which the 23 columns fit into.
    uint32_t pending = 0;
    const auto madeLater = [&](int column, const wxString& source) {
        sources[static_cast<size_t>(column)] = &source;
        pending |= qel::wxTreeListNode::CellBit(column);
    };
    const auto asItIs = [&](int column, const wxString& text) { sources[static_cast<size_t>(column)] = &text; };
    madeLater(kColumnStatus, none);
    madeLater(kColumnJobId, none);
    madeLater(kColumnName, texts.title);
    asItIs(kColumnPreview, texts.previewFile);
    asItIs(kColumnFilename, texts.fileName);
    asItIs(kColumnPrinter, texts.printerModelName);
    asItIs(kColumnMediaSet, texts.paperName);
    asItIs(kColumnMediaSource, texts.mediaSourceName);
    asItIs(kColumnHalftoning, texts.halftoneName);
    // A named variable because sources keeps its address; a temporary would be gone before the
    // copying loop. Without a stamp this text is final, so it goes in as it is and is not run
    // through the date formatting of CellText.
    const wxString creation = texts.fileDateTime.empty()
        ? FormatDateTime(texts.fileDateTime, texts.creationDate, texts.creationTime)
        : none;
    if (texts.fileDateTime.empty())
        asItIs(kColumnDateTime, creation);
    else
        madeLater(kColumnDateTime, texts.fileDateTime);
    madeLater(kColumnLastError, texts.lastError);
    madeLater(kColumnLastWarning, texts.lastWarning);
    madeLater(kColumnPrintResolution, texts.printQualityName);
    for (const int column : kRecordCells)
        madeLater(column, none);

    // The texts are joined in one buffer and only their end offsets noted. The buffers are members
    // so that their memory serves row after row. Texts "ab", "" and "cde" give the ends 2, 2 and
    // 5.
    m_cellBytes.clear();
    m_cellEnds.clear();
    for (const wxString* source : sources) {
        qel::AppendCellUtf8(m_cellBytes, *source);
        m_cellEnds.push_back(m_cellBytes.size());
    }
    // Views are made only after the buffer has its full length: appending may move its memory,
    // which would leave earlier views pointing at the old place. They are good only until the next
    // row reuses the buffer.
    m_cellViews.clear();
    size_t start = 0;
    for (const size_t end : m_cellEnds) {
        m_cellViews.emplace_back(m_cellBytes.data() + start, end - start);
        start = end;
    }
    return m_pTreeCtrl->SetItemCells(item, m_cellViews, pending);
}

// Writes a row's cells from its record and, if given, its ticket texts. For a valid item the
// record must not be null. Without texts the cells made of them keep what they show, and
// keepStatusCell leaves the status cell and the kept progress alone.
long JobList::FormatJobCells(
    JobItemInfo* record, const JobItemTexts* texts, const wxTreeItemId& item, bool keepStatusCell)
{
    if (!m_pTreeCtrl)
        return JobListResult::NotReady;
    if (!item.IsOk())
        return 0;
    // Attached before any cell is written, because the counts made at the end and the cells made
    // later find the record through the row.
    AttachRecord(item, record);
    qel::wxTreeListCtrl& tree = *m_pTreeCtrl;
    // The status text shown resets the progress the row keeps, made now or not.
    const bool statusCell = record->identityValid && !keepStatusCell;
    if (statusCell) {
        wxString text;
        int icon = 0;
        // Called for its effect on record->progress; the text and icon are dropped, as CellText
        // makes the cell later from the record.
        GetStatusTextAndIcon(StatusCode(*record), text, icon, record->progress);
        UpdateSelectionMenuStates();
    }
    // A row of the fill has every cell from what was just read: the control takes them at once, and those made
    // of the values are made when they are read.
    const bool wholeRow = m_fillingRows && statusCell && record->columnsValid && texts;
    // When the control takes the row the rest is skipped, apart from the thumbnail size and the
    // counts. A refusal falls through to the single writes below, which give the same texts.
    if (wholeRow && PlaceFillCells(*record, *texts, item)) {
        tree.SetItemThumbnailSize(item, record->thumbnailWidth, record->thumbnailHeight);
        UpdateJobCounts();
        return 0;
    }
    tree.SetItemText(item, kColumnJobId, CellText(*record, kColumnJobId, wxString()));
    if (statusCell)
        tree.SetItemText(item, kColumnStatus, CellText(*record, kColumnStatus, wxString()));
    if (record->columnsValid && texts) {
        tree.SetItemText(item, kColumnName, CellText(*record, kColumnName, texts->title));
        tree.SetItemText(item, kColumnPreview, texts->previewFile);
        tree.SetItemText(item, kColumnFilename, texts->fileName);
        tree.SetItemText(item, kColumnPrinter, texts->printerModelName);
        // The fill's own date formatter is used only for a real stamp; FormatDateTime covers rows
        // without one by joining their creation date and time.
        tree.SetItemText(item, kColumnDateTime,
            m_fillingRows && m_fillDates && !texts->fileDateTime.empty()
                ? m_fillDates->Format(texts->fileDateTime)
                : JobList::FormatDateTime(texts->fileDateTime, texts->creationDate, texts->creationTime));
        tree.SetItemText(item, kColumnMediaSet, texts->paperName);
        tree.SetItemText(item, kColumnMediaSource, texts->mediaSourceName);
        tree.SetItemText(item, kColumnHalftoning, texts->halftoneName);
        tree.SetItemText(item, kColumnLastError, CellText(*record, kColumnLastError, texts->lastError));
        tree.SetItemText(item, kColumnLastWarning, CellText(*record, kColumnLastWarning, texts->lastWarning));
        tree.SetItemText(
            item, kColumnPrintResolution, CellText(*record, kColumnPrintResolution, texts->printQualityName));
    }
    if (record->columnsValid) {
        tree.SetItemThumbnailSize(item, record->thumbnailWidth, record->thumbnailHeight);
        for (const int column : kRecordCells)
            tree.SetItemText(item, column, CellText(*record, column, wxString()));
    }
    UpdateJobCounts();
    return 0;
}

// Converts the stored sizes in place from the previous unit to the current one, so it has to run
// once per change of unit: a second run would convert values that are already converted.
long JobList::RefreshDimensionTexts()
{
    if (!m_pTreeCtrl || !m_rootItem.IsOk())
        return -1;
    const clUnits& units = clUnits::GetInstance();
    for (wxTreeItemId item = m_pTreeCtrl->GetNext(m_rootItem); item.IsOk(); item = m_pTreeCtrl->GetNext(item)) {
        JobItemInfo* record = RecordOf(item);
        // Only records with valid column values hold sizes worth converting; other rows keep their
        // cells.
        if (!record || !record->columnsValid)
            continue;
        record->width = ConvertLength(record->width, units.GetPreviousUnit(), units.GetUnit());
        record->height = ConvertLength(record->height, units.GetPreviousUnit(), units.GetUnit());
        m_pTreeCtrl->SetItemText(item, kColumnDimensions, FormatDimensions(record->width, record->height));
    }
    return 0;
}

// ----- status and progress -----------------------------------------------------------------------

int JobList::StatusCode(const JobItemInfo& record) const
{
    // A display status of 0 or more takes the place of the job's own status; -1 means there is
    // none. Texts, counts and tray stages go through this choice, so they agree for a row.
    return record.displayStatus >= 0 ? record.displayStatus : record.status;
}

namespace {

// The status and progress a row shows come from the job's own ticket, or from the ticket of the copy it is
// exported through. A burst of notifications updates one row each: the job's values are read in one call
// into the library (the copy's in a second one only for an exported job), not one call and one look-up of
// the ticket per value. The batches are only used on the GUI thread and their values are taken out at once.
// The progress a row shows: printing's, else output's, else processing's.
int ShownProgress(int print, int output, int process)
{
    // -1 means that a ticket holds no value, while 0 is a real one: print -1, output 0 and process
    // 80 show 0. With none of them the result is -1.
    if (print >= 0)
        return print;
    return output >= 0 ? output : process;
}

// The batch must stay the first member: members are initialised in the order of declaration, and
// the slots after it are obtained from it by their initialisers.
struct ProgressReads {
    TicketReadBatch batch;
    // Keeps its invalid value in the batch that reads a copy's ticket, since the id of a further
    // copy is not asked for there and this slot must not be read.
    TicketReadBatch::Slot copy = TicketReadBatch::Slot(-1);
    TicketReadBatch::Slot print = batch.AddInt("Print/Progress/Percent");
    TicketReadBatch::Slot output = batch.AddInt("Output/Progress/Percent");
    TicketReadBatch::Slot process = batch.AddInt("Process/Progress/Percent");
    explicit ProgressReads(bool withCopy)
    {
        if (withCopy)
            copy = batch.AddInt("Job/Identification/PalindoTiffID");
    }
    int Progress() const { return ShownProgress(batch.Int(print, -1), batch.Int(output, -1), batch.Int(process, -1)); }
};

// The first call reads the job's percentages and the id of its copy together. Only when that id is
// not -1 does a second call read the copy, whose values then replace the job's entirely. The two
// static batches are set up once and refilled on each use.
int ReadJobProgress(ComGUIManager& link, int jobId)
{
    static ProgressReads own(true);
    static ProgressReads copy(false);
    link.ReadTicketValues(kTicketKindJob, jobId, own.batch);
    const int copyId = own.batch.Int(own.copy, -1);
    if (copyId == -1)
        return own.Progress();
    link.ReadTicketValues(kTicketKindJob, copyId, copy.batch);
    return copy.Progress();
}

struct JobStatusValues {
    int status = -1;
    int displayStatus = -1;
};

// Like ProgressReads, depends on the batch being declared before the slots that are obtained from
// it.
struct StatusReads {
    TicketReadBatch batch;
    TicketReadBatch::Slot copy = TicketReadBatch::Slot(-1);
    TicketReadBatch::Slot status = batch.AddInt("Job/Identification/Status");
    TicketReadBatch::Slot display = batch.AddInt("Job/Display/Status");
    explicit StatusReads(bool withCopy)
    {
        if (withCopy)
            copy = batch.AddInt("Job/Identification/PalindoTiffID");
    }
    JobStatusValues Values() const { return { batch.Int(status, -1), batch.Int(display, -1) }; }
};

// Follows the same path as ReadJobProgress. Status and display status are always taken from the
// same ticket, so a row does not mix the job's value with that of its copy.
JobStatusValues ReadJobStatus(ComGUIManager& link, int jobId)
{
    static StatusReads own(true);
    static StatusReads copy(false);
    link.ReadTicketValues(kTicketKindJob, jobId, own.batch);
    const int copyId = own.batch.Int(own.copy, -1);
    if (copyId == -1)
        return own.Values();
    link.ReadTicketValues(kTicketKindJob, copyId, copy.batch);
    return copy.Values();
}

} // namespace

namespace {

// Which status codes count as active and as failed: their status texts are compared with the
// translations of "Spooling", "Processing", "Printing" and "Error", once per dictionary rather than per count or
// per notice (every status notice recounts its row). GUI thread only.
struct StatusClasses {
    std::vector<int> active;
    std::vector<int> failed;
};

// A status is active if its translated text equals one of the three words, so all codes behind
// "Processing" and "Printing" count. Analysing has a tray stage but is not among them. Failure is
// decided by the code itself and does not depend on the language.
StatusClasses MakeStatusClasses()
{
    StatusClasses classes;
    const wxString spooling = Translate("Spooling");
    const wxString processing = Translate("Processing");
    const wxString printing = Translate("Printing");
    for (const StatusEntry& entry : kStatusTable) {
        const wxString& text = TranslatedStatusText(entry);
        const bool active = text == spooling || text == processing || text == printing;
        for (const int code : entry.codes) {
            if (active)
                classes.active.push_back(code);
            // A job the server cannot process fails as one in error does: its file kind is not supported.
            if (code == JobStatus::Error || code == JobStatus::NotSupported)
                classes.failed.push_back(code);
        }
    }
    return classes;
}

const StatusClasses& ClassifyStatusCodes()
{
    static PerDictionary<StatusClasses> classes;
    return classes.Get(MakeStatusClasses);
}

bool Contains(const std::vector<int>& codes, int code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

// Gives the record a notice may update, or null with the reason in failure. A valid item without a
// record gives null and failure 0: callers then return 0, as there is nothing to update and
// nothing went wrong.
JobItemInfo* JobList::UpdatableRecord(const wxTreeItemId& item, long& failure) const
{
    failure = 0;
    if (!item.IsOk()) {
        failure = -1;
        return nullptr;
    }
    if (!m_pTreeCtrl || !m_pComGUIManager) {
        failure = JobListResult::NotReady;
        return nullptr;
    }
    if (!m_pComGUIManager->IsConnected()) {
        failure = JobListResult::NotConnected;
        return nullptr;
    }
    return RecordOf(item);
}

// Asks the library for the current values. UpdateJobProgressFrom saves that call when the notice
// already carries them.
long JobList::UpdateJobProgress(const wxTreeItemId& item)
{
    long failure = 0;
    JobItemInfo* record = UpdatableRecord(item, failure);
    if (!record)
        return failure;
    ShowJobProgress(item, *record, ReadJobProgress(*m_pComGUIManager, record->jobId));
    return 0;
}

// Uses the values that came with the notice if they belong to this row's job and the job has no
// copy; otherwise falls back on reading the tickets.
long JobList::UpdateJobProgressFrom(const wxTreeItemId& item, const JobNoticeValues& values)
{
    long failure = 0;
    JobItemInfo* record = UpdatableRecord(item, failure);
    if (!record)
        return failure;
    // An exported job shows its copy's progress, which only the copy's ticket holds.
    if (record->jobId != values.jobId || values.copy != -1)
        return UpdateJobProgress(item);
    ShowJobProgress(item, *record, ShownProgress(values.printProgress, values.outputProgress, values.processProgress));
    return 0;
}

void JobList::ShowJobProgress(const wxTreeItemId& item, JobItemInfo& record, int progress)
{
    // The value has to be in the record first, because MakeStatusCell may turn it into -1 there.
    // Loaded with 40 percent read ends as "2@Loaded@-1", and the test below then keeps the tray
    // from hearing of the 40.
    record.progress = progress;
    MakeStatusCell(m_statusCell, StatusCode(record), record.progress, true);
    UpdateSelectionMenuStates();
    m_pTreeCtrl->SetItemTextUtf8(item, kColumnStatus, m_statusCell);
    if (record.progress >= 0)
        UpdateTrayProgress(record.jobId, record.progress, 2);
}

// Reads both status values from the library, for the job or its copy, and shows them;
// UpdateJobStatusFrom is the way without a call when the notice brings them.
long JobList::UpdateJobStatus(const wxTreeItemId& item)
{
    long failure = 0;
    JobItemInfo* record = UpdatableRecord(item, failure);
    if (!record)
        return failure;
    const JobStatusValues values = ReadJobStatus(*m_pComGUIManager, record->jobId);
    ShowJobStatus(item, *record, values.status, values.displayStatus);
    return 0;
}

long JobList::UpdateJobStatusFrom(const wxTreeItemId& item, const JobNoticeValues& values)
{
    long failure = 0;
    JobItemInfo* record = UpdatableRecord(item, failure);
    if (!record)
        return failure;
    // An exported job shows its copy's status, which only the copy's ticket holds.
    if (record->jobId != values.jobId || values.copy != -1)
        return UpdateJobStatus(item);
    ShowJobStatus(item, *record, values.status, values.displayStatus);
    return 0;
}

void JobList::KeepNoticeValues(const wxTreeItemId& item, const JobNoticeValues& values, int workflow)
{
    JobItemInfo* record = item.IsOk() ? RecordOf(item) : nullptr;
    if (!record)
        return;
    // The values are stored in either case, but the flag says whether they may be used: the
    // record's identity must be valid and the notice must be about the same job.
    record->noticeValuesKept = record->identityValid && values.jobId == record->jobId;
    record->noticeWorkflowId = workflow;
    record->noticeValues = values;
}

// Gives back what KeepNoticeValues stored. Identity and job id are checked again, as the record
// may have been refilled since. On false the output arguments are left untouched.
bool JobList::KnownNoticeValues(const wxTreeItemId& item, int jobId, JobNoticeValues& values, int& workflow) const
{
    const JobItemInfo* record = item.IsOk() ? RecordOf(item) : nullptr;
    if (!record || !record->noticeValuesKept || !record->identityValid || record->jobId != jobId)
        return false;
    values = record->noticeValues;
    workflow = record->noticeWorkflowId;
    return true;
}

// Only clears the flag; the stored values remain but KnownNoticeValues no longer hands them out.
void JobList::ForgetNoticeValues(const wxTreeItemId& item)
{
    if (JobItemInfo* record = item.IsOk() ? RecordOf(item) : nullptr)
        record->noticeValuesKept = false;
}

void JobList::ShowJobStatus(const wxTreeItemId& item, JobItemInfo& record, int status, int displayStatus)
{
    // Remembered before the record is overwritten, since the tray is told only when the display
    // status really changes.
    const int previousDisplay = record.displayStatus;
    record.status = status;
    record.displayStatus = displayStatus;
    // The status cell is written without a percentage; the next progress notice puts it back. The
    // record keeps its progress unless the new status resets it.
    MakeStatusCell(m_statusCell, StatusCode(record), record.progress, false);
    UpdateSelectionMenuStates();
    m_pTreeCtrl->SetItemTextUtf8(item, kColumnStatus, m_statusCell);
    // One changed status needs only its own row recounted. If the counts are stale the next
    // UpdateTrayProgress makes them anew, so work on a single row would be lost.
    if (!m_trayCountsStale)
        RecountTrayRow(item, ClassifyStatusCodes().active);
    // The display status before and after is what the tray's phases follow.
    if (record.displayStatus != previousDisplay)
        UpdateTrayProgress(record.jobId, 1, 1);
}

// ----- counts ------------------------------------------------------------------------------------

void JobList::GetJobCounts(int& total, int& active, int& failed)
{
    total = active = failed = 0;
    if (!m_pTreeCtrl)
        return;
    wxArrayTreeItemIds leaves;
    m_pTreeCtrl->GetAllItems(leaves, true, false);
    // Rows without a valid record are part of the total but of neither active nor failed, so the
    // three numbers need not add up.
    total = static_cast<int>(leaves.size());
    const StatusClasses& classes = ClassifyStatusCodes();
    for (const wxTreeItemId item : leaves) {
        const JobItemInfo* record = RecordOf(item);
        if (!record || !record->identityValid)
            continue;
        active += Contains(classes.active, StatusCode(*record)) ? 1 : 0;
        failed += Contains(classes.failed, StatusCode(*record)) ? 1 : 0;
    }
    UpdateSelectionMenuStates();
}

// Does nothing while counting is suspended, so a fill of thousands of rows does not walk the list
// for each of them; SuspendCountUpdates(false) catches up afterwards.
void JobList::UpdateJobCounts()
{
    if (m_countsSuspended || !m_pTreeCtrl)
        return;
    wxArrayTreeItemIds leaves;
    m_pTreeCtrl->GetAllItems(leaves, true, false);
    const int total = static_cast<int>(leaves.size());
    int active = 0;
    int failed = 0;
    const StatusClasses& classes = ClassifyStatusCodes();
    for (const wxTreeItemId item : leaves) {
        const JobItemInfo* record = RecordOf(item);
        if (!record || !record->identityValid)
            continue;
        active += Contains(classes.active, StatusCode(*record)) ? 1 : 0;
        failed += Contains(classes.failed, StatusCode(*record)) ? 1 : 0;
    }
    // Rows were re-read or came and went: the tray's counts are made again at its next notice.
    m_trayCountsStale = true;
    // With no job active the round is over, and the next one starts again from 0. Records and
    // index must be emptied together, as the index holds positions in the records. The active rows
    // themselves are cleared by the rebuild that the stale flag brings about.
    if (active == 0) {
        m_progressRecords.clear();
        m_progressIndex.clear();
        m_trayActiveProgressSum = 0;
        m_overallProgress = 0;
    }
    UpdateSelectionMenuStates();
    if (m_pTrayIcon) {
        m_pTrayIcon->SetTotalJobs(total);
        m_pTrayIcon->SetActiveJobs(active);
        m_pTrayIcon->SetFailedJobs(failed);
        wxArrayTreeItemIds topLevel;
        // The counts above come from the leaves, but the ids of active jobs come from the
        // top-level rows, so a collection is reported under its own id.
        m_pTreeCtrl->GetAllItems(topLevel, false, true);
        wxArrayInt activeIds;
        for (const wxTreeItemId item : topLevel) {
            const JobItemInfo* record = RecordOf(item);
            if (record && record->identityValid && Contains(classes.active, StatusCode(*record)))
                activeIds.Add(record->jobId);
        }
        m_pTrayIcon->UpdateActiveJobIds(activeIds);
        m_pTrayIcon->UpdateStatus();
    }
    if (m_frame.jobList)
        m_frame.jobList->UpdateStatusBarCounts(total, active, failed);
}

// Suspending also calls UpdateJobCounts, which then returns at once; resuming makes the full
// recount for whatever changed in between.
void JobList::SuspendCountUpdates(bool suspend)
{
    // While the list fills the counts wait for its end; what is asked now is what they do then.
    if (m_pendingFill) {
        m_pendingFill->countsSuspended = suspend;
        return;
    }
    m_countsSuspended = suspend;
    UpdateJobCounts();
}

namespace {

// The overall progress: finished jobs count whole, active ones by the average of their records.
int OverallProgress(int active, int records, long long activeSum)
{
    // With 4 records, 2 of them active with a sum of 100, the finished two give 50. The active
    // half adds its average of 50 percent, 25 more, for a result of 75. Both the average and the
    // result are cut to whole numbers.
    const int finished = records > active ? records - active : 0;
    double overall = records > 0 ? finished * 100.0 / records : 0.0;
    if (active > 0) {
        const int average = static_cast<int>(activeSum / active);
        if (records > 0)
            overall += (active * 100.0 / records) * average / 100.0;
    }
    return static_cast<int>(overall);
}

} // namespace

// A job without a progress record counts as 0, so SetTrayActive can add or subtract it without a
// special case.
int JobList::ProgressRecordOf(int jobId) const
{
    const auto found = m_progressIndex.find(jobId);
    return found == m_progressIndex.end() ? 0 : m_progressRecords[found->second].second;
}

// Keeps m_trayActiveProgressSum equal to the sum of the progress records of the ids in
// m_trayActiveRows. The flag in the record makes repeated calls harmless, so a row is counted once
// however often its status is reported.
void JobList::SetTrayActive(JobItemInfo& record, bool active)
{
    if (record.trayActive == active)
        return;
    record.trayActive = active;
    if (active) {
        // Rows are counted per job id, because one job may stand in several rows. Its progress
        // joins the sum with the first active row only; a second one just raises the count to 2.
        if (++m_trayActiveRows[record.jobId] == 1)
            m_trayActiveProgressSum += ProgressRecordOf(record.jobId);
        return;
    }
    const auto found = m_trayActiveRows.find(record.jobId);
    // The count is lowered inside the condition. Only when the last active row of the job goes
    // does its id leave the map and its progress the sum.
    if (found == m_trayActiveRows.end() || --found->second > 0)
        return;
    m_trayActiveRows.erase(found);
    m_trayActiveProgressSum -= ProgressRecordOf(record.jobId);
}

void JobList::RebuildTrayCounts(const std::vector<int>& activeCodes)
{
    m_trayActiveRows.clear();
    m_trayActiveProgressSum = 0;
    // The flags must be cleared before the rows are counted again: SetTrayActive skips a record
    // whose flag already matches, and such rows would be missing from the emptied map.
    m_records.ForEach([](JobItemInfo& record) { record.trayActive = false; });
    m_trayCountsStale = false;
    if (!m_pTreeCtrl)
        return;
    wxArrayTreeItemIds leaves;
    m_pTreeCtrl->GetAllItems(leaves, true, false);
    for (const wxTreeItemId leaf : leaves) {
        JobItemInfo* record = RecordOf(leaf);
        if (record && record->identityValid && Contains(activeCodes, StatusCode(*record)))
            SetTrayActive(*record, true);
    }
}

// Adjusts the counts for a single row. While they are stale it does nothing, because the rebuild
// goes through all leaves anyway.
void JobList::RecountTrayRow(const wxTreeItemId& item, const std::vector<int>& activeCodes)
{
    JobItemInfo* record = item.IsOk() ? RecordOf(item) : nullptr;
    if (!record || m_trayCountsStale)
        return;
    // The leaf test has to select the same rows as GetAllItems does in RebuildTrayCounts;
    // otherwise single updates and a rebuild would lead to different counts.
    const bool active
        = m_pTreeCtrl->IsLeafOfTopLevel(item) && record->identityValid && Contains(activeCodes, StatusCode(*record));
    SetTrayActive(*record, active);
}

// Works the figure out from the rows and progress records alone, without the running counts and
// without changing anything, so it can be set against m_overallProgress. Active ids are gathered
// in a set, so a job in several rows counts once.
int JobList::RecountOverallProgress() const
{
    std::unordered_set<int> activeIds;
    if (m_pTreeCtrl) {
        wxArrayTreeItemIds leaves;
        m_pTreeCtrl->GetAllItems(leaves, true, false);
        const StatusClasses& classes = ClassifyStatusCodes();
        for (const wxTreeItemId leaf : leaves) {
            const JobItemInfo* record = RecordOf(leaf);
            if (record && record->identityValid && Contains(classes.active, StatusCode(*record)))
                activeIds.insert(record->jobId);
        }
    }
    long long sum = 0;
    for (const auto& entry : m_progressRecords) {
        if (activeIds.count(entry.first))
            sum += entry.second;
    }
    return OverallProgress(static_cast<int>(activeIds.size()), static_cast<int>(m_progressRecords.size()), sum);
}

// Records a job's progress and derives the overall figure from running sums. Mode 1 raises the job
// to the start of its stage and ignores percent; mode 2 adds the stage's share of percent. A job's
// value never falls while its record exists.
void JobList::UpdateTrayProgress(int jobId, int percent, int mode)
{
    auto index = m_progressIndex.find(jobId);
    if (index == m_progressIndex.end()) {
        // The index stores the position the new record is about to get, so it must be taken before
        // the record is appended.
        index = m_progressIndex.emplace(jobId, m_progressRecords.size()).first;
        m_progressRecords.emplace_back(jobId, 0);
    }
    // A reference into the vector, valid because nothing further down adds or removes progress
    // records.
    int& value = m_progressRecords[index->second].second;
    TrayStage stage = TrayStage::Other;
    wxTreeItemId item;
    const bool listed = FindJobItem(item, jobId, -1, 0);
    if (listed) {
        const JobItemInfo* record = RecordOf(item);
        const StatusEntry* entry = record && record->identityValid ? FindStatusEntry(StatusCode(*record)) : nullptr;
        if (entry)
            stage = entry->stage;
    }
    // Each stage covers a part of the scale: Analysing 0 to 20, Processing 40 to 70, Printing 70
    // to 90. Printing at 50 percent gives 70 + 20 * 50 / 100 = 80. Other stages and jobs not in
    // the list use the plain percentage.
    int base = 0;
    int weight = 100;
    if (stage == TrayStage::Analysing) {
        weight = 20;
    } else if (stage == TrayStage::Processing) {
        base = 40;
        weight = 30;
    } else if (stage == TrayStage::Printing) {
        base = 70;
        weight = 20;
    }
    // Only this job's row can have changed since the counts were last made, unless rows came or went.
    const StatusClasses& classes = ClassifyStatusCodes();
    // The counts are brought up to date while the record still holds its old value, so a job that
    // becomes active here joins the sum with that old value.
    if (m_trayCountsStale)
        RebuildTrayCounts(classes.active);
    else if (listed)
        RecountTrayRow(item, classes.active);
    const int previous = value;
    if (mode == 1)
        value = std::max(value, base);
    else if (mode == 2)
        value = std::max(value, base + weight * percent / 100);
    // Adds only the difference, since the old value is already in the sum. A new job in Processing
    // at 50 percent joins with 0 and adds 55 here; as the only record it makes the overall
    // progress 55.
    if (m_trayActiveRows.count(jobId))
        m_trayActiveProgressSum += value - previous;
    const long long sum = m_trayActiveProgressSum;
    const int active = static_cast<int>(m_trayActiveRows.size());
    const int records = static_cast<int>(m_progressRecords.size());
    m_overallProgress = OverallProgress(active, records, sum);
    if (m_pTrayIcon)
        m_pTrayIcon->SetProgress(m_overallProgress);
}
