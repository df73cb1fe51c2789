// The property group base on a real page: the control access helpers against every control class they
// serve (a wrong id or a control of another class counts as missing), the modified-control list, and the
// id block a job-mode group disables while it shows the defaults.
#include "Tests/controls/CtlWindowFixture.h"
#include "Tests/core/FakeComLibrary.h"
#include "Tests/core/FakeComLogin.h"
#include "controls/QELButton.h"
#include "controls/clChoice.h"
#include "controls/clStaticTextOptionalURL.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "properties/clPropertyBase.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using B = clPropertyBase;

enum Id {
    kCheck = 100,
    kRadio,
    kChoice,
    kOwnChoice,
    kList,
    kSpin,
    kSlider,
    kText,
    kLabel,
    kBitmap,
    kButton,
    kUrl,
    kEmptyChoice,
    kUnknown = 999,
};

void* Data(intptr_t value)
{
    return reinterpret_cast<void*>(value);
}

// A group with an id block, for the enabling rules of the load cycle.
class BlockGroup : public clPropertyBase {
public:
    BlockGroup(PageMode::Mode mode, int first, int last)
        : clPropertyBase(mode, nullptr, FrameTopicSet {})
    {
        m_nFirstControlId = first;
        m_nLastControlId = last;
    }
    int reads = 0;
    bool checkEnabledDuringRead = false;
    int LoadFromTicket() override
    {
        ++reads;
        checkEnabledDuringRead = IsEnabled(m_pPage, kCheck);
        return 0;
    }
};

// A group that puts controls back to their defaults the ways its pages do.
class ResettingGroup : public clPropertyBase {
public:
    ResettingGroup()
        : clPropertyBase(PageMode::Preferences, nullptr, FrameTopicSet {})
    {
    }
    using clPropertyBase::ResetChoiceDataToDefault;
    using clPropertyBase::ResetDecimalToDefault;
    void ResetCheck(wxWindow* window, int id, bool value) { ResetToDefault(window, id, value, GetCheck, SetCheck); }
};

class PropertyBaseWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        CtlWindowFixture::SetUp();
        page = m_panel;
        check = new wxCheckBox(page, kCheck, "check");
        radio = new wxRadioButton(page, kRadio, "radio", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
        choice = new wxChoice(page, kChoice);
        choice->Append("None", Data(-2));
        choice->Append("abc", Data(5));
        choice->Append("Second", Data(9));
        ownChoice = new clChoice(page, kOwnChoice);
        ownChoice->AppendWithClientData("first", Data(1), false, false);
        list = new wxListBox(page, kList);
        list->Append("x");
        list->Append("y");
        spin = new wxSpinCtrlDbl(page, kSpin, "", wxDefaultPosition, wxDefaultSize, 0, -100, 100, 0);
        slider = new wxSlider(page, kSlider, 5, 0, 100);
        text = new wxTextCtrl(page, kText, "hello", wxDefaultPosition, wxSize(120, -1));
        label = new wxStaticText(page, kLabel, "a label with several words to wrap somewhere");
        bitmap = new wxStaticBitmap(page, kBitmap, wxBitmap(8, 6));
        button = new QELButton(page, kButton, "button");
        url = new clStaticTextOptionalURL(page, kUrl, "link", nullptr);
        emptyChoice = new wxChoice(page, kEmptyChoice);
        for (wxWindow* w : page->GetChildren())
            m_sizer->Add(w, 0, wxALL, 2);
        m_panel->Layout();
    }

    wxWindow* page = nullptr;
    wxCheckBox* check = nullptr;
    wxRadioButton* radio = nullptr;
    wxChoice* choice = nullptr;
    clChoice* ownChoice = nullptr;
    wxListBox* list = nullptr;
    wxSpinCtrlDbl* spin = nullptr;
    wxSlider* slider = nullptr;
    wxTextCtrl* text = nullptr;
    wxStaticText* label = nullptr;
    wxStaticBitmap* bitmap = nullptr;
    QELButton* button = nullptr;
    clStaticTextOptionalURL* url = nullptr;
    wxChoice* emptyChoice = nullptr;
};

// A job-mode group over the controls from the check box to the list box, logged in to a stand-in server.
class BlockGroupWindowTest : public PropertyBaseWindowTest {
protected:
    void SetUp() override
    {
        PropertyBaseWindowTest::SetUp();
        m_library = std::make_unique<fakecom::Library>();
        m_manager = std::make_unique<ComGUIManager>(nullptr, &fakecom::Library::GetInterface);
        ASSERT_TRUE(fakecom::LogIn(*m_manager));
        group = &Attached(PageMode::Job, kCheck, kList);
    }

