/*
 * Asks twice for an absent module and expects null with an error each time.
 */
#include "app/SharedModule.h"

#include <gtest/gtest.h>

TEST(SharedModule, AMissingModuleOrEntryIsAnErrorThatNamesIt) {
    std::string error;
    EXPECT_EQ(SharedModule::Load("kelpira-no-such-module.so", error), nullptr);
    EXPECT_NE(error.find("kelpira-no-such-module.so"), std::string::npos) << error;
    // Emptied so that the last check sees the second call's text only.
    error.clear();
    EXPECT_EQ(SharedModule::EntryOf<int>("kelpira-no-such-module.so", "entry", error), nullptr)
        << "a failed load is not remembered as a module";
    EXPECT_FALSE(error.empty());
}
