#pragma once
// Moving between screens. Every change of scene runs behind a fade transition made from a built-in
// template; scenes inside asset bundles are named "bundle:scene" and load through the asset bundle
// manager. Also remembers the last module scene for the next launch and keeps the back map.
//
//   SceneListManager::SceneTo("Help");
//   SceneListManager::SceneTo("countries", "Countries");
//   SceneListManager::AddBackFor("Help", "Start");  SceneListManager::GoBack();
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"

// Starts loading a scene inside a bundle; answers whether the load is done yet (a failed load
// counts as done). content/ provides it: the app shell sits below the asset bundle manager.
using BundleSceneLoader =
    std::function<std::function<bool()>(const std::string& bundle, const std::string& scene)>;

// Closes the topmost panel its screen has open; answers whether there was one.
using BackKeyPanelCloser = std::function<bool()>;

// Per-engine navigation state.
struct SceneListManagerState : EngineService {
    std::map<std::string, std::string> backDict;  // scene name -> scene key to return to
    BundleSceneLoader bundleSceneLoader;          // empty: the one content/ registered
    // Asked newest first; an entry goes with its owner.
    std::vector<std::pair<Ref<Component>, BackKeyPanelCloser>> backKeyPanels;
};

class SceneListManager {
public:
    // Scene names never recorded as the last scene (compared ignoring case).
    static const std::vector<std::string> INGORE_LIST;

    // Goes to a built-in scene behind a fade. Throws std::runtime_error when the transition
    // template is missing or carries no transition; nothing changes then.
    static void SceneTo(const std::string& sceneName);
    // Goes to a scene inside an asset bundle behind a fade.
    static void SceneTo(const std::string& assetBundleName, const std::string& sceneName);
    // Loads a built-in scene on top of the current one at once, without a transition.
    static void SceneToAdditive(const std::string& scene);
    static AsyncOperationPtr UnloadSceneAsync(const std::string& name);
    // SceneTo unless that scene is already the active one.
    static void SceneToOtherScene(const std::string& sceneName);
    static std::string GetCurrentSeceneName();

    static void AddBackFor(const std::string& scene, const std::string& from);
    static std::optional<std::string> GetBackFor(const std::string& scene);
    // Goes to the back entry of the active scene; nothing when there is none or it is malformed.
    static void GoBack();

    // The device back key (Escape): closes the open panel first; with none open, quits on "Start"
    // and goes back elsewhere. Does nothing while the rest screen of the play-time limit or the
    // tracking data overlay (which closes on it) is open. Run each frame by the global object.
    static void DeviceBackKeyStep();
    // Lets the back key close `owner`'s panels before it leaves the screen. The closer is asked
    // only while the owner is alive and active.
    static void AddBackKeyPanels(Component* owner, BackKeyPanelCloser closer);
    // A panel that the back key simply hides while it is shown.
    static void AddBackKeyPanel(Component* panel);
    // Asks the closers, newest first, until one closes a panel; false when none was open.
    static bool CloseOpenPanel();

    // Splits "bundle:scene" into its two trimmed pieces; false unless there are exactly two.
    static bool SplitSceneKey(const std::string& key, std::string& bundle, std::string& scene);

    // The loader content/ installs for every engine (from a static initialiser).
    static void RegisterBundleSceneLoader(BundleSceneLoader loader);
    // Starts a bundle scene load with this engine's loader; null when there is none.
    static std::function<bool()> LoadBundleScene(const std::string& bundle, const std::string& scene);

private:
    static void RecordLastScene(const std::string& key);
    static SceneListManagerState& State();
};
