/*
 * Loads the level-up sheet and turns its rows into two kinds of lookup. Merging goes from two
 * models to their keys, through the shared MergeManager's recipes to a product key, and from there
 * to a template in _objDict. Level changes skip the recipes and index _lvDict by type key and
 * level. Both lookups are filled only during construction, and problems in the sheet are logged
 * without stopping the rest from loading.
 */
#include "kit/merge/LevelUpManager.h"
#include "platform/object/WorldLocal.h"

#include "kit/merge/MergeManager.h"
#include "kit/services/MyLogger.h"
#include "platform/scene/Resources.h"

namespace {
constexpr const char* kSheetPath = "Data/LevelUpSheet";
constexpr int kTopLevel = 3;
}  // namespace

LevelUpManager& LevelUpManager::Instance() {
    return WorldLocal<LevelUpManager>([] { return new LevelUpManager(kSheetPath); });
}

LevelUpManager::LevelUpManager(std::string_view sheetPath) {
    std::string why;
    auto* sheet = dynamic_cast<LevelUpSheetData*>(Resources::TryLoad(sheetPath, &LevelUpSheetData::StaticType(), why));
    if (!sheet) {
        MyLogger::LogError("LevelUpManager: cannot load the level-up sheet " + std::string(sheetPath) + " (" + why +
                           "); no character can merge or change level");
        // Both dictionaries stay empty here, so later queries return null instead of failing.
        return;
    }
    _sheetData = sheet;
    Build(*sheet);
    MyLogger::Log("Done _lvDict");
}

void LevelUpManager::Build(const LevelUpSheetData& sheet) {
    MergeManager& merge = MergeManager::Instance();
    for (size_t i = 0; i < sheet.Table.size(); ++i) {
        const LevelUpSheetRow& row = sheet.Table[i];
        const LevelUpdater* base = row.baseObj.Get();
        const LevelUpdater* upper = row.upperObj.Get();
        if (!base || !upper) {
            MyLogger::LogError("LevelUpSheet: row " + std::to_string(i) + " has no " +
                               (!base && !upper ? "base and no upper" : !base ? "base" : "upper") +
                               " model template; the row is skipped");
            continue;
        }
        std::string b = base->ToString();
        std::string u = upper->ToString();
        // emplace keeps the first entry for a key. A middle model normally occurs twice, as the
        // upper of 1 -> 2 and the base of 2 -> 3, and the second insert changes nothing.
        _objDict.emplace(b, base->gameObject());
        _objDict.emplace(u, upper->gameObject());
        // The recipe needs the base key twice: two "MeleeSoldier 1 " give one "MeleeSoldier 2 ".
        merge.AddStringDataIntoDict(MergeManager::FormattingItemArrToStr(std::vector<std::string>{b, b}, true),
                                    MergeManager::FormattingItemArrToStr(std::vector<std::string>{u}, true));
        std::string t = base->GetTypeString();
        std::vector<Ref<GameObject>>& list = _lvDict[t];
        // Each model goes to its own level's slot, so a sheet listing a type's rows out of order
        // (or starting above level 1) still answers every level correctly.
        Place(list, *base, t, i);
        Place(list, *upper, t, i);
    }
}

void LevelUpManager::Place(std::vector<Ref<GameObject>>& list, const LevelUpdater& model, const std::string& typeKey,
                           size_t row) {
    // Must come before the unsigned conversion, where level 0 would wrap to a huge slot number.
    // The model loses only its level slot; its recipe and key entry are already stored.
    if (model.level < 1) {
        MyLogger::LogError("LevelUpSheet: row " + std::to_string(row) + ": the model \"" + model.ToString() +
                           "\" has level " + std::to_string(model.level) + ", below 1; it gets no level slot");
        return;
    }
    size_t slot = static_cast<size_t>(model.level) - 1;
    // Growing can leave empty slots: a level 3 model placed first makes three entries, with the
    // first two null until their models arrive.
    if (list.size() <= slot) list.resize(slot + 1);
    GameObject* go = model.gameObject();
    if (!list[slot]) {
        list[slot] = go;
    } else if (list[slot].Get() != go) {
        // The same template arriving again is expected and stays silent; only a different one is
        // reported.
        MyLogger::LogWarning("LevelUpSheet: row " + std::to_string(row) + ": level " + std::to_string(model.level) +
                             " of \"" + typeKey + "\" is already " + list[slot]->name + "; " + go->name +
                             " is not used for it");
    }
}

// Models differing only in extra pass this test. Since the sheet's recipes pair a key with itself,
// the recipe lookup in MergeTwoSoldier has to settle that case.
bool LevelUpManager::IsCanMerge(const LevelUpdater* obj1, const LevelUpdater* obj2) const {
    if (!obj1 || !obj2) return false;
    if (obj1->level == kTopLevel || obj2->level == kTopLevel) return false;
    return obj1->level == obj2->level && obj1->type == obj2->type;
}

GameObject* LevelUpManager::MergeTwoSoldier(const LevelUpdater* obj1, const LevelUpdater* obj2) const {
    if (!IsCanMerge(obj1, obj2)) return nullptr;
    std::vector<std::string> products =
        MergeManager::Instance().ExchangeItem(std::vector<std::string>{obj1->ToString(), obj2->ToString()});
    if (products.empty()) {
        MyLogger::LogWarning("LevelUpManager: no row of the level-up sheet merges \"" + obj1->ToString() + "\" and \"" +
                             obj2->ToString() + "\"");
        return nullptr;
    }
    auto it = _objDict.find(products.front());
    // Recipes live in the shared merge table but models in this manager, so a product key may have
    // no template here. The reference is also tested because it can be null.
    if (it == _objDict.end() || !it->second) {
        MyLogger::LogWarning("LevelUpManager: the merge of \"" + obj1->ToString() + "\" gives \"" + products.front() +
                             "\", which this sheet has no model for");
        return nullptr;
    }
    return it->second.Get();
}

GameObject* LevelUpManager::GetLevelSoldier(const LevelUpdater* obj, int level) const {
    if (!obj) return nullptr;
    std::string t = obj->GetTypeString();
    auto it = _lvDict.find(t);
    if (it == _lvDict.end()) {
        MyLogger::LogWarning("LevelUpManager: the level-up sheet has no models of \"" + t + "\"");
        return nullptr;
    }
    const std::vector<Ref<GameObject>>& list = it->second;
    // The range test comes first so that level - 1 is a valid index; the null test then catches
    // gaps left by Place.
    if (level < 1 || static_cast<size_t>(level) > list.size() || !list[level - 1]) {
        MyLogger::LogWarning("LevelUpManager: \"" + t + "\" has no model of level " + std::to_string(level));
        return nullptr;
    }
    return list[level - 1].Get();
}
