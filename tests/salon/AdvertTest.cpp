// Simulated rewarded adverts on a fixed-step run, and the publisher SDK's start-up.
#include <gtest/gtest.h>

#include "platform/base/App.h"
#include "platform/object/GameObject.h"
#include "platform/object/World.h"
#include "platform/scene/SceneLoader.h"
#include "salon/AdvertisementManager.h"
#include "salon/Orbisk.h"
#include "salon/PublisherSdk.h"
#include "support/Harness.h"

namespace {
// Frame at which each captured line holding `fragment` first showed up, while running `frames`.
struct LineClock {
    // Frame count and text of each captured line, in the order the log held them. Several lines of
    // one frame make several entries.
    std::vector<std::pair<int, std::string>> seen;
    void Run(Harness& h, int frames) {
        // Collecting before the first frame picks up what was logged ahead of Run, stamped with
        // the current frame. That is how "Simulator 5", said inside ShowRewardedVideo, gets frame
        // 0.
        Collect(h);
        for (int i = 0; i < frames; ++i) {
            h.Frames(1);
            Collect(h);
        }
    }
    void Collect(Harness& h) {
        for (const LogLine& l : Log::Captured()) seen.emplace_back(h.world().frameCount, l.text);
        // Emptying the capture after copying keeps a line from being gathered again, and stamped
        // later, on the next call.
        Log::ClearCapture();
    }
    // Matches by substring and keeps the order. A fragment that never showed up gives an empty
    // list, which the tests use to prove silence.
    std::vector<std::pair<int, std::string>> With(std::string_view fragment) const {
        std::vector<std::pair<int, std::string>> out;
        for (const auto& s : seen)
            if (s.second.find(fragment) != std::string::npos) out.push_back(s);
        return out;
    }
};
using Lines = std::vector<std::pair<int, std::string>>;
}  // namespace

TEST(Advert, TestKeyCountsDownFiveSecondsAndPaysOnTheUnscaledClock) {
    // At time scale 0 a countdown on game time would never end, and at 3 it would pay at frame 100
    // instead of 300.
    for (float timeScale : {1.f, 0.f, 3.f}) {
        SCOPED_TRACE(timeScale);
        Harness h;
        h.world().timeScale = timeScale;  // a paused or fast game does not change the advert's length
        AdvertisementManager::Instance().ShowRewardedVideo(AdvertisementManager::test_key);
        LineClock clock;
        // Five seconds are 300 frames. The other 60 would expose a late second payment or an extra
        // countdown line.
        clock.Run(h, 360);
        EXPECT_EQ(clock.With("TestAdvertisement Simulator"), (Lines{{0, "TestAdvertisement Simulator 5"},
                                                                   {60, "TestAdvertisement Simulator 4"},
                                                                   {120, "TestAdvertisement Simulator 3"},
                                                                   {180, "TestAdvertisement Simulator 2"},
                                                                   {240, "TestAdvertisement Simulator 1"}}));
        EXPECT_EQ(clock.With("Pass Advertisement Testing"), (Lines{{300, "Pass Advertisement Testing"}}));
        EXPECT_TRUE(clock.With("without a pending advert request").empty());
    }
}

TEST(Advert, OtherKeysCountDownAndResolveWithoutEffect) {
    Harness h;
    AdvertisementManager::Instance().ShowRewardedVideo(AdvertisementManager::skip_level_key, std::vector<std::string>{"3"});
    LineClock clock;
    clock.Run(h, 360);
    EXPECT_EQ(clock.With("TestAdvertisement Simulator").size(), 5u);
    EXPECT_TRUE(clock.With("Pass Advertisement Testing").empty());
    // The message for an unpaired reward starts with the manager's name, so searching for that
    // name alone catches it.
    EXPECT_TRUE(clock.With("AdvertisementManager").empty()) << "the request was paired with its resolution";
}

TEST(Advert, AFractionalDelayWaitsTheRemainderLast) {
    Harness h;
    AdvertisementManager& ads = AdvertisementManager::Instance();
    // With simulation off the request starts no countdown of its own, so the 2.5 s one below is
    // the single source of lines.
    ads.isDebugAdv = false;  // queue one request by hand, then count it down
    ads.ShowRewardedVideo(AdvertisementManager::test_key);
    ads.isDebugAdv = true;
    // The wait splits into 1 s, 1 s and then 0.5 s, giving lines at frames 0, 60 and 120 and the
    // payment at 150.
    ads.TaskCounter(2.5f, AdvertisementManager::test_key);
    LineClock clock;
    clock.Run(h, 200);
    EXPECT_EQ(clock.With("TestAdvertisement Simulator"), (Lines{{0, "TestAdvertisement Simulator 2.5"},
                                                               {60, "TestAdvertisement Simulator 1.5"},
                                                               {120, "TestAdvertisement Simulator 0.5"}}));
    EXPECT_EQ(clock.With("Pass Advertisement Testing"), (Lines{{150, "Pass Advertisement Testing"}}));
}

