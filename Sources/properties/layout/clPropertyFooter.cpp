/*
 * Edits two footers, one for the page and one for the collection, each held as a FooterValues set
 * that belongs to one tab. LoadFromTicket reads the ticket into the sets, MembersToControls shows
 * them, ControlsToMembers reads the controls back and SaveToTicket writes the items whose control
 * id is marked modified. User events enter through OnCommand, which marks the control and then
 * refreshes states, illustration and preview; m_bBusy keeps it quiet while code sets controls
 * itself. The collection tab may be attached late, so a null entry in m_tabs means that its set
 * alone carries the values. AttachPage comes first, as it sets the tabs and turns the distance
 * limits into the current unit.
 */
#include "properties/layout/clPropertyFooter.h"

#include "controls/BuiltinImages.h"
#include "controls/ColorThemeHandler.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "core/FrameTopics.h"
#include "core/Logger.h"
#include "core/ServerCommands.h"
#include "core/TicketReadBatch.h"
#include "core/Units.h"
#include "core/clTranslator.h"
#include "properties/GroupHelpers.h"
#include "properties/PageDecorationIds.h"
#include "properties/color/ColorPresets.h"
#include "properties/layout/FooterPage.h"
#include "properties/layout/PlannedEnables.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

using propertygroup::Data;
using propertygroup::DataValue;
using propertygroup::FrameBusy;

