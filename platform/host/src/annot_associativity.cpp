// The associations of annotations with geometry entities, each with the view it was made in.
// Associations of a dead annotation no longer count.
#include <kora/annot_associativity.h>
#include <kora/error.h>

#include <algorithm>

namespace Kora::Annot {

namespace {

std::vector<Associativity>& All() {
  static std::vector<Associativity> all;
  return all;
}

bool Live(tag_t tag) { return tag != NULL_TAG && TAG_ask_pointer_of_tag(tag) != nullptr; }

void DropDead() {
  std::erase_if(All(), [](const Associativity& a) { return !Live(a.annotation) || !Live(a.entity); });
}

}  // namespace

void AssociativityUtils::Add(tag_t annotation, tag_t entity, tag_t view) {
  if (!Live(annotation) || !Live(entity)) {
    ERROR_raise(__FILE__, __LINE__, ANNOT_ASSOC_ERR_BAD_OBJECT,
                "Annotation %u cannot be associated with %u: both must be live objects", annotation, entity);
  }
  DropDead();
  All().push_back(Associativity{annotation, entity, view});
}

std::vector<Associativity> AssociativityUtils::AskOfEntity(tag_t entity) {
  DropDead();
  std::vector<Associativity> found;
  for (const Associativity& a : All()) {
    if (a.entity == entity) found.push_back(a);
  }
  return found;
}

void AssociativityUtils::RemoveViews(tag_t entity) {
  for (Associativity& a : All()) {
    if (a.entity == entity) a.view = NULL_TAG;
  }
}

}  // namespace Kora::Annot
