#pragma once
#include "engine/Component.h"
#include "engine/Interned.h"
#include "engine/Transform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

class Behaviour;
// Which of the list-dispatched handlers a behaviour class overrides (defined with Behaviour).
using HandlerSet = uint32_t;
namespace handler {
enum : HandlerSet { Frame = 1, PhysicsStep = 2, AfterFrame = 4, Gui = 8, TriggerContact = 16 };
} // namespace handler
template <class T> constexpr HandlerSet OverriddenHandlers();
class World;
class GameObject;

// A reference that knows when its object is gone (destroyed with its scene or on its own).
class ObjectRef {
  public:
    ObjectRef() = default;
    ObjectRef(GameObject* object);
    GameObject* Get() const { return alive.expired() ? nullptr : object; }
    explicit operator bool() const { return Get() != nullptr; }
    GameObject* operator->() const { return Get(); }

  private:
    GameObject* object = nullptr;
    std::weak_ptr<void> alive;
};

class GameObject {
    friend class ObjectRef;

  public:
    GameObject(World& world, std::string name, uint64_t id);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& GetWorld() const { return world; }
    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    uint64_t Id() const { return id; }

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    Interned Tag() const { return tag; }
    void SetTag(Interned value);
    int Layer() const { return layer; }
    void SetLayer(int value) { layer = value; }

    bool ActiveSelf() const { return activeSelf; }
    void SetActive(bool value);
    bool ActiveInHierarchy() const;

    bool IsDestroyed() const { return destroyed; }
    bool SurvivesSceneLoads() const { return survivesLoads; }
    void SurviveSceneLoads();

    template <class T, class... Args> T& Add(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        if constexpr (std::is_base_of_v<Behaviour, T>)
            RecordHandlers(added, OverriddenHandlers<T>());
        return added;
    }
    template <class T> T* Get() const {
        // The answer is kept: components are only ever added, and an addition forgets the answers.
        const std::type_info& type = typeid(T);
        for (const Found& found : lastFound)
            if (found.type == &type)
                return static_cast<T*>(found.component);
        T* component = nullptr;
        for (auto& candidate : components)
            if ((component = dynamic_cast<T*>(candidate.get())))
                break;
        lastFound[nextFound] = {&type, component};
        nextFound = (nextFound + 1) % lastFound.size();
        return component;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    // The components that are behaviours, in the order they were added.
    const std::vector<Behaviour*>& Behaviours() const { return behaviours; }
    // One of its behaviours has a contact handler.
    bool ReceivesContacts() const { return behaviourHandlers & handler::TriggerContact; }

    // Hierarchy helpers: a child object by index, the parent object.
    GameObject& Child(size_t index) { return transform.Child(index).Owner(); }
    GameObject* Parent() const { return transform.Parent() ? &transform.Parent()->Owner() : nullptr; }

    static Interned UntaggedTag() {
        static const Interned untagged("Untagged");
        return untagged;
    }

  private:
    friend class World;
    void Attach(std::unique_ptr<Component> component);
    void DetachAll();
    void RecordHandlers(Behaviour& behaviour, HandlerSet handlers);

    World& world;
    uint64_t id;
    std::string name;
    Interned tag = UntaggedTag();
    int layer = 0;
    bool activeSelf = true;
    bool destroyed = false;
    bool survivesLoads = false;
    std::shared_ptr<void> lifeToken = std::make_shared<char>(0);
    Transform transform{*this};
    std::vector<std::unique_ptr<Component>> components;
    std::vector<Behaviour*> behaviours;
    HandlerSet behaviourHandlers = 0; // every handler one of its behaviours overrides
    // The latest answers of Get, by the type asked for.
    struct Found {
        const std::type_info* type = nullptr;
        void* component = nullptr;
    };
    mutable std::array<Found, 2> lastFound{};
    mutable size_t nextFound = 0;
};
