// The kit's toolbox for wiring screens by name: scene objects below a screen root by name, the
// scene's canvas, and components of found objects. What is missing is reported as a warning (an
// error for a missing canvas) in the platform log, in every build, and answered with nothing.
//
// "The children of an object" below are the object itself and all its descendants, depth-first,
// the object first and siblings in order.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/object/GameObject.h"
#include "platform/object/Object.h"

using UIObjectDict = std::map<std::string, Ref<GameObject>>;

class UIMethods {
public:
    static UIMethods& GetInstance();

    // The first child named `Find_Name`; inactive ones only with `isincludeInactive`.
    GameObject* FindObjectInChild(GameObject* Find_Panel, const std::string& Find_Name, bool isincludeInactive = false);
    // Every child whose name is in `searchList`, the first of each name. Found names are taken out
    // of `searchList`, so that it holds what was not found. Nothing when none is found.
    std::optional<UIObjectDict> FindObjectsInChild(GameObject* Find_Panel, std::vector<std::string>& searchList,
                                                   bool isincludeInactive);
    // The object of the first canvas of the loaded scene.
    GameObject* FindCanvas();
    GameObject* FindGameObjectFromDict(const UIObjectDict& dict, const std::string& gobj_name);

    // The object's component of type T; it never adds one.
    template <class T>
    T* AddOrGetComponent(GameObject* Get_Obj) {
        if (T* c = Get_Obj ? Get_Obj->GetComponent<T>() : nullptr) return c;
        WarnNoComponentOn(Get_Obj);
        return nullptr;
    }

    template <class T>
    T* FindKeyComponentFromDict(const UIObjectDict& dict, const std::string& gobj_name) {
        auto it = dict.find(gobj_name);
        GameObject* go = it == dict.end() ? nullptr : it->second.Get();
        if (T* c = go ? go->GetComponent<T>() : nullptr) return c;
        WarnNoKeyComponent(gobj_name, TypeName<T>());
        return nullptr;
    }

    // The component of type T on the first active child named `ComponentName` (nothing, without a
    // warning, when that object has none); it never adds one.
    template <class T>
    T* GetOrAddSingleComponentInChild(GameObject* panel, const std::string& ComponentName) {
        GameObject* go = FindChild(panel, ComponentName, false);
        if (!go) {
            WarnNotFound(panel, ComponentName);
            return nullptr;
        }
        return go->GetComponent<T>();
    }

    UIMethods(const UIMethods&) = delete;
    UIMethods& operator=(const UIMethods&) = delete;

private:
    UIMethods() = default;
    static GameObject* FindChild(GameObject* root, const std::string& name, bool includeInactive);
    static void WarnNotFound(const GameObject* panel, const std::string& name);
    static void WarnNoComponentOn(const GameObject* go);
    static void WarnNoKeyComponent(const std::string& gobj_name, const std::string& typeName);

    template <class T>
    static std::string TypeName() {
        if constexpr (requires { T::StaticType(); }) {
            return T::StaticType().name;
        } else {
            return typeid(T).name();
        }
    }
};
