/*
 * Searches the object tree below a panel by name and logs what it does not find. FindFirst and
 * Collect do the recursive walking, parent before children, and the public methods add the null
 * checks and the warnings. The class holds no state of its own; FindObjectsInChild passes its
 * leftovers back through the caller's list.
 */
#include "kit/ui/UIMethods.h"
#include "platform/object/WorldLocal.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/object/World.h"
#include "platform/ui/Canvas.h"

namespace {
bool Visible(const GameObject* go, bool includeInactive) { return includeInactive || go->activeInHierarchy(); }

GameObject* FindFirst(GameObject* go, const std::string& name, bool includeInactive) {
    // Leaves out the whole branch: below an inactive object nothing is active in the hierarchy
    // either.
    if (!Visible(go, includeInactive)) return nullptr;
    // The starting object is tested too, so a search can return the panel itself.
    if (go->name == name) return go;
    for (size_t i = 0; i < go->ChildCount(); ++i)
        if (GameObject* found = FindFirst(go->ChildObject(i), name, includeInactive)) return found;
    return nullptr;
}

void Collect(GameObject* go, std::vector<std::string>& searchList, bool includeInactive, UIObjectDict& out) {
    if (!Visible(go, includeInactive)) return;
    auto it = std::find(searchList.begin(), searchList.end(), go->name);
    if (it != searchList.end()) {
        out.emplace(go->name, Ref<GameObject>(go));  // a second object of a name listed twice keeps the first
        // Takes out one entry, so later objects of a name listed once no longer match. With A and
        // B listed and only A in the tree, the list ends holding B.
        searchList.erase(it);
    }
    for (size_t i = 0; i < go->ChildCount(); ++i) Collect(go->ChildObject(i), searchList, includeInactive, out);
}

// How a scene object reads in a message: its name and what it is.
std::string TextForm(const GameObject* go) { return go ? go->name + " (GameObject)" : std::string(); }
}  // namespace

UIMethods& UIMethods::GetInstance() {
    return WorldLocal<UIMethods>([] { return new UIMethods(); });
}

GameObject* UIMethods::FindChild(GameObject* root, const std::string& name, bool includeInactive) {
    // Logs nothing itself, so that each caller gives its own warning; a null root counts as not
    // found.
    return root ? FindFirst(root, name, includeInactive) : nullptr;
}

void UIMethods::WarnNotFound(const GameObject* panel, const std::string& name) {
    Log::Warning("没有在" + (panel ? panel->name : std::string()) + "中找到" + name + "物体！");
}

void UIMethods::WarnNoComponentOn(const GameObject* go) { Log::Warning("无法在" + TextForm(go) + "物体上获得目标组件！"); }

void UIMethods::WarnNoKeyComponent(const std::string& gobj_name, const std::string& typeName) {
    Log::Warning("不存在" + gobj_name + "物体上获得目标组件！或该物体上不存在 " + typeName + " 组件!");
}

GameObject* UIMethods::FindObjectInChild(GameObject* Find_Panel, const std::string& Find_Name, bool isincludeInactive) {
    if (GameObject* go = FindChild(Find_Panel, Find_Name, isincludeInactive)) return go;
    WarnNotFound(Find_Panel, Find_Name);
    return nullptr;
}

std::optional<UIObjectDict> UIMethods::FindObjectsInChild(GameObject* Find_Panel, std::vector<std::string>& searchList,
                                                           bool isincludeInactive) {
    UIObjectDict found;
    if (Find_Panel) Collect(Find_Panel, searchList, isincludeInactive, found);
    // Only an entirely empty result, which a null panel also gives, is warned about. After a
    // partial result the caller has to look at searchList for the names that are missing.
    if (found.empty()) {
        Log::Warning("没有在" + (Find_Panel ? Find_Panel->name : std::string()) + "中找到任何需要的物体！");
        return std::nullopt;
    }
    return found;
}

GameObject* UIMethods::FindCanvas() {
    World* w = World::Current();
    // Having no current world ends in the same error as a world without a canvas.
    Canvas* c = w ? w->FindObjectOfType<Canvas>() : nullptr;
    if (!c) {
        Log::Error("当前场景当中没有Canvas,请添加！");
        return nullptr;
    }
    return c->gameObject();
}

GameObject* UIMethods::FindGameObjectFromDict(const UIObjectDict& dict, const std::string& gobj_name) {
    auto it = dict.find(gobj_name);
    // A name that is in the dictionary is answered without a warning even if its object is gone
    // and the result is null.
    if (it != dict.end()) return it->second.Get();
    Log::Warning("找不到" + gobj_name + "物体！");
    return nullptr;
}
