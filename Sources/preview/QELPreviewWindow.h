// The preview canvas of the main window: an OpenGL window that shows the selected job's pages on their
// media sheets through the layout scene, which it creates the first time it is needed.
#pragma once

#include <wx/dynarray.h>
#include <wx/glcanvas.h>

#include <memory>

class CLayoutScene;
class ComGUIManager;
class clPreviewMediator;

class QELPreviewWindow : public wxGLCanvas {
public:
    QELPreviewWindow(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~QELPreviewWindow() override;

    void SetTicketAccess(ComGUIManager* manager) { m_pTicketAccess = manager; }
    ComGUIManager* GetTicketAccess() const { return m_pTicketAccess; }
    void SetPreviewMediator(clPreviewMediator* mediator) { m_pMediator = mediator; }
    // Kept with a trailing separator.
    void SetProgramFolder(const wxString& folder);
    const wxString& GetProgramFolder() const { return m_programFolder; }

    // The shown job id without loading anything; -1 for none.
    void SetJobId(int jobId) { m_jobId = jobId; }
    int GetJobId() const { return m_jobId; }
    bool IsNestingLayout() const { return m_nestingLayout; }
    bool IsLayoutModified() const { return m_layoutModified; }
    void SetLayoutModified(bool modified) { m_layoutModified = modified; }
    void ClearLayoutModified() { m_layoutModified = false; }
    // The job ids of the selected pages; the shown job when nothing is selected in a nesting layout.
    void GetSelectedJobIds(wxArrayInt& ids) const;
    void SelectPagesOfJobs(const wxArrayInt& ids);

    // Components 0 to 1, clamped.
    void SetBackgroundColour(float red, float green, float blue, bool report);
    void GetBackgroundColour(float& red, float& green, float& blue) const;
    // Colour of rulers and sheets.
    void SetThemeColour(float red, float green, float blue);
    // Takes the display unit of the rulers from the program's unit setting.
    void UpdateUnits();
    int GetUnit() const { return m_unit; }

    // The layout engine, made on first use with the window's client size; null while no OpenGL context
    // can be had.
    CLayoutScene* GetScene();

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    bool MakeCurrent();

    std::unique_ptr<wxGLContext> m_context;
    std::unique_ptr<CLayoutScene> m_scene;
    ComGUIManager* m_pTicketAccess = nullptr;
    clPreviewMediator* m_pMediator = nullptr;
    wxString m_programFolder;
    int m_jobId = -1;
    int m_unit = 0;
    bool m_nestingLayout = false;
    bool m_layoutModified = false;
    float m_background[3] = { 0.5f, 0.5f, 0.5f };
    float m_themeColour[3] = { 1.0f, 1.0f, 1.0f };

    // ---- loading a job from its tickets, and the nesting layout written back (QELPreviewWindowLoad.cpp,
    // QELPreviewWindowNesting.cpp; the work is done by PreviewJobLoader and NestingLayoutWriter) ----
public:
    // Shows the job (a collection when `nesting`); job -1 empties the view. 0; -1 no scene or ticket
    // access; -2 a negative job id (the view is emptied).
    int ShowJob(int jobId, bool nesting, bool stepRepeat);
    // After the server renewed a job's preview; nothing unless `shownJobId` is the shown job.
    int ReloadJobPreview(int jobId, int shownJobId);
    // Reads the picture of a single job's sheet before it is shown.
    int LoadSheetPreview(int sheet);
    // 1 the first control strip, otherwise the second.
    void SetActiveControlStrip(int strip) { m_activeControlStrip = strip; }
    int GetActiveControlStrip() const { return m_activeControlStrip; }
    const wxString& GetPreviewFolder() const { return m_previewFolder; }
    int SaveNestingLayout();
    int RemoveSelectedClonesFromTickets();

private:
    wxString m_previewFolder; // with a trailing separator; read once
    int m_activeControlStrip = 1;
};
