// The codecs' JSON work: the fixed setting types, and what the template codecs of Registry.h
// leave to these functions so that their callers need no complete JSON type.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/scene/JsonAsset.h"
#include "platform/scene/Registry.h"

namespace tf {

namespace detail {

// The path starts empty here, as in the other leaf readers: whichever container catches the error
// on its way out (ReadFloats, ReadRecord, the event codec) adds its own part, so a leaf need not
// know where it sits.
[[noreturn]] void ThrowType(const Json& j, const char* expected) {
    throw FieldError{"", std::string("must be ") + expected + ", not " + j.type_name()};
}

float ReadFloat(const Json& j) {
    if (!j.is_number()) ThrowType(j, "a number");
    const double v = j.get<double>();
    if (!std::isfinite(v)) throw FieldError{"", "must be a finite number"};
    // Checked as the float it is kept in: 1e39 is a fine double but an infinite float.
    const float f = static_cast<float>(v);
    if (!std::isfinite(f)) throw FieldError{"", "value " + j.dump() + " is out of range for a float"};
    return f;
}

bool IsNull(const Json& j) { return j.is_null(); }

size_t ArraySize(const Json& j) {
    if (!j.is_array()) ThrowType(j, "an array");
    return j.size();
}

// Makes no bounds check: i must be below what ArraySize returned, because operator[] on a const
// Json neither grows the array nor throws.
const Json& Item(const Json& array, size_t i) { return array[i]; }

void MakeArray(Json& out) { out = Json::array(); }

// The new element starts as null for the caller to fill. The reference holds only until the next
// Append to the same array, which may move the elements.
Json& Append(Json& array) {
    array.push_back(nullptr);
    return array.back();
}

void ArraySchema(Json& out, void (*items)(Json&)) {
    Json each;
    items(each);
    out = Json{{"type", "array"}, {"items", std::move(each)}};
}

// The length must be exactly n. Elements go straight into out, so with n = 3 the input [1, "x", 3]
// sets out[0] and then throws with the path "[1]", leaving the rest as it was.
void ReadFloats(const Json& j, float* out, int n) {
    if (!j.is_array() || j.size() != static_cast<size_t>(n))
        throw FieldError{"", "must be an array of " + std::to_string(n) + " numbers"};
    for (int i = 0; i < n; ++i) {
        try {
            out[i] = ReadFloat(j[static_cast<size_t>(i)]);
        } catch (FieldError& e) {
            // Plain assignment loses nothing, since ReadFloat throws with an empty path.
            e.path = "[" + std::to_string(i) + "]";
            throw;
        }
    }
}

void WriteFloats(const float* v, int n, Json& out) {
    out = Json::array();
    for (int i = 0; i < n; ++i) out.push_back(v[i]);
}

// A name's position is the enum's value, so names must list the enumerators in order from 0
// without gaps. The match is case-sensitive, and anything else, numbers included, ends in the
// error that lists the choices.
int ReadEnum(const Json& j, std::span<const char* const> names) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        for (size_t i = 0; i < names.size(); ++i)
            if (s == names[i]) return static_cast<int>(i);
    }
    std::string allowed;
    for (const char* n : names) allowed += (allowed.empty() ? "" : ", ") + std::string(n);
    throw FieldError{"", "must be one of " + allowed};
}

// A value without a name is written as its number, so the output still shows it: with three names,
// 1 gives names[1] and 7 gives 7.
void WriteEnum(int value, std::span<const char* const> names, Json& out) {
    const auto i = static_cast<size_t>(value);
    out = value >= 0 && i < names.size() ? Json(names[i]) : Json(value);
}

void EnumSchema(std::span<const char* const> names, Json& out) {
    Json list = Json::array();
    for (const char* n : names) list.push_back(n);
    out = Json{{"enum", std::move(list)}};
}

// Settings missing from j keep the value they had, so defaults must be in place before the call.
// Each one is stored as it is reached, so when a later one throws, the earlier ones have already
// changed.
void ReadRecord(const Json& j, const std::vector<FieldInfo>& fields, void* value, const ReadContext& ctx) {
    if (!j.is_object()) ThrowType(j, "an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* field = nullptr;
        for (const auto& f : fields)
            if (f.name == it.key()) field = &f;
        if (!field) throw FieldError{"." + it.key(), "unknown setting"};
        try {
            field->Read(value, it.value(), ctx);
        } catch (FieldError& e) {
            // Puts this level in front of what the inner reader reported: "[1]" inside "size"
            // becomes ".size[1]", and an enclosing record adds its own key before that.
            e.path = "." + it.key() + e.path;
            throw;
        }
    }
}

