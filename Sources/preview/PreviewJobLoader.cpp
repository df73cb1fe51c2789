/*
 * Fills the layout scene from job tickets: first the media, then either one job with a sheet for
 * each of its pages, or a collection whose children's nesting arrays place pages on shared sheets.
 * ShowJob drives this, and the media has to be in the scene before pages are placed because
 * positions start from its margins. Both loaders add pages through AddPageFromFile, which reads
 * only picture headers and leaves the pixels to be decoded at drawing time. Later sheets of a
 * single job get their picture through LoadSheetPreview, and ReloadJobPreview points pages at
 * their files again when a job's preview changes.
 */
#include "preview/PreviewJobLoader.h"

#include "Platform/Palindo/JobStatus.h"
#include "core/ComGUIManager.h"
#include "core/FolderHelpers.h"
#include "core/RollMedia.h"
#include "preview/LayoutGeometry.h"
#include "preview/LayoutScene.h"
#include "preview/NestingPositions.h"
#include "preview/PreviewImageDecode.h"
#include "preview/PreviewMediatorLink.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kJob = kTicketKindJob;
// Sizes the stacking tables of LoadNestedJob: three children give 6000 slots, so orders 0 to 5999
// are taken and others are left out of the reordering.
constexpr int kZOrderSlotsPerChild = 2000;

// Display states of a child that is not processed yet: it has no pages to show.
bool IsUnprocessedStatus(int status)
{
    return status == JobStatus::Analysing0 || status == JobStatus::Analysing176 || status == JobStatus::Loading192
        || status == JobStatus::Loading194 || status == JobStatus::Analysing512;
}

// Both limits are exclusive: 0.04 and -0.04 become 0, while 0.06 stays as it is.
float SnapNearZero(float value)
{
    return (value > -0.05f && value < 0.05f) ? 0.0f : value;
}

// Replaces zero, negative and extreme factors by 1, so that a bad ticket entry cannot shrink a
// page to nothing or blow it up without bound.
float ScaleValueOrOne(double value)
{
    return (value < 0.0001 || value > 10000.0) ? 1.0f : static_cast<float>(value);
}

// Serves ReadCropMarks twice: as the fallback for a missing width and as the replacement for one
// that is zero or negative.
float DefaultMarkWidth(int type)
{
    switch (type) {
    case 5:
        return 3.0f;
    case 6:
    case 8:
        return 6.0f;
    case 7:
        return 10.0f;
    default:
        return 0.1f;
    }
}

// Lets go of the picture but keeps the image's width and height, so the page's layout does not
// change while it has no picture.
void ClearPageImage(LayoutPage& page)
{
    page.image.store.reset();
    page.image.texWidth = page.image.texHeight = 0;
}

} // namespace

// The larger of the two counts, kept between 1 and kMaxLayoutSheets. Three pages and seven entries
// allow seven sheets; two zeros still allow one.
int NestingSheetLimit(int collectionPageCount, int entryCount)
{
    return std::clamp(std::max(collectionPageCount, entryCount), 1, kMaxLayoutSheets);
}

// Replaces the first "%d" by hand instead of using the pattern as a format string, so other
// percent signs in a ticket's text stay plain text. "page_%d.jpg" with 12 gives "page_12.jpg"; a
// pattern without "%d" names the same file for every page.
wxString FormatPreviewFileName(const wxString& pattern, int pageNumber)
{
    const size_t at = pattern.find("%d");
    if (at == wxString::npos)
        return pattern;
    wxString result = pattern.substr(0, at);
    result << pageNumber;
    result += pattern.substr(at + 2);
    return result;
}

// Returns an empty path when the folder or pattern is empty, which callers treat as a page without
// a picture. `folder` must already end in a separator, as ReadPreviewFolder provides, since the
// name is simply appended.
wxString PreviewImagePath(const wxString& folder, const wxString& pattern, int pageNumber)
{
    if (folder.empty() || pattern.empty())
        return wxString();
    const wxString name = FormatPreviewFileName(pattern, pageNumber);
    // The name comes from a ticket. Refusing separators and the two dot names keeps the result
    // directly inside the preview folder.
    if (name.find_first_of("/\\") != wxString::npos || name == "." || name == "..")
        return wxString();
    return folder + name;
}

// Up to 31 characters pass unchanged. Longer text keeps 28 characters plus three dots, so the
// result is never longer than 31.
wxString ShortenFooterComment(const wxString& comment)
{
    if (comment.length() < 32)
        return comment;
    return comment.Left(28) + "...";
}

PreviewJobLoader::PreviewJobLoader(CLayoutScene& scene, ComGUIManager& tickets, const wxString& previewFolder)
    : m_scene(scene)
    , m_tickets(tickets)
    , m_previewFolder(previewFolder)
{
}

PreviewJobLoader::~PreviewJobLoader() = default;

// The trailing separator is added here once, so that PreviewImagePath can append names. An empty
// folder stays empty rather than becoming the root folder.
wxString PreviewJobLoader::ReadPreviewFolder(ComGUIManager& tickets)
{
    wxString folder = tickets.GetTicketString(kTicketKindSystem, 0, "System/Folders/Preview", wxString());
    if (!folder.empty() && !folder.EndsWith(wxString(wxFileName::GetPathSeparator())))
        folder += wxFileName::GetPathSeparator();
    return folder;
}

