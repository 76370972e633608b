/*
 * Maps the question set's XML elements to fields and turns position strings into vectors. The
 * fields stay plain text on reading; a position is parsed only when ToVector2 is called.
 */
#include "modules/exercises/Exercises.h"

#include <cstdlib>

namespace {

std::string Trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// A decimal number and nothing else (blanks around it aside).
bool ParseDecimal(const std::string& text, float& out) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    char* end = nullptr;
    out = std::strtof(t.c_str(), &end);
    // The number must reach the end of the text: "12px" stops at the "p" and fails.
    return end == t.c_str() + t.size();
}

}  // namespace

Vector2 Exercise::ToVector2(const std::string& pos) {
    std::vector<std::string> parts;
    std::string text = Trim(pos);
    size_t start = 0;
    // After a trailing comma start equals the size; that last round yields an empty part and ends
    // the loop.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Empty parts are dropped, so "12,,34" still gives two numbers, while ",12," gives one and
        // ends as (0, 0).
        if (!part.empty()) parts.push_back(part);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    float x = 0, y = 0;
    // In "12,b" x already holds 12 when the second part fails, so the result is an explicit (0,
    // 0).
    if (parts.size() != 2 || !ParseDecimal(parts[0], x) || !ParseDecimal(parts[1], y)) return {0, 0};
    return {x, y};
}

void Exercise::DescribeXml(XmlMap<Exercise>& m) {
    m.Element("Id", &Exercise::Id)
        .Element("Mode", &Exercise::Mode)
        .Element("CorrectAnswer", &Exercise::CorrectAnswer)
        .Element("TitleBG", &Exercise::TitleBG)
        .Element("APos", &Exercise::APos)
        .Element("BPos", &Exercise::BPos)
        .Element("CPos", &Exercise::CPos)
        .Element("DPos", &Exercise::DPos);
}

void Exercises::DescribeXml(XmlMap<Exercises>& m) {
    m.Root("ExercisesSet").Array("Exercises", "Exercise", &Exercises::Items);
}
