/*
 * Implements a material's property access and its conversion to and from JSON. Colour and texture
 * access sends "_Color" and "_MainTex" to their own fields and other names to a map per kind of
 * value, while HasProperty combines those maps with a small table of shaders. The codec builds an
 * inline material through Create and the same setters, so documents and code follow one set of
 * rules. Writing also calls Create, to learn which render queue a shader starts with.
 */
#include "platform/core/render/Material.h"

#include <algorithm>
#include <array>

#include "platform/core/DocumentKeys.h"

namespace {
// Says whether a shader has "_Color" (`color`) and "_MainTex" (`mainTex`).
struct ShaderProperties {
    const char* shader;
    bool color;
    bool mainTex;
};

// The shaders the app's content names. An unknown shader is taken to have both.
constexpr std::array<ShaderProperties, 6> kKnownShaders{{
    {"Unlit/Texture", false, true},
    {"Unlit/Color", true, false},
    {"Unlit/Transparent", false, true},
    {"Mobile/Diffuse", false, true},
    {"Mobile/Unlit (Supports Lightmap)", false, true},
    {"Skybox/6 Sided", false, false},
}};

// The whole name must match, including case. Null means the shader is not in the table, which
// HasProperty treats differently from a row holding two false values.
const ShaderProperties* FindShader(const std::string& shader) {
    for (const auto& s : kKnownShaders)
        if (shader == s.shader) return &s;
    return nullptr;
}

// Looks a key up without inserting it, which operator[] would do. A null result tells an absent
// entry from a stored zero; otherwise the pointer refers into the map and lasts only as long as
// that entry.
template <class M>
auto Find(const M& map, const std::string& key) -> const typename M::mapped_type* {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}
}  // namespace

std::shared_ptr<Material> Material::Create(const std::string& shader) {
    auto m = std::make_shared<Material>();
    m->shader = shader;
    // The word may stand anywhere in the name but is case-sensitive: "Unlit/Transparent" gets
    // 3000, while "Unlit/Color" keeps the default 2000.
    if (shader.find("Transparent") != std::string::npos) m->renderQueue = kTransparentQueue;
    return m;
}

// The copy constructor duplicates the maps and plain values, but textures are shared pointers, so
// both materials refer to the same texture objects. The suffix is added once only: cloning "trail
// (Instance)" keeps that name.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(*this);
    if (m->name.find(" (Instance)") == std::string::npos) m->name += " (Instance)";
    return m;
}

// A stored entry counts whatever its value, so a float of 0 or a null texture still makes the
// property present. SetColor and SetTexture keep "_Color" and "_MainTex" out of the maps, so for
// these two the shader normally decides.
bool Material::HasProperty(const std::string& property) const {
    if (m_floats.contains(property) || m_colors.contains(property) || m_vectors.contains(property) ||
        m_textures.contains(property))
        return true;
    const ShaderProperties* known = FindShader(shader);
    if (property == "_Color") return !known || known->color;
    if (property == "_MainTex") return !known || known->mainTex;
    return false;
}

void Material::SetFloat(const std::string& property, float value) {
    m_floats[property] = value;
}

float Material::GetFloat(const std::string& property) const {
    const float* f = Find(m_floats, property);
    return f ? *f : 0.0f;
}

void Material::SetColor(const std::string& property, Color value) {
    if (property == "_Color")
        color = value;
    else
        m_colors[property] = value;
}

Color Material::GetColor(const std::string& property) const {
    if (property == "_Color") return color;
    const Color* c = Find(m_colors, property);
    return c ? *c : Color::clear();
}

void Material::SetVector(const std::string& property, Vector4 value) {
    m_vectors[property] = value;
}

Vector4 Material::GetVector(const std::string& property) const {
    const Vector4* v = Find(m_vectors, property);
    return v ? *v : Vector4{};
}

// Setting null under another name keeps an entry in the map rather than erasing it; GetTexture
// then returns null just as for a name never set.
void Material::SetTexture(const std::string& property, std::shared_ptr<Texture2D> texture) {
    if (property == "_MainTex")
        mainTexture = std::move(texture);
    else
        m_textures[property] = std::move(texture);
}

std::shared_ptr<Texture2D> Material::GetTexture(const std::string& property) const {
    if (property == "_MainTex") return mainTexture;
    const auto* t = Find(m_textures, property);
    return t ? *t : nullptr;
}