// Returns -2 for a negative id, with the scene already reset. Otherwise it returns 0 even if a
// loader reports a failure, because the loaders' results are not passed on.
int PreviewJobLoader::ShowJob(int jobId, bool nesting, bool stepRepeat)
{
    m_scene.Reset();
    m_scene.TakeChangeFlags();
    if (jobId < 0)
        return -2;
    // A collection takes its media from its first child. The container's own ticket is used when
    // it has no children, and for a step and repeat job shown without `nesting`.
    int mediaJob = jobId;
    if (nesting) {
        const int firstChild = m_tickets.GetTicketIntAt(kJob, jobId, 0, "General/ChildIDs", -1);
        if (firstChild >= 0)
            mediaJob = firstChild;
    }
    PreviewMediaSettings media;
    // The result is not needed: on a failure `media` holds its default values, and the scene is
    // set up with those.
    ReadMediaSettings(mediaJob, media);
    // Must come before the loaders, which read the margins and the kind of media back from the
    // scene to place their pages.
    m_scene.SetMedia(media.width, media.height, media.roll, media.printerMedia, media.printerClass,
        media.connectedPrinter, media.left, media.top, media.right, media.bottom);
    // Stays on for the whole load and is switched off again on the one path that leads out of it.
    m_scene.SetDeferPageTextures(true);
    if (nesting || stepRepeat)
        LoadNestedJob(jobId);
    else
        LoadSingleJob(jobId, 1);
    m_scene.SetDeferPageTextures(false);
    m_scene.TakeLayoutModified();
    m_scene.AddChangeFlags(SceneChangeExtent);
    // The view is fitted last, when the sheets and pages it has to show are in place.
    SceneCommand fit;
    fit.code = SceneCmdFitToWindow;
    m_scene.ExecuteCommand(fit);
    return 0;
}

// Returns -2 for a negative job id and -3 for a job without a workflow. The record is reset first,
// so each early return leaves usable defaults rather than values of an earlier job.
int PreviewJobLoader::ReadMediaSettings(int jobId, PreviewMediaSettings& media)
{
    media = PreviewMediaSettings {};
    if (jobId < 0)
        return -2;
    const int workflow = m_tickets.GetTicketInt(kJob, jobId, "Job/Identification/WorkflowID", -1);
    if (workflow < 0)
        return -3;
    const int printer = m_tickets.GetTicketInt(kTicketKindWorkflow, workflow, "Workflow/ConnectedPrinter/ID", -1);
    media.connectedPrinter = printer >= 0;
    if (printer >= 0) {
        const int printerClass = m_tickets.GetTicketInt(kTicketKindPrinter, printer, "Output/Prn/Printer/Class", -1);
        if (printerClass > 0)
            media.printerClass = printerClass == 5 || printerClass == 8;
    }
    int sheetMode = 0;
    // The sheet mode is read only for a job that has an input file type; without one, or with a
    // negative mode, it counts as 0.
    if (m_tickets.GetTicketInt(kJob, jobId, "Input/FileType", -1) >= 0)
        sheetMode = std::max(0, m_tickets.GetTicketInt(kJob, jobId, "Nesting/Sheet/Mode", -1));
    // Decides whether LoadNestedJob measures positions against the sheet's crop marks, by way of
    // the scene's UsesPrinterMedia. A connected printer is not required for it.
    media.printerMedia = sheetMode == 0 && !media.printerClass;

    // Here the sheet size comes from the job's nesting settings. Sides of 1 mm or less keep their
    // default, and so do the margins, which are not read on this path.
    if (sheetMode == 1 || printer < 0 || media.printerClass) {
        const double width = m_tickets.GetTicketDouble(kJob, jobId, "Nesting/Sheet/WidthMM", 0);
        const double height = m_tickets.GetTicketDouble(kJob, jobId, "Nesting/Sheet/HeightMM", 0);
        if (width > 1)
            media.width = static_cast<float>(width);
        if (height > 1)
            media.height = static_cast<float>(height);
        media.roll = media.height >= kRollMediaHeightMm;
        return 0;
    }

    // The job's own media is used only if both its sides are above 1 mm. A job with width 610 and
    // height 0 takes the printer's ticket instead. Size, source and margins are then all read from
    // the one ticket chosen, so values of two media are not mixed.
    int kind = kTicketKindPrinter;
    int id = printer;
    if (m_tickets.GetTicketDouble(kJob, jobId, "Output/Prn/Media/Size/Width", 0) > 1
        && m_tickets.GetTicketDouble(kJob, jobId, "Output/Prn/Media/Size/Height", 0) > 1) {
        kind = kJob;
        id = jobId;
    }
    const double width = m_tickets.GetTicketDouble(kind, id, "Output/Prn/Media/Size/Width", 0);
    const double height = m_tickets.GetTicketDouble(kind, id, "Output/Prn/Media/Size/Height", 0);
    if (width > 1)
        media.width = static_cast<float>(width);
    if (height > 1)
        media.height = static_cast<float>(height);
    // Without a complete size the margins and the roll setting stay at their defaults, although a
    // single valid side has been taken over above.
    if (width <= 1 || height <= 1)
        return 0;
    const int source = m_tickets.GetTicketInt(kind, id, "Output/Prn/Specific/MediaSource", -1);
    // Either sign is enough: one of these media sources, or a height of at least 2000 mm.
    media.roll = source == 9 || source == 10 || source == 11 || source == 18 || source == 21 || media.height >= 2000.0f;
    // -1000 marks a margin the ticket does not have, which then counts as 0. The comparison is
    // made on the whole number, so it does not depend on exact floating-point equality. Other
    // negative values are passed on.
    const auto margin = [&](const char* path) {
        const double value = m_tickets.GetTicketDouble(kind, id, path, -1000.0);
        return static_cast<int>(value) == -1000 ? 0.0f : static_cast<float>(value);
    };
    media.left = margin("Output/Prn/Media/Margin/Left");
    media.top = margin("Output/Prn/Media/Margin/Top");
    media.right = margin("Output/Prn/Media/Margin/Right");
    media.bottom = margin("Output/Prn/Media/Margin/Bottom");
    return 0;
}

