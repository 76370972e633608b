// The model verb: which model file the view at a path shows.
#include "content/config/ModelVerbs.h"

#include "platform/core/GameObject.h"
#include "platform/model/ModelRoot.h"
#include "platform/scenario/ObjectPath.h"
#include "platform/scenario/ScenarioRunner.h"

namespace {

// "dinosaur-models/t_rex", "t_rex" and "t_rex.glb" all name the asset "t_rex" of some bundle;
// a built-in model's name is its resource path ("Models/dino_t_rex/1/t_rex").
bool Names(const std::string& asset, std::string wanted) {
    if (wanted.ends_with(".glb")) wanted.resize(wanted.size() - 4);
    auto tail = [&](const std::string& w) { return asset == w || asset.ends_with("/" + w); };
    if (tail(wanted)) return true;
    // A bundle's model is named without its bundle.
    size_t slash = wanted.find('/');
    return slash != std::string::npos && tail(wanted.substr(slash + 1));
}

std::string ExpectModel(ScenarioRunner&, const std::vector<std::string>& a) {
    GameObject* view = FindScenarioObject(a[0], true);
    if (!view) return "no active object '" + a[0] + "'";
    std::vector<ModelRoot*> models = view->GetComponentsInChildren<ModelRoot>();
    std::string shown;
    for (ModelRoot* model : models) {
        if (Names(model->asset, a[1])) return "";
        shown += (shown.empty() ? "'" : ", '") + model->asset + "'";
    }
    if (shown.empty()) {
        Transform* t = view->transform();
        return "'" + a[0] + "' shows no model" +
               (t->childCount() ? " (it holds '" + t->GetChild(t->childCount() - 1)->gameObject()->name + "')"
                                : "");
    }
    return "'" + a[0] + "' shows " + shown + ", not '" + a[1] + "'";
}

}  // namespace

void RegisterModelVerbs() {
    ScenarioRunner::Register("expect model", {2, 2, "expect model PATH ASSET", ExpectModel});
}
