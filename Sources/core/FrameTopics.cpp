// Which frame serves a window, for the few windows nobody can hand their topics: the servers are few (the main
// frame; in tests a stand-in), looked up by walking the window's parents.
#include "core/FrameTopics.h"

#include "core/clMainFrameInterface.h"

#include <wx/app.h>
#include <wx/window.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Served {
    const wxWindow* window;
    FrameTopicSet topics;
};

// Only the GUI thread builds, finds and destroys windows, so only it reaches this list.
std::vector<Served>& Servers()
{
    static std::vector<Served> servers;
    return servers;
}

// The latest server of the window (a window served twice is served by the later scope).
const Served* ServerOf(const wxWindow* window)
{
    const auto& servers = Servers();
    const auto found
        = std::find_if(servers.rbegin(), servers.rend(), [window](const Served& s) { return s.window == window; });
    return found == servers.rend() ? nullptr : &*found;
}

// GetParent crosses from a dialog to the window that owns it, so the dialogs of the frame are served by it.
const Served* ServerOfChain(const wxWindow* window)
{
    for (const wxWindow* w = window; w != nullptr; w = w->GetParent())
        if (const Served* served = ServerOf(w))
            return served;
    return nullptr;
}

} // namespace

PageMailNote RollMediaNote(bool toJob, bool rollMedia, bool force)
{
    PageMailNote note;
    note.toJob = toJob;
    note.flag = rollMedia;
    note.force = force;
    return note;
}

PageMailNote MediaSizeNote(
    double width, double height, double left, double top, double right, double bottom, bool force)
{
    PageMailNote note;
    note.width = width;
    note.height = height;
    note.left = left;
    note.top = top;
    note.right = right;
    note.bottom = bottom;
    note.force = force;
    return note;
}

void DeliverPageMail(clMainFrameInterface& frame, PageMail kind, const PageMailNote& note)
{
    switch (kind) {
    case PageMail::RollMediaChanged:
        frame.SetLayoutPageValue(note.toJob, note.flag, note.force);
        return;
    case PageMail::PrefsMediaSizeChanged:
        frame.SetPrefsLayoutMedia(note.width, note.height, note.left, note.top, note.right, note.bottom, note.force);
        return;
    case PageMail::PredefinedMediaSizeAdded:
        frame.SetPrintMediaInfo(note.toJob, note.name, note.id, note.width, note.height);
        return;
    case PageMail::PrinterModelChosen:
        frame.SetPrefsVerifyValue(note.id);
        return;
    case PageMail::WizardMediaSizePageFlag:
        frame.SetWizardPrintValue(note.flag);
        return;
    case PageMail::AutoPrintLabelAllowed:
        frame.EnablePrefsAutoPrintLabel(note.flag);
        return;
    case PageMail::ColorPageReload:
        frame.SetColorPageValue(note.ticketId);
        return;
    case PageMail::ColorControlsStale:
        frame.RefreshColorPageControls();
        return;
    case PageMail::LabCorrectionListStale:
        frame.RefreshLabCorrectionList();
        return;
    }
}

FrameTopicServer::FrameTopicServer(const wxWindow* window, const FrameTopicSet& topics)
    : m_window(window)
{
    Servers().push_back(Served { window, topics });
}

FrameTopicServer::~FrameTopicServer()
{
    auto& servers = Servers();
    const auto found
        = std::find_if(servers.rbegin(), servers.rend(), [this](const Served& s) { return s.window == m_window; });
    if (found != servers.rend())
        servers.erase(std::next(found).base());
}

namespace {

FrameTopicSet TopicsServing(const wxWindow* window)
{
    if (Servers().empty())
        return FrameTopicSet {};
    if (const Served* served = ServerOfChain(window))
        return served->topics;
    // A console program (a test) has an application object that is no wxApp, and so no top window.
    if (const auto* app = dynamic_cast<const wxApp*>(wxAppConsole::GetInstance()))
        if (const Served* served = ServerOfChain(app->GetTopWindow()))
            return served->topics;
    if (const Served* served = ServerOf(nullptr))
        return served->topics;
    return FrameTopicSet {};
}

} // namespace

template <class Topic> Topic* FindFrameTopic(const wxWindow* window)
{
    return TopicsServing(window).Get<Topic>();
}

template FrameMenuStates* FindFrameTopic<FrameMenuStates>(const wxWindow*);
template PageCrossTalk* FindFrameTopic<PageCrossTalk>(const wxWindow*);
template FrameJobListLink* FindFrameTopic<FrameJobListLink>(const wxWindow*);
template FramePreviewLink* FindFrameTopic<FramePreviewLink>(const wxWindow*);
template FrameDialogs* FindFrameTopic<FrameDialogs>(const wxWindow*);
template FrameTheme* FindFrameTopic<FrameTheme>(const wxWindow*);
template FrameEnvironment* FindFrameTopic<FrameEnvironment>(const wxWindow*);
