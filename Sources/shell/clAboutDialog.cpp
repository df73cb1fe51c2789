#include "shell/clAboutDialog.h"

#include "controls/BuiltinImages.h"
#include "core/clTranslator.h"
#include "shell/ProgramVersion.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <future>
#include <system_error>

namespace {

const char* const kLegalLines[] = {
    "Copyright (c) 2026 QEL Vandelheim. All rights reserved.",
    "This program is protected by copyright law and international treaties.",
    "Copying or passing on this program or parts of it without permission",
    "is prohibited and will be prosecuted.",
};

const char* const kNoticeParagraphs[] = {
    "QEL Palindo is the desktop client of the QEL Palindo colour-managed print and proofing server.",
    "This program is licensed, not sold. Its use is governed by the licence agreement that came with it.",
    "Colour measurements and proofs made with it are only as accurate as the profiles, media and printers in use.",
};

const char* const kCreditParagraphs[] = {
    "Credits",
    "Built with wxWidgets, expat, Little CMS, CUPS, Mesa and Avahi.",
    "Thanks to everyone who printed, measured and compared the test proofs.",
};

const int kLegalLineY[] = { 332, 349, 366, 383 };

wxString JoinParagraphs(const char* const* paragraphs, size_t count)
{
    wxString text;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += "\n\n";
        text += Translate(paragraphs[i]);
    }
    return text;
}

// Greedy word wrap of one paragraph to the width.
wxString WrapLine(wxDC& dc, const wxString& line, int width)
{
    wxString wrapped;
    wxString current;
    wxStringTokenizer words(line, " ", wxTOKEN_STRTOK);
    while (words.HasMoreTokens()) {
        const wxString word = words.GetNextToken();
        const wxString candidate = current.empty() ? word : current + " " + word;
        if (!current.empty() && dc.GetTextExtent(candidate).x > width) {
            wrapped += current + "\n";
            current = word;
        } else {
            current = candidate;
        }
    }
    return wrapped + current;
}

// The built-in picture, and the same for the screen.
struct DrawnPicture {
    wxImage image;
    qel::platform::ScreenPicture screen;
};

// The built-in picture drawn ahead: on its thread until finished, then here until the splash takes it.
struct PictureDrawnAhead {
    std::future<DrawnPicture> drawing;
    DrawnPicture drawn;
};

PictureDrawnAhead& DrawnAhead()
{
    static PictureDrawnAhead ahead;
    return ahead;
}

// The built-in picture drawn ahead, once: later pictures are drawn when asked for.
DrawnPicture TakePictureDrawnAhead()
{
    clAboutDialog::FinishDrawingBuiltInPicture();
    DrawnPicture picture;
    std::swap(picture, DrawnAhead().drawn);
    return picture;
}

} // namespace

void ScrollTextTimer::Notify()
{
    if (m_bFirstTick) {
        m_bFirstTick = false;
        Start(kStepDelay, wxTIMER_CONTINUOUS);
        m_pDialog->AdvanceScroll(true);
        return;
    }
    m_pDialog->AdvanceScroll(false);
}

void clAboutDialog::StartDrawingBuiltInPicture()
{
    PictureDrawnAhead& ahead = DrawnAhead();
    if (ahead.drawing.valid() || ahead.drawn.image.IsOk())
        return;
    try {
        ahead.drawing = std::async(std::launch::async, [] {
            DrawnPicture picture;
            picture.image = BuiltinImage(BuiltinTable::AboutBox, 0);
            picture.screen = qel::platform::ScreenPicture(picture.image);
            return picture;
        });
    } catch (const std::system_error&) {
        // Without a thread the splash draws the picture itself.
    }
}

void clAboutDialog::FinishDrawingBuiltInPicture()
{
    PictureDrawnAhead& ahead = DrawnAhead();
    if (ahead.drawing.valid())
        ahead.drawn = ahead.drawing.get();
}

wxImage clAboutDialog::LoadBackgroundPicture(qel::platform::ScreenPicture* screen)
{
    // Taken first, so that a picture of the user's own does not leave the one drawn ahead behind.
    DrawnPicture drawnAhead = TakePictureDrawnAhead();
    if (wxFileName::FileExists(kPictureFile)) {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxImage::AddHandler(new wxJPEGHandler);
        // A damaged file is no error worth a message box: the built-in picture stands in.
        wxLogNull quiet;
        wxImage image;
        if (image.LoadFile(kPictureFile, wxBITMAP_TYPE_JPEG) && image.IsOk())
            return image;
    }
    if (!drawnAhead.image.IsOk())
        return BuiltinImage(BuiltinTable::AboutBox, 0);
    if (screen)
        *screen = drawnAhead.screen;
    return drawnAhead.image;
}

