// The core layer reaching up into the platform layer.
#include "engine/platform/save_store.h"
