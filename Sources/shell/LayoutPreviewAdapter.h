// Hands the preview mediator's calls for the layout pages to the job's layout panel.
#pragma once

#include "shell/clPreviewMediator.h"

class PropertiesLayout;

class LayoutPreviewAdapter : public clPreviewLayoutTarget {
public:
    explicit LayoutPreviewAdapter(PropertiesLayout* panel)
        : m_panel(panel)
    {
    }

    void SetPageLayoutValue(int kind, int index, double value) override;
    void SwitchCollectionToManualLayout() override;
    void RearrangeCollection() override;
    void SetMediaSize(
        double width, double height, double left, double top, double right, double bottom, bool force) override;

private:
    PropertiesLayout* m_panel;
};
