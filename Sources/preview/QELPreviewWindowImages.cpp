// The pictures of footers and control strips (read from the preview folder's "Controlstrips" and "Logos"
// subfolders, shared by name in the scene's strip image list) and the glyphs of the canvas's bitmap font.
#include "controls/BuiltinImages.h"
#include "core/ComGUIManager.h"
#include "preview/LayoutScene.h"
#include "preview/PreviewImageDecode.h"
#include "preview/PreviewJobLoader.h"
#include "preview/QELPreviewWindow.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/image.h>

#include <vector>

namespace {

// Turns the footer settings of a job ticket, or a text handed to SetFooterItem, into entries of
// the scene's strip image list. ReadControlStrips and ReadLogo take the file names from the
// ticket; LoadControlStripImage and LoadLogoImage reduce them to a base name, look that name up
// and otherwise go through LoadNamedEntry, which decodes the picture with LoadFooterImage. Strips,
// logos and their grey variants share one list, so the entry name is the key that prevents a
// second load. AddGlyphFromBitmaps stands apart: it hands built-in bitmaps to the scene as glyph
// images.
constexpr int kJob = kTicketKindJob;

wxString DynamicStripFile(int maxPatches, int deviceId)
{
    // Patch counts other than 16, 32 and 64 have no file of their own, so 24, for example, gives
    // the general 16-patch picture whatever the device.
    if (maxPatches != 16 && maxPatches != 32 && maxPatches != 64)
        return "dynamicstrip16.jpg";
    const wxString patches = wxString::Format("%d", maxPatches);
    if (deviceId == 40 || deviceId == 41)
        return "HP_Designjet_Z_embedded_UVCut_" + patches + ".jpg";
    if (deviceId == 45)
        return "Epson_SpectroProofer_" + patches + ".jpg";
    return "QEL_DM-4200_" + patches + ".jpg";
}

// The last entry of the strip image list with this name, or -1.
int FindStripImage(const CLayoutScene& scene, const std::wstring& name)
{
    // Searching from the back makes the newest entry win when a name occurs twice.
    for (int i = scene.StripImageCount() - 1; i >= 0; --i)
        if (scene.StripImageAt(i).name == name)
            return i;
    return -1;
}

// Returns the preview folder's subfolder, creating it on first use with access for the owner
// alone. The name is appended directly, so previewFolder must already end in a separator.
wxString EnsureSubfolder(const wxString& previewFolder, const char* name)
{
    const wxString folder = previewFolder + name;
    if (!wxDirExists(folder))
        wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    return folder;
}

// Fits a logo entry into 50 x 50 mm keeping its ratio.
void FitLogo(StripImage& entry)
{
    // Logos that already fit keep their size, as nothing is enlarged here. The height test also
    // guards the division below.
    if (!(entry.width > 50 || entry.height > 50) || entry.height <= 0)
        return;
    // 200 x 100 has ratio 2 and becomes 50 x 25; 30 x 120 has ratio 0.25 and becomes 12.5 x 50.
    const float ratio = entry.width / entry.height;
    if (ratio < 1) {
        entry.width = ratio * 50;
        entry.height = 50;
    } else {
        entry.width = 50;
        entry.height = 50 / ratio;
    }
    entry.sourceWidth = entry.width;
    entry.sourceHeight = entry.height;
}

// Loads `path` as a (grey) entry named `name` unless one exists, and returns its index in `index`; 0 or the
// error of the footer image load.
template <typename Load>
int LoadNamedEntry(CLayoutScene& scene, const std::wstring& name, bool grey, int& index, Load&& load,
    const std::function<void(StripImage&)>& adjust)
{
    // Callers cut names to 79 characters, so 75 plus the four of "GRAY" stays within the same
    // limit.
    const std::wstring greyName = name.substr(0, 75) + L"GRAY";
    // The colour entry is loaded first even when grey is wanted, so the plain name is in the list
    // for later lookups.
    if (index < 0) {
        if (load(false) != 0)
            return -2;
        // The entry just loaded is taken to be the last one in the list. The adjustment runs on
        // newly loaded entries, not on those found by name.
        index = scene.StripImageCount() - 1;
        adjust(scene.StripImageAt(index));
    }
    if (!grey || index < 0)
        return 0;
    const int existing = FindStripImage(scene, greyName);
    if (existing >= 0) {
        index = existing;
        return 0;
    }
    if (load(true) != 0)
        return -3;
    index = scene.StripImageCount() - 1;
    StripImage& entry = scene.StripImageAt(index);
    // The grey picture was added under the plain name. Without the renaming, a later lookup from
    // the back would find it in place of the colour picture.
    entry.name = greyName;
    adjust(entry);
    return 0;
}

} // namespace

