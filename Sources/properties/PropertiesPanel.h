// What every property panel of the job and of the preferences shares: the services handed to it,
// the load/save cycle, and the option-group sizers its page builders publish so that the frame can
// remove or show them by the first control id of the group.
#pragma once

#include "core/FrameTopics.h"
#include "properties/PageMode.h"

#include <wx/panel.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class CLogger;
class ComGUIManager;
class ServerCommands;
class clPreviewMediator;
class clSettingsXml;
class wxBookCtrlEvent;
class wxSizer;

class PropertiesPanel : public wxPanel {
public:
    // mode: PageMode::Job the job's panel, PageMode::Preferences the preferences' copy. frame: the topics of the frame
    // that shows the panel, for its groups (any may be null).
    PropertiesPanel(wxWindow* parent, PageMode::Mode mode, CLogger* logger, const FrameTopicSet& frame);
    ~PropertiesPanel() override;

    void SetTicketAccess(ComGUIManager* manager) { m_pTicketAccess = manager; }
    void SetServerCommands(ServerCommands* sender) { m_pServerCommands = sender; }
    void SetSettingsFile(clSettingsXml* settings) { m_pSettings = settings; }
    void SetPreviewMediator(clPreviewMediator* mediator) { m_pMediator = mediator; }
    PageMode::Mode GetMode() const { return m_mode; }
    const FrameTopicSet& GetFrameTopics() const { return m_frame; }
    CLogger* GetLogger() const { return m_pLogger; }

    // Loads the ticket (a job id, or a preset or workflow ticket in the preferences); -1 empties the panel.
    virtual long Load(int ticketId);
    // Writes the changed controls into the loaded ticket: 0, or a negative code.
    virtual long Save();
    virtual bool IsModified() const { return false; }
    virtual void ClearModified() { }
    int GetLoadedId() const { return m_loadedId; }

    // The sizer of the option group whose first control has this id; null when the builder did not publish it.
    wxSizer* GetPublishedSizer(int firstControlId) const;
    void PublishSizer(int firstControlId, wxSizer* sizer);
    // A group whose controls sit in two rows of the page (a button at the end of one row, the options of the
    // next) is published as its main sizer plus further parts; the parts never hold one another.
    void AddPublishedPart(int firstControlId, wxSizer* part);
    // The further parts first, then the main sizer; empty when nothing was published under the id.
    std::vector<wxSizer*> GetPublishedParts(int firstControlId) const;
    // Forgets a group (every part of it) that was removed from the window.
    void ForgetSizer(int firstControlId);

    // Tabs of the panel's notebook that wait empty until they are first shown or needed. Building one makes
    // its controls, attaches its group, hands it to the owner's handler (removed and expert groups, theme,
    // font) and loads the panel's ticket into it, so that it shows what it would have shown if built at once.
    void SetTabBuiltHandler(std::function<void(wxWindow* tab)> handler) { m_tabBuilt = std::move(handler); }
    // True when the tab waited and was built now.
    bool BuildTab(wxWindow* tab);
    void BuildAllTabs();
    bool IsTabBuilt(wxWindow* tab) const;

private:
    PageMode::Mode m_mode = PageMode::Job;
    CLogger* m_pLogger = nullptr;
    const FrameTopicSet m_frame;
    ComGUIManager* m_pTicketAccess = nullptr;
    ServerCommands* m_pServerCommands = nullptr;
    clSettingsXml* m_pSettings = nullptr;
    clPreviewMediator* m_pMediator = nullptr;
    int m_loadedId = -1;
    // The id the last load was asked for (-2 for several jobs), for the tabs built after it.
    int m_requestedId = -1;
    bool m_everLoaded = false;
    std::map<int, wxSizer*> m_publishedSizers;
    std::map<int, std::vector<wxSizer*>> m_publishedParts;
    // The waiting tabs in tab order, with the panel's own name of each.
    std::vector<std::pair<wxWindow*, int>> m_lateTabs;
    std::function<void(wxWindow*)> m_tabBuilt;

    void OnNotebookPageChanging(wxBookCtrlEvent& event);
    bool IsTabWaiting(wxWindow* tab) const;

protected:
    // A tab of the notebook that waits for its first show; key is the panel's own name of the tab.
    void AddLateTab(wxWindow* tab, int key);
    // The tab waiting under the key, or null once it is built (or when there is none).
    wxWindow* WaitingTab(int key) const;
    bool BuildTabOf(int key);
    // Makes the tab's controls and attaches its group.
    virtual void BuildLateTab(int key, wxWindow* tab) { }
    // Loads the group of a tab built late as the last load did the others (with the id that load was asked for).
    virtual void LoadLateTab(int key, int ticketId) { }
    // Hands a built tab to the owner's handler again, after windows were added to it.
    void FinishBuiltTab(wxWindow* tab)
    {
        if (m_tabBuilt)
            m_tabBuilt(tab);
    }
    // Runs the making, finishing and loading of a tab built late (buildAndFill).
    virtual void BuildAndFillLateTab(wxWindow* tab, const std::function<void()>& buildAndFill) { buildAndFill(); }
    ServerCommands* GetServerCommands() const { return m_pServerCommands; }
    clPreviewMediator* GetPreviewMediator() const { return m_pMediator; }
};
