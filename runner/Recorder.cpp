#include "runner/Recorder.h"

#include <cmath>
#include <cstring>
#include <set>
#include <sstream>

#include "platform/object/World.h"
#include "platform/store/PrefStore.h"
#include "runner/FrameDriver.h"

namespace {
// A store that passes everything to the real one and tells the writer what each key held before
// the run first touched it (read, wrote or deleted it), so the replay can start from that save.
class WatchedStore : public PrefStore {
public:
    WatchedStore(std::unique_ptr<PrefStore> inner, ReplayWriter& writer) : inner_(std::move(inner)), writer_(writer) {}

    bool HasKey(const std::string& key) override {
        Observe(key);
        return inner_->HasKey(key);
    }
    int GetInt(const std::string& key, int fallback) override {
        Observe(key);
        return inner_->GetInt(key, fallback);
    }
    float GetFloat(const std::string& key, float fallback) override {
        Observe(key);
        return inner_->GetFloat(key, fallback);
    }
    std::string GetString(const std::string& key, const std::string& fallback) override {
        Observe(key);
        return inner_->GetString(key, fallback);
    }
    // A write may be rolled back with its transaction: the value before it is what a later read
    // would find, so it is recorded first.
    void SetInt(const std::string& key, int value) override {
        Observe(key);
        inner_->SetInt(key, value);
    }
    void SetFloat(const std::string& key, float value) override {
        Observe(key);
        inner_->SetFloat(key, value);
    }
    void SetString(const std::string& key, const std::string& value) override {
        Observe(key);
        inner_->SetString(key, value);
    }
    void DeleteKey(const std::string& key) override {
        Observe(key);
        inner_->DeleteKey(key);
    }
    void DeleteAll() override {
        // from here on every key the run has not touched is absent, in the replay too, unless the
        // transaction it belongs to is rolled back
        if (!cleared_) {
            cleared_ = true;
            clearedAtDepth_ = inner_->TransactionDepth();
        }
        inner_->DeleteAll();
    }
    void Save() override { inner_->Save(); }

    void BeginTransaction() override { inner_->BeginTransaction(); }
    void BeginWaitingTransaction() override { inner_->BeginWaitingTransaction(); }
    bool WriteDue() override { return inner_->WriteDue(); }
    bool CommitTransaction() override {
        bool ok = inner_->CommitTransaction();
        Ended(ok);
        return ok;
    }
    void RollbackTransaction() override {
        inner_->RollbackTransaction();
        Ended(false);
    }
    int TransactionDepth() const override { return inner_->TransactionDepth(); }

private:
    // The store tells a value's type only by answering a read of that type with its value rather
    // than the fallback: two reads with different fallbacks that agree are the stored value.
    void Observe(const std::string& key) {
        if (cleared_ || !known_.insert(key).second) return;
        ReplayData::Pref p;
        p.key = key;
        if (!inner_->HasKey(key)) {
            p.type = ReplayData::Pref::Type::None;
        } else if (int a = inner_->GetInt(key, 0), b = inner_->GetInt(key, 1); a == b) {
            p.type = ReplayData::Pref::Type::Int;
            p.i = a;
        } else if (float fa = inner_->GetFloat(key, 0.f), fb = inner_->GetFloat(key, 1.f);
                   std::memcmp(&fa, &fb, sizeof fa) == 0) {
            p.type = ReplayData::Pref::Type::Float;
            p.f = fa;
        } else {
            p.type = ReplayData::Pref::Type::String;
            p.s = inner_->GetString(key, "");
        }
        writer_.AddPref(p);
    }

    // The outermost transaction over: a DeleteAll made inside it stands only if it committed.
    void Ended(bool committed) {
        if (!cleared_ || clearedAtDepth_ == 0 || inner_->TransactionDepth() > 0) return;
        if (committed) clearedAtDepth_ = 0;
        else cleared_ = false;
    }

    std::unique_ptr<PrefStore> inner_;
    ReplayWriter& writer_;
    std::set<std::string> known_;
    bool cleared_ = false;
    int clearedAtDepth_ = 0;
};

std::string FirstWord(const std::string& line) {
    std::istringstream in(line);
    std::string w;
    in >> w;
    return w;
}
}  // namespace

bool Recorder::IsDirectCommand(const std::string& line) {
    // "gold N" adds through the game manager; "level win|fail" ends the level from the console.
    // A new console command that changes the game other than through the input belongs here, or
    // its replay would miss it.
    const std::string w = FirstWord(line);
    return w == "gold" || w == "level";
}

bool Recorder::Open(const std::string& path, uint64_t seed, const std::string& scene, std::string& why) {
    if (!writer_.Open(path, why)) return false;
    writer_.Header(seed, scene);
    scene_ = scene;
    ledger_.Watch();  // every asset the run reads from here on is part of its content
    return true;
}

std::unique_ptr<PrefStore> Recorder::Watch(std::unique_ptr<PrefStore> store) {
    return std::make_unique<WatchedStore>(std::move(store), writer_);
}

void Recorder::Attach(FrameDriver& driver) {
    World& world = driver.world();
    screen_ = world.input().screenSize;
    writer_.AddInput({writer_.frames(), ReplayData::InputEvent::Kind::Size, screen_, KeyCode::None});
    driver.beforeStep = [this, &world](float& dt) { BeforeStep(world, dt); };
    driver.onCommand = [this](const std::string& line) {
        if (IsDirectCommand(line)) writer_.AddCommand(writer_.frames(), line);
    };
}

void Recorder::BeforeStep(World& world, float dt) {
    using K = ReplayData::InputEvent::Kind;
    const int64_t frame = writer_.frames();
    InputState& in = world.input();
    if (in.screenSize.x != screen_.x || in.screenSize.y != screen_.y) {
        screen_ = in.screenSize;
        writer_.AddInput({frame, K::Size, screen_, KeyCode::None});
    }
    for (const InputState::Raw& r : in.queued()) {
        ReplayData::InputEvent e{frame, K::Move, r.pos, r.key};
        switch (r.kind) {
            case InputState::Kind::Down: e.kind = K::Down; break;
            case InputState::Kind::Up: e.kind = K::Up; break;
            case InputState::Kind::Move: e.kind = K::Move; break;
            case InputState::Kind::KeyDown: e.kind = K::KeyDown; break;
            case InputState::Kind::KeyUp: e.kind = K::KeyUp; break;
        }
        writer_.AddInput(e);
    }
    writer_.AddStep(dt);
}

bool Recorder::Finish(std::string& why) {
    ledger_.Stop();
    const std::vector<ReplayData::Asset> assets = ledger_.Assets();
    writer_.Content(assets, ContentFingerprint(scene_, assets));
    return writer_.Finish(why);
}
