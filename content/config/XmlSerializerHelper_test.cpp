/*
 * Checks XmlSerializerHelper from text to record and back, using one sample record whose mapping
 * mixes attributes, elements, a nested record, arrays and a bare list. One table pairs whole
 * documents with the record they must give, another pairs bad documents with a piece of the error
 * and its line. Further tests cover what tables do not suit: NaN, the written text, files on disk,
 * UTF-16 input and a locale with a decimal comma.
 */
#include "content/config/XmlSerializerHelper.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "testing/EngineFixture.h"

namespace {

// No enumerator is 0, so a zeroed value would have no name to be written under.
enum class Shade { Light = 1, Dark = 2 };

}  // namespace

// A specialisation cannot be declared inside the unnamed namespace when its template lives outside
// it, so that namespace is closed here and reopened below. It has to come before Sample's mapping
// uses Shade.
template <>
struct XmlEnum<Shade> {
    static constexpr std::pair<Shade, const char*> names[] = {{Shade::Light, "Light"}, {Shade::Dark, "Dark"}};
};

namespace {

// Declares no root name of its own: the element is named by the field or array holding it, as in
// Where and P. A missing attribute leaves its coordinate at 0.
struct Point {
    float x = 0;
    float y = 0;
    static void DescribeXml(XmlMap<Point>& m) { m.Attribute("x", &Point::x).Attribute("y", &Point::y); }
    bool operator==(const Point&) const = default;
};

struct Base {
    int32_t id = 0;
    std::string Name;
    static void DescribeXml(XmlMap<Base>& m) { m.Attribute("id", &Base::id).Element("Name", &Base::Name); }
    bool operator==(const Base&) const = default;
};

// One field of every kind the mapping knows.
struct Sample : Base {
    std::string label;
    bool on = false;
    // Mapped to the element Title, so the field's own name means nothing in a document; a read row
    // checks that an element called renamed is ignored.
    std::string renamed;
    int32_t Count = 0;
    int64_t Big = 0;
    uint16_t Small = 0;
    float Ratio = 0;
    double Precise = 0;
    bool Flag = false;
    Shade Tone = Shade::Light;
    Point Where;
    std::vector<Point> Path;
    // Array fields sit in a wrapper element, so Tags holds string elements. Codes below is mapped
    // with List: its Code elements stand directly in the root, and may be scattered among others.
    std::vector<std::string> Tags;
    std::vector<int32_t> Codes;

    // The base's fields are joined in first; the writing test relies on this when it expects Name
    // ahead of Title.
    static void DescribeXml(XmlMap<Sample>& m) {
        m.Root("Sample")
            .Base<Base>()
            .Attribute("label", &Sample::label)
            .Attribute("on", &Sample::on)
            .Element("Title", &Sample::renamed)
            .Element("Count", &Sample::Count)
            .Element("Big", &Sample::Big)
            .Element("Small", &Sample::Small)
            .Element("Ratio", &Sample::Ratio)
            .Element("Precise", &Sample::Precise)
            .Element("Flag", &Sample::Flag)
            .Element("Tone", &Sample::Tone)
            .Element("Where", &Sample::Where)
            .Array("Path", "P", &Sample::Path)
            .Array("Tags", "string", &Sample::Tags)
            .List("Code", &Sample::Codes);
    }
    // Compares the base and all fields, so a value that lands in the wrong field fails a row too.
    // A NaN is unequal even to itself, which is why it has a test of its own.
    bool operator==(const Sample&) const = default;
};

}  // namespace

