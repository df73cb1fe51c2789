// Logs a manager in to the scripted library's server, the state every page works in after the program's login.
#pragma once

#include "core/ComGUIManager.h"

#include <gtest/gtest.h>

namespace fakecom {

inline ::testing::AssertionResult LogIn(ComGUIManager& manager)
{
    if (manager.IsAlive("localhost", kComPortOwnServer, 0) != 0)
        return ::testing::AssertionFailure() << "the server does not answer";
    int productType = 0;
    if (manager.Initialize(0, "u", "p", "localhost", productType, 0, 0) != 0)
        return ::testing::AssertionFailure() << "the link does not initialise";
    if (manager.Login(0, "", "", "", -1, 0, productType) != 0)
        return ::testing::AssertionFailure() << "the login is refused";
    return ::testing::AssertionSuccess();
}

} // namespace fakecom
