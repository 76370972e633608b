#pragma once
// How a configuration set and its records map onto XML, declared once per type and applied by one
// generic reader and writer (XmlSerializerHelper.h).
//
//   struct Item { int32_t Id = 0; std::string Name; std::vector<std::string> Tags;
//       static void DescribeXml(XmlMap<Item>& m) {
//           m.Attribute("id", &Item::Id).Element("Name", &Item::Name).Array("Tags", "string", &Item::Tags);
//       } };
//
// A record that cannot carry a static DescribeXml (plain data declared elsewhere) specialises
// XmlType<T> instead. The rules every type gets:
// - Names are case-sensitive and match exactly. Missing elements and attributes leave the field as
//   it was (its default); unknown ones are ignored; the first of two same-named elements wins.
// - Elements may come in any order; they are written in declaration order, attributes first.
// - Numbers use the invariant culture ('.' as the decimal point, whatever the C locale says), with
//   blanks around them allowed; "INF", "-INF" and "NaN" for floats. Booleans are "true"/"false"
//   ("1"/"0" too). Enumerations by their declared names (XmlEnum<E>). A value that does not parse
//   fails the whole document.
// - A text element holding only blanks reads as empty unless xml:space="preserve" is in effect.
// - Array: a wrapper element holding one item element per entry. List: the entries repeat directly
//   in the parent element, without a wrapper.
#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <pugixml.hpp>

template <class T>
class XmlMap;

// Where a type's mapping comes from: T::DescribeXml by default. (Not "Describe": records derived
// from ModeItem have a field of that name.)
template <class T>
struct XmlType {
    static void Describe(XmlMap<T>& map) requires requires { T::DescribeXml(map); }
    { T::DescribeXml(map); }
};

template <class T>
concept XmlRecord = requires(XmlMap<T>& map) {
    XmlType<T>::Describe(map);
};

// Names of an enumeration's values as they stand in the XML. Specialise with
//   static constexpr std::pair<E, const char*> names[] = {{E::A, "A"}, ...};
template <class E>
struct XmlEnum;

// The state of one read: the document text (for line numbers) and the first failure.
class XmlReadContext {
public:
    XmlReadContext(std::string_view text, std::string_view documentName)
        : m_text(text), m_document(documentName) {}

    bool failed() const { return m_failed; }
    const std::string& error() const { return m_error; }
    // Records the first failure, placed at `where`; always answers false.
    bool Fail(pugi::xml_node where, const std::string& what);
    // "name: line L, column C: what" for a byte offset of the text.
    std::string Describe(ptrdiff_t offset, const std::string& what) const;

private:
    std::string_view m_text;
    std::string_view m_document;
    bool m_failed = false;
    std::string m_error;
};

// Scalar conversions. Parse answers false for text that is not a value of the type; Format gives
// the text the writer puts out.
template <class F>
struct XmlValue;

namespace XmlText {
bool ParseInteger(std::string_view text, int64_t min, int64_t max, int64_t& out);
bool ParseUnsigned(std::string_view text, uint64_t max, uint64_t& out);
bool ParseFloat(std::string_view text, float& out);
bool ParseDouble(std::string_view text, double& out);
bool ParseBool(std::string_view text, bool& out);
std::string FormatFloat(float value);
std::string FormatDouble(double value);
// The text of a text element: its direct text and CDATA children; blanks only give "" unless
// xml:space="preserve" is in effect.
std::string ElementText(pugi::xml_node element);
// Same as ElementText but without the copy, for values that are parsed at once.
void ElementTextView(pugi::xml_node element, std::string& scratch, std::string_view& out);
}  // namespace XmlText

template <>
struct XmlValue<std::string> {
    static constexpr const char* kName = "string";
    static bool Parse(std::string_view text, std::string& out) {
        out.assign(text);
        return true;
    }
    static std::string Format(const std::string& v) { return v; }
};

template <>
struct XmlValue<bool> {
    static constexpr const char* kName = "boolean";
    static bool Parse(std::string_view text, bool& out) { return XmlText::ParseBool(text, out); }
    static std::string Format(bool v) { return v ? "true" : "false"; }
};

template <std::signed_integral F>
struct XmlValue<F> {
    static constexpr const char* kName = sizeof(F) == 8 ? "int64" : sizeof(F) == 4 ? "int32" : "integer";
    static bool Parse(std::string_view text, F& out) {
        int64_t v = 0;
        if (!XmlText::ParseInteger(text, std::numeric_limits<F>::min(), std::numeric_limits<F>::max(), v))
            return false;
        out = static_cast<F>(v);
        return true;
    }
    static std::string Format(F v) { return std::to_string(v); }
};

template <std::unsigned_integral F>
requires(!std::same_as<F, bool>) struct XmlValue<F> {
    static constexpr const char* kName = "unsigned integer";
    static bool Parse(std::string_view text, F& out) {
        uint64_t v = 0;
        if (!XmlText::ParseUnsigned(text, std::numeric_limits<F>::max(), v)) return false;
        out = static_cast<F>(v);
        return true;
    }
    static std::string Format(F v) { return std::to_string(v); }
};

