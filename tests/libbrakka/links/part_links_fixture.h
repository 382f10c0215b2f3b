// A small session of linked parts for the part-level originator and reference queries: a housing
// that takes data from a bracket (and, where a test adds them, from a plate or an unloaded gear)
// through linked features, inter-part expressions and PMI links.
#pragma once

#include <gtest/gtest.h>
#include <kora/annot.h>
#include <kora/annot_link_manager.h>
#include <kora/duc.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/link_contexts.h>
#include <kora/link_sources.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <links_relation_records.h>

#include <string>
#include <vector>

namespace part_links_test {

class PartLinksFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    PART_STRUCTURE_reset();
    IP_reset();
    IP_reset_link_sources();
    DUC_reset();
    LINK_CONTEXTS_reset();
    housing_ = NewPart("housing");
    bracket_ = NewPart("bracket");
  }
  void TearDown() override {
    for (tag_t part : PART_ask_parts()) PART_close(part);
    ANNOT_stop_module();
    RTENV_set_qkmanager_active(false);
    LINK_CONTEXTS_reset();
    IP_reset_link_sources();
    IP_reset();
    DUC_reset();
    PART_STRUCTURE_reset();
  }

  // A part filed as "/parts/<name>.prt".
  static tag_t NewPart(const char* name) {
    const tag_t part = PART_create(name, PART_UNITS_MM);
    PART_set_filename_of_part(part, (std::string("/parts/") + name + ".prt").c_str());
    return part;
  }
  // A coordinate system of the part: an object other parts may link to.
  static tag_t Csys(tag_t part) {
    const double origin[3] = {0, 0, 0};
    const double frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return CSYS_create(part, origin, frame);
  }
  // A linked body feature of the part taking data from the sources (none: a link without sources).
  static tag_t Link(tag_t part, const std::vector<tag_t>& sources, const char* name = "LINKED_BODY(1)") {
    const tag_t link = FREC_create_feature(part, name);
    FREC_create_parms_of_class(link, Kora::EXTRBDY_feature_parmsClassId);
    FREC_link_facts_s facts;
    facts.interpart = true;
    facts.parms_linked = true;
    FREC_set_link_facts(link, facts);
    if (!sources.empty()) IP_set_link_sources(link, sources);
    return link;
  }
  // A source object of a part that is not loaded: a stub filed under the part's file name.
  static tag_t UnloadedSource(const char* file_name) {
    Kora::OM::Object* stub = OM_create_stub(NULL_TAG);
    const tag_t tag = OM_ask_object_tag(stub);
    OM_set_root_object_group_of_stub(tag, file_name);
    return tag;
  }
  // "<name>=<value>" in the part, and "<name>=<source>" in the referencing part through its
  // inter-part reference.
  static tag_t Number(tag_t part, const char* text) { return EXP_create_expression(part, "Number", text); }
  static tag_t InterPart(tag_t part, const char* name, tag_t source) {
    return EXP_kf_create_interpart_exp(part, name, source);
  }
  // A PMI object (entity type 25) of the part linked to the source.
  static tag_t PmiLink(tag_t part, tag_t source) {
    Kora::OM::Object* object = OM_create_object(Kora::RM_entityClassId);
    const tag_t pmi = RM_init_entity(object, part);
    OM_set_int(object, Kora::RM_entity::m_entityTypeAttId, 25);
    ANNOT_start_module();
    Kora::Annot::LinkManager* manager = ANNOT_ask_link_manager(ANNOT_ask_module_root());
    EXPECT_TRUE(manager->CreateLink(pmi, source, "PMI Note (1)"));
    return pmi;
  }
  // The cached entry of a link that knew its source in the part of the spec.
  static IP_cached_attribute_pairs_t Entry(const char* part_spec, const char* parent_part = nullptr) {
    IP_cached_attribute_pairs_t entry{{"Handle", "1:7:200:src"}, {"LK_Part_Spec", part_spec}};
    if (parent_part != nullptr) entry.push_back({"Parent_Part", parent_part});
    return entry;
  }

  tag_t housing_ = NULL_TAG;
  tag_t bracket_ = NULL_TAG;
};

// The part relations of a set, by part spec, with their kinds.
struct Referencing {
  std::string spec;
  bool geometry = false;
  bool expression = false;
  bool pmi = false;
  bool operator==(const Referencing&) const = default;
};
inline void PrintTo(const Referencing& r, std::ostream* os) {
  *os << r.spec << (r.geometry ? " geometry" : "") << (r.expression ? " expression" : "") << (r.pmi ? " pmi" : "");
}
inline std::vector<Referencing> PartRelationsOf(Kora::Assy::Linkra::InfoPartRelationSet& set) {
  using namespace Kora::Assy::Linkra;
  std::vector<Referencing> out;
  RelationVector::const_iterator it;
  RelationVector::const_iterator end;
  set.GetRelations(&it, &end);
  for (; it != end; ++it) {
    if (!(*it)->IsA(InfoPartRelation::GetClassName())) continue;
    const char* spec = (*it)->GetPartSpec();
    out.push_back({spec, set.HasLinkraGeometryLinks(spec), set.HasExpressionLinks(spec), set.HasPMILinks(spec)});
  }
  return out;
}

}  // namespace part_links_test
