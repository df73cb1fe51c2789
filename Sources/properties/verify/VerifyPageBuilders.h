// Builders of the Verify tab's three pages: each fills the page window with its controls (ids in VerifyIds.h) and
// returns the page's sizer. The texts are placeholders; the page's group puts the translated ones on at attach.
#pragma once

class wxSizer;
class wxWindow;

wxSizer* CreateDeviceVerifierPage(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateControlStripPage1(wxWindow* parent, bool fit, bool setSizer);
wxSizer* CreateControlStripPage2(wxWindow* parent, bool fit, bool setSizer);
