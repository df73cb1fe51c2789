#include "properties/PropertiesColor.h"

#include "editors/SpotGridEditors.h"

#include "core/WindowTree.h"
#include "properties/PageRoutes.h"
#include "properties/PropertyNotebooks.h"
#include "properties/color/clPropertyColorAdjustment.h"
#include "properties/color/clPropertyColorGradation.h"
#include "properties/color/clPropertyColorManagement.h"
#include "properties/color/clPropertyColorSpotColors.h"

#include <wx/bookctrl.h>
#include <wx/event.h>
#include <wx/grid.h>
#include <wx/notebook.h>

#include <initializer_list>

namespace {

enum ColorPage : unsigned char { kManagementPage, kSpotColorsPage, kAdjustmentPage, kGradationPage };

// The option groups the frame and the preferences remove or switch, each named by its first control id. The group's
// sizer is the one holding the control given; a group with a part holds the part's control in a further sizer.
struct PublishedGroup {
    int id;
    ColorPage page;
    int control;
    int partControl;
};

constexpr PublishedGroup kPublishedGroups[] = {
    { ColorAdjustmentId::RevealPresetButton, kAdjustmentPage, ColorAdjustmentId::RevealPresetButton,
        0 }, // reveal button with the changed-preset warning
    { ColorManagementId::RevealPresetButton, kManagementPage, ColorManagementId::DynamicIntentCheck,
        ColorManagementId::RevealPresetButton }, // "Dynamic rendering intent" with the warning; the reveal button
    { ColorManagementId::BlackPointCheck, kManagementPage, ColorManagementId::BlackPointCheck,
        0 }, // "Black point compensation"
    { ColorManagementId::RevealLabButton, kManagementPage, ColorManagementId::GrayCheck,
        ColorManagementId::RevealLabButton }, // "Convert to grayscale" with its tint; the L*a*b* reveal button
    { ColorManagementId::DescriptionTitle, kManagementPage, ColorManagementId::DescriptionTitle, 0 }, // "Description"
    { SpotColorsId::RevealPresetButton, kSpotColorsPage, SpotColorsId::RevealPresetButton,
        0 }, // reveal button of the spot colour presets
    { GradationId::RevealPresetButton, kGradationPage, GradationId::RevealPresetButton,
        0 }, // reveal button of the gradation presets
    { ColorAdjustmentId::CorrectionTitle, kAdjustmentPage, ColorAdjustmentId::CorrectionTitle,
        0 }, // "Color correction"
    { ColorManagementId::SimulationTitle, kManagementPage, ColorManagementId::SimulationTitle,
        0 }, // "Simulation profile"
    { ColorManagementId::InputTitle, kManagementPage, ColorManagementId::InputTitle, 0 }, // "Media input options"
    { ColorManagementId::OutputTitle, kManagementPage, ColorManagementId::OutputTitle, 0 }, // "Media output options"
    { SpotColorsId::UnknownTitle, kSpotColorsPage, SpotColorsId::UnknownTitle, 0 }, // "Unknown spot colors"
    { SpotColorsId::DefinitionsTitle, kSpotColorsPage, SpotColorsId::DefinitionsTitle, 0 }, // "Spot color definitions"
    { GradationId::GradationTitle, kGradationPage, GradationId::GradationTitle, 0 }, // "Gradation"
    { GradationId::ChangeTitle, kGradationPage, GradationId::ChangeTitle, 0 }, // "Global changes"
};

} // namespace

