// Cached inter-part link data of expressions: what the expression library remembers of the link
// behind an expression (which expression it was last taken for, the name of the product interface
// the source is published through, and the state of that link), so that a link can be shown
// without loading its source. Session data held by the expression (kora/exp.h,
// Kora::EXP_generic::GetCachedLinkraLinkData); never filed, gone with the expression.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>

namespace Kora::ModlUtils {

class CachedLinkraLinkData {
 public:
  // The state of the link: at most one holds at a time, so setting one clears the others.
  enum class State { None, SourceMissing, SourceNotPublished, InterfaceActive, InterfaceOrphaned };

  // Takes the expression the data is kept for; the two further arguments (a context object and
  // option bits) belong to the feature links that share this data kind and are 0 for expressions.
  void SetObject(tag_t expression, tag_t context, int options);
  tag_t AskObject() const { return object_; }

  // The name of the interface the source is published through ("" while unknown).
  const UString& GetProductInterfaceName() const { return interface_name_; }
  void SetProductInterfaceName(const UString& name) { interface_name_ = name; }

  // Setting true makes it the state; setting false clears it when it is the state.
  bool IsSourceMissing() const { return state_ == State::SourceMissing; }
  void SetSourceMissing(bool set) { Set(State::SourceMissing, set); }
  bool IsSourceNotPublished() const { return state_ == State::SourceNotPublished; }
  void SetSourceNotPublished(bool set) { Set(State::SourceNotPublished, set); }
  bool IsInterfaceActive() const { return state_ == State::InterfaceActive; }
  void SetInterfaceActive(bool set) { Set(State::InterfaceActive, set); }
  bool IsInterfaceOrphaned() const { return state_ == State::InterfaceOrphaned; }
  void SetInterfaceOrphaned(bool set) { Set(State::InterfaceOrphaned, set); }
  State GetState() const { return state_; }

 private:
  void Set(State state, bool set);
  tag_t object_ = NULL_TAG;
  tag_t context_ = NULL_TAG;
  int options_ = 0;
  UString interface_name_;
  State state_ = State::None;
};

class CachedLinkraLinkDataFactory {
 public:
  // New data for the expression (arguments as CachedLinkraLinkData::SetObject); the caller hands it
  // to the expression (SetCachedLinkraLinkData) or deletes it.
  static CachedLinkraLinkData* Create(tag_t expression, tag_t context, int options);
};

}  // namespace Kora::ModlUtils
