// The Colour tab of the job view: the option groups it leaves out, the groups that "More options" switches, the
// pages closing up around both, and the preferences' copy of the pages keeping its own groups.
#include "MainFrameFixture.h"
#include "ScreenGrab.h"
#include "controls/clListBook.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/PreferencesDialog.h"
#include "properties/PropertiesColor.h"
#include "properties/PropertyNotebooks.h"
#include "properties/color/clPropertyColorAdjustment.h"
#include "properties/color/clPropertyColorGradation.h"
#include "properties/color/clPropertyColorManagement.h"
#include "properties/color/clPropertyColorSpotColors.h"
#include "shell/MainFrame.h"

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/scrolwin.h>
#include <wx/uiaction.h>

#include "TestSupport.h"
#include <string>
#include <utility>
#include <vector>

namespace {

using qeltest::MainFrameTest;
using Ids = std::vector<int>;

Ids Range(int first, int last)
{
    Ids ids;
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
    return ids;
}

Ids Join(std::initializer_list<Ids> parts)
{
    Ids ids;
    for (const Ids& part : parts)
        ids.insert(ids.end(), part.begin(), part.end());
    return ids;
}

// Reveal buttons, changed-preset warnings, "Dynamic rendering intent", "Black point compensation", "Convert to
// grayscale" with its tint slider and the description: the job view does not offer them.
const Ids kLeftOut = Join({ { ColorManagementId::RevealPresetButton, ColorManagementId::DynamicIntentCheck,
                                ColorManagementId::WarningIcon, ColorManagementId::BlackPointCheck },
    Range(ColorManagementId::RevealLabButton, ColorManagementId::GrayscaleValue),
    { SpotColorsId::RevealPresetButton, ColorAdjustmentId::RevealPresetButton, ColorAdjustmentId::WarningIcon,
        GradationId::RevealPresetButton } });

// The groups shown only with "More options": colour correction, simulation profile, media input and output
// options, unknown spot colours, spot colour definitions, gradation curves and global changes.
const Ids kExpertOnly = Join({ Range(ColorAdjustmentId::CorrectionTitle, ColorAdjustmentId::BluePercent),
    Range(ColorManagementId::SimulationTitle, ColorManagementId::EmbeddedDestinationCheck),
    Range(ColorManagementId::InputTitle, ColorManagementId::WorkingSpaceChoice),
    Range(ColorManagementId::OutputTitle, ColorManagementId::LabChoice),
    Range(SpotColorsId::UnknownTitle, SpotColorsId::BlackCaption),
    Range(SpotColorsId::CyanField, SpotColorsId::DefaultButton),
    Range(SpotColorsId::DefinitionsTitle, SpotColorsId::Grid),
    Range(GradationId::GradationTitle, GradationId::CurveResetButton),
    Range(GradationId::ChangeTitle, GradationId::ChangeNote) });

// Always there: the presets with add and remove, the adjustment sliders and their reset, the source profiles and the
// colour separation.
const Ids kAlwaysShown = Join({ Range(ColorManagementId::PresetTitle, ColorManagementId::RemovePresetButton),
    Range(ColorManagementId::SourceTitle, ColorManagementId::EmbeddedSourceCheck),
    Range(SpotColorsId::SeparationTitle, SpotColorsId::OverprintCheck),
    Range(SpotColorsId::PresetTitle, SpotColorsId::RemovePresetButton),
    Range(ColorAdjustmentId::PresetTitle, ColorAdjustmentId::RemovePresetButton),
    Range(ColorAdjustmentId::BlurTitle, ColorAdjustmentId::SaturationPercent), { ColorAdjustmentId::ResetButton },
    Range(GradationId::PresetTitle, GradationId::RemovePresetButton) });

// The colour notebook of the job view, found through a control of its adjustment page.
wxNotebook* ColorNotebook(wxWindow* frame)
{
    wxWindow* slider = frame->FindWindow(ColorAdjustmentId::BrightnessSlider);
    return slider && slider->GetParent() ? dynamic_cast<wxNotebook*>(slider->GetParent()->GetParent()) : nullptr;
}

// The colour page's tabs are built when first shown: each is shown in turn, as the user clicks their titles, ending
// on the first.
void ShowEveryColorTab(PropertiesColor* panel)
{
    auto* tabs = panel ? dynamic_cast<wxNotebook*>(panel->FindWindow(kPropertyNotebookId)) : nullptr;
    if (!tabs)
        return;
    for (size_t tab = tabs->GetPageCount(); tab-- > 0;) {
        tabs->SetSelection(tab);
        qeltest::WaitForIdle();
    }
}

// The vertical distance from the bottom of one control to the top of the next one shown below it.
int GapBetween(wxWindow* root, int above, int below)
{
    wxWindow* upper = root->FindWindow(above);
    wxWindow* lower = root->FindWindow(below);
    if (!upper || !lower)
        return 10000;
    return lower->GetScreenRect().GetTop() - upper->GetScreenRect().GetBottom();
}

class ColorGroupsTest : public MainFrameTest {
protected:
    void ClickMoreOptions()
    {
        auto* box = dynamic_cast<wxCheckBox*>(m_frame->FindWindow(MainFrame::kExpertCheckBoxId));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->IsShownOnScreen());
        const wxRect rect = box->GetScreenRect();
        const bool before = box->GetValue();
        const wxPoint target(rect.GetLeft() + 8, rect.GetTop() + rect.GetHeight() / 2);
        wxUIActionSimulator sim;
        sim.MouseMove(target);
        qeltest::WaitFor([target] { return wxGetMousePosition() == target; });
        sim.MouseClick();
        qeltest::WaitFor([box, before] { return box->GetValue() != before; });
        qeltest::WaitForIdle();
    }

