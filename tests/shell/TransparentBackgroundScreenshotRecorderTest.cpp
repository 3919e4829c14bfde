/*
 * Checks how the recorder turns a camera's view into numbered PNG files with a transparent
 * background. The painted backend stands in for drawing: each frame is rendered once over white
 * and once over black, and the difference between the two gives the alpha. The tests follow that
 * path from the choice of folder through the frame count, the log and the clock to the pixels read
 * back from disk. They also cover a world without pixels, an object without a camera, and the
 * options that decide which capture tools are added.
 */
#include "FakePixelBackend.h"
#include "support/Run.h"
#include "support/TestWorld.h"

#include "engine/Rendering.h"
#include "shell/AddCaptureTools.h"
#include "shell/CaptureScreenshot.h"
#include "shell/TransparentBackgroundScreenshotRecorder.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <algorithm>
#include <gtest/gtest.h>

namespace {
// These components are whole steps of 255 (0.2 is 51, 0.4 is 102, 0.6 is 153), so the PNG test can
// compare them exactly.
constexpr Color Opaque{0.2f, 0.4f, 0.6f, 1};
constexpr Color HalfCoverGrey{0.5f, 0.5f, 0.5f, 1};

// A 3 × 1 frame: the camera's background, an opaque object, a grey object covering half its pixel.
Image PaintFrame(const Camera& camera) {
    Image image(3, 1);
    Color background = camera.backgroundColor;
    image.SetPixel(0, 0, background);
    image.SetPixel(1, 0, Opaque);
    // Over white this gives 0.75 and over black 0.25. The difference of 0.5 leaves an alpha of
    // 0.5, and 0.25 / 0.5 gives back the object's own grey of 0.5.
    image.SetPixel(2, 0, Lerp(background, HalfCoverGrey, 0.5f));
    return image;
}

// A recorder on a camera, writing under a temporary folder.
struct Recording {
    TempFolder folder;
    // The screen matches the 3 × 1 image that PaintFrame makes. The members below take references
    // into this world, so it has to be declared before them.
    PixelWorld pixels{{3, 1}};
    GameObject& cameraObject = pixels.world.Create("Main Camera");
    Camera& camera = cameraObject.Add<Camera>();
    TransparentBackgroundScreenshotRecorder& recorder =
        cameraObject.Add<TransparentBackgroundScreenshotRecorder>();

    // The painter and the folder name are set before any frame runs, as the recorder picks its
    // folder and saves its first picture in the first frame.
    explicit Recording(const std::string& name) : folder(name) {
        pixels.backend.paint = PaintFrame;
        recorder.folderBaseName = Base();
    }
    std::string Base() const { return (folder.Path() / "Screenshots").string(); }
    std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        // Lines of every level are taken, so a test that compares the whole list also notices an
        // unexpected warning.
        for (const LogLine& line : pixels.world.GetLog().All())
            lines.push_back(line.text);
        return lines;
    }
};

std::string CompletionLine(int frames) {
    return "Complete! " + std::to_string(frames) + " videoframes rendered. File names are 0 indexed)";
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename());
    // A directory iterator gives entries in no particular order, so they are sorted before being
    // compared with a list.
    std::sort(files.begin(), files.end());
    return files;
}

struct Rgba {
    int r, g, b, a;
};
std::vector<Rgba> ReadPng(const std::string& path) {
    int width = 0, height = 0, channels = 0;
    // The final 4 asks for four channels per pixel whatever the file holds, which the index i * 4
    // below relies on.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    std::vector<Rgba> pixels;
    // A file that cannot be read gives an empty list, which the caller notices by its size.
    if (!data)
        return pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.push_back({data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]});
    stbi_image_free(data);
    return pixels;
}
} // namespace

