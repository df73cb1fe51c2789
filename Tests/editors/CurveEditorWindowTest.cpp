// The correction curve editor on a page with its value grid, channel choice and readout: clicks add
// points, drags move and delete them, channels join and split curves, and correction files round-trip.
#include "../controls/CtlWindowFixture.h"

#include "controls/GridHelper.h"
#include "controls/clChoice.h"
#include "editors/CSplineControl.h"
#include "editors/CVisualCorrectionControl.h"
#include "editors/CorrectionCurveFile.h"

#include <wx/stattext.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Builds the page around the editor from real windows, with cyan as the current channel at the
// start of each test.
class CurveEditorWindow : public qeltest::CtlWindowFixture {
protected:
    void SetUp() override
    {
        CtlWindowFixture::SetUp();
        m_editor = new CVisualCorrectionControl(m_panel);
        m_grid = new GridHelper(m_panel, GradationGridId::PointGrid);
        // Fifteen rows, one for each point that SetMaxPoints(15) allows below.
        m_grid->CreateGrid(15, 2);
        m_choice = new clChoice(m_panel, CVisualCorrectionControl::kChannelChoiceId);
        const char* labels[]
            = { "Cyan", "Magenta", "Yellow", "Black", "Orange/Red", "Green", "Blue", "Multicolor", "CMYK", "CMY" };
        // The channel number differs from the position in the list: Cyan is first but is curve 2,
        // and Yellow is curve 0. The number itself is stored in the client data pointer, so there
        // is nothing to free.
        const int channels[] = { 2, 1, 0, 3, 4, 5, 6, 7, 8, 9 };
        for (int i = 0; i < 10; ++i)
            m_choice->AppendWithClientData(
                labels[i], reinterpret_cast<void*>(std::intptr_t(channels[i])), false, false);
        m_readout = new wxStaticText(m_panel, CVisualCorrectionControl::kReadoutId, "readout");
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(m_editor, 0, wxALL, 4);
        row->Add(m_grid, 1, wxALL, 4);
        m_sizer->Add(row, 0, wxEXPAND);
        m_sizer->Add(m_choice, 0, wxALL, 4);
        m_sizer->Add(m_readout, 0, wxALL | wxEXPAND, 4);
        // The editor receives only the panel and no pointers to the grid, choice and readout. They
        // therefore have to exist by now, with the ids given above.
        m_editor->AttachToPage(m_panel, &m_modifiedIds);
        m_editor->SetMaxPoints(15);
        m_editor->SelectChannel(CVisualCorrectionControl::kCyan, false);
        ShowFrame();
    }

    // The tests give positions inside the editor, while the mouse helpers work on the screen.
    wxPoint Screen(int x, int y) const { return m_editor->ClientToScreen(wxPoint(x, y)); }

    void Drag(const wxPoint& from, const wxPoint& to)
    {
        MoveTo(Screen(from.x, from.y));
        Press();
        // Eight moves with the button down, so the editor sees a motion and not a jump. The last
        // step multiplies and divides by 8 and so ends exactly on the target; the ones before may
        // be cut to whole pixels.
        for (int step = 1; step <= 8; ++step)
            MoveTo(Screen(from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8));
        Release();
    }

    // Copies the values out, so a curve can be compared with another or with its own earlier state
    // after the point windows have changed.
    std::vector<std::pair<int, int>> Points(int curve) const
    {
        std::vector<std::pair<int, int>> points;
        CSplineControl* c = m_editor->GetChannelCurve(curve);
        for (int i = 0; i < c->GetPointCount(); ++i)
            points.push_back(c->GetPoint(i)->GetValue());
        return points;
    }

    // Raw pointers, because the panel owns these windows and destroys them along with itself.
    CVisualCorrectionControl* m_editor = nullptr;
    GridHelper* m_grid = nullptr;
    clChoice* m_choice = nullptr;
    wxStaticText* m_readout = nullptr;
    wxArrayInt m_modifiedIds;
};

