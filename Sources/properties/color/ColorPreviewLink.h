// What the colour adjustment page needs of the preview: telling it that an adjustment control changed, and the
// adjustment values the pages selected in the preview share. The main frame implements it over its preview
// mediator; tests give a recording double.
#pragma once

class wxWindow;

constexpr int kAdjustmentValueCount = 11;

// Values in the order cyan, magenta, yellow, black, red, green, blue, brightness, contrast, saturation, sharpness;
// a value counts only where its agreement flag is set.
struct AdjustmentSelection {
    bool enabled = false;
    bool enabledAgrees = false;
    int values[kAdjustmentValueCount] = {};
    bool agrees[kAdjustmentValueCount] = {};
};

class ColorPreviewLink {
public:
    virtual ~ColorPreviewLink() = default;
    virtual void OnAdjustmentControlChanged(wxWindow* page, int controlId) = 0;
    virtual void GetCommonSelection(AdjustmentSelection& selection) = 0;
};
