// The base of every property page group: the logic behind one page of a property notebook. A group finds its
// page's controls by id, loads their values from one ticket (a job, or workflow ticket 1 that holds the
// defaults), remembers which controls the user changed and writes only those back.
//
// The same group serves the job properties book (PageMode::Job) and the preferences dialog (PageMode::Preferences,
// editing the workflow defaults). Groups keep no pointers to controls: every read and write goes through one of the
// control access helpers below, which look the control up by id under the given window and check its class;
// a missing window, an unknown id or a control of another class counts as missing (getters give their
// default, setters do nothing).
#pragma once

#include "Platform/Palindo/ComInterface.h"
#include "core/FrameTopics.h"
#include "properties/IdNamePair.h"
#include "properties/PageBinding.h"
#include "properties/PageMode.h"

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/string.h>
#include <wx/window.h>

#include <initializer_list>
#include <vector>

class CLogger;
class ComGUIManager;
class ServerCommands;
class clPreviewMediator;
class clSettingsXml;
class wxCommandEvent;
class wxTextValidator;
class wxValidator;

class clPropertyBase {
public:
    // mode: PageMode::Job edits the selected job, PageMode::Preferences the workflow defaults. frame: the topics of the
    // frame that shows the page (any of them may be null: nothing is asked of a missing one).
    clPropertyBase(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);
    virtual ~clPropertyBase();
    clPropertyBase(const clPropertyBase&) = delete;
    clPropertyBase& operator=(const clPropertyBase&) = delete;

    // ---- the cycle a panel drives
    virtual ComGUIManager* SetTicketAccess(ComGUIManager* access);
    // 0 after a load (or a skipped reload); -1 when the id to load is negative.
    virtual int Load(int ticketId);
    // Writes the changed controls into the loaded ticket; always 0.
    virtual int Save();
    virtual int GetModifiedCount();
    // True when the id was marked and the page still holds that control.
    virtual bool IsModified(int controlId);
    // Appends the id once, and only when the page holds a control with that id.
    virtual void MarkModified(int controlId);
    virtual void UnmarkModified(int controlId);
    virtual void ClearModified();
    virtual void OnCommand(wxCommandEvent& event);
    virtual void AttachPage(wxWindow* page);
    virtual void UpdateControlStates() { }
    virtual void OnUnitChanged() { }
    virtual void SetMultipleSelection(bool multiple);
    // The base reads the page's binding table back into the members (nothing for a page without one).
    virtual void ControlsToMembers();
    // The base shows the members of the page's binding table.
    virtual void MembersToControls();
    // 0 when a ticket access object is set, else -1. The base loads the rows of the page's binding table.
    virtual int LoadFromTicket();
    // The base saves the rows of the page's binding table whose control changed.
    virtual int SaveToTicket();
    bool IsMultipleSelection() const { return m_bMultipleSelection; }
    // 1 when the loaded job is a collection job or a member of one, else 0.
    virtual int LoadParentInfo();
    virtual void LoadPrinterModel();

    clPreviewMediator* SetPreviewMediator(clPreviewMediator* mediator);
    bool SetReloadFlag(bool reload);
    int GetTicketId() const { return m_nTicketId; }
    // The service a group needs: the server command sender or the settings file.
    ServerCommands* SetPageService(ServerCommands* commands);
    clSettingsXml* SetPageService(clSettingsXml* settings);

    // Appends (id, name) of every ticket of the kind whose id lies strictly between the bounds (-1 = open), in
    // the server's order; the name is the text at namePath. The list is not emptied first. idPath is where a
    // job keeps its chosen preset; it is the caller's bookkeeping and is not read.
    void GetPresetList(
        int kind, const char* idPath, const char* namePath, IdNamePairArray& target, int lowerBound, int upperBound);

    // ---- state, for the panels and the tests
    PageMode::Mode GetMode() const { return m_cMode; }
    wxWindow* GetPage() const { return m_pPage; }
    clPreviewMediator* GetPreviewMediator() const { return m_pPreviewMediator; }
    ServerCommands* GetServerCommands() const { return m_pServerCommands; }
    CLogger* GetLogger() const { return m_pLogger; }
    int GetTicketKind() const { return m_nTicketKind; }
    int GetParentId() const { return m_nParentId; }
    int GetPrinterModel() const { return m_nPrinterModel; }
    bool IsCollectionJob() const { return m_bCollectionJob; }
    bool IsCollectionMember() const { return m_bCollectionMember; }
    bool AreControlsEnabled() const { return m_bControlsEnabled; }
    bool IsLoading() const { return m_bLoading; }
    bool IsSaving() const { return m_bSaving; }
    int GetFirstControlId() const { return m_nFirstControlId; }
    const std::vector<int>& GetModifiedIds() const { return m_aModifiedIds; }
    // False for a job-mode group that shows the workflow defaults read-only (no job, or several jobs): such a
    // group never writes.
    bool IsTicketWritable() const { return m_cMode != PageMode::Job || m_nTicketKind == kTicketKindJob; }

