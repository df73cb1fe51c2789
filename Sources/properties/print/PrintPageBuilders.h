// The generated builders of the five pages of the Print notebook. Each creates its controls with the ids of
// its page's enum, which its page group looks up (DevicePageId, PortPageId, MediaSetPageId, MediaSizePageId,
// SpecialPageId), and returns its top sizer.
#pragma once

#include <functional>
#include <vector>

class wxFont;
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

// Windows made in a page that was given a font take it over one by one, each a new style and a new measurement
// for the toolkit, even where it is the font they show anyway. BuildPrintPageInItsFont runs `build` on the page
// without its font and gives the font over the built page at once (GivePrintPageItsFont): only the windows that do
// not show it already take it, and text fields, which measure themselves taller with a font of their own, always.
void BuildPrintPageInItsFont(wxWindow* page, const std::function<void(wxWindow*)>& build);
void GivePrintPageItsFont(wxWindow* page, const wxFont& font);

wxSizer* CreateDevicePage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreatePortPage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateMediaSetPage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateMediaSizePage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateSpecialPage(wxWindow* parent, bool fit, bool setSizer);

// The sections of the special page, in their order on it. A printer offers a few of them: the page can be made
// with its message line and an empty place for each (CreateSpecialPageFrame) and get the sections its printer
// offers built into their places, now or when a later printer offers them. CreateSpecialPage builds them all.
enum class SpecialSection {
    Heater,
    Cutting,
    PaperSuction,
    OutputTray,
    Duplex,
    AutoCorrection,
    DryEndOfPlot,
    Drying,
    PrintMode,
    Speed,
    OutputMethod,
    GlossyEnhancer,
    ExtraPasses,
    White,
    Calibration,
    Density,
    Count
};
wxSizer* CreateSpecialPageFrame(wxWindow* parent, bool fit, bool setSizer);
bool IsSpecialSectionBuilt(const wxWindow* page, SpecialSection section);
// Builds those of `sections` not built yet on a page made by CreateSpecialPageFrame, and the heater rows
// (0 to 4) of `heaterRows` not built yet once the heater section is; returns the windows made, in the order made.
std::vector<wxWindow*> BuildSpecialSections(
    wxWindow* page, const std::vector<SpecialSection>& sections, const std::vector<int>& heaterRows);
