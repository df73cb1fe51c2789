// A whole fill of the list leaves most cells of its rows to be made when they are first read. Whichever way a
// cell is read (its text, the sort, the column width fitted to it, the screen), it must give what the row gives
// with its cells made at once, and a row changed before it was ever drawn must show the change.
#include "../controls/CtlWindowFixture.h"
#include "../preview/StandInSession.h"
#include "EventLoopWait.h"
#include "GermanLocale.h"
#include "Platform/Palindo/ComInterface.h"
#include "Platform/Palindo/JobStatus.h"
#include "ScreenGrab.h"
#include "TestSupport.h"
#include "core/ByteSizeText.h"
#include "core/ComGUIManager.h"
#include "core/TimeHelpers.h"
#include "core/clLanguageSettings.h"
#include "core/clTranslator.h"
#include "joblist/JobList.h"
#include "joblist/TreeListLogic.h"
#include <wx/filename.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// One job's ticket values; a negative number or an empty text is left out of the ticket.
struct JobValues {
    const char* name;
    wxString title;
    int status;
    int fileSize;
    const char* stamp;
    const char* creationDate;
    const char* creationTime;
    int pages;
    int processTime;
    double widthMM;
    double resolution;
    const char* error;
    const char* warning;
    const char* quality;
    int photometric;
    int fileType;
};

const JobValues kJobs[] = {
    { "plain", "plain.pdf", JobStatus::Printed, 900 * 1024, "20260329005959z", "", "", 3, 125, 210.0, 300.0, "", "",
        "720x720/Fine", 5, 2 },
    { "the hour after the spring change", "spring.pdf", JobStatus::Loaded193, 17, "20260329010000z", "", "", 1, 59,
        297.5, 72.5, "", "Low resolution", "", 2, 4 },
    { "the autumn hour seen twice, first", "autumn 1.eps", JobStatus::Error, 3 * 1024 * 1024 + 17, "20261025003000z",
        "", "", 12, 90061, 100.125, 96.25, "Out of memory", "", "", 8, 3 },
    { "the autumn hour seen twice, second", "autumn 2.eps", JobStatus::Processed33, 1, "20261025013000z", "", "", -1,
        -1, 0.0, 0.0, "", "", "", 0, 1 },
    { "a name in folders, not ASCII, no stamp",
        wxString::FromUTF8("Auftr\xC3\xA4ge/\xC3\x9C"
                           "bersicht \xE2\x80\x93 "
                           "\xE6\x9D\xB1\xE4\xBA\xAC.pdf"),
        JobStatus::Canceled, 0, "", "2026-01-02", "03:04:05", 2, 3600, 50.0, 150.0, "", "", "", 1, 14 },
    { "a Windows path and an unreadable stamp",
        wxString::FromUTF8("C:\\Jobs\\Gr\xC3\xB6\xC3\x9F"
                           "e.tif"),
        JobStatus::Waiting, 2047, "2026-12-15 04:05:06", "", "", 5, 86400, 1000.0, 1200.0, "Disk full", "Font missing",
        "360x360", 9, 4 },
    { "nothing but the status", "", JobStatus::Loaded16, -1, "", "", "", -1, -1, 0.0, 0.0, "", "", "", -1, -1 },
    { "a nesting job", "Nesting 12", JobStatus::Printed, 123456, "20261231230000z", "", "", 4, 10, 20.0, 600.0, "", "",
        "", 10, 19 },
};

class JobListFillCellsTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        // A zone with summer time: the dates around its changes must come out as the C library writes them.
        const char* zone = std::getenv("TZ");
        savedZone = zone ? zone : "";
        hadZone = zone != nullptr;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        CtlWindowFixture::SetUp();
        ASSERT_TRUE(session.Start(qeltest::ComLibraryFile()));
        // Each job twice: rows alike in a column must come out of a sort in the same order either way.
        for (int copy = 0; copy < 2; ++copy) {
            for (const JobValues& values : kJobs)
                jobs.push_back(MakeJob(values));
        }
        MakeList();
    }

    // The columns the list starts with: every column shown, at one width.
    virtual JobListColumnSettings Columns() const
    {
        JobListColumnSettings columns;
        columns.shown.assign(kJobListColumnCount, 1);
        columns.widths.assign(kJobListColumnCount, 90);
        return columns;
    }

    // A new list of every job, in place of the one there was.
    void MakeList()
    {
        if (list) {
            m_sizer->Detach(list);
            list->Destroy();
        }
        list = new JobList(m_panel, wxID_ANY, wxDefaultPosition, wxSize(1200, 500), Columns());
        m_sizer->Add(list, 1, wxEXPAND);
        m_frame->SetSize(1260, 560);
        list->SetComGUIManager(session.manager.get());
        ASSERT_EQ(0, list->LoadAllJobs());
        ASSERT_EQ(jobs.size(), list->GetJobCount());
    }

    void TearDown() override
    {
        CtlWindowFixture::TearDown();
        if (hadZone)
            setenv("TZ", savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    int MakeJob(const JobValues& v)
    {
        const int id = session.manager->CreateTicket(kTicketKindJob);
        EXPECT_GE(id, 0);
        const auto setInt = [&](const char* path, int value) {
            if (value >= 0) {
                EXPECT_TRUE(session.manager->SetTicketInt(kTicketKindJob, id, path, value)) << path;
            }
        };
        const auto setText = [&](const char* path, const wxString& text) {
            if (!text.empty()) {
                EXPECT_TRUE(session.manager->SetTicketString(kTicketKindJob, id, path, text)) << path;
            }
        };
        const auto setDouble = [&](const char* path, double value) {
            if (value > 0) {
                EXPECT_TRUE(session.manager->SetTicketDouble(kTicketKindJob, id, path, value)) << path;
            }
        };
        const auto setLast = [&](const char* path, const char* text) {
            if (*text != '\0') {
                wxArrayString texts;
                texts.Add("an older one");
                texts.Add(text);
                EXPECT_TRUE(session.manager->SetTicketStringArray(kTicketKindJob, id, path, texts)) << path;
            }
        };
        session.manager->SetTicketInt(kTicketKindJob, id, "General/ParentID", -1);
        session.manager->SetTicketInt(kTicketKindJob, id, "Job/Identification/WorkflowID", 1);
        session.manager->SetTicketInt(kTicketKindJob, id, "Job/Display/Status", -1);
        setInt("Job/Identification/Status", v.status);
        setText("Input/Title", v.title);
        setText("Input/Filename", v.title);
        setInt("Input/FileSize", v.fileSize);
        setText("Input/FileDateAndTime", v.stamp);
        setText("Input/CreationDate", v.creationDate);
        setText("Input/CreationTime", v.creationTime);
        setInt("Output/Preview/PageCount", v.pages);
        setInt("Output/CopyCount", v.pages);
        setInt("Job/ProcessTime", v.processTime);
        setDouble("Input/InputWidthMM", v.widthMM);
        setDouble("Input/InputHeightMM", v.widthMM * 1.5);
        setDouble("Input/InputResolutionX", v.resolution);
        setDouble("Input/InputResolutionY", v.resolution);
        setDouble("Output/Input/RipResolutionX", v.resolution * 2);
        setDouble("Output/Input/RipResolutionY", v.resolution);
        setLast("Process/ErrorMessage", v.error);
        setLast("Process/InfoMessage", v.warning);
        setText("Output/Prn/Specific/PrintQualityName", v.quality);
        setInt("Input/Photometric", v.photometric);
        setInt("Input/FileType", v.fileType);
        setInt("ColorAdjustment/Active", v.photometric > 4 ? 1 : 0);
        return id;
    }

    wxTreeItemId Row(int jobId) const
    {
        wxTreeItemId item;
        EXPECT_TRUE(list->FindJobItem(item, jobId, -1, 0)) << jobId;
        return item;
    }

    std::vector<wxString> RowTexts(int jobId) const
    {
        const wxTreeItemId item = Row(jobId);
        std::vector<wxString> texts;
        for (int column = 0; column < kJobListColumnCount; ++column)
            texts.push_back(list->GetTreeCtrl()->GetItemText(item, column));
        return texts;
    }

    std::vector<std::vector<wxString>> AllTexts() const
    {
        std::vector<std::vector<wxString>> rows;
        for (const int job : jobs)
            rows.push_back(RowTexts(job));
        return rows;
    }

    std::vector<int> FitWidths() const
    {
        std::vector<int> widths;
        for (int column = 0; column < kJobListColumnCount; ++column)
            widths.push_back(list->GetTreeCtrl()->GetMainWindow()->MeasureFitWidth(column));
        return widths;
    }

    // Every row read again from its ticket: its cells made at once, as any row after the fill.
    void MakeEveryCellAtOnce()
    {
        for (const int job : jobs)
            ASSERT_EQ(0, list->RefreshJobItem(job));
    }

    std::vector<int> ShownOrder() const
    {
        std::vector<int> order;
        qel::wxTreeListCtrl* tree = list->GetTreeCtrl();
        wxTreeItemIdValue cookie = nullptr;
        for (wxTreeItemId item = tree->GetFirstChild(tree->GetRootItem(), cookie); item.IsOk();
             item = tree->GetNextChild(tree->GetRootItem(), cookie))
            order.push_back(list->GetItemJobId(item));
        return order;
    }

    // The orders after two clicks on each column's header in turn (ascending, then descending), starting from
    // the order by job id.
    std::vector<std::vector<int>> OrdersByEveryColumn()
    {
        qel::wxTreeListCtrl* tree = list->GetTreeCtrl();
        tree->m_sortColumn = kColumnJobId;
        tree->m_sortKind = GetJobListColumn(kColumnJobId).sortKind;
        tree->m_sortAscending = true;
        tree->SortChildren(tree->GetRootItem());
        std::vector<std::vector<int>> orders;
        for (int position = 0; position < kJobListColumnCount; ++position) {
            for (int click = 0; click < 2; ++click) {
                list->SortByColumn(position);
                orders.push_back(ShownOrder());
            }
        }
        return orders;
    }

    // The list's rows as the screen shows them once it stands still. The right and bottom edges are left out:
    // the toolkit fades its scroll indicators in and out over them on a timing of its own.
    wxImage ShownRows() const
    {
        wxWindow* window = list->GetTreeCtrl()->GetMainWindow();
        const auto grab = [window] {
            constexpr int kScrollIndicatorWidth = 16;
            const wxSize client = window->GetClientSize();
            const wxSize rows(
                std::max(1, client.x - kScrollIndicatorWidth), std::max(1, client.y - kScrollIndicatorWidth));
            return qeltest::GrabScreen(wxRect(window->ClientToScreen(wxPoint(0, 0)), rows));
        };
        EXPECT_TRUE(qeltest::WaitForIdle());
        // The toolkit draws what was invalidated at its next frame, which idle time does not wait for.
        window->Update();
        wxImage shown = grab();
        EXPECT_TRUE(qeltest::WaitFor([&] {
            const wxImage again = grab();
            const bool still = again.GetSize() == shown.GetSize()
                && std::equal(
                    again.GetData(), again.GetData() + again.GetWidth() * again.GetHeight() * 3, shown.GetData());
            shown = again;
            return still;
        }));
        return shown;
    }

    std::string savedZone;
    bool hadZone = false;
    StandInSession session; // logs out and goes once the fixture's windows are gone
    std::vector<int> jobs;
    JobList* list = nullptr;
};

} // namespace

