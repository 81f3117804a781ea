// The seat's scissors: fade in when a growth cycle starts and play the cut animation when it ends.
// The "CutHair" animation's events call CutHair and ChangeFaceInCutting back into the guest.
#pragma once
#include <string>
#include <vector>

#include "platform/object/Component.h"
#include "platform/object/Object.h"

class Animator;
class Customer;
class GameObject;

class Scissor : public Component {
    SALON_TYPE(Scissor)
public:
    Ref<Animator> _anim;
    Ref<Customer> _customer;
    std::vector<Ref<GameObject>> _scissorModels;  // each with a renderer whose main colour fades
    std::string _cutHairAnimName = "CutHair";

    void ShowScissorModel();
    void HideScissorModel();
    void PlayCutAnim();
    void CutHair();
    void ChangeFaceInCutting();
};
