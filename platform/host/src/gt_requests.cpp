// The display requests filed with the host's graphics, kept in order until cleared.
#include <kora/gt_requests.h>

namespace {

std::vector<int>& Requests() {
  static std::vector<int> requests;
  return requests;
}

}  // namespace

void gt201(const int* request) {
  if (*request <= 0) return;
  Requests().push_back(*request);
}

const std::vector<int>& GT__ask_requests() { return Requests(); }

void GT__clear_requests() { Requests().clear(); }
