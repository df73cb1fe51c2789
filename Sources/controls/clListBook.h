// The icon-strip page book of the job properties and the preferences: a strip of page icons with labels
// (clListView) above a stack of pages of which one is shown. clPanelHelper is the panel of the colour pages
// whose free area commits the in-place editors of its grids when clicked.
#pragma once

#include "core/FrameTopics.h"

#include <wx/event.h>
#include <wx/panel.h>
#include <wx/string.h>

#include <array>
#include <functional>

class CLogger;
class wxDC;
class wxImageList;
class wxBoxSizer;
class clListBook;

// Queued to the main frame window after the user picked a page on a strip; id -1.
wxDECLARE_EVENT(clListViewPageEvent, wxCommandEvent);

class clListView : public wxPanel {
public:
    static constexpr int kMaxPages = 10;

    clListView();
    // frame: the theme's line colour and the window told of a click on a page (either may be null).
    clListView(wxWindow* parent, wxWindowID id, int leftMargin, int iconSpacing, int topMargin, int extraHeight,
        int frameMargin, const FrameTopicSet& frame, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "clListView");
    ~clListView() override;

    wxImageList* GetImageList() const { return m_imageList; }
    int GetImageCount() const;
    // Deletes the list set before (not the one set now: the frame shares one list between two books).
    void SetImageList(wxImageList* list);
    void SetLabel(int index, const wxString& text);
    using wxPanel::SetLabel;
    wxString GetLabel(int index) const;
    using wxPanel::GetLabel;
    void SetImagePosition(int index, int position);
    int GetImagePosition(int slot) const { return (slot >= 0 && slot < kMaxPages) ? m_imagePositions[slot] : -1; }

    // The icons, labels and selection frame, over whatever background the caller painted.
    void DrawPage(wxDC& dc);
    // Hit and frame area of a page icon; empty until the first paint with an image list.
    wxRect GetPageArea(int index) const;
    bool AreAreasStale() const { return m_areasStale; }
    // The slot whose area holds the point, or -1.
    int HitTest(const wxPoint& point) const;

private:
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    clListBook* GetBook() const;
    int IconX(int index) const;
    void FitStripHeight();

    int m_leftMargin = 0;
    int m_iconSpacing = 0;
    int m_topMargin = 0;
    int m_extraHeight = 0;
    int m_frameMargin = 0;
    FrameTheme* m_theme = nullptr;
    FrameDialogs* m_frame = nullptr;
    int m_labelHeight = 0; // the tallest label set
    bool m_areasStale = true;
    std::array<wxRect, kMaxPages> m_pageAreas;
    wxImageList* m_imageList = nullptr;
    std::array<wxString, kMaxPages> m_labels;
    std::array<int, kMaxPages> m_imagePositions;

    wxDECLARE_DYNAMIC_CLASS(clListView);
};

class clListBook : public wxPanel {
public:
    static constexpr wxWindowID kListViewId = 6222;

    // frame: handed to the book's list (theme and the window told of a click on a page).
    clListBook(wxWindow* parent, wxWindowID id, int leftMargin, int iconSpacing, int topMargin, int extraHeight,
        int frameMargin, const FrameTopicSet& frame, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = 0);

    clListView* GetListView() const { return m_listView; }
    void SetImageList(wxImageList* list) { m_listView->SetImageList(list); }
    void AddPage(wxWindow* page, const wxString& label);
    void SetSelection(int index);
    int GetSelection() const { return m_currentPage; }
    int GetPageCount() const { return m_pageCount; }
    wxWindow* GetPage(int index) const;
    void SetListViewWidth(int width);
    void SetImagePosition(int index, int position) { m_listView->SetImagePosition(index, position); }

    void SetLogger(CLogger* logger) { m_logger = logger; }
    CLogger* GetLogger() const { return m_logger; }
    // Called with a page's index before the page is shown, so that its owner can fill a page built on first show.
    void SetPageBuilder(std::function<void(int)> builder) { m_pageBuilder = std::move(builder); }
    // A page shown gives the keyboard focus to its notebook with this id, when it has one.
    void SetPageNotebookId(wxWindowID id) { m_pageNotebookId = id; }

private:
    CLogger* m_logger = nullptr;
    std::function<void(int)> m_pageBuilder;
    wxWindowID m_pageNotebookId = wxID_NONE;
    wxBoxSizer* m_sizer = nullptr;
    clListView* m_listView = nullptr;
    int m_currentPage = 0;
    int m_pageCount = 0;
    std::array<int, clListView::kMaxPages> m_pageOrder {};
};

class clPanelHelper : public wxPanel {
public:
    clPanelHelper(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);

    // A click on the panel ends the in-place editing of the value grid with this id among its descendants.
    void SetValueGridId(wxWindowID id) { m_valueGridId = id; }

private:
    void OnLeftDown(wxMouseEvent& event);

    wxWindowID m_valueGridId = wxID_NONE;
};