// Fills both strips from the job ticket and loads the pictures of those that are shown. A shown
// strip without a file name is no error and keeps image index -1. The result is that of the last
// strip loaded, or 0 when none was.
int QELPreviewWindow::ReadControlStrips(int jobId, ControlStrip* first, ControlStrip* second, bool nesting)
{
    if (jobId < 0 || !first || !second || !m_pTicketAccess || !GetScene())
        return -2;
    ComGUIManager& t = *m_pTicketAccess;
    // Both strips are reset before the ticket is read, so a hidden strip or one without a file
    // doesn't keep the picture of the job shown before.
    for (ControlStrip* strip : { first, second }) {
        strip->name.clear();
        strip->imageIndex = -1;
        strip->dynDeviceId = 0;
        strip->grey = t.GetTicketBool(kJob, jobId, "CMM/UseGrayVariation", false) ? 1 : 0;
    }
    // Just the first strip can be dynamic. The second keeps device 0, with which
    // LoadControlStripImage doesn't read the patch count.
    first->dynMaxPatches = 0;
    int result = 0;
    if (first->shown) {
        wxString file;
        // For a dynamic strip the IT8 entry supplies the list name, while device and patch count
        // choose the picture file. The nesting flag has no influence on this branch.
        if (t.GetTicketBool(kJob, jobId, "Footer/Dynstrip/UseDynstrip", false)) {
            file = t.GetTicketString(kJob, jobId, "Footer/Dynstrip/IT8", wxString());
            first->dynMaxPatches = t.GetTicketInt(kJob, jobId, "Footer/Dynstrip/MaxNoOfPatches", 0);
            first->dynDeviceId = t.GetTicketInt(kJob, jobId, "Footer/Dynstrip/DeviceID", 0);
        } else {
            file = t.GetTicketString(
                kJob, jobId, nesting ? "Footer/Nesting/ControlstripFile" : "Footer/ControlstripFile", wxString());
        }
        if (!file.empty())
            result = LoadControlStripImage(first, file);
    }
    if (second->shown) {
        const wxString file = t.GetTicketString(
            kJob, jobId, nesting ? "Footer/Nesting/ControlstripFile2" : "Footer/ControlstripFile2", wxString());
        if (!file.empty())
            result = LoadControlStripImage(second, file);
    }
    return result;
}

// Reads the logo name and its grey flag from the ticket and loads the picture. A job without a
// logo returns 0 with image index -1.
int QELPreviewWindow::ReadLogo(int jobId, FooterSettings* footer, bool nesting)
{
    if (jobId < 0 || !footer || !m_pTicketAccess || !GetScene())
        return -2;
    ComGUIManager& t = *m_pTicketAccess;
    footer->logoName.clear();
    footer->logoImage = -1;
    footer->logoGrey = t.GetTicketBool(kJob, jobId, "CMM/UseGrayVariation", false) ? 1 : 0;
    const wxString file = t.GetTicketString(kJob, jobId, nesting ? "Logo/Nesting/LogoFile" : "Logo/LogoFile", wxString());
    if (file.empty())
        return 0;
    wxString bare = file;
    // A ticket value holding just the placeholder means no logo. The form with the slash goes
    // first; the other way round, "$(LOGO)/" would leave "/" and pass as a file name.
    bare.Replace("$(LOGO)/", "");
    bare.Replace("$(LOGO)", "");
    if (bare.empty())
        return 0;
    // The unstripped value can be passed on, because LoadLogoImage keeps the base name alone.
    return LoadLogoImage(footer, file);
}

int QELPreviewWindow::LoadControlStripImage(ControlStrip* strip, const wxString& file)
{
    if (!strip)
        return -1;
    CLayoutScene* scene = GetScene();
    if (!scene)
        return -2;
    // Folder and extension are dropped, so "strips/Wedge.tif" is listed as "Wedge" and read from
    // "Wedge.jpg".
    strip->name = wxFileName(file).GetName().Left(79).ToStdWstring();
    strip->imageIndex = FindStripImage(*scene, strip->name);
    // A colour entry is enough unless grey is wanted; then LoadNamedEntry still has to find or
    // make the grey variant.
    if (strip->imageIndex >= 0 && !strip->grey)
        return 0;
    const wxString folder = EnsureSubfolder(m_previewFolder, "Controlstrips");
    const wxString path = folder + wxFILE_SEP_PATH
        + (strip->dynDeviceId < 1 ? wxString(strip->name) + ".jpg"
                                  : DynamicStripFile(strip->dynMaxPatches, strip->dynDeviceId));
    // The file has to exist just when the colour entry is missing, since a grey variant may
    // already be in the list.
    if (strip->imageIndex < 0 && !wxFileExists(path))
        return -2;
    return LoadNamedEntry(
        *scene, strip->name, strip->grey != 0, strip->imageIndex,
        [&](bool grey) { return LoadFooterImage(path, strip->name, "System/Controlstrip/TicketID", grey); },
        [](StripImage&) { });
}