namespace {

// Client data of the "None" entry. Named strips carry their list index from 0 upwards, so a
// negative code cannot meet one of them. SelectedData also gets it as fallback, which makes a
// missing strip choice count as "no strip".
constexpr int kNoneData = -2;
// Limit for the jobs named in the "in use" message. Another match beyond it only sets the "more"
// flag.
constexpr int kMaxListedJobs = 10;
// FindJobsUsingImage looks only at jobs with this WorkflowID; a job without the item reads as -1
// and is passed over.
constexpr int kLogoWorkflow = 1;

// The ticket paths of one footer set.
struct FooterPaths {
    const char* stripFile;
    const char* stripMode;
    // Written with the same value as stripMode and not read back by LoadSet.
    const char* stripCmm;
    const char* useFooter;
    const char* type;
    // Switched together by SaveSet when the type was changed: on for ISO and Exif, off for custom.
    // With the type "None" they are left as they are.
    const char* iso[7];
    const char* cc3;
    const char* fileName;
    const char* dateTime;
    const char* showCustomText;
    const char* customText;
    // Written when "Image:" was changed. LoadSet does not read it but takes the logo as used when
    // logoFile holds a name.
    const char* useLogo;
    const char* logoFile;
    const char* fontSize;
    // Stored in millimetres whatever unit the page shows; LoadSet and SaveSet convert.
    const char* distance;
};

// Indexed by tab: entry 0 is the page footer, entry 1 the collection footer. The strings are
// matched to the fields by position, so a field added or moved in FooterPaths must be added or
// moved in both entries, or items end up under each other's paths.
constexpr FooterPaths kPaths[2] = {
    { "Footer/ControlstripFile", "Footer/ControlstripMode", "Footer/ControlstripCMM", "Footer/UseFooter", "Footer/Type",
        { "Footer/Show/Profiles", "Footer/Show/Renderintent", "Footer/Show/Linearization", "Footer/Show/PrinterName",
            "Footer/Show/Colorant", "Footer/Show/Substrate", "Footer/Show/System" },
        "Footer/Show/CC3", "Footer/Show/Filename", "Footer/Show/DateAndTime", "Footer/Show/UserDefComment",
        "Footer/UserDefComment", "Logo/UseLogo", "Logo/LogoFile", "Process/FooterFontSize", "Footer/Job2Footer" },
    { "Footer/Nesting/ControlstripFile", "Footer/Nesting/ControlstripMode", "Footer/Nesting/ControlstripCMM",
        "Footer/Nesting/UseFooter", "Footer/Nesting/Type",
        { "Footer/Nesting/Show/Profiles", "Footer/Nesting/Show/Renderintent", "Footer/Nesting/Show/Linearization",
            "Footer/Nesting/Show/PrinterName", "Footer/Nesting/Show/Colorant", "Footer/Nesting/Show/Substrate",
            "Footer/Nesting/Show/System" },
        "Footer/Nesting/Show/CC3", "Footer/Nesting/Show/Filename", "Footer/Nesting/Show/DateAndTime",
        "Footer/Nesting/Show/UserDefComment", "Footer/Nesting/UserDefComment", "Logo/Nesting/UseLogo",
        "Logo/Nesting/LogoFile", "Footer/Nesting/FontSize", "Footer/Nesting/Job2Footer" },
};

// Stands outside FooterPaths because only the page footer has Exif options.
constexpr const char* kExifPath = "Footer/Show/Exif";
// The folder tokens taken off stored names on loading. SaveSet and FillControlStripChoice spell
// out the full form "$(CONTROLSTRIP)/" themselves, so a change of the token has to reach those
// places too.
constexpr const char* kStripToken = "CONTROLSTRIP";
constexpr const char* kLogoToken = "LOGO";

// Shows a footer set's strip in its choice. "No strip" is found by its code, a named strip only among the real
// strips: a strip whose file is named like the "None" entry (in any language) is never taken for "no strip", nor
// "no strip" for it. A strip that is no longer offered shows as "no strip", as before.
void SelectControlStrip(wxWindow* window, bool on, const wxString& name)
{
    auto* choice = clPropertyBase::FindControl<wxChoice>(window, FooterId::StripChoice);
    if (!choice || choice->IsEmpty())
        return;
    // Without client data "None" cannot be told from a strip by its code, so the first entry is
    // taken.
    if (!choice->HasClientUntypedData()) {
        choice->SetSelection(0);
        return;
    }
    int none = wxNOT_FOUND;
    for (unsigned i = 0; i < choice->GetCount(); ++i) {
        if (DataValue(choice->GetClientData(i)) == kNoneData) {
            // The first "None" entry counts. The search goes on past it, as a named strip further
            // down takes precedence when the strip is on.
            if (none == wxNOT_FOUND)
                none = static_cast<int>(i);
            continue;
        }
        if (on && choice->GetString(i).IsSameAs(name, false)) {
            choice->SetSelection(static_cast<int>(i));
            return;
        }
    }
    choice->SetSelection(none != wxNOT_FOUND ? none : 0);
}

clPropertyFooter::ImageChooser& Chooser()
{
    // Built at first use and shared by all pages of the process, so a chooser set once serves each
    // of them.
    static clPropertyFooter::ImageChooser chooser;
    return chooser;
}

bool ChooseImageFile(wxWindow* parent, wxString& path)
{
    // A chooser that was set replaces the file dialog altogether, and its answer is passed on as
    // it is. Without one the dialog below opens; when that is cancelled, path is left untouched.
    if (Chooser())
        return Chooser()(parent, path);
    wxFileDialog dialog(parent, Translate("Choose..."), wxString(), wxString(), "JPEG, TIFF|*.jpg;*.tif",
        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = dialog.GetPath();
    return true;
}

int SelectedData(wxWindow* tab, int id, int fallback)
{
    auto* choice = clPropertyBase::FindControl<wxChoice>(tab, id);
    // A missing control and an empty selection both give the fallback. Callers pass the "none"
    // code, so states and illustration can be worked out on a tab that lacks the control.
    if (!choice || choice->GetSelection() == wxNOT_FOUND)
        return fallback;
    return DataValue(choice->GetClientData(static_cast<unsigned int>(choice->GetSelection())));
}

wxString JoinPath(const wxString& folder, const wxString& name)
{
    return folder + wxFILE_SEP_PATH + name;
}

} // namespace

void clPropertyFooter::SetImageChooser(ImageChooser chooser)
{
    // Setting an empty chooser brings the file dialog back, since ChooseImageFile tests it before
    // each use.
    Chooser() = std::move(chooser);
}

clPropertyFooter::clPropertyFooter(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
}

clPropertyFooter::~clPropertyFooter() = default;

int clPropertyFooter::GetFooterTicketId() const
{
    // The footer of a collection member is kept in its parent's ticket, so loading, saving and the
    // lookup after deleting an image all go to the parent. Using m_nTicketId directly in those
    // places would reach the wrong ticket.
    return IsCollectionMember() ? m_nParentId : m_nTicketId;
}

int clPropertyFooter::Load(int ticketId)
{
    // With m_bKeepValues set, the page moves to another ticket without reading it: the footer
    // values stay and only the parent information and the states are renewed.
    if (!m_bKeepValues)
        return clPropertyBase::Load(ticketId);
    m_nTicketId = ticketId;
    // UpdateControlStates passes this flag to UpdateTabStates, which then plans the whole id range
    // anew instead of only the controls with a rule of their own. It has to be set around the call
    // and cleared after it.
    m_bLoading = 1;
    LoadParentInfo();
    UpdateControlStates();
    m_bLoading = 0;
    return 0;
}

// ---- attaching

void clPropertyFooter::AttachPage(wxWindow* page)
{
    if (!page)
        return;
    // Filling the controls below may raise their events; while busy, OnCommand drops them, so
    // preparing the page marks nothing as modified.
    ScopedBusy busy(m_bBusy);
    m_pPage = page;
    m_nFirstControlId = FooterId::First;
    m_nLastControlId = FooterId::Last;
    // Read ahead of PrepareTab, because SetTabTexts chooses the wrapping width of the image hint
    // by language.
    if (m_frame.environment)
        m_nLanguage = m_frame.environment->GetLanguage();
    // Without a notebook of two pages both footers share one window. Other methods compare the two
    // pointers to notice this, for example to show only the page footer's values there.
    m_tabs = { page, page };
    if (auto* notebook = FindControl<wxNotebook>(page, FooterId::Notebook)) {
        if (notebook->GetPageCount() >= 2) {
            const wxString titles[] = { Translate("Page Footer"), Translate("Collection Footer") };
            for (size_t tab = 0; tab < 2; ++tab) {
                if (notebook->GetPageText(tab) != titles[tab])
                    notebook->SetPageText(tab, titles[tab]);
            }
            // The collection footer's tab is attached when it is built.
            m_tabs = { notebook->GetPage(0), nullptr };
        }
        if (m_frame.theme)
            m_frame.theme->RegisterThemedWindow(notebook,
                m_cMode == PageMode::Job ? kThemeRoleMainWindow : kThemeRolePropertyPanel, m_cMode == PageMode::Job);
    }
    const clUnits& units = clUnits::GetInstance();
    // The limits are given in millimetres and are held in the current unit from here on;
    // OnUnitChanged carries them further. This has to come before PrepareTab, which puts the range
    // and the default into the controls.
    for (FooterValues& values : m_values) {
        values.distanceMinimum = units.ConvertToCurrent(values.distanceMinimum, kUnitMillimetre);
        values.distanceMaximum = units.ConvertToCurrent(values.distanceMaximum, kUnitMillimetre);
        values.distanceDefault = units.ConvertToCurrent(values.distanceDefault, kUnitMillimetre);
        values.distance = values.distanceDefault;
    }
    // The lists of a newly attached page hold no strips or logos yet. Clearing these flags makes
    // ShowValues fill each list once, when it first shows the tab.
    m_stripListFilled = { false, false };
    m_logoListFilled = { false, false };
    for (int tab : { kPageTab, kCollectionTab }) {
        if (m_tabs[tab])
            PrepareTab(tab);
    }
    if (m_cMode != PageMode::Job) {
        // The second of the notebook's three extra rows holds the illustration.
        wxWindowList& children = page->GetChildren();
        int seen = 0;
        for (wxWindow* child : children) {
            // The counter is raised only for children with the wanted id, as the first test ends
            // the condition for the others. With the ids EmptyLabel, other, EmptyLabel the third
            // child is the one found.
            if (child->GetId() != PageDecorationId::EmptyLabel || ++seen != 2)
                continue;
            m_pIllustrationRow = child->GetContainingSizer();
            break;
        }
        // Without a second row both pointers stay null, and UpdateFooterIllustration then does
        // nothing.
        if (m_pIllustrationRow) {
            // The window is the parent of the holder and the holder that of the bitmap, so both
            // are destroyed with the page and must not be deleted here.
            auto* holder
                = new wxPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
            m_pIllustration = new wxStaticBitmap(holder, wxID_ANY, Illustration(0));
            auto* sizer = new wxBoxSizer(wxVERTICAL);
            sizer->Add(m_pIllustration, 0);
            holder->SetSizer(sizer);
            m_pIllustrationRow->Add(holder, 0, wxALIGN_CENTER_HORIZONTAL | wxRIGHT, 13);
        }
    }
}

void clPropertyFooter::PrepareTab(int tab)
{
    SetTabTexts(tab);
    wxWindow* window = m_tabs[tab];
    // The collection footer offers neither file name nor Exif data. They are taken out only when
    // it has a window of its own; in a shared window this would take them from the page footer.
    if (tab == kCollectionTab && m_tabs[kCollectionTab] != m_tabs[kPageTab]) {
        RemoveFromSizer(window, FooterId::FileName);
        RemoveFromSizer(window, FooterId::ExifLabel);
        RemoveFromSizer(window, FooterId::ExifPanel);
    }
    const FooterValues& values = m_values[tab];
    SetIntegerFilter(window, FooterId::FontSize);
    // The range is set before the value, so that the default is measured against the new limits
    // and not against those the control had. The distance below follows the same order, with its
    // limits set in ApplyDistanceFormat.
    SetRange(window, FooterId::FontSize, values.fontMinimum, values.fontMaximum);
    SetDoubleValue(window, FooterId::FontSize, values.fontDefault);
    SetUnsignedDecimalFilter(window, FooterId::Distance);
    ApplyDistanceFormat(tab);
    SetDoubleValue(window, FooterId::Distance, values.distanceDefault);
}

void clPropertyFooter::AttachCollectionTab(wxWindow* tab)
{
    // The collection tab is attached once; a second call, or one before AttachPage, changes
    // nothing.
    if (!tab || !m_pPage || m_tabs[kCollectionTab])
        return;
    ScopedBusy busy(m_bBusy);
    m_tabs[kCollectionTab] = tab;
    PrepareTab(kCollectionTab);
    // If MembersToControls has already run, this tab missed it and catches up here. Otherwise the
    // next MembersToControls shows its values, as the tab is now known.
    if (m_valuesShown)
        ShowValues(kCollectionTab);
    // In a job whose controls are shut, UpdateControlStates disables the collection tab as a
    // whole, so no single states need to be worked out.
    if (m_cMode == PageMode::Job && !m_bControlsEnabled) {
        UpdateControlStates();
        return;
    }
    // The states a load gave the other tab: a tab of a job that is no collection is shut as a whole.
    int parentLayout = -1;
    UpdateTabStates(kCollectionTab, m_valuesShown || m_bLoading, parentLayout);
}

void clPropertyFooter::SetTabTexts(int tab)
{
    wxWindow* window = m_tabs[tab];
    SetLabels(window,
        { { FooterId::StripTitle, Translate("Control strip") }, { FooterId::TicketTitle, Translate("Job ticket") },
            { FooterId::FileName, Translate("File name") }, { FooterId::DateTime, Translate("Date and time of print") },
            { FooterId::OptionsTitle, Translate("Job ticket options") },
            { FooterId::CustomTextCheck, Translate("Custom text:") }, { FooterId::ImageCheck, Translate("Image:") },
            { FooterId::ImageHint, Translate("TIFF or JPG, max. 5x5 cm") },
            { FooterId::ChooseImage, Translate("Choose...") }, { FooterId::FontSizeLabel, Translate("Font size:") },
            { FooterId::FontSizeUnit, Translate("Points") }, { FooterId::DistanceLabel, Translate("Distance to job:") },
            { FooterId::DistanceUnit, clUnits::GetInstance().GetUnitName() } });
    SetToolTip(window, FooterId::StripReveal, Translate("Reveal in Explorer"), 0);
    SetToolTip(window, FooterId::ChooseImage, Translate("Load new image file"), 0);
    SetToolTip(window, FooterId::RemoveImage, Translate("Remove loaded image"), 0);
    SetToolTip(window, FooterId::RevealImage, Translate("Reveal in Explorer"), 0);
    SetForegroundColour(window, FooterId::ImageHint, wxColour(96, 96, 96));
    // Wrapped once with its text: the hint never changes, and wrapping it at each load measured it anew.
    Wrap(window, FooterId::ImageHint, m_nLanguage == 3082 ? 95 : 73);
    if (auto* strips = FindControl<wxChoice>(window, FooterId::StripChoice)) {
        strips->Clear();
        // "None" is there from the start with its code, so SelectedData gives a proper answer even
        // before FillControlStripChoice has read the strips.
        strips->Append(Translate("None"), Data(kNoneData));
        strips->SetSelection(0);
    }
    // The type is carried as client data because positions differ between the tabs: "Custom" is
    // entry 3 on the page tab but entry 2 on the collection tab, where "Exif" is left out. Code
    // must therefore select and read by data, never by position.
    if (auto* types = FindControl<wxChoice>(window, FooterId::TypeChoice)) {
        types->Clear();
        types->Append(Translate("None"), Data(kFooterNone));
        types->Append(Translate("ISO compliant (12647-7/8)"), Data(kFooterIso));
        if (tab == kPageTab)
            types->Append(Translate("Exif"), Data(kFooterExif));
        types->Append(Translate("Custom"), Data(kFooterCustom));
        types->SetSelection(0);
    }
    SetTextValue(window, FooterId::CustomText, wxString());
    if (tab == kPageTab)
        SetExifTexts(window);
}

void clPropertyFooter::SetExifTexts(wxWindow* window)
{
    // Called once with the tab's other texts and again from MakeExifOptions, because the check
    // boxes may not exist the first time.
    SetLabel(window, FooterId::ExifLabel, Translate("Exif:"));
    for (int i = 0; i < kFooterExifCount; ++i)
        SetLabel(window, FooterId::ExifFirst + i, Translate(FooterExifText(i)));
    // "Exif:" stands beside its spacer.
    if (auto* label = window->FindWindow(FooterId::ExifLabel)) {
        if (auto* grid = dynamic_cast<wxFlexGridSizer*>(label->GetContainingSizer()))
            grid->SetCols(2);
    }
}

bool clPropertyFooter::ExifCheck(int index) const
{
    const auto* box = FindControl<wxCheckBox>(m_tabs[kPageTab], FooterId::ExifFirst + index);
    // The box comes first, as a user's click changes only the box and not m_exifChecks. The kept
    // value answers as long as the boxes are not made. The index must lie between 0 and
    // kFooterExifCount - 1; it is not checked here.
    return box ? box->GetValue() : m_exifChecks[static_cast<size_t>(index)];
}

void clPropertyFooter::SetExifCheck(int index, bool on)
{
    // Kept as well as shown, so that MakeExifOptions can hand the value to a box made later.
    m_exifChecks[static_cast<size_t>(index)] = on;
    SetCheck(m_tabs[kPageTab], FooterId::ExifFirst + index, on);
}

void clPropertyFooter::MakeExifOptionsWhenShown()
{
    wxWindow* panel = m_tabs[kPageTab] ? m_tabs[kPageTab]->FindWindow(FooterId::ExifPanel) : nullptr;
    // Children in the panel mean that the check boxes have been made, so there is nothing left to
    // wait for.
    if (!panel || !panel->GetChildren().empty())
        return;
    // Shown with the tab, they are laid out and scrolled with it.
    if (panel->IsShown()) {
        MakeExifOptions();
        return;
    }
    // Shown later at the size it had, the panel is told the size of what it scrolls.
    panel->Bind(wxEVT_SHOW, [this, panel, alive = std::weak_ptr<int>(m_lifetime)](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown() || alive.expired())
            return;
        MakeExifOptions();
        panel->FitInside();
    });
}

