// Texts a window shows cut: narrower, lower or further out than their text needs. Beyond the labels CutLabels.h
// checks, it reads drop-down lists (the widest item and the selected one), notebook tabs (all shown, no scroll
// arrows), one-line fields showing a value, list and grid headers and cells, status bar fields, and whether a text or
// picture lies outside the part of the window its parents show.
#pragma once

#include "CutLabels.h"

#include <gtk/gtk.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/statbmp.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/tooltip.h>

#include <functional>
#include <string>
#include <vector>

namespace qeltest {

namespace cuttexts {

inline std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

inline std::string SizeText(const wxSize& size)
{
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

// What a cut text is called in a finding: its kind and its text, which the exception lists match.
inline std::string Finding(const char* kind, const wxString& text, const std::string& detail)
{
    return std::string(kind) + " '" + Utf8(text) + "' " + detail;
}

inline bool TooltipHolds(wxWindow* window, const wxString& text)
{
    const wxToolTip* tip = window->GetToolTip();
    return tip && tip->GetTip().Contains(text);
}

// The part of the screen an ancestor lets its children show: its client area, or for a scrolled window the whole
// area one can scroll to.
inline wxRect ShownArea(wxWindow* ancestor)
{
    const wxPoint origin = ancestor->ClientToScreen(wxPoint(0, 0));
    if (auto* scrolled = dynamic_cast<wxScrollHelper*>(ancestor)) {
        const wxPoint start = scrolled->CalcScrolledPosition(wxPoint(0, 0));
        const wxSize area = ancestor->GetVirtualSize();
        return wxRect(origin + start,
            wxSize(std::max(area.x, ancestor->GetClientSize().x), std::max(area.y, ancestor->GetClientSize().y)));
    }
    return wxRect(origin, ancestor->GetClientSize());
}

// Whether the window lies whole inside what each of its parents shows (one pixel of slack for rounding).
inline bool InsideParents(wxWindow* window, std::string& where)
{
    const wxRect rect = window->GetScreenRect().Deflate(1);
    for (wxWindow* parent = window->GetParent(); parent && !parent->IsTopLevel(); parent = parent->GetParent()) {
        const bool scrolls = dynamic_cast<wxScrollHelper*>(parent) != nullptr;
        if (ShownArea(parent).Contains(rect)) {
            // What a scrolled window holds can be scrolled into view: the windows around it clip the scrolled
            // window itself, not what it holds.
            if (scrolls)
                return true;
            continue;
        }
        const wxRect area = ShownArea(parent);
        where = "lies outside " + Utf8(parent->GetClassInfo()->GetClassName()) + " " + std::to_string(parent->GetId())
            + " (" + SizeText(rect.GetSize()) + " at " + std::to_string(rect.x - area.x) + ","
            + std::to_string(rect.y - area.y) + " of " + SizeText(area.GetSize()) + ")";
        return false;
    }
    return true;
}

// A scrolled area inside a page that scrolls already shows part of its content in a small window of its own.
inline void CheckNestedScrolling(wxWindow* window, std::vector<std::string>& cut)
{
    if (!dynamic_cast<wxScrollHelper*>(window))
        return;
    const wxSize content = window->GetSizer() ? window->GetSizer()->GetMinSize() : window->GetVirtualSize();
    const wxSize shown = window->GetClientSize();
    if (content.x <= shown.x + 1 && content.y <= shown.y + 1)
        return;
    for (wxWindow* parent = window->GetParent(); parent && !parent->IsTopLevel(); parent = parent->GetParent()) {
        if (dynamic_cast<wxScrollHelper*>(parent)) {
            cut.push_back(Finding("scroll area", window->GetName(),
                std::to_string(window->GetId()) + " shows " + SizeText(shown) + " of " + SizeText(content)
                    + " inside a scrolled page"));
            return;
        }
    }
}

inline void CheckChoice(
    wxControl* control, const wxArrayString& items, const wxString& selected, std::vector<std::string>& cut)
{
    const wxSize shown = control->GetSize();
    int widest = 0;
    wxString widestItem;
    for (const wxString& item : items) {
        const int width = control->GetTextExtent(item).x;
        if (width > widest) {
            widest = width;
            widestItem = item;
        }
    }
    // The control's own measure of its text area: what it needs around a text of the widest item's width.
    const int frame = control->GetSizeFromTextSize(0).x;
    const int room = shown.x - frame;
    if (!selected.empty() && control->GetTextExtent(selected).x > room)
        cut.push_back(Finding("choice", selected,
            "selected, " + std::to_string(control->GetTextExtent(selected).x) + " px in a text area of "
                + std::to_string(room)));
    else if (widest > room)
        cut.push_back(Finding(
            "choice item", widestItem, std::to_string(widest) + " px in a text area of " + std::to_string(room)));
}

inline void CheckTextField(wxTextCtrl* field, std::vector<std::string>& cut)
{
    if (field->IsMultiLine())
        return;
    const wxString value = field->GetValue();
    if (value.empty())
        return;
    // The entry's own text area and the width its text is laid out in.
    auto* entry = GTK_IS_ENTRY(field->GetHandle()) ? GTK_ENTRY(field->GetHandle()) : nullptr;
    if (!entry)
        return;
    GdkRectangle area;
    gtk_entry_get_text_area(entry, &area);
    int width = 0;
    pango_layout_get_pixel_size(gtk_entry_get_layout(entry), &width, nullptr);
    if (width > area.width)
        cut.push_back(Finding(
            "field", value, std::to_string(width) + " px text in a text area of " + std::to_string(area.width)));
}

// GTK hides the tabs that do not fit and shows scroll arrows: every tab must be shown at its full width.
inline void CheckNotebook(wxNotebook* notebook, std::vector<std::string>& cut)
{
    auto* book = GTK_NOTEBOOK(notebook->GetHandle());
    if (!book)
        return;
    for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
        GtkWidget* tab = gtk_notebook_get_tab_label(book, gtk_notebook_get_nth_page(book, int(page)));
        if (!tab)
            continue;
        int needs = 0;
        gtk_widget_get_preferred_width(tab, &needs, nullptr);
        GtkAllocation given;
        gtk_widget_get_allocation(tab, &given);
        if (!gtk_widget_get_child_visible(tab) || !gtk_widget_get_mapped(tab))
            cut.push_back(Finding("tab", notebook->GetPageText(page), "hidden behind the scroll arrows"));
        else if (given.width < needs)
            cut.push_back(Finding("tab", notebook->GetPageText(page),
                "shown " + std::to_string(given.width) + " px wide, needs " + std::to_string(needs)));
    }
}

inline void CheckList(wxListCtrl* list, std::vector<std::string>& cut)
{
    if (!list->InReportView())
        return;
    // The header's renderer pads its label on both sides; a cell's text starts a few pixels in.
    constexpr int kHeaderPadding = 12;
    constexpr int kCellPadding = 8;
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        wxListItem header;
        header.SetMask(wxLIST_MASK_TEXT);
        list->GetColumn(column, header);
        const int width = list->GetColumnWidth(column);
        if (!header.GetText().empty() && list->GetTextExtent(header.GetText()).x + kHeaderPadding > width)
            cut.push_back(Finding("column header", header.GetText(),
                std::to_string(list->GetTextExtent(header.GetText()).x) + " px text in a column of "
                    + std::to_string(width)));
        for (long row = 0; row < list->GetItemCount(); ++row) {
            const wxString text = list->GetItemText(row, column);
            if (!text.empty() && list->GetTextExtent(text).x + kCellPadding > width && !TooltipHolds(list, text))
                cut.push_back(Finding("cell", text,
                    std::to_string(list->GetTextExtent(text).x) + " px text in a column of " + std::to_string(width)));
        }
    }
}

inline void CheckGrid(wxGrid* grid, std::vector<std::string>& cut)
{
    constexpr int kPadding = 4;
    for (int column = 0; column < grid->GetNumberCols(); ++column) {
        const int width = grid->GetColSize(column);
        if (width <= 0)
            continue;
        const wxString label = grid->GetColLabelValue(column);
        wxClientDC dc(grid);
        dc.SetFont(grid->GetLabelFont());
        int widest = 0;
        for (const wxString& line : wxSplit(label, '\n'))
            widest = std::max(widest, dc.GetTextExtent(line).x);
        if (grid->GetColLabelSize() > 0 && widest + kPadding > width)
            cut.push_back(Finding(
                "column header", label, std::to_string(widest) + " px text in a column of " + std::to_string(width)));
        for (int row = 0; row < grid->GetNumberRows(); ++row) {
            const wxString value = grid->GetCellValue(row, column);
            if (value.empty() || grid->GetRowSize(row) <= 0)
                continue;
            dc.SetFont(grid->GetCellFont(row, column));
            const int needs = dc.GetTextExtent(value).x + kPadding;
            if (needs > width && !TooltipHolds(grid->GetGridWindow(), value))
                cut.push_back(
                    Finding("cell", value, std::to_string(needs) + " px text in a column of " + std::to_string(width)));
        }
    }
}

inline void CheckStatusBar(wxStatusBar* bar, std::vector<std::string>& cut)
{
    constexpr int kPadding = 6;
    for (int field = 0; field < bar->GetFieldsCount(); ++field) {
        const wxString text = bar->GetStatusText(field);
        wxRect rect;
        if (text.empty() || !bar->GetFieldRect(field, rect))
            continue;
        if (bar->GetTextExtent(text).x + kPadding > rect.width)
            cut.push_back(Finding("status field", text,
                std::to_string(bar->GetTextExtent(text).x) + " px text in a field of " + std::to_string(rect.width)));
    }
}

} // namespace cuttexts

