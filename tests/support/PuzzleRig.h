// A small block-rolling board for the tests: the manager with its pivot and shadow material, the
// check screen, and blocks of real meshes, bodies and colliders, rolled by the real physics step.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "kit/puzzle/BlockManager.h"
#include "kit/puzzle/BlockRoller.h"
#include "kit/puzzle/ClickCheckPanel.h"
#include "kit/services/KitGame.h"
#include "platform/object/GameObject.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "support/Harness.h"

class Transform;

struct CountingGame : IKitGame {
    int victories = 0, failures = 0;
    void LevelVictory() override { ++victories; }
    void LevelFailed() override { ++failures; }
    void LevelStarted() override {}
    void LoadPanel(int) override {}
    GameConfig* Config() override { return nullptr; }
};

class PuzzleRig {
public:
    PuzzleRig();
    ~PuzzleRig();

    Harness h;
    CountingGame game;
    BlockManager* manager = nullptr;
    ClickCheckPanel* panel = nullptr;
    GameObject* undoButton = nullptr;
    std::unique_ptr<Material> shadowMat;
    std::vector<std::unique_ptr<Mesh>> meshes;

    // A block of size (w, height, w) whose bottom centre stands at (x, 0, z), with its reference
    // points built by DrawVertices; it becomes active at once (its first-activation set-up runs
    // in the next frame's start phase).
    BlockRoller* AddBlock(const std::string& name, float x, float z, BlockRoller::RotateDir dir, int target = 0,
                          float w = 0.8f, float height = 0.8f, float colliderScale = 0.9f);
    Transform* board = nullptr;  // the blocks' parent
    // Binds every block added so far to the manager.
    void InitManager();
    void Frames(int n = 1) { h.Frames(n); }
    void Seconds(double s) { h.Seconds(s); }
    std::vector<Ref<BlockRoller>> blocks;
    std::vector<Ref<GameObject>> shadows;
};
