// Who is told when a control of a property page changed a value that other windows follow: the preview's
// go-between, which hands it to the canvas or to another page (the product type of the preferences' application
// page, for example, chooses the colour page's preset of that product).
#pragma once

class wxString;
class wxWindow;

class clPageControlListener {
public:
    virtual ~clPageControlListener() = default;
    // The control's id, its page, and its value as integer, real number and text (the values that do not come
    // with the change are -1000000 and an empty text); sheetLevel is not 0 for a control of the sheet.
    virtual void OnPageControlChanged(
        int controlId, wxWindow* pageWindow, int intValue, double realValue, const wxString& text, int sheetLevel)
        = 0;
};
