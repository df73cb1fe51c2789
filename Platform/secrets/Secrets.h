// The desktop's secret store (the login password lives here, never in the settings file).
#pragma once

#include <string>

namespace Platform {

// True when a secret service can be reached in this session. Without one the program keeps no
// password on disk and asks for it at login.
bool IsSecretServiceAvailable();

// Stores, reads and deletes the secret of (service, key). False when no secret service runs or it
// refused the request; GetSecret leaves secret untouched then.
bool StoreSecret(const std::string& service, const std::string& key, const std::string& secret);
bool GetSecret(const std::string& service, const std::string& key, std::string& secret);
bool DeleteSecret(const std::string& service, const std::string& key);

} // namespace Platform
