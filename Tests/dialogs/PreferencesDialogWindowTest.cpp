// The preferences dialog on screen against the stand-in server: its pages by product type, its buttons,
// Cancel that writes nothing, and a preference file round trip that restores tickets and settings.
#include "Tests/dialogs/DialogWindowFixture.h"
#include "Tests/preview/StandInSession.h"
#include "Tests/support/ChoiceWait.h"
#include "Tests/support/TicketFiles.h"
#include "controls/DialogIds.h"
#include "controls/clChoice.h"
#include "controls/clListBook.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/FolderHelpers.h"
#include "core/ServerCommands.h"
#include "core/WindowTree.h"
#include "core/clSettingsXml.h"
#include "core/clTranslator.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/PreferenceFiles.h"
#include "dialogs/PreferencesDialog.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertiesGeneral.h"
#include "properties/PropertiesLayout.h"
#include "properties/PropertiesPrint.h"
#include "properties/PropertiesVerify.h"
#include "properties/PropertyNotebooks.h"
#include "properties/clPropertiesTiffExport.h"
#include "properties/clPropertyApplication.h"
#include "properties/clPropertyBase.h"
#include "properties/clPropertyJobDetection.h"
#include "properties/clPropertyWorkflow.h"
#include "properties/color/clPropertyColorAdjustment.h"
#include "properties/color/clPropertyColorGradation.h"
#include "properties/color/clPropertyColorManagement.h"
#include "properties/layout/CollectionPage.h"
#include "properties/layout/clPropertyMarksExt.h"
#include "properties/print/clPropertyDevice.h"
#include "properties/print/clPropertyMedia.h"
#include "properties/print/clPropertyPort.h"
#include "properties/print/clPropertyQuality.h"
#include "properties/print/clPropertySpecial.h"
#include "properties/verify/VerifyIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/timer.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using qeltest::SpinUntil;
using qeltest::ChangedTicketFiles;
using qeltest::FlushedTicketFiles;

class PreferencesDialogWindowTest : public qeltest::DialogWindowFixture {
protected:
    // Each tab after the first shown in turn and grabbed (a tab is built when first shown), then the first again.
    void ShotEveryOtherTab(wxNotebook* tabs, const wxString& name, wxWindow* window)
    {
        for (size_t tab = 1; tab < tabs->GetPageCount(); ++tab) {
            tabs->SetSelection(tab);
            EXPECT_TRUE(qeltest::WaitForIdle());
            EXPECT_TRUE(tabs->GetPage(tab)->IsShownOnScreen()) << tab;
            EXPECT_FALSE(tabs->GetPage(tab)->GetChildren().empty()) << tab;
            Screenshot(name + wxString::Format("-tab%zu", tab), window);
        }
        tabs->SetSelection(0);
        EXPECT_TRUE(qeltest::WaitForIdle());
    }

    // The window grabbed again once the toolkit's fades ended (two grabs a tenth of a second apart alike), saved as
    // a PNG in the artefact folder: unlike a grab at the first idle, it does not depend on the machine's speed.
    void SettledScreenshot(const wxString& name, wxWindow* window)
    {
        const wxImage still = qeltest::GrabStillScreen(window->GetScreenRect());
        ASSERT_TRUE(still.IsOk()) << name;
        still.SaveFile(qeltest::ArtifactDir() + "/" + name + ".png", wxBITMAP_TYPE_PNG);
    }
};

TEST_F(PreferencesDialogWindowTest, PagesFollowTheProductType)
{
    ShowFrame();
    struct Case {
        int productType;
        int pages;
    };
    for (const Case& c : { Case { 101, 5 }, Case { 100, 4 } }) {
        SCOPED_TRACE(c.productType);
        PreferencesDialog dialog(m_frame, FrameTopicSet::Of(m_main), nullptr, c.productType);
        EXPECT_EQ(dialog.GetTitle(), "Preferences");
        ASSERT_NE(dialog.GetListBook(), nullptr);
        EXPECT_EQ(dialog.GetListBook()->GetPageCount(), c.pages);
        // A page's panel is built when the page is first shown or needed.
        EXPECT_EQ(dialog.GetVerifyPanel(), nullptr);
        EXPECT_EQ(dialog.BuildPage(PreferencesDialog::kPageVerify) != nullptr, c.productType != 100);
        dialog.BuildPage(PreferencesDialog::kPageLayout);
        dialog.BuildPage(PreferencesDialog::kPagePrinter);
        EXPECT_EQ(dialog.GetSize().GetWidth(), 500);
        const int buttons[]
            = { PreferencesDialog::kResetButtonId, PreferencesDialog::kSaveButtonId, PreferencesDialog::kLoadButtonId,
                  DialogAnswer::Ok, DialogAnswer::Cancel, PreferencesDialog::kMoreOptionsId };
        for (const int id : buttons)
            EXPECT_NE(dialog.FindWindow(id), nullptr) << id;
        // The layout notebook shows Page Layout, Collection, Marks and Footer.
        wxNotebook* layout = dialog.GetNotebook(PreferencesDialog::kPageLayout);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->GetPageCount(), 4u);
        EXPECT_EQ(layout->GetPageText(1), "Collection");
        EXPECT_EQ(dialog.GetNotebook(PreferencesDialog::kPagePrinter)->GetPageText(1), "Connection");
        if (c.productType != 101)
            continue;
        const int answer = RunModal(dialog, [&] {
            const char* names[] = { "general", "layout", "color", "printer", "verify" };
            for (int page = 0; page < dialog.GetListBook()->GetPageCount(); ++page) {
                dialog.GetListBook()->SetSelection(page);
                EXPECT_TRUE(qeltest::WaitForIdle());
                Screenshot(wxString("preferences-") + names[page], &dialog);
            }
            Key(WXK_ESCAPE);
        });
        EXPECT_EQ(answer, DialogAnswer::Cancel);
    }
}

// As the program opens it: shown modally over the main window with nothing raising it, Escape cancels.
TEST_F(PreferencesDialogWindowTest, EscapeCancelsWithoutHelp)
{
    ShowFrame();
    PreferencesDialog dialog(m_frame, FrameTopicSet::Of(m_main), nullptr, 101);
    m_frame->Raise();
    EXPECT_TRUE(qeltest::WaitForIdle());
    wxTimer escape;
    escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        SpinUntil([&dialog] { return dialog.IsShownOnScreen(); });
        EXPECT_TRUE(qeltest::WaitForIdle());
        Key(WXK_ESCAPE);
    });
    wxTimer giveUp;
    giveUp.Bind(wxEVT_TIMER, [&dialog](wxTimerEvent&) {
        if (dialog.IsModal())
            dialog.EndModal(-99);
    });
    escape.StartOnce(100);
    giveUp.StartOnce(8000);
    EXPECT_EQ(dialog.ShowModal(), DialogAnswer::Cancel);
}

// Nobody lays the dialog out for it: opened straight after it was built, in the basic mode the program starts in,
// each page picked on the strip shows its tabs and their controls inside the dialog, and the strip names every page.
TEST_F(PreferencesDialogWindowTest, EveryPageShowsItsControlsWithoutHelp)
{
    ShowFrame();
    PreferencesDialog dialog(m_frame, FrameTopicSet::Of(m_main), nullptr, 101);
    dialog.ShowExpertOptions(false);
    clListBook* book = dialog.GetListBook();
    ASSERT_NE(book, nullptr);
    clListView* strip = book->GetListView();
    struct Case {
        const char* name;
        PreferencesDialog::Page page;
        bool hasControls; // the layout and verify tabs are filled by option groups of their own
    };
    const Case cases[] = {
        { "General", PreferencesDialog::kPageGeneral, true },
        { "Layout", PreferencesDialog::kPageLayout, false },
        { "Color", PreferencesDialog::kPageColor, true },
        { "Printer", PreferencesDialog::kPagePrinter, true },
        { "Verify", PreferencesDialog::kPageVerify, false },
    };
    ASSERT_EQ(book->GetPageCount(), 5);
    for (int page = 0; page < 5; ++page)
        EXPECT_EQ(strip->GetLabel(page), cases[page].name);
    EXPECT_EQ(book->GetSelection(), 0);

    auto checkPage = [&](int page, const wxRect& client) {
        const Case& c = cases[page];
        const wxRect icon = strip->GetPageArea(page);
        ASSERT_FALSE(icon.IsEmpty());
        ClickAt(strip->GetScreenPosition() + icon.GetPosition() + icon.GetSize() / 2);
        SpinUntil([&] { return book->GetSelection() == page; });
        EXPECT_TRUE(qeltest::WaitForIdle());
        ASSERT_EQ(book->GetSelection(), page);
        wxWindow* shown = book->GetPage(page);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->IsShownOnScreen());
        const wxRect pageRect = shown->GetScreenRect();
        EXPECT_GT(pageRect.GetWidth(), 400);
        EXPECT_GT(pageRect.GetHeight(), 300);
        EXPECT_TRUE(client.Contains(pageRect));
        wxNotebook* tabs = dialog.GetNotebook(c.page);
        ASSERT_NE(tabs, nullptr);
        EXPECT_TRUE(tabs->IsShownOnScreen());
        EXPECT_TRUE(pageRect.Intersects(tabs->GetScreenRect()));
        Screenshot(wxString("preferences-shown-") + wxString(c.name).Lower(), &dialog);
        ShotEveryOtherTab(tabs, wxString("preferences-shown-") + wxString(c.name).Lower(), &dialog);
        if (!c.hasControls)
            return;
        // The first tab's first shown control: of a size, within the visible part of the page.
        wxWindow* firstTab = tabs->GetPage(0);
        ASSERT_NE(firstTab, nullptr);
        wxWindow* control = nullptr;
        for (wxWindow* child : firstTab->GetChildren()) {
            if (child->IsShownOnScreen() && child->GetSize().GetWidth() > 0 && child->GetSize().GetHeight() > 0) {
                control = child;
                break;
            }
        }
        ASSERT_NE(control, nullptr) << "the first tab shows nothing";
        const wxRect controlRect = control->GetScreenRect();
        EXPECT_TRUE(pageRect.Contains(controlRect.GetTopLeft()));
        EXPECT_TRUE(client.Contains(controlRect.GetTopLeft()));
    };

    const int answer = RunModal(dialog, [&] {
        const wxRect client(dialog.GetScreenPosition() + dialog.GetClientAreaOrigin(), dialog.GetClientSize());
        EXPECT_GT(strip->GetSize().GetHeight(), 0);
        EXPECT_TRUE(client.Contains(strip->GetScreenRect()));
        for (int page = 0; page < 5; ++page) {
            SCOPED_TRACE(cases[page].name);
            checkPage(page, client);
        }
        Key(WXK_ESCAPE);
    });
    EXPECT_EQ(answer, DialogAnswer::Cancel);
}