TEST_F(JobListFillCellsTest, EveryWayOfReadingACellGivesTheTextMadeAtOnce)
{
    ShowFrame();
    const wxImage filled = ShownRows();
    const std::vector<int> filledWidths = FitWidths();
    const std::vector<std::vector<wxString>> filledTexts = AllTexts();
    MakeEveryCellAtOnce();
    const std::vector<std::vector<wxString>> madeTexts = AllTexts();
    for (size_t row = 0; row < jobs.size(); ++row) {
        SCOPED_TRACE(kJobs[row % std::size(kJobs)].name);
        for (int column = 0; column < kJobListColumnCount; ++column)
            EXPECT_EQ(madeTexts[row][static_cast<size_t>(column)], filledTexts[row][static_cast<size_t>(column)])
                << GetJobListColumn(column).title;
    }
    EXPECT_EQ(FitWidths(), filledWidths);
    list->GetTreeCtrl()->Refresh();
    const wxImage made = ShownRows();
    ASSERT_EQ(made.GetSize(), filled.GetSize());
    EXPECT_TRUE(std::equal(made.GetData(), made.GetData() + made.GetWidth() * made.GetHeight() * 3, filled.GetData()))
        << "the rows are drawn otherwise once their cells are made at once";
    // The dates around the changes of summer time are the C library's, not the hour before or after.
    const wxTreeItemId autumn = Row(jobs[2]);
    EXPECT_EQ(FormatTimeASNLocal(kJobs[2].stamp), list->GetTreeCtrl()->GetItemText(autumn, kColumnDateTime));
}

