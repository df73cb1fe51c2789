/*
 * Assembles a step-by-step dialog from pages of three property panels, hiding the option groups it
 * does not offer. The constructor builds everything once through BuildPages. Each Run then reloads
 * the panels, has Prepare fill the page table and show the start step, runs the modal loop and
 * passes the answer to Finish. The panels hold the edited values in the meantime, and Finish saves
 * them only for the Ok answer. It writes the workflow's input state whatever the answer was.
 */
#include "dialogs/SetupWizard.h"

#include "controls/DialogPlacement.h"
#include "core/ComGUIManager.h"
#include "core/FrameTopics.h"
#include "core/WindowTree.h"
#include "core/clTranslator.h"
#include "dialogs/CollectionPresetStep.h"
#include "dialogs/DialogHelpers.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertyNotebooks.h"
#include "properties/color/clPropertyColorManagement.h"
#include "properties/print/PrintPageBuilders.h"
#include "properties/print/clPropertyDevice.h"
#include "properties/print/clPropertyMedia.h"
#include "properties/print/clPropertyPort.h"
#include "properties/print/clPropertyQuality.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <initializer_list>
#include <utility>

namespace {

// The dialog cannot be resized: BuildPages sets this as its minimum, maximum and current size.
constexpr int kWizardWidth = 450;
constexpr int kWizardHeight = 515;
// The device page keeps its OnlyRgb option for this product type alone.
constexpr int kProductTypePhoto = 100;

// Runs parallel to the steps array in Prepare, so both need the same order and length. The
// introduction has no entry here.
const char* const kStepNames[]
    = { "Color Management", "Printer Device", "Printer Connection", "Media Set", "Media Size", "Collection" };

// Hides the option group that holds the control (the sizer that directly holds it, with everything in it).
void HideGroupOfControl(wxWindow* page, int id)
{
    // Without a sizer to hide, only the control itself is hidden, if the page has it.
    wxSizer* group = FindSizerOfControl(page, id);
    if (!group) {
        if (wxWindow* control = page->FindWindow(id))
            control->Hide();
        return;
    }
    group->ShowItems(false);
}

// Both ends belong to the range, and an id the page does not have is skipped, so gaps in the
// numbering do no harm. Passing the same id twice hides one control.
void HideControls(wxWindow* page, int first, int last)
{
    for (int id = first; id <= last; ++id) {
        if (wxWindow* control = page->FindWindow(id))
            control->Hide();
    }
}

// Hides a group the panel's builders published and forgets it, so no other caller hides it again.
void HidePublishedGroup(PropertiesPanel* panel, int firstControlId)
{
    if (wxSizer* group = panel->GetPublishedSizer(firstControlId)) {
        group->ShowItems(false);
        panel->ForgetSizer(firstControlId);
    }
}

// A fixed size becomes both minimum and maximum. wxDefaultSize leaves the page free, and a -1 in
// one direction, as in wxSize(388, -1), leaves that direction to the page's sizer.
wxWindow* MakePage(wxWindow* parent, wxSizer* (*build)(wxWindow*, bool, bool), const wxSize& fixed)
{
    auto* page = new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    build(page, false, true);
    if (fixed != wxDefaultSize) {
        page->SetMinSize(fixed);
        page->SetMaxSize(fixed);
    }
    return page;
}

// A page of fixed size grows to what its shown rows need, so that its last row is never squeezed: translated
// labels and the theme's font can need more than the size the page was laid out for.
void GrowToContent(wxWindow* page)
{
    // A negative minimum height means that no height was fixed, so there is nothing to enlarge.
    if (!page || !page->GetSizer() || page->GetMinSize().y < 0)
        return;
    wxSize size = page->GetMinSize();
    // IncTo takes the larger value in each direction: a page of 378 by 365 whose sizer needs 360
    // by 390 becomes 378 by 390. The maximum has to be raised too, or it would still cap the page
    // at the old height.
    size.IncTo(page->GetSizer()->CalcMin());
    page->SetMinSize(size);
    page->SetMaxSize(size);
}

// Hidden items take no room in a sizer, so pages stacked in one column appear in the same place as
// long as only one is shown.
void AddHidden(wxSizer* column, wxWindow* page)
{
    column->Add(page, 0, wxEXPAND);
    page->Hide();
}

wxPanel* Line(wxWindow* parent, const wxSize& size, FrameTheme* theme)
{
    auto* line = new wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxNO_BORDER);
    if (theme)
        theme->RegisterThemedWindow(line, kThemeRoleList, true);
    return line;
}

} // namespace