TEST(TransparentBackgroundScreenshotRecorder, WritesIntoTheFirstFolderNameNotTaken) {
    struct Case {
        std::vector<std::string> present;
        std::string chosen;
    };
    // The last case leaves a gap: with Screenshots and Screenshots2 taken, the recorder picks
    // Screenshots1, the first free name, and not one past the highest number.
    const Case cases[] = {
        {{}, "Screenshots"},
        {{"Screenshots"}, "Screenshots1"},
        {{"Screenshots", "Screenshots1"}, "Screenshots2"},
        {{"Screenshots", "Screenshots2"}, "Screenshots1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        Recording recording("recorder-folders");
        for (const std::string& name : c.present)
            std::filesystem::create_directory(recording.folder.Path() / name);
        recording.pixels.world.RunFrames(1);
        EXPECT_TRUE(std::filesystem::exists(recording.folder.Path() / c.chosen / "0000 shot.png"));
        // Folders that were there before must not receive any pictures.
        for (const std::string& name : c.present)
            EXPECT_TRUE(std::filesystem::is_empty(recording.folder.Path() / name));
    }
}

TEST(TransparentBackgroundScreenshotRecorder, ByDefaultSavesTwentyFourFramesAtTwentyFourPerSecond) {
    Recording recording("recorder-default");
    World& world = recording.pixels.world;
    world.RunFrames(26);

    std::vector<std::filesystem::path> expectedFiles;
    std::vector<std::string> expectedLines;
    // File names count from 0 and log lines from 1, so the first frame is "0000 shot.png" and
    // "Rendered frame 1".
    for (int frame = 0; frame < 24; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "%04d shot.png", frame);
        expectedFiles.push_back(name);
        expectedLines.push_back("Rendered frame " + std::to_string(frame + 1));
    }
    // Frame 25 finds all saved; frame 26 says so, as every later frame does.
    expectedLines.push_back(CompletionLine(24));
    EXPECT_EQ(FilesIn(recording.Base()), expectedFiles);
    EXPECT_EQ(recording.LogLines(), expectedLines);
    world.RunFrames(2);
    EXPECT_EQ(recording.LogLines().back(), CompletionLine(24));
    // Two more frames add exactly two completion lines and no other line.
    EXPECT_EQ(recording.LogLines().size(), expectedLines.size() + 2);

    EXPECT_EQ(world.GetClock().CaptureFrameRate(), 24);
    // 28 frames have run, the first at time 0, which makes 27 steps of 1/24 second.
    EXPECT_NEAR(world.GetClock().FrameTime(), 27.0 / 24, 1e-9);
    // Each of the 24 saved frames takes two renders, one per background, and the frames after the
    // last save take none.
    EXPECT_EQ(recording.pixels.backend.renders, 48);
}

TEST(TransparentBackgroundScreenshotRecorder,
     WithNoFramesToCaptureWritesNothingAndCompletesFromTheNextFrame) {
    Recording recording("recorder-none");
    recording.recorder.framesToCapture = 0;
    World& world = recording.pixels.world;
    world.RunFrames(1);
    // The first frame only finds that there is nothing left to save; the completion line starts
    // with the second.
    EXPECT_TRUE(recording.LogLines().empty());
    world.RunFrames(2);
    EXPECT_EQ(recording.LogLines(), std::vector<std::string>({CompletionLine(0), CompletionLine(0)}));
    // The folder is made even when no frame is asked for: is_empty would throw if it did not
    // exist.
    EXPECT_TRUE(std::filesystem::is_empty(recording.Base()));
    EXPECT_EQ(recording.pixels.backend.renders, 0);
}

TEST(TransparentBackgroundScreenshotRecorder, SavesTheBackgroundTransparentAndObjectsInTheirColours) {
    Recording recording("recorder-pixels");
    recording.pixels.world.RunFrames(1);
    std::vector<Rgba> pixels = ReadPng(recording.Base() + "/0000 shot.png");
    ASSERT_EQ(pixels.size(), 3u);
    // The background is 1 over white and 0 over black, so its alpha is 1 - (1 - 0) = 0 and its
    // colour is written as black.
    EXPECT_EQ(pixels[0].a, 0);
    EXPECT_EQ(pixels[0].r + pixels[0].g + pixels[0].b, 0);
    EXPECT_EQ(pixels[1].r, 51);
    EXPECT_EQ(pixels[1].g, 102);
    EXPECT_EQ(pixels[1].b, 153);
    EXPECT_EQ(pixels[1].a, 255);
    // Half covered: alpha one half, the grey over black doubled back to 0.5.
    for (int channel : {pixels[2].r, pixels[2].g, pixels[2].b, pixels[2].a})
        EXPECT_NEAR(channel, 128, 1);
}

