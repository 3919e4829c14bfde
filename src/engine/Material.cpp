/*
 * Keeps a material's colours in a small list searched from the front.
 */
#include "engine/Material.h"

const Color* Material::Slot(Interned property) const {
    for (const auto& [name, color] : colors)
        if (name == property)
            return &color;
    return nullptr;
}

// A property never set reads as colors::Clear; HasColor tells it from one set to that colour.
Color Material::GetColor(Interned property) const {
    const Color* color = Slot(property);
    return color ? *color : colors::Clear;
}

void Material::SetColor(Interned property, Color color) {
    for (auto& [name, value] : colors)
        if (name == property) {
            value = color;
            return;
        }
    colors.emplace_back(property, color);
}
