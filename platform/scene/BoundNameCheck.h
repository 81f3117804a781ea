// The load-time check of the names content binds to code (platform/object/BoundName.h): after a
// scene or template is built and its references resolved, every event-list action, animation
// event and timed call below it must have a receiver that answers it.
#pragma once
#include <set>
#include <string>

class GameObject;
class Object;

// One error line per name nothing answers, "<file>: <object path>: <Component>.<field>: ...", with
// the object's path from `root` (its own name first); the number of lines. Components in
// `checkedAlready` (unchanged copies of placed templates, checked when those loaded) are passed over.
int ReportUnboundNames(const GameObject& root, const std::string& file, const std::set<const Object*>& checkedAlready);
