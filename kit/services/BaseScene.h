// Base of level scene components: the component on the root of a level template. Five listener
// lists (loaded, enter, quit, pause, resume) and the operations that raise them; pausing and
// resuming also set the engine's global time scale.
#pragma once
#include <string>

#include "platform/base/Event.h"
#include "platform/object/Component.h"

using SceneEventHandler = Event<>;

class BaseScene : public Component {
    SALON_TYPE(BaseScene)
public:
    SceneEventHandler OnSceneLoaded;
    SceneEventHandler OnSceneEnter;
    SceneEventHandler OnSceneQuit;
    SceneEventHandler OnScenePause;
    SceneEventHandler OnSceneResume;

    std::string levelName = "Jail";

    virtual std::string SceneKey() const { return levelName; }
    virtual void OnLoadScene();
    virtual void OnEnterScene();
    // Raises the quit listeners, then destroys the scene's own object (gone at the end of the frame).
    virtual void OnQuitScene();
    // Time scale 0, then the pause listeners.
    virtual void OnPauseScene();
    // Time scale 1 (not the value it had before the pause), then the resume listeners.
    virtual void OnResumeScene();
};
