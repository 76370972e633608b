/*
 * Builds the geography quiz: questions, their pictures and the answer layouts. Writer runs as a
 * chain that stops at the first failure: it reads the country facts and the scaled world map,
 * makes the questions in memory, writes pictures, object templates and the XML set, and last the
 * layouts and sounds. Country records feed the pools that wrong answers are drawn from; Question
 * and Answer carry the result to the writing step, which names files after question ids and
 * picture keys. The random choices come from one generator with a fixed seed, so the same input
 * gives the same quiz.
 */
#include "tools/globe-content/quiz/ExerciseContent.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/AsciiCase.h"
#include "platform/core/WholeFile.h"
#include "tools/globe-content/XmlSetWriter.h"
#include "tools/globe-content/countries/CountryFacts.h"
#include "tools/globe-content/puzzle/GameFile.h"
#include "tools/globe-content/puzzle/GameSounds.h"
#include "tools/globe-content/puzzle/KgmMap.h"
#include "tools/globe-content/puzzle/PuzzleCutter.h"
#include "tools/globe-content/puzzle/RgbaPng.h"
#include "tools/globe-content/quiz/SvgPicture.h"

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace {

// The world map is shown at this scale in layout 3; markers are placed on the scaled picture.
constexpr float kMapScale = 0.8f;
// A country smaller than this on the scaled map is too small to point at.
constexpr int kMarkablePixels = 150;
// Indexed by answer position, 0 to 3. The lower-case form goes into object and picture names, the
// upper-case form into the XML and the title names.
constexpr const char* kLetters[] = {"a", "b", "c", "d"};

// An empty `capital` or `flag`, or too small a `pixels`, keeps the country out of that kind of
// question, both as the subject and as a wrong answer.
struct Country {
    std::string name, zh, capital, capitalZh, flag, continent, continentEn;
    float x = 0, y = 0;  // centre of its pixels on the scaled world map; `pixels` 0 when not on it
    int pixels = 0;
};

// An answer: the picture shown on the option.
struct Answer {
    std::string key;     // the picture's name, shared by every question that offers it
    std::string zh, en;  // its texts (none for flags and letters)
    std::string flag;    // a flag file, for flag answers
};

// Mode "1" offers flags, "2" texts and "3" letters that stand for points on the world map.
// `correct` is the index of the right answer in `answers`, and `positions` stays empty except in
// mode "3".
struct Question {
    std::string id, mode, titleZh, titleEn;
    std::vector<Answer> answers;  // in letter order
    int correct = 0;
    std::vector<std::string> positions;  // layout 3: "x,y" per letter
};

// Makes text fit for a file name: "New Zealand" becomes "new_zealand". It works byte by byte, so a
// character of several bytes can turn into several underscores.
std::string KeyOf(const std::string& text) {
    std::string key;
    for (char c : ToLowerAscii(text)) key += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return key;
}

// A whole number below `n` from the generator, the same on every standard library.
size_t Below(std::mt19937& rng, size_t n) {
    // The remainder is used instead of std::uniform_int_distribution, whose results differ between
    // libraries. `n` must not be 0.
    return size_t(rng() % n);
}

// Three others of `pool` that differ from `right` and from each other by `same`; false when the
// pool has too few.
template <class T, class Same>
bool PickOthers(std::mt19937& rng, const std::vector<T>& pool, const T& right, Same same,
                std::vector<T>& out) {
    out.clear();
    // Drawing is by trial, so the limit of 1000 tries ends the loop when the pool holds fewer than
    // four different entries, counting `right` itself.
    for (int tries = 0; out.size() < 3 && tries < 1000; ++tries) {
        // The pool must not be empty here. The callers keep to that by asking only for a country
        // that is itself in the pool, or whose continent is.
        const T& c = pool[Below(rng, pool.size())];
        if (same(c, right) || std::any_of(out.begin(), out.end(), [&](const T& o) { return same(o, c); }))
            continue;
        out.push_back(c);
    }
    return out.size() == 3;
}

// The right answer at a drawn letter, the others in the remaining places.
void Place(std::mt19937& rng, Question& q, Answer right, std::vector<Answer> others) {
    // Needs exactly three others to end with four answers. With 2 drawn, the first two others
    // become a and b, the right answer c and the last other d.
    q.correct = int(Below(rng, 4));
    q.answers = std::move(others);
    q.answers.insert(q.answers.begin() + q.correct, std::move(right));
}

// A template holding a single image object; the object carries the template's own name, and
// `sprite` is a path without the ".png" ending.
ojson Template(const std::string& name, const std::string& sprite, int width, int height) {
    return {{"template", name},
            {"objects",
             ojson::array({{{"name", name},
                            {"rect", {{"size", {width, height}}}},
                            {"components", ojson::array({{{"type", "Image"}, {"sprite", sprite}}})}}})}};
}

// Holds the state of one run. The steps depend on each other: Read fills m_countries and m_map,
// MakeQuestions turns the countries into m_questions, and WriteQuestions needs both the questions
// and the map.
class Writer {
public:
    Writer(const fs::path& root, const ExerciseContent::Options& o) : m_root(root), m_o(o) {}

    bool Go(std::string& error) {
        // The && chain keeps this order and skips what follows a failed step, leaving the files
        // written so far in place. The sound pairs give the name in the bundle first and the name
        // in the sound theme second.
        return Read(error) && MakeQuestions() && WriteQuestions(error) && WriteLayouts(error) &&
               GameSounds::Write(
                   m_root / ExerciseContent::kVoiceBundle, m_o.soundTheme,
                   {{"correct", "message-new-instant"}, {"fail", "dialog-warning"}, {"success", "complete"}},
                   error);
    }

private:
    fs::path m_root;
    // A reference, so the options must outlive the Writer.
    const ExerciseContent::Options& m_o;
    std::vector<Country> m_countries;
    PuzzleCutter::Picture m_map;
    std::vector<Question> m_questions;
    // Keys of answer pictures only. Titles, the card and the map are written once each by the
    // course of WriteQuestions and need no entry.
    std::set<std::string> m_pictures;  // written already

    // Sprite names such as "pictures/card" are relative to this folder; the files on disk add
    // ".png".
    fs::path Prefabs() const { return m_root / ExerciseContent::kPrefabsBundle; }

    bool Read(std::string& error) {
        // Copied because the options are const and the outline source is cleared for this read.
        CountryFacts::Sources sources = m_o.facts;
        sources.dcw.clear();  // no outlines: the quiz asks nothing of areas
        std::vector<CountryFacts::Country> facts;
        if (!CountryFacts::Read(sources, facts, error)) return false;
        KgmMap world;
        int w = 0, h = 0;
        std::vector<uint8_t> rgb;
        if (!KgmMap::Read((fs::path(m_o.kgeography) / "world.kgm").string(), world, w, h, rgb, error))
            return false;
        PuzzleCutter::Cut cut;
        // Make is called here for its scaling: only the full picture is kept, and the board and
        // the pieces are dropped. Its failure also catches a map in which no described place is
        // found.
        if (!PuzzleCutter::Make(w, h, rgb, world, kMapScale, 1, cut, error)) return false;
        m_map = std::move(cut.full);
        // Centres on the scaled map, from the pixels of each country's colour.
        std::map<uint32_t, std::array<double, 3>> sums;
        for (int y = 0; y < m_map.height; ++y)
            for (int x = 0; x < m_map.width; ++x) {
                const uint8_t* p = &m_map.rgba[(size_t(y) * size_t(m_map.width) + size_t(x)) * 4];
                // A new entry starts at zero, as map's operator[] value-initialises it. Water and
                // borders are summed as well, which does no harm because only colours of places
                // with a flag are looked up later.
                auto& sum = sums[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]];
                sum[0] += x;
                sum[1] += y;
                sum[2] += 1;
            }
        // The facts take their flags from the same maps, so a flag's file names the division.
        std::map<std::string, uint32_t> colourByFlag;
        // emplace keeps the first division when several name the same flag file.
        for (const auto& d : world.divisions)
            if (d.IsPlace() && !d.flag.empty()) colourByFlag.emplace(d.flag, d.Rgb());
        for (const CountryFacts::Country& f : facts) {
            // Both languages are needed for the titles, so a country that lacks either name is
            // left out of the quiz altogether.
            if (f.chinese.empty() || f.english.empty()) continue;
            Country c{f.english, f.chinese,   f.capitalEnglish,  f.capitalChinese,
                      f.flag,    f.continent, f.continentEnglish};
            // A capital known in one language only counts as none. Clearing `capital` is enough,
            // since that is the field the capital questions test.
            if (c.capital.empty() || c.capitalZh.empty()) c.capital.clear();
            // The facts hold a path and the map a bare file name, so only the last part is
            // compared. A country without a match keeps `pixels` at 0 and gets no map question.
            if (auto colour = colourByFlag.find(fs::path(f.flag).filename().string());
                !f.flag.empty() && colour != colourByFlag.end())
                if (auto sum = sums.find(colour->second); sum != sums.end()) {
                    // The centre is the mean of the pixel coordinates: pixels at x 10, 11 and 15
                    // give 12. For a country of several parts or a curved shape it can lie outside
                    // the country's own colour.
                    c.pixels = int(sum->second[2]);
                    c.x = float(sum->second[0] / sum->second[2]);
                    c.y = float(sum->second[1] / sum->second[2]);
                }
            m_countries.push_back(std::move(c));
        }
        return true;
    }

    std::string NextId() const {
        char id[16];
        // Numbered from the questions stored so far: the first is "q001", the thousandth "q1000".
        // Each question must be pushed before the next id is taken, or two would share one.
        std::snprintf(id, sizeof id, "q%03zu", m_questions.size() + 1);
        return id;
    }

    bool MakeQuestions() {
        // Each draw moves this one generator on, so adding, removing or reordering draws changes
        // the answers of the questions that come after.
        std::mt19937 rng(ExerciseContent::kSeed);
        std::vector<Country> markable, flagged, capitals, placed;
        // Pools for the wrong answers. A country sits in each pool it qualifies for, so a pool
        // needs at least four different entries before it yields a question.
        for (const Country& c : m_countries) {
            if (c.pixels >= kMarkablePixels) markable.push_back(c);
            if (!c.flag.empty()) flagged.push_back(c);
            if (!c.capital.empty()) capitals.push_back(c);
        }
        // The continents as the facts name them, in the order they first come.
        std::vector<std::pair<std::string, std::string>> continents;
        // Listed by the first name only, so each continent is drawn with the same weight however
        // many countries it has.
        for (const Country& c : m_countries)
            if (!c.continent.empty() && std::none_of(continents.begin(), continents.end(),
                                                     [&](const auto& k) { return k.first == c.continent; }))
                continents.emplace_back(c.continent, c.continentEn);
        auto sameName = [](const Country& a, const Country& b) { return a.name == b.name; };
        std::vector<Country> others;
        // Each country gives up to four questions, in the order map, flag, capital, continent. The
        // conditions test the country before PickOthers, so a kind that does not apply uses up no
        // random numbers.
        for (const Country& c : m_countries) {
            if (c.pixels >= kMarkablePixels && PickOthers(rng, markable, c, sameName, others)) {
                Question q{
                    NextId(), "3", c.zh + "在地图上的哪里？", "Where is " + c.name + " on the map?", {},
                    0,        {}};
                std::vector<Country> four = others;
                // Place is not used here because the countries themselves must be in letter order:
                // their centres become the marker positions, while the answers are just the four
                // letters.
                q.correct = int(Below(rng, 4));
                four.insert(four.begin() + q.correct, c);
                for (int i = 0; i < 4; ++i) {
                    q.answers.push_back({std::string("letter_") + kLetters[i], "", "", ""});
                    // Whole pixels from the top-left corner of the scaled map: a centre of 412.6
                    // and 180.2 becomes "413,180".
                    q.positions.push_back(std::to_string(int(std::lround(four[size_t(i)].x))) + "," +
                                          std::to_string(int(std::lround(four[size_t(i)].y))));
                }
                m_questions.push_back(std::move(q));
            }
            if (!c.flag.empty() && PickOthers(rng, flagged, c, sameName, others)) {
                Question q{NextId(),
                           "1",
                           "哪一面是" + c.zh + "的国旗？",
                           "Which flag belongs to " + c.name + "?",
                           {},
                           0,
                           {}};
                std::vector<Answer> wrong;
                for (const Country& o : others) wrong.push_back({"flag_" + KeyOf(o.name), "", "", o.flag});
                Place(rng, q, {"flag_" + KeyOf(c.name), "", "", c.flag}, wrong);
                m_questions.push_back(std::move(q));
            }
            // Compares capitals and not countries, so two countries whose capitals have the same
            // name cannot put the same text on two options.
            auto sameCapital = [](const Country& a, const Country& b) { return a.capital == b.capital; };
            if (!c.capital.empty() && PickOthers(rng, capitals, c, sameCapital, others)) {
                Question q{
                    NextId(), "2", c.zh + "的首都是哪里？", "Which is the capital of " + c.name + "?", {},
                    0,        {}};
                std::vector<Answer> wrong;
                for (const Country& o : others)
                    wrong.push_back({"capital_" + KeyOf(o.capital), o.capitalZh, o.capital, ""});
                Place(rng, q, {"capital_" + KeyOf(c.capital), c.capitalZh, c.capital, ""}, wrong);
                m_questions.push_back(std::move(q));
            }
            std::vector<std::pair<std::string, std::string>> otherContinents;
            // The pair holds the Chinese name first and the English one second, as in
            // `continents`, so that the right continent can be compared with the drawn ones.
            std::pair<std::string, std::string> own{c.continent, c.continentEn};
            if (!c.continent.empty() &&
                PickOthers(rng, continents, own, std::equal_to<std::pair<std::string, std::string>>(),
                           otherContinents)) {
                Question q{NextId(), "2", c.zh + "在哪个大洲？", "Which continent is " + c.name + " on?", {},
                           0,        {}};
                auto answer = [](const std::pair<std::string, std::string>& k) {
                    return Answer{"continent_" + KeyOf(k.second), k.first, k.second, ""};
                };
                std::vector<Answer> wrong;
                for (const auto& o : otherContinents) wrong.push_back(answer(o));
                Place(rng, q, answer(own), wrong);
                m_questions.push_back(std::move(q));
            }
        }
        // Cut only after the questions are made, so a limited run holds the same first questions
        // as a full one and the ids stay without gaps. A limit of 0 or less keeps them all.
        if (m_o.limit > 0 && m_questions.size() > size_t(m_o.limit)) m_questions.resize(size_t(m_o.limit));
        return true;
    }

    // The picture `key` rendered or copied once; answers `sprite` and its size.
    bool Picture(const Answer& a, std::string& sprite, int& w, int& h, std::string& error) {
        sprite = "pictures/" + a.key;
        fs::path png = Prefabs() / (sprite + ".png");
        // The size is set before the check for a picture already written, because the caller needs
        // it for the template of each question that offers the picture.
        if (!a.flag.empty()) {
            w = 300;
            h = 200;
        } else if (a.key.rfind("letter_", 0) == 0) {
            w = h = 150;
        } else {
            w = 420;
            h = 150;
        }
        // insert reports false for a key seen before; the file is then there already. A key is
        // entered before its file is written, which is fine as a failed write ends the run.
        if (!m_pictures.insert(a.key).second) return true;
        if (!a.flag.empty()) {
            std::string bytes;
            // Flags are copied byte for byte; 300 x 200 is the size they are shown at and is not
            // taken from the file.
            fs::path source = a.flag;
            return ReadWholeFile(source.string(), bytes, error) && PutGameFile(png, bytes, error);
        }
        std::string first = a.zh, second = a.en;
        // The key carries the letter: "letter_b" is drawn as "B", with no second line.
        if (a.key.rfind("letter_", 0) == 0) {
            first = ToUpperLetter(a.key.back());
            second.clear();
        }
        return SvgPicture::Render(m_o.rsvg, SvgPicture::Card(w, h, "#FFFFFF", first, second, 54),
                                  png.string(), error);
    }

    // Only for the letters a to z: 'c' - 'a' + 'A' is 'C'.
    static std::string ToUpperLetter(char c) { return std::string(1, char(c - 'a' + 'A')); }

    bool WriteTemplate(const std::string& name, const std::string& sprite, int w, int h, std::string& error) {
        return PutGameFile(Prefabs() / (name + ".json"), Template(name, sprite, w, h).dump(1) + "\n", error);
    }

    bool WriteQuestions(std::string& error) {
        // The shared pictures: the answer card of layouts 1 and 2 and the world map of layout 3.
        if (!SvgPicture::Render(m_o.rsvg, SvgPicture::Card(460, 260, "#FFF8E1", "", "", 10),
                                (Prefabs() / "pictures/card.png").string(), error) ||
            !PutGameFile(Prefabs() / "pictures/worldmap.png",
                         RgbaPng::Encode(m_map.width, m_map.height, m_map.rgba), error) ||
            !WriteTemplate("worldmap", "pictures/worldmap", m_map.width, m_map.height, error))
            return false;
        XmlSetWriter::Set set{"ExercisesSet", "Exercises", "Exercise", {}, {}};
        for (const Question& q : m_questions) {
            // `correct` 2 picks "c", which becomes "C" here and is stored as CorrectAnswer.
            const std::string letter = ToUpperLetter(kLetters[q.correct][0]);
            // The template's name carries id, mode and right letter: question q007 of mode 2 with
            // answer C gives "q007_2_C_title". The picture is named by the id alone, so the two
            // names differ.
            const std::string title = q.id + "_" + q.mode + "_" + letter + "_title";
            if (!SvgPicture::Render(m_o.rsvg,
                                    SvgPicture::Card(1400, 170, "#FFFFFF", q.titleZh, q.titleEn, 60),
                                    (Prefabs() / ("pictures/" + q.id + "_title.png")).string(), error) ||
                !WriteTemplate(title, "pictures/" + q.id + "_title", 1400, 170, error))
                return false;
            for (size_t i = 0; i < 4; ++i) {
                std::string sprite;
                int w = 0, h = 0;
                // Each question gets its own option template, such as "q007_c_xuanxiang", even
                // when the picture behind it is shared with others.
                if (!Picture(q.answers[i], sprite, w, h, error) ||
                    !WriteTemplate(q.id + "_" + kLetters[i] + "_xuanxiang", sprite, w, h, error))
                    return false;
                // Modes 1 and 2 also get a card template per option, such as "q007_c", all showing
                // the same card picture. Map questions get none.
                if (q.mode != "3" &&
                    !WriteTemplate(q.id + "_" + kLetters[i], "pictures/card", 460, 260, error))
                    return false;
            }
            XmlSetWriter::Item item;
            // Without positions all four fields are written as empty strings, so the items have
            // the same set of fields in each mode.
            auto pos = [&](size_t i) { return q.positions.empty() ? std::string() : q.positions[i]; };
            item.elements = {{"Id", q.id},
                             {"Mode", q.mode},
                             {"CorrectAnswer", letter},
                             {"TitleBG", q.mode == "3" ? "worldmap" : ""},
                             {"APos", pos(0)},
                             {"BPos", pos(1)},
                             {"CPos", pos(2)},
                             {"DPos", pos(3)}};
            set.items.push_back(std::move(item));
        }
        std::string about =
            "Quiz questions made from the country facts of the demo content: names and continents from "
            "Unicode "
            "CLDR (unicode-cldr-core, Unicode licence), capitals and flags from kgeography-data (GPL-2+, "
            "KDE), "
            "and places on kgeography-data's colour-coded world map (world.png). Texts drawn with WenQuanYi "
            "Micro Hei (fonts-wqy-microhei) and "
            "rendered by rsvg-convert (librsvg2-bin). " +
            std::to_string(m_questions.size()) + " questions, answers placed with the seed " +
            std::to_string(ExerciseContent::kSeed) + ".\n";
        // Comes after the loop, so the set is written only once the pictures and templates it
        // refers to have succeeded.
        return PutGameFile(m_root / "exercises-data/ConfigExercisesSet.xml", XmlSetWriter::Write(set),
                           error) &&
               PutGameFile(Prefabs() / "about.txt", about, error);
    }

    // The answer layouts, object templates in the scene bundle.
    bool WriteLayouts(std::string& error) {
        // Builds one answer button. The two state backgrounds and the tick start inactive, while
        // the button and its "xuanxiang" child, sized like the button, start without a sprite of
        // their own.
        auto button = [](const char* name, ojson position, ojson size, bool markers) {
            ojson children = ojson::array();
            for (const char* part : {"WrongBG", "RightBG"})
                children.push_back(
                    {{"name", part},
                     {"active", false},
                     {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}},
                     {"components",
                      ojson::array({{{"type", "Image"},
                                     {"sprite", part[0] == 'W' ? "layouts/wrong" : "layouts/right"},
                                     {"raycastTarget", false}}})}});
            // The child has the same word in its name as the option templates end in,
            // "_xuanxiang". Like the other children it is no raycast target, so it does not take
            // clicks meant for the button.
            children.push_back(
                {{"name", "xuanxiang"},
                 {"rect", {{"size", size}}},
                 {"components", ojson::array({{{"type", "Image"}, {"raycastTarget", false}}})}});
            children.push_back({{"name", "RightIcon"},
                                {"active", false},
                                {"rect", {{"anchorMin", {1, 1}}, {"anchorMax", {1, 1}}, {"size", {64, 64}}}},
                                {"components", ojson::array({{{"type", "Image"},
                                                              {"sprite", "ui/checkbox-ticked"},
                                                              {"raycastTarget", false}}})}});
            (void)markers;
            return ojson{
                {"name", name},
                {"rect", {{"anchoredPosition", position}, {"size", size}}},
                {"components",
                 ojson::array({{{"type", "Image"}}, {{"type", "Button"}}, {{"type", "AnswerButton"}}})},
                {"children", children}};
        };
        // Writes one layout file. With `map` set it holds the map picture with four markers and a
        // column of letter buttons; otherwise just four card buttons.
        auto layout = [&](const std::string& name, const char* type, bool map) {
            ojson children = ojson::array();
            if (map) {
                // The markers are children of the map picture and anchored to its top-left corner,
                // the corner that the "x,y" positions of the questions are counted from.
                ojson markers = ojson::array();
                for (const char* m : {"MarkerA", "MarkerB", "MarkerC", "MarkerD"})
                    markers.push_back(
                        {{"name", m},
                         {"rect", {{"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}, {"size", {56, 56}}}},
                         {"components",
                          ojson::array(
                              {{{"type", "Image"}, {"color", "#E53935"}, {"raycastTarget", false}}})},
                         {"children",
                          ojson::array(
                              {{{"name", "Letter"},
                                {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}},
                                {"components", ojson::array({{{"type", "Text"},
                                                              {"text", std::string(1, m[6])},
                                                              {"fontSize", 36},
                                                              {"alignment", "MiddleCenter"},
                                                              {"color", "#FFFFFF"},
                                                              {"raycastTarget", false}}})}}})}});
                children.push_back(
                    {{"name", "BG"},
                     {"rect", {{"anchoredPosition", {-150, 40}}, {"size", {1086, 502}}}},
                     {"components", ojson::array({{{"type", "Image"}, {"raycastTarget", false}}})},
                     {"children", markers}});
                const float x = 560;
                // Buttons 150 high at steps of 160 leave a gap of 10 between them.
                const float ys[] = {240, 80, -80, -240};
                for (int i = 0; i < 4; ++i)
                    children.push_back(button(i == 0   ? "A"
                                              : i == 1 ? "B"
                                              : i == 2 ? "C"
                                                       : "D",
                                              {x, ys[i]}, {150, 150}, true));
            } else {
                // A grid of two by two: cards of 460 x 260 at steps of 500 and 300 leave gaps of
                // 40 both ways. A and B share the first row, C and D the second.
                const float xs[] = {-250, 250, -250, 250}, ys[] = {130, 130, -170, -170};
                const char* names[] = {"A", "B", "C", "D"};
                for (int i = 0; i < 4; ++i)
                    children.push_back(button(names[i], {xs[i], ys[i]}, {460, 260}, false));
            }
            // The file, the template and its root object share one name. `type` is the component
            // on the root and the main thing that differs beside the children.
            ojson doc = {
                {"template", name},
                {"objects",
                 ojson::array({{{"name", name},
                                {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}},
                                {"components", ojson::array({{{"type", type}}})},
                                {"children", children}}})}};
            return PutGameFile(m_root / "exercises-scene" / "layouts" / (name + ".json"), doc.dump(1) + "\n",
                               error);
        };
        // The state backgrounds: red behind a wrong answer, green behind the right one.
        fs::path folder = m_root / "exercises-scene" / "layouts";
        if (!SvgPicture::Render(m_o.rsvg, SvgPicture::Card(460, 260, "#EF9A9A", "", "", 10),
                                (folder / "wrong.png").string(), error) ||
            !SvgPicture::Render(m_o.rsvg, SvgPicture::Card(460, 260, "#A5D6A7", "", "", 10),
                                (folder / "right.png").string(), error))
            return false;
        // The first two layouts have the same content under different names; only the third is
        // built with the map.
        return layout("Layout1", "AnswersLayoutTemplate", false) &&
               layout("Layout2", "AnswersLayoutTemplate", false) &&
               layout("Layout3", "AnswerLayoutTempate3", true);
    }
};

}  // namespace

bool ExerciseContent::Write(const fs::path& root, const Options& options, std::string& error) {
    // The writer lives only for this call, so its reference to `options` stays valid throughout.
    Writer writer(root, options);
    return writer.Go(error);
}