namespace {

// Lets a row state just the fields that differ from the defaults. The parameter is a plain
// function pointer, so the lambdas passed in cannot capture.
Sample With(void (*change)(Sample&)) {
    Sample s;
    change(s);
    return s;
}

struct ReadRow {
    const char* what;
    const char* xml;
    Sample expected;
};

// Each row is a whole document and the record it must give.
const ReadRow kReadRows[] = {
    {"attributes", R"(<Sample id="7" label=" a b " on="true"/>)", With([](Sample& s) {
         s.id = 7;
         s.label = " a b ";
         s.on = true;
     })},
    {"renamed element, field name is unknown", "<Sample><Title>t</Title><renamed>r</renamed></Sample>",
     With([](Sample& s) { s.renamed = "t"; })},
    {"names are case-sensitive", "<Sample ID=\"3\"><name>x</name><NAME>y</NAME><Name>n</Name></Sample>",
     With([](Sample& s) { s.Name = "n"; })},
    {"missing elements keep defaults", "<Sample/>", Sample{}},
    {"unknown elements and attributes ignored, also their insides",
     R"(<Sample foo="1" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><Extra><Name>deep</Name></Extra>)"
     R"(<Name>n</Name><Where z="9"><Other/></Where></Sample>)",
     With([](Sample& s) { s.Name = "n"; })},
    {"any order", "<Sample><Flag>true</Flag><Count>3</Count><Name>n</Name></Sample>", With([](Sample& s) {
         s.Flag = true;
         s.Count = 3;
         s.Name = "n";
     })},
    {"first of two wins",
     "<Sample><Name>a</Name><Name>b</Name><Path><P x=\"1\"/></Path><Path><P/><P/></Path></Sample>",
     With([](Sample& s) {
         // The second Path is not appended to the first: its two points would make three, but one
         // is expected, with y left at its default 0.
         s.Name = "a";
         s.Path = {{1, 0}};
     })},
    {"numbers with blanks and signs",
     "<Sample><Count> -12\n</Count><Big>+9000000000</Big><Small>65535</Small><Ratio>1.5e3</Ratio>"
     "<Precise>-.25</Precise></Sample>",
     With([](Sample& s) {
         // Blanks around a number are dropped and a plus sign is accepted. 9000000000 does not fit
         // in 32 bits, and 65535 is the largest uint16.
         s.Count = -12;
         s.Big = 9000000000;
         s.Small = 65535;
         s.Ratio = 1500;
         s.Precise = -0.25;
     })},
    {"number limits",
     "<Sample><Count>-2147483648</Count><Big>-9223372036854775808</Big><Small>-0</Small></Sample>",
     With([](Sample& s) {
         // Small is read from "-0" and stays 0, so it is not set here; "-1" is refused in the
         // table of bad documents.
         s.Count = std::numeric_limits<int32_t>::min();
         s.Big = std::numeric_limits<int64_t>::min();
     })},
    {"float forms", "<Sample><Ratio>5.</Ratio><Precise>1E-400</Precise></Sample>", With([](Sample& s) {
         // A point without digits after it is accepted. 1E-400 is below the smallest double and
         // becomes 0, whereas a number too large, such as 1e39 for a float, is an error.
         s.Ratio = 5;
         s.Precise = 0;
     })},
    {"infinities", "<Sample><Ratio>INF</Ratio><Precise>-INF</Precise></Sample>", With([](Sample& s) {
         // Only this spelling in capitals is shown to be accepted; "inf" is among the bad
         // documents.
         s.Ratio = std::numeric_limits<float>::infinity();
         s.Precise = -std::numeric_limits<double>::infinity();
     })},
    {"booleans 1/0", "<Sample on=\"1\"><Flag> 0 </Flag></Sample>", With([](Sample& s) { s.on = true; })},
    {"enumeration by name", "<Sample><Tone>Dark</Tone></Sample>",
     With([](Sample& s) { s.Tone = Shade::Dark; })},
    {"nested record", R"(<Sample><Where x="1.5" y=" -2 "/></Sample>)", With([](Sample& s) {
         s.Where = {1.5f, -2};
     })},
    {"array of records, other items ignored",
     R"(<Sample><Path><P x="1" y="2"/><Q x="9"/>text<P x="3" y="4"></P></Path></Sample>)",
     With([](Sample& s) {
         // The Q element and the loose text between the items are skipped without ending the
         // array.
         s.Path = {{1, 2}, {3, 4}};
     })},
    {"empty array", "<Sample><Path/><Tags></Tags></Sample>", Sample{}},
    {"array of texts", "<Sample><Tags><string>a</string><string/><string> b </string></Tags></Sample>",
     With([](Sample& s) {
         // An empty string element counts as an item, so the array keeps three entries, and blanks
         // inside an item are kept.
         s.Tags = {"a", "", " b "};
     })},
    {"list without wrapper, anywhere", "<Sample><Code>1</Code><Name>n</Name><Code>2</Code></Sample>",
     With([](Sample& s) {
         s.Codes = {1, 2};
         s.Name = "n";
     })},
    {"blank text is empty", "<Sample><Name>   \n  </Name></Sample>", Sample{}},
    {"xml:space preserve keeps blanks", R"(<Sample><Name xml:space="preserve">  </Name></Sample>)",
     With([](Sample& s) { s.Name = "  "; })},
    {"xml:space preserve is inherited",
     R"(<Sample xml:space="preserve"><Name> </Name><Title xml:space="default"> </Title></Sample>)",
     With([](Sample& s) { s.Name = " "; })},
    {"text keeps its own blanks", "<Sample><Name> a  b </Name></Sample>",
     With([](Sample& s) { s.Name = " a  b "; })},
    {"entities, character references, CDATA and comments",
     "<Sample><Name>a &amp; &lt;&#x4E2D;&#20013;<!-- c -->!<![CDATA[ <b> ]]></Name></Sample>",
     With([](Sample& s) { s.Name = "a & <中中! <b> "; })},
    {"line ends normalised", "<Sample><Name>a\r\nb\rc</Name></Sample>",
     With([](Sample& s) { s.Name = "a\nb\nc"; })},
    {"declaration, byte order mark, doctype and comments around the root",
     "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE Sample>\n<!-- x -->\n<Sample "
     "id=\"1\"/>\n",
     With([](Sample& s) { s.id = 1; })},
};

}  // namespace

