/*
 * Assembles the playable scene by creating objects in the world, attaching components and wiring
 * them to one another through pointers. BuildGameScene runs the builders in dependency order:
 * sounds and looks first, then the craft, the follower, the camera and the scenery, and after them
 * the rules, the display and the course, which need pointers to what came before. The small
 * structs carry those pointers from one builder to the next; the objects themselves stay in the
 * world. The materials in GameMaterials are the shared state: renderers and rules refer to the
 * same instances, so tinting one recolours its users together.
 */
#include "course/LoadWaypoints.h"
#include "course/PlayerSphereScript.h"
#include "course/PointsSpawner.h"
#include "course/SpawnInCircleMeteoroids.h"
#include "course/SpawnInCircleTrails.h"
#include "craft/ControlScript.h"
#include "craft/KeyboardControlSwitch.h"
#include "craft/PlayerMeteoroidScript.h"
#include "engine/World.h"
#include "follower/FollowerScript.h"
#include "follower/FollowerTrail.h"
#include "follower/TrailBlinkScript.h"
#include "looks/SetColorTint.h"
#include "looks/SmoothFollow.h"
#include "rules/ScoringScript.h"
#include "scenes/Dimensions.h"
#include "scenes/GameMaterials.h"
#include "scenes/GateTemplate.h"
#include "scenes/Scenery.h"
#include "scenes/Scenes.h"
#include "scenes/ScreenArt.h"
#include "scenes/Sounds.h"
#include "screens/ControlsHint.h"
#include "screens/GUI_Game.h"
#include "screens/Haptics.h"
#include "screens/LifeCounter.h"
#include "screens/PauseScreen.h"
#include "screens/PointerDuringPlay.h"
#include "screens/SettingsScreen.h"
#include "services/RewardedVideoScript.h"
#include "services/ShowAds.h"
#include "shell/AddCaptureTools.h"
#include "vocabulary/Tags.h"

