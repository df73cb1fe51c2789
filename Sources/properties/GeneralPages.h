// Generated builders of the General tab of the preferences: its notebook and its five pages. The controls carry
// the English texts; the page groups put the translated texts on them when they attach.
#pragma once

class wxSizer;
class wxWindow;

// Pages "Application", "Workflow", "Job detection", "Speed" and "Tiff export" in the property notebook.
wxSizer* CreateGeneralNotebook(wxWindow* parent, bool fit, bool setSizer);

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
