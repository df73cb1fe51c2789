// The spot colour table on a page: filling and reading back, every in-place editor driven with simulated
// input (name, source, value fields, built-in name chooser, link and ink choices), merging library files.
#include "../controls/CtlWindowFixture.h"

#include "controls/clChoice.h"
#include "core/clTranslator.h"
#include "editors/SpotColorLibrary.h"
#include "editors/SpotNameLists.h"
#include "editors/SpotValueText.h"
#include "editors/wxSpotGrid.h"

#include <wx/button.h>
#include <wx/tooltip.h>

namespace {

// Sets name and type only; the colour numbers and the mapped name keep their defaults until the
// caller fills them in.
SpotColorEntry Entry(const char* name, int type)
{
    SpotColorEntry entry;
    entry.name = name;
    entry.type = type;
    return entry;
}

// Puts the grid on a page panel, with the add button beside that page on the outer panel, and
// gives the tests helpers that turn cells into screen clicks. The built-in name lists are shared
// by the whole process, so they are loaded before the window exists and emptied after it is gone.
class SpotGridWindow : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        // The callback answers 7 per character for any text, a fixed measure that does not depend
        // on the fonts installed.
        LoadSpotColorNameLists(nullptr, qeltest::RuntimeDir(), m_data.Path(),
            [](const wxString& text) { return static_cast<int>(text.length()) * 7; });
        // The base fixture has to run first, because the frame, panel and sizer used below belong
        // to it.
        CtlWindowFixture::SetUp();
        m_frame->SetSize(700, 420);
        m_page = new wxPanel(m_panel, wxID_ANY);
        // The grid is never handed a pointer to this button, yet UpdateAddButton sets its state,
        // so the button must carry the id the grid defines for it.
        m_add = new wxButton(m_panel, wxSpotGrid::kAddButtonId, "+");
        m_grid = new wxSpotGrid(m_page, wxSpotGrid::kWindowId, wxPoint(0, 0), wxSize(600, 260));
        m_sizer->Add(m_page, 1, wxEXPAND | wxALL, 8);
        m_sizer->Add(m_add, 0, wxALL, 4);
        // Bound on the outer panel and not on the grid, so the count rises only if the event
        // travels up through the page. The id test leaves out events of the same type from other
        // windows.
        m_panel->Bind(SpotGridInkChangedEvent, [this](wxCommandEvent& event) {
            if (event.GetId() == wxSpotGrid::kWindowId)
                ++m_inkEvents;
        });
        m_grid->ShowSelectionColumns(false, false);
        ShowFrame();
    }

    void TearDown() override
    {
        // The reverse of SetUp: the window goes while the lists its name chooser reads still
        // exist, then the lists are emptied so that the next test does not inherit them.
        CtlWindowFixture::TearDown();
        SetSpotColorNameLists(SpotNameListSet());
    }

    // Row numbers in the tests follow this order: 0 is L*a*b*, 1 is CMYK, 2 maps to a built-in
    // name, 3 links to row 1, and 4 maps to a name found nowhere. The last three share the type
    // kSpotAlias, so the grid has to tell them apart by the mapped name.
    SpotColorEntryArray Sample() const
    {
        SpotColorEntryArray list;
        SpotColorEntry lab = Entry("Sky", kSpotLab);
        lab.L = 70;
        lab.a = -10;
        lab.b = -30;
        list.Add(lab);
        SpotColorEntry cmyk = Entry("Leaf", kSpotCmyk);
        cmyk.cmyk[0] = 60;
        cmyk.cmyk[2] = 100;
        list.Add(cmyk);
        SpotColorEntry pantone = Entry("Brand red", kSpotAlias);
        pantone.mappedName = "pantone 104 deep red";
        list.Add(pantone);
        SpotColorEntry link = Entry("Leaf too", kSpotAlias);
        link.mappedName = "Leaf";
        list.Add(link);
        SpotColorEntry unknown = Entry("Mystery", kSpotAlias);
        unknown.mappedName = "nowhere";
        list.Add(unknown);
        return list;
    }

    // Goes from the grid's unscrolled coordinates to the scrolled position, then from the cell
    // window to the screen. A negative dx aims at the middle of the cell; otherwise dx counts
    // pixels from its left edge, which is how a test hits a certain field or the check box.
    wxPoint CellScreen(int row, int col, int dx = -1) const
    {
        const wxRect rect = m_grid->CellToRect(row, col);
        int x = 0, y = 0;
        m_grid->CalcScrolledPosition(rect.x, rect.y, &x, &y);
        const wxPoint inWindow(x + (dx >= 0 ? dx : rect.width / 2), y + rect.height / 2);
        return m_grid->GetGridWindow()->ClientToScreen(inWindow);
    }

    void ClickCell(int row, int col, int dx = -1) { ClickAt(CellScreen(row, col, dx)); }

    // Picks an entry by its shown text, so under another language the caller has to pass the
    // translated caption. A failed ASSERT in here leaves only this helper, and the calling test
    // runs on.
    void Choose(wxSpotTypeChoiceCtrl* choice, const wxString& text)
    {
        ASSERT_NE(nullptr, choice);
        const int index = choice->GetChoice()->FindString(text);
        ASSERT_NE(wxNOT_FOUND, index) << text;
        // wxChoice sends no event when the selection is set from code, so the event a user's pick
        // would cause is built and processed by hand.
        choice->GetChoice()->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetChoice()->GetId());
        event.SetInt(index);
        event.SetEventObject(choice->GetChoice());
        choice->GetChoice()->GetEventHandler()->ProcessEvent(event);
        // Work the handler has put off until idle time, such as closing the editor, gets its turn
        // before the caller looks at the grid.
        EXPECT_TRUE(qeltest::WaitForIdle());
    }

    qeltest::TempDir m_data;
    wxPanel* m_page = nullptr;
    wxButton* m_add = nullptr;
    wxSpotGrid* m_grid = nullptr;
    int m_inkEvents = 0;
};