    bool Expert()
    {
        bool expert = false;
        m_frame->GetExpertMode(expert);
        return expert;
    }

    void ExpectShown(const Ids& ids, bool shown)
    {
        for (int id : ids) {
            wxWindow* control = m_frame->FindWindow(id);
            ASSERT_NE(control, nullptr) << id;
            EXPECT_EQ(control->IsShown(), shown) << id;
        }
    }

    void ScreenshotColorPages(const std::string& mode)
    {
        wxNotebook* notebook = ColorNotebook(m_frame);
        ASSERT_NE(notebook, nullptr);
        const char* names[] = { "management", "spotcolors", "adjustment", "gradation" };
        for (size_t page = 0; page < notebook->GetPageCount() && page < 4; ++page) {
            notebook->SetSelection(page);
            // The top of the page, then its end scrolled into view.
            for (const char* part : { "", "-end" }) {
                if (auto* host = dynamic_cast<wxScrolledWindow*>(notebook->GetGrandParent()))
                    host->Scroll(0, *part ? 10000 : 0);
                qeltest::WaitForIdle();
                const wxImage shot = qeltest::GrabScreen(m_frame->GetPropertiesPane()->GetScreenRect());
                EXPECT_TRUE(
                    shot.SaveFile(qeltest::ArtifactDir() + "/job-color-" + names[page] + "-" + mode + part + ".png",
                        wxBITMAP_TYPE_PNG));
            }
        }
    }
};

TEST_F(ColorGroupsTest, JobViewLeavesOutGroupsAndMoreOptionsSwitchesTheOthers)
{
    Build(qeltest::ComLibraryFile());
    clListBook* book = m_frame->GetPropertiesBook();
    ASSERT_NE(book, nullptr);
    book->SetSelection(2);
    qeltest::WaitFor([this] { return m_frame->IsJobPageBuilt(2); });
    qeltest::WaitForIdle();
    ShowEveryColorTab(m_frame->GetJobColorPanel());

    for (int id : kLeftOut)
        EXPECT_EQ(m_frame->FindWindow(id), nullptr) << id;
    ExpectShown(kAlwaysShown, true);

    // Start from the basic view, whatever the settings restored.
    if (Expert())
        ClickMoreOptions();
    ASSERT_FALSE(Expert());
    ExpectShown(kExpertOnly, false);
    ExpectShown(kAlwaysShown, true);
    // The pages close up: no room is kept for a group left out or switched off.
    EXPECT_LE(GapBetween(m_frame, ColorManagementId::PresetChoice, ColorManagementId::SourceTitle), 20)
        << "preset row to the source profiles";
    EXPECT_LE(GapBetween(m_frame, ColorAdjustmentId::SaturationField, ColorAdjustmentId::ResetButton), 20)
        << "saturation row to the reset button";
    EXPECT_LE(GapBetween(m_frame, SpotColorsId::OverprintCheck, SpotColorsId::PresetTitle), 20)
        << "colour separation to the spot colour presets";
    ScreenshotColorPages("basic");

    ClickMoreOptions();
    ASSERT_TRUE(Expert());
    ExpectShown(kExpertOnly, true);
    ExpectShown(kAlwaysShown, true);
    EXPECT_LE(GapBetween(m_frame, ColorManagementId::EmbeddedSourceCheck, ColorManagementId::SimulationTitle), 20)
        << "source profiles to the simulation profile";
    EXPECT_LE(GapBetween(m_frame, ColorManagementId::WorkingSpaceChoice, ColorManagementId::OutputTitle), 20)
        << "media input to media output, without black point row";
    EXPECT_LE(GapBetween(m_frame, GradationId::PresetChoice, GradationId::GradationTitle), 20)
        << "gradation preset to the curves";
    EXPECT_LE(GapBetween(m_frame, ColorAdjustmentId::SaturationField, ColorAdjustmentId::CorrectionTitle), 20)
        << "saturation row to the colour correction";
    // The grown pages are not cut: the notebook takes the height its tallest page needs, and the scrolled window
    // around the panel scrolls that far.
    wxNotebook* notebook = ColorNotebook(m_frame);
    ASSERT_NE(notebook, nullptr);
    EXPECT_GE(notebook->GetSize().y, notebook->GetBestSize().y);
    EXPECT_GE(notebook->GetGrandParent()->GetVirtualSize().y, notebook->GetRect().GetBottom() - 5);
    ScreenshotColorPages("expert");

    ClickMoreOptions();
    EXPECT_FALSE(Expert());
    ExpectShown(kExpertOnly, false);
}

