// The delete-operation registry: answers of the notifications, pre-delete processes that keep
// objects back, user-interface processes, and registration order.
#include <delete_operation_manager.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using Kora::DeleteOperationManager;
using namespace Kora::Update;

namespace {

// Shared by the listeners and the user-interface processes, so one vector shows the order of calls
// across objects. Tests clear it before each round they check.
std::vector<std::string> g_calls;

// Logs its name with the count it was given, such as "five:3", and returns a fixed answer. The
// answer is an int cast to Response, which lets a test choose any number.
class Listener : public IPreDeleteNotifcation {
 public:
  Listener(std::string name, int answer) : name_(std::move(name)), answer_(answer) {}
  Response NotifyPriorDelete(const uint32_t* /*tags*/, int count) override {
    g_calls.push_back(name_ + ":" + std::to_string(count));
    return static_cast<Response>(answer_);
  }

 private:
  std::string name_;
  int answer_;
};

// Records what it was handed and then asks to keep a fixed set of tags, without looking whether
// they are in to_delete; that is how a test can keep back a tag that was never listed.
class Keeper : public IPreDeleteProcess {
 public:
  explicit Keeper(std::vector<uint32_t> keep) : keep_(std::move(keep)) {}
  void Process(const std::vector<uint32_t>& to_delete, const std::vector<uint32_t>& others,
               const std::function<void(uint32_t)>& keep) override {
    // Stored as a copy, because the manager takes the kept tags out of the vector after this call.
    seen.push_back(to_delete);
    seen_others = others;
    for (uint32_t tag : keep_) keep(tag);
  }
  std::vector<std::vector<uint32_t>> seen;
  std::vector<uint32_t> seen_others;

 private:
  std::vector<uint32_t> keep_;
};

class UiProcess : public IPostDeleteProcessUIOnly {
 public:
  explicit UiProcess(std::string name) : name_(std::move(name)) {}
  void Process() override { g_calls.push_back(name_); }

 private:
  std::string name_;
};

// Tags pile up over all remover calls while the counter tells how many calls brought them, so both
// need resetting before a run.
std::vector<uint32_t> g_removed;
int g_remover_calls = 0;
void remover(SEL_list_s* /*list*/, const std::vector<uint32_t>& tags) {
  ++g_remover_calls;
  g_removed.insert(g_removed.end(), tags.begin(), tags.end());
}

TEST(DeleteOperationRegistry, NotificationAnswers) {
  const uint32_t tags[] = {1, 2, 3};
  // -2 is the answer when nobody is registered. The registry outlives a test, so this holds only
  // if earlier tests unregistered what they added.
  EXPECT_EQ(DeleteOperationManager::NotifyPriorDelete(tags, 3), -2);
  auto five = std::make_shared<Listener>("five", 5);
  auto seven = std::make_shared<Listener>("seven", 7);
  auto stop = std::make_shared<Listener>("stop", -3);
  DeleteOperationManager::RegisterForPreDeleteNotification(five);
  DeleteOperationManager::RegisterForPreDeleteNotification(seven);
  g_calls.clear();
  // Neither 5 nor 7 ends the round, so both listeners are asked and the result is 7, from the last
  // one.
  EXPECT_EQ(DeleteOperationManager::NotifyPriorDelete(tags, 3), 7);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"five:3", "seven:3"}));

  // A stop ends the round: the listeners after it are not asked.
  DeleteOperationManager::UnregisterPreDeleteNotification(five);
  DeleteOperationManager::UnregisterPreDeleteNotification(seven);
  DeleteOperationManager::RegisterForPreDeleteNotification(stop);
  DeleteOperationManager::RegisterForPreDeleteNotification(seven);
  g_calls.clear();
  EXPECT_EQ(DeleteOperationManager::NotifyPriorDelete(tags, 2), -3);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"stop:2"}));

  // Unregistering removes the first entry only; an unlisted object changes nothing.
  DeleteOperationManager::UnregisterPreDeleteNotification(stop);
  DeleteOperationManager::UnregisterPreDeleteNotification(five);
  // The registry still holds seven from before, so this makes a second entry for the same object.
  // Duplicates are kept, and it is asked twice per round.
  DeleteOperationManager::RegisterForPreDeleteNotification(seven);
  g_calls.clear();
  EXPECT_EQ(DeleteOperationManager::NotifyPriorDelete(tags, 1), 7);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"seven:1", "seven:1"}));
  // One call for each of the two entries; the -2 that follows shows the registry is empty again.
  DeleteOperationManager::UnregisterPreDeleteNotification(seven);
  DeleteOperationManager::UnregisterPreDeleteNotification(seven);
  EXPECT_EQ(DeleteOperationManager::NotifyPriorDelete(tags, 1), -2);
}

