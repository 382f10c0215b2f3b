// Host threading objects: named threads, mutexes, counting semaphores, auto-reset events and
// condition variables with timed waits (milliseconds), and the host's logical main thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Kora::System::Threading {

// A host thread number: 0 names no thread; the first thread to ask gets 1, and so on.
using ThreadId = uint64_t;
constexpr ThreadId kNoThread = 0;

// The host number of the calling thread.
ThreadId CurrentThreadId();
// The name the calling thread runs under ("" for a thread the host did not start, except the
// process's first thread, which is "main").
std::string CurrentThreadName();

// A thread of the host. Derive, implement Run, and start it one of two ways:
// - Start(): a joinable thread; Join() waits for Run to return (the destructor joins too).
// - StartDetached(self): the thread holds `self` until Run returns, so an object that nobody
//   else holds is destroyed on its own thread as its last act. Nothing may join it.
class Thread {
 public:
  explicit Thread(std::string name);
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  const std::string& Name() const { return name_; }
  // The host number of the running thread (kNoThread before it starts).
  ThreadId Id() const;

  void Start();
  static void StartDetached(const std::shared_ptr<Thread>& self);
  // Code that may run only on the logical main thread calls this first: on any other thread it
  // is an internal error naming both threads.
  static void EnforceLogicalMainThread();
  void Join();
  bool IsJoinable() const { return thread_.joinable(); }

 protected:
  virtual void Run() = 0;

 private:
  static void Enter(Thread* thread);

  std::string name_;
  std::thread thread_;
  std::atomic<ThreadId> id_{kNoThread};
};

class Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }
  bool TryLock() { return mutex_.try_lock(); }
  // BasicLockable, so std::lock_guard and std::unique_lock work on it.
  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }
  bool try_lock() { return mutex_.try_lock(); }
  std::mutex& Native() { return mutex_; }

 private:
  std::mutex mutex_;
};

// Holds a Mutex for its scope.
class MutexGuard {
 public:
  explicit MutexGuard(Mutex& mutex) : mutex_(mutex) { mutex_.Lock(); }
  ~MutexGuard() { mutex_.Unlock(); }
  MutexGuard(const MutexGuard&) = delete;
  MutexGuard& operator=(const MutexGuard&) = delete;

 private:
  Mutex& mutex_;
};

// Waits on a Mutex the caller holds. A timed wait answers false when the time ran out; it may
// also wake early (as any condition variable may), so callers test their condition in a loop.
class ConditionVariable {
 public:
  void Wait(Mutex& mutex);
  bool Wait(Mutex& mutex, int timeout_ms);
  void NotifyOne() { cv_.notify_one(); }
  void NotifyAll() { cv_.notify_all(); }

 private:
  std::condition_variable cv_;
};

// A counting semaphore.
class Semaphore {
 public:
  explicit Semaphore(int initial = 0) : count_(initial) {}
  void Post(int n = 1);
  void Wait();
  // False when the time ran out with the count still 0.
  bool Wait(int timeout_ms);
  bool TryWait();
  int AskCount();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int count_;
};

// An auto-reset event: a signal wakes one waiter (or the next one to wait) and is then used up.
class Event {
 public:
  void Signal();
  void Reset();
  void Wait();
  // False when the time ran out unsignalled.
  bool Wait(int timeout_ms);
  bool IsSignalled();

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool signalled_ = false;
};

// The logical main thread: the thread that host code which demands the main thread treats as
// such. It starts as the process's first thread (the one that loaded the host).
ThreadId AskLogicalMainThread();
// Makes `thread` the logical main thread; answers the previous one.
ThreadId SetLogicalMainThread(ThreadId thread);
bool IsLogicalMainThread();

// Makes the calling thread the logical main thread for its scope and restores the previous one
// at its end, also when an exception leaves the scope.
class LogicalMainThreadScope {
 public:
  LogicalMainThreadScope() : previous_(SetLogicalMainThread(CurrentThreadId())) {}
  ~LogicalMainThreadScope() { SetLogicalMainThread(previous_); }
  LogicalMainThreadScope(const LogicalMainThreadScope&) = delete;
  LogicalMainThreadScope& operator=(const LogicalMainThreadScope&) = delete;

 private:
  ThreadId previous_;
};

}  // namespace Kora::System::Threading