// Indexing out by a new name adds a null member, which the field's writer then fills in place.
void WriteRecord(const std::vector<FieldInfo>& fields, const void* value, Json& out) {
    out = Json::object();
    for (const auto& f : fields) f.write(value, out[f.name]);
}

// Refusing additional properties matches ReadRecord's "unknown setting" error. No property is
// marked required, as ReadRecord accepts a record that leaves some out.
void RecordSchema(const std::vector<FieldInfo>& fields, Json& out) {
    Json properties = Json::object();
    for (const auto& f : fields) f.schema(properties[f.name]);
    out = Json{{"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}};
}

// Splits at the last dot, so an id may hold dots itself if a part follows: "@Door.Transform" gives
// {"Door", "Transform"} and "@a.b.Transform" gives {"a.b", "Transform"}. The part is empty when
// there is no dot, or when the only thing before the last dot is the '@'.
std::pair<std::string, std::string> SplitRef(const Json& j) {
    if (!j.is_string()) ThrowType(j, "a reference (\"@Id\", \"@Id.Transform\" or \"@Id.Type\") or null");
    const auto s = j.get<std::string>();
    if (s.size() < 2 || s[0] != '@')
        throw FieldError{"", "\"" + s + "\" is not a reference (\"@Id\", \"@Id.Transform\" or \"@Id.Type\")"};
    const auto dot = s.rfind('.');
    if (dot == std::string::npos || dot == 1) return {s.substr(1), ""};
    return {s.substr(1, dot - 1), s.substr(dot + 1)};
}

// Turns a failed lookup into a FieldError, so callers get a reference and need no null test.
SceneObject& ResolveObject(const std::string& id, const ReadContext& ctx) {
    SceneObject* o = ctx.FindObject(id);
    if (!o) throw FieldError{"", "no object with id \"" + id + "\""};
    return *o;
}

// When the object has several components of this type, the first in its list wins. The object
// keeps ownership of the result, which is null if none matches.
Component* FindComponentByTypeName(SceneObject& o, std::string_view typeName) {
    for (const auto& c : o.Components())
        if (c->TypeName() == typeName) return c.get();
    return nullptr;
}

// The inverse of SplitRef; an empty part gives the plain "@Id" form.
std::string RefText(const SceneObject& o, std::string_view part) {
    std::string s = "@" + o.Id();
    if (!part.empty()) s += "." + std::string(part);
    return s;
}

void WriteRef(const SceneObject* o, std::string_view part, Json& out) {
    out = o ? Json(RefText(*o, part)) : Json(nullptr);
}

// The tests run from fixed names to prefixes, and whatever matches none is taken for an asset
// kind. A new built-in kind therefore needs its branch before the last one, or it would get an
// asset's pattern.
void SchemaForKind(const std::string& kind, Json& out) {
    const auto numbers = [](int n) {
        return Json{{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}};
    };
    if (kind == "bool") {
        out = {{"type", "boolean"}};
    } else if (kind == "int") {
        out = {{"type", "integer"}};
    } else if (kind == "float") {
        out = {{"type", "number"}};
    } else if (kind == "string") {
        out = {{"type", "string"}};
    } else if (kind == "rotation") {
        // The length is fixed by equal minItems and maxItems.
        out = numbers(3);
    } else if (kind.starts_with("vec") && kind.size() == 4 && kind[3] >= '2' && kind[3] <= '4') {
        // The size test limits this to "vec" plus one digit, so the digit's character gives the
        // length: '3' - '0' is 3.
        out = numbers(kind[3] - '0');
    } else if (kind == "color") {
        out = {{"type", "array"},
               {"items", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}},
               {"minItems", 3},
               {"maxItems", 4}};
    } else if (kind == "object" || kind.starts_with("ref<")) {
        const std::string what = kind == "object" ? "\"@Id\"" : "\"@Id\" or \"@Id.Type\"";
        // The pattern checks only the leading '@'. Whether the object or component exists can't be
        // told from a schema; the codecs find that out when they read.
        out = {{"type", {"string", "null"}}, {"pattern", "^@"}, {"description", "a reference: " + what}};
    } else if (kind == "event") {
        // The empty schema for "arg" accepts any value, since what fits depends on the method
        // bound; the event codec asks that method's own check.
        const Json binding = {{"type", "object"},
                              {"required", {"target", "method"}},
                              {"properties", {{"target", {{"type", "string"}, {"pattern", "^@"}}},
                                              {"method", {{"type", "string"}}},
                                              {"arg", Json::object()}}},
                              {"additionalProperties", false}};
        out = {{"type", "array"}, {"items", binding}};
    } else {
        // Every other kind names an asset: "kind:Name".
        out = {{"type", {"string", "null"}}, {"pattern", "^" + kind + ":"}, {"description", "a " + kind + " asset"}};
    }
}

}  // namespace detail

