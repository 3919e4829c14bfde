/*
 * Each frame ties a triangle's renderer to that of the part it hangs on, then places the triangle
 * left or right by whether part 2 of the gate is visible.
 */
#include "screens/ArrowTriangleScript.h"
#include "vocabulary/GameWide.h"

namespace {
// Part 2 of the gate: the third child of the part holder that holds this marker's part.
Renderer* PartTwoRenderer(GameObject& part) {
    // Having fewer than three children means there is no part 2, and the triangle then keeps its
    // position.
    GameObject* holder = part.Parent();
    if (!holder || holder->GetTransform().ChildCount() < 3)
        return nullptr;
    return holder->Child(2).Get<Renderer>();
}
} // namespace

void ArrowTriangleScript::OnFrame() {
    GameObject* part = Owner().Parent();
    Renderer* partRenderer = part ? part->Get<Renderer>() : nullptr;
    if (!rend || !partRenderer)
        return;
    if (partRenderer->IsEnabled() && game::Life == 1) {
        rend->SetEnabled(true);
        if (Renderer* partTwo = PartTwoRenderer(*part))
            MoveToSideOf(*partTwo);
    }
    if (!partRenderer->IsEnabled())
        rend->SetEnabled(false);
}

void ArrowTriangleScript::MoveToSideOf(const Renderer& partTwo) {
    // With part 2 visible, "Triangle-L" goes to x 0.25 and "Triangle-R" to -0.25; with it hidden,
    // the signs swap.
    float side = partTwo.IsEnabled() ? SideOffset : -SideOffset;
    if (Owner().Name() == "Triangle-L")
        GetTransform().SetLocalPosition({side, 0, 1});
    if (Owner().Name() == "Triangle-R")
        GetTransform().SetLocalPosition({-side, 0, 1});
}
