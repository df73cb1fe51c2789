// The menu bar: File, Edit, Collection, Actions, View and Help, built once from the tables below, and the frame's
// menu helpers.
#include "shell/MainFrame.h"
#include "shell/MenuHelpers.h"
#include "shell/MenuIds.h"
#include "shell/ProgramVersion.h"

#include "core/clTranslator.h"

#include <wx/menu.h>

namespace {

// Turns constant tables of rows into the menus of the menu bar. CreateMenuBar builds the innermost
// menus first, collects them in arrays and hands each array to BuildMenu, where a submenu row
// picks its menu by index. BuildMenu translates the labels and passes each row except separators
// to AppendMenuItem, which also serves the Help menu directly. The remaining helpers work on
// finished menus: they find an item by id, submenus included, and do nothing or answer false when
// it is missing.
enum class Kind { Normal, Check, Separator, Submenu };

// One row of a menu table. A submenu row names the table its submenu is built from (empty tables give an
// empty submenu that other code fills later).
struct MenuEntry {
    // Must be positive for anything but a separator, because AppendMenuItem drops rows with an id
    // of 0 or less.
    int id;
    const char* label;
    // An empty string means no shortcut. It must not be null, since BuildMenu reads its first
    // character.
    const char* accelerator;
    Kind kind;
    int submenu; // index into the submenu list of the menu's builder, -1 for none
};

// The id 0 and the empty label are never used: BuildMenu handles this kind before it looks at the
// other fields.
constexpr MenuEntry Separator()
{
    return { 0, "", "", Kind::Separator, -1 };
}
constexpr MenuEntry Item(int id, const char* label, const char* accelerator = "")
{
    return { id, label, accelerator, Kind::Normal, -1 };
}
// The row only makes the item checkable. It starts unticked, and the tick is set later, for
// example through SetMenuItemChecked.
constexpr MenuEntry Check(int id, const char* label, const char* accelerator = "")
{
    return { id, label, accelerator, Kind::Check, -1 };
}
// The index counts within the array given to that one BuildMenu call, not across all menus: 0
// means the reveal menu in kFileMenu but the clean-up menu in kActionsMenu.
constexpr MenuEntry Sub(int id, const char* label, int submenu)
{
    return { id, label, "", Kind::Submenu, submenu };
}

using namespace LayoutItem;

const MenuEntry kRevealSubmenu[] = {
    Item(RevealItem::JobFile, "Job file"),
    Item(RevealItem::ProcessedFile, "Processed file"),
    Item(RevealItem::ExportedFile, "Exported file"),
    Separator(),
    Item(RevealItem::Hotfolder, "Hotfolder"),
    Item(RevealItem::WorkFolder, "Work folder"),
    Item(RevealItem::LogFolder, "Log folder"),
    Separator(),
    Item(RevealItem::MediaProfileFolder, "Media profile folder"),
    Item(RevealItem::ReferenceProfileFolder, "Reference profile folder"),
    Item(RevealItem::SpotColorFolder, "Spot color folder"),
    Item(RevealItem::GradationFolder, "Gradation folder"),
    Item(RevealItem::LogoImageFolder, "Logo image folder"),
};

// "E&xit" follows the table: it is the one item with a help text.
const MenuEntry kFileMenu[] = {
    Item(JobCommand::ImportJob, "Import Job...", "CTRL-O"),
    Item(JobCommand::NewCollection, "New Collection", "CTRL-N"),
    Item(JobCommand::SaveChanges, "Save Changes", "CTRL-S"),
    Separator(),
    Item(JobCommand::Print, "Print", "CTRL-P"),
    Item(JobCommand::PrintSetup, "Print Setup"),
    Item(JobCommand::Cancel, "Cancel", "CTRL-ALT-P"),
    Item(JobCommand::ExportToTiff, "Export to TIFF", "CTRL-E"),
    Separator(),
    Sub(FileMenu::RevealSubmenu, "Reveal in File Manager", 0),
};

// The unqualified ids in this and the following Edit tables come from LayoutItem through the using
// directive above.
const MenuEntry kSelectSubmenu[] = {
    Item(SelectAll, "All", "CTRL-A"),
    Item(SelectNone, "None"),
    Item(SelectPageBelow, "Page Below"),
    Item(SelectPageAbove, "Page Above"),
};

const MenuEntry kOrderSubmenu[] = {
    Item(SendToBack, "Send to Back"),
    Item(SendBackward, "Send Backward"),
    Item(BringForward, "Bring Forward"),
    Item(BringToFront, "Bring to Front"),
};

// The labels repeat those of kDistributeSubmenu word for word, so only the ids tell the two sets
// of commands apart.
const MenuEntry kAlignEdgesSubmenu[] = {
    Item(AlignUpperEdges, "Upper Edges"),
    Item(AlignVerticalCenters, "Vertical Centers"),
    Item(AlignLowerEdges, "Lower Edges"),
    Separator(),
    Item(AlignLeftEdges, "Left Edges"),
    Item(AlignHorizontalCenters, "Horizontal Centers"),
    Item(AlignRightEdges, "Right Edges"),
};

const MenuEntry kDistributeSubmenu[] = {
    Item(DistributeUpperEdges, "Upper Edges"),
    Item(DistributeVerticalCenters, "Vertical Centers"),
    Item(DistributeLowerEdges, "Lower Edges"),
    Separator(),
    Item(DistributeLeftEdges, "Left Edges"),
    Item(DistributeHorizontalCenters, "Horizontal Centers"),
    Item(DistributeRightEdges, "Right Edges"),
};

// Submenu 0 of the Scale submenu is the Fit to sizes list, filled later.
const MenuEntry kScaleSubmenu[] = {
    Check(NoScaling, "No Scaling"),
    Separator(),
    Check(FitToMediaSize, "Fit to Media Size"),
    Check(FitToMediaWidth, "Fit to Media Width"),
    Check(FitToMediaHeight, "Fit to Media Height"),
    Sub(FitToSubmenu, "Fit to", 0),
    Separator(),
    Check(Scale10, "10%"),
    Check(Scale25, "25%"),
    Check(Scale50, "50%"),
    Check(Scale75, "75%"),
    Check(Scale100, "100%"),
    Check(Scale125, "125%"),
    Check(Scale150, "150%"),
    Check(Scale200, "200%"),
    Check(Scale500, "500%"),
    Separator(),
    Check(Proportional, "Proportional"),
};

// These are check items, not radio items, so wxWidgets does not untick one angle when another is
// ticked. Code that ticks an entry has to clear the others itself.
const MenuEntry kRotateSubmenu[] = {
    Check(NoRotation, "No Rotation"),
    Separator(),
    Check(Rotate90, "90 Degrees"),
    Check(Rotate180, "180 Degrees"),
    Check(Rotate270, "270 Degrees"),
    Check(MinimalMediaConsumption, "Minimal media consumption"),
    Separator(),
    Check(MirrorHorizontally, "Mirror Horizontally"),
    Check(MirrorVertically, "Mirror Vertically"),
};

// Unlike the plain commands of kAlignEdgesSubmenu, these entries show a state. The separator
// divides the horizontal positions from the vertical ones, so one tick in each half can make sense
// together.
const MenuEntry kAlignSubmenu[] = {
    Check(AlignLeft, "Left"),
    Check(AlignCenterHorizontally, "Center horizontally"),
    Check(AlignRight, "Right"),
    Separator(),
    Check(AlignTop, "Top"),
    Check(AlignCenterVertically, "Center vertically"),
    Check(AlignBottom, "Bottom"),
};

// Submenus of the Edit menu, in the order the table below names them.
enum EditSubmenu { kSelect, kAlign, kDistribute, kOrder, kRotate, kScale, kUsePage, kAlignEdges, kEditSubmenuCount };

// Several submenu rows share kSubmenuItemId, so a search for that id cannot single out one of
// them. "Use Page" has an id of its own. The last field is the slot in CreateMenuBar's edit array:
// "Align Edges" carries 7 and gets edit[7].
const MenuEntry kEditMenu[] = {
    Sub(kSubmenuItemId, "Select", kSelect),
    Separator(),
    Item(Cut, "Cut", "CTRL-X"),
    Item(Copy, "Copy", "CTRL-C"),
    Item(Paste, "Paste", "CTRL-V"),
    Separator(),
    Sub(kSubmenuItemId, "Align", kAlign),
    Sub(kSubmenuItemId, "Distribute Edges", kDistribute),
    Sub(kSubmenuItemId, "Order", kOrder),
    Sub(kSubmenuItemId, "Rotate", kRotate),
    Sub(kSubmenuItemId, "Scale", kScale),
    Separator(),
    Item(JobCommand::AddJobToCollection, "Add Job to Collection..."),
    Item(JobCommand::RemoveFromCollection, "Remove"),
    Separator(),
    Item(Clone, "Clone", "CTRL-ALT-C"),
    Item(RemoveClone, "Remove Clone"),
    Sub(UsePageSubmenu, "Use Page", kUsePage),
    Separator(),
    Sub(kSubmenuItemId, "Align Edges", kAlignEdges),
};

// In a shortcut the hyphens join the parts and the last character is the key, so "CTRL-ALT--"
// means Ctrl, Alt and the minus key.
const MenuEntry kCollectionMenu[] = {
    Item(CollectionMenu::NewSheet, "New Sheet", "CTRL-ALT-+"),
    Item(CollectionMenu::DeleteSheet, "Delete Sheet", "CTRL-ALT--"),
    Separator(),
    Item(CollectionMenu::Refresh, "Refresh", "CTRL-ALT-R"),
};

const MenuEntry kCleanUpSubmenu[] = {
    Item(CleanUpItem::OutputFiles, "Output Files"),
    Item(CleanUpItem::PreviewFiles, "Preview Files"),
    Item(CleanUpItem::TemporaryFiles, "Temporary Files"),
    Separator(),
    Item(CleanUpItem::JobList, "Job List"),
    Item(CleanUpItem::LogFiles, "Log Files"),
    Separator(),
    Item(CleanUpItem::All, "All"),
};

const MenuEntry kActionsMenu[] = {
    Item(ActionsMenu::Preferences, "Preferences...", "CTRL-F1"),
    Item(ActionsMenu::SetupWizard, "Setup Wizard...", "CTRL-F2"),
    Separator(),
    Item(ActionsMenu::PrintAlignmentSheet, "Print alignment sheet"),
    Separator(),
    Sub(kSubmenuItemId, "Clean Up", 0),
    Separator(),
    Item(ActionsMenu::Backup, "Backup..."),
    Item(ActionsMenu::Restore, "Restore..."),
    Separator(),
    Item(ActionsMenu::ProfileTool, "Quillmate..."),
    Item(ActionsMenu::FontDownload, "Start Font Download..."),
};

const MenuEntry kViewFitToSubmenu[] = {
    Item(ViewMenu::FitWindow, "Window", "CTRL-0"),
    Item(ViewMenu::FitSelection, "Selection", "CTRL-F"),
    Item(ViewMenu::ActualSize, "Actual Size", "CTRL-ALT-0"),
};

const MenuEntry kGoToSubmenu[] = {
    Item(ViewMenu::FirstPage, "First Page", "CTRL-HOME"),
    Item(ViewMenu::PreviousPage, "Previous Page", "CTRL-PGUP"),
    Item(ViewMenu::NextPage, "Next Page", "CTRL-PGDN"),
    Item(ViewMenu::LastPage, "Last Page", "CTRL-END"),
};

// Each target is ticked on its own; any combination of the three can be on.
const MenuEntry kSnapToSubmenu[] = {
    Check(ViewMenu::SnapToGuides, "Guides"),
    Check(ViewMenu::SnapToGrid, "Grid"),
    Check(ViewMenu::SnapToObjects, "Objects"),
};

const MenuEntry kVisualAidsSubmenu[] = {
    Check(ViewMenu::Rulers, "Rulers", "CTRL-R"),
    Check(ViewMenu::Guides, "Guides", "CTRL-;"),
    Check(ViewMenu::Grid, "Grid", "CTRL-G"),
    Separator(),
    Check(ViewMenu::PageFrame, "Page Frame"),
    Check(ViewMenu::Overlaps, "Overlaps"),
    Check(ViewMenu::PageMargins, "Page Margins"),
    Check(ViewMenu::CollectionInfo, "Collection Info"),
    Separator(),
    Check(ViewMenu::LockGuides, "Lock Guides", "CTRL-ALT-;"),
    Item(ViewMenu::ClearGuides, "Clear Guides"),
};

// The values serve both as row references in kViewMenu and as slots of the array in CreateMenuBar.
// The count must stay last because it sizes that array. A new value also needs its slot filled
// there; a slot left null would turn the row into a plain item without a submenu.
enum ViewSubmenu { kViewFitTo, kGoTo, kSnapTo, kVisualAids, kViewSubmenuCount };

// The "Hide" rows are plain items, so SetMenuItemChecked has no effect on them; a changed state
// can be shown with SetMenuItemLabel instead.
const MenuEntry kViewMenu[] = {
    Item(ViewMenu::ZoomIn, "Zoom In", "CTRL-+"),
    Item(ViewMenu::ZoomOut, "Zoom Out", "CTRL--"),
    Separator(),
    Sub(kSubmenuItemId, "Fit to", kViewFitTo),
    Sub(kSubmenuItemId, "Go to", kGoTo),
    Sub(kSubmenuItemId, "Snap to", kSnapTo),
    Sub(kSubmenuItemId, "Visual Aids", kVisualAids),
    Separator(),
    Item(ViewMenu::HidePreview, "Hide Preview", "F3"),
    Item(ViewMenu::HideJobList, "Hide Job List", "F4"),
    Item(ViewMenu::HideProperties, "Hide Properties", "F5"),
    Separator(),
    Item(ViewMenu::HideMainToolbar, "Hide Main Toolbar", "F6"),
    Item(ViewMenu::HidePreviewToolbar, "Hide Preview Toolbar", "F7"),
    Item(ViewMenu::HideStatusBar, "Hide Status Bar", "F8"),
    Separator(),
    Item(ViewMenu::MaximizePreview, "Maximize Preview", "CTRL-SHIFT-M"),
};

// The version shown behind "&New in QEL Palindo"; appended after translation.
constexpr const char* kVersionSuffix = " " QEL_PROGRAM_VERSION;

// The table length comes from the array type, so rows can be added without keeping a count. The
// caller gets a new menu that nobody owns until it is attached to a parent menu or the menu bar.
// Submenus used by the table pass to the new menu in the same way.
template <size_t N> wxMenu* BuildMenu(const MenuEntry (&entries)[N], wxMenu* const* submenus)
{
    auto* menu = new wxMenu;
    for (const MenuEntry& entry : entries) {
        // Must come before the general path, where AppendMenuItem would discard the row for its id
        // of 0.
        if (entry.kind == Kind::Separator) {
            menu->AppendSeparator();
            continue;
        }
        // wxWidgets reads the text after a tab as the shortcut: "Print" with "CTRL-P" becomes
        // "Print\tCTRL-P". Keeping it apart from the label means the translation is looked up
        // without the shortcut.
        const wxString suffix = *entry.accelerator ? wxString("\t") + entry.accelerator : wxString();
        // The array is touched only for submenu rows, which is why tables without such rows may
        // come with a null array.
        wxMenu* submenu = entry.kind == Kind::Submenu ? submenus[entry.submenu] : nullptr;
        AppendMenuItem(menu, entry.id, Translate(entry.label), submenu, entry.kind == Kind::Check, suffix);
    }
    return menu;
}

// For tables without Sub rows only: a Sub row would index the null array passed here.
template <size_t N> wxMenu* BuildMenu(const MenuEntry (&entries)[N])
{
    return BuildMenu(entries, nullptr);
}

// wxMenu::FindItem also descends into submenus, so callers can pass a top-level menu for an item
// nested deeper. With an id used more than once, the first match is returned.
wxMenuItem* FindItemDeep(wxMenu* menu, int id)
{
    return menu ? menu->FindItem(id) : nullptr;
}

} // namespace

