/*
 * InitData, run from Awake, clones a material, puts the clone among the target renderer's
 * materials and settles where animations come from. PlayDefaultAnimation and PlayAnimationByString
 * each pick an entry from dataList(), end the sequence still held in curSeq and let
 * PlayAnimationData build the next one on the clone. The start flag and the two collision events
 * lead to the same default animation. The component owns the clone through ownedMat, and targetMat
 * only refers to it.
 */
#include "effects/MaterialAnimation.h"

#include <algorithm>
#include <sstream>

#include "kit/combat/CollisionTrigger.h"
#include "kit/services/KitGame.h"
#include "kit/services/MyLogger.h"
#include "platform/base/Log.h"
#include "platform/object/ProjectSettings.h"
#include "platform/object/Reflect.h"
#include "platform/object/World.h"
#include "platform/tween/TweenShortcuts.h"

SALON_REGISTER(MaterialAnimation, Component) {
    t.Field("matPrefeb", &MaterialAnimation::matPrefeb);
    t.Field("targetRdr", &MaterialAnimation::targetRdr);
    t.Field("matId", &MaterialAnimation::matId);
    t.Field("playOnStart", &MaterialAnimation::playOnStart);
    t.Field("collisionTrigger", &MaterialAnimation::collisionTrigger);
    t.Field("triggerTrigger", &MaterialAnimation::triggerTrigger);
    t.Field("doneHide", &MaterialAnimation::doneHide);
    t.Method("PlayAnimationByString", &MaterialAnimation::PlayAnimationByString);
    t.Method("CollisionTrigger", &MaterialAnimation::CollisionTrigger);
    t.Method("LogMaterialInfo", &MaterialAnimation::LogMaterialInfo);
}

