// A render texture: the size of an off-screen target a camera draws into. Data only here; the
// renderer makes the GPU target when it first draws into it.
#pragma once
#include <memory>

#include "platform/object/Object.h"
#include "platform/object/TypeInfo.h"

class RenderTexture : public Object {
    SALON_TYPE(RenderTexture)
public:
    RenderTexture() = default;
    RenderTexture(int w, int h, int depthBits = 24) : width(w), height(h), depth(depthBits) {}
    // A new target of the same size and format (one per camera rig that draws into its own).
    std::unique_ptr<RenderTexture> Clone() const;

    int width = 256;
    int height = 256;
    int depth = 24;  // depth buffer bits: 0, 16 or 24
};
