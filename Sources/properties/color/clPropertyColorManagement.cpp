/*
 * Connects the colour management controls of one property page with a settings ticket, which is
 * either the page's own ticket or a preset ticket. Data moves through member variables:
 * LoadFromTicket or ApplyPreset fills them from a ticket, MembersToControls shows them,
 * ControlsToMembers reads the controls back, and SaveToTicket or WritePreset stores them.
 * SaveToTicket writes just the groups of settings marked as modified, so code that changes members
 * without the user has to mark them itself. Source pages of the notebook may still be empty; until
 * BuildSourcePage fills one, its selections live in m_waitingRows as list positions. The profile
 * paths in m_aProfiles are shared by the source lists and the simulation list, and so must be
 * fetched before either is read by position.
 */
#include "properties/color/clPropertyColorManagement.h"

#include <wx/stattext.h>

#include <algorithm>

#include "controls/BuiltinImages.h"
#include "controls/ColorThemeHandler.h"
#include "core/AlphaBitmap.h"
#include "core/ComGUIManager.h"
#include "core/Logger.h"
#include "core/WindowTree.h"
#include "core/clTranslator.h"
#include "properties/GroupHelpers.h"
#include "properties/PageDialogs.h"
#include "properties/PresetFlow.h"
#include "properties/color/ColorPageBuilders.h"
#include "properties/color/ColorPresets.h"

#include <wx/choice.h>
#include <wx/event.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/notebook.h>
#include <wx/statbmp.h>

using propertygroup::Data;
using propertygroup::DataValue;
using propertygroup::FrameBusy;

namespace {

namespace Id = ColorManagementId;
// Client data of the preset list's first item, which stands for no preset. Code that looks for a
// real preset tests for an id of 0 or more, which this value fails.
constexpr int kPlaceholder = -2;
// Client data of "None" in the L*a*b* list. The value 0 is left for a list with nothing selected,
// and the profiles count from 2, so client data 2 is the first entry of m_aLabProfiles and 5 the
// fourth.
constexpr int kLabNone = 1;
// Bit of the simulation profile in the black point compensation flags. It must stay clear of the
// bits 1, 2, 4 and 8 that kSpaces gives the source spaces, since all five share one ticket value.
constexpr int kDestinationBit = 0x10;
constexpr int kTintCount = 5;

// The position in this array is the gray variation number that SaveToTicket stores in the page's
// ticket, from 0 for very warm to 4 for very cool. Reordering the names would change the meaning
// of stored tickets.
const char* const kTintFiles[kTintCount] = { "grayscale_very_warmblack.3cc", "grayscale_warmblack.3cc",
    "grayscale_neutral.3cc", "grayscale_coolblack.3cc", "grayscale_very_coolblack.3cc" };

// Ticket keys of one source colour space. The first two belong to the page's ticket or a preset,
// serverList names the system ticket's array of available profiles, and bit is the space's own
// flag in the black point compensation value.
struct SpaceKeys {
    const char* profile;
    const char* intent;
    const char* serverList;
    int bit;
};

// The index into this table is also the notebook page number and the index of m_aProfiles,
// m_sProfile, m_nIntent and m_waitingRows. A changed order must be carried through to the tab
// titles in AttachPage as well.
const SpaceKeys kSpaces[clPropertyColorManagement::kSpaceCount] = {
    { "CMM/ReferenceProfileCMYK", "CMM/RenderIntentCMYK", "System/ReferenceProfile/CMYK", 1 },
    { "CMM/ReferenceProfileRGB", "CMM/RenderIntentRGB", "System/ReferenceProfile/RGB", 2 },
    { "CMM/ReferenceProfileGray", "CMM/RenderIntentGray", "System/ReferenceProfile/GRAY", 4 },
    { "CMM/ReferenceProfileCLR6", "CMM/RenderIntentCLR6", "System/ReferenceProfile/CLR6", 8 },
};

// One rendering intent: its untranslated text and the code the page works with. Codes 5 and 6
// exist on the page but not in the ticket, where IntentToTicket turns them into a plain code and a
// flag bit.
struct Intent {
    const char* text;
    int code;
};

// The order here is the order shown in the lists and differs from the codes: item 0 has code 3,
// item 3 has code 0. Code that holds a list position must go through IntentCode or IntentItem and
// not use the number directly.
const Intent kIntents[] = { { "Absolute colorimetric (paper white)", 3 },
    { "Relative colorimetric (no paper white)", 1 }, { "Saturated", 2 }, { "Perceptual", 0 },
    { "Perceptual absolute", 4 }, { "Relative colorimetric with black point compensation", 5 },
    { "Absolute colorimetric with black point compensation", 6 } };

// Gives the translated text for the description. A code that the table lacks shows the first
// entry's text, so the description has a name for it even where the intent list would find no item
// to select.
wxString IntentName(int code)
{
    for (const Intent& intent : kIntents) {
        if (intent.code == code)
            return Translate(intent.text);
    }
    return Translate(kIntents[0].text);
}

// The place of an intent in the intent lists, as they are filled; -1 for a code they do not hold.
int IntentItem(int code)
{
    for (size_t i = 0; i < std::size(kIntents); ++i) {
        if (kIntents[i].code == code)
            return static_cast<int>(i);
    }
    return -1;
}

// The code of the intent at a place of the intent lists; 0 for none.
int IntentCode(int item)
{
    return item >= 0 && static_cast<size_t>(item) < std::size(kIntents) ? kIntents[item].code : 0;
}

// Refills an intent list and attaches each intent's code as client data, which lets built lists be
// selected and read by code instead of position. The first item ends up selected, so a caller that
// has a stored intent must set it afterwards.
void FillIntentChoice(wxWindow* window, int id)
{
    auto* choice = clPropertyBase::FindControl<wxChoice>(window, id);
    if (!choice)
        return;
    choice->Clear();
    for (const Intent& intent : kIntents)
        choice->Append(Translate(intent.text), Data(intent.code));
    choice->SetSelection(0);
}

// The part after the last separator of either kind; the whole text when there is none.
wxString FileName(const wxString& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == wxString::npos ? path : path.substr(slash + 1);
}

// A ticket's stored intent with the colour space's compensation bit: 1 and 3 with the bit read as 5 and 6.
int IntentFromTicket(int code, int flags, int bit)
{
    // With flags 5 and bit 4 the bit is set, so code 3 becomes 6 and code 1 becomes 5. With flags
    // 1 and bit 4 the code comes back unchanged. Codes 0, 2 and 4 have no compensated form and
    // pass through whatever the bit says.
    if ((flags & bit) == 0)
        return code;
    if (code == 1)
        return 5;
    if (code == 3)
        return 6;
    return code;
}

// The intent a ticket stores for a page code, setting or clearing the space's bit in flags.
int IntentToTicket(int code, int bit, int& flags)
{
    // Codes up to 4 carry no compensation, so the bit is cleared and any bits of other spaces in
    // flags survive. Above that, 5 is stored as 1 and 6 as 3, both with the bit set, which is what
    // IntentFromTicket reverses. Calls for several spaces must therefore pass the same flags
    // variable along.
    if (code <= 4) {
        flags &= ~bit;
        return code;
    }
    flags |= bit;
    return code == 5 ? 1 : 3;
}

// Tells the built-in gray tint files from ordinary L*a*b* profiles. ServerLabProfileNames uses it
// to keep the tints out of the profile list, because they are chosen with the gray check box and
// the slider.
bool IsTintFile(const wxString& name)
{
    for (const char* tint : kTintFiles) {
        if (name == tint)
            return true;
    }
    return false;
}

// Builds the text a ticket stores for a file. The macro stays unresolved in it, so the ticket
// holds no absolute folder of this machine.
wxString FileReference(const wxString& name)
{
    return "$(LIN_VISUAL)" + wxString(wxFileName::GetPathSeparator()) + name;
}

// A name that came from another server and is to become a file name here: one plain component.
bool IsPlainFileName(const wxString& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    // Separators of both kinds are refused whatever the platform, and so are the colon and control
    // characters. A name such as "a/b.3cc" or "c:x.3cc" fails, while "my gray.3cc" passes.
    for (const wxUniChar c : name) {
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

// Copies the selected text into the control's tooltip. The tooltip does not follow the selection
// by itself, so this has to run again after a change of selection, whether by the user or by code.
void ShowSelectionToolTip(wxWindow* window, int id)
{
    clPropertyBase::SetToolTip(window, id, clPropertyBase::GetStringSelection(window, id, wxString()), 0);
}

} // namespace

clPropertyColorManagement::clPropertyColorManagement(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
}

// Returns the notebook page of a colour space, or null when there is no notebook or the index is
// out of range. Callers have to allow for null, since a page layout may have fewer source pages
// than kSpaceCount.
wxWindow* clPropertyColorManagement::SourcePage(int space) const
{
    auto* notebook = FindControl<wxNotebook>(m_pPage, Id::SourceNotebook);
    if (!notebook || space < 0 || static_cast<size_t>(space) >= notebook->GetPageCount())
        return nullptr;
    return notebook->GetPage(static_cast<size_t>(space));
}

// A source page waits when it exists but has no child windows yet. A missing page gives false too,
// so false alone does not mean that there are controls to use.
bool clPropertyColorManagement::IsSourcePageWaiting(int space) const
{
    wxWindow* sub = SourcePage(space);
    return sub && sub->GetChildren().empty();
}

// Finds the list position for a profile's file name: 0 is "None" and profile i stands at i + 1,
// just as in the filled control. The comparison ignores case, and a name that is not in the list
// falls back to "None".
int clPropertyColorManagement::ProfileItemFor(int space, const wxString& text) const
{
    const WaitingSourceRows& rows = m_waitingRows[space];
    // Until the server's list has been fetched there is nothing to look the name up in, so the
    // remembered position is kept.
    if (!rows.listed)
        return rows.profile;
    if (Translate("None").IsSameAs(text, false))
        return 0;
    const wxArrayString& profiles = m_aProfiles[space];
    for (size_t i = 0; i < profiles.GetCount(); ++i) {
        if (FileName(profiles[i]).IsSameAs(text, false))
            return static_cast<int>(i) + 1;
    }
    return 0;
}

// Creates the controls of a source page that has been empty so far and moves the remembered
// positions into them. From then on the controls hold the selection and m_waitingRows is no longer
// consulted for this space. A page that already has controls is left alone.
void clPropertyColorManagement::BuildSourcePage(int space)
{
    if (!IsSourcePageWaiting(space))
        return;
    wxWindow* sub = SourcePage(space);
    // Events that the new controls send while being filled must not count as user changes;
    // OnCommand drops them as long as this is held.
    ScopedBusy busy(m_bBusy);
    BuildWithoutTakingFont(sub, [sub] { CreateProfileIntentPanel(sub, true, true); });
    FillIntentChoice(sub, Id::IntentChoice);
    const WaitingSourceRows& rows = m_waitingRows[space];
    // The items go in the same order as in FillSourceProfileChoice, "None" first, because the
    // remembered position counts that way. The selection below must come after the items, or there
    // would be nothing to select.
    if (auto* choice = FindControl<wxChoice>(sub, Id::ProfileChoice); choice && rows.listed) {
        choice->Append(Translate("None"));
        for (const wxString& path : m_aProfiles[space])
            choice->Append(FileName(path));
    }
    SetSelection(sub, Id::ProfileChoice, rows.profile);
    ShowSelectionToolTip(sub, Id::ProfileChoice);
    SetSelection(sub, Id::IntentChoice, rows.intent);
    ShowSelectionToolTip(sub, Id::IntentChoice);
    // UpdateControlStates may have run while this list did not exist yet, so the effect of the
    // dynamic intent check box is applied here.
    Enable(sub, Id::IntentChoice, !GetCheck(m_pPage, Id::DynamicIntentCheck, false));
    // Themed as the rest of the page was.
    const long role = GetThemeRole(sub);
    if (role != 0 && m_frame.theme)
        m_frame.theme->ApplyThemeToWindow(sub, role, false);
    sub->Layout();
}

// ---- page

void clPropertyColorManagement::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (!page)
        return;
    // The description's line breaks depend on the page's width, so they are worked out anew at
    // each size event. Skip lets the normal size handling, including the sizer layout, go on.
    page->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        WrapDescription();
        event.Skip();
    });
    ScopedBusy busy(m_bBusy);
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::CoolLabel;

    const struct {
        int id;
        const char* text;
    } labels[] = { { Id::PresetTitle, "Color management preset" }, { Id::PresetLabel, "Preset:" },
        { Id::DynamicIntentCheck, "Dynamic Rendering Intent" }, { Id::SourceTitle, "Source profile" },
        { Id::EmbeddedSourceCheck, "Use embedded profiles, if available" },
        { Id::SimulationTitle, "Simulation profile" }, { Id::SimulationLabel, "Simulation profile:" },
        { Id::SimulationIntentLabel, "Rendering intent:" },
        { Id::EmbeddedDestinationCheck, "Use PDF output intent, if available" },
        { Id::InputTitle, "Media input options" }, { Id::BlackInkLabel, "Use black ink only:" },
        { Id::RgbObjectsLabel, "Print RGB-objects:" }, { Id::WorkingSpaceLabel, "Working color space:" },
        { Id::BlackPointCheck, "Black point compensation" }, { Id::OutputTitle, "Media output options" },
        { Id::LabLabel, "L*a*b* optimization:" }, { Id::GrayCheck, "Convert to grayscale" },
        { Id::WarmLabel, "Warm gray" }, { Id::NeutralLabel, "Neutral" }, { Id::CoolLabel, "Cool gray" },
        { Id::DescriptionTitle, "Description" }, { Id::CmykProfileCaption, "CMYK source profile:" },
        { Id::CmykIntentCaption, "CMYK render intent:" }, { Id::RgbProfileCaption, "RGB source profile:" },
        { Id::RgbIntentCaption, "RGB render intent:" }, { Id::GrayProfileCaption, "Grayscale source profile:" },
        { Id::GrayIntentCaption, "Grayscale render intent:" }, { Id::EmbeddedCaption, "Use embedded profiles:" },
        { Id::WorkingSpaceCaption, "Working color space:" }, { Id::GrayscaleCaption, "Convert to grayscale:" } };
    // The unbroken captions are kept because the labels themselves will later contain line breaks,
    // and wrapping has to start from the plain text. Clearing first keeps a second attach from
    // listing the captions twice.
    m_captionTexts.clear();
    for (const auto& label : labels) {
        SetLabel(page, label.id, Translate(label.text));
        // The description's captions are the even ids of its rows; the odd ones beside them hold the values.
        if (label.id >= Id::FirstDescription && label.id <= Id::LastDescription && label.id % 2 == 0)
            m_captionTexts.emplace_back(label.id, Translate(label.text));
    }
    SetToolTip(page, Id::AddPresetButton, Translate("Add or overwrite preset"), 0);
    SetToolTip(page, Id::RemovePresetButton, Translate("Remove preset"), 0);
    SetToolTip(page, Id::RevealPresetButton, Translate("Reveal in Explorer"), 0);
    SetToolTip(page, Id::RevealLabButton, Translate("Reveal in Explorer"), 0);

    // Takes the icon out of the page and hides it in one step. It has to be the first call for
    // this page, since hiding replaces the bitmap that the later calls want to show.
    ShowPresetChangedWarning(false, true);

    if (ControlExists(page, Id::WarmBitmap) && ControlExists(page, Id::CoolBitmap)) {
        SetBitmap(page, Id::WarmBitmap, CreateBitmapWithAlphaMask(PageBitmaps(45), PageBitmaps(46)));
        SetBitmap(page, Id::CoolBitmap, CreateBitmapWithAlphaMask(PageBitmaps(47), PageBitmaps(48)));
    }

    if (auto* notebook = FindControl<wxNotebook>(page, Id::SourceNotebook)) {
        if (FrameTheme* theme = m_frame.theme)
            theme->RegisterThemedWindow(notebook,
                m_cMode == PageMode::Job ? kThemeRoleMainWindow : kThemeRolePropertyPanel, m_cMode == PageMode::Job);
        const char* const titles[] = { "CMYK", "RGB", "Grayscale", "Multicolor" };
        for (int space = 0; space < kSpaceCount && static_cast<size_t>(space) < notebook->GetPageCount(); ++space) {
            wxWindow* sub = notebook->GetPage(static_cast<size_t>(space));
            const wxString title = Translate(titles[space]);
            if (notebook->GetPageText(static_cast<size_t>(space)) != title)
                notebook->SetPageText(static_cast<size_t>(space), title);
            // An empty source page gets a fresh record instead of control texts: no list fetched
            // yet, and the first intent selected, as FillIntentChoice would leave a real list.
            // BuildSourcePage does the rest when the page is created.
            if (IsSourcePageWaiting(space)) {
                m_waitingRows[space] = WaitingSourceRows();
                m_waitingRows[space].intent = 0;
                continue;
            }
            FillIntentChoice(sub, Id::IntentChoice);
            SetLabel(sub, Id::ProfileLabel, Translate("Profile:"));
            SetLabel(sub, Id::IntentLabel, Translate("Rendering intent:"));
        }
    }
    FillIntentChoice(page, Id::SimulationIntentChoice);

    // The members m_nWorkingSpace, m_nBlackInk and m_nRgbObjects are positions in these lists. A
    // reordered list would therefore change what is written to tickets: "Text Only" is 1, and
    // SaveToTicket turns that 1 into a fixed pair of values.
    const struct {
        int id;
        std::initializer_list<const char*> items;
    } lists[] = { { Id::WorkingSpaceChoice, { "RGB", "CMYK" } },
        { Id::BlackInkChoice, { "Never", "Text Only", "Text and Images" } },
        { Id::RgbObjectsChoice, { "Colored", "Grayscale", "Orange" } } };
    for (const auto& list : lists) {
        auto* choice = FindControl<wxChoice>(page, list.id);
        if (!choice)
            continue;
        choice->Clear();
        for (const char* item : list.items)
            choice->Append(Translate(item));
    }
}

