// A session of two parts for the link update tests: a source part with features that product
// interfaces publish, a target part with linked features, product-interface services the test
// steers, and everything the update session keeps put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <kora/callback.h>
#include <kora/duc.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/ip_links.h>
#include <kora/jam.h>
#include <kora/legacy_errors.h>
#include <kora/link_sources.h>
#include <kora/linked_features.h>
#include <kora/mnt_graph.h>
#include <kora/part.h>
#include <kora/part_navigator.h>
#include <kora/syslog.h>
#include <kora/update_log.h>
#include <links_prodint.h>
#include <links_update.h>

#include <map>
#include <string>
#include <vector>

namespace link_update_test {

using Kora::Assy::Linkra::UpdateUtils;

// Product interfaces of the test: interface tag -> stored status, the status the next evaluation
// finds, name and parent-out-of-date marks.
class TestInterfaces : public Kora::Assy::Linkra::ProductInterfaceServices {
 public:
  struct Interface {
    int stored = PROD_INT_ACTIVE;
    int next = PROD_INT_ACTIVE;
    std::string name;
    tag_t published = NULL_TAG;
    bool expression = false;
    bool parent_out_of_date = false;
    bool next_parent_out_of_date = false;
    bool extract_suppressed_or_consumed = false;
  };
  bool PartHasInterfaceSet(tag_t part) const override { return part != NULL_TAG; }
  bool IsInterfaceObject(tag_t tag) const override { return all.count(tag) != 0; }
  bool IsExpressionInterfaceObject(tag_t tag) const override { return all.count(tag) != 0 && all.at(tag).expression; }
  tag_t GetProductInterfaceOfTag(tag_t object, bool) const override {
    for (const auto& [tag, i] : all) {
      if (i.published == object) return tag;
    }
    return NULL_TAG;
  }
  int GetStatus(tag_t tag) const override { return all.count(tag) != 0 ? all.at(tag).stored : PROD_INT_ACTIVE; }
  int DetermineAndSetStatus(tag_t tag, bool store) const override {
    if (all.count(tag) == 0) return PROD_INT_ACTIVE;
    Interface& i = all.at(tag);
    if (store) i.stored = i.next;
    return i.next;
  }
  bool AskParentOutOfDateMark(tag_t tag) const override {
    return all.count(tag) != 0 && all.at(tag).parent_out_of_date;
  }
  bool IsParentOutOfDate(tag_t tag) const override {
    if (all.count(tag) == 0) return false;
    all.at(tag).parent_out_of_date = all.at(tag).next_parent_out_of_date;
    return all.at(tag).parent_out_of_date;
  }
  const char* GetName(tag_t tag) const override { return all.count(tag) != 0 ? all.at(tag).name.c_str() : ""; }
  bool IsInternalExtractSuppressedOrConsumed(tag_t tag) const override {
    return all.count(tag) != 0 && all.at(tag).extract_suppressed_or_consumed;
  }
  int GetLinkraSetting(tag_t) const override { return rule; }

  mutable std::map<tag_t, Interface> all;
  int rule = 0;
};

// The session modelling preferences as the host automation class offers them.
class TestPreferences : public Kora::Assy::Linkra::ISessionModelingPreferences {
 public:
  unsigned int GetInterfaceCode() const override { return 0x5e55; }
  bool GetDelayUpdateOnEdit() const override { return first; }
  bool GetDelayUpdateOnEditOfInterfaces() const override { return second; }
  bool GetNotifyOnProductInterfaceChange() const override { return notify; }
  bool first = false, second = false, notify = true;
};

class LinkUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RTENV_set_env(5);  // an interactive session with its user interface
    source_ = PART_create("source", PART_UNITS_MM);
    target_ = PART_create("target", PART_UNITS_MM);
    Kora::Assy::Linkra::RegisterProductInterfaceServices(&interfaces_);
    SYSLOG_clear();
    PN_clear_updated_objects();
    Kora::JAM::Autotest::ClearOutput();
  }
  void TearDown() override {
    UpdateUtils::Destroy();
    UpdateUtils::EnableUpdateLinkWarnings(true);
    Assy_Linkra_DUCUpdateSessionComplete();
    Assy_Linkra_RegisterLinkAlertCB(nullptr);
    Kora::Assy::Linkra::RegisterProductInterfaceServices(nullptr);
    Kora::JAM::Autotest::DisableAPIPrint();
    Kora::JAM::Autotest::ClearOutput();
    UPDATE_clear_logs();
    IP_reset();
    IP_reset_link_sources();
    IP_reset_linked_features();
    DUC_reset();
    MNT_reset_graph();
    for (tag_t part : PART_ask_parts()) PART_close(part);
    RTENV_set_env(0);
    SYSLOG_clear();
  }

  // A product interface of the source part: a feature there stands for the interface object.
  tag_t Interface(const char* name, int stored, int next) {
    const tag_t tag = FREC_create_feature(source_, "PI");
    interfaces_.all[tag] = TestInterfaces::Interface{stored, next, name};
    return tag;
  }
  // A feature of the source part, a source of links.
  tag_t Source(const char* name = "BLOCK") { return FREC_create_feature(source_, name); }
  // A linked feature of the target part with the given parameters and link state.
  tag_t Linked(const IP_linked_feature_s& link, Kora::OM::ClassIdentifier parms = 0, const char* name = "EXTRACT") {
    const tag_t feature = FREC_create_feature(target_, name);
    FREC_create_parms_of_class(feature, parms != 0 ? parms : Kora::EXTRBDY_feature_parmsClassId);
    FREC_link_facts_s facts;
    facts.interpart = true;
    facts.parms_linked = true;
    FREC_set_link_facts(feature, facts);
    IP_set_linked_feature(feature, link);
    return feature;
  }
  UpdateUtils& Session() { return *UpdateUtils::Instance(); }

  tag_t source_ = NULL_TAG;
  tag_t target_ = NULL_TAG;
  TestInterfaces interfaces_;
};

// Listeners of the link state change reason and of the link alert: what they were given.
inline std::vector<tag_t>& NotifiedParts() {
  static std::vector<tag_t> parts;
  return parts;
}
inline void RecordPart(int, const void* data, void*) { NotifiedParts().push_back(*static_cast<const tag_t*>(data)); }
inline std::vector<std::vector<std::string>>& AlertCalls() {
  static std::vector<std::vector<std::string>> calls;
  return calls;
}
inline void RecordAlert(std::vector<std::string>& lines) { AlertCalls().push_back(lines); }

// Registers the link state listener once for the process (the reason is never removed).
inline void ListenToLinkStateChanges() {
  static bool registered = false;
  if (!registered) UPDATE_UTILS_add_link_state_change_in_part_cb(RecordPart, nullptr);
  registered = true;
  NotifiedParts().clear();
}

}  // namespace link_update_test
