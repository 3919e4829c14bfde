#pragma once

// The samples a pixel of the 3D scene is drawn with, from the most the GL driver offers: four, so
// that edges are smooth, or one (a plain render) where it offers fewer.
inline constexpr int WantedSceneSamples = 4;
int SceneSamples(int offered);