// Shows or clears the icon that tells the user that the settings no longer match the chosen
// preset. With takeIcon the current bitmap is saved first, because clearing the control would lose
// it. The tooltip text differs for a job page and for the other modes.
void clPropertyColorManagement::ShowPresetChangedWarning(bool show, bool takeIcon)
{
    auto* icon = FindControl<wxStaticBitmap>(m_pPage, Id::WarningIcon);
    if (!icon)
        return;
    if (takeIcon)
        m_iconPresetChanged = icon->GetBitmap();
    m_bWarningShown = show;
    if (!show) {
        icon->SetBitmap(wxBitmap());
        icon->UnsetToolTip();
        return;
    }
    icon->SetBitmap(m_iconPresetChanged);
    const wxString tip = m_cMode == PageMode::Job
        ? Translate("You have changed the settings of a preset. The changes will be applied to the current job but "
                    "not saved to the preset. To save the changes permanently, create a new preset.")
        : Translate("You have changed the settings of a preset. The changes will be applied to newly loaded jobs "
                    "but not saved to the preset. To save the changes permanently, create a new preset.");
    // Before its first layout the page can be just a few pixels wide, which is no use as a width
    // for the tooltip; below 30 pixels a fixed 390 is passed.
    const int width = m_pPage->GetSize().GetWidth();
    SetToolTip(m_pPage, Id::WarningIcon, tip, width < 30 ? 390 : width);
}

// ---- server lists

