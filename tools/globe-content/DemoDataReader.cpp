/*
 * Reads the JSON documents compiled into the tool into DemoDataReader's structures and fills
 * "{field}" places in texts and JSON values. Load takes demo.json first because it lists the
 * categories, then records.json because the sets of a category refer to it, and then one document
 * per category. BuiltIn does this once and keeps the result, or the error, for later calls.
 * Reading stops at the first fault, and a Reader passed down the calls puts the document's name in
 * front of the message.
 */
#include "tools/globe-content/DemoDataReader.h"

#include <set>

using ojson = nlohmann::ordered_json;

namespace {

// Field reads whose failures name the document (and the part of it) at fault.
class Reader {
public:
    // Keeps a reference to the caller's error text, so a Reader must not outlive it. That is also
    // why its const methods can write a message.
    Reader(std::string label, std::string& error) : m_label(std::move(label)), m_error(error) {}

    // Narrows the label and shares the same error text: a fault in a set reads like
    // "demo-data/categories/x.json: set Y: ...".
    Reader Part(const std::string& what) const { return Reader(m_label + ": " + what, m_error); }

    // The result is always false, so a caller can report and leave with one return statement.
    bool Fail(const std::string& what) const {
        m_error = m_label + ": " + what;
        return false;
    }

    // The key is required, but an empty text passes. `out` is untouched on failure.
    bool Text(const ojson& o, const char* key, std::string& out) const {
        auto it = o.find(key);
        if (it == o.end() || !it->is_string()) return Fail(Quoted(key) + " must be a text");
        out = it->get<std::string>();
        return true;
    }

    // Whole numbers pass as well as fractions, so 2 and 2.0 read alike.
    bool Number(const ojson& o, const char* key, double& out) const {
        auto it = o.find(key);
        if (it == o.end() || !it->is_number()) return Fail(Quoted(key) + " must be a number");
        out = it->get<double>();
        return true;
    }

    // An object of texts, appended in its order; a missing one adds nothing.
    bool Layout(const ojson& o, const char* key, DemoDataReader::Layout& out) const {
        auto it = o.find(key);
        if (it == o.end()) return true;
        if (!it->is_object()) return Fail(Quoted(key) + " must be an object of texts");
        // Appends without looking for names already in `out`, so a name given by a record and
        // again by a set appears twice. Entries before a faulty one stay in `out`.
        for (const auto& [name, value] : it->items()) {
            if (!value.is_string()) return Fail(Quoted(key) + ": " + Quoted(name) + " must be a text");
            out.emplace_back(name, value.get<std::string>());
        }
        return true;
    }

    // Unlike Layout, a missing key is an error here, though an empty list is fine. The whole list
    // is checked before the first text is appended, so a failure adds nothing.
    bool Texts(const ojson& o, const char* key, std::vector<std::string>& out) const {
        auto it = o.find(key);
        bool ok = it != o.end() && it->is_array();
        for (size_t i = 0; ok && i < it->size(); ++i) ok = (*it)[i].is_string();
        if (!ok) return Fail(Quoted(key) + " must be a list of texts");
        for (const auto& value : *it) out.push_back(value.get<std::string>());
        return true;
    }

    // A document of the built-in data.
    bool Document(const std::string& path, ojson& out) const {
        for (size_t i = 0; i < kDemoDataFileCount; ++i)
            if (kDemoDataFiles[i].path == path) {
                const auto* bytes = reinterpret_cast<const char*>(kDemoDataFiles[i].bytes);
                // Parses exactly `size` bytes, so the data needs no terminating zero. The last
                // argument turns exceptions off; bad JSON comes back as a discarded value instead.
                out = ojson::parse(bytes, bytes + kDemoDataFiles[i].size, nullptr, false);
                if (out.is_discarded() || !out.is_object()) return Fail("not a JSON object");
                return true;
            }
        return Fail("not built into the tool");
    }

private:
    static std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

