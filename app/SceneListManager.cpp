/*
 * Turns requests to change screen into transition objects, and decides what the device back key
 * does. Both SceneTo overloads build the object first, fill in its fields and then store the last
 * scene; the load itself happens later, in the transition's own frames. GoBack looks up the active
 * scene in the back map and hands the entry to one of those overloads. State belongs to the
 * current engine, except for the registered bundle scene loader, which the whole process shares.
 */
#include "app/SceneListManager.h"

#include <algorithm>
#include <stdexcept>

#include "app/Constants.h"
#include "app/GlobalScript.h"
#include "app/SMFadeTransition.h"
#include "app/SMFadeTransitionAB.h"
#include "app/Utility.h"
#include "framework/AudioManager.h"
#include "framework/Debuger.h"
#include "platform/core/Application.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"

const std::vector<std::string> SceneListManager::INGORE_LIST = {
    Constants::SCENE_ABOUTUS,      Constants::SCENE_ANTIADDICTION, Constants::SCENE_DOWNLOAD_MANAGER,
    Constants::SCENE_START,        Constants::SCENE_HELP,          Constants::SCENE_AR_DATA_DOWNLOADER,
    Constants::SCENE_SKU_SELECTION};

namespace {

// Code wiring, not run state: content/ fills it once from a static initialiser.
BundleSceneLoader& RegisteredBundleSceneLoader() {
    // A function-local static is constructed on first use, so a static initialiser in another
    // source file can register its loader whatever order the files are initialised in.
    static BundleSceneLoader loader;
    return loader;
}

// Makes the transition object from its built-in template; the caller's scene stays as it is when
// this throws.
template <class T>
T* CreateTransition(const std::string& path) {
    auto asset = Resources::Load<TemplateAsset>(path);
    if (!asset) throw std::runtime_error("no transition template found under Transitions/: " + path);
    std::string error;
    GameObject* go = Instantiate(asset, nullptr, &error);
    T* transition = go ? go->GetComponent<T>() : nullptr;
    if (!transition) {
        // Instantiation may have succeeded with the wrong components. The object is destroyed at
        // once, so the caller's scene does not keep a useless leftover.
        if (go) Object::DestroyImmediate(go);
        throw std::runtime_error("the template " + path + " has no transition" +
                                 (error.empty() ? "" : ": " + error));
    }
    return transition;
}

}  // namespace

SceneListManagerState& SceneListManager::State() {
    return Engine::Current().Service<SceneListManagerState>();
}

void SceneListManager::RecordLastScene(const std::string& key) {
    // The whole key is compared, so "help" is skipped just like "Help". On a match the earlier
    // stored scene stays in place.
    for (const auto& ignored : INGORE_LIST)
        if (EqualsIgnoreCase(ignored, key)) return;
    PlayerPrefs::SetString(Constants::LAST_SCENE_KEY, key);
}

void SceneListManager::SceneTo(const std::string& sceneName) {
    std::string name = Utility::Trim(sceneName);
    Debuger::Log("switch scene to >> : " + name);
    AudioManager::StopAllClips();
    // Throws before RecordLastScene is reached, so a failed change keeps the stored scene.
    SMTransition* transition = CreateTransition<SMTransition>(SMFadeTransition::kTemplate);
    // Early enough, as the transition reads screenId only once its cover is up.
    transition->screenId = name;
    RecordLastScene(name);
    Resources::UnloadUnusedAssets();
}

void SceneListManager::SceneTo(const std::string& assetBundleName, const std::string& sceneName) {
    std::string key = assetBundleName + ":" + sceneName;
    Debuger::Log("switch scene to >> : " + key);
    AudioManager::StopAllClips();
    auto* transition = CreateTransition<SMFadeTransitionAB>(SMFadeTransitionAB::kTemplate);
    transition->screenId = sceneName;
    transition->assetBundleName = assetBundleName;
    // Written directly, without the ignore list: "b:Help" is stored although "Help" alone would
    // not be.
    PlayerPrefs::SetString(Constants::LAST_SCENE_KEY, key);
    Resources::UnloadUnusedAssets();
}

void SceneListManager::SceneToAdditive(const std::string& scene) {
    SceneManager::LoadScene(scene, LoadSceneMode::Additive);
    RecordLastScene(scene);
}

AsyncOperationPtr SceneListManager::UnloadSceneAsync(const std::string& name) {
    return SceneManager::UnloadSceneAsync(name);
}

void SceneListManager::SceneToOtherScene(const std::string& sceneName) {
    if (GetCurrentSeceneName() != sceneName) SceneTo(sceneName);
}

std::string SceneListManager::GetCurrentSeceneName() {
    return SceneManager::GetActiveSceneName();
}

