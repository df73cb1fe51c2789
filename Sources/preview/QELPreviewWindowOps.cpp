// The canvas's operations for the main frame and the preview mediator: commands, selection queries, view
// options and sheet navigation, each a thin step over the layout scene.
#include "core/FrameTopics.h"
#include "core/Units.h"
#include "core/clTranslator.h"
#include "preview/LayoutScene.h"
#include "preview/PreviewMediatorLink.h"
#include "preview/PreviewMenuIds.h"
#include "preview/QELPreviewWindow.h"

#include <wx/menu.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

// The leading base-10 integer of a text (after white space, with an optional sign); 0 when there is none.
long LeadingInteger(const wxString& text)
{
    // strtol stops at the first character that doesn't belong to the number, so "3/8" gives 3.
    const std::string s = text.ToStdString();
    return std::strtol(s.c_str(), nullptr, 10);
}

// The leading floating-point number of a text in the C locale's form; 0 when there is none.
double LeadingNumber(const wxString& text)
{
    std::string s = text.ToStdString();
    // A decimal comma is accepted as well: "66,7" is read as 66.7.
    std::replace(s.begin(), s.end(), ',', '.');
    double value = 0;
    // ToCDouble accepts the text just when the whole of it is a number. For "150%" it fails, and
    // strtod then takes the leading 150.
    if (!wxString(s).ToCDouble(&value)) {
        char* end = nullptr;
        value = std::strtod(s.c_str(), &end);
    }
    return value;
}

} // namespace

bool QELPreviewWindow::IsSingleJobLayout() const
{
    return m_scene && m_scene->IsSingleJobLayout();
}

bool QELPreviewWindow::IsNestingLayout() const
{
    return m_scene && m_scene->IsNestingLayout();
}

// True in crop mode and also while a crop handle is being dragged outside it.
bool QELPreviewWindow::IsCropping() const
{
    return m_scene && (m_scene->ActiveDragMode() == DragMode::CropByHandle || m_scene->IsCropMode());
}

bool QELPreviewWindow::IsLayoutModified() const
{
    return m_scene && m_scene->IsLayoutModified();
}

void QELPreviewWindow::ClearLayoutModified()
{
    if (m_scene)
        m_scene->TakeLayoutModified();
}

// Taking the modified mark also clears it, so for false the value it returns is dropped.
void QELPreviewWindow::SetLayoutModified(bool modified)
{
    if (!m_scene)
        return;
    if (modified)
        m_scene->MarkLayoutModified();
    else
        m_scene->TakeLayoutModified();
}

// Lists the jobs of the selected pages without duplicates, in the order in which the pages are
// reported.
void QELPreviewWindow::GetSelectedJobIds(wxArrayInt& ids) const
{
    ids.clear();
    if (!m_scene)
        return;
    int count = 0;
    std::vector<int> keys;
    m_scene->ListSelectedPageKeys(count, keys);
    std::set<int> seen;
    for (int i = 0; i < count; ++i) {
        // The scene writes five numbers per page, the job ID first, so the third page's job is at
        // index 10.
        const int job = keys[static_cast<size_t>(i) * 5];
        if (job >= 0 && seen.insert(job).second)
            ids.Add(job);
    }
    // In a collection with nothing selected, the collection's own job stands for the selection.
    if (ids.empty() && m_scene->IsNestingLayout() && m_jobId >= 0)
        ids.Add(m_jobId);
}

// Replaces the selection by the pages of the given jobs. An empty list just deselects.
void QELPreviewWindow::SelectPagesOfJobs(const wxArrayInt& ids)
{
    if (!m_scene)
        return;
    m_scene->DeselectAll();
    for (const int id : ids)
        m_scene->SelectPagesOfJob(id, 0, 0, false);
    // The change flags are taken and dropped and the canvas is repainted, so this selection
    // doesn't run through ProcessSceneChanges.
    m_scene->TakeChangeFlags();
    Refresh(false);
}

// Returns the index of the grey level that all three channels match, or -1. A channel may differ
// by less than 2 of 255: 0.5 gives 127.5, which is close enough to 128 and so selects preset 2.
int QELPreviewWindow::BackgroundPresetOf(float red, float green, float blue)
{
    const float levels[] = { 255, 192, 128, 64, 0 };
    for (int preset = 0; preset < 5; ++preset) {
        const float level = levels[preset];
        const auto near = [level](float channel) {
            const float v = channel * 255.0f;
            return v > level - 2 && v < level + 2;
        };
        if (near(red) && near(green) && near(blue))
            return preset;
    }
    return -1;
}