bool ComputeWorkflowInputState(ComGUIManager* access, bool jobInputPaused)
{
    // A pause wins over any printer configuration.
    if (!access || jobInputPaused)
        return false;
    // A model of 0 or less counts as no printer. Otherwise the number selects the printer model
    // ticket that is read next.
    const int model = access->GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 0);
    if (model <= 0)
        return false;
    // The model's own media profile (its settings' first entry) is what the printer prints with; a path left in
    // the printer settings alone names no profile of this model.
    const wxString profile
        = access->GetTicketStringUtf8At(kTicketKindPrinterModel, model, 0, "Output/Prn/Linearization/BPLPath", "");
    return !profile.empty();
}

// The list comes from kStepNames, so a name added there shows up here as well.
wxString SetupWizard::IntroductionText()
{
    wxString text = Translate(
        "The Setup Wizard will help you make all necessary settings to print or proof your images and pages.");
    text << "\n\n" << Translate("These settings are:");
    for (const char* name : kStepNames)
        text << "\n- " << Translate(name);
    text << "\n\n\n"
         << Translate("Click the window's cross button or press the escape key to cancel.") << "\n"
         << Translate("Click 'Finish Now' at any time to save the setting you have made so far.") << "\n\n\n"
         << Translate("Click 'Continue' to begin.");
    return text;
}

// The name must arrive already translated. Untranslated, step 2 of 6 with "Printer Device" gives
// "Step 2 of 6: Printer Device".
wxString SetupWizard::StepTitle(int step, int count, const wxString& name)
{
    wxString title = Translate("Step");
    title << wxString::Format(" %d ", step) << Translate("of") << wxString::Format(" %d: ", count) << name;
    return title;
}

SetupWizard::SetupWizard(wxWindow* parent, const SetupWizardServices& services)
    : clWizardDialog(parent, services.frame.dialogs)
    , m_services(services)
{
    if (FrameTheme* theme = m_services.frame.theme)
        theme->RegisterThemedWindow(this, kThemeRoleDialog, true);
    BuildPages();
}

// Defined here because the unique_ptr member needs the complete CollectionPresetStep to delete it,
// and the header only declares that class.
SetupWizard::~SetupWizard() = default;

