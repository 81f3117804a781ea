#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/base/Log.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/object/TypeCache.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace {
// Two presses on the same object within this many seconds count as a double click.
constexpr double kMultiClickTime = 0.3;

template <class H>
bool HasHandler(const GameObject* go) {
    for (const auto& c : go->components())
        if (ComponentCast::To<H>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// The widget itself or the first parent with a component handling H.
template <class H>
GameObject* FindHandlerObject(GameObject* from) {
    // An object whose handlers are all inactive counts as having none, so the search moves on to
    // its parents.
    for (GameObject* g = from; g; g = g->ParentObject())
        if (HasHandler<H>(g)) return g;
    return nullptr;
}

// Runs `call` on every component of `go` handling H. A handler's exception stays here.
template <class H, class F>
void Execute(GameObject* go, const char* event, F&& call) {
    if (!go) return;
    // Indexed, with the size read afresh each turn, because a handler may add components while the
    // loop runs.
    for (size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        H* h = ComponentCast::To<H>(c);
        if (!h || !c->isActiveAndEnabled()) continue;
        // Caught per component, so the remaining handlers still get the event and the caller
        // finishes its own work, such as Release clearing the press.
        try {
            call(h);
        } catch (const std::exception& e) {
            Log::Error(std::string("UI event ") + event + " of " + (c->Type() ? c->Type()->name : "a component") +
                       " on " + go->name + " failed: " + e.what());
        } catch (...) {
            Log::Error(std::string("UI event ") + event + " on " + go->name + " failed with an unknown exception");
        }
    }
}

bool Contains(const std::vector<Ref<GameObject>>& list, const GameObject* go) {
    for (const auto& r : list)
        if (r.Get() == go) return true;
    return false;
}

// What a component is to the hit test, asked once per concrete type (canvases, groups, graphics
// and rectangles are separate branches of the component tree): one look-up per component instead
// of a cast per kind.
enum class UiKind : uint8_t { Other, Canvas, Group, Graphic, Rect };

UiKind KindOf(Component* c) {
    // Kept on the component as the kind plus one (0: not looked at yet).
    if (c->hitKind) return static_cast<UiKind>(c->hitKind - 1);
    static TypeCache<UiKind> cache;
    const UiKind kind = cache.Get(&typeid(*c), [c] {
        return dynamic_cast<Canvas*>(c)          ? UiKind::Canvas
               : dynamic_cast<CanvasGroup*>(c)   ? UiKind::Group
               : dynamic_cast<Graphic*>(c)       ? UiKind::Graphic
               : dynamic_cast<RectTransform*>(c) ? UiKind::Rect
                                                 : UiKind::Other;
    });
    c->hitKind = static_cast<uint8_t>(static_cast<uint8_t>(kind) + 1);
    return kind;
}

// Depth-first over the scene in hierarchy order, carrying the canvas groups and the sorting order
// down from the parents. An element's layout is worked out only when it, or an element below it,
// is tested against the point: most elements (labels, icons, coins) take no pointer and hold
// none that does. An element below a canvas whose transform is no rectangle is not laid out on
// the screen, nor is anything below it: nothing there can take the pointer, and the walk leaves
// that branch (the order of the rest is kept, which is all the depths are for).
struct HitWalk {
    Vector2 point;
    std::vector<EventSystem::RaycastResult>& out;
    // Counts on through all the trees of one raycast, so an object visited later has a higher
    // number and wins among equal sorting orders.
    int depth = 0;

    // One element's place in the walk: its layout, from its parent's, once asked for.
    struct Frame {
        const Frame* parent = nullptr;
        const RectTransform* rect = nullptr;  // null: the layout is given (a canvas)
        mutable RectLayout layout;
        mutable bool known = false;
    };
    static const RectLayout& LayoutOf(const Frame& f) {
        if (!f.known) {
            f.layout = RectTransform::ChildLayout(LayoutOf(*f.parent), *f.rect);
            f.known = true;
        }
        return f.layout;
    }

    void Visit(GameObject* go, const Frame* parentFrame, CanvasGroup::State groups, int sortingOrder) {
        if (!go->activeInHierarchy() || go->IsDestroying()) return;
        // One pass over the components: the first canvas, the groups in order, the first graphic
        // that takes raycasts.
        Canvas* canvas = nullptr;
        bool canvasSeen = false;
        Graphic* target = nullptr;
        CanvasGroup::State below = groups;
        for (const auto& c : go->components()) {
            Component* comp = c.get();
            const UiKind kind = KindOf(comp);
            if (kind == UiKind::Canvas) {
                if (!canvasSeen) {
                    canvasSeen = true;
                    canvas = static_cast<Canvas*>(comp);
                }
                continue;
            }
            if (kind == UiKind::Group) {
                auto* g = static_cast<CanvasGroup*>(comp);
                if (!g->enabled()) continue;
                if (g->ignoreParentGroups) below = CanvasGroup::State{};
                below.alpha *= g->alpha;
                below.interactable = below.interactable && g->interactable;
                below.blocksRaycasts = below.blocksRaycasts && g->blocksRaycasts;
                continue;
            }
            if (!target && kind == UiKind::Graphic)
                if (auto* g = static_cast<Graphic*>(comp); g->enabled() && g->raycastTarget) target = g;
        }
        if (canvas && !canvas->enabled()) canvas = nullptr;
        Frame frame;
        if (!parentFrame) {
            // Not below a canvas yet: the groups up here do not count.
            if (canvas) {
                if (canvas->renderMode != RenderMode::ScreenSpaceOverlay) return;  // world-space: display only
                frame.layout = canvas->RootLayout();
                frame.known = true;
                sortingOrder = canvas->sortingOrder;
            }
        } else {
            Component* t = go->transform();
            if (KindOf(t) != UiKind::Rect) {  // not laid out on the screen, nor anything below
                ++depth;
                return;
            }
            frame.parent = parentFrame;
            frame.rect = static_cast<RectTransform*>(t);
            if (canvas && canvas->overrideSorting) sortingOrder = canvas->sortingOrder;
        }
        const bool onCanvas = frame.known || frame.parent;
        if (onCanvas) {
            groups = below;
            int order = ++depth;
            if (target && groups.Takes() && target->Raycast(LayoutOf(frame).Area(), point))
                out.push_back({go, target, sortingOrder, order});
        }
        // Over the transform's own list (nothing runs during the walk that could change it).
        const std::vector<Transform*>& children = go->transform()->children();
        for (size_t i = 0; i < children.size(); ++i)
            Visit(children[i]->gameObject(), onCanvas ? &frame : nullptr, groups, sortingOrder);
    }
};
}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    hovered_.reserve(32);
    scratch_.reserve(32);
    hits_.reserve(16);
    // The callback captures `this`, so the object must stay at its address for as long as the
    // world runs the phase.
    world.AddSystem(FramePhase::UIEvents, [this](World&) { Process(); });
}

