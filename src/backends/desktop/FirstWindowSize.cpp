/*
 * Fits the width first, then the height if that is too tall.
 */
#include "backends/desktop/FirstWindowSize.h"

ScreenSize FirstWindowSize(ScreenSize usable) {
    constexpr double Share = 0.8;
    int width = static_cast<int>(usable.width * Share), height = width * 9 / 16;
    // For 2560x1080, 2048x1152 is too tall, so it becomes 1536x864.
    if (height > usable.height * Share) {
        height = static_cast<int>(usable.height * Share);
        width = height * 16 / 9;
    }
    return {width, height};
}
