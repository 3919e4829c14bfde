/*
 * Picks all or nothing: an offer of 8 gives 4, of 2 gives 1.
 */
#include "backends/desktop/SceneSamples.h"

int SceneSamples(int offered) {
    return offered >= WantedSceneSamples ? WantedSceneSamples : 1;
}
