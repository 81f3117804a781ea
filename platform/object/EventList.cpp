/*
 * Calls operations by name on the targets that event entries hold, and loads, copies, saves and
 * reports those entries. Invoke sends the entries through InvokeEventEntries, which resolves each
 * target and tries CallOn on it or on its components, and then runs the code listeners. The
 * EventList codec handles the entries alone, so code listeners are neither saved nor copied to a
 * clone.
 */
#include "platform/object/EventList.h"

#include <charconv>

#include "platform/base/Log.h"
#include "platform/object/Component.h"
#include "platform/object/Reflect.h"

SALON_REGISTER(EventListEntry, void) {
    t.Field("target", &EventListEntry::target);
    t.Field("method", &EventListEntry::method);
    t.Field("argument", &EventListEntry::argument);
    t.Field("hasArgument", &EventListEntry::hasArgument);
}

namespace {
// False means no type or no such method, which lets the caller try the next component. An entry's
// own argument wins over the run-time one.
bool CallOn(Object* o, const EventListEntry& e, const std::string* runArgument) {
    if (!o || !o->Type()) return false;
    const MethodInfo* m = o->Type()->FindMethod(e.method);
    if (!m) return false;
    if (e.hasArgument) {
        m->Call(o, e.argument);
    } else if (runArgument) {
        m->Call(o, *runArgument);
    } else {
        m->Call(o);
    }
    return true;
}
}  // namespace

void EventList::Invoke() {
    InvokeEventEntries(entries, nullptr);
    listeners.Invoke();
}

void InvokeEventEntries(const std::vector<EventListEntry>& entries, const std::string* runArgument) {
    // The size is read again on each pass because a call may change the list. If entry 0 of two
    // removes itself, the old entry 1 moves to index 0 and is not called this time.
    for (size_t i = 0; i < entries.size(); ++i) {
        const EventListEntry e = entries[i];  // a listener may change the list
        Object* target = e.target.Get();
        if (!target) {
            Log::Error("event list: the target of \"" + e.method + "\" is missing or destroyed");
            continue;
        }
        bool called = false;
        if (auto* go = dynamic_cast<GameObject*>(target)) {
            // The first component with the method ends the search, so when two components have it
            // only the one added earlier is called.
            for (size_t c = 0; c < go->components().size() && !called; ++c)
                called = CallOn(go->components()[c].get(), e, runArgument);
        } else {
            called = CallOn(target, e, runArgument);
        }
        if (!called)
            Log::Error("event list: " + (target->Type() ? target->Type()->name : target->name) + " has no operation \"" +
                       e.method + "\"");
    }
}

bool LoadEventEntries(std::vector<EventListEntry>& f, const JsonValue& v, LoadContext& ctx) {
    return FieldCodec<std::vector<EventListEntry>>::Load(f, v, ctx);
}
void CopyEventEntries(const std::vector<EventListEntry>& s, std::vector<EventListEntry>& d, const CloneMap& m) {
    FieldCodec<std::vector<EventListEntry>>::Copy(s, d, m);
}
JsonValue SaveEventEntries(const std::vector<EventListEntry>& f) {
    return FieldCodec<std::vector<EventListEntry>>::Save(f);
}

bool FieldCodec<EventList>::Load(EventList& f, const JsonValue& v, LoadContext& ctx) {
    return FieldCodec<std::vector<EventListEntry>>::Load(f.entries, v, ctx);
}
void FieldCodec<EventList>::Copy(const EventList& s, EventList& d, const CloneMap& m) {
    FieldCodec<std::vector<EventListEntry>>::Copy(s.entries, d.entries, m);
}
JsonValue FieldCodec<EventList>::Save(const EventList& f) { return FieldCodec<std::vector<EventListEntry>>::Save(f.entries); }
void FieldCodec<EventList>::Bound(const EventList& f, BoundNames& out) { BoundEventEntries(f.entries, out); }

void BoundEventEntries(const std::vector<EventListEntry>& entries, BoundNames& out) {
    // A missing target is still reported, with a null receiver, for which AnswersName gives false.
    for (size_t i = 0; i < entries.size(); ++i)
        out.push_back({"event-list action", entries[i].method, entries[i].target.Get(), "[" + std::to_string(i) + "]", ""});
}

// Any other text, "TRUE" or "yes" for instance, counts as false without a warning.
bool MethodArgumentBool(const std::string& text) { return text == "True" || text == "true" || text == "1"; }

// Use `out` only when this returns true: "12x" writes 12 into it, then fails because parsing
// stopped before the end. Leading spaces and a plus sign are refused too.
bool MethodArgumentInt(const std::string& method, const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    if (!text.empty() && ec == std::errc() && p == end) return true;
    Log::Warning(method + ": the argument \"" + text + "\" is not a whole number; the operation is not called");
    return false;
}
