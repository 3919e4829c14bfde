#pragma once
#include "engine/Behaviour.h"
#include "engine/Rendering.h"

// One of a pair of triangles, "Triangle-L" and "Triangle-R", on a part of a gate: shown at one
// life while its part shows, the pair swapping sides with the visibility of the gate's part 2.
class ArrowTriangleScript : public Behaviour {
  public:
    Renderer* rend = nullptr;

    static constexpr float SideOffset = 0.25f;

  private:
    void OnCreate() override { rend = Owner().Get<Renderer>(); }
    void OnFrame() override;
    void MoveToSideOf(const Renderer& partTwo);
};
