// Who is told when the media size page changes the media of the shown job: the preview's go-between, which
// reads the size from the page's width and height fields and sets the canvas and the layout page.
#pragma once

class wxWindow;

class clMediaSizeListener {
public:
    virtual ~clMediaSizeListener() = default;
    // Margins in mm; roll is 1 for roll media.
    virtual void OnMediaSizeChanged(
        int controlId, wxWindow* pageWindow, int roll, double left, double top, double right, double bottom)
        = 0;
};
