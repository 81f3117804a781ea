// The debug inspector: an overlay drawn with Dear ImGui over a windowed debug run. F1 shows and
// hides it (W would be a tap on the salon). It shows the scene tree, the selected object's
// components and their registered fields (numbers, vectors, flags and texts editable in place,
// written back through the type registry; references shown only), the running tweens, the screen stack, and frame time and draw calls
// over the last seconds. Release runs never make one, so it neither draws nor reads input there.
#pragma once
#include <memory>
#include <string>

class FrameDriver;

class Inspector {
public:
    // Opens over the driver's window (hidden until its key); null with `why` when the run has no
    // window or the program was built without Dear ImGui.
    static std::unique_ptr<Inspector> Open(FrameDriver& driver, std::string& why);
    ~Inspector();

    bool visible() const;
    void SetVisible(bool on);

    struct Impl;

private:
    explicit Inspector(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
