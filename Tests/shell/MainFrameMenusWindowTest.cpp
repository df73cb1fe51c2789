// The menu bar, the menu and tool states and the status bar of the main frame, built against the stand-in server.
#include "MainFrameFixture.h"
#include "ScreenGrab.h"
#include "controls/clSplitterWindow.h"
#include "core/clTranslator.h"
#include "shell/MenuHelpers.h"
#include "shell/MenuIds.h"

#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include "TestSupport.h"

namespace {

using qeltest::MainFrameTest;
using qeltest::WaitFor;
using qeltest::WaitForIdle;

// One line per entry, in menu order: "<menu path>|<id>|<key>|<accelerator>|<kind>", where key is the English text
// the label is translated from, "-" a separator. Written from the product's menu tables, not from the code.
const char* const kGoldenMenus[] = {
    "&File|6008|Import Job...|CTRL-O|normal",
    "&File|6011|New Collection|CTRL-N|normal",
    "&File|6009|Save Changes|CTRL-S|normal",
    "&File|-|||separator",
    "&File|6015|Print|CTRL-P|normal",
    "&File|6016|Print Setup||normal",
    "&File|6019|Cancel|CTRL-ALT-P|normal",
    "&File|6018|Export to TIFF|CTRL-E|normal",
    "&File|-|||separator",
    "&File|6224|Reveal in File Manager||submenu",
    "&File/Reveal in File Manager|6225|Job file||normal",
    "&File/Reveal in File Manager|6226|Processed file||normal",
    "&File/Reveal in File Manager|6227|Exported file||normal",
    "&File/Reveal in File Manager|-|||separator",
    "&File/Reveal in File Manager|6228|Hotfolder||normal",
    "&File/Reveal in File Manager|6229|Work folder||normal",
    "&File/Reveal in File Manager|6230|Log folder||normal",
    "&File/Reveal in File Manager|-|||separator",
    "&File/Reveal in File Manager|6232|Media profile folder||normal",
    "&File/Reveal in File Manager|6233|Reference profile folder||normal",
    "&File/Reveal in File Manager|6234|Spot color folder||normal",
    "&File/Reveal in File Manager|6235|Gradation folder||normal",
    "&File/Reveal in File Manager|6237|Logo image folder||normal",
    "&File|5006|E&xit||normal",
    "&Edit|6007|Select||submenu",
    "&Edit/Select|6080|All|CTRL-A|normal",
    "&Edit/Select|6081|None||normal",
    "&Edit/Select|6082|Page Below||normal",
    "&Edit/Select|6083|Page Above||normal",
    "&Edit|-|||separator",
    "&Edit|6141|Cut|CTRL-X|normal",
    "&Edit|6142|Copy|CTRL-C|normal",
    "&Edit|6143|Paste|CTRL-V|normal",
    "&Edit|-|||separator",
    "&Edit|6007|Align||submenu",
    "&Edit/Align|6127|Left||check",
    "&Edit/Align|6128|Center horizontally||check",
    "&Edit/Align|6129|Right||check",
    "&Edit/Align|-|||separator",
    "&Edit/Align|6130|Top||check",
    "&Edit/Align|6131|Center vertically||check",
    "&Edit/Align|6132|Bottom||check",
    "&Edit|6007|Distribute Edges||submenu",
    "&Edit/Distribute Edges|6094|Upper Edges||normal",
    "&Edit/Distribute Edges|6095|Vertical Centers||normal",
    "&Edit/Distribute Edges|6096|Lower Edges||normal",
    "&Edit/Distribute Edges|-|||separator",
    "&Edit/Distribute Edges|6097|Left Edges||normal",
    "&Edit/Distribute Edges|6098|Horizontal Centers||normal",
    "&Edit/Distribute Edges|6099|Right Edges||normal",
    "&Edit|6007|Order||submenu",
    "&Edit/Order|6084|Send to Back||normal",
    "&Edit/Order|6085|Send Backward||normal",
    "&Edit/Order|6086|Bring Forward||normal",
    "&Edit/Order|6087|Bring to Front||normal",
    "&Edit|6007|Rotate||submenu",
    "&Edit/Rotate|6120|No Rotation||check",
    "&Edit/Rotate|-|||separator",
    "&Edit/Rotate|6121|90 Degrees||check",
    "&Edit/Rotate|6122|180 Degrees||check",
    "&Edit/Rotate|6123|270 Degrees||check",
    "&Edit/Rotate|6124|Minimal media consumption||check",
    "&Edit/Rotate|-|||separator",
    "&Edit/Rotate|6125|Mirror Horizontally||check",
    "&Edit/Rotate|6126|Mirror Vertically||check",
    "&Edit|6007|Scale||submenu",
    "&Edit/Scale|6100|No Scaling||check",
    "&Edit/Scale|-|||separator",
    "&Edit/Scale|6101|Fit to Media Size||check",
    "&Edit/Scale|6102|Fit to Media Width||check",
    "&Edit/Scale|6103|Fit to Media Height||check",
    "&Edit/Scale|6105|Fit to||submenu",
    "&Edit/Scale|-|||separator",
    "&Edit/Scale|6109|10%||check",
    "&Edit/Scale|6110|25%||check",
    "&Edit/Scale|6111|50%||check",
    "&Edit/Scale|6112|75%||check",
    "&Edit/Scale|6113|100%||check",
    "&Edit/Scale|6114|125%||check",
    "&Edit/Scale|6115|150%||check",
    "&Edit/Scale|6116|200%||check",
    "&Edit/Scale|6117|500%||check",
    "&Edit/Scale|-|||separator",
    "&Edit/Scale|6108|Proportional||check",
    "&Edit|-|||separator",
    "&Edit|6013|Add Job to Collection...||normal",
    "&Edit|6014|Remove||normal",
    "&Edit|-|||separator",
    "&Edit|6133|Clone|CTRL-ALT-C|normal",
    "&Edit|6134|Remove Clone||normal",
    "&Edit|6135|Use Page||submenu",
    "&Edit|-|||separator",
    "&Edit|6007|Align Edges||submenu",
    "&Edit/Align Edges|6088|Upper Edges||normal",
    "&Edit/Align Edges|6089|Vertical Centers||normal",
    "&Edit/Align Edges|6090|Lower Edges||normal",
    "&Edit/Align Edges|-|||separator",
    "&Edit/Align Edges|6091|Left Edges||normal",
    "&Edit/Align Edges|6092|Horizontal Centers||normal",
    "&Edit/Align Edges|6093|Right Edges||normal",
    "&Collection|6155|New Sheet|CTRL-ALT-+|normal",
    "&Collection|6156|Delete Sheet|CTRL-ALT--|normal",
    "&Collection|-|||separator",
    "&Collection|6157|Refresh|CTRL-ALT-R|normal",
    "&Actions|6021|Preferences...|CTRL-F1|normal",
    "&Actions|6175|Setup Wizard...|CTRL-F2|normal",
    "&Actions|-|||separator",
    "&Actions|6177|Print alignment sheet||normal",
    "&Actions|-|||separator",
    "&Actions|6007|Clean Up||submenu",
    "&Actions/Clean Up|6168|Output Files||normal",
    "&Actions/Clean Up|6169|Preview Files||normal",
    "&Actions/Clean Up|6170|Temporary Files||normal",
    "&Actions/Clean Up|-|||separator",
    "&Actions/Clean Up|6171|Job List||normal",
    "&Actions/Clean Up|6172|Log Files||normal",
    "&Actions/Clean Up|-|||separator",
    "&Actions/Clean Up|6173|All||normal",
    "&Actions|-|||separator",
    "&Actions|6152|Backup...||normal",
    "&Actions|6153|Restore...||normal",
    "&Actions|-|||separator",
    "&Actions|6176|Quillmate...||normal",
    "&Actions|6167|Start Font Download...||normal",
    "&View|6200|Zoom In|CTRL-+|normal",
    "&View|6201|Zoom Out|CTRL--|normal",
    "&View|-|||separator",
    "&View|6007|Fit to||submenu",
    "&View/Fit to|6181|Window|CTRL-0|normal",
    "&View/Fit to|6182|Selection|CTRL-F|normal",
    "&View/Fit to|6183|Actual Size|CTRL-ALT-0|normal",
    "&View|6007|Go to||submenu",
    "&View/Go to|6184|First Page|CTRL-HOME|normal",
    "&View/Go to|6185|Previous Page|CTRL-PGUP|normal",
    "&View/Go to|6186|Next Page|CTRL-PGDN|normal",
    "&View/Go to|6187|Last Page|CTRL-END|normal",
    "&View|6007|Snap to||submenu",
    "&View/Snap to|6188|Guides||check",
    "&View/Snap to|6189|Grid||check",
    "&View/Snap to|6190|Objects||check",
    "&View|6007|Visual Aids||submenu",
    "&View/Visual Aids|6191|Rulers|CTRL-R|check",
    "&View/Visual Aids|6192|Guides|CTRL-;|check",
    "&View/Visual Aids|6193|Grid|CTRL-G|check",
    "&View/Visual Aids|-|||separator",
    "&View/Visual Aids|6194|Page Frame||check",
    "&View/Visual Aids|6195|Overlaps||check",
    "&View/Visual Aids|6196|Page Margins||check",
    "&View/Visual Aids|6197|Collection Info||check",
    "&View/Visual Aids|-|||separator",
    "&View/Visual Aids|6203|Lock Guides|CTRL-ALT-;|check",
    "&View/Visual Aids|6202|Clear Guides||normal",
    "&View|-|||separator",
    "&View|6204|Hide Preview|F3|normal",
    "&View|6205|Hide Job List|F4|normal",
    "&View|6206|Hide Properties|F5|normal",
    "&View|-|||separator",
    "&View|6207|Hide Main Toolbar|F6|normal",
    "&View|6210|Hide Preview Toolbar|F7|normal",
    "&View|6211|Hide Status Bar|F8|normal",
    "&View|-|||separator",
    "&View|6212|Maximize Preview|CTRL-SHIFT-M|normal",
    "&Help|6215|QEL Palindo help|F1|normal",
    "&Help|6214|&New in QEL Palindo| 4.5|suffix",
    "&Help|-|||separator",
    "&Help|6216|QEL Product Website||normal",
    "&Help|6217|QEL Support Website||normal",
    "&Help|-|||separator",
    "&Help|6219|Online Update...||normal",
    "&Help|-|||separator",
    "&Help|5014|&About...||normal",
};

// One golden line split into its columns. The id stays text, so the "-" of a separator fits the
// same field and no number has to be parsed.
struct GoldenEntry {
    std::string path, id, key, accelerator, kind;
};

// Cuts the line at each "|". Empty columns between two bars are kept: "&File|-|||separator" gives
// "&File", "-", "", "" and "separator", so the kind is found at index 4 there as well.
GoldenEntry ParseGolden(const std::string& line)
{
    std::vector<std::string> parts;
    std::stringstream stream(line);
    std::string part;
    while (std::getline(stream, part, '|'))
        parts.push_back(part);
    // getline yields no part after a final "|", so a line that ends in one comes out short.
    // Filling up to five with empty strings keeps the indexes below valid.
    parts.resize(5);
    return { parts[0], parts[1], parts[2], parts[3], parts[4] };
}

// The label the menu must show for a golden entry under the current dictionary.
wxString ExpectedLabel(const GoldenEntry& e)
{
    // For this kind the accelerator column holds plain text that belongs to the label. It is
    // joined without a tab, so "&New in QEL Palindo" and " 4.5" become "&New in QEL Palindo 4.5"
    // and no shortcut is read from it.
    if (e.kind == "suffix")
        return Translate(wxString::FromUTF8(e.key)) + wxString::FromUTF8(e.accelerator);
    wxString label = Translate(wxString::FromUTF8(e.key));
    // The tab is what wxWidgets takes as the border between label and shortcut, as in "Import
    // Job...\tCTRL-O". An entry without a shortcut must have no tab at all.
    if (!e.accelerator.empty())
        label += "\t" + wxString::FromUTF8(e.accelerator);
    return label;
}

// Walks a menu the way the user sees it and compares it entry by entry with the golden lines of its path.
void CompareMenu(wxMenu* menu, const std::string& path, std::vector<GoldenEntry>::const_iterator& next,
    std::vector<GoldenEntry>::const_iterator end)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        // Must come before the dereference below, as the end iterator points at nothing. A failing
        // ASSERT leaves only this call, so a calling CompareMenu goes on and stops at the same
        // check on its next entry.
        ASSERT_NE(next, end) << "extra entry in " << path;
        // The cursor is shared by reference with the nested calls, so the table has to be in
        // depth-first order: the line of a submenu, then the lines of its entries, then the next
        // line of the parent. After "Reveal in File Manager" come its own entries and only then
        // "E&xit".
        const GoldenEntry& expected = *next++;
        // Names the entry in each failure below. Traces of the outer menus stay active during a
        // nested call, so the whole way down is shown.
        SCOPED_TRACE(path + " " + expected.id + " " + expected.key);
        // The cursor knows nothing of menu borders. This line notices when an entry has moved to
        // another menu while the overall order stayed the same.
        EXPECT_EQ(expected.path, path);
        if (expected.kind == "separator") {
            EXPECT_TRUE(item->IsSeparator());
            // A separator has no key, shortcut or kind of its own to compare, so the label checks
            // below do not apply to it.
            continue;
        }
        // An id alone does not identify an entry, since many submenus share 6007. Only id, label
        // and position together do.
        EXPECT_EQ(wxString::Format("%d", item->GetId()), wxString(expected.id));
        EXPECT_EQ(item->GetItemLabel(), ExpectedLabel(expected));
        // The kinds "normal" and "suffix" have to fail both this test and the next one, so an
        // entry that wrongly became checkable is found too.
        EXPECT_EQ(item->IsCheckable(), expected.kind == "check");
        EXPECT_EQ(item->IsSubMenu(), expected.kind == "submenu");
        // GetAccel parses the shortcut out of the label and returns a new object that the caller
        // owns, or null if the text is not understood. Comparing labels alone would let a misspelt
        // key name pass. The "suffix" kind is left out because its column is not a shortcut.
        if (!expected.accelerator.empty() && expected.kind != "suffix") {
            std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
            EXPECT_NE(accel, nullptr) << "the toolkit does not take the accelerator";
        }
        if (item->IsSubMenu() && item->GetId() == LayoutItem::FitToSubmenu) {
            // The sizes of the page layout tab, in whatever unit is current: ten predefined sizes from 9999 on.
            const wxMenuItemList& sizes = item->GetSubMenu()->GetMenuItems();
            // Guards the indexing in the loop. There may be more than ten entries, and those after
            // the tenth are not looked at.
            ASSERT_GE(sizes.size(), 10u);
            // The ids have to be consecutive in menu order, so entry i carries PredefinedFirst +
            // i.
            for (size_t i = 0; i < 10; ++i)
                EXPECT_EQ(FitToSizeIds::PredefinedFirst + static_cast<int>(i), sizes[i]->GetId());
            // The golden table lists no sizes. Walking into this submenu would use up the lines
            // that follow it in the Scale menu and shift every later comparison.
            continue;
        }
        // The path is built from the untranslated key, so "&Edit/Rotate" matches the table under
        // the German dictionary too.
        if (item->IsSubMenu())
            CompareMenu(item->GetSubMenu(), path + "/" + expected.key, next, end);
    }
}

