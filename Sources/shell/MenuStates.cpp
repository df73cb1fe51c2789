// The enable and check rules of the menus, the main toolbar and the context menus.
#include "shell/MenuStates.h"

#include "shell/MenuIds.h"

namespace {

// Pairs are appended and nothing already in the list is looked up or replaced, so the order of the
// calls is the order in which the states get applied.
void Add(ItemStates& states, std::initializer_list<int> ids, bool state)
{
    for (const int id : ids)
        states.emplace_back(id, state);
}

// Both ends are included, so the ids from first to last must be consecutive numbers in MenuIds.h:
// an id inserted between them would get the same state. Nothing is added when first is greater
// than last.
void AddRange(ItemStates& states, int first, int last, bool state)
{
    for (int id = first; id <= last; ++id)
        states.emplace_back(id, state);
}

} // namespace

JobMenuStates ComputeJobMenuStates(const JobSelectionState& s)
{
    using namespace JobCommand;
    // Stricter than the test for processable: a single plain job whose colours do not fit its
    // separations (count 1, fitsSeparations false) can still be printed from the toolbar, but
    // cannot start a collection.
    const bool blocked = s.unsupported || !s.fitsSeparations;
    const bool any = s.count > 0;
    const bool processable = any && !s.unsupported;
    // With one entry selected, either this holds or Rename is on, never both: Rename needs an
    // entry that is neither a plain job nor a collection member.
    const bool singleFile = s.count == 1 && (s.allPlainJobs || s.allCollectionMembers);

    JobMenuStates states;
    Add(states.tools, { ImportJob }, true);
    Add(states.tools, { DeleteJob }, any);
    Add(states.tools, { Print, CalculatePreview, ExportToTiff }, processable);
    Add(states.tools, { NewCollection }, s.allPlainJobs && !blocked);
    Add(states.tools, { RefreshCollection }, s.oneCollection && !blocked);

    Add(states.fileMenu, { ImportJob }, true);
    // These depend on the selection alone, so an unsupported job turns the toolbar's Print off but
    // leaves this one on.
    Add(states.fileMenu, { Print, PrintSetup, ExportToTiff }, any);
    Add(states.fileMenu, { RevealItem::JobFile, RevealItem::ProcessedFile, RevealItem::ExportedFile }, singleFile);

    Add(states.contextMenu, { ImportJob }, s.count == 0 || (s.count == 1 && s.allPlainJobs));
    Add(states.contextMenu, { DeleteJob, Print, PrintSetup, CalculatePreview, ExportToTiff }, any);
    Add(states.contextMenu, { NewCollection }, s.allPlainJobs && !blocked);
    Add(states.contextMenu, { RefreshCollection, AddJobToCollection }, s.oneCollection && !blocked);
    // Tests unsupported directly instead of blocked, so separations that do not fit do not keep a
    // member in its collection.
    Add(states.contextMenu, { RemoveFromCollection }, s.allCollectionMembers && s.oneCollection && !s.unsupported);
    Add(states.contextMenu, { RevealItem::JobFile, RevealItem::ProcessedFile, RevealItem::ExportedFile }, singleFile);
    Add(states.contextMenu, { JobListMenu::Rename }, s.count == 1 && !s.allPlainJobs && !s.allCollectionMembers);
    return states;
}

ItemStates ComputeLayoutMenuStates(const PreviewMenuState& p, bool rollMedia, const JobSelectionState* selection)
{
    using namespace LayoutItem;
    const bool has = p.selectedPages > 0;
    // Aligning takes at least two selected pages and distributing at least three, hence the three
    // thresholds.
    const bool nest1 = p.nesting && p.selectedPages > 0;
    const bool nest2 = p.nesting && p.selectedPages > 1;
    const bool nest3 = p.nesting && p.selectedPages > 2;
    const bool free = p.hasPreview && !p.stepAndRepeat;
    // False when every page of the sheet is selected, as with 3 of 3: no other page is left to
    // move the selection to or to reorder against.
    const bool partial = p.selectedPages != p.pagesOnSheet;
    const bool clone = has && p.nesting && free;

    ItemStates states;
    Add(states, { SelectAll }, p.pagesOnSheet > 0);
    Add(states, { SelectNone }, p.pagesOnSheet > 0 && p.nesting);
    Add(states, { SelectPageBelow, SelectPageAbove }, nest1 && partial && free);
    Add(states, { Cut, Copy }, nest1);
    // Without a preview Paste is on whatever the clipboard holds; with one it needs a copied page
    // and no step and repeat.
    Add(states, { Paste }, !p.hasPreview || (free && p.clipboardPages > 0));
    AddRange(states, SendToBack, BringToFront, nest1 && partial && free);
    AddRange(states, AlignUpperEdges, AlignRightEdges, nest2 && free);
    AddRange(states, DistributeUpperEdges, DistributeRightEdges, nest3 && free);
    Add(states, { NoScaling }, has && free);
    // Fitting to the size or height is off on roll media, while fitting to the width stays on.
    // Unlike the other scaling items, these three ignore step and repeat.
    Add(states, { FitToMediaSize, FitToMediaHeight }, has && !rollMedia);
    Add(states, { FitToMediaWidth }, has);
    Add(states, { FitToSubmenu }, has && free);
    AddRange(states, Proportional, Scale500, has && free);
    AddRange(states, NoRotation, MirrorVertically, has && free);
    // An axis the scaling already fills cannot be aligned: mode 1 fills both, 2 the width, 3 the
    // height. In mode 2 on sheet media, left to right is off and top to bottom on.
    const bool horizontal = has && free && p.scaleMode != 1 && p.scaleMode != 2;
    Add(states, { AlignLeft, AlignCenterHorizontally, AlignRight }, horizontal);
    const bool vertical = has && free && !rollMedia && p.scaleMode != 1 && p.scaleMode != 3;
    Add(states, { AlignTop, AlignCenterVertically, AlignBottom }, vertical);
    // Without a selection summary the two ids are left out of the result altogether, not reported
    // as off.
    if (selection) {
        Add(states, { JobCommand::AddJobToCollection }, selection->oneCollection && free);
        Add(states, { JobCommand::RemoveFromCollection }, selection->allCollectionMembers && selection->oneCollection);
    }
    Add(states, { Clone }, clone);
    Add(states, { RemoveClone }, clone && p.clones > 0);
    Add(states, { UsePageSubmenu }, clone && p.onePage);
    Add(states, { ResetPage }, has && free);
    return states;
}