// Order matters here: the pages are built and trimmed first, then attached to their panels, then
// enlarged to fit, and the values are loaded last.
void SetupWizard::BuildPages()
{
    // The three panels and the introduction text share this column.
    auto* column = new wxBoxSizer(wxVERTICAL);

    m_pLayoutPanel = new PropertiesLayout(this, PageMode::Preferences, m_services.logger, m_services.frame);
    auto* layoutSizer = new wxBoxSizer(wxVERTICAL);
    // The step offers only the collection preset; the rest of the collection page is the preferences' business.
    m_pCollectionPage = MakePage(m_pLayoutPanel, &CreateCollectionPresetPage, wxSize(388, 355));
    m_pCollectionStep = std::make_unique<CollectionPresetStep>(m_pCollectionPage);
    AddHidden(layoutSizer, m_pCollectionPage);
    m_pLayoutPanel->SetSizer(layoutSizer);

    m_pColorPanel = new PropertiesColor(this, PageMode::Preferences, m_services.logger, m_services.frame);
    auto* colorSizer = new wxBoxSizer(wxVERTICAL);
    // As tall as its description needs: long rendering intents and profile names take a second line.
    m_pManagementPage = MakePage(m_pColorPanel, &CreateColorManagementPage, wxSize(388, -1));
    namespace Id = ColorManagementId;
    // Each pair holds the first and last control id of a group to hide. The first id finds the
    // sizer, and the range then catches controls of the group that sit in other sizers. An option
    // placed between two such ids would therefore disappear with them.
    const std::pair<int, int> managementGroups[] = { { Id::AddPresetButton, Id::RevealPresetButton },
        { Id::SourceTitle, Id::EmbeddedSourceCheck }, { Id::SimulationTitle, Id::EmbeddedDestinationCheck },
        { Id::InputTitle, Id::BlackPointCheck }, { Id::OutputTitle, Id::CoolLabel } };
    for (const auto& [first, last] : managementGroups) {
        HideGroupOfControl(m_pManagementPage, first);
        HideControls(m_pManagementPage, first, last);
    }
    AddHidden(colorSizer, m_pManagementPage);
    m_pColorPanel->SetSizer(colorSizer);

    m_pPrintPanel = new PropertiesPrint(this, PageMode::Preferences, m_services.logger, m_services.frame);
    auto* printSizer = new wxBoxSizer(wxVERTICAL);
    m_pDevicePage = MakePage(m_pPrintPanel, &CreateDevicePage, wxSize(378, 365));
    if (m_services.productType != kProductTypePhoto)
        HideControls(m_pDevicePage, DevicePageId::OnlyRgb, DevicePageId::OnlyRgb);
    HideGroupOfControl(m_pDevicePage, DevicePageId::PrintHeading);
    HideControls(m_pDevicePage, DevicePageId::PrintHeading, DevicePageId::SortCopies);
    AddHidden(printSizer, m_pDevicePage);
    m_pConnectionPage = MakePage(m_pPrintPanel, &CreatePortPage, wxSize(388, 250));
    HideControls(m_pConnectionPage, PortPageId::ShowBonjour, PortPageId::RestartHint);
    HideControls(m_pConnectionPage, PortPageId::ProtocolLabel, PortPageId::LprQueue);
    AddHidden(printSizer, m_pConnectionPage);
    m_pMediaSetPage = MakePage(m_pPrintPanel, &CreateMediaSetPage, wxSize(388, 365));
    // The call names no page, so it has to follow the building of the media set page. It is
    // repeated below once the media size page exists.
    const PrintPageSizers mediaSetGroups = GetPrintPageSizers();
    for (wxSizer* group : { mediaSetGroups.mediaSetInkSpacers, mediaSetGroups.mediaSetQualitySpacers,
             mediaSetGroups.mediaSetPlusMinus, mediaSetGroups.mediaSetReveal, mediaSetGroups.mediaSetOverallInking,
             mediaSetGroups.mediaSetCalibrate, mediaSetGroups.mediaSetConnectProfile }) {
        if (group)
            group->ShowItems(false);
    }
    HideControls(m_pMediaSetPage, MediaSetPageId::AddMediaButton, MediaSetPageId::RemoveMediaButton);
    HideControls(m_pMediaSetPage, MediaSetPageId::RevealButton, MediaSetPageId::RevealButton);
    HideControls(m_pMediaSetPage, MediaSetPageId::InkingHeading, MediaSetPageId::ConnectButton);
    AddHidden(printSizer, m_pMediaSetPage);
    m_pMediaSizePage = MakePage(m_pPrintPanel, &CreateMediaSizePage, wxDefaultSize);
    if (wxSizer* correction = GetPrintPageSizers().mediaSizeLengthCorrection)
        correction->ShowItems(false);
    HideControls(m_pMediaSizePage, MediaSizePageId::CorrectionHeading, MediaSizePageId::LengthUnit);
    AddHidden(printSizer, m_pMediaSizePage);
    // Not a step of the wizard: it stays hidden and outside the sizer, and is only handed to
    // AttachPages with the other print pages.
    m_pSpecialPage = MakePage(m_pPrintPanel, &CreateSpecialPage, wxDefaultSize);
    m_pSpecialPage->Hide();
    m_pPrintPanel->SetSizer(printSizer);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(10, 11);
    m_pTitleText = new wxStaticText(this, wxID_ANY, wxEmptyString);
    top->Add(m_pTitleText, 0, wxEXPAND | wxLEFT | wxRIGHT, 15);
    top->Add(10, 10);
    top->Add(Line(this, wxSize(100, 1), m_services.frame.theme), 0, wxEXPAND | wxLEFT | wxRIGHT, 15);
    // Left line, page column and right line; only the page column takes up spare width.
    auto* middle = new wxFlexGridSizer(1, 3, 0, 0);
    middle->AddGrowableCol(1);
    middle->Add(Line(this, wxSize(1, 387), m_services.frame.theme), 0, wxLEFT, 15);
    // The label is a placeholder that Prepare replaces with the introduction.
    m_pIntroText = new wxStaticText(this, wxID_ANY, Translate(kStepNames[0]), wxDefaultPosition, wxSize(368, 355));
    m_pIntroText->Hide();
    column->Add(m_pLayoutPanel, 0, wxEXPAND);
    column->Add(m_pColorPanel, 0, wxEXPAND);
    column->Add(m_pPrintPanel, 0, wxEXPAND);
    column->Add(m_pIntroText, 0, wxALL, 10);
    middle->Add(column, 1, wxEXPAND | wxALL, 5);
    middle->Add(Line(this, wxSize(1, 387), m_services.frame.theme), 0, wxALIGN_RIGHT | wxRIGHT, 15);
    top->Add(middle, 1, wxEXPAND);
    top->Add(Line(this, wxSize(100, 1), m_services.frame.theme), 0, wxEXPAND | wxLEFT | wxRIGHT, 15);
    BuildButtons(top);
    SetSizer(top);

    if (m_services.font.IsOk())
        SetFontRecursive(this, m_services.font);
    // Has to follow SetFontRecursive, which would otherwise overwrite the 12 point bold title
    // font. That call in turn comes after BuildButtons so that it reaches the buttons.
    wxFont titleFont = m_pTitleText->GetFont();
    titleFont.SetPointSize(12);
    titleFont.SetWeight(wxFONTWEIGHT_BOLD);
    m_pTitleText->SetFont(titleFont);

    SetTitle(Translate("Setup Wizard"));
    SetMinSize(wxSize(kWizardWidth, kWizardHeight));
    SetMaxSize(wxSize(kWizardWidth, kWizardHeight));
    SetSize(wxSize(kWizardWidth, kWizardHeight));
    CentreOnOwner(this);

    // The layout panel takes its pages by position. The collection page belongs at index 2, and
    // the empty slots stand for pages the wizard does not build.
    std::vector<wxWindow*> layoutPages(6, nullptr);
    layoutPages[2] = m_pCollectionPage;
    m_pLayoutPanel->AttachPages(layoutPages);
    m_pColorPanel->AttachPages(m_pManagementPage, nullptr, nullptr, nullptr);
    m_pPrintPanel->AttachPages({ m_pDevicePage, m_pConnectionPage, m_pMediaSetPage, m_pMediaSizePage, m_pSpecialPage });
    // The groups the wizard does not offer stay hidden whatever the print pages decide later.
    for (int id : { int(MediaSetPageId::AddMediaButton), int(MediaSetPageId::RemoveMediaButton),
             int(MediaSetPageId::RevealButton), int(MediaSetPageId::InkingHeading),
             int(MediaSetPageId::CalibrateHeading), int(MediaSetPageId::ConnectHeading),
             int(MediaSizePageId::CorrectionHeading), int(MediaSetPageId::MediaLabel), int(PortPageId::RestartHint),
             int(PortPageId::ProtocolLabel), int(PortPageId::RawRadio), int(PortPageId::LprRadio) })
        HidePublishedGroup(m_pPrintPanel, id);
    // The control was hidden when the page was built; this also takes its published group away
    // from the panel.
    if (m_services.productType != kProductTypePhoto)
        HidePublishedGroup(m_pPrintPanel, DevicePageId::OnlyRgb);
    // Once the pages carry their translated texts and the groups they show.
    for (wxWindow* page : { m_pCollectionPage, m_pManagementPage, m_pDevicePage, m_pConnectionPage, m_pMediaSetPage })
        GrowToContent(page);
    // The access objects are handed over before LoadPanels, which is the panels' first load.
    m_pLayoutPanel->SetTicketAccess(m_services.ticketAccess);
    m_pColorPanel->SetTicketAccess(m_services.ticketAccess);
    m_pPrintPanel->SetTicketAccess(m_services.ticketAccess);
    m_pPrintPanel->SetPrinterDiscovery(m_services.printerDiscovery);
    LoadPanels();
    // Applied last, when all child windows exist.
    if (FrameTheme* theme = m_services.frame.theme)
        theme->ApplyThemeToWindow(this, kThemeRoleDialog, false);
    m_built = true;
}

