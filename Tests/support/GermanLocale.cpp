/*
 * Probes a locale folder under the build directory, has localedef fill it only if that probe
 * fails, and probes again before switching the environment to German. A failure comes back as text
 * with LC_ALL, LANG and LANGUAGE untouched, though LOCPATH is already set by then. Only
 * environment variables change, so a locale set earlier in the process stays in force until
 * setlocale runs again.
 */
#include "GermanLocale.h"
#include "TestSupport.h"

#include <wx/filename.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <unistd.h>

namespace qeltest {

namespace {

constexpr const char* kLocaleName = "de_DE.UTF-8";

bool IsUsable(const std::string& folder)
{
    // newlocale searches LOCPATH, so this must come first; it stays set for later locale loading.
    setenv("LOCPATH", folder.c_str(), 1);
    locale_t german = newlocale(LC_ALL_MASK, kLocaleName, static_cast<locale_t>(nullptr));
    if (german == static_cast<locale_t>(nullptr))
        return false;
    freelocale(german);
    return true;
}

// localedef writes into a fresh folder beside the final one, which is then renamed into place, so that test
// programs running in parallel never see a half-made locale.
wxString Generate(const std::string& folder)
{
    std::string scratch = folder + ".XXXXXX";
    if (!mkdtemp(scratch.data()))
        return "no scratch folder beside " + folder;
    const std::string command = "localedef -i de_DE -f UTF-8 '" + scratch + "/" + kLocaleName + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // The written file decides, not the status, because localedef can exit non-zero on mere
    // warnings.
    if (!wxFileExists(scratch + "/" + kLocaleName + "/LC_NUMERIC")) {
        wxFileName::Rmdir(scratch, wxPATH_RMDIR_RECURSIVE);
        return wxString::Format("localedef could not make %s (status %d); the package 'locales' provides its "
                                "sources",
            kLocaleName, status);
    }
    // Renaming onto a filled folder fails; the caller's second probe then judges whichever folder
    // is there.
    if (std::rename(scratch.c_str(), folder.c_str()) != 0)
        wxFileName::Rmdir(scratch, wxPATH_RMDIR_RECURSIVE); // another test program was quicker
    return wxString();
}

} // namespace

wxString UseGeneratedGermanLocale()
{
    const std::string folder = std::string(qeltest::BinaryDir()) + "/test-locales";
    if (!IsUsable(folder)) {
        const wxString failure = Generate(folder);
        if (!failure.empty())
            return failure;
        if (!IsUsable(folder))
            return "the generated locale in " + folder + " does not load";
    }
    setenv("LC_ALL", kLocaleName, 1);
    setenv("LANG", kLocaleName, 1);
    unsetenv("LANGUAGE");
    return wxString();
}

} // namespace qeltest
