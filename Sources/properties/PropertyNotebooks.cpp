#include "properties/PropertyNotebooks.h"

#include "properties/clPropertyInfo.h"
#include "properties/color/ColorPageBuilders.h"
#include "properties/color/clPropertyColorGradation.h"
#include "properties/color/clPropertyColorSpotColors.h"
#include "properties/layout/CollectionPage.h"
#include "properties/layout/CropMarksPageBuilder.h"
#include "properties/layout/FooterPage.h"
#include "properties/layout/PageLayoutPageBuilder.h"
#include "properties/print/PrintPageBuilders.h"
#include "properties/verify/VerifyPageBuilders.h"

#include "controls/clListBook.h"
#include "core/WindowTree.h"
#include "core/clTranslator.h"

#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include <initializer_list>

namespace {

wxPanel* PlainPage(wxWindow* parent)
{
    return new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
}

// Hands the sizer to the parent as the builders' two flags ask.
wxSizer* Finish(wxWindow* parent, wxSizer* sizer, bool fit, bool setSizer)
{
    if (setSizer) {
        parent->SetSizer(sizer);
        if (fit)
            sizer->SetSizeHints(parent);
    }
    return sizer;
}

wxNotebook* AddNotebook(wxWindow* parent, wxSizer* sizer)
{
    auto* notebook = new wxNotebook(parent, kPropertyNotebookId, wxDefaultPosition, wxDefaultSize, 0);
    sizer->Add(notebook, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 5);
    return notebook;
}

wxWindow* PageLayoutTab(wxWindow* notebook)
{
    wxPanel* page = PlainPage(notebook);
    CreatePageLayoutPage(page, false, true);
    return page;
}

// The colour notebook's tabs, the first of them filled.
struct ColorTabs {
    bool management;
    bool spotColors;
    bool adjustment;
    bool gradation;
    bool description;
};
void AddColorTabs(wxNotebook* notebook, const ColorTabs& wanted);

} // namespace

wxSizer* CreateLayoutNotebook(wxWindow* parent, bool fit, bool setSizer)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The page layout tab is made of labels, choices, check boxes, fields and buttons, which show and measure
    // themselves alike with a font taken over and one given afterwards: each is styled and measured once.
    BuildWithoutTakingFont(parent, [parent, sizer] {
        wxNotebook* notebook = AddNotebook(parent, sizer);
        // Only the tab shown first is filled here; the others wait empty for BuildLayoutTab.
        notebook->AddPage(PageLayoutTab(notebook), "Page Layout");
        notebook->AddPage(PlainPage(notebook), "Nesting");
        notebook->AddPage(PlainPage(notebook), "Collection");
        notebook->AddPage(PlainPage(notebook), "Marks");
        notebook->AddPage(PlainPage(notebook), "Marks");
        notebook->AddPage(PlainPage(notebook), "Footer");
    });
    return Finish(parent, sizer, fit, setSizer);
}

void BuildLayoutTab(wxWindow* tab, int place)
{
    if (!tab)
        return;
    switch (place) {
    case kLayoutCollectionTab:
        CreateCollectionPage(tab, false, true);
        break;
    case kLayoutMarksTab:
        CreateMarksNotebook(tab, false, true);
        break;
    case kLayoutFooterTab:
        CreateFooterNotebook(tab, false, true);
        if (auto* exif = dynamic_cast<wxScrolledWindow*>(tab->FindWindow(kExifOptionsPanelId)))
            exif->SetScrollRate(0, 22);
        break;
    default:
        break;
    }
}

wxSizer* CreateColorPropertiesNotebook(wxWindow* parent, bool fit, bool setSizer, bool withManagement,
    bool withSpotColors, bool withAdjustment, bool withGradation, bool withDescription)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const auto build = [&] {
        AddColorTabs(AddNotebook(parent, sizer),
            { withManagement, withSpotColors, withAdjustment, withGradation, withDescription });
    };
    // The management tab, filled here when there is one, is made of labels, choices, check boxes and buttons,
    // which show and measure themselves alike with a font taken over and one given afterwards.
    if (withManagement)
        BuildWithoutTakingFont(parent, build);
    else
        build();
    return Finish(parent, sizer, fit, setSizer);
}

