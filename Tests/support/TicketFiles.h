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

// The stand-in's cache of its parsed tickets lives among the ticket files but is none: it is rewritten whenever
// the server sees fit, so the takes leave it (and its temporary file) out.
inline bool IsTicketCacheFile(const std::string& name)
{
    return name.rfind("TicketCache.bin", 0) == 0;
}

// The stand-in's change logs live among the ticket files too: they hold what was acknowledged until the files are
// written, and a log may begin or end at any time.
inline bool IsChangeLogFile(const std::string& name)
{
    const std::string file = std::filesystem::path(name).filename().string();
    return file.rfind("changes-", 0) == 0 && file.size() > 4 && file.compare(file.size() - 4, 4, ".log") == 0;
}

// Every file under `root` but the ticket cache and the change logs, by its path relative to `root`, with its bytes.
inline std::map<std::string, std::string> TicketFilesUnder(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = std::filesystem::relative(it->path(), root).string();
        if (it->is_regular_file() && !IsTicketCacheFile(name) && !IsChangeLogFile(name))
            files[name] = ReadFileBytes(it->path().string());
    }
    return files;
}

// Every ticket file of the stand-in, by name, with its bytes, once the server wrote everything it holds.
inline std::map<std::string, std::string> FlushedTicketFiles(ServerCommands& commands)
{
    EXPECT_EQ(commands.FlushTickets(), 0);
    return TicketFilesUnder(std::filesystem::path(GetTicketsFolder().utf8_string()));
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