// A change is recorded on a control: the check boxes are made (hidden with their panel) to hold it.
void clPropertyFooter::MarkExifModified()
{
    MakeExifOptions();
    // The first box stands for the whole group: SaveSet writes the full Exif list as soon as one
    // id of the range is marked.
    MarkModified(FooterId::ExifFirst);
}

// The check boxes made in the page footer's Exif panel show what was kept for them, as they would have.
void clPropertyFooter::MakeExifOptions()
{
    wxWindow* window = m_tabs[kPageTab];
    wxWindow* panel = window ? window->FindWindow(FooterId::ExifPanel) : nullptr;
    if (!panel || !panel->GetChildren().empty())
        return;
    ScopedBusy busy(m_bBusy);
    CreateFooterExifOptions(panel, false, true);
    SetExifTexts(window);
    // Values and enabled state set before the boxes existed had no control to go to; SetExifCheck
    // and UpdateTabStates kept them in m_exifChecks and m_exifEnabled, from where they are now
    // applied.
    for (int i = 0; i < kFooterExifCount; ++i) {
        SetCheck(window, FooterId::ExifFirst + i, m_exifChecks[static_cast<size_t>(i)]);
        Enable(window, FooterId::ExifFirst + i, m_exifEnabled);
    }
    Enable(window, FooterId::ExifLabel, m_exifEnabled);
    // Themed as the panel they sit in; the font they took over from it.
    const long role = GetThemeRole(panel);
    // A role of 0 means that the panel has no theme role, so its new children are left as they
    // are.
    if (m_frame.theme && role != 0)
        m_frame.theme->ApplyThemeToWindow(panel, role, false);
}

void clPropertyFooter::ApplyDistanceFormat(int tab)
{
    const LengthUnit unit = clUnits::GetInstance().GetUnit();
    const FooterValues& values = m_values[tab];
    // Digits, step and range all depend on the unit. The limits come from m_values, so
    // OnUnitChanged converts those before it calls this.
    SetDigits(m_tabs[tab], FooterId::Distance, clUnits::GetDecimals(unit), 0);
    SetIncrement(m_tabs[tab], FooterId::Distance, clUnits::GetIncrement(unit));
    SetRange(m_tabs[tab], FooterId::Distance, values.distanceMinimum, values.distanceMaximum);
}

// ---- ticket transfer

int clPropertyFooter::LoadFromTicket()
{
    if (!m_pTicketAccess)
        return -1;
    // Both sets are kept in the same ticket and differ only in their paths.
    const int id = GetFooterTicketId();
    LoadSet(kPageTab, m_nTicketKind, id);
    LoadSet(kCollectionTab, m_nTicketKind, id);
    return 0;
}

void clPropertyFooter::LoadSet(int set, int kind, int id)
{
    const FooterPaths& p = kPaths[set];
    FooterValues& v = m_values[set];
    // The items are registered first and fetched with a single ReadTicketValues call; the
    // constants hold the places at which the results are asked for afterwards. Each result is read
    // with the default that applies when the ticket lacks the item.
    TicketReadBatch batch;
    const auto stripFile = batch.AddText(p.stripFile);
    const auto stripMode = batch.AddInt(p.stripMode);
    const auto useFooter = batch.AddInt(p.useFooter);
    const auto type = batch.AddInt(p.type);
    const auto fileName = batch.AddInt(p.fileName);
    const auto dateTime = batch.AddInt(p.dateTime);
    const auto showCustom = batch.AddInt(p.showCustomText);
    const auto customText = batch.AddText(p.customText);
    const auto logoFile = batch.AddText(p.logoFile);
    const auto fontSize = batch.AddInt(p.fontSize);
    const auto distance = batch.AddDouble(p.distance);
    m_pTicketAccess->ReadTicketValues(kind, id, batch);

    v.stripName = StripFolderToken(batch.Text(stripFile, wxString()), kStripToken);
    // A strip needs both the mode and a name: a ticket with the mode on and an empty file name
    // loads as "no strip".
    v.stripOn = batch.Bool(stripMode, false) && !v.stripName.empty();
    const bool inUse = batch.Bool(useFooter, false);
    // The type depends on two items, the use flag and the type number. ISO is the number assumed
    // when the ticket has none.
    v.type = FooterTypeFromTicket(inUse, batch.Int(type, kFooterIso));
    // Showing a job writes nothing into it; only the workflow defaults, which the preferences show as their
    // own ticket, take the CC3 item that every footer in use carries, so that new jobs print it.
    if (inUse && m_cMode != PageMode::Job)
        m_pTicketAccess->SetTicketBool(kind, id, p.cc3, true, -1, 1);
    // The collection footer has no file name option, so a value standing in the ticket is not
    // taken over.
    v.showFileName = set == kCollectionTab ? false : batch.Bool(fileName, true);
    v.showDateTime = batch.Bool(dateTime, true);
    if (set == kPageTab) {
        wxArrayInt exif;
        std::vector<int> values;
        // If the list cannot be read, the vector stays empty, and ExifFlagsFromTicket settles what
        // an empty list means.
        if (m_pTicketAccess->GetTicketIntArray(kind, id, kExifPath, exif))
            values.assign(exif.begin(), exif.end());
        v.exif = ExifFlagsFromTicket(values);
    }
    v.showCustomText = batch.Bool(showCustom, false);
    v.customText = batch.Text(customText, wxString());
    v.logoName = StripFolderToken(batch.Text(logoFile, wxString()), kLogoToken);
    // Whether a logo is used follows from its name alone. That is why SaveSet empties the stored
    // name when "Image:" is unticked: a name left there would tick the box again at the next load.
    v.useLogo = !v.logoName.empty();
    v.fontSize = batch.Int(fontSize, v.fontDefault);
    // The default is held in the current unit while the ticket stores millimetres. Turning it into
    // millimetres first lets a stored value and the default go through the same conversion on the
    // next line.
    const double defaultMm = ConvertToMm(v.distanceDefault, clUnits::GetInstance().GetUnit());
    v.distance = clUnits::GetInstance().ConvertToCurrent(batch.Double(distance, defaultMm), kUnitMillimetre);
}