// Reads the sheet's marks with `nesting` set, else the page's. Both sets use the same key names
// below their prefix, so a new setting needs only one line here. Unusable values are replaced one
// by one; the function does not fail.
int PreviewJobLoader::ReadCropMarks(int jobId, CropMarkSettings& marks, bool nesting)
{
    const std::string prefix = nesting ? "Nesting/CropMark/" : "Edit/CropMark/";
    const auto key = [&](const char* name) { return prefix + name; };
    int type = m_tickets.GetTicketInt(kJob, jobId, key("Type").c_str(), 0);
    if (type < 0 || type > 8)
        type = 0;
    marks.type = type;
    const double gap = m_tickets.GetTicketDouble(kJob, jobId, key("Gap").c_str(), 5.0);
    // A gap of 0 is a valid choice and is kept; only negative values fall back to 5. Width and
    // length below treat 0 as missing too.
    marks.gap = gap < 0 ? 5.0f : static_cast<float>(gap);
    const float defaultWidth = DefaultMarkWidth(type);
    const double width = m_tickets.GetTicketDouble(kJob, jobId, key("Width").c_str(), defaultWidth);
    marks.lineWidth = width <= 0 ? defaultWidth : static_cast<float>(width);
    const double length = m_tickets.GetTicketDouble(kJob, jobId, key("Length").c_str(), 5.0);
    marks.length = length <= 0 ? 5.0f : static_cast<float>(length);
    const double bleedingType = m_tickets.GetTicketDouble(kJob, jobId, key("BleedingType").c_str(), 1.0);
    const double bleed = m_tickets.GetTicketDouble(kJob, jobId, key("Bleed").c_str(), 0.0);
    // The bleed changes its sign unless the bleeding type is 0: a stored 3 becomes -3 with the
    // default type 1, and stays 3 with type 0.
    marks.bleed = static_cast<float>(bleedingType != 0 ? -bleed : bleed);
    return 0;
}

// Fills the footer of a page, or of the whole sheet with `nesting` set, and reports through
// `strip1` and `strip2` whether a control strip is configured. It writes only these flags, so the
// strips' other fields stay as the caller had them.
int PreviewJobLoader::ReadFooterSettings(
    int jobId, FooterSettings& footer, std::uint8_t& strip1, std::uint8_t& strip2, bool nesting)
{
    const auto get = [&](const char* page, const char* sheet) { return nesting ? sheet : page; };
    // Type 0 stands for no footer; LoadNestedJob relies on that when it decides whether to read
    // footer heights. The type key is looked at only when the footer is switched on.
    footer.type = 0;
    if (m_tickets.GetTicketBool(kJob, jobId, get("Footer/UseFooter", "Footer/Nesting/UseFooter"), false))
        footer.type = m_tickets.GetTicketInt(kJob, jobId, get("Footer/Type", "Footer/Nesting/Type"), 1);
    // A sheet holds pages of several jobs, so its footer does not show a file name, whatever the
    // ticket says.
    footer.showFileName = !nesting
        && m_tickets.GetTicketBool(kJob, jobId, get("Footer/Show/Filename", "Footer/Nesting/Show/Filename"), true);
    footer.showDateTime
        = m_tickets.GetTicketBool(kJob, jobId, get("Footer/Show/DateAndTime", "Footer/Nesting/Show/DateAndTime"), true)
        ? 1
        : 0;
    footer.comment.clear();
    if (m_tickets.GetTicketBool(
            kJob, jobId, get("Footer/Show/UserDefComment", "Footer/Nesting/Show/UserDefComment"), false)) {
        const wxString comment = m_tickets.GetTicketString(
            kJob, jobId, get("Footer/UserDefComment", "Footer/Nesting/UserDefComment"), wxString());
        footer.comment = ShortenFooterComment(comment).ToStdWstring();
    }
    footer.reserved = -1;
    footer.fontSize = m_tickets.GetTicketInt(kJob, jobId, "Process/FooterFontSize", 6);
    footer.jobToFooterGap = static_cast<float>(
        m_tickets.GetTicketDouble(kJob, jobId, get("Footer/Job2Footer", "Footer/Nesting/Job2Footer"), 5.0));
    footer.extraValue = 0;
    // Cleared here for both kinds of footer. LoadNestedJob afterwards sets the height for each
    // page from its child's ticket.
    footer.fixedWidth = footer.fixedHeight = 0;

    // The dynamic strip replaces the first control strip and has the same keys for page and sheet.
    // While it is on, only its IT8 entry counts, and a plain strip file in the ticket is ignored.
    bool first = false;
    if (m_tickets.GetTicketBool(kJob, jobId, "Footer/Dynstrip/UseDynstrip", false))
        first = !m_tickets.GetTicketString(kJob, jobId, "Footer/Dynstrip/IT8", wxString()).empty();
    else
        first = !m_tickets
                     .GetTicketString(
                         kJob, jobId, get("Footer/ControlstripFile", "Footer/Nesting/ControlstripFile"), wxString())
                     .empty();
    // Only the names are tested: a strip counts as shown once the ticket names a file, whether or
    // not that file exists.
    strip1 = first ? 1 : 0;
    strip2 = m_tickets
                 .GetTicketString(
                     kJob, jobId, get("Footer/ControlstripFile2", "Footer/Nesting/ControlstripFile2"), wxString())
                 .empty()
        ? 0
        : 1;
    return 0;
}

