// Device entities: record-manager entities of type 54 whose data live in records 2 and 1.
#include <kora/device_entities.h>
#include <kora/om.h>
#include <kora/rm.h>
#include <kora/rm_records.h>

namespace Kora {

class DeviceEntity : public RM_displayable_entity {
 public:
  DeviceEntity(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
};

}  // namespace Kora

namespace {

Kora::OM::ClassIdentifier g_device = 0;

Kora::OM::ClassRegistration DeviceRegistration() {
  Kora::OM::ClassRegistration r;
  r.name = "Kora::DeviceEntity";
  r.class_id = &g_device;
  r.class_number = 1;
  r.superclass = "Kora::RM_displayable_entity";
  r.schema_module = "Kora::Devices";
  r.create = Kora::OM::Object::CustomConstructObjectFunction<Kora::DeviceEntity>;
  r.size = Kora::OM::Object::SizeOfObjectFunction<Kora::DeviceEntity>;
  return r;
}

Kora::OM::ClassRegistrant g_device_r(DeviceRegistration());

}  // namespace

tag_t DEVICE_create(tag_t part, const int ints[8], const double doubles[14]) {
  static const bool mapped = [] {
    RM_set_type_class_mapping(DEVICE_ENTITY_TYPE, 0, "Kora::DeviceEntity");
    return true;
  }();
  (void)mapped;
  const tag_t device = RM_init_entity(OM_create_object(g_device), part);
  const int n_ints = DEVICE_N_INTS, n_doubles = DEVICE_N_DOUBLES;
  rm202(&device, &DEVICE_KEY_INTS, &n_ints, ints);
  rm203(&device, &DEVICE_KEY_DOUBLES, &n_doubles, doubles);
  return device;
}
