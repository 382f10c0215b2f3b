// The host's sweep features as the legacy kernel routines make them: extruded, revolved and tube
// features of curve entities, each a feature record of the work part whose top target is the
// kernel body it made, with the expression strings of their limits and sizes.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>
#include <kora/ustring.h>

#include <string>

// Feature signs: a new body, or combined with a target body.
enum UI_FEATURE_SIGNS : int {
  UI_FEATURE_SIGN_CREATE = 0,
  UI_FEATURE_SIGN_UNITE = 1,
  UI_FEATURE_SIGN_SUBTRACT = 2,
  UI_FEATURE_SIGN_INTERSECT = 3,
};

constexpr int SWEEP_KIND_TUBE = 400;

constexpr int SWEEP_ERR_BAD_EXPRESSION = 1256001;  // a limit or size that is no number
constexpr int SWEEP_ERR_NO_CURVES = 1256002;       // no curves, or a tag that is no curve entity
constexpr int SWEEP_ERR_KERNEL_FAILED = 1256003;   // the kernel could not sweep the curves
constexpr int SWEEP_ERR_BAD_KIND = 1256004;        // a sweep kind the host does not make
constexpr int SWEEP_ERR_BAD_SIGN = 1256005;        // a sign outside UI_FEATURE_SIGNS

namespace Kora {
// A name string the host keeps for the length of an operation (an expression of a limit or size).
class TemporaryNameString {
 public:
  explicit TemporaryNameString(const UString& text) : text_(text.str()) {}
  const char* c_str() const { return text_.c_str(); }

 private:
  std::string text_;
};
}  // namespace Kora

// Each sweep reads the curve entities, sweeps their kernel curves (lengths in model units, angles
// in degrees), and makes one feature record of the work part named "EXTRUDED", "REVOLVED" or
// "TUBE". A sign of create or unite makes the swept body the feature's top target; subtract and
// intersect have no target body in this host, so their feature has none. Equal limits sweep
// nothing: no feature, code 0 and a null array. Answers 0, or raises the error (nothing made); the
// feature array (SM_alloc, freed by the caller with SM_free) and its count. An undo to a mark set
// before deletes the body and the feature. Trim objects, the taper, offsets and the flags are
// taken as given and not modelled.
int SWEEP_PREQFUN_create_extrusion(const tag_t* curves, int n_curves, const tag_t* trim_objects, int n_trim_objects,
                                   int trim_sign, const char* taper, const Kora::TemporaryNameString* const limits[2],
                                   const Kora::TemporaryNameString* const offsets[2], const double direction[3],
                                   bool flag_1, bool flag_2, const double further_vector[3], UI_FEATURE_SIGNS sign,
                                   tag_t** features, int* n_features);
int SWEEP_PREQFUN_create_revolution(const tag_t* curves, int n_curves, const tag_t* trim_objects, int n_trim_objects,
                                    int trim_sign, const Kora::TemporaryNameString* const limits[2],
                                    const Kora::TemporaryNameString* const offsets[2], const double point[3],
                                    bool flag_1, bool flag_2, const double axis_point[3], const double direction[3],
                                    UI_FEATURE_SIGNS sign, tag_t** features, int* n_features);
// Sweeps of a kind along sections of curves: SWEEP_KIND_TUBE sweeps the circles of the two sizes
// (outer and inner diameter) along the one section. The made features come as objects.
int SWEEP_create_uf_sweeps(int kind, int n_sections, const tag_t* const* sections, const int* section_counts,
                           const Kora::TemporaryNameString* const sizes[2],
                           const Kora::TemporaryNameString* const offsets[2], bool flag_1, bool flag_2,
                           UI_FEATURE_SIGNS sign, int trim_option, Kora::OM::Object*** features, int* n_features);
// The host tag of an object (NULL_TAG for none).
tag_t CM_ask_eid_of_object(const Kora::OM::Object* object);
// The kernel body that is the top target of a sweep feature; 0 for a feature without one, a
// feature whose body is gone, or a tag that is no sweep feature.
int FREC_ask_top_target_of_frec(tag_t feature);

// The library's part of making a feature body: given each new top target body (kernel tag) so
// that it gets its solid entity. Answers the function it replaces; null unregisters.
using SWEEP_result_body_fn_t = void (*)(int kernel_body);
SWEEP_result_body_fn_t SWEEP_register_result_body_fn(SWEEP_result_body_fn_t fn);
