#pragma once
// A flipbook on the raw picture of its object: each texture shows for 0.05 s of game time, the last one for
// one step more, then the book starts over. Enabling the component starts it from the first page.

#include <string>
#include <vector>

#include "engine/core/component.h"

class GIF_Anim : public Component {
public:
    std::vector<std::string> All_Anim_img;  // texture names, the pages in order

    static constexpr float kPageSeconds = 0.05f;

    void OnEnable() override;
    // The page shown next.
    int nextPage() const { return temp_id; }

private:
    Coroutine Wait_For_Anim();

    int temp_id = 0;
    CoroutineHandle routine_;
};
