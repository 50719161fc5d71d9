// A sequence that holds its first few elements in place and moves them to a
// vector only when it grows past them: most argument lists and FROM clauses
// are that short, and a heap block apiece would cost more than the rest of
// their handling.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace few {

// Up to N elements in place, or all of them in `many_`, never both. The
// places past the elements hold default values; the vector is held through
// a pointer, so that making, moving and dropping a short sequence touch a
// few words only.
template <class T, std::size_t N>
class Few {
 public:
  Few() = default;
  // The elements `xs`, in place.
  template <class... U>
    requires(sizeof...(U) <= N)
  explicit Few(std::in_place_t, U&&... xs) : place_{T(std::forward<U>(xs))...}, in_place_(sizeof...(U)) {}
  // The elements of `v`; its buffer too when they do not fit in place.
  Few(std::vector<T>&& v) {
    if (v.size() > N) many_ = std::make_unique<std::vector<T>>(std::move(v));
    else
      for (T& x : v) place_[in_place_++] = std::move(x);
  }
  Few(Few&& other) noexcept
      : place_(std::move(other.place_)),
        in_place_(std::exchange(other.in_place_, 0)),
        many_(std::move(other.many_)) {}
  Few& operator=(Few&& other) noexcept {
    place_ = std::move(other.place_);
    in_place_ = std::exchange(other.in_place_, 0);
    many_ = std::move(other.many_);
    return *this;
  }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (!many_ && in_place_ < N) return place_[in_place_++] = T(std::forward<Args>(args)...);
    return emplace_past(std::forward<Args>(args)...);
  }
  void push_back(T&& x) { emplace_back(std::move(x)); }
  void push_back(const T& x) { emplace_back(x); }
  void clear() {
    for (std::size_t i = 0; i < in_place_; ++i) place_[i] = T();
    in_place_ = 0;
    many_.reset();
  }
  void reserve(std::size_t n) {
    if (n <= N) return;
    if (!many_) spill(n);
    many_->reserve(n);
  }

  std::size_t size() const { return many_ ? many_->size() : in_place_; }
  bool empty() const { return size() == 0; }
  T* data() { return many_ ? many_->data() : place_.data(); }
  const T* data() const { return many_ ? many_->data() : place_.data(); }
  T* begin() { return data(); }
  T* end() { return data() + size(); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[size() - 1]; }
  const T& back() const { return data()[size() - 1]; }
  std::span<const T> view() const { return {data(), size()}; }

 private:
  // emplace_back once the places are taken.
  template <class... Args>
  T& emplace_past(Args&&... args) {
    if (!many_) {
      // Made before the others move, in case `args` refer to one of them.
      T next(std::forward<Args>(args)...);
      spill(2 * N);
      return many_->emplace_back(std::move(next));
    }
    return many_->emplace_back(std::forward<Args>(args)...);
  }
  // Moves the elements held in place to a vector with room for `room`.
  void spill(std::size_t room) {
    many_ = std::make_unique<std::vector<T>>();
    many_->reserve(room);
    for (std::size_t i = 0; i < in_place_; ++i) many_->push_back(std::exchange(place_[i], T()));
    in_place_ = 0;
  }

  std::array<T, N> place_{};
  std::size_t in_place_ = 0;
  std::unique_ptr<std::vector<T>> many_;
};

}  // namespace few
