#pragma once
// The bytes of an asset, owned by it. Unlike a string they can be sized without being filled, so
// a 1 MB asset read from a bundle is written once, by the read, not zeroed first.
//
//   AssetBytes bytes = AssetBytes::ForOverwrite(n);
//   source.ReadAt(offset, bytes.data(), bytes.size());
//   if (bytes == "RIFF") ...                      // compares as text
//   std::string_view view = bytes;                // or bytes.view(), bytes.str()
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class AssetBytes {
public:
    AssetBytes() = default;
    explicit AssetBytes(std::string_view bytes);
    AssetBytes(const AssetBytes& other);
    AssetBytes& operator=(const AssetBytes& other);
    AssetBytes(AssetBytes&& other) noexcept;
    AssetBytes& operator=(AssetBytes&& other) noexcept;

    // `size` bytes whose values are unspecified until written.
    static AssetBytes ForOverwrite(size_t size);

    char* data() { return m_data.get(); }
    const char* data() const { return m_data.get(); }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const char* begin() const { return data(); }
    const char* end() const { return data() + m_size; }
    char operator[](size_t i) const { return m_data[i]; }

    // Keeps the first min(size(), size) bytes; any bytes past them are unspecified until written.
    void ResizeForOverwrite(size_t size);
    // Empty, with the storage given back.
    void clear();

    std::string_view view() const { return {data(), m_size}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }

    friend bool operator==(const AssetBytes& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const AssetBytes& a, const AssetBytes& b) { return a.view() == b.view(); }

private:
    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};