void SceneListManager::AddBackFor(const std::string& scene, const std::string& from) {
    // Both sides are trimmed, so " Help " and "Help" share one entry and a later call replaces the
    // earlier one.
    State().backDict[Utility::Trim(scene)] = Utility::Trim(from);
}

std::optional<std::string> SceneListManager::GetBackFor(const std::string& scene) {
    auto& backDict = State().backDict;
    auto it = backDict.find(Utility::Trim(scene));
    if (it == backDict.end()) return std::nullopt;
    return it->second;
}

// Empty pieces are dropped before counting: "b::S" gives "b" and "S" and is accepted, "b:" gives
// one piece and "a:b:c" three, and both are refused. On refusal the output strings are left
// untouched.
bool SceneListManager::SplitSceneKey(const std::string& key, std::string& bundle, std::string& scene) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= key.size()) {
        size_t colon = key.find(':', start);
        // The last piece has no colon after it and ends with the key. `start` then becomes size +
        // 1, which ends the loop.
        if (colon == std::string::npos) colon = key.size();
        if (colon > start) pieces.push_back(key.substr(start, colon - start));
        start = colon + 1;
    }
    if (pieces.size() != 2) return false;
    bundle = Utility::Trim(pieces[0]);
    scene = Utility::Trim(pieces[1]);
    return true;
}

void SceneListManager::GoBack() {
    auto entry = GetBackFor(GetCurrentSeceneName());
    if (!entry) return;
    Debuger::Log("Back to: " + *entry);
    // A colon marks a bundle key. A malformed one stops here and is not tried as a built-in scene
    // name.
    if (entry->find(':') != std::string::npos) {
        std::string bundle, scene;
        if (SplitSceneKey(*entry, bundle, scene)) SceneTo(bundle, scene);
        return;
    }
    SceneTo(*entry);
}

void SceneListManager::DeviceBackKeyStep() {
    if (!Input::GetKeyDown(KeyCode::Escape)) return;
    // The tracking data overlay takes the back key itself: it closes, the screen below stays.
    if (SceneManager::GetSceneByName(Constants::SCENE_AR_DATA_DOWNLOADER)) return;
    // Going back would load a scene in place of the rest screen, and quitting would end the rest:
    // either way one key would get a child past the play-time limit.
    if (GlobalScript* global = GlobalScript::Instance(); global && global->isOpenAntiAddiction) return;
    // A child who opened a panel by mistake expects the key to undo that, not to lose the screen.
    if (CloseOpenPanel()) return;
    // Quitting is reserved for the start screen. Elsewhere a scene without a back entry leaves the
    // key without effect, because GoBack returns early.
    if (GetCurrentSeceneName() == Constants::SCENE_START)
        Application::Quit();
    else
        GoBack();
}

void SceneListManager::AddBackKeyPanels(Component* owner, BackKeyPanelCloser closer) {
    if (!owner || !closer) return;
    State().backKeyPanels.emplace_back(Ref<Component>(owner), std::move(closer));
}

void SceneListManager::AddBackKeyPanel(Component* panel) {
    Ref<Component> self(panel);
    // The closer holds a Ref, not the raw pointer, so it answers false if the panel is destroyed
    // before it is asked.
    AddBackKeyPanels(panel, [self] {
        Component* me = self.Get();
        if (me) me->gameObject()->SetActive(false);
        return me != nullptr;
    });
}

bool SceneListManager::CloseOpenPanel() {
    auto& panels = State().backKeyPanels;
    std::erase_if(panels, [](const auto& entry) { return !entry.first; });
    // A copy: a closer may leave the screen or add another closer.
    auto asked = panels;
    // Entries are appended on registration, so walking backwards asks the newest first. The owner
    // is tested again although dead entries were just erased, since a closer run earlier in this
    // loop may have destroyed it. A closer that answers false passes the key on to the next older
    // one.
    for (auto it = asked.rbegin(); it != asked.rend(); ++it) {
        Component* owner = it->first.Get();
        if (!owner || !owner->gameObject()->activeInHierarchy()) continue;
        if (it->second()) return true;
    }
    return false;
}

void SceneListManager::RegisterBundleSceneLoader(BundleSceneLoader loader) {
    RegisteredBundleSceneLoader() = std::move(loader);
}

std::function<bool()> SceneListManager::LoadBundleScene(const std::string& bundle, const std::string& scene) {
    const BundleSceneLoader& own = State().bundleSceneLoader;
    // The engine's own loader wins, which lets one engine replace the registered loader without
    // affecting others. What comes back is a function to poll until it answers true, or null when
    // neither loader is set.
    const BundleSceneLoader& loader = own ? own : RegisteredBundleSceneLoader();
    if (!loader) {
        Debug::LogError("[SceneListManager] no bundle scene loader for " + bundle + ":" + scene);
        return nullptr;
    }
    return loader(bundle, scene);
}
