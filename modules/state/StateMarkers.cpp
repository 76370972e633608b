/*
 * Builds flag markers from text settings, ties them to country records and lays them out again for
 * the camera each frame. Awake creates the markers hidden, Bind matches them to records by name,
 * and LateUpdate decides which are visible, how large they are and which carry a label. The link
 * between these steps is m_bound, keyed by the marker's name as written in the settings: a marker
 * stays hidden until Bind has set its entry to true. Make's child names "flag", "label" and
 * "shadow" are part of the contract, because later lookups go by them.
 */
#include "modules/state/StateMarkers.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "ar/virtualglobe/FaceCamera.h"
#include "framework/Debuger.h"
#include "kit/touch/FrameSelect.h"
#include "modules/state/StateFlags.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Mathf.h"
#include "platform/core/physics/BoxCollider.h"
#include "platform/core/render/Camera.h"
#include "platform/core/render/Material.h"
#include "platform/core/render/Mesh.h"
#include "platform/core/render/MeshFilter.h"
#include "platform/core/render/MeshRenderer.h"
#include "platform/core/render/TextMesh.h"
#include "platform/ui/Utf8.h"

GLOBE_REGISTER(StateMarkers, [](auto& t) {
    t.Field("places", &StateMarkers::places);
    t.Field("flagHeight", &StateMarkers::flagHeight);
    t.Field("labelSize", &StateMarkers::labelSize);
    t.Field("labelFontSize", &StateMarkers::labelFontSize);
    t.Field("labelColor", &StateMarkers::labelColor);
    t.Field("rimMargin", &StateMarkers::rimMargin);
    t.Field("labelAbove", &StateMarkers::labelAbove);
    t.Field("labelShadow", &StateMarkers::labelShadow);
    t.Field("flagPixels", &StateMarkers::flagPixels);
    t.Field("labelPixels", &StateMarkers::labelPixels);
    t.Field("labelCount", &StateMarkers::labelCount);
});

// Turns degrees into a point on a sphere of radius 0.5. Latitude 0, longitude 0 gives an angle of
// pi and so (0, 0, -0.5); longitude 90 gives 1.5 pi and so (0.5, 0, 0). Longitudes -180 and 180
// meet at the same point.
Vector3 StateMarkers::SurfacePoint(float latitude, float longitude) {
    // The sphere's texture starts at longitude -180 and goes east; v runs from the south pole.
    const float lat = latitude * Mathf::Deg2Rad;
    const float lon = (longitude + 180.0f) / 360.0f * 2.0f * Mathf::PI;
    return Vector3(-std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)) * 0.5f;
}

void StateMarkers::Awake() {
    for (const std::string& place : places) {
        std::istringstream in(place);
        std::string name;
        float latitude = 0, longitude = 0;
        // The name is read up to the first blank, so it must be a single word, as in "france 46
        // 2". An entry with a missing number or out-of-range degrees is logged and skipped, and
        // the remaining places are still made.
        if (!(in >> name >> latitude >> longitude) || std::abs(latitude) > 90 || std::abs(longitude) > 180) {
            Debuger::LogError("[StateMarkers] not a place: '" + place + "'");
            continue;
        }
        Make(name, latitude, longitude);
    }
}

