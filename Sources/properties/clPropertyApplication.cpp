/*
 * Keeps the program-wide preferences, part of them in the local XML settings and part in the
 * server's tickets. LoadFromTicket reads the XML first and then the tickets, MembersToControls
 * shows the result, and ControlsToMembers followed by SaveToTicket writes it back. Until
 * ControlsToMembers runs, most members still hold the loaded values, and the restart notes depend
 * on that by comparing controls with members. AttachPage must come before SetApplicationFolder,
 * which adds the languages to the choice that AttachPage has prepared. A theme choice takes effect
 * at once, so RevertUnsavedChanges has to undo it.
 */
#include "properties/clPropertyApplication.h"

#include "Platform/display/MonitorProfile.h"
#include "core/CodePageText.h"
#include "core/ComGUIManager.h"
#include "core/FrameTopics.h"
#include "core/IccProfile.h"
#include "core/Logger.h"
#include "core/clLanguageSettings.h"
#include "core/clPageControlListener.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "properties/GroupHelpers.h"
#include "properties/PageDialogs.h"
#include "xml/QELXmlDocument.h"
#include "xml/QELXmlNode.h"

#include <wx/ctrlsub.h>
#include <wx/event.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdint>
#include <memory>

using propertygroup::BusyFlag;
using propertygroup::Data;
using FrameBusyScope = propertygroup::FrameBusy;

namespace {

namespace Id = ApplicationId;

constexpr int kProductPhoto = 100;
constexpr int kProductProofing = 101;
// The product choice has no entry for this type, but the settings may hold it, and it has a
// default theme of its own.
constexpr int kProductProduction = 102;
// Less free space than this (in KB) is refused for a work folder.
constexpr long long kMinimumFreeKb = 400000;
constexpr const char* kRestartNoteText = "Requires application restart";
constexpr const char* kDictionaryBaseName = "QEL_Vandelheim_Palindo.strings";

// The id is a Windows language identifier. It serves as client data of the Language choice and is
// the number that gets saved, with 0 standing for "Automatic".
struct Language {
    int id;
    const char* name;
};
// The order of the Language choice after "Automatic".
constexpr Language kLanguages[] = {
    { 1031, "German" },
    { 1033, "English" },
    { 3082, "Spanish" },
    { 1036, "French" },
    { 1040, "Italian" },
    { 1041, "Japanese" },
    { 2052, "Chinese, Simplified" },
};

// Left(3) takes the drive root from the home folder: "C:\Users\x" gives "C:\", and the result is
// "C:\windows\system32\spool\drivers\color". It is only the folder where the file dialog starts.
wxString HomeFolderColourStart()
{
    const wxString home = wxGetHomeDir();
    return home.Left(3) + "windows" + wxFILE_SEP_PATH + "system32" + wxFILE_SEP_PATH + "spool" + wxFILE_SEP_PATH
        + "drivers" + wxFILE_SEP_PATH + "color";
}

} // namespace

clPropertyApplication::clPropertyApplication(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame)
    : clPropertyBase(mode, logger, frame)
{
}

void clPropertyApplication::LogError(const wxString& message) const
{
    if (m_pLogger)
        m_pLogger->LogError(message);
}

// The client data pointer carries the number itself and points to nothing, so it is cast back and
// must not be dereferenced. The fallback is 0, which for the Language choice is also "Automatic".
int clPropertyApplication::SelectedData(int controlId) const
{
    return static_cast<int>(reinterpret_cast<intptr_t>(GetSelectedClientData(m_pPage, controlId, Data(0))));
}

// The stored codes and the order of the choice differ for two units: metre is stored as 3 but
// stands at index 2, and inch is stored as 2 but stands at index 3. An unknown code becomes 0,
// millimetres.
int clPropertyApplication::UnitIndexFromStored(long stored)
{
    switch (stored) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 3:
        return 2;
    case 2:
        return 3;
    case 4:
        return 4;
    default:
        return 0;
    }
}

// The reverse of UnitIndexFromStored. An index outside the list, such as -1 for no selection,
// gives -1, which Application_WriteToXml refuses to save.
long clPropertyApplication::StoredUnitFromIndex(int index)
{
    static const long stored[] = { 0, 1, 3, 2, 4 };
    return index >= 0 && index < 5 ? stored[index] : -1;
}

