#pragma once
// A behaviour is a component whose handlers the engine calls by timing (see World::Step).
#include "engine/Clock.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Sequence.h"

#include <cstdint>
#include <string_view>
#include <type_traits>
#include <vector>

class Camera;
class Collider;
class Input;
class Log;
class Random;
class Store;
class Gui;

class Behaviour : public Component {
  public:
    // Once per behaviour, as its object tree is complete (scene built, template instantiated).
    virtual void OnCreate() {}
    // When first live, before its first frame.
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnAfterFrame() {}
    virtual void OnTriggerContact(Collider& /*other*/) {}
    virtual void OnGui() {}
    // Around each render of a camera on the behaviour's own object.
    virtual void OnBeforeRender(Camera& /*camera*/) {}
    virtual void OnAfterRender(Camera& /*camera*/) {}
    // A named message sent to the object; true when this behaviour receives that name.
    virtual bool OnMessage(std::string_view /*name*/) { return false; }

    bool IsStarted() const { return started; }
    // The screens that hold a pause keep their frames and GUI passes while the game stands still.
    bool RunsWhilePaused() const { return runsWhilePaused; }

  protected:
    bool runsWhilePaused = false;

    void StartSequence(Sequence sequence);

    const Clock& Time() const;
    Input& GetInput() const;
    Store& GetStore() const;
    Log& GetLog() const;
    Random& GetRandom() const;
    Gui& GetGui() const;

    GameObject* FindWithTag(Interned tag) const;
    std::vector<GameObject*> FindAllWithTag(Interned tag) const;
    // Nearest to this behaviour's object.
    GameObject* FindNearestWithTag(Interned tag) const;

  private:
    friend class World;
    friend class GameObject;
    void OnEnabledChanged() override;

    bool created = false;
    bool started = false;
    HandlerSet handlers = ~HandlerSet{0}; // until Add records the class's own
    uint64_t dispatchOrder = 0;           // object creation order, then order on the object
};

// A handler that T or a class between it and Behaviour declares (even privately) is overridden.
template <class T> constexpr HandlerSet OverriddenHandlers() {
    HandlerSet set = 0;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::OnFrame), decltype(&Behaviour::OnFrame)>;
                  })
        set |= handler::Frame;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::OnPhysicsStep),
                                              decltype(&Behaviour::OnPhysicsStep)>;
                  })
        set |= handler::PhysicsStep;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::OnAfterFrame), decltype(&Behaviour::OnAfterFrame)>;
                  })
        set |= handler::AfterFrame;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::OnGui), decltype(&Behaviour::OnGui)>; })
        set |= handler::Gui;
    if constexpr (!requires {
                      requires std::is_same_v<decltype(&T::OnTriggerContact),
                                              decltype(&Behaviour::OnTriggerContact)>;
                  })
        set |= handler::TriggerContact;
    return set;
}
