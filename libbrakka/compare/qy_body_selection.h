// Choosing the bodies of a part that a comparison takes (by reference set and by layers), wrapping
// them for the comparison, the names bodies are shown by in the log, and the listing of features
// whose own tolerance exceeds the fidelity tolerance.
#pragma once

#include <kora/tag.h>
#include <kora/ustring.h>
#include <qy_body.h>

#include <vector>

namespace Kora::QY {

using BodyTagList = std::vector<tag_t>;

// Appends the qualifying bodies of the named reference set (none or empty: the model reference
// set; "Entire Part" in any case when the part has no set of that name: every solid body), each
// logged; answers the new length.
int CollectBodiesOfReferenceSet(tag_t part, const char* refsetName, BodyTagList& bodies);
// Appends the qualifying bodies on the listed layers ("1,5,10-20"), each logged; answers the new
// length, 0 for no text or an empty one.
int CollectBodiesOnLayers(tag_t part, const char* layers, BodyTagList& bodies);
// Appends the distinct layer numbers of the list, ascending.
void ParseLayerList(const char* text, std::vector<int>& layers);
// Appends every solid body entity (type 70, subtype 0) of the part.
void CollectAllSolidBodiesOfPart(tag_t part, BodyTagList& bodies);
// Sorts ascending and drops repeats; answers the new length.
int SortAndUniquifyTags(BodyTagList& tags);
// Appends a comparison body for every tag on a layer below 257 with kernel geometry (and, with the
// filter, whose shape some parametric feature computes); answers the output's length.
int BuildBodiesForComparison(double tolerance, const BodyTagList& tags, std::vector<Body>& bodies, bool skipProperties,
                             bool noConsequenceFilter);
// What a solid body, face or edge entity is, for the log: "Solid Body 1234", "Sheet Body 12",
// "Face 56", "Edge 78".
Kora::UString AskSolidDescription(tag_t object);
// The body's user name, else its feature's name and number "%s (%d)", else its description.
Kora::UString AskBodyDisplayName(tag_t body);
// Logs the browseable features whose own distance tolerance exceeds the fidelity tolerance.
void ReportFeaturesOverFidelityTolerance(tag_t part, double fidelityTolerance);

}  // namespace Kora::QY
