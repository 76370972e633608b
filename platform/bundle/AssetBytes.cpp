/*
 * Implements an owning byte buffer in which ResizeForOverwrite is the one place that allocates, so
 * the constructors and copies go through it and m_size never exceeds m_capacity.
 */
#include "platform/bundle/AssetBytes.h"

#include <cstring>
#include <utility>

AssetBytes::AssetBytes(std::string_view bytes) {
    ResizeForOverwrite(bytes.size());
    if (!bytes.empty()) std::memcpy(m_data.get(), bytes.data(), bytes.size());
}

AssetBytes::AssetBytes(const AssetBytes& other) : AssetBytes(other.view()) {}

AssetBytes& AssetBytes::operator=(const AssetBytes& other) {
    // The copy is complete before the move replaces the old bytes, so a failed allocation leaves
    // the target as it was.
    if (this != &other) *this = AssetBytes(other.view());
    return *this;
}

AssetBytes::AssetBytes(AssetBytes&& other) noexcept
    : m_data(std::move(other.m_data)),
      m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

AssetBytes& AssetBytes::operator=(AssetBytes&& other) noexcept {
    m_data = std::move(other.m_data);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    return *this;
}

AssetBytes AssetBytes::ForOverwrite(size_t size) {
    AssetBytes bytes;
    bytes.ResizeForOverwrite(size);
    return bytes;
}

void AssetBytes::ResizeForOverwrite(size_t size) {
    if (size > m_capacity) {
        // new char[] leaves the bytes unset: no pass over memory that the caller writes anyway.
        std::unique_ptr<char[]> grown(new char[size]);
        if (m_size > 0) std::memcpy(grown.get(), m_data.get(), m_size);
        m_data = std::move(grown);
        // Grows to exactly the size asked for, with no spare room: going from 6 to 7 bytes
        // reallocates, while 6 to 3 to 5 stays in place.
        m_capacity = size;
    }
    m_size = size;
}

void AssetBytes::clear() {
    m_data.reset();
    m_size = 0;
    m_capacity = 0;
}
