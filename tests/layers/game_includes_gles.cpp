// A game source reaching for GL itself.
#include <GLES3/gl3.h>
