#include "engine/Physics.h"

#include "engine/GameObject.h"
#include "engine/World.h"

#include <algorithm>
#include <btBulletCollisionCommon.h>
#include <cmath>
#include <utility>

namespace {
btVector3 ToBullet(Vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion ToBullet(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

// The pools that contact pairs are taken from: the default 4,096 of each keep 4 MB for a scene of
// a few dozen colliders. A pair beyond them comes from the heap instead; nothing else changes.
btDefaultCollisionConstructionInfo PoolSizes() {
    constexpr int PairsPooled = 256;
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = PairsPooled;
    info.m_defaultMaxCollisionAlgorithmPoolSize = PairsPooled;
    return info;
}

Collider& ColliderOf(const btBroadphaseProxy* proxy) {
    return *static_cast<Collider*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

bool AnyPointTouches(const btPersistentManifold& manifold) {
    for (int p = 0; p < manifold.getNumContacts(); ++p)
        if (manifold.getContactPoint(p).getDistance() <= 0)
            return true;
    return false;
}
} // namespace

struct Physics::Implementation {
    Implementation() {
        world.setForceUpdateAllAabbs(false);
        dispatcher.setNearCallback(TestWhenUseful);
    }
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
};

Collider::Collider(std::unique_ptr<btCollisionShape> ownShape)
    : shape(std::move(ownShape)), body(std::make_unique<btCollisionObject>()) {
    body->setCollisionShape(shape.get());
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
    collider.id = nextId++;
    colliders.push_back(&collider);
    impl->world.addCollisionObject(collider.body.get());
}

void Physics::Remove(Collider& collider) {
    impl->world.removeCollisionObject(collider.body.get());
    std::erase(colliders, &collider);
    std::erase_if(overlapping,
                  [&](const Touch& touch) { return touch.first == &collider || touch.second == &collider; });
}

unsigned Collider::StandingNow() const {
    return (TakesPart() ? Live : 0u) | (isTrigger ? Trigger : 0u) |
           (Owner().ReceivesContacts() ? Listened : 0u);
}

bool Physics::Tested(unsigned a, unsigned b) {
    unsigned both = a & b, either = a | b;
    return (both & Collider::Live) && (either & Collider::Trigger) && (either & Collider::Listened);
}

void Physics::TestWhenUseful(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
    if (Tested(ColliderOf(pair.m_pProxy0).standing, ColliderOf(pair.m_pProxy1).standing))
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void Physics::PlaceColliders() {
    // A collider that did not move sleeps: its bounds stay, and a pair of two sleepers keeps the
    // contact points it had, so it is not tested again. One that takes no part sleeps where it
    // was, as its pairs are not tested. One whose standing changed is placed and tested again.
    for (Collider* collider : colliders) {
        btCollisionObject& body = *collider->body;
        unsigned standing = collider->StandingNow();
        bool changed = collider->resized || standing != collider->standing;
        collider->standing = standing;
        if (!(standing & Collider::Live) && !changed) {
            body.forceActivationState(ISLAND_SLEEPING);
            continue;
        }
        bool resized = std::exchange(collider->resized, false);
        Transform& transform = collider->GetTransform();
        btTransform placement(ToBullet(transform.Rotation()),
                              ToBullet(transform.TransformPoint(collider->center)));
        bool moved = changed || !(placement == body.getWorldTransform());
        if (moved) {
            body.setWorldTransform(placement);
            Bound(*collider, resized);
        }
        body.forceActivationState(moved ? ACTIVE_TAG : ISLAND_SLEEPING);
    }
}

void Physics::Bound(Collider& collider, bool resized) {
    // The bounds hold the shape however it is turned (its bounding sphere, with the room the
    // contact points are kept in), so a collider that only turns keeps them and its pairs.
    const btVector3& origin = collider.body->getWorldTransform().getOrigin();
    Vec3 center{origin.x(), origin.y(), origin.z()};
    if (!resized && center == collider.boundsCenter)
        return;
    collider.boundsCenter = center;
    btVector3 shapeCenter;
    btScalar radius = 0;
    collider.Shape().getBoundingSphere(shapeCenter, radius);
    // Padded past the rounding of the tight bounds of the shape at this distance from the origin.
    float farthest = std::max({std::abs(center.x), std::abs(center.y), std::abs(center.z)});
    float reach = (radius + gContactBreakingThreshold) * 1.001f + 0.001f + farthest * 1e-6f;
    btVector3 room(reach, reach, reach);
    impl->broadphase.setAabb(collider.body->getBroadphaseHandle(), origin - room, origin + room,
                             &impl->dispatcher);
}

const Physics::Pairs& Physics::Step() {
    PlaceColliders();
    btCollisionWorld& world = impl->world;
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
        if (!AnyPointTouches(*manifold) || !(a->isTrigger || b->isTrigger) || !a->TakesPart() ||
            !b->TakesPart())
            continue;
        overlappingNow.push_back(a->id < b->id ? Touch{a, b} : Touch{b, a});
    }
    auto byKey = [](const Touch& x, const Touch& y) { return x.Key() < y.Key(); };
    std::sort(overlappingNow.begin(), overlappingNow.end(), byKey);
    for (const Touch& touch : overlappingNow)
        if (!std::binary_search(overlapping.begin(), overlapping.end(), touch, byKey))
            began.emplace_back(touch.first, touch.second);
    std::swap(overlapping, overlappingNow);
}

void Physics::TestNow(btBroadphasePair& pair) {
    btManifoldArray manifolds;
    if (pair.m_algorithm)
        pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        manifolds[i]->clearManifold();
    // Tested whether or not either moved: a pair of two sleepers is otherwise passed over.
    auto* body0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* body1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    int state0 = body0->getActivationState(), state1 = body1->getActivationState();
    body0->forceActivationState(ACTIVE_TAG);
    body1->forceActivationState(ACTIVE_TAG);
    btCollisionDispatcher::defaultNearCallback(pair, impl->dispatcher, impl->world.getDispatchInfo());
    body0->forceActivationState(state0);
    body1->forceActivationState(state1);
}

bool Physics::Touching(const btBroadphasePair& pair) {
    btManifoldArray manifolds;
    if (pair.m_algorithm)
        pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        if (AnyPointTouches(*manifolds[i]))
            return true;
    return false;
}

void Physics::CatchUp(Collider& listener) {
    const unsigned before = listener.standing, after = before | Collider::Listened;
    btBroadphasePairArray& pairs = impl->world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        Collider &a = ColliderOf(pair.m_pProxy0), &b = ColliderOf(pair.m_pProxy1);
        if (&a != &listener && &b != &listener)
            continue;
        Collider& other = &a == &listener ? b : a;
        // A pair tested all along is among the touching ones already.
        if (Tested(before, other.standing) || !Tested(after, other.standing))
            continue;
        Touch touch = a.id < b.id ? Touch{&a, &b} : Touch{&b, &a};
        auto byKey = [](const Touch& x, const Touch& y) { return x.Key() < y.Key(); };
        auto at = std::lower_bound(overlapping.begin(), overlapping.end(), touch, byKey);
        TestNow(pair);
        if (Touching(pair) && (at == overlapping.end() || at->Key() != touch.Key()))
            overlapping.insert(at, touch);
    }
    listener.standing = after;
}
