/*
 * Scales the turn by frame time: a 0.02-second frame turns 10 degrees.
 */
#include "looks/RotateMesh.h"

void RotateMesh::OnFrame() {
    GetTransform().Rotate({SpinRate * Time().DeltaTime(), 0, 0});
}