    // ---- control access helpers: (window to search, control id, ...)
    static wxString GetChoiceString(wxWindow* window, int id, const wxString& defaultValue);
    static bool GetRadioValue(wxWindow* window, int id, bool defaultValue);
    static void Enable(wxWindow* window, int id, bool enable);
    static bool IsEnabled(wxWindow* window, int id);
    static bool GetCheck(wxWindow* window, int id, bool defaultValue);
    // -1 when nothing is selected.
    static int GetSelection(wxWindow* window, int id, int defaultValue);
    static int FindClientData(wxWindow* window, int id, void* data, int defaultValue);
    static void* GetSelectedClientData(wxWindow* window, int id, void* defaultValue);
    // Empty when nothing is selected; the default only when the control is missing.
    static wxString GetStringSelection(wxWindow* window, int id, const wxString& defaultValue);
    static void* GetClientDataOfSelection(wxWindow* window, int id, void* defaultValue);
    // The spin control's value truncated toward zero.
    static int GetIntValue(wxWindow* window, int id, int defaultValue);
    static double GetDoubleValue(wxWindow* window, int id, double defaultValue);
    static int GetSliderValue(wxWindow* window, int id, int defaultValue);
    static wxString GetTextValue(wxWindow* window, int id, const wxString& defaultValue);
    static wxString GetLabel(wxWindow* window, int id, const wxString& defaultValue);
    static wxBitmap GetBitmap(wxWindow* window, int id, const wxBitmap& defaultValue);
    static unsigned char GetPlaceholderValue(wxWindow* window, int id, unsigned char defaultValue);
    static bool GetToggleState(wxWindow* window, int id);
    static void SetCheck(wxWindow* window, int id, bool value);
    static void SetRadioValue(wxWindow* window, int id, bool value);
    // -1 clears the selection; an index out of range is ignored.
    static void SetSelection(wxWindow* window, int id, int index);
    static void SelectClientData(wxWindow* window, int id, void* data);
    // Selects the item whose text matches ignoring case, or item 0 when none does; the found index or -1.
    static int SelectString(wxWindow* window, int id, const wxString& text);
    static void SelectOrAppendData(wxWindow* window, int id, const wxString& text, void* data);
    static void SelectOrAppend(wxWindow* window, int id, const wxString& text);
    static void SetIntValue(wxWindow* window, int id, int value);
    static void SetDoubleValue(wxWindow* window, int id, double value);
    static void SetSliderValue(wxWindow* window, int id, int value);
    // A text-changed event follows, as with the toolkit's own set-value.
    static void SetTextValue(wxWindow* window, int id, const wxString& text);
    static void SetLabel(wxWindow* window, int id, const wxString& text);
    // A control id with the (translated) text of its label.
    struct PageLabel {
        int id;
        wxString text;
    };
    // Gives each listed control under the window its label, in the list's order.
    static void SetLabels(wxWindow* window, std::initializer_list<PageLabel> labels);
    static void SetBitmap(wxWindow* window, int id, const wxBitmap& bitmap);
    static void SetValidator(wxWindow* window, int id, const wxValidator& validator);
    // include 1: the field takes only these characters; any other value: it refuses them.
    static void SetCharFilter(wxWindow* window, int id, const wxString& characters, int include);
    static void SetUnsignedDecimalFilter(wxWindow* window, int id);
    static void SetSignedDecimalFilter(wxWindow* window, int id);
    // Digits only, and a step of 1.
    static void SetIntegerFilter(wxWindow* window, int id);
    static void SetDigits(wxWindow* window, int id, int digits, int formatKind);
    static void SetRange(wxWindow* window, int id, double minimum, double maximum);
    static void SetIncrement(wxWindow* window, int id, double increment);
    // Disabling first empties what a spin control, text field or choice shows; enabling restores nothing.
    static void EnableAndClear(wxWindow* window, int id, bool enable);
    static void Show(wxWindow* window, int id, bool show);
    static bool IsShown(wxWindow* window, int id);
    static bool ControlExists(wxWindow* window, int id);
    // Takes the option group (the sizer) holding the control out of the page layout.
    static bool RemoveFromSizer(wxWindow* window, int id);
    static void LayoutContainingSizer(wxWindow* window, int id);
    // A width above 30 also becomes the program-wide maximum tool tip width.
    static void SetToolTip(wxWindow* window, int id, const wxString& text, int width);
    static int GetToolTipMaxWidth();
    static void SetMinWidth(wxWindow* window, int id, int width);
    static void SetEditable(wxWindow* window, int id, bool editable);
    static void SetForegroundColour(wxWindow* window, int id, const wxColour& colour);
    static void SetUrl(wxWindow* window, int id, const wxString& target);
    // Shows as much of the path's end as fits, after separator + "..." + separator; with keepLast the last
    // component stays even when it alone is too wide.
    static void SetShortenedPath(wxWindow* window, int id, const wxString& path, wxChar separator, bool keepLast);
    static void Wrap(wxWindow* window, int id, int width);
    static void WrapToParent(wxWindow* window, int id, int margin);
    // The part after the last "/" (else after the last "\"); empty for a bare name.
    static wxString FileNameOfPath(const wxString& path);
    static wxString IntToString(int value);
    // The decimal number at the start of the text; 0 when it does not start with one.
    static long StringToLong(const wxString& text);

