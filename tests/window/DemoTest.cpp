// The demo that `make play` shows without a display, run as it runs there: the binary on the
// offscreen driver.
#include "support/Run.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace {
struct Picture {
    int width = 0, height = 0;
    size_t colours = 0; // distinct RGB values
};

// Decodes the file to three bytes a pixel and counts its distinct colours. An unreadable file
// gives a count of 0, which fails the caller's check on shades.
Picture Read(const std::string& path) {
    Picture picture;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!pixels)
        return picture;
    // Each pixel is packed into one integer, red highest: (1, 2, 3) becomes 0x010203, so two
    // pixels share an entry only when all three channels match.
    std::set<uint32_t> colours;
    for (size_t i = 0; i < static_cast<size_t>(picture.width) * picture.height; ++i)
        colours.insert(pixels[3 * i] << 16 | pixels[3 * i + 1] << 8 | pixels[3 * i + 2]);
    stbi_image_free(pixels);
    picture.colours = colours.size();
    return picture;
}
} // namespace

TEST(Demo, PlaysOneGameToItsEndAndWritesPicturesThatShowSomething) {
    TempFolder folder("demo");
    // A path inside the temporary folder that does not exist yet: the program has to make it, and
    // TempFolder's destructor removes it with everything in it.
    const std::string demo = folder.File("pictures");
    // As for the window tests themselves: Mesa's unloaded drivers leave leaks nobody can name.
    RunResult run = RunGame("--demo " + demo + " --seed 3 --size 640x360",
                            "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0");
    // The pictures are worth checking only after a successful run, so a failure stops the test
    // here and prints what the program said.
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_NE(run.output.find("game over after"), std::string::npos) << "the game did not end\n"
                                                                     << run.output;
    EXPECT_NE(run.output.find("gates cleared"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("no audio device"), std::string::npos) << "the demo is silent by choice";

    struct Expected {
        const char* file;
        int width, height;
    };
    // The sheet is twice the requested size on each side, 2 * 640 by 2 * 360; the other pictures
    // have exactly the size passed with --size.
    const Expected pictures[] = {{"title.png", 640, 360},  {"game-1.png", 640, 360},
                                 {"game-2.png", 640, 360}, {"game-3.png", 640, 360},
                                 {"end.png", 640, 360},    {"sheet.png", 1280, 720}};
    for (const Expected& expected : pictures) {
        Picture picture = Read(demo + "/" + expected.file);
        EXPECT_EQ(picture.width, expected.width) << expected.file;
        EXPECT_EQ(picture.height, expected.height) << expected.file;
        // Shaded meshes and antialiased text have many shades; a blank or failed frame has one.
        EXPECT_GE(picture.colours, 64u) << expected.file;
    }
    EXPECT_TRUE(std::filesystem::exists(demo + "/data")) << "the demo keeps its scores in its own folder";
}

TEST(Demo, ABadSceneIsRefusedBeforeTheFolderIsMade) {
    TempFolder folder("demo-refused");
    const std::string demo = folder.File("pictures");
    // The shell expands the environment text: options already set are kept and followed by a
    // colon, so a=1 becomes a=1:detect_leaks=0, and with none set no colon is added.
    RunResult run = RunGame("--demo " + demo + " --scene 99",
                            "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0");
    EXPECT_EQ(run.exitStatus, 2) << run.output;
    EXPECT_NE(run.output.find("--scene 99: no such scene"), std::string::npos) << run.output;
    // TempFolder made only the outer folder, so this one could exist only if the program had
    // created it before refusing the scene.
    EXPECT_FALSE(std::filesystem::exists(demo));
}