TEST(Advert, SimultaneousRequestsEachResolveOnce) {
    Harness h;
    AdvertisementManager& ads = AdvertisementManager::Instance();
    ads.ShowRewardedVideo(AdvertisementManager::test_key);
    h.Frames(30);
    // The second countdown starts at frame 30 and overlaps the first. Its key logs no pass line,
    // so a mix-up between the two would show as a missing or doubled pass line or as an unpaired
    // reward.
    ads.ShowRewardedVideo(AdvertisementManager::bonus_level_key);
    LineClock clock;
    clock.Run(h, 400);
    // Stamps come from the world's own frame count, not from the start of Run, so the first
    // request still pays at 300 although the clock began at 30.
    EXPECT_EQ(clock.With("Pass Advertisement Testing"), (Lines{{300, "Pass Advertisement Testing"}}));
    EXPECT_TRUE(clock.With("without a pending advert request").empty());
}

TEST(Advert, WithoutSimulationARequestOnlyQueuesUntilTheServiceReportsBack) {
    Harness h;
    AdvertisementManager& ads = AdvertisementManager::Instance();
    ads.isDebugAdv = false;
    ads.ShowRewardedVideo(AdvertisementManager::test_key);
    // Longer than the simulated five seconds, so a countdown started by mistake would have paid by
    // now.
    h.Seconds(6);
    EXPECT_FALSE(h.Logged("TestAdvertisement Simulator"));
    EXPECT_FALSE(h.Logged("Pass Advertisement Testing"));
    // Plays the service's part: the report is paired with the queued request and uses it up, which
    // leaves nothing for the next report.
    ads.RewardedVideoCallBack(AdvertisementManager::test_key);
    EXPECT_TRUE(h.Logged(LogLevel::Info, "Pass Advertisement Testing"));
    EXPECT_FALSE(h.Logged("without a pending advert request"));
    // A report with nothing queued is the caller's error: said, not thrown.
    ads.RewardedVideoCallBack(AdvertisementManager::offline_key);
    EXPECT_TRUE(h.Logged(LogLevel::Error,
                         "AdvertisementManager: the reward \"Welcome_Back\" came without a pending advert request"));
    // The countdown tests take simulation for granted and do not switch it on themselves.
    ads.isDebugAdv = true;
}

TEST(Advert, WithoutARunningWorldTheRewardIsNotLost) {
    App::SetDebugBuild(true);
    Log::SetConsole(false);
    // The checks below search the whole capture, so lines of earlier tests must go first.
    Log::ClearCapture();
    World world;  // the manager's, current only while it is fetched
    AdvertisementManager* manager = nullptr;
    {
        WorldScope scope{world};
        manager = &AdvertisementManager::Instance();
    }
    ASSERT_EQ(World::Current(), nullptr);
    // No frame can run without a world, so the reward has to be paid inside this call, along with
    // the error.
    manager->ShowRewardedVideo(AdvertisementManager::test_key);
    EXPECT_TRUE(Log::CapturedContains(LogLevel::Error, "no running world"));
    EXPECT_TRUE(Log::CapturedContains(LogLevel::Info, "Pass Advertisement Testing"));
}

TEST(Advert, OrbiskSetsThePublisherSdkUpOnce) {
    // Drops an SDK that an earlier test may have set up. Otherwise the check for an uninitialised
    // one would depend on test order.
    PublisherSdk::SetCurrent(nullptr);
    Harness h;
    EXPECT_FALSE(PublisherSdk::Current().IsInitialized());
    GameObject* go = h.world().CreateGameObject("Publisher");
    go->AddComponent<Orbisk>();
    EXPECT_TRUE(PublisherSdk::Current().IsInitialized()) << "set up at creation";
    h.world().CreateGameObject("Second")->AddComponent<Orbisk>();
    int lines = 0;
    // The comparison adds 1 for a matching line and 0 otherwise. Two components with one line show
    // that the second found the SDK ready.
    for (const LogLine& l : Log::Captured()) lines += l.text.find("Publisher SDK") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(Advert, TheFirstSceneSetsThePublisherSdkUpWhenItLoads) {
    PublisherSdk::SetCurrent(nullptr);
    Harness h;
    ASSERT_TRUE(SceneLoader::LoadScene(h.world(), "Scenes/Main"));
    EXPECT_TRUE(PublisherSdk::Current().IsInitialized());
    EXPECT_TRUE(h.Logged(LogLevel::Info, "Publisher SDK: desktop stand-in set up"));
}
