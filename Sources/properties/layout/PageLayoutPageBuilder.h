// Builder of the layout notebook's "Page Layout" tab: every control with its fixed id and English text; the
// page layout group relabels them with translations when it attaches the page.
#pragma once

class wxSizer;
class wxWindow;

// The sizers of the last page built that are not the holder of one control: the three narrow columns at the
// right (the second one holds the preferences' layout picture).
struct PageLayoutPageHandles {
    wxSizer* columns[3] = { nullptr, nullptr, nullptr };
};

wxSizer* CreatePageLayoutPage(wxWindow* parent, bool fit, bool setSizer);
const PageLayoutPageHandles& GetPageLayoutPageHandles();
