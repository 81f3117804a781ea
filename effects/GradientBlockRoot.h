// Colours a row of wall blocks, and a row of markers labelled "x1", "x2", ..., along a colour
// gradient, once at creation. A marker's pictures and labels are the images and text labels of a
// world-space canvas below it, paired in hierarchy order.
#pragma once
#include <vector>

#include "platform/anim/Gradient.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/object/Transform.h"
#include "platform/render/Renderer.h"

class GradientBlockRoot : public Component {
    SALON_TYPE(GradientBlockRoot)
public:
    std::vector<Ref<MeshRenderer>> blockList;
    std::vector<Ref<Transform>> attchedList;
    Gradient m_gradient;

    void Awake() override;

private:
    void SetWallBlockColor(MeshRenderer* block, Color color);
    void SetAttachedBlock(int index, Color color);
};
