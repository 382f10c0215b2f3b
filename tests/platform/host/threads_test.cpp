// Tests of the host threading objects: named and self-owning threads, events, semaphores,
// condition variables and the logical main thread.
#include <gtest/gtest.h>
#include <kora/threads.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace T = Kora::System::Threading;

namespace {

class Recorder : public T::Thread {
 public:
  Recorder(std::string name, T::Event* done, std::atomic<int>* destroyed = nullptr)
      : Thread(std::move(name)), done_(done), destroyed_(destroyed) {}
  ~Recorder() override {
    if (destroyed_) destroyed_->fetch_add(1);
  }
  std::string seen_name;
  T::ThreadId seen_id = T::kNoThread;

 protected:
  void Run() override {
    seen_name = T::CurrentThreadName();
    seen_id = T::CurrentThreadId();
    if (done_) done_->Signal();
  }

 private:
  T::Event* done_;
  std::atomic<int>* destroyed_;
};

TEST(ThreadsTest, JoinableThreadRunsUnderItsName) {
  Recorder r("GemkorCompression", nullptr);
  r.Start();
  r.Join();
  EXPECT_EQ(r.seen_name, "GemkorCompression");
  EXPECT_EQ(r.seen_id, r.Id());
  EXPECT_NE(r.seen_id, T::CurrentThreadId());
}

TEST(ThreadsTest, DetachedThreadDestroysItsObjectWhenRunEnds) {
  T::Event done;
  std::atomic<int> destroyed{0};
  {
    auto r = std::make_shared<Recorder>("GemkorWriter", &done, &destroyed);
    T::Thread::StartDetached(r);
  }
  ASSERT_TRUE(done.Wait(5000));
  for (int i = 0; i < 500 && destroyed.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(destroyed.load(), 1);
}

TEST(ThreadsTest, EventSignalIsKeptUntilOneWaiterTakesIt) {
  T::Event e;
  EXPECT_FALSE(e.Wait(10));
  e.Signal();
  e.Signal();  // signals do not count up
  EXPECT_TRUE(e.Wait(0));
  EXPECT_FALSE(e.Wait(10));

  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i)
    waiters.emplace_back([&] {
      if (e.Wait(300)) woken.fetch_add(1);
    });
  e.Signal();
  for (auto& w : waiters) w.join();
  EXPECT_EQ(woken.load(), 1);
}

TEST(ThreadsTest, SemaphoreCountsPostsAcrossThreads) {
  T::Semaphore s(0);
  std::thread poster([&] { s.Post(3); });
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.Wait(5000));
  poster.join();
  EXPECT_FALSE(s.Wait(10));
  EXPECT_FALSE(s.TryWait());
  s.Post();
  EXPECT_EQ(s.AskCount(), 1);
}

TEST(ThreadsTest, ConditionVariableTimedWaitTimesOutAndNotifyWakes) {
  T::Mutex m;
  T::ConditionVariable cv;
  bool ready = false;
  {
    T::MutexGuard g(m);
    EXPECT_FALSE(cv.Wait(m, 20));
  }
  std::thread t([&] {
    T::MutexGuard g(m);
    ready = true;
    cv.NotifyAll();
  });
  {
    T::MutexGuard g(m);
    while (!ready) ASSERT_TRUE(cv.Wait(m, 5000));
  }
  t.join();
}

TEST(ThreadsTest, LogicalMainThreadScopeRestoresThePreviousOneAlsoOnException) {
  T::ThreadId main = T::AskLogicalMainThread();
  EXPECT_TRUE(T::IsLogicalMainThread());
  std::thread t([&] {
    EXPECT_FALSE(T::IsLogicalMainThread());
    try {
      T::LogicalMainThreadScope scope;
      EXPECT_TRUE(T::IsLogicalMainThread());
      EXPECT_EQ(T::AskLogicalMainThread(), T::CurrentThreadId());
      throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(T::AskLogicalMainThread(), main);
  });
  t.join();
  EXPECT_EQ(T::AskLogicalMainThread(), main);
}

}  // namespace
