/*
 * Plays a sound when a craft sphere touches the pickup, and destroys the pickup once it is far
 * enough behind the craft. OnStart finds the sound source and the craft by tag; if either is
 * missing, the step that needs it is skipped.
 */
#include "course/PointsCollisionScript.h"
#include "vocabulary/Tags.h"

#include "engine/Physics.h"
#include "engine/World.h"

void PointsCollisionScript::OnCreate() {
    myTransform = &GetTransform();
}

void PointsCollisionScript::OnStart() {
    GameObject* sounds = FindWithTag(tag::ClearedSound);
    ClearedSound = sounds ? sounds->Get<AudioSource>() : nullptr;
    Player = FindWithTag(tag::Player);
}

void PointsCollisionScript::OnFrame() {
    GameObject* craft = Player.Get();
    if (craft && myTransform->Position().z < craft->GetTransform().Position().z - RemovedBehind)
        GetWorld().Destroy(Owner());
}

void PointsCollisionScript::OnTriggerContact(Collider& other) {
    if (other.Owner().Tag() != tag::PlayerSphere || !ClearedSound || !ClearedSound->clip)
        return;
    ClearedSound->PlayOneShot(*ClearedSound->clip, SoundVolume);
}
