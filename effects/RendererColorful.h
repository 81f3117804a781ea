// Gives the renderer on its object one colour of a small palette at creation (the entry chosen in
// content, or a random one), and recolours it on request.
#pragma once
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/render/Renderer.h"

class RendererColorful : public Component {
    SALON_TYPE(RendererColorful)
public:
    std::string colorKey = "_BaseColor";
    std::vector<Color> colors{{0.96f, 0.42f, 0.42f, 1}, {0.99f, 0.77f, 0.33f, 1}, {0.45f, 0.80f, 0.50f, 1},
                              {0.38f, 0.62f, 0.93f, 1}, {0.72f, 0.52f, 0.90f, 1}};
    int colorIndex = -1;  // -1: a random entry at creation

    void Awake() override;
    void SetMaterialColor(Color color);
    void SetMaterialColor(int index);

private:
    Ref<Renderer> rdr;
    int pro_id = -1;
};
