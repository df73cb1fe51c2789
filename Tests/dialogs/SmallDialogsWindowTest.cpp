// The small dialogs on screen - clone count, preset name, print range: what they open with, what typing does,
// how they end and what they write.
#include "Tests/dialogs/DialogWindowFixture.h"
#include "Tests/preview/StandInSession.h"
#include "controls/DialogIds.h"
#include "controls/wxSpinCtrlDbl.h"
#include "dialogs/CloneDialog.h"
#include "dialogs/PrintFromDialog.h"
#include "dialogs/clPresetNameDialog.h"
#include "properties/print/clPropertyDevice.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/valtext.h>

#include <functional>

namespace {

using qeltest::SpinUntil;

using SmallDialogsWindowTest = qeltest::DialogWindowFixture;

// Reads the opening state before the dialog is run, then confirms it untouched: Return in the
// count field must reach the default button and leave the count at 1.
TEST_F(SmallDialogsWindowTest, CloneDialogOpensWithOneSelectedAndEnterConfirms)
{
    ShowFrame();
    CloneDialog dialog(m_frame, wxID_ANY, "Clone Image");
    EXPECT_EQ(dialog.GetName(), "dialogBox");
    EXPECT_TRUE(dialog.HasFlag(wxCLOSE_BOX));
    ASSERT_NE(dialog.GetCountControl(), nullptr);
    EXPECT_EQ(dialog.GetNumberOfClones(), 1);
    EXPECT_DOUBLE_EQ(dialog.GetCountControl()->GetMin(), 1.0);
    EXPECT_DOUBLE_EQ(dialog.GetCountControl()->GetMax(), 100.0);
    // Gives null when the window with this id is missing or is no button, which the next line
    // catches before the label is read.
    auto* ok = wxDynamicCast(dialog.FindWindow(DialogAnswer::Ok), wxButton);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetLabel(), "Clone it!");
    EXPECT_EQ(dialog.GetDefaultItem(), ok);

    wxString shot;
    const int answer = RunModal(dialog, [&] {
        // The focus goes to the text part inside the spin control, where a user would type, and
        // not to the composite around it.
        Focus(dialog.GetCountControl()->GetTextCtrl());
        shot = Screenshot("clone-dialog", &dialog);
        Key(WXK_RETURN);
    });
    EXPECT_EQ(answer, DialogAnswer::Ok);
    EXPECT_EQ(dialog.GetNumberOfClones(), 1);
}

