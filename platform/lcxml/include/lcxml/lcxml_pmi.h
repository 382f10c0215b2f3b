// The host's import of an LCXML product into a part: its PMI annotations and its wireframe
// reference geometry as host entities of the part, and the document's PMI views as views of the
// part; the CAD-neutral PMI import services.
#pragma once

#include <kora/tag.h>
#include <lcxml/lcxml.h>

#include <cstdint>

// An object of the document that describes no annotation, view or geometry (coordinates that are
// missing or not finite). The import goes on without it and lists the code.
constexpr int LCXML_ERR_BAD_PMI_OBJECT = 3142001;
// A PMI view without a name: the view processing stops.
constexpr int LCXML_ERR_UNNAMED_VIEW = 3142002;

// What the part import is asked for (eight bytes).
struct PART_lcxml_import_request_s {
  bool wireframe = false;  // the product's reference geometry
  bool pmi = false;        // the product's PMI annotations
  // Objects of the document that an earlier import entered in the part's JT reference manager
  // (by their document id) are replaced: the earlier object goes and the entry moves on.
  bool update = false;
  // Every object made is entered in the part's JT reference manager under "LCXML:" and its id.
  bool stable_names = false;
  int32_t revision = 1;  // passed on by the callers; this host reads nothing from it
};
static_assert(sizeof(PART_lcxml_import_request_s) == 8);

// Imports into the part what the request asks of the product: each "Note" of its "PMI" as a note
// annotation (view independent, so PMI), each "Line" and "Point" of its "RefGeometry" as a line
// or point. Coordinates are metres and land in the part's unit. Objects that describe nothing
// are left out and their codes listed: `error_count` and an SM array `errors` the caller frees
// (null when none). Host failures (a tag that is no part) raise.
void PART_import_lcxml_for_prv(tag_t part, const Kora::Lcxml::Object* product, const PART_lcxml_import_request_s& request,
                               int* error_count, int** errors);
// Makes a view of the part for each "View" in the "PMI" of the document's root product. With
// `orient`, a view takes its "matrix" (nine numbers by rows); a minimally loaded part gets its
// views by name only. A view without a name raises LCXML_ERR_UNNAMED_VIEW, a matrix that is no
// rotation DSS_VIEW_ERR_BAD_MATRIX. Answers how many views were made.
int PART_lcxml_process_pmi_views_in_doc(tag_t part, const Kora::Lcxml::Document* document, bool orient);

namespace Kora::PMI::LCXML {
// The CAD-neutral PMI import: a document's PMI views into a part, oriented.
class IImportServices {
 public:
  static IImportServices* GetInterface();
  virtual ~IImportServices() = default;
  virtual void ImportDocument(tag_t part, const Kora::Lcxml::Document* document, const Kora::Lcxml::Object* product) = 0;
};
}  // namespace Kora::PMI::LCXML
