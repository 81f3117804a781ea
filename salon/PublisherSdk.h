// The publisher's services SDK (adverts, analytics, consent) as the game sees it: one set-up call
// at launch. The desktop build serves a stand-in that only logs its set-up, once; a phone build
// sets its own implementation with SetCurrent before the first scene loads.
#pragma once
#include <memory>

class PublisherSdk {
public:
    virtual ~PublisherSdk() = default;

    // Sets the SDK up; a second call does nothing.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    // The SDK the game talks to: the desktop stand-in until another one is set.
    static PublisherSdk& Current();
    // Replaces the current SDK (null gives a fresh desktop stand-in).
    static void SetCurrent(std::unique_ptr<PublisherSdk> sdk);
};

// The desktop stand-in: Initialize writes one line to the platform log the first time.
std::unique_ptr<PublisherSdk> MakeDesktopPublisherSdk();
