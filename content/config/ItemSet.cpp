/*
 * Maps the item list to XML and moves it between memory, text and files, leaving the parsing and
 * writing to XmlSerializerHelper. Both maps serve reading and writing, so a name changed here
 * changes the accepted files as well as the saved ones. The two save forms differ in declaration
 * and byte order mark, and Load accepts either.
 */
#include "content/config/ItemSet.h"

#include "content/config/XmlSerializerHelper.h"

void Item::DescribeXml(XmlMap<Item>& m) {
    m.Attribute("id", &Item::Id)
        .Attribute("name", &Item::Name)
        .Attribute("isPlayed", &Item::IsPlayed)
        .Element("BundleName", &Item::BundleName)
        .Element("AssetName", &Item::AssetName)
        .Element("Chinese", &Item::Chinese)
        .Element("Japanese", &Item::Japanese)
        .Attribute("ViewHeight", &Item::ViewHeight)
        .Attribute("rotY", &Item::RotY)
        .Element("CardListOrder", &Item::CardListOrder);
}

void ItemSet::DescribeXml(XmlMap<ItemSet>& m) {
    m.Root("ItemSet")
        .Array("Items", "Item", &ItemSet::Items)
        .Element("Version", &ItemSet::Version)
        .Element("LangSwitch", &ItemSet::LangSwitch)
        .Element("CardListBundleName", &ItemSet::CardListBundleName)
        .Element("SoundBundleName", &ItemSet::SoundBundleName)
        .Element("UUID", &ItemSet::UUID);
}

bool ItemSet::Save(const std::string& path, std::string* error) const {
    // WriteFile needs a string to fill, while the caller may pass null; error is left alone on
    // success.
    std::string why;
    if (XmlSerializerHelper::WriteFile(
            path, XmlSerializerHelper::SerializeWith(*this, "<?xml version=\"1.0\"?>\n"), why))
        return true;
    if (error) *error = why;
    return false;
}

bool ItemSet::SaveUTF8(const std::string& path, std::string* error) const {
    return XmlSerializerHelper::Save(path, *this, error);
}

std::shared_ptr<ItemSet> ItemSet::Load(const std::string& path, std::string* error) {
    return XmlSerializerHelper::Load<ItemSet>(path, error);
}

std::shared_ptr<ItemSet> ItemSet::LoadFromText(std::string_view text, std::string* error) {
    // The last argument is the source name for error messages, as there is no file path.
    return XmlSerializerHelper::Deserialize<ItemSet>(text, error, "ItemSet");
}
