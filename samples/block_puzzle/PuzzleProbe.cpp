// The block-rolling sample's section of the state report: each block with its screen position (in
// click space, where a console click lands on it), its roll count and target, and the manager's
// and the check screen's state. One null key in any other scene.
#include <cmath>

#include <nlohmann/json.hpp>

#include "kit/puzzle/BlockManager.h"
#include "kit/puzzle/BlockRoller.h"
#include "kit/puzzle/CarSite.h"
#include "kit/puzzle/ClickCheckPanel.h"
#include "platform/object/GameObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "runner/ShownButtons.h"
#include "runner/StateReport.h"
#include "samples/block_puzzle/PuzzleBoard.h"

namespace {
// The names stand in the order of the enum's values 0 to 3, so a reordered RotateDir needs a
// reordered table. A value outside that range gives "?" instead of reading past the array.
const char* DirName(BlockRoller::RotateDir d) {
    static const char* names[4] = {"Up", "Right", "Down", "Left"};
    const int i = static_cast<int>(d);
    return i >= 0 && i < 4 ? names[i] : "?";
}

// Keeps three decimals: 1.23456 becomes 1234.56, rounds to 1235 and is written as 1.235. The
// division is done in double, since a float widened to double would print extra digits.
nlohmann::ordered_json Rounded(Vector3 v) {
    auto r = [](float f) { return static_cast<double>(std::lround(f * 1000.f)) / 1000.0; };
    return {r(v.x), r(v.y), r(v.z)};
}

// Needs both the manager and a board; with either absent the key is written as null, so a reader
// can tell "no puzzle here" from "a puzzle without blocks", which has an empty array.
void WritePuzzle(World& world, nlohmann::ordered_json& state) {
    const BlockManager* manager = BlockManager::Instance();
    const PuzzleBoard* board = world.FindObjectOfType<PuzzleBoard>();
    if (!manager || !board) {
        state["puzzle"] = nullptr;
        return;
    }
    const Camera* cam = board->sceneCamera.Get();
    nlohmann::ordered_json p;
    nlohmann::ordered_json blocks = nlohmann::ordered_json::array();
    for (const Ref<BlockRoller>& ref : manager->blockRollers) {
        const BlockRoller* b = ref.Get();
        // Blocks that are gone are skipped, so an index in the report may differ from the index in
        // the manager's list.
        if (!b) continue;
        nlohmann::ordered_json e;
        e["name"] = b->gameObject()->name;
        const MeshRenderer* r = b->gameObject()->GetComponent<MeshRenderer>();
        // The middle of the drawn bounds is preferred, because an object's origin need not lie in
        // the middle of its mesh. A block without a renderer falls back to its position.
        const Vector3 centre = r ? r->bounds().center : b->transform()->position();
        // Without a camera the block has no "screen" key at all, while its other values are still
        // reported.
        if (cam) {
            const Vector3 s = cam->WorldToScreenPoint(centre);
            const Vector2 c = ShownButtons::ToClickSpace(world, {s.x, s.y});
            e["screen"] = {std::lround(c.x), std::lround(c.y)};
        }
        e["dir"] = DirName(b->dir);
        e["rolls"] = b->currentRotateCount;
        e["target"] = b->targetRotateCount;
        e["atTarget"] = b->isRotateRightPosition;
        e["rolling"] = b->isRotating();
        e["position"] = Rounded(b->transform()->position());
        const Transform* shadow = b->shadowTransform();
        // Being active is not enough: the camera must also draw the shadow's layer. Without a
        // shadow or a camera this is false.
        e["shadowShown"] = shadow && shadow->gameObject()->activeInHierarchy() && cam &&
                           cam->DrawsLayer(shadow->gameObject()->layer);
        blocks.push_back(e);
    }
    p["blocks"] = blocks;
    p["undoStack"] = manager->rotatedBlockRollers.size();
    p["victories"] = manager->victories();
    // the shadow objects under the manager: one per block of the board played, none left behind
    int shadowObjects = 0;
    for (const Transform* child : manager->transform()->children()) {
        const std::string& name = child->gameObject()->name;
        // The suffix has 7 characters, so "Box_shadow" (10) is compared from position 3. The size
        // test comes first because a shorter name would make the unsigned subtraction wrap round.
        if (name.size() > 7 && name.compare(name.size() - 7, 7, "_shadow") == 0) ++shadowObjects;
    }
    p["shadowObjects"] = shadowObjects;
    const ClickCheckPanel* panel = ClickCheckPanel::Instance();
    p["checkScreen"] = panel && panel->gameObject()->activeInHierarchy();
    p["canHitRay"] = panel && panel->isCanHitRay;
    const Button* undo = panel ? panel->withDrawBtn.Get() : nullptr;
    p["undoShown"] = undo && undo->gameObject()->activeInHierarchy();
    p["rollsAsked"] = board->rollsAsked;
    p["undosAsked"] = board->undosAsked;
    p["pressesRefused"] = board->pressesRefused;
    if (const CarSite* site = board->parking.Get()) {
        const Image* border = site->GetBorder();
        // A missing border image is written as null, otherwise as an array of red, green and blue.
        p["parking"] = {{"id", site->carSiteID},
                        {"blinking", site->isShining()},
                        {"border", border ? nlohmann::ordered_json{border->color.r, border->color.g, border->color.b}
                                          : nlohmann::ordered_json()}};
    }
    state["puzzle"] = p;
}

const StateReport::Section kPuzzle{"puzzle", &WritePuzzle};
}  // namespace
