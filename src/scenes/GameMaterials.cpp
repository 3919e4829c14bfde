#include "scenes/GameMaterials.h"
#include "engine/Material.h"

#include "engine/GameObject.h"
#include "looks/SelectMaterial.h"

#include <string>

namespace {
ModeMaterials MakeModeMaterials(const std::string& name, Shader normal) {
    ModeMaterials set;
    set.byMode[0] = std::make_shared<Material>(normal, name);
    for (int mode = 1; mode < 4; ++mode) {
        set.byMode[mode] =
            std::make_shared<Material>(Shader::Wireframe, name + "Wireframe" + std::to_string(mode));
        set.byMode[mode]->SetColor(property::WireColor, colors::Black);
    }
    for (auto& material : set.byMode)
        material->SetColor(property::Color, colors::Grey128);
    return set;
}

// Soft stripes across the ribbon: the trail's tiling shows as it stretches.
std::shared_ptr<Texture> TrailStripes() {
    constexpr int Width = 16, Height = 4;
    Image image(Width, Height);
    for (int x = 0; x < Width; ++x)
        for (int y = 0; y < Height; ++y)
            image.SetPixel(x, y, {1, 1, 1, x < Width / 2 ? 1.0f : 0.35f});
    return std::make_shared<Texture>(image, "trail stripes");
}

// A round spot that fades to its edge, for particles.
std::shared_ptr<Texture> Spot() {
    constexpr int Size = 32;
    Image image(Size, Size);
    for (int x = 0; x < Size; ++x)
        for (int y = 0; y < Size; ++y) {
            Vec2 d{(x + 0.5f) / Size - 0.5f, (y + 0.5f) / Size - 0.5f};
            float fade = std::max(0.0f, 1 - glm::length(d) * 2);
            image.SetPixel(x, y, {1, 1, 1, fade * fade});
        }
    return std::make_shared<Texture>(image, "spot");
}
} // namespace

GameMaterials MakeGameMaterials() {
    GameMaterials materials{
        MakeModeMaterials("MaterialFollower", Shader::Emissive),
        MakeModeMaterials("MaterialMeteoritePlayer", Shader::Lit),
        MakeModeMaterials("MaterialMeteoriteSpawned", Shader::Lit),
        std::make_shared<Material>(Shader::Particle, "FollowerParticles"),
        std::make_shared<Material>(Shader::Trail, "Trail"),
        std::make_shared<Material>(Shader::Lit, "PlayerSphere"),
        std::make_shared<Material>(Shader::Emissive, "PointsGlow"),
    };
    materials.follower[0]->SetColor(property::Color, colors::White);
    materials.meteoriteSpawned[0]->SetColor(property::Color, Color{0.22f, 0.2f, 0.2f, 1});
    // The scenery's wires in the later wireframe modes take the mode's colour, as the craft's do.
    materials.meteoriteSpawned[2]->SetColor(property::WireColor, colors::Cyan);
    materials.meteoriteSpawned[3]->SetColor(property::WireColor, colors::Magenta);
    materials.followerParticles->SetColor(property::Color, colors::White);
    materials.followerParticles->mainTexture = Spot();
    materials.trail->SetColor(property::Color, colors::Black);
    materials.trail->mainTexture = TrailStripes();
    materials.spheres->SetColor(property::Color, colors::White);
    // The spheres are what the player steers between the bars: at one life, unsteered, the one left
    // sits inside the meteorite, which must not hide it; bars and rocks in front still do.
    materials.spheres->showsThroughCover = true;
    for (auto& craft : materials.meteoritePlayer.byMode)
        craft->cover = true;
    materials.pickupGlow->SetColor(property::Color, colors::Yellow);
    return materials;
}

void ChooseByMode(GameObject& object, const ModeMaterials& materials) {
    auto& select = object.Add<SelectMaterial>();
    select.Material0 = materials[0];
    select.Material1 = materials[1];
    select.Material2 = materials[2];
    select.Material3 = materials[3];
}
