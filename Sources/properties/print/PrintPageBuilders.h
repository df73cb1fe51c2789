// The generated builders of the five pages of the Print notebook. Each creates its controls with the
// fixed ids that its page group looks up (device 10480-10491, connection 10441-10458, media set
// 10092-10118, media size 10616-10637, special 10492-10577) and returns its top sizer.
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

enum : int { kSectionLineId = 10015, kFillerTextId = 10004 };

wxSizer* CreateDevicePage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreatePortPage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateMediaSetPage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateMediaSizePage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateSpecialPage(wxWindow* parent, bool fit, bool setSizer);
