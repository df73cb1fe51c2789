#include "properties/PropertiesGeneral.h"

#include "core/WindowTree.h"
#include "properties/PageRoutes.h"
#include "properties/clPropertiesSpeed.h"
#include "properties/clPropertiesTiffExport.h"
#include "properties/clPropertyApplication.h"
#include "properties/clPropertyJobDetection.h"
#include "properties/clPropertyWorkflow.h"

#include <wx/event.h>
#include <wx/spinctrl.h>

#include <initializer_list>

PropertiesGeneral::PropertiesGeneral(wxWindow* parent, int mode, CLogger* logger, const FrameTopicSet& frame)
    : PropertiesPanel(parent, mode, logger, frame)
{
    const auto groupMode = static_cast<unsigned char>(mode);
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
    if (m_pApplication)
        m_pApplication->AttachPage(application);
    if (m_pWorkflow)
        m_pWorkflow->AttachPage(workflow);
    if (m_pJobDetection)
        m_pJobDetection->AttachPage(jobDetection);
    if (m_pSpeed)
        m_pSpeed->AttachPage(speed);
    if (m_pTiffExport)
        m_pTiffExport->AttachPage(tiffExport);
    // The translated labels have sizes of their own.
    for (wxWindow* page : { application, workflow, jobDetection, speed, tiffExport }) {
        if (page)
            page->Layout();
    }
}

long PropertiesGeneral::Load(int ticketId)
{
    const int id = ticketId < -1 ? -1 : ticketId;
    PropertiesPanel::Load(id);
    long result = 0;
    for (clPropertyBase* group : std::initializer_list<clPropertyBase*> {
             m_pApplication.get(), m_pWorkflow.get(), m_pJobDetection.get(), m_pSpeed.get(), m_pTiffExport.get() }) {
        if (group)
            result = group->Load(id);
    }
    return result;
}

long PropertiesGeneral::Save()
{
    long result = 0;
    for (clPropertyBase* group : std::initializer_list<clPropertyBase*> {
             m_pApplication.get(), m_pWorkflow.get(), m_pJobDetection.get(), m_pSpeed.get(), m_pTiffExport.get() }) {
        if (group)
            result = group->Save();
    }
    return result;
}

bool PropertiesGeneral::IsModified() const
{
    int count = 0;
    for (clPropertyBase* group : std::initializer_list<clPropertyBase*> {
             m_pApplication.get(), m_pWorkflow.get(), m_pJobDetection.get(), m_pSpeed.get(), m_pTiffExport.get() }) {
        if (group)
            count += group->GetModifiedCount();
    }
    return count > 0;
}

void PropertiesGeneral::ClearModified()
{
    for (clPropertyBase* group : std::initializer_list<clPropertyBase*> {
             m_pApplication.get(), m_pWorkflow.get(), m_pJobDetection.get(), m_pSpeed.get(), m_pTiffExport.get() }) {
        if (group)
            group->ClearModified();
    }
}

void PropertiesGeneral::OnUnitChanged()
{
    for (clPropertyBase* group : std::initializer_list<clPropertyBase*> {
             m_pApplication.get(), m_pWorkflow.get(), m_pJobDetection.get(), m_pSpeed.get(), m_pTiffExport.get() }) {
        if (group)
            group->OnUnitChanged();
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
    if (m_pJobDetection)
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