// Stores the colour clamped to 0..1, passes it to the scene and ticks the matching menu entry.
// Without a scene the colour is still kept in the window.
void QELPreviewWindow::SetBackgroundColour(float red, float green, float blue, bool process)
{
    m_background[0] = std::clamp(red, 0.0f, 1.0f);
    m_background[1] = std::clamp(green, 0.0f, 1.0f);
    m_background[2] = std::clamp(blue, 0.0f, 1.0f);
    if (m_scene) {
        m_scene->SetBackgroundColour(m_background);
        m_scene->GL().SetClearColour(m_background[0], m_background[1], m_background[2], 0.0f);
        if (process)
            ProcessSceneChanges();
    }
    Refresh(false);
    const int preset = BackgroundPresetOf(m_background[0], m_background[1], m_background[2]);
    // A colour that matches no preset leaves the menu's check marks as they are.
    if (preset < 0)
        return;
    if (FrameMenuStates* menus = m_frame.menus)
        menus->CheckPreviewBackgroundItem(preset);
}

void QELPreviewWindow::GetBackgroundColour(float& red, float& green, float& blue) const
{
    red = m_background[0];
    green = m_background[1];
    blue = m_background[2];
}

void QELPreviewWindow::SetThemeColour(float red, float green, float blue)
{
    m_themeColour[0] = std::clamp(red, 0.0f, 1.0f);
    m_themeColour[1] = std::clamp(green, 0.0f, 1.0f);
    m_themeColour[2] = std::clamp(blue, 0.0f, 1.0f);
    if (m_scene)
        m_scene->SetRulerColour(m_themeColour);
    Refresh(false);
}

// The unit is kept as a copy in the window and in the scene, so this has to run after the global
// unit has changed.
void QELPreviewWindow::UpdateUnits()
{
    m_unit = static_cast<int>(clUnits::GetInstance().GetUnit());
    if (m_scene) {
        m_scene->SetUnit(m_unit);
        ProcessSceneChanges();
    }
    Refresh(false);
}

void QELPreviewWindow::SetKeepProportion(int value, bool unlockedOnly)
{
    if (m_scene)
        m_scene->SetSelectionKeepProportion(value, unlockedOnly);
}

// Goes straight to the scene and not through RunCommand, so no page is selected beforehand and no
// scene changes are processed here.
void QELPreviewWindow::DeleteSheet()
{
    if (!m_scene)
        return;
    m_scene->ExecuteCommand(SceneCommand { SceneCmdDeleteSheet, -1, -1, -1 });
    m_scene->SetCurrentSheet(m_scene->CurrentSheet());
}

// The scene holds the zoom as a factor: 1.5 is reported as 150. Without a scene the answer is 100.
double QELPreviewWindow::GetZoomPercent() const
{
    return m_scene ? static_cast<double>(m_scene->Zoom()) * 100.0 : 100.0;
}

// The current sheet is reported counting from 1, while the scene counts from 0.
void QELPreviewWindow::GetSheetPosition(int& current, int& count) const
{
    if (!m_scene)
        return;
    current = m_scene->CurrentSheet() + 1;
    count = m_scene->SheetCount();
}

bool QELPreviewWindow::IsRollMedia() const
{
    return m_scene && m_scene->IsRollMedia();
}

// As in the other getters with reference parameters, the values stay untouched without a scene, so
// callers must set them first.
void QELPreviewWindow::GetSelectedPageSize(float& width, float& height) const
{
    if (m_scene)
        m_scene->GetSelectionImageSize(width, height);
}

void QELPreviewWindow::GetSelectionScaleMode(int& mode) const
{
    if (m_scene)
        m_scene->GetSelectionScaleMode(mode);
}

void QELPreviewWindow::GetSelectionScalePercent(float& percent) const
{
    if (m_scene)
        m_scene->GetSelectionScalePercent(percent);
}

void QELPreviewWindow::GetSelectionScaleFactors(float& x, float& y, bool strict) const
{
    if (m_scene)
        m_scene->GetSelectionScale(x, y, strict);
}

