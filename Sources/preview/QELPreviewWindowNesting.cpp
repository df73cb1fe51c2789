// The canvas side of writing an edited collection layout back into the job tickets (NestingLayoutWriter).
#include "preview/LayoutScene.h"
#include "preview/NestingLayoutWriter.h"
#include "preview/QELPreviewWindow.h"

int QELPreviewWindow::SaveNestingLayout()
{
    if (!m_scene || !m_pTicketAccess || !m_scene->IsNestingLayout() || m_scene->IsStepRepeatLayout())
        return -20;
    NestingLayoutWriter writer(*m_scene, *m_pTicketAccess);
    const int result = writer.SaveNestingLayout(m_jobId);
    if (result == 0)
        m_scene->TakeLayoutModified();
    return result;
}

int QELPreviewWindow::RemoveSelectedClonesFromTickets()
{
    if (!m_scene || !m_pTicketAccess)
        return 0;
    NestingLayoutWriter writer(*m_scene, *m_pTicketAccess);
    return writer.RemoveSelectedClonesFromTickets();
}
