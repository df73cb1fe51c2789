/*
 * Copies colour adjustment values between the panel and the mediator, each call reading one side
 * to fill a structure for the other. Both pointers are borrowed: nothing here deletes them, and a
 * null one makes the calls that need it do nothing. All value arrays run in one order, from cyan
 * to sharpen.
 */
#include "shell/ColorPreviewAdapter.h"

#include "preview/LayoutRecords.h"
#include "preview/PageSelectionProperties.h"
#include "properties/PropertiesColor.h"

ColorPreviewAdapter::ColorPreviewAdapter(PropertiesColor* panel, clPreviewMediator* mediator)
    : m_panel(panel)
    , m_mediator(mediator)
{
}

bool ColorPreviewAdapter::GetAdjustmentValues(ColorAdjustmentSettings& settings)
{
    if (!m_panel)
        return false;
    bool active = false;
    int values[kAdjustmentValueCount] = {};
    int photometric = -1;
    m_panel->GetAdjustmentValues(active, values, photometric);
    settings.enabled = active;
    // Position alone links a value to its field: values[7] lands in brightness, so a new value
    // needs the same index here, in the panel and in GetCommonSelection.
    int* const fields[kAdjustmentValueCount]
        = { &settings.cyan, &settings.magenta, &settings.yellow, &settings.black, &settings.red, &settings.green,
              &settings.blue, &settings.brightness, &settings.contrast, &settings.saturation, &settings.sharpen };
    for (int i = 0; i < kAdjustmentValueCount; ++i)
        *fields[i] = values[i];
    settings.mode = photometric;
    return true;
}

void ColorPreviewAdapter::OnAdjustmentControlChanged(wxWindow* page, int controlId)
{
    if (m_mediator)
        m_mediator->OnPageControlChanged(controlId, page, -1000000, clPreviewMediator::kNoValue, wxString(), 0);
}

void ColorPreviewAdapter::GetCommonSelection(AdjustmentSelection& selection)
{
    if (!m_mediator)
        return;
    PageSelectionProperties record;
    m_mediator->GetCommonSelectionProperties(record, 1);
    selection.enabled = record.enabled != 0;
    selection.enabledAgrees = record.equal[PageSelectionProperties::Enabled];
    const int fields[kAdjustmentValueCount] = { record.cyan, record.magenta, record.yellow, record.black, record.red,
        record.green, record.blue, record.brightness, record.contrast, record.saturation, record.sharpen };
    for (int i = 0; i < kAdjustmentValueCount; ++i) {
        selection.values[i] = fields[i];
        // The flag is found by its offset from Cyan, so the enumerators must follow the order of
        // fields: i = 3 reads the flag for black.
        selection.agrees[i] = record.equal[PageSelectionProperties::Cyan + i];
    }
}