TEST(XmlSerializerHelper, MapsDocumentsToRecords) {
    for (const ReadRow& row : kReadRows) {
        std::string error;
        auto got = XmlSerializerHelper::Deserialize<Sample>(row.xml, &error);
        // Asserted rather than expected, because the next line dereferences the result.
        ASSERT_TRUE(got) << row.what << ": " << error;
        EXPECT_EQ(*got, row.expected) << row.what;
    }
}

TEST(XmlSerializerHelper, NotANumberIsRead) {
    auto got = XmlSerializerHelper::Deserialize<Sample>(
        "<Sample><Ratio> NaN </Ratio><Precise>NaN</Precise></Sample>");
    ASSERT_TRUE(got);
    EXPECT_TRUE(std::isnan(got->Ratio));
    EXPECT_TRUE(std::isnan(got->Precise));
}

TEST(XmlSerializerHelper, BadDocumentsGiveAnErrorWithTheLine) {
    struct Row {
        const char* xml;
        // Looked for anywhere in the error, so a row may give just the part that matters.
        const char* fragment;
        int line;  // 0: no line expected
    };
    const Row rows[] = {
        {"<Sample>\n  <Name>n</Name>\n  <Count>1,5</Count>\n</Sample>",
         "'1,5' is not a valid int32 (element <Count>)", 3},
        {"<Sample>\n<Count>2147483648</Count></Sample>", "'2147483648' is not a valid int32", 2},
        {"<Sample><Count></Count></Sample>", "'' is not a valid int32", 1},
        {"<Sample><Count>0x10</Count></Sample>", "'0x10'", 1},
        {"<Sample><Small>-1</Small></Sample>", "'-1' is not a valid unsigned integer", 1},
        {"<Sample><Small>65536</Small></Sample>", "'65536'", 1},
        {"<Sample>\n\n<Ratio>1,5</Ratio></Sample>", "'1,5' is not a valid float", 3},
        {"<Sample><Ratio>inf</Ratio></Sample>", "'inf' is not a valid float", 1},
        {"<Sample><Ratio>1e39</Ratio></Sample>", "'1e39' is not a valid float", 1},
        {"<Sample><Precise>1.5.2</Precise></Sample>", "'1.5.2' is not a valid double", 1},
        {"<Sample><Precise>.</Precise></Sample>", "'.' is not a valid double", 1},
        {"<Sample><Precise>1e</Precise></Sample>", "'1e'", 1},
        {"<Sample><Flag>True</Flag></Sample>", "'True' is not a valid boolean", 1},
        {"<Sample><Flag>yes</Flag></Sample>", "'yes'", 1},
        {"<Sample><Tone>dark</Tone></Sample>", "'dark' is not a valid enumeration value (element <Tone>)", 1},
        {"<Sample><Tone> Dark</Tone></Sample>", "' Dark'", 1},
        {"<Sample\n id=\"x\"/>", "'x' is not a valid int32 (attribute 'id' of <Sample>)", 1},
        {"<Sample>\n<Path>\n<P x=\"1\"/>\n<P y=\"a\"/></Path></Sample>", "(attribute 'y' of <P>)", 4},
        {"<Sample>\n<Tags/>\n<Code>1</Code><Code>b</Code></Sample>",
         "'b' is not a valid int32 (element <Code>)", 3},
        {"<Sample>\n  <Name>x</Sample>", "not well-formed XML", 2},
        {"<Sample><Name a=1/></Sample>", "not well-formed XML", 1},
        {"<Other/>", "the root element is <Other>, not <Sample>", 1},
        {"<sample/>", "the root element is <sample>, not <Sample>", 1},
        {"<Sample/>\n<Sample/>", "more than one root element", 2},
        {"<Sample/>text", "text outside the root element", 0},
        {"", "no root element", 0},
        {"<!-- only a comment -->", "no root element", 0},
        {"  \n ", "no root element", 0},
        {"<?xml version=\"1.0\"?>", "no root element", 0},
    };
    for (const Row& row : rows) {
        // Declared inside the loop so that a message from an earlier row cannot satisfy this one.
        std::string error;
        EXPECT_FALSE(XmlSerializerHelper::Deserialize<Sample>(row.xml, &error, "ConfigSampleSet")) << row.xml;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind("ConfigSampleSet: ", 0), 0u) << error;
        EXPECT_NE(error.find(row.fragment), std::string::npos) << row.xml << "\ngave: " << error;
        if (row.line) {
            EXPECT_NE(error.find("line " + std::to_string(row.line) + ","), std::string::npos)
                << row.xml << "\ngave: " << error;
        }
    }
}