void StateMarkers::Make(const std::string& name, float latitude, float longitude) {
    GameObject* marker = GameObject::Create(name, gameObject()->scene());
    marker->transform()->SetParent(transform(), false);
    // The factor 1.01 puts the marker at radius 0.505, just clear of the surface at 0.5.
    marker->transform()->set_localPosition(SurfacePoint(latitude, longitude) * 1.01f);
    marker->AddComponent<FrameSelect>();
    marker->SetActive(false);
    // Until Bind finds a country, this entry makes LateUpdate pass the marker over, so it stays
    // inactive.
    m_bound[name] = false;

    GameObject* flag = GameObject::Create("flag", gameObject()->scene());
    flag->transform()->SetParent(marker->transform(), false);
    auto sprite = StateFlags::Load(ToLowerAscii(name));
    float aspect = 1.5f;
    // The card takes its proportions from the picture: 30 by 20 pixels gives 1.5. Without a usable
    // picture height the 1.5 above stands, which also avoids a division by zero.
    if (sprite && sprite->rect.height > 0) aspect = sprite->rect.width / sprite->rect.height;
    flag->transform()->set_localScale({flagHeight * aspect, flagHeight, flagHeight});
    // Raised by half its height, so the flag stands on the marker's point instead of being centred
    // on it.
    flag->transform()->set_localPosition({0, flagHeight * 0.5f, 0});
    flag->AddComponent<MeshFilter>()->set_sharedMesh(Mesh::CreateQuad());
    auto* renderer = flag->AddComponent<MeshRenderer>();
    auto material = Material::Create(sprite ? "Unlit/Texture" : "Unlit/Color");
    if (sprite)
        material->mainTexture = sprite->texture;
    else
        material->color = Color(1.0f, 0.54f, 0.24f, 1.0f);
    renderer->set_sharedMaterial(material);
    flag->AddComponent<BoxCollider>();
    flag->AddComponent<FaceCamera>()->forceCameraUp = true;

    GameObject* label = GameObject::Create("label", gameObject()->scene());
    label->transform()->SetParent(marker->transform(), false);
    label->transform()->set_localPosition({0, flagHeight * 1.15f, 0});
    auto* text = label->AddComponent<TextMesh>();
    text->fontSize = labelFontSize;
    text->characterSize = labelSize;
    text->anchor = TextAnchor::LowerCenter;
    text->alignment = TextAlignment::Center;
    text->color = labelColor;
    label->AddComponent<FaceCamera>()->forceCameraUp = true;

    // A dark copy a little right, down and behind (the label faces the camera, its forward points
    // away), so the name reads on the bright ice and deserts as on the dark sea.
    GameObject* shadow = GameObject::Create("shadow", gameObject()->scene());
    shadow->transform()->SetParent(label->transform(), false);
    // The offset is 7% of the line height, fontSize * characterSize * 0.1. With 48 and 0.0075 the
    // line is 0.036 high and the shadow moves by about 0.0025. As a child of the label, the shadow
    // follows its scale and facing.
    const float offset = 0.07f * static_cast<float>(labelFontSize) * labelSize * 0.1f;
    shadow->transform()->set_localPosition({offset, -offset, offset});
    auto* dark = shadow->AddComponent<TextMesh>();
    dark->fontSize = labelFontSize;
    dark->characterSize = labelSize;
    dark->anchor = TextAnchor::LowerCenter;
    dark->alignment = TextAlignment::Center;
    dark->color = labelShadow;
}

// Looks up the lower-cased marker name, so the keys of the map must be lower case. It can be
// called again with another set: markers that no longer match are hidden at once, while matching
// ones are left for LateUpdate to show.
void StateMarkers::Bind(const std::map<std::string, CountryModeItem>& items) {
    Transform* root = transform();
    for (int i = 0; i < root->childCount(); ++i) {
        GameObject* marker = root->GetChild(i)->gameObject();
        auto found = items.find(ToLowerAscii(marker->name));
        const bool bound = found != items.end();
        m_bound[marker->name] = bound;
        if (!bound) {
            marker->SetActive(false);
            continue;
        }
        // The touch handler reads this ID back when the marker's flag is tapped.
        if (auto* select = marker->GetComponent<FrameSelect>()) select->ID = found->second.id;
        if (Transform* label = marker->transform()->Find("label")) {
            if (auto* text = label->gameObject()->GetComponent<TextMesh>())
                text->text = found->second.Chinese;
            // The shadow is a separate text and must get the same string, or the two would not
            // line up.
            if (Transform* shadow = label->Find("shadow"))
                if (auto* text = shadow->gameObject()->GetComponent<TextMesh>())
                    text->text = found->second.Chinese;
        }
    }
}

bool StateMarkers::IsBound(const std::string& name) const {
    auto it = m_bound.find(name);
    return it != m_bound.end() && it->second;
}

namespace {
// How far the labels stand out towards the camera, in globe radii.
constexpr float kLabelLift = 0.3f;
}  // namespace

// For a perspective camera, the visible height at a given depth is 2 * depth * tan(fov / 2),
// shared among the pixel rows. With a field of view of 60 degrees, depth 10 and 1000 rows, a pixel
// covers about 0.0115. Depth is measured along the camera's forward axis, not as straight
// distance; a point level with or behind the camera gives 0.
float StateMarkers::WorldPerPixel(const Camera& camera, const Vector3& point) {
    const int height = camera.pixelHeight();
    if (height <= 0) return 0;
    if (camera.orthographic) return 2.0f * camera.orthographicSize / static_cast<float>(height);
    const float depth = Vector3::Dot(point - camera.transform()->position(), camera.transform()->forward());
    if (depth <= 0) return 0;
    return 2.0f * depth * std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad) / static_cast<float>(height);
}

