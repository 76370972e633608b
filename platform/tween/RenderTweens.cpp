/*
 * Builds each shortcut from a getter and a setter for one property and hands them to the generic
 * tween code. Material shortcuts go through OnMaterial, which wraps both functions around a weak
 * pointer, and sprite shortcuts go through OnObject with the renderer itself.
 */
#include "platform/tween/RenderTweens.h"

#include "platform/core/render/SpriteRenderer.h"
#include "platform/tween/TargetTween.h"

using tween_detail::OnObject;

template <class T, class Get, class Set>
static TweenPtr OnMaterial(const char* what, const std::shared_ptr<Material>& material, Get get, Set set,
                           T end, float duration) {
    if (!material) return tween_detail::DeadTween<T>(what);
    // Both functions lock the pointer on each call, so the material stays alive during the call
    // but is not kept alive by the tween. Once it is gone, the getter yields T{} and the setter
    // does nothing.
    std::weak_ptr<Material> weak = material;
    std::function<T()> getter = [weak, get]() -> T {
        auto m = weak.lock();
        return m ? get(*m) : T{};
    };
    std::function<void(T)> setter = [weak, set](T v) {
        if (auto m = weak.lock()) set(*m, v);
    };
    return Tweens::To(std::move(getter), std::move(setter), end, duration);
}

TweenPtr DOFade(std::shared_ptr<Material> material, float alpha, float duration,
                const std::string& property) {
    // The property name is captured by value because the lambdas outlive this call. The setter
    // rereads the current colour each time, so changes made to red, green and blue meanwhile
    // survive.
    return OnMaterial<float>(
        "DOFade", material, [property](Material& m) { return m.GetColor(property).a; },
        [property](Material& m, float a) { m.SetColor(property, m.GetColor(property).WithAlpha(a)); }, alpha,
        duration);
}

TweenPtr DOColor(std::shared_ptr<Material> material, Color to, float duration, const std::string& property) {
    return OnMaterial<Color>(
        "DOColor", material, [property](Material& m) { return m.GetColor(property); },
        [property](Material& m, Color c) { m.SetColor(property, c); }, to, duration);
}

TweenPtr DOFloat(std::shared_ptr<Material> material, float to, const std::string& property, float duration) {
    return OnMaterial<float>(
        "DOFloat", material, [property](Material& m) { return m.GetFloat(property); },
        [property](Material& m, float v) { m.SetFloat(property, v); }, to, duration);
}

TweenPtr DOFade(SpriteRenderer* renderer, float alpha, float duration) {
    return OnObject<float>(
        "DOFade", renderer, [](SpriteRenderer& r) { return r.color.a; },
        [](SpriteRenderer& r, float a) { r.color.a = a; }, alpha, duration);
}

TweenPtr DOColor(SpriteRenderer* renderer, Color to, float duration) {
    // Writes the whole colour, alpha included, so a DOFade running on the same sprite competes
    // with it for the alpha.
    return OnObject<Color>(
        "DOColor", renderer, [](SpriteRenderer& r) { return r.color; },
        [](SpriteRenderer& r, Color c) { r.color = c; }, to, duration);
}
