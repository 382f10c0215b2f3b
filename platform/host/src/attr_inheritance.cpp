// Inheritance of user attributes from a source object: the cache of what a holder inherits, made
// from its source, read where the holder has no attribute of its own, and told of the source's
// changes through the holder's update notice.
#include <kora/attr_inheritance.h>
#include <kora/error.h>
#include <kora/part_close.h>
#include <kora/rm.h>
#include <kora/rm_entity_ops.h>
#include <kora/undo.h>
#include <kora/update_log.h>

#include <algorithm>
#include <set>
#include <string>
#include <unordered_map>

namespace Kora::Attr {
namespace {

using Values = std::vector<std::pair<Desc, Attr>>;

// What a holder inherited, and the source it was made from: a cache made from another source than
// the holder's present one stands for nothing.
struct Cache {
  tag_t source = NULL_TAG;
  Values values;
};

std::unordered_map<tag_t, Cache>& Caches() {
  static std::unordered_map<tag_t, Cache> caches;
  return caches;
}

// A cache changes with the step that changed what it was made from, so undo puts it back with them.
void LogCacheForUndo(tag_t holder) {
  if (!UNDO_QK_is_undoing()) UNDO_log_map_entry(Caches(), holder);
}

OM::Object* SourceOf(OM::Object* holder) {
  IUserAttributeSourceHolder* h = AskUserAttributeSourceHolder(holder);
  return h == nullptr ? nullptr : h->GetUserAttributeSource();
}

bool SameTitle(const Desc& a, const Desc& b) {
  return a.GetTitle().equal_i(b.GetTitle()) && a.GetElementIndex() == b.GetElementIndex();
}

// What the object offers to those that inherit from it: its own values, then what it inherits that
// its own do not hide. `seen` ends a chain of sources that leads back to itself.
Values Offered(OM::Object* object, std::set<const OM::Object*>& seen) {
  Values values;
  if (object == nullptr || !seen.insert(object).second) return values;
  values = ListUserAttributes(object->askTag());
  for (const auto& inherited : Offered(SourceOf(object), seen)) {
    const bool hidden = std::any_of(values.begin(), values.end(),
                                    [&](const auto& own) { return SameTitle(own.first, inherited.first); });
    if (!hidden) values.push_back(inherited);
  }
  return values;
}

bool SameValues(const Values& a, const Values& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.first.GetTitle() == y.first.GetTitle() && x.first.GetCategory() == y.first.GetCategory() &&
           x.first.GetType() == y.first.GetType() && x.first.GetElementIndex() == y.first.GetElementIndex() &&
           x.second == y.second;
  });
}

bool Matches(const Desc& found, const Desc& desc) {
  if (!found.GetTitle().equal_i(desc.GetTitle())) return false;
  if (!desc.GetCategory().empty() && !found.GetCategory().equal_i(desc.GetCategory())) return false;
  if (desc.HasElementIndex() && found.GetElementIndex() != desc.GetElementIndex()) return false;
  return desc.GetType() == AnyType || desc.GetType() == found.GetType();
}

// The holders of an opened part hear that their source references are resolved.
void ResolveSourcesOfOpenedPart(tag_t part) {
  for (OM::Object* object : OM_ask_objects_of_part(part)) {
    IUserAttributeSourceHolder* holder = AskUserAttributeSourceHolder(object);
    if (holder != nullptr && holder->GetUserAttributeSource() != nullptr) {
      holder->OnReferenceResolved(holder->GetUserAttributeSourceAttId());
    }
  }
}

void ForgetCachesOfClosingPart(tag_t part) {
  for (OM::Object* object : OM_ask_objects_of_part(part)) Caches().erase(object->askTag());
}

const struct PartFns {
  PartFns() {
    PART_register_open_fn(ResolveSourcesOfOpenedPart);
    PART_register_close_fn(ForgetCachesOfClosingPart);
  }
} g_part_fns;

}  // namespace

IUserAttributeSourceHolder* AskUserAttributeSourceHolder(OM::Object* object) {
  if (object == nullptr) return nullptr;
  return static_cast<IUserAttributeSourceHolder*>(object->GetInterfaceByName(IUserAttributeSourceHolder::kName));
}

void CacheUserAttributes(OM::Object* holder, int flag) {
  if (holder == nullptr) return;
  const tag_t tag = holder->askTag();
  std::set<const OM::Object*> seen{holder};
  OM::Object* source = SourceOf(holder);
  Values values = Offered(source, seen);
  const tag_t source_tag = source == nullptr ? NULL_TAG : source->askTag();
  auto& caches = Caches();
  const auto it = caches.find(tag);
  const bool changed = it == caches.end() ? !values.empty() : !SameValues(it->second.values, values);
  const bool kept = !changed && (it == caches.end() || it->second.source == source_tag);
  if (!kept) {
    LogCacheForUndo(tag);
    if (values.empty()) {
      caches.erase(tag);
    } else {
      caches[tag] = Cache{source_tag, std::move(values)};
    }
  }
  if (changed && flag == 1) NotifyUserAttributeInheritors(tag);
}

