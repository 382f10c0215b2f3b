// Recognising faces and edges again: the geometry checksum text of a kernel entity from its
// state-tracker attribute, and the maps between kernel tags and the sub-file identifiers of the
// host objects a body's faces and edges stand for.
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_session.h>
#include <gemkor/qwp_checksum.h>
#include <kora/checksum_stream.h>
#include <qx_table.h>
#include <qy_body.h>

#include <vector>

#include "compare/compare_kernel.h"

namespace Kora {
namespace {

// Faces first, then edges, each in kernel order, with the host tag each stands for (0: none).
std::vector<std::pair<int, unsigned int>> TopologyWithHostTags(int body) {
  std::vector<std::pair<int, unsigned int>> out;
  for (auto ask : {QW_BODY_ask_faces, QW_BODY_ask_edges}) {
    int n = 0;
    int* tags = nullptr;
    const int code = QY_GUARD_KERNEL(ask(body, &n, &tags));
    if (code == 0) {
      for (int i = 0; i < n; ++i) {
        unsigned int host = 0;
        qxlook(&tags[i], &host);
        out.emplace_back(tags[i], host);
      }
    }
    if (tags != nullptr) QW_MEMORY_free(tags);
  }
  return out;
}

}  // namespace

std::string QX_TOPOL_read_geometry_checksum(int entity) {
  const int attdef = Kora::CM::StateTracker::EstablishStateAttributeDefinition();
  Kora::OM::ChecksumStream stream(Kora::OM::ChecksumStreamOptions(2, 6));
  int attrib = 0;
  QY_GUARD_KERNEL(QW_ENTITY_ask_first_attrib(entity, attdef, &attrib));
  if (attrib != 0) {
    stream.Write(QX_ATT_get_checksum(attrib));
  }
  return stream.GetChecksum().ToString();
}

namespace QY {

void Body::QwTagSubFileId(int kernel_body, std::map<int, int>& map) {
  for (const auto& [kernel, host] : TopologyWithHostTags(kernel_body)) {
    if (host != 0) map[kernel] = static_cast<int>(TAG_ask_sub_file_id_of_tag(host));
  }
}

void Body::SubFileIdQwTag(int kernel_body, std::map<int, int>& map) {
  for (const auto& [kernel, host] : TopologyWithHostTags(kernel_body)) {
    if (host != 0) map[static_cast<int>(TAG_ask_sub_file_id_of_tag(host))] = kernel;
  }
}

}  // namespace QY
}  // namespace Kora