// Works like LoadControlStripImage, but with the "Logos" subfolder and with FitLogo applied to new
// entries, after LoadFooterImage has set their size in millimetres.
int QELPreviewWindow::LoadLogoImage(FooterSettings* footer, const wxString& file)
{
    if (!footer)
        return -1;
    CLayoutScene* scene = GetScene();
    if (!scene)
        return -2;
    footer->logoName = wxFileName(file).GetName().Left(79).ToStdWstring();
    footer->logoImage = FindStripImage(*scene, footer->logoName);
    if (footer->logoImage >= 0 && !footer->logoGrey)
        return 0;
    const wxString folder = EnsureSubfolder(m_previewFolder, "Logos");
    const wxString path = folder + wxFILE_SEP_PATH + wxString(footer->logoName) + ".jpg";
    return LoadNamedEntry(
        *scene, footer->logoName, footer->logoGrey != 0, footer->logoImage,
        [&](bool grey) { return LoadFooterImage(path, footer->logoName, "System/Logo/TicketID", grey); }, FitLogo);
}

// Decodes a picture, adds it to the strip image list under the given name and takes its printed
// size from the job ticket that belongs to it. The system ticket array under key lists the
// candidate job IDs.
int QELPreviewWindow::LoadFooterImage(const wxString& path, const wxString& name, const char* key, bool grey)
{
    CLayoutScene* scene = GetScene();
    if (!scene || !MakeCurrent())
        return -1;
    PreviewPicture picture;
    if (!DecodePreviewPicture(path, picture))
        return -1;
    int index = -1;
    const int result = scene->AddStripImage(
        picture.pixels.data(), picture.width, picture.height, picture.channels, grey, name.ToStdWstring(), index);
    if (result != 0 || index < 0)
        return result != 0 ? result : -2;
    // Without tickets the entry keeps the size AddStripImage gave it, which still counts as
    // success.
    if (!m_pTicketAccess)
        return 0;
    ComGUIManager& t = *m_pTicketAccess;
    const int count = t.GetTicketArrayCount(kTicketKindSystem, 1, key);
    const wxString wanted = name.Lower();
    for (int i = 0; i < count; ++i) {
        const int id = t.GetTicketIntAt(kTicketKindSystem, 1, i, key, -1);
        if (id < 0 || !t.GetTicketObject(kJob, id, 0))
            continue;
        // The match ignores case and accepts a part of the file name, so "wedge" also matches
        // "C:/in/Wedge_long.tif". The first match ends the search.
        if (!t.GetTicketString(kJob, id, "Input/Filename", wxString()).Lower().Contains(wanted))
            continue;
        StripImage& entry = scene->StripImageAt(index);
        const double width = t.GetTicketDouble(kJob, id, "Input/InputWidthMM", 0);
        const double height = t.GetTicketDouble(kJob, id, "Input/InputHeightMM", 0);
        // Width and height are taken over separately, so a missing value in the ticket leaves that
        // side as it was.
        if (width > 0)
            entry.width = entry.sourceWidth = static_cast<float>(width);
        if (height > 0)
            entry.height = entry.sourceHeight = static_cast<float>(height);
        break;
    }
    return 0;
}

