// A custom size the preferences store reaches the shown job at once: Edit > Scale > Fit to offers it, the job's
// page layout tab lists it, and a scale change saved on the job afterwards keeps it in the stored list.
#include "MainFrameFixture.h"
#include "controls/clChoice.h"
#include "controls/wxSpinCtrlDbl.h"
#include "core/ComGUIManager.h"
#include "core/Units.h"
#include "dialogs/DialogHelpers.h"
#include "dialogs/PreferencesDialog.h"
#include "joblist/JobList.h"
#include "properties/PropertiesLayout.h"
#include "properties/clPropertyBase.h"
#include "properties/layout/LayoutTypes.h"
#include "properties/layout/clPropertyPageLayout.h"
#include "shell/MenuIds.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/menu.h>

#include "TestSupport.h"
#include <cmath>
#include <vector>

namespace {

using B = clPropertyBase;
using qeltest::WaitFor;
using qeltest::WaitForChoicesDelivered;
namespace Id = PageLayoutId;

// The helpers take the page window as an argument, so the same ones drive the page layout tab in
// the preferences dialog and the one in the job's panel. Each sets a control and then raises the
// event itself, so the page's handlers run as they would for a user.
class CustomSizesTest : public qeltest::MainFrameTest {
protected:
    ComGUIManager& Link() { return *m_frame->GetComGUIManager(); }

