// Main of the window tests: a real toolkit application on the display given by DISPLAY (Xvfb).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cstdlib>

namespace {

class GuiTestApp : public wxApp {
public:
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        // The toolkit's own messages go to the test's output: a message box collecting them would wait for a
        // click at exit that never comes.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    setenv("PALINDO_DATA_ROOT", "/nonexistent/palindo-test-root-unset", 0);
    if (std::getenv("DISPLAY") == nullptr) {
        // Test listing (gtest_discover_tests) works without a display; running does not.
        if (::testing::GTEST_FLAG(list_tests))
            return RUN_ALL_TESTS();
        fprintf(stderr, "window tests need a display: run them under xvfb-run\n");
        return EXIT_FAILURE;
    }
    wxApp::SetInstance(new GuiTestApp);
    if (!wxEntryStart(argc, argv))
        return EXIT_FAILURE;
    wxTheApp->CallOnInit();
    const int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
