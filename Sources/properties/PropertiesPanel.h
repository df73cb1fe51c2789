// What every property panel of the job and of the preferences shares: the services handed to it,
// the load/save cycle, and the option-group sizers its page builders publish so that the frame can
// remove or show them by the first control id of the group.
#pragma once

#include <wx/panel.h>

#include <map>
#include <vector>

class CLogger;
class ComGUIManager;
class ServerCommands;
class clPreviewMediator;
class clSettingsXml;
class wxSizer;

class PropertiesPanel : public wxPanel {
public:
    // mode: 1 the job's panel, 0 the preferences' copy.
    PropertiesPanel(wxWindow* parent, int mode, CLogger* logger);
    ~PropertiesPanel() override;

    void SetTicketAccess(ComGUIManager* manager) { m_pTicketAccess = manager; }
    ComGUIManager* GetTicketAccess() const { return m_pTicketAccess; }
    void SetServerCommands(ServerCommands* sender) { m_pServerCommands = sender; }
    void SetSettingsFile(clSettingsXml* settings) { m_pSettings = settings; }
    void SetPreviewMediator(clPreviewMediator* mediator) { m_pMediator = mediator; }
    int GetMode() const { return m_mode; }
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

private:
    int m_mode = 1;
    CLogger* m_pLogger = nullptr;
    ComGUIManager* m_pTicketAccess = nullptr;
    ServerCommands* m_pServerCommands = nullptr;
    clSettingsXml* m_pSettings = nullptr;
    clPreviewMediator* m_pMediator = nullptr;
    int m_loadedId = -1;
    std::map<int, wxSizer*> m_publishedSizers;
    std::map<int, std::vector<wxSizer*>> m_publishedParts;

protected:
    ServerCommands* GetServerCommands() const { return m_pServerCommands; }
    clSettingsXml* GetSettingsFile() const { return m_pSettings; }
    clPreviewMediator* GetPreviewMediator() const { return m_pMediator; }
};
