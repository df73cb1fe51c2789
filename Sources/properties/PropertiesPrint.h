// The print panel: device, connection, media set, media size and printer-specific pages.
#pragma once

#include "properties/PropertiesPanel.h"

#include <vector>

class PropertiesPrint : public PropertiesPanel {
public:
    PropertiesPrint(wxWindow* parent, int mode, CLogger* logger);

    // Device, Connection, Media set, Media size, Special.
    void AttachPages(const std::vector<wxWindow*>& pages) { m_pages = pages; }
    const std::vector<wxWindow*>& GetPages() const { return m_pages; }

    bool IsSheetMedia() const { return !m_rollMedia; }
    bool IsRollMedia() const { return m_rollMedia; }
    void AddPredefinedMediaSize(const wxString& name, int id, double width, double height) { }
    void ApplyDeviceSelection() { }
    void UpdateSpecialPage() { }
    void UpdateExpertControls() { }
    // The flags kept by the wizard's media size page and the preferences' device page.
    void SetMediaSizePageFlag(bool flag) { m_mediaSizePageFlag = flag; }
    bool GetDevicePageFlag() const { return m_devicePageFlag; }

private:
    std::vector<wxWindow*> m_pages;
    bool m_rollMedia = false;
    bool m_mediaSizePageFlag = false;
    bool m_devicePageFlag = false;
};