// Types over the preselected count and ends with a key. "7" gives 7, and "2b" gives 2 because the
// letter is dropped. For the cancelled case clones is -1, which means that the count is not
// compared.
TEST_F(SmallDialogsWindowTest, CloneDialogTypedCountLettersAndCancel)
{
    ShowFrame();
    struct Case {
        const char* name;
        wxString typed;
        int endKey;
        int answer;
        int clones;
    };
    const Case cases[] = {
        { "typed count replaces the selected 1", "7", WXK_RETURN, DialogAnswer::Ok, 7 },
        { "letters are ignored", "2b", WXK_RETURN, DialogAnswer::Ok, 2 },
        { "escape cancels", "9", WXK_ESCAPE, DialogAnswer::Cancel, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloneDialog dialog(m_frame, wxID_ANY, "Clone Image");
        const int answer = RunModal(dialog, [&] {
            Focus(dialog.GetCountControl()->GetTextCtrl());
            // Selects the old content so that typing replaces it; with the cursor merely placed
            // behind the 1, "7" would become 17.
            dialog.GetCountControl()->GetTextCtrl()->SelectAll();
            Type(c.typed);
            Key(c.endKey);
        });
        EXPECT_EQ(answer, c.answer);
        if (c.clones > 0) {
            EXPECT_EQ(dialog.GetNumberOfClones(), c.clones);
        }
    }
}

// The field's minimum width is the text width of the default name plus 15, but not below 115. The
// empty name shows the lower bound, the long one the growth.
TEST_F(SmallDialogsWindowTest, PresetNameFieldWidthFollowsTheDefaultName)
{
    ShowFrame();
    {
        clPresetNameDialog dialog(m_frame, wxID_ANY, wxEmptyString, "New preset", false, "Name:", &m_main);
        EXPECT_EQ(dialog.m_pNameTextCtrl->GetMinSize().GetWidth(), 115);
        EXPECT_EQ(dialog.GetNoteText(), nullptr);
    }
    {
        const wxString longName = "A rather long preset name for glossy photo paper";
        clPresetNameDialog dialog(m_frame, wxID_ANY, longName, "New preset", true, "Name:", &m_main);
        int width = 0;
        int height = 0;
        // Measured with the dialog's own font, so the expected width holds whatever font the
        // system uses.
        dialog.GetTextExtent(longName, &width, &height);
        // Up to a text width of 100 the result would be the 115 of the empty name, and the check
        // would not show that the field grows.
        ASSERT_GT(width, 100);
        EXPECT_EQ(dialog.m_pNameTextCtrl->GetMinSize().GetWidth(), width + 15);
        ASSERT_NE(dialog.GetNoteText(), nullptr);
        EXPECT_EQ(dialog.GetNoteText()->GetLabel(),
            "Leaving the name unchanged will cause the existing preset to be overwritten.");
        // The note sits under the name field.
        EXPECT_GT(dialog.GetNoteText()->GetPosition().y, dialog.m_pNameTextCtrl->GetPosition().y);
    }
}

// Covers both ways in: typed characters are filtered as they arrive, and whole texts are judged by
// the field's validator.
TEST_F(SmallDialogsWindowTest, PresetNameRefusesFileNameCharactersAndKeepsTheLimit)
{
    ShowFrame();
    clPresetNameDialog dialog(m_frame, wxID_ANY, "Glossy", "Save preset", true, "Preset name:", &m_main);
    EXPECT_EQ(dialog.GetTitle(), "Save preset");
    wxString value;
    wxString shot;
    const int answer = RunModal(dialog, [&] {
        Focus(dialog.m_pNameTextCtrl);
        // The default name is selected: typing replaces it; the excluded characters do nothing. (The simulated
        // keyboard types no shifted characters; the validator check below covers all eight.)
        Type("a/b\\c");
        // From "a/b\c" only the slash and the backslash are dropped, which leaves "abc". The value
        // is taken before Return ends the dialog.
        value = dialog.m_pNameTextCtrl->GetValue();
        shot = Screenshot("preset-name-dialog", &dialog);
        Key(WXK_RETURN);
    });
    EXPECT_EQ(value, "abc");
    EXPECT_EQ(answer, DialogAnswer::Ok);

    // Pasted text with an excluded character does not pass the field's validator, so OK cannot end the dialog.
    auto* validator = dynamic_cast<wxTextValidator*>(dialog.m_pNameTextCtrl->GetValidator());
    ASSERT_NE(validator, nullptr);
    // IsValid returns an error text, and an empty one means accepted. Each excluded character is
    // put behind a harmless "name", so it alone can be the reason for the refusal.
    for (const wxUniChar c : clPresetNameDialog::ExcludedCharacters()) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c.GetValue())));
        EXPECT_FALSE(validator->IsValid(wxString("name") + c).empty());
    }
    // Spaces and digits must stay allowed, so a validator that refuses everything would fail here.
    EXPECT_TRUE(validator->IsValid("Glossy 260 g").empty());
}

