// Checksums that tell whether geometry changed: of host curve, point and datum entities from their
// geometric data, and of faces, edges and bodies from the checksum texts their kernel entities
// cache. Each answers the checksum stream's value as text.
#pragma once

#include <brakka_export.h>

#include <string>
#include <vector>

using tag_t = unsigned int;

// The checksum of the entities in order; null tags, tags that are not entities and entities of
// other types add nothing. Handled: points (2), lines (3), arcs (5), conics (6), B-curves (9),
// coordinate systems (45), planes (46), datum axes (196) and datum planes (197). When `feature` is a
// sketch feature, its reference curves are marked in the checksum. `feature` may be NULL_TAG.
BRAKKA_EXPORT std::string QX_CURVE_get_checksum(const std::vector<tag_t>& tags, tag_t feature);
// The same for one entity; "" for a tag that is not an entity of a handled type.
BRAKKA_EXPORT std::string QX_CURVE_get_checksum(tag_t tag, tag_t feature);
// The checksum of the texts cached on the kernel entities of the faces, edges or bodies, in
// sub-file order; entities without a cached text add nothing.
BRAKKA_EXPORT std::string QX_TOPOL_read_checksum(const std::vector<tag_t>& tags);