void clPropertyColorManagement::FillSourceProfileChoice(int space, bool force)
{
    if (!m_pTicketAccess || space < 0 || space >= kSpaceCount)
        return;
    const char* key = kSpaces[space].serverList;
    wxArrayString& members = m_aProfiles[space];
    // The paths are fetched again only when forced, when none are held, or when the server reports
    // another number of them. A list that changed but kept its length is thus picked up through
    // force, as ReloadSourceProfiles does.
    if (!force && !members.empty()
        && static_cast<int>(members.GetCount()) == m_pTicketAccess->GetTicketArrayCount(kTicketKindSystem, 1, key))
        return;
    members.Clear();
    m_pTicketAccess->GetTicketStringArray(kTicketKindSystem, 1, key, members);
    // For an empty page the record is set to what a refilled control would show: items present but
    // nothing selected. The caller has to choose the profile afterwards, as MembersToControls and
    // ReloadSourceProfiles do.
    if (IsSourcePageWaiting(space)) {
        m_waitingRows[space].listed = true;
        m_waitingRows[space].profile = -1;
        return;
    }
    auto* choice = FindControl<wxChoice>(SourcePage(space), Id::ProfileChoice);
    if (!choice)
        return;
    choice->Clear();
    choice->Append(Translate("None"));
    for (const wxString& path : members)
        choice->Append(FileName(path));
}

// Builds the simulation list as "None" followed by the profiles of all colour spaces, one space
// after the other. It uses the paths already in m_aProfiles and fetches none, so the source lists
// must be refreshed first. ControlsToMembers counts through the same order to find the path again.
void clPropertyColorManagement::FillSimulationProfileChoice(bool force)
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::SimulationChoice);
    if (!choice || !m_pTicketAccess)
        return;
    if (!force && choice->GetCount() > 0) {
        // The total held here is compared with the server's total over all spaces, and the list
        // stays as it is when they agree. With 3, 2, 1 and 0 profiles on both sides the sums are 6
        // and 6, so the items and the selection survive.
        int members = 0;
        int server = 0;
        for (int space = 0; space < kSpaceCount; ++space) {
            members += static_cast<int>(m_aProfiles[space].GetCount());
            server += m_pTicketAccess->GetTicketArrayCount(kTicketKindSystem, 1, kSpaces[space].serverList);
        }
        if (members == server)
            return;
    }
    choice->Clear();
    choice->Append(Translate("None"));
    for (const wxArrayString& list : m_aProfiles) {
        for (const wxString& path : list)
            choice->Append(FileName(path));
    }
}

// Brings the source lists up to date and then the L*a*b* list. The simulation list is not
// included; LoadFromTicket fills it right after this call, once the paths are there.
void clPropertyColorManagement::RefreshProfileLists()
{
    for (int space = 0; space < kSpaceCount; ++space)
        FillSourceProfileChoice(space, false);
    FillLabProfileChoice();
}

// Fetches the file names of the server's L*a*b* profiles without the gray tint files. The result
// is empty without ticket access. The names have no folder, since FileReference puts the macro
// back in front when one is stored.
wxArrayString clPropertyColorManagement::ServerLabProfileNames() const
{
    wxArrayString names;
    if (!m_pTicketAccess)
        return names;
    wxArrayString paths;
    m_pTicketAccess->GetTicketStringArray(kTicketKindSystem, 1, "System/Linearisation/LAB", paths);
    for (const wxString& path : paths) {
        const wxString name = FileName(path);
        if (!IsTintFile(name))
            names.Add(name);
    }
    return names;
}

// Refills the L*a*b* list from the server and selects the profile the page's ticket names. When
// the ticket names none, no item matches the empty name and the list is left without a selection,
// which later reads as client data 0.
void clPropertyColorManagement::FillLabProfileChoice()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::LabChoice);
    if (!choice || !m_pTicketAccess)
        return;
    wxArrayString names = ServerLabProfileNames();
    const wxString current = FileName(
        m_pTicketAccess->GetTicketString(m_nTicketKind, m_nTicketId, "CMM/LabCorrectionProfile", wxString()));
    // A profile that the ticket uses but the server does not list is added, so that the page can
    // still show what is set.
    if (!current.empty() && names.Index(current, true) == wxNOT_FOUND)
        names.Add(current);
    choice->Clear();
    choice->Append(Translate("None"), Data(kLabNone));
    for (size_t i = 0; i < names.GetCount(); ++i)
        choice->Append(names[i], Data(static_cast<intptr_t>(i) + 2));
    // The search goes over the control's items, not over names, so "None" is included and the
    // position can be passed to SetSelection directly.
    for (unsigned int i = 0; i < choice->GetCount(); ++i) {
        if (choice->GetString(i).CmpNoCase(current) == 0) {
            choice->SetSelection(static_cast<int>(i));
            break;
        }
    }
    ShowSelectionToolTip(m_pPage, Id::LabChoice);
}

// Adds the grayscale files that came with a job package to m_aLabProfiles and copies those that
// are missing into the local folder. The list must already hold the server's names, since a name
// found there is skipped. Afterwards the positions in the list are final and a profile can be
// looked up.
void clPropertyColorManagement::ImportPackageGrayscaleFiles()
{
    if (!m_pTicketAccess)
        return;
    wxArrayString entries;
    m_pTicketAccess->GetTicketStringArray(m_nTicketKind, m_nTicketId, "Remote/FilesInPackage", entries);
    if (entries.empty())
        return;
    const wxString incoming = m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/Folders/RemoteIn", "");
    const wxString visual
        = m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/Folders/Linearisation/Visual", "");
    const wxString macro = "$(REMOTE_IN)";
    for (const wxString& entry : entries) {
        const size_t slash = entry.find_last_of('/');
        const wxString name = slash == wxString::npos ? entry : entry.substr(slash + 1);
        if (!name.EndsWith(".3cc"))
            continue;
        // The comparison ignores case, so a name that differs from a listed one only in case is
        // not added a second time.
        if (m_aLabProfiles.Index(name, true) != wxNOT_FOUND)
            continue;
        // The package comes from another server: its names become file names here only when they are plain,
        // and its files are taken only from our incoming folder.
        if (!IsPlainFileName(name) || !entry.StartsWith(macro) || !IsSafeTicketPath(incoming)
            || !IsSafeTicketPath(visual)) {
            if (m_pLogger)
                m_pLogger->LogError("Grayscale file of a job package refused: " + entry);
            continue;
        }
        // The macro is replaced by the real incoming folder: "$(REMOTE_IN)/job/soft.3cc" becomes
        // that folder followed by "/job/soft.3cc". The whole path is then checked again, because
        // the part after the macro may contain steps that lead out of the folder.
        const wxString source = incoming + entry.substr(macro.length());
        if (!IsSafeTicketPath(source) || !IsPathInside(source, incoming)) {
            if (m_pLogger)
                m_pLogger->LogError("Grayscale file of a job package refused: " + entry);
            continue;
        }
        m_aLabProfiles.Add(name);
        const wxString target = visual + wxFileName::GetPathSeparator() + name;
        // An existing file of that name is kept and not replaced by the package's copy; the name
        // is still offered in the list.
        if (wxFileExists(target))
            continue;
        // The last argument forbids overwriting, so a file that appears between the test above and
        // the copy is not replaced either. A failed copy is logged and the loop goes on with the
        // next entry.
        if (!wxCopyFile(source, target, false) && m_pLogger)
            m_pLogger->LogError("Grayscale file of a job package not copied: " + source);
    }
}

// ---- load and save

void clPropertyColorManagement::ReadSourceValues(int kind, int id)
{
    for (int space = 0; space < kSpaceCount; ++space)
        m_sProfile[space] = m_pTicketAccess->GetTicketString(kind, id, kSpaces[space].profile, wxString());
    // The flags must be known before the intents are read, as they decide whether a stored 1 or 3
    // means the compensated form. They stay in a member because the simulation intent is decoded
    // with them later, by LoadFromTicket or ApplyPreset.
    m_nBlackPointFlags = m_pTicketAccess->GetTicketInt(kind, id, "CMM/BlackPointCompensation", -1);
    for (int space = 0; space < kSpaceCount; ++space) {
        m_nIntent[space] = IntentFromTicket(
            m_pTicketAccess->GetTicketInt(kind, id, kSpaces[space].intent, 3), m_nBlackPointFlags, kSpaces[space].bit);
    }
}

// Turns two ticket values into one position of the black ink list: 0 and 100 give "Never", 1 and
// 99 "Text Only", 1 and 0 "Text and Images". Any other pair matches no item and leaves m_nBlackInk
// as it was. SaveToTicket and WritePreset hold the same pairs and must change together with this.
void clPropertyColorManagement::ReadBlackInk(int kind, int id)
{
    const int solid = m_pTicketAccess->GetTicketInt(kind, id, "CMM/SolidBlack", -1);
    const int limit = m_pTicketAccess->GetTicketInt(kind, id, "CMM/SolidBlackLimit", -1);
    if (solid == 0 && limit == 100)
        m_nBlackInk = 0;
    else if (solid == 1 && limit == 99)
        m_nBlackInk = 1;
    else if (solid == 1 && limit == 0)
        m_nBlackInk = 2;
}

