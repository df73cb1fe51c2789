// Builders of the property panels' page windows: each makes its notebook (window id 10000) with the
// panel's pages in their fixed order inside the parent and returns the sizer holding it. The pages'
// own controls are added by their groups.
#pragma once

#include "properties/layout/FooterPage.h"

#include <vector>

class FrameDialogs;
class wxSizer;
class wxWindow;

constexpr int kPropertyNotebookId = 10000;
// The scrolled panel of the layout notebook's sixth page that holds the Exif options.
constexpr int kExifOptionsPanelId = FooterId::ExifPanel;
// Inner notebooks of the layout notebook's fifth and sixth pages.
constexpr int kMarksNotebookId = 10761;
constexpr int kFooterNotebookId = FooterId::Notebook;

wxSizer* CreateFileInfoPage(wxWindow* parent, bool fit, bool setSizer, FrameDialogs* frame);
// Tabs Page Layout, Nesting, Collection, Marks, Marks, Footer. Only Page Layout, the tab shown first, gets its
// controls here: the layout panel fills the others when they are first shown or needed (BuildLayoutTab).
wxSizer* CreateLayoutNotebook(wxWindow* parent, bool fit, bool setSizer);
// Places of the layout notebook's tabs that are filled late.
constexpr int kLayoutCollectionTab = 2;
constexpr int kLayoutMarksTab = 4;
constexpr int kLayoutFooterTab = 5;
// Fills the empty tab at that place of the layout notebook. The footer's Exif panel is left empty: the footer group
// makes its options when the panel first shows (clPropertyFooter::MakeExifOptionsWhenShown).
void BuildLayoutTab(wxWindow* tab, int place);
wxSizer* CreateColorManagementPage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateSpotColorsPage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateColorAdjustmentPage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateGradationPage(wxWindow* parent, bool fit, bool setSizer);
// The colour notebook, shared by the job's pages and the preferences: the pages whose flag is set. Only the first
// gets its controls here: the colour panel fills the others when they are first shown or needed (BuildColorTab).
// An owner that offers no description on the management page (the job view) has it left out.
wxSizer* CreateColorPropertiesNotebook(wxWindow* parent, bool fit, bool setSizer, bool withManagement,
    bool withSpotColors, bool withAdjustment, bool withGradation, bool withDescription = true);
// The colour notebook's tabs by kind (their places when every flag is set).
constexpr int kColorManagementTab = 0;
constexpr int kColorSpotColorsTab = 1;
constexpr int kColorAdjustmentTab = 2;
constexpr int kColorGradationTab = 3;
void BuildColorTab(wxWindow* tab, int place);
// Pages Device, Connection, Media set, Media size, Special. The connection and special tabs are left empty: the print
// panel fills them when they are first shown or needed (BuildPrintTab).
wxSizer* CreatePrintNotebook(wxWindow* parent, bool fit, bool setSizer);
constexpr int kPrintDeviceTab = 0;
constexpr int kPrintPortTab = 1;
constexpr int kPrintMediaSetTab = 2;
constexpr int kPrintMediaSizeTab = 3;
constexpr int kPrintSpecialTab = 4;
void BuildPrintTab(wxWindow* tab, int place);
// Pages Measurement Device, Control strip 1, Control strip 2. Only the device tab gets its controls here: the
// verification panel fills the strips when they are first shown or needed (BuildVerifyTab).
wxSizer* CreateVerifyNotebook(wxWindow* parent, bool fit, bool setSizer);
constexpr int kVerifyDeviceTab = 0;
constexpr int kVerifyStrip1Tab = 1;
constexpr int kVerifyStrip2Tab = 2;
void BuildVerifyTab(wxWindow* tab, int place);
// Windows of the pages that paint their own face (the gradation curve, the spot colour swatch, the place label on
// the world map): the theme must leave them and their children as they are.
std::vector<int> ThemeExcludedWindowIds();
