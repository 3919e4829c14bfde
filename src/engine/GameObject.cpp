/*
 * Holds an object's components and tells its world of changes to activity, tag and components.
 * Adding a component runs Attach, which sets the owner before OnAttach is called; for a behaviour
 * RecordHandlers follows with the handlers its class overrides. Liveness is not stored but worked
 * out when asked, from the component's flag and the object's chain of parents.
 */
#include "engine/GameObject.h"

#include "engine/Behaviour.h"
#include "engine/World.h"

#include <utility>

Transform& Component::GetTransform() const {
    return owner->GetTransform();
}
World& Component::GetWorld() const {
    return owner->GetWorld();
}
bool Component::IsLive() const {
    return enabled && owner->ActiveInHierarchy() && !owner->IsDestroyed();
}

ObjectRef::ObjectRef(GameObject* target) : object(target) {
    // A target already destroyed leaves the token empty, so Get gives null from the start.
    if (target && !target->destroyed)
        alive = target->lifeToken;
}

GameObject::GameObject(World& world, std::string name, uint64_t id)
    : world(world), id(id), name(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform; t; t = t->Parent())
        if (!t->Owner().activeSelf)
            return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (value == activeSelf)
        return;
    activeSelf = value;
    world.LivenessChanged();
}

void GameObject::SetTag(Interned value) {
    if (value == tag)
        return;
    Interned old = std::exchange(tag, value);
    world.TagChanged(*this, old);
}

void GameObject::SurviveSceneLoads() {
    // Only a root survives on its own; a child goes with its root.
    transform.SetParent(nullptr);
    survivesLoads = true;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner = this;
    Component& attached = *component;
    if (auto* behaviour = dynamic_cast<Behaviour*>(&attached)) {
        // Orders by object id, then by place among the object's behaviours: the second on object 3
        // gets 3 * 1048576 + 1 = 3145729. This holds below 1048576 behaviours an object.
        behaviour->dispatchOrder = (id << 20) | behaviours.size();
        behaviours.push_back(behaviour);
    }
    components.push_back(std::move(component));
    // Get keeps misses as well as finds, so a stale null could hide the new component.
    lastFound = {};
    attached.OnAttach();
    world.ComponentAdded(attached);
}

void GameObject::RecordHandlers(Behaviour& behaviour, HandlerSet handlers) {
    behaviour.handlers = handlers;
    // Must be read before the merge below, which would make it false every time.
    bool firstReceiver = (handlers & handler::TriggerContact) && !ReceivesContacts();
    behaviourHandlers |= handlers;
    if (!firstReceiver)
        return;
    for (auto& component : components)
        if (auto* collider = dynamic_cast<Collider*>(component.get()))
            world.GetPhysics().CatchUp(*collider);
}

void GameObject::DetachAll() {
    for (auto& component : components)
        component->OnDetach();
}
