#pragma once
// Who is paid when a rewarded video has been watched to its end. The menu and the match each answer for
// themselves; the ads find them here, so they build on neither.

class RewardReceiver {
public:
    // The menu pays the free coins; the match a revive or the doubled coins.
    virtual void rewardedVideoWatched() = 0;

    // Who is present decides the reward: the menu when it is up, otherwise the match. Each sets its own
    // way to be found.
    static inline RewardReceiver* (*menu)() = nullptr;
    static inline RewardReceiver* (*match)() = nullptr;

protected:
    ~RewardReceiver() = default;
};