// Fills the members from the page's ticket and refreshes the server lists on the way; apart from
// those lists it leaves the controls to MembersToControls. Returns -1 without ticket access, 0
// otherwise. The order matters: profiles before the simulation list, flags before the simulation
// intent, and the complete L*a*b* names before the search for the current one.
int clPropertyColorManagement::LoadFromTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    LoadPresetList();

    m_nPresetId = access.GetTicketInt(kind, id, "CMM/PresetID", -1);
    m_bActive = access.GetTicketBool(kind, id, "CMM/Active", true);
    // A ticket without a preset takes the first one here, which matters for the lock state read
    // next. FillPresetChoice reads the ticket again and shows the placeholder in that case.
    if (m_nPresetId < 0 && !m_aPresets.empty())
        m_nPresetId = m_aPresets[0].id;
    if (m_nPresetId >= 0)
        m_bPresetLocked = access.GetTicketBool(kTicketKindColourManagementPreset, m_nPresetId, "Preset/Locked", false);

    RefreshProfileLists();
    ReadSourceValues(kind, id);
    m_bUseEmbeddedSource = access.GetTicketBool(kind, id, "CMM/UseEmbeddedProfileSource", false);
    m_bUseFullGamut = access.GetTicketBool(kind, id, "CMM/UseFullGamut", false);

    FillSimulationProfileChoice(false);
    m_sSimulationProfile = access.GetTicketString(kind, id, "CMM/DestinationProfile", wxString());
    // Uses the flags that ReadSourceValues has just read from the same ticket; decoding this
    // earlier would apply the flags of whatever was loaded before.
    m_nSimulationIntent = IntentFromTicket(
        access.GetTicketInt(kind, id, "CMM/DestinationRenderintent", 3), m_nBlackPointFlags, kDestinationBit);
    m_bUseEmbeddedDestination = access.GetTicketBool(kind, id, "CMM/UseEmbeddedProfileDestination", false);

    ReadBlackInk(kind, id);
    // A job ticket keeps this choice in two booleans, and orange wins if both are set. The result
    // is the list position: 2 for orange, 1 for grayscale, 0 for colored.
    if (access.GetTicketBool(kind, id, "Workflow/RGBAsOrange", false))
        m_nRgbObjects = 2;
    else
        m_nRgbObjects = access.GetTicketBool(kind, id, "Workflow/RGBAsGray", false) ? 1 : 0;
    // Only a stored 0 means CMYK, list position 1. Any other value, including the -1 given as
    // default, shows RGB at position 0.
    m_nWorkingSpace = access.GetTicketInt(kind, id, "Workflow/ForceRGB", -1) == 0 ? 1 : 0;
    m_bUseGrayVariation = access.GetTicketBool(kind, id, "CMM/UseGrayVariation", false);

    const wxString current = FileName(access.GetTicketString(kind, id, "CMM/LabCorrectionProfile", wxString()));
    m_nLabChoice = kLabNone;
    m_aLabProfiles = ServerLabProfileNames();
    if (!current.empty() && m_aLabProfiles.Index(current, true) == wxNOT_FOUND)
        m_aLabProfiles.Add(current);
    ImportPackageGrayscaleFiles();
    // Runs from the end so that the last of several names differing only in case is taken.
    // Position i becomes choice i + 2: a match at 1 gives 3, which LabFileReference turns back
    // into 1.
    for (size_t i = m_aLabProfiles.GetCount(); i-- > 0;) {
        if (m_aLabProfiles[i].CmpNoCase(current) == 0) {
            m_nLabChoice = static_cast<int>(i) + 2;
            break;
        }
    }
    // A gray variation keeps its tint file under the same ticket key as an L*a*b* profile. The
    // profile list must then show "None", or the tint would look like a chosen profile.
    if (m_bUseGrayVariation)
        m_nLabChoice = kLabNone;

    // The slider runs opposite to the stored number: a stored 1 puts it at 3, and a stored 2 in
    // the middle. SaveToTicket subtracts from 4 again when it writes the page's ticket.
    m_nGrayTint = 4 - access.GetTicketInt(kind, id, "CMM/GrayVariation", 2);
    // Lets the next MembersToControls refill the preset list from the ticket. Callers that want to
    // keep the preset shown have to set the flag after this function, not before it.
    m_bKeepPresetChoice = false;
    return 0;
}

// Turns a choice of the L*a*b* list into the text for the ticket. Choices 0 and 1 give negative
// indexes and so an empty text, which clears the profile; a number past the end of the list does
// the same.
wxString clPropertyColorManagement::LabFileReference(int choice) const
{
    const int index = choice - 2;
    if (index < 0 || static_cast<size_t>(index) >= m_aLabProfiles.GetCount())
        return wxString();
    return FileReference(m_aLabProfiles[static_cast<size_t>(index)]);
}

// Shows the members in the controls, the preset list included unless m_bKeepPresetChoice is set.
// The changed-preset warning is cleared on the way, so a caller that wants it shown must turn it
// on afterwards. The enabled states are not touched here; UpdateControlStates has to follow.
void clPropertyColorManagement::MembersToControls()
{
    ScopedBusy busy(m_bBusy);
    // FillPresetChoice takes the preset id from the ticket. After a preset was applied but not
    // saved, that would bring back the old one, so the callers that apply presets set the flag to
    // prevent it.
    if (!m_bKeepPresetChoice)
        FillPresetChoice(false);
    ShowPresetChangedWarning(false, false);

    for (int space = 0; space < kSpaceCount; ++space) {
        // An empty source page has no controls to set, so the positions are worked out and
        // remembered. An intent code outside the table is remembered as -1, meaning no selection,
        // the same value a real list would be given.
        if (IsSourcePageWaiting(space)) {
            WaitingSourceRows& rows = m_waitingRows[space];
            rows.profile
                = ProfileItemFor(space, m_sProfile[space].empty() ? Translate("None") : FileName(m_sProfile[space]));
            rows.intent = IntentItem(m_nIntent[space]);
            continue;
        }
        wxWindow* sub = SourcePage(space);
        if (!sub)
            continue;
        SelectString(
            sub, Id::ProfileChoice, m_sProfile[space].empty() ? Translate("None") : FileName(m_sProfile[space]));
        // "None" is selected by position as well, since an empty path means the first item
        // whatever its text is.
        if (m_sProfile[space].empty())
            SetSelection(sub, Id::ProfileChoice, 0);
        ShowSelectionToolTip(sub, Id::ProfileChoice);
        SetSelection(sub, Id::IntentChoice, FindClientData(sub, Id::IntentChoice, Data(m_nIntent[space]), -1));
        ShowSelectionToolTip(sub, Id::IntentChoice);
    }

    SetCheck(m_pPage, Id::EmbeddedSourceCheck, m_bUseEmbeddedSource);
    SetCheck(m_pPage, Id::DynamicIntentCheck, m_bUseFullGamut);
    SelectString(m_pPage, Id::SimulationChoice, FileName(m_sSimulationProfile));
    if (m_sSimulationProfile.empty())
        SetSelection(m_pPage, Id::SimulationChoice, 0);
    ShowSelectionToolTip(m_pPage, Id::SimulationChoice);
    SetSelection(m_pPage, Id::SimulationIntentChoice,
        FindClientData(m_pPage, Id::SimulationIntentChoice, Data(m_nSimulationIntent), -1));
    SetCheck(m_pPage, Id::EmbeddedDestinationCheck, m_bUseEmbeddedDestination);
    ShowSelectionToolTip(m_pPage, Id::SimulationIntentChoice);

    SetSelection(m_pPage, Id::BlackInkChoice, m_nBlackInk);
    SetSelection(m_pPage, Id::RgbObjectsChoice, m_nRgbObjects);
    SetSelection(m_pPage, Id::WorkingSpaceChoice, m_nWorkingSpace);

    // Built from m_aLabProfiles and not fetched from the server again, because that list may hold
    // the ticket's own profile and files from a job package. The client data follows the position
    // in it, which is what m_nLabChoice refers to.
    if (auto* choice = FindControl<wxChoice>(m_pPage, Id::LabChoice)) {
        choice->Clear();
        choice->Append(Translate("None"), Data(kLabNone));
        for (size_t i = 0; i < m_aLabProfiles.GetCount(); ++i)
            choice->Append(m_aLabProfiles[i], Data(static_cast<intptr_t>(i) + 2));
        SelectClientData(m_pPage, Id::LabChoice, Data(m_nLabChoice));
    }
    SetCheck(m_pPage, Id::GrayCheck, m_bUseGrayVariation);
    SetSliderValue(m_pPage, Id::TintSlider, m_nGrayTint);
    ShowDescription();
}

// Rebuilds the value texts of the description from the members, not from the controls, so a change
// in a control appears once it has reached the members. The texts are stored unbroken, and
// WrapDescription puts them into the labels, now and after a change of the page's size.
void clPropertyColorManagement::ShowDescription()
{
    const wxString yes = Translate("Yes");
    const wxString no = Translate("No");
    m_descriptionTexts = { { Id::CmykProfileValue, FileName(m_sProfile[kSpaceCMYK]) },
        { Id::RgbProfileValue, FileName(m_sProfile[kSpaceRGB]) },
        { Id::GrayProfileValue, FileName(m_sProfile[kSpaceGray]) },
        { Id::CmykIntentValue, IntentName(m_nIntent[kSpaceCMYK]) },
        { Id::RgbIntentValue, IntentName(m_nIntent[kSpaceRGB]) },
        { Id::GrayIntentValue, IntentName(m_nIntent[kSpaceGray]) },
        { Id::EmbeddedValue, m_bUseEmbeddedSource ? yes : no },
        { Id::WorkingSpaceValue, m_nWorkingSpace == 0 ? Translate("RGB") : Translate("CMYK") },
        { Id::LastDescription, m_bUseGrayVariation ? yes : no } };
    // A page without the description (the job view's) has nothing here to lay out again.
    if (!m_pPage || !m_pPage->FindWindow(Id::DescriptionTitle))
        return;
    WrapDescription();
    m_pPage->Layout();
}

namespace {

// Breaks a text into lines no wider than `width` after spaces and hyphens, so that German compounds
// ("Graustufen-Umrechnungsmethode:") break too; a single part wider than the line keeps a line of its own.
wxString WrapAtBreaks(const wxString& text, int width, const wxWindow& measurer, const wxFont& font)
{
    const auto textWidth = [&measurer, &font](const wxString& part) {
        int x = 0;
        int y = 0;
        measurer.GetTextExtent(part, &x, &y, nullptr, nullptr, &font);
        return x;
    };
    // Most texts fit whole: one measurement instead of one per part.
    if (textWidth(text) <= width)
        return text;
    wxString wrapped, line, part;
    // Puts the collected part on the current line, or starts a new line with it when it would not
    // fit. An empty line takes the part without measuring; otherwise a part that is too wide would
    // first produce an empty line.
    const auto flush = [&] {
        if (line.empty() || textWidth(line + part) <= width) {
            line += part;
        } else {
            // The blank at which the line breaks would be left at its end, so it is removed. A
            // hyphen stays, as it belongs to the word.
            line.Trim();
            wrapped << line << '\n';
            line = part;
        }
        part.clear();
    };
    for (const wxUniChar c : text) {
        part += c;
        if (c == ' ' || c == '-')
            flush();
    }
    // The text after the last blank or hyphen has not been placed yet. In "CMYK source profile:"
    // the loop places "CMYK " and "source ", and this call places "profile:".
    flush();
    return wrapped + line;
}

} // namespace

