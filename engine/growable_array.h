#pragma once
#include <cassert>
#include <cstdint>
#include <new>

#include "engine/consistency_check.h"

namespace engine {

// The program's growable array, kept instead of std::vector because its
// growth is observable: the game record's capacity goes 100, 120, 142 as
// entries are appended (a tenth plus ten, or the size asked for when that
// is more), and it never shrinks. Every slot is default-constructed when
// its block is allocated, and elements move between blocks by assignment.
// A failed allocation is a consistency failure ("new_data").
template <typename T>
class array {
public:
    explicit array(uint32_t capacity = 0, bool sized = false) {
        Grow(capacity);
        if (sized) size_ = capacity;
    }
    array(const array& other) : array(other.capacity_) { CopyElements(other); }
    array& operator=(const array& other) {
        if (this != &other) {
            size_ = 0;
            Grow(other.size_);
            CopyElements(other);
        }
        return *this;
    }
    virtual ~array() { delete[] data_; }

    // No bounds check beyond debug builds: callers keep index < Size().
    T& At(uint32_t index) {
        assert(index < size_);
        return data_[index];
    }
    const T& At(uint32_t index) const {
        assert(index < size_);
        return data_[index];
    }

    void Resize(uint32_t n) {
        if (n > capacity_) Grow(n);
        size_ = n;
    }
    void Append(const T& element) {
        Resize(size_ + 1);
        data_[size_ - 1] = element;
    }

    uint32_t Size() const { return size_; }
    uint32_t Capacity() const { return capacity_; }

private:
    void CopyElements(const array& other) {
        for (uint32_t i = 0; i < other.size_; ++i) data_[i] = other.data_[i];
        size_ = other.size_;
    }
    // Rare, so kept out of line.
    [[gnu::noinline]] void Grow(uint32_t requested) {
        if (requested <= capacity_ && data_ != nullptr) return;
        uint32_t capacity = capacity_ + capacity_ / 10 + 10;
        if (data_ == nullptr) capacity = requested;  // the first block is exactly what was asked for
        if (capacity < requested) capacity = requested;
        T* new_data = new (std::nothrow) T[capacity == 0 ? 1 : capacity];
        QV_CHECK(new_data, "array");
        for (uint32_t i = 0; i < size_; ++i) new_data[i] = data_[i];
        delete[] data_;
        data_ = new_data;
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};

}  // namespace engine
