// The minimum distance between two entities (curves, edges, faces, bodies, planes and, for rule
// paths, points), each optionally placed by its own transform and optionally starting from guess
// points: the distance and the nearest point on each. Arguments by address (except where marked),
// status last. Results in model units.
#pragma once

#include <brakka_export.h>
#include <kora/jam.h>

using tag_t = unsigned int;

namespace Kora::QX {

// The part modelling preferences a global range query between bodies reads to facet exact
// topology, offered by the host automation class "QVOpen.Preferences.PartModeling" through its
// unjournalled interface: the chord tolerance (model units) and the angle tolerance (degrees).
// Without it the facetting keeps its defaults.
class IPartModelingPreferences : public Kora::JAM::IJAInterface {
 public:
  virtual double GetChordTolerance() const = 0;
  virtual double GetAngleTolerance() const = 0;
};

}  // namespace Kora::QX

// Statuses of the minimum-distance routines.
constexpr int QXCLSO_ERR_UNSUPPORTED_TYPE = 690034;  // an entity type the routines do not take
constexpr int QXCLSO_ERR_NOT_FOUND = 1014;           // the range query found nothing
constexpr int QXCLSO_ERR_NO_APPROACH = 907;          // the closest approach failed, no range applied

// Result (seven doubles): distance, nearest point on the first entity, nearest point on the second.
// A guess flag set makes the guess point (model units) steer the search on that entity.
BRAKKA_EXTERN_C void qxclso(const tag_t* entity_1, const int* guess_flag_1, const double guess_1[3],
                            const tag_t* entity_2, const int* guess_flag_2, const double guess_2[3], double result[7],
                            int* status);
// As qxclso with each entity placed by its 4x4 transform (by rows, translation in model units in
// elements 3, 7 and 11) when the transform flag is set.
BRAKKA_EXTERN_C void qxclso_xfrm(const tag_t* entity_1, const int* guess_flag_1, const double guess_1[3],
                                 const double transform_1[16], const tag_t* entity_2, const int* guess_flag_2,
                                 const double guess_2[3], const double transform_2[16], const int* transform_flag,
                                 double result[7], int* status);
// The measurement entry: no transforms; mode 0 tries the closest approach first, modes 1 and 2 go
// to the range queries at once (2 accepting approximate ends); `local` searches the local nearest
// places from the first guess. The facet map librarian (a
// Kora::ModlUtils::MultiBodyCurvyToTessaricMapLibrarian) is the caller's and may be null: a global
// range query between a facetted and an exact entity measures the facetted equivalent of the
// exact one, kept by the librarian (one made for the query and destroyed after it when none is
// given).
BRAKKA_EXTERN_C void qxclso_no_xfrm(int mode, bool local, const tag_t* entity_1, const int* guess_flag_1,
                                    const double guess_1[3], const tag_t* entity_2, const int* guess_flag_2,
                                    const double guess_2[3], double result[7], int* status, void* librarian);
// The rule-path entry: transforms always applied; points (host type 2) are taken.
BRAKKA_EXTERN_C void qxclso_for_kf_paths(const tag_t* entity_1, const double transform_1[16], const tag_t* entity_2,
                                         const double transform_2[16], double result[7], int* status);
