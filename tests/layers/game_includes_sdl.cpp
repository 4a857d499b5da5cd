// A game source reaching for the window library itself.
#include <SDL.h>
