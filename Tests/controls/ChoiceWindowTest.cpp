// The owner-drawn choice in a real window: rows with separators and disabled rows, keys, the merged
// selection notification and picking in the drop-down.
#include "CtlWindowFixture.h"
#include "controls/clChoice.h"

#include <wx/app.h>
#include <wx/dialog.h>

using qeltest::PumpFor;
using qeltest::WaitFor;
using qeltest::WaitForIdle;

namespace {

// The test page's own choice controls.
constexpr int kChoiceId = 5150;
constexpr int kCustomChoiceId = 5151;

// Longer than the delay after which a drop-down tells its page of a pick: what has not come by then does not come.
constexpr std::chrono::milliseconds kPastTheSelectionDelay { 700 };

class ChoiceWindowTest : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        CtlWindowFixture::SetUp();
        m_choice = new clChoice(m_panel, kChoiceId, wxDefaultPosition, wxSize(200, -1));
        m_sizer->Add(m_choice, 0, wxALL, 10);
        m_panel->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
            if (event.GetId() == kChoiceId)
                ++m_notifications;
        });
    }

    // Rows: A, separator, B, C (disabled), D.
    void FillSample()
    {
        m_choice->Append("Alpha", false, false);
        m_choice->Append("Bravo", false, true);
        m_choice->Append("Charlie", true, false);
        m_choice->Append("Delta", false, false);
        m_choice->SetSelection(0);
    }

    void ExpectFlagsInStep() { EXPECT_EQ(static_cast<int>(m_choice->GetCount()), m_choice->GetRowFlags().Count()); }

    clChoice* m_choice = nullptr;
    int m_notifications = 0;
};

} // namespace

TEST_F(ChoiceWindowTest, RowOperationsKeepTheFlagsInStep)
{
    FillSample();
    ASSERT_EQ(5u, m_choice->GetCount());
    EXPECT_EQ(wxString("WinLine"), m_choice->GetString(1));
    EXPECT_TRUE(m_choice->HasSeparatorBefore(2));
    EXPECT_TRUE(m_choice->IsItemDisabled(3));
    EXPECT_TRUE(m_choice->IsItemDisabled(1)); // a separator row carries both flags

    m_choice->Delete(2); // Bravo and the separator above it
    ASSERT_EQ(3u, m_choice->GetCount());
    EXPECT_EQ(wxString("Charlie"), m_choice->GetString(1));
    ExpectFlagsInStep();

    EXPECT_TRUE(m_choice->SetSeparatorBefore(2, true)); // above the row at 1
    EXPECT_EQ(wxString("WinInsertedLine"), m_choice->GetString(1));
    EXPECT_TRUE(m_choice->HasSeparatorBefore(2));
    EXPECT_TRUE(m_choice->SetSeparatorBefore(2, false));
    EXPECT_EQ(3u, m_choice->GetCount());
    EXPECT_FALSE(m_choice->SetSeparatorBefore(7, true));
    ExpectFlagsInStep();

    m_choice->wxChoice::Append("plain"); // the toolkit's own append keeps the flags in step too
    ExpectFlagsInStep();
    int key = -2;
    EXPECT_EQ(5, m_choice->AppendWithClientData("user", &key, false, true));
    EXPECT_EQ(&key, m_choice->GetClientData(5));
    ExpectFlagsInStep();

    m_choice->Clear();
    EXPECT_EQ(0u, m_choice->GetCount());
    ExpectFlagsInStep();
    EXPECT_FALSE(m_choice->SetItemDisabled(0, true));
}

