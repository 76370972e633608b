#pragma once
// Marks the root object of a model instance and names the asset it was built from, so that a view
// (and a scenario's check) can tell which model it shows.
#include <string>

#include "platform/core/ComponentRegistry.h"

class ModelRoot : public Component {
    GLOBE_COMPONENT(ModelRoot)
public:
    std::string asset;  // the model asset's name ("dinosaur-models/t_rex.glb", "Models/x/1/y")
    size_t triangles = 0;
};
