#pragma once
// Runs the layout passes of the layout groups and content size fitters below a root canvas. The
// canvas asks for it each time it is laid out (once a frame before drawing, and before raycasts);
// the passes run only when something that layout reads has changed since the last run: a child
// added, removed, moved, activated or deactivated, a size, a text, a sprite or a setting. Finding
// that out costs one walk over the tree.
class LayoutInputs;
class Transform;

class LayoutRebuilder {
public:
    // Lays out the tree below `root` when it changed since the last call for the same root.
    static void RebuildIfChanged(Transform* root);
    // Lays out the tree below `root` now.
    static void ForceRebuildLayoutImmediate(Transform* root);
    // Drops what was kept for `root` (a canvas going away or being disabled).
    static void Forget(Transform* root);
    // Records what layout reads below `root`.
    static void RecordInputs(Transform* root, LayoutInputs& out);
};
