// Cached inter-part link data of expressions, kept beside the live expressions of the session.
#include <kora/exp.h>
#include <kora/exp_link_data.h>
#include <kora/om.h>

#include <map>
#include <memory>

namespace Kora {

namespace {
struct Held {
  const OM::Object* owner;  // the expression it was given to: a tag reused by another object has none
  std::unique_ptr<ModlUtils::CachedLinkraLinkData> data;
};

std::map<tag_t, Held>& HeldData() {
  static std::map<tag_t, Held> held;
  return held;
}
}  // namespace

void ModlUtils::CachedLinkraLinkData::SetObject(tag_t expression, tag_t context, int options) {
  object_ = expression;
  context_ = context;
  options_ = options;
}

void ModlUtils::CachedLinkraLinkData::Set(State state, bool set) {
  if (set) {
    state_ = state;
  } else if (state_ == state) {
    state_ = State::None;
  }
}

ModlUtils::CachedLinkraLinkData* ModlUtils::CachedLinkraLinkDataFactory::Create(tag_t expression, tag_t context,
                                                                                int options) {
  auto* data = new CachedLinkraLinkData;
  data->SetObject(expression, context, options);
  return data;
}

ModlUtils::CachedLinkraLinkData* EXP_generic::GetCachedLinkraLinkData() const {
  auto& held = HeldData();
  auto it = held.find(GetTag());
  if (it == held.end()) return nullptr;
  if (it->second.owner != this) {
    held.erase(it);  // left behind by an expression that is gone
    return nullptr;
  }
  return it->second.data.get();
}

void EXP_generic::SetCachedLinkraLinkData(ModlUtils::CachedLinkraLinkData* data) {
  auto& held = HeldData();
  if (data == nullptr) {
    held.erase(GetTag());
    return;
  }
  Held& slot = held[GetTag()];
  slot.owner = this;
  if (slot.data.get() != data) slot.data.reset(data);
}

}  // namespace Kora
