#include "dialogs/PreferencesDialog.h"

#include "controls/BuiltinImages.h"
#include "controls/DialogPlacement.h"
#include "controls/clChoice.h"
#include "controls/clListBook.h"
#include "core/AlphaBitmap.h"
#include "core/FrameTopics.h"
#include "core/Logger.h"
#include "core/WindowTree.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "dialogs/DialogHelpers.h"
#include "properties/GeneralPages.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesGeneral.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertiesVerify.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertiesSpeed.h"
#include "properties/clPropertiesTiffExport.h"
#include "properties/clPropertyApplication.h"
#include "properties/clPropertyJobDetection.h"
#include "properties/clPropertyWorkflow.h"
#include "properties/color/clPropertyColorAdjustment.h"
#include "properties/color/clPropertyColorGradation.h"
#include "properties/color/clPropertyColorManagement.h"
#include "properties/color/clPropertyColorSpotColors.h"
#include "properties/layout/CollectionPage.h"
#include "properties/layout/FooterPage.h"
#include "properties/layout/clPropertyMarksExt.h"
#include "properties/layout/clPropertyPageLayout.h"
#include "properties/print/clPropertyDevice.h"
#include "properties/print/clPropertyMedia.h"
#include "properties/print/clPropertyPort.h"
#include "properties/print/clPropertyQuality.h"
#include "properties/verify/VerifyIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/imaglist.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace {

constexpr int kProductTypePhoto = 100;

void ForgetBestSizes(wxWindow* window)
{
    window->InvalidateBestSize();
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsTopLevel())
            ForgetBestSizes(child);
    }
}

void LayoutDown(wxWindow* window)
{
    window->Layout();
    if (auto* scrolled = dynamic_cast<wxScrolledWindow*>(window))
        scrolled->FitInside();
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsTopLevel() && child->IsShown())
            LayoutDown(child);
    }
}

// Groups shown or hidden change what the tabs inside a page need: a tab whose size stays the same is not laid out
// again by its parent, and an inner notebook keeps the height it measured without the groups (the options drawn over
// each other in an 83 pixel high tab). Every window measures anew and is laid out again, outer ones first.
void RelayoutTree(wxWindow* page)
{
    ForgetBestSizes(page);
    LayoutDown(page);
}
constexpr int kDialogWidth = 500;

// Option groups the preferences do not offer, each named by a control it holds.
const int kRemovedGroups[] = { ApplicationId::VerifyHeading, ApplicationId::VerifyCheck, JobDetectionId::IntervalLabel,
    JobDetectionId::FontDownloadTitle, PageLayoutId::RevealPresetButton, PageLayoutId::PresetHeading,
    PageLayoutId::KeepProportionCheck, PageLayoutId::AlignHorizontalLabel, PageLayoutId::AlignVerticalLabel,
    PageLayoutId::OtherHeading, PageLayoutId::InvertIcon, CollectionId::RevealPreset, CollectionId::AllowRotation,
    FooterId::StripReveal, FooterId::StripTitle, ColorAdjustmentId::RevealPresetButton,
    ColorManagementId::RevealPresetButton, ColorManagementId::BlackPointCheck, ColorManagementId::DescriptionTitle,
    DevicePageId::OnlyRgb, MediaSetPageId::MediaLabel, MediaSetPageId::AddMediaButton,
    MediaSetPageId::RemoveMediaButton };
// Grid rows taken out of the preferences, by their label.
const int kRemovedGridRows[] = { MediaSetPageId::MediaLabel };

// Option groups shown only with "More options", each named by its first control.
const int kExpertGroups[] = { ApplicationId::ProductHeading, ApplicationId::WorkFolderHeading,
    ApplicationId::MonitorHeading, WorkflowId::SizeOutOfLabel, WorkflowId::PrintEngineTitle, WorkflowId::PreviewTitle,
    WorkflowId::DeletionTitle, JobDetectionId::SpoolerTitle, JobDetectionId::AppleTalkTitle,
    JobDetectionId::UnidriverTitle, SpeedId::ResolutionTitle, TiffExportId::ProfileTitle,
    TiffExportId::CompressionTitle, TiffExportId::ResolutionTitle, TiffExportId::SizeTitle, PageLayoutId::CropHeading,
    PageLayoutId::MirrorHorizontalIcon, PageLayoutId::MirrorVerticalIcon, PageLayoutId::AlignHeading,
    CollectionId::PagesPerSheetRadio, CollectionId::PagesPerSheet, CollectionId::SpacingTitle,
    CollectionId::AroundLabel, CropMarksId::OptionsHeading, FooterId::ExifPanel, FooterId::OptionsTitle,
    ColorAdjustmentId::CorrectionTitle, ColorManagementId::SimulationTitle, ColorManagementId::InputTitle,
    ColorManagementId::OutputTitle, SpotColorsId::UnknownTitle, SpotColorsId::DefinitionsTitle,
    GradationId::GradationTitle, GradationId::ChangeTitle, PortPageId::SystemRadio, PortPageId::ShowBonjour,
    PortPageId::ProtocolLabel, PortPageId::RawRadio, PortPageId::LprRadio, MediaSetPageId::InkingHeading,
    MediaSetPageId::CalibrateHeading, MediaSetPageId::ConnectHeading, MediaSizePageId::Borderless,
    MediaSizePageId::CorrectionHeading, ControlStripId::ToleranceGrid, ControlStrip2Id::ToleranceGrid };
