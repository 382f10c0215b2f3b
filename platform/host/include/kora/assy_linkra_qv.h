// Records of the assembly library's relations browser: the identity of an object, the record of a
// part with its parent and child part relations, and the factory of the graph elements, which makes
// them through the constructors the link library registers.
#pragma once

#include <kora/dm_relations.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <cstdint>
#include <string>

// The factory was asked for an element whose constructor the link library has not registered.
constexpr int ASSY_ERR_NO_QUERY_CONSTRUCTOR = 657009;

namespace Kora::Assy::Linkra {

// Graph elements and link records of the link library; the host only hands them on.
class InfoPartEntityRelation;
class InfoPartEntityRelationSet;
class QvTerminusObject;
class QvTerminusObjectRelation;
class QvProductInterface;

using QvString = std::basic_string<char, std::char_traits<char>, Kora::Memory::SMAlloc<char>>;
using QvFeatureQueryContextPtr =
    Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>;

enum ASSY_LINKRAPART_load_status_t : uint32_t {
  ASSY_LINKRAPART_NOT_LOADED = 0,
  ASSY_LINKRAPART_PARTIALLY_LOADED = 1,
  ASSY_LINKRAPART_FULLY_LOADED = 2,
  ASSY_LINKRAPART_MINIMALLY_LOADED = 3  // its occurrence part is not loaded
};

// The identity of an object: its tag (0 when it is not loaded), its persistent spec (a part's file
// spec, an object's handle) and, for an object data management knows, its published handle.
class QvId {
 public:
  QvId() = default;
  // Null texts are kept as empty ones.
  QvId(tag_t tag, const char* spec, const char* published_handle = nullptr);
  tag_t GetTag() const { return m_tag; }
  const char* GetSpec() const { return m_spec.c_str(); }
  const char* GetPublishedHandle() const { return m_publishedHandle.c_str(); }
  // The element of this identity for a node's XML: a line break, "<" and the name (null:
  // "ObjectId"), the attributes "spec" and, when there is one, "publishedHandle", each on a line of
  // its own, and "/>". Texts are escaped; the tag is left out, as it differs from run to run.
  QvString GetXml(const char* element_name) const;
  // Same tag and the same texts.
  bool operator==(const QvId& other) const;
  bool operator!=(const QvId& other) const { return !(*this == other); }

 private:
  tag_t m_tag = NULL_TAG;
  QvString m_spec;
  QvString m_publishedHandle;
};

class QvPartRelation;

// The record of a part in the relations browser. Its XML id is the link library's id of its spec,
// given when the record is made (0 while the library has registered no id function).
class QvPart : public Kora::Memory::CppObject {
 public:
  QvPart(const QvId& id, tag_t part_occ);
  QvPart(const QvPart& other) = default;
  QvPart& operator=(const QvPart& other) = default;
  virtual ~QvPart();

  const QvId& GetQvId() const { return m_id; }
  uint32_t GetXmlId() const { return m_xmlId; }
  // From the session as it is now: 0 for tag 0 or a tag that is no loaded part, 3 when its
  // occurrence part is not loaded, 1 when partially loaded, else 2.
  ASSY_LINKRAPART_load_status_t GetLoadStatus() const;
  tag_t GetPartOccTag() const { return m_partOcc; }
  // New relations (the caller deletes each) in an SM array the caller frees with SM_free; count 0
  // and a null array when there are none. Parents: every loaded part with a component of this part,
  // in tag order. Children: the distinct child parts of this part's components, in component order;
  // a child that is not loaded has tag 0 and its name as the spec.
  void GetParentPartRelations(int* count, QvPartRelation*** relations) const;
  void GetChildPartRelations(int* count, QvPartRelation*** relations) const;
  // Turns the XML id into its debug id, once; later calls change nothing.
  virtual void ConvertToDebugXmlId();

