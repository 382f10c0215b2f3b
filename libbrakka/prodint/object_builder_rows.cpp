// The rows of the product interface object builder: filling the copy builder with one row per
// interface of the part, turning the rows left there into removed, edited and new interfaces, and
// the commit that applies them together with the part's two selection settings.
#include <kora/callback.h>
#include <kora/cm_modelling.h>
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/library_callbacks.h>
#include <kora/link_source_states.h>
#include <kora/linked_features.h>
#include <kora/mach.h>
#include <kora/modelling_tasks.h>
#include <kora/part.h>
#include <kora/part_navigator.h>
#include <kora/part_release.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/selection_intent.h>
#include <kora/sm.h>
#include <kora/toler.h>
#include <kora/update_log.h>
#include <prod_int.h>
#include <prod_int_builder.h>
#include <prod_int_objects.h>
#include <prod_int_status.h>
#include <prod_int_usage.h>

#include "prod_int_internal.h"

#include <algorithm>
#include <exception>
#include <set>
#include <typeinfo>

namespace Kora::ProdInt {

using B = ObjectBuilder;
using ModlUtilsJA::PartGeometryCopyBuilder;
using ModlUtilsJA::PartGeometryCopySelectBuilder;

namespace {

// Type codes that TypeOf's result is compared with. kEdgeSubtype means something only next to
// kSolidType, so the two are tested together. TypeOf answers 0 for an object it cannot look up,
// and 0 equals none of these codes.
constexpr int kFeatureType = 205;
constexpr int kGroupType = 15;
constexpr int kSolidType = 70;
constexpr int kEdgeSubtype = 3;
constexpr int kSmartCollectorType = 113;
constexpr int kCsysType = 45;

// One entry per object type code, found at index code minus one, so the order of the table is part
// of its meaning. The codes 1, 7 and 8, which ContainerOf accepts, occur only in the late column:
// 1 for object types 12 to 14, 7 for types 4 to 6 and 8 for type 3.
struct RowType {
  int internal;
  int early;  // builder versions Original and One
  int late;   // builder versions Two and Three
};
// By object type code 1 to 14.
constexpr RowType kRowTypes[] = {{13, 9, 9}, {18, 13, 13}, {17, 12, 8}, {16, 11, 7}, {15, 11, 7},
                                 {5, 3, 7},  {6, 4, 4},    {10, 6, 6},  {7, 5, 5},   {8, 5, 5},
                                 {9, 5, 5},  {2, 2, 1},    {3, 2, 1},   {4, 2, 1}};

// The search is case-sensitive and finds the words anywhere, so a status that has other text
// around "Removed" still matches.
bool Contains(const UString& text, const char* part) {
  return std::string(text.utf8_str()).find(part) != std::string::npos;
}

// A null tag, or one with no object behind it, gives type 0 and subtype 0 instead of reaching the
// type query.
int TypeOf(tag_t object, int* subtype = nullptr) {
  int type = 0;
  int sub = 0;
  if (object != NULL_TAG && TAG_ask_pointer_of_tag(object) != nullptr) RM_ask_type_subtype_of_object(object, &type, &sub);
  if (subtype != nullptr) *subtype = sub;
  return type;
}

bool Suppressed(tag_t feature) { return FREC_ask_suppress_flag(feature) != 0; }

// The body collector of an object (a body, a feature or a group; none for no object).
tag_t BodyCollectorOf(tag_t part, tag_t object) {
  // With no object the collector is made without any rule, so a row can still hold a container.
  if (object == NULL_TAG) return SC_collectorFactory::object(part);
  const int type = TypeOf(object);
  int rule_type = 0;
  if (type == kFeatureType) {
    rule_type = 41;
  } else if (type == kGroupType) {
    rule_type = 42;
  } else if (type == kSolidType) {
    rule_type = 40;
  } else {
    ERROR_report_assertion(__FILE__, __LINE__, "Unexpected object type for Collector object.");
  }
  // The input data is needed only while the rule is built. It is freed before the collector is
  // made, which works from the rule alone.
  SC_input_data_s data;
  SC_init_input_data(&data, 1, &object);
  const SC_rule_s rule = SC_BODYFactory::sc_body(rule_type, data);
  SC_free_input_data(&data);
  return SC_collectorFactory::from_rules(part, 1, &rule);
}

// Unlike the body collector, this one does not look at the object's type: the same rule number
// serves whatever object is given.
tag_t FaceCollectorOf(tag_t part, tag_t object) {
  if (object == NULL_TAG) return SC_collectorFactory::object(part);
  SC_input_data_s data;
  SC_init_input_data(&data, 1, &object);
  const SC_rule_s rule = SC_FACEFactory::sc_face(15, data);
  SC_free_input_data(&data);
  return SC_collectorFactory::from_rules(part, 1, &rule);
}

// The section of a curve, point or curve feature: one rule over the object when it is alive.
tag_t CurveSectionOf(tag_t part, tag_t object) {
  const double tolerance = TOLER_ask_distance_tol();
  // The third argument is kept a little under the distance tolerance: with a tolerance of 0.01 it
  // is 0.0095.
  const tag_t section = SC_sectionFactory::object(part, tolerance, 0.95 * tolerance, TOLER_ask_angular_tol());
  if (object == NULL_TAG) return section;
  int subtype = 0;
  const int type = TypeOf(object, &subtype);
  // Rule for an object that is neither an edge nor a feature. The branches below replace it for
  // those two.
  int rule_type = 30;
  // Stays false until a branch finds the object usable. An object that fails its test still gets a
  // section back, but one with no rule in it.
  bool alive = false;
  if (type == kSolidType && subtype == kEdgeSubtype) {
    rule_type = 0;
    // Point features have to be caught before the general feature branch, which would also match
    // them and give them rule 31.
    alive = RM_ask_alive_state(object);
  } else if (type == kFeatureType && FREC_is_point_frec(object)) {
    rule_type = 35;
    alive = !Suppressed(object);
  } else if (type == kFeatureType) {
    rule_type = 31;
    int count = 0;
    tag_t* found = nullptr;
    // Only the number of points matters here, so the returned array is freed at once. That also
    // leaves the pointer free for the curve query below to reuse.
    SC_CURVE_ask_feature_points(1, &object, true, false, &count, &found);
    SM_free(found);
    if (count > 0) {
      // The section takes the feature's points.
      SC_section_set_object_mode(section, 6);
      alive = !Suppressed(object);
    } else {
      // Reached only when the feature has no points. A feature with neither points nor curves
      // leaves the section without a rule.
      SC_CURVE_ask_feature_curves(1, &object, true, &count, &found);
      SM_free(found);
      alive = count > 0 && !Suppressed(object);
    }
  } else {
    alive = RM_ask_alive_state(object);
  }
  SC_input_data_s data;
  SC_init_input_data(&data, 1, &object);
  if (alive) SC_section_add_rule(section, rule_type, data);
  SC_free_input_data(&data);
  return section;
}

tag_t ContainerOf(int automation_type, tag_t part, tag_t object) {
  // An object that is already a smart collector is handed back as it is, so it is not wrapped in a
  // second container.
  if (object != NULL_TAG && TypeOf(object) == kSmartCollectorType) return object;
  // Takes row type codes from the late column of kRowTypes, not the object type codes of the
  // interfaces. A code other than 1, 7 or 8 is reported as an assertion.
  switch (automation_type) {
    case 1:
      return BodyCollectorOf(part, object);
    case 8:
      return FaceCollectorOf(part, object);
    case 7:
      return CurveSectionOf(part, object);
    default:
      ERROR_report_assertion(__FILE__, __LINE__, "Unexpected object type found.");
      return NULL_TAG;
  }
}

// The usage type a row asks for: the row's usage index, 1 when the row gives none.
JA_PRODINT_OBJ_interface_usage_type UsageOfRow(tag_t row) {
  const PartGeometryCopySelectBuilder* select = ModlUtilsJA::AskSelectBuilder(row);
  return select != nullptr ? PROD_INT_ConvertIndexToInterfaceUsageType(select->GetUsageIndex())
                           : JA_PRODINT_OBJ_interface_usage_type_Output;
}

// The row's expressions become the related expressions of a geometric interface.
void CopyRelatedExpressions(tag_t interface_tag, tag_t row, const PartGeometryCopyBuilder* copy_builder) {
  // All three early returns come before the removal below, so an interface that is not geometric,
  // or a row without a select builder, loses no expressions.
  if (ModlUtilsJA::AskSelectBuilder(row) == nullptr) return;
  InterfaceObject* found = AskInterfaceObject(interface_tag);
  if (found == nullptr || !found->IsGeometricType()) return;
  auto* geometric = dynamic_cast<GeomInterfaceObject*>(found);
  if (geometric == nullptr) return;
  // The old expressions go first, so the row's list replaces them. A row with an empty list leaves
  // the interface with none.
  geometric->RemoveAllRelatedExpressions();
  const std::vector<tag_t> expressions = copy_builder->AskExpressionsOfSelectedObject(row);
  if (!expressions.empty()) geometric->InsertRelatedExpressions(expressions);
}

// A failing row fails the commit: its code is raised with what the row was.
void PassOn(int code, const char* what, tag_t row) {
  // A zero code passes silently. Any other becomes an exception, which lets commit handle returned
  // codes and raised errors in the same catch blocks.
  if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "The %s of product interface row %u failed", what, row);
}

}  // namespace