// Sets the label to the text broken for the width (-1: unbroken); true when the label changed. The page's size
// events ask again for the width already served: a label that shows the text wrapped for that width, with the page's
// font as it was then, is left alone, which spares the measuring of every part. The page's font stands for its
// labels' (the owners set the font on the page and everything in it); a label's own font would be asked of the
// toolkit each time.
bool clPropertyColorManagement::WrapLabel(wxStaticText& label, const wxString& text, int width, const wxFont& font)
{
    WrappedLabel& last = m_wrapped[label.GetId()];
    const wxString before = label.GetLabel();
    // The label's present text is part of the test because other code may have set it since, as
    // AttachPage does with the captions. Without that comparison a replaced text would remain
    // unbroken.
    if (last.width == width && last.text == text && last.shown == before && last.font == font)
        return false;
    // The font is asked for when a label really has to be wrapped, so a pass in which no label
    // changes does without it. WrapDescription resets it at the start of each pass, which keeps an
    // old font from being used.
    if (width >= 0 && !m_measureFont.IsOk())
        m_measureFont = label.GetFont();
    const wxString wrapped = width < 0 ? text : WrapAtBreaks(text, width, label, m_measureFont);
    if (wrapped != before)
        label.SetLabel(wrapped);
    // Remembered even when the label did not change, so that the next call with the same width,
    // text and font can return early.
    last = { text, wrapped, font, width };
    return wrapped != before;
}

// Long captions and values (German compounds, "Absolute colorimetric with black point compensation", long profile
// names) break onto further lines rather than run past the page's edge, in the job view's pane as in the wizard's
// narrower page: the captions take at most about half the width, the values the rest.
void clPropertyColorManagement::WrapDescription()
{
    if (!m_pPage)
        return;
    const int pageWidth = m_pPage->GetClientSize().x;
    if (pageWidth <= 0)
        return;
    const wxFont font = m_pPage->GetFont();
    // The labels of the description are alike, with the font the owner gave the page or none of their own: the
    // first label measured gives the font for all. A label without a font of its own would ask the toolkit's style
    // for it at every measurement.
    m_measureFont = wxNullFont;
    bool changed = false;
    int captionLeft = -1;
    int captionWidth = 0;
    // A column narrower than this shows nothing readable: the page has not been given its width yet (it is a few
    // pixels wide before its first layout), and texts broken for it would be set back at once.
    constexpr int kNarrowestColumn = 40;
    // Captions get 45 percent of the page: 180 of 400 pixels. The result passes the limit of 40
    // from a page width of 92 pixels on; below that, the captions stay unbroken.
    const int captionColumn = pageWidth * 45 / 100;
    for (const auto& [id, text] : m_captionTexts) {
        auto* label = FindControl<wxStaticText>(m_pPage, id);
        if (!label)
            continue;
        // WrapLabel stands before the operator on purpose. Written the other way round, the
        // short-circuit would skip the remaining labels as soon as one had changed.
        changed = WrapLabel(*label, text, captionColumn > kNarrowestColumn ? captionColumn : -1, font) || changed;
        // The widest caption after wrapping decides where the values begin, so all captions have
        // to be done before the first value. At a page width of 400, with captions starting at 10
        // and 150 wide, 400 - 10 - 150 - 20 leaves 220 pixels for the values.
        captionWidth = std::max(captionWidth, label->GetBestSize().x);
        if (captionLeft < 0)
            captionLeft = label->GetPosition().x;
    }
    // The values start after the caption column and the grid's gap; a margin stays free at the right.
    const int available = pageWidth - std::max(captionLeft, 0) - captionWidth - 10 - 10;
    for (const auto& [id, text] : m_descriptionTexts) {
        auto* label = FindControl<wxStaticText>(m_pPage, id);
        if (!label)
            continue;
        changed = WrapLabel(*label, text, available > kNarrowestColumn ? available : -1, font) || changed;
    }
    // A value that now takes two lines makes the page taller: its parent lays it out again (once; the same width
    // wraps the same way).
    wxWindow* parent = m_pPage->GetParent();
    // The parent's layout is put off because this can run inside the page's own size event, where
    // laying out at once would nest. The call is queued on the parent itself and so goes away with
    // it if the parent is destroyed first.
    if (changed && parent) {
        m_pPage->InvalidateBestSize();
        parent->CallAfter([parent] { parent->Layout(); });
    }
}

// Reads the controls back into the members. Lists without a selection fall to a default instead of
// keeping the old member value. Source pages that are still empty are read from m_waitingRows, so
// a space the user never opened keeps its settings.
void clPropertyColorManagement::ControlsToMembers()
{
    m_nPresetId = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(0)));
    if (m_nPresetId == kPlaceholder)
        m_nPresetId = -1;
    m_bUseFullGamut = GetCheck(m_pPage, Id::DynamicIntentCheck, false);
    for (int space = 0; space < kSpaceCount; ++space) {
        wxWindow* sub = SourcePage(space);
        const bool waiting = IsSourcePageWaiting(space);
        const int selected = waiting ? m_waitingRows[space].profile : GetSelection(sub, Id::ProfileChoice, -1);
        m_sProfile[space].clear();
        // Position 0 is "None" and -1 no selection; both leave the path empty. Otherwise position
        // 3 stands for the third path, index 2. The upper limit guards against a position that
        // goes beyond the list now held.
        if (selected > 0 && static_cast<size_t>(selected) <= m_aProfiles[space].GetCount())
            m_sProfile[space] = m_aProfiles[space][static_cast<size_t>(selected) - 1];
        if (!waiting) {
            m_nIntent[space] = DataValue(GetSelectedClientData(sub, Id::IntentChoice, Data(0)));
            continue;
        }
        // An unset position gives code 0, the same as the default used for a real list without a
        // selection, so both kinds of page yield the same value.
        m_nIntent[space] = IntentCode(m_waitingRows[space].intent);
    }
    m_bUseEmbeddedSource = GetCheck(m_pPage, Id::EmbeddedSourceCheck, false);
    m_sSimulationProfile.clear();
    int selected = GetSelection(m_pPage, Id::SimulationChoice, -1);
    // The simulation list joins all spaces, so the position is reduced by each list's length until
    // it falls into one. With 3 CMYK and 2 RGB profiles, position 5 is beyond the first list,
    // becomes 2 and picks the second RGB path. "None" and no selection end the loop at once.
    for (const wxArrayString& list : m_aProfiles) {
        if (selected <= 0)
            break;
        if (static_cast<size_t>(selected) <= list.GetCount()) {
            m_sSimulationProfile = list[static_cast<size_t>(selected) - 1];
            break;
        }
        selected -= static_cast<int>(list.GetCount());
    }
    m_nSimulationIntent = DataValue(GetSelectedClientData(m_pPage, Id::SimulationIntentChoice, Data(0)));
    m_bUseEmbeddedDestination = GetCheck(m_pPage, Id::EmbeddedDestinationCheck, false);
    // A list without a selection reports -1, which is no valid choice for these settings and is
    // taken as the first item.
    m_nBlackInk = std::max(0, GetSelection(m_pPage, Id::BlackInkChoice, 0));
    m_nRgbObjects = std::max(0, GetSelection(m_pPage, Id::RgbObjectsChoice, 0));
    m_nWorkingSpace = std::max(0, GetSelection(m_pPage, Id::WorkingSpaceChoice, 0));
    m_nLabChoice = DataValue(GetSelectedClientData(m_pPage, Id::LabChoice, Data(0)));
    m_bUseGrayVariation = GetCheck(m_pPage, Id::GrayCheck, false);
    m_nGrayTint = GetSliderValue(m_pPage, Id::TintSlider, 0);
}

// Adds the simulation profile's bit to the flags and writes both values. The flags passed in must
// already hold the bits of the source spaces, because the whole value is replaced in the ticket;
// with an empty start their compensation would be lost.
void clPropertyColorManagement::WriteDestinationIntent(int kind, int id, int& flags)
{
    const int intent = IntentToTicket(m_nSimulationIntent, kDestinationBit, flags);
    m_pTicketAccess->SetTicketInt(kind, id, "CMM/BlackPointCompensation", flags, -1, 1);
    m_pTicketAccess->SetTicketInt(kind, id, "CMM/DestinationRenderintent", intent, -1, 1);
}

