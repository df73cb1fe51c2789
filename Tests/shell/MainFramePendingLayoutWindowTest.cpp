// Accepting the pending changes of a collection whose layout was edited in the preview writes that layout
// into the job tickets before the modified mark is cleared.
#include "MainFrameFixture.h"
#include "controls/DialogIds.h"
#include "core/ComGUIManager.h"
#include "preview/LayoutScene.h"
#include "preview/QELPreviewWindow.h"

#include "TestSupport.h"
#include <wx/treebase.h>

using qeltest::MainFrameTest;

TEST_F(MainFrameTest, YesSavesTheEditedCollectionLayout)
{
    Build(qeltest::ComLibraryFile());
    ComGUIManager* t = m_frame->GetComGUIManager();
    QELPreviewWindow* canvas = m_frame->GetPreviewWindow();
    ASSERT_TRUE(t && canvas);
    if (!m_frame->IsServerLinkReady() || !canvas->GetScene())
        GTEST_SKIP() << "no server link or no OpenGL context";

    const int container = t->CreateTicket(kTicketKindJob);
    const int child = t->CreateTicket(kTicketKindJob);
    wxArrayInt children;
    children.Add(child);
    t->SetTicketIntArray(kTicketKindJob, container, "General/ChildIDs", children);
    t->SetTicketDouble(kTicketKindJob, child, "Input/InputWidthMM", 100.0);
    t->SetTicketDouble(kTicketKindJob, child, "Input/InputHeightMM", 60.0);
    t->SetTicketInt(kTicketKindJob, child, "Output/Preview/PageCount", 1);
    wxArrayInt one;
    one.Add(1);
    t->SetTicketIntArray(kTicketKindJob, child, "Input/Nesting/NestedPages", one);
    t->SetTicketIntArray(kTicketKindJob, child, "Input/Nesting/Page", one);
    t->SetTicketDoubleVector(kTicketKindJob, child, "Input/Nesting/PositionsMM", { 30.0, 40.0 });
    t->SetTicketDoubleVector(kTicketKindJob, child, "Input/Nesting/Scaling", { 1.0, 1.0 });
    ASSERT_EQ(0, canvas->ShowJob(container, true, false));
    ASSERT_EQ(1, canvas->GetScene()->SheetCount());

    LayoutPage& page = canvas->GetScene()->Page(0, 0);
    const float movedX = page.x + 25.0f;
    page.x = movedX;
    canvas->SetLayoutModified(true);

    wxTreeEvent event(wxEVT_TREE_SEL_CHANGING);
    event.SetInt(-1);
    EXPECT_EQ(DialogAnswer::Yes, m_frame->ConfirmPendingJobChanges(event, false));
    EXPECT_FALSE(canvas->IsLayoutModified());

    // The tickets hold the moved page: showing the collection again puts it where it was left.
    ASSERT_EQ(0, canvas->ShowJob(container, true, false));
    EXPECT_NEAR(movedX, canvas->GetScene()->Page(0, 0).x, 0.01);
}
