// The steps that creating one multi-CAD override runs on its bodies: importing the override file's
// bodies into the context part, deleting their occurrences, then making them stand in for the
// component's bodies through override promotions (one body directly, several by their tracking
// names), and forgetting a creation run's override references of parts that had no foreign data.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <set>

namespace Kora::Part::ForeignJt::Overrides {

// Imports the override file into the context part (only an initially transient one that does not
// refer to the file already); `without_foreign_data` holds, for one creation run, the parts that had
// no foreign data when a file was first imported into them. True when bodies were imported and are
// ready; host errors of the import or of the source part's load go on.
bool ImportOverrideBodies(tag_t source_part, tag_t context_part, const char* file,
                          std::set<tag_t>* without_foreign_data, OM::Set* bodies);
void DeleteBodyOccurrences(OM::Set* bodies);
void MapSingleOverrideBody(tag_t context_part, tag_t part_occ, OM::Set* bodies);
void MatchOverrideBodiesByName(tag_t context_part, tag_t part_occ, OM::Set* bodies);
// Empties the override references a creation run left in the part's foreign data.
void ClearOverrideReferences(tag_t part);

}  // namespace Kora::Part::ForeignJt::Overrides
