/*
 * Steps the world by a fixed amount with no waiting, and keeps drawing apart from that. The first
 * screenshot opens an offscreen window and a renderer, which later ones reuse to draw the world as
 * it stands, without stepping it.
 */
#include "runner/HeadlessDriver.h"

#include "platform/object/World.h"
#include "platform/render/SceneRenderer.h"
#include "platform/window/GameWindow.h"

// Members are destroyed in reverse order, so the renderer goes while its context still exists;
// keep the window declared first.
struct HeadlessDriver::Drawing {
    GameWindow context;
    std::unique_ptr<SceneRenderer> renderer;
};

HeadlessDriver::HeadlessDriver(World& world, float step) : FrameDriver(world), step_(step) {}
// Defined here because unique_ptr needs the complete Drawing to delete it, and the header only
// declares that type.
HeadlessDriver::~HeadlessDriver() = default;

bool HeadlessDriver::RunFrame() {
    world_.Step(StepTime(step_));
    return true;
}

bool HeadlessDriver::Screenshot(const std::string& path, std::string& why) {
    // Drawing is set up only when a picture is asked for, offscreen, at the world's screen size,
    // so the run itself stays the same with or without screenshots.
    Vector2 size = world_.input().screenSize;
    if (!drawing_) {
        auto d = std::make_unique<Drawing>();
        WindowOptions options;
        options.offscreen = true;
        options.width = static_cast<int>(size.x);
        options.height = static_cast<int>(size.y);
        if (!d->context.Open(options)) {
            why = "no OpenGL context can be made here (see the log)";
            return false;
        }
        d->renderer = std::make_unique<SceneRenderer>();
        if (!d->renderer->ok()) {
            why = "the renderer could not be set up (see the log)";
            return false;
        }
        // Kept only once both the context and the renderer work, so after a failure the next
        // screenshot tries the whole set-up again.
        drawing_ = std::move(d);
    }
    drawing_->renderer->Draw(world_, static_cast<int>(size.x), static_cast<int>(size.y));
    if (drawing_->renderer->Screenshot(path)) return true;
    why = "the frame could not be written (see the log)";
    return false;
}