int clPropertyFooter::SaveToTicket()
{
    if (!m_pTicketAccess)
        return -1;
    const int id = GetFooterTicketId();
    SaveSet(kPageTab, m_nTicketKind, id);
    // In a job the collection set is written only where a collection is involved; a single job
    // gets no collection items. Outside job mode both sets are always written.
    if (m_cMode != PageMode::Job || IsCollectionJob() || IsCollectionMember())
        SaveSet(kCollectionTab, m_nTicketKind, id);
    // Asked after the sets are saved, since SaveSet may itself mark further controls. Without a
    // modified control the job's ripped state is left alone.
    if (m_cMode == PageMode::Job && GetModifiedCount() > 0)
        m_pTicketAccess->ClearJobRipped(id);
    return 0;
}

void clPropertyFooter::SaveSet(int set, int kind, int id)
{
    ComGUIManager& access = *m_pTicketAccess;
    const FooterPaths& p = kPaths[set];
    const FooterValues& v = m_values[set];
    // Marks are kept by control id and not by tab, so a strip changed in one tab is written for
    // each set that is saved. The set whose tab was not touched writes back the value it holds.
    if (IsModified(FooterId::StripChoice)) {
        // The name is stored behind its folder token: "a.tif" becomes "$(CONTROLSTRIP)/a.tif".
        // When the strip is off an empty name is written, so the text of the "None" entry, which
        // stripName may hold, never gets into the ticket.
        access.SetTicketString(kind, id, p.stripFile, v.stripOn ? "$(CONTROLSTRIP)/" + v.stripName : wxString(), -1, 1);
        access.SetTicketBool(kind, id, p.stripMode, v.stripOn, -1, 1);
        access.SetTicketBool(kind, id, p.stripCmm, v.stripOn, -1, 1);
    }
    if (IsModified(FooterId::TypeChoice)) {
        access.SetTicketInt(kind, id, p.type, v.type, -1, 1);
        // A fixed type prescribes these checks. Marking them here makes the tests further down
        // write them in the same call, so this block has to stay ahead of those tests.
        if (v.type == kFooterIso || v.type == kFooterExif) {
            if (set == kPageTab)
                MarkModified(FooterId::FileName);
            MarkModified(FooterId::DateTime);
        }
        if (v.type == kFooterExif)
            MarkExifModified();
        const bool inUse = v.type != kFooterNone;
        // "None" is stored as a footer not in use. The ISO items and CC3 then keep what they had,
        // as they are written only for a footer in use.
        access.SetTicketBool(kind, id, p.useFooter, inUse, -1, 1);
        if (inUse) {
            for (const char* path : p.iso)
                access.SetTicketBool(kind, id, path, v.type != kFooterCustom, -1, 1);
            access.SetTicketBool(kind, id, p.cc3, true, -1, 1);
        }
    }
    if (IsModified(FooterId::FileName))
        access.SetTicketBool(kind, id, p.fileName, v.showFileName, -1, 1);
    if (IsModified(FooterId::DateTime))
        access.SetTicketBool(kind, id, p.dateTime, v.showDateTime, -1, 1);
    if (set == kPageTab) {
        bool exifChanged = false;
        // One marked box is enough, because the ticket holds the flags as a single list that can
        // only be written whole.
        for (int i = FooterId::ExifFirst; i <= FooterId::ExifLast; ++i)
            exifChanged = exifChanged || IsModified(i);
        if (exifChanged) {
            wxArrayInt values;
            for (bool flag : v.exif)
                values.Add(flag ? 1 : 0);
            access.SetTicketIntArray(kind, id, kExifPath, values);
        }
    }
    if (IsModified(FooterId::CustomTextCheck))
        access.SetTicketBool(kind, id, p.showCustomText, v.showCustomText, -1, 1);
    if (IsModified(FooterId::CustomText))
        access.SetTicketString(kind, id, p.customText, v.customText, -1, 1);
    if (IsModified(FooterId::ImageCheck))
        access.SetTicketBool(kind, id, p.useLogo, v.useLogo, -1, 1);
    // Ticking or unticking "Image:" also rewrites the file name, from which LoadSet tells whether
    // a logo is used. With the box off, or without a name, an empty string is stored.
    if (IsModified(FooterId::ImageChoice) || IsModified(FooterId::ImageCheck)) {
        const wxString name = FooterImageBaseName(v.logoName);
        access.SetTicketString(
            kind, id, p.logoFile, v.useLogo && !name.empty() ? "$(LOGO)/" + name : wxString(), -1, 1);
    }
    if (IsModified(FooterId::FontSize))
        access.SetTicketInt(kind, id, p.fontSize, v.fontSize, -1, 1);
    // Back from the current unit to the millimetres that LoadSet expects.
    if (IsModified(FooterId::Distance))
        access.SetTicketDouble(kind, id, p.distance, ConvertToMm(v.distance, clUnits::GetInstance().GetUnit()), -1, 1);
}

void clPropertyFooter::ControlsToMembers()
{
    UpdateControlStates();
    for (int tab : { kPageTab, kCollectionTab }) {
        wxWindow* window = m_tabs[tab];
        // A tab not built holds the values it was given.
        if (!window)
            continue;
        FooterValues& v = m_values[tab];
        // With "None" chosen this is the text of that entry. The code tested on the next line, not
        // the text, decides whether a strip is on.
        v.stripName = GetStringSelection(window, FooterId::StripChoice, wxString());
        v.stripOn = !v.stripName.empty() && SelectedData(window, FooterId::StripChoice, kNoneData) != kNoneData;
        v.type = SelectedData(window, FooterId::TypeChoice, kFooterNone);
        v.showFileName = tab == kCollectionTab ? false : GetCheck(window, FooterId::FileName, true);
        v.showDateTime = GetCheck(window, FooterId::DateTime, true);
        if (tab == kPageTab) {
            for (int i = 0; i < kFooterExifCount; ++i)
                v.exif[i] = ExifCheck(i);
            // The values now in the set are the ones that count. Dropping the held checks makes
            // the next switch to a fixed type hold the checks as they are then.
            m_held[kPageTab].held = false;
        }
        v.showCustomText = GetCheck(window, FooterId::CustomTextCheck, false);
        v.customText = GetTextValue(window, FooterId::CustomText, wxString());
        v.useLogo = GetCheck(window, FooterId::ImageCheck, false);
        // A logo no longer listed shows no entry: the job keeps the name it has until the operator chooses one.
        if (HasSelection(window, FooterId::ImageChoice))
            v.logoName = GetStringSelection(window, FooterId::ImageChoice, wxString());
        v.fontSize = GetIntValue(window, FooterId::FontSize, v.fontDefault);
        v.distance = GetDoubleValue(window, FooterId::Distance, 0.0);
    }
}

