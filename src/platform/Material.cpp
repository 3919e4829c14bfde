/*
 * Looks up a material's colour; an unset property gives colors::Clear.
 */
#include "platform/Material.h"

Color Material::GetColor(const std::string& property) const {
    auto found = colors.find(property);
    return found == colors.end() ? colors::Clear : found->second;
}
