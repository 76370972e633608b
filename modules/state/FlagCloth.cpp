/*
 * Builds a flat grid of vertices and bends it into a waving flag every frame. Build keeps the
 * undisturbed positions in m_rest, and Wave computes each frame from those rather than from the
 * frame before, so errors do not add up. SetAspect rebuilds the grid inside the same Mesh object,
 * so holders of the shared pointer keep a valid mesh.
 */
#include "modules/state/FlagCloth.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/core/render/Mesh.h"
#include "platform/core/render/MeshFilter.h"

GLOBE_REGISTER(FlagCloth, [](auto& t) {
    t.Field("columns", &FlagCloth::columns);
    t.Field("rows", &FlagCloth::rows);
    t.Field("height", &FlagCloth::height);
    t.Field("aspect", &FlagCloth::aspect);
    t.Field("amplitude", &FlagCloth::amplitude);
    t.Field("waveLength", &FlagCloth::waveLength);
    t.Field("speed", &FlagCloth::speed);
});

void FlagCloth::Awake() {
    Build();
}

void FlagCloth::SetAspect(float widthOverHeight) {
    // Ratios of zero or less are ignored, and a change below 0.0001 is not worth a rebuild.
    if (widthOverHeight <= 0 || std::abs(widthOverHeight - aspect) < 1e-4f) return;
    aspect = widthOverHeight;
    Build();
}

void FlagCloth::Build() {
    // At least one cell each way, so the divisions for u and v cannot divide by zero.
    const int cols = std::max(columns, 1), rowCount = std::max(rows, 1);
    const float width = height * aspect;
    if (!m_mesh) m_mesh = std::make_shared<Mesh>();
    m_mesh->Clear();
    m_rest.clear();
    for (int j = 0; j <= rowCount; ++j)
        for (int i = 0; i <= cols; ++i) {
            const float u = float(i) / float(cols), v = float(j) / float(rowCount);
            // The pole is at x = 0; the flag hangs to the right of it, centred on its height.
            m_rest.push_back({u * width, (v - 0.5f) * height, 0});
            m_mesh->uv.push_back({u, v});
        }
    m_mesh->vertices = m_rest;
    std::vector<int> triangles;
    const int stride = cols + 1;
    for (int j = 0; j < rowCount; ++j)
        for (int i = 0; i < cols; ++i) {
            // With 24 columns the stride is 25, so the first cell of row 1 has the corners a = 25,
            // b = 50, c = 51 and d = 26.
            const int a = j * stride + i, b = a + stride, c = b + 1, d = a + 1;
            // Clockwise seen from -Z, the side the camera looks at.
            triangles.insert(triangles.end(), {a, b, c, a, c, d});
        }
    m_mesh->SetTriangles(triangles, 0);
    Wave(0);
    if (MeshFilter* filter = gameObject()->GetComponent<MeshFilter>()) filter->set_sharedMesh(m_mesh);
}

void FlagCloth::Wave(float time) {
    if (!m_mesh || m_rest.empty()) return;
    const float width = std::max(height * aspect, 1e-4f);
    const float k = 2 * Mathf::PI / std::max(waveLength, 1e-4f);
    for (size_t n = 0; n < m_rest.size(); ++n) {
        const Vector3& rest = m_rest[n];
        // Still at the pole, freest at the far edge.
        const float free = rest.x / width;
        // Subtracting speed * time moves the crests away from the pole; the rest.y term slants
        // them across the flag.
        const float phase = k * rest.x - speed * time + 0.6f * rest.y;
        // The droop grows with the square of the distance: 0.01 of the height halfway along, 0.04
        // at the far edge.
        m_mesh->vertices[n] = {rest.x, rest.y - 0.04f * height * free * free,
                               amplitude * height * free * std::sin(phase)};
    }
    m_mesh->RecalculateNormals();
    m_mesh->RecalculateBounds();
    ++m_mesh->version;
}

void FlagCloth::Update() {
    Wave(Time::time());
}
