// The smart lightweight mark of kernel bodies and the facet library's smart lightweight interface.
#include <facet/facet_jt_smart_lw.h>
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_entity.h>
#include <kora/bref.h>
#include <kora/error.h>
#include <kora/library_callbacks.h>
#include <kora/om.h>
#include <kora/rm.h>

#include <typeinfo>

namespace {

// Marks kernel bodies as smart lightweight by putting an attribute without fields on them, and
// answers whether a body or a solid carries that mark. The mark sits on the kernel body and its
// definition is found by name, so no list of marked bodies is kept here. The interface object,
// registered under its type name during static initialisation, goes from a solid to its kernel
// body and asks the same query that marking uses.
constexpr const char* kMarkName = "FACET/JT_SMART_LW";
constexpr int kSolidType = 70;

bool IsKernelBody(int tag) {
  int cls = 0;
  return tag != 0 && QW_ENTITY_ask_class(tag, &cls) == 0 && cls == QW_CLASS_body;
}

// The mark's attribute definition (bodies, no fields), made the first time the session needs it.
int MarkDefinition(bool make) {
  int attdef = 0;
  if (QW_ATTDEF_find(kMarkName, &attdef) == 0 && attdef != 0) return attdef;
  // A query passes false and leaves here with 0, so asking about a body never adds the definition
  // to the session.
  if (!make) return 0;
  const int owners[] = {QW_CLASS_body};
  QW_ATTDEF_sf_s sf;
  sf.name = kMarkName;
  sf.attdef_class = QW_ATTDEF_class_01_c;
  sf.n_owner_types = 1;
  sf.owner_types = owners;
  sf.n_fields = 0;
  sf.field_types = nullptr;
  if (const QW_ERROR_code_t code = QW_ATTDEF_create(&sf, &attdef); code != 0) {
    ERROR_raise(__FILE__, __LINE__, ERROR_CODE_INTERNAL, "Cannot define %s: kernel code %d", kMarkName, code);
  }
  return attdef;
}

class JtSmartLW final : public Kora::Facet::JT::IJtSmartLW {
 public:
  bool IsSmartLWBody(tag_t solid) const override {
    // The order matters: the tag must be live before its type is asked, and of the solid type
    // before its kernel tag is.
    if (solid == NULL_TAG || TAG_ask_pointer_of_tag(solid) == nullptr || !RM_is_entity(solid) ||
        RM_ask_entity_type(solid) != kSolidType) {
      return false;
    }
    return FACET_JT_is_smart_lw_kernel_body(BREF_ask_kernel_tag_of_solid(solid));
  }
};

JtSmartLW g_smart_lw;
Kora::System::LibraryCallbackRegistrant g_registrant(typeid(Kora::Facet::JT::IJtSmartLW).name(), &g_smart_lw);

}  // namespace

void FACET_JT_mark_smart_lw_kernel_body(int kernel_body) {
  if (!IsKernelBody(kernel_body)) {
    ERROR_raise(__FILE__, __LINE__, FACET_ERR_NOT_KERNEL_BODY, "Kernel tag %d is no body", kernel_body);
  }
  // A body already marked is left as it is, so marking twice adds no second attribute.
  if (FACET_JT_is_smart_lw_kernel_body(kernel_body)) return;
  int attrib = 0;
  if (const QW_ERROR_code_t code = QW_ATTRIB_create_empty(kernel_body, MarkDefinition(true), &attrib); code != 0) {
    ERROR_raise(__FILE__, __LINE__, ERROR_CODE_INTERNAL, "Cannot mark body %d: kernel code %d", kernel_body, code);
  }
}

bool FACET_JT_is_smart_lw_kernel_body(int kernel_body) {
  if (!IsKernelBody(kernel_body)) return false;
  const int attdef = MarkDefinition(false);
  int attrib = 0;
  return attdef != 0 && QW_ENTITY_ask_first_attrib(kernel_body, attdef, &attrib) == 0 && attrib != 0;
}