TEST_F(SmallDialogsWindowTest, PresetNameLengthLimitAndCancel)
{
    ShowFrame();
    struct Case {
        const char* name;
        int limit; // 0: the dialog's own
        size_t expected;
    };
    const Case cases[] = { { "own limit of 48", 0, 48 }, { "owner's limit of 38", 38, 38 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clPresetNameDialog dialog(m_frame, wxID_ANY, wxEmptyString, "Name", false, "Name:", &m_main);
        // An owner can lower the limit after construction. A limit of 0 skips this and leaves the
        // dialog's own 48 in force.
        if (c.limit > 0)
            dialog.m_pNameTextCtrl->SetMaxLength(c.limit);
        size_t length = 0;
        const int answer = RunModal(dialog, [&] {
            Focus(dialog.m_pNameTextCtrl);
            // 52 characters are more than either limit, so the length that remains is the limit
            // itself: 48 in the first case, 38 in the second.
            Type(wxString('x', 52));
            length = dialog.m_pNameTextCtrl->GetValue().length();
            Key(WXK_ESCAPE);
        });
        EXPECT_EQ(length, c.expected);
        EXPECT_EQ(answer, DialogAnswer::Cancel);
    }
}

// The dialog is never shown, so both calls must come from its construction. The fixture is new for
// each test, which is why the counts start at 0 and can be compared exactly.
TEST_F(SmallDialogsWindowTest, PresetNameDialogIsThemedThroughTheMainWindow)
{
    clPresetNameDialog dialog(m_frame, wxID_ANY, "x", "Name", false, "Name:", &m_main);
    EXPECT_EQ(m_main.CallCount("RegisterThemedWindow"), 1);
    EXPECT_EQ(m_main.CallCount("ApplyThemeToWindow"), 1);
}

TEST_F(SmallDialogsWindowTest, PrintRangeDialogOpensWithAllPagesAndOneCopy)
{
    ShowFrame();
    PrintFromDialog dialog(m_frame, wxID_ANY, "Print Setup");
    // These stop the test if a control is missing, because the checks below use the pointers.
    ASSERT_NE(dialog.m_pPrintAllRadioBtn, nullptr);
    ASSERT_NE(dialog.m_pPrintPageRadioBtn, nullptr);
    ASSERT_NE(dialog.m_pPrintPagesTextCtrl, nullptr);
    ASSERT_NE(dialog.m_pCopiesSpinCtrl, nullptr);
    ASSERT_NE(dialog.m_pSortCopiesCheckBox, nullptr);
    EXPECT_TRUE(dialog.m_pPrintAllRadioBtn->GetValue());
    EXPECT_FALSE(dialog.m_pPrintPagesTextCtrl->IsEnabled());
    EXPECT_TRUE(dialog.m_pPrintPagesTextCtrl->GetValue().empty());
    EXPECT_EQ(dialog.GetCopies(), 1);
    EXPECT_FALSE(dialog.m_pSortCopiesCheckBox->IsEnabled());
    EXPECT_FALSE(dialog.m_pSortCopiesCheckBox->GetValue());
    EXPECT_EQ(dialog.FindWindow(DevicePageId::Hint)->GetLabel(),
        "Enter page numbers and/or page ranges separated by commas. For example: 1,3,5-12");
    // The device part of the reused layout is not shown.
    for (int hidden :
        { DevicePageId::Heading, DevicePageId::DeviceChoice, DevicePageId::ProfileCount, DevicePageId::OnlyRgb })
        EXPECT_FALSE(dialog.FindWindow(hidden)->IsShown()) << hidden;
}

// Makes the choices in the order of a user: pages, a list, two copies, one copy, then all pages.
// The state after each is kept in a local and compared when the dialog has ended.
TEST_F(SmallDialogsWindowTest, PrintRangeDialogFollowsTheUsersChoices)
{
    ShowFrame();
    PrintFromDialog dialog(m_frame, wxID_ANY, "Print Setup");
    wxString typedPages;
    // The flags start at the opposite of what is expected, so a script that stops early fails
    // instead of passing.
    bool listEnabledAfterPages = false;
    wxString listAfterPages;
    bool listEnabledAfterAll = true;
    bool sortAtTwo = false;
    bool sortAtOne = true;
    wxString shot;
    const int answer = RunModal(dialog, [&] {
        ClickCentre(dialog.m_pPrintPageRadioBtn);
        EXPECT_TRUE(qeltest::WaitFor([&] { return dialog.m_pPrintPagesTextCtrl->IsEnabled(); }));
        listEnabledAfterPages = dialog.m_pPrintPagesTextCtrl->IsEnabled();
        // Read before anything is typed: switching to pages fills the empty list with "1".
        listAfterPages = dialog.m_pPrintPagesTextCtrl->GetValue();
        Focus(dialog.m_pPrintPagesTextCtrl);
        dialog.m_pPrintPagesTextCtrl->SelectAll();
        // Only the letters are dropped, while digits, commas and the hyphen stay, so "1,3,5-12"
        // remains.
        Type("1a,3,5-12x");
        typedPages = dialog.m_pPrintPagesTextCtrl->GetValue();
        Focus(dialog.m_pCopiesSpinCtrl->GetTextCtrl());
        dialog.m_pCopiesSpinCtrl->GetTextCtrl()->SelectAll();
        Type("2");
        sortAtTwo = dialog.m_pSortCopiesCheckBox->IsEnabled();
        shot = Screenshot("print-range-dialog", &dialog);
        // Going back from 2 to 1 must disable sorting again, so the check box follows every change
        // and not just the first.
        dialog.m_pCopiesSpinCtrl->GetTextCtrl()->SelectAll();
        Type("1");
        sortAtOne = dialog.m_pSortCopiesCheckBox->IsEnabled();
        ClickCentre(dialog.m_pPrintAllRadioBtn);
        EXPECT_TRUE(qeltest::WaitFor([&] { return !dialog.m_pPrintPagesTextCtrl->IsEnabled(); }));
        listEnabledAfterAll = dialog.m_pPrintPagesTextCtrl->IsEnabled();
        dialog.EndModal(DialogAnswer::Cancel);
    });
    EXPECT_EQ(answer, DialogAnswer::Cancel);
    EXPECT_TRUE(listEnabledAfterPages);
    EXPECT_EQ(listAfterPages, "1");
    EXPECT_EQ(typedPages, "1,3,5-12");
    EXPECT_TRUE(sortAtTwo);
    EXPECT_FALSE(sortAtOne);
    EXPECT_FALSE(listEnabledAfterAll);
    EXPECT_EQ(dialog.m_pPrintPagesTextCtrl->GetValue(), "1,3,5-12") << "All keeps the typed list";
}

// Fills the controls directly and writes to a new job each time, without running the dialog. One
// dialog serves all cases, so every case sets all five controls.
TEST_F(SmallDialogsWindowTest, PrintRangeDialogWritesTheJobTicket)
{
    StandInSession session;
    ASSERT_TRUE(session.Start(StandInSession::LibraryBesideBuild()));
    ComGUIManager& link = *session.manager;
    PrintFromDialog dialog(m_frame, wxID_ANY, "Print Setup");
    dialog.WriteToJobTicket(nullptr, 1); // no ticket access: nothing happens

    struct Case {
        const char* name;
        bool pages;
        wxString list;
        double copies;
        bool sort;
        // `used` is the expected PrintPagesUsed and `activate` the expected ActivateCopyCount. An
        // emptied list counts as all pages, so `used` is 0 although the page button is set;
        // `activate` is 0 for one copy and 1 for two or three.
        int used;
        int activate;
    };
    const Case cases[] = {
        { "all pages, one copy", false, "", 1, false, 0, 0 },
        { "page list, three sorted copies", true, "1,3,5-12", 3, true, 1, 1 },
        { "page list emptied by the user", true, "", 2, false, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int job = session.CreateJob();
        dialog.m_pPrintPageRadioBtn->SetValue(c.pages);
        dialog.m_pPrintAllRadioBtn->SetValue(!c.pages);
        // ChangeValue, unlike SetValue, sends no text event, so the list is put in place without
        // setting off the dialog's handlers.
        dialog.m_pPrintPagesTextCtrl->ChangeValue(c.list);
        dialog.m_pCopiesSpinCtrl->SetValue(c.copies);
        dialog.m_pSortCopiesCheckBox->SetValue(c.sort);
        dialog.WriteToJobTicket(&link, job);
        EXPECT_EQ(link.GetTicketInt(kTicketKindJob, job, "Output/CopyCount", -1), static_cast<int>(c.copies));
        EXPECT_EQ(link.GetTicketInt(kTicketKindJob, job, "Output/ActivateCopyCount", -1), c.activate);
        EXPECT_EQ(link.GetTicketInt(kTicketKindJob, job, "Output/PrintPagesUsed", -1), c.used);
        // When the list is not used, the default "none" must come back, which shows that no page
        // list was written to the job, not even an empty one.
        EXPECT_EQ(link.GetTicketString(kTicketKindJob, job, "Output/PrintPages", "none"), c.used ? c.list : "none");
        EXPECT_EQ(link.GetTicketInt(kTicketKindJob, job, "Output/SortCopies", -1), c.sort ? 1 : 0);
    }
}

} // namespace
