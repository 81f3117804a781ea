#include "salon/AdvertisementManager.h"

#include <cmath>

#include "kit/services/MyLogger.h"
#include "platform/base/NumberText.h"
#include "platform/object/World.h"
#include "platform/object/WorldLocal.h"

namespace {
// The remaining seconds in the shortest form that reads back as the same float: 5, 2.5, 0.5.
std::string Seconds(float s) { return NumberText::Shortest(s); }
}  // namespace

AdvertisementManager& AdvertisementManager::Instance() {
    // Its countdowns are the world's routines, which the world ends before its services.
    return WorldLocal<AdvertisementManager>([] { return new AdvertisementManager(); });
}

void AdvertisementManager::ShowRewardedVideo(const std::string& key, Args args) {
    argStack.push_back(std::move(args));
    if (isDebugAdv) SimulatedRewardedVideo(key);
}

void AdvertisementManager::SimulatedRewardedVideo(const std::string& key) {
    if (defaultAdvDelay <= 0) {
        SolveRewardedVideoCallBack(key);
        return;
    }
    TaskCounter(defaultAdvDelay, key);
}

void AdvertisementManager::TaskCounter(float time, const std::string& key) {
    if (!World::Current()) {
        // Without a running world nothing would ever resume the countdown and the reward would be
        // lost; resolve it now instead.
        MyLogger::LogError("AdvertisementManager: no running world to count the advert \"" + key +
                           "\" down; its reward is resolved at once");
        SolveRewardedVideoCallBack(key);
        return;
    }
    StartTask(Countdown(time, key));
}

Routine AdvertisementManager::Countdown(float time, std::string key) {
    // Rounded up in single precision, as the delay is a float: 2.5 s is 2500 ms.
    float product = time * 1000.f;
    int ms = 0;  // a delay that is not a positive number resolves at once
    if (product > 0) ms = product < 2e9f ? static_cast<int>(std::ceil(product)) : 2000000000;
    while (ms > 0) {
        MyLogger::Log("TestAdvertisement Simulator " + Seconds(static_cast<float>(ms) / 1000.f));
        if (ms < 1000) {
            co_await DelayMs{ms};
            ms = 0;
        } else {
            ms -= 1000;
            co_await DelayMs{1000};
        }
    }
    SolveRewardedVideoCallBack(key);
}

void AdvertisementManager::RewardedVideoCallBack(const std::string& key) { SolveRewardedVideoCallBack(key); }

void AdvertisementManager::SolveRewardedVideoCallBack(const std::string& key) {
    if (argStack.empty()) {
        MyLogger::LogError("AdvertisementManager: the reward \"" + key + "\" came without a pending advert request");
    } else {
        argStack.pop_front();  // the arguments are not used by any reward yet
    }
    if (key == test_key) MyLogger::Log("Pass Advertisement Testing");
}
