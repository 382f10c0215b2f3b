// The XML id tracker: ids shared across kinds, stable keys, debug ids by key text (the same in two
// runs), groups numbered after their sources, and the unique part names the keys are built from.
#include <gtest/gtest.h>
#include <kora/error.h>
#include <kora/ip_links.h>
#include <kora/mach.h>
#include <kora/sm.h>
#include <links_xml_ids.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>

namespace {

using Kora::Assy::Linkra::XmlIdTracker;

std::string Take(char* text) {
  std::string out = text == nullptr ? "<null>" : text;
  SM_free(text);
  return out;
}

// Runs `work` in a child process, so that what it adds to the tracker is gone afterwards, and
// answers what it wrote. The child starts from the ids this process has given so far (other suites
// of the same binary may have given some), so the tests below read ids relative to a base they make.
std::string InChildProcess(const std::function<std::string()>& work) {
  int fds[2];
  if (pipe(fds) != 0) return "<no pipe>";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string out = work();
    const ssize_t written = write(fds[1], out.data(), out.size());
    _exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string out;
  char buffer[512];
  ssize_t n = 0;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : "<child failed>";
}

// Whether the process has given no id yet: ids count from 1.
bool NoIdGivenYet() { return XmlIdTracker::GetKeyFromXmlId(1) == nullptr; }

// Numbers every id given so far, then gives and numbers a key of its own: the debug id it answers
// is the last one handed out, so the ids numbered next follow it. In a fresh process it is 201.
uint32_t DebugBase() {
  XmlIdTracker::GenerateDebugXmlIds();
  const uint32_t sentinel = XmlIdTracker::GetGenericNodeXmlId("xml id tracker test: debug base");
  XmlIdTracker::GenerateDebugXmlIds();
  return XmlIdTracker::GetDebugXmlIdFromXmlId(sentinel);
}

// "fresh|" or "used|" and then the rest; the parent checks absolute figures only for a fresh start.
std::string Started(bool fresh, const std::string& rest) { return (fresh ? "fresh|" : "used|") + rest; }

class XmlIdTrackerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    RTENV_set_qkmanager_active(false);
    IP_reset();
  }
};

TEST_F(XmlIdTrackerTest, KindsShareOneCounterAndKeysKeepTheirIds) {
  const std::string out = InChildProcess([] {
    const bool fresh = NoIdGivenYet();
    const uint32_t base = XmlIdTracker::GetGenericNodeXmlId("xml id tracker test: counter base");
    const auto rel = [base](uint32_t id) { return id == 0 ? std::string("0") : "+" + std::to_string(id - base); };
    std::string s = std::to_string(base) + "|";
    s += rel(XmlIdTracker::GetQvPartXmlId("/p/xidt_a.prt")) + " ";
    s += rel(XmlIdTracker::GetQvPartXmlId("/p/xidt_a.prt")) + " ";
    s += rel(XmlIdTracker::GetQvFeatureXmlId("/p/xidt_a.prt", "EXTRUDE(1)")) + " ";
    const uint32_t part_relation = XmlIdTracker::GetQvPartRelationXmlId("/p/xidt_a.prt", "/p/xidt_b.prt");
    s += rel(part_relation) + " ";
    s += rel(XmlIdTracker::GetGenericNodeXmlId("xidt k; m")) + " ";
    s += rel(XmlIdTracker::GetGenericRelationXmlId("xidt k", "m")) + " ";
    s += rel(XmlIdTracker::GetQvFeatureXmlId("/p/xidt_a.prt", "")) + " ";
    s += rel(XmlIdTracker::GetQvTerminusObjectGroupXmlId("/p/xidt_a.prt", 0)) + " ";
    s += rel(XmlIdTracker::GetQvPartXmlId("")) + " ";
    const uint32_t last = XmlIdTracker::GetGenericNodeXmlId("xidt after");
    s += rel(last) + "|";
    s += XmlIdTracker::GetKeyFromXmlId(part_relation);
    s += "|";
    s += XmlIdTracker::GetKeyFromXmlId(last + 1) == nullptr ? "null" : "set";
    return Started(fresh, s);
  });
  const std::string rest = "|+1 +1 +2 +3 +4 +5 0 0 0 +6|xidt_a; xidt_b|null";
  if (out.starts_with("fresh|")) {
    EXPECT_EQ(out, "fresh|1" + rest);  // the first id of a process is 1
  } else {
    ASSERT_TRUE(out.starts_with("used|")) << out;
    EXPECT_TRUE(out.ends_with(rest)) << out;
  }
}