// Ignores a null menu, an id of 0 or less and an empty label without any notice, so a missing
// entry is worth checking against these three. The suffix is joined on as it is; a shortcut must
// bring its own tab. Checkable wins over submenu: with both given, the submenu is not attached.
void AppendMenuItem(
    wxMenu* menu, int id, const wxString& label, wxMenu* submenu, bool checkable, const wxString& suffix)
{
    if (!menu || id <= 0 || label.empty())
        return;
    const wxString text = suffix.empty() ? label : label + suffix;
    if (checkable) {
        menu->AppendCheckItem(id, text, wxEmptyString);
        return;
    }
    if (submenu)
        menu->Append(id, text, submenu, wxEmptyString);
    else
        menu->Append(id, text, wxEmptyString);
}

// An id that the menu does not contain is skipped, so callers need not know which items were
// built.
void SetMenuItemEnabled(wxMenu* menu, int id, bool enable)
{
    if (wxMenuItem* item = FindItemDeep(menu, id))
        item->Enable(enable);
}

// A missing item gives the same false as a disabled one.
bool IsMenuItemEnabled(wxMenu* menu, int id)
{
    const wxMenuItem* item = FindItemDeep(menu, id);
    return item && item->IsEnabled();
}

void SetMenuItemChecked(wxMenu* menu, int id, bool check)
{
    wxMenuItem* item = FindItemDeep(menu, id);
    // wxWidgets asserts when a plain item is ticked, hence the test for a checkable item first.
    if (item && item->IsCheckable())
        item->Check(check);
}

