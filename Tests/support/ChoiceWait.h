// Waiting for the drop-downs of the program (clChoice), which tell their page of a pick only after a delay.
// Header only: the test programs that use it link the controls library, the support library does not.
#pragma once

#include "EventLoopWait.h"
#include "controls/clChoice.h"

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

} // namespace qeltest