// Writes the modified groups of settings to the page's ticket, from the members, so
// ControlsToMembers must have run if the user changed controls. Along the way it notes how far a
// job has to be processed again: reset outweighs preview. Returns -1 without ticket access, 0
// otherwise.
int clPropertyColorManagement::SaveToTicket()
{
    if (!m_pTicketAccess)
        return -1;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = m_nTicketKind;
    const int id = m_nTicketId;
    bool reset = false;
    bool preview = false;

    // The preset's name is copied to the workflow name together with its id, so the two stay in
    // step in the ticket.
    if (IsModified(Id::PresetChoice)) {
        access.SetTicketInt(kind, id, "CMM/PresetID", m_nPresetId, -1, 1);
        access.SetTicketBool(kind, id, "CMM/Active", m_bActive, -1, 1);
        access.SetTicketString(kind, id, "Workflow/Name",
            access.GetTicketString(kTicketKindColourManagementPreset, m_nPresetId, "CMM/PresetName", wxString()), -1,
            0);
        reset = true;
    }
    // The controls of all source pages carry the same id, so the mark does not tell which space
    // was changed. All of them are written; the unchanged ones receive the value they had.
    if (IsModified(Id::ProfileChoice)) {
        for (int space = 0; space < kSpaceCount; ++space)
            access.SetTicketString(kind, id, kSpaces[space].profile, m_sProfile[space], -1, 1);
        preview = true;
    }
    const bool intentsChanged = IsModified(Id::IntentChoice) || IsModified(Id::SimulationIntentChoice);
    // Starts at 0 and is rebuilt from all intents, which is why source and simulation intents are
    // written together when either changed. With CMYK at 6, RGB at 5 and the simulation at 6, the
    // flags become 1 + 2 + 16 = 19 and the stored intents 3, 1 and 3.
    int flags = 0;
    if (intentsChanged) {
        int intents[kSpaceCount];
        for (int space = 0; space < kSpaceCount; ++space)
            intents[space] = IntentToTicket(m_nIntent[space], kSpaces[space].bit, flags);
        access.SetTicketInt(kind, id, "CMM/BlackPointCompensation", flags, -1, 1);
        for (int space = 0; space < kSpaceCount; ++space)
            access.SetTicketInt(kind, id, kSpaces[space].intent, intents[space], -1, 1);
        preview = true;
    }
    if (IsModified(Id::EmbeddedSourceCheck)) {
        access.SetTicketBool(kind, id, "CMM/UseEmbeddedProfileSource", m_bUseEmbeddedSource, -1, 1);
        preview = true;
    }
    if (IsModified(Id::SimulationChoice)) {
        access.SetTicketString(kind, id, "CMM/DestinationProfile", m_sSimulationProfile, -1, 1);
        reset = true;
    }
    if (intentsChanged) {
        WriteDestinationIntent(kind, id, flags);
        reset = true;
    }
    if (IsModified(Id::EmbeddedDestinationCheck)) {
        access.SetTicketBool(kind, id, "CMM/UseEmbeddedProfileDestination", m_bUseEmbeddedDestination, -1, 1);
        reset = true;
    }
    if (IsModified(Id::DynamicIntentCheck)) {
        access.SetTicketBool(kind, id, "CMM/UseFullGamut", m_bUseFullGamut, -1, 1);
        preview = true;
    }
    if (IsModified(Id::BlackInkChoice)) {
        // One pair per list position, the reverse of ReadBlackInk. The position is limited to 0 to
        // 2 before it is used as an index.
        static const int pairs[3][2] = { { 0, 100 }, { 1, 99 }, { 1, 0 } };
        const int ink = std::min(std::max(m_nBlackInk, 0), 2);
        access.SetTicketInt(kind, id, "CMM/SolidBlack", pairs[ink][0], -1, 1);
        access.SetTicketInt(kind, id, "CMM/SolidBlackLimit", pairs[ink][1], -1, 1);
    }
    if (IsModified(Id::RgbObjectsChoice)) {
        access.SetTicketBool(kind, id, "Workflow/RGBAsGray", m_nRgbObjects == 1, -1, 1);
        access.SetTicketBool(kind, id, "Workflow/RGBAsOrange", m_nRgbObjects == 2, -1, 1);
        preview = true;
    }
    if (IsModified(Id::WorkingSpaceChoice)) {
        access.SetTicketInt(kind, id, "Workflow/ForceRGB", m_nWorkingSpace == 0 ? 1 : 0, -1, 1);
        reset = true;
    }
    if (IsModified(Id::LabChoice)) {
        access.SetTicketInt(kind, id, "CMM/UseLabCorrectionProfile", m_nLabChoice >= 2 ? 1 : 0, -1, 1);
        // Choice 3 writes the second name of m_aLabProfiles behind the macro. Without a profile
        // the reference is empty, so that an old one does not stay in the ticket.
        access.SetTicketString(kind, id, "CMM/LabCorrectionProfile", LabFileReference(m_nLabChoice), -1, 1);
        preview = true;
    }
    if (IsModified(Id::GrayCheck) || IsModified(Id::TintSlider)) {
        access.SetTicketBool(kind, id, "CMM/UseGrayVariation", m_bUseGrayVariation, -1, 1);
        access.SetTicketInt(kind, id, "CMM/UseLabCorrectionProfile", m_bUseGrayVariation ? 1 : 0, -1, 1);
        preview = true;
        if (m_nLabChoice == kLabNone && m_bUseGrayVariation) {
            // Reverses the slider as LoadFromTicket does: slider 1 gives tint 3, the cool black
            // file. The limits keep the index inside kTintFiles whatever the slider reports.
            const int tint = std::min(std::max(4 - m_nGrayTint, 0), kTintCount - 1);
            access.SetTicketInt(kind, id, "CMM/GrayVariation", tint, -1, 1);
            access.SetTicketString(kind, id, "CMM/LabCorrectionProfile", FileReference(kTintFiles[tint]), -1, 1);
        }
    }
    // Tickets of other kinds have no processing state to update, so the rest is for jobs.
    if (kind != kTicketKindJob)
        return 0;
    // The strongest need wins, and one mark is made at most. A change that asks for neither, such
    // as black ink alone, still clears the job's ripped state.
    if (reset)
        access.MarkJobForReset(id);
    else if (preview)
        access.MarkJobForPreview(id);
    else if (GetModifiedCount() > 0)
        access.ClearJobRipped(id);
    return 0;
}

// ---- states and commands

void clPropertyColorManagement::UpdateControlStates()
{
    if (!m_bControlsEnabled)
        return;
    // Outside the preferences a collection job is treated as inactive, and nothing more is updated
    // for it. The whole block of controls is switched only while loading, as the job kind is
    // settled then.
    if (m_cMode != PageMode::Preferences) {
        if (m_bLoading)
            EnableControlBlock(!m_bCollectionJob);
        if (m_bCollectionJob) {
            m_bActive = false;
            return;
        }
    }
    const bool active = m_bActive;
    const int selected = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kPlaceholder)));
    Enable(m_pPage, Id::DynamicIntentCheck, active);
    Enable(m_pPage, Id::AddPresetButton, active);
    Enable(m_pPage, Id::RevealPresetButton, active);
    // Needs a real preset that is not locked. The placeholder item has a negative value and so
    // keeps the button off.
    Enable(m_pPage, Id::RemovePresetButton, active && !m_bPresetLocked && selected >= 0);
    // Sets the whole range of ids to the general state first. The cases below then refine single
    // controls, so they must come after this loop or it would undo them.
    for (int id = Id::SourceTitle; id <= Id::LastDescription; ++id)
        Enable(m_pPage, id, active);
    if (!active)
        return;
    const bool gray = GetCheck(m_pPage, Id::GrayCheck, false);
    if (!gray)
        Enable(m_pPage, Id::LabChoice, true);
    const int lab = DataValue(GetSelectedClientData(m_pPage, Id::LabChoice, Data(0)));
    // Both no selection and "None" count as having no profile, and only then can grayscale be
    // chosen: a profile and a gray tint share one ticket key. With a real profile selected the
    // check box is switched off.
    if (lab == 0 || lab == kLabNone) {
        Enable(m_pPage, Id::GrayCheck, true);
        Enable(m_pPage, Id::TintSlider, true);
    } else {
        Enable(m_pPage, Id::GrayCheck, false);
        Enable(m_pPage, Id::TintSlider, false);
        Enable(m_pPage, Id::LabChoice, true);
    }
    // The slider and its labels follow the check box. This runs after the block above and so
    // decides the slider's final state.
    for (int id : { Id::TintSlider, Id::WarmLabel, Id::NeutralLabel, Id::CoolLabel, Id::WarmBitmap, Id::CoolBitmap })
        Enable(m_pPage, id, gray);
    // With dynamic rendering intent on, the single intents cannot be chosen. BuildSourcePage
    // applies the same rule to a page created later.
    const bool intents = !GetCheck(m_pPage, Id::DynamicIntentCheck, false);
    for (int space = 0; space < kSpaceCount; ++space)
        Enable(SourcePage(space), Id::IntentChoice, intents);
    Enable(m_pPage, Id::SimulationIntentChoice, intents);
}

// Handles the events of the page's controls. It marks the control as modified, then runs a command
// or shows that the settings have left the preset. Ordinary settings are not copied to the members
// here; that is left to ControlsToMembers.
void clPropertyColorManagement::OnCommand(wxCommandEvent& event)
{
    if (m_bBusy)
        return;
    const int id = event.GetId();
    // Marked before the busy guard is taken and before the handlers run, so a chosen preset
    // already counts as modified when OnPresetChosen is called.
    MarkModified(id);
    ScopedBusy busy(m_bBusy);
    switch (id) {
    case Id::PresetChoice:
        OnPresetChosen();
        return;
    case Id::AddPresetButton:
        OnAddOrOverwritePreset();
        return;
    case Id::RemovePresetButton:
        OnRemovePreset();
        return;
    case Id::RevealPresetButton:
        OnRevealPreset();
        return;
    case Id::DynamicIntentCheck:
        // Besides the warning the states need an update, because this check box decides whether
        // the intent lists can be used.
        ShowPresetChangedWarning(true, false);
        UpdateControlStates();
        return;
    case Id::SimulationChoice:
        ShowSelectionToolTip(m_pPage, Id::SimulationChoice);
        ShowPresetChangedWarning(true, false);
        return;
    case Id::SimulationIntentChoice:
        ShowSelectionToolTip(m_pPage, Id::SimulationIntentChoice);
        ShowPresetChangedWarning(true, false);
        UpdateControlStates();
        return;
    case Id::LabChoice:
    case Id::GrayCheck:
        ShowSelectionToolTip(m_pPage, Id::LabChoice);
        ShowPresetChangedWarning(true, false);
        UpdateControlStates();
        return;
    case Id::RevealLabButton:
        OnRevealLabProfile();
        return;
    default:
        ShowPresetChangedWarning(true, false);
        // These ids occur once on each source page, so searching from the whole page could find
        // the wrong one. The user can operate just the visible tab, so its control is the one that
        // sent the event.
        if (id == Id::ProfileChoice || id == Id::IntentChoice) {
            auto* notebook = FindControl<wxNotebook>(m_pPage, Id::SourceNotebook);
            if (notebook && notebook->GetCurrentPage())
                ShowSelectionToolTip(notebook->GetCurrentPage(), id);
        }
        return;
    }
}

void clPropertyColorManagement::OnRevealLabProfile()
{
    if (!m_pTicketAccess)
        return;
    wxString path = m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/Folders/Linearisation/LAB", "")
        + wxFileName::GetPathSeparator();
    // Values above 1 are real profiles, whose name is added to the folder. With "None" or no
    // selection the folder itself is shown.
    if (DataValue(GetSelectedClientData(m_pPage, Id::LabChoice, Data(0))) > 1)
        path += GetStringSelection(m_pPage, Id::LabChoice, wxString());
    RevealPresetPath(path);
}