// The cast cuts towards zero, so 99.5 becomes 100 and 99.4 becomes 99. The -1 of differing pages
// stays -1 and matches no percentage.
int RoundScalePercent(float percent)
{
    return percent > 0 ? static_cast<int>(percent + 0.5f) : static_cast<int>(percent);
}

ItemStates ComputeScaleMenuChecks(const PreviewScaleState& s)
{
    using namespace LayoutItem;
    const int n = RoundScalePercent(s.scalePercent);
    ItemStates states;
    Add(states, { NoScaling }, n == 100);
    Add(states, { FitToMediaSize }, s.scaleMode == 1);
    Add(states, { FitToMediaWidth }, s.scaleMode == 2);
    Add(states, { FitToMediaHeight }, s.scaleMode == 3);
    const int percents[] = { 10, 25, 50, 75, 100, 125, 150, 200, 500 };
    // The ids from Scale10 on must follow the table's order: 75 percent is index 3 and checks
    // Scale10 + 3. At 100 percent NoScaling is checked as well.
    for (int i = 0; i < 9; ++i)
        states.emplace_back(Scale10 + i, n == percents[i]);
    Add(states, { Proportional }, s.keepProportion == 1);
    const int angles[] = { 0, 90, 180, 270 };
    // A rotation mode other than 0 clears all four angles. In mode 0 an angle of 180 checks
    // NoRotation + 2.
    for (int i = 0; i < 4; ++i)
        states.emplace_back(NoRotation + i, s.rotationMode == 0 && s.rotationAngle == angles[i]);
    Add(states, { MinimalMediaConsumption }, s.rotationMode == 1);
    Add(states, { MirrorHorizontally }, s.mirrorHorizontal == 1);
    Add(states, { MirrorVertically }, s.mirrorVertical == 1);
    // Each code from 0 to 8 checks one horizontal and one vertical item: 0 is left and top, 3 is
    // centred both ways, 8 is right and bottom. The default -1 checks none.
    const int a = s.alignment;
    Add(states, { AlignLeft }, a == 0 || a == 4 || a == 6);
    Add(states, { AlignCenterHorizontally }, a == 2 || a == 3 || a == 7);
    Add(states, { AlignRight }, a == 1 || a == 5 || a == 8);
    Add(states, { AlignTop }, a == 0 || a == 1 || a == 2);
    Add(states, { AlignCenterVertically }, a == 3 || a == 4 || a == 5);
    Add(states, { AlignBottom }, a == 6 || a == 7 || a == 8);
    return states;
}

ItemStates ComputeCollectionMenuStates(bool oneCollection, bool rollMedia, bool unsupported, int sheets)
{
    // Delete Sheet needs a second sheet on top of this, so the last one cannot be deleted.
    const bool on = oneCollection && !rollMedia && !unsupported;
    return { { CollectionMenu::NewSheet, on }, { CollectionMenu::DeleteSheet, on && sheets > 1 },
        { CollectionMenu::Refresh, on } };
}

ItemStates ComputeZoomMenuStates(int sheets, int selectedPages, bool guidesShown)
{
    ItemStates states;
    Add(states, { ViewMenu::ZoomIn, ViewMenu::ZoomOut, ViewMenu::FitWindow, ViewMenu::ActualSize }, sheets > 0);
    Add(states, { ViewMenu::FitSelection }, selectedPages > 0);
    Add(states, { ViewMenu::ClearGuides }, guidesShown && sheets > 0);
    Add(states, { ViewMenu::LockGuides }, guidesShown);
    return states;
}

// Sheets count from 1: with 5 sheets, sheet 1 gives (false, true) and sheet 5 gives (true, false).
// Without sheets both are off.
std::pair<bool, bool> ComputePageNavigation(int sheets, int currentSheet)
{
    return { sheets > 0 && currentSheet > 1, sheets > 0 && currentSheet < sheets };
}

wxString FitToSizeLabel(double width, double height, int decimals, wxUniChar decimalSeparator, const wxString& unitName)
{
    // FromCDouble writes a point in every locale, so there is one known character to replace: 29.7
    // with two decimals and a comma becomes "29,70".
    auto number = [&](double value) {
        wxString text = wxString::FromCDouble(value, decimals);
        if (decimalSeparator != '.')
            text.Replace(".", wxString(decimalSeparator));
        return text;
    };
    return number(width) + " x " + number(height) + " " + unitName;
}
