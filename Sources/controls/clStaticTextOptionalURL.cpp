#include "controls/clStaticTextOptionalURL.h"

#include "core/FileBrowserReveal.h"
#include "core/FrameTopics.h"

namespace {

clStaticTextOptionalURL::RevealFunction& Reveal()
{
    static clStaticTextOptionalURL::RevealFunction reveal = [](const wxString& path) { return RevealInExplorer(path); };
    return reveal;
}

} // namespace

bool IsWebAddressTarget(const wxString& target)
{
    // Case-sensitive on purpose: the job data writes the scheme in lower case, and a path that merely
    // mentions "HTTP://" is a path.
    return target.Find(wxT("http://")) != wxNOT_FOUND || target.Find(wxT("https://")) != wxNOT_FOUND;
}

void clStaticTextOptionalURL::SetRevealFunction(RevealFunction reveal)
{
    Reveal() = reveal ? std::move(reveal) : [](const wxString& path) { return RevealInExplorer(path); };
}

clStaticTextOptionalURL::clStaticTextOptionalURL(wxWindow* parent, wxWindowID id, const wxString& label,
    FrameDialogs* frame, const wxPoint& pos, const wxSize& size, long style, bool paintItself, const wxString& name)
    : wxGenericStaticText(parent, id, label, pos, size, style, name)
    , m_frame(frame)
    , m_paintItself(paintItself)
{
    Bind(wxEVT_ENTER_WINDOW, &clStaticTextOptionalURL::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &clStaticTextOptionalURL::OnLeave, this);
    Bind(wxEVT_LEFT_DOWN, &clStaticTextOptionalURL::OnLeftDown, this);
}

void clStaticTextOptionalURL::SetUnderlined(bool underlined)
{
    wxFont font = GetFont();
    if (font.GetUnderlined() == underlined)
        return;
    font.SetUnderlined(underlined);
    SetFont(font);
    // The generic label paints itself: show the new font at once.
    Refresh();
}

void clStaticTextOptionalURL::SetURL(const wxString& target)
{
    m_target = target;
    if (m_target.empty())
        SetUnderlined(false);
    if (m_paintItself)
        Refresh();
}

void clStaticTextOptionalURL::OnEnter(wxMouseEvent& event)
{
    event.Skip();
    if (!m_target.empty())
        SetUnderlined(true);
}

void clStaticTextOptionalURL::OnLeave(wxMouseEvent& event)
{
    event.Skip();
    if (m_paintItself && event.GetEventObject() == this)
        return;
    if (!m_target.empty())
        SetUnderlined(false);
}

void clStaticTextOptionalURL::OnLeftDown(wxMouseEvent&)
{
    if (m_target.empty() || !m_frame)
        return;
    // Both ways hand the target over as one argument; nothing in it is read by a shell.
    if (IsWebAddressTarget(m_target))
        m_frame->OpenDocument(wxT("html"), m_target);
    else
        Reveal()(m_target);
}
