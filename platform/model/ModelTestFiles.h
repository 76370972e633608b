#pragma once
// Test support: small glTF binaries built with GlbWriter, and a way to edit a file's JSON chunk so
// that a test can point an index or an accessor where it must not.
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/model/GlbWriter.h"

namespace model_test {

// A unit quad in glTF's XY plane facing +Z (toward a glTF viewer), with UVs, without normals.
inline GlbPrimitive Quad(int material, float z = 0) {
    GlbPrimitive p;
    p.positions = {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}};
    p.uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    p.indices = {0, 1, 2, 0, 2, 3};
    p.material = material;
    return p;
}

// Parent "Body" (two materials, one textured, on one mesh) with a child "Head" (its own mesh).
inline GlbWriter TwoNodeModel(const std::string& png) {
    GlbWriter glb;
    glb.materials = {{"skin", {1, 1, 1, 1}, png}, {"eyes", {0, 0, 1, 1}, ""}};
    glb.meshes = {{Quad(0), Quad(1, 0.5f)}, {Quad(1)}};
    GlbNode body{"Body", {2, 0, 0}, Quaternion::identity(), Vector3::one(), 0, {1}};
    GlbNode head{"Head", {0, 1, 0}, Quaternion::identity(), {2, 2, 2}, 1, {}};
    glb.nodes = {body, head};
    glb.roots = {0};
    return glb;
}

// The file with its JSON chunk passed through `edit`; the binary chunk stays as it is.
inline std::string EditJson(const std::string& glb, const std::function<void(nlohmann::json&)>& edit) {
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, glb.data() + at, 4);
        return v;
    };
    const uint32_t jsonLength = u32(12);
    nlohmann::json doc = nlohmann::json::parse(glb.substr(20, jsonLength));
    edit(doc);
    std::string json = doc.dump();
    json.resize((json.size() + 3) / 4 * 4, ' ');
    std::string rest = glb.substr(20 + jsonLength);
    auto put = [](std::string& s, uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    std::string out = "glTF";
    put(out, 2);
    put(out, static_cast<uint32_t>(12 + 8 + json.size() + rest.size()));
    put(out, static_cast<uint32_t>(json.size()));
    out += "JSON";
    out += json;
    out += rest;
    return out;
}

}  // namespace model_test
