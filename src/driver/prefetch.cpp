#include "driver/prefetch.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

#include "driver/error.h"
#include "schema/tables.h"
#include "sql/chars.h"

namespace prefetch {

namespace {

// Statements read from the input at a time.
constexpr std::size_t chunk = 64;
// Statements handed out before the other threads are told.
constexpr std::size_t release_batch = 32;
// How long an idle thread watches for work before it sleeps: waking a
// sleeping thread takes longer than most statements take to parse.
constexpr auto spin_time = std::chrono::microseconds(50);

void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Offset of the first word of `text`, past blanks and comments; npos when a
// comment does not end.
std::size_t first_word(std::string_view text) {
  std::size_t i = 0;
  for (;;) {
    while (i < text.size() && is_blank(text[i])) ++i;
    std::string_view rest = text.substr(i);
    if (rest.starts_with("--")) {
      i = text.find('\n', i);
    } else if (rest.starts_with("/*")) {
      i = text.find("*/", i + 2);
      if (i != std::string_view::npos) i += 2;
    } else {
      return i;
    }
    if (i == std::string_view::npos) return i;
  }
}

}  // namespace

Effect effect_of(std::string_view text) {
  static constexpr std::pair<std::string_view, Effect> keywords[] = {
      {"select", Effect::Reads},  {"insert", Effect::Reads}, {"replace", Effect::Reads},
      {"update", Effect::Reads},  {"delete", Effect::Reads}, {"create", Effect::Adds},
  };
  std::size_t start = first_word(text);
  if (start == std::string_view::npos) return Effect::Changes;
  std::size_t end = start;
  while (end < text.size() && chars::is_letter(text[end])) ++end;
  std::string_view word = text.substr(start, end - start);
  for (const auto& [keyword, effect] : keywords) {
    if (keyword.size() == word.size() &&
        std::equal(keyword.begin(), keyword.end(), word.begin(),
                   [](char k, char c) { return k == chars::to_lower(c); }))
      return effect;
  }
  return Effect::Changes;
}

std::uint64_t Prefetch::numbered_ = 1;

Prefetch::Prefetch(Source source, Parse parse, unsigned workers)
    : source_(std::move(source)),
      parse_(std::move(parse)),
      worker_target_(workers),
      first_(numbered_),
      slots_(std::make_unique<Slot[]>(window_size)) {}

Prefetch::~Prefetch() {
  stopping_ = true;
  wake();
  for (const std::unique_ptr<Worker>& w : workers_) w->thread.join();
  numbered_ = first_ + pushed_.load();
}

void Prefetch::start() {
  started_ = true;
  try {
    for (unsigned i = 0; i < worker_target_; ++i) {
      Worker& w = *workers_.emplace_back(std::make_unique<Worker>());
      w.thread = std::thread([this, &w] { work(w); });
    }
  } catch (const std::system_error&) {
    workers_.pop_back();
    // Fewer threads than asked for: the caller's thread parses what is left.
  }
}

std::optional<stmt::Statement> Prefetch::next() {
  while (Slot* s = front()) {
    // A copy in this thread's memory, as the generator frees it here.
    std::optional<stmt::Statement> record;
    if (s->record) record = *s->record;
    release(*s);
    if (record) {
      ++delivered_;
      return record;
    }
  }
  return std::nullopt;
}

std::vector<stmt::Statement> Prefetch::take_all() {
  std::vector<stmt::Statement> all;
  while (Slot* s = front()) {
    if (s->record) {
      // Moved: nothing frees the records until the end, when the workers
      // are idle.
      all.push_back(std::move(*s->record));
      ++delivered_;
    }
    release(*s);
  }
  return all;
}

bool Prefetch::next_rendered(const gen::Statements::Render& render, std::string& out) {
  if (!started_ && !render_) render_ = render;
  while (Slot* s = front()) {
    if (!s->record) {
      release(*s);
      continue;
    }
    if (s->rendered && s->rendered_as == delivered_) {
      out += s->text;
    } else {
      render(delivered_, *s->record, out);
    }
    ++delivered_;
    release(*s);
    return true;
  }
  return false;
}

Prefetch::Slot* Prefetch::front() {
  if (!started_) {
    // An input that ends within the first chunk is not worth the threads.
    try_read();
    if (!source_done_.load(std::memory_order_acquire)) start();
  }
  // Idle threads read ahead; this one reads when it has nothing else to do.
  while (base_ == pushed_.load(std::memory_order_acquire)) {
    if (source_done_.load(std::memory_order_acquire) && base_ == pushed_.load()) {
      error::write_log(tail_log_);
      tail_log_.clear();
      if (std::exception_ptr failure = std::exchange(source_failure_, nullptr))
        std::rethrow_exception(failure);
      return nullptr;
    }
    publish();
    Progress seen = progress();
    if (!try_read())
      idle(seen, [&] { return base_ != pushed_.load() || source_done_.load(); });
  }
  Slot& s = slot(base_);
  fetch_ahead();
  // This thread parses only when no worker could be started: a statement it
  // took on would hold up the ones the workers have finished meanwhile.
  while (!s.done.load(std::memory_order_acquire)) {
    publish();
    Progress seen = progress();
    if (std::optional<std::uint64_t> n = workers_.empty() ? claim() : std::nullopt) {
      run(*n, own_records_);
    } else if (!try_read()) {
      idle(seen, [&] { return s.done.load(std::memory_order_acquire); });
    }
  }
  error::write_log(s.log);
  s.log.clear();
  if (std::exception_ptr failure = std::exchange(s.failure, nullptr)) {
    release(s);
    std::rethrow_exception(failure);
  }
  return &s;
}

void Prefetch::fetch_ahead() {
  // The slots ahead were filled on other threads: asking for their memory a
  // few statements early hides the wait for it.
  constexpr std::uint64_t slots_ahead = 4, text_ahead = 2;
  const Slot& later = slot(base_ + slots_ahead);
  for (const char* line = reinterpret_cast<const char*>(&later);
       line < reinterpret_cast<const char*>(&later + 1); line += cache_line)
    __builtin_prefetch(line);
  // Its text may be read only once its parser is done with it.
  const Slot& soon = slot(base_ + text_ahead);
  if (!soon.done.load(std::memory_order_acquire)) return;
  for (std::size_t at = 0; at < soon.text.size(); at += cache_line)
    __builtin_prefetch(soon.text.data() + at);
}

void Prefetch::release(Slot& s) {
  if (!s.record) skipped_.fetch_add(1, std::memory_order_release);
  s.record = nullptr;
  s.rendered = false;
  s.done.store(false, std::memory_order_relaxed);
  ++base_;
  // Told to the other threads a batch at a time: they watch released_, and
  // every store to it would cost this thread a cache miss.
  if (base_ % release_batch == 0) publish();
}

void Prefetch::publish() {
  if (released_.load(std::memory_order_relaxed) == base_) return;
  released_.store(base_, std::memory_order_seq_cst);
  wake();  // a sleeping thread may wait for room to read the next chunk into
}

bool Prefetch::try_read() {
  if (source_done_.load(std::memory_order_acquire) ||
      reading_.exchange(true, std::memory_order_acquire))
    return false;
  bool read = top_up();
  reading_.store(false, std::memory_order_release);
  return read;
}

bool Prefetch::top_up() {
  std::uint64_t pushed = pushed_.load(std::memory_order_relaxed);
  std::uint64_t base = released_.load(std::memory_order_acquire);
  if (source_done_.load(std::memory_order_relaxed) || pushed - base + chunk > window_size)
    return false;
  bool ended = false;
  {
    error::Capture capture(tail_log_);
    try {
      for (std::uint64_t end = pushed + chunk; pushed < end; ++pushed) {
        Slot& s = slot(pushed);
        if (!source_(s.piece)) {
          ended = true;
          break;
        }
        Effect effect = effect_of(s.piece.text);
        s.effect.store(effect, std::memory_order_relaxed);
        s.after_writer.store(after_writer_, std::memory_order_relaxed);
        s.next_writer.store(0, std::memory_order_relaxed);
        s.ticket.store(pushed, std::memory_order_release);
        if (effect != Effect::Reads) {
          // The previous writer, while still in flight, learns of this one.
          if (after_writer_ > base)
            slot(after_writer_ - 1).next_writer.store(pushed + 1, std::memory_order_release);
          after_writer_ = pushed + 1;
        }
      }
    } catch (...) {
      // Raised once the statements read before it have been handed out.
      source_failure_ = std::current_exception();
      ended = true;
    }
  }
  pushed_.store(pushed, std::memory_order_seq_cst);
  // Only after the last statement is in: the end is where pushed_ stands.
  if (ended) source_done_.store(true, std::memory_order_seq_cst);
  wake();
  return true;
}

bool Prefetch::due(const Slot& s, std::uint64_t n) const {
  if (s.effect.load(std::memory_order_relaxed) == Effect::Changes)
    return finished_.load(std::memory_order_acquire) == n;
  return writers_done_.load(std::memory_order_acquire) >=
         s.after_writer.load(std::memory_order_relaxed);
}

bool Prefetch::take(Slot& s, std::uint64_t n) {
  std::uint64_t free = n;
  if (!s.ticket.compare_exchange_strong(free, n | taken, std::memory_order_acq_rel)) return false;
  // Moves next_ past n when it stood there; a later scan moves it past the
  // statements taken ahead of their turn.
  next_.compare_exchange_strong(free, n + 1, std::memory_order_acq_rel);
  return true;
}

std::optional<std::uint64_t> Prefetch::claim() {
  std::uint64_t end = pushed_.load(std::memory_order_acquire);
  for (std::uint64_t n = next_.load(std::memory_order_acquire); n < end; ++n) {
    Slot& s = slot(n);
    std::uint64_t ticket = s.ticket.load(std::memory_order_acquire);
    if (ticket == (n | taken)) {
      std::uint64_t at = n;
      next_.compare_exchange_strong(at, n + 1, std::memory_order_acq_rel);
      continue;
    }
    // Either the slot already holds a later statement (this scan started
    // from an old next_) or it is not due yet; then neither is any after it.
    if (ticket != n || !due(s, n)) return std::nullopt;
    if (take(s, n)) return n;
  }
  return std::nullopt;
}

void Prefetch::run(std::uint64_t n, Records& records) {
  std::optional<std::uint64_t> next = n;
  while (next) next = parse(*next, records);
}

std::optional<std::uint64_t> Prefetch::parse(std::uint64_t n, Records& records) {
  Slot& s = slot(n);
  std::uint64_t base = released_.load(std::memory_order_acquire);
  while (!records.empty() && records.front().n < base) records.pop_front();
  std::optional<stmt::Statement>& record = records.emplace_back(Held{n, std::nullopt}).record;
  {
    tables::View view(first_ + n);
    error::Capture capture(s.log);
    try {
      record = parse_(s.piece);
    } catch (...) {
      record.reset();
      s.failure = std::current_exception();
    }
  }
  s.record = record ? &*record : nullptr;
  // The statements that wait for a writer need its effect on the registry,
  // which is complete by now, not its rendering.
  bool writer = s.effect.load(std::memory_order_relaxed) != Effect::Reads;
  if (writer) {
    writers_done_.store(n + 1, std::memory_order_seq_cst);
    wake();
  }
  if (render_ && s.record) {
    // Should rendering fail, the statement is rendered again in its turn.
    s.text.clear();
    s.rendered_as = n - skipped_.load(std::memory_order_acquire);
    try {
      (*render_)(s.rendered_as, *s.record, s.text);
      s.rendered = true;
    } catch (...) {
    }
  }
  std::uint64_t next_writer = s.next_writer.load(std::memory_order_acquire);
  s.done.store(true, std::memory_order_release);
  finished_.fetch_add(1, std::memory_order_seq_cst);
  wake();
  // The statements after a writer wait for the next writer, so it is taken
  // at once, ahead of the statements before it that are still waiting.
  if (writer && next_writer > 0) {
    std::uint64_t w = next_writer - 1;
    if (due(slot(w), w) && take(slot(w), w)) return w;
  }
  return std::nullopt;
}

void Prefetch::work(Worker& self) {
  while (!stopping_.load(std::memory_order_acquire)) {
    Progress seen = progress();
    if (std::optional<std::uint64_t> n = claim()) {
      run(*n, self.records);
    } else if (try_read()) {
      continue;
    } else if (source_done_.load(std::memory_order_acquire) &&
               next_.load(std::memory_order_acquire) == pushed_.load(std::memory_order_acquire)) {
      // Every statement has been taken: this thread ends now rather than
      // being woken at the end, and frees what has been handed out.
      std::uint64_t released = released_.load(std::memory_order_acquire);
      while (!self.records.empty() && self.records.front().n < released)
        self.records.pop_front();
      return;
    } else {
      idle(seen, [&] { return stopping_.load(std::memory_order_acquire); });
    }
  }
  // Everything has been handed out or given up by now; freed here, by the
  // thread that took the memory and while the others do the same.
  self.records.clear();
}

void Prefetch::wake() {
  if (sleepers_.load(std::memory_order_seq_cst) == 0) return;
  std::lock_guard lock(mutex_);
  ++wakes_;
  woken_.notify_all();
}

Prefetch::Progress Prefetch::progress() const {
  return {next_.load(), finished_.load(), pushed_.load(), released_.load(), writers_done_.load()};
}

template <class Ready>
void Prefetch::idle(const Progress& seen, Ready ready) {
  auto changed = [&] { return ready() || progress() != seen; };
  auto until = std::chrono::steady_clock::now() + spin_time;
  for (unsigned i = 1; !changed(); ++i) {
    if (i % 64 == 0 && std::chrono::steady_clock::now() > until) {
      std::unique_lock lock(mutex_);
      sleepers_.fetch_add(1, std::memory_order_seq_cst);
      std::uint64_t wakes = wakes_;
      if (!changed()) woken_.wait(lock, [&] { return wakes_ != wakes; });
      sleepers_.fetch_sub(1, std::memory_order_relaxed);
      return;
    }
    relax();
  }
}

}  // namespace prefetch
