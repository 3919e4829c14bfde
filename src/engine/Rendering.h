#pragma once
// The drawable components. The engine keeps their data and motion; a backend draws them.
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Mesh.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Image;

class Renderer : public Component {
  public:
    std::shared_ptr<Material> sharedMaterial;
    // The renderer's own copy, made on first use, so that others sharing the material are untouched.
    std::shared_ptr<Material> OwnMaterial();
    bool HasOwnMaterial() const { return ownCopy; }

  private:
    bool ownCopy = false;
};

class MeshRenderer : public Renderer {
  public:
    std::shared_ptr<Mesh> mesh;
};

class SpriteRenderer : public Renderer {
  public:
    std::shared_ptr<Texture> sprite;
    Vec2 size{1, 1}; // world units
    Color color = colors::White;
};

enum class ClearMode { SolidColor, DepthOnly };

// What a camera sees at unit distance in front of it: the tangents of its view's edges, left and
// bottom negative.
struct ViewWindow {
    float left, right, bottom, top;
};

class Camera : public Component {
  public:
    ClearMode clearMode = ClearMode::SolidColor;
    Color backgroundColor = colors::Black;
    uint32_t cullingMask = 0xffffffffu;
    float depth = 0;
    float fieldOfView = 60; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 2000;
    // Above 0: on a screen narrower than this aspect (width / height) the view keeps the width
    // that fieldOfView gives at this aspect, growing in height instead of losing its sides.
    float keepWidthOfAspect = 0;
    // Of the height that keeping the width adds, the share above the view's centre line: 0.5 keeps
    // what the camera looks at in the middle, more puts it lower on the screen.
    float addedHeightAbove = 0.5f;

    // The vertical field, degrees, on a screen of this aspect.
    float VerticalFieldOfView(float aspect) const;
    ViewWindow Window(float aspect) const;
    // Where a world point shows on a screen of this aspect: x and y 0 to 1 from the bottom-left
    // corner, z its distance along the view; nothing for a point behind the camera.
    std::optional<Vec3> ViewportPoint(Vec3 world, float aspect) const;

    bool Draws(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }
    // Renders this camera now into an image of the screen's size (empty without a renderer).
    Image RenderToImage();

  private:
    void OnAttach() override;
    void OnDetach() override;
};

// Emits particles from its object: a burst on Play, and a continuous rate while emitting.
class ParticleSystem : public Renderer {
  public:
    struct Particle {
        Vec3 position, velocity;
        float age, lifetime, size;
    };

    int burstCount = 30;
    float ratePerSecond = 0;
    float lifetime = 0.8f;
    float speed = 20;
    float size = 0.6f;
    bool playOnStart = false;

    void Play();
    void Stop() { emitting = false; }
    const std::vector<Particle>& Particles() const { return particles; }

    // Engine: advance by dt; new particles use the world random source.
    void Simulate(float dt);

  private:
    void OnAttach() override;
    void OnDetach() override;
    void Emit(int count);

    bool emitting = false;
    bool startedOnce = false;
    float emitDebt = 0;
    std::vector<Particle> particles;
};

// A ribbon behind a moving object: points dropped as it moves, each living `time` seconds.
class TrailRenderer : public Renderer {
  public:
    struct Point {
        Vec3 position;
        float age;
    };
    float time = 1;
    float startWidth = 1;
    float endWidth = 0;
    float minVertexDistance = 0.5f;

    const std::vector<Point>& Points() const { return points; }
    void Clear() { points.clear(); }
    void Simulate(float dt);

  private:
    void OnAttach() override;
    void OnDetach() override;
    std::vector<Point> points;
};

// Keyframed transform tracks on the object, played once by name.
struct AnimationClip {
    struct Key {
        float time;
        Vec3 localPosition;
        Vec3 localEuler;
    };
    std::vector<Key> keys;
    float Length() const { return keys.empty() ? 0 : keys.back().time; }
};

class Animation : public Component {
  public:
    std::map<std::string, AnimationClip> clips;
    bool Play(const std::string& clipName);
    bool IsPlaying() const { return playing.has_value(); }
    void Simulate(float dt);

  private:
    void OnAttach() override;
    void OnDetach() override;
    std::optional<std::string> playing;
    float clipTime = 0;
};

// Drawing switches that hold for the whole run.
struct Graphics {
    bool wireframe = false;
};
