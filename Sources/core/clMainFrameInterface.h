// The main window's call interface: every topic of it (core/FrameTopics.h), which pages, dialogs and controls
// reach through their parents or are handed, and the receivers of the requests pages send each other through it.
#pragma once

#include "core/FrameTopics.h"

#include <wx/arrstr.h>
#include <wx/string.h>

// The frame's own side of page mail: the page that takes each request. DeliverPageMail picks the receiver of a
// request, so a page sends one named request and never calls another page's receiver itself.
class clMainFrameInterface : public FrameTopics {
public:
    ~clMainFrameInterface() override = default;

    virtual void SetLayoutPageValue(bool toJob, bool rollMedia, bool force) = 0;
    virtual void SetPrefsVerifyValue(int printerId) = 0;
    virtual void SetWizardPrintValue(bool value) = 0;
    virtual void EnablePrefsAutoPrintLabel(bool allowed) = 0;
    virtual void SetPrefsLayoutMedia(double width, double height, double leftMargin, double topMargin,
        double rightMargin, double bottomMargin, bool force)
        = 0;
    virtual void SetPrintMediaInfo(bool toJob, const wxString& name, int id, double width, double height) = 0;
    virtual void SetColorPageValue(long ticketId) = 0;
    virtual void RefreshColorPageControls() = 0;
    virtual void RefreshLabCorrectionList() = 0;
};

// Delivers a request through the frame operation that carries it (one switch for every frame and stand-in).
void DeliverPageMail(clMainFrameInterface& frame, PageMail kind, const PageMailNote& note);

// The separation printed on a page: names repeat every n pages (page n, 2n, ... give the last name). Page
// numbers below 1 wrap the same way instead of indexing before the list; no names give an empty text.
inline wxString SeparationNameForPage(const wxArrayString& names, int page)
{
    const long count = static_cast<long>(names.GetCount());
    if (count == 0)
        return wxString();
    long index = (static_cast<long>(page) - 1) % count;
    if (index < 0)
        index += count;
    return names[static_cast<size_t>(index)];
}