TEST_F(CurveEditorWindow, ClickAddsADraggablePointAndTheGridFollows)
{
    CSplineControl* cyan = m_editor->GetCurrentCurve();
    ASSERT_EQ(2, cyan->GetPointCount());
    ClickAt(Screen(125, 125));
    ASSERT_EQ(3, cyan->GetPointCount());
    // The new point goes between the two corners and takes index 1, since the points are kept in
    // order of input.
    EXPECT_EQ(std::make_pair(128, 128), cyan->GetPoint(1)->GetValue());
    EXPECT_TRUE(m_editor->IsModified());
    EXPECT_NE(wxNOT_FOUND, m_modifiedIds.Index(CVisualCorrectionControl::kWindowId));
    // The grid shows percent: 128 of 255 is 50.2, shown as 50. Row number and point index agree,
    // so row 3 stays empty with three points.
    EXPECT_EQ("50", m_grid->GetCellValue(1, 0));
    EXPECT_EQ("50", m_grid->GetCellValue(1, 1));
    EXPECT_EQ("100", m_grid->GetCellValue(2, 0));
    EXPECT_EQ("", m_grid->GetCellValue(3, 0));
    MoveTo(Screen(125, 125));
    // The readout changes when the motion event is handled, so the test waits for it. The check is
    // repeated below to print the label on failure.
    EXPECT_TRUE(qeltest::WaitFor([this] { return m_readout->GetLabel().Contains("x:  128"); }));
    EXPECT_TRUE(m_readout->GetLabel().Contains("x:  128")) << m_readout->GetLabel();
    EXPECT_TRUE(m_readout->GetLabel().Contains("%:   50")) << m_readout->GetLabel();

    // Dragging the new point upward raises its output; the curve's table follows the spline.
    Drag({ 125, 125 }, { 125, 60 });
    // Upward means a smaller y, so going from 125 to 60 raises the output. The bounds are loose
    // because a pixel is not exactly one value.
    ASSERT_EQ(3, cyan->GetPointCount());
    const auto moved = cyan->GetPoint(1)->GetValue();
    EXPECT_NEAR(128, moved.first, 2);
    EXPECT_GT(moved.second, 180);
    std::uint8_t table[256];
    ASSERT_TRUE(cyan->Tabulate(table, 256));
    // A spline passes through its points, so the table at the point's input must give the point's
    // output, within rounding.
    EXPECT_NEAR(moved.second, table[moved.first], 2);
    // A buffer of any size but the full 256 entries is not expected to work; 255 is refused.
    EXPECT_FALSE(cyan->Tabulate(table, 255));
    Screenshot("curve-editor-drag");

    // Dropped outside the plot, the point goes away; the end points stay.
    Drag({ cyan->GetPoint(1)->GetCentre().first, cyan->GetPoint(1)->GetCentre().second }, { 125, 300 });
    EXPECT_EQ(2, cyan->GetPointCount());
}

TEST_F(CurveEditorWindow, EndPointsMoveOnlyVerticallyAndDeleteResetsThem)
{
    CSplineControl* cyan = m_editor->GetCurrentCurve();
    // The first point sits at the lower left of the plot. The drag goes 39 pixels to the right as
    // well, but the input must stay 0.
    Drag({ 1, 248 }, { 40, 200 });
    auto first = cyan->GetPoint(0)->GetValue();
    EXPECT_EQ(0, first.first);
    EXPECT_GT(first.second, 30);
    m_grid->SelectRow(0);
    // The grid's selected row says which point is meant. An end point cannot be removed, so
    // deleting row 0 puts it back to its corner.
    m_editor->DeleteSelectedPoints();
    EXPECT_EQ(std::make_pair(0, 0), cyan->GetPoint(0)->GetValue());
    ClickAt(Screen(60, 150));
    ASSERT_EQ(3, cyan->GetPointCount());
    // Row 1 is the point added by the click, which lies between the ends and is really removed.
    m_grid->SelectRow(1);
    m_editor->DeleteSelectedPoints();
    EXPECT_EQ(2, cyan->GetPointCount());
}

