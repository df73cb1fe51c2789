// The layout panel: page layout, collection, crop mark and footer pages of a job or of the preferences.
#pragma once

#include "properties/PropertiesPanel.h"

#include <vector>

class PropertiesLayout : public PropertiesPanel {
public:
    PropertiesLayout(wxWindow* parent, int mode, CLogger* logger);

    // Page Layout, Nesting, Collection, Marks, Marks, Footer.
    void AttachPages(const std::vector<wxWindow*>& pages) { m_pages = pages; }
    const std::vector<wxWindow*>& GetPages() const { return m_pages; }

    void SetRollMedia(bool roll, bool force) { m_rollMedia = roll; }
    bool IsRollMedia() const { return m_rollMedia; }
    void SetMediaSize(double width, double height, double left, double top, double right, double bottom, bool force);
    void ClearCollectionLayoutData() { }

private:
    std::vector<wxWindow*> m_pages;
    bool m_rollMedia = false;
    double m_media[6] = { 0, 0, 0, 0, 0, 0 };
};