template <>
struct XmlValue<float> {
    static constexpr const char* kName = "float";
    static bool Parse(std::string_view text, float& out) { return XmlText::ParseFloat(text, out); }
    static std::string Format(float v) { return XmlText::FormatFloat(v); }
};

template <>
struct XmlValue<double> {
    static constexpr const char* kName = "double";
    static bool Parse(std::string_view text, double& out) { return XmlText::ParseDouble(text, out); }
    static std::string Format(double v) { return XmlText::FormatDouble(v); }
};

template <class E>
requires std::is_enum_v<E> && requires {
    XmlEnum<E>::names;
}
struct XmlValue<E> {
    static constexpr const char* kName = "enumeration value";
    // Exact names, no blanks forgiven: as the serializer compares them.
    static bool Parse(std::string_view text, E& out) {
        for (auto& [value, name] : XmlEnum<E>::names)
            if (text == name) {
                out = value;
                return true;
            }
        return false;
    }
    static std::string Format(E v) {
        for (auto& [value, name] : XmlEnum<E>::names)
            if (value == v) return name;
        // A value without a name is written as its number, which the reader then refuses, as
        // the serializer does.
        return std::to_string(static_cast<std::underlying_type_t<E>>(v));
    }
};

template <class F>
concept XmlScalar = requires(std::string_view text, F& out, const F& in) {
    { XmlValue<F>::Parse(text, out) } -> std::same_as<bool>;
    { XmlValue<F>::Format(in) } -> std::convertible_to<std::string>;
};

template <class F>
concept XmlMappable = XmlScalar<F> || XmlRecord<F>;

// Reads and writes one record type through its map; defined below XmlMap.
template <class T>
struct XmlRecordIO {
    static bool Read(T& obj, pugi::xml_node element, XmlReadContext& ctx);
    static void Write(const T& obj, pugi::xml_node element);
};

// An entry of type F read from / written to one element.
template <class F>
bool XmlReadEntry(F& out, pugi::xml_node element, XmlReadContext& ctx, const char* what) {
    if constexpr (XmlRecord<F>) {
        (void)what;
        return XmlRecordIO<F>::Read(out, element, ctx);
    } else {
        if constexpr (std::same_as<F, std::string>) {
            out = XmlText::ElementText(element);
            return true;
        } else {
            std::string scratch;
            std::string_view text;
            XmlText::ElementTextView(element, scratch, text);
            if (XmlValue<F>::Parse(text, out)) return true;
            return ctx.Fail(element, "'" + std::string(text) + "' is not a valid " + XmlValue<F>::kName +
                                         " (" + what + ")");
        }
    }
}

template <class F>
void XmlWriteEntry(const F& in, pugi::xml_node element) {
    if constexpr (XmlRecord<F>) {
        XmlRecordIO<F>::Write(in, element);
    } else {
        std::string text = XmlValue<F>::Format(in);
        if (!text.empty()) element.append_child(pugi::node_pcdata).set_value(text.c_str());
    }
}

template <class T>
class XmlMap {
public:
    struct AttributeBinding {
        std::string name;
        std::function<bool(T&, const pugi::xml_attribute&, pugi::xml_node, XmlReadContext&)> read;
        std::function<void(const T&, pugi::xml_node)> write;
    };
    struct ElementBinding {
        std::string name;
        bool repeats = false;  // a list: every occurrence adds an entry
        std::function<bool(T&, pugi::xml_node, XmlReadContext&)> read;
        std::function<void(const T&, pugi::xml_node)> write;
    };

    // The name of the document's root element when T is read as a whole document.
    XmlMap& Root(std::string name) {
        m_root = std::move(name);
        return *this;
    }

    template <XmlScalar F>
    XmlMap& Attribute(std::string name, F T::*member) {
        std::string label = "attribute '" + name + "'";
        m_attributes.push_back(
            {name,
             [member, label](T& obj, const pugi::xml_attribute& a, pugi::xml_node owner,
                             XmlReadContext& ctx) {
                 if (XmlValue<F>::Parse(a.value(), obj.*member)) return true;
                 // Appended piece by piece: GCC 12 misreads a chain of operator+ here (-Wrestrict).
                 std::string why = "'";
                 why.append(a.value()).append("' is not a valid ").append(XmlValue<F>::kName);
                 why.append(" (").append(label).append(" of <").append(owner.name()).append(">)");
                 return ctx.Fail(owner, why);
             },
             [member, name](const T& obj, pugi::xml_node element) {
                 element.append_attribute(name.c_str()).set_value(XmlValue<F>::Format(obj.*member).c_str());
             }});
        return *this;
    }

    // A child element holding a value or a record.
    template <XmlMappable F>
    XmlMap& Element(std::string name, F T::*member) {
        std::string label = "element <" + name + ">";
        m_elements.push_back({name, false,
                              [member, label](T& obj, pugi::xml_node e, XmlReadContext& ctx) {
                                  return XmlReadEntry(obj.*member, e, ctx, label.c_str());
                              },
                              [member, name](const T& obj, pugi::xml_node parent) {
                                  XmlWriteEntry(obj.*member, parent.append_child(name.c_str()));
                              }});
        return *this;
    }