    // Finds the item by its client data, not its label or position. A failed ASSERT leaves only
    // this helper, and the calling test carries on with its next line.
    static void ChooseData(wxWindow* page, int id, intptr_t data)
    {
        auto* choice = B::FindControl<wxChoice>(page, id);
        ASSERT_NE(nullptr, choice) << id;
        const int index = B::FindClientData(page, id, reinterpret_cast<void*>(data), -1);
        ASSERT_GE(index, 0) << id << " has no item " << data;
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, id);
        event.SetEventObject(choice);
        choice->ProcessWindowEvent(event);
        // A clChoice can hold a selection back, so it is delivered here and the next step on the
        // page does not run ahead of it. A plain wxChoice skips this.
        if (auto* delayed = dynamic_cast<clChoice*>(choice))
            delayed->DeliverPendingSelection();
    }
    static void Type(wxWindow* page, int id, double value)
    {
        auto* spin = B::FindControl<wxSpinCtrlDbl>(page, id);
        ASSERT_NE(nullptr, spin) << id;
        spin->SetValue(value);
        spin->SendSpinEvent();
    }
    static void Click(wxWindow* page, int id)
    {
        auto* button = B::FindControl<wxButton>(page, id);
        ASSERT_NE(nullptr, button) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    // The labels of Edit > Scale > Fit to.
    std::vector<wxString> FitToLabels()
    {
        std::vector<wxString> labels;
        wxMenuItem* item = m_frame->GetEditMenu()->FindItem(LayoutItem::FitToSubmenu);
        if (!item || !item->GetSubMenu())
            return labels;
        for (wxMenuItem* entry : item->GetSubMenu()->GetMenuItems()) {
            if (!entry->IsSeparator())
                labels.push_back(entry->GetItemLabelText());
        }
        return labels;
    }
    // Matches a substring, so "123" is found in any label containing those digits. The test
    // therefore checks that there is no match before it adds the size.
    bool FitToOffers(const wxString& text)
    {
        for (const wxString& label : FitToLabels()) {
            if (label.Contains(text))
                return true;
        }
        return false;
    }
    // Whether the stored list (in mm) holds a size of the width in the user's unit.
    bool StoredListHolds(double width)
    {
        std::vector<double> values;
        Link().GetTicketDoubleVector(kTicketKindWorkflow, 1, "Edit/CustomScale", values);
        // The list is flat with three values per size, the width first: six values are two sizes,
        // with widths at 0 and 3.
        for (size_t i = 0; i < values.size(); i += 3) {
            // The tolerance absorbs conversion rounding. With inches as the user's unit, a width
            // of 123 is stored as 3124.2 mm and converts back to about 123.
            if (std::abs(clUnits::GetInstance().ConvertToCurrent(values[i], kUnitMillimetre) - width) < 1e-3)
                return true;
        }
        return false;
    }
};

TEST_F(CustomSizesTest, ASizeStoredInThePreferencesReachesTheJobAndStays)
{
    Build(qeltest::ComLibraryFile());
    ASSERT_TRUE(m_frame->IsServerLinkReady()) << LogText();
    const int job = ImportJob("a.jpg");
    ASSERT_GT(job, 0);
    ASSERT_TRUE(WaitForProcessed(job));
    m_frame->GetJobList()->SelectJob(job, true, false);
    PropertiesLayout* layout = m_frame->GetJobLayoutPanel();
    ASSERT_NE(layout, nullptr);
    clPropertyPageLayout* group = layout->GetPageLayoutGroup();
    // The panel must show this job first, because the later checks read the group's list and
    // change the scale through its page.
    ASSERT_TRUE(WaitFor([&] { return group->GetTicketId() == job; })) << "the job is not shown";
    WaitForChoicesDelivered(m_frame);
    ASSERT_FALSE(FitToOffers("123"));

    // The preferences' page layout tab adds 123 x 45 (in the user's unit) and is left with OK.
    bool added = false;
    // Queued before the dialog opens, because ShowPreferencesDialog blocks until the modal loop
    // ends; the lambda runs inside that loop. The locals it captures by reference are still alive
    // then.
    m_frame->CallAfter([&] {
        auto* dialog = dynamic_cast<PreferencesDialog*>(m_frame->GetPreferencesDialog());
        if (dialog == nullptr)
            return;
        dialog->BuildPage(PreferencesDialog::kPageLayout);
        PropertiesLayout* preferences = dialog->GetLayoutPanel();
        if (preferences != nullptr) {
            wxWindow* page = preferences->GetPages().at(PropertiesLayout::kPageLayoutTab);
            ChooseData(page, Id::ScaleModeChoice, ScaleMode::Numeric);
            Type(page, Id::Width, 123);
            Type(page, Id::Height, 45);
            Click(page, Id::AddSizeButton);
            // Read before EndModal, while the panel is still there to ask. It stays false if the
            // dialog or panel was not found, which stops the test below.
            added = preferences->IsModified();
        }
        // Stands outside the panel check so that the modal loop ends even without a panel.
        dialog->EndModal(DialogAnswer::Ok);
    });
    m_frame->ShowPreferencesDialog(nullptr);
    ASSERT_TRUE(added);
    ASSERT_TRUE(StoredListHolds(123));

    EXPECT_TRUE(FitToOffers("123")) << "Edit > Scale > Fit to does not offer the new size";
    bool listed = false;
    // Compared with 123 unconverted: this list is in the user's unit, unlike the stored one in mm.
    for (const CustomPageSize& size : group->GetCustomSizeList())
        listed = listed || std::abs(size.width - 123) < 1e-6;
    EXPECT_TRUE(listed) << "the job's page layout tab does not list the new size";

    // A scale change saved on the job keeps the size.
    wxWindow* jobPage = layout->GetPages().at(PropertiesLayout::kPageLayoutTab);
    ChooseData(jobPage, Id::ScaleModeChoice, ScaleMode::Percent);
    m_frame->OnJobCommand(JobCommand::SaveChanges);
    WaitForChoicesDelivered(m_frame);
    // Proves that the save reached the job's ticket. Without it the next check could pass on the
    // list the preferences had already written.
    EXPECT_EQ(ScaleMode::Percent, Link().GetTicketInt(kTicketKindJob, job, "Edit/ScaleMode", -1));
    EXPECT_TRUE(StoredListHolds(123)) << "the job's save wrote a list without the new size";
}

} // namespace