TEST_F(XmlIdTrackerTest, DebugIdsFollowKeyTextsAndAreTheSameInTwoRuns) {
  // The same elements asked for in two orders, as two runs of the browser might.
  const auto run = [](bool reversed) {
    return [reversed] {
      const bool fresh = NoIdGivenYet();
      const uint32_t base = DebugBase();
      const char* features[] = {"B", "A", "C"};
      std::map<std::string, uint32_t> ids;
      for (int i = 0; i < 3; ++i) {
        const char* key = features[reversed ? 2 - i : i];
        ids[key] = XmlIdTracker::GetQvFeatureXmlId("/p/xidt_part.prt", key);
      }
      const uint32_t part = XmlIdTracker::GetQvPartXmlId("/p/xidt_part.prt");
      const uint32_t group = XmlIdTracker::GetQvTerminusObjectGroupXmlId("/p/xidt_part.prt", ids["C"]);
      XmlIdTracker::GenerateDebugXmlIds();
      const auto debug = [base](uint32_t id) {
        return "+" + std::to_string(XmlIdTracker::GetDebugXmlIdFromXmlId(id) - base);
      };
      std::string s = std::to_string(base) + "|";
      for (const auto& [key, id] : ids) s += key + "=" + debug(id) + " ";
      s += "part=" + debug(part) + " ";
      s += "group=" + debug(group) + " ";
      s += "back=" +
           std::to_string(XmlIdTracker::GetXmlIdFromDebugXmlId(XmlIdTracker::GetDebugXmlIdFromXmlId(group)) == group);
      return Started(fresh, s);
    };
  };
  const std::string first = InChildProcess(run(false));
  const std::string second = InChildProcess(run(true));
  // "xidt_part" sorts before "xidt_part::A"; the group comes after every other kind. The ids the
  // base took come first: in a fresh process the base is the first debug id, 201.
  const std::string rest = "|A=+2 B=+3 C=+4 part=+1 group=+5 back=1";
  if (first.starts_with("fresh|")) {
    EXPECT_EQ(first, "fresh|201" + rest);
  } else {
    ASSERT_TRUE(first.starts_with("used|")) << first;
    EXPECT_TRUE(first.ends_with(rest)) << first;
  }
  EXPECT_EQ(second, first);
}

TEST_F(XmlIdTrackerTest, LaterGenerationsNumberOnlyNewIds) {
  const std::string out = InChildProcess([] {
    const uint32_t base = DebugBase();
    const auto debug = [base](uint32_t id) {
      const uint32_t d = XmlIdTracker::GetDebugXmlIdFromXmlId(id);
      return d == 0 ? std::string("0") : "+" + std::to_string(d - base);
    };
    std::string s;
    const uint32_t b = XmlIdTracker::GetGenericNodeXmlId("xidt B");
    const uint32_t a = XmlIdTracker::GetGenericNodeXmlId("xidt A");
    XmlIdTracker::GenerateDebugXmlIds();
    s += std::to_string(XmlIdTracker::HaveTheDebugXmlIdsBeenGenerated());
    const uint32_t z = XmlIdTracker::GetGenericNodeXmlId("xidt 0");
    s += std::to_string(XmlIdTracker::HaveTheDebugXmlIdsBeenGenerated());
    XmlIdTracker::GenerateDebugXmlIds();
    XmlIdTracker::GenerateDebugXmlIds();
    for (uint32_t id : {a, b, z}) s += " " + debug(id);
    // Same key in a node and a relation of the same text: only the higher id is numbered.
    const uint32_t node = XmlIdTracker::GetGenericNodeXmlId("xidt x; y");
    const uint32_t relation = XmlIdTracker::GetGenericRelationXmlId("xidt x", "y");
    XmlIdTracker::GenerateDebugXmlIds();
    s += " " + debug(node) + " " + debug(relation);
    // Nor in a later generation: one without new ids changes nothing.
    XmlIdTracker::GenerateDebugXmlIds();
    s += " " + debug(node);
    return s;
  });
  EXPECT_EQ(out, "10 +1 +2 +3 0 +4 0");
}

