// What the layout pages tell the preview and ask of it: a changed page control, and for the collection page the
// placements of the pages and clones of a manual layout. The preview's go-between implements it; tests give a
// recording double.
#pragma once

#include <wx/string.h>

class wxWindow;

// The real value of a change that carries none (the preview reads the control itself).
constexpr double kLayoutLinkNoValue = -1000000.0;

// Where one page (or one of its clones) lies on a sheet of a manual collection layout; -1 where unknown.
struct CollectionPagePlacement {
    int sheetIndex = -1;
    int pageIndex = -1;
    double scaleX = -1.0;
    double scaleY = -1.0;
    double cropTop = -1.0;
    double cropBottom = -1.0;
    double cropLeft = -1.0;
    double cropRight = -1.0;
    double x = -1.0;
    double y = -1.0;
    int rotation = -1;
    int mirror = -1; // bit 1 horizontal, bit 2 vertical
};

class clLayoutPreviewLink {
public:
    virtual ~clLayoutPreviewLink() = default;
    // Lengths in mm; sheetLevel 1 for the collection's sheet, 0 for the pages.
    virtual void OnLayoutPageControlChanged(
        int controlId, wxWindow* page, int intValue, double realValue, const wxString& text, int sheetLevel)
        = 0;
    virtual bool FindPagePlacement(int jobId, int page, int copy, int sheet, CollectionPagePlacement& placement) = 0;
    // storedPage: the number of the page in a preset's stored layout; false when nothing was placed.
    virtual bool ApplyPagePlacement(int storedPage, const CollectionPagePlacement& placement, int copy) = 0;
    virtual int CountPageClones(int jobId, int page, int sheet) = 0;
    virtual void AddPageClones(int count, int storedPage) = 0;
    virtual void RemoveAllClones() = 0;
    virtual void SetPagesPerSheet(int count) = 0;
    virtual void MergeSheetsOnRoll() = 0;
    // 0 one sheet without orphan clones, 1 several sheets, 2 a clone whose original lies on another sheet.
    virtual int GetSheetCloneState(int sheet, int mode) = 0;
    virtual void ClearLayoutModified() = 0;
};