void clPropertyApplication::AttachPage(wxWindow* page)
{
    m_pPage = page;
    if (!page)
        return;
    BusyFlag busy(m_bBusy);
    m_nFirstControlId = Id::First;
    m_nLastControlId = Id::CustomProfileButton;
    SetLabels(page,
        {
            { Id::CountryHeading, Translate("Country settings") },
            { Id::LanguageLabel, Translate("Language:") },
            { Id::UnitsLabel, Translate("Units:") },
            { Id::ProductHeading, Translate("Product selection") },
            { Id::ProductTypeLabel, Translate("Product type:") },
            { Id::ThemeLabel, Translate("Color theme:") },
            { Id::WorkFolderHeading, Translate("Work folder") },
            { Id::WorkFolderLabel, Translate("Path:") },
            { Id::WorkFolderButton, Translate("Choose...") },
            { Id::MonitorHeading, Translate("Monitor profile") },
            { Id::GenericProfileRadio, Translate("Generic RGB profile") },
            { Id::CustomProfileRadio, Translate("Custom profile:") },
            { Id::CustomProfileButton, Translate("Choose...") },
            { Id::VerifyHeading, Translate("Hue warden") },
            { Id::VerifyCheck, Translate("Use QEL Hue Warden") },
            { Id::MiscHeading, Translate("Miscellaneous") },
            { Id::PantonePlusCheck, Translate("Use Pantone Plus Library") },
        });
    for (int note : { Id::LanguageNote, Id::ProductTypeNote, Id::WorkFolderNote, Id::PantonePlusNote })
        SetLabel(page, note, wxString());
    SetEditable(page, Id::WorkFolderField, false);
    SetEditable(page, Id::CustomProfileField, false);

    const wxString systemProfile = FileNameOfPath(GetSystemMonitorProfile());
    // Without a system profile this radio button can't be chosen, as there would be no file name
    // to write.
    Enable(page, Id::SystemProfileRadio, !systemProfile.empty());
    SetLabel(page, Id::SystemProfileRadio, Translate("System monitor profile") + " (" + systemProfile + ")");

    if (auto* language = FindControl<wxItemContainer>(page, Id::LanguageChoice)) {
        // Only "Automatic" is entered here. The languages follow in SetApplicationFolder, because
        // the dictionary folder must be known before their files can be checked.
        language->Clear();
        language->Append(Translate("Automatic"), Data(0));
    }
    if (auto* units = FindControl<wxItemContainer>(page, Id::UnitsChoice)) {
        units->Clear();
        // The positions of these entries are the indexes used by UnitIndexFromStored and
        // StoredUnitFromIndex, so the order must not change on its own.
        for (const char* unit : { "mm", "cm", "m", "Inch", "Foot" })
            units->Append(Translate(unit));
    }
    if (auto* product = FindControl<wxItemContainer>(page, Id::ProductTypeChoice)) {
        product->Clear();
        product->Append(Translate("QEL Palindo for Photo"), Data(kProductPhoto));
        product->Append(Translate("QEL Palindo for Proofing"), Data(kProductProofing));
    }
    if (auto* theme = FindControl<wxItemContainer>(page, Id::ThemeChoice)) {
        theme->Clear();
        theme->Append(Translate("Light Gray"), Data(1));
        theme->Append(Translate("Medium Gray"), Data(2));
        theme->Append(Translate("Dark Gray"), Data(3));
        theme->SetSelection(0);
    }
}

int clPropertyApplication::LoadFromTicket()
{
    // The XML settings come first because the server's work folder is used only if they left
    // m_sWorkFolder empty. The ticket values are read even if this step fails, and its result is
    // what the caller gets.
    const int result = Application_ReadFromXml();
    if (!m_pTicketAccess)
        return result;
    if (m_sWorkFolder.empty()) {
        const wxString serverFolder
            = m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/Folders/WorkFolder", wxString());
        // A server folder that doesn't pass the check is treated as not set, and the field stays
        // empty.
        m_sWorkFolder = IsSafeTicketPath(serverFolder) ? serverFolder : wxString();
    }
    m_bVerifyActive = m_pTicketAccess->GetTicketBool(m_nTicketKind, m_nTicketId, "Workflow/Verify/Active", false);
    m_bUsePantonePlus
        = m_pTicketAccess->GetTicketInt(kTicketKindSystem, 0, "System/UsePANTONE_PLUSSpotColorTable", 0) != 0;
    return result;
}