TEST_F(XmlIdTrackerTest, GroupsAreNumberedByTheDebugIdsOfTheirSources) {
  const std::string out = InChildProcess([] {
    const uint32_t base = DebugBase();
    const char* spec = "/p/xidt_groups.prt";
    // Given in reverse key order: the lowest id has the last key text.
    const uint32_t z = XmlIdTracker::GetQvTerminusObjectXmlId(spec, "Z");
    const uint32_t m = XmlIdTracker::GetQvTerminusObjectXmlId(spec, "M");
    const uint32_t a = XmlIdTracker::GetQvTerminusObjectXmlId(spec, "A");
    const uint32_t group_z = XmlIdTracker::GetQvTerminusObjectGroupXmlId(spec, z);
    const uint32_t group_m = XmlIdTracker::GetQvTerminusObjectGroupXmlId(spec, m);
    const uint32_t group_a = XmlIdTracker::GetQvTerminusObjectGroupXmlId(spec, a);
    // The group relation of a source has the key text of its group; only the lower id is numbered.
    const uint32_t relation_a = XmlIdTracker::GetQvTerminusObjectRelationXmlId(spec, a);
    std::string s = XmlIdTracker::GetKeyFromXmlId(group_a) == std::to_string(a) + "; xidt_groups::Source_group"
                        ? "key "
                        : std::string("key ") + XmlIdTracker::GetKeyFromXmlId(group_a) + " ";
    s += std::string(XmlIdTracker::GetKeyFromXmlId(relation_a)) == XmlIdTracker::GetKeyFromXmlId(group_a) ? "same"
                                                                                                          : "differs";
    s += relation_a != group_a ? " apart|" : " shared|";
    XmlIdTracker::GenerateDebugXmlIds();
    for (uint32_t id : {a, m, z, group_a, group_m, group_z, relation_a}) {
      const uint32_t d = XmlIdTracker::GetDebugXmlIdFromXmlId(id);
      s += (d == 0 ? std::string("0") : "+" + std::to_string(d - base)) + " ";
    }
    return s;
  });
  // Sources first by key text, then their groups in the order of the sources' debug ids.
  EXPECT_EQ(out, "key same apart|+1 +2 +3 +4 +5 +6 0 ");
}

