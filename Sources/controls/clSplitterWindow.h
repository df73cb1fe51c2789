// The main window's splitters: wxQELSplitterWindow draws a flat sash with a blue grip whose click reports a sash
// double click; clSplitterWindow collapses a pane to one side ("dock") and restores it, remembers where the sash
// was, keeps minimum pane sizes and shows arrow cursors over the grip.
#pragma once

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/image.h>
#include <wx/splitter.h>

class FrameMenuStates;

// The built-in grip pictures: vertical (7 x 27) for a vertical sash, horizontal (27 x 7) for a horizontal one.
wxImage MakeSplitterGripImage(bool vertical);

// A cursor from a built-in picture and mask pair (black mask pixels are transparent); empty when either id is 0
// or less or when the pictures cannot be made.
wxCursor MakeCursorFromBitmaps(int imageId, int maskId, int hotSpotX, int hotSpotY);

class wxQELSplitterWindow : public wxSplitterWindow {
public:
    wxQELSplitterWindow();
    wxQELSplitterWindow(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxSP_3D, const wxString& name = "splitter");
    ~wxQELSplitterWindow() override;

    bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxSP_3D, const wxString& name = "splitter");

    void DrawSash(wxDC& dc) override;
    virtual bool IsGripHit(int x, int y);
    // Where the grip is drawn for the current sash position.
    wxRect GetGripArea() const { return ComputeGripArea(); }

protected:
    // Runs before the mouse filter for every mouse event; the docking splitter sets its cursors here.
    virtual void BeforeMouseFilter(wxMouseEvent& event);
    wxCursor& ResizeCursorWE() { return m_sashCursorWE; }
    wxCursor& ResizeCursorNS() { return m_sashCursorNS; }

private:
    wxRect ComputeGripArea() const;
    void Init();
    void OnMouse(wxMouseEvent& event);
    void OnSetCursorEvent(wxSetCursorEvent& event);

    wxBitmap m_gripVertical;
    wxBitmap m_gripHorizontal;
    wxRect m_gripArea;
    bool m_forcedGripHit = false;

    wxDECLARE_DYNAMIC_CLASS(wxQELSplitterWindow);
};

class clSplitterWindow : public wxQELSplitterWindow {
public:
    // menus: told when a double click docks or restores the pane, for the pane menu's labels (may be null).
    clSplitterWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
        const wxString& name, int dockSide, bool resizable, bool toggleOnDoubleClick, FrameMenuStates* menus);

    // 0 restores; 1 to 4 collapse to the left, right, top or bottom.
    void Dock(int state);
    int GetDockState() const { return m_dockState; }
    int GetPreviousDockState() const { return m_previousDockState; }
    bool IsDragPermitted() const { return m_dragPermission; }
    int GetRememberedDistance() const { return m_rememberedDistance; }
    void SetFirstPaneMinSize(int pixels);
    void SetSecondPaneMinSize(int pixels);
    // Moves the sash now, as far as the panes' minimum sizes let it go. The toolkit's splitter keeps a position
    // it could not take yet and jumps there once the window has grown enough, so that a pane meant to keep its
    // width would widen by itself later: that wish is dropped here, and the sash gravity alone moves the sash.
    void PlaceSash(int position);

    bool OnSashPositionChange(int newSashPosition) override;
    void OnDoubleClickSash(int x, int y) override;

protected:
    void BeforeMouseFilter(wxMouseEvent& event) override;

private:
    void SetDockSideCursor();
    void ShowPanes();

    int m_rememberedPosition = -1;
    int m_rememberedDistance = -1;
    FrameMenuStates* m_menus;
    int m_dockSide = 0;
    bool m_resizable = true;
    bool m_dragPermission = true;
    bool m_toggleOnDoubleClick = false;
    int m_dockState = 0;
    int m_firstPaneMin = 0;
    int m_secondPaneMin = 0;
    int m_previousDockState = 0;
};
