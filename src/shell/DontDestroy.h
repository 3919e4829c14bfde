#pragma once
#include "engine/Behaviour.h"

// Keeps its object through scene loads; each load of a scene holding one keeps one more copy.
class DontDestroy : public Behaviour {
    void OnCreate() override { Owner().SurviveSceneLoads(); }
};
