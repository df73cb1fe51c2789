// Hosting of the job's property pages: the list book with one scrolled page per panel, the option
// groups the job view does not offer, the expert option groups, loading a job into the panels and the
// question before changed job settings are dropped.
#include "shell/MainFrame.h"

#include "Platform/theme/WidgetStyle.h"
#include "controls/LocalizedMessageBox.h"
#include "controls/clListBook.h"
#include "core/ComGUIManager.h"
#include "core/JobPrinterSettings.h"
#include "core/Logger.h"
#include "core/WindowTree.h"
#include "core/clTranslator.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/PreferencesDialog.h"
#include "preview/QELPreviewWindow.h"
#include "properties/PageDecorationIds.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesInfo.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertiesVerify.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertyInfo.h"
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
#include "shell/ColorPreviewAdapter.h"
#include "shell/LayoutPreviewAdapter.h"
#include "shell/clPreviewMediator.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/treebase.h>

#include <vector>

namespace {

constexpr int kListBookId = 10000;

// Book places of the job pages built on first show.
constexpr size_t kLayoutPage = 1;
constexpr size_t kColorPage = 2;
constexpr size_t kPrintPage = 3;

// Option groups the job view never shows, by page, as the first control id of each group. The layout page
// publishes its columns of empty labels (beside the page layout, collection and footer options) as one group.
constexpr int kInfoRemoved[] = { kInfoFilesCaption };
constexpr int kLayoutRemoved[] = { PageDecorationId::EmptyLabel, PageLayoutId::RevealPresetButton,
    PageLayoutId::PresetLabel, PageLayoutId::KeepProportionCheck, PageLayoutId::AlignHorizontalLabel,
    PageLayoutId::AlignVerticalLabel, PageLayoutId::InvertIcon, PageLayoutId::OtherHeading, CollectionId::RevealPreset,
    CollectionId::AllowRotation, FooterId::StripReveal, FooterId::StripTitle, FooterId::RevealImage };
constexpr int kColorRemoved[] = { ColorAdjustmentId::RevealPresetButton, ColorManagementId::RevealPresetButton,
    ColorManagementId::BlackPointCheck, ColorManagementId::RevealLabButton, ColorManagementId::DescriptionTitle,
    SpotColorsId::RevealPresetButton, GradationId::RevealPresetButton };
constexpr int kPrintRemoved[] = { DevicePageId::OnlyRgb, PortPageId::RestartHint, MediaSetPageId::MediaLabel,
    MediaSetPageId::RemoveMediaButton, MediaSetPageId::RevealButton, MediaSetPageId::AddMediaButton,
    MediaSetPageId::CalibrateHeading, MediaSetPageId::ConnectHeading };

// Option groups shown only in expert mode, in the order they are switched.
constexpr int kExpertGroups[] = { kInfoFilesCaption, PageLayoutId::KeepProportionCheck, PageLayoutId::CropHeading,
    PageLayoutId::MirrorHorizontalIcon, PageLayoutId::MirrorVerticalIcon, PageLayoutId::AlignHeading,
    PageLayoutId::OtherHeading, PageLayoutId::InvertIcon, CollectionId::PagesPerSheetRadio, CollectionId::PagesPerSheet,
    CollectionId::SpacingTitle, CollectionId::AroundLabel, CropMarksId::OptionsHeading, FooterId::ExifPanel,
    FooterId::OptionsTitle, ColorAdjustmentId::CorrectionTitle, ColorManagementId::SimulationTitle,
    ColorManagementId::InputTitle, ColorManagementId::OutputTitle, SpotColorsId::UnknownTitle,
    SpotColorsId::DefinitionsTitle, GradationId::GradationTitle, GradationId::ChangeTitle, PortPageId::SystemRadio,
    PortPageId::RestartHint, PortPageId::ProtocolLabel, PortPageId::RawRadio, PortPageId::LprRadio,
    MediaSetPageId::InkingHeading, MediaSetPageId::CalibrateHeading, MediaSetPageId::ConnectHeading,
    MediaSizePageId::Borderless, MediaSizePageId::CorrectionHeading, ControlStripId::ToleranceGrid,
    ControlStripId::ResultsList, ControlStrip2Id::ToleranceGrid, ControlStrip2Id::ResultsList };

wxNotebook* NotebookOf(wxSizer* sizer)
{
    if (!sizer || sizer->GetItemCount() == 0)
        return nullptr;
    return dynamic_cast<wxNotebook*>(sizer->GetItem(static_cast<size_t>(0))->GetWindow());
}

// Takes a tab out of the notebook for good; the page window stays alive and hidden.
void TakeOutTab(wxNotebook* notebook, size_t index)
{
    if (!notebook || index >= notebook->GetPageCount())
        return;
    wxWindow* page = notebook->GetPage(index);
    notebook->RemovePage(index);
    page->Hide();
}

void RemovePublishedGroups(PropertiesPanel* panel, const int* ids, size_t count)
{
    if (!panel)
        return;
    for (size_t i = 0; i < count; ++i) {
        const std::vector<wxSizer*> parts = panel->GetPublishedParts(ids[i]);
        if (parts.empty())
            continue;
        for (wxSizer* part : parts)
            RemoveSizer(part);
        panel->ForgetSizer(ids[i]);
    }
}

bool SizerLiesIn(wxSizer* sizer, wxWindow* window)
{
    for (wxWindow* holder = sizer->GetContainingWindow(); holder; holder = holder->GetParent()) {
        if (holder == window)
            return true;
    }
    return false;
}

wxScrolledWindow* AddScrolledPage(clListBook* book)
{
    return new wxScrolledWindow(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
}

void PlaceInHost(wxScrolledWindow* page, wxWindow* panel)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 0, wxEXPAND);
    page->SetSizer(sizer);
}

