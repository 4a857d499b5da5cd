#pragma once
// What a train asks of the match it drives in. The match's controller answers; the vehicles see only this,
// so they build on nothing of the match's, which builds on them.

#include <string>
#include <vector>

#include "engine/core/ref.h"

class GameObject;

class MatchLink {
public:
    // The match in play, or null (a vehicle on its own: the garage, a test).
    static MatchLink* current() { return resolve ? resolve() : nullptr; }
    // Set by the match's controller: how to find the one in play.
    static inline MatchLink* (*resolve)() = nullptr;

    // From the match's game-over mark on, the trains stand still.
    virtual bool trainsHalted() const = 0;
    // A crop left the field (cut, flattened or under an obstacle).
    virtual void cropLeftField() = 0;
    // The player's cutter took a crop: one more towards the level's target.
    virtual void playerPickedUp() = 0;
    // A load of crop `kind` filled in the player's train; false when the level has no such kind.
    virtual bool playerLoadFilled(int kind) = 0;
    virtual void playerCrash() = 0;
    virtual void CallSpawn(int indexInArry, int tractorId) = 0;
    // The crash effect's template; empty for none.
    virtual const std::string& crashEffect() const = 0;
    // Cart templates by load number - 1.
    virtual const std::vector<std::string>& cartTemplates() const = 0;
    // A crashed train's carts, left on the field for others to collect.
    virtual void AddInList(const std::vector<Ref<GameObject>>& bodyPart) = 0;

protected:
    ~MatchLink() = default;
};