void StateMarkers::LateUpdate() {
    Camera* camera = Camera::main();
    if (!camera) return;
    const Vector3 centre = transform()->position();
    const Vector3 toCamera = camera->transform()->position() - centre;
    const float distance = toCamera.magnitude();
    const float scale = transform()->lossyScale().x;
    const float radius = 0.5f * scale;
    // With the camera on or inside the globe there is no rim to compute, so the markers keep their
    // last state.
    if (distance <= radius) return;
    // Seen from outside, the globe shows the cap whose points lie within acos(radius / distance)
    // of the camera's direction.
    const float rim = radius / distance + rimMargin;
    const Vector3 view = toCamera / distance;
    struct Seen {
        GameObject* marker;
        float facing;
    };
    std::vector<Seen> seen;
    Transform* root = transform();
    for (int i = 0; i < root->childCount(); ++i) {
        GameObject* marker = root->GetChild(i)->gameObject();
        if (!IsBound(marker->name)) continue;
        const float facing = Vector3::Dot((marker->transform()->position() - centre).normalized(), view);
        // Both sides are cosines, so larger means nearer the middle of the view. With radius 0.5,
        // distance 2 and margin 0.08 the limit is 0.33, about 71 degrees from the camera's
        // direction instead of the geometric 75.5.
        const bool shown = facing > rim;
        if (marker->activeSelf() != shown) marker->SetActive(shown);
        if (shown) seen.push_back({marker, facing});
    }
    // The markers nearest the middle of the view choose their label's place first.
    std::stable_sort(seen.begin(), seen.end(),
                     [](const Seen& a, const Seen& b) { return a.facing > b.facing; });
    // Starts empty each frame, so label places are chosen afresh as the globe or camera moves.
    std::vector<Rect> placed;
    for (const Seen& s : seen) {
        Transform* marker = s.marker->transform();
        const float perPixel = flagPixels > 0 && scale > 0 ? WorldPerPixel(*camera, marker->position()) : 0;
        // At scale 1 the flag is flagHeight * scale high in the world, and this stretches it to
        // flagPixels. With 34 pixels of 0.002 each, height 0.035 and globe scale 1, grow is about
        // 1.94. An unknown pixel size gives 1, the size from the settings.
        const float grow = perPixel > 0 ? flagPixels * perPixel / (flagHeight * scale) : 1.0f;
        marker->set_localScale({grow, grow, grow});
        Transform* label = marker->Find("label");
        if (!label) continue;
        bool labelled = false;
        auto* text = label->gameObject()->GetComponent<TextMesh>();
        if (text && s.facing > labelAbove && static_cast<int>(placed.size()) < labelCount) {
            const float lineHeight = static_cast<float>(labelFontSize) * labelSize * 0.1f;
            // The label already inherits grow, under which flagHeight stands for flagPixels, so
            // only the ratio of the two pixel sizes is left to apply. With the defaults the wanted
            // line is 22 / 34 * 0.035, about 0.0226, against a natural 0.036: shrink is about
            // 0.63.
            const float shrink = labelPixels > 0 && flagPixels > 0 && lineHeight > 0
                                     ? labelPixels / flagPixels * flagHeight / lineHeight
                                     : 1.0f;
            label->set_localScale({shrink, shrink, shrink});
            // Drawn a little towards the camera, so a name near the rim is not cut by the globe's
            // bulge beside it.
            if (const float z = label->lossyScale().z; z > 0) {
                // The lift is a world length, so it is divided by the label's world scale. Radius
                // 0.5 and scale 0.63 give about -0.24; the minus sign points towards the camera.
                text->offsetZ = -kLabelLift * radius / z;
                if (Transform* shadow = label->Find("shadow"))
                    if (auto* dark = shadow->gameObject()->GetComponent<TextMesh>())
                        dark->offsetZ = text->offsetZ;
            }
            // The label's box on screen: a square a character (the names are Chinese), above the flag.
            const Vector3 at = camera->WorldToScreenPoint(label->position());
            const float height = labelPixels > 0 ? labelPixels : 20.0f;
            // Counts decoded characters, not UTF-8 bytes: a name of three characters at 22 pixels
            // reserves a box of 66 by 22.
            const float width = height * static_cast<float>(Utf8::Decode(text->text).size());
            const Rect box(at.x - width * 0.5f, at.y, width, height);
            labelled =
                std::none_of(placed.begin(), placed.end(), [&](const Rect& r) { return r.Overlaps(box); });
            // Only accepted labels reserve room, so one that was refused does not block the
            // markers after it.
            if (labelled) placed.push_back(box);
        }
        if (label->gameObject()->activeSelf() != labelled) label->gameObject()->SetActive(labelled);
    }
}
