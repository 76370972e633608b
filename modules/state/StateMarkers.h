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

class StateMarkers : public Component {
    GLOBE_COMPONENT(StateMarkers)
public:
    // Settings: "assetname latitude longitude" per marker (degrees, north and east positive).
    std::vector<std::string> places;
    float flagHeight = 0.035f;  // in globe diameters
    float labelSize = 0.0075f;
    int labelFontSize = 48;
    Color labelColor = Color::white();
    // A marker shows while it is on the part of the globe the camera sees, less this margin (the
    // cosine of the angle seen from the globe's centre, added to the rim's); its label only near
    // the middle of that part, where the labels do not crowd each other.
    float rimMargin = 0.08f;
    float labelAbove = 0.9f;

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

    std::map<std::string, bool> m_bound;
};
