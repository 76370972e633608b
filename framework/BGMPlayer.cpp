/*
 * Chains random tracks by having each track's end callback call RandomLoopPlay again; Stop ends
 * the chain because stopping the music cancels that callback.
 */
#include "framework/BGMPlayer.h"

#include <utility>

#include "framework/AudioManager.h"

BGMPlayer::BGMPlayer(std::string assetBundle_, int bgmCount_)
    : assetBundle(std::move(assetBundle_)), bgmCount(bgmCount_), m_random(std::random_device{}()) {}

void BGMPlayer::SetVolumne(float value) {
    volume = value;
    AudioManager::SetBGMVolume(value);
}

void BGMPlayer::RandomLoopPlay() {
    if (bgmCount < 1) return;
    int n = std::uniform_int_distribution<int>(1, bgmCount)(m_random);
    // The callback can outlive the player, so it tests this weak pointer before touching the
    // player.
    std::weak_ptr<bool> alive = m_alive;
    AudioManager::PlayBGMFromAssetBundle(assetBundle, "bgm" + std::to_string(n), volume, [this, alive] {
        if (!alive.expired()) RandomLoopPlay();
    });
}

void BGMPlayer::Stop() {
    AudioManager::StopBGM();
}
