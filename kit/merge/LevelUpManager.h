// Reads the level-up sheet once and answers which model two equal characters merge into and which
// model a character has one level up or down. Each sheet row becomes a merge recipe (two base model
// keys -> the upper model key) in the merge table; models are kept by model key and, per type key,
// by level (entry i holds level i + 1). One per world, created on first use. Main thread only.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kit/merge/LevelUpSheetData.h"
#include "kit/merge/LevelUpdater.h"
#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

class LevelUpManager {
public:
    // The manager built from "Data/LevelUpSheet" in the resource store.
    static LevelUpManager& Instance();
    // A manager built from the sheet at `sheetPath` in the resource store (tools and tests). A sheet
    // that cannot be loaded is reported and gives a manager without models.
    explicit LevelUpManager(std::string_view sheetPath);

    // Same type and level, both below the top level (extra is not compared).
    bool IsCanMerge(const LevelUpdater* obj1, const LevelUpdater* obj2) const;
    // The template two models merge into; null when they cannot merge or no row merges them.
    GameObject* MergeTwoSoldier(const LevelUpdater* obj1, const LevelUpdater* obj2) const;
    // The template of obj's type at `level`; null (with a warning) when the sheet has none.
    GameObject* GetLevelSoldier(const LevelUpdater* obj, int level) const;

private:
    void Build(const LevelUpSheetData& sheet);
    // Puts `model` in its level's slot of `list`; a slot already taken keeps its first model.
    void Place(std::vector<Ref<GameObject>>& list, const LevelUpdater& model, const std::string& typeKey, size_t row);

    Ref<LevelUpSheetData> _sheetData;
    std::unordered_map<std::string, Ref<GameObject>> _objDict;
    std::unordered_map<std::string, std::vector<Ref<GameObject>>> _lvDict;
};