    void TearDown() override
    {
        // The groups, then the server, all before the page.
        m_groups.clear();
        m_manager.reset();
        m_library.reset();
        PropertyBaseWindowTest::TearDown();
    }

    // A group of the mode and id block on the page, reading from the server; it lives as long as the test.
    BlockGroup& Attached(PageMode::Mode mode, int first, int last)
    {
        auto& made = m_groups.emplace_back(std::make_unique<BlockGroup>(mode, first, last));
        made->AttachPage(page);
        made->SetTicketAccess(m_manager.get());
        return *made;
    }

    BlockGroup* group = nullptr;

private:
    std::unique_ptr<fakecom::Library> m_library;
    std::unique_ptr<ComGUIManager> m_manager;
    std::vector<std::unique_ptr<BlockGroup>> m_groups;
};

} // namespace

TEST_F(PropertyBaseWindowTest, GettersReadEachClass)
{
    check->SetValue(true);
    radio->SetValue(true);
    choice->SetSelection(1);
    spin->SetValue(-2.7);
    slider->SetValue(33);
    EXPECT_TRUE(B::GetCheck(page, kCheck, false));
    EXPECT_TRUE(B::GetRadioValue(page, kRadio, false));
    EXPECT_EQ("abc", B::GetChoiceString(page, kChoice, "d"));
    EXPECT_EQ(1, B::GetSelection(page, kChoice, -9));
    EXPECT_EQ(2, B::FindClientData(page, kChoice, Data(9), -9));
    EXPECT_EQ(-9, B::FindClientData(page, kChoice, Data(77), -9));
    EXPECT_EQ(Data(5), B::GetSelectedClientData(page, kChoice, Data(0)));
    EXPECT_EQ(Data(5), B::GetClientDataOfSelection(page, kChoice, Data(0)));
    EXPECT_EQ(-2, B::GetIntValue(page, kSpin, 0));
    EXPECT_NEAR(-2.7, B::GetDoubleValue(page, kSpin, 0), 1e-9);
    EXPECT_EQ(33, B::GetSliderValue(page, kSlider, 0));
    EXPECT_EQ("hello", B::GetTextValue(page, kText, ""));
    EXPECT_EQ("check", B::GetLabel(page, kCheck, ""));
    EXPECT_EQ(8, B::GetBitmap(page, kBitmap, wxBitmap()).GetWidth());
    EXPECT_FALSE(B::GetToggleState(page, kButton));
    button->SetPressed(true);
    EXPECT_TRUE(B::GetToggleState(page, kButton));
    // A list box and the program's own choice are item controls too.
    list->SetSelection(1);
    EXPECT_EQ("y", B::GetChoiceString(page, kList, ""));
    ownChoice->SetSelection(0);
    EXPECT_EQ(Data(1), B::GetSelectedClientData(page, kOwnChoice, Data(0)));
}

TEST_F(PropertyBaseWindowTest, UnknownIdOrWrongClassCountsAsMissing)
{
    struct Case {
        const char* name;
        int id;
    } cases[] = { { "unknown id", kUnknown }, { "a check box", kCheck }, { "a text field", kText } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int other = c.id == kCheck ? kText : c.id; // the check box is right for GetCheck
        EXPECT_EQ("d", B::GetChoiceString(page, c.id, "d"));
        EXPECT_EQ(-9, B::GetSelection(page, c.id, -9));
        EXPECT_EQ(Data(3), B::GetSelectedClientData(page, c.id, Data(3)));
        EXPECT_EQ(-1, B::SelectString(page, c.id, "abc"));
        EXPECT_EQ(17, B::GetIntValue(page, c.id, 17));
        EXPECT_EQ(4, B::GetSliderValue(page, c.id, 4));
        EXPECT_TRUE(B::GetRadioValue(page, c.id, true));
        EXPECT_TRUE(B::GetCheck(page, other, true));
        EXPECT_FALSE(B::GetToggleState(page, c.id));
        EXPECT_FALSE(B::GetBitmap(page, c.id, wxBitmap()).IsOk());
        if (c.id != kText) {
            EXPECT_EQ("t", B::GetTextValue(page, c.id, "t"));
        }
        // Setters of another class leave the control alone.
        B::SetSelection(page, c.id, 1);
        B::SetDoubleValue(page, c.id, 3.0);
        B::SetSliderValue(page, c.id, 9);
        B::SetUrl(page, c.id, "http://example.org");
        B::SetRange(page, c.id, 0, 1);
        B::SetIntegerFilter(page, c.id);
        B::SelectOrAppend(page, c.id, "new");
        B::SetBitmap(page, c.id, wxBitmap(3, 3));
    }
    EXPECT_EQ("hello", text->GetValue());
    EXPECT_FALSE(check->GetValue());
    EXPECT_FALSE(B::IsEnabled(page, kUnknown));
    EXPECT_FALSE(B::IsShown(page, kUnknown));
    EXPECT_FALSE(B::ControlExists(page, kUnknown));
    EXPECT_TRUE(B::ControlExists(page, kSlider));
}