void EventSystem::AddCanvas(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void EventSystem::RemoveCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }

EventSystem* EventSystem::current() {
    World* w = World::Current();
    return w ? &w->Service<EventSystem>() : nullptr;
}

void EventSystem::RaycastAll(Vector2 screenPos, std::vector<RaycastResult>& out) const {
    out.clear();
    // Only the root trees that hold an enabled screen-space canvas can take the pointer; the rest of the scene
    // (the whole 3D salon) is not walked at all.
    canvasRoots_.clear();
    for (const Canvas* c : canvases_) {
        if (c->renderMode != RenderMode::ScreenSpaceOverlay) continue;  // world-space: display only
        const GameObject* root = c->gameObject();
        while (root->ParentObject()) root = root->ParentObject();
        if (std::find(canvasRoots_.begin(), canvasRoots_.end(), root) == canvasRoots_.end()) canvasRoots_.push_back(root);
    }
    if (canvasRoots_.empty()) return;
    HitWalk walk{screenPos, out};
    const auto& roots = world_.roots();
    for (size_t i = 0; i < roots.size(); ++i)
        if (std::find(canvasRoots_.begin(), canvasRoots_.end(), roots[i].get()) != canvasRoots_.end())
            walk.Visit(roots[i].get(), nullptr, CanvasGroup::State{}, 0);
    std::sort(out.begin(), out.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
}

GameObject* EventSystem::RaycastTopmost(Vector2 screenPos) const {
    RaycastAll(screenPos, hits_);
    return hits_.empty() ? nullptr : hits_.front().gameObject;
}

bool EventSystem::IsPointerOverGameObject() const { return RaycastTopmost(world_.input().pointerPosition()) != nullptr; }

void EventSystem::Process() {
    const InputState& in = world_.input();
    bool down = in.pointerDown(), up = in.pointerUp(), held = in.pointerHeld();
    Vector2 pos = in.pointerPosition();
    // Updated before the idle return below, so the first delta after an idle spell covers one
    // frame and not the whole spell.
    data_.delta = pos - lastPosition_;
    data_.position = pos;
    lastPosition_ = pos;
    // an idle pointer costs nothing
    if (!down && !up && !held && !pressed_ && hovered_.empty()) {
        data_.pointerCurrentRaycast = nullptr;
        return;
    }
    GameObject* hit = RaycastTopmost(pos);
    data_.pointerCurrentRaycast = hit;
    if (down && up) {
        // both in one frame: the pointer's final state tells which came last
        if (held) {
            Release(hit);
            Press(hit);
        } else {
            // A tap that fits in one frame still gives down, up and click, because Release finds
            // the target Press has just stored.
            Press(hit);
            Release(hit);
        }
    } else if (down) {
        Press(hit);
    } else if (up) {
        Release(hit);
    } else {
        // Hover lasts only while the pointer is held; otherwise a null hit sends the exits still
        // due.
        UpdateHover(held ? hit : nullptr);
    }
}

void EventSystem::Press(GameObject* hit) {
    data_.pressPosition = data_.position;
    data_.rawPointerPress = hit;
    data_.eligibleForClick = true;
    UpdateHover(hit);
    // A parent that handles down is preferred to a nearer object that handles only clicks.
    GameObject* target = FindHandlerObject<IPointerDownHandler>(hit);
    if (!target) target = FindHandlerObject<IPointerClickHandler>(hit);
    double now = world_.unscaledTime;
    // Presses on one object at 10.0, 10.2 and 10.4 s count 1, 2, 3, since each is measured from
    // the one before; the next at 10.8 s starts again at 1. The old time and object must be
    // compared before the lines below overwrite them.
    data_.clickCount = (target && target == lastPress_.Get() && now - data_.clickTime < kMultiClickTime) ? data_.clickCount + 1 : 1;
    data_.clickTime = now;
    data_.pointerPress = target;
    pressed_ = target;
    lastPress_ = target;
    if (target && HasHandler<IPointerDownHandler>(target))
        Execute<IPointerDownHandler>(target, "OnPointerDown", [this](IPointerDownHandler* h) { h->OnPointerDown(data_); });
}

void EventSystem::Release(GameObject* hit) {
    GameObject* target = pressed_.Get();
    data_.pointerPress = target;
    if (target)
        Execute<IPointerUpHandler>(target, "OnPointerUp", [this](IPointerUpHandler* h) { h->OnPointerUp(data_); });
    // The release must lead to the same object as the press: pressing a button's label and
    // releasing on its icon clicks, releasing on another widget does not.
    if (target && data_.eligibleForClick && FindHandlerObject<IPointerClickHandler>(hit) == target)
        Execute<IPointerClickHandler>(target, "OnPointerClick", [this](IPointerClickHandler* h) { h->OnPointerClick(data_); });
    // Cleared after the events, so that handlers still see the pressed object in the event data.
    pressed_.Reset();
    data_.eligibleForClick = false;
    data_.pointerPress = nullptr;
    data_.rawPointerPress = nullptr;
    UpdateHover(nullptr);
}

void EventSystem::UpdateHover(GameObject* hit) {
    // A null hit also equals a hover target that no longer resolves, while its parents may still
    // be in `hovered_`; the second test lets those get their exits.
    if (hit == hoverTarget_.Get() && (hit || hovered_.empty())) return;
    scratch_.clear();
    for (GameObject* g = hit; g; g = g->ParentObject()) scratch_.emplace_back(g);
    GameObject* common = nullptr;
    // The first new object already hovered is the nearest common parent. Going from icon A to icon
    // B in one panel, A gets exit, B gets enter, and the panel and its parents get nothing.
    for (const auto& r : scratch_)
        if (Contains(hovered_, r.Get())) {
            common = r.Get();
            break;
        }
    data_.pointerEnter = hit;
    // leave the old objects below the common parent, the widget first ...
    for (const auto& r : hovered_) {
        GameObject* g = r.Get();
        if (!g) continue;
        if (g == common) break;
        Execute<IPointerExitHandler>(g, "OnPointerExit", [this](IPointerExitHandler* h) { h->OnPointerExit(data_); });
    }
    // ... then enter the new ones
    for (const auto& r : scratch_) {
        GameObject* g = r.Get();
        if (!g || g == common) break;
        Execute<IPointerEnterHandler>(g, "OnPointerEnter", [this](IPointerEnterHandler* h) { h->OnPointerEnter(data_); });
    }
    // Swapping lets both lists keep their capacity, so later moves need no allocation unless a
    // chain is deeper than before.
    hovered_.swap(scratch_);
    scratch_.clear();
    hoverTarget_ = hit;
}
