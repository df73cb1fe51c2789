/*
 * Turns path texts into requests to show a file or folder, and checks the kind and the cleaned
 * path of each. The fixture puts a real folder and file into a temporary directory, because the
 * outcome depends on what exists there. Normalising is checked first as plain text, then requests,
 * then a reveal that must fail.
 */
#include "core/FileBrowserReveal.h"

#include "TestSupport.h"

#include <wx/filename.h>

namespace {

class FileBrowserRevealTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wxFileName::Mkdir(m_dir.File("Print"), wxS_DIR_DEFAULT);
        qeltest::WriteFileBytes(m_dir.File("Print/job 1.prn"), "data");
    }

    qeltest::TempDir m_dir;
};

TEST_F(FileBrowserRevealTest, NormalizesWindowsStylePaths)
{
    // The literal holds two backslashes after the colon and single ones later; each run becomes
    // one slash.
    EXPECT_EQ(NormalizeRevealPath("C:\\\\Work\\Print\\a.prn"), "C:/Work/Print/a.prn");
    EXPECT_EQ(NormalizeRevealPath("/srv//palindo///x"), "/srv/palindo/x");
    EXPECT_EQ(NormalizeRevealPath(""), "");
}

TEST_F(FileBrowserRevealTest, RevealRequests)
{
    const wxString root = m_dir.Path();
    wxString backslashed = root + "/Print/job 1.prn";
    backslashed.Replace("/", "\\");
    struct Case {
        wxString path;
        RevealRequest::Kind kind;
        wxString revealed;
    };
    // The ending decides the kind: "Print/" opens the folder, "Print" selects it as an item, and a
    // file followed by a slash gives no request. root.Mid(1) drops the first character, the
    // leading slash, which the result must have again.
    const Case cases[] = {
        { root + "/Print/", RevealRequest::Kind::OpenFolder, root + "/Print/" },
        { root + "/Print/job 1.prn", RevealRequest::Kind::SelectItem, root + "/Print/job 1.prn" },
        { backslashed, RevealRequest::Kind::SelectItem, root + "/Print/job 1.prn" },
        { root + "//Print\\\\", RevealRequest::Kind::OpenFolder, root + "/Print/" },
        { root.Mid(1) + "/Print/job 1.prn", RevealRequest::Kind::SelectItem, root + "/Print/job 1.prn" },
        { root + "/Print", RevealRequest::Kind::SelectItem, root + "/Print" },
        { root + "/Print/job 1.prn/", RevealRequest::Kind::None, "" },
        { root + "/Missing/", RevealRequest::Kind::None, "" },
        { "", RevealRequest::Kind::None, "" },
    };
    for (const Case& c : cases) {
        const RevealRequest request = BuildRevealRequest(c.path);
        EXPECT_EQ(request.kind, c.kind) << c.path;
        EXPECT_EQ(request.path, c.revealed) << c.path;
    }
    EXPECT_FALSE(RevealInExplorer(root + "/Missing/file.prn")) << "nothing to reveal, nothing started";
}

} // namespace