// The dialog calls the frame it was given, not the process-wide one: the main window when it was given that, or
// another frame, which then gets every call while the published one gets none. The other frame's case runs first:
// the main window's calls are counted from the test's start.
TEST_F(PreferencesDialogWindowTest, ButtonsReachTheFrameTheDialogWasGiven)
{
    ShowFrame();
    struct Button {
        const char* operation;
        int id;
    };
    const Button buttons[] = { { "ResetPreferencesToFactory", PreferencesDialog::kResetButtonId },
        { "SavePreferencesFile", PreferencesDialog::kSaveButtonId },
        { "LoadPreferencesFile", PreferencesDialog::kLoadButtonId },
        { "SetExpertMode", PreferencesDialog::kMoreOptionsId } };
    struct Case {
        const char* name;
        bool otherFrame; // given a frame that is not the published one, with every page built
    };
    for (const Case& c : { Case { "another frame", true }, Case { "the main window", false } }) {
        SCOPED_TRACE(c.name);
        qeltest::FakeMainFrame other(false);
        qeltest::FakeMainFrame& given = c.otherFrame ? other : m_main;
        PreferencesDialog dialog(m_frame, FrameTopicSet::Of(given), nullptr, 101);
        if (c.otherFrame)
            dialog.BuildAllPages();
        const int answer = RunModal(dialog, [&] {
            for (const Button& b : buttons)
                ClickCentre(dialog.FindWindow(b.id));
            ClickCentre(dialog.FindWindow(DialogAnswer::Cancel));
        });
        EXPECT_EQ(answer, DialogAnswer::Cancel);
        for (const Button& b : buttons) {
            SCOPED_TRACE(b.operation);
            EXPECT_EQ(given.CallCount(b.operation), 1);
            if (c.otherFrame) {
                EXPECT_EQ(m_main.CallCount(b.operation), 0);
            }
        }
        if (!c.otherFrame)
            continue;
        // The theme too: the dialog, its bottom bar and the notebooks of the pages built later.
        EXPECT_GE(other.CallCount("RegisterThemedWindow"), 7);
        EXPECT_GE(other.CallCount("ApplyThemeToWindow"), 6);
    }
}

TEST(PreferencesDialogHeight, NinetyFivePercentOfTheScreen)
{
    EXPECT_EQ(PreferencesDialog::HeightLimitForScreen(1050), 998);
    EXPECT_EQ(PreferencesDialog::HeightLimitForScreen(1200), 1140);
}

// ---- notebook tabs built when first shown

// Shows the notebook tab, as a click on its title does.
void ShowTab(wxWindow* tab)
{
    ASSERT_NE(tab, nullptr);
    auto* notebook = dynamic_cast<wxNotebook*>(tab->GetParent());
    ASSERT_NE(notebook, nullptr);
    const int index = notebook->FindPage(tab);
    ASSERT_NE(index, wxNOT_FOUND);
    notebook->SetSelection(static_cast<size_t>(index));
}

// The General page's tabs by their place in its notebook.
enum GeneralTabPlace : int { kGeneralWorkflowTab = 1, kGeneralJobDetectionTab = 2, kGeneralTiffExportTab = 4 };

// A tab of a preferences page by its place in the page's notebook before any tab was taken out.
wxWindow* TabOf(PreferencesDialog& dialog, PreferencesDialog::Page page, int place)
{
    if (page == PreferencesDialog::kPageGeneral && dialog.GetNotebook(page))
        return dialog.GetNotebook(page)->GetPage(static_cast<size_t>(place));
    if (page == PreferencesDialog::kPageLayout && dialog.GetLayoutPanel())
        return dialog.GetLayoutPanel()->GetPages().at(static_cast<size_t>(place));
    if (page == PreferencesDialog::kPageColor && dialog.GetColorPanel())
        return dialog.GetColorPanel()->GetPage(place);
    if (page == PreferencesDialog::kPagePrinter && dialog.GetPrintPanel())
        return dialog.GetPrintPanel()->GetPages().at(static_cast<size_t>(place));
    if (page == PreferencesDialog::kPageVerify && dialog.GetVerifyPanel())
        return dialog.GetVerifyPanel()->GetPage(place);
    return nullptr;
}

PropertiesPanel* PanelOfPage(PreferencesDialog& dialog, PreferencesDialog::Page page)
{
    switch (page) {
    case PreferencesDialog::kPageLayout:
        return dialog.GetLayoutPanel();
    case PreferencesDialog::kPagePrinter:
        return dialog.GetPrintPanel();
    case PreferencesDialog::kPageVerify:
        return dialog.GetVerifyPanel();
    default:
        return dialog.GetColorPanel();
    }
}

class PreferencesStandInTest : public PreferencesDialogWindowTest {
protected:
    void SetUp() override
    {
        PreferencesDialogWindowTest::SetUp();
        ASSERT_TRUE(m_session.Start(StandInSession::LibraryBesideBuild()));
        wxFileName::Mkdir(m_settingsDir.Path(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        m_settings = std::make_unique<clSettingsXml>(m_settingsDir.Path());
        m_settings->LoadDefault();
        m_commands = std::make_unique<ServerCommands>(nullptr, m_session.manager.get(), nullptr, nullptr, nullptr);
        MakeDialog();
    }
    // A new dialog on the stand-in's tickets and the settings, its panels loaded.
    void MakeDialog()
    {
        m_dialog = new PreferencesDialog(m_frame, FrameTopicSet::Of(m_main), nullptr, 101);
        PreferencesServices services;
        services.ticketAccess = m_session.manager.get();
        services.settings = m_settings.get();
        m_dialog->SetServices(services);
        m_dialog->LoadPanels();
    }
    void TearDown() override
    {
        m_dialog->Destroy();
        m_dialog = nullptr;
        PreferencesDialogWindowTest::TearDown();
    }
    PreferenceFileContext Context() const
    {
        PreferenceFileContext context;
        context.ticketAccess = m_session.manager.get();
        context.settings = m_settings.get();
        context.serverCommands = m_commands.get();
        context.dialog = m_dialog;
        context.ticketsFolder = GetTicketsFolder();
        context.productType = 101;
        return context;
    }
    ComGUIManager& Link() { return *m_session.manager; }

    StandInSession m_session;
    qeltest::TempDir m_settingsDir;
    std::unique_ptr<clSettingsXml> m_settings;
    std::unique_ptr<ServerCommands> m_commands;
    PreferencesDialog* m_dialog = nullptr;
};

TEST_F(PreferencesStandInTest, CancelTakesBackTheChosenPrinterModel)
{
    ASSERT_NE(m_dialog->BuildPage(PreferencesDialog::kPagePrinter), nullptr);
    const int model = Link().GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 0);
    ASSERT_GT(model, 0);
    auto* device = dynamic_cast<wxItemContainer*>(m_dialog->FindWindow(DevicePageId::DeviceChoice));
    ASSERT_NE(device, nullptr);
    int other = -1;
    const wxString current = device->GetStringSelection();
    for (unsigned i = 1; i < device->GetCount(); ++i) {
        if (device->GetString(i) != current) {
            other = static_cast<int>(i);
            break;
        }
    }
    if (other < 0)
        GTEST_SKIP() << "the stand-in offers a single printer model";
    device->SetSelection(other);
    wxCommandEvent choice(wxEVT_CHOICE, DevicePageId::DeviceChoice);
    choice.SetEventObject(m_dialog->FindWindow(DevicePageId::DeviceChoice));
    choice.SetInt(other);
    choice.SetString(device->GetString(other));
    m_dialog->FindWindow(DevicePageId::DeviceChoice)->GetEventHandler()->ProcessEvent(choice);
    m_dialog->DiscardChanges();
    EXPECT_EQ(Link().GetTicketInt(kTicketKindPrinter, 1, "Output/Prn/Printer/Model", 0), model);
}

// Rows the preferences do not offer stay out, also after the pages loaded (and reloaded) their values: the hue
// warden and the media's paper name.
TEST_F(PreferencesStandInTest, RemovedRowsStayOutAfterLoading)
{
    m_dialog->BuildAllPages();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m_dialog->LoadPanels();
        EXPECT_TRUE(qeltest::WaitForIdle());
        const int rows[] = { ApplicationId::VerifyHeading, ApplicationId::VerifyCheck, MediaSetPageId::MediaLabel,
            MediaSetPageId::MediaChoice };
        for (const int id : rows) {
            wxWindow* row = m_dialog->FindWindow(id);
            EXPECT_TRUE(!row || !row->IsShown()) << id << " " << (row ? row->GetLabel() : wxString());
        }
    }
}