TEST_F(CurveEditorWindow, JoinedChannelsAndFiles)
{
    ClickAt(Screen(100, 80));
    ASSERT_EQ(3, m_editor->GetChannelCurve(2)->GetPointCount());
    // Cyan now differs from magenta and yellow, so one joint curve could not show all three and
    // the entry is disabled.
    EXPECT_FALSE(m_editor->CanSelectChannel(CVisualCorrectionControl::kCmy));
    EXPECT_TRUE(m_choice->IsItemDisabled(9));
    // With true as second argument the channels are joined in spite of their differences, and the
    // current cyan curve is copied to the others.
    ASSERT_TRUE(m_editor->SelectChannel(CVisualCorrectionControl::kCmy, true));
    // Going on to a single channel leaves the three joined curves equal, each with its own points,
    // as the comparisons show. Black took no part.
    ASSERT_TRUE(m_editor->SelectChannel(CVisualCorrectionControl::kBlack, false));
    EXPECT_EQ(Points(2), Points(1));
    EXPECT_EQ(Points(2), Points(0));
    EXPECT_NE(Points(2), Points(3));

    qeltest::TempDir dir;
    const wxString path = dir.File("preset.vcc");
    ASSERT_TRUE(m_editor->SaveFile(path));
    const std::string saved = qeltest::ReadFileBytes(path);
    // The first block in the file is curve 0, yellow. It has three points just because the join
    // gave it the shape drawn in cyan.
    EXPECT_EQ(0u, saved.find("CC06\r\nBEGIN\r\n3\r\n"));
    m_editor->ResetAll();
    EXPECT_EQ(2, m_editor->GetChannelCurve(2)->GetPointCount());
    // After the reset the three curves are equal again, so CMY can be chosen without forcing.
    EXPECT_FALSE(m_choice->IsItemDisabled(9));
    ASSERT_TRUE(m_editor->LoadFile(path));
    // The file's first three curves are alike and black is not, so loading chooses the joint
    // channel that fits. The editor stood on black when the file was saved.
    EXPECT_EQ(CVisualCorrectionControl::kCmy, m_editor->GetChannel());
    EXPECT_EQ(3, m_editor->GetChannelCurve(0)->GetPointCount());
    // The state that the failed loads below must leave untouched.
    const auto loaded = Points(2);

    // A file cut short fails and leaves the editor as it was; so does a file of another kind.
    qeltest::WriteFileBytes(dir.File("short.vcc"), saved.substr(0, saved.size() / 3));
    EXPECT_FALSE(m_editor->LoadFile(dir.File("short.vcc")));
    EXPECT_EQ(loaded, Points(2));
    EXPECT_EQ(3, m_editor->GetChannelCurve(0)->GetPointCount());
    // A point beyond the value range is refused, not dropped from its curve.
    std::string outside = saved;
    // Only the first match changes, the end point of curve 0. One bad value in one curve must
    // refuse the whole file.
    outside.replace(outside.find("1.00000 1.00000"), 15, "1.50000 1.00000");
    qeltest::WriteFileBytes(dir.File("outside.vcc"), outside);
    EXPECT_FALSE(m_editor->LoadFile(dir.File("outside.vcc")));
    EXPECT_EQ(loaded, Points(2));
    qeltest::WriteFileBytes(dir.File("other.vcc"), "CC05\r\n");
    EXPECT_FALSE(m_editor->LoadFile(dir.File("other.vcc")));
    EXPECT_FALSE(m_editor->LoadFile(dir.File("missing.vcc")));
    // Saving does not create the folders on the way.
    EXPECT_FALSE(m_editor->SaveFile(dir.File("no/such/folder/x.vcc")));

    // Only curve 3 shaped: channel 3 is chosen.
    std::array<CorrectionCurveData, kCorrectionCurveCount> curves;
    for (auto& curve : curves)
        curve.points = { { 0, 0 }, { 255, 255 } };
    curves[3].points = { { 0, 0 }, { 64, 128 }, { 255, 255 } };
    qeltest::WriteFileBytes(dir.File("black.vcc"), FormatCorrectionCurveFile(curves, "01-01-01"));
    ASSERT_TRUE(m_editor->LoadFile(dir.File("black.vcc")));
    // Without the joint curves of the earlier file, the one curve that is not straight decides the
    // channel, so the user sees the shape that was loaded.
    EXPECT_EQ(CVisualCorrectionControl::kBlack, m_editor->GetChannel());
    EXPECT_EQ(std::make_pair(64, 128), m_editor->GetChannelCurve(3)->GetPoint(1)->GetValue());
    Screenshot("curve-editor-loaded");
}

TEST_F(CurveEditorWindow, BendAddsAMiddlePointAndScaleKeepsInsideTheLimits)
{
    m_editor->BendAll(0.3);
    CSplineControl* cyan = m_editor->GetChannelCurve(2);
    ASSERT_EQ(3, cyan->GetPointCount());
    EXPECT_EQ(128, cyan->GetPoint(1)->GetValue().first);
    // The straight line has 128 at input 128. Bending by 0.3 leaves 0.7 * 128 + 0.5 = 90.1, so
    // about 90.
    EXPECT_NEAR(int((1 - 0.3) * 128 + 0.5), cyan->GetPoint(1)->GetValue().second, 2);
    EXPECT_EQ(std::make_pair(255, 255), cyan->GetPoint(2)->GetValue());
    // Curve 5 is not the current one, which shows that the change reaches other curves as well.
    EXPECT_EQ(3, m_editor->GetChannelCurve(5)->GetPointCount());
    m_editor->ScaleAll(2.0);
    // Doubling 255 would give 510, so the end point is held at 255. The middle one goes from about
    // 90 to about 180 and stays inside.
    EXPECT_EQ(255, cyan->GetPoint(2)->GetValue().second);
    EXPECT_LE(cyan->GetPoint(1)->GetValue().second, 255);
}

