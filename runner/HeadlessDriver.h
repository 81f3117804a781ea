// Frames at a fixed step, as fast as the machine allows. Nothing is drawn, except when a
// screenshot is asked for: then the current frame is drawn offscreen.
#pragma once
#include <memory>

#include "runner/FrameDriver.h"

class HeadlessDriver : public FrameDriver {
public:
    HeadlessDriver(World& world, float step);
    ~HeadlessDriver() override;
    bool Screenshot(const std::string& path, std::string& why) override;
    double FrameStep() const override { return step_; }

protected:
    bool RunFrame() override;

private:
    struct Drawing;
    float step_;
    std::unique_ptr<Drawing> drawing_;
};
