// Exported entries of the multi-update fidelity test: the replaceable update function, the marking
// and detection of browseable features an update recomputed, and the test itself.
#pragma once

#include <brakka_export.h>
#include <kora/feature_update.h>
#include <kora/tag.h>

#include <vector>

// A part update: answers a host error code, 0 for success.
using PART_COMPARE_update_fn_t = int (*)();

// Stores the update function the multi-update test runs (replaced by the test's own choice when a
// test starts).
BRAKKA_EXPORT void PART_COMPARE_register_update_method(PART_COMPARE_update_fn_t fn);

namespace Kora {

// Marks the unsuppressed, browseable features of the modelling part (the current one, else the
// part's own) that publish no product interface with an update time no update hands out, logging
// each for undo, and appends them to `marked` in time-stamp order.
BRAKKA_EXPORT void PART_COMPARE_MarkBrowseableFeaturesPreUpdateToDetectRecalculation(tag_t part,
                                                                                     std::vector<tag_t>& marked);
// After the update: each marked feature goes into `inactive` when it is now suppressed, else into
// `recreated` when its update time changed.
BRAKKA_EXPORT void PART_COMPARE_DetectRecalculationPostUpdateForBrowseableFeatures(
    tag_t part, const std::vector<tag_t>& marked, ModlUtils::FeatureRecordSet& recreated,
    ModlUtils::FeatureRecordSet& inactive);

}  // namespace Kora

// Which faces the multi-update test samples (the numbers of Kora::QY::FeatureTypesForFidelityChecking).
enum FeatureTypesForFidelityChecking {
  AllFeatures = 0,
  FillCornerFeatures = 1,
  LawExtensionFeatures = 2,
  BlendFeatures = 3,
  FaceBlendFeatures = 4
};

// Updates the part `updates` times and checks after each successful update that its bodies still
// reproduce their shape before the first update (tracked kernel copies) within the fidelity
// tolerance; results go to the text log and the compare report (<qy_report.h>). Answers 0 when at
// least one update was checked, 10 otherwise, 1 for a null part, 2 or 3 when the comparison's debug
// setting is absent or holds another value, -100 when the test failed. `timeoutHours` 0 or less: no
// time-out. Out: all updates passed, the update result changed between updates (`updateWobble`),
// fidelity passed, and the fidelity result or the deviation changed between updates (`shapeWobble`).
BRAKKA_EXPORT int PART_COMPARE_part(tag_t part, const char* refsetName, const char* layers, bool markFailures,
                                    bool showSamplePoints, bool useKnots, int density, double fidelityTolerance,
                                    double percentageTolerance, bool examineGeometry, bool checkTinyEdges,
                                    bool checkEdgePrecision, bool excludeFillCorners, double timeoutHours,
                                    bool updateAllMode, int updates, bool stopOnFailure,
                                    FeatureTypesForFidelityChecking featureType, bool& allUpdatesPassed,
                                    bool& updateWobble, bool& fidelityPassed, bool& shapeWobble);
