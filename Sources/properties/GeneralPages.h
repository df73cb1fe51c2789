// Generated builders of the General tab of the preferences: its notebook and its five pages. The controls carry
// the English texts; the page groups put the translated texts on them when they attach.
#pragma once

class wxSizer;
class wxWindow;

// The tabs of the General notebook, in their order.
enum GeneralTab : int {
    kGeneralApplicationTab,
    kGeneralWorkflowTab,
    kGeneralJobDetectionTab,
    kGeneralSpeedTab,
    kGeneralTiffExportTab,
};

// Pages "Application", "Workflow", "Job detection", "Speed" and "Tiff export" in the property notebook. Only the
// Application tab is filled; the others wait empty until BuildGeneralTab fills them (PropertiesGeneral builds a
// tab when it is first shown or needed).
wxSizer* CreateGeneralNotebook(wxWindow* parent, bool fit, bool setSizer);
// Fills an empty tab of the General notebook with the controls of the tab at that place (a GeneralTab).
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
