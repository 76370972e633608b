#pragma once
// What layout read from a tree, as raw bytes: two records are equal exactly when nothing that
// layout reads has changed, so the layout passes can be skipped. Kept in a plain growing buffer:
// it is filled every frame, for every row of every list.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

class LayoutInputs {
public:
    template <class V>
    void Add(const V& value) {
        static_assert(std::is_trivially_copyable_v<V>);
        Append(&value, sizeof(V));
    }
    void Add(const std::string& text) {
        Add(text.size());
        Append(text.data(), text.size());
    }
    void Clear() { m_size = 0; }
    size_t size() const { return m_size; }
    // Drops what was added after the record had `size` bytes.
    void Truncate(size_t size) {
        if (size < m_size) m_size = size;
    }
    bool operator==(const LayoutInputs& other) const {
        return m_size == other.m_size && (m_size == 0 || std::memcmp(m_raw, other.m_raw, m_size) == 0);
    }

private:
    void Append(const void* bytes, size_t n) {
        if (m_size + n > m_capacity) Grow(m_size + n);
        std::memcpy(m_raw + m_size, bytes, n);
        m_size += n;
    }
    void Grow(size_t needed) {
        size_t capacity = m_capacity ? m_capacity : 256;
        while (capacity < needed) capacity *= 2;
        auto data = std::make_unique<unsigned char[]>(capacity);
        if (m_size) std::memcpy(data.get(), m_data.get(), m_size);
        m_data = std::move(data);
        m_raw = m_data.get();
        m_capacity = capacity;
    }
    std::unique_ptr<unsigned char[]> m_data;
    unsigned char* m_raw = nullptr;  // m_data's buffer, kept plain for the hot path
    size_t m_size = 0;
    size_t m_capacity = 0;
};
