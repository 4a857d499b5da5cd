#pragma once
#include "game/a/a.h"
