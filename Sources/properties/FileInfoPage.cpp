// The page builder of the job information tab: six sections, each a bold caption over a line, with the
// controls that clPropertyInfo fills; the group appends the world map below the GPS section.
#include <wx/stattext.h>

#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyInfo.h"

#include "controls/BuiltinImages.h"
#include "controls/clStaticTextOptionalURL.h"

#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace {

// Creates the caption and the line, appends them to column as one block and returns the block's
// vertical sizer, so that whatever the caller adds to it lands under the line. The new sizer
// belongs to column from then on.
wxSizer* Section(wxWindow* parent, wxSizer* column, int captionId, const char* caption, int lineId)
{
    auto* section = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(parent, captionId, caption);
    // The font is a copy: the size and weight reach the caption only through SetFont, which has to
    // come before the layout measures the text.
    wxFont font = title->GetFont();
    font.SetPointSize(12);
    font.SetWeight(wxFONTWEIGHT_BOLD);
    title->SetFont(font);
    section->Add(title, 0, wxLEFT | wxTOP, 5);
    section->Add(new wxStaticLine(parent, lineId), 0, wxEXPAND | wxALL, 5);
    column->Add(section, 0, wxEXPAND);
    return section;
}

// Adds an empty text that takes the sizer's full width. A height of -1 leaves the height to the
// control; the error text passes 75 to reserve room for several lines.
wxStaticText* Label(wxWindow* parent, wxSizer* sizer, int id, int height = -1)
{
    auto* label = new wxStaticText(parent, id, wxString(), wxDefaultPosition, wxSize(-1, height));
    sizer->Add(label, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    return label;
}

} // namespace

// Builds the sections from top to bottom. With setSizer false nothing is attached to parent, fit
// is ignored and the caller has to place the returned sizer.
wxSizer* CreateFileInfoPage(wxWindow* parent, bool fit, bool setSizer, FrameDialogs* frame)
{
    auto* column = new wxBoxSizer(wxVERTICAL);

    wxSizer* file = Section(parent, column, kInfoFileCaption, "File info", kInfoSeparatorLine);
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    fileRow->Add(new wxStaticBitmap(parent, kInfoFileTypeBitmap, FileInfoBitmaps(15)), 0, wxALL, 5);
    auto* fileLabels = new wxBoxSizer(wxVERTICAL);
    Label(parent, fileLabels, kInfoTitle);
    fileLabels->Add(new clStaticTextOptionalURL(parent, kInfoFileName, wxString(), frame), 0, wxEXPAND | wxLEFT, 5);
    Label(parent, fileLabels, kInfoCreationDate);
    fileLabels->Add(new clStaticTextOptionalURL(parent, kInfoCreator, wxString(), frame), 0, wxEXPAND | wxLEFT, 5);
    // Proportion 1 gives the labels the width left over beside the bitmap.
    fileRow->Add(fileLabels, 1, wxEXPAND);
    file->Add(fileRow, 0, wxEXPAND);

    wxSizer* original = Section(parent, column, kInfoOriginalCaption, "Original", kInfoSeparatorLine);
    auto* originalRow = new wxBoxSizer(wxHORIZONTAL);
    originalRow->Add(new wxStaticBitmap(parent, kInfoColorSpaceBitmap, FileInfoExtraBitmaps(3)), 0, wxALL, 5);
    originalRow->Add(new wxStaticBitmap(parent, kInfoSpotColorBitmap, FileInfoExtraBitmaps(6)), 0, wxALL, 5);
    auto* originalLabels = new wxBoxSizer(wxVERTICAL);
    for (int id : { kInfoSize, kInfoResolution, kInfoSeparation })
        Label(parent, originalLabels, id);
    originalRow->Add(originalLabels, 1, wxEXPAND);
    original->Add(originalRow, 0, wxEXPAND);

    Label(parent, Section(parent, column, kInfoMessagesCaption, "Information and Warnings", kInfoSeparatorLine),
        kInfoMessages);
    Label(parent, Section(parent, column, kInfoErrorCaption, "Error", kInfoSeparatorLine), kInfoErrors, 75);
    wxSizer* files = Section(parent, column, kInfoFilesCaption, "Contains the following files", kInfoSeparatorLine);
    const wxString none[] = { "This job contains no subfiles" };
    // The list starts with one placeholder entry, so an item count of 1 does not by itself mean
    // that the job has a subfile.
    files->Add(new wxListBox(parent, kInfoFiles, wxDefaultPosition, wxSize(-1, 80), 1, none,
                   wxLB_SINGLE | wxLB_HSCROLL | wxLB_NEEDED_SB),
        0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    // Last in the column, so that anything appended to the returned sizer follows the GPS line.
    // This line has its own id, while the other five sections share kInfoSeparatorLine and cannot
    // be told apart by id.
    Section(parent, column, kInfoGpsCaption, "GPS", kInfoGpsLine);

    if (setSizer) {
        parent->SetSizer(column);
        if (fit)
            column->SetSizeHints(parent);
    }
    return column;
}