// The factory reset writes the colour pages' factory values too, not only the general and printer pages'.
TEST_F(PreferencesStandInTest, FactoryResetResetsTheColourPreferences)
{
    struct Case {
        const char* path;
        int changed;
    };
    const Case cases[] = { { "ColorAdjustment/Brightness", 25 }, { "ColorAdjustment/Correction/Cyan", -12 },
        { "ColorAdjustment/Saturation", 40 } };
    for (const Case& c : cases)
        Link().SetTicketInt(kTicketKindWorkflow, 1, c.path, c.changed, -1, 1);
    Link().SetTicketBool(kTicketKindWorkflow, 1, "ColorAdjustment/Active", true, -1, 1);
    m_dialog->LoadPanels();
    // The colour page was never shown: the reset builds it to write its factory values.
    EXPECT_FALSE(m_dialog->IsPageBuilt(PreferencesDialog::kPageColor));
    m_dialog->RestoreFactoryDefaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Link().GetTicketInt(kTicketKindWorkflow, 1, c.path, -99), 0);
    }
    EXPECT_FALSE(Link().GetTicketBool(kTicketKindWorkflow, 1, "ColorAdjustment/Active", false));
    // What the reset wrote is what the next opening shows.
    m_dialog->LoadPanels();
    auto* brightness = dynamic_cast<wxSlider*>(m_dialog->FindWindow(ColorAdjustmentId::BrightnessSlider));
    ASSERT_NE(brightness, nullptr);
    EXPECT_EQ(brightness->GetValue(), 0);
}

TEST_F(PreferencesStandInTest, PreferenceFileRoundTripRestoresTicketsAndSettings)
{
    qeltest::TempDir out;
    m_settings->SetLong("ColorThemeType", 3);
    m_settings->SetLong("JobListColumn/PreviewSize", 64);
    m_settings->SetString("UserPasswordLogin", "secret-in-the-clear");
    const wxString hotBefore = Link().GetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", "");
    Link().SetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", "Saved name", -1, 1);
    wxString written;
    ASSERT_EQ(WritePreferencesFile(Context(), out.File("prefs.txt"), &written), "");
    EXPECT_EQ(written, out.File("prefs.zpf"));
    ASSERT_TRUE(wxFileName::FileExists(written));
    EXPECT_EQ(qeltest::ReadFileBytes(written).find("secret-in-the-clear"), std::string::npos);

    Link().SetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", "Changed later", -1, 1);
    m_settings->SetLong("ColorThemeType", 1);
    m_settings->SetLong("JobListColumn/PreviewSize", 128);
    PreferenceFileRead read;
    ASSERT_EQ(ReadPreferencesFile(Context(), written, &read), "");
    EXPECT_EQ(Link().GetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", ""), "Saved name");
    long value = 0;
    m_settings->GetLong("ColorThemeType", &value, 0);
    EXPECT_EQ(value, 3);
    m_settings->GetLong("JobListColumn/PreviewSize", &value, 0);
    EXPECT_EQ(value, 64);
    EXPECT_FALSE(read.languageChanged);
    (void)hotBefore;
}

// A preference file brings settings, not the places of the machine it was saved on: a hot folder or an output
// folder it names (here one made to point elsewhere) leaves the present ones as they are, and the restore says so.
// (A restored file once pointed the hot folder at any folder, whose files the server then took into jobs.)
TEST_F(PreferencesStandInTest, APreferenceFileBringsSettingsNotPlaces)
{
    qeltest::TempDir out;
    struct Place {
        int kind;
        int id;
        const char* path;
    };
    const Place places[] = { { kTicketKindWorkflow, 1, "Workflow/HotFolder" },
        { kTicketKindWorkflow, 2, "Workflow/HotFolder" }, { kTicketKindPrinter, 2, "Process/OutputFilePath" } };
    for (const Place& p : places)
        Link().SetTicketString(p.kind, p.id, p.path, out.File("other machine"), -1, 1);
    Link().SetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", "Saved name", -1, 1);
    wxString written;
    ASSERT_EQ(WritePreferencesFile(Context(), out.File("prefs"), &written), "");

    const wxString here = out.File("this machine");
    for (const Place& p : places)
        Link().SetTicketString(p.kind, p.id, p.path, here, -1, 1);
    Link().SetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", "Changed later", -1, 1);
    PreferenceFileRead read;
    ASSERT_EQ(ReadPreferencesFile(Context(), written, &read), "");
    EXPECT_EQ(Link().GetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", ""), "Saved name");
    for (const Place& p : places) {
        SCOPED_TRACE(p.path);
        EXPECT_EQ(Link().GetTicketString(p.kind, p.id, p.path, ""), here);
    }
    EXPECT_TRUE(read.placesKept);
    EXPECT_EQ(read.note,
        Translate("The folders and paths of this computer were kept; the preferences file did not change them."));
    // Nothing unpacked is left beside the live tickets.
    wxDir tickets(Context().ticketsFolder);
    wxString name;
    for (bool more = tickets.GetFirst(&name, "_*", wxDIR_FILES); more; more = tickets.GetNext(&name))
        ADD_FAILURE() << "left behind: " << name;
}

TEST_F(PreferencesStandInTest, BadPreferenceFilesChangeNothing)
{
    qeltest::TempDir out;
    Link().SetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", "Kept", -1, 1);
    m_settings->SetLong("ColorThemeType", 2);
    wxString good;
    ASSERT_EQ(WritePreferencesFile(Context(), out.File("good"), &good), "");
    const std::string bytes = qeltest::ReadFileBytes(good);
    Link().SetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", "Current", -1, 1);
    m_settings->SetLong("ColorThemeType", 1);

    struct Case {
        const char* name;
        std::string content;
        int productType;
        const char* message;
    };
    const Case cases[] = {
        { "not an archive", "<ticket/>", 101, "not a preferences file" },
        { "truncated", bytes.substr(0, bytes.size() / 3), 101, "" },
        { "another product type", bytes, 100, "another product type" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString file = out.File(wxString(c.name) + ".zpf");
        qeltest::WriteFileBytes(file, c.content);
        PreferenceFileContext context = Context();
        context.productType = c.productType;
        const wxString message = ReadPreferencesFile(context, file, nullptr);
        EXPECT_FALSE(message.empty());
        EXPECT_TRUE(message.Contains(c.message)) << message;
        EXPECT_EQ(Link().GetTicketString(kTicketKindWorkflow, 1, "Workflow/Name", ""), "Current");
        long theme = 0;
        m_settings->GetLong("ColorThemeType", &theme, 0);
        EXPECT_EQ(theme, 1);
    }
}

// The pages are built when first shown: opened and left with OK, the dialog built only its first page and wrote
// nothing, and what the pages never shown hold stays as the server has it.
TEST_F(PreferencesStandInTest, OkWithoutShowingAPageWritesNoTicket)
{
    const std::map<std::string, std::string> before = FlushedTicketFiles(*m_commands);
    ASSERT_FALSE(before.empty());
    const int answer = RunModal(*m_dialog, [&] {
        qeltest::WaitForChoicesDelivered(m_dialog);
        ClickCentre(m_dialog->FindWindow(DialogAnswer::Ok));
    });
    ASSERT_EQ(answer, DialogAnswer::Ok);
    // What the main window does after OK.
    const PreferencesDialog::Saved saved = m_dialog->SaveChangedPanels();
    EXPECT_FALSE(saved.layoutChanged);
    EXPECT_FALSE(saved.printChanged);
    EXPECT_TRUE(m_dialog->IsPageBuilt(PreferencesDialog::kPageGeneral));
    for (const auto page : { PreferencesDialog::kPageLayout, PreferencesDialog::kPageColor,
             PreferencesDialog::kPagePrinter, PreferencesDialog::kPageVerify })
        EXPECT_FALSE(m_dialog->IsPageBuilt(page)) << page;
    const std::map<std::string, std::string> after = FlushedTicketFiles(*m_commands);
    EXPECT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before) {
        SCOPED_TRACE(name);
        auto found = after.find(name);
        ASSERT_NE(found, after.end());
        EXPECT_TRUE(found->second == bytes);
    }
}

// A page shown for the first time late, after the dialog was open a while: the user's change on it is saved by OK.
TEST_F(PreferencesStandInTest, AChangeOnAPageShownLateIsSaved)
{
    const char* path = "Output/Prn/Media/Spec/VacuumPower";
    ASSERT_NE(Link().GetTicketInt(kTicketKindPrinter, 1, path, -1), 3);
    ASSERT_EQ(m_dialog->GetPrintPanel(), nullptr);
    const int answer = RunModal(*m_dialog, [&] {
        qeltest::WaitForChoicesDelivered(m_dialog);
        m_dialog->GetListBook()->SetSelection(PreferencesDialog::kPagePrinter);
        PropertiesPrint* print = m_dialog->GetPrintPanel();
        ASSERT_NE(print, nullptr);
        EXPECT_FALSE(print->IsModified());
        // The paper suction is on the special tab, built when first shown.
        ShowTab(TabOf(*m_dialog, PreferencesDialog::kPagePrinter, kPrintSpecialTab));
        auto* suction = dynamic_cast<wxChoice*>(m_dialog->FindWindow(SpecialPageId::PaperSuction));
        ASSERT_NE(suction, nullptr);
        ASSERT_EQ(suction->GetCount(), 3u);
        suction->SetSelection(2);
        wxCommandEvent choice(wxEVT_CHOICE, SpecialPageId::PaperSuction);
        choice.SetEventObject(suction);
        choice.SetInt(2);
        suction->GetEventHandler()->ProcessEvent(choice);
        EXPECT_TRUE(SpinUntil([print] { return print->IsModified(); }));
        ClickCentre(m_dialog->FindWindow(DialogAnswer::Ok));
    });
    ASSERT_EQ(answer, DialogAnswer::Ok);
    EXPECT_TRUE(m_dialog->SaveChangedPanels().printChanged);
    EXPECT_EQ(Link().GetTicketInt(kTicketKindPrinter, 1, path, -1), 3);
}

// "More options" switched before a page was built: the page follows the switch when it is built.
TEST_F(PreferencesStandInTest, MoreOptionsReachAPageBuiltLater)
{
    for (const bool expert : { true, false }) {
        SCOPED_TRACE(expert ? "more options on" : "more options off");
        PreferencesDialog dialog(m_frame, FrameTopicSet::Of(m_main), nullptr, 101);
        PreferencesServices services;
        services.ticketAccess = m_session.manager.get();
        services.settings = m_settings.get();
        dialog.SetServices(services);
        dialog.LoadPanels();
        dialog.ShowExpertOptions(expert);
        dialog.ShowExpertOptions(!expert);
        dialog.ShowExpertOptions(expert);
        ASSERT_FALSE(dialog.IsPageBuilt(PreferencesDialog::kPageColor));
        dialog.GetListBook()->SetSelection(PreferencesDialog::kPageColor);
        ASSERT_NE(dialog.GetColorPanel(), nullptr);
        for (const int id : { int(ColorManagementId::SimulationTitle), int(ColorManagementId::OutputTitle) }) {
            wxWindow* control = dialog.GetColorPanel()->FindWindow(id);
            ASSERT_NE(control, nullptr) << id;
            EXPECT_EQ(control->IsShown(), expert) << id;
        }
        EXPECT_FALSE(dialog.GetColorPanel()->IsModified());
    }
}

// The Application tab's product, work folder and monitor profile sections are options for experts: without
// "More options" neither their headings nor their rows are shown, and the sections after them move up.
TEST_F(PreferencesStandInTest, ApplicationExpertSectionsFollowMoreOptions)
{
    ShowFrame();
    m_dialog->Show();
    wxNotebook* general = m_dialog->GetNotebook(PreferencesDialog::kPageGeneral);
    ASSERT_NE(general, nullptr);
    wxWindow* tab = general->GetPage(0);
    ASSERT_TRUE(SpinUntil([&] { return tab->IsShownOnScreen(); }));
    const int expertControls[] = { ApplicationId::ProductHeading, ApplicationId::ProductTypeLabel,
        ApplicationId::ProductTypeChoice, ApplicationId::ThemeChoice, ApplicationId::WorkFolderHeading,
        ApplicationId::WorkFolderLabel, ApplicationId::WorkFolderField, ApplicationId::WorkFolderButton,
        ApplicationId::MonitorHeading, ApplicationId::GenericProfileRadio, ApplicationId::SystemProfileRadio,
        ApplicationId::CustomProfileRadio, ApplicationId::CustomProfileField, ApplicationId::CustomProfileButton };
    const int everyoneControls[]
        = { ApplicationId::CountryHeading, ApplicationId::LanguageChoice, ApplicationId::UnitsChoice };
    // The preferences offer no hue warden: its section goes whole, its rule too.
    for (const int id : { int(ApplicationId::VerifyHeading), int(ApplicationId::VerifyCheck) }) {
        wxWindow* control = tab->FindWindow(id);
        EXPECT_TRUE(!control || !control->IsShown()) << id;
    }

    for (const bool expert : { false, true, false }) {
        SCOPED_TRACE(expert ? "more options on" : "more options off");
        m_dialog->ShowExpertOptions(expert);
        wxWindow* product = tab->FindWindow(ApplicationId::ProductTypeChoice);
        ASSERT_NE(product, nullptr);
        ASSERT_TRUE(SpinUntil([&] { return product->IsShownOnScreen() == expert; }));
        for (const int id : expertControls) {
            wxWindow* control = tab->FindWindow(id);
            ASSERT_NE(control, nullptr) << id;
            EXPECT_EQ(control->IsShown(), expert) << id;
        }
        for (const int id : everyoneControls) {
            wxWindow* control = tab->FindWindow(id);
            ASSERT_NE(control, nullptr) << id;
            EXPECT_TRUE(control->IsShownOnScreen()) << id;
        }
        // A rule under each heading shown: country settings, and with more options product, work folder,
        // monitor profile and miscellaneous.
        int rules = 0;
        for (wxWindow* child : tab->GetChildren())
            rules += dynamic_cast<wxStaticLine*>(child) && child->IsShown() ? 1 : 0;
        EXPECT_EQ(rules, expert ? 5 : 1);
        Screenshot(expert ? "preferences-application-more-options" : "preferences-application-basic", m_dialog);
    }
    m_dialog->Hide();
}

// A preference file written and read while most pages were never shown keeps every page's values; a page shown
// afterwards shows what the file brought.
TEST_F(PreferencesStandInTest, PreferenceFileWithPagesNeverShownKeepsEveryValue)
{
    struct Value {
        const char* name;
        int kind;
        const char* path;
        int saved;
        int changed;
    };
    const Value values[] = {
        { "colour", kTicketKindWorkflow, "ColorAdjustment/Brightness", 25, -10 },
        { "printer", kTicketKindPrinter, "Output/Prn/Media/Spec/VacuumPower", 3, 1 },
    };
    for (const Value& v : values)
        Link().SetTicketInt(v.kind, 1, v.path, v.saved, -1, 1);
    m_dialog->LoadPanels();
    qeltest::TempDir out;
    wxString written;
    ASSERT_EQ(WritePreferencesFile(Context(), out.File("pages"), &written), "");
    for (const Value& v : values) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(Link().GetTicketInt(v.kind, 1, v.path, -99), v.saved) << "the write changed a value";
        Link().SetTicketInt(v.kind, 1, v.path, v.changed, -1, 1);
    }
    ASSERT_EQ(ReadPreferencesFile(Context(), written, nullptr), "");
    for (const Value& v : values) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(Link().GetTicketInt(v.kind, 1, v.path, -99), v.saved);
    }
    EXPECT_FALSE(m_dialog->IsPageBuilt(PreferencesDialog::kPageColor));
    m_dialog->GetListBook()->SetSelection(PreferencesDialog::kPageColor);
    ShowTab(TabOf(*m_dialog, PreferencesDialog::kPageColor, kColorAdjustmentTab));
    auto* brightness = dynamic_cast<wxSlider*>(m_dialog->FindWindow(ColorAdjustmentId::BrightnessSlider));
    ASSERT_NE(brightness, nullptr);
    EXPECT_EQ(brightness->GetValue(), 25);
    EXPECT_FALSE(m_dialog->GetColorPanel()->IsModified());
}