// A page whose panel is built when the page is first shown; its host waits in the book with its title.
wxScrolledWindow* AddLatePage(clListBook* book, const wxString& title)
{
    wxScrolledWindow* page = AddScrolledPage(book);
    page->SetScrollRate(0, 20);
    book->AddPage(page, Translate(title));
    return page;
}

void FinishScrolledPage(clListBook* book, wxScrolledWindow* page, wxWindow* panel, const wxString& title)
{
    PlaceInHost(page, panel);
    page->SetScrollRate(0, 20);
    book->AddPage(page, Translate(title));
}

// Groups shown or hidden on a notebook's pages change what the pages need: each page forgets its best size and
// places its controls anew, so that the notebook grows or shrinks with it and no control keeps an old place.
void RefitNotebookPages(wxNotebook* notebook)
{
    if (!notebook)
        return;
    for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
        wxWindow* page = notebook->GetPage(i);
        page->InvalidateBestSize();
        page->Layout();
    }
}

// The scrolled window around a panel takes the panel's whole height as its scrolling range, so that a page grown by
// the groups just shown scrolls to its end instead of being cut at the old height.
void FitScrolledHost(wxWindow* panel)
{
    auto* host = panel ? dynamic_cast<wxScrolledWindow*>(panel->GetParent()) : nullptr;
    if (!host)
        return;
    host->FitInside();
    host->Layout();
}

void RetitleTabs(wxNotebook* notebook, const std::initializer_list<wxString>& titles)
{
    if (!notebook)
        return;
    size_t index = 0;
    for (const wxString& title : titles) {
        if (index < notebook->GetPageCount())
            notebook->SetPageText(index, title);
        ++index;
    }
}

} // namespace

