/*
 * Fills a read-only page about one job: file, size, resolution, photo data, messages, contained
 * files and a world map with a marker. AttachPage labels the page and builds the map once the page
 * is known. LoadFromTicket then turns ticket values into display-ready members, and
 * MembersToControls shows them, so it relies on a load having run before. The map link found while
 * the photo data is read decides whether the map appears at all. OnUnitChanged and
 * RefreshMessagesFor renew the size or the messages without a full load.
 */
#include "properties/clPropertyInfo.h"

#include "Platform/Palindo/FileType.h"
#include "Platform/Palindo/JobStatus.h"
#include "controls/BuiltinImages.h"
#include "controls/clStaticTextOptionalURL.h"
#include "core/AlphaBitmap.h"
#include "core/ComGUIManager.h"
#include "core/FrameTopics.h"
#include "core/TimeHelpers.h"
#include "core/Units.h"
#include "core/clTranslator.h"
#include "properties/JobInfoText.h"

#include <wx/dcclient.h>
#include <wx/hyperlink.h>
// after the toolkit's link, which it completes
#include <wx/generic/hyperlink.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
// The area the place label has to stay on, in pixels, and the limit for wrapping: a place text
// wider than 360 is broken into lines of at most 230, while one of exactly 360 stays on a single
// line.
constexpr int kMapWidth = 360;
constexpr int kMapHeight = 147;
constexpr int kWrappedLabelWidth = 230;

// Image index for a file type. Type 13 gives image 14 and type 14 gives 13, so the order of the
// two numbers in a row matters. A type without a row, such as 12 or the -1 of a ticket that has no
// file type, gets image 6.
int FileTypeImage(int fileType)
{
    static const struct {
        int type;
        int image;
    } kImages[] = { { 1, 8 }, { 2, 15 }, { 3, 4 }, { 4, 11 }, { 5, 1 }, { 6, 5 }, { 7, 12 }, { 8, 17 }, { 9, 10 },
        { 10, 3 }, { 11, 0 }, { 13, 14 }, { 14, 13 }, { 18, 18 }, { 19, 20 }, { 20, 19 } };
    for (const auto& entry : kImages)
        if (entry.type == fileType)
            return entry.image;
    return 6;
}

// -1 when the photometric code has no image.
int ColorSpaceImage(int photometric)
{
    // Several codes share an image, and codes such as 4 and 7 have none. The caller must test for
    // -1 before it asks for a bitmap.
    switch (photometric) {
    case 0:
    case 1:
        return 1;
    case 2:
    case 3:
        return 2;
    case 5:
        return 3;
    case 6:
    case 8:
        return 4;
    case 9:
    case 10:
        return 5;
    default:
        return -1;
    }
}

int LanguageOf(FrameEnvironment* environment)
{
    // The frame's topics may be null, so a fixed language code stands in when there is no
    // environment to ask.
    return environment ? environment->GetLanguage() : 1033;
}

// Breaks the text at blanks into lines of at most width pixels (a word longer than that keeps its line).
wxString WrapText(wxWindow* window, const wxString& text, int width)
{
    wxClientDC dc(window);
    dc.SetFont(window->GetFont());
    wxString result;
    wxString line;
    // The '\0' turns off wxSplit's escape character, which is a backslash by default, so a
    // backslash in the text is kept as an ordinary character.
    for (const wxString& word : wxSplit(text, ' ', '\0')) {
        const wxString candidate = line.empty() ? word : line + " " + word;
        // The test for an empty line lets a word that is too wide by itself start a line without
        // an empty line before it.
        if (!line.empty() && dc.GetTextExtent(candidate).GetWidth() > width) {
            result += line + "\n";
            line = word;
        } else
            line = candidate;
    }
    return result + line;
}

wxString LastComponent(const wxString& path)
{
    // AfterLast returns the whole string when the character is absent, so both separators can be
    // handled in a row: "C:\in/a.tif" becomes "in/a.tif" and then "a.tif", and a bare name passes
    // unchanged. A path that ends in a separator gives an empty string.
    return path.AfterLast('\\').AfterLast('/');
}

} // namespace

