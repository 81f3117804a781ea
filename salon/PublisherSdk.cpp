/*
 * Keeps one SDK object for the whole process and hands it out by reference, with a desktop
 * implementation as the default.
 */
#include "salon/PublisherSdk.h"

#include "platform/base/Log.h"

namespace {
class DesktopPublisherSdk : public PublisherSdk {
public:
    void Initialize() override {
        if (initialized_) return;
        initialized_ = true;
        Log::Info("Publisher SDK: desktop stand-in set up (rewarded adverts are simulated; no analytics, no consent dialog)");
    }
    bool IsInitialized() const override { return initialized_; }

private:
    bool initialized_ = false;
};

std::unique_ptr<PublisherSdk>& Slot() {
    // Built on the first call, whichever function makes it.
    static std::unique_ptr<PublisherSdk> sdk = MakeDesktopPublisherSdk();
    return sdk;
}
}  // namespace

std::unique_ptr<PublisherSdk> MakeDesktopPublisherSdk() { return std::make_unique<DesktopPublisherSdk>(); }

PublisherSdk& PublisherSdk::Current() { return *Slot(); }

// The assignment destroys the previous object, so callers must ask Current() again after a swap
// instead of keeping the old reference.
void PublisherSdk::SetCurrent(std::unique_ptr<PublisherSdk> sdk) { Slot() = sdk ? std::move(sdk) : MakeDesktopPublisherSdk(); }