void QELPreviewWindow::GetSelectionKeepProportion(int& state, bool unlockedOnly) const
{
    if (m_scene)
        m_scene->GetSelectionKeepProportion(state, unlockedOnly);
}

void QELPreviewWindow::GetSelectionCrop(
    float& left, float& right, float& top, float& bottom, bool ignoreOrientation) const
{
    // The scene expects top, bottom, left, right, which differs from this method's own order. As
    // all four are floats, a mix-up would compile unnoticed.
    if (m_scene)
        m_scene->GetSelectionCrop(top, bottom, left, right, ignoreOrientation);
}

void QELPreviewWindow::GetSelectionRotation(int& degrees, int& minimalMedia) const
{
    if (m_scene)
        m_scene->GetSelectionRotation(degrees, minimalMedia);
}

void QELPreviewWindow::GetSelectionMirror(int& horizontal, int& vertical) const
{
    if (!m_scene)
        return;
    m_scene->GetSelectionMirrorH(horizontal, false);
    m_scene->GetSelectionMirrorV(vertical, false);
}

void QELPreviewWindow::GetSelectionAlignment(int& alignment) const
{
    if (m_scene)
        m_scene->GetSelectionAlignment(alignment);
}

void QELPreviewWindow::GetSelectionPosition(float& x, float& y) const
{
    if (m_scene)
        m_scene->GetSelectionPosition(x, y);
}

void QELPreviewWindow::GetSelectionSummary(int& originals, int& clones, bool& samePage) const
{
    if (!m_scene)
        return;
    // The scene reports the flag as a byte, so it goes through a local variable before it becomes
    // a bool.
    std::uint8_t same = 1;
    m_scene->CountSelectionCopies(originals, clones, same, true, false);
    samePage = same != 0;
}

void QELPreviewWindow::GetSelectionInvert(int& state) const
{
    if (m_scene)
        m_scene->GetSelectionInvert(state, false);
}

void QELPreviewWindow::GetCommonSelectionProperties(PageSelectionProperties& record, int part) const
{
    if (m_scene)
        m_scene->GetSelectionProperties(record, part);
}

// Takes the first page of the current sheet, selected or not. With no valid sheet or no page on
// it, width and height stay as the caller set them.
void QELPreviewWindow::GetSheetPageSourceSize(float& width, float& height) const
{
    if (!m_scene || m_scene->CurrentSheet() < 0 || m_scene->CurrentSheet() >= m_scene->SheetCount()
        || m_scene->Sheet(m_scene->CurrentSheet()).pageCount == 0)
        return;
    const LayoutPage& page = m_scene->Page(m_scene->CurrentSheet(), 0);
    width = page.image.sourceWidth;
    height = page.image.sourceHeight;
}

void QELPreviewWindow::GetMediaMargins(float& left, float& top, float& right, float& bottom) const
{
    if (m_scene)
        m_scene->GetMargins(&left, &top, &right, &bottom);
}

int QELPreviewWindow::CountPageClones(int jobId, int pageNumber, int sheet) const
{
    return m_scene ? m_scene->CountPageCopies(jobId, pageNumber, sheet) : 0;
}

bool QELPreviewWindow::FindPagePlacement(
    int jobId, PageSelectionProperties& record, int pageNumber, int copyNumber, int sheet) const
{
    return m_scene && m_scene->FindPageGeometry(jobId, record, pageNumber, copyNumber, sheet);
}

// A record the scene refuses returns false, with nothing processed and the layout not marked as
// modified.
bool QELPreviewWindow::ApplyPagePlacement(int placementIndex, const PageSelectionProperties& record, int copyNumber)
{
    if (!m_scene || !m_scene->ApplyPlacementRecord(placementIndex, record, copyNumber))
        return false;
    ProcessSceneChanges();
    m_scene->MarkLayoutModified();
    return true;
}

// Looks up the page at position number on every sheet and adds count clones of it for each sheet
// that has one. With two such sheets and a count of 3, AddPageClone is called six times.
void QELPreviewWindow::AddPageClones(int count, int number)
{
    if (!m_scene)
        return;
    for (int s = 0; s < m_scene->SheetCount(); ++s) {
        int pageNumber = 0;
        const int job = m_scene->GetJobPageIdentity(number, s, pageNumber);
        if (job < 0)
            continue;
        for (int i = 0; i < count; ++i)
            m_scene->AddPageClone(job, pageNumber);
    }
}

