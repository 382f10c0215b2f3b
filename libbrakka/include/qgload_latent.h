// Latent bodies: stored objects standing for a kernel body kept in a partition of its own in the
// part file, loaded and unloaded on request; only the partition id is stored with the part.
#pragma once

#include <brakka_export.h>
#include <kora/om.h>
#include <kora/xfer.h>

#include <cstdint>

namespace Kora {

class BRAKKA_EXPORT QGLOAD_latent_qg_body : public OM::StorableObject {
 public:
  QGLOAD_latent_qg_body(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}

  // Puts the object in the owner's part and the body in a new stored partition of that part.
  void init_from_body(OM::Object* owner, int body);
  // Loads the body's partition when the body is not loaded (`channel`: the part file opened for
  // reading, or 0); answers the body. A failed load raises the host's status code.
  int load_gemkor_body(int channel);
  int load_gemkor_body() { return load_gemkor_body(0); }
  // Lets go of a loaded body whose partition the part file holds as it is.
  void unload_gemkor_body();
  int ask_gemkor_body() const { return gemkor_body; }
  int ask_partition() const { return partition_id; }
  OM::Object* GetPartition() const { return partition; }
  void SetLoadedBody(int body);

  void cascade_destroy() override;
  void cascade_post_load() override;
  int check_validity() override;
  // Hooks of the host's unload and transfer of objects.
  void cascade_unload() override;
  void prepare_for_transfer(OM_traverse_data_s* traversal, OM_xfer_data_s* xfer) override;
  void fixup_after_transfer() override;

  OM::Object* partition = nullptr;
  int32_t partition_id = 0;
  int32_t gemkor_body = 0;
  static OM::AttributeId partitionAttId, partition_idAttId, gemkor_bodyAttId;
};

class BRAKKA_EXPORT QGLOAD_latent_qg_bodyFactory {
 public:
  static QGLOAD_latent_qg_body* from_body(OM::Object* owner, int body);
};

extern BRAKKA_EXPORT OM::ClassIdentifier QGLOAD_latent_qg_bodyClassId;

}  // namespace Kora

// The status of a latent body whose partition is not in its part.
constexpr int QGLOAD_LATENT_BAD_PARTITION = 5;

// The kernel side of the host's object transfer (registered by QGLOAD_init_module): the copy
// phase copies the recorded partitions and bodies; the source part keeps its own.
BRAKKA_EXPORT void QGLOAD_transfer_kernel_fn(XFER_kernel_phase_t phase, OM_xfer_data_s* xfer);

// Loads, in one host call, the partitions of the latent bodies that are not loaded and belong to
// the part, and stores each body returned.
BRAKKA_EXPORT void QGLOAD_load_latent_partitions(int n, Kora::QGLOAD_latent_qg_body* const* bodies, tag_t part);
