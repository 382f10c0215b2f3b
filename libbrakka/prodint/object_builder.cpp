// The product interface object builder: its class, creation on a part with the refusals while
// another modelling task is active, the operations on interfaces it offers, the settings and their
// mappings, and the restore of the part's interfaces when it is deleted without commit.
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/feature_parms.h>
#include <kora/l10n.h>
#include <kora/library_callbacks.h>
#include <kora/link_contexts.h>
#include <kora/modelling_tasks.h>
#include <kora/part.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <kora/ui_dialogs.h>
#include <kora/update_log.h>
#include <prod_int.h>
#include <prod_int_automation.h>
#include <prod_int_builder.h>
#include <prod_int_messages.h>
#include <prod_int_objects.h>
#include <prod_int_status.h>
#include <prod_int_usage.h>

#include <algorithm>
#include <set>
#include <typeinfo>

#include "builders/builder_anatomy.h"

namespace Kora::ProdInt {

namespace anatomy = Vuvorov::anatomy;
using B = ObjectBuilder;

OM::ClassIdentifier ObjectBuilderClassId = 0;
OM::ClassIdentifier& ObjectBuilder::ThisClassId = ObjectBuilderClassId;
OM::AttributeId B::m_partGeometryCopyAttId, B::m_oldProductInterfaceObjectsAttId,
    B::m_oldPartGeometryCopySelectBuildersAttId, B::m_originalItemsAttId, B::m_addedItemsAttId, B::m_versionAttId, B::m_linkraSettingAttId,
    B::m_mateSettingAttId, B::m_interfaceUsageTypeAttId, B::m_isEditAttId, B::m_allOKAttId;

namespace {

const char* const kCopyBuilderClass = "Kora::ModlUtilsJA::PartGeometryCopyBuilder";
const char* const kInterfaceClass = "Kora::ProdInt::InterfaceObject";
constexpr int kFeatureType = 205;

// Every attribute is transient: the top bit and a number counted from 0.
constexpr unsigned kTransient = 0x80000000u;
#define BUILDER_ATT(n, name, kind, shape, flags, element)                                                      \
  {                                                                                                            \
    &ObjectBuilderClassId, &B::name##AttId, #name, nullptr, element, kTransient | n, kind, shape,              \
        flags | OM_ATT_FLAG_TRANSIENT, 0, OM::AccessMember<&B::name>                                           \
  }
const OM::AttributeDescriptor kAttributes[] = {
    BUILDER_ATT(0, m_partGeometryCopy, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_OWNED, &kCopyBuilderClass),
    BUILDER_ATT(1, m_oldProductInterfaceObjects, OM_ATT_REFERENCE, OM_ELEMENTS_VARIABLE, 0, &kInterfaceClass),
    BUILDER_ATT(2, m_oldPartGeometryCopySelectBuilders, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, nullptr),
    BUILDER_ATT(3, m_originalItems, OM_ATT_POINTER, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(4, m_addedItems, OM_ATT_TAG, OM_ELEMENTS_VARIABLE, 0, nullptr),
    BUILDER_ATT(5, m_version, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(6, m_linkraSetting, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(7, m_mateSetting, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(8, m_interfaceUsageType, OM_ATT_INT, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(9, m_isEdit, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
    BUILDER_ATT(10, m_allOK, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, 0, nullptr),
};
#undef BUILDER_ATT

OM::ClassRegistrant g_registrant(anatomy::OtherSchemaRegistration("Kora::ProdInt::ObjectBuilder", &ObjectBuilderClassId,
                                                                  anatomy::kBuilderBase, 11, kAttributes,
                                                                  OM::Object::CustomConstructObjectFunction<B>,
                                                                  OM::Object::SizeOfObjectFunction<B>));

// A refusal while another task is active: the dialog with the localised text as its title, then
// the error that makes the creation fail.
[[noreturn]] void Refuse(const char* key, const char* english, const UString& message, bool raise_localised) {
  const UString text =
      System::L10N::Localize("ProdInt_ObjectBuilder", key, english, "Tools->Product Interface");
  mtErrorDialog(text, message, true);
  if (raise_localised) ERROR_raise(__FILE__, __LINE__, MODL_ERR_TASK_IN_PROGRESS, "%s", text.utf8_str());
  ERROR_raise(__FILE__, __LINE__, MODL_ERR_TASK_IN_PROGRESS, "%s", english);
}

UString MessageOf(int code) {
  UString message;
  PROD_INT_ask_error_message(&message, code);
  return message;
}

void RefuseWhileTaskActive() {
  if (Sketch::IsSketchActive()) {
    Refuse("Create in Sketch Warning", "Cannot create or edit a product interface when a sketch is active.",
           MessageOf(PROD_INT_ERR_IN_SKETCH), false);
  }
  using Subdivision = ModlSubdiv::ISubdivisionTaskEnvironment;
  const auto* subdivision =
      System::LibraryCallbackRegistrant::Find<const Subdivision>(typeid(Subdivision).name());
  if (subdivision != nullptr && subdivision->IsSubdivisionTaskActive()) {
    Refuse("Create in Subdivision Warning",
           "Cannot create or edit a product interface when a subdivision body is active.",
           MessageOf(PROD_INT_ERR_IN_SUBDIVISION_BODY), false);
  }
  using Modules = ModlFeature::IPartModuleUtils;
  const auto* modules = System::LibraryCallbackRegistrant::Find<const Modules>(typeid(Modules).name());
  const tag_t module = modules != nullptr ? modules->AskActiveModule() : NULL_TAG;
  if (module == NULL_TAG) return;
  const bool design_group = modules->IsDesignGroup(module);
  const char* key = design_group ? "Create in Design Group Warning" : "Create in Part Module Warning";
  const char* english = design_group ? "Cannot create or edit a product interface when a design group is active."
                                     : "Cannot create or edit a product interface when a part module is active.";
  const UString text = System::L10N::Localize("ProdInt_ObjectBuilder", key, english, "Tools->Product Interface");
  Refuse(key, english, text, true);
}

// The row types a copy builder of each builder version offers.
std::vector<int> EnabledTypesOf(JA_PRODINT_OBJBUILDER_builder_version version) {
  if (version <= JA_PRODINT_OBJBUILDER_builder_version_One) return {0, 2, 3, 4, 5, 6, 9, 11, 12, 13};
  return {0, 1, 4, 5, 6, 7, 8, 9, 13};
}

// The driven expressions of the part, each once, and the expressions they are driven by.
void DrivenExpressionsOf(tag_t part, std::vector<tag_t>* driven, std::vector<tag_t>* sources) {
  const ESS_part* store = EXP__ask_exp_part_of_part(part);
  if (store == nullptr) return;
  std::vector<tag_t> all = store->AskExpressions();
  const std::vector<tag_t> references = store->AskInterpartReferences();
  all.insert(all.end(), references.begin(), references.end());
  for (tag_t expression : all) {
    if (!EXP_ask_driven_mark(expression) || std::find(driven->begin(), driven->end(), expression) != driven->end())
      continue;
    driven->push_back(expression);
    const auto* generic = OM::TagToTypedPointer<EXP_generic>(expression, EXP_genericClassId);
    if (generic == nullptr) continue;
    const tag_t source = EXP_generic_ask_exp_of_var(part, generic->GetRHS().utf8_str());
    if (source != NULL_TAG) sources->push_back(source);
  }
}

// The object a builder publishes for `object`: a coordinate-system feature stands for its
// coordinate system.
tag_t PublishedObjectOf(tag_t object) {
  if (object != NULL_TAG && RM_is_entity(object) && RM_ask_entity_type(object) == kFeatureType &&
      DATUM_CSYS_is_csys_frec(object)) {
    return DATUM_CSYS_ask_csys_tag_of_datum_csys(object);
  }
  return object;
}

}  // namespace

// ---- Creation -------------------------------------------------------------------------------------------

void B::InitCreate(PART_part* part) { InitCreateWithVersion(part, JA_PRODINT_OBJBUILDER_builder_version_Original); }

void B::InitCreateWithVersion(PART_part* part, JA_PRODINT_OBJBUILDER_builder_version version) {
  RefuseWhileTaskActive();
  init_object(part);
  anatomy::Write(this, &m_version, static_cast<int32_t>(version));
  const tag_t part_tag = ask_owning_part_tag();
  PROD_INT_clean_up_product_interface_set(part_tag);

  ModlUtilsJA::PartGeometryCopyBuilder* copy = ModlUtilsJA::PartGeometryCopyBuilderFactory::Create(part);
  std::vector<tag_t> driven;
  std::vector<tag_t> sources;
  if (copy != nullptr) {
    copy->SetContext(PROD_INT_ObeyKDPDCustomerDefault() ? 6 : 5);
    copy->SetEnabledObjectTypes(EnabledTypesOf(version));
    copy->SetOptionFlag(1, false);
    copy->SetOptionFlag(0, true);
    DrivenExpressionsOf(part_tag, &driven, &sources);
    if (!driven.empty()) {
      copy->GetSelectExpressionBuilder()->SetClientExpressions(driven);
      copy->GetSelectExpressionBuilder()->SetSelectedExpressions(sources);
    }
  }
  SetPartGeometryCopy(copy);
  records_ = std::make_unique<std::vector<PROD_INT_object_details_s>>();
  OM_set_plain_pointer(this, m_originalItemsAttId, records_.get());
  OM_vset_array_length(this, m_addedItemsAttId, 0, 0);
  anatomy::Write(this, &m_allOK, false);

  int count = 0;
  tag_t* interfaces = nullptr;
  PROD_INT_ask_product_interface_tags(part_tag, PROD_INT_UNKNOWN_STATUS, 0, &count, &interfaces);
  const std::vector<tag_t> found(interfaces, interfaces + count);
  SM_free(interfaces);
  std::vector<tag_t> kept_expressions;
  RecordOriginalItems(found, &kept_expressions);

  if (!found.empty() && copy != nullptr) {
    if (!kept_expressions.empty()) {
      std::vector<tag_t> selected = copy->GetSelectExpressionBuilder()->GetSelectedExpressions();
      for (tag_t expression : kept_expressions) {
        if (std::find(selected.begin(), selected.end(), expression) == selected.end()) selected.push_back(expression);
      }
      copy->GetSelectExpressionBuilder()->SetSelectedExpressions(selected);
    }
    SetIsEdit(true);
    PopulateProductInterfaceObjects(part_tag, count, found.data());
  }

  const InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(part_tag);
  SetLinkraSetting(set == nullptr ? 0 : MapProdIntLinkraSettingToJA(set->GetLINKRASetting()));
  SetMateSetting(set == nullptr ? 0 : MapProdIntMateSettingToJA(set->GetMateSetting()));
}

void B::RecordOriginalItems(const std::vector<tag_t>& interfaces, std::vector<tag_t>* kept_expressions) {
  for (tag_t interface_tag : interfaces) {
    const tag_t object = PROD_INT_ask_qv_tag(interface_tag);
    if (object == NULL_TAG) continue;
    InterfaceObject* interface_object = AskInterfaceObject(interface_tag);
    PROD_INT_object_details_s record{};
    record.object = object;
    record.status = PROD_INT_get_prod_int_tag_status(interface_tag);
    record.comments = SM_string_copy(interface_object->GetUserComments() != nullptr ? interface_object->GetUserComments() : "");
    record.interface_object = interface_tag;
    record.name = SM_string_copy(interface_object->GetName() != nullptr ? interface_object->GetName() : "");
    record.name_given = interface_object->GetHasNameChangedByUser();
    record.flip = interface_object->IsFlipped();
    record.usage = interface_object->GetInterfaceUsageType();
    if (const auto* geometric = dynamic_cast<const GeomInterfaceObject*>(interface_object)) {
      geometric->GetRelatedExpressionTags(record.related_expressions);
    }
    Records().push_back(std::move(record));
    if (interface_object->IsExpressionType() && OM::TagToTypedPointer<EXP_generic>(object, EXP_genericClassId)) {
      kept_expressions->push_back(object);
    }
  }
}

ObjectBuilder* ObjectBuilderFactory::Create(PART_part* part) {
  return JAX_create_builder<ObjectBuilder>(ObjectBuilderClassId, part);
}

ObjectBuilder* ObjectBuilderFactory::CreateWithVersion(PART_part* part, JA_PRODINT_OBJBUILDER_builder_version version) {
  return JAX_create_builder<ObjectBuilder>(ObjectBuilderClassId, part, version);
}

char* B::ask_journal_class_name() { return anatomy::JournalName("QVOpen.Assemblies.ProductInterface.ObjectBuilder"); }

// ---- Settings --------------------------------------------------------------------------------------------

int B::GetLinkraSetting() const { return OM_ask_int(this, m_linkraSettingAttId); }
void B::SetLinkraSetting(int setting) { OM_set_int(this, m_linkraSettingAttId, setting); }
int B::GetMateSetting() const { return OM_ask_int(this, m_mateSettingAttId); }
void B::SetMateSetting(int setting) { OM_set_int(this, m_mateSettingAttId, setting); }

namespace {
template <class Out>
Out MapSetting(int setting, const char* target) {
  if (setting >= 0 && setting <= 2) return static_cast<Out>(setting);
  ERROR_report_assertion(__FILE__, __LINE__, "the input of %d does not map to a%s %s value", setting,
                         target[0] == 'I' ? "n" : "", target);
  return static_cast<Out>(0);
}
}  // namespace

InterpartSelectionOptions MapJAMateSettingToProdInt(int setting) {
  return MapSetting<InterpartSelectionOptions>(setting, "InterpartSelectionOptions");
}
InterpartSelectionOptions MapJALinkraSettingToProdInt(int setting) {
  return MapSetting<InterpartSelectionOptions>(setting, "InterpartSelectionOptions");
}
JA_PRODINT_OBJBUILDER_mate MapProdIntMateSettingToJA(int setting) {
  return MapSetting<JA_PRODINT_OBJBUILDER_mate>(setting, "JA_PRODINT_OBJBUILDER_mate");
}
JA_PRODINT_OBJBUILDER_linkra MapProdIntLinkraSettingToJA(int setting) {
  return MapSetting<JA_PRODINT_OBJBUILDER_linkra>(setting, "JA_PRODINT_OBJBUILDER_linkra");
}

// ---- Operations on interfaces ------------------------------------------------------------------------------

void B::AddTagToAddedList(tag_t object) {
  if (object == NULL_TAG || ReturnOriginalProdInt(object) != nullptr) return;
  const std::vector<tag_t> added = GetAddedItems();
  if (std::find(added.begin(), added.end(), object) != added.end()) return;
  OM_set_tags(this, m_addedItemsAttId, static_cast<int>(added.size()), 1, &object);
}

tag_t B::AddProductInterfaceObject(tag_t object) {
  AddTagToAddedList(object);
  return PROD_INT_add_qv_tag_to_interface(object);
}

tag_t B::AddProductInterfaceObjectWithName(tag_t object, const UString& name, const UString& comments, bool flip,
                                           JA_PRODINT_OBJ_interface_usage_type usage) {
  object = PublishedObjectOf(object);
  if (object == NULL_TAG) return NULL_TAG;
  AddTagToAddedList(object);
  return PROD_INT_add_qv_tag_to_interface(object, name, comments, flip, usage);
}

int B::EditProductInterfaceObject(tag_t interface_object, tag_t object, const UString& name, const UString& comments,
                                  bool flip, JA_PRODINT_OBJ_interface_usage_type usage) {
  if (InterfaceObject* found = AskInterfaceObject(interface_object)) {
    found->EditQvTag(PublishedObjectOf(object), name, comments, flip, usage);
  }
  return 0;
}

int B::RemoveProductInterfaceObject(tag_t interface_object) {
  return PROD_INT_remove_product_interface(interface_object, false) ? 1 : 0;
}

void B::QueryProductInterfaceObjects(tag_t part, int* count, tag_t** interfaces) {
  PROD_INT_ask_product_interface_tags(part, PROD_INT_UNKNOWN_STATUS, 0, count, interfaces);
}

int B::SetUserComments(tag_t interface_object, const char* comments) {
  if (InterfaceObject* found = AskInterfaceObject(interface_object)) PROD_INT_set_user_comments(found, comments);
  return 0;
}

int B::UpdateAttributesFromPart(tag_t part) {
  PROD_INT_update_attributes_from_part(part);
  return 0;
}

bool B::CheckIfAlreadyProdInt(tag_t object) {
  return PROD_INT_get_product_interface_of_tag(object, false, nullptr, nullptr) != NULL_TAG;
}

const PROD_INT_object_details_s* B::ReturnOriginalProdInt(tag_t object) const {
  if (records_ == nullptr) return nullptr;
  for (const PROD_INT_object_details_s& record : *records_) {
    if (record.object == object) return &record;
  }
  return nullptr;
}

// ---- Restore ---------------------------------------------------------------------------------------------------

// Every interface recorded at creation gets back its published object, name, comments, flip flag,
// usage type, related expressions and status; one deleted since is published again with them.
// Then the interfaces of objects published through the builder go.
int B::RestoreInitial() {
  std::set<tag_t> restored;
  std::set<tag_t> recorded;
  for (const PROD_INT_object_details_s& record : Records()) {
    recorded.insert(record.object);
    try {
      restored.insert(RestoreRecord(record));
    } catch (const Error::Exception& error) {
      // The record is skipped; the others are still put back.
      error.Report();
    }
  }
  for (tag_t object : GetAddedItems()) {
    const tag_t interface_tag = PROD_INT_get_product_interface_of_tag(object, false, nullptr, nullptr);
    if (interface_tag != NULL_TAG) PROD_INT_remove_product_interface(interface_tag, true);
  }
  // An object published again through the builder keeps only the interface put back for it.
  int count = 0;
  tag_t* interfaces = nullptr;
  PROD_INT_ask_product_interface_tags(ask_owning_part_tag(), PROD_INT_UNKNOWN_STATUS, 0, &count, &interfaces);
  const std::vector<tag_t> now(interfaces, interfaces + count);
  SM_free(interfaces);
  for (tag_t interface_tag : now) {
    if (restored.count(interface_tag) == 0 && recorded.count(PROD_INT_ask_qv_tag(interface_tag)) != 0) {
      PROD_INT_remove_product_interface(interface_tag, true);
    }
  }
  return 0;
}

tag_t B::RestoreRecord(const PROD_INT_object_details_s& record) {
  InterfaceObject* interface_object = AskInterfaceObject(record.interface_object);
  // Deleted through the builder: it has let go of its copy and goes at the next update.
  if (interface_object != nullptr && UPDATE_is_object_logged_to_delete(record.interface_object)) {
    interface_object = nullptr;
  }
  if (interface_object != nullptr && interface_object->GetQvTag() != record.object) {
    // Re-targeted since: back to the object it published.
    interface_object->EditQvTag(record.object, anatomy::TextOf(record.name), anatomy::TextOf(record.comments), record.flip,
                                static_cast<JA_PRODINT_OBJ_interface_usage_type>(record.usage));
  }
  if (interface_object == nullptr) {
    interface_object =
        AskInterfaceObject(PROD_INT_get_product_interface_of_tag(record.object, false, nullptr, nullptr));
  }
  if (interface_object == nullptr) {
    interface_object = AskInterfaceObject(PROD_INT_add_qv_tag_to_interface(
        record.object, anatomy::TextOf(record.name), anatomy::TextOf(record.comments), record.flip,
        static_cast<JA_PRODINT_OBJ_interface_usage_type>(record.usage)));
    if (interface_object == nullptr) return NULL_TAG;
  }
  if (anatomy::TextOf(interface_object->GetName()) != anatomy::TextOf(record.name)) interface_object->SetName(record.name);
  interface_object->SetHasNameChangedByUser(record.name_given);
  if (interface_object->IsFlipped() != record.flip) interface_object->SetFlip(record.flip);
  interface_object->SetInterfaceUsageType(static_cast<JA_PRODINT_OBJ_interface_usage_type>(record.usage));
  if (auto* geometric = dynamic_cast<GeomInterfaceObject*>(interface_object)) {
    std::vector<tag_t> related;
    geometric->GetRelatedExpressionTags(related);
    if (related != record.related_expressions) {
      geometric->RemoveAllRelatedExpressions();
      if (!record.related_expressions.empty()) geometric->InsertRelatedExpressions(record.related_expressions);
    }
  }
  interface_object->SetUserComments(record.comments);
  interface_object->SetProdIntStatus(static_cast<PROD_INT_status_t>(record.status));
  return interface_object->askTag();
}

void B::implement_destroy() {
  if (!m_allOK) RestoreInitial();
  for (PROD_INT_object_details_s& record : Records()) {
    SM_free(record.comments);
    SM_free(record.name);
  }
  records_.reset();
  OM_set_plain_pointer(this, m_originalItemsAttId, nullptr);
  OM_vset_array_length(this, m_addedItemsAttId, 0, 0);
  if (ModlUtilsJA::PartGeometryCopyBuilder* copy = GetPartGeometryCopy()) UPDATE_log_object_to_delete(copy->askTag());
}

std::vector<PROD_INT_object_details_s>& B::Records() {
  if (records_ == nullptr) records_ = std::make_unique<std::vector<PROD_INT_object_details_s>>();
  return *records_;
}

void B::cascade_destroy() {
  implement_destroy();
  JAX_BUILDER::cascade_destroy();
}

// ---- Plain accessors ------------------------------------------------------------------------------------------

void B::SetIsEdit(bool edit) { anatomy::Write(this, &m_isEdit, edit); }
void B::SetVersion(JA_PRODINT_OBJBUILDER_builder_version version) {
  anatomy::Write(this, &m_version, static_cast<int32_t>(version));
}
void B::SetInterfaceUsageType(JA_PRODINT_OBJ_interface_usage_type usage) {
  anatomy::Write(this, &m_interfaceUsageType, static_cast<int32_t>(usage));
}

ModlUtilsJA::PartGeometryCopyBuilder* B::GetPartGeometryCopy() const {
  return m_partGeometryCopy != nullptr && OM_is_valid_pointer(m_partGeometryCopy)
             ? dynamic_cast<ModlUtilsJA::PartGeometryCopyBuilder*>(m_partGeometryCopy)
             : nullptr;
}
void B::SetPartGeometryCopy(ModlUtilsJA::PartGeometryCopyBuilder* copy_builder) {
  OM::SetReferencedObject(this, m_partGeometryCopyAttId, copy_builder);
}

void B::GetProductInterfaceObjects(std::vector<tag_t>& interfaces) const {
  for (int i = 0; i < m_oldProductInterfaceObjects.Length(); ++i) {
    const OM::Object* object = m_oldProductInterfaceObjects.Get(i);
    interfaces.push_back(object != nullptr ? object->askTag() : NULL_TAG);
  }
}

void B::SetProductInterfaceObjects(const std::vector<tag_t>& interfaces) {
  anatomy::LogForUndo(this);
  OM_vset_array_length(this, m_oldProductInterfaceObjectsAttId, static_cast<int>(interfaces.size()), 0);
  for (size_t i = 0; i < interfaces.size(); ++i) {
    m_oldProductInterfaceObjects.SetValue(static_cast<int>(i), AskInterfaceObject(interfaces[i]));
  }
}

void B::GetPartGeometryCopySelectBuilders(std::vector<tag_t>& rows) const {
  const std::vector<tag_t> held = OM_ask_tags(this, m_oldPartGeometryCopySelectBuildersAttId);
  rows.insert(rows.end(), held.begin(), held.end());
}

void B::SetPartGeometryCopySelectBuilders(const std::vector<tag_t>& rows) {
  OM_vset_array_length(this, m_oldPartGeometryCopySelectBuildersAttId, 0, 0);
  if (!rows.empty()) OM_set_tags(this, m_oldPartGeometryCopySelectBuildersAttId, 0, static_cast<int>(rows.size()), rows.data());
}

std::vector<tag_t> B::GetAddedItems() const { return OM_ask_tags(this, m_addedItemsAttId); }
const std::vector<PROD_INT_object_details_s>& B::GetOriginalItems() const {
  static const std::vector<PROD_INT_object_details_s> none;
  return records_ != nullptr ? *records_ : none;
}

JA_PRODINT_OBJBUILDER_builder_version B::AskVersion() const {
  JA_PRODINT_OBJBUILDER_builder_version version = JA_PRODINT_OBJBUILDER_builder_version_Original;
  Kora::JAM::ProdIntObjectBuilderUnjournalled()->GetBuilderVersion(askTag(), &version);
  return version;
}

}  // namespace Kora::ProdInt
