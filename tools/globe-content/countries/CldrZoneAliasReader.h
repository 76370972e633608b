#pragma once
// CLDR's time zone identifiers (common/bcp47/timezone.xml): CLDR names some zones by an older
// identifier than tzdata does ("Asia/Calcutta" for "Asia/Kolkata"), and its locale documents
// use that one.
#include <map>
#include <string>
#include <string_view>

class CldrZoneAliasReader {
public:
    // Every other identifier of a zone -> the one CLDR uses (the first of its "alias" list).
    // False with `error` naming `label` when the text is not CLDR's time zone keys.
    static bool Parse(std::string_view xml, const std::string& label, std::map<std::string, std::string>& out,
                      std::string& error);
};
