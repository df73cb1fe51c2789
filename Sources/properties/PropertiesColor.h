// The colour panel: colour management, spot colour, colour adjustment and gradation pages.
#pragma once

#include "properties/PropertiesPanel.h"

class PropertiesColor : public PropertiesPanel {
public:
    PropertiesColor(wxWindow* parent, int mode, CLogger* logger);

    void AttachPages(wxWindow* management, wxWindow* spotColors, wxWindow* adjustment, wxWindow* gradation);
    wxWindow* GetPage(int index) const { return index >= 0 && index < 4 ? m_pages[index] : nullptr; }

    void ReloadSpotColors(long ticketId) { }
    void RefreshLabCorrectionList() { }
    void RefreshControlStates() { }

private:
    wxWindow* m_pages[4] = { nullptr, nullptr, nullptr, nullptr };
};
