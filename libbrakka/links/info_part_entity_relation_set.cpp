// The part-entity relation set of one source object: its handle and tag, whether it is (or is
// published by) a product interface, its status flags and texts, its source attributes from the
// product interface, the source feature or data management, and its relations in the session.
#include <kora/dm_effectivity.h>
#include <kora/dm_feature_query.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_state.h>
#include <kora/rm.h>
#include <kora/sm.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "links_common.h"
#include "links_info_utils.h"
#include "links_prodint.h"
#include "links_relation_records.h"

namespace Kora::Assy::Linkra {

namespace {

constexpr const char* kPartRelatedFeatures = "Internal-Cad-2013-05-DataManagement.queryPartRelatedFeatures";

bool IsGenericExpression(tag_t tag) { return OM::TagToTypedPointer<>(tag, EXP_genericClassId) != nullptr; }

// A session whose browser queries no further levels: data management alone says what is published.
bool PublishedMarkLeftToDataManagement() {
  if (!RTENV_ask_qkmanager_active()) return false;
  if (!DataManagement::Services::ServiceFactory::GetSessionService()->SupportsCapability(kPartRelatedFeatures)) {
    return false;
  }
  const System::EnvironmentVariable levels("QKII_RELATION_BROWSER_LEVELS_TO_QUERY");
  return levels.IsSet() && std::atoi(levels.GetValue().c_str()) == 0;
}

}  // namespace

InfoPartEntityRelationSet::~InfoPartEntityRelationSet() = default;

const char* InfoPartEntityRelationSet::GetClassName() { return "InfoPartEntityRelationSet"; }
bool InfoPartEntityRelationSet::IsA(const char* class_name) const { return SameClassName(class_name, GetClassName()); }
const char* InfoPartEntityRelationSet::GetClass() const { return GetClassName(); }
bool InfoPartEntityRelationSet::IsPIO() const { return m_isPIO; }
tag_t InfoPartEntityRelationSet::GetFrecTag() const { return m_frecTag; }
char* InfoPartEntityRelationSet::GetPIOHandle() const { return InfoUtils::GetPIOHandle(*this); }

void InfoPartEntityRelationSet::SetSourceTag(tag_t source) {
  m_sourceTag = source;
  char* handle = InfoUtils::GetObjectHandle(source);
  SetSourceHandle(handle);
  SM_free(handle);
}

tag_t InfoPartEntityRelationSet::GetSourceTag() const {
  if (m_sourceTag != NULL_TAG) return m_sourceTag;
  if (GetSourcePartTag() != NULL_TAG && !m_sourceHandle.empty()) {
    return InfoUtils::AskTagOfHandle(PeekSourcePartSpec(), m_sourceHandle.c_str());
  }
  return NULL_TAG;
}

void InfoPartEntityRelationSet::SetSourceHandle(const char* handle) {
  m_sourceHandle = handle == nullptr ? "" : handle;
}
const char* InfoPartEntityRelationSet::GetSourceHandle() const { return m_sourceHandle.c_str(); }
void InfoPartEntityRelationSet::SetFrecTag(tag_t frec) { m_frecTag = frec; }
void InfoPartEntityRelationSet::SetIsPIO(bool is_pio) { m_isPIO = is_pio; }

const char* InfoPartEntityRelationSet::GetStatus() {
  if (IsPublished()) m_statusFlags |= INFO_SOURCE_PUBLISHED;
  switch (m_statusFlags) {
    case 1:
      return "Published, Not Referenced";
    case 2:
      return "Not Published, Referenced";
    case 3:
      return "Published, Referenced";
    case 5:
      return "Geometry Deleted, Published, Not Referenced";
    case 6:
      return "Geometry Deleted, Not Published, Referenced";
    case 7:
      return "Geometry Deleted, Published, Referenced";
    case 9:
      return "Deleted, Published, Not Referenced";
    case 11:
      return "Deleted, Published, Referenced";
    case 13:
      return "Geometry Deleted, Deleted, Published, Not Referenced";
    case 15:
      return "Geometry Deleted, Deleted, Published, Referenced";
    default:
      return "";
  }
}

bool InfoPartEntityRelationSet::IsNewRelationNeeded(tag_t target) const {
  if (target == NULL_TAG) return true;
  const tag_t part = PART_ask_part_of_object(target);
  if (part != NULL_TAG && PART_partially_loaded(part)) return true;
  return FindRelation(target) == nullptr;
}

void InfoPartEntityRelationSet::AddInSessionReferences(const FeatureQueryContextPtr& context,
                                                       const Kora::OM::Set* references) {
  ClearRelations();
  int count = 0;
  tag_t* members = nullptr;
  if (references != nullptr) OM_flatten_tag_set(references, &count, &members);
  if (count > 0) m_statusFlags |= INFO_SOURCE_REFERENCED;
  for (int i = 0; i < count; ++i) AddRelation(InfoUtils::AllocateRelation(context, members[i]));
  SM_free(members);
}

void InfoPartEntityRelationSet::SetInSessionSourceAttributes(const FeatureQueryContextPtr& context, tag_t source,
                                                             bool first, bool second) {
  SetSourceTag(source);
  SetSourcePartTag(source);
  m_isPIO = InfoUtils::IsProductInterfaceTag(source);
  if (!m_isPIO) m_isPIO = GetProductInterfaceServices().GetProductInterfaceOfTag(source, true) != NULL_TAG;
  DescribeSource(context, first, second);
}

void InfoPartEntityRelationSet::DescribeSource(const FeatureQueryContextPtr& context, bool first, bool second) {
  const ProductInterfaceServices& prodint = GetProductInterfaceServices();
  tag_t tag = GetSourceTag();
  const tag_t part = GetSourcePartTag();
  const bool loaded = part != NULL_TAG && PART_is_part_fully_loaded(part);
  const bool expression = tag != NULL_TAG && IsGenericExpression(tag);
  const bool managed = RTENV_ask_qkmanager_active();
  if (!((second && m_isPIO) || expression || loaded || managed)) return;

  if (m_isPIO) {
    if (!loaded && (!second || managed)) {
      char* handle = GetPIOHandle();
      InfoUtils::AddVaultaraAttributesToSet(context, GetSourcePartSpec(), handle, QKMGR_EFM_PRODUCT_INTERFACE, this);
      SM_free(handle);
      MarkAsPublished(true);
      return;
    }
    const tag_t interface_object = prodint.IsInterfaceObject(tag) ? tag : prodint.GetProductInterfaceOfTag(tag, true);
    AddProductInterfaceAttributes(context, interface_object);
    if (context) {
      const char* file = PART_ask_filename_of_part(part);
      MarkAsPublished(!context->LookupPartFileName(file == nullptr ? "" : file).empty());
    } else if (!PublishedMarkLeftToDataManagement()) {
      MarkAsPublished(prodint.IsPublished(interface_object));
    }
    const int status = prodint.GetStatus(interface_object);
    if (status == PROD_INT_MODELED_AWAY) m_statusFlags |= INFO_SOURCE_GEOMETRY_DELETED;
    if (status == PROD_INT_DELETED_FROM_PART) m_statusFlags |= INFO_SOURCE_DELETED;
    return;
  }

  if (!loaded && !expression) return;
  AttributeArrays pairs;
  bool described = false;
  if (tag != NULL_TAG && RM_is_entity(tag) && first) {
    // A feature record is its own feature.
    const tag_t feature = FREC_is_frec(tag) ? tag : MODL_ask_feature_of_rm_entity(tag);
    if (feature != NULL_TAG) {
      if (InfoUtils::IsIP(TAG_ask_pointer_of_tag(feature))) {
        prodint.AskLinkedFeatureOutOfBoxAttributes(feature, &pairs.count, &pairs.titles, &pairs.values);
        described = true;
      } else {
        tag = feature;
      }
    }
  }
  if (!described) {
    prodint.AskProdIntOutOfBoxAttributesOfFeature(GetFrecTag(), tag, &pairs.count, &pairs.titles, &pairs.values);
  }
  pairs.AddTo(*this);
}

void InfoPartEntityRelationSet::AddProductInterfaceAttributes(const FeatureQueryContextPtr& context,
                                                              tag_t interface_object) {
  const ProductInterfaceServices& prodint = GetProductInterfaceServices();
  AttributeArrays pairs;
  if (RTENV_ask_qkmanager_active()) {
    char* type = prodint.AskTypeString(interface_object);
    QKMGR_efm_eng_feature_category_e category = QKMGR_EFM_GEOMETRY_INTERFACE;
    if (type != nullptr && std::strcmp(type, "Coordinate System") == 0) {
      category = QKMGR_EFM_CSYS_INTERFACE;
    } else if (prodint.IsExpressionInterfaceObject(interface_object)) {
      category = QKMGR_EFM_EXPRESSION_INTERFACE;
    }
    SM_free(type);
    const int status = InfoUtils::AskQjFeatureAttributeNames(context, category, &pairs.count, &pairs.titles);
    if (status == QKMGR_ERR_NO_ATTRIBUTE_NAMES || pairs.count <= 0 || pairs.titles == nullptr) {
      AttributeArrays built_in;
      prodint.AskProdIntOutOfBoxAttributes(interface_object, &built_in.count, &built_in.titles, &built_in.values);
      built_in.AddTo(*this);
      return;
    }
    prodint.AskProdIntAttributeValues(interface_object, pairs.count, pairs.titles, &pairs.values);
  } else {
    prodint.AskProdIntOutOfBoxAttributes(interface_object, &pairs.count, &pairs.titles, &pairs.values);
  }
  pairs.AddTo(*this);
}

void InfoPartEntityRelationSet::SetSourceAttributes(const FeatureQueryContextPtr& context, const char* part_spec,
                                                    const char* handle) {
  if (MACH__checking_level > 0 && (IsEmpty(part_spec) || IsEmpty(handle))) {
    ERROR_assertion_failed(__FILE__, __LINE__,
                           "part_spec != NULL && strlen(part_spec) > 0 && source_handle != NULL && "
                           "strlen(source_handle) > 0");
  }
  SetSourcePartSpec(part_spec == nullptr ? "" : part_spec);
  SetSourceHandle(handle);
  m_isPIO = true;
  const tag_t tag = InfoUtils::AskTagOfHandle(GetSourcePartSpec(), GetSourceHandle());
  if (tag != NULL_TAG && PART_ask_part_of_object(tag) != NULL_TAG) {
    m_isPIO = InfoUtils::IsProductInterfaceTag(tag);
    DescribeSource(context, true, false);
    return;
  }
  m_isPIO = !IsEmpty(part_spec) && !IsEmpty(handle) &&
            InfoUtils::IsFeaturePublishedToQj(context, QKMGR_EFM_PRODUCT_INTERFACE, part_spec, handle);
  if (m_isPIO) {
    InfoUtils::AddVaultaraAttributesToSet(context, part_spec, handle, QKMGR_EFM_PRODUCT_INTERFACE, this);
  }
}

}  // namespace Kora::Assy::Linkra