TEST_F(SpotGridWindow, FillShowsEveryKindAndReadsBack)
{
    m_grid->FillFromList(Sample(), wxArrayString(), wxArrayInt(), true);
    // Five entries, one row for a new entry and four empty rows: short lists are filled up to ten
    // rows. The ten entries further down give eleven, since the new-entry row is always added.
    ASSERT_EQ(10, m_grid->GetNumberRows());
    EXPECT_EQ(SpotRowKind::Lab, m_grid->GetRowKind(0));
    EXPECT_EQ("70 -10 -30", m_grid->GetCellValue(0, wxSpotGrid::kMapColumn));
    EXPECT_EQ(LabTextToColour("70 -10 -30"), m_grid->GetCellBackgroundColour(0, wxSpotGrid::kSwatchColumn));
    EXPECT_EQ(SpotRowKind::Cmyk, m_grid->GetRowKind(1));
    EXPECT_EQ(SpotRowKind::Pantone, m_grid->GetRowKind(2));
    EXPECT_EQ("pantone 104 deep red", m_grid->GetCellValue(2, wxSpotGrid::kMapColumn).ToStdString());
    EXPECT_EQ(SpotRowKind::Link, m_grid->GetRowKind(3));
    // A link has no colour of its own; its swatch shows the numbers of the row it names, here 60 0
    // 100 0 of "Leaf".
    EXPECT_EQ(CmykTextToColour("60 0 100 0"), m_grid->GetCellBackgroundColour(3, wxSpotGrid::kSwatchColumn));
    EXPECT_EQ(SpotRowKind::Select, m_grid->GetRowKind(4));
    EXPECT_EQ(SpotRowKind::NewLine, m_grid->GetRowKind(5));
    EXPECT_EQ(SpotRowKind::EmptyLine, m_grid->GetRowKind(6));
    EXPECT_FALSE(m_grid->IsModified());

    SpotColorEntryArray back;
    // The list is appended to and not cleared: "kept" stays at index 0 and shifts the rows by one,
    // so row 0 is back[1]. The row without a known target is left out, which makes 1 + 4 = 5.
    back.Add(Entry("kept", kSpotCmyk));
    m_grid->GetSpotColorList(back);
    ASSERT_EQ(5u, back.GetCount());
    EXPECT_EQ(kSpotLab, back[1].type);
    EXPECT_EQ(-30, back[1].b);
    EXPECT_EQ(kSpotAlias, back[3].type);
    EXPECT_EQ("pantone 104 deep red", back[3].mappedName);
    wxArrayInt inks;
    m_grid->GetInkChannels(inks);
    EXPECT_EQ(4u, inks.GetCount());

    SpotColorEntryArray ten;
    for (int i = 0; i < 10; ++i)
        ten.Add(Entry("e", kSpotCmyk));
    m_grid->FillFromList(ten, wxArrayString(), wxArrayInt(), true);
    EXPECT_EQ(11, m_grid->GetNumberRows());
    Screenshot("spot-grid-definition");
}