void QELPreviewWindow::RemoveAllClones()
{
    if (m_scene)
        m_scene->RemoveAllClones();
}

int QELPreviewWindow::GetSheetCloneState(int sheet, int mode) const
{
    return m_scene ? m_scene->GetSheetCloneState(sheet, mode) : 0;
}

void QELPreviewWindow::GetNestingGaps(float& horizontal, float& vertical) const
{
    if (!m_scene)
        return;
    horizontal = m_scene->NestingGapX();
    vertical = m_scene->NestingGapY();
}

void QELPreviewWindow::SetNestingGaps(float horizontal, float vertical)
{
    if (!m_scene)
        return;
    m_scene->SetNestingGaps(horizontal, vertical);
}

void QELPreviewWindow::SetVisualAids(
    bool rulers, bool guides, bool grid, bool pageFrame, bool overlaps, bool pageMargins, bool collectionInfo)
{
    if (!m_scene)
        return;
    CLayoutScene& s = *m_scene;
    // One switch serves both rulers.
    s.SetRulers(rulers ? 1 : 0, rulers ? 1 : 0);
    s.SetGuidesShown(guides);
    s.SetGridShown(grid);
    s.SetPageFrameShown(pageFrame);
    s.SetOverlapsShown(overlaps);
    s.SetPageMarginsShown(pageMargins);
    s.SetCollectionInfoShown(collectionInfo);
    Refresh(false);
}

// Changes the media and refits the pages whose size depends on it.
void QELPreviewWindow::SetMediaGeometry(
    float width, float height, bool roll, float left, float top, float right, float bottom)
{
    if (!m_scene)
        return;
    CLayoutScene& s = *m_scene;
    // Margins and sheet size must be in place before the loop, as the pages are fitted to the new
    // media there.
    s.SetMargins(left, top, right, bottom);
    s.SetSheetSize(width, height, roll);
    for (int sheet = 0; sheet < s.SheetCount(); ++sheet)
        for (int i = 0; i < s.Sheet(sheet).pageCount; ++i) {
            LayoutPage& page = s.Page(sheet, i);
            // The range test relies on the fitting modes lying next to each other in the
            // enumeration. Pages with other modes keep their size.
            if (page.scaleMode >= ScaleModeFitMedia && page.scaleMode <= ScaleModeFitHeight)
                s.ApplyScaleMode(page, page.scaleMode, 0, 0);
        }
    s.AddChangeFlags(SceneChangeExtent);
    ProcessSceneChanges();
}

void QELPreviewWindow::ApplyColorAdjustment(const ColorAdjustmentSettings& settings)
{
    // The context is made current before the scene changes the colours of the selection.
    if (!m_scene || !MakeCurrent())
        return;
    m_scene->SetSelectionColorAdjustment(settings);
    ProcessSceneChanges();
}

void QELPreviewWindow::ApplyColorAdjustmentChange(const ColorAdjustmentSettings& settings, int unchanged)
{
    if (!m_scene || !MakeCurrent())
        return;
    m_scene->ChangeSelectionColorAdjustment(settings, unchanged);
    ProcessSceneChanges();
}

// Rebuilds the submenu with the pages that can be exchanged with the selected one. The result is 0
// in every case.
int QELPreviewWindow::UpdateUsePageMenu(wxMenu* menu)
{
    if (!menu)
        return 0;
    wxMenuItem* item = menu->FindItem(LayoutItem::UsePageSubmenu);
    wxMenu* submenu = item ? item->GetSubMenu() : nullptr;
    if (!submenu)
        return 0;
    // Removing the first entry until none is left avoids positions that shift while deleting.
    while (submenu->GetMenuItemCount() > 0)
        submenu->Destroy(submenu->FindItemByPosition(0));
    if (!m_scene || m_scene->SheetCount() == 0)
        return 0;
    const CLayoutScene& s = *m_scene;
    int selectedJob = -1, selectedPage = -1;
    const LayoutSheet& sheet = s.Sheet(s.CurrentSheet());
    for (int i = 0; i < sheet.pageCount; ++i) {
        const LayoutPage& p = sheet.pages[static_cast<size_t>(i)];
        // The first selected page of the sheet counts; its entry is disabled below.
        if (p.selected) {
            selectedJob = p.jobId;
            selectedPage = p.pageNumber;
            break;
        }
    }
    // A sheet with more pages lists its first EntryCount: every entry keeps an id the frame routes back here.
    for (int n = 0; n < UsePageIds::EntryCount; ++n) {
        // The entry number is also the lookup number that UsePage recovers from the menu ID, so
        // both must use the same FindJobPageIndex on the same sheet.
        const int index = s.FindJobPageIndex(n, s.CurrentSheet());
        if (index < 0)
            break;
        const LayoutPage& p = s.Page(s.CurrentSheet(), index);
        wxString label = Translate(p.jobPageCount < 2 ? "Job %d" : "Job %d-%d");
        // Each call replaces a single "%d", first the job and then the page: job 12, page 3
        // becomes "Job 12-3". A job with one page has no second placeholder, so the second call
        // changes nothing.
        label.Replace("%d", wxString::Format("%d", p.jobId), false);
        label.Replace("%d", wxString::Format("%d", p.pageNumber), false);
        wxMenuItem* entry = submenu->Append(UsePageIds::First + n, label);
        entry->Enable(!(p.jobId == selectedJob && p.pageNumber == selectedPage));
    }
    return 0;
}

