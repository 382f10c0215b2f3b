// Host threading objects on the C++ standard library: named threads, mutexes, semaphores,
// auto-reset events, condition variables and the logical main thread.
#include <kora/error.h>
#include <kora/threads.h>
#include <pthread.h>

namespace Kora::System::Threading {
namespace {

// Ids are counted up from 1 and not reused, so unlike OS thread ids an old one does not come to
// mean a new thread.
std::atomic<ThreadId> g_next_id{1};

// The id is drawn when the record is built, which happens on a thread's first use of
// this_thread_info. Threads started elsewhere thus get an id too, but have an empty name.
struct ThreadInfo {
  ThreadId id = g_next_id.fetch_add(1);
  std::string name;
};
ThreadInfo& this_thread_info() {
  thread_local ThreadInfo info;
  return info;
}

// The thread that runs the host's static initialisers is the process's first thread.
ThreadId first_thread_id() {
  // The lambda runs once, on whichever thread calls first. That is why FirstThreadInit calls it
  // during static initialisation.
  static const ThreadId id = [] {
    ThreadInfo& info = this_thread_info();
    if (info.name.empty()) info.name = "main";
    return info.id;
  }();
  return id;
}
std::atomic<ThreadId> g_logical_main{kNoThread};
struct FirstThreadInit {
  FirstThreadInit() { g_logical_main.store(first_thread_id()); }
} g_first_thread_init;

void name_os_thread(const std::string& name) {
  // The OS keeps at most 15 characters; the host keeps the whole name.
  std::string os_name = name.substr(0, 15);
  // A longer name would make the Linux call fail and leave the thread's name unchanged, hence the
  // cut.
  pthread_setname_np(pthread_self(), os_name.c_str());
}

// Negative timeouts become 0, so they poll once instead of waiting for ever.
std::chrono::milliseconds ms(int timeout_ms) { return std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms); }

}  // namespace

ThreadId CurrentThreadId() { return this_thread_info().id; }
std::string CurrentThreadName() { return this_thread_info().name; }

Thread::Thread(std::string name) : name_(std::move(name)) {}

// Waits for the thread to finish. If the object is destroyed on its own thread it detaches
// instead, because a thread cannot join itself.
Thread::~Thread() {
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();
    else
      thread_.join();
  }
}

ThreadId Thread::Id() const { return id_.load(); }

// Runs on the new thread. Name and id are set before Run, so code inside Run already sees them;
// other threads may read the id earlier and find its initial value.
void Thread::Enter(Thread* thread) {
  ThreadInfo& info = this_thread_info();
  info.name = thread->name_;
  thread->id_.store(info.id);
  name_os_thread(thread->name_);
  thread->Run();
}

// The thread holds a plain pointer to this object, which must outlive Run. Do not start again
// before Join: assigning to a joinable std::thread ends the process.
void Thread::Start() {
  thread_ = std::thread([this] { Enter(this); });
}

// The lambda's shared pointer keeps the object alive until Run returns. thread_ is not set, so
// Join and the destructor have nothing to wait for.
void Thread::StartDetached(const std::shared_ptr<Thread>& self) {
  std::thread([held = self]() mutable {
    Enter(held.get());
    held.reset();
  }).detach();
}

void Thread::Join() {
  if (thread_.joinable()) thread_.join();
}

void ConditionVariable::Wait(Mutex& mutex) {
  // The caller must already hold the mutex. adopt_lock takes it over without locking again, and
  // release below hands it back still locked.
  std::unique_lock<std::mutex> lock(mutex.Native(), std::adopt_lock);
  // There is no predicate here, so a wake-up may be spurious and the caller has to test its
  // condition again.
  cv_.wait(lock);
  lock.release();
}

bool ConditionVariable::Wait(Mutex& mutex, int timeout_ms) {
  std::unique_lock<std::mutex> lock(mutex.Native(), std::adopt_lock);
  // True means woken before the time ran out, which includes spurious wake-ups.
  bool woken = cv_.wait_for(lock, ms(timeout_ms)) == std::cv_status::no_timeout;
  lock.release();
  return woken;
}

// Adds n permits and notifies after the lock is released, so a woken thread does not run straight
// into it. Post(3) wakes every waiter; three can pass and the others find the count at 0 and wait
// again.
void Semaphore::Post(int n) {
  {
    std::lock_guard lock(mutex_);
    count_ += n;
  }
  if (n == 1)
    cv_.notify_one();
  else
    cv_.notify_all();
}

void Semaphore::Wait() {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [this] { return count_ > 0; });
  --count_;
}

bool Semaphore::Wait(int timeout_ms) {
  std::unique_lock lock(mutex_);
  // A timeout leaves the count untouched; a permit is taken only when true is returned.
  if (!cv_.wait_for(lock, ms(timeout_ms), [this] { return count_ > 0; })) return false;
  --count_;
  return true;
}

bool Semaphore::TryWait() {
  std::lock_guard lock(mutex_);
  if (count_ <= 0) return false;
  --count_;
  return true;
}

int Semaphore::AskCount() {
  std::lock_guard lock(mutex_);
  return count_;
}

// The signal is a flag, not a count: two signals before anyone waits let a single waiter through.
void Event::Signal() {
  {
    std::lock_guard lock(mutex_);
    signalled_ = true;
  }
  cv_.notify_one();
}

void Event::Reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

void Event::Wait() {
  std::unique_lock lock(mutex_);
  cv_.wait(lock, [this] { return signalled_; });
  // Cleared while the lock is still held, so one signal releases one waiter.
  signalled_ = false;
}

bool Event::Wait(int timeout_ms) {
  std::unique_lock lock(mutex_);
  if (!cv_.wait_for(lock, ms(timeout_ms), [this] { return signalled_; })) return false;
  signalled_ = false;
  return true;
}

// Only looks: the signal stays for the next Wait.
bool Event::IsSignalled() {
  std::lock_guard lock(mutex_);
  return signalled_;
}

void Thread::EnforceLogicalMainThread() {
  if (IsLogicalMainThread()) return;
  ERROR_internal(__FILE__, __LINE__, "Thread %llu (\"%s\") is not the logical main thread %llu",
                 static_cast<unsigned long long>(CurrentThreadId()), CurrentThreadName().c_str(),
                 static_cast<unsigned long long>(AskLogicalMainThread()));
}

ThreadId AskLogicalMainThread() { return g_logical_main.load(); }
// Returns the former main thread in the same atomic step, so the caller can put it back later.
ThreadId SetLogicalMainThread(ThreadId thread) { return g_logical_main.exchange(thread); }
bool IsLogicalMainThread() { return g_logical_main.load() == CurrentThreadId(); }

}  // namespace Kora::System::Threading
