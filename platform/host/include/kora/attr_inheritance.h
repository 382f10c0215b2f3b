// Inheritance of user attributes (Kora::Attr): an object may take the user attributes of a source
// object, and they stand for its own where it has none of the title. What it inherits is a cache on
// the holder, made from the source (its own attributes, then what it inherits in turn) by
// CacheUserAttributes and read by GetUserAttribute (kora/attr.h) and ListInheritedUserAttributes.
// A change to a source's user attributes is told to the objects that inherit from it (their
// notify_on_update, through RM_notify_update), whose processing logs them for update, and their
// update makes the cache again. The cache is the host's working state, not filed: a part's holders
// make it again when the part is opened, and closing the part drops theirs. Undo puts it back with
// the step that changed it, and a cache made from another source than the holder's present one
// stands for nothing.
#pragma once

#include <kora/attr.h>
#include <kora/om.h>

#include <utility>
#include <vector>

namespace Kora::Attr {

// An object that can take its user attributes from a source (found by GetInterfaceByName with kName).
class IUserAttributeSourceHolder {
 public:
  static constexpr const char* kName = "Kora::Attr::IUserAttributeSourceHolder";
  // The source, null when none.
  virtual OM::Object* GetUserAttributeSource() const = 0;
  // The attribute of the holder that refers to its source.
  virtual const OM::AttributeId& GetUserAttributeSourceAttId() const = 0;
  // Sets the source (null: none); a holder may refuse a source it cannot take.
  virtual void SetUserAttributeSource(OM::Object* source) = 0;
  // A reference of the holder was resolved: a holder read from a part file hears it of its source
  // attribute once the part is open (ProcessImplementOnReferenceResolved does the inheriting's part).
  virtual void OnReferenceResolved(const OM::AttributeId& attribute) = 0;

 protected:
  virtual ~IUserAttributeSourceHolder() = default;
};

// The interface of an object, null when it takes no source.
IUserAttributeSourceHolder* AskUserAttributeSourceHolder(OM::Object* object);
// Makes the holder's cache again from its source (none without a source). With `flag` 1 the
// objects that inherit from the holder are told when the cache changed, so chains follow.
void CacheUserAttributes(OM::Object* holder, int flag);
// The holder heard of an update of something it refers to: when it has a source, it is logged for
// update so that its update caches again. `class_text` names the holder's kind in traces; `flag`
// is the caller's (1: the holder caches in its update).
void ProcessImplementNotifyOnUpdate(OM::Object* holder, const char* class_text, int flag);
// A reference of the holder was resolved: when it is its source attribute, the cache is made again.
void ProcessImplementOnReferenceResolved(OM::Object* holder, const OM::AttributeId& attribute, const char* class_text);
// Options of RemoveUserAttributeSourceReference.
constexpr int ATTR_SOURCE_REFERENCE = 1;  // the holder's reference to its source
constexpr int ATTR_SOURCE_CACHE = 2;      // what the holder inherited
// Removes what the option names (both: 3).
void RemoveUserAttributeSourceReference(tag_t holder, int option);
// The values the holder inherits, each with its full description, in the source's order.
std::vector<std::pair<Desc, Attr>> ListInheritedUserAttributes(tag_t holder);
// The inherited value matching the description (as GetUserAttribute matches the holder's own);
// false when none.
bool GetInheritedUserAttribute(tag_t holder, const Desc& desc, Attr* attr);
// Tells the objects that inherit from the holder that its user attributes changed.
void NotifyUserAttributeInheritors(tag_t holder);

// Holds the telling back while it lives (nested locks: until the outermost ends): each holder
// whose attributes changed meanwhile is told once at the end, in the order of its first change,
// so that an operation writing many attributes does not update the inheritors after each one.
class ScopedChangePropagationLock {
 public:
  ScopedChangePropagationLock();
  ~ScopedChangePropagationLock();
  ScopedChangePropagationLock(const ScopedChangePropagationLock&) = delete;
  ScopedChangePropagationLock& operator=(const ScopedChangePropagationLock&) = delete;
};
// Forgets every cache (tests).
void ResetInheritedUserAttributes();

}  // namespace Kora::Attr