PropertiesColor::PropertiesColor(wxWindow* parent, PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : PropertiesPanel(parent, mode, logger, frame)
{
    const PageMode::Mode groupMode = mode;
    m_pAdjustment = std::make_unique<clPropertyColorAdjustment>(groupMode, logger, frame);
    m_pManagement = std::make_unique<clPropertyColorManagement>(groupMode, logger, frame);
    m_pSpotColors = std::make_unique<clPropertyColorSpotColors>(groupMode, logger, frame);
    m_pGradation = std::make_unique<clPropertyColorGradation>(groupMode, logger, frame);
    BindPageEvents();
}

PropertiesColor::~PropertiesColor()
{
    m_pAdjustment.reset();
    m_pManagement.reset();
    m_pSpotColors.reset();
    m_pGradation.reset();
}

clPropertyColorAdjustment* PropertiesColor::GetAdjustmentGroup()
{
    BuildTabOf(kAdjustmentPage);
    return m_pAdjustment.get();
}

clPropertyColorManagement* PropertiesColor::GetManagementGroup()
{
    BuildTabOf(kManagementPage);
    return m_pManagement.get();
}

clPropertyColorSpotColors* PropertiesColor::GetSpotColorGroup()
{
    BuildTabOf(kSpotColorsPage);
    return m_pSpotColors.get();
}

clPropertyColorGradation* PropertiesColor::GetGradationGroup()
{
    BuildTabOf(kGradationPage);
    return m_pGradation.get();
}

bool PropertiesColor::IsBuilt(const clPropertyBase* group)
{
    return group && group->GetPage();
}

template <typename F> void PropertiesColor::ForEachGroup(F f) const
{
    for (clPropertyBase* group : std::initializer_list<clPropertyBase*> {
             m_pAdjustment.get(), m_pManagement.get(), m_pSpotColors.get(), m_pGradation.get() }) {
        if (group)
            f(*group);
    }
}

void PropertiesColor::BindPageEvents()
{
    BindPageRoutes(*this,
        {
            { ColorAdjustmentId::First, ColorAdjustmentId::BluePercent,
                { wxEVT_CHECKBOX, wxEVT_BUTTON, wxEVT_CHOICE, wxEVT_TEXT, wxEVT_SLIDER }, ToGroup(m_pAdjustment) },
            { ColorAdjustmentId::First, ColorAdjustmentId::BluePercent, ScrollEventTypes(), ToGroup(m_pAdjustment) },
            { ColorAdjustmentId::CyanLabel, ColorAdjustmentId::Last, { wxEVT_TEXT, wxEVT_BUTTON },
                ToGroup(m_pAdjustment) },
            { ColorAdjustmentId::CyanLabel, ColorAdjustmentId::Last, ScrollEventTypes(), ToGroup(m_pAdjustment) },
            { ColorManagementId::First, ColorManagementId::CoolBitmap, { wxEVT_BUTTON, wxEVT_CHECKBOX, wxEVT_CHOICE },
                ToGroup(m_pManagement) },
            { ColorManagementId::First, ColorManagementId::CoolBitmap, ScrollEventTypes(), ToGroup(m_pManagement) },
            { ColorManagementId::ProfileChoice, ColorManagementId::IntentChoice, { wxEVT_CHOICE },
                ToGroup(m_pManagement) },
            { SpotColorsId::First, SpotColorsId::Last,
                { wxEVT_BUTTON, wxEVT_CHECKBOX, wxEVT_CHOICE, wxEVT_TEXT, wxEVT_RADIOBUTTON }, ToGroup(m_pSpotColors) },
            { SpotColorsId::Grid, SpotColorsId::Grid, { SpotGridInkChangedEvent }, ToGroup(m_pSpotColors) },
            { GradationId::First, GradationId::ChangeResetButton,
                { wxEVT_BUTTON, wxEVT_CHOICE, wxEVT_TEXT, wxEVT_RADIOBUTTON, wxEVT_SLIDER }, ToGroup(m_pGradation) },
            { GradationId::First, GradationId::ChangeResetButton, ScrollEventTypes(), ToGroup(m_pGradation) },
        });
    Bind(wxEVT_GRID_CELL_CHANGED, &PropertiesColor::OnSpotGridCellChange, this, SpotColorsId::Grid);
    for (wxEventType type :
        { wxEVT_GRID_SELECT_CELL, wxEVT_GRID_CELL_CHANGED, wxEVT_GRID_CELL_LEFT_CLICK, wxEVT_GRID_CELL_LEFT_DCLICK })
        Bind(wxEventTypeTag<wxGridEvent>(type), &PropertiesColor::OnGridEvent, this);
    Bind(wxEVT_LEFT_DOWN, &PropertiesColor::OnLeftDown, this);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &PropertiesColor::OnNotebookPageChanged, this);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &PropertiesColor::OnSourceTabChanging, this, ColorManagementId::SourceNotebook);
    Bind(wxEVT_SIZE, &PropertiesColor::OnSize, this);
}