 private:
  QvId m_id;
  tag_t m_partOcc = NULL_TAG;
  uint32_t m_xmlId = 0;
  bool m_debugConverted = false;
};

// A parent part and one of its child parts; owns both records.
class QvPartRelation : public Kora::Memory::CppObject {
 public:
  QvPartRelation(QvPart* parent, QvPart* child) : m_parent(parent), m_child(child) {}
  QvPartRelation(const QvPartRelation&) = delete;
  QvPartRelation& operator=(const QvPartRelation&) = delete;
  virtual ~QvPartRelation();
  QvPart* GetParentPart() const { return m_parent; }
  QvPart* GetChildPart() const { return m_child; }

 private:
  QvPart* m_parent = nullptr;
  QvPart* m_child = nullptr;
};

// The constructors of the graph elements and the XML ids of part records, registered by the link
// library. An entry may stay null until the library has the class it makes.
struct QueryFactoryConstructors {
  QvTerminusObject* (*target_terminus)(const QvFeatureQueryContextPtr& context,
                                       const InfoPartEntityRelation& relation) = nullptr;
  QvTerminusObject* (*source_terminus_of_set)(const QvFeatureQueryContextPtr& context,
                                              InfoPartEntityRelationSet& set) = nullptr;
  QvTerminusObject* (*source_terminus_of_tag)(const QvFeatureQueryContextPtr& context, tag_t object,
                                              bool flag) = nullptr;
  QvProductInterface* (*product_interface_of_set)(const QvFeatureQueryContextPtr& context,
                                                  InfoPartEntityRelationSet& set) = nullptr;
  QvProductInterface* (*product_interface_of_tag)(const QvFeatureQueryContextPtr& context,
                                                  tag_t interface_object) = nullptr;
  QvProductInterface* (*product_interface_of_handles)(const QvFeatureQueryContextPtr& context, const char* part_handle,
                                                      const char* interface_handle) = nullptr;
  QvTerminusObjectRelation* (*terminus_relation)(const QvFeatureQueryContextPtr& context, QvTerminusObject* target,
                                                 uint32_t source_id, const QvPart* source_part, const char* source_spec,
                                                 const QvString& description,
                                                 bool source_is_product_interface) = nullptr;
  uint32_t (*part_xml_id)(const char* part_spec) = nullptr;
  uint32_t (*debug_xml_id)(uint32_t xml_id) = nullptr;
};

// Makes the elements of the relations-browser graph; the caller owns each element it is given.
// An element whose constructor is not registered raises ASSY_ERR_NO_QUERY_CONSTRUCTOR.
class QueryFactory {
 public:
  QueryFactory() = delete;

  // Keeps the table (not copied; null goes back to none).
  static void RegisterConstructors(const QueryFactoryConstructors* constructors);
  static const QueryFactoryConstructors* GetConstructors();

  static QvTerminusObject* AllocateTargetTerminus(const QvFeatureQueryContextPtr& context,
                                                  const InfoPartEntityRelation& relation);
  static QvTerminusObject* AllocateSourceTerminus(const QvFeatureQueryContextPtr& context,
                                                  InfoPartEntityRelationSet& set);
  static QvTerminusObject* AllocateSourceTerminus(const QvFeatureQueryContextPtr& context, tag_t object, bool flag);
  static QvProductInterface* AllocateProductInterface(const QvFeatureQueryContextPtr& context,
                                                      InfoPartEntityRelationSet& set);
  static QvProductInterface* AllocateProductInterface(const QvFeatureQueryContextPtr& context, tag_t interface_object);
  static QvProductInterface* AllocateProductInterface(const QvFeatureQueryContextPtr& context, const char* part_handle,
                                                      const char* interface_handle);
  static QvTerminusObjectRelation* AllocateTerminusRelation(const QvFeatureQueryContextPtr& context,
                                                            QvTerminusObject* target, uint32_t source_id,
                                                            const QvPart* source_part, const char* source_spec,
                                                            const QvString& description,
                                                            bool source_is_product_interface);
  // A part record; the host's own, needing no registered constructor.
  static QvPart* AllocateQvPart(const QvFeatureQueryContextPtr& context, const char* spec, tag_t tag, tag_t part_occ);
};

}  // namespace Kora::Assy::Linkra
