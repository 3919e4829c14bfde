#include "looks/LegibleMixes.h"

#include <cstring>

Color LegibleMixes::Against(Color wanted, Color background) {
    // Compared bit for bit: a colour equal in value but not in bits (a signed zero) mixes apart.
    if (std::memcmp(&wanted, &this->wanted, sizeof wanted) != 0) {
        this->wanted = wanted;
        known = 0;
    }
    float behind = RelativeLuminance(background);
    for (int index = 0; index < Count; ++index) {
        if (index == known) {
            mixes[index] = Mix(index);
            luminances[index] = RelativeLuminance(mixes[index]);
            ++known;
        }
        if (LuminanceContrast(luminances[index], behind) >= MinContrast)
            return mixes[index];
    }
    // Unreachable: black or white contrasts at least 4.5:1 with any colour.
    return wanted;
}

Color LegibleMixes::Mix(int index) const {
    Color end = index % 2 == 0 ? colors::Black : colors::White;
    float t = static_cast<float>(index / 2) / Steps;
    return Lerp(wanted, Color{end.r, end.g, end.b, wanted.a}, t);
}