// Exchanges the selected page with the one chosen in the submenu, clones included, while the
// places in the layout stay. If job 12 has an original and two clones and job 15 an original and
// one clone, afterwards three places show job 15 and two show job 12.
void QELPreviewWindow::UsePage(int menuId)
{
    const int n = menuId - UsePageIds::First;
    if (!m_scene || n < 0 || n >= UsePageIds::EntryCount || m_scene->SheetCount() == 0 || !MakeCurrent())
        return;
    CLayoutScene& s = *m_scene;
    const int bIndex = s.FindJobPageIndex(n, s.CurrentSheet());
    int sIndex = -1;
    const LayoutSheet& current = s.Sheet(s.CurrentSheet());
    for (int i = 0; i < current.pageCount && sIndex < 0; ++i)
        if (current.pages[static_cast<size_t>(i)].selected)
            sIndex = i;
    if (bIndex < 0 || sIndex < 0)
        return;
    const LayoutPage selected = s.Page(s.CurrentSheet(), sIndex);
    // The selected page may be a clone, so its original, with copy number 0, is searched on all
    // sheets.
    int aSheet = -1, aIndex = -1;
    for (int sh = 0; sh < s.SheetCount(); ++sh)
        for (int i = 0; i < s.Sheet(sh).pageCount; ++i) {
            const LayoutPage& p = s.Page(sh, i);
            if (p.jobId == selected.jobId && p.pageNumber == selected.pageNumber && p.copyNumber == 0) {
                aSheet = sh;
                aIndex = i;
            }
        }
    if (aIndex < 0)
        return;
    LayoutPage& a = s.Page(aSheet, aIndex);
    LayoutPage& b = s.Page(s.CurrentSheet(), bIndex);
    // Both sides must be originals and must differ, otherwise there is nothing to exchange.
    if (a.copyNumber != 0 || b.copyNumber != 0 || (&a == &b))
        return;
    struct Identity {
        SceneImage image; // a copy of the picture of its own (a picture file stays a file)
        int jobId, pageNumber, identityTag, jobPageCount;
    };
    const auto identityOf = [&s](const LayoutPage& p) {
        Identity id { p.image, p.jobId, p.pageNumber, p.identityTag, p.jobPageCount };
        // The copied image drops its reference to the shared store first, so that CopyTexture
        // fills a picture separate from the page's.
        id.image.store.reset();
        if (p.image.HasPicture())
            s.CopyTexture(&p.image, &id.image, false);
        return id;
    };
    // Both identities are captured before a page is changed. Reading the second one later would
    // return what the first exchange has already written.
    const Identity ia = identityOf(a), ib = identityOf(b);
    // Puts another page's picture, source size and job identity on a page. Its position and its
    // other settings stay.
    const auto take = [&s](int sheet, int index, const Identity& id) {
        LayoutPage& p = s.Page(sheet, index);
        if (id.image.HasPicture()) {
            s.FreeTexture(p.image);
            p.image.texWidth = id.image.texWidth;
            p.image.texHeight = id.image.texHeight;
            p.image.channels = id.image.channels;
            s.CopyTexture(&id.image, &p.image, true);
        }
        p.image.sourceWidth = id.image.sourceWidth;
        p.image.sourceHeight = id.image.sourceHeight;
        p.jobId = id.jobId;
        p.pageNumber = id.pageNumber;
        p.identityTag = id.identityTag;
        p.jobPageCount = id.jobPageCount;
        // The adjusted texture is rebuilt from the new picture with the receiving page's own
        // colour settings and inversion.
        s.BuildAdjustedTexture(p.image, p, p.invert != 0);
    };
    for (int sh = 0; sh < s.SheetCount(); ++sh)
        for (int i = 0; i < s.Sheet(sh).pageCount; ++i) {
            const LayoutPage& p = s.Page(sh, i);
            // Originals are left out here and exchanged by the two calls after the loop.
            if (p.copyNumber == 0)
                continue;
            if (p.jobId == ia.jobId && p.pageNumber == ia.pageNumber)
                take(sh, i, ib);
            else if (p.jobId == ib.jobId && p.pageNumber == ib.pageNumber)
                take(sh, i, ia);
        }
    take(aSheet, aIndex, ib);
    take(s.CurrentSheet(), bIndex, ia);
    s.MarkLayoutModified();
    ProcessSceneChanges();
}

