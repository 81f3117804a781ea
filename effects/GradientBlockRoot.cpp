#include "effects/GradientBlockRoot.h"

#include <string>

#include "platform/object/GameObject.h"
#include "platform/object/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

SALON_REGISTER(GradientBlockRoot, Component) {
    t.Field("blockList", &GradientBlockRoot::blockList);
    t.Field("attchedList", &GradientBlockRoot::attchedList);
    t.Field("m_gradient", &GradientBlockRoot::m_gradient);
}

namespace {
// Entry 0 takes the colour at 0; the step 1 / (n - 1) is accumulated in single precision, not
// recomputed per entry; the last entry then takes the colour at exactly 1 (a lone entry too).
template <class Paint>
void AlongGradient(int n, const Gradient& g, Paint paint) {
    if (n <= 0) return;
    paint(0, g.Evaluate(0.f));
    float step = 1.f / static_cast<float>(n - 1);
    float t = 0.f;
    for (int i = 1; i < n; ++i) {
        t = t + step;
        paint(i, g.Evaluate(t));
    }
    paint(n - 1, g.Evaluate(1.f));
}
}  // namespace

void GradientBlockRoot::Awake() {
    AlongGradient(static_cast<int>(blockList.size()), m_gradient,
                  [this](int i, Color c) { SetWallBlockColor(blockList[i].Get(), c); });
    AlongGradient(static_cast<int>(attchedList.size()), m_gradient,
                  [this](int i, Color c) { SetAttachedBlock(i, c); });
}

void GradientBlockRoot::SetWallBlockColor(MeshRenderer* block, Color color) {
    if (!block) return;
    if (Material* m = block->material()) m->SetColor(color);
}

void GradientBlockRoot::SetAttachedBlock(int index, Color color) {
    if (index < 0 || index >= static_cast<int>(attchedList.size())) return;
    Transform* marker = attchedList[index].Get();
    if (!marker) return;
    std::vector<Image*> sprites = marker->gameObject()->GetComponentsInChildren<Image>(true);
    std::vector<TextLabel*> labels = marker->gameObject()->GetComponentsInChildren<TextLabel>(true);
    for (size_t j = 0; j < labels.size(); ++j) {
        if (j < sprites.size()) sprites[j]->color = color;  // a marker short of pictures keeps its labels' count
        labels[j]->text = "x" + std::to_string(index + 1);
    }
}