// Missing corrections read as 0. The values are collected first and handed to the scene in one
// call, instead of being written into the page one at a time.
int PreviewJobLoader::ReadColorAdjustment(int jobId, LayoutPage& page)
{
    ColorAdjustmentSettings c;
    const auto read = [&](const char* path) { return m_tickets.GetTicketInt(kJob, jobId, path, 0); };
    c.enabled = read("ColorAdjustment/Active");
    c.cyan = read("ColorAdjustment/Correction/Cyan");
    c.magenta = read("ColorAdjustment/Correction/Magenta");
    c.yellow = read("ColorAdjustment/Correction/Yellow");
    c.black = read("ColorAdjustment/Correction/Black");
    c.red = read("ColorAdjustment/Correction/Red");
    c.green = read("ColorAdjustment/Correction/Green");
    c.blue = read("ColorAdjustment/Correction/Blue");
    c.brightness = read("ColorAdjustment/Brightness");
    c.contrast = read("ColorAdjustment/Contrast");
    c.saturation = read("ColorAdjustment/Saturation");
    c.sharpen = read("ColorAdjustment/SharpenBlur");
    const int mode = m_tickets.GetTicketInt(kJob, jobId, "Input/Photometric", -1);
    // Other modes, and a missing one, are passed on as -1.
    c.mode = (mode == 0 || mode == 1 || mode == 2 || mode == 5 || mode == 8) ? mode : -1;
    m_scene.SetPageColorAdjustment(page, c);
    return 0;
}

