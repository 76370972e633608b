// Placeholder bodies until the dataset loader is filled in.
#include "ar/tracking/DynamicLoadDataset.h"

#include "ar/ARModuleData.h"
#include "platform/core/render/MeshRenderer.h"

GLOBE_REGISTER(DynamicLoadDataset, [](auto& t) {
    t.Field("augmentationObject", &DynamicLoadDataset::augmentationObject);
    t.Field("decorations", &DynamicLoadDataset::decorations);
    t.Field("poluSurface", &DynamicLoadDataset::poluSurface);
    t.Field("changeShaderWhenLosting", &DynamicLoadDataset::changeShaderWhenLosting);
    t.Field("enableLostTracking", &DynamicLoadDataset::enableLostTracking);
});

void DynamicLoadDataset::LoadDataSet() {}
void DynamicLoadDataset::LoadNewDataSet() {}
std::shared_ptr<TrackerData> DynamicLoadDataset::CopyToTrackerData(const ARModuleData&, const std::string&) {
    return std::make_shared<TrackerData>();
}
std::shared_ptr<const TrackerData> DynamicLoadDataset::GetTrackerDataBySceneName(const std::string&) { return {}; }
bool DynamicLoadDataset::IsNewDataSetMode() const { return false; }
DynamicLoadDataset* DynamicLoadDataset::Instance() { return nullptr; }
void DynamicLoadDataset::Awake() {}
void DynamicLoadDataset::Start() {}
void DynamicLoadDataset::OnDestroy() {}
