// Parsing ahead: worker threads parse the statements that follow the one the
// generator asks for, and their results are handed out in input order, with
// the diagnostics each one wrote shown when its turn comes. The outcome is
// the one of parsing them one after another: statements that only read the
// table registry run side by side; writers, the statements that add to it or
// change it, run in input order, each after the writer before it; a table
// that one adds stays hidden from the statements before it (tables::View),
// and a writer that changes the registry otherwise runs alone.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "driver/stmt.h"
#include "gen/gen.h"
#include "sql/splitter.h"

namespace prefetch {

// What a statement may do to the table registry, told by its first keyword
// (after blanks and comments).
enum class Effect : std::uint8_t {
  Reads,    // SELECT, INSERT, REPLACE, UPDATE, DELETE: runs beside any other
            // statement that reads or adds
  Adds,     // CREATE: may add a table, which statements before it do not see;
            // runs after every earlier statement that adds or changes
  Changes,  // anything else (DROP, ALTER, ...): runs alone
};
Effect effect_of(std::string_view text);

class Prefetch {
 public:
  // `source` gives the statement pieces in order, false at the end, as
  // splitter::Splitter::read does; `parse` turns one into its
  // record, or nothing when it is skipped, and may log diagnostics. Both must
  // stay valid while the Prefetch is used. Nothing is read before the first
  // call, and no thread is started for an input of a few statements.
  using Source = std::function<bool(splitter::Piece& into)>;
  using Parse = std::function<std::optional<stmt::Statement>(const splitter::Piece&)>;
  Prefetch(Source source, Parse parse, unsigned workers);
  ~Prefetch();
  Prefetch(const Prefetch&) = delete;
  Prefetch& operator=(const Prefetch&) = delete;

  // Both hand out the statements in input order, writing on the way the
  // diagnostics of the statements they pass and raising again a failure that
  // one of them raised. next() gives the next record, or nothing at the end.
  std::optional<stmt::Statement> next();
  // As gen::Statements::next_rendered; when it is called first, the workers
  // render each statement too, for the number it will be delivered as when
  // no statement before it fails.
  bool next_rendered(const gen::Statements::Render& render, std::string& out);
  // As gen::Statements::take_all.
  std::vector<stmt::Statement> take_all();

 private:
  static constexpr std::size_t cache_line = 64;

  // Records, kept by the thread that parsed them until they have been handed
  // out and it parses another statement: memory is freed by the thread that
  // took it, as freeing another thread's memory makes both wait on the
  // allocator's lock.
  struct Held {
    std::uint64_t n;
    std::optional<stmt::Statement> record;
  };
  using Records = std::deque<Held>;
  struct Worker {
    std::thread thread;
    Records records;
  };

  // One statement in flight. The thread that claims it owns its piece and
  // results until `done`; the flags are atomic because threads that lost the
  // race for it may still look at them while the slot takes a new statement.
  // Kept apart in memory from what other threads write meanwhile: a thread
  // that waits for `done` would otherwise slow down the one that fills it.
  struct alignas(cache_line) Slot {
    // The statement's number while it waits to be taken, with `taken` set
    // once a thread has it: a thread whose view of the slot is old cannot
    // take the later statement that the slot holds by then.
    std::atomic<std::uint64_t> ticket{0};
    std::atomic<bool> done{false};
    std::atomic<Effect> effect{Effect::Reads};
    // One past the number of the latest statement before this one that adds
    // or changes; 0 when there is none.
    std::atomic<std::uint64_t> after_writer{0};
    // For a writer: one past the number of the next writer, once it has been
    // read; 0 until then.
    std::atomic<std::uint64_t> next_writer{0};
    alignas(cache_line) splitter::Piece piece;
    stmt::Statement* record = nullptr;  // in the records of the thread that parsed it
    std::string log;
    std::exception_ptr failure;
    bool rendered = false;       // `text` holds the record rendered ahead,
    std::size_t rendered_as = 0;  // for this delivered number
    std::string text;
  };

  // Statements held at most: enough to keep the workers busy while the
  // generator writes, little enough to keep memory flat.
  static constexpr std::size_t window_size = 1024;
  static constexpr std::uint64_t taken = std::uint64_t{1} << 63;

