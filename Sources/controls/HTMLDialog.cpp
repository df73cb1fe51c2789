/*
 * Shows a local HTML page and routes its link clicks: OnLinkClicked checks the address with
 * IsBrowserAddress, then hands it to the function held by Browser(). That function is one for the
 * whole program, so replacing it affects dialogs already open too. A false result from it is
 * logged as a translated error.
 */
#include "controls/HTMLDialog.h"

#include "Platform/launcher/DesktopLauncher.h"
#include "core/clTranslator.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>

namespace {

// Returned by reference so that SetBrowserFunction can assign to it; the default is built on first
// use.
HTMLDialog::BrowserFunction& Browser()
{
    static HTMLDialog::BrowserFunction open
        = [](const wxString& address) { return Platform::OpenWithDefaultApplication(address); };
    return open;
}

} // namespace

bool IsBrowserAddress(const wxString& address)
{
    const wxString lower = address.Lower();
    return lower.StartsWith(wxT("http://")) || lower.StartsWith(wxT("https://")) || lower.StartsWith(wxT("mailto:"));
}

QELHtmlView::QELHtmlView(
    wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name)
    : wxHtmlWindow(parent, id, pos, size, style, name)
    , m_closeTarget(parent)
{
    Bind(wxEVT_KEY_UP, &QELHtmlView::OnKeyUp, this);
}

void QELHtmlView::OnKeyUp(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE && m_closeTarget)
        m_closeTarget->Close();
}

void HTMLDialog::SetBrowserFunction(BrowserFunction open)
{
    // An empty function brings the default launcher back, so Browser() can be called without a
    // test.
    Browser() = open ? std::move(open)
                     : [](const wxString& address) { return Platform::OpenWithDefaultApplication(address); };
}

HTMLDialog::HTMLDialog(const wxString& filePath, wxWindow* parent, wxWindowID id, const wxString& title,
    const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, wxDefaultSize, style)
{
    m_view
        = new QELHtmlView(this, kHtmlViewId, wxDefaultPosition, wxDefaultSize, wxHW_SCROLLBAR_AUTO, wxT("htmlWindow"));
    // A file that cannot be read leaves the view empty; the dialog still opens.
    if (wxFileName::FileExists(filePath))
        m_view->LoadFile(wxFileName(filePath));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_view, 1, wxEXPAND);
    SetSizer(sizer);
    // The size is set once the sizer is in place, so the view is laid out to fill it.
    SetSize(size);
    Layout();
    Bind(wxEVT_HTML_LINK_CLICKED, &HTMLDialog::OnLinkClicked, this, kHtmlViewId);
}

void HTMLDialog::OnLinkClicked(wxHtmlLinkEvent& event)
{
    // Consumed: the page stays as loaded. Only web and mail addresses leave the dialog; a link to a local
    // file or a program is not started from a help page.
    const wxString address = event.GetLinkInfo().GetHref();
    if (!IsBrowserAddress(address))
        return;
    if (Browser()(address))
        return;
    const char* original = "Failed to open URL \"%s\" in default browser.";
    // The text goes through "%s" because an address may hold percent signs, as in "%20", that
    // would be read as formats.
    wxLogError("%s", FillTranslation(original, wxGetTranslation(original), { address }));
}