// The steps build on each other: "ocean", made in row 5 first, is later a link target and then the
// name that a rename collides with. Moving a step changes what the following ones find.
TEST_F(SpotGridWindow, EditingWithEveryEditorKind)
{
    m_grid->FillFromList(Sample(), wxArrayString(), wxArrayInt(), true);
    EXPECT_TRUE(qeltest::WaitForIdle());

    // Name of the new-entry row: the default name, typed over, Enter commits.
    ClickCell(5, wxSpotGrid::kNameColumn);
    ASSERT_NE(nullptr, m_grid->GetNameEditor());
    EXPECT_EQ(Translate("Untitled Spot Color"), m_grid->GetNameEditor()->GetValue());
    // Opening the name editor already turns row 5 into an entry, so the row for new entries has
    // moved down to 6 before anything is typed.
    EXPECT_EQ(SpotRowKind::NewLine, m_grid->GetRowKind(6));
    Focus(m_grid->GetNameEditor());
    m_grid->GetNameEditor()->SelectAll();
    Type("ocean");
    Key(WXK_RETURN);
    // Enter does not have to close the editor within the key handler, so the test waits for it to
    // go before reading the cell.
    EXPECT_TRUE(qeltest::WaitFor([this] { return m_grid->GetNameEditor() == nullptr; }));
    EXPECT_EQ("ocean", m_grid->GetCellValue(5, wxSpotGrid::kNameColumn).ToStdString());
    EXPECT_TRUE(m_grid->IsModified());

    // Source: CMYK gives the zero text and a grey swatch.
    ClickCell(5, wxSpotGrid::kSourceColumn);
    Choose(m_grid->GetTypeChoice(), Translate("CMYK"));
    EXPECT_TRUE(qeltest::WaitFor([this] { return m_grid->GetTypeChoice() == nullptr; }));
    EXPECT_EQ(SpotRowKind::Cmyk, m_grid->GetRowKind(5));
    EXPECT_EQ("  0   0   0   0", m_grid->GetCellValue(5, wxSpotGrid::kMapColumn));
    EXPECT_EQ(wxColour(220, 220, 220), m_grid->GetCellBackgroundColour(5, wxSpotGrid::kSwatchColumn));

    // Value fields: typed, kept in range, Tab goes on to the next field.
    ClickCell(5, wxSpotGrid::kMapColumn, 3);
    wxSpotValueCtrl* values = m_grid->GetValueEditor();
    ASSERT_NE(nullptr, values);
    // The fields are counted from 1: what is typed into fields 1 and 2 below comes out as the
    // first and second number of the cell.
    EXPECT_EQ(4, values->GetFieldCount());
    Focus(values->GetField(1));
    values->GetField(1)->SelectAll();
    Type("250");
    // The limit acts while typing: 250 already reads 100 before the field loses the focus.
    EXPECT_EQ("100", values->GetField(1)->GetValue());
    Key(WXK_TAB);
    // The editor is asked for again here and after the wait, so the test does not depend on the
    // earlier pointer outliving the Tab.
    ASSERT_TRUE(qeltest::WaitFor(
        [this] { return m_grid->GetValueEditor() && wxWindow::FindFocus() == m_grid->GetValueEditor()->GetField(2); }));
    m_grid->GetValueEditor()->GetField(2)->SelectAll();
    Type("40");
    m_grid->CommitEditor();
    EXPECT_EQ(" 100   40    0    0", m_grid->GetCellValue(5, wxSpotGrid::kMapColumn));
    // The cell text is padded and this one is not; both must give the same colour, so the padding
    // carries no meaning.
    EXPECT_EQ(CmykTextToColour("100 40 0 0"), m_grid->GetCellBackgroundColour(5, wxSpotGrid::kSwatchColumn));

    // Built-in names: the chooser opens over the page, type-ahead finds a name, Enter takes it.
    ClickCell(2, wxSpotGrid::kMapColumn);
    wxSpotInternalPanelCtrl* chooser = m_grid->GetNamePanel();
    ASSERT_NE(nullptr, chooser);
    // The grid is disabled while the chooser is open and must be enabled again once a name is
    // taken, as checked below.
    EXPECT_FALSE(m_grid->IsEnabled());
    Focus(chooser->m_pChooser);
    for (char c : std::string("TEAL")) {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = c;
        chooser->m_pChooser->GetEventHandler()->ProcessEvent(key);
    }
    // The highlight is an index into the built-in list, so the expected name is read from there
    // and no exact name has to be written into the test.
    const int highlighted = chooser->m_pChooser->GetHighlight();
    const wxString expected = GetSpotColorNameLists().lists[kSpotListPantone][highlighted].name;
    EXPECT_TRUE(expected.Contains("TEAL")) << expected;
    Screenshot("spot-grid-name-chooser");
    wxKeyEvent enter(wxEVT_KEY_DOWN);
    enter.m_keyCode = WXK_RETURN;
    chooser->m_pChooser->GetEventHandler()->ProcessEvent(enter);
    EXPECT_TRUE(qeltest::WaitFor([this] { return m_grid->GetNamePanel() == nullptr; }));
    EXPECT_EQ(expected, m_grid->GetCellValue(2, wxSpotGrid::kMapColumn));
    EXPECT_TRUE(m_grid->IsEnabled());

    // Link choice: offers the L*a*b* and CMYK rows.
    ClickCell(3, wxSpotGrid::kMapColumn);
    ASSERT_NE(nullptr, m_grid->GetLinkChoice());
    // By now "ocean" is a CMYK row and may be linked to. "Brand red" is mapped to a built-in name
    // and has no numbers of its own in the table, so it is not offered.
    EXPECT_NE(wxNOT_FOUND, m_grid->GetLinkChoice()->GetChoice()->FindString("ocean"));
    EXPECT_EQ(wxNOT_FOUND, m_grid->GetLinkChoice()->GetChoice()->FindString("Brand red"));
    m_grid->GetLinkChoice()->SelectString("Sky");
    m_grid->CommitEditor();
    EXPECT_EQ("Sky", m_grid->GetCellValue(3, wxSpotGrid::kMapColumn));
    EXPECT_EQ(m_grid->GetCellBackgroundColour(0, wxSpotGrid::kSwatchColumn),
        m_grid->GetCellBackgroundColour(3, wxSpotGrid::kSwatchColumn));

    // Renaming the L*a*b* row renames its link; changing its source to a list removes the link row.
    ClickCell(0, wxSpotGrid::kNameColumn);
    m_grid->GetNameEditor()->SetValue("ocean");
    m_grid->CommitEditor();
    // Row 5 already has the name "ocean", so the rename gets a suffix, and the link in row 3 has
    // to take the final name and not the typed one.
    EXPECT_EQ("ocean-1", m_grid->GetCellValue(0, wxSpotGrid::kNameColumn).ToStdString());
    EXPECT_EQ("ocean-1", m_grid->GetCellValue(3, wxSpotGrid::kMapColumn).ToStdString());
    ClickCell(0, wxSpotGrid::kSourceColumn);
    Choose(m_grid->GetTypeChoice(), "HKS");
    EXPECT_TRUE(qeltest::WaitFor([this] { return m_grid->GetTypeChoice() == nullptr; }));
    EXPECT_EQ(SpotRowKind::Hks, m_grid->GetRowKind(0));
    EXPECT_EQ(wxNOT_FOUND, m_grid->FindRowByName("Leaf too"));
    // Six entries, the new-entry row and three empty rows became five entries, the new-entry row
    // and four empty rows, so the total stays at ten.
    EXPECT_EQ(10, m_grid->GetNumberRows());
    m_grid->UpdateAddButton();
    EXPECT_TRUE(m_add->IsEnabled());
    Screenshot("spot-grid-edited");
}

