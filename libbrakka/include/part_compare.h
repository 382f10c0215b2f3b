// Exported entries of the part comparison: the two-part body comparison, the body and feature
// queries its callers share, the face and point checks, marker points, and the clock text.
#pragma once

#include <brakka_export.h>
#include <gemkor/qw_types.h>
#include <kora/feature_history.h>
#include <kora/tag.h>

#include <set>
#include <string>
#include <vector>

namespace Kora {

// Elapsed seconds as "HH:MM:SS", preceded by the day count and a blank when a day or more.
BRAKKA_EXPORT std::string PART_COMPARE_FormatSecondsToClockString(double seconds);

// ---- Bodies and features -------------------------------------------------------------------------
// A body whose shape no parametric feature computes: made by a brep feature or an unchanged linked
// extracted body, that no feature modifies and no later feature works on.
BRAKKA_EXPORT bool PART_COMPARE_IsBodyOfNoConsequence(tag_t body);
// Inserts the parametric, body-based, non-linked features of the current modelling part (else of
// the part's).
BRAKKA_EXPORT void PART_COMPARE_GenerateListOfBodyBasedParametericFeatures(
    tag_t part, std::set<tag_t, ModlUtils::FeatureTimestampComparator>& features);

// ---- Face and point checks (kernel tags and kernel units) -----------------------------------------
// Whether the faces coincide within the tolerance, in either sense; false when either is 0.
BRAKKA_EXPORT bool PART_COMPARE_CheckFaceToFaceCoincidence(int face1, int face2, double tolerance);
// One flag per position: set when the position lies inside the face (not on its boundary). A face
// of several loops that does not cover its parameter box gets no flag set.
BRAKKA_EXPORT void PART_COMPARE_CheckMultiplePointsInFace(int face, const std::vector<QW_VECTOR_s>& positions,
                                                          std::vector<bool>& inside);
// Whether the position lies within the tolerance (plus 1e-10) of the topological entity.
BRAKKA_EXPORT bool PART_COMPARE_IsPointLocalToBody(int entity, const QW_VECTOR_s& position, double tolerance);
// A marker point in the part at the position (kernel units) in the palette colour, named by the
// prefix and the library-wide marker number.
BRAKKA_EXPORT void PART_COMPARE_DisplayPoint(tag_t part, int colour, const double position[3], const char* prefix);

}  // namespace Kora

// The release text of the part's last save before the present one (an SM string the caller frees
// with SM_free); null when the part's history holds no earlier save.
BRAKKA_EXPORT char* PART_GetPartSaveQVVersion(tag_t part);

// Compares the bodies of the target part with those of the source part (see the log and report
// sinks of <qy_report.h>): 0 when the comparison ran to its end, 10 when it stopped early (no
// bodies, or their numbers differ), 1 for a null part, 2 when the comparison's debug setting is
// absent and 3 when it holds another value, -100 when the comparison failed. `verdict` is true
// when no sample point failed and no face normal was reversed.
BRAKKA_EXPORT int PART_COMPARE_parts(tag_t source, tag_t target, const char* refsetName, const char* layers,
                                     bool markFailures, bool showSamplePoints, bool useKnots, int density,
                                     double fidelityTolerance, double percentageTolerance, bool examineGeometry,
                                     bool checkTinyEdges, bool checkEdgePrecision, bool excludeFillCorners,
                                     bool& verdict);
