// The generated builders of the five pages of the Print notebook. Each creates its controls with the ids of
// its page's enum, which its page group looks up (DevicePageId, PortPageId, MediaSetPageId, MediaSizePageId,
// SpecialPageId), and returns its top sizer.
#pragma once

class wxSizer;
class wxWindow;

// Sizers of optional groups the hosts show, hide or remove as a whole; each build overwrites them.
struct PrintPageSizers {
    wxSizer* mediaSetInkSpacers = nullptr;
    wxSizer* mediaSetPlusMinus = nullptr;
    wxSizer* mediaSetQualitySpacers = nullptr;
    wxSizer* mediaSetReveal = nullptr;
    wxSizer* mediaSetOverallInking = nullptr;
    wxSizer* mediaSetCalibrate = nullptr;
    wxSizer* mediaSetConnectProfile = nullptr;
    wxSizer* mediaSizeBorderless = nullptr;
    wxSizer* mediaSizeLengthCorrection = nullptr;
};
PrintPageSizers& GetPrintPageSizers();

wxSizer* CreateDevicePage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreatePortPage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateMediaSetPage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateMediaSizePage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateSpecialPage(wxWindow* parent, bool fit, bool setSizer);