namespace {
using namespace dimensions;

// The craft starts far enough behind gate 0 (at the origin) to have steered for a second and a
// half when it gets there; the follower starts between them, so that it arms each gate well
// before the craft arrives.
constexpr Vec3 CraftStart{0, 0, -100};
constexpr Vec3 FollowerStart{0, 0, -60};

// The sources that later builders need by pointer, each belonging to an object of the world. The
// uncleared sound is left out because no builder here wires it up; it is created with a tag of its
// own.
struct Sounds {
    AudioSource* music;
    AudioSource* cleared;
    AudioSource* start;
};

// Puts each clip on its own object, so that a tag can single out one sound. The source is returned
// for the caller to adjust; volume, looping and group are left at their defaults here.
AudioSource& AddSound(World& world, const char* name, Interned tag, std::shared_ptr<const AudioClip> clip) {
    GameObject& object = world.Create(name);
    object.SetTag(tag);
    auto& source = object.Add<AudioSource>();
    source.clip = std::move(clip);
    return source;
}

// Only the music is set to loop and put in the music group. The returned pointers stay good only
// as long as the world keeps these sound objects.
Sounds AddSounds(World& world) {
    AudioSource& music = AddSound(world, "BackgroundMusic", tag::Untagged, sounds::MusicLoop());
    music.SetLoop(true);
    music.group = AudioGroup::Music;
    music.SetVolume(sounds::MusicVolume);
    AudioSource& cleared = AddSound(world, "ClearedSound", tag::ClearedSound, sounds::Cleared());
    AddSound(world, "UnclearedSound", tag::UnclearedSound, sounds::Uncleared());
    AudioSource& start = AddSound(world, "StartSound", tag::Untagged, sounds::Start());
    return {&music, &cleared, &start};
}

// Hangs a trail on the object that narrows from the given width to zero, so it ends in a point.
// The material is shared with the caller's look rather than made per trail.
TrailRenderer& AddTrail(GameObject& object, const std::shared_ptr<Material>& look, float time, float width) {
    auto& trail = object.Add<TrailRenderer>();
    trail.sharedMaterial = look;
    trail.time = time;
    trail.startWidth = width;
    trail.endWidth = 0;
    return trail;
}

// The burst is a child of the craft and not of the sphere, placed at the same x as the sphere it
// belongs to, so it doesn't depend on that sphere's state. It leaves playOnStart alone, unlike the
// follower's particles, which turn it on.
ParticleSystem& AddExplosion(World& world, GameObject& craft, const char* name, float x,
                             const std::shared_ptr<Material>& look) {
    GameObject& object = world.Create(name, &craft);
    object.GetTransform().SetLocalPosition({x, 0, 0});
    auto& burst = object.Add<ParticleSystem>();
    burst.sharedMaterial = look;
    burst.burstCount = 60;
    burst.speed = 18;
    burst.lifetime = 0.9f;
    burst.size = 0.8f;
    return burst;
}

// A sphere of the pair: its children 0 and 1 (a halo and a spark trail) go out when it is hit.
GameObject& BuildSphere(World& world, GameObject& craft, const char* name, float x,
                        const GameMaterials& looks, TrailRenderer*& spark) {
    GameObject& sphere = world.Create(name, &craft);
    sphere.SetTag(tag::PlayerSphere);
    sphere.GetTransform().SetLocalPosition({x, 0, 0});
    auto& ball = sphere.Add<MeshRenderer>();
    ball.mesh = Mesh::Sphere(SphereRadius);
    ball.sharedMaterial = looks.spheres;
    // The trigger has the radius of the drawn ball, so what touches on the screen is what counts
    // as a touch.
    auto& collider = sphere.Add<SphereCollider>();
    collider.isTrigger = true;
    collider.SetRadius(SphereRadius);

    // The halo has to be created before the spark: creation order makes them children 0 and 1. A
    // new child belongs after these two.
    GameObject& halo = world.Create("Halo", &sphere);
    auto& ring = halo.Add<MeshRenderer>();
    ring.mesh = Mesh::Frame(SphereRadius * 2.6f, 0.2f, 0.1f);
    ring.sharedMaterial = looks.follower[0];
    GameObject& sparkObject = world.Create("Spark", &sphere);
    // Hands the trail back through the reference parameter, since the return value is already
    // taken by the sphere.
    spark = &AddTrail(sparkObject, looks.trail, 0.15f, 0.4f);
    return sphere;
}

// What the other builders need of the craft: the root is what the camera and the scenery rings
// follow, and the body goes to the scoring rules as the centre meteorite.
struct Craft {
    GameObject* root;
    GameObject* body;
    ControlScript* control;
};

Craft BuildCraft(World& world, const SceneSettings& settings, const GameMaterials& looks,
                 const Sounds& sounds) {
    GameObject& scripts = world.Create("Scripts");
    auto& steering = scripts.Add<KeyboardControlSwitch>();
    // Both flags come from the one setting: with keyboardControl on, the pointer control is
    // switched on beside the keyboard; with it off, both are off.
    steering.KeyboardControl = settings.keyboardControl;
    steering.PointerControlToo = settings.keyboardControl;

    GameObject& craft = world.Create("Player");
    craft.SetTag(tag::Player);
    craft.GetTransform().SetPosition(CraftStart);
    auto& trigger = craft.Add<SphereCollider>();
    trigger.isTrigger = true;
    trigger.SetRadius(CraftTriggerRadius);
    // Flight runs toward +z, from the start at z -100 to gate 0 at the origin, so a negative z
    // sets the trigger's centre back behind the craft's own position.
    trigger.center = {0, 0, -CraftTriggerBehind};
    auto& control = craft.Add<ControlScript>();
    control.Scripts = &scripts;
    control.BackgroundMusic = sounds.music;
    control.ClearedSound = sounds.cleared;
    control.StartSound = sounds.start;
    // Index 0 is the normal look and 1 to 3 the wireframes, the order ModeMaterials keeps. The
    // rules get the same four instances in BuildRules; swapping two here would make the scripts
    // disagree about a mode.
    control.MaterialMeteoritePlayer = looks.meteoritePlayer[0];
    control.MaterialMeteoritePlayerWireframe1 = looks.meteoritePlayer[1];
    control.MaterialMeteoritePlayerWireframe2 = looks.meteoritePlayer[2];
    control.MaterialMeteoritePlayerWireframe3 = looks.meteoritePlayer[3];

    // The visible rock is a child apart from the root, which carries the trigger and the steering.
    // Scripts that act on the rock's look or motion can thus leave the flight path alone.
    GameObject& body = world.Create("Meteorite", &craft);
    auto& rock = body.Add<MeshRenderer>();
    // The second argument is the shape's seed, as in the scenery's rocks; being fixed, it gives
    // the craft the same rock in every run.
    rock.mesh = Mesh::Rock(1.6f, 7);
    rock.sharedMaterial = looks.meteoritePlayer[0];
    ChooseByMode(body, looks.meteoritePlayer);
    body.Add<PlayerMeteoroidScript>();

    // Filled in by the two BuildSphere calls below and read by the blink script at the end, so
    // those calls must come first.
    TrailRenderer *sparkR = nullptr, *sparkL = nullptr;
    GameObject& right = BuildSphere(world, craft, "Sphere-R", SphereOffset, looks, sparkR);
    GameObject& left = BuildSphere(world, craft, "Sphere-L", -SphereOffset, looks, sparkL);
    ParticleSystem& rightBurst =
        AddExplosion(world, craft, "Sphere-R Explosion", SphereOffset, looks.followerParticles);
    ParticleSystem& leftBurst =
        AddExplosion(world, craft, "Sphere-L Explosion", -SphereOffset, looks.followerParticles);
    // Runs once both spheres and both bursts exist, because each sphere's script holds the whole
    // set: whichever is hit can reach its partner and either explosion.
    for (GameObject* sphere : {&right, &left}) {
        auto& script = sphere->Add<PlayerSphereScript>();
        script.SphereR = &right;
        script.SphereL = &left;
        script.SphereR_explosion = &rightBurst;
        script.SphereL_explosion = &leftBurst;
    }

    // The spheres' sparks and a trail behind the body flicker together in random colours.
    GameObject& wake = world.Create("Wake", &craft);
    auto& blink = wake.Add<TrailBlinkScript>();
    blink.Trail1 = sparkR;
    blink.Trail2 = sparkL;
    // The third trail sits on the wake object itself, at the craft's centre, and is wider and
    // longer-lived than the sparks: 1.2 against 0.4 wide, 0.25 against 0.15 in time.
    blink.Trail3 = &AddTrail(wake, looks.trail, 0.25f, 1.2f);
    return {&craft, &body, &control};
}

// The follower's three drawn parts as plain renderers, which is all the scoring rules take from
// it.
struct Follower {
    Renderer* body;
    Renderer* particles;
    Renderer* trail;
};

// Builds the ball that flies ahead of the craft: 40 units ahead at the start, -60 against -100.
// Particles and trail are children, so they move along with it.
Follower BuildFollower(World& world, const GameMaterials& looks) {
    GameObject& follower = world.Create("Follower");
    follower.GetTransform().SetPosition(FollowerStart);
    auto& body = follower.Add<MeshRenderer>();
    body.mesh = Mesh::Sphere(FollowerRadius);
    body.sharedMaterial = looks.follower[0];
    ChooseByMode(follower, looks.follower);
    auto& trigger = follower.Add<SphereCollider>();
    trigger.isTrigger = true;
    trigger.SetRadius(FollowerRadius);
    auto& script = follower.Add<FollowerScript>();

    GameObject& sparks = world.Create("FollowerParticles", &follower);
    auto& particles = sparks.Add<ParticleSystem>();
    particles.sharedMaterial = looks.followerParticles;
    // No burst but a steady stream: 40 a second living 0.6 seconds keeps about 24 particles in the
    // air.
    particles.burstCount = 0;
    particles.ratePerSecond = 40;
    particles.speed = 3;
    particles.lifetime = 0.6f;
    particles.size = 0.7f;
    particles.playOnStart = true;

    GameObject& trailObject = world.Create("FollowerTrail", &follower);
    auto& trail = AddTrail(trailObject, looks.trail, 0.8f, 1.6f);
    trailObject.Add<FollowerTrail>();
    // The script takes the trail's object, while the struct returned below takes its renderer for
    // the rules.
    script.FollowerTrail = &trailObject;
    return {&body, &particles, &trail};
}

// The camera rides a rig that chases the craft; the game-over clip pulls the camera back from
// the rig and up, to look down on where the craft ended.
GameObject& BuildCamera(World& world, GameObject& craft, const SceneSettings& settings) {
    GameObject& rig = world.Create("Camera Rig");
    // Puts the rig at (0, 5, -110), behind and above the craft, so the first frame already looks
    // along the course. From there the chase works toward its own distance of 16 and height of 4.
    rig.GetTransform().SetPosition(CraftStart + Vec3(0, 5, -10));
    auto& chase = rig.Add<SmoothFollow>();
    chase.target = &craft;
    chase.distance = 16;
    chase.height = 4;

    // As a child of the rig, the camera can be animated in local offsets while the rig goes on
    // chasing; the clip and the chase never write the same transform.
    GameObject& camera = world.Create("Main Camera", &rig);
    camera.SetTag(tag::MainCamera);
    auto& view = camera.Add<Camera>();
    view.backgroundColor = colors::Red;
    view.fieldOfView = 65;
    // A phone held upright sees the course as wide as a 16:9 screen does, the craft low on the
    // screen, the course ahead above it.
    view.keepWidthOfAspect = 16.0f / 9;
    view.addedHeightAbove = 0.75f;
    auto& animation = camera.Add<Animation>();
    // Each key is a time, a local position and local angles. The first key is the camera's resting
    // pose, so starting the clip causes no jump; the last, at 1.4 seconds, is 16 up and 30 back,
    // pitched by 24 degrees.
    animation.clips["CameraGameOverAnim"] = AnimationClip{{
        {0.0f, {0, 0, 0}, {0, 0, 0}},
        {0.6f, {0, 6, -14}, {12, 0, 0}},
        {1.4f, {0, 16, -30}, {24, 0, 0}},
    }};
    AddCaptureTools(camera, settings.options);
    return camera;
}

// Hands the scoring script everything it recolours or switches: the follower's renderers, the
// camera, the scenery look and the mode materials. It must run after the builders that make these,
// and before BuildCourse, which reads the script.
ScoringScript& BuildRules(World& world, const GameMaterials& looks, Camera& camera, const Craft& craft,
                          const Follower& follower, Renderer& spawnedPrefab, AudioSource& music) {
    GameObject& rules = world.Create("Rules");
    auto& scoring = rules.Add<ScoringScript>();
    scoring.Follower = follower.body;
    scoring.FollowerParticles = follower.particles;
    scoring.Trail = follower.trail;
    scoring.Camera = &camera;
    scoring.CameraGameObject = &camera.Owner();
    // The renderer returned by AddScenery, on an inactive object; its material is the one the
    // normal-mode rocks share, so a tint applied through it reaches them.
    scoring.MeteoriteSpawnedPrefab = &spawnedPrefab;
    scoring.BackgroundMusic = &music;
    scoring.CenterMeteorite = craft.body;
    scoring.MaterialFollower = looks.follower[0];
    scoring.MaterialFollowerWireframe1 = looks.follower[1];
    scoring.MaterialFollowerWireframe2 = looks.follower[2];
    scoring.MaterialFollowerWireframe3 = looks.follower[3];
    scoring.MaterialMeteoritePlayer = looks.meteoritePlayer[0];
    scoring.MaterialMeteoritePlayerWireframe1 = looks.meteoritePlayer[1];
    scoring.MaterialMeteoritePlayerWireframe2 = looks.meteoritePlayer[2];
    scoring.MaterialMeteoritePlayerWireframe3 = looks.meteoritePlayer[3];
    scoring.MaterialMeteoriteSpawned = looks.meteoriteSpawned[0];
    scoring.MaterialMeteoriteSpawnedWireframe1 = looks.meteoriteSpawned[1];
    scoring.MaterialMeteoriteSpawnedWireframe2 = looks.meteoriteSpawned[2];
    scoring.MaterialMeteoriteSpawnedWireframe3 = looks.meteoriteSpawned[3];
    rules.Add<ShowAds>();
    // Added after the scoring script because it needs its address.
    rules.Add<Haptics>().Rules = &scoring;
    return scoring;
}

// Gathers the screens on one object. They share a single click source, so a new click uses the
// same source as the last one instead of adding another.
void BuildDisplay(World& world, Camera& camera) {
    GameObject& display = world.Create("Display");
    auto& click = display.Add<AudioSource>();
    click.clip = sounds::Click();
    auto& screen = display.Add<GUI_Game>();
    screenart::DressGameDisplay(screen, camera);
    screen.ClickSound = &click;
    display.Add<RewardedVideoScript>();
    display.Add<LifeCounter>().SphereIcon = screenart::LifeIcon();
    display.Add<ControlsHint>();
    auto& settings = display.Add<SettingsScreen>();
    settings.ClickSound = &click;
    // In play the settings have no gear of their own; the pause screen below is given a pointer to
    // them, which is why they are created before it.
    settings.OpensByGear = false;
    auto& pause = display.Add<PauseScreen>();
    pause.ClickSound = &click;
    pause.Settings = &settings;
    display.Add<PointerDuringPlay>();
}

// Registers the gate and pickup templates before adding the loader and the spawner, so that
// "Waypoint" and "Points" are known by the time either component can ask for them. The tint gets
// the very materials the gates share, so one colour change reaches gates already standing and
// gates still to come.
void BuildCourse(World& world, Camera& camera, const GameMaterials& looks, const ScoringScript& rules) {
    GateMaterials gates = AddGateTemplate(world);
    AddPointsTemplate(world);
    GameObject& course = world.Create("Course");
    auto& tint = course.Add<SetColorTint>();
    tint.mainColored = gates.obstacle;
    tint.trailColored = gates.frame;
    tint.mainRim = gates.obstacleRim;
    tint.trailRim = gates.frameRim;
    // The capture refers to the scoring script itself, so it outlives this function, but the Rules
    // object has to live as long as the tint calls it.
    tint.backgroundPulses = [&rules] { return rules.BackgroundPulses(); };
    // The scenery rocks' wires: in the dark sets their faces take the background's colour.
    tint.wireColored = {looks.meteoriteSpawned[1], looks.meteoriteSpawned[2], looks.meteoriteSpawned[3]};
    tint.backdrop = &camera;
    course.Add<LoadWaypoints>();
    course.Add<PointsSpawner>();
}
} // namespace

void BuildGameScene(World& world, const SceneSettings& settings) {
    // Comes first so that a run that starts directly in this scene still has its app object; after
    // another scene it finds the existing one and adds nothing.
    EnsureAppObject(world);
    GameMaterials looks = MakeGameMaterials();
    Sounds sounds = AddSounds(world);
    Craft craft = BuildCraft(world, settings, looks, sounds);
    Follower follower = BuildFollower(world, looks);
    GameObject& camera = BuildCamera(world, *craft.root, settings);
    // Needs the craft in its starting place, because the rings are laid out from its position, and
    // must precede the rules, which take the returned renderer.
    Renderer& spawnedPrefab = AddScenery(world, *craft.root, looks);
    ScoringScript& rules =
        BuildRules(world, looks, *camera.Get<Camera>(), craft, follower, spawnedPrefab, *sounds.music);
    BuildDisplay(world, *camera.Get<Camera>());
    BuildCourse(world, *camera.Get<Camera>(), looks, rules);
}