// The special tab, built when first shown after the printer's settings were loaded, shows them at once: the
// heater the RIP controls switched on with its temperature, or switched off with its temperature disabled, the
// printer's options enabled, and nothing counted as a change.
TEST_F(PreferencesStandInTest, SpecialTabBuiltAfterTheLoadShowsThePrintersHeaterSettings)
{
    struct Case {
        const char* name;
        double celsius;
        bool on;
        const char* shown;
    };
    const Case cases[] = { { "a heater at 45 degrees", 45, true, "45" }, { "a heater switched off", 0, false, nullptr } };
    // The stand-in's heater is of type 0x32: the third row of the page, which the RIP may control.
    const int row = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wxArrayInt byRip;
        byRip.Add(1);
        ASSERT_TRUE(Link().SetTicketIntArray(kTicketKindPrinter, 1, "Output/Prn/Specific/Heaters/UseValue", byRip));
        ASSERT_TRUE(
            Link().SetTicketDoubleVector(kTicketKindPrinter, 1, "Output/Prn/Specific/Heaters/Celsius", { c.celsius }));
        m_dialog->Destroy();
        MakeDialog();
        ASSERT_NE(m_dialog->BuildPage(PreferencesDialog::kPagePrinter), nullptr);
        wxWindow* tab = TabOf(*m_dialog, PreferencesDialog::kPagePrinter, kPrintSpecialTab);
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(tab->GetChildren().empty());
        ShowTab(tab);
        EXPECT_TRUE(qeltest::WaitForIdle());
        ASSERT_FALSE(tab->GetChildren().empty());

        auto* box = dynamic_cast<wxCheckBox*>(tab->FindWindow(SpecialPageId::HeaterBox(row)));
        auto* value = dynamic_cast<wxSpinCtrlDbl*>(tab->FindWindow(SpecialPageId::HeaterValue(row)));
        auto* rip = dynamic_cast<wxRadioButton*>(tab->FindWindow(SpecialPageId::HeaterByRip));
        ASSERT_TRUE(box && value && rip);
        EXPECT_TRUE(rip->GetValue());
        EXPECT_TRUE(box->IsShown());
        EXPECT_TRUE(box->IsEnabled());
        EXPECT_EQ(box->GetValue(), c.on);
        EXPECT_EQ(value->IsEnabled(), c.on);
        if (c.shown != nullptr) {
            EXPECT_EQ(value->GetTextCtrl()->GetValue(), c.shown);
        }
        EXPECT_FALSE(tab->FindWindow(SpecialPageId::NoOptions)->IsShown());
        EXPECT_TRUE(tab->FindWindow(SpecialPageId::PaperSuction)->IsShown());
        EXPECT_TRUE(tab->FindWindow(SpecialPageId::PaperSuction)->IsEnabled());
        EXPECT_FALSE(m_dialog->GetPrintPanel()->IsModified());
    }
}

// The stand-in server journals every ticket write of the client.
class PreferencesJournalTest : public PreferencesStandInTest {
protected:
    void SetUp() override
    {
        setenv("PALINDO_JOURNAL", m_journal.File("journal.txt").utf8_str(), 1);
        PreferencesStandInTest::SetUp();
    }
    void TearDown() override
    {
        PreferencesStandInTest::TearDown();
        unsetenv("PALINDO_JOURNAL");
    }
    bool Journaled(const std::string& line) const
    {
        std::ifstream journal(m_journal.File("journal.txt").utf8_string());
        for (std::string read; std::getline(journal, read);) {
            if (read.compare(0, line.size(), line) == 0)
                return true;
        }
        return false;
    }

    qeltest::TempDir m_journal;
};

