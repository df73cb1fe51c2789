#include "dialogs/PreferencesDialog.h"

#include "core/clTranslator.h"
#include "properties/GeneralPages.h"
#include "properties/PropertiesGeneral.h"
#include "properties/PropertyNotebooks.h"

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

PreferencesDialog::PreferencesDialog(wxWindow* parent, CLogger* logger)
    : wxDialog(parent, wxID_ANY, Translate("Preferences"), wxDefaultPosition, wxDefaultSize,
        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* book = new wxNotebook(this, wxID_ANY);
    auto* generalPage = new wxScrolledWindow(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    m_pGeneralPanel = new PropertiesGeneral(generalPage, 0, logger);
    pageSizer->Add(m_pGeneralPanel, 1, wxEXPAND);
    generalPage->SetSizer(pageSizer);
    generalPage->SetScrollRate(0, 20);
    CreateGeneralNotebook(m_pGeneralPanel, false, true);
    if (auto* general = dynamic_cast<wxNotebook*>(m_pGeneralPanel->FindWindow(kPropertyNotebookId))) {
        const char* titles[] = { "Application", "Workflow", "Job detection", "Speed", "TIFF export" };
        for (size_t page = 0; page < general->GetPageCount() && page < 5; ++page)
            general->SetPageText(page, Translate(titles[page]));
        if (general->GetPageCount() >= 5)
            m_pGeneralPanel->AttachPages(general->GetPage(0), general->GetPage(1), general->GetPage(2),
                general->GetPage(3), general->GetPage(4));
    }
    book->AddPage(generalPage, Translate("General"), true);
    m_pageWindows.push_back(generalPage);
    sizer->Add(book, 1, wxEXPAND | wxALL, 5);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
}

PreferencesDialog::~PreferencesDialog() = default;