constexpr int kMiscellaneousGroup = ApplicationId::MiscHeading;

wxNotebook* NotebookOf(wxSizer* sizer)
{
    if (!sizer || sizer->GetItemCount() == 0)
        return nullptr;
    return dynamic_cast<wxNotebook*>(sizer->GetItem(static_cast<size_t>(0))->GetWindow());
}

void RetitleTabs(wxNotebook* notebook, std::initializer_list<wxString> titles)
{
    size_t index = 0;
    for (const wxString& title : titles) {
        if (!notebook || index >= notebook->GetPageCount())
            return;
        notebook->SetPageText(index++, title);
    }
}

void TakeOutTab(wxNotebook* notebook, size_t index)
{
    if (!notebook || index >= notebook->GetPageCount())
        return;
    wxWindow* page = notebook->GetPage(index);
    notebook->RemovePage(index);
    page->Hide();
}

std::vector<wxWindow*> PagesOf(wxNotebook* notebook)
{
    std::vector<wxWindow*> pages;
    for (size_t i = 0; notebook && i < notebook->GetPageCount(); ++i)
        pages.push_back(notebook->GetPage(i));
    return pages;
}

wxWindow* PageAt(wxNotebook* notebook, size_t index)
{
    return notebook && index < notebook->GetPageCount() ? notebook->GetPage(index) : nullptr;
}

// The group of a control: the one its panel's builders published, else the sizer that holds the control.
wxSizer* GroupOf(const std::vector<PropertiesPanel*>& panels, int id)
{
    for (PropertiesPanel* panel : panels) {
        if (!panel)
            continue;
        if (wxSizer* published = panel->GetPublishedSizer(id))
            return published;
        if (wxSizer* holder = FindSizerOfControl(panel, id))
            return holder;
    }
    return nullptr;
}

// The page icons of the strip; the book draws no page name and shows no page without them.
wxImageList* CreatePageImages()
{
    auto* images = new wxImageList(32, 32, true, PreferencesDialog::kPageCount);
    for (int k = 0; k < static_cast<int>(PreferencesDialog::kPageCount); ++k) {
        const wxBitmap icon = CreateBitmapWithAlphaMask(ListBookBitmaps(2 * k), ListBookBitmaps(2 * k + 1));
        images->Add(icon.IsOk() ? icon : wxBitmap(32, 32));
    }
    return images;
}

bool IsRule(const wxSizerItem* item)
{
    return dynamic_cast<wxStaticLine*>(item->GetWindow()) != nullptr;
}

// The builders place a page's sections straight on the page's own sizer: a heading, its rule, its rows up to the
// next heading. A control there names only itself, unless it heads a section, which then is its group. Empty
// when the control sits in a group sizer of its own.
PreferencesDialog::PageGroup PageGroupOf(wxWindow* control)
{
    PreferencesDialog::PageGroup group;
    wxWindow* page = control->GetParent();
    wxSizer* pageSizer = page ? page->GetSizer() : nullptr;
    if (!pageSizer || control->GetContainingSizer() != pageSizer)
        return group;
    const wxSizerItemList& items = pageSizer->GetChildren();
    auto it = items.begin();
    while (it != items.end() && (*it)->GetWindow() != control)
        ++it;
    if (it == items.end())
        return group;
    group.windows.push_back(control);
    auto next = std::next(it);
    if (next == items.end() || !IsRule(*next))
        return group;
    group.windows.push_back((*next)->GetWindow());
    for (auto row = std::next(next); row != items.end(); ++row) {
        auto after = std::next(row);
        if (after != items.end() && IsRule(*after) && (*row)->IsWindow())
            break;
        if ((*row)->IsWindow())
            group.windows.push_back((*row)->GetWindow());
        else if ((*row)->IsSizer())
            group.sizers.push_back((*row)->GetSizer());
    }
    return group;
}