clAboutDialog::clAboutDialog(wxWindow* parent, wxWindowID id, bool scrolling, const wxString& title,
    const wxPoint& position, const wxSize& size, long style, const wxString& name)
    : wxDialog(parent, id, title, position, size, style | wxCLIP_CHILDREN, name)
    , m_bScrolling(scrolling)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_picture = LoadBackgroundPicture(&m_screenPicture);
    if (m_picture.IsOk())
        SetClientSize(m_picture.GetWidth(), m_picture.GetHeight());

    wxFont font = GetFont();
    font.SetFaceName("Tahoma");
    font.SetPointSize(7);
    SetFont(font);

    m_strScrollText = JoinParagraphs(kNoticeParagraphs, WXSIZEOF(kNoticeParagraphs));
    if (wxGetMouseState().ShiftDown())
        m_strScrollText += "\n\n" + JoinParagraphs(kCreditParagraphs, WXSIZEOF(kCreditParagraphs));

    if (m_bScrolling) {
        m_pScrollTimer = std::make_unique<ScrollTextTimer>(this);
        m_pScrollTimer->StartOnce(ScrollTextTimer::kFirstDelay);
    }
    CentreOnScreen();

    Bind(wxEVT_PAINT, &clAboutDialog::OnPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, &clAboutDialog::OnLeftDown, this);
    if (m_bScrolling) {
        // The box is a picture without controls: unless the box itself may take the focus, the window system
        // gives it no key at all, and Escape would not close it. The splash never takes the focus.
        SetCanFocus(true);
        Bind(wxEVT_CHAR_HOOK, &clAboutDialog::OnCharHook, this);
        Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
            if (event.IsShown())
                SetFocus();
            event.Skip();
        });
    }
}

clAboutDialog::~clAboutDialog()
{
    if (m_pScrollTimer)
        m_pScrollTimer->Stop();
}

bool clAboutDialog::Hide()
{
    if (IsModal())
        return false;
    return wxDialog::Hide();
}

void clAboutDialog::AdvanceScroll(bool refreshAll)
{
    ++m_scrollOffset;
    if (m_textHeight > 0 && m_scrollOffset >= m_textHeight + m_scrollGap)
        m_scrollOffset = 0;
    if (refreshAll)
        wxDialog::Refresh(false);
    else
        RefreshRect(m_scrollRect, false);
}

void clAboutDialog::OnLeftDown(wxMouseEvent& event)
{
    if (IsModal())
        EndModal(1);
    if (m_pScrollTimer)
        m_pScrollTimer->Stop();
    event.Skip();
}

void clAboutDialog::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE || !IsModal()) {
        event.Skip();
        return;
    }
    if (m_pScrollTimer)
        m_pScrollTimer->Stop();
    EndModal(wxID_CANCEL);
}

void clAboutDialog::WrapScrollingText(wxDC& dc)
{
    m_strWrappedText.clear();
    wxStringTokenizer lines(m_strScrollText, "\n", wxTOKEN_RET_EMPTY_ALL);
    bool first = true;
    while (lines.HasMoreTokens()) {
        if (!first)
            m_strWrappedText += "\n";
        m_strWrappedText += WrapLine(dc, lines.GetNextToken(), m_scrollRect.width);
        first = false;
    }
}

void clAboutDialog::DrawScrollArea(wxDC& dc)
{
    wxDCClipper clip(dc, m_scrollRect);
    dc.SetFont(GetFont());
    dc.SetTextForeground(m_textColour);
    if (m_strWrappedText.empty())
        WrapScrollingText(dc);
    wxRect drawn;
    const wxRect first(m_scrollRect.x, m_scrollRect.y - m_scrollOffset, m_scrollRect.width, m_scrollRect.height);
    dc.DrawLabel(m_strWrappedText, wxNullBitmap, first, wxALIGN_LEFT | wxALIGN_TOP, -1, &drawn);
    m_textHeight = drawn.height;
    const wxRect second(first.x, first.y + m_textHeight + m_scrollGap, first.width, first.height);
    dc.DrawLabel(m_strWrappedText, second, wxALIGN_LEFT | wxALIGN_TOP);
}

// The picture as the window system draws it, made once: later paints only copy it to the window.
const wxBitmap& clAboutDialog::PreparedPicture()
{
    if (m_background.IsOk())
        return m_background;
    m_background = wxBitmap(m_picture);
    // A memory DC turns the bitmap into a drawing surface, which it then keeps: without that every paint would
    // convert the picture's pixels again.
    wxMemoryDC prepare(m_background);
    return m_background;
}

void clAboutDialog::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!m_picture.IsOk())
        return;
    // The toolkit paints into a buffer of its own, which goes to the screen in one piece.
    if (!m_screenPicture.DrawOn(dc, wxPoint(0, 0)))
        dc.DrawBitmap(PreparedPicture(), 0, 0);
    // The version and legal lines in the toolkit's normal font and black, the scrolling text in the window's own.
    dc.SetFont(*wxNORMAL_FONT);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(Translate("Version") + " " + QEL_PROGRAM_VERSION, 110, 315);
    for (size_t i = 0; i < WXSIZEOF(kLegalLines); ++i)
        dc.DrawText(Translate(kLegalLines[i]), 110, kLegalLineY[i]);
    if (!m_strStatusText.empty()) {
        dc.SetFont(GetFont());
        const int height = dc.GetTextExtent(m_strStatusText).y;
        const wxColour box(249, 249, 249);
        dc.SetBrush(wxBrush(box));
        dc.SetPen(wxPen(box));
        dc.DrawRectangle(410, 430, 300, height);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(m_strStatusText, 420, 430);
    }
    DrawScrollArea(dc);
}
