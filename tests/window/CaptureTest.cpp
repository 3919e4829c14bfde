/*
 * Tests screenshots by decoding the PNG files written and comparing them with the frame the window
 * shows. CaptureScreenshot either refuses with a reason or accepts a request that the next frame
 * fulfils, so the tests ask first, then draw, then read the file. The fixture keeps the files in a
 * folder named after the process and removes it after each test.
 */
#include "WindowFixture.h"

#include "engine/Behaviour.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <filesystem>
#include <unistd.h>

namespace {
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // Four bytes a pixel, rows top-down: in a picture 320 wide, (2, 1) starts at byte (320 + 2) *
    // 4 = 1288. Nothing checks the bounds, so the coordinates must lie inside the picture.
    Color At(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return Color::FromBytes(p[0], p[1], p[2], p[3]);
    }
};

Decoded ReadPng(const std::filesystem::path& path) {
    Decoded decoded;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which At relies on. A file that cannot be
    // opened leaves the size at 0, and the tests' size assertions stop them before At indexes an
    // empty vector.
    unsigned char* pixels = stbi_load(path.c_str(), &decoded.width, &decoded.height, &channels, 4);
    if (pixels) {
        decoded.rgba.assign(pixels, pixels + static_cast<size_t>(decoded.width) * decoded.height * 4);
        stbi_image_free(pixels);
    }
    return decoded;
}
} // namespace

class Capture : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("kelpira-capture-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        WindowTest::TearDown();
    }
    std::filesystem::path folder;
};

TEST_F(Capture, FourTimesScaleHasFourTimesEachSideAndTheSamePicture) {
    AddCamera(colors::Blue);
    AddBox({2, 0, 6}, Unlit(colors::Red)); // right of centre
    std::string error;
    ASSERT_TRUE(backend->CaptureScreenshot(folder / "shot.png", 4, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(folder / "shot.png")) << "written before the frame was drawn";
    Image window = Frame();

    Decoded shot = ReadPng(folder / "shot.png");
    ASSERT_EQ(shot.width, 4 * Width);
    ASSERT_EQ(shot.height, 4 * Height);
    EXPECT_EQ(shot.rgba.size() / 4, 16u * window.Width() * window.Height());
    // One point of the box, 62 pixels right of the centre, is checked in both pictures; the shot
    // needs its coordinates multiplied by 4.
    const int boxX = Width / 2 + 62, boxY = Height / 2;
    EXPECT_TRUE(Near(shot.At(4 * boxX, 4 * boxY), colors::Red));
    EXPECT_TRUE(Near(shot.At(8, 8), colors::Blue));
    // The window shows the same frame at its own size.
    EXPECT_TRUE(PixelIs(window, boxX, boxY, colors::Red));
    EXPECT_TRUE(PixelIs(window, 2, 2, colors::Blue));
}

TEST_F(Capture, ScaledCaptureRasterisesTheGuiAtTheLargerSize) {
    struct Label : Behaviour {
        void OnGui() override {
            GetWorld().GetGui().Label({0, 0, 320, 180}, "I",
                                      GuiStyle{"s", 40, colors::White, TextAlignment::Center});
        }
    };
    world->Create("Gui").Add<Label>();
    // Starts the behaviour, so that the captured frame already holds its label.
    world->Step();
    std::string error;
    ASSERT_TRUE(backend->CaptureScreenshot(folder / "gui.png", 2, error)) << error;
    Image window = Frame();
    Decoded shot = ReadPng(folder / "gui.png");
    ASSERT_EQ(shot.width, 2 * Width);
    // Counts the bright pixels in one row. The middle row crosses the stem of the "I", so a stem 4
    // pixels wide in the window should be about 8 in the shot, with 6 to 10 accepted.
    auto inkWidth = [](int width, int y, auto at) {
        int count = 0;
        for (int x = 0; x < width; ++x)
            count += at(x, y).r > 0.5f;
        return count;
    };
    int small = inkWidth(Width, Height / 2, [&](int x, int y) { return window.GetPixel(x, y); });
    int large = inkWidth(shot.width, shot.height / 2, [&](int x, int y) { return shot.At(x, y); });
    EXPECT_GT(small, 0);
    EXPECT_NEAR(large, 2 * small, 2);
}

TEST_F(Capture, OnlyTheNextFrameIsWritten) {
    AddCamera(colors::Blue);
    std::string error;
    ASSERT_TRUE(backend->CaptureScreenshot(folder / "once.png", 1, error)) << error;
    Frame();
    ASSERT_TRUE(std::filesystem::exists(folder / "once.png"));
    // With the file gone, only another write could bring it back, so its absence after the second
    // frame shows that the request was used up.
    std::filesystem::remove(folder / "once.png");
    Frame();
    EXPECT_FALSE(std::filesystem::exists(folder / "once.png"));
}

TEST_F(Capture, RefusesWhatCannotBeWritten) {
    struct Case {
        std::filesystem::path path;
        int scale;
        const char* reasonPart;
    };
    // Each row has one thing wrong. SetUp makes only the outer folder, so "missing" does not
    // exist.
    const Case cases[] = {{folder / "zero.png", 0, "scale"},
                          {folder / "missing" / "shot.png", 1, "no such folder"},
                          {folder / "huge.png", 100000, "larger"}};
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(backend->CaptureScreenshot(c.path, c.scale, error)) << c.path;
        EXPECT_NE(error.find(c.reasonPart), std::string::npos) << error;
    }
}
