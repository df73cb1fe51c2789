#include "properties/PropertiesGeneral.h"

#include "Platform/theme/WidgetStyle.h"
#include "core/WindowTree.h"
#include "properties/GeneralPages.h"
#include "properties/PageRoutes.h"
#include "properties/clPropertiesSpeed.h"
#include "properties/clPropertiesTiffExport.h"
#include "properties/clPropertyApplication.h"
#include "properties/clPropertyJobDetection.h"
#include "properties/clPropertyWorkflow.h"

#include <wx/event.h>
#include <wx/spinctrl.h>

#include <initializer_list>

namespace {

// The window hands no font down to the windows made in it while this lives, and has its own font again afterwards.
class FontHandedDownLater {
public:
    explicit FontHandedDownLater(wxWindow& window)
        : m_window(window)
        , m_font(GivenFontOf(window))
    {
        if (m_font.IsOk())
            m_window.SetFont(wxNullFont);
    }
    ~FontHandedDownLater()
    {
        if (m_font.IsOk())
            m_window.SetFont(m_font);
    }
    FontHandedDownLater(const FontHandedDownLater&) = delete;
    FontHandedDownLater& operator=(const FontHandedDownLater&) = delete;

private:
    wxWindow& m_window;
    const wxFont m_font;
};

} // namespace

