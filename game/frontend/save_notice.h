#pragma once
// A notice that stays on screen while progress is not reaching the save file (a full disk, a folder that
// cannot be written, a lock another program keeps), so nobody plays on believing it is kept. It goes as soon
// as saving works again.

#include <string>

#include "engine/core/component.h"
#include "engine/platform/save_store.h"

class Text;

class SaveNotice : public Component {
public:
    Ref<GameObject> panel;
    Ref<Text> detailText;

    void Awake() override;
    void Update() override;

    // The second line of the notice for a problem.
    static std::string detail(SaveProblem problem);

private:
    void refresh();
    SaveProblem shown_ = SaveProblem::None;
};
