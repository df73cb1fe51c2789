// Joins the colour panel's adjustment page and the preview mediator: the page's changes reach the mediator, and
// the mediator reads the page's values (and the page the values the selected pages share) through it.
#pragma once

#include "properties/color/ColorPreviewLink.h"
#include "shell/clPreviewMediator.h"

class PropertiesColor;

class ColorPreviewAdapter : public clPreviewColorSource, public ColorPreviewLink {
public:
    ColorPreviewAdapter(PropertiesColor* panel, clPreviewMediator* mediator);

    bool GetAdjustmentValues(ColorAdjustmentSettings& settings) override;
    void OnAdjustmentControlChanged(wxWindow* page, int controlId) override;
    void GetCommonSelection(AdjustmentSelection& selection) override;

private:
    PropertiesColor* m_panel;
    clPreviewMediator* m_mediator;
};