TEST(TransparentBackgroundScreenshotRecorder, TheRedChannelsDecideTheCover) {
    struct Case {
        const char* what;
        Color overWhite, overBlack, expected;
    };
    // The expected values follow from alpha = 1 - (white red - black red) and colour = black /
    // alpha. In the last case alpha is 1 - (1 - 0.75) = 0.75, and green would be 0.9 / 0.75 = 1.2,
    // so it is held to 1.
    const Case cases[] = {
        {"background", colors::White, colors::Black, colors::Clear},
        {"opaque object", Opaque, Opaque, Opaque},
        {"half cover", {0.75f, 0.75f, 0.75f, 1}, {0.25f, 0.25f, 0.25f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"green and blue do not count", {0.3f, 1, 1, 1}, {0.3f, 0, 0, 1}, {0.3f, 0, 0, 1}},
        {"quarter cover, held to 1", {1, 1, 1, 1}, {0.75f, 0.9f, 0, 1}, {1, 1, 0, 0.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image white(1, 1, c.overWhite), black(1, 1, c.overBlack), out(1, 1);
        ComposeTransparentBackground(white, black, out);
        Color got = out.GetPixel(0, 0);
        // Colours get more room than alpha because dividing by alpha enlarges a rounding error: at
        // alpha 0.5, one step of 255 becomes two.
        EXPECT_NEAR(got.r, c.expected.r, 2.5f / 255);
        EXPECT_NEAR(got.g, c.expected.g, 2.5f / 255);
        EXPECT_NEAR(got.b, c.expected.b, 2.5f / 255);
        EXPECT_NEAR(got.a, c.expected.a, 1.5f / 255);
    }
}

TEST(TransparentBackgroundScreenshotRecorder, DrawsWithTwoCopiesOfItsCameraOverWhiteAndOverBlack) {
    Recording recording("recorder-cameras");
    // The camera is set up before the first frame, in which the copies are made, and both copies
    // must show these values.
    recording.cameraObject.GetTransform().SetPosition({1, 2, 3});
    recording.cameraObject.GetTransform().SetEulerAngles({0, 30, 0});
    recording.camera.fieldOfView = 45;
    recording.camera.cullingMask = 0x0f;
    recording.camera.depth = 3;
    World& world = recording.pixels.world;
    world.RunFrames(1);

    struct Expected {
        const char* name;
        Color background;
    };
    for (Expected e :
         {Expected{"White Background Camera", colors::White}, {"Black Background Camera", colors::Black}}) {
        SCOPED_TRACE(e.name);
        GameObject* holder = world.Find(e.name);
        ASSERT_NE(holder, nullptr);
        auto* camera = holder->Get<Camera>();
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(holder->Parent(), &recording.cameraObject);
        EXPECT_EQ(camera->backgroundColor, e.background);
        EXPECT_EQ(camera->fieldOfView, 45);
        EXPECT_EQ(camera->cullingMask, 0x0fu);
        EXPECT_EQ(camera->depth, 3);
        EXPECT_FALSE(camera->IsEnabled());
        // Only the original camera's object is moved; the copy must follow because it is its
        // child. The position is put back afterwards so the second pass starts from the same
        // place.
        recording.cameraObject.GetTransform().SetPosition({1, 2, 13});
        EXPECT_NEAR(glm::length(holder->GetTransform().Position() - Vec3(1, 2, 13)), 0, 1e-5f);
        recording.cameraObject.GetTransform().SetPosition({1, 2, 3});
    }
}

TEST(TransparentBackgroundScreenshotRecorder, WithoutPixelsSaysSoOnceAndRecordsNothing) {
    TempFolder folder("recorder-headless");
    TestWorld world;
    GameObject& cameraObject = world.Create("Main Camera");
    cameraObject.Add<Camera>();
    cameraObject.Add<TransparentBackgroundScreenshotRecorder>().folderBaseName =
        (folder.Path() / "Screenshots").string();
    world.Frames(30);
    // Thirty frames leave a single line, so the warning is not repeated each frame.
    ASSERT_EQ(world.GetLog().All().size(), 1u);
    EXPECT_EQ(world.GetLog().All()[0].level, LogLevel::Warning);
    // Not even the Screenshots folder is made here, unlike in a recording of no frames.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    EXPECT_EQ(world.Engine().GetClock().CaptureFrameRate(), 0);
    EXPECT_EQ(world.Engine().Find("White Background Camera"), nullptr);
}

TEST(TransparentBackgroundScreenshotRecorder, WithoutACameraLogsAnError) {
    TempFolder folder("recorder-no-camera");
    // This world does have pixels, so the missing camera is the only thing that can stop the
    // recorder.
    PixelWorld pixels;
    pixels.world.Create("Not a camera").Add<TransparentBackgroundScreenshotRecorder>().folderBaseName =
        (folder.Path() / "Screenshots").string();
    pixels.world.RunFrames(3);
    EXPECT_TRUE(pixels.world.GetLog().Contains(LogLevel::Error, "needs a camera"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(AddCaptureTools, PutsOnlyTheToolsTheOptionsAskFor) {
    struct Case {
        bool screenshotKey;
        int recordFrames;
    };
    // A record count of 0 or below, such as the -1 here, adds no recorder.
    const Case cases[] = {{false, 0}, {true, 0}, {false, 5}, {true, 12}, {false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenshotKey << " " << c.recordFrames);
        TestWorld world;
        GameObject& camera = world.Create("Camera");
        Options options;
        options.screenshotKey = c.screenshotKey;
        options.recordFrames = c.recordFrames;
        AddCaptureTools(camera, options);
        EXPECT_EQ(camera.Get<CaptureScreenshot>() != nullptr, c.screenshotKey);
        auto* recorder = camera.Get<TransparentBackgroundScreenshotRecorder>();
        ASSERT_EQ(recorder != nullptr, c.recordFrames > 0);
        if (recorder) {
            EXPECT_EQ(recorder->framesToCapture, c.recordFrames);
        }
    }
}
