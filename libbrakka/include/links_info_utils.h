// Link information utilities: product interfaces of objects, the subentities of an object by its
// kind, the inter-part expressions of a part and of the session, and the filling of part-entity
// relations from the session or data management.
#pragma once

#include <kora/dm_feature_query.h>
#include <kora/om.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <set>
#include <vector>

#include "brakka_export.h"
#include "links_info_text.h"
#include "links_link_context.h"
#include "links_source_status.h"

namespace Kora {
class ESS_part;
}  // namespace Kora

namespace Kora::Assy::Linkra {

class InfoAttributeSet;
class InfoPartEntityRelation;
class InfoPartEntityRelationSet;
class InfoRelationSet;

using TagVector = std::vector<tag_t, Kora::Memory::SMAlloc<tag_t>>;
using TagSet = std::set<tag_t, std::less<tag_t>, Kora::Memory::SMAlloc<tag_t>>;
using RelationSetVector = std::vector<InfoRelationSet*, Kora::Memory::SMAlloc<InfoRelationSet*>>;

class BRAKKA_EXPORT InfoUtils : public InfoSourceStatusTests, public InfoLinkContextQueries, public InfoLinkText {
 public:
  InfoUtils() = delete;

  // Whether the feature record (null: no feature) takes data from another part: not when the feature
  // model excludes it from link browsing, yes when its inter-part flag is set, else by its parameters.
  static bool IsIP(const Kora::OM::Object* feature);
  // Emptied, then filled with every inter-part feature of the fully loaded parts, part by part in
  // tag order and each part's features in creation order.
  static void GetLinksInSession(TagVector& features);

  // Whether the object is a member of the product interface set of its own part.
  static bool IsProductInterfaceTag(tag_t object);
  // "Yes", "No" or "Partial" (static texts): whether the object, or its faces, are published.
  static const char* HasProductInterfaces(tag_t object);
  // Appends the subentities of the object (an interface object stands for what it publishes) to the
  // SM array and count: the six components of a coordinate system's feature, faces then (unless faces
  // only) edges of a body, edges of a face, expressions then members of a sketch. Published
  // subentities are left out unless asked for. A failure to grow the array keeps the array and count
  // as they were and passes the out-of-memory error on.
  static void GetSubentities(tag_t object, bool solid_query, int* count, tag_t** array, bool include_product_interfaces,
                             bool faces_only);
  // Inserts every inter-part expression (either side inter-part) of the part's expression store
  // (EXP__ask_exp_part_of_part; null: nothing).
  static void AskLinkedExps(const Kora::ESS_part* store, TagSet& expressions);
  // Emptied, then filled with the visible expressions of the fully loaded parts whose right-hand
  // side is inter-part and that name another part: a name of the right-hand side, else of the
  // left-hand side, that is a foreign name or whose expression's reference comes from a loaded part.
  // Each once, part by part in tag order.
  static void GetIpExpsInSession(TagVector& expressions);
  // The unversioned persistent handle of the object, a new SM text the caller frees; null for tag 0
  // and for an object the host gives no handle (that failure is reported, not passed on).
  static char* GetObjectHandle(tag_t object);
  // The loaded object of the handle; in managed mode, with a part spec, also through the handle that
  // data management put in its place. 0 for a null handle or nothing loaded.
  static tag_t AskTagOfHandle(const char* part_spec, const char* handle);

