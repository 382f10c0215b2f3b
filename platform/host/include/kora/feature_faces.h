// The features behind faces as direct face edits ask about them: the feature that made each face
// label, the parameters of a feature (blend, chamfer and hollow classes), user-defined features and
// their components, the initial master of a feature, the face references of a kernel face, and the
// design-features library's interface ("libuidesignfeatures") that takes the parameters off a
// feature. A feature's type name is its feature-record name (FREC_ask_name: "BREP", "DATUM_PLANE").
// These facts are session data of the feature modeller; those of features that are gone drop out.
#pragma once

#include <kora/part_structure.h>
#include <kora/tag.h>

#include <memory>

constexpr int FEAT_ERR_SUPPRESSED = 895011;    // the parameters of a suppressed feature cannot be removed
constexpr int UDF_ERR_NOT_UDF = 895012;        // a component added to a feature that is no user-defined feature
constexpr int UDF_ERR_BAD_COMPONENT = 895013;  // a component that is a user-defined feature, already a
                                               // component, or of another part

namespace Kora {

// The parameter classes of features whose faces follow the faces they were made from.
class BLEND_parms : public QF_feature_parms_base {};
class CHAMFER_parms : public QF_feature_parms_base {};
class HOLLOW_parms : public QF_feature_parms_base {};

}  // namespace Kora

// ---- Face labels and references ----------------------------------------------------------------
// Records the feature that made the face label. Raises FRECREF_ERR_BAD_LABEL for a tag that is no
// live face label, FREC_ERR_NOT_FEATURE for one that is no feature record.
void FREF_set_feature_of_label(tag_t label, tag_t feature);
// The feature that made the label; NULL_TAG when none was recorded or it is gone.
tag_t FREF_ask_feature_of_label(tag_t label);
// The live face references of the kernel face (FREF_find_frefs_of_face): count and an SM array the
// caller frees (null for none).
void FREF_ask_frefs_of_face(int kernel_face, int* count, tag_t** frefs);

// ---- Parameters ----------------------------------------------------------------------------------
// The feature's parameters (null: none, or a tag that is no live feature).
std::shared_ptr<Kora::QF_feature_parms_base> FEAT_ask_parms(tag_t feature);
// Sets (null: removes) the parameters. Raises FREC_ERR_NOT_FEATURE for no feature record.
void FEAT_set_parms(tag_t feature, std::shared_ptr<Kora::QF_feature_parms_base> parms);

// ---- User-defined features -----------------------------------------------------------------------
// Makes the feature a user-defined feature (one that groups components). Raises FREC_ERR_NOT_FEATURE
// for no feature record, UDF_ERR_BAD_COMPONENT for a component of another.
void UDF_set_udf(tag_t feature);
bool UDF_is_udf(tag_t feature);
// Adds the component to the user-defined feature: UDF_ERR_NOT_UDF when `udf` is none;
// UDF_ERR_BAD_COMPONENT for a component that is itself a user-defined feature, a component
// already, or of another part.
void UDF_add_component(tag_t udf, tag_t component);
bool UDF_is_component(tag_t feature);
// The live components of a user-defined feature in tag order (none for another tag).
std::vector<tag_t> UDF_ask_components(tag_t udf);
// The master of a feature: the user-defined feature of a component, else the feature itself
// (NULL_TAG for a tag that is no live feature).
tag_t UDF_ask_master(tag_t feature);

// ---- Initial master ------------------------------------------------------------------------------
// The feature the feature's body history starts from: the one set, else the feature itself
// (NULL_TAG for a tag that is no live feature).
tag_t FEAT_ask_initial_master(tag_t feature);
// Raises FREC_ERR_NOT_FEATURE unless both are feature records.
void FEAT_set_initial_master(tag_t feature, tag_t master);

// Forgets every fact kept here (tests).
void FEATURE_FACES_reset();

namespace Kora::ModlUtils {

// The design-features library, registered under LIBUIDESIGNFEATURES_INTERFACE_NAME while it is
// loaded.
class ILibUIDesignFeaturesInterface {
 public:
  // 1: the feature's type name ("" for no feature).
  virtual const char* AskTypeName(tag_t feature) = 0;
  // 2: FEAT_ask_initial_master.
  virtual tag_t AskInitialMaster(tag_t feature) = 0;
  // 3: whether the feature's history starts from an unparametrized ("BREP") feature.
  virtual bool IsUnparametrized(tag_t feature) = 0;
  // 4: UDF_ask_master.
  virtual tag_t AskMaster(tag_t feature) = 0;
  // 5: takes the parameters off the feature so that its faces can be edited directly: its
  // parameters go and its initial master becomes a new "BREP" feature of its part referring to
  // the feature's bodies. Status 0 (also when it is unparametrized already), FREC_ERR_NOT_FEATURE
  // for no feature record, FEAT_ERR_SUPPRESSED for a suppressed feature (nothing changed then).
  virtual void RemoveParameters(tag_t feature, int* status) = 0;

 protected:
  ~ILibUIDesignFeaturesInterface() = default;
};
constexpr const char* LIBUIDESIGNFEATURES_INTERFACE_NAME = "libuidesignfeatures";

}  // namespace Kora::ModlUtils