// A section whose heading stands in a row of its own on the page's sizer (the heading with its note), the rule
// under that row: the row, the rule, the gap above and the section's rows up to the next heading. Empty for a
// control that heads no such section.
PreferencesDialog::PageGroup SectionGroupOf(wxWindow* control)
{
    PreferencesDialog::PageGroup group;
    wxWindow* page = control->GetParent();
    wxSizer* pageSizer = page ? page->GetSizer() : nullptr;
    wxSizer* headingRow = control->GetContainingSizer();
    if (!pageSizer || !headingRow || headingRow == pageSizer)
        return group;
    const wxSizerItemList& items = pageSizer->GetChildren();
    auto it = items.begin();
    while (it != items.end() && (*it)->GetSizer() != headingRow)
        ++it;
    if (it == items.end())
        return group;
    const auto rule = std::next(it);
    if (rule == items.end() || !IsRule(*rule))
        return group;
    if (it != items.begin() && (*std::prev(it))->IsSpacer())
        group.spacers.push_back(*std::prev(it));
    group.sizers.push_back(headingRow);
    group.windows.push_back((*rule)->GetWindow());
    for (auto row = std::next(rule); row != items.end(); ++row) {
        const auto after = std::next(row);
        if (after != items.end() && IsRule(*after))
            break;
        if ((*row)->IsWindow())
            group.windows.push_back((*row)->GetWindow());
        else if ((*row)->IsSizer())
            group.sizers.push_back((*row)->GetSizer());
    }
    return group;
}

void ShowPageGroup(const PreferencesDialog::PageGroup& group, bool show)
{
    for (wxWindow* window : group.windows)
        window->Show(show);
    for (wxSizer* sizer : group.sizers)
        sizer->ShowItems(show);
    for (wxSizerItem* spacer : group.spacers)
        spacer->Show(show);
}

// A group on its page's own sizer is hidden, so that the page keeps its other options.
bool HideControlOnPage(wxWindow* control)
{
    PreferencesDialog::PageGroup group = PageGroupOf(control);
    // A heading in a row of its own goes with its section: its rule would stay behind as a stray line.
    if (group.windows.empty())
        group = SectionGroupOf(control);
    if (group.windows.empty())
        return false;
    ShowPageGroup(group, false);
    return true;
}

// A control in a grid of label and field columns: its whole row goes, the label with its field and whatever the
// field's row holds, and the grid closes up.
bool HideGridRowOfControl(wxWindow* control)
{
    auto* grid = control ? dynamic_cast<wxFlexGridSizer*>(control->GetContainingSizer()) : nullptr;
    const int columns = grid ? grid->GetEffectiveColsCount() : 0;
    if (columns <= 0)
        return false;
    int index = 0;
    for (const wxSizerItem* item : grid->GetChildren()) {
        if (item->GetWindow() == control)
            break;
        ++index;
    }
    const int first = index / columns * columns;
    for (int k = first; k < first + columns && k < static_cast<int>(grid->GetItemCount()); ++k) {
        wxSizerItem* item = grid->GetItem(static_cast<size_t>(k));
        if (item->IsWindow())
            item->GetWindow()->Hide();
        else if (item->IsSizer())
            item->GetSizer()->ShowItems(false);
        item->Show(false);
    }
    return true;
}

// Takes out the option group holding the control with that id.
bool RemoveGroupOfControl(PropertiesPanel* panel, int id)
{
    wxWindow* control = panel->FindWindow(id);
    if (!control)
        return false;
    if (HideControlOnPage(control))
        return true;
    return RemoveSizerOfControl(panel, id);
}

void CallFrame(FrameDialogs* frame, void (FrameDialogs::*operation)())
{
    if (frame)
        (frame->*operation)();
}

// The verify and optimise buttons of the strips act on a job, not on the defaults.
void HideJobOnlyStripButtons(wxWindow* scope)
{
    for (const int id : { int(ControlStripId::VerifyButton), int(ControlStripId::OptimizeButton),
             int(ControlStrip2Id::VerifyButton), int(ControlStrip2Id::OptimizeButton) }) {
        if (wxSizer* group = FindSizerOfControl(scope, id))
            group->ShowItems(false);
    }
}

} // namespace

int PreferencesDialog::HeightLimitForScreen(int screenHeight)
{
    return screenHeight - (5 * screenHeight) / 100;
}

