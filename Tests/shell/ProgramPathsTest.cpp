// `QELPalindo --print-paths` tells the folders and files without making any of them.
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    std::array<char, 512> buffer {};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr)
        output += buffer.data();
    pclose(pipe);
    return output;
}

bool IsEmptyFolder(const wxString& path)
{
    wxDir dir(path);
    wxString name;
    return dir.IsOpened() && !dir.GetFirst(&name, wxEmptyString, wxDIR_DEFAULT | wxDIR_HIDDEN);
}

} // namespace

TEST(ProgramPaths, PrintingThePathsMakesNothing)
{
    qeltest::TempDir data;
    qeltest::TempDir runtime;
    const std::string output = RunCommand("PALINDO_DATA_ROOT='" + std::string(data.Path().utf8_str()) + "' XDG_RUNTIME_DIR='"
        + std::string(runtime.Path().utf8_str()) + "' '" + QEL_PROGRAM + "' --print-paths 2>&1");
    EXPECT_NE(output.find("settings file:"), std::string::npos) << output;
    EXPECT_NE(
        output.find(std::string(data.Path().utf8_str()) + "/QEL/QEL Palindo/Log/QEL Palindo.log"), std::string::npos)
        << output;
    EXPECT_TRUE(IsEmptyFolder(data.Path())) << "no folder or log under the data root";
    EXPECT_TRUE(IsEmptyFolder(runtime.Path())) << "no instance folder";
}
