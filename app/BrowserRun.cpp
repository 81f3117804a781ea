#include "app/BrowserRun.h"

#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "platform/audio/SoundPlayer.h"
#include "platform/audio/SoundSettings.h"
#include "platform/store/PrefStore.h"
#include "runner/Console.h"
#include "runner/FrameDriver.h"
#include "runner/StateReport.h"

// web/salon-lib.js: brings in the page functions SDL's sound output calls.
extern "C" void salon_page_functions();

namespace {
// The run lives as long as the page.
RunOptions* options = nullptr;
SalonRun* salonRun = nullptr;
ProgramSession* session = nullptr;
bool unsaved = false;  // a game event committed since the page last wrote the save through

// The page keeps the save's folder in the browser's storage (IndexedDB); this asks it to write the
// folder through now. It coalesces: a write asked for while one runs follows it.
void WriteSaveThrough() {
    unsaved = false;
    EM_ASM({ if (Module.salonPersist) Module.salonPersist(); });
}

// The save store, watched: after each write outside a transaction, each outermost commit and each
// Save, the page is to write the save through at the end of the frame.
class CommitWatch final : public PrefStore {
public:
    explicit CommitWatch(std::unique_ptr<PrefStore> inner) : inner_(std::move(inner)) {}
    bool HasKey(const std::string& k) override { return inner_->HasKey(k); }
    int GetInt(const std::string& k, int f) override { return inner_->GetInt(k, f); }
    float GetFloat(const std::string& k, float f) override { return inner_->GetFloat(k, f); }
    std::string GetString(const std::string& k, const std::string& f) override { return inner_->GetString(k, f); }
    void SetInt(const std::string& k, int v) override { Wrote(), inner_->SetInt(k, v); }
    void SetFloat(const std::string& k, float v) override { Wrote(), inner_->SetFloat(k, v); }
    void SetString(const std::string& k, const std::string& v) override { Wrote(), inner_->SetString(k, v); }
    void DeleteKey(const std::string& k) override { Wrote(), inner_->DeleteKey(k); }
    void DeleteAll() override { Wrote(), inner_->DeleteAll(); }
    void Save() override {
        inner_->Save();
        unsaved = true;
    }
    void BeginTransaction() override { inner_->BeginTransaction(); }
    void BeginWaitingTransaction() override { inner_->BeginWaitingTransaction(); }
    // Held income reaching the file is a write too.
    bool WriteDue() override {
        const bool wrote = inner_->WriteDue();
        if (wrote) unsaved = true;
        return wrote;
    }
    bool CommitTransaction() override {
        bool ok = inner_->CommitTransaction();
        if (inner_->TransactionDepth() == 0) unsaved = true;
        return ok;
    }
    void RollbackTransaction() override { inner_->RollbackTransaction(); }
    int TransactionDepth() const override { return inner_->TransactionDepth(); }

private:
    void Wrote() {
        if (inner_->TransactionDepth() == 0) unsaved = true;
    }
    std::unique_ptr<PrefStore> inner_;
};

void Frame() {
    if (!session->Frame()) {
        emscripten_cancel_main_loop();
        session->Finish();
        WriteSaveThrough();
        EM_ASM({ if (Module.salonEnded) Module.salonEnded(); });
        return;
    }
    if (unsaved) WriteSaveThrough();
}
}  // namespace

extern "C" {
// salon.exec("buy hair"): one console line (pieces joined by ";"); 1 when every piece ran.
EMSCRIPTEN_KEEPALIVE int salon_exec(const char* line) {
    if (!session || !session->console() || !session->Running()) return 0;
    bool ok = session->console()->Run(line);
    if (unsaved) WriteSaveThrough();
    return ok ? 1 : 0;
}

// salon.state(): the state report as JSON text ("" before the run started).
EMSCRIPTEN_KEEPALIVE const char* salon_state() {
    static std::string json;
    json = session && session->world() ? StateReport::Json(*session->world()) : "";
    return json.c_str();
}

// salon.scenes(): the scenes ?scene= can start, one a line, the salon's first.
EMSCRIPTEN_KEEPALIVE const char* salon_scenes() {
    static std::string names;
    names.clear();
    for (const std::string& n : ListScenes()) names += n + "\n";
    return names.c_str();
}

// The page going out of sight (a hidden tab, a frozen or closing page): the browser stops calling
// frames by itself; the save is made durable and written through now.
EMSCRIPTEN_KEEPALIVE void salon_hidden() {
    if (!session || !session->world()) return;
    Prefs::Current().Save();
    WriteSaveThrough();
}

// The page's sound button.
EMSCRIPTEN_KEEPALIVE void salon_set_muted(int muted) {
    SoundSettings::SetMuted(muted != 0);  // remembered beside the save, as the game's own button does
    WriteSaveThrough();
}
EMSCRIPTEN_KEEPALIVE int salon_muted() { return SoundPlayer::muted() ? 1 : 0; }
}

int RunInBrowser(const RunOptions& given) {
    salon_page_functions();
    if (std::string wrong = CheckOptions(given); !wrong.empty()) {
        std::fprintf(stderr, "salon: %s\n", wrong.c_str());
        return 2;
    }
    options = new RunOptions(given);
    RunOptions& opt = *options;
    opt.logFile = false;  // the browser's console shows the log; the save's folder keeps the save only
    opt.wrapStore = [](std::unique_ptr<PrefStore> store) -> std::unique_ptr<PrefStore> {
        return std::make_unique<CommitWatch>(std::move(store));
    };
    salonRun = new SalonRun();
    MakeSalonHooks(opt, *salonRun);
    session = new ProgramSession();
    int status = session->Start(opt, salonRun->hooks);
    if (status >= 0) return status;
    // sent to the background by SDL's own events (a hidden tab, once frames run again): the save
    // was made durable in the page's file system; now in the browser's too. The page tells
    // salon_hidden at once.
    session->driver()->onBackground = WriteSaveThrough;
    if (unsaved) WriteSaveThrough();
    emscripten_set_main_loop(Frame, 0, 0);
    if (opt.frameCap > 0) {
        // every n-th display frame: at 60 Hz, a cap of 30 draws every second one
        int every = opt.frameCap >= 60 ? 1 : (60 + opt.frameCap - 1) / opt.frameCap;
        emscripten_set_main_loop_timing(EM_TIMING_RAF, every);
    }
    EM_ASM({ if (Module.salonStarted) Module.salonStarted(); });
    return 0;
}