PreferencesDialog::PreferencesDialog(wxWindow* parent, const FrameTopicSet& frame, CLogger* logger, int productType)
    : wxDialog(
        parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
    , m_frame(frame)
    , m_pLogger(logger)
    , m_productType(productType)
{
    wxBusyCursor busy;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* root = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    FrameTheme* theme = m_frame.theme;
    if (theme)
        theme->RegisterThemedWindow(root, kThemeRolePropertyPanel, true);
    top->Add(root, 1, wxEXPAND);

    m_pListBook = new clListBook(root, kListBookId, 50, 55, 12, 5, 12, m_frame);
    m_pPageImages.reset(CreatePageImages());
    m_pListBook->SetImageList(m_pPageImages.get());
    // The pages wait in the book with their titles; each is built when first shown (the first one right below).
    m_pListBook->SetPageBuilder([this](int index) { BuildPage(static_cast<Page>(index)); });
    m_pListBook->SetPageNotebookId(kPropertyNotebookId);
    AddLatePage(kPageGeneral, Translate("General"));
    AddLatePage(kPageLayout, Translate("Layout"));
    AddLatePage(kPageColor, Translate("Color"));
    AddLatePage(kPagePrinter, Translate("Printer"));
    if (m_productType != kProductTypePhoto)
        AddLatePage(kPageVerify, Translate("Verify"));
    m_pListBook->SetMinSize(wxSize(kDialogWidth, 100));
    m_pListBook->SetListViewWidth(kDialogWidth);
    m_pListBook->SetSelection(0);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_pListBook, 1, wxEXPAND);
    BuildBottomBar(root, column);
    root->SetSizer(column);
    SetSizer(top);

    SetTitle(Translate("Preferences"));
    if (theme) {
        theme->AddThemeExcludedWindowId(kBottomPanelId);
        theme->ApplyThemeToWindow(this, kThemeRolePropertyPanel, false);
    }

    // The button row decides the width where its translated labels need more than the usual width.
    int width = kDialogWidth;
    if (wxWindow* bar = FindWindow(kBottomPanelId))
        width = std::max(width, bar->GetBestSize().GetWidth());
    SetSizeHints(wxSize(width, 200), wxSize(width, 780));
    // The pages scroll, so the book's own best height says little: the dialog keeps its full height.
    const wxSize best = m_pListBook->GetBestSize();
    SetSize(wxSize(width, std::max(740, best.GetHeight() + 90)));
    const wxPoint before = GetPosition();
    CentreOnOwner(this);
    if (GetPosition().y < 0)
        Move(GetPosition().x, before.y);
    CorrectHeightToScreen();
    CancelOnEscape(this);
    SetAffirmativeId(DialogAnswer::Ok);

    Bind(wxEVT_CHECKBOX, &PreferencesDialog::OnMoreOptions, this, kMoreOptionsId);
    Bind(wxEVT_BUTTON, &PreferencesDialog::OnReset, this, kResetButtonId);
    Bind(wxEVT_BUTTON, &PreferencesDialog::OnSave, this, kSaveButtonId);
    Bind(wxEVT_BUTTON, &PreferencesDialog::OnLoad, this, kLoadButtonId);
}

PreferencesDialog::~PreferencesDialog() = default;