    // A wrapper element `wrapper` with one `item` element per entry.
    template <XmlMappable F>
    XmlMap& Array(std::string wrapper, std::string item, std::vector<F> T::*member) {
        std::string label = "element <" + item + "> in <" + wrapper + ">";
        m_elements.push_back({wrapper, false,
                              [member, item, label](T& obj, pugi::xml_node w, XmlReadContext& ctx) {
                                  std::vector<F>& list = obj.*member;
                                  list.clear();
                                  for (pugi::xml_node e = w.first_child(); e; e = e.next_sibling()) {
                                      if (e.type() != pugi::node_element || item != e.name()) continue;
                                      F& entry = list.emplace_back();
                                      if (!XmlReadEntry(entry, e, ctx, label.c_str())) return false;
                                  }
                                  return true;
                              },
                              [member, wrapper, item](const T& obj, pugi::xml_node parent) {
                                  pugi::xml_node w = parent.append_child(wrapper.c_str());
                                  for (const F& entry : obj.*member)
                                      XmlWriteEntry(entry, w.append_child(item.c_str()));
                              }});
        return *this;
    }

    // Entries as repeated `item` elements directly in this element.
    template <XmlMappable F>
    XmlMap& List(std::string item, std::vector<F> T::*member) {
        std::string label = "element <" + item + ">";
        m_elements.push_back({item, true,
                              [member, label](T& obj, pugi::xml_node e, XmlReadContext& ctx) {
                                  return XmlReadEntry((obj.*member).emplace_back(), e, ctx, label.c_str());
                              },
                              [member, item](const T& obj, pugi::xml_node parent) {
                                  for (const F& entry : obj.*member)
                                      XmlWriteEntry(entry, parent.append_child(item.c_str()));
                              }});
        return *this;
    }

    // The fields of a base record, in the base's order, at this point of the declaration.
    template <XmlRecord B>
    requires std::derived_from<T, B> XmlMap& Base() {
        XmlMap<B> base;
        XmlType<B>::Describe(base);
        for (auto& a : base.attributes())
            m_attributes.push_back({a.name,
                                    [r = a.read](T& obj, const pugi::xml_attribute& at, pugi::xml_node owner,
                                                 XmlReadContext& ctx) { return r(obj, at, owner, ctx); },
                                    [w = a.write](const T& obj, pugi::xml_node e) { w(obj, e); }});
        for (auto& e : base.elements())
            m_elements.push_back(
                {e.name, e.repeats,
                 [r = e.read](T& obj, pugi::xml_node n, XmlReadContext& ctx) { return r(obj, n, ctx); },
                 [w = e.write](const T& obj, pugi::xml_node p) { w(obj, p); }});
        return *this;
    }

    const std::string& root() const { return m_root; }
    const std::vector<AttributeBinding>& attributes() const { return m_attributes; }
    const std::vector<ElementBinding>& elements() const { return m_elements; }

private:
    std::string m_root;
    std::vector<AttributeBinding> m_attributes;
    std::vector<ElementBinding> m_elements;
};

// The map of a record type, built once; it is immutable afterwards.
template <XmlRecord T>
const XmlMap<T>& XmlMapOf() {
    static const XmlMap<T> map = [] {
        XmlMap<T> m;
        XmlType<T>::Describe(m);
        return m;
    }();
    return map;
}

template <class T>
bool XmlRecordIO<T>::Read(T& obj, pugi::xml_node element, XmlReadContext& ctx) {
    const XmlMap<T>& map = XmlMapOf<T>();
    const auto& attributes = map.attributes();
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        for (const auto& b : attributes)
            if (b.name == a.name()) {
                if (!b.read(obj, a, element, ctx)) return false;
                break;
            }
    }
    const auto& elements = map.elements();
    const size_t count = elements.size();
    if (count == 0) return true;
    // Which single elements were read already: the first occurrence wins.
    bool seenSmall[64] = {};
    std::vector<bool> seenLarge(count > 64 ? count : 0);
    auto seen = [&](size_t i) -> bool { return count > 64 ? seenLarge[i] : seenSmall[i]; };
    auto mark = [&](size_t i) {
        if (count > 64)
            seenLarge[i] = true;
        else
            seenSmall[i] = true;
    };
    // Elements usually come in declaration order, so the search starts after the last match.
    size_t next = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const char* name = child.name();
        for (size_t k = 0; k < count; ++k) {
            size_t i = next + k < count ? next + k : next + k - count;
            const auto& b = elements[i];
            if (b.name != name) continue;
            next = i + 1 < count ? i + 1 : 0;
            if (!b.repeats) {
                if (seen(i)) break;
                mark(i);
            }
            if (!b.read(obj, child, ctx)) return false;
            break;
        }
    }
    return true;
}

template <class T>
void XmlRecordIO<T>::Write(const T& obj, pugi::xml_node element) {
    const XmlMap<T>& map = XmlMapOf<T>();
    for (const auto& b : map.attributes()) b.write(obj, element);
    for (const auto& b : map.elements()) b.write(obj, element);
}
