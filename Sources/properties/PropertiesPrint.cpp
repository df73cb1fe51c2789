#include "properties/PropertiesPrint.h"

#include "core/FrameTopics.h"
#include "core/WindowTree.h"
#include "properties/print/CalibrationPoll.h"
#include "properties/print/PrintPageBuilders.h"
#include "properties/print/clPropertyDevice.h"
#include "properties/print/clPropertyMedia.h"
#include "properties/print/clPropertyPort.h"
#include "properties/print/clPropertyQuality.h"
#include "properties/print/clPropertySpecial.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <vector>

namespace {

bool IsCalibratingModel(int model)
{
    return (model >= 212 && model <= 221) || (model >= 240 && model <= 243);
}

bool InRange(int id, int first, int last)
{
    return id >= first && id <= last;
}

} // namespace

PropertiesPrint::PropertiesPrint(wxWindow* parent, int mode, CLogger* logger)
    : PropertiesPanel(parent, mode, logger)
    , m_pDevice(std::make_unique<clPropertyDevice>(mode, logger))
    , m_pPort(std::make_unique<clPropertyPort>(mode, logger))
    , m_pMediaSet(std::make_unique<clPropertyQuality>(mode, logger))
    , m_pMediaSize(std::make_unique<clPropertyMedia>(mode, logger))
    , m_pSpecial(std::make_unique<clPropertySpecial>(mode, logger))
{
    Bind(wxEVT_CHECKBOX, &PropertiesPrint::RouteCommand, this);
    Bind(wxEVT_BUTTON, &PropertiesPrint::RouteCommand, this);
    Bind(wxEVT_CHOICE, &PropertiesPrint::RouteCommand, this);
    Bind(wxEVT_TEXT, &PropertiesPrint::RouteCommand, this);
    Bind(wxEVT_RADIOBUTTON, &PropertiesPrint::RouteCommand, this);
    Bind(wxEVT_SPINCTRL, &PropertiesPrint::RouteCommand, this);
    Bind(wxEVT_SLIDER, &PropertiesPrint::RouteCommand, this);
    Bind(CalibrationProgressEvent, &PropertiesPrint::OnCalibrationProgress, this);
    Bind(CalibrationFinishedEvent, &PropertiesPrint::OnCalibrationFinished, this);
}

PropertiesPrint::~PropertiesPrint()
{
    // The groups go first, while the page windows they know still exist.
    m_pDevice.reset();
    m_pPort.reset();
    m_pMediaSet.reset();
    m_pMediaSize.reset();
    m_pSpecial.reset();
}

void PropertiesPrint::RouteCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    const wxEventType type = event.GetEventType();
    const bool slider = type == wxEVT_SLIDER;
    const bool spin = type == wxEVT_SPINCTRL;
    const bool text = type == wxEVT_TEXT;
    if (InRange(id, DevicePageId::First, DevicePageId::Last) && !slider && type != wxEVT_BUTTON)
        OnDevicePageCommand(event);
    else if (InRange(id, PortPageId::First, PortPageId::Last) && !slider && !spin)
        OnPortPageCommand(event);
    else if (InRange(id, MediaSetPageId::First, MediaSetPageId::Last) && !slider && !spin && type != wxEVT_RADIOBUTTON)
        OnMediaSetPageCommand(event);
    else if (InRange(id, MediaSizePageId::First, MediaSizePageId::Last) && !slider && !text
        && type != wxEVT_RADIOBUTTON)
        OnMediaSizePageCommand(event);
    else if (InRange(id, SpecialPageId::First, SpecialPageId::Last))
        OnSpecialPageCommand(event);
    else
        event.Skip();
}

void PropertiesPrint::SetTicketAccess(ComGUIManager* manager)
{
    PropertiesPanel::SetTicketAccess(manager);
    for (clPropertyBase* page : std::initializer_list<clPropertyBase*> {
             m_pDevice.get(), m_pPort.get(), m_pMediaSet.get(), m_pMediaSize.get(), m_pSpecial.get() }) {
        if (page)
            page->SetTicketAccess(manager);
    }
}

