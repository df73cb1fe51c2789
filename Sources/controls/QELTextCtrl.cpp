#include "controls/QELTextCtrl.h"

#include "core/FrameTopics.h"

QELTextCtrl::QELTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
    long style, const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style, validator, name)
{
    BindFocusEvents();
}

void QELTextCtrl::BindFocusEvents()
{
    Bind(wxEVT_SET_FOCUS, &QELTextCtrl::OnFocusGained, this);
    Bind(wxEVT_KILL_FOCUS, &QELTextCtrl::OnFocusLost, this);
}

void QELTextCtrl::OnFocusGained(wxFocusEvent& event)
{
    m_rememberedText = GetValue();
    // The native entry needs its own focus handling on GTK (caret, input method), so the event goes on.
    event.Skip();
}

void QELTextCtrl::OnFocusLost(wxFocusEvent& event)
{
    event.Skip();
    if (GetValue() == m_rememberedText)
        return;
    wxWindow* parent = GetParent();
    if (!parent)
        return;
    // Queued, not sent: the parent hears of the change once the focus change itself is over.
    wxFocusEvent* report = new wxFocusEvent(wxEVT_KILL_FOCUS, GetId());
    report->SetEventObject(this);
    parent->GetEventHandler()->QueueEvent(report);
}

clTextCtrl::clTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos, const wxSize& size,
    long style, const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style, validator, name)
{
    Bind(wxEVT_SET_FOCUS, &clTextCtrl::OnFocusGained, this);
    Bind(wxEVT_KILL_FOCUS, &clTextCtrl::OnFocusLost, this);
}

// Text fields are made by every page's builder and by the toolkit's editors: they find the frame serving them.
void clTextCtrl::OnFocusGained(wxFocusEvent& event)
{
    if (FrameMenuStates* menus = FindFrameTopic<FrameMenuStates>(this))
        menus->EnableClipboardItems(true, this);
    SelectAll();
    // GTK places the caret after the focus event; select again once it has.
    CallAfter([this] { SelectAll(); });
    event.Skip();
}

void clTextCtrl::OnFocusLost(wxFocusEvent& event)
{
    if (FrameMenuStates* menus = FindFrameTopic<FrameMenuStates>(this))
        menus->EnableClipboardItems(false, nullptr);
    event.Skip();
}
