// Makes a toolkit assertion fail the running test instead of opening a dialog that nobody answers.
#pragma once

#include <gtest/gtest.h>
#include <wx/debug.h>

namespace qeltest {

inline void FailOnToolkitAssert()
{
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                           const wxString& msg) {
        ADD_FAILURE() << "toolkit assertion " << cond << " in " << func << " (" << file << ":" << line << "): " << msg;
    });
}

} // namespace qeltest
