#include "game/widgets/gif_anim.h"

#include "engine/core/game_object.h"
#include "engine/ui/image.h"

void GIF_Anim::OnEnable() {
    temp_id = 0;
    // Routines outlive a disabled component; a second one would turn pages twice as fast.
    StopCoroutine(routine_);
    routine_ = StartCoroutine(Wait_For_Anim());
}

Coroutine GIF_Anim::Wait_For_Anim() {
    for (;;) {
        co_await WaitForSeconds(kPageSeconds);
        if (temp_id < static_cast<int>(All_Anim_img.size())) {
            if (auto* picture = GetComponent<RawImage>()) {
                picture->texture = All_Anim_img[static_cast<std::size_t>(temp_id)];
            }
            ++temp_id;
        } else {
            temp_id = 0;
        }
    }
}
