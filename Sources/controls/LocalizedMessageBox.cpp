/*
 * Builds a modal message box whose style number picks the buttons, their labels and which one is
 * the default. The constructor first creates all three buttons, then hides or renames those the
 * style does not want, and only after that sizes the box and sets the default button.
 * GetMessageBoxStyleInfo is the table that the label and default steps read, so its button ids
 * must match what ArrangeButtons leaves behind. WrapMessageText takes its measuring function as an
 * argument and thus needs no window.
 */
#include "controls/LocalizedMessageBox.h"

#include "controls/BuiltinImages.h"
#include "controls/DialogIds.h"
#include "controls/DialogPlacement.h"
#include "core/FrameTopics.h"
#include "core/clTranslator.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

constexpr int kIconId = GeneratedDialogId::Icon;
constexpr int kMessageId = GeneratedDialogId::Message;
constexpr int kOk = DialogAnswer::Ok;
constexpr int kCancel = DialogAnswer::Cancel;
constexpr int kYes = DialogAnswer::Yes;
constexpr int kNo = DialogAnswer::No;

// Caption only: the box has no system menu and no close box. The maximise and no-border flags of the original
// style would maximise an undecorated dialog under GTK, so they are left out.
constexpr long kBoxStyle = wxCAPTION;

// Each button gets a sizer of its own, because ArrangeButtons hides a button through its
// containing sizer and would otherwise hide its neighbours too.
wxBoxSizer* ButtonBox(wxWindow* parent, wxWindowID id, const wxString& label)
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0), 0,
        wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    return box;
}

} // namespace

// Styles 4 and above have no labels, which SetButtonLabels takes as a sign to leave the buttons'
// texts alone. A style outside 0 to 6 names no default or escape button either.
MessageBoxStyleInfo GetMessageBoxStyleInfo(int style)
{
    MessageBoxStyleInfo info;
    switch (style) {
    case 0:
        info = { { kYes, kNo, kCancel }, kCancel, kYes, { "Yes", "No", "Cancel" } };
        break;
    case 1:
        info = { { kYes, kNo }, kNo, kYes, { "Yes", "No" } };
        break;
    case 2:
        info = { { kOk, kCancel }, kCancel, kOk, { "OK", "Cancel" } };
        break;
    case 3:
        info = { { kOk }, -1, kOk, { "OK" } };
        break;
    case 4:
        info = { { kYes, kNo, kCancel }, -1, kCancel, {} };
        break;
    case 5:
        info = { { kYes, kNo, kCancel }, -1, kYes, {} };
        break;
    case 6:
        info = { { kYes, kNo, kCancel }, -1, kNo, {} };
        break;
    default:
        info = { { kYes, kNo, kCancel }, -1, -1, {} };
        break;
    }
    return info;
}

// Takes the text apart at blanks and line breaks and starts a new line when the next piece would
// reach the width. With a width of 100 and three pieces of 40, two fit (80) and the third, at 120,
// goes to the next line. A word wider than the limit is not split.
wxString WrapMessageText(const wxString& message, int width, const std::function<int(const wxString&)>& measure)
{
    wxString result;
    int lineWidth = 0;
    wxString rest = message;
    while (!rest.empty()) {
        wxString chunk;
        const size_t blank = rest.find(' ');
        const wxString beforeBlank = blank == wxString::npos ? rest : rest.substr(0, blank);
        // A break inside the piece before the next blank ends the chunk early: "a\nb c" gives
        // "a\n" first and leaves "b c" for the next turns.
        if (beforeBlank.find('\n') != wxString::npos) {
            const size_t lineBreak = rest.find('\n');
            chunk = rest.substr(0, lineBreak) + "\n";
            rest = rest.substr(lineBreak + 1);
        } else {
            chunk = beforeBlank + " ";
            rest = blank == wxString::npos ? wxString() : rest.substr(blank + 1);
        }
        // The piece is measured with its trailing blank or line break, so the function passed in
        // must cope with both.
        const int w = measure(chunk);
        if (lineWidth + w < width) {
            result += chunk;
            lineWidth += w;
        } else {
            result += "\n" + chunk;
            lineWidth = w;
        }
        // After a break the next word counts from the left edge again.
        if (result.EndsWith("\n"))
            lineWidth = 0;
    }
    return result;
}

