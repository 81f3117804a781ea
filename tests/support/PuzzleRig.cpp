/*
 * Builds the puzzle objects in code instead of loading a scene. The constructor makes the manager,
 * the check screen and the board; AddBlock then collects blocks, and InitManager hands the whole
 * list over, so it belongs after the last AddBlock. The rig owns meshes and material, while the
 * components hold only references.
 */
#include "support/PuzzleRig.h"

#include "effects/MaterialAnimation.h"
#include "platform/object/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"

namespace {
// Each row holds a face's normal and two edge directions whose cross product is that normal, so
// all faces wind the same way. Corners are not shared between faces, which keeps the normals flat;
// the second face starts at base 4 and uses 4, 5, 6 and 4, 6, 7.
std::unique_ptr<Mesh> BoxMesh(Vector3 half) {
    auto m = std::make_unique<Mesh>();
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& f : faces) {
        const Vector3 c = Vector3::Scale(f[0], half), u = Vector3::Scale(f[1], half), v = Vector3::Scale(f[2], half);
        const int base = static_cast<int>(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
        m->normals.insert(m->normals.end(), 4, f[0]);
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m->RecalculateBounds();
    return m;
}
}  // namespace

PuzzleRig::PuzzleRig() {
    KitGame::Register(&game);
    shadowMat = std::make_unique<Material>();
    shadowMat->name = "Shadow";
    shadowMat->SetColor("_Color", Color{0, 0, 0, 0.34901962f});
    GameObject* m = h.world().CreateGameObject("BlockManager");
    manager = m->AddComponent<BlockManager>();
    manager->temporaryParent = Ref<GameObject>(h.world().CreateGameObject("Pivot", m->transform()));
    manager->shadowMat = Ref<Material>(shadowMat.get());

    GameObject* p = h.world().CreateGameObject("ClickCheckPanel");
    // The screen stays inactive until its button and flag are set, so code run on activation finds
    // them in place.
    p->SetActive(false);
    panel = p->AddComponent<ClickCheckPanel>();
    undoButton = h.world().CreateGameObject("Undo", p->transform());
    panel->withDrawBtn = Ref<Button>(undoButton->AddComponent<Button>());
    panel->isCanHitRay = true;
    p->SetActive(true);
    board = h.world().CreateGameObject("Board")->transform();
}

// The registered game is a member of this rig, so the registration must not outlive it.
PuzzleRig::~PuzzleRig() { KitGame::Unregister(&game); }

BlockRoller* PuzzleRig::AddBlock(const std::string& name, float x, float z, BlockRoller::RotateDir dir, int target,
                                 float w, float height, float colliderScale) {
    const Vector3 half{w / 2, height / 2, w / 2};
    meshes.push_back(BoxMesh(half));
    GameObject* go = h.world().CreateGameObject(name, board);
    go->SetActive(false);
    go->tag = "RollerBlock";
    go->transform()->SetPosition({x, height / 2, z});
    go->AddComponent<MeshFilter>()->mesh = Ref<Mesh>(meshes.back().get());
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(shadowMat.get());
    auto* rb = go->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    // With the defaults the collider is 0.4 * 2 * 0.9 = 0.72 wide inside a 0.8 block, so blocks
    // standing side by side do not touch.
    go->AddComponent<BoxCollider>()->SetSize(half * (2 * colliderScale));
    auto* b = go->AddComponent<BlockRoller>();
    b->dir = dir;
    b->targetRotateCount = target;
    b->DrawVertices();
    go->AddComponent<MaterialAnimation>();  // how a bumped block flashes
    go->SetActive(true);
    blocks.emplace_back(b);
    return b;
}

void PuzzleRig::InitManager() { manager->Init(blocks, shadows); }
