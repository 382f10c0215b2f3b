// The kind of part a relations-browser part record names: piece part or assembly, and whether a fully
// loaded one has a reference-set source.
#include <kora/assy.h>
#include <kora/assy_linkra_qv.h>
#include <kora/refset.h>
#include <kora/tag.h>
#include <kora/tag_handles.h>

#include "links_query_utils.h"

namespace Kora::Assy::Linkra {

ASSY_LINKRA_part_types_t QueryUtils::GetPartType(const QvPart& part) {
  const QvId& id = part.GetQvId();
  tag_t tag = id.GetTag();
  if (tag == NULL_TAG) {
    const char* spec = id.GetSpec();
    if (spec == nullptr || *spec == '\0') return ASSY_LINKRA_NO_PART;
    tag = PART_ask_part_of_filename_tol(spec, false);
    if (tag == NULL_TAG) return ASSY_LINKRA_NO_PART;
  }
  const bool piece = ASSY_is_piece_part(tag);
  const bool source = part.GetLoadStatus() == ASSY_LINKRAPART_FULLY_LOADED && ES_ref_set_ask_source(tag) != NULL_TAG;
  if (piece) return source ? ASSY_LINKRA_PIECE_PART_WITH_REF_SET_SOURCE : ASSY_LINKRA_PIECE_PART;
  return source ? ASSY_LINKRA_ASSEMBLY_PART_WITH_REF_SET_SOURCE : ASSY_LINKRA_ASSEMBLY_PART;
}

}  // namespace Kora::Assy::Linkra