TEST_F(ChoiceWindowTest, KeysSkipSeparatorsAndNotifyOnceAfterABurst)
{
    FillSample();
    ShowFrame();
    Focus(m_choice);
    Key(WXK_DOWN);
    EXPECT_EQ(2, m_choice->GetSelection()); // A to B in one step, over the separator
    Key(WXK_DOWN);
    EXPECT_EQ(3, m_choice->GetSelection()); // disabled rows are reachable by keys
    Key(WXK_DOWN);
    EXPECT_EQ(4, m_choice->GetSelection());
    EXPECT_EQ(0, m_notifications);
    ASSERT_TRUE(WaitFor([this] { return m_notifications > 0; }));
    PumpFor(kPastTheSelectionDelay); // the burst is told once: no second notification follows
    EXPECT_EQ(1, m_notifications);
    Key(WXK_UP);
    Key(WXK_UP);
    Key(WXK_UP);
    EXPECT_EQ(0, m_choice->GetSelection());
}

// Whoever reads the pages next (an OK, a Save) has the waiting selections told at once, each exactly once:
// while the delay runs, after the merged notification was queued but not yet handled, and never for a choice
// inside a window of its own.
TEST_F(ChoiceWindowTest, FlushTellsAWaitingSelectionOnceAndAtOnce)
{
    FillSample();
    auto* own = new wxDialog(m_frame, wxID_ANY, "own window");
    auto* inner = new clChoice(own, kChoiceId);
    inner->Append("one", false, false);
    inner->Append("two", false, false);
    ShowFrame();
    int seen = -1;
    m_panel->Bind(wxEVT_CHOICE, [&seen](wxCommandEvent& event) {
        event.Skip();
        if (auto* choice = dynamic_cast<wxChoice*>(event.GetEventObject()))
            seen = choice->GetSelection();
    });
    enum class Moment { duringTheDelay, queuedNotHandled };
    for (const Moment moment : { Moment::duringTheDelay, Moment::queuedNotHandled }) {
        SCOPED_TRACE(static_cast<int>(moment));
        m_notifications = 0;
        Focus(m_choice);
        Key(m_choice->GetSelection() == 4 ? WXK_UP : WXK_DOWN);
        const int chosen = m_choice->GetSelection();
        EXPECT_TRUE(m_choice->HasPendingSelection());
        EXPECT_EQ(0, m_notifications);
        if (moment == Moment::queuedNotHandled) {
            // The delay ends, but the queued notification is not handled before the flush.
            wxTheApp->SuspendProcessingOfPendingEvents();
            EXPECT_TRUE(WaitFor([] { return wxTheApp->HasPendingEvents(); })) << "the delay never ended";
            EXPECT_EQ(0, m_notifications);
            EXPECT_TRUE(m_choice->HasPendingSelection());
        }
        clChoice::FlushPendingSelections(m_frame);
        EXPECT_EQ(1, m_notifications);
        EXPECT_EQ(chosen, seen);
        EXPECT_FALSE(m_choice->HasPendingSelection());
        wxTheApp->ResumeProcessingOfPendingEvents();
        PumpFor(kPastTheSelectionDelay); // neither the queued copy nor the delay's end tells it again
        EXPECT_EQ(1, m_notifications);
    }
    // Nothing waits: nothing is told.
    clChoice::FlushPendingSelections(m_frame);
    clChoice::FlushPendingSelections(nullptr);
    EXPECT_EQ(1, m_notifications);
    // A dialog of the frame is a window of its own: its choice keeps its delay.
    inner->SetSelection(1);
    wxCommandEvent picked(wxEVT_CHOICE, kChoiceId);
    picked.SetEventObject(inner);
    inner->ProcessWindowEvent(picked);
    EXPECT_TRUE(inner->HasPendingSelection());
    clChoice::FlushPendingSelections(m_frame);
    EXPECT_TRUE(inner->HasPendingSelection());
    clChoice::FlushPendingSelections(own);
    EXPECT_FALSE(inner->HasPendingSelection());
    own->Destroy();
}

