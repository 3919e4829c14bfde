#pragma once

class GameObject;
class Transform;
class World;

// Something attached to an object. Enabled components take part in their subsystem (drawing,
// contacts, handler calls) while their object is active in the hierarchy.
class Component {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& Owner() const { return *owner; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    bool IsEnabled() const { return enabled; }
    void SetEnabled(bool value) {
        if (value == enabled)
            return;
        enabled = value;
        if (owner)
            OnEnabledChanged();
    }
    // Enabled, and its object active in the hierarchy.
    bool IsLive() const;

  protected:
    // Called as the component is added to and removed from its object.
    virtual void OnAttach() {}
    virtual void OnDetach() {}
    virtual void OnEnabledChanged() {}

  private:
    friend class GameObject;
    GameObject* owner = nullptr;
    bool enabled = true;
};