void ProcessImplementNotifyOnUpdate(OM::Object* holder, const char* class_text, int flag) {
  (void)class_text;
  (void)flag;
  if (holder == nullptr || !RM_is_entity(holder->askTag())) return;
  // A holder without a source has nothing to inherit again; one that lost it drops its cache. Told
  // while an update runs (a holder whose source is itself a holder that just cached), it is updated
  // by that update, so that chains follow.
  if (SourceOf(holder) != nullptr || Caches().count(holder->askTag()) != 0) {
    UPDATE_log_object_to_be_updated(holder->askTag());
  }
}

void ProcessImplementOnReferenceResolved(OM::Object* holder, const OM::AttributeId& attribute, const char* class_text) {
  (void)class_text;
  IUserAttributeSourceHolder* h = AskUserAttributeSourceHolder(holder);
  if (h == nullptr || !attribute.IsBound()) return;
  const OM::AttributeId& source = h->GetUserAttributeSourceAttId();
  if (attribute.askClass() == source.askClass() && std::string(attribute.askName()) == source.askName()) {
    CacheUserAttributes(holder, 1);
  }
}

void RemoveUserAttributeSourceReference(tag_t holder, int option) {
  OM::Object* h = holder == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(holder);
  if (h == nullptr) return;
  if ((option & ATTR_SOURCE_REFERENCE) != 0) {
    if (IUserAttributeSourceHolder* source_holder = AskUserAttributeSourceHolder(h)) {
      source_holder->SetUserAttributeSource(nullptr);
    }
  }
  if ((option & ATTR_SOURCE_CACHE) != 0 && Caches().count(holder) != 0) {
    LogCacheForUndo(holder);
    Caches().erase(holder);
  }
}

namespace {

// The holder's cached inheritance, null when it has none now. A holder that lost its source (undo,
// another part's change) inherits nothing.
const Values* InheritedOf(tag_t holder) {
  OM::Object* h = holder == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(holder);
  const OM::Object* source = h == nullptr ? nullptr : SourceOf(h);
  if (source == nullptr) return nullptr;
  const auto it = Caches().find(holder);
  if (it == Caches().end() || it->second.source != source->askTag()) return nullptr;
  return &it->second.values;
}

}  // namespace

Values ListInheritedUserAttributes(tag_t holder) {
  const Values* values = InheritedOf(holder);
  return values != nullptr ? *values : Values{};
}

bool GetInheritedUserAttribute(tag_t holder, const Desc& desc, Attr* attr) {
  const Values* values = InheritedOf(holder);
  if (values == nullptr) return false;
  const Attr* found = nullptr;
  int element = 0;
  for (const auto& [d, a] : *values) {
    if (!Matches(d, desc)) continue;
    if (found == nullptr || d.GetElementIndex() < element) {
      found = &a;
      element = d.GetElementIndex();
    }
  }
  if (found == nullptr) return false;
  if (attr != nullptr) *attr = *found;
  return true;
}

namespace {

struct PropagationLock {
  int depth = 0;
  std::vector<tag_t> held;
};
PropagationLock& Lock() {
  static PropagationLock lock;
  return lock;
}

}  // namespace

ScopedChangePropagationLock::ScopedChangePropagationLock() { ++Lock().depth; }

ScopedChangePropagationLock::~ScopedChangePropagationLock() {
  if (--Lock().depth > 0) return;
  const std::vector<tag_t> held = std::move(Lock().held);
  Lock().held.clear();
  // A destructor raises nothing: a failing notification is logged and the others still go out.
  for (tag_t holder : held) {
    try {
      NotifyUserAttributeInheritors(holder);
    } catch (Error::Exception& error) {
      error.AddSourcePlace(__FILE__, __LINE__, 0);
      ERROR_lprintf("Attribute change of %u was not passed on: error %d\n", holder, error.askCode());
      error.EndCatch(0);
    }
  }
}

void NotifyUserAttributeInheritors(tag_t holder) {
  if (Lock().depth > 0) {
    std::vector<tag_t>& held = Lock().held;
    if (std::find(held.begin(), held.end(), holder) == held.end()) held.push_back(holder);
    return;
  }
  OM::Object* h = holder == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(holder);
  if (h == nullptr) return;
  std::vector<tag_t> inheritors;
  for (OM::Object* referencer : OM_ask_referencing_objects(h)) {
    if (SourceOf(referencer) == h && RM_is_entity(referencer->askTag())) inheritors.push_back(referencer->askTag());
  }
  for (tag_t inheritor : inheritors) {
    if (TAG_ask_pointer_of_tag(inheritor) != nullptr && TAG_ask_pointer_of_tag(holder) != nullptr) {
      RM_notify_update(inheritor, holder, 0);
    }
  }
}

void ResetInheritedUserAttributes() { Caches().clear(); }

}  // namespace Kora::Attr