// Finish Now and Finish share the Ok id, so both end in the same saving path. Column 1 is an empty
// growing cell that pushes the last three buttons to the right edge.
void SetupWizard::BuildButtons(wxSizer* top)
{
    m_pFinishNowButton = new wxButton(this, DialogAnswer::Ok, Translate("Finish Now"));
    m_pGoBackButton = new wxButton(this, DialogAnswer::Backward, Translate("Go Back"));
    m_pContinueButton = new wxButton(this, DialogAnswer::Forward, Translate("Continue"));
    m_pFinishButton = new wxButton(this, DialogAnswer::Ok, Translate("Finish"));
    auto* row = new wxFlexGridSizer(1, 0, 0, 0);
    row->AddGrowableCol(1);
    row->Add(m_pFinishNowButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 15);
    row->Add(1, 1);
    row->Add(m_pGoBackButton, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxRIGHT, 20);
    row->Add(m_pContinueButton, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxRIGHT, 15);
    row->Add(m_pFinishButton, 0, wxALIGN_CENTER_VERTICAL | wxALIGN_RIGHT | wxRIGHT, 15);
    row->SetMinSize(wxSize(kWizardWidth - 10, -1));
    top->Add(row, 0, wxEXPAND | wxTOP | wxBOTTOM, 14);
    SetAffirmativeId(DialogAnswer::Ok);
}