TEST_F(SpotGridWindow, SelectionModeChecksAndInks)
{
    m_grid->ShowSelectionColumns(true, true);
    wxArrayString checked;
    // The names to check are matched without regard to letter case: "leaf" checks the row "Leaf".
    checked.Add("leaf");
    wxArrayInt kinds;
    // Only the first row is given a channel, 2, which shows as Y. Row 1 has none in the array and
    // falls back to K.
    kinds.Add(2);
    m_grid->FillFromList(Sample(), checked, kinds, false);
    EXPECT_EQ("", m_grid->GetCellValue(0, wxSpotGrid::kCheckColumn));
    EXPECT_EQ("1", m_grid->GetCellValue(1, wxSpotGrid::kCheckColumn));
    EXPECT_EQ("Y", m_grid->GetCellValue(0, wxSpotGrid::kInkColumn));
    EXPECT_EQ("K", m_grid->GetCellValue(1, wxSpotGrid::kInkColumn));
    // The same row shows Select when the table is filled for defining colours; with the last
    // argument false it is Unknown.
    EXPECT_EQ(SpotRowKind::Unknown, m_grid->GetRowKind(4));

    ClickCell(1, wxSpotGrid::kInkColumn);
    ASSERT_NE(nullptr, m_grid->GetInkChoice());
    Choose(m_grid->GetInkChoice(), "M");
    // Waits for exactly one event, so the test also fails if one pick is reported twice before the
    // first look.
    ASSERT_TRUE(qeltest::WaitFor([this] { return m_inkEvents == 1; }));
    EXPECT_EQ("M", m_grid->GetCellValue(1, wxSpotGrid::kInkColumn));
    wxArrayInt inks;
    m_grid->GetInkChannels(inks);
    ASSERT_GE(inks.GetCount(), 2u);
    EXPECT_EQ(1, inks[1]);

    // Unchecking the only checked row checks it again.
    ClickCell(1, wxSpotGrid::kCheckColumn, 9);
    // A selection may not become empty, so the click leaves the row as it was and the name can
    // still be read back.
    EXPECT_EQ("1", m_grid->GetCellValue(1, wxSpotGrid::kCheckColumn));
    wxArrayString names;
    m_grid->GetCheckedNames(names);
    ASSERT_EQ(1u, names.GetCount());
    EXPECT_EQ("Leaf", names[0]);
    // In this mode the names are fixed: a click on one opens no editor.
    ClickCell(1, wxSpotGrid::kNameColumn);
    EXPECT_EQ(nullptr, m_grid->GetNameEditor());
    Screenshot("spot-grid-selection");
}

