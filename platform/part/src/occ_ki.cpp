// Connected-entity enquiries on host solid entities: the kernel entity comes from the entity's
// "gemkor_tag" attribute (an occurrence's prototype's), the answers back through the registered
// kernel-tag lookup of occurrences.
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <kora/occ.h>
#include <kora/occ_ki.h>
#include <kora/occ_solids.h>
#include <kora/om.h>
#include <kora/rm_records.h>

#include <vector>

namespace {

// Finds the kernel entities connected to a host solid entity and answers their number or a list of
// their host tags. Both entry points translate the host tag, run the same enquiry and catch the
// Failed that the helpers throw, turning its code into ifail so that it does not cross the C
// boundary. The count is taken before kernel tags are turned back into host tags, so it can be
// larger than the list.
struct Failed {
  int code;
};

int KernelTagOf(tag_t entity) {
  const tag_t prototype = ES__find_prototype_of_occ(entity);
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(prototype);
  if (object == nullptr) throw Failed{QW_ERROR_not_an_entity};
  const Kora::OM::AttributeId attribute = Kora::OM::LookupAttribute(object->askClassId(), "gemkor_tag");
  if (!attribute.IsBound()) throw Failed{QW_ERROR_not_an_entity};
  const int kernel_tag = OM_ask_ki_tag(object, attribute);
  // Zero or a negative value means no kernel entity stands behind the object, which is reported
  // like an unknown entity.
  if (kernel_tag <= 0) throw Failed{QW_ERROR_not_an_entity};
  return kernel_tag;
}

// Calls a kernel list enquiry and takes its answer (freed here).
std::vector<int> Take(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* tags = nullptr;
  const QW_ERROR_code_t code = ask(entity, &n, &tags);
  // After a failed call the count is not used, so the copied range is empty. The array is freed
  // before the throw.
  std::vector<int> out(tags, tags + (code == 0 ? n : 0));
  QW_MEMORY_free(tags);
  if (code != 0) throw Failed{code};
  return out;
}

std::vector<int> Connected(int kernel_tag, int entity_class) {
  int own_class = 0;
  if (int code = QW_ENTITY_ask_class(kernel_tag, &own_class); code != 0) throw Failed{code};
  // Stays 0 when the class asked for has no single answer, such as a vertex of a face, and then
  // gives an empty list.
  int one = 0;
  switch (own_class) {
    case QW_CLASS_body:
      if (entity_class == QW_CLASS_face) return Take(QW_BODY_ask_faces, kernel_tag);
      if (entity_class == QW_CLASS_edge) return Take(QW_BODY_ask_edges, kernel_tag);
      return {};
    case QW_CLASS_face:
      if (entity_class == QW_CLASS_edge) return Take(QW_FACE_ask_edges, kernel_tag);
      if (entity_class == QW_CLASS_body) {
        if (int code = QW_FACE_ask_body(kernel_tag, &one); code != 0) throw Failed{code};
      } else if (entity_class == QW_CLASS_surf) {
        if (int code = QW_FACE_ask_surf(kernel_tag, &one); code != 0) throw Failed{code};
      }
      return one != 0 ? std::vector<int>{one} : std::vector<int>{};
    case QW_CLASS_edge:
      if (entity_class == QW_CLASS_face) return Take(QW_EDGE_ask_faces, kernel_tag);
      if (entity_class == QW_CLASS_body) {
        if (int code = QW_EDGE_ask_body(kernel_tag, &one); code != 0) throw Failed{code};
      }
      return one != 0 ? std::vector<int>{one} : std::vector<int>{};
    default:
      // These topology classes are valid but have no connections served here, so they answer none;
      // any other class is an error.
      if (own_class == QW_CLASS_vertex || own_class == QW_CLASS_loop || own_class == QW_CLASS_fin ||
          own_class == QW_CLASS_shell || own_class == QW_CLASS_region) {
        return {};
      }
      throw Failed{QW_ERROR_wrong_class};
  }
}

}  // namespace

extern "C" {

void occ_idncen(const tag_t* entity, const int* entity_class, int* count, int* ifail) {
  *count = 0;
  *ifail = 0;
  try {
    *count = static_cast<int>(Connected(KernelTagOf(*entity), *entity_class).size());
  } catch (const Failed& failed) {
    *ifail = failed.code;
  }
}

void occ_idcoen(const tag_t* entity, const int* entity_class, int* list, int* ifail) {
  *list = 0;
  *ifail = 0;
  try {
    const std::vector<int> kernel = Connected(KernelTagOf(*entity), *entity_class);
    // For an occurrence the answers are looked up in its own context; for any other entity no
    // context is given.
    const tag_t context = OCC_is_occurrence(*entity) ? *entity : NULL_TAG;
    std::vector<int> hosts;
    for (int kernel_tag : kernel) {
      // A kernel entity with no host is skipped: of 6 faces with 5 known, the list holds 5 while
      // occ_idncen answers 6.
      if (tag_t host = OCC_solid_occ_of_ptag_no_checking(kernel_tag, context); host != NULL_TAG) {
        hosts.push_back(static_cast<int>(host));
      }
    }
    const int tag_list = 10003;
    int made = 0;
    // Made even when there are no hosts, so success gives an empty list and 0 is left to failures.
    KI_crlist(&tag_list, &made, ifail);
    if (*ifail != 0) return;
    if (!hosts.empty()) {
      const int append = 0;
      const int n = static_cast<int>(hosts.size());
      KI_pttgli(&made, &append, &n, hosts.data(), ifail);
      if (*ifail != 0) {
        // The delete has its own code, so the caller still gets the reason the append failed.
        int ignored = 0;
        KI_delent(&made, &ignored);
        return;
      }
    }
    *list = made;
  } catch (const Failed& failed) {
    *ifail = failed.code;
  }
}

}  // extern "C"