TEST_F(PropertyBaseWindowTest, ChoiceSelectionRules)
{
    EXPECT_EQ("d", B::GetChoiceString(page, kChoice, "d"));
    EXPECT_EQ("", B::GetStringSelection(page, kChoice, "d"));
    EXPECT_EQ(nullptr, B::GetClientDataOfSelection(page, kChoice, Data(3)));
    EXPECT_EQ(Data(3), B::GetSelectedClientData(page, kEmptyChoice, Data(3)));

    EXPECT_EQ(-1, B::SelectString(page, kChoice, "nothing like it"));
    EXPECT_EQ(0, choice->GetSelection());
    EXPECT_EQ(1, B::SelectString(page, kChoice, "ABC"));
    EXPECT_EQ(1, choice->GetSelection());
    EXPECT_EQ(-1, B::SelectString(page, kEmptyChoice, "x"));

    B::SelectClientData(page, kChoice, Data(9));
    EXPECT_EQ(2, choice->GetSelection());
    B::SelectClientData(page, kChoice, Data(1234));
    EXPECT_EQ(wxNOT_FOUND, choice->GetSelection());

    B::SelectOrAppendData(page, kChoice, "Fourth", Data(4));
    EXPECT_EQ(4u, choice->GetCount());
    EXPECT_EQ(3, choice->GetSelection());
    EXPECT_EQ(Data(4), choice->GetClientData(3));
    B::SelectOrAppend(page, kChoice, "fourth");
    EXPECT_EQ(4u, choice->GetCount());
    B::SelectOrAppend(page, kEmptyChoice, "only");
    EXPECT_EQ(1u, emptyChoice->GetCount());
    EXPECT_EQ(0, emptyChoice->GetSelection());
    // A list without untyped client data answers "no data" instead of asserting.
    EXPECT_EQ(nullptr, B::GetSelectedClientData(page, kEmptyChoice, Data(3)));
    EXPECT_EQ(-9, B::FindClientData(page, kEmptyChoice, Data(3), -9));

    B::SetSelection(page, kChoice, 1);
    B::SetSelection(page, kChoice, 40); // out of range: ignored
    EXPECT_EQ(1, choice->GetSelection());
    B::SetSelection(page, kChoice, -1);
    EXPECT_EQ(wxNOT_FOUND, choice->GetSelection());
}

TEST_F(PropertyBaseWindowTest, SettersAndEnableAndClear)
{
    B::SetCheck(page, kCheck, true);
    EXPECT_TRUE(check->GetValue());
    B::SetIntValue(page, kSpin, 12);
    EXPECT_DOUBLE_EQ(12.0, spin->GetValue());
    B::SetSliderValue(page, kSlider, 70);
    EXPECT_EQ(70, slider->GetValue());
    B::SetLabel(page, kLabel, "new label");
    EXPECT_EQ("new label", label->GetLabel());
    B::SetUrl(page, kUrl, "http://example.org");
    EXPECT_EQ("http://example.org", url->GetURL());

    int textEvents = 0;
    text->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++textEvents; });
    B::SetTextValue(page, kText, "typed");
    EXPECT_EQ("typed", text->GetValue());
    EXPECT_EQ(1, textEvents);

    choice->SetSelection(2);
    B::EnableAndClear(page, kText, false);
    B::EnableAndClear(page, kChoice, false);
    B::EnableAndClear(page, kSpin, false);
    B::EnableAndClear(page, kSlider, false);
    EXPECT_EQ("", text->GetValue());
    EXPECT_EQ(wxNOT_FOUND, choice->GetSelection());
    EXPECT_EQ("", spin->GetTextCtrl()->GetValue());
    EXPECT_DOUBLE_EQ(12.0, spin->GetValue()); // the number stays
    EXPECT_EQ(70, slider->GetValue());
    EXPECT_FALSE(slider->IsEnabled());
    EXPECT_FALSE(text->IsEnabled());
    B::EnableAndClear(page, kText, true);
    EXPECT_TRUE(text->IsEnabled());
    EXPECT_EQ("", text->GetValue());

    B::SetIntegerFilter(page, kSpin);
    B::SetRange(page, kSpin, 0, 20);
    B::SetIntValue(page, kSpin, 50); // outside the range: not taken
    EXPECT_DOUBLE_EQ(12.0, spin->GetValue());

    B::SetCharFilter(page, kText, "0123456789", 1);
    auto* validator = dynamic_cast<wxTextValidator*>(text->GetValidator());
    ASSERT_NE(nullptr, validator);
    EXPECT_TRUE(validator->HasFlag(wxFILTER_INCLUDE_CHAR_LIST));
    EXPECT_EQ("0123456789", validator->GetCharIncludes());
    B::SetCharFilter(page, kText, "/\\", 0);
    validator = dynamic_cast<wxTextValidator*>(text->GetValidator());
    ASSERT_NE(nullptr, validator);
    EXPECT_TRUE(validator->HasFlag(wxFILTER_EXCLUDE_CHAR_LIST));
    EXPECT_EQ("/\\", validator->GetCharExcludes());

    B::Show(page, kSlider, false);
    EXPECT_FALSE(B::IsShown(page, kSlider));
    B::SetEditable(page, kText, false);
    EXPECT_FALSE(text->IsEditable());
}