int clPropertyApplication::Application_ReadFromXml()
{
    if (!m_pSettings) {
        LogError("clPropertyApplication::Application_ReadFromXml : applicationPreferences was not set");
        return -1;
    }
    long value = 0;
    m_pSettings->GetLong("LanguageSelected", &value, 0);
    m_nLanguage = static_cast<int>(value);
    // These are stored codes, not indexes: 2 is inch and 0 is millimetre. A US English system
    // without a saved unit therefore ends up at index 3, "Inch".
    const long defaultUnit = GetSystemLanguageId() == kLanguageEnglishUS ? 2 : 0;
    // The variable is shared by all the reads here, so it is set to the right default each time
    // and can't carry a number over from the setting before.
    value = defaultUnit;
    m_pSettings->GetLong("LocalUnitMeasure", &value, defaultUnit);
    m_nUnitIndex = UnitIndexFromStored(value);
    value = kProductProofing;
    m_pSettings->GetLong("AppProductType", &value, kProductProofing);
    m_nProductType = static_cast<int>(value);
    // Without a saved theme the page shows the theme the program shows: loading the page must not recolour the
    // program (it starts in the first theme when none was saved, whatever the product).
    long defaultTheme = m_nProductType == kProductPhoto ? 3 : (m_nProductType == kProductProduction ? 2 : 1);
    // The product's own default, 3 for Photo, 2 for type 102 and 1 otherwise, stands only if there
    // is no frame theme or if it reports a type outside 1 to 3.
    if (FrameTheme* theme = m_frame.theme) {
        const int shown = theme->GetColorThemeType();
        if (shown >= 1 && shown <= 3)
            defaultTheme = shown;
    }
    value = defaultTheme;
    m_pSettings->GetLong("ColorThemeType", &value, defaultTheme);
    m_nColorTheme = static_cast<int>(value);

    if (m_nProductType == kProductPhoto) {
        Show(m_pPage, Id::MiscHeading, false);
        Show(m_pPage, Id::MiscRule, false);
        Show(m_pPage, Id::PantonePlusCheck, false);
    }

    // A saved folder that no longer exists counts as not set, which lets LoadFromTicket take the
    // server's folder instead.
    m_pSettings->GetString("WorkFolderPath", &m_sWorkFolder, wxString());
    if (!m_sWorkFolder.empty() && !wxDirExists(m_sWorkFolder))
        m_sWorkFolder.clear();

    value = 0;
    m_pSettings->GetLong("MonitorProfileType", &value, 0);
    // The types are 0 for the generic, 1 for the system and 2 for the custom profile. Any other
    // number is read as 0, so that one radio button is always on after loading.
    m_nMonitorProfileType = value >= 0 && value <= 2 ? static_cast<int>(value) : 0;
    m_pSettings->GetString("MonitorProfileCustomPath", &m_sMonitorProfileCustomPath, wxString());
    return 0;
}

void clPropertyApplication::MembersToControls()
{
    BusyFlag busy(m_bBusy);
    SelectClientData(m_pPage, Id::LanguageChoice, Data(m_nLanguage));
    SetSelection(m_pPage, Id::UnitsChoice, m_nUnitIndex);
    SelectClientData(m_pPage, Id::ProductTypeChoice, Data(m_nProductType));
    SelectClientData(m_pPage, Id::ThemeChoice, Data(m_nColorTheme));
    // The theme is applied to the running program as well, so reloading the page also takes back a
    // theme that was only tried out.
    if (FrameTheme* theme = m_frame.theme)
        theme->ApplyColorTheme(m_nColorTheme, true);
    // Controls and members agree again at this point, so no restart note applies.
    for (int note : { Id::LanguageNote, Id::ProductTypeNote, Id::WorkFolderNote, Id::PantonePlusNote })
        SetLabel(m_pPage, note, wxString());
    SetTextValue(m_pPage, Id::WorkFolderField, m_sWorkFolder);
    SetRadioValue(m_pPage, Id::GenericProfileRadio, m_nMonitorProfileType == 0);
    SetRadioValue(m_pPage, Id::SystemProfileRadio, m_nMonitorProfileType == 1);
    SetRadioValue(m_pPage, Id::CustomProfileRadio, m_nMonitorProfileType == 2);
    SetTextValue(m_pPage, Id::CustomProfileField, m_sMonitorProfileCustomPath);
    SetCheck(m_pPage, Id::VerifyCheck, m_bVerifyActive);
    SetCheck(m_pPage, Id::PantonePlusCheck, m_bUsePantonePlus);
}