    // The control with the id under the window when it is of class T; null otherwise.
    template <typename T> static T* FindControl(wxWindow* window, int id)
    {
        if (!window)
            return nullptr;
        return dynamic_cast<T*>(window->FindWindow(id));
    }

protected:
    // Puts a control of the page back to its default: when it shows something other than value (as get reads
    // it), set gives it the value and the control is marked changed. A missing control is left alone. Used as
    // ResetToDefault(id, false, GetCheck, SetCheck).
    template <typename T, typename Get, typename Set> void ResetToDefault(int id, const T& value, Get get, Set set)
    {
        ResetToDefault(m_pPage, id, value, get, set);
    }
    // The same for a control on one tab of the page, for pages that repeat their controls on several tabs.
    template <typename T, typename Get, typename Set>
    void ResetToDefault(wxWindow* window, int id, const T& value, Get get, Set set)
    {
        if (!ControlExists(window, id) || get(window, id, value) == value)
            return;
        set(window, id, value);
        MarkModified(id);
    }
    // Gives each control of the binding table that has a factory value and shows another that value, marked
    // changed.
    void ResetBoundControls();
    // What the binding table's row of the control says a user's change sets off (nothing for a control without one).
    void SetOffBoundEffect(int controlId);
    // A decimal field whose shown value went through a unit conversion: one within tolerance of the default is
    // the default already and is neither set nor marked changed.
    void ResetDecimalToDefault(int id, double value, double tolerance);
    // A choice whose entries carry numbers: the entry carrying data is selected. A choice with nothing selected
    // shows no other setting, so it counts as showing the default and is left as it is.
    void ResetChoiceDataToDefault(wxWindow* window, int id, int data);

    PageMode::Mode m_cMode;
    wxWindow* m_pPage = nullptr;
    ComGUIManager* m_pTicketAccess = nullptr;
    clPreviewMediator* m_pPreviewMediator = nullptr;
    CLogger* m_pLogger;
    const FrameTopicSet m_frame;
    bool m_bLoading = false;
    bool m_bSaving = false;
    bool m_bBusy = false;
    bool m_bBusy2 = false;
    bool m_bCollectionJob = false;
    bool m_bCollectionMember = false;
    int m_nTicketKind;
    int m_nTicketId = -1;
    int m_nParentId = -1;
    int m_nPrinterModel = 0;
    int m_nFirstControlId = -1;
    int m_nLastControlId = -1;
    bool m_bControlsEnabled = true;
    bool m_bReload = false;
    bool m_bMultipleSelection = false;
    std::vector<int> m_aModifiedIds;
    // The page's plain controls, a row each (see PageBinding.h); the cycle's base steps drive it, and a group
    // writes code only for what its rows cannot say. Set by the group's constructor: the rows point at its members.
    pagebinding::BindingTable m_bindings;
    // Set through SetPageService; the base never reads them.
    ServerCommands* m_pServerCommands = nullptr;
    clSettingsXml* m_pSettings = nullptr;

    // Ends a load: the marks and the choice notifications the filling raised are not the user's changes.
    void ForgetChangesOfLoad();
    // Enables or disables every control of the id block (ids without a control are skipped); nothing when
    // the block was never set.
    void EnableControlBlock(bool enable);
};
