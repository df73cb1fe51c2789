// The job information panel: file data, messages and photo metadata of the shown job.
#pragma once

#include "properties/PropertiesPanel.h"

class PropertiesInfo : public PropertiesPanel {
public:
    PropertiesInfo(wxWindow* parent, CLogger* logger);

    void AttachPage(wxWindow* page) { m_pPage = page; }
    // An id below -1 counts as -1 (nothing shown).
    long Load(int jobId) override;
    // The ticket id shown (1 while no job is shown).
    int GetJobId() const;

private:
    wxWindow* m_pPage = nullptr;
};