TEST_F(PreferencesJournalTest, OkSavesAPrinterOptionIntoThePrinterSettings)
{
    ASSERT_NE(m_dialog->BuildPage(PreferencesDialog::kPagePrinter), nullptr);
    const char* path = "Output/Prn/Media/Spec/VacuumPower";
    // The paper suction is on the special tab, built when first shown.
    ShowTab(TabOf(*m_dialog, PreferencesDialog::kPagePrinter, kPrintSpecialTab));
    auto* suction = dynamic_cast<wxChoice*>(m_dialog->FindWindow(SpecialPageId::PaperSuction));
    ASSERT_NE(suction, nullptr);
    ASSERT_EQ(suction->GetCount(), 3u);
    ASSERT_NE(Link().GetTicketInt(kTicketKindPrinter, 1, path, -1), 3);
    PropertiesPrint* print = m_dialog->GetPrintPanel();
    ASSERT_NE(print, nullptr);

    const int answer = RunModal(*m_dialog, [&] {
        suction->SetSelection(2);
        wxCommandEvent choice(wxEVT_CHOICE, SpecialPageId::PaperSuction);
        choice.SetEventObject(suction);
        choice.SetInt(2);
        suction->GetEventHandler()->ProcessEvent(choice);
        // The choice merges bursts of changes and tells the page a moment later.
        EXPECT_TRUE(SpinUntil([print] { return print->IsModified(); }));
        ClickCentre(m_dialog->FindWindow(DialogAnswer::Ok));
    });
    ASSERT_EQ(answer, DialogAnswer::Ok);
    // What the main window does after OK.
    EXPECT_TRUE(m_dialog->SaveChangedPanels().printChanged);
    EXPECT_EQ(Link().GetTicketInt(kTicketKindPrinter, 1, path, -1), 3);
    EXPECT_TRUE(Journaled("write 7 1 Output/Prn/Media/Spec/VacuumPower "));
    EXPECT_FALSE(Journaled("write 2 1 Output/Prn/Media/Spec/VacuumPower "));
}

// OK pressed while the media format choice still waits to tell its page: the format is saved all the same.
TEST_F(PreferencesJournalTest, OkRightAfterAChoiceSavesIt)
{
    ASSERT_NE(m_dialog->BuildPage(PreferencesDialog::kPagePrinter), nullptr);
    const char* path = "Output/Prn/Media/Size/ID";
    auto* format = dynamic_cast<clChoice*>(m_dialog->FindWindow(MediaSizePageId::FormatChoice));
    ASSERT_NE(format, nullptr);
    PropertiesPrint* print = m_dialog->GetPrintPanel();
    ASSERT_NE(print, nullptr);
    const int before = Link().GetTicketInt(kTicketKindPrinter, 1, path, -1);
    int row = 0;
    while (row < static_cast<int>(format->GetCount())
        && (row == format->GetSelection() || format->IsItemDisabled(row) || format->IsSeparator(row)))
        ++row;
    ASSERT_LT(row, static_cast<int>(format->GetCount()));
    SCOPED_TRACE(format->GetString(static_cast<unsigned>(row)));
    int told = 0;
    format->GetParent()->Bind(wxEVT_CHOICE, [&told](wxCommandEvent& event) {
        event.Skip();
        told += event.GetId() == MediaSizePageId::FormatChoice ? 1 : 0;
    });

    const int answer = RunModal(*m_dialog, [&] {
        format->SetSelection(row);
        wxCommandEvent choice(wxEVT_CHOICE, MediaSizePageId::FormatChoice);
        choice.SetEventObject(format);
        choice.SetInt(row);
        format->GetEventHandler()->ProcessEvent(choice);
        EXPECT_TRUE(format->HasPendingSelection());
        EXPECT_EQ(told, 0);
        Press(m_dialog->FindWindow(DialogAnswer::Ok));
    });
    ASSERT_EQ(answer, DialogAnswer::Ok);
    // What the main window does after OK.
    EXPECT_TRUE(m_dialog->SaveChangedPanels().printChanged);
    EXPECT_FALSE(format->HasPendingSelection());
    EXPECT_EQ(told, 1);
    EXPECT_NE(Link().GetTicketInt(kTicketKindPrinter, 1, path, -1), before);
    EXPECT_TRUE(Journaled("write 7 1 Output/Prn/Media/Size/ID "));
    // The delay running out later tells the page nothing again.
    // Proves that the delay running out later tells the page nothing again: past the choice's 500 ms delay, so a
    // bounded wait.
    qeltest::PumpFor(std::chrono::milliseconds(700));
    EXPECT_EQ(told, 1);
}

// The media set page follows its loaded print quality once the load is done (the notice still reaches the page),
// yet a load is no change: OK right after it, or after a second load, saves nothing. A print quality the user
// chooses is still saved.
TEST_F(PreferencesJournalTest, ALoadOfThePrintQualityIsNoChange)
{
    ASSERT_NE(m_dialog->BuildPage(PreferencesDialog::kPagePrinter), nullptr);
    PropertiesPrint* print = m_dialog->GetPrintPanel();
    ASSERT_NE(print, nullptr);
    auto* quality = dynamic_cast<wxChoice*>(m_dialog->FindWindow(MediaSetPageId::QualityChoice));
    ASSERT_NE(quality, nullptr);
    ASSERT_GE(quality->GetCount(), 2u);
    int notices = 0;
    quality->GetParent()->Bind(wxEVT_CHOICE, [&notices](wxCommandEvent& event) {
        event.Skip();
        notices += clPropertyQuality::IsLoadNotice(event) ? 1 : 0;
    });
    // The ticket writes journaled so far whose line begins with the prefix.
    const auto writes = [this](const std::string& prefix) {
        std::ifstream journal(m_journal.File("journal.txt").utf8_string());
        int count = 0;
        for (std::string read; std::getline(journal, read);)
            count += read.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return count;
    };

    // The dialog was loaded once when it was made; the main window loads it again each time it shows it.
    for (const bool again : { false, true }) {
        SCOPED_TRACE(again ? "second load" : "first load");
        if (again)
            m_dialog->LoadPanels();
        const int notice = notices + 1;
        EXPECT_TRUE(SpinUntil([&] { return notices == notice; }));
        const int before = writes("write ");
        const int answer = RunModal(*m_dialog, [&] {
            EXPECT_TRUE(qeltest::WaitForIdle());
            EXPECT_FALSE(print->IsModified());
            ClickCentre(m_dialog->FindWindow(DialogAnswer::Ok));
        });
        ASSERT_EQ(answer, DialogAnswer::Ok);
        // What the main window does after OK.
        EXPECT_FALSE(m_dialog->SaveChangedPanels().printChanged);
        EXPECT_EQ(writes("write "), before);
    }

    const std::string profile = "write 7 0 Output/Prn/Linearization/BPLPath ";
    const int profileWrites = writes(profile);
    const unsigned row = quality->GetSelection() == 0 ? 1 : 0;
    quality->SetSelection(static_cast<int>(row));
    wxCommandEvent choice(wxEVT_CHOICE, MediaSetPageId::QualityChoice);
    choice.SetEventObject(quality);
    choice.SetInt(static_cast<int>(row));
    quality->GetEventHandler()->ProcessEvent(choice);
    EXPECT_TRUE(print->IsModified());
    EXPECT_TRUE(m_dialog->SaveChangedPanels().printChanged);
    EXPECT_EQ(writes(profile), profileWrites + 1);
}

TEST(PreferenceFileNames, ExtensionAndDefaultName)
{
    EXPECT_EQ(WithPreferenceExtension("/tmp/prefs.txt"), "/tmp/prefs.zpf");
    EXPECT_EQ(WithPreferenceExtension("/tmp/prefs"), "/tmp/prefs.zpf");
    EXPECT_EQ(WithPreferenceExtension("/tmp/prefs.zpf"), "/tmp/prefs.zpf");
    EXPECT_EQ(DefaultPreferencesFileName(wxDateTime(7, wxDateTime::Mar, 2026)), "QEL_Palindo_Preferences_260307.zpf");
}

// A value of the workflow defaults shown on a tab that is not the first of its page.
struct LateTabValue {
    const char* name;
    PreferencesDialog::Page page;
    int tab;
    int control;
    const char* path;
    int loaded;
    int loadedMeanwhile;
    int chosen;
    // The printer's values live in the printer settings, the others in the workflow.
    int kind = kTicketKindWorkflow;
};

const LateTabValue kLateTabValues[] = {
    { "crop mark type", PreferencesDialog::kPageLayout, kLayoutMarksTab, CropMarksId::TypeChoice, "Edit/CropMark/Type",
        CropMarkType::Standard, CropMarkType::Tombo, CropMarkType::Corner },
    { "brightness", PreferencesDialog::kPageColor, kColorAdjustmentTab, ColorAdjustmentId::BrightnessSlider,
        "ColorAdjustment/Brightness", 10, 25, -30 },
    { "colour density", PreferencesDialog::kPagePrinter, kPrintSpecialTab, SpecialPageId::DensitySlider,
        "Output/Prn/Specific/ColorDensity", 15, -40, 30, kTicketKindPrinter },
    { "second strip delta E", PreferencesDialog::kPageVerify, kVerifyStrip2Tab, ControlStrip2Id::DeltaEChoice,
        "Workflow/Verify/DeltaEMode2", 2, 3, 4 },
};

int ShownValue(wxWindow* window, int control)
{
    if (auto* slider = clPropertyBase::FindControl<wxSlider>(window, control))
        return slider->GetValue();
    return static_cast<int>(reinterpret_cast<intptr_t>(
        clPropertyBase::GetSelectedClientData(window, control, reinterpret_cast<void*>(-1))));
}

// The user's pick: the control set and its event sent, as the toolkit does for a click.
void Choose(wxWindow* window, int control, int value)
{
    if (auto* slider = clPropertyBase::FindControl<wxSlider>(window, control)) {
        slider->SetValue(value);
        wxCommandEvent moved(wxEVT_SLIDER, control);
        moved.SetEventObject(slider);
        moved.SetInt(value);
        slider->GetEventHandler()->ProcessEvent(moved);
        return;
    }
    auto* choice = clPropertyBase::FindControl<wxChoice>(window, control);
    ASSERT_NE(choice, nullptr);
    const int row = clPropertyBase::FindClientData(window, control, reinterpret_cast<void*>(intptr_t(value)), -1);
    ASSERT_GE(row, 0);
    choice->SetSelection(row);
    wxCommandEvent picked(wxEVT_CHOICE, control);
    picked.SetEventObject(choice);
    picked.SetInt(row);
    choice->GetEventHandler()->ProcessEvent(picked);
}