TEST(XmlSerializerHelper, WritesWhatItReads) {
    Sample s;
    s.id = -3;
    // The Chinese character must come out as it is, while the ampersand and angle brackets are
    // escaped.
    s.Name = "名 & <x>";
    s.label = "quote \" here";
    s.on = true;
    s.Count = 42;
    s.Big = -9000000000;
    s.Small = 7;
    // As a double this float is about 0.10000000149, yet the text must say 0.1 and still read back
    // as the same float.
    s.Ratio = 0.1f;
    s.Precise = 1e300;
    s.Tone = Shade::Dark;
    s.Where = {-1.25f, 3e-5f};
    s.Path = {{1, 2}, {0.5f, 0}};
    // The empty second tag must survive the round trip, which needs an element written for it.
    s.Tags = {"a", ""};
    s.Codes = {5, 6};
    std::string text = XmlSerializerHelper::Serialize(s);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Sample ", 0), 0u) << text;
    EXPECT_NE(text.find("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""), std::string::npos);
    EXPECT_NE(text.find("\n  <Name>名 &amp; &lt;x&gt;</Name>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("<Ratio>0.1</Ratio>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Precise>1E+300</Precise>"), std::string::npos) << text;
    EXPECT_NE(text.find("<string />"), std::string::npos) << "empty text as an empty element: " << text;
    EXPECT_NE(text.find("<Code>5</Code>\n  <Code>6</Code>"), std::string::npos) << text;
    EXPECT_LT(text.find("<Name>"), text.find("<Title")) << "declaration order";

    std::string error;
    // The searches above cover only some fields; reading the text back and comparing whole records
    // covers the rest, such as the label's quote and the small y of Where.
    auto back = XmlSerializerHelper::Deserialize<Sample>(text, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, s);
}

TEST(XmlSerializerHelper, SavesAndLoadsUtf8Files) {
    TempDir dir;
    std::string path = dir.path + "/set.xml";
    Sample s;
    s.Name = "中国";
    s.Ratio = 2.5f;
    std::string error;
    ASSERT_TRUE(XmlSerializerHelper::Save(path, s, &error)) << error;
    std::ifstream in(path, std::ios::binary);
    // Read raw, since Load skips the byte order mark and could not show that it was written.
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.rfind("\xEF\xBB\xBF<?xml", 0), 0u);

    auto back = XmlSerializerHelper::Load<Sample>(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, s);

    s.Name = "replaced";
    ASSERT_TRUE(XmlSerializerHelper::Save(path, s, &error));
    // Had the second save appended to the file, there would be two roots and no record to take the
    // name from.
    EXPECT_EQ(XmlSerializerHelper::Load<Sample>(path)->Name, "replaced");

    EXPECT_FALSE(XmlSerializerHelper::Load<Sample>(dir.path + "/missing.xml", &error));
    EXPECT_NE(error.find("missing.xml"), std::string::npos) << error;
    // Save does not create missing folders; it fails and names the path.
    EXPECT_FALSE(XmlSerializerHelper::Save(dir.path + "/no/such/folder.xml", s, &error));
    EXPECT_NE(error.find("folder.xml"), std::string::npos) << error;
}

TEST(XmlSerializerHelper, ReadsUtf16Documents) {
    std::u16string body = u"<Sample><Name>中</Name></Sample>";
    // No encoding is passed along, so the parser has to recognise UTF-16 from this mark.
    std::string bytes = "\xFF\xFE";  // little-endian byte order mark
    for (char16_t c : body) {
        // The low byte goes first whatever the host's byte order: U+4E2D becomes 2D 4E. ASCII
        // characters give a zero byte, so the text must travel as a string with a length, not as a
        // C string.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    auto got = XmlSerializerHelper::Deserialize<Sample>(bytes);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Name, "中");
}

namespace {

// Switches LC_NUMERIC to German (decimal comma) for the test's lifetime. When the system has no
// such locale and the locale compiler is there, one is compiled into a temporary folder.
class GermanNumbers {
public:
    // Each early return before the last attempt leaves active() telling whether the locale was
    // set, so the test can skip instead of failing.
    GermanNumbers() {
        if (Set()) return;
        if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE")) return;
        std::string command = "localedef -i de_DE -f UTF-8 '" + m_dir.path + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return;
        // The C library looks for locales in this folder, so it has to be set before the second
        // attempt.
        setenv("LOCPATH", m_dir.path.c_str(), 1);
        m_setPath = true;
        Set();
    }
    // Runs before m_dir is destroyed, so the locale and the search path are given up while the
    // folder still exists.
    ~GermanNumbers() {
        std::setlocale(LC_NUMERIC, "C");
        if (m_setPath) unsetenv("LOCPATH");
    }
    bool active() const { return m_active; }

private:
    bool Set() {
        // When the locale is unknown, setlocale returns null and leaves the current one in force.
        m_active = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
        return m_active;
    }
    TempDir m_dir;
    bool m_setPath = false;
    bool m_active = false;
};

}  // namespace

TEST(XmlSerializerHelper, NumbersUseThePointWhateverTheLocale) {
    GermanNumbers german;
    if (!german.active()) GTEST_SKIP() << "no de_DE.UTF-8 locale on this system";
    char printed[16];
    // Printing follows LC_NUMERIC, so this proves the comma is active; otherwise the checks below
    // would pass without testing anything.
    std::snprintf(printed, sizeof printed, "%.1f", 1.5);
    ASSERT_STREQ(printed, "1,5") << "the locale is in effect";

    auto got = XmlSerializerHelper::Deserialize<Sample>(
        "<Sample><Ratio>1.5</Ratio><Precise>-2.25e2</Precise></Sample>");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Ratio, 1.5f);
    EXPECT_EQ(got->Precise, -225.0);
    std::string error;
    // The locale's own way of writing the number must still be refused.
    EXPECT_FALSE(XmlSerializerHelper::Deserialize<Sample>("<Sample><Ratio>1,5</Ratio></Sample>", &error));
    EXPECT_NE(XmlSerializerHelper::Serialize(*got).find("<Ratio>1.5</Ratio>"), std::string::npos);
}