// Applies a new comment, logo or strip picture to the pages or to the sheet footer, depending on
// code. Page pictures are loaded once into a copy of the first page's settings and then handed to
// the other pages. Without refresh the change flags stay set for a later ProcessSceneChanges.
void QELPreviewWindow::SetFooterItem(int code, const wxString& text, bool refresh)
{
    CLayoutScene* scene = GetScene();
    if (!scene)
        return;
    scene->SetLastCommand(code);
    bool changed = false;
    const std::wstring comment = ShortenFooterComment(text).ToStdWstring();
    const auto firstPage = [scene]() -> LayoutPage* {
        if (scene->SheetCount() == 0 || scene->Sheet(0).pageCount == 0)
            return nullptr;
        return &scene->Page(0, 0);
    };
    const auto everyPage = [scene](const std::function<void(LayoutPage&)>& fn) {
        for (int s = 0; s < scene->SheetCount(); ++s)
            for (int i = 0; i < scene->Sheet(s).pageCount; ++i)
                fn(scene->Page(s, i));
    };
    switch (code) {
    case SceneItemPageComment:
        everyPage([&](LayoutPage& p) {
            p.footer.comment = comment;
            scene->UpdatePageFrame(p);
        });
        changed = true;
        break;
    case SceneItemPageLogo: {
        LayoutPage* first = firstPage();
        if (!first)
            break;
        // Loading into a copy leaves the pages untouched when the picture can't be loaded.
        FooterSettings footerTemplate = first->footer;
        if (LoadLogoImage(&footerTemplate, text) != 0)
            break;
        everyPage([&](LayoutPage& p) {
            const std::uint8_t ownGrey = p.footer.logoGrey;
            p.footer = footerTemplate;
            // A page whose grey flag differs from the first page's needs the other variant. It
            // gets its own flag back and looks its picture up again, with the fixed height reset.
            if (ownGrey != footerTemplate.logoGrey) {
                p.footer.logoGrey = ownGrey;
                p.footer.fixedHeight = 0;
                LoadLogoImage(&p.footer, text);
            }
            scene->UpdatePageFrame(p);
        });
        changed = true;
        break;
    }
    case SceneItemPageStrip: {
        LayoutPage* first = firstPage();
        if (!first)
            break;
        // An active strip of 1 means the first strip; other values mean the second.
        const bool useFirst = m_activeControlStrip == 1;
        ControlStrip stripTemplate = useFirst ? first->strip1 : first->strip2;
        if (LoadControlStripImage(&stripTemplate, text) != 0)
            break;
        everyPage([&](LayoutPage& p) {
            ControlStrip& strip = useFirst ? p.strip1 : p.strip2;
            const std::uint8_t ownGrey = strip.grey;
            strip = stripTemplate;
            if (ownGrey != stripTemplate.grey) {
                strip.grey = ownGrey;
                p.footer.fixedHeight = 0;
                LoadControlStripImage(&strip, text);
            }
            scene->UpdatePageFrame(p);
        });
        changed = true;
        break;
    }
    case SceneItemSheetStrip: {
        ControlStrip strip1 = scene->SheetStrip1(), strip2 = scene->SheetStrip2();
        changed = LoadControlStripImage(m_activeControlStrip == 1 ? &strip1 : &strip2, text) == 0;
        // SetSheetFooter takes the footer and both strips together, so the parts that don't change
        // are read from the scene and passed back.
        scene->SetSheetFooter(scene->SheetFooter(), strip1, strip2);
        break;
    }
    case SceneItemSheetComment: {
        FooterSettings footer = scene->SheetFooter();
        footer.comment = comment;
        scene->SetSheetFooter(footer, scene->SheetStrip1(), scene->SheetStrip2());
        changed = true;
        break;
    }
    case SceneItemSheetLogo: {
        FooterSettings footer = scene->SheetFooter();
        changed = LoadLogoImage(&footer, text) == 0;
        scene->SetSheetFooter(footer, scene->SheetStrip1(), scene->SheetStrip2());
        break;
    }
    default:
        break;
    }
    if (!changed)
        return;
    scene->MarkViewDirty();
    // The flags collected so far are taken and dropped, leaving extent and size for the
    // processing.
    scene->TakeChangeFlags();
    scene->AddChangeFlags(SceneChangeExtent | SceneChangeSize);
    if (refresh)
        ProcessSceneChanges();
}

// Builds a glyph from a colour bitmap and an optional mask bitmap. Negative results tell the
// failures apart: -1 for a bad colour ID, -2 and -3 for an unreadable colour or mask bitmap, -4
// for no scene or pixel data, -5 for an empty picture.
int QELPreviewWindow::AddGlyphFromBitmaps(int colourId, int alphaId)
{
    if (colourId <= 0)
        return -1;
    if (!m_scene)
        return -4;
    const wxImage colour = PreviewBitmaps(colourId).ConvertToImage();
    if (!colour.IsOk())
        return -2;
    wxImage alpha;
    if (alphaId > 0) {
        alpha = PreviewBitmaps(alphaId).ConvertToImage();
        if (!alpha.IsOk())
            return -3;
    }
    const int w = colour.GetWidth(), h = colour.GetHeight();
    if (!colour.GetData())
        return -4;
    if (w < 1 || h < 1)
        return -5;
    // A mask that was asked for but failed has already returned -3, so this is the case without a
    // mask: plain RGB with three channels.
    if (!alpha.IsOk())
        return m_scene->AddGlyphImage(colour.GetData(), w, h, 3);
    std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Four bytes per pixel, row by row: with a width of 10, pixel (3, 2) starts at (2 * 10
            // + 3) * 4 = 92.
            const size_t k = (static_cast<size_t>(y) * w + x) * 4;
            rgba[k] = colour.GetRed(x, y);
            rgba[k + 1] = colour.GetGreen(x, y);
            rgba[k + 2] = colour.GetBlue(x, y);
            // The mask's red channel serves as alpha. Where the mask is smaller than the colour
            // bitmap, the pixels beyond it become transparent.
            rgba[k + 3] = (x < alpha.GetWidth() && y < alpha.GetHeight()) ? alpha.GetRed(x, y) : 0;
        }
    return m_scene->AddGlyphImage(rgba.data(), w, h, 4);
}