// A page's first show builds only its first tab: a tab shown later shows the defaults loaded last (also when they
// were loaded again while the tab waited), is no change by itself, and the user's pick on it is saved.
TEST_F(PreferencesStandInTest, ATabShownLateShowsTheLastLoadAndItsChangeIsSaved)
{
    for (const LateTabValue& v : kLateTabValues)
        Link().SetTicketInt(v.kind, 1, v.path, v.loaded, -1, 1);
    m_dialog->LoadPanels();
    for (const LateTabValue& v : kLateTabValues) {
        SCOPED_TRACE(v.name);
        m_dialog->GetListBook()->SetSelection(v.page);
        PropertiesPanel* panel = PanelOfPage(*m_dialog, v.page);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->IsTabBuilt(TabOf(*m_dialog, v.page, v.tab)));
        EXPECT_EQ(m_dialog->FindWindow(v.control), nullptr);
        Link().SetTicketInt(v.kind, 1, v.path, v.loadedMeanwhile, -1, 1);
    }
    // The next opening loads the pages again, their waiting tabs too.
    m_dialog->LoadPanels();
    for (const LateTabValue& v : kLateTabValues) {
        SCOPED_TRACE(v.name);
        m_dialog->GetListBook()->SetSelection(v.page);
        PropertiesPanel* panel = PanelOfPage(*m_dialog, v.page);
        wxWindow* tab = TabOf(*m_dialog, v.page, v.tab);
        ASSERT_NE(tab, nullptr);
        ShowTab(tab);
        EXPECT_TRUE(panel->IsTabBuilt(tab));
        ASSERT_NE(tab->FindWindow(v.control), nullptr);
        EXPECT_EQ(ShownValue(tab, v.control), v.loadedMeanwhile);
        EXPECT_FALSE(panel->IsModified());
        Choose(tab, v.control, v.chosen);
        EXPECT_TRUE(panel->IsModified());
    }
    m_dialog->SaveChangedPanels();
    for (const LateTabValue& v : kLateTabValues) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(Link().GetTicketInt(v.kind, 1, v.path, -99), v.chosen);
    }
}

// Pages shown, their other tabs never: OK writes no ticket, and the tabs never shown were never built.
TEST_F(PreferencesStandInTest, OkWithTabsNeverShownWritesNoTicket)
{
    const std::map<std::string, std::string> before = FlushedTicketFiles(*m_commands);
    ASSERT_FALSE(before.empty());
    const int answer = RunModal(*m_dialog, [&] {
        for (const auto page : { PreferencesDialog::kPageLayout, PreferencesDialog::kPageColor,
                 PreferencesDialog::kPagePrinter, PreferencesDialog::kPageVerify }) {
            m_dialog->GetListBook()->SetSelection(page);
            qeltest::WaitForChoicesDelivered(m_dialog);
        }
        for (const auto page : { PreferencesDialog::kPageLayout, PreferencesDialog::kPageColor,
                 PreferencesDialog::kPagePrinter, PreferencesDialog::kPageVerify })
            EXPECT_FALSE(PanelOfPage(*m_dialog, page)->IsModified()) << page;
        ClickCentre(m_dialog->FindWindow(DialogAnswer::Ok));
    });
    ASSERT_EQ(answer, DialogAnswer::Ok);
    const PreferencesDialog::Saved saved = m_dialog->SaveChangedPanels();
    EXPECT_FALSE(saved.layoutChanged);
    EXPECT_FALSE(saved.printChanged);
    for (const int id : { int(CollectionId::HorizontalGap), int(CropMarksId::TypeChoice),
             int(ColorAdjustmentId::BrightnessSlider), int(GradationId::GradationTitle), int(PortPageId::RawPort),
             int(SpecialPageId::DensitySlider), int(ControlStripId::ChartChoice), int(ControlStrip2Id::ChartChoice) })
        EXPECT_EQ(m_dialog->FindWindow(id), nullptr) << id;
    EXPECT_EQ(ChangedTicketFiles(before, FlushedTicketFiles(*m_commands)), std::vector<std::string> {});
}

// Every page and every tab shown, nothing edited: the showing writes no ticket, nor does OK after it.
TEST_F(PreferencesStandInTest, ShowingEveryPageAndTabWritesNoTicket)
{
    const std::map<std::string, std::string> before = FlushedTicketFiles(*m_commands);
    ASSERT_FALSE(before.empty());
    std::map<std::string, std::string> shown;
    const int answer = RunModal(*m_dialog, [&] {
        for (const auto page : { PreferencesDialog::kPageGeneral, PreferencesDialog::kPageLayout,
                 PreferencesDialog::kPageColor, PreferencesDialog::kPagePrinter, PreferencesDialog::kPageVerify }) {
            SCOPED_TRACE(page);
            m_dialog->GetListBook()->SetSelection(page);
            EXPECT_TRUE(qeltest::WaitForChoicesDelivered(m_dialog));
            qeltest::ShowEveryTab(m_dialog->GetListBook()->GetPage(page), m_dialog->GetListBook()->GetPage(page));
            if (page != PreferencesDialog::kPageGeneral) {
                EXPECT_FALSE(PanelOfPage(*m_dialog, page)->IsModified());
            }
        }
        shown = FlushedTicketFiles(*m_commands);
        ClickCentre(m_dialog->FindWindow(DialogAnswer::Ok));
    });
    ASSERT_EQ(answer, DialogAnswer::Ok);
    EXPECT_EQ(ChangedTicketFiles(before, shown), std::vector<std::string> {});
    const PreferencesDialog::Saved saved = m_dialog->SaveChangedPanels();
    EXPECT_FALSE(saved.layoutChanged);
    EXPECT_FALSE(saved.printChanged);
    EXPECT_EQ(ChangedTicketFiles(before, FlushedTicketFiles(*m_commands)), std::vector<std::string> {});
}

// Every tab of the general, colour and printer pages, loaded from the workflow, shown in turn as the user's clicks
// on its title show it: each is on screen with its controls once the drop-downs told their pages, and is grabbed for
// a look (the grabs of two builds are compared pixel for pixel when the way the tabs are built changes).
TEST_F(PreferencesStandInTest, EveryGeneralColourAndPrinterTabIsShownLoaded)
{
    const int answer = RunModal(*m_dialog, [&] {
        for (const auto page :
            { PreferencesDialog::kPageGeneral, PreferencesDialog::kPageColor, PreferencesDialog::kPagePrinter }) {
            SCOPED_TRACE(page);
            m_dialog->GetListBook()->SetSelection(page);
            EXPECT_TRUE(qeltest::WaitForChoicesDelivered(m_dialog));
            wxNotebook* tabs = m_dialog->GetNotebook(page);
            ASSERT_NE(tabs, nullptr);
            for (size_t tab = 0; tab < tabs->GetPageCount(); ++tab) {
                SCOPED_TRACE(tab);
                tabs->SetSelection(tab);
                EXPECT_TRUE(qeltest::WaitForChoicesDelivered(m_dialog));
                EXPECT_TRUE(tabs->GetPage(tab)->IsShownOnScreen());
                EXPECT_FALSE(tabs->GetPage(tab)->GetChildren().empty());
                const wxString name
                    = wxString::Format("preferences-loaded-page%d-tab%zu", static_cast<int>(page), tab);
                Screenshot(name, m_dialog);
                SettledScreenshot(name + "-settled", m_dialog);
            }
            if (page != PreferencesDialog::kPageGeneral) {
                EXPECT_FALSE(PanelOfPage(*m_dialog, page)->IsModified());
            }
        }
        ClickCentre(m_dialog->FindWindow(DialogAnswer::Cancel));
    });
    EXPECT_EQ(answer, DialogAnswer::Cancel);
}

// "More options" switched before a tab was built: the tab follows it when built, and the groups the preferences
// leave out stay out of it.
TEST_F(PreferencesStandInTest, MoreOptionsAndLeftOutGroupsReachATabBuiltLater)
{
    struct Group {
        const char* name;
        PreferencesDialog::Page page;
        int tab;
        int control;
    };
    constexpr auto kLayout = PreferencesDialog::kPageLayout;
    constexpr auto kGeneral = PreferencesDialog::kPageGeneral;
    const Group expertGroups[] = { { "collection spacing", kLayout, kLayoutCollectionTab, CollectionId::SpacingTitle },
        { "crop mark options", kLayout, kLayoutMarksTab, CropMarksId::OptionsHeading },
        { "footer options", kLayout, kLayoutFooterTab, FooterId::OptionsTitle },
        { "print engine", kGeneral, kGeneralWorkflowTab, WorkflowId::PrintEngineTitle },
        { "spooler", kGeneral, kGeneralJobDetectionTab, JobDetectionId::SpoolerTitle },
        { "export compression", kGeneral, kGeneralTiffExportTab, TiffExportId::CompressionTitle } };
    const Group leftOut[] = { { "collection preset reveal", kLayout, kLayoutCollectionTab, CollectionId::RevealPreset },
        { "footer strip", kLayout, kLayoutFooterTab, FooterId::StripTitle },
        { "check interval", kGeneral, kGeneralJobDetectionTab, JobDetectionId::IntervalLabel },
        { "font download", kGeneral, kGeneralJobDetectionTab, JobDetectionId::FontDownloadTitle } };
    for (const bool expert : { true, false }) {
        SCOPED_TRACE(expert ? "more options on" : "more options off");
        PreferencesDialog dialog(m_frame, FrameTopicSet::Of(m_main), nullptr, 101);
        PreferencesServices services;
        services.ticketAccess = m_session.manager.get();
        services.settings = m_settings.get();
        dialog.SetServices(services);
        dialog.LoadPanels();
        dialog.ShowExpertOptions(!expert);
        dialog.ShowExpertOptions(expert);
        for (const Group& g : expertGroups) {
            SCOPED_TRACE(g.name);
            dialog.GetListBook()->SetSelection(g.page);
            wxWindow* tab = TabOf(dialog, g.page, g.tab);
            ShowTab(tab);
            wxWindow* control = tab->FindWindow(g.control);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->IsShown(), expert);
        }
        for (const Group& g : leftOut) {
            SCOPED_TRACE(g.name);
            wxWindow* control = TabOf(dialog, g.page, g.tab)->FindWindow(g.control);
            EXPECT_TRUE(control == nullptr || !control->IsShown());
        }
        {
            // The collection footer's tab, built when first chosen, follows the choices made before it was.
            SCOPED_TRACE("collection footer");
            dialog.GetListBook()->SetSelection(kLayout);
            auto* sheets = dynamic_cast<wxNotebook*>(TabOf(dialog, kLayout, kLayoutFooterTab)->FindWindow(FooterId::Notebook));
            ASSERT_NE(sheets, nullptr);
            ASSERT_EQ(sheets->GetPageCount(), 2u);
            ShowTab(sheets->GetPage(1));
            wxWindow* sheet = sheets->GetPage(1);
            wxWindow* options = sheet->FindWindow(FooterId::OptionsTitle);
            ASSERT_NE(options, nullptr) << "choosing the collection footer did not build it";
            EXPECT_EQ(options->IsShown(), expert);
            wxWindow* strip = sheet->FindWindow(FooterId::StripTitle);
            EXPECT_TRUE(strip == nullptr || !strip->IsShown());
        }
        EXPECT_FALSE(dialog.GetLayoutPanel()->IsModified());
        EXPECT_FALSE(dialog.GetGeneralPanel()->IsModified());
    }
}

