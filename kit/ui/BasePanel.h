// The base of every screen. BasePanel<T>, with T the screen class itself, gives each screen class
// one instance (T::Instance()), and every screen three listener lists, a return-button action,
// named stopwatches advanced every frame and three hooks for derived screens:
//   InitData  at creation, only on the screen that became its class's instance
//   OnShow    each time the screen becomes active
//   OnClose   each time it becomes inactive (popped off the screen stack)
// A derived screen overrides these (calling the base first), not the component hooks.
#pragma once
#include <string>
#include <vector>

#include "platform/base/Event.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/object/World.h"

using PanelEventHandler = std::function<void()>;

// What every screen has, whatever its class.
class PanelBase : public Component {
    SALON_TYPE(PanelBase)
public:
    Event<> OnPanelClosed;
    Event<> OnPanelOpend;
    Event<> OnPanelUnload;

    // The return button's action: closes whatever screen is on top, then raises OnPanelClosed.
    void OnReturnButtonClicked();

    virtual void InitData() {}
    virtual void OnShow() {}
    virtual void OnClose() {}

    void OnEnable() override { OnShow(); }
    void OnDisable() override { OnClose(); }
    void Update() override { OnPanelTimerTick(); }

protected:
    PanelBase() = default;

    // Empty ticks, with stopwatch counting on and none registered, before counting goes to sleep.
    static constexpr int count_before_sleep = 10;

    // Starts (or restarts at 0) the stopwatch `timerName` and wakes the ticking.
    void RegisterTimer(const std::string& timerName);
    // Removes it; with none left the ticking sleeps.
    void RemoveTimer(const std::string& timerName);
    // Elapsed seconds of `timerName`, -1 when it is not registered.
    float GetTimer(const std::string& timerName) const;
    // Advances every stopwatch by the scaled frame time while counting.
    virtual void OnPanelTimerTick();

    std::vector<std::string> _panelTimerName;
    std::vector<float> _panelTimer;  // index-aligned with _panelTimerName
    bool isCounting = false;
    int empty_visit_count = 0;
};

// Per screen class and per run (a world): the instance and whether a screen of the class was
// destroyed. A fresh run starts with neither, so runs in one process do not see each other.
template <class T>
struct PanelClassState : WorldService {
    PanelClassState() = default;
    explicit PanelClassState(World&) {}
    Ref<T> _instance;
    bool _applicationIsQuit = false;
};

template <class T>
class BasePanel : public PanelBase {
public:
    // The class's screen: nothing before one was created, and nothing for the rest of the run
    // once a screen of this class has been destroyed.
    static T* Instance() {
        PanelClassState<T>& s = State(World::Current());
        return s._applicationIsQuit ? nullptr : s._instance.Get();
    }

    // Creation: the first live screen of the class becomes the instance and runs InitData.
    void Awake() override {
        PanelClassState<T>& s = State(world());
        T* current = s._instance.Get();
        if (current && !current->IsDestroying()) return;
        s._instance = Ref<T>(static_cast<T*>(this));
        InitData();
    }
    void OnDestroy() override { State(world())._applicationIsQuit = true; }

protected:
    BasePanel() = default;
    static bool applicationIsQuit() { return State(World::Current())._applicationIsQuit; }

private:
    static PanelClassState<T>& State(World* w) {
        if (w) return w->Service<PanelClassState<T>>();
        static PanelClassState<T> outside;  // screens made outside any world (never in practice)
        return outside;
    }
};