void clPropertyApplication::UpdateControlStates()
{
    if (!m_bControlsEnabled)
        return;
    int kind = 0;
    if (GetRadioValue(m_pPage, Id::GenericProfileRadio, false))
        kind = 0;
    else if (GetRadioValue(m_pPage, Id::SystemProfileRadio, false))
        kind = 1;
    else if (GetRadioValue(m_pPage, Id::CustomProfileRadio, false))
        kind = 2;
    // The path field and its button are usable only with the custom profile. If no radio button is
    // on, kind stays 0 and both are disabled.
    Enable(m_pPage, Id::CustomProfileField, kind == 2);
    Enable(m_pPage, Id::CustomProfileButton, kind == 2);
}

// Overwrites the loaded values that the restart notes compare with, so a note worked out from the
// members after this call no longer shows a change. The product type is left out here and is read
// in Application_WriteToXml.
void clPropertyApplication::ControlsToMembers()
{
    m_nLanguage = SelectedData(Id::LanguageChoice);
    m_nUnitIndex = GetSelection(m_pPage, Id::UnitsChoice, 0);
    m_nColorTheme = SelectedData(Id::ThemeChoice);
    m_sWorkFolder = GetTextValue(m_pPage, Id::WorkFolderField, wxString());
    m_nMonitorProfileType = 0;
    if (GetRadioValue(m_pPage, Id::GenericProfileRadio, false))
        m_nMonitorProfileType = 0;
    else if (GetRadioValue(m_pPage, Id::SystemProfileRadio, false))
        m_nMonitorProfileType = 1;
    else if (GetRadioValue(m_pPage, Id::CustomProfileRadio, false))
        m_nMonitorProfileType = 2;
    m_sMonitorProfileCustomPath = GetTextValue(m_pPage, Id::CustomProfileField, wxString());
    m_bVerifyActive = GetCheck(m_pPage, Id::VerifyCheck, false);
    m_bUsePantonePlus = GetCheck(m_pPage, Id::PantonePlusCheck, false);
}

int clPropertyApplication::SaveToTicket()
{
    // A new path counts as a change even if the radio buttons were not touched, because the ticket
    // holds the path itself and not the type.
    if (IsModified(Id::GenericProfileRadio) || IsModified(Id::SystemProfileRadio) || IsModified(Id::CustomProfileRadio)
        || IsModified(Id::CustomProfileField))
        WriteMonitorProfile();
    // The ticket part is skipped without a connection, but the local settings below are still
    // written.
    if (m_pTicketAccess) {
        if (IsModified(Id::VerifyCheck))
            m_pTicketAccess->SetTicketBool(m_nTicketKind, m_nTicketId, "Workflow/Verify/Active", m_bVerifyActive, 0, 0);
        if (IsModified(Id::PantonePlusCheck))
            m_pTicketAccess->SetTicketInt(
                kTicketKindSystem, 0, "System/UsePANTONE_PLUSSpotColorTable", m_bUsePantonePlus ? 1 : 0, -1, 1);
        // The language is stored twice, here in the ticket and in the XML settings by
        // Application_WriteToXml.
        if (IsModified(Id::LanguageChoice))
            m_pTicketAccess->SetTicketInt(m_nTicketKind, m_nTicketId, "Workflow/LocaleID", m_nLanguage, -1, 1);
    }
    return Application_WriteToXml();
}