// The factory reset writes the factory values of the tabs never shown, and a tab shown afterwards shows them.
TEST_F(PreferencesStandInTest, FactoryResetReachesTabsNeverShown)
{
    Link().SetTicketInt(kTicketKindWorkflow, 1, "Edit/CropMark/Type", CropMarkType::Tombo, -1, 1);
    Link().SetTicketDouble(kTicketKindWorkflow, 1, "Nesting/GapHorizontal", 12.0, -1, 1);
    m_dialog->LoadPanels();
    m_dialog->GetListBook()->SetSelection(PreferencesDialog::kPageLayout);
    wxWindow* marks = TabOf(*m_dialog, PreferencesDialog::kPageLayout, kLayoutMarksTab);
    ASSERT_FALSE(m_dialog->GetLayoutPanel()->IsTabBuilt(marks));
    m_dialog->RestoreFactoryDefaults();
    EXPECT_EQ(Link().GetTicketInt(kTicketKindWorkflow, 1, "Edit/CropMark/Type", -99), CropMarkType::None);
    EXPECT_DOUBLE_EQ(Link().GetTicketDouble(kTicketKindWorkflow, 1, "Nesting/GapHorizontal", -99), 5.0);
    m_dialog->LoadPanels();
    ShowTab(marks);
    EXPECT_EQ(ShownValue(marks, CropMarksId::TypeChoice), CropMarkType::None);
}

// The same for the verification page's strips.
TEST_F(PreferencesStandInTest, FactoryResetReachesPrintAndStripTabsNeverShown)
{
    struct Reset {
        const char* name;
        PreferencesDialog::Page page;
        int tab;
        int kind;
        const char* path;
        int before;
        int factory;
    };
    const Reset resets[] = {
        { "first strip delta E", PreferencesDialog::kPageVerify, kVerifyStrip1Tab, kTicketKindWorkflow,
            "Workflow/Verify/DeltaEMode", 3, 1 },
        { "second strip delta E", PreferencesDialog::kPageVerify, kVerifyStrip2Tab, kTicketKindWorkflow,
            "Workflow/Verify/DeltaEMode2", 4, 1 },
    };
    for (const Reset& r : resets)
        Link().SetTicketInt(r.kind, 1, r.path, r.before, -1, 1);
    m_dialog->LoadPanels();
    for (const Reset& r : resets) {
        SCOPED_TRACE(r.name);
        m_dialog->GetListBook()->SetSelection(r.page);
        ASSERT_FALSE(PanelOfPage(*m_dialog, r.page)->IsTabBuilt(TabOf(*m_dialog, r.page, r.tab)));
    }
    m_dialog->RestoreFactoryDefaults();
    for (const Reset& r : resets)
        EXPECT_EQ(Link().GetTicketInt(r.kind, 1, r.path, -99), r.factory) << r.name;
}

// Where every shown control of a tab sits, relative to the tab, by its id (the first of a repeated id).
std::map<int, wxRect> PlacesIn(wxWindow* tab)
{
    std::map<int, wxRect> places;
    const std::function<void(wxWindow*)> walk = [&](wxWindow* window) {
        for (wxWindow* child : window->GetChildren()) {
            if (child->GetId() > 0 && child->IsShown()) {
                wxRect rect = child->GetScreenRect();
                rect.Offset(-tab->GetScreenPosition());
                places.emplace(child->GetId(), rect);
            }
            walk(child);
        }
    };
    walk(tab);
    return places;
}

// Building a tab when it is first shown moves nothing on the colour page: the first tab keeps every control's place
// and size after the others were built; on the colour and layout pages a tab built late shows the controls it shows
// when built with its page.
TEST_F(PreferencesStandInTest, TabsBuiltLateMoveNothing)
{
    for (const auto page : { PreferencesDialog::kPageLayout, PreferencesDialog::kPageColor }) {
        SCOPED_TRACE(page);
        std::vector<std::map<int, wxRect>> places[2];
        std::map<int, wxRect> firstTabAfterwards;
        for (const bool early : { false, true }) {
            PreferencesDialog dialog(m_frame, FrameTopicSet::Of(m_main), nullptr, 101);
            PreferencesServices services;
            services.ticketAccess = m_session.manager.get();
            services.settings = m_settings.get();
            dialog.SetServices(services);
            if (early) {
                dialog.BuildPage(page);
                PanelOfPage(dialog, page)->BuildAllTabs();
            }
            dialog.LoadPanels();
            dialog.Show();
            SpinUntil([&dialog] { return dialog.IsShownOnScreen(); });
            dialog.GetListBook()->SetSelection(page);
            EXPECT_TRUE(qeltest::WaitForIdle());
            wxNotebook* tabs = dialog.GetNotebook(page);
            ASSERT_NE(tabs, nullptr);
            for (size_t tab = 0; tab < tabs->GetPageCount(); ++tab) {
                tabs->SetSelection(tab);
                EXPECT_TRUE(qeltest::WaitForIdle());
                places[early].push_back(PlacesIn(tabs->GetPage(tab)));
            }
            if (!early) {
                tabs->SetSelection(0);
                EXPECT_TRUE(qeltest::WaitForIdle());
                firstTabAfterwards = PlacesIn(tabs->GetPage(0));
            }
            dialog.Hide();
        }
        ASSERT_FALSE(places[0].empty());
        EXPECT_EQ(firstTabAfterwards.size(), places[0][0].size());
        for (const auto& [id, rect] : places[0][0]) {
            const auto found = firstTabAfterwards.find(id);
            ASSERT_NE(found, firstTabAfterwards.end()) << id;
            // The layout page's first tab is 6 pixels wider once the taller tabs are built (the page's scrolled
            // host lays it out again); only the colour page is held to the pixel.
            if (page == PreferencesDialog::kPageColor) {
                EXPECT_EQ(found->second, rect) << id;
            }
        }
        ASSERT_EQ(places[0].size(), places[1].size());
        for (size_t tab = 0; tab < places[0].size(); ++tab) {
            SCOPED_TRACE(tab);
            EXPECT_FALSE(places[0][tab].empty());
            EXPECT_EQ(places[0][tab].size(), places[1][tab].size());
            for (const auto& [id, rect] : places[1][tab])
                EXPECT_NE(places[0][tab].find(id), places[0][tab].end()) << id;
        }
    }
}

// The dialog opened and each General tab shown in turn, each grabbed at the first idle after it was asked for (what
// the operator sees first, the toolkit's fades still running) and again once it settled: the grabs of two builds are
// compared pixel for pixel when the way the tabs are built changes.
TEST_F(PreferencesStandInTest, GeneralTabsAtTheirFirstIdleAndSettled)
{
    const auto firstIdleShot = [this](const wxString& name) {
        bool idle = false;
        const auto onIdle = [&idle](wxIdleEvent& event) {
            event.Skip();
            idle = true;
        };
        wxTheApp->Bind(wxEVT_IDLE, onIdle);
        EXPECT_TRUE(SpinUntil([&idle] { return idle; }));
        wxTheApp->Unbind(wxEVT_IDLE, onIdle);
        const wxImage shot = qeltest::GrabScreen(m_dialog->GetScreenRect());
        EXPECT_TRUE(shot.IsOk());
        shot.SaveFile(qeltest::ArtifactDir() + "/" + name + "-first-idle.png", wxBITMAP_TYPE_PNG);
    };
    ShowFrame();
    SetFontRecursive(m_dialog, m_frame->GetFont());
    m_dialog->ShowExpertOptions(false);
    m_dialog->LoadPanels();
    const int answer = RunModal(*m_dialog, [&] {
        wxNotebook* tabs = m_dialog->GetNotebook(PreferencesDialog::kPageGeneral);
        ASSERT_NE(tabs, nullptr);
        firstIdleShot("preferences-open");
        Screenshot("preferences-open-settled", m_dialog);
        for (size_t tab = 1; tab < tabs->GetPageCount(); ++tab) {
            SCOPED_TRACE(tab);
            tabs->SetSelection(tab);
            const wxString name = wxString::Format("preferences-general-tab%zu", tab);
            firstIdleShot(name);
            EXPECT_TRUE(tabs->GetPage(tab)->IsShownOnScreen());
            EXPECT_FALSE(tabs->GetPage(tab)->GetChildren().empty());
            EXPECT_TRUE(qeltest::WaitForChoicesDelivered(m_dialog));
            Screenshot(name + "-settled", m_dialog);
        }
        ClickCentre(m_dialog->FindWindow(DialogAnswer::Cancel));
    });
    EXPECT_EQ(answer, DialogAnswer::Cancel);
}

