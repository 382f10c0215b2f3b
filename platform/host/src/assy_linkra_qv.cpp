// The relations-browser records of the assembly library (object identities, part records, part
// relations from the components of the loaded parts) and the factory that hands element
// construction to the link library's registered constructors.
#include <kora/assy.h>
#include <kora/assy_linkra_qv.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/occ_parts.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <cstring>
#include <vector>

namespace Kora::Assy::Linkra {

namespace {

const QueryFactoryConstructors* g_constructors = nullptr;

QvString Escaped(const char* text) {
  QvString out;
  for (const char* c = text; *c != '\0'; ++c) {
    switch (*c) {
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += *c;
    }
  }
  return out;
}

// The spec a record of a loaded part carries: its file name, else its name.
const char* SpecOfPart(tag_t part) {
  const char* file = PART_ask_filename_of_part(part);
  return file != nullptr && *file != '\0' ? file : PART_ask_name(part);
}

// The loaded part of that name, without asking the part loader.
tag_t LoadedPartNamed(const char* name) {
  for (tag_t part : PART_ask_parts()) {
    if (std::strcmp(PART_ask_name(part), name) == 0) return part;
  }
  return NULL_TAG;
}

void HandOut(const std::vector<QvPartRelation*>& made, int* count, QvPartRelation*** relations) {
  *count = 0;
  *relations = nullptr;
  if (made.empty()) return;
  auto* array = static_cast<QvPartRelation**>(SM_alloc(made.size() * sizeof(QvPartRelation*)));
  for (size_t i = 0; i < made.size(); ++i) array[i] = made[i];
  *count = static_cast<int>(made.size());
  *relations = array;
}

// Deletes what was made when a later step raises.
struct RelationsMade {
  std::vector<QvPartRelation*> relations;
  ~RelationsMade() {
    for (QvPartRelation* r : relations) delete r;
  }
};

template <class F>
F Needed(F entry, const char* what) {
  if (entry == nullptr) {
    ERROR_raise(__FILE__, __LINE__, ASSY_ERR_NO_QUERY_CONSTRUCTOR, "No constructor of %s is registered", what);
  }
  return entry;
}

const QueryFactoryConstructors& Table() {
  static const QueryFactoryConstructors none{};
  return g_constructors != nullptr ? *g_constructors : none;
}

}  // namespace

QvId::QvId(tag_t tag, const char* spec, const char* published_handle)
    : m_tag(tag),
      m_spec(spec == nullptr ? "" : spec),
      m_publishedHandle(published_handle == nullptr ? "" : published_handle) {}

QvString QvId::GetXml(const char* element_name) const {
  QvString xml = "\n<";
  xml += element_name != nullptr ? element_name : "ObjectId";
  xml += "\n spec=\"";
  xml += Escaped(m_spec.c_str());
  xml += "\"";
  if (!m_publishedHandle.empty()) {
    xml += "\n publishedHandle=\"";
    xml += Escaped(m_publishedHandle.c_str());
    xml += "\"";
  }
  xml += "/>";
  return xml;
}

bool QvId::operator==(const QvId& other) const {
  return m_tag == other.m_tag && m_spec == other.m_spec && m_publishedHandle == other.m_publishedHandle;
}

QvPart::QvPart(const QvId& id, tag_t part_occ) : m_id(id), m_partOcc(part_occ) {
  const QueryFactoryConstructors& table = Table();
  if (table.part_xml_id != nullptr) m_xmlId = table.part_xml_id(m_id.GetSpec());
}

QvPart::~QvPart() = default;

ASSY_LINKRAPART_load_status_t QvPart::GetLoadStatus() const {
  const tag_t part = m_id.GetTag();
  if (part == NULL_TAG || !TAG_ask_tag_loaded(part) || !PART_is_part(part)) return ASSY_LINKRAPART_NOT_LOADED;
  if (!TAG_ask_tag_loaded(PART_ask_occ_part_of_part(part))) return ASSY_LINKRAPART_MINIMALLY_LOADED;
  if (PART_partially_loaded(part)) return ASSY_LINKRAPART_PARTIALLY_LOADED;
  return ASSY_LINKRAPART_FULLY_LOADED;
}

void QvPart::GetParentPartRelations(int* count, QvPartRelation*** relations) const {
  RelationsMade made;
  const tag_t part = m_id.GetTag();
  if (part != NULL_TAG && TAG_ask_tag_loaded(part) && PART_is_part(part)) {
    const char* name = PART_ask_name(part);
    for (tag_t parent : PART_ask_parts()) {
      for (tag_t component : ASSY_ask_components_of_part(parent)) {
        // The child is named first, so that no part is loaded to answer.
        if (std::strcmp(ASSY_ask_component_child_name(component), name) != 0) continue;
        if (ASSY_ask_child_part_of_component(component) != part) continue;
        made.relations.push_back(
            new QvPartRelation(new QvPart(QvId(parent, SpecOfPart(parent)), NULL_TAG), new QvPart(*this)));
        break;
      }
    }
  }
  HandOut(made.relations, count, relations);
  made.relations.clear();
}

void QvPart::GetChildPartRelations(int* count, QvPartRelation*** relations) const {
  RelationsMade made;
  const tag_t part = m_id.GetTag();
  if (part != NULL_TAG && TAG_ask_tag_loaded(part) && PART_is_part(part)) {
    std::vector<QvString> seen;
    for (tag_t component : ASSY_ask_components_of_part(part)) {
      const char* name = ASSY_ask_component_child_name(component);
      bool known = false;
      for (const QvString& s : seen) known = known || s == name;
      if (known) continue;
      seen.emplace_back(name);
      const tag_t child = LoadedPartNamed(name);
      QvPart* record = nullptr;
      if (child == NULL_TAG) {
        record = new QvPart(QvId(NULL_TAG, name), NULL_TAG);
      } else {
        const std::vector<tag_t> occs = OCC_ask_part_occs_of_instance_in_part(component, part);
        record = new QvPart(QvId(child, SpecOfPart(child)), occs.empty() ? NULL_TAG : occs.front());
      }
      made.relations.push_back(new QvPartRelation(new QvPart(*this), record));
    }
  }
  HandOut(made.relations, count, relations);
  made.relations.clear();
}

void QvPart::ConvertToDebugXmlId() {
  if (m_debugConverted) return;
  m_debugConverted = true;
  const QueryFactoryConstructors& table = Table();
  m_xmlId = Needed(table.debug_xml_id, "debug ids")(m_xmlId);
}

QvPartRelation::~QvPartRelation() {
  delete m_parent;
  delete m_child;
}

void QueryFactory::RegisterConstructors(const QueryFactoryConstructors* constructors) { g_constructors = constructors; }
const QueryFactoryConstructors* QueryFactory::GetConstructors() { return g_constructors; }

QvTerminusObject* QueryFactory::AllocateTargetTerminus(const QvFeatureQueryContextPtr& context,
                                                       const InfoPartEntityRelation& relation) {
  return Needed(Table().target_terminus, "target nodes")(context, relation);
}

QvTerminusObject* QueryFactory::AllocateSourceTerminus(const QvFeatureQueryContextPtr& context,
                                                       InfoPartEntityRelationSet& set) {
  return Needed(Table().source_terminus_of_set, "source nodes")(context, set);
}

QvTerminusObject* QueryFactory::AllocateSourceTerminus(const QvFeatureQueryContextPtr& context, tag_t object,
                                                       bool flag) {
  return Needed(Table().source_terminus_of_tag, "source nodes")(context, object, flag);
}

QvProductInterface* QueryFactory::AllocateProductInterface(const QvFeatureQueryContextPtr& context,
                                                           InfoPartEntityRelationSet& set) {
  return Needed(Table().product_interface_of_set, "product-interface nodes")(context, set);
}

QvProductInterface* QueryFactory::AllocateProductInterface(const QvFeatureQueryContextPtr& context,
                                                           tag_t interface_object) {
  return Needed(Table().product_interface_of_tag, "product-interface nodes")(context, interface_object);
}

QvProductInterface* QueryFactory::AllocateProductInterface(const QvFeatureQueryContextPtr& context,
                                                           const char* part_handle, const char* interface_handle) {
  return Needed(Table().product_interface_of_handles, "product-interface nodes")(context, part_handle,
                                                                                 interface_handle);
}

QvTerminusObjectRelation* QueryFactory::AllocateTerminusRelation(const QvFeatureQueryContextPtr& context,
                                                                 QvTerminusObject* target, uint32_t source_id,
                                                                 const QvPart* source_part, const char* source_spec,
                                                                 const QvString& description,
                                                                 bool source_is_product_interface) {
  return Needed(Table().terminus_relation, "edges")(context, target, source_id, source_part, source_spec, description,
                                                    source_is_product_interface);
}

QvPart* QueryFactory::AllocateQvPart(const QvFeatureQueryContextPtr& /*context*/, const char* spec, tag_t tag,
                                     tag_t part_occ) {
  return new QvPart(QvId(tag, spec), part_occ);
}

}  // namespace Kora::Assy::Linkra
