/*
 * Works out the login for the server link from the settings file, the secret store and built-in
 * defaults. ReadLoginSettings first settles user and server, because the two together form the key
 * of the stored secret. It then takes the password from the first source that has one: clear text
 * in the settings, the secret store, or the default password for the default user. If none has,
 * passwordNeeded is set.
 */
#include "core/LoginSettings.h"

#include "Platform/secrets/Secrets.h"
#include "core/ComGUIManager.h"
#include "core/Logger.h"
#include "core/TicketText.h"
#include "core/clSettingsXml.h"

namespace {

// Reading and storing both build the key here; a change to its form would leave passwords stored
// earlier unfound.
std::string SecretKey(const wxString& user, const wxString& server)
{
    return TicketTextToBytes(user + "@" + server);
}

wxString ReadString(clSettingsXml* settings, const char* key, const wxString& defaultValue)
{
    wxString value = defaultValue;
    if (settings)
        settings->GetString(key, &value, defaultValue);
    return value;
}

} // namespace

LoginSettings ReadLoginSettings(clSettingsXml* settings)
{
    LoginSettings login;
    const wxString defaultUser = ReadString(settings, kLoginDefaultUserKey, kLoginDefaultUser);
    const wxString defaultPassword = ReadString(settings, kLoginDefaultPasswordKey, kLoginDefaultPassword);
    login.userName = ReadString(settings, kLoginUserNameKey, defaultUser);
    login.serverAddress = ReadString(settings, kLoginServerAddressKey, "localhost");
    login.serverProduct = ReadString(settings, kLoginServerProductKey, "QEL Palindo");
    // A key that is present but empty does not bring in the default by itself, so user and server
    // are checked once more.
    if (login.userName.empty())
        login.userName = defaultUser;
    if (login.serverAddress.empty())
        login.serverAddress = "localhost";
    login.serverKind = GetServerKind(login.serverProduct);

    const wxString clearPassword = ReadString(settings, kLoginPasswordKey, wxString());
    // Settings cannot be null in this branch: without them ReadString returns the empty default.
    if (!clearPassword.empty()) {
        // An older file kept the password in the clear: use it now, keep it only in the secret store.
        login.password = clearPassword;
        const bool kept = StoreLoginPassword(login.userName, login.serverAddress, clearPassword);
        settings->Remove(kLoginPasswordKey);
        // The file is rewritten now: until then the disk would keep the password, and a crash before the
        // next save would leave it there.
        const bool rewritten = settings->Save();
        if (!rewritten && settings->GetLogger() != nullptr)
            settings->GetLogger()->LogError("ReadLoginSettings(): the settings file still holds the password of "
                + login.userName + " in the clear, as it could not be rewritten");
        if (!kept && settings->GetLogger() != nullptr)
            settings->GetLogger()->LogError("ReadLoginSettings(): the password of " + login.userName
                + " found in the clear in the settings file was removed from it and not kept, as no secret store "
                  "runs; it is asked for at the next login");
        return login;
    }
    std::string secret;
    // Asked before the default password, so a password stored for the default user wins over it.
    if (Platform::GetSecret(kLoginSecretService, SecretKey(login.userName, login.serverAddress), secret)) {
        login.password = TicketTextFromBytes(secret.c_str());
        return login;
    }
    // The default password goes with the default user alone; for another name the user has to be
    // asked.
    if (login.userName == defaultUser) {
        login.password = defaultPassword;
        return login;
    }
    login.passwordNeeded = true;
    return login;
}

bool StoreLoginPassword(const wxString& user, const wxString& server, const wxString& password)
{
    return Platform::StoreSecret(kLoginSecretService, SecretKey(user, server), TicketTextToBytes(password));
}
