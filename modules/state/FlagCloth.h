#pragma once
// The 3D flag of the country detail view: a subdivided quad, fixed along its pole (the left edge),
// whose vertices a travelling wave moves each frame so the flag flutters. It builds its mesh into
// the MeshFilter on its object; the MeshRenderer there draws it with the flag's texture.
#include <memory>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Vector.h"

class Mesh;

class FlagCloth : public Component {
    GLOBE_COMPONENT(FlagCloth)
public:
    // Settings.
    int columns = 24;
    int rows = 14;
    float height = 1;  // the width follows the flag's aspect ratio
    float aspect = 1.5f;
    float amplitude = 0.06f;  // of the wave at the free edge, in units of the height
    float waveLength = 1.2f;
    float speed = 3.5f;  // radians per second

    // Width over height of the flag shown; rebuilds the cloth when it changes.
    void SetAspect(float widthOverHeight);
    std::shared_ptr<Mesh> mesh() const { return m_mesh; }
    // The cloth at `time` seconds (Update calls it with the frame's time).
    void Wave(float time);

    void Awake() override;
    void Update() override;

private:
    void Build();

    std::shared_ptr<Mesh> m_mesh;
    std::vector<Vector3> m_rest;
};