  // ---- Relations and data management (the context is passed to the service unchanged)
  // A new part-entity relation for the target (null for tag 0), filled from the session, from data
  // management or from the link attributes cached in the part. The caller owns it.
  static InfoPartEntityRelation* AllocateRelation(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      tag_t target);
  // The same for a target named by part spec and handle; null when either is null or empty.
  static InfoPartEntityRelation* AllocateRelation(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      const char* part_spec, const char* handle);
  // In managed mode, for a full hookup spec: adds the attributes data management files for the
  // feature to the set; true when any were added.
  static bool AddVaultaraAttributesToSet(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      const char* part_spec, const char* handle, QKMGR_efm_eng_feature_category_e category, InfoAttributeSet* set);
  // Whether data management reports the feature published (category 2 or 6); false in native mode.
  static bool IsFeaturePublishedToQj(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      QKMGR_efm_eng_feature_category_e category, const char* part_spec, const char* handle);
  // The service's status with the attribute names of the category; 941002 in native mode, the
  // outputs untouched.
  static int AskQjFeatureAttributeNames(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      QKMGR_efm_eng_feature_category_e category, int* count, char*** names);
  // The handle of the product interface object behind a product-interface set, always a new SM text
  // the caller frees; null for another set or one without a source handle.
  static char* GetPIOHandle(const InfoPartEntityRelationSet& set);
  // Data management's references of the object (the features linked to it): in managed mode, true
  // with a new record the caller frees with FreeVaultaraReferences. `references` (may not be null)
  // is set to null first; false for tag 0.
  static bool GetVaultaraReferences(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      tag_t part, tag_t object, QKMGR__qj_queried_part_feature_output_s** references);
  static bool GetVaultaraReferences(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      const char* part_spec, const char* handle, QKMGR__qj_queried_part_feature_output_s** references);
  // Data management's referencers (the sources) of a linked feature, freed with
  // FreeVaultaraReferencers.
  static bool GetVaultaraReferencers(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      const char* part_spec, const char* handle, QKMGR__qj_queried_feature_part_output_s** referencers);
  // Free the record and set the pointer to null; a null pointer, or a pointer to null, does nothing.
  static void FreeVaultaraReferences(QKMGR__qj_queried_part_feature_output_s** references);
  static void FreeVaultaraReferencers(QKMGR__qj_queried_feature_part_output_s** referencers);
  // The handles of the features of the part spec published in the category (an SM array of SM
  // texts the caller frees); 0 and null unless managed, with a non-empty spec and both outputs.
  static void GetPublishedFeaturesFromVaultara(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      const char* part_spec, QKMGR_efm_eng_feature_category_e category, int* count, char*** names);
  // The same for the product interfaces (category 2) and the links to them (category 6).
  static void GetProductInterfacesFromVaultara(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      const char* part_spec, int* count, char*** names);
  static void GetProductInterfaceLinksFromVaultara(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      const char* part_spec, int* count, char*** names);
  // The full spec data management gives a leaf spec (the host's text), else the leaf itself.
  static const char* GetFileSpecFromLeafSpec(const char* leaf);
  // The spec of the object's part as a link names it: its managed spec in managed mode, else the
  // file name the part refers to it by (a ".jt" name in its part-file form). A new SM text, or null.
  static char* GetFullyQualifiedPartSpec(tag_t part, tag_t object);
  // In managed mode, for an unbroken inter-part expression whose sources are not loaded: each set
  // takes the spec of the part of the source expression it names (by tag or handle); when the
  // sources lie in one part, every set takes that part's spec. A set naming no source of an
  // expression whose sources lie in several parts keeps its spec.
  static void FixUpIPESourcePartName(const InfoPartEntityRelation* relation, RelationSetVector& sets);

  // ---- Where an object is used by the loaded parts of the session
  // Empties the set (a null set answers false), then fills it with the objects of fully loaded parts
  // that depend on the object through inter-part links. The flags: routing (handed to the routing
  // module for a routing port), product interface filter (drop users that reach a published object
  // only through its own published subentities), descend (also walk the subentities), descend
  // deeper (descend for the subentities' own subentities), reserved (unused), hidden members as
  // groups (report a hidden feature-set member as its feature group). True when the set is not
  // empty; false for tag 0 and an object of a partially loaded part.
  static bool AskWhereReferencedInSession(tag_t object, Kora::OM::Set* references, bool routing,
                                          bool product_interface_filter, bool descend, bool descend_deeper,
                                          bool reserved, bool hidden_members_as_groups);
  // The same for the object of the handle; false for a null or empty handle.
  static bool AskWhereReferencedInSession(const char* handle, Kora::OM::Set* references, bool routing,
                                          bool product_interface_filter, bool descend, bool descend_deeper,
                                          bool reserved, bool hidden_members_as_groups);

