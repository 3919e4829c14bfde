/*
 * Checks what creating a desktop backend yields: without its font or a display there is no backend
 * but an error naming the cause, and with the offscreen driver there is a window of the requested
 * size with pixels.
 */
#include "backends/desktop/DesktopBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(BackendCreation, MissingFontIsReportedAndNoBackendMade) {
    Options options;
    options.size = {64, 48};
    std::string error;
    auto backend = DesktopBackend::Create(options, "/nonexistent/kelpira-font.ttf", error);
    EXPECT_FALSE(backend);
    EXPECT_NE(error.find("font"), std::string::npos) << error;
    EXPECT_NE(error.find("/nonexistent/kelpira-font.ttf"), std::string::npos) << error;
}

TEST(BackendCreation, SilentFallbackToOffscreenCountsAsNoDisplay) {
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "a display is present";
    // Copied into a string, because the pointer from getenv may not outlive unsetenv.
    std::string asked = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    unsetenv("SDL_VIDEODRIVER");
    std::string error;
    auto backend = CreateDesktopBackend(Options{}, error);
    // The variable belongs to the whole process, so it is put back before the expectations, for
    // later tests that need the driver they were started with.
    if (!asked.empty())
        setenv("SDL_VIDEODRIVER", asked.c_str(), 1);
    EXPECT_FALSE(backend);
    EXPECT_NE(error.find("no display found (set DISPLAY or WAYLAND_DISPLAY)"), std::string::npos) << error;
}

TEST(BackendCreation, OffscreenAskedForGivesAWindowOfTheRequestedSize) {
    Options options;
    options.size = {200, 100};
    std::string error;
    auto backend = CreateDesktopBackend(options, error);
    ASSERT_TRUE(backend) << error;
    EXPECT_EQ(backend->Screen().width, 200);
    EXPECT_EQ(backend->Screen().height, 100);
    EXPECT_TRUE(backend->HasPixels());
}
