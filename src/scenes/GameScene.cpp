#include "craft/ControlScript.h"
#include "craft/PlayerMeteoroidScript.h"
#include "platform/World.h"
#include "scenes/Dimensions.h"
#include "scenes/Scenes.h"
#include "scenes/Sounds.h"
#include "shell/KeyboardControlSwitch.h"

namespace {
using namespace dimensions;

AudioSource& AddSound(World& world, const char* name, const char* tag,
                      std::shared_ptr<const AudioClip> clip) {
    GameObject& object = world.Create(name);
    object.SetTag(tag);
    auto& source = object.Add<AudioSource>();
    source.clip = std::move(clip);
    return source;
}

GameObject& BuildSphere(World& world, GameObject& craft, const char* name, float x,
                        const std::shared_ptr<Material>& look) {
    GameObject& sphere = world.Create(name, &craft);
    sphere.SetTag("PlayerSphere");
    sphere.GetTransform().SetLocalPosition({x, 0, 0});
    sphere.Add<MeshRenderer>().mesh = Mesh::Sphere(SphereRadius);
    sphere.Get<MeshRenderer>()->sharedMaterial = look;
    auto& collider = sphere.Add<SphereCollider>();
    collider.isTrigger = true;
    collider.SetRadius(SphereRadius);
    return sphere;
}

// Marks to home on until the course lays out real gates.
void BuildCheckpoints(World& world, const std::shared_ptr<Material>& look) {
    const Vec3 places[] = {{0, 0, 100}, {25, 10, 200}, {-20, -5, 300}, {10, 15, 400}};
    for (Vec3 place : places) {
        GameObject& mark = world.Create("Checkpoint");
        mark.SetTag("Checkpoint uncleared");
        mark.GetTransform().SetPosition(place);
        auto& body = mark.Add<MeshRenderer>();
        body.mesh = Mesh::Frame(14, 1.5f, 1);
        body.sharedMaterial = look;
        auto& trigger = mark.Add<BoxCollider>();
        trigger.isTrigger = true;
        trigger.SetSize({GateTriggerSize, GateTriggerSize, GateTriggerDepth});
    }
}
} // namespace

void BuildGameScene(World& world, const SceneSettings& settings) {
    auto craftLook = std::make_shared<Material>(Shader::Lit, "MeteoritePlayer");
    craftLook->SetColor("_Color", colors::Grey128);
    auto sphereLook = std::make_shared<Material>(Shader::Lit, "PlayerSphere");
    sphereLook->SetColor("_Color", colors::White);
    auto gateLook = std::make_shared<Material>(Shader::Emissive, "Gate");
    gateLook->SetColor("_Color", colors::White);

    GameObject& scripts = world.Create("Scripts");
    scripts.Add<KeyboardControlSwitch>().KeyboardControl = settings.keyboardControl;

    AudioSource& music = AddSound(world, "BackgroundMusic", "Untagged", sounds::MusicLoop());
    music.SetLoop(true);
    AudioSource& cleared = AddSound(world, "ClearedSound", "ClearedSound", sounds::Cleared());
    AddSound(world, "UnclearedSound", "UnclearedSound", sounds::Uncleared());
    AudioSource& start = AddSound(world, "StartSound", "Untagged", sounds::Start());

    GameObject& craft = world.Create("Player");
    craft.SetTag("Player");
    auto& trigger = craft.Add<SphereCollider>();
    trigger.isTrigger = true;
    trigger.SetRadius(CraftTriggerRadius);
    auto& control = craft.Add<ControlScript>();
    control.Scripts = &scripts;
    control.BackgroundMusic = &music;
    control.ClearedSound = &cleared;
    control.StartSound = &start;
    control.MaterialMeteoritePlayer = craftLook;

    GameObject& body = world.Create("Meteorite", &craft);
    auto& rock = body.Add<MeshRenderer>();
    rock.mesh = Mesh::Rock(1.6f, 7);
    rock.sharedMaterial = craftLook;
    body.Add<PlayerMeteoroidScript>();

    BuildSphere(world, craft, "Sphere-R", SphereOffset, sphereLook);
    BuildSphere(world, craft, "Sphere-L", -SphereOffset, sphereLook);

    GameObject& camera = world.Create("Main Camera", &craft);
    camera.SetTag("MainCamera");
    camera.GetTransform().SetLocalPosition({0, 4, -16});
    camera.Add<Camera>().backgroundColor = colors::Red;

    BuildCheckpoints(world, gateLook);
}
