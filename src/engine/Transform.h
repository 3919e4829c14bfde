#pragma once
#include "engine/Math.h"

#include <vector>

class GameObject;

// An object's placement: local position and rotation relative to its parent, ordered children.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& Owner() const { return owner; }

    Vec3 Position() const {
        Refresh();
        return worldPosition;
    }
    void SetPosition(Vec3 world);
    Quat Rotation() const {
        Refresh();
        return worldRotation;
    }
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return ToEuler(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(FromEuler(degrees)); }

    Vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 local) {
        localPosition = local;
        Moved();
    }
    Quat LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quat local) {
        localRotation = local;
        Moved();
    }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(FromEuler(degrees)); }

    Vec3 Forward() const { return Rotation() * axis::Forward; }
    Vec3 Up() const { return Rotation() * axis::Up; }
    Vec3 Right() const { return Rotation() * axis::Right; }

    // Moves along the object's own axes.
    void Translate(Vec3 localOffset);
    // Rotates about the object's own axes by Euler angles in degrees.
    void Rotate(Vec3 degrees);
    void RotateAbout(Vec3 localAxis, float degrees);
    void LookAt(Vec3 worldPoint, Vec3 up = axis::Up);

    Transform* Parent() const { return parent; }
    void SetParent(Transform* newParent, bool keepWorldPlacement = true);
    size_t ChildCount() const { return children.size(); }
    Transform& Child(size_t index) const { return *children.at(index); }
    const std::vector<Transform*>& Children() const { return children; }

    // Local-to-world point transform.
    Vec3 TransformPoint(Vec3 local) const { return Position() + Rotation() * local; }

  private:
    void DetachFromParent();
    // The world placement is kept until it or a parent's changes, then worked out again when asked.
    void Refresh() const {
        if (stale)
            WorkOutWorldPlacement();
    }
    void WorkOutWorldPlacement() const;
    void Moved();

    GameObject& owner;
    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    // A stale transform's children are all stale too.
    mutable bool stale = true;
    mutable Vec3 worldPosition{0, 0, 0};
    mutable Quat worldRotation{1, 0, 0, 0};
};
