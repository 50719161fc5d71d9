/*
 * Destroys an arena's values before releasing or reusing their memory, and finds room when the
 * current block lacks it.
 */
#include "sql/arena.h"

namespace arena {

void Arena::clear() {
  while (Destructor* d = last_) {
    last_ = d->older;
    d->destroy(d);
  }
  large_.clear();
  used_blocks_ = 0;
  next_ = nullptr;
  room_ = 0;
}

void* Arena::allocate_slow(std::size_t size) {
  // An oversized request leaves the current block open for later small ones.
  if (size > block_size) return large_.emplace_back(std::make_unique<std::byte[]>(size)).get();
  if (used_blocks_ == blocks_.size()) blocks_.push_back(std::make_unique<std::byte[]>(block_size));
  next_ = blocks_[used_blocks_++].get() + size;
  room_ = block_size - size;
  return next_ - size;
}

}  // namespace arena
