/*
 * Hands each value of a JSON object to the reader registered for its key and stops at the first
 * unknown key or failed read; values read before that stay applied.
 */
#include "platform/core/DocumentKeys.h"

bool ReadDocumentKeys(const nlohmann::json& j, DocumentContext& ctx, const char* what,
                      const DocumentKeyReaders& keys) {
    if (!j.is_object()) return GLOBE_FAIL_TYPE(what);
    for (auto it = j.begin(); it != j.end(); ++it) {
        auto reader = keys.find(it.key());
        if (reader == keys.end()) {
            std::string known;
            // The readers sit in a map, so the known keys are listed in alphabetical order.
            for (auto& [k, _] : keys) known += (known.empty() ? "" : ", ") + k;
            ctx.Fail(std::string("unknown key '") + it.key() + "' in " + what + " (known: " + known + ")");
            return false;
        }
        if (!reader->second(it.value())) return false;
    }
    return true;
}
