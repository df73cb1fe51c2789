// Generated builders of the General tab of the preferences: its notebook and its five pages. The controls carry
// the English texts; the page groups put the translated texts on them when they attach.
#pragma once

class wxSizer;
class wxWindow;

// The static line under every section title.
constexpr int kSectionRuleId = 10015;

// Pages "Application", "Workflow", "Job detection", "Speed" and "Tiff export" in a notebook with id 10000.
wxSizer* CreateGeneralNotebook(wxWindow* parent, bool fit, bool setSizer);

// Controls 10006-10042.
wxSizer* CreateApplicationPage(wxWindow* parent, bool fit, bool setSizer);
// Controls 10582-10615.
wxSizer* CreateWorkflowPage(wxWindow* parent, bool fit, bool setSizer);
// Controls 10043-10062.
wxSizer* CreateJobDetectionPage(wxWindow* parent, bool fit, bool setSizer);
// Controls 10063-10070.
wxSizer* CreateSpeedPage(wxWindow* parent, bool fit, bool setSizer);
// Controls 10459-10479.
wxSizer* CreateTiffExportPage(wxWindow* parent, bool fit, bool setSizer);
