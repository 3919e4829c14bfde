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

std::pair<uint64_t, uint64_t> Ordered(uint64_t a, uint64_t b) {
    return a < b ? std::pair{a, b} : std::pair{b, a};
}
} // namespace

struct Physics::Implementation {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
};

Collider::Collider(std::unique_ptr<btCollisionShape> ownShape)
    : shape(std::move(ownShape)), body(std::make_unique<btCollisionObject>()) {
    body->setCollisionShape(shape.get());
    body->setUserPointer(this);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    body->setActivationState(DISABLE_DEACTIVATION);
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

void SphereCollider::Resize() {
    static_cast<btSphereShape&>(Shape()).setUnscaledRadius(radius);
}

BoxCollider::BoxCollider() : Collider(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f))) {}

void BoxCollider::SetSize(Vec3 value) {
    size = value;
    Resize();
}

void BoxCollider::Resize() {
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
                  [&](auto& pair) { return pair.first == collider.id || pair.second == collider.id; });
}

std::vector<std::pair<Collider*, Collider*>> Physics::Step() {
    for (Collider* collider : colliders) {
        Transform& transform = collider->GetTransform();
        btTransform placement(ToBullet(transform.Rotation()),
                              ToBullet(transform.TransformPoint(collider->center)));
        collider->body->setWorldTransform(placement);
    }
    impl->world.performDiscreteCollisionDetection();

    std::set<std::pair<uint64_t, uint64_t>> now;
    std::vector<std::pair<Collider*, Collider*>> began;
    btDispatcher& dispatcher = *impl->world.getDispatcher();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        auto* a = static_cast<Collider*>(manifold->getBody0()->getUserPointer());
        auto* b = static_cast<Collider*>(manifold->getBody1()->getUserPointer());
        bool touching = false;
        for (int p = 0; p < manifold->getNumContacts(); ++p)
            touching = touching || manifold->getContactPoint(p).getDistance() <= 0;
        // Stale points would end an overlap a step late.
        manifold->clearManifold();
        if (!touching || !(a->isTrigger || b->isTrigger) || !a->TakesPart() || !b->TakesPart())
            continue;
        auto key = Ordered(a->id, b->id);
        now.insert(key);
        if (!overlapping.contains(key))
            began.push_back(a->id < b->id ? std::pair{a, b} : std::pair{b, a});
    }
    overlapping = std::move(now);
    std::sort(began.begin(), began.end(), [](auto& x, auto& y) {
        return Ordered(x.first->id, x.second->id) < Ordered(y.first->id, y.second->id);
    });
    return began;
}