    std::string m_label;
    std::string& m_error;
};

std::string Label(const std::string& path) {
    return "demo-data/" + path;
}

// The entry `name` of the object `table` in records.json, or null.
const ojson* Named(const ojson& records, const char* table, const ojson& name) {
    // The pointer leads into `records` and is valid only while that document lives unchanged. A
    // missing table, a missing entry and a `name` that is not a text all give null.
    auto t = records.find(table);
    if (t == records.end() || !t->is_object() || !name.is_string()) return nullptr;
    auto it = t->find(name.get<std::string>());
    return it == t->end() || !it->is_object() ? nullptr : &*it;
}

// Fills one set from up to three sources: a shared set, the entry itself and a record's layouts.
// Later steps read only the merged object, so a required key such as "name" may come from the
// shared set.
bool ReadSet(const ojson& entry, const ojson& records, const Reader& read, DemoDataReader::Set& set) {
    if (!entry.is_object()) return read.Fail("a set must be an object");
    // A shared set is the base; what the entry says itself overrides it.
    ojson merged = ojson::object();
    if (auto shared = entry.find("shared"); shared != entry.end()) {
        const ojson* base = Named(records, "sets", *shared);
        if (!base) return read.Fail("no shared set " + shared->dump() + " in records.json");
        // A copy, so the overrides below do not reach other sets that share the same base. Only
        // one level is followed: a "shared" key inside the base has no effect.
        merged = *base;
    }
    // Overrides whole keys, not their contents: with a base of "most": 10 and an entry of "most":
    // 3 the set gets 3, and an entry's "attributes" replace the base's list entirely.
    for (const auto& [key, value] : entry.items())
        if (key != "shared") merged[key] = value;

    if (!read.Text(merged, "name", set.name)) return false;
    // Made only after the name is known, so that further messages can say which set is at fault.
    Reader part = read.Part("set " + set.name);
    if (!part.Text(merged, "root", set.root) || !part.Text(merged, "array", set.array) ||
        !part.Text(merged, "item", set.item))
        return false;
    // Optional; without it the set's `items` stays as it was, and the empty text is an accepted
    // source. Other names must be in the list below, so a new source has to be added there too.
    if (merged.contains("items") && !part.Text(merged, "items", set.items)) return false;
    static const std::set<std::string> kSources = {"", "countries", "stateCountries", "domesticCities",
                                                   "foreignCities"};
    if (!kSources.count(set.items)) return part.Fail("no rows come from \"" + set.items + "\"");
    set.uncapped = merged.value("uncapped", false);
    auto most = merged.find("most");
    if (most != merged.end()) {
        // Refuses -1 and 2.5, but accepts 0.
        if (!most->is_number_unsigned()) return part.Fail("\"most\" must be a count");
        set.most = most->get<size_t>();
    }
    // A record's layout comes first; the set's own attributes and elements follow it.
    if (auto record = merged.find("record"); record != merged.end()) {
        const ojson* layout = Named(records, "records", *record);
        if (!layout) return part.Fail("no record " + record->dump() + " in records.json");
        if (!part.Layout(*layout, "attributes", set.attributes) ||
            !part.Layout(*layout, "elements", set.elements))
            return false;
    }
    // "trailing" is taken from the merged set alone; a record contributes only attributes and
    // elements.
    return part.Layout(merged, "attributes", set.attributes) &&
           part.Layout(merged, "elements", set.elements) && part.Layout(merged, "trailing", set.trailing);
}

// Shared by Load and ReadCategory. Items and sets are appended and `out` is filled step by step,
// so pass a fresh Category and ignore it after a failure.
bool ReadCategoryDocument(const ojson& doc, const ojson& records, const Reader& read,
                          DemoDataReader::Category& out) {
    // Stays null both when "scene" is missing and when it is not an object, so one message covers
    // the two.
    const ojson* scene = nullptr;
    if (!read.Text(doc, "key", out.key)) return false;
    if (auto it = doc.find("scene"); it != doc.end() && it->is_object()) scene = &*it;
    if (!scene) return read.Fail("\"scene\" must be an object");
    if (!read.Text(*scene, "name", out.sceneName) || !read.Text(*scene, "title", out.title)) return false;
    if (auto document = scene->find("document"); document != scene->end()) {
        if (!document->is_string()) return read.Fail("\"scene.document\" must be a path below demo-data/");
        out.scenePath = document->get<std::string>();
        // The scene document comes from the built-in data even when the category itself was handed
        // in as text. The extra label makes the message name both the category and the scene's
        // path.
        if (!read.Part(out.scenePath).Document(out.scenePath, out.scene)) return false;
    }
    std::string models;
    if (!read.Text(doc, "models", models)) return false;
    // "pictures" is stored as an empty primitive; any other text is kept as it is, without being
    // checked here.
    out.primitive = models == "pictures" ? "" : models;
    if (auto first = doc.find("firstId"); first != doc.end()) {
        if (!first->is_number_integer()) return read.Fail("\"firstId\" must be a whole number");
        out.firstId = first->get<int>();
    }

    auto items = doc.find("items");
    // A text is accepted only if it is one of these two names; another one, say "cities", is not a
    // list either and ends in the error of the last branch.
    if (items != doc.end() && items->is_string() && (*items == "countries" || *items == "stateCountries")) {
        out.itemSource = items->get<std::string>();
    } else if (items != doc.end() && items->is_array()) {
        for (const auto& item : *items) {
            DemoDataReader::Fields fields;
            bool ok = item.is_object();
            // `ok` is tested before the iterator is used, so an item that is not an object is
            // never walked. One value that is not a text ends the loop and refuses the item.
            for (auto it = item.begin(); ok && it != item.end(); ++it) {
                ok = it->is_string();
                if (ok) fields[it.key()] = it->get<std::string>();
            }
            if (!ok) return read.Fail("an item must be an object of texts");
            // The lookup adds an empty "asset" when there is none, so a missing and an empty one
            // are refused alike; the altered fields are then dropped.
            if (fields["asset"].empty()) return read.Fail("an item without \"asset\": " + item.dump());
            out.items.push_back(std::move(fields));
        }
    } else {
        return read.Fail("\"items\" must be a list of items, \"countries\" or \"stateCountries\"");
    }
    if (auto voices = doc.find("voices"); voices != doc.end()) {
        bool ok = voices->is_object();
        // Walks nothing if "voices" is not an object, and stops at the first value that is not a
        // text. The key itself is optional.
        for (auto it = ok ? voices->begin() : voices->end(); ok && it != voices->end(); ++it)
            if ((ok = it->is_string())) out.voiceSays[it.key()] = it->get<std::string>();
        if (!ok) return read.Fail("\"voices\" must map languages to texts");
    }

    auto sets = doc.find("sets");
    // The list must be there but may be empty. Sets keep their order in the document.
    if (sets == doc.end() || !sets->is_array()) return read.Fail("\"sets\" must be a list");
    for (const auto& entry : *sets) {
        DemoDataReader::Set set;
        if (!ReadSet(entry, records, read, set)) return false;
        out.sets.push_back(std::move(set));
    }
    return true;
}

bool ReadCountryTexts(const ojson& doc, const Reader& read, DemoDataReader::CountryTexts& out) {
    // Layout gives an ordered list of pairs, which is then copied into the lookup by continent.
    // "continentEn" may be missing, leaving the lookup without additions; the other keys are
    // required.
    DemoDataReader::Layout continents;
    if (!read.Texts(doc, "featured", out.featured) || !read.Text(doc, "describeZh", out.describeZh) ||
        !read.Text(doc, "whereZh", out.whereZh) || !read.Text(doc, "describeEn", out.describeEn) ||
        !read.Text(doc, "whereEn", out.whereEn) || !read.Layout(doc, "continentEn", continents))
        return false;
    out.continentEnglish.insert(continents.begin(), continents.end());
    return true;
}

// The category names go to a separate list because they only tell Load which documents to read
// next; the categories themselves are appended to `out` there.
bool ReadIndex(const ojson& doc, const Reader& read, DemoDataReader::Data& out,
               std::vector<std::string>& categories) {
    if (!read.Texts(doc, "categories", categories) || !read.Layout(doc, "files", out.files)) return false;
    auto list = doc.find("moduleList");
    if (list == doc.end() || !list->is_object()) return read.Fail("\"moduleList\" must be an object");
    if (!read.Text(*list, "minialVersion", out.minialVersion) ||
        !read.Text(*list, "compression", out.compression))
        return false;
    auto voices = doc.find("voices");
    if (voices == doc.end() || !voices->is_array()) return read.Fail("\"voices\" must be a list");
    for (const auto& v : *voices) {
        DemoDataReader::Voice voice;
        // The message below replaces the one Text has just set, so it names all three keys
        // whichever is missing.
        if (!v.is_object() || !read.Text(v, "language", voice.language) ||
            !read.Text(v, "voice", voice.voice) || !read.Text(v, "says", voice.says))
            return read.Fail("a voice needs \"language\", \"voice\" and \"says\"");
        out.voices.push_back(std::move(voice));
    }
    auto edition = doc.find("edition");
    if (edition == doc.end() || !edition->is_object()) return read.Fail("\"edition\" must be an object");
    if (!read.Texts(*edition, "targets", out.targets)) return false;
    auto placements = edition->find("placements");
    if (placements == edition->end() || !placements->is_array())
        return read.Fail("\"placements\" must be a list");
    for (const auto& p : *placements) {
        DemoDataReader::Placement placement;
        // Here the message of the failing read is kept, so it names the key at fault.
        if (!p.is_object() || !read.Text(p, "category", placement.category) ||
            !read.Text(p, "tracker", placement.tracker) || !read.Number(p, "scale", placement.scale) ||
            !read.Number(p, "y", placement.y) || !read.Number(p, "turn", placement.turn) ||
            !read.Number(p, "lookLength", placement.lookLength))
            return false;
        out.placements.push_back(std::move(placement));
    }
    return true;
}

// The chain stops at the first failure, leaving that document's message in `error`. The order
// matters in two places: the index must be read before the category loop, and records.json before
// any set is resolved.
bool Load(DemoDataReader::Data& out, std::string& error) {
    ojson index, records, countries;
    std::vector<std::string> categories;
    if (!Reader(Label("demo.json"), error).Document("demo.json", index) ||
        !ReadIndex(index, Reader(Label("demo.json"), error), out, categories) ||
        !Reader(Label("records.json"), error).Document("records.json", records) ||
        !Reader(Label("countries.json"), error).Document("countries.json", countries) ||
        !ReadCountryTexts(countries, Reader(Label("countries.json"), error), out.countries) ||
        !Reader(Label("scene.json"), error).Document("scene.json", out.scene) ||
        !Reader(Label("model.json"), error).Document("model.json", out.model))
        return false;
    // Categories end up in the order demo.json lists them, and a listed name is also the file
    // name: "x" is read from "categories/x.json".
    for (const std::string& key : categories) {
        std::string path = "categories/" + key + ".json";
        Reader read(Label(path), error);
        ojson doc;
        DemoDataReader::Category category;
        if (!read.Document(path, doc) || !ReadCategoryDocument(doc, records, read, category)) return false;
        // Catches a document that was copied or renamed without its "key" being changed.
        if (category.key != key) return read.Fail("its \"key\" is \"" + category.key + "\"");
        out.categories.push_back(std::move(category));
    }
    return true;
}

}  // namespace