// ---- reloads

void clPropertyColorManagement::ReloadPresetList()
{
    // Both lists are fetched anew. The L*a*b* selection is taken before its list is refilled, as
    // the refill would replace it with the profile from the ticket.
    LoadPresetList();
    FillPresetChoice(false);
    void* lab = GetSelectedClientData(m_pPage, Id::LabChoice, Data(0));
    FillLabProfileChoice();
    SelectClientData(m_pPage, Id::LabChoice, lab);
}

// Fetches one space's profiles again and keeps the chosen profile where it still exists. It works
// for built and empty pages alike; one that has gone from the server ends as "None" on an empty
// page.
void clPropertyColorManagement::ReloadSourceProfiles(int space)
{
    if (space < 0 || space >= kSpaceCount)
        return;
    ScopedBusy busy(m_bBusy);
    wxWindow* sub = SourcePage(space);
    const bool waiting = IsSourcePageWaiting(space);
    // The position is turned into a path before the list is cleared. In the new list the same
    // position may belong to another profile, so the name is what has to be carried over.
    const int selected = waiting ? m_waitingRows[space].profile : GetSelection(sub, Id::ProfileChoice, -1);
    wxString path;
    if (selected > 0 && static_cast<size_t>(selected) <= m_aProfiles[space].GetCount())
        path = m_aProfiles[space][static_cast<size_t>(selected) - 1];
    m_aProfiles[space].Clear();
    FillSourceProfileChoice(space, true);
    if (waiting) {
        // The refill has reset the remembered position to -1, so it is looked up again by name. An
        // empty path finds no match and gives 0, which is "None".
        m_waitingRows[space].profile = ProfileItemFor(space, FileName(path));
        return;
    }
    SelectString(sub, Id::ProfileChoice, FileName(path));
    if (path.empty())
        SetSelection(sub, Id::ProfileChoice, 0);
    ShowSelectionToolTip(sub, Id::ProfileChoice);
}

// Rebuilds the simulation list from the paths held in m_aProfiles and selects the former text
// again. It fetches nothing itself, so ReloadSourceProfiles has to run first for new profiles to
// show up.
void clPropertyColorManagement::ReloadSimulationProfiles()
{
    ScopedBusy busy(m_bBusy);
    const wxString text = GetStringSelection(m_pPage, Id::SimulationChoice, wxString());
    FillSimulationProfileChoice(true);
    if (text.empty())
        SetSelection(m_pPage, Id::SimulationChoice, 0);
    else
        SelectString(m_pPage, Id::SimulationChoice, text);
}

// Treats the first preset in the list as the default and applies it. The settings are marked as
// modified but not saved, so the ticket changes with the next SaveToTicket.
void clPropertyColorManagement::RestoreDefaults()
{
    int id = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(0)));
    if (!m_aPresets.empty()) {
        id = m_aPresets[0].id;
        SelectClientData(m_pPage, Id::PresetChoice, Data(id));
        m_nPresetId = id;
        MarkModified(Id::PresetChoice);
    }
    ApplyPreset(id);
    // Keeps MembersToControls from refilling the preset list, which would select the id still
    // stored in the ticket instead of the one just applied.
    m_bKeepPresetChoice = true;
    MembersToControls();
    UpdateControlStates();
}

// Applies the preset that belongs to a product type: 100 "Photo", 101 "Proofing", 102
// "Production". Other types, or a preset that is not in the list, leave the page as it is.
void clPropertyColorManagement::SelectProductTypePreset(int productType)
{
    const char* name = nullptr;
    switch (productType) {
    case 100:
        name = "Photo";
        break;
    case 101:
        name = "Proofing";
        break;
    case 102:
        name = "Production";
        break;
    default:
        return;
    }
    // The list holds translated names, see LoadPresetList, so the name searched for must be
    // translated the same way.
    const wxString text = Translate(name);
    const int index = m_aPresets.IndexOfName(text);
    if (index < 0 || m_aPresets[static_cast<size_t>(index)].id < 0)
        return;
    m_nPresetId = m_aPresets[static_cast<size_t>(index)].id;
    ApplyPreset(m_nPresetId);
    // The choice shows the applied preset, and the choice counts as changed so that a save writes it.
    SelectClientData(m_pPage, Id::PresetChoice, Data(m_nPresetId));
    ShowSelectionToolTip(m_pPage, Id::PresetChoice);
    MarkModified(Id::PresetChoice);
    m_bKeepPresetChoice = true;
    MembersToControls();
    UpdateControlStates();
}

// ---- presets

void clPropertyColorManagement::LoadPresetList()
{
    // Emptied before the check for ticket access, so without access the list is empty and does not
    // show presets from an earlier load.
    m_aPresets.DeleteEntries();
    if (!m_pTicketAccess)
        return;
    wxArrayInt ids;
    m_pTicketAccess->GetTicketIds(kTicketKindColourManagementPreset, ids);
    for (const int id : ids) {
        wxString name
            = m_pTicketAccess->GetTicketString(kTicketKindColourManagementPreset, id, "CMM/PresetName", wxString());
        if (!name.empty())
            name = Translate(name);
        m_aPresets.Add(id, name);
    }
}

// Refills the preset list and selects the preset named in the page's ticket; with keep it does
// nothing. It also overwrites m_nPresetId, so a preset that was applied but not yet saved is
// forgotten here.
void clPropertyColorManagement::FillPresetChoice(bool keep)
{
    if (keep)
        return;
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    if (!choice)
        return;
    choice->Clear();
    m_nPresetId = m_pTicketAccess ? m_pTicketAccess->GetTicketInt(m_nTicketKind, m_nTicketId, "CMM/PresetID", -1) : -1;
    // The first item is the placeholder, with a text that tells an empty list from a mere lack of
    // choice. Preset i of m_aPresets therefore stands at item i + 1.
    choice->Append(
        m_aPresets.empty() ? Translate("No presets available") : Translate("No preset selected"), Data(kPlaceholder));
    bool found = false;
    for (const IdNamePair& preset : m_aPresets) {
        choice->Append(preset.name, Data(preset.id));
        found = found || preset.id == m_nPresetId;
    }
    // A ticket may name a preset that has since been deleted. It is shown like no preset at all,
    // since there is no item to select for it.
    if (m_nPresetId == -1 || !found)
        m_nPresetId = kPlaceholder;
    SelectClientData(m_pPage, Id::PresetChoice, Data(m_nPresetId));
    ShowSelectionToolTip(m_pPage, Id::PresetChoice);
}

// Reads a preset into the members and marks each group of settings as modified, so the next
// SaveToTicket writes them all to the page's ticket. Neither the controls nor m_nPresetId are
// changed, and the preset list is not marked: the callers see to that and then call
// MembersToControls.
void clPropertyColorManagement::ApplyPreset(int presetId)
{
    if (!m_pTicketAccess)
        return;
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = kTicketKindColourManagementPreset;
    m_bPresetLocked = access.GetTicketBool(kind, presetId, "Preset/Locked", false);
    m_bActive = access.GetTicketBool(kind, presetId, "CMM/Active", true);

    ReadSourceValues(kind, presetId);
    MarkModified(Id::ProfileChoice);
    MarkModified(Id::IntentChoice);
    m_bUseEmbeddedSource = access.GetTicketBool(kind, presetId, "CMM/UseEmbeddedProfileSource", false);
    MarkModified(Id::EmbeddedSourceCheck);

    m_sSimulationProfile = access.GetTicketString(kind, presetId, "CMM/DestinationProfile", wxString());
    m_nSimulationIntent = IntentFromTicket(
        access.GetTicketInt(kind, presetId, "CMM/DestinationRenderintent", 3), m_nBlackPointFlags, kDestinationBit);
    MarkModified(Id::SimulationChoice);
    MarkModified(Id::SimulationIntentChoice);
    m_bUseEmbeddedDestination = access.GetTicketBool(kind, presetId, "CMM/UseEmbeddedProfileDestination", false);
    MarkModified(Id::EmbeddedDestinationCheck);
    m_bUseFullGamut = access.GetTicketBool(kind, presetId, "CMM/UseFullGamut", false);
    MarkModified(Id::DynamicIntentCheck);

    ReadBlackInk(kind, presetId);
    MarkModified(Id::BlackInkChoice);
    // A preset stores this choice as one number from 0 to 2 under the same key that a job uses as
    // a boolean beside a second key for orange. Values outside the range become 0, so that the
    // list has an item for them.
    m_nRgbObjects = access.GetTicketInt(kind, presetId, "Workflow/RGBAsGray", 0);
    if (m_nRgbObjects < 0 || m_nRgbObjects > 2)
        m_nRgbObjects = 0;
    MarkModified(Id::RgbObjectsChoice);
    m_nWorkingSpace = access.GetTicketInt(kind, presetId, "Workflow/ForceRGB", -1) == 0 ? 1 : 0;
    MarkModified(Id::WorkingSpaceChoice);

    const wxString current = FileName(access.GetTicketString(kind, presetId, "CMM/LabCorrectionProfile", wxString()));
    m_nLabChoice = kLabNone;
    MarkModified(Id::LabChoice);
    m_bUseGrayVariation = access.GetTicketBool(kind, presetId, "CMM/UseGrayVariation", false);
    m_aLabProfiles = ServerLabProfileNames();
    ImportPackageGrayscaleFiles();
    // The search comes after the import, since a file from the job package may be the one the
    // preset names. If neither the server nor the package has it, the choice stays at "None".
    for (size_t i = m_aLabProfiles.GetCount(); i-- > 0;) {
        if (m_aLabProfiles[i].CmpNoCase(current) == 0) {
            m_nLabChoice = static_cast<int>(i) + 2;
            break;
        }
    }
    if (m_bUseGrayVariation)
        m_nLabChoice = kLabNone;
    m_nGrayTint = access.GetTicketInt(kind, presetId, "CMM/GrayVariation", 2);
    MarkModified(Id::GrayCheck);
    MarkModified(Id::TintSlider);
}

