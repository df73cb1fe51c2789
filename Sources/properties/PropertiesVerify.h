// The verification panel: measuring device and the two control-strip pages.
#pragma once

#include "properties/PropertiesPanel.h"

class PropertiesVerify : public PropertiesPanel {
public:
    PropertiesVerify(wxWindow* parent, int mode, CLogger* logger);

    void AttachPages(wxWindow* device, wxWindow* strip1, wxWindow* strip2);
    wxWindow* GetPage(int index) const { return index >= 0 && index < 3 ? m_pages[index] : nullptr; }

    void OnPrinterChanged(int printerId) { }
    void EnableAutoPrintLabel(bool allowed) { }
    bool IsControlStripOnPages() const { return false; }
    bool IsControlStripOnSheets() const { return false; }

private:
    wxWindow* m_pages[3] = { nullptr, nullptr, nullptr };
};
