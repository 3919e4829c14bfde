#pragma once
// Trigger contacts through a collision world: no dynamics, only the overlaps that begin.
#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class btBroadphasePair;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
struct btDispatcherInfo;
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
    // Sets the shape's size, and has the collider re-placed in the next step.
    void Resize() {
        ApplySize();
        resized = true;
    }
    virtual void ApplySize() = 0;

  private:
    friend class Physics;
    void OnAttach() override;
    void OnDetach() override;

    // What decides whether its pairs are tested, as of the last step: live, trigger, listened to.
    static constexpr unsigned Live = 1, Trigger = 2, Listened = 4;
    unsigned StandingNow() const;

    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> body;
    uint64_t id = 0;
    bool resized = true; // its bounds are still to be worked out
    unsigned standing = 0;
    Vec3 boundsCenter{0, 0, 0}; // where its bounds were last put
};

class SphereCollider : public Collider {
  public:
    SphereCollider();
    float Radius() const { return radius; }
    void SetRadius(float value);

  private:
    void ApplySize() override;
    float radius = 0.5f;
};

class BoxCollider : public Collider {
  public:
    BoxCollider();
    Vec3 Size() const { return size; }
    void SetSize(Vec3 value);

  private:
    void ApplySize() override;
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

    // After a physics step: the pairs that began to overlap, in a fixed order. Only colliders whose
    // placement or size changed are re-placed, and only pairs with one of those are tested again.
    using Pairs = std::vector<std::pair<Collider*, Collider*>>;
    const Pairs& Step();
    // The collider's object has just got its first contact handler: the overlaps it was already in
    // as of the last step count as under way, not as beginning.
    void CatchUp(Collider& collider);

  private:
    struct Implementation;
    std::unique_ptr<Implementation> impl;
    void PlaceColliders();
    void Bound(Collider& collider, bool resized);
    void FindBegun();
    // Only a pair that can call a handler is tested: both live, one a trigger, one listened to.
    static bool Tested(unsigned standingA, unsigned standingB);
    static void TestWhenUseful(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                               const btDispatcherInfo& info);
    void TestNow(btBroadphasePair& pair);
    static bool Touching(const btBroadphasePair& pair);

    // A touching pair, the lower id first.
    struct Touch {
        Collider* first;
        Collider* second;
        auto Key() const { return std::pair{first->Id(), second->Id()}; }
    };
    std::vector<Collider*> colliders;
    std::vector<Touch> overlapping; // by key; kept with the next step's so that a step allocates nothing
    std::vector<Touch> overlappingNow;
    Pairs began;
    uint64_t nextId = 1;
};
