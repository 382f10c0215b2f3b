// Latent bodies: a kernel body kept in a stored partition of its part, loaded from the part file
// when asked for and let go of again; only the partition id is filed with the object.
#include <gemkor/gemkor.h>
#include <kora/error.h>
#include <kora/part_files.h>
#include <kora/part_partitions.h>
#include <kora/part_root.h>
#include <kora/syslog.h>
#include <kora/undo_qg_kernel.h>
#include <qgload_latent.h>
#include <qx_transfer.h>

#include <vector>

namespace Kora {

// Hands out the kernel tag of a body that may still lie in the part file. An object starts in
// init_from_body with a live body, or in cascade_post_load with tag 0, and load_gemkor_body or the
// batch loader at the end fills the tag in. The part root's register holds it from then until
// cascade_destroy or cascade_unload. A change of the tag during normal work is logged for undo
// before it is made.
OM::ClassIdentifier QGLOAD_latent_qg_bodyClassId = 0;
OM::AttributeId QGLOAD_latent_qg_body::partitionAttId, QGLOAD_latent_qg_body::partition_idAttId,
    QGLOAD_latent_qg_body::gemkor_bodyAttId;

namespace {

const char* const kPartitionClassName = "Kora::OM::Object";

// The transient flag on partition and gemkor_body goes with cascade_post_load, which resets both;
// partition_id alone carries over to the next session.
const OM::AttributeDescriptor kAttributes[] = {
    {&QGLOAD_latent_qg_bodyClassId, &QGLOAD_latent_qg_body::partitionAttId, "partition", nullptr, &kPartitionClassName,
     1, OM_ATT_REFERENCE, OM_ELEMENTS_ONE, OM_ATT_FLAG_TRANSIENT, 0,
     OM::AccessMember<&QGLOAD_latent_qg_body::partition>},
    {&QGLOAD_latent_qg_bodyClassId, &QGLOAD_latent_qg_body::partition_idAttId, "partition_id", nullptr, nullptr, 2,
     OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0, OM::AccessMember<&QGLOAD_latent_qg_body::partition_id>},
    {&QGLOAD_latent_qg_bodyClassId, &QGLOAD_latent_qg_body::gemkor_bodyAttId, "gemkor_body", nullptr, nullptr, 3,
     OM_ATT_KI_TAG, OM_ELEMENTS_ONE, OM_ATT_FLAG_TRANSIENT, 0, OM::AccessMember<&QGLOAD_latent_qg_body::gemkor_body>},
};

OM::ClassRegistration LatentRegistration() {
  OM::ClassRegistration r;
  r.name = "Kora::QGLOAD_latent_qg_body";
  r.class_id = &QGLOAD_latent_qg_bodyClassId;
  r.class_number = 1;
  // Has to follow the number of rows in kAttributes, which is handed over as a bare pointer.
  r.attribute_count = 3;
  r.attributes = kAttributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::QGLOAD";
  r.create = OM::Object::CustomConstructObjectFunction<QGLOAD_latent_qg_body>;
  r.size = OM::Object::SizeOfObjectFunction<QGLOAD_latent_qg_body>;
  return r;
}

// Built during static initialisation, and placed below the ids and the table because objects of
// one file are initialised in order of definition.
OM::ClassRegistrant g_registrant(LatentRegistration());

// Call this before changing a field, so that the undo record holds the old value.
void Log(OM::Object* object) {
  if (object->NeedsUndoLog()) OM::OM__log(object);
}

tag_t PartOf(const OM::Object* object) { return OM_ask_owning_part(OM_ask_top_object(object)); }

// The session is asked first, since an entity inquiry needs a running kernel. A failed inquiry
// counts as "not alive", so callers then leave the tag alone.
bool BodyLives(int body) {
  if (body == 0) return false;
  QW_LOGICAL_t running = QW_LOGICAL_false;
  if (QW_SESSION_is_running(&running) != 0 || !running) return false;
  QW_LOGICAL_t is = QW_LOGICAL_false;
  return QW_ENTITY_is(body, &is) == 0 && is;
}

// Deletes through the undo layer, unlike cascade_unload. A failed deletion is only logged and the
// tag is cleared all the same, so destruction can go on.
void DeleteBody(QGLOAD_latent_qg_body* latent) {
  if (BodyLives(latent->gemkor_body)) {
    if (int code = UNDO_QG_delete_body(latent->gemkor_body); code != 0) {
      ERROR_lprintf("Latent Gemkor body %d not deleted: Gemkor ifail %d\n", latent->gemkor_body, code);
    }
  }
  latent->SetLoadedBody(0);
}

}  // namespace

void QGLOAD_latent_qg_body::SetLoadedBody(int body) {
  Log(this);
  gemkor_body = body;
}

void QGLOAD_latent_qg_body::init_from_body(OM::Object* owner, int body) {
  const tag_t part = OM_ask_owning_part(OM_ask_top_object(owner));
  OM_set_owning_part(this, part);
  Log(this);
  int id = 0;
  int kernel_partition = 0;
  // Kernel failures are raised as 820000 plus the ifail, so ifail 5 becomes 820005. Both fields
  // are set only after the partition exists and the body has moved into it.
  if (int code = PART_create_partition(part, PART_PARTITION_TYPE_LATENT_BODY, &id, &kernel_partition); code != 0) {
    ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d making the partition of a latent body", code);
  }
  if (int code = QW_BODY_change_partition(body, kernel_partition); code != 0) {
    ERROR_raise(__FILE__, __LINE__, 820000 + code, "Gemkor ifail %d moving body %d into its partition", code, body);
  }
  partition_id = id;
  gemkor_body = body;
  PART_ROOT_register_latent_body(part, this);
}

// A nonzero tag is the sign of a loaded body: the first call reads the partition and later calls
// return the tag kept by SetLoadedBody.
int QGLOAD_latent_qg_body::load_gemkor_body(int channel) {
  if (gemkor_body == 0) {
    if (MACH__checking_level > 0) KORA_ASSERT(partition_id != 0);
    int body = 0;
    const int id = partition_id;
    if (int status = PART_load_gemkor_partitions(PartOf(this), 1, &id, PART_PARTITION_TYPE_LATENT_BODY, channel, &body);
        status != 0) {
      ERROR_raise(__FILE__, __LINE__, status, "Failed to load Latent Gemkor body from partition %d", partition_id);
    }
    SetLoadedBody(body);
  }
  if (MACH__checking_level > 0) KORA_ASSERT(gemkor_body != 0);
  return gemkor_body;
}

void QGLOAD_latent_qg_body::unload_gemkor_body() {
  if (partition_id == 0 || gemkor_body == 0) return;
  // The body goes only if the partition was really unloaded; otherwise the tag stays and the body
  // remains usable.
  if (PART_unload_partition_by_id(PartOf(this), partition_id, PART_PARTITION_TYPE_LATENT_BODY)) DeleteBody(this);
}

// The base class comes last, because PartOf still needs the object's link to its part.
void QGLOAD_latent_qg_body::cascade_destroy() {
  DeleteBody(this);
  PART_ROOT_deregister_latent_body(PartOf(this), this);
  OM::StorableObject::cascade_destroy();
}

void QGLOAD_latent_qg_body::cascade_unload() {
  // The part leaves memory: the body goes without an undo record (nothing can bring the part
  // back by undo), and the object, about to go, is not logged.
  if (BodyLives(gemkor_body)) {
    int body = gemkor_body;
    if (int code = QW_ENTITY_delete(1, &body); code != 0) {
      ERROR_lprintf("Latent Gemkor body %d not deleted: Gemkor ifail %d\n", gemkor_body, code);
    }
  }
  // Assigned directly, as SetLoadedBody would log the object.
  gemkor_body = 0;
  PART_ROOT_deregister_latent_body(PartOf(this), this);
  OM::StorableObject::cascade_unload();
}

void QGLOAD_latent_qg_body::cascade_post_load() {
  OM::StorableObject::cascade_post_load();
  // Kernel tags mean nothing in a new session; zero sends the next load_gemkor_body to the part
  // file.
  gemkor_body = 0;
  partition = nullptr;
  PART_ROOT_register_latent_body(PartOf(this), this);
}

int QGLOAD_latent_qg_body::check_validity() {
  if (int status = OM::StorableObject::check_validity(); status != 0) return status;
  // Looks for the partition only and does not load the body.
  if (!PART__find_partition(PartOf(this), partition_id, PART_PARTITION_TYPE_LATENT_BODY)) {
    ERROR_lprintf("Latent QG body (&%p) references non-existent part partition %d\n", static_cast<void*>(this),
                  partition_id);
    return QGLOAD_LATENT_BAD_PARTITION;
  }
  return 0;
}

void QGLOAD_latent_qg_body::prepare_for_transfer(OM_traverse_data_s* traversal, OM_xfer_data_s* xfer) {
  // The transfer works on a kernel tag, so a body still in the file is loaded first.
  QX_prexfer_body_ki_tag(load_gemkor_body(), traversal, xfer);
  OM::StorableObject::prepare_for_transfer(traversal, xfer);
}

void QGLOAD_latent_qg_body::fixup_after_transfer() {
  OM::StorableObject::fixup_after_transfer();
  // In the receiving part the body is an ordinary loaded body: no stored partition holds it yet.
  Log(this);
  // With id 0, unload_gemkor_body returns at once and the body stays in memory.
  partition_id = 0;
  PART_ROOT_register_latent_body(PartOf(this), this);
}

// The owner only supplies the part; no link to it is recorded here.
QGLOAD_latent_qg_body* QGLOAD_latent_qg_bodyFactory::from_body(OM::Object* owner, int body) {
  auto* latent = static_cast<QGLOAD_latent_qg_body*>(OM_create_object(QGLOAD_latent_qg_bodyClassId));
  latent->init_from_body(owner, body);
  return latent;
}

}  // namespace Kora