// Called at the end of BuildPages and again by each Run, so a wizard shown again starts from a
// fresh load and not from edits left by a cancelled run.
void SetupWizard::LoadPanels()
{
    if (m_pCollectionStep)
        m_pCollectionStep->Load(m_services.ticketAccess);
    for (PropertiesPanel* panel :
        std::initializer_list<PropertiesPanel*> { m_pLayoutPanel, m_pColorPanel, m_pPrintPanel }) {
        if (panel)
            panel->Load(1);
    }
}

void SetupWizard::Prepare(int startStep)
{
    m_currentPage = -1;
    m_pageCount = kStepCount;
    // The whole table is cleared because fewer slots may be filled this time, and leftovers would
    // point to pages of the previous run.
    for (int i = 0; i < kMaxPages; ++i) {
        m_pages[i] = nullptr;
        m_pageTitles[i].clear();
    }
    // The introduction takes a slot but no step number, so slot and number run one apart: with
    // kStepCount at 7, slot 1 carries "Step 1 of 6" and slot 6 "Step 6 of 6".
    int slot = 0;
    if (m_pIntroText) {
        m_pIntroText->SetLabel(IntroductionText());
        // Wrap breaks the label that is currently set, so it must come after SetLabel. The width
        // is the one the text was created with.
        m_pIntroText->Wrap(368);
        m_pages[slot] = m_pIntroText;
        m_pageTitles[slot] = Translate("Introduction");
        ++slot;
    }
    wxWindow* const steps[]
        = { m_pManagementPage, m_pDevicePage, m_pConnectionPage, m_pMediaSetPage, m_pMediaSizePage, m_pCollectionPage };
    int number = 1;
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        if (!steps[i])
            continue;
        m_pages[slot] = steps[i];
        m_pageTitles[slot] = StepTitle(number, kStepCount - 1, Translate(kStepNames[i]));
        ++slot;
        ++number;
    }
    // Counts the slots really filled, which is 7 when each page exists. The start step is an index
    // into these slots, so it matches the Step values only when no page is left out.
    m_pageCount = slot;
    ShowPage(startStep);
}

int SetupWizard::Run(int startStep, bool jobInputPaused)
{
    if (m_built)
        LoadPanels();
    Prepare(startStep);
    if (FrameDialogs* frame = m_services.frame.dialogs)
        frame->RequestAttentionIfInactive();
    int answer = DialogAnswer::Cancel;
    {
        // The scope covers just the modal loop and ends before Finish starts saving.
        ModalDialogScope modal;
        answer = ShowModal();
    }
    Finish(answer, jobInputPaused);
    return answer;
}

void SetupWizard::Finish(int answer, bool jobInputPaused)
{
    if (answer == DialogAnswer::Ok) {
        if (m_pLayoutPanel && m_pLayoutPanel->IsModified())
            m_pLayoutPanel->Save();
        // The collection preset is tracked and saved by its own step object, separately from the
        // layout panel that hosts its page.
        if (m_pCollectionStep && m_pCollectionStep->IsModified())
            m_pCollectionStep->Save(m_services.ticketAccess);
        if (m_pColorPanel && m_pColorPanel->IsModified())
            m_pColorPanel->Save();
        if (m_pPrintPanel) {
            // A pending media change forces a save even when the panel does not report itself as
            // modified. ApplyMediaSet then runs on each Ok answer, with or without a save.
            if (m_pPrintPanel->IsModified() || m_pPrintPanel->IsMediaChangePending())
                m_pPrintPanel->Save();
            m_pPrintPanel->ApplyMediaSet();
        }
    }
    // Must stay after the saves: the state is computed from the stored printer model and profile,
    // so computing it earlier would miss a printer chosen in this run.
    if (m_services.ticketAccess)
        m_services.ticketAccess->SetTicketInt(kTicketKindWorkflow, 1, "Workflow/InputState",
            ComputeWorkflowInputState(m_services.ticketAccess, jobInputPaused) ? 1 : 0, -1, 0);
}