namespace {

void AddColorTabs(wxNotebook* notebook, const ColorTabs& wanted)
{
    const auto helperPage = [notebook] {
        auto* page
            = new clPanelHelper(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "PanelHelper");
        page->SetValueGridId(GradationId::PointGrid);
        return page;
    };
    // Only the first tab is filled here; the others wait empty for BuildColorTab.
    const struct {
        bool wanted;
        int place;
        const char* title;
    } tabs[] = { { wanted.management, kColorManagementTab, "Management" },
        { wanted.spotColors, kColorSpotColorsTab, "Spot colors" }, { wanted.adjustment, kColorAdjustmentTab, "Adjustment" },
        { wanted.gradation, kColorGradationTab, "Gradation" } };
    for (const auto& tab : tabs) {
        if (!tab.wanted)
            continue;
        const bool helper = tab.place == kColorSpotColorsTab || tab.place == kColorGradationTab;
        wxWindow* page = helper ? static_cast<wxWindow*>(helperPage()) : PlainPage(notebook);
        if (notebook->GetPageCount() == 0 && tab.place == kColorManagementTab)
            CreateColorManagementPage(page, false, true, wanted.description);
        else if (notebook->GetPageCount() == 0)
            BuildColorTab(page, tab.place);
        notebook->AddPage(page, tab.title);
    }
}

} // namespace

void BuildColorTab(wxWindow* tab, int place)
{
    if (!tab)
        return;
    switch (place) {
    case kColorManagementTab:
        CreateColorManagementPage(tab, false, true);
        break;
    case kColorSpotColorsTab:
        CreateSpotColorsPage(tab, false, true);
        break;
    case kColorAdjustmentTab:
        CreateColorAdjustmentPage(tab, false, true);
        break;
    case kColorGradationTab:
        CreateGradationPage(tab, false, true);
        break;
    default:
        break;
    }
}

wxSizer* CreatePrintNotebook(wxWindow* parent, bool fit, bool setSizer)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxNotebook* notebook = AddNotebook(parent, sizer);
    // The connection and special tabs wait empty for BuildPrintTab. The media set and media size tabs are filled
    // at once: the device tab shown first tells the media set's profile count, and the owners ask the media size
    // for roll media as soon as the page exists. Each tab is put in the notebook before it is filled: the toolkit
    // restyles every window inside a tab as it is put in.
    const char* const titles[] = { "Device", "Port", "Media set", "Media size", "Special" };
    for (int place = kPrintDeviceTab; place <= kPrintSpecialTab; ++place) {
        wxPanel* window = PlainPage(notebook);
        notebook->AddPage(window, titles[place]);
        if (place != kPrintPortTab && place != kPrintSpecialTab)
            BuildPrintPageInItsFont(window, [place](wxWindow* page) { BuildPrintTab(page, place); });
    }
    return Finish(parent, sizer, fit, setSizer);
}

void BuildPrintTab(wxWindow* tab, int place)
{
    if (!tab)
        return;
    switch (place) {
    case kPrintDeviceTab:
        CreateDevicePage(tab, false, true);
        break;
    case kPrintPortTab:
        CreatePortPage(tab, false, true);
        break;
    case kPrintMediaSetTab:
        CreateMediaSetPage(tab, false, true);
        break;
    case kPrintMediaSizeTab:
        CreateMediaSizePage(tab, false, true);
        break;
    case kPrintSpecialTab:
        CreateSpecialPage(tab, false, true);
        break;
    default:
        break;
    }
}

wxSizer* CreateVerifyNotebook(wxWindow* parent, bool fit, bool setSizer)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* notebook = new wxNotebook(parent, kPropertyNotebookId, wxDefaultPosition, wxSize(220, -1), 0);
    sizer->Add(notebook, 0, wxEXPAND | wxALL, 5);
    // Only the device tab is filled here: the verification panel fills the strips when first shown or needed.
    const char* const titles[] = { "Device Verifier", "Control strip 1", "Control strip 2" };
    for (int place = kVerifyDeviceTab; place <= kVerifyStrip2Tab; ++place) {
        wxPanel* window = PlainPage(notebook);
        if (place == kVerifyDeviceTab)
            BuildVerifyTab(window, place);
        notebook->AddPage(window, titles[place]);
    }
    return Finish(parent, sizer, fit, setSizer);
}

std::vector<int> ThemeExcludedWindowIds()
{
    return { GradationId::CurveEditor, SpotColorsId::Swatch, kInfoPlaceLabel };
}

void BuildVerifyTab(wxWindow* tab, int place)
{
    if (!tab)
        return;
    switch (place) {
    case kVerifyDeviceTab:
        CreateDeviceVerifierPage(tab, false, true);
        break;
    case kVerifyStrip1Tab:
        CreateControlStripPage1(tab, false, true);
        break;
    case kVerifyStrip2Tab:
        CreateControlStripPage2(tab, false, true);
        break;
    default:
        break;
    }
}