// Lays out one job with one page per sheet. The first page is built completely, from position to
// scaling and colour; the others are copies of it. Returns the result of adding the first page,
// and on a failure there no further pages follow.
int PreviewJobLoader::LoadSingleJob(int jobId, int firstPageNumber)
{
    CLayoutScene& scene = m_scene;
    scene.SetLayoutKind(false, false, false);
    scene.SetLoading(true);
    scene.EnsureSheetSlots(0);

    const wxString pattern = m_tickets.GetTicketString(kJob, jobId, "Output/Preview/Filename", wxString());
    const wxString path = PreviewImagePath(m_previewFolder, pattern, firstPageNumber);

    const float width = static_cast<float>(m_tickets.GetTicketDouble(kJob, jobId, "Input/InputWidthMM", 100.0));
    const float height = static_cast<float>(m_tickets.GetTicketDouble(kJob, jobId, "Input/InputHeightMM", 100.0));
    // The count of rendered previews goes first, the input's count is the fallback, and at least
    // one page is shown even if both are missing.
    int pageCount = m_tickets.GetTicketInt(kJob, jobId, "Output/Preview/PageCount", 0);
    if (pageCount < 1)
        pageCount = m_tickets.GetTicketInt(kJob, jobId, "Input/PageCount", 0);
    pageCount = std::max(pageCount, 1);
    // Each page takes a sheet of its own, so the page count is bound by the sheet limit.
    if (pageCount > kMaxLayoutSheets) {
        m_tickets.LogError(wxString::Format("PreviewJobLoader: job %d names %d pages; only the first %d are shown",
            jobId, pageCount, kMaxLayoutSheets));
        pageCount = kMaxLayoutSheets;
    }
    const int scaleMode = m_tickets.GetTicketInt(kJob, jobId, "Edit/ScaleMode", 0);
    const auto readDouble = [&](const char* key, double fallback) {
        return static_cast<float>(m_tickets.GetTicketDouble(kJob, jobId, key, fallback));
    };
    const float cropTop = readDouble("Edit/Crop/TopMM", 0);
    const float cropBottom = readDouble("Edit/Crop/BottomMM", 0);
    const float cropLeft = readDouble("Edit/Crop/LeftMM", 0);
    const float cropRight = readDouble("Edit/Crop/RightMM", 0);

    // The meaning of the two values depends on the mode: modes 1 to 3 and 5 take the numbers as
    // stored, with different fallbacks, while mode 4 turns percentages into factors, 150 becoming
    // 1.5. Other modes leave both at 1. ApplyScaleMode gets them together with the mode.
    float scaleA = 1, scaleB = 1;
    if (scaleMode >= 1 && scaleMode <= 3) {
        scaleA = readDouble("Edit/ScaleWidth", 100.0);
        scaleB = readDouble("Edit/ScaleHeight", 100.0);
    } else if (scaleMode == 4) {
        scaleA = readDouble("Edit/ScaleFactorX", 100.0) / 100.0f;
        scaleB = readDouble("Edit/ScaleFactorY", 100.0) / 100.0f;
    } else if (scaleMode == 5) {
        scaleA = readDouble("Edit/ScaleWidth", 1.0);
        scaleB = readDouble("Edit/ScaleHeight", 1.0);
    }

    const int rotationMode = m_tickets.GetTicketInt(kJob, jobId, "Edit/RotationMode", 0);
    const int mirror = m_tickets.GetTicketInt(kJob, jobId, "Edit/Mirror", 0);
    const bool invert = m_tickets.GetTicketBool(kJob, jobId, "Edit/Invert", false);
    const bool keep = m_tickets.GetTicketBool(kJob, jobId, "Edit/ScaleKeepingProportion", true);
    const int alignment = m_tickets.GetTicketInt(kJob, jobId, "Edit/Alignment", 0);
    const int additional = m_tickets.GetTicketInt(kJob, jobId, "Edit/AdditionalMargins", 0);

    // The start position is the top left margin corner. Alignments 1, 5 and 8 move it to the right
    // margin; 6, 7 and 8 move it to the bottom one, except on roll media, where the page stays at
    // the top.
    float x = scene.MarginLeft();
    float y = scene.MarginTop();
    if (alignment == 1 || alignment == 5 || alignment == 8)
        x = scene.MarginRight();
    if ((alignment == 6 || alignment == 7 || alignment == 8) && !scene.IsRollMedia())
        y = scene.MarginBottom();
    // Margins of the job's own replace the start position if their bit is set. Mode 1 ignores
    // both, mode 2 the horizontal and mode 3 the vertical one. With 0x30 and mode 2, only y comes
    // from the ticket.
    if (scaleMode != 1) {
        if (scaleMode != 2 && (additional & 0x10))
            x = readDouble("Edit/HorizontalMargin", scene.MarginLeft());
        if (scaleMode != 3 && (additional & 0x20))
            y = readDouble("Edit/VerticalMargin", scene.MarginTop());
    }

    int index = -1;
    const int result = AddPageFromFile(path, 0, index, jobId, firstPageNumber, pageCount, 0, x, y, alignment);
    // The loading state must be ended on this way out too, since it was switched on above.
    if (result != 0) {
        scene.SetLoading(false);
        return result;
    }
    // The size from the ticket is given after the page is added, because AddPageFromFile only
    // knows a size derived from the picture's pixels.
    scene.SetPageSize(0, index, width, height);
    {
        LayoutPage& page = scene.Page(0, index);
        // Mode 16 picks the rotation that needs the least media. That depends on the final page
        // size, so it waits until the page is cropped and scaled, at the end of this block.
        if (rotationMode != 16)
            scene.SetRotationMode(page, rotationMode);
        page.mirrorH = (mirror & 1) ? 1 : 0;
        page.mirrorV = (mirror & 2) ? 1 : 0;
        page.invert = invert ? 1 : 0;
        page.keepProportion = keep ? 1 : 0;
        page.cropTop = cropTop;
        page.cropBottom = cropBottom;
        page.cropLeft = cropLeft;
        page.cropRight = cropRight;
        page.alignment = alignment;
        // Modes 2 and 3 skipped one of the margins when the start position was chosen; it is read
        // here for the home position, regardless of the margin bits.
        page.homeX = scaleMode == 2 ? readDouble("Edit/HorizontalMargin", 0) : x;
        page.homeY = scaleMode == 3 ? readDouble("Edit/VerticalMargin", 0) : y;

        ReadFooterSettings(jobId, page.footer, page.strip1.shown, page.strip2.shown, false);
        if (m_footerImages)
            m_footerImages(jobId, page.footer, page.strip1, page.strip2, false);

        // The crop is taken off before the scale mode is applied, so scaling works on the visible
        // part: a 200 mm wide picture cropped by 10 and 20 is scaled from 170 mm.
        page.image.width -= page.cropLeft + page.cropRight;
        page.image.height -= page.cropTop + page.cropBottom;
        scene.UpdatePageFrame(page);
        ReadCropMarks(jobId, page.cropMarks, false);
        scene.ApplyScaleMode(page, scaleMode, scaleA, scaleB);

        // Snapping comes before the start values are recorded, so both hold the same cleaned
        // position.
        page.x = SnapNearZero(page.x);
        page.y = SnapNearZero(page.y);
        page.startX = page.x;
        page.startY = page.y;
        page.startWidth = page.width;
        page.startHeight = page.height;
        ReadColorAdjustment(jobId, page);
        page.selected = 1;
        // Scaling, snapping and the crop marks have changed the page since the last update, so its
        // frame is worked out again.
        scene.UpdatePageFrame(page);
        if (rotationMode == 16)
            scene.ChooseMinimalMediaRotation(page);
    }
    // Sent before the other pages are added, so the receiver can count on the first page only.
    if (m_notify)
        m_notify(PreviewNotice::FirstPageLoaded);

    // Further pages share the first page's settings; their pictures are read when their sheet is shown.
    for (int n = 2; n <= pageCount; ++n) {
        int added = -1;
        const int sheet = n - 1;
        // Adds a bare page without pixels or size, only to obtain a slot; its contents are
        // replaced as a whole just below.
        if (scene.AddImagePage(sheet, added, 0, 0, alignment, 0, 0, nullptr, 10, 10, 3, jobId, n, pageCount, 0, 0) != 0)
            break;
        // The copy brings along the first page's number and picture. The number has to be
        // corrected and the picture dropped, or LoadSheetPreview would find a picture present and
        // leave page 1 showing on this sheet.
        LayoutPage copy = scene.Page(0, index);
        copy.pageNumber = n;
        ClearPageImage(copy);
        scene.Page(sheet, added) = std::move(copy);
    }
    scene.SetLoading(false);
    return result;
}

