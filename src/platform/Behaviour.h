#pragma once
// A behaviour is a component whose handlers the engine calls by timing (see World::Step).
#include "platform/Clock.h"
#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Sequence.h"

#include <string_view>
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

    bool IsCreated() const { return created; }
    bool IsStarted() const { return started; }

  protected:
    void StartSequence(Sequence sequence);

    const Clock& Time() const;
    Input& GetInput() const;
    Store& GetStore() const;
    Log& GetLog() const;
    Random& GetRandom() const;
    Gui& GetGui() const;

    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    // Nearest to this behaviour's object.
    GameObject* FindNearestWithTag(std::string_view tag) const;

  private:
    friend class World;
    bool created = false;
    bool started = false;
};
