/*
 * Asks an arithmetic question with three answer buttons and runs the success listeners when the
 * right one is pressed. Enabling the object draws a question and then its answers. Start binds the
 * buttons, and a press sends the button's current label to CheckValidateCode, which compares it
 * with correctValue. That field is the link between the steps: NewQuestion sets it, and NewAnswers
 * must run afterwards because it builds the decoys around it. Success actions from a document
 * become listeners on the same event that code can add to.
 */
#include "app/ValidateDialog.h"

#include "app/SceneListManager.h"
#include "framework/ButtonController.h"
#include "framework/Debuger.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/device/DeviceService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

GLOBE_REGISTER(ValidateDialog, [](auto& t) {
    t.Field("Question", &ValidateDialog::Question);
    t.Field("Answer1", &ValidateDialog::Answer1);
    t.Field("Answer2", &ValidateDialog::Answer2);
    t.Field("Answer3", &ValidateDialog::Answer3);
    t.Field("AnswerNormalBackground", &ValidateDialog::AnswerNormalBackground);
    t.Field("AnswerHightlightBackground", &ValidateDialog::AnswerHightlightBackground);
    t.Field("operations", &ValidateDialog::operations);
    // Listeners cannot be turned back into JSON, so reading goes through AddSuccessActions and
    // writing returns the successActions kept beside them.
    t.Custom(
        "onSuccess",
        [](ValidateDialog& d, const nlohmann::json& j, DocumentContext& ctx) {
            std::string error;
            if (d.AddSuccessActions(j, error)) return true;
            ctx.Fail(error);
            return false;
        },
        [](const ValidateDialog& d) { return d.successActions; });
});

bool ValidateDialog::AddSuccessActions(const nlohmann::json& actions, std::string& error) {
    if (!actions.is_array()) {
        error = "expected a list of actions";
        return false;
    }
    for (const auto& action : actions) {
        // The order of these tests matters: begin() is dereferenced only once the entry is known
        // to be an object with exactly one pair.
        if (!action.is_object() || action.size() != 1 || !action.begin().value().is_string()) {
            error = "expected an action { \"openURL\": \"...\" } or { \"loadScene\": \"...\" }";
            return false;
        }
        const std::string& kind = action.begin().key();
        std::string target = action.begin().value().get<std::string>();
        if (kind == "openURL") {
            // Checked while the document is read, so a bad address is reported there and not when
            // the question is solved. The reason left in error is then prefixed with the address.
            if (!DeviceService::IsOpenableUrl(target, &error)) {
                error = "openURL '" + target + "': " + error;
                return false;
            }
            // Captures target by value, because the local string ends with this loop pass while
            // the listener stays.
            onSuccess.AddListener([target] { DeviceService::OpenURL(target); });
        } else if (kind == "loadScene") {
            onSuccess.AddListener([target] { SceneManager::LoadScene(target); });
        } else {
            error = "unknown action '" + kind + "' (known: openURL, loadScene)";
            return false;
        }
        // Reached only by accepted entries, so a refused one is never written back.
        successActions.push_back(action);
    }
    return true;
}

void ValidateDialog::OnEnable() {
    NewQuestion();
    NewAnswers();
}

void ValidateDialog::Start() {
    SceneListManager::AddBackKeyPanel(this);
    // The controller is looked up from the parent; a dialog without a parent takes the error
    // branch below.
    Transform* parent = transform()->parent();
    auto* buttons = parent ? parent->gameObject()->GetComponentInParent<ButtonController>() : nullptr;
    GameObject* close = nullptr;
    for (Button* b : GetComponentsInChildren<Button>(true))
        if (!close && b->gameObject()->name == "close") close = b->gameObject();
    if (buttons && close) {
        Ref<ValidateDialog> self(this);
        buttons->RegisterListenEvent(close, [self](GameObject*) {
            if (ValidateDialog* me = self.Get()) me->Hide();
        });
    } else {
        Debuger::LogError(
            "[ValidateDialog] cannot bind 'close': it needs a button 'close' inside and a ButtonController "
            "above");
    }

    for (const Ref<Text>& answer : {Answer1, Answer2, Answer3}) {
        // An answer without a text, or whose text has no button above it, is passed over and the
        // others are still bound.
        Text* text = answer.Get();
        Button* button = text ? text->GetComponentInParent<Button>() : nullptr;
        if (!button) continue;
        Ref<ValidateDialog> self(this);
        Ref<Text> label(text);
        button->onClick.AddListener([self, label] {
            ValidateDialog* me = self.Get();
            Text* t = label.Get();
            // Reads the label at the moment of the press, since NewAnswers rewrites the texts
            // after this binding was made.
            if (me && t) me->CheckValidateCode(t->text);
        });
    }
}

