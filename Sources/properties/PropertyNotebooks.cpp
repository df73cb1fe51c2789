#include "properties/PropertyNotebooks.h"

#include "properties/layout/CollectionPage.h"
#include "properties/layout/CropMarksPageBuilder.h"
#include "properties/layout/FooterPage.h"
#include "properties/layout/PageLayoutPageBuilder.h"
#include "properties/print/PrintPageBuilders.h"
#include "properties/verify/VerifyPageBuilders.h"

#include "controls/clListBook.h"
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

wxWindow* MarksTab(wxWindow* notebook)
{
    wxPanel* page = PlainPage(notebook);
    CreateMarksNotebook(page, false, true);
    return page;
}

} // namespace

wxSizer* CreateLayoutNotebook(wxWindow* parent, bool fit, bool setSizer)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxNotebook* notebook = AddNotebook(parent, sizer);
    notebook->AddPage(PageLayoutTab(notebook), "Page Layout");
    notebook->AddPage(PlainPage(notebook), "Nesting");
    wxPanel* collection = PlainPage(notebook);
    CreateCollectionPage(collection, false, true);
    notebook->AddPage(collection, "Collection");
    notebook->AddPage(PlainPage(notebook), "Marks");
    notebook->AddPage(MarksTab(notebook), "Marks");
    wxPanel* footer = PlainPage(notebook);
    CreateFooterNotebook(footer, false, true);
    notebook->AddPage(footer, "Footer");
    return Finish(parent, sizer, fit, setSizer);
}

void CreateExifOptionsPanel(wxWindow* panel, bool fit, bool setSizer)
{
    CreateFooterExifOptions(panel, fit, setSizer);
}

wxSizer* CreateColorPropertiesNotebook(wxWindow* parent, bool fit, bool setSizer, bool withManagement,
    bool withSpotColors, bool withAdjustment, bool withGradation)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxNotebook* notebook = AddNotebook(parent, sizer);
    if (withManagement) {
        wxPanel* page = PlainPage(notebook);
        CreateColorManagementPage(page, false, true);
        notebook->AddPage(page, "Management");
    }
    if (withSpotColors) {
        auto* page
            = new clPanelHelper(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "PanelHelper");
        CreateSpotColorsPage(page, false, true);
        notebook->AddPage(page, "Spot colors");
    }
    if (withAdjustment) {
        wxPanel* page = PlainPage(notebook);
        CreateColorAdjustmentPage(page, false, true);
        notebook->AddPage(page, "Adjustment");
    }
    if (withGradation) {
        auto* page
            = new clPanelHelper(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "PanelHelper");
        CreateGradationPage(page, false, true);
        notebook->AddPage(page, "Gradation");
    }
    return Finish(parent, sizer, fit, setSizer);
}

wxSizer* CreatePrintNotebook(wxWindow* parent, bool fit, bool setSizer)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    wxNotebook* notebook = AddNotebook(parent, sizer);
    const struct {
        const char* title;
        wxSizer* (*build)(wxWindow*, bool, bool);
    } pages[] = { { "Device", &CreateDevicePage }, { "Port", &CreatePortPage }, { "Media set", &CreateMediaSetPage },
        { "Media size", &CreateMediaSizePage }, { "Special", &CreateSpecialPage } };
    for (const auto& page : pages) {
        wxPanel* window = PlainPage(notebook);
        page.build(window, false, true);
        notebook->AddPage(window, page.title);
    }
    return Finish(parent, sizer, fit, setSizer);
}

wxSizer* CreateVerifyNotebook(wxWindow* parent, bool fit, bool setSizer)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* notebook = new wxNotebook(parent, kPropertyNotebookId, wxDefaultPosition, wxSize(220, -1), 0);
    sizer->Add(notebook, 0, wxEXPAND | wxALL, 5);
    const struct {
        const char* title;
        wxSizer* (*build)(wxWindow*, bool, bool);
    } pages[] = { { "Device Verifier", &CreateDeviceVerifierPage }, { "Control strip 1", &CreateControlStripPage1 },
        { "Control strip 2", &CreateControlStripPage2 } };
    for (const auto& page : pages) {
        wxPanel* window = PlainPage(notebook);
        page.build(window, false, true);
        notebook->AddPage(window, page.title);
    }
    return Finish(parent, sizer, fit, setSizer);
}
