#pragma once
// Background music for a game screen: a random track "bgm1".."bgm{bgmCount}" from a bundle, and
// another random one each time a track ends, until Stop().
//
//   BGMPlayer bgm("exercises-voice", 4);
//   bgm.SetVolumne(1);
//   bgm.RandomLoopPlay();
#include <memory>
#include <random>
#include <string>

class BGMPlayer {
public:
    BGMPlayer(std::string assetBundle, int bgmCount);
    // The pending end-of-track action refers to this player, so it is not copied or moved.
    BGMPlayer(const BGMPlayer&) = delete;
    BGMPlayer& operator=(const BGMPlayer&) = delete;

    std::string assetBundle;
    int bgmCount = 0;
    float volume = 1;

    void SetVolumne(float value);
    void RandomLoopPlay();
    void Stop();

private:
    std::mt19937 m_random;
    // A track that ends after the player is gone starts nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
