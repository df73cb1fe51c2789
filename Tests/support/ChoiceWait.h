// Waiting for the drop-downs of the program (clChoice), which tell their page of a pick only after a delay, and
// showing every tab of the notebooks under a window with those waits.
// Header only: the test programs that use it link the controls library, the support library does not.
#pragma once

#include "EventLoopWait.h"
#include "controls/clChoice.h"

#include <gtest/gtest.h>
#include <wx/notebook.h>

#include <vector>

namespace qeltest {

// Whether a drop-down under the window still waits out its delay before it tells its page of a pick.
inline bool AnyChoicePending(wxWindow* root)
{
    if (auto* choice = dynamic_cast<clChoice*>(root); choice && choice->HasPendingSelection())
        return true;
    for (wxWindow* child : root->GetChildren()) {
        if (AnyChoicePending(child))
            return true;
    }
    return false;
}

// Waits until every drop-down under the window told its page of the last pick and the page has answered it.
inline bool WaitForChoicesDelivered(wxWindow* root)
{
    return WaitFor([root] { return !AnyChoicePending(root); }) && WaitForIdle();
}

// Shows every tab of every notebook under root in turn, as the user's clicks on their titles do, and waits until
// the drop-downs under waitOn have told their pages of what each first show set off.
inline void ShowEveryTab(wxWindow* root, wxWindow* waitOn)
{
    std::vector<wxNotebook*> notebooks;
    std::vector<wxWindow*> open { root };
    while (!open.empty()) {
        wxWindow* window = open.back();
        open.pop_back();
        if (auto* notebook = dynamic_cast<wxNotebook*>(window))
            notebooks.push_back(notebook);
        for (wxWindow* child : window->GetChildren())
            open.push_back(child);
    }
    for (wxNotebook* notebook : notebooks) {
        for (size_t tab = 0; tab < notebook->GetPageCount(); ++tab) {
            notebook->SetSelection(tab);
            EXPECT_TRUE(WaitForChoicesDelivered(waitOn));
        }
    }
}

} // namespace qeltest
