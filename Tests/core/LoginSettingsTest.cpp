// Login settings: defaults as settings of their own, and no password left in the clear on disk.
#include "core/LoginSettings.h"
#include "TestSupport.h"
#include "core/Logger.h"
#include "core/clSettingsXml.h"

#include "Platform/secrets/Secrets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// These tests must not reach a real keyring: without a session bus no secret service is asked.
class LoginSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (bus) {
            // Copied, because the pointer from getenv need not stay valid once the variable is
            // removed.
            m_bus = bus;
            m_hadBus = true;
        }
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    // The environment belongs to the whole process, so it is put back for the tests that follow. A
    // variable that was not set before stays unset, which is why m_hadBus is kept apart from the
    // text.
    void TearDown() override
    {
        if (m_hadBus)
            setenv("DBUS_SESSION_BUS_ADDRESS", m_bus.c_str(), 1);
    }

    qeltest::TempDir m_dir;

private:
    std::string m_bus;
    bool m_hadBus = false;
};

// Keeps the lines instead of writing them.
class RecordingLogger : public CLogger {
public:
    // Drops the level, so a test can search the texts whatever their level.
    void Write(long, const wxString& message) override { lines.push_back(message); }
    std::vector<wxString> lines;
};

} // namespace

TEST_F(LoginSettingsTest, WithoutSettingsTheDefaultsApply)
{
    // Null settings are valid input and give the built-in defaults.
    const LoginSettings login = ReadLoginSettings(nullptr);
    EXPECT_EQ(kLoginDefaultUser, login.userName);
    EXPECT_EQ(kLoginDefaultPassword, login.password);
    EXPECT_EQ("localhost", login.serverAddress);
    EXPECT_EQ("QEL Palindo", login.serverProduct);
    EXPECT_EQ(0, login.serverKind);
    EXPECT_FALSE(login.passwordNeeded);
}

TEST_F(LoginSettingsTest, DefaultLoginIsASettingOfItsOwn)
{
    clSettingsXml settings(m_dir.Path());
    settings.LoadDefault(); // no file yet: an empty document
    // Only the default login is set, with no user name of its own, so these values must take the
    // place of the built-in ones.
    settings.SetString(kLoginDefaultUserKey, "service");
    settings.SetString(kLoginDefaultPasswordKey, "changed");
    settings.SetString(kLoginServerProductKey, "QEL KV");
    const LoginSettings login = ReadLoginSettings(&settings);
    EXPECT_EQ("service", login.userName);
    EXPECT_EQ("changed", login.password);
    // The kind follows from the product name: "QEL KV" gives 1, the default product 0.
    EXPECT_EQ(1, login.serverKind);
}

TEST_F(LoginSettingsTest, ClearPasswordIsUsedOnceAndRemovedFromTheFile)
{
    clSettingsXml settings(m_dir.Path());
    settings.LoadDefault(); // no file yet: an empty document
    settings.SetString(kLoginUserNameKey, "anna");
    settings.SetString(kLoginPasswordKey, "hunter2");
    // An address that is present but empty counts as missing and becomes localhost.
    settings.SetString(kLoginServerAddressKey, "");
    // This read hands out the clear password and also takes it out of the settings, so neither the
    // save below nor the second read finds it.
    LoginSettings login = ReadLoginSettings(&settings);
    EXPECT_EQ("anna", login.userName);
    EXPECT_EQ("hunter2", login.password);
    EXPECT_EQ("localhost", login.serverAddress);
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(std::string::npos, qeltest::ReadFileBytes(settings.GetFilePath()).find("hunter2"));

    // No secret service here: the next start has no password for anna and must ask.
    login = ReadLoginSettings(&settings);
    // A stored user name without a password must lead to a question, not to a login with the
    // default password.
    EXPECT_TRUE(login.passwordNeeded);
    EXPECT_TRUE(login.password.empty());
    EXPECT_FALSE(StoreLoginPassword("anna", "localhost", "hunter2"));
}

TEST_F(LoginSettingsTest, TheFileLosesTheClearPasswordAtOnceWithoutAnotherSave)
{
    wxString path;
    {
        // The block ends the first settings object before the second one loads the file, as with
        // two program runs.
        clSettingsXml older(m_dir.Path());
        older.LoadDefault();
        older.SetString(kLoginUserNameKey, "anna");
        older.SetString(kLoginPasswordKey, "hunter2");
        older.SetString(kLoginServerAddressKey, "localhost");
        ASSERT_TRUE(older.Save());
        path = older.GetFilePath();
    }
    // Proves that the password was on disk to begin with; without this the check after the read
    // would pass on a file that never held it.
    ASSERT_NE(std::string::npos, qeltest::ReadFileBytes(path).find("hunter2"));
    clSettingsXml settings(m_dir.Path());
    ASSERT_TRUE(settings.Load(path));
    // The read itself must rewrite the file, as no Save follows it here.
    const LoginSettings login = ReadLoginSettings(&settings);
    EXPECT_EQ("hunter2", login.password);
    // What a crash at this moment leaves on disk: the file as the read left it.
    const std::string onDisk = qeltest::ReadFileBytes(path);
    EXPECT_EQ(std::string::npos, onDisk.find("hunter2"));
    EXPECT_NE(std::string::npos, onDisk.find("anna")) << "the rest of the file stays";
}

TEST_F(LoginSettingsTest, SecretStoreIsNotAskedWithoutASessionBus)
{
    EXPECT_FALSE(Platform::IsSecretServiceAvailable());
    // A recognisable text shows that a failed lookup leaves the caller's string alone instead of
    // emptying it.
    std::string secret = "untouched";
    EXPECT_FALSE(Platform::GetSecret("svc", "key", secret));
    EXPECT_EQ("untouched", secret);
    EXPECT_FALSE(Platform::StoreSecret("svc", "key", "x"));
    EXPECT_FALSE(Platform::DeleteSecret("svc", "key"));
}

TEST_F(LoginSettingsTest, AClearPasswordThatCannotBeKeptIsLoggedAsRemoved)
{
    // Declared before the settings, which are given its address, so it is destroyed after them.
    RecordingLogger logger;
    clSettingsXml settings(m_dir.Path());
    settings.SetLogger(&logger);
    settings.LoadDefault();
    settings.SetString(kLoginUserNameKey, "anna");
    settings.SetString(kLoginPasswordKey, "hunter2");
    // The result is not needed. The read finds the clear password, cannot hand it to a secret
    // store without a session bus, and must say so in the log.
    ReadLoginSettings(&settings);
    // Looks for two key phrases in one line, so the rest of the wording may change and other lines
    // may be logged around it.
    const auto line = std::find_if(logger.lines.begin(), logger.lines.end(),
        [](const wxString& text) { return text.Contains("removed") && text.Contains("not kept"); });
    ASSERT_NE(line, logger.lines.end());
    // Goes through all recorded lines, not just the one found above.
    for (const wxString& text : logger.lines)
        EXPECT_FALSE(text.Contains("hunter2")) << "the password itself is never logged";
}