// A label given the text it already shows is not set again, yet its size still follows its text: a size pinned for
// another text is freed, and a font changed since the label was measured is measured anew.
TEST_F(PropertyBaseWindowTest, SameLabelTextStillFreesThePinnedSize)
{
    const wxString text = label->GetLabel();
    label->SetMinSize(wxSize(5, 5));
    wxFont bold = label->GetFont();
    bold.SetPointSize(bold.GetPointSize() + 6);
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    label->SetFont(bold);
    B::SetLabel(page, kLabel, text);
    EXPECT_EQ(text, label->GetLabel());
    EXPECT_EQ(wxDefaultSize, label->GetMinSize());
    auto* fresh = new wxStaticText(page, wxID_ANY, text);
    fresh->SetFont(bold);
    fresh->InvalidateBestSize();
    EXPECT_EQ(fresh->GetBestSize(), label->GetBestSize());
    fresh->Destroy();
}

TEST_F(PropertyBaseWindowTest, ToolTipsAndWrapping)
{
    const int before = B::GetToolTipMaxWidth();
    B::SetToolTip(page, kCheck, "tip", 30);
    EXPECT_EQ("tip", check->GetToolTipText());
    EXPECT_EQ(before, B::GetToolTipMaxWidth());
    B::SetToolTip(page, kCheck, "tip", 300);
    EXPECT_EQ(300, B::GetToolTipMaxWidth());

    ShowFrame();
    const wxString original = label->GetLabel();
    B::Wrap(page, kLabel, 10);
    EXPECT_EQ(original, label->GetLabel());
    page->SetSize(300, page->GetSize().y);
    B::WrapToParent(page, kLabel, 295);
    EXPECT_EQ(original, label->GetLabel());
    B::Wrap(page, kLabel, 60);
    EXPECT_TRUE(label->GetLabel().Contains("\n"));

    B::SetMinWidth(page, kText, 222);
    EXPECT_EQ(222, text->GetMinSize().x);
}

TEST_F(PropertyBaseWindowTest, ShortenedPathKeepsTheEndThatFits)
{
    text->SetSize(wxSize(70, -1));
    B::SetShortenedPath(page, kText, "C:/a/b/c.txt", '\\', true);
    const wxString shown = text->GetValue();
    EXPECT_TRUE(shown.StartsWith("\\...\\")) << shown;
    EXPECT_TRUE(shown.EndsWith("c.txt")) << shown;

    // Even a last component that alone is too wide stays.
    text->SetSize(wxSize(20, -1));
    B::SetShortenedPath(page, kText, "C:/a/b/averyveryverylongname.txt", '\\', true);
    EXPECT_EQ("\\...\\averyveryverylongname.txt", text->GetValue());
    B::SetShortenedPath(page, kText, "C:/a/b/averyveryverylongname.txt", '\\', false);
    EXPECT_EQ("\\...\\", text->GetValue());

    // The prefix also stands in front when everything fits.
    text->SetSize(wxSize(600, -1));
    B::SetShortenedPath(page, kText, "C:/a/b.txt", '\\', true);
    EXPECT_EQ("\\...\\C:\\a\\b.txt", text->GetValue());
    B::SetShortenedPath(page, kText, "a/bc", '\\', true);
    EXPECT_EQ("a/bc", text->GetValue());
}