TEST(DeleteOperationRegistry, PreDeleteProcessesKeepObjectsBack) {
  auto first = std::make_shared<Keeper>(std::vector<uint32_t>{4, 99});
  auto second = std::make_shared<Keeper>(std::vector<uint32_t>{});
  auto third = std::make_shared<Keeper>(std::vector<uint32_t>{1});
  DeleteOperationManager::RegisterForPreDeleteProcess(first);
  DeleteOperationManager::RegisterForPreDeleteProcess(second);
  DeleteOperationManager::RegisterForPreDeleteProcess(third);
  int list_marker = 0;
  DeleteOperationManager::RegisterRemover(reinterpret_cast<SEL_list_s*>(&list_marker), remover);
  g_removed.clear();
  g_remover_calls = 0;

  // The first process keeps 4 and 99, leaving 1, 5, 6; the second keeps nothing; the third keeps
  // 1, leaving 5, 6.
  std::vector<uint32_t> to_delete = {4, 1, 5, 4, 6};
  std::vector<uint32_t> others = {42};
  DeleteOperationManager::RunPreDeleteProcesses(to_delete, others);
  // Both 4s leave; 99 was never there but still reaches the remover; each process sees the
  // reduced vector; a process that keeps nothing does not call the remover.
  EXPECT_EQ(to_delete, (std::vector<uint32_t>{5, 6}));
  EXPECT_EQ(second->seen[0], (std::vector<uint32_t>{1, 5, 6}));
  EXPECT_EQ(third->seen_others, others);
  EXPECT_EQ(g_remover_calls, 2);
  // The remover gets the tags as the processes named them, not as they were found: 4 comes once
  // although two entries left the vector.
  EXPECT_EQ(g_removed, (std::vector<uint32_t>{4, 99, 1}));

  DeleteOperationManager::UnregisterPreDeleteProcess(first);
  DeleteOperationManager::UnregisterPreDeleteProcess(second);
  DeleteOperationManager::UnregisterPreDeleteProcess(third);
  // The registered list is the address of a local variable, so it has to be withdrawn before the
  // test returns.
  DeleteOperationManager::RegisterRemover(nullptr, nullptr);
}

TEST(DeleteOperationRegistry, UserInterfaceProcessesRunInOrder) {
  auto a = std::make_shared<UiProcess>("a");
  auto b = std::make_shared<UiProcess>("b");
  DeleteOperationManager::RegisterForUIPostDeleteProcess(a);
  DeleteOperationManager::RegisterForUIPostDeleteProcess(b);
  DeleteOperationManager::RegisterForUIPostDeleteProcess(a);
  g_calls.clear();
  DeleteOperationManager::RunUIPostDeleteProcesses();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a", "b", "a"}));
  // Only the first of the two "a" entries goes, so the order changes from a, b, a to b, a. The
  // second entry needs its own call at the end.
  DeleteOperationManager::UnregisterUIPostDeleteProcess(a);
  g_calls.clear();
  DeleteOperationManager::RunUIPostDeleteProcesses();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b", "a"}));
  DeleteOperationManager::UnregisterUIPostDeleteProcess(a);
  DeleteOperationManager::UnregisterUIPostDeleteProcess(b);
}

}  // namespace
