// The bulletin board of the older kernel interface: which entity classes and events the kernel
// records during a run of kernel operations.
#include <gemkor/ki.h>
#include <kernel/legacy/legacy_session.h>
#include <kora/undo_qg.h>
#include <qxerr.h>

#include <cstddef>

namespace {

constexpr int kIntegerList = 10001;
constexpr int kClassCount = 4;
constexpr int kClasses[kClassCount] = {5006, 5004, 5002, 6005};
constexpr int kBodyEvents[] = {14401, 14402};
constexpr int kTopolEvents[] = {14401, 14402, 14403, 14406, 14409};
constexpr int kGroupEvents[] = {14403, 14402};

void Check(int status) {
  if (status != 0) qxerr(&status);
}

template <size_t N>
void PutEvents(int list, const int (&events)[N]) {
  const int position = 0;
  const int count = 1;
  for (int event : events) {
    int status = 0;
    ptinli(&list, &position, &count, &event, &status);
    Check(status);
  }
}

// Makes the default undo partition current and the remembered one current again when it goes,
// also when a failure raised through qxerr leaves the routine early.
class DefaultPartitionScope {
 public:
  DefaultPartitionScope() : saved_(UNDO_QG_ask_current_partition()) {
    UNDO_QG_set_current_partition(UNDO_QG_ask_default_partition());
  }
  ~DefaultPartitionScope() { UNDO_QG_set_current_partition(saved_); }
  DefaultPartitionScope(const DefaultPartitionScope&) = delete;
  DefaultPartitionScope& operator=(const DefaultPartitionScope&) = delete;

 private:
  int saved_;
};

// The event lists of one run: each is deleted in list order when the run is done, and any still
// there are deleted when a failure raised through qxerr leaves the routine early.
class EventLists {
 public:
  EventLists() = default;
  EventLists(const EventLists&) = delete;
  EventLists& operator=(const EventLists&) = delete;
  ~EventLists() {
    for (int& list : lists_) {
      if (list == 0) continue;
      int ignored = 0;
      delent(&list, &ignored);
    }
  }
  void Create() {
    for (int& list : lists_) {
      int status = 0;
      crlist(&kIntegerList, &list, &status);
      Check(status);
    }
  }
  void Delete() {
    for (int& list : lists_) {
      int status = 0;
      delent(&list, &status);
      if (status == 0) list = 0;
      Check(status);
    }
  }
  int operator[](int i) const { return lists_[i]; }
  const int* data() const { return lists_; }

 private:
  int lists_[kClassCount] = {};
};

}  // namespace

void qxsbul(int* flag) {
  DefaultPartitionScope partition;

  EventLists lists;
  lists.Create();
  PutEvents(lists[0], kBodyEvents);
  PutEvents(lists[1], kTopolEvents);
  PutEvents(lists[2], kTopolEvents);
  PutEvents(lists[3], kGroupEvents);

  const int parameter = 3;
  int parameter_value = 0;
  double real_value = 0.0;
  int status = 0;
  ouintp(&parameter, &parameter_value, &real_value, &status);
  Check(status);
  const int both_infos[] = {14501, 14502};
  const int one_info[] = {14502};
  const int n_info = parameter_value != 0 ? 2 : 1;
  const int* infos = parameter_value != 0 ? both_infos : one_info;

  const int mode = *flag == 1 ? 4 : 3;
  status = 0;
  sebbco(&mode, &kClassCount, kClasses, lists.data(), &n_info, infos, &status);
  Check(status);

  lists.Delete();
}

void qxebul(int* flag) { qxsbul(flag); }

void qxibul() {
  int flag = 0;
  qxsbul(&flag);
}