void QELPreviewWindow::SetTool(int tool)
{
    if (!m_scene)
        return;
    m_scene->SetTool(tool);
    ProcessSceneChanges();
}

// Takes a percentage as typed, so "150%" becomes the factor 1.5.
void QELPreviewWindow::SetZoomPercent(const wxString& text)
{
    if (!m_scene || text.empty())
        return;
    const float v = static_cast<float>(LeadingNumber(text) / 100.0);
    // Text without a number gives 0 and is ignored, as are negative values. The negated test
    // rejects NaN too.
    if (!(v > 0))
        return;
    // The centre of the selection is passed along as the point to zoom at.
    const ScenePoint centre = m_scene->GetSelectionCentre();
    m_scene->SetValue(SceneValZoom, v, -1, centre.x, centre.y);
    // Runs when the scene's zoom has reached the requested value or lies above it.
    if (v <= m_scene->Zoom()) {
        m_scene->MarkZoomShown();
        UpdateScrollbars();
    }
    ProcessSceneChanges();
}

void QELPreviewWindow::SetShowCrosshair(bool show)
{
    if (!m_scene)
        return;
    m_scene->SetCrosshairShown(show);
    ProcessSceneChanges();
}

// Gives commands a page to work on. If the first page of the current sheet isn't selected, the
// first page of each sheet is, provided it is selectable. Collections and the object tool keep
// their selection as it is. Callers must have checked m_scene.
void QELPreviewWindow::EnsureSelection()
{
    CLayoutScene& s = *m_scene;
    if (s.IsNestingLayout() || s.SheetCount() == 0 || s.ToolMode() == LayoutToolObjects)
        return;
    const LayoutSheet& current = s.Sheet(s.CurrentSheet());
    if (current.pageCount == 0 || current.pages[0].selected)
        return;
    for (int sh = 0; sh < s.SheetCount(); ++sh) {
        if (s.Sheet(sh).pageCount == 0)
            continue;
        LayoutPage& first = s.Page(sh, 0);
        if (first.selectable && !first.selected) {
            first.selected = 1;
            s.AddChangeFlags(SceneChangeSelection);
        }
    }
}

// Runs a scene command with the window's state applied first. Selection and active strip must be
// set before ExecuteCommand, which works on them.
void QELPreviewWindow::RunCommand(int code, int sheet, float x, float y)
{
    if (!m_scene)
        return;
    MakeCurrent();
    m_scene->SetLastCommand(code);
    EnsureSelection();
    m_scene->SetActiveStrip(m_activeControlStrip);
    m_scene->ExecuteCommand(SceneCommand { code, sheet, x, y });
    ProcessSceneChanges();
}

