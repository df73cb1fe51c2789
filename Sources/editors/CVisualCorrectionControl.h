// The correction curve editor of the gradation page: a 250 x 250 curve canvas over 0..255 on both axes with
// seven curves, one per ink, shown one channel at a time (a single curve, or curve 2 standing for a group
// kept equal). It finds the page's value grid, channel choice and readout by id.
#pragma once

#include "controls/GradationIds.h"
#include "controls/GridHelper.h"
#include "editors/CColorControl.h"

#include <wx/dynarray.h>

#include <array>

class CVisualCorrectionControl : public CColorControl, public IGridCurveEditor {
public:
    static constexpr int kWindowId = GradationGridId::CurveEditor;
    static constexpr int kChannelChoiceId = GradationGridId::ChannelChoice;
    static constexpr int kReadoutId = GradationGridId::CurvePointLabel;

    enum Channel { kYellow, kMagenta, kCyan, kBlack, kOrangeRed, kGreen, kBlue, kMulticolor, kCmyk, kCmy };

    CVisualCorrectionControl(wxWindow* parent, wxWindowID id = kWindowId, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxSize(250, 250), long style = 0, const wxString& name = wxPanelNameStr);
    ~CVisualCorrectionControl() override;

    void Draw(wxDC& dc) override;
    void OnCurveChanged(CSplineControl* curve, bool flag) override;
    void OnMotion(wxMouseEvent& event) override;
    void OnLeftDown(wxMouseEvent& event) override;

    virtual bool SelectChannel(int channel, bool force);
    virtual bool CanSelectChannel(int channel) const;
    virtual void SetMaxPoints(int n);
    virtual int GetMaxPoints() const { return m_maxPoints; }
    virtual CSplineControl* GetCurrentCurve() const { return m_currentCurve; }
    virtual int GetChannel() const { return m_channel; }
    virtual void ResetCurve(CSplineControl* curve);
    virtual void ResetAll();
    virtual CSplineControl* GetChannelCurve(int channel) const;
    virtual void ScaleAll(double factor);
    virtual void BendAll(double factor);
    virtual void AddPointToCurve(CSplineControl* curve, int x, int y);
    // Writes the ".vcc" correction file (through a temporary file); false when it cannot be written.
    virtual bool SaveFile(const wxString& path);
    // Reads a ".vcc" correction file; false (the editor unchanged) when it cannot be read, is not one, or
    // is broken or cut short.
    virtual bool LoadFile(const wxString& path);
    virtual void OnCaptureChanged(wxMouseCaptureChangedEvent& event);

    bool IsModified() const { return m_modified; }
    void ClearModified() { m_modified = false; }
    void MarkModified() { m_modified = true; }
    void AttachToPage(wxWindow* page, wxArrayInt* modifiedIds);
    void UpdateValueGrid();
    void DisableUnequalChannels();
    void DisableChannelItem(int channel);
    void DeleteSelectedPoints() override;
    void SyncCombinedCurves();

private:
    void OnCaptureChangedEvent(wxMouseCaptureChangedEvent& event) { OnCaptureChanged(event); }
    wxWindow* FindPageWindow(int id) const;
    void AddModifiedId(int id);
    void LeaveChannel();
    // Adds the two corners every curve starts from.
    void AddCorners(CSplineControl* curve, bool shown);
    // True when the curve holds just its two corners, as ResetCurve makes them.
    bool HasOnlyCorners(const CSplineControl* curve) const;

    int m_channel = -1;
    wxArrayInt* m_modifiedIds = nullptr;
    CSplineControl* m_currentCurve = nullptr;
    int m_maxPoints = 2;
    wxWindow* m_page = nullptr;
    std::array<CSplineControl*, 20> m_curveSlots {};
    bool m_modified = false;
    wxCursor m_cursor;

    wxDECLARE_EVENT_TABLE();
};

// Marks the correction editor behind window modified (a drag step of one of its points).
void MarkCurveEditorModified(wxWindow* window);
