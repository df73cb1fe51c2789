// One window with every control of the controls library, shown in each of the three colour themes and saved as
// PNG for a look: the main window's panes, toolbar, notebook, splitters, page book and the property page controls.
#include "CtlWindowFixture.h"
#include "FailOnAssert.h"
#include "FakeMainFrame.h"
#include "controls/BuiltinImageIds.h"
#include "controls/BuiltinImages.h"
#include "controls/ColorThemeHandler.h"
#include "controls/EzGrid.h"
#include "controls/GeneratedDialogs.h"
#include "controls/GridHelper.h"
#include "controls/HTMLDialog.h"
#include "controls/LocalizedMessageBox.h"
#include "controls/QELButton.h"
#include "controls/QELGridCells.h"
#include "controls/QELTextCtrl.h"
#include "controls/QELTextValidator.h"
#include "controls/clChoice.h"
#include "controls/clListBook.h"
#include "controls/clSplitterWindow.h"
#include "controls/clStaticBitmapButton.h"
#include "controls/clStaticTextOptionalURL.h"
#include "controls/wxSpinCtrlDbl.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/ffile.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>

namespace {

// The ids a property page gives its notebook and its value grid, which the book and the page's panel are told.
constexpr int kPageNotebookId = wxID_HIGHEST + 1;
// Both calls of MakeGridPage give their first grid this id, so two windows carry it: one inside
// the helper's notebook, one on the book's second page.
constexpr int kValueGridId = wxID_HIGHEST + 2;
// The tool ids of the three toolbar groups shown.
constexpr int kMainToolFirst = 6300;
// The groups must not overlap: the main tools take 6300 to 6310, these five take 6400 to 6404.
constexpr int kPreviewToolFirst = 6400;
// The four page tools take 6410 to 6413.
constexpr int kPageToolFirst = 6410;

class AllControlsScreenshotWindowTest : public qeltest::CtlWindowFixture {
protected:
    // Toolkit asserts are turned into failures before any window is made, so that those raised
    // during construction count too. The base SetUp has to run before m_frame is used.
    void SetUp() override
    {
        qeltest::FailOnToolkitAssert();
        CtlWindowFixture::SetUp();
        m_main.HostThemeEngine(m_engine);
        m_main.frameWindow = m_frame;
        m_frame->SetSize(wxSize(1100, 780));
    }