clStaticBitmapWorldMap::clStaticBitmapWorldMap(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
    const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxStaticBitmap(parent, id, bitmap, pos, size, style, name)
{
}

clPropertyInfo::clPropertyInfo(CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(PageMode::Job, logger, frame)
{
}

clPropertyInfo::~clPropertyInfo() = default;

wxString clPropertyInfo::GetMapService()
{
    return "https://maps.google.com/maps";
}

void clPropertyInfo::AttachPage(wxWindow* page)
{
    // The base comes first because BuildWorldMap searches m_pPage, not the page argument.
    clPropertyBase::AttachPage(page);
    if (!page)
        return;
    SetLabels(page,
        {
            { kInfoFileCaption, Translate("File Info") },
            { kInfoOriginalCaption, Translate("Original") },
            { kInfoMessagesCaption, Translate("Information and Warnings") },
            { kInfoErrorCaption, Translate("Error") },
            { kInfoFilesCaption, Translate("Contains the following files") },
            { kInfoGpsCaption, Translate("GPS") },
        });
    // This picture is the same for every job, so it is set once here; MembersToControls later only
    // shows or hides it.
    m_pOriginalBitmap = std::make_unique<wxBitmap>(FileInfoExtraBitmaps(6));
    SetBitmap(page, kInfoSpotColorBitmap, *m_pOriginalBitmap);
    BuildWorldMap();
}

// Puts the map panel into the sizer that holds the GPS caption. Without that caption or its sizer
// no map is built, and PlaceMapMarker checks the pointers for that reason. The page owns the panel
// and the panel owns the map, markers and label, so the members are plain pointers that must not
// be deleted. Each successful call adds another panel, so call it once per page.
void clPropertyInfo::BuildWorldMap()
{
    wxWindow* caption = m_pPage->FindWindow(kInfoGpsCaption);
    wxSizer* section = caption ? caption->GetContainingSizer() : nullptr;
    if (!section)
        return;
    auto* panel = new wxPanel(m_pPage, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const wxBitmap map = CreateBitmapWithAlphaMask(WorldMapBitmaps(0), WorldMapBitmaps(1));
    m_pWorldMap = new clStaticBitmapWorldMap(panel, wxID_ANY, map, wxPoint(0, 0));
    // Only the map goes into the sizer. The markers and the label are placed by hand in
    // PlaceMapMarker, and a layout of the panel would move them if they were sizer items.
    sizer->Add(m_pWorldMap, 0, wxEXPAND, 0);
    panel->SetSizer(sizer);
    sizer->Fit(panel);
    m_pMarkerHorizontal = new wxStaticBitmap(panel, wxID_ANY, InfoPageBitmaps(14), wxPoint(10, 15));
    m_pMarkerVertical = new wxStaticBitmap(panel, wxID_ANY, InfoPageBitmaps(15), wxPoint(15, 10));
    // The label lies above the map as its sibling: a static bitmap draws no child windows under GTK. The map
    // sits at the panel's origin, so map and panel coordinates are the same. The toolkit's own drawn link is used
    // (not GTK's link button, whose theme draws its text in another font than it reports): the size it reports
    // is the size it draws, so a label placed by it ends on the map.
    m_pPlaceLabel = new wxGenericHyperlinkCtrl(
        panel, kInfoPlaceLabel, " ", " ", wxDefaultPosition, wxDefaultSize, wxHL_ALIGN_LEFT, "staticText");
    // The link control asserts on creation that its label and address are not both empty, so it is
    // created with blanks and emptied afterwards.
    m_pPlaceLabel->SetLabel(wxString());
    m_pWorldMap->m_pPlaceLabel = m_pPlaceLabel;
    section->Add(panel, 0, wxLEFT, 5);
    m_pMapPanel = panel;
}

// Reads everything the page shows into the members and touches no control. The helpers called from
// here mostly use m_pTicketAccess unchecked, so the null test has to stay ahead of them. Returns
// -1 without ticket access, leaving the members as they were, else 0.
int clPropertyInfo::LoadFromTicket()
{
    ComGUIManager* access = m_pTicketAccess;
    if (!access)
        return -1;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    m_nFileType = access->GetTicketInt(kind, id, "Input/FileType", -1);
    m_sTitle = LastComponent(access->GetTicketString(kind, id, "Input/Title", ""));

    m_sFileName = access->GetTicketString(kind, id, "Input/Filename", "");
    if (m_sFileName.Contains("$(REMOTE_IN)")) {
        // The false replaces the first placeholder only. With the folder "/in",
        // "$(REMOTE_IN)\a\b.tif" becomes "/in\a\b.tif", and the next step turns it into
        // "/in/a/b.tif". A name with the other placeholder keeps its backslashes.
        m_sFileName.Replace(
            "$(REMOTE_IN)", access->GetTicketString(kTicketKindSystem, 0, "System/Folders/RemoteIn", ""), false);
        m_sFileName.Replace("\\", "/");
    } else if (m_sFileName.Contains("$(JOB)"))
        m_sFileName.Replace("$(JOB)", access->GetTicketString(kTicketKindSystem, 0, "System/Folders/Job", ""), false);
    m_sTitle.Replace("Nesting", Translate("Collection"));
    m_sFileName.Replace("Nesting", Translate("Collection"));

    m_sCreator = access->GetTicketString(kind, id, "Input/Creator", "");
    m_sCreationDate = GetCreationDateText();
    // Besides the text, this call sets the map link, the place text and the coordinates, which
    // PlaceMapMarker uses later.
    m_sPhotoInfo = BuildPhotoInfo();
    m_nPhotometric = access->GetTicketInt(kind, id, "Input/Photometric", -1);
    m_nHasSpotColors = access->GetTicketInt(kind, id, "Input/HasSpotColors", -1);

    clUnits& units = clUnits::GetInstance();
    // Width and height are kept in the user's current unit, not in millimetres, which is why
    // OnUnitChanged has to convert them.
    m_dWidth = units.ConvertToCurrent(access->GetTicketDouble(kind, id, "Input/InputWidthMM", 0), kUnitMillimetre);
    m_dHeight = units.ConvertToCurrent(access->GetTicketDouble(kind, id, "Input/InputHeightMM", 0), kUnitMillimetre);
    m_sSizeText.clear();
    if (id >= 0)
        UpdateSizeText();

    m_sResolutionText.clear();
    m_sSeparationText.clear();
    // For a collection both texts stay empty, so its labels are cleared instead of keeping those
    // of the job shown before.
    if (m_nFileType != kFileTypeCollection) {
        m_sResolutionText = GetResolutionText();
        m_sSeparationText = GetSeparationText();
    }
    m_sInfoMessages = BuildInfoMessages();
    m_sErrorMessages = BuildErrorMessages();

    m_aContainedFiles.clear();
    wxArrayString files;
    access->GetTicketStringArray(kind, id, "Input/Subfile/FileName", files);
    for (const wxString& file : files)
        m_aContainedFiles.Add(LastComponent(file));
    // The list gets a notice when there are no subfiles, so its count is at least 1 and does not
    // tell whether subfiles exist.
    if (m_aContainedFiles.empty())
        m_aContainedFiles.Add(Translate("This job contains no subfiles"));
    return 0;
}

void clPropertyInfo::UpdateSizeText()
{
    m_sSizeText.clear();
    // A size counts as known only when both sides are above zero; otherwise the text stays empty.
    if (m_dWidth > 0 && m_dHeight > 0) {
        const clUnits& units = clUnits::GetInstance();
        m_sSizeText = units.FormatValue(m_dWidth) + " x " + units.FormatValue(m_dHeight) + " " + units.GetUnitName();
    }
}

wxString clPropertyInfo::GetCreationDateText()
{
    const wxString stamp = m_pTicketAccess->GetTicketString(m_nTicketKind, m_nTicketId, "Input/FileDateAndTime", "");
    if (!stamp.empty()) {
        // The job list's date rule: the locale's short date and time, no time zone.
        return FormatTimeASNLocal(stamp);
    }
    // Only when the combined stamp is empty are the separate date and time used, joined just as
    // the ticket holds them.
    const wxString date = m_pTicketAccess->GetTicketString(m_nTicketKind, m_nTicketId, "Input/CreationDate", "");
    const wxString time = m_pTicketAccess->GetTicketString(m_nTicketKind, m_nTicketId, "Input/CreationTime", "");
    if (date.empty() && time.empty())
        return wxString();
    return date + " " + time;
}

wxString clPropertyInfo::GetResolutionText()
{
    const double x = m_pTicketAccess->GetTicketDouble(m_nTicketKind, m_nTicketId, "Input/InputResolutionX", 0);
    const double y = m_pTicketAccess->GetTicketDouble(m_nTicketKind, m_nTicketId, "Input/InputResolutionY", 0);
    // One missing or non-positive value drops the whole text. With 300 and 600 the format gives
    // "300.0 x 600.0 ", whose last blank separates the number from the unit.
    if (x <= 0 || y <= 0)
        return wxString();
    return WithDecimalSeparator(wxString::Format("%0.1f x %0.1f ", x, y)) + Translate("dpi");
}

wxString clPropertyInfo::GetSeparationText()
{
    switch (m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nTicketId, "Input/SeparationMode", -1)) {
    case 0:
        return Translate("Composite");
    case 1:
        return Translate("Separated");
    case 2:
        return Translate("Composite (In-RIP separated)");
    default:
        return wxString();
    }
}

// Returns the photo description and, as a side effect, sets the position members. These are
// cleared before anything can return early, so a photo's position cannot remain when the next job
// has none.
wxString clPropertyInfo::BuildPhotoInfo()
{
    m_sMapLink.clear();
    m_sPlaceText.clear();
    m_sLatitudeRef.clear();
    m_sLongitudeRef.clear();
    for (int i = 0; i < 3; ++i)
        m_dLatitude[i] = m_dLongitude[i] = 0;
    if (m_nTicketId < 0)
        return wxString();

    ComGUIManager& a = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    JobInfoText::PhotoValues v;
    v.model = a.GetTicketString(kind, id, "Input/Exif/CameraModel", "").Strip(wxString::both);
    v.software = a.GetTicketString(kind, id, "Input/Exif/SoftwareUsed", "").Strip(wxString::both);
    v.width = a.GetTicketInt(kind, id, "Input/Exif/Width", 0);
    v.height = a.GetTicketInt(kind, id, "Input/Exif/Height", 0);
    // With no camera model, no software and no width the file does not count as a photo. The GPS
    // values are then not read either, so the map link stays empty and the map stays hidden.
    if (v.model.empty() && v.software.empty() && v.width <= 0)
        return wxString();
    v.make = a.GetTicketString(kind, id, "Input/Exif/CameraMake", "").Strip(wxString::both);
    v.dateTime = a.GetTicketString(kind, id, "Input/Exif/DateTime", "");
    v.copyright = a.GetTicketString(kind, id, "Input/Exif/Copyright", "").Strip(wxString::both);
    // From here on the numeric defaults lie outside the usual values, so that a missing entry can
    // be told from a real one.
    v.exposureTime = a.GetTicketDouble(kind, id, "Input/Exif/ExposureTime", -1.0);
    v.aperture = a.GetTicketDouble(kind, id, "Input/Exif/ApertureFNumber", -1.0);
    v.focalLength = a.GetTicketDouble(kind, id, "Input/Exif/FocalLength", -1.0);
    v.iso = a.GetTicketInt(kind, id, "Input/Exif/ISOequivalent", -1);
    v.flash = a.GetTicketInt(kind, id, "Input/Exif/FlashUsed", -1);
    v.whiteBalance = a.GetTicketInt(kind, id, "Input/Exif/WhiteBalance", -1);
    v.exposureProgram = a.GetTicketInt(kind, id, "Input/Exif/ExposureProgram", -1);
    // The default is -100 because -1 is an ordinary exposure bias and could not mark a missing
    // one.
    v.exposureBias = a.GetTicketDouble(kind, id, "Input/Exif/ExposureBias", -100.0);
    v.shutterSpeed = a.GetTicketDouble(kind, id, "Input/Exif/ShutterSpeed", -1.0);
    v.comments = a.GetTicketString(kind, id, "Input/Exif/Comments", "").Strip(wxString::both);
    v.latitudeRef = a.GetTicketString(kind, id, "Input/Exif/GPS/LatitudeRef", "");
    v.longitudeRef = a.GetTicketString(kind, id, "Input/Exif/GPS/LongitudeRef", "");
    for (int i = 0; i < 3; ++i) {
        v.latitude[i] = a.GetTicketDoubleAt(kind, id, i, "Input/Exif/GPS/Latitude", 0);
        v.longitude[i] = a.GetTicketDoubleAt(kind, id, i, "Input/Exif/GPS/Longitude", 0);
    }
    v.placeName = a.GetTicketString(kind, id, "Input/Exif/GPS/Location/Name", "");
    v.placeRegion = a.GetTicketString(kind, id, "Input/Exif/GPS/Location/Region", "");
    v.placeCountry = a.GetTicketString(kind, id, "Input/Exif/GPS/Location/Country", "");
    v.placeDistance = a.GetTicketDouble(kind, id, "Input/Exif/GPS/Location/Distance/Km", 0);
    v.placeDirection = a.GetTicketString(kind, id, "Input/Exif/GPS/Location/Distance/Direction", "");

    const JobInfoText::PhotoInfo info
        = JobInfoText::BuildPhotoInfo(v, GetMapService(), LanguageOf(m_frame.environment));
    // The members take the position as the helper returns it, not the raw ticket values, so that
    // link, place text and coordinates come from the same result.
    m_sMapLink = info.mapLink;
    m_sPlaceText = info.placeText;
    m_sLatitudeRef = info.latitudeRef;
    m_sLongitudeRef = info.longitudeRef;
    for (int i = 0; i < 3; ++i) {
        m_dLatitude[i] = info.latitude[i];
        m_dLongitude[i] = info.longitude[i];
    }
    return info.text;
}

wxString clPropertyInfo::BuildInfoMessages()
{
    wxArrayString messages;
    if (m_pTicketAccess)
        m_pTicketAccess->GetTicketStringArray(m_nTicketKind, m_nTicketId, "Process/InfoMessage", messages);
    return JobInfoText::BuildInfoMessages(messages);
}

wxString clPropertyInfo::BuildErrorMessages()
{
    if (!m_pTicketAccess)
        return wxString();
    // The errors may belong to another ticket that this job names. If job 12 names ticket 40, the
    // messages of 40 are read; if it names none, the -1 leads back to 12.
    int source = m_pTicketAccess->GetTicketInt(kTicketKindJob, m_nTicketId, "Job/Identification/PalindoTiffID", -1);
    if (source < 0)
        source = m_nTicketId;
    wxArrayString messages;
    m_pTicketAccess->GetTicketStringArray(m_nTicketKind, source, "Process/ErrorMessage", messages);
    // The print errors are read only when there are no processing errors, so the two kinds are
    // never mixed.
    if (messages.empty())
        m_pTicketAccess->GetTicketStringArray(m_nTicketKind, source, "Print/ErrorMessage", messages);
    return JobInfoText::BuildErrorMessages(messages);
}

int clPropertyInfo::PageWidth() const
{
    return m_pPage ? m_pPage->GetClientSize().GetWidth() : 0;
}

// Collapses white space and drops characters from the end until the text fits the estimated room
// of the given lines. It inserts no line breaks; wrapping is up to the caller. cut may be null and
// reports dropped characters only, not collapsed blanks. A page without width gives an empty text.
wxString clPropertyInfo::FitTextToLines(const wxString& text, int lines, bool* cut) const
{
    if (cut)
        *cut = false;
    const int width = PageWidth();
    if (width <= 0)
        return wxString();
    wxString fitted = JobInfoText::CollapseWhiteSpace(text);
    // At 95 pixels or less there is no room to measure against, so the text is returned whole and
    // not reported as cut.
    if (width - 95 <= 0)
        return fitted;
    // The lines are treated as one long line. On a page 495 pixels wide, 4 lines give 4 * 400 =
    // 1600, less 20 for each line after the first, so 1540. The three dots are added after
    // measuring and are not part of this limit.
    int limit = lines * (width - 95);
    if (lines > 1)
        limit -= 20 * (lines - 1);
    wxClientDC dc(m_pPage);
    dc.SetFont(m_pPage->GetFont());
    bool shortened = false;
    while (!fitted.empty() && dc.GetTextExtent(fitted).GetWidth() > limit) {
        fitted.RemoveLast();
        shortened = true;
    }
    if (shortened)
        fitted += "...";
    if (cut)
        *cut = shortened;
    return fitted;
}

// Shows the loaded members. The texts are cut for the width the page has at this moment, so a page
// that changes its width needs another call to have them fitted again.
void clPropertyInfo::MembersToControls()
{
    wxWindow* page = m_pPage;
    if (!page)
        return;
    SetBitmap(page, kInfoFileTypeBitmap, FileInfoBitmaps(FileTypeImage(m_nFileType)));
    SetLabel(page, kInfoTitle, FitTextToLines(m_sTitle, 1));
    bool nameCut = false;
    SetLabel(page, kInfoFileName, FitTextToLines(m_sFileName, 1, &nameCut));
    SetLabel(page, kInfoCreationDate,
        m_sCreationDate.empty() ? wxString() : Translate("Created on") + " " + m_sCreationDate);
    wxString creator = m_sCreator.empty() ? wxString() : Translate("Created by") + " " + m_sCreator;
    creator.Replace("QEL Vandelheim Palindo", "QEL Palindo");
    // The creator has priority; the photo description appears only when the ticket names no
    // creator.
    const wxString creatorText = creator.empty() ? m_sPhotoInfo : creator;
    bool creatorCut = false;
    SetLabel(page, kInfoCreator, FitTextToLines(creatorText, 4, &creatorCut));
    WrapToParent(page, kInfoCreator, 80);

    // A file name from the ticket is linked only as a plain absolute path.
    SetUrl(page, kInfoFileName, JobInfoText::IsSafeLinkPath(m_sFileName) ? m_sFileName : wxString());
    // An empty link is passed on as well, so that the map address of the job shown before does not
    // remain.
    SetUrl(page, kInfoCreator, m_sMapLink);
    // The full text goes into the tool tip only when the label had to be cut; otherwise an empty
    // text replaces the tip of the previous job.
    SetToolTip(page, kInfoFileName, nameCut ? m_sFileName : wxString(), 0);
    SetToolTip(page, kInfoCreator, creatorCut ? creatorText : wxString(),
        creatorCut ? (PageWidth() < 30 ? 390 : PageWidth()) : 0);

    const int colorSpace = ColorSpaceImage(m_nPhotometric);
    if (colorSpace >= 0)
        SetBitmap(page, kInfoColorSpaceBitmap, FileInfoExtraBitmaps(colorSpace));
    // Without an image the control is hidden, since it still holds the bitmap of an earlier job.
    Show(page, kInfoColorSpaceBitmap, colorSpace >= 0);
    Show(page, kInfoSpotColorBitmap, m_nHasSpotColors > 0);
    SetLabel(page, kInfoSize, m_sSizeText);
    SetLabel(page, kInfoResolution, m_sResolutionText);
    SetLabel(page, kInfoSeparation, m_sSeparationText);
    SetInfoMessage(m_sInfoMessages);
    SetErrorMessage(m_sErrorMessages);
    FillContainedFiles();
    PlaceMapMarker();
    // The layout comes last because the new texts and the shown or hidden controls change the
    // space the page needs. The markers are positioned relative to their panel, so they move along
    // with it.
    page->Layout();
}

void clPropertyInfo::SetInfoMessage(const wxString& text)
{
    SetLabel(m_pPage, kInfoMessages, text);
    // Wrapping follows the label, because it has to work on the new text. SetErrorMessage keeps
    // the same order.
    Wrap(m_pPage, kInfoMessages, PageWidth() - 20);
}

void clPropertyInfo::SetErrorMessage(const wxString& text)
{
    SetLabel(m_pPage, kInfoErrors, text);
    Wrap(m_pPage, kInfoErrors, PageWidth() - 20);
}

void clPropertyInfo::FillContainedFiles()
{
    auto* list = FindControl<wxListBox>(m_pPage, kInfoFiles);
    if (!list)
        return;
    // Append adds to what is there, so the files of the previous job have to go first.
    list->Clear();
    list->Append(m_aContainedFiles);
}

// Shows or hides the whole GPS section, then moves the marker and the place label to the photo's
// position. Everything below the visibility step needs a position, so it is left out when there is
// no map link.
void clPropertyInfo::PlaceMapMarker()
{
    if (!m_pWorldMap || !m_pMarkerHorizontal || !m_pMarkerVertical)
        return;
    const bool hasPosition = !m_sMapLink.empty();
    Show(m_pPage, kInfoGpsCaption, hasPosition);
    Show(m_pPage, kInfoGpsLine, hasPosition);
    for (wxWindow* window : { static_cast<wxWindow*>(m_pWorldMap), static_cast<wxWindow*>(m_pMarkerHorizontal),
             static_cast<wxWindow*>(m_pMarkerVertical), static_cast<wxWindow*>(m_pPlaceLabel), m_pMapPanel })
        if (window)
            window->Show(hasPosition);
    if (!hasPosition)
        return;

    // Only the position fields are filled, from the members set at load time; the rest of the
    // structure plays no part in this call.
    JobInfoText::PhotoInfo position;
    position.latitudeRef = m_sLatitudeRef;
    position.longitudeRef = m_sLongitudeRef;
    for (int i = 0; i < 3; ++i) {
        position.latitude[i] = m_dLatitude[i];
        position.longitude[i] = m_dLongitude[i];
    }
    const wxPoint cross = JobInfoText::MapPosition(position);
    // cross is the top left corner of the marker, and each bar is shifted by 5 pixels so that the
    // two meet in its middle. A cross at (10, 10) puts the bars at (10, 15) and (15, 10), the
    // places they were created at.
    m_pMarkerHorizontal->Move(cross.x, cross.y + 5);
    m_pMarkerVertical->Move(cross.x + 5, cross.y);
    // The markers lie above the map.
    m_pMarkerHorizontal->Raise();
    m_pMarkerVertical->Raise();

    if (!m_pPlaceLabel)
        return;
    bool wrapped = false;
    wxString label;
    if (!m_sPlaceText.empty()) {
        wxClientDC dc(m_pPage);
        dc.SetFont(m_pPage->GetFont());
        // The decision to wrap is passed on to the label placement below, so both must use the
        // same flag.
        wrapped = dc.GetTextExtent(m_sPlaceText).GetWidth() > kMapWidth;
        label = wrapped ? WrapText(m_pPage, m_sPlaceText, kWrappedLabelWidth) : m_sPlaceText;
    }
    m_pPlaceLabel->SetLabel(wxString());
    m_pPlaceLabel->SetLabel(label);
    // Placed by the size the label really takes, so that it ends on the map: never less than its text in its
    // own font.
    wxSize labelSize(0, 0);
    if (!label.empty()) {
        wxClientDC labelDc(m_pPlaceLabel);
        labelDc.SetFont(m_pPlaceLabel->GetFont());
        const wxSize text = labelDc.GetMultiLineTextExtent(label);
        labelSize = m_pPlaceLabel->GetBestSize();
        // The larger value is taken for each side separately: a best size of 100 x 16 and a text
        // of 104 x 15 give 104 x 16, so neither measure cuts the label off.
        labelSize.x = std::max(labelSize.x, text.x);
        labelSize.y = std::max(labelSize.y, text.y);
    }
    // An empty label has no size to place by; it goes to the panel's origin.
    const wxPoint labelAt = label.empty()
        ? wxPoint(0, 0)
        : JobInfoText::PlaceLabelPosition(cross, labelSize, wrapped, wxSize(kMapWidth, kMapHeight));
    m_pPlaceLabel->Move(labelAt);
    // The same control serves one job after another, so a click on the link of an earlier photo
    // must not mark the new one as visited.
    m_pPlaceLabel->SetVisited(false);
    m_pPlaceLabel->SetURL(m_sMapLink);
    m_pPlaceLabel->SetToolTip(m_sMapLink);
    m_pPlaceLabel->SetSize(labelSize.x > 0 ? labelSize : m_pPlaceLabel->GetBestSize());
    m_pPlaceLabel->Raise();
    m_pPlaceLabel->Refresh();
}

// Expects the unit to have been switched already and to run once per switch, because it converts
// the stored values in place. From millimetres to inches 254 becomes 10; a second run would treat
// that 10 as millimetres again.
void clPropertyInfo::OnUnitChanged()
{
    const clUnits& units = clUnits::GetInstance();
    m_dWidth = ConvertLength(m_dWidth, units.GetPreviousUnit(), units.GetUnit());
    m_dHeight = ConvertLength(m_dHeight, units.GetPreviousUnit(), units.GetUnit());
    // Without a usable size the text is left as the load set it.
    if (m_dWidth > 0 && m_dHeight > 0)
        UpdateSizeText();
    SetLabel(m_pPage, kInfoSize, m_sSizeText);
}

// Rereads just the two message texts and shows them at once, leaving the other members alone.
// Returns 0 when it did so, and -1 without ticket access or when the page does not show that job.
int clPropertyInfo::RefreshMessagesFor(int jobId)
{
    if (!m_pTicketAccess)
        return -1;
    if (m_pTicketAccess->GetTicketInt(kTicketKindJob, jobId, "Job/Identification/PalindoOriginalJobTicketID", -1) != -1)
        jobId = m_nTicketId;
    // Ids are comparable only within one ticket kind. When the page shows workflow ticket 1, a
    // message for job 1 has the same number but must not refresh it.
    if (jobId != m_nTicketId || m_nTicketKind != kTicketKindJob)
        return -1;
    m_sInfoMessages = BuildInfoMessages();
    SetInfoMessage(m_sInfoMessages);
    m_sErrorMessages = BuildErrorMessages();
    SetErrorMessage(m_sErrorMessages);
    return 0;
}