bool IsAssetName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        // Compares ranges directly because std::isalnum depends on the locale and is undefined for
        // a negative char. The bytes of a non-ASCII letter fail here, as do '.', '/' and '\\'.
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
    });
}

// Null means no asset and gives nullopt. Otherwise the prefix is cut off: for the kind "mesh",
// "mesh:Cube" gives "Cube". The remainder is returned as it stands; IsAssetName is not applied
// here but in JsonAssetCache::Load.
std::optional<std::string> ReadAssetName(const Json& j, std::string_view kind, std::string_view what) {
    if (j.is_null()) return std::nullopt;
    const std::string prefix = std::string(kind) + ":";
    if (!j.is_string() || !j.get_ref<const std::string&>().starts_with(prefix))
        throw FieldError{"", "must be " + std::string(what) + " asset (\"" + prefix + "Name\")"};
    return j.get_ref<const std::string&>().substr(prefix.size());
}

void Codec<bool>::Read(const Json& j, bool& v, const ReadContext&) {
    if (!j.is_boolean()) detail::ThrowType(j, "true or false");
    v = j.get<bool>();
}
void Codec<bool>::Write(bool v, Json& out) { out = v; }

// A number written with a fraction is refused even when whole, so 3.0 fails where 3 passes.
void Codec<int>::Read(const Json& j, int& v, const ReadContext&) {
    if (!j.is_number_integer()) detail::ThrowType(j, "an integer");
    // Above the signed range, get<long long> would wrap into it.
    if (j.is_number_unsigned() && j.get<unsigned long long>() > INT32_MAX) throw FieldError{"", "integer out of range"};
    const auto value = j.get<long long>();
    // Catches the negative side, which the unsigned test above can't see: -3000000000 fits a long
    // long but not an int.
    if (value < INT32_MIN || value > INT32_MAX) throw FieldError{"", "integer out of range"};
    v = static_cast<int>(value);
}
void Codec<int>::Write(int v, Json& out) { out = v; }

void Codec<float>::Write(float v, Json& out) { out = v; }

void Codec<double>::Read(const Json& j, double& v, const ReadContext&) {
    if (!j.is_number()) detail::ThrowType(j, "a number");
    v = j.get<double>();
}
void Codec<double>::Write(double v, Json& out) { out = v; }

void Codec<std::string>::Read(const Json& j, std::string& v, const ReadContext&) {
    if (!j.is_string()) detail::ThrowType(j, "a string");
    v = j.get<std::string>();
}
void Codec<std::string>::Write(const std::string& v, Json& out) { out = v; }

void Codec<Color>::Read(const Json& j, Color& c, const ReadContext&) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw FieldError{"", "must be an array of 3 or 4 numbers (r, g, b, a in 0..1)"};
    // Alpha is preset to 1, so [1, 0.5, 0] reads as an opaque colour.
    float v[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        try {
            v[i] = detail::ReadFloat(j[i]);
        } catch (FieldError& e) {
            e.path = "[" + std::to_string(i) + "]";
            throw;
        }
    }
    // Assigned only once every element has been read, so a bad one leaves c unchanged.
    c = {v[0], v[1], v[2], v[3]};
}
void Codec<Color>::Write(const Color& c, Json& out) { out = Json::array({c.r, c.g, c.b, c.a}); }

void Codec<Ref<SceneObject>>::Read(const Json& j, Ref<SceneObject>& r, const ReadContext& ctx) {
    if (j.is_null()) {
        r.Reset();
        return;
    }
    auto [id, part] = detail::SplitRef(j);
    if (!part.empty()) throw FieldError{"", "must name an object (\"@Id\"), not a component"};
    // ResolveObject throws for an unknown id before Reset runs, so r then keeps its old target.
    r.Reset(&detail::ResolveObject(id, ctx));
}

}  // namespace tf
