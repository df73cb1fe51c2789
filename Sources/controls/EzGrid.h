// The grid of the control-strip pages: label sizes from the label font, single-click editing, and the
// column widths written into the toolkit's configuration when it goes.
#pragma once

#include <wx/grid.h>

class EzGrid : public wxGrid {
public:
    EzGrid(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
        long style = wxWANTS_CHARS, const wxString& name = wxT("grid"));
    ~EzGrid() override;

    // Applies the font-based heights again; call after creating the grid's rows and columns.
    void ApplyLabelSizes();

protected:
    wxSize DoGetBestSize() const override { return wxSize(100, 80); }

private:
    void OnCellLeftClick(wxGridEvent& event);
};