void PropertiesPrint::SetServerCommands(ServerCommands* sender)
{
    PropertiesPanel::SetServerCommands(sender);
    if (m_pMediaSet)
        m_pMediaSet->SetPageService(sender);
}

void PropertiesPrint::SetSettingsFile(clSettingsXml* settings)
{
    PropertiesPanel::SetSettingsFile(settings);
    if (m_pPort)
        m_pPort->SetPageService(settings);
}

void PropertiesPrint::SetPreviewMediator(clPreviewMediator* mediator)
{
    PropertiesPanel::SetPreviewMediator(mediator);
    for (clPropertyBase* page : std::initializer_list<clPropertyBase*> {
             m_pDevice.get(), m_pPort.get(), m_pMediaSet.get(), m_pMediaSize.get(), m_pSpecial.get() }) {
        if (page)
            page->SetPreviewMediator(mediator);
    }
}

void PropertiesPrint::SetPrinterDiscovery(CBonjour* discovery)
{
    if (m_pPort)
        m_pPort->SetPrinterDiscovery(discovery);
}

void PropertiesPrint::SetMediaSizeListener(clMediaSizeListener* listener)
{
    if (m_pMediaSize)
        m_pMediaSize->SetMediaSizeListener(listener);
}

void PropertiesPrint::SetKeepValuesOnLoad(bool keep)
{
    if (m_pDevice)
        m_pDevice->SetKeepValuesOnLoad(keep);
    if (m_pMediaSet)
        m_pMediaSet->SetKeepValuesOnLoad(keep);
    if (m_pMediaSize)
        m_pMediaSize->SetKeepValuesOnLoad(keep);
    if (m_pSpecial)
        m_pSpecial->SetKeepValuesOnLoad(keep);
}

void PropertiesPrint::AttachPages(const std::vector<wxWindow*>& pages)
{
    m_pages = pages;
    clPropertyBase* groups[]
        = { m_pDevice.get(), m_pPort.get(), m_pMediaSet.get(), m_pMediaSize.get(), m_pSpecial.get() };
    for (size_t i = 0; i < 5 && i < pages.size(); ++i) {
        if (groups[i] != nullptr)
            groups[i]->AttachPage(pages[i]);
    }
    PublishGroups();
    ClearModified();
}

void PropertiesPrint::PublishGroups()
{
    const PrintPageSizers& built = GetPrintPageSizers();
    auto containing = [&](size_t page, int id) -> wxSizer* {
        if (page >= m_pages.size() || m_pages[page] == nullptr)
            return nullptr;
        wxWindow* control = m_pages[page]->FindWindow(id);
        return control != nullptr ? control->GetContainingSizer() : nullptr;
    };
    // The keys are the ids the preferences, the wizard and the job book ask for to show, hide or remove a group.
    const std::pair<int, wxSizer*> groups[] = {
        { DevicePageId::OnlyRgb, containing(0, DevicePageId::OnlyRgb) },
        { PortPageId::RestartHint, containing(1, PortPageId::RestartHint) },
        { PortPageId::SystemRadio, containing(1, PortPageId::SystemRadio) },
        { PortPageId::ProtocolLabel, containing(1, PortPageId::ProtocolLabel) },
        { PortPageId::RawRadio, containing(1, PortPageId::RawRadio) },
        { PortPageId::LprRadio, containing(1, PortPageId::LprRadio) },
        { MediaSetPageId::MediaLabel, built.mediaSetInkSpacers },
        { MediaSetPageId::AddMediaButton, built.mediaSetQualitySpacers },
        { MediaSetPageId::RemoveMediaButton, built.mediaSetPlusMinus },
        { MediaSetPageId::RevealButton, built.mediaSetReveal },
        { MediaSetPageId::InkingHeading, built.mediaSetOverallInking },
        { MediaSetPageId::CalibrateHeading, built.mediaSetCalibrate },
        { MediaSetPageId::ConnectHeading, built.mediaSetConnectProfile },
        { MediaSizePageId::Borderless, built.mediaSizeBorderless },
        { MediaSizePageId::CorrectionHeading, built.mediaSizeLengthCorrection },
    };
    for (const auto& [id, sizer] : groups) {
        if (sizer != nullptr)
            PublishSizer(id, sizer);
    }
}