    // The controls of one property page.
    wxPanel* MakeControlsPage(wxWindow* parent)
    {
        auto* page = new wxPanel(parent, wxID_ANY);
        // Two columns, with gaps of 6 pixels between rows and 10 between columns. Cells fill from
        // left to right, so every label must be followed by exactly one item or all later rows
        // shift.
        auto* grid = new wxFlexGridSizer(2, 6, 10);
        page->SetSizer(grid);
        // Adds a label and its control as one row. It takes a window, so rows whose second cell is
        // a sizer add their two items by hand further down.
        auto row = [&](const wxString& label, wxWindow* control) {
            grid->Add(new wxStaticText(page, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        };
        row("QELTextCtrl", new QELTextCtrl(page, wxID_ANY, "Job 0001.pdf", wxDefaultPosition, wxSize(160, -1)));
        auto* validated = new clTextCtrl(page, wxID_ANY, "12.5", wxDefaultPosition, wxSize(160, -1));
        QELTextValidator validator(64);
        // SetValidator stores a copy, so the local validator may go out of scope with this method.
        validated->SetValidator(validator);
        row("clTextCtrl + validator", validated);
        row("wxSpinCtrlDbl", new wxSpinCtrlDbl(page, wxID_ANY, "", wxDefaultPosition, wxSize(120, -1), 0, 0, 100, 25));
        auto* choice = new clChoice(page, wxID_ANY, wxDefaultPosition, wxSize(160, -1));
        // The entries differ in the two flags: neither set, only the first, only the second.
        choice->Append("A4 Portrait", false, false);
        choice->Append("A3 Landscape", true, false);
        choice->Append("Custom", false, true);
        choice->SetSelection(0);
        row("clChoice", choice);
        auto* button = new QELButton(page, wxID_ANY, "Apply", wxDefaultPosition, wxSize(90, 28));
        button->SetBitmapLabel(PageBitmaps(21));
        row("QELButton", button);
        row("clStaticBitmapButton",
            new clStaticBitmapButton(
                page, wxID_ANY, PageBitmaps(0), PageBitmaps(1), PageBitmaps(0), PageBitmaps(1), 1, nullptr));
        auto* link = new clStaticTextOptionalURL(page, wxID_ANY, "Open the hot folder", nullptr);
        link->SetURL("/tmp");
        row("clStaticTextOptionalURL", link);
        // A sizer of its own lets the three boxes share one cell of the grid.
        auto* checks = new wxBoxSizer(wxHORIZONTAL);
        auto* enabledBox = new wxCheckBox(page, wxID_ANY, "Enabled");
        enabledBox->SetValue(true);
        auto* disabledBox = new wxCheckBox(page, wxID_ANY, "Disabled");
        // Shown disabled so that the greyed look can be judged in each theme as well.
        disabledBox->Disable();
        checks->Add(enabledBox, 0, wxRIGHT, 8);
        checks->Add(disabledBox, 0, wxRIGHT, 8);
        checks->Add(new wxRadioButton(page, wxID_ANY, "Radio"), 0);
        grid->Add(new wxStaticText(page, wxID_ANY, "Check boxes"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(checks);
        grid->Add(new wxStaticText(page, wxID_ANY, "Static line"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxStaticLine(page, wxID_ANY, wxDefaultPosition, wxSize(160, 2)), 0, wxALIGN_CENTER_VERTICAL);
        // A few samples from three sets of built-in pictures, side by side in one cell.
        auto* pictures = new wxBoxSizer(wxHORIZONTAL);
        for (int i : { 0, 4, 9, 13 })
            pictures->Add(new wxStaticBitmap(page, wxID_ANY, PageLayoutBitmaps(i)), 0, wxRIGHT, 4);
        pictures->Add(new wxStaticBitmap(page, wxID_ANY, CropMarksBitmaps(3)), 0, wxRIGHT, 4);
        pictures->Add(new wxStaticBitmap(page, wxID_ANY, FooterBitmaps(5)), 0, wxRIGHT, 4);
        grid->Add(new wxStaticText(page, wxID_ANY, "Built-in pictures"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(pictures);
        return page;
    }

    // Builds a page with a plain number grid above a grid with special cells. It is called twice,
    // for a page of the notebook and for a page of the book, so it must not rely on being the only
    // one.
    wxPanel* MakeGridPage(wxWindow* parent)
    {
        auto* page = new wxPanel(parent, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        page->SetSizer(sizer);
        auto* values = new GridHelper(page, kValueGridId, wxDefaultPosition, wxSize(300, 120));
        values->CreateGrid(4, 2);
        // Fills the rows with 0 and 0, 25 and 30, 50 and 60, 75 and 90.
        for (int r = 0; r < 4; ++r) {
            values->SetCellValue(r, 0, wxString::Format("%d", r * 25));
            values->SetCellValue(r, 1, wxString::Format("%d", r * 30));
        }
        sizer->Add(values, 0, wxALL, 4);
        auto* ez = new EzGrid(page, wxID_ANY, wxDefaultPosition, wxSize(360, 130));
        ez->CreateGrid(3, 3);
        ez->SetColLabelValue(0, "Use");
        ez->SetColLabelValue(1, "Value");
        ez->SetColLabelValue(2, "Kind");
        for (int r = 0; r < 3; ++r) {
            // The grid takes over the renderers and editors it is given and frees them itself.
            // Each cell therefore gets a new object, with no delete here.
            ez->SetCellRenderer(r, 0, new QELGridCellBoolRenderer);
            ez->SetCellEditor(r, 0, new QELGridCellBoolEditor(ez));
            // Row 1 holds "1" and rows 0 and 2 hold an empty text, so the picture shows both
            // values of the column.
            ez->SetCellValue(r, 0, r % 2 ? "1" : "");
            ez->SetCellEditor(r, 1, new QELGridCellDecimalEditor(wxUniChar('.'), 2, 8));
            // Gives 0.00, 1.50 and 3.00.
            ez->SetCellValue(r, 1, wxString::Format("%.2f", 1.5 * r));
            ez->SetCellValue(r, 2, "Spot");
        }
        ez->ApplyLabelSizes();
        sizer->Add(ez, 0, wxALL, 4);
        return page;
    }

    qeltest::FakeMainFrame m_main;
    ColorThemeHandler m_engine;
};

// Builds the whole window first, then splits the panes once the frame has a size, then assigns the
// theme roles, and only then switches themes and takes the pictures. The dialogs come last and so
// appear under the theme the loop ended with. The checks are few: most of the result is the PNG
// files, meant for the eye.
TEST_F(AllControlsScreenshotWindowTest, EveryControlInEachTheme)
{
    // Main toolbar.
    auto* toolBar = new wxToolBar(m_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL);
    // Takes every fourth picture of the strip, from 0 to 40.
    for (int k = 0; k < 11; ++k)
        toolBar->AddTool(kMainToolFirst + k, "tool", MainToolBarBitmaps(4 * k));
    toolBar->AddSeparator();
    // Every fourth picture again, from 0 to 16; the page tools below step by three, from 0 to 9.
    for (int t = 0; t < 5; ++t)
        toolBar->AddTool(kPreviewToolFirst + t, "preview", PreviewToolBarBitmaps(4 * t));
    for (int g = 0; g < 4; ++g)
        toolBar->AddTool(kPageToolFirst + g, "page", PreviewToolBarBitmaps2(3 * g));
    // Tools added to a toolbar take effect only with Realize, so it follows the last AddTool.
    toolBar->Realize();
    m_sizer->Add(toolBar, 0, wxEXPAND);

    // Job list | properties, and job list | preview below.
    auto* mainSplitter = new clSplitterWindow(
        m_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x1C0, "main", 2, false, true, &m_main);
    // A child of the main splitter, because it becomes that splitter's left pane. Its own panes,
    // the job list and the preview, are in turn its children.
    auto* previewSplitter = new clSplitterWindow(
        mainSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x1C0, "preview", 4, true, true, &m_main);
    auto* jobList = new wxPanel(previewSplitter, wxID_ANY);
    auto* jobText = new wxStaticText(jobList, wxID_ANY, "Job list pane", wxPoint(10, 10));
    // The text belongs to jobList, which deletes it; the variable is only marked as used to keep
    // the compiler quiet.
    wxUnusedVar(jobText);
    auto* preview = new wxPanel(previewSplitter, wxID_ANY);
    auto* glyphs = new wxBoxSizer(wxHORIZONTAL);
    using namespace BuiltinImageId;
    const int glyphIds[] = { UpperCaseGlyphs, UpperCaseGlyphs + 3, UpperCaseGlyphs + 11, DigitGlyphs, DigitGlyphs + 2,
        PercentGlyph, WideWGlyph };
    for (const int id : glyphIds)
        glyphs->Add(new wxStaticBitmap(preview, wxID_ANY, PreviewBitmaps(id)), 0, wxALL, 2);
    // Every sixth cursor picture, stopping before the sort arrows begin.
    for (int id = FirstCursorImage; id < SortUpArrow; id += 6)
        glyphs->Add(new wxStaticBitmap(preview, wxID_ANY, CursorBitmaps(id)), 0, wxALL, 2);
    glyphs->Add(new wxStaticBitmap(preview, wxID_ANY, TrayIconBitmaps(2)), 0, wxALL, 2);
    glyphs->Add(new wxStaticBitmap(preview, wxID_ANY, ControlStripBitmaps(7)), 0, wxALL, 2);
    glyphs->Add(new wxStaticBitmap(preview, wxID_ANY, FileInfoBitmaps(3)), 0, wxALL, 2);
    preview->SetSizer(glyphs);

    auto* book = new clListBook(mainSplitter, wxID_ANY, 50, 40, 12, 5, 12, FrameTopicSet::Of(m_main));
    // Must be the id the notebook is created with below, just as the helper is told the id of the
    // value grid.
    book->SetPageNotebookId(kPageNotebookId);
    auto* images = new wxImageList(32, 32, true, 5);
    // Image list places 0 to 4 receive the pictures 0, 2, 4, 6 and 8.
    for (int k = 0; k < 5; ++k)
        images->Add(ListBookBitmaps(2 * k));
    book->SetImageList(images);
    auto* helper = new clPanelHelper(book, wxID_ANY);
    helper->SetValueGridId(kValueGridId);
    auto* notebook = new wxNotebook(helper, kPageNotebookId);
    notebook->AddPage(MakeControlsPage(notebook), "Controls");
    notebook->AddPage(MakeGridPage(notebook), "Grids");
    auto* helperSizer = new wxBoxSizer(wxVERTICAL);
    helperSizer->Add(notebook, 1, wxEXPAND | wxALL, 6);
    helper->SetSizer(helperSizer);
    // This becomes page 0, the one selected for the pictures. The grid page added next is page 1,
    // which the theming below asks for by that number.
    book->AddPage(helper, "General");
    book->AddPage(MakeGridPage(book), "Colour");
    book->SetListViewWidth(440);
    book->SetSelection(0);

    m_sizer->Add(mainSplitter, 1, wxEXPAND);
    // The frame is shown before the splits because the main sash position is worked out from the
    // splitter's client width, which is settled only after layout.
    ShowFrame();
    // A position of 0 leaves the place of the sash to the splitter.
    previewSplitter->SplitHorizontally(jobList, preview, 0);
    // Half of any change in height goes to each pane.
    previewSplitter->SetSashGravity(0.5);
    previewSplitter->SetSecondPaneMinSize(75);
    // Measured from the right edge to leave about 470 pixels for the book: with a client width of
    // 1090 the sash stands at 620.
    mainSplitter->SplitVertically(previewSplitter, book, mainSplitter->GetClientSize().x - 470);
    // All extra width goes to the left pane, so the book keeps its width when the window is
    // resized.
    mainSplitter->SetSashGravity(1.0);

    // Theming as the main window does it.
    m_main.ApplyColorTheme(1, false);
    // Registered with the main frame instead of themed once: the loop below expects the job list
    // to have the pane colour after every switch.
    m_main.RegisterThemedWindow(jobList, 0x600, true);
    m_main.RegisterThemedWindow(mainSplitter, 0x600, true);
    m_main.RegisterThemedWindow(previewSplitter, 0x600, true);
    m_main.ApplyThemeToWindow(preview, 0x200, false);
    // The loop reads this role back from the toolbar, so the two values must agree.
    m_main.ApplyThemeToWindow(toolBar, 0x200, true);
    m_main.ApplyThemeToControl(book->GetListView(), 0x1200);
    m_main.ApplyThemeToWindow(helper, 0x1200, false);
    // Page 1 is not the selected page and lies outside the helper, so it is themed by a call of
    // its own.
    m_main.ApplyThemeToWindow(book->GetPage(1), 0x1200, false);
    m_panel->Layout();

    // Theme 3 comes last on purpose: the dialogs below rely on it still being in force.
    for (int type : { 1, 2, 3 }) {
        SCOPED_TRACE(type);
        m_main.ApplyColorTheme(type, true);
        m_frame->Refresh();
        // Native controls take a new theme when the application is idle; the test's waits do not idle.
        wxTheApp->ProcessIdle();
        EXPECT_TRUE(qeltest::WaitForIdle());
        // The theme number is part of the name, so each theme gets a picture of its own.
        const wxString path = Screenshot(wxString::Format("all-controls-theme-%d", type));
        EXPECT_TRUE(wxFileExists(path));
        // Compared with the main frame's current colour, not a fixed one, so the same check serves
        // all three themes.
        EXPECT_EQ(jobList->GetBackgroundColour(), m_main.paneColour);
        EXPECT_EQ(GetThemeRole(toolBar), 0x200);
    }

    // The dialogs of the library in the dark theme.
    LocalizedMessageBox box(m_frame, -1, "Do you want to accept these changes ?", "Question", 0, 350);
    // Shown without a modal loop, which would hold the test until somebody answered. The dialogs
    // below are shown the same way, each hidden after its picture so that it does not cover the
    // next.
    box.Show();
    EXPECT_TRUE(qeltest::WaitFor([&box] { return box.IsShownOnScreen(); }));
    Screenshot("message-box-theme-3", &box);
    box.Hide();

    wxDialog presetQuestion(m_frame, wxID_ANY, "Apply preset");
    // Fills the empty dialog with its controls. This comes before the theming, so that the
    // controls are there when the theme is applied.
    CreateApplyPresetDialog(&presetQuestion, true, true);
    m_main.ApplyThemeToWindow(&presetQuestion, 0x400, false);
    presetQuestion.Show();
    EXPECT_TRUE(qeltest::WaitFor([&presetQuestion] { return presetQuestion.IsShownOnScreen(); }));
    Screenshot("apply-preset-dialog", &presetQuestion);
    presetQuestion.Hide();

    wxDialog updates(m_frame, wxID_ANY, "Updates");
    CreateUpdatesAvailableDialog(&updates, true, true);
    m_main.ApplyThemeToWindow(&updates, 0x400, false);
    updates.Show();
    EXPECT_TRUE(qeltest::WaitFor([&updates] { return updates.IsShownOnScreen(); }));
    Screenshot("updates-dialog", &updates);
    updates.Hide();

    // Declared before the help dialog, so it is destroyed after it and the page stays on disk as
    // long as the dialog lives.
    qeltest::TempDir folder;
    const wxString page = folder.File("help.html");
    // The temporary file object closes at the end of this statement, so the whole page is written
    // before the dialog opens it.
    wxFFile(page, "w").Write("<html><body><h2>Help</h2><p>The <b>preferences</b> of the program.</p></body></html>");
    HTMLDialog help(page, m_frame);
    help.Show();
    EXPECT_TRUE(qeltest::WaitFor([&help] { return help.IsShownOnScreen(); }));
    Screenshot("html-help-dialog", &help);
    help.Hide();
}

} // namespace