wxSizer* MainFrame::SetupPropertiesJobs(wxWindow* parent, bool fit, bool setSizer)
{
    auto* topSizer = new wxBoxSizer(wxVERTICAL);
    LogTrace("Using clListBook - SetupPropertiesJobs");
    auto* book = new clListBook(parent, kListBookId, 50, 40, 12, 5, 12, FrameTopicSet::Of(*this), wxDefaultPosition,
        wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
    book->SetImageList(m_pListBookImages.get());
    // With the five page icons this move is refused and every page keeps its own icon; the book has no logger,
    // so the refusal leaves no line in the log.
    book->SetImagePosition(0, 5);
    book->SetPageBuilder([this](int index) { BuildJobPageAt(index); });
    book->SetPageNotebookId(kPropertyNotebookId);

    wxScrolledWindow* page = AddScrolledPage(book);
    m_pInfoPanel = new PropertiesInfo(page, m_pLogger, FrameTopicSet::Of(*this));
    CreateFileInfoPage(m_pInfoPanel, false, true, this);
    m_pInfoPanel->AttachPage(m_pInfoPanel);
    FinishScrolledPage(book, page, m_pInfoPanel, "Info");

    // The layout, colour and print pages are built when first shown (or needed): their hosts wait in the book. The
    // first screen shows the info page, so the layout page is built once the job list shows (see the constructor).
    m_unbuiltPages[kLayoutPage] = AddLatePage(book, "Layout");
    m_unbuiltPages[kColorPage] = AddLatePage(book, "Color");
    m_unbuiltPages[kPrintPage] = AddLatePage(book, "Print");

    if (m_productType != 100) {
        page = AddScrolledPage(book);
        m_pVerifyPanel = new PropertiesVerify(page, PageMode::Job, m_pLogger, FrameTopicSet::Of(*this));
        m_pVerifyNotebook = NotebookOf(CreateVerifyNotebook(m_pVerifyPanel, false, true));
        if (m_pVerifyNotebook) {
            RegisterThemedWindow(m_pVerifyNotebook, kThemeRoleMainWindow, true);
            const wxString strip = Translate("Control strip");
            RetitleTabs(m_pVerifyNotebook, { Translate("Measurement Device"), strip + " 1", strip + " 2" });
            m_pVerifyPanel->AttachPages(
                m_pVerifyNotebook->GetPage(0), m_pVerifyNotebook->GetPage(1), m_pVerifyNotebook->GetPage(2));
            // The device page belongs to the panel's device group; the job view shows only the strips.
            TakeOutTab(m_pVerifyNotebook, 0);
            // A strip's results list sorts by a clicked column.
            const auto bindResultsLists = [this](wxWindow* tab) {
                for (const int listId : { int(ControlStripId::ResultsList), int(ControlStrip2Id::ResultsList) }) {
                    if (wxWindow* list = tab->FindWindow(listId))
                        list->Bind(wxEVT_LIST_COL_CLICK, &MainFrame::OnVerifyListColumnClick, this);
                }
            };
            // The first strip is the tab shown first now: built with the page, which finishes it as its own.
            if (m_pVerifyNotebook->GetPageCount() > 0) {
                m_pVerifyPanel->BuildTab(m_pVerifyNotebook->GetPage(0));
                bindResultsLists(m_pVerifyNotebook->GetPage(0));
            }
            m_pVerifyPanel->SetTabBuiltHandler([this, bindResultsLists](wxWindow* tab) {
                bindResultsLists(tab);
                FinishLateTab(m_pVerifyPanel, nullptr, 0, tab);
            });
        }
        FinishScrolledPage(book, page, m_pVerifyPanel, "Verify");
    }

    auto* bottomColumn = new wxBoxSizer(wxVERTICAL);
    bottomColumn->Add(AddSeparator(parent, wxSize(75, 1), kThemeRoleList), 0, wxEXPAND | wxBOTTOM, 2);
    auto* expertPanel = new wxPanel(parent, MainFrame::kExpertPanelId, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    expertPanel->SetBackgroundColour(m_panelColour);
    AddThemeExcludedWindowId(MainFrame::kExpertPanelId);
    m_pExpertCheckBox = new wxCheckBox(expertPanel, MainFrame::kExpertCheckBoxId, Translate("More options"));
    const wxSize boxSize = m_pExpertCheckBox->GetBestSize();
    expertPanel->SetInitialSize(wxSize(boxSize.x, boxSize.y + 1));
    m_pExpertCheckBox->Bind(wxEVT_CHECKBOX, &MainFrame::OnExpertModeCheckBox, this);
    bottomColumn->Add(expertPanel, 0, wxEXPAND | wxSHRINK | wxLEFT | wxRIGHT, 5);

    book->SetMinSize(wxSize(kPropertiesWidth, 100));
    book->SetListViewWidth(kPropertiesWidth);
    book->SetSelection(0);

    topSizer->Add(book, 1, wxEXPAND | wxSHRINK, 0);
    topSizer->Add(bottomColumn, 0, wxEXPAND | wxBOTTOM, 1);
    if (setSizer) {
        parent->SetSizer(topSizer);
        if (fit)
            topSizer->SetSizeHints(parent);
    }
    m_pPropertiesBook = book;
    ApplyThemeToWindow(parent, kThemeRoleMainWindow, false);
    ColorThemeHandler::ApplyThemeBackground(book->GetListView(), kThemeRoleContainer);
    return topSizer;
}

void MainFrame::BuildLayoutPage(wxScrolledWindow* host)
{
    m_pLayoutPanel = new PropertiesLayout(host, PageMode::Job, m_pLogger, FrameTopicSet::Of(*this));
    m_pLayoutNotebook = NotebookOf(CreateLayoutNotebook(m_pLayoutPanel, false, true));
    if (m_pLayoutNotebook) {
        RegisterThemedWindow(m_pLayoutNotebook, kThemeRoleMainWindow, true);
        RetitleTabs(m_pLayoutNotebook,
            { Translate("Page Layout"), Translate("Nesting"), Translate("Collection"), Translate("Marks"),
                Translate("Marks"), Translate("Footer") });
        std::vector<wxWindow*> pages;
        for (size_t i = 0; i < m_pLayoutNotebook->GetPageCount(); ++i)
            pages.push_back(m_pLayoutNotebook->GetPage(i));
        m_pLayoutPanel->AttachPages(pages);
        m_pLayoutPanel->SetTabBuiltHandler(
            [this](wxWindow* tab) { FinishLateTab(m_pLayoutPanel, kLayoutRemoved, std::size(kLayoutRemoved), tab); });
        // "Marks" at 3, then "Nesting" at 1: the job view shows Page Layout, Collection, Marks, Footer.
        if (m_pLayoutNotebook->GetPageCount() == 6) {
            TakeOutTab(m_pLayoutNotebook, 3);
            TakeOutTab(m_pLayoutNotebook, 1);
        }
    }
    PlaceInHost(host, m_pLayoutPanel);
    RemovePublishedGroups(m_pLayoutPanel, kLayoutRemoved, std::size(kLayoutRemoved));
    m_pLayoutPanel->RemoveMarksNotebookRows();
    LinkLayoutPanel();
    FillFitToSubmenus(true);
    FinishLateJobPage(m_pLayoutPanel, host);
}

void MainFrame::BuildColorPage(wxScrolledWindow* host)
{
    m_pColorPanel = new PropertiesColor(host, PageMode::Job, m_pLogger, FrameTopicSet::Of(*this));
    // The job view offers no description of the colour management: it is not made at all.
    m_pColorNotebook
        = NotebookOf(CreateColorPropertiesNotebook(m_pColorPanel, false, true, true, true, true, true, false));
    if (m_pColorNotebook) {
        RegisterThemedWindow(m_pColorNotebook, kThemeRoleMainWindow, true);
        RetitleTabs(m_pColorNotebook,
            { Translate("Management"), Translate("Spot colors"), Translate("Adjustment"), Translate("Gradation") });
        m_pColorPanel->AttachPages(m_pColorNotebook->GetPage(0), m_pColorNotebook->GetPage(1),
            m_pColorNotebook->GetPage(2), m_pColorNotebook->GetPage(3));
        m_pColorPanel->SetTabBuiltHandler(
            [this](wxWindow* tab) { FinishLateTab(m_pColorPanel, kColorRemoved, std::size(kColorRemoved), tab); });
    }
    PlaceInHost(host, m_pColorPanel);
    RemovePublishedGroups(m_pColorPanel, kColorRemoved, std::size(kColorRemoved));
    LinkColorPanel();
    FinishLateJobPage(m_pColorPanel, host);
}

void MainFrame::BuildPrintPage(wxScrolledWindow* host)
{
    m_pPrintPanel = new PropertiesPrint(host, PageMode::Job, m_pLogger, FrameTopicSet::Of(*this));
    m_pPrintNotebook = NotebookOf(CreatePrintNotebook(m_pPrintPanel, false, true));
    if (m_pPrintNotebook) {
        RegisterThemedWindow(m_pPrintNotebook, kThemeRoleMainWindow, true);
        RetitleTabs(m_pPrintNotebook,
            { Translate("Device"), Translate("Connection"), Translate("Media set"), Translate("Media size"),
                Translate("Special") });
        std::vector<wxWindow*> pages;
        for (size_t i = 0; i < m_pPrintNotebook->GetPageCount(); ++i)
            pages.push_back(m_pPrintNotebook->GetPage(i));
        m_pPrintPanel->AttachPages(pages);
        m_pPrintPanel->SetTabBuiltHandler(
            [this](wxWindow* tab) { FinishLateTab(m_pPrintPanel, kPrintRemoved, std::size(kPrintRemoved), tab); });
    }
    PlaceInHost(host, m_pPrintPanel);
    RemovePublishedGroups(m_pPrintPanel, kPrintRemoved, std::size(kPrintRemoved));
    LinkPrintPanel();
    FinishLateJobPage(m_pPrintPanel, host);
    if (m_bRollMediaPending) {
        m_bRollMedia = m_pPrintPanel->IsRollMedia();
        m_bRollMediaPending = false;
    }
}

void MainFrame::BuildJobPageAt(int bookIndex)
{
    if (bookIndex < 0 || static_cast<size_t>(bookIndex) >= m_unbuiltPages.size())
        return;
    wxScrolledWindow* host = m_unbuiltPages[static_cast<size_t>(bookIndex)];
    if (!host)
        return;
    // Forgotten first: whatever the building reaches must not build the page a second time.
    m_unbuiltPages[static_cast<size_t>(bookIndex)] = nullptr;
    // The frame is on screen by now: the page's controls get their final look as made, as they did when the page
    // was built before the frame was shown, instead of fading into it when first shown.
    if (static_cast<size_t>(bookIndex) == kLayoutPage)
        Platform::BuildWithoutStyleFades(host->GetHandle(), [this, host] { BuildLayoutPage(host); });
    else if (static_cast<size_t>(bookIndex) == kColorPage)
        BuildColorPage(host);
    else if (static_cast<size_t>(bookIndex) == kPrintPage)
        BuildPrintPage(host);
    LogTrace(wxString::Format("MainFrame::BuildJobPageAt : job page %d built", bookIndex));
}

bool MainFrame::IsJobPageBuilt(int bookIndex) const
{
    if (bookIndex < 0 || static_cast<size_t>(bookIndex) >= m_unbuiltPages.size())
        return false;
    return m_pPropertiesBook && bookIndex < m_pPropertiesBook->GetPageCount()
        && m_unbuiltPages[static_cast<size_t>(bookIndex)] == nullptr;
}

PropertiesLayout* MainFrame::GetJobLayoutPanel()
{
    BuildJobPageAt(static_cast<int>(kLayoutPage));
    return m_pLayoutPanel;
}

wxNotebook* MainFrame::GetLayoutNotebook()
{
    BuildJobPageAt(static_cast<int>(kLayoutPage));
    return m_pLayoutNotebook;
}

PropertiesColor* MainFrame::GetJobColorPanel()
{
    BuildJobPageAt(static_cast<int>(kColorPage));
    return m_pColorPanel;
}

PropertiesPrint* MainFrame::GetJobPrintPanel()
{
    BuildJobPageAt(static_cast<int>(kPrintPage));
    return m_pPrintPanel;
}

// What the start-up did for the pages built with the frame, done for one built later: the expert groups taken
// in, the theme and font of the frame, the expert mode, no changes, and the loaded job's values.
void MainFrame::FinishLateJobPage(PropertiesPanel* panel, wxScrolledWindow* host)
{
    CollectExpertOptionSizers(m_pPropertiesBookPanel, m_bExpertMode);
    ApplyThemeToWindow(host, kThemeRoleMainWindow, false);
    SetFontRecursive(host, GetFont());
    SetExpertMode(m_bExpertMode, false);
    panel->ClearModified();
    if (!m_bJobLoaded)
        return;
    const bool layoutModified = m_pPreviewWindow && m_pPreviewWindow->IsLayoutModified();
    panel->Load(m_loadedJobId);
    if (m_pPreviewWindow)
        m_pPreviewWindow->SetLayoutModified(layoutModified);
}

// What the building of a page did for its notebook's tabs, done for one tab built later: its inner notebook
// themed, the options the job view does not offer taken out, the expert groups taken in and shown as the
// others, the theme and font of the frame.
void MainFrame::FinishLateTab(PropertiesPanel* panel, const int* removed, size_t count, wxWindow* tab)
{
    if (wxWindow* marks = tab->FindWindow(kMarksNotebookId))
        RegisterThemedWindow(marks, kThemeRoleMainWindow, true);
    RemovePublishedGroups(panel, removed, count);
    CollectExpertOptionSizers(m_pPropertiesBookPanel, m_bExpertMode);
    ApplyThemeToWindow(tab, kThemeRoleMainWindow, false);
    SetFontRecursive(tab, GetFont());
    for (wxSizer* sizer : m_ExpertSizers) {
        if (sizer && SizerLiesIn(sizer, tab))
            sizer->ShowItems(m_bExpertMode);
    }
}

void MainFrame::LinkColorPanel()
{
    if (!m_pColorPanel)
        return;
    if (m_pComGUIManager)
        m_pColorPanel->SetTicketAccess(m_pComGUIManager.get());
    if (m_pServerCommands)
        m_pColorPanel->SetServerCommands(m_pServerCommands.get());
    if (!m_pPreviewMediator)
        return;
    m_pColorPreviewAdapter = std::make_unique<ColorPreviewAdapter>(m_pColorPanel, m_pPreviewMediator.get());
    m_pPreviewMediator->SetColorSource(m_pColorPreviewAdapter.get());
    m_pColorPanel->SetPreviewMediator(m_pPreviewMediator.get());
    m_pColorPanel->SetPreviewLink(m_pColorPreviewAdapter.get());
}

void MainFrame::LinkPrintPanel()
{
    if (!m_pPrintPanel)
        return;
    if (m_pComGUIManager)
        m_pPrintPanel->SetTicketAccess(m_pComGUIManager.get());
    m_pPrintPanel->SetSettingsFile(m_pSettings);
    if (!m_pPreviewMediator)
        return;
    m_pPreviewMediator->SetPrintPanel(m_pPrintPanel);
    m_pPrintPanel->SetPreviewMediator(m_pPreviewMediator.get());
    m_pPrintPanel->SetMediaSizeListener(m_pPreviewMediator.get());
}

void MainFrame::TakeRollMediaOfLoadedJob()
{
    if (!m_pPrintPanel) {
        m_bRollMediaPending = true;
        return;
    }
    m_bRollMedia = m_pPrintPanel->IsRollMedia();
    m_bRollMediaPending = false;
}

bool MainFrame::IsLoadedJobRollMedia()
{
    // A closing window builds no page for a menu nobody opens any more.
    if (m_bRollMediaPending && !m_bClosing)
        BuildJobPageAt(static_cast<int>(kPrintPage));
    return m_bRollMedia;
}

void MainFrame::RemoveUnavailableJobOptions(wxWindow* bookPanel)
{
    RemovePublishedGroups(m_pInfoPanel, kInfoRemoved, std::size(kInfoRemoved));
}

void MainFrame::CollectExpertOptionSizers(wxWindow* bookPanel, bool expertMode)
{
    m_ExpertSizers.clear();
    for (const int id : kExpertGroups) {
        // A group published in parts (the same options on both tabs of an inner notebook) switches every part.
        bool found = false;
        for (PropertiesPanel* panel : std::initializer_list<PropertiesPanel*> {
                 m_pInfoPanel, m_pLayoutPanel, m_pColorPanel, m_pPrintPanel, m_pVerifyPanel }) {
            const std::vector<wxSizer*> parts = panel ? panel->GetPublishedParts(id) : std::vector<wxSizer*>();
            if (parts.empty())
                continue;
            m_ExpertSizers.insert(m_ExpertSizers.end(), parts.begin(), parts.end());
            found = true;
            break;
        }
        // Groups removed before are null entries.
        if (!found)
            m_ExpertSizers.push_back(nullptr);
    }
}

void MainFrame::SetExpertMode(bool on, bool updateCheckBoxes)
{
    m_bExpertMode = on;
    if (updateCheckBoxes) {
        if (m_pExpertCheckBox)
            m_pExpertCheckBox->SetValue(on);
        if (m_pPreferencesDialog && m_pPreferencesDialog->GetExpertCheckBox())
            m_pPreferencesDialog->GetExpertCheckBox()->SetValue(on);
    }
    for (wxSizer* sizer : m_ExpertSizers) {
        if (sizer)
            sizer->ShowItems(on);
    }
    if (m_pPreferencesDialog)
        m_pPreferencesDialog->ShowExpertOptions(on);
    for (PropertiesPrint* panel :
        { m_pPrintPanel, m_pPreferencesDialog ? m_pPreferencesDialog->GetPrintPanel() : nullptr }) {
        if (panel) {
            panel->UpdateSpecialPage();
            panel->UpdateExpertControls();
        }
    }
    RefitNotebookPages(m_pColorNotebook);
    RelayoutJobPropertyPages();
    for (PropertiesPanel* panel : std::initializer_list<PropertiesPanel*> {
             m_pInfoPanel, m_pLayoutPanel, m_pColorPanel, m_pPrintPanel, m_pVerifyPanel })
        FitScrolledHost(panel);
    RefitNotebookPages(m_pColorNotebook);
    RelayoutPropertyPages();
}

void MainFrame::GetExpertMode(bool& expert)
{
    expert = m_bExpertMode;
}

void MainFrame::OnExpertModeCheckBox(wxCommandEvent& event)
{
    SetExpertMode(event.IsChecked(), false);
}

void MainFrame::OnListBookPageSelected(wxCommandEvent& event)
{
    SetExpertMode(m_bExpertMode, false);
    if (m_pPropertiesPane)
        m_pPropertiesPane->Layout();
}

void MainFrame::OnVerifyListColumnClick(wxListEvent& event)
{
    event.Veto();
}

void MainFrame::RelayoutJobPropertyPages()
{
    RelayoutScrolledPage(m_pInfoPanel);
    for (wxNotebook* notebook : { m_pLayoutNotebook, m_pColorNotebook, m_pPrintNotebook, m_pVerifyNotebook }) {
        if (notebook)
            RelayoutScrolledPage(notebook);
    }
    if (m_pLayoutNotebook) {
        for (const int id : { kMarksNotebookId, kFooterNotebookId }) {
            wxWindow* inner = m_pLayoutNotebook->FindWindow(id);
            if (!inner)
                continue;
            RelayoutScrolledPage(inner);
            if (wxSizer* holder = inner->GetContainingSizer())
                holder->Layout();
        }
    }
}

void MainFrame::RelayoutPropertyPages()
{
    if (!m_pPreferencesDialog)
        return;
    for (wxWindow* page : m_pPreferencesDialog->GetPageWindows()) {
        if (page)
            RelayoutScrolledPage(page);
    }
}

long MainFrame::LoadJobIntoPropertyPages(int jobId)
{
    if (jobId == -1)
        EnableClipboardItems(false, nullptr);
    // The pages built later load this job when they are built.
    m_loadedJobId = jobId;
    m_bJobLoaded = true;
    long result = 0;
    for (PropertiesPanel* panel : std::initializer_list<PropertiesPanel*> {
             m_pInfoPanel, m_pLayoutPanel, m_pColorPanel, m_pPrintPanel, m_pVerifyPanel }) {
        if (panel)
            result = panel->Load(jobId);
    }
    return result;
}

void MainFrame::ResetJobPrinterSettings(int jobId)
{
    if (m_pComGUIManager)
        ::ResetJobPrinterSettings(*m_pComGUIManager, jobId);
}

void MainFrame::ClearPageModifications()
{
    for (PropertiesPanel* panel :
        std::initializer_list<PropertiesPanel*> { m_pLayoutPanel, m_pColorPanel, m_pPrintPanel, m_pVerifyPanel }) {
        if (panel)
            panel->ClearModified();
    }
}

void MainFrame::RefreshSelectedJobItem()
{
    if (!m_pJobList)
        return;
    wxArrayInt ids;
    m_pJobList->GetSelectedJobIds(ids);
    if (ids.size() == 1)
        m_pJobList->RefreshJobItem(ids[0]);
}

void MainFrame::SelectPreviewPagesOfSelectedJobs()
{
    if (!m_pJobList || !m_pPreviewWindow || m_bSyncingSelection)
        return;
    wxArrayInt ids;
    m_pJobList->GetSelectedJobIds(ids);
    m_pPreviewWindow->SelectPagesOfJobs(ids);
}

void MainFrame::CreatePreviewMediator()
{
    m_pPreviewMediator = std::make_unique<clPreviewMediator>(FrameTopicSet::Of(*this), nullptr, m_pPreviewToolBarPanel,
        m_pPreviewWindow, m_pPreviewLayoutTarget, nullptr, m_pPrintPanel, m_pVerifyPanel, m_pLogger);
    LinkColorPanel();
    if (m_pPreviewWindow)
        m_pPreviewWindow->SetPreviewMediator(m_pPreviewMediator.get());
    for (PropertiesPanel* panel : std::initializer_list<PropertiesPanel*> { m_pLayoutPanel, m_pVerifyPanel }) {
        if (panel)
            panel->SetPreviewMediator(m_pPreviewMediator.get());
    }
    if (m_pVerifyPanel)
        m_pVerifyPanel->SetPageControlListener(m_pPreviewMediator.get());
    LinkLayoutPanel();
    LinkPrintPanel();
}

// The layout pages and the preview talk both ways: the page layout and marks pages through one adapter (edits
// go to the mediator, canvas changes come back to the page), the collection and footer pages through the
// mediator itself.
// The canvas reaches the page even before the page is built: the adapter builds it (not while the frame closes).
void MainFrame::LinkLayoutPanel()
{
    if (m_pPreviewMediator && !m_pPreviewLayoutTarget) {
        m_pLayoutPreviewAdapter = std::make_unique<LayoutPreviewAdapter>(
            [this] { return m_bClosing ? m_pLayoutPanel : GetJobLayoutPanel(); }, m_pPreviewMediator.get());
        SetPreviewLayoutTarget(m_pLayoutPreviewAdapter.get());
    }
    if (!m_pLayoutPanel)
        return;
    if (m_pComGUIManager)
        m_pLayoutPanel->SetTicketAccess(m_pComGUIManager.get());
    if (m_pServerCommands)
        m_pLayoutPanel->SetServerCommands(m_pServerCommands.get());
    m_pLayoutPanel->SetSettingsFile(m_pSettings);
    if (!m_pPreviewMediator)
        return;
    m_pLayoutPanel->SetPreviewMediator(m_pPreviewMediator.get());
    m_pLayoutPanel->SetLayoutPreviewLink(m_pPreviewMediator.get());
    if (m_pLayoutPreviewAdapter && m_pPreviewLayoutTarget == m_pLayoutPreviewAdapter.get())
        m_pLayoutPanel->SetPreviewLink(m_pLayoutPreviewAdapter.get());
}

void MainFrame::SetPreviewLayoutTarget(clPreviewLayoutTarget* target)
{
    m_pPreviewLayoutTarget = target;
    if (m_pPreviewMediator)
        m_pPreviewMediator->SetLayoutTarget(target);
}

void MainFrame::CommitJobListSelection(bool confirm)
{
    if (!m_pJobList || !m_pPreviewWindow || m_bSyncingSelection || !m_pPreviewWindow->IsNestingLayout())
        return;
    m_bSyncingSelection = true;
    const bool suppressed = m_bSuppressSelectionEvents;
    m_bSuppressSelectionEvents = true;
    wxArrayInt ids;
    m_pPreviewWindow->GetSelectedJobIds(ids);
    int focusJob = -1;
    if (!ids.empty()) {
        focusJob = ids.back();
        ids.pop_back();
    }
    m_pJobList->SelectJobs(ids, !confirm);
    m_bSuppressSelectionEvents = suppressed;
    if (focusJob >= 0) {
        if (confirm && m_pColorPanel && m_pColorPanel->IsModified()) {
            wxTreeEvent event(wxEVT_TREE_SEL_CHANGING);
            event.SetInt(focusJob);
            ConfirmPendingJobChanges(event, true);
        }
        m_pJobList->SelectJob(focusJob, false, !confirm);
    }
    m_bSyncingSelection = false;
}

namespace {

int AskAboutChangedSettings()
{
    const wxString message = Translate("You have changed the current job settings.") + "\n"
        + Translate("Do you want to accept these changes ?");
    LocalizedMessageBox box(nullptr, wxID_ANY, message, Translate("QEL Palindo"), 0, 350);
    return box.ShowCentred();
}

} // namespace

int MainFrame::ConfirmPendingJobChanges(wxTreeEvent& event, bool ask)
{
    if (m_pJobList && m_pJobList->IsSelectionBusy())
        return DialogAnswer::No;
    DeliverPendingPageChoices();
    const bool layoutChanged = m_pLayoutPanel && m_pLayoutPanel->IsModified();
    const bool colorChanged = m_pColorPanel && m_pColorPanel->IsModified();
    const bool printChanged = m_pPrintPanel && m_pPrintPanel->IsModified();
    const bool verifyChanged = m_pVerifyPanel && m_pVerifyPanel->IsModified();
    const bool canvasChanged = m_pPreviewWindow && m_pPreviewWindow->IsLayoutModified();

    const int nextJob = event.GetInt();
    if (canvasChanged && !layoutChanged && !colorChanged && !printChanged && nextJob > 0 && m_pJobList
        && m_pJobList->GetParentJobId(nextJob) == m_pPreviewWindow->GetJobId())
        return DialogAnswer::Yes;

    const bool anyChanged = layoutChanged || colorChanged || printChanged || verifyChanged || canvasChanged;
    int answer = DialogAnswer::Yes;
    if (ask && anyChanged) {
        if (m_bPendingAnswerSet) {
            answer = m_PendingAnswer;
            m_bPendingAnswerSet = false;
            m_PendingAnswer = DialogAnswer::No;
        } else {
            BeginBusy();
            answer = AskAboutChangedSettings();
            EndBusy();
        }
    }

    switch (answer) {
    case DialogAnswer::Yes:
        if (layoutChanged)
            m_pLayoutPanel->Save();
        if (colorChanged)
            m_pColorPanel->Save();
        if (printChanged) {
            m_pPrintPanel->Save();
            RefreshSelectedJobItem();
        }
        if (verifyChanged)
            m_pVerifyPanel->Save();
        // A collection only looked at keeps its tickets as they are: its layout is written back when a page or the
        // canvas changed something, never because another job is chosen.
        if (anyChanged && m_pPreviewWindow && m_pPreviewWindow->IsNestingLayout()
            && m_pPreviewWindow->GetJobId() >= 0) {
            if (m_pLayoutPanel)
                m_pLayoutPanel->ClearCollectionLayoutData();
            m_pPreviewWindow->SaveNestingLayout();
        }
        if (m_pPreviewWindow)
            m_pPreviewWindow->ClearLayoutModified();
        return DialogAnswer::Yes;
    case DialogAnswer::No:
        if (printChanged)
            m_pPrintPanel->ApplyDeviceSelection();
        if (m_pPreviewWindow && m_pPreviewWindow->IsNestingLayout())
            m_pPreviewWindow->ClearLayoutModified();
        return DialogAnswer::No;
    case DialogAnswer::Cancel:
        event.Veto();
        return DialogAnswer::Cancel;
    default:
        return answer;
    }
}

void MainFrame::CloseForSystem()
{
    if (m_bClosing)
        return;
    m_bClosingForSystem = true;
    // The answer "No" to the changed settings, given before the close asks.
    m_bPendingAnswerSet = true;
    m_PendingAnswer = DialogAnswer::No;
    Close(true);
}

int MainFrame::AskAcceptPendingChanges()
{
    DeliverPendingPageChoices();
    const bool anyChanged = (m_pLayoutPanel && m_pLayoutPanel->IsModified())
        || (m_pColorPanel && m_pColorPanel->IsModified()) || (m_pPrintPanel && m_pPrintPanel->IsModified())
        || (m_pVerifyPanel && m_pVerifyPanel->IsModified())
        || (m_pPreviewWindow && m_pPreviewWindow->IsLayoutModified());
    if (!anyChanged)
        return DialogAnswer::No;
    m_bPendingAnswerSet = true;
    BeginBusy();
    m_PendingAnswer = AskAboutChangedSettings();
    EndBusy();
    return m_PendingAnswer;
}
