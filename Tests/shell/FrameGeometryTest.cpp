/*
 * Checks three pure helpers of the main frame by comparing returned values, without building a
 * window. Geometry is read either from a null settings pointer or from a settings object that the
 * fixture loads before each test. The theme and page name checks need no fixture, since their
 * functions take all input as arguments.
 */
#include "TestSupport.h"
#include "core/clSettingsXml.h"
#include "shell/MainFrame.h"

namespace {

class FrameGeometryTest : public qeltest::DataRootTest {
protected:
    void SetUp() override
    {
        qeltest::DataRootTest::SetUp();
        m_settings.LoadDefault();
    }

    // Initialised during construction, before SetUp runs, so it relies on m_root already being
    // built by the base class.
    clSettingsXml m_settings { m_root.Path() };
};

TEST_F(FrameGeometryTest, DefaultsWithoutSettings)
{
    const FrameGeometry geometry = ReadFrameGeometry(nullptr);
    EXPECT_EQ(geometry.width, 900);
    EXPECT_EQ(geometry.height, 720);
    EXPECT_FALSE(geometry.maximised);
    EXPECT_EQ(geometry.previewSashPosition, 350);
}

TEST_F(FrameGeometryTest, SizesOutsideTheRangeFallBackToDefaults)
{
    struct Case {
        long width;
        long height;
        int expectedWidth;
        int expectedHeight;
    };
    // Accepted widths run from 490 to 5000 and heights from 400 to 5000, ends included. One bad
    // side resets both: 489 x 700 gives 900 x 720, although 700 alone would pass.
    const Case cases[] = {
        { 1200, 900, 1200, 900 },
        { 490, 400, 490, 400 },
        { 5000, 5000, 5000, 5000 },
        { 489, 700, 900, 720 },
        { 800, 399, 900, 720 },
        { 5001, 800, 900, 720 },
        { 800, 5001, 900, 720 },
        { -20, -20, 900, 720 },
    };
    for (const Case& c : cases) {
        m_settings.SetLong("MainFormWidth", c.width);
        m_settings.SetLong("MainFormHeight", c.height);
        const FrameGeometry geometry = ReadFrameGeometry(&m_settings);
        EXPECT_EQ(geometry.width, c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(geometry.height, c.expectedHeight) << c.width << " x " << c.height;
    }
}

TEST_F(FrameGeometryTest, DockStatesOutsideTheRangeBecomeZero)
{
    // Each pair is the stored value, then the expected one: 4 is kept, while 5 and -1 become 0.
    const long states[][2] = { { 0, 0 }, { 2, 2 }, { 4, 4 }, { 5, 0 }, { -1, 0 } };
    for (const auto& state : states) {
        m_settings.SetLong("PopertySplitterDock", state[0]);
        m_settings.SetLong("PreviewSplitterDock", state[0]);
        const FrameGeometry geometry = ReadFrameGeometry(&m_settings);
        EXPECT_EQ(geometry.propertiesDock, state[1]);
        EXPECT_EQ(geometry.previewDock, state[1]);
    }
    m_settings.SetBool("MainFormMaximized", true);
    EXPECT_TRUE(ReadFrameGeometry(&m_settings).maximised);
}

TEST(ColorThemeChoiceTest, SavedThemeOrTheProductsTheme)
{
    struct Case {
        long saved;
        int product;
        int expected;
    };
    // A saved theme from 1 to 3 wins over the product, so 3 with product 101 stays 3. With 0, 4 or
    // -1 saved, the product decides.
    const Case cases[] = {
        { 1, 100, 1 },
        { 2, 100, 2 },
        { 3, 101, 3 },
        { 0, 100, 3 },
        { 4, 102, 2 },
        { 0, 101, 1 },
        { -1, 0, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseColorThemeType(c.saved, c.product), c.expected) << c.saved << " " << c.product;
}

TEST(SeparationNameTest, NamesRepeatAndPagesBelowOneStayInside)
{
    wxArrayString names;
    names.Add("A");
    names.Add("B");
    names.Add("C");
    const char* expected[] = { "A", "B", "C", "A" };
    for (int page = 1; page <= 4; ++page)
        EXPECT_EQ(SeparationNameForPage(names, page), expected[page - 1]);
    // Names wrap backwards too: with three names, page 0 is index -1, which must become 2, where a
    // plain C++ remainder would stay negative.
    EXPECT_EQ(SeparationNameForPage(names, 0), "C");
    EXPECT_EQ(SeparationNameForPage(names, -2), "A");
    EXPECT_EQ(SeparationNameForPage(wxArrayString(), 1), "");
}

} // namespace
