// Builds the layout scene of one job or collection from its tickets and its preview pictures. The preview
// canvas owns the scene and calls this; it needs no window, so tests drive it against a ticket store.
#pragma once

#include "preview/LayoutRecords.h"

#include <wx/string.h>

#include <functional>
#include <memory>

class CLayoutScene;
class ComGUIManager;

// The media of a job as the scene's SetMedia takes it, in that order.
struct PreviewMediaSettings {
    float width = 297.0f;
    float height = 420.0f;
    bool roll = false;
    bool printerMedia = true;
    bool printerClass = false;
    bool connectedPrinter = true;
    float left = 0, top = 0, right = 0, bottom = 0;
};

// The preview file of one page: the first "%d" of the pattern becomes the page number, every other
// character (other '%' sequences included) is kept as it stands. The pattern comes from a ticket, so it is
// never handed to a printf-style formatter.
wxString FormatPreviewFileName(const wxString& pattern, int pageNumber);

// Folder + the page's file; empty when either is empty or the name is not a plain file name (a name from a
// ticket must not lead out of the preview folder).
wxString PreviewImagePath(const wxString& folder, const wxString& pattern, int pageNumber);

// A footer comment as the footer shows it: 32 characters or more are cut to 28 followed by "...".
wxString ShortenFooterComment(const wxString& comment);

// The most sheets a loaded layout gets, whatever a ticket says: every sheet costs memory and time on the GUI
// thread, so a page count or sheet number beyond this is logged and cut to it.
constexpr int kMaxLayoutSheets = 10000;

// The highest sheet number a collection's pages may name: its own page count (what the server or the last
// save laid out) or the number of entries of its members, whichever is larger, within 1..kMaxLayoutSheets.
int NestingSheetLimit(int collectionPageCount, int entryCount);

class PreviewJobLoader {
public:
    // `previewFolder` ends with the path separator (or is empty when the server names none).
    PreviewJobLoader(CLayoutScene& scene, ComGUIManager& tickets, const wxString& previewFolder);
    ~PreviewJobLoader();

    // Told the preview mediator's kind 2 after the first page of a single job was placed.
    void SetNotifier(std::function<void(int)> notify) { m_notify = std::move(notify); }
    // Reads the strip and logo pictures named by a job's footer settings (job id, footer, first and second
    // strip, nesting), once those settings were read.
    using FooterImageReader = std::function<void(int, FooterSettings&, ControlStrip&, ControlStrip&, bool)>;
    void SetFooterImageReader(FooterImageReader reader) { m_footerImages = std::move(reader); }

    // The system's preview folder with a trailing separator; empty when the server names none.
    static wxString ReadPreviewFolder(ComGUIManager& tickets);

    // Empties the scene and loads the job (or shows nothing for a negative id). 0, or -2 for a negative id.
    int ShowJob(int jobId, bool nesting, bool stepRepeat);

    int ReadMediaSettings(int jobId, PreviewMediaSettings& media);
    int ReadCropMarks(int jobId, CropMarkSettings& marks, bool nesting);
    int ReadFooterSettings(int jobId, FooterSettings& footer, std::uint8_t& strip1, std::uint8_t& strip2, bool nesting);
    int ReadColorAdjustment(int jobId, LayoutPage& page);
    int LoadSingleJob(int jobId, int firstPageNumber);
    int LoadNestedJob(int containerId);

    // A page showing the preview file: its size from the file's header, its pixels decoded when drawn. A file
    // that is missing or not a picture gives a page without one.
    int AddPageFromFile(const wxString& path, int sheet, int& index, int jobId, int pageNumber, int jobPageCount,
        int copyNumber, float x, float y, int alignment);
    int LoadPageImage(int sheet, int index, const wxString& path);
    int LoadSheetPreview(int sheet);
    // Reloads the pictures of the job's pages after the server renewed its preview; the last load's result.
    int ReloadJobPreview(int jobId);

private:
    CLayoutScene& m_scene;
    ComGUIManager& m_tickets;
    wxString m_previewFolder;
    std::function<void(int)> m_notify;
    FooterImageReader m_footerImages;
};