namespace {
// The world's one "Alpha" material, made on first read.
class AlphaMaterial : public WorldService {
public:
    explicit AlphaMaterial(World&) {}
    Material* Get() {
        if (!mat_) {
            mat_ = std::make_unique<Material>();
            mat_->shader = ProjectSettings::AlphaShader();
            mat_->name = "Alpha";
            mat_->SetFloat("_RenderingMode", 2);
            mat_->SetFloat("_ZWrite", 0);
        }
        return mat_.get();
    }

private:
    std::unique_ptr<Material> mat_;
};

// Stream formatting drops trailing zeros: 2.0f gives "2", where std::to_string would give
// "2.000000".
std::string FloatText(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

// Looked up on each call, so the result follows whichever world is current. With no current world
// it is null, and InitData then starts from a plain new Material.
Material* MaterialAnimation::AlphaMat() {
    World* w = World::Current();
    return w ? w->Service<AlphaMaterial>().Get() : nullptr;
}

// Returns a reference, so a change made through it while sharedConfig is set reaches the other
// components that play from that configuration.
std::vector<AnimationData>& MaterialAnimation::dataList() {
    if (GameConfig* config = sharedConfig.Get()) return config->dataList;
    return ownDataList;
}

void MaterialAnimation::InitData() {
    if (!targetRdr) targetRdr = GetComponent<Renderer>();
    Material* source = matPrefeb ? matPrefeb.Get() : AlphaMat();
    ownedMat = source ? source->Clone() : std::make_unique<Material>();
    targetMat = ownedMat.get();
    if (Renderer* r = targetRdr.Get()) {
        std::vector<Material*> list = r->materials();
        // With two materials, matId 1 replaces the second, -1 adds the clone as a third, and 2 or
        // -5 changes nothing.
        if (matId != -1 && matId >= 0 && matId < static_cast<int>(list.size())) {
            list[static_cast<size_t>(matId)] = targetMat.Get();
        } else if (matId == -1) {
            list.push_back(targetMat.Get());
        }
        // a slot at or past the end leaves the renderer as it was: the copy animates undrawn
        r->SetMaterials(list);
    } else {
        MyLogger::LogError("MaterialAnimation on " + gameObject()->name + ": no renderer to animate");
    }
    IKitGame* game = KitGame::Current();
    GameConfig* config = game ? game->Config() : nullptr;
    // Warns only when a game exists without a configuration. With no game at all the blink is
    // chosen silently.
    if (game && !config)
        Log::Warning("MaterialAnimation on " + gameObject()->name +
                     ": the game has no configuration; the built-in blink plays instead");
    if (config) {
        sharedConfig = config;
    } else {
        // One pass takes 0.25 s to white and 0.25 s to clear, and ten passes make 5 s. The last
        // colour has alpha 0, so the clone is left clear.
        ownDataList.push_back({"", {Color{1, 1, 1, 1}, Color{0, 0, 0, 0}}, {0.25f, 0.25f}, 10});
    }
}

void MaterialAnimation::Start() {
    if (playOnStart) PlayDefaultAnimation(false);
    if (collisionTrigger || triggerTrigger) {
        // The leading :: is needed: inside this class the plain name CollisionTrigger means the
        // member function, not the kit's component.
        auto* trigger = GetComponent<::CollisionTrigger>();
        if (!trigger) {
            MyLogger::LogError("MaterialAnimation on " + gameObject()->name + ": no CollisionTrigger on the object");
            return;
        }
        if (collisionTrigger) trigger->OnFirstCollisionEnter.listeners.Add(this, &MaterialAnimation::CollisionTrigger);
        if (triggerTrigger) trigger->OnFirstTriggerEnter.listeners.Add(this, &MaterialAnimation::CollisionTrigger);
    }
}

// Steps are appended, so each colour starts once the one before is reached. The shorter list
// decides the count: three colours with two durations give two steps. The sequence is not stored
// in curSeq here, so a direct caller has to keep the result to stop it.
Sequence MaterialAnimation::PlayAnimationData(const AnimationData& data) {
    Sequence seq = Sequence::Create(this);
    size_t steps = std::min(data.colors.size(), data.frames.size());
    for (size_t i = 0; i < steps; ++i) seq.Append(TweenColor(targetMat.Get(), data.colors[i], data.frames[i]));
    seq.SetLoops(data.loop, LoopType::Restart);
    return seq;
}

void MaterialAnimation::PlayDefaultAnimation(bool isKill) {
    std::vector<AnimationData>& list = dataList();
    if (list.empty()) {
        MyLogger::LogError("MaterialAnimation on " + gameObject()->name + ": no default animation");
        return;
    }
    // The old sequence is ended before curSeq is overwritten, or two sequences would write the
    // colour of one material and the handle to the first would be lost.
    if (curSeq.IsActive()) {
        if (isKill) curSeq.Kill();
        else curSeq.Complete();
    }
    curSeq = PlayAnimationData(list[0]);
    if (doneHide) {
        // The callback holds a Ref and tests it, since the object may be gone by the time the
        // sequence completes.
        Ref<GameObject> self(gameObject());
        curSeq.OnComplete([self] {
            if (self) self->SetActive(false);
        });
    }
}

void MaterialAnimation::PlayAnimationByString(const std::string& name) {
    std::vector<AnimationData>& list = dataList();
    // The match is exact, and among entries of the same name the first one plays.
    auto it = std::find_if(list.begin(), list.end(), [&](const AnimationData& d) { return d.name == name; });
    if (it == list.end()) {
        // nothing to play: the running animation goes on
        MyLogger::LogWarning("MaterialAnimation on " + gameObject()->name + ": no animation named \"" + name + "\"");
        return;
    }
    AnimationData data = *it;  // the list may change while the animation plays
    // Kills without the choice PlayDefaultAnimation offers, and sets no completion callback, so
    // doneHide has no effect on a named animation.
    if (curSeq.IsActive()) curSeq.Kill();
    curSeq = PlayAnimationData(data);
}

// Does nothing before InitData has made the clone, and does not stop a running sequence.
void MaterialAnimation::SetColor(Color color) {
    if (Material* m = targetMat.Get()) m->SetColor(color);
}

void MaterialAnimation::CollisionTrigger() { PlayDefaultAnimation(false); }

// Reports on the world's shared "Alpha" material, creating it if need be, and not on this
// component's clone.
void MaterialAnimation::LogMaterialInfo() {
    Material* alpha = AlphaMat();
    if (!alpha) return;
    MyLogger::Log("shader name =>" + alpha->shader);
    MyLogger::Log("mat renderingMode => " + FloatText(alpha->GetFloat("_RenderingMode")));
}
