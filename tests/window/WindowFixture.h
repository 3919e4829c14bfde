/*
 * Gives tests a world running on a real desktop backend and helpers that check the pixels it
 * shows. Opening builds the backend and then the world over it, scene helpers fill that world, and
 * a frame call steps it once and reads the screen back as an image. The free functions then
 * compare that image with expected colors, within a tolerance.
 */
#pragma once
// A real desktop backend (offscreen under SDL_VIDEODRIVER=offscreen) with a world over it.
#include "backends/desktop/DesktopBackend.h"
#include "clients/Store.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

class WindowTest : public ::testing::Test {
  public:
    static constexpr int Width = 320, Height = 180;

  protected:
    // The game's own backend, drawing straight into the window: the offscreen driver's window is
    // single-buffered, so what it shows can still be read after the swap.
    void SetUp() override { Open({}); }
    // The world was built on a reference to the backend, so it must go first. Resetting empty
    // pointers does nothing, so repeated calls are harmless.
    void TearDown() override {
        world.reset();
        backend.reset();
    }
    // A test may call this again to swap the default window for one with other options; objects
    // from the earlier world are gone afterwards. Any size passed in is overwritten.
    void Open(Options options) {
        TearDown();
        options.size = {Width, Height};
        std::string error;
        std::unique_ptr<Backend> made = CreateDesktopBackend(options, error);
        // A failed assertion returns from this function only, leaving backend and world null while
        // the caller carries on.
        ASSERT_TRUE(made) << error;
        backend.reset(static_cast<DesktopBackend*>(made.release()));
        world = std::make_unique<World>(*backend, store, log);
        world->GetLog().SetEcho(false);
    }

    Camera& AddCamera(Color background, Vec3 position = {0, 0, 0}, Vec3 euler = {0, 0, 0}) {
        GameObject& object = world->Create("Camera");
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetEulerAngles(euler);
        Camera& camera = object.Add<Camera>();
        camera.backgroundColor = background;
        return camera;
    }

    MeshRenderer& AddBox(Vec3 position, std::shared_ptr<Material> material, Vec3 size = {2, 2, 2}) {
        GameObject& object = world->Create("Box");
        object.GetTransform().SetPosition(position);
        MeshRenderer& renderer = object.Add<MeshRenderer>();
        renderer.mesh = Mesh::Box(size);
        renderer.sharedMaterial = std::move(material);
        return renderer;
    }

    static std::shared_ptr<Material> Unlit(Color color) {
        auto material = std::make_shared<Material>(Shader::Emissive);
        material->SetColor("_Color", color);
        return material;
    }

    // One whole frame, then the frame as the window shows it.
    Image Frame() {
        world->Step();
        return backend->ReadScreen({0, 0, Width, Height});
    }

    std::unique_ptr<DesktopBackend> backend;
    Log log;
    Store store;
    // Declared last, so it is destroyed before the members it was built from.
    std::unique_ptr<World> world;
};

// Alpha is ignored. The default tolerance is about 0.0118 per channel, so 0.50 matches 0.51 but
// not 0.52.
inline bool Near(Color a, Color b, float tolerance = 3 / 255.0f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline ::testing::AssertionResult PixelIs(const Image& image, int x, int y, Color expected,
                                          float tolerance = 3 / 255.0f) {
    Color got = image.GetPixel(x, y);
    if (Near(got, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g << ", " << got.b
           << "), expected (" << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

inline int CountNear(const Image& image, Color color, float tolerance = 3 / 255.0f) {
    int count = 0;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            count += Near(image.GetPixel(x, y), color, tolerance);
    return count;
}
