#pragma once
#include "rules/Rules.h"