int clPropertyApplication::Application_WriteToXml()
{
    if (!m_pSettings) {
        LogError("clPropertyApplication::Application_WriteToXml : applicationPreferences was not set");
        return -1;
    }
    if (IsModified(Id::LanguageChoice))
        m_pSettings->SetLong("LanguageSelected", m_nLanguage);
    if (IsModified(Id::UnitsChoice)) {
        const long stored = StoredUnitFromIndex(m_nUnitIndex);
        // A bad unit is logged and not written, so the saved one stays. The remaining settings are
        // still saved and the function still returns 0.
        if (stored < 0)
            LogError("clPropertyApplication::Application_WriteToXml : invalid measure data read");
        else
            m_pSettings->SetLong("LocalUnitMeasure", stored);
    }
    // Read from the choice only after a change. A stored 102 has no entry there, so reading it
    // every time would replace a product type the user never touched.
    if (IsModified(Id::ProductTypeChoice))
        m_nProductType = SelectedData(Id::ProductTypeChoice);
    m_pSettings->SetLong("AppProductType", m_nProductType);
    if (IsModified(Id::ThemeChoice))
        m_pSettings->SetLong("ColorThemeType", m_nColorTheme);
    // Written whether it was changed or not, so a folder that LoadFromTicket took from the server
    // becomes the local setting with the next save.
    m_pSettings->SetString("WorkFolderPath", m_sWorkFolder);
    if (IsModified(Id::GenericProfileRadio) || IsModified(Id::SystemProfileRadio) || IsModified(Id::CustomProfileRadio))
        m_pSettings->SetLong("MonitorProfileType", m_nMonitorProfileType);
    if (IsModified(Id::CustomProfileField))
        m_pSettings->SetString("MonitorProfileCustomPath", m_sMonitorProfileCustomPath);
    return 0;
}

void clPropertyApplication::RevertUnsavedChanges()
{
    // ChooseWorkFolder puts the new folder straight into the member, so the old one is gone. It is
    // cleared here, and the next Application_ReadFromXml brings back the saved folder.
    if (IsModified(Id::WorkFolderField))
        m_sWorkFolder.clear();
    FrameTheme* theme = m_frame.theme;
    // The member still has the loaded theme while the choice has the one being tried out. With 1
    // loaded and 3 chosen, theme 1 is applied again.
    if (IsModified(Id::ThemeChoice) && SelectedData(Id::ThemeChoice) != m_nColorTheme && theme)
        theme->ApplyColorTheme(m_nColorTheme, true);
}

bool clPropertyApplication::IsPantonePlusLibraryChecked() const
{
    return GetCheck(m_pPage, Id::PantonePlusCheck, false);
}

// ---- commands and restart notes

void clPropertyApplication::OnCommand(wxCommandEvent& event)
{
    // Changes made by the code itself, such as those in RestoreDefaults, arrive while the flag is
    // set and must not count as the user's edits.
    if (m_bBusy)
        return;
    BusyFlag busy(m_bBusy);
    const int id = event.GetId();
    MarkModified(id);
    switch (id) {
    case Id::LanguageChoice:
        UpdateLanguageNote();
        break;
    case Id::ProductTypeChoice:
        UpdateProductTypeNote();
        // The listener gets the newly chosen type, while m_nProductType keeps the old one for the
        // restart note.
        if (m_pPageControlListener)
            m_pPageControlListener->OnPageControlChanged(
                Id::ProductTypeChoice, m_pPage, SelectedData(Id::ProductTypeChoice), -1000000.0, wxString(), 0);
        break;
    case Id::ThemeChoice:
        // Shows the choice at once. m_nColorTheme is left alone, so that RevertUnsavedChanges
        // knows which theme to go back to.
        if (FrameTheme* theme = m_frame.theme)
            theme->ApplyColorTheme(SelectedData(Id::ThemeChoice), true);
        break;
    case Id::WorkFolderField:
        UpdateWorkFolderNote();
        break;
    case Id::WorkFolderButton:
        ChooseWorkFolder();
        break;
    case Id::GenericProfileRadio:
    case Id::SystemProfileRadio:
        // The type is remembered right away because the custom profile case below uses it to find
        // its way back.
        m_nMonitorProfileType = id == Id::SystemProfileRadio ? 1 : 0;
        UpdateControlStates();
        break;
    case Id::CustomProfileRadio: {
        const wxString current = GetTextValue(m_pPage, Id::CustomProfileField, wxString());
        // The custom profile needs an existing file, so the dialog opens if there is none. If the
        // user cancels or the file is refused, the former choice returns: with type 1 the system
        // button is set again, otherwise the generic one.
        if ((current.empty() || !wxFileExists(current)) && ChooseMonitorProfile().empty())
            SetRadioValue(m_pPage, m_nMonitorProfileType == 1 ? Id::SystemProfileRadio : Id::GenericProfileRadio, true);
        UpdateControlStates();
        break;
    }
    case Id::CustomProfileButton:
        ChooseMonitorProfile();
        break;
    case Id::PantonePlusCheck:
        UpdatePantonePlusNote();
        break;
    default:
        break;
    }
}

