/*
 * Shows a country's names and, for the chosen tab, its text and picture. Init finds the text
 * fields, SetData stores the country, and ShowTab needs that stored copy before it does anything.
 * Text is set at once, while the picture arrives later through a load task, so the image can
 * change after ShowTab has returned.
 */
#include "modules/state/StateTabShowOne.h"

#include "content/Utilities.h"
#include "framework/text/ChineseTextAjuster.h"
#include "platform/core/AsciiCase.h"
#include "platform/core/GameObject.h"
#include "platform/core/RectTransform.h"
#include "platform/resources/TemplateAsset.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(StateTabShowOne,
               [](auto& t) { t.Field("stateSectorSize", &StateTabShowOne::stateSectorSize); });

namespace {

Text* FindText(Transform* root, const std::string& path) {
    Transform* child = root->Find(path);
    return child ? child->gameObject()->GetComponent<Text>() : nullptr;
}

}  // namespace

// A path that is not found leaves its field null, and the code below then skips that text.
void StateTabShowOne::Init(ButtonController* /*buttonController*/) {
    m_Title_C = FindText(transform(), "right/title_ch");
    m_Title_E = FindText(transform(), "right/title_en");
    m_Describe = FindText(transform(), "right/Scroll View/Viewport/describe");
}

void StateTabShowOne::SetData(const CountryModeItem& country) {
    // A copy is kept, so later tab changes do not depend on the caller's record.
    m_Item = country;
    if (Text* title = m_Title_C.Get())
        Utilities::ChineseCharacterWithPinYin(
            title, country.Chinese_PinYin.empty() ? country.Chinese : country.Chinese_PinYin);
    if (Text* title = m_Title_E.Get()) title->text = country.English;
}

void StateTabShowOne::HideTab() {
    gameObject()->SetActive(false);
}

void StateTabShowOne::ShowTab(StateBottomTabType tab, Image* image) {
    if (!m_Item) return;
    gameObject()->SetActive(true);
    Text* describe = m_Describe.Get();
    // Shared by the three picture tabs. The asset name is the prefix plus the lower-cased country
    // key, so "France" on the dress tab asks for "Dress_france".
    auto picture = [&](const std::string& text, const std::string& prefix) {
        if (describe) Utilities::ChineseCharacterWithPinYin(describe, text);
        if (image) image->gameObject()->SetActive(true);
        SetTexture(image, prefix + ToLowerAscii(m_Item->AssetName));
    };
    switch (tab) {
        case StateBottomTabType::BaiKei:
            if (describe) describe->text = m_Item->Describe;
            if (image) image->gameObject()->SetActive(false);
            break;
        // These two tabs are not drawn here, so both the picture and this object, activated just
        // above, are switched off again.
        case StateBottomTabType::GaiKuang:
        case StateBottomTabType::ChengShi:
            if (image) image->gameObject()->SetActive(false);
            HideTab();
            return;
        case StateBottomTabType::JingDian:
            picture(m_Item->Attraction, "Attraction_");
            break;
        case StateBottomTabType::FuShi:
            picture(m_Item->Dress, "Dress_");
            break;
        case StateBottomTabType::MeiShi:
            picture(m_Item->Food, "Food_");
            break;
        default:
            return;
    }
    if (!describe) return;
    if (auto* adjuster = describe->gameObject()->GetComponent<ChineseTextAjuster>()) {
        // Fix works on the text already placed in the component, so it must follow the switch; the
        // forced update then lays out the new text at once.
        describe->text = adjuster->Fix(describe);
        Canvas::ForceUpdateCanvases();
    }
}

void StateTabShowOne::SetTexture(Image* image, const std::string& assetName) {
    if (!image) return;
    // The load may finish after the image is gone, so the callback checks a Ref. The size is
    // copied too, which keeps the callback independent of this component.
    Ref<Image> target(image);
    Vector2 size = stateSectorSize;
    StartTask(Utilities::LoadAssetAsyncFromAssetBundle<TemplateAsset>(
        "state-models", assetName,
        [target, size](std::shared_ptr<TemplateAsset> asset) {
            Image* image = target.Get();
            std::shared_ptr<Sprite> sprite = asset ? Utilities::SpriteOfTemplate(*asset) : nullptr;
            // A missing picture leaves the one shown before.
            if (!image || !sprite) return;
            image->sprite = sprite;
            // Every loaded picture gets the same fixed size, whatever its own proportions.
            static_cast<RectTransform*>(image->transform())->sizeDelta = size;
        },
        false));
}
