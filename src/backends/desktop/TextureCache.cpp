/*
 * Maps each engine texture, by its address, to a GL texture name. Bind uploads when the entry is
 * new or out of date and stamps it with the frame; Sweep compares those stamps with the frame it
 * is given, so both must count the same frames. All of it, constructor and destructor included,
 * needs the GL context current.
 */
#include "backends/desktop/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr uint64_t UnusedFramesBeforeFree = 120;

// White, with alpha falling from the middle as the square of what is left to the rim: halfway out
// it is 0.25, and the corners are clamped to 0. The size must be above 1, or middle is 0 and
// divides.
Image SoftDot(int size) {
    Image image(size, size);
    float middle = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float distance = std::hypot(x - middle, y - middle) / middle;
            float alpha = std::clamp(1 - distance, 0.0f, 1.0f);
            image.SetPixel(x, y, {1, 1, 1, alpha * alpha});
        }
    return image;
}
} // namespace

TextureCache::TextureCache() {
    white = Upload(0, Image(1, 1, colors::White));
    softDot = Upload(0, SoftDot(32));
}

TextureCache::~TextureCache() {
    for (auto& [key, entry] : entries)
        glDeleteTextures(1, &entry.name);
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &softDot);
}

// Name 0 makes a new texture; any other keeps its name and has its storage replaced. The texture
// is left bound.
GLuint TextureCache::Upload(GLuint name, const Image& image) {
    if (!name)
        glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Row 0 of the image goes to t = 0, so a quad's top edge samples t = 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(image.Width(), 1), std::max(image.Height(), 1), 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, image.Bytes().empty() ? nullptr : image.Bytes().data());
    // GL's default minifying filter needs mipmaps, and only level 0 is uploaded here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}

// Acts on whichever texture is bound. Bind sets it each time, as one texture may be drawn both
// ways.
void TextureCache::Wrap(bool repeat) {
    GLint mode = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
}

void TextureCache::Bind(const std::shared_ptr<Texture>& texture, bool repeat, uint64_t frame) {
    glActiveTexture(GL_TEXTURE0);
    if (!texture) {
        BindWhite();
        return;
    }
    Entry& entry = entries[texture.get()];
    // A new texture can be allocated at the address of a dead one, so the key alone proves
    // nothing; the weak pointer must also share its owner and still be alive.
    bool same = !entry.texture.owner_before(texture) && !texture.owner_before(entry.texture) &&
                !entry.texture.expired();
    if (!entry.name || !same || entry.version != texture->Version()) {
        entry.texture = texture;
        entry.version = texture->Version();
        entry.name = Upload(entry.name, texture->Pixels());
        // Only after the upload, which reads the pixels.
        entry.onlyCopy = texture->ReleasePixels();
    }
    entry.lastUsed = frame;
    glBindTexture(GL_TEXTURE_2D, entry.name);
    Wrap(repeat);
}

// Needs no Wrap: a single texel looks the same repeated or clamped.
void TextureCache::BindWhite() const {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, white);
}

void TextureCache::BindSoftDot() const {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, softDot);
    Wrap(false);
}

void TextureCache::Sweep(uint64_t frame) {
    for (auto it = entries.begin(); it != entries.end();) {
        Entry& entry = it->second;
        // An entry last used in frame 10 goes at frame 131, the first above 10 + 120. One holding
        // the only copy stays until its texture dies, since it could not be uploaded again.
        bool unused = !entry.onlyCopy && entry.lastUsed + UnusedFramesBeforeFree < frame;
        bool stale = entry.texture.expired() || unused;
        if (stale)
            glDeleteTextures(1, &entry.name);
        it = stale ? entries.erase(it) : std::next(it);
    }
}