TEST_F(SpotGridWindow, MergeAndDelete)
{
    qeltest::TempDir dir;
    SpotColorEntryArray library;
    library.Add(Entry("LEAF", kSpotCmyk));
    SpotColorEntry extra = Entry("Extra", kSpotLab);
    extra.L = 40;
    library.Add(extra);
    SpotColorLibrary writer;
    const wxString path = dir.File("merge.bct");
    ASSERT_EQ(0, writer.SaveEntries(path.utf8_str(), library));

    m_grid->FillFromList(Sample(), wxArrayString(), wxArrayInt(), true);
    SpotColorEntryArray merged;
    m_grid->MergeLibraryFile(merged, path);
    // The table's four mapped rows (the unknown one has nothing to keep) and the one new name; "LEAF" is
    // the table's "Leaf" in other letter case.
    ASSERT_EQ(5u, merged.GetCount());
    // The table's own rows come first and the library's new names follow, so the new entry has
    // index 4 both here and in the refilled grid.
    EXPECT_EQ("Extra", merged[4].name);
    m_grid->FillFromList(merged, wxArrayString(), wxArrayInt(), true);
    EXPECT_EQ("Extra", m_grid->GetCellValue(4, wxSpotGrid::kNameColumn).ToStdString());

    // Deleting "Leaf" also takes "Leaf too", which links to it. Three entries and the new-entry
    // row are left, filled up to ten rows again.
    m_grid->DeleteRow(1);
    EXPECT_EQ(10, m_grid->GetNumberRows());
    EXPECT_EQ(wxNOT_FOUND, m_grid->FindRowByName("Leaf too"));
    EXPECT_TRUE(m_grid->IsModified());
    EXPECT_EQ(SpotRowKind::EmptyLine, m_grid->GetRowKind(9));
}

