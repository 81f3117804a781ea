// The read-only view of the running tweens for debugging tools; it never changes a slot.
#include "platform/tween/TweenEngine.h"
#include "platform/tween/TweenSlot.h"

namespace {
// Lists the engine's live top-level tweens and sequences, handing each to a callback as a freshly
// filled RootView. Entries of roots_ are filtered first, then the kind text comes from the slot's
// plug, the target name from its links, and the times from the slot itself. A plug of None marks a
// sequence, which is why it has a name here like the leaf kinds.
const char* PlugName(TweenPlug p) {
    switch (p) {
        case TweenPlug::None: return "sequence";
        case TweenPlug::Float: return "float";
        case TweenPlug::FloatField: return "float field";
        case TweenPlug::Vector3: return "vector";
        case TweenPlug::Color: return "colour";
        case TweenPlug::Quaternion: return "quaternion";
        case TweenPlug::Position: return "position";
        case TweenPlug::LocalPosition: return "local position";
        case TweenPlug::PositionAxis: return "position axis";
        case TweenPlug::LocalPositionAxis: return "local position axis";
        case TweenPlug::Rotation: return "rotation";
        case TweenPlug::LocalRotation: return "local rotation";
        case TweenPlug::RotationEuler: return "rotation (angles)";
        case TweenPlug::LocalRotationEuler: return "local rotation (angles)";
        case TweenPlug::Scale: return "scale";
        case TweenPlug::ScaleAxis: return "scale axis";
        case TweenPlug::Jump: return "jump";
        case TweenPlug::LocalJump: return "local jump";
        case TweenPlug::MaterialColor: return "material colour";
        case TweenPlug::MaterialAlpha: return "material alpha";
        case TweenPlug::LightIntensity: return "light intensity";
    }
    // Reached only by a value with no case above. The switch has no default, so a compiler can
    // warn when a new kind lacks a name.
    return "?";
}
}  // namespace

void TweenEngine::ForEachRoot(const std::function<void(const RootView&)>& fn) const {
    for (const RootRef& r : roots_) {
        const TweenSlot& s = SlotAt(r.index);
        // An entry may no longer name a root: a differing generation means it refers to an earlier
        // use of the slot, and a tween that joined a sequence is represented by that sequence.
        if (s.generation != r.generation || !s.Has(TweenFlag::Alive) || s.Has(TweenFlag::Nested)) continue;
        RootView v;
        v.sequence = s.IsSequence();
        v.playing = s.Has(TweenFlag::Playing);
        v.kind = PlugName(s.plug);
        // what it moves or lives with: its own links, else those of its first items
        auto name = [](const TweenSlot& t, std::string& out) {
            for (const TweenLink& l : t.links)
                if (!l.Dead() && (l.object || l.holder)) {
                    // The Dead() test comes first, so the name of a destroyed object is not read.
                    out = (l.object ? l.object : l.holder)->name;
                    return true;
                }
            return false;
        };
        // The search goes one level down: a nested sequence is asked for its own links, not for
        // its items. Items without a child are passed over.
        if (!name(s, v.target))
            for (const SequenceItem& item : s.items)
                if (item.child && name(*item.child, v.target)) break;
        v.position = s.FullPos();
        v.span = s.Span();
        v.items = static_cast<int>(s.items.size());
        // The view is a local of this pass, so fn must copy what it keeps. It must not add to or
        // remove from roots_, which is being iterated.
        fn(v);
    }
}
