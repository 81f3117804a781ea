// One guest of the salon, on its seat: owns the guest's hair strands, face, scissors, hair heap and
// floating reward. The guest runs an endless cycle: a growth sequence lengthens every growing strand
// while the face changes through four stages, the scissors' cut animation calls CuttingHair, the
// guest pays, the strands snap back and the next cycle starts at once. Every second counted tap
// doubles the running sequence's speed for half a second.
//
// Earlier guests (seat number below the game's guest count) grow all strands in a fixed 9 s and pay
// a fixed income; the newest guest (seat number equal to the count) uses the player's upgrades.
#pragma once
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"
#include "platform/tween/Sequence.h"

class GameObject;
class Hair;
class HairHeap;
class Scissor;
class GoldHUD;
class Texture2D;

class Customer : public Component {
    SALON_TYPE(Customer)
public:
    int _customerID = 0;  // seat number, counting from 1
    Ref<HairHeap> hairHeap;
    Ref<Scissor> _scissor;
    Ref<GoldHUD> _goldHUD;
    Ref<GameObject> _glasses;
    Ref<GameObject> face;  // its renderer's second material carries the face texture
    std::vector<Ref<Texture2D>> growFaceStageOneTextures;
    std::vector<Ref<Texture2D>> growFaceStageTwoTextures;
    std::vector<Ref<Texture2D>> growFaceStageThreeTextures;
    std::vector<Ref<Texture2D>> growFaceStageFourTextures;
    std::vector<Ref<Texture2D>> haircutFaceTextures;
    Ref<Hair> _messyHair;
    std::vector<Ref<Hair>> activeHairs;    // bought during the running cycle; grow from the next cut
    std::vector<Ref<Hair>> growHairs;      // growing in the running cycle, in growth order
    std::vector<Ref<Hair>> inactiveHairs;  // every ordinary strand of the seat, in purchase order
    bool upSpeed = false;
    float upSpeedTotalTime = 0.5f;

    void Start() override;
    void Update() override;

    // Chooses the growing strands; runs once, when the guest is first shown.
    void InitHair(int _hairCount);
    // Shows a face of stage 0 to 3 (growth) or 4 (fresh haircut); other stages only hide the glasses.
    void ChangeFace(int stage);
    // Shows the strand just bought (the new hair count); it grows from the next cut.
    void AddHair(int currentHairCount);
    // Starts a growth cycle, unless one is already running for this guest (a second one would cut
    // and pay twice); returns whether it started one.
    bool StartGrowAllActiveHair(float growTimeScale = 1);
    void CuttingHair();
    void ChangeFaceInCuttingHair();
    void ShowHairHeap();
    void AddHairHeap();
    void ResetAllGrowHair();
    void PlayCutHairEffect();
    // Makes at load what showing this guest, buying its strands and cutting them would allocate
    // (its lists' room, every strand's materials and effects: Hair::Prepare).
    void Prepare();
    // Gold paid for one cut of this guest, with the game's values of this moment.
    float CalculateHairIncome() const;

    // Whether a growth cycle runs: from its start until the cut that ends it starts the next one.
    bool IsGrowing() const { return cycleRunning_; }
    // Whether this guest is an earlier guest (seat number below the game's guest count).
    bool IsEarlierGuest() const;
    int ClickCount() const { return clickCount; }
    const Sequence& GrowHairSequence() const { return growHairSequence; }

    // Face positions of the newest guest's stages 1 to 3 for a growth time, in seconds.
    static float FaceStagePosition(float growTime, int stage);

private:
    int clickCount = 0;
    Sequence growHairSequence;
    // Set when a cycle starts; cleared by the cut that ends it. Also covers the cut animation
    // between the end of the sequence and the cut.
    bool cycleRunning_ = false;
};