void QGLOAD_transfer_kernel_fn(XFER_kernel_phase_t phase, OM_xfer_data_s* xfer) {
  // Only the copy phase has kernel work: the source part keeps its bodies.
  if (phase != XFER_KERNEL_COPY || xfer == nullptr || xfer->kernel == nullptr) return;
  OM_xfer_kernel_record_s* record = xfer->kernel;
  // Either map may be null, which skips its copy; partitions go before bodies.
  if (record->partition_map != nullptr) QX_copy_gemkor_partitions(record->partition_map, xfer);
  if (record->body_map != nullptr) QX_copy_gemkor_bodies(record->body_map, xfer);
}

// Loads many bodies with one request. Entries that are null, already loaded or of another part are
// skipped: from {null, loaded, A, B} come pending {A, B} and their two ids, and loaded[0] belongs
// to A. The three arrays must stay in step.
void QGLOAD_load_latent_partitions(int n, Kora::QGLOAD_latent_qg_body* const* bodies, tag_t part) {
  std::vector<Kora::QGLOAD_latent_qg_body*> pending;
  std::vector<int> ids;
  for (int i = 0; i < n; ++i) {
    Kora::QGLOAD_latent_qg_body* latent = bodies[i];
    if (latent == nullptr || latent->gemkor_body != 0 || Kora::PartOf(latent) != part) continue;
    pending.push_back(latent);
    ids.push_back(latent->partition_id);
  }
  if (pending.empty()) return;
  std::vector<int> loaded(pending.size(), 0);
  try {
    const int status = PART_load_gemkor_partitions(part, static_cast<int>(ids.size()), ids.data(),
                                                   PART_PARTITION_TYPE_LATENT_BODY, 0, loaded.data());
    if (status != 0) ERROR_raise(__FILE__, __LINE__, status, "Failed to load Latent Gemkor body");
    for (size_t i = 0; i < pending.size(); ++i) {
      // An object whose tag came back 0 stays unloaded, so load_gemkor_body can still try it
      // later.
      if (loaded[i] != 0) pending[i]->SetLoadedBody(loaded[i]);
    }
  } catch (const std::exception& e) {
    // The work arrays go with this frame; the error raised again carries this place.
    Kora::Error::Severe error = Kora::Error::Severe::Convert(e);
    error.AddSourcePlace(__FILE__, __LINE__);
    throw error;
  }
}