long PropertiesPrint::Load(int ticketId)
{
    m_currentJobId = ticketId < -1 ? -1 : ticketId;
    long result = 0;
    for (clPropertyBase* page : std::initializer_list<clPropertyBase*> {
             m_pDevice.get(), m_pPort.get(), m_pMediaSet.get(), m_pMediaSize.get() }) {
        if (page)
            result = page->Load(m_currentJobId);
    }
    if (m_pMediaSet && m_pSpecial && !m_pSpecial->IsKeepValuesOnLoad()) {
        m_pSpecial->SetResolutionName(m_pMediaSet->GetResolutionText());
        bool hasSelection = false;
        const wxString quality = m_pMediaSet->GetPrintQualityName(hasSelection);
        m_pSpecial->SetPrintQualityName(quality, hasSelection);
    }
    if (m_pSpecial)
        result = m_pSpecial->Load(m_currentJobId);
    const bool calibration = m_pDevice && IsCalibratingModel(m_pDevice->GetPrinterModelId());
    if (m_pMediaSet) {
        m_pMediaSet->SetCalibrationAvailable(calibration);
        m_pMediaSet->ShowCalibrationInfo();
        m_pMediaSet->UpdateExpertControls();
    }
    if (m_pSpecial && m_pMediaSize)
        m_pSpecial->SetRollMedia(m_pMediaSize->IsRollMedia());
    if (m_pDevice && m_pMediaSet)
        m_pDevice->ShowMediaProfileCount(m_pMediaSet->GetMediaProfileCount());
    RelayoutScrolledPage(this);
    return result;
}

long PropertiesPrint::Save()
{
    long result = 0;
    for (clPropertyBase* page : std::initializer_list<clPropertyBase*> {
             m_pDevice.get(), m_pPort.get(), m_pMediaSet.get(), m_pMediaSize.get(), m_pSpecial.get() }) {
        if (page)
            result = page->Save();
    }
    return result;
}

bool PropertiesPrint::IsModified() const
{
    int count = 0;
    for (clPropertyBase* page : std::initializer_list<clPropertyBase*> {
             m_pDevice.get(), m_pPort.get(), m_pMediaSet.get(), m_pMediaSize.get(), m_pSpecial.get() }) {
        if (page)
            count += page->GetModifiedCount();
    }
    return count > 0;
}

void PropertiesPrint::ClearModified()
{
    for (clPropertyBase* page : std::initializer_list<clPropertyBase*> {
             m_pDevice.get(), m_pPort.get(), m_pMediaSet.get(), m_pMediaSize.get(), m_pSpecial.get() }) {
        if (page)
            page->ClearModified();
    }
}

void PropertiesPrint::OnUnitChanged()
{
    for (clPropertyBase* page : std::initializer_list<clPropertyBase*> {
             m_pDevice.get(), m_pPort.get(), m_pMediaSet.get(), m_pMediaSize.get(), m_pSpecial.get() }) {
        if (page)
            page->OnUnitChanged();
    }
}

void PropertiesPrint::RestoreDefaults()
{
    if (m_pDevice)
        m_pDevice->RestoreDefaults();
    if (m_pPort)
        m_pPort->RestoreDefaults();
    if (m_pMediaSet) {
        m_pMediaSet->ClearMediaSet();
        m_pMediaSet->RestoreDefaults();
    }
    if (m_pMediaSize)
        m_pMediaSize->RestoreDefaults();
    if (m_pSpecial) {
        m_pSpecial->RemoveOptionValues();
        m_pSpecial->RestoreDefaults();
    }
}

