// Joins the layout panel and the preview mediator: the page layout page's edits reach the mediator, and the
// mediator's canvas changes (drags, menu commands, media sizes) reach the page through it. The page is asked for
// at each change, so that a page built later (or built by the asking) gets them.
#pragma once

#include <functional>

#include "properties/layout/LayoutPreviewLink.h"
#include "shell/clPreviewMediator.h"

class PropertiesLayout;

class LayoutPreviewAdapter : public clPreviewLayoutTarget, public LayoutPreviewLink {
public:
    using PanelSource = std::function<PropertiesLayout*()>;
    LayoutPreviewAdapter(PanelSource panel, clPreviewMediator* mediator);

    void SetMediator(clPreviewMediator* mediator) { m_mediator = mediator; }

    // clPreviewLayoutTarget
    void SetPageLayoutControl(int controlId, int index, double value) override;
    void SetPageLayoutPreviewValue(int code, int index, double value) override;
    void SwitchCollectionToManualLayout() override;
    void RearrangeCollection() override;
    void SetMediaSize(
        double width, double height, double left, double top, double right, double bottom, bool force) override;

    // LayoutPreviewLink
    void OnPageControlChanged(int controlId, wxWindow* page, int intValue, double realValue, int sheetLevel) override;
    void SetKeepProportion(int value, bool unlockedOnly) override;
    bool GetSelectionScaleFactors(float& x, float& y) override;
    bool GetSelectionRotation(int& degrees) override;

private:
    PanelSource m_panel;
    clPreviewMediator* m_mediator;
};