// Shows or clears one restart note; an empty label stands for no note. The layout is redone
// because the new text needs a different width.
void clPropertyApplication::SetNote(int noteId, bool show)
{
    SetLabel(m_pPage, noteId, show ? Translate(kRestartNoteText) : wxString());
    SetForegroundColour(m_pPage, noteId, *wxRED);
    LayoutContainingSizer(m_pPage, noteId);
}

// The member has the loaded language, so the note also goes away when the user changes back: with
// 1031 loaded, choosing 1033 shows it and choosing 1031 again clears it. The next three functions
// follow the same pattern.
void clPropertyApplication::UpdateLanguageNote()
{
    SetNote(Id::LanguageNote, SelectedData(Id::LanguageChoice) != m_nLanguage);
}

void clPropertyApplication::UpdateProductTypeNote()
{
    SetNote(Id::ProductTypeNote, SelectedData(Id::ProductTypeChoice) != m_nProductType);
}

void clPropertyApplication::UpdateWorkFolderNote()
{
    SetNote(Id::WorkFolderNote, GetTextValue(m_pPage, Id::WorkFolderField, wxString()) != m_sWorkFolder);
}

void clPropertyApplication::UpdatePantonePlusNote()
{
    SetNote(Id::PantonePlusNote, GetCheck(m_pPage, Id::PantonePlusCheck, false) != m_bUsePantonePlus);
}

// Compares with a value the caller has kept, for use when ControlsToMembers has already made
// m_bUsePantonePlus equal to the check box.
void clPropertyApplication::UpdatePantonePlusNoteFrom(bool previous)
{
    SetNote(Id::PantonePlusNote, GetCheck(m_pPage, Id::PantonePlusCheck, false) != previous);
}

// Can only switch the note on; false leaves it as it is and doesn't clear it. The same holds for
// the two functions below.
void clPropertyApplication::ShowLanguageNote(bool show)
{
    if (show)
        SetNote(Id::LanguageNote, true);
}

void clPropertyApplication::ShowProductTypeNote(bool show)
{
    if (show)
        SetNote(Id::ProductTypeNote, true);
}

void clPropertyApplication::ShowWorkFolderNote(bool show)
{
    if (show)
        SetNote(Id::WorkFolderNote, true);
}

// Lets the user pick a folder and accepts it only after the disk space and hot folder checks. On
// cancel or refusal the field, the member and the modified mark stay unchanged.
void clPropertyApplication::ChooseWorkFolder()
{
    FrameBusyScope frameBusy(m_frame.dialogs);
    wxString chosen;
    if (!ChooseFolder(
            m_pPage, Translate("Choose a directory"), GetTextValue(m_pPage, Id::WorkFolderField, wxString()), chosen))
        return;
    wxString hotFolder;
    if (m_pTicketAccess) {
        hotFolder = m_pTicketAccess->GetTicketString(kTicketKindWorkflow, 1, "Workflow/HotFolder", wxString());
        // The server's job folder stands behind its macro; the check must see the real folder.
        if (hotFolder == "$(JOB)")
            hotFolder = m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/Folders/Job", wxString());
    }
    wxLongLong freeBytes = 0;
    // If the free space can't be found out, it counts as zero, and the folder is refused below.
    if (!GetFreeDiskSpace(chosen, freeBytes))
        freeBytes = 0;
    // The division drops the remainder: 409600000 bytes are exactly 400000 KB and pass, while one
    // byte less gives 399999 and is refused.
    if (freeBytes / 1024 < kMinimumFreeKb) {
        ShowPageMessage(nullptr, Translate("WorkFolder could not be set, because you have insufficient disk space."),
            Translate("Insufficient disk space"));
        return;
    }
    if (WorkFolderClashesWithHotFolder(chosen, hotFolder)) {
        ShowPageMessage(nullptr, Translate("Can not set workfolder inside hotfolder"),
            Translate("Selected folder is contained in the hotfolder"));
        return;
    }
    SetTextValue(m_pPage, Id::WorkFolderField, chosen);
    // The note must be updated before the member is assigned. It compares the field with
    // m_sWorkFolder, and after the assignment the two would be equal and the note would never
    // appear.
    UpdateWorkFolderNote();
    m_sWorkFolder = chosen;
    // The command came from the button, so the field has to be marked by hand;
    // RevertUnsavedChanges asks for it.
    MarkModified(Id::WorkFolderField);
}

