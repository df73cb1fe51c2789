// A label made unmeasured (measured when placed), on a frame: a text or font given before the layout places it is
// measured then (and fits), one given afterwards is fitted at once, as the toolkit's own label does.
#include "Tests/controls/CtlWindowFixture.h"
#include "properties/UnmeasuredControls.h"

#include <wx/font.h>
#include <wx/stattext.h>

namespace {

using qeltest::CtlWindowFixture;
using qeltest::WaitForIdle;

constexpr const char* kShortText = "Short";
constexpr const char* kLongText = "A much longer text than the one the label was made with";

class PlacedLabelWindowTest : public CtlWindowFixture {
protected:
    // The width the label measures for what it shows now, once the toolkit has restyled it.
    static int MeasuredAnew(wxStaticText* label)
    {
        EXPECT_TRUE(WaitForIdle());
        label->InvalidateBestSize();
        return label->GetBestSize().x;
    }
};

TEST_F(PlacedLabelWindowTest, TextOrFontGivenBeforePlacingIsMeasuredWhenPlaced)
{
    ShowFrame();
    const wxFont bold = m_panel->GetFont().Bold().Scaled(1.5f);
    struct Case {
        const char* what;
        bool newFont;
    };
    for (const Case& c : { Case { "text", false }, Case { "font", true } }) {
        SCOPED_TRACE(c.what);
        wxStaticText* label = UnmeasuredLabel(m_panel, wxID_ANY, kShortText);
        m_sizer->Add(label);
        // Asked for its size once already, as a sizer does before it places anything.
        label->GetBestSize();
        if (c.newFont)
            label->SetFont(bold);
        else
            label->SetLabel(kLongText);
        // Not measured yet: it keeps the size it was made with.
        EXPECT_EQ(label->GetSize(), kMadeUnmeasured);

        m_panel->Layout();
        const int placed = label->GetSize().x;
        EXPECT_GT(placed, kMadeUnmeasured.x);
        EXPECT_EQ(placed, MeasuredAnew(label));
        EXPECT_EQ(label->GetLabel(), c.newFont ? kShortText : kLongText);
        m_sizer->Detach(label);
        label->Destroy();
    }
}

TEST_F(PlacedLabelWindowTest, TextGivenOncePlacedFitsAtOnce)
{
    wxStaticText* label = UnmeasuredLabel(m_panel, wxID_ANY, kShortText);
    m_sizer->Add(label);
    ShowFrame();
    const int shortWidth = label->GetSize().x;
    ASSERT_EQ(shortWidth, MeasuredAnew(label));

    // No layout follows: the label fits its new text itself, as every label does.
    label->SetLabel(kLongText);
    const int longWidth = label->GetSize().x;
    EXPECT_GT(longWidth, shortWidth);
    EXPECT_EQ(longWidth, MeasuredAnew(label));
    label->SetLabel(kShortText);
    EXPECT_EQ(label->GetSize().x, shortWidth);
}

TEST_F(PlacedLabelWindowTest, WrappedBeforePlacingTakesTheWrappedSize)
{
    wxStaticText* label = UnmeasuredLabel(m_panel, wxID_ANY, kShortText);
    m_sizer->Add(label);
    label->SetLabel(kLongText);
    label->Wrap(label->GetTextExtent("A much longer").x);
    m_panel->Layout();
    EXPECT_TRUE(label->GetLabel().Contains("\n"));
    EXPECT_LT(label->GetSize().x, label->GetTextExtent(kLongText).x);
    EXPECT_GT(label->GetSize().y, label->GetCharHeight());
}

} // namespace