// Stores the page's current settings in a preset ticket. In contrast to SaveToTicket it ignores
// the modified marks and writes all groups, because a new preset has no earlier values to keep.
void clPropertyColorManagement::WritePreset(int presetId)
{
    if (!m_pTicketAccess)
        return;
    // A preset has to contain what the user sees, and changes in the controls have not reached the
    // members yet.
    ControlsToMembers();
    ComGUIManager& access = *m_pTicketAccess;
    const int kind = kTicketKindColourManagementPreset;
    access.SetTicketBool(kind, presetId, "CMM/Active", m_bActive, -1, 1);
    for (int space = 0; space < kSpaceCount; ++space)
        access.SetTicketString(kind, presetId, kSpaces[space].profile, m_sProfile[space], -1, 1);
    // Collects the bits of the four source spaces; WriteDestinationIntent further down adds the
    // simulation bit and writes the value again. The same variable must reach it, or the source
    // bits would be lost.
    int flags = 0;
    int intents[kSpaceCount];
    for (int space = 0; space < kSpaceCount; ++space)
        intents[space] = IntentToTicket(m_nIntent[space], kSpaces[space].bit, flags);
    access.SetTicketInt(kind, presetId, "CMM/BlackPointCompensation", flags, -1, 1);
    for (int space = 0; space < kSpaceCount; ++space)
        access.SetTicketInt(kind, presetId, kSpaces[space].intent, intents[space], -1, 1);
    access.SetTicketBool(kind, presetId, "CMM/UseEmbeddedProfileSource", m_bUseEmbeddedSource, -1, 1);
    access.SetTicketBool(kind, presetId, "CMM/UseFullGamut", m_bUseFullGamut, -1, 1);
    access.SetTicketString(kind, presetId, "CMM/DestinationProfile", m_sSimulationProfile, -1, 1);
    WriteDestinationIntent(kind, presetId, flags);
    access.SetTicketBool(kind, presetId, "CMM/UseEmbeddedProfileDestination", m_bUseEmbeddedDestination, -1, 1);
    static const int pairs[3][2] = { { 0, 100 }, { 1, 99 }, { 1, 0 } };
    if (m_nBlackInk >= 0 && m_nBlackInk <= 2) {
        access.SetTicketInt(kind, presetId, "CMM/SolidBlack", pairs[m_nBlackInk][0], -1, 1);
        access.SetTicketInt(kind, presetId, "CMM/SolidBlackLimit", pairs[m_nBlackInk][1], -1, 1);
    }
    // Written as the number 0 to 2, the form in which ApplyPreset reads it. A job ticket uses two
    // booleans for this instead.
    access.SetTicketInt(kind, presetId, "Workflow/RGBAsGray", m_nRgbObjects, -1, 1);
    access.SetTicketInt(kind, presetId, "Workflow/ForceRGB", m_nWorkingSpace == 0 ? 1 : 0, -1, 1);
    access.SetTicketString(kind, presetId, "CMM/LabCorrectionProfile", LabFileReference(m_nLabChoice), -1, 1);
    access.SetTicketBool(kind, presetId, "CMM/UseGrayVariation", m_bUseGrayVariation, -1, 1);
    if (m_nLabChoice == kLabNone && m_bUseGrayVariation) {
        const int tint = std::min(std::max(m_nGrayTint, 0), kTintCount - 1);
        access.SetTicketString(kind, presetId, "CMM/LabCorrectionProfile", FileReference(kTintFiles[tint]), -1, 1);
        access.SetTicketInt(kind, presetId, "CMM/GrayVariation", tint, -1, 1);
    }
}

// Follows a new choice in the preset list. A preset is applied to the members and shown; the
// placeholder goes back to the settings in the page's ticket and so drops changes that were not
// saved.
void clPropertyColorManagement::OnPresetChosen()
{
    const int data = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(0)));
    m_bKeepPresetChoice = true;
    if (data == kPlaceholder) {
        LoadFromTicket();
        // Set a second time because LoadFromTicket clears it. Without this, MembersToControls
        // would select the ticket's preset again and undo the user's choice of the placeholder.
        m_bKeepPresetChoice = true;
        MembersToControls();
        m_bPresetLocked = true;
    } else {
        ApplyPreset(data);
        MembersToControls();
    }
    UpdateControlStates();
    ShowSelectionToolTip(m_pPage, Id::PresetChoice);
}

// Supplies the page's part of the shared add-or-overwrite dialogue as a set of functions. Both the
// new and the overwritten preset are filled through WritePreset, so they receive the settings on
// the page at that time.
void clPropertyColorManagement::OnAddOrOverwritePreset()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    if (!choice || !m_pTicketAccess)
        return;
    PresetFlowSteps steps;
    steps.busyFrame = m_frame.dialogs;
    steps.namePrefix = Translate("Color Management ");
    steps.prompt = Translate("Color management preset name:");
    steps.refusedTitle = Translate("Overwrite color management preset");
    steps.placeholder = kPlaceholder;
    steps.isLocked = [this](int presetId) {
        return m_pTicketAccess->GetTicketBool(kTicketKindColourManagementPreset, presetId, "Preset/Locked", false);
    };
    steps.readControls = [this] { ControlsToMembers(); };
    steps.createTicket = [this] { return m_pTicketAccess->CreateTicket(kTicketKindColourManagementPreset); };
    steps.created = [this](int presetId, const wxString& name) {
        m_pTicketAccess->SetTicketString(kTicketKindColourManagementPreset, presetId, "CMM/PresetName", name, -1, 1);
        // The page's ticket refers to the new preset at once if it can be written, without waiting
        // for a save. Marking the list as modified further down makes a later save write the
        // preset's id and name as well.
        if (IsTicketWritable())
            m_pTicketAccess->SetTicketInt(m_nTicketKind, m_nTicketId, "CMM/PresetID", presetId, -1, 1);
        m_nPresetId = presetId;
        WritePreset(presetId);
        MarkModified(Id::PresetChoice);
        m_bPresetLocked = false;
        m_bKeepPresetChoice = true;
    };
    steps.overwrite = [this](int presetId, const wxString&) { WritePreset(presetId); };
    const PresetFlowEnd end = AddOrOverwritePreset(m_pPage, *choice, steps);
    // After a completed step the preset and the page agree, so the warning goes away. After a
    // cancelled or failed one the settings still differ from the preset and it is left as it was.
    if (end != PresetFlowEnd::Cancelled && end != PresetFlowEnd::NotCreated) {
        ShowPresetChangedWarning(false, false);
        UpdateControlStates();
    }
    ShowSelectionToolTip(m_pPage, Id::PresetChoice);
}

// Deletes the chosen preset after asking the user and checking the server's jobs. The page then
// shows the placeholder. Each way out before the deletion leaves the preset, the list and the
// settings untouched.
void clPropertyColorManagement::OnRemovePreset()
{
    auto* choice = FindControl<wxChoice>(m_pPage, Id::PresetChoice);
    const int index = GetSelection(m_pPage, Id::PresetChoice, -1);
    const int id = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kPlaceholder)));
    // The placeholder has a negative id and is refused here. The lock is read from the server
    // again rather than from m_bPresetLocked, which holds the state from when the preset was
    // loaded.
    if (!choice || !m_pTicketAccess || index < 0 || id < 0
        || m_pTicketAccess->GetTicketBool(kTicketKindColourManagementPreset, id, "Preset/Locked", false)) {
        ShowSelectionToolTip(m_pPage, Id::PresetChoice);
        return;
    }
    FrameBusy frameBusy(m_frame.dialogs);
    if (AskPresetYesNo(m_pPage, Translate("Are you sure you want to delete the selected color management preset?"),
            Translate("Deleting color management presets"))
        != kPresetAnswerYes) {
        ShowSelectionToolTip(m_pPage, Id::PresetChoice);
        return;
    }
    wxString jobs;
    // Jobs refer to a preset by id, so one that is in use must stay. If the jobs could not be
    // checked, the preset is kept too, because a use might go unnoticed.
    switch (FindJobsUsingPreset(m_pTicketAccess, "CMM/PresetID", id, jobs)) {
    case PresetUse::InUse:
        ShowPresetMessage(nullptr, Translate("Preset cannot be deleted as it is being used in JobId: ") + jobs,
            Translate("Deleting CMM Preset"), true);
        ShowSelectionToolTip(m_pPage, Id::PresetChoice);
        return;
    case PresetUse::Unknown:
        ShowPresetMessage(nullptr,
            Translate("The preset was not deleted: the server's jobs could not be checked for it."),
            Translate("Deleting CMM Preset"), true);
        ShowSelectionToolTip(m_pPage, Id::PresetChoice);
        return;
    case PresetUse::Unused:
        break;
    }
    choice->Delete(static_cast<unsigned int>(index));
    SelectClientData(m_pPage, Id::PresetChoice, Data(kPlaceholder));
    m_bKeepPresetChoice = true;
    ApplyPreset(kPlaceholder);
    // The ticket learns that it has no preset when the user saves, so that a discarded edit keeps its preset.
    m_nPresetId = kPlaceholder;
    MarkModified(Id::PresetChoice);
    MembersToControls();
    UpdateControlStates();
    // The ticket is deleted last, when the page no longer refers to it. A failure is logged and
    // the page stays as it is now, without the item.
    if (!m_pTicketAccess->DeleteTicket(kTicketKindColourManagementPreset, id) && m_pLogger)
        m_pLogger->LogError(wxString::Format("Colour management preset %d not deleted on the server", id));
    ShowPresetChangedWarning(false, false);
    ShowSelectionToolTip(m_pPage, Id::PresetChoice);
}

void clPropertyColorManagement::OnRevealPreset()
{
    // The placeholder, also used when nothing is selected, has no file to show and ends the
    // function.
    const int id = DataValue(GetSelectedClientData(m_pPage, Id::PresetChoice, Data(kPlaceholder)));
    if (id < 0)
        return;
    RevealPresetPath(PresetTicketFilePath(m_pTicketAccess, "CMP_", id));
}
