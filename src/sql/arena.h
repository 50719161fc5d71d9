// Storage for the values of the grammar's rules while one statement is
// parsed. The parser's stack then holds only addresses and small plain
// values, which it can move and drop without calling anything.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace arena {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena() { clear(); }

  // A new T made from `args`, alive until clear().
  template <class T, class... Args>
  T* make(Args&&... args) {
    if constexpr (std::is_trivially_destructible_v<T>) {
      static_assert(alignof(T) <= alignof(std::max_align_t) && sizeof(T) <= block_size);
      return new (allocate(sizeof(T))) T(std::forward<Args>(args)...);
    } else {
      return make_result([&] { return T(std::forward<Args>(args)...); });
    }
  }

  // The value `make()` returns, made where it stays: it is neither moved
  // there nor dropped as a moved-from temporary. The value comes after the
  // link that destroys it; it is linked once it is made, so that a
  // constructor that fails leaves nothing to undo.
  template <class F>
  auto* make_result(F&& make) {
    using T = decltype(make());
    static_assert(!std::is_trivially_destructible_v<T> && alignof(T) <= alignof(std::max_align_t) &&
                  sizeof(Owned<T>) <= block_size);
    auto* made = new (allocate(sizeof(Owned<T>)))
        Owned<T>{{last_, [](Destructor* d) { static_cast<Owned<T>*>(d)->~Owned<T>(); }}, make()};
    last_ = made;
    return &made->value;
  }

  // Destroys everything made, newest first, and keeps the memory for the
  // next statement.
  void clear();

  // Room for `size` bytes, alive until clear().
  void* allocate(std::size_t size) {
    size = (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (size > room_) return allocate_slow(size);
    void* p = next_;
    next_ += size;
    room_ -= size;
    return p;
  }

 private:
  // What destroys a value that needs it, in the arena in front of the value:
  // the values made so far are linked newest first.
  struct Destructor {
    Destructor* older;
    void (*destroy)(Destructor*);
  };
  template <class T>
  struct Owned : Destructor {
    T value;
  };
  static constexpr std::size_t block_size = 16 * 1024;

  void* allocate_slow(std::size_t size);

  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::vector<std::unique_ptr<std::byte[]>> large_;  // rooms past a block's size, freed by clear()
  std::size_t used_blocks_ = 0;  // blocks_[used_blocks_ - 1] is being filled
  std::byte* next_ = nullptr;
  std::size_t room_ = 0;
  Destructor* last_ = nullptr;
};

// Values of one type that the grammar makes many times per statement and
// mostly moves from before they are dropped (expressions): held in chunks of
// their own, so that clear() destroys each by a direct call, where a value
// moved from costs a test, rather than through a link and an indirect call.
template <class T>
class Slots {
 public:
  Slots() = default;
  Slots(const Slots&) = delete;
  Slots& operator=(const Slots&) = delete;
  ~Slots() { clear(); }

  // A new T made from `value`, alive until clear().
  T* make(T&& value) {
    if (next_ == end_) next_chunk();
    T* made = new (next_) T(std::move(value));
    ++next_;
    return made;
  }

  // Destroys everything made, and keeps the chunks for the next statement.
  void clear() {
    for (std::size_t i = 0; i < used_chunks_; ++i) {
      T* first = chunks_[i]->slots();
      T* last = i + 1 == used_chunks_ ? next_ : first + chunk_size;
      std::destroy(first, last);
    }
    used_chunks_ = 0;
    next_ = end_ = nullptr;
  }

 private:
  static constexpr std::size_t chunk_size = 256;
  struct Chunk {
    alignas(T) std::byte room[chunk_size * sizeof(T)];
    T* slots() { return reinterpret_cast<T*>(room); }
  };

  void next_chunk() {
    if (used_chunks_ == chunks_.size()) chunks_.push_back(std::make_unique<Chunk>());
    next_ = chunks_[used_chunks_++]->slots();
    end_ = next_ + chunk_size;
  }

  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::size_t used_chunks_ = 0;  // chunks_[used_chunks_ - 1] is being filled
  T* next_ = nullptr;
  T* end_ = nullptr;
};

// Memory from an arena for a container whose elements live as long as the
// arena's values: given back only when the arena is cleared.
template <class T>
struct Allocator {
  using value_type = T;
  explicit Allocator(Arena& a) : arena(&a) {}
  template <class U>
  Allocator(const Allocator<U>& other) : arena(other.arena) {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    return static_cast<T*>(arena->allocate(n * sizeof(T)));
  }
  void deallocate(T*, std::size_t) {}
  bool operator==(const Allocator& other) const { return arena == other.arena; }

  Arena* arena;
};

// A vector in an arena: growing it costs no heap block.
template <class T>
using Vector = std::vector<T, Allocator<T>>;

// The value at `p` moved out, or a fresh T when an optional rule was empty
// (null). Values without an empty form are never null.
template <class T>
T take(T* p) {
  if constexpr (std::is_default_constructible_v<T>)
    if (!p) return T{};
  return std::move(*p);
}

// take() for a value that may be absent.
template <class T>
std::optional<T> take_opt(T* p) {
  if (!p) return std::nullopt;
  return std::move(*p);
}

}  // namespace arena
