#include "course/SpawnInCircleMeteoroids.h"
#include "course/SpawnInCircleTrails.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/World.h"
#include "looks/SelectMaterial_Start.h"
#include "scenes/Scenery.h"
#include "scenes/Scenes.h"
#include "scenes/ScreenArt.h"
#include "scenes/Sounds.h"
#include "screens/GUI_Start.h"
#include "screens/QuitPrompt.h"
#include "screens/SettingsScreen.h"
#include "screens/VersionNumberScript.h"
#include "vocabulary/Tags.h"

#include <cmath>

namespace {
constexpr float TitleFieldOfView = 90;
constexpr float TitleCameraPitch = 7.5f; // degrees down
// The tangent of half the width a 65 degree view shows on a 16:9 screen.
const float UprightTitleHalfWidth = std::tan(glm::radians(65.0f / 2)) * 16 / 9;

// Made once: the colours the showcase sets on them stay for the whole run.
struct ShowcaseMaterials {
    std::shared_ptr<Material> solid = std::make_shared<Material>(Shader::Lit, "MeteoriteStart");
    std::shared_ptr<Material> wire1 = std::make_shared<Material>(Shader::Wireframe, "MeteoriteStartWire1");
    std::shared_ptr<Material> wire2 = std::make_shared<Material>(Shader::Wireframe, "MeteoriteStartWire2");
    std::shared_ptr<Material> wire3 = std::make_shared<Material>(Shader::Wireframe, "MeteoriteStartWire3");
};

GameObject& BuildShowcaseMeteorite(World& world) {
    static const ShowcaseMaterials materials;
    GameObject& meteorite = world.Create("MeteoriteStart");
    auto& rock = meteorite.Add<MeshRenderer>();
    rock.mesh = Mesh::Rock(4.5f, 11);
    rock.sharedMaterial = materials.solid;
    auto& showcase = meteorite.Add<SelectMaterial_Start>();
    showcase.Material0 = materials.solid;
    showcase.Material1 = materials.wire1;
    showcase.Material2 = materials.wire2;
    showcase.Material3 = materials.wire3;
    return meteorite;
}
// Two rings of rocks and one of streaks frame the showcase, far behind it; the icon shows only
// the streaks.
void AddTitleRings(World& world, bool rocksToo) {
    static const ModeMaterials rocks = [] {
        ModeMaterials looks = MakeGameMaterials().meteoriteSpawned;
        looks[0]->SetColor(property::Color, Color{0.55f, 0.1f, 0.1f, 1});
        return looks;
    }();
    static const auto streaks = std::make_shared<Material>(Shader::Emissive, "TitleStreak");
    streaks->SetColor(property::Color, colors::White);
    AddRingTemplates(world, rocks, streaks);
    if (rocksToo) {
        GameObject& rockRings = world.Create("Meteoroid Rings");
        rockRings.GetTransform().SetPosition({0, 0, 160});
        rockRings.Add<SpawnInCircleMeteoroids>().prefab = "Meteoroid";
    }
    GameObject& streakRing = world.Create("Streak Ring");
    streakRing.GetTransform().SetPosition({0, 0, 40});
    streakRing.Add<SpawnInCircleTrails>().prefab = "TrailPiece";
}
} // namespace

void BuildIconScene(World& world) {
    GameObject& camera = world.Create("Icon Camera");
    camera.SetTag(tag::MainCamera);
    camera.GetTransform().SetPosition({0, 0, -30});
    auto& view = camera.Add<Camera>();
    view.backgroundColor = colors::Red;
    // The streak ring (20 across, 70 ahead) two thirds of the icon across, its streaks inside the
    // circle that a round mask keeps.
    view.fieldOfView = 2 * glm::degrees(std::atan(20.0f / 70 / 0.68f));
    BuildShowcaseMeteorite(world);
    AddTitleRings(world, false);
}

void BuildTitleScene(World& world) {
    EnsureAppObject(world);
    GameObject& camera = world.Create("Title Camera");
    camera.SetTag(tag::MainCamera);
    camera.GetTransform().SetPosition({0, 0, -30});
    // The view is 90 degrees high and looks a little down, so that sideways the showcase and its
    // ring fit between the title above and the play prompt below. Upright it keeps the width that
    // a 65 degree view shows on a 16:9 screen, which the screen's width leaves room for.
    camera.GetTransform().SetEulerAngles({TitleCameraPitch, 0, 0});
    auto& view = camera.Add<Camera>();
    view.backgroundColor = colors::Red;
    view.fieldOfView = TitleFieldOfView;
    view.keepWidthOfAspect = UprightTitleHalfWidth / std::tan(glm::radians(TitleFieldOfView / 2));

    GameObject& meteorite = BuildShowcaseMeteorite(world);
    AddTitleRings(world, true);

    GameObject& screen = world.Create("Title Screen");
    auto& version = screen.Add<VersionNumberScript>();
    version.VersionNumber = KELPIRA_VERSION;
    version.BuildNumber = KELPIRA_BUILD_NUMBER;

    auto& click = screen.Add<AudioSource>();
    click.clip = sounds::Click();
    auto& title = screen.Add<GUI_Start>();
    title.ClickSound = &click;
    title.MySkin = screenart::Skin();
    title.LeaderboardTexture = screenart::LeaderboardIcon();
    title.InvertedControls0Texture = screenart::ControlsToggle(false);
    title.InvertedControls1Texture = screenart::ControlsToggle(true);
    title.SelectModeButtonTexture1 = screenart::ModeSelector(1);
    title.SelectModeButtonTexture2 = screenart::ModeSelector(2);
    title.SelectModeButtonTexture3 = screenart::ModeSelector(3);
    title.SelectModeButtonTexture = title.SelectModeButtonTexture1;
    title.DailyCourseButtonTexture1 = screenart::DailyCourseButton(1);
    title.DailyCourseButtonTexture2 = screenart::DailyCourseButton(2);
    title.DailyCourseButtonTexture3 = screenart::DailyCourseButton(3);
    title.DailyCourseButtonTexture = title.DailyCourseButtonTexture1;
    title.SelectModeTextInset = screenart::ModeSelectorTextInset;
    title.MeteoriteStart = &meteorite;
    title.Camera = &view;
    title.CreditsText = " \u00b7 made with care\nMUSIC AND CODE BY THE KELPIRA TEAM";

    auto& settings = screen.Add<SettingsScreen>();
    settings.ClickSound = &click;
    settings.GearTexture = screenart::GearIcon();
    settings.GearColor = title.TextAndIconColor;
    screen.Add<QuitPrompt>().ClickSound = &click;
}
