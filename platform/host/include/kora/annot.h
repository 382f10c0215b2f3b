// The annotation library's root of a part (Kora::Annot::Root, entity 53/42, in the annotation type
// chain 2401) with the annotation settings block it loads, and ANNOT_create_root.
#pragma once

#include <kora/rm.h>

#include <set>
#include <string>

namespace Kora::Annot {

// The part's annotation settings. Loading the part's root copies them into ANNOT_common.
class Root : public RM_entity {
 public:
  Root(OM::ClassIdentifier class_id, void* argument) : RM_entity(class_id, argument) {}
  // Root to block: the settings become the session's annotation settings.
  void UpdateCommonFromEntity();
  void SetStandard(int standard);
  void SetCharacterSize(double size);

  int32_t standard = 1;         // drafting standard
  double character_size = 3.5;  // model units
  static OM::AttributeId standardAttId;
  static OM::AttributeId character_sizeAttId;
};
extern OM::ClassIdentifier RootClassId;

}  // namespace Kora::Annot

// The annotation settings in use, loaded from the work part's root. `loaded_from` is the root last
// loaded (NULL_TAG after ANNOT_common_reset).
struct ANNOT_common_s {
  int standard = 1;
  double character_size = 3.5;
  tag_t loaded_from = NULL_TAG;
};
extern ANNOT_common_s ANNOT_common;
void ANNOT_common_reset();

// The annotation root of the work part: the one it has, else a new one made from the settings in
// use. NULL_TAG when there is no work part.
tag_t ANNOT_create_root();
// The part's annotation root, NULL_TAG when it has none.
tag_t ANNOT_ask_root(tag_t part);

// ---- PMI links ----------------------------------------------------------------------------------
// The annotation module's root of the session: it tracks the PMI objects that link to objects of
// other parts, with the out-of-date and inactive state of each link. A tracked link whose PMI
// object dies is forgotten.
namespace Kora::Annot {
// Which PMI objects the effectivity of the data-management configuration in use filters out of
// view. A PMI object that dies is forgotten.
class EffectivityManager {
 public:
  bool IsFilteredOutByPMIEffectivity(tag_t pmi) const;
  void SetFilteredOutByPMIEffectivity(tag_t pmi, bool filtered);
};
// Session preferences of the annotation module: whether the part navigator shows PMI that
// effectivity filters out in folders of their own (off until set).
class GlobalPreference {
 public:
  static bool GetDisplayEffectivityFilterNodesInPartNavigatorPreference();
  static void SetDisplayEffectivityFilterNodesInPartNavigatorPreference(bool display);
};
// The module's handler of inherited annotations: a copy made of inherited PMI follows the same
// source as the PMI it was copied from, so the handler takes it in as inherited PMI. A tag that is
// no live annotation is passed over.
class InheritedAnnotationHandler {
 public:
  void HandleCopiedAnnotation(tag_t copy);
};
class ModuleRoot {
 public:
  // The module's effectivity manager (lives with the root).
  EffectivityManager* AskEffectivityManager() { return &effectivity_; }
  InheritedAnnotationHandler* AskInheritedAnnotationHandler() { return &inherited_; }
  bool IsPmiLink(tag_t pmi) const;
  bool IsPmiLinkOutOfDate(tag_t pmi) const;
  bool IsPmiLinkInactive(tag_t pmi) const;
  // Starts (or updates) tracking of a PMI object's link; a dead or null tag is not tracked.
  void TrackPmiLink(tag_t pmi, bool out_of_date, bool inactive);
  void ForgetPmiLink(tag_t pmi);
  // The JT files of JT-derived parts whose PMI the user chose to have imported as the load options
  // say (exact file specifications); an import of a listed part's other data does not bring its
  // PMI along. The list lives with the root.
  void AddJtDerivedFileForPmiImport(const std::string& jt_file);
  void RemoveJtDerivedFileForPmiImport(const std::string& jt_file);
  bool IsInJtDerivedFilesForPmiImport(const std::string& jt_file) const;

 private:
  EffectivityManager effectivity_;
  InheritedAnnotationHandler inherited_;
  std::set<std::string> jt_files_for_pmi_import_;
};
}  // namespace Kora::Annot
namespace Kora::Annot::Link {
// Whether other parts may link to the object: a live record-manager entity of a PMI entity type
// (25, 26, 151 or 158).
bool DoesObjectSupportLinking(tag_t object);
}  // namespace Kora::Annot::Link
// The customer default by which the annotation module infers the effectivity of PMI from the
// data-management configuration ("1": on).
constexpr const char* ANNOT_INFER_PMI_EFFECTIVITY_DEFAULT = "PMI_InferEffectivity";
// The module root; null while the annotation module is not started.
Kora::Annot::ModuleRoot* ANNOT_ask_module_root();
void ANNOT_start_module();
// Stops the module: its root, every tracked link, every filtered PMI and the preference go.
void ANNOT_stop_module();
