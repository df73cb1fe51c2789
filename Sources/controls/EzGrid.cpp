/*
 * Derives the grid's heights from its label font, moves the cursor on a cell click so that editing
 * can start at once, and saves the column widths during destruction.
 */
#include "controls/EzGrid.h"

#include <wx/config.h>
#include <wx/dcclient.h>

EzGrid::EzGrid(
    wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxGrid(parent, id, pos, size, style, name)
{
    ApplyLabelSizes();
    Bind(wxEVT_GRID_CELL_LEFT_CLICK, &EzGrid::OnCellLeftClick, this);
}

void EzGrid::ApplyLabelSizes()
{
    wxClientDC dc(this);
    dc.SetFont(GetLabelFont());
    const int height = dc.GetTextExtent(wxT("W")).y;
    SetColLabelSize(height + 6);
    // The true resizes existing rows as well; a text height of 16 gives rows of 20 and column
    // labels of 22.
    SetDefaultRowSize(height + 4, true);
}

EzGrid::~EzGrid()
{
    // Runs before the base destructor, while the columns can still be read; Get(true) creates a
    // configuration object if none is set.
    wxConfigBase* config = wxConfigBase::Get(true);
    if (!config)
        return;
    for (int i = 0; i < GetNumberCols(); ++i)
        config->Write(wxString::Format(wxT("column%d"), i), static_cast<long>(GetColSize(i)));
}

void EzGrid::OnCellLeftClick(wxGridEvent& event)
{
    // Slow-click flag: the cell's editor opens when the mouse button is released (single-click editing).
    m_waitForSlowClick = true;
    SetGridCursor(event.GetRow(), event.GetCol());
    // Skipping lets the grid's own click handling continue.
    event.Skip();
}