TEST_F(XmlIdTrackerTest, RelationKeysJoinBothEndsAndAreFoundByKey) {
  const std::string out = InChildProcess([] {
    const char* s1 = "/p/xidt_one.prt";
    const char* s2 = "/p/xidt_two.prt";
    const uint32_t feature = XmlIdTracker::GetQvFeatureRelationXmlId(s1, "EXTRACT(2)", s2, "BLOCK(1)");
    const uint32_t terminus = XmlIdTracker::GetQvTerminusObjectRelationXmlId(s1, "EXTRACT(2)", s2, "BLOCK(1)");
    std::string s = XmlIdTracker::GetKeyFromXmlId(feature);
    s += "|";
    s += std::to_string(feature != 0 && terminus != 0 && feature != terminus);
    s += std::to_string(XmlIdTracker::GetQvFeatureRelationXmlId(s1, "EXTRACT(2)", s2, "BLOCK(1)") == feature);
    s += std::to_string(XmlIdTracker::GetQvFeatureRelationXmlId(s1, "", s2, "BLOCK(1)"));
    s += std::to_string(XmlIdTracker::GetQvTerminusObjectRelationXmlId(s1, "EXTRACT(2)", "", "BLOCK(1)"));
    s += "|";
    // The look-up by key finds terminus relations only, and never gives an id.
    const uint32_t node = XmlIdTracker::GetQvTerminusObjectXmlId(s1, "EXTRACT(2)");
    s += std::to_string(
        XmlIdTracker::GetQvTerminusObjectRelationXmlIdFromKey(XmlIdTracker::GetKeyFromXmlId(terminus)) == terminus);
    s += std::to_string(XmlIdTracker::GetQvTerminusObjectRelationXmlIdFromKey(XmlIdTracker::GetKeyFromXmlId(node)));
    s += std::to_string(XmlIdTracker::GetQvTerminusObjectRelationXmlIdFromKey("xidt never given"));
    s += std::to_string(XmlIdTracker::GetQvTerminusObjectRelationXmlIdFromKey(nullptr));
    s += XmlIdTracker::GetKeyFromXmlId(node + 1) == nullptr ? "|none" : "|given";
    return s;
  });
  EXPECT_EQ(out, "xidt_one::EXTRACT(2); xidt_two::BLOCK(1)|1100|1000|none");
}

TEST_F(XmlIdTrackerTest, DebugLookUpsBeforeGenerationFailTheCheck) {
  const std::string out = InChildProcess([] {
    XmlIdTracker::GetGenericNodeXmlId("xml id tracker test: not yet numbered");
    MACH__checking_level = 1;
    try {
      XmlIdTracker::GetDebugXmlIdFromXmlId(1);
      return std::string("no report");
    } catch (const Kora::Error::Exception& e) {
      return std::to_string(e.askCode());
    }
  });
  EXPECT_EQ(out, std::to_string(ERROR_CODE_ASSERTION));
}

TEST_F(XmlIdTrackerTest, UniqueNamesOfNativeAndManagedSpecs) {
  // A leaf no other test names, so that this spec is the first of its leaf in any run.
  EXPECT_EQ(Take(XmlIdTracker::GetUniquePartRevName("/parts/trunnion.prt")), "trunnion");
  // A part of the same leaf name in another folder is another part, with another id, and each
  // keeps its id whichever is asked for first.
  const uint32_t here = XmlIdTracker::GetQvPartXmlId("/parts/trunnion.prt");
  const uint32_t there = XmlIdTracker::GetQvPartXmlId("/old/trunnion.prt");
  EXPECT_NE(here, there);
  EXPECT_EQ(XmlIdTracker::GetQvPartXmlId("/old/trunnion.prt"), there);
  EXPECT_EQ(XmlIdTracker::GetQvPartXmlId("/parts/trunnion.prt"), here);
  // A spec the current mode cannot resolve shows its cached file name, converted, as a part file.
  IP_cache_part_spec_file_name("@DB/100/A", "100/A");
  EXPECT_EQ(Take(XmlIdTracker::GetUniquePartRevName("@DB/100/A")), "100_A.prt");
  IP_cache_part_spec_file_name("@DB/100/A", "100_A.prt_x");
  EXPECT_EQ(Take(XmlIdTracker::GetPartNameForDisplay("@DB/100/A", true, false)), "100_A.prt_x");

  RTENV_set_qkmanager_active(true);
  EXPECT_EQ(Take(XmlIdTracker::GetUniquePartRevName("@DB/100/A")), "100/A");
  EXPECT_EQ(Take(XmlIdTracker::GetUniquePartRevName("@DB/100")), "100");  // no revision: the display name
}

}  // namespace
