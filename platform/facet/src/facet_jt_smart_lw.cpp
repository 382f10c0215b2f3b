// The smart lightweight mark of facet models and the facet library's smart lightweight interface.
#include <facet/facet_jt_smart_lw.h>
#include <facet/facet_topols.h>
#include <kora/error.h>
#include <kora/library_callbacks.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/sm.h>

#include <typeinfo>

namespace {

Kora::FACET::body* ModelOf(tag_t tag) {
  Kora::OM::Object* object = tag == NULL_TAG ? nullptr : TAG_ask_pointer_of_tag(tag);
  return object != nullptr && object->IsOfClass(Kora::FACET::bodyClassId) ? static_cast<Kora::FACET::body*>(object)
                                                                           : nullptr;
}

constexpr int kSolidType = 70;

class JtSmartLW final : public Kora::Facet::JT::IJtSmartLW {
 public:
  bool IsSmartLWBody(tag_t solid) const override {
    if (solid == NULL_TAG || TAG_ask_pointer_of_tag(solid) == nullptr || !RM_is_entity(solid) ||
        RM_ask_entity_type(solid) != kSolidType) {
      return false;
    }
    int count = 0;
    tag_t* models = nullptr;
    FACET_ask_loaded_dep_topols(solid, &count, &models);
    bool smart = false;
    for (int i = 0; i < count && !smart; ++i) smart = FACET_JT_is_smart_lw(models[i]);
    SM_free(models);
    return smart;
  }
};

JtSmartLW g_smart_lw;
Kora::System::LibraryCallbackRegistrant g_registrant(typeid(Kora::Facet::JT::IJtSmartLW).name(), &g_smart_lw);

}  // namespace

void FACET_JT_set_smart_lw(tag_t model, bool smart_lw) {
  Kora::FACET::body* body = ModelOf(model);
  if (body == nullptr) ERROR_raise(__FILE__, __LINE__, FACET_ERR_NOT_FACETED_BODY, "Tag %u is no faceted body", model);
  if (body->m_jtSmartLW != smart_lw) OM_set_logical(body, Kora::FACET::body::m_jtSmartLWAttId, smart_lw);
}

bool FACET_JT_is_smart_lw(tag_t model) {
  const Kora::FACET::body* body = ModelOf(model);
  return body != nullptr && body->m_jtSmartLW;
}
