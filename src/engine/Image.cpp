/*
 * Holds RGBA pixels as one byte array and encodes them as PNG in memory before a file is opened. A
 * texture made from a drawing runs it at the first read of its pixels and keeps the result until
 * released. Setting pixels drops the drawing, and from then on the texture refuses to release
 * them, since nothing could make them again.
 */
#include "engine/Image.h"

#include <algorithm>
#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace {
// Rounded half away from zero, as lround does: exact in double for the 0..255 of a clamped channel.
uint8_t ToByte(float channel) {
    // 0.5 gives 127.5 + 0.5 = 128; 1.0 gives 255.5, which the cast cuts to 255.
    return static_cast<uint8_t>(static_cast<double>(std::clamp(channel, 0.0f, 1.0f) * 255) + 0.5);
}

void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* begin = static_cast<uint8_t*>(data);
    out->insert(out->end(), begin, begin + size);
}
} // namespace

// Negative sizes become 0. The byte count uses the clamped members, so width and height must stay
// declared before bytes.
Image::Image(int width, int height, Color fill)
    : width(std::max(width, 0)), height(std::max(height, 0)),
      bytes(static_cast<size_t>(this->width) * this->height * 4) {
    const uint8_t pixel[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
    for (size_t i = 0; i < bytes.size(); i += 4)
        std::copy(pixel, pixel + 4, &bytes[i]);
}

Color Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return colors::Clear;
    // In an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &bytes[(static_cast<size_t>(y) * width + x) * 4];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

void Image::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    uint8_t* p = &bytes[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
}

std::vector<uint8_t> Image::EncodePng() const {
    std::vector<uint8_t> png;
    if (width > 0 && height > 0)
        stbi_write_png_to_func(AppendBytes, &png, width, height, 4, bytes.data(), width * 4);
    return png;
}

bool Image::WritePng(const std::filesystem::path& path, std::string& error) const {
    std::vector<uint8_t> png = EncodePng();
    if (png.empty()) {
        error = "nothing to encode";
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Closing flushes, so a failed open, write or flush is caught by the one check below.
    file.close();
    if (!file) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

const Image& Texture::Pixels() const {
    if (draw && !drawn) {
        image = draw();
        drawn = true;
    }
    return image;
}

bool Texture::ReleasePixels() {
    if (!draw)
        return false;
    // The version stays as it is: released pixels are not new content.
    image = Image();
    drawn = false;
    return true;
}

void Texture::SetPixels(Image value) {
    image = std::move(value);
    draw = nullptr;
    // Read from the member, as value has been moved from.
    width = image.Width();
    height = image.Height();
    ++version;
}