void clPropertyFooter::MembersToControls()
{
    ScopedBusy busy(m_bBusy);
    // Tells AttachCollectionTab that values have been shown, so a tab built later fills itself at
    // once.
    m_valuesShown = true;
    for (int tab : { kPageTab, kCollectionTab }) {
        wxWindow* window = m_tabs[tab];
        // In a shared window the page footer's values are shown, and the collection footer's must
        // not overwrite them.
        if (!window || (tab == kCollectionTab && window == m_tabs[kPageTab]))
            continue;
        ShowValues(tab);
    }
}

void clPropertyFooter::ShowValues(int tab)
{
    wxWindow* window = m_tabs[tab];
    const FooterValues& v = m_values[tab];
    // Reading the strips goes through the ticket access, so the list is filled once for each
    // attached tab. It has to be filled before the selection, which looks for the strip among its
    // entries. The logo list below works the same way.
    if (!m_stripListFilled[tab]) {
        FillControlStripChoice(window, FooterId::StripChoice);
        m_stripListFilled[tab] = true;
    }
    SelectControlStrip(window, v.stripOn, v.stripName);
    SelectClientData(window, FooterId::TypeChoice, Data(v.type));
    SetCheck(window, FooterId::FileName, v.showFileName);
    SetCheck(window, FooterId::DateTime, v.showDateTime);
    if (tab == kPageTab) {
        for (int i = 0; i < kFooterExifCount; ++i)
            SetExifCheck(i, v.exif[i]);
    }
    SetCheck(window, FooterId::CustomTextCheck, v.showCustomText);
    SetTextValue(window, FooterId::CustomText, v.customText);
    if (!m_logoListFilled[tab]) {
        FillLogoChoice(window, FooterId::ImageChoice);
        m_logoListFilled[tab] = true;
    }
    SetCheck(window, FooterId::ImageCheck, v.useLogo);
    SelectLogo(window, v.logoName);
    SetDoubleValue(window, FooterId::FontSize, v.fontSize);
    SetDoubleValue(window, FooterId::Distance, v.distance);
}

// ---- states

bool clPropertyFooter::IsTabAllowed(int tab) const
{
    // A collection member may edit neither footer, as both belong to its parent. Other jobs may
    // edit the page footer, and a collection job the collection footer as well.
    return (tab == kPageTab || IsCollectionJob()) && !IsCollectionMember();
}

void clPropertyFooter::UpdateControlStates()
{
    if (!m_pPage)
        return;
    if (m_cMode == PageMode::Job && !m_bControlsEnabled) {
        // Only the collection tab is shut here; this method leaves the page tab's controls as they
        // are.
        if (m_tabs[kCollectionTab]) {
            for (int id = FooterId::First; id <= FooterId::Last; ++id)
                Enable(m_tabs[kCollectionTab], id, false);
        }
        return;
    }
    // Shared by both tabs of one pass: -1 means not read yet, so a value read for the first tab
    // serves the second without asking the ticket again.
    int parentLayout = -1;
    for (int tab : { kPageTab, kCollectionTab }) {
        if (m_tabs[tab])
            UpdateTabStates(tab, m_bLoading, parentLayout);
    }
}

void clPropertyFooter::UpdateTabStates(int tab, bool loading, int& parentLayout)
{
    wxWindow* window = m_tabs[tab];
    PlannedEnables states(window);
    if (m_cMode == PageMode::Job) {
        const bool allowed = IsTabAllowed(tab);
        // On loading, the whole range is planned first and the single rules below refine it. This
        // also reaches controls without a rule of their own, such as the strip and type choices,
        // which may still be shut from the job shown before.
        if (loading)
            states.SetRange(FooterId::First, FooterId::Last, allowed);
        // A footer that may not be edited gets none of the rules below, as they could open some of
        // its controls again.
        if (!allowed) {
            states.Apply();
            return;
        }
    }
    const bool strip = SelectedData(window, FooterId::StripChoice, kNoneData) != kNoneData;
    const int type = SelectedData(window, FooterId::TypeChoice, kFooterNone);
    const bool custom = type == kFooterCustom;
    const bool footerOn = type != kFooterNone;
    // The image controls need both the tick and a footer in use; a tick left over under the type
    // "None" opens nothing.
    const bool image = GetCheck(window, FooterId::ImageCheck, false) && footerOn;
    states.Set(FooterId::FileName, custom);
    states.Set(FooterId::DateTime, custom);
    states.Set(FooterId::ExifLabel, custom);
    states.SetRange(FooterId::ExifFirst, FooterId::ExifLast, custom);
    // Kept for check boxes that are not made yet; MakeExifOptions applies it to them.
    if (tab == kPageTab)
        m_exifEnabled = custom;
    for (int id : { FooterId::OptionsTitle, FooterId::CustomTextCheck, FooterId::ImageCheck })
        states.Set(id, footerOn);
    states.Set(FooterId::CustomText, GetCheck(window, FooterId::CustomTextCheck, false) && footerOn);
    for (int id : { FooterId::ImageChoice, FooterId::ImageHint, FooterId::ChooseImage })
        states.Set(id, image);
    bool remove = image;
    // Where a collection is involved, an image may be removed only if the parent's
    // "Nesting/LayoutSettings" is 2. Asked only when the image controls are open, which spares the
    // read otherwise.
    if (remove && (IsCollectionJob() || IsCollectionMember()) && m_pTicketAccess) {
        if (parentLayout == -1)
            parentLayout = m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nParentId, "Nesting/LayoutSettings", 0);
        remove = parentLayout == 2;
    }
    states.Set(FooterId::RemoveImage, remove);
    for (int id : { FooterId::FontSizeLabel, FooterId::FontSize, FooterId::FontSizeUnit })
        states.Set(id, footerOn);
    // The distance counts for a strip as well as for a footer, so a strip alone, with the type
    // "None", keeps these controls open.
    for (int id : { FooterId::DistanceLabel, FooterId::Distance, FooterId::DistanceUnit })
        states.Set(id, strip || footerOn);
    states.Apply();
}

void clPropertyFooter::UpdateFooterIllustration()
{
    if (!m_pIllustrationRow || !m_pIllustration)
        return;
    // Illustration 0 stays when no tab is selected or the selected one is not built yet.
    int index = 0;
    auto* notebook = FindControl<wxNotebook>(m_pPage, FooterId::Notebook);
    const int selection = notebook ? notebook->GetSelection() : -1;
    if ((selection == kPageTab || selection == kCollectionTab) && m_tabs[selection]) {
        wxWindow* window = m_tabs[selection];
        const bool strip = SelectedData(window, FooterId::StripChoice, kNoneData) != kNoneData;
        const int type = SelectedData(window, FooterId::TypeChoice, kFooterNone);
        bool text = type != kFooterNone;
        // Fixed types always count as having text, whereas a custom footer counts only with
        // something to print. "Custom text:" ticked over an empty field, with file name and date
        // unticked, is shown as a footer without text.
        if (type == kFooterCustom) {
            text = GetCheck(window, FooterId::FileName, false) || GetCheck(window, FooterId::DateTime, false)
                || (GetCheck(window, FooterId::CustomTextCheck, false)
                    && !GetTextValue(window, FooterId::CustomText, wxString()).empty());
        }
        const bool logo = GetCheck(window, FooterId::ImageCheck, false) && type != kFooterNone;
        index = FooterIllustrationIndex(logo, strip, text, selection == kCollectionTab);
    }
    m_nIllustrationIndex = index;
    m_pIllustration->SetBitmap(Illustration(index));
}

wxBitmap clPropertyFooter::Illustration(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_illustrations.size())
        return wxNullBitmap;
    wxBitmap& held = m_illustrations[static_cast<size_t>(index)];
    // Each illustration is made at its first use and kept in m_illustrations, so changing back and
    // forth between states does not build it again.
    if (!held.IsOk()) {
        // Through an image list of the illustrations' size and mask, so that each is shown as the list shapes it.
        wxImageList shaped(68, 96, true, 1);
        shaped.Add(FooterBitmaps(index));
        held = shaped.GetBitmap(0);
    }
    return held;
}