// Every grid event but the spot colour grid's belongs to the gradation page's point grid.
void PropertiesColor::OnGridEvent(wxGridEvent& event)
{
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!m_pGradation || (source && source->GetId() == SpotColorsId::Grid)) {
        event.Skip();
        return;
    }
    m_pGradation->OnGridEvent(event);
}

void PropertiesColor::OnSpotGridCellChange(wxGridEvent& event)
{
    event.Skip();
    if (m_pSpotColors)
        m_pSpotColors->OnGridCellChange(event);
}

void PropertiesColor::OnLeftDown(wxMouseEvent& event)
{
    if (m_pSpotColors)
        m_pSpotColors->CommitGridEditor();
    event.Skip();
}

void PropertiesColor::OnNotebookPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    if (m_pSpotColors)
        m_pSpotColors->CommitGridEditor();
    UpdateAdjustmentStates();
}

// A source profile tab's rows are made when the tab is first chosen.
void PropertiesColor::OnSourceTabChanging(wxBookCtrlEvent& event)
{
    event.Skip();
    if (m_pManagement && event.GetSelection() >= 0)
        m_pManagement->BuildSourcePage(event.GetSelection());
}

void PropertiesColor::OnSize(wxSizeEvent& event)
{
    event.Skip();
    const wxSize size = event.GetSize();
    if (size.x <= 0 || size.y <= 0 || m_inSize)
        return;
    m_inSize = true;
    RelayoutScrolledPage(this);
    m_inSize = false;
}

void PropertiesColor::SetTicketAccess(ComGUIManager* access)
{
    PropertiesPanel::SetTicketAccess(access);
    ForEachGroup([access](clPropertyBase& group) { group.SetTicketAccess(access); });
}

void PropertiesColor::SetServerCommands(ServerCommands* commands)
{
    PropertiesPanel::SetServerCommands(commands);
    if (m_pSpotColors)
        m_pSpotColors->SetPageService(commands);
    if (m_pGradation)
        m_pGradation->SetPageService(commands);
}

void PropertiesColor::SetPreviewMediator(clPreviewMediator* mediator)
{
    PropertiesPanel::SetPreviewMediator(mediator);
    ForEachGroup([mediator](clPropertyBase& group) { group.SetPreviewMediator(mediator); });
}

clPropertyBase* PropertiesColor::GroupOfTab(int page) const
{
    switch (page) {
    case kManagementPage:
        return m_pManagement.get();
    case kSpotColorsPage:
        return m_pSpotColors.get();
    case kAdjustmentPage:
        return m_pAdjustment.get();
    case kGradationPage:
        return m_pGradation.get();
    default:
        return nullptr;
    }
}

template <typename F> void PropertiesColor::ForEachBuiltGroup(F f) const
{
    ForEachGroup([&f](clPropertyBase& group) {
        if (group.GetPage())
            f(group);
    });
}

void PropertiesColor::AttachPages(wxWindow* management, wxWindow* spotColors, wxWindow* adjustment, wxWindow* gradation)
{
    m_pages[0] = management;
    m_pages[1] = spotColors;
    m_pages[2] = adjustment;
    m_pages[3] = gradation;
    // An empty tab waits for its first show; a tab the caller filled (the set-up wizard's) is attached at once.
    for (int page = kManagementPage; page <= kGradationPage; ++page) {
        wxWindow* window = m_pages[page];
        if (window && window->GetChildren().empty()) {
            AddLateTab(window, page);
            continue;
        }
        AttachTab(page, window);
        if (window)
            window->Layout();
    }
    ClearModified();
}

