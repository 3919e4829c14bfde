/*
 * Flies the craft: each physics step turns it towards the nearest uncleared gate, applies steering
 * and moves it forward. At two lives input rolls the craft; at one life input only sets the
 * steering flags and the roll is held at zero. StartUp loads settings and delays speed and
 * steering, OnFrame turns a slow-down request into a timed sequence, and trigger contacts score
 * gates.
 */
#include "craft/ControlScript.h"
#include "vocabulary/GameWide.h"
#include "vocabulary/Tags.h"

#include "clients/Store.h"
#include "craft/CraftPaint.h"
#include "craft/KeyboardControlSwitch.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "engine/World.h"
#include "vocabulary/StoredKeys.h"

namespace {
constexpr float Left = -1, Right = 1;
}

void ControlScript::OnCreate() {
    myTransform = &GetTransform();
}

void ControlScript::OnStart() {
    StartSequence(StartUp());
}

Sequence ControlScript::StartUp() {
    if (auto* keyboardSwitch = Scripts ? Scripts->Get<KeyboardControlSwitch>() : nullptr) {
        KeyboardControl = keyboardSwitch->KeyboardControl;
        PointerControlToo = keyboardSwitch->PointerControlToo;
    }
    SelectedMode = GetStore().GetInt(stored::SelectedMode);
    InvertedControls = GetStore().GetInt(stored::InvertedControls);
    Started = false;
    PlayerSpeed = 0;
    RotationSpeed = 5;
    IncreasedSpeedFactor = 1.25f;
    // A slow-down left over from the last game would only sound the start sound at a standstill.
    SlowDown = false;
    // The craft stands still for 2.5 s, then flies; steering opens half a second later.
    co_await Wait{2.5};
    PlayerSpeed = 50;
    if (BackgroundMusic)
        BackgroundMusic->Play();
    co_await Wait{0.5};
    Started = true;
}

void ControlScript::OnPhysicsStep() {
    // The roll is read before the turn, because LookRotation rebuilds the orientation from a
    // direction alone and loses it; WriteRoll puts it back.
    float roll = myTransform->EulerAngles().z;
    FindNearestTarget();
    TurnTowardsTarget();
    if (Started && !game::GameOver)
        roll = SteerFromInput(roll);
    WriteRoll(roll);
    MoveForward();
}

void ControlScript::FindNearestTarget() {
    // When no uncleared gate is found the earlier target stays, so the craft keeps turning towards
    // it for as long as it exists.
    if (GameObject* gate = FindNearestWithTag(tag::CheckpointUncleared))
        target = gate;
}

void ControlScript::TurnTowardsTarget() {
    GameObject* gate = target.Get();
    if (!gate)
        return;
    Vec3 toGate = gate->GetTransform().Position() - myTransform->Position();
    Vec3 forward = RotateTowards(myTransform->Forward(), toGate, RotationSpeed * Time().DeltaTime(), 0);
    myTransform->SetRotation(LookRotation(forward));
}

float ControlScript::SteerFromInput(float roll) {
    if (!KeyboardControl)
        return SteerByTouch(roll);
    float h = GetInput().GetAxisRaw("Horizontal");
    if (h == 0 && PointerControlToo)
        return SteerByTouch(roll);
    return SteerByKeys(roll, h);
}

float ControlScript::SteerByKeys(float roll, float h) {
    if (h == -1)
        roll = Steer(roll, KeyboardRollRate, Left);
    if (h == 1)
        roll = Steer(roll, KeyboardRollRate, Right);
    if (h == 0)
        SteeringLeft = SteeringRight = false;
    return roll;
}

float ControlScript::SteerByTouch(float roll) {
    const Input& input = GetInput();
    auto middle = static_cast<float>(GetWorld().Screen().width / 2);
    // Only a single touch steers. One exactly on the middle matches neither side and leaves roll
    // and flags as they were, while no touch or several clear the flags.
    if (input.TouchCount() == 1 && input.GetTouch(0).position.x < middle)
        roll = Steer(roll, TouchRollRate, Left);
    if (input.TouchCount() == 1 && input.GetTouch(0).position.x > middle)
        roll = Steer(roll, TouchRollRate, Right);
    if (input.TouchCount() != 1)
        SteeringLeft = SteeringRight = false;
    return roll;
}