void clPropertyFooter::OnNotebookPageChanged(wxBookCtrlEvent& event)
{
    // Passed on in any case, so that the notebook's own handling goes ahead even if this page
    // ignores the event.
    event.Skip();
    // Page change events travel up from nested books too, hence the test for this page's notebook.
    if (event.GetId() != FooterId::Notebook || m_bBusy)
        return;
    UpdateFooterIllustration();
}

void clPropertyFooter::OnUnitChanged()
{
    ScopedBusy busy(m_bBusy);
    // clUnits must already have changed over when this is called: the previous unit is the source
    // and the current one the target. The values in the sets are converted for both footers, built
    // or not.
    const LengthUnit from = clUnits::GetInstance().GetPreviousUnit();
    const LengthUnit to = clUnits::GetInstance().GetUnit();
    for (int tab : { kPageTab, kCollectionTab }) {
        wxWindow* window = m_tabs[tab];
        FooterValues& v = m_values[tab];
        v.distance = ConvertLength(v.distance, from, to);
        v.distanceMinimum = ConvertLength(v.distanceMinimum, from, to);
        v.distanceMaximum = ConvertLength(v.distanceMaximum, from, to);
        v.distanceDefault = ConvertLength(v.distanceDefault, from, to);
        // A tab not built takes the unit when it is built.
        if (!window)
            continue;
        SetLabel(window, FooterId::DistanceUnit, clUnits::GetInstance().GetUnitName());
        // Read from the control and not from the set, as it may hold an entry not yet taken over.
        // It is read before ApplyDistanceFormat, because the new digits and limits could alter a
        // number still in the old unit, and is put back afterwards.
        const double shown = ConvertLength(GetDoubleValue(window, FooterId::Distance, 0.0), from, to);
        ApplyDistanceFormat(tab);
        SetDoubleValue(window, FooterId::Distance, shown);
    }
}

void clPropertyFooter::RestoreDefaults()
{
    // Every footer goes back to its defaults, the one whose tab waits too.
    if (!m_tabs[kCollectionTab] && m_buildCollectionTab)
        m_buildCollectionTab();
    {
        ScopedBusy busy(m_bBusy);
        for (int tab : { kPageTab, kCollectionTab }) {
            wxWindow* window = m_tabs[tab];
            if (!window)
                continue;
            const FooterValues& v = m_values[tab];
            ResetChoiceDataToDefault(window, FooterId::StripChoice, kNoneData);
            ResetChoiceDataToDefault(window, FooterId::TypeChoice, kFooterNone);
            // The collection footer has no file name option to reset.
            if (tab == kPageTab)
                ResetToDefault(window, FooterId::FileName, true, GetCheck, SetCheck);
            ResetToDefault(window, FooterId::DateTime, true, GetCheck, SetCheck);
            ResetToDefault(window, FooterId::CustomTextCheck, false, GetCheck, SetCheck);
            ResetToDefault(window, FooterId::CustomText, wxString(), GetTextValue, SetTextValue);
            ResetToDefault(window, FooterId::ImageCheck, false, GetCheck, SetCheck);
            ResetToDefault(window, FooterId::FontSize, v.fontDefault, GetIntValue, SetIntValue);
            ResetToDefault(window, FooterId::Distance, v.distanceDefault, GetDoubleValue, SetDoubleValue);
        }
    }
    // Both read the controls, so they follow once the fields of the two tabs stand at their
    // defaults. The sets in m_values are not touched here; they take the defaults over in
    // ControlsToMembers.
    UpdateFooterIllustration();
    UpdateControlStates();
}

// ---- commands

int clPropertyFooter::TabOfEvent(const wxCommandEvent& event) const
{
    auto* control = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!control)
        return -1;
    // Only the direct parent is compared. A control inside a panel of the tab, such as an Exif
    // check box, gives -1, and in a shared window the page footer is always the one found.
    wxWindow* parent = control->GetParent();
    if (parent == m_tabs[kPageTab])
        return kPageTab;
    if (parent == m_tabs[kCollectionTab])
        return kCollectionTab;
    return -1;
}

void clPropertyFooter::TellPreview(int id, int tab, int intValue, double realValue, const wxString& text)
{
    if (m_pLink)
        m_pLink->OnLayoutPageControlChanged(id, m_tabs[tab], intValue, realValue, text, tab);
}

void clPropertyFooter::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    const int id = event.GetId();
    // Remembered before the mark is set, so that choosing an image without effect can take back
    // its own mark but not an earlier one.
    const bool modifiedBefore = IsModified(id);
    // Marked before the tab is looked up: an Exif check box belongs to no tab for TabOfEvent and
    // leaves below, yet its change still has to be saved.
    MarkModified(id);
    // Held to the end of the handler, so events raised by the controls that are set here do not
    // lead back into it.
    ScopedBusy busy(m_bBusy);
    const int tab = TabOfEvent(event);
    if (tab < 0 || id < FooterId::StripChoice || id > FooterId::Distance)
        return;
    wxWindow* window = m_tabs[tab];
    switch (id) {
    case FooterId::StripChoice:
        TellPreview(id, tab, SelectedData(window, id, kNoneData), 0,
            GetStringSelection(window, FooterId::StripChoice, wxString()));
        UpdateFooterIllustration();
        UpdateControlStates();
        return;
    case FooterId::StripReveal:
        RevealControlStrip(tab);
        return;
    case FooterId::TypeChoice:
        // Has to come first, as it sets the check boxes that the illustration reads.
        SwitchFooterType(tab);
        UpdateFooterIllustration();
        UpdateControlStates();
        TellPreview(id, tab, SelectedData(window, id, kFooterNone), 0, wxString());
        return;
    case FooterId::FileName:
    case FooterId::DateTime:
        TellPreview(id, tab, GetCheck(window, id, false) ? 1 : 0, 0, wxString());
        UpdateFooterIllustration();
        return;
    case FooterId::CustomTextCheck:
    case FooterId::CustomText:
        TellPreview(id, tab, GetCheck(window, FooterId::CustomTextCheck, false) ? 1 : 0, 0,
            GetTextValue(window, FooterId::CustomText, wxString()));
        UpdateFooterIllustration();
        UpdateControlStates();
        return;
    case FooterId::ImageCheck:
    case FooterId::ImageChoice: {
        if (id == FooterId::ImageCheck)
            UpdateControlStates();
        auto* images = FindControl<wxChoice>(window, FooterId::ImageChoice);
        const bool empty = !images || images->GetCount() == 0;
        // "Image:" is ticked but there is nothing to choose from, so the user is asked for a file.
        // The preview hears nothing yet; ChooseImage tells it once the dialog is closed.
        if (empty && GetCheck(window, FooterId::ImageCheck, false)) {
            // The dialog opens once this event is done, from the tab's own button.
            if (auto* button = window->FindWindow(FooterId::ChooseImage)) {
                // Queued and not sent directly: a direct event would come back while m_bBusy is
                // set and be dropped. QueueEvent takes over the new event, so it is not deleted
                // here.
                auto* click = new wxCommandEvent(wxEVT_BUTTON, FooterId::ChooseImage);
                click->SetEventObject(button);
                button->GetEventHandler()->QueueEvent(click);
            }
        } else {
            TellPreview(id, tab, GetCheck(window, FooterId::ImageCheck, false) ? 1 : 0, 0,
                GetStringSelection(window, FooterId::ImageChoice, wxString()));
        }
        UpdateFooterIllustration();
        return;
    }
    case FooterId::ChooseImage:
        // A file refused (or no file chosen) is no change of the page.
        if (!ChooseImage(tab) && !modifiedBefore)
            UnmarkModified(id);
        return;
    case FooterId::RemoveImage:
        DeleteImage(tab);
        return;
    case FooterId::RevealImage:
        RevealImage(tab);
        return;
    case FooterId::FontSize:
        TellPreview(id, tab, GetIntValue(window, id, 6), 0, wxString());
        return;
    case FooterId::Distance:
        // The preview is given millimetres, whatever unit the control shows.
        TellPreview(
            id, tab, 0, ConvertToMm(GetDoubleValue(window, id, 0.0), clUnits::GetInstance().GetUnit()), wxString());
        return;
    default:
        return;
    }
}

