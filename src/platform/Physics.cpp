/*
 * Finds which trigger contacts begin in each physics step, using Bullet for collision detection
 * only. Colliders register themselves on attach and leave on detach. Step copies their transforms
 * into Bullet, refreshes bounds and candidate pairs, runs the exact tests, and then FindBegun
 * compares the touching pairs with those of the step before. That remembered list is the state
 * carried between steps, and it holds plain pointers, so a collider must be removed before it
 * dies.
 */
#include "platform/Physics.h"

#include "platform/GameObject.h"
#include "platform/World.h"

#include <algorithm>
#include <btBulletCollisionCommon.h>

namespace {
btVector3 ToBullet(Vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion ToBullet(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

} // namespace

struct Physics::Implementation {
    // With this off, updateAabbs recomputes bounds for active bodies only, which is what makes the
    // sleeping in PlaceColliders save work.
    Implementation() { world.setForceUpdateAllAabbs(false); }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    // Declared last because it points to the three members above, and so is also destroyed first.
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
};

Collider::Collider(std::unique_ptr<btCollisionShape> ownShape)
    : shape(std::move(ownShape)), body(std::make_unique<btCollisionObject>()) {
    body->setCollisionShape(shape.get());
    // Lets FindBegun get from a Bullet body back to its collider.
    body->setUserPointer(this);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

Collider::~Collider() = default;

void Collider::OnAttach() {
    GetWorld().GetPhysics().Add(*this);
}
void Collider::OnDetach() {
    GetWorld().GetPhysics().Remove(*this);
}

SphereCollider::SphereCollider() : Collider(std::make_unique<btSphereShape>(0.5f)) {}

void SphereCollider::SetRadius(float value) {
    radius = value;
    Resize();
}

void SphereCollider::ApplySize() {
    static_cast<btSphereShape&>(Shape()).setUnscaledRadius(radius);
}

// Bullet takes half extents, so this is the 1 x 1 x 1 box that ApplySize scales.
BoxCollider::BoxCollider() : Collider(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f))) {}

void BoxCollider::SetSize(Vec3 value) {
    size = value;
    Resize();
}

void BoxCollider::ApplySize() {
    // A box keeps its shape object; its extents are set through the scaling, relative to 1 x 1 x 1.
    Shape().setLocalScaling(ToBullet(size));
}

Physics::Physics() : impl(std::make_unique<Implementation>()) {}

Physics::~Physics() {
    for (Collider* collider : colliders)
        impl->world.removeCollisionObject(collider->body.get());
}

void Physics::Add(Collider& collider) {
    // Ids grow in order of registration, giving pairs an order that does not depend on memory
    // addresses.
    collider.id = nextId++;
    colliders.push_back(&collider);
    impl->world.addCollisionObject(collider.body.get());
}

void Physics::Remove(Collider& collider) {
    impl->world.removeCollisionObject(collider.body.get());
    std::erase(colliders, &collider);
    // Forgets its touches as well: the pointers would dangle, and a collider added again should
    // begin its contacts anew.
    std::erase_if(overlapping,
                  [&](const Touch& touch) { return touch.first == &collider || touch.second == &collider; });
}

void Physics::PlaceColliders() {
    // A collider that did not move sleeps: its bounds stay, and a pair of two sleepers keeps the
    // contact points it had, so it is not tested again.
    for (Collider* collider : colliders) {
        Transform& transform = collider->GetTransform();
        btTransform placement(ToBullet(transform.Rotation()),
                              ToBullet(transform.TransformPoint(collider->center)));
        btCollisionObject& body = *collider->body;
        // A new size counts as a move, since the bounds change even if the placement does not.
        bool moved = collider->resized || !(placement == body.getWorldTransform());
        collider->resized = false;
        if (moved)
            body.setWorldTransform(placement);
        body.forceActivationState(moved ? ACTIVE_TAG : ISLAND_SLEEPING);
    }
}

const Physics::Pairs& Physics::Step() {
    PlaceColliders();
    btCollisionWorld& world = impl->world;
    world.updateAabbs();
    world.computeOverlappingPairs();
    // Stale points would end an overlap a step late: a pair that is tested again starts empty.
    btDispatcher& dispatcher = *world.getDispatcher();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        if (manifold->getBody0()->isActive() || manifold->getBody1()->isActive())
            manifold->clearManifold();
    }
    dispatcher.dispatchAllCollisionPairs(world.getPairCache(), world.getDispatchInfo(), &dispatcher);
    FindBegun();
    return began;
}

void Physics::FindBegun() {
    overlappingNow.clear();
    began.clear();
    btDispatcher& dispatcher = *impl->world.getDispatcher();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        auto* a = static_cast<Collider*>(manifold->getBody0()->getUserPointer());
        auto* b = static_cast<Collider*>(manifold->getBody1()->getUserPointer());
        bool touching = false;
        // Bullet also keeps points for shapes that are merely close, with a positive distance;
        // only zero or below is a touch.
        for (int p = 0; p < manifold->getNumContacts(); ++p)
            touching = touching || manifold->getContactPoint(p).getDistance() <= 0;
        // One trigger in the pair is enough, but both colliders must be live. A pair skipped here
        // is not remembered, so a collider enabled again while inside another begins a new
        // contact.
        if (!touching || !(a->isTrigger || b->isTrigger) || !a->TakesPart() || !b->TakesPart())
            continue;
        overlappingNow.push_back(a->id < b->id ? Touch{a, b} : Touch{b, a});
    }
    auto byKey = [](const Touch& x, const Touch& y) { return x.Key() < y.Key(); };
    // Sorted for a repeatable order of results, and because the next step's binary search relies
    // on it.
    std::sort(overlappingNow.begin(), overlappingNow.end(), byKey);
    // If the last step had (1, 2) and this one has (1, 2) and (2, 3), only (2, 3) is reported.
    for (const Touch& touch : overlappingNow)
        if (!std::binary_search(overlapping.begin(), overlapping.end(), touch, byKey))
            began.emplace_back(touch.first, touch.second);
    // This step's sorted list becomes the one to compare with next time; the old one is cleared on
    // the next call.
    std::swap(overlapping, overlappingNow);
}
