// The collector of non-associative entities of the modelling operation that is collecting.
#include <kora/non_associative_collector.h>

#include <algorithm>

namespace Kora::ModlFeature {

namespace {
NonAssociativeEntityCollector* g_collector = nullptr;  // host main thread only
}  // namespace

NonAssociativeEntityCollector* NonAssociativeEntityCollector::GetInstance() { return g_collector; }

void NonAssociativeEntityCollector::AddGroup(tag_t group) {
  if (group == NULL_TAG || std::find(groups_.begin(), groups_.end(), group) != groups_.end()) return;
  groups_.push_back(group);
}

NonAssociativeEntityCollector::Scope::Scope() : collector_(g_collector), owns_(g_collector == nullptr) {
  if (owns_) collector_ = g_collector = new NonAssociativeEntityCollector;
}

NonAssociativeEntityCollector::Scope::~Scope() {
  if (!owns_) return;
  g_collector = nullptr;
  delete collector_;
}

}  // namespace Kora::ModlFeature
