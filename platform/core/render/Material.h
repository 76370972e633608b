#pragma once
// A shader name and the values it draws with. "_Color" is `color` and "_MainTex" is `mainTexture`;
// any other float, colour, vector or texture property is kept by name. Which properties a material
// "has" follows its shader: the common ones of the known shaders, plus every property set on it.
#include <map>
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Color.h"
#include "platform/core/FieldCodec.h"

class Material : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Material;
    AssetKind Kind() const override { return kKind; }

    static constexpr int kGeometryQueue = 2000;
    static constexpr int kTransparentQueue = 3000;

    static std::shared_ptr<Material> Create(const std::string& shader = "Standard");
    // An independent copy named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

    std::string shader = "Standard";
    Color color = Color::white();
    std::shared_ptr<Texture2D> mainTexture;
    Vector2 mainTextureOffset;
    Vector2 mainTextureScale = Vector2::one();
    int renderQueue = kGeometryQueue;

    bool HasProperty(const std::string& property) const;

    void SetFloat(const std::string& property, float value);
    // 0 for a float the material does not have.
    float GetFloat(const std::string& property) const;
    void SetColor(const std::string& property, Color value);
    // "_Color" reads `color`; a colour never set reads as clear black.
    Color GetColor(const std::string& property) const;
    void SetVector(const std::string& property, Vector4 value);
    Vector4 GetVector(const std::string& property) const;
    void SetTexture(const std::string& property, std::shared_ptr<Texture2D> texture);
    std::shared_ptr<Texture2D> GetTexture(const std::string& property) const;

    const std::map<std::string, float>& floats() const { return m_floats; }
    const std::map<std::string, Color>& colors() const { return m_colors; }
    const std::map<std::string, Vector4>& vectors() const { return m_vectors; }
    const std::map<std::string, std::shared_ptr<Texture2D>>& textures() const { return m_textures; }

private:
    std::map<std::string, float> m_floats;
    std::map<std::string, Color> m_colors;
    std::map<std::string, Vector4> m_vectors;
    std::map<std::string, std::shared_ptr<Texture2D>> m_textures;
};

// A material setting is either an asset name ("materials/ocean") or an inline material:
//   { "shader": "Unlit/Color", "color": [1, 0, 0, 1], "mainTexture": "tex/name", "renderQueue": 3000,
//     "floats": { "_Glossiness": 0.5 }, "colors": { "_EmissionColor": [1, 1, 1] },
//     "textures": { "_DetailTex": "tex/detail" } }
// This explicit specialisation wins over the generic asset-by-name codec.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static bool Read(const nlohmann::json& j, std::shared_ptr<Material>& v, DocumentContext& ctx);
    // Named materials are written by name, unnamed (inline) ones as an object.
    static nlohmann::json Write(const std::shared_ptr<Material>& v);
};
