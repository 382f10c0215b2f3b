// The host kernel-utility library's checksums of kernel topology: a text per face, edge or body
// made from its class and its measures, the state that collects them, and the state-tracker
// attribute definition whose attributes cache a text on the kernel entity.
#pragma once

#include <kora/checksum_stream.h>

#include <map>
#include <string>

namespace Kora::Topology::Checksum {

// What goes into a topology's text besides its class: its measures (length, area or volume,
// and box), its orientation-dependent data (the sense of a face on its surface), and the counts
// of the topology around it.
struct Options {
  Options(int mode_, bool measures_, bool orientation_, bool neighbours_)
      : mode(mode_), measures(measures_), orientation(orientation_), neighbours(neighbours_) {}
  int mode;
  bool measures;
  bool orientation;
  bool neighbours;
};

// The texts of the entities checksummed so far, by kernel tag.
class State {
 public:
  void AddState(int entity, const std::string& text) { texts_[entity] = text; }
  const std::map<int, std::string>& askTexts() const { return texts_; }

 private:
  std::map<int, std::string> texts_;
};

}  // namespace Kora::Topology::Checksum

// The checksum text of a kernel face, edge or body; a failure of the kernel is raised as the
// host error 820000 + code (a topology of another class: 3850007).
std::string QWP_TOPOL_checksum(int topol, const Kora::OM::ChecksumStreamOptions& stream_options,
                               const Kora::Topology::Checksum::Options& options,
                               Kora::Topology::Checksum::State& state);

constexpr int QWP_ERR_CHECKSUM_BAD_TOPOL = 3850007;

namespace Kora::CM::StateTracker {
// The attribute definition "KDL/ZOVA_STATE_TRACKER" (one string field, owned by any topology),
// made on first call in the running session.
int EstablishStateAttributeDefinition();
}  // namespace Kora::CM::StateTracker

// The checksum text held by an attribute of the state-tracker definition.
std::string QX_ATT_get_checksum(int attrib);
void QX_ATT_set_checksum(int attrib, const std::string& text);
