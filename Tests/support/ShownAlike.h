// Two window trees made by one builder compared window by window: the check that building a page another way
// changed nothing it shows.
#pragma once

#include <gtest/gtest.h>
#include <wx/window.h>

namespace qeltest {

// Each window of made, in the order made, shows the same font and measures itself alike as its counterpart in
// expected (ids compared where the builder gave one of its own).
inline void ExpectShownAlike(wxWindow* made, wxWindow* expected)
{
    const wxWindowList& madeChildren = made->GetChildren();
    const wxWindowList& expectedChildren = expected->GetChildren();
    ASSERT_EQ(madeChildren.size(), expectedChildren.size()) << "window " << expected->GetId();
    auto other = expectedChildren.begin();
    for (wxWindow* child : madeChildren) {
        const wxString kind = child->GetClassInfo()->GetClassName();
        if ((*other)->GetId() >= 0) { // made with an id of its own, not one given out for wxID_ANY
            EXPECT_EQ(child->GetId(), (*other)->GetId()) << kind;
        }
        EXPECT_EQ(child->GetFont(), (*other)->GetFont()) << kind << " " << child->GetId();
        EXPECT_EQ(child->GetBestSize(), (*other)->GetBestSize()) << kind << " " << child->GetId();
        ExpectShownAlike(child, *other);
        ++other;
    }
}

} // namespace qeltest
