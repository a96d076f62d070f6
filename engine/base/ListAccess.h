#pragma once
// The read side that the compact lists share with std::vector: iteration, indexing, front/back,
// comparison and the copy out to a vector. A list derives from ListAccess<itself, T> and supplies
// data() (const and not) and size(); everything here is written in those two.
#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace engine {

template <class List, class T>
class ListAccess {
 public:
  using value_type = T;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using pointer = T*;
  using const_pointer = const T*;
  using iterator = T*;
  using const_iterator = const T*;

  bool empty() const noexcept { return Self().size() == 0; }

  T* begin() noexcept { return Self().data(); }
  T* end() noexcept { return Self().data() + Self().size(); }
  const T* begin() const noexcept { return Self().data(); }
  const T* end() const noexcept { return Self().data() + Self().size(); }
  const T* cbegin() const noexcept { return begin(); }
  const T* cend() const noexcept { return end(); }

  T& operator[](size_t i) noexcept { return Self().data()[i]; }
  const T& operator[](size_t i) const noexcept { return Self().data()[i]; }
  T& at(size_t i) {
    if (i >= Self().size()) throw std::out_of_range("list index out of range");
    return Self().data()[i];
  }
  const T& at(size_t i) const {
    if (i >= Self().size()) throw std::out_of_range("list index out of range");
    return Self().data()[i];
  }
  T& front() noexcept { return Self().data()[0]; }
  const T& front() const noexcept { return Self().data()[0]; }
  T& back() noexcept { return Self().data()[Self().size() - 1]; }
  const T& back() const noexcept { return Self().data()[Self().size() - 1]; }

  operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

  friend bool operator==(const List& a, const List& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }
  friend bool operator==(const List& a, const std::vector<T>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 protected:
  // Only a list's own base: it holds no state, so the list keeps its size.
  ListAccess() noexcept = default;
  ~ListAccess() = default;

 private:
  List& Self() noexcept { return static_cast<List&>(*this); }
  const List& Self() const noexcept { return static_cast<const List&>(*this); }
};

}  // namespace engine
