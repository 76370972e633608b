#pragma once
// XML configuration sets as the app's serializer writes them: the declaration, the root with the
// two schema namespaces, the item array, then the set's own elements; two-space indents, and an
// empty element as "<Name />".
#include <string>
#include <utility>
#include <vector>

class XmlSetWriter {
public:
    // Name and value, in the order written.
    using Fields = std::vector<std::pair<std::string, std::string>>;

    struct Item {
        Fields attributes;
        Fields elements;
    };

    struct Set {
        std::string root, array, item;
        std::vector<Item> items;
        // Elements of the set itself, after the array.
        Fields trailing;
    };

    static std::string Write(const Set& set);
};
