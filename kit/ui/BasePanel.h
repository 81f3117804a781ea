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
#include "platform/object/WorldOne.h"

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

template <class T>
class BasePanel : public PanelBase {
public:
    // The class's screen: nothing before one was created, and nothing for the rest of the run
    // once a screen of this class has been destroyed.
    static T* Instance() {
        typename One::Slot* s = One::Current();
        return !s || s->released ? nullptr : s->object.Get();
    }

    // Creation: the first live screen of the class becomes the instance and runs InitData.
    void Awake() override {
        typename One::Slot& s = One::Of(*world());
        T* current = s.object.Get();
        if (current && !current->IsDestroying()) return;
        s.object = Ref<T>(static_cast<T*>(this));
        InitData();
    }
    void OnDestroy() override { One::Of(*world()).released = true; }

protected:
    BasePanel() = default;
    static bool applicationIsQuit() {
        typename One::Slot* s = One::Current();
        return s && s->released;
    }

private:
    // Per screen class and per run (a world): the instance and (`released`) whether a screen of the
    // class was destroyed. A fresh run starts with neither, so runs in one process do not see each other.
    using One = WorldOne<T, Lifetime::FirstWins>;
};