// Every text under root shown cut, one line each: "kind 'text' how". Labels as CutLabels reports them.
inline std::vector<std::string> CutTexts(wxWindow* root)
{
    using namespace cuttexts;
    std::vector<std::string> cut;
    for (const std::string& label : CutLabels(root))
        cut.push_back("label " + label.substr(label.find('\'')));
    std::function<void(wxWindow*)> visit = [&](wxWindow* window) {
        for (wxWindow* child : window->GetChildren()) {
            if (!child->IsShownOnScreen() || child->IsTopLevel())
                continue;
            if (auto* choice = dynamic_cast<wxChoice*>(child))
                CheckChoice(choice, choice->GetStrings(), choice->GetStringSelection(), cut);
            else if (auto* combo = dynamic_cast<wxComboBox*>(child))
                CheckChoice(combo, combo->GetStrings(), combo->GetValue(), cut);
            else if (auto* field = dynamic_cast<wxTextCtrl*>(child))
                CheckTextField(field, cut);
            else if (auto* notebook = dynamic_cast<wxNotebook*>(child))
                CheckNotebook(notebook, cut);
            else if (auto* list = dynamic_cast<wxListCtrl*>(child))
                CheckList(list, cut);
            else if (auto* grid = dynamic_cast<wxGrid*>(child))
                CheckGrid(grid, cut);
            else if (auto* bar = dynamic_cast<wxStatusBar*>(child))
                CheckStatusBar(bar, cut);
            CheckNestedScrolling(child, cut);
            const bool texted = dynamic_cast<wxControl*>(child) && !child->GetLabel().empty();
            if (texted || dynamic_cast<wxStaticBitmap*>(child)) {
                std::string where;
                if (!InsideParents(child, where))
                    cut.push_back(
                        Finding(dynamic_cast<wxStaticBitmap*>(child) ? "picture" : "text", child->GetLabel(), where));
            }
            visit(child);
        }
    };
    visit(root);
    return cut;
}

} // namespace qeltest
