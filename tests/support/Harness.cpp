/*
 * Sets up the process-wide log, debug flag and preference store before the world is made, so that
 * nothing in the world meets leftovers of an earlier test.
 */
#include "support/Harness.h"

#include <filesystem>
#include <random>

#include "platform/base/App.h"
#include "platform/store/PrefStore.h"

Harness::Harness() {
    App::SetDebugBuild(true);
    Log::SetConsole(false);
    Log::SetCapture(true);
    Log::ClearCapture();
    Prefs::SetCurrent(MakeMemoryPrefStore());
    world_ = std::make_unique<World>();
    scope_ = std::make_unique<WorldScope>(*world_);
}

Harness::~Harness() {
    // The scope refers to the world, so it must end first.
    scope_.reset();
    world_.reset();
    if (!temp_.empty()) {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(temp_, ec);
    }
}

void Harness::Click(Vector2 screenPos) {
    Press(screenPos);
    Frames(1);
    Release(screenPos);
    Frames(1);
}

void Harness::Key(KeyCode key) {
    world_->input().QueueKeyDown(key);
    world_->input().QueueKeyUp(key);
}

std::string Harness::TempFolder() {
    if (temp_.empty()) {
        std::random_device rd;
        temp_ = (std::filesystem::temp_directory_path() / ("salon-test-" + std::to_string(rd()) + std::to_string(rd())))
                    .string();
        std::filesystem::create_directories(temp_);
    }
    return temp_;
}