TEST_F(ChoiceWindowTest, PickInTheDropDownButNotADisabledRow)
{
    FillSample();
    ShowFrame();
    ClickCentre(m_choice);
    ASSERT_TRUE(WaitFor([this] { return m_choice->IsPopupShown(); }));
    clChoicePopup* list = m_choice->GetPopupList();
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(WaitFor([list] { return list->IsShownOnScreen(); }));
    Screenshot("choice-dropdown", m_frame);
    const int h = list->RowHeight();
    const wxPoint origin = list->GetScreenPosition();
    ClickAt(origin + wxPoint(30, 3 * h + h / 2)); // Charlie: disabled
    EXPECT_TRUE(m_choice->IsPopupShown());
    EXPECT_EQ(0, m_choice->GetSelection());
    ClickAt(origin + wxPoint(30, 4 * h + h / 2)); // Delta
    EXPECT_FALSE(m_choice->IsPopupShown());
    EXPECT_EQ(4, m_choice->GetSelection());
    ASSERT_TRUE(WaitFor([this] { return m_notifications > 0; }));
    EXPECT_EQ(wxString("Delta"), m_choice->GetStringSelection());
}

TEST_F(ChoiceWindowTest, ClickOnTheChoiceWhileOpenClosesWithoutReopening)
{
    FillSample();
    ShowFrame();
    ClickCentre(m_choice);
    ASSERT_TRUE(WaitFor([this] { return m_choice->IsPopupShown(); }));
    ClickCentre(m_choice);
    EXPECT_FALSE(m_choice->IsPopupShown());
    // A click right after the close is taken for the closing click itself; the user's next click comes later.
    PumpFor(std::chrono::milliseconds(300));
    ClickCentre(m_choice);
    EXPECT_TRUE(WaitFor([this] { return m_choice->IsPopupShown(); }));
    Key(WXK_ESCAPE);
}

TEST_F(ChoiceWindowTest, LongListShowsTenRowsScrolledToTheSelection)
{
    for (int i = 0; i < 25; ++i)
        m_choice->Append(wxString::Format("Row %d", i), false, false);
    m_choice->SetSelection(12);
    ShowFrame();
    m_choice->ShowPopup();
    ASSERT_TRUE(WaitFor([this] { return m_choice->GetPopupList() && m_choice->GetPopupList()->IsShownOnScreen(); }));
    EXPECT_TRUE(WaitForIdle());
    clChoicePopup* list = m_choice->GetPopupList();
    ASSERT_NE(nullptr, list);
    const int h = list->RowHeight();
    EXPECT_EQ(10 * h + 2, list->GetSize().y);
    int x = 0;
    int y = 0;
    list->GetViewStart(&x, &y);
    EXPECT_EQ(12 * h, y);
    Key(WXK_ESCAPE);
}

TEST_F(ChoiceWindowTest, CustomChoicePutsACancelledDropDownBack)
{
    const wxString items[] = { "USB", "TCP/IP", "LPR" };
    auto* custom = new clCustomChoice(m_panel, kCustomChoiceId, wxDefaultPosition, wxDefaultSize, 3, items);
    m_sizer->Add(custom);
    custom->SetSelection(1);
    std::vector<wxString> picked;
    m_panel->Bind(wxEVT_CHOICE, [&picked](wxCommandEvent& event) {
        if (event.GetId() == kCustomChoiceId)
            picked.push_back(event.GetString());
    });
    custom->OnDropDownOpened();
    EXPECT_TRUE(custom->IsDropDownOpen());
    custom->SetSelection(2); // moved while open, then cancelled
    custom->OnDropDownClosed();
    EXPECT_FALSE(custom->IsDropDownOpen());
    EXPECT_EQ(1, custom->GetSelection());

    custom->OnDropDownOpened();
    custom->SetSelection(0);
    custom->OnSelectionAccepted();
    custom->OnDropDownClosed();
    EXPECT_EQ(0, custom->GetSelection());
    ASSERT_EQ(1u, picked.size());
    EXPECT_EQ(wxString("USB"), picked[0]);
}