TEST_F(PropertyBaseWindowTest, ModifiedListKeepsPresentControlsOnce)
{
    clPropertyBase group(PageMode::Preferences, nullptr, FrameTopicSet {});
    group.AttachPage(page);
    group.MarkModified(kCheck);
    group.MarkModified(kCheck);
    group.MarkModified(kUnknown);
    group.MarkModified(kText);
    EXPECT_EQ((std::vector<int> { kCheck, kText }), group.GetModifiedIds());
    EXPECT_TRUE(group.IsModified(kCheck));
    EXPECT_FALSE(group.IsModified(kUnknown));

    wxCommandEvent event(wxEVT_CHECKBOX, kSlider);
    group.OnCommand(event);
    EXPECT_EQ(3, group.GetModifiedCount());

    // A control taken off the page no longer counts as modified.
    text->Destroy();
    text = nullptr;
    EXPECT_FALSE(group.IsModified(kText));
    group.UnmarkModified(kCheck);
    EXPECT_FALSE(group.IsModified(kCheck));
    EXPECT_EQ(2, group.GetModifiedCount());
    group.ClearModified();
    EXPECT_EQ(0, group.GetModifiedCount());

    // Without a page nothing can be marked.
    clPropertyBase bare(PageMode::Preferences, nullptr, FrameTopicSet {});
    bare.MarkModified(kCheck);
    EXPECT_EQ(0, bare.GetModifiedCount());
}

// A decimal within the tolerance of its default is left as shown and not marked; beyond it, it is put back and
// marked. A missing control is never marked.
TEST_F(PropertyBaseWindowTest, DecimalResetWithinTolerance)
{
    struct Case {
        const char* what;
        double shown;
        double tolerance;
        double after;
        bool marked;
    };
    const Case cases[] = {
        { "the default itself", 10.0, 1e-9, 10.0, false },
        { "a conversion's rest inside the tolerance", 10.0 + 1e-12, 1e-9, 10.0 + 1e-12, false },
        { "just inside a wide tolerance", 10.4, 0.5, 10.4, false },
        { "just outside the tolerance", 10.6, 0.5, 10.0, true },
        { "another value", -3.0, 1e-9, 10.0, true },
    };
    for (const Case& c : cases) {
        ResettingGroup group;
        group.AttachPage(page);
        spin->SetValue(c.shown);
        group.ResetDecimalToDefault(kSpin, 10.0, c.tolerance);
        EXPECT_DOUBLE_EQ(c.after, spin->GetValue()) << c.what;
        EXPECT_EQ(c.marked, group.IsModified(kSpin)) << c.what;
        group.ResetDecimalToDefault(kUnknown, 10.0, c.tolerance);
        EXPECT_EQ(c.marked ? 1 : 0, group.GetModifiedCount()) << c.what;
    }
}

// A choice of numbered entries goes back to the entry of the default number; nothing selected shows no other
// setting and stays as it is.
TEST_F(PropertyBaseWindowTest, ChoiceDataResetSelectsTheDefaultEntry)
{
    struct Case {
        const char* what;
        int selected;
        int after;
        bool marked;
    };
    const Case cases[] = {
        { "the default entry", 1, 1, false },
        { "another entry", 2, 1, true },
        { "the first entry", 0, 1, true },
        { "nothing selected", wxNOT_FOUND, wxNOT_FOUND, false },
    };
    for (const Case& c : cases) {
        ResettingGroup group;
        group.AttachPage(page);
        choice->SetSelection(c.selected);
        group.ResetChoiceDataToDefault(page, kChoice, 5);
        EXPECT_EQ(c.after, choice->GetSelection()) << c.what;
        EXPECT_EQ(c.marked, group.IsModified(kChoice)) << c.what;
    }
    ResettingGroup group;
    group.AttachPage(page);
    group.ResetChoiceDataToDefault(page, kUnknown, 5);
    group.ResetChoiceDataToDefault(page, kCheck, 5);
    EXPECT_EQ(0, group.GetModifiedCount());
}