void PropertiesColor::AttachTab(int page, wxWindow* window)
{
    clPropertyBase* group = GroupOfTab(page);
    if (!group)
        return;
    group->AttachPage(window);
    if (window)
        PublishGroups(page);
}

void PropertiesColor::BuildLateTab(int key, wxWindow* tab)
{
    // The adjustment tab is made of labels, images, sliders, fields and buttons, which show and measure themselves
    // alike with a font taken over and one given afterwards: its many labels are measured once, not twice.
    if (key == kAdjustmentPage)
        BuildWithoutTakingFont(tab, [tab] { BuildColorTab(tab, kColorAdjustmentTab); });
    else
        BuildColorTab(tab, key);
    // Laid out once by BuildTab, after the owner's font and the load: a layout here would measure the tab for
    // nothing.
    AttachTab(key, tab);
}

void PropertiesColor::LoadLateTab(int key, int ticketId)
{
    clPropertyBase* group = GroupOfTab(key);
    if (!group)
        return;
    // As Load: several jobs show the adjustment of none and the defaults elsewhere.
    const bool multiple = ticketId < -1;
    group->ClearModified();
    group->SetMultipleSelection(multiple);
    group->Load(key == kAdjustmentPage || !multiple ? ticketId : -1);
    group->ClearModified();
}

// Each tab publishes its own groups when it is attached, so that a group an owner took out is never published
// again.
void PropertiesColor::PublishGroups(int page)
{
    const auto holderOf = [this](ColorPage tab, int id) -> wxSizer* {
        wxWindow* control = m_pages[tab] ? m_pages[tab]->FindWindow(id) : nullptr;
        return control ? control->GetContainingSizer() : nullptr;
    };
    for (const PublishedGroup& group : kPublishedGroups) {
        if (group.page != page)
            continue;
        wxSizer* sizer = holderOf(group.page, group.control);
        if (!sizer)
            continue;
        PublishSizer(group.id, sizer);
        if (group.partControl != 0)
            AddPublishedPart(group.id, holderOf(group.page, group.partControl));
    }
}

long PropertiesColor::Load(int ticketId)
{
    PropertiesPanel::Load(ticketId);
    const bool multiple = ticketId < -1;
    long result = 0;
    if (m_pAdjustment && m_pAdjustment->GetPage()) {
        m_pAdjustment->SetMultipleSelection(multiple);
        result = m_pAdjustment->Load(ticketId);
    }
    const int id = ticketId < -1 ? -1 : ticketId;
    for (clPropertyBase* group :
        std::initializer_list<clPropertyBase*> { m_pManagement.get(), m_pSpotColors.get(), m_pGradation.get() }) {
        if (!group || !group->GetPage())
            continue;
        group->SetMultipleSelection(multiple);
        result = group->Load(id);
    }
    RelayoutScrolledPage(this);
    return result;
}

long PropertiesColor::Save()
{
    unsigned char flags = 0;
    if (IsGradationChanged())
        flags |= kGradationCurveChanged;
    if (IsSpotColorTableChanged())
        flags |= kSpotColorTableChanged;
    // A table whose file could not be written stays changed, so that it is offered again.
    ClearFileChangeFlags(SaveChangedPresetFiles(flags));
    long result = 0;
    ForEachBuiltGroup([&result](clPropertyBase& group) { result = group.Save(); });
    return result;
}

bool PropertiesColor::IsModified() const
{
    int count = 0;
    ForEachBuiltGroup([&count](clPropertyBase& group) { count += group.GetModifiedCount(); });
    if (IsSpotColorTableChanged())
        ++count;
    if (IsGradationChanged())
        ++count;
    return count > 0;
}

void PropertiesColor::ClearModified()
{
    ForEachBuiltGroup([](clPropertyBase& group) { group.ClearModified(); });
    ClearFileChangeFlags(kGradationCurveChanged | kSpotColorTableChanged);
}