int B::MapProductInterfaceObjectTypeToPartGeometryCopyBuilderInternalType(int type) const {
  // Codes outside 1 to 14 give 0 and never reach the table. Code 3, for example, reads entry 2 and
  // gives 17.
  return type >= 1 && type <= 14 ? kRowTypes[type - 1].internal : 0;
}

int B::MapProductInterfaceObjectTypeToPartGeometryCopyBuilderJaType(int type) const {
  if (type < 1 || type > 14) return 0;
  // The answer depends on the builder's version: code 3 gives 12 for version One and 8 for version
  // Two. The comparison relies on the version values being in ascending order.
  return AskVersion() <= JA_PRODINT_OBJBUILDER_builder_version_One ? kRowTypes[type - 1].early
                                                                    : kRowTypes[type - 1].late;
}

// ---- Rows from interfaces -----------------------------------------------------------------------------

void B::PopulateProductInterfaceObjects(tag_t part, int count, const tag_t* interfaces) {
  // These vectors are parallel: position n in each describes the same row. Every interface that is
  // not skipped adds exactly one value to each of them, so a new skip must come before the first
  // push_back, and a new column needs a push on every pass.
  std::vector<int> types, usage_values, internal_types;
  std::vector<tag_t> objects, extracts, clients;
  std::vector<UString> names, usage_texts, type_texts, status_texts, referenced_texts, comments;
  std::vector<bool> name_given, not_removed, flips;
  const bool obey_usage = PROD_INT_ObeyKDPDCustomerDefault();
  for (int i = 0; i < count; ++i) {
    InterfaceObject* found = AskInterfaceObject(interfaces[i]);
    if (found == nullptr) continue;
    // Sets the published tag again when the interface has a tag but no object type. This has to
    // come before the type is mapped below.
    if (found->GetQvObjectType() == 0 && found->GetQvTag() != NULL_TAG) found->SetQvTag(found->GetQvTag());
    tag_t object = found->GetQvTag();
    const int object_type = TypeOf(object);
    if (object_type == kCsysType) {
      // A coordinate system that belongs to a datum feature is shown as that feature. One without
      // a feature stays as it is.
      const tag_t feature = DATUM_CSYS_ask_feature_of_component(object);
      if (feature != NULL_TAG) object = feature;
    } else if (object_type == kFeatureType && SKET_is_old_sketch(object)) {
      // The row shows an old sketch itself, not the feature that stands for it.
      object = FREC_ask_body_eid(object);
    }
    const int type = MapProductInterfaceObjectTypeToPartGeometryCopyBuilderJaType(found->GetQvObjectType());
    types.push_back(type);
    // For versions Original and One the mapping never gives 1, 7 or 8, so the row gets the object
    // itself. In later versions an object of type 3, for example, maps to 8 and is put into a face
    // collector.
    objects.push_back(type == 1 || type == 7 || type == 8 ? ContainerOf(type, part, object) : object);
    extracts.push_back(found->GetExtractFeatureTag());
    clients.push_back(interfaces[i]);
    int usage = 0;
    // The usage stays 0 when the customer default is not obeyed. When it is, a stored usage of 0
    // is shown as 1 and any other value is kept.
    if (obey_usage) usage = found->GetInterfaceUsageType() == 0 ? 1 : found->GetInterfaceUsageType();
    usage_values.push_back(usage);
    internal_types.push_back(MapProductInterfaceObjectTypeToPartGeometryCopyBuilderInternalType(found->GetQvObjectType()));
    names.emplace_back(PROD_INT_ask_tag_name(interfaces[i]));
    usage_texts.push_back(PROD_INT_ConvertIndexToUsageTypeString(usage));
    type_texts.emplace_back(PROD_INT_ask_tag_type_string(interfaces[i]));
    const UString status(PROD_INT_get_prod_int_tag_status_string(interfaces[i]));
    status_texts.push_back(status);
    // The reference status must be set on the interface before its text is asked for below, since
    // the text is read back from the interface. An unreferenced interface gets 0 while the
    // qkmanager is active and 2 otherwise.
    if (PROD_INT_is_referenced(interfaces[i], true)) {
      PROD_INT_set_prod_int_tag_is_ref_status(interfaces[i], 1);
    } else {
      PROD_INT_set_prod_int_tag_is_ref_status(interfaces[i], RTENV_ask_qkmanager_active() ? 0 : 2);
    }
    referenced_texts.emplace_back(PROD_INT_get_prod_int_tag_is_ref_status_string(interfaces[i]));
    // An interface may have no comments at all. The null pointer becomes an empty text, which
    // keeps the column in step with the others.
    comments.emplace_back(found->GetUserComments() != nullptr ? found->GetUserComments() : "");
    name_given.push_back(found->GetHasNameChangedByUser());
    not_removed.push_back(status.empty() || !Contains(status, "Removed"));
    flips.push_back(found->IsFlipped());
  }
  // Holds the interfaces that were found, without the skipped ones, and is set even when there is
  // no copy builder to fill.
  SetProductInterfaceObjects(clients);
  PartGeometryCopyBuilder* copy_builder = GetPartGeometryCopy();
  if (copy_builder == nullptr) return;
  std::vector<tag_t> rows;
  copy_builder->PopulateSelectedObjects(types, objects, extracts, clients, usage_values, internal_types, names,
                                        usage_texts, type_texts, status_texts, referenced_texts, comments, name_given,
                                        not_removed, flips, &rows);
  // Remembers which rows came from existing interfaces. CreateOrEditProductInterfaceObjects tells
  // old rows from new ones by this list.
  SetPartGeometryCopySelectBuilders(rows);
}

