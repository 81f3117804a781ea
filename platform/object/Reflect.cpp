/*
 * Moves registered fields between C++ objects and JSON, and from one object to another. LoadFields
 * walks the members of a JSON object, finds the field of each and runs its loader; the vector,
 * rectangle, rotation and colour codecs here turn numbers into members. A LoadContext travels
 * through the whole load: its path names the field being read, so each push needs its pop, and
 * Fail counts the errors. Copying and saving walk the type's registered fields instead.
 */
#include "platform/object/Reflect.h"

#include <cmath>
#include <cstdlib>

#include "platform/base/Log.h"
#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

// An index joins without a dot, other parts with one: "locks", "[2]", "pos" gives "locks[2].pos".
// With an empty path only the file name is left.
std::string LoadContext::Where() const {
    std::string w;
    for (const std::string& p : path) {
        if (!w.empty() && p[0] != '[') w += '.';
        w += p;
    }
    return file + (w.empty() ? "" : ": " + w);
}

void LoadContext::Expected(const std::string& what, const JsonValue& got) {
    Fail(Where() + ": expected " + what + ", got " + JsonValue::KindName(got.kind()));
}

void LoadContext::Fail(const std::string& message) {
    ++errors;
    Log::Error(message);
}

// digits leaves out the sign bit: for a signed 8-bit type it is 7, the limit is 128, and -128 to
// 127 pass. The largest 64-bit value is not used as the bound because a double would round it up.
bool IsWholeInRange(double d, int digits, bool isSigned) {
    if (!std::isfinite(d) || std::trunc(d) != d) return false;
    const double limit = std::ldexp(1.0, digits);  // one past the largest value, exact in a double
    return d < limit && d >= (isSigned ? -limit : 0.0);
}

void ReportIntegerRange(LoadContext& ctx, const JsonValue& v, long long lo, unsigned long long hi) {
    ctx.Fail(ctx.Where() + ": " + v.Dump() + " is not a whole number in " + std::to_string(lo) + ".." +
             std::to_string(hi));
}

bool NumbersInRange(LoadContext& ctx, const JsonValue& v, double limit) {
    bool ok = true;
    auto check = [&](const JsonValue& n) {
        // Written as a negated <= so that NaN fails too. Values that are not numbers pass here;
        // their kind is for the codec to report.
        if (ok && n.IsNumber() && !(std::fabs(n.AsNumber()) <= limit)) ok = false;
    };
    check(v);
    if (v.IsArray())
        for (size_t i = 0; i < v.Size(); ++i) check(v[i]);
    if (v.IsObject())
        for (const auto& [key, n] : v.Members()) check(n);
    if (!ok) {
        char range[64];
        std::snprintf(range, sizeof range, "finite numbers from %g to %g", -limit, limit);
        ctx.Fail(ctx.Where() + ": " + v.Dump() + " is outside the field's range (" + range + ")");
    }
    return ok;
}

// out needs room for maxCount floats. On failure it may be partly written and count is left alone,
// so callers pass a temporary.
bool ReadNumbers(const JsonValue& v, float* out, size_t minCount, size_t maxCount, size_t& count) {
    if (!v.IsArray() || v.Size() < minCount || v.Size() > maxCount) return false;
    for (size_t i = 0; i < v.Size(); ++i) {
        if (!v[i].IsNumber()) return false;
        out[i] = static_cast<float>(v[i].AsNumber());
    }
    count = v.Size();
    return true;
}

JsonValue WriteNumbers(const float* in, size_t n) {
    JsonValue a = JsonValue::MakeArray();
    for (size_t i = 0; i < n; ++i) a.Push(JsonValue::MakeNumber(in[i]));
    return a;
}

namespace {
// dst points at the first of N consecutive floats, and names holds a one-letter key for each. In
// the object form a missing key keeps its value: {"y": 2} changes y alone. The array form goes
// through tmp, so a wrong shape leaves dst untouched.
template <size_t N>
bool LoadVec(float* dst, const JsonValue& v, LoadContext& ctx, const char* names, size_t minCount = N) {
    float tmp[N];
    size_t n = 0;
    if (!NumbersInRange(ctx, v, kVectorFieldLimit)) return false;
    if (v.IsObject()) {
        for (size_t i = 0; i < N; ++i) {
            const JsonValue* c = v.Find(std::string(1, names[i]));
            if (c && !c->IsNumber()) {
                ctx.Expected(std::to_string(N) + " numbers", v);
                return false;
            }
            if (c) dst[i] = static_cast<float>(c->AsNumber());
        }
        return true;
    }
    if (!ReadNumbers(v, tmp, minCount, N, n)) {
        ctx.Expected("an array of " + std::to_string(N) + " numbers", v);
        return false;
    }
    for (size_t i = 0; i < n; ++i) dst[i] = tmp[i];
    return true;
}
}  // namespace

