#pragma once
// The stand-in's ticket files as the tests compare them: every file by name with its bytes, once the server
// wrote everything it holds, and the names that differ between two such takes.

#include "TestSupport.h"
#include "core/FolderHelpers.h"
#include "core/ServerCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace qeltest {

// Every ticket file of the stand-in, by name, with its bytes, once the server wrote everything it holds.
inline std::map<std::string, std::string> FlushedTicketFiles(ServerCommands& commands)
{
    EXPECT_EQ(commands.FlushTickets(), 0);
    std::map<std::string, std::string> files;
    const std::filesystem::path root(GetTicketsFolder().utf8_string());
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file())
            files[std::filesystem::relative(it->path(), root).string()] = ReadFileBytes(it->path().string());
    }
    return files;
}

// The ticket files that differ between two takes, by name (a file missing from either take counts).
inline std::vector<std::string> ChangedTicketFiles(
    const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after)
{
    std::vector<std::string> changed;
    for (const auto& [name, bytes] : before) {
        auto found = after.find(name);
        if (found == after.end() || found->second != bytes)
            changed.push_back(name);
    }
    for (const auto& [name, bytes] : after) {
        if (before.count(name) == 0)
            changed.push_back(name);
    }
    return changed;
}

} // namespace qeltest
