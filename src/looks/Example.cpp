/*
 * Brackets the camera's render with a world-wide flag, which is left false afterwards.
 */
#include "looks/Example.h"

#include "engine/World.h"

void Example::OnBeforeRender(Camera& /*camera*/) {
    GetWorld().GetGraphics().wireframe = true;
}

void Example::OnAfterRender(Camera& /*camera*/) {
    GetWorld().GetGraphics().wireframe = false;
}
