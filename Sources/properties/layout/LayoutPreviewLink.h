// What the layout pages need of the preview: telling it that a page control changed, and reading the scale and
// rotation the pages selected in it share. The main frame implements it over its preview mediator; tests give a
// recording double.
#pragma once

class wxWindow;

class LayoutPreviewLink {
public:
    // Sent for "no value" in the integer and the real of a control change: the preview reads the control itself.
    static constexpr int kNoInt = -1000000;
    static constexpr double kNoValue = -1000000.0;

    virtual ~LayoutPreviewLink() = default;
    // sheetLevel 1 for the collection's (sheet) set of a page with two sets, else 0.
    virtual void OnPageControlChanged(int controlId, wxWindow* page, int intValue, double realValue, int sheetLevel)
        = 0;
    virtual void SetKeepProportion(int value, bool unlockedOnly) = 0;
    // Scale factors the selected pages share (-1 where they differ); false without a selection.
    virtual bool GetSelectionScaleFactors(float& x, float& y) = 0;
    // Rotation in degrees the selected pages share; false without a selection.
    virtual bool GetSelectionRotation(int& degrees) = 0;
};