// ---- Interfaces from rows -------------------------------------------------------------------------------

int B::CreateProductInterfaceObject(tag_t row, PartGeometryCopyBuilder* copy_builder, tag_t* interface_object) {
  if (interface_object != nullptr) *interface_object = NULL_TAG;
  // A row whose type text is empty counts as unfilled. It yields 0 with no interface made, so the
  // caller goes on with the next row.
  if (copy_builder == nullptr || copy_builder->AskTypeOfSelectedObject(row).empty()) return 0;
  const tag_t object = copy_builder->GetParentQVObjectFromSmartContainer(row);
  if (object == NULL_TAG) {
    ERROR_report_assertion(__FILE__, __LINE__, "The input to Product Interface is invalid.");
    return 0;
  }
  const tag_t self = askTag();
  tag_t made = NULL_TAG;
  int code = 0;
  const JA_PRODINT_OBJBUILDER_builder_version version = AskVersion();
  // The version decides how much of the row is passed on. Original gives only the object, One and
  // Two add name, description and direction, and Three also adds the usage and the related
  // expressions.
  if (version == JA_PRODINT_OBJBUILDER_builder_version_Original) {
    code = JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject(self, object, &made);
  } else if (version != JA_PRODINT_OBJBUILDER_builder_version_Three) {
    code = JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject1(
        self, object, copy_builder->AskNameOfSelectedObject(row).utf8_str(),
        copy_builder->AskDescriptionOfSelectedObject(row).utf8_str(),
        copy_builder->AskReverseDirectionOfSelectedObject(row), &made);
  } else {
    code = JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_AddProductInterfaceObject2(
        self, object, copy_builder->AskNameOfSelectedObject(row).utf8_str(),
        copy_builder->AskDescriptionOfSelectedObject(row).utf8_str(),
        copy_builder->AskReverseDirectionOfSelectedObject(row), UsageOfRow(row), &made);
    if (made != NULL_TAG) CopyRelatedExpressions(made, row, copy_builder);
  }
  if (interface_object != nullptr) *interface_object = made;
  return code;
}

