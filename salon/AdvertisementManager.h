// The kit's rewarded-video front. A request queues its arguments and, while adverts are simulated,
// counts down defaultAdvDelay seconds on the engine's unscaled clock (one log line a second) before
// resolving the reward; each resolution takes the oldest queued arguments. Never shows a real
// advert: an advert service would report back through RewardedVideoCallBack. Main thread only.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/object/Routine.h"

class AdvertisementManager {
public:
    static constexpr const char* test_key = "Test";
    static constexpr const char* skip_level_key = "Skip_Level";
    static constexpr const char* mat_process_key = "Material_Progression";
    static constexpr const char* upgrade_power_key = "Upgrade_Ultimate";
    static constexpr const char* upgrade_gold_key = "Upgrade_Coin";
    static constexpr const char* unlock_mat_key = "Unlock_Material";
    static constexpr const char* offline_key = "Welcome_Back";
    static constexpr const char* claim_mat_key = "Claim_Material";
    static constexpr const char* reward_skill_key = "Reward_Ability";
    static constexpr const char* bonus_level_key = "Bonus_Level";

    using Args = std::optional<std::vector<std::string>>;

    // One per world, created on first use.
    static AdvertisementManager& Instance();

    // Simulate adverts (the only mode this build has).
    bool isDebugAdv = true;

    void ShowRewardedVideo(const std::string& key) { ShowRewardedVideo(key, std::nullopt); }
    void ShowRewardedVideo(const std::string& key, Args args);
    void SimulatedRewardedVideo(const std::string& key);
    // Starts the countdown of `time` seconds and returns at its first wait; the reward resolves when
    // it ends. Every resumption runs on the main thread through the world's dispatcher.
    void TaskCounter(float time, const std::string& key);
    // Completion entry for an advert service.
    void RewardedVideoCallBack(const std::string& key);
    void SolveRewardedVideoCallBack(const std::string& key);

private:
    AdvertisementManager() = default;
    Routine Countdown(float time, std::string key);

    float defaultAdvDelay = 5;  // seconds
    std::deque<Args> argStack;  // oldest first
};