void clPropertyFooter::HoldChecks(int tab)
{
    HeldChecks& held = m_held[tab];
    // Checks are held once until a custom footer takes them back. With the date unticked, going
    // custom, ISO, Exif, custom holds "off" at ISO and skips this at Exif, where the box is ticked
    // by force, so the last step brings "off" back.
    if (held.held)
        return;
    wxWindow* window = m_tabs[tab];
    held.fileName = GetCheck(window, FooterId::FileName, true);
    held.dateTime = GetCheck(window, FooterId::DateTime, true);
    if (tab == kPageTab) {
        for (int i = 0; i < kFooterExifCount; ++i)
            m_heldExif[i] = ExifCheck(i);
    }
    held.held = true;
}

void clPropertyFooter::SwitchFooterType(int switchedTab)
{
    // Both footers are gone through, each by its own type, although only one was switched. The
    // marks set at the end hold for both as well.
    for (int tab : { kPageTab, kCollectionTab }) {
        wxWindow* window = m_tabs[tab];
        if (!window) {
            SwitchWaitingTabType(tab);
            continue;
        }
        const int type = SelectedData(window, FooterId::TypeChoice, kFooterNone);
        if (type == kFooterIso || type == kFooterExif) {
            HoldChecks(tab);
            SetCheck(window, FooterId::FileName, true);
            SetCheck(window, FooterId::DateTime, true);
            // Runs only for the page footer's window. For Exif the boxes 0 to 7 and those from 12
            // on are ticked while 8 to 11 stay off; for ISO all are cleared.
            for (int i = 0; window == m_tabs[kPageTab] && i < kFooterExifCount; ++i)
                SetExifCheck(i, type == kFooterExif && (i < 8 || i > 11));
        } else if (type == kFooterCustom) {
            // The footer switched to custom gets the checks a fixed type held (ticked when none was held); the
            // other footer, already custom, keeps the user's own unless a fixed type held some for it.
            HeldChecks& held = m_held[tab];
            if (held.held || tab == switchedTab) {
                SetCheck(window, FooterId::FileName, held.fileName);
                SetCheck(window, FooterId::DateTime, held.dateTime);
                if (tab == kPageTab) {
                    for (int i = 0; i < kFooterExifCount; ++i)
                        SetExifCheck(i, m_heldExif[i]);
                }
            }
            // Released, so that the next change to a fixed type holds the user's checks of that
            // moment.
            held.held = false;
        }
    }
    MarkModified(FooterId::FileName);
    MarkModified(FooterId::DateTime);
    // The boxes were changed by code, which OnCommand does not see, so the marks needed for saving
    // are set here.
    MarkExifModified();
}

void clPropertyFooter::SwitchWaitingTabType(int tab)
{
    // Does for a tab not yet built what SwitchFooterType does with controls: it holds and restores
    // the checks in the set itself. Only the date is set or restored, as the collection footer has
    // no file name option.
    FooterValues& v = m_values[tab];
    HeldChecks& held = m_held[tab];
    if (v.type == kFooterIso || v.type == kFooterExif) {
        if (!held.held) {
            held.fileName = v.showFileName;
            held.dateTime = v.showDateTime;
            held.held = true;
        }
        v.showDateTime = true;
    } else if (v.type == kFooterCustom) {
        if (held.held)
            v.showDateTime = held.dateTime;
        held.held = false;
    }
}

// ---- control strips and images

void clPropertyFooter::FillControlStripChoice(wxWindow* window, int id)
{
    if (!m_pTicketAccess)
        return;
    wxArrayString names;
    for (int i = 0;; ++i) {
        const wxString name
            = m_pTicketAccess->GetTicketStringUtf8At(kTicketKindSystem, 1, i, "System/ControlStrip", wxString());
        // The first empty name ends the list, so the strips have to stand in the ticket without a
        // gap.
        if (name.empty())
            break;
        wxString shown = name;
        shown.Replace("$(CONTROLSTRIP)/", wxString());
        names.Add(shown);
    }
    auto* choice = FindControl<wxChoice>(window, id);
    if (!choice)
        return;
    choice->Clear();
    choice->Append(Translate("None"), Data(kNoneData));
    // The data counts strips, not entries: with "None" at position 0, the second strip stands at
    // position 2 and carries 1.
    for (size_t i = 0; i < names.size(); ++i)
        choice->Append(names[i], Data(static_cast<intptr_t>(i)));
    choice->SetSelection(0);
}

void clPropertyFooter::FillLogoChoice(wxWindow* window, int id)
{
    auto* choice = FindControl<wxChoice>(window, id);
    if (!choice || !m_pTicketAccess)
        return;
    wxArrayInt ids;
    m_pTicketAccess->GetTicketIntArray(kTicketKindSystem, 1, "System/Logo/TicketID", ids);
    choice->Clear();
    for (int logoId : ids) {
        if (logoId < 0)
            continue;
        wxString name = m_pTicketAccess->GetTicketString(kTicketKindJob, logoId, "Input/Filename", wxString());
        // A name may be missing at first; after the ticket object is asked for, the name is read
        // once more. A logo still without a name is left out of the list.
        if (name.empty()) {
            m_pTicketAccess->GetTicketObject(kTicketKindJob, logoId, 0);
            name = m_pTicketAccess->GetTicketString(kTicketKindJob, logoId, "Input/Filename", wxString());
        }
        name = StripFolderToken(name, kLogoToken);
        if (name.empty() || !IsListedFooterImage(name))
            continue;
        // The data is the ticket id of the logo, with which DeleteImage later has it deleted on
        // the server.
        choice->Append(name, Data(logoId));
    }
    if (choice->GetCount() > 0)
        choice->SetSelection(0);
}

void clPropertyFooter::RefreshLogoLists()
{
    ScopedBusy busy(m_bBusy);
    for (int tab : { kPageTab, kCollectionTab }) {
        wxWindow* window = m_tabs[tab];
        if (!window || (tab == kCollectionTab && window == m_tabs[kPageTab]))
            continue;
        // Filling the list selects its first entry, so what was shown is noted beforehand. If
        // nothing was selected, the name in the set is used, and a logo missing from the list
        // before is found if it has been added since.
        const bool chosen = HasSelection(window, FooterId::ImageChoice);
        const wxString selected
            = chosen ? GetStringSelection(window, FooterId::ImageChoice, wxString()) : m_values[tab].logoName;
        FillLogoChoice(window, FooterId::ImageChoice);
        SelectLogo(window, selected);
    }
}

bool clPropertyFooter::HasSelection(wxWindow* window, int id)
{
    const auto* choice = FindControl<wxChoice>(window, id);
    return choice && choice->GetSelection() != wxNOT_FOUND;
}

// Another logo in place of one no longer listed would be printed, and written back on the next toggle of "Image:":
// such a logo shows no entry at all. Without any logo the list shows its first entry, the one "Image:" would use.
void clPropertyFooter::SelectLogo(wxWindow* window, const wxString& name)
{
    auto* choice = FindControl<wxChoice>(window, FooterId::ImageChoice);
    if (!choice)
        return;
    // Upper and lower case make no difference here.
    const int index = choice->FindString(name, false);
    if (index != wxNOT_FOUND)
        choice->SetSelection(index);
    else
        choice->SetSelection(name.empty() && !choice->IsEmpty() ? 0 : wxNOT_FOUND);
}

wxString clPropertyFooter::LogoFolder()
{
    if (!m_pTicketAccess)
        return wxString();
    return m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/Folders/Logo", wxString());
}

void clPropertyFooter::RevealControlStrip(int tab)
{
    if (!m_pTicketAccess)
        return;
    wxWindow* window = m_tabs[tab];
    // Ends in a separator, so with "None" selected the folder itself is revealed, and otherwise
    // the strip's file in it.
    wxString path = m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/Folders/ControlStrip", wxString())
        + wxFILE_SEP_PATH;
    if (SelectedData(window, FooterId::StripChoice, kNoneData) != kNoneData)
        path += FooterImageBaseName(GetStringSelection(window, FooterId::StripChoice, wxString()));
    RevealPresetPath(path);
}

void clPropertyFooter::RevealImage(int tab)
{
    if (!m_pTicketAccess)
        return;
    const wxString name = FooterImageBaseName(GetStringSelection(m_tabs[tab], FooterId::ImageChoice, wxString()));
    RevealPresetPath(LogoFolder() + wxFILE_SEP_PATH + name);
}