// The controls become children of parent in either case. With setSizer false nothing is attached,
// and the caller has to place the returned sizer; fit then has no effect.
wxSizer* CreateLocalizedMessageDialog(wxWindow* parent, bool fit, bool setSizer)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* messageGrid = new wxFlexGridSizer(2, 0, 0);
    top->Add(messageGrid, 0, wxALL, 5);
    auto* iconBox = new wxBoxSizer(wxVERTICAL);
    iconBox->Add(new wxStaticBitmap(parent, kIconId, MessageIconBitmaps(0), wxDefaultPosition, wxDefaultSize, 0), 0,
        wxALIGN_CENTER | wxALL, 5);
    messageGrid->Add(iconBox, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    // The text is a placeholder that the LocalizedMessageBox constructor replaces with the wrapped
    // message.
    messageGrid->Add(new wxStaticText(parent, kMessageId, "Localized message", wxDefaultPosition, wxDefaultSize, 0), 0,
        wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT | wxBOTTOM, 10);

    auto* buttonGrid = new wxFlexGridSizer(3, 0, 0);
    top->Add(buttonGrid, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    buttonGrid->Add(ButtonBox(parent, kYes, "Yes"), 0, wxALIGN_CENTER | wxRIGHT, 5);
    buttonGrid->Add(ButtonBox(parent, kNo, "No"), 0, wxALIGN_CENTER | wxRIGHT, 5);
    buttonGrid->Add(ButtonBox(parent, kCancel, "Cancel"), 0, wxALIGN_CENTER, 0);

    if (setSizer) {
        parent->SetSizer(top);
        if (fit)
            top->SetSizeHints(parent);
    }
    return top;
}

LocalizedMessageBox::LocalizedMessageBox(wxWindow* parent, wxWindowID id, const wxString& message,
    const wxString& title, int style, int wrapWidth, int defaultButton, const wxPoint& pos, const wxSize& size)
    : wxDialog(parent, id, title, pos, size, kBoxStyle, wxDialogNameStr)
    , m_style(style)
{
    // A box is opened from anywhere, often without a parent: it finds the frame serving it.
    if (FrameDialogs* frame = FindFrameTopic<FrameDialogs>(this))
        frame->RequestAttentionIfInactive();
    // A parent that still holds the mouse capture would keep the clicks meant for this box.
    if (parent != nullptr && parent->HasCapture())
        parent->ReleaseMouse();
    CreateLocalizedMessageDialog(this, true, true);
    if (auto* text = dynamic_cast<wxStaticText*>(FindWindow(kMessageId)))
        text->SetLabel(WrapMessage(message, wrapWidth));
    // Buttons are settled before Layout and Fit so that hidden ones take no room. SetDefaultButton
    // must also wait, since in styles 2 and 3 no button has the kOk id before this call.
    ArrangeButtons();
    Layout();
    Fit();
    SetDefaultButton(defaultButton);
    // wxDialog closes by itself for its affirmative and escape ids; Yes and No are bound so that
    // each ends the box with its own id.
    Bind(wxEVT_BUTTON, &LocalizedMessageBox::OnYesNoButton, this, kYes);
    Bind(wxEVT_BUTTON, &LocalizedMessageBox::OnYesNoButton, this, kNo);
    if (FrameTheme* theme = FindFrameTopic<FrameTheme>(this)) {
        theme->RegisterThemedWindow(this, kThemeRoleDialog, false);
        theme->ApplyThemeToWindow(this, kThemeRoleDialog, false);
    }
    CentreOnOwner(this);
    Refresh();
}

int LocalizedMessageBox::ShowCentred()
{
    // Centred once more, as the owner may have moved since the constructor ran.
    CentreOnOwner(this);
    return ShowModal();
}

wxString LocalizedMessageBox::WrapMessage(const wxString& message, int width) const
{
    // wxClientDC takes a non-const window. It is given the dialog's font so that the measured
    // widths match the shown text.
    wxClientDC dc(const_cast<LocalizedMessageBox*>(this));
    dc.SetFont(GetFont());
    return WrapMessageText(message, width, [&dc](const wxString& chunk) { return dc.GetMultiLineTextExtent(chunk).x; });
}

void LocalizedMessageBox::ArrangeButtons()
{
    // All three are looked up before any id changes, because the Yes button can no longer be found
    // by kYes once it has become OK.
    wxWindow* yes = FindWindow(kYes);
    wxWindow* no = FindWindow(kNo);
    wxWindow* cancel = FindWindow(kCancel);
    auto hideBox = [](wxWindow* button) {
        if (button != nullptr && button->GetContainingSizer() != nullptr)
            button->GetContainingSizer()->ShowItems(false);
    };
    if (m_style == 1)
        hideBox(cancel);
    if (m_style == 2 || m_style == 3) {
        // Style 2 keeps Yes and Cancel and style 3 only Yes; in both the Yes button takes over the
        // OK role. SetButtonLabels runs afterwards because it searches for the new id.
        hideBox(no);
        if (m_style == 3)
            hideBox(cancel);
        if (yes != nullptr)
            yes->SetId(kOk);
    }
    SetButtonLabels();
}

void LocalizedMessageBox::SetButtonLabels()
{
    const MessageBoxStyleInfo info = GetMessageBoxStyleInfo(m_style);
    if (info.labels.size() != info.buttons.size())
        return;
    for (size_t i = 0; i < info.buttons.size(); ++i) {
        if (wxWindow* button = FindWindow(info.buttons[i]))
            button->SetLabel(Translate(info.labels[i]));
    }
}

// An id of -1 takes both default and escape button from the style. An explicit id sets no escape
// button, and one that finds no button, such as kYes in style 2, changes nothing.
void LocalizedMessageBox::SetDefaultButton(int id)
{
    const MessageBoxStyleInfo info = GetMessageBoxStyleInfo(m_style);
    if (id == -1) {
        id = info.defaultId;
        if (info.escapeId != -1)
            SetEscapeId(info.escapeId);
    }
    auto* button = dynamic_cast<wxButton*>(FindWindow(id));
    if (button == nullptr)
        return;
    button->SetDefault();
    button->SetFocus();
    SetAffirmativeId(id);
}

void LocalizedMessageBox::OnYesNoButton(wxCommandEvent& event)
{
    // EndModal needs a running modal loop, so the box has to be shown with ShowCentred or
    // ShowModal.
    EndModal(event.GetId());
}
