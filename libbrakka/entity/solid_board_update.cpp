// Solid entities kept in step with the kernel's changes that the host's board reports: faces and
// edges the kernel made or brought into a body get elements of its solid body, elements of faces
// and edges that went into another body move to that body's solid, and the solids of what the
// kernel deleted go with it.
#include <entity/solid_topol.h>
#include <es_solid_create.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor_session.h>
#include <kora/context.h>
#include <kora/part.h>
#include <kora/qk_board.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <qx_table.h>

#include <map>
#include <vector>

namespace {

using Kora::Solid::Body;
using Kora::Solid::SubBody;
using Kora::Solid::Topol;

bool IsElementClass(int cls) { return cls == QW_CLASS_face || cls == QW_CLASS_edge; }

// The solid body of the kernel body that holds a live kernel face or edge; null when it has none.
Body* SolidBodyHolding(const CM_board_entry_s& entry) {
  int kernel_body = 0;
  {
    Kora::System::Gemkor::DisableErrorHandler quiet;
    const QW_ERROR_code_t code = entry.cls == QW_CLASS_face ? QW_FACE_ask_body(entry.tag, &kernel_body)
                                                            : QW_EDGE_ask_body(entry.tag, &kernel_body);
    if (code != 0 || kernel_body == 0) return nullptr;
  }
  Topol* solid = QX_lookup_object(kernel_body);
  return solid != nullptr && solid->IsOfClass(Kora::Solid::BodyClassId) ? static_cast<Body*>(solid) : nullptr;
}

// A solid body goes with every element it still holds: they stand for nothing once it is gone.
void DeleteSolid(Topol* solid) {
  if (solid->IsOfClass(Kora::Solid::BodyClassId)) {
    int count = 0;
    unsigned int* elements = nullptr;
    ES_solid_ask_elements(solid->askTag(), false, &count, &elements);
    const std::vector<tag_t> doomed(elements, elements + count);
    SM_free(elements);
    for (tag_t element : doomed) OM_delete_object_of_tag(element);
  }
  OM_delete_object(solid);
}

// New elements of one solid body, made in its part.
struct NewElements {
  ES_kernel_tag_vector faces, edges;
};

void MakeElements(tag_t body, const NewElements& made) {
  // Solids are made in the work part: for the while, the body's own.
  struct WorkPart {
    tag_t former = CONTEXT_ask_work_part();
    ~WorkPart() { CONTEXT_set_work_part_quiet(former); }
  } work;
  CONTEXT_set_work_part_quiet(PART_ask_part_of_object(body));
  unsigned int no_body = NULL_TAG;
  ES_create_solids_from_gemkor(0, &made.faces, &made.edges, true, false, &no_body, nullptr, nullptr, body);
}

void UpdateSolidsFromBoard(const CM_board_changes_s& changes) {
  std::map<tag_t, NewElements> to_make;
  auto make = [&](const CM_board_entry_s& entry) {
    Body* body = SolidBodyHolding(entry);
    if (body == nullptr) return;
    NewElements& made = to_make[body->askTag()];
    (entry.cls == QW_CLASS_face ? made.faces : made.edges).push_back(entry.tag);
  };

  for (const CM_board_entry_s& entry : changes.moved) {
    Topol* element = QX_lookup_object(entry.tag);
    if (element == nullptr) {
      make(entry);
      continue;
    }
    if (!element->IsOfClass(Kora::Solid::SubBodyClassId)) continue;
    Body* body = SolidBodyHolding(entry);
    if (body == nullptr) {
      // It now lies in a body the host has no solid of.
      OM_delete_object(element);
    } else if (static_cast<SubBody*>(element)->GetParent() != body) {
      ES_solid_add_element(body->askTag(), element->askTag(), RM_ask_sleep_state(element->askTag()));
    }
  }

  // Elements first, so that a body deleted with its faces and edges finds them gone already.
  for (const bool bodies : {false, true}) {
    for (const CM_board_entry_s& entry : changes.deleted) {
      if ((entry.cls == QW_CLASS_body) != bodies) continue;
      if (Topol* solid = QX_lookup_object(entry.tag); solid != nullptr) DeleteSolid(solid);
    }
  }

  // A new kernel body gets its solid when it becomes a body of the model (es7000 and its kin,
  // which make its faces and edges too); until then its faces and edges have no body to join.
  for (const CM_board_entry_s& entry : changes.made) {
    if (IsElementClass(entry.cls) && QX_lookup_object(entry.tag) == nullptr) make(entry);
  }
  for (const CM_board_entry_s& entry : changes.changed) {
    if (!IsElementClass(entry.cls)) continue;
    if (Topol* element = QX_lookup_object(entry.tag); element != nullptr) {
      UPDATE_log_entity_to_update(element->askTag());
    } else {
      make(entry);
    }
  }
  for (const auto& [body, made] : to_make) MakeElements(body, made);
}

struct SolidBoardRegistrar {
  SolidBoardRegistrar() { CM_register_solid_board_fn(UpdateSolidsFromBoard); }
} g_solid_board_registrar;

}  // namespace
