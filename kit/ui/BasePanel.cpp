/*
 * Closes the top screen through the shared stack and keeps named stopwatches for the screen.
 * Registering a name turns counting on, each tick then adds the frame time to every stopwatch, and
 * removing the last name turns counting off.
 */
#include "kit/ui/BasePanel.h"

#include "kit/ui/PanelManager.h"
#include "platform/object/Reflect.h"

SALON_REGISTER(PanelBase, Component) {
    t.Method("OnReturnButtonClicked", &PanelBase::OnReturnButtonClicked);
    t.Method("InitData", &PanelBase::InitData);
    t.Method("OnShow", &PanelBase::OnShow);
    t.Method("OnClose", &PanelBase::OnClose);
}

void PanelBase::OnReturnButtonClicked() {
    // the game manager's screen stack is the one stack of the run
    PanelManager::Instance().PopoutPanel();
    OnPanelClosed.Invoke();
}

void PanelBase::RegisterTimer(const std::string& timerName) {
    bool found = false;
    for (size_t i = 0; i < _panelTimerName.size(); ++i)
        if (_panelTimerName[i] == timerName) {
            // A known name restarts in place, which keeps names unique and lets every lookup stop
            // at its first match.
            _panelTimer[i] = 0;
            found = true;
            break;
        }
    if (!found) {
        _panelTimerName.push_back(timerName);
        _panelTimer.push_back(0);
    }
    isCounting = true;
    empty_visit_count = 0;
}

void PanelBase::RemoveTimer(const std::string& timerName) {
    for (size_t i = 0; i < _panelTimerName.size(); ++i)
        if (_panelTimerName[i] == timerName) {
            // Both vectors must lose the same index, or the names after it would read another
            // stopwatch's time.
            _panelTimerName.erase(_panelTimerName.begin() + static_cast<long>(i));
            _panelTimer.erase(_panelTimer.begin() + static_cast<long>(i));
            break;
        }
    if (_panelTimerName.empty()) isCounting = false;
}

float PanelBase::GetTimer(const std::string& timerName) const {
    for (size_t i = 0; i < _panelTimerName.size(); ++i)
        if (_panelTimerName[i] == timerName) return _panelTimer[i];
    return -1;
}

void PanelBase::OnPanelTimerTick() {
    if (!isCounting) return;
    if (!_panelTimer.empty()) {
        // Without a world the step is 0 and the times stand still.
        float dt = world() ? world()->deltaTime : 0.f;
        for (float& t : _panelTimer) t += dt;
        return;
    }
    ++empty_visit_count;
    // Reached only while counting is on with no stopwatch; the tenth such tick since the last
    // RegisterTimer turns it off.
    if (empty_visit_count >= count_before_sleep) isCounting = false;
}