// On a page with tabs, a control is reset on the tab given, and the page keeps the mark.
TEST_F(PropertyBaseWindowTest, ResetOnATabOfThePage)
{
    auto* tab = new wxPanel(page, wxID_ANY);
    auto* tabCheck = new wxCheckBox(tab, kUnknown, "on a tab");
    tabCheck->SetValue(true);
    check->SetValue(true);
    ResettingGroup group;
    group.AttachPage(page);

    group.ResetCheck(tab, kUnknown, false);
    EXPECT_FALSE(tabCheck->GetValue());
    EXPECT_TRUE(group.IsModified(kUnknown));
    group.ResetCheck(tab, kCheck, false);
    EXPECT_TRUE(check->GetValue()) << "a control of the page outside the tab is not the tab's";
    EXPECT_FALSE(group.IsModified(kCheck));
}

TEST_F(BlockGroupWindowTest, JobModeDisablesItsBlockWithoutAJob)
{
    EXPECT_EQ(0, group->Load(-1));
    for (int id = kCheck; id <= kList; ++id)
        EXPECT_FALSE(B::IsEnabled(page, id)) << id;
    EXPECT_TRUE(B::IsEnabled(page, kSpin)); // outside the block
    EXPECT_EQ(1, group->reads);
    EXPECT_EQ(0, group->Load(-1));
    EXPECT_EQ(1, group->reads);

    // A job's values are read with the block already enabled.
    EXPECT_EQ(0, group->Load(7));
    EXPECT_TRUE(group->checkEnabledDuringRead);
    for (int id = kCheck; id <= kList; ++id)
        EXPECT_TRUE(B::IsEnabled(page, id)) << id;

    // The preferences' copy never disables through Load, nor does a group without a block.
    BlockGroup& defaults = Attached(PageMode::Preferences, kCheck, kList);
    EXPECT_EQ(-1, defaults.Load(-1));
    EXPECT_TRUE(B::IsEnabled(page, kCheck));
    BlockGroup& noBlock = Attached(PageMode::Job, -1, -1);
    noBlock.Load(-1);
    EXPECT_TRUE(B::IsEnabled(page, kCheck));
}

// A load leaves the page unchanged: a choice notification still waiting out its delay (raised by the filling, or
// overtaken by it) is not told afterwards, and a skipped reload of the defaults forgets the marks made before it.
// A selection the user makes after the load still marks the page.
TEST_F(BlockGroupWindowTest, LoadLeavesThePageUnchanged)
{
    BlockGroup& group = *this->group;
    page->Bind(wxEVT_CHOICE, [&group](wxCommandEvent& event) { group.OnCommand(event); });
    ownChoice->AppendWithClientData("second", Data(2), false, false);
    const auto pick = [this](int row) {
        ownChoice->SetSelection(row);
        wxCommandEvent event(wxEVT_CHOICE, kOwnChoice);
        event.SetEventObject(ownChoice);
        event.SetInt(row);
        ownChoice->ProcessWindowEvent(event);
    };

    struct Case {
        const char* name;
        int ticket; // -1: the defaults
        bool queuedBeforeLoad; // the delayed notification already sits in the event queue when the load runs
    };
    for (const Case& c : { Case { "job, waiting", 7, false }, Case { "job, queued", 7, true },
             Case { "defaults, waiting", -1, false }, Case { "defaults, queued", -1, true } }) {
        EXPECT_EQ(0, group.Load(c.ticket)) << c.name;
        pick(1);
        ASSERT_TRUE(ownChoice->HasPendingSelection()) << c.name;
        if (c.queuedBeforeLoad) {
            // Past the delay: the notification is queued but not handled yet.
            wxTheApp->SuspendProcessingOfPendingEvents();
            qeltest::PumpFor(std::chrono::milliseconds(700)); // past the delay, with nothing handled
            wxTheApp->ResumeProcessingOfPendingEvents();
            ASSERT_TRUE(ownChoice->HasPendingSelection()) << c.name;
        }
        group.MarkModified(kCheck);
        EXPECT_EQ(0, group.Load(c.ticket)) << c.name;
        // Proves that the load tells nothing afterwards: past the choice's 500 ms delay, so a bounded wait.
        qeltest::PumpFor(std::chrono::milliseconds(800));
        EXPECT_EQ(0, group.GetModifiedCount()) << c.name;
        EXPECT_FALSE(ownChoice->HasPendingSelection()) << c.name;
    }

    // The user's own selection after a load is told and marks the page.
    EXPECT_EQ(0, group.Load(7));
    pick(0);
    EXPECT_TRUE(qeltest::WaitFor([&] { return group.IsModified(kOwnChoice); }));
    EXPECT_TRUE(group.IsModified(kOwnChoice));
}
