// The job information panel: file data, messages and photo metadata of the shown job, with the world map
// of its GPS position. Its one page group always works on the selected job and never saves.
#pragma once

#include "properties/PropertiesPanel.h"

#include <memory>

class clPropertyInfo;

class PropertiesInfo : public PropertiesPanel {
public:
    PropertiesInfo(wxWindow* parent, CLogger* logger, const FrameTopicSet& frame);
    ~PropertiesInfo() override;

    void SetTicketAccess(ComGUIManager* manager);
    // The frame passes the panel itself after the page builder has filled it.
    void AttachPage(wxWindow* page);
    // An id below -1 counts as -1 (nothing shown).
    long Load(int jobId) override;
    int OnUnitChanged();
    // The ticket id shown (1 while no job is shown).
    int GetJobId() const;
    // A job's messages changed: refreshes them when it is the shown job (or derived from it); -1 otherwise.
    int RefreshMessages(int jobId);
    clPropertyInfo* GetGroup() const { return m_pGroup.get(); }

private:
    std::unique_ptr<clPropertyInfo> m_pGroup;
};