// The preferences build their own colour pages: they keep what the job view leaves out but their own removals, and
// show every expert group while "More options" is on.
TEST_F(ColorGroupsTest, PreferencesKeepTheirColourGroups)
{
    Build(qeltest::ComLibraryFile());
    std::vector<std::pair<int, bool>> seen;
    bool inspected = false;
    m_frame->CallAfter([&] {
        auto* dialog = dynamic_cast<PreferencesDialog*>(m_frame->GetPreferencesDialog());
        if (dialog == nullptr)
            return;
        // The colour page is built when first shown.
        dialog->GetListBook()->SetSelection(PreferencesDialog::kPageColor);
        PropertiesColor* panel = dialog->GetColorPanel();
        if (panel == nullptr) {
            dialog->EndModal(DialogAnswer::Cancel);
            return;
        }
        inspected = true;
        ShowEveryColorTab(panel);
        dialog->ShowExpertOptions(true);
        for (int id : Join({ kExpertOnly, kAlwaysShown,
                 { ColorManagementId::RevealLabButton, ColorManagementId::GrayCheck, ColorManagementId::TintSlider,
                     SpotColorsId::RevealPresetButton, GradationId::RevealPresetButton } })) {
            wxWindow* control = panel->FindWindow(id);
            seen.emplace_back(id, control != nullptr && control->IsShown());
        }
        // The preferences' own removals.
        for (int id :
            std::initializer_list<int> { ColorManagementId::RevealPresetButton, ColorManagementId::DynamicIntentCheck,
                ColorManagementId::WarningIcon, ColorManagementId::BlackPointCheck, ColorManagementId::DescriptionTitle,
                ColorAdjustmentId::RevealPresetButton, ColorAdjustmentId::WarningIcon })
            seen.emplace_back(-id, panel->FindWindow(id) != nullptr);
        dialog->ShowExpertOptions(false);
        for (int id : std::initializer_list<int> { ColorAdjustmentId::CorrectionTitle,
                 ColorManagementId::SimulationTitle, SpotColorsId::UnknownTitle, SpotColorsId::DefinitionsTitle,
                 GradationId::GradationTitle, GradationId::ChangeTitle }) {
            wxWindow* control = panel->FindWindow(id);
            seen.emplace_back(100000 + id, control != nullptr && control->IsShown());
        }
        dialog->EndModal(DialogAnswer::Cancel);
    });
    m_frame->ShowPreferencesDialog(nullptr);
    ASSERT_TRUE(inspected);
    for (const auto& [id, shown] : seen) {
        if (id < 0)
            EXPECT_FALSE(shown) << "removed from the preferences: " << -id;
        else if (id > 100000)
            EXPECT_FALSE(shown) << "switched off with the basic view: " << id - 100000;
        else
            EXPECT_TRUE(shown) << "shown with more options: " << id;
    }
}

} // namespace
