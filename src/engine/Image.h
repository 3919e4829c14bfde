#pragma once
#include "engine/Color.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// RGBA8 pixels, row 0 at the top.
class Image {
  public:
    Image() = default;
    Image(int width, int height, Color fill = colors::Clear);

    int Width() const { return width; }
    int Height() const { return height; }
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color color);
    const std::vector<uint8_t>& Bytes() const { return bytes; }
    std::vector<uint8_t>& Bytes() { return bytes; }

    std::vector<uint8_t> EncodePng() const;
    // False, with the reason in error, when the file cannot be written.
    bool WritePng(const std::filesystem::path& path, std::string& error) const;

  private:
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
};

// An image the renderer can draw; its content may change (the renderer notices by version). One
// made from a drawing is drawn the first time its pixels are read: a run draws only the images it
// shows, and a headless run none. Such pixels may be let go once the GPU holds a copy: they are
// drawn again if read again.
class Texture {
  public:
    explicit Texture(Image image, std::string name = {})
        : name(std::move(name)), width(image.Width()), height(image.Height()), image(std::move(image)) {}
    Texture(int width, int height, std::function<Image()> draw, std::string name = {})
        : name(std::move(name)), width(width), height(height), draw(std::move(draw)) {}
    const std::string& Name() const { return name; }
    const Image& Pixels() const;
    void SetPixels(Image value);
    // Frees the pixels when they can be drawn again; whether it did.
    bool ReleasePixels();
    uint64_t Version() const { return version; }
    int Width() const { return width; }
    int Height() const { return height; }

  private:
    std::string name;
    int width, height;
    std::function<Image()> draw; // until pixels are set
    mutable Image image;
    mutable bool drawn = false;
    uint64_t version = 1;
};