int B::CreateOrEditProductInterfaceObjects() {
  // Rows are applied in a fixed order: removals, then edits, then new interfaces. The first
  // failing code ends the work, and nothing here takes back the steps already done.
  PartGeometryCopyBuilder* copy_builder = GetPartGeometryCopy();
  if (copy_builder == nullptr) return 0;
  const std::vector<tag_t> rows = copy_builder->GetObjectList()->GetObjects();
  if (!m_isEdit) {
    for (tag_t row : rows) {
      if (row == NULL_TAG) continue;
      const int code = CreateProductInterfaceObject(row, copy_builder);
      if (code != 0) return code;
    }
    return 0;
  }

  std::vector<tag_t> old_rows;
  GetPartGeometryCopySelectBuilders(old_rows);
  std::vector<tag_t> kept_rows;
  std::vector<tag_t> new_rows;
  std::set<tag_t> kept_interfaces;
  // Sorts the present rows by whether they were there at the start. With old rows A and B and
  // present rows A and C, A is kept, C is new, and B's interface is missing from kept_interfaces
  // and so gets removed below. A new row with an empty type text is dropped.
  for (tag_t row : rows) {
    if (std::find(old_rows.begin(), old_rows.end(), row) != old_rows.end()) {
      kept_rows.push_back(row);
      const tag_t client = copy_builder->AskClientObject(row);
      if (client != NULL_TAG) kept_interfaces.insert(client);
    } else if (!copy_builder->AskTypeOfSelectedObject(row).empty()) {
      new_rows.push_back(row);
    }
  }

  const tag_t self = askTag();
  std::vector<tag_t> old_interfaces;
  GetProductInterfaceObjects(old_interfaces);
  for (tag_t interface_tag : old_interfaces) {
    // Only interfaces whose row has gone are removed. A row still in the list protects its
    // interface, even when its status says "Removed".
    if (interface_tag == NULL_TAG || kept_interfaces.count(interface_tag) != 0) continue;
    const int code = JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_RemoveProductInterfaceObject(self, interface_tag);
    if (code != 0) return code;
  }

  const JA_PRODINT_OBJBUILDER_builder_version version = AskVersion();
  // A builder of version Original does not edit kept rows. It only removes and adds.
  if (version >= JA_PRODINT_OBJBUILDER_builder_version_One) {
    for (tag_t row : kept_rows) {
      const tag_t client = copy_builder->AskClientObject(row);
      const UString status = copy_builder->AskStatusOfSelectedObject(row);
      InterfaceObject* client_object = AskInterfaceObject(client);
      tag_t object = NULL_TAG;
      bool keep_published = false;
      // The row has lost its selection but its interface still exists. Depending on the status,
      // the interface then keeps the object it already publishes instead of taking the row's empty
      // selection.
      if (copy_builder->AskSelectedObject(row) == NULL_TAG && client_object != nullptr) {
        if (Contains(status, "Suppressed") || Contains(status, "Modeled away")) {
          keep_published = true;
        } else if (Contains(status, "Out of Date")) {
          // "Out of Date" alone does not settle it, so the interface is asked for the source of
          // the status. Only 1, 2 and 4 keep the published object.
          const PROD_INT_status_t source = client_object->SourceOfProdInterSuppressedOrConsumedStatus();
          keep_published = source == 1 || source == 2 || source == 4;
        }
      }
      // keep_published is set only where client_object was found not null, so the pointer can be
      // used here without another test.
      object = keep_published ? client_object->GetQvTag() : copy_builder->GetParentQVObjectFromSmartContainer(row);
      // Such a row is neither edited here nor removed above, so its interface stays as it was.
      if (Contains(status, "Removed")) continue;
      const UString name = copy_builder->AskNameOfSelectedObject(row);
      const UString description = copy_builder->AskDescriptionOfSelectedObject(row);
      const bool flip = copy_builder->AskReverseDirectionOfSelectedObject(row);
      int code = 0;
      // Versions One and Two pass no usage. In the default definition of this call the interface's
      // own usage is kept, and an unknown one becomes Output when the customer default is obeyed.
      if (version != JA_PRODINT_OBJBUILDER_builder_version_Three) {
        code = JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_EditProductInterfaceObject(
            self, client, object, name.utf8_str(), description.utf8_str(), flip);
      } else {
        code = JAX_ASSEMBLIES_PRODUCT_INTERFACE_OBJECT_BUILDER_EditProductInterfaceObject1(
            self, client, object, name.utf8_str(), description.utf8_str(), flip, UsageOfRow(row));
        // The expressions are copied only after the edit has succeeded, so a failed edit leaves
        // the interface's old ones in place.
        if (code == 0) CopyRelatedExpressions(client, row, copy_builder);
      }
      if (code != 0) return code;
    }
  }

  for (tag_t row : new_rows) {
    const int code = CreateProductInterfaceObject(row, copy_builder);
    if (code != 0) return code;
  }
  return 0;
}