// The cell window's mouse path: moving over a named cell shows the whole name as the tip, moving on to another
// cell of the row takes the tip away, leaving the window forgets the cell (so that coming back to the same cell
// shows its tip again).
TEST_F(SpotGridWindow, NameTipFollowsTheMouseAndGoesOnLeaving)
{
    m_grid->FillFromList(Sample(), wxArrayString(), wxArrayInt(), true);
    wxWindow* cells = m_grid->GetGridWindow();
    // Builds the mouse event by hand and gives it to the cell window, so the real pointer need not
    // move. CellScreen answers in screen coordinates, while a mouse event holds client ones, hence
    // the conversion back.
    const auto send = [cells](wxEventType type, const wxPoint& screen) {
        wxMouseEvent event(type);
        const wxPoint at = cells->ScreenToClient(screen);
        event.m_x = at.x;
        event.m_y = at.y;
        event.SetId(cells->GetId());
        event.SetEventObject(cells);
        cells->GetEventHandler()->ProcessEvent(event);
    };
    // A missing tip and an empty one both read as an empty string here; after leaving the window
    // the test asks for the pointer itself, which must be null.
    const auto tip = [cells] { return cells->GetToolTip() ? cells->GetToolTip()->GetTip() : wxString(); };

    send(wxEVT_ENTER_WINDOW, CellScreen(0, wxSpotGrid::kNameColumn));
    send(wxEVT_MOTION, CellScreen(0, wxSpotGrid::kNameColumn));
    EXPECT_EQ("Sky", tip());
    send(wxEVT_MOTION, CellScreen(0, wxSpotGrid::kMapColumn));
    EXPECT_EQ(wxString(), tip());
    send(wxEVT_MOTION, CellScreen(1, wxSpotGrid::kNameColumn));
    EXPECT_EQ("Leaf", tip());

    send(wxEVT_LEAVE_WINDOW, CellScreen(1, wxSpotGrid::kNameColumn));
    EXPECT_EQ(nullptr, cells->GetToolTip());
    send(wxEVT_ENTER_WINDOW, CellScreen(1, wxSpotGrid::kNameColumn));
    send(wxEVT_MOTION, CellScreen(1, wxSpotGrid::kNameColumn));
    EXPECT_EQ("Leaf", tip());
}

// The rows behave by their kind, not by the text the source column shows: under the German dictionary the
// captions change, the choices, links and the list read back stay the same.
TEST_F(SpotGridWindow, GermanCaptionsKeepTheRowsBehaviour)
{
    // The translator is one shared instance. It is dropped here so that the German dictionary goes
    // into a fresh one, and dropped again at the end so that later tests do not see German
    // captions.
    clTranslator::DeleteInstance();
    clTranslator* translator = clTranslator::GetInstance();
    translator->GetLanguageSettings().SetLanguageForSystem(1031, wxLANGUAGE_GERMAN);
    ASSERT_TRUE(translator->LoadDictionary(wxString(qeltest::SourceDir()) + "/Dictionary/" + kStringsFileBaseName));
    // The literal holds UTF-8 bytes; the plain wxString constructor would read them in the local
    // code page and could spoil the umlaut.
    const wxString link = wxString::FromUTF8("CMYK/Lab-Verknüpfung");
    ASSERT_EQ(link, SpotRowKindCaption(SpotRowKind::Link));

    m_grid->FillFromList(Sample(), wxArrayString(), wxArrayInt(), true);
    EXPECT_EQ(link, m_grid->GetCellValue(3, wxSpotGrid::kSourceColumn));
    EXPECT_EQ(wxString::FromUTF8("Auswählen"), m_grid->GetCellValue(4, wxSpotGrid::kSourceColumn));

    // The unknown row becomes a link, offered the L*a*b* and CMYK rows.
    ClickCell(4, wxSpotGrid::kSourceColumn);
    Choose(m_grid->GetTypeChoice(), link);
    qeltest::SpinUntil([this] { return m_grid->GetTypeChoice() == nullptr; });
    EXPECT_EQ(SpotRowKind::Link, m_grid->GetRowKind(4));
    ClickCell(4, wxSpotGrid::kMapColumn);
    ASSERT_NE(nullptr, m_grid->GetLinkChoice());
    EXPECT_NE(wxNOT_FOUND, m_grid->GetLinkChoice()->GetChoice()->FindString("Sky"));
    EXPECT_EQ(wxNOT_FOUND, m_grid->GetLinkChoice()->GetChoice()->FindString("Brand red"));
    m_grid->GetLinkChoice()->SelectString("Leaf");
    m_grid->CommitEditor();
    m_grid->UpdateAddButton();
    EXPECT_TRUE(m_add->IsEnabled());

    SpotColorEntryArray back;
    m_grid->GetSpotColorList(back);
    // Five this time and not four: the unknown row now has a link target, so it is read back as
    // well.
    ASSERT_EQ(5u, back.GetCount());
    EXPECT_EQ(kSpotLab, back[0].type);
    EXPECT_EQ(kSpotCmyk, back[1].type);
    EXPECT_EQ(kSpotAlias, back[4].type);
    EXPECT_EQ("Leaf", back[4].mappedName);
    Screenshot("spot-grid-german");
    clTranslator::DeleteInstance();
}

} // namespace
