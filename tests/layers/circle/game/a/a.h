#pragma once
#include "game/b/b.h"
