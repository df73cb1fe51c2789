#include "core/WindowTree.h"

#include "EventLoopWait.h"
#include "TestSupport.h"

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace {

// A control whose own default font is smaller than the frame's.
class SmallTextControl : public wxControl {
public:
    explicit SmallTextControl(wxWindow* parent) : wxControl(parent, wxID_ANY) {}
    wxVisualAttributes GetDefaultAttributes() const override
    {
        wxVisualAttributes attributes = wxControl::GetDefaultAttributes();
        attributes.font = attributes.font.Smaller();
        return attributes;
    }
};

class WindowTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "helpers", wxDefaultPosition, wxSize(400, 300));
        m_panel = new wxPanel(m_frame);
    }
    void TearDown() override { m_frame->Destroy(); }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
};

TEST_F(WindowTreeTest, FontReachesEveryWindowAndBoldStaysBold)
{
    auto* label = new wxStaticText(m_panel, wxID_ANY, "Bold");
    label->SetFont(label->GetFont().Bold());
    auto* inner = new wxPanel(m_panel);
    auto* button = new wxButton(inner, wxID_ANY, "Plain");
    const wxFont font(wxFontInfo(13).Family(wxFONTFAMILY_SWISS));

    SetFontRecursive(m_frame, font);

    const std::vector<wxWindow*> plainWindows = { m_frame, m_panel, inner, button };
    for (wxWindow* window : plainWindows) {
        EXPECT_EQ(window->GetFont().GetPointSize(), 13);
        EXPECT_EQ(window->GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);
    }
    EXPECT_EQ(label->GetFont().GetPointSize(), 13);
    EXPECT_EQ(label->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
    SetFontRecursive(nullptr, font); // harmless
}

// The frame hands its own (the toolkit's) font down: windows that show it already keep it, a window given
// another font gets it (a bold one in bold), and windows made later in the tree take it over.
TEST_F(WindowTreeTest, TheFramesOwnFontReachesWindowsShowingOthers)
{
    const wxFont font = m_frame->GetFont();
    auto* plain = new wxStaticText(m_panel, wxID_ANY, "Plain");
    auto* multiLine = new wxTextCtrl(m_panel, wxID_ANY, "two\nlines", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
    auto* larger = new wxTextCtrl(m_panel, wxID_ANY, "larger");
    larger->SetFont(wxFontInfo(font.GetPointSize() + 4).Family(wxFONTFAMILY_ROMAN));
    auto* heading = new wxStaticText(m_panel, wxID_ANY, "Heading");
    heading->SetFont(wxFontInfo(font.GetPointSize() + 2).Family(wxFONTFAMILY_ROMAN).Bold());
    auto* alreadyBold = new wxStaticText(m_panel, wxID_ANY, "Bold");
    alreadyBold->SetFont(font.Bold());
    auto* inner = new wxPanel(m_panel);
    auto* button = new wxButton(inner, wxID_ANY, "Button");
    auto* emptyPanel = new wxPanel(m_panel);
    auto* emptyBook = new wxNotebook(m_panel, wxID_ANY);

    SetFontRecursive(m_frame, font);

    const std::vector<wxWindow*> plainWindows = { m_frame, m_panel, plain, multiLine, larger, inner, button };
    for (wxWindow* window : plainWindows)
        EXPECT_EQ(window->GetFont(), font) << window->GetClassInfo()->GetClassName();
    EXPECT_EQ(heading->GetFont(), font.Bold());
    EXPECT_EQ(alreadyBold->GetFont(), font.Bold());
    // A plain control's own default font need not be the frame's; made later, it takes the frame's over.
    for (wxWindow* parent : std::vector<wxWindow*> { inner, emptyPanel, emptyBook }) {
        EXPECT_EQ(parent->GetFont(), font);
        EXPECT_EQ((new wxStaticText(parent, wxID_ANY, "Later"))->GetFont(), font);
        EXPECT_EQ((new SmallTextControl(parent))->GetFont(), font) << parent->GetClassInfo()->GetClassName();
    }
}

// One small page of the kinds of windows the property pages are made of: a heading given a font of its own, a
// label, a check box, a choice, a single-line and a multi-line text field, a control whose own default font differs,
// and a panel holding a label. In the order made.
std::vector<wxWindow*> MakeSmallPage(wxWindow* parent)
{
    auto* heading = new wxStaticText(parent, wxID_ANY, "Heading");
    heading->SetFont(wxFontInfo(12).Bold());
    auto* inner = new wxPanel(parent);
    return { heading, new wxStaticText(parent, wxID_ANY, "A label of some length"),
        new wxCheckBox(parent, wxID_ANY, "Check"), new wxChoice(parent, wxID_ANY),
        new wxTextCtrl(parent, wxID_ANY, "text"),
        new wxTextCtrl(parent, wxID_ANY, "two\nlines", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE),
        new SmallTextControl(parent), inner, new wxStaticText(inner, wxID_ANY, "Inside") };
}

// Windows made without taking their parent's font over get it afterwards: each shows the font (a heading its own),
// measures itself as one that took it over, and windows made later in the page and in its panels take it over; a
// font other than the toolkit's is taken over as the windows are made. A parent without a font of its own hands
// none down.
TEST_F(WindowTreeTest, WindowsBuiltWithoutTakingTheFontShowItAsIfTakenOver)
{
    const struct {
        const char* name;
        wxFont font;
    } cases[] = { { "the toolkit's font", m_frame->GetFont() },
        { "another font", wxFont(wxFontInfo(13).Family(wxFONTFAMILY_ROMAN)) } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* taking = new wxPanel(m_panel);
        auto* later = new wxPanel(m_panel);
        taking->SetFont(c.font);
        later->SetFont(c.font);
        const std::vector<wxWindow*> took = MakeSmallPage(taking);
        std::vector<wxWindow*> built;
        BuildWithoutTakingFont(later, [&] { built = MakeSmallPage(later); });

        EXPECT_EQ(GivenFontOf(*later), c.font);
        ASSERT_EQ(built.size(), took.size());
        for (size_t k = 0; k < built.size(); ++k) {
            const wxString kind = built[k]->GetClassInfo()->GetClassName();
            EXPECT_EQ(built[k]->GetFont(), took[k]->GetFont()) << kind << " " << k;
            EXPECT_EQ(built[k]->GetBestSize(), took[k]->GetBestSize()) << kind << " " << k;
        }
        for (wxWindow* parent : std::vector<wxWindow*> { later, built[7] }) {
            EXPECT_EQ((new wxStaticText(parent, wxID_ANY, "Later"))->GetFont(), c.font);
            EXPECT_EQ((new SmallTextControl(parent))->GetFont(), c.font);
        }
        taking->Destroy();
        later->Destroy();
    }

    auto* plain = new wxPanel(m_panel);
    wxWindow* label = nullptr;
    BuildWithoutTakingFont(plain, [&] { label = new wxStaticText(plain, wxID_ANY, "Plain"); });
    EXPECT_FALSE(GivenFontOf(*plain).IsOk());
    EXPECT_FALSE(GivenFontOf(*label).IsOk());
}

// A label in a panel of its own, neither given a font.
struct LabelInPanel {
    wxPanel* panel;
    wxStaticText* label;
};

LabelInPanel MakeLabelInPanel(wxWindow* parent)
{
    auto* panel = new wxPanel(parent);
    return { panel, new wxStaticText(panel, wxID_ANY, "Label") };
}

// The toolkit's own font of a window is asked for once and known afterwards, for every tree given a font later; it
// depends on where the window sits: a label in a panel given a bold font shows it bold (the toolkit hands a font down
// to the widgets inside), and stays bold, where the same label in a plain panel shows it plain and stays plain,
// whichever of the two was given the font first, and when both are given it in one tree.
TEST_F(WindowTreeTest, TheToolkitsFontOfAWindowDependsOnTheFontsAboveIt)
{
    enum class Order { PlainFirst, BoldFirst, OneTree };
    const struct {
        const char* name;
        Order order;
    } cases[] = { { "the plain panel first", Order::PlainFirst }, { "the bold panel first", Order::BoldFirst },
        { "both in one tree", Order::OneTree } };
    const wxFont font(wxFontInfo(13).Family(wxFONTFAMILY_SWISS));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* tree = new wxPanel(m_panel);
        const LabelInPanel plain = MakeLabelInPanel(tree);
        const LabelInPanel bold = MakeLabelInPanel(tree);
        // Set after the label was made: the label takes nothing over, the toolkit hands the font down.
        bold.panel->SetFont(m_frame->GetFont().Bold());
        ASSERT_FALSE(GivenFontOf(*bold.label).IsOk());
        ASSERT_EQ(bold.label->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);

        if (c.order == Order::OneTree) {
            SetFontRecursive(tree, font);
        } else {
            SetFontRecursive(c.order == Order::BoldFirst ? bold.panel : plain.panel, font);
            SetFontRecursive(c.order == Order::BoldFirst ? plain.panel : bold.panel, font);
        }

        EXPECT_EQ(plain.label->GetFont(), font);
        EXPECT_EQ(bold.label->GetFont(), font.Bold());
        tree->Destroy();
    }
}

// The desktop's font as its settings give it while this lives, and the one before afterwards.
class DesktopFontSetting {
public:
    explicit DesktopFontSetting(const char* font)
        : m_settings(gtk_settings_get_default())
    {
        g_object_get(m_settings, "gtk-font-name", &m_before, nullptr);
        g_object_set(m_settings, "gtk-font-name", font, nullptr);
    }
    ~DesktopFontSetting()
    {
        g_object_set(m_settings, "gtk-font-name", m_before, nullptr);
        g_free(m_before);
    }
    DesktopFontSetting(const DesktopFontSetting&) = delete;
    DesktopFontSetting& operator=(const DesktopFontSetting&) = delete;

private:
    GtkSettings* m_settings;
    gchar* m_before = nullptr;
};

// What the toolkit answered about a window's own font before the desktop's font changed holds no longer: a label that
// showed the frame's font already and was left as it was, shows another font once the desktop's font grew, and is
// given the frame's font. (Given to the label alone: a panel given the font would hand it down to the label anyway.)
TEST_F(WindowTreeTest, TheToolkitsFontsAreAskedAgainWhenTheDesktopsFontChanges)
{
    const wxFont font = m_frame->GetFont();
    const LabelInPanel before = MakeLabelInPanel(m_panel);
    SetFontRecursive(before.label, font);
    ASSERT_EQ(before.label->GetFont(), font);

    const LabelInPanel after = MakeLabelInPanel(m_panel);
    const wxString larger = wxString::Format("%s %d", font.GetFaceName(), font.GetPointSize() + 4);
    const DesktopFontSetting desktop(larger.utf8_str());
    ASSERT_TRUE(qeltest::WaitFor([&] { return after.label->GetFont().GetPointSize() == font.GetPointSize() + 4; }));
    SetFontRecursive(after.label, font);

    EXPECT_EQ(after.label->GetFont(), font);
}

TEST_F(WindowTreeTest, OptionGroupsAreFoundAndRemovedByControlId)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* colourGroup = new wxBoxSizer(wxHORIZONTAL);
    colourGroup->Add(new wxTextCtrl(m_panel, 10100));
    colourGroup->Add(new wxCheckBox(m_panel, 10101, "Use"));
    auto* layoutGroup = new wxStaticBoxSizer(wxVERTICAL, m_panel, "Layout");
    auto* nested = new wxBoxSizer(wxHORIZONTAL);
    nested->Add(new wxTextCtrl(layoutGroup->GetStaticBox(), 10110));
    layoutGroup->Add(nested);
    auto* onlySubSizers = new wxBoxSizer(wxVERTICAL);
    auto* deep = new wxBoxSizer(wxHORIZONTAL);
    deep->Add(new wxTextCtrl(m_panel, 10120));
    onlySubSizers->Add(deep);
    top->Add(colourGroup);
    top->Add(layoutGroup);
    top->Add(onlySubSizers);
    m_panel->SetSizer(top);

    EXPECT_EQ(FindSizerOfControl(m_panel, 10100), colourGroup);
    EXPECT_EQ(FindSizerOfControl(m_panel, 10120), deep);
    EXPECT_EQ(FindSizerOfControl(m_panel, 99999), nullptr);
    EXPECT_EQ(FindSizerOfWindow(top, m_panel->FindWindow(10101)), colourGroup);
    EXPECT_EQ(FindParentSizer(top, colourGroup), top);
    EXPECT_EQ(FindParentSizer(top, deep), onlySubSizers);
    EXPECT_EQ(FindParentSizer(top, nullptr), nullptr);
    EXPECT_EQ(FindParentSizerOf(colourGroup), top);
    EXPECT_EQ(FindParentSizerOf(onlySubSizers), top) << "found through a window of a direct sub-sizer";

    EXPECT_TRUE(RemoveSizerOfControl(m_panel, 10100));
    EXPECT_EQ(m_panel->FindWindow(10100), nullptr);
    EXPECT_EQ(m_panel->FindWindow(10101), nullptr);
    EXPECT_EQ(top->GetItemCount(), 2u);
    EXPECT_FALSE(RemoveSizerOfControl(m_panel, 10100)) << "already gone";

    wxSizer* group = onlySubSizers;
    EXPECT_TRUE(RemoveSizer(group));
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(m_panel->FindWindow(10120), nullptr);
    EXPECT_EQ(top->GetItemCount(), 1u);

    wxSizer* topReference = top;
    EXPECT_FALSE(RemoveSizer(topReference)) << "the top sizer has no parent sizer";
    EXPECT_EQ(topReference, nullptr);
    EXPECT_EQ(m_panel->GetSizer(), top);
    EXPECT_TRUE(top->IsEmpty());
}

TEST_F(WindowTreeTest, ScrolledPagesScrollVerticallyInTwentyPixelSteps)
{
    auto* scrolled = new wxScrolledWindow(m_panel, wxID_ANY, wxDefaultPosition, wxSize(200, 100));
    auto* holder = new wxPanel(scrolled);
    auto* page = new wxPanel(holder, wxID_ANY, wxDefaultPosition, wxSize(180, 600));
    EXPECT_EQ(RelayoutScrolledPage(nullptr), 0);
    EXPECT_EQ(RelayoutScrolledPage(page), 1);
    int xUnit = -1, yUnit = -1;
    scrolled->GetScrollPixelsPerUnit(&xUnit, &yUnit);
    EXPECT_EQ(xUnit, 0);
    EXPECT_EQ(yUnit, 20);
    int x = -1, y = -1;
    scrolled->GetViewStart(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    auto* loose = new wxPanel(m_panel);
    EXPECT_EQ(RelayoutScrolledPage(loose), 1) << "a page outside any scrolled window is laid out alone";
}

} // namespace
