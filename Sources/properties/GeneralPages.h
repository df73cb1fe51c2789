// Generated builders of the General tab of the preferences: its notebook and its five pages. The controls carry
// the English texts; the page groups put the translated texts on them when they attach.
#pragma once

class wxSizer;
class wxWindow;

// Pages "Application", "Workflow", "Job detection", "Speed" and "Tiff export" in the property notebook. The
// application page (the tab shown first) and the speed page get their controls here: the general panel fills the
// others when they are first shown or needed (BuildGeneralTab).
wxSizer* CreateGeneralNotebook(wxWindow* parent, bool fit, bool setSizer);
// Places of the general notebook's tabs.
constexpr int kGeneralApplicationTab = 0;
constexpr int kGeneralWorkflowTab = 1;
constexpr int kGeneralJobDetectionTab = 2;
constexpr int kGeneralSpeedTab = 3;
constexpr int kGeneralTiffExportTab = 4;
// Fills the empty tab at that place of the general notebook.
void BuildGeneralTab(wxWindow* tab, int place);

// Controls ApplicationId (clPropertyApplication.h).
wxSizer* CreateApplicationPage(wxWindow* parent, bool fit, bool setSizer);
// Controls WorkflowId (clPropertyWorkflow.h).
wxSizer* CreateWorkflowPage(wxWindow* parent, bool fit, bool setSizer);
// Controls JobDetectionId (clPropertyJobDetection.h).
wxSizer* CreateJobDetectionPage(wxWindow* parent, bool fit, bool setSizer);
// Controls SpeedId (clPropertiesSpeed.h).
wxSizer* CreateSpeedPage(wxWindow* parent, bool fit, bool setSizer);
// Controls TiffExportId (clPropertiesTiffExport.h).
wxSizer* CreateTiffExportPage(wxWindow* parent, bool fit, bool setSizer);