// Builds a collection from its children's parallel arrays, where entry i of each array describes
// the same placed page. Marks and footers come from the container, while size, colour and
// placement come from the child. Returns 0 also for a collection without children, which leaves a
// layout without pages.
int PreviewJobLoader::LoadNestedJob(int containerId)
{
    CLayoutScene& scene = m_scene;
    const bool stepRepeat = m_tickets.GetTicketBool(kJob, containerId, "StepRepeat/Active", false);
    const bool manual = m_tickets.GetTicketInt(kJob, containerId, "Nesting/LayoutSettings", 0) == 2;
    scene.SetLayoutKind(true, stepRepeat, manual);
    scene.SetLoading(true);
    scene.EnsureSheetSlots(0);

    // Starts from the scene's current marks and writes them back, so that fields ReadCropMarks
    // does not set keep their values. The sheet's footer and strips are handled the same way.
    CropMarkSettings sheetMarks = scene.SheetCropMarks();
    ReadCropMarks(containerId, sheetMarks, true);
    scene.SetSheetCropMarks(sheetMarks);
    FooterSettings sheetFooter = scene.SheetFooter();
    ControlStrip sheetStrip1 = scene.SheetStrip1(), sheetStrip2 = scene.SheetStrip2();
    ReadFooterSettings(containerId, sheetFooter, sheetStrip1.shown, sheetStrip2.shown, true);
    if (m_footerImages)
        m_footerImages(containerId, sheetFooter, sheetStrip1, sheetStrip2, true);
    scene.SetSheetFooter(sheetFooter, sheetStrip1, sheetStrip2);
    // Positions are kept relative to the sheet's crop-mark room only on printer media; the writer measures
    // them the same way (NestingSheetMarkMargin), so a saved layout reloads where it was.
    const float sheetMark = NestingSheetMarkMargin(scene.UsesPrinterMedia(), CropMarkMargin(scene.SheetCropMarks()));

    // Marks, footer and strips are the same for all pages of the collection, so they are read once
    // here and copied into each page below.
    LayoutPage pageTemplate;
    ReadCropMarks(containerId, pageTemplate.cropMarks, false);
    const float pageMark = CropMarkMargin(pageTemplate.cropMarks);
    ReadFooterSettings(containerId, pageTemplate.footer, pageTemplate.strip1.shown, pageTemplate.strip2.shown, false);
    if (m_footerImages)
        m_footerImages(containerId, pageTemplate.footer, pageTemplate.strip1, pageTemplate.strip2, false);

    scene.SetNestingGaps(static_cast<float>(m_tickets.GetTicketDouble(kJob, containerId, "Nesting/GapHorizontal", 5.0)),
        static_cast<float>(m_tickets.GetTicketDouble(kJob, containerId, "Nesting/GapVertical", 5.0)));

    wxArrayInt children;
    // Both the count and the read must succeed before the list is used.
    if (m_tickets.GetTicketArrayCount(kJob, containerId, "General/ChildIDs") <= 0
        || !m_tickets.GetTicketIntArray(kJob, containerId, "General/ChildIDs", children) || children.empty()) {
        scene.SetLoading(false);
        return 0;
    }

    // The entries of all children are counted before any page is placed, because the sheet limit
    // has to be known when the first sheet number is checked. Each child adds at most
    // kMaxLayoutSheets, so one bad count cannot run away with the sum.
    int entryCount = 0;
    for (const int child : children)
        entryCount
            += std::clamp(m_tickets.GetTicketArrayCount(kJob, child, "Input/Nesting/NestedPages"), 0, kMaxLayoutSheets);
    const int sheetLimit
        = NestingSheetLimit(std::max(m_tickets.GetTicketInt(kJob, containerId, "Input/PageCount", 0),
                                m_tickets.GetTicketInt(kJob, containerId, "Output/Preview/PageCount", 0)),
            entryCount);

    // The tables are indexed by stacking order and give the sheet and page found there; -1 marks
    // an order nobody uses.
    const size_t slots = static_cast<size_t>(kZOrderSlotsPerChild) * children.size();
    std::vector<int> zSheets(slots, -1), zPages(slots, -1);
    int zCount = 0;
    const bool withFooter = pageTemplate.footer.type != 0 || pageTemplate.strip1.shown || pageTemplate.strip2.shown;

    for (const int child : children) {
        const int entries = m_tickets.GetTicketArrayCount(kJob, child, "Input/Nesting/NestedPages");
        // Its entries still counted towards the sheet limit above, but none of them is placed.
        if (IsUnprocessedStatus(m_tickets.GetTicketInt(kJob, child, "Job/Display/Status", -1)))
            continue;
        int pageCount = m_tickets.GetTicketInt(kJob, child, "Output/Preview/PageCount", 1);
        if (pageCount < 1)
            pageCount = m_tickets.GetTicketInt(kJob, child, "Input/PageCount", 1);
        pageCount = std::max(pageCount, 1);
        const float width = static_cast<float>(m_tickets.GetTicketDouble(kJob, child, "Input/InputWidthMM", 100.0));
        const float height = static_cast<float>(m_tickets.GetTicketDouble(kJob, child, "Input/InputHeightMM", 100.0));
        // The footer height is stored per child. It is read only if the template has a footer or a
        // strip to show, else it is 0.
        const float footerHeight
            = withFooter ? static_cast<float>(m_tickets.GetTicketDouble(kJob, child, "Footer/Rect/HeightMM", 0)) : 0.0f;
        const bool grey = m_tickets.GetTicketBool(kJob, child, "CMM/UseGrayVariation", false);
        const bool keep = m_tickets.GetTicketBool(kJob, child, "Edit/ScaleKeepingProportion", true);
        const int alignment = m_tickets.GetTicketInt(kJob, child, "Edit/Alignment", 0);
        const wxString pattern = m_tickets.GetTicketString(kJob, child, "Output/Preview/Filename", wxString());

        for (int i = 0; i < entries; ++i) {
            // Sheets are numbered from 1 in the ticket. An entry with 0, a negative number or no
            // number is not on a sheet and is skipped.
            const int sheetNumber = m_tickets.GetTicketIntAt(kJob, child, i, "Input/Nesting/Page", 0);
            if (sheetNumber <= 0)
                continue;
            if (sheetNumber > sheetLimit)
                m_tickets.LogError(wxString::Format(
                    "PreviewJobLoader: entry %d of job %d names sheet %d of a collection of at most %d sheets; it is "
                    "shown on the last sheet",
                    i, child, sheetNumber, sheetLimit));
            // With a limit of 4, an entry naming sheet 9 lands on index 3. This keeps a damaged
            // number from creating a long run of empty sheets.
            const int sheet = std::min(sheetNumber, sheetLimit) - 1;
            const auto readInt = [&](const char* key, int index, int fallback) {
                return m_tickets.GetTicketIntAt(kJob, child, index, key, fallback);
            };
            const auto readDouble = [&](const char* key, int index, double fallback) {
                return m_tickets.GetTicketDoubleAt(kJob, child, index, key, fallback);
            };
            const int pageNumber = readInt("Input/Nesting/NestedPages", i, 1);
            const int copyNumber = readInt("Input/Nesting/CopyCounter", i, 0);
            const int scaleMode = readInt("Edit/ScaleMode", i, 0);
            // Scaling and positions hold two values per entry, x before y: entry 3 reads elements
            // 6 and 7.
            const float scaleX = ScaleValueOrOne(readDouble("Input/Nesting/Scaling", 2 * i, 1.0));
            const float scaleY = ScaleValueOrOne(readDouble("Input/Nesting/Scaling", 2 * i + 1, 1.0));
            const float cropTop = static_cast<float>(readDouble("Input/Nesting/Crop/TopMM", i, 0));
            const float cropBottom = static_cast<float>(readDouble("Input/Nesting/Crop/BottomMM", i, 0));
            const float cropLeft = static_cast<float>(readDouble("Input/Nesting/Crop/LeftMM", i, 0));
            const float cropRight = static_cast<float>(readDouble("Input/Nesting/Crop/RightMM", i, 0));
            const double storedX = readDouble("Input/Nesting/PositionsMM", 2 * i, 0);
            const double storedY = readDouble("Input/Nesting/PositionsMM", 2 * i + 1, 0);
            const int rotation = readInt("Input/Nesting/Rotations", i, 0);
            const int mirror = readInt("Input/Nesting/Mirrors", i, 0);
            const bool invert = m_tickets.GetTicketBoolAt(kJob, child, i, "Input/Nesting/Inverts", false);
            const bool locked = m_tickets.GetTicketBoolAt(kJob, child, i, "Input/Nesting/PageLocked", false);
            const int zOrder = readInt("Input/Nesting/ZOrder", i, -1);

            // Needs the same margins and mark room as the writer used. A stored 10 with margin 5,
            // page marks 3 and sheet marks 0 gives 10 - 3 + 5 = 12.
            const float x = NestingFramePosition(storedX, scene.MarginLeft(), pageMark, sheetMark);
            const float y = NestingFramePosition(storedY, scene.MarginTop(), pageMark, sheetMark);
            const wxString path = PreviewImagePath(m_previewFolder, pattern, pageNumber);
            int index = -1;
            // An unreadable picture still gives a page. Only a picture that is too small, or a
            // page the scene refuses, ends up here, and the other entries go on.
            if (AddPageFromFile(path, sheet, index, child, pageNumber, pageCount, copyNumber, x, y, alignment) != 0)
                continue;
            scene.SetPageSize(sheet, index, width, height);
            // Recorded only after the page was added, since its index is not known before. Entries
            // without an order, or with one beyond the table, are left out of the reordering.
            if (zOrder >= 0 && static_cast<size_t>(zOrder) < slots) {
                zSheets[static_cast<size_t>(zOrder)] = sheet;
                zPages[static_cast<size_t>(zOrder)] = index;
                ++zCount;
            }
            LayoutPage& page = scene.Page(sheet, index);
            page.cropTop = cropTop;
            page.cropBottom = cropBottom;
            page.cropLeft = cropLeft;
            page.cropRight = cropRight;
            page.scaleMode = scaleMode;
            // Crops are stored in unscaled millimetres, so they are subtracted first and then
            // scaled along with the picture. A 200 mm width with crops of 10 and 10 at factor 0.5
            // gives 90 mm, with crops of 5 each. Swapping the steps would take off too much or too
            // little.
            page.image.width -= cropLeft + cropRight;
            page.image.height -= cropTop + cropBottom;
            page.image.width *= scaleX;
            page.cropLeft *= scaleX;
            page.cropRight *= scaleX;
            page.image.height *= scaleY;
            page.cropTop *= scaleY;
            page.cropBottom *= scaleY;
            page.keepProportion = keep ? 1 : 0;
            scene.SetRotationAngle(page, static_cast<float>(rotation));
            page.mirrorH = (mirror & 1) ? 1 : 0;
            page.mirrorV = (mirror & 2) ? 1 : 0;
            page.invert = invert ? 1 : 0;
            page.locked = locked ? 1 : 0;

            page.cropMarks = pageTemplate.cropMarks;
            page.footer = pageTemplate.footer;
            // Must follow the copy of the template's footer, which would overwrite it with the
            // template's own height.
            page.footer.fixedHeight = footerHeight;
            page.strip1 = pageTemplate.strip1;
            page.strip2 = pageTemplate.strip2;
            page.footer.logoGrey = page.strip1.grey = page.strip2.grey = grey ? 1 : 0;
            ReadColorAdjustment(child, page);
            // Comes after size, crop, rotation, marks and footer are set, so the frame is worked
            // out from the final values.
            scene.UpdatePageFrame(page);
            // In step and repeat layouts the first entry of a child stands for its copies: it
            // alone can be selected, and it is locked. This replaces the lock read from the
            // ticket.
            if (stepRepeat) {
                page.selectable = i == 0 ? 1 : 0;
                page.locked = i == 0 ? 1 : 0;
            }
        }
    }
    // Done once after all children, because the orders run across jobs and the tables are complete
    // only now.
    if (zCount > 0)
        scene.ReorderPages(zSheets, zPages, zCount);
    scene.SetLoading(false);
    return 0;
}