// Sets a value on the selected pages and returns the one in effect, which for crops can differ
// from the one passed in. Without a scene the value comes back unchanged.
float QELPreviewWindow::SetPageValue(int code, float value, bool process, int sheet, float x, float y)
{
    if (!m_scene)
        return value;
    MakeCurrent();
    CLayoutScene& s = *m_scene;
    s.SetLastCommand(code);
    EnsureSelection();
    float result = value;
    if (code >= SceneValCropLeft && code <= SceneValCropBottom) {
        // Translates the crop codes into the scene's side numbers 0 top, 1 bottom, 2 left, 3
        // right. SceneValCropLeft has offset 0 and gives 2; SceneValCropBottom has offset 3 and
        // gives 1. The codes must therefore stay contiguous and in this order.
        static const int kSides[] = { 2, 3, 0, 1 };
        const int side = kSides[code - SceneValCropLeft];
        // Outside crop mode the side is set directly, and the mediator is told that size and
        // placement may have changed.
        if (!s.IsCropMode()) {
            result = s.SetCropSide(value, side, true);
            if (m_pMediator) {
                m_pMediator->OnPreviewCommand(PreviewNotice::SizeChanged);
                m_pMediator->OnPreviewCommand(PreviewNotice::PlacementChanged);
            }
        } else {
            float crops[4] = { 0, 0, 0, 0 }; // top, bottom, left, right
            s.GetSelectionCrop(crops[0], crops[1], crops[2], crops[3], false);
            // In crop mode the rectangle is applied as a whole, so the other three sides are read
            // first and one is replaced.
            crops[side] = value;
            if (!s.ApplyCropRect(crops[0], crops[1], crops[2], crops[3], side, false)) {
                // If the rectangle is refused, the crop still in effect is read back and returned
                // in place of the requested value.
                s.GetSelectionCrop(crops[0], crops[1], crops[2], crops[3], false);
                result = crops[side];
            }
        }
        s.MarkLayoutModified();
        s.AddChangeFlags(SceneChangeScaleMode | SceneChangeExtent | SceneChangePageSettings | SceneChangeNotify);
    } else {
        s.SetValue(code, value, sheet, x, y);
    }
    // With process false the flags stay pending, so a caller can set several values and process
    // them together.
    if (process)
        ProcessSceneChanges();
    return result;
}

void QELPreviewWindow::MergeSheetsOnRoll()
{
    if (!m_scene)
        return;
    MakeCurrent();
    m_scene->MergeSheetsOnRoll();
    m_scene->AddChangeFlags(SceneChangeExtent | SceneChangeView | SceneChangeClipboard);
    ProcessSceneChanges();
}

void QELPreviewWindow::SetPagesPerSheet(int count)
{
    if (!m_scene)
        return;
    MakeCurrent();
    m_scene->SetPagesPerSheet(count);
    ProcessSceneChanges();
}

void QELPreviewWindow::SetManualLayout(bool manual)
{
    if (!m_scene)
        return;
    m_scene->SetManualLayout(manual);
    m_scene->AddChangeFlags(SceneChangeExtent);
    ProcessSceneChanges();
}

// Shows the sheet with this zero-based index, loading its preview before switching to it.
void QELPreviewWindow::GoToSheetIndex(int index)
{
    if (!m_scene)
        return;
    // With four sheets, index 9 loads the preview of sheet 3. The inner max keeps the upper bound
    // at 0 for an empty layout, since clamp needs a lower bound that isn't above the upper one.
    const int target = std::clamp(index, 0, std::max(m_scene->SheetCount() - 1, 0));
    if (MakeCurrent())
        LoadSheetPreview(target);
    const int before = m_scene->CurrentSheet();
    m_scene->SetCurrentSheet(index);
    // The view is marked for redrawing just when the sheet has really changed.
    if (m_scene->CurrentSheet() != before)
        m_scene->MarkViewDirty();
    ProcessSceneChanges();
}

void QELPreviewWindow::GoToFirstSheet()
{
    GoToSheetIndex(0);
}

void QELPreviewWindow::GoToPreviousSheet()
{
    // On the first sheet this passes -1, which GoToSheetIndex clamps to 0 for the preview.
    if (m_scene)
        GoToSheetIndex(m_scene->CurrentSheet() - 1);
}

void QELPreviewWindow::GoToNextSheet()
{
    if (m_scene)
        GoToSheetIndex(m_scene->CurrentSheet() + 1);
}

void QELPreviewWindow::GoToLastSheet()
{
    if (m_scene)
        GoToSheetIndex(m_scene->SheetCount() - 1);
}

void QELPreviewWindow::GoToSheet(const wxString& text)
{
    // Users count sheets from 1, so "3/8" leads to index 2. Text without a number gives -1.
    GoToSheetIndex(static_cast<int>(LeadingInteger(text)) - 1);
}
