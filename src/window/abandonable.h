#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "progress.h"

namespace recedit {

// Runs work on a thread of its own and waits for it, asking progress every tenth of a second
// whether to go on. When the user cancels, this throws OperationCancelled at once and leaves the
// thread to end unseen: for work that cannot be stopped (libclang's parse, which a header that
// includes a FIFO holds for ever). work must own all it uses; its result is then dropped.
template <typename Result>
Result RunAbandonable(std::function<Result()> work, const Progress& progress) {
  ReportProgress(progress, 0, 1);
  struct Shared {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::optional<Result> result;
    std::exception_ptr failure;
  };
  const auto shared = std::make_shared<Shared>();
  std::thread([shared, work = std::move(work)] {
    std::optional<Result> result;
    std::exception_ptr failure;
    try {
      result.emplace(work());
    } catch (...) {
      failure = std::current_exception();
    }
    const std::lock_guard lock(shared->mutex);
    shared->result = std::move(result);
    shared->failure = failure;
    shared->done = true;
    shared->finished.notify_all();
  }).detach();
  std::unique_lock lock(shared->mutex);
  while (!shared->finished.wait_for(lock, std::chrono::milliseconds(100),
                                    [&] { return shared->done; })) {
    lock.unlock();
    ReportProgress(progress, 0, 1);
    lock.lock();
  }
  if (shared->failure) std::rethrow_exception(shared->failure);
  return std::move(*shared->result);
}

}  // namespace recedit
