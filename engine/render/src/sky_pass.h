#pragma once
// The sky's own pass: one screen-filling triangle at the far plane, shaded where the depth buffer still
// holds its clear value, after the opaque geometry (so covered pixels cost nothing).

#include <GLES3/gl3.h>

#include "engine/core/matrix.h"
#include "engine/render/sky.h"

class SkyPass {
public:
    bool init();
    void release();
    // With the scene's target bound and its depth filled; leaves depth writes off and blending as found.
    void draw(const Matrix4x4& viewProjection, Vector3 eye, Vector3 toSun, const SkyLook& look, float time,
              bool clouds);

private:
    GLuint programs_[2] = {0, 0};  // without and with clouds
    GLuint vao_ = 0;
    GLint locations_[2][12] = {};
};