  Slot& slot(std::uint64_t n) { return slots_[n % window_size]; }
  void start();
  // Reads the next chunk of statements when no other thread is reading and
  // the window has room for it; false when it read nothing.
  bool try_read();
  bool top_up();
  // The statement due, once parsed, with its diagnostics written and its
  // failure raised; null at the end of the input.
  Slot* front();
  // Starts fetching the memory of the next statements to hand out.
  void fetch_ahead();
  // Frees the front slot for a later statement; its piece keeps its memory.
  void release(Slot& s);
  // Tells the other threads how far the statements have been handed out.
  void publish();
  // Whether statement n, held by `s`, may start now.
  bool due(const Slot& s, std::uint64_t n) const;
  // Takes statement n for this thread; false when another thread has it.
  bool take(Slot& s, std::uint64_t n);
  // Takes the first statement, in input order, whose turn to start has come.
  std::optional<std::uint64_t> claim();
  // Parses statement n, which this thread has taken, and then the writers it
  // takes on the way.
  void run(std::uint64_t n, Records& records);
  // Parses statement n; the next writer when this thread took it after.
  std::optional<std::uint64_t> parse(std::uint64_t n, Records& records);
  void work(Worker& self);
  // How far the statements have got; taken before a thread looks for work,
  // so that a change after that look is never missed.
  struct Progress {
    std::uint64_t next, finished, pushed, released, writers_done;
    bool operator==(const Progress&) const = default;
  };
  Progress progress() const;
  // Waits until `ready()` holds or progress() differs from `seen`: first
  // watching, then sleeping until woken.
  template <class Ready>
  void idle(const Progress& seen, Ready ready);
  void wake();

  Source source_;
  Parse parse_;
  unsigned worker_target_;
  bool started_ = false;
  // The source is read by one thread at a time, the one that set reading_;
  // the state below is that thread's until source_done_ is set.
  std::atomic<bool> reading_{false};
  std::atomic<bool> source_done_{false};
  std::string tail_log_;               // what the source logged, shown at the end
  std::exception_ptr source_failure_;  // raised at the end too
  std::uint64_t after_writer_ = 0;     // after_writer for the next statement read
  std::optional<gen::Statements::Render> render_;  // fixed before the workers start
  // Statement n is tables::View number first_ + n: numbers keep growing from
  // one input to the next, so tables of earlier inputs stay in view.
  std::uint64_t first_;
  static std::uint64_t numbered_;
  std::size_t delivered_ = 0;

  // Statements are numbered from 0 in input order. Those from base_ (the next
  // to hand out) to pushed_ are in slots_; those before next_ have been
  // claimed and finished_ of them have finished; skipped_ of those handed
  // out gave no record. base_ belongs to the thread reading the sequence;
  // the others see released_, which lags behind it by less than a batch.
  std::unique_ptr<Slot[]> slots_;
  std::uint64_t base_ = 0;
  alignas(cache_line) std::atomic<std::uint64_t> released_{0};
  alignas(cache_line) std::atomic<std::uint64_t> pushed_{0};
  alignas(cache_line) std::atomic<std::uint64_t> next_{0};
  alignas(cache_line) std::atomic<std::uint64_t> finished_{0};
  alignas(cache_line) std::atomic<std::uint64_t> skipped_{0};
  // One past the latest statement that adds or changes and has finished
  // (they finish in order); 0 when none has.
  std::atomic<std::uint64_t> writers_done_{0};
  alignas(cache_line) std::atomic<bool> stopping_{false};

  // Read by every wake(), so apart from the mutex and condition variable
  // that sleeping threads keep changing.
  alignas(cache_line) std::atomic<unsigned> sleepers_{0};
  alignas(cache_line) std::mutex mutex_;
  std::condition_variable woken_;
  std::uint64_t wakes_ = 0;  // guarded by mutex_
  alignas(cache_line) std::vector<std::unique_ptr<Worker>> workers_;
  Records own_records_;  // of the statements this thread parses
};

}  // namespace prefetch
