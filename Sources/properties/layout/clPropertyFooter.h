// The footer page group: the page footer and the collection footer of a job (or of the workflow defaults), each
// in its own tab of the footer notebook with the same control ids. It loads and saves both footers, switches the
// footer type, keeps the custom check box selection while a fixed type is shown, fills the control strip and
// image choices from the server, copies a chosen image into the server's logo folder and deletes one that no
// job uses.
#pragma once

#include "core/clLayoutPreviewLink.h"
#include "properties/clPropertyBase.h"
#include "properties/layout/FooterValues.h"

#include <wx/imaglist.h>

#include <array>
#include <functional>
#include <memory>

class wxBookCtrlEvent;
class wxSizer;
class wxStaticBitmap;

class clPropertyFooter : public clPropertyBase {
public:
    static constexpr int kPageTab = 0;
    static constexpr int kCollectionTab = 1;
    static constexpr int kNewImageData = -1;

    // Asks for an image file to copy into the logo folder; false when the user cancelled.
    using ImageChooser = std::function<bool(wxWindow* parent, wxString& path)>;
    // Window tests answer the file dialog here; an empty chooser restores the program's dialog.
    static void SetImageChooser(ImageChooser chooser);

    clPropertyFooter(PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);
    ~clPropertyFooter() override;

    // The preview that shows the footers (none in the preferences).
    void SetLayoutPreviewLink(clLayoutPreviewLink* link) { m_pLink = link; }

    int Load(int ticketId) override;
    void SetKeepValuesOnLoad(bool keep) { m_bKeepValues = keep; }
    void AttachPage(wxWindow* page) override;
    // The collection footer's tab, built after the page (when first chosen): it shows the values held for it.
    void AttachCollectionTab(wxWindow* tab);
    // Builds the waiting collection footer tab where a change has to reach its controls (the panel's builder).
    void SetCollectionTabBuilder(std::function<void()> build) { m_buildCollectionTab = std::move(build); }
    void UpdateControlStates() override;
    void OnUnitChanged() override;
    void ControlsToMembers() override;
    void MembersToControls() override;
    int LoadFromTicket() override;
    int SaveToTicket() override;
    void OnCommand(wxCommandEvent& event) override;
    void OnNotebookPageChanged(wxBookCtrlEvent& event);
    void UpdateFooterIllustration();
    void RestoreDefaults();

    // The page footer's Exif options are made when their panel first shows: the owners hide them outside the expert
    // mode, and until then the checks they would show are kept here. Called once the footer tab is handed over.
    void MakeExifOptionsWhenShown();

    void FillControlStripChoice(wxWindow* window, int id);
    void FillLogoChoice(wxWindow* window, int id);
    void RefreshLogoLists();

    // For the panel and the tests; the collection footer's tab is null until it is built.
    wxWindow* GetTab(int tab) const { return tab == kPageTab || tab == kCollectionTab ? m_tabs[tab] : nullptr; }
    const FooterValues& GetValues(int tab) const { return m_values[tab == kCollectionTab ? 1 : 0]; }
    int GetIllustrationIndex() const { return m_nIllustrationIndex; }
    // The ticket both footers are read from and written to: the collection's for a member, else the loaded one.
    int GetFooterTicketId() const;

private:
    wxBitmap Illustration(int index);
    // The tab's texts, filters and ranges as attached (its values converted to the unit by AttachPage).
    void PrepareTab(int tab);
    void ShowValues(int tab);
    void SelectLogo(wxWindow* window, const wxString& name);
    static bool HasSelection(wxWindow* window, int id);
    void UpdateTabStates(int tab, bool loading, int& parentLayout);
    // The held values of a collection footer tab not built yet follow a switch of its type as its controls would.
    void SwitchWaitingTabType(int tab);
    int TabOfEvent(const wxCommandEvent& event) const;
    bool IsTabAllowed(int tab) const;
    void SetTabTexts(int tab);
    void ApplyDistanceFormat(int tab);
    void SwitchFooterType(int switchedTab);
    void HoldChecks(int tab);
    void MakeExifOptions();
    void MarkExifModified();
    void SetExifTexts(wxWindow* window);
    // Exif option `index` of the page footer, as its check box shows it or would show it once made.
    bool ExifCheck(int index) const;
    void SetExifCheck(int index, bool on);
    void TellPreview(int id, int tab, int intValue, double realValue, const wxString& text);
    // True when the page changed: an image was added, or the image option was cleared for want of images.
    bool ChooseImage(int tab);
    void DeleteImage(int tab);
    void RevealImage(int tab);
    void RevealControlStrip(int tab);
    void UntickImageWhenEmpty(int tab);
    bool FindJobsUsingImage(const wxString& name, std::vector<int>& jobs, bool& more);
    void LoadSet(int set, int kind, int id);
    void SaveSet(int set, int kind, int id);
    wxString LogoFolder();

    struct HeldChecks {
        bool held = false;
        bool fileName = true;
        bool dateTime = true;
    };

    std::array<wxWindow*, 2> m_tabs = { nullptr, nullptr };
    std::array<FooterValues, 2> m_values;
    std::array<HeldChecks, 2> m_held;
    ExifFlags m_heldExif = FactoryExifFlags();
    // The page footer's Exif checks and their enabled state while the check boxes are not made.
    ExifFlags m_exifChecks {};
    bool m_exifEnabled = true;
    // Handlers left with the page's windows ask whether the group still lives.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    std::array<bool, 2> m_stripListFilled = { false, false };
    std::array<bool, 2> m_logoListFilled = { false, false };
    int m_nLanguage = 1033;
    // Values were shown in the controls: a tab built later shows them too, and takes a load's states.
    bool m_valuesShown = false;
    std::function<void()> m_buildCollectionTab;
    bool m_bKeepValues = false;
    int m_nIllustrationIndex = 0;
    wxStaticBitmap* m_pIllustration = nullptr;
    // Decoded when first shown: most of the sixteen are never needed.
    std::array<wxBitmap, 16> m_illustrations;
    wxSizer* m_pIllustrationRow = nullptr;
    clLayoutPreviewLink* m_pLink = nullptr;
};