// Activating the object draws the question through OnEnable. An object that is already active gets
// no such call, so the draw is made directly.
void ValidateDialog::Show() {
    if (gameObject()->activeSelf()) {
        NewQuestion();
        NewAnswers();
    } else {
        gameObject()->SetActive(true);
    }
}

void ValidateDialog::Hide() {
    gameObject()->SetActive(false);
}

// Both ends are included, which is why callers pass size - 1 for an index.
int ValidateDialog::Uniform(int lowest, int highest) {
    return std::uniform_int_distribution<int>(lowest, highest)(m_random);
}

// Sets correctValue together with the question text. With no operations, or an unknown one, it
// returns early and the previous question and value stay. Sums run from 20 to 196; 57 + 38 stores
// 95.
void ValidateDialog::NewQuestion() {
    if (operations.empty()) {
        Debuger::LogError("[ValidateDialog] no operations to ask with");
        return;
    }
    const std::string op = operations[Uniform(0, static_cast<int>(operations.size()) - 1)];
    int a = 0, b = 0;
    if (op == "+") {
        a = Uniform(10, 98);
        b = Uniform(10, 98);
        correctValue = a + b;
    } else if (op == "x") {
        // Exactly one factor has two digits above or equal to 10 and the other is limited to
        // match: 19 x 9 = 171 and 10 x 19 = 190 are the largest of each case, 3 x 10 = 30 the
        // smallest product.
        a = Uniform(3, 19);
        // Keeps the product within what the decoys can look like (at most 190).
        b = a > 10 ? Uniform(3, 9) : Uniform(10, 19);
        correctValue = a * b;
    } else {
        Debuger::LogError("[ValidateDialog] unknown operation '" + op + "'");
        return;
    }
    if (Text* q = Question.Get()) q->text = std::to_string(a) + " " + op + " " + std::to_string(b) + " = ？";
}

void ValidateDialog::NewAnswers() {
    Text* texts[3] = {Answer1.Get(), Answer2.Get(), Answer3.Get()};
    if (!texts[0] || !texts[1] || !texts[2]) return;
    int values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        int v = 0;
        bool taken = true;
        // Draws again while the value equals the answer or an earlier decoy. At most three of the
        // 199 values are excluded, so a free one is always left.
        while (taken) {
            v = Uniform(1, 199);
            taken = v == correctValue;
            for (int k = 0; k < i; ++k) taken = taken || v == values[k];
        }
        values[i] = v;
    }
    // Replaces one decoy with the answer. As no decoy equals it, the three stay distinct: 12, 150,
    // 77 with answer 95 and index 1 become 12, 95, 77.
    values[Uniform(0, 2)] = correctValue;
    for (int i = 0; i < 3; ++i) texts[i]->text = std::to_string(values[i]);
}

void ValidateDialog::CheckValidateCode(const std::string& value) {
    // Compared as text, which works because NewAnswers writes its labels with the same
    // std::to_string.
    if (value == std::to_string(correctValue)) {
        onSuccess.Invoke();
        Hide();
        return;
    }
    NewQuestion();
    NewAnswers();
}

void ValidateDialog::SetAnswerLook(GameObject* button, const std::shared_ptr<Sprite>& sprite,
                                   Color textColor) {
    // A null button is ignored, and a missing image or text skips just that half of the change.
    if (!button) return;
    if (Image* image = button->GetComponent<Image>()) image->sprite = sprite;
    if (Text* text = button->GetComponentInChildren<Text>()) text->color = textColor;
}

void ValidateDialog::ChangeAnswerToNormalState(GameObject* button) {
    // Color takes channels from 0 to 1, so the 0 to 255 values are divided; 38 becomes about
    // 0.149.
    SetAnswerLook(button, AnswerNormalBackground, Color(38 / 255.0f, 172 / 255.0f, 163 / 255.0f, 1));
}

void ValidateDialog::ChangeAnswerToHightlightState(GameObject* button) {
    SetAnswerLook(button, AnswerHightlightBackground, Color(239 / 255.0f, 223 / 255.0f, 208 / 255.0f, 1));
}