bool FieldCodec<Vector2>::Load(Vector2& f, const JsonValue& v, LoadContext& ctx) { return LoadVec<2>(&f.x, v, ctx, "xy"); }
bool FieldCodec<Vector3>::Load(Vector3& f, const JsonValue& v, LoadContext& ctx) { return LoadVec<3>(&f.x, v, ctx, "xyz"); }
bool FieldCodec<Vector4>::Load(Vector4& f, const JsonValue& v, LoadContext& ctx) { return LoadVec<4>(&f.x, v, ctx, "xyzw"); }
bool FieldCodec<Rect>::Load(Rect& f, const JsonValue& v, LoadContext& ctx) { return LoadVec<4>(&f.x, v, ctx, "xywh"); }

bool FieldCodec<Quaternion>::Load(Quaternion& f, const JsonValue& v, LoadContext& ctx) {
    float n[4];
    size_t count = 0;
    if (!ReadNumbers(v, n, 3, 4, count)) {
        ctx.Expected("Euler degrees [x, y, z] or a quaternion [x, y, z, w]", v);
        return false;
    }
    if (!NumbersInRange(ctx, v, kVectorFieldLimit)) return false;
    // The count tells the two forms apart. Four numbers are scaled to unit length, so content need
    // not be exact; Save writes the three-number form whichever was read.
    f = count == 3 ? Quaternion::Euler(n[0], n[1], n[2]) : Quaternion(n[0], n[1], n[2], n[3]).Normalized();
    return true;
}

JsonValue FieldCodec<Quaternion>::Save(const Quaternion& f) {
    Vector3 e = f.EulerAngles();
    return WriteNumbers(&e.x, 3);
}

bool FieldCodec<Color>::Load(Color& f, const JsonValue& v, LoadContext& ctx) {
    if (v.IsString()) {
        const std::string& s = v.AsString();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            char* end = nullptr;
            unsigned long bits = std::strtoul(s.c_str() + 1, &end, 16);
            if (end && *end == '\0') {
                // Six digits get an opaque alpha byte: #FF8000 becomes 0xFF8000FF, about (1, 0.5,
                // 0, 1).
                if (s.size() == 7) bits = (bits << 8) | 0xFF;
                f = Color(((bits >> 24) & 0xFF) / 255.f, ((bits >> 16) & 0xFF) / 255.f, ((bits >> 8) & 0xFF) / 255.f,
                          (bits & 0xFF) / 255.f);
                return true;
            }
        }
        ctx.Expected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", v);
        return false;
    }
    // Set first because alpha may be left out: three numbers, or an object without "a", give an
    // opaque colour whatever the field held before.
    f.a = 1;
    return LoadVec<4>(&f.r, v, ctx, "rgba", 3);
}

// The text is for reading, not for loading back: the Ref codec accepts null or an object with
// "ref" or "asset", not a string.
JsonValue SaveRefName(const Object* o) {
    if (!o) return JsonValue();
    // A component is named by the object it sits on and its type ("Canvas (RectTransform)"): its own
    // name is empty.
    if (auto* c = dynamic_cast<const Component*>(o)) {
        const GameObject* owner = c->gameObject();
        std::string type = c->Type() ? c->Type()->name : "component";
        return JsonValue::MakeString((owner ? owner->name : std::string("?")) + " (" + type + ")");
    }
    if (o->name.empty() && o->Type()) return JsonValue::MakeString("(" + o->Type()->name + ")");
    return JsonValue::MakeString(o->name);
}

GameObject* OwnerObjectOf(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    return nullptr;
}

// When a GameObject is wanted, an asset gives null. What needs no conversion is returned as it is,
// and the Ref codec's dynamic_cast then decides whether the type fits.
Object* ConvertRefTarget(Object* o, const std::type_info&, bool wantGameObject, bool wantComponent,
                         const std::function<Object*(GameObject*)>& getComponent) {
    if (wantGameObject) return OwnerObjectOf(o);
    if (wantComponent) {
        if (auto* go = dynamic_cast<GameObject*>(o)) return getComponent(go);
    }
    return o;
}

bool LoadFields(const TypeInfo& type, void* obj, const JsonValue& v, LoadContext& ctx, bool reportUnknown) {
    bool ok = true;
    for (const auto& [key, value] : v.Members()) {
        const FieldInfo* f = type.FindField(key);
        if (!f) {
            if (reportUnknown && key != "type" && key != "id") {
                ctx.path.push_back(key);
                ctx.Fail(ctx.Where() + ": " + type.name + " has no field \"" + key + "\"");
                ctx.path.pop_back();
                ok = false;
            }
            continue;
        }
        ctx.path.push_back(key);
        // The loader stands left of && so that it runs even after an earlier failure; later fields
        // still load and report their own errors.
        ok = f->load(obj, value, ctx) && ok;
        ctx.path.pop_back();
    }
    return ok;
}

// src and dst must both be objects of this type, since the field functions cast the void pointers
// unchecked. References to objects in m are redirected to their copies; others keep their target.
void CopyFields(const TypeInfo& type, const void* src, void* dst, const CloneMap& m) {
    type.ForEachField([&](const FieldInfo& f) { f.copy(src, dst, m); });
}

// Fields are written whether or not they hold their default value.
JsonValue SaveFields(const TypeInfo& type, const void* obj) {
    JsonValue o = JsonValue::MakeObject();
    type.ForEachField([&](const FieldInfo& f) {
        JsonValue v;
        f.save(obj, v);
        o.Set(f.name, std::move(v));
    });
    return o;
}
