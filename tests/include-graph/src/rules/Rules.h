#pragma once
#include "craft/Craft.h"