// Accepts null, an asset name or an inline object. `v` is assigned only once the whole value has
// been read, so a failure leaves the caller's material as it was.
bool FieldCodec<std::shared_ptr<Material>>::Read(const nlohmann::json& j, std::shared_ptr<Material>& v,
                                                 DocumentContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    if (j.is_string()) {
        std::string assetName = j.get<std::string>();
        // The cast gives null both when nothing was loaded and when the asset is not a Material,
        // so the two cases share one error.
        auto asset = std::dynamic_pointer_cast<Material>(ctx.LoadAsset(assetName, AssetKind::Material));
        if (!asset) {
            ctx.Fail("no material asset named '" + assetName + "'");
            return false;
        }
        v = std::move(asset);
        return true;
    }
    if (!j.is_object()) return GLOBE_FAIL_TYPE("a material name or an inline material { \"shader\": ... }");

    // The shader is read ahead of the other keys because Create derives the starting render queue
    // from it; a "renderQueue" key can then override that value.
    std::string shader = "Standard";
    if (auto it = j.find("shader"); it != j.end() && !FieldCodec<std::string>::Read(*it, shader, ctx))
        return false;
    auto m = Material::Create(shader);
    // A map of named values, each read by the codec of its kind.
    auto named = [&ctx](const char* what, auto set) {
        // `set` and `what` are captured by value because this lambda outlives the call to `named`.
        // Reading stops at the first entry that `set` rejects.
        return [&ctx, what, set](const nlohmann::json& map) {
            if (!map.is_object()) {
                ctx.Fail(std::string("expected an object of ") + what + ", got " +
                         field_codec_detail::Describe(map));
                return false;
            }
            for (auto it = map.begin(); it != map.end(); ++it)
                if (!set(it.key(), it.value())) return false;
            return true;
        };
    };
    // "shader" was read above, so its handler does nothing; it is listed so that the key is
    // accepted. The handlers refer to the local `m` and `ctx`, so they must run before `m` is
    // moved into `v`.
    bool ok = ReadDocumentKeys(
        j, ctx, "an inline material",
        {
            {"shader", [](const nlohmann::json&) { return true; }},
            {"color", [&](const nlohmann::json& x) { return FieldCodec<Color>::Read(x, m->color, ctx); }},
            {"mainTexture",
             [&](const nlohmann::json& x) {
                 return FieldCodec<std::shared_ptr<Texture2D>>::Read(x, m->mainTexture, ctx);
             }},
            {"mainTextureOffset",
             [&](const nlohmann::json& x) {
                 return FieldCodec<Vector2>::Read(x, m->mainTextureOffset, ctx);
             }},
            {"mainTextureScale",
             [&](const nlohmann::json& x) { return FieldCodec<Vector2>::Read(x, m->mainTextureScale, ctx); }},
            {"renderQueue",
             [&](const nlohmann::json& x) { return FieldCodec<int>::Read(x, m->renderQueue, ctx); }},
            {"floats", named("floats",
                             [&](const std::string& k, const nlohmann::json& x) {
                                 float f = 0;
                                 if (!FieldCodec<float>::Read(x, f, ctx)) return false;
                                 m->SetFloat(k, f);
                                 return true;
                             })},
            {"colors", named("colours",
                             [&](const std::string& k, const nlohmann::json& x) {
                                 Color c;
                                 if (!FieldCodec<Color>::Read(x, c, ctx)) return false;
                                 // Going through SetColor means a "_Color" entry here lands in
                                 // `color`, not in the map.
                                 m->SetColor(k, c);
                                 return true;
                             })},
            {"vectors", named("vectors",
                              [&](const std::string& k, const nlohmann::json& x) {
                                  Vector4 vec;
                                  if (!FieldCodec<Vector4>::Read(x, vec, ctx)) return false;
                                  m->SetVector(k, vec);
                                  return true;
                              })},
            {"textures", named("textures",
                               [&](const std::string& k, const nlohmann::json& x) {
                                   std::shared_ptr<Texture2D> t;
                                   if (!FieldCodec<std::shared_ptr<Texture2D>>::Read(x, t, ctx)) return false;
                                   m->SetTexture(k, std::move(t));
                                   return true;
                               })},
        });
    if (!ok) return false;
    v = std::move(m);
    return true;
}

nlohmann::json FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v) {
    if (!v) return nullptr;
    if (!v->name.empty()) return v->name;
    nlohmann::json out{{"shader", v->shader}, {"color", FieldCodec<Color>::Write(v->color)}};
    if (v->mainTexture) out["mainTexture"] = v->mainTexture->name;
    // The queue is written only if it differs from what Create picks for this shader: 3000 is left
    // out for "Unlit/Transparent" but written for "Unlit/Color".
    if (v->renderQueue != Material::Create(v->shader)->renderQueue) out["renderQueue"] = v->renderQueue;
    // Empty maps are skipped, so their keys do not appear in the output.
    auto writeMap = [&out](const char* key, const auto& map, auto write) {
        if (map.empty()) return;
        nlohmann::json o = nlohmann::json::object();
        for (const auto& [k, x] : map) o[k] = write(x);
        out[key] = o;
    };
    writeMap("floats", v->floats(), [](float f) { return nlohmann::json(f); });
    writeMap("colors", v->colors(), [](Color c) { return FieldCodec<Color>::Write(c); });
    writeMap("vectors", v->vectors(), [](Vector4 x) { return FieldCodec<Vector4>::Write(x); });
    writeMap("textures", v->textures(), [](const std::shared_ptr<Texture2D>& t) {
        return t ? nlohmann::json(t->name) : nlohmann::json(nullptr);
    });
    return out;
}
