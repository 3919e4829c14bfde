#pragma once
#include "engine/Image.h"

#include "backends/desktop/Gl.h"

#include <cstdint>
#include <map>
#include <memory>

// Textures on the GPU, uploaded on first use and again when their version changes, freed once the
// texture is gone or unused for a while. A texture drawn from code keeps only the GPU's copy, for
// as long as it lives: its pixels are let go once uploaded. Also holds a plain white texture and
// a soft dot.
class TextureCache {
  public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Binds the texture (white when null) to unit 0, repeating or clamped at its edges.
    void Bind(const std::shared_ptr<Texture>& texture, bool repeat, uint64_t frame);
    void BindWhite() const;
    void BindSoftDot() const;
    void Sweep(uint64_t frame);
    size_t Size() const { return entries.size(); }

  private:
    struct Entry {
        std::weak_ptr<Texture> texture;
        uint64_t version = 0;
        uint64_t lastUsed = 0;
        GLuint name = 0;
        bool onlyCopy = false; // the texture let its pixels go
    };
    static GLuint Upload(GLuint name, const Image& image);
    static void Wrap(bool repeat);

    std::map<const Texture*, Entry> entries;
    GLuint white = 0;
    GLuint softDot = 0;
};