// Returns a new vector on each call. Whoever walks it with iterators has to keep that vector alive
// for the whole walk, as CompareMenuBar does with its local.
std::vector<GoldenEntry> Golden()
{
    // Keeps the order of the table, which CompareMenu depends on.
    std::vector<GoldenEntry> golden;
    for (const char* line : kGoldenMenus)
        golden.push_back(ParseGolden(line));
    return golden;
}

// Runs one cursor through all six menus. Each title serves twice: as the key of the translated
// menu label and as the first part of the path in the table.
void CompareMenuBar(wxMenuBar* bar)
{
    const std::vector<GoldenEntry> golden = Golden();
    auto next = golden.cbegin();
    const char* titles[] = { "&File", "&Edit", "&Collection", "&Actions", "&View", "&Help" };
    // Stops here on a different number of menus, since the loop asks the bar for six.
    ASSERT_EQ(bar->GetMenuCount(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(bar->GetMenuLabel(i), Translate(titles[i]));
        CompareMenu(bar->GetMenu(i), titles[i], next, golden.cend());
    }
    // Surplus entries are reported inside CompareMenu. Missing ones leave golden lines unread, and
    // these show up only here, after the last menu.
    EXPECT_EQ(next, golden.cend()) << "entries missing from the menus";
}

TEST_F(MainFrameTest, EveryMenuMatchesTheGoldenTable)
{
    Build(qeltest::ComLibraryFile());
    ASSERT_NE(m_frame->GetFrameMenuBar(), nullptr);
    // The menu bar the frame hands out must be the one installed in the window, or the comparison
    // would check menus the user does not see.
    EXPECT_EQ(m_frame->GetMenuBar(), m_frame->GetFrameMenuBar());
    CompareMenuBar(m_frame->GetFrameMenuBar());
    // The golden table has no column for help texts, so the one of Exit is checked on its own.
    EXPECT_EQ(m_frame->GetFileMenu()->FindItem(FileMenu::Exit)->GetHelp(), Translate("Quit this Program"));
}

// Runs the same golden table under the other dictionary: labels change, while ids, order, kinds
// and shortcuts must not.
TEST_F(MainFrameTest, GermanLabelsKeepTheirAcceleratorsAndIds)
{
    // Has to be set before Build, because the menus get their labels while the frame is built.
    m_germanSettings = true;
    Build(qeltest::ComLibraryFile());
    // Both sides of the comparison go through Translate. Without this check a dictionary that
    // failed to load would leave both in English and the test would pass without having seen a
    // German label.
    ASSERT_EQ(Translate("&File"), "&Datei") << "the German dictionary is loaded";
    CompareMenuBar(m_frame->GetFrameMenuBar());
    const wxMenuItem* open = m_frame->GetFileMenu()->FindItem(JobCommand::ImportJob);
    // The shortcut part stays as it is in the table and is not translated with the label.
    EXPECT_TRUE(open->GetItemLabel().EndsWith("\tCTRL-O")) << open->GetItemLabel();
    EXPECT_TRUE(m_frame->GetHelpMenu()->FindItem(HelpMenu::WhatsNew)->GetItemLabel().EndsWith(" 4.5"));
}

// Every key of the menus has an entry in each shipped language file.
TEST(MenuDictionary, EveryMenuTextHasAnEntryInEachLanguageFile)
{
    // A set, because several texts occur more than once in the table, for example "All", "Guides"
    // and "Upper Edges". Each is looked up once per language.
    std::set<std::string> keys;
    for (const GoldenEntry& e : Golden()) {
        // Separators have an empty key and need no dictionary entry.
        if (!e.key.empty())
            keys.insert(e.key);
    }
    // The titles of the bar stand in the table only as paths, never as keys, so they are added by
    // hand.
    for (const char* title : { "&File", "&Edit", "&Collection", "&Actions", "&View", "&Help" })
        keys.insert(title);
    // Texts that the golden table does not contain: the labels an entry takes on after a toggle,
    // the status bar fields, the product titles and the questions put to the user. A new text of
    // this sort has to be added here to be covered.
    for (const char* extra : { "Quit this Program", "Show Preview", "Show Job List", "Show Properties",
             "Show Main Toolbar", "Show Preview Toolbar", "Show Status Bar", "Stop Font Download...",
             "Total jobs: ", "Selected: ", "Processing: ", "Failed: ", "QEL Palindo for Photo",
             "QEL Palindo for Advanced Proofing", "QEL Palindo for Production",
             "Are you sure you want to delete the selected job(s)?", "Are you sure you want to delete all jobs?",
             "Confirm", "of", "Do you want to stop processing job and close application?" })
        keys.insert(extra);
    for (const char* language : { ".en", ".de" }) {
        std::ifstream file(std::string(qeltest::SourceDir()) + "/Dictionary/QEL_Vandelheim_Palindo.strings" + language);
        std::stringstream text;
        // Reads the whole file at once. If it cannot be opened the text stays empty, and every key
        // is then reported as missing instead of being skipped.
        text << file.rdbuf();
        std::string all = text.str();
        for (const std::string& key : keys) {
            // The language files are XML, where an ampersand inside an attribute is written as an
            // entity. The key "&File" is therefore looked up as "&amp;File".
            std::string escaped = std::regex_replace(key, std::regex("&"), "&amp;");
            // Both quotes are part of the search, so a key is found only as a complete name.
            // Without the closing one, "Select" would also be satisfied by an entry that merely
            // begins with it.
            EXPECT_NE(all.find("Name=\"" + escaped + "\""), std::string::npos) << language << ": " << key;
        }
    }
}

TEST_F(MainFrameTest, AppendMenuItemRefusesIncompleteItems)
{
    Build(qeltest::ComLibraryFile());
    wxMenu menu;
    // Four calls that must each add nothing: no menu, id zero, a negative id and an empty label.
    // The first has no menu to count in, so for it getting past the call is the test.
    AppendMenuItem(nullptr, 100, "A", nullptr, false, "");
    AppendMenuItem(&menu, 0, "A", nullptr, false, "");
    AppendMenuItem(&menu, -3, "A", nullptr, false, "");
    // A shortcut does not make up for an empty label.
    AppendMenuItem(&menu, 100, "", nullptr, false, "\tF2");
    EXPECT_EQ(menu.GetMenuItemCount(), 0u);
    AppendMenuItem(&menu, 101, "Plain", nullptr, false, "");
    EXPECT_EQ(menu.FindItem(101)->GetItemLabel(), "Plain");
    // Being checkable wins over a submenu passed along with it. The submenu must not be attached,
    // as a wxMenu deletes its submenus and this one lives on the stack.
    wxMenu ignored;
    AppendMenuItem(&menu, 102, "Checked", &ignored, true, "\tF2");
    EXPECT_TRUE(menu.FindItem(102)->IsCheckable());
    EXPECT_FALSE(menu.FindItem(102)->IsSubMenu());
    EXPECT_FALSE(IsMenuItemEnabled(&menu, 999)) << "an id the menu does not hold";
    // Setting the state of an id the menu does not hold has to be ignored. There is nothing to
    // read back, so returning normally is all that is asked of these two calls.
    SetMenuItemEnabled(&menu, 999, true);
    SetMenuItemChecked(&menu, 999, true);
}

TEST_F(MainFrameTest, FitToSizeRangesAreCappedAndCustomSizesFollowASeparator)
{
    Build(qeltest::ComLibraryFile());
    FitToSizeLists sizes;
    // Both lists are longer than their id ranges: 60 predefined sizes for 50 ids, and 200 custom
    // ones further down.
    for (int i = 0; i < 60; ++i) {
        sizes.widths.push_back(10 + i);
        sizes.heights.push_back(20 + i);
    }
    for (int i = 0; i < 200; ++i) {
        sizes.customWidths.push_back(100 + i);
        sizes.customHeights.push_back(200 + i);
        // Only the first custom entry has type 3. It has to be left out of the menu, while those
        // of type 5 are shown.
        sizes.customTypes.push_back(i == 0 ? 3 : 5);
    }
    m_frame->SetFitToSizes(true, sizes);
    // The pointer is fetched once and used again after the second SetFitToSizes. This holds only
    // as long as a rebuild refills the same wxMenu and does not put a new one in its place.
    wxMenu* fitTo = m_frame->GetEditMenu()->FindItem(LayoutItem::FitToSubmenu)->GetSubMenu();
    ASSERT_NE(fitTo, nullptr);
    int predefined = 0;
    int custom = 0;
    int separators = 0;
    // Sorts the entries by id and not by position, so the counts below also show that neither list
    // has run into the ids of the other.
    for (wxMenuItem* item : fitTo->GetMenuItems()) {
        if (item->IsSeparator()) {
            ++separators;
            continue;
        }
        const int id = item->GetId();
        EXPECT_TRUE(item->IsCheckable());
        EXPECT_GE(id, FitToSizeIds::PredefinedFirst);
        EXPECT_LE(id, FitToSizeIds::CustomLast) << "no id may reach the Use Page range";
        (id <= FitToSizeIds::PredefinedLast ? predefined : custom)++;
    }
    EXPECT_EQ(predefined, 50);
    // An entry that is left out still uses up its id, because ids follow the position in the list.
    // The custom range starts after the 50 predefined ids with 10049 and ends with 10197, which
    // makes 149 ids. Without the first one 148 entries remain, and the other 51 of the 200 sizes
    // are cut off.
    EXPECT_EQ(custom, 148) << "ids 10050 to 10197: the first custom entry is not a scale size";
    EXPECT_EQ(separators, 1);
    // The id of the left-out first entry stays free instead of passing to the second one.
    EXPECT_EQ(fitTo->FindItem(FitToSizeIds::CustomFirst), nullptr);
    EXPECT_NE(fitTo->FindItem(FitToSizeIds::CustomLast), nullptr);
    // A rebuild replaces the entries.
    m_frame->SetFitToSizes(true, FitToSizeLists());
    // Empty lists leave nothing behind, not even the separator between the two groups.
    EXPECT_EQ(fitTo->GetMenuItemCount(), 0u);
}

// Selection kinds as the job list reports them, applied to the real toolbar and File menu.
TEST_F(MainFrameTest, JobToolsAndFileItemsFollowTheSelectionKinds)
{
    Build(qeltest::ComLibraryFile());
    wxToolBar* tools = m_frame->GetMainToolBar();
    wxMenu* file = m_frame->GetFileMenu();
    ASSERT_NE(tools, nullptr);
    // One selection and the states it must lead to. The fields are filled by position in the
    // table, so a new one has to be added to every row as well.
    struct Case {
        const char* name;
        // Number of selected jobs. Together with the four flags below it forms the arguments of
        // UpdateJobMenuStates, in the same order.
        int count;
        bool plain, members, collection, unsupported;
        // The expected states. The first four belong to the toolbar and the last two to the File
        // menu. Print has one field for each, because an unsupported job turns the tool off but
        // leaves the menu entry on.
        bool deleteTool, printTool, newTool, refreshTool, filePrint, revealJobFile;
    };
    // All rows run on the same frame one after the other, so each also shows that the states of
    // the row before are undone. Revealing the job file needs exactly one plain job: it is off for
    // two plain jobs and off for a single collection.
    const Case cases[] = {
        { "none", 0, false, false, false, false, false, false, false, false, false, false },
        { "plain jobs", 2, true, false, false, false, true, true, true, false, true, false },
        { "one plain job", 1, true, false, false, false, true, true, true, false, true, true },
        { "collection members", 2, false, true, true, false, true, true, false, true, true, false },
        { "one collection", 1, false, false, true, false, true, true, false, true, true, false },
        { "unsupported job", 1, true, false, false, true, true, false, false, false, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_frame->UpdateJobMenuStates(c.count, c.plain, c.members, c.collection, c.unsupported);
        // Importing does not depend on the selection and is on in every row, even with nothing
        // selected.
        EXPECT_TRUE(tools->GetToolEnabled(JobCommand::ImportJob));
        EXPECT_EQ(tools->GetToolEnabled(JobCommand::DeleteJob), c.deleteTool);
        EXPECT_EQ(tools->GetToolEnabled(JobCommand::Print), c.printTool);
        // The preview calculation tool has no column of its own, since it has to follow the Print
        // tool in every case.
        EXPECT_EQ(tools->GetToolEnabled(JobCommand::CalculatePreview), c.printTool);
        EXPECT_EQ(tools->GetToolEnabled(JobCommand::NewCollection), c.newTool);
        EXPECT_EQ(tools->GetToolEnabled(JobCommand::RefreshCollection), c.refreshTool);
        EXPECT_EQ(IsMenuItemEnabled(file, JobCommand::Print), c.filePrint);
        EXPECT_EQ(IsMenuItemEnabled(file, RevealItem::JobFile), c.revealJobFile);
    }
    // A busy job: Cancel stays on, Delete goes off, wherever the command stands.
    m_frame->EnableCancelJob(true);
    // The last row of the table left the Delete tool on, so finding it off below is the effect of
    // this call.
    m_frame->EnableDeleteJob(false);
    EXPECT_TRUE(tools->GetToolEnabled(JobCommand::Cancel));
    EXPECT_TRUE(IsMenuItemEnabled(file, JobCommand::Cancel));
    EXPECT_FALSE(tools->GetToolEnabled(JobCommand::DeleteJob));
    m_frame->EnableAddToCollection(true);
    m_frame->EnableRemoveFromCollection(true);
    EXPECT_TRUE(IsMenuItemEnabled(m_frame->GetEditMenu(), JobCommand::AddJobToCollection));
    EXPECT_TRUE(IsMenuItemEnabled(m_frame->GetEditMenu(), JobCommand::RemoveFromCollection));
    // Print in the File menu was still on after the last row. One call has to switch off Print and
    // Print Setup in the menu as well as the tool.
    m_frame->EnablePrintJob(false);
    EXPECT_FALSE(IsMenuItemEnabled(file, JobCommand::Print));
    EXPECT_FALSE(IsMenuItemEnabled(file, JobCommand::PrintSetup));
    EXPECT_FALSE(tools->GetToolEnabled(JobCommand::Print));
}

// Nothing is selected or loaded after Build, so what acts on a job, a layout or a sheet has to
// begin disabled, without any selection event having arrived first.
TEST_F(MainFrameTest, StartStatesLeaveJobAndLayoutItemsOff)
{
    Build(qeltest::ComLibraryFile());
    wxMenu* edit = m_frame->GetEditMenu();
    EXPECT_FALSE(IsMenuItemEnabled(m_frame->GetFileMenu(), JobCommand::Cancel));
    EXPECT_FALSE(IsMenuItemEnabled(edit, LayoutItem::Cut));
    EXPECT_FALSE(IsMenuItemEnabled(edit, LayoutItem::NoScaling));
    EXPECT_FALSE(IsMenuItemEnabled(edit, LayoutItem::Clone));
    EXPECT_FALSE(IsMenuItemEnabled(m_frame->GetViewMenu(), ViewMenu::ZoomIn));
    EXPECT_FALSE(IsMenuItemEnabled(m_frame->GetViewMenu(), ViewMenu::NextPage));
    EXPECT_FALSE(IsMenuItemEnabled(m_frame->GetCollectionMenu(), CollectionMenu::NewSheet));
    // The view options of a first start are checked in the View menu.
    EXPECT_TRUE(m_frame->GetViewMenu()->FindItem(ViewMenu::Rulers)->IsChecked());
    // Checked and unchecked options are both looked at, so a menu that simply checks everything
    // would not pass.
    EXPECT_TRUE(m_frame->GetViewMenu()->FindItem(ViewMenu::SnapToGuides)->IsChecked());
    EXPECT_FALSE(m_frame->GetViewMenu()->FindItem(ViewMenu::Grid)->IsChecked());
}

// The frame remembers which text field the Cut, Copy and Paste entries act on. That field can be
// destroyed at any time, so the frame must not keep a pointer to it beyond that.
TEST_F(MainFrameTest, ClipboardOwnerIsForgottenWhenTheFieldGoes)
{
    Build(qeltest::ComLibraryFile());
    wxMenu* edit = m_frame->GetEditMenu();
    auto* first = new wxTextCtrl(m_frame, wxID_ANY);
    auto* second = new wxTextCtrl(m_frame, wxID_ANY);
    // Both fields ask for the clipboard entries. The second request must not push out the first
    // owner, and the entries stay enabled.
    m_frame->EnableClipboardItems(true, first);
    m_frame->EnableClipboardItems(true, second);
    EXPECT_EQ(m_frame->GetClipboardOwner(), first) << "the first owner stays";
    EXPECT_TRUE(IsMenuItemEnabled(edit, LayoutItem::Paste));
    delete first;
    // The owner becomes null. It does not pass to the second field, although that one asked as
    // well and still exists.
    EXPECT_EQ(m_frame->GetClipboardOwner(), nullptr);
    // Switching the entries off needs no owner.
    m_frame->EnableClipboardItems(false, nullptr);
    EXPECT_FALSE(IsMenuItemEnabled(edit, LayoutItem::Cut));
    EXPECT_FALSE(IsMenuItemEnabled(edit, LayoutItem::Paste));
    // A wxWindow takes itself out of its parent's child list when it is deleted, so the frame does
    // not delete the field a second time when it goes.
    delete second;
}

TEST_F(MainFrameTest, StatusBarShowsTheCountsAndTheProductTitle)
{
    Build(qeltest::ComLibraryFile());
    wxStatusBar* bar = m_frame->GetFrameStatusBar();
    ASSERT_NE(bar, nullptr);
    // The checks below read fields 0 to 5, so a different number of fields ends the test here.
    ASSERT_EQ(bar->GetFieldsCount(), 6);
    // Positive widths are fixed pixels in wxWidgets, while negative ones would share out the space
    // that is left.
    const int widths[] = { 140, 130, 160, 130, 170, 170 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bar->GetStatusWidth(i), widths[i]) << i;
    EXPECT_EQ(bar->GetStatusText(0), "Total jobs: 0");
    EXPECT_EQ(bar->GetStatusText(1), "Selected: 0");
    EXPECT_EQ(bar->GetStatusText(2), "Processing: 0");
    EXPECT_EQ(bar->GetStatusText(3), "Failed: 0");
    EXPECT_EQ(bar->GetStatusText(4), ProductTitle(m_frame->GetProductType()));
    // ProductTitle returns an empty string for a type it does not know, and the comparison above
    // would hold for two empty strings. This line rules that out.
    EXPECT_FALSE(bar->GetStatusText(4).empty());
    EXPECT_EQ(bar->GetStatusText(5), "");

    // The three numbers go to fields 0, 2 and 3. The selection count in field 1 is not among them.
    m_frame->UpdateStatusBarCounts(1234, 5, 6);
    EXPECT_EQ(bar->GetStatusText(0), "Total jobs: 1234") << "no grouping";
    EXPECT_EQ(bar->GetStatusText(2), "Processing: 5");
    EXPECT_EQ(bar->GetStatusText(3), "Failed: 6");
    // Puts a foreign text into field 1, so that its return to "Selected: 0" proves the field was
    // written again.
    bar->SetStatusText("x", 1);
    // A negative count means "leave this field as it is": 1234 and 6 have to survive the call.
    m_frame->UpdateStatusBarCounts(-1, -1, -1);
    EXPECT_EQ(bar->GetStatusText(0), "Total jobs: 1234");
    EXPECT_EQ(bar->GetStatusText(1), "Selected: 0") << "field 1 is always refreshed";
    EXPECT_EQ(bar->GetStatusText(3), "Failed: 6");

    // Closing a menu puts the job count back into field 0.
    bar->SetStatusText("help text", 0);
    wxMenuEvent close(wxEVT_MENU_CLOSE, 0, m_frame->GetFileMenu());
    m_frame->ProcessWindowEvent(close);
    // The count is 0 again and not the 1234 passed in above, so closing a menu takes the real
    // number of jobs and not the last text shown.
    EXPECT_EQ(bar->GetStatusText(0), "Total jobs: 0");

    // Types without a title, one below and one above the known 101, give an empty string.
    EXPECT_EQ(ProductTitle(0), "");
    EXPECT_EQ(ProductTitle(103), "");
    EXPECT_EQ(ProductTitle(101), "QEL Palindo for Advanced Proofing");
}

// Counts the status bars among the direct children of the frame. GetFrameStatusBar names only the
// current one, so an old bar that was never destroyed would be noticed only in this list.
size_t CountStatusBars(wxWindow* frame)
{
    size_t count = 0;
    // The comparison yields a bool, which adds 1 for a status bar and 0 for any other child.
    for (wxWindow* child : frame->GetChildren())
        count += dynamic_cast<wxStatusBar*>(child) != nullptr;
    return count;
}

TEST_F(MainFrameTest, StatusBarToggleRebuildsTheBarWithoutLeavingOneBehind)
{
    Build(qeltest::ComLibraryFile());
    // The bar is visible at first, so the even rounds hide it and the odd ones bring it back.
    // After the sixth round, i = 5, it is shown again, which the checks after the loop need.
    for (int i = 0; i < 6; ++i) {
        m_frame->ExecuteViewCommand(ViewMenu::HideStatusBar);
        const bool shown = i % 2 == 1;
        // Gives the child list time to reach the expected count. The checks below repeat the
        // condition, so a wait that ran out still ends in a failure.
        WaitFor([this, shown] { return CountStatusBars(m_frame) == (shown ? 1u : 0u); });
        EXPECT_EQ(m_frame->GetFrameStatusBar() != nullptr, shown) << i;
        EXPECT_EQ(CountStatusBars(m_frame), shown ? 1u : 0u) << i;
        // The label names what the next call will do, so it reads "Show" while the bar is hidden.
        EXPECT_EQ(m_frame->GetViewMenu()->FindItem(ViewMenu::HideStatusBar)->GetItemLabel(),
            shown ? "Hide Status Bar\tF8" : "Show Status Bar\tF8");
    }
    ASSERT_NE(m_frame->GetFrameStatusBar(), nullptr);
    // A rebuilt bar starts out empty, so the product title has to be filled in again.
    EXPECT_EQ(m_frame->GetFrameStatusBar()->GetStatusText(4), ProductTitle(m_frame->GetProductType()));
}

TEST_F(MainFrameTest, PaneCommandsDockAndRelabel)
{
    Build(qeltest::ComLibraryFile());
    wxMenu* view = m_frame->GetViewMenu();
    clSplitterWindow* preview = m_frame->GetPreviewSplitter();
    clSplitterWindow* properties = m_frame->GetPropertiesSplitter();
    m_frame->ExecuteViewCommand(ViewMenu::HidePreview);
    // State 3 of this splitter is the layout with the preview hidden, 4 the one with the job list
    // hidden, and 0 shows both.
    EXPECT_EQ(preview->GetDockState(), 3);
    EXPECT_EQ(view->FindItem(ViewMenu::HidePreview)->GetItemLabel(), "Show Preview\tF3");
    EXPECT_FALSE(IsMenuItemEnabled(view, ViewMenu::HidePreviewToolbar)) << "no preview toolbar without the preview";
    m_frame->ExecuteViewCommand(ViewMenu::HideJobList);
    // Preview and job list share one splitter, so at most one of them can be hidden. Hiding the
    // job list goes straight from state 3 to 4 and brings the preview back, which is why both
    // labels change.
    EXPECT_EQ(preview->GetDockState(), 4);
    EXPECT_EQ(view->FindItem(ViewMenu::HidePreview)->GetItemLabel(), "Hide Preview\tF3");
    EXPECT_EQ(view->FindItem(ViewMenu::HideJobList)->GetItemLabel(), "Show Job List\tF4");
    m_frame->ExecuteViewCommand(ViewMenu::HideJobList);
    // The same command a second time undoes it and returns to both panes.
    EXPECT_EQ(preview->GetDockState(), 0);

    m_frame->ExecuteViewCommand(ViewMenu::HideMainToolbar);
    EXPECT_FALSE(m_frame->GetMainToolBar()->IsShown());
    EXPECT_EQ(view->FindItem(ViewMenu::HideMainToolbar)->GetItemLabel(), "Show Main Toolbar\tF6");
    m_frame->ExecuteViewCommand(ViewMenu::HideMainToolbar);
    EXPECT_TRUE(m_frame->GetMainToolBar()->IsShown());
    m_frame->ExecuteViewCommand(ViewMenu::HidePreviewToolbar);
    EXPECT_FALSE(m_frame->IsPreviewToolBarShown());
    EXPECT_EQ(view->FindItem(ViewMenu::HidePreviewToolbar)->GetItemLabel(), "Show Preview Toolbar\tF7");
    m_frame->ExecuteViewCommand(ViewMenu::HidePreviewToolbar);
    EXPECT_TRUE(m_frame->IsPreviewToolBarShown());

    // Maximize twice gives back the exact layout, also with the properties hidden before.
    m_frame->ExecuteViewCommand(ViewMenu::HideProperties);
    // State 2 on the properties splitter means the properties are hidden. It is set before
    // maximizing so that the way back has something other than the default layout to restore.
    EXPECT_EQ(properties->GetDockState(), 2);
    m_frame->ExecuteViewCommand(ViewMenu::MaximizePreview);
    EXPECT_TRUE(m_frame->IsPreviewMaximised());
    // A maximized preview uses the same splitter state as a hidden job list, and the main toolbar
    // and status bar go as well.
    EXPECT_EQ(preview->GetDockState(), 4);
    EXPECT_FALSE(m_frame->GetMainToolBar()->IsShown());
    EXPECT_EQ(m_frame->GetFrameStatusBar(), nullptr);
    m_frame->ExecuteViewCommand(ViewMenu::MaximizePreview);
    EXPECT_FALSE(m_frame->IsPreviewMaximised());
    // Still hidden, as before maximizing. A way back that simply showed every pane would fail
    // here.
    EXPECT_EQ(properties->GetDockState(), 2);
    EXPECT_EQ(preview->GetDockState(), 0);
    EXPECT_TRUE(m_frame->GetMainToolBar()->IsShown());
    EXPECT_NE(m_frame->GetFrameStatusBar(), nullptr);
    // The status bar was removed and built again on the way, so this makes sure that just one
    // exists.
    EXPECT_EQ(CountStatusBars(m_frame), 1u);
}

// Settings changed anywhere reach the disk at the next idle moment: a kill -9 after it loses nothing.
TEST_F(MainFrameTest, ChangedSettingsAreOnDiskAfterTheNextIdle)
{
    Build(qeltest::ComLibraryFile());
    m_settings->SetLong("TestMarker", 4711);
    // Without a pending change the later check that nothing is modified would hold even if nothing
    // had been saved.
    ASSERT_TRUE(m_settings->IsModified());
    // wxWidgets sends update events when it is idle. Sending them by hand, here for the whole
    // frame and below for the Save Changes command, triggers the saving without waiting for a real
    // idle moment.
    m_frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    wxUpdateUIEvent idle(JobCommand::SaveChanges);
    m_frame->ProcessWindowEvent(idle);
    EXPECT_FALSE(m_settings->IsModified());
    // Read back as a second process would after the first one was killed.
    clSettingsXml fresh;
    // A separate object that shares no values with m_settings, so what it returns can only come
    // from the file.
    fresh.SetLogger(&m_logger);
    ASSERT_TRUE(fresh.LoadDefault());
    long marker = 0;
    // The default of 0 differs from the marker, so a missing entry is not mistaken for a saved
    // one.
    fresh.GetLong("TestMarker", &marker, 0);
    EXPECT_EQ(marker, 4711);
}

// Every menu of the bar opened in turn by a click on its title, one screenshot each.
TEST_F(MainFrameTest, ScreenshotOfEveryMenuOpened)
{
    Build(qeltest::ComLibraryFile());
    // A fixed place and size make the screenshots comparable and leave room for the menus to open
    // inside the screen.
    m_frame->SetSize(0, 0, 1200, 800);
    m_frame->Raise();
    WaitFor([this] { return m_frame->GetSize() == wxSize(1200, 800); });
    WaitForIdle();
    wxMenuBar* bar = m_frame->GetFrameMenuBar();
    ASSERT_NE(bar, nullptr);
    const char* names[] = { "File", "Edit", "Collection", "Actions", "View", "Help" };
    ASSERT_EQ(bar->GetMenuCount(), 6u);
    // Collects the menus in the order they open. The number of entries tells the loop that a click
    // has worked, and the last entry tells which menu it opened.
    std::vector<wxMenu*> opened;
    m_frame->Bind(wxEVT_MENU_OPEN, [&opened](wxMenuEvent& event) {
        opened.push_back(event.GetMenu());
        // Skip passes the event on, so the frame's own handling of menu events still runs.
        event.Skip();
    });
    size_t closed = 0;
    m_frame->Bind(wxEVT_MENU_CLOSE, [&closed](wxMenuEvent& event) {
        ++closed;
        event.Skip();
    });
    // The titles sit side by side, each its text wide plus the toolkit's padding on either side.
    const wxPoint origin = bar->GetScreenPosition();
    const int padding = 8;
    int left = 0;
    wxUIActionSimulator sim;
    for (size_t i = 0; i < 6; ++i) {
        // The width is measured on the text without the "&", as it is drawn. A title 30 pixels
        // wide takes up 30 + 2 * 8 = 46, is clicked at 23, and the next one starts at 46.
        const int width = bar->GetTextExtent(bar->GetMenuLabelText(i)).x + 2 * padding;
        const wxPoint title = origin + wxPoint(left + width / 2, bar->GetSize().y / 2);
        sim.MouseMove(title);
        left += width;
        // The move is carried out by the display server. A click sent before the pointer has
        // arrived could hit the title before.
        WaitFor([title] { return wxGetMousePosition() == title; });
        sim.MouseClick();
        WaitFor([&] { return opened.size() == i + 1; });
        WaitForIdle();
        wxRect area = m_frame->GetScreenRect();
        // An open menu may reach beyond the lower edge of the frame, so 200 more rows are taken.
        area.SetHeight(area.GetHeight() + 200);
        // The server reads nothing of a rectangle that leaves the screen.
        area.Intersect(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
        const wxImage shot = qeltest::GrabScreen(area);
        EXPECT_TRUE(shot.SaveFile(qeltest::ArtifactDir() + "/Menu" + names[i] + ".png", wxBITMAP_TYPE_PNG));
        // Checked after the picture is saved, so there is still a screenshot to look at when a
        // menu did not open.
        ASSERT_EQ(opened.size(), i + 1) << names[i];
        EXPECT_EQ(opened.back(), bar->GetMenu(i)) << names[i];
        // The menu has to be closed before the next round, as an open one holds the mouse and the
        // click on the next title would not act as a fresh one.
        sim.Char(WXK_ESCAPE);
        // One close event per round keeps this count in step with the opened menus.
        WaitFor([&] { return closed == i + 1; });
        WaitForIdle();
    }
}

} // namespace
