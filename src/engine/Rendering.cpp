/*
 * Moves the drawable components forward in time and works out what a camera sees. Cameras,
 * particle systems, trails and animations register with their world on attach and unregister on
 * detach. Particles and trail points already out keep ageing while their component is not live;
 * only new ones stop. A camera's view is built up from VerticalFieldOfView through Window to
 * ViewportPoint, so a projected point agrees with the widened view.
 */
#include "engine/Rendering.h"

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Random.h"
#include "engine/World.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<Material> Renderer::OwnMaterial() {
    // The copy takes the place of sharedMaterial, so later calls return the same one. Without a
    // material the result is null and the flag stays clear, so one set later still gets copied.
    if (!ownCopy && sharedMaterial) {
        sharedMaterial = std::make_shared<Material>(*sharedMaterial);
        ownCopy = true;
    }
    return sharedMaterial;
}

void Camera::OnAttach() {
    GetWorld().Register(*this);
}
void Camera::OnDetach() {
    GetWorld().Unregister(*this);
}
Image Camera::RenderToImage() {
    return GetWorld().RenderCameraToImage(*this);
}

namespace {
float HalfTangent(float degrees) {
    return std::tan(glm::radians(degrees) / 2);
}
} // namespace

float Camera::VerticalFieldOfView(float aspect) const {
    if (keepWidthOfAspect <= 0 || aspect >= keepWidthOfAspect || aspect <= 0)
        return fieldOfView;
    // Half the width at unit distance is held fixed. With 60 degrees kept at aspect 1.5, it is
    // 0.577 * 1.5 = 0.866; at aspect 0.75 that needs a half height of 1.155, a field of about 98
    // degrees.
    float halfWidth = HalfTangent(fieldOfView) * keepWidthOfAspect;
    return glm::degrees(2 * std::atan(halfWidth / aspect));
}

ViewWindow Camera::Window(float aspect) const {
    float authored = HalfTangent(fieldOfView), half = HalfTangent(VerticalFieldOfView(aspect));
    // The added height is split between the edges, the total staying 2 * half. In that example
    // 1.155 is added: a share of 0.75 puts top at 1.443 and bottom at -0.866.
    float added = 2 * (half - authored);
    float top = authored + added * addedHeightAbove, bottom = -(authored + added * (1 - addedHeightAbove));
    float halfWidth = half * aspect;
    return {-halfWidth, halfWidth, bottom, top};
}

std::optional<Vec3> Camera::ViewportPoint(Vec3 world, float aspect) const {
    const Transform& placement = Owner().GetTransform();
    Vec3 local = glm::inverse(placement.Rotation()) * (world - placement.Position());
    // The view looks along positive z. The division by z below would fail at 0 and mirror points
    // behind the camera.
    if (local.z <= 0)
        return std::nullopt;
    ViewWindow view = Window(aspect);
    return Vec3((local.x / local.z - view.left) / (view.right - view.left),
                (local.y / local.z - view.bottom) / (view.top - view.bottom), local.z);
}

void ParticleSystem::OnAttach() {
    GetWorld().Register(*this);
}
void ParticleSystem::OnDetach() {
    GetWorld().Unregister(*this);
}

void ParticleSystem::Play() {
    emitting = ratePerSecond > 0;
    Emit(burstCount);
}

void ParticleSystem::Emit(int count) {
    // Each particle takes four draws: height, angle, speed, lifetime. Changing their number or
    // order changes what a seeded run gives from here on.
    Random& random = GetWorld().GetRandom();
    Vec3 origin = GetTransform().Position();
    for (int i = 0; i < count; ++i) {
        // A direction spread evenly over the sphere.
        float z = random.Range(-1.0f, 1.0f);
        float angle = random.Range(0.0f, 6.2831853f);
        // Equal slices of z cover equal areas of a sphere, so a uniform z is enough; ring is the
        // circle's radius at that height, 0.8 for z 0.6.
        float ring = std::sqrt(std::max(0.0f, 1 - z * z));
        Vec3 direction{ring * std::cos(angle), ring * std::sin(angle), z};
        float particleSpeed = speed * random.Range(0.4f, 1.0f);
        particles.push_back(
            {origin, direction * particleSpeed, 0, lifetime * random.Range(0.6f, 1.0f), size});
    }
}

void ParticleSystem::Simulate(float dt) {
    if (playOnStart && !startedOnce && IsLive()) {
        startedOnce = true;
        Play();
    }
    for (auto& particle : particles) {
        particle.age += dt;
        particle.position += particle.velocity * dt;
    }
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!emitting || !IsLive())
        return;
    // The fraction of a particle left over is carried to the next step: at 50 per second and steps
    // of 0.03, the first emits 1 and keeps 0.5, the second emits 2.
    emitDebt += ratePerSecond * dt;
    int count = static_cast<int>(emitDebt);
    emitDebt -= static_cast<float>(count);
    Emit(count);
}

void TrailRenderer::OnAttach() {
    GetWorld().Register(*this);
}
void TrailRenderer::OnDetach() {
    GetWorld().Unregister(*this);
}

void TrailRenderer::Simulate(float dt) {
    for (auto& point : points)
        point.age += dt;
    std::erase_if(points, [this](const Point& p) { return p.age >= time; });
    if (!IsLive())
        return;
    // Distance is measured from the last point dropped, not from the last step, so slow movement
    // adds up: at 0.2 a step and a minimum of 0.5, every third step drops a point.
    Vec3 here = GetTransform().Position();
    if (points.empty() || glm::length(here - points.back().position) >= minVertexDistance)
        points.push_back({here, 0});
}

void Animation::OnAttach() {
    GetWorld().Register(*this);
}
void Animation::OnDetach() {
    GetWorld().Unregister(*this);
}

bool Animation::Play(const std::string& clipName) {
    if (!clips.contains(clipName))
        return false;
    playing = clipName;
    clipTime = 0;
    // Puts the object in the clip's starting pose at once, without waiting for the next step. An
    // empty clip ends here, though Play still returns true.
    Simulate(0);
    return true;
}

void Animation::Simulate(float dt) {
    if (!playing)
        return;
    const AnimationClip& clip = clips.at(*playing);
    clipTime = std::min(clipTime + dt, clip.Length());
    if (clip.keys.empty()) {
        playing.reset();
        return;
    }
    // Keys must be in ascending time: Length reads the last one, and this search takes the first
    // at or after clipTime. With keys at 0, 1 and 3, time 1.5 blends from 1 to 3 with t 0.25.
    auto next =
        std::find_if(clip.keys.begin(), clip.keys.end(), [this](auto& key) { return key.time >= clipTime; });
    if (next == clip.keys.end())
        next = std::prev(clip.keys.end());
    auto previous = next == clip.keys.begin() ? next : std::prev(next);
    float span = next->time - previous->time;
    float t = span > 0 ? (clipTime - previous->time) / span : 1;
    Transform& transform = GetTransform();
    transform.SetLocalPosition(glm::mix(previous->localPosition, next->localPosition, t));
    transform.SetLocalRotation(glm::slerp(FromEuler(previous->localEuler), FromEuler(next->localEuler), t));
    // Checked after the pose is set, so that a step past the end still lands on the last key.
    if (clipTime >= clip.Length())
        playing.reset();
}