// False can mean unticked, not checkable or not found; the checkable test also keeps IsChecked
// from asserting on a plain item.
bool IsMenuItemChecked(wxMenu* menu, int id)
{
    const wxMenuItem* item = FindItemDeep(menu, id);
    return item && item->IsCheckable() && item->IsChecked();
}

// Replaces the whole text including the part after the tab. To keep a shortcut the new label has
// to repeat it, as in "Show Preview\tF3". The text is not translated here.
void SetMenuItemLabel(wxMenu* menu, int id, const wxString& label)
{
    if (wxMenuItem* item = FindItemDeep(menu, id))
        item->SetItemLabel(label);
}

// Each submenu has to exist before the table that refers to it is built, because BuildMenu copies
// the pointer out of the array at once. For Scale that means fitTo first, then edit[kScale], then
// the Edit menu.
void MainFrame::CreateMenuBar()
{
    wxMenu* reveal[] = { BuildMenu(kRevealSubmenu) };
    m_pFileMenu = BuildMenu(kFileMenu, reveal);
    // Appended directly because AppendMenuItem passes an empty help text for everything it adds.
    m_pFileMenu->Append(FileMenu::Exit, Translate("E&xit"), Translate("Quit this Program"));

    // The slots are filled by name, so the order of the assignments is free as long as all are
    // done before kEditMenu is built. The empty initializer makes a forgotten slot null instead of
    // a stray pointer.
    wxMenu* edit[kEditSubmenuCount] = {};
    edit[kSelect] = BuildMenu(kSelectSubmenu);
    edit[kOrder] = BuildMenu(kOrderSubmenu);
    edit[kAlignEdges] = BuildMenu(kAlignEdgesSubmenu);
    edit[kDistribute] = BuildMenu(kDistributeSubmenu);
    wxMenu* fitTo[] = { new wxMenu };
    edit[kScale] = BuildMenu(kScaleSubmenu, fitTo);
    edit[kRotate] = BuildMenu(kRotateSubmenu);
    edit[kAlign] = BuildMenu(kAlignSubmenu);
    // Attached without entries, so the row already opens as a submenu and can be found by its
    // UsePageSubmenu id.
    edit[kUsePage] = new wxMenu;
    m_pEditMenu = BuildMenu(kEditMenu, edit);

    m_pCollectionMenu = BuildMenu(kCollectionMenu);
    wxMenu* cleanUp[] = { BuildMenu(kCleanUpSubmenu) };
    m_pActionsMenu = BuildMenu(kActionsMenu, cleanUp);

    wxMenu* view[kViewSubmenuCount] = {};
    view[kViewFitTo] = BuildMenu(kViewFitToSubmenu);
    view[kGoTo] = BuildMenu(kGoToSubmenu);
    view[kSnapTo] = BuildMenu(kSnapToSubmenu);
    view[kVisualAids] = BuildMenu(kVisualAidsSubmenu);
    m_pViewMenu = BuildMenu(kViewMenu, view);

    m_pHelpMenu = new wxMenu;
    // The suffix carries its own tab here, since only BuildMenu adds one.
    AppendMenuItem(m_pHelpMenu, HelpMenu::Help, Translate("QEL Palindo help"), nullptr, false, "\tF1");
    AppendMenuItem(
        m_pHelpMenu, HelpMenu::WhatsNew, Translate("&New in QEL Palindo") + kVersionSuffix, nullptr, false, "");
    m_pHelpMenu->AppendSeparator();
    AppendMenuItem(m_pHelpMenu, HelpMenu::ProductWebsite, Translate("QEL Product Website"), nullptr, false, "");
    AppendMenuItem(m_pHelpMenu, HelpMenu::SupportWebsite, Translate("QEL Support Website"), nullptr, false, "");
    m_pHelpMenu->AppendSeparator();
    AppendMenuItem(m_pHelpMenu, HelpMenu::OnlineUpdate, Translate("Online Update..."), nullptr, false, "");
    m_pHelpMenu->AppendSeparator();
    AppendMenuItem(m_pHelpMenu, HelpMenu::About, Translate("&About..."), nullptr, false, "");

    m_pMenuBar = new wxMenuBar;
    // The order of this list is the order of the titles on the bar, and the titles are translated
    // when they are appended.
    const std::pair<wxMenu*, const char*> titles[] = {
        { m_pFileMenu, "&File" },
        { m_pEditMenu, "&Edit" },
        { m_pCollectionMenu, "&Collection" },
        { m_pActionsMenu, "&Actions" },
        { m_pViewMenu, "&View" },
        { m_pHelpMenu, "&Help" },
    };
    // Appending hands each menu to the bar, which deletes it. The frame's menu members stay as
    // plain pointers for later changes and must not be deleted separately.
    for (const auto& [menu, title] : titles)
        m_pMenuBar->Append(menu, Translate(title));
    // The frame takes over the bar, and with it all the menus and submenus attached above.
    SetMenuBar(m_pMenuBar);
}