bool PropertiesPrint::IsRollMedia() const
{
    return m_pMediaSize && m_pMediaSize->IsRollMedia();
}

void PropertiesPrint::AddPredefinedMediaSize(const wxString& name, int id, double width, double height)
{
    if (m_pMediaSize)
        m_pMediaSize->AddPredefinedMediaSize(name, id, width, height);
}

void PropertiesPrint::OnPortTestResult(int result)
{
    if (m_pPort)
        m_pPort->ShowTestResult(result);
}

void PropertiesPrint::ReloadMediaProfiles()
{
    if (!m_pMediaSet)
        return;
    m_pMediaSet->RefreshMediaLists();
    m_pMediaSet->FillMediaNameChoice();
}

void PropertiesPrint::UpdateSpecialPage()
{
    if (m_pSpecial)
        m_pSpecial->UpdateControlStates();
}

void PropertiesPrint::UpdateExpertControls()
{
    if (m_pMediaSet)
        m_pMediaSet->UpdateExpertControls();
}

void PropertiesPrint::CheckPrintQualityChanged()
{
    if (m_pSpecial)
        m_pSpecial->CheckPrintQualityChanged();
}

bool PropertiesPrint::IsMediaChangePending() const
{
    return m_pMediaSize && m_pMediaSize->IsMediaChangePending();
}

int PropertiesPrint::RevertDeviceSelection()
{
    if (m_pDevice)
        m_pDevice->RevertDeviceSelection();
    return 0;
}

void PropertiesPrint::ApplyDeviceSelection()
{
    if (m_pDevice)
        m_pDevice->ApplyDeviceChoice();
}

void PropertiesPrint::ApplyMediaSet()
{
    if (m_pMediaSet)
        m_pMediaSet->ApplyMediaSet();
}

void PropertiesPrint::StopCalibration()
{
    if (m_pMediaSet)
        m_pMediaSet->StopCalibration();
}

void PropertiesPrint::SetWriteMarginsOnSave(bool write)
{
    if (m_pMediaSize)
        m_pMediaSize->SetWriteMarginsOnSave(write);
}

bool PropertiesPrint::IsPrinterModelSaved() const
{
    return m_pDevice && m_pDevice->IsPrinterModelSaved();
}

wxString PropertiesPrint::GetPrinterName() const
{
    return m_pDevice ? m_pDevice->GetPrinterName() : wxString();
}

void PropertiesPrint::OnDevicePageCommand(wxCommandEvent& event)
{
    if (!m_pDevice)
        return;
    m_pDevice->OnCommand(event);
    if (event.GetId() != DevicePageId::DeviceChoice || event.GetString() == m_pDevice->GetPrinterName())
        return;
    clPropertyBase* groups[]
        = { m_pDevice.get(), m_pMediaSize.get(), m_pPort.get(), m_pMediaSet.get(), m_pSpecial.get() };
    std::vector<int> kept[5];
    for (int i = 0; i < 5; ++i)
        kept[i] = groups[i] ? groups[i]->GetModifiedIds() : std::vector<int>();
    if (m_pMediaSize)
        m_pMediaSize->SetReloadFlag(true);
    if (m_pSpecial) {
        m_pSpecial->SetReloadFlag(true);
        m_pSpecial->RemoveOptionValues();
    }
    if (m_pMediaSet)
        m_pMediaSet->SetReloadFlag(true);
    Load(m_currentJobId);
    if (m_pSpecial)
        m_pSpecial->SetReloadFlag(false);
    if (m_pMediaSet)
        m_pMediaSet->SetReloadFlag(false);
    if (PageCrossTalk* pages = FindFrameTopic<PageCrossTalk>(this))
        pages->SendPageMail(PageMail::RollMediaChanged, RollMediaNote(false, IsRollMedia(), false));
    for (int i = 0; i < 5; ++i) {
        if (groups[i] == nullptr)
            continue;
        for (int id : kept[i])
            groups[i]->MarkModified(id);
    }
    if (m_pMediaSize)
        m_pMediaSize->SetReloadFlag(false);
    m_pDevice->MarkDeviceControlsModified();
    if (m_pPort)
        m_pPort->MarkPortControlsModified();
    if (m_pMediaSize)
        m_pMediaSize->MarkSizeControlsModified();
    if (m_pMediaSet)
        m_pMediaSet->MarkMediaSetModified();
    if (m_pSpecial)
        m_pSpecial->MarkOfferedOptionsModified();
    RelayoutScrolledPage(this);
}

