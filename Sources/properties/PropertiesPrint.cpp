#include "properties/PropertiesPrint.h"

#include "Platform/theme/WidgetStyle.h"
#include "core/FrameTopics.h"
#include "core/WindowTree.h"
#include "properties/PropertyNotebooks.h"
#include "properties/print/CalibrationPoll.h"
#include "properties/print/PrintPageBuilders.h"
#include "properties/print/clPropertyDevice.h"
#include "properties/print/clPropertyMedia.h"
#include "properties/print/clPropertyPort.h"
#include "properties/print/clPropertyQuality.h"
#include "properties/print/clPropertySpecial.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/wupdlock.h>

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

bool IsLateTab(int key)
{
    return key == kPrintPortTab || key == kPrintSpecialTab;
}

} // namespace

PropertiesPrint::PropertiesPrint(wxWindow* parent, PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : PropertiesPanel(parent, mode, logger, frame)
    , m_pDevice(std::make_unique<clPropertyDevice>(mode, logger, frame))
    , m_pPort(std::make_unique<clPropertyPort>(mode, logger, frame))
    , m_pMediaSet(std::make_unique<clPropertyQuality>(mode, logger, frame))
    , m_pMediaSize(std::make_unique<clPropertyMedia>(mode, logger, frame))
    , m_pSpecial(std::make_unique<clPropertySpecial>(mode, logger, frame))
{
    m_pSpecial->SetSectionBuilder([this](const std::function<void()>& build) { BuildSpecialSections(build); });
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

std::vector<clPropertyBase*> PropertiesPrint::Groups() const
{
    return { m_pDevice.get(), m_pPort.get(), m_pMediaSet.get(), m_pMediaSize.get(), m_pSpecial.get() };
}

clPropertyBase* PropertiesPrint::GroupOfTab(int key) const
{
    const std::vector<clPropertyBase*> groups = Groups();
    return key >= 0 && static_cast<size_t>(key) < groups.size() ? groups[static_cast<size_t>(key)] : nullptr;
}

// A group whose tab still waits holds nothing of the user's; the others (with or without a page) are served as
// always.
std::vector<clPropertyBase*> PropertiesPrint::BuiltGroups() const
{
    std::vector<clPropertyBase*> built;
    for (int key = kPrintDeviceTab; key <= kPrintSpecialTab; ++key) {
        clPropertyBase* group = GroupOfTab(key);
        if (group && !WaitingTab(key))
            built.push_back(group);
    }
    return built;
}

clPropertyPort* PropertiesPrint::GetPortPage()
{
    BuildTabOf(kPrintPortTab);
    return m_pPort.get();
}

clPropertySpecial* PropertiesPrint::GetSpecialPage()
{
    BuildTabOf(kPrintSpecialTab);
    return m_pSpecial.get();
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
    m_keepValuesOnLoad = keep;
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
    // A page the caller filled itself (the set-up wizard's) is attached at once.
    for (int key = kPrintDeviceTab; key <= kPrintSpecialTab && static_cast<size_t>(key) < pages.size(); ++key) {
        wxWindow* page = pages[static_cast<size_t>(key)];
        if (IsLateTab(key) && page && page->GetChildren().empty())
            AddLateTab(page, key);
        else
            AttachTab(key, page);
    }
    ClearModified();
}

void PropertiesPrint::AttachTab(int key, wxWindow* page)
{
    if (clPropertyBase* group = GroupOfTab(key))
        group->AttachPage(page);
    PublishGroups(key);
}

void PropertiesPrint::BuildLateTab(int key, wxWindow* tab)
{
    if (key != kPrintSpecialTab) {
        // The connection tab's windows take the tab's font as they are made: nearly all of them (radio buttons,
        // text fields, a choice, a button) would be given it afterwards anyway, and giving it over the built tab
        // asks the toolkit for the default font of each kind of window first.
        BuildPrintTab(tab, key);
        AttachTab(key, tab);
        return;
    }
    m_specialLoadFollows = m_loadedOnce;
    // The special page shows the media set's print quality and the media size's roll state: those tabs are
    // built with the panel, so nothing is built before it.
    // The page holds only the sections its printer offers: the load that follows builds them, here, so that they
    // are made without the tab's font and take it, and the owner's theme, with the rest of the tab.
    BuildPrintPageInItsFont(tab, [this, key](wxWindow* page) {
        CreateSpecialPageFrame(page, false, true);
        AttachTab(key, page);
        m_buildingSpecialTab = true;
        if (m_loadedOnce) {
            LoadSpecialTab(m_currentJobId);
            m_specialLoaded = true;
        }
        m_buildingSpecialTab = false;
    });
}

void PropertiesPrint::LoadLateTab(int key, int ticketId)
{
    clPropertyBase* group = GroupOfTab(key);
    if (!group)
        return;
    const int id = ticketId < -1 ? -1 : ticketId;
    if (key != kPrintSpecialTab) {
        group->ClearModified();
        group->Load(id);
        group->ClearModified();
        return;
    }
    m_specialLoadFollows = false;
    // Loaded while it was built: nothing more to read.
    if (m_specialLoaded) {
        m_specialLoaded = false;
        return;
    }
    LoadSpecialTab(id);
}

void PropertiesPrint::LoadSpecialTab(int id)
{
    m_pSpecial->ClearModified();
    // A tab built now holds nothing of the user's: it shows the loaded ticket even where a load keeps values.
    m_pSpecial->SetKeepValuesOnLoad(false);
    HandMediaSetToSpecial();
    m_pSpecial->Load(id);
    m_pSpecial->SetKeepValuesOnLoad(m_keepValuesOnLoad);
    // What the media set's load notice and the media size told the built page after a load.
    if (m_pMediaSet) {
        bool hasSelection = false;
        m_pMediaSet->GetPrintQualityName(hasSelection);
        m_pSpecial->SelectPrintModeByValue(m_pMediaSet->GetSelectedPrintQuality(), hasSelection);
    }
    if (m_pMediaSize)
        m_pSpecial->SetRollMedia(m_pMediaSize->IsRollMedia());
    m_pSpecial->ClearModified();
}

// Sections a later printer offers are built into the shown tab: without style fades, with the tab's font, and
// handed to the owner as the tab was.
void PropertiesPrint::BuildSpecialSections(const std::function<void()>& build)
{
    wxWindow* tab = m_pages.size() > kPrintSpecialTab ? m_pages[kPrintSpecialTab] : nullptr;
    if (m_buildingSpecialTab || tab == nullptr) {
        build();
        return;
    }
    wxWindowUpdateLocker frozen(tab);
    Platform::BuildWithoutStyleFades(tab->GetHandle(), [&] {
        build();
        const wxFont font = GivenFontOf(*tab);
        if (font.IsOk())
            GivePrintPageItsFont(tab, font);
        // The load that built them gives the controls their states afterwards.
        const bool follows = m_specialLoadFollows;
        m_specialLoadFollows = true;
        FinishBuiltTab(tab);
        m_specialLoadFollows = follows;
    });
}

void PropertiesPrint::HandMediaSetToSpecial()
{
    if (!m_pMediaSet || !m_pSpecial || m_pSpecial->IsKeepValuesOnLoad())
        return;
    m_pSpecial->SetResolutionName(m_pMediaSet->GetResolutionText());
    bool hasSelection = false;
    const wxString quality = m_pMediaSet->GetPrintQualityName(hasSelection);
    m_pSpecial->SetPrintQualityName(quality, hasSelection);
}

// Each tab publishes its own groups when it is attached, so that a group an owner took out is never published
// again.
void PropertiesPrint::PublishGroups(int key)
{
    const PrintPageSizers& built = GetPrintPageSizers();
    auto containing = [&](size_t page, int id) -> wxSizer* {
        if (page >= m_pages.size() || m_pages[page] == nullptr)
            return nullptr;
        wxWindow* control = m_pages[page]->FindWindow(id);
        return control != nullptr ? control->GetContainingSizer() : nullptr;
    };
    // The keys are the ids the preferences, the wizard and the job book ask for to show, hide or remove a group.
    const struct {
        int tab;
        int id;
        wxSizer* sizer;
    } groups[] = {
        { kPrintDeviceTab, DevicePageId::OnlyRgb, containing(0, DevicePageId::OnlyRgb) },
        { kPrintPortTab, PortPageId::RestartHint, containing(1, PortPageId::RestartHint) },
        { kPrintPortTab, PortPageId::SystemRadio, containing(1, PortPageId::SystemRadio) },
        { kPrintPortTab, PortPageId::ProtocolLabel, containing(1, PortPageId::ProtocolLabel) },
        { kPrintPortTab, PortPageId::RawRadio, containing(1, PortPageId::RawRadio) },
        { kPrintPortTab, PortPageId::LprRadio, containing(1, PortPageId::LprRadio) },
        { kPrintMediaSetTab, MediaSetPageId::MediaLabel, built.mediaSetInkSpacers },
        { kPrintMediaSetTab, MediaSetPageId::AddMediaButton, built.mediaSetQualitySpacers },
        { kPrintMediaSetTab, MediaSetPageId::RemoveMediaButton, built.mediaSetPlusMinus },
        { kPrintMediaSetTab, MediaSetPageId::RevealButton, built.mediaSetReveal },
        { kPrintMediaSetTab, MediaSetPageId::InkingHeading, built.mediaSetOverallInking },
        { kPrintMediaSetTab, MediaSetPageId::CalibrateHeading, built.mediaSetCalibrate },
        { kPrintMediaSetTab, MediaSetPageId::ConnectHeading, built.mediaSetConnectProfile },
        { kPrintMediaSizeTab, MediaSizePageId::Borderless, built.mediaSizeBorderless },
        { kPrintMediaSizeTab, MediaSizePageId::CorrectionHeading, built.mediaSizeLengthCorrection },
    };
    for (const auto& group : groups) {
        if (group.tab == key && group.sizer != nullptr)
            PublishSizer(group.id, group.sizer);
    }
}

long PropertiesPrint::Load(int ticketId)
{
    PropertiesPanel::Load(ticketId);
    m_loadedOnce = true;
    m_currentJobId = ticketId < -1 ? -1 : ticketId;
    const bool specialBuilt = m_pSpecial && !WaitingTab(kPrintSpecialTab);
    long result = 0;
    for (clPropertyBase* page : BuiltGroups()) {
        if (page != m_pSpecial.get())
            result = page->Load(m_currentJobId);
    }
    if (specialBuilt) {
        HandMediaSetToSpecial();
        result = m_pSpecial->Load(m_currentJobId);
    }
    const bool calibration = m_pDevice && IsCalibratingModel(m_pDevice->GetPrinterModelId());
    if (m_pMediaSet) {
        m_pMediaSet->SetCalibrationAvailable(calibration);
        m_pMediaSet->ShowCalibrationInfo();
        m_pMediaSet->UpdateExpertControls();
    }
    if (specialBuilt && m_pMediaSize)
        m_pSpecial->SetRollMedia(m_pMediaSize->IsRollMedia());
    if (m_pDevice && m_pMediaSet)
        m_pDevice->ShowMediaProfileCount(m_pMediaSet->GetMediaProfileCount());
    RelayoutScrolledPage(this);
    return result;
}

long PropertiesPrint::Save()
{
    long result = 0;
    for (clPropertyBase* page : BuiltGroups())
        result = page->Save();
    return result;
}

bool PropertiesPrint::IsModified() const
{
    int count = 0;
    for (clPropertyBase* page : BuiltGroups())
        count += page->GetModifiedCount();
    return count > 0;
}

void PropertiesPrint::ClearModified()
{
    for (clPropertyBase* page : BuiltGroups())
        page->ClearModified();
}

void PropertiesPrint::OnUnitChanged()
{
    for (clPropertyBase* page : BuiltGroups())
        page->OnUnitChanged();
}

void PropertiesPrint::RestoreDefaults()
{
    // The defaults are written as changes of every tab, so every tab must exist to hold them.
    BuildAllTabs();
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
    // The result is shown on the connection tab, where the test is started.
    if (m_pPort && !WaitingTab(kPrintPortTab))
        m_pPort->ShowTestResult(result);
}

void PropertiesPrint::ReloadMediaProfiles()
{
    if (!m_pMediaSet)
        return;
    m_pMediaSet->RefreshMediaLists();
    m_pMediaSet->FillMediaNameChoice();
}

// A special tab built later updates its controls with its load.
void PropertiesPrint::UpdateSpecialPage()
{
    if (!m_pSpecial || WaitingTab(kPrintSpecialTab))
        return;
    // Updated before its load, every control of the page would be emptied and disabled, then enabled again.
    if (m_specialLoadFollows)
        return;
    m_pSpecial->UpdateControlStates();
}

void PropertiesPrint::UpdateExpertControls()
{
    if (m_pMediaSet)
        m_pMediaSet->UpdateExpertControls();
}

// A special tab built later shows the ticket's print quality: nothing differs.
void PropertiesPrint::CheckPrintQualityChanged()
{
    if (m_pSpecial && !WaitingTab(kPrintSpecialTab))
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
    // A new printer reloads every tab and marks what it offers as changed: every tab must exist to hold that.
    BuildAllTabs();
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
    if (PageCrossTalk* pages = GetFrameTopics().pages)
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
        if (FrameDialogs* frame = GetFrameTopics().dialogs)
            frame->LaunchProfileTool();
        return;
    }
    m_pMediaSet->OnCommand(event);
    if (!m_pSpecial)
        return;
    // A special tab built later takes the media set's values with its own load. The user's choice of ink, media
    // or print quality changes the special page's values, so the tab must exist to hold them; the events the media
    // set raises itself while it fills its controls are no such choice.
    if (WaitingTab(kPrintSpecialTab)) {
        const bool userChoice = event.GetEventType() == wxEVT_CHOICE && !clPropertyQuality::IsLoadNotice(event)
            && !m_pMediaSet->IsLoading()
            && (id == MediaSetPageId::InkChoice || id == MediaSetPageId::MediaChoice
                || id == MediaSetPageId::QualityChoice);
        if (!userChoice)
            return;
        BuildTabOf(kPrintSpecialTab);
    }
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
    for (const int option : now) {
        if (std::find(marked.begin(), marked.end(), option) == marked.end())
            m_pSpecial->UnmarkModified(option);
    }
}

void PropertiesPrint::OnMediaSizePageCommand(wxCommandEvent& event)
{
    if (!m_pMediaSize)
        return;
    m_pMediaSize->OnCommand(event);
    // A special tab built later takes the roll state with its load.
    if (event.GetId() == MediaSizePageId::SourceChoice && m_pSpecial && !WaitingTab(kPrintSpecialTab))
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