// Returns 0 with the new page's position in `index`, -2 for a picture that is too small, or the
// scene's own result. A missing or unreadable file adds a page without size or picture, so the
// layout is complete while the server is still rendering.
int PreviewJobLoader::AddPageFromFile(const wxString& path, int sheet, int& index, int jobId, int pageNumber,
    int jobPageCount, int copyNumber, float x, float y, int alignment)
{
    // Only the header is read here: the page's size comes from it, and its pixels are decoded when the page
    // is drawn, at the size it is drawn.
    int pixelWidth = 0, pixelHeight = 0;
    if (!ReadPreviewPictureSize(path, pixelWidth, pixelHeight))
        return m_scene.AddImagePage(
            sheet, index, x, y, alignment, 0, 0, nullptr, 10, 10, 3, jobId, pageNumber, jobPageCount, copyNumber, 0);
    // A picture too small for a texture adds no page, as its texture's failure did when it was decoded here.
    if (pixelWidth < 4 || pixelHeight < 5)
        return -2;
    // Takes the preview as 72 pixels per inch: 720 pixels make 10 inches, or 254 mm. Both loaders
    // then pass the real size from the ticket to SetPageSize.
    const float width = static_cast<float>(pixelWidth) / 72.0f * 25.4f;
    const float height = static_cast<float>(pixelHeight) / 72.0f * 25.4f;
    const int result = m_scene.AddImagePage(sheet, index, x, y, alignment, width, height, nullptr, pixelWidth,
        pixelHeight, 3, jobId, pageNumber, jobPageCount, copyNumber, 0);
    // `index` names a page only if adding it succeeded, so the file is attached after this check.
    if (result == 0)
        m_scene.SetPictureFile(m_scene.Page(sheet, index).image, std::string(path.fn_str()), pixelWidth, pixelHeight);
    return result;
}

