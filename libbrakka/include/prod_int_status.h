// The validity check of product interface objects, as the part checks run it.
#pragma once

#include <brakka_export.h>
#include <kora/om_check_control.h>

namespace Kora::ProdInt {
class InterfaceObject;
}

// Adds to the control a message for each defect of the interface's copy and its stored status
// (nothing for an object of a partially loaded part) and answers OM_check_fault when it added one,
// else OM_check_ok. Registered as the checker of the interface classes.
BRAKKA_EXPORT OM_check_status_t PROD_INT_check_interface_validity(Kora::ProdInt::InterfaceObject* object,
                                                                  OM_check_control_s* control);
