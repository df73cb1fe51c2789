// The German locale for tests of the user's number format: made from the system's locale sources with localedef
// into a folder of the build (once; later runs reuse it), so the tests need no locale installed system-wide.
#pragma once

#include <wx/string.h>

namespace qeltest {

// Makes de_DE.UTF-8 when it is not made yet and points this process at it (LOCPATH, LC_ALL=de_DE.UTF-8,
// LANGUAGE unset). Returns an empty text on success, else why it cannot be had (for the test's skip message).
wxString UseGeneratedGermanLocale();

} // namespace qeltest