 private:
  friend class InfoUtilsTestAccess;
  friend class InfoLinkText;  // the parent-interface name asks whether an expression relation is broken
  static void fill_new_relation(
      const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context,
      InfoPartEntityRelation* relation);
  static bool is_unbroken_expression_relation(const InfoPartEntityRelation* relation);
  static tag_t get_qv_object_tag(tag_t object);
  static bool is_ip_by_parms(tag_t feature);
  static bool is_not_subentity(tag_t candidate, tag_t object);
  static void add_subentities_to_list(int n, const tag_t* tags, bool include_product_interfaces, int* count,
                                      tag_t** array);
  static void get_faces_from_solid_body(tag_t body, bool solid_query, bool include_product_interfaces, int* count,
                                        tag_t** array);
  static void get_edges_from_solid_body(tag_t body, bool solid_query, bool include_product_interfaces, int* count,
                                        tag_t** array);
  static void get_edges_from_face(tag_t face, bool include_product_interfaces, int* count, tag_t** array);
  static void get_components_from_csys(tag_t csys, bool include_product_interfaces, int* count, tag_t** array);
  static void get_expressions_from_sketch(tag_t sketch, bool include_product_interfaces, int* count, tag_t** array);
  static void get_members_from_sketch(tag_t sketch, bool include_product_interfaces, int* count, tag_t** array);

  // ---- Walkers of the in-session references
  struct ReferenceWalkContext;
  static void get_all_in_session_references(tag_t object, bool routing, bool product_interface_filter,
                                            Kora::OM::Set* references, bool descend, bool descend_deeper,
                                            bool reserved, bool hidden_members_as_groups);
  static void get_in_session_references(tag_t object, bool routing, bool product_interface_filter, bool reserved,
                                        bool hidden_members_as_groups, Kora::OM::Set* references);
  static void general_walk(tag_t object, bool product_interface_filter, bool hidden_members_as_groups,
                           Kora::OM::Set* references);
  static void process_edge(tag_t edge, tag_t part, Kora::OM::Set* references);
  static void process_face(tag_t face, Kora::OM::Set* references);
  static void process_expression(tag_t expression, Kora::OM::Set* references);
  static void collect_pmi_reverse_links(tag_t object, Kora::OM::Set* references);
  static bool am_processing_point(tag_t referencer, Kora::OM::Set* references);
  static bool am_processing_mirror_plane(tag_t referencer, Kora::OM::Set* references);
  static bool am_processing_mating_condition(tag_t referencer, Kora::OM::Set* references);
  static bool am_processing_section_curve(tag_t referencer, Kora::OM::Set* references, tag_t part);
  static bool am_logging_intermediate(Kora::OM::Object* object, ReferenceWalkContext* context);
  static tag_t map_collector_to_link_feature(tag_t collector);
  static bool is_promotion_referencer(tag_t referencer);
  static bool get_referencers_of_face(Kora::OM::Object* referencer, const Kora::OM::AttributeId& attribute,
                                      void* context);
  static bool get_referencers_of_section(Kora::OM::Object* referencer, const Kora::OM::AttributeId& attribute,
                                         void* context);
  static bool get_referencers_of_collector(Kora::OM::Object* referencer, const Kora::OM::AttributeId& attribute,
                                           void* context);
  static bool get_referencers_of_track(Kora::OM::Object* referencer, const Kora::OM::AttributeId& attribute,
                                       void* context);
  static bool get_referencers_of_expression(Kora::OM::Object* referencer, const Kora::OM::AttributeId& attribute,
                                            void* context);
  static bool get_points_on_surface(Kora::OM::Object* referencer, const Kora::OM::AttributeId& attribute,
                                    void* context);
  static bool get_point_referencers(Kora::OM::Object* referencer, const Kora::OM::AttributeId& attribute,
                                    void* context);
  static bool get_mirrored_datum_plane_referencers(Kora::OM::Object* referencer,
                                                   const Kora::OM::AttributeId& attribute, void* context);
};

}  // namespace Kora::Assy::Linkra
