#pragma once
// The arithmetic gate shown before the app leaves for an outside web page: a sum or product that a
// young child is unlikely to solve, with three answer buttons. The right answer runs onSuccess and
// hides the dialog; a wrong one replaces the question.
//
// A document may give onSuccess as a list of actions:
//   "onSuccess": [ { "openURL": "https://example.test/" }, { "loadScene": "Start" } ]
// Code adds its own with onSuccess.AddListener. The dialog's "close" child is bound through the
// ButtonController above the dialog; the answer buttons are the buttons holding the answer texts.
#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Asset.h"
#include "platform/core/Color.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Ref.h"
#include "platform/ui/UIEvent.h"

class Text;

class ValidateDialog : public Component {
    GLOBE_COMPONENT(ValidateDialog)
public:
    Ref<Text> Question;
    Ref<Text> Answer1;
    Ref<Text> Answer2;
    Ref<Text> Answer3;
    std::shared_ptr<Sprite> AnswerNormalBackground;
    std::shared_ptr<Sprite> AnswerHightlightBackground;
    UIEvent<> onSuccess;
    int correctValue = INT_MIN;
    std::vector<std::string> operations{"+", "x"};

    // Shows the dialog with a new question (also when it is already showing).
    void Show();
    void Hide();

    void NewQuestion();
    // Three distinct values from 1 to 199 with the answer at a random place; needs all three texts.
    void NewAnswers();
    // An answer button was pressed with this label.
    void CheckValidateCode(const std::string& value);

    void ChangeAnswerToNormalState(GameObject* button);
    void ChangeAnswerToHightlightState(GameObject* button);

    // Makes the questions repeatable (tests).
    void Seed(uint32_t seed) { m_random.seed(seed); }

    void OnEnable() override;
    void Start() override;

    // The document's success actions, as written (kept so that copies carry them).
    nlohmann::json successActions = nlohmann::json::array();
    bool AddSuccessActions(const nlohmann::json& actions, std::string& error);

private:
    int Uniform(int lowest, int highest);
    void SetAnswerLook(GameObject* button, const std::shared_ptr<Sprite>& sprite, Color textColor);

    std::mt19937 m_random{std::random_device{}()};
};
