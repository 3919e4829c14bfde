#pragma once
// Trigger contacts through a collision world: no dynamics, only the overlaps that begin.
#include "platform/Component.h"
#include "platform/Math.h"

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class Physics;

class Collider : public Component {
  public:
    ~Collider() override;
    bool isTrigger = false;
    Vec3 center{0, 0, 0}; // local offset from the object

    uint64_t Id() const { return id; }
    // Enabled, on a live object, and not yet destroyed.
    bool TakesPart() const { return IsLive(); }

  protected:
    explicit Collider(std::unique_ptr<btCollisionShape> shape);
    btCollisionShape& Shape() const { return *shape; }
    virtual void Resize() = 0;

  private:
    friend class Physics;
    void OnAttach() override;
    void OnDetach() override;

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> body;
    uint64_t id = 0;
};

class SphereCollider : public Collider {
  public:
    SphereCollider();
    float Radius() const { return radius; }
    void SetRadius(float value);

  private:
    void Resize() override;
    float radius = 0.5f;
};

class BoxCollider : public Collider {
  public:
    BoxCollider();
    Vec3 Size() const { return size; }
    void SetSize(Vec3 value);

  private:
    void Resize() override;
    Vec3 size{1, 1, 1};
};

class Physics {
  public:
    Physics();
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    void Add(Collider& collider);
    void Remove(Collider& collider);

    // After a physics step: the pairs that began to overlap, in a fixed order.
    std::vector<std::pair<Collider*, Collider*>> Step();
    size_t ColliderCount() const { return colliders.size(); }

  private:
    struct Implementation;
    std::unique_ptr<Implementation> impl;
    std::vector<Collider*> colliders;
    std::set<std::pair<uint64_t, uint64_t>> overlapping;
    uint64_t nextId = 1;
};