void PropertiesColor::ClearFileChangeFlags(unsigned char flags)
{
    if ((flags & kSpotColorTableChanged) && m_pSpotColors)
        m_pSpotColors->ClearTableChanged();
    if ((flags & kGradationCurveChanged) && m_pGradation)
        m_pGradation->ClearCurveChanged();
}

bool PropertiesColor::IsGradationChanged() const
{
    return m_pGradation && m_pGradation->IsCurveChanged();
}

bool PropertiesColor::IsSpotColorTableChanged() const
{
    return m_pSpotColors && m_pSpotColors->IsTableChanged();
}

unsigned char PropertiesColor::SaveChangedPresetFiles(unsigned char flags)
{
    unsigned char settled = flags;
    if ((flags & kSpotColorTableChanged) && m_pSpotColors) {
        m_pSpotColors->CommitGridEditor();
        if (m_pSpotColors->SavePresetFile(true) == clPropertyColorSpotColors::FileSave::Failed)
            settled &= static_cast<unsigned char>(~kSpotColorTableChanged);
    }
    // Curves whose file could not be written stay changed, so that the next save offers them again.
    if ((flags & kGradationCurveChanged) && m_pGradation
        && m_pGradation->SavePresetFile() == clPropertyColorGradation::FileSave::Failed)
        settled &= static_cast<unsigned char>(~kGradationCurveChanged);
    return settled;
}

void PropertiesColor::RestoreDefaults()
{
    // The defaults are written as changes of every tab, so every tab must exist to hold them.
    BuildAllTabs();
    if (m_pAdjustment)
        m_pAdjustment->RestoreDefaults();
    if (m_pManagement)
        m_pManagement->RestoreDefaults();
    if (m_pSpotColors)
        m_pSpotColors->RestoreDefaults();
    if (m_pGradation)
        m_pGradation->RestoreDefaults();
    ClearFileChangeFlags(kGradationCurveChanged | kSpotColorTableChanged);
}

void PropertiesColor::SelectProductTypePreset(int productType)
{
    if (m_pManagement)
        m_pManagement->SelectProductTypePreset(productType);
}

void PropertiesColor::GetAdjustmentValues(bool& active, int values[kAdjustmentValueCount], int& photometric)
{
    // The values are read from the adjustment tab's controls.
    BuildTabOf(kAdjustmentPage);
    if (m_pAdjustment)
        m_pAdjustment->GetAdjustmentValues(active, values, photometric);
}

void PropertiesColor::SetPreviewLink(ColorPreviewLink* link)
{
    if (m_pAdjustment)
        m_pAdjustment->SetPreviewLink(link);
}

int PropertiesColor::ReloadPresetLists()
{
    // A tab built later fills its lists when it is built.
    if (IsBuilt(m_pAdjustment.get()))
        m_pAdjustment->ReloadPresets();
    if (IsBuilt(m_pManagement.get()))
        m_pManagement->ReloadPresetList();
    if (IsBuilt(m_pSpotColors.get()))
        m_pSpotColors->ReloadPresetList();
    if (IsBuilt(m_pGradation.get()))
        m_pGradation->ReloadPresetList();
    return 0;
}

int PropertiesColor::ReloadSourceProfiles(int space)
{
    if (IsBuilt(m_pManagement.get()))
        m_pManagement->ReloadSourceProfiles(space);
    return 0;
}

int PropertiesColor::ReloadSimulationProfiles()
{
    if (IsBuilt(m_pManagement.get()))
        m_pManagement->ReloadSimulationProfiles();
    return 0;
}

void PropertiesColor::ReloadSpotColors(long ticketId)
{
    if (!IsBuilt(m_pSpotColors.get()))
        return;
    m_pSpotColors->Load(static_cast<int>(ticketId));
    m_pSpotColors->ReloadJobSpotColors();
}

void PropertiesColor::UpdateAdjustmentStates()
{
    if (IsBuilt(m_pAdjustment.get()))
        m_pAdjustment->UpdateControlStates();
}

void PropertiesColor::ReloadLabProfiles()
{
    if (IsBuilt(m_pManagement.get()))
        m_pManagement->FillLabProfileChoice();
}