// Each point is a window: a reset or a channel join that would make the same points again keeps the windows, and
// what it keeps behaves as made anew (shown with the current curve only, a global change scaling from the reset).
TEST_F(CurveEditorWindow, ResetsAndJoinsKeepPointsThatWouldBeMadeAgain)
{
    // Returns the addresses of the point windows. Equal lists before and after a step mean that
    // the very same windows are still in use, which equal values alone would not prove.
    const auto windows = [this](int curve) {
        std::vector<const CSplineControlPoint*> points;
        CSplineControl* c = m_editor->GetChannelCurve(curve);
        for (int i = 0; i < c->GetPointCount(); ++i)
            points.push_back(c->GetPoint(i));
        return points;
    };
    // Looks at the first and last point, which each curve has whatever its shape.
    const auto shown = [this](int curve) {
        CSplineControl* c = m_editor->GetChannelCurve(curve);
        return c->GetPoint(0)->IsShown() && c->GetPoint(c->GetPointCount() - 1)->IsShown();
    };
    const auto corners = std::vector<std::pair<int, int>> { { 0, 0 }, { 255, 255 } };
    const auto cyan = windows(CVisualCorrectionControl::kCyan);
    const auto black = windows(CVisualCorrectionControl::kBlack);

    struct Step {
        const char* name;
        // Returns nothing, because ASSERT_TRUE inside the lambdas leaves by a plain return.
        std::function<void()> act;
        bool cyanKept;
        bool blackKept;
    };
    // The steps build on each other: each starts from the state that the one before left, so their
    // order matters.
    const Step steps[] = {
        { "reset of corners only", [this] { m_editor->ResetAll(); }, true, true },
        { "CMYK joined from equal curves",
            [this] { ASSERT_TRUE(m_editor->SelectChannel(CVisualCorrectionControl::kCmyk, false)); }, true, true },
        { "back to cyan", [this] { ASSERT_TRUE(m_editor->SelectChannel(CVisualCorrectionControl::kCyan, false)); },
            true, true },
        { "reset after a bend", [this] {
             // The bend adds a third point, so the reset no longer finds just the two corners and
             // makes the points anew.
             m_editor->BendAll(0.3);
             m_editor->ResetAll();
         }, false, false },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Taken again for each step, so that a step is judged by its own effect and not by that of
        // an earlier one.
        const auto cyanBefore = windows(CVisualCorrectionControl::kCyan);
        const auto blackBefore = windows(CVisualCorrectionControl::kBlack);
        step.act();
        EXPECT_EQ(corners, Points(CVisualCorrectionControl::kCyan));
        EXPECT_EQ(corners, Points(CVisualCorrectionControl::kBlack));
        EXPECT_EQ(step.cyanKept, cyanBefore == windows(CVisualCorrectionControl::kCyan));
        EXPECT_EQ(step.blackKept, blackBefore == windows(CVisualCorrectionControl::kBlack));
        // Cyan is expected to be visible in the CMYK step too, so the joined channel shows that
        // curve while black's own points stay hidden.
        EXPECT_TRUE(shown(CVisualCorrectionControl::kCyan));
        EXPECT_FALSE(shown(CVisualCorrectionControl::kBlack));
    }
    // These lists date from before the steps and may hold addresses of windows that are gone, so
    // they are compared but not dereferenced.
    EXPECT_NE(cyan, windows(CVisualCorrectionControl::kCyan));
    EXPECT_NE(black, windows(CVisualCorrectionControl::kBlack));

    // Scaled up to the corner and reset there, the kept corner scales from the reset, not from before the scale.
    CSplineControl* top = m_editor->GetChannelCurve(CVisualCorrectionControl::kCyan);
    const CSplineControlPoint* corner = top->GetPoint(1);
    // Sets the upper end point to half height. Scaling by 2 gives 256, which the limit turns into
    // 255, so the curve looks straight although it was not before.
    ASSERT_TRUE(top->GetPoint(1)->MoveToValue(255, 128, false, true, false));
    m_editor->ScaleAll(2.0);
    ASSERT_EQ(corners, Points(CVisualCorrectionControl::kCyan));
    m_editor->ResetAll();
    // The point already stands on its corner, so the reset keeps the window. That makes it
    // possible for a value from before the scaling to survive in it.
    ASSERT_EQ(corner, top->GetPoint(1));
    m_editor->ScaleAll(0.5);
    // Half of 255 is 127.5, rounded to 128. Had the kept point still scaled from its earlier 128,
    // the result would be 64.
    EXPECT_EQ(128, top->GetPoint(1)->GetValue().second);
}

} // namespace
