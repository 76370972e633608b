#pragma once
// The flag markers on the globe: one child per place, named by the country's AssetName, placed on
// the unit globe of this object by latitude and longitude. Each marker has a "flag" (the country's
// flag on a card that faces the camera, the object a tap picks) and a "label" with the country's
// name. Markers on the far side of the globe are hidden, so neither they nor their labels show
// through it and a tap cannot pick them.
#include <map>
#include <string>
#include <vector>

#include "content/config/CountryModeItem.h"
#include "platform/core/Color.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Vector.h"

class Camera;

class StateMarkers : public Component {
    GLOBE_COMPONENT(StateMarkers)
public:
    // Settings: "assetname latitude longitude" per marker (degrees, north and east positive).
    std::vector<std::string> places;
    float flagHeight = 0.035f;  // in globe diameters
    float labelSize = 0.0075f;
    int labelFontSize = 48;
    Color labelColor = Color::white();
    Color labelShadow = Color(0.0f, 0.0f, 0.0f, 0.85f);
    // A marker shows while it is on the part of the globe the camera sees, less this margin (the
    // cosine of the angle seen from the globe's centre, added to the rim's).
    float rimMargin = 0.08f;
    // Only markers this near the middle of the seen part may carry a label (the same cosine).
    float labelAbove = 0.9f;
    // On screen, whatever the distance and the window: the flag's height and the label's line, in
    // pixels. 0 keeps the sizes above, in globe diameters.
    float flagPixels = 34.0f;
    float labelPixels = 22.0f;
    // At most this many labels show, those of the markers nearest the middle of the view first,
    // each only where it does not cover a label already placed; the others keep their flag.
    int labelCount = 14;

    // The point of the globe's surface (radius 0.5) at a latitude and longitude, in this object's
    // space, as the globe's texture places it.
    static Vector3 SurfacePoint(float latitude, float longitude);

    // Gives each marker of a country in `items` its label and number; markers of other names stay
    // hidden.
    void Bind(const std::map<std::string, CountryModeItem>& items);
    // Whether a marker of that name exists and has a country.
    bool IsBound(const std::string& name) const;

    void Awake() override;
    void LateUpdate() override;

private:
    void Make(const std::string& name, float latitude, float longitude);
    // The world size of one pixel at `point` for the main camera (0 when it cannot tell).
    static float WorldPerPixel(const Camera& camera, const Vector3& point);

    std::map<std::string, bool> m_bound;
};
