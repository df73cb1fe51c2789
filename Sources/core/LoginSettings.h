// The login settings of the server link. The password is kept in the desktop's secret store, never in
// the settings file; without a secret store no password is kept at all and the user is asked at login.
#pragma once

#include <wx/string.h>

class clSettingsXml;

struct LoginSettings {
    wxString userName;
    wxString password;
    wxString serverAddress;
    wxString serverProduct;
    int serverKind = 0;
    // No password could be had for a user of one's own: the login dialog must ask for it.
    bool passwordNeeded = false;
};

// Settings keys.
inline constexpr const char kLoginUserNameKey[] = "UserNameLogin";
inline constexpr const char kLoginPasswordKey[] = "UserPasswordLogin"; // read only to move it away
inline constexpr const char kLoginServerAddressKey[] = "ServerAddressOrName";
inline constexpr const char kLoginServerProductKey[] = "Login/Server";
// The default login, a setting of its own (the administrator may change it) whose defaults are these.
inline constexpr const char kLoginDefaultUserKey[] = "Login/DefaultUserName";
inline constexpr const char kLoginDefaultPasswordKey[] = "Login/DefaultPassword";
inline constexpr const char kLoginDefaultUser[] = "Operator";
inline constexpr const char kLoginDefaultPassword[] = "palindo";
// Name of the secrets in the secret store.
inline constexpr const char kLoginSecretService[] = "QEL Palindo login";

// Reads the login settings (settings may be none: the defaults apply). A password found in the clear
// in the settings file is used once, moved into the secret store when one runs, and removed from the
// file in any case.
LoginSettings ReadLoginSettings(clSettingsXml* settings);

// Keeps the password of (user, server) in the secret store; false when no secret store runs (then
// nothing is kept and the next start asks again).
bool StoreLoginPassword(const wxString& user, const wxString& server, const wxString& password);
