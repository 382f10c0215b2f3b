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

// Runs `work` in a fresh process (fresh tracker state) and answers what it wrote.
std::string InFreshProcess(const std::function<std::string()>& work) {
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

class XmlIdTrackerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    RTENV_set_qkmanager_active(false);
    IP_reset();
  }
};

TEST_F(XmlIdTrackerTest, KindsShareOneCounterAndKeysKeepTheirIds) {
  const std::string out = InFreshProcess([] {
    std::string s;
    s += std::to_string(XmlIdTracker::GetQvPartXmlId("/p/a.prt")) + " ";
    s += std::to_string(XmlIdTracker::GetQvPartXmlId("/p/a.prt")) + " ";
    s += std::to_string(XmlIdTracker::GetQvFeatureXmlId("/p/a.prt", "EXTRUDE(1)")) + " ";
    s += std::to_string(XmlIdTracker::GetQvPartRelationXmlId("/p/a.prt", "/p/b.prt")) + " ";
    s += std::to_string(XmlIdTracker::GetGenericNodeXmlId("k; m")) + " ";
    s += std::to_string(XmlIdTracker::GetGenericRelationXmlId("k", "m")) + " ";
    s += std::to_string(XmlIdTracker::GetQvFeatureXmlId("/p/a.prt", "")) + " ";
    s += std::to_string(XmlIdTracker::GetQvTerminusObjectGroupXmlId("/p/a.prt", 0)) + " ";
    s += std::to_string(XmlIdTracker::GetQvPartXmlId("")) + " ";
    s += std::to_string(XmlIdTracker::GetGenericNodeXmlId("after")) + "|";
    s += XmlIdTracker::GetKeyFromXmlId(3);
    s += "|";
    s += XmlIdTracker::GetKeyFromXmlId(99) == nullptr ? "null" : "set";
    return s;
  });
  EXPECT_EQ(out, "1 1 2 3 4 5 0 0 0 6|a; b|null");
}

TEST_F(XmlIdTrackerTest, DebugIdsFollowKeyTextsAndAreTheSameInTwoRuns) {
  // The same elements asked for in two orders, as two runs of the browser might.
  const auto run = [](bool reversed) {
    return [reversed] {
      const char* features[] = {"B", "A", "C"};
      std::map<std::string, uint32_t> ids;
      for (int i = 0; i < 3; ++i) {
        const char* key = features[reversed ? 2 - i : i];
        ids[key] = XmlIdTracker::GetQvFeatureXmlId("/p/part.prt", key);
      }
      const uint32_t part = XmlIdTracker::GetQvPartXmlId("/p/part.prt");
      const uint32_t group = XmlIdTracker::GetQvTerminusObjectGroupXmlId("/p/part.prt", ids["C"]);
      XmlIdTracker::GenerateDebugXmlIds();
      std::string s;
      for (const auto& [key, id] : ids) s += key + "=" + std::to_string(XmlIdTracker::GetDebugXmlIdFromXmlId(id)) + " ";
      s += "part=" + std::to_string(XmlIdTracker::GetDebugXmlIdFromXmlId(part)) + " ";
      s += "group=" + std::to_string(XmlIdTracker::GetDebugXmlIdFromXmlId(group)) + " ";
      s += "back=" +
           std::to_string(XmlIdTracker::GetXmlIdFromDebugXmlId(XmlIdTracker::GetDebugXmlIdFromXmlId(group)) == group);
      return s;
    };
  };
  const std::string first = InFreshProcess(run(false));
  const std::string second = InFreshProcess(run(true));
  // "part" sorts before "part::A"; the group comes after every other kind.
  EXPECT_EQ(first, "A=202 B=203 C=204 part=201 group=205 back=1");
  EXPECT_EQ(second, first);
}

TEST_F(XmlIdTrackerTest, LaterGenerationsNumberOnlyNewIds) {
  const std::string out = InFreshProcess([] {
    std::string s;
    const uint32_t b = XmlIdTracker::GetGenericNodeXmlId("B");
    const uint32_t a = XmlIdTracker::GetGenericNodeXmlId("A");
    XmlIdTracker::GenerateDebugXmlIds();
    s += std::to_string(XmlIdTracker::HaveTheDebugXmlIdsBeenGenerated());
    const uint32_t z = XmlIdTracker::GetGenericNodeXmlId("0");
    s += std::to_string(XmlIdTracker::HaveTheDebugXmlIdsBeenGenerated());
    XmlIdTracker::GenerateDebugXmlIds();
    XmlIdTracker::GenerateDebugXmlIds();
    for (uint32_t id : {a, b, z}) s += " " + std::to_string(XmlIdTracker::GetDebugXmlIdFromXmlId(id));
    // Same key in a node and a relation of the same text: only the higher id is numbered.
    const uint32_t node = XmlIdTracker::GetGenericNodeXmlId("x; y");
    const uint32_t relation = XmlIdTracker::GetGenericRelationXmlId("x", "y");
    XmlIdTracker::GenerateDebugXmlIds();
    s += " " + std::to_string(XmlIdTracker::GetDebugXmlIdFromXmlId(node)) + " " +
         std::to_string(XmlIdTracker::GetDebugXmlIdFromXmlId(relation));
    return s;
  });
  EXPECT_EQ(out, "10 201 202 203 0 204");
}

TEST_F(XmlIdTrackerTest, DebugLookUpsBeforeGenerationFailTheCheck) {
  const std::string out = InFreshProcess([] {
    XmlIdTracker::GetGenericNodeXmlId("A");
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
  EXPECT_EQ(Take(XmlIdTracker::GetUniquePartRevName("/parts/bracket.prt")), "bracket");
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
