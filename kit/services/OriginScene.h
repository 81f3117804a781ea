// The level scene of the salon game: entering it binds its pass, fail and start events to the
// game's level flow, and the text signals "Start", "Success" and "Fail" from the level's content
// raise those events.
#pragma once
#include <string>

#include "kit/services/BaseScene.h"

using LevelEventHandler = Event<>;

class OriginScene : public BaseScene {
    SALON_TYPE(OriginScene)
public:
    static inline const std::string sceneKey = "originScene";

    LevelEventHandler OnLevelPassed;
    LevelEventHandler OnLevelFailed;
    LevelEventHandler OnLevelPaused;
    LevelEventHandler OnLevelStarted;

    std::string SceneKey() const override { return sceneKey; }
    void OnEnterScene() override;
    // Bound in the editor; exact, case-sensitive words.
    void EmiiterSignalWithString(const std::string& value);
    void SceneStart() {}
    void SceneSuccess() {}
    void SceneFail() {}
};