// Attaches a picture file to an existing page. Returns 0 in every case: with an invalid page or a
// file that cannot be read, the page simply keeps the picture it had.
int PreviewJobLoader::LoadPageImage(int sheet, int index, const wxString& path)
{
    int pixelWidth = 0, pixelHeight = 0;
    if (!m_scene.IsValidPage(sheet, index) || !ReadPreviewPictureSize(path, pixelWidth, pixelHeight))
        return 0;
    // The texture (with the page's colour adjustment and invert) is made from the file when the page is drawn.
    m_scene.SetPictureFile(m_scene.Page(sheet, index).image, std::string(path.fn_str()), pixelWidth, pixelHeight);
    return 0;
}

// Supplies the picture that LoadSingleJob left out for a sheet after the first. Returns -1 for a
// nested layout, a sheet out of range or one without pages. A page that already has its picture is
// left alone, so repeated calls for a sheet do not read the file again.
int PreviewJobLoader::LoadSheetPreview(int sheet)
{
    if (!m_scene.IsSingleJobLayout() || sheet < 0 || sheet >= m_scene.SheetCount()
        || m_scene.Sheet(sheet).pageCount < 1)
        return -1;
    // Page 0 is enough, because in a single-job layout each sheet carries one page.
    const LayoutPage& page = m_scene.Page(sheet, 0);
    if (page.image.HasPicture())
        return 0;
    const wxString pattern = m_tickets.GetTicketString(kJob, page.jobId, "Output/Preview/Filename", wxString());
    const wxString path = PreviewImagePath(m_previewFolder, pattern, page.pageNumber);
    if (path.empty())
        return 0;
    return LoadPageImage(sheet, 0, path);
}

// Walks all sheets and refreshes the pages of one job, leaving position and other settings as they
// are. Without a folder or file pattern it returns before touching any page, so the current
// pictures stay.
int PreviewJobLoader::ReloadJobPreview(int jobId)
{
    const wxString pattern = m_tickets.GetTicketString(kJob, jobId, "Output/Preview/Filename", wxString());
    if (m_previewFolder.empty() || pattern.empty())
        return 0;
    int result = 0;
    const bool nesting = m_scene.IsNestingLayout();
    const bool stepRepeat = m_scene.IsStepRepeatLayout();
    for (int s = 0; s < m_scene.SheetCount(); ++s) {
        for (int i = 0; i < m_scene.Sheet(s).pageCount; ++i) {
            LayoutPage& page = m_scene.Page(s, i);
            if (page.jobId != jobId || (nesting && page.pageNumber >= 101))
                continue;
            // In step and repeat layouts only the very first page reads the file. The loops reach
            // it before any other page, so the copies made below already get its new picture.
            if (!stepRepeat || (s == 0 && i == 0)) {
                result = LoadPageImage(s, i, PreviewImagePath(m_previewFolder, pattern, page.pageNumber));
                continue;
            }
            // Repeats of page 1 take over the whole image record of the first page instead of
            // reading the same header again. Pages with another number lose their picture, as the
            // first page's would be the wrong one.
            if (page.pageNumber == 1 && m_scene.IsValidPage(0, 0))
                page.image = m_scene.Page(0, 0).image;
            else
                ClearPageImage(page);
        }
    }
    return result;
}