PropertiesGeneral::PropertiesGeneral(wxWindow* parent, PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : PropertiesPanel(parent, mode, logger, frame)
{
    const PageMode::Mode groupMode = mode;
    m_pApplication = std::make_unique<clPropertyApplication>(groupMode, logger, frame);
    m_pWorkflow = std::make_unique<clPropertyWorkflow>(groupMode, logger, frame);
    m_pJobDetection = std::make_unique<clPropertyJobDetection>(groupMode, logger, frame);
    m_pSpeed = std::make_unique<clPropertiesSpeed>(groupMode, logger, frame);
    m_pTiffExport = std::make_unique<clPropertiesTiffExport>(groupMode, logger, frame);
    BindPageEvents();
}

PropertiesGeneral::~PropertiesGeneral()
{
    m_pApplication.reset();
    m_pWorkflow.reset();
    m_pJobDetection.reset();
    m_pSpeed.reset();
    m_pTiffExport.reset();
}

void PropertiesGeneral::BindPageEvents()
{
    BindPageRoutes(*this,
        {
            { ApplicationId::First, ApplicationId::VerifyCheck,
                { wxEVT_CHECKBOX, wxEVT_BUTTON, wxEVT_CHOICE, wxEVT_TEXT, wxEVT_RADIOBUTTON },
                ToGroup(m_pApplication) },
            { ApplicationId::MiscHeading, ApplicationId::Last, { wxEVT_CHECKBOX }, ToGroup(m_pApplication) },
            { WorkflowId::First, WorkflowId::Last,
                { wxEVT_CHECKBOX, wxEVT_CHOICE, wxEVT_TEXT, wxEVT_RADIOBUTTON, wxEVT_SPINCTRL }, ToGroup(m_pWorkflow) },
            { JobDetectionId::First, JobDetectionId::Last, { wxEVT_BUTTON, wxEVT_CHECKBOX, wxEVT_TEXT, wxEVT_SPINCTRL },
                ToGroup(m_pJobDetection) },
            { SpeedId::First, SpeedId::Last, { wxEVT_CHECKBOX }, ToGroup(m_pSpeed) },
            { SpeedId::First, SpeedId::Last, ScrollEventTypes(), ToGroup(m_pSpeed) },
            { TiffExportId::First, TiffExportId::Last,
                { wxEVT_BUTTON, wxEVT_CHOICE, wxEVT_TEXT, wxEVT_RADIOBUTTON, wxEVT_SPINCTRL }, ToGroup(m_pTiffExport) },
        });
    Bind(wxEVT_SIZE, &PropertiesGeneral::OnSize, this);
}

void PropertiesGeneral::OnSize(wxSizeEvent& event)
{
    event.Skip();
    const wxSize size = event.GetSize();
    if (size.x <= 0 || size.y <= 0 || m_inSize)
        return;
    // Re-fitting a scrolled parent sends size events of its own.
    m_inSize = true;
    RelayoutScrolledPage(this);
    m_inSize = false;
}

void PropertiesGeneral::SetTicketAccess(ComGUIManager* access)
{
    PropertiesPanel::SetTicketAccess(access);
    for (clPropertyBase* group : std::initializer_list<clPropertyBase*> {
             m_pApplication.get(), m_pWorkflow.get(), m_pJobDetection.get(), m_pSpeed.get(), m_pTiffExport.get() }) {
        if (group)
            group->SetTicketAccess(access);
    }
}

void PropertiesGeneral::SetSettingsFile(clSettingsXml* settings)
{
    PropertiesPanel::SetSettingsFile(settings);
    if (!m_pApplication)
        return;
    m_pApplication->SetPageService(settings);
    if (m_pWorkflow)
        m_pWorkflow->SetPageService(settings);
}

void PropertiesGeneral::SetApplicationFolder(const wxString& folder)
{
    if (m_pApplication)
        m_pApplication->SetApplicationFolder(folder);
}

void PropertiesGeneral::SetPreviewMediator(clPreviewMediator* mediator)
{
    PropertiesPanel::SetPreviewMediator(mediator);
    if (m_pApplication)
        m_pApplication->SetPreviewMediator(mediator);
}

void PropertiesGeneral::AttachPages(
    wxWindow* application, wxWindow* workflow, wxWindow* jobDetection, wxWindow* speed, wxWindow* tiffExport)
{
    const std::array<wxWindow*, 5> pages { application, workflow, jobDetection, speed, tiffExport };
    for (int place = kGeneralApplicationTab; place <= kGeneralTiffExportTab; ++place) {
        wxWindow* page = pages[static_cast<size_t>(place)];
        clPropertyBase* group = GroupAt(place);
        if (!page || !group)
            continue;
        if (page->GetChildren().empty()) {
            AddLateTab(page, place);
            continue;
        }
        group->AttachPage(page);
        // The translated labels have sizes of their own.
        page->Layout();
    }
}

void PropertiesGeneral::BuildLateTab(int key, wxWindow* tab)
{
    clPropertyBase* group = GroupAt(key);
    if (!group)
        return;
    {
        // The tabs built with the page were made before the owner gave the page its font: the windows of a tab
        // built later take no font from the tab either (a text field with a font of its own measures itself
        // taller), and get the owner's font afterwards as those did.
        const FontHandedDownLater later(*tab);
        BuildGeneralTab(tab, key);
    }
    group->AttachPage(tab);
    if (key == kGeneralJobDetectionTab && m_hotFolderCheckEnabled)
        clPropertyBase::Enable(tab, JobDetectionId::HotFolderCheck, *m_hotFolderCheckEnabled);
    // The translated labels have sizes of their own: the tab is laid out once it is finished and loaded
    // (PropertiesPanel::BuildTab), not here as well.
}

void PropertiesGeneral::BuildAndFillLateTab(wxWindow* tab, const std::function<void()>& buildAndFill)
{
    // The tab's check boxes, fields and buttons show their values and states at once when first shown, as they do
    // when built with the page, instead of fading into them from how they were made.
    Platform::BuildWithoutStyleFades(tab->GetHandle(), buildAndFill);
}

void PropertiesGeneral::LoadLateTab(int key, int ticketId)
{
    clPropertyBase* group = GroupAt(key);
    if (!group)
        return;
    group->ClearModified();
    group->Load(ticketId < -1 ? -1 : ticketId);
}

clPropertyBase* PropertiesGeneral::GroupAt(int place) const
{
    switch (place) {
    case kGeneralApplicationTab:
        return m_pApplication.get();
    case kGeneralWorkflowTab:
        return m_pWorkflow.get();
    case kGeneralJobDetectionTab:
        return m_pJobDetection.get();
    case kGeneralSpeedTab:
        return m_pSpeed.get();
    case kGeneralTiffExportTab:
        return m_pTiffExport.get();
    default:
        return nullptr;
    }
}

bool PropertiesGeneral::IsGroupBuilt(int place) const
{
    return GroupAt(place) && !WaitingTab(place);
}

long PropertiesGeneral::Load(int ticketId)
{
    const int id = ticketId < -1 ? -1 : ticketId;
    PropertiesPanel::Load(id);
    // The groups of pages not built yet load too: their values answer the frame (whether job input is paused)
    // while their pages wait, and a page built later loads again.
    long result = 0;
    for (int place = kGeneralApplicationTab; place <= kGeneralTiffExportTab; ++place) {
        if (clPropertyBase* group = GroupAt(place))
            result = group->Load(id);
    }
    return result;
}

long PropertiesGeneral::Save()
{
    long result = 0;
    for (int place = kGeneralApplicationTab; place <= kGeneralTiffExportTab; ++place) {
        if (IsGroupBuilt(place))
            result = GroupAt(place)->Save();
    }
    return result;
}

bool PropertiesGeneral::IsModified() const
{
    int count = 0;
    for (int place = kGeneralApplicationTab; place <= kGeneralTiffExportTab; ++place) {
        if (IsGroupBuilt(place))
            count += GroupAt(place)->GetModifiedCount();
    }
    return count > 0;
}

void PropertiesGeneral::ClearModified()
{
    for (int place = kGeneralApplicationTab; place <= kGeneralTiffExportTab; ++place) {
        if (clPropertyBase* group = GroupAt(place))
            group->ClearModified();
    }
}

void PropertiesGeneral::OnUnitChanged()
{
    // A page built later takes the unit when it is attached and loaded: converting its values now as well would
    // convert them twice.
    for (int place = kGeneralApplicationTab; place <= kGeneralTiffExportTab; ++place) {
        if (IsGroupBuilt(place))
            GroupAt(place)->OnUnitChanged();
    }
}

wxString PropertiesGeneral::GetWorkFolderPath() const
{
    return m_pApplication ? m_pApplication->GetWorkFolderPath() : wxString();
}

void PropertiesGeneral::RevertUnsavedApplicationChanges()
{
    if (m_pApplication)
        m_pApplication->RevertUnsavedChanges();
}

bool PropertiesGeneral::IsJobInputPaused() const
{
    return m_pJobDetection && m_pJobDetection->IsJobInputPaused();
}

void PropertiesGeneral::EnableHotFolderCheck(bool enable)
{
    if (!IsGroupBuilt(kGeneralJobDetectionTab)) {
        m_hotFolderCheckEnabled = enable;
        return;
    }
    m_pJobDetection->EnableHotFolderCheck(enable);
}

bool PropertiesGeneral::IsPantonePlusLibraryChecked() const
{
    return m_pApplication && m_pApplication->IsPantonePlusLibraryChecked();
}

void PropertiesGeneral::ShowRestartNotes(
    bool languageChanged, bool productTypeChanged, bool workFolderChanged, bool pantonePlusBefore)
{
    if (!m_pApplication)
        return;
    m_pApplication->UpdatePantonePlusNoteFrom(pantonePlusBefore);
    m_pApplication->ShowLanguageNote(languageChanged);
    m_pApplication->ShowProductTypeNote(productTypeChanged);
    m_pApplication->ShowWorkFolderNote(workFolderChanged);
}

void PropertiesGeneral::RestoreDefaults()
{
    // The defaults are written as changes of the controls, so every page must exist to hold them.
    BuildAllTabs();
    if (m_pApplication)
        m_pApplication->RestoreDefaults();
    if (m_pWorkflow)
        m_pWorkflow->RestoreDefaults();
    if (m_pJobDetection)
        m_pJobDetection->RestoreDefaults();
    if (m_pSpeed)
        m_pSpeed->RestoreDefaults();
    if (m_pTiffExport)
        m_pTiffExport->RestoreDefaults();
}
