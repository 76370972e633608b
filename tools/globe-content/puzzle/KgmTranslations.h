#pragma once
// KGeography's Chinese names: its translation catalogue names every place once per map it is on
// (the context is the map's file), and the maps' translations do not always agree, so a name is
// looked up in the maps given first (the place's own map), then in any.
#include <initializer_list>
#include <map>
#include <string>

class KgmTranslations {
public:
    bool Load(const std::string& moPath, std::string& error);
    // The translation of `text` in the first of `maps` ("africa.kgm") that has one, else in any
    // map; `text` itself when there is none.
    std::string Find(const std::string& text, std::initializer_list<std::string> maps) const;

private:
    std::map<std::string, std::string> m_byContext;  // "map\x04text"
    std::map<std::string, std::string> m_any;
};
