// The modelling library's collector of non-associative entities: while a modelling operation that
// makes plain (non-associative) output runs, the objects made alongside it, groups among them, are
// handed to the collector, which the operation reads when it ends (to keep or drop them with its
// output).
#pragma once

#include <kora/tag.h>

#include <vector>

namespace Kora::ModlFeature {

class NonAssociativeEntityCollector {
 public:
  // The collector of the operation that is collecting; null when none is.
  static NonAssociativeEntityCollector* GetInstance();
  // Records a group made while collecting (each once, in the order given).
  void AddGroup(tag_t group);
  const std::vector<tag_t>& AskGroups() const { return groups_; }

  // The collection of one operation: the collector exists while the scope lives (scopes do not
  // nest: an inner one keeps the outer collector).
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    NonAssociativeEntityCollector& Collector() { return *collector_; }

   private:
    NonAssociativeEntityCollector* collector_;
    bool owns_;
  };

 private:
  std::vector<tag_t> groups_;
};

}  // namespace Kora::ModlFeature
