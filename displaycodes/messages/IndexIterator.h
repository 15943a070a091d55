#pragma once

#include <cstddef>
#include <iterator>

namespace displaycodes {

// The elements of a list that makes each one when it is asked for (list[index] gives a value,
// not a reference), in order: the list holds no element to point into.
template <typename List, typename Value> class IndexIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Value;
    IndexIterator(const List* list, std::size_t index) : m_list(list), m_index(index) {}
    [[nodiscard]] Value operator*() const { return (*m_list)[m_index]; }
    IndexIterator& operator++() {
        ++m_index;
        return *this;
    }
    IndexIterator operator++(int) {
        IndexIterator before = *this;
        ++m_index;
        return before;
    }
    friend bool operator==(const IndexIterator& a, const IndexIterator& b) {
        return a.m_index == b.m_index;
    }

private:
    const List* m_list;
    std::size_t m_index;
};

} // namespace displaycodes