void clPropertyApplication::RestoreDefaults()
{
    // OnCommand does nothing while this flag is set, so the notes, the marks and the theme it
    // would normally handle are dealt with one by one below.
    BusyFlag busy(m_bBusy);
    if (GetSelection(m_pPage, Id::LanguageChoice, 0) != 0) {
        SetSelection(m_pPage, Id::LanguageChoice, 0);
        UpdateLanguageNote();
        MarkModified(Id::LanguageChoice);
    }
    ResetToDefault(Id::UnitsChoice, 0, GetSelection, SetSelection);
    if (SelectedData(Id::ProductTypeChoice) != kProductProofing) {
        SelectClientData(m_pPage, Id::ProductTypeChoice, Data(kProductProofing));
        UpdateProductTypeNote();
        MarkModified(Id::ProductTypeChoice);
    }
    if (SelectedData(Id::ThemeChoice) != 1) {
        SelectClientData(m_pPage, Id::ThemeChoice, Data(1));
        if (FrameTheme* theme = m_frame.theme)
            theme->ApplyColorTheme(1, true);
        MarkModified(Id::ThemeChoice);
    }
    if (m_pTicketAccess) {
        const wxString install
            = m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/InstallFolder", wxString());
        // The install folder may already end in a separator: "D:\App\" first gives "D:\App\\Work".
        // The loop repeats until no pair is left, because one pass only halves a longer run,
        // turning four separators into two.
        wxString folder = install + wxFILE_SEP_PATH + "Work";
        const wxString doubled = wxString(wxFILE_SEP_PATH) + wxFILE_SEP_PATH;
        while (folder.Replace(doubled, wxString(wxFILE_SEP_PATH)) > 0) { }
        // Without a usable install folder the work folder keeps its value, and a field that
        // already shows the default isn't marked.
        if (IsSafeTicketPath(install) && GetTextValue(m_pPage, Id::WorkFolderField, wxString()) != folder) {
            SetTextValue(m_pPage, Id::WorkFolderField, folder);
            UpdateWorkFolderNote();
            MarkModified(Id::WorkFolderField);
        }
    }
    ResetToDefault(Id::GenericProfileRadio, true, GetRadioValue, SetRadioValue);
    ResetToDefault(Id::SystemProfileRadio, false, GetRadioValue, SetRadioValue);
    ResetToDefault(Id::CustomProfileRadio, false, GetRadioValue, SetRadioValue);
    ResetToDefault(Id::CustomProfileField, wxString(), GetTextValue, SetTextValue);
    ResetToDefault(Id::VerifyCheck, false, GetCheck, SetCheck);
    if (GetCheck(m_pPage, Id::PantonePlusCheck, false)) {
        SetCheck(m_pPage, Id::PantonePlusCheck, false);
        UpdatePantonePlusNote();
        MarkModified(Id::PantonePlusCheck);
    }
    // Reads the radio buttons, so it has to follow their reset; with the generic profile selected,
    // the custom path and its button are disabled.
    UpdateControlStates();
}

// ---- language list

void clPropertyApplication::SetApplicationFolder(const wxString& folder)
{
    // This is the base name only; IsLanguageAvailable adds the suffix of each language to it. The
    // call has to come before MembersToControls, which can select a saved language only if it is
    // in the list.
    m_sDictionaryFile = folder + wxFILE_SEP_PATH + "Dictionary" + wxFILE_SEP_PATH + kDictionaryBaseName;
    FillLanguageChoice();
}

// Appends to what is there, so it relies on the choice holding nothing but the "Automatic" entry
// from AttachPage.
void clPropertyApplication::FillLanguageChoice()
{
    auto* choice = FindControl<wxItemContainer>(m_pPage, Id::LanguageChoice);
    if (!choice)
        return;
    for (const Language& language : kLanguages) {
        // English needs no dictionary file, since the texts passed to Translate are English
        // already.
        if (language.id == kLanguageEnglishUS || IsLanguageAvailable(language.id))
            choice->Append(Translate(language.name), Data(language.id));
    }
}

