// The set-up wizard that leads the user through the first configuration of the server connection,
// printer and media.
#pragma once

#include <wx/dialog.h>

class PropertiesPrint;

class SetupWizard : public wxDialog {
public:
    // startPage: the page to open first (0 the beginning).
    SetupWizard(wxWindow* parent, int startPage);
    ~SetupWizard() override;

    // The wizard's print panel, while it has one.
    PropertiesPrint* GetPrintPanel() const { return m_pPrintPanel; }
    // Number of pages the wizard leads through; a wizard without pages is not shown.
    int GetPageCount() const { return m_pageCount; }

private:
    PropertiesPrint* m_pPrintPanel = nullptr;
    int m_pageCount = 0;
};
