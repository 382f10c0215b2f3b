// The update methods of the multi-update fidelity test, the part under test, and the listings the
// test writes to the text log: newly failing features and the result table with its summary.
#pragma once

#include <part_compare_update.h>

namespace Kora::QY {

// Answered when an update with an undo mark finds neither a work part nor a part under test.
constexpr int kNoPartToUpdate = 672178;
// The update time written into features before an update; no update hands it out.
constexpr int kMarkerUpdateTime = 1073741823;

// The registered update function (null before any registration).
PART_COMPARE_update_fn_t RegisteredUpdateMethod();
// The part a running test updates when there is no work part.
void SetPartUnderTest(tag_t part);
tag_t PartUnderTest();

// Regenerates every feature of the work part.
int UpdateByRegeneratingAllFeatures();
// Updates all features of the work part (else the part under test) behind an invisible undo mark,
// which goes again when the update succeeds.
int UpdateAllFeaturesWithUndoMark();

void LogNewFeatureFailures(const ModlUtils::FeatureRecordSet& failures);
void LogMultiUpdateResultHeader();
void LogMultiUpdateResultRow(int update, bool updatePassed, bool fidelityPassed, int facesCompared, int facesFailing,
                             int pointsFailing, double areaDifference, double volumeDifference, double maxDeviation);
void LogMultiUpdateSummary(bool updateWobble, bool fidelityFailure, bool shapeWobble, bool unstableDeviation,
                           int updates, int failedUpdates, int shapeDeviations);

}  // namespace Kora::QY
