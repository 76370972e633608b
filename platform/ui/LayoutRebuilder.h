#pragma once
// Runs the layout passes of the layout groups and content size fitters below a root canvas. The
// canvas asks for it each time it is laid out (before drawing and before raycasts); the passes run
// only when something that layout reads has changed since the last run: a child added, removed,
// moved, activated or deactivated, a size, a text, a sprite or a setting. Checking costs one walk
// over the tree, which stays far below a millisecond for lists of a thousand rows.
#include <cstdint>

class Transform;
class RectTransform;

class LayoutRebuilder {
public:
    // Lays out the tree below `root` when it changed since the last call for the same root.
    static void RebuildIfChanged(Transform* root);
    // Lays out the tree below `root` now.
    static void ForceRebuildLayoutImmediate(Transform* root);
    // What layout reads below `root`, as a hash; equal hashes mean nothing to do.
    static uint64_t InputHash(Transform* root);
};
