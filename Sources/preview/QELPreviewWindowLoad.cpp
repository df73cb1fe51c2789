// The canvas side of loading a job: the checks and the window's own state; the scene is built by
// PreviewJobLoader.
#include "preview/LayoutScene.h"
#include "preview/PreviewJobLoader.h"
#include "preview/QELPreviewWindow.h"

int QELPreviewWindow::ShowJob(int jobId, bool nesting, bool stepRepeat)
{
    CLayoutScene* scene = GetScene();
    if (!scene || !m_pTicketAccess)
        return -1;
    if (jobId == -1 && m_jobId == -1)
        return 0;
    if (m_previewFolder.empty())
        m_previewFolder = PreviewJobLoader::ReadPreviewFolder(*m_pTicketAccess);
    m_jobId = jobId;
    PreviewJobLoader loader(*scene, *m_pTicketAccess, m_previewFolder);
    const int result = loader.ShowJob(jobId, nesting, stepRepeat);
    m_nestingLayout = scene->IsNestingLayout();
    m_layoutModified = false;
    Refresh(false);
    return result;
}

int QELPreviewWindow::ReloadJobPreview(int jobId, int shownJobId)
{
    if (shownJobId != m_jobId || !m_scene || !m_pTicketAccess)
        return 0;
    PreviewJobLoader loader(*m_scene, *m_pTicketAccess, m_previewFolder);
    const int result = loader.ReloadJobPreview(jobId);
    Refresh(false);
    return result;
}

int QELPreviewWindow::LoadSheetPreview(int sheet)
{
    if (!m_scene || !m_pTicketAccess)
        return -1;
    PreviewJobLoader loader(*m_scene, *m_pTicketAccess, m_previewFolder);
    return loader.LoadSheetPreview(sheet);
}
