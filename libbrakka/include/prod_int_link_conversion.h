// Conversion of older direct links into links through product interfaces: every linked feature and
// inter-part expression of the loaded parts of the assembly has its source published as a product
// interface of the source's part and is re-pointed at the interface's copy (internal extract feature
// or driven expression). The whole run is one undo step; its outcome is listed per part.
#pragma once

#include <brakka_export.h>
#include <kora/link_contexts.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <map>
#include <vector>

namespace Kora::ProdInt {
class InterfaceObject;
}  // namespace Kora::ProdInt

namespace Kora {
class ESS_part;
namespace OM {
class Object;
}  // namespace OM
}  // namespace Kora

// The result of converting one linked feature or inter-part expression.
enum PROD_INT_link_conversion_result {
  PROD_INT_LINK_CONVERTED = 0,
  PROD_INT_LINK_NOT_CONCERNED = 1,  // no link to another part: neither converted nor reported
  PROD_INT_LINK_ALREADY_CONVERTED = 2,
  PROD_INT_LINK_DUMB = 3,  // a link without a source
  PROD_INT_LINK_AT_TIMESTAMP = 4,
  PROD_INT_LINK_NOT_FULLY_LOADED = 5,
  PROD_INT_LINK_NOT_ALIVE = 6,
  PROD_INT_LINK_MULTI_SOURCE = 7,
  PROD_INT_LINK_NOT_SUPPORTED = 8,
  PROD_INT_LINK_DATA_CORRUPTION = 9,
  PROD_INT_LINK_UNKNOWN = 10
};

// Converts the linked features and inter-part expressions of every loaded part of the assembly of
// the context's root part and writes the report to the listing window. 0, or the host error code
// that ended the run (everything the run did is then undone). With the inter-part update delay on,
// only says so in the listing window.
BRAKKA_EXPORT int PROD_INT_ConvertLinkedFeatureToReferenceProdInts();

// One linked feature of the part shown as `part_name`. Its changes stay only when it converts.
BRAKKA_EXPORT PROD_INT_link_conversion_result PROD_INT_convert_linked_feature(tag_t feature,
                                                                              const Kora::UString& part_name);
// One inter-part reference (cached expression) of `part`, kept in the part's expression store.
BRAKKA_EXPORT PROD_INT_link_conversion_result PROD_INT_convert_linked_expression(tag_t expression, tag_t part,
                                                                                 Kora::ESS_part* store);
// Re-points the linked feature at the interface's internal extract; run with the interface's part
// as the work part. 0, or 4, 8, 9 or 10 when nothing was re-pointed.
BRAKKA_EXPORT PROD_INT_link_conversion_result PROD_INT_redirect_linked_feature_to_extract(
    tag_t feature, Kora::ProdInt::InterfaceObject* interface_object, const Kora::UString& part_name);
// A linked coordinate system whose source moved in the assembly gets a transform that keeps it
// where the source is in its own part; true when it did.
BRAKKA_EXPORT bool PROD_INT_reset_moved_linked_csys(tag_t feature);
// Writes the report of a run. Entries of part i in each list run from its start index to the next
// part's start index (the end of the list for the last part); `reasons` goes with `not_converted`.
BRAKKA_EXPORT void PROD_INT_report_link_conversion(const std::vector<tag_t>& parts,
                                                   const std::vector<size_t>& converted_starts,
                                                   const std::vector<size_t>& not_converted_starts,
                                                   const std::vector<tag_t>& converted,
                                                   const std::vector<tag_t>& not_converted,
                                                   const std::vector<PROD_INT_link_conversion_result>& reasons);
// Adds each pair of a body copy's reference map (the reference of the source's face or edge to
// the copy's) whose tags are both non-zero and whose source reference is not a key yet.
BRAKKA_EXPORT void PROD_INT_copy_reference_map_attribute(const Kora::OM::Object* parameters,
                                                         const std::vector<COPY_BODY_face_map_entry_s>& attribute,
                                                         std::map<tag_t, tag_t>& map);
// The localised report text of a result that is reported (2 to 10; "Failure reason is unknown." for
// any value outside the table, "" for 0 and 1).
BRAKKA_EXPORT Kora::UString PROD_INT_ask_link_conversion_reason_text(int result);