void clPropertyFooter::UntickImageWhenEmpty(int tab)
{
    wxWindow* window = m_tabs[tab];
    auto* images = FindControl<wxChoice>(window, FooterId::ImageChoice);
    // As long as one image is left the tick stays, even if no entry is selected.
    if (images && images->GetCount() > 0)
        return;
    SetCheck(window, FooterId::ImageCheck, false);
    MarkModified(FooterId::ImageCheck);
    UpdateControlStates();
}

bool clPropertyFooter::ChooseImage(int tab)
{
    bool changed = false;
    wxWindow* window = m_tabs[tab];
    auto* images = FindControl<wxChoice>(window, FooterId::ImageChoice);
    wxString path;
    bool chosen = false;
    {
        // The scope ends with the dialog; each message below opens a FrameBusy of its own.
        FrameBusy frameBusy(m_frame.dialogs);
        chosen = ChooseImageFile(m_pPage, path);
    }
    if (chosen) {
        const wxString name = wxFileName(path).GetFullName();
        const wxString folder = LogoFolder();
        // An image whose name is already listed is not copied again, and without a logo folder
        // there is nowhere to copy to. In both cases the page counts as unchanged.
        if (images && images->FindString(name) == wxNOT_FOUND && !folder.empty()) {
            const wxString destination = JoinPath(folder, name);
            bool copy = true;
            // The content is checked before the folder, so nobody is asked about replacing a file
            // with something that is no picture.
            if (!LooksLikeFooterPicture(path)) {
                FrameBusy frameBusy(m_frame.dialogs);
                ShowPresetMessage(
                    m_pPage, Translate("The chosen file is not a JPEG or TIFF picture."), Translate("Choose..."), true);
                copy = false;
            } else if (wxFileExists(destination)) {
                // The folder may hold a file of that name that no job lists yet: never replace it unasked.
                FrameBusy frameBusy(m_frame.dialogs);
                copy = AskPresetYesNo(m_pPage,
                           Translate("A file of this name is already in the image folder. Do you want to replace it?"),
                           Translate("Choose..."))
                    == kPresetAnswerYes;
            }
            // A partly copied file never stands under the image's name.
            const wxString partial = destination + ".part";
            // The copy goes to the ".part" name first and takes the real name only when complete.
            // If either step fails, the branch below removes the partial file, and the list is not
            // changed.
            if (copy && wxCopyFile(path, partial, true) && wxRenameFile(partial, destination, true)) {
                // The image has no ticket id yet; this code tells DeleteImage that there is no job
                // to delete on the server.
                images->SetSelection(images->Append(name, Data(kNewImageData)));
                MarkModified(FooterId::ImageChoice);
                changed = true;
            } else if (copy) {
                wxRemoveFile(partial);
                if (m_pLogger)
                    m_pLogger->LogError("clPropertyFooter::ChooseImage : the image was not copied to " + destination);
            }
        }
    } else if (!images || images->GetCount() == 0) {
        // Cancelled with an empty list: "Image:" cannot stay ticked without an image. This does
        // change the page, so the mark of the command is kept.
        SetCheck(window, FooterId::ImageCheck, false);
        MarkModified(FooterId::ImageCheck);
        UpdateControlStates();
        changed = true;
    }
    // Told in each case, as OnCommand may have held its own message back when it queued the
    // dialog.
    TellPreview(FooterId::ChooseImage, tab, GetCheck(window, FooterId::ImageCheck, false) ? 1 : 0, 0,
        GetStringSelection(window, FooterId::ImageChoice, wxString()));
    return changed;
}

bool clPropertyFooter::FindJobsUsingImage(const wxString& name, std::vector<int>& jobs, bool& more)
{
    wxArrayInt ids;
    // A failure is reported apart from "no job found", because DeleteImage may delete only when it
    // knows that the image is unused.
    if (m_pTicketAccess->GetTicketIds(kTicketKindJob, ids) < 0)
        return false;
    for (int jobId : ids) {
        if (jobId < 0)
            continue;
        TicketReadBatch batch;
        const auto workflow = batch.AddInt("Job/Identification/WorkflowID");
        const auto pageLogo = batch.AddText("Logo/LogoFile");
        const auto sheetLogo = batch.AddText("Logo/Nesting/LogoFile");
        m_pTicketAccess->ReadTicketValues(kTicketKindJob, jobId, batch);
        if (batch.Int(workflow, -1) != kLogoWorkflow)
            continue;
        const wxString page = StripFolderToken(batch.Text(pageLogo, wxString()), kLogoToken);
        const wxString sheet = StripFolderToken(batch.Text(sheetLogo, wxString()), kLogoToken);
        // Either footer's logo is enough for a match. An empty stored name never counts as one.
        if ((page.empty() || page != name) && (sheet.empty() || sheet != name))
            continue;
        // Tested before adding: ten matches fill the list without setting the flag, and the
        // eleventh sets it and ends the search.
        if (static_cast<int>(jobs.size()) == kMaxListedJobs) {
            more = true;
            break;
        }
        jobs.push_back(jobId);
    }
    return true;
}

void clPropertyFooter::DeleteImage(int tab)
{
    if (!m_pTicketAccess)
        return;
    wxWindow* window = m_tabs[tab];
    auto* images = FindControl<wxChoice>(window, FooterId::ImageChoice);
    const wxString shown = GetStringSelection(window, FooterId::ImageChoice, wxString());
    const wxString name = FooterImageBaseName(shown);
    if (images && !name.empty()) {
        std::vector<int> jobs;
        bool more = false;
        const bool known = FindJobsUsingImage(name, jobs, more);
        // Opened after the search and held for the rest of the block, so it covers whichever
        // message or question follows.
        FrameBusy frameBusy(m_frame.dialogs);
        if (!known) {
            // Without the job list nobody can tell whether a job prints the image.
            ShowPresetMessage(m_pPage, Translate("The jobs could not be read from the server; the image is kept."),
                Translate("Deleting footer image"), true);
        } else if (!jobs.empty()) {
            ShowPresetMessage(m_pPage,
                Translate("This footer image is in use by the following jobs: ") + ListedJobIds(jobs, more),
                Translate("Deleting footer image"), true);
        } else if (AskPresetYesNo(m_pPage, Translate("Are you sure you want to delete the selected image?"),
                       Translate("Deleting footer image"))
            == kPresetAnswerYes) {
            const wxString file = JoinPath(LogoFolder(), name);
            // A file that cannot be removed is logged, and the image is still taken off the server
            // and the list.
            if (wxFileExists(file) && !wxRemoveFile(file) && m_pLogger)
                m_pLogger->LogError("clPropertyFooter::DeleteImage : could not remove " + file);
            // Has to be read before the entry is deleted from the list. An image added on this
            // page carries kNewImageData, so no server job is deleted for it.
            const int logoId = SelectedData(window, FooterId::ImageChoice, kNewImageData);
            if (m_pServerCommands && logoId != kNewImageData) {
                m_pServerCommands->DeleteJob(logoId);
                m_pServerCommands->ScanSystemFolders();
            }
            images->Delete(static_cast<unsigned int>(images->GetSelection()));
            const wxString used = StripFolderToken(
                m_pTicketAccess->GetTicketString(m_nTicketKind, GetFooterTicketId(), kPaths[tab].logoFile, wxString()),
                kLogoToken);
            // Back to the logo that the ticket names. If that one is not listed, FindString gives
            // wxNOT_FOUND and no entry is selected.
            images->SetSelection(images->FindString(used));
            wxCommandEvent follow(wxEVT_CHOICE, FooterId::ImageChoice);
            follow.SetEventObject(images);
            // OnCommand returns at once while busy, so the flag is lowered for this one call,
            // which tells the preview and refreshes the illustration as a user's choice would. It
            // is raised again afterwards, as the command that led here is still running.
            m_bBusy = 0;
            OnCommand(follow);
            m_bBusy = 1;
            MarkModified(FooterId::ImageChoice);
        }
    }
    // Runs after a refusal too, but unticks "Image:" only when the list is empty.
    UntickImageWhenEmpty(tab);
}