// A language is offered if its dictionary file exists, can be parsed and doesn't switch itself
// off. Without a dictionary path, that is before SetApplicationFolder, the answer is false.
bool clPropertyApplication::IsLanguageAvailable(int languageId) const
{
    if (m_sDictionaryFile.empty())
        return false;
    wxString fileName;
    clLanguageFileName(languageId).AppendSuffix(m_sDictionaryFile, &fileName);
    if (!wxFileExists(fileName))
        return false;
    std::unique_ptr<QELXmlDocument> document(LoadXmlDocument(fileName, "UTF-8"));
    if (!document || !document->GetRoot())
        return false;
    for (QELXmlNode* entry = document->GetRoot()->GetChildren(); entry; entry = entry->GetNext()) {
        if (!entry->IsElement())
            continue;
        // The first entry with this name decides, and only the exact text "false" switches the
        // language off; a missing value or "False" leaves it on. A file without the entry counts
        // as available.
        if (entry->GetPropVal("Name", wxString()) == "UseThisLanguage")
            return entry->GetPropVal("Value", wxString()) != "false";
    }
    return true;
}

// ---- monitor profile

wxString clPropertyApplication::GetSystemMonitorProfile() const
{
    return wxString::FromUTF8(Platform::GetMonitorProfilePath());
}

// Returns the accepted path, or an empty string if the user cancels or the file is refused. The
// field changes only on success, so the caller can test the result alone.
wxString clPropertyApplication::ChooseMonitorProfile()
{
    wxString start = HomeFolderColourStart();
    const wxString current = GetTextValue(m_pPage, Id::CustomProfileField, wxString());
    // The dialog opens beside the current custom profile if that file still exists, otherwise in
    // the system's colour folder.
    if (!current.empty() && wxFileExists(current))
        start = wxFileName(current).GetPath();
    FrameBusyScope frameBusy(m_frame.dialogs);
    wxString path;
    if (!ChooseFile(m_pPage, Translate("Choose a RGB ICC profile"), start,
            Translate("ICC files") + " (*.icc *.icm)|*.icc;*.icm", path))
        return wxString();
    std::uint32_t colourSpace = 0;
    std::uint32_t deviceClass = 0;
    const std::string bytes = ToMultiByte(path);
    // Any result other than 0 means the header could not be read as an ICC profile. This is tested
    // first, because the colour space has no meaning until it succeeds.
    if (GetIccProfileInfo(bytes.c_str(), &colourSpace, &deviceClass) != 0) {
        ShowPageMessage(m_pPage,
            Translate("The file you have selected is not an ICC profile.") + "\n"
                + Translate("Please select an ICC RGB profile."),
            Translate("Wrong file type"));
        return wxString();
    }
    // ICC signatures are four characters long, so the blank after "RGB" is part of the value.
    if (colourSpace != IccSignature("RGB ")) {
        ShowPageMessage(m_pPage,
            Translate("The ICC profile you have selected does not contain a RGB colorspace.") + "\n"
                + Translate("Please select an ICC RGB profile."),
            Translate("Wrong kind of ICC file"));
        return wxString();
    }
    SetTextValue(m_pPage, Id::CustomProfileField, path);
    // Marked here because the command came from a button or a radio button. SaveToTicket needs the
    // mark to write the new path.
    MarkModified(Id::CustomProfileField);
    return path;
}

// Turns the profile type into a file path for the server. It uses m_nMonitorProfileType and the
// custom path as they stand, so ControlsToMembers has to run before it.
void clPropertyApplication::WriteMonitorProfile()
{
    wxString profile;
    if (m_nMonitorProfileType == 1)
        profile = GetSystemMonitorProfile();
    else if (m_nMonitorProfileType == 2 && !m_sMonitorProfileCustomPath.empty())
        profile = m_sMonitorProfileCustomPath;
    if (!m_pTicketAccess)
        return;
    // Reached with the generic type, but also with a missing system profile or an empty custom
    // path. All of these fall back to the profile in the install folder.
    if (profile.empty()) {
        const wxString install
            = m_pTicketAccess->GetTicketString(kTicketKindSystem, 0, "System/InstallFolder", wxString());
        if (!install.empty())
            profile = install + "/Profiles/Monitor/monitor.icc";
    }
    // If the install folder is unknown too, nothing is written and the ticket keeps its former
    // profile.
    if (!profile.empty())
        m_pTicketAccess->SetTicketString(kTicketKindSystem, 0, "CMM/MonitorProfile", profile, -1, 1);
}
