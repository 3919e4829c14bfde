#pragma once
// The least world for the rules: an object with ScoringScript and the camera it drives, and on
// request every renderer, material, sound and object the rules touch.
#include "support/TestWorld.h"

#include "engine/Audio.h"
#include "engine/Material.h"
#include "engine/Rendering.h"
#include "rules/ScoringScript.h"
#include "vocabulary/StoredKeys.h"

#include <cmath>
#include <gmock/gmock.h>
#include <memory>

MATCHER_P(IsColor, expected, "") {
    *result_listener << "is (" << arg.r << ", " << arg.g << ", " << arg.b << ", " << arg.a << ")";
    auto near = [](float a, float b) { return std::abs(a - b) < 1e-4f; };
    return near(arg.r, expected.r) && near(arg.g, expected.g) && near(arg.b, expected.b) &&
           near(arg.a, expected.a);
}

class RulesWorld {
  public:
    TestWorld world;
    GameObject* rulesObject = nullptr;
    ScoringScript* rules = nullptr;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    AudioSource* music = nullptr;

    RulesWorld() { ResetGameWideFields(); }

    // The rules object and the camera; the game starts with the next frame.
    void Build(int mode) {
        world.GetStore().SetInt(stored::SelectedMode, mode);
        cameraObject = &world.Create("Main Camera");
        camera = &cameraObject->Add<Camera>();
        camera->clearMode = ClearMode::DepthOnly;
        rulesObject = &world.Create("Rules");
        rules = &rulesObject->Add<ScoringScript>();
        rules->Camera = camera;
    }

    // Everything else the scene authors for the rules, each renderer with a material of its own.
    void AuthorEverything() {
        rules->Follower = &AuthoredRenderer("Follower");
        rules->FollowerParticles = &AuthoredRenderer("FollowerParticles");
        rules->Trail = &AuthoredRenderer("Trail");
        rules->MeteoriteSpawnedPrefab = &AuthoredRenderer("MeteoriteSpawned");
        rules->CameraGameObject = cameraObject;
        cameraObject->Add<Animation>().clips["CameraGameOverAnim"].keys = {{0, {}, {}}, {2, {0, 5, 0}, {}}};
        GameObject& musicObject = world.Create("BackgroundMusic");
        music = &musicObject.Add<AudioSource>();
        music->SetLoop(true);
        rules->BackgroundMusic = music;
        rules->CenterMeteorite = &world.Create("CenterMeteorite");
        rules->MaterialFollower = Look("Follower");
        rules->MaterialFollowerWireframe1 = Look("FollowerWireframe1");
        rules->MaterialFollowerWireframe2 = Look("FollowerWireframe2");
        rules->MaterialFollowerWireframe3 = Look("FollowerWireframe3");
        rules->MaterialMeteoritePlayer = Look("MeteoritePlayer");
        rules->MaterialMeteoritePlayerWireframe1 = Look("MeteoritePlayerWireframe1");
        rules->MaterialMeteoritePlayerWireframe2 = Look("MeteoritePlayerWireframe2");
        rules->MaterialMeteoritePlayerWireframe3 = Look("MeteoritePlayerWireframe3");
        rules->MaterialMeteoriteSpawned = Look("MeteoriteSpawned");
        rules->MaterialMeteoriteSpawnedWireframe1 = Look("MeteoriteSpawnedWireframe1");
        rules->MaterialMeteoriteSpawnedWireframe2 = Look("MeteoriteSpawnedWireframe2");
        rules->MaterialMeteoriteSpawnedWireframe3 = Look("MeteoriteSpawnedWireframe3");
    }

    // Steps frames until the frame at this game time has run.
    void AdvanceTo(double time) { world.Advance(time - world.Now()); }
    // The next frame finds this many cleared gates.
    void ClearGates(int count) {
        ScoringScript::ClearedWaypoints = count;
        world.Frames(1);
    }

  private:
    Renderer& AuthoredRenderer(const char* name) {
        auto& renderer = world.Create(name).Add<MeshRenderer>();
        renderer.sharedMaterial = Look(name);
        return renderer;
    }
    static std::shared_ptr<Material> Look(const char* name) {
        return std::make_shared<Material>(Shader::Lit, name);
    }
};
