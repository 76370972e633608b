// The edition verb: which printed globe is chosen.
#include "ar/ARDataManager.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scenario/ScenarioRunner.h"

// The chosen globe edition; a dataset name stored by an older version counts as its edition code.
static std::string ExpectEdition(ScenarioRunner&, const std::vector<std::string>& a) {
    const std::string stored = PlayerPrefs::GetString("EARTHTYPE", "");
    if (stored.empty()) return "no edition is chosen";
    return ARDataManager::TryFixName(stored) == a[0] ? "" : "the chosen edition is '" + stored + "'";
}

void RegisterARVerbs() {
    ScenarioRunner::Register("expect edition", {1, 1, "expect edition CODE", ExpectEdition});
}