TEST_F(JobListFillCellsTest, SortingByEveryColumnGivesTheOrderOfCellsMadeAtOnce)
{
    const std::vector<std::vector<int>> filled = OrdersByEveryColumn();
    MakeEveryCellAtOnce();
    const std::vector<std::vector<int>> made = OrdersByEveryColumn();
    ASSERT_EQ(made.size(), filled.size());
    for (size_t n = 0; n < made.size(); ++n) {
        SCOPED_TRACE(GetJobListColumn(static_cast<int>(n / 2)).title);
        EXPECT_EQ(made[n], filled[n]);
    }
}

TEST_F(JobListFillCellsTest, ARowChangedBeforeItWasDrawnShowsTheChange)
{
    qel::wxTreeListCtrl* tree = list->GetTreeCtrl();
    const struct {
        const char* name;
        size_t job;
        std::function<void(int, const wxTreeItemId&)> change;
        int column;
        std::function<wxString()> expected;
    } cases[] = {
        { "a status notice", 0,
            [&](int id, const wxTreeItemId& item) {
                session.manager->SetTicketInt(kTicketKindJob, id, "Job/Identification/Status", JobStatus::Printing48);
                list->UpdateJobStatus(item);
            },
            kColumnStatus,
            [] {
                wxString text;
                int icon = 0;
                int progress = -1;
                JobList::GetStatusTextAndIcon(JobStatus::Printing48, text, icon, progress);
                return JobList::FormatStatusCell(icon, text, -1);
            } },
        { "a new title read again", 1,
            [&](int id, const wxTreeItemId&) {
                session.manager->SetTicketString(kTicketKindJob, id, "Input/Title", "folder/renamed.pdf");
                list->RefreshJobItem(id);
            },
            kColumnName, [] { return wxString("renamed.pdf"); } },
        { "a new size read again", 2,
            [&](int id, const wxTreeItemId&) {
                session.manager->SetTicketInt(kTicketKindJob, id, "Input/FileSize", 5000);
                list->RefreshJobItem(id);
            },
            kColumnSize, [] { return FormatByteSize(5000); } },
        // Read again keeping the status cell: the row keeps the status it was filled with, as a row whose cells
        // were all made at the fill would, while its other cells take the new values.
        { "a status changed without its notice, the row read again", 3,
            [&](int id, const wxTreeItemId& item) {
                session.manager->SetTicketInt(kTicketKindJob, id, "Job/Identification/Status", JobStatus::Printing48);
                session.manager->SetTicketInt(kTicketKindJob, id, "Input/FileSize", 7);
                list->RefreshJobItem(item, true);
            },
            kColumnStatus,
            [] {
                wxString text;
                int icon = 0;
                int progress = -1;
                JobList::GetStatusTextAndIcon(kJobs[3].status, text, icon, progress);
                return JobList::FormatStatusCell(icon, text, -1);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int id = jobs[c.job];
        const wxTreeItemId item = Row(id);
        c.change(id, item);
        EXPECT_EQ(c.expected(), tree->GetItemText(item, c.column));
    }
    EXPECT_EQ(FormatByteSize(7), tree->GetItemText(Row(jobs[3]), kColumnSize));
    // Never shown before: no row was drawn before the changes.
    EXPECT_FALSE(m_frame->IsShown());
}

namespace {

using qeltest::WaitFor;
using qeltest::WaitForIdle;

// The list as the program first shows it: no widths saved, the columns as wide as their titles and the dates,
// sizes and states they hold, in the user's language and short date form.
class JobListDefaultWidthsTest : public JobListFillCellsTest {
protected:
    JobListColumnSettings Columns() const override
    {
        JobListColumnSettings columns;
        columns.shown.assign(kJobListColumnCount, 1);
        return columns;
    }

    // The longest text a column of the job's row shows when its whole text fits.
    wxString WholeText(const wxTreeItemId& item, int column) const
    {
        const wxString text = list->GetTreeCtrl()->GetItemText(item, column);
        return column == kColumnStatus ? qel::StatusCellCaption(qel::ParseStatusCellText(text)) : text;
    }

    // Every title fits its header with the sort mark; every date, size and state fits its cell, in the bold font
    // of a collection too; nothing of them is cut when drawn.
    void ExpectTextsFitTheirColumns(const wxString& shot)
    {
        ShowFrame();
        qel::wxTreeListCtrl* tree = list->GetTreeCtrl();
        wxWindow* header = tree->GetHeaderWindow();
        qel::wxTreeListMainWindow* rows = tree->GetMainWindow();
        ASSERT_TRUE(WaitFor([&] { return rows->IsShownOnScreen() && !rows->IsLayoutPending(); }));
        rows->Update();
        wxFont bold = rows->GetFont();
        bold.MakeBold();
        constexpr int kSortMark = 16;
        for (int position = 0; position < tree->GetColumnCount(); ++position) {
            if (!tree->IsColumnShown(position))
                continue;
            const wxString title = tree->GetColumn(position).GetText();
            SCOPED_TRACE(title.utf8_string());
            EXPECT_LE(header->GetTextExtent(title).x + kSortMark + 6, tree->GetColumnWidth(position));
        }
        for (const int column : { kColumnStatus, kColumnDateTime, kColumnSize }) {
            const int width = tree->GetColumnWidth(rows->PositionOfColumnId(column));
            for (const int job : jobs) {
                const wxString text = WholeText(Row(job), column);
                SCOPED_TRACE(text.utf8_string());
                int textWidth = 0;
                int textHeight = 0;
                rows->GetTextExtent(text, &textWidth, &textHeight, nullptr, nullptr, &bold);
                EXPECT_LE(textWidth + 4, width);
            }
        }
        // Drawn, the cells show their whole texts: the cell under the pointer offers no tooltip.
        const std::vector<qel::wxTreeListNode*>& shown = rows->GetShownRows();
        ASSERT_FALSE(shown.empty());
        for (const int column : { kColumnStatus, kColumnDateTime, kColumnSize }) {
            const int position = rows->PositionOfColumnId(column);
            const wxPoint centre(tree->GetHeaderWindow()->GetColumnLeft(position) + tree->GetColumnWidth(position) / 2,
                rows->GetLineHeight(nullptr) / 2);
            EXPECT_EQ(rows->CutCellTextAt(centre), wxString()) << GetJobListColumn(column).title;
        }
        SaveShot(shot);
    }

    // A cell cut short (the name column narrowed) offers its whole text as the tooltip under the pointer.
    void ExpectACutCellOffersItsWholeText()
    {
        qel::wxTreeListCtrl* tree = list->GetTreeCtrl();
        qel::wxTreeListMainWindow* rows = tree->GetMainWindow();
        const int position = rows->PositionOfColumnId(kColumnName);
        tree->SetColumnWidth(position, 40);
        rows->Refresh();
        ASSERT_TRUE(WaitForIdle());
        rows->Update();
        const std::vector<qel::wxTreeListNode*>& shown = rows->GetShownRows();
        ASSERT_FALSE(shown.empty());
        const wxString whole = shown.front()->GetText(kColumnName);
        ASSERT_GT(rows->GetTextExtent(whole).x, 40) << whole;
        int y = 0;
        int x = 0;
        rows->CalcScrolledPosition(0, shown.front()->y, &x, &y);
        const wxPoint cell(tree->GetHeaderWindow()->GetColumnLeft(position) + 20, y + rows->GetLineHeight(nullptr) / 2);
        MoveTo(rows->ClientToScreen(cell));
        EXPECT_TRUE(WaitFor([&] { return rows->GetToolTipText() == whole; }))
            << "tooltip: " << rows->GetToolTipText() << ", whole: " << whole;
        // A cell shown whole offers none.
        const int sizePosition = rows->PositionOfColumnId(kColumnSize);
        MoveTo(rows->ClientToScreen(wxPoint(
            tree->GetHeaderWindow()->GetColumnLeft(sizePosition) + tree->GetColumnWidth(sizePosition) / 2, cell.y)));
        EXPECT_TRUE(WaitFor([&] { return rows->GetToolTipText().empty(); })) << rows->GetToolTipText();
    }

    void SaveShot(const wxString& name)
    {
        const wxImage shot = qeltest::GrabStillScreen(m_frame->GetScreenRect());
        wxFileName::Mkdir(qeltest::ArtifactDir(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        EXPECT_TRUE(shot.IsOk() && shot.SaveFile(qeltest::ArtifactDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG));
    }
};

TEST_F(JobListDefaultWidthsTest, ColumnsHoldTheirTextsAndACutCellOffersItsWholeText)
{
    // The short form: the year, no weekday, no zone.
    EXPECT_EQ(list->GetTreeCtrl()->GetItemText(Row(jobs[2]), kColumnDateTime), "10/25/26 00:30:00");
    ExpectTextsFitTheirColumns("joblist-default-widths-en");
    ExpectACutCellOffersItsWholeText();
}

// Runs last in the program: the German locale cannot be taken back.
TEST_F(JobListDefaultWidthsTest, ZGermanColumnsHoldTheirTexts)
{
    const wxString failure = qeltest::UseGeneratedGermanLocale();
    if (!failure.empty())
        GTEST_SKIP() << "de_DE.UTF-8 is not available: " << failure;
    ASSERT_TRUE(UseUserLocale());
    clTranslator::DeleteInstance();
    clTranslator* translator = clTranslator::GetInstance();
    translator->GetLanguageSettings().SetLanguageForSystem(1031, wxLANGUAGE_GERMAN);
    ASSERT_TRUE(translator->LoadDictionary(wxString(qeltest::SourceDir()) + "/Dictionary/" + kStringsFileBaseName));
    MakeList();
    EXPECT_EQ(list->GetTreeCtrl()->GetItemText(Row(jobs[2]), kColumnDateTime), "25.10.2026 00:30:00");
    ExpectTextsFitTheirColumns("joblist-default-widths-de");
    ExpectACutCellOffersItsWholeText();
}

} // namespace