const DemoDataReader::Data* DemoDataReader::BuiltIn(std::string& error) {
    // Runs once, on the first call, and the language makes concurrent first calls wait for it. A
    // failure is kept too, so later calls report the same error without trying again.
    static const auto loaded = [] {
        std::pair<Data, std::string> result;
        // Failure is recognised below by a text that is not empty, so one must be set even where
        // the reading left none, as with a placement that is not an object.
        if (!Load(result.first, result.second) && result.second.empty())
            result.second = "demo-data: unreadable";
        return result;
    }();
    if (!loaded.second.empty()) {
        error = loaded.second;
        return nullptr;
    }
    // Points into the static result, so it stays valid after the call and is the same for every
    // caller. `error` is not touched on success.
    return &loaded.first;
}

// Shared sets and records are looked up in the `records` passed in, not in the built-in
// records.json.
bool DemoDataReader::ReadCategory(std::string_view text, const std::string& label, const ojson& records,
                                  Category& out, std::string& error) {
    Reader read(label, error);
    ojson doc = ojson::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return read.Fail("not a JSON object");
    return ReadCategoryDocument(doc, records, read, out);
}

// Copies the text piece by piece and swaps each "{name}" for its field. With name = china and code
// = CN, "{name}-{code}" gives "china-CN": `pos` moves from 0 to 6 and then to 13, the end. `out`
// is written only on success.
bool DemoDataReader::Fill(const std::string& text, const Fields& fields, std::string& out,
                          std::string& error) {
    std::string result;
    size_t pos = 0;
    while (true) {
        size_t open = text.find('{', pos);
        if (open == std::string::npos) break;
        // Takes the nearest "}", so braces do not nest: "{a{b}" asks for a field called "a{b". A
        // "}" without an opening brace is copied as it is, and there is no way to escape a "{".
        size_t close = text.find('}', open);
        if (close == std::string::npos) {
            error = "an unclosed \"{\" in \"" + text + "\"";
            return false;
        }
        std::string name = text.substr(open + 1, close - open - 1);
        auto it = fields.find(name);
        if (it == fields.end()) {
            error = "no field \"" + name + "\" for \"" + text + "\"";
            return false;
        }
        result.append(text, pos, open - pos);
        result += it->second;
        // Goes on behind the placeholder in the original text, so braces inside an inserted value
        // are not filled again and cannot cause an endless loop.
        pos = close + 1;
    }
    result.append(text, pos);
    out = std::move(result);
    return true;
}

// Walks the value depth first and changes it in place. Only text values are filled: object keys,
// numbers, booleans and null stay as they are, and a filled value remains a text even if it reads
// "5".
bool DemoDataReader::FillDocument(ojson& doc, const Fields& fields, std::string& error) {
    if (doc.is_string()) {
        std::string filled;
        if (!Fill(doc.get<std::string>(), fields, filled, error)) return false;
        doc = filled;
        return true;
    }
    // The first child that fails ends the walk, and texts filled before it stay filled; work on a
    // copy if the original is needed again.
    if (doc.is_structured())
        for (auto& child : doc)
            if (!FillDocument(child, fields, error)) return false;
    return true;
}