void PropertiesPrint::OnPortPageCommand(wxCommandEvent& event)
{
    if (m_pPort)
        m_pPort->OnCommand(event);
}

void PropertiesPrint::OnMediaSetPageCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (m_pPort && m_pMediaSet
        && (id == MediaSetPageId::CalibrateButton || id == MediaSetPageId::ConnectButton
            || (id == MediaSetPageId::MediaChoice && m_pMediaSet->IsCalibrationAvailable()))) {
        if (m_pPort->GetModifiedCount() > 0)
            m_pPort->Save();
    }
    if (!m_pMediaSet)
        return;
    if (id == MediaSetPageId::RgbProfileButton) {
        if (FrameDialogs* frame = FindFrameTopic<FrameDialogs>(this))
            frame->LaunchProfileTool();
        return;
    }
    m_pMediaSet->OnCommand(event);
    if (!m_pSpecial)
        return;
    const std::vector<int> marked = m_pSpecial->GetModifiedIds();
    // Only the user's choice of ink, media or print quality takes over the media type's heater temperatures:
    // a load shows what the job holds.
    std::vector<double> celsius;
    const bool userChoice = !clPropertyQuality::IsLoadNotice(event)
        && (id == MediaSetPageId::InkChoice || id == MediaSetPageId::MediaChoice
            || id == MediaSetPageId::QualityChoice);
    if (userChoice && m_pMediaSet->GetSelectedMediaHeaterTemperatures(celsius))
        m_pSpecial->TakeMediaHeaterTemperatures(celsius);
    m_pSpecial->SetResolutionName(m_pMediaSet->GetResolutionText());
    bool hasSelection = false;
    m_pMediaSet->GetPrintQualityName(hasSelection);
    m_pSpecial->SelectPrintModeByValue(m_pMediaSet->GetSelectedPrintQuality(), hasSelection);
    // After a load the printer options follow the loaded print quality as they do during the load: no change.
    if (!clPropertyQuality::IsLoadNotice(event))
        return;
    const std::vector<int> now = m_pSpecial->GetModifiedIds();
    for (const int id : now) {
        if (std::find(marked.begin(), marked.end(), id) == marked.end())
            m_pSpecial->UnmarkModified(id);
    }
}

void PropertiesPrint::OnMediaSizePageCommand(wxCommandEvent& event)
{
    if (!m_pMediaSize)
        return;
    m_pMediaSize->OnCommand(event);
    if (event.GetId() == MediaSizePageId::SourceChoice && m_pSpecial)
        m_pSpecial->SetRollMedia(m_pMediaSize->IsRollMedia());
}

void PropertiesPrint::OnSpecialPageCommand(wxCommandEvent& event)
{
    if (m_pSpecial)
        m_pSpecial->OnCommand(event);
}

void PropertiesPrint::OnCalibrationProgress(wxCommandEvent& event)
{
    if (m_pMediaSet)
        m_pMediaSet->OnCalibrationProgress(event);
}

void PropertiesPrint::OnCalibrationFinished(wxCommandEvent& event)
{
    if (m_pMediaSet)
        m_pMediaSet->OnCalibrationFinished(event);
}
