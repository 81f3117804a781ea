// The salon game as it runs: the main scene with the real content, in the headless harness.
#pragma once
#include <string>

#include "core/GameManager.h"
#include "core/MyPlayerPref.h"
#include "core/SaveKey.h"
#include "platform/base/App.h"
#include "platform/base/Log.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneLoader.h"
#include "salon/Customer.h"
#include "salon/CustomerManager.h"
#include "support/Harness.h"

struct SalonGame {
    Harness h;
    int loadErrors = -1;

    SalonGame() {
        App::SetAssetFolder(SALON_ASSET_DIR);
        Resources::SetRoot("");
        Random::InitState(7);
    }
    ~SalonGame() { Resources::UnloadAll(); }

    // Progress as a previous run left it.
    static void Saved(int guests, int hair = 1, int growLevel = 1, int incomeLevel = 1, int gold = 0) {
        MyPlayerPref::SetInt(SaveKey::IsFirstLoad, 1);
        MyPlayerPref::SetInt(SaveKey::CurrentGuestCount, guests);
        MyPlayerPref::SetInt(SaveKey::CurrentHairCount, hair);
        MyPlayerPref::SetInt(SaveKey::CurrentGrowSpeedLevel, growLevel);
        MyPlayerPref::SetInt(SaveKey::CurrentIncomeLevel, incomeLevel);
        MyPlayerPref::SetInt(SaveKey::CurrentGold, gold);
    }

    // Loads the main scene and runs the frame of the start-up and the one after it, in which the
    // level's components start.
    bool Launch() {
        loadErrors = 0;
        bool ok = SceneLoader::LoadScene(h.world(), "Scenes/Main", &loadErrors);
        h.Frames(2);
        return ok;
    }

    GameManager& gm() { return *GameManager::Instance(); }
    CustomerManager& roster() { return *CustomerManager::Instance(); }
    Customer& guest(int seat) { return *roster().allCustomers[seat - 1].Get(); }
};
