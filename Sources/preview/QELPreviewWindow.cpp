#include "preview/QELPreviewWindow.h"

#include "core/Units.h"
#include "preview/LayoutScene.h"
#include "preview/MesaSceneGL.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

const int* CanvasAttributes()
{
    static const int attributes[] = { WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, 0 };
    return attributes;
}

} // namespace

QELPreviewWindow::QELPreviewWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxGLCanvas(parent, id, CanvasAttributes(), pos, size, style | wxFULL_REPAINT_ON_RESIZE)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &QELPreviewWindow::OnPaint, this);
    Bind(wxEVT_SIZE, &QELPreviewWindow::OnSize, this);
}

QELPreviewWindow::~QELPreviewWindow()
{
    // The scene frees its textures through the context, which must still be current then.
    if (m_scene && MakeCurrent())
        m_scene.reset();
}

void QELPreviewWindow::SetProgramFolder(const wxString& folder)
{
    m_programFolder = folder;
    if (!m_programFolder.empty() && !m_programFolder.EndsWith("/"))
        m_programFolder += "/";
}

void QELPreviewWindow::GetSelectedJobIds(wxArrayInt& ids) const
{
    ids.clear();
    if (m_nestingLayout && m_jobId >= 0)
        ids.Add(m_jobId);
}

void QELPreviewWindow::SelectPagesOfJobs(const wxArrayInt& ids)
{
    Refresh(false);
}

void QELPreviewWindow::SetBackgroundColour(float red, float green, float blue, bool report)
{
    m_background[0] = Clamp01(red);
    m_background[1] = Clamp01(green);
    m_background[2] = Clamp01(blue);
    Refresh(false);
}

void QELPreviewWindow::GetBackgroundColour(float& red, float& green, float& blue) const
{
    red = m_background[0];
    green = m_background[1];
    blue = m_background[2];
}

void QELPreviewWindow::SetThemeColour(float red, float green, float blue)
{
    m_themeColour[0] = Clamp01(red);
    m_themeColour[1] = Clamp01(green);
    m_themeColour[2] = Clamp01(blue);
    Refresh(false);
}

void QELPreviewWindow::UpdateUnits()
{
    m_unit = static_cast<int>(clUnits::GetInstance().GetUnit());
    if (m_scene)
        m_scene->SetUnit(m_unit);
    Refresh(false);
}

bool QELPreviewWindow::MakeCurrent()
{
    if (!IsShownOnScreen())
        return false;
    if (!m_context)
        m_context = std::make_unique<wxGLContext>(this);
    return m_context->IsOK() && SetCurrent(*m_context);
}

CLayoutScene* QELPreviewWindow::GetScene()
{
    if (m_scene)
        return m_scene.get();
    if (!MakeCurrent())
        return nullptr;
    const wxSize size = GetClientSize();
    m_scene = std::make_unique<CLayoutScene>(static_cast<float>(std::max(size.x, 1)),
        static_cast<float>(std::max(size.y, 1)), std::make_shared<MesaSceneGL>());
    m_scene->SetUnit(m_unit);
    return m_scene.get();
}

void QELPreviewWindow::OnSize(wxSizeEvent& event)
{
    if (m_scene) {
        const wxSize size = event.GetSize();
        m_scene->SetWindowSize(static_cast<float>(std::max(size.x, 1)), static_cast<float>(std::max(size.y, 1)));
    }
    Refresh(false);
    event.Skip();
}

void QELPreviewWindow::OnPaint(wxPaintEvent& event)
{
    wxPaintDC dc(this);
    if (!MakeCurrent())
        return;
    const wxSize size = GetClientSize();
    glViewport(0, 0, std::max(size.x, 1), std::max(size.y, 1));
    glClearColor(m_background[0], m_background[1], m_background[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFlush();
    SwapBuffers();
}
