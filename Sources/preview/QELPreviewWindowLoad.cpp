// The canvas side of loading a job: the checks and the window's own state; the scene is built by
// PreviewJobLoader, and the canvas reads the strip and logo pictures for it.
#include "preview/LayoutScene.h"
#include "preview/PreviewJobLoader.h"
#include "preview/PreviewMediatorLink.h"
#include "preview/QELPreviewWindow.h"

namespace {

void ConnectLoader(PreviewJobLoader& loader, QELPreviewWindow& window, PreviewMediatorLink* mediator)
{
    loader.SetFooterImageReader(
        [&window](int jobId, FooterSettings& footer, ControlStrip& first, ControlStrip& second, bool nesting) {
            window.ReadControlStrips(jobId, &first, &second, nesting);
            window.ReadLogo(jobId, &footer, nesting);
        });
    if (mediator)
        loader.SetNotifier([mediator](int code) { mediator->OnPreviewCommand(code); });
}

} // namespace

int QELPreviewWindow::ShowJob(int jobId, bool nesting, bool stepRepeat)
{
    CLayoutScene* scene = GetScene();
    if (!scene || !m_pTicketAccess || !MakeCurrent())
        return -1;
    if (jobId == -1 && m_jobId == -1)
        return 0;
    if (m_previewFolder.empty())
        m_previewFolder = PreviewJobLoader::ReadPreviewFolder(*m_pTicketAccess);
    m_jobId = jobId;
    PreviewJobLoader loader(*scene, *m_pTicketAccess, m_previewFolder);
    ConnectLoader(loader, *this, m_pMediator);
    const int result = loader.ShowJob(jobId, nesting, stepRepeat);
    // Refit through the window's own change processing, so a roll's length follows its content.
    scene->AddChangeFlags(SceneChangeExtent);
    ProcessSceneChanges();
    RunCommand(SceneCmdFitToWindow);
    scene->TakeLayoutModified();
    return result;
}

int QELPreviewWindow::ReloadJobPreview(int jobId, int shownJobId)
{
    if (shownJobId != m_jobId || !m_scene || !m_pTicketAccess || !MakeCurrent())
        return 0;
    PreviewJobLoader loader(*m_scene, *m_pTicketAccess, m_previewFolder);
    ConnectLoader(loader, *this, m_pMediator);
    const int result = loader.ReloadJobPreview(jobId);
    Refresh(false);
    return result;
}

int QELPreviewWindow::LoadSheetPreview(int sheet)
{
    if (!m_scene || !m_pTicketAccess || !MakeCurrent())
        return -1;
    PreviewJobLoader loader(*m_scene, *m_pTicketAccess, m_previewFolder);
    return loader.LoadSheetPreview(sheet);
}