float ControlScript::Steer(float roll, float degreesPerSecond, float direction) {
    float step = degreesPerSecond * Time().FixedDeltaTime();
    // Left is -1: at 100 degrees per second and a 0.02 s step the roll falls by 2 degrees, or
    // rises by 2 with inverted controls.
    if (game::Life == 2) {
        if (InvertedControls == 0)
            roll += direction * step;
        if (InvertedControls == 1)
            roll -= direction * step;
    }
    if (game::Life == 1) {
        SteeringLeft = direction == Left;
        SteeringRight = direction == Right;
    }
    return roll;
}

void ControlScript::WriteRoll(float roll) {
    if (game::Life == 2) {
        Vec3 euler = myTransform->EulerAngles();
        myTransform->SetEulerAngles({euler.x, euler.y, roll});
    }
    if (game::Life == 1) {
        Vec3 euler = myTransform->EulerAngles();
        myTransform->SetEulerAngles({euler.x, euler.y, 0});
    }
}

void ControlScript::MoveForward() {
    float dt = Time().DeltaTime();
    // At PlayerSpeed 50 and a factor of 1.25 the craft covers 50 units per second at two lives,
    // 62.5 at one, and 25 while slowed down. At any other life count it moves only while SlowDown
    // is set.
    float distance = 0;
    if (game::Life == 2 && !SlowDown)
        distance = PlayerSpeed * dt;
    else if (game::Life == 1 && !SlowDown)
        distance = PlayerSpeed * IncreasedSpeedFactor * dt;
    else if (SlowDown)
        distance = PlayerSpeed * dt / 2;
    myTransform->Translate({0, 0, distance});
}

void ControlScript::OnFrame() {
    // SlowDown stays set for many frames; the second flag keeps each of them from starting another
    // sequence.
    if (SlowDown && !AlreadySlowingDown) {
        AlreadySlowingDown = true;
        StartSequence(Accelerate());
    }
}

Sequence ControlScript::Accelerate() {
    if (StartSound) {
        StartSound->SetPitch(0.75f);
        StartSound->Play();
    }
    co_await Wait{1.5};
    SlowDown = false;
    // Every slow-down ends: a life regained and lost again slows the craft for 1.5 s once more.
    AlreadySlowingDown = false;
}

void ControlScript::OnTriggerContact(Collider& other) {
    GameObject& gate = other.Owner();
    if (gate.Tag() != tag::CheckpointUncleared)
        return;
    // Retagging makes a further contact with this gate return above, so it scores once, and
    // FindNearestTarget no longer picks it.
    gate.SetTag(tag::CheckpointCleared);
    ++game::ClearedWaypoints;
    if (game::Life == 2) {
        game::Score += 2;
        if (DoubleScoreCounter <= 2) {
            ++DoubleScoreCounter;
            StartSequence(ShowHowMuchScoreFunction(2));
        }
    }
    if (game::Life == 1) {
        game::Score += 1;
        if (SingleScoreCounter <= 2) {
            ++SingleScoreCounter;
            StartSequence(ShowHowMuchScoreFunction(1));
        }
    }
    if (ClearedSound)
        ClearedSound->Play();
    StartSequence(MeteoritePlayerColorBlink());
}

Sequence ControlScript::ShowHowMuchScoreFunction(int x) {
    if (x == 2)
        ShowHowMuchScoreDouble = true;
    if (x == 1)
        ShowHowMuchScoreSingle = true;
    // At speed 50 this is -0.5 + 0.5 + 0.5 = 0.5 s; a higher speed shortens the display.
    float displayTime = PlayerSpeed / -100.0f + 0.5f + 0.5f;
    co_await Wait{displayTime};
    if (x == 2)
        ShowHowMuchScoreDouble = false;
    if (x == 1)
        ShowHowMuchScoreSingle = false;
}

Sequence ControlScript::MeteoritePlayerColorBlink() {
    CraftMaterials materials{MaterialMeteoritePlayer, MaterialMeteoritePlayerWireframe1,
                             MaterialMeteoritePlayerWireframe2, MaterialMeteoritePlayerWireframe3};
    // The blink is this colour held for 0.1 s before the resting paint for the same mode returns.
    PaintCraft(materials, SelectedMode, game::FollowerColor);
    co_await Wait{0.1};
    PaintCraftAtRest(materials, SelectedMode);
}
