// Builders of the colour notebook's pages. Each puts the page's controls with their fixed ids and English texts
// into the parent; the page's group relabels them with translations when it attaches the page.
#pragma once

class wxSizer;
class wxWindow;

// The management page, with one profile and intent sub-panel on each page of the source profile notebook.
wxSizer* CreateColorManagementPage(wxWindow* parent, bool fit, bool setSizer);
// The same; an owner that offers no description (the job view) has it left out instead of made and taken out.
wxSizer* CreateColorManagementPage(wxWindow* parent, bool fit, bool setSizer, bool withDescription);
wxSizer* CreateProfileIntentPanel(wxWindow* parent, bool fit, bool setSizer);
