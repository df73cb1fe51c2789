// The set-up wizard: leads the user one step at a time through the workflow defaults that must be set before
// jobs can be printed (colour management, printer device, connection, media set, media size, collection).
// Its steps are pages of the workflow-default property panels, built by the same builders as the
// preferences, with some option groups hidden. Built once by the main window and shown again on later calls.
#pragma once

#include "core/FrameTopics.h"
#include "dialogs/clWizardDialog.h"

#include <wx/font.h>

#include <memory>

class CBonjour;
class CollectionPresetStep;
class CLogger;
class ComGUIManager;
class PropertiesColor;
class PropertiesLayout;
class PropertiesPrint;
class wxStaticText;

struct SetupWizardServices {
    FrameTopicSet frame; // the frame that opened the wizard, for the wizard and its pages
    ComGUIManager* ticketAccess = nullptr;
    CBonjour* printerDiscovery = nullptr;
    CLogger* logger = nullptr;
    wxFont font; // the main window's font; the toolkit's when not set
    int productType = 0;
    bool jobInputPaused = false;
};

class SetupWizard : public clWizardDialog {
public:
    // The steps, in order; a step whose page could not be built is left out and the later ones move up.
    enum Step : int {
        kIntroduction = 0,
        kColorManagement,
        kPrinterDevice,
        kPrinterConnection,
        kMediaSet,
        kMediaSize,
        kCollection,
        kStepCount
    };

    SetupWizard(wxWindow* parent, const SetupWizardServices& services);
    ~SetupWizard() override;

    // Shows the wizard modally at the start step, saves the page groups on Finish, and in every case sets
    // the workflow's input state from the configured printer. Returns the dialog's answer.
    int Run(int startStep, bool jobInputPaused);
    // Prepares the pages and titles and shows the start step without running the dialog (Run's first half).
    void Prepare(int startStep);
    // What Run does after the dialog ended with answer.
    void Finish(int answer, bool jobInputPaused);

    PropertiesPrint* GetPrintPanel() const { return m_pPrintPanel; }
    PropertiesColor* GetColorPanel() const { return m_pColorPanel; }
    PropertiesLayout* GetLayoutPanel() const { return m_pLayoutPanel; }
    CollectionPresetStep* GetCollectionStep() const { return m_pCollectionStep.get(); }
    int GetPageCount() const { return m_pageCount; }

    // The introduction's text, translated.
    static wxString IntroductionText();
    // "Step n of N: name", translated.
    static wxString StepTitle(int step, int count, const wxString& name);

private:
    void BuildPages();
    void BuildButtons(wxSizer* top);
    void LoadPanels();

    SetupWizardServices m_services;
    bool m_built = false;
    PropertiesLayout* m_pLayoutPanel = nullptr;
    PropertiesColor* m_pColorPanel = nullptr;
    PropertiesPrint* m_pPrintPanel = nullptr;
    wxStaticText* m_pIntroText = nullptr;
    wxWindow* m_pCollectionPage = nullptr;
    std::unique_ptr<CollectionPresetStep> m_pCollectionStep;
    wxWindow* m_pManagementPage = nullptr;
    wxWindow* m_pDevicePage = nullptr;
    wxWindow* m_pConnectionPage = nullptr;
    wxWindow* m_pMediaSetPage = nullptr;
    wxWindow* m_pMediaSizePage = nullptr;
    wxWindow* m_pSpecialPage = nullptr;
};

// The workflow takes jobs when a printer model with a media profile is configured and input is not paused.
bool ComputeWorkflowInputState(ComGUIManager* access, bool jobInputPaused);
