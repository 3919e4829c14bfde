#include "vocabulary/GateParts.h"

#include "engine/Rendering.h"

GameObject& PartHolder(GameObject& gate) {
    return gate.Child(0);
}

GameObject& GatePart(GameObject& gate, size_t index) {
    return PartHolder(gate).Child(index);
}

void ShowGatePart(GameObject& gate, size_t index, bool on) {
    GameObject& part = GatePart(gate, index);
    part.SetActive(on);
    if (auto* renderer = part.Get<Renderer>())
        renderer->SetEnabled(on);
}

void ArrangeGateParts(GameObject& gate, const std::array<bool, GatePartCount>& on) {
    for (size_t index = 0; index < GatePartCount; ++index)
        ShowGatePart(gate, index, on[index]);
}

void ArmForTwoLives(GameObject& gate, Random& random) {
    PartHolder(gate).GetTransform().RotateAbout(axis::Up, random.Range(0.0f, 360.0f));
    ShowGatePart(gate, 0, true);
    ShowGatePart(gate, 1, true);
}
