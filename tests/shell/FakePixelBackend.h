#pragma once
// A headless backend that has pixels: a camera renders to an image painted by a function of the
// camera, and screenshots are noted instead of written, so the capture tools can be checked
// without a window.
#include "backends/headless/HeadlessBackend.h"
#include "clients/Store.h"
#include "engine/Image.h"
#include "engine/World.h"

#include <filesystem>
#include <functional>
#include <vector>

class FakePixelBackend : public HeadlessBackend {
  public:
    struct Screenshot {
        std::filesystem::path path;
        int scale;
    };

    explicit FakePixelBackend(ScreenSize size) : HeadlessBackend(size) {}

    bool HasPixels() const override { return true; }
    Image RenderCameraToImage(World&, Camera& camera) override {
        ++renders;
        return paint ? paint(camera) : Image(Screen().width, Screen().height);
    }
    bool CaptureScreenshot(const std::filesystem::path& path, int scale, std::string&) override {
        screenshots.push_back({path, scale});
        return true;
    }

    std::function<Image(const Camera&)> paint;
    std::vector<Screenshot> screenshots;
    int renders = 0;
};

// A world over that backend, quiet in the log, seeded as the test world is.
struct PixelWorld {
    FakePixelBackend backend;
    Log log;
    Store store;
    World world{backend, store, log};

    explicit PixelWorld(ScreenSize size = {4, 2}) : backend(size) {
        world.GetLog().SetEcho(false);
        world.GetRandom().Seed(1);
    }
};

// Runs a test in a folder of its own, as the working directory, and goes back after.
class WorkingFolder {
  public:
    explicit WorkingFolder(const std::filesystem::path& folder) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

  private:
    std::filesystem::path previous;
};