void PreferencesDialog::AddLatePage(Page page, const wxString& label)
{
    auto* host = new wxScrolledWindow(m_pListBook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    host->SetScrollRate(0, 20);
    m_pListBook->AddPage(host, label);
    m_pageWindows.push_back(host);
    m_unbuiltPages[page] = host;
}

PropertiesPanel* PreferencesDialog::BuildPage(Page page)
{
    if (static_cast<unsigned>(page) >= m_unbuiltPages.size())
        return nullptr;
    wxScrolledWindow* host = m_unbuiltPages[page];
    if (!host)
        return PanelOf(page);
    // Forgotten first: whatever the building reaches must not build the page a second time.
    m_unbuiltPages[page] = nullptr;
    BuildPageInHost(page, host);
    FinishLatePage(page, host);
    if (m_pLogger)
        m_pLogger->LogTrace(wxString::Format("PreferencesDialog::BuildPage : page %d built", static_cast<int>(page)));
    if (m_pageBuilt)
        m_pageBuilt(page);
    return PanelOf(page);
}

void PreferencesDialog::BuildAllPages()
{
    for (const Page page : { kPageGeneral, kPageLayout, kPageColor, kPagePrinter, kPageVerify })
        BuildPage(page);
}

bool PreferencesDialog::IsPageBuilt(Page page) const
{
    return PanelOf(page) != nullptr;
}

PropertiesPanel* PreferencesDialog::PanelOf(Page page) const
{
    switch (page) {
    case kPageGeneral:
        return m_pGeneralPanel;
    case kPageLayout:
        return m_pLayoutPanel;
    case kPageColor:
        return m_pColorPanel;
    case kPagePrinter:
        return m_pPrintPanel;
    case kPageVerify:
        return m_pVerifyPanel;
    }
    return nullptr;
}

void PreferencesDialog::BuildPageInHost(Page page, wxScrolledWindow* scrolled)
{
    PropertiesPanel* panel = nullptr;
    wxNotebook* notebook = nullptr;
    switch (page) {
    case kPageGeneral: {
        m_pGeneralPanel = new PropertiesGeneral(scrolled, PageMode::Preferences, m_pLogger, m_frame);
        panel = m_pGeneralPanel;
        notebook = NotebookOf(CreateGeneralNotebook(m_pGeneralPanel, false, true));
        RetitleTabs(notebook,
            { Translate("Application"), Translate("Workflow"), Translate("Job detection"), Translate("Speed"),
                Translate("TIFF export") });
        m_pGeneralPanel->AttachPages(
            PageAt(notebook, 0), PageAt(notebook, 1), PageAt(notebook, 2), PageAt(notebook, 3), PageAt(notebook, 4));
        m_pGeneralPanel->SetTabBuiltHandler([this](wxWindow* tab) { FinishLateTab(kPageGeneral, tab); });
        break;
    }
    case kPageLayout: {
        m_pLayoutPanel = new PropertiesLayout(scrolled, PageMode::Preferences, m_pLogger, m_frame);
        panel = m_pLayoutPanel;
        notebook = NotebookOf(CreateLayoutNotebook(m_pLayoutPanel, false, true));
        RetitleTabs(notebook,
            { Translate("Page Layout"), Translate("Nesting"), Translate("Collection"), Translate("Marks"),
                Translate("Marks"), Translate("Footer") });
        m_pLayoutPanel->AttachPages(PagesOf(notebook));
        m_pLayoutPanel->SetTabBuiltHandler([this](wxWindow* tab) { FinishLateTab(kPageLayout, tab); });
        break;
    }
    case kPageColor: {
        m_pColorPanel = new PropertiesColor(scrolled, PageMode::Preferences, m_pLogger, m_frame);
        panel = m_pColorPanel;
        notebook = NotebookOf(CreateColorPropertiesNotebook(m_pColorPanel, false, true, true, true, true, true));
        RetitleTabs(notebook,
            { Translate("Management"), Translate("Spot colors"), Translate("Adjustment"), Translate("Gradation") });
        m_pColorPanel->AttachPages(PageAt(notebook, 0), PageAt(notebook, 1), PageAt(notebook, 2), PageAt(notebook, 3));
        m_pColorPanel->SetTabBuiltHandler([this](wxWindow* tab) { FinishLateTab(kPageColor, tab); });
        break;
    }
    case kPagePrinter: {
        m_pPrintPanel = new PropertiesPrint(scrolled, PageMode::Preferences, m_pLogger, m_frame);
        panel = m_pPrintPanel;
        notebook = NotebookOf(CreatePrintNotebook(m_pPrintPanel, false, true));
        RetitleTabs(notebook,
            { Translate("Device"), Translate("Connection"), Translate("Media set"), Translate("Media size"),
                Translate("Special") });
        m_pPrintPanel->AttachPages(PagesOf(notebook));
        m_pPrintPanel->SetTabBuiltHandler([this](wxWindow* tab) { FinishLateTab(kPagePrinter, tab); });
        break;
    }
    case kPageVerify: {
        m_pVerifyPanel = new PropertiesVerify(scrolled, PageMode::Preferences, m_pLogger, m_frame);
        panel = m_pVerifyPanel;
        notebook = NotebookOf(CreateVerifyNotebook(m_pVerifyPanel, false, true));
        const wxString strip = Translate("Control strip");
        RetitleTabs(notebook, { Translate("Measurement Device"), strip + " 1", strip + " 2" });
        m_pVerifyPanel->AttachPages(PageAt(notebook, 0), PageAt(notebook, 1), PageAt(notebook, 2));
        HideJobOnlyStripButtons(m_pVerifyPanel);
        m_pVerifyPanel->SetTabBuiltHandler([this](wxWindow* tab) { FinishLateTab(kPageVerify, tab); });
        break;
    }
    }
    m_notebooks[page] = notebook;
    FrameTheme* theme = m_frame.theme;
    if (notebook && theme)
        theme->RegisterThemedWindow(notebook, kThemeRolePropertyPanel, true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND | wxSHRINK);
    scrolled->SetSizer(sizer);
}

// What the opening did for the pages built with the dialog, done for one built later: the options the preferences
// do not offer taken out, the expert groups taken in and shown as the others, the services, the theme and the
// font of the dialog, and the workflow's values with no changes.
void PreferencesDialog::FinishLatePage(Page page, wxScrolledWindow* host)
{
    PropertiesPanel* panel = PanelOf(page);
    if (!panel)
        return;
    HideUnavailableOptions(panel, page);
    const size_t firstSizer = m_expertSizers.size();
    const size_t firstGroup = m_expertGroups.size();
    CollectExpertSizersOf(panel);
    if (m_expertShown) {
        for (size_t k = firstSizer; k < m_expertSizers.size(); ++k)
            m_expertSizers[k]->ShowItems(*m_expertShown);
        for (size_t k = firstGroup; k < m_expertGroups.size(); ++k)
            ShowPageGroup(m_expertGroups[k], *m_expertShown);
    }
    if (m_hasServices)
        HandServices(page);
    if (page == kPagePrinter) {
        m_pPrintPanel->UpdateSpecialPage();
        m_pPrintPanel->UpdateExpertControls();
    }
    if (FrameTheme* theme = m_frame.theme)
        theme->ApplyThemeToWindow(host, kThemeRolePropertyPanel, false);
    SetFontRecursive(host, GetFont());
    panel->ClearModified();
    if (m_panelsLoaded)
        panel->Load(1);
    host->FitInside();
    host->Layout();
}

void PreferencesDialog::FinishLateTab(Page page, wxWindow* tab)
{
    PropertiesPanel* panel = PanelOf(page);
    if (!panel)
        return;
    HideUnavailableOptions(panel, page, tab);
    if (page == kPageVerify)
        HideJobOnlyStripButtons(tab);
    const size_t firstSizer = m_expertSizers.size();
    const size_t firstGroup = m_expertGroups.size();
    CollectExpertSizersOf(panel, tab);
    if (m_expertShown) {
        for (size_t k = firstSizer; k < m_expertSizers.size(); ++k)
            m_expertSizers[k]->ShowItems(*m_expertShown);
        for (size_t k = firstGroup; k < m_expertGroups.size(); ++k)
            ShowPageGroup(m_expertGroups[k], *m_expertShown);
    }
    // As FinishLatePage: the special page's states follow the options the printer offers.
    if (page == kPagePrinter)
        m_pPrintPanel->UpdateSpecialPage();
    if (FrameTheme* theme = m_frame.theme)
        theme->ApplyThemeToWindow(tab, kThemeRolePropertyPanel, false);
    if (page != kPageGeneral) {
        SetFontRecursive(tab, GetFont());
        return;
    }
    // The general tabs built with their page show the smaller fonts their builders gave (a note's), not the
    // dialog's: a tab built later keeps them too, and never shows another font in between (a check box given a
    // font back measures itself in the one before until the toolkit has restyled it).
    const wxFont dialogFont = GetFont();
    tab->SetFont(dialogFont);
    for (wxWindow* child : tab->GetChildren()) {
        const wxFont own = GivenFontOf(*child);
        if (own.IsOk() && own.GetWeight() != wxFONTWEIGHT_BOLD && own.GetPointSize() < dialogFont.GetPointSize())
            continue;
        SetFontRecursive(child, dialogFont);
    }
}

void PreferencesDialog::BuildBottomBar(wxWindow* root, wxSizer* column)
{
    auto* separator = new wxPanel(root, wxID_ANY, wxDefaultPosition, wxSize(75, 1), 0);
    auto* bar = new wxPanel(root, kBottomPanelId, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    if (FrameTheme* theme = m_frame.theme)
        theme->RegisterThemedWindow(bar, kThemeRoleList, true);
    m_pExpertCheckBox = new wxCheckBox(bar, kMoreOptionsId, Translate("More options"));
    auto* ok = new wxButton(bar, DialogAnswer::Ok, Translate("OK"));
    auto* cancel = new wxButton(bar, DialogAnswer::Cancel, Translate("Cancel"));
    // The dialog keeps its fixed width: the preference file buttons take the width of their texts rather than the
    // toolkit's wide minimum, so that five German labels still fit in one row.
    auto* reset
        = new wxButton(bar, kResetButtonId, Translate("Reset..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* save
        = new wxButton(bar, kSaveButtonId, Translate("Save..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* load
        = new wxButton(bar, kLoadButtonId, Translate("Load..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    ok->SetDefault();

    auto* rows = new wxFlexGridSizer(2, 1, 0, 0);
    rows->AddGrowableCol(0);
    rows->Add(m_pExpertCheckBox, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    auto* buttons = new wxFlexGridSizer(1, 11, 0, 0);
    buttons->Add(reset, 0, wxLEFT, 10);
    buttons->Add(3, 10);
    buttons->Add(save);
    buttons->Add(3, 10);
    buttons->Add(load);
    buttons->Add(3, 10);
    buttons->Add(3, 10);
    buttons->Add(3, 10);
    buttons->Add(ok);
    buttons->Add(3, 10);
    buttons->Add(cancel, 0, wxRIGHT, 10);
    for (int stretch : { 1, 3, 5, 6, 7, 9 })
        buttons->AddGrowableCol(stretch);
    rows->Add(buttons, 0, wxEXPAND | wxBOTTOM, 3);
    bar->SetSizer(rows);

    auto* block = new wxBoxSizer(wxVERTICAL);
    block->Add(separator, 0, wxEXPAND | wxBOTTOM, 6);
    block->Add(bar, 0, wxEXPAND | wxBOTTOM, 10);
    column->Add(block, 0, wxEXPAND | wxBOTTOM, 1);
}

std::vector<PropertiesPanel*> PreferencesDialog::GetPanels() const
{
    return { m_pGeneralPanel, m_pLayoutPanel, m_pColorPanel, m_pPrintPanel, m_pVerifyPanel };
}

void PreferencesDialog::HideUnavailableOptions(PropertiesPanel* panel, Page page, wxWindow* scope)
{
    // A tab built late: the groups elsewhere were handled with their page and may be gone or hidden by now.
    const auto outOfScope = [scope](int id) { return scope && !scope->FindWindow(id); };
    for (int id : kRemovedGroups) {
        if (outOfScope(id))
            continue;
        wxSizer* group = panel->GetPublishedSizer(id);
        wxWindow* control = group ? panel->FindWindow(id) : nullptr;
        if (control && control->GetParent() && control->GetParent()->GetSizer() == group) {
            panel->ForgetSizer(id);
            HideControlOnPage(control);
            continue;
        }
        if (group) {
            for (wxSizer* part : panel->GetPublishedParts(id))
                RemoveSizer(part);
            panel->ForgetSizer(id);
            continue;
        }
        RemoveGroupOfControl(panel, id);
    }
    // Rows of a label-and-field grid that the preferences do not offer: the media's paper name.
    for (int id : kRemovedGridRows) {
        if (outOfScope(id))
            continue;
        if (wxWindow* control = panel->FindWindow(id))
            HideGridRowOfControl(control);
    }
    if (page != kPageLayout || scope)
        return;
    // The first Marks page (index 3), then Nesting (index 1): Page Layout, Collection, Marks, Footer remain.
    wxNotebook* layout = m_notebooks[kPageLayout];
    if (layout && layout->GetPageCount() == 6) {
        TakeOutTab(layout, 3);
        TakeOutTab(layout, 1);
    }
}

void PreferencesDialog::CollectExpertSizers(long appProductType)
{
    m_appProductType = appProductType;
    m_expertSizers.clear();
    m_expertGroups.clear();
    for (PropertiesPanel* panel : GetPanels()) {
        if (panel)
            CollectExpertSizersOf(panel);
    }
}

// The expert groups of one panel: a group's controls belong to one page.
void PreferencesDialog::CollectExpertSizersOf(PropertiesPanel* panel, wxWindow* scope)
{
    std::vector<int> ids(std::begin(kExpertGroups), std::end(kExpertGroups));
    if (m_appProductType != kProductTypePhoto)
        ids.push_back(kMiscellaneousGroup);
    const std::vector<PropertiesPanel*> panels { panel };
    for (int id : ids) {
        if (scope && !scope->FindWindow(id))
            continue;
        // A heading in a row of its own stands for its whole section: hiding only its row would leave the
        // section's options shown without their heading.
        if (wxWindow* heading = panel->GetPublishedSizer(id) ? nullptr : panel->FindWindow(id)) {
            PageGroup section = SectionGroupOf(heading);
            if (!section.windows.empty()) {
                m_expertGroups.push_back(std::move(section));
                continue;
            }
        }
        wxSizer* group = GroupOf(panels, id);
        if (!group)
            continue;
        // A group straight on its page: switching the page's own sizer would hide the whole page.
        wxWindow* control = panel->FindWindow(id);
        if (control && control->GetParent() && control->GetParent()->GetSizer() == group) {
            m_expertGroups.push_back(PageGroupOf(control));
            continue;
        }
        // A group published in parts (the same options on both tabs of an inner notebook) switches every part.
        const std::vector<wxSizer*> parts = panel->GetPublishedParts(id);
        if (parts.empty())
            m_expertSizers.push_back(group);
        else
            m_expertSizers.insert(m_expertSizers.end(), parts.begin(), parts.end());
    }
}

void PreferencesDialog::ShowExpertOptions(bool show)
{
    m_expertShown = show;
    for (wxSizer* sizer : m_expertSizers) {
        if (sizer)
            sizer->ShowItems(show);
    }
    for (const PageGroup& group : m_expertGroups)
        ShowPageGroup(group, show);
    for (wxWindow* page : m_pageWindows)
        RelayoutTree(page);
}

void PreferencesDialog::CorrectHeightToScreen()
{
    const int display = wxDisplay::GetFromWindow(this);
    const wxRect screen = wxDisplay(display == wxNOT_FOUND ? 0 : static_cast<unsigned>(display)).GetGeometry();
    const int limit = HeightLimitForScreen(screen.GetHeight());
    if (GetSize().GetHeight() <= limit)
        return;
    SetSize(wxSize(GetSize().GetWidth(), limit));
    if (m_pLogger)
        m_pLogger->LogTrace(
            wxString::Format("MainFrame::CorrectPreferencesDialogHeightToScreen -> Height was set to:%d", limit));
}

void PreferencesDialog::SetServices(const PreferencesServices& services)
{
    m_services = services;
    m_hasServices = true;
    for (const Page page : { kPageGeneral, kPageLayout, kPageColor, kPagePrinter, kPageVerify })
        HandServices(page);
    if (services.settings) {
        long appProductType = 101;
        services.settings->GetLong("AppProductType", &appProductType, 101);
        CollectExpertSizers(appProductType);
    }
}

void PreferencesDialog::HandServices(Page page)
{
    const PreferencesServices& services = m_services;
    if (page == kPageGeneral && m_pGeneralPanel) {
        m_pGeneralPanel->SetTicketAccess(services.ticketAccess);
        m_pGeneralPanel->SetSettingsFile(services.settings);
        m_pGeneralPanel->SetApplicationFolder(services.programFolder);
        m_pGeneralPanel->SetPreviewMediator(services.previewMediator);
    }
    if (page == kPageLayout && m_pLayoutPanel) {
        m_pLayoutPanel->SetTicketAccess(services.ticketAccess);
        m_pLayoutPanel->SetServerCommands(services.serverCommands);
        m_pLayoutPanel->SetSettingsFile(services.settings);
    }
    if (page == kPageColor && m_pColorPanel) {
        m_pColorPanel->SetTicketAccess(services.ticketAccess);
        m_pColorPanel->SetServerCommands(services.serverCommands);
    }
    if (page == kPagePrinter && m_pPrintPanel) {
        m_pPrintPanel->SetTicketAccess(services.ticketAccess);
        m_pPrintPanel->SetServerCommands(services.serverCommands);
        m_pPrintPanel->SetSettingsFile(services.settings);
        m_pPrintPanel->SetPrinterDiscovery(services.printerDiscovery);
    }
    if (page == kPageVerify && m_pVerifyPanel) {
        m_pVerifyPanel->SetTicketAccess(services.ticketAccess);
        m_pVerifyPanel->SetSettingsFile(services.settings);
    }
}

void PreferencesDialog::LoadPanels()
{
    m_panelsLoaded = true;
    for (PropertiesPanel* panel : GetPanels()) {
        if (panel)
            panel->Load(1);
    }
}

PreferencesDialog::Saved PreferencesDialog::SaveChangedPanels()
{
    // A choice made just before OK has not told its page yet.
    clChoice::FlushPendingSelections(this);
    Saved saved;
    if (m_pGeneralPanel) {
        saved.jobInputPaused = m_pGeneralPanel->IsJobInputPaused();
        if (m_pGeneralPanel->IsModified())
            m_pGeneralPanel->Save();
    }
    for (PropertiesPanel* panel : std::initializer_list<PropertiesPanel*> { m_pColorPanel, m_pVerifyPanel }) {
        if (panel && panel->IsModified())
            panel->Save();
    }
    saved.layoutChanged = m_pLayoutPanel && m_pLayoutPanel->IsModified();
    saved.printChanged = m_pPrintPanel && m_pPrintPanel->IsModified();
    if (saved.printChanged)
        m_pPrintPanel->Save();
    if (saved.layoutChanged)
        m_pLayoutPanel->Save();
    return saved;
}

void PreferencesDialog::DiscardChanges()
{
    // Told now, a choice made just before Cancel is taken back below instead of reaching its page afterwards.
    clChoice::FlushPendingSelections(this);
    // A device chosen on the Printer page was written to the printer settings at once: it is taken back,
    // so that Cancel leaves the stored printer model as it was.
    if (m_pPrintPanel) {
        m_pPrintPanel->StopCalibration();
        m_pPrintPanel->RevertDeviceSelection();
    }
    if (m_pGeneralPanel)
        m_pGeneralPanel->RevertUnsavedApplicationChanges();
}

void PreferencesDialog::RestoreFactoryDefaults()
{
    // The reset writes every page's factory values, so every page is there to write them.
    BuildAllPages();
    if (m_pGeneralPanel) {
        m_pGeneralPanel->RestoreDefaults();
        m_pGeneralPanel->Save();
    }
    if (m_pLayoutPanel) {
        m_pLayoutPanel->RestoreDefaults();
        m_pLayoutPanel->Save();
    }
    if (m_pColorPanel) {
        m_pColorPanel->RestoreDefaults();
        m_pColorPanel->Save();
    }
    if (m_pPrintPanel) {
        m_pPrintPanel->RestoreDefaults();
        m_pPrintPanel->Save();
    }
    if (m_pVerifyPanel) {
        m_pVerifyPanel->RestoreDefaults();
        m_pVerifyPanel->Save();
    }
}

void PreferencesDialog::OnMoreOptions(wxCommandEvent&)
{
    PageCrossTalk* pages = m_frame.pages;
    if (m_pExpertCheckBox && pages)
        pages->SetExpertMode(m_pExpertCheckBox->GetValue(), true);
}

void PreferencesDialog::OnReset(wxCommandEvent&)
{
    CallFrame(m_frame.dialogs, &FrameDialogs::ResetPreferencesToFactory);
}

void PreferencesDialog::OnSave(wxCommandEvent&)
{
    CallFrame(m_frame.dialogs, &FrameDialogs::SavePreferencesFile);
}

void PreferencesDialog::OnLoad(wxCommandEvent&)
{
    CallFrame(m_frame.dialogs, &FrameDialogs::LoadPreferencesFile);
}
