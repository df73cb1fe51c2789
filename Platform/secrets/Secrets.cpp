/*
 * Keeps secrets in the desktop's keyring through libsecret's blocking calls, each entry found by
 * its service and key attributes. Store, get and delete first ask IsSecretServiceAvailable and
 * give up without a session bus. Built without QEL_HAVE_LIBSECRET, all four functions just return
 * false.
 */
#include "Platform/secrets/Secrets.h"

#include <cstdlib>

#ifdef QEL_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace {

#ifdef QEL_HAVE_LIBSECRET
// The attribute names must match those passed in the calls below; the null entry ends the list.
const SecretSchema* ClientSchema()
{
    static const SecretSchema schema = { "org.qel.palindo.Secret", SECRET_SCHEMA_NONE,
        {
            { "service", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "key", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr };
    return &schema;
}
#endif

} // namespace

namespace Platform {

bool IsSecretServiceAvailable()
{
#ifdef QEL_HAVE_LIBSECRET
    // Without a session bus libsecret would try to start one (or hang on a display); do not even ask.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Looks only at the address and makes no connection, so a later call can still fail.
    return bus && *bus;
#else
    return false;
#endif
}

bool StoreSecret(const std::string& service, const std::string& key, const std::string& secret)
{
#ifdef QEL_HAVE_LIBSECRET
    if (!IsSecretServiceAvailable())
        return false;
    GError* error = nullptr;
    const std::string label = service + " " + key;
    // The label is only for display; service and key identify the entry, and storing the same pair
    // again replaces its secret. The final null ends the attribute list.
    const gboolean stored = secret_password_store_sync(ClientSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
        secret.c_str(), nullptr, &error, "service", service.c_str(), "key", key.c_str(), nullptr);
    if (error)
        g_error_free(error);
    return stored;
#else
    (void)service;
    (void)key;
    (void)secret;
    return false;
#endif
}

bool GetSecret(const std::string& service, const std::string& key, std::string& secret)
{
#ifdef QEL_HAVE_LIBSECRET
    if (!IsSecretServiceAvailable())
        return false;
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(
        ClientSchema(), nullptr, &error, "service", service.c_str(), "key", key.c_str(), nullptr);
    if (error)
        g_error_free(error);
    // Null means either an error or no matching entry; the caller cannot tell which.
    if (!found)
        return false;
    // Copied first, because the string from libsecret must be released with its own function.
    secret = found;
    secret_password_free(found);
    return true;
#else
    (void)service;
    (void)key;
    (void)secret;
    return false;
#endif
}

bool DeleteSecret(const std::string& service, const std::string& key)
{
#ifdef QEL_HAVE_LIBSECRET
    if (!IsSecretServiceAvailable())
        return false;
    GError* error = nullptr;
    // Also false without an error when nothing matched, so deleting an absent secret reports
    // false.
    const gboolean cleared = secret_password_clear_sync(
        ClientSchema(), nullptr, &error, "service", service.c_str(), "key", key.c_str(), nullptr);
    if (error)
        g_error_free(error);
    return cleared;
#else
    (void)service;
    (void)key;
    return false;
#endif
}

} // namespace Platform