// ---- Commit -------------------------------------------------------------------------------------------------

unsigned B::commit() {
  // The settings and interfaces are the builder's part's, whichever part is the work part now.
  const tag_t part = ask_owning_part_tag();
  // Stays null unless an active group is found and switched off below, so the restoring step after
  // the try block runs only when there is something to restore.
  tag_t active_group = NULL_TAG;
  using Modules = ModlFeature::IPartModuleUtils;
  const auto* modules = System::LibraryCallbackRegistrant::Find<const Modules>(typeid(Modules).name());
  // The registered callback may be absent, so it is tested before use. Without it the active group
  // is left alone.
  if (PART_ask_cm_part_of_part(part) != nullptr && modules != nullptr && modules->IsPartModuleUsed(part)) {
    active_group = FSET_ask_active_feature_group(part);
    if (active_group != NULL_TAG) FSET_set_active_feature_group(part, NULL_TAG);
  }

  // Holds a failure until the active group is restored and the update has run. Leaving the
  // function straight from the try block would skip both.
  std::exception_ptr kept;
  try {
    // A builder on no part, or on one closed since, has nowhere to keep its interfaces or settings:
    // it fails before any row changes the model.
    if (part == NULL_TAG || !PART_is_part(part)) {
      ERROR_raise(__FILE__, __LINE__, OM_ERR_NULL_TAG, "The product interface builder %u has no loaded part", askTag());
    }
    PassOn(CreateOrEditProductInterfaceObjects(), "change", NULL_TAG);
    const InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(part);
    // A part without an interface set counts as having 0 for both settings. The stored values are
    // read before the new ones are written, as the comparison below needs the old state.
    const int stored_linkra = set != nullptr ? set->GetLINKRASetting() : 0;
    const int stored_mate = set != nullptr ? set->GetMateSetting() : 0;
    const InterpartSelectionOptions linkra = MapJALinkraSettingToProdInt(GetLinkraSetting());
    const InterpartSelectionOptions mate = MapJAMateSettingToProdInt(GetMateSetting());
    // The part is marked modified here only when a setting really differs, so a commit with the
    // same settings does not mark it through this line.
    if (stored_linkra != linkra || stored_mate != mate) PART_set_modified(part);
    InterfaceSet* target = PROD_INT_establish_product_interface_set_of_part(part);
    target->SetLINKRASetting(linkra);
    target->SetMateSetting(mate);
    // Reached only when the rows and both settings went through without an exception.
    OM_set_logical(this, m_allOKAttId, true);
    // Mirrors in other parts of what this part publishes follow the new interfaces at the update.
    Part::LinkedMirrorData::LogReferencingMirrorPartDataObjects(part);
  } catch (Error::Exception& error) {
    error.AddSourcePlace(__FILE__, __LINE__);
    // Keeps the exception being handled, with the place just added to it, so the caller later
    // receives the original type and code.
    kept = std::current_exception();
  } catch (const std::exception& error) {
    // Other standard exceptions are turned into the library's own error type, so they too can
    // carry a source place.
    Error::Severe severe = Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    kept = std::make_exception_ptr(severe);
  }

  // The group is made active again before the update, and after a failure as well.
  if (active_group != NULL_TAG) FSET_set_active_feature_group(part, active_group);
  UPDATE_do_update();
  // Raised only now, which means the navigator refresh and the node notification below happen only
  // after a successful commit.
  if (kept) std::rethrow_exception(kept);

  PN_update_product_interface_root_node_up_to_date_status();
  RaiseInterfaceNodeUpdated();
  // The result is null on success too. Failure is reported by the exception alone, so callers
  // cannot tell anything from this value.
  return NULL_TAG;
}

}  // namespace Kora::ProdInt