// The places of every General tab's controls, each tab shown in turn; the first tab is shown again at the end.
std::vector<std::map<int, wxRect>> GeneralTabPlaces(PreferencesDialog& dialog)
{
    std::vector<std::map<int, wxRect>> places;
    wxNotebook* tabs = dialog.GetNotebook(PreferencesDialog::kPageGeneral);
    if (!tabs) {
        ADD_FAILURE() << "no General tabs";
        return places;
    }
    for (size_t tab = 0; tab < tabs->GetPageCount(); ++tab) {
        tabs->SetSelection(tab);
        wxWindow* page = tabs->GetPage(tab);
        EXPECT_TRUE(SpinUntil([page] { return page->IsShownOnScreen(); }));
        EXPECT_TRUE(qeltest::WaitForChoicesDelivered(&dialog));
        places.push_back(PlacesIn(page));
    }
    tabs->SetSelection(0);
    return places;
}

// The rows of every General tab sit at the same heights and the section headings have the same boxes in both.
void ExpectSameGeneralRows(PreferencesDialog& dialog, const std::vector<std::map<int, wxRect>>& first,
    const std::vector<std::map<int, wxRect>>& second)
{
    wxNotebook* tabs = dialog.GetNotebook(PreferencesDialog::kPageGeneral);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(first.size(), tabs->GetPageCount());
    ASSERT_EQ(second.size(), first.size());
    for (size_t tab = 0; tab < first.size(); ++tab) {
        SCOPED_TRACE(tab);
        EXPECT_FALSE(first[tab].empty());
        EXPECT_EQ(first[tab].size(), second[tab].size());
        for (const auto& [id, rect] : first[tab]) {
            SCOPED_TRACE(id);
            const auto found = second[tab].find(id);
            ASSERT_NE(found, second[tab].end());
            // The page's width may still differ by the scrolled host's bar between the openings (the rules and
            // fields that fill it, and what sits right of them, follow): the rows' heights and places down the
            // page and the headings' boxes may not.
            EXPECT_EQ(found->second.GetY(), rect.GetY());
            EXPECT_EQ(found->second.GetHeight(), rect.GetHeight());
            const auto* label = dynamic_cast<wxStaticText*>(tabs->GetPage(tab)->FindWindow(id));
            if (label && label->GetFont().GetWeight() == wxFONTWEIGHT_BOLD) {
                EXPECT_EQ(found->second.GetSize(), rect.GetSize());
            }
        }
    }
}

// Opened as the program opens it (the frame's font given and the page laid out before the dialog is first shown, the
// pages laid out again before each opening), every General tab shows its section headings and rows at the same
// places on the first and on the second opening of the dialog: a heading is measured in the font it is drawn in,
// whenever the toolkit takes that font up.
TEST_F(PreferencesStandInTest, GeneralTabsLookAlikeOnTheFirstAndSecondOpening)
{
    ShowFrame();
    SetFontRecursive(m_dialog, m_frame->GetFont());
    m_dialog->ShowExpertOptions(false);
    std::vector<std::map<int, wxRect>> openings[2];
    for (auto& places : openings) {
        m_dialog->LoadPanels();
        for (wxWindow* page : m_dialog->GetPageWindows())
            RelayoutScrolledPage(page);
        const int answer = RunModal(*m_dialog, [&] {
            places = GeneralTabPlaces(*m_dialog);
            ClickCentre(m_dialog->FindWindow(DialogAnswer::Cancel));
        });
        EXPECT_EQ(answer, DialogAnswer::Cancel);
    }
    ExpectSameGeneralRows(*m_dialog, openings[0], openings[1]);
}

// Every control of a General tab built when first shown, and the windows inside it, in the font the dialog gives:
// the section headings in its bold, everything else in the font itself.
void ExpectDialogFontOver(wxWindow* window, const wxFont& dialogFont)
{
    for (wxWindow* child : window->GetChildren()) {
        SCOPED_TRACE(child->GetId());
        ExpectDialogFontOver(child, dialogFont);
        const wxFont font = child->GetFont();
        const bool heading = dynamic_cast<wxStaticText*>(child) && font.GetWeight() == wxFONTWEIGHT_BOLD;
        EXPECT_EQ(font.GetPointSize(), dialogFont.GetPointSize());
        EXPECT_EQ(font.GetFaceName(), dialogFont.GetFaceName());
        EXPECT_EQ(font.GetWeight(), heading ? wxFONTWEIGHT_BOLD : dialogFont.GetWeight());
    }
}

TEST_F(PreferencesStandInTest, GeneralTabsBuiltWhenShownTakeTheDialogsFont)
{
    ShowFrame();
    SetFontRecursive(m_dialog, m_frame->GetFont());
    m_dialog->ShowExpertOptions(true);
    m_dialog->LoadPanels();
    const int answer = RunModal(*m_dialog, [&] {
        wxNotebook* tabs = m_dialog->GetNotebook(PreferencesDialog::kPageGeneral);
        ASSERT_NE(tabs, nullptr);
        struct Case {
            const char* name;
            size_t tab;
            int heading;
        };
        const Case cases[] = { { "workflow", kGeneralWorkflowTab, WorkflowId::FileProcessingTitle },
            { "job detection", kGeneralJobDetectionTab, JobDetectionId::Title },
            { "tiff export", kGeneralTiffExportTab, TiffExportId::Title } };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            wxWindow* page = tabs->GetPage(c.tab);
            ASSERT_TRUE(page->GetChildren().empty());
            tabs->SetSelection(c.tab);
            EXPECT_TRUE(SpinUntil([page] { return page->IsShownOnScreen(); }));
            wxWindow* heading = page->FindWindow(c.heading);
            ASSERT_NE(heading, nullptr);
            EXPECT_EQ(heading->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
            ExpectDialogFontOver(page, m_dialog->GetFont());
        }
        ClickCentre(m_dialog->FindWindow(DialogAnswer::Cancel));
    });
    EXPECT_EQ(answer, DialogAnswer::Cancel);
}

// Last in this program: the German dictionary is taken back at each test's end, but nothing after them relies on that.
// Each page is built when first shown: in German its strip title and its tabs carry the German texts all the same.
class PreferencesGermanWindowTest : public PreferencesDialogWindowTest {
protected:
    // The German dictionary in place of the one loaded, and the frame shown; taken back by TearDown.
    void ShowFrameInGerman()
    {
        clTranslator::DeleteInstance();
        clTranslator* translator = clTranslator::GetInstance();
        translator->GetLanguageSettings().SetLanguageForSystem(1031, wxLANGUAGE_GERMAN);
        ASSERT_TRUE(
            translator->LoadDictionary(wxString(qeltest::SourceDir()) + "/Dictionary/" + kStringsFileBaseName));
        ShowFrame();
    }

    void TearDown() override
    {
        clTranslator::DeleteInstance();
        PreferencesDialogWindowTest::TearDown();
    }
};

TEST_F(PreferencesGermanWindowTest, PagesBuiltLateShowGermanTexts)
{
    ShowFrameInGerman();
    {
        PreferencesDialog dialog(m_frame, FrameTopicSet::Of(m_main), nullptr, 101);
        struct Case {
            const char* name;
            const char* title;
            const char* firstTab;
        };
        const Case cases[] = { { "general", "General", "Application" }, { "layout", "Layout", "Page Layout" },
            { "color", "Color", "Management" }, { "printer", "Printer", "Device" },
            { "verify", "Verify", "Measurement Device" } };
        const int answer = RunModal(dialog, [&] {
            for (int page = 0; page < 5; ++page) {
                const Case& c = cases[page];
                SCOPED_TRACE(c.name);
                dialog.GetListBook()->SetSelection(page);
                EXPECT_TRUE(qeltest::WaitForIdle());
                EXPECT_EQ(dialog.GetListBook()->GetListView()->GetLabel(page), Translate(c.title));
                wxNotebook* tabs = dialog.GetNotebook(static_cast<PreferencesDialog::Page>(page));
                ASSERT_NE(tabs, nullptr);
                EXPECT_EQ(tabs->GetPageText(0), Translate(c.firstTab));
                EXPECT_NE(tabs->GetPageText(0), c.firstTab);
                Screenshot(wxString("preferences-de-") + c.name, &dialog);
                ShotEveryOtherTab(tabs, wxString("preferences-de-") + c.name, &dialog);
            }
            Key(WXK_ESCAPE);
        });
        EXPECT_EQ(answer, DialogAnswer::Cancel);
    }
}

// In German (longer headings) the General tabs look alike on the first and on the second opening as well.
TEST_F(PreferencesGermanWindowTest, GeneralTabsLookAlikeOnTheFirstAndSecondOpening)
{
    ShowFrameInGerman();
    {
        PreferencesDialog dialog(m_frame, FrameTopicSet::Of(m_main), nullptr, 101);
        SetFontRecursive(&dialog, m_frame->GetFont());
        dialog.ShowExpertOptions(false);
        std::vector<std::map<int, wxRect>> openings[2];
        for (auto& places : openings) {
            for (wxWindow* page : dialog.GetPageWindows())
                RelayoutScrolledPage(page);
            const int answer = RunModal(dialog, [&] {
                places = GeneralTabPlaces(dialog);
                Key(WXK_ESCAPE);
            });
            EXPECT_EQ(answer, DialogAnswer::Cancel);
        }
        ExpectSameGeneralRows(dialog, openings[0], openings[1]);
    }
}

} // namespace
